#pragma once
// A session as the code under test sees it, counting the statements it prepares; everything
// else goes to the session it wraps.
#include "platform/db/Connection.h"

#include <memory>

namespace testing_support {

class ContaComandos : public db::Connection {
public:
    explicit ContaComandos(db::Connection& c) : c_(c) {}
    std::unique_ptr<db::Statement> prepare(const QString& sql) override {
        ++preparadas;
        return c_.prepare(sql);
    }
    void startTransaction() override { c_.startTransaction(); }
    void commit() override { c_.commit(); }
    void rollback() override { c_.rollback(); }
    bool inTransaction() const override { return c_.inTransaction(); }
    void serverCommit() override { c_.serverCommit(); }
    void serverRollback() override { c_.serverRollback(); }
    db::Session& session() override { return c_.session(); }
    QString driverName() const override { return c_.driverName(); }
    QString location() const override { return c_.location(); }
    std::unique_ptr<db::Connection> openSibling(const QString& u, const QString& p) override { return c_.openSibling(u, p); }
    int preparadas = 0;

private:
    db::Connection& c_;
};

}  // namespace testing_support
