/*
 * Drives a TRDprint through its cycle of Abrir, Imp or ImpF, and Fechar or Descartar, and checks
 * the result as a text dump, as printer bytes or as the job an output received. The fixture
 * installs a recording output, so Fechar normally ends in a list that the tests can read. Tests of
 * the default output remove that recorder and look at the requested program run or at a file
 * standing for the device. The output and the settings file are set through global calls, which is
 * why TearDown puts both back. Answers to the preview and to dialogs are queued before the call
 * that opens them.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/dotmatrix/Despejo.h"
#include "platform/dotmatrix/EscP.h"
#include "platform/dotmatrix/Preview.h"
#include "platform/dotmatrix/Saidas.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace dotmatrix;

namespace {

class DotMatrix : public screen::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("settings.ini")));
        // defineSaida hands back the output it replaces; previous owns it until TearDown installs
        // it again.
        previous = defineSaida(std::make_unique<SaidaGravada>());
        // A small form of 10 rows by 40 columns, so the tests reach its edges with short texts and
        // low numbers.
        rd.TamanhoQteLinhas = 10;
        rd.TamanhoQteColunas = 40;
        // Keeps each refusal as one line of code, row:column and text, such as "3 1:1 sem job", so
        // a test can compare all of it at once.
        rd.OnErro = [this](TErroImpressao codigo, int linha, int coluna, const QString& texto) {
            refused << QStringLiteral("%1 %2:%3 %4").arg(int(codigo)).arg(linha).arg(coluna).arg(texto);
        };
    }
    void TearDown() override {
        defineSaida(std::move(previous));
        core::Settings::setFileForTests({});
        ScreenTest::TearDown();
    }
    // The cast is unchecked, so this may be called only while a SaidaGravada is the current
    // output, not after defineSaida(nullptr). The recorder starts empty whenever a new one is
    // installed.
    SaidaGravada& gravada() { return static_cast<SaidaGravada&>(saida()); }

    QTemporaryDir dir;
    std::unique_ptr<Saida> previous;
    TRDprint rd;
    QStringList refused;
};

TEST_F(DotMatrix, PlacingFollowsThePrintersRules) {
    struct Case {
        const char* name;
        int linha, coluna;
        const char* texto;
        bool placed;
        int codigo;  // OnErro's code when refused
    };
    // Columns are checked against the form's width, here 40, but rows are not checked against its
    // 10 lines: row 11 is kept, and the refusal starts at 1000. Empty text is ignored without an
    // error.
    const Case cases[] = {
        {"first cell", 1, 1, "A", true, 0},
        {"last column", 5, 40, "B", true, 0},
        {"past the last column", 5, 41, "C", false, erColunaInvalida},
        {"column zero", 5, 0, "D", false, erColunaInvalida},
        {"row zero", 0, 5, "E", false, erLinhaInvalida},
        {"negative row", -3, 5, "F", false, erLinhaInvalida},
        {"row past the page is kept", 11, 5, "G", true, 0},
        {"row 999", 999, 5, "H", true, 0},
        {"row 1000", 1000, 5, "I", false, erLinhaInvalida},
        {"empty text places nothing", 3, 3, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening again drops the job of the previous case, so each case counts only its own text.
        rd.Abrir();
        refused.clear();
        rd.Imp(c.linha, c.coluna, QString::fromUtf8(c.texto), 0);
        const Job j = rd.job();
        // A job in which nothing was placed may have no page at all, so paginas[0] is read only
        // after the check.
        EXPECT_EQ(j.paginas.empty() ? 0u : j.paginas[0].textos.size(), c.placed ? 1u : 0u);
        EXPECT_EQ(refused.size(), c.codigo ? 1 : 0);
        if (c.codigo && !refused.isEmpty()) {
            // The blank after the number makes the whole code match, not just its first digits.
            EXPECT_TRUE(refused[0].startsWith(QString::number(c.codigo) + QLatin1Char(' ')));
        }
    }
    rd.Descartar();
    refused.clear();
    // With no job open, Imp reports through OnErro and does not throw.
    rd.Imp(1, 1, QStringLiteral("sem job"), 0);
    EXPECT_EQ(refused, QStringList{QStringLiteral("3 1:1 sem job")});
}

TEST_F(DotMatrix, TheDumpShowsThePaperWithOverstrikeFontsAndCutRows) {
    rd.Abrir();
    rd.Imp(2, 3, QStringLiteral("NOTA\tFISCAL\r\n"), 0);  // controls become blanks
    // The text starts at column 3 with four blanks, so the X falls on column 7, where the tab had
    // become a blank: NOTAXFISCAL.
    rd.Imp(2, 3, QStringLiteral("    X"), 0);              // overstrike: blanks leave the paper as it was
    rd.ImpF(4, 30, QStringLiteral("000123"), expandido, 0);
    // The expanded digits before it stand at columns 30, 32, 34, 36 and 38, and the sixth would
    // need columns 40 and 41. This text starts at 36 and overprints the fourth and fifth digits,
    // and only CORTA fits up to column 40.
    rd.ImpF(4, 36, QStringLiteral("CORTADO AQUI"), negrito | comp12, 0);
    // Row 12 is accepted when placed but lies below the 10-line form, so the dump leaves it out.
    rd.Imp(12, 1, QStringLiteral("fora da página"), 0);
    rd.Novapagina();
    rd.Imp(1, 1, QStringLiteral("Ação nº 5"), 0);
    rd.Novapagina();  // a trailing page with nothing placed is not output
    rd.Fechar();
    ASSERT_EQ(gravada().envios.size(), 1u);
    const Job& j = gravada().envios[0].job;
    ASSERT_EQ(j.paginas.size(), 2u);
    EXPECT_EQ(despejo(j),
              QStringLiteral("--- página 1 de 2 (10 linhas, 40 colunas) ---\n"
                             "\n"
                             "  NOTAXFISCAL\n"
                             "\n"
                             "                             0 0 0 CORTA\n"
                             "4:30:expandido\n"
                             "4:36:negrito+comp12\n"
                             "--- página 2 de 2 (10 linhas, 40 colunas) ---\n"
                             "Acao no 5\n"));
    EXPECT_FALSE(rd.Aberto());
}

// An expanded letter takes two columns of the paper: a text that fits by its letters but not by
// its width is cut where the form ends, in the dump and in the printer's bytes alike.
TEST_F(DotMatrix, AnExpandedTextTakesTwoColumnsALetterAndIsCutWhereTheFormEnds) {
    rd.TamanhoQteLinhas = 2;
    rd.TamanhoQteColunas = 20;
    rd.Abrir();
    // From column 11 of 20 there are ten columns left, room for five expanded letters, so 6 to 0
    // are cut.
    rd.ImpF(1, 11, QStringLiteral("1234567890"), expandido, 0);
    rd.ImpF(2, 1, QStringLiteral("AB"), expandido, 0);
    rd.Imp(2, 5, QStringLiteral("c"), 0);  // the column after B's second one
    const Job j = rd.job();
    EXPECT_EQ(despejo(j), QStringLiteral("--- página 1 de 1 (2 linhas, 20 colunas) ---\n"
                                         "          1 2 3 4 5\n"
                                         "A B c\n"
                                         "1:11:expandido\n"
                                         "2:1:expandido\n"));
    const QByteArray bytes = escp(j);
    EXPECT_TRUE(bytes.contains("12345")) << bytes.toHex(' ').toStdString();
    // Together with the check above this pins the cut in the printer's bytes to exactly five
    // digits.
    EXPECT_FALSE(bytes.contains("123456")) << bytes.toHex(' ').toStdString();
}

TEST_F(DotMatrix, EscPBytesOfATwoFontPage) {
    rd.TamanhoQteLinhas = 3;
    rd.TamanhoQteColunas = 20;
    rd.TamanhoQteLPP = Oito;
    rd.FonteTamanhoPadrao = S20cpp;
    rd.Acentuacao = Normal;
    rd.Abrir();
    rd.Imp(1, 3, QStringLiteral("Pé"), 0);
    rd.ImpF(3, 11, QStringLiteral("12"), expandido | negrito, 0);
    const Job j = rd.job();
    // The length is given because the sequence ends in a zero byte, which a plain C string would
    // drop. These bytes set the default font, and they come back after each text in another font.
    const QByteArray padrao = QByteArray("\x12\x1bM\x0f\x1bW\x00", 7);
    // Some literals are split after \x1b because a hex escape takes every hex digit that follows:
    // 0, C, E and F would be swallowed into it.
    QByteArray esperado = QByteArray("\x1b@", 2) + QByteArray("\x1b(t\x03\x00\x01\x03\x00", 8) + QByteArray("\x1bt\x01", 3) +
                          QByteArray("\x1b" "0", 2) + QByteArray("\x1b" "C\x03", 3) + padrao;
    // ESC $ sets the horizontal position in sixtieths of an inch, low byte first. At 20 characters
    // an inch a column is 3 units, so column 3 is at (3 - 1) * 3 = 6.
    esperado += QByteArray("\x1b$\x06\x00", 4) + QByteArray("P\x82", 2) + "\r\n";  // é is 0x82 in code page 850
    // The empty second row still sends its line end, or the third row would print one line too
    // high.
    esperado += "\r\n";
    // Column 11 is at 10 * 3 = 30, or 0x1e. The last byte of the font sequence is now 1 for
    // expanded, and ESC E and ESC F switch bold on and off around the text.
    esperado += QByteArray("\x1b$\x1e\x00", 4) + QByteArray("\x12\x1bM\x0f\x1bW\x01", 7) + QByteArray("\x1b" "E", 2) + "12" +
                QByteArray("\x1b" "F", 2) + padrao + "\r\n";
    esperado += '\x0c';
    // Compared as hex so that a failure shows readable bytes instead of control characters.
    EXPECT_EQ(escp(j).toHex(' '), esperado.toHex(' '));

    rd.Acentuacao = SemAcento;
    rd.Abrir();
    // Accented letters fall back to their base letters, while ½ has none and becomes a question
    // mark. The command that assigns a character table is not sent in this mode.
    rd.Imp(1, 1, QStringLiteral("Ação ½"), 0);
    const QByteArray semAcento = escp(rd.job());
    EXPECT_TRUE(semAcento.contains("Acao ?")) << semAcento.toHex(' ').toStdString();
    EXPECT_FALSE(semAcento.contains("\x1b(t"));
}

TEST_F(DotMatrix, AbrirDiscardsAnOpenJobAndAnEmptyJobIsNotOutput) {
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("meio trabalho"), 0);
    rd.Abrir();
    rd.Imp(2, 1, QStringLiteral("novo"), 0);
    rd.Fechar();
    ASSERT_EQ(gravada().envios.size(), 1u);
    EXPECT_EQ(despejo(gravada().envios[0].job).count(QStringLiteral("meio")), 0);

    rd.Abrir();
    rd.Fechar();  // nothing placed
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("abandonado"), 0);
    rd.Descartar();
    // Closing after Descartar must be harmless: no job is open, and the count below stays at 1.
    rd.Fechar();
    EXPECT_EQ(gravada().envios.size(), 1u);
}

TEST_F(DotMatrix, SetupTakesTheAnswerAndACancelKeepsTheSettings) {
    // The answer is queued first because Setup opens the dialog and returns only once it is
    // answered.
    dialogs().expectPrinterSetup({QStringLiteral("matricial"), QStringLiteral("LPT2"), 2, false});
    EXPECT_TRUE(rd.Setup());
    EXPECT_EQ(rd.NomeImpressora, QStringLiteral("matricial"));
    EXPECT_EQ(rd.PortaComunicacao, QStringLiteral("LPT2"));
    EXPECT_EQ(rd.NumeroDeCopias, 2);
    EXPECT_FALSE(rd.UsaGerenciadorImpr);

    // The cancelled dialog carries different values on purpose, so copying them in spite of the
    // cancel would show up below.
    dialogs().expectPrinterSetup({QStringLiteral("outra"), QStringLiteral("COM1"), 5, true}, false);
    EXPECT_FALSE(rd.Setup());
    EXPECT_EQ(rd.NomeImpressora, QStringLiteral("matricial"));
    EXPECT_EQ(rd.NumeroDeCopias, 2);

    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("x"), 0);
    rd.Fechar();
    ASSERT_EQ(gravada().envios.size(), 1u);
    EXPECT_FALSE(gravada().envios[0].spooler);
    // With the spooler off the destination is the port, not the printer name that the same dialog
    // set.
    EXPECT_EQ(gravada().envios[0].destino, QStringLiteral("LPT2"));
    EXPECT_EQ(gravada().envios[0].job.copias, 2);
}

TEST_F(DotMatrix, PortsMapToTheirDevicesAndOtherNamesAreRefused) {
    struct Case {
        const char* porta;
        const char* dispositivo;
    };
    // Ports count from 1 and devices from 0, so LPT3 is lp2 and COM2 is ttyS1. Letter case does
    // not matter, and a name outside the known pattern gives an empty string, a path included.
    const Case cases[] = {
        {"LPT1", "/dev/lp0"}, {"lpt3", "/dev/lp2"}, {"USB1", "/dev/usb/lp0"}, {"COM2", "/dev/ttyS1"},
        {"LPT0", ""}, {"LPT10", ""}, {"/etc/passwd", ""}, {"../LPT1", ""}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.porta);
        EXPECT_EQ(dispositivoDaPorta(QString::fromUtf8(c.porta)), QString::fromUtf8(c.dispositivo));
    }
    rd.NomeImpressora = QStringLiteral("fila-1");
    Job j;
    j.copias = 3;
    j.titulo = QStringLiteral("Nota 12");
    // The copies travel as lp's own -n argument. The spool test below, which sets neither copies
    // nor title, expects no -n and no -t.
    EXPECT_EQ(argumentosLp(rd, j), (QStringList{"-o", "raw", "-d", "fila-1", "-n", "3", "-t", "Nota 12"}));
}

// The spooler gets the raw bytes on its standard input, bounded by the setting; each way it can
// fail is its own report, and nothing is sent when it could not start.
TEST_F(DotMatrix, TheDefaultOutputSpoolsThroughLpAndReportsEachFailure) {
    // The setting is in seconds and the program run takes milliseconds, so 7 must arrive as 7000.
    core::Settings().setValue(QStringLiteral("Impressao/TempoLimite"), 7);
    // Removes the recorder and brings in the default output; gravada() must not be used from here
    // on.
    defineSaida(nullptr);
    rd.UsaGerenciadorImpr = true;
    rd.NomeImpressora = QStringLiteral("fila-1");
    struct Caso {
        const char* nome;
        core::ProgramResult resposta;
        const char* erro;  // empty: accepted
    };
    const auto resposta = [](bool iniciou, bool terminou, int codigo, QByteArray erros = {}) {
        core::ProgramResult r;
        r.started = iniciou;
        r.finished = terminou;
        r.exitCode = codigo;
        r.errors = std::move(erros);
        return r;
    };
    // The answers differ in started, finished and exit code, in that order. The line end of lp's
    // error text is cut from the message, and when lp said nothing the message simply stops after
    // the colon.
    const Caso casos[] = {
        {"aceito", resposta(true, true, 0), ""},
        {"sem lp", resposta(false, false, -1), "Não foi possível iniciar o envio para a fila de impressão (lp)."},
        {"nao responde", resposta(true, false, -1), "A fila de impressão não respondeu a tempo."},
        {"recusado", resposta(true, true, 1, "lp: The printer or class does not exist.\n"),
         "A fila de impressão recusou o trabalho: lp: The printer or class does not exist."},
        {"morto", resposta(true, true, -1), "A fila de impressão recusou o trabalho: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        programs().pedidos.clear();
        programs().espera = [&](const core::ProgramRun&) { return c.resposta; };
        rd.Abrir();
        rd.Imp(1, 1, QStringLiteral("OLA"), 0);
        // Taken while the job is still open, to compare with what Fechar sends.
        const QByteArray bytes = escp(rd.job());
        QString erro;
        // erro stays empty when nothing is thrown, so one comparison covers both the accepted case
        // and the failures.
        try {
            rd.Fechar();
        } catch (const core::Exception& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, QString::fromUtf8(c.erro));
        // Exactly one request per case: a failure must not lead to a second attempt.
        ASSERT_EQ(programs().pedidos.size(), 1);
        const core::ProgramRun& lp = programs().pedidos[0];
        EXPECT_EQ(lp.program, QStringLiteral("lp"));
        EXPECT_EQ(lp.arguments, (QStringList{"-o", "raw", "-d", "fila-1"}));
        EXPECT_EQ(lp.wait, core::ProgramWait::Timeout);
        EXPECT_EQ(lp.timeoutMs, 7000);
        EXPECT_EQ(lp.input, bytes);
    }
}

TEST_F(DotMatrix, TheDefaultOutputWritesEveryCopyToThePortsDevice) {
    const QString dispositivo = dir.filePath(QStringLiteral("lp0"));
    {
        // The file has to exist beforehand, since the output opens a device but does not create
        // one, as the end of this test checks.
        QFile f(dispositivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A setting under the port's name replaces its usual device, which lets the test write to an
    // ordinary file.
    core::Settings().setValue(QStringLiteral("Impressao/Porta/LPT1"), dispositivo);
    defineSaida(nullptr);
    rd.UsaGerenciadorImpr = false;
    rd.NumeroDeCopias = 2;
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("OLA"), 0);
    const QByteArray uma = escp(rd.job());
    rd.Fechar();
    QFile f(dispositivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A device has no notion of copies, so the full byte stream is written once for each of the
    // two.
    EXPECT_EQ(f.readAll(), uma + uma);

    rd.PortaComunicacao = QStringLiteral("PRN");
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("x"), 0);
    try {
        rd.Fechar();
        ADD_FAILURE() << "an unknown port was accepted";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Porta de impressão desconhecida: \"PRN\"."));
    }
    core::Settings().setValue(QStringLiteral("Impressao/Porta/LPT1"), dir.filePath(QStringLiteral("nao-existe")));
    rd.PortaComunicacao = QStringLiteral("LPT1");
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("x"), 0);
    EXPECT_THROW(rd.Fechar(), core::Exception);
    // The failed print must not leave a new file behind: creating one would hide a missing device
    // and make the print look successful.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao-existe"))));
}

// Fechar answers whether the job reached the output: what the layouts mark and number by.
TEST_F(DotMatrix, FecharAnswersWhetherTheJobReachedTheOutput) {
    // Runs one complete job, with or without the preview, and passes on Fechar's answer.
    auto fecha = [&](bool preview) {
        rd.OpcoesPreview.Preview = preview;
        rd.Abrir();
        rd.Imp(1, 1, QStringLiteral("nota"), 0);
        return rd.Fechar();
    };
    EXPECT_TRUE(fecha(false));
    rd.Abrir();
    EXPECT_FALSE(rd.Fechar());  // nothing placed, nothing output
    EXPECT_FALSE(rd.Fechar());  // no job open

    // The preview closed without printing.
    modal().expect(QStringLiteral("F_PreviewMatricial"),
                   [](ui::Form& form) { screen::click(static_cast<TF_PreviewMatricial&>(form).B_Fechar); });
    // The job did have text, so false here comes from closing the preview without printing.
    EXPECT_FALSE(fecha(true));
    // The queue refuses the preview's print: the error is told, the preview stays; then it is closed.
    modal().expect(QStringLiteral("F_PreviewMatricial"), [&](ui::Form& form) {
        auto& preview = static_cast<TF_PreviewMatricial&>(form);
        // Switched while the preview is already open, so the print button has to use the output
        // that is current when it is clicked. This also destroys the recorder, which is why a new
        // one is installed further down.
        defineSaida({});
        rd.UsaGerenciadorImpr = false;
        rd.PortaComunicacao = QStringLiteral("nao-existe");
        screen::click(preview.B_Imprime);
        EXPECT_EQ(preview.ModalResult(), ui::mrNone);  // the preview stays
        screen::click(preview.B_Fechar);
    });
    EXPECT_FALSE(fecha(true));
    // Fechar only answers false here, so the failure itself must show in the list of errors.
    EXPECT_FALSE(errors.isEmpty());
    errors.clear();
    defineSaida(std::make_unique<SaidaGravada>());
    // Printed from the preview.
    modal().expect(QStringLiteral("F_PreviewMatricial"),
                   [](ui::Form& form) { screen::click(static_cast<TF_PreviewMatricial&>(form).B_Imprime); });
    EXPECT_TRUE(fecha(true));
    EXPECT_TRUE(modal().allRun());
    // Counts the preview's print alone, because the job from the start of the test went to the
    // earlier recorder.
    EXPECT_EQ(gravada().envios.size(), 1u);
}

TEST_F(DotMatrix, ThePreviewPagesPrintsAndSavesAPdf) {
    rd.OpcoesPreview.Preview = true;
    rd.TitulodoRelatorio = QStringLiteral("Nota de entrada");
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("PRIMEIRA PAGINA"), 0);
    rd.Novapagina();
    rd.ImpF(2, 5, QStringLiteral("SEGUNDA"), expandido, 0);
    const QString pdf = dir.filePath(QStringLiteral("nota.pdf"));
    // The handler runs inside rd.Fechar() below, while the preview is open; pdf is captured by
    // reference and has to outlive that call.
    modal().expect(QStringLiteral("F_PreviewMatricial"), [&](ui::Form& form) {
        auto& preview = static_cast<TF_PreviewMatricial&>(form);
        EXPECT_EQ(preview.L_Pagina->Caption(), QStringLiteral("Página 1 de 2"));
        EXPECT_FALSE(preview.B_Anterior->isEnabled());
        screen::click(preview.B_Proxima);
        EXPECT_EQ(preview.L_Pagina->Caption(), QStringLiteral("Página 2 de 2"));
        EXPECT_FALSE(preview.B_Proxima->isEnabled());
        screen::snapshot(&preview, QStringLiteral("preview-matricial"));
        // Queued before the click, since the button asks for the file name at once.
        dialogs().expectFile(QStringLiteral("PDF"), pdf);
        screen::click(preview.B_Pdf);
        // Saving the PDF is not printing, so no job may have reached the output yet.
        EXPECT_TRUE(gravada().envios.empty());
        screen::click(preview.B_Imprime);
    });
    rd.Fechar();
    EXPECT_TRUE(modal().allRun());
    ASSERT_EQ(gravada().envios.size(), 1u);
    // Printing sends the whole job, although the preview was showing page 2 at that moment.
    EXPECT_EQ(gravada().envios[0].job.paginas.size(), 2u);

    QProcess texto;
    // Needs pdftotext on the machine; the dash makes it write the text to standard output.
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("PRIMEIRA PAGINA"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("SEGUNDA"))) << lido.toStdString();
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    EXPECT_EQ(lido.count(QLatin1Char('\f')), 2);
}

}  // namespace
