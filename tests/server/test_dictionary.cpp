// The column dictionary: what each DDL statement adds or removes, and the view ALL_TAB_COLUMNS
// of an installed database, compared exactly.
#include "server/Dictionary.h"
#include "server/Schema.h"
#include "server/Server.h"
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using server::dictionary::Column;
using testing_support::TestDatabase;

namespace {

// Feeds lists of DDL statements to the column dictionary and compares the resulting columns, then
// asks the same questions of real databases. The parameterised cases need no database: each holds
// its statements and the exact list expected after the last one. The installed tests query
// ALL_TAB_COLUMNS in a full test database, and build a small file in two script runs to see the
// dictionary filled for a table that was there first.
struct Caso {
    const char* nome;
    QStringList ddl;
    QList<Column> colunas;
};

class ColunasDoDicionario : public ::testing::TestWithParam<Caso> {};

TEST_P(ColunasDoDicionario, FollowTheDdl) {
    // The lists are compared whole, so the order of the columns counts as well as their owner,
    // table, name and type.
    EXPECT_EQ(server::dictionary::columnsAfter(GetParam().ddl), GetParam().colunas);
}

// Takes the names exactly as they are to be stored; the cases write them in upper case although
// the DDL is in lower case.
Column c(const char* dono, const char* tabela, const char* coluna, const char* tipo) {
    return {QLatin1String(dono), QLatin1String(tabela), QLatin1String(coluna), QLatin1String(tipo)};
}

// The expected lists fix several rules. The commas in 'x,y' and NUMBER(15,4) do not split a
// column, and a constraint is no column. Adding b a second time changes nothing. A table dropped
// and created again moves behind the others, and a column renamed to r stands where r_letra was
// added, with that column's type. DUAL without an owner is filed under SYS. Each nome becomes part
// of a test name, so it must be unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ddl, ColunasDoDicionario,
    ::testing::Values(
        Caso{"CriacaoSemRestricoes",
             {QStringLiteral("CREATE TABLE palun_fin.banco (codigo_banco NUMBER(5) NOT NULL, nome VARCHAR2(60) DEFAULT 'x,y',\n"
                             "  taxa NUMBER(15,4), CONSTRAINT pk_banco PRIMARY KEY (codigo_banco))")},
             {c("PALUN_FIN", "BANCO", "CODIGO_BANCO", "NUMBER"), c("PALUN_FIN", "BANCO", "NOME", "VARCHAR2"),
              c("PALUN_FIN", "BANCO", "TAXA", "NUMBER")}},
        Caso{"AlteracoesComESemParenteses",
             {QStringLiteral("CREATE TABLE palun.t (a NUMBER)"), QStringLiteral("ALTER TABLE palun.t ADD b DATE"),
              QStringLiteral("ALTER TABLE palun.t ADD (c VARCHAR2(2), d NUMBER(3,1))"),
              QStringLiteral("ALTER TABLE palun.t ADD b DATE")},
             {c("PALUN", "T", "A", "NUMBER"), c("PALUN", "T", "B", "DATE"), c("PALUN", "T", "C", "VARCHAR2"),
              c("PALUN", "T", "D", "NUMBER")}},
        Caso{"TabelaRemovidaERecriada",
             {QStringLiteral("CREATE TABLE palun.t (a NUMBER)"), QStringLiteral("CREATE TABLE palun.u (x NUMBER)"),
              QStringLiteral("DROP TABLE palun.t"), QStringLiteral("CREATE TABLE palun.t (z DATE)")},
             {c("PALUN", "U", "X", "NUMBER"), c("PALUN", "T", "Z", "DATE")}},
        Caso{"ColunaTrocadaPorOutraDeOutroTipo",
             {QStringLiteral("CREATE TABLE palun.t (a NUMBER, r NUMBER(5), z DATE)"), QStringLiteral("ALTER TABLE palun.t ADD r_letra VARCHAR2(1)"),
              QStringLiteral("ALTER TABLE palun.t DROP COLUMN r"), QStringLiteral("ALTER TABLE palun.t RENAME COLUMN r_letra TO r")},
             {c("PALUN", "T", "A", "NUMBER"), c("PALUN", "T", "Z", "DATE"), c("PALUN", "T", "R", "VARCHAR2")}},
        Caso{"OutrasInstrucoesNaoContam",
             {QStringLiteral("CREATE VIEW palun.v AS SELECT 1 a FROM dual"), QStringLiteral("INSERT INTO palun.t (a) VALUES (1)"),
              QStringLiteral("CREATE INDEX palun.ix ON palun.t (a)"), QStringLiteral("CREATE TABLE dual (dummy VARCHAR2(1))")},
             {c("SYS", "DUAL", "DUMMY", "VARCHAR2")}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The view of an installed database answers exact, upper-case names of the installed tables,
// also of the columns an upgrade script added later.
TEST(DicionarioInstalado, AnswersWithExactNames) {
    TestDatabase banco;
    auto conn = banco.connect();
    // The three values are bound, not pasted, so upper and lower case reach the comparison exactly
    // as given.
    const QString consulta = QStringLiteral(
        "SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :1 AND TABLE_NAME = :2 AND COLUMN_NAME = :3");
    struct Pergunta {
        const char* dono;
        const char* tabela;
        const char* coluna;
        int linhas;
    };
    // The rows expecting 0 are as important as the others: a column or owner in lower case finds
    // nothing, and neither does VALOR_DOC, which is merely the beginning of VALOR_DOCUMENTO.
    for (const Pergunta& p : {Pergunta{"PALUN_FIN", "TITULO_PAGAR_MODALIDADE", "VALOR_DOCUMENTO", 1},
                              Pergunta{"PALUN_FIN", "TITULO_PAGAR_MODALIDADE", "valor_documento", 0},
                              Pergunta{"PALUN_FIN", "TITULO_PAGAR_MODALIDADE", "VALOR_DOC", 0},
                              Pergunta{"PALUN_FIN", "HOMOLOGACAO_BOLETO", "SEQ_CONTA_CORRESPONDENTE", 1},
                              Pergunta{"PALUN_MAT", "NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", 1},
                              Pergunta{"palun_fin", "BANCO", "NOME", 0}}) {
        SCOPED_TRACE(p.coluna);
        EXPECT_EQ(db::selectValue(*conn, consulta, {QLatin1String(p.dono), QLatin1String(p.tabela), QLatin1String(p.coluna)})
                      .toInt(),
                  p.linhas);
    }
    // COLUMN_ID counts from 1 in the order of the table's columns, so the second column answers 2.
    EXPECT_EQ(db::selectValue(*conn, QStringLiteral("SELECT COLUMN_ID FROM ALL_TAB_COLUMNS WHERE OWNER = 'PALUN_FIN' "
                                                    "AND TABLE_NAME = 'BANCO' AND COLUMN_NAME = 'NOME'"))
                  .toInt(),
              2);
}

// A file made before the dictionary existed gets it filled with its older tables too.
TEST(DicionarioInstalado, AnOlderFileGainsTheTablesItAlreadyHad) {
    if (testing_support::onPostgres()) GTEST_SKIP() << "the embedded engine's files";
    // Declared before the connection opened further down, so the file is closed before the
    // directory is removed.
    QTemporaryDir dir;
    const QString scripts = dir.filePath(QStringLiteral("scripts")), arquivo = dir.filePath(QStringLiteral("antigo.db"));
    QDir().mkpath(scripts);
    auto escreve = [&](const char* nome, const char* texto) {
        QFile f(QDir(scripts).filePath(QLatin1String(nome)));
        // An ASSERT can stand only in a function returning void, which this lambda is; on failure
        // it leaves the lambda, not the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    // The first script has no dictionary table, which gives the file the state of one made
    // earlier.
    escreve("001_palun.sql", "CREATE TABLE palun.cidade (codigo NUMBER(5) NOT NULL, nome VARCHAR2(60));\n");
    // This run must come before the second script is written; with both in the folder at once,
    // cidade would never exist without a dictionary.
    server::schema::applyToFile(arquivo, true, scripts);
    // Creates the dictionary and alters the older table in the same script, so the columns already
    // there and the new one must both end up in it.
    escreve("002_sys.sql",
            "CREATE TABLE sys.colunas_tabelas (owner VARCHAR2(30), table_name VARCHAR2(30), column_name VARCHAR2(30),\n"
            "  data_type VARCHAR2(30), column_id NUMBER(5));\n"
            "ALTER TABLE palun.cidade ADD uf VARCHAR2(2);\n");
    server::schema::applyToFile(arquivo, false, scripts);
    auto c = db::sqlite::SqliteConnection::open(arquivo);
    // The raw file is read here without the SQL translation, so owner and table form one quoted
    // name. CODIGO and NOME come from the first script, and UF follows them as number 3.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT GROUP_CONCAT(COLUMN_NAME || ':' || COLUMN_ID, ',') FROM \"SYS.COLUNAS_TABELAS\" "
                                                 "WHERE TABLE_NAME = 'CIDADE'"))
                  .toString(),
              QStringLiteral("CODIGO:1,NOME:2,UF:3"));
}

}  // namespace
