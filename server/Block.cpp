/*
 * Presents a parsed PL/SQL block as an ordinary database statement. prepareBlock parses the text
 * once; each execute() then runs the program on a fresh copy of the bound values, and outValue()
 * reads that copy afterwards.
 */
#include "server/Block.h"

#include "platform/core/Exceptions.h"
#include "server/BlockParser.h"
#include "server/BlockRunner.h"

namespace server {

namespace {

class BlockStatement final : public db::Statement {
public:
    // program_ is declared before runner_, which holds on to *program_, and so is built first and
    // destroyed last. The lists have one entry per distinct bind name.
    BlockStatement(db::Connection& connection, std::unique_ptr<block::Program> program)
        : program_(std::move(program)),
          runner_(connection, *program_),
          bound_(program_->bindNames.size()),
          directions_(program_->bindNames.size(), db::ParamDirection::Input),
          types_(program_->bindNames.size(), db::FieldType::Unknown),
          values_(bound_) {}

    const QStringList& paramNames() const override { return program_->bindNames; }

    void bind(int index, const db::Variant& value, db::FieldType type, db::ParamDirection dir) override {
        if (index < 0 || index >= bound_.size()) return;
        // An empty string is bound as null, as Oracle treats it.
        const bool empty = core::VarIsNull(value) || (core::VarIsStr(value) && value.toString().isEmpty());
        bound_[index] = empty ? db::Variant() : value;
        directions_[index] = dir;
        types_[index] = type;
        values_[index] = bound_[index];
    }

    void execute() override {
        // Starting again from bound_ keeps one run's results out of the next. Pure outputs start
        // as null, while the other directions keep their bound value.
        values_ = bound_;
        for (int i = 0; i < values_.size(); ++i)
            if (directions_[i] == db::ParamDirection::Output) values_[i] = db::Variant();
        runner_.run(values_, types_);
    }

    bool isSelect() const override { return false; }
    int columnCount() const override { return 0; }
    const db::ColumnInfo& column(int) const override {
        throw core::EDatabaseError(1007, QStringLiteral("ORA-01007: variable not in select list"));
    }
    bool fetch() override { return false; }
    db::Variant value(int) const override { return db::Variant(); }
    int rowsAffected() const override { return runner_.rowsAffected(); }
    // An index outside the list gives an empty value.
    db::Variant outValue(int index) const override { return values_.value(index); }

private:
    std::unique_ptr<block::Program> program_;
    block::Runner runner_;
    QList<db::Variant> bound_;
    QList<db::ParamDirection> directions_;
    QList<db::FieldType> types_;
    QList<db::Variant> values_;  // the values the block saw and wrote, last run
};

}  // namespace

std::unique_ptr<db::Statement> prepareBlock(db::Connection& connection, const QString& sql) {
    return std::make_unique<BlockStatement>(connection, block::parseBlock(sql));
}

}  // namespace server
