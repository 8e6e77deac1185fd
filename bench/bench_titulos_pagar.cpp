// The payable-title list over 20,000 titles with 40,000 payments: the key search the invoice
// detail runs for each of its titles, and the first 50 rows of the open titles, each against the
// raw SQLite of the same table read on the same file.
#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"
#include "TitulosPagarBench.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kPrimeiro = kPrimeiroTitulo, kTitulos = kTitulosBench;

struct Fixture : DemoDatabase {
    // The DemoDatabase base is constructed first, so conn is already there when the titles are
    // seeded.
    Fixture() : DemoDatabase(QStringLiteral("titulos.db")) { semeiaTitulosPagar(*conn); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The list's query with the blocks its open would switch on.
void prepara(db::Query& q, const QStringList& blocos, double chave) {
    // The same query object serves each iteration, so it is closed and given the full text again
    // before its blocks are chosen.
    q.Close();
    q.SQL().setText(titulo_pagar_sql::Lista);
    // All the blocks go off first and then only the requested ones come on. In the reverse order
    // this call would switch the requested ones off again.
    AtivaBlocoSQL(q, titulo_pagar_sql::Blocos, false);
    AtivaBlocoSQL(q, blocos, true);
    q.ParamByName(QStringLiteral("HOJE")).setAsDateTime(core::Date());
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(QStringLiteral("PALUN"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.ParamByName(QLatin1String(p)).setAsString(QStringLiteral("S"));
    q.ParamByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(0);
}

// Reads two fields from each of up to `linhas` rows, stopping early at the end of the result. Next
// also runs after the last row read, so asking for one row still advances once. The sum only gives
// the caller something to pass to DoNotOptimize.
double leLinhas(db::Query& q, int linhas) {
    double soma = 0;
    for (int i = 0; i < linhas && !q.Eof(); ++i, q.Next())
        soma += q.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat() + q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString().size();
    return soma;
}

void BM_ListaChave(benchmark::State& state) {
    // Called only for its effect: the seeded database has to be in place before the query opens,
    // and building it must stay outside the timing.
    fixture();
    db::Query q(QStringLiteral("Q_TituloPagar"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    int i = 0;
    for (auto _ : state) {
        // Spreads the keys over the table instead of reading neighbours: with 20,000 titles the
        // offsets run 0, 7919, 15838, 3757. As 7919 shares no factor with 20,000, a key comes back
        // only after all the others have been used.
        prepara(q, {QStringLiteral("CRITERIO-U2"), QStringLiteral("CRITERIO-01")}, kPrimeiro + (i++ * 7919) % kTitulos);
        q.Open();
        benchmark::DoNotOptimize(leLinhas(q, 1));
    }
}
BENCHMARK(BM_ListaChave)->Unit(benchmark::kMillisecond);

void BM_ListaAbertosPrimeiras50(benchmark::State& state) {
    fixture();
    db::Query q(QStringLiteral("Q_TituloPagar"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    for (auto _ : state) {
        prepara(q, {QStringLiteral("CRITERIO-U2"), QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B")}, 0);
        q.Open();
        benchmark::DoNotOptimize(leLinhas(q, 50));
    }
}
BENCHMARK(BM_ListaAbertosPrimeiras50)->Unit(benchmark::kMillisecond);

// The bare reads: the title by its key, and the open titles not yet due in the list's order.
void bare(benchmark::State& state, const char* sql, bool chave, int linhas) {
    fixture();
    sqlite3* h = nullptr;
    // A second, read-only connection to the file that fixture() has just made sure exists.
    sqlite3_open_v2(fixture().path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_close(h);
        return;
    }
    const int colunas = sqlite3_column_count(st);
    const double hoje = core::Date().value;
    int i = 0;
    for (auto _ : state) {
        // Needed before the new bind, above all when the row limit stopped the previous pass in
        // the middle of the result.
        sqlite3_reset(st);
        // The same key sequence as in BM_ListaChave, so both benchmarks look up the same titles in
        // the same order.
        if (chave) sqlite3_bind_int(st, 1, kPrimeiro + (i++ * 7919) % kTitulos);
        else sqlite3_bind_double(st, 1, hoje);
        // Each column is asked for its length and its number, so that SQLite really decodes the
        // values and does not just step over the rows.
        double soma = 0;
        for (int l = 0; l < linhas && sqlite3_step(st) == SQLITE_ROW; ++l)
            for (int c = 0; c < colunas; ++c) soma += sqlite3_column_bytes(st, c) + sqlite3_column_double(st, c);
        benchmark::DoNotOptimize(soma);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(st);
    sqlite3_close(h);
}

void BM_ListaChaveRaw(benchmark::State& state) {
    bare(state, "SELECT * FROM \"PALUN_FIN.TITULO_PAGAR\" WHERE SEQUENCIAL_TITULO_PAGAR = ?", true, 1);
}
BENCHMARK(BM_ListaChaveRaw)->Unit(benchmark::kMillisecond);

void BM_ListaAbertosPrimeiras50Raw(benchmark::State& state) {
    bare(state,
         "SELECT * FROM \"PALUN_FIN.TITULO_PAGAR\" WHERE DATA_BAIXA IS NULL AND DATA_VENCIMENTO >= ? "
         "ORDER BY DATA_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR",
         false, 50);
}
BENCHMARK(BM_ListaAbertosPrimeiras50Raw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
