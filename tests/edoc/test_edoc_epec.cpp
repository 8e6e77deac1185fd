// The EPEC contingency dialog of the manager screen: its list and counters, the ticks, the
// transmission through the manager's resolve, and the regeneration that stops before it.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocContingenciaEPEC.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "tests/support/NotasEntrada.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"

namespace {

// Drives the EPEC dialog through its real buttons, opened from the manager screen on note 9003
// with a fake manager answering. SetUp leaves seven EPEC notes waiting but scripts a reply for
// 9003 alone, so a transmission can be told apart note by note. Tests hand their steps to dialogo,
// which opens the manager, runs them inside the modal dialog and closes it. What the dialog shows
// is checked inside those steps; the database, the keys the fake resolved and the collected errors
// are mostly read after both screens have closed.
class ContingenciaEPEC : public GerenciadorEDoc {
protected:
    // The base SetUp comes first because the rows below are added beside the demo's own notes.
    // They get ids 9401 to 9406 and numbers 1701 to 1706, and the counter is also written into the
    // access key so that the six keys differ.
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET ativa_controle_epec = 1, controle_epec_intervalo = 5 WHERE codigo_empresa = 1"));
        // Six more EPEC notes waiting beside the demo's 9003: seven rows.
        for (int i = 1; i <= 6; ++i)
            sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, "
                               "tipo_documento, especie, serie, numero_documento, origem) VALUES (:1, 1, 1, 'P', 4, :2, 0, 'NFE', '1', :3, 'A')"),
                {9400 + i, QStringLiteral("3526121122233300018155920000017%1%2400001700%3").arg(i).arg(i).arg(i), 1700 + i});
        // The scripted state is a batch received, not yet an authorisation, so a test that finds
        // 9003 in situation A knows the change came from the resolve and was not there from the
        // start.
        fake.resultado(QStringLiteral("nfe"), chaveDaNota(9003), fakes::ManagerEDocPeer::Resultado{QStringLiteral("RECEBIDA"), QStringLiteral("103"),
                                                                                           QStringLiteral("Lote recebido"), {}, {}, {}});
    }
    QString texto(const QString& consulta) { return core::VarToStr(db::selectValue(banco->conn(), consulta)); }
    // The dialog from the manager's EPEC button, on note 9003.
    void dialogo(const std::function<void(TF_eDocContingenciaEPEC&)>& passo, const std::function<void(TF_eDoc&)>& depois = {}) {
        gerencia(9003, [&](TF_eDoc& f) {
            // The handler is registered before the button is clicked, because the click does not
            // return until the modal dialog has closed.
            modal().expect(QStringLiteral("F_eDocContingenciaEPEC"), [&](ui::Form& d) {
                passo(static_cast<TF_eDocContingenciaEPEC&>(d));
                // Closing here spares the tests from doing it. A failed ASSERT inside passo
                // returns from that lambda alone, so this click still runs and the modal loop
                // ends.
                screen::click(static_cast<TF_eDocContingenciaEPEC&>(d).SpeedButton2);
            });
            screen::click(f.btnContingencia);
            // Runs with the dialog closed and the manager still open. The test for emptiness is
            // needed because the parameter defaults to an empty std::function, and calling one
            // throws.
            if (depois) depois(f);
        });
    }
    // Adds up the SEL column, which works as a count because a tick is stored as 1 and its absence
    // as 0. The walk leaves the dataset past its last row, so a caller that goes on to edit must
    // position it again first.
    static int marcadas(TF_eDocContingenciaEPEC& d) {
        int n = 0;
        for (d.Q_Nota->First(); !d.Q_Nota->Eof(); d.Q_Nota->Next()) n += int(d.Q_Nota->FieldByName(QStringLiteral("SEL")).AsInteger());
        return n;
    }
};

TEST_F(ContingenciaEPEC, TransmitResolvesTheTickedNotesAndCountsEveryRowOnce) {
    dialogo([&](TF_eDocContingenciaEPEC& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
        EXPECT_FALSE(d.B_Novo->isVisible());
        ASSERT_EQ(d.Q_Nota->RecordCount(), 7);
        EXPECT_EQ(d.lblTransmQTD->Caption(), QStringLiteral("0 / 7"));
        EXPECT_EQ(d.lblErrosQTD->Caption(), QStringLiteral("7"));
        EXPECT_EQ(marcadas(d), 7);
        screen::screenshot(&d, dir.filePath(QStringLiteral("edoc_epec.png")));
        screen::snapshot(&d, QStringLiteral("edoc_epec"));
        QStringList contador;
        // The dialog's own scroll handler is kept and called first, so the caption is read after
        // that handler has run. The vEnviandoSefaz test leaves out scrolls made outside a
        // transmission, such as those of marcadas.
        auto anterior = d.Q_Nota->AfterScroll;
        d.Q_Nota->AfterScroll = [&](db::DataSet& ds) {
            anterior(ds);
            if (d.vEnviandoSefaz) contador << d.lblTransmQTD->Caption();
        };
        screen::click(d.B_Grava);
        // Several scrolls may see the same caption; the first of each is kept in its original
        // place, so 1, 1, 2 becomes 1, 2. The comparison then proves that the counter passes
        // through 1 to 7 in order with no gap.
        contador.removeDuplicates();
        EXPECT_EQ(contador, (QStringList{QStringLiteral("1 / 7"), QStringLiteral("2 / 7"), QStringLiteral("3 / 7"), QStringLiteral("4 / 7"),
                                         QStringLiteral("5 / 7"), QStringLiteral("6 / 7"), QStringLiteral("7 / 7")}));
        EXPECT_TRUE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.vEnviandoSefaz);
        // This is a copy taken right after the transmission, so the count of returned notes at the
        // end of the test does not depend on what "Localiza" does to the log.
        const QStringList log = d.RichProgresso->Lines();
        EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Autorizado o uso da NF-e")));
        EXPECT_EQ(log.last(), QStringLiteral("Processo Concluído"));
        // Straight after the transmission, with no "Localiza": the list, the counters and the
        // manager's strip as the resolve left them. "Com Erro:" counts the rows still in
        // processing or rejected: none.
        const auto confere = [&] {
            EXPECT_EQ(d.Q_Nota->RecordCount(), 7);
            EXPECT_EQ(d.lblTransmQTD->Caption(), QStringLiteral("7 / 7"));
            EXPECT_EQ(d.lblAutorizadosQTD->Caption(), QStringLiteral("1"));
            EXPECT_EQ(d.lblErrosQTD->Caption(), QStringLiteral("0"));
            // The two field checks below read the current row, so a failed search has to stop the
            // lambda here instead of comparing some other note.
            ASSERT_TRUE(d.Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), 9003));
            EXPECT_EQ(d.Q_Nota->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
            // The expected text comes from the same database function that describes situations,
            // which keeps the test independent of its wording.
            EXPECT_EQ(d.Q_Nota->FieldByName(QStringLiteral("SITUACAO_NOTA")).AsString(),
                      texto(QStringLiteral("SELECT palun_nfe.descricao_situacao('A') FROM dual")));
            // The other six never reached the manager (their consult answers that it has no
            // such document): back in typing, to be sent again, not left in processing.
            int digitacao = 0;
            // The loop moves the cursor off 9003, so it has to follow the checks on that row. One
            // authorised note and six back in typing account for the seven rows.
            for (d.Q_Nota->First(); !d.Q_Nota->Eof(); d.Q_Nota->Next())
                digitacao += d.Q_Nota->FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("D") ? 1 : 0;
            EXPECT_EQ(digitacao, 6);
        };
        confere();
        // The cast relies on the dialog having been opened with the manager screen as its parent.
        auto* gerenciador = static_cast<TF_eDoc*>(d.parentWidget());
        // isVisibleTo asks whether the strip would show if the manager were shown, so the answer
        // does not depend on the state of the window itself.
        EXPECT_FALSE(gerenciador->pnlAlerta->isVisibleTo(gerenciador));
        // The strip counted 7 before the transmission and now counts 0 although six notes are
        // unauthorised: notes back in typing are not pending ones.
        EXPECT_EQ(gerenciador->lblTextoDocumentosPendentes->Caption(), QStringLiteral("Documentos em Contingência não Autorizados: 0 (Transmitir)"));
        screen::snapshot(&d, QStringLiteral("edoc_epec_transmitido"));
        // The authorised note stays listed when the list is read again.
        screen::click(d.b_localiza);
        confere();
        EXPECT_EQ(log.filter(QStringLiteral("não foi recebido pelo Manager eDoc: voltou para digitação")).size(), 6) << log.join(QLatin1Char('\n')).toStdString();
    });
    // Read from the table once the screens are closed, which shows that the authorisation was
    // stored and not just displayed in the grid.
    EXPECT_EQ(texto(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9003")), QStringLiteral("A"));
    EXPECT_EQ(fake.resolvidas(), QStringList{chaveDaNota(9003)});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Before any transmission: "Chave" is the note's id and "Com Erro:" counts every row in
// processing or rejected; the red strip, its text included, opens the dialog as the button does.
TEST_F(ContingenciaEPEC, AClickAnywhereOnTheRedStripOpensTheDialog) {
    gerencia(9003, [&](TF_eDoc& f) {
        ASSERT_TRUE(f.pnlAlerta->isVisibleTo(&f));
        EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption(), QStringLiteral("Documentos em Contingência não Autorizados: 7 (Transmitir)"));
        screen::snapshot(&f, QStringLiteral("edoc_epec_faixa"));
        // The casts give the braced list a single element type, since the label and the panel are
        // different classes.
        for (QWidget* alvo : {static_cast<QWidget*>(f.lblTextoDocumentosPendentes), static_cast<QWidget*>(f.pnlDocumentoContingencia)}) {
            // Set inside the handler and declared anew for each widget, so the check after the
            // click tells which of the two failed to open the dialog.
            bool aberto = false;
            modal().expect(QStringLiteral("F_eDocContingenciaEPEC"), [&](ui::Form& form) {
                auto& d = static_cast<TF_eDocContingenciaEPEC&>(form);
                aberto = true;
                EXPECT_EQ(d.lblErrosQTD->Caption(), QStringLiteral("7"));
                EXPECT_EQ(d.lblAutorizadosQTD->Caption(), QStringLiteral("0"));
                ASSERT_TRUE(d.Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), 9003));
                // The column is looked up by position, so inserting or moving a column ahead of it
                // breaks this check even when the binding is right.
                EXPECT_EQ(d.cxGridNFe->Columns(5).Caption(), QStringLiteral("Chave"));
                EXPECT_EQ(d.cxGridNFe->Columns(5).FieldName(), QStringLiteral("ID_NOTA_FISCAL"));
                screen::click(d.SpeedButton2);
            });
            // A corner of the strip and the middle of its text.
            screen::clickAt(alvo, alvo == f.pnlDocumentoContingencia ? QPoint(3, 3) : alvo->rect().center());
            EXPECT_TRUE(aberto) << alvo->objectName().toStdString();
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ContingenciaEPEC, NothingTickedClearsTheKeysWarnsAndResolvesNothing) {
    dialogo([&](TF_eDocContingenciaEPEC& d) {
        screen::click(d.b_DesmarcarTodos);
        EXPECT_EQ(marcadas(d), 0);
        // Keys 10 and 1 are filled beforehand so that the count of zero after the click proves
        // they were cleared, and does not merely find them empty.
        InsereClausulaIn(10, 1);
        InsereClausulaIn(1, 9003);
        dialogs().expect(QStringLiteral("Atenção! Selecione uma nota para prosseguir!"));
        screen::click(d.B_Grava);
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave IN (1, 10)")), 0);
        // Inverting flips every row; once more brings the list back.
        screen::click(d.b_InverterSelecao);
        EXPECT_EQ(marcadas(d), 7);
        // marcadas left the cursor at the end, so the edit needs First. Unticking one of seven
        // ticked rows and inverting gives one tick and six blanks, hence the 1; a button that
        // ticked everything would give 7.
        d.Q_Nota->First();
        d.Q_Nota->Edit();
        d.Q_Nota->FieldByName(QStringLiteral("SEL")).setAsInteger(0);
        d.Q_Nota->Post();
        screen::click(d.b_InverterSelecao);
        EXPECT_EQ(marcadas(d), 1);
    });
    EXPECT_TRUE(fake.resolvidas().isEmpty());
    // The ticks never reached the database.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE forma_emissao = 4 AND situacao = 'P'")), 7);
}

// The list opens with its seven rows ticked, yet one error is expected: the first refusal ends the
// run, and the button and the sending flag must still be restored.
TEST_F(ContingenciaEPEC, ARegenerationErrorStopsBeforeTheManagerAndLeavesReplicationOff) {
    dialogo([&](TF_eDocContingenciaEPEC& d) {
        screen::click(d.b_Resolver);
        EXPECT_TRUE(d.b_Resolver->isEnabled());
        EXPECT_FALSE(d.vEnviandoSefaz);
    });
    // ASSERT and not EXPECT, because the next line indexes the list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Regeração da NFe não disponível para a origem A"))) << errors[0].toStdString();
    EXPECT_TRUE(fake.resolvidas().isEmpty());
    EXPECT_EQ(texto(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), QStringLiteral("0"));
    EXPECT_EQ(texto(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9003")), QStringLiteral("P"));
}

// Note 9003 staged from supplies entry note 9150: "Resolver" stages it again from the note (its
// situation, number and emission type kept), then the manager authorises it.
TEST_F(ContingenciaEPEC, ResolverStagesTheNoteAgainFromItsDocumentBeforeTheManager) {
    // Two units at 65 make 130, which is also the product total and the note total below, so the
    // restaged header and item can both be checked against 130.
    testing_support::ItemEntrada item{.sequencial = 91501, .material = 4, .unidade = QStringLiteral("GL"), .quantidade = 2, .valorUnitario = 65,
                                      .valorTotal = 130, .natureza = 1101, .situacaoTributaria = QStringLiteral("090"), .icms = std::nullopt,
                                      .baseIcms = std::nullopt, .valorIcms = std::nullopt, .creditaIcms = 0};
    testing_support::grava(banco->conn(), {.sequencial = 9150, .numero = 1640, .valorTotal = 130, .totalProdutos = 130, .tipoFrete = QStringLiteral("C")},
                           {item});
    sql(QStringLiteral("UPDATE palun_ven.entidade SET cep = '19570000' WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1)"));
    // The link is written on both sides: the entry note points to 9003, and 9003 names origin ES
    // and entry note 9150 as its source.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 9003 WHERE sequencial_nota_entrada = 9150"));
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET origem = 'ES', sequencial_nota = 9150 WHERE id_nota_fiscal = 9003"));
    dialogo([&](TF_eDocContingenciaEPEC& d) {
        // The other six notes have origin A, whose regeneration is refused, so 9003 must be the
        // one ticked row for the run to reach the manager.
        screen::click(d.b_DesmarcarTodos);
        ASSERT_TRUE(d.Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), 9003));
        d.Q_Nota->Edit();
        d.Q_Nota->FieldByName(QStringLiteral("SEL")).setAsInteger(1);
        d.Q_Nota->Post();
        screen::click(d.b_Resolver);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT valor_total FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9003")), QStringLiteral("130"));
    // Counting the items first without a filter shows that no earlier item stayed beside the new
    // one; the next query shows that the single row is the one built from entry item 91501.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = 9003")), 1);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = 9003 AND sequencial_item_entrada = 91501 "
                                          "AND total_item = 130")),
              1);
    EXPECT_EQ(texto(QStringLiteral("SELECT numero_documento || '/' || forma_emissao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9003")),
              QStringLiteral("1640/4"));
    EXPECT_EQ(texto(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), QStringLiteral("0"));
    EXPECT_EQ(fake.resolvidas(), QStringList{chaveDaNota(9003)});
    EXPECT_EQ(texto(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9003")), QStringLiteral("A"));
}

TEST_F(ContingenciaEPEC, TheDialogOpensOnlyInNormalMode) {
    gerencia(9003, [&](TF_eDoc& f) {
        // Picks a mode other than Normal before the click; the refusal must come as a message,
        // with the dialog absent from the record of forms shown.
        f.comboModo->setItemIndex(3);
        dialogs().expect(QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique"));
        screen::click(f.btnContingencia);
        EXPECT_TRUE(modal().shown().filter(QStringLiteral("F_eDocContingenciaEPEC")).isEmpty());
    });
}

}  // namespace
