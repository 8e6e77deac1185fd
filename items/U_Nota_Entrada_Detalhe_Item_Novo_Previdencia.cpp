// The item screen's "Previdência" page: the social-security withholding of a service, computed
// by the server from the bases and the tax type's rates, less what subcontractors withheld and
// what processes suspend (the processes dialog).
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "frame/U_Consultas.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Impostos.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/CalculoItemEntrada.h"
#include "items/NotaDoItem.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"

#include <cmath>
#include <memory>

using namespace apoio_formulario;
using namespace itens_impostos;

namespace {

// The tax types an entry of the category may withhold.
const char* const kTiposImposto =
    "t.entrada = 1 and t.reinf_retencao_previdenciaria = 1 AND ((NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1) OR "
    "((NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 0) AND (EXISTS (SELECT 1 FROM PALUN_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA TICE "
    "WHERE TICE.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria AND TICE.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO))))";

// The field stays enabled in both states, so a locked amount is held back by the read-only flag
// alone and is shown grey on the button colour. MostraPrevidencia and chkLiberaRetencaoClick both
// go through here, which keeps the two withheld values looking the same after a show and after a
// click.
void coresLiberado(ui::DBEdit* e, bool liberado) {
    e->setEnabled(true);
    e->setReadOnly(!liberado);
    e->setColor(liberado ? QColor(0xFF, 0xFF, 0xAE) : ui::clBtnFace);
    e->setFontColor(liberado ? ui::clBlack : ui::clGray);
}

}  // namespace

// Opens or locks the page in two passes: first the click handlers of the search buttons and
// process labels, then the state of the controls on the four containers. Callers that want a
// different state for a single control must set it after this call, or it is overwritten here.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposPrevidencia(bool Habilita) {
    // 1.
    using Handler = void (TF_Nota_Entrada_Detalhe_Item_Novo::*)(QObject*);
    const std::pair<ui::SpeedButton*, Handler> botoes[] = {
        {btnTipoImposto, &TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoImpostoClick},
        {btnTipoServico, &TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoServicoClick},
        {lblPrevProcessoPrincipal, &TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoPrincipalClick},
        {lblPrevProcessoAdicional, &TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoAdicionalClick},
    };
    // Locking assigns an empty event, so a click on a locked button does nothing even if something
    // else enables the control again. The init capture h = h is needed because a structured
    // binding cannot be captured by name in C++17.
    for (const auto& [b, h] : botoes)
        b->OnClick = Habilita ? ui::NotifyEvent([this, h = h](QObject* s) { (this->*h)(s); }) : ui::NotifyEvent();
    // 2.
    for (QWidget* pai : {static_cast<QWidget*>(pnlPrevClient), static_cast<QWidget*>(pnlTotalPrev), static_cast<QWidget*>(tbPrincipal),
                         static_cast<QWidget*>(tbAdicional)}) {
        // findChildren searches recursively, so controls on nested panels are reached without
        // being listed here.
        for (QWidget* w : pai->findChildren<QWidget*>()) {
            if (qobject_cast<ui::Label*>(w) || qobject_cast<ui::SpeedButton*>(w)) {
                w->setEnabled(Habilita);
            } else if (auto* e = qobject_cast<ui::DBEdit*>(w)) {
                e->setEnabled(Habilita);
                // An edit with Tag 1 switches between writable and read-only with the page. Edits
                // with another tag are enabled or disabled but keep their read-only flag and
                // colour, so a field that must stay locked on an open page must not carry Tag 1.
                if (e->Tag() == 1) {
                    e->setReadOnly(!Habilita);
                    e->setColor(Habilita ? ui::clWindow : ui::clBtnFace);
                }
            }
        }
    }
}

// Derives the three totals from the amounts already in the record, without calling the server. It
// must run after a withholding or a process amount is written, or the totals describe the former
// values. An item that is not being edited is left untouched.
void TF_Nota_Entrada_Detalhe_Item_Novo::TotalizaPrevidencia() {
    if (!itemEmEdicao()) return;
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))); };
    // Only a total that changed is written: the row read keeps counting as unchanged.
    auto poe = [&](const char* c, double v) {
        // The null test comes first, so a total that was never filled is written even when the
        // result is zero.
        if (campo(QLatin1String(c)).IsNull() || n(c) != v) campo(QLatin1String(c)).setValue(v);
    };
    const calculo_item::TotaisPrevidencia t =
        calculo_item::TotalizaPrevidencia(n("PREV_RETENCAO_PRINCIPAL"), n("PREV_RETENCAO_SUBCONTRATADO"), n("PREV_VALOR_PROCESSO_PRINCIPAL"),
                                          n("PREV_RETENCAO_ADICIONAL"), n("PREV_VALOR_PROCESSO_ADICIONAL"));
    poe("PREV_TOTAL_PRINCIPAL", t.principal);
    poe("PREV_TOTAL_ADICIONAL", t.adicional);
    poe("PREV_TOTAL_GERAL", t.geral);
}

// Checks the principal withholding first and the additional one only if the principal passes, so
// one call reports at most one excess. With a field to return to, the excess is refused; with a
// null one the user is told and the caller goes on.
void TF_Nota_Entrada_Detalhe_Item_Novo::ConfereSubcontratados(ui::DBEdit* Campo, ui::DBEdit* CampoAdicional) {
    if (Numero(campo(QStringLiteral("PREV_POSSUI_CONTRIBUICAO"))) != 1) return;
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))); };
    auto dinheiro = [](double v) { return core::FormatFloat(QStringLiteral("#,##0.00"), v); };
    // In cents: what subcontractors and processes take off a withholding never passes it.
    auto passa = [](double tirado, double retencao) { return std::llround(tirado * 100) > std::llround(retencao * 100); };
    const double principal = n("PREV_RETENCAO_PRINCIPAL"), subcontratados = n("PREV_RETENCAO_SUBCONTRATADO"),
                 processosPrincipal = n("PREV_VALOR_PROCESSO_PRINCIPAL");
    const double adicional = n("PREV_RETENCAO_ADICIONAL"), processosAdicional = n("PREV_VALOR_PROCESSO_ADICIONAL");
    QString mensagem;
    ui::TabSheet* pagina = tbPrincipal;
    // With a principal withholding of 110.00, subcontractors at 100.00 and processes at 15.00, the
    // comparison is 11500 against 11000 cents and the message appears. With processes at 10.00
    // both sides are 11000 and the values pass, since equality leaves a total of zero.
    if (passa(subcontratados + processosPrincipal, principal)) {
        mensagem = processosPrincipal == 0
                       ? QStringLiteral("O valor de Ret. Subcontratados (%1) não pode ser maior que a retenção principal (%2)")
                             .arg(dinheiro(subcontratados), dinheiro(principal - processosPrincipal))
                       : QStringLiteral("O valor de Ret. Subcontratados (%1) mais os Não Retidos por Processos (%2) não pode ser maior que "
                                        "a retenção principal (%3)")
                             .arg(dinheiro(subcontratados), dinheiro(processosPrincipal), dinheiro(principal));
    } else if (passa(processosAdicional, adicional)) {
        mensagem = QStringLiteral("O valor Não Retido por Processo (%1) não pode ser maior que a retenção adicional (%2)")
                       .arg(dinheiro(processosAdicional), dinheiro(adicional));
        // From here on the message, the tab and the field to return to all concern the additional
        // withholding, so the caller's principal field is replaced, even by null.
        pagina = tbAdicional;
        Campo = CampoAdicional;
    } else {
        return;
    }
    ui::MessageDlg(mensagem + QStringLiteral(": o total retido ficaria negativo. Por favor verifique!"), ui::mtWarning, ui::mbOK);
    // The outer page and then the inner tab are opened before the focus moves, because a control
    // on a hidden page cannot hold the focus.
    PageControl4->setActivePage(tbPrevidencia);
    pgctrlPrevidRetencoes->setActivePage(pagina);
    // Without a field this was just a warning: nothing is aborted and the recomputed amounts stay
    // in the record.
    if (!Campo) return;
    FocaSePuder(Campo);
    core::Abort();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfereRetencaoPrevidencia() {
    // Both arguments are real fields, so an excess found here stops the caller. For the additional
    // part the user is sent to the withheld value if it was released for typing, otherwise to
    // edt15Anos, one of the fields the value is computed from.
    ConfereSubcontratados(edtPrincipalSub, chkLiberaRetencaoAdicional->Checked() ? edtAdicionalApurada : edt15Anos);
}

// Runs the server procedure on the record's bases and rates, stores what the release boxes allow,
// then refreshes the totals and checks the bound. Recusa is the field to hold the user on when the
// bound is passed; null turns the refusal into a warning.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaPrevidencia(ui::DBEdit* Recusa) {
    db::StoredProc& sp = *strprcdCalculaPrevidencia;
    const std::pair<const char*, const char*> entradas[] = {
        {"p_prev_base_calculo", "PREV_BASE_CALCULO"},         {"p_prev_aliquota", "PREV_ALIQUOTA"},
        {"p_prev_base_15_anos", "PREV_BASE_15_ANOS"},         {"p_prev_aliquota_15_anos", "PREV_ALIQUOTA_15_ANOS"},
        {"p_prev_base_20_anos", "PREV_BASE_20_ANOS"},         {"p_prev_aliquota_20_anos", "PREV_ALIQUOTA_20_ANOS"},
        {"p_prev_base_25_anos", "PREV_BASE_25_ANOS"},         {"p_prev_aliquota_25_anos", "PREV_ALIQUOTA_25_ANOS"},
    };
    for (const auto& [p, c] : entradas) sp.ParamByName(QLatin1String(p)).setValue(Numero(campo(QLatin1String(c))));
    // Both results are zeroed before the call, so an amount from an earlier run cannot be taken
    // for this one's.
    sp.ParamByName(QStringLiteral("p_valor_principal")).setValue(0.0);
    sp.ParamByName(QStringLiteral("p_valor_adicional")).setValue(0.0);
    sp.ExecProc();
    if (!itemEmEdicao()) return;
    // A released withholding belongs to the user: the procedure still computes it, but the result
    // is dropped and the typed amount stays. The two boxes are tested separately, so one value can
    // be typed while the other is computed.
    if (!chkLiberaRetencaoPrincipal->Checked())
        campo(QStringLiteral("PREV_RETENCAO_PRINCIPAL")).setValue(sp.ParamByName(QStringLiteral("p_valor_principal")).Value());
    if (!chkLiberaRetencaoAdicional->Checked())
        campo(QStringLiteral("PREV_RETENCAO_ADICIONAL")).setValue(sp.ParamByName(QStringLiteral("p_valor_adicional")).Value());
    TotalizaPrevidencia();
    // Every recomputation is held to the bound: a lower withholding that leaves the subcontractors
    // above it is told at once (and refused on leaving the subcontractors), and the save refuses it.
    ConfereSubcontratados(Recusa);
}

// ---- show ----

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraPrevidencia() {
    TotalizaPrevidencia();
    pgctrlPrevidRetencoes->setActivePage(tbPrincipal);
    // The one instance shows item after item: an item that is not edited shows its page locked.
    if (!itemEmEdicao() || campoNota(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F")) HabilitaCamposPrevidencia(false);
    // The handler is called directly to bring the controls in line with the box. For an item that
    // is not edited, or whose invoice is in situation F, it returns at once and the lock set just
    // above remains.
    chkPossuiContribuicaoClick(chkPossuiContribuicao);
    const bool possui = chkPossuiContribuicao->Checked();
    // Set again here because the handler above may have returned before reaching its own copy of
    // these two lines.
    chkLiberaRetencaoPrincipal->setEnabled(possui);
    chkLiberaRetencaoAdicional->setEnabled(possui);
    // This comes after the page was opened or locked, since it sets the enabled state, read-only
    // flag and colours of the two withheld values from their own boxes.
    for (ui::DBCheckBox* c : {chkLiberaRetencaoPrincipal, chkLiberaRetencaoAdicional})
        coresLiberado(c == chkLiberaRetencaoPrincipal ? edtPrincipalRetApurada : edtAdicionalApurada, c->Checked());
    const QString sit = campoNota(QStringLiteral("SITUACAO")).AsString();
    const bool bloqueado = sit.startsWith(QLatin1Char('F')) || sit.startsWith(QLatin1Char('O'));
    // The process dialog has a stricter condition than the rest of the page: situations beginning
    // with O block it as well as those beginning with F.
    lblPrevProcessoPrincipal->setEnabled(!bloqueado && possui);
    lblPrevProcessoAdicional->setEnabled(!bloqueado && possui);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::tbPrevidenciaShow() {
    // The rates are open for typing only when the item's tax type allows differing rates.
    // edtTipoImpostoExit calls this again after it stores a new tax type's permission.
    const bool diversas = Numero(campo(QStringLiteral("PERMITIR_ALIQUOTAS_DIVERSAS"))) != 0;
    for (ui::DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos}) {
        e->setReadOnly(!diversas);
        e->setColor(diversas ? ui::clWindow : ui::clBtnFace);
    }
}

// ---- handlers ----

void TF_Nota_Entrada_Detalhe_Item_Novo::chkPossuiContribuicaoClick(QObject*) {
    if (!itemEmEdicao()) return;
    if (campoNota(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F")) return;
    const bool possui = chkPossuiContribuicao->Checked();
    HabilitaCamposPrevidencia(possui);
    // A base is proposed only while it is zero, so one already typed survives unticking and
    // ticking the box. For merchandise of 1000.00, expenses of 50.00 and a discount of 30.00 it is
    // 1020.00, or 1050.00 when cbNaoConsideraDesconto is ticked.
    if (possui && Numero(campo(QStringLiteral("PREV_BASE_CALCULO"))) == 0) {
        double base = Numero(campo(QStringLiteral("VALOR_MERCADORIA"))) + Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS")));
        if (!cbNaoConsideraDesconto->Checked()) base -= Numero(campo(QStringLiteral("DESCONTO_NOTA")));
        campo(QStringLiteral("PREV_BASE_CALCULO")).setValue(base);
    }
    chkLiberaRetencaoPrincipal->setEnabled(possui);
    chkLiberaRetencaoAdicional->setEnabled(possui);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoImpostoClick(QObject*) {
    FocaSePuder(edtTipoImposto);
    const core::Variant v = PesquisaGlobal(QStringLiteral("SELECT /*PRG #1757*/ t.codigo_tipo_imposto \"Código\", t.descricao \"Nome\" "
                                                          "FROM palun_fis.tipo_imposto t WHERE ") +
                                               QLatin1String(kTiposImposto),
                                           1, false,
                                           {{QStringLiteral("categoria"), campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()}});
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setValue(v);
    // Called directly so that a code picked from the list brings its description and rates just as
    // a typed one does.
    edtTipoImpostoExit(edtTipoImposto);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoImpostoExit(QObject*) {
    if (!itemEmEdicao()) return;
    db::Field& codigo = campo(QStringLiteral("CODIGO_TIPO_IMPOSTO"));
    // An empty code clears the description alone; rates and withholdings already in the record are
    // kept.
    if (texto(codigo).isEmpty()) {
        campo(QStringLiteral("DESCRICAO_TIPO_IMPOSTO")).Clear();
        return;
    }
    // The search's category filter is repeated here, so a typed code that exists but is not
    // allowed for the invoice's category counts as not found.
    auto t = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ t.descricao, t.REINF_ALIQUOTA_PRINCIPAL, t.REINF_ALIQUOTA_CPRB, t.REINF_ALIQUOTA_15_ANOS, "
                                 "t.REINF_ALIQUOTA_20_ANOS, t.REINF_ALIQUOTA_25_ANOS, NVL(t.PERMITIR_ALIQUOTAS_DIVERSAS,0) PERMITIR "
                                 "FROM palun_fis.tipo_imposto t WHERE t.codigo_tipo_imposto = :codigo AND ") +
                      QLatin1String(kTiposImposto),
                  {{QStringLiteral("categoria"), campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()},
                   {QStringLiteral("codigo"), Numero(codigo)}});
    if (t->IsEmpty()) {
        campo(QStringLiteral("DESCRICAO_TIPO_IMPOSTO")).Clear();
        ui::MessageDlg(QStringLiteral("Código tipo imposto informado não foi encontrado.\n Verifique o cadastro de Tipo Imposto!"),
                       ui::mtWarning, ui::mbOK);
        FocaSePuder(edtTipoImposto);
        core::Abort();
    }
    // 1-3.
    campo(QStringLiteral("DESCRICAO_TIPO_IMPOSTO")).setValue(t->FieldByName(QStringLiteral("descricao")).Value());
    // The supplier's own flag decides which rate becomes the principal one: 1 takes
    // REINF_ALIQUOTA_CPRB, anything else REINF_ALIQUOTA_PRINCIPAL. The three additional rates do
    // not depend on it.
    const bool cprb = core::VarToStr(BuscaCampo(QStringLiteral("palun_mat.fornecedor"), QStringLiteral("NVL(PREVIDENCIA_SOBRE_RECEITA_BRU,0)"),
                                                QStringLiteral("CODIGO_FORNECEDOR"), {}, campoNota(QStringLiteral("CODIGO_FORNECEDOR")).Value()))
                          .toDouble() == 1;
    campo(QStringLiteral("PREV_ALIQUOTA"))
        .setValue(Numero(t->FieldByName(cprb ? QStringLiteral("REINF_ALIQUOTA_CPRB") : QStringLiteral("REINF_ALIQUOTA_PRINCIPAL"))));
    campo(QStringLiteral("PREV_ALIQUOTA_15_ANOS")).setValue(Numero(t->FieldByName(QStringLiteral("REINF_ALIQUOTA_15_ANOS"))));
    campo(QStringLiteral("PREV_ALIQUOTA_20_ANOS")).setValue(Numero(t->FieldByName(QStringLiteral("REINF_ALIQUOTA_20_ANOS"))));
    campo(QStringLiteral("PREV_ALIQUOTA_25_ANOS")).setValue(Numero(t->FieldByName(QStringLiteral("REINF_ALIQUOTA_25_ANOS"))));
    if (db::Field* p = item().FindField(QStringLiteral("PERMITIR_ALIQUOTAS_DIVERSAS")))
        p->setValue(t->FieldByName(QStringLiteral("PERMITIR")).Value());
    // 4.
    for (const char* c : {"PREV_BASE_CALCULO", "PREV_RETENCAO_SUBCONTRATADO", "PREV_BASE_15_ANOS", "PREV_BASE_20_ANOS", "PREV_BASE_25_ANOS",
                          "PREV_RETENCAO_ADICIONAL"})
        if (campo(QLatin1String(c)).IsNull()) campo(QLatin1String(c)).setValue(0);
    // 5-6.
    CalculaPrevidencia();
    // Must follow the write of PERMITIR_ALIQUOTAS_DIVERSAS above, which it reads to open or lock
    // the rate fields.
    tbPrevidenciaShow();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoServicoClick(QObject*) {
    FocaSePuder(edtTipoServico);
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("select /*PRG #1757*/ codigo \"Código\", descricao \"Descrição\" from palun_fis.v_reinf_classificacao_servicos t"), 1, 2,
        1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("CODIGO_TIPO_SERVICO")).setValue(v);
    edtTipoServicoExit(edtTipoServico);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoServicoExit(QObject*) {
    if (!itemEmEdicao()) return;
    db::Field& codigo = campo(QStringLiteral("CODIGO_TIPO_SERVICO"));
    if (texto(codigo).isEmpty()) {
        campo(QStringLiteral("DESCRICAO_TIPO_SERVICO")).Clear();
        return;
    }
    const core::Variant d = BuscaCampo(QStringLiteral("palun_fis.v_reinf_classificacao_servicos"), QStringLiteral("descricao"),
                                       QStringLiteral("codigo"), {}, Numero(codigo));
    // Stored before it is tested, so an unknown code does not keep the description of the previous
    // one.
    campo(QStringLiteral("DESCRICAO_TIPO_SERVICO")).setValue(d);
    if (core::VarIsNull(d) || core::VarToStr(d).isEmpty()) {
        ui::MessageDlg(QStringLiteral("Código tipo serviço informado não foi encontrado."), ui::mtWarning, ui::mbOK);
        FocaSePuder(edtTipoServico);
        core::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoClick(QObject* Sender) {
    if (!itemEmEdicao()) return;
    auto* caixa = qobject_cast<ui::DBCheckBox*>(static_cast<QObject*>(Sender));
    if (!caixa) return;
    coresLiberado(caixa == chkLiberaRetencaoPrincipal ? edtPrincipalRetApurada : edtAdicionalApurada, caixa->Checked());
    // Unticking puts the computed amount back in place of the typed one. Ticking recomputes
    // nothing, so the user starts from the amount already there.
    if (!caixa->Checked()) CalculaPrevidencia();
}

// Stores the item, opens the process dialog on its key and brings the dialog's total back into
// Campo. Type 0 passes P to the dialog and other values pass A, so tipo and Campo must name the
// same withholding.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreProcessosPrevidencia(int tipo, const QString& Campo, double CodigoEmpresa,
                                                                double SequencialItemEntrada) {
    // 1. the item is stored first, without the invoice's save rule, so that its rows have an item
    db::Query& it = item();
    auto regra = std::move(it.BeforePost);
    // Cleared explicitly, since moving a handler out does not promise to leave it empty, and a
    // leftover one would run during Grava.
    it.BeforePost = nullptr;
    try {
        nota_do_item::Detalhe()->BeforePostItemEntrada();
        Grava();
    } catch (...) {
        // The handler is put back on the failure path as well, or later saves of this item would
        // skip the invoice's rule. The row returns to editing before the error goes on, so the
        // user can correct it.
        it.BeforePost = std::move(regra);
        if (!itemEmEdicao()) it.Edit();
        throw;
    }
    it.BeforePost = std::move(regra);
    if (!itemEmEdicao()) it.Edit();
    // A new item arrives with key 0 because the caller read it before the save. The key is read
    // again now that the row is stored.
    if (SequencialItemEntrada == 0) SequencialItemEntrada = Numero(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    // 2-4.
    const QString TipoProcessoRetencao = tipo == 0 ? QStringLiteral("P") : QStringLiteral("A");
    auto dialogo = std::make_unique<TF_Nota_Entrada_Detalhe_Item_Processos>(nullptr, SequencialItemEntrada, TipoProcessoRetencao,
                                                                          CodigoEmpresa);
    dialogo->ShowModal();
    if (!itemEmEdicao()) it.Edit();
    campo(Campo).setValue(dialogo->valorTotalDosProcessos());
    // The process amount lowers the totals, so they are rebuilt here. No field is passed, so an
    // excess is reported without undoing what the dialog returned.
    CalculaPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoPrincipalClick(QObject*) {
    AbreProcessosPrevidencia(0, QStringLiteral("PREV_VALOR_PROCESSO_PRINCIPAL"), Numero(campoNota(QStringLiteral("CODIGO_EMPRESA"))),
                             Numero(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoAdicionalClick(QObject*) {
    AbreProcessosPrevidencia(1, QStringLiteral("PREV_VALOR_PROCESSO_ADICIONAL"), Numero(campoNota(QStringLiteral("CODIGO_EMPRESA"))),
                             Numero(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventosPrevidencia() {
    chkPossuiContribuicao->OnClick = [this](QObject* s) { chkPossuiContribuicaoClick(s); };
    for (ui::DBCheckBox* c : {chkLiberaRetencaoPrincipal, chkLiberaRetencaoAdicional})
        c->OnClick = [this](QObject* s) { chkLiberaRetencaoClick(s); };
    edtTipoImposto->OnExit = [this](QObject* s) { edtTipoImpostoExit(s); };
    edtTipoServico->OnExit = [this](QObject* s) { edtTipoServicoExit(s); };
    // Leaving a base or a rate recomputes the withholding; leaving a withheld value only the totals.
    for (ui::DBEdit* e : {edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos, edt25Anos, edtPrincipalAliq, edtAliq15Anos,
                          edtAliq20Anos, edtAliq25Anos})
        e->OnExit = [this, e](QObject*) {
            if (!itemEmEdicao()) return;
            // Only leaving the subcontractors' amount can be refused. Leaving a base or a rate
            // warns and lets the user go on, because another field may still have to change before
            // the values fit.
            CalculaPrevidencia(e == edtPrincipalSub ? e : nullptr);
        };
    for (ui::DBEdit* e : {edtPrincipalRetApurada, edtAdicionalApurada})
        e->OnExit = [this, e](QObject*) {
            if (!itemEmEdicao()) return;
            TotalizaPrevidencia();
            // A typed withholding is refused; a computed one, read-only, is only told.
            if (e == edtPrincipalRetApurada) ConfereSubcontratados(chkLiberaRetencaoPrincipal->Checked() ? e : nullptr);
            else ConfereSubcontratados(nullptr, chkLiberaRetencaoAdicional->Checked() ? e : nullptr);
        };
    // The page starts locked and without click handlers; MostraPrevidencia or a tick of the
    // contribution box opens it.
    HabilitaCamposPrevidencia(false);
}
