// Calls through the port types against the fake SOAP peer: the envelope each call
// writes, and what each reply decodes into.
#include "proxies/fiscal/FiscalProxies.h"
#include "proxies/fiscal/QTWCep.h"
#include "proxies/fiscal/WSCTe.h"
#include "proxies/fiscal/WSMDFe.h"
#include "proxies/fiscal/WSNFe.h"

#include "fakes/SoapPeer.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

namespace {

// Makes calls on the typed ports with a Rio, which joins an HttpRio to a peer that gives one
// prepared reply, then looks at the request the peer received and at the objects the reply turned
// into. Replies are put together from kEnv, a body and kEnd, or by mdfePage() and cepReply(). Some
// tests leave the peer out and hand XML straight to soap::readRecord, which needs the unit
// registered first. Where the text of an exception matters, a try block takes the place of
// EXPECT_THROW.
struct Sent {
    QByteArray action, contentType, body;
};

// Opens the envelope and the body under the prefix s, which the fault in FaultsAndContractErrors
// uses too; kEnd must close both, or the reply is not well formed.
const QByteArray kEnv = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
const QByteArray kEnd = "</s:Body></s:Envelope>";
const QByteArray kVoz = "http://schemas.datacontract.org/2004/07/VOZ.WebService";
// Common start of the data-contract namespaces; the tests append the rest, such as
// Dominio.ObjetosDeValor.WebService.MDFe.
const QByteArray kDc = "http://schemas.datacontract.org/2004/07/";

// A proxy client against the fake SOAP peer, which answers every call with `reply`.
struct Rio {
    // Members go in reverse order of declaration, so rio is destroyed before the peer whose URL it
    // holds.
    fakes::SoapPeer peer;
    soap::HttpRio rio;
    std::vector<Sent> sent;
    // The reply is in place before the peer starts, so no request can arrive without one. The
    // units are registered here, so a test that builds a Rio may also use soap::findUnitRegistry
    // directly.
    Rio(const QByteArray& reply, int status = 200) {
        proxies::RegisterFiscalProxies();
        peer.answerAll(status, reply);
        peer.start();
        rio.URL = peer.url();
    }
    // Rebuilds the list from the peer on each call, so it covers the requests received so far. A
    // reference to an entry does not survive the next call; a test that keeps a request copies it.
    const std::vector<Sent>& requests() {
        sent.clear();
        for (const fakes::Request& r : peer.requests()) sent.push_back({r.header("SOAPAction"), r.header("Content-Type"), r.body});
        return sent;
    }
};

// A page of two records that differ in what they leave out: the first has no Numero, the second
// has no Chave and a nil TransportadoraEmitente. Mensagem is nil in the outer record, so absent,
// nil and filled elements all occur in one reply.
QByteArray mdfePage() {
    return kEnv + "<BuscarMDFesResponse xmlns=\"http://tempuri.org/\"><BuscarMDFesResult xmlns:a=\"" + kVoz +
           "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<a:CodigoMensagem>200</a:CodigoMensagem><a:DataRetorno>17/12/2026</a:DataRetorno><a:Mensagem i:nil=\"true\"/>"
           "<a:Objeto><a:Itens xmlns:b=\"" + kDc + "Dominio.ObjetosDeValor.WebService.MDFe\">"
           "<b:MDFe><b:Chave>4126</b:Chave><b:ChavesDeCTe xmlns:c=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">"
           "<c:string>k1</c:string><c:string>k2</c:string></b:ChavesDeCTe>"
           "<b:DataAutorizacao>2026-12-17T10:30:00.250-03:00</b:DataAutorizacao><b:StatusMDFe>Autorizado</b:StatusMDFe></b:MDFe>"
           "<b:MDFe><b:Numero>7</b:Numero><b:TransportadoraEmitente i:nil=\"true\"/></b:MDFe>"
           "</a:Itens><a:NumeroTotalDeRegistro>2</a:NumeroTotalDeRegistro></a:Objeto><a:Status>true</a:Status>"
           "</BuscarMDFesResult></BuscarMDFesResponse>" + kEnd;
}

TEST(ProxyWire, DocumentCallWritesTheEnvelopeAndReadsAPage) {
    Rio r(mdfePage());
    WSMDFe::IMDFe port(r.rio);
    auto ret = port.BuscarMDFes(15, WSMDFe::TipoDocumentoRetorno::PDF, 0, 50);
    ASSERT_EQ(r.requests().size(), 1u);
    const Sent s = r.requests()[0];
    EXPECT_EQ(s.action, "\"http://tempuri.org/IMDFe/BuscarMDFes\"");
    EXPECT_EQ(s.contentType, "text/xml; charset=utf-8");
    // Plain parameters stay in the namespace of the operation, while the enumeration parameter
    // declares its own and is written by name.
    EXPECT_TRUE(s.body.contains("<BuscarMDFes xmlns=\"http://tempuri.org/\"><protocoloIntegracaoCarga>15</protocoloIntegracaoCarga>"
                                "<tipoDocumentoRetorno xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores\">PDF</tipoDocumentoRetorno>"
                                "<inicio>0</inicio><limite>50</limite></BuscarMDFes>")) << s.body.constData();

    ASSERT_NE(ret, nullptr);
    // Comparing the address of the ClassInfo shows which class was created, not only that its
    // contents fit.
    EXPECT_EQ(&ret->classInfo(), &WSMDFe::RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2::info);
    EXPECT_TRUE(ret->FStatus);
    EXPECT_EQ(ret->FCodigoMensagem, 200);
    EXPECT_TRUE(ret->Mensagem_Specified());  // present, nil
    ASSERT_TRUE(ret->FObjeto);
    const auto& itens = ret->FObjeto->FItens;
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(&itens[0]->classInfo(), &WSMDFe::MDFe2::info);
    EXPECT_EQ(itens[0]->FChave, "4126");
    EXPECT_EQ(itens[0]->FChavesDeCTe, (std::vector<QString>{"k1", "k2"}));
    ASSERT_TRUE(itens[0]->FDataAutorizacao);
    // The offset is held in signed minutes, -03:00 being -3 * 60 = -180, and the fraction .250 as
    // 250 milliseconds.
    EXPECT_EQ(itens[0]->FDataAutorizacao->offsetMinutes, -180);
    EXPECT_EQ(itens[0]->FDataAutorizacao->millisecond, 250);
    EXPECT_EQ(itens[0]->FDataAutorizacao->text(), "2026-12-17T10:30:00.250-03:00");
    EXPECT_EQ(itens[0]->FStatusMDFe, WSMDFe::StatusMDFe::Autorizado);
    // Flags of present elements only.
    EXPECT_FALSE(itens[0]->Numero_Specified());
    EXPECT_TRUE(itens[1]->Numero_Specified());
    // Nil and absent are different: a nil element sets the flag and leaves the pointer null, an
    // absent one leaves the flag unset too.
    EXPECT_TRUE(itens[1]->TransportadoraEmitente_Specified());
    EXPECT_FALSE(itens[1]->FTransportadoraEmitente);
    EXPECT_FALSE(itens[1]->Chave_Specified());
    EXPECT_EQ(ret->FObjeto->FNumeroTotalDeRegistro, 2);
}

TEST(ProxyWire, RecordsNilByteBodyDecimalAndUtf8GoOut) {
    Rio r(kEnv + "<SolicitarEmissaoMDFeResponse xmlns=\"http://tempuri.org/\"><SolicitarEmissaoMDFeResult i:nil=\"true\" "
                 "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"/></SolicitarEmissaoMDFeResponse>" + kEnd);
    WSMDFe::IMDFe port(r.rio);
    // A null record goes out as an element with i:nil, and a nil result comes back as a null
    // pointer; the same reply serves the second call below.
    EXPECT_EQ(port.SolicitarEmissaoMDFe(nullptr), nullptr);
    EXPECT_TRUE(r.requests()[0].body.contains("<mdfeManual xmlns=\"" + kDc + "Dominio.ObjetosDeValor.WebService.MDFe\" i:nil=\"true\"/>"))
        << r.requests()[0].body.constData();

    WSMDFe::MDFeManual2 manual;
    auto motorista = std::make_unique<WSMDFe::Motorista2>();
    // Built from the inside out, because each push or setter takes over the pointer it is given:
    // conta has to be complete before it moves into contas, and motorista before it moves into
    // motoristas.
    soap::RecordArray<WSMDFe::DadosBancarios2> contas;
    auto conta = std::make_unique<WSMDFe::DadosBancarios2>();
    conta->SetTipoContaBanco(WSMDFe::TipoContaBanco::Poupança);
    // Holds accented letters and markup characters, so one value tests both the UTF-8 output and
    // the escaping.
    conta->SetAgencia(QStringLiteral("São José & <1>"));
    contas.push_back(std::move(conta));
    motorista->SetListaDadosBancarios(std::move(contas));
    soap::RecordArray<WSMDFe::Motorista2> motoristas;
    motoristas.push_back(std::move(motorista));
    manual.SetMotoristas(std::move(motoristas));
    auto veiculo = std::make_unique<WSMDFe::Veiculo2>();
    // Twenty digits before the point and six after it are more than a double can hold; the value
    // must come through as text.
    veiculo->SetCapacidadeMaximaTanque(std::make_unique<soap::TXSDecimal>("12345678901234567890.000001"));
    manual.SetVeiculo(std::move(veiculo));
    EXPECT_EQ(port.SolicitarEmissaoMDFe(&manual), nullptr);
    const QByteArray body = r.requests()[1].body;
    // An array item declares the namespace of its own class. The literal is split before the last
    // a of the account type because a hex escape takes in every hex digit that follows, and would
    // swallow that letter.
    EXPECT_TRUE(body.contains("<Motoristas><Motorista xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Carga\">"
                              "<ListaDadosBancarios><DadosBancarios xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Pessoas\">"
                              "<Agencia>S\xc3\xa3o Jos\xc3\xa9 &amp; &lt;1&gt;</Agencia><TipoContaBanco>Poupan\xc3\xa7" "a</TipoContaBanco>"))
        << body.constData();
    // A single record differs from an array item: Veiculo itself stays in the namespace of the
    // record that holds it, and its child declares the new one.
    EXPECT_TRUE(body.contains("<Veiculo><CapacidadeMaximaTanque xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Frota\">"
                              "12345678901234567890.000001</CapacidadeMaximaTanque></Veiculo>")) << body.constData();

    Rio bytes(kEnv + "<EnviarArquivoXMLMDFeResponse xmlns=\"http://tempuri.org/\"><EnviarArquivoXMLMDFeResult xmlns:a=\"" + kVoz +
              "\"><a:Objeto>ok</a:Objeto></EnviarArquivoXMLMDFeResult></EnviarArquivoXMLMDFeResponse>" + kEnd);
    WSMDFe::IMDFe port2(bytes.rio);
    // Fifteen bytes: 6 for the opening tag, 2 that UTF-8 XML text may not hold, 7 for the closing
    // tag. Base64 carries them unchanged.
    auto ret = port2.EnviarArquivoXMLMDFe(QByteArray("<MDFe>\x01\xff</MDFe>", 15));
    EXPECT_EQ(ret->FObjeto, "ok");
    EXPECT_TRUE(bytes.requests()[0].body.contains("<arquivo xmlns=\"http://schemas.microsoft.com/Message\">" +
                                            QByteArray("<MDFe>\x01\xff</MDFe>", 15).toBase64() + "</arquivo>"));
}

TEST(ProxyWire, FaultsAndContractErrors) {
    struct Case {
        const char* name;
        int status;
        QByteArray reply;
        const char* message;  // of the exception raised
    };
    // The status alone does not decide the outcome. A 500 with a fault in it is reported with the
    // fault's own text; a 503 without an envelope is reported by its status; the others arrive
    // with 200 and fail on their content.
    const Case cases[] = {
        {"fault", 500,
         kEnv + "<s:Fault><faultcode>s:Client</faultcode><faultstring xml:lang=\"pt-BR\">Protocolo inválido</faultstring>"
                "<detail><Erro xmlns=\"urn:x\">42</Erro></detail></s:Fault>" + kEnd,
         "Protocolo inválido"},
        {"unknown enumeration value", 200,
         kEnv + "<BuscarMDFesResponse xmlns=\"http://tempuri.org/\"><BuscarMDFesResult xmlns:a=\"" + kVoz + "\"><a:Objeto><a:Itens xmlns:b=\"" +
             kDc + "Dominio.ObjetosDeValor.WebService.MDFe\"><b:MDFe><b:StatusMDFe>Arquivado</b:StatusMDFe></b:MDFe></a:Itens></a:Objeto>"
             "</BuscarMDFesResult></BuscarMDFesResponse>" + kEnd,
         "Valor \"Arquivado\" desconhecido na enumeração StatusMDFe"},
        {"bad integer", 200,
         kEnv + "<BuscarMDFesResponse xmlns=\"http://tempuri.org/\"><BuscarMDFesResult xmlns:a=\"" + kVoz +
             "\"><a:CodigoMensagem>12a</a:CodigoMensagem></BuscarMDFesResult></BuscarMDFesResponse>" + kEnd,
         "\"12a\" não é um inteiro válido em CodigoMensagem"},
        {"status without envelope", 503, "indisponível", "O serviço IMDFe respondeu com o estado HTTP 503"},
        {"not xml", 200, "<html>", "A resposta não é um XML bem formado"},
        {"bad dateTime", 200,
         kEnv + "<BuscarMDFesResponse xmlns=\"http://tempuri.org/\"><BuscarMDFesResult xmlns:a=\"" + kVoz + "\"><a:Objeto><a:Itens xmlns:b=\"" +
             kDc + "Dominio.ObjetosDeValor.WebService.MDFe\"><b:MDFe><b:DataAutorizacao>17/12/2026</b:DataAutorizacao></b:MDFe></a:Itens></a:Objeto>"
             "</BuscarMDFesResult></BuscarMDFesResponse>" + kEnd,
         "\"17/12/2026\" não é uma data e hora"},
        {"another operation's reply", 200,
         kEnv + "<BuscarMDFesPorCargaResponse xmlns=\"http://tempuri.org/\"/>" + kEnd, "Esperava BuscarMDFesResponse e veio BuscarMDFesPorCargaResponse"},
        {"doctype", 200, "<!DOCTYPE x [<!ENTITY e \"x\">]>" + kEnv + kEnd, "A resposta traz uma DTD, que SOAP não admite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rio r(c.reply, c.status);
        WSMDFe::IMDFe port(r.rio);
        try {
            port.BuscarMDFes(1, WSMDFe::TipoDocumentoRetorno::Todos, 0, 10);
            ADD_FAILURE() << "no exception";
        } catch (const soap::ESOAPFault& e) {
            // With this handler first, a fault has its code and detail checked as well as its
            // text; the other cases raise no fault and end in the general handler.
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.faultCode(), "s:Client");
            // detail() gives the contents of the detail element, without the element itself.
            EXPECT_EQ(e.detail(), "<Erro xmlns=\"urn:x\">42</Erro>");
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

// The CT-e reply's vehicle decodes as the CT-e unit's class, also when the reply names its type.
TEST(ProxyWire, EachUnitDecodesWithItsOwnClasses) {
    const QByteArray reply = kEnv + "<BuscarCTePorChaveResponse xmlns=\"http://tempuri.org/\"><BuscarCTePorChaveResult xmlns:a=\"" + kVoz +
                             "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><a:Objeto xmlns:b=\"" + kDc +
                             "Dominio.ObjetosDeValor.Embarcador.CTe\"><b:Chave>1</b:Chave></a:Objeto></BuscarCTePorChaveResult></BuscarCTePorChaveResponse>" + kEnd;
    Rio r(reply);
    WSCTe::ICTe port(r.rio);
    auto ret = port.BuscarCTePorChave(QStringLiteral("1"));
    ASSERT_TRUE(ret->FObjeto);
    EXPECT_EQ(&ret->FObjeto->classInfo(), &WSCTe::CTe3::info);

    const QByteArray frota = kDc + "Dominio.ObjetosDeValor.Embarcador.Frota";
    const QByteArray typed = "<v xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:f=\"" + frota +
                             "\" i:type=\"f:Veiculo\"><f:Placa>ABC1D23</f:Placa></v>";
    // The i:type names Veiculo in the Frota namespace, a pair that other units hold too. The
    // registry passed in settles which class it means; the Rio above has already registered it.
    auto v = soap::readRecord(*soap::findUnitRegistry("WSCTe"), WSCTe::Veiculo2::info, typed);
    EXPECT_EQ(&v->classInfo(), &WSCTe::Veiculo2::info);
    EXPECT_EQ(static_cast<WSCTe::Veiculo2&>(*v).FPlaca, "ABC1D23");
    // Another unit's type under a name this unit does not hold is refused.
    const QByteArray alien = "<v xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:f=\"" + frota + "\" i:type=\"f:Navio\"/>";
    EXPECT_THROW(soap::readRecord(*soap::findUnitRegistry("WSCTe"), WSCTe::Veiculo2::info, alien), soap::ESOAPDecode);
}

// Array parameters carry their registered item names in their registered namespaces.
TEST(ProxyWire, ArrayParametersAndARecordOfTheNFeService) {
    Rio r(kEnv + "<IntegrarNotasFiscaisResponse xmlns=\"http://tempuri.org/\"><IntegrarNotasFiscaisResult xmlns:a=\"" + kVoz +
          "\"><a:Objeto>false</a:Objeto><a:Status>false</a:Status><a:Mensagem>Carga não encontrada</a:Mensagem></IntegrarNotasFiscaisResult>"
          "</IntegrarNotasFiscaisResponse>" + kEnd);
    WSNFe::INFe port(r.rio);
    WSNFe::Protocolos4 protocolo;
    protocolo.SetprotocoloIntegracaoCarga(77);
    WSNFe::ArrayOfTokenNF tokens;
    auto token = std::make_unique<WSNFe::TokenNF2>();
    token->SetToken(QStringLiteral("abc"));
    tokens.push_back(std::move(token));
    // A null entry keeps its place in the array and goes out as a nil item.
    tokens.push_back(nullptr);
    auto ret = port.IntegrarNotasFiscais(&protocolo, tokens);
    const QByteArray body = r.requests()[0].body;
    EXPECT_EQ(r.requests()[0].action, "\"http://tempuri.org/INFe/IntegrarNotasFiscais\"");
    EXPECT_TRUE(body.contains("<IntegrarNotasFiscais xmlns=\"http://tempuri.org/\"><protocolo xmlns=\"" + kDc +
                              "Dominio.ObjetosDeValor.WebService.Carga\"><protocoloIntegracaoCarga>77</protocoloIntegracaoCarga></protocolo>"
                              "<TokensXMLNotasFiscais xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.NFe\"><TokenNF><Token>abc</Token></TokenNF>"
                              "<TokenNF i:nil=\"true\"/></TokensXMLNotasFiscais></IntegrarNotasFiscais>"))
        << body.constData();
    // The value equals the default, so the flag alone shows that false was sent.
    EXPECT_FALSE(ret->FObjeto);
    EXPECT_TRUE(ret->Objeto_Specified());
    EXPECT_EQ(ret->FMensagem, "Carga não encontrada");
    EXPECT_EQ(tokens.size(), 2u);  // the caller's array stays the caller's
}

// A multi-reference that leads back into itself ends in a decode error, not in the stack's end.
TEST(ProxyWire, ReferencesThatLoopAreRefused) {
    const QByteArray frota = kDc + "Dominio.ObjetosDeValor.Embarcador.Frota";
    // The outer reference decodes record 1, whose own Reboques refer to record 1 again while it is
    // being read. That second reference must stop the decode; following it would never end.
    const QByteArray loop = "<v xmlns=\"" + frota + "\"><Reboques><Veiculo href=\"#1\"/></Reboques>"
                            "<Veiculo id=\"1\"><Reboques><Veiculo href=\"#1\"/></Reboques></Veiculo></v>";
    proxies::RegisterFiscalProxies();
    try {
        soap::readRecord(*soap::findUnitRegistry("WSMDFe"), WSMDFe::Veiculo2::info, loop);
        ADD_FAILURE() << "no exception";
    } catch (const soap::ESOAPDecode& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Referência \"#1\" a um registro já lido"));
    }
}

// Each level referencing the next twice would double the records per level (2.2 KB gave
// 2.1 M records): a record is decoded once, so the second reference ends the decode.
TEST(ProxyWire, AReferencedRecordIsDecodedOnceAndASecondReferenceIsRefused) {
    const QByteArray frota = kDc + "Dominio.ObjetosDeValor.Embarcador.Frota";
    // The root refers to record 1 twice, and record n, from 1 to 30, refers twice to record n + 1.
    // The decoder goes depth first: the first references lead from 1 down to 31, and the next one
    // met is the second reference in record 30. That is why the message names #31 and not #1.
    QByteArray bomb = "<v xmlns=\"" + frota + "\"><Reboques><Veiculo href=\"#1\"/><Veiculo href=\"#1\"/></Reboques>";
    for (int level = 1; level <= 30; ++level)
        bomb += "<Veiculo id=\"" + QByteArray::number(level) + "\"><Reboques><Veiculo href=\"#" + QByteArray::number(level + 1) +
                "\"/><Veiculo href=\"#" + QByteArray::number(level + 1) + "\"/></Reboques></Veiculo>";
    bomb += "<Veiculo id=\"31\"/></v>";
    proxies::RegisterFiscalProxies();
    try {
        soap::readRecord(*soap::findUnitRegistry("WSMDFe"), WSMDFe::Veiculo2::info, bomb);
        ADD_FAILURE() << "no exception";
    } catch (const soap::ESOAPDecode& e) {
        // Refused at the first repeat: 31 records in, not 2^31.
        EXPECT_EQ(e.Message(), QStringLiteral("Referência \"#31\" a um registro já lido"));
    }
}

// The items go inside the returned array; more goes beside the response in the body, where the
// targets of href references stand.
QByteArray cepReply(const QByteArray& items, const QByteArray& more = {}) {
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<SOAP-ENV:Body><NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_QTW-IQTWCep\" xmlns:NS2=\"urn:ActionWebService\">"
           "<return xsi:type=\"SOAP-ENC:Array\">" + items + "</return></NS1:ConsultaCepResponse>" + more +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A text referenced from many places is decoded once and shared; more records than a reply
// may hold end the call.
TEST(ProxyWire, AReferencedTextIsSharedAndTheRecordsOfAReplyAreCapped) {
    QByteArray items;
    // Each record brings its own uf but takes cep from the one element with id t.
    for (int i = 0; i < 2000; ++i) items += "<item><cep href=\"#t\"/><uf>PR</uf></item>";
    const QByteArray texto = "<s id=\"t\" xsi:type=\"xsd:string\">" + QByteArray(50000, '8') + "</s>";
    {
        Rio r(cepReply(items, texto));
        QTWCep::IQTWCep port(r.rio);
        QTWCep::CepStructArray found = port.ConsultaCep(QStringLiteral("hash"), QStringLiteral("80010000"), QString());
        ASSERT_EQ(found.size(), 2000u);
        // QStrings that share one buffer give the same constData() address, while equal texts in
        // separate buffers do not, so the loop tests sharing and not just equality.
        EXPECT_EQ(found[0]->Fcep.size(), 50000);
        // One text of 50 000 characters, not 2 000 of them (100 M characters).
        for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i]->Fcep.constData(), found[0]->Fcep.constData());
    }
    QByteArray many;
    // One more than the limit of 100000. An empty item still counts as a record.
    for (int i = 0; i < 100001; ++i) many += "<item/>";
    Rio r(cepReply(many));
    QTWCep::IQTWCep port(r.rio);
    try {
        port.ConsultaCep(QStringLiteral("hash"), QStringLiteral("80010000"), QString());
        ADD_FAILURE() << "no exception";
    } catch (const soap::ESOAPDecode& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A resposta traz mais de 100000 registros"));
    }
}

// The reply of a peer that declares entities is refused while it is parsed.
TEST(ProxyWire, AReplyWithEntitiesIsRefusedBeforeTheyExpand) {
    // Expanded, the references would be large: 5000 of them to a text of 4000 characters make 20
    // million characters, and refs stands in the document twice, in an attribute and in the text.
    QByteArray refs;
    for (int i = 0; i < 5000; ++i) refs += "&e;";
    const QByteArray bomb = "<!DOCTYPE s:Envelope [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>" + kEnv +
                            "<BuscarMDFesResponse xmlns=\"http://tempuri.org/\"><BuscarMDFesResult><a:Mensagem xmlns:a=\"" + kVoz + "\" v=\"" +
                            refs + "\">" + refs + "</a:Mensagem></BuscarMDFesResult></BuscarMDFesResponse>" + kEnd;
    Rio r(bomb);
    WSMDFe::IMDFe port(r.rio);
    try {
        port.BuscarMDFes(1, WSMDFe::TipoDocumentoRetorno::Todos, 0, 10);
        ADD_FAILURE() << "no exception";
    } catch (const soap::ESOAPDecode& e) {
        // The message names the DTD, not a size: the reply is refused for declaring one at all, as
        // in the doctype case of FaultsAndContractErrors.
        EXPECT_EQ(e.Message(), QStringLiteral("A resposta traz uma DTD, que SOAP não admite"));
    }
}

TEST(ProxyWire, PostalCodeCallIsRpcEncoded) {
    // The array holds only references; the records follow the response in the body. The second one
    // carries nothing but cep, which shows what missing elements become.
    const QByteArray reply =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_QTW-IQTWCep\" xmlns:NS2=\"urn:ActionWebService\">"
        "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:CepStruct[2]\"><item href=\"#1\"/><item href=\"#2\"/></return>"
        "</NS1:ConsultaCepResponse>"
        "<NS2:CepStruct id=\"1\" xsi:type=\"NS2:CepStruct\" xmlns:NS2=\"urn:ActionWebService\"><cod_munic xsi:type=\"xsd:string\">4106902</cod_munic>"
        "<cep xsi:type=\"xsd:string\">80010000</cep><endereco xsi:type=\"xsd:string\">Praça Tiradentes</endereco><uf xsi:type=\"xsd:string\">PR</uf>"
        "<nome_munic xsi:type=\"xsd:string\">Curitiba</nome_munic><bairro xsi:type=\"xsd:string\">Centro</bairro></NS2:CepStruct>"
        "<NS2:CepStruct id=\"2\" xsi:type=\"NS2:CepStruct\" xmlns:NS2=\"urn:ActionWebService\"><cep xsi:type=\"xsd:string\">80010010</cep></NS2:CepStruct>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    Rio r(reply);
    QTWCep::IQTWCep port(r.rio);
    QTWCep::CepStructArray found = port.ConsultaCep(QStringLiteral("hash"), QStringLiteral("80010000"), QString());
    const Sent s = r.requests()[0];
    EXPECT_EQ(s.action, "\"urn:U_QTW-IQTWCep#ConsultaCep\"");
    EXPECT_TRUE(s.body.contains("s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"")) << s.body.constData();
    // In rpc style only the operation is qualified, and each parameter names its XSD type. The
    // empty pInfo is written as an empty element and not left out.
    EXPECT_TRUE(s.body.contains("<n:ConsultaCep xmlns:n=\"urn:U_QTW-IQTWCep\"><pHashAut i:type=\"xsd:string\">hash</pHashAut>"
                                "<cep i:type=\"xsd:string\">80010000</cep><pInfo i:type=\"xsd:string\"></pInfo></n:ConsultaCep>"))
        << s.body.constData();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->Fendereco, "Praça Tiradentes");
    EXPECT_EQ(found[0]->Fnome_munic, "Curitiba");
    EXPECT_EQ(found[1]->Fcep, "80010010");
    EXPECT_EQ(found[1]->Fuf, "");
}

TEST(ProxyWire, NoAddressNoCallAndADeadPeer) {
    // Braces, because Rio r(QByteArray()) would declare a function.
    Rio r{QByteArray()};
    r.rio.URL.clear();
    r.rio.WSDLLocation = r.peer.baseUrl() + "/wsdl";  // kept, never fetched
    WSMDFe::IMDFe port(r.rio);
    // With no URL the call fails before anything is sent: the WSDL address is not used in its
    // place, and the peer sees no request.
    EXPECT_THROW(port.ConsultaStatusMDFePorChaveCTe(QStringLiteral("1")), core::Exception);
    EXPECT_TRUE(r.requests().empty());

    // The URL is put back so that the call gets past the missing address; with the peer stopped,
    // the failure now comes from the connection and has its own exception type.
    r.rio.URL = r.peer.url();
    r.peer.stop();
    EXPECT_THROW(port.ConsultaStatusMDFePorChaveCTe(QStringLiteral("1")), net::EHttpConnection);
}

// The request goes as the caller's hook leaves it.
TEST(ProxyWire, BeforeExecuteSeesTheRequest) {
    Rio r(kEnv + "<ConsultaStatusMDFePorChaveCTeResponse xmlns=\"http://tempuri.org/\"><ConsultaStatusMDFePorChaveCTeResult xmlns:a=\"" + kVoz +
          "\"><a:Objeto>Encerrado</a:Objeto></ConsultaStatusMDFePorChaveCTeResult></ConsultaStatusMDFePorChaveCTeResponse>" + kEnd);
    QString seen;
    // The hook gets the request by reference, so what it changes is what goes out: the call passes
    // 41 and the peer receives 42.
    r.rio.OnBeforeExecute = [&](const QString& method, QByteArray& request) {
        seen = method;
        request.replace("<chaveCTe>41</chaveCTe>", "<chaveCTe>42</chaveCTe>");
    };
    WSMDFe::IMDFe port(r.rio);
    auto ret = port.ConsultaStatusMDFePorChaveCTe(QStringLiteral("41"));
    EXPECT_EQ(seen, "ConsultaStatusMDFePorChaveCTe");
    EXPECT_TRUE(r.requests()[0].body.contains("<chaveCTe>42</chaveCTe>"));
    EXPECT_EQ(ret->FObjeto, WSMDFe::StatusMDFe::Encerrado);
    EXPECT_TRUE(ret->Objeto_Specified());
}

}  // namespace
