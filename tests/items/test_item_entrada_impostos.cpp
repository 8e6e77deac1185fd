// The tax engine as a decision table on the item screen's instance, the shared entry-tax
// checks as one table of edge cases, and the server's conversion and DIFAL routines.
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/ui/StdControls.h"
#include "tests/support/entry/NotaEntradaDetalheFixture.h"
#include "tests/items/ItemTelaFixture.h"

#include <functional>
#include <map>

namespace {


// A consistent taxed item: 2 × 50 = 100, with 12 % ICMS on a base of 100 giving 12. Tests change
// only what they need, and must keep quantity, price and totals in step when they do. The fields
// follow their order of declaration, as designated initializers require.
testing_support::ItemEntrada tributado(double sequencial) {
    return {.sequencial = sequencial,
            .material = 4,
            .unidade = QStringLiteral("GL"),
            .quantidade = 2,
            .valorUnitario = 50,
            .valorTotal = 100,
            .natureza = 1101,
            .situacaoTributaria = QStringLiteral("000"),
            .icms = 12,
            .baseIcms = 100,
            .valorIcms = 12,
            .creditaIcms = 1,
            .almoxarifado = 1,
            .quantidadeConversao = 2,
            .quantidadeUnd = 2,
            .valorUnitarioItem = 50,
            .valorMercadoria = 100,
            .situacaoIpi = QStringLiteral("000"),
            .situacaoPis = QStringLiteral("50"),
            .baseCredito = 0,
            .tipoCredito = 0,
            .icmsDiferido = 0,
            .tributacaoAlteradaManual = 0};
}

using ImpostosItem = testing_item::TelaItem;

// The switches that tell the engine which bases and values it may recalculate. They start as
// false, so a case names only those it turns on, and an omitted one means the stored figure should
// stay.
struct Flags {
    bool base = false, valor = false, baseIpi = false, valorIpi = false, basePisCofins = false, baseIss = false, valorPis = false,
         valorCofins = false, valorIss = false;
};

// One row of the decision table. The item and header maps hold only differences from the defaults
// set in the loop, and esperado lists only the columns worth checking, so a column left out there
// is not verified.
struct CasoSituacao {
    const char* nome;
    std::map<QString, QVariant> item;       // item columns before the run
    std::map<QString, QVariant> cabecalho;  // header columns before the run
    bool transferencia;                      // the category is an ICMS transfer
    Flags flags;
    std::map<QString, double> esperado;
};

TEST_F(ImpostosItem, TheTaxEngineFollowsTheSituationsAndTheFlags) {
    // The base is 100 throughout, so results can be worked out by hand: 7 % gives 7, and a
    // discount of 10 leaves 90. Where something must not happen, the input would show it: the CIAP
    // case has a rate of 18 but keeps the old value of 12, and the closed invoice has an exempt
    // situation but keeps its rate of 12.
    const CasoSituacao casos[] = {
        {"every flag off: a non-taxed ICMS and IPI zero their rates, values and bases stay",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "040"}, {"SITUACAO_TRIBUTARIA_IPI", "003"}, {"IPI", 10.0}, {"VALOR_IPI_NFE", 10.0},
          {"BASE_CALCULO_IPI", 100.0}, {"VALOR_PIS_NFE", 1.65}, {"ALIQUOTA_PERCENTUAL_PIS", 1.65}, {"BASE_CALCULO_PIS", 100.0}},
         {},
         false,
         {},
         {{"ICMS", 0}, {"REDUCAO_ICMS", 0}, {"VALOR_ICMS_NFE", 12}, {"IPI", 0}, {"VALOR_IPI_NFE", 10}, {"BASE_CALCULO_IPI", 100},
          {"VALOR_PIS_NFE", 1.65}, {"BASE_CALCULO_PIS", 100}}},
        {"CST 090 on a transfer keeps the typed rate and values base × rate",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "090"}, {"CODIGO_TIPO_TRIBUTACAO", 3.0}, {"ICMS", 7.0}},
         {},
         true,
         {.valor = true},
         {{"ICMS", 7}, {"VALOR_ICMS_NFE", 7}}},
        {"the box leaves the discount out of IPI and ISS, not out of PIS/COFINS",
         {{"NAO_CONSIDERA_DESCONTO", 1.0}, {"ALIQUOTA_ISS", 5.0}},
         {{"DESCONTOS", 10.0}},
         false,
         {.baseIpi = true, .valorIpi = true, .basePisCofins = true, .baseIss = true, .valorIss = true},
         {{"DESCONTO_NOTA", 10}, {"BASE_CALCULO_IPI", 100}, {"BASE_CALCULO_PIS", 90}, {"BASE_CALCULO_ISS", 100}, {"VALOR_ISS", 5}}},
        {"without the box the discount share leaves the IPI base",
         {},
         {{"DESCONTOS", 10.0}},
         false,
         {.baseIpi = true, .basePisCofins = true},
         {{"BASE_CALCULO_IPI", 90}, {"BASE_CALCULO_PIS", 90}}},
        {"a CIAP invoice skips the ICMS: no shares in the other bases",
         {{"ICMS", 18.0}},
         {{"DESCONTOS", 10.0}, {"CREDITO_CIAP", 1.0}},
         false,
         {.valor = true, .baseIpi = true, .basePisCofins = true},
         {{"VALOR_ICMS_NFE", 12}, {"BASE_CALCULO_IPI", 100}, {"BASE_CALCULO_PIS", 100}}},
        {"a closed invoice changes nothing",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "040"}},
         {{"SITUACAO", "F"}},
         false,
         {.valor = true, .baseIpi = true},
         {{"ICMS", 12}, {"VALOR_ICMS_NFE", 12}}},
    };
    // The invoice has a single item, so the whole header discount falls on it: DESCONTOS of 10
    // becomes a DESCONTO_NOTA of 10.
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9301, .numero = 5301}, {tributado(7301)});
    naTela(nota, 7301, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // The engine also reads the header, which belongs to the list screen's query. It must be
        // in edit state before the loop can set its columns.
        db::Query& cab = *lista().Q_Nota_Entrada;
        if (cab.State() == db::DataSetState::Browse) cab.Edit();
        detalhe().DBEdit8->setEnabled(true);
        // The cases share one open screen, so the order in each round matters: defaults first,
        // then the case's own values, then the category, and the engine last. A column that a new
        // case changes must also be in the defaults, or its value carries over into the following
        // cases.
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            // A fresh item and header each time.
            for (const auto& [col, val] : std::map<QString, QVariant>{
                     {"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"CODIGO_TIPO_TRIBUTACAO", 1.0}, {"SITUACAO_TRIBUTARIA_IPI", "000"},
                     {"SITUACAO_TRIBUTARIA_PIS", "50"}, {"ICMS", 12.0}, {"REDUCAO_ICMS", 0.0}, {"BASE_CALCULO_ICMS", 100.0},
                     {"VALOR_ICMS_NFE", 12.0}, {"IPI", 10.0}, {"VALOR_IPI_NFE", 0.0}, {"BASE_CALCULO_IPI", 0.0},
                     {"BASE_CALCULO_PIS", 0.0}, {"VALOR_PIS_NFE", 0.0}, {"ALIQUOTA_PERCENTUAL_PIS", 0.0}, {"NAO_CONSIDERA_DESCONTO", 0.0},
                     {"ALIQUOTA_ISS", 0.0}, {"BASE_CALCULO_ISS", 0.0}, {"VALOR_ISS", 0.0}, {"DESCONTO_NOTA", 0.0},
                     {"DESPESAS_ACESSORIAS", 0.0}})
                it.FieldByName(col).setValue(val);
            // Setting the status back to A matters as much as the amounts: a closed header left
            // over from one case would make the engine ignore the next.
            for (const auto& [col, val] : std::map<QString, QVariant>{{"DESCONTOS", 0.0}, {"CREDITO_CIAP", 0.0}, {"SITUACAO", "A"}})
                cab.FieldByName(col).setValue(val);
            for (const auto& [col, val] : c.item) it.FieldByName(col).setValue(val);
            for (const auto& [col, val] : c.cabecalho) cab.FieldByName(col).setValue(val);
            // The transfer setting is read from the category row and not from the item, so it has
            // to be written to the database, and Q_Categoria reopened below, before the engine can
            // see it.
            sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET nota_transferencia_icms = :1 "
                               "WHERE sequencial_categoria_entrada = 3"),
                {c.transferencia ? 1 : 0});
            t.Q_Categoria->Close();
            t.Q_Categoria->Open();
            // Hands the engine the rate as if it had just been typed. It is read after the case's
            // values are in place, so the transfer case passes 7 and not the default 12.
            t.aliq_New = it.FieldByName(QStringLiteral("ICMS")).AsFloat();
            const Flags& f = c.flags;
            // The three situations are read back from the item, so a case changes them through its
            // item map alone. The last switch is not part of Flags and stays false in this table.
            t.verifica_situacao(it.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(),
                                it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString(),
                                it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), false,
                                {f.base, f.valor, f.baseIpi, f.valorIpi, f.basePisCofins, f.baseIss, f.valorPis,
                                 f.valorCofins, f.valorIss, false});
            for (const auto& [col, esperado] : c.esperado)
                EXPECT_NEAR(it.FieldByName(col).AsFloat(), esperado, 1e-9) << col.toStdString();
        }
    });
}

TEST_F(ImpostosItem, TheSharedChecksAnswerAndSayWhatIsWrong) {
    // These three rows exist only to be refused: a CFOP and an IPI situation of operation S, which
    // are exits, and a PIS/COFINS situation of type 9. The unknown codes in the table, CFOP 5999
    // and ICMS 777, are left out of the database on purpose.
    sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                       "VALUES ('DE', 5101, 'Venda', 'Venda', 'S')"));
    sql(QStringLiteral("INSERT INTO palun_fis.situacao_tributaria_ipi (codigo_situacao_ipi, descricao, codigo_tipo_tributacao, operacao) "
                       "VALUES ('050', 'Saída tributada', 1, 'S')"));
    sql(QStringLiteral("INSERT INTO palun_fis.situacao_tributaria_pis_cofins (codigo_situacao_pis_cofins, descricao, codigo_tipo_tributacao) "
                       "VALUES ('99', 'Outras operações', 9)"));
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9311, .numero = 5311}, {tributado(7311)});
    naTela(nota, 7311, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // The calls are stored as functions so that each runs only in the loop below, after its
        // message has been queued. Some of them write to the item first, and those values stay for
        // the later rows, so a row that depends on a column sets it itself.
        const struct {
            const char* nome;
            std::function<bool()> chamada;
            const char* mensagem;  // nullptr: no message
            bool resultado;
        } casos[] = {
            {"an unknown CFOP", [] { return validaCFOPEntrada(5999); }, "É necessário informar um CFOP válido! Por favor verifique!", false},
            {"an exit CFOP", [] { return validaCFOPEntrada(5101); }, "O CFOP informado não é de Entrada! Por favor, verifique! ", false},
            {"an entry CFOP", [] { return validaCFOPEntrada(1101); }, nullptr, true},
            {"an unknown ICMS CST",
             [&] { return validaSituacaoTributariaICMS(QStringLiteral("777"), false, t.DBEdit4, 0, t.DBEdit44, nullptr, QStringLiteral("3"), 0); },
             "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!", false},
            {"a taxed ICMS CST with rate 0 warns and passes",
             [&] {
                 // The rate must be 0 on the item, because the check reads it from there. Here the
                 // message is only a warning: the dialog appears and the result is still true.
                 it.FieldByName(QStringLiteral("ICMS")).setValue(0);
                 return validaSituacaoTributariaICMS(QStringLiteral("000"), true, t.DBEdit4, 0, t.DBEdit44, nullptr, QStringLiteral("3"), 0);
             },
             "A alíquota de ICMS deve ser maior que zero. Por favor verifique!", true},
            {"an exempt ICMS CST on the screen locks and zeroes the rate",
             [&] {
                 // Starts from a rate other than 0, otherwise the zeroing could not be told from a
                 // column that was empty all along.
                 it.FieldByName(QStringLiteral("ICMS")).setValue(12);
                 const bool r =
                     validaSituacaoTributariaICMS(QStringLiteral("040"), false, t.DBEdit4, 0, t.DBEdit44, nullptr, QStringLiteral("3"), 0);
                 // One result covers the answer and its side effects: the row passes only if the
                 // check accepts the code, the rate field is locked, and both rate and value are
                 // 0.
                 return r && !t.DBEdit4->isEnabled() && it.FieldByName(QStringLiteral("ICMS")).AsFloat() == 0 &&
                        it.FieldByName(QStringLiteral("VALOR_ICMS_NFE")).AsFloat() == 0;
             },
             nullptr, true},
            {"an IPI CST of exits",
             [&] { return validaSituacaoTributariaIPI(QStringLiteral("050"), false, t.DBEdit5, t.DBEdit48, nullptr); },
             "Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!", false},
            {"a PIS/COFINS CST of an unknown type fails silently",
             [&] {
                 // Situation 99 is on record, so the refusal comes from its type and not from a
                 // missing code. No message is queued because none should appear.
                 return validaSituacaoTributariaPisCofins(QStringLiteral("99"), false, t.DBEditAliquotaPis, t.DBEditValorPis,
                                                          t.DBEditAliquotaCofins, t.DBEditValorCofins, nullptr, nullptr);
             },
             nullptr, false},
            {"PIS 5 with COFINS 0 when posting",
             [&] {
                 // One of the two rates being 0 is enough: PIS at 5 does not make up for COFINS at
                 // 0. Unlike the ICMS warning above, this one also returns false.
                 it.FieldByName(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS")).setValue(5);
                 it.FieldByName(QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS")).setValue(0);
                 return validaSituacaoTributariaPisCofins(QStringLiteral("50"), true, t.DBEditAliquotaPis, t.DBEditValorPis,
                                                          t.DBEditAliquotaCofins, t.DBEditValorCofins, nullptr, nullptr);
             },
             "A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!", false},
            {"a credit type not linked to the CFOP clears its description",
             [&] {
                 // Puts in an old description so that the clearing can be seen.
                 it.FieldByName(QStringLiteral("descricao_tipo_credito")).setValue(QStringLiteral("antiga"));
                 const bool r = validaTipoCreditoCFOP(t.DBTextTipoCredito, 1556, 101);
                 // The expression is turned round to suit the expected false: it is false only
                 // when the check refused the credit type and the description is now null. Either
                 // failure makes it true.
                 return r || !it.FieldByName(QStringLiteral("descricao_tipo_credito")).IsNull();
             },
             "Tipo de Crédito não permitido para o CFOP 1556! ", false},
            {"a company supplier passes any PIS/COFINS CST", [] { return validaSituacaoPisCofinsPessoaFisica(QStringLiteral("73"), 1); },
             nullptr, true},
            {"an unknown supplier passes", [] { return validaSituacaoPisCofinsPessoaFisica(QStringLiteral("73"), 999999); }, nullptr,
             true},
            {"relieved ICMS of 1000 at 12 % with 10 % relief",
             [] {
                 // The first two arguments are results. 1000 at 12 % is 120; 10 % of that, 12, is
                 // relieved and 108 remains.
                 double icms = 0, desonerado = 0;
                 CalculaIcmsDesonerado(icms, desonerado, 1000, 12, 10);
                 return icms == 108 && desonerado == 12;
             },
             nullptr, true},
            {"no DIFAL form configured anywhere gives U",
             [] {
                 // Supplier 999999 does not exist, and the answer falls back to U. The next row
                 // asks the same for supplier 1, which exists without a form, and gets an empty
                 // string; the difference between the two is what these rows hold in place.
                 return BuscaFormaCalculoDifal(QStringLiteral("000"), QStringLiteral("PR"), QStringLiteral("SP"), 999999, 4, 3, 0, 0, 0,
                                               2101, core::TDateTime::fromParts(2026, 3, 2)) == QLatin1String("U");
             },
             nullptr, true},
            {"a supplier without a form gives an empty form",
             [] {
                 return BuscaFormaCalculoDifal(QStringLiteral("000"), QStringLiteral("PR"), QStringLiteral("SP"), 1, 4, 3, 0, 0, 0, 2101,
                                               core::TDateTime::fromParts(2026, 3, 2))
                     .isEmpty();
             },
             nullptr, true},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            // The message is queued before the call, since the dialog opens while the call is
            // still running. Rows with a null message queue nothing.
            if (c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
            EXPECT_EQ(c.chamada(), c.resultado);
        }
    });
}

TEST_F(ImpostosItem, ServerConversionFactorAndRateDifference) {
    // Reads a number straight from a server function, so these checks need no screen.
    auto valor = [&](const QString& s) { return db::selectValue(banco->conn(), s, {}).toDouble(); };
    // A box of material 2 holds 50 of its stock units. Asking with the material's own unit must
    // give 1, which is the next check.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT palun_mat.f_fator_conversao_compra(2, 'CX') FROM dual")), 50);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT palun_mat.f_fator_conversao_compra(2, (SELECT codigo_unidade_medida FROM "
                                          "palun_mat.material WHERE codigo_material = 2)) FROM dual")),
                     1);
    // A try block instead of EXPECT_THROW, because the message must also name the unit without a
    // conversion. ADD_FAILURE throws nothing here, so the handler below does not hide it.
    try {
        valor(QStringLiteral("SELECT palun_mat.f_fator_conversao_compra(2, 'GL') FROM dual"));
        ADD_FAILURE() << "a unit without conversion must raise";
    } catch (const core::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("GL"))) << e.Message().toStdString();
    }
    // 1000.00 from a 7 % state into an 18 % one.
    const struct {
        const char* forma;
        double base, valor;
    } casos[] = {{"U", 1000, 110}, {"D", 1134.15, 134.15}, {"", 1000, 110}};
    // Form U takes the difference of 18 - 7 = 11 % on 1000, giving 110. Form D removes the 7 %
    // first and then includes the 18 %: 930 / 0.82 = 1134.15, of which 18 % less the 70 already
    // charged is 134.15. An empty form, as returned for a supplier without one, counts like U.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        // The value is worked out from the base just returned, so the two functions are tested in
        // the order in which they depend on each other.
        const double base = CalculaBaseDifal(QString::fromLatin1(c.forma), 1000, 11, 7, 18, 0, 0);
        EXPECT_NEAR(base, c.base, 1e-9);
        EXPECT_NEAR(CalculaValorDifal(QString::fromLatin1(c.forma), 1000, 11, 7, 18, base), c.valor, 1e-9);
    }
    EXPECT_NEAR(CalculaBaseDifal(QStringLiteral("U"), 1000, 11, 7, 18, 1, 800), 800, 1e-9) << "a typed base is kept";
    // A form that is neither known nor empty raises an error instead of falling back to U.
    EXPECT_THROW(CalculaBaseDifal(QStringLiteral("X"), 1000, 11, 7, 18, 0, 0), core::EDatabaseError);
    EXPECT_NEAR(BuscaDiferencialAliquota(7, 18), 11, 1e-9);
}

}  // namespace

namespace {

using DescontoItemGravado = testing_item::TelaItem;

// The header's discount typed before the items: each item saved through the item screen stores
// its share as the screen shows it, so the largest item, saved last and then reopened, keeps only
// its own share and the remainder of the rounding.
TEST_F(DescontoItemGravado, EachItemStoresItsShareOfTheHeaderDiscountAndTheLargestKeepsItsOwn) {
    // Builds an item of quantity 1, so that price, total and base are the same figure. Its ICMS
    // starts at 18 % of the full price, for example 15.55 for 86.41, so the reduced values
    // expected later can only come from saving it through the screen.
    auto item = [](double sequencial, double valor) {
        testing_support::ItemEntrada i = tributado(sequencial);
        i.quantidade = i.quantidadeConversao = i.quantidadeUnd = 1;
        i.valorUnitario = i.valorUnitarioItem = i.valorTotal = i.valorMercadoria = i.baseIcms = valor;
        i.icms = 18;
        i.situacaoIpi = QStringLiteral("003");
        i.situacaoPis = QStringLiteral("70");
        i.valorIcms = core::RoundHalfAway(valor * 0.18, 2);
        return i;
    };
    // The totals agree with the items: 600.00 + 100.00 + 86.41 = 786.41, and less the discount of
    // 51.89 that is 734.52.
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9301, .numero = 5301, .valorTotal = 734.52,
                                                              .totalProdutos = 786.41},
                                               {item(7301, 600.00), item(7302, 100.00), item(7303, 86.41)});
    // The discount is written to the header alone; the items receive their shares only as the
    // steps below save them.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET descontos = 51.89 WHERE sequencial_nota_entrada = :1"), {nota});
    // Reads one column of a stored item. The column name goes into the text because it cannot be
    // bound, so it must come from a literal in the test.
    auto gravado = [&](double sequencial, const char* coluna) {
        return db::selectValue(banco->conn(),
                               QStringLiteral("SELECT %1 FROM palun_mat.item_entrada WHERE sequencial_item_entrada = :1").arg(QLatin1String(coluna)),
                               {sequencial})
            .toDouble();
    };
    // Shares are in proportion to value: 51.89 × 100 / 786.41 = 6.60 and 51.89 × 86.41 / 786.41 =
    // 5.70, which leaves 39.59 for the largest item. The base is the price less the share and the
    // ICMS 18 % of it: 93.40 gives 16.81. The largest item comes last so that the other shares are
    // already stored, and is then repeated to show that saving it again does not shift its share.
    const struct {
        double sequencial;
        const char* unitario;
        double desconto, base, icms;
    } passos[] = {
        {7302, "100", 6.60, 93.40, 16.81},
        {7303, "86,41", 5.70, 80.71, 14.53},
        {7301, "600", 39.59, 560.41, 100.87},
        {7301, "600", 39.59, 560.41, 100.87},  // reopened: the others' shares are stored now
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.sequencial);
        // Starts at an impossible share, so if the script never ran, the comparison with the
        // stored value would fail.
        double mostrado = -1;
        naTela(nota, p.sequencial, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
            // Types the price the item already has: entering and leaving the field is what makes
            // the screen work out share, base and tax again.
            digita(t.DBEdit3, QString::fromUtf8(p.unitario));
            mostrado = v(it, "DESCONTO_NOTA");
            EXPECT_DOUBLE_EQ(mostrado, p.desconto);
            EXPECT_DOUBLE_EQ(v(it, "BASE_CALCULO_ICMS"), p.base);
            EXPECT_DOUBLE_EQ(v(it, "VALOR_ICMS_NFE"), p.icms);
            screen::click(t.B_Grava);
            EXPECT_FALSE(t.isVisible());
        });
        // Read after the screen has closed, so this compares what the user saw with what reached
        // the table.
        EXPECT_DOUBLE_EQ(gravado(p.sequencial, "desconto_nota"), mostrado) << "the stored share is the one shown";
        EXPECT_DOUBLE_EQ(gravado(p.sequencial, "base_calculo_icms"), p.base);
        EXPECT_DOUBLE_EQ(gravado(p.sequencial, "valor_icms_nfe"), p.icms);
    }
    // 6.60 + 5.70 + 39.59 is exactly the header's 51.89. No cent may be lost or counted twice,
    // even after the largest item was saved a second time.
    EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(),
                                     QStringLiteral("SELECT SUM(desconto_nota) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"),
                                     {nota})
                         .toDouble(),
                     51.89);
}

}  // namespace
