// The manager's MDF-e tab on the demo manifests, against the fake manager: the list of key 16, the
// ticks and the selection in the grid's order, the status and the modes, the preview, the e-mail
// and the XML export; and the point-of-sale routines of the same form.
#include "edoc/U_eDoc.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "tests/support/Programas.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

// The demo's manifests: number, id and key.
const QString kChave101 = QStringLiteral("35261211222333000181580010000001011000007078");  // authorised, id 2
const QString kChave102 = QStringLiteral("35261211222333000181580010000001021000007148");  // cancelled, id 3
const QString kChave103 = QStringLiteral("35261211222333000181580010000001031000007218");  // typing, id 1

// Opens the manager's MDF-e tab on the demo manifests and works it through its grid and buttons.
// Programs the form would start, such as a viewer for the PDF, are recorded in `abertos` instead,
// so a test can tell what was opened and with which file.
class AbaMDFe : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // Stands in for starting a program and returns true, so the form goes on as after a
        // successful start. The text stored is the program, a blank and the arguments joined by
        // blanks; the preview test takes it apart again at the first blank.
        gravador.emplace([this](const QString& programa, const QStringList& argumentos) {
            abertos << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override {
        // The recorder's callback holds `this`, so it is taken down before the base fixture and
        // can't be called on a half-dismantled test.
        gravador.reset();
        GerenciadorEDoc::TearDown();
    }
    // Key 16 with the demo's manifests, as the host fills it; the tab is driven by `passo`, then closed.
    void gerencia(const std::function<void(TF_eDoc&)>& passo, bool preencheChave = true) {
        // Key 16 is the list the tab reads its manifests from. A test that fills it by itself, or
        // wants it empty, passes false.
        if (preencheChave) sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT 16, id_mdfe FROM palun_fis.mdfe"));
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        // Must be registered before `gerenciarMDFe`, which opens the form and comes back only
        // after it is closed. The click on `B_Sair` follows the step even when an ASSERT in it
        // failed, because that returns only from `passo`.
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        f->gerenciarMDFe();
        // Freed only after the modal run has ended. The step must not keep references to the form
        // or its queries beyond its own body.
        ui::Free(f);
    }
    // The numbers the grid shows, in its order, with their ticks ("101:1").
    static QStringList ticks(TF_eDoc& f) {
        QStringList s;
        // Walks the rows as displayed and not as the query returned them, so the result follows
        // the grid's current sort order.
        for (const ui::GridRow& r : f.cxGridDBTVMDFe->DisplayedRows())
            s << r.value(QStringLiteral("NUMERO_MDFE")).toString() + QLatin1Char(':') + r.value(QStringLiteral("SEL")).toString();
        return s;
    }
    // Ticks or unticks a manifest as the user does: its tick cell, then the space bar.
    static void alterna(TF_eDoc& f, int numero) {
        ui::DBGrid& g = *f.cxGridDBTVMDFe;
        // The space bar acts on the current cell, so the cell has to be in the tick column,
        // whatever its position in the grid.
        const int caixa = g.columnByField(QStringLiteral("SEL"))->Index();
        const std::vector<ui::GridRow> linhas = g.DisplayedRows();
        // The row is found by the manifest's number among the displayed rows, as its position
        // changes with the sorting. The number must be in the list: when none matches, the current
        // cell stays as it was and the space bar acts on that one.
        for (int i = 0; i < int(linhas.size()); ++i)
            if (linhas[size_t(i)].value(QStringLiteral("NUMERO_MDFE")).toInt() == numero) g.setCurrentIndex(g.model().index(i, caixa));
        ASSERT_TRUE(screen::focus(&g));
        screen::press(Qt::Key_Space);
    }
    static void marcaSomente(TF_eDoc& f, std::initializer_list<int> numeros) {
        // `alterna` only flips a tick. Starting from none ticked is what turns the flips into
        // "exactly these".
        screen::click(f.b_DesmarcarTodos);
        for (int n : numeros) alterna(f, n);
    }
    // Key 1 is where the form writes the ids of the ticked manifests for its actions. These are
    // ids and not manifest numbers: 103 has id 1 and 101 has id 2.
    QList<int> chave1() {
        QList<int> ids;
        auto st = banco->conn().prepare(QStringLiteral("SELECT numero FROM palun.clausula_in WHERE chave = 1"));
        st->execute();
        while (st->fetch()) ids << st->value(0).toInt();
        return ids;
    }
    // The requested paths in the order of arrival. Tests clear the fake's requests first when they
    // want those of a single action.
    QStringList caminhos() const {
        QStringList c;
        for (const fakes::Request& r : fake.requests()) c << r.path;
        return c;
    }
    static QStringList log(TF_eDoc& f) { return f.RichProgresso->Lines(); }
    // The colour of the log's last line with text.
    static QColor corUltima(TF_eDoc& f) {
        // Overwritten by each block that has text, so the last such block wins and blank lines at
        // the end do not matter. The colour is that of the block's first fragment. With no text in
        // the log the colour stays invalid and equals none of the expected ones.
        QColor cor;
        for (QTextBlock b = f.RichProgresso->document()->begin(); b.isValid(); b = b.next())
            if (!b.text().isEmpty()) cor = b.begin().fragment().charFormat().foreground().color();
        return cor;
    }

    QStringList abertos;
    // Optional because its lifetime is narrower than the fixture's: it starts in `SetUp` and ends
    // in `TearDown`.
    std::optional<testing_support::ProgramasGravados> gravador;
};

TEST_F(AbaMDFe, TheTabListsTheFinishedManifestsOfKey16WithTheManagersModeAndStatus) {
    // A manifest still being typed in is in key 16 but not listed.
    sql(QStringLiteral("INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, situacao_mdfe, emitente_cnpj) "
                       "VALUES (90, 1, 99, 'D', '11222333000181')"));
    // In capitals on purpose: the combo's item is written "Normal", and the two have to match all
    // the same.
    fake.modo(QStringLiteral("NORMAL"));
    gerencia([&](TF_eDoc& f) {
        EXPECT_TRUE(f.abaMDFeAtiva());
        for (ui::TabSheet* t : {f.TabSheetNFe, f.TabSheetCTe, f.TabSheetNFSe, f.TabSheetRomaneio, f.TabSheetOrdemCompra, f.TabSheetViagem})
            EXPECT_FALSE(t->TabVisible()) << t->objectName().toStdString();
        // All the listed manifests start ticked. Number 99 is in key 16 too, but is left out.
        EXPECT_EQ(ticks(f), (QStringList{QStringLiteral("101:1"), QStringLiteral("102:1"), QStringLiteral("103:1")}));
        EXPECT_EQ(f.Q_MDFe.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString(), QStringLiteral("Autorizado"));
        EXPECT_EQ(f.Q_MDFe.FieldByName(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP")).DisplayText(), QStringLiteral("52.300,00"));
        EXPECT_EQ(f.lblImpressao->Caption(), QStringLiteral("DAMDFE"));
        // The buttons follow the kind of document: closing a manifest is offered on this tab,
        // voiding a range of numbers is not.
        EXPECT_TRUE(f.btnEncerra->isVisible());
        EXPECT_FALSE(f.btnInutiliza->isVisible());
        EXPECT_EQ(f.comboModo->Items(), (QStringList{QStringLiteral("Normal"), QStringLiteral("Contingência")}));
        // The manager answers its mode in capitals: still the normal item.
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_FALSE(f.gbMotivoContingencia->isVisible());
        EXPECT_EQ(f.lblAmbiente->Caption(), QStringLiteral("2 - Homologação"));
        EXPECT_EQ(f.lblSefaz->Caption(), QStringLiteral("Serviço em Operação"));
        // Opening the form has already asked for the status, so the refresh button is off until
        // its timer fires.
        EXPECT_FALSE(f.btnAtualizaStatus->isEnabled());
        EXPECT_TRUE(caminhos().contains(QStringLiteral("/ManagerAPIWeb/mdfe/status")));
        ASSERT_FALSE(fake.cookies().isEmpty());
        for (const QString& c : fake.cookies()) EXPECT_EQ(c, kCookie);
        // The manager prints the finished manifests on its printer; 103 is still in typing.
        dialogs().expect(QStringLiteral("Os Documentos 103 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\n"
                                        "OS outros Documentos Selecionados foram impressos!"));
        // All three manifests are still ticked from the opening. That is why the box reports 103
        // as skipped while the others go to the printer in the same click.
        screen::click(f.btnImprime);
        ASSERT_FALSE(fake.impressoes().isEmpty());
        EXPECT_EQ(fake.impressoes()[0].kind, QStringLiteral("mdfe"));
        screen::snapshot(&f, QStringLiteral("edoc_mdfe"));
        screen::screenshot(&f, dir.filePath(QStringLiteral("edoc_mdfe.png")));
    });
}

TEST_F(AbaMDFe, OpeningReadsTheManifestsOwnModeNotTheNFes) {
    gerencia([&](TF_eDoc& f) {
        EXPECT_TRUE(f.abaMDFeAtiva());
        // Both sides are needed: the manifest's path was asked, and the NF-e's was not asked in
        // addition.
        EXPECT_TRUE(caminhos().contains(QStringLiteral("/ManagerAPIWeb/mdfe/modo")));
        EXPECT_FALSE(caminhos().contains(QStringLiteral("/ManagerAPIWeb/nfe/modo")));
    });
}

TEST_F(AbaMDFe, NoFinishedManifestInKey16OnlyWarns) {
    // A null closing status makes manifest 101 an unfinished one. It is also the only id put in
    // key 16, so the list ends up empty.
    sql(QStringLiteral("UPDATE palun_fis.mdfe SET situacao_fechamento = NULL WHERE numero_mdfe = 101"));
    sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT 16, id_mdfe FROM palun_fis.mdfe WHERE numero_mdfe = 101"));
    dialogs().expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
    // Done without the `gerencia` helper, which waits for the form to open. Here `gerenciarMDFe`
    // gives its warning and returns without opening it.
    TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
    f->gerenciarMDFe();
    ui::Free(f);
    EXPECT_TRUE(dialogs().allAnswered());
    // The empty list is noticed before anything is asked of the manager.
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(AbaMDFe, TheTicksBecomeKey1InTheGridsOrderAndComeBackAfterAnAction) {
    gerencia([&](TF_eDoc& f) {
        // Untick all, sort by number from the highest, tick two.
        f.cxGridDBTVMDFe->SortBy(f.cxGridDBTVMDFe->columnByField(QStringLiteral("NUMERO_MDFE")), Qt::DescendingOrder);
        // The sorting comes first, so the ticks are set and read in the reversed order.
        marcaSomente(f, {101, 103});
        EXPECT_EQ(ticks(f), (QStringList{QStringLiteral("103:1"), QStringLiteral("102:0"), QStringLiteral("101:1")}));
        // Writes the ticked ids to key 1 and returns the form's query over them. It is a
        // reference, and it is handed back below as the memory of what was selected.
        db::Query& selecao = f.selecionarMDFe();
        EXPECT_EQ(chave1(), (QList<int>{1, 2}));  // ids of 103 and 101, as the grid shows them
        EXPECT_EQ(selecao.RecordCount(), 2);
        EXPECT_EQ(selecao.FieldByName(QStringLiteral("DATA_HORA_EVENTO")).AsString(), QStringLiteral("2026-12-14T07:02:31"));
        // Flips the ticks in the grid only. The selection taken before still stands for 103 and
        // 101, which lets the next step prove that the ticks come from it.
        screen::click(f.b_InverterSelecao);
        EXPECT_EQ(ticks(f), (QStringList{QStringLiteral("103:0"), QStringLiteral("102:1"), QStringLiteral("101:0")}));
        // After an action the list is read again and only the selection is ticked.
        f.remarcarSelecaoMDFe(selecao);
        // The inverted ticks are gone: 102 is unticked again, and the two manifests of the
        // selection are back.
        EXPECT_EQ(ticks(f), (QStringList{QStringLiteral("103:1"), QStringLiteral("102:0"), QStringLiteral("101:1")}));
        screen::click(f.b_SelecionarTodos);
        EXPECT_EQ(ticks(f), (QStringList{QStringLiteral("103:1"), QStringLiteral("102:1"), QStringLiteral("101:1")}));
        // Nothing ticked: every action warns and stops.
        screen::click(f.b_DesmarcarTodos);
        // With nothing ticked the selection is an empty query, not an error. Each action looks at
        // this and gives its own warning.
        EXPECT_TRUE(f.selecionarMDFe().IsEmpty());
        dialogs().expect(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
        screen::click(f.btnPreview);
        dialogs().expect(QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! "));
        screen::click(f.btnReenvia);
        dialogs().expect(QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! "));
        screen::click(f.btnExporta);
        dialogs().expect(QStringLiteral("Selecione um mdfe para prosseguir!"));
        screen::click(f.btnObservacaoMDFe);
        // Observations only of manifests in typing.
        marcaSomente(f, {101});
        // Manifest 101 is authorised. The refusal comes before the editing dialog opens, since no
        // such dialog is expected here.
        dialogs().expect(QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!"));
        screen::click(f.btnObservacaoMDFe);
    });
    // Warnings of this kind are message boxes and do not count as errors.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// One answer of the manager and what the form must make of it. The labels are compared in each
// case, also when the answer leaves them unchanged.
struct CasoStatusMDFe {
    const char* nome;
    const char* resposta;
    int item;  // -1: as it was
    const char* ambiente;
    const char* sefaz;
};

TEST_F(AbaMDFe, TheStatusAnswerSetsTheModeItemAndTheLabels) {
    // The order of the cases matters. "108 Paralisado;momentaneamente" loses its code and gets a
    // blank for the semicolon, and the semicolon after "Produção" is dropped. A mode other than
    // normal, such as SVCAN, selects item 1. The last answer has none of the expected fields, so
    // its expected labels are simply those left by the case before it.
    const CasoStatusMDFe casos[] = {
        {"Normal", "AMBIENTE=2 - Homologação|MODOATUAL=Normal|NORMAL=107 Serviço em Operação|[Estatística]|Lotes=0", 0,
         "2 - Homologação", "Serviço em Operação"},
        {"Contingência", "AMBIENTE=1 - Produção;|MODOATUAL=Contingência|NORMAL=108 Paralisado;momentaneamente|[Estatística]", 1,
         "1 - Produção", "Paralisado momentaneamente"},
        {"NORMAL", "AMBIENTE=1 - Produção|MODOATUAL=NORMAL|NORMAL=107 Serviço em Operação|[Estatística]", 0, "1 - Produção",
         "Serviço em Operação"},
        {"unknown", "AMBIENTE=2 - Homologação|MODOATUAL=SVCAN|NORMAL=107 Serviço em Operação|[Estatística]", 1, "2 - Homologação",
         "Serviço em Operação"},
        {"no marker", "Serviço do manager em manutenção", -1, "2 - Homologação", "Serviço em Operação"},
    };
    gerencia([&](TF_eDoc& f) {
        for (const CasoStatusMDFe& c : casos) {
            SCOPED_TRACE(c.nome);
            // Kept for the answer without fields, which must leave the combo where it was.
            const int antes = f.comboModo->ItemIndex();
            f.TimerAtualizaStatus->Fire();  // 180 s later the button is back
            ASSERT_TRUE(f.btnAtualizaStatus->isEnabled());
            fake.status(QStringLiteral("mdfe"), c.resposta);
            screen::click(f.btnAtualizaStatus);
            EXPECT_EQ(f.comboModo->ItemIndex(), c.item < 0 ? antes : c.item);
            // The box for the reason goes with the contingency item, whichever answer or switch
            // led to it.
            EXPECT_EQ(f.gbMotivoContingencia->isVisible(), f.comboModo->ItemIndex() == 1);
            EXPECT_EQ(f.lblAmbiente->Caption(), QString::fromUtf8(c.ambiente));
            EXPECT_EQ(f.lblSefaz->Caption(), QString::fromUtf8(c.sefaz));
            // Each query switches the button off and starts the timer again, so the next round has
            // to fire the timer before it can click.
            EXPECT_FALSE(f.btnAtualizaStatus->isEnabled());
            EXPECT_TRUE(f.TimerAtualizaStatus->Enabled());
            // An answer that can't be taken apart is not lost: it goes to the log as received.
            if (c.item < 0) {
                EXPECT_TRUE(log(f).contains(QString::fromUtf8(c.resposta)));
            }
        }
        // A mode switch asks the manager for the combo's description.
        f.TimerAtualizaStatus->Fire();
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência \nInforme o Motivo da Contingência."));
        escolheModo(f, 1);
        EXPECT_TRUE(f.gbMotivoContingencia->isVisible());
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"));
        escolheModo(f, 0);
        EXPECT_FALSE(f.gbMotivoContingencia->isVisible());
        // The manager gets the names in capitals and without the accent, not the combo's own
        // captions.
        EXPECT_EQ(fake.modosPedidos(), (QStringList{QStringLiteral("CONTINGENCIA"), QStringLiteral("NORMAL")}));
        // A refused switch ends in the error box and a fresh status.
        fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"),
                   fakes::Reply::text(200, "EXCEPTION|EspdManModoInvalidoException|Modo bloqueado"));
        // The refusal queued above is used up by the mode request. The status request that follows
        // therefore gets this prepared answer, and its "Normal" is what puts the combo back to
        // item 0 although the user had chosen item 1.
        fake.status(QStringLiteral("mdfe"), "AMBIENTE=2 - Homologação|MODOATUAL=Normal|NORMAL=107 Serviço em Operação|[Estatística]");
        fake.clearRequests();
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        // The text is built from the answer's parts after EXCEPTION, the kind of failure and its
        // description, joined by a blank.
        dialogs().expect(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\n"
                                        "EspdManModoInvalidoException Modo bloqueado"));
        escolheModo(f, 1);
        // A refused switch takes exactly two requests: the attempt, then a fresh status.
        EXPECT_EQ(caminhos(), (QStringList{QStringLiteral("/ManagerAPIWeb/mdfe/modo"), QStringLiteral("/ManagerAPIWeb/mdfe/status")}));
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
    });
}

TEST_F(AbaMDFe, ThePreviewMergesThePrintableManifestsAndWarnsOfTheOthers) {
    // Makes the fake hold a printable document for this key. Without it there would be nothing to
    // download for 101.
    fake.documento(kChave101, {});
    gerencia([&](TF_eDoc& f) {
        marcaSomente(f, {101, 103});
        dialogs().expect(QStringLiteral("Os Documentos 103 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                                        "Denegados!\nOS outros Documentos Selecionados foram impressos!"));
        screen::click(f.btnPreview);
        // One file is opened although two manifests were ticked: the one in typing is left out and
        // the other still goes through.
        ASSERT_EQ(abertos.size(), 1);
        // Everything after the first blank, which is the file's path as the recorder wrote it.
        const QString arquivo = abertos.first().section(QLatin1Char(' '), 1);
        EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("MDFe"))) << arquivo.toStdString();
        QFile pdf(arquivo);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        // The content is checked as well as the name: a PDF begins with these five characters, and
        // an error text saved under the same name would not.
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
        EXPECT_TRUE(caminhos().contains(QStringLiteral("/pdf/") + kChave101 + QStringLiteral(".pdf")));
        // The button is off while the preview is made and must come back afterwards.
        EXPECT_TRUE(f.btnPreview->isEnabled());

        // A manifest in contingency prints whatever its situation; only typing in normal mode is skipped.
        sql(QStringLiteral("UPDATE palun_fis.mdfe SET forma_emissao = 2 WHERE numero_mdfe = 103"));
        fake.documento(kChave103, {});
        // Emptied so that the count below belongs to the second preview only.
        abertos.clear();
        marcaSomente(f, {103});
        screen::click(f.btnPreview);
        EXPECT_EQ(abertos.size(), 1);
        // Puts 103 back to normal emission. The next step needs it to be refused for being in
        // typing, which contingency would override.
        sql(QStringLiteral("UPDATE palun_fis.mdfe SET forma_emissao = 1 WHERE numero_mdfe = 103"));

        // Only typing manifests: the warning and nothing opened.
        abertos.clear();
        marcaSomente(f, {103});
        // The message ends after its first sentence here, as no other document was printed.
        dialogs().expect(QStringLiteral("Os Documentos 103 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"));
        screen::click(f.btnPreview);
        EXPECT_TRUE(abertos.isEmpty());

        // An error answer or a foreign address downloads nothing, opens nothing and leaves a red line.
        struct Caso {
            const char* nome;
            QByteArray resposta;
        };
        // Three answers to the print request that must not lead to a file: an error, an address on
        // a host other than the manager's, and an address that is not http.
        const Caso casos[] = {{"exception", "EXCEPTION|EspdManMDFeHandleNotFoundException|Handle não encontrado"},
                              {"foreign host", "http://198.51.100.7/pdf/" + kChave101.toLatin1() + ".pdf"},
                              {"not http", "file:///etc/passwd"}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            fake.clearRequests();
            // Used for one request only, the print request, whatever the document kind in its
            // path.
            fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, c.resposta));
            marcaSomente(f, {101});
            screen::click(f.btnPreview);
            EXPECT_TRUE(abertos.isEmpty());
            // The print request is the only one made. A second path in the list would mean that
            // the form had followed the address it was given.
            EXPECT_EQ(caminhos(), QStringList{QStringLiteral("/ManagerAPIWeb/mdfe/imprime")});
            EXPECT_EQ(corUltima(f), ui::clRed);
            EXPECT_TRUE(f.btnPreview->isEnabled());
        }
    });
    // These failures show up as red lines in the log and not as error boxes.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AbaMDFe, TheEmailGoesToEveryAddressOfEachManifestOneByOne) {
    // The receiver has two billing addresses and a blank one; the emitter (the carrier) one.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
                       "VALUES (901, 4, 'FA', 'compras+mdfe@sitioboaesperanca.com.br')"));
    // An address made of a blank only. It must not produce a message, or the count of six below
    // would be eight.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES (902, 4, 'FA', ' ')"));
    // Of type 'CO' and not 'FA'. It does not appear among the expected addresses, so no message
    // goes to it.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
                       "VALUES (903, 4, 'CO', 'cobranca@sitioboaesperanca.com.br')"));
    gerencia([&](TF_eDoc& f) {
        marcaSomente(f, {101, 102});
        screen::click(f.btnReenvia);
        const auto emails = fake.emails();
        // Two manifests times three addresses: two of the receiver and one of the carrier.
        ASSERT_EQ(emails.size(), 6);
        // In alphabetical order, which is the order the messages are sent in for each manifest.
        const QStringList enderecos = {QStringLiteral("compras+mdfe@sitioboaesperanca.com.br"), QStringLiteral("faturamento@pantanalcargas.com.br"),
                                       QStringLiteral("jose.ferreira@sitioboaesperanca.com.br")};
        // All addresses of 101 come before those of 102. For i = 4, `i % 3` is 1, the second
        // address, and since 4 is not below 3 the key is that of 102.
        for (int i = 0; i < emails.size(); ++i) {
            const QStringList linhas = emails[i].texto.split(QStringLiteral("\r\n"));
            EXPECT_EQ(linhas.at(0), QStringLiteral("EmailDestinatario=") + enderecos[i % 3]);
            EXPECT_EQ(linhas.at(1), QStringLiteral("ChaveNota=") + (i < 3 ? kChave101 : kChave102));
            // Each message names a single address, so no recipient sees the others.
            EXPECT_EQ(emails[i].texto.count(QStringLiteral("EmailDestinatario=")), 1);
            EXPECT_TRUE(linhas.contains(QStringLiteral("AnexaPDF=1")));
        }
        EXPECT_TRUE(log(f).contains(QStringLiteral("E-mail enviado para faturamento@pantanalcargas.com.br! MDFe: 102 ! Destinatário "
                                                   ":faturamento@pantanalcargas.com.br")));
        // A manifest in typing is refused before anything is sent.
        marcaSomente(f, {101, 103});
        // One manifest in typing blocks the whole selection: 101 could be sent on its own, but the
        // total stays at six.
        dialogs().expect(QStringLiteral("Para a(s) mdfe(s) 103 selecionada(s) não é permitido envio de email!"));
        screen::click(f.btnReenvia);
        EXPECT_EQ(fake.emails().size(), 6);
    });
}

TEST_F(AbaMDFe, TheXmlExportWritesTheKeysFileInTheChosenFolder) {
    // Only the XML is given for this key. The other two parts of the document stay empty, as the
    // export does not need them.
    fake.documento(kChave101, {QStringLiteral("<mdfeProc versao=\"3.00\"/>"), {}, {}});
    // The folder and whatever the export wrote in it are removed at the end of the test.
    QTemporaryDir destino;
    gerencia([&](TF_eDoc& f) {
        marcaSomente(f, {101});
        // Answers the folder dialog. It has to be queued before the click, like the message boxes.
        dialogs().expectFile(QString(), destino.path());
        screen::click(f.btnExporta);
        QFile xml(QDir(destino.path()).filePath(kChave101 + QStringLiteral(".xml")));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        // The file holds the manager's text byte for byte, with nothing added or encoded anew.
        EXPECT_EQ(xml.readAll(), QByteArray("<mdfeProc versao=\"3.00\"/>"));
        // A typing manifest is refused.
        marcaSomente(f, {101, 103});
        // As with the e-mail, one manifest in typing stops the export of the other. No folder is
        // asked for, so none is queued.
        dialogs().expect(QStringLiteral("O(s) MDFe(s) 103 selecionado(s) não podem ser exportados!"));
        screen::click(f.btnExporta);
        // A key that is no access key never names a file.
        sql(QStringLiteral("UPDATE palun_fis.mdfe SET chave_acesso = '../../../tmp/x' WHERE numero_mdfe = 102"));
        marcaSomente(f, {102});
        // The folder is asked for before the key is looked at, hence both an answer for the folder
        // and the message are needed.
        dialogs().expectFile(QString(), destino.path());
        dialogs().expect(QStringLiteral("Problemas ao exportar XML!\nChave de acesso inválida: ../../../tmp/x"));
        screen::click(f.btnExporta);
        // Only the file from the first export is there: the refused key wrote nothing in the
        // chosen folder.
        EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList{kChave101 + QStringLiteral(".xml")});
    });
    // The refused key is reported as an error, while the manifest in typing was only a warning.
    // That makes one entry and not two.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(), QStringLiteral("Problemas ao exportar XML!\nChave de acesso inválida: ../../../tmp/x"));
}

// ---- the point-of-sale interface ----

class PontoDeVenda : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // The manager set up for the company of its list, as the terminals' programs find it.
        sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT 16, id_mdfe FROM palun_fis.mdfe"));
        f.reset(ui::CreateForm<TF_eDoc>(nullptr));
        // The list is opened before the parameters are read: the empty argument passed next gives
        // no company, and it is then taken from the list.
        f->Q_MDFe.Open();
        f->configurarParametrosEDoc(core::Variant());
    }
    void TearDown() override {
        // The form goes first, so that it is no longer there when the base fixture is torn down.
        f.reset();
        GerenciadorEDoc::TearDown();
    }
    // Owns the form through a deleter of the test support, since forms are released by the
    // library's own call.
    std::unique_ptr<TF_eDoc, screen::Liberador> f;
};

TEST_F(PontoDeVenda, TheNFCeAndNFeModesAreAskedAsTheTerminalsCodeThem) {
    // The terminals' codes become the manager's: "9" is asked as "10", "5" as "FSDA" and "1" stays
    // "1". For "7" a request still goes out, with an empty mode, so the list has four entries.
    for (const char* codigo : {"9", "7", "5", "1"}) f->SetarModoManagerNFCe(QLatin1String(codigo));
    EXPECT_EQ(fake.modosPedidos(), (QStringList{QStringLiteral("10"), QString(), QStringLiteral("FSDA"), QStringLiteral("1")}));
    dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência FS-DA\n"));
    f->AlterarModoNFeParametros(QStringLiteral("FS-DA"));
    dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"));
    f->AlterarModoNFeParametros(QStringLiteral("Normal"));
    // An empty mode asks nothing and shows nothing. The comparison below, which skips the first
    // four requests, finds only the two named modes.
    f->AlterarModoNFeParametros(QString());
    EXPECT_EQ(fake.modosPedidos().mid(4), (QStringList{QStringLiteral("FSDA"), QStringLiteral("Normal")}));
    EXPECT_TRUE(f->verificarManagerAtivoNFCe());
    fake.numeroAutomatico(true);
    EXPECT_EQ(edoc::valorConfiguracao(f->ConsultaFormaEmissaoNFE(), QStringLiteral("NumeroAutomatico")), QStringLiteral("1"));
    fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, "EXCEPTION|EspdManNFCeStandByException|x"));
    // Both an error answer and a manager that does not respond count as inactive. The caller gets
    // false and no exception.
    EXPECT_FALSE(f->verificarManagerAtivoNFCe());
    fake.stop();
    EXPECT_FALSE(f->verificarManagerAtivoNFCe());
    // With the manager stopped, the attempt to set a mode ends in a message box and not in an
    // exception.
    dialogs().expect(QStringLiteral("Problemas ao alterar Modo!\n"));
    f->SetarModoManagerNFCe(QStringLiteral("5"));
}

// A mode as the manager writes it and the number the terminals know it by.
struct CasoModoPDV {
    const char* modo;
    int esperado;
};

TEST_F(PontoDeVenda, TheNFeStatusMapsTheModeAndKeepsAnUnknownOne) {
    // Several names share a number: FSDA and FS are 1, SVCAN and EPEC are 4. OFFLINE is not among
    // the modes recognised, so it gives back the previous status's 7.
    const CasoModoPDV casos[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1},    {"DPEC", 2},   {"SCAN", 3},
                                 {"SVCAN", 4},  {"EPEC", 4}, {"SVCRS", 5}, {"OFFLINE", 7}};
    for (const CasoModoPDV& c : casos) {
        SCOPED_TRACE(c.modo);
        // The line break between the first two fields is part of the test: the mode must be found
        // in spite of it.
        const QString resposta = QStringLiteral("AMBIENTE=2 - Homologação|\r\nMODOATUAL=") + QLatin1String(c.modo) +
                                 QStringLiteral("|SCAN=107 SVC em operação|NORMAL=108 Paralisado|[Estatística]");
        TStatusNFCe anterior;
        // 7 is expected from none of the recognised modes, so getting it back can only mean that
        // the old value was kept.
        anterior.Modo = 7;
        const TStatusNFCe s = f->ValidarStatusNFeParametros(resposta, anterior);
        EXPECT_EQ(s.Modo, c.esperado);
        EXPECT_EQ(s.Ambiente, QStringLiteral("2 - Homologação"));
        // The numeric code before each text is dropped: "107 SVC em operação" becomes "SVC em
        // operação". SCAN and NORMAL fill separate fields.
        EXPECT_EQ(s.SitScan, QStringLiteral("SVC em operação"));
        EXPECT_EQ(s.SitSefaz, QStringLiteral("Paralisado"));
    }
    fake.status(QStringLiteral("nfe"), "AMBIENTE=1|MODOATUAL=EPEC|SCAN=107 x|NORMAL=107 y|[Estatística]");
    // The two routines chained as a caller would: the first fetches the answer and the second
    // reads it, here without a previous status.
    EXPECT_EQ(f->ValidarStatusNFeParametros(f->ConsultarStatusNFeParametros()).Modo, 4);
    fake.status(QStringLiteral("nfe"), "EXCEPTION|EspdManNFeHandleNotFoundException|sem serviço");
    // An error answer raises here, unlike in the check of the NFC-e manager, which only returns
    // false.
    EXPECT_THROW(f->ConsultarStatusNFeParametros(), core::Exception);
}

TEST_F(PontoDeVenda, TheCompanysActiveTerminalsTakeTheEmissionTypeAndLogIt) {
    // A row of the terminals' table. A null `data` means a terminal that has no contingency date.
    struct Terminal {
        int seq, empresa, ativo;
        const char* modo;
        const char* data;
    };
    // Only 1, 2 and 3 may get a log row: they belong to company 1, are active and are ONLINE.
    // Terminal 4 is inactive, 5 is OFFLINE and 6 belongs to company 2.
    const Terminal terminais[] = {{1, 1, 1, "ONLINE", "10/12/2026 08:00:00"}, {2, 1, 1, "ONLINE", nullptr}, {3, 1, 1, "ONLINE", nullptr},
                                  {4, 1, 0, "ONLINE", nullptr},               {5, 1, 1, "OFFLINE", nullptr}, {6, 2, 1, "ONLINE", nullptr}};
    sql(QStringLiteral("DELETE FROM palun_pdv.pdv"));  // only the terminals below
    for (const Terminal& t : terminais)
        sql(QStringLiteral("INSERT INTO palun_pdv.pdv (sequencial_pdv, codigo_empresa, ativo, modo_integracao, tipo_emissao, contingencia_data) "
                           "VALUES (:1, :2, :3, :4, '1', TO_DATE(:5, 'DD/MM/YYYY HH24:MI:SS'))"),
            {t.seq, t.empresa, t.ativo, QLatin1String(t.modo), t.data ? db::Variant(QLatin1String(t.data)) : db::Variant()});
    // Holds a quote and SQL words, so the comparison proves that the reason is stored character by
    // character as plain text.
    const QString motivo = QStringLiteral("Sefaz fora do ar; it's ') OR 1=1 --");
    // Terminal 2 is the one that reports the change. It gets the reason as given, while the log
    // rows of the other two start with a note saying which terminal caused it.
    f->InserirLogTipoEmissao(2, QStringLiteral("9"), 77, 1, motivo, QStringLiteral("CAIXA2"), QStringLiteral("OFFLINE"), tcBDE);
    auto st = banco->conn().prepare(QStringLiteral("SELECT sequencial_pdv, motivo, tipo_emissao, usuario, id_usuario, contingencia_forma, "
                                                   "TO_CHAR(data, 'DD/MM/YYYY') FROM palun_pdv.pdv_log_tipo_emissao ORDER BY sequencial_pdv"));
    st->execute();
    QStringList linhas;
    while (st->fetch()) {
        QStringList l;
        // The first six columns are compared for every row. The date joins only for terminal 1,
        // whose log takes the day of its own contingency date, 10/12/2026; the rows without such a
        // date are compared without it.
        for (int i = 0; i < 6; ++i) l << core::VarToStr(st->value(i));
        if (st->value(0).toInt() == 1) l << core::VarToStr(st->value(6));
        linhas << l.join(QLatin1Char('|'));
    }
    const QString outro = QStringLiteral("Tipo Emissão Alterado pelo PDV:  2 Motivo: ") + motivo;
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1|") + outro + QStringLiteral("|9|CAIXA2|77|OFFLINE|10/12/2026"),
                                   QStringLiteral("2|") + motivo + QStringLiteral("|9|CAIXA2|77|OFFLINE"),
                                   QStringLiteral("3|") + outro + QStringLiteral("|9|CAIXA2|77|OFFLINE")}));
    // Each of the three rows must get an id of its own.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(DISTINCT id_pdv_log_tipo_emissao) FROM palun_pdv.pdv_log_tipo_emissao")), 3);

    // The type reaches the company's active terminals; a zero date clears the contingency date.
    f->AtualizarTipoEmissaoPDVs(QStringLiteral("9"), tcBDE, 1, motivo, core::TDateTime::fromParts(2026, 12, 11, 14, 30, 5));
    // Four and not three: the update reaches terminals 1, 2, 3 and 5. Being OFFLINE keeps terminal
    // 5 out of the log, but not out of this.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_pdv.pdv WHERE tipo_emissao = '9' AND contingencia_motivo = :1 "
                                          "AND TO_CHAR(contingencia_data, 'DD/MM/YYYY HH24:MI:SS') = '11/12/2026 14:30:05'"),
                           {motivo}),
              4);
    f->AtualizarTipoEmissaoPDVs(QStringLiteral("1"), tcBDE, 1, QString(), core::TDateTime());
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_pdv.pdv WHERE tipo_emissao = '1' AND contingencia_data IS NULL "
                                          "AND codigo_empresa = 1 AND ativo = 1")),
              4);
    // The date of terminal 1, set at the start, is gone as well.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_pdv.pdv WHERE contingencia_data IS NOT NULL")), 0);
    // Terminal 6 belongs to company 2 and still has the type it was inserted with.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_pdv.pdv WHERE tipo_emissao = '1' AND codigo_empresa = 2")), 1);
    // The point of sale's own connection does not exist here: the call says so and writes nothing.
    EXPECT_THROW(f->AtualizarTipoEmissaoPDVs(QStringLiteral("5"), tcDBE, 1, QString(), core::TDateTime()), core::Exception);
    // The call failed before writing, so no terminal took type 5.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_pdv.pdv WHERE tipo_emissao = '5'")), 0);
}

// ---- technical notes ----

struct CasoVigencia {
    const char* nome;
    const char* data;  // the row of note 2021.001 1.01 for model 58 in homologation; null: none
    double id_mdfe;
    bool vigente;
};

// A note is in force from its date and time on, that very minute included: 10:15:00 counts when
// the clock reads 10:15, the next day does not. A date of 01/01/2021 or earlier counts as no date
// at all, so those rows give false although they lie in the past.
TEST_F(PontoDeVenda, AManifestFollowsATechnicalNoteFromItsDateOnTheServersClock) {
    // The server's clock reads 09/03/2026 10:15; the status label says homologation.
    f->lblAmbiente->setCaption(QStringLiteral("2 - Homologação"));
    const CasoVigencia casos[] = {
        {"no row", nullptr, 2, false},
        {"before 2021", "2020-12-31 00:00:00", 2, false},
        {"on 01/01/2021", "2021-01-01 00:00:00", 2, false},
        {"today", "2026-03-09 00:00:00", 2, true},
        {"this very minute", "2026-03-09 10:15:00", 2, true},
        {"tomorrow", "2026-03-10 00:00:00", 2, false},
        {"no such manifest", "2026-03-09 00:00:00", 999, false},
    };
    for (const CasoVigencia& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts without a row, so the first one really tests the lack of it.
        sql(QStringLiteral("DELETE FROM palun_pdv.nota_tecnica_vigencia WHERE codigo = '2021.001'"));
        if (c.data)
            sql(QStringLiteral("INSERT INTO palun_pdv.nota_tecnica_vigencia (codigo, versao, modelo, ambiente, data_vigencia) "
                               "VALUES ('2021.001', 1.01, '58', 'H', TO_DATE(:1, 'YYYY-MM-DD HH24:MI:SS'))"),
                {QLatin1String(c.data)});
        // For manifest 999 the answer is false even with a valid row, because its model can't be
        // found.
        EXPECT_EQ(f->notaTecnica2021001Vigente(c.id_mdfe), c.vigente);
    }
    EXPECT_EQ(f->dataVigenciaNotaTecnicaMDFe(QStringLiteral("2021.001"), 1.01, 999), core::EncodeDate(2021, 1, 1));
    // The row is the homologation's: production, the model of an NF-e or another version do not see it.
    f->lblAmbiente->setCaption(QString());
    // With an empty environment label the row for 'H' is not used.
    EXPECT_FALSE(f->notaTecnica2021001Vigente(2));
    f->lblAmbiente->setCaption(QStringLiteral("2 - Homologação"));
    // Asked by model directly, a lack of rows gives the zero date. The manifest's version gives
    // 01/01/2021 instead, so a caller must not compare the two in the same way.
    EXPECT_EQ(f->dataVigenciaNotaTecnica(QStringLiteral("2021.001"), QStringLiteral("55"), QStringLiteral("H"), 1.01, 1), core::TDateTime());
    EXPECT_FALSE(f->notaTecnica2021002Vigente(2));
    // In force since 2025, well before the server's date. It is stored under another note code, so
    // it changes nothing for the two notes checked before.
    sql(QStringLiteral("INSERT INTO palun_pdv.nota_tecnica_vigencia (codigo, versao, modelo, ambiente, data_vigencia) "
                       "VALUES ('2022.001', 1, '58', 'H', TO_DATE('2025-06-02', 'YYYY-MM-DD'))"));
    EXPECT_TRUE(f->notaTecnica2022001Vigente(2));
    // A manifest of another document model reads that model's row.
    sql(QStringLiteral("UPDATE palun_fis.mdfe SET modelo_codigo_documento = NULL WHERE id_mdfe = 2"));
    // With the manifest's model null the row of model 58 is still the one found, so the answer
    // stays true.
    EXPECT_TRUE(f->notaTecnica2022001Vigente(2));
    // The point of sale's connection is not there: its date is not made up.
    EXPECT_THROW(f->dataVigenciaNotaTecnicaPDV(QStringLiteral("2022.001"), QStringLiteral("65"), QStringLiteral("P"), 1, 1), core::Exception);
}

TEST_F(PontoDeVenda, TheIntermediaryOfANoteAndTheCompanyOfADocument) {
    // The intermediary belongs to the order category and not to the note. A note gets it through
    // its `categoria` column, which the next update sets on 9001.
    sql(QStringLiteral("INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, cnpj_intermediador, identificacao_perfil) "
                       "VALUES (71, '09339936000116', 'loja-parceira-77')"));
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET categoria = 71 WHERE id_nota_fiscal = 9001"));
    EXPECT_EQ(f->cnpjIntermediadorNFe(9001), QStringLiteral("09339936000116"));
    EXPECT_EQ(f->identificacaoPerfilNFe(9001), QStringLiteral("loja-parceira-77"));
    // Note 9002 was not linked to this category, and 424242 does not exist. Both give an empty
    // text and no error.
    EXPECT_EQ(f->cnpjIntermediadorNFe(9002), QString());
    EXPECT_EQ(f->identificacaoPerfilNFe(424242), QString());
    EXPECT_EQ(f->empresaNotaFiscal(9001), 1);
    // 0 stands for a note that was not found.
    EXPECT_EQ(f->empresaNotaFiscal(424242), 0);
    double empresa = 0;
    QString modelo;
    // The company and the model come back through the arguments. The result tells whether the
    // manifest exists, so a caller has to look at it before using them.
    EXPECT_TRUE(f->empresaModeloMDFe(empresa, modelo, 2));
    EXPECT_EQ(empresa, 1);
    EXPECT_EQ(modelo, QStringLiteral("58"));
    EXPECT_FALSE(f->empresaModeloMDFe(empresa, modelo, 999));
    EXPECT_THROW(f->empresaCupom(1), core::Exception);
    // The manager numbers NF-e, NFC-e, MDF-e and CT-e only: NFS-e asks nothing.
    fake.clearRequests();
    // Starts with a value so that an empty one afterwards proves it was cleared, and not merely
    // left alone.
    QString valor = QStringLiteral("x");
    f->consultarNumeracaoAutomatica(QStringLiteral("NFSE"), valor);
    EXPECT_TRUE(valor.isEmpty());
    EXPECT_TRUE(fake.requests().empty());
    // For a manifest the same routine does ask: a single request to the manifest's mode path,
    // whose answer carries the setting.
    fake.numeroAutomatico(true);
    f->consultarNumeracaoAutomatica(QStringLiteral("MDFE"), valor);
    EXPECT_EQ(valor, QStringLiteral("1"));
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests().front().path, QStringLiteral("/ManagerAPIWeb/mdfe/modo"));
    // The series rule of a person issuer is the NF-e text's own.
    EXPECT_THROW(f->validarSerieEmitentePessoaFisica(919, true), core::Exception);
    // The same series 919 passes when the second argument is false, so the series alone is not
    // what is refused.
    EXPECT_NO_THROW(f->validarSerieEmitentePessoaFisica(919, false));
}

// Upper and lower case and blanks around the name do not matter, and the spelling "Amereican
// Express" is accepted too. The whole name has to match: HIPER is 17 while HIPERCARD is 07. A name
// that is not in the table, AMEX included, gives 99, and so does an empty one.
TEST(BandeiraCartao, TheBrandCodesOfThePaymentGroup) {
    const std::pair<const char*, const char*> casos[] = {
        {"VISA", "01"},     {"mastercard", "02"}, {"AMERICAN EXPRESS", "03"}, {"Amereican Express", "03"}, {" ELO ", "06"},
        {"HIPER", "17"},    {"HIPERCARD", "07"},  {"TICKET", "27"},           {"AMEX", "99"},              {"", "99"}};
    for (const auto& [nome, codigo] : casos) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(edoc::codigoBandeiraCartao(QString::fromUtf8(nome)), QLatin1String(codigo));
    }
}

}  // namespace

namespace {

// ---- the certificate line and the audit log ----

struct CasoCertificado {
    const char* nome;
    const char* resposta;  // the manager's answer
    int notificacao;       // qtd_dias_notificacao, -1 for none (50)
    const char* mensagem;
    bool vermelho;
};

// Days are counted between dates, without the time: 19/03 at 23:59:59 is 10 days from 09/03. The
// warning needs fewer days than the notice: 28/04 is 22 + 28 = 50 days away and stays silent,
// while 27/04, at 49, warns. With a notice of 90, the 60 days to 08/05 warn as well.
TEST_F(PontoDeVenda, TheCertificateLineCountsTheDaysOnTheServersClock) {
    // The server's date is 09/03/2026.
    const CasoCertificado casos[] = {
        {"10 days", "19/03/2026 23:59:59", -1, "Faltam 10 Dia(s) para vencer o Certificado Digital!", true},
        {"today", "09/03/2026", -1, "O Certificado Digital Vence Hoje!", true},
        {"yesterday", "08/03/2026 10:00:00", -1, "O Certificado Digital expirou!", true},
        {"60 days", "08/05/2026", -1, "", false},
        {"50 days, the default notice", "28/04/2026", -1, "", false},
        {"49 days", "27/04/2026", -1, "Faltam 49 Dia(s) para vencer o Certificado Digital!", true},
        {"60 days, notice of 90", "08/05/2026", 90, "Faltam 60 Dia(s) para vencer o Certificado Digital!", true},
        {"empty answer", "", -1, "Data de Validade do Certificado não encontrada!", false},
        {"not a date", "2026-05-08", -1, "Data de Validade do Certificado não encontrada!", false},
        {"impossible date", "31/02/2026", -1, "Data de Validade do Certificado não encontrada!", false},
    };
    for (const CasoCertificado& c : casos) {
        SCOPED_TRACE(c.nome);
        // Null leaves the company without a notice period of its own, which makes the default of
        // 50 apply.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET qtd_dias_notificacao = :1 WHERE codigo_empresa = 1"),
            {c.notificacao < 0 ? db::Variant() : db::Variant(c.notificacao)});
        // Reads the parameters again, so that the notice period just stored is the one used by the
        // check.
        f->configurarParametrosEDoc(core::Variant());
        fake.vencimentoCertificado(QLatin1String(c.resposta));
        f->VerificaVencimentoCertificado(QStringLiteral("mdfe"));
        EXPECT_EQ(f->lblInfoCertificado->Caption(), QString::fromUtf8(c.mensagem));
        // Tells whether the answer held a usable date. If so, the second label repeats it exactly
        // as received, also when no warning is due; if not, that label is empty.
        const bool data = QString::fromUtf8(c.mensagem) != QStringLiteral("Data de Validade do Certificado não encontrada!");
        EXPECT_EQ(f->lblInfoDataCertificado->Caption(), data ? QLatin1String(c.resposta) : QString());
        // Red goes with the warnings, today and expired included. A date that could not be read is
        // not red.
        EXPECT_EQ(f->lblInfoDataCertificado->FontColor() == ui::clRed, c.vermelho);
    }
    EXPECT_EQ(fake.requests().back().path, QStringLiteral("/ManagerAPIWeb/mdfe/modo"));
    // The fake's log holds the query's items sorted by name.
    EXPECT_EQ(fake.requests().back().query, QStringLiteral("CNPJ=11222333000181&GETVENCIMENTOCERTIFICADO=&Grupo=matriz"));
    // A manager that does not answer: the error box, nothing raised.
    fake.stop();
    dialogs().expect(QStringLiteral("Não foi possível conectar ao Manager eDoc. Verifique se o serviço está ativo e a conexão de rede!\n"));
    EXPECT_NO_THROW(f->VerificaVencimentoCertificado(QStringLiteral("mdfe")));
    // With no answer the earlier text does not linger: the line is emptied, so it can't be taken
    // for a current one.
    EXPECT_TRUE(f->lblInfoCertificado->Caption().isEmpty());
}

// Writing this row is a side task of handling an answer, so a failure in it must not reach the
// caller. The text has a quote and SQL words and must be found unchanged.
TEST_F(PontoDeVenda, TheAuditRowOfAnAnswerNeverStopsItsCaller) {
    const QString texto = QStringLiteral("Retorno MDFE - 101 - x|Lote 7 recebido'); DELETE FROM palun.log_palun; --");
    f->Registra_Log_Retorno(QStringLiteral("F_eDoc"), QStringLiteral("insert"), texto);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.log_palun WHERE form = 'F_eDoc' AND action = 'insert' "
                                          "AND observacao = :1 AND data IS NOT NULL AND usuario IS NOT NULL"),
                           {texto}),
              1);
    // A form name longer than its column: whatever the database makes of it, the caller goes on.
    EXPECT_NO_THROW(f->Registra_Log_Retorno(QString(300, QLatin1Char('F')), QStringLiteral("insert"), texto));
    // The creation resets what the billing-date check reads.
    EXPECT_EQ(f->vParametroDataFaturamento, 0);
    // Nothing of an earlier billing date may carry over into a newly created form.
    EXPECT_TRUE(f->vDataFaturamento.isEmpty());
    EXPECT_FALSE(f->TabSheetDFe->TabVisible());
}

}  // namespace

namespace {

// ---- billing date, slaughter tally, retained ICMS-ST ----

struct CasoFaturamento {
    const char* nome;
    const char* situacao;  // the control row of 10/03/2026; null: none
    const char* saida;     // the invoice's exit date
    const char* recusa;    // null: accepted
};

// The day's own state is checked before the invoice's date: it must have a row, and the row must
// be 'A', not 'P' or 'F'. The exit date is then compared by day, so 18:40 on the 10th is accepted
// and 23:59 on the 9th is not. Dates are read as day/month/year; "2026-03-10" is refused as
// invalid.
TEST_F(PontoDeVenda, TheExitDateMustBeTheOpenBillingDate) {
    const CasoFaturamento casos[] = {
        {"no row", nullptr, "10/03/2026", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"not opened", "P", "10/03/2026", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"closed", "F", "10/03/2026", "Operação não permitida! A Data de Faturamento escolhida está Fechada! "},
        {"before", "A", "09/03/2026 23:59:00",
         "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela principal! "
         "(Data Saída Nota: 09/03/2026 23:59:00 Data de Faturamento: 10/03/2026)"},
        {"after", "A", "11/03/2026", "A Data Movimento 11/03/2026 maior que a Data do Faturamento 10/03/2026"},
        {"equal", "A", "10/03/2026", nullptr},
        {"equal with its time", "A", "10/03/2026 18:40:00", nullptr},
        {"not a date", "A", "2026-03-10", "Data de faturamento inválida: 2026-03-10"},
    };
    for (const CasoFaturamento& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the rows of both companies, as company 2's is inserted again in every round.
        sql(QStringLiteral("DELETE FROM palun_fis.controle_data_faturamento"));
        if (c.situacao)
            sql(QStringLiteral("INSERT INTO palun_fis.controle_data_faturamento (codigo_empresa, data_faturamento, situacao) "
                               "VALUES (1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), :1)"),
                {QLatin1String(c.situacao)});
        // Another company's open day changes nothing.
        sql(QStringLiteral("INSERT INTO palun_fis.controle_data_faturamento (codigo_empresa, data_faturamento, situacao) "
                           "VALUES (2, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 'A')"));
        // A refusal is a message box followed by an EAbort, which stops the caller without a
        // second message of its own.
        if (c.recusa) {
            dialogs().expect(QString::fromUtf8(c.recusa));
            EXPECT_THROW(f->validarDataFaturamento(QStringLiteral("10/03/2026"), QLatin1String(c.saida), 1), core::EAbort);
        } else {
            EXPECT_NO_THROW(f->validarDataFaturamento(QStringLiteral("10/03/2026"), QLatin1String(c.saida), 1));
        }
    }
    // The billing date is checked as a date as well, and not only the exit date: there is no 31
    // February.
    dialogs().expect(QStringLiteral("Data de faturamento inválida: 31/02/2026"));
    EXPECT_THROW(f->validarDataFaturamento(QStringLiteral("31/02/2026"), QStringLiteral("10/03/2026"), 1), core::EAbort);
}

// The order is reached through a chain: order 500 has settlement 1, which has batch 11, which is
// in tally 21. Removing a link, as the other order 501 lacks them, gives false.
TEST_F(PontoDeVenda, AnOrderIsClosedForTheTallyWhenOneOfItsBatchesIs) {
    sql(QStringLiteral("INSERT INTO palun_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa) VALUES (1, 500, 1)"));
    sql(QStringLiteral("INSERT INTO palun_pec.lote_abate (id_lote_abate, data) VALUES (11, TO_DATE('02/03/2026 06:00', 'DD/MM/YYYY HH24:MI'))"));
    // Linked to no settlement. It exists so that there is a batch on 03/03, the day the tally is
    // moved to at the end.
    sql(QStringLiteral("INSERT INTO palun_pec.lote_abate (id_lote_abate, data) VALUES (12, TO_DATE('03/03/2026', 'DD/MM/YYYY'))"));
    sql(QStringLiteral("INSERT INTO palun_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 11)"));
    // The tally's date has no time while batch 11 was slaughtered at 06:00, so the two have to be
    // matched by day.
    sql(QStringLiteral("INSERT INTO palun_pcp.sigsif_apuracao_abate (id_sigsif_apuracao_abate, data_abate, situacao) "
                       "VALUES (21, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 'A')"));
    sql(QStringLiteral("INSERT INTO palun_pcp.sigsif_apuracao_abate_lote (id_sigsif_apuracao_abate, id_lote_abate) VALUES (21, 11)"));
    EXPECT_FALSE(f->apuracaoSigSifEncerrada(500)) << "the tally is open";
    sql(QStringLiteral("UPDATE palun_pcp.sigsif_apuracao_abate SET fechamento_data = TO_DATE('04/03/2026', 'DD/MM/YYYY') WHERE id_sigsif_apuracao_abate = 21"));
    EXPECT_FALSE(f->apuracaoSigSifEncerrada(500)) << "a closing date alone, still 'A'";
    // Only the status 'F' counts as closed. The closing date set before it made no difference by
    // itself.
    sql(QStringLiteral("UPDATE palun_pcp.sigsif_apuracao_abate SET situacao = 'F' WHERE id_sigsif_apuracao_abate = 21"));
    EXPECT_TRUE(f->apuracaoSigSifEncerrada(500));
    EXPECT_FALSE(f->apuracaoSigSifEncerrada(501)) << "another order";
    // A closed tally of another day does not reach the order's batch.
    sql(QStringLiteral("UPDATE palun_pcp.sigsif_apuracao_abate SET data_abate = TO_DATE('03/03/2026', 'DD/MM/YYYY') WHERE id_sigsif_apuracao_abate = 21"));
    // The tally is still closed and still linked to batch 11, but its day is now 03/03 and the
    // batch's is 02/03.
    EXPECT_FALSE(f->apuracaoSigSifEncerrada(500));
}

TEST_F(PontoDeVenda, UndoingAnInvoicesBillingGivesItsRetainedUnitsBackToTheOtherInvoice) {
    // A purchase invoice of the demo bought 100 units of material 10 (two items of 60 and 40) and 20 of
    // material 11; invoice 1 used 30 of material 10, invoice 2 used 50 of it and 20 of material 11.
    const int compra = banco->conta(QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada"));
    // The demo's own items of these two materials would add to the totals. Without them the
    // purchase has exactly 100 units of material 10 and 20 of material 11.
    sql(QStringLiteral("DELETE FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1 AND codigo_material IN (10, 11)"), {compra});
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade) "
                       "VALUES (70011, :1, 10, 60)"), {compra});
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade) "
                       "VALUES (70012, :1, 10, 40)"), {compra});
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade) "
                       "VALUES (70013, :1, 11, 20)"), {compra});
    // One use of a purchase's units by an outgoing invoice: how many it took and how many are left
    // of that material.
    struct Linha {
        int id, material, saida;
        double utilizadas, disponiveis;
    };
    // The starting balances agree with the purchase: 100 - 30 - 50 leaves 20 of material 10, and
    // 20 - 20 leaves none of material 11.
    for (const Linha& l : {Linha{1, 10, 1, 30, 20}, Linha{2, 10, 2, 50, 20}, Linha{3, 11, 2, 20, 0}})
        sql(QStringLiteral("INSERT INTO palun_ven.controle_icmsst_retido (id_controle_icmsst_retido, sequencial_nota_entrada, codigo_material, "
                           "sequencial_nota_saida, unidades_utilizadas, unidades_disponiveis) VALUES (:1, :2, :3, :4, :5, :6)"),
            {l.id, compra, l.material, l.saida, l.utilizadas, l.disponiveis});
    // Reads the balance from the table each time, so it sees what the routine has just written.
    const auto disponiveis = [&](int id) {
        return core::VarToFloat(db::selectValue(banco->conn(),
                                                QStringLiteral("SELECT unidades_disponiveis FROM palun_ven.controle_icmsst_retido "
                                                               "WHERE id_controle_icmsst_retido = :1"),
                                                {id}));
    };
    // Invoice 2's billing undone: invoice 1's row has all but its own 30 units again; material 11 had no other user.
    f->recalcularControleICMSSTRetido(QStringLiteral("2"));
    // Runs after the recalculation, while which invoice 2's rows were still in the table. The two
    // calls form one operation in this order.
    f->excluirControleICMSSTRetido(2);
    // Both purchase items count: 60 + 40 - 30 = 70. Taking only one of them would give 30 or 10.
    EXPECT_EQ(disponiveis(1), 70);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = 2")), 0);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido")), 1);
    // Invoice 1 now alone: its rows go and nothing is updated.
    sql(QStringLiteral("UPDATE palun_ven.controle_icmsst_retido SET unidades_disponiveis = 5 WHERE id_controle_icmsst_retido = 1"));
    // The 5 set just before fits no calculation over this purchase, so finding it unchanged proves
    // that the row was not touched.
    f->recalcularControleICMSSTRetido(QStringLiteral("1"));
    EXPECT_EQ(disponiveis(1), 5);
    f->excluirControleICMSSTRetido(1);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido")), 0);
    // An invoice that used nothing.
    EXPECT_NO_THROW(f->recalcularControleICMSSTRetido(QStringLiteral("3")));
}

}  // namespace

namespace {

TEST_F(AbaMDFe, TheNotesOfATypedManifestAreSavedToItsComplementaryInformation) {
    gerencia([&](TF_eDoc& f) {
        // Only a manifest in typing may have its notes changed, and of the demo's three that is
        // 103.
        marcaSomente(f, {103});
        // The checks on the dialog sit inside its handler and would pass unnoticed if it never
        // opened. The flag is tested after the click for that reason.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_eDocObservacao"), [&](ui::Form& d) {
            mostrou = true;
            auto* memo = screen::find<ui::DBMemo>(&d, QStringLiteral("DBMemo1"));
            ASSERT_TRUE(memo);
            EXPECT_FALSE(memo->isReadOnly());
            // Typed after the text already there, with a leading blank to keep them apart. The
            // check below looks at the end of the stored text and leaves the beginning open.
            screen::type(memo, QStringLiteral(" Lacre 4471"));
            screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Grava")));
        });
        screen::click(f.btnObservacaoMDFe);
        EXPECT_TRUE(mostrou);
        // The notes query serves more than one kind of document and tells them apart by this type.
        EXPECT_EQ(f.Q_Observacoes.FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("mdf"));
    });
    // Id 2 is manifest 101, which was not ticked. Its text must not have received the note typed
    // for 103, whose id is 1.
    const QString antes = core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT informacao_complementar FROM palun_fis.mdfe WHERE id_mdfe = 2")));
    EXPECT_TRUE(core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT informacao_complementar FROM palun_fis.mdfe WHERE id_mdfe = 1")))
                    .endsWith(QStringLiteral(" Lacre 4471")));
    EXPECT_FALSE(antes.contains(QStringLiteral("Lacre 4471")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
