// The slip service's JSON of 500 titles through the title map (with the observation reread per
// title) against the same 500 objects built member by member in a bare loop, both written out.
// Target: the map within 3 times the bare loop.
#include "integrations/rest/U_PlugBoleto.h"
#include "integrations/rest/UDeDadosParaJSON.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/db/MemTable.h"

#include <benchmark/benchmark.h>

namespace {

// Times producing the JSON text of 500 slip titles in two ways: through the mapping function, and
// through a plain loop that walks the same map and sets each member itself. Each benchmark fills
// its own in-memory tables before its timed loop, so only the conversion is measured. Both finish
// with the text in a QString.
constexpr int kTitulos = 500;

// Each name serves twice, as a text column of the table and as the start of the value stored in
// it.
const char* const kTextos[] = {"LOCAL_PAGAMENTO", "CONTA_CORRENTE_DEFAULT", "DIGITO_CONTA_CORRENTE_DEFAULT", "CNPJ_CLIENTE",
                               "EMAIL_FINANCEIRO", "BAIRRO", "CEP", "CIDADE", "ENDERECO", "UF", "NOME_CLIENTE",
                               "NUMERO_TITULO_BANCO", "NUMERO_TITULO", "ACEITE_COBRANCA"};

// Holds 500 posted title rows in t, while obs only gets its column defined: no row is added to it
// here.
struct Titulos {
    db::MemTable t{QStringLiteral("T_Titulos")}, obs{QStringLiteral("T_Obs")};
    Titulos() {
        for (const char* c : kTextos) t.addField(QLatin1String(c), db::FieldType::String, 60);
        t.addField(QStringLiteral("CODIGO_BANCO"), db::FieldType::Integer);
        t.addField(QStringLiteral("DATA_VENCIMENTO"), db::FieldType::DateTime);
        t.addField(QStringLiteral("VALOR"), db::FieldType::Float);
        t.Open();
        for (int i = 0; i < kTitulos; ++i) {
            t.Append();
            // Row 7 gets "CEP Á 7" in CEP; the accented letter puts non-ASCII text through the
            // conversion.
            for (const char* c : kTextos) t.FieldByName(QLatin1String(c)).setAsString(QStringLiteral("%1 Á %2").arg(QLatin1String(c)).arg(i));
            t.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(237);
            t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(core::EncodeDate(2026, 12, 14));
            // Amounts differ by row: row 2 holds 1002.74.
            t.FieldByName(QStringLiteral("VALOR")).setAsFloat(1000 + i * 1.37);
            t.Post();
        }
        obs.addField(QStringLiteral("OBSERVACAO_BOLETO"), db::FieldType::String, 200);
    }
};

void BM_MontaJSONBoleto500(benchmark::State& state) {
    Titulos d;
    QString saida;
    for (auto _ : state) {
        MontaJSONBoleto(d.t, MapaBoletoPlugBoleto(), d.obs, saida);
        benchmark::DoNotOptimize(saida);
    }
}
BENCHMARK(BM_MontaJSONBoleto500)->Unit(benchmark::kMillisecond);

void BM_ObjetosDiretos500(benchmark::State& state) {
    Titulos d;
    const TMapaDadosJSON& mapa = MapaBoletoPlugBoleto();
    for (auto _ : state) {
        net::Json titulos = net::Json::array();
        // First rewinds the cursor that the previous iteration left at the end; without it, later
        // iterations would write an empty array.
        for (d.t.First(); !d.t.Eof(); d.t.Next()) {
            net::Json o = net::Json::object();
            // Columns are looked up by name again for every title. Money entries are formatted
            // with thousands grouping and two decimals, the others use the field's display text.
            for (int i = 0; i < mapa.Count(); ++i) {
                const TDeDadosParaJSON& e = mapa.Objects(i);
                // An entry with no column name, or with one the table lacks, gives null and is
                // written as an empty string, so each object still carries every key of the map.
                const db::Field* f = e.NomeColunaDataSet().isEmpty() ? nullptr : d.t.FindField(e.NomeColunaDataSet());
                if (!f)
                    o[e.NomeColunaAPI().toStdString()] = "";
                else if (e.TipoDoCampoJSON() == tpMoney)
                    o[e.NomeColunaAPI().toStdString()] = core::FormatFloat(QStringLiteral("#,##0.00"), f->AsFloat()).toStdString();
                else
                    o[e.NomeColunaAPI().toStdString()] = f->DisplayText().toStdString();
            }
            // Moved because the object is built anew for the next row.
            titulos.push_back(std::move(o));
        }
        QString saida = QString::fromUtf8(net::dump(titulos));
        benchmark::DoNotOptimize(saida);
    }
}
BENCHMARK(BM_ObjetosDiretos500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
