#pragma once
// The library loaded with Data_Base attached to a fresh embedded database, as after DBSync.
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/ServerHooks.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace testing_frame {

inline core::TDateTime relogioDoServidor() { return core::TDateTime::fromParts(2026, 3, 9, 10, 15, 0); }

class LibraryOnDatabase {
public:
    explicit LibraryOnDatabase(const QString& usuario = QStringLiteral("COMPRAS"))
        : db_(testing_support::TestDatabase::Content::WithDemoData) {
        db::setServerClock(relogioDoServidor);
        conn_ = db_.connect(usuario);
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn_.get());
    }
    // On a demo database made as on `demoFeitaEm` (the server's clock while it is loaded).
    LibraryOnDatabase(const QString& usuario, const core::TDateTime& demoFeitaEm)
        : db_(testing_support::TestDatabase::Content::SchemaOnly) {
        db::setServerClock([demoFeitaEm] { return demoFeitaEm; });
        server::loadDemoData(*db_.connect(QStringLiteral("PALUN")));
        db::setServerClock(relogioDoServidor);
        conn_ = db_.connect(usuario);
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn_.get());
    }
    ~LibraryOnDatabase() {
        FinalizaBiblioteca();
        db::setServerClock({});
    }

    db::Connection& conn() { return *conn_; }
    const QString& path() const { return db_.path(); }
    // Another workstation's session on the same database.
    std::unique_ptr<db::Connection> outraSessao(const QString& usuario = QStringLiteral("COMPRAS")) { return db_.connect(usuario); }
    // On PostgreSQL: a statement in the server's words only the cluster's administrator may run.
    void comoAdministrador(const QString& serverSql) const { db_.runAsAdministrator(serverSql); }
    int conta(const QString& sql, const QList<db::Variant>& valores = {}) {
        return db::selectValue(*conn_, sql, valores).toInt();
    }

private:
    testing_support::TestDatabase db_;
    std::unique_ptr<db::Connection> conn_;
};

}  // namespace testing_frame
