// A coupon through the failures of its send, resolve and cancellation, as NFC-e at the manager and
// as CF-e at the SAT: the manager or the SAT down, stalled after it took the request, answering an
// exception or "not found", the program restarted after it posted. Each case ends in a situation a
// button leaves, and the coupon is issued once.
#include "tests/edoc/CupomSAT.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"

#include <functional>
#include "NomeDoCaso.h"

namespace {

using Envio = fakes::SatPeer::Envio;

// Where a send fails.
enum class Falha { PeerFora, EnvioRetido, ConsultaComExcecao, ConsultaRetida };

const char* nomeDaFalha(Falha f) {
    switch (f) {
    case Falha::PeerFora: return "peer down";
    case Falha::EnvioRetido: return "send stalled after the peer took it";
    case Falha::ConsultaComExcecao: return "answering an exception";
    case Falha::ConsultaRetida: return "consult stalled";
    }
    return "";
}

// The peer stopped or stalling on its send or consult path; the exception is the caller's.
void provoca(Falha falha, fakes::FakeServer& peer, int& porta, const char* consulta) {
    if (falha == Falha::PeerFora) {
        porta = peer.port();
        peer.stop();
    } else if (falha == Falha::EnvioRetido) {
        peer.retem("POST", QStringLiteral("/ManagerAPIWeb/nfce/envia"));
    } else if (falha == Falha::ConsultaRetida) {
        peer.retem("GET", QString::fromUtf8(consulta));
    }
}

void recupera(Falha falha, fakes::FakeServer& peer, int porta) {
    if (falha == Falha::PeerFora) peer.start(porta);
    peer.solta();
}

// The program restarted: a new manager form set up as the terminal's program does.
template <class F>
void reiniciaPrograma(F& f) {
    f.reset(ui::CreateForm<TF_eDoc>(nullptr));
    f->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
}

class FalhasCupom : public CupomNFCe {
protected:
    void SetUp() override {
        CupomNFCe::SetUp();
        // A stalled peer is given up on quickly.
        core::Settings().setValue(QStringLiteral("Http/IdleTimeoutMs"), 400);
    }
    void reinicia() { reiniciaPrograma(f); }
    // The lots the manager took holding the key.
    int lotesCom(const QString& chave) const {
        int n = 0;
        for (const auto& l : fake.lotes()) n += static_cast<int>(l.chaves.count(chave));
        return n;
    }
    bool envia(int id) {
        TFormaEmissao normal = forma(1, "Normal");
        return f->EnviarNFCe(id, fita.get(), normal, teNFCE);
    }
    bool reenvia(int id) {
        TFormaEmissao normal = forma(1, "Normal");
        return f->ReenviarNFCe(id, fita.get(), normal, QStringLiteral("CAIXA1"), teNFCE, 0);
    }
    int porta_ = 0;
};

class FalhasSAT : public CupomSAT {
protected:
    void SetUp() override {
        CupomSAT::SetUp();
        core::Settings().setValue(QStringLiteral("Http/IdleTimeoutMs"), 400);
    }
    void reinicia() { reiniciaPrograma(f); }
    // What the SAT received for coupon 28001.
    int enviosSat() const {
        int n = 0;
        for (const QString& e : sat.envios()) n += e.contains(QStringLiteral("\r\nIdIntegracao=28001\r\n")) ? 1 : 0;
        return n;
    }
    int porta_ = 0;
};

class FalhasEnvioNFCe : public FalhasCupom, public ::testing::WithParamInterface<Falha> {};

// NFC-e: each failure of a send leaves the coupon in processing; Enviar refuses it after a
// restart and Reenviar finds it authorised at the manager, or sends it when the manager never
// received it. The manager took one lot of it.
TEST_P(FalhasEnvioNFCe, EndsAuthorisedPostedOnce) {
    const Falha falha = GetParam();
    SCOPED_TRACE(nomeDaFalha(falha));
    provoca(falha, fake, porta_, "/ManagerAPIWeb/nfce/consulta");
    if (falha == Falha::ConsultaComExcecao)
        fake.falhaConsulta(QStringLiteral("nfce"), "EXCEPTION|EspdManNFCeException|Falha de comunicação com o banco do Manager");
    EXPECT_FALSE(envia(28002));
    recupera(falha, fake, porta_);
    reinicia();
    if (falha == Falha::PeerFora) {
        // Nothing reached the manager: the coupon stays typed and is sent again.
        EXPECT_EQ(situacao(28002), QStringLiteral("D")) << log().toStdString();
        EXPECT_EQ(lotesCom(kChave28002), 0);
        EXPECT_TRUE(envia(28002)) << log().toStdString();
    } else {
        // The manager may hold it: in processing, never posted again by Enviar; Reenviar finds it.
        EXPECT_EQ(situacao(28002), QStringLiteral("P")) << log().toStdString();
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido enviar NFCe em Digitação!\nUtilize o botão resolver caso tenha NFCe em Processamento."));
        EXPECT_FALSE(envia(28002));
        EXPECT_TRUE(reenvia(28002)) << log().toStdString();
    }
    EXPECT_EQ(situacao(28002), QStringLiteral("A")) << log().toStdString();
    EXPECT_FALSE(coluna("numero_protocolo", 28002).isEmpty());
    EXPECT_EQ(lotesCom(kChave28002), 1);
}

INSTANTIATE_TEST_SUITE_P(Falhas, FalhasEnvioNFCe,
                         ::testing::Values(Falha::PeerFora, Falha::EnvioRetido, Falha::ConsultaComExcecao, Falha::ConsultaRetida),
                         nome_do_caso::nomePor(nomeDaFalha));

// A coupon the manager authorised whose row went back to typing (a restored copy): the second
// post is refused as a duplicate, read as processing, and Reenviar finds the first issue.
TEST_F(FalhasCupom, ASecondPostOfAnIssuedNfceIsADuplicateAndResolvesToTheFirst) {
    ASSERT_TRUE(envia(28001)) << log().toStdString();
    const QString protocolo = coluna("numero_protocolo", 28001);
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D', numero_protocolo = NULL WHERE id_cupom = 28001"));
    fita->Clear();
    EXPECT_FALSE(envia(28001));
    EXPECT_TRUE(log().contains(QStringLiteral("Duplicidade"))) << log().toStdString();
    EXPECT_EQ(situacao(28001), QStringLiteral("P"));
    EXPECT_TRUE(reenvia(28001));
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    EXPECT_EQ(coluna("numero_protocolo", 28001), protocolo);
    EXPECT_EQ(fake.parecer(QStringLiteral("nfce"), kChave28001).cstat, QStringLiteral("100"));
}

// The resolve and the resend when the manager's consult answers an exception: any exception but
// "not found" keeps the coupon in processing, discards nothing and posts nothing; unknown there,
// the resolve puts it back to typing with one red line (an authorised one stays), and Reenviar
// sends it.
TEST_F(FalhasCupom, AConsultThatFailsKeepsWhatTheManagerMayHold) {
    struct Caso {
        const char* nome;
        QByteArray consulta;
        const char* protocolo;
        const char* situacao;
    };
    const QByteArray naoEncontrado = "EXCEPTION|EspdManNFCeHandleNotFoundException|Handle não encontrado para a chave informada";
    const Caso casos[] = {
        {"unknown exception", "EXCEPTION|EspdManNFCeException|Access violation at address 0040A1B2", nullptr, "P"},
        {"not found, authorised once", naoEncontrado, "135260000280030", "P"},
        {"not found", naoEncontrado, nullptr, "D"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'P', numero_protocolo = %1 WHERE id_cupom = 28003")
                .arg(c.protocolo ? QStringLiteral("'%1'").arg(QLatin1String(c.protocolo)) : QStringLiteral("NULL")));
        fita->Clear();
        fake.falhaConsulta(QStringLiteral("nfce"), c.consulta);
        f->ResolverNFCe(28003, kChave28003, fita.get(), teNFCE);
        EXPECT_EQ(situacao(28003), QString::fromUtf8(c.situacao));
        EXPECT_TRUE(fake.descartadas().isEmpty());
        EXPECT_TRUE(fake.resolvidas().isEmpty());
        const QString linha = QStringLiteral("NFCe %1 não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.")
                                  .arg(coluna("numero_cupom", 28003));
        EXPECT_EQ(log().count(linha), c.situacao == QLatin1String("D") ? 1 : 0) << log().toStdString();
        if (c.situacao == QLatin1String("D")) {
            EXPECT_EQ(cor(linha), ui::clRed);
        }
    }
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'P', numero_protocolo = NULL WHERE id_cupom = 28003"));
    fake.falhaConsulta(QStringLiteral("nfce"), "EXCEPTION|EspdManNFCeException|Access violation at address 0040A1B2");
    EXPECT_THROW(reenvia(28003), core::Exception);
    EXPECT_EQ(situacao(28003), QStringLiteral("P"));
    EXPECT_TRUE(fake.lotes().isEmpty());
    // Unknown at the manager: Reenviar puts it back to typing and posts it, once.
    reenvia(28003);
    EXPECT_EQ(lotesCom(kChave28003), 1);
    EXPECT_NE(situacao(28003), QStringLiteral("P"));
}

// A coupon post that never reached the manager leaves it in processing; Resolve finds it unknown
// there and puts it back to typing with one red line, and Enviar sends it once. A rejection whose
// motive holds the delimiter is read whole and the coupon goes back to typing with it.
TEST_F(FalhasCupom, ACouponTheManagerNeverReceivedOrRejectedEndsInTypingWithItsMessage) {
    fake.queue("POST", QStringLiteral("/ManagerAPIWeb/nfce/envia"), fakes::Reply::text(502, ""));
    EXPECT_FALSE(envia(28002));
    EXPECT_EQ(situacao(28002), QStringLiteral("P")) << log().toStdString();
    EXPECT_EQ(lotesCom(kChave28002), 0);
    // Consultar says the manager does not know it, and changes nothing.
    fita->Clear();
    f->ConsultarNFCe(28002, kChave28002, fita.get(), teNFCE);
    EXPECT_EQ(cor(QStringLiteral("   Cupom não consta no Manager eDoc: EspdManNFCeHandleNotFoundException")), ui::clRed) << log().toStdString();
    EXPECT_EQ(situacao(28002), QStringLiteral("P"));
    fita->Clear();
    f->ResolverNFCe(28002, kChave28002, fita.get(), teNFCE);
    const QString linha = QStringLiteral("NFCe %1 não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.")
                              .arg(coluna("numero_cupom", 28002));
    EXPECT_EQ(log().count(linha), 1) << log().toStdString();
    EXPECT_EQ(cor(linha), ui::clRed);
    EXPECT_FALSE(log().contains(QStringLiteral("Somente os Cupons")));
    EXPECT_EQ(situacao(28002), QStringLiteral("D"));
    EXPECT_TRUE(envia(28002)) << log().toStdString();
    EXPECT_EQ(situacao(28002), QStringLiteral("A"));
    EXPECT_EQ(lotesCom(kChave28002), 1);

    const QString schema = QStringLiteral("Rejeição: Falha no Schema XML [nNF: pattern (0|[1-9]{1}[0-9]{0,8})|E]");
    ResultadoManager rejeitado;
    rejeitado.situacao = QStringLiteral("REJEITADA");
    rejeitado.cstat = QStringLiteral("225");
    rejeitado.motivo = schema;
    fake.resultado(QStringLiteral("nfce"), kChave28003, rejeitado);
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 28003"));
    fita->Clear();
    EXPECT_FALSE(envia(28003));
    EXPECT_EQ(cor(QStringLiteral("   ") + schema), ui::clRed) << log().toStdString();
    EXPECT_EQ(situacao(28003), QStringLiteral("D"));
    EXPECT_EQ(lotesCom(kChave28003), 1);
}

// CF-e: each failure of a send leaves the coupon in processing; Reenviar asks the SAT and sends
// only what it does not hold. The SAT issues the coupon once.
TEST_F(FalhasSAT, ACfeSendThatFailsAtAnyStepEndsAuthorisedIssuedOnce) {
    struct Caso {
        Falha falha;
        int envios;  // what the SAT received: a refused send and the one it issued
    };
    const Caso casos[] = {{Falha::PeerFora, 1}, {Falha::EnvioRetido, 1}, {Falha::ConsultaComExcecao, 2}, {Falha::ConsultaRetida, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(nomeDaFalha(c.falha));
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D', chave_acesso = NULL WHERE id_cupom = 28001"));
        sat.esquece(QStringLiteral("28001"));
        const int antes = enviosSat();
        provoca(c.falha, sat, porta_, "/ManagerAPIWeb/nfce/consultaoffline");
        if (c.falha == Falha::ConsultaComExcecao) sat.envio(QStringLiteral("28001"), Envio::Excecao);
        fita->Clear();
        const TRetornoManager r = f->EnviarCFeSAT(28001, fita.get(), forma(1, "Normal"), TeCFE);
        recupera(c.falha, sat, porta_);
        sat.envio(QStringLiteral("28001"), Envio::Aceito);
        EXPECT_NE(r.situacao, QStringLiteral("A"));
        EXPECT_EQ(situacao(28001), QStringLiteral("P")) << log().toStdString();
        // Restarted: Enviar refuses it, Reenviar finds or sends it.
        reinicia();
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido enviar CFe em Digitação ou Não Transmitido!\n"
                                        "Utilize o botão reenviar caso tenha CFe em Processamento."));
        EXPECT_EQ(f->EnviarCFeSAT(28001, fita.get(), forma(1, "Normal"), TeCFE).situacao, QString());
        EXPECT_TRUE(f->ReenviarCFe(28001, fita.get(), forma(1, "Normal"), QStringLiteral("CAIXA1"), TeCFE)) << log().toStdString();
        EXPECT_EQ(situacao(28001), QStringLiteral("A"));
        EXPECT_EQ(coluna("chave_acesso", 28001), fakes::SatPeer::chave(QStringLiteral("28001")));
        EXPECT_EQ(enviosSat() - antes, c.envios);
    }
}

// An issued coupon is never issued again: Enviar on an authorised or cancelled coupon is refused
// before the SAT is asked, and the SAT itself refuses a second issue of the same coupon.
TEST_F(FalhasSAT, AnIssuedCfeIsNeverIssuedAgain) {
    ASSERT_EQ(f->EnviarCFeSAT(28001, nullptr, forma(1, "Normal"), TeCFE).situacao, QStringLiteral("A"));
    const int envios = static_cast<int>(sat.envios().size());
    for (const char* situacao : {"A", "C", "P"}) {
        SCOPED_TRACE(situacao);
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = :1 WHERE id_cupom = 28001"), {QString::fromUtf8(situacao)});
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido enviar CFe em Digitação ou Não Transmitido!\n"
                                        "Utilize o botão reenviar caso tenha CFe em Processamento."));
        f->EnviarCFeSAT(28001, fita.get(), forma(1, "Normal"), TeCFE);
        EXPECT_EQ(this->situacao(28001), QLatin1String(situacao));
        EXPECT_EQ(static_cast<int>(sat.envios().size()), envios);
    }
    // A restored copy of the row in typing: the SAT refuses the duplicate, the coupon waits in
    // processing and Reenviar finds the first issue.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 28001"));
    const TRetornoManager r = f->EnviarCFeSAT(28001, fita.get(), forma(1, "Normal"), TeCFE);
    EXPECT_TRUE(r.descricaoRetorno.contains(QStringLiteral("Duplicidade"))) << r.descricaoRetorno.toStdString();
    EXPECT_EQ(situacao(28001), QStringLiteral("P"));
    EXPECT_TRUE(f->ReenviarCFe(28001, fita.get(), forma(1, "Normal"), QStringLiteral("CAIXA1"), TeCFE));
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    EXPECT_EQ(static_cast<int>(sat.envios().size()), envios + 1);
}

// NFC-e: the cancellation posts the coupon's own key whatever the caller passes; a dead manager
// rolls it back and it can be asked again.
TEST_F(FalhasCupom, AnNfceCancellationNamesTheCouponsOwnKeyAndSurvivesADeadManager) {
    fake.resultado(QStringLiteral("nfce"), kChave28004, ResultadoManager{});
    int porta = fake.port();
    fake.stop();
    dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! "));
    EXPECT_THROW(f->CancelarNFCe(28004, kChave28001, QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), teNFCE),
                 core::EAbort);
    EXPECT_EQ(situacao(28004), QStringLiteral("A"));
    fake.start(porta);
    reinicia();
    f->CancelarNFCe(28004, kChave28001, QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), teNFCE);
    EXPECT_EQ(situacao(28004), QStringLiteral("C")) << log().toStdString();
    ASSERT_EQ(fake.cancelamentos().size(), 1);
    EXPECT_EQ(fake.cancelamentos().first().campo(QStringLiteral("ChaveNota")), kChave28004);
    EXPECT_EQ(situacao(28001), QStringLiteral("D"));
}

// CF-e: the SAT cancels the coupon it issued, named by the coupon's key; a second cancel is
// refused locally, and the SAT refuses one of a coupon it does not hold issued.
TEST_F(FalhasSAT, ACancellationNamesTheCouponsOwnKeyAndSurvivesADeadSat) {
    int porta = 0;
    ASSERT_EQ(f->EnviarCFeSAT(28002, nullptr, forma(1, "Normal"), TeCFE).situacao, QStringLiteral("A"));
    porta = sat.port();
    sat.stop();
    dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! "));
    EXPECT_THROW(f->CancelarCFe(28002, QStringLiteral("chave-de-outro-cupom"), QStringLiteral("Cliente desistiu da compra"), fita.get(),
                                QStringLiteral("CAIXA1"), TeCFE),
                 core::EAbort);
    EXPECT_EQ(situacao(28002), QStringLiteral("A"));
    sat.start(porta);
    f->CancelarCFe(28002, QStringLiteral("chave-de-outro-cupom"), QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), TeCFE);
    EXPECT_EQ(situacao(28002), QStringLiteral("C")) << log().toStdString();
    EXPECT_EQ(sat.cancelamentos(), QStringList{QStringLiteral("chavenota=") + fakes::SatPeer::chave(QStringLiteral("28002"))});
    dialogs().expect(QStringLiteral("Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!"));
    f->CancelarCFe(28002, QString(), QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), TeCFE);
    EXPECT_EQ(sat.cancelamentos().size(), 1);
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'A' WHERE id_cupom = 28002"));
    f->CancelarCFe(28002, QString(), QStringLiteral("Cliente desistiu da compra"), fita.get(), QStringLiteral("CAIXA1"), TeCFE);
    EXPECT_TRUE(log().contains(QStringLiteral("07002: |Cupom inválido: o cupom não está emitido"))) << log().toStdString();
    EXPECT_EQ(situacao(28002), QStringLiteral("A"));
}

// A coupon without its creation time is checked against the cash closing by its emission date.
TEST_F(FalhasSAT, ACfeWithoutCreationTimeIsCheckedByItsEmission) {
    ASSERT_EQ(f->EnviarCFeSAT(28001, nullptr, forma(1, "Normal"), TeCFE).situacao, QStringLiteral("A"));
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET criacao_data = NULL WHERE id_cupom = 28001"));
    sql(QStringLiteral("INSERT INTO palun_pdv.fechamento (sequencial_fechamento, sequencial_pdv, data_fechamento, usuario)"
                       " VALUES (1, 1, TO_DATE('09/03/2026 18:00:00', 'DD/MM/YYYY HH24:MI:SS'), 'CAIXA1')"));
    dialogs().expect(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado."));
    EXPECT_THROW(f->CancelarCFe(28001, QString(), QStringLiteral("Cliente desistiu da compra"), nullptr, QStringLiteral("CAIXA1"), TeCFE), core::EAbort);
    EXPECT_EQ(situacao(28001), QStringLiteral("A"));
    EXPECT_TRUE(sat.cancelamentos().isEmpty());
}

// The void: a range holding coupons in use is refused locally with their numbers; the manager
// refuses a number it authorised; 102 counts only between the manager's own delimiters.
TEST_F(FalhasCupom, AVoidNeverTakesANumberInUse) {
    // 103 in processing, 104 authorised; 101 and 102 typed.
    try {
        f->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("Numeração pulada no caixa"), true, teNFCE);
        ADD_FAILURE() << "not refused";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(": 103, 104."))) << e.Message().toStdString();
    }
    EXPECT_TRUE(fake.inutilizacoes().isEmpty());
    // Authorised at the manager while the row says typing: the manager's 241.
    ASSERT_TRUE(envia(28001)) << log().toStdString();
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = 28001"));
    try {
        f->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("Numeração pulada no caixa"), true, teNFCE);
        ADD_FAILURE() << "not refused";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Um número da faixa já foi utilizado"))) << e.Message().toStdString();
    }
    EXPECT_EQ(fake.inutilizacoes().size(), 1);

    struct Caso {
        const char* delimitador;
        QByteArray resposta;
        bool aceita;
    };
    const Caso casos[] = {
        {"|", "135790|102|Inutilização de número homologado", true},
        {";", "135790;102;Inutilização de número homologado", true},
        {";", "135790;241;Rejeição: Um número da faixa já foi utilizado", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta.constData());
        sql(QStringLiteral("UPDATE palun_pdv.parametros SET edoc_delimitador = :1 WHERE codigo_empresa = 1"), {QString::fromUtf8(c.delimitador)});
        reinicia();
        fake.respostaInutilizacao(QStringLiteral("nfce"), c.resposta);
        bool aceita = true;
        try {
            f->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("500"), QStringLiteral("510"), QStringLiteral("Numeração pulada no caixa"), true, teNFCE);
        } catch (const core::Exception&) {
            aceita = false;
        }
        EXPECT_EQ(aceita, c.aceita);
    }
}

}  // namespace
