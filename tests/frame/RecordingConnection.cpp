/*
 * A statement prepared here never reaches a database: it answers from a script shared with the
 * test and with every other statement of the session. Executing it appends its text and bound
 * values to that script, and a select then steps through the scripted rows whatever its text asks
 * for.
 */
#include "RecordingConnection.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

namespace testing_frame {

namespace {

class RecordingStatement : public db::Statement {
public:
    // The names are taken from sql_, not from the parameter, which is already moved from; this
    // relies on sql_ being declared before nomes_.
    RecordingStatement(std::shared_ptr<Roteiro> roteiro, QString sql)
        : roteiro_(std::move(roteiro)), sql_(std::move(sql)), nomes_(db::dialect::translate(sql_)->paramNames) {}

    const QStringList& paramNames() const override { return nomes_; }
    void bind(int index, const db::Variant& value, db::FieldType type, db::ParamDirection) override {
        atual_.valores[nomes_[index]] = value;
        atual_.tipos[nomes_[index]] = type;
    }
    void execute() override {
        atual_.sql = sql_;
        // Recorded before the password check, so a refused SET ROLE still counts as sent.
        roteiro_->executados.append(atual_);
        const QString prefixo = QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY ");
        if (sql_.startsWith(prefixo) && sql_.mid(prefixo.size()) != roteiro_->senhaDaFuncao)
            throw core::EDatabaseError(1979, QStringLiteral("ORA-01979: senha ausente ou inválida para a função PALUN_USER"));
        linha_ = -1;
    }
    bool isSelect() const override { return sql_.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive); }
    int columnCount() const override { return isSelect() ? static_cast<int>(roteiro_->colunas.size()) : 0; }
    const db::ColumnInfo& column(int i) const override { return roteiro_->colunas[i]; }
    // The index moves first: with one scripted row, the first fetch reaches 0 and succeeds, the
    // second reaches 1 and ends.
    bool fetch() override { return isSelect() && ++linha_ < roteiro_->linhas.size(); }
    db::Variant value(int column) const override { return roteiro_->linhas[linha_][column]; }
    int rowsAffected() const override { return 0; }
    db::Variant outValue(int) const override { return {}; }

private:
    std::shared_ptr<Roteiro> roteiro_;
    QString sql_;
    QStringList nomes_;
    Executado atual_;
    int linha_ = -1;
};

}  // namespace

std::unique_ptr<db::Statement> RecordingConnection::prepare(const QString& sql) {
    return std::make_unique<RecordingStatement>(roteiro_, sql);
}

}  // namespace testing_frame
