// The PALUN_FIS and PALUN_NFE routines the statements call inside SQL: on the server as its own
// functions, on the embedded engine as the C++ routines; the same rows give the same answers.
#include "DoisMotores.h"

#include "server/Registry.h"
#include "tests/support/NotasEntrada.h"

#include "platform/core/Exceptions.h"

#include <QMap>

#include <iostream>

namespace rotinas_fis_nfe {

using pgcase::DoisMotores;

// Fixture whose SetUp leaves the same rows on the embedded engine and on the server, so a call can
// be compared by its answer alone. The expected texts in the tests below rest on these exact keys
// and values: changing a seeded row means changing the cases that read it.
class RotinasFisNfe : public DoisMotores {
protected:
    // Runs before each test of the fixture. The base comes first because ambos, embutido and
    // servidor, used by the rest, belong to it.
    void SetUp() override {
        DoisMotores::SetUp();
        // A skip raised in the base's SetUp returns from that function alone, so this one has to
        // look for it and leave before it touches either connection.
        if (IsSkipped()) return;
        // Each row is there for one case. K2 has blanks and small letters around a known
        // situation, K4 an unknown one, K5 none. Receipt group 38001 reaches four titles, out of
        // order, one padded and one blank: they must come back as "F-0003, F-0020, f-0010",
        // trimmed, with capitals sorted before small letters. Group 38002 reaches the blank title
        // alone and so must give Null. Note 3820 has a full 44-digit key with recipient and
        // amounts, 3821 a key one digit short, 3822 a full key with neither recipient nor amounts.
        for (const char* s : {
                 "INSERT INTO palun_fis.mde_consultaretorno (chave, codigo_empresa, situacao_nfe) VALUES ('K1', 1, '1')",
                 "INSERT INTO palun_fis.mde_consultaretorno (chave, codigo_empresa, situacao_nfe) VALUES ('K2', 1, ' cancelada ')",
                 "INSERT INTO palun_fis.mde_consultaretorno (chave, codigo_empresa, situacao_nfe) VALUES ('K3', 1, 'DENEGADA')",
                 "INSERT INTO palun_fis.mde_consultaretorno (chave, codigo_empresa, situacao_nfe) VALUES ('K4', 1, 'em análise')",
                 "INSERT INTO palun_fis.mde_consultaretorno (chave, codigo_empresa) VALUES ('K5', 1)",
                 "INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (3801, 1, 3801, 'Ativo')",
                 "INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, conta_pai) "
                 "VALUES (3802, 1, 3802, 'Caixa', 3801)",
                 "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) VALUES (38011, 'F-0020')",
                 "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) VALUES (38012, ' F-0003 ')",
                 "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) VALUES (38013, '   ')",
                 "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo) VALUES (38014, 'f-0010')",
                 "INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
                 "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar) VALUES (38021, 38001, 1, 1, 38011)",
                 "INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
                 "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar) VALUES (38022, 38001, 1, 1, 38012)",
                 "INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
                 "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar) VALUES (38023, 38001, 1, 1, 38013)",
                 "INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
                 "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar) VALUES (38024, 38001, 1, 1, 38014)",
                 "INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
                 "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar) VALUES (38025, 38002, 1, 1, 38013)",
                 "INSERT INTO palun_ven.entidade (id_entidade, nome, cpf_cnpj) VALUES (3830, 'Destinatário', '12345678000190')",
                 "INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, chave_acesso, forma_emissao, id_entidade_dest, valor_total, valor_icms, "
                 "valor_icms_st, data_emissao, linha_digitavel, situacao) VALUES (3820, '35260312345678000190550010000012341000012345', "
                 "5, 3830, 1234.56, 10, 0, TO_DATE('07/03/2026', 'DD/MM/YYYY'), '23790.12345 60000.000001 23456.789012 1 99990000010000', 'A')",
                 "INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, chave_acesso, forma_emissao, situacao) "
                 "VALUES (3821, '3526031234567800019055001000001234100001234', 1, 'DI')",
                 "INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, chave_acesso, forma_emissao) "
                 "VALUES (3822, '35260312345678000190550010000012341000012345', 1)",
             })
            ambos(QString::fromUtf8(s));
        // The notes go through grava on each connection in turn, since it takes a single
        // connection where ambos runs one SQL text on both.
        for (db::Connection* c : {embutido.get(), servidor.get()}) {
            // Two items, so that the routines have something to add up rather than one value to
            // hand back.
            testing_support::grava(*c, {.sequencial = 3810}, {{.sequencial = 38101}, {.sequencial = 38102}});
            // Note 3811 gets no ST amounts here: it is the case whose sum must read 0.00 and not
            // Null.
            testing_support::grava(*c, {.sequencial = 3811});
        }
        // With the 50 of item 38102 the base adds up to 100.1 + 50 = 150.1, a sum with a decimal
        // part, which shows a difference in how the engines write numbers.
        ambos(QStringLiteral("UPDATE palun_mat.item_entrada SET base_calculo_icms_st = 100.1, valor_icms_st = 18.02 "
                             "WHERE sequencial_item_entrada = 38101"));
        // Only the base is set on this item. The note's ST value must therefore stay at the 18.02
        // of item 38101, and a routine that mixed up the two columns would show.
        ambos(QStringLiteral("UPDATE palun_mat.item_entrada SET base_calculo_icms_st = 50 WHERE sequencial_item_entrada = 38102"));
    }
};

// One query with its bound values and the answer both engines owe. The text is read as UTF-8, and
// a placeholder used twice takes one value: the ST case binds 3810 once for both of its :1.
struct Caso {
    const char* sql;
    QList<db::Variant> valores;
    QStringList esperado;  // the rows, columns joined by '|', Null as "<null>"
};

// Both engines are held to a written answer instead of to each other, so a mistake they share
// fails as well.
TEST_F(RotinasFisNfe, EachRoutineAnswersOnTheServerAsItsTwinOnTheEmbeddedEngine) {
    // How linhas shows a Null column. It keeps a Null answer apart from a text with an empty part,
    // such as the "999|" expected for K5.
    const QString nulo = QStringLiteral("<null>");
    // The contingency code of note 3820 can be checked by hand: 35 from the key, 5 the emission
    // form, 12345678000190 the recipient, 00000000123456 for 1234.56, 1 for ICMS present, 2 for no
    // ST, 07 the day, then a modulo 11 check digit. With weights 2 to 9 from the right the sum is
    // 408, remainder 1, which gives 0. For 3822 the missing parts are zeros, the sum is 47,
    // remainder 3, and the digit is 8. Palun_nfe.descricao_situacao has two forms that differ: DI
    // stays "DI" with one argument and becomes "Em Digitação" with 'NF'.
    const Caso casos[] = {
        // PKG_MDFE: texts by code, a number rounded, unknown codes as they are.
        {"SELECT palun_fis.pkg_mdfe.descricao_situacao(:1) FROM dual", {QStringLiteral("D")}, {QStringLiteral("Em Digitação")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_situacao(:1) FROM dual", {QStringLiteral(" a ")}, {QStringLiteral("Autorizado")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_situacao(:1) FROM dual", {QStringLiteral("x")}, {QStringLiteral("x")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_situacao(:1) FROM dual", {db::Variant()}, {nulo}},
        {"SELECT palun_fis.pkg_mdfe.descricao_forma_emissao(:1) FROM dual", {1}, {QStringLiteral("Normal")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_forma_emissao(:1) FROM dual", {2.0}, {QStringLiteral("Contingência")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_forma_emissao(:1) FROM dual", {QStringLiteral("1.6")}, {QStringLiteral("Contingência")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_forma_emissao(:1) FROM dual", {7}, {QStringLiteral("7")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_tipo_emitente(:1) FROM dual", {2}, {QStringLiteral("Transportador de Carga Própria")}},
        {"SELECT palun_fis.pkg_mdfe.descricao_tipo_emitente(3) FROM dual", {},
         {QStringLiteral("Prestador de Serviço de Transporte com CT-e Globalizado")}},
        // PKG_MDE.FN_SITUACAO_CHAVE: the stored situation as the authority's answer.
        {"SELECT palun_fis.pkg_mde.fn_situacao_chave(:1, :2, :3) FROM dual", {1, QStringLiteral("NFE"), QStringLiteral("K1")},
         {QStringLiteral("100|AUTORIZADA")}},
        {"SELECT palun_fis.pkg_mde.fn_situacao_chave(:1, :2, :3) FROM dual", {1, QStringLiteral("NFE"), QStringLiteral("K2")},
         {QStringLiteral("101|CANCELADA")}},
        {"SELECT palun_fis.pkg_mde.fn_situacao_chave(:1, :2, :3) FROM dual", {1, QStringLiteral("NFE"), QStringLiteral("K3")},
         {QStringLiteral("110|DENEGADA")}},
        {"SELECT palun_fis.pkg_mde.fn_situacao_chave(:1, :2, :3) FROM dual", {1, QStringLiteral("NFE"), QStringLiteral("K4")},
         {QStringLiteral("999|EM ANÁLISE")}},
        {"SELECT palun_fis.pkg_mde.fn_situacao_chave(:1, :2, :3) FROM dual", {1, QStringLiteral("NFE"), QStringLiteral("K5")},
         {QStringLiteral("999|")}},
        {"SELECT palun_fis.pkg_mde.fn_situacao_chave(:1, :2, :3) FROM dual", {1, QStringLiteral("NFE"), QStringLiteral("K9")},
         {QStringLiteral("217|NAO LOCALIZADA")}},
        // PKG_CONTA_CONTABIL.POSSUI_FILHOS, as the account lookups filter with it.
        {"SELECT cc.codigo_conta_contabil, PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) FILHOS "
         "FROM palun_fis.conta_contabil cc WHERE cc.codigo_conta_contabil IN (3801, 3802) ORDER BY 1",
         {},
         {QStringLiteral("3801|1"), QStringLiteral("3802|0")}},
        {"SELECT cc.codigo_conta_contabil FROM palun_fis.conta_contabil cc WHERE cc.codigo_conta_contabil IN (3801, 3802) "
         "AND PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
         {},
         {QStringLiteral("3802")}},
        {"SELECT palun_fis.pkg_conta_contabil.possui_filhos(:1) FROM dual", {db::Variant()}, {QStringLiteral("0")}},
        // PKG_COMPROVANTE_RETENCAO_IVA: numbers in order, blanks left out, Null without any.
        {"SELECT palun_fis.pkg_comprovante_retencao_iva.retorna_titulos_comprovante(:1) T FROM dual", {38001},
         {QStringLiteral("F-0003, F-0020, f-0010")}},
        {"SELECT palun_fis.pkg_comprovante_retencao_iva.retorna_titulos_comprovante(:1) T FROM dual", {38002}, {nulo}},
        {"SELECT palun_fis.pkg_comprovante_retencao_iva.retorna_titulos_comprovante(:1) T FROM dual", {38009}, {nulo}},
        // The entry note's ST sums.
        {"SELECT palun_fis.base_icms_substituicao_entr(:1), palun_fis.valor_icms_substituicao_entr(:1) FROM dual", {3810},
         {QStringLiteral("150.1|18.02")}},
        {"SELECT TO_CHAR(PALUN_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(:1), 'FM999999999999990.00') FROM dual", {3811}, {QStringLiteral("0.00")}},
        // PALUN_NFE texts.
        {"SELECT SUBSTR(palun_nfe.descricao_situacao(:1), 1, 100) FROM dual", {QStringLiteral("G")}, {QStringLiteral("Denegada")}},
        {"SELECT SUBSTR(palun_nfe.descricao_situacao(:1), 1, 100) FROM dual", {QStringLiteral("Z")}, {QStringLiteral("Z")}},
        {"SELECT palun_nfe.descricao_situacao(:1, :2) FROM dual", {QStringLiteral("di"), QStringLiteral("NF")},
         {QStringLiteral("Em Digitação")}},
        {"SELECT palun_nfe.descricao_situacao(:1, :2) FROM dual", {QStringLiteral("E"), QStringLiteral(" nf ")},
         {QStringLiteral("Encerrada")}},
        {"SELECT palun_nfe.descricao_situacao(:1, :2) FROM dual", {QStringLiteral("o"), QStringLiteral("NE")},
         {QStringLiteral("AG. ANÁLISE")}},
        {"SELECT palun_nfe.descricao_situacao(:1, :2) FROM dual", {QStringLiteral("A"), db::Variant()}, {QStringLiteral("ABERTA")}},
        {"SELECT palun_nfe.descricao_situacao(:1, :2) FROM dual", {db::Variant(), QStringLiteral("NF")}, {nulo}},
        {"SELECT SUBSTR(palun_nfe.descricao_situacao(nf.situacao), 1, 100) situacao_nota, "
         "SUBSTR(palun_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) modo FROM palun_nfe.nota_fiscal nf "
         "WHERE nf.id_nota_fiscal IN (3820, 3821, 3822) ORDER BY nf.id_nota_fiscal",
         {},
         {QStringLiteral("Autorizada|Contingência FS-DA"), QStringLiteral("DI|Normal"), QStringLiteral("<null>|Normal")}},
        {"SELECT SUBSTR(PALUN_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO,'NF'),1,255), "
         "SUBSTR(PALUN_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NFE.FORMA_EMISSAO,1)),1,255) FROM palun_nfe.nota_fiscal nfe "
         "WHERE nfe.id_nota_fiscal = 3821",
         {},
         {QStringLiteral("Em Digitação|Normal")}},
        {"SELECT palun_nfe.descricao_forma_emissao(:1) FROM dual", {9.0}, {QStringLiteral("Contingência off-line NFC-e")}},
        {"SELECT palun_nfe.descricao_forma_emissao(:1) FROM dual", {8}, {QStringLiteral("8")}},
        {"SELECT palun_nfe.descricao_forma_emissao(:1) FROM dual", {db::Variant()}, {nulo}},
        // The typeable line and the contingency bar code of a note.
        {"SELECT palun_nfe.pkg_nota_fiscal.linha_digitavel_nota(nf.id_nota_fiscal) linha_digitavel FROM palun_nfe.nota_fiscal nf "
         "WHERE nf.id_nota_fiscal IN (3820, 3821) ORDER BY nf.id_nota_fiscal",
         {},
         {QStringLiteral("23790.12345 60000.000001 23456.789012 1 99990000010000"), nulo}},
        {"SELECT palun_nfe.pkg_nota_fiscal.linha_digitavel_nota(:1) FROM dual", {3899}, {nulo}},
        {"SELECT CASE WHEN nf.forma_emissao = 5 THEN palun_nfe.chave_acesso_contingencia(nf.id_nota_fiscal) END SegCodBarra_59 "
         "FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = 3820",
         {},
         {QStringLiteral("355123456780001900000000012345612070")}},
        {"SELECT palun_nfe.chave_acesso_contingencia(:1) FROM dual", {3821}, {nulo}},  // a 43-digit key
        {"SELECT palun_nfe.chave_acesso_contingencia(:1) FROM dual", {3822}, {QStringLiteral("351000000000000000000000000000022008")}},
        {"SELECT palun_nfe.chave_acesso_contingencia(:1) FROM dual", {3899}, {nulo}},
    };
    // The checks in the loop are EXPECTs, so one wrong answer does not hide those of the cases
    // after it.
    for (const Caso& k : casos) {
        // The trace carries the SQL without its values. Cases that share a statement are told
        // apart in a failure by the expected rows.
        SCOPED_TRACE(k.sql);
        const QString sql = QString::fromUtf8(k.sql);
        // This call stands outside the try: an exception from the embedded engine ends the whole
        // test, while one from the server costs only its own case.
        EXPECT_EQ(linhas(*embutido, sql, k.valores), k.esperado) << "embedded engine";
        // A function absent from the server or failing there raises instead of answering. Catching
        // it here records the message under the case's trace and lets the loop go on.
        try {
            EXPECT_EQ(linhas(*servidor, sql, k.valores), k.esperado) << "server";
        } catch (const core::Exception& e) {
            ADD_FAILURE() << "server: " << e.Message().toStdString();
        }
    }
}

// Each routine the client registers for these schemas has its function on the server, by the name
// the dialect gives it and with as many arguments (a text and a number overload may share them).
TEST_F(RotinasFisNfe, EveryRoutineOfTheSchemasIsOnTheServer) {
    // Counts the routines that pass the schema filter. Without it the test would also pass if the
    // registry held none of them.
    int vistas = 0;
    for (const auto& f : server::Registry::instance().functions()) {
        // The part before the first dot. The comparison below is case-sensitive, so it relies on
        // the registry keeping its names in capitals.
        const QString schema = f.name.section(QLatin1Char('.'), 0, 0);
        if (schema != QLatin1String("PALUN_FIS") && schema != QLatin1String("PALUN_NFE")) continue;
        SCOPED_TRACE(f.name.toStdString());
        ++vistas;
        // Everything after the first dot, with the package's dot turned into two underscores, as
        // PostgreSQL has schemas but no packages: PALUN_FIS.PKG_MDFE.DESCRICAO_SITUACAO is looked
        // up as pkg_mdfe__descricao_situacao in schema palun_fis. A routine outside a package
        // keeps its plain name.
        const QString nome = f.name.section(QLatin1Char('.'), 1).replace(QLatin1Char('.'), QLatin1String("__")).toLower();
        // At least one rather than exactly one, because overloads that differ only in argument
        // types share name and count. The argument count keeps the one- and two-argument forms of
        // palun_nfe.descricao_situacao from standing in for each other.
        EXPECT_GE(db::selectValue(*servidor,
                                  QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n "
                                                 "ON n.oid = p.pronamespace WHERE n.nspname = :1 AND p.proname = :2 AND p.pronargs = :3"),
                                  {schema.toLower(), nome, f.argCount})
                      .toInt(),
                  1);
    }
    // An exact number, so a routine added to or dropped from these two schemas in the registry has
    // to be noticed here. It equals the distinct routines the cases above call, with the two forms
    // of palun_nfe.descricao_situacao counted apart.
    EXPECT_EQ(vistas, 13);
}

// What the server needs of other schemas for the staging's table functions, with the columns that
// read each; a function not on the server yet stands in as Null and its columns are not compared.
struct Dependencia {
    // Schema and name in small letters, without argument types: a function of that name with any
    // signature counts as present.
    const char* funcao;     // as pg_proc names it
    // Goes as it is between CREATE FUNCTION and the body, so it must be valid PostgreSQL, and its
    // argument types must accept the calls the table functions make.
    const char* standIn;    // the stand-in's signature and result
    // They are matched against the keys registros builds, which are in capitals; a name in small
    // letters would match nothing and its column would still be compared.
    QStringList colunas;    // upper case
};

const Dependencia kDependencias[] = {
    {"palun_mat.chave_acesso_nfe", "palun_mat.chave_acesso_nfe(numeric, text) RETURNS text", {"ID", "CDV"}},
    {"palun.codigo_uf_ibge", "palun.codigo_uf_ibge(text) RETURNS numeric", {"CUF"}},
    {"palun_mat.concatena_cfop_entrada", "palun_mat.concatena_cfop_entrada(numeric) RETURNS text", {"NATOP"}},
    {"palun.so_numero", "palun.so_numero(text) RETURNS text", {"SERIE", "CNPJ", "FONE", "CNPJDEST", "FONEDEST", "CPF_CNPJ_TRANS"}},
    {"palun.completar_ie", "palun.completar_ie(text, text, text) RETURNS text", {"IE", "IEDEST", "IE_TRANS"}},
    {"palun_mat.f_base_icms", "palun_mat.f_base_icms(numeric) RETURNS numeric", {"VBC_ICMS", "VBC"}},
    {"palun_mat.f_valor_icms", "palun_mat.f_valor_icms(numeric) RETURNS numeric", {"VICMS"}},
};

// Every row of a query as column name (upper case) = value.
QList<QMap<QString, QString>> registros(db::Connection& c, const QString& sql) {
    auto st = c.prepare(sql);
    st->execute();
    QList<QMap<QString, QString>> out;
    while (st->fetch()) {
        QMap<QString, QString> r;
        // Names are put in capitals because PostgreSQL folds unquoted ones to small letters. A map
        // keeps the comparison free of column order; two columns of the same name would leave only
        // the later one.
        for (int i = 0; i < st->columnCount(); ++i) r.insert(st->column(i).name.toUpper(), pgcase::shown(st->value(i)));
        out << r;
    }
    return out;
}

// The staging's source rows of a supplies entry note and its items, read through the table
// functions as the NF-e text file reads them: the same columns and values on both engines.
TEST_F(RotinasFisNfe, TheStagingsTableFunctionsReadTheSameRowsOnTheServer) {
    ambos(QStringLiteral("UPDATE palun_ven.entidade SET cep = '19570000', endereco = 'Estrada do Limoeiro', numero = '45' "
                         "WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1)"));
    // The figures agree with each other: 2 x 50 = 100 and 4 x 7.5 = 30 make the note's 130. The
    // items differ in quantity, price and tax situation, so rows swapped or joined wrongly give
    // different values.
    for (db::Connection* c : {embutido.get(), servidor.get()})
        testing_support::grava(*c, {.sequencial = 9150, .numero = 1234, .valorTotal = 130, .totalProdutos = 130, .tipoFrete = QStringLiteral("C")},
                               {{.sequencial = 91501, .material = 4, .unidade = QStringLiteral("GL"), .quantidade = 2, .valorUnitario = 50,
                                 .valorTotal = 100, .natureza = 1101, .situacaoTributaria = QStringLiteral("090")},
                                {.sequencial = 91502, .material = 4, .unidade = QStringLiteral("GL"), .quantidade = 4, .valorUnitario = 7.5,
                                 .valorTotal = 30, .natureza = 1101, .situacaoTributaria = QStringLiteral("010")}});
    // Only the second item gets ST amounts, so the note's ST base must come out as 40, which the
    // last check of this test reads.
    ambos(QStringLiteral("UPDATE palun_mat.item_entrada SET base_calculo_icms_st = 40, valor_icms_st = 7.2 WHERE sequencial_item_entrada = 91502"));
    // The note function takes a list key and not a note: its argument 1 in the query below is this
    // row's chave. The item function is given 9150 directly.
    ambos(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (1, 9150)"));
    QStringList deixadas;
    for (const Dependencia& d : kDependencias) {
        const QString nome = QString::fromLatin1(d.funcao);
        // A function found on the server is kept and its columns stay in the comparison. The check
        // also matters to the CREATE below, which has no OR REPLACE and would fail on an existing
        // signature.
        if (db::selectValue(*servidor, QStringLiteral("SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                                      "WHERE n.nspname || '.' || p.proname = :1"),
                            {nome})
                .toInt() > 0)
            continue;
        auto raw = db::postgres::PostgresConnection::open(servidor->location(), QString(), testing_support::PgDatabase::adminPassword());
        // The body returns Null whatever the arguments, which is enough for the table functions to
        // run and return their remaining columns.
        raw->execRaw(("CREATE FUNCTION " + QString::fromLatin1(d.standIn) + " LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$").toStdString());
        deixadas << d.colunas;
    }
    // Printed because a run that passes would otherwise not tell that some columns went
    // uncompared.
    if (!deixadas.isEmpty()) std::cout << "not yet on the server, left out: " << deixadas.join(QLatin1Char(' ')).toStdString() << '\n';
    // Rows are paired by position further down, so both queries need a fixed order. The note
    // number is sorted as a number, since as text 1234 would come before 99.
    for (const char* sql : {"SELECT * FROM TABLE(PALUN_NFE.PKG_NOTA_FISCAL.NOTAS_ORIGEM_NFE_ES(1)) ORDER BY TO_NUMBER(nNF)",
                            "SELECT * FROM TABLE(PALUN_NFE.PKG_ITEM_NOTA.ITENS_ORIGEM_NFE_ES(9150)) ORDER BY SEQUENCIAL_ITEM_ENTRADA"}) {
        SCOPED_TRACE(sql);
        const auto embutidas = registros(*embutido, QString::fromUtf8(sql));
        QList<QMap<QString, QString>> doServidor;
        try {
            doServidor = registros(*servidor, QString::fromUtf8(sql));
        } catch (const core::Exception& e) {
            // FAIL returns from the test, so after an error in the first query the second is not
            // tried.
            FAIL() << e.Message().toStdString();
        }
        // An ASSERT, because the loop below indexes the server's rows by the embedded engine's
        // count.
        ASSERT_EQ(doServidor.size(), embutidas.size());
        // Two empty results would be equal and the loop would check nothing, for instance if the
        // list row or the note were not found.
        ASSERT_FALSE(embutidas.isEmpty());
        for (qsizetype i = 0; i < embutidas.size(); ++i) {
            EXPECT_EQ(doServidor[i].keys(), embutidas[i].keys());
            for (auto it = embutidas[i].begin(); it != embutidas[i].end(); ++it)
                if (!deixadas.contains(it.key())) {
                    // A column missing on the server reads as an empty string here; the key check
                    // above is the one that names that case clearly.
                    EXPECT_EQ(doServidor[i].value(it.key()), it.value()) << it.key().toStdString();
                }
        }
    }
    EXPECT_EQ(registros(*servidor, QStringLiteral("SELECT * FROM TABLE(PALUN_NFE.PKG_NOTA_FISCAL.NOTAS_ORIGEM_NFE_ES(1))")).value(0).value(
                  QStringLiteral("VBCST_ICMS")),
              QStringLiteral("40.00"));
}

}  // namespace rotinas_fis_nfe
