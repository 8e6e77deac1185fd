// Calls through the cargo service's port type against the fake SOAP peer: the envelope
// each call writes, what its reply decodes into, and the replies that do not fit.
#include "proxies/cargo/WSCargas.h"

#include "fakes/SoapPeer.h"
#include "tests/proxies/Records.h"

#include <gtest/gtest.h>

namespace {

using namespace WSCargas;

// Opening half of a SOAP 1.1 envelope. It leaves Envelope and Body open, so whatever is appended
// to it has to end with kEnd to be well-formed.
const QByteArray kEnv = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
const QByteArray kEnd = "</s:Body></s:Envelope>";
// Common prefix of the data contract namespaces; the tests append the rest of the name to it, as
// kVoz does on the next line.
const QByteArray kDc = "http://schemas.datacontract.org/2004/07/";
const QByteArray kVoz = kDc + "VOZ.WebService";
const QByteArray kArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

// Registration comes first because the lookup result is dereferenced without a check. Tests that
// read or write records without a port get their registry here; Rio registers for itself, so a
// test using both runs the registration more than once in one process.
const soap::UnitRegistry& cargas() {
    RegisterWSCargas();
    return *soap::findUnitRegistry(QStringLiteral("WSCargas"));
}

// A client of the cargo service against the fake peer, which answers every call with `reply`.
struct Rio {
    // Declared before rio, so it is destroyed after it: members go in reverse order, and the
    // client is gone before the peer it points at.
    fakes::SoapPeer peer;
    soap::HttpRio rio;
    // The canned answer is in place before the peer starts, and the URL is read from the peer only
    // once it has been started. A test needing different answers per operation adds them through
    // peer afterwards.
    explicit Rio(const QByteArray& reply, int status = 200) {
        RegisterWSCargas();
        peer.answerAll(status, reply);
        peer.start();
        rio.URL = peer.url();
    }
    // Index i counts the requests this peer received, starting at 0, so a test making several
    // calls must number them in the order it made them.
    QByteArray body(size_t i = 0) { return peer.requests().at(i).body; }
    QByteArray action(size_t i = 0) { return peer.requests().at(i).header("SOAPAction"); }
};

// The reply of `op` whose result holds `inner`.
QByteArray reply(const char* op, const QByteArray& inner) {
    // Builds the nesting from the operation name: "AverbarCarga" gives AverbarCargaResponse
    // holding AverbarCargaResult. The prefixes a and i are bound on the result element, so inner
    // can use a:Objeto or i:nil without declaring them; any other prefix has to be declared inside
    // inner.
    return kEnv + "<" + op + "Response xmlns=\"http://tempuri.org/\"><" + op + "Result xmlns:a=\"" + kVoz +
           "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" + inner + "</" + op + "Result></" + op + "Response>" + kEnd;
}

using proxytest::children;

// Sample load shared by the envelope test and the round trip; changing a value here means changing
// the expectations in both. The setters run in an order unlike that of the wire, so the expected
// XML also proves that the order of assignment has no effect.
std::unique_ptr<CargaIntegracao2> carga() {
    auto c = std::make_unique<CargaIntegracao2>();
    c->SetNumeroCarga(QStringLiteral("C-2026/17"));
    soap::RecordArray<Motorista6> motoristas;
    auto m = std::make_unique<Motorista6>();
    // The accented letters check the text encoding: é must leave as the two UTF-8 bytes C3 A9.
    m->SetNome(QStringLiteral("José Araújo"));
    m->SetCPF(QStringLiteral("12345678909"));
    m->SettipoMotorista(TipoMotorista::Terceiro);
    motoristas.push_back(std::move(m));
    c->SetMotoristas(std::move(motoristas));
    soap::EnumArray<DiaSemana> dias;
    dias.push_back(DiaSemana::Segunda);
    dias.push_back(DiaSemana::Sexta);
    c->SetDiasRestricaoEntrega(std::move(dias));
    c->SetLacres({QStringLiteral("L1"), QStringLiteral("L2")});
    // Above the 32-bit range, whose unsigned maximum is 4,294,967,295, so a narrowing anywhere on
    // the way would change the number.
    c->SetProtocoloCotacao(5'000'000'000LL);
    // Built from text with trailing zeros, which the tests expect back unchanged: 1234.500, not
    // 1234.5.
    c->SetPesoBruto(std::make_unique<soap::TXSDecimal>("1234.500"));
    c->SetSituacaoCarga(SituacaoCarga::NaLogistica);
    return c;
}

TEST(CargoWire, AdicionarCargaWritesTheEnvelopeAndReadsTheProtocols) {
    // The reply covers three states of a member: Mensagem is present but nil, Objeto is a nested
    // record in a namespace of its own, and DataRetorno is left out altogether.
    Rio r(reply("AdicionarCarga",
                "<a:CodigoMensagem>200</a:CodigoMensagem><a:Mensagem i:nil=\"true\"/><a:Objeto xmlns:b=\"" + kDc +
                    "Dominio.ObjetosDeValor.WebService.Carga\"><b:protocoloIntegracaoCarga>901</b:protocoloIntegracaoCarga>"
                    "<b:protocoloIntegracaoPedido>902</b:protocoloIntegracaoPedido></a:Objeto><a:Status>true</a:Status>"));
    ICargas port(r.rio);
    // Has to come before the local string named carga further down, which hides the function from
    // there to the end of the test. The record stays owned here; the port gets a plain pointer.
    const auto c = carga();
    auto ret = port.AdicionarCarga(c.get());

    EXPECT_EQ(r.action(), "\"http://tempuri.org/ICargas/AdicionarCarga\"");
    const QByteArray body = r.body();
    const QByteArray carga = kDc + "Dominio.ObjetosDeValor.WebService.Carga";
    // One unbroken fragment, so it fixes the order and also shows that members never set leave no
    // element between the others. List items carry the namespace of their own type: the days use
    // the enumerations' namespace, the plain strings the serialization arrays', and Motorista that
    // of its record.
    EXPECT_TRUE(body.contains(
        "<AdicionarCarga xmlns=\"http://tempuri.org/\"><cargaIntegracao xmlns=\"" + carga + "\">"
        "<DiasRestricaoEntrega><DiaSemana xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores\">Segunda</DiaSemana>"
        "<DiaSemana xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores\">Sexta</DiaSemana></DiasRestricaoEntrega>"
        "<Lacres><string xmlns=\"" + kArrays + "\">L1</string><string xmlns=\"" + kArrays + "\">L2</string></Lacres>"
        "<Motoristas><Motorista xmlns=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Carga\"><CPF>12345678909</CPF>"
        "<Nome>Jos\xc3\xa9 Ara\xc3\xbajo</Nome><tipoMotorista>Terceiro</tipoMotorista></Motorista></Motoristas>"
        "<NumeroCarga>C-2026/17</NumeroCarga><PesoBruto>1234.500</PesoBruto><ProtocoloCotacao>5000000000</ProtocoloCotacao>"
        "<SituacaoCarga>NaLogistica</SituacaoCarga></cargaIntegracao></AdicionarCarga>"))
        << body.constData();

    ASSERT_NE(ret, nullptr);
    // Compares addresses, not contents: the decoded object must be described by this very info
    // object, which tells its exact class.
    EXPECT_EQ(&ret->classInfo(), &RetornoOfProtocolosVQbIXuKl2::info);
    EXPECT_EQ(ret->FCodigoMensagem, 200);
    // A nil element still counts as specified, whereas the missing DataRetorno on the next line
    // does not.
    EXPECT_TRUE(ret->Mensagem_Specified());
    EXPECT_FALSE(ret->DataRetorno_Specified());
    EXPECT_TRUE(ret->FStatus);
    // ASSERT rather than EXPECT, because the following lines dereference the object and would
    // crash on a null one.
    ASSERT_TRUE(ret->FObjeto);
    EXPECT_EQ(&ret->FObjeto->classInfo(), &Protocolos4::info);
    EXPECT_EQ(ret->FObjeto->FprotocoloIntegracaoCarga, 901);
    EXPECT_EQ(ret->FObjeto->FprotocoloIntegracaoPedido, 902);
    EXPECT_FALSE(ret->FObjeto->Remetente_Specified());
}

// Representative records written and read back through the runtime: what was assigned comes
// back, with its flags, and nothing else.
TEST(CargoWire, RecordsRoundTrip) {
    const soap::UnitRegistry& reg = cargas();
    {
        const auto c = carga();
        const QByteArray xml = soap::writeRecord(reg, *c, "CargaIntegracao", CargaIntegracao2::info.ns);
        auto back = soap::readRecord(reg, CargaIntegracao2::info, xml);
        // The cast is unchecked; it holds because readRecord was given the info of this same
        // class.
        auto& b = static_cast<CargaIntegracao2&>(*back);
        ASSERT_EQ(b.FMotoristas.size(), 1u);
        EXPECT_EQ(&b.FMotoristas[0]->classInfo(), &Motorista6::info);
        EXPECT_EQ(b.FMotoristas[0]->FNome, QStringLiteral("José Araújo"));
        EXPECT_EQ(b.FMotoristas[0]->FtipoMotorista, TipoMotorista::Terceiro);
        ASSERT_EQ(b.FDiasRestricaoEntrega.size(), 2u);
        EXPECT_EQ(b.FDiasRestricaoEntrega[1], DiaSemana::Sexta);
        EXPECT_EQ(b.FLacres, (std::vector<QString>{"L1", "L2"}));
        EXPECT_EQ(b.FProtocoloCotacao, 5'000'000'000LL);
        EXPECT_EQ(b.FPesoBruto->text(), "1234.500");
        EXPECT_TRUE(b.SituacaoCarga_Specified());
        EXPECT_FALSE(b.PesoLiquido_Specified());
        // Writing the decoded record again must give identical bytes. A flag lost or gained in
        // reading would drop or add an element here, even for members not checked one by one
        // above.
        EXPECT_EQ(soap::writeRecord(reg, b, "CargaIntegracao", CargaIntegracao2::info.ns), xml);
    }
    {
        // Values of any type travel as "anyType" items that say their type.
        Cliente2 cliente;
        // An integer, a string and an invalid QVariant; the last has no type to state and is
        // expected as a nil item without i:type.
        cliente.SetCidades({QVariant(4106902), QVariant(QStringLiteral("Curitiba")), QVariant()});
        cliente.SetLatitude(-25.4284);
        const QByteArray xml = soap::writeRecord(reg, cliente, "Cliente", Cliente2::info.ns);
        EXPECT_TRUE(xml.contains("<Cidades><anyType xmlns=\"" + kArrays + "\" xmlns:x=\"http://www.w3.org/2001/XMLSchema\" i:type=\"x:int\">4106902</anyType>"
                                 "<anyType xmlns=\"" + kArrays + "\" xmlns:x=\"http://www.w3.org/2001/XMLSchema\" i:type=\"x:string\">Curitiba</anyType>"
                                 "<anyType xmlns=\"" + kArrays + "\" i:nil=\"true\"/></Cidades>"))
            << xml.constData();
        auto back = soap::readRecord(reg, Cliente2::info, xml);
        const auto& b = static_cast<Cliente2&>(*back);
        ASSERT_EQ(b.FCidades.size(), 3u);
        EXPECT_EQ(b.FCidades[0], QVariant(4106902));
        EXPECT_EQ(b.FCidades[1].toString(), "Curitiba");
        // Accepts either form of "no value": an invalid QVariant or a valid one that is null.
        EXPECT_FALSE(b.FCidades[2].isValid() && !b.FCidades[2].isNull());
        EXPECT_DOUBLE_EQ(b.FLatitude, -25.4284);
    }
    {
        // A 64-bit protocol and the accented values of two enumerations keep every bit and letter.
        Protocolos3 p;
        // This is 2^53 + 1, the first positive integer a double cannot hold; passing through
        // floating point would bring it back as 9007199254740992.
        p.SetProtocolo(9'007'199'254'740'993LL);
        auto back = soap::readRecord(reg, Protocolos3::info, soap::writeRecord(reg, p, "Protocolos", Protocolos3::info.ns));
        EXPECT_EQ(static_cast<Protocolos3&>(*back).FProtocolo, 9'007'199'254'740'993LL);

        Navio2 navio;
        navio.SetTipoEmbarcacao(TipoEmbarcacao::LançamentoDeLinhas);
        const QByteArray xml = soap::writeRecord(reg, navio, "Navio", Navio2::info.ns);
        // The literal is split after \xa7 because a hex escape takes every hex digit that follows,
        // and the "a" of "amento" would be read as part of it.
        EXPECT_TRUE(xml.contains("<TipoEmbarcacao>Lan\xc3\xa7" "amentoDeLinhas</TipoEmbarcacao>")) << xml.constData();
        EXPECT_EQ(static_cast<Navio2&>(*soap::readRecord(reg, Navio2::info, xml)).FTipoEmbarcacao, TipoEmbarcacao::LançamentoDeLinhas);
    }
}

// A booking record writes every element, in the order of its type, also when nothing was set
// or the elements were set in another order; its objects that hold none go as nil.
TEST(CargoWire, BookingRecordsWriteEveryElementInOrder) {
    const soap::UnitRegistry& reg = cargas();
    // Fields are assigned directly instead of through setters, and Container goes first although
    // it is written last.
    Booking2 booking;
    booking.FContainer = std::make_unique<BookingContainer2>();
    booking.FTypeOfTransport = 2;
    booking.FReference = QStringLiteral("REF-1");
    auto status = std::make_unique<BookingStatus2>();
    status->FShipmentStatus = 0;
    booking.FStatus = std::move(status);
    const QByteArray xml = soap::writeRecord(reg, booking, "Booking", Booking2::info.ns);
    EXPECT_EQ(children(xml), (QStringList{"ProtocolReferenceIntegration", "ClientReference", "Reference", "ModeOfTransport",
                                          "TypeOfTransport", "Status", "Portage", "Container"}));
    // Shows what unset members turn into: strings become empty elements, the integer becomes 0 and
    // absent objects become nil. Container differs from Portage because it was created: its
    // element is written, with only its inner ContainerDetails nil.
    EXPECT_TRUE(xml.contains("<ProtocolReferenceIntegration></ProtocolReferenceIntegration><ClientReference></ClientReference>"
                             "<Reference>REF-1</Reference><ModeOfTransport>0</ModeOfTransport><TypeOfTransport>2</TypeOfTransport>"
                             "<Status><ShipmentStatus>0</ShipmentStatus><StatusMaritme i:nil=\"true\"/><StatusAir i:nil=\"true\"/></Status>"
                             "<Portage i:nil=\"true\"/><Container><ContainerDetails i:nil=\"true\"/></Container>"))
        << xml.constData();

    BookingContainerDetails2 details;
    EXPECT_EQ(children(soap::writeRecord(reg, details, "BookingContainerDetails", BookingContainerDetails2::info.ns)),
              (QStringList{"EmptyGate", "TerminalName", "ContainerAtCY", "ContainerNumber", "SealNumber", "EmptyGateInDestination"}));

    // Through the port type, in its parameter's namespace.
    Rio r(reply("RecebimentoBooking", "<a:Objeto>true</a:Objeto><a:Status>true</a:Status>"));
    ICargas port(r.rio);
    // The booking lives on the stack and is passed by address, so the port only borrows it.
    auto ret = port.RecebimentoBooking(&booking);
    EXPECT_TRUE(r.body().contains("<RecebimentoBooking xmlns=\"http://tempuri.org/\"><booking xmlns=\"" + kDc +
                                  "Dominio.ObjetosDeValor.WebService.Carga\"><ProtocolReferenceIntegration>"))
        << r.body().constData();
    EXPECT_TRUE(ret->FObjeto);
    EXPECT_TRUE(ret->Objeto_Specified());
}

// Operation and parameter names go as the contract spells them, with their namespaces and items.
TEST(CargoWire, ExactNamesOnTheWire) {
    // The general answer serves AverbarCarga. The other operations get answers keyed by their
    // SOAPAction, quotes included, since each reply has to name its own operation.
    Rio r(reply("AverbarCarga", "<a:Objeto>false</a:Objeto>"));
    for (const char* op : {"AtualizarPLPeObejtoPostalCorreios", "AgruparCargas", "BuscarCargasPorTransportador"})
        r.peer.answer("\"http://tempuri.org/ICargas/" + QByteArray(op) + '"', 200, reply(op, "<a:Status>true</a:Status>"));
    ICargas port(r.rio);
    const soap::TXSDecimal valor("10.50");
    // The zero for codigoBooking is deliberate: a parameter equal to its default is still expected
    // on the wire.
    auto ret = port.AverbarCarga(7, 0, QStringLiteral("BK-1"), 3, QStringLiteral("OS-9"), FormaAverbacaoCTE::Provisoria, &valor);
    EXPECT_EQ(r.action(0), "\"http://tempuri.org/ICargas/AverbarCarga\"");
    EXPECT_TRUE(r.body(0).contains("<AverbarCarga xmlns=\"http://tempuri.org/\"><protocoloIntegracaoCarga>7</protocoloIntegracaoCarga>"
                                   "<codigoBooking>0</codigoBooking><numeroBooking>BK-1</numeroBooking><codigoOrdemServico>3</codigoOrdemServico>"
                                   "<numeroOrgemServico>OS-9</numeroOrgemServico><forma xmlns=\"" + kDc +
                                   "Dominio.Enumeradores\">Provisoria</forma><novoValorMercadoria>10.50</novoValorMercadoria></AverbarCarga>"))
        << r.body(0).constData();
    // False alone could also mean that nothing arrived; the flag on the next line shows that the
    // value was really in the reply.
    EXPECT_FALSE(ret->FObjeto);
    EXPECT_TRUE(ret->Objeto_Specified());

    soap::RecordArray<PostagemCorreios2> postagens;
    auto p = std::make_unique<PostagemCorreios2>();
    p->SetNumeroEtiqueta(QStringLiteral("JT123456785BR"));
    p->SetPLP(QStringLiteral("9001"));
    postagens.push_back(std::move(p));
    port.AtualizarPLPeObejtoPostalCorreios(postagens);
    // The peer keeps all requests of this test, so this second call is at index 1, and inserting a
    // call earlier shifts every index after it.
    EXPECT_EQ(r.action(1), "\"http://tempuri.org/ICargas/AtualizarPLPeObejtoPostalCorreios\"");
    const QByteArray carga = kDc + "Dominio.ObjetosDeValor.WebService.Carga";
    EXPECT_TRUE(r.body(1).contains("<AtualizarPLPeObejtoPostalCorreios xmlns=\"http://tempuri.org/\"><postagensCorreios xmlns=\"" + carga +
                                   "\"><PostagemCorreios><NumeroEtiqueta>JT123456785BR</NumeroEtiqueta><PLP>9001</PLP></PostagemCorreios>"
                                   "</postagensCorreios></AtualizarPLPeObejtoPostalCorreios>"))
        << r.body(1).constData();

    port.AgruparCargas({11, 12});
    EXPECT_TRUE(r.body(2).contains("<ProtocoloCargas xmlns=\"" + kArrays + "\"><int>11</int><int>12</int></ProtocoloCargas>"))
        << r.body(2).constData();

    // Without parameters; the nillable string goes as nil when the caller has none.
    port.BuscarCargasPorTransportador();
    // Both spellings of an empty element mean the same in XML, so the test leaves the choice to
    // the writer.
    EXPECT_TRUE(r.body(3).contains("<BuscarCargasPorTransportador xmlns=\"http://tempuri.org/\"/>") ||
                r.body(3).contains("<BuscarCargasPorTransportador xmlns=\"http://tempuri.org/\"></BuscarCargasPorTransportador>"))
        << r.body(3).constData();
    EXPECT_EQ(r.action(3), "\"http://tempuri.org/ICargas/BuscarCargasPorTransportador\"");
}

TEST(CargoWire, CancellationStateAndWhatDoesNotFit) {
    {
        Rio r(reply("SolicitarCancelamentoDaCarga", "<a:Objeto>CancelamentoRejeitado</a:Objeto>"));
        ICargas port(r.rio);
        auto ret = port.SolicitarCancelamentoDaCarga(5, QStringLiteral("Pedido duplicado"), QStringLiteral("ANA"));
        EXPECT_EQ(ret->FObjeto, RetornoSolicitacaoCancelamento::CancelamentoRejeitado);
        EXPECT_TRUE(ret->Objeto_Specified());
    }
    {
        Rio r(reply("SolicitarCancelamentoDaCarga", "<a:Status>false</a:Status>"));
        ICargas port(r.rio);
        auto ret = port.SolicitarCancelamentoDaCarga(5, QString(), QString());
        // Without Objeto in the reply the field alone looks like a real Cancelada; only the flag
        // tells the two apart.
        EXPECT_EQ(ret->FObjeto, RetornoSolicitacaoCancelamento::Cancelada);  // the first value, unassigned
        EXPECT_FALSE(ret->Objeto_Specified());
    }
    struct Case {
        const char* name;
        QByteArray inner;
        const char* message;
    };
    // Each message is compared whole, so it names the offending text and its enumeration or
    // element. The bad integer is the digit 2 followed by two capital letters O, not zeros.
    const Case cases[] = {
        {"unknown enumeration value", "<a:Objeto>Arquivada</a:Objeto>",
         "Valor \"Arquivada\" desconhecido na enumeração RetornoSolicitacaoCancelamento"},
        {"bad integer", "<a:CodigoMensagem>2OO</a:CodigoMensagem>", "\"2OO\" não é um inteiro válido em CodigoMensagem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rio r(reply("SolicitarCancelamentoDaCarga", c.inner));
        ICargas port(r.rio);
        try {
            port.SolicitarCancelamentoDaCarga(5, QString(), QString());
            // Reached only when the call returns normally. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const soap::ESOAPDecode& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // Deep in a record of a reply: an unknown day in the restricted delivery days, a decimal with a comma.
    const soap::UnitRegistry& reg = cargas();
    const QByteArray ns = kDc + "Dominio.ObjetosDeValor.WebService.Carga";
    const QByteArray dia = "<c xmlns=\"" + ns + "\"><DiasRestricaoEntrega><DiaSemana>Feriado</DiaSemana></DiasRestricaoEntrega></c>";
    // Only the exception type is checked here; the error has to come out of a list inside the
    // record instead of being skipped.
    EXPECT_THROW(soap::readRecord(reg, CargaIntegracao2::info, dia), soap::ESOAPDecode);
    const QByteArray peso = "<c xmlns=\"" + ns + "\"><PesoBruto>1,5</PesoBruto></c>";
    // The comma must be refused, not read as 1 or 15; the decimals accepted elsewhere in these
    // tests use a point.
    EXPECT_THROW(soap::readRecord(reg, CargaIntegracao2::info, peso), soap::ESOAPDecode);
}

}  // namespace
