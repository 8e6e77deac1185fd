/*
 * Holds the process-wide server hooks, clock and connector, and opens sessions by server name
 * through the PostgreSQL driver or the connector.
 */
#include "platform/db/ServerHooks.h"

#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"

#include <mutex>
#include <utility>

namespace db {

namespace {
// A function-local static is built at its first use, so a setter called while other globals are
// being initialised finds it ready.
ServerHooks& hooks() {
    static ServerHooks h;
    return h;
}
std::function<core::TDateTime()>& clock() {
    static std::function<core::TDateTime()> c;
    return c;
}
Connector& connector() {
    static Connector c;
    return c;
}
}  // namespace

void setServerHooks(ServerHooks h) { hooks() = std::move(h); }
const ServerHooks& serverHooks() { return hooks(); }

core::TDateTime serverNow() { return clock() ? clock()() : core::Now(); }
void setServerClock(std::function<core::TDateTime()> c) { clock() = std::move(c); }
bool serverClockFixed() { return bool(clock()); }

Connector setConnector(Connector c) { return std::exchange(connector(), std::move(c)); }

std::unique_ptr<Connection> connect(const QString& server, const QString& user, const QString& password) {
    // A PostgreSQL server logs its users in itself.
    if (postgres::isAddress(server)) return postgres::PostgresConnection::open(server, user, password);
    // Calling an empty std::function would throw std::bad_function_call; callers get a database
    // error instead.
    if (!connector()) throw core::EDatabaseError(12154, QStringLiteral("ORA-12154: nenhum servidor de banco de dados disponível"));
    return connector()(server, user, password);
}

}  // namespace db
