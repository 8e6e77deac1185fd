#include "server/PgSchema.h"

#include "server/Accounts.h"
#include "server/Schema.h"
#include "server/Server.h"
#include "server/Scripts.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/Tokenizer.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace server::pgschema {

namespace {

using db::sql::Token;
using db::sql::TokenKind;

const char* const kVersionTable = "SYS.\"VERSAO_SCHEMA\"";

// A native sequence of the same numbers (a start below 1 needs its own minimum; the other
// Oracle options do not apply); made again, it keeps its numbers, as in the sequence file.
QString sequence(const QString& statement) {
    const schema::SequenceDefinition d = schema::sequenceDefinition(statement);
    QString bounds;
    if (d.increment > 0 && d.start < 1) bounds = QStringLiteral(" MINVALUE %1").arg(d.start);
    if (d.increment < 0 && d.start > -1) bounds = QStringLiteral(" MAXVALUE %1").arg(d.start);
    return QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1 START WITH %2 INCREMENT BY %3%4")
        .arg(QString::fromStdString(db::dialect::objectName(d.schema, d.name, db::dialect::Target::Postgres)))
        .arg(d.start)
        .arg(d.increment)
        .arg(bounds);
}

// The schemas a statement creates objects in.
QStringList schemasOf(const std::vector<Token>& sig) {
    QStringList out;
    for (size_t k = 0; k + 2 < sig.size(); ++k)
        if (sig[k].kind == TokenKind::Identifier && sig[k + 1].isOp(".") && db::dialect::isSchemaName(sig[k].identifier()) &&
            (k == 0 || !sig[k - 1].isOp(".")))
            out << sig[k].identifier();
    return out;
}

QSet<QString> appliedScripts(db::postgres::PostgresConnection& c) {
    QSet<QString> done;
    auto st = c.prepare(QStringLiteral("SELECT SCRIPT FROM SYS.VERSAO_SCHEMA"));
    st->execute();
    while (st->fetch()) done.insert(st->value(0).toString());
    return done;
}

// The server's own functions (":/server/pg/*.sql", in the server's words, each file run whole):
// made again in one transaction whenever their text changes, which SYS.FUNCOES_SERVIDOR marks.
bool installFunctions(db::postgres::PostgresConnection& c) {
    QStringList files = scripts::list(QStringLiteral(":/server/pg"));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The dialect's compatibility schema goes with them.
    QStringList texts{QString::fromUtf8(db::postgres::compatibilityDdl())};
    hash.addData(texts.last().toUtf8());
    files.prepend(QStringLiteral("ora_compat"));
    for (const QString& f : files.mid(1)) {
        texts << scripts::read(f);
        hash.addData(texts.last().toUtf8());
    }
    const QString mark = QString::fromLatin1(hash.result().toHex());
    const QString table = QStringLiteral("sys.\"FUNCOES_SERVIDOR\"");
    if (c.rawValue(QStringLiteral("SELECT to_regclass('%1')").arg(table).toStdString()).isEmpty())
        c.execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (marca VARCHAR(40), instaladas_em TIMESTAMP(0))").arg(table).toStdString());
    if (db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM SYS.FUNCOES_SERVIDOR WHERE MARCA = :M"), {mark}).toInt() > 0) return false;
    c.execRaw(QStringLiteral("BEGIN; SET LOCAL check_function_bodies = off; LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table).toStdString());
    try {
        for (qsizetype i = 0; i < files.size(); ++i) {
            try {
                c.execRaw(texts[i].toStdString());
            } catch (const core::EDatabaseError& e) {
                throw core::EDatabaseError(e.ErrorCode(), QStringLiteral("%1: %2").arg(QFileInfo(files[i]).fileName(), e.Message()));
            }
        }
        c.execRaw((QStringLiteral("DELETE FROM %1; INSERT INTO %1 VALUES ('%2', LOCALTIMESTAMP(0)); COMMIT")
                       .arg(table, mark))
                      .toStdString());
    } catch (...) {
        c.execRaw("ROLLBACK");
        throw;
    }
    return true;
}

// A name or a text as the server's literal.
QString quotedIdentifier(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
QString quotedText(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// The role holding the rights on the system's schemas.
QString usersRole() { return db::postgres::serverRoleName(QStringLiteral("palun_usuarios")); }

}  // namespace

void grantRights(db::postgres::PostgresConnection& c) {
    QStringList schemas;
    auto st = c.prepare(QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE n.nspname LIKE 'palun%' OR n.nspname IN ('sys', 'sys_master', 'ora_compat')"));
    st->execute();
    while (st->fetch()) schemas << st->value(0).toString();
    // Roles are the cluster's: another database's set-up may be making it at the same moment.
    QString sql = c.rawValue(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = '%1'").arg(usersRole()).toStdString()).isEmpty()
                      ? QStringLiteral("DO $$BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$;")
                            .arg(usersRole())
                      : QString();
    for (const QString& schema : schemas) {
        const QString n = quotedIdentifier(schema);
        sql += QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2; GRANT ALL ON ALL TABLES IN SCHEMA %1 TO %2;"
                              "GRANT ALL ON ALL SEQUENCES IN SCHEMA %1 TO %2; GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %1 TO %2;")
                   .arg(n, usersRole());
    }
    // The logins' and roles' stored secrets stay with the server: a login is a role, and so is a role.
    sql += QStringLiteral("REVOKE ALL ON sys.\"USUARIOS\", sys.\"PAPEIS\" FROM %1;").arg(usersRole());
    c.execRaw(sql.toStdString());
}

void setLogin(db::postgres::PostgresConnection& c, const QString& user, const QString& password) {
    const QString name = db::postgres::serverRoleName(user);
    if (user.trimmed().isEmpty() || password.isEmpty()) throw core::EDatabaseError(QStringLiteral("Nome e senha são obrigatórios."));
    const QString secret = c.passwordVerifier(name, password);
    const QString role = quotedIdentifier(name);
    QString sql = QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN CREATE ROLE %2 LOGIN; END IF;"
                                 " EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$;"
                                 "ALTER ROLE %2 LOGIN PASSWORD %3; GRANT %4 TO %2;")
                      .arg(quotedText(name), role, quotedText(secret), usersRole());
    if (name == db::postgres::serverRoleName(QStringLiteral("palun"))) {
        auto st = c.prepare(QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE n.nspname LIKE 'palun%'"));
        st->execute();
        while (st->fetch()) sql += QStringLiteral("GRANT CREATE ON SCHEMA %1 TO %2;").arg(quotedIdentifier(st->value(0).toString()), role);
        sql += QStringLiteral("ALTER ROLE %1 CREATEROLE;").arg(role);  // it keeps the other logins
    }
    c.execRaw(sql.toStdString());
}

namespace {

const QString kSystemRole = QStringLiteral("palun: papel");

// A role of the system is a role of the cluster named after it and a mark drawn when the database
// was set up (sys.PAPEIS_SERVIDOR), so that two databases of one cluster keep passwords of their
// own, and a copy of a database keeps its roles. Empty for a role the database does not know.
QString serverRole(db::postgres::PostgresConnection& c, const QString& role) {
    if (c.rawValue("SELECT to_regclass('sys.\"PAPEIS_SERVIDOR\"')").isEmpty()) return {};
    return db::selectValue(c, QStringLiteral("SELECT PAPEL_SERVIDOR FROM SYS.PAPEIS_SERVIDOR WHERE PAPEL = :P"),
                           {role.trimmed().toUpper()})
        .toString();
}

}  // namespace

namespace {
void setRolePasswordLocked(db::postgres::PostgresConnection& c, const QString& role, const QString& password);
}  // namespace

void setRolePassword(db::postgres::PostgresConnection& c, const QString& role, const QString& password) {
    if (role.trimmed().isEmpty() || password.isEmpty()) throw core::EDatabaseError(QStringLiteral("Nome e senha são obrigatórios."));
    // Two sessions changing logins at once would meet on the server's role catalogue ("tuple
    // concurrently updated"): one after the other, under a lock of the session.
    c.execRaw("SELECT pg_advisory_lock(7405231)");
    try {
        setRolePasswordLocked(c, role, password);
    } catch (...) {
        try {
            c.execRaw("SELECT pg_advisory_unlock(7405231)");
        } catch (...) {
        }
        throw;
    }
    c.execRaw("SELECT pg_advisory_unlock(7405231)");
}

namespace {

void setRolePasswordLocked(db::postgres::PostgresConnection& c, const QString& role, const QString& password) {
    QString name = serverRole(c, role);
    if (name.isEmpty()) {
        name = db::postgres::serverRoleName(role) + QLatin1Char('_') + c.rawValue("SELECT left(md5(random()::text || clock_timestamp()::text), 12)");
        c.execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.\"PAPEIS_SERVIDOR\" (papel VARCHAR(30) PRIMARY KEY, papel_servidor VARCHAR(63));"
                                 "GRANT SELECT ON sys.\"PAPEIS_SERVIDOR\" TO %1;"
                                 "INSERT INTO sys.\"PAPEIS_SERVIDOR\" VALUES (%2, %3)")
                      .arg(usersRole(), quotedText(role.trimmed().toUpper()), quotedText(name))
                      .toStdString());
    }
    if (name.isEmpty() || password.isEmpty()) throw core::EDatabaseError(QStringLiteral("Nome e senha são obrigatórios."));
    const QString quoted = quotedIdentifier(name);
    c.execRaw(QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN CREATE ROLE %2 LOGIN NOINHERIT; "
                             "END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$;"
                             "ALTER ROLE %2 LOGIN NOINHERIT PASSWORD %3; COMMENT ON ROLE %2 IS %4;")
                  .arg(quotedText(name), quoted, quotedText(c.passwordVerifier(name, password)), quotedText(kSystemRole))
                  .toStdString());
}

}  // namespace

void enableRole(db::postgres::PostgresConnection& c, const QString& role, const QString& password) {
    const QString name = role.trimmed().toUpper();
    const int known = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM pg_roles r WHERE r.rolname = :NOME "
                                                        "AND shobj_description(r.oid, 'pg_authid') = :MARCA"),
                                      {serverRole(c, name).toLower(), kSystemRole})
                          .toInt();
    if (known == 0) throw core::EDatabaseError(1919, QStringLiteral("ORA-01919: role '%1' does not exist").arg(name));
    // The server's own check of the password.
    if (!c.acceptsLogin(serverRole(c, name), password))
        throw core::EDatabaseError(1979, QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(name));
    c.session().roleEnabled = true;
}

QStringList statements(const QString& statement) {
    const auto sig = db::sql::significant(db::sql::tokenize(statement));
    auto at = [&](size_t i, const char* w) { return i < sig.size() && sig[i].isWord(w); };
    size_t v = 1;
    if (at(v, "OR") && at(v + 1, "REPLACE")) v += 2;
    size_t n = v + 1;  // the view's name, after its schema
    if (n + 2 < sig.size() && sig[n + 1].isOp(".")) n += 2;
    const bool dual = (at(0, "CREATE") && at(1, "TABLE") && at(2, "DUAL")) || (at(0, "INSERT") && at(1, "INTO") && at(2, "DUAL")) ||
                      (at(0, "CREATE") && at(v, "VIEW") && at(n, "DUAL"));
    if (dual) return {};
    if (at(0, "CREATE") && at(1, "SEQUENCE")) return {sequence(statement)};
    if (at(0, "ALTER") && at(1, "TABLE")) return schema::alterTableAdd(statement);
    return {statement};
}

namespace {

// CREATE [OR REPLACE] [FORCE] VIEW [schema.]name or DROP VIEW [schema.]name: the view's name, upper case.
QString viewOf(const std::vector<Token>& sig, bool& drop) {
    auto at = [&](size_t i, const char* w) { return i < sig.size() && sig[i].isWord(w); };
    size_t v = 1;
    drop = at(0, "DROP");
    if (!drop && !at(0, "CREATE")) return {};
    if (at(v, "OR") && at(v + 1, "REPLACE")) v += 2;
    if (at(v, "FORCE") || at(v, "NOFORCE")) ++v;
    if (!at(v, "VIEW") || v + 1 >= sig.size()) return {};
    QString name = sig[v + 1].identifier().toUpper();
    if (v + 3 < sig.size() && sig[v + 2].isOp(".")) name += QLatin1Char('.') + sig[v + 3].identifier().toUpper();
    return name;
}

// The master database behind the link MASTER: beside each schema of the scripts, SCHEMA_master
// with a copy of each table (columns, defaults, keys and indexes), each sequence (its own
// numbers from the same start) and each view (reading the copies). On an upgrade the copies
// follow the tables: columns added, dropped or retyped (a column renamed comes back empty);
// the views are made again.
const char* const kMasterCopies = R"(DO $$
DECLARE t record; k record; m text; pending text[]; left_over text[]; done boolean; err text;
BEGIN
  FOR t IN SELECT n.nspname AS s, c.relname AS r FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      WHERE c.relkind = 'v' AND n.nspname LIKE '%\_master' LOOP
    EXECUTE format('DROP VIEW IF EXISTS %I.%I CASCADE', t.s, t.r);
  END LOOP;
  FOR t IN SELECT n.nspname AS s, c.relname AS r, c.relkind AS kind, c.oid FROM pg_class c
      JOIN pg_namespace n ON n.oid = c.relnamespace
      WHERE c.relkind IN ('r', 'S') AND c.relpersistence = 'p'
        AND (n.nspname LIKE 'palun%' OR n.nspname = 'sys') AND n.nspname NOT LIKE '%\_master'
      ORDER BY 1, 2 LOOP
    m := t.s || '_master';
    EXECUTE format('CREATE SCHEMA IF NOT EXISTS %I', m);
    IF t.kind = 'S' THEN
      SELECT seqstart, seqincrement, seqmin, seqmax INTO k FROM pg_sequence WHERE seqrelid = t.oid;
      EXECUTE format('CREATE SEQUENCE IF NOT EXISTS %I.%I START WITH %s INCREMENT BY %s MINVALUE %s MAXVALUE %s',
                     m, t.r, k.seqstart, k.seqincrement, k.seqmin, k.seqmax);
    ELSIF to_regclass(format('%I.%I', m, t.r)) IS NULL THEN
      EXECUTE format('CREATE TABLE %I.%I (LIKE %I.%I INCLUDING DEFAULTS INCLUDING CONSTRAINTS INCLUDING INDEXES)', m, t.r, t.s, t.r);
    ELSE
      -- columns the table no longer has
      FOR k IN SELECT b.attname FROM pg_attribute b
          WHERE b.attrelid = to_regclass(format('%I.%I', m, t.r)) AND b.attnum > 0 AND NOT b.attisdropped
            AND NOT EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = t.oid AND a.attname = b.attname AND NOT a.attisdropped) LOOP
        EXECUTE format('ALTER TABLE %I.%I DROP COLUMN %I CASCADE', m, t.r, k.attname);
      END LOOP;
      -- columns of another type now, converted (made again, empty, where the values do not convert)
      FOR k IN SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS type FROM pg_attribute a
          JOIN pg_attribute b ON b.attrelid = to_regclass(format('%I.%I', m, t.r)) AND b.attname = a.attname AND NOT b.attisdropped
          WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped
            AND format_type(a.atttypid, a.atttypmod) <> format_type(b.atttypid, b.atttypmod) LOOP
        BEGIN
          EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN %I TYPE %s USING CAST(%I AS %s)', m, t.r, k.attname, k.type, k.attname, k.type);
        EXCEPTION WHEN OTHERS THEN
          EXECUTE format('ALTER TABLE %I.%I DROP COLUMN %I CASCADE', m, t.r, k.attname);
        END;
      END LOOP;
      FOR k IN SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS type FROM pg_attribute a
          WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped
            AND NOT EXISTS (SELECT 1 FROM pg_attribute b WHERE b.attrelid = to_regclass(format('%I.%I', m, t.r))
                            AND b.attname = a.attname AND NOT b.attisdropped)
          ORDER BY a.attnum LOOP
        EXECUTE format('ALTER TABLE %I.%I ADD COLUMN %I %s', m, t.r, k.attname, k.type);
      END LOOP;
    END IF;
  END LOOP;
  -- The views, reading the copies (a table is schema."NAME"; a server function is left alone):
  -- those that read other views wait for them.
  FOR t IN SELECT DISTINCT n.nspname AS s FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      WHERE c.relkind = 'v' AND (n.nspname LIKE 'palun%' OR n.nspname = 'sys') AND n.nspname NOT LIKE '%\_master' LOOP
    EXECUTE format('CREATE SCHEMA IF NOT EXISTS %I', t.s || '_master');
  END LOOP;
  SELECT array_agg(format('CREATE VIEW %I.%I AS %s', n.nspname || '_master', c.relname,
                          regexp_replace(pg_get_viewdef(c.oid), '\m(palun[a-z0-9_]*|sys)\.(?=")', '\1_master.', 'g'))
                   ORDER BY c.oid)
    INTO pending FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE c.relkind = 'v' AND (n.nspname LIKE 'palun%' OR n.nspname = 'sys') AND n.nspname NOT LIKE '%\_master';
  LOOP
    EXIT WHEN pending IS NULL OR cardinality(pending) = 0;
    left_over := ARRAY[]::text[];
    done := false;
    FOR i IN 1 .. cardinality(pending) LOOP
      BEGIN
        EXECUTE pending[i];
        done := true;
      EXCEPTION WHEN OTHERS THEN
        left_over := left_over || pending[i];
        GET STACKED DIAGNOSTICS err = MESSAGE_TEXT;
      END;
    END LOOP;
    IF NOT done THEN
      RAISE EXCEPTION 'cópia de visão para o MASTER: % (%)', left(left_over[1], 200), err;
    END IF;
    pending := left_over;
  END LOOP;
END $$)";

struct View {
    QString name, definition;
};

// The dictionary view the screens read (ALL_TAB_COLUMNS, made by the scripts over the stand-in's
// table of columns) reads the server's own catalogue: the scripts' tables and their columns in
// order, each type under its Oracle name.
const char* const kDictionary = R"(
DROP VIEW IF EXISTS ora_compat.all_tab_columns;
CREATE VIEW ora_compat.all_tab_columns AS
SELECT CAST(upper(n.nspname) AS varchar(30)) AS owner, CAST(c.relname AS varchar(30)) AS table_name,
       CAST(CASE WHEN a.attname = lower(a.attname) THEN upper(a.attname) ELSE a.attname END AS varchar(30)) AS column_name,
       CAST(CASE t.typname WHEN 'numeric' THEN 'NUMBER' WHEN 'varchar' THEN 'VARCHAR2' WHEN 'bpchar' THEN 'CHAR'
            WHEN 'timestamp' THEN 'DATE' WHEN 'text' THEN 'CLOB' WHEN 'bytea' THEN 'BLOB' WHEN 'float8' THEN 'FLOAT'
            WHEN 'float4' THEN 'BINARY_FLOAT' WHEN 'int4' THEN 'INTEGER' ELSE upper(t.typname) END AS varchar(30)) AS data_type,
       CAST(row_number() OVER (PARTITION BY c.oid ORDER BY a.attnum) AS numeric(5)) AS column_id
  FROM pg_catalog.pg_class c
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
  JOIN pg_catalog.pg_type t ON t.oid = a.atttypid
 WHERE c.relkind IN ('r', 'p') AND c.relpersistence = 'p'
   AND ((n.nspname LIKE 'palun%' AND n.nspname NOT LIKE '%\_master')
        OR (n.nspname = 'sys' AND c.relname NOT IN ('VERSAO_SCHEMA', 'FUNCOES_SERVIDOR')))
UNION ALL  -- the compatibility schema's DUAL, a table of SYS for the scripts
SELECT CAST('SYS' AS varchar(30)), CAST('DUAL' AS varchar(30)), CAST('DUMMY' AS varchar(30)), CAST('VARCHAR2' AS varchar(30)),
       CAST(1 AS numeric(5));
GRANT SELECT ON ora_compat.all_tab_columns TO PUBLIC;
)";

void run(db::postgres::PostgresConnection& c, const QString& statement, QSet<QString>& schemas) {
    const auto sig = db::sql::significant(db::sql::tokenize(statement));
    for (const QString& s : schemasOf(sig)) {
        if (schemas.contains(s)) continue;
        c.execRaw(("CREATE SCHEMA IF NOT EXISTS " + s).toStdString());
        schemas.insert(s);
    }
    for (const QString& sql : statements(statement)) {
        if (sig.size() >= 2 && sig[0].isWord("CREATE") && sig[1].isWord("SEQUENCE")) c.execRaw(sql.toStdString());
        else db::execSql(c, sql);
    }
}

// The views that read the table of an ALTER TABLE (and the views that read those), as
// "SCHEMA.NAME" in the case the scripts write them.
QStringList viewsReading(db::postgres::PostgresConnection& c, const std::vector<Token>& sig) {
    if (sig.size() < 5 || !sig[3].isOp(".")) return {};
    const QString table = QString::fromStdString(
        db::dialect::objectName(sig[2].identifier(), sig[4].identifier(), db::dialect::Target::Postgres));
    auto st = c.prepare(QStringLiteral(
        "WITH RECURSIVE lendo(oid) AS ("
        " SELECT DISTINCT r.ev_class FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid"
        "  WHERE d.refobjid = CAST(:T AS REGCLASS) AND r.ev_class <> d.refobjid"
        " UNION SELECT r.ev_class FROM lendo l JOIN pg_depend d ON d.refobjid = l.oid JOIN pg_rewrite r ON r.oid = d.objid"
        "  WHERE r.ev_class <> l.oid)"
        " SELECT UPPER(n.nspname) || '.' || c.relname FROM lendo l JOIN pg_class c ON c.oid = l.oid"
        " JOIN pg_namespace n ON n.oid = c.relnamespace"));
    st->bind(0, table);
    st->execute();
    QStringList out;
    while (st->fetch()) out << st->value(0).toString();
    return out;
}

QString engineView(const QString& name) {
    return name.contains(QLatin1Char('.')) ? QString::fromStdString(db::dialect::objectName(
                                                 name.section(QLatin1Char('.'), 0, 0), name.section(QLatin1Char('.'), 1),
                                                 db::dialect::Target::Postgres))
                                           : name.toLower();
}

}  // namespace

// All pending scripts in one transaction (the server's DDL is transactional): the upgrade is
// whole or not at all. A view reads its tables' columns as they were when it was made (a SELECT *
// too), so a column dropped or retyped under a view takes the view away and back again,
// by its last definition, around the change.
QStringList apply(db::postgres::PostgresConnection& c, const QString& folder) {
    // The scripts' own row changes run no server rules, as on the embedded engine.
    struct RulesOff {
        db::postgres::PostgresConnection& c;
        ~RulesOff() { c.setRulesEnabled(true); }
    } rulesOff{c};
    c.setRulesEnabled(false);
    const QStringList paths = scripts::list(folder);
    auto pendingOf = [&](const QSet<QString>& seen) {
        QStringList out;
        for (const QString& path : paths)
            if (!seen.contains(QFileInfo(path).fileName())) out << path;
        return out;
    };
    // A session of a login on an up-to-date database changes nothing (it may not create anything).
    const bool made = !c.rawValue("SELECT to_regclass('sys.\"VERSAO_SCHEMA\"')").isEmpty();
    if (!made || !pendingOf(appliedScripts(c)).isEmpty()) {
        c.execRaw(db::postgres::compatibilityDdl());
        c.execRaw("CREATE SCHEMA IF NOT EXISTS sys; CREATE TABLE IF NOT EXISTS sys.\"VERSAO_SCHEMA\" "
                  "(script VARCHAR(200) PRIMARY KEY, aplicado_em TIMESTAMP(0))");
    }
    if (pendingOf(appliedScripts(c)).isEmpty()) {
        if (installFunctions(c)) grantRights(c);
        return {};
    }
    QStringList applied;
    QSet<QString> schemas;
    std::vector<View> views;  // the scripts' views so far, by their last definition, in its order
    c.startTransaction();
    try {
        // Two sessions upgrading at once apply a script once.
        db::execSql(c, QStringLiteral("LOCK TABLE SYS.VERSAO_SCHEMA IN EXCLUSIVE MODE"));
        const QSet<QString> seen = appliedScripts(c);
        for (const QString& path : paths) {
            const QString name = QFileInfo(path).fileName();
            const bool pending = !seen.contains(name);
            for (const QString& statement : scripts::splitStatements(scripts::read(path))) {
                const auto sig = db::sql::significant(db::sql::tokenize(statement));
                bool drop = false;
                const QString view = viewOf(sig, drop);
                if (!view.isEmpty() && !statements(statement).isEmpty()) {
                    std::erase_if(views, [&](const View& v) { return v.name == view; });
                    if (!drop) views.push_back({view, statement});
                }
                if (!pending) continue;
                // A column dropped or retyped under the views that read its table: those views
                // go first and come back after it (the catalogue asked, not the statement tried).
                const auto throughViews = [&](const QStringList& reading) {
                    for (const QString& v : reading) c.execRaw(("DROP VIEW IF EXISTS " + engineView(v) + " CASCADE").toStdString());
                    run(c, statement, schemas);
                    for (const View& v : views)
                        if (reading.contains(v.name, Qt::CaseInsensitive)) run(c, v.definition, schemas);
                };
                const bool alter = sig.size() > 1 && sig[0].isWord("ALTER");
                const bool changesColumns =
                    alter && std::any_of(sig.begin(), sig.end(), [](const Token& t) { return t.isWord("DROP") || t.isWord("MODIFY"); });
                try {
                    const QStringList reading = changesColumns ? viewsReading(c, sig) : QStringList();
                    if (!reading.isEmpty()) {
                        throughViews(reading);
                    } else {
                        try {
                            run(c, statement, schemas);
                        } catch (const core::EDatabaseError&) {
                            const QStringList later = alter && !changesColumns ? viewsReading(c, sig) : QStringList();
                            if (later.isEmpty()) throw;
                            throughViews(later);
                        }
                    }
                } catch (const core::EDatabaseError& e) {
                    throw core::EDatabaseError(e.ErrorCode(), QStringLiteral("%1: %2: %3").arg(name, statement.left(120), e.Message()));
                }
            }
            if (!pending) continue;
            db::execSql(c, QStringLiteral("INSERT INTO SYS.VERSAO_SCHEMA (SCRIPT, APLICADO_EM) VALUES (:S, SYSDATE)"), {name});
            applied << name;
        }
        c.execRaw(kMasterCopies);
        c.execRaw(kDictionary);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    installFunctions(c);
    grantRights(c);
    return applied;
}

void createSystemDatabase(db::postgres::PostgresConnection& c, bool replace, const SetupSecrets& secrets, bool demo) {
    if (secrets.rolePassword.isEmpty()) throw core::EDatabaseError(QStringLiteral("A senha do papel %1 não foi configurada.").arg(kUserRole));
    const char* const own = "n.nspname NOT LIKE 'pg\\_%' AND n.nspname <> 'information_schema'";
    const int objects = db::selectValue(c, QStringLiteral(
        "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " JOIN pg_roles r ON r.oid = n.nspowner WHERE c.relkind IN ('r', 'v', 'm', 'S', 'p', 'f') AND %1"
        " AND n.nspname <> 'ora_compat'"  // the dialect's own, made again by apply
        " AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = c.oid AND d.deptype = 'e')").arg(QLatin1String(own))).toInt();
    if (objects > 0 && !replace)
        throw core::EDatabaseError(QStringLiteral("O banco de dados não está vazio (%1 tabelas, visões ou sequências): nada foi "
                                                  "alterado. Para apagar o que ele tem e criá-lo de novo, use --force.")
                                       .arg(objects));
    if (objects > 0) {
        QStringList drops;
        auto st = c.prepare(QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE %1 AND NOT EXISTS "
                                           "(SELECT 1 FROM pg_depend d WHERE d.objid = n.oid AND d.deptype = 'e')")
                                .arg(QLatin1String(own)));
        st->execute();
        while (st->fetch()) drops << st->value(0).toString();
        std::string sql = "BEGIN;";
        for (const QString& n : drops) {
            const QString quoted = QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            sql += ("DROP SCHEMA " + quoted + " CASCADE;").toStdString();
        }
        sql += "CREATE SCHEMA IF NOT EXISTS public; COMMIT;";
        c.execRaw(sql);
    }
    if (db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM pg_available_extensions WHERE name = 'orafce'")).toInt() > 0)
        c.execRaw("CREATE EXTENSION IF NOT EXISTS orafce");
    apply(c);
    c.startTransaction();
    try {
        setRolePassword(c, kUserRole, secrets.rolePassword);
        for (auto it = secrets.userPasswords.begin(); it != secrets.userPasswords.end(); ++it) setLogin(c, it.key(), it.value());
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    if (demo) loadDemoData(c);
}

}  // namespace server::pgschema
