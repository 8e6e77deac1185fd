// The manager's small dialogs driven as a user does: the notes of the selected documents and
// the NFS-e key written into the manager's own table.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocObservacao.h"
#include "edoc/U_eDocSetaChaveNFSe.h"
#include "platform/core/Format.h"
#include "platform/db/ExternalDatabase.h"
#include "platform/db/SqliteDriver.h"
#include "server/Server.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QFile>
#include <QTextCursor>

namespace {

// Opens the manager's notes dialog and its NFS-e key dialog, acts in them as a user would, and
// reads the outcome back from the database. Modal handlers and expected messages are queued before
// the action that raises them, because a modal call returns only once its dialog has closed. The
// notes tests work on the shared test database through the manager's form, while the key tests use
// a temporary SQLite file and settings file of their own. Both groups check refusals as well as
// successful saves: what stays stored, and whether the dialog stays open. This constant is the
// opening of the message shown when several notes are selected.
const QString kVarias = QStringLiteral("Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada em todas NFe´s selecionadas.");

class Dialogos : public GerenciadorEDoc {
protected:
    QString texto(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return core::VarToStr(db::selectValue(banco->conn(), consulta, valores));
    }
    // Three outgoing notes in typing on loading list 77, all ticked when the list opens.
    void tresNotasNoRomaneio() {
        // One number ties each chain together: 27301 is the id of the fiscal note, the order and
        // the exit note alike, with document number 701; the last chain is 27303 with 703.
        for (int i = 1; i <= 3; ++i) {
            sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, forma_emissao, numero_documento,"
                               " especie, serie) VALUES (:1, 1, 'D', 1, :2, 'NFE', '1')"),
                {27300 + i, 700 + i});
            sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) VALUES (:1, 1, 77, 0)"),
                {27300 + i});
            // Placeholder :1 is used three times, for the exit note, its order and its fiscal
            // note, so two values are enough for the four markers.
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal,"
                               " observacoes_corpo) VALUES (:1, 1, :2, :1, :1, 'Entrega pela manhã')"),
                {27300 + i, 700 + i});
        }
        // gerenciarRomaneio is called without a list number; 77 is stored only in the orders above
        // and in this row.
        sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (14, 77)"));
    }
    // Runs `passo` inside the open manager, then leaves through B_Sair so that gerenciarRomaneio
    // can return and the form can be freed. A step must therefore leave no dialog of its own open.
    void romaneio(const std::function<void(TF_eDoc&)>& passo) {
        TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& f) {
            passo(static_cast<TF_eDoc&>(f));
            screen::click(static_cast<TF_eDoc&>(f).B_Sair);
        });
        tela->gerenciarRomaneio();
        ui::Free(tela);
    }
    // The notes dialog that `abre` opens (a click on "Observações"); `passo` drives it.
    void notas(const std::function<void()>& abre, const std::function<void(TF_eDocObservacao&)>& passo) {
        // Without this flag, an `abre` that opened nothing would skip every expectation inside
        // `passo` and could go unnoticed.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_eDocObservacao"), [&](ui::Form& d) {
            mostrou = true;
            passo(static_cast<TF_eDocObservacao&>(d));
        });
        abre();
        EXPECT_TRUE(mostrou);
    }
    // Joins the three bodies in id order, so one comparison shows both which notes changed and
    // that none was missed.
    QString corpos() {
        return texto(QStringLiteral("SELECT LISTAGG(observacoes_corpo, '|') WITHIN GROUP (ORDER BY id_nota_fiscal) FROM palun_mat.nota_saida"
                                    " WHERE id_nota_fiscal BETWEEN 27301 AND 27303"));
    }
};

TEST_F(Dialogos, ThreeSelectedNotesAreAskedOnceAndGetTheSameText) {
    tresNotasNoRomaneio();
    romaneio([&](TF_eDoc& f) {
        // "No" writes nothing.
        notas([&] { screen::click(f.btnObservacoesRomaneio); }, [&](TF_eDocObservacao& d) {
            EXPECT_EQ(d.DBMemo1->toPlainText(), QStringLiteral("Entrega pela manhã"));
            screen::type(d.DBMemo1, QStringLiteral(" e conferir lacres"));
            // Only the start of the message is given here; the second round also spells out the
            // question that follows it.
            dialogs().expect(kVarias, ui::IDNO);
            screen::click(d.B_Grava);
        });
        EXPECT_EQ(corpos(), QStringLiteral("Entrega pela manhã|Entrega pela manhã|Entrega pela manhã"));
        notas([&] { screen::click(f.btnObservacoesRomaneio); }, [&](TF_eDocObservacao& d) {
            // The same suffix is typed again. It must appear once in the final text, which shows
            // that the text refused earlier was not kept.
            screen::type(d.DBMemo1, QStringLiteral(" e conferir lacres"));
            screen::snapshot(&d, QStringLiteral("edoc_observacoes"));
            // The text must match the form's wording letter for letter, so the two have to change
            // together.
            dialogs().expect(kVarias + QStringLiteral("\nCofirma a operação?"), ui::IDYES);
            screen::click(d.B_Grava);
            EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral("Atenção"));
        });
    });
    const QString novo = QStringLiteral("Entrega pela manhã e conferir lacres");
    EXPECT_EQ(corpos(), novo + QLatin1Char('|') + novo + QLatin1Char('|') + novo);
}

TEST_F(Dialogos, ACancelledNoteIsReadOnlyAndATypedNoteIsSavedToItsPurchaseInvoice) {
    gerencia(9004, [&](TF_eDoc& f) {
        // Opens the dialog by calling the form's method directly; the cancelled note must give a
        // locked memo, the typed one below an editable memo.
        notas([&] { f.observacoes(); }, [&](TF_eDocObservacao& d) {
            EXPECT_TRUE(d.DBMemo1->isReadOnly());
            screen::click(d.B_Sair);
        });
    });
    gerencia(9002, [&](TF_eDoc& f) {
        notas([&] { f.observacoes(); }, [&](TF_eDocObservacao& d) {
            EXPECT_FALSE(d.DBMemo1->isReadOnly());
            screen::type(d.DBMemo1, QStringLiteral("Produtor entrega na segunda"));
            screen::click(d.B_Grava);
            EXPECT_FALSE(d.isVisible());
        });
    });
    // This note's text belongs to an entry note, so it is looked up in nota_entrada, unlike the
    // loading list's bodies in nota_saida.
    EXPECT_EQ(texto(QStringLiteral("SELECT observacoes_adicionais FROM palun_mat.nota_entrada WHERE id_nota_fiscal = 9002")),
              QStringLiteral("Produtor entrega na segunda"));
}

TEST_F(Dialogos, TheNotesOfASelectedCTeAreItsGeneralNotesAndAFailingSaveKeepsTheDialogAndItsText) {
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        f.selecionarCTe();
        // The key column and the id are passed explicitly, so the dialog is opened for CT-e 9201
        // and not for a fiscal note.
        notas([&] { f.abreObservacoes(QStringLiteral("id_cte"), 9201); }, [&](TF_eDocObservacao& d) {
            EXPECT_EQ(d.DBMemo1->toPlainText(), QStringLiteral("Carga refrigerada entre 0 e 4 graus."));
            EXPECT_EQ(d.Caption(), QStringLiteral("Observações"));
            EXPECT_TRUE(d.lblDocumento->isVisible());
            EXPECT_EQ(d.lblDocumento->Caption(), QStringLiteral("CTe nº 101"));
            screen::snapshot(&d, QStringLiteral("edoc_observacoes_cte"));
            // Longer than the CT-e's column (pasted): the database refuses, nothing is written and
            // the dialog stays with what was typed.
            const QString longo = QString(2001, QLatin1Char('x'));
            d.DBMemo1->setPlainText(longo);
            dialogs().expect(QStringLiteral("Problemas ao gravar Observações!\n"));
            screen::click(d.B_Grava);
            // ORA-12899 is Oracle's "value too large for column". The expectation above holds only
            // the heading, so the cause is checked in the recorded message.
            EXPECT_TRUE(dialogs().messages().last().text.contains(QStringLiteral("ORA-12899")));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.DBMemo1->toPlainText(), longo);
            // The failed save must not leave a transaction open, or the retry below would run
            // inside it.
            EXPECT_FALSE(banco->conn().inTransaction());
            d.DBMemo1->setPlainText(QStringLiteral("Carga refrigerada entre 0 e 4 graus."));
            // setPlainText puts the cursor at the start; without this move " Lacre 88" would be
            // typed before the existing text.
            d.DBMemo1->moveCursor(QTextCursor::End);
            screen::type(d.DBMemo1, QStringLiteral(" Lacre 88"));
            screen::click(d.B_Grava);
            EXPECT_FALSE(d.isVisible());
        });
        // The type left in the dataset shows that the dialog took the CT-e path.
        EXPECT_EQ(f.Q_Observacoes.FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("ct"));
    });
    EXPECT_EQ(texto(QStringLiteral("SELECT observacoes_gerais FROM palun_fis.cte WHERE id_cte = 9201")),
              QStringLiteral("Carga refrigerada entre 0 e 4 graus. Lacre 88"));
}

}  // namespace

namespace {

// The manager's own NFS-e table in a small file of its own, as the demo makes it, with two RPS: 27 rejected, 28 sent.
class ChaveNFSe : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        // Redirected before anything is configured, so these tests neither read nor change the
        // machine's real settings.
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        arquivo = dir.filePath(QStringLiteral("edocnfse.db"));
        // Has to come before the inserts, which need the TspdNFSe table to exist.
        server::ensureManagerNFSeDemo(arquivo);
        auto c = db::sqlite::SqliteConnection::open(arquivo);
        c->execRaw("INSERT INTO TspdNFSe (nrps, situacao, codverificacao) VALUES ('27', 'REJEITADA', 'X1');"
                   "INSERT INTO TspdNFSe (nrps, situacao, nprotocolo) VALUES ('28', 'ENVIADA', 'P28');");
    }
    void TearDown() override {
        // Ends the redirection, since the temporary folder holding that file goes away with the
        // fixture.
        core::Settings::setFileForTests({});
        screen::ScreenTest::TearDown();
    }
    // Kept out of SetUp because the first test needs the connection to be unconfigured.
    void configura() {
        core::Settings s;
        s.setValue(QStringLiteral("EDoc/NFSe/BancoManager/Driver"), QStringLiteral("SQLITE"));
        s.setValue(QStringLiteral("EDoc/NFSe/BancoManager/Banco"), arquivo);
    }
    QString linha(const QString& rps) {
        auto c = db::openExternal(QStringLiteral("SQLITE"), arquivo, {}, {});
        // In SQLite, || gives NULL as soon as one operand is NULL. An empty slot, as in
        // "REJEITADA|||X1", therefore means an empty string in the column, not NULL.
        return core::VarToStr(db::selectValue(*c, QStringLiteral("SELECT situacao || '|' || nprotocolo || '|' || nnota || '|' || codverificacao"
                                                                 " FROM TspdNFSe WHERE nrps = :1"),
                                              {rps}));
    }
    // The dialog on RPS `rps`: the key typed, OK clicked, then `depois` with it still open or not.
    void informa(const QString& rps, const QString& chave, const std::function<void(TF_eDocSetaChaveNFSe&)>& depois) {
        auto* d = ui::CreateForm<TF_eDocSetaChaveNFSe>(nullptr);
        // Set before the dialog is shown, because the field is disabled once it is open.
        d->edNFSe->setText(rps);
        modal().expect(QStringLiteral("F_eDocSetaChaveNFSe"), [&](ui::Form&) {
            EXPECT_FALSE(d->edNFSe->isEnabled());
            screen::typeAndLeave(d->edChave, chave);
            screen::click(d->B_OK);
            depois(*d);
            // A refused key leaves the dialog open; cancelling it here lets ShowModal return. This
            // comes after `depois`, which must see the state that OK left.
            if (d->isVisible()) screen::click(d->B_Cancela);
        });
        d->ShowModal();
        ui::Free(d);
    }
    QTemporaryDir dir;
    QString arquivo;
};

TEST_F(ChaveNFSe, TheKeyIsRefusedWhenShortOrOddAndWhenTheConnectionIsNotConfigured) {
    // The accepted form is two groups of four joined by a hyphen, as in ABCD-XYZW. The first case
    // has groups of three; the others have the right length but a space or an underscore in the
    // middle.
    for (const char* chave : {"abc-xyz", "ABCD XYZW", "ABCD_XYZW"}) {
        SCOPED_TRACE(chave);
        dialogs().expect(QStringLiteral("Informe a chave!"));
        informa(QStringLiteral("27"), QString::fromLatin1(chave), [](TF_eDocSetaChaveNFSe& d) { EXPECT_TRUE(d.isVisible()); });
    }
    // A well-formed key gets past the format check and meets the missing configuration, so the
    // format is checked first. The lower-case input also comes back in capitals.
    dialogs().expect(QStringLiteral("Gravação da chave no banco do Manager eDoc não configurada."));
    informa(QStringLiteral("27"), QStringLiteral("abcd-xyzw"), [](TF_eDocSetaChaveNFSe& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.edChave->Text(), QStringLiteral("ABCD-XYZW"));
        screen::snapshot(&d, QStringLiteral("edoc_chave_nfse"));
    });
    // After four refused attempts the row must still be as SetUp inserted it.
    EXPECT_EQ(linha(QStringLiteral("27")), QStringLiteral("REJEITADA|||X1"));
}

TEST_F(ChaveNFSe, OneRejectedRpsIsSetSentWithItsProtocolAndNoneFoundIsAFailure) {
    configura();
    // 28 was not rejected: nothing matches, the dialog stays.
    dialogs().expect(QStringLiteral("Nenhuma NFSe rejeitada com o RPS 28 encontrada no banco do Manager eDoc."));
    informa(QStringLiteral("28"), QStringLiteral("ABCD-XYZW"), [](TF_eDocSetaChaveNFSe& d) { EXPECT_TRUE(d.isVisible()); });
    EXPECT_EQ(linha(QStringLiteral("28")), QStringLiteral("ENVIADA|P28||"));
    dialogs().expect(QStringLiteral("Ok, chave aplicada!"));
    informa(QStringLiteral("27"), QStringLiteral("abcd-xyzw"), [](TF_eDocSetaChaveNFSe& d) { EXPECT_FALSE(d.isVisible()); });
    const QString hoje = core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), core::Date());
    // The protocol is built from the key, the day at midnight and a fixed tail: on 15/03/2027 it
    // reads "ABCD-XYZW_15/03/2027 00:00:00_1_2705101". The RPS number 27 also becomes the note
    // number, and the old verification code X1 is emptied.
    EXPECT_EQ(linha(QStringLiteral("27")), QStringLiteral("ENVIADA|ABCD-XYZW_") + hoje + QStringLiteral(" 00:00:00_1_2705101|27|"));
    auto c = db::openExternal(QStringLiteral("SQLITE"), arquivo, {}, {});
    // The authorisation date is stored as a plain number, the day value of core::Date(), and not
    // as date text.
    EXPECT_EQ(core::VarToFloat(db::selectValue(*c, QStringLiteral("SELECT dtautorizacao FROM TspdNFSe WHERE nrps = '27'"))),
              core::Date().value);
    // A file that is not there is an error, and the dialog stays.
    core::Settings().setValue(QStringLiteral("EDoc/NFSe/BancoManager/Banco"), dir.filePath(QStringLiteral("outro.db")));
    dialogs().expect(QStringLiteral("banco de dados não encontrado"));
    informa(QStringLiteral("27"), QStringLiteral("ABCD-XYZW"), [](TF_eDocSetaChaveNFSe& d) { EXPECT_TRUE(d.isVisible()); });
    // SQLite by default creates a missing file when opening it, so the absence of outro.db shows
    // that the failed attempt left no empty database behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("outro.db"))));
}

}  // namespace
