/*
 * Runs stored document models: the user picks a model by code, fills in its parameters, and gets a
 * report or filled word-processor files, on screen or on a printer. Leaving the code field builds
 * input controls from the model's parameter rows. A run loads the model's row into Q_Reports,
 * creates its queries in componentes_, binds the control values to them by name and passes them to
 * the report or the document filler; the queries are dropped when the run ends. documentosCTe_
 * switches this path to a mode that skips the controls and refreshes detail queries as their
 * master moves.
 */
#include "printing/documents/U_ImprimeDocumento.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Settings.h"
#include "platform/db/DataSource.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/office/Conversor.h"
#include "platform/office/ModeloDocumento.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <functional>

TF_ImprimeDocumento* F_ImprimeDocumento = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcModelos, "palun.modelos")

const QString kBase = QStringLiteral("Data_Base");
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");
const QString kAviso = QStringLiteral(".:: Aviso ::.");
// The key list's text column.
constexpr int kTamanhoClausula = 4000;

std::unique_ptr<db::Query> consultaBase(const QString& nome, const QString& sql) {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(nome, sql);
    return q;
}

// The models a user may use: the model's folder belongs to one of the user's groups.
const QString kModelosDoUsuario = QStringLiteral(
    "  FROM PALUN.MODELO_DOCUMENTO M\n"
    "  JOIN PALUN.GRUPO_DOCUMENTO_PASTA GP ON GP.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA\n"
    "  JOIN PALUN.GRUPO_DOCUMENTO_USUARIO GU ON GU.ID_GRUPO_DOCUMENTO = GP.ID_GRUPO_DOCUMENTO\n"
    " WHERE GU.USUARIO LIKE TRIM(USER)");

// Queries without a master sort under 0 and so come first. CriaFontesDados depends on this to find
// a master's data source when it reaches the detail: query 5 without a master and query 9 with
// master 5 sort as (0, 5) and (5, 9). Rows with PESQUISA set are left out, as they serve the
// parameter searches.
const QString kConsultasDados = QStringLiteral(
    "SELECT Q.ID_MODELO_DOCUMENTO_QUERY, Q.NOME, Q.COMANDO_SQL, QM.NOME NOME_MASTER\n"
    "  FROM PALUN.MODELO_DOCUMENTO_QUERY Q\n"
    "  LEFT JOIN PALUN.MODELO_DOCUMENTO_QUERY QM ON QM.ID_MODELO_DOCUMENTO_QUERY = Q.ID_QUERY_MASTER\n"
    " WHERE Q.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO\n"
    "   AND NVL(Q.PESQUISA, 0) = 0\n"
    " ORDER BY NVL(Q.ID_QUERY_MASTER, 0), Q.ID_MODELO_DOCUMENTO_QUERY");

// Uses the same PESQUISA filter as kConsultasDados, so the names match the components that
// CriaFontesDados stores. With soMestres, only queries whose ID_QUERY_MASTER is null or 0 are
// returned.
QStringList nomesConsultas(double modelo, bool soMestres) {
    auto q = consultaBase(QStringLiteral("Q_Nomes"),
                          QStringLiteral("SELECT NOME FROM PALUN.MODELO_DOCUMENTO_QUERY\n"
                                         " WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO AND NVL(PESQUISA, 0) = 0") +
                              (soMestres ? QStringLiteral(" AND NVL(ID_QUERY_MASTER, 0) = 0") : QString()) +
                              QStringLiteral("\n ORDER BY NVL(ID_QUERY_MASTER, 0), ID_MODELO_DOCUMENTO_QUERY"));
    q->ParamByName(QStringLiteral("ID_MODELO_DOCUMENTO")).setAsFloat(modelo);
    QStringList nomes;
    for (q->Open(); !q->Eof(); q->Next()) nomes << q->FieldByName(QStringLiteral("NOME")).AsString();
    return nomes;
}

void caixa(const QString& texto, const QString& titulo, int icone) { ui::MessageBox(texto, titulo, ui::MB_OK | icone); }

void processoConcluido() { caixa(QStringLiteral("Processo Concluído!"), kAviso, ui::MB_ICONINFORMATION); }

void semSoftware() {
    caixa(QStringLiteral("Não existe nenhum Software necessário para visualizar o documento!\r"
                         "Verifique a instalação do Microsoft Office ou OpenOffice"),
          kAdvertencia, ui::MB_ICONERROR);
}

// A value from the database shown on a label as it is (a "&" is no access key there).
QString literal(const QString& texto) { return QString(texto).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Text that is no number counts as 0, so an empty flag column reads as off and an empty TAMANHO
// falls back to the minimum width in CriaParametros.
double comoNumero(const QString& texto) {
    double valor = 0;
    return core::TryStrToFloat(texto.trimmed(), valor) ? valor : 0;
}

}  // namespace

// The run-time data components of the shown model, by name.
struct TF_ImprimeDocumento::Componentes {
    // Owns the queries under prefixoConsulta() plus the query name. The data sources in fontes
    // hold plain pointers to them; members are destroyed in reverse order, so the sources go
    // before the queries they point to.
    std::map<QString, std::unique_ptr<db::Query>> consultas;
    std::map<QString, std::unique_ptr<db::DataSource>> fontes;
    std::map<QString, QString> pipelines;  // "RBpp_" + name -> the pipeline's user name
};

TF_ImprimeDocumento::TF_ImprimeDocumento(QWidget* owner, const QString& name)
    : TF_Print_Form5(owner, name), componentes_(std::make_unique<Componentes>()) {
    setCaption(QStringLiteral("Impressão de Documentos"));
    auto* linha = new QHBoxLayout;
    auto* rotulo = new ui::Label(this, QStringLiteral("lblModelo"), QStringLiteral("&Modelo"));
    edtDocumento = new ui::Edit(this, QStringLiteral("edtDocumento"));
    edtDocumento->setFixedWidth(80);
    rotulo->setFocusControl(edtDocumento);
    btnDocumento = new ui::SpeedButton(this, QStringLiteral("btnDocumento"));
    btnDocumento->setGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnDocumento->setFlat(true);
    btnDocumento->setFocusPolicy(Qt::NoFocus);
    edtDocumento->setSearchButton(btnDocumento);
    lblDocumento = new ui::Label(this, QStringLiteral("lblDocumento"), QStringLiteral("<Nenhum>"));
    lblDocumento->setTextFormat(Qt::PlainText);
    lblDocumento->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    linha->addWidget(rotulo);
    linha->addWidget(edtDocumento);
    linha->addWidget(btnDocumento);
    linha->addWidget(lblDocumento, 1);
    Corpo->addLayout(linha);
    gbParametros = new ui::GroupBox(this, QStringLiteral("gbParametros"), QStringLiteral("Parâmetros"));
    gbParametros->setFocusPolicy(Qt::TabFocus);
    gbParametros->setMinimumHeight(25);
    Corpo->addWidget(gbParametros, 1);

    // Holds the row of the model being run. executa and DocumentoCTe open it, and the report and
    // document paths then read MODELO, DESCRICAO and NOME_ARQUIVO from it without opening it
    // again.
    Q_Reports = consultaBase(QStringLiteral("Q_Reports"),
                             QStringLiteral("SELECT * FROM PALUN.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO"));
    // Internal parameters are left out here and get no control; CriaFontesDados reads the
    // parameter table again without this filter.
    qryParametros = consultaBase(QStringLiteral("qryParametros"),
                                 QStringLiteral("SELECT M.TIPO TIPO_MODELO, P.*\n"
                                                "  FROM PALUN.MODELO_DOCUMENTO_PARAMETRO P\n"
                                                "  JOIN PALUN.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = P.ID_MODELO_DOCUMENTO\n"
                                                " WHERE P.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO\n"
                                                "   AND NVL(P.PARAMETRO_INTERNO, 0) = 0\n"
                                                " ORDER BY P.ORDEM"));

    btnDocumento->OnClick = [this](QObject* s) { btnDocumentoClick(s); };
    edtDocumento->OnExit = [this](QObject* s) { edtDocumentoExit(s); };
    edtDocumento->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { edtDocumentoKeyDown(s, k, m); };
    edtDocumento->OnChange = [this](QObject* s) { edtDocumentoChange(s); };
    edtDocumento->OnEnter = [this](QObject* s) { edtDocumentoChange(s); };
    gbParametros->OnEnter = [this](QObject* s) { gbParametrosEnter(s); };
    // The print button shares the handler with preview; the handler tells them apart by comparing
    // the sender with B_Imprime.
    B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    OnClose = [this](QObject* s, ui::TCloseAction&) { FormClose(s); };
    setClientSize(520, alturaBase_);
}

TF_ImprimeDocumento::~TF_ImprimeDocumento() {
    // The global is cleared only if it points to this form, so destroying another instance leaves
    // it alone.
    if (F_ImprimeDocumento == this) F_ImprimeDocumento = nullptr;
}

void TF_ImprimeDocumento::FormCreate(QObject* Sender) {
    TF_Print_Form5::FormCreate(Sender);
    DiretorioTemp = PastaTemporariaPrivada();
}

void TF_ImprimeDocumento::FormClose(QObject*) {
    RemoveFontesDados(int(modeloAtual()));
    FechaEditores();
}

double TF_ImprimeDocumento::modeloAtual() const { return comoNumero(edtDocumento->Text()); }

// ---- choosing a model ----

void TF_ImprimeDocumento::btnDocumentoClick(QObject*) {
    edtDocumento->SetFocus();
    const core::Variant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT M.ID_MODELO_DOCUMENTO \"Código\", M.DESCRICAO \"Descrição\"\n") + kModelosDoUsuario, 1, 1, 2,
        pgWordSearch, QString());
    // A cancelled search leaves the current model and its controls as they are.
    if (core::VarIsNull(escolhido)) return;
    edtDocumento->setText(core::VarToStr(escolhido));
    // Setting the text does not move the focus, so the exit handler is called directly to load the
    // chosen model.
    edtDocumentoExit(edtDocumento);
}

void TF_ImprimeDocumento::edtDocumentoChange(QObject*) { NovoDocumento = edtDocumento->Text(); }

// Loads the model on the key itself, before the focus moves on, so the parameter controls exist by
// then. If controls were built, the OnExit that follows finds the same text and returns early.
void TF_ImprimeDocumento::edtDocumentoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Tab || Key == Qt::Key_Return || Key == Qt::Key_Enter) edtDocumentoExit(Sender);
}

// Loads the model only when the code differs from the last one handled or when the parameter box
// is empty. An unchanged code with an empty box, as after a failed lookup, is therefore looked up
// again.
void TF_ImprimeDocumento::edtDocumentoExit(QObject*) {
    NovoDocumento = edtDocumento->Text();
    if (NovoDocumento != AntigoDocumento) {
        // The old code is needed to name the components to drop, so this has to run before
        // AntigoDocumento is overwritten.
        RemoveFontesDados(int(comoNumero(AntigoDocumento)));
        FechaEditores();
        AntigoDocumento = NovoDocumento;
        LimpaParametros();
        lblDocumento->setCaption(QStringLiteral("<Nenhum>"));
    } else if (gbParametros->findChildren<QWidget*>().size() > 0) {
        return;  // the same model: its controls and their values stay
    }
    const QString texto = NovoDocumento.trimmed();
    if (texto.isEmpty()) return;
    // The lookup joins the user's document groups, so a model that exists but lies outside them is
    // reported as not found. The code is written with 15 significant digits; the default of 6
    // would turn 1234567 into 1.23457e+06.
    const core::Variant nome = BuscaCampo(QStringLiteral("PALUN.MODELO_DOCUMENTO M\n"
                                                         "  JOIN PALUN.GRUPO_DOCUMENTO_PASTA GP ON GP.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA\n"
                                                         "  JOIN PALUN.GRUPO_DOCUMENTO_USUARIO GU ON GU.ID_GRUPO_DOCUMENTO = GP.ID_GRUPO_DOCUMENTO"),
                                          QStringLiteral("M.DESCRICAO"), QStringLiteral("M.ID_MODELO_DOCUMENTO"),
                                          QStringLiteral("GU.USUARIO LIKE TRIM(USER)"), QString::number(comoNumero(texto), 'g', 15));
    if (core::VarIsNull(nome) || core::VarToStr(nome).isEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Documento não localizado. Por favor verifique."), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    lblDocumento->setCaption(literal(core::VarToStr(nome)));
    CriaParametros(comoNumero(texto));
}

void TF_ImprimeDocumento::gbParametrosEnter(QObject*) {
    // The box itself can take the focus by Tab and then hands it to its first control. Without the
    // test, entering a control inside the box would move the focus again.
    if (QApplication::focusWidget() == gbParametros) SelectNext(gbParametros, true, true);
}

// ---- parameter controls ----

void TF_ImprimeDocumento::LimpaParametros() {
    // findChildren returns a separate list, so deleting while looping is possible. Only direct
    // children are taken, because deleting a control also deletes the widgets inside it.
    for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    gbParametros->setMinimumHeight(25);
    setClientSize(width(), alturaBase_);
}

// Builds one row per visible parameter: a label on the left, the input control at x = 104 and, if
// asked for, a search button after it. A type outside the four handled here gets only its label.
void TF_ImprimeDocumento::CriaParametros(double Modelo) {
    qryParametros->Close();
    qryParametros->ParamByName(QStringLiteral("ID_MODELO_DOCUMENTO")).setAsFloat(Modelo);
    qryParametros->Open();
    // Leaves 70 pixels of the usable screen height free: a height of 1080 limits the form's client
    // area to 1010.
    const int limite = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().height() - 70 : 700;
    // y is the top of the next row, altura the height the box needs and alturaForm the height of
    // the form. For a text field followed by a list, altura goes 25, 50, 75, 103 and y goes 0, 25,
    // 75; the list then occupies 50 to 100, inside the 103.
    int y = 0, altura = 25, alturaForm = alturaBase_;
    auto cresce = [&](int mais) {
        altura += mais;
        // The box always gets its full height, while the form takes a step only if it stays within
        // the limit.
        if (alturaForm + mais <= limite) alturaForm += mais;
    };
    for (; !qryParametros->Eof(); qryParametros->Next()) {
        auto campo = [&](const char* c) { return qryParametros->FieldByName(QLatin1String(c)).AsString(); };
        const QString nome = campo("NOME"), tipo = campo("TIPO").toUpper();
        const int tamanho = qMax(40, int(comoNumero(campo("TAMANHO")))), ordem = int(comoNumero(campo("ORDEM")));
        cresce(25);
        auto* rotulo = new ui::Label(gbParametros, QStringLiteral("lbl") + nome, campo("LABEL"));
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setGeometry(2, y + 28, 100, 21);
        QWidget* entrada = nullptr;
        bool lista = false;
        if (tipo == QStringLiteral("CARACTER") || tipo == QStringLiteral("NUMÉRICO")) {
            // The control bears the parameter's name, by which controle() later finds it. The
            // helpers around it add lbl, psq or lblPsq to that name, and the handlers rely on
            // these exact prefixes.
            auto* e = new ui::Edit(gbParametros, nome);
            e->setText(campo("VALOR_DEFAULT"));
            e->setTag(ordem);
            entrada = e;
        } else if (tipo == QStringLiteral("DATA")) {
            auto* e = new ui::DateEdit(gbParametros, nome);
            e->setDate(QDate::currentDate());
            e->setTag(ordem);
            entrada = e;
        } else if (tipo == QStringLiteral("LISTA DE VALORES")) {
            auto* m = new ui::Memo(gbParametros, nome);
            // The tag is more than a number to keep: AtribuiParametros stores the list's lines
            // under it, so two lists of one model need different ORDEM values to stay apart.
            m->setTag(ordem);
            m->setToolTip(QStringLiteral("Pressione Ctrl+ENTER para adicionar itens"));
            m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            m->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers sh) { MemoParametroKeyDown(s, k, sh); };
            m->setGeometry(104, y + 25, tamanho, 50);
            cresce(28);
            lista = true;
        }
        if (entrada) entrada->setGeometry(104, y + 25, tamanho, 21);
        // Must come after the control is created, since the control is found by its name here.
        if (entrada || lista) rotulo->setFocusControl(gbParametros->findChild<QWidget*>(nome));
        if (comoNumero(campo("PESQUISA_DESCRICAO")) == 1 && (entrada || lista)) {
            const int x = 104 + tamanho;
            auto* botao = new ui::SpeedButton(gbParametros, QStringLiteral("psq") + nome);
            botao->setFlat(true);
            botao->setGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            botao->setFocusPolicy(Qt::NoFocus);
            botao->setTag(ordem);
            botao->setGeometry(x + 2, y + 25, 22, 21);
            if (lista) {
                botao->OnClick = [this](QObject* s) { PesquisaListaValoresClick(s); };
            } else if (auto* e = dynamic_cast<ui::Edit*>(entrada)) {
                // Stays empty until EditParametroExit finds a description for the typed value.
                auto* descricao = new ui::Label(gbParametros, QStringLiteral("lblPsq") + nome);
                descricao->setTextFormat(Qt::PlainText);
                descricao->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
                descricao->setGeometry(x + 27, y + 28, 300, 21);
                botao->OnClick = [this](QObject* s) { PesquisaParametroClick(s); };
                e->OnExit = [this](QObject* s) { EditParametroExit(s); };
                e->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers sh) { EditParametroKeyDown(s, k, sh); };
            }
        }
        y += lista ? 50 : 25;
    }
    // Controls made after the form is shown stay hidden until shown themselves.
    for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
    gbParametros->setMinimumHeight(altura);
    setClientSize(width(), alturaForm);
}

// Names are compared without regard to case, because the parameter name in a query may be written
// differently from the one in the parameter table. Labels and buttons share the box and are passed
// over. Gives null for a parameter that has no control, which callers take as a reason to skip it.
QWidget* TF_ImprimeDocumento::controle(const QString& nome) const {
    for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0 && !dynamic_cast<ui::Label*>(w) &&
            !dynamic_cast<ui::SpeedButton*>(w))
            return w;
    return nullptr;
}

// A list gives all its lines as one text; a control of another kind gives an empty string.
QString TF_ImprimeDocumento::valorControle(QWidget* c) const {
    if (auto* m = dynamic_cast<ui::Memo*>(c)) return m->Text();
    if (auto* e = dynamic_cast<ui::MaskEdit*>(c)) return e->Text();
    if (auto* e = dynamic_cast<ui::Edit*>(c)) return e->Text();
    return {};
}

// Finds the search SQL linked to a parameter. An empty result means there is no search, and the
// callers then return without opening anything. A model code that is no integer is looked up as 0.
QString TF_ImprimeDocumento::ComandoPesquisaParametro(const QString& Modelo, const QString& Nome) {
    auto q = consultaBase(QStringLiteral("Q_Pesquisa"),
                          QStringLiteral("SELECT Q.COMANDO_SQL\n"
                                         "  FROM PALUN.MODELO_DOCUMENTO_QUERY Q\n"
                                         "  JOIN PALUN.MODELO_DOCUMENTO_PARAMETRO P ON P.ID_MODELO_DOCUMENTO_QUERY = Q.ID_MODELO_DOCUMENTO_QUERY\n"
                                         " WHERE UPPER(P.NOME) = UPPER(:NOME) AND P.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO"));
    int modelo = 0;
    if (!core::TryStrToInt(Modelo.trimmed(), modelo)) modelo = 0;
    q->ParamByName(QStringLiteral("NOME")).setAsString(Nome);
    q->ParamByName(QStringLiteral("ID_MODELO_DOCUMENTO")).setAsInteger(modelo);
    q->Open();
    return q->Eof() ? QString() : q->FieldByName(QStringLiteral("COMANDO_SQL")).AsString();
}

void TF_ImprimeDocumento::PesquisaParametroClick(QObject* Sender) {
    // The button is named "psq" plus the parameter, so "psqCLIENTE" gives "CLIENTE".
    const QString nome = static_cast<QWidget*>(Sender)->objectName().mid(3);
    QWidget* c = controle(nome);
    const QString sql = ComandoPesquisaParametro(edtDocumento->Text(), nome);
    if (!c || sql.isEmpty()) return;
    const core::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 1, 2, pgWordSearch, QString());
    if (!core::VarIsNull(escolhido)) {
        if (auto* e = dynamic_cast<ui::Edit*>(c)) {
            e->setText(core::VarToStr(escolhido));
            // Setting the text from code does not leave the field, so the description is refreshed
            // by a direct call.
            EditParametroExit(e);
        } else if (auto* m = dynamic_cast<ui::Memo*>(c)) {
            m->addLine(core::VarToStr(escolhido));
        }
    }
    c->setFocus();
}

// Unlike the search for a single field, this one hands over the values of the other controls, so
// that a list can depend on what is already filled in. The chosen value is added as a new line and
// the earlier ones stay.
void TF_ImprimeDocumento::PesquisaListaValoresClick(QObject* Sender) {
    const QString nome = static_cast<QWidget*>(Sender)->objectName().mid(3);
    auto* memo = dynamic_cast<ui::Memo*>(controle(nome));
    const QString sql = ComandoPesquisaParametro(edtDocumento->Text(), nome);
    if (!memo || sql.isEmpty()) return;
    ValoresPesquisa valores;
    for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<ui::Label*>(w) || dynamic_cast<ui::SpeedButton*>(w) || w->objectName().isEmpty()) continue;
        // Passes a control on only if the search SQL contains its name after a colon.
        if (!sql.contains(QLatin1Char(':') + w->objectName(), Qt::CaseInsensitive)) continue;
        // A date goes over as a date value rather than as text. A list gives just its first line,
        // or an empty string if it has none.
        if (auto* d = dynamic_cast<ui::DateEdit*>(w))
            valores.append({w->objectName(), core::VarFromDateTime(core::TDateTime::fromDate(d->Date()))});
        else if (auto* m = dynamic_cast<ui::Memo*>(w))
            valores.append({w->objectName(), m->Lines().value(0)});
        else
            valores.append({w->objectName(), valorControle(w)});
    }
    // Checks the controls and stores the list lines under their tags before the search opens. A
    // rejected value stops the click here, after its message.
    AtribuiParametros(modeloAtual());
    const core::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString(), valores);
    if (!core::VarIsNull(escolhido)) memo->addLine(core::VarToStr(escolhido));
    memo->setFocus();
}

// Shows the description that belongs to the typed code, in two steps: one query learns the name of
// the search's first column, a second filters on that column and takes the second column as the
// description. Fields without a search have no lblPsq label and leave at once.
void TF_ImprimeDocumento::EditParametroExit(QObject* Sender) {
    auto* edit = static_cast<ui::Edit*>(Sender);
    auto* descricao = gbParametros->findChild<ui::Label*>(QStringLiteral("lblPsq") + edit->objectName());
    if (!descricao) return;
    if (edit->Text().isEmpty()) {
        descricao->setCaption(QString());
        return;
    }
    const QString sql = ComandoPesquisaParametro(edtDocumento->Text(), edit->objectName());
    if (sql.isEmpty()) return;
    // The stored search is configuration; the typed text only ever travels as a bound value.
    auto colunas = consultaBase(QStringLiteral("Q_Colunas"), QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") T WHERE 1 = 0"));
    // The condition 1 = 0 returns no rows but still gives the column names.
    colunas->Open();
    if (colunas->FieldCount() < 1) return;
    const QString primeira = colunas->Fields(0).FieldName();
    // TO_CHAR compares as text, so a typed 12 finds the number 12 while 012 does not, and letters
    // simply find nothing instead of raising a conversion error. Quotes are removed from the
    // column name because it is placed between quotes itself.
    auto q = consultaBase(QStringLiteral("Q_Descricao"), QStringLiteral("SELECT * FROM (") + sql +
                                                            QStringLiteral(") T WHERE TO_CHAR(T.\"") + QString(primeira).remove(QLatin1Char('"')) +
                                                            QStringLiteral("\") = :VALOR"));
    q->ParamByName(QStringLiteral("VALOR")).setAsString(edit->Text());
    q->Open();
    // A search with a single column has no description, so the label is emptied just as for an
    // unknown code.
    descricao->setCaption(!q->Eof() && q->FieldCount() > 1 ? literal(q->Fields(1).AsString()) : QString());
}

void TF_ImprimeDocumento::EditParametroKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers) {
    if (Key != Qt::Key_F3) return;
    // Only parameters with a search have this button; for the others F3 does nothing.
    if (auto* b = gbParametros->findChild<ui::SpeedButton*>(QStringLiteral("psq") + static_cast<QWidget*>(Sender)->objectName()))
        b->Click();
}

void TF_ImprimeDocumento::MemoParametroKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    EditParametroKeyDown(Sender, Key, Shift);
}

// ---- data ----

bool TF_ImprimeDocumento::temComponente(const QString& nome) const {
    // Expects the full name with its prefix, such as "RBds_" plus the query name, and looks in all
    // three maps.
    return componentes_->consultas.count(nome) || componentes_->fontes.count(nome) || componentes_->pipelines.count(nome);
}

// The map keeps ownership. The pointer holds until RemoveFontesDados erases the query, so it must
// not be kept beyond a run.
db::Query* TF_ImprimeDocumento::consulta(const QString& nome) const {
    auto it = componentes_->consultas.find(nome);
    return it == componentes_->consultas.end() ? nullptr : it->second.get();
}

// Creates a query and a data source for each data query of the model and, for a report (Tipo "R"),
// also a pipeline in CurrentReport, which must therefore exist already. The queries are only
// prepared here; opening them is left to those who read them.
void TF_ImprimeDocumento::CriaFontesDados(const QString& Tipo, double Modelo) {
    auto dados = consultaBase(QStringLiteral("Q_Dados"), kConsultasDados);
    dados->ParamByName(QStringLiteral("ID_MODELO_DOCUMENTO")).setAsFloat(Modelo);
    auto parametros = consultaBase(QStringLiteral("Q_Parametros"),
                                   QStringLiteral("SELECT * FROM PALUN.MODELO_DOCUMENTO_PARAMETRO WHERE ID_MODELO_DOCUMENTO = "
                                                  ":ID_MODELO_DOCUMENTO ORDER BY ORDEM"));
    parametros->ParamByName(QStringLiteral("ID_MODELO_DOCUMENTO")).setAsFloat(Modelo);
    parametros->Open();
    for (dados->Open(); !dados->Eof(); dados->Next()) {
        const QString nome = dados->FieldByName(QStringLiteral("NOME")).AsString();
        auto q = consultaBase(prefixoConsulta() + nome, dados->FieldByName(QStringLiteral("COMANDO_SQL")).AsString());
        // The parameter rows are read once and rewound for each query. In the CT-e mode the loop
        // does not start at all, so the queries keep their parameters as they were created.
        for (parametros->First(); !documentosCTe_ && !parametros->Eof(); parametros->Next()) {
            try {
                const QString pNome = parametros->FieldByName(QStringLiteral("NOME")).AsString().toUpper();
                // Looks for the query parameter with this name, ignoring case; a model parameter
                // that the query does not use passes without effect.
                for (int i = 0; i < q->ParamCount(); ++i) {
                    db::Param& p = q->Params().Items(i);
                    if (p.Name().toUpper() != pNome) continue;
                    const QString tipo = parametros->FieldByName(QStringLiteral("TIPO")).AsString();
                    // Other types, such as a list of values, leave the data type as it is, and
                    // AtribuiParametros then sets them as text.
                    if (tipo == QStringLiteral("Caracter")) p.setDataType(db::FieldType::String);
                    else if (tipo == QStringLiteral("Numérico")) p.setDataType(db::FieldType::Float);
                    else if (tipo == QStringLiteral("Data")) p.setDataType(db::FieldType::DateTime);
                    // Internal parameters get their type but no default value here.
                    if (comoNumero(parametros->FieldByName(QStringLiteral("PARAMETRO_INTERNO")).AsString()) == 0)
                        p.setValue(parametros->FieldByName(QStringLiteral("VALOR_DEFAULT")).AsString());
                    break;
                }
            } catch (const core::Exception& e) {
                // A parameter that cannot be set is logged and skipped, so the rest of the model
                // is still prepared.
                qCWarning(lcModelos) << "parâmetro do modelo ignorado:" << e.Message();
            }
        }
        // The source keeps a plain pointer to the query. Moving the unique_ptr into the map below
        // does not move the query itself, so the pointer stays right.
        auto fonte = std::make_unique<db::DataSource>(QStringLiteral("RBds_") + nome, q.get());
        if (documentosCTe_) {
            const QString mestre = dados->FieldByName(QStringLiteral("NOME_MASTER")).AsString();
            // Finds the master only if its source was stored in an earlier pass, which is why the
            // order of kConsultasDados matters.
            auto m = componentes_->fontes.find(QStringLiteral("RBds_") + mestre);
            if (mestre.isEmpty())
                q->AfterScroll = [this](db::DataSet& d) { AtualizaDetalhes(d); };
            else if (m != componentes_->fontes.end())
                q->setDataSource(m->second.get());
        }
        // The pipeline carries the bare query name; the prefixed key only records that it exists,
        // so that RemoveFontesDados knows what to take off the report.
        if (Tipo == QStringLiteral("R") && CurrentReport) {
            CurrentReport->addPipeline(nome, *q);
            componentes_->pipelines[QStringLiteral("RBpp_") + nome] = nome;
        }
        componentes_->fontes[QStringLiteral("RBds_") + nome] = std::move(fonte);
        componentes_->consultas[prefixoConsulta() + nome] = std::move(q);
    }
}

// Checks all controls before any query is touched, so a rejected value leaves the queries as they
// were. The first bad value shows a message with the parameter's label and ends the run.
void TF_ImprimeDocumento::confereValores() {
    for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<ui::Label*>(w) || dynamic_cast<ui::SpeedButton*>(w)) continue;
        auto* rotulo = gbParametros->findChild<ui::Label*>(QStringLiteral("lbl") + w->objectName());
        const QString label = rotulo ? rotulo->Caption() : w->objectName();
        auto recusa = [&](const QString& valor) {
            ui::MessageDlg(QStringLiteral("Valor inválido para o parâmetro ") + label + QStringLiteral(": ") + valor, ui::mtWarning,
                           ui::mbOK);
            core::Abort();
        };
        if (auto* d = dynamic_cast<ui::DateEdit*>(w)) {
            // An empty date is accepted here and becomes null in AtribuiParametros.
            if (!d->Empty() && !d->Date().isValid()) recusa(d->Text());
            continue;
        }
        if (auto* m = dynamic_cast<ui::Memo*>(w)) {
            // Each line is stored on its own, so the limit of 4000 characters applies per line and
            // not to the whole list. The message shows only the first 40.
            for (const QString& l : m->Lines())
                if (l.size() > kTamanhoClausula) recusa(l.left(40) + QStringLiteral("…"));
            continue;
        }
        auto* e = dynamic_cast<ui::Edit*>(w);
        // A blank field passes for every type; for a numeric parameter it later becomes null.
        if (!e || e->Text().trimmed().isEmpty()) continue;
        // A numeric parameter's kind is kept on the parameter row; read it by name.
        const QString tipo = BuscaCampo(QStringLiteral("PALUN.MODELO_DOCUMENTO_PARAMETRO"), QStringLiteral("TIPO"),
                                        QStringLiteral("UPPER(NOME)"),
                                        QStringLiteral("ID_MODELO_DOCUMENTO = ") + QString::number(modeloAtual(), 'f', 0),
                                        e->objectName().toUpper())
                                 .toString();
        double valor = 0;
        if (tipo.toUpper() == QStringLiteral("NUMÉRICO") && !core::TryStrToFloat(e->Text().trimmed(), valor)) recusa(e->Text());
    }
}

// Copies the control values into the model's queries by parameter name, then stores the lines of
// each list. The queries must already exist; names without a query are skipped, so the call also
// works before a run has created them.
void TF_ImprimeDocumento::AtribuiParametros(double Modelo) {
    confereValores();
    for (const QString& nome : nomesConsultas(Modelo, false)) {
        db::Query* q = consulta(prefixoConsulta() + nome);
        if (!q) continue;
        // Closed first, so that the next Open runs with the new values instead of keeping the old
        // rows.
        q->Close();
        for (int i = 0; i < q->ParamCount(); ++i) {
            db::Param& p = q->Params().Items(i);
            QWidget* c = controle(p.Name());
            // A parameter without a control keeps what CriaFontesDados gave it.
            if (!c) continue;
            auto* d = dynamic_cast<ui::DateEdit*>(c);
            // The type is tested along with the control: a date entered for a parameter of another
            // type goes on to the branches below.
            if (d && p.DataType() == db::FieldType::DateTime) {
                if (d->Empty()) p.Clear();
                else p.setAsDateTime(core::TDateTime::fromDate(d->Date()));
            } else if (p.DataType() == db::FieldType::Float) {
                const QString texto = valorControle(c).trimmed();
                // Null and 0 are different answers, so an empty number is cleared rather than set
                // to 0.
                if (texto.isEmpty()) p.Clear();
                else p.setAsFloat(core::StrToFloat(texto));
            } else {
                p.setAsString(valorControle(c));
            }
        }
    }
    for (auto* m : gbParametros->findChildren<ui::Memo*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The old lines under this tag are removed first; otherwise values deleted from the list
        // would still count in the next run. Blank lines are not stored.
        LimpaClausulaIn(m->Tag());
        for (const QString& linha : m->Lines())
            if (!linha.trimmed().isEmpty()) InsereClausulaIn(m->Tag(), linha);
    }
}

// Drops the components of one model by asking the database for its query names. A name that is not
// held is passed over, so calling this twice, or for code 0, does no harm.
void TF_ImprimeDocumento::RemoveFontesDados(int Modelo) {
    QStringList nomes;
    try {
        nomes = nomesConsultas(Modelo, false);
    } catch (const core::Exception&) {
        // nothing of this model can be named; what is held goes below
    }
    for (const QString& nome : nomes) {
        // Goes from user to used: the pipeline leaves the report first, then the data source, then
        // the query that both refer to. The other order would leave them pointing to a destroyed
        // query for a moment.
        if (CurrentReport && componentes_->pipelines.count(QStringLiteral("RBpp_") + nome)) CurrentReport->removePipeline(nome);
        componentes_->pipelines.erase(QStringLiteral("RBpp_") + nome);
        componentes_->fontes.erase(QStringLiteral("RBds_") + nome);
        componentes_->consultas.erase(prefixoConsulta() + nome);
    }
}

// ---- report models ----

void TF_ImprimeDocumento::NovoRelatorio() {
    // Replaces the previous report, so its pipelines have to be taken off before this. The model's
    // own row is offered to the layout as "_Reports".
    CurrentReport = std::make_unique<report::Report>();
    CurrentReport->addPipeline(QStringLiteral("_Reports"), *Q_Reports);
}

// The order matters: the old components go while their report still exists, the new report is
// there before CriaFontesDados adds pipelines to it, and the pipelines exist before the layout is
// loaded. The values come last because they need the queries. Q_Reports must be open on the
// model's row.
void TF_ImprimeDocumento::preparaRelatorio(double Modelo) {
    RemoveFontesDados(int(Modelo));
    NovoRelatorio();
    CriaFontesDados(QStringLiteral("R"), Modelo);
    CurrentReport->loadFromText(QString::fromUtf8(Q_Reports->FieldByName(QStringLiteral("MODELO")).AsBytes()));
    CurrentReport->name = Q_Reports->FieldByName(QStringLiteral("DESCRICAO")).AsString();
    if (!documentosCTe_) AtribuiParametros(Modelo);
}

void TF_ImprimeDocumento::VisualizaRelatorio(double Modelo) {
    preparaRelatorio(Modelo);
    CurrentReport->device = report::Device::Screen;
    Preview(this, *CurrentReport);
}

// Differs from the preview only in the device and the final call. That call needs its leading ::,
// since the plain name would find this member function instead of the free one.
void TF_ImprimeDocumento::ImprimeRelatorio(double Modelo) {
    preparaRelatorio(Modelo);
    CurrentReport->device = report::Device::Printer;
    ::ImprimeRelatorio(*CurrentReport, true);
}

// ---- word-processor models ----

QString TF_ImprimeDocumento::VerificaSoftware() {
    // Gives one of two texts; the callers test only for NENHUM.
    return office::Conversor::disponivel() ? QStringLiteral("OPENOFFICE") : QStringLiteral("NENHUM");
}

void TF_ImprimeDocumento::avisoModelo() {
    caixa(QStringLiteral("Não foi possível acessar o modelo do OpenOffice.\r"
                         "Verifique se existe layout do modelo cadastrado ou se o mesmo não está sendo visualizado!"),
          kAdvertencia, ui::MB_ICONWARNING);
}

// Creates the queries, writes the model to a temporary file and has PreencheDocumento produce the
// documents, whose paths end up in DocOpenOffice. Returns false once the user has been told of the
// problem, so callers just stop.
bool TF_ImprimeDocumento::AbreModeloOpenOffice(QObject*, double Modelo, const QString& NomeArquivo) {
    if (!documentosCTe_) FechaEditores();  // the dialog's documents stay open across its rows
    const QByteArray bytes = Q_Reports->FieldByName(QStringLiteral("MODELO")).AsBytes();
    try {
        // Opened only to test the format; the result is discarded. Done first, so that an
        // unsupported model gets its own message before any query or file is made.
        office::ModeloDocumento::abre(bytes);
    } catch (const core::Exception&) {
        ui::MessageDlg(QStringLiteral("Modelo ") + Q_Reports->FieldByName(QStringLiteral("DESCRICAO")).AsString() +
                           QStringLiteral(" em formato não suportado (use DOCX ou ODT)."),
                       ui::mtWarning, ui::mbOK);
        return false;
    }
    try {
        RemoveFontesDados(int(Modelo));
        CriaFontesDados(QStringLiteral("D"), Modelo);
        if (!documentosCTe_) AtribuiParametros(Modelo);
        // A name passed in by the caller wins over the one stored with the model.
        const QString nome = NomeArquivo.isEmpty() ? Q_Reports->FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString() : NomeArquivo;
        const QString caminho = GravaArquivoTemporario(NomeArquivoSeguro(nome), bytes);
        PreencheDocumento(caminho, Modelo);
    } catch (const core::EAbort&) {
        // A value rejected in confereValores has already had its message, so the stop is passed on
        // instead of showing the general warning as a second box.
        throw;
    } catch (const core::Exception& e) {
        qCWarning(lcModelos) << "modelo não preenchido:" << e.Message();
        avisoModelo();
        return false;
    }
    return true;
}

// Writes one document for each row of each master query and adds its path to DocOpenOffice. The
// model is read once into memory, and every document starts from those bytes.
void TF_ImprimeDocumento::PreencheDocumento(const QString& Caminho, double Modelo) {
    const QFileInfo info(Caminho);
    QFile arquivo(Caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) throw core::Exception(QStringLiteral("Modelo não gravado: ") + Caminho);
    const QByteArray bytes = arquivo.readAll();
    const QString extensao = office::ModeloDocumento::abre(bytes).extensao();
    QString base = info.dir().filePath(info.completeBaseName());
    // For "Contrato.docx" this gives Contrato0.docx, Contrato1.docx and so on. base is captured by
    // reference, so the change made below for the CT-e mode also reaches the function.
    std::function<QString(int)> slot = [&](int n) { return base + QString::number(n) + extensao; };
    if (documentosCTe_) {
        // "Contrato.docx-9001": the CT-e's files are "Contrato-9001.docx", "Contrato-9001_1.docx" …
        base = info.dir().filePath(info.fileName().remove(extensao, Qt::CaseInsensitive));
        slot = [&](int n) { return n == 0 ? base + extensao : base + QLatin1Char('_') + QString::number(n) + extensao; };
    }
    const QStringList mestres = nomesConsultas(Modelo, true);
    if (mestres.isEmpty() && documentosCTe_) return;  // nothing to fill, no document
    if (mestres.isEmpty()) {
        // A model without data queries still gives one document, saved with its text unfilled.
        office::ModeloDocumento::abre(bytes).salva(slot(0));
        DocOpenOffice << slot(0);
        return;
    }
    // Starts at -1 because it is raised before use. It runs on across the masters, so one with two
    // rows and one with a single row give the numbers 0, 1 and 2 and no file overwrites another.
    int n = -1;
    for (const QString& nome : mestres) {
        db::Query* q = consulta(prefixoConsulta() + nome);
        if (!q) continue;
        if (documentosCTe_) q->Close();  // the CT-e of key 17 now
        // In the normal mode AtribuiParametros has closed the query after setting its values, so
        // this Open reads with the current ones.
        if (!q->Active()) q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            ++n;
            std::map<QString, QString> valores;
            // The keys are upper-cased field names. If two fields share a name, the later one
            // wins.
            for (int i = 0; i < q->FieldCount(); ++i) valores[q->Fields(i).FieldName().toUpper()] = q->Fields(i).AsString();
            // A fresh copy for each row: after substitui the document holds this row's values and
            // can no longer serve as a model for the next.
            office::ModeloDocumento documento = office::ModeloDocumento::abre(bytes);
            documento.substitui(valores);
            const QString arquivo = slot(n);
            documento.salva(arquivo);
            DocOpenOffice << arquivo;
        }
    }
}

void TF_ImprimeDocumento::VisualizaEditorTexto(QObject* Sender, double Modelo) {
    if (VerificaSoftware() == QStringLiteral("NENHUM")) {
        semSoftware();
        return;
    }
    if (!AbreModeloOpenOffice(Sender, Modelo)) return;
    // Without master rows the list is empty and nothing opens, yet the closing message still
    // appears.
    for (const QString& arquivo : DocOpenOffice) AbreArquivoOuRecusa(arquivo);
    processoConcluido();
}

void TF_ImprimeDocumento::ImprimeEditorTexto(QObject* Sender, double Modelo) {
    if (VerificaSoftware() == QStringLiteral("NENHUM")) {
        semSoftware();
        return;
    }
    ImprimeOpenOffice(Sender, Modelo);
    // Clears the list whether or not anything was printed, so a cancelled print dialog leaves no
    // documents behind for the next run.
    FechaEditores();
}

void TF_ImprimeDocumento::ImprimeOpenOffice(QObject* Sender, double Modelo) {
    // With no documents there is nothing to choose a printer for, so the dialog is not shown.
    if (!AbreModeloOpenOffice(Sender, Modelo) || DocOpenOffice.isEmpty()) return;
    PrintDialog1->PageNumbers = false;
    if (!PrintDialog1->Execute()) return;
    // A copy count of 0 or less is taken as 1.
    imprimeArquivos(DocOpenOffice, PrintDialog1->PrinterName, PrintDialog1->Copies > 0 ? PrintDialog1->Copies : 1);
    processoConcluido();
}

// Prints one file at a time and waits for the queue after each, so the documents do not pile up in
// it. A failure is logged and the next file still gets its turn.
void TF_ImprimeDocumento::imprimeArquivos(const QStringList& Arquivos, const QString& Impressora, int Copias) {
    for (const QString& arquivo : Arquivos) {
        try {
            office::Conversor::imprime(arquivo, Impressora, Copias);
            AguardaFila(Impressora);
        } catch (const core::Exception& e) {
            qCWarning(lcModelos) << "documento não impresso:" << QFileInfo(arquivo).fileName() << e.Message();
        }
    }
}

int TF_ImprimeDocumento::QuantidadeTrabalhosImpressao(const QString& Impressora) {
    return office::FilaImpressao::trabalhos(Impressora);
}

// Asks for the number of queued jobs until it is 0 or the time is up. Running out of time is no
// error: it is logged and printing goes on.
void TF_ImprimeDocumento::AguardaFila(const QString& Impressora) {
    // A negative setting becomes 0, which means no waiting: a busy queue then returns on the first
    // check.
    const int limite = qMax(0, core::Settings().value(QStringLiteral("Impressao/EsperaFilaMs"), 60000).toInt());
    QElapsedTimer relogio;
    relogio.start();
    while (QuantidadeTrabalhosImpressao(Impressora) >= 1) {
        if (relogio.elapsed() >= limite) {
            qCWarning(lcModelos) << "a fila da impressora" << Impressora << "não esvaziou em" << limite << "ms; segue a impressão";
            return;
        }
        QEventLoop pausa;
        // The last pause is cut to the time left: with a limit of 60000 ms and 59800 gone, it
        // lasts 200 ms instead of 500.
        QTimer::singleShot(qMin<qint64>(500, limite - relogio.elapsed()), &pausa, &QEventLoop::quit);
        // The local event loop keeps timers and repainting alive during the wait, while mouse and
        // keyboard are held back so that the user cannot start another run in the middle.
        pausa.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

// Only forgets the paths; it closes no program and deletes no file.
void TF_ImprimeDocumento::FechaEditores() { DocOpenOffice.clear(); }

// ---- running a model ----

void TF_ImprimeDocumento::B_VisualizaClick(QObject* Sender) { executa(Sender, Sender == B_Imprime); }

// The common entry for the buttons and the calls without a screen. It loads the model's row, makes
// sure the queries are dropped at the end and chooses the path by TIPO: "R" is a report, any other
// value a word-processor model.
void TF_ImprimeDocumento::executa(QObject* Sender, bool imprimir) {
    if (edtDocumento->Text().trimmed().isEmpty()) {
        caixa(QStringLiteral("Informe um modelo antes !!!"), kAdvertencia, ui::MB_ICONWARNING);
        return;
    }
    const double modelo = modeloAtual();
    QString tipo;
    try {
        // Closed before opening, so the row is read again even if the same model was run just
        // before.
        Q_Reports->Close();
        Q_Reports->ParamByName(QStringLiteral("ID_MODELO_DOCUMENTO")).setAsFloat(modelo);
        Q_Reports->Open();
        // A missing row is raised as an exception to end in the same message as a database error.
        if (Q_Reports->Eof()) throw core::Exception(QStringLiteral("modelo sem registro"));
        tipo = Q_Reports->FieldByName(QStringLiteral("TIPO")).AsString();
    } catch (const core::Exception&) {
        // Without its row there is nothing to run: the run ends at the box.
        caixa(QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!"), kAdvertencia, ui::MB_ICONERROR);
        return;
    }
    // Runs on every way out, including an exception from a rejected value. The code is copied now,
    // so the right components are removed even if the field changes while a preview is open.
    const auto remove = core::onScopeExit([f = this, m = int(modelo)]() mutable { f->RemoveFontesDados(m); });
    if (!imprimir) {
        if (tipo == QStringLiteral("R")) VisualizaRelatorio(modelo);
        else VisualizaEditorTexto(Sender, modelo);
    } else {
        if (tipo == QStringLiteral("R")) ImprimeRelatorio(modelo);
        else ImprimeEditorTexto(Sender, modelo);
    }
}

// Runs a model from code along the user's own path: the code goes into the field, the exit handler
// builds the controls and the given values are written into them by name. Values without a
// matching control are ignored. If the model was already loaded, controls not named in Params keep
// their earlier values.
void TF_ImprimeDocumento::semTela(double ID, const db::Params& Params, QObject* Sender, bool imprimir) {
    edtDocumento->setText(QString::number(ID, 'g', 15));
    // Called directly, because setting the text does not trigger the exit. For an unknown model it
    // stops here and nothing is run.
    edtDocumentoExit(edtDocumento);
    for (int i = 0; i < Params.Count(); ++i) {
        const db::Param& p = Params.Items(i);
        QWidget* c = controle(p.Name());
        if (!c) continue;
        if (auto* d = dynamic_cast<ui::DateEdit*>(c)) d->setDate(core::VarToDateTime(p.Value()).toDate());
        else if (auto* m = dynamic_cast<ui::Memo*>(c)) m->setText(p.AsString());
        else if (auto* e = dynamic_cast<ui::Edit*>(c)) e->setText(p.AsString());
    }
    executa(Sender, imprimir);
}

void TF_ImprimeDocumento::ImprimeDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender) {
    semTela(ID, Params, Sender, true);
}

void TF_ImprimeDocumento::VisualizaDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender) {
    semTela(ID, Params, Sender, false);
}

// ---- the CT-e documents dialog ----

QString TF_ImprimeDocumento::prefixoConsulta() const {
    // Both prefixes have six characters, a length AtualizaDetalhes depends on when it cuts the
    // name.
    return documentosCTe_ ? QStringLiteral("RBspd_") : QStringLiteral("RBqry_");
}

void TF_ImprimeDocumento::PreparaDocumentosCTe() {
    // The flag also changes the prefix under which queries are stored and found, so it has to be
    // set before the model's queries are created; those made earlier are not found afterwards.
    documentosCTe_ = true;
    LimpaParametros();
}

// Runs whenever a master query moves to another row, and brings its detail queries into line with
// that row. Errors are logged and not passed on, so a failing detail does not stop the loop over
// the master.
void TF_ImprimeDocumento::AtualizaDetalhes(db::DataSet& DataSet) {
    // "RBspd_Carga" becomes "Carga", the name stored in the table.
    const QString mestre = DataSet.Name().mid(6);
    QStringList detalhes;
    try {
        // The search goes by the master's name alone and not by model, so several models can give
        // the same detail name; DISTINCT keeps each from being refreshed twice. Details that are
        // not loaded are skipped below.
        auto q = consultaBase(QStringLiteral("Q_Detalhes"),
                              QStringLiteral("SELECT DISTINCT Q.NOME FROM PALUN.MODELO_DOCUMENTO_QUERY Q\n"
                                             "  JOIN PALUN.MODELO_DOCUMENTO_QUERY QM ON QM.ID_MODELO_DOCUMENTO_QUERY = Q.ID_QUERY_MASTER\n"
                                             " WHERE NVL(Q.PESQUISA, 0) = 0 AND QM.NOME = :NOME"));
        q->ParamByName(QStringLiteral("NOME")).setAsString(mestre);
        for (q->Open(); !q->Eof(); q->Next()) detalhes << q->FieldByName(QStringLiteral("NOME")).AsString();
    } catch (const core::Exception& e) {
        qCWarning(lcModelos) << "detalhes de" << mestre << "não lidos:" << e.Message();
        return;
    }
    for (const QString& nome : detalhes) {
        db::Query* d = consulta(QStringLiteral("RBspd_") + nome);
        if (!d) continue;
        try {
            if (!d->Active()) d->Open();
            // Also needed when the query was already open, since its rows may still belong to the
            // previous master row.
            d->Refresh();
        } catch (const core::Exception& e) {
            qCWarning(lcModelos) << "detalhe" << nome << "não atualizado:" << e.Message();
        }
    }
}

// Runs one row of the CT-e dialog without going through executa: there is no field to check, and a
// database error while loading the model goes up to the caller. With Imprimir off, the new
// documents stay in DocOpenOffice until MostraDocumentos opens them.
void TF_ImprimeDocumento::DocumentoCTe(double Modelo, const QString& Tipo, const QString& NomeArquivo, const QString& Software,
                                       bool Imprimir) {
    Q_Reports->Close();
    Q_Reports->ParamByName(QStringLiteral("ID_MODELO_DOCUMENTO")).setAsFloat(Modelo);
    Q_Reports->Open();
    const auto remove = core::onScopeExit([f = this, m = int(Modelo)]() mutable { f->RemoveFontesDados(m); });
    if (Tipo == QStringLiteral("R")) {
        if (Imprimir) ImprimeRelatorio(Modelo);
        else VisualizaRelatorio(Modelo);
        return;
    }
    // The result of the software check is passed in by the caller, so it is not repeated for each
    // document.
    if (Software == QStringLiteral("NENHUM")) {
        semSoftware();
        return;
    }
    // Marks where this call's files begin. With two documents already listed and three new ones,
    // antes is 2, the last three are printed and the list goes back to the first two.
    const qsizetype antes = DocOpenOffice.size();
    if (!AbreModeloOpenOffice(nullptr, Modelo, NomeArquivo) || !Imprimir) return;
    // No print dialog: the current printer, one copy; a printed document is closed.
    const QStringList desta = DocOpenOffice.mid(antes);
    // Taken out before printing, so MostraDocumentos will not open files that were sent to the
    // printer.
    DocOpenOffice = DocOpenOffice.mid(0, antes);
    imprimeArquivos(desta, QString(), 1);
}

void TF_ImprimeDocumento::MostraDocumentos() {
    // The list is kept, so a second call opens the same documents again.
    for (const QString& arquivo : DocOpenOffice) AbreArquivoOuRecusa(arquivo);
}
