// The trip-monitoring and route-planning contracts: what each registers at load, and the trip
// call's envelope and reply through the fake SOAP peer.
#include "proxies/monitoramento/MonitoramentoProxies.h"

#include "fakes/RavexSoapPeer.h"
#include "fakes/SoapPeer.h"
#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Pins the port types, actions, type counts and item names that the monitoring units register, and
// drives the trip call against fake SOAP peers. unidade() registers the units and returns one
// registry, in which the tests find interfaces and classes through their static descriptors. This
// constant is the namespace, and with a slash the action prefix, expected while no other address
// is configured. The test that configures one works in a child process, so that its registry does
// not reach the others.
const QString kNs = QStringLiteral("urn:SiviraFullWebService");

// The name must be exactly that of a registered unit. The check is an EXPECT because ASSERT macros
// return without a value and cannot be used in a function that returns one.
const soap::UnitRegistry& unidade(const char* nome) {
    proxies::RegisterMonitoramentoProxies();
    const soap::UnitRegistry* reg = soap::findUnitRegistry(QString::fromLatin1(nome));
    EXPECT_NE(reg, nullptr);
    return *reg;
}

// Keeps the descriptor's order, so comparing the result with a list checks the order of the
// operations as well as their names.
QStringList nomes(const soap::InterfaceInfo& info) {
    QStringList out;
    for (const soap::MethodDesc& m : info.methods) out << QString::fromLatin1(m.name);
    return out;
}

TEST(RavexContrato, TheThreePortTypesAndTheirActions) {
    const soap::UnitRegistry& reg = unidade("WSIntegracaoRavex");
    ASSERT_EQ(reg.inv.interfaces().size(), 3u);
    const QStringList soapOps = {
        "sgrImportarProgramacao", "sgrAdicionarProgramacao", "sgrCancelaProgramacao", "sgrEditarProgramacao",
        "sgrRetornaReservasCliente", "Autenticar", "ImportarViagem", "ImportarVendedor", "ImportarGerente",
        "ImportarSupervisor", "ImportarPromotor", "ImportarMotorista", "GravarLog", "ImportarCliente",
        "ImportarTransportadora", "ImportarProduto", "RetornarViagemDevolucao", "CancelarViagem",
        "ConsultaIndicadores", "ImportarRoteiroViagem", "RetornarAnomalias", "RetornarNFsEntregues",
        "RetornarStatusVeiculo", "ConsultarPlacaDisponivel", "ImportarViagemFaturada", "ImportarViagemPlanejada",
        "CancelarViagemPlanejada"};
    EXPECT_EQ(nomes(WSIntegracaoRavex::SiviraFullWebServiceSoap_info), soapOps);
    const soap::InterfaceEntry* s = reg.inv.find(WSIntegracaoRavex::SiviraFullWebServiceSoap_info);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ns, kNs);
    EXPECT_EQ(s->encoding, "utf-8");
    EXPECT_EQ(s->options, unsigned(soap::ioDocument));
    // The namespace, a slash and the operation: "urn:SiviraFullWebService/Autenticar", for
    // example.
    for (const QString& op : soapOps) EXPECT_EQ(s->actionOf(op), kNs + "/" + op) << op.toStdString();

    // A subset of the SOAP operations in the same relative order; the GET and POST port types must
    // both match this one list.
    const QStringList httpOps = {"sgrCancelaProgramacao", "sgrRetornaReservasCliente", "Autenticar", "GravarLog",
                                 "RetornarViagemDevolucao", "CancelarViagem", "RetornarAnomalias",
                                 "RetornarNFsEntregues", "RetornarStatusVeiculo", "ConsultarPlacaDisponivel",
                                 "CancelarViagemPlanejada"};
    for (const soap::InterfaceInfo* info : {&WSIntegracaoRavex::SiviraFullWebServiceHttpGet_info,
                                            &WSIntegracaoRavex::SiviraFullWebServiceHttpPost_info}) {
        SCOPED_TRACE(info->name);
        EXPECT_EQ(nomes(*info), httpOps);
        const soap::InterfaceEntry* h = reg.inv.find(*info);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->ns, kNs);
        EXPECT_EQ(h->encoding, "utf-8");
        // Unlike the SOAP port type, these two are registered without the document option and
        // without an action.
        EXPECT_EQ(h->options, unsigned(soap::ioDefault));
        EXPECT_TRUE(h->soapAction.isEmpty());
        // Every parameter of the plain HTTP bindings is text.
        for (const soap::MethodDesc& m : info->methods)
            for (const soap::ParamDesc& p : m.params) EXPECT_EQ(p.kind, soap::Kind::String) << m.name << "." << p.name;
    }
    EXPECT_EQ(nomes(WSIntegracaoRavex::SiviraFullWebServiceHttpGet_info)[0], QStringLiteral("sgrCancelaProgramacao"));
}

TEST(RavexContrato, ClassesArraysAndItemNames) {
    const soap::UnitRegistry& reg = unidade("WSIntegracaoRavex");
    EXPECT_EQ(WSIntegracaoRavex::Classes().size(), 35u);
    EXPECT_EQ(WSIntegracaoRavex::Arrays().size(), 16u);
    // The 35 classes and 16 arrays each have one entry, 51 in all, so adding a type changes two of
    // these three numbers.
    EXPECT_EQ(reg.rem.types().size(), 51u);
    // One for each row of the table below; a new item name needs both a new row and a higher
    // count.
    EXPECT_EQ(reg.rem.itemNameCount(), 6);
    struct Caso {
        const soap::ClassInfo& cls;
        const char* elemento;
        const char* item;
    };
    const Caso casos[] = {
        {WSIntegracaoRavex::sgrRetornaReservasCliente::info, "Table", "Table1"},
        {WSIntegracaoRavex::programacao::info, "destinatarios", "DestinatarioProgramacao"},
        {WSIntegracaoRavex::Anomalia::info, "ItensDevolvidos", "ItemAnomalia"},
        {WSIntegracaoRavex::RoteiroViagem::info, "Coordenadas", "CoordenadaRoteiro"},
        {WSIntegracaoRavex::ViagemPlanejada::info, "Entregas", "EntregaPlanejada"},
        {WSIntegracaoRavex::RetornoDevolucao::info, "ItensDevolvidos", "ItemDevolucao"},
    };
    for (const Caso& c : casos) EXPECT_EQ(reg.rem.itemName(c.cls, c.elemento), QString::fromLatin1(c.item)) << c.cls.name;
    // Both classes of a pair under one XML name; the first registered answers the look-up.
    const soap::TypeEntry* retorno = reg.rem.lookup(kNs, QStringLiteral("Retorno"));
    ASSERT_NE(retorno, nullptr);
    // Retorno2 answers for the shared name, and it is also the type the trip call returns.
    EXPECT_EQ(retorno->type, &WSIntegracaoRavex::Retorno2::info);
    // The class that the look-up by name does not return can still be reached through its own
    // descriptor.
    EXPECT_NE(reg.rem.entryOf(&WSIntegracaoRavex::Retorno::info), nullptr);
    // Spelled as the service spells them.
    WSIntegracaoRavex::CoordenadaRoteiro coord;
    coord.FOrderm = 3;
    WSIntegracaoRavex::ItemDevolucao dev;
    dev.FCubagemDevolida = std::make_unique<soap::TXSDecimal>("1.5");
    EXPECT_EQ(coord.FOrderm, 3);
    // 8-bit and 16-bit sequences wrap as stored.
    WSIntegracaoRavex::Item item;
    // Eight unsigned bits keep the value modulo 256, so 256 becomes 0.
    item.FSequencia = uint8_t(256);
    WSIntegracaoRavex::Entrega entrega;
    // Sixteen signed bits end at 32767, so 32768 becomes 32768 - 65536 = -32768.
    entrega.FSequencia = int16_t(32768);
    EXPECT_EQ(item.FSequencia, 0);
    EXPECT_EQ(entrega.FSequencia, -32768);
}

TEST(RavexContrato, VisilogRegistersItsThreeTextOperations) {
    const soap::UnitRegistry& reg = unidade("U_RoterizacaoVisilogWS");
    ASSERT_EQ(reg.inv.interfaces().size(), 1u);
    EXPECT_EQ(nomes(U_RoterizacaoVisilogWS::VisiLog_Rotas_PRO_WSSoap_info),
              (QStringList{"getRotas", "deletePedidosLote", "getRotasPer"}));
    const soap::InterfaceEntry* e = reg.inv.find(U_RoterizacaoVisilogWS::VisiLog_Rotas_PRO_WSSoap_info);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->encoding, "utf-8");
    EXPECT_EQ(e->options, unsigned(soap::ioDocument));
    // No slash is inserted here: the action is the namespace followed directly by the operation
    // name.
    for (const char* op : {"getRotas", "deletePedidosLote", "getRotasPer"})
        EXPECT_EQ(e->actionOf(QString::fromLatin1(op)), e->ns + QString::fromLatin1(op));
    // The operations pass text only, so the unit has no class or array to register.
    EXPECT_TRUE(reg.rem.types().empty());
}

TEST(RavexContrato, TraceabilityPortRegisteredItsDocumentClassesNot) {
    const soap::UnitRegistry& reg = unidade("WSIntegracaoSafeTrace");
    ASSERT_EQ(reg.inv.interfaces().size(), 1u);
    EXPECT_EQ(nomes(WSIntegracaoSafeTrace::LeitorCarnesWS_info), QStringList{"xml"});
    const soap::InterfaceEntry* e = reg.inv.find(WSIntegracaoSafeTrace::LeitorCarnesWS_info);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->encoding, "UTF-8");
    EXPECT_EQ(e->options, unsigned(soap::ioDocument));
    EXPECT_TRUE(e->soapAction.isEmpty());
    // The catalogue and the registry are separate: the five classes below are listed by Classes()
    // although none is registered.
    EXPECT_TRUE(reg.rem.types().empty());
    EXPECT_EQ(WSIntegracaoSafeTrace::Classes().size(), 5u);
    // Only the lists carry a given-flag.
    WSIntegracaoSafeTrace::pedido p;
    EXPECT_FALSE(p.caixas_Specified());
    // Giving an empty list still counts as giving it, so the flag follows the call to the setter
    // and not the number of entries.
    p.Setcaixas({});
    EXPECT_TRUE(p.caixas_Specified());
    p.FnumeroPedido = QStringLiteral("1");
    WSIntegracaoSafeTrace::caixa c;
    // Fourteen digits are far beyond the 32-bit limit of 2147483647, so the field must stay a
    // 64-bit integer.
    c.FcnpjDestino = 12345678000190LL;
    EXPECT_EQ(c.FcnpjDestino, 12345678000190LL);
}

// Leaves out Identificador on purpose of the check below: a member missing from the reply must
// read back as not specified.
const QByteArray kRetorno =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
    "<ImportarViagemResponse xmlns=\"urn:SiviraFullWebService\"><ImportarViagemResult>"
    "<Id>57</Id><Mensagem>Viagem importada</Mensagem></ImportarViagemResult></ImportarViagemResponse>"
    "</soap:Body></soap:Envelope>";

TEST(RavexContrato, ImportarViagemWritesSetElementsOnlyAndReadsTheReply) {
    fakes::SoapPeer peer;
    peer.answerAll(200, kRetorno);
    peer.start();
    auto porta = WSIntegracaoRavex::GetSiviraFullWebServiceSoap(false, peer.url());
    EXPECT_EQ(porta->rio().URL, peer.url());

    WSIntegracaoRavex::Viagem viagem;
    viagem.SetPlaca(QString());  // written, empty
    // Assigned straight to the field, with no setter: a zero must still go out as a value and not
    // be taken for an absent one.
    viagem.FIdCliente = 0;
    // The tree is built with each list moved into its parent once it is filled, so in the end
    // viagem owns every record and the local lists hold nothing to use again.
    soap::RecordArray<WSIntegracaoRavex::Entrega> entregas;
    auto entrega = std::make_unique<WSIntegracaoRavex::Entrega>();
    entrega->SetCodigo(QStringLiteral("12345678000190"));
    soap::RecordArray<WSIntegracaoRavex::NotaFiscal> notas;
    auto nota = std::make_unique<WSIntegracaoRavex::NotaFiscal>();
    nota->SetNumero(QStringLiteral("9001"));
    soap::RecordArray<WSIntegracaoRavex::Item> itens;
    auto item = std::make_unique<WSIntegracaoRavex::Item>();
    item->SetCodigo(QStringLiteral("P1"));
    itens.push_back(std::move(item));
    nota->SetItens(std::move(itens));
    notas.push_back(std::move(nota));
    entrega->SetNotasFiscais(std::move(notas));
    entregas.push_back(std::move(entrega));
    viagem.SetEntregas(std::move(entregas));

    // The trip is passed by plain address and stays owned by the test, while the reply comes back
    // as a record the caller owns.
    std::unique_ptr<WSIntegracaoRavex::Retorno2> r = porta->porta().ImportarViagem("usuario", "segredo", &viagem);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FId, 57);
    EXPECT_EQ(r->FMensagem, QStringLiteral("Viagem importada"));
    EXPECT_FALSE(r->Identificador_Specified());

    ASSERT_EQ(peer.requests().size(), 1u);
    const QByteArray body = peer.requests()[0].body;
    EXPECT_EQ(peer.requests()[0].header("SOAPAction"), "\"urn:SiviraFullWebService/ImportarViagem\"");
    EXPECT_TRUE(body.contains("<Senha>segredo</Senha>")) << body.constData();
    // The tag is left open so that the search also finds an empty element or one with attributes.
    EXPECT_FALSE(body.contains("<Identificador")) << body.constData();
    // Both spellings of an empty element mean the same in XML, so either is accepted.
    EXPECT_TRUE(body.contains("<Placa/>") || body.contains("<Placa></Placa>")) << body.constData();
    EXPECT_TRUE(body.contains("<IdCliente>0</IdCliente>")) << body.constData();
    // A holder never created is written as nil; the trip's lists nest in order.
    EXPECT_TRUE(body.contains("<InicioCarregamento i:nil=\"true\"/>")) << body.constData();
    // indexOf gives -1 for a missing tag. As the first position must be above zero and each later
    // one above the one before, a missing tag fails the chain too.
    const int entregasAt = body.indexOf("<Entregas>"), notasAt = body.indexOf("<NotasFiscais>"),
              itensAt = body.indexOf("<Itens>"), codigoAt = body.indexOf("<Codigo>P1</Codigo>");
    EXPECT_GT(entregasAt, 0);
    EXPECT_GT(notasAt, entregasAt);
    EXPECT_GT(itensAt, notasAt);
    EXPECT_GT(codigoAt, itensAt);
}

TEST(RavexContrato, AFaultReachesTheCallerAsAnException) {
    fakes::SoapPeer peer;
    // The fault travels with HTTP status 500, so the caller must get an exception for an error
    // status that carries a SOAP body.
    peer.answerAll(500, fakes::SoapPeer::fault("soap:Server", "Login inválido"));
    peer.start();
    auto porta = WSIntegracaoRavex::GetSiviraFullWebServiceSoap(false, peer.url());
    EXPECT_THROW(porta->porta().CancelarViagem("u", "s", 0, "1", "", "X"), std::exception);
}


// The service's address is also its namespace and the prefix of its actions. The registry
// reads the setting once, when the unit registers: the check runs in a fresh process.
TEST(RavexContrato, TheNamespaceAndTheActionsComeFromTheServicesAddress) {
    // The threadsafe style runs the test program again for the child instead of only forking it,
    // so units registered by earlier tests are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The setting is written before unidade() runs, since registration is when it is read. Failed
    // expectations in the child would not reach the parent, so the results are gathered in ok and
    // become the exit code. std::exit does not destroy local objects, which is why the peer is
    // stopped by hand.
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
            const QString endereco = QStringLiteral("https://ravex.frigovale.com.br/ws/SiviraFullWebService.asmx");
            core::Settings().setValue(QStringLiteral("Ravex/Endereco"), endereco);
            const soap::UnitRegistry& reg = unidade("WSIntegracaoRavex");
            const soap::InterfaceEntry* e = reg.inv.find(WSIntegracaoRavex::SiviraFullWebServiceSoap_info);
            bool ok = e && e->ns == endereco && e->actionOf(QStringLiteral("ImportarViagem")) == endereco + "/ImportarViagem";
            // The peer answers in that namespace and takes only that action.
            fakes::RavexSoapPeer peer(QStringLiteral("segredo"), endereco);
            peer.start();
            WSIntegracaoRavex::Viagem viagem;
            auto r = WSIntegracaoRavex::GetSiviraFullWebServiceSoap(false, peer.url())->porta().ImportarViagem("palun", "segredo", &viagem);
            ok = ok && r && r->FId == 57 && peer.requests().size() == 1 &&
                 peer.requests()[0].header("SOAPAction") == "\"" + endereco.toUtf8() + "/ImportarViagem\"";
            peer.stop();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Makes the same call against two peers that differ in namespace only, so the success of the
// second shows that the namespace caused the refusal of the first.
TEST(RavexContrato, AnActionOrANamespaceThatIsNotThePeersIsRefused) {
    unidade("WSIntegracaoRavex");
    const soap::InterfaceEntry* e = soap::findUnitRegistry(QStringLiteral("WSIntegracaoRavex"))->inv.find(WSIntegracaoRavex::SiviraFullWebServiceSoap_info);
    ASSERT_NE(e, nullptr);
    fakes::RavexSoapPeer outro(QStringLiteral("segredo"), QStringLiteral("https://outro.servico/ws"));
    outro.start();
    WSIntegracaoRavex::Viagem viagem;
    try {
        // The temporary proxy lives until the end of the full expression, long enough for the call
        // made through it.
        WSIntegracaoRavex::GetSiviraFullWebServiceSoap(false, outro.url())->porta().ImportarViagem("palun", "segredo", &viagem);
        // Reached only if the call returned. An exception of another type is not caught here and
        // fails the test as well.
        ADD_FAILURE() << "a call in another namespace must be refused";
    } catch (const soap::ESOAPFault& f) {
        // The text must name the action, so that a fault raised for some other reason, such as the
        // password, does not pass for this refusal.
        EXPECT_TRUE(f.faultString().contains(QStringLiteral("SOAPAction"))) << f.faultString().toStdString();
    }
    // Takes the namespace from the registered entry and not from the constant, so the peer agrees
    // with whatever address the unit was registered under.
    fakes::RavexSoapPeer mesmo(QStringLiteral("segredo"), e->ns);
    mesmo.start();
    auto r = WSIntegracaoRavex::GetSiviraFullWebServiceSoap(false, mesmo.url())->porta().ImportarViagem("palun", "segredo", &viagem);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FId, 57);
}

}  // namespace
