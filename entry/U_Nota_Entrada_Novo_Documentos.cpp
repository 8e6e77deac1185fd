// The list's tab "Importação XML": the documents the fiscal authority addresses to the company,
// their ticks and legend, the recipient's manifest, ignore and undo, the forced XML, the export
// of invoices' XML, the spreadsheet, and an invoice from one document's XML.
#include "entry/U_Nota_Entrada_Novo.h"

#include "entry/MarcacaoLinhas.h"
#include "entry/U_HistoricoManifesto.h"
#include "entry/U_Nota_Entrada_ExportarXml.h"
#include "entry/U_Notas_Destinadas_Mde.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "bindings/cte/procCTe_v200.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Field that holds a row's tick in Q_ImportaXML: 1 is ticked, 0 is not. The species check, the
// manifest and the invoice import all go by this one field.
const QString kCheck = QStringLiteral("CHECK");
const QString kSemVersao = QStringLiteral("Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe!");

QString texto(const db::Variant& v) { return core::VarToStr(v).trimmed(); }

// The hourglass while a long action runs.
struct Ampulheta {
    // Qt keeps override cursors on a stack, so each set needs its own restore. Tying the pair to a
    // scope keeps them balanced on early returns and exceptions, and lets one hourglass nest
    // inside another.
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

// An empty or invalid date edit counts as today, and the time is cut off, so both ends of the
// search period arrive as plain days.
core::TDateTime diaDe(const ui::DateEdit* e) {
    const QDate d = e->Date();
    return (d.isValid() ? core::TDateTime::fromDate(d) : core::Date()).datePart();
}

// A dialog made into its unit variable for one use and freed after it, also on failure.
template <class T>
struct Dialogo {
    // A reference to the unit's variable, not a copy of the pointer: the destructor looks at the
    // variable again, and if it has become null in the meantime nothing is freed.
    T*& variavel;
    Dialogo(T*& v, QWidget* dono) : variavel(v) { variavel = ui::CreateForm<T>(dono); }
    ~Dialogo() {
        if (T* f = variavel) ui::Free(f);
    }
};

// The object name is read as Latin-1, but caption and hint as UTF-8 because they carry accents. A
// null dica leaves the button without a hint.
ui::SpeedButton* botao(QWidget* pai, const char* nome, const char* legenda, const char* dica) {
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QString::fromUtf8(legenda));
    if (dica) b->setHint(QString::fromUtf8(dica));
    return b;
}

}  // namespace

// ---- controls ----

void TF_Nota_Entrada_Novo::criaDocumentos() {
    // Creates, configures and wires the controls of both tabs; montaDocumentos then places them
    // and needs the pointers set here. The tab sheets, the data sources, Q_ImportaXML and
    // view_NotasEntrada are used straight away, so they must exist before this runs.
    QWidget* aba = tsImportacaoXML;
    lbPeriodoEmissaoXML = new ui::Label(aba, QStringLiteral("lbPeriodoEmissaoXML"), QStringLiteral("Período Emissão"));
    cxDataInicial = new ui::DateEdit(aba, QStringLiteral("cxDataInicial"));
    cxDataFinal = new ui::DateEdit(aba, QStringLiteral("cxDataFinal"));
    cbExibiDocumentosImportacaoXmllgnorada = new ui::CheckBox(aba, QStringLiteral("cbExibiDocumentosImportacaoXmllgnorada"),
                                                              QStringLiteral("Exibir documentos com importação de XML ignorada"));
    b_importa_nota = botao(aba, "b_importa_nota", "&Gerar Nota Entrada", "Importar XML e Gerar Documento de Entrada");
    grd_ImportacaoXml = new ui::DBGrid(aba, QStringLiteral("grd_ImportacaoXml"));
    // A second name for the same grid object, not a separate view: a change made through one is
    // seen through the other. view_MultiCTE and grd_MultiCTE are paired in the same way.
    view_ImportacaoXml = grd_ImportacaoXml;
    grd_ImportacaoXml->setDataSource(DS);
    b_mde = botao(aba, "b_mde", "MDe", "Manifestação");
    b_download = botao(aba, "b_download", "Download", "Forçar download do XML no servidor");
    b_download->setEnabled(false);
    btnIgnorarImportacao = botao(aba, "btnIgnorarImportacao", "Ignorar", "Marcar o documento como \"Importação de XML ignorada\"");
    btnDesfazerIgnorarImportacao =
        botao(aba, "btnDesfazerIgnorarImportacao", "Desfazer Ignorar", "Desmarcar o documento como \"Importação de XML ignorada\"");
    cxButton1 = botao(aba, "cxButton1", "Carga Manual", "Fazer carga do XML manualmente");
    cxButton1->setEnabled(false);
    cxButton2 = botao(aba, "cxButton2", "Exportar XML", "Exportar XML em pasta local");
    btnForcarDownloadXML = botao(aba, "btnForcarDownloadXML", "Forçar XML", "Forçar importação do XML");
    // The colours given here do double duty. CorDocumento reads the font colour back from these
    // labels to paint the rows, so changing one here changes the legend and the grid together.
    auto legenda = [aba](const char* nome, const char* texto, const QColor& cor) {
        auto* l = new ui::Label(aba, QLatin1String(nome), QString::fromUtf8(texto));
        l->setFontColor(cor);
        l->setFontStyle(ui::fsBold);
        return l;
    };
    lbPendente = legenda("lbPendente", "Pendente", ui::clRed);
    lbManifestado = legenda("lbManifestado", "Manifestado", ui::clFuchsia);
    lbManifestadoConfirmado = legenda("lbManifestadoConfirmado", "Manifestado e Confirmado", ui::clGreen);
    lbManifestadoDesconhecimento =
        legenda("lbManifestadoDesconhecimento", "Manifestado - Desconhecimento ou Operação não realizada", ui::clBlack);
    lbXmlBaixado = legenda("lbXmlBaixado", "XML Baixado", ui::clBlue);
    b_SelecionarTodos = botao(aba, "b_SelecionarTodos", "Selecionar Todos", nullptr);
    b_DesmarcarTodos = botao(aba, "b_DesmarcarTodos", "Desmarcar Todos", nullptr);
    b_InverterSelecao = botao(aba, "b_InverterSelecao", "Inverter Seleção", nullptr);
    btnExportaExcel = botao(aba, "btnExportaExcel", "Exportar para Excel", nullptr);
    redtResultado = new ui::RichLog(aba, QStringLiteral("redtResultado"));
    redtResultado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ProgressBar1 = new ui::ProgressBar(aba, QStringLiteral("ProgressBar1"));
    ProgressBar1->setStep(1);
    // Stays hidden until ManifestaChaves shows it for its run over the keys.
    ProgressBar1->hide();

    ui::DBGrid& g = *grd_ImportacaoXml;
    const int emitente = g.addBand(QStringLiteral("Emitente"));
    const int outros = g.addBand({});
    marcacao::ColunaMarca(g, kCheck);
    // One row of the column tables below. banda is an index returned by addBand, and -1 means the
    // column is added without a call to setBand.
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
        bool visivel;
        int banda;
    };
    // Some columns are invisible but still needed: the paint handler takes EVENTO, MDE, CADASTRADO
    // and CIENCIAOPERACAO_CONFIRMADA from the grid row by field name, so they stay in the table
    // although the user does not see them.
    for (const Coluna& c : {Coluna{"CHAVE", "Chave", 280, true, -1}, Coluna{"DTEMISSAO", "Emissão", 120, true, -1},
                            Coluna{"ESPECIE", "Esp.", 40, true, -1}, Coluna{"SERIE", "Série", 40, true, -1},
                            Coluna{"NNF", "Documento", 75, true, -1}, Coluna{"SITUACAO", "Situação", 90, true, -1},
                            Coluna{"VALORTOTAL", "Valor Total", 90, true, -1}, Coluna{"EVENTO", "Evento", 30, false, -1},
                            Coluna{"ARQUIVO_XML_INVALIDO", "", 30, false, -1}, Coluna{"CIENCIAOPERACAO_CONFIRMADA", "", 30, false, -1},
                            Coluna{"ID_MDECONSULTARETORNO", "", 30, false, -1}, Coluna{"CNPJ", "CNPJ / CPF", 120, true, emitente},
                            Coluna{"NOMEEMITENTE", "Nome Emitente", 240, true, emitente},
                            Coluna{"MDEDESCRICAO", "MDe", 160, true, emitente}, Coluna{"MDE", "MDe", 60, false, outros},
                            Coluna{"XML", "XML", 45, true, outros}, Coluna{"CADASTRADO", "Cadastrado", 60, false, outros},
                            Coluna{"MULTICTE", "Multi Cte", 60, true, outros}}) {
        ui::GridColumn& col = g.addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.setVisible(c.visivel);
        col.setReadOnly(true);
        if (c.banda >= 0) col.setBand(c.banda);
    }
    // The pointer is used without a null test, so MDEDESCRICAO must stay in the table above. The
    // same holds for VALORTOTAL further down.
    ui::GridColumn& mde = *g.columnByField(QStringLiteral("MDEDESCRICAO"));
    mde.setKind(ui::ColumnKind::Button);
    mde.OnButtonClick = [this](ui::GridColumn&) {
        // The button sits in MDEDESCRICAO, but the decision rests on MDE in the query's current
        // row. Only "Sim" and "Sim/Confirmado" open the history, here with Sincronizar false,
        // which hides B_Grava.
        const QString m = Q_ImportaXML->FieldByName(QStringLiteral("MDE")).AsString();
        if (m == QLatin1String("Sim") || m == QLatin1String("Sim/Confirmado"))
            AbreHistoricoManifesto(Q_ImportaXML->FieldByName(QStringLiteral("CHAVE")).AsString(), false);
    };
    g.columnByField(QStringLiteral("VALORTOTAL"))->setDisplayFormat(QStringLiteral("###,###,##0.00"));
    g.OnGetCellStyle = [this](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& estilo) {
        // A group row stands for no single document, so it keeps the style it came with.
        if (row.isGroup()) return;
        // Plain black is the starting point. CorDocumento returns false for a document that is not
        // authorised, and the row is struck out; true with an invalid colour means that no legend
        // entry fits, and the row stays black.
        estilo.fontColor = ui::clBlack;
        estilo.fontStyle = 0;
        QColor cor;
        if (!CorDocumento(row.value(QStringLiteral("SITUACAO")), row.value(QStringLiteral("MDE")), row.value(QStringLiteral("XML")),
                          row.value(QStringLiteral("CADASTRADO")), row.value(QStringLiteral("EVENTO")),
                          row.value(QStringLiteral("CIENCIAOPERACAO_CONFIRMADA")), cor))
            estilo.fontStyle = ui::fsStrikeOut;
        else if (cor.isValid())
            estilo.fontColor = cor;
        // Comes last so that the current row's highlight wins over its status colour. Only the
        // colours are replaced, so a struck-out document stays struck out while it is current.
        // Active is tested before a bookmark is asked for.
        if (Q_ImportaXML->Active() && row.bookmark() == Q_ImportaXML->GetBookmark()) {
            estilo.fontColor = ui::clWhite;
            estilo.color = ui::clNavy;
        }
    };

    // Tab "Multi CTe".
    pnPeriodoMultiCTE = new ui::Panel(tsMultiCte, QStringLiteral("pnPeriodoMultiCTE"));
    pnPeriodoMultiCTE->setBevelOuter(ui::bvNone);
    lbPeriodoEmissaoCTe = new ui::Label(pnPeriodoMultiCTE, QStringLiteral("lbPeriodoEmissaoCTe"), QStringLiteral("Período Emissão"));
    cxDataInicialMultiCTE = new ui::DateEdit(pnPeriodoMultiCTE, QStringLiteral("cxDataInicialMultiCTE"));
    cxDataFinalMultiCTE = new ui::DateEdit(pnPeriodoMultiCTE, QStringLiteral("cxDataFinalMultiCTE"));
    pnRightMultiCTE = new ui::Panel(tsMultiCte, QStringLiteral("pnRightMultiCTE"));
    pnRightMultiCTE->setBevelOuter(ui::bvNone);
    btnPosicinarInconcistencia = botao(pnRightMultiCTE, "btnPosicinarInconcistencia", "Posicionar", "Posicionar na Inconsistência");
    btnImportarMultiCTE = botao(pnRightMultiCTE, "btnImportarMultiCTE", "Importar", "Importar Multi CTe");
    grd_MultiCTE = new ui::DBGrid(tsMultiCte, QStringLiteral("grd_MultiCTE"));
    view_MultiCTE = grd_MultiCTE;
    grd_MultiCTE->setDataSource(DS_MultiCTE);
    grd_MultiCTE->setReadOnly(true);
    const int banda = grd_MultiCTE->addBand(QStringLiteral("Multi CTe"));
    const int bandaNota = grd_MultiCTE->addBand(QStringLiteral("Nota Entrada"));
    // Reuses the Coluna table form for the second grid. This loop does not read visivel, so
    // changing that value here has no effect.
    for (const Coluna& c : {Coluna{"CTE_NUMERO", "Documento", 75, true, banda}, Coluna{"CTE_SERIE", "Série", 40, true, banda},
                            Coluna{"CTE_CHAVE_ACESSO", "Chave de Acesso", 320, true, banda},
                            Coluna{"CTE_DATA_EMISSAO", "Data Emissão", 110, true, banda},
                            Coluna{"DESCRICAO_CTE_SITUACAO", "Situação", 90, true, banda}, Coluna{"TIPO", "Tipo", 140, true, banda},
                            Coluna{"CTE_LOG_ERROS", "Erro", 260, true, banda},
                            Coluna{"DOCUMENTO_NOTA_ENTRADA", "Documento", 75, true, bandaNota},
                            Coluna{"SERIE_NOTA_ENTRADA", "Série", 40, true, bandaNota},
                            Coluna{"EMISSAO_NOTA_ENTRADA", "Data Emissão", 90, true, bandaNota}}) {
        ui::GridColumn& col = grd_MultiCTE->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.setReadOnly(true);
        col.setBand(c.banda);
    }
    grd_MultiCTE->columnByField(QStringLiteral("CTE_LOG_ERROS"))->setKind(ui::ColumnKind::Memo);
    // A child of the form rather than of a tab, with a fixed size, since montaDocumentos gives it
    // no place in a layout.
    pnlGerandoNota = new ui::Panel(this, QStringLiteral("pnlGerandoNota"));
    pnlGerandoNota->setCaption(QStringLiteral("Aguarde, criando nota!"));
    pnlGerandoNota->setFontStyle(ui::fsBold);
    pnlGerandoNota->resize(320, 60);
    pnlGerandoNota->hide();

    // Events.
    b_mde->OnClick = [this](QObject* s) { b_mdeClick(s); };
    btnIgnorarImportacao->OnClick = [this](QObject* s) { btnIgnorarImportacaoClick(s); };
    btnDesfazerIgnorarImportacao->OnClick = [this](QObject* s) { btnDesfazerIgnorarImportacaoClick(s); };
    btnForcarDownloadXML->OnClick = [this](QObject* s) { btnForcarDownloadXMLClick(s); };
    cxButton2->OnClick = [this](QObject* s) { cxButton2Click(s); };
    btnExportaExcel->OnClick = [this](QObject* s) { btnExportaExcelClick(s); };
    b_importa_nota->OnClick = [this](QObject* s) { b_importa_notaClick(s); };
    cbExibiDocumentosImportacaoXmllgnorada->OnClick = [this](QObject* s) { cbExibiDocumentosImportacaoXmllgnoradaClick(s); };
    // Builds the handlers of the three bulk buttons. como is captured by value because the handler
    // outlives this call. marcandoTodos_ is raised while the rows are written, which keeps
    // AfterPost from running the species check row after row; Fim lowers it again even when a post
    // throws.
    auto marcaTodas = [this](marcacao::Acao como) {
        return [this, como](QObject*) {
            marcandoTodos_ = true;
            struct Fim {
                bool& f;
                ~Fim() { f = false; }
            } fim{marcandoTodos_};
            marcacao::Marca(*Q_ImportaXML, kCheck, como);
        };
    };
    b_SelecionarTodos->OnClick = marcaTodas(marcacao::Marcar);
    b_DesmarcarTodos->OnClick = marcaTodas(marcacao::Desmarcar);
    b_InverterSelecao->OnClick = marcaTodas(marcacao::Inverter);
    // Opening is handled like a scroll, so btnForcarDownloadXML is right for the first row, or
    // disabled for an empty result, before the user moves the cursor.
    Q_ImportaXML->AfterScroll = [this](db::DataSet& d) { Q_ImportaXMLAfterScroll(d); };
    Q_ImportaXML->AfterOpen = [this](db::DataSet& d) { Q_ImportaXMLAfterScroll(d); };
    // Reacts to a single tick: the post of a row whose field is now 1. Clearing a tick cannot
    // create a mix of species, so a value of 0 is not checked.
    Q_ImportaXML->AfterPost = [this](db::DataSet& d) {
        if (!marcandoTodos_ && d.FieldByName(kCheck).AsInteger() == 1) ValidaEspecieSelecionada(d.FieldByName(QStringLiteral("ESPECIE")).AsString());
    };
    btnImportarMultiCTE->OnClick = [this](QObject* s) { btnImportarMultiCTEClick(s); };
    btnPosicinarInconcistencia->OnClick = [this](QObject* s) { btnPosicinarInconcistenciaClick(s); };
    grd_MultiCTE->OnDblClick = [this](QObject* s) { btnPosicinarInconcistenciaClick(s); };

    // The "MDe" column of the invoices.
    if (ui::GridColumn* ultimo = view_NotasEntrada->columnByField(QStringLiteral("ULTIMO_EVENTO"))) {
        ultimo->setKind(ui::ColumnKind::Button);
        ultimo->OnButtonClick = [this](ui::GridColumn&) {
            db::Query& q = *Q_Nota_Entrada;
            if (!q.Active() || q.IsEmpty()) return;
            // Either condition is enough to open the history. An invoice with IMPORTADA_D other
            // than "Sim" opens it with MDE "Sim/Confirmado" but not with plain "Sim", which the
            // button of the documents grid does accept.
            if (q.FieldByName(QStringLiteral("IMPORTADA_D")).AsString() != QLatin1String("Sim") &&
                q.FieldByName(QStringLiteral("MDE")).AsString() != QLatin1String("Sim/Confirmado"))
                return;
            // Sincronizar is true here, so B_Grava is visible, and species and company go along.
            // The company number is a double written without decimals: 12.0 becomes "12".
            AbreHistoricoManifesto(q.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).AsString(), true,
                                   q.FieldByName(QStringLiteral("ESPECIE")).AsString(), QString::number(EmpresaSelecionada(), 'f', 0));
        };
    }
}

// Places what criaDocumentos made and adds only layouts and the "Legenda:" label. A layout built
// with a widget as parent installs itself on that widget; the others take effect only through
// addLayout.
void TF_Nota_Entrada_Novo::montaDocumentos() {
    auto* xml = new QVBoxLayout(tsImportacaoXML);
    auto* topo = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lbPeriodoEmissaoXML, cxDataInicial, cxDataFinal, cbExibiDocumentosImportacaoXmllgnorada})
        topo->addWidget(w);
    topo->addStretch(1);
    topo->addWidget(b_importa_nota);
    xml->addLayout(topo);
    auto* meio = new QHBoxLayout;
    meio->addWidget(grd_ImportacaoXml, 1);
    auto* direita = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{b_mde, b_download, btnIgnorarImportacao, btnDesfazerIgnorarImportacao, cxButton1,
                                                     cxButton2, btnForcarDownloadXML}) {
        w->setMinimumWidth(110);
        direita->addWidget(w);
    }
    direita->addStretch(1);
    meio->addLayout(direita);
    // The stretch of 3 here against 1 for the log below splits the height between them: roughly
    // three quarters for the grid's row and one quarter for redtResultado.
    xml->addLayout(meio, 3);
    // The legend and the selection buttons on rows of their own: side by side they would not fit
    // a 1366-pixel screen.
    auto* legenda = new QHBoxLayout;
    legenda->addWidget(new ui::Label(tsImportacaoXML, {}, QStringLiteral("Legenda:")));
    for (QWidget* w : std::initializer_list<QWidget*>{lbPendente, lbManifestado, lbManifestadoConfirmado, lbManifestadoDesconhecimento, lbXmlBaixado})
        legenda->addWidget(w);
    legenda->addStretch(1);
    xml->addLayout(legenda);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao, btnExportaExcel})
        rodape->addWidget(w);
    xml->addLayout(rodape);
    xml->addWidget(redtResultado, 1);
    xml->addWidget(ProgressBar1);

    auto* cte = new QVBoxLayout(tsMultiCte);
    // This panel and pnRightMultiCTE get inner layouts with zero margins, so their contents line
    // up with the grid instead of being inset a second time.
    auto* periodo = new QHBoxLayout(pnPeriodoMultiCTE);
    periodo->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lbPeriodoEmissaoCTe, cxDataInicialMultiCTE, cxDataFinalMultiCTE}) periodo->addWidget(w);
    periodo->addStretch(1);
    cte->addWidget(pnPeriodoMultiCTE);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(grd_MultiCTE, 1);
    auto* lado = new QVBoxLayout(pnRightMultiCTE);
    lado->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{btnPosicinarInconcistencia, btnImportarMultiCTE}) {
        w->setMinimumWidth(100);
        lado->addWidget(w);
    }
    lado->addStretch(1);
    corpo->addWidget(pnRightMultiCTE);
    cte->addLayout(corpo, 1);
}

// ---- log and settings ----

void TF_Nota_Entrada_Novo::EscreveResultado(const QString& Texto, const QColor& Cor, ui::TFontStyles Estilo) {
    // Shows progress from inside a blocking action: the line is added, painted at once, and
    // pending events are handled. User input is left out of that, so a click cannot start a second
    // action in the middle of the first.
    redtResultado->addLine(Texto, Cor, (Estilo & ui::fsBold) != 0);
    redtResultado->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Closes before the parameter changes, so the reopened query holds the row of the company asked
// for. The query stays open for later readers, which therefore see the company of the last call.
void TF_Nota_Entrada_Novo::abreParametrosEDoc(double Empresa) {
    Q_ParametrosEDoc->Close();
    Q_ParametrosEDoc->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(Empresa);
    Q_ParametrosEDoc->Open();
}

// Connects on first use only. When a setting is blank ConectaEDoc throws, so the caller gets the
// exception instead of a client.
edoc::ClienteManager& TF_Nota_Entrada_Novo::clienteEDoc() {
    if (!IdHTTP1.configurado()) ConectaEDoc();
    return IdHTTP1;
}

void TF_Nota_Entrada_Novo::ConectaEDoc() {
    // Reads the settings of the selected company again on each call, so a change of company takes
    // effect at the next one. An incomplete set throws before ServerURL and the client are
    // touched, which leaves their earlier configuration in place.
    abreParametrosEDoc(EmpresaSelecionada());
    db::Query& p = *Q_ParametrosEDoc;
    // Without a settings row each column reads as empty, so a company with no settings takes the
    // same path as one with blanks: six red lines and then the exception.
    auto valor = [&p](const char* coluna) { return p.IsEmpty() ? QString() : p.FieldByName(QLatin1String(coluna)).AsString().trimmed(); };
    const std::pair<const char*, const char*> exigidos[] = {
        {"xml_host", "Atenção! Host não configurado!"},       {"xml_porta", "Atenção! Porta não configurada!"},
        {"xml_grupo", "Atenção! Grupo não configurado!"},     {"xml_usuario", "Atenção! Usuario não configurado!"},
        {"xml_senha", "Atenção! Senha não configurada!"},     {"edoc_delimitador", "Atenção! Delimitador não configurado!"}};
    // The loop does not stop at the first gap. With host and port both blank, the log gets two
    // lines and only then is the exception thrown, so the user sees everything there is to fill
    // in.
    bool completo = true;
    for (const auto& [coluna, mensagem] : exigidos)
        if (valor(coluna).isEmpty()) {
            EscreveResultado(QString::fromUtf8(mensagem), ui::clRed);
            completo = false;
        }
    // The fallback keeps the delimiter from being empty. ManifestaChaves looks for "AUTORIZADA"
    // followed by it, and an empty one would reduce that test to the bare word.
    e_delimitador = valor("edoc_delimitador").isEmpty() ? QStringLiteral("|") : valor("edoc_delimitador");
    const QString cnpj = valor("cnpj");
    if (!completo) throw core::Exception(QStringLiteral("Atenção! Host não configurado para CNPJ ") + cnpj);
    ServerURL = edoc::enderecoManager(valor("xml_host"), valor("xml_porta"));
    // The password is the company's setting: it goes to the client only, never to the log.
    IdHTTP1.configurarBasica(ServerURL, cnpj, valor("xml_grupo"), valor("xml_usuario"), p.FieldByName(QStringLiteral("xml_senha")).AsString());
    EscreveResultado(QStringLiteral("Conectado no e-Doc (") + ServerURL + QStringLiteral("). CNPJ: ") + cnpj, ui::clBlack);
    if (!IdHTTP1.avisoTransporte().isEmpty()) EscreveResultado(IdHTTP1.avisoTransporte(), ui::clRed);
}

// ---- search, ticks and painting ----

void TF_Nota_Entrada_Novo::pesquisaImportacaoXML(QObject* Sender) {
    // The order is tied to the items of ComboCampo, whose index picks the column: 1 searches
    // MDE.CHAVE. qBound turns -1, nothing chosen, into 0 and caps larger values at 4.
    static const char* const colunas[] = {"MDE.NNF", "MDE.CHAVE", "F.CODIGO_FORNECEDOR", "MDE.CNPJ_EMITENTE", "MDE.NOME_EMITENTE"};
    QString condicao;
    core::Variant valor;
    const int campo = ComboCampo->ItemIndex();
    // When condicaoPesquisa returns false the search ends here, with the rows and the log of the
    // previous one untouched.
    if (!condicaoPesquisa(QLatin1String(colunas[qBound(0, campo, 4)]), condicao, valor)) return;
    Ampulheta ampulheta;
    // Two things protect the log. A null Sender marks a search repeated from code, as in
    // btnForcarDownloadXMLClick, and vLimpaMemo is switched off by b_importa_notaClick when its
    // red lines must survive the new search.
    if (vLimpaMemo && Sender) redtResultado->Clear();
    db::Query& q = *Q_ImportaXML;
    q.Close();
    // Each search starts from the original text, so no condition of the previous one is left in
    // it. The parameters are set afterwards because they belong to the new text.
    q.SQL().setText(SQLOriginalImportaXML);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(EmpresaSelecionada());
    poeCondicao(q, condicao, valor);
    q.ParamByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(diaDe(cxDataInicial));
    q.ParamByName(QStringLiteral("DATA_FINAL")).setAsDateTime(diaDe(cxDataFinal));
    // ELIMINAR_FILTRO_DATA is 1 only for item 1, the access key, with some text typed. The same
    // item with blank text sends 0.
    const bool porChave = campo == 1 && !Word_Search->Text().trimmed().isEmpty();
    q.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).setAsInteger(porChave ? 1 : 0);
    q.ParamByName(QStringLiteral("IGNORAR_IMPORTACAO")).setAsInteger(cbExibiDocumentosImportacaoXmllgnorada->Checked() ? 1 : 0);
    q.Open();
    grd_ImportacaoXml->FitColumnsToContents();
    // Focus moves only when the grid is visible, so a search does not pull it away from another
    // tab.
    if (grd_ImportacaoXml->isVisible()) grd_ImportacaoXml->setFocus();
}

void TF_Nota_Entrada_Novo::Q_ImportaXMLAfterScroll(db::DataSet& d) {
    // The emptiness test comes first because an empty result has no row to read XML from. Forcing
    // makes sense only while the document's XML has not arrived, hence the comparison with "Não".
    btnForcarDownloadXML->setEnabled(!d.IsEmpty() && d.FieldByName(QStringLiteral("XML")).AsString() == QStringLiteral("Não"));
}

// Decides how a document's row is painted. False means the situation is not AUTORIZADA, and Cor is
// left invalid. Otherwise the values pick a legend label and Cor takes its font colour. Example:
// MDe "Sim", XML "Não", Cadastrado "Não", Evento "2" and Ciencia "S" give lbManifestado, fuchsia.
// The same row with a blank Ciencia counts as "N", fails that branch and falls to the last one,
// lbPendente, red.
bool TF_Nota_Entrada_Novo::CorDocumento(const core::Variant& Situacao, const core::Variant& MDe, const core::Variant& XML,
                                        const core::Variant& Cadastrado, const core::Variant& Evento, const core::Variant& Ciencia,
                                        QColor& Cor) const {
    Cor = QColor();
    if (texto(Situacao).toUpper() != QLatin1String("AUTORIZADA")) return false;
    const QString mde = texto(MDe), xml = texto(XML), cadastrado = texto(Cadastrado), evento = texto(Evento);
    const QString ciencia = texto(Ciencia).isEmpty() ? QStringLiteral("N") : texto(Ciencia);
    const bool sim = mde == QLatin1String("Sim"), confirmado = mde == QLatin1String("Sim/Confirmado");
    const bool semXml = xml == QStringLiteral("Não"), naoCadastrado = cadastrado == QStringLiteral("Não");
    const bool ci = ciencia == QLatin1String("S");
    // An event can come as a digit or as letters, so each group lists both notations, such as "2"
    // and "CC".
    auto um = [&evento](std::initializer_list<const char*> codigos) {
        for (const char* c : codigos)
            if (evento == QLatin1String(c)) return true;
        return false;
    };
    ui::Label* legenda = nullptr;
    // The first match wins, so the order counts. The last branch collects manifested documents
    // whose ciencia is "N", whatever their XML or registration says. A document already
    // registered, with ciencia "S", fits none of the branches and keeps the invalid colour.
    if (mde == QStringLiteral("Não") && semXml && naoCadastrado && ciencia == QLatin1String("N")) legenda = lbPendente;
    else if (sim && semXml && naoCadastrado && um({"2", "CC"}) && ci) legenda = lbManifestado;
    else if (confirmado && semXml && naoCadastrado && um({"1", "CO"}) && ci) legenda = lbManifestadoConfirmado;
    else if (sim && semXml && naoCadastrado && um({"3", "4", "DO", "OR"}) && ci) legenda = lbManifestadoDesconhecimento;
    else if ((sim || confirmado) && xml == QLatin1String("Sim") && naoCadastrado && ci) legenda = lbXmlBaixado;
    else if ((sim || confirmado) && ciencia == QLatin1String("N")) legenda = lbPendente;
    if (legenda) Cor = legenda->FontColor();
    return true;
}

int TF_Nota_Entrada_Novo::QtdeSelecionadas() { return marcacao::Marcadas(*Q_ImportaXML, kCheck); }

// Uses the same exact comparison as the loop in b_importa_notaClick, and the two must agree: if
// the count accepted a row that the loop passes over, the import would end without any message.
int TF_Nota_Entrada_Novo::QtdeSelecionadasAutorizadas() {
    return marcacao::Marcadas(*Q_ImportaXML, kCheck, [](db::DataSet& d) {
        return d.FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed() == QLatin1String("AUTORIZADA");
    });
}

// Runs after the tick was posted, so the new row is already among the ticked ones; it does not
// count itself because its species equals Especie. The newest tick is the one taken back, and the
// earlier choice stays. Example: two NFE rows are ticked and then a CTE: outras is 2, and the CTE
// row is cleared.
void TF_Nota_Entrada_Novo::ValidaEspecieSelecionada(const QString& Especie) {
    db::Query& q = *Q_ImportaXML;
    const int outras = marcacao::Marcadas(q, kCheck, [&Especie](db::DataSet& d) {
        return d.FieldByName(QStringLiteral("ESPECIE")).AsString() != Especie;
    });
    if (outras == 0) return;
    EscreveResultado(QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!"), ui::clRed);
    // Clearing the tick posts the row again and so fires AfterPost; the flag keeps that from
    // re-entering this check. Edit works on the current row, so the count above has to leave the
    // cursor on the row just ticked.
    marcandoTodos_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{marcandoTodos_};
    q.Edit();
    q.FieldByName(kCheck).setAsInteger(0);
    q.Post();
}

// Searches first, then shows one of the two buttons and hides the other: with ignored documents on
// display the mark can be undone, otherwise it can be set.
void TF_Nota_Entrada_Novo::cbExibiDocumentosImportacaoXmllgnoradaClick(QObject* Sender) {
    btnLocalizaClick(Sender);
    btnIgnorarImportacao->setVisible(!cbExibiDocumentosImportacaoXmllgnorada->Checked());
    btnDesfazerIgnorarImportacao->setVisible(cbExibiDocumentosImportacaoXmllgnorada->Checked());
}

// ---- ignore, forced XML, export, spreadsheet, history ----

namespace {

// Common part of both buttons: valor 1 sets the mark and 0 takes it back. It changes the row under
// the cursor, not the ticked ones. A closed or empty query, or any answer but yes, changes
// nothing.
void marcaIgnorada(TF_Nota_Entrada_Novo& l, int valor, const QString& pergunta) {
    db::Query& q = *l.Q_ImportaXML;
    if (!q.Active() || q.IsEmpty()) return;
    if (ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // valor is an int that the two callers below fix at 1 or 0, so it is written into the text;
    // the row's id goes in as a bound parameter.
    consultas::Consulta u(QStringLiteral("UPDATE palun_fis.mde_consultaretorno SET ignorar_importacao = %1 "
                                   "WHERE id_mdeconsultaretorno = :id_mdeconsultaretorno")
                        .arg(valor));
    u.ParamByName(QStringLiteral("id_mdeconsultaretorno")).setValue(q.FieldByName(QStringLiteral("ID_MDECONSULTARETORNO")).Value());
    u.ExecSQL();
    // Searches again so that the list is rebuilt from the stored mark instead of showing the row
    // as it was.
    l.btnLocalizaClick(l.btnLocaliza);
}

}  // namespace

void TF_Nota_Entrada_Novo::btnIgnorarImportacaoClick(QObject*) {
    marcaIgnorada(*this, 1, QStringLiteral("Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?"));
}

void TF_Nota_Entrada_Novo::btnDesfazerIgnorarImportacaoClick(QObject*) {
    marcaIgnorada(*this, 0, QStringLiteral("Deseja realmente desmarcar esse documento como \"Importação de XML ignorada\"?"));
}

void TF_Nota_Entrada_Novo::btnForcarDownloadXMLClick(QObject*) {
    db::Query& q = *Q_ImportaXML;
    if (!q.Active() || q.IsEmpty()) return;
    // Kept in a local because the search below closes and reopens the query, after which the
    // cursor no longer stands on this document.
    const QString chave = q.FieldByName(QStringLiteral("CHAVE")).AsString();
    q.DisableControls();
    // Each way out turns the controls on again, an exception in the block included; otherwise the
    // grid would stay detached from the query.
    const auto volta = core::onScopeExit([&q] { q.EnableControls(); });
    consultas::Consulta b(QStringLiteral("Begin palun_fis.pkg_mde.pr_exporta_xml(:pn_codigo_empresa, :pv_tipo_consulta, :pv_dhemi, :pv_nnf, "
                                   ":pv_chave, :pv_nsu, :pv_handle); commit; End;"));
    const std::pair<const char*, const char*> valores[] = {{"pn_codigo_empresa", "CODIGO_EMPRESA"}, {"pv_tipo_consulta", "ESPECIE"},
                                                           {"pv_dhemi", "DTEMISSAO"},           {"pv_nnf", "NNF"},
                                                           {"pv_chave", "CHAVE"},               {"pv_nsu", "NSU"},
                                                           {"pv_handle", "HANDLE"}};
    // The parameters are all filled from the row under the cursor, so this must come before the
    // new search. The block commits by itself.
    for (const auto& [parametro, campo] : valores) b.ParamByName(QLatin1String(parametro)).setValue(q.FieldByName(QLatin1String(campo)).Value());
    b.ExecSQL();
    // The null Sender keeps the log: pesquisaImportacaoXML clears it only for a search with a
    // sender.
    pesquisaImportacaoXML(nullptr);
    // Goes back to the same document to see what changed. The warning needs both the key found
    // again and its XML still "Não"; if the new result no longer holds the key, nothing is shown.
    if (q.Locate(QStringLiteral("CHAVE"), chave) && q.FieldByName(QStringLiteral("XML")).AsString() == QStringLiteral("Não"))
        ui::MessageDlg(QStringLiteral("Arquivo de importação não disponivel no eDoc no momento."), ui::mtWarning, ui::mbOK);
}

void TF_Nota_Entrada_Novo::cxButton2Click(QObject*) {
    Dialogo<TF_Nota_Entrada_ExportarXml> dialogo(F_Nota_Entrada_ExportarXml, this);
    TF_Nota_Entrada_ExportarXml& f = *F_Nota_Entrada_ExportarXml;
    // Both ends of the period start on the same day, so the dialog opens on today's documents by
    // the date of DataHoraServidor. Dates and company are in place before AtualizaDados runs.
    const QDate hoje = DataHoraServidor().datePart().toDate();
    f.DataInicialEd->setDate(hoje);
    f.DataFinalEd->setDate(hoje);
    f.EmpresaLista = EmpresaSelecionada();
    f.AtualizaDados();
    // The colours are copied from the list's filter boxes each time the dialog opens, so its
    // legend follows the list without a second set of constants.
    const std::pair<ui::Label*, ui::CheckBox*> cores[] = {{f.lbLegendaAbertas, CkbAbertas},       {f.lbLegendaAdvertencias, CkbAdvertencia},
                                                          {f.lbLegendaDivergentes, CkbDivergentes}, {f.lbLegendaCanceladas, CkbCanceladas},
                                                          {f.lbLegendaDenegadas, CkbDenegadas},     {f.lbLegendaFechadas, CkbFechadas}};
    for (const auto& [rotulo, caixa] : cores) rotulo->setFontColor(caixa->FontColor());
    f.ShowModal();
}

void TF_Nota_Entrada_Novo::btnExportaExcelClick(QObject*) {
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty()) return;
    ExportaGridExcel(*grd_ImportacaoXml);
}

// Used by the button columns of both grids. Sincronizar decides only whether B_Grava is visible.
// Species, company and key are set before Abre runs, and the form lives for this call alone:
// Dialogo frees it once ShowModal returns.
void TF_Nota_Entrada_Novo::AbreHistoricoManifesto(const QString& Chave, bool Sincronizar, const QString& Especie, const QString& Empresa) {
    Dialogo<TF_HistoricoManifesto> dialogo(F_HistoricoManifesto, this);
    TF_HistoricoManifesto& f = *F_HistoricoManifesto;
    f.B_Grava->setVisible(Sincronizar);
    f.sEspecie = Especie;
    f.empresa = Empresa;
    f.chave = Chave;
    f.Abre(Chave);
    f.ShowModal();
}

// ---- the recipient's manifest ----

void TF_Nota_Entrada_Novo::b_mdeClick(QObject*) {
    // Collects the ticked keys, lets the user choose the event in the dialog and passes on to
    // ManifestaChaves. That call must happen while the dialog still exists, because it reads the
    // keys, the event and the justification from the dialog's controls.
    db::Query& q = *Q_ImportaXML;
    if (!q.Active() || q.IsEmpty()) return;
    if (QtdeSelecionadas() == 0) {
        EscreveResultado(QStringLiteral("Nenhuma nota foi selecionada para Manifestar!"), ui::clRed);
        return;
    }
    // Placed before the dialog for two reasons: it throws when settings are incomplete, so no form
    // is built for nothing, and it leaves Q_ParametrosEDoc open for the FUSO_HORARIO read below.
    ConectaEDoc();
    Dialogo<TF_Notas_Destinadas_Mde> dialogo(F_Notas_Destinadas_Mde, this);
    TF_Notas_Destinadas_Mde& f = *F_Notas_Destinadas_Mde;
    f.edFuso->setText(Q_ParametrosEDoc->IsEmpty() ? QString() : Q_ParametrosEDoc->FieldByName(QStringLiteral("FUSO_HORARIO")).AsString());
    QStringList chaves;
    QString especie;
    // The walk moves the cursor, so the record number is saved and put back, with the controls
    // disabled to keep the grid from following each step. The species is taken from the first
    // ticked row.
    const int atual = q.RecNo();
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(kCheck).AsInteger() == 1) {
            chaves << q.FieldByName(QStringLiteral("CHAVE")).AsString();
            if (especie.isEmpty()) especie = q.FieldByName(QStringLiteral("ESPECIE")).AsString();
        }
    q.setRecNo(atual);
    q.EnableControls();
    f.Memo1->setLines(chaves);
    redtResultado->Clear();
    // With 51 ticks the method ends here: the log gets the red line, and Dialogo frees the form,
    // which was never shown.
    if (chaves.size() < 1 || chaves.size() > 50) {
        EscreveResultado(QStringLiteral("Selecione no mímino 1 chave e no máximo 50 chaves."), ui::clRed);
        return;
    }
    // Outside CT-e item 4 is taken out, which leaves positions 0 to 3 as they were; a CT-e keeps
    // the full list, fixed on item 4. ManifestaChaves depends on these positions. The index is set
    // again after setItems so that the new list starts with its first item chosen.
    if (especie != QLatin1String("CTE")) {
        f.ComboBox1->setItemIndex(0);
        f.ComboBox1->setEnabled(true);
        QStringList itens = f.ComboBox1->Items();
        itens.removeAt(4);
        f.ComboBox1->setItems(itens);
        f.ComboBox1->setItemIndex(0);
    } else {
        f.ComboBox1->setItemIndex(4);
        f.ComboBox1->setEnabled(false);
    }
    if (f.ShowModal() == ui::mrOk) ManifestaChaves(especie);
}

// Sends the keys one at a time and reads each answer back before the next key goes out. Needs
// F_Notas_Destinadas_Mde to be alive, since keys, event and justification are read from it;
// b_mdeClick guarantees that by calling from inside the dialog's scope.
void TF_Nota_Entrada_Novo::ManifestaChaves(const QString& Especie, int, const QString&) {
    TF_Notas_Destinadas_Mde& f = *F_Notas_Destinadas_Mde;
    Ampulheta ampulheta;
    redtResultado->Clear();
    // Comes after the clearing, so its connection line opens the new log. It also refreshes
    // e_delimitador, which the reading of the answers below uses.
    ConectaEDoc();
    const QStringList linhas = f.Memo1->Lines();
    ProgressBar1->setMin(0);
    ProgressBar1->setMax(int(linhas.size()) - 1);
    ProgressBar1->setPosition(0);
    ProgressBar1->show();
    const auto esconde = core::onScopeExit([p = ProgressBar1] { p->hide(); });
    // The event's position in the full list: NF-e keys see the list without "Desacordo".
    const int evento = Especie == QLatin1String("CTE") ? 4 : f.ComboBox1->ItemIndex();
    // Translates the position in the list into the code sent, and the two are not the same number:
    // position 0 sends "2", position 1 sends "1", 2 sends "3" and 3 sends "4". A CT-e, at 4, sends
    // "1". A change in the order of the dialog's items has to be repeated here.
    static const char* const tipos[] = {"2", "1", "3", "4", "1"};
    const QString tipo = QLatin1String(tipos[qBound(0, evento, 4)]);
    QString justificativa;
    // The COMMIT inside the block closes each key on its own. If the third key throws, the first
    // two stay recorded and the remaining ones are not sent.
    consultas::Consulta bloco(QStringLiteral("Begin Palun_fis.pkg_mde.manifesto_mde_individual(:pv_manifesto_tipo, :pv_tipo_consulta, :pv_chave, "
                                       ":pv_codigo_empresa, :pv_justificativa); COMMIT; END;"));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString chave = linhas.at(i).trimmed();
        // Blank lines in the memo are passed over, so they reach neither the block nor the log.
        if (chave.isEmpty()) continue;
        ProgressBar1->setPosition(i);
        if (Especie == QLatin1String("NFE")) {
            // For an NF-e the text of Memo2 goes along only with positions 2 and 3; with the
            // others the parameter is an empty string. A CT-e takes the text each time.
            if (evento == 2 || evento == 3) justificativa = f.Memo2->Text();
            EscreveResultado(QStringLiteral("Chave: ") + chave, ui::clBlack);
            EscreveResultado(QStringLiteral("Enviando MDe a Sefaz..."), ui::clBlue);
        } else if (Especie == QLatin1String("CTE")) {
            justificativa = f.Memo2->Text();
        }
        bloco.ParamByName(QStringLiteral("pv_manifesto_tipo")).setAsString(tipo);
        bloco.ParamByName(QStringLiteral("pv_tipo_consulta")).setAsString(Especie);
        bloco.ParamByName(QStringLiteral("pv_chave")).setAsString(chave);
        bloco.ParamByName(QStringLiteral("pv_codigo_empresa")).setAsInteger(qint64(EmpresaSelecionada()));
        bloco.ParamByName(QStringLiteral("pv_justificativa")).setAsString(justificativa);
        bloco.ExecSQL();
        // Reopened for each key, after the block has run, to fetch that key's answer. No row
        // counts as an empty answer, which matches none of the tests below, so the log then shows
        // no result for the key.
        Q_ResultadoCiencia->Close();
        Q_ResultadoCiencia->ParamByName(QStringLiteral("CHAVE")).setAsString(chave);
        Q_ResultadoCiencia->Open();
        const QString resposta = Q_ResultadoCiencia->IsEmpty() ? QString()
                                                               : Q_ResultadoCiencia->FieldByName(QStringLiteral("WEBSERVICE_RETORNO")).AsString();
        // The word must be followed by the delimiter or a comma: with the fallback delimiter,
        // "AUTORIZADA|" matches, while the word at the very end of the answer does not. The tests
        // are separate ifs, so an answer can match more than one.
        if (resposta.contains(QStringLiteral("AUTORIZADA") + e_delimitador) || resposta.contains(QStringLiteral("AUTORIZADA,")))
            EscreveResultado(QStringLiteral("Operação executada com sucesso!"), ui::clGreen);
        if (resposta.contains(QStringLiteral("Duplicidade de evento"))) EscreveResultado(QStringLiteral("Essa operação já foi executada!"), ui::clGreen);
        if (resposta.contains(QStringLiteral("REJEITADA"))) EscreveResultado(resposta, ui::clRed);
        if (resposta.contains(QStringLiteral("EXCEPTION"))) EscreveResultado(resposta, ui::clRed);
    }
}

// ---- an invoice from one document's XML ----

void TF_Nota_Entrada_Novo::VerificaNotaCancelada(const QString& Situacao, QString& Mensagem) {
    // Mensagem is written in both cases, so a text from an earlier call does not survive and the
    // caller can simply test it for emptiness.
    Mensagem = Situacao.trimmed().toUpper() == QLatin1String("CANCELADA") ? QStringLiteral("Operação não permitida, a Nota está Cancelada.")
                                                                         : QString();
}

// For an NF-e the version is found by text search, without parsing. "2.00" anywhere decides at
// once; otherwise "4.00" overrides "3.10" because it is tested last, so a text holding both gives
// "4.00". When nothing matches, Versao keeps what the caller passed in, so it should arrive empty.
// Any other species is parsed as a CT-e.
void TF_Nota_Entrada_Novo::VersaoXML(const QStringList& Linhas, const QString& Especie, QString& Versao) {
    const QString texto = Linhas.join(QLatin1Char('\n'));
    if (Especie == QLatin1String("NFE")) {
        if (texto.contains(QLatin1String("versao=\"2.00\""))) {
            Versao = QStringLiteral("2.00");
            return;
        }
        if (texto.contains(QLatin1String("versao=\"3.10\""))) Versao = QStringLiteral("3.10");
        if (texto.contains(QLatin1String("versao=\"4.00\""))) Versao = QStringLiteral("4.00");
        return;
    }
    // The document object is a member reused from call to call, so it is deactivated before new
    // text is loaded and activated again before the CT-e binding reads it.
    XMLDocument1.SetActive(false);
    XMLDocument1.LoadFromXML(texto.toUtf8());
    XMLDocument1.SetActive(true);
    DocXMLCTe = procCTe_v200::CteProcFromDocument(XMLDocument1);
    Versao = DocXMLCTe->Get_Versao();
}

// Leaves the importer in F_Nota_Entrada_DE_PARA_Produtos_V3_Novo on purpose: ImportaXMLChave shows
// it and frees it. A version that is not accepted aborts before the form is created. The XML goes
// into the form's own XMLDocument1, not the list's, which VersaoXML has just used.
void TF_Nota_Entrada_Novo::CarregaCTe(const QStringList& Linhas, const QString& Especie) {
    QString versao;
    VersaoXML(Linhas, Especie, versao);
    if (versao != QLatin1String("4.00") && versao != QLatin1String("3.00")) {
        EscreveResultado(kSemVersao, ui::clRed);
        core::Abort();
    }
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(this);
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f = *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
    f.XMLDocument1.SetActive(false);
    f.XMLDocument1.LoadFromXML(Linhas.join(QLatin1Char('\n')).toUtf8());
    f.ExecutaWS(Especie);
}

// Takes the stored XML of one key through the checks and into the importer's dialog. False means a
// refusal that already wrote its red line. True means that the dialog was opened and closed again,
// not that an invoice was saved: the result of ShowModal is not looked at.
bool TF_Nota_Entrada_Novo::ImportaXMLChave(const core::Variant& Empresa, const QString& Chave, const QString& Especie, const QString&) {
    const double empresa = core::VarToFloat(Empresa);
    abreParametrosEDoc(empresa);
    codEmpresa = empresa;
    auto erro = [this, &Chave](const QString& motivo) {
        EscreveResultado(QStringLiteral("Erro ao importar XML: ") + motivo + QStringLiteral(" - Chave de Acesso: ") + Chave, ui::clRed);
    };
    // The importer a refusal leaves behind is released with it.
    const auto importador = core::onScopeExit([] {
        // Runs on each way out, after the dialog closes as well as after a refusal. The variable
        // is cleared before the form is freed, so nothing reached during the destruction finds the
        // old pointer.
        if (TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* f = F_Nota_Entrada_DE_PARA_Produtos_V3_Novo) {
            F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
            ui::Free(f);
        }
    });
    QStringList linhas;
    {
        // If a key has several stored XMLs, the one with the lowest id_mde_xmlnfe is used. Rows
        // with a null XML are filtered out, so an empty result covers both an unknown key and a
        // key without content.
        std::unique_ptr<db::Query> x = consultaAvulsa(QStringLiteral(
            "SELECT n.arquivo_xml   FROM palun_fis.mde_xmlnfe n   WHERE  n.chave = :CHAVE AND n.arquivo_xml IS NOT NULL ORDER BY n.id_mde_xmlnfe"));
        x->ParamByName(QStringLiteral("CHAVE")).setAsString(Chave.trimmed());
        x->Open();
        if (x->IsEmpty()) {
            EscreveResultado(QStringLiteral("Erro ao importar XML da Chave de Acesso: ") + Chave + QStringLiteral(" não encontrada!"), ui::clRed);
            return false;
        }
        linhas << x->FieldByName(QStringLiteral("arquivo_xml")).AsString();
    }
    // A failure while preparing the importer becomes a red line and a false return. The dialog
    // itself is shown outside the two try blocks, so what it throws goes on to the caller.
    try {
        if (Especie == QLatin1String("CTE")) CarregaCTe(linhas, Especie);
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        return false;
    }
    QString versao;
    if (Especie == QLatin1String("NFE")) {
        try {
            VersaoXML(linhas, Especie, versao);
            if (versao != QLatin1String("4.00")) {
                EscreveResultado(kSemVersao + QStringLiteral(" Chave de Acesso: ") + Chave, ui::clRed);
                core::Abort();
            }
            // The importer is created only once the version has passed. Company, state and key are
            // set before ExecutaWS works on the XML; the state comes from the settings row that
            // abreParametrosEDoc loaded above for this same company.
            F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(this);
            TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f = *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
            f.CodigoEmpresa = empresa;
            f.UfEmpresa = Q_ParametrosEDoc->IsEmpty() ? QString() : Q_ParametrosEDoc->FieldByName(QStringLiteral("UF")).AsString();
            f.nChaveAcesso = Chave;
            f.XMLDocument1.SetActive(false);
            f.XMLDocument1.LoadFromXML(linhas.join(QLatin1Char('\n')).toUtf8());
            f.ExecutaWS(QStringLiteral("NFE"));
        } catch (const std::exception& e) {
            erro(QString::fromUtf8(e.what()));
            return false;
        }
        // Looks for an invoice already registered, by company and key together. A hit ends the
        // import, and the log names the existing document and its entry date.
        Q_ConsultaNota->Close();
        Q_ConsultaNota->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
        Q_ConsultaNota->ParamByName(QStringLiteral("CHAVE_ACESSO")).setAsString(Chave);
        Q_ConsultaNota->Open();
        if (!Q_ConsultaNota->IsEmpty()) {
            EscreveResultado(QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: ") +
                                 Q_ConsultaNota->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString() + QStringLiteral("\r") +
                                 QStringLiteral("Data de Entrada: ") + Q_ConsultaNota->FieldByName(QStringLiteral("DATA_ENTRADA")).AsString() +
                                 QStringLiteral("\r") + QStringLiteral("Chave de Acesso: ") + Chave,
                             ui::clRed);
            return false;
        }
        std::unique_ptr<db::Query> fornecedor = consultaAvulsa(QStringLiteral(
            "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, E.UF FROM PALUN_MAT.FORNECEDOR F ,PALUN_VEN.ENTIDADE E "
            "WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND E.CPF_CNPJ = :CGC"));
        // The issuer's CNPJ is read from the importer, so this lookup can only follow the block
        // that creates the form. Without a matching supplier the import stops; otherwise the first
        // row's code is handed to the importer.
        fornecedor->ParamByName(QStringLiteral("CGC")).setAsString(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo->CNPJEmitente);
        fornecedor->Open();
        if (fornecedor->IsEmpty()) {
            EscreveResultado(QStringLiteral("Fornecedor não cadastrado! Chave de Acesso: ") + Chave, ui::clRed);
            return false;
        }
        F_Nota_Entrada_DE_PARA_Produtos_V3_Novo->codigo_fornecedor = fornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat();
    }
    // Emptied first because VersaoXML leaves its argument alone when an NF-e text matches no
    // version, and the value of the earlier call would then pass as this one's.
    versao.clear();
    VersaoXML(linhas, Especie, versao);
    // The accepted versions depend on the species: an NF-e must be "4.00", while a CT-e may be
    // "3.00" or "4.00", the same pair that CarregaCTe lets through.
    const bool suportada = Especie == QLatin1String("NFE") ? versao == QLatin1String("4.00")
                                                           : versao == QLatin1String("3.00") || versao == QLatin1String("4.00");
    if (!suportada) {
        EscreveResultado(kSemVersao + QStringLiteral(" Chave de Acesso: ") + Chave, ui::clRed);
        return false;
    }
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f = *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
    // For an NF-e company and key repeat what was set before ExecutaWS; for a CT-e, whose form
    // comes from CarregaCTe, they are set here for the first time.
    f.CodigoEmpresa = empresa;
    f.nChaveAcesso = Chave;
    f.nEspecie = Especie;
    f.ShowModal();
    return true;
}

void TF_Nota_Entrada_Novo::b_importa_notaClick(QObject* Sender) {
    // Only ticks on authorised documents count. One authorised and one cancelled row ticked give 1
    // and go on; a single cancelled row gives 0 and is reported as nothing selected.
    const int autorizadas = QtdeSelecionadasAutorizadas();
    if (autorizadas == 0) {
        EscreveResultado(QStringLiteral("Nenhuma nota foi selecionada para gerar a entrada!"), ui::clRed);
        return;
    }
    if (autorizadas > 1) {
        const QString texto = QStringLiteral("Não é permitido selecionar mais que 1 nota simultaneamente!");
        EscreveResultado(texto, ui::clRed);
        ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
        return;
    }
    // A transaction still open on the main connection is committed, not rolled back, before the
    // import begins, so changes pending there become permanent even if the import is then refused.
    if (db::Database* base = db::Database::find(QStringLiteral("Data_Base")); base && base->InTransaction()) base->Commit();
    redtResultado->Clear();
    db::Query& q = *Q_ImportaXML;
    q.DisableControls();
    bool achou = false;
    // Stops on the ticked, authorised row and leaves the cursor there on purpose: the rest of the
    // method reads its values from the query's current row.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(kCheck).AsInteger() == 1 && q.FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed() == QLatin1String("AUTORIZADA")) {
            achou = true;
            break;
        }
    q.EnableControls();
    if (!achou) return;
    const QString chave = q.FieldByName(QStringLiteral("CHAVE")).AsString();
    const QString xml = q.FieldByName(QStringLiteral("XML")).AsString();
    const QString evento = q.FieldByName(QStringLiteral("EVENTO")).AsString().trimmed();
    const QString numero = q.FieldByName(QStringLiteral("NNF")).AsString();
    // Trimmed and upper-cased because ImportaXMLChave compares the species exactly with "NFE" and
    // "CTE".
    const QString especie = q.FieldByName(QStringLiteral("ESPECIE")).AsString().trimmed().toUpper();
    // Failure is the assumption: the refusing branches only write their message, and the single
    // branch that starts the import sets this to false.
    bool falhou = true;
    if (xml == QStringLiteral("Não")) {
        EscreveResultado(QStringLiteral("XML não encontrado! Chave de acesso: ") + chave, ui::clRed);
    } else {
        // Asks the database for the key's present situation, since the value in the grid dates
        // from the last search. The answer is upper-cased because the tests below are case
        // sensitive.
        std::unique_ptr<db::Query> s = consultaAvulsa(
            QStringLiteral(" SELECT palun_fis.pkg_mde.fn_situacao_chave(:pn_cod_empresa, :pv_tipo_consulta,:pv_chave) vv_retorno FROM DUAL "));
        s->ParamByName(QStringLiteral("pn_cod_empresa")).setAsString(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString());
        s->ParamByName(QStringLiteral("pv_tipo_consulta")).setAsString(especie);
        s->ParamByName(QStringLiteral("pv_chave")).setAsString(chave);
        s->Open();
        const QString resposta = s->FieldByName(QStringLiteral("vv_retorno")).AsString().toUpper();
        QString mensagem;
        VerificaNotaCancelada(q.FieldByName(QStringLiteral("SITUACAO")).AsString(), mensagem);
        // Cancellation is tested before authorisation, so an answer holding both words counts as
        // cancelled. The new situation is stored, and the search at the end of the method then
        // reads it back.
        if (resposta.contains(QLatin1String("CANCELADA"))) {
            std::unique_ptr<db::Query> u = consultaAvulsa(QStringLiteral(
                "update palun_fis.mde_consultaretorno set situacao_nfe = 'CANCELADA' where ID_MDECONSULTARETORNO = :ID_MDECONSULTARETORNO"));
            u->ParamByName(QStringLiteral("ID_MDECONSULTARETORNO")).setValue(q.FieldByName(QStringLiteral("ID_MDECONSULTARETORNO")).Value());
            u->ExecSQL();
            const QString aviso = especie == QLatin1String("CTE") ? QStringLiteral("Esse CT-e foi cancelado na SEFAZ! Chave de acesso: ") + chave
                                                                  : QStringLiteral("Essa NF-e foi cancelada na SEFAZ! Chave de acesso: ") + chave;
            EscreveResultado(aviso, ui::clRed);
            ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
        } else if (!resposta.contains(QLatin1String("AUTORIZADA"))) {
            EscreveResultado(resposta, ui::clRed);
        } else if (!mensagem.isEmpty()) {
            EscreveResultado(mensagem + QStringLiteral(" Chave de acesso: ") + chave, ui::clRed);
        } else if (evento == QLatin1String("3") || evento == QLatin1String("4") || evento == QLatin1String("DO") ||
                   evento == QLatin1String("OR") || evento == QLatin1String("X")) {
            EscreveResultado(QStringLiteral("Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da Operação\", "
                                            "\"Operação não realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: ") +
                                 chave,
                             ui::clRed);
        } else {
            // Set before the call, so that after a successful import the final search may clear
            // the log and the two failure lines are skipped.
            falhou = false;
            // A refusal of the import leaves its red line: nothing further, no new search.
            if (!ImportaXMLChave(EmpresaSelecionada(), chave, especie, numero)) return;
        }
    }
    if (falhou) {
        EscreveResultado(QStringLiteral("Não foi gerado Entrada para a Chave de acesso: ") + chave, ui::clRed);
        EscreveResultado({}, ui::clBlack);
    }
    // After a failure the log must survive the search, so clearing is switched off for this one
    // call; after an import it is switched on. The guard puts the former value back even if the
    // search throws.
    const bool antes = vLimpaMemo;
    vLimpaMemo = !falhou;
    const auto volta = core::onScopeExit([&v = vLimpaMemo, antes]() mutable { v = antes; });
    pesquisaImportacaoXML(Sender);
}
