#pragma once
// A change of the schema a case makes to provoke a refusal. On the server the tables are their
// owner's, which a clerk's login is not: the cluster's administrator makes the change there and
// gives the clerks their rights on what it creates, as the set-up does.
#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/PgCluster.h"

namespace testing_edoc {

inline void esquemaDoDono(testing_frame::LibraryOnDatabase& banco, const QString& ddl) {
    if (!testing_support::onPostgres()) {
        db::execSql(banco.conn(), ddl);
        return;
    }
    auto dono = db::postgres::PostgresConnection::open(banco.path(), QString(), testing_support::PgDatabase::adminPassword());
    db::execSql(*dono, ddl);
    server::pgschema::grantRights(*dono);
}

}  // namespace testing_edoc
