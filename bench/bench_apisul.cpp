// The Apisul SMP request of a loading list of 200 delivery points: the records built from the
// loading list's rows and the InsereSMP envelope encoded, against writing the same XML with a
// bare QXmlStreamWriter, in the same run.
#include "proxies/monitoramento/MonitoramentoProxies.h"

#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Both writers loop over this many points, and escreve() checks each request against it.
constexpr int kPontos = 200;

// Everything is held as text, the value too, so the raw writer can put the fields out as they are.
struct Ponto {
    QString cliente, endereco, cidade, estado, cep, valor;
};

// Built on the first call and shared by both writers, so they encode the same data and later
// rounds don't pay for making it.
const std::vector<Ponto>& pontos() {
    static const std::vector<Ponto> p = [] {
        std::vector<Ponto> v;
        // For i = 7: client 39007, address "RUA DAS FLORES & FILHOS 7,107", CEP 79002007, value
        // 1007.25. The & makes each address need escaping in the XML.
        for (int i = 0; i < kPontos; ++i)
            v.push_back({QString::number(39000 + i), QStringLiteral("RUA DAS FLORES & FILHOS %1,%2").arg(i).arg(100 + i),
                         QStringLiteral("CAMPO GRANDE"), QStringLiteral("MS"), QStringLiteral("79002%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                         QStringLiteral("%1.25").arg(1000 + i)});
        return v;
    }();
    return p;
}

const QString kM = QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo");

// Builds the whole object tree anew on each call, so the time measured covers making and freeing
// the objects as well as encoding them. Each child is moved into its parent, which leaves smp as
// the single owner at the end.
QByteArray pedidoSoap() {
    auto smp = std::make_unique<ApisulLog::SMPModeloIntegracao>();
    smp->SetCNPJEmbarcador(QStringLiteral("11222333000181"));
    smp->SetCNPJTransportadora(QStringLiteral("12345678000190"));
    // The last argument is the zone offset in minutes: -180 is the -03:00 that pedidoBruto()
    // writes as text.
    smp->SetDataInicioViagem(std::make_unique<soap::TXSDateTime>(2026, 12, 18, 0, 0, 0, 0, -180));
    smp->SetIdTipoOperacao(2);
    smp->SetObservacao(QStringLiteral("Carga refrigerada"));
    ApisulLog::ArrayOfVeiculoModeloIntegracao veiculos;
    auto v = std::make_unique<ApisulLog::VeiculoModeloIntegracao>();
    v->SetAutonomo(true);
    v->SetEmitenteCNPJ(QStringLiteral("12345678000190"));
    v->SetIdPerfil(1);
    v->SetIdTipoClassificacao(1);
    v->SetIdTipoFaturamento(2);
    v->SetPlaca(QStringLiteral("ABC1D23"));
    v->SetTipoVeiculo(QStringLiteral("TRUCK"));
    veiculos.push_back(std::move(v));
    smp->SetVeiculos(std::move(veiculos));
    ApisulLog::ArrayOfMotoristaModeloIntegracao motoristas;
    auto m = std::make_unique<ApisulLog::MotoristaModeloIntegracao2>();
    m->SetIdTipoDocumento(1);
    m->SetIdTipoMotorista(1);
    m->SetNome(QStringLiteral("JOAO MOTORISTA"));
    m->SetNumeroDocumento(QStringLiteral("11122233396"));
    motoristas.push_back(std::move(m));
    smp->SetMotoristas(std::move(motoristas));
    ApisulLog::ArrayOfSMPPontoModeloIntegracao lista;
    for (const Ponto& p : pontos()) {
        // The class name ends in 2, but the element must come out as SMPPontoModeloIntegracao, the
        // tag escreve() counts.
        auto ponto = std::make_unique<ApisulLog::SMPPontoModeloIntegracao2>();
        ponto->SetCEP(p.cep);
        auto carga = std::make_unique<ApisulLog::SMPPontoCargaModeloIntegracao>();
        carga->SetProjeto(QStringLiteral("DEMAIS PERCURSOS"));
        carga->SetTipoCarga(QStringLiteral("DIVERSOS"));
        // Made from the digits as text, with no double in between at this call.
        carga->SetValorCarga(std::make_unique<soap::TXSDecimal>(p.valor.toLatin1()));
        ApisulLog::ArrayOfSMPPontoCargaModeloIntegracao cargas;
        cargas.push_back(std::move(carga));
        ponto->SetCargas(std::move(cargas));
        ponto->SetCidade(p.cidade);
        ponto->SetEndereco(p.endereco);
        ponto->SetEstado(p.estado);
        ponto->SetIdTipoPontoSMP(2);
        ponto->SetIdentificador(p.cliente);
        ponto->SetPais(QStringLiteral("BR"));
        ponto->SetTempoPermanencia(1);
        lista.push_back(std::move(ponto));
    }
    smp->SetPontos(std::move(lista));
    // Both lookups are dereferenced at once, so the unit and its interface must be registered by
    // now; escreve() calls RegisterMonitoramentoProxies() before its first round.
    const soap::UnitRegistry& u = *soap::findUnitRegistry(QStringLiteral("ApisulLog"));
    // Picked by position: the first method has to be the one that takes the token and the SMP, or
    // args wouldn't fit it.
    const soap::MethodDesc& metodo = ApisulLog::ISMP_info.methods[0];
    int32_t token = 450045;
    // Untyped pointers in parameter order: the address of the integer, then the object itself. smp
    // keeps ownership, and both live until writeRequest() has returned its bytes.
    void* const args[] = {&token, smp.get()};
    return soap::writeRequest(u, *u.inv.find(ApisulLog::ISMP_info), metodo, args);
}

// The floor for pedidoSoap(): no objects, no registry, each element written as it comes. Calls
// here are in document order, which the setters above don't follow; they set the vehicles before
// the drivers.
QByteArray pedidoBruto() {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    const QString s = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    w.writeNamespace(s, QStringLiteral("s"));
    w.writeStartElement(s, QStringLiteral("Envelope"));
    w.writeStartElement(s, QStringLiteral("Body"));
    // Body's start tag is still open, so the declaration lands on it and InsereSMP and token
    // inherit it.
    w.writeDefaultNamespace(QStringLiteral("http://tempuri.org/"));
    w.writeStartElement(QStringLiteral("InsereSMP"));
    w.writeTextElement(QStringLiteral("token"), QStringLiteral("450045"));
    w.writeStartElement(QStringLiteral("smp"));
    // Written while smp's start tag is open, so from smp down this namespace replaces the one
    // declared on Body.
    w.writeDefaultNamespace(kM);
    // writeTextElement() escapes the value, so the & of an address goes out as an entity.
    auto t = [&w](const char* nome, const QString& valor) { w.writeTextElement(QLatin1String(nome), valor); };
    t("CNPJEmbarcador", QStringLiteral("11222333000181"));
    t("CNPJTransportadora", QStringLiteral("12345678000190"));
    t("DataInicioViagem", QStringLiteral("2026-12-18T00:00:00-03:00"));
    t("IdTipoOperacao", QStringLiteral("2"));
    w.writeStartElement(QStringLiteral("Motoristas"));
    w.writeStartElement(QStringLiteral("MotoristaModeloIntegracao"));
    t("IdTipoDocumento", QStringLiteral("1"));
    t("IdTipoMotorista", QStringLiteral("1"));
    t("Nome", QStringLiteral("JOAO MOTORISTA"));
    t("NumeroDocumento", QStringLiteral("11122233396"));
    w.writeEndElement();
    w.writeEndElement();
    t("Observacao", QStringLiteral("Carga refrigerada"));
    w.writeStartElement(QStringLiteral("Pontos"));
    for (const Ponto& p : pontos()) {
        w.writeStartElement(QStringLiteral("SMPPontoModeloIntegracao"));
        t("CEP", p.cep);
        w.writeStartElement(QStringLiteral("Cargas"));
        w.writeStartElement(QStringLiteral("SMPPontoCargaModeloIntegracao"));
        t("Projeto", QStringLiteral("DEMAIS PERCURSOS"));
        t("TipoCarga", QStringLiteral("DIVERSOS"));
        t("ValorCarga", p.valor);
        w.writeEndElement();
        w.writeEndElement();
        t("Cidade", p.cidade);
        t("Endereco", p.endereco);
        t("Estado", p.estado);
        t("IdTipoPontoSMP", QStringLiteral("2"));
        t("Identificador", p.cliente);
        t("Pais", QStringLiteral("BR"));
        t("TempoPermanencia", QStringLiteral("1"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Veiculos"));
    w.writeStartElement(QStringLiteral("VeiculoModeloIntegracao"));
    t("Autonomo", QStringLiteral("true"));
    t("EmitenteCNPJ", QStringLiteral("12345678000190"));
    t("IdPerfil", QStringLiteral("1"));
    t("IdTipoClassificacao", QStringLiteral("1"));
    t("IdTipoFaturamento", QStringLiteral("2"));
    t("Placa", QStringLiteral("ABC1D23"));
    t("TipoVeiculo", QStringLiteral("TRUCK"));
    w.writeEndElement();
    w.writeEndElement();
    // Closes whatever is still open: smp, InsereSMP, Body and Envelope have no writeEndElement()
    // of their own.
    w.writeEndDocument();
    return out;
}

// One request a round; a request without its 200 points ends the run.
template <QByteArray (*Escreve)()>
void escreve(benchmark::State& state) {
    // Outside the loop, so registering isn't timed.
    proxies::RegisterMonitoramentoProxies();
    for (auto _ : state) {
        const QByteArray xml = Escreve();
        // Matches the start tag without attributes or prefix. The count runs inside the timed
        // loop, for both writers alike.
        if (xml.count("<SMPPontoModeloIntegracao>") != kPontos) {
            // SkipWithError() doesn't leave the loop by itself, hence the break.
            state.SkipWithError("points missing");
            break;
        }
        benchmark::DoNotOptimize(xml);
    }
}

// The writer is a template argument, so both benchmarks share one loop and differ only in the
// function called.
void BM_InsereSMP200Pontos(benchmark::State& state) { escreve<pedidoSoap>(state); }
// One iteration is a whole request: a reading of 400 µs means 2 µs a point.
BENCHMARK(BM_InsereSMP200Pontos)->Unit(benchmark::kMicrosecond);

void BM_EscritaBrutaInsereSMP200Pontos(benchmark::State& state) { escreve<pedidoBruto>(state); }
BENCHMARK(BM_EscritaBrutaInsereSMP200Pontos)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
