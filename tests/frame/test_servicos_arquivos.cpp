// Grid export to XLSX, PDF merge, opening and printing through the desktop, the station name.
#include "ScriptedDialogsScope.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "tests/support/Screen.h"

#include <QFile>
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
    for (const char* t : {"Nota", "Fornecedor", "Emissão", "Valor", "Açougue Boa Carne"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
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
    for (const char* t : {"Código", "Descrição", "A-17", "Traseiro bovino"}) EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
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
        tmpAntes_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
        a4_ = fontes_.filePath(QStringLiteral("a4.pdf"));
        a5_ = fontes_.filePath(QStringLiteral("dois a5.pdf"));
        geraPdf(a4_, {QPageSize::A4});
        geraPdf(a5_, {QPageSize::A5, QPageSize::A5});
    }
    void TearDown() override {
        if (tmpAntes_.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", tmpAntes_);
    }
    QTemporaryDir temp_, fontes_;
    QByteArray tmpAntes_;
    QString a4_, a5_;
};

TEST_F(Mescla, PagesFollowTheListOrderIntoTheTemporaryFolder) {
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
        const QString saida = MesclaPDF(c.arquivos, QStringLiteral("mesclado.pdf"));
        EXPECT_EQ(saida, temp_.filePath(QStringLiteral("mesclado.pdf")));
        EXPECT_EQ(largurasDasPaginas(saida), c.larguras) << c.caso;
    }
}

TEST_F(Mescla, AnInputNamedLikeTheOutputIsReadBeforeItIsReplaced) {
    const QString saida = temp_.filePath(QStringLiteral("junta.pdf"));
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
    for (const auto& c : casos) {
        EXPECT_THROW(MesclaPDF(c.arquivos, c.nome), core::Exception) << c.caso;
        EXPECT_FALSE(QFile::exists(temp_.filePath(QStringLiteral("x.pdf")))) << c.caso;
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
    auto anterior = DefineIniciaPrograma([&](const QString& p, const QStringList& a) {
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
    DefineIniciaPrograma(std::move(anterior));

    ASSERT_EQ(chamadas.size(), 3);
    EXPECT_EQ(chamadas[0].programa, QStringLiteral("xdg-open"));
    EXPECT_EQ(chamadas[0].argumentos, QStringList{arquivo});
    EXPECT_EQ(chamadas[1].programa, QStringLiteral("lp"));
    EXPECT_EQ(chamadas[1].argumentos, QStringList{arquivo});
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
        if (c.valor) qputenv("ClientName", c.valor);
        else qunsetenv("ClientName");
        EXPECT_EQ(NomeMaquinaCliente(), c.esperado) << (c.valor ? c.valor : "(unset)");
    }
    if (antes.isNull()) qunsetenv("ClientName");
    else qputenv("ClientName", antes);
}

}  // namespace
