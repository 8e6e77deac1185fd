// A coupon's cancellation at the manager in one transaction of the point of sale's connection
// (rolled back on a closed cash, a manager error or an unconfirmed cancellation), its discard, and
// the voiding of a range of numbers with the authority's answer checked.
#include "tests/edoc/CupomNFCe.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"

namespace {

// An access key has 44 digits: here state 35, year and month 2603, the issuer's CNPJ
// 11222333000181, model 65 for a consumer note, series 001, number 000000201, emission type 1, the
// code 00033001, which carries the coupon's id, and the check digit 2. The tests below lean on the
// CNPJ and on the last eight digits.
const QString kChave33001 = QStringLiteral("35260311222333000181650010000002011000330012");
const QString kChave33002 = QStringLiteral("35260311222333000181650010000002021000330028");
// At 25 characters it lies inside the accepted 15 to 255. Its accents and its "&" make a loss in
// encoding or escaping visible when the recorded reason and the request are compared with it.
const QString kJustificativa = QStringLiteral("Erro de digitação & valor");

class CancelamentoNFCe : public CupomNFCe {
protected:
    // The base runs first and the entries for these keys are then added under "nfce". A default
    // ResultadoManager lets the fake confirm a cancellation; a coupon handled as NF-e needs its
    // own entry under "nfe".
    void SetUp() override {
        CupomNFCe::SetUp();
        for (const QString& chave : {kChave28004, kChave33001, kChave33002}) fake.resultado(QStringLiteral("nfce"), chave, ResultadoManager{});
    }
    // The receipts' flags, lowest and highest.
    QString recebimentosEnviados(int id) {
        // The two aggregates expose a mixed state that a single value would hide: "1-1" means all
        // the flags are 1, "0-0" that all are 0, and "0-1" that just some were changed.
        return valor(QStringLiteral("SELECT MIN(recebimento_enviado) || '-' || MAX(recebimento_enviado) FROM palun_pdv.cupom_recebimento WHERE id_cupom = :1"),
                     {id});
    }
    // A date that is not set stays NULL through TO_CHAR, so a coupon without a cancellation can be
    // recognised by an empty text.
    QString dataCancelamento(int id) { return coluna("TO_CHAR(cancelamento_data, 'DD/MM/YYYY HH24:MI:SS')", id); }
    // Matches on the end of the path, whatever document kind stands before it. The total runs on
    // through the whole test, so a caller takes it before and after a call and compares the
    // difference.
    int pedidosCancelamento() const {
        int n = 0;
        for (const auto& r : fake.requests()) n += r.path.endsWith(QLatin1String("/cancela")) ? 1 : 0;
        return n;
    }
};

TEST_F(CancelamentoNFCe, OnlyAnAuthorisedCouponWithAProperJustificationIsCancelled) {
    // Processing: the warning, nothing written, nothing asked.
    dialogs().expect(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação \"Autorizada\"!"));
    // The call returns normally after the warning: a refusal because of the situation does not
    // raise, while one because of the justification does.
    f->CancelarNFCe(28003, kChave28003, kJustificativa, fita.get(), QStringLiteral("CAIXA1"), teNFCE);
    EXPECT_EQ(situacao(28003), QStringLiteral("P"));
    EXPECT_TRUE(dataCancelamento(28003).isEmpty());
    // Too short or too long a justification is refused before anything is recorded.
    for (const QString& justificativa : {QStringLiteral("curta demais"), QString(256, QLatin1Char('x'))}) {
        try {
            // The first text has 12 characters and the second 256, one past the upper limit. The
            // coupon is an authorised one, so the refusal can only come from the length.
            f->CancelarNFCe(33001, kChave33001, justificativa, fita.get(), QStringLiteral("CAIXA1"), teNFCE);
            // ADD_FAILURE records a failure without throwing. Without it, a call that returned
            // normally would skip the catch and the test would pass.
            ADD_FAILURE() << "no refusal";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("A justificativa deve ter entre 15 e 255 caracteres."));
        }
    }
    EXPECT_EQ(situacao(33001), QStringLiteral("A"));
    EXPECT_TRUE(fake.cancelamentos().isEmpty());
}

TEST_F(CancelamentoNFCe, AFailedCancellationRollsTheRecordedOneBack) {
    struct Caso {
        const char* nome;
        int id;
        QString chave;
        QByteArray resposta;  // the manager's scripted reply to the cancel; empty: its own
        const char* erro;     // the error box's message; null: none, a red line instead
        bool pedido;          // the manager was asked
    };
    // The cases stop at different points: before the request, on an exception reply, and on a
    // well-formed reply that does not confirm. A reply is a row of fields split by "|":
    // "EXCEPTION|Class|text" becomes the message "Class text", while "x|573|..." raises nothing
    // and ends as a red line. Coupon 33001 can serve twice because the rollback leaves it
    // authorised again.
    const Caso casos[] = {
        {"cash closed", 33002, kChave33002, {}, "Fechamento de caixa já realizado.", false},
        {"manager error", 33001, kChave33001, "EXCEPTION|EspdManCancelamentoException|Prazo de cancelamento superior ao previsto",
         "EspdManCancelamentoException Prazo de cancelamento superior ao previsto", true},
        {"not confirmed", 33001, kChave33001, "x|573|Rejeição: Duplicidade de evento", nullptr, true},
    };
    // The second terminal closed its cash after coupon 33002 was made.
    sql(QStringLiteral("UPDATE palun_pdv.fechamento SET data_fechamento = (SELECT criacao_data + 1/24 FROM palun_pdv.cupom WHERE id_cupom = 33002)"
                       " WHERE sequencial_pdv = 33002"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int pedidos = pedidosCancelamento();
        if (!c.resposta.isEmpty()) fake.answer(QStringLiteral("nfce"), QStringLiteral("cancela"), c.resposta);
        // The colour lookup and the check of the last line below must see this case's output and
        // not text left by the case before.
        fita->Clear();
        if (c.erro) {
            dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ") + QString::fromUtf8(c.erro));
            // The user has already seen the message in the box, so what leaves the method is
            // EAbort and not the exception that caused it.
            EXPECT_THROW(f->CancelarNFCe(c.id, c.chave, kJustificativa, fita.get(), QStringLiteral("CAIXA1"), teNFCE), core::EAbort);
            EXPECT_EQ(cor(QString::fromUtf8(c.erro)), ui::clRed);
        } else {
            // No dialog is expected and nothing may be thrown here: an unconfirmed reply is
            // reported on the tape alone, yet it must undo the record just as an error does.
            f->CancelarNFCe(c.id, c.chave, kJustificativa, fita.get(), QStringLiteral("CAIXA1"), teNFCE);
            EXPECT_EQ(cor(QStringLiteral("Rejeição: Duplicidade de evento")), ui::clRed);
        }
        // The closed cash must add 0 requests, since it is found before the manager is asked; the
        // other cases must add exactly 1.
        EXPECT_EQ(pedidosCancelamento(), pedidos + (c.pedido ? 1 : 0));
        // Seen from another connection: the coupon as it was, its receipts still passed on.
        EXPECT_FALSE(Global_Library().DBXConnection.InTransaction());
        // These reads prove a rollback only together with the InTransaction check above: with a
        // transaction left open, another connection would also see the old values.
        EXPECT_EQ(situacao(c.id), QStringLiteral("A"));
        EXPECT_TRUE(dataCancelamento(c.id).isEmpty());
        EXPECT_TRUE(coluna("cancelamento_protocolo", c.id).isEmpty());
        // A successful cancellation of this coupon turns the flags to "0-0", so "1-1" shows that
        // the receipts were undone along with the coupon.
        EXPECT_EQ(recebimentosEnviados(c.id), QStringLiteral("1-1"));
        // The closing rule is written on the failing paths too, whether or not the call raises.
        EXPECT_EQ(fita->Lines().last(), QStringLiteral("   ") + QString(40, QLatin1Char('-')));
    }
}

TEST_F(CancelamentoNFCe, AConfirmedCancellationIsCommittedWithItsProtocol) {
    f->CancelarNFCe(33001, kChave33001, kJustificativa, fita.get(), QStringLiteral("CAIXA1"), teNFCE);
    EXPECT_FALSE(Global_Library().DBXConnection.InTransaction());
    EXPECT_EQ(situacao(33001), QStringLiteral("C"));
    // The fake builds its protocol from a fixed start and the key's last eight digits: "1352610"
    // and "00330012" give "135261000330012". A protocol taken from another coupon's reply would
    // therefore not match.
    EXPECT_EQ(coluna("cancelamento_protocolo", 33001), QStringLiteral("1352610") + kChave33001.right(8));
    EXPECT_EQ(coluna("cancelamento_motivo", 33001), kJustificativa);
    EXPECT_EQ(coluna("cancelamento_user", 33001), QStringLiteral("CAIXA1"));
    EXPECT_EQ(coluna("situacao_ws_offline", 33001), QStringLiteral("P"));
    // Recorded at the server's date and time.
    EXPECT_TRUE(dataCancelamento(33001).startsWith(valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM dual")))) << dataCancelamento(33001).toStdString();
    // The shop's credit (SEFAZ code 05) is active: the receipts go out again.
    EXPECT_EQ(recebimentosEnviados(33001), QStringLiteral("0-0"));
    EXPECT_EQ(cor(QStringLiteral("Evento Registrado e Vinculado a NFCe!")), ui::clGreen);
    // The justification reaches the manager whole, with its own "&".
    ASSERT_EQ(fake.cancelamentos().size(), 1);
    // The ASSERT above ends the test on an empty list, where first() would be undefined. The
    // request is held by value, so the second cancellation further down cannot disturb it.
    const auto pedido = fake.cancelamentos().first();
    EXPECT_EQ(pedido.kind, QStringLiteral("nfce"));
    EXPECT_EQ(pedido.campo(QStringLiteral("ChaveNota")), kChave33001);
    EXPECT_EQ(pedido.campo(QStringLiteral("Justificativa")), kJustificativa);
    // The same CNPJ stands in digits 7 to 20 of the key.
    EXPECT_EQ(pedido.campo(QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
    EXPECT_EQ(pedido.campo(QStringLiteral("Grupo")), QStringLiteral("matriz"));
    // Without an active payment form of code 05 the receipts keep their flag.
    sql(QStringLiteral("UPDATE palun_pdv.forma_pagamento SET ativo = 0 WHERE codigo_forma_pgto_sefaz = '05'"));
    // The flag is put at 1 by hand, so that an unwanted reset would show as "0-0".
    sql(QStringLiteral("UPDATE palun_pdv.cupom_recebimento SET recebimento_enviado = 1 WHERE id_cupom = 28004"));
    // A different coupon is needed, because 33001 is now in "C" and a cancellation requires "A".
    f->CancelarNFCe(28004, kChave28004, kJustificativa, fita.get(), QStringLiteral("CAIXA1"), teNFCE);
    EXPECT_EQ(situacao(28004), QStringLiteral("C"));
    EXPECT_EQ(recebimentosEnviados(28004), QStringLiteral("1-1"));
}

TEST_F(CancelamentoNFCe, ADiscardTheManagerRefusesIsLoggedAndRaised) {
    f->DescartarNFCe(28004, kChave28004, fita.get(), teNFCE);
    EXPECT_TRUE(fake.descartadas().contains(kChave28004));
    EXPECT_TRUE(log().contains(QStringLiteral("   Descartando NFCe...")));
    fake.answer(QStringLiteral("nfce"), QStringLiteral("descarta"), "EXCEPTION|EspdManNFCeException|Documento autorizado não pode ser descartado");
    // The raised text is a fixed start followed by the reply's class and text, joined by a space.
    const QString mensagem = QStringLiteral("Problemas ao descartar no Manager e-Doc! EspdManNFCeException Documento autorizado não pode ser descartado");
    try {
        f->DescartarNFCe(28004, kChave28004, fita.get(), teNFCE);
        ADD_FAILURE() << "no refusal";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), mensagem);
    }
    // The refusal is stored on the coupon although the call raises. The column holds this line
    // alone, indented by three spaces, with nothing left of the line about the discard starting.
    EXPECT_EQ(coluna("log_operacao_envio", 28004), QStringLiteral("   ") + mensagem);
    // One discard succeeded and one was refused, and neither touched the situation: DescartarNFCe
    // leaves that to its callers.
    EXPECT_EQ(situacao(28004), QStringLiteral("A"));
}

TEST_F(CancelamentoNFCe, AVoidingIsAcceptedOnlyWhenTheAuthorityHomologatedIt) {
    struct Caso {
        const char* nome;
        QByteArray resposta;  // empty: the fake's own, "135790|102|Inutilização de número homologado"
        const char* erro;     // null: accepted
    };
    // The code decides, not the wording: 102 is accepted, and 206 is refused although its text
    // does not speak of a rejection. The message raised is the third field alone, so
    // "EXCEPTION|EspdManInutilizacaoException|SEFAZ fora do ar" gives "SEFAZ fora do ar", without
    // the class name that cancellation and discard put before it.
    const Caso casos[] = {
        {"homologated", {}, nullptr},
        {"rejected", "x|241|Rejeição: Um número da faixa já foi utilizado", "Rejeição: Um número da faixa já foi utilizado"},
        {"rejected without accents", "x|563|REJEICAO: Ja existe pedido de inutilizacao", "REJEICAO: Ja existe pedido de inutilizacao"},
        {"exception", "EXCEPTION|EspdManInutilizacaoException|SEFAZ fora do ar", "SEFAZ fora do ar"},
        {"another code", "x|206|NF-e já está inutilizada", "NF-e já está inutilizada"},
    };
    const QString ano = valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YY') FROM dual"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set once per case, this reply has to serve both calls of a refused case.
        fake.respostaInutilizacao(QStringLiteral("nfce"), c.resposta.isEmpty() ? QByteArray("135790|102|Inutilização de número homologado") : c.resposta);
        if (c.erro) {
            try {
                f->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("105"), QStringLiteral("110"), QStringLiteral("Falha do equipamento"), true, teNFCE);
                ADD_FAILURE() << "no refusal";
            } catch (const core::Exception& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.erro));
            }
            // Asked not to show it, the answer comes back whole.
            const TRetornoManager r =
                f->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("105"), QStringLiteral("110"), QStringLiteral("Falha do equipamento"), false, teNFCE);
            // With the fifth argument false a refusal does not raise, so the caller must look at
            // the result itself. The reply is kept unsplit, for example "x|206|NF-e já está
            // inutilizada".
            EXPECT_EQ(r.retorno_completo, QString::fromUtf8(c.resposta));
        } else {
            const TRetornoManager r =
                f->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("105"), QStringLiteral("110"), QStringLiteral("Falha do equipamento"), true, teNFCE);
            // The accepted reply is split at the bars into protocol, code and description, in that
            // order.
            EXPECT_EQ(r.protocolo, QStringLiteral("135790"));
            EXPECT_EQ(r.codigoRetorno, QStringLiteral("102"));
            EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Inutilização de número homologado"));
        }
    }
    // All the calls in the loop send the same range and justification, so the last request stands
    // for any of them.
    const auto pedido = fake.inutilizacoes().last();
    EXPECT_EQ(pedido.kind, QStringLiteral("nfce"));
    EXPECT_EQ(pedido.campo(QStringLiteral("Ano")), ano);
    EXPECT_EQ(pedido.campo(QStringLiteral("Serie")), QStringLiteral("1"));
    EXPECT_EQ(pedido.campo(QStringLiteral("NFIni")), QStringLiteral("105"));
    EXPECT_EQ(pedido.campo(QStringLiteral("NFFin")), QStringLiteral("110"));
    EXPECT_EQ(pedido.campo(QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
    EXPECT_EQ(pedido.campo(QStringLiteral("Justificativa")), QStringLiteral("Falha do equipamento"));
    // A range that is no range asks nothing.
    const int pedidos = static_cast<int>(fake.inutilizacoes().size());
    // The triples fail in different ways: a series that is not a number, a range that runs
    // backwards from 10 to 5, and an empty first number.
    for (const auto& [serie, inicial, final_] : {std::tuple{"A", "1", "2"}, std::tuple{"1", "10", "5"}, std::tuple{"1", "", "5"}}) {
        try {
            f->InutilizarNFCe(QLatin1String(serie), QLatin1String(inicial), QLatin1String(final_), QStringLiteral("Falha do equipamento"), true, teNFCE);
            ADD_FAILURE() << "no refusal";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Numeração inválida para inutilização."));
        }
    }
    // An unchanged count shows that the range is checked before the request is made, not after the
    // authority's answer.
    EXPECT_EQ(static_cast<int>(fake.inutilizacoes().size()), pedidos);
}

TEST_F(CancelamentoNFCe, ACouponIssuedAsNFeIsCancelledAndVoidedOnTheNFePaths) {
    // Digits 21 and 22 are 55, the model of an NF-e, where the keys at the top have 65.
    const QString chave = QStringLiteral("35260311222333000181550010000002041000330046");
    // The coupon is first put in "A", without which the cancellation would stop at the warning.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'A' WHERE id_cupom = 33004"));
    fake.resultado(QStringLiteral("nfe"), chave, ResultadoManager{});
    // The last argument selects the path. It changes the kind of the request and also the words on
    // the tape, from NFCe to NFe.
    f->CancelarNFCe(33004, chave, kJustificativa, fita.get(), QStringLiteral("CAIXA1"), TeNFE);
    EXPECT_EQ(situacao(33004), QStringLiteral("C"));
    ASSERT_EQ(fake.cancelamentos().size(), 1);
    EXPECT_EQ(fake.cancelamentos().first().kind, QStringLiteral("nfe"));
    EXPECT_TRUE(log().contains(QStringLiteral("Cancelando NFe...")));
    EXPECT_EQ(cor(QStringLiteral("Evento Registrado e Vinculado a NFe!")), ui::clGreen);
    f->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("300"), QStringLiteral("301"), QStringLiteral("Falha do equipamento"), true, TeNFE);
    EXPECT_EQ(fake.inutilizacoes().last().kind, QStringLiteral("nfe"));
}

}  // namespace
