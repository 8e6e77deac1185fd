// The CT-e cargo-insurance registration against the fake ATM service: the envelope in
// ISO-8859-1 (golden), the reply classes, what is read from the CT-e's insurance row, the
// service's address and a dead service; the insurer's password in no log.
#include "edoc/U_AverbacaoSeguro.h"
#include "fakes/AtmPeer.h"
#include "tests/edoc/GerenciadorEDoc.h"

namespace {

constexpr int kCTe = 9203;  // the demo's authorised CT-e 103 with its insurance row
// Kept in clear so that the tests can search for it: it must be absent from what the fake logged
// and from the text of a connection error.
const QString kSenhaSeguradora = QStringLiteral("demo-atm-22001");

// SetUp leaves the service registered, the fake running and the address setting pointing at it, so
// a test can call AverbarCTe at once. A test that needs another address overwrites the setting
// itself.
class Averbacao : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        U_AverbacaoSeguroATM::RegisterU_AverbacaoSeguroATM();
        atm.start();
        // Taken from the fake once it is running, so the start has to come first.
        core::Settings().setValue(QStringLiteral("Seguro/ATM/Endereco"), atm.baseUrl());
    }
    void TearDown() override {
        // The dead-service test has stopped the fake already, so stop() has to bear a second call.
        atm.stop();
        GerenciadorEDoc::TearDown();
    }
    // Every byte the fake logged, headers and bodies.
    QByteArray registro() const {
        // Headers and bodies are joined into one array, so a single contains() searches the whole
        // traffic for the password.
        QByteArray tudo;
        for (const fakes::Request& r : atm.requests()) {
            for (const auto& [n, v] : r.headers) tudo += n + ": " + v + '\n';
            tudo += r.body + '\n';
        }
        return tudo;
    }
    fakes::AtmPeer atm;
};

TEST_F(Averbacao, TheEnvelopeGoesInLatin1WithItsDeclarationAndRpcEncoding) {
    // The text holds three kinds of character: ç and ã exist in Latin-1 as one byte each (E7, E3),
    // the ampersand has to be escaped in XML, and € has no Latin-1 byte, so it must travel as the
    // numeric reference 8364 (U+20AC).
    sql(QStringLiteral("UPDATE palun_fis.cte SET arquivo_cte = :1 WHERE id_cte = 9203"),
        {QStringLiteral("<cteProc><obs>Carne resfriada: tração & €</obs></cteProc>")});
    const TXMLAverbacao r = AverbarCTe(false, kCTe);
    EXPECT_EQ(r.tipoRetorno, trAverbado);
    // An assertion that ends the test, because front() on an empty list is undefined.
    ASSERT_EQ(atm.requests().size(), 1u);
    const fakes::Request& pedido = atm.requests().front();
    EXPECT_EQ(pedido.header("SOAPAction"), QByteArray("\"urn:ATMWebSvr#averbaCTe20\""));
    EXPECT_EQ(pedido.header("Content-Type"), QByteArray("text/xml; charset=ISO-8859-1"));
    // The letter o ends the escape \xE3. A hexadecimal digit in its place, such as a or e, would
    // be read as part of the escape.
    EXPECT_TRUE(pedido.body.contains("tra\xE7\xE3o &amp; &#8364;")) << pedido.body.toStdString();
    // The golden file holds the envelope read as Latin-1 (and kept as UTF-8).
    confereGoldenTX2({QString::fromLatin1(pedido.body)}, QStringLiteral("averbacao_envelope.txt"));
    ASSERT_EQ(atm.chamadas().size(), 1);
    const fakes::AtmPeer::Chamada c = atm.chamadas().first();
    EXPECT_EQ(c.operacao, QStringLiteral("averbaCTe20"));
    EXPECT_EQ(c.usuario, QStringLiteral("frigovale.atm"));
    EXPECT_EQ(c.codatm, QStringLiteral("65132"));
    // The recorded call shows asterisks for the password. The search of the raw log below is still
    // needed, since masking this field alone would say nothing of the bytes in the body.
    EXPECT_EQ(c.senha, QStringLiteral("***"));
    // Unescaped and decoded, the document equals the stored text again, the € included.
    EXPECT_EQ(c.xml, QStringLiteral("<cteProc><obs>Carne resfriada: tração & €</obs></cteProc>"));
    EXPECT_FALSE(registro().contains(kSenhaSeguradora.toUtf8()));
}

TEST_F(Averbacao, EachReplyClassIsReadIntoItsResult) {
    // codigo is what the fake is told to answer with, erro is what the client must read from the
    // answer. They differ for JaAverbado, which is given no code and is read as 001.
    struct Caso {
        fakes::AtmPeer::Resposta resposta;
        const char* codigo;
        TTipoRetorno tipo;
        const char* protocolo;
        const char* erro;
    };
    using R = fakes::AtmPeer::Resposta;
    // An already registered document counts as trAverbado: it carries error 001, but also the
    // protocol of the earlier registration.
    const Caso casos[] = {
        {R::Averbado, "", trAverbado, "06513200000000000001", ""},
        {R::Teste, "", trTeste, "00000000000000000099", ""},
        {R::JaAverbado, "", trAverbado, "06513200000000000777", "001"},
        {R::Erro, "002", trErroAverbacao, "", "002"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.resposta));
        // The same CT-e is sent again for each row with nothing reset in between, so the result
        // has to come from the reply just set.
        atm.responde(c.resposta, QString::fromUtf8(c.codigo));
        const TXMLAverbacao r = AverbarCTe(false, kCTe);
        EXPECT_EQ(r.tipoRetorno, c.tipo);
        EXPECT_EQ(r.ProtocoloAverbacao, QString::fromUtf8(c.protocolo));
        EXPECT_EQ(r.CodigoErro, QString::fromUtf8(c.erro));
        EXPECT_EQ(r.NumDoc, QStringLiteral("103"));
        EXPECT_EQ(r.CNPJEmissor, QStringLiteral("11222333000181"));
        // The result keeps the service's own Response element, without the SOAP envelope around
        // it.
        EXPECT_TRUE(r.XML.startsWith(QLatin1String("<Response>")));
        if (c.tipo != trErroAverbacao) {
            EXPECT_EQ(r.DataAverbacao, QStringLiteral("18/12/2026"));
            EXPECT_EQ(r.HoraAverbacao, QStringLiteral("10:15:30"));
        }
    }
    // The refusal's detail.
    atm.responde(R::Erro, QStringLiteral("002"));
    const TXMLAverbacao r = AverbarCTe(false, kCTe);
    // The amounts stay as the text received. Here 198730.00 was declared against a limit of
    // 150000.00, which is 48730.00 too much.
    EXPECT_EQ(r.ValorEnviado, QStringLiteral("198730.00"));
    EXPECT_EQ(r.Limite, QStringLiteral("150000.00"));
    EXPECT_EQ(r.DescCompletaErro, QStringLiteral("Valor da mercadoria acima do limite da apólice"));
}

TEST_F(Averbacao, AReplyThatIsNotXmlOrLacksItsElementIsRaised) {
    struct Caso {
        const char* retorno;
        const char* erro;  // empty: read, with empty fields
    };
    // The messages are compared as prefixes, because the text after the colon may go on with a
    // detail. In the third row AVERBADO stands only inside an XML comment and must not be taken
    // for the element. The last row lacks the protocol and the series, which is no error.
    const Caso casos[] = {
        {"Serviço indisponível no momento", "Retorno da averbação inválido: "},
        {"<Response><OUTRO/></Response>", "Retorno da averbação inválido: sem o elemento ERRO"},
        {"<Response><!-- <AVERBADO> --><TESTE/></Response>", "Retorno da averbação inválido: sem o elemento AVERBADO"},
        {"<Response><AVERBADO><NUMDOC>103</NUMDOC></AVERBADO></Response>", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.retorno);
        try {
            const TXMLAverbacao r = LerRetornoAverbacao(QString::fromUtf8(c.retorno));
            // Reached when nothing was raised, so it fails for the rows that expect a message.
            EXPECT_STREQ(c.erro, "");
            EXPECT_EQ(r.NumDoc, QStringLiteral("103"));
            EXPECT_TRUE(r.ProtocoloAverbacao.isEmpty());
            EXPECT_TRUE(r.SerieDoc.isEmpty());
        } catch (const core::Exception& e) {
            // The test on *c.erro matters: every string starts with an empty prefix, so without it
            // an unexpected exception in the last row would pass.
            EXPECT_TRUE(*c.erro && QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.erro))) << e.what();
        }
    }
    // Through the service: the same error reaches the caller.
    atm.responde(fakes::AtmPeer::Resposta::NaoXml);
    EXPECT_THROW(AverbarCTe(false, kCTe), core::Exception);
}

TEST_F(Averbacao, WhatIsSentComesFromTheInsuranceRowOfTheIssuer) {
    // ajuste is the one change made to the baseline, retorno the answer of BuscaDadosAverbacao: -1
    // with no row to send, 0 when the insurer does not use the web service, 1 when the data is
    // ready. chamou tells whether the fake must have been called.
    struct Caso {
        const char* nome;
        const char* ajuste;
        int retorno;
        TTipoRetorno tipo;
        bool chamou;
    };
    const Caso casos[] = {
        {"no insurance row of the issuer", "UPDATE palun_fis.cte_seguro SET responsavel_seguro = 1 WHERE id_cte = 9203", -1, trNaoPossuiSeguradora,
         false},
        {"the row already cancelled", "UPDATE palun_fis.cte_seguro SET situacao_averbacao = 'C' WHERE id_cte = 9203", -1, trNaoPossuiSeguradora,
         false},
        {"the insurer without the web service", "UPDATE palun_fis.seguradora SET utiliza_web_service = 0 WHERE id_seguradora = 22001", 0,
         trNaoUtilizaWebService, false},
        {"a registration", "UPDATE palun_fis.cte_seguro SET situacao_averbacao = NULL WHERE id_cte = 9203", 1, trAverbado, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The baseline is restored before each change. Otherwise the first row's
        // responsavel_seguro = 1 would make the later rows answer -1 as well.
        sql(QStringLiteral("UPDATE palun_fis.cte_seguro SET responsavel_seguro = 4, situacao_averbacao = 'A' WHERE id_cte = 9203"));
        sql(QStringLiteral("UPDATE palun_fis.seguradora SET utiliza_web_service = 1"));
        sql(QString::fromUtf8(c.ajuste));
        atm.clearRequests();
        const TEnvioAverbacao envio = BuscaDadosAverbacao(kCTe);
        EXPECT_EQ(envio.retorno, c.retorno);
        // The code is filled for 0 too: the insurer was found there, it just does not use the
        // service.
        EXPECT_EQ(envio.codAtm.isEmpty(), c.retorno < 0);
        EXPECT_EQ(AverbarCTe(false, kCTe).tipoRetorno, c.tipo);
        EXPECT_EQ(atm.requests().empty(), !c.chamou);
    }
    // A cancellation sends the cancellation's XML.
    sql(QStringLiteral("UPDATE palun_fis.cte SET xml_cancelamento = '<procEventoCTe>cancelado</procEventoCTe>' WHERE id_cte = 9203"));
    atm.clearRequests();
    // The flag selects xml_cancelamento instead of arquivo_cte as the document sent.
    AverbarCTe(true, kCTe);
    ASSERT_EQ(atm.chamadas().size(), 1);
    EXPECT_EQ(atm.chamadas().first().xml, QStringLiteral("<procEventoCTe>cancelado</procEventoCTe>"));
}

TEST_F(Averbacao, TheAddressIsASettingAndADeadServiceIsAnError) {
    core::Settings().setValue(QStringLiteral("Seguro/ATM/Endereco"), QString());
    try {
        AverbarCTe(false, kCTe);
        ADD_FAILURE() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "Endereço do serviço de averbação não configurado.");
    }
    // Credentials go to another machine only over https.
    core::Settings().setValue(QStringLiteral("Seguro/ATM/Endereco"), QStringLiteral("http://seguradora.example.com/index.soap"));
    EXPECT_THROW(AverbarCTe(false, kCTe), core::Exception);
    // Covers both rejected settings, the empty one and the plain http one.
    EXPECT_TRUE(atm.requests().empty());
    // The service's path comes after the host.
    core::Settings().setValue(QStringLiteral("Seguro/ATM/Endereco"), atm.baseUrl());
    EXPECT_EQ(CriaServicoAverbacaoATM()->rio().URL, atm.baseUrl() + QStringLiteral("/index.soap"));
    EXPECT_EQ(CriaServicoAverbacaoATM(true)->rio().WSDLLocation, atm.baseUrl() + QStringLiteral("/index.soap?wsdl/averbaCTeRequest"));
    // The setting still holds the fake's address, so the next call fails on the connection and not
    // on the configuration.
    atm.stop();
    try {
        AverbarCTe(false, kCTe);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(kSenhaSeguradora));
    }
}

TEST_F(Averbacao, ThePortTypeIsRegisteredWithItsNamesAndEncoding) {
    const soap::UnitRegistry* u = soap::findUnitRegistry(QStringLiteral("U_AverbacaoSeguroATM"));
    ASSERT_TRUE(u);
    const soap::InterfaceEntry* i = u->inv.find(U_AverbacaoSeguroATM::ATMWebSvrPortType_info);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->ns, QStringLiteral("urn:ATMWebSvr"));
    EXPECT_EQ(i->encoding, QStringLiteral("ISO-8859-1"));
    // Without quotes here. The quotes seen in the HTTP header are added when the request is sent.
    EXPECT_EQ(i->actionOf(QStringLiteral("averbaCTe20")), QStringLiteral("urn:ATMWebSvr#averbaCTe20"));
    // The document flag is clear, which leaves the RPC style.
    EXPECT_FALSE(i->options & soap::ioDocument);
    QStringList metodos;
    for (const soap::MethodDesc& m : U_AverbacaoSeguroATM::ATMWebSvrPortType_info.methods) metodos << QLatin1String(m.name);
    // The list comparison covers the order of the methods as well as their names.
    EXPECT_EQ(metodos, (QStringList{QStringLiteral("averbaCTe"), QStringLiteral("averbaCTe20"), QStringLiteral("averbaNFe"),
                                    QStringLiteral("averbaNFe20"), QStringLiteral("averbaATM"), QStringLiteral("listaErros"),
                                    QStringLiteral("AddBackMail")}));
    EXPECT_EQ(U_AverbacaoSeguroATM::ATMWebSvrPortType_info.method(QStringLiteral("averbaATM"))->params.size(), 49u);
}

}  // namespace
