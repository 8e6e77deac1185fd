#pragma once
// A statement the driver carries out itself (transaction control, SET ROLE, LOCK TABLE and the
// like of a server text): running it counts as a write for the action's reads.
#include "platform/db/Connection.h"
#include "platform/db/ReadScope.h"

#include <functional>

namespace db {

class ActionStatement : public Statement {
public:
    explicit ActionStatement(std::function<void()> action) : action_(std::move(action)) {}
    const QStringList& paramNames() const override { return names_; }
    void bind(int, const Variant&, FieldType, ParamDirection) override {}
    void execute() override {
        noteWrite();
        action_();
    }
    bool isSelect() const override { return false; }
    int columnCount() const override { return 0; }
    const ColumnInfo& column(int) const override {
        static ColumnInfo none;
        return none;
    }
    bool fetch() override { return false; }
    Variant value(int) const override { return Variant(); }
    int rowsAffected() const override { return 0; }
    Variant outValue(int) const override { return Variant(); }

private:
    std::function<void()> action_;
    QStringList names_;
};

}  // namespace db
