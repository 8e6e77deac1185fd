// The stand-in's schema scripts applied on PostgreSQL through the dialect: every table of the
// schema snapshot, with its columns in order, the server's type for each and its NOT NULL.
#include "PgCase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "server/Server.h"
#include "TestPaths.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A snapshot column's declared type as the server holds it.
QString serverType(const QString& oracle) {
    static const QRegularExpression re(QStringLiteral("^([A-Z0-9_]+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const auto m = re.match(oracle);
    if (!m.hasMatch()) return QStringLiteral("? ") + oracle;
    const QString base = m.captured(1), p = m.captured(2), s = m.captured(3);
    if (base == QLatin1String("NUMBER"))
        return p.isEmpty() ? QStringLiteral("numeric") : QStringLiteral("numeric(%1,%2)").arg(p, s.isEmpty() ? QStringLiteral("0") : s);
    if (base == QLatin1String("VARCHAR2")) return QStringLiteral("character varying(%1)").arg(p);
    if (base == QLatin1String("CHAR")) return QStringLiteral("character(%1)").arg(p);
    if (base == QLatin1String("DATE")) return QStringLiteral("timestamp without time zone");
    if (base == QLatin1String("CLOB")) return QStringLiteral("text");
    if (base == QLatin1String("BLOB")) return QStringLiteral("bytea");
    return QStringLiteral("? ") + oracle;
}

// The snapshot's tables ("SCHEMA.TABLE" -> "  COL type[ NOT NULL]" lines), in the server's terms.
QMap<QString, QString> snapshotTables() {
    QFile in(testpaths::source(QStringLiteral("/tests/server/schema_snapshot.txt")));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QMap<QString, QString> out;
    static const QRegularExpression line(QStringLiteral("^  (\\S+) (\\S+)( NOT NULL)?"));
    for (const QString& block : QString::fromUtf8(in.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        const QStringList lines = block.trimmed().split(QLatin1Char('\n'));
        if (lines.first() == QLatin1String("DUAL")) continue;  // the compatibility schema's view stands in
        if (lines.first() == QLatin1String("SYS.VERSAO_SCHEMA")) continue;  // the server's own, its key NOT NULL
        QString text;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto m = line.match(lines[i]);
            text += QStringLiteral("  %1 %2%3\n").arg(m.captured(1), serverType(m.captured(2)), m.captured(3));
        }
        out.insert(lines.first(), text);
    }
    return out;
}

QMap<QString, QString> serverTables(db::Connection& c) {
    auto st = c.prepare(QStringLiteral(
        "SELECT UPPER(C.TABLE_SCHEMA) || '.' || C.TABLE_NAME, UPPER(C.COLUMN_NAME), C.DATA_TYPE,"
        " C.CHARACTER_MAXIMUM_LENGTH, C.NUMERIC_PRECISION, C.NUMERIC_SCALE, C.IS_NULLABLE"
        " FROM INFORMATION_SCHEMA.COLUMNS C JOIN INFORMATION_SCHEMA.TABLES T"
        "   ON T.TABLE_SCHEMA = C.TABLE_SCHEMA AND T.TABLE_NAME = C.TABLE_NAME AND T.TABLE_TYPE = 'BASE TABLE'"
        " WHERE (C.TABLE_SCHEMA LIKE 'palun%' AND C.TABLE_SCHEMA NOT LIKE '%\\_master') OR (C.TABLE_SCHEMA = 'sys' AND C.TABLE_NAME NOT IN ('VERSAO_SCHEMA', 'FUNCOES_SERVIDOR'))"
        " ORDER BY 1, C.ORDINAL_POSITION"));
    st->execute();
    QMap<QString, QString> out;
    while (st->fetch()) {
        QString type = st->value(2).toString();
        if (type == QLatin1String("character varying") || type == QLatin1String("character"))
            type += QStringLiteral("(%1)").arg(st->value(3).toString());
        if (type == QLatin1String("numeric") && !core::VarIsNull(st->value(4)))
            type += QStringLiteral("(%1,%2)").arg(st->value(4).toString(), st->value(5).toString());
        out[st->value(0).toString()] += QStringLiteral("  %1 %2%3\n")
                                            .arg(st->value(1).toString(), type,
                                                 st->value(6).toString() == QLatin1String("NO") ? QStringLiteral(" NOT NULL") : QString());
    }
    return out;
}

TEST(PgSchema, TheScriptsCreateTheSnapshotsTablesOnTheServer) {
    PALUN_NEEDS_CLUSTER();
    server::install();
    testing_support::PgDatabase database;
    auto c = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    QStringList applied;
    try {
        applied = server::pgschema::apply(*c);
    } catch (const core::EDatabaseError& e) {
        FAIL() << e.Message().toStdString();
    }
    EXPECT_GT(applied.size(), 90);
    EXPECT_TRUE(server::pgschema::apply(*c).isEmpty());  // nothing twice

    const auto wanted = snapshotTables(), had = serverTables(*c);
    ASSERT_GT(wanted.size(), 400);
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(had.value(it.key()).toStdString(), it.value().toStdString());
    }
    for (auto it = had.begin(); it != had.end(); ++it) EXPECT_TRUE(wanted.contains(it.key())) << it.key().toStdString();

    // Native sequences with the scripts' starts, and the version table's rows.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT SYS.SEQ_USUARIO.NEXTVAL FROM DUAL")).toInt(), 100);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM SYS.VERSAO_SCHEMA")).toInt(), applied.size());
    // A view over a table whose column was dropped and added again reads the table as it is now.
    EXPECT_NO_THROW(db::selectValue(*c, QStringLiteral("SELECT COUNT(FATOR_VENCIMENTO) FROM PALUN_FIN.V_TITULO_PAGAR")));
}

}  // namespace

namespace {

// PALUN.CLAUSULA_IN holds each session's own key lists: two workstations never see each other's,
// and a session's rows go with it.
TEST(PgSchema, SessionTablesArePrivateToTheSession) {
    PALUN_NEEDS_CLUSTER();
    server::install();
    testing_support::PgDatabase database;
    {
        auto c = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
        server::pgschema::apply(*c);
    }
    auto one = database.connect(), two = database.connect();
    const QString insert = QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:C, :N)");
    db::execSql(*one, insert, {7, 1});
    db::execSql(*one, insert, {7, 2});
    db::execSql(*two, insert, {7, 3});
    const QString count = QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN WHERE CHAVE = 7");
    EXPECT_EQ(db::selectValue(*one, count).toInt(), 2);
    EXPECT_EQ(db::selectValue(*two, count).toInt(), 1);
    db::execSql(*two, QStringLiteral("DELETE PALUN.CLAUSULA_IN WHERE CHAVE = 7"));
    EXPECT_EQ(db::selectValue(*one, count).toInt(), 2);
    one.reset();
    auto three = database.connect();
    EXPECT_EQ(db::selectValue(*three, count).toInt(), 0);
    // The table itself stays empty: every row went to a session's copy.
    auto raw = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    raw->execRaw("DO $$ BEGIN IF (SELECT COUNT(*) FROM palun.\"CLAUSULA_IN\") <> 0 THEN RAISE 'shared rows'; END IF; END $$");
}

}  // namespace

namespace {

// The link MASTER on the server: a copy of each schema beside it, with rows and numbers of its own.
TEST(PgSchema, TheMasterLinkReadsItsOwnCopyOfTheSchema) {
    PALUN_NEEDS_CLUSTER();
    server::install();
    testing_support::PgDatabase database;
    auto c = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    server::pgschema::apply(*c);
    struct Row {
        const char* oracle;
        const char* postgres;
    };
    const Row rows[] = {
        {"INSERT INTO palun_ven.produto@MASTER (sequencial_produto, codigo_produto, descricao) VALUES (7101, '7101', 'Picanha')",
         "INSERT INTO PALUN_VEN_MASTER.\"PRODUTO\" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (7101, CAST('7101' AS TEXT), CAST('Picanha' AS TEXT))"},
        {"SELECT p.descricao FROM palun_ven.produto@MASTER p", "SELECT P.DESCRICAO FROM PALUN_VEN_MASTER.\"PRODUTO\" P"},
        {"SELECT palun_ven.sq_item_pedido_lote.NEXTVAL@MASTER FROM DUAL",
         "SELECT NEXTVAL('PALUN_VEN_MASTER.\"SQ_ITEM_PEDIDO_LOTE\"') \"nextval\" FROM DUAL"},
    };
    for (const Row& r : rows) EXPECT_EQ(db::dialect::translate(QString::fromUtf8(r.oracle), db::dialect::Target::Postgres)->sql, r.postgres);
    db::execSql(*c, QString::fromUtf8(rows[0].oracle));
    EXPECT_EQ(db::selectValue(*c, QString::fromUtf8(rows[1].oracle)).toString(), QStringLiteral("Picanha"));
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM palun_ven.produto WHERE sequencial_produto = 7101")).toInt(), 0);
    // A column added by a later script is there too, with its default.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT romaneio_composicao FROM palun_ven.produto@MASTER")).toInt(), 0);
    // Numbers of its own: the master's sequence starts where the local one does and runs apart.
    const int local = db::selectValue(*c, QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.NEXTVAL FROM DUAL")).toInt();
    EXPECT_EQ(db::selectValue(*c, QString::fromUtf8(rows[2].oracle)).toInt(), local);
    EXPECT_EQ(db::selectValue(*c, QString::fromUtf8(rows[2].oracle)).toInt(), local + 1);
    EXPECT_THROW(db::dialect::translate(QStringLiteral("CREATE TABLE palun_ven.x@MASTER (a NUMBER)"), db::dialect::Target::Postgres),
                 core::Exception);
    // Applying again finds nothing to copy.
    EXPECT_TRUE(server::pgschema::apply(*c).isEmpty());

    // A view through the link reads the master's copies.
    db::execSql(*c, QStringLiteral("INSERT INTO palun_fis.tipo_ligacao@MASTER (codigo, descricao) VALUES (77, 'Trifásica')"));
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT descricao FROM palun_fis.v_tipo_ligacao@MASTER WHERE codigo = 77")).toString(),
              QStringLiteral("Trifásica"));
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM palun_fis.v_tipo_ligacao WHERE codigo = 77")).toInt(), 0);
    // A later script drops a column and another retypes one: the copy follows, its values converted.
    db::execSql(*c, QStringLiteral("INSERT INTO palun_fis.mde_consultaretorno@MASTER (chave, nnf, serie) VALUES ('k', 123, '1')"));
    database.run(QStringLiteral("ALTER TABLE palun_fis.\"MDE_CONSULTARETORNO\" DROP COLUMN serie;"
                                "ALTER TABLE palun_fis.\"MDE_CONSULTARETORNO\" ALTER COLUMN nnf TYPE varchar(12)"));
    QTemporaryDir later;
    QFile script(later.filePath(QStringLiteral("900_posterior.sql")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("CREATE TABLE palun_fis.teste_posterior (a NUMBER(3));\n");
    script.close();
    EXPECT_EQ(server::pgschema::apply(*c, later.path()).size(), 1);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT nnf || '/' FROM palun_fis.mde_consultaretorno@MASTER WHERE chave = 'k'")).toString(),
              QStringLiteral("123/"));
    EXPECT_THROW(db::selectValue(*c, QStringLiteral("SELECT serie FROM palun_fis.mde_consultaretorno@MASTER")), core::EDatabaseError);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM palun_fis.teste_posterior@MASTER")).toInt(), 0);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT descricao FROM palun_fis.v_tipo_ligacao@MASTER WHERE codigo = 77")).toString(),
              QStringLiteral("Trifásica"));
}

}  // namespace

namespace {

// Scripts that only add rows (no change of the schema between them) leave the session that ran
// them as usable as any other: its next transaction writes.
TEST(PgSchema, ScriptsOfRowsAloneLeaveTheSessionUsable) {
    PALUN_NEEDS_CLUSTER();
    server::install();
    testing_support::PgDatabase database;
    auto c = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    server::pgschema::apply(*c);
    QTemporaryDir later;
    for (const auto& [file, codigo] : {std::pair{"901_linhas.sql", 81}, std::pair{"902_linhas.sql", 82}}) {
        QFile script(later.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("INSERT INTO palun_fis.tipo_ligacao (codigo, descricao) VALUES (%1, 'Linha');\n").arg(codigo).toUtf8());
    }
    EXPECT_EQ(server::pgschema::apply(*c, later.path()).size(), 2);
    c->startTransaction();
    for (int codigo : {83, 84})
        db::execSql(*c, QStringLiteral("INSERT INTO palun_fis.tipo_ligacao (codigo, descricao) VALUES (:C, 'Linha')"), {codigo});
    c->commit();
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM palun_fis.tipo_ligacao WHERE descricao = 'Linha'")).toInt(), 4);
}

}  // namespace
