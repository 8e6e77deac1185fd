// The conference tab: the invoice's divergences, those sent to the purchasing divergence
// console and those it resolved, and sending the divergences to analysis and taking them back.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"

#include "entry/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using consultas::Abre;
using consultas::Executa;

// The two captions also serve as the button's state: b_EnviarAnaliseClick compares the caption
// with them to choose between sending and undoing. Setting any other text on the button would make
// a click do neither.
const QString kEnviar = QStringLiteral("Enviar para Análise");
const QString kDesfazer = QStringLiteral("Desfazer Envio");

}  // namespace

// Builds the conference tab's queries, grids and events. Meant to run once per form, since another
// run would create a second set of widgets and layouts on the same pages. The queries are only
// prepared here; pgcConferenciaChange gives them the invoice and opens them.
void TF_Nota_Entrada_Detalhe_Novo::criaConferencia() {
    b_EnviarAnalise->setCaption(kEnviar);
    b_EnviarAnalise->OnClick = [this](QObject* s) { b_EnviarAnaliseClick(s); };
    pgcConferencia->OnChange = [this](QObject* s) { pgcConferenciaChange(s); };

    // Divergences whose occurrence is still open. The inner joins leave out a divergence that has
    // no occurrence item yet, and one with two items appears twice. A null situation counts as
    // pending, both in the filter and in the text shown.
    Q_DivergenciaCompra = consultas::Nova(QString(), QStringLiteral(
        "SELECT dv.DESCRICAO OCORRENCIA, dv.VALOR_A, dv.VALOR_B, dv.TIPO, dv.id_nota_entrada_divergencia,\n"
        "it.ID_NOTA_ENTRADA_OCORRENCIA,\n"
        "DECODE(o.situacao,'P','Pendente','A','Aguardando Aprovação','R','Resolvida','Pendente') situacao_ocorrencia\n"
        "FROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA dv\n"
        "JOIN palun_mat.nota_entrada_ocorr_item it ON it.id_nota_entrada_divergencia = dv.id_nota_entrada_divergencia\n"
        "JOIN palun_mat.nota_entrada_ocorrencia o ON o.id_nota_entrada_ocorrencia = it.id_nota_entrada_ocorrencia\n"
        "WHERE dv.sequencial_nota_entrada = :sequencial_nota_entrada\n"
        "AND NVL(o.situacao,'P') <> 'R'\n"
        "ORDER BY dv.id_nota_entrada_divergencia"));
    DS_DivergenciaCompra = std::make_unique<db::DataSource>(QStringLiteral("DS_DivergenciaCompra"), Q_DivergenciaCompra.get());
    // The other side of the previous query: items whose occurrence is resolved. The occurrence
    // type is joined with LEFT JOIN, so an item without one still appears, with empty type
    // columns.
    Q_ItensOcorencias = consultas::Nova(QString(), QStringLiteral(
        "SELECT i.id_nota_entrada_ocorr_item, i.id_nota_entrada_ocorrencia, i.id_ocorrencias_compras, i.justificativa,\n"
        "i.usuario_criacao, i.data_criacao, i.usuario_aprovacao, i.data_aprovacao,\n"
        "dv.descricao descricao_divergencia,\n"
        "DECODE(dv.tipo_divergencia,'NO','Nota Entrada x Ordem Compra','NF','Nota Entrada x Físico',dv.tipo_divergencia) "
        "descricao_tipo_divergencia,\n"
        "oc.descricao descricao_ocorrencia_compras,\n"
        "DECODE(i.situacao,'P','Pendente','N','Aguardando Aprovação','A','Aprovada','R','Reprovada') descricao_situacao,\n"
        "oc.necessita_devolucao_integral, oc.necessita_ajustes, oc.necessita_complemento, oc.necessita_devolucao_parcial,\n"
        "oc.necessita_justificativa, NVL(oc.necessita_aprovacao,0) necessita_aprovacao, oc.aceita_entrega_parcial,\n"
        "i.situacao, i.operacao, o.situacao situacao_ocorrencia\n"
        "FROM palun_mat.nota_entrada_ocorr_item i\n"
        "JOIN palun_mat.nota_entrada_ocorrencia o ON o.id_nota_entrada_ocorrencia = i.id_nota_entrada_ocorrencia\n"
        "JOIN PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA dv ON dv.id_nota_entrada_divergencia = i.id_nota_entrada_divergencia\n"
        "LEFT JOIN palun_mat.ocorrencias_compras oc ON oc.id_ocorrencias_compras = i.id_ocorrencias_compras\n"
        "WHERE dv.sequencial_nota_entrada = :sequencial_nota_entrada\n"
        "AND o.situacao = 'R'\n"
        "ORDER BY i.id_nota_entrada_ocorrencia"));
    DS_ItensOcorencias = std::make_unique<db::DataSource>(QStringLiteral("DS_ItensOcorencias"), Q_ItensOcorencias.get());

    // Divergências Compra: the grid and the current row's occurrence.
    {
        auto* l = new QVBoxLayout(tbsDivergenciaCompra);
        cxGrid1 = new ui::DBGrid(tbsDivergenciaCompra, QStringLiteral("cxGrid1"));
        MontaGradeDivergencias(*cxGrid1, *DS_DivergenciaCompra, *Q_DivergenciaCompra);
        // The stretch of 1 gives the grid the spare height and keeps the status line below at its
        // natural size.
        l->addWidget(cxGrid1, 1);
        auto* linha = new QHBoxLayout();
        linha->addWidget(new ui::Label(tbsDivergenciaCompra, {}, QStringLiteral("     Situação ")));
        DBTextSituacaoOcorrencia = new ui::DBText(tbsDivergenciaCompra, QStringLiteral("DBTextSituacaoOcorrencia"));
        DBTextSituacaoOcorrencia->setDataField(QStringLiteral("SITUACAO_OCORRENCIA"));
        DBTextSituacaoOcorrencia->setDataSource(DS_DivergenciaCompra.get());
        linha->addWidget(DBTextSituacaoOcorrencia);
        linha->addWidget(new ui::Label(tbsDivergenciaCompra, {}, QStringLiteral("ID Ocorrência:")));
        DBTextIdOcorrencia = new ui::DBText(tbsDivergenciaCompra, QStringLiteral("DBTextIdOcorrencia"));
        DBTextIdOcorrencia->setDataField(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"));
        DBTextIdOcorrencia->setDataSource(DS_DivergenciaCompra.get());
        linha->addWidget(DBTextIdOcorrencia);
        linha->addStretch(1);
        l->addLayout(linha);
    }
    // Divergências Resolvidas: the occurrence items that resolved them.
    {
        auto* l = new QVBoxLayout(tbsDivergenciaResolvida);
        grd_ItensOcorrencias = new ui::DBGrid(tbsDivergenciaResolvida, QStringLiteral("grd_ItensOcorrencias"));
        grd_ItensOcorrencias->setDataSource(DS_ItensOcorencias.get());
        grd_ItensOcorrencias->setReadOnly(true);
        // Usuário and Data each head two columns: the first pair is the creation, the second the
        // approval. The titles are read as UTF-8 because of their accents, while the field names
        // are plain ASCII.
        static const std::pair<const char*, const char*> colunas[] = {
            {"DESCRICAO_DIVERGENCIA", "Divergência"},   {"DESCRICAO_TIPO_DIVERGENCIA", "Tipo"},
            {"ID_OCORRENCIAS_COMPRAS", "Ocorrência"},    {"DESCRICAO_OCORRENCIA_COMPRAS", "Descrição"},
            {"JUSTIFICATIVA", "Justificativa"},          {"USUARIO_CRIACAO", "Usuário"},
            {"DATA_CRIACAO", "Data"},                    {"USUARIO_APROVACAO", "Usuário"},
            {"DATA_APROVACAO", "Data"},                  {"DESCRICAO_SITUACAO", "Situação"}};
        for (const auto& [campo, titulo] : colunas)
            grd_ItensOcorrencias->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), 110);
        l->addWidget(grd_ItensOcorrencias, 1);
    }
}

// Asks the database on each call, for the company of the current invoice, so a change in the
// parameters or a move to another company is seen at once. A company without a parameter row
// counts as not using the console.
bool TF_Nota_Entrada_Detalhe_Novo::usaConsoleDivergencia() {
    auto p = Abre(QStringLiteral("SELECT NVL(UTILIZA_CONSOLE_DIVERGENCIA,0) FROM PALUN_MAT.NOTA_ENTRADA_PARAMETROS "
                                 "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                  {{QStringLiteral("CODIGO_EMPRESA"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    return !p->IsEmpty() && p->Fields(0).AsInteger() == 1;
}

// Pages 2 and 3 are there only with the console.
void TF_Nota_Entrada_Detalhe_Novo::TabSheetConferenciaShow() {
    const bool console = usaConsoleDivergencia();
    tbsDivergenciaCompra->setTabVisible(console);
    tbsDivergenciaResolvida->setTabVisible(console);
}

// Refreshes the page just opened. The filter on Q_Compra is dropped first, so leaving the
// purchasing page brings the full list back, and is set again for that page alone. The queries are
// reopened only for companies that use the divergence console.
void TF_Nota_Entrada_Detalhe_Novo::pgcConferenciaChange(QObject*) {
    Q_Compra->setFiltered(false);
    ui::TabSheet* pagina = pgcConferencia->ActivePage();
    if (pagina == tbsDivergenciaCompra) {
        Q_Compra->setFilter(QStringLiteral("Situacao = 'P' "));
        Q_Compra->setFiltered(true);
        b_EnviarAnalise->setEnabled(true);
    }
    // Without the console the work ends here, with just the filter and the button set.
    if (!usaConsoleDivergencia()) return;
    const core::Variant sequencial = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Closing before the parameter is set makes the next opening read the current invoice's rows
    // instead of keeping those of an earlier one.
    auto reabreCom = [&sequencial](db::Query& q) {
        q.Close();
        q.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
        q.Open();
    };
    if (pagina == tbsDivergenciaNota) {
        Q_Compra->setFiltered(false);
        reabreCom(*Q_Compra);
    } else if (pagina == tbsDivergenciaCompra) {
        reabreCom(*Q_DivergenciaCompra);
        // Replaces the plain enabling above: with the console there must be at least one open
        // divergence. Situation O is the one written when the invoice is sent, so the caption
        // offers to undo exactly while the invoice is in analysis.
        b_EnviarAnalise->setEnabled(!Q_DivergenciaCompra->IsEmpty());
        b_EnviarAnalise->setCaption(campo(QStringLiteral("SITUACAO_NOTA")).AsString() == QLatin1String("O") ? kDesfazer : kEnviar);
    } else if (pagina == tbsDivergenciaResolvida) {
        reabreCom(*Q_ItensOcorencias);
    }
}

// ---- sending to analysis ----

void TF_Nota_Entrada_Detalhe_Novo::b_EnviarAnaliseClick(QObject*) {
    // The caption decides the direction. Either way the steps are the same: confirm, store pending
    // edits, change the situation directly in the table, reload the list and then lock or release
    // the screen. The sequence is kept in a local because the list is closed and reopened along
    // the way.
    const core::Variant sequencial = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    if (b_EnviarAnalise->Caption() == kEnviar) {
        if (ui::MessageDlg(QStringLiteral("Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?"),
                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            core::Abort();
        // What was typed in the header is stored before the list is read again.
        if (emEdicao()) Grava();
        // SQL reads both right-hand sides from the row as it was before the update, so an invoice
        // in situation X ends with O as current and X as previous. That saved value is what
        // undoing puts back.
        Executa(QStringLiteral("update PALUN_MAT.NOTA_ENTRADA set SITUACAO_ANTERIOR = SITUACAO, SITUACAO = 'O' "
                               "where sequencial_nota_entrada = :id_nota_entrada"),
                {{QStringLiteral("id_nota_entrada"), sequencial}});
        b_EnviarAnalise->setCaption(kDesfazer);
        // The update went past the list, so it must be read again before the form can show the new
        // situation.
        recarregaNota();
        habilitaTelaAnalise(false);
        ativaDesativaTela(false);
    } else if (b_EnviarAnalise->Caption() == kDesfazer) {
        if (ui::MessageDlg(QStringLiteral("Deseja \"desfazer\" o envio das divergências da Nota Fiscal de Entrada para Análise?"),
                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            core::Abort();
        // Undoing is refused while any divergence of the invoice has a situation other than P. The
        // check comes before anything is stored, so a refusal leaves both the header edits and the
        // table as they were.
        if (!Abre(QStringLiteral("SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = "
                                 ":SequencialNotaEntrada AND SITUACAO <> 'P'"),
                  {{QStringLiteral("SequencialNotaEntrada"), sequencial}})
                 ->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("É necessário desfazer a Resolução no Console de Divergências Compras Suprimentos antes de "
                                          "Desfazer o Envio!"),
                           ui::mtError, ui::mbOK);
            core::Abort();
        }
        if (emEdicao()) Grava();
        // The mirror of sending: previous X and current O become current X and no previous, since
        // Oracle stores an empty string as null.
        Executa(QStringLiteral("update PALUN_MAT.NOTA_ENTRADA set SITUACAO = SITUACAO_ANTERIOR, SITUACAO_ANTERIOR = '' "
                               "where sequencial_nota_entrada = :id_nota_entrada"),
                {{QStringLiteral("id_nota_entrada"), sequencial}});
        b_EnviarAnalise->setCaption(kEnviar);
        recarregaNota();
        habilitaTelaAnalise(true);
        ativaDesativaTela(true);
    }
    b_conferir_nota->setCaption(QStringLiteral("&Fechar Nota"));
    FecharNota1->setCaption(QStringLiteral("Fechar Nota"));
}

// Reopens the list and returns to the same invoice. The sequence is read before closing, while the
// row is still there. Bound controls are switched off meanwhile so they do not follow the cursor
// through the reload, and they are switched on again on the error path too, or the form would stay
// frozen.
void TF_Nota_Entrada_Detalhe_Novo::recarregaNota() {
    db::Query& nf = lista();
    const core::Variant sequencial = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    nf.DisableControls();
    try {
        nf.Close();
        nf.Open();
        nf.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial);
    } catch (...) {
        nf.EnableControls();
        throw;
    }
    nf.EnableControls();
}

// Locks or releases the form around an analysis. The conference and items tabs and the purchasing
// divergences page are skipped, so that while the invoice is locked the user can still reach the
// divergences and undo the sending.
void TF_Nota_Entrada_Detalhe_Novo::habilitaTelaAnalise(bool Habilitar) {
    pnTopoEsquerdo->setEnabled(Habilitar);
    B_Grava->setEnabled(Habilitar);
    b_conferir_nota->setEnabled(Habilitar);
    btnProtocolo->setEnabled(Habilitar);
    for (int i = 0; i < PageControl1->PageCount(); ++i) {
        ui::TabSheet* aba = PageControl1->Pages(i);
        if (aba != TabSheetConferencia && aba != TabSheetItens) aba->setEnabled(Habilitar);
    }
    for (int i = 0; i < pgcConferencia->PageCount(); ++i) {
        ui::TabSheet* aba = pgcConferencia->Pages(i);
        if (aba != tbsDivergenciaCompra) aba->setEnabled(Habilitar);
    }
    // The search goes through the whole form, so group boxes inside the skipped tabs are locked as
    // well.
    for (ui::GroupBox* g : findChildren<ui::GroupBox*>()) g->setEnabled(Habilitar);
    // Enabled whatever the argument, as this button is the way back from a locked screen.
    b_EnviarAnalise->setEnabled(true);
}
