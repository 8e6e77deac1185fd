// The banks whose payment codes come from the database (Banrisul 41, Safra 422, Sofisa 637,
// Sicoob 756): their lists, the sub-tab and controls each code shows, and the reset of a new row
// when its code changes. Codes are compared as whole codes of a list.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

using M = TF_Titulo_Pagar_Detalhe_Modalidade;

// Whole-code membership in a list written as the program holds it ("01, 03, 05").
bool em(const QString& codigo, const char* lista) {
    QStringList l;
    // The trim is required: "01, 03" splits into "01" and " 03", and the second would not equal
    // the code "03" with its leading space.
    for (const QString& c : QString::fromLatin1(lista).split(QLatin1Char(','))) l << c.trimmed();
    return M::CodigoEm(codigo, l);
}

// Columns of a collection slip. ID_TIPO_CODBAR and VALOR_DOCUMENTO are not among them, so resets
// that must drop those clear them separately.
const char* const kBoleto[] = {"CODIGO_BARRA_BOLETO",   "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                               "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};
// TIPO_CONTRIBUINTE is in this set, so the 2 that inicio() writes is lost again wherever the whole
// set is cleared. resetTributo does not clear the set and keeps it.
const char* const kTributo[] = {"ID_FGTS",          "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL", "CODIGO_RECEITA_TRIBUTO",
                                "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE",
                                "EXERCICIO", "VALOR_OUTRAS_ENTIDADES", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                                "ID_PARAMETRO_PAGAMENTO_INSS"};
// Cleared when a new row becomes a slip or a tax. FINALIDADE_DOC is left out because those resets
// write "3" into it instead.
const char* const kTransferencia[] = {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"};
// The payee's bank, bank name, branch and account, cleared together for Pix so that no branch is
// left behind without its bank.
const char* const kConta[] = {"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",           "CODIGO_AGENCIA_FORNECEDOR",
                              "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};

// The controls of one bank's tab that the routines touch.
struct AbaTituloPagarDetalheModalidadeListasBanco {
    // Every member is a control name that w() looks up on the form. The tables below are filled by
    // position, so a new member must be added at the same place in all four.
    const char* paginas;
    const char* favorecido;
    const char* transferencia;  // sub-tab of credits and transfers
    const char* cobranca;       // collection slips
    const char* contas;         // bills with bar code (nullptr: none)
    const char* tributo;        // taxes (nullptr: none)
    // Only Sofisa has a Pix sub-tab. Banrisul handles "45" on its credit sub-tab, so a null here
    // does not mean that the bank has no Pix.
    const char* pix;            // PIX (nullptr: none)
    const char* bancoTT;        // the collection tab's payee-bank edit, its name and bar-code type labels, its bar-code edit
    const char* rotuloBancoTT;
    const char* rotuloTipoTT;
    const char* codBarTT;
    // Joined with "lbl" or "edt" and a suffix: "BanrisulTributo" leads to
    // "edtBanrisulTributoReferencia" and "lblBanrisulTributoExercicio". Renaming such a control on
    // the form breaks the lookup without a compile error.
    const char* prefixoTributo;  // names of the tax sub-tab's controls
    const char* codPagamento[3];
    // The order is fixed: contaEditavel() treats entries 0 to 4 as edits, entry 5 as the button,
    // and entry 0 as the bank.
    const char* conta[6];  // bank, branch, branch digit, account, account digit, search button
};

const AbaTituloPagarDetalheModalidadeListasBanco kBanrisul = {"pgcBanrisul", "PnlBanrisulFavorecido", "tabBanrisulCredito", "tabBanrisulTituloTerceiro", "tabBanrisulCtaTriComCodigoBarra",
     "tabBanrisulTributo", nullptr, "edtBanrisulBancoFornecedorTT", "LblBancoFornBanrisul", "LblTipoCodigoBarraBanrisul",
     "edtBanrisulCodBarraTT", "BanrisulTributo",
     {"edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"},
     {"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
      "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor", "btnBanrisulBancoFornecedor"}};
// Safra has no bill, tax or Pix sub-tab. Its routines must therefore not call contas() or
// tributo(), which would pass null names to w().
const AbaTituloPagarDetalheModalidadeListasBanco kSafra = {"pgcSafra", "PnlSafraFavorecido", "tabSafraContaCorrente", "tabSafraTitulo", nullptr, nullptr, nullptr,
     "edtSafraBancoFornecedorTT", "LblBancoFornSafra", "LblTipoCodigoBarraSafra", "edtSafraCodBarraTT", nullptr, {},
     {"edtSafraBancoFornecedor", "edtSafraAgencia", "edtSafraDigitoAgencia", "edtSafraConta", "edtSafraDigitoConta",
      "btnSafraBancoFornecedor"}};
const AbaTituloPagarDetalheModalidadeListasBanco kSofisa = {"pgcSofisa", "pnlSofisaFavorecido", "tabSofisaCredito", "tabSofisaTituloTerceiro", "tabSofisaCtaTriComCodigoBarra",
     "tabSofisaTributo", "tabSofisaPIX", "edtSofisaBancoFornecedorTT", "LblBancoFornSofisa", "LblTipoCodigoBarraSofisa",
     "edtSofisaCodBarraTT", "SofisaTributo",
     {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"},
     {"edtSofisaBancoFornecedor", "edtSofisaAgencia", "edtSofisaDigitoAgencia", "edtSofisaConta", "edtSofisaDigitoConta",
      "btnSofisaBancoFornecedor"}};
// The payment-code controls do not follow the prefix pattern here, which is why codPagamento gives
// full names instead of deriving them.
const AbaTituloPagarDetalheModalidadeListasBanco kSicoob = {"PgCSicoob", "PnlFavorecidoSicoob", "TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSCtaTriComCodigoBarraSicoob",
     "TbSTributoSicoob", nullptr, "DBEdtCodBancoFornSicoob", "LblBancoFornSicoob", "LblTipoCodigoBarraSicoob", "EdtCodBarraSicoob",
     "SicoobTributo", {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25"},
     {"DBEdit156", "edtAgenciaFornSicoob", "edtDigitoAgenciaFornSicoob", "edtContaFornSicoob", "edtDigitoContaFornSicoob", "SpeedButton29"}};


// The display and reset steps shared by the four banks.
struct Lista {
    // Both members are references, so a Lista is meant as a short-lived local of a form method.
    // Its methods are const yet change the form and its row.
    M& f;
    const AbaTituloPagarDetalheModalidadeListasBanco& a;

    QWidget* w(const char* nome) const { return f.Controle(QLatin1String(nome)); }
    db::Field& campo(const char* nome) const { return f.MainTable->FieldByName(QLatin1String(nome)); }
    void limpa(const char* const* colunas, size_t n) const {
        // A column missing from the dataset is skipped here, whereas campo() dereferences its
        // result and needs the column to exist.
        for (size_t i = 0; i < n; ++i)
            if (db::Field* c = f.MainTable->FindField(QLatin1String(colunas[i]))) c->Clear();
    }
    template <size_t N>
    void limpa(const char* const (&colunas)[N]) const {
        limpa(colunas, N);
    }
    void limpa(std::initializer_list<const char*> colunas) const { limpa(colunas.begin(), colunas.size()); }
    bool editando() const {
        return f.MainTable->State() == db::DataSetState::Edit || f.MainTable->State() == db::DataSetState::Insert;
    }

    // Steps 1 to 3 of a display routine: everything hidden, then the code's sub-tab in front.
    void esconde() const {
        // Hides the page control and every sub-tab, so a code that matches no group leaves the tab
        // empty.
        auto* pc = static_cast<ui::PageControl*>(w(a.paginas));
        pc->setVisible(false);
        for (int i = 0; i < pc->PageCount(); ++i) pc->Pages(i)->setTabVisible(false);
        // Shown again each time because tributo() hides it. Without this, going from "16" to "01"
        // would leave the payee panel missing.
        w(a.favorecido)->setVisible(true);
    }
    void mostra(const char* sub, const QString& legenda = {}) const {
        auto* pc = static_cast<ui::PageControl*>(w(a.paginas));
        auto* t = static_cast<ui::TabSheet*>(w(sub));
        // The sub-tab must be visible before it becomes the active page, since esconde() has just
        // hidden them all.
        pc->setVisible(true);
        t->setTabVisible(true);
        pc->setActivePage(t);
        // An empty caption keeps the current one. Safra passes captions because one sub-tab serves
        // both cheques and transfers there.
        if (!legenda.isEmpty()) t->setCaption(legenda);
    }
    void contaEditavel() const {
        for (int i = 0; i < 5; ++i) HabilitaEdicaoCampo(w(a.conta[i]), true);
        w(a.conta[5])->setEnabled(true);
        // Runs the bank edit's exit handler as if the user had just left the field, so what
        // depends on the bank is brought up to date for a row that already has one.
        if (campo("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0) f.BancoFornecedorCreditoExit(w(a.conta[0]));
    }
    void cobranca() const {
        mostra(a.cobranca);
        f.MontaGridCamposBoleto();
        auto* banco = static_cast<ui::DBEdit*>(w(a.bancoTT));
        // The same idea for the slip's own bank edit, judged by its displayed text, and skipped
        // when that is blank.
        if (!banco->text().trimmed().isEmpty()) f.BancoFornecedorBoletoExit(banco);
    }
    void contas(ui::RadioGroup* layout) const {
        mostra(a.contas);
        // Item 0 gives "B". Every other index, including -1 for no choice, gives "L".
        f.AjustaLayoutContasTributos(layout->ItemIndex() == 0 ? QStringLiteral("B") : QStringLiteral("L"));
    }
    void tributo(const QString& codigo) const {
        mostra(a.tributo);
        const QString p = QLatin1String(a.prefixoTributo);
        // The reference and payment-code controls are gathered and hidden first, then shown again
        // for "16" alone, so that "17" and "18" never inherit them from an earlier "16".
        QList<QWidget*> referencia{f.Controle(QStringLiteral("lbl") + p + QStringLiteral("Referencia")),
                                   f.Controle(QStringLiteral("edt") + p + QStringLiteral("Referencia")),
                                   f.Controle(QStringLiteral("lbl") + p + QStringLiteral("CodPagamento"))};
        for (const char* c : a.codPagamento) referencia << w(c);
        for (QWidget* c : referencia) c->setVisible(false);
        w(a.favorecido)->setVisible(false);
        // "16" and "18" take a full date of 8 characters, the other taxes month and year in 6. The
        // caption and the length limit must change together: "17" shows MMAAAA and accepts 6.
        const bool dia = codigo == QLatin1String("16") || codigo == QLatin1String("18");
        static_cast<ui::Label*>(f.Controle(QStringLiteral("lbl") + p + QStringLiteral("Exercicio")))
            ->setCaption(dia ? QStringLiteral("Exercício (DDMMAAAA)") : QStringLiteral("Exercício (MMAAAA)"));
        static_cast<ui::DBEdit*>(f.Controle(QStringLiteral("edt") + p + QStringLiteral("Exercicio")))->setMaxLength(dia ? 8 : 6);
        if (codigo == QLatin1String("16"))
            for (QWidget* c : referencia) c->setVisible(true);
    }
    // The clearing channel of a transfer: disabled for the listed codes with "700" for "03" and
    // "018" for the others (only while editing, as the callers say); cleared for any other code.
    void camara(ui::RadioGroup* grupo, const QString& codigo, const char* lista, bool grava) const {
        // The group is only ever disabled here, so callers enable it beforehand. With grava false,
        // a listed code leaves the stored channel alone, while an unlisted one still clears it in
        // both edit and insert.
        if (em(codigo, lista)) {
            grupo->setEnabled(false);
            if (grava) campo("CODIGO_COMPENSACAO").setAsString(codigo == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else if (editando()) {
            campo("CODIGO_COMPENSACAO").Clear();
        }
    }

    // The reset column sets.
    void reiniciaBoleto() const {
        // The captions are not emptied by clearing the columns, so they are reset by hand along
        // with the bar-code type.
        campo("ID_TIPO_CODBAR").Clear();
        static_cast<ui::Label*>(w(a.rotuloBancoTT))->setCaption({});
        static_cast<ui::Label*>(w(a.rotuloTipoTT))->setCaption({});
    }
    void entradaCobranca() const {
        static_cast<ui::Edit*>(w(a.codBarTT))->Clear();
        f.Q_Grid->Close();
    }
    // Steps 1 and 2 of a reset, true when it goes on (a new row only).
    bool inicio() const {
        // An existing row is never reset, so browsing or editing a saved payment cannot lose data
        // here. Callers must stop when this returns false.
        if (!f.MainTable || f.MainTable->State() != db::DataSetState::Insert) return false;
        f.reiniciaTipoPessoa();
        campo("TIPO_CONTRIBUINTE").setAsFloat(2);
        // A bank of 0 becomes null, so that the row does not hold a bank number that stands for no
        // bank.
        if (campo("CODIGO_BANCO_FORNECEDOR").AsFloat() == 0) campo("CODIGO_BANCO_FORNECEDOR").Clear();
        return true;
    }
    // The transfer group's reset of Banrisul, Sofisa and Sicoob.
    void resetTransferencia(ui::RadioGroup* grupo, const QString& codigo, const char* listaBoleto, bool finalidadesSoVazias,
                            const char* listaCamara) const {
        // Enabled first because camara(), near the end, disables it again for codes with a fixed
        // channel.
        grupo->setEnabled(true);
        limpa(kBoleto);
        limpa(kTributo);
        limpa({"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"});
        entradaCobranca();
        // V_ModalidadePagamento still holds the previous code here. Going from "30" to "01" drops
        // the bar-code type and labels, while going from "01" to "03" does not. The new code must
        // therefore be stored last.
        if (!f.V_ModalidadePagamento.isEmpty() && !em(f.V_ModalidadePagamento, listaBoleto)) reiniciaBoleto();
        const std::pair<const char*, const char*> finalidades[] = {{"FINALIDADE_TED", "5"}, {"FINALIDADE_DOC", "20"}, {"COMP_TIPO_SERVICO", "01"}};
        // With finalidadesSoVazias, which Banrisul passes as true, values already on the row
        // survive and only blanks get the default. Sofisa and Sicoob overwrite them at every
        // change of code.
        for (const auto& [c, v] : finalidades)
            if (!finalidadesSoVazias || campo(c).AsString().trimmed().isEmpty()) campo(c).setAsString(QLatin1String(v));
        if (campo("INDICATIVO_FORMA_PAGAMENTO").AsString().trimmed().isEmpty())
            campo("INDICATIVO_FORMA_PAGAMENTO").setAsString(QStringLiteral("01"));
        // Here the channel is always written, since inicio() has made sure that the row is being
        // inserted. For Sofisa, "03" gives "700", "44" gives "018" and "01" leaves it empty.
        camara(grupo, codigo, listaCamara, true);
        f.V_ModalidadePagamento = codigo;
    }
    // Clears the stored slip columns but, unlike the other two resets, leaves the bar-code edit
    // and Q_Grid as they are.
    void resetCobranca(const QString& codigo) const {
        limpa(kTransferencia);
        limpa(kTributo);
        limpa(kBoleto);
        campo("FINALIDADE_DOC").setAsString(QStringLiteral("3"));
        f.V_ModalidadePagamento = codigo;
    }
    void resetTributo(const QString& codigo) const {
        limpa(kTransferencia);
        limpa(kBoleto);
        limpa({"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"});
        reiniciaBoleto();
        entradaCobranca();
        // Reference number and INSS parameters belong to "16". The other tax columns are kept, so
        // a contributor already typed survives a change from "16" to "17".
        if (codigo != QLatin1String("16"))
            limpa({"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"});
        campo("FINALIDADE_DOC").setAsString(QStringLiteral("3"));
        f.V_ModalidadePagamento = codigo;
    }
};

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreListasBanco() {
    for (db::Query* q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        // The lists depend on the bank of the row, so each query is closed, given the bank and
        // opened again. CODIGO_BANCO_MODALIDADE must be set before this is called.
        q->Close();
        q->ParamByName(QStringLiteral("codigo_banco")).setAsFloat(campo("CODIGO_BANCO_MODALIDADE").AsFloat());
        q->Open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixDoFornecedor() {
    // The supplier is read from the title form's query. Without that form nothing is filled and no
    // error is raised.
    if (!F_Titulo_Pagar) return;
    const db::Variant fornecedor = F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value();
    for (const char* c : {"CHAVE_PIX", "TIPO_CHAVE"}) {
        // Each column is judged on its own: a typed key with no type keeps the key and gets just
        // the type. The same name serves as the row's column and the supplier's column.
        if (!texto(c).isEmpty()) continue;
        campo(c).setAsString(core::VarToStr(
            BuscaCampo(QStringLiteral("PALUN_MAT.Fornecedor"), QLatin1String(c), QStringLiteral("Codigo_Fornecedor"), {}, fornecedor)));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraModalidadeBanrisul() {
    const Lista l{*this, kBanrisul};
    const QString codigo = codigoModalidade();
    l.esconde();
    // On a new row the channel is emptied at each display and written again below for codes that
    // fix it.
    if (inserindo()) l.limpa({"CODIGO_COMPENSACAO", "TIPO_CHAVE"});
    if (em(codigo, "01, 03, 05, 10, 41, 43, 45")) {
        l.mostra(l.a.transferencia);
        rgpBanrisulCamaraCompensacao->setEnabled(true);
        // The Pix controls are switched off for the whole group and switched on again for "45"
        // below, so leaving "45" for "01" locks them again.
        for (QWidget* c : std::initializer_list<QWidget*>{Controle(QStringLiteral("pnlBanrisulPix")), ckb_Banrisul_tipo_chave_pix,
                                                          ckb_Banrisul_tipo_conta_pix})
            c->setEnabled(false);
        edt_Banrisul_chave_pix->setReadOnly(true);
        l.contaEditavel();
        // Within this group, only "01" and "10" leave the channel to the user.
        rgpBanrisulCamaraCompensacao->setEnabled(!em(codigo, "03, 05, 41, 43, 45"));
        if (em(codigo, "01, 03, 05, 41, 43") && emEdicao()) {
            // "03" and "05" give "700", "41" and "43" give "018". "01" passes the outer test but
            // matches neither list, so its channel is not written here.
            if (em(codigo, "03, 05")) campo("CODIGO_COMPENSACAO").setAsString(QStringLiteral("700"));
            else if (em(codigo, "41, 43")) campo("CODIGO_COMPENSACAO").setAsString(QStringLiteral("018"));
        }
        if (codigo == QLatin1String("45")) {
            for (QWidget* c : std::initializer_list<QWidget*>{Controle(QStringLiteral("pnlBanrisulPix")), ckb_Banrisul_tipo_chave_pix,
                                                              ckb_Banrisul_tipo_conta_pix})
                c->setEnabled(true);
            edt_Banrisul_chave_pix->setEnabled(true);
            edt_Banrisul_chave_pix->setReadOnly(false);
            rgpBanrisulCamaraCompensacao->setEnabled(false);
            if (emEdicao()) campo("CODIGO_COMPENSACAO").setAsString(QStringLiteral("009"));
        }
        // The click handler is called directly, so that the controls depending on the key type
        // match the row without a user's click.
        ckb_Banrisul_tipo_chave_pixClick(ckb_Banrisul_tipo_chave_pix);
    } else if (em(codigo, "20, 30, 31")) {
        l.cobranca();
    } else if (codigo == QLatin1String("11")) {
        l.contas(rgpBanrisulTipoLayout);
    } else if (em(codigo, "16, 17, 18")) {
        l.tributo(codigo);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraModalidadeSafra() {
    const Lista l{*this, kSafra};
    const QString codigo = codigoModalidade();
    l.esconde();
    if (inserindo()) l.limpa({"CODIGO_COMPENSACAO", "TIPO_CHAVE"});
    // Selects an item in a group found by name. With soSemEscolha true it acts only when nothing
    // is selected, so a choice already made is respected.
    auto seleciona = [this](const char* grupo, int item, bool soSemEscolha) {
        auto* g = static_cast<ui::RadioGroup*>(Controle(QLatin1String(grupo)));
        if (!soSemEscolha || g->ItemIndex() < 0) g->setItemIndex(item);
    };
    if (em(codigo, "CC, DOC, TED, CHQ")) {
        const bool cheque = codigo == QLatin1String("CHQ");
        l.mostra(l.a.transferencia, cheque ? QStringLiteral("Cheque Administrativo") : QStringLiteral("DOC / TED / Crédito em Conta"));
        Controle(QStringLiteral("pnlSafraCamaraCompensacao"))->setVisible(!cheque);
        if (!cheque) {
            // The code decides the channel: DOC selects item 0, TED item 1 and CC item 2. The
            // group is then locked to prevent a contradicting choice. For a cheque its panel is
            // hidden instead.
            rgpSafraCamaraCompensacao->setItemIndex(codigo == QLatin1String("DOC") ? 0 : codigo == QLatin1String("TED") ? 1 : 2);
            rgpSafraCamaraCompensacao->setEnabled(false);
        }
        l.contaEditavel();
        seleciona("rgpSafraTipoDocumento", 5, false);
        seleciona("rgpSafraOcorrencia", 0, false);
    } else if (em(codigo, "CAB, COB")) {
        l.cobranca();
        // cobranca() has already shown this sub-tab. The second call is there to set its caption.
        l.mostra(l.a.cobranca, QStringLiteral("Liquidação de cobrança"));
        seleciona("rgpSafraTipoDocumentoTT", 5, true);
        seleciona("rgpSafraOcorrenciaTT", 0, true);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraModalidadeSofisa() {
    const Lista l{*this, kSofisa};
    const QString codigo = codigoModalidade();
    l.esconde();
    if (em(codigo, "01, 03, 04, 05, 41, 43, 44, 50, 70")) {
        l.mostra(l.a.transferencia);
        rgpSofisaCamaraCompensacao->setEnabled(true);
        if (campo("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0) BancoFornecedorCreditoExit(Controle(QStringLiteral("edtSofisaBancoFornecedor")));
        // In edit state the channel is written here. For a new row, LimpaCamposSofisa writes it,
        // which is why Insert is not included in the last argument.
        l.camara(rgpSofisaCamaraCompensacao, codigo, "03, 41, 43, 44", MainTable->State() == db::DataSetState::Edit);
    } else if (em(codigo, "30, 31")) {
        l.cobranca();
    } else if (codigo == QLatin1String("11")) {
        l.contas(rgpSofisaTipoLayout);
    } else if (em(codigo, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
        l.tributo(codigo);
    } else if (em(codigo, "45, 47")) {
        l.mostra(l.a.pix);
        const bool chave = codigo == QLatin1String("45");
        // Key and QR code exclude each other: "45" opens the key and its type, "47" opens the QR
        // code.
        ckb_Sofisa_tipo_chave_pix->setEnabled(chave);
        edt_Sofisa_chave_pix->setEnabled(chave);
        edt_sofisa_pix_qrcode->setEnabled(!chave);
        ckb_sofisa_tipo_do_pagamento->setItemIndex(0);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraModalidadeSicoob() {
    const Lista l{*this, kSicoob};
    const QString codigo = codigoModalidade();
    l.esconde();
    if (em(codigo, "01, 03, 05, 41, 43")) {
        l.mostra(l.a.transferencia);
        rgpSicoobCamaraCompensacao->setEnabled(true);
        if (campo("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0) BancoFornecedorCreditoExit(Controle(QStringLiteral("DBEdit156")));
        // As with Sofisa, the channel is written here for an edited row and by LimpaCamposSicoob
        // for a new one. "03" gives "700", "41" and "43" give "018".
        l.camara(rgpSicoobCamaraCompensacao, codigo, "03, 41, 43", MainTable->State() == db::DataSetState::Edit);
    } else if (em(codigo, "30, 31")) {
        l.cobranca();
    } else if (codigo == QLatin1String("11")) {
        l.contas(static_cast<ui::RadioGroup*>(Controle(QStringLiteral("RdGTipoLayoutTributosSicoob"))));
    } else if (em(codigo, "16, 17, 18")) {
        l.tributo(codigo);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposBanrisul() {
    const Lista l{*this, kBanrisul};
    if (!l.inicio()) return;
    const QString codigo = codigoModalidade();
    if (em(codigo, "01, 03, 10, 41, 43, 45")) {
        l.resetTransferencia(rgpBanrisulCamaraCompensacao, codigo, "01, 10, 03, 41, 43, 45", true, "03, 41, 43, 10");
        if (codigo == QLatin1String("45")) {
            // resetTransferencia has just cleared the channel, because "45" is not in its channel
            // list, so "009" has to be written after that call.
            campo("CODIGO_COMPENSACAO").setAsString(QStringLiteral("009"));
            // Below index 4, which includes -1 for no choice, the account and the key are dropped.
            // From index 4 on they are kept.
            if (ckb_Banrisul_tipo_chave_pix->ItemIndex() < 4) {
                l.limpa(kConta);
                l.limpa({"TIPO_CHAVE", "CHAVE_PIX"});
            }
            l.limpa({"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4",
                     "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
            // Must follow the clearing above, as it fills only empty columns: a dropped key is
            // replaced by the supplier's, a kept one stays.
            ChavePixDoFornecedor();
            ckb_Banrisul_tipo_chave_pixClick(ckb_Banrisul_tipo_chave_pix);
        }
    } else if (em(codigo, "20, 30, 31")) {
        l.resetCobranca(codigo);
    } else if (em(codigo, "16, 17, 18")) {
        l.resetTributo(codigo);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSafra() {
    const Lista l{*this, kSafra};
    if (!l.inicio()) return;
    // Written before the code is examined, so a new Safra row gets these two values whatever its
    // code is.
    campo("INDICATIVO_FORMA_PAGAMENTO").setAsString(QStringLiteral("01"));
    campo("TIPO_DOCUMENTO").setAsString(QStringLiteral("OUT"));
    const QString codigo = codigoModalidade();
    if (em(codigo, "CC, DOC, TED, CHQ")) {
        l.limpa(kBoleto);
        l.limpa(kTributo);
        l.limpa({"VALOR_DOCUMENTO", "FINALIDADE_DOC"});
        l.entradaCobranca();
        V_ModalidadePagamento = codigo;
    } else if (em(codigo, "CAB, COB")) {
        // Names three columns instead of using kTransferencia, which also contains
        // INDICATIVO_FORMA_PAGAMENTO and would wipe the "01" set above.
        l.limpa({"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED"});
        l.limpa(kTributo);
        l.limpa(kBoleto);
        l.limpa({"FINALIDADE_DOC"});
        l.reiniciaBoleto();
        V_ModalidadePagamento = codigo;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSofisa() {
    const Lista l{*this, kSofisa};
    if (!l.inicio()) return;
    const QString codigo = codigoModalidade();
    if (em(codigo, "01, 03, 05, 41, 43, 44, 50, 70")) {
        // "50" and "70" are not in the slip list, so moving from one of them to another transfer
        // code resets the bar-code type, while moving from "01" to "03" does not.
        l.resetTransferencia(rgpSofisaCamaraCompensacao, codigo, "01, 03, 05, 41, 43, 44", false, "03, 41, 43, 44");
    } else if (em(codigo, "30, 31")) {
        l.resetCobranca(codigo);
    } else if (em(codigo, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
        l.resetTributo(codigo);
    } else if (em(codigo, "45, 47")) {
        // Both Pix codes start from nothing: account, key, QR code and slip lines are cleared, and
        // unlike Banrisul the supplier's key is not fetched here.
        l.limpa(kConta);
        l.limpa({"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                 "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSicoob() {
    const Lista l{*this, kSicoob};
    if (!l.inicio()) return;
    const QString codigo = codigoModalidade();
    if (em(codigo, "01, 03, 05, 41, 43")) {
        // The same codes serve as group and slip list, so the bar-code type is reset only when the
        // previous code was a slip, bill, tax or other code outside them.
        l.resetTransferencia(rgpSicoobCamaraCompensacao, codigo, "01, 03, 05, 41, 43", false, "03, 41, 43");
    } else if (em(codigo, "30, 31")) {
        l.resetCobranca(codigo);
    } else if (em(codigo, "16, 17, 18")) {
        l.resetTributo(codigo);
    }
}
