// The manager's "Imprime" and "Preview": the manager's own printer or the PDF it names, every reply
// tested; the check reports of what it cannot render; the received document of an imported invoice.
#include "GerenciadorEDoc.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "tests/support/Programas.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>
#include <tuple>

namespace {

// The keys follow the 44-digit layout of the NF-e access key, and their nine-digit number field
// holds 6, 7 and 8. The tests give them to notes with those numbers, so a log line for "6" and a
// request for kChave1 speak of the same document.
const QString kChave1 = QStringLiteral("35261211222333000181550010000000061000000065");
const QString kChave2 = QStringLiteral("35261211222333000181550010000000071000000070");
const QString kChave3 = QStringLiteral("35261211222333000181550010000000081000000086");
// A minimal PDF: a catalog and a page tree with no pages.
const QByteArray kPdf1 = "%PDF-1.4\n% primeira\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";

// One note for romaneio(). An empty `chave` is stored as NULL and registers no document in the
// fake, which is how the tests build a note still in typing ("D").
struct Nota {
    int numero;
    const char* situacao;
    QString chave;
    int forma = 1;
};

// Fixture that replaces both ways out of the program: started programs end up in `iniciados`, and
// reports sent to the printer end up in `relatorios`, `marcas` and `paginas`. Requests to the
// manager are read back from the fake through caminhos() and impressoes(). A test fills the
// tables, clicks a button on the screen and compares these records.
class Impressao : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        gravador.emplace([this](const QString& programa, const QStringList& argumentos) {
            iniciados << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
            return true;
        });
        // The call hands back the printer function that was in force, which TearDown puts in place
        // again.
        impressoraAntes = DefineImpressora([this](report::Report& r) {
            // Generation comes first, so the captions read below are those the report has once its
            // pages are built.
            const report::Document doc = r.generate();
            relatorios << r.name;
            QStringList marca;
            // A report without one of these labels simply contributes nothing, so the joined text
            // then has fewer parts and no empty place for it.
            for (const char* n : {"ppLabel75", "ppLabel76", "ppLabel77"})
                if (auto* l = r.find<report::Label>(QLatin1String(n))) marca << l->caption;
            marcas << marca.join(QLatin1Char('|'));
            // Only the first page is kept. A document without pages still adds an empty list, so
            // that index n means the same report in all three lists.
            paginas << (doc.pages.empty() ? QStringList() : doc.pages.front().texts());
        });
        // The user's preference: the manager's printer "Sala 2 & Térreo".
        sql(QStringLiteral("UPDATE palun_rh.funcionario SET id_entidade = 32900 WHERE username = 'COMPRAS'"));
        // The company's printers are one list separated by semicolons. The chosen name holds
        // spaces, an ampersand and an accent on purpose: unescaped in a query string, the "&"
        // would end the value at "Sala 2 ", and the comparisons with the full name would fail.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET impressoras_edoc = 'Impressora Padrão eDoc;Sala 2 & Térreo' WHERE codigo_empresa = 1"));
        sql(QStringLiteral("INSERT INTO palun.usuario_preferencias (id_usuario_preferencias, id_entidade, utiliza_impressao_edoc, impressora) "
                           "VALUES (32900, 32900, 1, 'Sala 2 & Térreo')"));
    }
    void TearDown() override {
        // The recorder and the report printer hold lambdas that capture this fixture, so both are
        // taken out before the base class is torn down and the object goes away.
        gravador.reset();
        DefineImpressora(std::move(impressoraAntes));
        GerenciadorEDoc::TearDown();
    }
    // The check DACTE of CT-e 9201 and 9202 (both in contingency) previewed from the CT-e tab: its
    // two sheets' texts to `confere`, the preview's picture as `foto`.
    void previewDacte(const QString& foto, const std::function<void(const QStringList&, const QStringList&)>& confere) {
        // These three columns decide the route: typing, not manual, emission form 1 gives the
        // check report. With documento_manual = 1 the manual layout opens instead, and with form 5
        // the document is downloaded, as PreviewDoCTeManualEContingencia shows.
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D', documento_manual = 0, forma_emissao = 1 WHERE id_cte IN (9201, 9202)"));
        gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
            marcaTodos(f.Q_Cte);
            // The expectation is set before the click because the preview is modal: its handler
            // has to be waiting when the form opens, and it ends the form by setting the modal
            // result.
            modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
                const report::Document& doc = static_cast<TF_Preview&>(p).ppViewer1->document();
                ASSERT_EQ(doc.pageCount(), 2);
                // A failed ASSERT inside `confere` leaves only that function, so the picture is
                // still taken and the form still closes.
                confere(doc.pages.at(0).texts(), doc.pages.at(1).texts());
                screen::snapshot(&p, foto);
                p.setModalResult(ui::mrOk);
            });
            screen::click(f.btnPreview);
        });
        EXPECT_TRUE(modal().allRun());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    // The notes on loading list 32001, in this order, all ticked.
    void romaneio(const QList<Nota>& notas) {
        int i = 0;
        for (const Nota& n : notas) {
            // Ids run from 32001 upwards, and one id serves the note, its item, its order and its
            // exit record. `i` is already raised when the insert below reads it: the first note
            // has id 32001 and i = 1, so it is dated nine days ago, the second eight days ago.
            const int id = 32001 + i++;
            sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, "
                               "data_criacao, tipo_documento, especie, serie, numero_documento, nome_dest, valor_total, natureza_operacao) "
                               "VALUES (:1, 1, 1, :2, :3, :4, TRUNC(SYSDATE) - 10 + :5, 1, 'NFE', '1', :6, 'Frigorífico Cliente', 1234.56, 'VENDA')"),
                {id, QString::fromLatin1(n.situacao), n.forma, n.chave.isEmpty() ? db::Variant() : db::Variant(n.chave), i, n.numero});
            // The parameter :1 appears twice but is bound once, so item and note share the id. The
            // description "Costela bovina" is what the tests look for on a printed sheet.
            sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, total_item) "
                               "VALUES (:1, :1, '100', 'Costela bovina', 'KG', 2, 40)"),
                {id});
            // The order carries the loading list's number, and the exit record below ties that
            // order to the note. The list reaches its notes through this pair.
            sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) VALUES (:1, 1, 32001, 0)"), {id});
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal) "
                               "VALUES (:1, 1, :2, :1, :1)"),
                {id, n.numero});
            // This registers default contents for the key. A test that wants a particular PDF
            // calls documento() again after romaneio().
            if (!n.chave.isEmpty()) fake.documento(n.chave, {});
        }
    }
    void gerenciaLista(const std::function<void(TF_eDoc&)>& passo) {
        // The notes are ticked before `passo` runs, so each step starts with the whole list
        // selected.
        gerenciaRomaneio({32001}, [&](TF_eDoc& f) {
            marcaTodos(f.Q_Romaneio);
            passo(f);
        });
    }
    // The paths the fake was asked, in order.
    QStringList caminhos() const {
        QStringList r;
        // The query is appended to the path, so one search can find either an address such as
        // "/nfe/imprime" or a parameter such as "ImprimirUnidadeTributada=0".
        for (const fakes::Request& q : fake.requests()) r << q.path + (q.query.isEmpty() ? QString() : QLatin1Char('?') + q.query);
        return r;
    }
    // Position of the first entry that contains `parte`, or -1 when there is none. Passing -1 to
    // QList::value() yields an empty text, so a missing request fails the comparison that follows
    // instead of reading outside the list.
    static int indice(const QStringList& lista, const QString& parte) {
        for (int i = 0; i < lista.size(); ++i)
            if (lista[i].contains(parte)) return i;
        return -1;
    }

    // `iniciados` holds one command line per started program. `relatorios` and `marcas` grow
    // together with `paginas`, one entry per printed report.
    QStringList iniciados, relatorios, marcas;
    QList<QStringList> paginas;
    // Optional because the recorder is built in SetUp and has to end in TearDown, before the
    // fixture itself does.
    std::optional<testing_support::ProgramasGravados> gravador;
    ImpressoraFn impressoraAntes;
};

// The manager prints the authorised note on the chosen printer after its print mode is set; the
// typing note is listed; a refusal of the manager is logged and not counted.
TEST_F(Impressao, ImpressaoDiretaDaNFeTestaCadaResposta) {
    // The accepted round runs first, since the refusal registered for kChave1 is not withdrawn
    // within the test.
    for (const bool recusa : {false, true}) {
        SCOPED_TRACE(recusa ? "recusada" : "aceita");
        // Both rounds insert the same ids, so the first round's rows must go. Those that refer to
        // others are deleted before the rows they refer to.
        sql(QStringLiteral("DELETE FROM palun_mat.nota_saida WHERE sequencial_nota_saida >= 32001"));
        sql(QStringLiteral("DELETE FROM palun_ven.pedido WHERE sequencial_pedido >= 32001"));
        sql(QStringLiteral("DELETE FROM palun_nfe.item_nota WHERE id_nota_fiscal >= 32001"));
        sql(QStringLiteral("DELETE FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal >= 32001"));
        romaneio({{6, "A", kChave1}, {7, "D", {}}});
        // The manager's refusal is one text split by bars: the word EXCEPTION, the exception's
        // class and its message. The log shows the last two joined by a space.
        if (recusa) fake.recusaImpressao(kChave1, "EXCEPTION|EspdManImpressaoException|Impressora Sala 2 sem papel");
        // The fake keeps its prints across rounds, so the check is relative: from 0 to 1 in the
        // accepted round, and still 1 after the refused one.
        const int antes = int(fake.impressoes().size());
        // Note 7 is named in both rounds. The second sentence, about the other documents, appears
        // only when note 6 really was printed.
        dialogs().expect(recusa ? QStringLiteral("Os Documentos 7 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!")
                                : QStringLiteral("Os Documentos 7 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\n"
                                                 "OS outros Documentos Selecionados foram impressos!"));
        gerenciaLista([&](TF_eDoc& f) {
            screen::click(f.btnImprime);
            if (recusa) {
                EXPECT_TRUE(log(f).contains(QStringLiteral("Documento 6 não foi impresso: EspdManImpressaoException Impressora Sala 2 sem papel")));
                EXPECT_EQ(cor(f, QStringLiteral("Documento 6 não foi impresso")), QColor(ui::clRed));
            }
            // The button has to be usable again after a refusal as well as after a success.
            EXPECT_TRUE(f.btnImprime->isEnabled());
        });
        EXPECT_TRUE(dialogs().allAnswered());
        const auto impressoes = fake.impressoes();
        ASSERT_EQ(impressoes.size(), antes + (recusa ? 0 : 1));
        if (!recusa) {
            EXPECT_EQ(impressoes.back().kind, QStringLiteral("nfe"));
            EXPECT_EQ(impressoes.back().documento, kChave1);
            EXPECT_EQ(impressoes.back().impressora, QStringLiteral("Sala 2 & Térreo"));
            const QStringList c = caminhos();
            // The setting must reach the manager before the print request, or the note would be
            // printed under the earlier mode.
            EXPECT_LT(indice(c, QStringLiteral("ImprimirUnidadeTributada=0")), indice(c, QStringLiteral("/nfe/imprime")));
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A cancelled note whose company prints the stamp, selected last: the manager prints nothing for
// it and the check DANFE goes to the printer marked cancelled.
TEST_F(Impressao, NotaCanceladaComTarjaImprimeAConferencia) {
    // This flag of the company decides what happens to a cancelled note. Without it the preview
    // refuses the note, as PreviewAbreOsDanfesERecusaACanceladaSemTarja shows.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET nfe_tarja_cancelada = 1 WHERE codigo_empresa = 1"));
    romaneio({{6, "A", kChave1}, {8, "C", kChave3}});
    dialogs().expect(QStringLiteral("Documentos impressos na impressora padrão!"));
    gerenciaLista([&](TF_eDoc& f) { screen::click(f.btnImprime); });
    // Two notes were selected and one print reached the manager, which leaves the cancelled note
    // to the report printer alone.
    ASSERT_EQ(fake.impressoes().size(), 1);
    EXPECT_EQ(fake.impressoes()[0].documento, kChave1);
    ASSERT_EQ(relatorios, QStringList{QStringLiteral("Relatorio")});
    // The captions of the three labels in order; the middle one is a single space, not an empty
    // text.
    EXPECT_EQ(marcas[0], QStringLiteral("Documento| |Cancelado"));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("8")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Costela bovina")));
}

// PDF printing merges the downloads in the selection's order and hands the merged file to the
// spooler; with nothing printable the warning's list is empty.
TEST_F(Impressao, ImpressaoEmPDFMesclaOsDownloads) {
    // With this flag the notes are not printed by the manager: their PDFs are fetched, merged and
    // given to the local `lp` command.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET imprime_documento_pdf = 1 WHERE codigo_empresa = 1"));
    romaneio({{6, "A", kChave1}, {7, "A", kChave2}});
    // Set after romaneio(), which has already registered default contents for the same key. Only
    // the first note gets this PDF; the second keeps the default.
    fake.documento(kChave1, {QString(), QString(), kPdf1});
    dialogs().expect(QStringLiteral("Documentos impressos na impressora padrão!"));
    gerenciaLista([&](TF_eDoc& f) { screen::click(f.btnImprime); });
    const QStringList c = caminhos();
    ASSERT_GE(indice(c, QStringLiteral("/pdf/") + kChave2), 0);
    EXPECT_LT(indice(c, QStringLiteral("/pdf/") + kChave1), indice(c, QStringLiteral("/pdf/") + kChave2));
    ASSERT_EQ(iniciados.size(), 1);
    // The pattern fixes the folder separator, the prefix and fourteen digits, and its anchors make
    // the file the last argument of the command.
    static const QRegularExpression kMesclado(QStringLiteral("^lp .*/Danfe[0-9]{14}\\.pdf$"));
    EXPECT_TRUE(kMesclado.match(iniciados[0]).hasMatch()) << iniciados[0].toStdString();
    EXPECT_TRUE(fake.impressoes().isEmpty());

    // Both notes go back to typing, so nothing is left to print. The expected text has two spaces
    // where the numbers would stand, and the count of started programs stays at the 1 of the first
    // part.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal >= 32001"));
    dialogs().expect(QStringLiteral("Os Documentos  não serão impressos"));
    gerenciaLista([&](TF_eDoc& f) { screen::click(f.btnImprime); });
    EXPECT_EQ(iniciados.size(), 1);
}

// A merged PDF the spooler refuses is logged as not printed, never reported as printed.
TEST_F(Impressao, ImpressaoEmPDFRecusadaPeloSpooler) {
    sql(QStringLiteral("UPDATE palun_ven.parametros SET imprime_documento_pdf = 1 WHERE codigo_empresa = 1"));
    romaneio({{6, "A", kChave1}, {7, "A", kChave2}});
    fake.documento(kChave1, {QString(), QString(), kPdf1});
    // This handler answers for a program whose end is waited for. It records the command in the
    // same form as SetUp, so the checks on `iniciados` read alike in all tests.
    gravador->espera = [this](const core::ProgramRun& pedido) {
        iniciados << pedido.program + QLatin1Char(' ') + pedido.arguments.join(QLatin1Char(' '));
        core::ProgramResult r;
        // The program did start and end; the refusal lies only in exit code 1. That is a different
        // case from a program that could not be started.
        r.started = r.finished = true;
        r.exitCode = 1;
        r.errors = "lp: Error - No default destination.";
        return r;
    };
    gerenciaLista([&](TF_eDoc& f) {
        screen::click(f.btnImprime);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Os documentos não foram impressos: a impressora padrão recusou o arquivo.")))
            << log(f).toStdString();
    });
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados[0].startsWith(QStringLiteral("lp ")));
    EXPECT_TRUE(dialogs().allAnswered());
}

// The CT-e print stops at the first reply with an exception, which reaches the screen's handler.
TEST_F(Impressao, ImpressaoDoCTeParaNaPrimeiraExcecao) {
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'A' WHERE id_cte IN (9201, 9202)"));
    // The key is read from the table because the CT-e rows exist before the test and the refusal
    // has to name exactly that key.
    const QString chave9201 = db::selectValue(banco->conn(), QStringLiteral("SELECT chave_acesso FROM palun_fis.cte WHERE id_cte = 9201")).toString();
    fake.recusaImpressao(chave9201, "EXCEPTION|EspdManCTeException|Impressora indisponível");
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        marcaTodos(f.Q_Cte);
        screen::click(f.btnImprime);
        // The exception leaves the print routine early, yet the button must be enabled again.
        EXPECT_TRUE(f.btnImprime->isEnabled());
    });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Impressora indisponível")));
    // CT-e 9202 was ticked too and nothing refuses it, so an empty list proves that the run ended
    // at 9201.
    EXPECT_TRUE(fake.impressoes().isEmpty());
    const QString pedido = caminhos().value(indice(caminhos(), QStringLiteral("/cte/imprime")));
    // "Impressora=&" asks for an empty printer name directly followed by another parameter: the
    // printer chosen in SetUp is not sent for a CT-e.
    for (const char* parte : {"Url=2", "Impressora=&", "ModoImpressao=impressora", "quantidade=1"})
        EXPECT_TRUE(pedido.contains(QLatin1String(parte))) << pedido.toStdString();
}

// The preview downloads the printable notes, opens the merged file and, for a cancelled note
// whose company prints no stamp, refuses the check report after the others were opened.
TEST_F(Impressao, PreviewAbreOsDanfesERecusaACanceladaSemTarja) {
    // Two authorised notes and one cancelled, for a company whose stamp flag is left untouched
    // here.
    romaneio({{6, "A", kChave1}, {7, "A", kChave2}, {8, "C", kChave3}});
    dialogs().expect(QStringLiteral("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"));
    gerenciaLista([&](TF_eDoc& f) {
        screen::click(f.btnPreview);
        const QString l = log(f);
        EXPECT_TRUE(l.contains(QStringLiteral("Buscando documentos eletrônicos...")));
        EXPECT_TRUE(l.contains(QStringLiteral("Realizando download da NF-e 6 ...")));
        EXPECT_TRUE(l.contains(QStringLiteral("Realizando download da NF-e 7 ...")));
        EXPECT_TRUE(l.contains(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ...")));
        EXPECT_TRUE(f.btnPreview->isEnabled());
    });
    // Two downloads lead to a single start, since the viewer gets the merged file and not one file
    // per note.
    ASSERT_EQ(iniciados.size(), 1);
    static const QRegularExpression kMesclado(QStringLiteral("^xdg-open .*/Danfe[0-9]{14}\\.pdf$"));
    EXPECT_TRUE(kMesclado.match(iniciados[0]).hasMatch()) << iniciados[0].toStdString();
    EXPECT_TRUE(modal().allRun());
}

// A preview the desktop cannot open says so in red after the download line, naming the file and
// the cause.
TEST_F(Impressao, PreviewSemVisualizadorDizOQueFalhou) {
    romaneio({{6, "A", kChave1}});
    // As with the spooler, the program runs to its end and reports the failure through its exit
    // code, so a successful start alone must not be taken as an opened file.
    gravador->espera = [this](const core::ProgramRun& pedido) {
        iniciados << pedido.program + QLatin1Char(' ') + pedido.arguments.join(QLatin1Char(' '));
        core::ProgramResult r;
        r.started = r.finished = true;
        r.exitCode = 3;  // xdg-open: no program for the file's kind
        return r;
    };
    gerenciaLista([&](TF_eDoc& f) {
        screen::click(f.btnPreview);
        const QString l = log(f);
        const qsizetype baixado = l.indexOf(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."));
        const qsizetype falha = l.indexOf(QStringLiteral("Não foi possível abrir o arquivo "));
        ASSERT_GE(baixado, 0) << l.toStdString();
        // indexOf gives -1 for a missing text. With `baixado` known to be 0 or more, this one
        // comparison proves both that the failure line exists and that it follows the download
        // line.
        EXPECT_GT(falha, baixado) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral(".pdf: não há programa que abra este tipo de arquivo."))) << l.toStdString();
        EXPECT_EQ(cor(f, QStringLiteral("Não foi possível abrir o arquivo ")), QColor(ui::clRed));
    });
    EXPECT_EQ(iniciados.size(), 1);
}

// A note the manager names no PDF for is logged and left out of the merge; a typing note goes to
// the check report in the preview with the conference watermark.
TEST_F(Impressao, PreviewDeixaForaODownloadRecusadoEMostraAConferencia) {
    romaneio({{6, "A", kChave1}, {7, "D", {}}});
    // The only note with a key is refused, so there is nothing to merge and no viewer may be
    // started; the check report for note 7 must open all the same.
    fake.recusaImpressao(kChave1, "EXCEPTION|EspdManNFeHandleNotFoundException|Handle não encontrado");
    gerenciaLista([&](TF_eDoc& f) {
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            // The reference points into the document of the open form, so it is used only inside
            // this handler.
            const report::Page& pagina = static_cast<TF_Preview&>(p).ppViewer1->document().pages.at(0);
            EXPECT_TRUE(pagina.findText(QStringLiteral("Conferência")));
            EXPECT_TRUE(pagina.findText(QStringLiteral("DANFE - DOCUMENTO PARA CONFERÊNCIA")));
            screen::snapshot(&p, QStringLiteral("edoc_danfe_conferencia"));
            p.setModalResult(ui::mrOk);
        });
        screen::click(f.btnPreview);
        EXPECT_EQ(cor(f, QStringLiteral("Documento 6 não pôde ser baixado")), QColor(ui::clRed));
    });
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_TRUE(modal().allRun());
}

// The CT-e preview: a manual CT-e in typing opens the manual layout, one in FS-DA is downloaded;
// the sheet counter is back at zero afterwards.
TEST_F(Impressao, PreviewDoCTeManualEContingencia) {
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D', documento_manual = 1, forma_emissao = 1 WHERE id_cte = 9201"));
    // Typing alone does not lead to the check report: with emission form 5 the CT-e is fetched as
    // a PDF although its situation is the same "D".
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D', documento_manual = 0, forma_emissao = 5 WHERE id_cte = 9202"));
    const QString chave9202 = db::selectValue(banco->conn(), QStringLiteral("SELECT chave_acesso FROM palun_fis.cte WHERE id_cte = 9202")).toString();
    fake.documento(chave9202, {});
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            const report::Page& pagina = static_cast<TF_Preview&>(p).ppViewer1->document().pages.at(0);
            EXPECT_TRUE(pagina.findText(QStringLiteral("CONHECIMENTO DE TRANSPORTE - MANUAL")));
            EXPECT_TRUE(pagina.findText(QStringLiteral("1/1")));
            screen::snapshot(&p, QStringLiteral("edoc_cte_manual"));
            p.setModalResult(ui::mrOk);
        });
        marcaTodos(f.Q_Cte);
        screen::click(f.btnPreview);
        // The counter feeds the sheet labels. If it kept its value, the first sheet of the next
        // preview would not start at 1 again.
        EXPECT_EQ(f.contadorFolhasDACTE, 0);
    });
    EXPECT_TRUE(modal().allRun());
    EXPECT_GE(indice(caminhos(), QStringLiteral("/pdf/") + chave9202), 0);
    // Only the downloaded CT-e starts a viewer; the manual one is shown in the program's own
    // preview. The file's prefix is "Dactes" here, against "Danfe" for notes.
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados[0].contains(QStringLiteral("/Dactes")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The received document of an imported invoice: its stored XML saved where the user chooses, or
// the red line when none is stored; a preview the manager refuses fetches nothing.
TEST_F(Impressao, DocumentoImportado) {
    const QString chave = QStringLiteral("31261255998877000105550010000019551750661386");
    const QString salvo = dir.filePath(QStringLiteral("nfe1955.xml"));
    // Opens the manager on invoice 9005 as called from the named screen. Each call is a new visit,
    // so the steps see the rows and refusals set between them.
    auto passo = [&](const std::function<void(TF_eDoc&)>& p) { gerencia(9005, p, QStringLiteral("Ex_F_Nota_Entrada_Novo")); };
    passo([&](TF_eDoc& f) {
        screen::click(f.btnExporta);
        EXPECT_EQ(cor(f, QStringLiteral("Documento eletrônico ainda não disponibilizado pela Sefaz...")), QColor(ui::clRed));
    });
    sql(QStringLiteral("INSERT INTO palun_fis.mde_xmlnfe (id_mde_xmlnfe, chave, codigo_empresa, arquivo_xml, arquivo_zip_nome) "
                       "VALUES (32001, :1, 1, '<nfeProc versao=\"4.00\">NF-e 1955</nfeProc>', 'NFe1955')"),
        {chave});
    // The save dialog is answered in advance with a path in the test's own folder.
    dialogs().expectFile(QStringLiteral("SalvarXMLDFe"), salvo);
    passo([&](TF_eDoc& f) {
        screen::click(f.btnExporta);
        EXPECT_EQ(cor(f, QStringLiteral("Documento eletrônico salvo na pasta selecionada...")), QColor(ui::clGreen));
    });
    QFile arquivo(salvo);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The file must equal the stored XML byte for byte, with no declaration, line end or byte
    // order mark added.
    EXPECT_EQ(arquivo.readAll(), QByteArray("<nfeProc versao=\"4.00\">NF-e 1955</nfeProc>"));

    fake.recusaImpressao(chave, "EXCEPTION|EspdManNFeHandleNotFoundException|Documento não encontrado");
    passo([&](TF_eDoc& f) {
        screen::click(f.btnPreview);
        EXPECT_EQ(cor(f, QStringLiteral("EspdManNFeHandleNotFoundException")), QColor(ui::clRed));
    });
    // A refused request names no PDF, so no download may follow. The refusal is shown in the log
    // and does not reach the error handler, which is why `errors` stays empty.
    EXPECT_EQ(indice(caminhos(), QStringLiteral("/pdf/")), -1);
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The check DACTE: the tariff is the services' sum per tonne (unit 01), 0 without a quantity;
// each sheet's label counts on from the first of the preview.
TEST_F(Impressao, DacteConferenciaTarifaEFolhas) {
    sql(QStringLiteral("DELETE FROM palun_fis.cte_servico_componente WHERE id_cte IN (9201, 9202)"));
    // The services below need a component, and the component needs a material, so the lowest
    // existing code is taken.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_componente_transporte (id_cte_componente_transporte, codigo_material) VALUES (32001, (SELECT MIN(codigo_material) FROM palun_mat.material))"));
    // CT-e 9201 gets 200 + 100 = 300 over 2000 kg, which is 2 tonnes, so its tariff is 300 / 2 =
    // 150,00. CT-e 9202 gets 80 over a quantity of 0, where the tariff must be 0,00 and not a
    // division by zero.
    for (const auto& [id, cte, valor] : {std::tuple{32001, 9201, 200}, std::tuple{32002, 9201, 100}, std::tuple{32003, 9202, 80}})
        sql(QStringLiteral("INSERT INTO palun_fis.cte_servico_componente (id_cte_servico_componente, id_cte, id_cte_componente_transporte, valor) "
                           "VALUES (:1, :2, 32001, :3)"),
            {id, cte, valor});
    sql(QStringLiteral("DELETE FROM palun_fis.cte_carga WHERE id_cte IN (9201, 9202)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida, quantidade) VALUES (32001, 9201, '01', 'PESO', 2000)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida, quantidade) VALUES (32002, 9202, '01', 'PESO', 0)"));
    previewDacte(QStringLiteral("edoc_dacte_conferencia"), [](const QStringList& primeira, const QStringList& segunda) {
        EXPECT_TRUE(primeira.contains(QStringLiteral("1/1")));
        // The number after the bar counts the sheets of the whole preview, so the second CT-e
        // shows "1/2" and not "1/1".
        EXPECT_TRUE(segunda.contains(QStringLiteral("1/2")));
        const int tarifa = int(primeira.indexOf(QStringLiteral("TARIFA")));
        ASSERT_GE(tarifa, 0);
        // The sheet's texts are a flat list in which the value directly follows its heading. If
        // the heading were the last text, value() would give an empty text and the check would
        // fail.
        EXPECT_EQ(primeira.value(tarifa + 1), QStringLiteral("150,00"));
        const int tarifa2 = int(segunda.indexOf(QStringLiteral("TARIFA")));
        ASSERT_GE(tarifa2, 0);
        EXPECT_EQ(segunda.value(tarifa2 + 1), QStringLiteral("0,00"));
    });
}

// The check DACTE's vehicles: each sheet shows its own CT-e's vehicles, tractors first, then by
// plate; a CT-e without vehicles shows none of the previous one's.
TEST_F(Impressao, DacteConferenciaVeiculos) {
    sql(QStringLiteral("DELETE FROM palun_fis.cte_veiculo WHERE id_cte = 9202"));
    // This vehicle is added last and yet expected first: it is a tractor and its plate ABC1D23
    // sorts before FRG4C21, so the order cannot come from insertion.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, placa_veiculo, tipo_rodado, uf, proprietario_rntrc) "
                       "VALUES (32001, 9201, 'ABC1D23', '01', 'PR', '12345678')"));
    // One line per vehicle, in the order of the sheet. Only the first has a registration number to
    // look for.
    const std::vector<QStringList> esperados = {
        {QStringLiteral("Tração"), QStringLiteral("Truck"), QStringLiteral("ABC1D23"), QStringLiteral("PR"), QStringLiteral("12345678")},
        {QStringLiteral("Tração"), QStringLiteral("Cavalo Mecânico"), QStringLiteral("FRG4C21"), QStringLiteral("SP")},
        {QStringLiteral("Reboque"), QStringLiteral("Não Aplicável"), QStringLiteral("FRG7R88"), QStringLiteral("SP")},
    };
    previewDacte(QStringLiteral("edoc_dacte_veiculos"), [&](const QStringList& primeira, const QStringList& segunda) {
        int onde = int(primeira.indexOf(QStringLiteral("RNTRC")));
        ASSERT_GE(onde, 0);
        for (const QStringList& linha : esperados)
            for (const QString& texto : linha) {
                // Each search begins after the previous find, so the texts must appear in exactly
                // this order, and the second "Tração" cannot be satisfied by the first.
                const int achado = int(primeira.indexOf(texto, onde + 1));
                EXPECT_GT(achado, onde) << texto.toStdString();
                // A missing text gives -1, and the maximum then keeps the last good position, so
                // one gap is reported and the remaining texts are still checked from there.
                onde = std::max(onde, achado);
            }
        // The heading proves that the vehicle block is on the second sheet, so the absent plates
        // mean an empty block and not a missing one.
        EXPECT_TRUE(segunda.contains(QStringLiteral("RNTRC")));
        for (const char* placa : {"ABC1D23", "FRG4C21", "FRG7R88"}) EXPECT_FALSE(segunda.contains(QLatin1String(placa))) << placa;
    });
}

// The service invoice: printed on the chosen printer by its RPS and the company's city, and
// previewed from the PDF the manager names for it.
TEST_F(Impressao, NFSeImprimeEVisualiza) {
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 22001"));
    auto nfse = [&](const std::function<void(TF_eDoc&)>& passo) {
        // List 17 carries the selected invoice to the screen. It is cleared first because this
        // helper runs twice and would otherwise insert 22001 again.
        LimpaClausulaIn(17);
        InsereClausulaIn(17, 22001);
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        // Registered before gerenciarNFSe(), which opens the form. The handler ticks the invoice,
        // runs the step and leaves by the exit button, and the form is freed after the call
        // returns.
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            marcaTodos(static_cast<TF_eDoc&>(form).Q_NFSe);
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        f->gerenciarNFSe(17);
        ui::Free(f);
    };
    dialogs().expect(QStringLiteral("Documentos impressos na impressora padrão!"));
    nfse([&](TF_eDoc& f) { screen::click(f.btnImprime); });
    ASSERT_EQ(fake.impressoes().size(), 1);
    EXPECT_EQ(fake.impressoes()[0].kind, QStringLiteral("nfse"));
    // The service invoice is asked for by 311 and not by an access key, and the same number names
    // the PDF fetched by the preview below.
    EXPECT_EQ(fake.impressoes()[0].documento, QStringLiteral("311"));
    EXPECT_EQ(fake.impressoes()[0].impressora, QStringLiteral("Sala 2 & Térreo"));
    const QString pedido = caminhos().value(indice(caminhos(), QStringLiteral("/nfse/imprime")));
    EXPECT_TRUE(pedido.contains(QStringLiteral("NomeCidade=Presidente Prudente"))) << pedido.toStdString();

    nfse([&](TF_eDoc& f) { screen::click(f.btnPreview); });
    EXPECT_GE(indice(caminhos(), QStringLiteral("/pdf/311.pdf")), 0);
    // Printing went through the manager and started no program, so the single entry belongs to the
    // preview.
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados[0].contains(QStringLiteral("/Danfe"))) << iniciados[0].toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
