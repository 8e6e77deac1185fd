// The routines of PALUN, PALUN_VEN and PALUN_PDV that statements call: on PostgreSQL the server's
// functions give what the client's routines give on the embedded engine, for the same rows, the
// same statements and the same values.
#include "PgCase.h"
#include "tests/support/PkgErroCasos.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/ReadScope.h"
#include "server/Registry.h"
#include "server/Server.h"

using core::Variant;
using pgcase::shown;
using testing_support::PgDatabase;
using testing_support::TestDatabase;

namespace {

// The rows a statement gives, as the cases write them: values by ", ", rows by " | ".
QString rows(db::Connection& c, const QString& sql, const QList<Variant>& values, QString* kinds = nullptr) {
    auto st = c.prepare(sql);
    // Values go in by position, the first at index 0, whatever name the marker has, so the cases
    // can bind :cgc, :mensagem and :1 alike. A marker repeated in one statement, as in
    // ManyAmountsAreWrittenAlikeOnBoth, takes a single value.
    for (qsizetype i = 0; i < values.size(); ++i) st->bind(int(i), values[i]);
    st->execute();
    QStringList out, kindsOut;
    // A statement that gives no row leaves the text empty, while one row holding a null reads
    // "<null>". The expected texts rely on that to tell the two apart.
    while (st->fetch()) {
        QStringList line, lineKinds;
        for (int col = 0; col < st->columnCount(); ++col) {
            const Variant v = st->value(col);
            line << shown(v);
            // Null is tested first, then date, then text, and whatever is left counts as a number.
            // The text of a value can't show its kind: a number 1 and a text '1' both print as 1.
            lineKinds << (core::VarIsNull(v) ? QStringLiteral("null")
                          : core::VarIsDate(v) ? QStringLiteral("date")
                          : core::VarIsStr(v)  ? QStringLiteral("text")
                                               : QStringLiteral("number"));
        }
        out << line.join(QStringLiteral(", "));
        kindsOut << lineKinds.join(QStringLiteral(", "));
    }
    // The kinds use the same separators as the values, so the two strings line up column by column
    // and row by row, such as "number, text | number, null" for two rows of two columns.
    if (kinds) *kinds = kindsOut.join(QStringLiteral(" | "));
    return out.join(QStringLiteral(" | "));
}

// The rows both engines read: entities, products of a material, an order, indexes, coupons.
const char* const kSeeds[] = {
    "INSERT INTO palun_ven.entidade (id_entidade, nome, fone) VALUES (86001, 'Com telefone', '(14) 3433-8200')",
    "INSERT INTO palun_ven.entidade (id_entidade, nome, fone) VALUES (86002, 'Telefone em branco', '   ')",
    "INSERT INTO palun_ven.entidade (id_entidade, nome) VALUES (86003, 'Sem telefone')",
    "INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida) VALUES (86001, 'Carne', 'KG')",
    "INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (86001, 'CX', 12.5)",
    "INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida) "
    "VALUES (86101, 86001, 'A quilo', 'kg')",
    "INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida, quantidade_caixa) "
    "VALUES (86102, 86001, 'Fardo de 25', 'FD', 25)",
    "INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida) "
    "VALUES (86103, 86001, 'Caixa', 'cx')",
    "INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida) "
    "VALUES (86104, 86001, 'Palete', 'PL')",
    "INSERT INTO palun_ven.pedido (sequencial_pedido, perc_acresc_pre_autorizado) VALUES (86201, 10)",
    "INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade, valor_unitario) "
    "VALUES (86211, 86201, 2, 10.005)",
    "INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade, valor_unitario) "
    "VALUES (86212, 86201, 3, 1.333)",
    "INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade) VALUES (86213, 86201, 4)",
    "INSERT INTO palun_ven.pedido (sequencial_pedido) VALUES (86202)",
    "INSERT INTO palun_fin.indice (codigo_indice, descricao, moeda_singular_espanhol, moeda_plural_espanhol) "
    "VALUES (86001, 'GUARANI', 'GUARANÍ', 'GUARANÍES')",
    "INSERT INTO palun_fin.indice (codigo_indice, descricao) VALUES (86002, 'PESOS')",
    "INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz) "
    "VALUES (86001, 'Dinheiro', '01')",
    "INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz) "
    "VALUES (86002, 'Crediário', '05')",
    "INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor) "
    "VALUES (86001, 86002, 86001, 10)",
    "INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor) "
    "VALUES (86002, 86003, 86001, 10)",
    "INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor) "
    "VALUES (86003, 86003, 86002, 15)",
};

// The two databases are built once for the suite and shared by its tests, while the connections
// belong to one test. A test that changes rows must therefore put them back, and one that reads a
// sequence can't assume where it starts.
class PgPalun : public ::testing::Test {
protected:
    // Without a cluster this returns before anything is built, and both static pointers stay null.
    // The check at the top of SetUp then has to end the test before it reaches the lines that
    // dereference them.
    static void SetUpTestSuite() {
        if (!PgDatabase::available()) return;
        server::install();
        embedded_ = new TestDatabase(TestDatabase::Content::WithDemoData);
        // release() hands the ownership over to the raw static pointer, and TearDownTestSuite
        // deletes it.
        server_ = TestDatabase::onServer(TestDatabase::Content::WithDemoData).release();
        auto lite = embedded_->connect();
        auto pg = server_->connect();
        // Both engines get the same statements in the same order, with orders ahead of their items
        // and payment forms ahead of the receipts that name them. The texts are read as UTF-8
        // because some hold accents, such as 'GUARANÍES', which the Spanish amounts expect back.
        for (const char* s : kSeeds) {
            db::execSql(*lite, QString::fromUtf8(s));
            db::execSql(*pg, QString::fromUtf8(s));
        }
    }
    // GoogleTest destroys each test object, and with it lite_ and pg_, before this runs, so no
    // connection of the fixture outlives its database. When nothing was built the deletes act on
    // null pointers and do nothing.
    static void TearDownTestSuite() {
        delete server_;
        delete embedded_;
        server_ = nullptr;
        embedded_ = nullptr;
    }
    void SetUp() override {
        // Must stay the first line: the ones below use embedded_ and server_, which are null when
        // there is no cluster.
        PALUN_NEEDS_CLUSTER();
        lite_ = embedded_->connect();
        pg_ = server_->connect();
    }

    // One statement with the values to bind, in order, and the rows it must give in the notation
    // of rows(). The two texts are plain pointers, so they must outlive the case; literals and the
    // entries of kCasos do.
    struct Caso {
        const char* sql;
        QList<Variant> valores;
        const char* esperado;
    };
    // Each statement on both engines: the expected rows, with values of the same kinds.
    void runOnBoth(const std::vector<Caso>& casos) {
        for (const Caso& k : casos) {
            // Only the first bound value goes into the trace. value(0) gives a default Variant for
            // an empty list, so cases that bind nothing don't read out of range.
            SCOPED_TRACE(testing::Message() << k.sql << " " << shown(k.valores.value(0)).toStdString());
            QString liteKinds, pgKinds;
            QString onLite, onPg;
            // Each engine has its own try, so an error on one still lets the other run and the
            // remaining cases follow. The text of the failed engine stays empty and its comparison
            // below fails as well.
            try {
                onLite = rows(*lite_, QString::fromUtf8(k.sql), k.valores, &liteKinds);
            } catch (const core::Exception& e) {
                ADD_FAILURE() << "embedded: " << e.Message().toStdString();
            }
            try {
                onPg = rows(*pg_, QString::fromUtf8(k.sql), k.valores, &pgKinds);
            } catch (const core::Exception& e) {
                ADD_FAILURE() << "server: " << e.Message().toStdString();
            }
            // Each engine is held to the written text and not just to the other one, so a mistake
            // that both share still shows up.
            EXPECT_EQ(onLite.toStdString(), k.esperado) << "embedded";
            EXPECT_EQ(onPg.toStdString(), k.esperado) << "server";
            // The cases state no kinds, so the embedded engine's are the reference. This catches a
            // server function that returns '50' as text where the client's routine returns the
            // number 50.
            EXPECT_EQ(pgKinds.toStdString(), liteKinds.toStdString());
        }
    }

    static TestDatabase* embedded_;
    static PgDatabase* server_;
    // Opened anew for each test, so state that a session holds, such as the company or the
    // replication switch, isn't carried from one test to the next through these connections.
    std::unique_ptr<db::Connection> lite_, pg_;
};

TestDatabase* PgPalun::embedded_ = nullptr;
PgDatabase* PgPalun::server_ = nullptr;

// Each routine the client registers for these schemas has its function on the server, by the name
// the dialect gives it and with as many arguments.
TEST_F(PgPalun, EveryRoutineOfTheSchemasIsOnTheServer) {
    // Counts the routines that pass the schema filter, for the lower bound after the loop.
    int vistas = 0;
    for (const auto& f : server::Registry::instance().functions()) {
        const QString schema = f.name.section(QLatin1Char('.'), 0, 0);
        // The comparison is case-sensitive, so a routine registered under a lower-case schema
        // would be skipped here without a failure of its own.
        if (schema != QLatin1String("PALUN") && schema != QLatin1String("PALUN_VEN") && schema != QLatin1String("PALUN_PDV")) continue;
        SCOPED_TRACE(f.name.toStdString());
        ++vistas;
        // The schema is dropped, the remaining dots become two underscores and the name goes to
        // lower case: PALUN_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE is looked up as
        // pkg_entidade__telefone_entidade in the schema palun_ven.
        const QString name = f.name.section(QLatin1Char('.'), 1).replace(QLatin1Char('.'), QLatin1String("__")).toLower();
        // The count must be exactly 1: 0 means the function is missing or takes another number of
        // arguments, and 2 or more that it is overloaded with the same number of them.
        EXPECT_EQ(rows(*pg_,
                       QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                                      "WHERE n.nspname = :1 AND p.proname = :2 AND p.pronargs = :3"),
                       {schema.toLower(), name, f.argCount}),
                  QStringLiteral("1"));
    }
    // Without this bound an empty registry, or names the filter no longer matches, would let the
    // loop check nothing and pass. Adding routines doesn't disturb it; removing some may call for
    // a lower number.
    EXPECT_GE(vistas, 27);
}

TEST_F(PgPalun, TheCompaniesTheSessionMaySee) {
    // to_char with '09' keeps a blank for the sign, hence "( 01)". The names start with "(", which
    // sorts before "<", so the <Todas> row comes last although its code is 0. Its empty cnpj has
    // to read as null on both engines. PERMISSAO_EMPRESA answers 0, not null, for an unknown
    // company and for a null one.
    runOnBoth({
        // The invoice list's company statement.
        {"select * from( select codigo_empresa, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social, "
         "cgc cnpj from palun_fis.empresa where PALUN.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1 and codigo_empresa in (1, 2) "
         "union all select 0, '<Todas>', '' from dual )order by razao_social",
         {},
         "1, ( 01) Frigorífico Vale do Paranapanema Ltda, 11222333000181 | "
         "2, ( 02) Frigovale Alimentos do Mato Grosso do Sul S.A., 44555666000181 | 0, <Todas>, <null>"},
        {"SELECT PALUN.PERMISSAO_EMPRESA(:1) P FROM DUAL", {1}, "1"},
        {"SELECT PALUN.PERMISSAO_EMPRESA(:1) P FROM DUAL", {86999}, "0"},
        {"SELECT PALUN.PERMISSAO_EMPRESA(:1) P FROM DUAL", {Variant()}, "0"},
    });
}

TEST_F(PgPalun, DigitsPunctuationAndStates) {
    // A text without digits gives null, not an empty text. FORMATA_CNPJ trims, then masks by
    // length: 14 digits as a CNPJ, 11 as a CPF, and anything else, such as "1234" or a number
    // already masked, comes back as it is. State codes are found whatever their case or outer
    // blanks. In COMPLETAR_IE the person type decides about ISENTO: 'J' keeps it, 'P' gets it for
    // a null, and 'F' turns it into null, also when written ' f '.
    runOnBoth({
        {"select palun.so_numero(:cgc) N from dual", {QStringLiteral("11.222.333/0001-81")}, "11222333000181"},
        {"select palun.so_numero(:cgc) N from dual", {QStringLiteral("sem número")}, "<null>"},
        {"select palun.so_numero(:cgc) N from dual", {Variant()}, "<null>"},
        {"SELECT PALUN.FORMATA_CNPJ(:1) FROM DUAL", {QStringLiteral("11222333000181")}, "11.222.333/0001-81"},
        {"SELECT PALUN.FORMATA_CNPJ(:1) FROM DUAL", {QStringLiteral(" 12345678901 ")}, "123.456.789-01"},
        {"SELECT PALUN.FORMATA_CNPJ(:1) FROM DUAL", {QStringLiteral(" 11.222.333/0001-81 ")}, "11.222.333/0001-81"},
        {"SELECT PALUN.FORMATA_CNPJ(:1) FROM DUAL", {QStringLiteral("1234")}, "1234"},
        {"SELECT PALUN.FORMATA_CNPJ(:1) FROM DUAL", {Variant()}, "<null>"},
        {"SELECT PALUN.FORMATA_CPF(:1) FROM DUAL", {QStringLiteral("12345678901")}, "123.456.789-01"},
        {"SELECT PALUN.FORMATA_CPF(:1) FROM DUAL", {QStringLiteral("123.456.789-01")}, "123.456.789-01"},
        {"SELECT PALUN.FORMATA_CPF(:1) FROM DUAL", {QStringLiteral("1234")}, "1234"},
        {"SELECT PALUN.FORMATA_CPF(:1) FROM DUAL", {Variant()}, "<null>"},
        {"SELECT PALUN.FORMATA_RG_INSCRICAO(:1, 'J', 'SP') FROM DUAL", {QStringLiteral(" 110.042.490.114 ")}, "110.042.490.114"},
        {"SELECT PALUN.FORMATA_RG_INSCRICAO(:1, 'F', 'MS') FROM DUAL", {Variant()}, "<null>"},
        {"SELECT palun.codigo_uf_ibge(:1) FROM DUAL", {QStringLiteral("sp")}, "35"},
        {"SELECT palun.codigo_uf_ibge(:1) FROM DUAL", {QStringLiteral(" MS ")}, "50"},
        {"SELECT palun.codigo_uf_ibge(:1) FROM DUAL", {QStringLiteral("XX")}, "<null>"},
        {"SELECT palun.codigo_uf_ibge(:1) FROM DUAL", {Variant()}, "<null>"},
        {"SELECT PALUN.COMPLETAR_IE(:1, 'SP', 'J') FROM DUAL", {QStringLiteral("110.042.490-114")}, "110042490114"},
        {"SELECT PALUN.COMPLETAR_IE(:1, 'SP', 'J') FROM DUAL", {QStringLiteral(" isento ")}, "ISENTO"},
        {"SELECT PALUN.COMPLETAR_IE(:1, 'SP', 'P') FROM DUAL", {Variant()}, "ISENTO"},
        {"SELECT PALUN.COMPLETAR_IE(:1, 'SP', ' f ') FROM DUAL", {QStringLiteral("ISENTO")}, "<null>"},
        {"SELECT PALUN.COMPLETAR_IE(:1, 'SP', 'F') FROM DUAL", {QStringLiteral("12-3")}, "123"},
    });
}

TEST_F(PgPalun, AmountsInWords) {
    const char* const extenso = "select palun.extenso(:1) E from dual";
    const char* const espanhol = "select palun.extenso_espanhol(:1, :2) E from dual";
    // Portuguese says "mil" without "um" and puts "de" after a round million; zero, negative and
    // null amounts give null. Spanish writes zero as CERO and the cents as a fraction. The sum
    // case adds 10.005 and 1.333, skips the item without a price, and rounds 11.338 to 11.34.
    // Index 86002 has no Spanish names, so its description PESOS is used, and the unknown index
    // 86999 leaves the words without a currency.
    runOnBoth({
        {extenso, {3000.50}, "três mil reais e cinquenta centavos"},
        {extenso, {1500.25}, "mil e quinhentos reais e vinte e cinco centavos"},
        {extenso, {0.01}, "um centavo"},
        {extenso, {1}, "um real"},
        {extenso, {101}, "cento e um reais"},
        {extenso, {1000000}, "um milhão de reais"},
        {extenso, {2001000}, "dois milhões e mil reais"},
        {extenso, {1234567.89}, "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos"},
        // The cents as the client's double rounds them: 1.005 is a little below.
        {extenso, {1.005}, "um real"},
        {extenso, {0}, "<null>"},
        {extenso, {-5}, "<null>"},
        {extenso, {Variant()}, "<null>"},
        {"select '**' || palun.extenso(SUM(valor_unitario)) || '**' E from palun_ven.item_pedido where sequencial_pedido = 86201", {},
         "**onze reais e trinta e quatro centavos**"},
        {espanhol, {1500000, 86001}, "UN MILLÓN QUINIENTOS MIL GUARANÍES"},
        {espanhol, {2, 86002}, "DOS PESOS"},
        {espanhol, {1.5, 2}, "UN DÓLAR AMERICANO CON 50/100"},
        {espanhol, {121, 86002}, "CIENTO VEINTIÚN PESOS"},
        {espanhol, {21001.07, 86002}, "VEINTIÚN MIL UN PESOS CON 07/100"},
        {espanhol, {0, 86001}, "CERO GUARANÍES"},
        {espanhol, {31, 86999}, "TREINTA Y UN"},
        {espanhol, {Variant(), 86001}, "<null>"},
    });
}

// Amounts of every size, from cents to hundreds of billions, in words on both engines alike.
TEST_F(PgPalun, ManyAmountsAreWrittenAlikeOnBoth) {
    const QString sql = QStringLiteral("select palun.extenso(:1) E, palun.extenso_espanhol(:1, 86002) S from dual");
    quint64 x = 86;
    int diferentes = 0;
    for (int i = 0; i < 400; ++i) {
        // Unsigned arithmetic wraps at 64 bits by definition, so every run and platform tries the
        // same 400 amounts and a failure can be repeated.
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;  // a fixed sequence
        // Between 1 and 14 digits, counted in cents. Choosing the length first gives small amounts
        // a fair share; drawn evenly below 10^14, nearly all of them would have 13 or 14 digits.
        const int digitos = 1 + int((x >> 33) % 14);
        qint64 centavos = qint64((x >> 11) % 100000000000000ULL);
        // Cuts the number down to the chosen length: with digitos 3 it divides eleven times and
        // leaves at most 999 cents, which is 9.99. With 14 nothing is cut and the top is
        // 999999999999.99.
        for (int d = 14; d > digitos; --d) centavos /= 10;
        // Cents below 10^14 fit a double exactly, so only the division rounds. Both engines are
        // then given that same double.
        const double valor = double(centavos) / 100;
        const QString onLite = rows(*lite_, sql, {valor}), onPg = rows(*pg_, sql, {valor});
        // The counter moves only when the texts differ, since && stops before it otherwise. The
        // first five differences are printed and the later ones just counted, so one broken rule
        // doesn't flood the log.
        if (onLite != onPg && ++diferentes <= 5) ADD_FAILURE() << valor << ": " << onLite.toStdString() << " / " << onPg.toStdString();
    }
    EXPECT_EQ(diferentes, 0);
}

TEST_F(PgPalun, ServerErrorsAsTheScreensShowThem) {
    std::vector<Caso> casos;
    // Each technical message goes through both names, mensagem_erro and MENSAGEM_PKG, which must
    // give the same text for the screen. The loop takes the entries by reference and the case
    // keeps the pointer k.shown, so kCasos must last until runOnBoth is done.
    for (const auto& k : pkg_erro_casos::kCasos) {
        casos.push_back({"select palun.pkg_erro.mensagem_erro(:1) mensagem from dual", {QString::fromUtf8(k.technical)}, k.shown});
        casos.push_back({"select palun.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual", {QString::fromUtf8(k.technical)}, k.shown});
    }
    casos.push_back({"select palun.pkg_erro.mensagem_erro(:1) mensagem from dual", {Variant()}, "<null>"});
    runOnBoth(casos);
}

TEST_F(PgPalun, PhonesQuantitiesAndThePreAuthorisedAmount) {
    const char* const quantidade = "SELECT PALUN_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(:1, :2) FROM DUAL";
    const char* const valor = "SELECT PALUN_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(:1) FROM DUAL";
    // Quantities go by the product's unit: 'kg' equals the material's 'KG' and stays 3; 'FD' has
    // no conversion, so the box of 25 makes 2 into 50; 'cx' uses the factor 12.5, so 2.5 gives
    // 31.25. 'PL' has neither and gives 0, as do an unknown product and a null quantity. Order
    // 86201 is 20.01 + 3.999 = 24.009, plus 10 percent 26.4099, so 26.41; the item without a price
    // adds nothing. An order without items gives 0, an unknown one null. Times 100 must be 2641,
    // which proves the rounding happens inside the function.
    runOnBoth({
        {"SELECT palun_ven.pkg_entidade.telefone_entidade(:1) FROM dual", {86001}, "(14) 3433-8200"},
        {"SELECT palun_ven.pkg_entidade.telefone_entidade(:1) FROM dual", {86002}, "<null>"},
        {"SELECT palun_ven.pkg_entidade.telefone_entidade(:1) FROM dual", {86003}, "<null>"},
        {"SELECT palun_ven.pkg_entidade.telefone_entidade(:1) FROM dual", {86009}, "<null>"},
        {"SELECT palun_ven.pkg_entidade.telefone_entidade(:1) FROM dual", {Variant()}, "<null>"},
        // As the Ravex registry reads it.
        {"SELECT substr(palun.so_numero(palun_ven.pkg_entidade.telefone_entidade(c.id_entidade)), 1, 20) telefone "
         "FROM palun_ven.entidade c WHERE c.id_entidade BETWEEN 86001 AND 86003 ORDER BY c.id_entidade",
         {},
         "1434338200 | <null> | <null>"},
        {quantidade, {86101, 3}, "3"},
        {quantidade, {86102, 2}, "50"},
        {quantidade, {86103, 2.5}, "31.25"},
        {quantidade, {86103, 0.1}, "1.25"},
        {quantidade, {86104, 1}, "0"},
        {quantidade, {86999, 4}, "0"},
        {quantidade, {86101, Variant()}, "0"},
        {valor, {86201}, "26.41"},
        {valor, {86202}, "0"},
        {valor, {86999}, "<null>"},
        {"SELECT NVL(PALUN_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(PD.SEQUENCIAL_PEDIDO), 0) * 100 V FROM PALUN_VEN.PEDIDO PD "
         "WHERE PD.SEQUENCIAL_PEDIDO IN (86201, 86202) ORDER BY 1",
         {},
         "0 | 2641"},
    });
}

TEST_F(PgPalun, TheTerminalsAndTheCouponsTexts) {
    // The four markers are the technical note, the document model, the layout version and the
    // environment. An environment that is empty or starts with P, in either case, gives the later
    // production date, and a null model still finds a date. An unknown model or version, or a null
    // note, gives null.
    const char* const vigencia = "SELECT TO_CHAR(palun_pdv.DataVigenciaNotaTecnica(:1, 1, :2, :3, :4), 'YYYY-MM-DD') FROM DUAL";
    const char* const data = "SELECT TO_CHAR(palun_pdv.format_date_pdv(:1), 'YYYY-MM-DD HH24:MI:SS') FROM dual";
    const QString p = QStringLiteral("P"), nf = QStringLiteral("55"), n6 = QStringLiteral("2020.006");
    // Dates are read day first, so 11/12/2026 is 11 December, and midnight when no time is
    // written. Values round half away from zero on the decimal as written: 2.675 gives 2.68 though
    // its double lies just below, and -2.5 gives -3; null places mean two. For the payment form,
    // the seeds give coupon 86001 no receipt (2), 86002 only cash (0) and 86003 cash with
    // 'Crediário' (1). Note that the receipt with id 86001 belongs to coupon 86002.
    runOnBoth({
        {vigencia, {n6, nf, 1.10, p}, "2021-04-05"},
        {vigencia, {n6, nf, 1.1, QStringLiteral("Homologação")}, "2021-03-01"},
        {vigencia, {n6, nf, 1.10, QStringLiteral("2 - Homologação")}, "2021-03-01"},
        {vigencia, {n6, nf, 1.10, QString()}, "2021-04-05"},
        {vigencia, {n6, Variant(), 1.10, p}, "2021-04-05"},
        {vigencia, {QStringLiteral("2020.005"), nf, 1.20, p}, "2021-06-01"},
        {vigencia, {QStringLiteral("2020.005"), nf, 1.00, QStringLiteral("p")}, "2021-04-05"},
        {vigencia, {n6, QStringLiteral("59"), 1.10, p}, "<null>"},
        {vigencia, {n6, nf, 1.20, p}, "<null>"},
        {vigencia, {n6, nf, Variant(), p}, "<null>"},
        {vigencia, {Variant(), nf, 1.10, p}, "<null>"},
        {"SELECT CASE WHEN palun_pdv.DataVigenciaNotaTecnica('2020.006', 1, NVL(:1, '65'), 1.10, 'P') <= SYSDATE THEN 1 ELSE 0 END V "
         "FROM DUAL",
         {nf},
         "1"},
        {data, {QStringLiteral("11/12/2026 14:30:05")}, "2026-12-11 14:30:05"},
        {data, {QStringLiteral(" 11/12/2026 ")}, "2026-12-11 00:00:00"},
        {data, {Variant()}, "<null>"},
        {"SELECT palun_pdv.format_valor_nfce(1234.5, 2) FROM dual", {}, "1234.50"},
        {"SELECT palun_pdv.format_valor_nfce(0.33335, 4) FROM dual", {}, "0.3334"},
        {"SELECT palun_pdv.format_valor_nfce(:1, 2) FROM dual", {2.675}, "2.68"},
        {"SELECT palun_pdv.format_valor_nfce(:1, 0) FROM dual", {-2.5}, "-3"},
        {"SELECT palun_pdv.format_valor_nfce(:1, NULL) FROM dual", {7}, "7.00"},
        {"SELECT palun_pdv.format_valor_nfce(NULL, 2) FROM dual", {}, "<null>"},
        {"SELECT palun_pdv.format_date_nfce(TO_DATE('09/03/2026 08:05:01', 'DD/MM/YYYY HH24:MI:SS')) FROM dual", {}, "2026-03-09T08:05:01-03:00"},
        {"SELECT palun_pdv.format_date_nfce(NULL) FROM dual", {}, "<null>"},
        {"SELECT palun_pdv.so_numero('11.222.333/0001-81') FROM dual", {}, "11222333000181"},
        {"SELECT palun_pdv.so_numero('ISENTO') FROM dual", {}, "<null>"},
        {"SELECT LPAD(palun_pdv.so_numero(e.cgc), 14, '0') FROM palun_fis.empresa e WHERE e.codigo_empresa = 1", {}, "11222333000181"},
        {"SELECT palun_pdv.descricao_situacao('g') FROM dual", {}, "Denegada"},
        {"SELECT palun_pdv.descricao_situacao(' a ') FROM dual", {}, "Autorizada"},
        {"SELECT palun_pdv.descricao_situacao('b') FROM dual", {}, "Não Transmitida"},
        {"SELECT palun_pdv.descricao_situacao('X') FROM dual", {}, "<null>"},
        {"SELECT palun_pdv.descricao_situacao(NULL) FROM dual", {}, "<null>"},
        {"SELECT palun_pdv.retorna_forma_pgto_nfce(86001) FROM dual", {}, "2"},
        {"SELECT palun_pdv.retorna_forma_pgto_nfce(86002) FROM dual", {}, "0"},
        {"SELECT palun_pdv.retorna_forma_pgto_nfce(86003) FROM dual", {}, "1"},
    });
    // A date the terminals do not write is refused on both.
    for (db::Connection* c : {lite_.get(), pg_.get()})
        EXPECT_THROW(rows(*c, QString::fromUtf8(data), {QStringLiteral("2026-12-11")}), core::EDatabaseError);
    // The log's ids: the next number each time.
    for (db::Connection* c : {lite_.get(), pg_.get()}) {
        const QString next = QStringLiteral("SELECT palun_pdv.sq_pdv_log_tipo_emissao() FROM dual");
        const qlonglong first = db::selectValue(*c, next).toLongLong();
        // toLongLong gives 0 for a text it can't read, so this also catches an answer that isn't a
        // number.
        EXPECT_GT(first, 0);
        // Holds only while nothing else draws from the sequence between the two calls. The
        // starting number is left open because AQueryCallingAWritingRoutineCountsAsAWrite draws
        // from it too.
        EXPECT_EQ(db::selectValue(*c, next).toLongLong(), first + 1);
    }
}

// GET_NO_INSERT/UPDATE/DELETE read the logged-in user's row: none is all allowed.
TEST_F(PgPalun, TheRightsOfTheLoggedInUser) {
    const QString direitos = QStringLiteral(
        "SELECT NVL(palun.pkg_palun.get_NO_INSERT,0) NO_INSERT, NVL(palun.pkg_palun.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(palun.pkg_palun.get_NO_DELETE,0) NO_DELETE from DUAL");
    const QString compras = QStringLiteral("COMPRAS");
    // Opens a new session at each call, so every reading comes from a login made after the row was
    // changed. The temporary session lasts until the end of the statement that uses it.
    const auto clerkOf = [&](const QString& address) { return server::openSession(address, compras, TestDatabase::password(compras)); };
    for (const QString& address : {embedded_->path(), server_->address()}) {
        auto owner = server::openSession(address, QStringLiteral("PALUN"), TestDatabase::password(QStringLiteral("PALUN")));
        SCOPED_TRACE(owner->driverName().toStdString());
        // Starts from no row at all, whatever the shared database holds for this user, as the
        // first check is about its absence.
        db::execSql(*owner, QStringLiteral("DELETE FROM PALUN.DIREITO_USUARIO WHERE USUARIO = :1"), {compras});
        EXPECT_EQ(rows(*clerkOf(address), direitos, {}), QStringLiteral("0, 0, 0"));
        db::execSql(*owner, QStringLiteral("INSERT INTO PALUN.DIREITO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (:1, 0, 1, 1)"),
                    {compras});
        // The three columns differ enough to show a mix-up with NO_INSERT: the row allows
        // inserting (0) and forbids updating and deleting (1).
        EXPECT_EQ(rows(*clerkOf(address), direitos, {}), QStringLiteral("0, 1, 1"));
        // The owner's session keeps its own (none).
        EXPECT_EQ(rows(*owner, direitos, {}), QStringLiteral("0, 0, 0"));
        // The databases serve the other tests of the suite too, so the user is left without a row
        // again.
        db::execSql(*owner, QStringLiteral("DELETE FROM PALUN.DIREITO_USUARIO WHERE USUARIO = :1"), {compras});
    }
}

// The session's company and replication switch, set by blocks, read by the statements.
TEST_F(PgPalun, TheSessionsPackageStateReachesTheStatements) {
    // The steps for one engine must share a single connection and keep their order, since each
    // reading depends on what the blocks before it left in the session.
    for (db::Connection* c : {lite_.get(), pg_.get()}) {
        SCOPED_TRACE(c->driverName().toStdString());
        const QString modo = QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual");
        EXPECT_EQ(rows(*c, modo, {}), QStringLiteral("0"));
        db::execSql(*c, QStringLiteral("BEGIN palun.pkg_rpl.enable_replication_mode; END;"));
        EXPECT_EQ(rows(*c, modo, {}), QStringLiteral("1"));
        // The master's switch is its own.
        db::execSql(*c, QStringLiteral("BEGIN palun.pkg_rpl.disable_replication_mode@MASTER; END;"));
        EXPECT_EQ(rows(*c, modo, {}), QStringLiteral("1"));
        db::execSql(*c, QStringLiteral("BEGIN palun.pkg_rpl.disable_replication_mode; END;"));
        EXPECT_EQ(rows(*c, modo, {}), QStringLiteral("0"));

        // The company is bound as the double 2.0 and must still match the whole number in
        // CODIGO_EMPRESA. The getter is called without parentheses inside the WHERE, so the
        // statement finds the row only if it sees the value the block has set.
        db::execSql(*c, QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:1); END;"), {2.0});
        EXPECT_EQ(rows(*c, QStringLiteral("SELECT CODIGO_EMPRESA FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = PALUN.PKG_PALUN.GET_EMPRESA"), {}),
                  QStringLiteral("2"));
        // Clearing the company has to give null back, not 0 and not the 2 set before.
        db::execSql(*c, QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(NULL); END;"));
        EXPECT_EQ(rows(*c, QStringLiteral("select PALUN.PKG_PALUN.Get_Empresa EMPRESA from dual"), {}), QStringLiteral("<null>"));
    }
}

// A query calling a routine that writes counts as a write for the action's reads; one calling a
// routine that only reads does not.
TEST_F(PgPalun, AQueryCallingAWritingRoutineCountsAsAWrite) {
    // The stamp is read without naming a connection, so the checks compare it before and after a
    // statement and never expect a given value.
    quint64 antes = db::writeStamp();
    db::selectValue(*pg_, QStringLiteral("SELECT palun.so_numero('12-3'), palun.permissao_empresa(1) FROM dual"));
    EXPECT_EQ(db::writeStamp(), antes);
    db::selectValue(*pg_, QStringLiteral("SELECT palun_pdv.sq_pdv_log_tipo_emissao() FROM dual"));
    // Asks only that the stamp has grown, not by how much, so a call may count as more than one
    // write.
    EXPECT_GT(db::writeStamp(), antes);
    // These two look only at the text of the statement, and nothing is run. A name in mixed case
    // with a blank before the parenthesis must still be found, while a longer name that merely
    // begins like a writing routine must not match.
    EXPECT_TRUE(db::postgres::callsWritingRoutine("SELECT palun_mat.Gerar_Numero_Nfe ($1, $2) FROM DUAL"));
    EXPECT_FALSE(db::postgres::callsWritingRoutine("SELECT PALUN_MAT.GERAR_NUMERO_NFE_X($1) FROM DUAL"));
}

}  // namespace
