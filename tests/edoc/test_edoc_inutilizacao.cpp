// Voiding a range of document numbers from the manager screen, driven as a user does, against
// the fake manager: the NF-e dialog (and its NFS-e mode) and the CT-e dialog of an issuing carrier.
#include "edoc/U_Inutilizacao_CTe.h"
#include "edoc/U_Inutilizacao_eDoc.h"
#include "edoc/U_eDoc.h"
#include "frame/forms/NumEdit.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

// The dialog asks this before it checks any field: the tests answer Yes and only then meet a
// complaint about an empty edit. It is therefore queued first for each click on `B_Grava`, with
// the outcome's message after it.
const QString kConfirma = QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?");
// Heading of a refusal. The dialog puts a line break and the reason after it, so some tests queue
// just the heading with its line break and look for the reason in the recorded message afterwards.
// This works because an expected text may be a part of what the dialog says.
const QString kProblemas = QStringLiteral("Problemas ao inutilizar faixa de numeração!");
// 27 characters, above the minimum of 15, so this reason never causes a refusal in the cases that
// use it.
const QString kMotivo = QStringLiteral("Numeração pulada na emissão");

// The four values as typed, in the order of the dialogs' edits. They are text and not numbers, so
// that a case can leave an edit blank with `{}` or give a series with leading zeros such as "001".
struct Faixa {
    QString serie, inicial, final_, motivo;
};

// Opens the voiding dialogs through the manager's own button and closes them with `B_Sair`. The
// test's step runs inside the open dialog, so what it expects of the message boxes must be queued
// before the click that raises them. Database checks on the final state come after the helper has
// returned.
class Inutilizacao : public GerenciadorEDoc {
protected:
    // Goes through text, so a result that is not a number counts as 0.
    int conta(const QString& consulta) { return core::VarToStr(db::selectValue(banco->conn(), consulta)).toInt(); }
    // Mostly used with columns joined by ':' in the SQL, which lets a single comparison cover a
    // whole stored row.
    QString texto(const QString& consulta) { return core::VarToStr(db::selectValue(banco->conn(), consulta)); }
    // Replaces what the edit holds, as a user who selects it all and types over it.
    static void reescreve(ui::DBEdit* e, const QString& texto) {
        // The old content has to go first: after a refusal the dialog keeps the values typed, and
        // new text would mix with them. An empty `texto` just leaves the edit blank. Leaving the
        // edit at the end matters too, as that is when a value such as "1a" is refused.
        screen::focus(e);
        e->selectAll();
        screen::press(Qt::Key_Backspace);
        screen::typeAndLeave(e, texto);
    }
    // A template because the NF-e and CT-e dialogs are unrelated types here that share the edit
    // names. DBEdit1 to DBEdit4 take the series, the first number, the last number and the reason.
    // The CT-e issuer is not among them and has to be handled by the test.
    template <class Dialogo>
    static void digita(Dialogo& d, const Faixa& f) {
        reescreve(d.DBEdit1, f.serie);
        reescreve(d.DBEdit2, f.inicial);
        reescreve(d.DBEdit3, f.final_);
        reescreve(d.DBEdit4, f.motivo);
    }
    // The NF-e dialog from the manager on the demo's note 9002; `passo` drives it, then it is closed.
    void inutilizaNFe(const std::function<void(TF_Inutilizacao_eDoc&)>& passo, bool nfse = false) {
        gerencia(9002, [&](TF_eDoc& f) {
            // The dialog has no mode argument of its own in this helper: the mode follows the
            // manager's active page. The tab is made visible first so that it can be activated,
            // and the same button then opens the dialog for NFS-e, whose requests arrive with the
            // kind "nfse".
            if (nfse) {
                f.TabSheetNFSe->setTabVisible(true);
                f.PageControl1->setActivePage(f.TabSheetNFSe);
            }
            // Registered before the click below, because the dialog opens and runs while that
            // click is being handled. The form's name is what justifies the cast to the concrete
            // dialog type.
            modal().expect(QStringLiteral("F_Inutilizacao_eDoc"), [&](ui::Form& form) {
                auto& d = static_cast<TF_Inutilizacao_eDoc&>(form);
                passo(d);
                // Closing is left to the helper, so a step must not close the dialog itself. A
                // failed ASSERT inside `passo` returns only from `passo`, and the dialog is still
                // closed here.
                screen::click(d.B_Sair);
            });
            screen::click(f.btnInutiliza);
        });
    }
    // Same nesting as `inutilizaNFe`, with the manager opened on CT-e 9201. There is no mode to
    // choose.
    void inutilizaCTe(const std::function<void(TF_Inutilizacao_CTe&)>& passo) {
        gerenciaCTe({9201}, [&](TF_eDoc& f) {
            modal().expect(QStringLiteral("F_Inutilizacao_CTe"), [&](ui::Form& form) {
                auto& d = static_cast<TF_Inutilizacao_CTe&>(form);
                passo(d);
                screen::click(d.B_Sair);
            });
            screen::click(f.btnInutiliza);
        });
    }
    // The year as the request carries it, reduced to its last two digits: 2026 % 100 gives "26".
    static QString ano() {
        int a = 0, m = 0, d = 0;
        core::DecodeDate(core::Date(), a, m, d);
        return QString::number(a % 100);
    }
};

TEST_F(Inutilizacao, OnlyAnApprovedReplyStoresTheRangeWithItsProtocol) {
    // Each reply reads protocol|code|text. The rows show that a protocol with code 102 is not
    // enough for approval: a text with EXCEPTION, "Rejeição" or "REJEICAO" after "135790|102|" is
    // still a refusal, and so is "|102|" with nothing around the code.
    struct Caso {
        const char* resposta;
        const char* mensagem;  // the information shown, or the refusal's text
        const char* protocolo;  // empty: refused
    } casos[] = {
        {"135790|102|Inutilização de número homologado", "102 Inutilização de número homologado", "135790"},
        {"0|241|Rejeição: Um número da faixa já foi utilizado", "Rejeição: Um número da faixa já foi utilizado", ""},
        {"135790|102|EXCEPTION|EspdManException|falha", "EXCEPTION", ""},
        {"135790|102|Rejeição: Ano de inutilização inválido", "Rejeição: Ano de inutilização inválido", ""},
        {"135790|102|REJEICAO, duplicidade, de evento", "de evento", ""},
        {"|102|", "Retorno da inutilização inválido", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        // All cases void the same range, 40 to 45 of series 1. Both the table and the fake's
        // memory are emptied each round, otherwise the count below would add up and the fake could
        // refuse the range as voided before. `esquece` leaves the list of received requests alone,
        // which is why six are found at the end.
        sql(QStringLiteral("DELETE FROM palun_mat.inutilizacao_nfe"));
        fake.esquece();
        fake.respostaInutilizacao(QStringLiteral("nfe"), c.resposta);
        // An empty protocol in the table marks a refusal, so the first character decides which
        // branch is expected.
        const bool aceita = *c.protocolo != 0;
        inutilizaNFe([&](TF_Inutilizacao_eDoc& d) {
            digita(d, {QStringLiteral("1"), QStringLiteral("40"), QStringLiteral("45"), kMotivo});
            dialogs().expect(kConfirma, ui::mrYes);
            // An approval is matched by its text, while a refusal is matched by the heading alone.
            // The reason is then looked up in the last message, once the click has returned.
            dialogs().expect(aceita ? QString::fromUtf8(c.mensagem) : kProblemas + QLatin1Char('\n'));
            screen::click(d.B_Grava);
            if (!aceita) {
                EXPECT_TRUE(dialogs().messages().last().text.contains(QString::fromUtf8(c.mensagem)));
                // The working row stays as typed for another attempt.
                EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("40"));
                EXPECT_EQ(d.DBEdit4->text(), kMotivo);
                EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 0);
            } else {
                // On approval the protocol is taken from the reply, the new row enters the list
                // and the edits are emptied for the next range.
                EXPECT_EQ(d.protocolo(), QStringLiteral("135790"));
                EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 1);
                EXPECT_EQ(d.DBEdit2->text(), QString());
            }
        });
        // Counted after the dialog is closed, so a row written on leaving would be caught as well.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.inutilizacao_nfe")), aceita ? 1 : 0);
        if (aceita) {
            // For the approved case the row reads "135790:1:40:45:1:1:" and the user: protocol,
            // series, first and last number, company 1 and operation 1, which is the combo's "1 -
            // Saída". The user is compared with the database session's own, not with a fixed name.
            EXPECT_EQ(texto(QStringLiteral("SELECT numero_protocolo || ':' || serie || ':' || numero_inicial || ':' || numero_final || ':' ||"
                                           " codigo_empresa || ':' || indicador_operacao || ':' || usuario_criacao FROM palun_mat.inutilizacao_nfe")),
                      QStringLiteral("135790:1:40:45:1:1:") + texto(QStringLiteral("SELECT USER FROM dual")));
        }
    }
    const auto posts = fake.inutilizacoes();
    // One request per case, the refused ones included: all six outcomes come from the reply and
    // none from a check made before sending. The first request stands for the rest, since every
    // case types the same values.
    ASSERT_EQ(posts.size(), 6);
    const auto& p = posts.first();
    EXPECT_EQ(p.kind, QStringLiteral("nfe"));
    for (const auto& [campo, valor] : {std::pair{"Grupo", QStringLiteral("matriz")}, std::pair{"CNPJ", QStringLiteral("11222333000181")},
                                       std::pair{"Ano", ano()}, std::pair{"Serie", QStringLiteral("1")}, std::pair{"NFIni", QStringLiteral("40")},
                                       std::pair{"NFFin", QStringLiteral("45")}, std::pair{"Justificativa", kMotivo}})
        EXPECT_EQ(p.campo(QLatin1String(campo)), valor) << campo;
    // The password travels only in the cookie and is masked in the fake's log.
    EXPECT_EQ(fake.cookies().last(), kCookie);
    for (const fakes::Request& r : fake.requests()) EXPECT_FALSE(QString::fromUtf8(r.body).contains(kSenha));
}

// The manager remembers the numbers it issued: a range that holds an authorised note's number is
// refused as the authority refuses it, and nothing is stored.
TEST_F(Inutilizacao, ARangeHoldingAnIssuedNumberIsRefusedByTheManager) {
    // Sending the note makes the fake manager record its number as issued. The status 'A' is
    // asserted because the rest of the test means nothing if the note was not authorised.
    gerencia(9002, [&](TF_eDoc& f) { screen::click(f.btnEnvia); });
    ASSERT_EQ(texto(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9002")), QStringLiteral("A"));
    // Series and number are read back after the sending rather than written here, so the range
    // follows whatever the note holds.
    const QString serie = texto(QStringLiteral("SELECT serie FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9002"));
    const QString numero = texto(QStringLiteral("SELECT numero_documento FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9002"));
    // The row says typing while the manager holds it authorised: the local check lets it through, the manager refuses.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = 9002"));
    inutilizaNFe([&](TF_Inutilizacao_eDoc& d) {
        // The range reaches one number to each side. For a note numbered 500 it would be 499 to
        // 501, with the issued number in the middle and not at an edge.
        digita(d, {serie, QString::number(numero.toInt() - 1), QString::number(numero.toInt() + 1), kMotivo});
        dialogs().expect(kConfirma, ui::mrYes);
        dialogs().expect(kProblemas + QLatin1Char('\n'));
        screen::click(d.B_Grava);
        EXPECT_TRUE(dialogs().messages().last().text.contains(QStringLiteral("Um número da faixa já foi utilizado")));
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 0);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.inutilizacao_nfe")), 0);
    // One request went out, which proves that the refusal came from the manager and not from the
    // dialog's own check.
    ASSERT_EQ(fake.inutilizacoes().size(), 1);
}

TEST_F(Inutilizacao, TheChecksRunInTheirOrderBeforeAnythingIsSent) {
    // One character below the limit. Its counterpart, a reason of exactly 15 characters, is
    // accepted at the end of the test.
    const QString quatorze = QStringLiteral("Motivo curto 1");
    // Several cases break more than one rule, and the expected message tells which check comes
    // first. With everything blank the first number is reported, then the last number, and the
    // series only when both numbers are there; the reason comes after those three. In the fourth
    // case 12 is greater than 10 and the reason is valid. The last case has 20 blanks: length
    // alone does not satisfy the check.
    struct Caso {
        Faixa faixa;
        const char* mensagem;
    } casos[] = {
        {{}, "O Campo faixa inicial deve ser preenchido!"},
        {{QStringLiteral("1"), QStringLiteral("10"), {}, {}}, "O Campo faixa final deve ser preenchido!"},
        {{{}, QStringLiteral("10"), QStringLiteral("12"), {}}, "O Campo Série deve ser preenchido!"},
        {{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("10"), kMotivo}, "O campo faixa inicial não pode ser maior que o campo faixa final!"},
        {{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"), quatorze}, "O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"},
        {{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"), QString(20, QLatin1Char(' '))},
         "O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"},
    };
    ASSERT_EQ(quatorze.size(), 14);
    // One dialog serves all the cases, so each round types over what the refused one before it
    // left in the edits.
    inutilizaNFe([&](TF_Inutilizacao_eDoc& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.mensagem);
            digita(d, c.faixa);
            dialogs().expect(kConfirma, ui::mrYes).expect(QString::fromUtf8(c.mensagem));
            screen::click(d.B_Grava);
            // Both boxes must have appeared. One left in the queue would otherwise answer a click
            // of the next case and blur which case failed.
            EXPECT_TRUE(dialogs().allAnswered());
        }
        // Letters and signs are refused by the edits themselves.
        for (const char* errado : {"1a", "-5"}) {
            // Emptied so that the count of one below belongs to this attempt alone.
            errors.clear();
            reescreve(d.DBEdit2, QString::fromLatin1(errado));
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors.first(), QStringLiteral("Informe apenas números."));
            // The refused value keeps the user in the edit until it is corrected.
            EXPECT_TRUE(d.DBEdit2->hasFocus());
        }
        // The edit still holds the refused "-5" and the focus. It is emptied in place and given a
        // valid number, since leaving it as it is would raise the error again.
        d.DBEdit2->selectAll();
        screen::press(Qt::Key_Backspace);
        screen::typeAndLeave(d.DBEdit2, QStringLiteral("10"));
        // No answers No: nothing is sent.
        dialogs().expect(kConfirma, ui::mrNo);
        screen::click(d.B_Grava);
        // This covers the whole test so far: neither the six failed checks nor the No reached the
        // manager.
        EXPECT_TRUE(fake.inutilizacoes().isEmpty());
        // Exactly 15 characters pass, and one number voids alone.
        digita(d, {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("Quinze letras..")});
        dialogs().expect(kConfirma, ui::mrYes).expect(QStringLiteral("Inutilização de número homologado"));
        screen::click(d.B_Grava);
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 1);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.inutilizacao_nfe WHERE numero_inicial = 10 AND numero_final = 10")), 1);
    // Of all the clicks on `B_Grava` in this test, only the last one sent a request.
    ASSERT_EQ(fake.inutilizacoes().size(), 1);
}

TEST_F(Inutilizacao, TheOperationComboTakesNoKeysAndNfseModeListsItsSeriesAndPostsToItsPath) {
    // This parameter tells the NFS-e series of company 1. The dialog in NFS-e mode lists that
    // series only, which the rows below rely on.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET serie_nfse = '900' WHERE codigo_empresa = 1"));
    // Id, series, protocol and company. Rows 27101 and 27102 belong to company 1 and have a
    // protocol, which fits the two rows of NF-e mode; NFS-e mode keeps only 27101, of series 900.
    // Row 27103 has no protocol and 27104 belongs to company 2, so neither counts as voided for
    // this company.
    const char* linhas[][4] = {{"27101", "900", "P900", "1"}, {"27102", "1", "P1", "1"}, {"27103", "900", "", "1"}, {"27104", "900", "P2", "2"}};
    // The values are bound in the order of the column list, where the company comes before the
    // protocol, hence `l[3]` ahead of `l[2]`.
    for (const auto& l : linhas)
        sql(QStringLiteral("INSERT INTO palun_mat.inutilizacao_nfe (id_inutilizacao_nfe, serie, numero_inicial, numero_final, data_criacao,"
                           " usuario_criacao, motivo, codigo_empresa, numero_protocolo, indicador_operacao)"
                           " VALUES (:1, :2, 1, 2, SYSDATE, 'FISCAL', 'Faixa antiga sem uso', :3, :4, 1)"),
            {QString::fromLatin1(l[0]).toInt(), QLatin1String(l[1]), QString::fromLatin1(l[3]).toInt(), QLatin1String(l[2])});
    inutilizaNFe([&](TF_Inutilizacao_eDoc& d) {
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 2);
        EXPECT_EQ(d.cmbOperacao->Text(), QStringLiteral("1 - Saída"));
        screen::focus(d.cmbOperacao);
        screen::press(Qt::Key_Up);
        screen::press(Qt::Key_0);
        // Neither the arrow nor the digit moved the combo away from "1 - Saída". The test then
        // selects index 0 in code, to see that the chosen operation reaches the stored row.
        EXPECT_EQ(d.cmbOperacao->ItemIndex(), 1);
        d.cmbOperacao->setCurrentIndex(0);
        digita(d, {QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("51"), kMotivo});
        dialogs().expect(kConfirma, ui::mrYes).expect(QStringLiteral("homologado"));
        screen::click(d.B_Grava);
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 3);
        // The new row is found by its first number before its operation is read, as the current
        // row of the list need not be the one just added.
        ASSERT_TRUE(d.Q_Inutilizadas->Locate(QStringLiteral("NUMERO_INICIAL"), 50));
        EXPECT_EQ(d.Q_Inutilizadas->FieldByName(QStringLiteral("OPERACAO")).AsString(), QStringLiteral("0 - Entrada"));
        screen::snapshot(&d, QStringLiteral("edoc_inutilizacao_nfe"));
    });
    inutilizaNFe(
        [&](TF_Inutilizacao_eDoc& d) {
            // Still one row although the step before added a range: that one has series 1 and
            // belongs to the NF-e list.
            ASSERT_EQ(d.Q_Inutilizadas->RecordCount(), 1);
            EXPECT_EQ(d.Q_Inutilizadas->FieldByName(QStringLiteral("NUMERO_PROTOCOLO")).AsString(), QStringLiteral("P900"));
            digita(d, {QStringLiteral("900"), QStringLiteral("7"), QStringLiteral("8"), kMotivo});
            dialogs().expect(kConfirma, ui::mrYes).expect(QStringLiteral("homologado"));
            screen::click(d.B_Grava);
            EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 2);
        },
        true);
    const auto posts = fake.inutilizacoes();
    // The same dialog class sent both requests, and only the mode changed the kind from "nfe" to
    // "nfse".
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].kind, QStringLiteral("nfe"));
    EXPECT_EQ(posts[1].kind, QStringLiteral("nfse"));
    EXPECT_EQ(posts[1].campo(QStringLiteral("Serie")), QStringLiteral("900"));
}

// In NFS-e mode the RPS numbers of the series in use are refused as the notes' are; a range that
// reaches one voided before is refused by the authority (256) and nothing is stored.
TEST_F(Inutilizacao, NfseNumbersInUseAndARangeAlreadyVoidedAreRefused) {
    sql(QStringLiteral("UPDATE palun_ven.parametros SET serie_nfse = '900' WHERE codigo_empresa = 1"));
    // Turns note 9004 into an authorised one with number 7 of the NFS-e series. The range 5 to 8
    // then contains exactly one number in use, and the message must name it.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET serie = '900', numero_documento = 7, situacao = 'A' WHERE id_nota_fiscal = 9004"));
    inutilizaNFe(
        [&](TF_Inutilizacao_eDoc& d) {
            digita(d, {QStringLiteral("900"), QStringLiteral("5"), QStringLiteral("8"), kMotivo});
            dialogs().expect(kConfirma, ui::mrYes)
                .expect(QStringLiteral("Atenção! A faixa contém números já utilizados (autorizados, cancelados, denegados ou em processamento), "
                                       "que não podem ser inutilizados: 7."));
            screen::click(d.B_Grava);
            EXPECT_TRUE(dialogs().allAnswered());
        },
        true);
    // The numbers in use are found before sending, so the manager is never asked.
    EXPECT_TRUE(fake.inutilizacoes().isEmpty());
    // Voided by the authority, or refused as voided before.
    const auto tenta = [&](QWidget* grava, bool aceita) {
        dialogs().expect(kConfirma, ui::mrYes);
        // The refusal is expected in full here: after the heading comes the manager's reply as
        // received, with its separators and code 256.
        dialogs().expect(aceita ? QStringLiteral("Inutilização de número homologado")
                                : kProblemas + QLatin1Char('\n') + QStringLiteral("0|256|Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ"));
        screen::click(grava);
        EXPECT_TRUE(dialogs().allAnswered());
    };
    inutilizaNFe([&](TF_Inutilizacao_eDoc& d) {
        // The first range takes 50 to 60. The second shares 55 to 60 with it and is refused whole.
        // The third starts at 61, right after the voided numbers, and passes, which also shows
        // that the refused 55 to 70 left nothing behind.
        for (const auto& [inicial, final_, aceita] : {std::tuple{"50", "60", true}, std::tuple{"55", "70", false}, std::tuple{"61", "70", true}}) {
            SCOPED_TRACE(inicial);
            digita(d, {QStringLiteral("1"), QLatin1String(inicial), QLatin1String(final_), kMotivo});
            tenta(d.B_Grava, aceita);
        }
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.inutilizacao_nfe")), 2);
    // The CT-e 4.00 has no voiding service, so no CT-e range is ever voided to be met again.
}

TEST_F(Inutilizacao, TheCTeRangeIsVoidedForTheCompanysCarrierAndTheNextNeedsTheIssuerAgain) {
    // Without this prepared answer the fake refuses a CT-e voiding with code 999, so the approved
    // path of the dialog could not be reached.
    fake.respostaInutilizacao(QStringLiteral("cte"), "246810|102|Inutilização de número homologado");
    inutilizaCTe([&](TF_Inutilizacao_CTe& d) {
        EXPECT_EQ(d.DBLookupComboBox1->KeyValue().toInt(), 1);
        // The issuer arrives filled with the default one, and its name appears in the label
        // without the user leaving the edit.
        EXPECT_EQ(d.edtEmitente->Value(), 9101);
        EXPECT_EQ(d.emitenteDefault(), 9101);
        EXPECT_EQ(d.lblEmitente->text(), QStringLiteral("Frigorífico Vale do Paranapanema Ltda"));
        digita(d, {QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("210"), kMotivo});
        dialogs().expect(kConfirma, ui::mrYes).expect(QStringLiteral("de número homologado"));
        screen::click(d.B_Grava);
        // `retorno()` keeps only the text of the reply, without the protocol 246810 and the code
        // 102.
        EXPECT_EQ(d.retorno(), QStringLiteral("Inutilização de número homologado"));
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 1);
        // The next range asks for its issuer again, given by leaving the issuer's edit.
        digita(d, {QStringLiteral("1"), QStringLiteral("220"), QStringLiteral("221"), kMotivo});
        dialogs().expect(kConfirma, ui::mrYes).expect(QStringLiteral("O Emitente deve ser preenchido!"));
        screen::click(d.B_Grava);
        // Just passing through the edit fills the issuer again. The range 220 to 221 was kept by
        // the refusal, so the next save needs no retyping.
        screen::focus(d.edtEmitente);
        screen::leave();
        dialogs().expect(kConfirma, ui::mrYes).expect(QStringLiteral("de número homologado"));
        screen::click(d.B_Grava);
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 2);
        screen::snapshot(&d, QStringLiteral("edoc_inutilizacao_cte"));
    });
    // Picks the first of the two stored rows by its starting number. The issuer 9101 is part of
    // the key facts here, which the NF-e row does not have.
    EXPECT_EQ(texto(QStringLiteral("SELECT numero_protocolo || ':' || codigo_empresa || ':' || id_entidade_emit || ':' || serie || ':' ||"
                                   " numero_inicial || ':' || numero_final FROM palun_fis.cte_inutilizacao WHERE numero_inicial = 200")),
              QStringLiteral("246810:1:9101:1:200:210"));
    const auto posts = fake.inutilizacoes();
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].kind, QStringLiteral("cte"));
    // The CT-e request carries its values as lines of name=value, and comparing the lists checks
    // their order as well as their content. The CNPJ is the issuing carrier's.
    const QStringList esperadas = {QStringLiteral("Ano=") + ano(), QStringLiteral("cnpj=11222333000181"), QStringLiteral("Serie=1"),
                                   QStringLiteral("CTIni=200"), QStringLiteral("CTFin=210"), QStringLiteral("Justificativa=") + kMotivo};
    EXPECT_EQ(posts[0].linhasArquivo, esperadas);
    EXPECT_EQ(posts[0].campo(QStringLiteral("CTIni")), QStringLiteral("200"));
    EXPECT_EQ(fake.cookies().last(), kCookie);
}

// The authority voids no CT-e number since layout 4.00: the dialog shows its answer and keeps the
// range as typed, nothing stored.
TEST_F(Inutilizacao, TheAuthoritysRefusalOfACTeVoidingIsShownAndNothingIsStored) {
    inutilizaCTe([&](TF_Inutilizacao_CTe& d) {
        digita(d, {QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("210"), kMotivo});
        dialogs().expect(kConfirma, ui::mrYes)
            .expect(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n0|999|Rejeição: Serviço de inutilização não previsto no CT-e 4.00"));
        screen::click(d.B_Grava);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 0);
    });
    // The request did go out: the refusal is the manager's answer, not a check of the dialog.
    ASSERT_EQ(fake.inutilizacoes().size(), 1);
    EXPECT_EQ(fake.inutilizacoes()[0].kind, QStringLiteral("cte"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte_inutilizacao")), 0);
}

TEST_F(Inutilizacao, ACompanyWithoutAnIssuingCarrierOpensTheCTeDialogWithoutIssuer) {
    // No carrier at all is left as an issuer of CT-e, since the update has no condition. The
    // dialog must still open, with 0 as the issuer and an empty name.
    sql(QStringLiteral("UPDATE palun_ven.transportadora SET gerar_conhecimento_transporte = 0"));
    inutilizaCTe([&](TF_Inutilizacao_CTe& d) {
        EXPECT_EQ(d.edtEmitente->Value(), 0);
        EXPECT_EQ(d.emitenteDefault(), 0);
        EXPECT_EQ(d.lblEmitente->text(), QString());
        // All four edits are valid, so the issuer is the only thing left to complain about.
        digita(d, {QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("210"), kMotivo});
        dialogs().expect(kConfirma, ui::mrYes).expect(QStringLiteral("O Emitente deve ser preenchido!"));
        screen::click(d.B_Grava);
    });
    EXPECT_TRUE(fake.inutilizacoes().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte_inutilizacao")), 0);
}

}  // namespace

namespace {

// A range holding the company's own notes authorised, cancelled, denied or in processing is refused
// before the manager is asked, naming those numbers; a typed note's number, or a supplier's, is not
// in use. The demo's series 1 holds 1635 authorised, 1638 typed, 1640 in processing, 2276 cancelled
// and the supplier's 1955.
TEST_F(Inutilizacao, ARangeHoldingNotesInUseIsRefusedNamingThem) {
    // The first range names 1635 and 1640 but not the typed 1638. The second gives the series as
    // "001" and must still find the note 2276 of series 1. The other three are sent: 1636 to 1639
    // holds only the typed note, 1950 to 1960 only the supplier's, and series 2 has none of these
    // numbers in use.
    struct Caso {
        Faixa faixa;
        const char* numeros;  // null: sent
    } casos[] = {
        {{QStringLiteral("1"), QStringLiteral("1635"), QStringLiteral("1640"), kMotivo}, "1635, 1640"},
        {{QStringLiteral("001"), QStringLiteral("2270"), QStringLiteral("2280"), kMotivo}, "2276"},
        {{QStringLiteral("1"), QStringLiteral("1636"), QStringLiteral("1639"), kMotivo}, nullptr},
        {{QStringLiteral("1"), QStringLiteral("1950"), QStringLiteral("1960"), kMotivo}, nullptr},
        {{QStringLiteral("2"), QStringLiteral("1635"), QStringLiteral("1640"), kMotivo}, nullptr},
    };
    inutilizaNFe([&](TF_Inutilizacao_eDoc& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.faixa.inicial.toStdString());
            // The fake's list grows over the cases, so each one is measured against the size
            // before it: one more when sent, the same when refused.
            const auto antes = fake.inutilizacoes().size();
            digita(d, c.faixa);
            dialogs().expect(kConfirma, ui::mrYes);
            if (c.numeros)
                dialogs().expect(QStringLiteral("Atenção! A faixa contém números já utilizados (autorizados, cancelados, denegados ou em processamento), "
                                                "que não podem ser inutilizados: ") +
                                 QString::fromUtf8(c.numeros) + QLatin1Char('.'));
            else
                dialogs().expect(QStringLiteral("Inutilização de número homologado"));
            screen::click(d.B_Grava);
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_EQ(fake.inutilizacoes().size(), antes + (c.numeros ? 0 : 1));
        }
    });
    // One row for each of the three ranges that were sent.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.inutilizacao_nfe")), 3);

    // The carrier's CT-e: 101 typed, 102 in processing, 103 authorised.
    const auto antes = fake.inutilizacoes().size();
    // The same rule on the CT-e side. The range 100 to 105 covers all three documents, and only
    // 102 and 103 are named.
    inutilizaCTe([&](TF_Inutilizacao_CTe& d) {
        digita(d, {QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("105"), kMotivo});
        dialogs().expect(kConfirma, ui::mrYes)
            .expect(QStringLiteral("Atenção! A faixa contém números já utilizados (autorizados, cancelados, denegados ou em processamento), "
                                   "que não podem ser inutilizados: 102, 103."));
        screen::click(d.B_Grava);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(d.Q_Inutilizadas->RecordCount(), 0);
    });
    EXPECT_EQ(fake.inutilizacoes().size(), antes);
}

}  // namespace
