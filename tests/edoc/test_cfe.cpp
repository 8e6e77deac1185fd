// The CF-e SAT coupon through the manager form on the fake SAT service: the send with its print
// and its commits, the SAT's refusals, the resend of a coupon whose first send did not finish and
// the cancellation in one transaction with the SAT's confirmation.
#include "tests/edoc/CupomSAT.h"
#include "tests/support/Programas.h"

#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"

#include <QDate>

#include <optional>

namespace {

using Envio = fakes::SatPeer::Envio;

// Adds to the coupon fixture a recorder of the programs the form starts, so a print through the
// operating system shows up as a command line in iniciados.
class CupomCFe : public CupomSAT {
protected:
    void SetUp() override {
        CupomSAT::SetUp();
        // Program and arguments are joined with spaces, so a test can check how the command begins
        // and ends.
        gravador.emplace([this](const QString& programa, const QStringList& argumentos) {
            iniciados << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override {
        // The callback writes to iniciados through this, and iniciados is declared after gravador
        // and so destroyed before it. Ending the recorder here keeps the callback from outliving
        // the list.
        gravador.reset();
        CupomSAT::TearDown();
    }
    TRetornoManager envia(int id, ui::RichLog* log) { return f->EnviarCFeSAT(id, log, forma(1, "Normal"), TeCFE); }
    // Authorised at the SAT and in the coupon, as a send leaves it.
    void autoriza(int id) {
        // An ASSERT in a helper returns from the helper alone. If the send fails, the calling test
        // is marked as failed but goes on.
        ASSERT_EQ(envia(id, nullptr).situacao, QStringLiteral("A"));
        fita->Clear();
    }
    std::optional<testing_support::ProgramasGravados> gravador;
    QStringList iniciados;
};

TEST_F(CupomCFe, AnAcceptedSendIsConsultedPrintedAndCommitted) {
    // The name has an accent and an ampersand: the accent is dropped in the text sent (Carvão
    // becomes Carvao), while the ampersand must survive.
    sql(QStringLiteral("UPDATE palun_pdv.produto SET descricao = 'Carvão vegetal & lenha' WHERE sequencial_produto = 28002"));
    const TRetornoManager r = envia(28001, fita.get());
    // The whole text percent-encoded as the body: the ampersand arrives as a character of the name.
    EXPECT_TRUE(sat.envios().value(0).contains(QStringLiteral("\r\nXPROD_I04=Carvao vegetal & lenha\r\n")));
    for (const auto& pedido : sat.requests())
        if (pedido.path.endsWith(QLatin1String("/envia"))) {
            // Percent-encoded, the ampersand travels as %26. A bare one could be read as the
            // separator between two form fields and cut the text there.
            EXPECT_FALSE(pedido.body.contains('&')) << pedido.body.left(200).constData();
        }
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Autorizado o uso da CFe pelo SAT."));
    // The fake derives the key from the coupon's number, so the test can compute the expected one
    // by itself.
    EXPECT_EQ(r.chaveAcesso, fakes::SatPeer::chave(QStringLiteral("28001")));
    // Seen from the test's own connection: committed on the point of sale's.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || ' ' || chave_acesso || ' ' || numero_documento || ' ' || serie_nfe || ' ' ||"
                                   " TO_CHAR(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS') FROM palun_pdv.cupom WHERE id_cupom = 28001")),
              QStringLiteral("A ") + r.chaveAcesso + QStringLiteral(" 1001 900 ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                  QStringLiteral(" 10:30:00"));
    // The text kept with the coupon is the one the SAT received, character for character.
    EXPECT_EQ(tx2(28001), sat.envios().value(0));
    ASSERT_EQ(sat.impressoes().size(), 1);
    EXPECT_EQ(sat.impressoes().first().chave, r.chaveAcesso);
    EXPECT_EQ(sat.impressoes().first().impressora, QStringLiteral("Bematech MP-4200"));
    // This point of sale prints through the SAT service, so no local program is started.
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_EQ(cor(QStringLiteral("Autorizado o uso da CFe")), ui::clGreen);
    for (const char* linha : {"Início do Envio da CFe ao SAT", "   Enviando arquivo...", "   Aguardando retorno do SAT...", "   Processando retorno do SAT...",
                              "Término do Envio da CFe ao SAT"})
        EXPECT_TRUE(log().contains(QString::fromUtf8(linha))) << linha;

    // A point of sale that prints through the operating system: the PDF downloaded and spooled.
    sql(QStringLiteral("UPDATE palun_pdv.pdv SET forma_impressao = 'P' WHERE sequencial_pdv = 1"));
    EXPECT_EQ(envia(28002, nullptr).situacao, QStringLiteral("A"));
    // Still the one print of the first coupon: the second went to the spooler instead of the SAT.
    EXPECT_EQ(sat.impressoes().size(), 1);
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados.first().startsWith(QStringLiteral("lp "))) << iniciados.first().toStdString();
    // The PDF is named after the access key, which ties the spooled file to coupon 28002.
    EXPECT_TRUE(iniciados.first().endsWith(fakes::SatPeer::chave(QStringLiteral("28002")) + QStringLiteral(".pdf")));
    EXPECT_EQ(situacao(28002), QStringLiteral("A"));
}

TEST_F(CupomCFe, TheSatsRefusalsReachTheAnswerAndKeepTheTextSent) {
    struct Caso {
        const char* nome;
        Envio envio;
        const char* contem;
    };
    // The rows cover a reply with another status, a reply with nothing in it and an exception
    // reported by the service. All three must come back as text in the answer, none as a C++
    // exception.
    const Caso casos[] = {
        {"another status", Envio::Recusado, "Problema ao Enviar CFe ao SAT: 0||06010|Erro de validação do conteúdo"},
        {"an empty reply", Envio::Vazio, "Problema ao Enviar CFe ao SAT: O retorno não foi preenchido pelo SAT"},
        {"an exception", Envio::Excecao, "\r SAT não responde"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous row leaves the coupon in P with its text stored. Going back to D allows a
        // new send, and the emptied txt2 makes sure that the text compared below was written by
        // this one.
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D', txt2 = NULL WHERE id_cupom = 28001"));
        fita->Clear();
        sat.envio(QStringLiteral("28001"), c.envio);
        const TRetornoManager r = envia(28001, fita.get());
        EXPECT_TRUE(r.descricaoRetorno.startsWith(QStringLiteral("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\r")))
            << r.descricaoRetorno.toStdString();
        EXPECT_TRUE(r.descricaoRetorno.contains(QString::fromUtf8(c.contem))) << r.descricaoRetorno.toStdString();
        // A null and an empty QString compare equal, so this accepts either.
        EXPECT_EQ(r.situacao, QString());
        // The text sent stays with the coupon, committed; the coupon stays in processing.
        EXPECT_EQ(tx2(28001), sat.envios().last());
        EXPECT_EQ(situacao(28001), QStringLiteral("P"));
        EXPECT_EQ(cor(QStringLiteral("Ocorreu um erro ao enviar o CF-e")), ui::clRed);
        // The closing line is logged after a failure too, so the log of a send has an end in both
        // cases.
        EXPECT_TRUE(log().contains(QStringLiteral("Término do Envio da CFe ao SAT")));
    }
    // Checked once after the loop, as it covers the three refused sends together.
    EXPECT_TRUE(sat.impressoes().isEmpty());
}

TEST_F(CupomCFe, TheResultLineFollowsTheSituationAndTheEmissionForm) {
    struct Caso {
        const char* nome;
        int id;
        const char* status;
        short forma;
        const char* linha;
        QColor cor;
    };
    // Status 06000 authorises and 07000 cancels. The colour of a cancellation depends on the form
    // of emission as well: red in normal emission (1), green in contingency (9).
    const Caso casos[] = {
        {"authorised", 28001, "06000", 1, "   Autorizado o uso da CFe", ui::clGreen},
        {"cancelled in normal emission", 28002, "07000", 1, "   Cancelamento Homologado pelo SAT.", ui::clRed},
        {"cancelled in contingency", 28002, "07000", 9, "   Cancelamento Homologado pelo SAT.", ui::clGreen},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case a coupon the SAT does not hold yet: it never issues one twice.
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = :1"), {c.id});
        sat.esquece(QString::number(c.id));
        fita->Clear();
        sat.envio(QString::number(c.id), Envio::Aceito, QString::fromUtf8(c.status));
        f->EnviarCFeSAT(c.id, fita.get(), forma(c.forma, c.forma == 1 ? "Normal" : "Contingencia Offline"), TeCFE);
        // The table keeps the indent of the logged line, while the colour is looked up by the text
        // without it.
        EXPECT_EQ(cor(QString::fromUtf8(c.linha).trimmed()), c.cor) << log().toStdString();
    }
    EXPECT_EQ(situacao(28002), QStringLiteral("C"));
}

TEST_F(CupomCFe, WithoutALogWindowTheSendDoesTheSame) {
    EXPECT_EQ(envia(28001, nullptr).situacao, QStringLiteral("A"));
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    // A SAT that does not answer: the connection's error in the answer, nothing raised.
    sat.stop();
    const TRetornoManager r = envia(28002, nullptr);
    EXPECT_TRUE(r.descricaoRetorno.startsWith(QStringLiteral("Ocorreu um erro ao enviar o CF-e ao SAT."))) << r.descricaoRetorno.toStdString();
    // The coupon was marked P before the connection failed and stays so, which is the state the
    // resend starts from.
    EXPECT_EQ(situacao(28002), QStringLiteral("P"));
}

TEST_F(CupomCFe, AStatusTheClientDoesNotKnowLeavesTheCouponProcessingAndTheResendSendsItAgain) {
    // The SAT accepts the text here but answers with a status the client has no situation for. The
    // answer's situation stays empty and no key is stored.
    sat.envio(QStringLiteral("28001"), Envio::Aceito, QStringLiteral("08000"));
    const TRetornoManager r = envia(28001, fita.get());
    EXPECT_EQ(r.situacao, QString());
    EXPECT_EQ(situacao(28001), QStringLiteral("P"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT chave_acesso FROM palun_pdv.cupom WHERE id_cupom = 28001")).isEmpty());

    // Sets the reply again without the odd status, so that the resend can end in an authorisation.
    sat.envio(QStringLiteral("28001"), Envio::Aceito);
    fita->Clear();
    EXPECT_TRUE(f->ReenviarCFe(28001, fita.get(), forma(1, "Normal"), QStringLiteral("CAIXA1"), TeCFE));
    // The first send and the resend: the odd status did not count as an authorisation.
    EXPECT_EQ(envios(), 2);
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
}

TEST_F(CupomCFe, TheResendFollowsWhatTheSatKnows) {
    // Already authorised there: no second send.
    autoriza(28001);
    // Rebuilds a send whose answer was lost: the coupon is in P with no authorisation date, while
    // the SAT holds it as authorised.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'P', data_autorizacao = NULL WHERE id_cupom = 28001"));
    EXPECT_TRUE(f->ReenviarCFe(28001, fita.get(), forma(1, "Normal"), QStringLiteral("CAIXA1"), TeCFE));
    // The one send is that of autoriza(). The resend brought the coupon up to date from the
    // consultation alone.
    EXPECT_EQ(envios(), 1);
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    EXPECT_TRUE(log().contains(QStringLiteral("Atualização realizada!")));
    EXPECT_TRUE(log().contains(QStringLiteral("Autorizado o uso da CFe pelo SAT.")));

    // Unknown there: back to typing, sent, the answer by the new situation.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'P' WHERE id_cupom = 28002"));
    sat.envio(QStringLiteral("28002"), Envio::Recusado);
    // The return value follows the situation after the new send: false while the coupon remains in
    // P, true below once it is A.
    EXPECT_FALSE(f->ReenviarCFe(28002, fita.get(), forma(1, "Normal"), QStringLiteral("CAIXA1"), TeCFE));
    EXPECT_EQ(envios(), 2);
    EXPECT_EQ(situacao(28002), QStringLiteral("P"));
    sat.envio(QStringLiteral("28002"), Envio::Aceito);
    EXPECT_TRUE(f->ReenviarCFe(28002, fita.get(), forma(1, "Normal"), QStringLiteral("CAIXA1"), TeCFE));
    // One send of 28001 and two of 28002, the refused one and the accepted one.
    EXPECT_EQ(envios(), 3);
    EXPECT_EQ(situacao(28002), QStringLiteral("A"));

    // Any other consult failure is the caller's.
    sat.respostaConsulta(QStringLiteral("28002"), QStringLiteral("x|EspdManSATException|Base do SAT indisponível"));
    try {
        f->ReenviarCFe(28002, fita.get(), forma(1, "Normal"), QStringLiteral("CAIXA1"), TeCFE);
        ADD_FAILURE() << "not raised";
    } catch (const core::Exception& e) {
        // The leading space belongs to the message as the client raises it. Only the text of the
        // third field remains, without the class name.
        EXPECT_EQ(e.Message(), QStringLiteral(" Base do SAT indisponível"));
    }
    // A failed consultation must not lead to a send: the SAT might already hold the coupon.
    EXPECT_EQ(envios(), 3);
}

TEST_F(CupomCFe, ACancellationIsCommittedOnlyWhenTheSatConfirmsIt) {
    // Not authorised: the warning, nothing changed, the hyphen line still logged.
    dialogs().expect(QStringLiteral("Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!"));
    // The coupon was not sent yet, so it is in D and the warning comes before the SAT is asked.
    f->CancelarCFe(28001, QString(), QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), TeCFE);
    EXPECT_EQ(situacao(28001), QStringLiteral("D"));
    EXPECT_TRUE(log().endsWith(QString(40, QLatin1Char('-'))));
    EXPECT_TRUE(sat.cancelamentos().isEmpty());

    autoriza(28001);
    const QString chave = fakes::SatPeer::chave(QStringLiteral("28001"));
    // Refused by the SAT: rolled back, the red line, no error.
    sat.recusaCancelamento(chave);
    f->CancelarCFe(28001, chave, QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), TeCFE);
    // The coupon is back in A and its reason is empty, so nothing of the refused attempt was left
    // in the row.
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    EXPECT_EQ(cor(QStringLiteral("07098: |Cupom fora do prazo de cancelamento")), ui::clRed) << log().toStdString();
    EXPECT_TRUE(valor(QStringLiteral("SELECT cancelamento_motivo FROM palun_pdv.cupom WHERE id_cupom = 28001")).isEmpty());

    // Confirmed: the coupon cancelled with the justification and the user, committed; the SAT got only the key.
    fita->Clear();
    f->CancelarCFe(28001, chave, QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), TeCFE);
    // The columns are joined with spaces and read from the test's own connection, so the values
    // are visible there only after the commit. The last one, P, is situacao_ws_offline.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || ' ' || cancelamento_motivo || ' ' || cancelamento_user || ' ' || situacao_ws_offline"
                                   " FROM palun_pdv.cupom WHERE id_cupom = 28001")),
              QStringLiteral("C Cliente desistiu da compra CAIXA1 P"));
    // The justification and the user stay in the coupon's row and are not sent.
    EXPECT_EQ(sat.cancelamentos().last(), QStringLiteral("chavenota=") + chave);
    EXPECT_EQ(cor(QStringLiteral("Evento Registrado e Vinculado a CFe!")), ui::clGreen);
    // An open transaction left on the shared connection would take in the work of whatever uses it
    // next.
    EXPECT_FALSE(Global_Library().DBXConnection.InTransaction());
}

TEST_F(CupomCFe, AClosedCashRefusesTheCancellationWithoutALogWindowToo) {
    autoriza(28001);
    const QString chave = fakes::SatPeer::chave(QStringLiteral("28001"));
    // A closing recorded for the coupon's point of sale is what makes the cancellation fail here.
    sql(QStringLiteral("INSERT INTO palun_pdv.fechamento (sequencial_fechamento, sequencial_pdv, data_fechamento, usuario)"
                       " VALUES (1, 1, TO_DATE('09/03/2026 18:00:00', 'DD/MM/YYYY HH24:MI:SS'), 'CAIXA1')"));
    dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado."));
    // The box has already told the user what happened, so the exception is the silent EAbort and
    // carries no second message.
    EXPECT_THROW(f->CancelarCFe(28001, chave, QStringLiteral("Cliente desistiu da compra"), nullptr, QStringLiteral("CAIXA1"), TeCFE), core::EAbort);
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    // The closing is found before the SAT is called. In the other order the coupon could be
    // cancelled there and still be authorised here.
    EXPECT_TRUE(sat.cancelamentos().isEmpty());
    EXPECT_FALSE(Global_Library().DBXConnection.InTransaction());

    // A SAT that fails during the call: the box, rolled back, the silent abort.
    sql(QStringLiteral("DELETE FROM palun_pdv.fechamento"));
    sat.stop();
    dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! "));
    EXPECT_THROW(f->CancelarCFe(28001, chave, QStringLiteral("Cliente desistiu da compra"), nullptr, QStringLiteral("CAIXA1"), TeCFE), core::EAbort);
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    sat.start();
    // The restarted fake may listen on another port, so the point of sale's row is given the
    // current one.
    sql(QStringLiteral("UPDATE palun_pdv.pdv SET sat_porta = :1 WHERE sequencial_pdv = 1"), {QString::number(sat.port())});
    // The same coupon can now be cancelled, which shows that the two failed attempts left nothing
    // behind that blocks a retry.
    f->CancelarCFe(28001, chave, QStringLiteral("Cliente desistiu da compra"), nullptr, QStringLiteral("CAIXA1"), TeCFE);
    EXPECT_EQ(situacao(28001), QStringLiteral("C"));
}

}  // namespace
