// The coupon at the manager after its send: the consult line read into its situation, the
// situations applied to the coupon, the resolve's outcomes and the coupon's log by caller.
#include "tests/edoc/CupomNFCe.h"

#include "platform/core/Exceptions.h"

namespace {

// The tests script what the manager holds for one coupon and then call f. A later noManager for
// the same kind replaces the earlier outcome, which the loops over cases depend on.
class ConsultaCupom : public CupomNFCe {
protected:
    // Coupon 28003 processing at the manager with the scripted outcome.
    void noManager(const ResultadoManager& r, const QString& kind = QStringLiteral("nfce")) { fake.resultado(kind, kChave28003, r); }
};

TEST_F(ConsultaCupom, TheConsultLineGivesTheSituationAndItsWords) {
    struct Caso {
        const char* nome;
        ResultadoManager manager;
        TTipoEnvioNFCe tipo;
        const char* situacao;
        const char* descricao;
    };
    // For an authorised coupon the words are built from the document type, and code 150 adds the
    // late notice; otherwise the manager's own text passes through. Code 105 outranks the status,
    // so "REJEITADA" with 105 gives "P" and not a rejection. A status that is not recognised comes
    // back whole instead of as a letter, so callers cannot count on a single character.
    const Caso casos[] = {
        {"authorised late", resultado("AUTORIZADA", "150", "Autorizado fora de prazo"), teNFCE, "A", "Autorizado o uso da NFCe, Autorização Fora Do Prazo"},
        {"authorised", resultado("AUTORIZADA", "100", "Autorizado"), teNFCE, "A", "Autorizado o uso da NFCe"},
        {"as NF-e", resultado("AUTORIZADA", "100", "Autorizado"), TeNFE, "A", "Autorizado o uso da NFe"},
        {"lot still processing", resultado("REJEITADA", "105", "lote em processamento"), teNFCE, "P", "lote em processamento"},
        {"voided", resultado("INUTILIZADA", "102", "Inutilizado"), teNFCE, "D", "Inutilizado"},
        {"denied", resultado("DENEGADA", "302", "Uso denegado"), teNFCE, "G", "Uso denegado"},
        {"unknown text stays", resultado("RECEBIDA", "0", "Recebida"), teNFCE, "RECEBIDA", "Recebida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The outcome must be filed under the kind that the consult will ask for, or the NF-e case
        // would not find it.
        noManager(c.manager, c.tipo == TeNFE ? QStringLiteral("nfe") : QStringLiteral("nfce"));
        const TRetornoManager r = f->ConsultarNFCe(28003, kChave28003, fita.get(), c.tipo);
        EXPECT_EQ(r.situacao, QLatin1String(c.situacao));
        EXPECT_EQ(r.descricaoRetorno, QString::fromUtf8(c.descricao));
        EXPECT_EQ(r.id_documento, 28003);
    }
    EXPECT_EQ(situacao(28003), QStringLiteral("P"));  // a consult changes nothing
    noManager(resultado("DENEGADA", "302", "Uso denegado"));
    // The result carries two descriptions: this one names the situation, while descricaoRetorno
    // keeps the manager's "Uso denegado".
    const TRetornoManager d = f->ConsultarNFCe(28003, kChave28003, fita.get(), teNFCE);
    EXPECT_EQ(d.descricaoSituacao, QStringLiteral("Denegada"));
}

TEST_F(ConsultaCupom, AGarbledReplyIsRefusedAndMovesNothing) {
    // The pattern takes any two lower-case path parts, so the reply meets the consult whatever its
    // exact address. Status 200 makes the transport succeed, which leaves the unreadable content
    // as the reason for the refusal.
    fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, "Servico indisponivel"));
    try {
        f->ConsultarNFCe(28003, kChave28003, fita.get(), teNFCE);
        ADD_FAILURE() << "no refusal";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Retorno da consulta do cupom inválido: Servico indisponivel"))) << e.Message().toStdString();
    }
    // The reply is queued again for the second call.
    fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(200, "Servico indisponivel"));
    // The resolve consults first. Here the same garbled text does not raise: the method ends
    // without asking for a resolve and the coupon stays in "P", free to be tried again.
    f->ResolverNFCe(28003, kChave28003, fita.get(), teNFCE);
    EXPECT_EQ(situacao(28003), QStringLiteral("P"));
    EXPECT_TRUE(fake.resolvidas().isEmpty());
}

TEST_F(ConsultaCupom, AppliedSituationsStoreTheProtocolAndDiscardTheVoided) {
    TRetornoManager r;
    ResultadoManager denegada = resultado("DENEGADA", "302", "Uso denegado");
    denegada.protocolo = QStringLiteral("135260000099999");
    denegada.dataAutorizacao = QStringLiteral("14/12/2026 09:00:00");
    noManager(denegada);
    // The consult fills r and writes nothing to the coupon; atualizarSituacaoNFCe then stores what
    // r holds. The order matters, since the second call has no other source for the situation,
    // protocol and date.
    f->consultarChaveNFCe(kChave28003, teNFCE, r, 28003);
    f->atualizarSituacaoNFCe(r, fita.get(), teNFCE);
    // One string compares the three columns at once. NVL turns a missing protocol into "-", so the
    // mismatch would be easy to read.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || ' ' || NVL(numero_protocolo, '-') || ' ' || TO_CHAR(data_autorizacao, 'DD/MM/YYYY') "
                                   "FROM palun_pdv.cupom WHERE id_cupom = 28003")),
              QStringLiteral("G 135260000099999 14/12/2026"));
    ResultadoManager inutilizada = resultado("INUTILIZADA", "102", "Inutilizado");
    noManager(inutilizada);
    // The same r is used again, so the consult must overwrite the denied outcome, or "G" would be
    // applied a second time.
    f->consultarChaveNFCe(kChave28003, teNFCE, r, 28003);
    f->atualizarSituacaoNFCe(r, fita.get(), teNFCE);
    // The list holds the key exactly once: the voided outcome asked for the discard and the denied
    // one before it did not.
    EXPECT_EQ(fake.descartadas(), QStringList{kChave28003});
    EXPECT_EQ(situacao(28003), QStringLiteral("D"));
}

TEST_F(ConsultaCupom, TheResolveByOutcome) {
    struct Caso {
        const char* nome;
        const char* resposta;  // the resolve's one-off reply; null: the fake's own
        bool paraFake;          // the manager is gone
        const char* situacao;
        bool descarta;
        bool standBy;
    };
    // The class alone does not decide. EspdManNFCeException keeps the coupon in "P" with one text
    // and moves it to "D" when the text speaks of contingency. Where the result is "D", it is set
    // on the coupon without a discard being sent to the manager, unlike the voided outcome of a
    // consult.
    const Caso casos[] = {
        {"resolved", nullptr, false, "A", false, false},
        {"not found", "EXCEPTION|EspdManNFCeHandleNotFoundException|Handle nao encontrado", false, "D", false, false},
        {"stand-by", "EXCEPTION|EspdManNFCeStandByException|Manager em stand-by", false, "D", false, true},
        // The manager's failure says nothing of the coupon: kept in processing, never discarded.
        {"other refusal", "EXCEPTION|EspdManNFCeException|Falha ao resolver", false, "P", false, false},
        {"contingency", "EXCEPTION|EspdManNFCeException|O ManagerEdoc está em modo de contingência", false, "D", false, false},
        {"manager gone", nullptr, true, "P", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Earlier cases leave the coupon in "A" or "D", and an authorised coupon is not resolved,
        // so each case starts again from "P".
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'P' WHERE id_cupom = 28003"));
        noManager(resultado("REGISTRADA", "999", "Registrada em contingência"));
        if (c.resposta) fake.answer(QStringLiteral("nfce"), QStringLiteral("resolve"), c.resposta);
        const int descartes = static_cast<int>(fake.descartadas().size());
        // The fake is stopped just around the call, after the scripting and before the checks. The
        // resolve must absorb the lost connection, since an exception would end the test here.
        if (c.paraFake) fake.stop();
        f->ResolverNFCe(28003, kChave28003, fita.get(), teNFCE);
        if (c.paraFake) fake.start();
        EXPECT_EQ(situacao(28003), QLatin1String(c.situacao));
        // The fake's list grows over the whole loop, so a discard is recognised by growth past the
        // count taken before the call.
        EXPECT_EQ(static_cast<int>(fake.descartadas().size()) > descartes, c.descarta);
        // The cases after the stand-by expect false, which shows that the flag does not stick from
        // one resolve to the next.
        EXPECT_EQ(f->exceptionStandBy, c.standBy);
    }
}

TEST_F(ConsultaCupom, AnAuthorisedCouponIsNotResolved) {
    fake.resultado(QStringLiteral("nfce"), kChave28004, resultado("AUTORIZADA", "100", "Autorizado"));
    // The refusal is a line in the log and not an exception, so a caller cannot tell it from a
    // finished resolve by the return alone.
    f->ResolverNFCe(28004, kChave28004, fita.get(), teNFCE);
    EXPECT_TRUE(log().contains(
        QStringLiteral("Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido podem ser resolvidos!")));
    EXPECT_TRUE(fake.resolvidas().isEmpty());
    EXPECT_EQ(situacao(28004), QStringLiteral("A"));
}

TEST_F(ConsultaCupom, TheLogIsKeptByTheCallersOrigin) {
    auto logs = [&] {
        // Both log columns are read as one text, sending log first and sale log second, with "-"
        // for a column that is NULL.
        return valor(QStringLiteral("SELECT NVL(log_operacao_envio, '-') || '|' || NVL(log_operacao_venda, '-') FROM palun_pdv.cupom WHERE id_cupom = 28001"));
    };
    // The manager keeps its lines in the window until it says "Gravar", then merges them with the earlier log.
    f->setarParametrosEDocNFCe(1, tcDBE, 28001, oeGerenciadoreDOC);
    f->RegistrarLogNFCe(QStringLiteral("Linha do gerenciador"), fita.get(), 28001);
    EXPECT_EQ(logs(), QStringLiteral("-|-"));
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET log_operacao_venda = 'Envio anterior' WHERE id_cupom = 28001"));
    // "Gravar" works as a command: it triggers the write and is itself left out of both the window
    // and the stored log.
    f->RegistrarLogNFCe(QStringLiteral("Gravar"), fita.get(), 28001);
    QTextDocument guardado;
    // The merged log is stored as HTML, so it is turned into plain text before comparing. section
    // from field 1 takes all that follows the first bar, even if the HTML held bars of its own.
    guardado.setHtml(logs().section(QLatin1Char('|'), 1));
    EXPECT_EQ(guardado.toPlainText(), QStringLiteral("Envio anterior\n   Linha do gerenciador"));
    EXPECT_EQ(fita->Lines().size(), 1);

    // A point of sale without a window keeps each line as the last one.
    f->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
    f->RegistrarLogNFCe(QStringLiteral("Primeira"), nullptr, 28001);
    f->RegistrarLogNFCe(QStringLiteral("Segunda"), nullptr, 28001);
    // The bar straight after "Segunda" proves that the column holds that line alone: each call
    // writes at once and replaces the one before.
    EXPECT_TRUE(logs().startsWith(QLatin1String("Segunda|")));
    // Coupon 0 never writes.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET log_operacao_envio = NULL"));
    f->RegistrarLogNFCe(QStringLiteral("Sem cupom"), nullptr, 0);
    // The column was cleared in all the rows beforehand, so a count of 0 shows that no coupon at
    // all received the line, 28001 of the setup call included.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM palun_pdv.cupom WHERE log_operacao_envio IS NOT NULL")), QStringLiteral("0"));
}

}  // namespace
