// The stored invoice layouts driven as a user does: the list and its record, the template
// editor with its check and save question, and the paper form registered before printing.
#include "frame/U_DataModule_Library.h"
#include "frame/forms/U_EditorTemplate.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Devices.h"
#include "platform/report/PaperList.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "printing/documents/U_LayoutNotaFiscal.h"
#include "printing/documents/U_LayoutNotaFiscalDetalhe.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A header line of the invoice and one line per item.
QString modeloValido(const QString& pipelineCabecalho = QStringLiteral("RBpp_NotaFiscal")) {
    // The report's own pipeline is RBpp_ItemNota, which the detail field relies on, while
    // txtNumero names its pipeline explicitly. Passing an unknown name in pipelineCabecalho
    // therefore breaks one reference and leaves the text well-formed, which is how the refusal
    // test gets its second case.
    report::Report r(QStringLiteral("NF MODELO 1"));
    r.dataPipeline = QStringLiteral("RBpp_ItemNota");
    auto& titulo = r.band(report::BandKind::Title);
    titulo.add<report::Label>(QStringLiteral("lblTitulo"), QStringLiteral("NOTA FISCAL"));
    auto& numero = titulo.add<report::DBText>(QStringLiteral("txtNumero"), QStringLiteral("NUMERO_DOCUMENTO"));
    numero.dataPipeline = pipelineCabecalho;
    numero.left = 60;
    r.band(report::BandKind::Detail).add<report::DBText>(QStringLiteral("txtDescricao"), QStringLiteral("DESCRICAO")).width = 80;
    return r.saveToText();
}

// Shared setup for the layout tests: a database, the list form opened on it, and a printer list
// the tests can change. The paper registry, printer list and screen device live outside the
// fixture, so whatever a test replaces there has to be put back.
class LayoutsNotaFiscal : public screen::ScreenTest {
protected:
    // The database comes before the form, which works on its data as soon as it is shown. The
    // printer function captures this and reads impressoras at call time, so a test can alter the
    // list after the form exists. The function it replaces is kept for TearDown.
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        report::clearPapers();
        impressorasAntes = report::setPrinterList([this] { return impressoras; });
        lista.reset(ui::CreateForm<TF_LayoutNotaFiscal>());
        screen::show(*lista);
    }
    // Runs in the reverse order of SetUp: the form goes while its database still exists. The
    // earlier printer function must return before the fixture is destroyed, otherwise the
    // installed lambda would hold a dangling this.
    void TearDown() override {
        lista.reset();
        report::setPrinterList(std::move(impressorasAntes));
        report::clearPapers();
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // Inserts a layout row and makes it the list's current row, which abreEditor depends on. A
    // null texto is stored as NULL, giving a record without a layout; other text is stored as
    // UTF-8 bytes, matching how layoutGravado decodes it.
    void layout(int id, const QString& descricao, const QVariant& texto = {}) {
        sql(QStringLiteral("INSERT INTO palun_fis.layout_nota_fiscal (id_layout_nota_fiscal, descricao, layout) VALUES (:1, :2, :3)"),
            {id, descricao, texto.isNull() ? db::Variant() : db::Variant(texto.toString().toUtf8())});
        // The row was inserted by SQL behind the dataset's back, so the table is reopened to fetch
        // it before Locate can find it.
        lista->MainTable->Close();
        lista->MainTable->Open();
        lista->MainTable->Locate(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), id);
    }
    // Reads the column straight from the database, not from the form's dataset. A NULL layout
    // comes out as an empty string, so the tests use isEmpty() to mean that nothing was saved.
    QString layoutGravado(int id) {
        return QString::fromUtf8(db::selectValue(banco->conn(), QStringLiteral("SELECT layout FROM palun_fis.layout_nota_fiscal WHERE id_layout_nota_fiscal = :1"), {id})
                                     .toByteArray());
    }
    // Asks the application's own Database1, the one the forms work with, whether a transaction is
    // open.
    bool emTransacao() { return DataModule_Library->Database1.InTransaction(); }
    // Opens the record of the list's current row, then its editor; `editor` drives the editor.
    void abreEditor(const std::function<void(TF_EditorTemplate&)>& editor) {
        // Both handlers are registered before the click on B_Altera because the forms open from
        // inside it. The editor opens nested within the click on B_AbrirArquivo, so B_Sair is
        // reached after the editor has closed. The callback passed in must therefore end by
        // closing the editor.
        modal().expect(QStringLiteral("F_LayoutNotaFiscalDetalhe"), [](ui::Form& f) {
            screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_AbrirArquivo")));
            screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_Sair")));
        });
        // The cast is unchecked and rests on the form name F_EditorTemplate identifying a
        // TF_EditorTemplate.
        modal().expect(QStringLiteral("F_EditorTemplate"), [editor](ui::Form& f) { editor(static_cast<TF_EditorTemplate&>(f)); });
        screen::click(lista->B_Altera);
        // Catches the case where one of the two forms did not open, which would otherwise leave
        // the callback's checks silently unexecuted.
        EXPECT_TRUE(modal().allRun());
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_LayoutNotaFiscal, screen::Liberador> lista;
    // Read through the lambda installed in SetUp; clearing it simulates a machine without
    // printers.
    QStringList impressoras{QStringLiteral("Epson")};
    report::PrinterListFn impressorasAntes;
};

TEST_F(LayoutsNotaFiscal, NovoSemDescricaoEGravadoAntesDoAviso) {
    modal().expect(QStringLiteral("F_LayoutNotaFiscalDetalhe"), [this](ui::Form& f) {
        // The warning is expected before the click that raises it. The count afterwards finds the
        // new row already stored with a NULL description, so the refusal to go on does not undo
        // the insert.
        dialogs().expect(QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!"));
        screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_AbrirArquivo")));
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.layout_nota_fiscal WHERE descricao IS NULL")), 1);
        screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_Sair")));
    });
    screen::click(lista->B_Novo);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LayoutsNotaFiscal, DescricaoDigitadaEmMaiusculasAte40) {
    modal().expect(QStringLiteral("F_LayoutNotaFiscalDetalhe"), [](ui::Form& f) {
        auto* descricao = screen::find<ui::DBEdit>(&f, QStringLiteral("DBEdit1"));
        // Types 10 + 40 = 50 characters in lower case. The stored value must be upper case and cut
        // to 40, that is the 10 of the prefix and 30 of the 40 letters.
        screen::typeAndLeave(descricao, QStringLiteral("nf modelo ") + QString(40, QLatin1Char('x')));
        screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_Grava")));
    });
    screen::click(lista->B_Novo);
    const QString gravada = db::selectValue(banco->conn(), QStringLiteral("SELECT descricao FROM palun_fis.layout_nota_fiscal WHERE descricao LIKE 'NF MODELO X%'")).toString();
    EXPECT_EQ(gravada, QStringLiteral("NF MODELO ") + QString(30, QLatin1Char('X')));
}

TEST_F(LayoutsNotaFiscal, LayoutVazioAbreModeloVazioSemTransacaoEFechaSemPerguntar) {
    // No text is given, so the layout column is NULL and the editor has to start from an empty
    // report.
    layout(11, QStringLiteral("NF TESTE VAZIO"));
    bool abriu = false;
    abreEditor([&](TF_EditorTemplate& e) {
        abriu = true;
        EXPECT_EQ(e.Caption(), QStringLiteral("Gerador de Relatórios"));
        EXPECT_TRUE(e.windowState().testFlag(Qt::WindowMaximized));
        ASSERT_TRUE(e.Report());
        // The fixture offers just "Epson", so this name does not come from the installed printer
        // list.
        EXPECT_EQ(e.Report()->printerName, QStringLiteral("Epson LX-300"));
        EXPECT_TRUE(e.Report()->bands().empty());
        // Even without bands the report already has its data pipelines attached, so a template
        // written from scratch can refer to them.
        EXPECT_TRUE(e.Report()->findPipeline(QStringLiteral("RBpp_NotaFiscal")));
        EXPECT_TRUE(e.Report()->findPipeline(QStringLiteral("RBpp_ItemNota")));
        // Checked while the editor is open: no transaction may stay pending during the user's
        // editing.
        EXPECT_FALSE(emTransacao());
        screen::click(e.B_Fechar);  // unchanged: no question
    });
    // The checks above sit in a callback; this flag proves that it ran.
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// The save question on closing a changed template, answer by answer.
TEST_F(LayoutsNotaFiscal, PerguntaAoFecharModeloAlterado) {
    const struct {
        const char* caso;
        ui::TModalResult resposta;
        bool gravado;
    } casos[] = {{"Sim grava", ui::mrYes, true}, {"Não fecha sem gravar", ui::mrNo, false}, {"Cancelar mantém aberto", ui::mrCancel, false}};
    int id = 20;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Gives ids 21, 22 and 23, so each answer starts from a row with a NULL layout and a save
        // in one case cannot affect the next.
        ++id;
        layout(id, QStringLiteral("LAYOUT %1").arg(id));
        abreEditor([&](TF_EditorTemplate& e) {
            e.MemoTemplate->setText(modeloValido());
            dialogs().expect(QStringLiteral("Deseja salvar as alterações?"), c.resposta);
            screen::click(e.B_Fechar);
            // Cancel must leave the editor visible and the row unwritten. The second close,
            // answered with No, is needed to let the editor end and abreEditor continue, which is
            // why this case also expects nothing saved.
            if (c.resposta == ui::mrCancel) {
                EXPECT_TRUE(e.isVisible());
                EXPECT_TRUE(layoutGravado(id).isEmpty());
                dialogs().expect(QStringLiteral("Deseja salvar as alterações?"), ui::mrNo);
                screen::click(e.B_Fechar);
            }
        });
        EXPECT_FALSE(emTransacao());
        const QString gravado = layoutGravado(id);
        // txtDescricao is the detail field of modeloValido, so finding it shows that the text
        // placed in the memo is what reached the column.
        EXPECT_EQ(gravado.contains(QStringLiteral("txtDescricao")), c.gravado) << gravado.toStdString();
        // Saved in its own transaction: another session reads it at once.
        auto outra = banco->outraSessao();
        EXPECT_EQ(db::selectValue(*outra, QStringLiteral("SELECT COUNT(*) FROM palun_fis.layout_nota_fiscal WHERE id_layout_nota_fiscal = :1 "
                                                         "AND layout IS NOT NULL"), {id}).toInt(),
                  c.gravado ? 1 : 0);
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

// Texts the check refuses: nothing saved and the editor stays open.
TEST_F(LayoutsNotaFiscal, ModeloRecusadoNaoGrava) {
    // One text fails as JSON, the other parses but names an unknown pipeline. The first message is
    // given just by its beginning, since the parser's details follow it; the position is checked
    // after the loop.
    const struct {
        const char* caso;
        QString texto;
        QString mensagem;
    } casos[] = {
        {"não é JSON", QStringLiteral("{\n  \"format\": \"palun-report\",\n  \"version\": 1,\n  \"report\": {\n    \"name\": \n}"),
         QStringLiteral("Layout inválido: ")},
        {"dados inexistentes", modeloValido(QStringLiteral("RBpp_Inexistente")),
         QStringLiteral("Layout usa dados não disponíveis: RBpp_Inexistente")},
    };
    int id = 30;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ++id;
        layout(id, QStringLiteral("RECUSADO %1").arg(id));
        abreEditor([&](TF_EditorTemplate& e) {
            e.MemoTemplate->setText(c.texto);
            dialogs().expect(c.mensagem);
            // The explicit check and the save run the same validation, so the same message is
            // expected twice: here alone, then after the question is answered with Yes. Answering
            // No skips the save and lets the invalid text be discarded.
            screen::click(e.B_Validar);
            dialogs().expect(QStringLiteral("Deseja salvar as alterações?"), ui::mrYes).expect(c.mensagem);
            screen::click(e.B_Fechar);
            EXPECT_TRUE(e.isVisible());
            dialogs().expect(QStringLiteral("Deseja salvar as alterações?"), ui::mrNo);
            screen::click(e.B_Fechar);
        });
        EXPECT_TRUE(layoutGravado(id).isEmpty());
    }
    // The parser's position: the value missing after "name" shows where the closing brace stands.
    const auto& mensagens = dialogs().messages();
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_TRUE(mensagens.front().text.contains(QStringLiteral("(linha 6, coluna 2)"))) << mensagens.front().text.toStdString();
}

TEST_F(LayoutsNotaFiscal, ModeloGravadoReabreNoEditor) {
    layout(41, QStringLiteral("NF TESTE GRAVADO"), modeloValido());
    // Loading a stored template fills both the report and the memo without marking it as modified,
    // so closing needs no expected question.
    abreEditor([](TF_EditorTemplate& e) {
        ASSERT_TRUE(e.Report()->find(QStringLiteral("txtNumero")));
        EXPECT_TRUE(e.MemoTemplate->Text().contains(QStringLiteral("RBpp_ItemNota")));
        EXPECT_FALSE(e.Modificado());
        screen::click(e.B_Fechar);
    });
}

// The demo's layout previews the latest invoice of its category, header, items and totals.
TEST_F(LayoutsNotaFiscal, ModeloDoDemoVisualizaANotaDoDemo) {
    // abreEditor works on the current row, so the test stops here if the demo layout is absent.
    ASSERT_TRUE(lista->MainTable->Locate(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), 26001));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("layout.pdf"));
    const report::ScreenDevice anterior = report::screenDevice();
    // Redirects the preview to a PDF whose text can be read back. The lambda refers to the local
    // pdf path, so the previous device must be restored before this test returns.
    report::setScreenDevice([&](report::Report& r) { r.PrintTo(report::Device::PdfFile, pdf); });
    screen::snapshot(lista.get(), QStringLiteral("layouts_lista"));
    abreEditor([&](TF_EditorTemplate& e) {
        screen::snapshot(&e, QStringLiteral("layouts_editor"));
        screen::click(e.B_Visualizar);
        screen::click(e.B_Fechar);
    });
    report::setScreenDevice(anterior);
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the page's arrangement.
    // The wait also fails if the program cannot be started, so pdftotext must be installed.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // The latest is the Assis company's second invoice of loading list 63001.
    for (const char* esperado : {"NOTA FISCAL", "6302", "José Aparecido Ferreira", "1234567890-9", "Sebo bovino", "Total da nota:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The temporary folder disappears with the test, so the PDF is copied out when the variable is
    // set. QFile::copy does not overwrite, so an existing layout.pdf stays as it was.
    if (const QByteArray pasta = qgetenv("PALUN_SCREENSHOTS"); !pasta.isEmpty()) QFile::copy(pdf, QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("layout.pdf")));
}

TEST_F(LayoutsNotaFiscal, FormularioPersonalizado) {
    // Registering the same name twice must replace the first size, not add a second paper. The
    // sizes are scaled by ten: 18 becomes 180.0.
    lista->SetCustomForm(QStringLiteral("Custom"), 10, 12);
    lista->SetCustomForm(QStringLiteral("Custom"), 18, 18);
    ASSERT_EQ(report::registeredPapers().size(), 1u);
    EXPECT_EQ(report::registeredPapers().front().width, 180.0);
    EXPECT_EQ(report::registeredPapers().front().height, 180.0);
    ASSERT_TRUE(report::selectedPaper());
    EXPECT_EQ(report::selectedPaper()->name, QStringLiteral("Custom"));

    report::clearPapers();
    // With no printer the call registers and selects nothing, and raises no error. The papers are
    // cleared first so that the earlier registration cannot hide this.
    impressoras.clear();
    lista->SetCustomForm(QStringLiteral("Custom"), 18, 18);
    EXPECT_TRUE(report::registeredPapers().empty());
    EXPECT_FALSE(report::selectedPaper());
}

TEST_F(LayoutsNotaFiscal, TamanhoDeFormularioInvalido) {
    // Zero, a negative and 101 lie outside the accepted range. Both dimensions are tried, so
    // checking one of them alone would not pass.
    const std::pair<int, int> tamanhos[] = {{0, 18}, {18, -1}, {101, 18}, {18, 101}};
    for (const auto& [x, y] : tamanhos) {
        dialogs().expect(QStringLiteral("Tamanho de formulário inválido: %1 x %2").arg(x).arg(y));
        // The message is shown first and EAbort then stops the caller; for the first pair it reads
        // "0 x 18". The registry staying empty shows that the size is checked before anything is
        // registered.
        EXPECT_THROW(lista->SetCustomForm(QStringLiteral("Custom"), x, y), core::EAbort);
    }
    EXPECT_TRUE(report::registeredPapers().empty());
}

// The withholding receipt's data is offered to templates too: the latest receipt, one row per
// withheld title, its titles and its total in Spanish words.
TEST_F(LayoutsNotaFiscal, ModeloDoComprovanteDeRetencao) {
    // The supplier's key is looked up by its registration number, so the test does not depend on
    // the code it was given. Its name is among the texts expected at the end.
    const QVariant fornecedor =
        db::selectValue(banco->conn(), QStringLiteral("SELECT codigo_fornecedor FROM palun_mat.fornecedor WHERE cgc = '20304050000170'"));
    for (const char* s : {
             "INSERT INTO palun_fin.indice (codigo_indice, descricao, moeda_singular_espanhol, moeda_plural_espanhol) "
             "VALUES (37001, 'GUARANI', 'GUARANÍ', 'GUARANÍES')",
             "INSERT INTO palun_fis.parametro_retencao_iva (codigo_empresa, numero_timbrado, estabelecimento, ponto_expedicao, "
             "percentual_retencao) VALUES (1, '15781234', '001', '002', 30)",
             "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo) VALUES (37011, 1, 'F-0020')",
             "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo) VALUES (37012, 1, 'F-0003')",
         })
        sql(QString::fromUtf8(s));
    // The two withheld values add up to 250000, the total expected in words. The base and tax are
    // derived from them: for 150000 the tax is 499999.5, of which the configured 30 percent is
    // about 150000.
    const struct {
        int id, titulo;
        double retido;
    } linhas[] = {{37021, 37011, 150000}, {37022, 37012, 100000}};
    // Both rows share the relationship id 37001 and the receipt number, so they form one receipt
    // with two titles. Title 37011 is F-0020 and 37012 is F-0003, so the expected "F-0003, F-0020"
    // shows ordering by number, not by insertion.
    for (const auto& l : linhas)
        sql(QStringLiteral("INSERT INTO palun_fis.comprovante_retencao_iva (id_comprovante_retencao_iva, id_relacionamento_retencao_iva, "
                           "codigo_empresa, codigo_fornecedor, sequencial_titulo_pagar, numero_comprovante, data_emissao, codigo_indice, "
                           "valor_base, valor_iva, valor_retido) VALUES (:1, 37001, 1, :2, :3, '001-002-0000077', "
                           "TO_DATE('15/12/2026', 'DD/MM/YYYY'), 37001, :4, :5, :6)"),
            {l.id, fornecedor, l.titulo, l.retido * 33.3333, l.retido * 3.33333, l.retido});
    report::Report modelo(QStringLiteral("COMPROVANTE RETENCAO"));
    const QString pipeline = QStringLiteral("RBpp_Imprime_Comprovante_Retencao");
    modelo.dataPipeline = pipeline;
    auto& titulo = modelo.band(report::BandKind::Title);
    for (const char* campo : {"FORNECEDOR", "NUMERO_TIMBRADO", "TITULOS", "TOTAL_RETIDO_EXTENSO"}) {
        auto& t = titulo.add<report::DBText>(QStringLiteral("txt") + QLatin1String(campo), QLatin1String(campo));
        t.dataPipeline = pipeline;
        // The final check compares whole strings, so the field needs room for a long name or
        // amount in words to come out in one piece.
        t.width = 180;
    }
    modelo.band(report::BandKind::Detail).add<report::DBText>(QStringLiteral("txtRetido"), QStringLiteral("VALOR_RETIDO")).width = 40;
    layout(51, QStringLiteral("COMPROVANTE RETENCAO"), modelo.saveToText());

    QStringList textos;
    const report::ScreenDevice anterior = report::screenDevice();
    // Generates the pages in memory and gathers their texts, with no PDF involved. It writes to
    // the local textos, so the former device is put back once the editor has closed.
    report::setScreenDevice([&](report::Report& r) {
        for (const auto& pagina : r.generate().pages) textos << pagina.texts();
    });
    abreEditor([&](TF_EditorTemplate& e) {
        for (const char* p : {"RBpp_NotaFiscal", "RBpp_ItemNota", "RBpp_Imprime_Comprovante_Retencao"})
            EXPECT_TRUE(e.Report()->findPipeline(QLatin1String(p))) << p;
        screen::click(e.B_Visualizar);
        screen::click(e.B_Fechar);
    });
    report::setScreenDevice(anterior);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The title fields prove the receipt-wide values, and the two amounts prove one detail row per
    // title, printed with a point for thousands and a comma for decimals.
    for (const char* esperado : {"Embalagens Paulista Indústria e Comércio Ltda", "15781234", "F-0003, F-0020",
                                 "DOSCIENTOS CINCUENTA MIL GUARANÍES", "150.000,00", "100.000,00"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << textos.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
