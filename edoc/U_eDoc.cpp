/*
 * Builds the e-Doc manager screen in code and drives it for a single note, a cattle purchase order
 * or a loading list. The constructor prepares the queries, then the widgets bound to them. A
 * gerenciar... method then picks the tab, opens its query, sets the emission state and shows the
 * form modally; FormShow runs inside that call and reads the state left in members such as
 * reduzida_, origemNota_ and situacaoNota_, so these must be set first. Button clicks are routed
 * by the active tab, behind a guard that stops a transmission while FSemControle is set.
 */
#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "platform/core/ScopeGuard.h"
#include "platform/report/Report.h"
#include "edoc/U_eDocContingenciaEPEC.h"

#include "edoc/U_eDoc_SQL.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Points at the latest form built: the constructor sets it, and the destructor clears it if it
// still points at that form.
TF_eDoc* F_eDoc = nullptr;

namespace {

// Holds a column and its caption as plain literals. The column is read as Latin-1 and also becomes
// part of the widget names; the caption is read as UTF-8 because it carries accents.
struct Rotulo {
    const char* campo;
    const char* legenda;
};

// The labelled texts of a one-note tab, two columns of them.
void rotulos(QWidget* aba, db::DataSource* fonte, const QString& prefixo, std::initializer_list<Rotulo> campos, QGridLayout* grade) {
    // Keys and protocols take a whole line; the other texts go two by line.
    int linha = 0, coluna = 0;
    for (const Rotulo& r : campos) {
        const QString campo = QLatin1String(r.campo);
        // The test is on the beginning of the name, so CHAVE_ACESSO_NFE and PROTOCOLO_CANCELAMENTO
        // get a whole line as well.
        const bool longo = campo.startsWith(QLatin1String("CHAVE_ACESSO")) || campo.startsWith(QLatin1String("PROTOCOLO"));
        // The prefix keeps names apart when two groups show data of the same source, as NFe_ and
        // Canc_ do. Other code finds a text by this name, so changing the pattern breaks that
        // search.
        auto* legenda = new ui::Label(aba, prefixo + QStringLiteral("lbl") + campo, QString::fromUtf8(r.legenda));
        auto* valor = new ui::DBText(aba, prefixo + QStringLiteral("txt") + campo);
        valor->setDataSource(fonte);
        valor->setDataField(campo);
        valor->setMinimumWidth(160);
        // A long text that would start in the second half moves down first; without this it would
        // begin at grid column 2 and span past the two pairs.
        if (longo && coluna) ++linha, coluna = 0;
        grade->addWidget(legenda, linha, coluna * 2);
        // A pair takes two grid columns: pair 0 uses 0 and 1, pair 1 uses 2 and 3. A long value
        // spans three, from 1 to 3, and so covers the place of the second pair.
        grade->addWidget(valor, linha, coluna * 2 + 1, 1, longo ? 3 : 1);
        if (longo || coluna) ++linha, coluna = 0;
        else coluna = 1;
    }
    // The spare width goes to the value columns 1 and 3, so the captions stay next to their values
    // when the form grows.
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
}

using Coluna = edoc::ColunaGrade;

// Creates a grid on the tab and adds its columns in the order given, which is also the order
// Columns(i) counts by.
ui::DBGrid* grade(QWidget* aba, const QString& nome, db::DataSource* fonte, const std::vector<Coluna>& colunas) {
    auto* g = new ui::DBGrid(aba, nome);
    g->setDataSource(fonte);
    for (const Coluna& c : colunas) {
        ui::GridColumn& col = g->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        // SEL is the tick column and gets its own setup. The other columns are read-only, so the
        // user can mark documents but not alter their data in the grid.
        if (QLatin1String(c.campo) == QLatin1String("SEL")) {
            edoc::colunaSelecao(col);
        } else {
            col.setReadOnly(true);
        }
    }
    return g;
}

}  // namespace

// Opens the builder above, which is local to this file, to the rest of the program, so that grids
// made elsewhere follow the same rules for SEL and read-only columns.
ui::DBGrid* edoc::gradeDocumentos(QWidget* aba, const QString& nome, db::DataSource* fonte, std::initializer_list<ColunaGrade> colunas) {
    return grade(aba, nome, fonte, colunas);
}

TF_eDoc::TF_eDoc(QWidget* owner) : TF_Single_Form5(owner, QStringLiteral("F_eDoc")) {
    F_eDoc = this;
    setCaption(QStringLiteral("Gerenciador e-Doc"));
    setClientSize(900, 605);
    // The queries come first, with their SQL and events, because the widgets are then tied to data
    // sources and fields. criaDocumentos runs last, when the tabs and buttons exist.
    criaConsultas();
    criaTela();
    criaDocumentos();
    // Stays hidden until gerenciarNFe meets an imported note and switches to the reduced form.
    TabSheetDFe->setTabVisible(false);
}

TF_eDoc::~TF_eDoc() {
    // If a second form was built meanwhile, the pointer is already its own and must not be cleared
    // here.
    if (F_eDoc == this) F_eDoc = nullptr;
}

void TF_eDoc::criaConsultas() {
    // Pairs a query with its statement, given as a list of text pieces. Nothing is opened here:
    // the entry points set the parameters and open what they need.
    const std::pair<db::Query*, QStringList> consultas[] = {
        {&Q_NFe, edoc_sql::nfe()},
        {&Q_NotasDestinadas, edoc_sql::notasDestinadas()},
        {&Q_Romaneio, edoc_sql::romaneio()},
        {&Q_OrdemCompra, edoc_sql::ordemCompra()},
        {&Q_Parametros, edoc_sql::parametros()},
        {&Q_ParametrosVendas, edoc_sql::parametrosVendas()},
        {&Q_NFeSelecionada, edoc_sql::nfeSelecionada()},
        {&Q_Cte, edoc_sql::cte()},
        {&Q_Viagem, edoc_sql::viagem()},
        {&Q_CTeSelecionado, edoc_sql::cteSelecionado()},
        {&Q_Observacoes, edoc_sql::observacoes()},
        {&Q_ViagemCteNfe, edoc_sql::viagemCteNfe()},
        {&Q_VerificaFat_NFe_CTe, edoc_sql::verificaFatNFeCTe()},
        {&Q_VerificaControle, {QStringLiteral("SELECT * FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = :P_NOTA_SAIDA")}},
        {&Q_UsuarioPreferencias,
         {QStringLiteral("SELECT up.* FROM palun.usuario_preferencias up, palun_rh.funcionario f"),
          QStringLiteral(" WHERE up.id_entidade = f.id_entidade AND f.username = USER")}},
    };
    for (const auto& [q, sql] : consultas) {
        consultas::Prepara(*q, sql);
    }
    // SEL is set in the cache only: the grids' ticks never reach the database; nor does the
    // numbering the send copies into the selection.
    for (db::Query* q : {&Q_NFe, &Q_NotasDestinadas, &Q_Romaneio, &Q_OrdemCompra, &Q_NFeSelecionada, &Q_Cte, &Q_Viagem, &Q_CTeSelecionado})
        q->setCachedUpdates(true);
    // The handlers receive the dataset, which lets one method serve two queries: Q_Viagem with
    // Q_ViagemCteNfe, and Q_NFe with Q_OrdemCompra. A change in a shared handler affects both.
    Q_Cte.AfterOpen = [this](db::DataSet& d) { Q_CteAfterOpen(d); };
    Q_Viagem.AfterOpen = [this](db::DataSet& d) { Q_ViagemAfterOpen(d); };
    Q_ViagemCteNfe.AfterOpen = [this](db::DataSet& d) { Q_ViagemAfterOpen(d); };
    Q_Romaneio.AfterScroll = [this](db::DataSet& d) { Q_RomaneioAfterScroll(d); };
    Q_VerificaControle.BeforeOpen = [this](db::DataSet& d) { Q_VerificaControleBeforeOpen(d); };
    Q_NFe.AfterOpen = [this](db::DataSet& d) { Q_NFeAfterOpen(d); };
    Q_OrdemCompra.AfterOpen = [this](db::DataSet& d) { Q_NFeAfterOpen(d); };
    Q_Romaneio.AfterOpen = [this](db::DataSet& d) { Q_RomaneioAfterOpen(d); };
}

// Stacks the EPEC strip, the certificate panel and a middle row in Corpo. The middle row gives
// three parts of the width to the tabs, selection bar and log on the left and one part to the
// buttons and the manager box on the right.
void TF_eDoc::criaTela() {
    // The EPEC strip, at the top.
    pnlAlerta = new ui::Panel(this, QStringLiteral("pnlAlerta"));
    pnlAlerta->setFixedHeight(28);
    auto* alerta = new QHBoxLayout(pnlAlerta);
    alerta->setContentsMargins(2, 2, 2, 2);
    btnContingencia = new ui::SpeedButton(pnlAlerta, QStringLiteral("btnContingencia"), QStringLiteral("EPEC"));
    btnContingencia->setHint(QStringLiteral("Visualizar e Transmitir Documentos EPEC não Autorizados"));
    btnContingencia->OnClick = [this](QObject*) { abreContingenciaEPEC(); };
    pnlDocumentoContingencia = new ui::Panel(pnlAlerta, QStringLiteral("pnlDocumentoContingencia"));
    pnlDocumentoContingencia->setColor(ui::clRed);
    auto* faixa = new QHBoxLayout(pnlDocumentoContingencia);
    faixa->setContentsMargins(2, 0, 2, 0);
    // The %s is the place of the number of pending documents. The strip is hidden at the end of
    // its setup, so the raw mark does not show while no number has been put in.
    lblTextoDocumentosPendentes = new ui::Label(pnlDocumentoContingencia, QStringLiteral("lblTextoDocumentosPendentes"),
                                                QStringLiteral("Documentos em Contingência não Autorizados: %s (Transmitir)"));
    lblTextoDocumentosPendentes->setAlignment(Qt::AlignCenter);
    lblTextoDocumentosPendentes->setFontColor(QColor(255, 255, 255));
    // The whole red strip opens the dialog, as its "(Transmitir)" promises.
    pnlDocumentoContingencia->OnClick = [this](QObject*) { abreContingenciaEPEC(); };
    pnlDocumentoContingencia->setCursor(Qt::PointingHandCursor);
    faixa->addWidget(lblTextoDocumentosPendentes);
    alerta->addWidget(btnContingencia);
    alerta->addWidget(pnlDocumentoContingencia, 1);
    pnlAlerta->setVisible(false);
    Corpo->addWidget(pnlAlerta);

    pnlVerificaCertificado = new ui::Panel(this, QStringLiteral("pnlVerificaCertificado"));
    auto* certificado = new QHBoxLayout(pnlVerificaCertificado);
    certificado->setContentsMargins(4, 2, 4, 2);
    lblInfoCertificado = new ui::Label(pnlVerificaCertificado, QStringLiteral("lblInfoCertificado"));
    lblInfoCertificado->setWordWrap(true);
    lblInfoCertificado->setFontColor(ui::clRed);
    lblDataCertificado = new ui::Label(pnlVerificaCertificado, QStringLiteral("lblDataCertificado"), QStringLiteral("Data Certificado"));
    lblInfoDataCertificado = new ui::Label(pnlVerificaCertificado, QStringLiteral("lblInfoDataCertificado"));
    certificado->addWidget(lblInfoCertificado, 1);
    certificado->addWidget(lblDataCertificado);
    certificado->addWidget(lblInfoDataCertificado);
    Corpo->addWidget(pnlVerificaCertificado);

    auto* meio = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    // Creation order is tab order, which is why the NF-e and DFe tabs are built by their own
    // methods at this point. The tabs created bare here are filled further down, once PageControl1
    // holds them.
    criaAbaNFe();
    TabSheetRomaneio = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetRomaneio"), QStringLiteral("Romaneio"));
    TabSheetOrdemCompra = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetOrdemCompra"), QStringLiteral("Ordem de Compra"));
    TabSheetCTe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetCTe"), QStringLiteral("CTe"));
    TabSheetViagem = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetViagem"), QStringLiteral("Viagem"));
    TabSheetNFSe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetNFSe"), QStringLiteral("NFSe"));
    TabSheetMDFe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetMDFe"), QStringLiteral("MDFe"));
    criaAbaDFe();

    DBTVRomaneio = grade(TabSheetRomaneio, QStringLiteral("DBTVRomaneio"), &DS_Romaneio,
                         {{"SEL", "", 28}, {"ID_NOTA_FISCAL", "ID", 60}, {"MODELO", "Mod", 40}, {"ESPECIE", "Esp", 45},
                          {"SERIE", "Série", 45}, {"NUMERO_DOCUMENTO", "Documento", 75}, {"SEQUENCIAL_ROMANEIO", "Romaneio", 70},
                          {"SITUACAO_NOTA", "Situação", 100}, {"MODO", "Modo", 80}, {"PEDIDO", "Pedido", 60},
                          {"REENTREGA", "Reentrega", 65}, {"ID_ENTIDADE_DEST", "Destinatário", 80}, {"NOME_DEST", "Razão Social", 180},
                          {"DATA_EMISSAO", "Emissão", 80}, {"DATA_SAIDA", "Movimento", 80}, {"VALOR_TOTAL", "Valor Total", 90},
                          {"SEQUENCIAL_CATEGORIA", "Categoria", 70}, {"USUARIO_CRIACAO", "Usuário Criação", 90},
                          {"CHAVE_ACESSO", "Chave de Acesso", 280}, {"PESO_BRUTO", "Peso Bruto", 80},
                          {"TRANSPORTADORA", "Transportadora", 150}});
    DBTVOrdemCompra = grade(TabSheetOrdemCompra, QStringLiteral("DBTVOrdemCompra"), &DS_OrdemCompra,
                            {{"SEL", "", 28}, {"ID_NOTA_FISCAL", "ID", 60}, {"TIPO", "Tipo", 90}, {"MODELO", "Mod", 40},
                             {"ESPECIE", "Esp", 45}, {"SERIE", "Série", 45}, {"NUMERO_DOCUMENTO", "Documento", 75},
                             {"SITUACAO_NOTA", "Situação", 100}, {"MODO", "Modo", 80}, {"SEQUENCIAL_CATEGORIA", "Categoria", 70},
                             {"ID_ENTIDADE_DEST", "Fornecedor", 80}, {"NOME_DEST", "Razão Social", 180}, {"DATA_EMISSAO", "Emissão", 80},
                             {"DATA_SAIDA", "Movimento", 80}, {"VALOR_TOTAL", "Valor Total", 90},
                             {"USUARIO_CRIACAO", "Usuário Criação", 90}, {"CHAVE_ACESSO", "Chave Acesso", 280}});
    // Column 1 is ID_NOTA_FISCAL, as SEL is column 0. The index is a position in the list above: a
    // column put before it would make this line hide the wrong one.
    DBTVOrdemCompra->Columns(1).setVisible(false);
    btnObservacoesRomaneio = new ui::SpeedButton(TabSheetRomaneio, QStringLiteral("btnObservacoesRomaneio"), QStringLiteral("Observações"));
    btnPlanilhaRomaneio = new ui::SpeedButton(TabSheetRomaneio, QStringLiteral("btnPlanilhaRomaneio"), QStringLiteral("Planilha"));
    btnDesfazer = new ui::SpeedButton(TabSheetRomaneio, QStringLiteral("btnDesfazer"), QStringLiteral("Desfazer Faturamento"));
    btnObservacoesCompraGado = new ui::SpeedButton(TabSheetOrdemCompra, QStringLiteral("btnObservacoesCompraGado"), QStringLiteral("Observações"));
    // Gives both tabs the same arrangement: the grid takes the free height and the tab's own
    // buttons sit in a bar under it, pushed to the left by the stretch.
    for (auto [aba, g, extras] : {std::tuple{TabSheetRomaneio, DBTVRomaneio, std::vector<QWidget*>{btnObservacoesRomaneio, btnPlanilhaRomaneio, btnDesfazer}},
                                  std::tuple{TabSheetOrdemCompra, DBTVOrdemCompra, std::vector<QWidget*>{btnObservacoesCompraGado}}}) {
        auto* l = new QVBoxLayout(aba);
        l->addWidget(g, 1);
        auto* barra = new QHBoxLayout;
        for (QWidget* w : extras) barra->addWidget(w);
        barra->addStretch(1);
        l->addLayout(barra);
    }
    // The loading list and the purchase order share one method for their notes, so it must work
    // out from the screen's state which tab is in use.
    btnObservacoesRomaneio->OnClick = [this](QObject*) { observacoes(); };
    btnObservacoesCompraGado->OnClick = [this](QObject*) { observacoes(); };
    btnPlanilhaRomaneio->OnClick = [this](QObject* s) { btnExportaRomaneioExcelClick(s); };
    // Needs TabSheetCTe and TabSheetViagem, created above, since it puts the grids and the trip's
    // buttons on them.
    criaAbasCTe();
    esquerda->addWidget(PageControl1, 3);

    // The selection bar acts on lists of documents. gerenciarNFe hides it, as it shows one note,
    // while the purchase order and the loading list show it.
    Panel4 = new ui::Panel(this, QStringLiteral("Panel4"));
    auto* selecao = new QHBoxLayout(Panel4);
    selecao->setContentsMargins(2, 2, 2, 2);
    b_SelecionarTodos = new ui::SpeedButton(Panel4, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = new ui::SpeedButton(Panel4, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = new ui::SpeedButton(Panel4, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    for (ui::SpeedButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) selecao->addWidget(b);
    selecao->addStretch(1);
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    esquerda->addWidget(Panel4);

    gbProgresso = new ui::GroupBox(this, QStringLiteral("gbProgresso"), QStringLiteral("Progresso"));
    auto* progresso = new QVBoxLayout(gbProgresso);
    RichProgresso = new ui::RichLog(gbProgresso, QStringLiteral("RichProgresso"));
    progresso->addWidget(RichProgresso);
    esquerda->addWidget(gbProgresso, 2);

    pnlFalhaComunicacao = new ui::Panel(this, QStringLiteral("pnlFalhaComunicacao"));
    auto* falha = new QVBoxLayout(pnlFalhaComunicacao);
    lblFalhaComunicacao = new ui::Label(pnlFalhaComunicacao, QStringLiteral("lblFalhaComunicacao"));
    lblFalhaComunicacao->setWordWrap(true);
    lblFalhaComunicacao->setFontColor(ui::clRed);
    falha->addWidget(lblFalhaComunicacao);
    // Starts hidden. It has the same stretch as the progress box, so when shown it claims an equal
    // share of the height.
    pnlFalhaComunicacao->setVisible(false);
    esquerda->addWidget(pnlFalhaComunicacao, 2);
    meio->addLayout(esquerda, 3);

    auto* direita = new QVBoxLayout;
    // criaBotoes creates Panel1 and Pnl_Impressao, and criaGerenciador creates GroupBoxEdoc, so
    // both calls must come before the addWidget that uses their result.
    criaBotoes();
    direita->addWidget(Panel1);
    direita->addWidget(Pnl_Impressao);
    criaGerenciador();
    direita->addWidget(GroupBoxEdoc);
    direita->addStretch(1);
    meio->addLayout(direita, 1);
    Corpo->addLayout(meio, 1);

    TimerAtualizaStatus = new ui::Timer(this, QStringLiteral("TimerAtualizaStatus"));
    // In milliseconds: 180000 is three minutes between two checks of the status. The timer is
    // enabled here, so it runs from the building of the form and not from its first display.
    TimerAtualizaStatus->setInterval(180000);
    TimerAtualizaStatus->OnTimer = [this](QObject* s) { TimerAtualizaStatusTimer(s); };
    TimerAtualizaStatus->setEnabled(true);
    TimerStandBy = new ui::Timer(this, QStringLiteral("TimerStandBy"));
    // 60000 milliseconds, one tick per minute.
    TimerStandBy->setInterval(60000);
    TimerStandBy->OnTimer = [this](QObject* s) { TimerStandByTimer(s); };
    criaImpressao();
    criaComprovantes();
    criaAbaMDFe();
    criaAbaNFSe();
    // Tied last on purpose of order: adding pages can change the active one, and the handler would
    // then run on a screen whose grids and buttons do not exist yet.
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
}

void TF_eDoc::criaAbaNFe() {
    TabSheetNFe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetNFe"), QStringLiteral("NFe"));
    auto* l = new QVBoxLayout(TabSheetNFe);
    auto* g = new QGridLayout;
    // These texts and the cancellation box below read the same source, DS_NFe, so they move
    // together with the current row of Q_NFe and need no refresh of their own.
    rotulos(TabSheetNFe, &DS_NFe, QStringLiteral("NFe_"),
            {{"ID_NOTA_FISCAL", "ID"}, {"TIPO", "Tipo"}, {"NUMERO_DOCUMENTO", "Documento"}, {"ID_ENTIDADE_DEST", "Entidade"},
             {"NOME_DEST", "Razão Social"}, {"DATA_EMISSAO", "Data Emissão"}, {"VALOR_TOTAL", "Valor"},
             {"CHAVE_ACESSO", "Chave de Acesso"}, {"SITUACAO_NOTA", "Situação"}, {"MODO", "Modo"}, {"PROTOCOLO", "Protocolo"},
             {"USUARIO_CRIACAO", "Feito por"}},
            g);
    l->addLayout(g);
    gbCancelamento = new ui::GroupBox(TabSheetNFe, QStringLiteral("gbCancelamento"), QStringLiteral("Cancelamento"));
    auto* c = new QGridLayout(gbCancelamento);
    rotulos(gbCancelamento, &DS_NFe, QStringLiteral("Canc_"),
            {{"PROTOCOLO_CANCELAMENTO", "Protocolo"}, {"USUARIO_CANCELAMENTO", "Usuário"}}, c);
    // gerenciarNFe shows the box when the note's SITUACAO is C.
    gbCancelamento->setVisible(false);
    l->addWidget(gbCancelamento);
    l->addStretch(1);
    criaMenuChaveAcesso();
}

void TF_eDoc::criaAbasCTe() {
    // One list serves the CT-e tab and the trip tab, so a column added here appears in both grids.
    const std::initializer_list<Coluna> colunas = {
        {"SEL", "", 28},           {"ID_CTE", "ID", 60},           {"MODELO", "Mod", 40},
        {"ESPECIE", "Esp", 45},    {"SERIE", "Série", 45},         {"NUMERO_DOCUMENTO", "Documento", 75},
        {"SITUACAO_NOTA", "Situação", 100}, {"MODO", "Modo", 80},  {"CATEGORIA", "Categoria", 150},
        {"DESTINATARIO", "Destinatário", 180}, {"DATA_EMISSAO", "Emissão", 80}, {"VALOR_TOTAL_CARGA", "Valor Carga", 90},
        {"VALOR_PRESTACAO_SERVICO_TOTAL", "Valor Prestação", 90}, {"USUARIO_CRIACAO", "Usuário Criação", 90},
        {"CHAVE_ACESSO", "Chave de Acesso", 280}};
    cxGridDBTCTeAvulso = grade(TabSheetCTe, QStringLiteral("cxGridDBTCTeAvulso"), &DS_Cte, colunas);
    // The trip's grid also shows the insurer's registration of each CT-e (a loading list's trip reads it).
    std::vector<Coluna> colunasViagem(colunas);
    // The two extra columns go into a copy, so the CT-e grid keeps the shared list. They come last
    // and leave the positions of the common columns equal in both grids.
    colunasViagem.push_back({"NUMERO_AVERBACAO", "Averbação", 110});
    colunasViagem.push_back({"SITUACAO_AVERBACAO", "Sit. Averbação", 80});
    cxGridDBTViagem = grade(TabSheetViagem, QStringLiteral("cxGridDBTViagem"), &DS_Viagem, colunasViagem);
    for (auto [aba, g] : {std::pair{TabSheetCTe, cxGridDBTCTeAvulso}, std::pair{TabSheetViagem, cxGridDBTViagem}}) {
        auto* l = new QVBoxLayout(aba);
        l->addWidget(g, 1);
    }
    btnObservacoesViagem = new ui::SpeedButton(TabSheetViagem, QStringLiteral("btnObservacoesViagem"), QStringLiteral("Observações"));
    btnObservacoesViagem->OnClick = [this](QObject* s) { btnObservacoesViagemClick(s); };
    auto* barra = new QHBoxLayout;
    barra->addWidget(btnObservacoesViagem);
    barra->addStretch(1);
    // The cast holds because the loop above has just given this tab a QVBoxLayout. With another
    // kind of layout there, or with this line before the loop, it would be invalid.
    static_cast<QVBoxLayout*>(TabSheetViagem->layout())->addLayout(barra);
    criaBotoesAverbacao();
    ligaSelecaoCTe();
    criaConsultasViagem();
}

void TF_eDoc::criaAbaDFe() {
    TabSheetDFe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetDFe"), QStringLiteral(" DFe "));
    auto* l = new QVBoxLayout(TabSheetDFe);
    auto* g = new QGridLayout;
    rotulos(TabSheetDFe, &DS_NotasDestinadas, QStringLiteral("DFe_"),
            {{"SEQUENCIAL_NOTA_ENTRADA", "ID"}, {"ESPECIE", "Espécie"}, {"NOTA_ENTRADA", "Documento"}, {"CODIGO", "Entidade"},
             {"NOME", "Razão Social"}, {"DATA_EMISSAO", "Data Emissão"}, {"VALOR_TOTAL", "Valor"},
             {"CHAVE_ACESSO_NFE", "Chave de Acesso"}, {"SITUACAO_NOTA", "Situação"}, {"MODO", "Modo"}, {"PROTOCOLO", "Protocolo"}},
            g);
    // The name is the one rotulos() builds: prefix DFe_, then txt, then the column. If the prefix
    // or the column changes, findChild returns null and the click below has no text to be tied to.
    DBText18 = TabSheetDFe->findChild<ui::DBText*>(QStringLiteral("DFe_txtCHAVE_ACESSO_NFE"));
    ligaCliqueChaveAcesso(DBText18);
    l->addLayout(g);
    l->addStretch(1);
}

void TF_eDoc::criaBotoes() {
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    auto* g = new QGridLayout(Panel1);
    lblOperacoes = new ui::Label(Panel1, QStringLiteral("lblOperacoes"), QStringLiteral("Operações"));
    lblImpressao = new ui::Label(Panel1, QStringLiteral("lblImpressao"), QStringLiteral("DANFE"));
    lblExtras = new ui::Label(Panel1, QStringLiteral("lblExtras"), QStringLiteral("Extras"));
    // Names are plain ASCII, captions are UTF-8. The buttons are children of Panel1, so hiding
    // that panel hides the whole set at once, which painelEmissao relies on.
    auto botao = [this](const char* nome, const char* legenda) {
        return new ui::SpeedButton(Panel1, QLatin1String(nome), QString::fromUtf8(legenda));
    };
    btnEnvia = botao("btnEnvia", "Envia");
    btnResolve = botao("btnResolve", "Resolve");
    btnCancela = botao("btnCancela", "Cancela");
    btnInutiliza = botao("btnInutiliza", "Inutiliza");
    btnEncerra = botao("btnEncerra", "Encerra");
    btnImprime = botao("btnImprime", "Imprime");
    btnPreview = botao("btnPreview", "Preview");
    btnExporta = botao("btnExporta", "Exporta XML");
    btnReenvia = botao("btnReenvia", "Reenvia Email");
    btnDocumentos = botao("btnDocumentos", "Documentos");
    BtnCertificados = botao("BtnCertificados", "Certificados");
    btnComprovantes = botao("btnComprovantes", "Comprovantes");
    btnMonitoramento = botao("btnMonitoramento", "Monitoramento");
    btnTermoCompromisso = botao("btnTermoCompromisso", "Termo Compromisso");
    // Three buttons fit in a row. The captions take rows 0, 3 and 5 across the three columns, and
    // their buttons follow in rows 1 and 2, in 4, and in 6 and 7.
    g->addWidget(lblOperacoes, 0, 0, 1, 3);
    g->addWidget(btnEnvia, 1, 0);
    g->addWidget(btnResolve, 1, 1);
    g->addWidget(btnCancela, 1, 2);
    g->addWidget(btnInutiliza, 2, 0);
    g->addWidget(btnEncerra, 2, 1);
    g->addWidget(lblImpressao, 3, 0, 1, 3);
    g->addWidget(btnImprime, 4, 0);
    g->addWidget(btnPreview, 4, 1);
    g->addWidget(btnExporta, 4, 2);
    g->addWidget(lblExtras, 5, 0, 1, 3);
    g->addWidget(btnReenvia, 6, 0);
    g->addWidget(btnDocumentos, 6, 1);
    g->addWidget(BtnCertificados, 6, 2);
    g->addWidget(btnComprovantes, 7, 0);
    g->addWidget(btnMonitoramento, 7, 1);
    g->addWidget(btnTermoCompromisso, 7, 2);
    // The NF-e, purchase order and loading list paths do not turn it on; the reduced form hides it
    // again explicitly.
    btnEncerra->setVisible(false);

    btnEnvia->OnClick = [this](QObject* s) { btnEnviaClick(s); };
    btnResolve->OnClick = [this](QObject* s) { btnResolveClick(s); };
    btnCancela->OnClick = [this](QObject* s) { btnCancelaClick(s); };
    btnInutiliza->OnClick = [this](QObject* s) { btnInutilizaClick(s); };
    btnTermoCompromisso->OnClick = [this](QObject* s) { btnTermoCompromissoClick(s); };
    btnMonitoramento->OnClick = [this](QObject* s) { BtnMonitoramentoClick(s); };
    btnExporta->OnClick = [this](QObject*) { exportarXmlFacade(); };
    btnReenvia->OnClick = [this](QObject* s) { btnReenviaClick(s); };

    // The counterpart of Panel1 for a company that does not issue NF-e. painelEmissao shows one of
    // the two and hides the other.
    Pnl_Impressao = new ui::Panel(this, QStringLiteral("Pnl_Impressao"));
    auto* impressao = new QHBoxLayout(Pnl_Impressao);
    BtnImprimeFormulario = new ui::SpeedButton(Pnl_Impressao, QStringLiteral("BtnImprimeFormulario"), QStringLiteral("Imprime"));
    BtnCancelaFormulario = new ui::SpeedButton(Pnl_Impressao, QStringLiteral("BtnCancelaFormulario"), QStringLiteral("Cancela Formulário"));
    impressao->addWidget(BtnImprimeFormulario);
    impressao->addWidget(BtnCancelaFormulario);
    Pnl_Impressao->setVisible(false);
    criaImpressaoLayout();
}

void TF_eDoc::criaGerenciador() {
    GroupBoxEdoc = new ui::GroupBox(this, QStringLiteral("GroupBoxEdoc"), QStringLiteral("Gerenciador e-Doc"));
    auto* g = new QGridLayout(GroupBoxEdoc);
    auto legenda = [this](const char* nome, const char* texto) {
        return new ui::Label(GroupBoxEdoc, QLatin1String(nome), QString::fromUtf8(texto));
    };
    lblAmbiente = legenda("lblAmbiente", "");
    lblModo = legenda("lblModo", "Modo");
    lblSefaz = legenda("lblSefaz", "");
    lblScan = legenda("lblScan", "");
    comboModo = new ui::ComboBox(GroupBoxEdoc, QStringLiteral("comboModo"));
    comboModo->setStyle(ui::csDropDownList);
    // The positions matter: FormShow disables FS-DA as item 1. A mode inserted before it would
    // make that call switch off another one.
    comboModo->setItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SCAN"), QStringLiteral("EPEC")});
    comboModo->setItemIndex(0);
    btnAtualizaStatus = new ui::SpeedButton(GroupBoxEdoc, QStringLiteral("btnAtualizaStatus"), QStringLiteral("Atualiza"));
    gbMotivoContingencia = new ui::GroupBox(GroupBoxEdoc, QStringLiteral("gbMotivoContingencia"), QStringLiteral("Motivo Contingência"));
    auto* motivo = new QVBoxLayout(gbMotivoContingencia);
    ComboBoxMotivoContingencia = new ui::ComboBox(gbMotivoContingencia, QStringLiteral("ComboBoxMotivoContingencia"));
    ComboBoxMotivoContingencia->setStyle(ui::csDropDownList);
    motivo->addWidget(ComboBoxMotivoContingencia);
    gbMotivoContingencia->setVisible(false);
    chkUtilizarGerenciador = new ui::CheckBox(GroupBoxEdoc, QStringLiteral("chkUtilizarGerenciador"), QStringLiteral("Utilizar Gerenciador eDoc"));
    ComboBoxImpressoras = new ui::ComboBox(GroupBoxEdoc, QStringLiteral("ComboBoxImpressoras"));
    ComboBoxImpressoras->setStyle(ui::csDropDownList);
    g->addWidget(lblAmbiente, 0, 0, 1, 2);
    g->addWidget(lblModo, 1, 0);
    g->addWidget(comboModo, 1, 1);
    g->addWidget(btnAtualizaStatus, 2, 1);
    g->addWidget(lblSefaz, 3, 0, 1, 2);
    g->addWidget(lblScan, 4, 0, 1, 2);
    g->addWidget(gbMotivoContingencia, 5, 0, 1, 2);
    g->addWidget(chkUtilizarGerenciador, 6, 0, 1, 2);
    g->addWidget(ComboBoxImpressoras, 7, 0, 1, 2);
    // The handlers are tied after the first item was selected above, so setting the initial mode
    // does not count as a choice by the user.
    comboModo->OnSelect = [this](QObject* s) { comboModoCloseUp(s); };
    comboModo->OnChange = [this](QObject* s) { comboModoChange(s); };
    btnAtualizaStatus->OnClick = [this](QObject* s) { btnAtualizaStatusClick(s); };
}

// Tells whether the screen shows an imported note, for which just preview, print and XML export
// are offered. gerenciarNFe decides it before showing the form.
bool TF_eDoc::formaReduzida() const { return reduzida_; }

// ---- entry points ----

TNFe TF_eDoc::gerenciarNFe(int id_nota_fiscal) {
    // Returned as built when there is no note to manage, so the caller must expect a result that
    // carries no note data.
    TNFe resultado;
    // Runs on every way out, exceptions included, so the flag found for this note cannot leak into
    // the next use of the form.
    const auto limpa = core::onScopeExit([f = this] { f->V_ExistGuiaRecolhimento = false; });
    for (ui::TabSheet* t : {TabSheetDFe, TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetViagem, TabSheetRomaneio})
        t->setTabVisible(false);
    btnPlanilhaRomaneio->setVisible(false);
    TabSheetNFe->setTabVisible(true);
    PageControl1->setActivePage(TabSheetNFe);
    Panel4->setVisible(false);
    btnComprovantes->setVisible(true);

    // The country goes into the query as a parameter. A missing setting becomes 0, so the
    // parameter has a number in any case.
    const core::Variant pais = BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    Q_NFe.Close();
    Q_NFe.ParamByName(QStringLiteral("id_nota_fiscal")).setAsInteger(id_nota_fiscal);
    Q_NFe.ParamByName(QStringLiteral("codigo_pais")).setAsInteger(core::VarIsNull(pais) ? 0 : qint64(core::VarToFloat(pais)));
    Q_NFe.Open();
    Q_NotasDestinadas.Close();
    // The destined notes are opened just when the call comes from this entry note screen.
    // Otherwise the query stays closed, and the test for the reduced form further down is false.
    if (vIdentificador == QLatin1String("Ex_F_Nota_Entrada_Novo")) {
        Q_NotasDestinadas.ParamByName(QStringLiteral("id_nota_fiscal")).setAsInteger(id_nota_fiscal);
        Q_NotasDestinadas.Open();
    }
    const double empresa = empresaAtiva();
    // Both parameter sets must be open before UTILIZA_NFE is read; the sales parameters depend on
    // the active company.
    abreParametros();
    abreParametrosVendas(empresa);
    const bool usaNFe = Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() == 1;

    // Called after ShowModal returns, so it reports the note as Q_NFe holds it when the screen
    // closes, not as it was on entry. If the query is closed or empty the result stays untouched.
    auto devolve = [&] {
        if (Q_NFe.Active() && !Q_NFe.IsEmpty()) {
            resultado.id_nota = int(Q_NFe.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
            resultado.situacao = Q_NFe.FieldByName(QStringLiteral("SITUACAO")).AsString();
            resultado.descricao_situacao = Q_NFe.FieldByName(QStringLiteral("SITUACAO_NOTA")).AsString();
            resultado.chave_acesso = Q_NFe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
        }
    };

    // Active() is tested first because the fields of a closed query cannot be read; the && chain
    // stops there. An imported note opened from another screen takes the normal path.
    reduzida_ = Q_NotasDestinadas.Active() && !Q_NotasDestinadas.IsEmpty() &&
                Q_NotasDestinadas.FieldByName(QStringLiteral("IMPORTADA")).AsInteger() == 1 &&
                vIdentificador == QLatin1String("Ex_F_Nota_Entrada_Novo");
    // Hides what would transmit or change the document and leaves Preview, Imprime and Exporta
    // XML. This branch ends with its own ShowModal and return, so nothing below applies to it.
    if (reduzida_) {
        TabSheetNFe->setTabVisible(false);
        TabSheetDFe->setTabVisible(true);
        PageControl1->setActivePage(TabSheetDFe);
        comboModo->setEnabled(false);
        Panel1->setVisible(true);
        for (QWidget* w : std::initializer_list<QWidget*>{pnlVerificaCertificado, Pnl_Impressao, gbCancelamento, GroupBoxEdoc, lblOperacoes, lblExtras})
            w->setVisible(false);
        for (QWidget* w : std::initializer_list<QWidget*>{btnEnvia, btnResolve, btnComprovantes, btnDocumentos, btnTermoCompromisso, btnEncerra,
                                                          btnInutiliza, BtnCertificados, btnCancela, btnReenvia, btnMonitoramento})
            w->setVisible(false);
        for (QWidget* w : std::initializer_list<QWidget*>{btnPreview, btnImprime, btnExporta}) w->setVisible(true);
        // Trimmed and put in upper case before the comparison, so " nfe" still matches. With
        // another species the captions keep the text they had.
        const QString especie = Q_NotasDestinadas.FieldByName(QStringLiteral("ESPECIE")).AsString().trimmed().toUpper();
        if (especie == QLatin1String("NFE")) {
            lblImpressao->setCaption(QStringLiteral("DANFE"));
            TabSheetDFe->setCaption(QStringLiteral(" NFe "));
        } else if (especie == QLatin1String("CTE")) {
            lblImpressao->setCaption(QStringLiteral("DACTE"));
            TabSheetDFe->setCaption(QStringLiteral(" CTe "));
        }
        // The print caption, Imprime, Preview and Exporta XML stay in their one row.
        btnExporta->setFixedWidth(75);
        // Even for viewing, the manager's parameters are set up when the company issues NF-e. The
        // form is also made lower, 531 instead of the 605 of the full screen.
        if (usaNFe) {
            configurarParametrosEDoc(core::Variant());
            Pnl_Impressao->setVisible(false);
            setClientSize(width(), 531);
        }
        GroupBoxEdoc->setVisible(false);
        // Blocks until the form is closed. FormShow runs inside this call and finds reduzida_
        // already set, which makes it leave early.
        ShowModal();
        devolve();
        return resultado;
    }
    // Checked after the reduced form and not before, because an imported note can be shown even
    // when Q_NFe brought no row.
    if (Q_NFe.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning, ui::mbOK);
        return resultado;
    }
    // Kept in members because FormShow needs them for the certificates button: it appears when
    // both the origin and the situation are A.
    origemNota_ = Q_NFe.FieldByName(QStringLiteral("ORIGEM")).AsString();
    situacaoNota_ = Q_NFe.FieldByName(QStringLiteral("SITUACAO")).AsString();
    gbCancelamento->setVisible(situacaoNota_ == QLatin1String("C"));
    preparaEmissao(usaNFe, 605);
    // Starts as false and is worked out for origin FE alone; for another origin there is no cattle
    // purchase order to look up.
    V_ExistGuiaRecolhimento = false;
    if (origemNota_ == QLatin1String("FE")) {
        // Goes from the entry note to its settlement and from there to the cattle purchase order.
        // The first row found is used; without a row the flag stays false.
        consultas::Consulta ordem(QStringLiteral("Q_OrdemAcerto"), QStringList{QStringLiteral("SELECT a.id_ordem_compra_gado FROM palun_pec.acerto_nota_fiscal anf, palun_pec.acerto a"),
                              QStringLiteral(" WHERE anf.id_acerto = a.id_acerto AND anf.sequencial_nota_entrada = :sequencial")});
        ordem.ParamByName(QStringLiteral("sequencial")).setValue(Q_NFe.FieldByName(QStringLiteral("SEQUENCIAL_NOTA")).Value());
        ordem.Open();
        if (!ordem.IsEmpty()) V_ExistGuiaRecolhimento = existeGuiaRecolhimento(ordem.Fields(0).AsFloat(), empresa);
    }
    ShowModal();
    devolve();
    return resultado;
}

bool TF_eDoc::existeGuiaRecolhimento(double id_ordem_compra_gado, double codigo_empresa) {
    // The two tables are not joined: the parameter row works as a switch. With it on, two guides
    // count 2 and the answer is true; with informar_guia_recolhimento 0 or null, or no row for the
    // company, the product is empty and the count is 0. A guide with a null number is not counted.
    consultas::Consulta guia(QStringLiteral("Q_Guia"), QStringList{QStringLiteral("SELECT COUNT(g.numero_guia) n FROM palun_pec.parametro_ordem_compra_gado p, palun_pec.ordem_compra_guia_rec_icms g"),
                         QStringLiteral(" WHERE p.codigo_empresa = :empresa AND COALESCE(p.informar_guia_recolhimento, 0) = 1"),
                         QStringLiteral("   AND g.id_ordem_compra_gado = :ordem")});
    guia.ParamByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    guia.ParamByName(QStringLiteral("ordem")).setAsFloat(id_ordem_compra_gado);
    guia.Open();
    // Read without an emptiness check, since a COUNT without GROUP BY returns exactly one row.
    return guia.Fields(0).AsInteger() > 0;
}

void TF_eDoc::gerenciarOrdemCompra(int id_ordem_compra) {
    // Clears both flags on any exit, the early return for an empty order included, so a later call
    // starts without the findings of this one.
    const auto limpa = core::onScopeExit([f = this] {
        f->V_ExistGuiaRecolhimento = f->V_ValidaSigSifApuracaoFechamentoAbate = false;
    });
    // Goes through the pages by index instead of naming them, so a tab added later is hidden here
    // too without a change.
    for (int i = 0; i < PageControl1->PageCount(); ++i) PageControl1->Pages(i)->setTabVisible(false);
    TabSheetOrdemCompra->setTabVisible(true);
    PageControl1->setActivePage(TabSheetOrdemCompra);
    btnComprovantes->setVisible(false);
    btnPlanilhaRomaneio->setVisible(false);
    Q_OrdemCompra.Close();
    Q_OrdemCompra.ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsInteger(id_ordem_compra);
    Q_OrdemCompra.Open();
    Panel4->setVisible(true);
    if (Q_OrdemCompra.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning, ui::mbOK);
        return;
    }
    // There is no test of UTILIZA_NFE on this path: the manager is configured directly. The
    // sequence is the one of preparaEmissao, parameters first, then certificate, then the
    // contingency reasons.
    configurarParametrosEDoc(core::Variant());
    VerificaVencimentoCertificado(QStringLiteral("nfe"));
    carregarMotivosContingencia(valorParametro("EDOC_MOTIVOS_CONTINGENCIA"));
    Q_OrdemCompra.First();
    // Both flags must be known before ShowModal, because the user works inside that call and the
    // guard above clears them as soon as it is over.
    V_ExistGuiaRecolhimento = existeGuiaRecolhimento(id_ordem_compra, empresaAtiva());
    V_ValidaSigSifApuracaoFechamentoAbate = apuracaoSigSifEncerrada(id_ordem_compra);
    ShowModal();
}

void TF_eDoc::gerenciarRomaneio() {
    // Runs after the screen closes or on the early return for an empty list. It must not run
    // sooner, while Q_Romaneio may still be opened again.
    const auto limpa = core::onScopeExit([] { LimpaClausulaIn(14); });
    for (int i = 0; i < PageControl1->PageCount(); ++i) PageControl1->Pages(i)->setTabVisible(false);
    TabSheetRomaneio->setTabVisible(true);
    PageControl1->setActivePage(TabSheetRomaneio);
    btnPlanilhaRomaneio->setVisible(true);
    btnComprovantes->setVisible(true);
    // Reset before the query opens, because Open fires the AfterOpen and AfterScroll handlers,
    // which would otherwise meet the loading list of an earlier call.
    v_sequencial_romaneio_selecionado = 0;
    Q_Romaneio.Close();
    Q_Romaneio.Open();
    Panel4->setVisible(true);
    const double empresa = empresaAtiva();
    abreParametros();
    abreParametrosVendas(empresa);
    if (Q_Romaneio.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning, ui::mbOK);
        return;
    }
    // The same preparation as for a single note, with a height of 600 in place of 605.
    preparaEmissao(Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() == 1, 600);
    ShowModal();
}

// A company that issues NF-e gets the manager's operations and connection; one that does not, the print panel.
void TF_eDoc::preparaEmissao(bool usaNFe, int altura) {
    // Without NF-e there is no manager to talk to, so the connection setup, the certificate check
    // and the contingency reasons are skipped and just the print panel is arranged.
    if (!usaNFe) {
        pnlVerificaCertificado->setVisible(false);
        painelEmissao(false, altura);
        return;
    }
    configurarParametrosEDoc(core::Variant());
    VerificaVencimentoCertificado(QStringLiteral("nfe"));
    pnlVerificaCertificado->setVisible(true);
    carregarMotivosContingencia(valorParametro("EDOC_MOTIVOS_CONTINGENCIA"));
    painelEmissao(true, altura);
}

void TF_eDoc::painelEmissao(bool usaNFe, int altura) {
    // The two panels exclude each other, so both lines must follow the same flag.
    Panel1->setVisible(usaNFe);
    Pnl_Impressao->setVisible(!usaNFe);
    if (!usaNFe) {
        // The height parameter is not used in this case. The form shrinks by the panel that was
        // hidden: with a Panel1 of 200 it would be 607 - 200 = 407 high.
        setClientSize(width(), 607 - Panel1->height());
        BtnCancelaFormulario->setEnabled(false);
        return;
    }
    setClientSize(width(), altura);
}

// ---- show ----

void TF_eDoc::FormShow(QObject* Sender) {
    // The base class does its part first; the lines after it then have the last word on what is
    // visible.
    TF_Single_Form5::FormShow(Sender);
    pnlAlerta->setVisible(false);
    carregarPreferenciasImpressao();
    carregarModoManager();
    // An imported note needs the print preferences and the manager's mode loaded above, but no
    // contingency control, so the reduced form leaves here. The entry point has already arranged
    // its buttons.
    if (reduzida_) {
        GroupBoxEdoc->setVisible(false);
        return;
    }
    BtnCertificados->setVisible(TabSheetNFe->TabVisible() && origemNota_ == QLatin1String("A") && situacaoNota_ == QLatin1String("A"));
    // TabVisible tells which entry point opened the form, as that method left just its own tab
    // visible.
    btnDocumentos->setVisible(TabSheetNFe->TabVisible() || TabSheetRomaneio->TabVisible() || TabSheetViagem->TabVisible() ||
                              TabSheetCTe->TabVisible() || TabSheetNFSe->TabVisible());
    btnTermoCompromisso->setVisible(TabSheetRomaneio->TabVisible());
    BtnImprimeFormulario->setEnabled(true);
    btnMonitoramento->setVisible(utilizaSistemaMonitoramento);
    // Just core::EAbort is absorbed; another failure goes up and reaches the caller of ShowModal's
    // event. When the first call aborts, the indicators of the second are not handled either.
    try {
        HabilitarControleContingenciaEPEC(true);
        TrataIndicadoresContingencia(retornaFormaEmissao());
    } catch (const core::EAbort&) {
        // The control refused (no interval): the screen opens without it.
    }
    // Asked before the MDF-e branch, so the member is up to date even when that branch returns
    // early.
    vPermiteContigenciaFSDA = permiteContingenciaFSDA(empresaAtiva());
    if (abaMDFeAtiva()) {
        // The MDF-e combo has no FS-DA; its mode and the service come from the MDF-e status.
        try {
            consultarStatusMDFe();
        } catch (const core::EAbort&) {
            // Handlers are tried in order, so this one must stay before std::exception. An abort
            // is passed on, while another error is written in red to the log and the screen still
            // opens.
            throw;
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
        return;
    }
    // Item 1 is FS-DA in the list given to comboModo; the two places must be kept in step.
    if (!vPermiteContigenciaFSDA) desabilitarItemCombo(comboModo, 1, true);
}

// ---- transmissions ----

void TF_eDoc::guardaTransmissao(const QString& aviso) {
    // Callers start transmitting as soon as this returns, so a refusal must not return normally:
    // after the warning, core::Abort leaves by an exception and the rest of the click does not
    // run.
    if (!FSemControle) return;
    ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
    core::Abort();
}

// Send and resolve: the guard, then the selection with the buttons off.
void TF_eDoc::transmite(const QString& aviso, const std::function<void(db::Query&)>& operacao) {
    guardaTransmissao(aviso);
    // The buttons stay off for the life of this object, which ends with the method even when the
    // operation throws. It needs a name: an unnamed temporary would end on this same line. The
    // guard comes before it, so a refused send does not touch the buttons.
    const BotoesDesligados desligados(this);
    operacao(selecionarNFe());
}

void TF_eDoc::btnEnviaClick(QObject*) {
    // Comes before the choice by tab, so the check of the loading list's billing date applies to
    // the NFS-e and CT-e paths too.
    verificarDataFaturamentoRomaneio();
    // NFS-e has its own selection and its own send, so it repeats the steps of transmite() here:
    // guard, buttons off, then the operation.
    if (abaNFSeAtiva()) {
        guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."));
        const BotoesDesligados desligados(this);
        enviarNFSe(selecionarNFSe());
        return;
    }
    // The CT-e path passes the guard and hands over to its facade, which receives no selection
    // from here. What is neither NFS-e nor CT-e goes on to the NF-e path below.
    if (abaCTeAtiva()) {
        guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."));
        enviarFacade();
        return;
    }
    transmite(QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."),
              [this](db::Query& notas) { enviarNFeFacade(notas); });
}

void TF_eDoc::btnResolveClick(QObject*) {
    // Resolve follows the same route as send: date check, NFS-e, CT-e, then the notes. A new kind
    // of document needs its branch in both methods.
    verificarDataFaturamentoRomaneio();
    if (abaNFSeAtiva()) {
        guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."));
        const BotoesDesligados desligados(this);
        resolverNFSeFacade(selecionarNFSe());
        return;
    }
    if (abaCTeAtiva()) {
        guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."));
        resolverFacade();
        return;
    }
    // The operation goes in as a function, so the guard and the selection stay in one place and
    // run before it. The query it receives is the one selecionarNFe() returns.
    transmite(QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."),
              [this](db::Query& notas) { resolverNFeFacade(notas); });
}

// On the loading-list tab the carrier's notice and the customers' shipping files go again with the e-mails.
void TF_eDoc::btnReenviaClick(QObject*) {
    // The customer's e-mail goes out for whichever tab is active; the two extra sends below follow
    // it and do not run if it throws.
    reenviarEmailFacade();
    if (TabSheetRomaneio->TabVisible() && PageControl1->ActivePage() == TabSheetRomaneio) {
        // The selection is made once, and both sends read the same query by reference, so the
        // first must leave it usable for the second.
        db::Query& notas = selecionarNFe();
        EnviarEmailTransportadora(notas);
        enviarArquivosExpedicao(notas);
    }
}

// The EPEC notes waiting for authorisation, only while the manager is in normal mode.
void TF_eDoc::abreContingenciaEPEC() {
    // Compared in upper case, so the "Normal" of the combo matches. In another mode the user gets
    // the warning and the dialog is not even created.
    if (retornaFormaEmissao().descricao.toUpper() != QLatin1String("NORMAL")) {
        ui::MessageDlg(QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    auto* dialogo = ui::CreateForm<TF_eDocContingenciaEPEC>(this);
    // Frees the dialog on leaving the method, also when ShowModal throws. The pointer is copied
    // into the guard, which therefore does not depend on the local variable.
    const auto libera = core::onScopeExit([d = dialogo] { ui::Free(d); });
    dialogo->ShowModal();
}
