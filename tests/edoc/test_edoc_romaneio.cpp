// The loading-list manager and the tabs beside it: the trip CT-e of the current loading list, the
// tabs' buttons, caption and modes, the trip CT-e notes check, and the host's entry.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_Exportacao.h"
#include "edoc/U_eDocObservacao.h"
#include "frame/U_GeracaoBoletos.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/db/Connection.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include <QFile>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextCursor>

namespace {

// The demo's loading list 23001: invoices 23201 and 23202, whose orders travel on trip 23401 with CT-e 23501.
class AbaRomaneio : public GerenciadorEDoc {
protected:
    // Reads one value straight from the database connection, so a check sees what was stored and
    // not what a dataset of the form still holds.
    QString texto(const QString& consulta) { return core::VarToStr(db::selectValue(banco->conn(), consulta)); }
    // The user picks the tab.
    static void escolheAba(TF_eDoc& f, ui::TabSheet* aba) { f.PageControl1->tabBar()->setCurrentIndex(f.PageControl1->indexOf(aba)); }
    // Returns the captions in combo order, so a position in this list can be compared with
    // comboModo's ItemIndex.
    static QStringList itensModo(TF_eDoc& f) {
        QStringList s;
        for (int i = 0; i < f.comboModo->count(); ++i) s << f.comboModo->itemText(i);
        return s;
    }
};

// The list has two invoices but one CT-e, so Q_Romaneio counts 2 while Q_Viagem counts 1. Showing
// the trip tab does not move the user: the loading-list tab stays the active page.
TEST_F(AbaRomaneio, TheTripTabFollowsTheLoadingListAndScrollingInsideItDoesNotReloadIt) {
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        ASSERT_EQ(f.Q_Romaneio.RecordCount(), 2);
        EXPECT_TRUE(f.TabSheetViagem->TabVisible());
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetRomaneio);
        ASSERT_EQ(f.Q_Viagem.RecordCount(), 1);
        EXPECT_EQ(f.Q_Viagem.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), 23501);
        EXPECT_EQ(f.Q_Viagem.FieldByName(QStringLiteral("NUMERO_AVERBACAO")).AsString(), QStringLiteral("AV-2026-0001"));
        EXPECT_EQ(f.Q_Viagem.FieldByName(QStringLiteral("SITUACAO_AVERBACAO")).AsString(), QStringLiteral("Aut"));
        EXPECT_EQ(f.v_sequencial_romaneio_selecionado, 23001);

        // A CT-e added now is seen only when the trip is read again: moving to the other invoice
        // of the same list does not read it.
        sql(QStringLiteral("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, especie, serie, numero_documento, situacao, forma_emissao, "
                           "id_cte_viagem, id_cte_viagem_pedido, documento_manual) VALUES (65502, 1, 'CTe', '1', 902, 'D', 1, 23401, 23411, 0)"));
        // The key press goes to the focused widget, so the grid needs the focus first. Starting
        // from First() makes one Down land on row 2; from the last row the key would have nowhere
        // to go and the test would prove nothing.
        f.DBTVRomaneio->setFocus();
        f.Q_Romaneio.First();
        screen::press(Qt::Key_Down);
        EXPECT_EQ(f.Q_Romaneio.RecNo(), 2);
        // The table now holds two CT-e for trip 23401, so a count of 2 here would mean that moving
        // between invoices of one list had read the trip again.
        EXPECT_EQ(f.Q_Viagem.RecordCount(), 1);
    });
}

// The trip grid shows the registration the insurer's averbação writes: responsibility 4, its situation in short.
TEST_F(AbaRomaneio, TheTripGridShowsTheInsurersRegistrationAndItsSituation) {
    // Cases one and two keep the number and change only the situation code, P giving Proc and C
    // giving Canc. The third changes the responsibility to 5 and expects both cells empty, which
    // leaves just the slash that joins them.
    const struct {
        const char* responsavel_seguro;
        const char* situacao;
        const char* numero;
        const char* mostra;
    } casos[] = {
        {"4", "P", "AV-2026-0001", "AV-2026-0001/Proc"},
        {"4", "C", "AV-2026-0001", "AV-2026-0001/Canc"},
        {"5", "A", "AV-2026-0001", "/"},  // the sender's insurance is not the insurer's registration
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mostra);
        sql(QStringLiteral("UPDATE palun_fis.cte_seguro SET responsavel_seguro = :1, situacao_averbacao = :2, numero_averbacao = :3 "
                           "WHERE id_cte_seguro = 23501"),
            {QString::fromLatin1(c.responsavel_seguro), QString::fromLatin1(c.situacao), QString::fromLatin1(c.numero)});
        // The manager is opened inside the loop, after the update, because the trip query reads
        // the insurance row when the list is loaded.
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            ASSERT_EQ(f.Q_Viagem.RecordCount(), 1);
            // The check uses the displayed text of the row and not the dataset, so it covers what
            // the user sees. The columns are found by field name, so moving a column in the grid
            // does not break it.
            const std::vector<ui::GridRow> linhas = f.cxGridDBTViagem->DisplayedRows();
            ASSERT_EQ(linhas.size(), 1u);
            EXPECT_EQ(linhas[0].text(*f.cxGridDBTViagem->columnByField(QStringLiteral("NUMERO_AVERBACAO"))) + QLatin1Char('/') +
                          linhas[0].text(*f.cxGridDBTViagem->columnByField(QStringLiteral("SITUACAO_AVERBACAO"))),
                      QString::fromLatin1(c.mostra));
            // With the timer stopped, no tick can alter the form between the tab change and the
            // snapshot.
            f.TimerAtualizaStatus->setEnabled(false);
            escolheAba(f, f.TabSheetViagem);
            screen::snapshot(&f, QStringLiteral("edoc_viagem_romaneio"));
        });
    }
}

// Two ways to have no trip CT-e. For list 7501 the trip query is not even opened; for list 23001
// the invoices are still there and only the CT-e row is gone, so the tab depends on the CT-e and
// not on the list having rows.
TEST_F(AbaRomaneio, AListWithoutTripCTeLeavesTheTripTabAsItWas) {
    gerenciaRomaneio({7501}, [&](TF_eDoc& f) {
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 1);
        EXPECT_FALSE(f.TabSheetViagem->TabVisible());
        EXPECT_FALSE(f.Q_Viagem.Active());
    });
    // The same when the trip's orders have no CT-e.
    sql(QStringLiteral("DELETE FROM palun_fis.cte WHERE id_cte = 23501"));
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 2);
        EXPECT_FALSE(f.TabSheetViagem->TabVisible());
    });
}

// Goes to the trip tab and back again, because the buttons, the caption and the mode list must be
// set on both changes; a value left over from the trip tab would show in the second half.
TEST_F(AbaRomaneio, EachTabSetsItsButtonsCaptionAndModes) {
    // The answer has to be in place before the tab is picked, since picking it asks for the
    // status. MODOATUAL=SVCSP is what the selected mode is later checked against.
    fake.status(QStringLiteral("cte"), "AMBIENTE=2 - Homologação|MODOATUAL=SVCSP|SCAN=107 Serviço SVC em Operação|"
                                       "NORMAL=107 Serviço em Operação|[Estatística]|Documentos=0");
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        f.TimerAtualizaStatus->setEnabled(false);
        escolheAba(f, f.TabSheetViagem);
        EXPECT_EQ(f.lblImpressao->Caption(), QStringLiteral("DACTE"));
        EXPECT_EQ(itensModo(f), (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("SVC-SP")}));
        // The modes are Normal 0, FS-DA 1, SVC-RS 2 and SVC-SP 3, so index 3 is the mode named in
        // the scripted status and not the default first entry.
        EXPECT_EQ(f.comboModo->ItemIndex(), 3);  // the CT-e status was asked
        // isVisibleTo asks whether the button would show if the form did, so these checks do not
        // depend on the form itself being on screen.
        EXPECT_FALSE(f.btnComprovantes->isVisibleTo(&f));
        EXPECT_FALSE(f.btnTermoCompromisso->isVisibleTo(&f));
        EXPECT_TRUE(f.btnDocumentos->isVisibleTo(&f));
        EXPECT_TRUE(f.btnInutiliza->isVisibleTo(&f));
        EXPECT_FALSE(f.BtnCertificados->isVisibleTo(&f));
        // The grid lists the trip's CT-e for the ticks of the trip tab.
        screen::click(f.b_SelecionarTodos);
        // Compares addresses: queryAtiva must return the form's own dataset of the active tab,
        // because the ticks are written to and read from that one.
        EXPECT_EQ(f.queryAtiva(), &f.Q_Viagem);

        escolheAba(f, f.TabSheetRomaneio);
        EXPECT_EQ(f.lblImpressao->Caption(), QStringLiteral("DANFE"));
        // Position 3 held SVC-SP a moment ago, so EPEC here shows that the list was rebuilt for
        // the NF-e. value(3) gives an empty string on a shorter list, which fails the check
        // instead of reading past the end.
        EXPECT_EQ(itensModo(f).value(3), QStringLiteral("EPEC"));
        EXPECT_TRUE(f.btnComprovantes->isVisibleTo(&f));
        EXPECT_TRUE(f.btnTermoCompromisso->isVisibleTo(&f));
        EXPECT_FALSE(f.btnEncerra->isVisibleTo(&f));
        EXPECT_EQ(f.queryAtiva(), &f.Q_Romaneio);
    });
}

TEST_F(AbaRomaneio, TheTripNotesAskForOneCTeInTypingAndEditItsGeneralNotes) {
    // The first case breaks both rules, as nothing is ticked and the CT-e is authorised, and
    // expects the selection warning: the tick is checked before the situation. The second ticks it
    // and so reaches the situation rule, and the third passes both.
    const struct {
        const char* situacao;
        bool marca;
        const char* aviso;  // null: the notes dialog opens
    } casos[] = {
        {"A", false, "Selecione um conhecimento para prosseguir!"},
        {"A", true, "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"},
        {"D", true, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + (c.marca ? " ticked" : " not ticked"));
        // Each pass writes the notes back to 'Carga seca' as well as setting the situation, so no
        // case depends on what an earlier one saved.
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = :1, observacoes_gerais = 'Carga seca' WHERE id_cte = 23501"),
            {QString::fromLatin1(c.situacao)});
        // Set only from inside the notes dialog's handler. Compared after the run, it shows both
        // that the dialog opened for the CT-e in typing and that it stayed shut in the two warning
        // cases.
        bool mostrou = false;
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            f.TimerAtualizaStatus->setEnabled(false);
            escolheAba(f, f.TabSheetViagem);
            // The case without a tick clears the ticks explicitly instead of relying on how the
            // grid starts.
            screen::click(c.marca ? f.b_SelecionarTodos : f.b_DesmarcarTodos);
            // The reply has to be registered before the click, because the click does not return
            // until the message box or the dialog it opens has been answered.
            if (c.aviso) {
                dialogs().expect(QString::fromUtf8(c.aviso));
            } else {
                modal().expect(QStringLiteral("F_eDocObservacao"), [&](ui::Form& d) {
                    mostrou = true;
                    auto& obs = static_cast<TF_eDocObservacao&>(d);
                    EXPECT_EQ(obs.DBMemo1->toPlainText(), QStringLiteral("Carga seca"));
                    // Typed text goes in at the cursor. Moving to the end gives 'Carga seca,
                    // paletizada'; with the cursor at the start the addition would come before the
                    // existing notes.
                    obs.DBMemo1->moveCursor(QTextCursor::End);
                    screen::type(obs.DBMemo1, QStringLiteral(", paletizada"));
                    screen::click(obs.B_Grava);
                });
            }
            screen::click(f.btnObservacoesViagem);
        });
        EXPECT_EQ(mostrou, c.aviso == nullptr);
        // Read after the manager has closed, so this is the saved row: changed when the dialog was
        // confirmed, untouched when a warning stopped the user.
        EXPECT_EQ(texto(QStringLiteral("SELECT observacoes_gerais FROM palun_fis.cte WHERE id_cte = 23501")),
                  c.aviso ? QStringLiteral("Carga seca") : QStringLiteral("Carga seca, paletizada"));
    }
}

// The trip tab undoes the billing of the loading list's CT-e: the CT-e leaves the trip order and the invoice.
TEST_F(AbaRomaneio, TheTripTabUndoesTheBillingOfTheLoadingListsCTe) {
    // Gives the CT-e an invoice link, so that the final check has a link to see removed there too.
    sql(QStringLiteral("UPDATE palun_fis.cte SET id_nota_fiscal = 23202 WHERE id_cte = 23501"));
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        f.TimerAtualizaStatus->setEnabled(false);
        EXPECT_FALSE(f.btnDesfazerFaturamentoCTe->isVisibleTo(&f));
        escolheAba(f, f.TabSheetViagem);
        EXPECT_TRUE(f.btnDesfazerFaturamentoCTe->isVisibleTo(&f));
        screen::click(f.b_SelecionarTodos);
        // Two messages in the order they appear: the question, answered yes, and then the closing
        // notice. Both are queued before the click that raises them.
        dialogs().expect(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Processamento Concluído!"));
        screen::click(f.btnDesfazerFaturamentoCTe);
        escolheAba(f, f.TabSheetRomaneio);
        EXPECT_FALSE(f.btnDesfazerFaturamentoCTe->isVisibleTo(&f));
    });
    // NVL turns a removed link into 0, so the three positions stay readable: 0/0/0 means that the
    // trip order, the invoice and the trip were all cleared. One link left behind would show its
    // id in its own place.
    EXPECT_EQ(texto(QStringLiteral("SELECT NVL(id_cte_viagem_pedido, 0) || '/' || NVL(id_nota_fiscal, 0) || '/' || NVL(id_cte_viagem, 0) "
                                   "FROM palun_fis.cte WHERE id_cte = 23501")),
              QStringLiteral("0/0/0"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The one retained row belongs to outgoing note 23302, that of invoice 23202. The query must
// therefore find it on that invoice and find nothing on 23201 of the same list.
TEST_F(AbaRomaneio, TheRetainedIcmsStRowsAreThoseOfTheCurrentInvoice) {
    sql(QStringLiteral("INSERT INTO palun_ven.controle_icmsst_retido (id_controle_icmsst_retido, sequencial_nota_entrada, codigo_material, "
                       "sequencial_nota_saida, unidades_utilizadas) VALUES (65701, 1, 1, 23302, 4)"));
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        // Asserted and not just expected: if the invoice were not found, the counts below would be
        // about some other row.
        ASSERT_TRUE(f.Q_Romaneio.Locate(QStringLiteral("ID_NOTA_FISCAL"), 23202));
        // The query is closed and opened after each move so that its rows are read for the invoice
        // just located, not kept from the one before.
        f.Q_VerificaControle.Close();
        f.Q_VerificaControle.Open();
        EXPECT_EQ(f.Q_VerificaControle.RecordCount(), 1);
        ASSERT_TRUE(f.Q_Romaneio.Locate(QStringLiteral("ID_NOTA_FISCAL"), 23201));
        f.Q_VerificaControle.Close();
        f.Q_VerificaControle.Open();
        EXPECT_TRUE(f.Q_VerificaControle.IsEmpty());
    });
}

// ---- the slips after a send ----

namespace slips {
// What the slip run was handed, and the invoices under key 9 while it ran.
QList<TGeracaoBoletos> pedidos;
// Grows in step with pedidos, one entry per run, so the same index in both lists describes the
// same run. These are globals because gera is a plain function with no object to hold them, and so
// they must be reset for each test.
QStringList chave9;
// What the recorder answers; false plays a slip run that failed.
bool responde = true;
// Borrowed from the fixture, which points it at the current test's connection in SetUp.
db::Connection* conexao = nullptr;
// Stands in for the slip maker. It has to read key 9 during the call, because the rows are gone
// once the slip step ends; the numbers are sorted so the joined text does not depend on insertion
// order.
bool gera(const TGeracaoBoletos& g) {
    pedidos << g;
    chave9 << db::selectValue(*conexao, QStringLiteral("SELECT LISTAGG(numero, ',') WITHIN GROUP (ORDER BY numero) FROM palun.clausula_in "
                                                       "WHERE chave = 9"))
                  .toString();
    return responde;
}
}  // namespace slips

// Runs the slip step without a real send: the invoices are set to authorised by hand and, on
// request, the slip maker is swapped for the recorder. The function it replaced is kept in
// anterior and must be put back, as it is shared by the whole process.
class BoletosAposEnvio : public AbaRomaneio {
protected:
    // The value printed under a slip field's caption (the PDF's text laid out as drawn).
    static QString valorDoCampo(const QByteArray& pdf, const QString& rotulo) {
        // The directory and the PDF in it are removed on every return below. Failures come back as
        // a text in brackets, so the comparison that fails also prints the cause.
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("boleto.pdf")));
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return QStringLiteral("(sem PDF)");
        // Closed before the program starts, so that all buffered bytes are on disk when it reads
        // the file.
        f.close();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.fileName(), QStringLiteral("-")});
        // Also false when pdftotext could not be started, so a machine without it gets this same
        // text after at most thirty seconds.
        if (!p.waitForFinished(30000)) return QStringLiteral("(pdftotext parado)");
        const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Stops one line short of the end, because the value is looked for below the caption.
        for (int i = 0; i + 1 < linhas.size(); ++i) {
            const int coluna = linhas[i].indexOf(rotulo);
            if (coluna < 0) continue;
            // Steps over blank lines between caption and value; the bound keeps j on the last line
            // if nothing but blanks follow.
            int j = i + 1;
            while (j + 1 < linhas.size() && linhas[j].trimmed().isEmpty()) ++j;
            // Cuts from the caption's column, four characters wider than the caption, and keeps
            // the first word. For 'Data do Documento', 17 characters, the window is 21: room for a
            // date of 10, while text of the next column is dropped at the first space.
            return linhas[j].mid(coluna, rotulo.size() + 4).trimmed().section(QLatin1Char(' '), 0, 0);
        }
        return QStringLiteral("(sem o campo)");
    }
    // The base runs first because the update and the connection pointer need its database. The
    // recorder's globals outlive a test, so they are emptied here.
    void SetUp() override {
        AbaRomaneio::SetUp();
        // The demo's two invoices as the send leaves them: authorised.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (23201, 23202)"));
        slips::pedidos.clear();
        slips::chave9.clear();
        slips::responde = true;
        slips::conexao = &banco->conn();
    }
    void TearDown() override {
        // Null when nothing was swapped or when the test has already put the function back itself.
        if (anterior) DefineGeracaoBoletos(anterior);
        AbaRomaneio::TearDown();
    }
    // The slip step of the send alone, on the list's two invoices, with the run recorded.
    QString geraBoletos(bool registra = true) {
        // DefineGeracaoBoletos hands back the function it replaces. Calling this twice without a
        // restore in between would save the recorder as the previous one and lose the real
        // function, so tests that run it again restore first.
        if (registra) anterior = DefineGeracaoBoletos(&slips::gera);
        QString texto;
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            screen::click(f.b_SelecionarTodos);
            // The ticked invoices are passed on as selecionarNFe returns them, and the log is
            // copied while the form still exists.
            f.gerarBoletosAposEnvio(f.selecionarNFe());
            texto = log(f);
            // Keys 7 and 9 are working lists in a shared table; rows left there would join the
            // next selection that uses the same key.
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave IN (7, 9)")), 0);
        });
        return texto;
    }
    int conta(const QString& s) { return db::selectValue(banco->conn(), s).toInt(); }
    GeraBoletosFn anterior = nullptr;
};

// SM and an empty code run the local slip maker, PM and PA go to the slip service, which has no
// address here and says so, and XX does neither and logs nothing about slips.
TEST_F(BoletosAposEnvio, TheDefaultAccountsRemittanceDecidesWhoMakesTheSlips) {
    const struct {
        const char* remessa;
        int corridas;
        const char* linha;
    } casos[] = {
        {"SM", 1, "Geração dos Boletos Concluída..."},
        {"", 1, "Geração dos Boletos Concluída..."},
        {"PM", 0, "Serviço de boletos não configurado (endereço)."},
        {"PA", 0, "Serviço de boletos não configurado (endereço)."},
        {"XX", 0, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.remessa);
        slips::pedidos.clear();
        // An empty code is bound as null, so the second case is an account without a remittance
        // type.
        sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET tipo_remessa = :1 WHERE sequencial_conta_corrente = 1"),
            {*c.remessa ? db::Variant(QString::fromLatin1(c.remessa)) : db::Variant()});
        // The recorder is installed for the two codes that run and for PM, where it must stay
        // uncalled. The comparison goes through std::string because two char pointers would
        // compare addresses.
        const QString texto = geraBoletos(c.corridas > 0 || c.remessa == std::string("PM"));
        EXPECT_EQ(slips::pedidos.size(), c.corridas);
        // A null line means silence: the word Boletos must not occur anywhere in the log.
        const bool esperado = c.linha ? texto.contains(QString::fromUtf8(c.linha)) : !texto.contains(QStringLiteral("Boletos"));
        EXPECT_TRUE(esperado) << texto.toStdString();
        // Put back within the loop, since the next pass may swap again; clearing anterior then
        // tells TearDown that nothing is left to restore.
        if (anterior) DefineGeracaoBoletos(anterior);
        anterior = nullptr;
    }
}

TEST_F(BoletosAposEnvio, TheRunGetsTheCompanyAndTheSlipCollectedInvoicesOnly) {
    geraBoletos();
    // Stops the test here if there was no run, as the lines below index the first entry.
    ASSERT_EQ(slips::pedidos.size(), 1);
    EXPECT_EQ(slips::pedidos[0].Empresa, 1);
    EXPECT_EQ(slips::pedidos[0].EnviaBoletoApenasSeNaoExistir, 1);
    EXPECT_TRUE(slips::pedidos[0].Enviar);
    EXPECT_FALSE(slips::pedidos[0].SomenteLinhaDigitavel);
    // Key 9 holds outgoing-note numbers, not invoice ids: 23201 and 23202 appear as 23301 and
    // 23302.
    EXPECT_EQ(slips::chave9, (QStringList{QStringLiteral("23301,23302")}));

    // A card-collected order gets no slip; with only card-collected invoices there is no run.
    slips::pedidos.clear();
    slips::chave9.clear();
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 23001 WHERE sequencial_pedido = 23002"));
    // Restored before geraBoletos swaps again, so that anterior goes on holding the real function.
    DefineGeracaoBoletos(anterior);
    geraBoletos();
    // Order 23002 belongs to note 23302, so only 23301 remains.
    EXPECT_EQ(slips::chave9, (QStringList{QStringLiteral("23301")}));
    slips::pedidos.clear();
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 23001 WHERE sequencial_pedido = 23001"));
    DefineGeracaoBoletos(anterior);
    const QString texto = geraBoletos();
    // With both orders collected by card the step ends before the run, without even its opening
    // line in the log.
    EXPECT_TRUE(slips::pedidos.isEmpty());
    EXPECT_FALSE(texto.contains(QStringLiteral("Iniciando geração e envio dos Boletos...")));

    // An invoice in typing is no slip's either.
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 11"));
    // All orders are back on slip collection, so the situation alone removes note 23301 and leaves
    // 23302.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = 23201"));
    DefineGeracaoBoletos(anterior);
    slips::chave9.clear();
    geraBoletos();
    EXPECT_EQ(slips::chave9, (QStringList{QStringLiteral("23302")}));
}

TEST_F(BoletosAposEnvio, ARunThatFailsIsARedLineAndTheSlipFormMakesTheDemoListsSlips) {
    slips::responde = false;
    QString texto = geraBoletos();
    EXPECT_TRUE(texto.contains(QStringLiteral("Falha no Envio dos Boletos!")));
    // The rest of the test needs the real slip maker, so the recorder goes out and TearDown is
    // left nothing to undo.
    DefineGeracaoBoletos(anterior);
    anterior = nullptr;
    // The slip form itself, on the demo list's two titles.
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        f.gerarBoletosAposEnvio(f.selecionarNFe());
        EXPECT_EQ(cor(f, QStringLiteral("Geração dos Boletos Concluída...")), ui::clGreen);
        EXPECT_FALSE(log(f).contains(QStringLiteral("Falha no Envio dos Boletos!")));
    });
    // The merged documents went to the print queue as one file, through the launcher only.
    EXPECT_EQ(programs().linhas(), QStringList{QStringLiteral("lp ") + PastaTemporariaPrivada() + QStringLiteral("/Merge.pdf")});
    // Each slip's text gives the title's fine, daily interest and protest days, and its document
    // date is the title's, that of its invoice.
    const struct {
        int titulo;
        const char* texto;
    } textos[] = {{23001, "Após o vencimento cobrar multa de R$ 23,75 e mora de R$ 0,40 ao dia. Sujeito a protesto após 5 dias do vencimento."},
                  {23002, "Após o vencimento cobrar multa de R$ 13,06 e mora de R$ 0,22 ao dia. Sujeito a protesto após 5 dias do vencimento."}};
    for (const auto& t : textos) {
        SCOPED_TRACE(t.titulo);
        QStringList linhas;
        // The eight instruction lines are joined and their spaces collapsed, so the check is on
        // the wording and not on where the text wraps or which lines are empty.
        for (int i = 1; i <= 8; ++i)
            linhas << db::selectValue(banco->conn(), QStringLiteral("SELECT linha_instrucao_%1 FROM palun_fin.titulo_receber_boleto "
                                                                    "WHERE sequencial_titulo_receber = :1").arg(i), {t.titulo})
                          .toString();
        EXPECT_EQ(linhas.join(QLatin1Char(' ')).simplified(), QString::fromUtf8(t.texto));
        // The note's number is the title's plus 300, as 23001 and 23301. The join yields one row
        // when both issue dates agree and none otherwise, hence the count of 1.
        EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber tr JOIN palun_mat.nota_saida ns "
                                                                "ON ns.sequencial_nota_saida = :1 WHERE tr.sequencial_titulo_receber = :2 "
                                                                "AND tr.data_emissao = ns.data_emissao"),
                                  {t.titulo + 300, t.titulo})
                      .toInt(),
                  1);
        const QByteArray pdf = db::selectValue(banco->conn(), QStringLiteral("SELECT boleto_impresso FROM palun_fin.titulo_receber_boleto "
                                                                             "WHERE sequencial_titulo_receber = :1"), {t.titulo})
                                   .toByteArray();
        // The database formats the date as day, month and year, the form in which the slip prints
        // it, so the two can be compared as text.
        const QString data = core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT TO_CHAR(data_emissao, 'DD/MM/YYYY') FROM "
                                                                                           "palun_fin.titulo_receber WHERE sequencial_titulo_receber = :1"),
                                                            {t.titulo}));
        EXPECT_EQ(valorDoCampo(pdf, QStringLiteral("Data do Documento")), data);
    }
}

TEST_F(BoletosAposEnvio, TheSlipsWaitForEveryTitleGroupsApproval) {
    // Calls the approval check by itself, with a new manager each time so that it sees the titles
    // as last updated. Key 7 must hold the invoice ids first, and it is cleared before filling so
    // that only these two are judged.
    const auto homologados = [&] {
        bool r = false;
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            screen::click(f.b_SelecionarTodos);
            f.selecionarNFe();
            LimpaClausulaIn(7);
            InsereClausulaIn(7, QList<core::Variant>{23201, 23202});
            r = f.boletosHomologados();
        });
        return r;
    };
    EXPECT_TRUE(homologados());
    // Account 2 is not approved for the species: a warning names it and no slip is made.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET sequencial_conta_corrente = 2 WHERE sequencial_titulo_receber = 23002"));
    // Only title 23002 was moved to account 2, so one title without approval is enough to refuse
    // the whole set.
    dialogs().expect(QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 88120-4, espécie de cobrança 00011"));
    EXPECT_FALSE(homologados());
    // A title the Supplier Pay service authorised passes without the approval.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET supplier_codigo_autorizacao = 'SP-7781' WHERE sequencial_titulo_receber = 23002"));
    // The title is still on account 2 and no warning is queued this time: the authorisation code
    // alone lets it through.
    EXPECT_TRUE(homologados());
    // Without titles there is nothing to approve.
    sql(QStringLiteral("DELETE FROM palun_fin.relacionamento_titulo_receber"));
    // An empty set counts as not approved, so the caller makes no slips, and it gives no warning
    // either.
    EXPECT_FALSE(homologados());
}

}  // namespace
