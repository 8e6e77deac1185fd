/*
 * Opens sessions on a database file or a PostgreSQL server, and creates, upgrades and fills
 * databases. A session on a file goes through the once-per-process upgrade, the open, the
 * attaching of the side and master files and the making of its private tables, and only then the
 * login check. install() hooks logins, routines and blocks into the database layer, and both
 * opening a session and creating a database call it before they touch the database. The set of
 * databases already brought up to date is shared by files and servers and guarded by one mutex.
 */
#include "server/Server.h"

#include "server/Accounts.h"
#include "server/Block.h"
#include "server/MasterStore.h"
#include "server/PgSchema.h"
#include "server/EngineFunctions.h"
#include "server/Registry.h"
#include "server/Schema.h"
#include "server/Scripts.h"
#include "server/Sequences.h"
#include "server/SessionTables.h"
#include "server/SideStore.h"
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerHooks.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/SqliteDriver.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace server {

namespace {

[[noreturn]] void noServer(const QString& path) {
    throw core::EDatabaseError(
        12154, QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (banco de dados "
                              "\"%1\" não encontrado)")
                   .arg(path));
}

std::mutex& upgradedMutex() {
    static std::mutex m;
    return m;
}

// The keys are absolute file paths or the locations of server connections. Hold upgradedMutex()
// for every access.
QSet<QString>& upgraded() {
    static QSet<QString> done;
    return done;
}

// Upgrades a file once per process: at the host's start or at its first session.
QStringList ensureUpgraded(const QString& path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    // Held through the whole upgrade, so a second session on the file waits instead of running the
    // scripts at the same time.
    std::lock_guard lock(upgradedMutex());
    if (upgraded().contains(key)) return {};
    // Comes first so that a missing sequence file stops the upgrade before a script changes the
    // database.
    sequences::checkStore(path);
    const QStringList applied = schema::applyToFile(path, false);
    master::ensure(path);
    // Reached only when the steps above succeeded; after a failure the next call tries again.
    upgraded().insert(key);
    return applied;
}

std::unique_ptr<db::Connection> openUnauthenticated(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) noServer(path);
    install();
    ensureUpgraded(path);
    auto c = db::sqlite::SqliteConnection::open(path);
    side::attach(c->handle(), path);
    master::attach(c->handle(), path);
    c->setMainWriteLock(side::kMainWriteLock);
    // Copies table definitions out of the main file, so it has to follow the upgrade.
    session::createPrivateTables(c->handle());
    return c;
}

void removeFileSet(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// The database's companion files: sequences, side tables, and the master database with its own.
void removeCompanions(const QString& path) {
    removeFileSet(sequences::storePath(path));
    removeFileSet(side::storePath(path));
    // The master database has sequence and side files of its own, named from its path and not from
    // this one.
    const QString masterPath = master::storePath(path);
    removeFileSet(masterPath);
    removeFileSet(sequences::storePath(masterPath));
    removeFileSet(side::storePath(masterPath));
}

}  // namespace

void install() {
    static std::once_flag once;
    // If a step throws, call_once leaves the flag unset and the next call runs the whole block
    // again.
    std::call_once(once, [] {
        packages::registerAll(Registry::instance());
        db::sqlite::setPrivateTables(accounts::privateTables());
        db::ServerHooks hooks;
        hooks.authenticate = accounts::authenticate;
        hooks.installFunctions = installEngineFunctions;
        hooks.setRole = [](db::Connection& c, const QString& role, const QString& password) {
            // The cast picks the PostgreSQL route; other connections use the accounts kept in the
            // file.
            if (auto* server = dynamic_cast<db::postgres::PostgresConnection*>(&c)) return pgschema::enableRole(*server, role, password);
            accounts::setRole(c, role, password);
        };
        hooks.prepareBlock = prepareBlock;
        hooks.tableRules = tableRules;
        db::setServerHooks(std::move(hooks));
        db::setConnector(openSession);
        db::dialect::setRoutineLookup([](const QString& name) { return Registry::instance().hasRoutine(name); });
        db::dialect::setTableFunctionLookup(
            [](const QString& name, int argCount) { return Registry::instance().tableFunction(name, argCount); });
        db::dialect::setSessionTables(session::privateTableNames());
        // The routines called inside statements that write: the number they record, the
        // sequence they advance.
        db::postgres::declareWritingRoutines(
            {QStringLiteral("PALUN_MAT.GERAR_NUMERO_NFE"), QStringLiteral("PALUN_PDV.SQ_PDV_LOG_TIPO_EMISSAO")});
    });
}

void createDatabase(const QString& path, const SetupSecrets& secrets) {
    // Has to stay outside the try block: the handler there deletes the file at path, which would
    // take an existing database with it.
    if (QFileInfo::exists(path))
        throw core::EDatabaseError(QStringLiteral("O banco de dados %1 já existe.").arg(path));
    if (secrets.rolePassword.isEmpty())
        throw core::EDatabaseError(QStringLiteral("A senha do papel %1 não foi configurada.").arg(kUserRole));
    install();
    // Numbers left by an earlier file of the same name must not carry over.
    removeCompanions(path);
    try {
        schema::applyToFile(path, true);
        master::ensure(path);
        auto c = db::sqlite::SqliteConnection::open(path);
        c->startTransaction();
        accounts::setRolePassword(*c, kUserRole, secrets.rolePassword, secrets.hashIterations);
        for (auto it = secrets.userPasswords.begin(); it != secrets.userPasswords.end(); ++it)
            accounts::setUserPassword(*c, it.key(), it.value(), secrets.hashIterations);
        c->commit();
        // The new file is already current, so its first session in this process skips the upgrade.
        std::lock_guard lock(upgradedMutex());
        upgraded().insert(QFileInfo(path).absoluteFilePath());
    } catch (...) {
        // Unwinding has closed the connection by now. Removing the files lets a later attempt pass
        // the existence check above.
        removeFileSet(path);
        removeCompanions(path);
        throw;
    }
}

void ensureManagerNFSeDemo(const QString& path) {
    // An existing file is left as it is, so the row below is written once per file; the columns it
    // does not name stay NULL.
    if (QFileInfo::exists(path)) return;
    auto c = db::sqlite::SqliteConnection::open(path);
    c->execRaw("CREATE TABLE TspdNFSe (nrps TEXT, situacao TEXT, nprotocolo TEXT, dtautorizacao REAL, nnota TEXT, codverificacao TEXT)");
    // The demo's service invoice 311 as the manager holds it: refused by the city hall, which gave no key.
    c->execRaw("INSERT INTO TspdNFSe (nrps, situacao) VALUES ('311', 'REJEITADA')");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The list is also empty when this process has already upgraded the file, for example by opening a
// session on it.
QStringList upgradeDatabase(const QString& path) {
    if (!QFileInfo(path).isFile()) noServer(path);
    return ensureUpgraded(path);
}

void loadDemoData(db::Connection& c) {
    // One transaction spans all the scripts, so a failing statement also undoes the ones before
    // it, and the error then goes on to the caller.
    c.startTransaction();
    try {
        for (const QString& script : scripts::list(QStringLiteral(":/server/demo")))
            for (const QString& statement : scripts::splitStatements(scripts::read(script)))
                db::execSql(c, statement);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

// A session on a PostgreSQL server: the login is the server's role; the schema and the server's
// functions are brought up to date once per process and database.
std::unique_ptr<db::Connection> openServerSession(const QString& address, const QString& user, const QString& password) {
    install();
    auto c = db::postgres::PostgresConnection::open(address, user, password);
    {
        // The first session applies the schema through its own connection while later ones wait.
        // If that fails, the key is not recorded and the next session tries again.
        const QString key = c->location();
        std::lock_guard lock(upgradedMutex());
        if (!upgraded().contains(key)) {
            pgschema::apply(*c);
            upgraded().insert(key);
        }
    }
    c->session().uid = c->roleNumber();  // UID
    return c;
}

std::unique_ptr<db::Connection> openSession(const QString& path, const QString& user, const QString& password) {
    if (db::postgres::isAddress(path)) return openServerSession(path, user, password);
    auto c = openUnauthenticated(path);
    // The logins are kept in the database, so this can only follow the open. When it raises, c
    // closes the connection on the way out.
    accounts::authenticate(*c, user, password);
    return c;
}

void setUserPassword(db::Connection& c, const QString& user, const QString& password, int hashIterations) {
    // hashIterations plays no part on a PostgreSQL connection, where only the user and password
    // are passed on.
    if (auto* server = dynamic_cast<db::postgres::PostgresConnection*>(&c)) return pgschema::setLogin(*server, user, password);
    accounts::setUserPassword(c, user, password, hashIterations);
}

}  // namespace server
