// Small handlers of the modality form's tax and branch fields: the social-security payment
// code of the tax sub-tabs (search, exit, F3), Unibanco's GPS codes, Citibank's branch, and the
// bank and account type of Bradesco's DDA sub-tab.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_SQL.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

namespace {

// The payment-code edits of the tax sub-tabs and their search buttons.
const std::pair<const char*, const char*> kCodigosPagamento[] = {
    {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau"},           {"dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco"},
    {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento"}, {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob"},
    {"edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento"},
};

}  // namespace

// Controls are found by name, so the names in the tables must match those of the form. Each lambda
// captures the resolved pointer, which has to stay valid for as long as the handler can run.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaEventosTributos() {
    for (const auto& [e, b] : kCodigosPagamento) {
        QWidget* edit = Controle(QLatin1String(e));
        QWidget* botao = Controle(QLatin1String(b));
        // The click passes on the edit, not the button, because CodigoPagamentoClick needs the
        // edit both for the search and to run its OnExit.
        static_cast<ui::SpeedButton*>(botao)->OnClick = [this, edit](QObject*) { CodigoPagamentoClick(edit); };
        ui::controlOf(edit)->OnExit = [this](QObject* s) { CodigoPagamentoExit(s); };
    }
    static_cast<ui::SpeedButton*>(Controle(QStringLiteral("SpeedButton9")))->OnClick = [this](QObject*) {
        CodigoPagamentoClick(Controle(QStringLiteral("DBEdit11")));
    };
    // F3 runs a search only while its button is there to click.
    const std::pair<const char*, const char*> guardas[] = {
        {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau"}, {"dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco"},
        {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento"}, {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob"},
        {"dbeCodReceitaUnb", "psqCodPagGPSUnb"}, {"dbeTipoDocUnb", "psqTipoDocUnb"}};
    for (const auto& [e, b] : guardas) {
        QWidget* botao = Controle(QLatin1String(b));
        ui::Control* edit = ui::controlOf(Controle(QLatin1String(e)));
        edit->setSearchButton(botao);
        // Clearing k drops F3 when the button is hidden, either itself or through a hidden parent,
        // as isVisible is false in both cases. Other keys pass unchanged.
        edit->OnKeyDown = [botao](QObject*, int& k, Qt::KeyboardModifiers) {
            if (k == Qt::Key_F3 && !botao->isVisible()) k = 0;
        };
    }
    static_cast<ui::SpeedButton*>(Controle(QStringLiteral("psqCodPagGPSUnb")))->OnClick = [this](QObject* s) { psqCodPagGPSUnbClick(s); };
    static_cast<ui::SpeedButton*>(Controle(QStringLiteral("psqTipoDocUnb")))->OnClick = [this](QObject* s) { psqTipoDocUnbClick(s); };
    static_cast<ui::SpeedButton*>(Controle(QStringLiteral("psqFilialCitiBank")))->OnClick = [this](QObject* s) {
        psqFilialCitiBankClick(s);
    };
    ui::controlOf(Controle(QStringLiteral("DBEdit115")))->OnExit = [this](QObject* s) { DBEdit115Exit(s); };
    // The bank search gets DBEdit115Exit as its callback, so a bank found by search can refresh
    // the name and the panel just as one typed and left does.
    static_cast<ui::SpeedButton*>(Controle(QStringLiteral("SpeedButton4")))->OnClick = [this](QObject*) {
        ProcuraBanco(Controle(QStringLiteral("DBEdit115")), QStringLiteral("CODIGO_BANCO_FORNECEDOR"),
                     [this] { DBEdit115Exit(Controle(QStringLiteral("DBEdit115"))); });
    };
    ui::controlOf(Controle(QStringLiteral("cxDBRadioGroup10")))->OnExit = [this](QObject* s) { cxDBRadioGroup10Exit(s); };
    for (ui::RadioGroup* g : {static_cast<ui::RadioGroup*>(rgpBanrisulCamaraCompensacao), static_cast<ui::RadioGroup*>(rgpSafraCamaraCompensacao)})
        g->OnClick = [this](QObject* s) { rgpBanrisulCamaraCompensacaoClick(s); };
}

// Writes the chosen code to the field and then runs the edit's own OnExit, if it has one. For the
// edits wired to CodigoPagamentoExit this brings in the id and description that belong to the
// code. A null result changes nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoClick(QObject* Sender) {
    QWidget* edit = qobject_cast<QWidget*>(Sender);
    const core::Variant v = Pesquisa(edit, modalidade_sql::PesquisaPagamentoInss, 1, true);
    if (core::VarIsNull(v)) return;
    campo("CODIGO_PARAMETRO_PAG_INSS").setAsFloat(core::VarToFloat(v));
    if (auto* c = ui::controlOf(edit); c && c->OnExit) c->OnExit(edit);
}

// Keeps the id and the description in step with the code by looking it up. Outside edit mode
// nothing is written, and a null or zero code is not looked up.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoExit(QObject*) {
    if (!emEdicao()) return;
    db::Field& codigo = campo("CODIGO_PARAMETRO_PAG_INSS");
    if (codigo.IsNull() || codigo.AsFloat() == 0) return;
    try {
        consultas::Consulta q(QStringLiteral("Q_PagamentoInss"), modalidade_sql::PagamentoInss);
        q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo.AsInteger());
        q.Open();
        // An unknown code stays in its field, while the id and description of an earlier code are
        // cleared before the message opens.
        if (q.IsEmpty()) {
            campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
            campo("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
            ui::MessageDlg(QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!"), ui::mtError, ui::mbOK);
            return;
        }
        // The columns are read by position, so the query must give the id first and the
        // description second.
        campo("ID_PARAMETRO_PAGAMENTO_INSS").setAsFloat(q.Fields(0).AsFloat());
        campo("DESCRICAO_PARAMETRO_PAG_INSS").setValue(q.Fields(1).Value());
    } catch (const core::EDatabaseError&) {
        // A code that could not be looked up keeps no id of another code beside it.
        campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
        campo("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
        throw;
    }
}

// Runs the same SQL_TipoDocUnb as psqTipoDocUnbClick; the two differ in the edit, in the numeric
// argument (1 here, 3 there) and in the field that takes the result.
void TF_Titulo_Pagar_Detalhe_Modalidade::psqCodPagGPSUnbClick(QObject*) {
    const core::Variant v = Pesquisa(Controle(QStringLiteral("dbeCodReceitaUnb")), SQL_TipoDocUnb, 1, false);
    if (core::VarIsNull(v) || !emEdicao()) return;
    campo("CODIGO_RECEITA_TRIBUTO").setAsString(core::VarToStr(v));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqTipoDocUnbClick(QObject*) {
    const core::Variant v = Pesquisa(Controle(QStringLiteral("dbeTipoDocUnb")), SQL_TipoDocUnb, 3, false);
    if (core::VarIsNull(v) || !emEdicao()) return;
    campo("TIPO_DOCUMENTO").setAsString(core::VarToStr(v));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqFilialCitiBankClick(QObject*) {
    const core::Variant v = Pesquisa(Controle(QStringLiteral("dbeFilialCitiBank")), SQL_FilialCitiBank, 1, false);
    // The search itself does not depend on edit mode; only writing its result does.
    if (core::VarIsNull(v) || !emEdicao()) return;
    campo("CODIGO_FILIAL").setAsString(core::VarToStr(v));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit115Exit(QObject*) {
    if (!MainTable) return;
    try {
        const db::Field& banco = campo("CODIGO_BANCO_FORNECEDOR");
        // The name is written only in edit mode, while the panel below follows the bank when the
        // title is just viewed too.
        if (emEdicao())
            campo("BANCO_CREDITO").setAsString(core::VarToStr(
                BuscaCampo(QStringLiteral("PALUN_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), {}, banco.Value())));
        // The panel shows only for a filled-in bank other than the one codigoDaAba gives for
        // TabBradesco. If the name lookup above throws, this line is skipped and the panel keeps
        // its state.
        Controle(QStringLiteral("Panel14"))->setVisible(!banco.IsNull() && banco.AsFloat() != codigoDaAba(TabBradesco));
    } catch (const core::EDatabaseError&) {
        // Only names and a panel depend on it; they stay as they were.
    }
}

// Leads the focus on to cxDBRadioGroup18 when that group is visible. In edit mode an empty
// TIPO_DOCUMENTO first becomes "01"; a value already chosen is kept.
void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit(QObject*) {
    QWidget* documento = Controle(QStringLiteral("cxDBRadioGroup18"));
    if (!documento->isVisible()) return;
    if (emEdicao() && campo("TIPO_DOCUMENTO").IsNull()) campo("TIPO_DOCUMENTO").setAsString(QStringLiteral("01"));
    documento->setFocus();
}
