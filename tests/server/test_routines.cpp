/*
 * Checks the server's routines by the values they give back, mostly as SQL text would call them.
 * Apart from the test that hands its texts straight to mensagemErro, each test opens a
 * TestDatabase of its own, connects, adds the rows it needs and compares the result of a query.
 * Some procedures are instead fetched from the Registry by name and argument count and run with a
 * CallContext over the connection. The company a procedure sets belongs to that connection, so it
 * has to be read back on the same one.
 */
#include "tests/support/PkgErroCasos.h"
#include "server/Registry.h"
#include "server/packages/PkgErro.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

// Runs a registered procedure without going through SQL. The argument count is part of the lookup,
// so a list of the wrong length finds nothing. The list is taken by value, so whatever a procedure
// writes into its arguments is lost to the caller. The assertion leaves only this helper: the
// calling test records the failure and carries on.
void callProcedure(db::Connection& c, const char* name, QList<db::Variant> args) {
    const auto* p = server::Registry::instance().procedure(QLatin1String(name), static_cast<int>(args.size()));
    ASSERT_NE(p, nullptr) << name;
    server::CallContext cc{c};
    (*p)(cc, args);
}

const QString kEmpresa = QStringLiteral("select PALUN.PKG_PALUN.Get_Empresa EMPRESA from dual");
// NVL turns a Null right into 0, so rights() reads "no row" and "not forbidden" alike.
const QString kDireitos = QStringLiteral(
    "SELECT NVL(palun.pkg_palun.get_NO_INSERT,0) NO_INSERT, NVL(palun.pkg_palun.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(palun.pkg_palun.get_NO_DELETE,0) NO_DELETE from DUAL");

// Gives the flags in the order insert, update, delete, where 1 forbids the action. The fetch is
// checked with EXPECT because the ASSERT macros can't be used in a function that returns a value.
QList<int> rights(db::Connection& c) {
    auto st = c.prepare(kDireitos);
    st->execute();
    EXPECT_TRUE(st->fetch());
    return {st->value(0).toInt(), st->value(1).toInt(), st->value(2).toInt()};
}

}  // namespace

// Two connections to one database show that the company is kept for each session: setting 2 on the
// first leaves the second at Null. Passing Null clears the company again, and the procedure is
// found under its lower-case and its upper-case name.
TEST(PkgPalun, CompanyIsSessionState) {
    TestDatabase tdb;
    auto a = tdb.connect();
    auto b = tdb.connect();
    EXPECT_FALSE(db::selectValue(*a, kEmpresa).isValid());

    callProcedure(*a, "palun.pkg_palun.set_empresa", {2.0});
    EXPECT_EQ(db::selectValue(*a, kEmpresa).toLongLong(), 2);
    EXPECT_FALSE(db::selectValue(*b, kEmpresa).isValid());
    callProcedure(*a, "PALUN.PKG_PALUN.SET_EMPRESA", {db::Variant()});
    EXPECT_FALSE(db::selectValue(*a, kEmpresa).isValid());
}

// Here the getter is used inside a WHERE clause, without parentheses, so the engine has to resolve
// it as a function call and not as a column. Company 1 must be set first, because an unset company
// is Null and an equality with Null matches no row.
TEST(PkgPalun, CompanyFiltersRowsInSql) {
    TestDatabase tdb(TestDatabase::Content::WithDemoData);
    auto c = tdb.connect();
    callProcedure(*c, "PALUN.PKG_PALUN.SET_EMPRESA", {1.0});
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT RAZAO_SOCIAL FROM PALUN_FIS.EMPRESA "
                                                 "WHERE CODIGO_EMPRESA = PALUN.PKG_PALUN.GET_EMPRESA"))
                  .toString(),
              QStringLiteral("Frigorífico Vale do Paranapanema Ltda"));
}

// The COMPRAS session is already open, and has already read its rights once, when the owner
// inserts the row. The second reading must still see 0, 1, 1, so rights can't be remembered from
// the first call. The owner has no row and stays at 0, 0, 0.
TEST(PkgPalun, RightsComeFromTheUsersRowAndDefaultToAllowed) {
    TestDatabase tdb;
    auto owner = tdb.connect();
    auto compras = tdb.connect(QStringLiteral("COMPRAS"));
    EXPECT_EQ(rights(*compras), (QList<int>{0, 0, 0}));

    db::execSql(*owner, QStringLiteral("INSERT INTO PALUN.DIREITO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) "
                                       "VALUES (:1, 0, 1, 1)"),
                {QStringLiteral("COMPRAS")});
    EXPECT_EQ(rights(*compras), (QList<int>{0, 1, 1}));
    EXPECT_EQ(rights(*owner), (QList<int>{0, 0, 0}));
}

TEST(PkgPalun, NlsParametersMarkTheSession) {
    TestDatabase tdb;
    auto c = tdb.connect();
    callProcedure(*c, "PALUN.SET_NLS_PARAMETERS", {});
    // The procedure returns nothing to compare, so the test looks for the key it leaves in the
    // session's package state.
    EXPECT_EQ(c->session().packageState.count(QStringLiteral("PALUN.NLS.DEFINIDO")), 1u);
}

// Punctuation is dropped and the digits keep their order. A text without a single digit gives
// Null, the same as Null input, so callers have one "no number" result to handle.
TEST(Palun, SoNumeroKeepsDigits) {
    TestDatabase tdb;
    auto c = tdb.connect();
    const QString sql = QStringLiteral("select palun.so_numero(:1) N from dual");
    EXPECT_EQ(db::selectValue(*c, sql, {QStringLiteral("11.222.333/0001-81")}).toString(), QStringLiteral("11222333000181"));
    EXPECT_FALSE(db::selectValue(*c, sql, {QStringLiteral("sem número")}).isValid());
    EXPECT_FALSE(db::selectValue(*c, sql, {db::Variant()}).isValid());
}

TEST(Palun, ExtensoWritesTheAmountInWords) {
    TestDatabase tdb;
    auto c = tdb.connect();
    const QString sql = QStringLiteral("select palun.extenso(:1) E from dual");
    // The amounts cover wording that is easy to break: 1500.25 starts with "mil", not "um mil",
    // and joins the hundreds with "e". A null texto asks for a Null result, which toString alone
    // could not tell from an empty text.
    const struct {
        db::Variant valor;
        const char* texto;  // nullptr: Null
    } casos[] = {
        {3000.50, "três mil reais e cinquenta centavos"},
        {1500.25, "mil e quinhentos reais e vinte e cinco centavos"},
        {0, ""},
        {db::Variant(), nullptr},
    };
    for (const auto& caso : casos) {
        const db::Variant v = db::selectValue(*c, sql, {caso.valor});
        if (caso.texto) {
            EXPECT_EQ(v.toString(), QString::fromUtf8(caso.texto));
        } else {
            EXPECT_FALSE(v.isValid());
        }
    }
}

// The withholding receipt's titles in number order.
TEST(PkgComprovanteRetencaoIva, TheReceiptsTitlesInNumberOrder) {
    TestDatabase tdb;
    auto c = tdb.connect();
    // The title with the lower id, 37011, has the higher number, F-0020, and goes in first. Only
    // sorting by numero_titulo gives F-0003 before F-0020; sorting by id or by order of insertion
    // would fail.
    for (const char* s : {
             "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) VALUES (37011, 'F-0020')",
             "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) VALUES (37012, 'F-0003')",
             "INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
             "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar) VALUES (37021, 37001, 1, 1, 37011)",
             "INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
             "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar) VALUES (37022, 37001, 1, 1, 37012)",
         })
        db::execSql(*c, QString::fromUtf8(s));
    // The argument is the id that groups the receipts, 37001 on both rows, and not the id of one
    // receipt. A group without receipts, 37009, gives Null.
    const QString titulos = QStringLiteral("select palun_fis.pkg_comprovante_retencao_iva.retorna_titulos_comprovante(:1) T from dual");
    EXPECT_EQ(db::selectValue(*c, titulos, {37001}).toString(), QStringLiteral("F-0003, F-0020"));
    EXPECT_FALSE(db::selectValue(*c, titulos, {37009}).isValid());
}

// The receipt's total in Spanish words with the index's currency (its description when it names
// none).
TEST(Palun, SpanishWordsWithTheIndexsCurrency) {
    TestDatabase tdb;
    auto c = tdb.connect();
    for (const char* s : {
             "INSERT INTO palun_fin.indice (codigo_indice, descricao, moeda_singular_espanhol, moeda_plural_espanhol) "
             "VALUES (37001, 'GUARANI', 'GUARANÍ', 'GUARANÍES')",
             "INSERT INTO palun_fin.indice (codigo_indice, descricao) VALUES (37002, 'PESOS')",
         })
        db::execSql(*c, QString::fromUtf8(s));
    // The second argument picks the currency. Index 37001 has its own names, and 1500000 takes the
    // plural one; 37002 has none, so its description PESOS is used as it stands. For 1.5 the whole
    // part 1 takes the singular and the rest is written as 50/100. Index 2 is not inserted here,
    // so that line relies on what the database already gives for it.
    const QString extenso = QStringLiteral("select palun.extenso_espanhol(:1, :2) E from dual");
    EXPECT_EQ(db::selectValue(*c, extenso, {1500000, 37001}).toString(), QStringLiteral("UN MILLÓN QUINIENTOS MIL GUARANÍES"));
    EXPECT_EQ(db::selectValue(*c, extenso, {2, 37002}).toString(), QStringLiteral("DOS PESOS"));
    EXPECT_EQ(db::selectValue(*c, extenso, {1.5, 2}).toString(), QStringLiteral("UN DÓLAR AMERICANO CON 50/100"));
    EXPECT_FALSE(db::selectValue(*c, extenso, {db::Variant(), 37001}).isValid());
}

// Calls the translation directly, with no database. The table of cases is shared with the next
// test, so a case added there must hold for both ways in.
TEST(PkgErro, ServerErrorsBecomeReadableTexts) {
    for (const auto& k : pkg_erro_casos::kCasos) {
        SCOPED_TRACE(testing::Message() << k.technical);
        EXPECT_EQ(server::packages::mensagemErro(QString::fromUtf8(k.technical)), QString::fromUtf8(k.shown))
            << k.technical;
    }
}

TEST(PkgErro, TranslationQueriesAnswerOneColumnNamedMensagem) {
    TestDatabase tdb;
    auto c = tdb.connect();
    // The two statements name their placeholder differently, :1 and :mensagem, yet both are bound
    // below by position, counted from 0.
    for (const char* sql : {"select palun.pkg_erro.mensagem_erro(:1) mensagem from dual",
                            "select palun.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual"}) {
        // Prepared once and then bound and executed again for each case, so the test also covers
        // running one statement repeatedly with new values.
        auto st = c->prepare(QLatin1String(sql));
        // The whole table of cases: the engine's own routine (the server's function on a shared
        // server) gives the texts the client's does.
        for (const auto& k : pkg_erro_casos::kCasos) {
            SCOPED_TRACE(testing::Message() << sql << " " << k.technical);
            st->bind(0, QString::fromUtf8(k.technical));
            st->execute();
            // A fatal check, since the next line reads column 0. The alias is written in lower
            // case in the query but must be reported in upper case.
            ASSERT_EQ(st->columnCount(), 1);
            EXPECT_EQ(st->column(0).name, QStringLiteral("MENSAGEM"));
            ASSERT_TRUE(st->fetch());
            EXPECT_EQ(st->value(0).toString(), QString::fromUtf8(k.shown));
        }
    }
}

// Takes its technical text from a real failure instead of a written sample, so a change in how the
// engine words the error shows up here.
TEST(PkgErro, EngineErrorsOfTheDataLayerAreTranslated) {
    TestDatabase tdb;
    auto c = tdb.connect();
    QString technical;
    try {
        // RAZAO_SOCIAL is left out, and the expected text names that column. If the insert were to
        // succeed, technical would stay empty and the assertion after the catch would end the
        // test.
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (9)"));
    } catch (const core::EDatabaseError& e) {
        technical = e.Message();
    }
    ASSERT_FALSE(technical.isEmpty());
    EXPECT_EQ(server::packages::mensagemErro(technical), QStringLiteral("O campo RAZAO_SOCIAL é de preenchimento obrigatório."))
        << technical.toStdString();
}

TEST(PkgPalun, SessionSetUpAsTheLibraryRunsIt) {
    TestDatabase tdb;
    auto c = tdb.connect(QStringLiteral("COMPRAS"));
    // The password is joined to the statement's text, as part of the command, and comes from the
    // test database's own secrets. The role is enabled before the other two steps, and the
    // session's flag is checked at the end.
    db::execSql(*c, QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY ") + TestDatabase::secrets().rolePassword);
    db::execSql(*c, QStringLiteral("BEGIN PALUN.SET_NLS_PARAMETERS; END;"));
    auto st = c->prepare(QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;"));
    // Binds by name, without the colon, and with an explicit Float type. The company then reads
    // back as the whole number 2.
    st->bind(QStringLiteral("empresa"), 2.0, db::FieldType::Float);
    st->execute();
    EXPECT_TRUE(c->session().roleEnabled);
    EXPECT_EQ(db::selectValue(*c, kEmpresa).toLongLong(), 2);
}

// Feeds ten arguments and reads two of them back: position 2 receives the main amount and position
// 9 the additional one. The procedure is called here directly, and not through callProcedure,
// because that helper's copy of the list would hide both results.
TEST(PkgItemEntrada, SocialSecurityWithholdingOfAServiceItem) {
    TestDatabase tdb;
    auto c = tdb.connect();
    const struct {
        const char* nome;
        QList<db::Variant> entrada;  // base, rate, -, 15-year base and rate, 20, 25, -
        double principal, adicional;
    } casos[] = {
        {"11 % of 1000, nothing additional", {1000.0, 11.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 110, 0},
        {"half a cent rounds away from zero", {0.5, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.01, 0},
        {"the three special-retirement bases add up",
         {100.0, 11.0, 99.0, 500.0, 4.0, 300.0, 3.0, 200.0, 2.0, 99.0}, 11, 20 + 9 + 4},
        {"empty values count as 0", {db::Variant(), 11.0, 0.0, db::Variant(), 4.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0, 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // A copy the procedure can write to, as the table of cases is const.
        QList<db::Variant> a = k.entrada;
        const auto* p = server::Registry::instance().procedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"), 10);
        ASSERT_NE(p, nullptr);
        server::CallContext cc{*c};
        (*p)(cc, a);
        EXPECT_DOUBLE_EQ(a[2].toDouble(), k.principal);
        EXPECT_DOUBLE_EQ(a[9].toDouble(), k.adicional);
    }
}

TEST(PalunPdv, TheValidityOfATechnicalNoteByVersionModelAndEnvironment) {
    TestDatabase tdb(TestDatabase::Content::WithDemoData);
    auto c = tdb.connect();
    struct Caso {
        const char* nota;
        double versao;
        const char* modelo;
        const char* ambiente;
        const char* data;  // null: no row, not in force
    };
    // The same note and version take effect on different days by environment: 2021-03-01 for
    // Homologação, with or without the "2 - " in front, and 2021-04-05 for P. The lower-case p is
    // accepted too. A model, version or note that doesn't match gives Null and not an error.
    const Caso casos[] = {
        {"2020.006", 1.10, "55", "P", "2021-04-05"}, {"2020.006", 1.1, "55", "Homologação", "2021-03-01"},
        {"2020.006", 1.10, "55", "2 - Homologação", "2021-03-01"}, {"2020.006", 1.10, "55", "", "2021-04-05"},
        {"2020.005", 1.20, "55", "P", "2021-06-01"}, {"2020.005", 1.00, "55", "p", "2021-04-05"},
        {"2020.006", 1.10, "59", "P", nullptr},      {"2020.006", 1.20, "55", "P", nullptr},
        {"2099.001", 1.00, "55", "P", nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.nota) + " " + std::to_string(k.versao) + " " + k.modelo + " " + k.ambiente);
        // The values are bound in the order of the placeholders, model before version, which is
        // not the order of the struct's fields. The environment goes through fromUtf8 because it
        // holds accented letters that Latin-1 decoding would garble.
        const db::Variant v = db::selectValue(
            *c, QStringLiteral("SELECT TO_CHAR(palun_pdv.DataVigenciaNotaTecnica(:1, 1, :2, :3, :4), 'YYYY-MM-DD') FROM DUAL"),
            {QLatin1String(k.nota), QLatin1String(k.modelo), k.versao, QString::fromUtf8(k.ambiente)});
        if (k.data) EXPECT_EQ(v.toString(), QLatin1String(k.data));
        else EXPECT_TRUE(core::VarIsNull(v));
    }
}

TEST(PkgMdfe, TheManifestListsTextsBySituationFormAndEmitter) {
    TestDatabase tdb;
    auto c = tdb.connect();
    struct Caso {
        const char* funcao;
        db::Variant codigo;
        const char* texto;  // null: Null
    };
    // Letters match in either case, and 2.0 counts as code 2. An unknown code comes back as its
    // own text, X or 7, so the list still shows something; only a Null code gives Null.
    const Caso casos[] = {
        {"descricao_situacao", QStringLiteral("D"), "Em Digitação"},  {"descricao_situacao", QStringLiteral("a"), "Autorizado"},
        {"descricao_situacao", QStringLiteral("E"), "Encerrado"},     {"descricao_situacao", QStringLiteral("X"), "X"},
        {"descricao_situacao", db::Variant(), nullptr},              {"descricao_forma_emissao", 1, "Normal"},
        {"descricao_forma_emissao", 2.0, "Contingência"},             {"descricao_forma_emissao", 7, "7"},
        {"descricao_tipo_emitente", 2, "Transportador de Carga Própria"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.funcao) + " " + core::VarToStr(k.codigo).toStdString());
        // A function's name can't be a bind value, so it is put into the text with arg(), while
        // the code is bound as usual.
        const db::Variant v = db::selectValue(*c, QStringLiteral("SELECT palun_fis.pkg_mdfe.%1(:1) FROM dual").arg(QLatin1String(k.funcao)),
                                              {k.codigo});
        if (k.texto) EXPECT_EQ(core::VarToStr(v), QString::fromUtf8(k.texto));
        else EXPECT_TRUE(core::VarIsNull(v));
    }
}

TEST(PalunPdv, TheTerminalsDateTextAndTheLogsIds) {
    TestDatabase tdb;
    auto c = tdb.connect();
    const auto data = [&](const db::Variant& texto) {
        return db::selectValue(*c, QStringLiteral("SELECT TO_CHAR(palun_pdv.format_date_pdv(:1), 'YYYY-MM-DD HH24:MI:SS') FROM dual"), {texto});
    };
    // The day comes first: 11/12/2026 is 11 December. Without a time the result is midnight, Null
    // stays Null, and a text in year-first order raises an error instead of being misread.
    EXPECT_EQ(data(QStringLiteral("11/12/2026 14:30:05")).toString(), QStringLiteral("2026-12-11 14:30:05"));
    EXPECT_EQ(data(QStringLiteral("11/12/2026")).toString(), QStringLiteral("2026-12-11 00:00:00"));
    EXPECT_TRUE(core::VarIsNull(data(db::Variant())));
    EXPECT_THROW(data(QStringLiteral("2026-12-11")), std::exception);
    // The first id is not assumed to be 1; the test only asks that the next call gives the
    // following number.
    const int primeiro = db::selectValue(*c, QStringLiteral("SELECT palun_pdv.sq_pdv_log_tipo_emissao() FROM dual")).toInt();
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT palun_pdv.sq_pdv_log_tipo_emissao() FROM dual")).toInt(), primeiro + 1);
}

TEST(PalunPdv, TheCouponsTextsValuesDatesDigitsPaymentAndSituation) {
    TestDatabase tdb;
    auto c = tdb.connect();
    const struct {
        const char* sql;
        const char* texto;  // null: Null
    } casos[] = {
        {"SELECT palun_pdv.format_valor_nfce(1234.5, 2) FROM dual", "1234.50"},
        {"SELECT palun_pdv.format_valor_nfce(0.33335, 4) FROM dual", "0.3334"},
        {"SELECT palun_pdv.format_valor_nfce(NULL, 2) FROM dual", nullptr},
        {"SELECT palun_pdv.format_date_nfce(TO_DATE('09/03/2026 08:05:01', 'DD/MM/YYYY HH24:MI:SS')) FROM dual", "2026-03-09T08:05:01-03:00"},
        {"SELECT palun_pdv.format_date_nfce(NULL) FROM dual", nullptr},
        {"SELECT palun_pdv.so_numero('11.222.333/0001-81') FROM dual", "11222333000181"},
        {"SELECT palun_pdv.so_numero('ISENTO') FROM dual", nullptr},
        {"SELECT palun_pdv.descricao_situacao('g') FROM dual", "Denegada"},
        {"SELECT palun_pdv.descricao_situacao('b') FROM dual", "Não Transmitida"},
        {"SELECT palun_pdv.descricao_situacao('X') FROM dual", nullptr},
        {"SELECT palun_pdv.retorna_forma_pgto_nfce(1) FROM dual", "2"},
        {"SELECT palun_pdv.retorna_forma_pgto_nfce(2) FROM dual", "0"},
        {"SELECT palun_pdv.retorna_forma_pgto_nfce(3) FROM dual", "1"},
    };
    db::execSql(*c, QStringLiteral("INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz) "
                                   "VALUES (1, 'Dinheiro', '01')"));
    db::execSql(*c, QStringLiteral("INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz) "
                                   "VALUES (2, 'Crediário', '05')"));
    // Coupon 1 gets no payment, coupon 2 one in Dinheiro, and coupon 3 one in Dinheiro and one in
    // Crediário; the expected answers are 2, 0 and 1. Payment ids and coupon ids are out of step,
    // so a routine that searched by the payment's id would fail.
    db::execSql(*c, QStringLiteral("INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor) "
                                   "VALUES (1, 2, 1, 10)"));
    db::execSql(*c, QStringLiteral("INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor) "
                                   "VALUES (2, 3, 1, 10)"));
    db::execSql(*c, QStringLiteral("INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor) "
                                   "VALUES (3, 3, 2, 15)"));
    for (const auto& k : casos) {
        SCOPED_TRACE(k.sql);
        const db::Variant v = db::selectValue(*c, QLatin1String(k.sql));
        if (k.texto) EXPECT_EQ(core::VarToStr(v), QString::fromUtf8(k.texto));
        else EXPECT_TRUE(core::VarIsNull(v));
    }
}
