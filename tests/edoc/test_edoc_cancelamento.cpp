// Cancelling the company's own NF-e, CT-e and NFS-e against the fake manager: the database work
// is committed only when the manager reports the document cancelled; the refusals change nothing.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/StdControls.h"

namespace {

const QString kCancJustificativa = QStringLiteral("Cliente desistiu da compra");

// The tests reach a cancellation in two ways: through the screen, with its question and its
// dialog, or by filling vDadosCancelamento and calling cancelarNFe or cancelarCTe directly.
// Afterwards they compare three places: the colour of the log line, the columns of the document
// and the posts the fake manager received. The receivable titles show whether the database work
// was committed or rolled back.
class CancelamentoEDoc : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        Resultado autorizada = resultado("AUTORIZADA", "100", "Autorizado o uso da NF-e");
        autorizada.protocolo = QStringLiteral("135260004518893");
        // The fake keeps its state by document type and key. It has to hold the note as
        // authorised, because it refuses to cancel one it holds in another state.
        fake.resultado(QStringLiteral("nfe"), chaveDaNota(9001), autorizada);
        Resultado cte = resultado("AUTORIZADA", "100", "Autorizado o uso do CT-e");
        cte.protocolo = QStringLiteral("135260007788990");
        fake.resultado(QStringLiteral("cte"), chaveDoCTe(9203), cte);
        // Issued before the session's date, so the cancellation may carry that date.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET data_emissao = TRUNC(SYSDATE) - 1 WHERE id_nota_fiscal IN (9001, 22001)"));
        // An exit note of 9001 with two receivable titles, one of them partly received.
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal, sequencial_pedido) "
                           "VALUES (30001, 1, 1635, 9001, 30001)"));
        // Title 30001 has received nothing and 30002 has received 10 of 500. A committed
        // cancellation deletes the first and keeps the second, leaving a count of 1; after a
        // rollback the count is 2 again.
        for (const auto& [titulo, recebido] : {std::pair{30001, 0.0}, std::pair{30002, 10.0}}) {
            sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, valor_recebido) "
                               "VALUES (:1, 1, :1, 500, :2)"),
                {titulo, recebido});
            sql(QStringLiteral("INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) VALUES (:1, 30001)"),
                {titulo});
        }
    }
    // The text is pasted in as the select list, so columns joined with bars let one comparison
    // cover the state, protocol, date and user together. The id is bound.
    QString nota(const QString& colunas, int id = 9001) {
        return core::VarToStr(db::selectValue(banco->conn(), QStringLiteral("SELECT ") + colunas +
                                                                  QStringLiteral(" FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"),
                                              {id}));
    }
    QString cte(const QString& colunas, int id = 9203) {
        return core::VarToStr(
            db::selectValue(banco->conn(), QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM palun_fis.cte WHERE id_cte = :1"), {id}));
    }
    // The posts of one manager path, in order.
    QList<fakes::Request> posts(const QString& caminho) {
        QList<fakes::Request> r;
        // Method and path must both match exactly, which keeps the consults made around a
        // cancellation out of the count.
        for (const fakes::Request& p : fake.requests())
            if (p.method == "POST" && p.path == caminho) r << p;
        return r;
    }
    // A field that was never sent gives "<ausente>", so it cannot be mistaken for one sent empty.
    static QString campo(const fakes::Request& r, const char* nome) {
        for (const auto& [n, v] : r.form)
            if (n == QLatin1String(nome)) return v;
        return QStringLiteral("<ausente>");
    }
    // "Cancela" on the manager opened on 9001: Yes, then the dialog with `justificativa` and OK
    // (or "&Sair" when `justificativa` is empty).
    void cancelaPelaTela(TF_eDoc& f, const QString& justificativa) {
        // The question and the dialog are announced before the click at the end, because both open
        // and close while that click is still running.
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            // An empty text means leaving by SpeedButton3, without confirming. It does not mean
            // confirming a blank justification; the test of the blank one calls cancelarNFe
            // directly for that.
            if (justificativa.isEmpty()) {
                screen::click(d.SpeedButton3);
                return;
            }
            // Each line typed, Enter between them.
            const QStringList linhas = justificativa.split(QLatin1Char('\n'));
            for (int i = 0; i < linhas.size(); ++i) {
                // Enter goes between lines and not before the first. "Erro & falha=1\nx" is thus
                // typed as two lines with one Enter.
                if (i > 0) screen::press(Qt::Key_Return);
                screen::type(d.MemoJustificativaCancelamento, linhas[i]);
            }
            // In this dialog B_Sair is the button that confirms.
            screen::click(d.B_Sair);
        });
        screen::click(f.btnCancela);
    }
    // This stands in for a dialog closed with OK, so a test can call the cancellation directly and
    // needs no question or dialog announced.
    static TDadosCancelamento confirmado(const QString& justificativa) { return {justificativa, QStringLiteral("D"), 0, 0, 0, true}; }
};

TEST_F(CancelamentoEDoc, AConfirmedCancellationCommitsTheDatabaseWorkWithTheProtocolDateAndXmlAndTheJustificationOnOneLine) {
    gerencia(9001, [&](TF_eDoc& f) {
        // The text has a line break to be turned into a space, and the characters & and =, which
        // separate fields in a posted form and would cut the value short if sent unescaped.
        cancelaPelaTela(f, QStringLiteral("Erro & falha=1\nx"));
        EXPECT_EQ(cor(f, QStringLiteral("Cancelamento de NF-e homologado")), ui::clGreen);
        EXPECT_TRUE(f.gbCancelamento->isVisible());
        screen::snapshot(&f, QStringLiteral("edoc_nfe_cancelada"));
    });
    // The fake builds the protocol from 2352600 and the last eight digits of the key, and dates it
    // by its own clock. The date is compared to the minute.
    EXPECT_EQ(nota(QStringLiteral("situacao || '|' || protocolo_cancelamento || '|' || TO_CHAR(data_cancelamento, 'DD/MM/YYYY HH24:MI') || '|' || "
                                  "justificativa_cancelamento || '|' || usuario_cancelamento")),
              QStringLiteral("C|2352600") + chaveDaNota(9001).right(8) + QLatin1Char('|') + horaDoFake("dd/MM/yyyy hh:mm") + QStringLiteral("|Erro & falha=1 x|COMPRAS"));
    // Checking both the opening and the closing tag shows that the XML was stored whole and not
    // cut at a column or buffer size.
    EXPECT_TRUE(nota(QStringLiteral("xml_cancelamento")).startsWith(QStringLiteral("<procCancNFe")));
    EXPECT_TRUE(nota(QStringLiteral("xml_cancelamento")).endsWith(QStringLiteral("</procCancNFe>")));
    // The database's cancellation ran once: the title that received nothing is gone, the other stays.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber IN (30001, 30002)")), 1);
    const auto cancelas = posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela"));
    ASSERT_EQ(cancelas.size(), 1);
    EXPECT_EQ(campo(cancelas[0], "ChaveNota"), chaveDaNota(9001));
    // The fake has decoded the form by now, so finding & and = in their places proves that they
    // were escaped on the way. The line break has become a space here just as in the database.
    EXPECT_EQ(campo(cancelas[0], "Justificativa"), QStringLiteral("Erro & falha=1 x"));
    EXPECT_EQ(campo(cancelas[0], "CNPJ"), QStringLiteral("11222333000181"));
    EXPECT_EQ(campo(cancelas[0], "Grupo"), QStringLiteral("matriz"));
    // The cancellation event met its schema before the fake registered it.
    EXPECT_EQ(fake.parecerFrete(QStringLiteral("nfe-evento"), chaveDaNota(9001)).cstat, QStringLiteral("100"))
        << fake.parecerFrete(QStringLiteral("nfe-evento"), chaveDaNota(9001)).motivo.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, WhenTheManagerStillReportsTheNoteAuthorisedTheDatabaseWorkIsRolledBackAndTheNoteStaysProcessing) {
    // The reply is split by bars into protocol, code and message. The fake goes on holding the
    // note as authorised, so the consult after the cancellation does not find it cancelled.
    fake.recusaCancelamento(QStringLiteral("nfe"), chaveDaNota(9001), "x|573|Rejeição: Duplicidade de evento");
    gerencia(9001, [&](TF_eDoc& f) {
        cancelaPelaTela(f, kCancJustificativa);
        // The manager's message is green here as well, so the colour does not tell a refusal from
        // a success; the stored state below does.
        EXPECT_EQ(cor(f, QStringLiteral("Rejeição: Duplicidade de evento")), ui::clGreen);
    });
    // P survives although the cancellation was rolled back, so that state is kept apart from the
    // work undone. The dashes stand for columns still null.
    EXPECT_EQ(nota(QStringLiteral("situacao || '|' || NVL(protocolo_cancelamento, '-') || '|' || NVL(TO_CHAR(data_cancelamento), '-') || '|' || "
                                  "NVL(usuario_cancelamento, '-')")),
              QStringLiteral("P|-|-|-"));
    // Both titles are back, including the one without receipts that the cancellation would have
    // deleted.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber IN (30001, 30002)")), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, LeavingTheDialogWithoutConfirmingChangesNothingAndAsksNothing) {
    gerencia(9001, [&](TF_eDoc& f) {
        // The empty text makes the helper leave the dialog instead of confirming it.
        cancelaPelaTela(f, QString());
        EXPECT_FALSE(f.vDadosCancelamento.cancelamento_nota);
    });
    // The state is still A and not P: the note is not put in processing before the dialog has been
    // confirmed.
    EXPECT_EQ(nota(QStringLiteral("situacao")), QStringLiteral("A"));
    EXPECT_TRUE(posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela")).isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, ABlankJustificationSendsTheStoredOneElseTheDefault) {
    struct Caso {
        const char* gravada;
        const char* enviada;
    };
    // In the first case the note already has a justification stored, and that one is sent. In the
    // second the column is null, and the fixed text takes its place.
    const Caso casos[] = {{"Nota emitida com valor errado", "Nota emitida com valor errado"}, {nullptr, "Erro na Digitação da Nota Fiscal"}};
    gerencia(9001, [&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.enviada);
            // One screen serves both cases, so the requests are cleared to let each count its own
            // single post.
            fake.clearRequests();
            // The first case leaves the note cancelled, so the state goes back to A before the
            // next. A null pointer is bound as SQL NULL, not as an empty text.
            sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A', justificativa_cancelamento = :1 WHERE id_nota_fiscal = 9001"),
                {c.gravada ? core::Variant(QString::fromUtf8(c.gravada)) : core::Variant()});
            // Confirmed with a blank text is not the same as leaving the dialog: the cancellation
            // goes on and has to find a justification elsewhere.
            f.vDadosCancelamento = confirmado(QString());
            f.cancelarNFe(chaveDaNota(9001), 9001);
            const auto cancelas = posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela"));
            ASSERT_EQ(cancelas.size(), 1);
            EXPECT_EQ(campo(cancelas[0], "Justificativa"), QString::fromUtf8(c.enviada));
            EXPECT_EQ(nota(QStringLiteral("situacao")), QStringLiteral("C"));
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, NotesNotAuthorisedAreRefusedByTheSelectionCheckAndStayAsTheyWere) {
    for (const char* situacao : {"C", "P"}) {
        SCOPED_TRACE(situacao);
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = :1 WHERE id_nota_fiscal = 9001"), {QString::fromUtf8(situacao)});
        gerencia(9001, [&](TF_eDoc& f) {
            // No question and no dialog are announced, since the check of the selection ends the
            // run before either could open. 1635 is the number of note 9001.
            dialogs().expect(QStringLiteral("Não é permitido o cancelamento da(s) nota(s) 1635 pois somente é permitido o cancelamento de notas fiscais "
                                            "Autorizadas! "));
            screen::click(f.btnCancela);
        });
        EXPECT_EQ(nota(QStringLiteral("situacao")), QString::fromUtf8(situacao));
    }
    // This covers both passes, as the requests were not cleared between them.
    EXPECT_TRUE(posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela")).isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, AManifestInTypingOrCancelledAllowsTheCancellationOneAuthorisedRefusesIt) {
    sql(QStringLiteral("INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, situacao_mdfe) VALUES (30001, 1, 30001, 'A')"));
    // The manifest is tied to the note through id_nota_fiscal with document type 3. This row is
    // what makes the manifest's state count for the note.
    sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, id_nota_fiscal) VALUES (30001, 30001, 3, 9001)"));
    gerencia(9001, [&](TF_eDoc& f) {
        // Set once, this serves the three calls below, which shows that a cancellation does not
        // use up the confirmation.
        f.vDadosCancelamento = confirmado(kCancJustificativa);
        // The expected text stops at the opening quote, so the name given to the manifest's state
        // is left out of the test.
        dialogs().expect(QStringLiteral("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a situação \""));
        f.cancelarNFe(chaveDaNota(9001), 9001);
        EXPECT_EQ(nota(QStringLiteral("situacao")), QStringLiteral("A"));
        for (const char* situacao : {"D", "C"}) {
            SCOPED_TRACE(situacao);
            sql(QStringLiteral("UPDATE palun_fis.mdfe SET situacao_mdfe = :1 WHERE id_mdfe = 30001"), {QString::fromUtf8(situacao)});
            // The pass with D leaves the note at C, so it must be authorised again before the pass
            // with C.
            sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 9001"));
            f.cancelarNFe(chaveDaNota(9001), 9001);
            EXPECT_EQ(nota(QStringLiteral("situacao")), QStringLiteral("C"));
        }
    });
    // The two posts are those of D and C; the attempt refused for the authorised manifest sent
    // none.
    EXPECT_EQ(posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela")).size(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, AKeyThatIsNotFortyFourDigitsIsRefusedBeforeAnyRequest) {
    // The stored key is changed along with the argument so that the two agree. The & and = in it
    // would add a field of their own to an unescaped form.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET chave_acesso = '3526&x=1' WHERE id_nota_fiscal = 9001"));
    gerencia(9001, [&](TF_eDoc& f) {
        f.vDadosCancelamento = confirmado(kCancJustificativa);
        // The exception is caught by hand because its text is checked too. Reaching ADD_FAILURE
        // means that the call returned without refusing.
        try {
            f.cancelarNFe(QStringLiteral("3526&x=1"), 9001);
            ADD_FAILURE() << "no refusal";
        } catch (const core::Exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Chave de acesso inválida: 3526&x=1"));
        }
    });
    // The state is still A, so the key is checked before the note is put in processing.
    EXPECT_EQ(nota(QStringLiteral("situacao")), QStringLiteral("A"));
    EXPECT_TRUE(posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela")).isEmpty());
}

// ---- CT-e ----

TEST_F(CancelamentoEDoc, ACTeReplyOf135Or101CommitsAndAnyOtherRollsBackWithTheMessage) {
    struct Caso {
        const char* resposta;
        bool cancela;
    };
    // A null answer leaves the reply to the fake itself, which registers the event with code 135.
    // The second case gives 101, which also cancels; the third has code 999 and an empty protocol,
    // and must roll back.
    const Caso casos[] = {{nullptr, true}, {"135260009990002|101|Cancelamento de CT-e homologado", true}, {"|999|Rejeição: Erro não catalogado", false}};
    // The offset is set for all states, so the value expected in the fuso field does not depend on
    // which state the CT-e is read from.
    sql(QStringLiteral("UPDATE palun_mat.estado SET fuso_horario = '-03:00'"));
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.resposta ? c.resposta : "135");
            fake.clearRequests();
            // The cases share one CT-e. Without clearing the registration column, the third would
            // find the C left by the second where it expects a null.
            sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'A', numero_protocolo_cancelamento = NULL, cancelamento_registrado = NULL "
                               "WHERE id_cte = 9203"));
            if (c.resposta) fake.answer(QStringLiteral("cte"), QStringLiteral("cancela"), c.resposta);
            // The line break must reach both the database and the manager as a space, as for the
            // NF-e.
            f.vDadosCancelamento = confirmado(QStringLiteral("Valor do frete\ndigitado errado"));
            if (c.cancela) {
                f.cancelarCTe(9203);
                EXPECT_EQ(cte(QStringLiteral("situacao || '|' || cancelamento_registrado || '|' || justificativa_cancelamento || '|' || usuario_cancelamento")),
                          QStringLiteral("C|C|Valor do frete digitado errado|COMPRAS"));
                // The protocol depends on who answered, the fake itself or the text of the case,
                // so it is enough that there is one.
                EXPECT_FALSE(cte(QStringLiteral("numero_protocolo_cancelamento")).isEmpty());
                // The fake's own answer comes after the event's schemas took it.
                if (!c.resposta) {
                    EXPECT_EQ(fake.parecerFrete(QStringLiteral("cte-evento"), chaveDoCTe(9203)).cstat, QStringLiteral("100"));
                }
            } else {
                // A refused CT-e both shows this message and throws to the caller, so the dialog
                // has to be announced as well as the exception expected.
                dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento da CTe."));
                EXPECT_THROW(f.cancelarCTe(9203), core::Exception);
                // The CT-e stays in processing with no cancellation registered, though the rest of
                // the work was undone.
                EXPECT_EQ(cte(QStringLiteral("situacao || '|' || NVL(cancelamento_registrado, '-')")), QStringLiteral("P|-"));
            }
            const auto cancelas = posts(QStringLiteral("/ManagerAPIWeb/cte/cancela"));
            ASSERT_EQ(cancelas.size(), 1);
            EXPECT_EQ(campo(cancelas[0], "ChaveNota"), chaveDoCTe(9203));
            EXPECT_EQ(campo(cancelas[0], "Justificativa"), QStringLiteral("Valor do frete digitado errado"));
            EXPECT_EQ(campo(cancelas[0], "fuso"), QStringLiteral("-03:00"));
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, ACTeWithAReceivedTitleIsRefusedAndOneIssuedOutsideTheSystemIsCancelledWithoutTheManager) {
    // The title has received 50 of 300; once tied to the CT-e below, this partial receipt is
    // enough to refuse the cancellation.
    sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, valor_recebido) "
                       "VALUES (30010, 1, '30010', 300, 50)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_titulo_receber (id_cte, id_titulo_receber) VALUES (9203, 30010)"));
    sql(QStringLiteral("INSERT INTO palun_fis.categoria_cte (id_categoria_cte, descricao, documento_emitido_fora_sistema) VALUES (30001, 'Fora', 1)"));
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        f.vDadosCancelamento = confirmado(kCancJustificativa);
        dialogs().expect(QStringLiteral("existe titulo receber baixado"));
        f.cancelarCTe(9203);
        EXPECT_EQ(cte(QStringLiteral("situacao")), QStringLiteral("A"));
        // With the tie to the title gone the first refusal no longer applies, so the second call
        // is decided by the category alone.
        sql(QStringLiteral("DELETE FROM palun_fis.cte_titulo_receber WHERE id_cte = 9203"));
        sql(QStringLiteral("UPDATE palun_fis.cte SET id_categoria_cte = 30001 WHERE id_cte = 9203"));
        f.cancelarCTe(9203);
    });
    // The database takes the same final state as after an answer from the manager, with the
    // justification stored, though nobody was asked.
    EXPECT_EQ(cte(QStringLiteral("situacao || '|' || cancelamento_registrado || '|' || justificativa_cancelamento")),
              QStringLiteral("C|C|") + kCancJustificativa);
    // Neither call posts: the first is refused before it gets that far, and the second has no use
    // for the manager.
    EXPECT_TRUE(posts(QStringLiteral("/ManagerAPIWeb/cte/cancela")).isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoEDoc, CancelaOnTheCTeTabAsksTheJustificationAndCancelsTheTickedCTe) {
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        // The CT-e tab works on ticked rows, so the row is ticked before the button is pressed.
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            screen::type(d.MemoJustificativaCancelamento, QStringLiteral("Frete cobrado em duplicidade"));
            screen::click(d.B_Sair);
        });
        screen::click(f.btnCancela);
        EXPECT_EQ(cor(f, QStringLiteral("Evento registrado e vinculado a CT-e")), ui::clGreen);
        // The button must be usable again once the run is over.
        EXPECT_TRUE(f.btnCancela->isEnabled());
    });
    // The protocol follows the fake's rule for the NF-e: 2352600 and the last eight digits of the
    // key.
    EXPECT_EQ(cte(QStringLiteral("situacao || '|' || justificativa_cancelamento || '|' || numero_protocolo_cancelamento")),
              QStringLiteral("C|Frete cobrado em duplicidade|2352600") + chaveDoCTe(9203).right(8));
    EXPECT_TRUE(cte(QStringLiteral("xml_cancelamento")).endsWith(QStringLiteral("</procEventoCTe>")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// ---- NFS-e ----

class CancelamentoNFSe : public CancelamentoEDoc {
protected:
    void abaNFSe(const std::function<void(TF_eDoc&)>& passo) {
        // The selection under number 17 is emptied first, so that the screen opens on note 22001
        // and on nothing left from before.
        LimpaClausulaIn(17);
        InsereClausulaIn(17, 22001);
        TF_eDoc* f = ui::CreateForm<TF_eDoc>(nullptr);
        // The step runs inside gerenciarNFSe, while the form is open, and the click on B_Sair then
        // closes it so that the call can return. The form is freed after that.
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            passo(static_cast<TF_eDoc&>(form));
            screen::click(static_cast<TF_eDoc&>(form).B_Sair);
        });
        f->gerenciarNFSe(17);
        ui::Free(f);
    }
};

TEST_F(CancelamentoNFSe, AReplyWithoutExceptionCancelsWithoutProtocolOnTheServersDateAndAnExceptionRollsBack) {
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 22001"));
    abaNFSe([&](TF_eDoc& f) {
        f.vDadosCancelamento = confirmado(kCancJustificativa);
        // The word EXCEPTION in the second place marks the failure. This answer serves the first
        // attempt alone; the second gets the fake's own reply and succeeds.
        fake.answer(QStringLiteral("nfse"), QStringLiteral("cancela"), "x|EXCEPTION|EspdManNFSeException|RPS não encontrado");
        dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento da NFe."));
        // The key is empty because an NFS-e is cancelled without one, so the rule of 44 digits
        // does not stop it.
        EXPECT_THROW(f.cancelarNFe(QString(), 22001), core::Exception);
        EXPECT_EQ(nota(QStringLiteral("situacao || '|' || NVL(TO_CHAR(data_cancelamento), '-')"), 22001), QStringLiteral("P|-"));
        // The failed attempt left the note in processing, and it must be authorised again for the
        // second attempt.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 22001"));
        f.cancelarNFe(QString(), 22001);
        EXPECT_EQ(cor(f, QStringLiteral("Cancelamento de NFSe feito com sucesso!")), ui::clGreen);
    });
    // The expected text has a dash for the protocol that an NFS-e does not get. The date is
    // compared by day with the database's clock, and any other day would leave the last part
    // empty.
    EXPECT_EQ(nota(QStringLiteral("situacao || '|' || NVL(protocolo_cancelamento, '-') || '|' || "
                                  "CASE WHEN TRUNC(data_cancelamento) = TRUNC(SYSDATE) THEN 'hoje' END"),
                   22001),
              QStringLiteral("C|-|hoje"));
    const auto cancelas = posts(QStringLiteral("/ManagerAPIWeb/nfse/cancela"));
    // Both attempts reached the manager. The fields are read from the second, the one that
    // succeeded.
    ASSERT_EQ(cancelas.size(), 2);
    // Instead of an access key, the post names the note by its id and by the number and series of
    // its RPS.
    EXPECT_EQ(campo(cancelas[1], "IDIntegracao"), QStringLiteral("22001"));
    EXPECT_EQ(campo(cancelas[1], "NumRPS"), QStringLiteral("311"));
    EXPECT_EQ(campo(cancelas[1], "SerieRPS"), QStringLiteral("1"));
    // The expected city is read from the company's own row, so the test does not depend on the
    // name in the demo data.
    EXPECT_EQ(campo(cancelas[1], "NomeCidade"), nota(QStringLiteral("(SELECT cidade FROM palun_fis.empresa WHERE codigo_empresa = 1)"), 22001));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

// The manager cancelled the note but its reply was lost: the note stays in processing, and the
// resolve of a new screen finishes the cancellation with the justification that was typed.
TEST_F(CancelamentoEDoc, ACancellationTheResolveFinishesAfterALostReplyKeepsTheTypedJustification) {
    // The queued 503 takes the place of the fake's answer to the next post on this path. The
    // manager's cancelled state is set by hand further down.
    fake.queue("POST", QStringLiteral("/ManagerAPIWeb/nfe/cancela"), fakes::Reply::text(503, ""));
    gerencia(9001, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            screen::type(d.MemoJustificativaCancelamento, kCancJustificativa);
            screen::click(d.B_Sair);
        });
        dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento da NFe."));
        screen::click(f.btnCancela);
        EXPECT_EQ(cor(f, QStringLiteral("HTTP 503")), ui::clRed);
    });
    // The typed text is stored even though the cancellation was rolled back. It has to be, because
    // the new screen that resolves the note has no other place to find it.
    EXPECT_EQ(nota(QStringLiteral("situacao || '|' || justificativa_cancelamento")), QStringLiteral("P|") + kCancJustificativa);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber IN (30001, 30002)")), 2)
        << "the database work was rolled back";
    // This is what the manager would hold had it done the work: both protocols and a date, but no
    // justification. The text checked at the end can thus come just from the note's row.
    Resultado cancelada = resultado("CANCELADA", "135", "Cancelamento de NF-e homologado");
    cancelada.protocolo = QStringLiteral("135260004518893");
    cancelada.protocoloCancelamento = QStringLiteral("235260000016351");
    cancelada.dataCancelamento = QStringLiteral("16/12/2026 09:15:00");
    fake.resultado(QStringLiteral("nfe"), chaveDaNota(9001), cancelada);
    // A new screen starts without the data typed in the first dialog, as after a restart of the
    // program.
    gerencia(9001, [&](TF_eDoc& f) { screen::click(f.btnResolve); });
    EXPECT_EQ(nota(QStringLiteral("situacao || '|' || protocolo_cancelamento || '|' || justificativa_cancelamento")),
              QStringLiteral("C|235260000016351|") + kCancJustificativa);
    EXPECT_EQ(posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela")).size(), 1) << "the cancellation was posted once";
}

// The same for the CT-e: the manager cancelled it but its reply was lost; the CT-e stays in
// processing with the justification sent, and the Resolve of a new screen records the cancellation.
TEST_F(CancelamentoEDoc, ACTeCancellationTheResolveFinishesAfterALostReplyKeepsTheTypedJustification) {
    const QString justificativa = QStringLiteral("Frete cobrado em duplicidade");
    // The lost reply is played by a single 503, so the Resolve further down meets a manager that
    // answers again.
    fake.queue("POST", QStringLiteral("/ManagerAPIWeb/cte/cancela"), fakes::Reply::text(503, ""));
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            screen::type(d.MemoJustificativaCancelamento, justificativa);
            screen::click(d.B_Sair);
        });
        dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento da CTe."));
        screen::click(f.btnCancela);
        EXPECT_EQ(cor(f, QStringLiteral("HTTP 503")), ui::clRed) << log(f).toStdString();
    });
    // State and justification outlive the rollback together: the first lets Resolve pick up the
    // CT-e, and the second is what it must not lose.
    EXPECT_EQ(cte(QStringLiteral("situacao || '|' || justificativa_cancelamento")), QStringLiteral("P|") + justificativa);
    Resultado cancelada = resultado("CANCELADA", "135", "Cancelamento de CT-e homologado");
    cancelada.protocoloCancelamento = QStringLiteral("235260000001031");
    cancelada.dataCancelamento = QStringLiteral("16/12/2026 09:15:00");
    fake.resultado(QStringLiteral("cte"), chaveDoCTe(9203), cancelada);
    gerenciaCTe({9203}, [&](TF_eDoc& f) {
        // On this tab Resolve needs the CT-e ticked; the NF-e test above presses it with no tick
        // of its own.
        marcaCTe(f, 9203);
        screen::click(f.btnResolve);
    });
    EXPECT_EQ(cte(QStringLiteral("situacao || '|' || justificativa_cancelamento")), QStringLiteral("C|") + justificativa);
    EXPECT_EQ(posts(QStringLiteral("/ManagerAPIWeb/cte/cancela")).size(), 1) << "the cancellation was posted once";
}

// The authority cancels only an authorised note. A note the database still holds authorised
// while the manager has it cancelled or denied is refused as the authority refuses it; the note
// stays in processing and the resolve brings the manager's state.
TEST_F(CancelamentoEDoc, TheManagerRefusesToCancelANoteItDoesNotHoldAuthorisedAndTheNoteTakesItsState) {
    // With CANCELADA, the consult made by the cancellation itself already brings the note to C, so
    // there is nothing to resolve. With DENEGADA the note stays at P, and the later Resolve turns
    // it into G.
    const struct {
        const char* situacao;
        const char* cstat;
        const char* recusa;
        const char* depois;     // after the cancellation: its consult decides
        const char* resolvida;  // after a resolve, when still in processing
    } casos[] = {
        {"CANCELADA", "101", "Rejeição: NF-e já está cancelada na base de dados da SEFAZ", "C", nullptr},
        {"DENEGADA", "302", "Rejeição: NF-e está denegada na base de dados da SEFAZ", "P", "G"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        // The first case leaves the note at C, which the check of the selection would refuse
        // before anything reached the manager.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 9001"));
        Resultado r = resultado(c.situacao, c.cstat, "no gerenciador");
        r.protocolo = QStringLiteral("135260004518893");
        r.protocoloCancelamento = QStringLiteral("235260000016351");
        r.dataCancelamento = QStringLiteral("16/12/2026 09:15:00");
        // This replaces the authorised result given in SetUp, so the database and the manager now
        // disagree about the note.
        fake.resultado(QStringLiteral("nfe"), chaveDaNota(9001), r);
        // The requests are not cleared between cases, so the single post of each is found by
        // subtraction: the second case starts from 1 and ends at 2.
        const int antes = int(posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela")).size());
        gerencia(9001, [&](TF_eDoc& f) {
            cancelaPelaTela(f, kCancJustificativa);
            // The message must be the manager's own, which shows that the refusal came from there
            // and not from a check on the screen.
            EXPECT_TRUE(log(f).contains(QString::fromUtf8(c.recusa))) << log(f).toStdString();
        });
        EXPECT_EQ(int(posts(QStringLiteral("/ManagerAPIWeb/nfe/cancela")).size()) - antes, 1);
        EXPECT_EQ(nota(QStringLiteral("situacao")), QString::fromUtf8(c.depois));
        if (!c.resolvida) continue;
        // The new screen asks the manager again and takes over the denied state.
        gerencia(9001, [&](TF_eDoc& f) { screen::click(f.btnResolve); });
        EXPECT_EQ(nota(QStringLiteral("situacao")), QString::fromUtf8(c.resolvida));
    }
}

}  // namespace
