// The document manager screen on the demo documents, against the fake manager: the log-in,
// the status and the modes, FS-DA refused, a dead manager, the EPEC strip, the reduced form
// of an imported invoice, and the NF-e selection checks.
#include "edoc/U_eDoc.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Waiting.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/core/Settings.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <QDate>
#include <QTemporaryDir>

#include <functional>

namespace {

TEST_F(GerenciadorEDoc, TheNoteOpensWithTheCompanysLogInModeAndCertificate) {
    // Set before the screen opens, because the callback expects the mode combo to stand on Normal
    // already, without any click.
    fake.modo(QStringLiteral("NORMAL"));
    const TNFe r = gerencia(9001, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.TabSheetNFe->TabVisible());
        EXPECT_FALSE(f.TabSheetDFe->TabVisible());
        EXPECT_FALSE(f.FSemControle);
        EXPECT_FALSE(f.pnlFalhaComunicacao->isVisible());
        EXPECT_EQ(f.comboModo->Items(), (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SCAN"), QStringLiteral("EPEC")}));
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_FALSE(f.gbMotivoContingencia->isVisible());
        EXPECT_FALSE(f.gbCancelamento->isVisible());
        // A certificate far from its date: the date only, no message.
        int a = 0, m = 0, d = 0;
        // The expected text is counted from core::Date(), the application's own clock, so the
        // result does not hang on the day the test runs.
        core::DecodeDate(core::Date(), a, m, d);
        EXPECT_EQ(f.lblInfoDataCertificado->Caption(), QDate(a, m, d).addDays(200).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(f.lblInfoCertificado->Caption().isEmpty());
        EXPECT_EQ(f.ComboBoxMotivoContingencia->Items().size(), 3);
        EXPECT_EQ(screen::find<ui::DBText>(&f, QStringLiteral("NFe_txtSITUACAO_NOTA"))->text(), QStringLiteral("Autorizada"));
        // The value in the money format from the first drawing on.
        const double valor = f.Q_NFe.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        // Below 1000 the format would show no thousands separator and the next check would prove
        // less. As ASSERT returns from the enclosing function, here it ends only the callback, not
        // the test.
        ASSERT_GE(valor, 1000.0);
        EXPECT_EQ(screen::find<ui::DBText>(&f, QStringLiteral("NFe_txtVALOR_TOTAL"))->text(), core::FormatFloat(QStringLiteral("#,0.00"), valor));
        // Every call carried the cookie, in this exact form (the fake's log masks the password).
        ASSERT_FALSE(fake.cookies().isEmpty());
        // The list was asserted to be non-empty just above, since this loop would pass without
        // checking anything on an empty one.
        for (const QString& c : fake.cookies()) EXPECT_EQ(c, kCookie);
        EXPECT_EQ(fake.refusedLogins(), 0);
        screen::snapshot(&f, QStringLiteral("edoc_nfe"));
        screen::screenshot(&f, dir.filePath(QStringLiteral("edoc_nfe.png")));
    });
    // The record comes back after the screen has closed and describes the note that was managed,
    // with its situation both as code and as text.
    EXPECT_EQ(r.id_nota, 9001);
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(r.descricao_situacao, QStringLiteral("Autorizada"));
}

// One mode as the manager reports it, the position the combo must take for it, and whether the box
// for the contingency motive must show.
struct CasoModo {
    const char* modoAtual;
    int indice;
    bool motivo;
};

// The manager answers with key=value fields separated by bars. MODOATUAL picks the entry of the
// combo, while SCAN and NORMAL feed two labels without their number: "107 SVC em operação" is
// shown as "SVC em operação". The table then feeds such texts straight to validarStatus, without a
// request.
TEST_F(GerenciadorEDoc, TheStatusSelectsTheModeTheManagerReports) {
    gerencia(9001, [&](TF_eDoc& f) {
        // "Atualiza" asks the manager, rebuilds the list with the state's SVC and reads the labels.
        fake.status(QStringLiteral("nfe"), "AMBIENTE=2 - Homologação|MODOATUAL=SVCAN|SCAN=107 SVC em operação|"
                                           "NORMAL=108 Paralisado momentaneamente|[Estatística]|Lote=1");
        screen::click(f.btnAtualizaStatus);
        // On opening, this entry reads SCAN. The click rebuilds the list, so the name at position
        // 2 follows the contingency service in use while the position stays the same.
        EXPECT_EQ(f.comboModo->Items().at(2), QStringLiteral("SVC-AN"));
        EXPECT_EQ(f.comboModo->ItemIndex(), 2);
        EXPECT_TRUE(f.gbMotivoContingencia->isVisible());
        EXPECT_EQ(f.lblAmbiente->Caption(), QStringLiteral("2 - Homologação"));
        EXPECT_EQ(f.lblScan->Caption(), QStringLiteral("SVC em operação"));
        EXPECT_EQ(f.lblSefaz->Caption(), QStringLiteral("Paralisado momentaneamente"));
        // The button locks itself after a request and the timer gives it back, which spaces out
        // the questions to the manager. Firing the timer by hand below spares the test the wait.
        EXPECT_FALSE(f.btnAtualizaStatus->isEnabled());
        EXPECT_TRUE(f.TimerAtualizaStatus->Enabled());
        // 180 s later the button comes back and the timer stops.
        f.TimerAtualizaStatus->Fire();
        EXPECT_TRUE(f.btnAtualizaStatus->isEnabled());
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
        // Several reported names share a position: FS and FSDA go to 1, SVCRS and SVCAN to 2. DPEC
        // has no entry of its own and falls back to 0 without a motive box, just as Normal does.
        const CasoModo casos[] = {{"FS", 1, true}, {"FSDA", 1, true}, {"SVCRS", 2, true}, {"SVCAN", 2, true},
                                  {"EPEC", 3, true}, {"Normal", 0, false}, {"DPEC", 0, false}};
        for (const CasoModo& c : casos) {
            SCOPED_TRACE(c.modoAtual);
            const QString modo = f.validarStatus(QStringLiteral("AMBIENTE=1|MODOATUAL=") + QLatin1String(c.modoAtual) +
                                                 QStringLiteral("|SCAN=107 a|NORMAL=107 b|[Estatística]"));
            // The reported name is returned unchanged even when the combo has no entry for it:
            // DPEC comes back as DPEC although Normal is selected.
            EXPECT_EQ(modo, QLatin1String(c.modoAtual));
            EXPECT_EQ(f.comboModo->ItemIndex(), c.indice);
            EXPECT_EQ(f.gbMotivoContingencia->isVisible(), c.motivo);
        }
    });
}

TEST_F(GerenciadorEDoc, AChangeToSvcAnSendsItsManagerName) {
    gerencia(9001, [&](TF_eDoc& f) {
        // Rebuilds the list so that position 2 is SVC-AN. Without it the entry would still be the
        // SCAN of the opening, and the mode sent would not be the one expected below.
        f.carregarModosNFe();
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência SVC-AN"));
        escolheModo(f, 2);
        // The manager gets its own spelling, SVCAN without the hyphen, while the user reads SVC-AN
        // in the combo and in the confirmation.
        EXPECT_EQ(fake.modosPedidos(), QStringList{QStringLiteral("SVCAN")});
        EXPECT_EQ(fake.modoAtual(), QStringLiteral("SVCAN"));
        EXPECT_TRUE(f.gbMotivoContingencia->isVisible());
        EXPECT_TRUE(f.RichProgresso->Lines().contains(QStringLiteral("Modo de operação alterado para SVCAN")));
        // A send in contingency without a motive is refused by the selection check.
        dialogs().expect(QStringLiteral("Somente é permitido enviar NFe em Digitação!"));
        dialogs().expect(QStringLiteral("Informe o motivo da Contingência para prosseguir!"));
        // Note 9001 is already authorised, so one click raises two messages: first that only notes
        // in typing may be sent, then that the motive is missing. The first refusal does not cut
        // the second check short.
        screen::click(f.btnEnvia);
        // A refused send must give the button back, or the user could not try again after filling
        // in the motive.
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
}

TEST_F(GerenciadorEDoc, FsdaIsRefusedWhenTheCompanyDoesNotPermitIt) {
    // Written before the screen opens, because the flag and the disabled entry are expected as
    // soon as the callback starts.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET permite_contigencia_fsda = 0 WHERE codigo_empresa = 1"));
    gerencia(9001, [&](TF_eDoc& f) {
        EXPECT_FALSE(f.vPermiteContigenciaFSDA);
        EXPECT_FALSE(f.comboModo->ItemEnabled(1));
        EXPECT_EQ(f.comboModo->Items().at(1), QStringLiteral("FS-DA (Desabilitado)"));
        // The list rebuilt by the status marks it again, once.
        f.carregarModosNFe();
        // The suffix must not pile up: a rebuild that added it to an already marked name would
        // give "FS-DA (Desabilitado) (Desabilitado)".
        EXPECT_EQ(f.comboModo->Items().at(1), QStringLiteral("FS-DA (Desabilitado)"));
        dialogs().expect(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."));
        // The choice is made although the entry is disabled, so the refusal has to come from the
        // change handler as well. It puts the combo back on Normal and sends nothing to the
        // manager.
        escolheModo(f, 1);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_TRUE(fake.modosPedidos().isEmpty());
    });
}

// FS-DA by the company's parameters row: a null flag permits it, a company without a row does not.
TEST_F(GerenciadorEDoc, FsdaPermissionFollowsTheParametersRow) {
    // The value is a piece of SQL text pasted into the UPDATE, which lets the word NULL store a
    // real null instead of a string.
    struct Caso {
        const char* valor;
        double empresa;
        bool permite;
    };
    // The last case asks for company 777, which has no row. It must get false although company 1's
    // flag stands at 1 at that moment, so the answer cannot come from another company's row.
    const Caso casos[] = {{"1", 1, true}, {"NULL", 1, true}, {"0", 1, false}, {"1", 777, false}};
    gerencia(9001, [&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.valor) + " / " + std::to_string(int(c.empresa)));
            sql(QStringLiteral("UPDATE palun_ven.parametros SET permite_contigencia_fsda = ") + QLatin1String(c.valor) +
                QStringLiteral(" WHERE codigo_empresa = 1"));
            EXPECT_EQ(f.permiteContingenciaFSDA(c.empresa), c.permite);
        }
    });
}

// Without a manager the screen still opens, but in a mode without control: the warning panel
// shows, the group of the manager's controls is hidden, and each transmission button answers with
// its own refusal. Note 9002 is in typing, so its situation is no reason to refuse the send.
TEST_F(GerenciadorEDoc, ADeadManagerLeavesTheScreenWithoutControlAndTheTransmissionsRefuse) {
    fake.stop();
    // The opening waits once: the certificate's question fails, the mode is not asked after it.
    QStringList esperas;
    // The replacement notes what each wait is for and then really waits, so the screen behaves as
    // usual. One single entry in the list proves that the question about the mode was skipped once
    // the certificate's had failed.
    core::Waiter anterior = core::setWaiter([&](core::PendingWork& w) {
        esperas << w.description();
        core::waitBlocking(w);
    });
    // Declared after the list it protects, so it runs first on leaving the scope, even after an
    // exception. Otherwise the installed waiter would keep a reference to a list that no longer
    // exists.
    const auto restaura = core::onScopeExit([&] { core::setWaiter(anterior); });
    const QString porta = QString::number(fake.port());
    // The same reason must appear in the message box and in the panel. It carries the full address
    // with its query, whereas the text of the wait, compared below, stops before the question
    // mark.
    const QString falha = QStringLiteral("Conexão recusada: http://127.0.0.1:") + porta +
                          QStringLiteral("/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=matriz&CNPJ=11222333000181 (nenhum serviço aceitou a "
                                         "conexão em 127.0.0.1, porta ") +
                          porta + QStringLiteral(": o programa não está ativo nesse endereço e porta, ou a rede bloqueia a conexão)");
    // Only the fixed beginning of the message is given here; the whole text, with the reason after
    // the line break, is compared inside the callback.
    dialogs().expect(QStringLiteral("Não foi possível conectar ao Manager eDoc. Verifique se o serviço está ativo e a conexão de rede!\n"));
    gerencia(9002, [&](TF_eDoc& f) {
        EXPECT_EQ(dialogs().messages().last().text,
                  QStringLiteral("Não foi possível conectar ao Manager eDoc. Verifique se o serviço está ativo e a conexão de rede!\n") + falha);
        EXPECT_EQ(esperas, QStringList{QStringLiteral("Comunicando com http://127.0.0.1:") + porta +
                                       QStringLiteral("/ManagerAPIWeb/nfe/modo")});
        EXPECT_TRUE(f.FSemControle);
        EXPECT_TRUE(f.pnlFalhaComunicacao->isVisible());
        EXPECT_EQ(f.lblFalhaComunicacao->text(),
                  QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [") + falha + QLatin1Char(']'));
        EXPECT_FALSE(f.GroupBoxEdoc->isVisible());
        EXPECT_TRUE(f.lblInfoDataCertificado->Caption().isEmpty());
        screen::snapshot(&f, QStringLiteral("edoc_sem_controle"));
        screen::screenshot(&f, dir.filePath(QStringLiteral("edoc_sem_controle.png")));
        dialogs().expect(QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."));
        // The refusal for lack of control comes before the checks of the selection: resolving a
        // note in typing would otherwise bring the message about notes in processing.
        screen::click(f.btnEnvia);
        dialogs().expect(QStringLiteral("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle."));
        screen::click(f.btnCancela);
        dialogs().expect(QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."));
        screen::click(f.btnResolve);
    });
}

// The count of 2 is made of the demo's note 9003 and 9101. Note 9102 is left out because digits 21
// and 22 of its access key, the document model, are 65 instead of 55; 9103 is model 55 but belongs
// to company 2.
TEST_F(GerenciadorEDoc, TheEpecStripCountsTheCompanysNFeWaitingInEpec) {
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET ativa_controle_epec = 1, controle_epec_intervalo = 5 WHERE codigo_empresa = 1"));
    // Beside the demo's note in EPEC: one more of model 55, one of model 65 and one of another company.
    const char* notas[][3] = {{"9101", "35261211222333000181550010000016414000016418", "1"},
                              {"9102", "35261211222333000181659200000016424000016422", "1"},
                              {"9103", "50261244555666000181559200000016434000016433", "2"}};
    // Each row of the table holds id, key and company, while the parameters go in as id, company
    // and key; hence the order 0, 2, 1.
    for (const auto& n : notas)
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, forma_emissao, chave_acesso) "
                           "VALUES (:1, :2, 'P', 4, :3)"),
            {QString::fromLatin1(n[0]).toInt(), QString::fromLatin1(n[2]).toInt(), QLatin1String(n[1])});
    gerencia(9001, [&](TF_eDoc& f) {
        // The strip is already up when the screen appears; it does not wait for the first tick of
        // the timer.
        EXPECT_TRUE(f.pnlAlerta->isVisible());
        EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption(), QStringLiteral("Documentos em Contingência não Autorizados: 2 (Transmitir)"));
        EXPECT_TRUE(f.TimerStandBy->Enabled());
        // The parameter is in minutes and the timer in milliseconds, so 5 becomes 300000.
        EXPECT_EQ(f.TimerStandBy->Interval(), 5 * 60000);
        screen::snapshot(&f, QStringLiteral("edoc_epec"));
        screen::screenshot(&f, dir.filePath(QStringLiteral("edoc_epec.png")));
        // Takes both counted notes out of the waiting situation. The count drops to zero and the
        // next tick hides the strip.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (9003, 9101)"));
        f.TimerStandBy->Fire();
        EXPECT_FALSE(f.pnlAlerta->isVisible());
        // In a contingency mode the strip keeps its last state.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'P' WHERE id_nota_fiscal = 9101"));
        // Position 3 is EPEC and is set directly, so no confirmation is expected. Note 9101 is
        // waiting again, which would bring the strip back if the tick still counted in this mode.
        f.comboModo->setItemIndex(3);
        f.TimerStandBy->Fire();
        EXPECT_FALSE(f.pnlAlerta->isVisible());
    });
}

TEST_F(GerenciadorEDoc, AnEpecControlWithoutIntervalWarnsAndStaysOff) {
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET ativa_controle_epec = 1, controle_epec_intervalo = 0 WHERE codigo_empresa = 1"));
    // Queued before the screen opens, because the warning appears during the opening. With an
    // interval of 0 the timer must stay off, even though the control itself is switched on.
    dialogs().expect(QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe."));
    gerencia(9001, [&](TF_eDoc& f) {
        EXPECT_FALSE(f.TimerStandBy->Enabled());
        EXPECT_FALSE(f.pnlAlerta->isVisible());
    });
}

// The caller's name, passed last, decides the form. The imported note 9005 is opened twice: from
// the purchase invoice form it gets the DF-e tab with only preview, print and export, while
// without that name it gets the usual NF-e tab and the manager's group.
TEST_F(GerenciadorEDoc, AnImportedInvoiceFromThePurchaseListGetsTheReducedForm) {
    const TNFe r = gerencia(
        9005,
        [&](TF_eDoc& f) {
            EXPECT_TRUE(f.TabSheetDFe->TabVisible());
            EXPECT_FALSE(f.TabSheetNFe->TabVisible());
            EXPECT_EQ(f.TabSheetDFe->Caption(), QStringLiteral(" NFe "));
            EXPECT_EQ(f.lblImpressao->Caption(), QStringLiteral("DANFE"));
            EXPECT_FALSE(f.GroupBoxEdoc->isVisible());
            EXPECT_FALSE(f.comboModo->isEnabled());
            for (QWidget* b : std::initializer_list<QWidget*>{f.btnPreview, f.btnImprime, f.btnExporta}) EXPECT_TRUE(b->isVisible());
            for (QWidget* b : std::initializer_list<QWidget*>{f.btnEnvia, f.btnResolve, f.btnCancela, f.btnReenvia, f.btnInutiliza,
                                                              f.BtnCertificados, f.btnDocumentos, f.btnComprovantes})
                EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
            EXPECT_EQ(screen::find<ui::DBText>(&f, QStringLiteral("DFe_txtMODO"))->text(), QStringLiteral("Importação DFe"));
            // The received document's key opens the copy menu when clicked.
            ASSERT_TRUE(f.DBText18);
            // An empty text would leave nothing to copy, so the key itself is checked before the
            // click that opens its menu.
            EXPECT_FALSE(f.DBText18->text().isEmpty());
            screen::clickAt(f.DBText18, f.DBText18->rect().center());
            EXPECT_TRUE(f.ppChaveAcesso->qmenu()->isVisible());
            // The menu is closed by hand so that it does not stay open over the snapshot and the
            // rest of the test.
            f.ppChaveAcesso->qmenu()->hide();
            screen::snapshot(&f, QStringLiteral("edoc_dfe"));
            screen::screenshot(&f, dir.filePath(QStringLiteral("edoc_dfe.png")));
        },
        QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    EXPECT_EQ(r.id_nota, 9005);
    // Any other caller sees the normal NF-e tab of the same note.
    gerencia(9005, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.TabSheetNFe->TabVisible());
        EXPECT_FALSE(f.TabSheetDFe->TabVisible());
        EXPECT_TRUE(f.GroupBoxEdoc->isVisible());
    });
}

// The form is created and called directly, because no screen is expected to open: the message is
// shown, an empty record with id 0 comes back, and the list of shown dialogs stays empty.
TEST_F(GerenciadorEDoc, ANoteOfNoOwnDocumentIsNotManaged) {
    dialogs().expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
    TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
    const TNFe r = f->gerenciarNFe(424242);
    ui::Free(f);
    EXPECT_EQ(r.id_nota, 0);
    EXPECT_TRUE(modal().shown().isEmpty());
}

TEST_F(GerenciadorEDoc, TheSendAndResolveChecksOfTheSelection) {
    gerencia(9002, [&](TF_eDoc& f) {
        // A note in typing may be sent (see the send's own tests), not resolved.
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido resolver NFe em Processamento!"));
        screen::click(f.btnResolve);
        // The selection is filled even though the resolve was refused, since the check has to read
        // the situation of the selected notes to decide.
        EXPECT_EQ(f.Q_NFeSelecionada.RecordCount(), 1);
        EXPECT_EQ(f.Q_NFeSelecionada.FieldByName(QStringLiteral("SITUACAO_NOTA")).AsString(), QStringLiteral("Em Digitação"));
        // Notes of a note in typing may be edited: the notes dialog opens on its purchase invoice's row.
        modal().expect(QStringLiteral("F_eDocObservacao"), ui::mrCancel);
        // The dialog is closed with Cancel, and the query is still on the row it was opened for,
        // which the next two checks read.
        f.observacoes();
        EXPECT_EQ(f.Q_Observacoes.FieldByName(QStringLiteral("ID_DOCUMENTO")).AsInteger(), 9002);
        EXPECT_EQ(f.Q_Observacoes.FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("ne"));
    });
    gerencia(9001, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"));
        // Fills Q_NFeSelecionada, which the check below reads. The refusal has two parts: the
        // message box for the user, and an EAbort that stops whoever called the check.
        f.selecionarNFe();
        EXPECT_THROW(f.verificaSelecaoObservacoes(f.Q_NFeSelecionada), core::EAbort);
    });
}

TEST_F(GerenciadorEDoc, TheCancellationXmlTheCertificateNumberingAndPrintUnit) {
    const QString chave = chaveDaNota(9004);
    // The 40000 letters show that a long XML comes back whole: the comparison further down is on
    // the full text, so any cut would fail it.
    const QString longo = QStringLiteral("<procCancNFe versao=\"4.00\"><x>") + QString(40000, QLatin1Char('a')) +
                          QStringLiteral("</x></procCancNFe>");
    // The three texts are different, which shows which one the screen takes: the second is
    // expected back as the cancellation XML.
    fake.documento(chave, {QStringLiteral("<nfeProc/>"), longo, {}});
    // Ten days after the server's date.
    fake.vencimentoCertificado(QStringLiteral("19/03/2026"));
    gerencia(9004, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.gbCancelamento->isVisible());
        QString xml = QStringLiteral("inalterado");
        f.buscarXMLCancelamentoNFe(chave, xml);
        EXPECT_EQ(xml, longo);
        // The marker is put back to show that with the key 0 the output parameter is left as it
        // was, not emptied.
        xml = QStringLiteral("inalterado");
        f.buscarXMLCancelamentoNFe(QStringLiteral("0"), xml);
        EXPECT_EQ(xml, QStringLiteral("inalterado"));
        EXPECT_EQ(f.lblInfoCertificado->Caption(), QStringLiteral("Faltam 10 Dia(s) para vencer o Certificado Digital!"));
        QString automatico;
        fake.numeroAutomatico(true);
        f.consultarNumeracaoAutomatica(QStringLiteral("NFE"), automatico);
        EXPECT_EQ(automatico, QStringLiteral("1"));
        // Callers can append a file name directly, because the separator is already there.
        EXPECT_TRUE(f.GetNomeDiretorioTemp().endsWith(QLatin1Char('/')));
        // The tax unit is printed only when a selected note sells in another unit.
        f.selecionarNFe();
        f.configurarUnidadeTributadaImpressao();
        // Up to here no item of note 9004 differed in its units, so the first call asked for 0.
        // This item sells in CX and is taxed in KG, which turns the second request into 1. Both
        // calls look at the selection made just before.
        sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, unidade_medida, unidade_tributavel) "
                           "VALUES (1, 9004, 'CX', 'KG')"));
        f.configurarUnidadeTributadaImpressao();
        EXPECT_EQ(fake.modosPedidos(), (QStringList{QStringLiteral("ImprimirUnidadeTributada=0"), QStringLiteral("ImprimirUnidadeTributada=1")}));
    });
}

// The grid ends up with 51 notes in a roundabout way: the 49 ordinary ones, 9203 to 9251, plus
// re-delivery 9201, closed on list 77, plus 9299. Re-delivery 9202 is left out while its delivery
// is open. That gives one note over the limit of 50, with two re-deliveries among them.
TEST_F(GerenciadorEDoc, SelectAllOnALoadingListOfFiftyOneAsksForTheFirstFifty) {
    for (int i = 1; i <= 51; ++i) {
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, forma_emissao, numero_documento, "
                           "especie, serie) VALUES (:1, 1, 'D', 1, :2, 'NFE', '1')"),
            {9200 + i, i});
        // The first two orders, 9201 and 9202, are re-deliveries; the other 49 belong to the list
        // simply through their own list number.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) VALUES (:1, 1, 77, :2)"),
            {9200 + i, i <= 2 ? 1 : 0});
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal) "
                           "VALUES (:1, 1, :2, :1, :1)"),
            {9200 + i, i});
    }
    // The two re-deliveries count on list 77 once their delivery there is closed.
    sql(QStringLiteral("INSERT INTO palun_ven.controle_reentrega (sequencial_pedido, sequencial_romaneio, situacao) VALUES (9201, 77, 'F')"));
    sql(QStringLiteral("INSERT INTO palun_ven.controle_reentrega (sequencial_pedido, sequencial_romaneio, situacao) VALUES (9202, 77, 'A')"));
    // This order's own list is 76. It comes onto list 77 only through its closed re-delivery row
    // there, which shows that the grid follows that table and not just the order.
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) VALUES (9299, 1, 76, 1)"));
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, forma_emissao, numero_documento) "
                       "VALUES (9299, 1, 'D', 1, 99)"));
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal) "
                       "VALUES (9299, 1, 99, 9299, 9299)"));
    sql(QStringLiteral("INSERT INTO palun_ven.controle_reentrega (sequencial_pedido, sequencial_romaneio, situacao) VALUES (9299, 77, 'F')"));
    // gerenciarRomaneio takes no argument, so list 77 is handed over as a row of key 14. The last
    // check of the test expects the row to be gone once the screen has closed.
    sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (14, 77)"));
    // SEL is 1 on a marked row and 0 on the others, so the sum is the number of marked notes. The
    // walk leaves the cursor at the end of the grid.
    auto marcadas = [](TF_eDoc& f) {
        int n = 0;
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next()) n += int(f.Q_Romaneio.FieldByName(QStringLiteral("SEL")).AsInteger());
        return n;
    };
    TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
    // Only registers what happens when the screen appears; the steps run later, inside
    // gerenciarRomaneio. The handler receives the base form, so it reaches the manager's members
    // through the captured pointer.
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form&) {
        TF_eDoc& f = *tela;
        EXPECT_TRUE(f.TabSheetRomaneio->TabVisible());
        EXPECT_TRUE(f.Panel4->isVisible());
        ASSERT_EQ(f.Q_Romaneio.RecordCount(), 51);  // 9202's delivery is still open
        EXPECT_EQ(marcadas(f), 51);
        screen::snapshot(&f, QStringLiteral("edoc_romaneio"));
        screen::screenshot(&f, dir.filePath(QStringLiteral("edoc_romaneio.png")));
        screen::click(f.b_DesmarcarTodos);
        EXPECT_EQ(marcadas(f), 0);
        dialogs().expect(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"), ui::IDYES);
        // With more than 50 notes the button asks first. Yes marks 50 of the 51, so an inversion
        // leaves exactly 1 and a second one restores the 50. No, further down, marks all 51.
        screen::click(f.b_SelecionarTodos);
        EXPECT_EQ(marcadas(f), 50);
        screen::click(f.b_InverterSelecao);
        EXPECT_EQ(marcadas(f), 1);
        screen::click(f.b_InverterSelecao);
        EXPECT_EQ(marcadas(f), 50);
        dialogs().expect(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"), ui::IDNO);
        screen::click(f.b_SelecionarTodos);
        EXPECT_EQ(marcadas(f), 51);
        // 51 notes may not be sent; the re-deliveries among them are counted.
        dialogs().expect(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
        screen::click(f.btnEnvia);
        EXPECT_EQ(f.V_QtdeReentradaSelecionado, 2);
        // Closes the screen so that the waiting gerenciarRomaneio can return.
        screen::click(f.B_Sair);
    });
    tela->gerenciarRomaneio();
    ui::Free(tela);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 14")), 0);
}

// Walks through the ways the connection can fail, each with its own message: no port, access
// refused, certificate missing, port out of range. An empty Variant means the company's own tax
// number, and an explicit one replaces it in the log-in.
TEST_F(GerenciadorEDoc, TheConnectionSetUpRefusesAMissingPortAndTakesAnotherTaxNumber) {
    gerencia(9001, [&](TF_eDoc& f) {
        const QString endereco = f.ServerURL;
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = NULL WHERE codigo_empresa = 1"));
        dialogs().expect(QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\nAtenção! Porta não configurada!"));
        f.configurarParametrosEDoc(core::Variant());
        EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral("Gerenciador e-Doc"));
        // The log-in set before stays: the manager still answers.
        EXPECT_EQ(f.ServerURL, endereco);
        fake.clearRequests();
        f.VerificaVencimentoCertificado(QStringLiteral("nfe"));
        EXPECT_EQ(fake.cookies().last(), kCookie);
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {fake.port()});
        // Only the tax number of the log-in changes; group, user and password stay, as the cookie
        // below shows.
        f.configurarParametrosEDoc(QStringLiteral("44555666000181"));
        // The fake knows only the company's own log-in: the access is refused, the certificate is
        // not the cause.
        dialogs().expect(QStringLiteral("O Manager eDoc recusou o acesso. Verifique o usuário, a senha, o grupo e o CNPJ da empresa no Manager "
                                        "eDoc!\nHTTP 401"));
        f.VerificaVencimentoCertificado(QStringLiteral("nfe"));
        EXPECT_EQ(fake.cookies().last(), QStringLiteral("ManagerAPIWeb=cnpj=44555666000181&grupo=matriz&usuario=fiscal&senha=***;"));
        // The manager's own refusal is about the certificate.
        f.configurarParametrosEDoc(core::Variant());
        // The reply has HTTP status 200, so the refusal can only be recognised by its body: the
        // word EXCEPTION, then the class, then the message. The class is what leads to the text
        // about the certificate.
        fake.queue("GET", "/ManagerAPIWeb/([a-z]+)/([a-z]+)", fakes::Reply::text(200, "EXCEPTION|EspdManCertificadoException|Certificado não encontrado"));
        dialogs().expect(QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager eDoc!\n"
                                        "EspdManCertificadoException Certificado não encontrado"));
        f.VerificaVencimentoCertificado(QStringLiteral("nfe"));
        // A port out of range: the address is said to be wrong, not its scheme nor the certificate.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = '99999' WHERE codigo_empresa = 1"));
        f.configurarParametrosEDoc(core::Variant());
        dialogs().expect(QStringLiteral("Não foi possível consultar o Manager eDoc.\nO endereço \"http://127.0.0.1:99999/ManagerAPIWeb/nfe/modo?"
                                        "GETVENCIMENTOCERTIFICADO&Grupo=matriz&CNPJ=11222333000181\" do Manager eDoc tem a porta \"99999\", que não "
                                        "é válida: a porta é um número de 1 a 65535. Corrija a porta na configuração."));
        f.VerificaVencimentoCertificado(QStringLiteral("nfe"));
        // A valid port is put back and the set-up repeated, so the bad address does not outlive
        // this step.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {fake.port()});
        f.configurarParametrosEDoc(core::Variant());
        // An error reply is read as its class and message.
        try {
            // The first field is dropped, and class and message are joined with a space to form
            // the text of the error.
            f.validaException(QStringLiteral("x|EspdManNFeHandleNotFoundException|Nota não encontrada"));
            ADD_FAILURE() << "no error";
        } catch (const core::Exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("EspdManNFeHandleNotFoundException Nota não encontrada"));
        }
        // An answer with no exception in it must pass without an error, since the manager also
        // confirms a change in fields separated by bars.
        EXPECT_NO_THROW(f.validaException(QStringLiteral("x|Modo alterado")));
        // The variant that only reports returns true instead of throwing, and it recognises the
        // word in lower case too.
        EXPECT_TRUE(f.validaExceptionSemRetornarExcecao(QStringLiteral("a|exception|b")));
    });
}

// The queued error takes the place of the fake's own handling of the mode change, so its mode
// stays NORMAL. The screen then asks for the status, which brings the combo back to what the
// manager really has.
TEST_F(GerenciadorEDoc, AFailedModeChangeShowsTheManagersMessageAndAsksTheStatusAgain) {
    gerencia(9001, [&](TF_eDoc& f) {
        f.carregarModosNFe();
        // Queued only after the list is rebuilt and just before the choice, because its pattern
        // fits any request of the manager: the next one takes it, and that must be the mode
        // change.
        fake.queue("GET", "/ManagerAPIWeb/([a-z]+)/([a-z]+)", fakes::Reply::text(200, "EXCEPTION|EspdManModoException|Modo não permitido neste momento"));
        fake.clearRequests();
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\nEspdManModoException Modo não permitido neste momento"));
        escolheModo(f, 2);
        QStringList caminhos;
        for (const fakes::Request& r : fake.requests()) caminhos << r.path;
        EXPECT_EQ(caminhos, (QStringList{QStringLiteral("/ManagerAPIWeb/nfe/modo"), QStringLiteral("/ManagerAPIWeb/nfe/status")}));
        EXPECT_EQ(fake.modoAtual(), QStringLiteral("NORMAL"));
    });
}

// The country is set before the screen opens. For this one a log line with text also opens a box,
// while an empty line is only added to the progress; no second box is expected for it.
TEST_F(GerenciadorEDoc, ACompanyOfCountry5860SeesEveryLogLineInABox) {
    sql(QStringLiteral("UPDATE palun.config_palun SET codigo_pais_empresa = 5860"));
    gerencia(9001, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\nFalhou"));
        f.exibirLog(QStringLiteral("Falhou"), ui::clRed);
        f.exibirLog(QString(), ui::clBlack);
        // Only the last two lines are compared, so anything written during the opening does not
        // matter.
        EXPECT_EQ(f.RichProgresso->Lines().mid(f.RichProgresso->Lines().size() - 2), (QStringList{QStringLiteral("Falhou"), QString()}));
        // Nor does it ask the manager's status.
        fake.clearRequests();
        screen::click(f.btnAtualizaStatus);
        EXPECT_TRUE(fake.requests().empty());
    });
}

// Both notes of the settlement are listed, whatever their type, but only 9002 starts marked
// because it is in typing; 9001 is already authorised. The guide flag is true while the screen is
// open and false again afterwards.
TEST_F(GerenciadorEDoc, ACattlePurchaseOrderListsItsSettlementNotes) {
    sql(QStringLiteral("INSERT INTO palun_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa) VALUES (1, 500, 1)"));
    sql(QStringLiteral("INSERT INTO palun_pec.acerto_nota_fiscal (id_acerto, id_nota_fiscal, tipo) VALUES (1, 9001, 'Acerto')"));
    sql(QStringLiteral("INSERT INTO palun_pec.acerto_nota_fiscal (id_acerto, id_nota_fiscal, tipo) VALUES (1, 9002, 'Complementar')"));
    // The company asks for collection guides and the order has one.
    sql(QStringLiteral("INSERT INTO palun_pec.parametro_ordem_compra_gado (codigo_empresa, informar_guia_recolhimento) VALUES (1, 1)"));
    sql(QStringLiteral("INSERT INTO palun_pec.ordem_compra_guia_rec_icms (id_guia, id_ordem_compra_gado, numero_guia) VALUES (1, 500, 'GR-500')"));
    TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
    EXPECT_FALSE(tela->existeGuiaRecolhimento(501, 1)) << "another order has no guide";
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form&) {
        TF_eDoc& f = *tela;
        EXPECT_TRUE(f.V_ExistGuiaRecolhimento);
        EXPECT_TRUE(f.TabSheetOrdemCompra->TabVisible());
        EXPECT_FALSE(f.TabSheetNFe->TabVisible());
        EXPECT_FALSE(f.btnComprovantes->isVisible());
        ASSERT_EQ(f.Q_OrdemCompra.RecordCount(), 2);
        // Reads the marks in grid order as text, so a comparison shows which note is marked and
        // not only how many.
        auto sel = [&f] {
            QStringList s;
            for (f.Q_OrdemCompra.First(); !f.Q_OrdemCompra.Eof(); f.Q_OrdemCompra.Next())
                s << f.Q_OrdemCompra.FieldByName(QStringLiteral("SEL")).AsString();
            return s;
        };
        EXPECT_EQ(sel(), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));  // only the note in typing
        // The inversion works on both rows regardless of their situation, so it marks the
        // authorised 9001 too. The second one restores the initial marks, which the selection
        // below needs to give 9002 alone.
        screen::click(f.b_InverterSelecao);
        EXPECT_EQ(sel(), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
        screen::click(f.b_InverterSelecao);
        EXPECT_EQ(sel(), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        f.selecionarNFe();
        EXPECT_EQ(f.Q_NFeSelecionada.RecordCount(), 1);
        EXPECT_EQ(f.Q_NFeSelecionada.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger(), 9002);
        // The CT-e list of modes and its emission types.
        f.carregarModosCTe();
        EXPECT_EQ(f.comboModo->Items(), (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("SVC-SP")}));
        // The same position stands for another mode here: 3 is SVC-SP for the CT-e, with emission
        // type 8, while in the NF-e list it is EPEC.
        f.comboModo->setItemIndex(3);
        EXPECT_EQ(f.retornaFormaEmissaoCTe().codigo, 8);
        screen::click(f.B_Sair);
    });
    tela->gerenciarOrdemCompra(500);
    EXPECT_FALSE(tela->V_ExistGuiaRecolhimento) << "false again once the screen closed";
    // Guide GR-500 is still in place, so the false below can only come from the company's
    // parameter.
    sql(QStringLiteral("UPDATE palun_pec.parametro_ordem_compra_gado SET informar_guia_recolhimento = 0"));
    EXPECT_FALSE(tela->existeGuiaRecolhimento(500, 1)) << "the company does not ask for guides";
    ui::Free(tela);
}

}  // namespace
