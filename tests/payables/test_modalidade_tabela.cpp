// Every row of the bank table as a user meets it: the paying bank typed, then each item of the
// tab's payment-form list chosen in a new row, and the tab, the sub-tab in front, the payee
// panels, the disabled fields and the clearing channel checked against what the bank's codes
// show. A bank added to the table without its cases here fails.
#include "tests/payables/test_modalidade_fixture.h"

#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"

namespace {

using testing_payables::TelaModalidade;
using F = TF_Titulo_Pagar_Detalhe_Modalidade;

// The payee panels a group of codes leaves on show: both, the name only, none, or as they were.
enum class Favorecido { Ambos, SoNome, Nenhum, Intocado };

// One expectation shared by several codes. The test reads the code that choosing an item wrote
// into MODALIDADE_PAGAMENTO, finds the group whose codigos holds it and checks the screen against
// that group.
struct Grupo {
    const char* codigos;
    const char* aba;  // the sub-tab in front
    Favorecido favorecido;
    const char* compensacao = nullptr;  // CODIGO_COMPENSACAO of the new row ("": empty; nullptr: not checked)
    std::vector<const char*> desligados = {};  // controls disabled for these codes
    // nullptr is an expectation too: choosing the code must then show no message.
    const char* aviso = nullptr;  // the message choosing the code shows
};

// Keyed by banco together with cnab240, since bank 237 has two entries, one for the CNAB 240
// layout and one for its other layout. A row with any layout value but Cnab240 is entered with
// false.
struct Esperado {
    int banco;
    bool cnab240;
    const char* favorecido;  // the payee panel, and the one of its person type and number (nullptr: one panel)
    const char* dados;
    std::vector<Grupo> grupos;
    // A listed code that is in no group has to be named here or the test fails. The reverse is not
    // checked: a code named here but absent from the list passes, unlike the codes of grupos.
    const char* semArranjo = "";  // codes of the list that arrange nothing
    // The credit sub-tab's bank search, and whether a payee on the title locks it.
    const char* buscaCredito = nullptr;
    bool travada = true;
    // The utility-bill sub-tab's bar code and first block: code "11" takes the bar code, the blocks follow it.
    const char* contasCodBar = nullptr;
    // Read whenever contasCodBar is set, with no null check of its own, so the two are filled in
    // together.
    const char* contasBloco = nullptr;
};

// The first code of an entry's first group has a second use: the payee test saves a row with it,
// so reordering the groups changes the row that test opens.
const std::vector<Esperado>& esperados() {
    using FV = Favorecido;
    // Built once and kept for the whole run, so the pointers the tests take to entries and groups
    // stay valid.
    static const std::vector<Esperado> e = {
        {1, false, "pnlFavorecidoBB", "pnlDadosFavorecidoBB",
         {{"01", "TabCreditoCCBB", FV::Ambos},
          {"02", "TabCreditoCCBB", FV::Ambos, nullptr, {"dbAgFornBB", "dbCcFornBB"}},
          {"03,04,05", "TabCreditoCCBB", FV::Ambos},
          {"10", "TabCreditoCCBB", FV::Ambos, nullptr, {"dbeCodBancoForn", "dbAgFornBB", "dbDigCcFornBB"}},
          {"30,31", "TabDupBancariaBB", FV::Ambos},
          {"11", "TabDupBancariaBB", FV::SoNome},
          {"16,17,18,21,22,23,24", "TabTributoBB", FV::Nenhum}},
         "", "psqBancoBB1"},
        {33, false, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander",
         {{"01", "TabCreditoCCSantander", FV::Ambos, "000", {"dbeCodBancoFornSantander", "psqBancoSantander1"},
           "possua uma conta no Banco Santander"},
          {"03", "TabCreditoCCSantander", FV::Ambos, "700"},
          {"05,10,20,35", "TabCreditoCCSantander", FV::Ambos},
          {"11", "TabContasTributosComCodigoBarrasSantander", FV::Ambos},
          {"30,31", "TabDupBancariaSantander", FV::Ambos},
          {"16,17,18,22,23,24", "TabTributoSantander", FV::Nenhum},
          {"25,26,27", "TabIpvaSantander", FV::Nenhum}},
         "", "psqBancoSantander1", true, "edtCodBarraSantanderCtaTriComCodigoBarra", "edtLinDig1SantanderCtaTriComCodigoBarra"},
        {41, false, "PnlBanrisulFavorecido", nullptr,
         {{"01", "tabBanrisulCredito", FV::SoNome, ""},
          {"03,05", "tabBanrisulCredito", FV::SoNome, "700", {"rgpBanrisulCamaraCompensacao"}},
          {"10,41,43", "tabBanrisulCredito", FV::SoNome, "018", {"rgpBanrisulCamaraCompensacao"}},
          {"45", "tabBanrisulCredito", FV::SoNome, "009"},
          {"20,30,31", "tabBanrisulTituloTerceiro", FV::SoNome},
          {"11", "tabBanrisulCtaTriComCodigoBarra", FV::SoNome},
          {"16,17,18", "tabBanrisulTributo", FV::Nenhum}},
         "", "btnBanrisulBancoFornecedor", false, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "EdtLinDig1BanrisulCtaTriComCodigoBarra"},
        {237, false, nullptr, nullptr,
         {{"01,05", "TabSheet_cc", FV::Intocado},
          {"02", "TabSheet_ChequeOp", FV::Intocado},
          {"03,07,08", "TabSheet_doc", FV::Intocado},
          {"31", "TabSheet_terceiro", FV::Intocado},
          {"30", "TabDDA", FV::Intocado}},
         "", "SpeedButton2"},
        {237, true, "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco",
         {{"01,03,04,05,41,43", "TabCreditoCCBradesco", FV::Ambos},
          {"02,10", "TabCreditoCCBradesco", FV::Ambos, nullptr, {"dbAgFornBradesco", "dbCcFornBradesco", "lblContaFornBradesco"}},
          {"11", "TabContasTributosComCodigoBarras", FV::Ambos},
          {"19,30,31", "TabDupBancariaBradesco", FV::Ambos},
          {"16,17,18,22", "TabTributoBradesco", FV::SoNome},
          {"25,27", "TabIpvaBradeco", FV::SoNome},
          {"45,47", "TabPix", FV::Intocado}},
         "99,50,71,72,40,73,70,20,44,21,23,24,26", "psqBancoBradesco", true, "edtCodBarraBradescoCtaTriComCodigoBarra",
         "edtLinDig1BradescoCtaTriComCodigoBarra"},
        {341, false, "pnlFavorecidoItau", "pnlDadosFavorecidoItau",
         {{"01,03,05,06,07,41,43,60", "TabCreditoCCItau", FV::Ambos},
          {"02,10", "TabCreditoCCItau", FV::Ambos, nullptr, {"dbAgFornItau", "dbDigCcFornItau", "lblAgFornItau"}},
          {"13,19,28,30,31", "TabDupBancariaItau", FV::Ambos},
          {"16,17,18,22", "TabTributoItau", FV::SoNome},
          {"25,27", "TabIpvaItau", FV::SoNome},
          {"45,47", "tbPIX", FV::Intocado}},
         "", "psqBancoItau1"},
        {356, false, "pnlFavorecidoReal", "pnlDadosFavorecidoReal",
         {{"01", "TabCreditoCCReal", FV::Ambos, nullptr, {"dbeCodBancoFornReal", "psqBancoReal1"}},
          {"02,10", "TabCreditoCCReal", FV::Ambos, nullptr, {"dbCcFornReal", "dbDigCcFornReal"}},
          {"03,20,41,43", "TabCreditoCCReal", FV::Ambos},
          {"11", "TabDupBancariaReal", FV::SoNome},
          {"30,31", "TabDupBancariaReal", FV::Ambos, nullptr, {"rgTipoServicoDupReal"}},
          {"16,17,18,22,23,24", "TabTributoReal", FV::Nenhum},
          {"25,26,27", "TabIpvaReal", FV::Nenhum}},
         "", "psqBancoReal1"},
        {399, false, nullptr, nullptr,
         {{"01,02,03,05,07,34", "TabSheet1", FV::Intocado}, {"30,31", "TabSheet2", FV::Intocado}},
         "", "SpeedButton8"},
        {409, false, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb",
         {{"01,02,03,04", "TabCreditoCCUnb", FV::Ambos},
          {"30,31", "TabDupBancariaUnb", FV::Ambos},
          {"05,06,07", "TabTributoUnb", FV::SoNome}},
         "", "psqBancoUnb1"},
        {422, false, "PnlSafraFavorecido", nullptr,
         {{"CC,DOC,TED", "tabSafraContaCorrente", FV::SoNome, nullptr, {"rgpSafraCamaraCompensacao"}},
          {"CHQ", "tabSafraContaCorrente", FV::SoNome},
          {"CAB,COB", "tabSafraTitulo", FV::SoNome}},
         "", "btnSafraBancoFornecedor", false},
        {637, false, "pnlSofisaFavorecido", nullptr,
         {{"01,04,05,50,70", "tabSofisaCredito", FV::SoNome, ""},
          {"03", "tabSofisaCredito", FV::SoNome, "700", {"rgpSofisaCamaraCompensacao"}},
          {"41,43,44", "tabSofisaCredito", FV::SoNome, "018", {"rgpSofisaCamaraCompensacao"}},
          {"30,31", "tabSofisaTituloTerceiro", FV::SoNome},
          {"11", "tabSofisaCtaTriComCodigoBarra", FV::SoNome},
          {"16,17,18,22,25", "tabSofisaTributo", FV::Nenhum},
          {"45", "tabSofisaPIX", FV::SoNome, nullptr, {"edt_sofisa_pix_qrcode"}},
          {"47", "tabSofisaPIX", FV::SoNome, nullptr, {"edt_Sofisa_chave_pix", "ckb_Sofisa_tipo_chave_pix"}}},
         "", "btnSofisaBancoFornecedor", false, "EdtCodBarraSofisaCtaTriComCodigoBarra", "EdtLinDig1SofisaCtaTriComCodigoBarra"},
        {745, false, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb",
         {{"071,072,073,083", "TabCreditoCCCtb", FV::Ambos}, {"081", "TabDupBancariaCtb", FV::Ambos}},
         "", "psqBancoCtb1"},
        {756, false, "PnlFavorecidoSicoob", nullptr,
         {{"01,05", "TbSCreditoCCSicoob", FV::SoNome, ""},
          {"03", "TbSCreditoCCSicoob", FV::SoNome, "700", {"rgpSicoobCamaraCompensacao"}},
          {"41,43", "TbSCreditoCCSicoob", FV::SoNome, "018", {"rgpSicoobCamaraCompensacao"}},
          {"30,31", "TbSDupBancariaSicoob", FV::SoNome},
          {"11", "TbSCtaTriComCodigoBarraSicoob", FV::SoNome},
          {"16,17,18", "TbSTributoSicoob", FV::Nenhum}},
         "", "SpeedButton29", true, "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtLinDig1SicoobCtaTriComCodigoBarra"},
    };
    return e;
}

// Compares whole entries, not substrings: "07" is found in "03,07,08" but not in
// "071,072,073,083". The split drops empty pieces, so an empty code matches no entry.
bool naLista(const QString& codigo, const char* lista) {
    return QString::fromLatin1(lista).split(QLatin1Char(','), Qt::SkipEmptyParts).contains(codigo);
}

// The rows that have a tab of their own.
std::vector<size_t> linhasComAba() {
    // Returns positions in TabelaBancos() and not bank numbers, because a number alone would not
    // do: 237 is expected once per layout, and a test given 237 could not tell which row to open.
    std::vector<size_t> l;
    for (size_t i = 0; i < TabelaBancos().size(); ++i)
        if (TabelaBancos()[i].temAba()) l.push_back(i);
    return l;
}

class LinhaDoBanco : public TelaModalidade, public ::testing::WithParamInterface<size_t> {};

// Opens a new row for each item of the list, so that panels and disabled fields left by an earlier
// code cannot pass for the work of the next. A turn types the bank, picks the item, reads back the
// code, finds its group, checks and leaves.
TEST_P(LinhaDoBanco, EachCodeOfItsListShowsItsSubTabPayeeFieldsAndChannel) {
    const BancoModalidade& b = TabelaBancos()[GetParam()];
    const bool cnab240 = b.leiaute == LeiauteBanco::Cnab240;
    const Esperado* e = nullptr;
    for (const Esperado& x : esperados())
        if (x.banco == b.codigo && x.cnab240 == cnab240) e = &x;
    ASSERT_NE(e, nullptr) << "no cases for bank " << b.codigo;
    abre();
    // One bank number can lead to two table rows, depending on the layout in the bank's record, so
    // the record is switched before the number is typed into a form.
    if (b.leiaute == LeiauteBanco::Outro) sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 400' WHERE CODIGO_BANCO = :1"), {b.codigo});
    // Gathers the codes met, with or without a group, for the check after the loop that no case
    // names a code the list lacks.
    QStringList vistos;
    // The length of the list is known only inside the form, so the loop runs until a turn sets
    // fim. The cap on item ends it after 62 turns (0 to 61) if that does not happen, as when the
    // ASSERT on lista returns from the step before fim is set.
    for (int item = 0;; ++item) {
        bool fim = false;
        novo([&](F& f) {
            banco_(f, b.codigo);
            auto* aba = w<ui::TabSheet>(f, b.aba);
            for (int i = 0; i < f.PageControl1->PageCount(); ++i)
                EXPECT_EQ(f.PageControl1->Pages(i)->TabVisible(), f.PageControl1->Pages(i) == aba);
            // The payment-form list: the first list of the tab.
            auto* lista = aba->findChildren<ui::ComboBox*>().value(0);
            ASSERT_NE(lista, nullptr);
            // Past the last item, or on a blank one, the list counts as finished. Items after a
            // blank one are not tried, and a code the cases name that stood there would be
            // reported as missing at the end.
            if (item >= lista->count() || lista->itemText(item).isEmpty()) {
                fim = true;
                sai(f);
                return;
            }
            // The code of the item, found by choosing it, and the messages the choice showed.
            const QString texto = lista->itemText(item);
            QStringList avisos;
            // The handler is replaced just around the choice, so a message at another moment still
            // reaches the previous one. It has to be put back before the step ends, since the
            // temporary one holds a reference to avisos, which dies with it.
            auto antes = dialogs().onUnexpected;
            dialogs().onUnexpected = [&](const QString& p) { avisos << p; };
            escolhe(lista, item);
            dialogs().onUnexpected = antes;
            // Read from the new row's field, not cut from the item's text, so the checks rest on
            // what the choice stored.
            const QString codigo = campo("MODALIDADE_PAGAMENTO").AsString();
            const Grupo* g = nullptr;
            for (const Grupo& x : e->grupos)
                if (naLista(codigo, x.codigos)) g = &x;
            // The expected text is a fragment of the message. A code with no group or no aviso has
            // to stay silent, which also covers the codes of semArranjo.
            if (g && g->aviso) {
                EXPECT_TRUE(avisos.join(QLatin1Char('|')).contains(QLatin1String(g->aviso))) << codigo.toStdString();
            } else {
                EXPECT_TRUE(avisos.isEmpty()) << codigo.toStdString() << ": " << avisos.join(QLatin1Char('|')).toStdString();
            }
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(b.codigo).arg(codigo, texto).toStdString());
            vistos << codigo;
            // An item without a case ends here and passes only if semArranjo names it, as "99" for
            // bank 237 under CNAB 240. The form is still left before returning; the checks below
            // need a group.
            if (!g) {
                EXPECT_TRUE(naLista(codigo, e->semArranjo)) << "code without its case";
                sai(f);
                return;
            }
            auto* ativa = w<ui::TabSheet>(f, g->aba);
            EXPECT_EQ(w<ui::PageControl>(f, b.paginas)->ActivePage(), ativa);
            EXPECT_TRUE(ativa->TabVisible());
            // Intocado skips both panels, which is why the entries without panel names, bank 399
            // and bank 237 in its other layout, use nothing else: the lookup would be given a
            // nullptr name.
            if (g->favorecido != Favorecido::Intocado) {
                // isHidden() reads the panel's own flag, whereas isVisible() would also be false
                // when a parent is not shown. Ambos expects false for both panels, SoNome false
                // here and true for dados, Nenhum true for both.
                EXPECT_EQ(w(f, e->favorecido)->isHidden(), g->favorecido == Favorecido::Nenhum);
                if (e->dados) {
                    EXPECT_EQ(w(f, e->dados)->isHidden(), g->favorecido != Favorecido::Ambos);
                }
            }
            for (const char* c : g->desligados) EXPECT_FALSE(w(f, c)->isEnabled()) << c;
            // Checked just for entries that name the two fields: bank 1 has a code "11" as well
            // but names none, so the check is skipped there.
            if (codigo == QLatin1String("11") && e->contasCodBar) {
                EXPECT_FALSE(w<ui::DBEdit>(f, e->contasCodBar)->ReadOnly());
                EXPECT_TRUE(w<ui::DBEdit>(f, e->contasBloco)->ReadOnly());
            }
            if (g->compensacao) {
                EXPECT_EQ(campo("CODIGO_COMPENSACAO").AsString(), QLatin1String(g->compensacao));
            }
            sai(f);
        });
        // Errors are read after the form's step and cleared for the next turn, so one raised by
        // this code is not reported again under the next.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        errors.clear();
        if (fim || item > 60) break;
    }
    // Every code the cases name is on the bank's list.
    for (const Grupo& g : e->grupos)
        for (const QString& c : QString::fromLatin1(g.codigos).split(QLatin1Char(',')))
            EXPECT_TRUE(vistos.contains(c)) << b.codigo << " " << c.toStdString();
}

// A payee on the title locks the bank's credit search where the bank says so, on opening a row of the bank.
TEST_P(LinhaDoBanco, APayeeOnTheTitleLocksTheCreditSearchWhereTheBankSaysSo) {
    const BancoModalidade& b = TabelaBancos()[GetParam()];
    const Esperado* e = nullptr;
    for (const Esperado& x : esperados())
        if (x.banco == b.codigo && x.cnab240 == (b.leiaute == LeiauteBanco::Cnab240)) e = &x;
    ASSERT_NE(e, nullptr) << "no cases for bank " << b.codigo;
    sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 2 WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo});
    if (b.leiaute == LeiauteBanco::Outro)
        sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 400' WHERE CODIGO_BANCO = :1"), {b.codigo});
    // Takes the first code of the first group: "01" from "01,05", "CC" from "CC,DOC,TED", "071"
    // from "071,072,073,083". The saved row then has a code from the bank's own list.
    const QString codigo = QString::fromLatin1(e->grupos.front().codigos).section(QLatin1Char(','), 0, 0);
    // Written straight to the table so that the form opens to alter an existing row of the bank,
    // with no bank typed and no payment form chosen on screen.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, "
                       "MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE) VALUES (601, :1, 10, :2, :3)"),
        {kTitulo, codigo, b.codigo});
    abre();
    // Registered before AlteraRegistro, which shows the form modally and returns once this step
    // has closed it.
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& form) {
        auto& f = static_cast<F&>(form);
        EXPECT_TRUE(w<ui::TabSheet>(f, b.aba)->TabVisible());
        EXPECT_EQ(w(f, e->buscaCredito)->isEnabled(), !e->travada) << e->buscaCredito;
        // Leaves without saving what the show filled in (Itaú's payer and drawer).
        f.Cancela();
        f.Close();
    });
    form->AlteraRegistro(*q);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// googletest refuses two parameters with the same name, and the bank number alone would repeat for
// 237. The suffix keeps them apart: Banco237 and Banco237OutroLeiaute.
INSTANTIATE_TEST_SUITE_P(Bancos, LinhaDoBanco, ::testing::ValuesIn(linhasComAba()), [](const auto& info) {
    const BancoModalidade& b = TabelaBancos()[info.param];
    return std::string("Banco") + std::to_string(b.codigo) + (b.leiaute == LeiauteBanco::Outro ? "OutroLeiaute" : "");
});

// A row without a tab of its own shows none.
TEST_F(TelaModalidade, ABankRowWithoutATabShowsNone) {
    abre();
    for (const BancoModalidade& b : TabelaBancos()) {
        if (b.temAba()) continue;
        SCOPED_TRACE(b.codigo);
        // Typing the bank needs a record of it, so one is inserted under the table row's number
        // and name. Its layout and remittance path are filled in, so a tab that stays away is not
        // down to a blank in either.
        sql(QStringLiteral("INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) "
                           "VALUES (:1, :2, 'CNAB 240', '/financeiro/pagfor/remessa')"),
            {b.codigo, QString::fromUtf8(b.nome)});
        novo([&](F& f) {
            banco_(f, b.codigo);
            for (int i = 0; i < f.PageControl1->PageCount(); ++i) EXPECT_FALSE(f.PageControl1->Pages(i)->TabVisible());
            sai(f);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
