/*
 * Checks and stores the passwords of logins and roles. Both kinds share readSecret for the lookup
 * and storeSecret for the write; the callers supply the SQL, whose column and parameter order the
 * helpers rely on. A logon sets up the session with the role off, and setRole then turns it on.
 * Names are trimmed and upper-cased on both paths, so a stored name and a typed one meet in the
 * same form.
 */
#include "server/Accounts.h"

#include "platform/core/Exceptions.h"
#include "platform/db/SqliteDriver.h"

namespace server::accounts {

namespace {

// With `found` false the hash keeps its default content, which authenticate still hands to
// verifyPassword.
struct StoredSecret {
    bool found = false;
    qint64 id = 0;
    PasswordHash hash;
};

// The SQL must take the name as its one parameter and return id, salt, hash and iterations in that
// order; salt and hash are hex text.
StoredSecret readSecret(db::Connection& c, const QString& sql, const QString& name) {
    // Opens the private tables to this function's statement; the guard stays in scope until the
    // rows have been read.
    const db::sqlite::PrivateTablesAccess access;
    StoredSecret s;
    auto st = c.prepare(sql);
    st->bind(0, name.toUpper());
    st->execute();
    if (!st->fetch()) return s;
    s.found = true;
    s.id = st->value(0).toLongLong();
    s.hash.salt = QByteArray::fromHex(st->value(1).toString().toLatin1());
    s.hash.hash = QByteArray::fromHex(st->value(2).toString().toLatin1());
    s.hash.iterations = st->value(3).toInt();
    return s;
}

// An unknown login, an inactive one and a wrong password end in this same error, so the message
// does not tell which it was.
[[noreturn]] void logonDenied() {
    throw core::EDatabaseError(1017, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
}

// updateSql binds salt, hash, iterations, name; insertSql binds name, salt, hash, iterations.
void storeSecret(db::Connection& c, const QString& updateSql, const QString& insertSql, const QString& rawName,
                 const QString& password, int iterations) {
    const QString name = rawName.trimmed().toUpper();
    if (name.isEmpty() || password.isEmpty())
        throw core::EDatabaseError(QStringLiteral("Nome e senha são obrigatórios."));
    // The hash is computed before the access guard is created, so the guard covers just the two
    // statements.
    const PasswordHash h = hashPassword(password, iterations);
    const QString salt = QString::fromLatin1(h.salt.toHex());
    const QString hash = QString::fromLatin1(h.hash.toHex());
    const db::sqlite::PrivateTablesAccess access;
    // Update first: no row changed means the name is new and is inserted.
    if (db::execSql(c, updateSql, {salt, hash, h.iterations, name}) == 0)
        db::execSql(c, insertSql, {name, salt, hash, h.iterations});
}

}  // namespace

QStringList privateTables() { return {QStringLiteral("SYS.USUARIOS"), QStringLiteral("SYS.PAPEIS")}; }

void authenticate(db::Connection& c, const QString& user, const QString& password) {
    const QString name = user.trimmed().toUpper();
    const StoredSecret s =
        name.isEmpty() ? StoredSecret{}
                       : readSecret(c,
                                    QStringLiteral("SELECT USER_ID, SENHA_SALT, SENHA_HASH, SENHA_ITERACOES "
                                                   "FROM SYS.USUARIOS WHERE USERNAME = :USERNAME AND ATIVO = 1"),
                                    name);
    // verifyPassword does the full work also for an unknown login.
    if (!verifyPassword(password, s.hash) || !s.found) logonDenied();
    // The session is touched after the check has passed, so a refused logon leaves the previous
    // user and role state as they were.
    db::Session& session = c.session();
    session.userName = name;
    session.uid = static_cast<int>(s.id);
    session.roleEnabled = false;
}

void setRole(db::Connection& c, const QString& role, const QString& password) {
    const QString name = role.trimmed().toUpper();
    // The constant 0 stands in the id column, because readSecret expects the salt in the second
    // one.
    const StoredSecret s = readSecret(
        c, QStringLiteral("SELECT 0, SENHA_SALT, SENHA_HASH, SENHA_ITERACOES FROM SYS.PAPEIS WHERE NOME = :NOME"),
        name);
    if (!s.found) throw core::EDatabaseError(1919, QStringLiteral("ORA-01919: role '%1' does not exist").arg(name));
    if (!verifyPassword(password, s.hash))
        throw core::EDatabaseError(1979,
                                   QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(name));
    c.session().roleEnabled = true;
}

// An existing login keeps its id and its ATIVO value; a new one takes the next sequence number and
// starts active.
void setUserPassword(db::Connection& c, const QString& user, const QString& password, int iterations) {
    storeSecret(c,
                QStringLiteral("UPDATE SYS.USUARIOS SET SENHA_SALT = :SALT, SENHA_HASH = :HASH, "
                               "SENHA_ITERACOES = :ITERACOES WHERE USERNAME = :USERNAME"),
                QStringLiteral("INSERT INTO SYS.USUARIOS (USER_ID, USERNAME, SENHA_SALT, SENHA_HASH, SENHA_ITERACOES, "
                               "ATIVO, CRIADO_EM) VALUES (SYS.SEQ_USUARIO.NEXTVAL, :USERNAME, :SALT, :HASH, "
                               ":ITERACOES, 1, SYSDATE)"),
                user, password, iterations);
}

void setRolePassword(db::Connection& c, const QString& role, const QString& password, int iterations) {
    storeSecret(c,
                QStringLiteral("UPDATE SYS.PAPEIS SET SENHA_SALT = :SALT, SENHA_HASH = :HASH, "
                               "SENHA_ITERACOES = :ITERACOES WHERE NOME = :NOME"),
                QStringLiteral("INSERT INTO SYS.PAPEIS (NOME, SENHA_SALT, SENHA_HASH, SENHA_ITERACOES) "
                               "VALUES (:NOME, :SALT, :HASH, :ITERACOES)"),
                role, password, iterations);
}

}  // namespace server::accounts
