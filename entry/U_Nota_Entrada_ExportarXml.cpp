/*
 * Writes the stored XML of ticked purchase invoices to disk, under the base path of the company
 * chosen in the form. The constructor builds two queries, the widgets bound to them and the
 * handlers, but opens nothing: AtualizaDados has to be called to load the companies and, through
 * abreNotas, the invoices. The current row of Q_Empresa is the shared state, since it supplies the
 * invoice filter, the base path and the tax number. Ticks live in the cached rows of
 * Q_Nota_Entrada, and the export clears them one by one as their invoices are done.
 */
#include "entry/U_Nota_Entrada_ExportarXml.h"

#include "entry/MarcacaoLinhas.h"
#include "entry/U_Nota_Entrada_Novo_Documentos_SQL.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QRegularExpression>

TF_Nota_Entrada_ExportarXml* F_Nota_Entrada_ExportarXml = nullptr;

namespace {

// The row with code 0 stands for all companies and has neither path nor tax number, so it serves
// to list invoices but not to export them. The left join keeps companies without a parameter row,
// whose path is then null. TO_CHAR with '09' leaves a blank for the sign, so company 3 is shown as
// "( 03) " followed by its name.
const QString kEmpresas = QStringLiteral(
    "SELECT * FROM (SELECT E.CODIGO_EMPRESA, '('||TO_CHAR(E.CODIGO_EMPRESA,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL, "
    "L.CAMINHO_BASE, E.CGC FROM PALUN_FIS.EMPRESA E LEFT JOIN PALUN_FIS.PARAMETRO_LIVROS L ON L.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
    "WHERE PALUN.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 "
    "UNION ALL SELECT 0, '<Todas>', '', '' FROM DUAL) ORDER BY RAZAO_SOCIAL");

// The inner join to MDE_XMLNFE leaves out invoices without a stored XML. Its MIN subquery picks
// one document per key and the MAX subquery one manifest event, so that several rows for the same
// key do not repeat the invoice in the list. CHECK is a constant 0 that serves as the tick column.
// Company 0 makes the DECODE compare N.CODIGO_EMPRESA with itself, which lets every permitted
// company through. The text goes through QString::arg, so a percent sign followed by a digit would
// be taken as a place marker.
QString notas() {
    return QStringLiteral(
               "/*PRG #1753*/ SELECT 0 \"CHECK\", N.*, NVL(MD.CODIGO, MDC.CODIGO) CODIGO_MODELO_DOCUMENTO, MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,\n"
               " CASE WHEN NFE.ID_NOTA_FISCAL IS NOT NULL AND NFE.EMITENTE = 0\n"
               "      THEN SUBSTR(PALUN_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO,'NF'),1,255)\n"
               "      ELSE SUBSTR(PALUN_NFE.DESCRICAO_SITUACAO(N.SITUACAO,'NE'),1,255) END DESC_SITUACAO,\n"
               " CASE WHEN NVL(NFE.EMITENTE,1) = 0\n"
               "      THEN SUBSTR(PALUN_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NFE.FORMA_EMISSAO,1)),1,255) END DESC_FORMA_EMISSAO,\n"
               " DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,\n"
               " DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) NOME_CLIENTE_FORNECEDOR, F.CGC CGC_FORNECEDOR,\n"
               " CASE WHEN NFE.ID_NOTA_FISCAL IS NOT NULL\n"
               "      THEN NFE.USUARIO_CRIACAO||' '||TO_CHAR(NFE.DATA_CRIACAO,'DD/MM/YYYY hh24:mi') END CRIACAO,\n"
               " DECODE(N.IMPORTADA,1,'Sim','Não') IMPORTADA_D,\n"
               " DECODE(H.ID_HISTORICO_MANIFESTO, NULL, NULL, DECODE(H.EVENTO,'CO','Sim/Confirmado','1','Sim/Confirmado','Sim')) MDE,\n"
               " %1 ULTIMO_EVENTO,\n"
               " TP.VALOR VALOR_TITULO, X.ARQUIVO_XML DOWNLOAD, X.CHAVE\n"
               "FROM PALUN_MAT.NOTA_ENTRADA N\n"
               " INNER JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA T ON T.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
               " INNER JOIN PALUN_FIS.MDE_XMLNFE X ON X.CHAVE = N.CHAVE_ACESSO_NFE\n"
               "       AND X.ID_MDE_XMLNFE = (SELECT MIN(X2.ID_MDE_XMLNFE) FROM PALUN_FIS.MDE_XMLNFE X2\n"
               "                               WHERE X2.CHAVE = N.CHAVE_ACESSO_NFE AND X2.ARQUIVO_XML IS NOT NULL)\n"
               " LEFT JOIN PALUN_NFE.HISTORICO_MANIFESTO H ON H.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE\n"
               "       AND H.ID_HISTORICO_MANIFESTO = (SELECT MAX(H2.ID_HISTORICO_MANIFESTO) FROM PALUN_NFE.HISTORICO_MANIFESTO H2\n"
               "                                        WHERE H2.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)\n"
               " LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
               " LEFT JOIN PALUN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
               " LEFT JOIN PALUN_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD\n"
               " LEFT JOIN PALUN_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = T.ID_MODELO_DOCUMENTO_EFD\n"
               " LEFT JOIN PALUN_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR\n"
               " LEFT JOIN PALUN_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
               "WHERE N.ORIGEM IN ('M', 'D', 'R', 'A')\n"
               "  AND N.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,N.CODIGO_EMPRESA,:CODIGO_EMPRESA)\n"
               "  AND N.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM PALUN.EMPRESAS_PERMITIDAS)\n"
               "  AND NOT EXISTS (SELECT 1 FROM PALUN_VEN.DEVOLUCAO_CLIENTE DV WHERE DV.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
               "  AND TRUNC(N.DATA_ENTRADA) BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
               "ORDER BY N.DATA_ENTRADA, N.NOTA_ENTRADA")
        .arg(documentos_sql::DescricaoEvento(QStringLiteral("H.EVENTO")));
}

// Keeps the ASCII digits and drops the rest: "12.345.678/0001-95" becomes "12345678000195". The
// test below 128 is needed because QChar::isDigit also accepts the decimal digits of other
// scripts, which must not get into a folder or file name.
QString somenteDigitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit() && c.unicode() < 128) r += c;
    return r;
}

// An empty or invalid date counts as today, so two empty fields list today's entries only. The
// time is cut off because the query compares TRUNC(DATA_ENTRADA), which is midnight: a start bound
// with a time of day would lose the whole first day.
core::TDateTime diaDe(const ui::DateEdit* e) {
    const QDate d = e->Date();
    return (d.isValid() ? core::TDateTime::fromDate(d) : core::Date()).datePart();
}

}  // namespace

// Queries come first, then the widgets that bind to them, then the handlers. The raw pointers
// Q_Empresa and Q_Nota_Entrada are used throughout, while the members with a trailing underscore
// own the objects.
TF_Nota_Entrada_ExportarXml::TF_Nota_Entrada_ExportarXml(QWidget* owner) : TF_DetailGrid5(owner, QStringLiteral("F_Nota_Entrada_ExportarXml")) {
    setCaption(QStringLiteral("Exportar XML"));
    setBorderIcons(ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
    B_Novo->hide();
    B_Grava->setCaption(QStringLiteral("&Exportar"));
    B_Grava->setHint(QStringLiteral("Exportar XML para a Caminho configurado nos Parâmetros Fiscais"));
    B_Sair->setTag(1);
    B_Grava->setTag(2);

    Q_Empresa = consultas::Cria(q_empresa_, QStringLiteral("Q_Empresa"), kEmpresas);
    ds_empresa_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Empresa"), Q_Empresa);
    // The handler uses lbCaminho, which is created further down, so Q_Empresa must not be opened
    // before the constructor has got that far.
    Q_Empresa->AfterScroll = [this](db::DataSet& d) { lbCaminho->setCaption(d.FieldByName(QStringLiteral("CAMINHO_BASE")).AsString()); };
    Q_Nota_Entrada = consultas::Cria(q_nota_, QStringLiteral("Q_Nota_Entrada"), notas());
    // Cached updates let the tick be edited and posted on rows of a joined query. The posts stay
    // in memory, as nothing here applies them to the database.
    Q_Nota_Entrada->setCachedUpdates(true);
    // The formats are set after each opening because abreNotas closes and opens the query again
    // whenever the company or the period changes.
    Q_Nota_Entrada->AfterOpen = [](db::DataSet& d) {
        for (const char* c : {"VALOR_TOTAL", "VALOR_TITULO"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    };
    ds_nota_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Nota_Entrada"), Q_Nota_Entrada);

    auto* topo = new ui::Panel(this, QStringLiteral("Panel1"));
    topo->setBevelOuter(ui::bvNone);
    auto* lt = new QHBoxLayout(topo);
    lt->setContentsMargins(6, 4, 6, 4);
    lt->addWidget(new ui::Label(topo, {}, QStringLiteral("E&mpresa")));
    Combo_Empresa = new ui::DBLookupComboBox(topo, QStringLiteral("Combo_Empresa"));
    Combo_Empresa->setListSource(ds_empresa_.get());
    Combo_Empresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    Combo_Empresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    Combo_Empresa->setMinimumWidth(300);
    lt->addWidget(Combo_Empresa);
    lt->addSpacing(12);
    lt->addWidget(new ui::Label(topo, {}, QStringLiteral("Período Entrada")));
    DataInicialEd = new ui::DateEdit(topo, QStringLiteral("DataInicialEd"));
    DataFinalEd = new ui::DateEdit(topo, QStringLiteral("DataFinalEd"));
    for (ui::DateEdit* d : {DataInicialEd, DataFinalEd}) {
        d->setMinimumWidth(96);
        lt->addWidget(d);
    }
    lt->addSpacing(12);
    lt->addWidget(new ui::Label(topo, {}, QStringLiteral("Caminho")));
    lbCaminho = new ui::Label(topo, QStringLiteral("lbCaminho"));
    lbCaminho->setFontStyle(ui::fsBold);
    lt->addWidget(lbCaminho, 1);
    Corpo->addWidget(topo);

    grd_NotasEntrada = new ui::DBGrid(this, QStringLiteral("grd_NotasEntrada"));
    view_NotasEntrada = grd_NotasEntrada;
    grd_NotasEntrada->setDataSource(ds_nota_.get());
    // The tick column is set up before the data columns are added, and it works on the same CHECK
    // field that the selection buttons and the export use.
    marcacao::ColunaMarca(*grd_NotasEntrada, QStringLiteral("CHECK"));
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
        bool visivel;
    };
    // The last three columns are added hidden. SITUACAO holds the one-letter code that the cell
    // style handler turns into a colour, while DESC_SITUACAO is the text the user sees.
    for (const Coluna& c : {Coluna{"CODIGO_EMPRESA", "Emp.", 40, true}, Coluna{"CODIGO_MODELO_DOCUMENTO", "Mod.", 40, true},
                            Coluna{"ESPECIE", "Esp.", 45, true}, Coluna{"SERIE", "Série", 40, true},
                            Coluna{"NOTA_ENTRADA", "Documento", 75, true}, Coluna{"DESC_SITUACAO", "Situação", 95, true},
                            Coluna{"DESC_FORMA_EMISSAO", "Modo", 60, true}, Coluna{"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", 65, true},
                            Coluna{"CODIGO_CLIENTE_FORNECEDOR", "Remetente", 70, true},
                            Coluna{"NOME_CLIENTE_FORNECEDOR", "Razão Social", 220, true}, Coluna{"DATA_EMISSAO", "Emissão", 78, true},
                            Coluna{"DATA_ENTRADA", "Entrada", 78, true}, Coluna{"VALOR_TOTAL", "Valor Total", 95, true},
                            Coluna{"CHAVE_ACESSO_NFE", "Chave de Acesso", 300, true}, Coluna{"IMPORTADA_D", "Importada", 65, true},
                            Coluna{"CRIACAO", "Criação", 120, true}, Coluna{"ULTIMO_EVENTO", "MDe", 150, true},
                            Coluna{"SITUACAO", "SITUACAO", 30, false}, Coluna{"SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", 60, false},
                            Coluna{"MDE", "MDE", 60, false}}) {
        // Titles are decoded as UTF-8 because several carry accents; the field names are plain
        // ASCII, for which Latin-1 is enough.
        ui::GridColumn& col = grd_NotasEntrada->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.setVisible(c.visivel);
        // The query accepts edits because of the ticks, so the invoice columns have to be closed
        // to typing one by one.
        col.setReadOnly(true);
    }
    grd_NotasEntrada->OnGetCellStyle = [this](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& estilo) {
        // Group rows stand for no single invoice and have no situation to colour, so they keep
        // their own style.
        if (!row.isGroup()) marcacao::EstiloSituacao(row, *Q_Nota_Entrada, corDaSituacao(row.value(QStringLiteral("SITUACAO")).toString()), estilo);
    };
    Corpo->addWidget(grd_NotasEntrada, 1);

    auto* rodape = new ui::Panel(this, QStringLiteral("Panel2"));
    rodape->setBevelOuter(ui::bvNone);
    auto* lr = new QHBoxLayout(rodape);
    lr->setContentsMargins(6, 2, 6, 2);
    b_SelecionarTodos = new ui::SpeedButton(rodape, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = new ui::SpeedButton(rodape, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = new ui::SpeedButton(rodape, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    for (ui::SpeedButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) {
        b->setHint(b->Caption());
        lr->addWidget(b);
    }
    lr->addStretch(1);
    lr->addWidget(new ui::Label(rodape, {}, QStringLiteral("Legenda:")));
    // Builds a legend label and hands it back so that it can be kept in a member: corDaSituacao
    // reads the row colours from these labels, which keeps the legend and the grid in agreement.
    auto legenda = [&](const char* nome, const char* texto) {
        auto* l = new ui::Label(rodape, QLatin1String(nome), QString::fromUtf8(texto));
        lr->addWidget(l);
        return l;
    };
    lbLegendaAbertas = legenda("lbLegendaAbertas", "Abertas");
    lbLegendaAdvertencias = legenda("lbLegendaAdvertencias", "Advertências");
    lbLegendaDivergentes = legenda("lbLegendaDivergentes", "Divergentes");
    lbLegendaCanceladas = legenda("lbLegendaCanceladas", "Canceladas");
    lbLegendaDenegadas = legenda("lbLegendaDenegadas", "Denegadas");
    lbLegendaFechadas = legenda("lbLegendaFechadas", "Fechadas");
    Corpo->addWidget(rodape);

    // The three buttons differ only in the mode given to marcacao::Marca, and work on the CHECK
    // field of the open invoice query.
    b_SelecionarTodos->OnClick = [this](QObject*) { marcacao::Marca(*Q_Nota_Entrada, QStringLiteral("CHECK"), marcacao::Marcar); };
    b_DesmarcarTodos->OnClick = [this](QObject*) { marcacao::Marca(*Q_Nota_Entrada, QStringLiteral("CHECK"), marcacao::Desmarcar); };
    b_InverterSelecao->OnClick = [this](QObject*) { marcacao::Marca(*Q_Nota_Entrada, QStringLiteral("CHECK"), marcacao::Inverter); };
    Combo_Empresa->OnSelect = [this](QObject* s) { Combo_EmpresaCloseUp(s); };
    // Leaving either date field reloads the companies as well as the invoices, so the company goes
    // back to EmpresaLista at that moment.
    for (ui::DateEdit* d : {DataInicialEd, DataFinalEd}) d->OnExit = [this](QObject*) { AtualizaDados(); };
    resize(1100, 560);
}

TF_Nota_Entrada_ExportarXml::~TF_Nota_Entrada_ExportarXml() {
    // Grid and combo are child widgets, deleted by the base class after this class's members are
    // gone. They must let go of the data sources here, or they would outlive them with a dangling
    // pointer.
    grd_NotasEntrada->setDataSource(nullptr);
    Combo_Empresa->setListSource(nullptr);
    // The global is cleared only when it still points to this instance, so destroying an older
    // form does not wipe out a newer one.
    if (F_Nota_Entrada_ExportarXml == this) F_Nota_Entrada_ExportarXml = nullptr;
}

// Looks the one-letter code up among the legend labels: "C" gives the colour of
// lbLegendaCanceladas. An unknown or empty code gives an invalid QColor, meaning that there is no
// colour for it.
QColor TF_Nota_Entrada_ExportarXml::corDaSituacao(const QString& situacao) const {
    const std::pair<const char*, ui::Label*> legendas[] = {{"D", lbLegendaDivergentes}, {"A", lbLegendaAbertas}, {"F", lbLegendaFechadas},
                                                           {"V", lbLegendaAdvertencias}, {"C", lbLegendaCanceladas}, {"R", lbLegendaDenegadas}};
    for (const auto& [codigo, rotulo] : legendas)
        if (situacao == QLatin1String(codigo)) return rotulo->FontColor();
    return {};
}

void TF_Nota_Entrada_ExportarXml::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    OrdenaBotoesBarra(ToolBar1);
}

// Reopening Q_Empresa picks up a base path changed in the meantime. EmpresaLista should be set by
// the caller beforehand; left at 0, it selects the row of all companies.
void TF_Nota_Entrada_ExportarXml::AtualizaDados() {
    Q_Empresa->Close();
    Q_Empresa->Open();
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), EmpresaLista);
    // The combo takes its key from the row the query really stands on, not from EmpresaLista, so
    // both show the same company even when the Locate finds nothing.
    Combo_Empresa->setKeyValue(Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    lbCaminho->setCaption(Q_Empresa->FieldByName(QStringLiteral("CAMINHO_BASE")).AsString());
    abreNotas();
}

void TF_Nota_Entrada_ExportarXml::Combo_EmpresaCloseUp(QObject*) {
    // Moving Q_Empresa is what makes the choice count: its AfterScroll shows the new path, and
    // abreNotas and the export read the company from this row, not from the combo.
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), Combo_Empresa->KeyValue());
    abreNotas();
}

// Needs Q_Empresa open and on the wanted row. The invoice query is closed before its parameters
// change and opened again after, which also drops the ticks made so far, as CHECK comes back as 0.
void TF_Nota_Entrada_ExportarXml::abreNotas() {
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(diaDe(DataInicialEd));
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_FINAL")).setAsDateTime(diaDe(DataFinalEd));
    Q_Nota_Entrada->Open();
}

// One file per ticked invoice: <base>/<company's CNPJ digits>/<yyyy-mm of the entry>/NF<key>.xml.
// The path is made of the CNPJ's digits and the key's 44 digits only; an existing file is kept.
void TF_Nota_Entrada_ExportarXml::B_GravaClick(QObject*) {
    db::Query& q = *Q_Nota_Entrada;
    // The checks run from the cheapest to the one that asks the user, and all of them come before
    // the first folder is made.
    if (marcacao::Marcadas(q, QStringLiteral("CHECK")) == 0) {
        ui::MessageBox(QStringLiteral("Não há notas fiscais selecionadas."), QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
        return;
    }
    // With the row of all companies the path is empty, so the export ends here: it needs one
    // company with a configured path.
    const QString base = Q_Empresa->FieldByName(QStringLiteral("CAMINHO_BASE")).AsString().trimmed();
    if (base.isEmpty()) {
        ui::MessageBox(QStringLiteral("É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais."),
                       QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja exportar o arquivo XML das Notas selecionadas?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The tax number names the folder below the base path. Without digits the files of the company
    // would land directly in the base path, hence the exception.
    const QString cnpj = somenteDigitos(Q_Empresa->FieldByName(QStringLiteral("CGC")).AsString());
    if (cnpj.isEmpty()) throw core::Exception(QStringLiteral("A empresa selecionada não possui CNPJ cadastrado para a pasta de exportação."));
    const int atual = q.RecNo();
    q.DisableControls();
    // Puts the cursor back and switches the controls on again when the method is left, whether
    // normally or through one of the exceptions below. The row is restored before EnableControls,
    // so the grid does not show the cursor travelling.
    struct Volta {
        db::Query& q;
        int atual;
        ~Volta() {
            q.setRecNo(atual);
            q.EnableControls();
        }
    } volta{q, atual};
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("CHECK")).AsInteger() == 1) {
            const QString chave = somenteDigitos(q.FieldByName(QStringLiteral("CHAVE")).AsString());
            // A key that has not exactly 44 digits stops the run. Invoices handled before it stay
            // exported and are already unticked; it and the ticked ones after it keep their tick
            // for another attempt.
            if (chave.size() != 44) throw core::Exception(QStringLiteral("Chave de acesso inválida para exportar o XML: ") +
                                                          q.FieldByName(QStringLiteral("CHAVE")).AsString());
            const QDate entrada = q.FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime().toDate();
            // Upper-case MM is the two-digit month in Qt, so an entry in March goes to a folder
            // ending in "-03" and the folders sort by time.
            const QDir pasta(QDir(base).filePath(cnpj + QLatin1Char('/') + entrada.toString(QStringLiteral("yyyy-MM"))));
            // mkpath also creates missing parent folders, so the first export of a company makes
            // its tax number folder and the month folder in one call.
            if (!pasta.exists() && !QDir().mkpath(pasta.path()))
                throw core::Exception(QStringLiteral("Não foi possível criar a pasta ") + QDir::toNativeSeparators(pasta.path()));
            QFile arquivo(pasta.filePath(QStringLiteral("NF") + chave + QStringLiteral(".xml")));
            // An invoice whose file is already there counts as done: nothing is written, but its
            // tick is still cleared below.
            if (!arquivo.exists()) {
                // NewOnly makes the opening fail if the file has appeared since the exists test,
                // so a file from elsewhere is not overwritten.
                if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo.fileName()) +
                                          QStringLiteral(": ") + arquivo.errorString());
                const QByteArray xml = q.FieldByName(QStringLiteral("DOWNLOAD")).AsString().toUtf8();
                // The comparison is in bytes after the UTF-8 conversion, where an accented letter
                // takes two. A short write or the -1 of a failed one both differ from the size and
                // raise the exception.
                if (arquivo.write(xml) != xml.size())
                    throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo.fileName()));
            }
        }
        if (q.FieldByName(QStringLiteral("CHECK")).AsInteger() != 0) {
            // The post only changes the cached row. As it comes after the writing, a tick that
            // remains marks an invoice not yet exported.
            q.Edit();
            q.FieldByName(QStringLiteral("CHECK")).setAsInteger(0);
            q.Post();
        }
    }
    ui::MessageBox(QStringLiteral("Arquivos exportados com sucesso no caminho \"") + base + QStringLiteral("\"!"), QStringLiteral("Informação"),
                   ui::MB_ICONINFORMATION);
}
