// Grid export to XLSX, PDF merge, opening and printing through the desktop, the station name.
#include "ScriptedDialogsScope.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"

#include <QVBoxLayout>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardItemModel>
#include <QSysInfo>
#include <QTemporaryDir>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_frame::ScriptedDialogsScope;

// A small grid: captions and rows of (value, display text).
class Grade : public GradeExportavel {
public:
    QStringList titulos;
    QList<QList<QPair<core::Variant, QString>>> linhas;
    int ColunaCount() const override { return int(titulos.size()); }
    QString TituloColuna(int c) const override { return titulos[c]; }
    int LinhaCount() const override { return int(linhas.size()); }
    core::Variant Valor(int l, int c) const override { return linhas[l][c].first; }
    QString Texto(int l, int c) const override { return linhas[l][c].second; }
};

Grade gradeDeNotas() {
    Grade g;
    g.titulos = {QStringLiteral("Nota"), QStringLiteral("Fornecedor"), QStringLiteral("Emissão"), QStringLiteral("Valor")};
    g.linhas = {{{1001, QStringLiteral("1001")}, {QStringLiteral("Açougue Boa Carne"), QStringLiteral("Açougue Boa Carne")},
                 {core::VarFromDateTime(core::TDateTime::fromParts(2024, 3, 5)), QStringLiteral("05/03/2024")},
                 {1234.56, QStringLiteral("1.234,56")}},
                {{1002, QStringLiteral("1002")}, {core::Null(), QString()}, {core::Null(), QString()},
                 {0.5, QStringLiteral("0,50")}}};
    return g;
}

// A member of the workbook's zip as text.
QString parteDoZip(const QString& arquivo, const QString& parte) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

class Exportacao : public ::testing::Test {
protected:
    QString arquivo(const char* nome) const { return dir_.filePath(QString::fromUtf8(nome)); }
    QTemporaryDir dir_;
    ScriptedDialogsScope dialogos_;
};

TEST_F(Exportacao, XlsxHoldsCaptionsTextsNumbersAndDates) {
    const QString destino = arquivo("notas.xlsx");
    dialogos_->expectFile(QStringLiteral("Exportar dados do grid"), destino);
    dialogos_->expect(QStringLiteral("Exportação do grid concluída."));
    ExportaGridExcel(gradeDeNotas());

    const QString textos = parteDoZip(destino, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* t : {"Nota", "Fornecedor", "Emissão", "Valor", "Açougue Boa Carne"}) {
        SCOPED_TRACE(testing::Message() << t);
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    }
    const QString folha = parteDoZip(destino, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(folha.contains(QStringLiteral("<c r=\"A2\"")) && folha.contains(QStringLiteral("<v>1001</v>")));
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>1234.56</v>")));  // a number, not the display text
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>45356</v>")));     // 05/03/2024 as a serial date
    EXPECT_FALSE(folha.contains(QStringLiteral("r=\"B3\"")));         // Null cells stay empty
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>0.5</v>")));
}

TEST_F(Exportacao, ItemModelOfAGridExportsItsHeaderAndDisplayTexts) {
    QStandardItemModel modelo(1, 2);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    modelo.setItem(0, 0, new QStandardItem(QStringLiteral("A-17")));
    modelo.setItem(0, 1, new QStandardItem(QStringLiteral("Traseiro bovino")));
    const QString destino = arquivo("modelo.XLSX");
    GravaPlanilhaXLSX(GradeDeModelo(modelo), destino);
    const QString textos = parteDoZip(destino, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* t : {"Código", "Descrição", "A-17", "Traseiro bovino"}) {
        SCOPED_TRACE(testing::Message() << t);
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    }
}

TEST_F(Exportacao, ChosenNameDecidesWhatHappens) {
    const struct {
        const char* caso;
        const char* nome;  // nullptr: the user cancels
        bool existe;
        int resposta;      // to "Arquivo já existe..."
        bool grava;
        bool recusa;
    } casos[] = {
        {"upper-case XLS gets XLSX content", "velho.XLS", false, 0, true, false},
        {"lower-case xlsx", "novo.xlsx", false, 0, true, false},
        {"existing file replaced", "existe.xlsx", true, ui::mrYes, true, false},
        {"existing file kept", "mantem.xlsx", true, ui::mrNo, false, false},
        {"csv refused", "dados.csv", false, 0, false, true},
        {"cancelled", nullptr, false, 0, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString destino = c.nome ? arquivo(c.nome) : QString();
        if (c.existe) {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        dialogos_->expectFile(QStringLiteral("Exportar dados do grid"), destino);
        if (c.existe) dialogos_->expect(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), c.resposta);
        if (c.grava) dialogos_->expect(QStringLiteral("Exportação do grid concluída."));
        bool recusou = false;
        try {
            ExportaGridExcel(gradeDeNotas());
        } catch (const core::Exception& e) {
            recusou = true;
            EXPECT_EQ(e.Message(), QStringLiteral("Extensão de arquivo não suportada!"));
        }
        EXPECT_EQ(recusou, c.recusa);
        if (!destino.isEmpty()) {
            QFile f(destino);
            const bool aberto = f.open(QIODevice::ReadOnly);
            const QByteArray conteudo = aberto ? f.readAll() : QByteArray();
            if (c.grava) EXPECT_TRUE(conteudo.startsWith("PK"));  // a zip: the XLSX package
            else if (c.existe) EXPECT_EQ(conteudo, QByteArray("antigo"));
            else EXPECT_FALSE(aberto);
        }
        EXPECT_TRUE(dialogos_->allAnswered());
    }
}

// A list screen over more rows than one fetch brings: what the user scrolled through is
// not what the export writes.
class ExportacaoDaLista : public screen::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        conn_ = db::sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("lista.db")));
        conn_->execRaw("CREATE TABLE NOTAS (NOTA NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,2), EMISSAO DATE, "
                       "INTERNO VARCHAR2(20))");
        conn_->execRaw("WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 130) "
                       "INSERT INTO NOTAS SELECT N, 6000 + N + 0.22, NULL, 'seq-' || N FROM S");
        db::execSql(*conn_, QStringLiteral("UPDATE NOTAS SET EMISSAO = TO_DATE('01/03/2026', 'DD/MM/YYYY') + MOD(NOTA, 28)"));
        base_ = std::make_unique<db::Database>(QStringLiteral("Base_Lista"));
        base_->attach(conn_.get());
        q_.setDatabaseName(QStringLiteral("Base_Lista"));
        q_.SQL().setText(QStringLiteral("SELECT NOTA, VALOR, EMISSAO, INTERNO, "
                                        "CASE WHEN MOD(NOTA, 2) = 0 THEN '1' ELSE '0' END MARCADA FROM NOTAS ORDER BY NOTA"));
        q_.Open();
        q_.FieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
        tela_ = std::make_unique<ui::Form>(nullptr, QStringLiteral("F_Lista"));
        tela_->setCaption(QStringLiteral("Notas"));
        auto* l = new QVBoxLayout(tela_.get());
        grade_ = new ui::DBGrid(tela_.get(), QStringLiteral("Grid"));
        l->addWidget(grade_);
        grade_->setDataSource(&ds_);
        grade_->setReadOnly(true);
        grade_->addColumn(QStringLiteral("NOTA"), QStringLiteral("Documento"), 80);
        grade_->addColumn(QStringLiteral("INTERNO"), QStringLiteral("INTERNO"), 80).setVisible(false);
        grade_->addColumn(QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90);
        grade_->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Total"), 100);
        grade_->addColumn(QStringLiteral("MARCADA"), QStringLiteral("Marcada"), 60).setKind(ui::ColumnKind::CheckBox);
        tela_->resize(480, 260);
        screen::show(*tela_);
    }
    void TearDown() override {
        tela_.reset();
        q_.Close();
        base_.reset();
        ScreenTest::TearDown();
    }
    QTemporaryDir dir_;
    std::unique_ptr<db::sqlite::SqliteConnection> conn_;
    std::unique_ptr<db::Database> base_;
    db::Query q_{QStringLiteral("Q_Notas")};
    db::DataSource ds_{QStringLiteral("DS_Notas"), &q_};
    std::unique_ptr<ui::Form> tela_;
    ui::DBGrid* grade_ = nullptr;
};

TEST_F(ExportacaoDaLista, EveryRowTheShownColumnsAndTypedCells) {
    ASSERT_LT(grade_->RowCount(), 130);  // only the first fetch is on the screen
    const QString destino = dir_.filePath(QStringLiteral("notas.xlsx"));
    dialogs().expectFile(QStringLiteral("Exportar dados do grid"), destino);
    dialogs().expect(QStringLiteral("Exportação do grid concluída."));
    ExportaGridExcel(*grade_);
    EXPECT_TRUE(dialogs().allAnswered());

    const QString folha = parteDoZip(destino, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(folha.contains(QStringLiteral("<row r=\"131\"")));  // captions and 130 rows
    EXPECT_FALSE(folha.contains(QStringLiteral("<row r=\"132\"")));
    EXPECT_FALSE(folha.contains(QStringLiteral("r=\"E1\"")));  // four columns: the hidden one is left out
    EXPECT_TRUE(folha.contains(QStringLiteral("<c r=\"D3\" t=\"b\"><v>1</v>")));  // a check box as true or false
    EXPECT_TRUE(folha.contains(QStringLiteral("<c r=\"D2\" t=\"b\"><v>0</v>")));
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>6130.22</v>")));  // a number, not "6.130,22"
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>46082</v>")));    // 01/03/2026 + 0 (row 28) as a date serial
    const QString textos = parteDoZip(destino, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_FALSE(textos.contains(QStringLiteral("INTERNO")));
    EXPECT_FALSE(textos.contains(QStringLiteral("seq-")));
    EXPECT_FALSE(textos.contains(QStringLiteral("6.130,22")));
    // The number keeps the grid's display format, the date its own.
    const QString estilos = parteDoZip(destino, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(estilos.contains(QStringLiteral("formatCode=\"#,##0.00\""))) << estilos.toStdString();
    EXPECT_TRUE(estilos.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
    screen::snapshot(tela_.get(), QStringLiteral("ExportacaoDaLista"));
}

TEST(FormatoPlanilha, DisplayFormatsBecomeSpreadsheetFormats) {
    const struct {
        const char *formato, *esperado;
        bool data;
    } casos[] = {
        {"###,###,##0.00", "#,##0.00", false},
        {",0.00", "#,##0.00", false},
        {"0.000", "0.000", false},
        {"#,##0.00;-#,##0.00", "#,##0.00;\"-\"#,##0.00", false},
        {"0.00 %", "0.00\" %\"", false},
        {"'R$ ',0.00", "\"R$ \"#,##0.00", false},
        {"", "", false},
        {"dd/mm/yyyy", "dd/mm/yyyy", true},
        {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss", true},
        {"hh:nn:ss.zzz", "hh:mm:ss.000", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        EXPECT_EQ(FormatoPlanilha(QString::fromUtf8(c.formato), c.data), QString::fromUtf8(c.esperado));
    }
}

// ---- PDF merge ----

// A PDF with one page per size given.
void geraPdf(const QString& arquivo, const QList<QPageSize::PageSizeId>& paginas) {
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(paginas.first()));
    QPainter p(&pdf);
    for (int i = 0; i < paginas.size(); ++i) {
        if (i > 0) {
            pdf.setPageSize(QPageSize(paginas[i]));
            pdf.newPage();
        }
        p.drawRect(100, 100, 1000, 1000);
    }
}

// Page widths in points, in page order.
QList<int> largurasDasPaginas(const QString& arquivo) {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(arquivo).constData());
    QList<int> larguras;
    for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle caixa = pagina.getMediaBox();
        larguras << qRound(caixa.getArrayItem(2).getNumericValue() - caixa.getArrayItem(0).getNumericValue());
    }
    return larguras;
}

class Mescla : public ::testing::Test {
protected:
    void SetUp() override {
        screen::ensureApplication();
        a4_ = fontes_.filePath(QStringLiteral("a4.pdf"));
        a5_ = fontes_.filePath(QStringLiteral("dois a5.pdf"));
        geraPdf(a4_, {QPageSize::A4});
        geraPdf(a5_, {QPageSize::A5, QPageSize::A5});
    }
    // Where the session's merges go: its own folder, never the temporary folder other sessions share.
    static QString privado(const QString& nome) { return QDir(PastaTemporariaPrivada()).filePath(nome); }
    QTemporaryDir fontes_;
    QString a4_, a5_;
};

TEST_F(Mescla, PagesFollowTheListOrderIntoThePrivateFolder) {
    const int A4 = 595, A5 = 420;
    ASSERT_EQ(largurasDasPaginas(a4_), QList<int>{A4});
    const struct {
        const char* caso;
        QStringList arquivos;
        QList<int> larguras;
    } casos[] = {
        {"a4 then a5", {a4_, a5_}, {A4, A5, A5}},
        {"a5 then a4", {a5_, a4_}, {A5, A5, A4}},
        {"the same file twice", {a4_, a5_, a4_}, {A4, A5, A5, A4}},
        {"empty list: a file with no page", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        const QString saida = MesclaPDF(c.arquivos, QStringLiteral("mesclado.pdf"));
        EXPECT_EQ(saida, privado(QStringLiteral("mesclado.pdf")));
        EXPECT_EQ(largurasDasPaginas(saida), c.larguras) << c.caso;
    }
}

TEST_F(Mescla, AnInputNamedLikeTheOutputIsReadBeforeItIsReplaced) {
    const QString saida = privado(QStringLiteral("junta.pdf"));
    QFile::remove(saida);
    ASSERT_TRUE(QFile::copy(a5_, saida));
    EXPECT_EQ(MesclaPDF({saida, a4_}, QStringLiteral("junta.pdf")), saida);
    EXPECT_EQ(largurasDasPaginas(saida), (QList<int>{420, 420, 595}));
}

TEST_F(Mescla, MissingOrBrokenInputsAndUnsafeNamesRaise) {
    const QString quebrado = fontes_.filePath(QStringLiteral("quebrado.pdf"));
    QFile f(quebrado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    f.close();
    const struct {
        const char* caso;
        QStringList arquivos;
        QString nome;
    } casos[] = {
        {"missing file", {a4_, fontes_.filePath(QStringLiteral("nao existe.pdf"))}, QStringLiteral("x.pdf")},
        {"not a PDF", {quebrado}, QStringLiteral("x.pdf")},
        {"name with a folder", {a4_}, QStringLiteral("../x.pdf")},
        {"empty name", {a4_}, QString()},
    };
    QFile::remove(privado(QStringLiteral("x.pdf")));
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        EXPECT_THROW(MesclaPDF(c.arquivos, c.nome), core::Exception) << c.caso;
        EXPECT_FALSE(QFile::exists(privado(QStringLiteral("x.pdf")))) << c.caso;
    }
}

// ---- desktop ----

struct Chamada {
    QString programa;
    QStringList argumentos;
};

TEST(Desktop, OpenAndPrintPassTheAbsolutePathAsOneArgument) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("-rf nota; rm x.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    QList<Chamada> chamadas;
    bool inicia = true;
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& p, const QStringList& a) {
        chamadas << Chamada{p, a};
        return inicia;
    });
    EXPECT_TRUE(AbreArquivo(arquivo));
    EXPECT_TRUE(ImprimeArquivo(arquivo));
    EXPECT_FALSE(AbreArquivo(dir.filePath(QStringLiteral("falta.pdf"))));
    EXPECT_FALSE(ImprimeArquivo(dir.path()));  // a folder is no file
    EXPECT_FALSE(AbreArquivo(QString()));
    inicia = false;
    EXPECT_FALSE(AbreArquivo(arquivo));  // the opener could not be started
    gravador.reset();

    ASSERT_EQ(chamadas.size(), 3);
    EXPECT_EQ(chamadas[0].programa, QStringLiteral("xdg-open"));
    EXPECT_EQ(chamadas[0].argumentos, QStringList{arquivo});
    EXPECT_EQ(chamadas[1].programa, QStringLiteral("lp"));
    EXPECT_EQ(chamadas[1].argumentos, QStringList{arquivo});
}

// A print waits for the spooler's answer and an opening for the desktop's, each with a time-out:
// a refused, unfinished or unstarted one is a failure.
TEST(Desktop, PrintAndOpenReportTheProgramsAnswer) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("boletos.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct {
        const char* caso;
        bool iniciou, terminou;
        int saida;
        bool impresso;
    } casos[] = {
        {"na fila", true, true, 0, true},
        {"sem impressora padrão", true, true, 1, false},
        {"sem resposta no prazo", true, false, -1, false},
        {"lp ausente", false, false, -1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        testing_support::ProgramasGravados gravador;
        gravador.espera = [&c](const core::ProgramRun& pedido) {
            EXPECT_EQ(pedido.wait, core::ProgramWait::Timeout);
            EXPECT_GT(pedido.timeoutMs, 0);
            core::ProgramResult r;
            r.started = c.iniciou;
            r.finished = c.terminou;
            r.exitCode = c.saida;
            return r;
        };
        EXPECT_EQ(ImprimeArquivo(arquivo), c.impresso);
        EXPECT_EQ(AbreArquivo(arquivo), c.impresso);
        EXPECT_EQ(gravador.linhas(), (QStringList{QStringLiteral("lp ") + arquivo, QStringLiteral("xdg-open ") + arquivo}));
    }
}

// The raising forms say which file and what failed, in Portuguese, with the program's own words.
TEST(Desktop, FailuresSayTheFileAndTheCause) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("boletos.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct {
        const char* caso;
        bool imprime;  // else opens
        bool iniciou, terminou;
        int saida;
        const char* erros;
        QString mensagem;  // empty: it succeeds
    } casos[] = {
        {"impresso", true, true, true, 0, "", {}},
        {"aberto", false, true, true, 0, "", {}},
        {"sem impressora padrão", true, true, true, 1, "lp: Error - No default destination.",
         QStringLiteral("Não foi possível imprimir o arquivo %1: não há impressora padrão configurada - lp: Error - No default "
                        "destination.").arg(arquivo)},
        {"impressora recusou", true, true, true, 1, "",
         QStringLiteral("Não foi possível imprimir o arquivo %1: a impressão foi recusada (lp terminou com o código 1).").arg(arquivo)},
        {"lp ausente", true, false, false, -1, "",
         QStringLiteral("Não foi possível imprimir o arquivo %1: o programa de impressão (lp) não está instalado.").arg(arquivo)},
        {"lp parado", true, true, false, -1, "",
         QStringLiteral("Não foi possível imprimir o arquivo %1: o programa lp não respondeu em 60 segundos.").arg(arquivo)},
        {"sem visualizador", false, true, true, 3, "",
         QStringLiteral("Não foi possível abrir o arquivo %1: não há programa que abra este tipo de arquivo.").arg(arquivo)},
        {"visualizador falhou", false, true, true, 4, "gio: erro",
         QStringLiteral("Não foi possível abrir o arquivo %1: o programa que abre arquivos falhou (xdg-open terminou com o código 4) "
                        "- gio: erro.").arg(arquivo)},
        {"xdg-open ausente", false, false, false, -1, "",
         QStringLiteral("Não foi possível abrir o arquivo %1: o programa que abre arquivos (xdg-open) não está instalado.").arg(arquivo)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        testing_support::ProgramasGravados gravador;
        gravador.espera = [&c](const core::ProgramRun&) {
            core::ProgramResult r;
            r.started = c.iniciou;
            r.finished = c.terminou;
            r.exitCode = c.saida;
            r.errors = c.erros;
            return r;
        };
        QString mensagem;
        try {
            c.imprime ? ImprimeArquivoOuRecusa(arquivo) : AbreArquivoOuRecusa(arquivo);
        } catch (const core::Exception& e) {
            mensagem = e.Message();
        }
        EXPECT_EQ(mensagem, c.mensagem);
    }
    const QString falta = dir.filePath(QStringLiteral("falta.pdf"));
    try {
        AbreArquivoOuRecusa(falta);
        ADD_FAILURE() << "sem exceção";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível abrir o arquivo %1: o arquivo \"%1\" não existe.").arg(falta));
    }
}

TEST(Desktop, MergeServerIsAlwaysAvailableAndNothingIsElevated) {
    ScriptedDialogsScope dialogos;  // no message at all
    EXPECT_TRUE(DLLDisponivel(QStringLiteral("PDFSplitMerge.DLL")));
    EXPECT_TRUE(DLLDisponivel(QStringLiteral("pdfkit.dll")));
    EXPECT_FALSE(DLLDisponivel(QStringLiteral("nao_existe_esta_biblioteca.so")));
    InstalaPDFSplitMerge(true);
    RegistraDLL(CaminhoRegsvr32(), QStringLiteral("PDFSplitMerge.DLL"), true, true);
    EXPECT_FALSE(ExecutaComoAdministrador(QStringLiteral("regsvr32"), QStringLiteral("/s x.dll")));
    EXPECT_TRUE(CaminhoRegsvr32().isEmpty());
    EXPECT_TRUE(PastaEspecial(0x7FFF).isEmpty());
    EXPECT_FALSE(PastaEspecial(CSIDL_PERSONAL).isEmpty());
}

TEST(Desktop, StationNameFromTheTerminalClientOrTheComputer) {
    const QByteArray antes = qgetenv("ClientName");
    const QString computador = QSysInfo::machineHostName().left(16).toUpper();
    const struct {
        const char* valor;  // nullptr: not set
        QString esperado;
    } casos[] = {
        {"estacao-07", QStringLiteral("ESTACAO-07")}, {"  caixa2  ", QStringLiteral("CAIXA2")},
        {"Console", computador},  {"MS Sans Serif", computador}, {"abc", computador},
        {"  ", computador},       {"esta?cao", computador},      {"est\xc3\xbf" "cao", computador},
        {nullptr, computador},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << (c.valor ? c.valor : "(unset)"));
        if (c.valor) qputenv("ClientName", c.valor);
        else qunsetenv("ClientName");
        EXPECT_EQ(NomeMaquinaCliente(), c.esperado) << (c.valor ? c.valor : "(unset)");
    }
    if (antes.isNull()) qunsetenv("ClientName");
    else qputenv("ClientName", antes);
}

}  // namespace
