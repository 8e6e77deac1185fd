// Report screens: the guard against a second click, the export dialog (spreadsheet and PDF,
// opening the file through the desktop) and the print of the accounting inconsistencies.
#include "tests/support/frame/LibraryOnDatabase.h"

#include "frame/U_Erro.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/forms/U_Preview.h"
#include "frame/forms/U_Print_Form.h"
#include "frame/forms/U_RelatorioExportar.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/report/Archive.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

// Lets a unique_ptr own a form while still releasing it through ui::Free instead of a plain
// delete.
struct FormDeleter {
    void operator()(ui::Form* f) const { ui::Free(f); }
};

// An xlsx file is a zip archive; unzip -p writes one of its parts to standard output. A failure or
// a wait of over 30 seconds gives an empty text, in which nothing is found. A check that something
// is absent therefore needs one beside it that something is present.
QString parteDoXlsx(const QString& arquivo, const QString& parte) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// A report screen whose two buttons share one handler, as the system's screens do.
class TF_TelaRelatorio : public TF_Print_Form5 {
public:
    TF_TelaRelatorio() : TF_Print_Form5(nullptr, QStringLiteral("F_TelaRelatorio")) {
        B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
        B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    }
    void B_VisualizaClick(QObject* Sender) override {
        // The sender is noted before durante runs, so a click whose handler then fails is listed
        // too.
        quem << (Sender == B_Imprime ? QStringLiteral("imprime") : QStringLiteral("visualiza"));
        if (durante) durante();
    }
    QStringList quem;
    // What the handler does while it runs, set by each test; when empty, the click is only
    // recorded.
    std::function<void()> durante;
};

using TelaDeRelatorio = screen::ScreenTest;

TEST_F(TelaDeRelatorio, ASecondClickDoesNothingAndAFailureFreesTheButtons) {
    std::unique_ptr<TF_TelaRelatorio, FormDeleter> tela(ui::CreateForm<TF_TelaRelatorio>());
    screen::show(*tela);
    EXPECT_EQ(tela->Caption(), QStringLiteral("Relatorio"));
    EXPECT_FALSE(tela->B_Exportar->Visible());
    // While the preview runs, clicks on either button do nothing.
    tela->durante = [&] {
        EXPECT_TRUE(tela->Clicado());
        // If the guard let these clicks through, they would add entries to quem and run this same
        // step again, without end.
        tela->B_Visualiza->Click();
        tela->B_Imprime->Click();
    };
    screen::click(tela->B_Visualiza);
    EXPECT_EQ(tela->quem, QStringList{QStringLiteral("visualiza")});
    // Once the handler returns, the guard is open again.
    EXPECT_FALSE(tela->Clicado());
    // A failing handler reaches the error window and leaves both buttons usable.
    tela->durante = [] { throw core::Exception(QStringLiteral("impressora desligada")); };
    screen::click(tela->B_Imprime);
    EXPECT_EQ(errors, QStringList{QStringLiteral("impressora desligada")});
    // The guard must open after an exception as well, or one failed print would leave both buttons
    // dead until the screen is made anew.
    EXPECT_FALSE(tela->Clicado());
    tela->durante = nullptr;
    screen::click(tela->B_Imprime);
    screen::click(tela->B_Visualiza);
    // Four entries for the four real clicks, the failed one included; the two made during the
    // preview left none.
    EXPECT_EQ(tela->quem, (QStringList{QStringLiteral("visualiza"), QStringLiteral("imprime"), QStringLiteral("imprime"),
                                       QStringLiteral("visualiza")}));
}

TEST_F(TelaDeRelatorio, EnterInTheGridGoesFromTheLastColumnToTheFirstAndInTheMemoBreaksTheLine) {
    db::MemTable t{QStringLiteral("T")};
    t.addField(QStringLiteral("A"), db::FieldType::Integer, 0);
    t.addField(QStringLiteral("B"), db::FieldType::String, 10);
    t.Open();
    t.Append();
    t.Fields(0).setValue(1);
    t.Post();
    // The table and data source are declared before the form, so they are destroyed after it and
    // the grid never outlives its data.
    db::DataSource ds{QStringLiteral("DS"), &t};
    std::unique_ptr<TF_TelaRelatorio, FormDeleter> tela(ui::CreateForm<TF_TelaRelatorio>());
    auto* grade = new ui::DBGrid(tela.get(), QStringLiteral("DBGrid1"));
    grade->setDataSource(&ds);
    grade->addColumn(QStringLiteral("A"));
    grade->addColumn(QStringLiteral("B"));
    auto* memo = new ui::Memo(tela.get(), QStringLiteral("Memo1"));
    auto* edit = new ui::Edit(tela.get(), QStringLiteral("Edit1"));
    // The casts give the three controls one common type, which the list in the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(grade), static_cast<QWidget*>(memo), static_cast<QWidget*>(edit)})
        tela->layout()->addWidget(w);
    screen::show(*tela);
    ASSERT_TRUE(screen::focus(grade));
    // Index 1 is the last of the two columns, the place where Enter has to wrap round.
    grade->setSelectedIndex(1);
    screen::press(Qt::Key_Return);
    EXPECT_EQ(grade->SelectedIndex(), 0);
    // Enter stays inside the grid and does not move on to the memo or the edit.
    EXPECT_EQ(tela->ActiveControl(), grade);
    ASSERT_TRUE(screen::focus(memo));
    screen::type(memo, QStringLiteral("a"));
    screen::press(Qt::Key_Return);
    EXPECT_EQ(tela->ActiveControl(), memo);
    // The memo gets the key itself: the form neither swallows it nor moves the focus.
    EXPECT_EQ(memo->Text(), QStringLiteral("a\n"));
}

// Gives each test an empty table of notes, a report over it and a temporary folder. Programs that
// the export would start are recorded and not run, so no viewer opens during the tests.
class ExportacaoRelatorio : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so nothing is written to an
        // invalid folder.
        ASSERT_TRUE(dir.isValid());
        notas.addField(QStringLiteral("NUMERO"), db::FieldType::Integer, 0);
        notas.addField(QStringLiteral("FORNECEDOR"), db::FieldType::String, 40);
        notas.addField(QStringLiteral("VALOR"), db::FieldType::Float, 0);
        notas.addField(QStringLiteral("EMISSAO"), db::FieldType::DateTime, 0);
        notas.Open();
        // Only this field gets a label, so the titles of the spreadsheet show both cases: the
        // label where there is one, the field name elsewhere.
        notas.Fields(1).setDisplayLabel(QStringLiteral("Fornecedor"));
        relatorio.addPipeline(QStringLiteral("Notas"), notas);
        relatorio.dataPipeline = QStringLiteral("Notas");
        relatorio.band(report::BandKind::Title).add<report::Label>(QStringLiteral("T"), QStringLiteral("Notas do mês"));
        relatorio.band(report::BandKind::Detail).add<report::DBText>(QStringLiteral("F"), QStringLiteral("FORNECEDOR"));
        iniciados.clear();
        // Stands in for starting a program: notes the command line and answers with abre, so a
        // test can pretend that the desktop failed to open the file.
        gravador.emplace([this](const QString& p, const QStringList& a) {
            iniciados << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
            return abre;
        });
    }
    void TearDown() override {
        // The recorder's function refers to this fixture, so it is removed while the fixture still
        // exists.
        gravador.reset();
        screen::ScreenTest::TearDown();
    }
    // The values go in by position, so the order must match the addField calls in SetUp. The date
    // is the same for all rows, 5 March 2026, on which the spreadsheet test relies.
    void insere(int numero, const QString& fornecedor, double valor) {
        notas.Append();
        notas.Fields(0).setValue(numero);
        notas.Fields(1).setValue(fornecedor);
        notas.Fields(2).setValue(valor);
        notas.Fields(3).setValue(core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 5, 0, 0, 0)));
        notas.Post();
    }
    // The export dialog as the report screen opens it; passo drives it.
    void exporta(const std::function<void(TF_RelatorioExportar&)>& passo) {
        TF_Print_Form5 tela;
        // The step is registered before exportar_relatorio runs, because that call opens the
        // dialog and the step has to drive it while it is open.
        modal().expect(QStringLiteral("F_RelatorioExportar"), [&](ui::Form& f) {
            auto& d = static_cast<TF_RelatorioExportar&>(f);
            EXPECT_EQ(d.cxComboFormaExportar->Text(), QStringLiteral("Excel"));
            // This global pointer is set only for the duration of the export; after the call it is
            // null again although tela still lives.
            EXPECT_TRUE(F_Print_Form5);
            EXPECT_FALSE(d.b_imprime->Visible());
            // In the export dialog B_Localiza is the button that saves, whatever its name
            // suggests.
            EXPECT_EQ(d.B_Localiza->Caption(), QStringLiteral("&Salvar"));
            passo(d);
            // Saving leaves the dialog open, so the result is set here to end it after the step.
            f.setModalResult(ui::mrOk);
        });
        tela.exportar_relatorio(&notas, &relatorio, 0);
        // Without this check, a dialog that never opened would skip all the expectations inside
        // the step and the test would still pass.
        EXPECT_TRUE(modal().allRun());
        EXPECT_EQ(F_RelatorioExportar, nullptr);
        EXPECT_EQ(F_Print_Form5, nullptr);
    }
    QString arquivo(const char* nome) const { return dir.filePath(QLatin1String(nome)); }

    QTemporaryDir dir;
    db::MemTable notas{QStringLiteral("Q_Notas")};
    report::Report relatorio{QStringLiteral("ppRelatorio")};
    QStringList iniciados;
    // The answer the recorder gives for a started program; false plays a failed start.
    bool abre = true;
    std::optional<testing_support::ProgramasGravados> gravador;
};

TEST_F(ExportacaoRelatorio, WithoutAPathItWarnsAndStaysOpen) {
    exporta([&](TF_RelatorioExportar& d) {
        // The answer to a message has to be queued before the click that brings it up.
        dialogs().expect(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        screen::click(d.B_Localiza);
        EXPECT_FALSE(d.modalDone());
        // The focus goes to the path, where the user has to fill in what is missing.
        EXPECT_EQ(d.ActiveControl(), d.caminho);
    });
}

TEST_F(ExportacaoRelatorio, TheSpreadsheetOfAnEmptyQueryHasOnlyTheTitles) {
    const QString destino = arquivo("vazia.xlsx");
    exporta([&](TF_RelatorioExportar& d) {
        dialogs().expectFile(QStringLiteral("Salvar como"), destino);
        screen::click(d.b_arquivo);
        // The path picked in the file dialog lands in the edit; choosing it does not save yet.
        EXPECT_EQ(d.caminho->Text(), destino);
        // With no rows the dialog reports the export as done, where a filled spreadsheet is met
        // with the question about viewing it.
        dialogs().expect(QStringLiteral("Exportação concluída!"), ui::IDNO);
        screen::click(d.B_Localiza);
    });
    const QString folha = parteDoXlsx(destino, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(folha.contains(QStringLiteral("r=\"A1\"")));
    // Four fields give titles from A1 to D1. The missing A2 shows that no row follows, and the
    // titles found prove that the part was really read.
    EXPECT_TRUE(folha.contains(QStringLiteral("r=\"D1\"")));
    EXPECT_FALSE(folha.contains(QStringLiteral("r=\"A2\"")));
    EXPECT_TRUE(parteDoXlsx(destino, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"Relatório\"")));
    // The workbook keeps its texts in this shared part, so the titles are looked for here and not
    // in the sheet.
    const QString textos = parteDoXlsx(destino, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* t : {"NUMERO", "Fornecedor", "VALOR", "EMISSAO"}) {
        SCOPED_TRACE(testing::Message() << t);
        EXPECT_TRUE(textos.contains(QLatin1String(t))) << t;
    }
    // The answer was No, so no program may have been started.
    EXPECT_TRUE(iniciados.isEmpty());
}

TEST_F(ExportacaoRelatorio, ASpreadsheetWithRowsOpensOnTheDesktopOrWarns) {
    insere(1001, QStringLiteral("Açougue Boa Carne"), 1234.5);
    insere(1002, QStringLiteral("Frigorífico Sul"), 10);
    notas.First();
    const QString destino = arquivo("notas.xlsx");
    exporta([&](TF_RelatorioExportar& d) {
        d.caminho->setText(destino);
        dialogs().expect(QStringLiteral("Deseja visualizar a planilha?"), ui::IDYES);
        screen::click(d.B_Localiza);
        EXPECT_TRUE(notas.Eof());  // left after the last row
        // From here the desktop refuses to open the file. The export itself still works, so the
        // question comes again and the warning follows it.
        abre = false;
        dialogs().expect(QStringLiteral("Deseja visualizar a planilha?"), ui::IDYES);
        dialogs().expect(QStringLiteral("Não foi possível abrir o arquivo ") + destino + QStringLiteral(": "));
        screen::click(d.B_Localiza);
    });
    // Both attempts are recorded, the refused one too, each with the full path as its argument.
    EXPECT_EQ(iniciados, (QStringList{QStringLiteral("xdg-open ") + destino, QStringLiteral("xdg-open ") + destino}));
    const QString folha = parteDoXlsx(destino, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>1234.5</v>")));  // a number
    // Spreadsheet dates are day numbers: 1 January 2026 is 46023, and 63 days later, 5 March, is
    // 46086.
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>46086</v>")));   // 05/03/2026 as a date
    // Row 1 holds the titles, so the second note stands in row 3 and its date, the fourth field,
    // in column D.
    EXPECT_TRUE(folha.contains(QStringLiteral("r=\"D3\"")));
    EXPECT_TRUE(parteDoXlsx(destino, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("Frigorífico Sul")));
}

TEST_F(ExportacaoRelatorio, APdfGetsItsExtensionAndAsksBeforeReplacing) {
    insere(1001, QStringLiteral("Açougue Boa Carne"), 1234.5);
    const QString destino = arquivo("notas.xlsx");
    exporta([&](TF_RelatorioExportar& d) {
        // Item 1 is the PDF; the dialog opens with Excel chosen.
        d.cxComboFormaExportar->setItemIndex(1);
        d.caminho->setText(destino);
        dialogs().expect(QStringLiteral("Relatório exportado com sucesso"));
        screen::click(d.B_Localiza);
        // The extension is added to the name as typed, not exchanged: notas.xlsx becomes
        // notas.xlsx.pdf.
        ASSERT_TRUE(QFile::exists(destino + QStringLiteral(".pdf")));
        EXPECT_FALSE(QFile::exists(destino));
        // The file is there now: No keeps it as it is.
        QFile::resize(destino + QStringLiteral(".pdf"), 10);
        // The file was cut to 10 bytes as a mark. Had it been written again in spite of the No,
        // its size would be different.
        dialogs().expect(QStringLiteral("O Arquivo informado já existe."), ui::mrNo);
        screen::click(d.B_Localiza);
        EXPECT_EQ(QFileInfo(destino + QStringLiteral(".pdf")).size(), 10);
    });
    // Removed so that the direct export below meets no existing file to ask about.
    QFile::remove(destino + QStringLiteral(".pdf"));
    TF_Print_Form5 tela;
    dialogs().expect(QStringLiteral("Relatório exportado com sucesso"));
    // Exporting needs the report pointed at a file for a while, so its device is noted here to
    // check that it comes back.
    const report::Device antes = relatorio.device;
    tela.exportar_pdf(relatorio, destino + QStringLiteral(".pdf"));
    EXPECT_EQ(relatorio.device, antes);  // the next print goes where it went before
    QProcess texto;
    // The "-" sends the text to standard output. Finding both the title and a supplier shows that
    // the title band and the data rows reached the PDF.
    texto.start(QStringLiteral("pdftotext"), {destino + QStringLiteral(".pdf"), QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("Notas do mês")));
    EXPECT_TRUE(lido.contains(QStringLiteral("Açougue Boa Carne")));
}

// The accounting inconsistencies on paper.
class ImpressaoInconsistencias : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // Makes company 1 current in the session, the same company the test's row is entered for.
        db::execSql(banco->conn(), QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:1); END;"), {1.0});
        anterior = DefineImpressora([this](report::Report& r) {
            ++impressos;
            dispositivo = r.device;
            paginas = report::archiveText(r.generate());
        });
    }
    void TearDown() override {
        DefineImpressora(std::move(anterior));
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    ImpressoraFn anterior;
    int impressos = 0;
    // Starts as Screen, so that Printer can only have come from a report that was really printed.
    report::Device dispositivo = report::Device::Screen;
    QString paginas;
};

TEST_F(ImpressaoInconsistencias, PrintsTheCompanyThePeriodAndTheWholeDescription) {
    // The sentence holds "encontrada" once, so six repeats must give six finds in the printed
    // text. At over 300 characters it cannot fit on one line, and a description cut short would
    // lose some of them.
    const QString longa = QStringLiteral("Conta contábil não encontrada para o evento de entrada. ").repeated(6);
    db::execSql(banco->conn(),
                QStringLiteral("insert into palun_fis.inconsistencia_contabilizacao "
                               "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                               "values (1, :1, 'NE-77', 'NFE', '77', :2)"),
                {core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 9, 0, 0, 0)), longa});
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia, FormDeleter> lista(
        ui::CreateForm<TF_ProcessarContabilizacaoInconsistencia>());
    // The test opens the query itself, after the row is in, so the list has something to print.
    lista->Q_Inconsistencia.Open();
    screen::show(*lista);
    screen::click(lista->B_Imprime);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Fatal on purpose: without a print there are no pages, and the checks below would only repeat
    // the same failure.
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(dispositivo, report::Device::Printer);
    // The period runs from the first to the last date in the list. With a single row both ends are
    // 9 March 2026.
    for (const char* t : {"Relação Inconsistências Contabilização", "FRIGORÍFICO VALE DO PARANAPANEMA LTDA",
                          "09/03/2026 a 09/03/2026", "Espécie", "NE-77", "Pag.:"}) {
        SCOPED_TRACE(testing::Message() << t);
        EXPECT_TRUE(paginas.contains(QString::fromUtf8(t))) << t;
    }
    // The whole description, over several lines.
    EXPECT_EQ(paginas.count(QStringLiteral("encontrada")), 6) << paginas.toStdString();
}

}  // namespace
