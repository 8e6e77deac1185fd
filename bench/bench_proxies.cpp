// The proxies' registration at load (the cargo unit's alone against a bare hash of as many
// names), and the decoding of a CT-e page reply of 100 full records (about 2 MB) against a
// plain libxml2 parse of the same bytes.
#include "proxies/cargo/WSCargas.h"
#include "proxies/fiscal/FiscalProxies.h"
#include "proxies/fiscal/WSCTe.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <QHash>

#include <chrono>
#include <cstdio>

namespace {

// Every element assigned: one record element in three nested down to `depth`, `perArray` items per array.
int padding = 0;  // characters added to every text, to bring the page to its size

// Fills a record through its class description instead of its setters. The slot gives the address
// of a field as an untyped pointer and the kind decides the cast, so each cast must match the type
// that the kind stands for. Recursion loses one level per nested record, and at depth 0 records
// and record arrays are left as they were created.
void fill(soap::TRemotable& r, int depth, int perArray) {
    // Counts only the record elements of this one object, and only while depth is above 0, since
    // the test below stops early otherwise. With seven such elements, the third and the sixth are
    // filled.
    int nested = 0;
    for (const soap::ElementInfo& el : r.classInfo().typeClass().elements) {
        void* f = el.slot(r);
        switch (el.kind) {
        // The padding is added to each string element, so raising it by 4 lengthens every one by
        // four characters.
        case soap::Kind::String: *static_cast<QString*>(f) = QStringLiteral("Valor de %1 — ação").arg(QLatin1String(el.name)) + QString(padding, QLatin1Char('x')); break;
        case soap::Kind::Int: *static_cast<int32_t*>(f) = 123456; break;
        case soap::Kind::Long: *static_cast<int64_t*>(f) = 1234567890123; break;
        case soap::Kind::Double: *static_cast<double*>(f) = 1.5; break;
        case soap::Kind::Boolean: *static_cast<bool*>(f) = true; break;
        // Picks the last value of the enumeration: with four values the ordinal written is 3.
        case soap::Kind::Enumeration: soap::writeOrdinal(f, int32_t(el.en->values.size() - 1)); break;
        // The field owns its value, so assigning a new one frees whatever was there.
        case soap::Kind::Decimal: *static_cast<std::unique_ptr<soap::TXSDecimal>*>(f) = std::make_unique<soap::TXSDecimal>("98765.4321"); break;
        case soap::Kind::DateTime:
            *static_cast<std::unique_ptr<soap::TXSDateTime>*>(f) = std::make_unique<soap::TXSDateTime>(2026, 12, 17, 10, 30, 0, 0, -180);
            break;
        case soap::Kind::Record:
            if (depth > 0 && ++nested % 3 == 0) {  // one record element in three
                auto child = el.cls->create();
                fill(*child, depth - 1, perArray);
                *static_cast<std::unique_ptr<soap::TRemotable>*>(f) = std::move(child);
            }
            break;
        case soap::Kind::RecordArray:
            // Items are filled one level down as well, so arrays and single records stop at the
            // same depth.
            if (depth > 0)
                for (int i = 0; i < perArray; ++i) {
                    auto child = el.array->itemClass->create();
                    fill(*child, depth - 1, perArray);
                    static_cast<soap::RecordArrayBase*>(f)->items.push_back(std::move(child));
                }
            break;
        case soap::Kind::ValueArray:
            // Only arrays of strings and of 32-bit integers get their two items; for other item
            // kinds the vector stays untouched.
            if (el.array->itemKind == soap::Kind::String) *static_cast<std::vector<QString>*>(f) = {"a", "b"};
            else if (el.array->itemKind == soap::Kind::Int) *static_cast<std::vector<int32_t>*>(f) = {1, 2};
            break;
        default: break;
        }
        // Runs after the switch whatever the branch did, so the flag, where an element has one, is
        // also set for a record that the depth or the counter left empty.
        if (el.flag) *el.flag(r) = true;
    }
}

// Builds the reply from the outside in as typed objects, serialises it and wraps the text in a
// SOAP envelope. Registration has to come first, because the registry lookup is dereferenced
// straight away.
QByteArray pageReply(int records, int depth, int perArray) {
    proxies::RegisterFiscalProxies();
    const soap::UnitRegistry& reg = *soap::findUnitRegistry("WSCTe");
    WSCTe::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2 envelope;
    auto page = std::make_unique<WSCTe::PaginacaoOfCTepIzbOyUQ2>();
    WSCTe::ArrayOfCTe items;
    for (int i = 0; i < records; ++i) {
        auto cte = std::make_unique<WSCTe::CTe4>();
        fill(*cte, depth, perArray);
        items.push_back(std::move(cte));
    }
    // Items move into the page and the page into the envelope. Each local is empty after its move,
    // so the total has to be set on the page before the page is handed over.
    page->SetItens(std::move(items));
    page->SetNumeroTotalDeRegistro(records);
    envelope.SetObjeto(std::move(page));
    envelope.SetStatus(true);
    QByteArray result = soap::writeRecord(reg, envelope, "BuscarCTesResult", WSCTe::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2::info.ns);
    // Cuts the XML declaration, which may stand only at the very start of a document and would be
    // illegal inside the envelope. This relies on the writer putting one out: the text is kept
    // from just after the first "?>".
    result = result.mid(result.indexOf("?>") + 2);
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><BuscarCTesResponse xmlns=\"http://tempuri.org/\">" +
           result + "</BuscarCTesResponse></s:Body></s:Envelope>";
}

// Built on the first call and then shared, so both benchmarks work on identical bytes.
const QByteArray& reply() {
    static const QByteArray r = [] {
        // Records one level deep, texts padded until 100 of them make 2 MB.
        QByteArray b;
        // fill reads the global padding, so each round builds the entire page again with four more
        // characters per text, starting from none. The empty array guarantees a first round, and
        // the loop ends at the first page of at least 2,000,000 bytes.
        for (padding = 0; b.size() < 2'000'000; padding += 4) b = pageReply(100, 1, 1);
        return b;
    }();
    return r;
}

void BM_CTePageDecode(benchmark::State& state) {
    const QByteArray& body = reply();
    // The registry, interface and method are looked up before the loop, which leaves only the
    // decoding in the timing.
    const soap::UnitRegistry& reg = *soap::findUnitRegistry("WSCTe");
    const soap::InterfaceEntry& iface = *reg.inv.find(WSCTe::ICTe_info);
    const soap::MethodDesc& method = *WSCTe::ICTe_info.method("BuscarCTes");
    for (auto _ : state) {
        // Declared inside the loop, so each iteration decodes into an empty pointer and also pays
        // for freeing the records.
        std::unique_ptr<soap::TRemotable> result;
        soap::readResponse(reg, iface, method, body, &result, {});
        benchmark::DoNotOptimize(result.get());
    }
    // The size of one reply, not a total over the iterations.
    state.counters["bytes"] = double(body.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_CTePageDecode)->Unit(benchmark::kMillisecond);

void BM_CTePagePlainLibxml2(benchmark::State& state) {
    const QByteArray& body = reply();
    for (auto _ : state) {
        // XML_PARSE_HUGE lifts libxml2's built-in limits on the size of a document's parts.
        xmlDocPtr doc = xmlReadMemory(body.constData(), int(body.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.counters["bytes"] = double(body.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_CTePagePlainLibxml2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Registration happens once per process, as at library load: timed before anything else,
    // in the library's order.
    using clock = std::chrono::steady_clock;
    const auto ms = [](clock::time_point a, clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    const auto start = clock::now();
    proxies::RegisterPostalCodeProxy();
    // The clock is read between the calls, so one pass yields two figures: this pair isolates the
    // cargo unit, while start and end span all three registrations.
    const auto cargoStart = clock::now();
    WSCargas::RegisterWSCargas();
    const auto cargoEnd = clock::now();
    proxies::RegisterFiscalDocumentProxies();
    const auto end = clock::now();
    size_t cargo = 0;
    // The comparison adds 1 per log entry of the cargo unit. The count is printed and also sets
    // how many keys the raw hash gets.
    for (const soap::LogEntry& e : soap::registrationLog()) cargo += e.unit == QLatin1String("WSCargas");
    // The raw figure: as many namespace and name keys hashed as the cargo unit registers.
    const auto rawStart = clock::now();
    // The key strings are formatted inside the timed stretch, so the raw figure includes building
    // them as well as hashing.
    QHash<QString, int> raw;
    for (size_t i = 0; i < cargo; ++i)
        raw.insert(QStringLiteral("http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga\nTipo%1").arg(i), int(i));
    const auto rawEnd = clock::now();
    std::printf("Registration of the cargo unit at load: %.3f ms (%zu registrations; target under 10 ms); "
                "raw hash of as many keys: %.3f ms\n",
                ms(cargoStart, cargoEnd), cargo, ms(rawStart, rawEnd));
    // Printed before the benchmarks run, because building the page reply calls a registration
    // function again.
    std::printf("Registration of every proxy at load: %.3f ms (%zu registrations)\n", ms(start, end), soap::registrationLog().size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
