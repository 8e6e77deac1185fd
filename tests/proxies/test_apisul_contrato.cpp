// The risk-management SMP contract: what it registers at load, what its records write and read,
// and the three calls of the screen through the fake Apisul service.
#include "proxies/monitoramento/MonitoramentoProxies.h"

#include "fakes/ApisulPeer.h"
#include "platform/core/Settings.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace apisul_contrato {

const QString kNs = QStringLiteral("http://tempuri.org/");
// Common prefix of the record namespaces. The expectations below name only what follows it, so the
// final slash has to stay part of the prefix, or the tails would begin with one.
const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/");

// Registers the unit before looking it up, so a test that calls this works when run alone as well
// as after the others. The type counts further down are exact, so repeated registration must not
// add entries. The registry is borrowed, not owned by the caller.
const soap::UnitRegistry& unidade() {
    proxies::RegisterMonitoramentoProxies();
    const soap::UnitRegistry* reg = soap::findUnitRegistry(QStringLiteral("ApisulLog"));
    EXPECT_NE(reg, nullptr);
    return *reg;
}

// The element names of a record's XML, in order, with their default namespace when declared.
QStringList elementos(const QByteArray& xml) {
    QStringList out;
    // Matches opening tags only: a closing tag or an XML declaration has "/" or "?" after the "<",
    // not a letter. The namespace is captured only when xmlns directly follows the name, so an
    // element with another attribute in front of it is listed without one.
    static const QRegularExpression abre(QStringLiteral("<([A-Za-z][\\w]*)( xmlns=\"([^\"]*)\")?"));
    for (auto it = abre.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const auto m = it.next();
        out << m.captured(1) + (m.captured(3).isEmpty() ? QString() : QLatin1Char('@') + m.captured(3).mid(kDc.size()));
    }
    return out;
}

// Compares two views of the port type: the static method table in ISMP_info and the entry that
// registration made from it. The table drives the loops, so each operation in it is looked up in
// the registry by name.
TEST(ApisulContrato, ThePortTypeItsTwelveOperationsAndTheirActions) {
    const soap::UnitRegistry& reg = unidade();
    QStringList nomes;
    for (const soap::MethodDesc& m : ApisulLog::ISMP_info.methods) nomes << QString::fromLatin1(m.name);
    const QStringList ops = {"InsereSMP",      "BuscaSMP",       "BuscaListaSMP",  "CancelaSMP",
                             "InserePontoSMP", "FinalizaSMP",    "BuscaTiposCarga", "BuscaTipoCarga",
                             "BuscaSMPPlanoViagem", "AtualizaPreSMPCarregamento", "ReprogramaSMP", "InserePreSMP"};
    // List equality includes the order, so moving an operation in the table fails here even when
    // no name changes.
    EXPECT_EQ(nomes, ops);
    const soap::InterfaceEntry* e = reg.inv.find(ApisulLog::ISMP_info);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ns, kNs);
    EXPECT_EQ(e->encoding, "utf-8");
    // Compared as a whole value and not as a bit test, so an additional option would fail too.
    EXPECT_EQ(e->options, unsigned(soap::ioDocument));
    for (const soap::MethodDesc& m : ApisulLog::ISMP_info.methods) {
        const QString op = QString::fromLatin1(m.name);
        SCOPED_TRACE(op.toStdString());
        EXPECT_EQ(e->actionOf(op), kNs + "ISMP/" + op);
        // The fatal assertion that follows ends the test before a null entry could be
        // dereferenced, whereas the EXPECT checks let the remaining operations be reported.
        const soap::MethodEntry* me = e->method(op);
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->returnName, op + "Result");
        EXPECT_EQ(me->flags, unsigned(soap::mfOptional | soap::mfNillable));
        // The token first, a 32-bit integer in the target namespace, never nillable.
        ASSERT_FALSE(m.params.empty());
        EXPECT_STREQ(m.params[0].name, "token");
        EXPECT_EQ(m.params[0].kind, soap::Kind::Int);
        // A null result is the expected outcome: the token is in the method table, but no
        // parameter entry is registered for it.
        EXPECT_EQ(e->param(op, QStringLiteral("token")), nullptr);
        // Starts at 1 because index 0 is the token, checked just above.
        for (size_t i = 1; i < m.params.size(); ++i) {
            const soap::ParamEntry* p = e->param(op, QLatin1String(m.params[i].name));
            // The other plain number among the parameters. Like the token it has no registered
            // entry, but it is 64 bits wide, so its kind is read from the method table instead.
            if (QLatin1String(m.params[i].name) == QLatin1String("idSMP")) {
                EXPECT_EQ(p, nullptr);
                EXPECT_EQ(m.params[i].kind, soap::Kind::Long);
                continue;
            }
            ASSERT_NE(p, nullptr) << m.params[i].name;
            EXPECT_EQ(p->flags, unsigned(soap::mfNillable));
            EXPECT_TRUE(p->ns.startsWith(kDc + "ApisulLog.")) << p->ns.toStdString();
        }
    }
    // A list parameter also carries the element name of its items, which the parameter's own name
    // does not reveal.
    EXPECT_EQ(e->param(QStringLiteral("InserePontoSMP"), QStringLiteral("listPontoSMP"))->itemName, "SMPPontoModeloIntegracao");
    EXPECT_EQ(e->param(QStringLiteral("InsereSMP"), QStringLiteral("smp"))->ns, kDc + "ApisulLog.Integracao.Modelo");
    EXPECT_EQ(e->param(QStringLiteral("CancelaSMP"), QStringLiteral("cancelaSMPModeloIntegracao"))->ns,
              kDc + "ApisulLog.Integracao.Modelo.Chamada");
}

TEST(ApisulContrato, BothClassesOfEveryTypeAndTheListsAreRegisteredInTheirNamespaces) {
    const soap::UnitRegistry& reg = unidade();
    // The exact totals catch a type that was dropped or registered twice: 88 classes and 19 lists
    // must give 107 entries in the registry, with no room for enumerations.
    EXPECT_EQ(ApisulLog::Classes().size(), 88u);
    EXPECT_EQ(ApisulLog::Arrays().size(), 19u);
    EXPECT_TRUE(ApisulLog::Enumerations().empty());
    EXPECT_EQ(reg.rem.types().size(), 88u + 19u);
    // A set, since many classes share a namespace and their order is irrelevant. Comparing it with
    // the seven expected tails finds both a missing namespace and an unexpected one.
    QSet<QString> namespaces;
    for (const soap::ClassInfo* c : ApisulLog::Classes()) {
        const soap::TypeEntry* t = reg.rem.entryOf(c);
        ASSERT_NE(t, nullptr) << c->name;
        EXPECT_EQ(t->ns, QString::fromUtf8(c->ns));
        namespaces.insert(t->ns.mid(kDc.size()));
        // The type class answers for its XML name; the element class shares it.
        const soap::TypeEntry* porNome = reg.rem.lookup(t->ns, QString::fromUtf8(c->xmlName));
        ASSERT_NE(porNome, nullptr);
        // Two classes share one namespace and XML name, so a lookup can return just one of them.
        // The same expectation holds whichever of the two the loop is at.
        EXPECT_EQ(porNome->type, &c->typeClass());
    }
    EXPECT_EQ(namespaces, (QSet<QString>{"ApisulLog.Integracao.Modelo", "ApisulLog.Integracao.Modelo.Chamada",
                                         "ApisulLog.Integracao.Modelo.Retorno", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP",
                                         "ApisulLog.Negocio.Integracao.Modelo.Retorno", "ApisulLog.Modelo.Retorno",
                                         "ApisulLog.Modelo.Filtro.SMPPlanoViagem"}));
    EXPECT_EQ(reg.rem.itemName(ApisulLog::SMPModeloIntegracao::info, "Pontos"), "SMPPontoModeloIntegracao");
    EXPECT_EQ(reg.rem.itemName(ApisulLog::RetornoMensagemModelo2::info, "MensagensSucesso"), "RetornoMensagem");
}

// Writes records with chosen members set and compares the flat list of element names, which shows
// presence, order and namespace changes at once.
TEST(ApisulContrato, OnlyTheMembersSetAreWrittenBaseMembersFirstInTheirOwnNamespace) {
    const soap::UnitRegistry& reg = unidade();
    const QByteArray m = (kDc + "ApisulLog.Integracao.Modelo").toUtf8();
    {
        SCOPED_TRACE("a new SMP");
        ApisulLog::SMPModeloIntegracao smp;
        // Nothing has been set on the record, so only the root tag comes out.
        EXPECT_EQ(elementos(soap::writeRecord(reg, smp, "smp", m)), QStringList{"smp@ApisulLog.Integracao.Modelo"});
    }
    {
        SCOPED_TRACE("lists never set are left out, an empty list set is written");
        ApisulLog::SMPModeloIntegracao smp;
        // Calling the setter is what marks the list as present. Its being empty does not matter,
        // so Motoristas is written with no items inside.
        smp.SetMotoristas({});
        auto v = std::make_unique<ApisulLog::VeiculoModeloIntegracao>();
        v->SetPlaca(QStringLiteral("ABC1D23"));
        ApisulLog::ArrayOfVeiculoModeloIntegracao veiculos;
        veiculos.push_back(std::move(v));
        // The list owns the vehicle and is itself moved into the record, so after this line
        // neither v nor veiculos may be used for the content.
        smp.SetVeiculos(std::move(veiculos));
        EXPECT_EQ(elementos(soap::writeRecord(reg, smp, "smp", m)),
                  (QStringList{"smp@ApisulLog.Integracao.Modelo", "Motoristas", "Veiculos", "VeiculoModeloIntegracao", "Placa"}));
    }
    {
        SCOPED_TRACE("a rescheduled point: its base's members first, StatusPonto last");
        ApisulLog::SMPPontoReprogramacaoModeloIntegracao p;
        // The setters are called in an order unlike the expected one on purpose: the output order
        // must come from the contract, not from the sequence of calls.
        p.SetStatusPonto(3);
        p.SetTempoPermanencia(1);
        p.SetApelido(QStringLiteral("CD"));
        p.SetIdSMPPonto(7);
        const QByteArray xml = soap::writeRecord(reg, p, "Ponto", m);
        EXPECT_EQ(elementos(xml), (QStringList{"Ponto@ApisulLog.Integracao.Modelo", "Apelido", "IdSMPPonto", "TempoPermanencia", "StatusPonto"}));
        EXPECT_TRUE(xml.contains("<StatusPonto>3</StatusPonto></Ponto>")) << xml.constData();
    }
    {
        SCOPED_TRACE("a reply's inherited members keep the base's namespace");
        ApisulLog::RetornoInsereSMP r;
        r.SetNumeroSMP(12);
        // Assigning the field directly bypasses the setter, so the flag has to be raised by hand,
        // or the writer would leave the element out.
        r.FTransacaoOk = true;
        r.FTransacaoOk_Specified = true;
        const QByteArray xml = soap::writeRecord(reg, r, "R", (kDc + "ApisulLog.Integracao.Modelo.Retorno").toUtf8());
        EXPECT_EQ(elementos(xml), (QStringList{"R@ApisulLog.Integracao.Modelo.Retorno", "TransacaoOk@ApisulLog.Modelo.Retorno",
                                               "NumeroSMP"}))
            << "the type's own member back in the record's namespace";
        // The reader returns a pointer to the common base. The cast holds because the class asked
        // for is RetornoInsereSMP, and l only borrows from lido.
        auto lido = soap::readRecord(reg, ApisulLog::RetornoInsereSMP::info, xml);
        auto* l = static_cast<ApisulLog::RetornoInsereSMP*>(lido.get());
        EXPECT_TRUE(l->FTransacaoOk_Specified && l->FTransacaoOk);
        EXPECT_EQ(l->FNumeroSMP, 12);
        // AnoSMP was not in the XML, so reading must leave its flag down and not present a default
        // as a received value.
        EXPECT_FALSE(l->AnoSMP_Specified());
        // The base's member in the derived type's namespace does not fit the contract.
        QByteArray torto = xml;
        // Without its own xmlns the element inherits the root's namespace, ending in
        // Integracao.Modelo.Retorno. If the replacement found nothing, torto would equal xml,
        // which was just read successfully, and the expected exception would not come.
        torto.replace("<TransacaoOk xmlns=\"" + (kDc + "ApisulLog.Modelo.Retorno").toUtf8() + "\">", "<TransacaoOk>");
        EXPECT_THROW(soap::readRecord(reg, ApisulLog::RetornoInsereSMP::info, torto), soap::ESOAPDecode);
    }
}

TEST(ApisulContrato, GetISMPPointsTheClientAtTheAddressOrTheSettingAndNeverAtABuiltInOne) {
    QTemporaryDir dir;
    // Must precede the first GetISMP, so that the address is looked up in an empty settings file
    // and not in the machine's own.
    core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
    {
        auto semEndereco = ApisulLog::GetISMP(false);
        EXPECT_TRUE(semEndereco->rio().URL.isEmpty());
        // Set after one connection already exists: the next GetISMP has to see it, so the address
        // may not be cached from the first call.
        core::Settings().setValue(QStringLiteral("Apisul/Endereco"), QStringLiteral("https://smp.example/ApisulLog.Integracao.SMP.svc"));
        auto padrao = ApisulLog::GetISMP(false);
        EXPECT_EQ(padrao->rio().URL, "https://smp.example/ApisulLog.Integracao.SMP.svc");
        EXPECT_TRUE(padrao->rio().WSDLLocation.isEmpty());
        EXPECT_TRUE(padrao->rio().Service.isEmpty());
        // With true the address goes into WSDLLocation with "?wsdl" appended and the URL stays
        // empty. With false it is the other way round, so a connection carries one of the two.
        auto wsdl = ApisulLog::GetISMP(true);
        EXPECT_EQ(wsdl->rio().WSDLLocation, "https://smp.example/ApisulLog.Integracao.SMP.svc?wsdl");
        EXPECT_EQ(wsdl->rio().Service, "SMP");
        EXPECT_EQ(wsdl->rio().Port, "BasicHttpBinding_ISMP");
        EXPECT_TRUE(wsdl->rio().URL.isEmpty());
        // Declared before dado, so it is destroyed after the connection that refers to it. The
        // explicit address must win although the setting is still in place.
        soap::HttpRio dono;
        auto dado = ApisulLog::GetISMP(false, QStringLiteral("http://outro/svc"), &dono);
        EXPECT_EQ(&dado->rio(), &dono);
        EXPECT_EQ(dono.URL, "http://outro/svc");
    }
    // The override outlives the test body unless it is taken back, and dir deletes the file it
    // points to when the test returns.
    core::Settings::setFileForTests({});
}

// GoogleTest builds a new fixture for each test, so each gets its own fake service with no
// recorded requests from another. The address is passed explicitly, which keeps these tests
// independent of the settings.
class ApisulChamadas : public ::testing::Test {
protected:
    void SetUp() override { peer.start(); }
    void TearDown() override { peer.stop(); }
    // Makes a new connection per call. In porta()->porta().InsereSMP(...) the temporary lives
    // until the end of the full expression, long enough for the call, and the returned reply is
    // owned separately.
    std::unique_ptr<ApisulLog::ISMPConexao> porta() { return ApisulLog::GetISMP(false, peer.url()); }
    // The number is the token the fake service accepts; a call that sends 1 is answered with a
    // fault.
    fakes::ApisulPeer peer{424242};
};

TEST_F(ApisulChamadas, TheThreeCallsReadTheirRepliesAndAFaultOrAWrongTokenRaises) {
    unidade();
    ApisulLog::SMPModeloIntegracao smp;
    // The reply is prepared before the call that fetches it. The second message contains "&" and
    // "<" so that escaping and unescaping are both exercised.
    peer.insereAceita(55, 2026, {{1, QStringLiteral("SMP incluída")}, {7, QStringLiteral("Rota & <pontos>")}},
                      {{3, QStringLiteral("Sem rastreador")}});
    auto r = porta()->porta().InsereSMP(424242, &smp);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->FTransacaoOk);
    EXPECT_EQ(r->FNumeroSMP, 55);
    EXPECT_EQ(r->FAnoSMP, 2026);
    ASSERT_EQ(r->FMensagensSucesso.size(), 2u);
    EXPECT_EQ(r->FMensagensSucesso[1]->FCodigo, 7);
    EXPECT_EQ(r->FMensagensSucesso[1]->FMensagem, "Rota & <pontos>");
    ASSERT_EQ(r->FMensagensAviso.size(), 1u);
    EXPECT_EQ(r->FMensagensErro.size(), 0u);
    const QByteArray enviado = peer.requests().back().body;
    EXPECT_TRUE(enviado.contains("<InsereSMP xmlns=\"http://tempuri.org/\"><token>***</token><smp xmlns=\"" +
                                 (kDc + "ApisulLog.Integracao.Modelo").toUtf8() + "\"></smp></InsereSMP>"))
        << enviado.constData();
    EXPECT_EQ(peer.requests().back().header("SOAPAction"), "\"http://tempuri.org/ISMP/InsereSMP\"");

    ApisulLog::BuscaSMPModeloIntegracao busca;
    busca.SetNumeroSMP(55);
    busca.SetAnoSMP(2026);
    peer.buscaAceita(55, 2026, QStringLiteral("Em viagem"));
    auto b = porta()->porta().BuscaSMP(424242, &busca);
    ASSERT_TRUE(b && b->FSMP);
    EXPECT_EQ(b->FSMP->FStatus, "Em viagem");
    EXPECT_EQ(b->FSMP->FNumeroSMP, 55);
    // NumeroSMP was set first, yet AnoSMP must be written first, as the contract orders them.
    EXPECT_TRUE(peer.requests().back().body.contains("<AnoSMP>2026</AnoSMP><NumeroSMP>55</NumeroSMP>"));

    ApisulLog::CancelaSMPModeloIntegracao cancela;
    // A refusal is an ordinary reply with TransacaoOk false and error messages. It must come back
    // as a result, unlike the fault below, which raises.
    peer.cancelaRecusa({{10, QStringLiteral("SMP inexistente")}});
    auto c = porta()->porta().CancelaSMP(424242, &cancela);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->FTransacaoOk);
    EXPECT_FALSE(c->SMPCancelada_Specified());
    ASSERT_EQ(c->FMensagensErro.size(), 1u);
    EXPECT_EQ(c->FMensagensErro[0]->FMensagem, "SMP inexistente");

    peer.falha("CancelaSMP", QStringLiteral("Serviço indisponível"));
    try {
        porta()->porta().CancelaSMP(424242, &cancela);
        // Reached only when the call returns normally, which is the failure being tested for.
        ADD_FAILURE() << "a fault must raise";
    } catch (const soap::ESOAPFault& f) {
        EXPECT_EQ(f.faultString(), "Serviço indisponível");
    }
    EXPECT_THROW(porta()->porta().InsereSMP(1, &smp), soap::ESOAPFault);
    EXPECT_TRUE(peer.requests().back().body.contains(QByteArray("<token>") + "???" + "</token>"));
    // "talvez" is no boolean, so the reply arrives but cannot be decoded: ESOAPDecode, as opposed
    // to the ESOAPFault of a service that answers with an error.
    peer.respondeBruto("BuscaSMP", "<TransacaoOk xmlns=\"" + peer.contrato("ApisulLog.Modelo.Retorno") + "\">talvez</TransacaoOk>");
    EXPECT_THROW(porta()->porta().BuscaSMP(424242, &busca), soap::ESOAPDecode);
}

// References that fan out: each record of the reply points at one huge decimal. Texts are
// shared, but a decimal is built again per reference, so the reply is refused before its
// copies outgrow the reply itself.
TEST_F(ApisulChamadas, ASearchWhoseReferencesFanOutBeyondTheReplyIsRefused) {
    unidade();
    const QByteArray m = peer.contrato("ApisulLog.Integracao.Modelo");
    // Builds a reply with the given number of load records, each holding only a reference to "#v".
    // The single value stands after the response inside the body, so every reference points
    // forward.
    const auto resposta = [&](int registros, int digitos) {
        QByteArray cargas;
        for (int i = 0; i < registros; ++i)
            cargas += "<SMPPontoCargaModeloIntegracao><ValorCarga href=\"#v\"/></SMPPontoCargaModeloIntegracao>";
        return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><BuscaSMPResponse xmlns=\"" +
               peer.ns().toUtf8() + "\"><BuscaSMPResult>" + "<TransacaoOk xmlns=\"" + peer.contrato("ApisulLog.Modelo.Retorno") +
               "\">true</TransacaoOk><SMP xmlns=\"" + peer.contrato("ApisulLog.Integracao.Modelo.Retorno") + "\"><Pontos xmlns=\"" + m +
               "\"><SMPPontoModeloIntegracao><Cargas>" + cargas +
               "</Cargas></SMPPontoModeloIntegracao></Pontos></SMP></BuscaSMPResult></BuscaSMPResponse>"
               "<ValorCarga id=\"v\">" + QByteArray(digitos, '7') + ".5</ValorCarga></s:Body></s:Envelope>";
    };
    // The quotes belong to the SOAPAction header value, so the fake's key needs them as well.
    const QByteArray acao = "\"" + peer.ns().toUtf8() + "ISMP/BuscaSMP\"";
    ApisulLog::BuscaSMPModeloIntegracao busca;
    busca.SetNumeroSMP(55);

    // A few references to a small value read as usual.
    peer.answer(acao, 200, resposta(3, 10));
    auto lido = porta()->porta().BuscaSMP(424242, &busca);
    ASSERT_TRUE(lido && lido->FSMP);
    ASSERT_EQ(lido->FSMP->FPontos.size(), 1u);
    ASSERT_EQ(lido->FSMP->FPontos[0]->FCargas.size(), 3u);
    ASSERT_TRUE(lido->FSMP->FPontos[0]->FCargas[2]->FValorCarga);
    // Checks the last of the three records, to show that a reference still resolves after earlier
    // ones have used the same value.
    EXPECT_EQ(lido->FSMP->FPontos[0]->FCargas[2]->FValorCarga->text(), "7777777777.5");

    // 960 KB of reply, 10 000 references to a 100 000-digit decimal: 1 GB if each were built.
    const QByteArray grande = resposta(10000, 100000);
    // Keeps the received text itself modest, so that the growth under test lies in the copies.
    ASSERT_LT(grande.size(), 1000 * 1000);
    peer.answer(acao, 200, grande);
    try {
        porta()->porta().BuscaSMP(424242, &busca);
        ADD_FAILURE() << "a reply whose references fan out must be refused";
    } catch (const soap::ESOAPDecode& e) {
        // The text is checked because other decoding errors share this exception type and would
        // otherwise pass for the intended refusal.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("referências"))) << e.Message().toStdString();
    }
}

}  // namespace apisul_contrato
