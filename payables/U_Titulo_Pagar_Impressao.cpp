// What the payable titles list prints from its grid: the listing of the shown titles, the
// payment receipt of the selected ones in the configured layout, and their cheque request.
#include "payables/U_Titulo_Pagar.h"

#include "frame/Recusa.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "frame/forms/U_Relatorio_Default.h"
#include "payables/U_Relatorio_Solicitacao_Cheque.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "payables/U_Titulo_Pagar_Relatorio.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <algorithm>
#include <utility>

namespace {

using namespace titulo_pagar_relatorio;

// The key list of the cheque request's titles.
constexpr int kListaCheque = 1;

// Order matters: B_PrintClick adds field i into totais[i] and writes it to the label "ppTotal_"
// plus the same name. A field listed here therefore needs a column flagged as a value in
// criaListagem, which is what creates that label.
const char* const kValores[] = {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_PAGO"};

}  // namespace

// Builds the layout once, on the first print. Whatever changes between prints (company, user,
// check boxes, totals) is created here under a name, and B_PrintClick looks it up by that name to
// fill it, so a renamed item has to be renamed in both methods.
void TF_Titulo_Pagar::criaListagem() {
    pp_relatorio_ = std::make_unique<report::Report>(QStringLiteral("ppRelatorio"));
    ppRelatorio = pp_relatorio_.get();
    report::Report& r = *ppRelatorio;
    r.paper.margins = {6.35, 6.35, 6.35, 6.35};
    // The pipeline is bound to the list's own query and not to a copy, so the listing prints the
    // rows that query holds when the preview runs.
    r.addPipeline(QStringLiteral("Titulos"), *Q_TituloPagar);
    r.dataPipeline = QStringLiteral("Titulos");
    report::Band& cab = r.band(report::BandKind::PageHeader);
    cab.height = 34;
    auto& logo = cab.add<report::Image>(QStringLiteral("ppImage1"));
    logo.left = 0, logo.top = 0, logo.width = 40, logo.height = 14;
    texto(cab, QStringLiteral("ppLabelTitulo"), QStringLiteral("Listagem de Títulos a Pagar"), 50, 2, 100, true, Qt::AlignHCenter)
        .font.setPointSizeF(12);
    texto(cab, QString(), QStringLiteral("Empresa:"), 0, 16, 16, true);
    texto(cab, QStringLiteral("ppLabelEmpresa"), QString(), 17, 16, 120);
    const std::pair<const char*, const char*> caixas[] = {
        {"ppCheckAbertos", "Abertos"}, {"ppCheckLiquidados", "Liquidados"}, {"ppCheckVencidos", "Vencidos"}, {"ppCheckPagFor", "PagFor"}};
    // Each box takes a step of 28 with its caption 4.5 to the right: boxes at 0, 28, 56 and 84,
    // captions at 4.5, 32.5, 60.5 and 88.5.
    double x = 0;
    for (const auto& [nome, legenda] : caixas) {
        auto& c = cab.add<report::CheckBox>(QLatin1String(nome));
        c.left = x, c.top = 22, c.width = 3.5, c.height = 3.5;
        texto(cab, QString(), QLatin1String(legenda), x + 4.5, 21.5, 20);
        x += 28;
    }
    report::Band& det = r.band(report::BandKind::Detail);
    det.height = 4.5;
    // The last member of a column flags it as a value. The flag decides which columns get a total
    // in the summary band, while widths and order fix where those totals stand.
    const std::vector<Coluna> lista = {{"Emp.", "CODIGO_EMPRESA", 8, false},          {"Chave", "SEQUENCIAL_TITULO_PAGAR", 12, false},
                              {"Esp.", "CODIGO_ESPECIE", 9, false},          {"Número", "NUMERO_TITULO", 20, false},
                              {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 42, false}, {"Emissão", "DATA_EMISSAO", 16, false},
                              {"Vencimento", "DATA_VENCIMENTO", 16, false},  {"Vr. Original", "VALOR", 17, true},
                              {"Vr. Aberto", "VALOR_ABERTO", 17, true},      {"Vr. Atualizado", "VALOR_ATUALIZADO", 18, true},
                              {"Vr.Pago", "VALOR_PAGO", 17, true}};
    colunas(cab, 29, det, QStringLiteral("Titulos"), lista, 0.3, QStringLiteral("##,##0.00"));
    report::Band& sumario = r.band(report::BandKind::Summary);
    sumario.height = 6;
    texto(sumario, QString(), QStringLiteral("Total"), 0, 1, 20, true);
    // Walks the columns again with their widths and the same 0.3 gap given to colunas, so a total
    // sits under its column. For VALOR the seven columns before it add up to 123, plus 7 x 0.3,
    // which gives x = 125.1.
    x = 0;
    for (const Coluna& c : lista) {
        if (c.valor) texto(sumario, QStringLiteral("ppTotal_") + QLatin1String(c.campo), QString(), x, 1, c.largura, true, Qt::AlignRight);
        x += c.largura + 0.3;
    }
    report::Band& rodape = r.band(report::BandKind::PageFooter);
    rodape.height = 6;
    texto(rodape, QStringLiteral("ppLabelUsuario"), QString(), 0, 1, 60);
    texto(rodape, QString(), QStringLiteral("Emissão:"), 70, 1, 14, true);
    auto& quando = rodape.add<report::SystemVariable>(QStringLiteral("ppSystemVariable1"), report::SystemValue::PrintDateTime);
    quando.left = 85, quando.top = 1, quando.width = 40, quando.height = 4.5;
    quando.displayFormat = QStringLiteral("mm/dd/yyyy h:nn:ss");
    auto& pagina = rodape.add<report::SystemVariable>(QStringLiteral("ppSystemVariable2"), report::SystemValue::PageNofN);
    pagina.left = 160, pagina.top = 1, pagina.width = 37, pagina.height = 4.5;
    pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The logo is loaded when a print starts, not when the layout is built. Capturing the form is
    // sound because the form owns the report through pp_relatorio_.
    r.BeforePrint = [this](report::Report& rel) {
        if (auto* img = rel.find<report::Image>(QStringLiteral("ppImage1"))) CarregaLogotipoEmpresa(*img, logoListagem_);
    };
}

// The report object is reused between clicks, so the filter boxes, company, user and totals are
// all written again before the preview; a value left out here would show what the previous print
// had.
void TF_Titulo_Pagar::B_PrintClick(QObject*) {
    if (!ppRelatorio) criaListagem();
    report::Report& r = *ppRelatorio;
    const std::pair<const char*, ui::CheckBox*> caixas[] = {
        {"ppCheckAbertos", CB_Abertos}, {"ppCheckLiquidados", CB_Liquidados}, {"ppCheckVencidos", CB_Vencidos}, {"ppCheckPagFor", CB_PagFor}};
    for (const auto& [nome, caixa] : caixas) r.find<report::CheckBox>(QLatin1String(nome))->checked = caixa->Checked();
    r.find<report::Label>(QStringLiteral("ppLabelEmpresa"))->caption = Combo_Empresa->currentText();
    r.find<report::Label>(QStringLiteral("ppLabelUsuario"))->caption = QStringLiteral("Usuário: ") + UsuarioBanco();
    // The totals of the shown titles, the grid kept on its row.
    db::Query& q = *Q_TituloPagar;
    double totais[4] = {};
    // Summing moves the query through all its rows. Painting and the bound controls are held off
    // meanwhile, so the user does not see the grid run and the detail controls do not follow each
    // row.
    DBGrid1->setUpdatesEnabled(false);
    q.DisableControls();
    // Zero stands for "no row to return to", the case of a closed or empty query; the totals then
    // stay at 0.
    const db::Bookmark marca = q.Active() && !q.IsEmpty() ? q.GetBookmark() : 0;
    try {
        if (q.Active())
            for (q.First(); !q.Eof(); q.Next())
                for (int i = 0; i < 4; ++i) totais[i] += q.FieldByName(QLatin1String(kValores[i])).AsFloat();
        // The row is restored before the controls are enabled again, so they wake up on the row
        // the user had, not at the end of the query.
        if (marca) q.GotoBookmark(marca);
        q.EnableControls();
        for (int i = 0; i < 4; ++i)
            r.find<report::Label>(QStringLiteral("ppTotal_") + QLatin1String(kValores[i]))->caption =
                core::FormatFloat(QStringLiteral("##,##0.00"), totais[i]);
        r.device = report::Device::Screen;
        ExecutaPreview(r);
    } catch (...) {
        // The failure may come from the summing, with the controls still disabled, or from the
        // preview, with them already enabled. The test keeps the enable calls paired with the
        // single disable in both cases.
        if (q.ControlsDisabled()) q.EnableControls();
        DBGrid1->setUpdatesEnabled(true);
        throw;
    }
    DBGrid1->setUpdatesEnabled(true);
}

// Loads the selected titles' keys into list 0, opens the company data, picks the report by
// configuration and previews it. The company, the proposed date and the number in the refusal come
// from the current row, while the key list carries the whole selection.
void TF_Titulo_Pagar::B_ReciboClick(QObject*) {
    db::Query& q = *Q_TituloPagar;
    if (!q.Active() || q.IsEmpty()) core::Abort();
    const std::vector<db::Bookmark> selecionados = DBGrid1->SelectedRows();
    const db::Bookmark atual = q.GetBookmark();
    // The current row must itself be selected, because the company and payment data below are read
    // from it; otherwise the receipt could carry the company of a title that is not in the
    // selection.
    if (selecionados.empty() || std::find(selecionados.begin(), selecionados.end(), atual) == selecionados.end()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), ui::mtInformation, ui::mbOK);
        FocaControle(DBGrid1);
        core::Abort();
    }
    // Emptied first, so that keys of an earlier receipt do not mix with the present selection.
    LimpaClausulaIn(0);
    for (db::Bookmark b : selecionados) {
        q.GotoBookmark(b);
        InsereClausulaIn(0, q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
    }
    // The loop leaves the query on the last selected title; the reads below need the row the user
    // was on.
    q.GotoBookmark(atual);
    TF_Titulo_Pagar_DataPagamento& p = *F_Titulo_Pagar_DataPagamento;
    p.Q_Empresa_Report->Close();
    p.Q_Empresa_Report->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    p.Q_Empresa_Report->Open();
    p.Q_Firma->Close();
    // Takes its company from the row of Q_Empresa_Report, so that query has to be open before this
    // one is.
    p.Q_Firma->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(p.Q_Empresa_Report->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    p.Q_Firma->Open();
    const QString layout = BuscaConfiguracao(QStringLiteral("IMPRIME_RECIBO_PAGAR")).toString().trimmed().toUpper();
    // The fallback: a missing or unknown setting prints ppReport4. The setting was trimmed and put
    // in upper case, so " layout_b " still selects ppReport1.
    report::Report* relatorio = p.ppReport4;
    const bool comData = layout == QLatin1String("LAYOUT_C") || layout == QLatin1String("LAYOUT_D");
    if (layout == QLatin1String("LAYOUT_B")) relatorio = p.ppReport1;
    else if (layout == QLatin1String("LAYOUT_F")) relatorio = p.ppRLayout_F;
    else if (layout == QLatin1String("LAYOUT_E")) relatorio = p.ppReport5;
    else if (layout == QLatin1String("LAYOUT_C")) relatorio = p.ppReport2;
    else if (layout == QLatin1String("LAYOUT_D")) relatorio = p.ppReport3;
    // ppReport4 has a query of its own; the other layouts share AbreRecibo and AbrePagamento and
    // also require a paid amount above zero.
    if (relatorio == p.ppReport4) {
        p.Q_Recibo_layoutA->Close();
        p.Q_Recibo_layoutA->Open();
    } else {
        // LAYOUT_C and LAYOUT_D print for a payment date. The latest one is proposed, taken from
        // both the title's direct payments and its invoice payments: with 3 May in one and 10 May
        // in the other, the dialog opens on 10 May.
        if (comData) {
            const db::Variant ultima = db::selectValue(
                q.database().connection(),
                QStringLiteral("SELECT /*PRG #4043*/ MAX(D) FROM (\n"
                               " SELECT P.DATA_PAGAMENTO D FROM PALUN_FIN.PAGAMENTO_TITULO P\n"
                               "  INNER JOIN PALUN_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
                               "  WHERE P.SEQUENCIAL_TITULO_PAGAR = :1 AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')\n"
                               " UNION ALL\n"
                               " SELECT F.DATA FROM PALUN_FIN.PAGAMENTO_FATURA F\n"
                               "  INNER JOIN PALUN_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
                               "  WHERE F.SEQUENCIAL_TITULO_PAGAR = :1 AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D'))"),
                {q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value()});
            // MAX over no payments still returns a row, holding null, so the null test has to come
            // before the conversion to a date.
            if (core::VarIsNull(ultima)) Recusa(QStringLiteral("Não existe Pagamento nesta data!"), ui::mtWarning, nullptr);
            p.data_pagamento->setDate(core::VarToDateTime(ultima).toDate());
            // The date must be in place before the dialog opens, since the user confirms or
            // changes it there; leaving without OK ends the receipt silently.
            if (p.ShowModal() != ui::mrOk) core::Abort();
        }
        p.AbreRecibo();
        p.AbrePagamento();
        if (p.Q_Pagamento->FieldByName(QStringLiteral("VALOR_PAGO")).AsFloat() <= 0)
            Recusa(QStringLiteral("Não existe pagamento para o título ") + q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString()
                       + QStringLiteral("!"),
                   ui::mtWarning, nullptr);
    }
    relatorio->device = report::Device::Screen;
    ExecutaPreview(*relatorio, 0, true);
}

// Asks for the printer first, so a cancelled dialog changes nothing. The selected keys are then
// collected, put in the key list, printed through a temporary report form and, on success, used
// once more to mark the titles.
void TF_Titulo_Pagar::B_SolicitacaoChequeClick(QObject*) {
    db::Query& q = *Q_TituloPagar;
    if (!q.Active() || q.IsEmpty()) core::Abort();
    TPrintDialog impressora;
    if (!impressora.Execute()) return;
    std::vector<double> chaves;
    DBGrid1->setUpdatesEnabled(false);
    for (db::Bookmark b : DBGrid1->SelectedRows()) {
        q.GotoBookmark(b);
        chaves.push_back(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
    }
    q.First();
    DBGrid1->setUpdatesEnabled(true);
    if (chaves.empty()) return;
    // The keys go through the session's key list as numbers: no text of them reaches the SQL.
    LimpaClausulaIn(kListaCheque);
    // This list is read twice, by the report's SQL and by the UPDATE at the end, so it must stay
    // unchanged until then. Its number 1 keeps it apart from list 0, which the receipt fills.
    for (double c : chaves) InsereClausulaIn(kListaCheque, c);
    bool impresso = false;
    {
        F_Relatorio_Solicitacao_Cheque = new TF_Relatorio_Solicitacao_Cheque;
        // The guard clears the global and deletes the form at the end of the inner block, on
        // failure too, so the report and its open query are gone before the titles are updated.
        const auto relatorio = core::onScopeExit([] { delete std::exchange(F_Relatorio_Solicitacao_Cheque, nullptr); });
        TF_Relatorio_Solicitacao_Cheque& r = *F_Relatorio_Solicitacao_Cheque;
        r.Q_Relatorio->SQL().setText(TF_Relatorio_Solicitacao_Cheque::SqlTitulos(kListaCheque));
        r.Q_Relatorio->Open();
        r.printerName = impressora.PrinterName;
        r.copies = impressora.Copies;
        r.fromPage = impressora.PageNumbers ? impressora.FromPage : 0;
        r.toPage = impressora.PageNumbers ? impressora.ToPage : 0;
        impresso = ImprimeRelatorio(r, false);
    }
    // Marked only once the request is printed; a failed print leaves the titles as they were.
    if (impresso)
        db::execSql(q.database().connection(),
                    QStringLiteral("UPDATE /*PRG #4043*/ PALUN_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1\n"
                                   " WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = %1)")
                        .arg(kListaCheque));
}
