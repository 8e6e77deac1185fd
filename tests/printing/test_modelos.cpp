// The document-model screen driven as a user does: a report model with a value list into the
// preview and a PDF, word-processor models filled one file per master record, the searches of
// the parameters, printing through a stand-in LibreOffice and queue, and the refusals.
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/Connection.h"
#include "platform/db/Param.h"
#include "platform/office/ModeloDocumento.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/StdControls.h"
#include "printing/documents/U_ImprimeDocumento.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/office/ProgramasSubstitutos.h"
#include "tests/support/office/ZipTeste.h"
#include "tests/support/Screen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

// Ids of the models that SetUp stores and the cases type into the form. kRelatorio is a report
// over a client query; kContrato is a DOCX with a master query, a search query and two parameters;
// kSemMestre holds the same DOCX with no query at all; kLegado has a .doc name and content that is
// refused.
constexpr int kRelatorio = 501, kContrato = 502, kSemMestre = 503, kLegado = 504;

// The ids come from the CLAUSULA_IN rows of CHAVE 3, the same 3 that the CLIENTES parameter has as
// its order. ORDER BY matters: the numbers of the generated files and the lines of the report
// follow it.
const QString kSqlClientes = QStringLiteral(
    "SELECT ID_ENTIDADE, NOME FROM PALUN_VEN.ENTIDADE\n"
    " WHERE TO_CHAR(ID_ENTIDADE) IN (SELECT CARACTER FROM PALUN.CLAUSULA_IN WHERE CHAVE = 3)\n"
    " ORDER BY ID_ENTIDADE");
// Holds no placeholder for the typed code. The search case compares the form's command with this
// exact text.
const QString kSqlPesquisa = QStringLiteral("SELECT ID_ENTIDADE, NOME FROM PALUN_VEN.ENTIDADE WHERE ID_ENTIDADE >= 7001");

// Lets pdftotext write to standard output, with -layout keeping a row's columns on one line. If
// the program does not start, takes over 30 seconds or fails, the marker text comes back and shows
// up in the failed comparison.
QString textoDoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext falhou>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One detail line per client: code and name.
QByteArray modeloListaClientes() {
    report::Report r(QStringLiteral("Lista de clientes"));
    // Has to match the name of query 5011 in SetUp, which feeds the detail band.
    r.dataPipeline = QStringLiteral("Clientes");
    auto& titulo = r.band(report::BandKind::Title).add<report::Label>(QStringLiteral("lblTitulo"), QStringLiteral("Lista de clientes"));
    titulo.width = 80;
    r.band(report::BandKind::Title).height = 10;
    auto& detalhe = r.band(report::BandKind::Detail);
    detalhe.height = 6;
    detalhe.add<report::DBText>(QStringLiteral("txtCodigo"), QStringLiteral("ID_ENTIDADE")).width = 25;
    auto& nome = detalhe.add<report::DBText>(QStringLiteral("txtNome"), QStringLiteral("NOME"));
    // The code field ends at 25, so starting at 30 leaves a gap that keeps code and name apart in
    // the extracted text.
    nome.left = 30;
    nome.width = 120;
    return r.saveToText().toUtf8();
}

// Fixture for the document-model form on a database filled with small models. A case chooses a
// model with escolhe, which makes the form build the parameter controls inside gbParametros; it
// fills them, queues the dialogs it expects and clicks B_Visualiza or B_Imprime. Files the form
// would open on the desktop end up as command lines in iniciados.
class Modelos : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("INSERT INTO PALUN.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (71, 71)"));
        sql(QStringLiteral("INSERT INTO PALUN.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (72, 72)"));
        // COMPRAS is given group 71 only. Folder 72 belongs to group 72, so model 505, stored
        // there, must not be found by the form.
        sql(QStringLiteral("INSERT INTO PALUN.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (71, 'COMPRAS')"));
        // The names carry an ampersand, angle brackets and accents to exercise XML escaping and
        // UTF-8 on the way into documents and the PDF.
        const struct {
            int id;
            const char* nome;
        } clientes[] = {{7001, "Açougue Boi & Cia"}, {7002, "Casa de Carnes <Central>"}, {7003, "Mercado Bom Preço"}};
        for (const auto& c : clientes)
            sql(QStringLiteral("INSERT INTO PALUN_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (:1, :2)"), {c.id, QString::fromUtf8(c.nome)});

        modelo(kRelatorio, "Lista de clientes", "R", "lista.txt", modeloListaClientes());
        consulta(5011, kRelatorio, "Clientes", kSqlClientes);
        parametro(kRelatorio, "CLIENTES", "Clientes", "Lista de valores", 3);
        // The placeholders are written escaped, as they stand inside document.xml. Their names are
        // the columns of kSqlClientes.
        const QByteArray contrato = ziptest::docx("<w:r><w:t>Contratante: &lt;&lt;NOME&gt;&gt; (&lt;&lt;ID_ENTIDADE&gt;&gt;)</w:t></w:r>");
        // The stored name mixes both kinds of slash and parent folders; only Contrato.docx may
        // remain of it when the file is written.
        modelo(kContrato, "Contrato de prestação", "D", "..\\..\\etc/Contrato.docx", contrato);
        consulta(5021, kContrato, "Contratante", kSqlClientes);
        // PESQUISA 1 marks this as a search query, so it is not taken as the master that decides
        // how many files are made.
        consulta(5022, kContrato, "Busca", kSqlPesquisa, 1);
        parametro(kContrato, "CLIENTES", "Clientes", "Lista de valores", 3);
        // Order 4, with a description looked up through query 5022 stored just above.
        parametro(kContrato, "CODIGO", "Código", "Numérico", 4, 1, 5022);
        modelo(kSemMestre, "Declaração", "D", "Declaracao.docx", contrato);
        modelo(kLegado, "Modelo antigo", "D", "antigo.doc", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(64, '\0'));
        modelo(505, "Modelo de outro grupo", "D", "outro.docx", contrato, 72);

        // LibreOffice, lp and lpstat: the stand-ins each case puts first on PATH; the desktop's
        // opener is recorded and never started.
        gravador.emplace();
        // Comes before the form is created, so the recorder is in place for whatever the form
        // opens.
        gravador->registraAberturas(iniciados);
        form.reset(ui::CreateForm<TF_ImprimeDocumento>());
        screen::show(*form);
    }
    void TearDown() override {
        // Reverse order of SetUp: the form goes first, while the recorder and the database it
        // works with still exist.
        form.reset();
        gravador.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // Folder 71 is the default because its group is open to the test user; only the model of the
    // other group passes 72.
    void modelo(int id, const char* descricao, const char* tipo, const char* arquivo, const QByteArray& bytes, int pasta = 71) {
        sql(QStringLiteral("INSERT INTO PALUN.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, NOME_ARQUIVO, MODELO, TIPO, "
                           "ID_GRUPO_DOCUMENTO_PASTA) VALUES (:1, :2, :3, :4, :5, :6)"),
            {id, QString::fromUtf8(descricao), QString::fromUtf8(arquivo), bytes, QString::fromLatin1(tipo), pasta});
    }
    void consulta(int id, int modelo, const char* nome, const QString& comando, int pesquisa = 0) {
        sql(QStringLiteral("INSERT INTO PALUN.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, "
                           "PESQUISA) VALUES (:1, :2, :3, :4, :5)"),
            {id, modelo, QString::fromLatin1(nome), comando, pesquisa});
    }
    void parametro(int modelo, const char* nome, const char* label, const char* tipo, int ordem, int pesquisa = 0, int busca = 0) {
        // Static, so the ids keep rising across the cases of one process: the first SetUp uses
        // 9001 to 9003 and the next one starts at 9004.
        static int id = 9000;
        // Eight values fill ten columns, as TAMANHO is fixed at 120 and PARAMETRO_INTERNO at 0. A
        // busca of 0 is stored as null, meaning that the parameter has no search query.
        sql(QStringLiteral("INSERT INTO PALUN.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO_PARAMETRO, ID_MODELO_DOCUMENTO, "
                           "ID_MODELO_DOCUMENTO_QUERY, NOME, LABEL, TIPO, TAMANHO, ORDEM, PESQUISA_DESCRICAO, PARAMETRO_INTERNO) "
                           "VALUES (:1, :2, :3, :4, :5, :6, 120, :7, :8, 0)"),
            {++id, modelo, busca ? db::Variant(busca) : db::Variant(), QString::fromLatin1(nome), QString::fromUtf8(label),
             QString::fromUtf8(tipo), ordem, pesquisa});
    }
    // Lines typed into a value list, Enter between them.
    void digitaLinhas(QWidget* lista, const QStringList& linhas) {
        for (int i = 0; i < linhas.size(); ++i) {
            // Enter goes before each line except the first, so no line break follows the last one;
            // an empty entry leaves a blank line in the list.
            if (i > 0) screen::press(Qt::Key_Return);
            screen::type(lista, linhas[i]);
        }
    }
    // The user selects what the model edit holds and types over it.
    void escolhe(int id) {
        // Focus and selection come first so that the new id replaces the old one instead of being
        // added to it. Leaving the edit then makes the form look the model up, so parameter
        // controls can be searched for only after this call.
        screen::focus(form->edtDocumento);
        form->edtDocumento->SelectAll();
        screen::typeAndLeave(form->edtDocumento, QString::number(id));
    }
    // Finds a control by its object name, which is the parameter's NOME; the label with a search
    // result is named lblPsq plus that name.
    template <class T>
    T* parametroNaTela(const char* nome) { return screen::find<T>(form->gbParametros, QLatin1String(nome)); }
    // Counts the values the form stored under a key, which tells how many typed lines were
    // accepted.
    int chavesNaLista(int chave) {
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN WHERE CHAVE = :1"), {chave});
    }
    // Returns the document's main part, still as escaped XML. A file that cannot be opened gives
    // an empty array, so the caller's contains check fails instead of the helper.
    QByteArray corpo(const QString& arquivo) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return office::ModeloDocumento::abre(f.readAll()).parte(QStringLiteral("word/document.xml"));
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_ImprimeDocumento, screen::Liberador> form;
    std::optional<testing_support::ProgramasGravados> gravador;
    QStringList iniciados;
};

TEST_F(Modelos, RelatorioComListaDeValoresVaiAoPreviewEAoPdf) {
    escolhe(kRelatorio);
    EXPECT_EQ(form->lblDocumento->Caption(), QStringLiteral("Lista de clientes"));
    auto* lista = parametroNaTela<ui::Memo>("CLIENTES");
    ASSERT_TRUE(lista);
    // The Tag carries the parameter's order, 3, which is also the key its values are stored under.
    EXPECT_EQ(lista->Tag(), 3);
    // Typed out of order and with a blank line on purpose: the blank must not become a value,
    // which leaves three rows, and the report must still come out sorted.
    digitaLinhas(lista, {QStringLiteral("7003"), QStringLiteral(""), QStringLiteral("7001"), QStringLiteral("7002")});
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("clientes.pdf"));
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
        // CurrentReport is read while the preview is open, inside the click on B_Visualiza.
        // Printing it to a PDF here is what gives the case something to compare.
        ASSERT_TRUE(form->CurrentReport);
        form->CurrentReport->PrintTo(report::Device::PdfFile, pdf);
        f.setModalResult(ui::mrOk);
    });
    screen::click(form->B_Visualiza);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(chavesNaLista(3), 3);
    const QStringList linhas = textoDoPdf(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList limpas;
    // simplified() folds the layout's runs of blanks into one, so a row reads as code, one space
    // and name wherever the columns stand.
    for (const QString& l : linhas)
        if (!l.simplified().isEmpty()) limpas << l.simplified();
    EXPECT_EQ(limpas, (QStringList{QStringLiteral("Lista de clientes"), QStringLiteral("7001 Açougue Boi & Cia"),
                                   QStringLiteral("7002 Casa de Carnes <Central>"), QStringLiteral("7003 Mercado Bom Preço")}));
    // The run leaves no data component behind.
    EXPECT_FALSE(form->temComponente(QStringLiteral("RBqry_Clientes")));
}

TEST_F(Modelos, ModeloDeTextoGeraUmArquivoPorRegistroDoMestre) {
    // Stays alive until the case ends, since the form looks for its programs while the button is
    // being handled.
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    EXPECT_EQ(form->VerificaSoftware(), QStringLiteral("OPENOFFICE"));
    escolhe(kContrato);
    digitaLinhas(parametroNaTela<ui::Memo>("CLIENTES"), {QStringLiteral("7001"), QStringLiteral("7002"), QStringLiteral("7003")});
    dialogs().expect(QStringLiteral("Processo Concluído!"));
    screen::click(form->B_Visualiza);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QDir pasta(form->DiretorioTemp);
    // Compared with raw XML, so the ampersand and the angle brackets of the names must appear
    // escaped.
    const char* esperados[] = {"Contratante: Açougue Boi &amp; Cia (7001)", "Contratante: Casa de Carnes &lt;Central&gt; (7002)",
                               "Contratante: Mercado Bom Preço (7003)"};
    QStringList abertos;
    for (int slot = 0; slot < 3; ++slot) {
        // The number goes before the extension and starts at 0: three clients give Contrato0.docx,
        // Contrato1.docx and Contrato2.docx.
        const QString arquivo = pasta.filePath(QStringLiteral("Contrato%1.docx").arg(slot));
        EXPECT_TRUE(corpo(arquivo).contains(esperados[slot])) << corpo(arquivo).constData();
        abertos << QStringLiteral("xdg-open ") + arquivo;
    }
    // Compares the order too: the files are opened in the order of the master's records.
    EXPECT_EQ(iniciados, abertos);
    // The stored name's folders are dropped: the model stays in the private folder.
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("Contrato.docx"))));
}

TEST_F(Modelos, ModeloSemMestreAbreUmaCopiaSemSubstituicao) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    escolhe(kSemMestre);
    dialogs().expect(QStringLiteral("Processo Concluído!"));
    screen::click(form->B_Visualiza);
    const QString arquivo = QDir(form->DiretorioTemp).filePath(QStringLiteral("Declaracao0.docx"));
    // With no query there is nothing to fill in, so the placeholders must survive in the single
    // copy, numbered 0.
    EXPECT_TRUE(corpo(arquivo).contains("&lt;&lt;NOME&gt;&gt;"));
    EXPECT_EQ(iniciados, QStringList{QStringLiteral("xdg-open ") + arquivo});
}

TEST_F(Modelos, SemLibreOfficeMostraACaixaENadaAbre) {
    // With true here the form finds no office program, which the next check confirms through
    // NENHUM.
    ProgramasSubstitutos programas(true);
    EXPECT_EQ(form->VerificaSoftware(), QStringLiteral("NENHUM"));
    escolhe(kSemMestre);
    for (ui::SpeedButton* botao : {form->B_Visualiza, form->B_Imprime}) {
        // Queued again on each pass, as either button must show the box for itself.
        dialogs().expect(QStringLiteral("Não existe nenhum Software necessário para visualizar o documento!"));
        screen::click(botao);
    }
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Modelos, ImprimeNaImpressoraDoDialogoEEsperaAFilaComLimite) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    programas.escreveLp();
    // A queue that never empties: the wait ends at its bound and printing goes on.
    programas.escreve(QStringLiteral("lpstat"), "echo x >> \"$(dirname \"$0\")/lpstat.chamadas\"\necho 'Laser-9 ana 1024 Fri'");
    // A limit of zero milliseconds ends each wait after a single look at the queue.
    programas.define(QStringLiteral("Impressao/EsperaFilaMs"), 0);
    // The print dialog's handler outlives the form, so the earlier one is kept here and put back
    // right after the click; otherwise later cases would get this printer.
    ExecutaPrintDialogFn anterior = DefineExecutaPrintDialog([](TPrintDialog& d) {
        d.PrinterName = QStringLiteral("Laser");
        // Zero copies must still print one: the lp arguments below expect -n 1.
        d.Copies = 0;
        return true;
    });
    escolhe(kContrato);
    digitaLinhas(parametroNaTela<ui::Memo>("CLIENTES"), {QStringLiteral("7001"), QStringLiteral("7002")});
    dialogs().expect(QStringLiteral("Processo Concluído!"));
    screen::click(form->B_Imprime);
    DefineExecutaPrintDialog(std::move(anterior));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QDir pasta(form->DiretorioTemp);
    // One block per call, with one argument per line and a blank line after it. The names end in
    // .pdf because each filled DOCX is converted before it goes to lp.
    EXPECT_EQ(programas.leitura(QStringLiteral("lp.args")),
              ("-d\nLaser\n-n\n1\n" + pasta.filePath(QStringLiteral("Contrato0.pdf")) + "\n\n-d\nLaser\n-n\n1\n" +
               pasta.filePath(QStringLiteral("Contrato1.pdf")) + "\n\n")
                  .toUtf8());
    // Two clients make two files, and the queue is asked once for each.
    EXPECT_EQ(programas.leitura(QStringLiteral("lpstat.chamadas")), "x\nx\n");
}

TEST_F(Modelos, PesquisaDoParametroNaoJuntaOTextoDigitadoAoSql) {
    escolhe(kContrato);
    auto* codigo = parametroNaTela<ui::Edit>("CODIGO");
    auto* descricao = parametroNaTela<ui::Label>("lblPsqCODIGO");
    ASSERT_TRUE(codigo && descricao);
    // The order counts: after 7002 has shown a name, the quoted text must clear it again. Joined
    // to the SQL, that text would make a condition that holds for each row. The last entry shows
    // that the search still works after the refused ones.
    const struct {
        const char* digitado;
        const char* descricao;
    } casos[] = {{"7002", "Casa de Carnes <Central>"}, {"1' OR '1'='1", ""}, {"", ""}, {"7001", "Açougue Boi & Cia"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        codigo->Clear();
        screen::typeAndLeave(codigo, QString::fromUtf8(c.digitado));
        EXPECT_EQ(descricao->text(), QString::fromUtf8(c.descricao));
    }
    screen::snapshot(form.get(), QStringLiteral("modelos-documento-parametros"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The parameter is asked for in lower case, so its name is matched without regard to case, and
    // the stored command comes back unchanged.
    EXPECT_EQ(form->ComandoPesquisaParametro(QString::number(kContrato), QStringLiteral("codigo")), kSqlPesquisa);
}

TEST_F(Modelos, EntradasRecusadasDizemPorque) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    const struct {
        const char* nome;
        const char* modelo;
        const char* codigo;  // the numeric parameter of the contract, when shown
        const char* mensagem;
    } casos[] = {
        {"numero que nao e numero", "abc", nullptr, "Atenção! Documento não localizado. Por favor verifique."},
        {"modelo de outro grupo", "505", nullptr, "Atenção! Documento não localizado. Por favor verifique."},
        {"numero com letras", "502", "12a", "Valor inválido para o parâmetro Código: 12a"},
        {"doc legado", "504", nullptr, "Modelo Modelo antigo em formato não suportado (use DOCX ou ODT)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new form for each entry keeps the model and the controls of the previous one out of
        // the result.
        form.reset(ui::CreateForm<TF_ImprimeDocumento>());
        screen::show(*form);
        // Worked out from the expected message: an unknown model is refused on leaving the edit,
        // while the other entries get as far as the view button. This decides where the dialog is
        // queued.
        const bool achado = std::string(c.mensagem).find("não localizado") == std::string::npos;
        if (!achado) dialogs().expect(QString::fromUtf8(c.mensagem));
        screen::typeAndLeave(form->edtDocumento, QString::fromUtf8(c.modelo));
        if (!achado) {
            EXPECT_EQ(form->lblDocumento->Caption(), QStringLiteral("<Nenhum>"));
            continue;
        }
        if (c.codigo) {
            auto* codigo = parametroNaTela<ui::Edit>("CODIGO");
            // Set directly rather than typed and left, so the refusal has to come from the run
            // started below.
            codigo->setText(QString::fromUtf8(c.codigo));
        }
        dialogs().expect(QString::fromUtf8(c.mensagem));
        screen::click(form->B_Visualiza);
        EXPECT_TRUE(iniciados.isEmpty());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Modelos, ImprimeDocumentoSemTelaDaOsValoresAosControles) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    db::Params params;
    // The parameter is matched to the control by its name, and each line of the text becomes a
    // value of its own: two lines, two rows under key 3, two files opened.
    params.CreateParam(db::FieldType::String, QStringLiteral("CLIENTES"), db::ParamDirection::Input)
        .setAsString(QStringLiteral("7001\n7003"));
    dialogs().expect(QStringLiteral("Processo Concluído!"));
    form->VisualizaDocumentoSemTela(kContrato, params, form->B_Visualiza);
    EXPECT_EQ(chavesNaLista(3), 2);
    EXPECT_EQ(iniciados.size(), 2);
}

TEST_F(Modelos, RelatorioImprimeNaImpressoraEscolhida) {
    QStringList impressos;
    // The replacement captures the local list by reference, so the earlier function must be back
    // in place before the case returns. Generating the report here yields the page count without a
    // printer.
    ImpressoraFn impressora = DefineImpressora([&](report::Report& r) {
        impressos << QStringLiteral("%1 x%2 %3 páginas").arg(r.printerName).arg(r.copies).arg(r.generate().pageCount());
    });
    ExecutaPrintDialogFn dialogo = DefineExecutaPrintDialog([](TPrintDialog& d) {
        d.PrinterName = QStringLiteral("Expedicao");
        d.Copies = 2;
        return true;
    });
    escolhe(kRelatorio);
    digitaLinhas(parametroNaTela<ui::Memo>("CLIENTES"), {QStringLiteral("7002")});
    screen::click(form->B_Imprime);
    DefineImpressora(std::move(impressora));
    DefineExecutaPrintDialog(std::move(dialogo));
    EXPECT_EQ(impressos, QStringList{QStringLiteral("Expedicao x2 1 páginas")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Leaving the model edit again on the same model keeps its controls and what the user typed.
TEST_F(Modelos, MesmoModeloMantemOsControles) {
    escolhe(kContrato);
    screen::typeAndLeave(parametroNaTela<ui::Edit>("CODIGO"), QStringLiteral("7003"));
    escolhe(kContrato);
    // Exactly one control of that name: a rebuild that added a second one would show here even if
    // the typed value had survived.
    EXPECT_EQ(form->gbParametros->findChildren<QWidget*>(QStringLiteral("CODIGO")).size(), 1);
    EXPECT_EQ(parametroNaTela<ui::Edit>("CODIGO")->Text(), QStringLiteral("7003"));
    escolhe(kSemMestre);
    // The controls must be gone as soon as the other model is chosen, not at some later turn of
    // the event loop, since nothing runs in between.
    EXPECT_TRUE(form->gbParametros->findChildren<QWidget*>(QStringLiteral("CODIGO")).isEmpty());
}

// A model whose row went away between choosing and running: the box, and the run stops there.
TEST_F(Modelos, ModeloQueSumiuParaNaCaixa) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    escolhe(kSemMestre);
    // Deleted after the choice, so the form still shows the model while its row no longer exists
    // when the button is clicked.
    sql(QStringLiteral("DELETE FROM PALUN.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = :1"), {kSemMestre});
    const QString copia = QDir(form->DiretorioTemp).filePath(QStringLiteral("Declaracao0.docx"));
    QFile::remove(copia);  // the session's folder is shared by the cases of one process
    dialogs().expect(QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!"));
    screen::click(form->B_Visualiza);
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copia));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The demo's models: the client list into the preview, the contract and the declaration of the
// demo CT-e of key 17 filled into files that open.
TEST_F(Modelos, ModelosDaDemonstracao) {
    escolhe(1);
    EXPECT_EQ(form->lblDocumento->Caption(), QStringLiteral("Lista de clientes"));
    // Looked up by its registration because the demo's id is not fixed here; MIN makes sure that a
    // single value comes back.
    const QString cliente = db::selectValue(banco->conn(), QStringLiteral("SELECT MIN(ID_ENTIDADE) FROM PALUN_VEN.ENTIDADE "
                                                                       "WHERE CPF_CNPJ = '20304050000170'")).toString();
    digitaLinhas(parametroNaTela<ui::Memo>("CLIENTES"), {cliente});
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("demo.pdf"));
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
        form->CurrentReport->PrintTo(report::Device::PdfFile, pdf);
        f.setModalResult(ui::mrOk);
    });
    screen::click(form->B_Visualiza);
    EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda")));

    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    // One model of each format: the text of a DOCX lies in word/document.xml, that of an ODT in
    // content.xml.
    const struct {
        int modelo;
        const char* arquivo;
        const char* parte;
        const char* texto;
    } casos[] = {{2, "Contrato0.docx", "word/document.xml", "Conhecimento de transporte nº 8820, série 1, emitido em 10/12/2026."},
                 {3, "Declaracao0.odt", "content.xml", "R$ 1.850,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // Emptied on each pass, as the check at the end expects the file of this model alone.
        iniciados.clear();
        // The CT-e models read the CT-e of key 17, as the CT-e documents dialog leaves it.
        LimpaClausulaIn(17);
        // Inserted after key 17 has been cleared, so both models see just this one CT-e.
        InsereClausulaIn(17, 9001);
        escolhe(c.modelo);
        // These models ask the user for nothing; their data comes through the key filled above.
        EXPECT_TRUE(form->gbParametros->findChildren<ui::Edit*>().isEmpty());
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(form->B_Visualiza);
        const QString arquivo = QDir(form->DiretorioTemp).filePath(QString::fromLatin1(c.arquivo));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = office::ModeloDocumento::abre(f.readAll()).parte(QString::fromLatin1(c.parte));
        EXPECT_TRUE(xml.contains(c.texto)) << xml.constData();
        // No opening marker may be left, which means that each placeholder found its field.
        EXPECT_FALSE(xml.contains("&lt;&lt;"));
        EXPECT_EQ(iniciados, QStringList{QStringLiteral("xdg-open ") + arquivo});
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
