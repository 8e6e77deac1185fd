// The payable-title list's first 50 open titles over 20,000 titles with 40,000 payments, with
// VALOR_ABERTO and the other values per row, on PostgreSQL (the server's functions) against the
// same list on the embedded engine (the client's routines), same statement, same rows. Needs a
// running cluster, else it says so and does nothing:
//   bash scripts/pg-cluster.sh start /tmp/pg && PALUN_PG_CLUSTER=/tmp/pg build/bin/bench_titulos_pagar_pg
#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerHooks.h"
#include "platform/db/Query.h"
#include "server/PgSchema.h"

#include "DemoDatabase.h"
#include "PgBenchDatabase.h"
#include "TitulosPagarBench.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Servidor : PgBenchDatabase {
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;
    Servidor() {
        if (!ready) return;
        {
            auto c = session();
            server::SetupSecrets secrets;
            secrets.rolePassword = QStringLiteral("bench-role");
            secrets.userPasswords.insert(QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
            server::pgschema::createSystemDatabase(*c, false, secrets);
            semeiaTitulosPagar(*c);
            c->execRaw("ANALYZE");
        }
        conn = db::connect(address, QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base_PG"));
        base->attach(conn.get());
    }
    ~Servidor() {
        base.reset();
        conn.reset();
    }
};

struct Embutido : DemoDatabase {
    Embutido() : DemoDatabase(QStringLiteral("titulos.db")) { semeiaTitulosPagar(*conn); }
};

Servidor& servidor() {
    static Servidor s;
    return s;
}
Embutido& embutido() {
    static Embutido e;
    return e;
}

// The list's query with the blocks its open switches on for the open titles not yet due.
void abre(db::Query& q) {
    q.Close();
    q.SQL().setText(titulo_pagar_sql::Lista);
    AtivaBlocoSQL(q, titulo_pagar_sql::Blocos, false);
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-U2"), QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B")}, true);
    q.ParamByName(QStringLiteral("HOJE")).setAsDateTime(core::Date());
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(QStringLiteral("PALUN"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(0);
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.ParamByName(QLatin1String(p)).setAsString(QStringLiteral("S"));
    q.ParamByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(0);
    q.Open();
}

// The first 50 rows as the grid reads them: key, number and the values of each.
QStringList linhas(db::Query& q) {
    QStringList out;
    for (int i = 0; i < 50 && !q.Eof(); ++i, q.Next()) {
        QString l = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString() + QLatin1Char(' ') +
                    q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
        for (const char* v : {"VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_LIQUIDO", "VALOR_LIQUIDO_DOLAR", "COTACAO_HOJE"})
            l += QLatin1Char(' ') + QString::number(q.FieldByName(QLatin1String(v)).AsFloat(), 'f', 2);
        out << l;
    }
    return out;
}

void lista(benchmark::State& state, const char* banco) {
    db::Query q(QStringLiteral("Q_TituloPagar"));
    q.setDatabaseName(QLatin1String(banco));
    for (auto _ : state) {
        abre(q);
        benchmark::DoNotOptimize(linhas(q));
    }
}

void BM_ListaAbertosPrimeiras50Embutido(benchmark::State& state) { lista(state, "Data_Base"); }
void BM_ListaAbertosPrimeiras50PostgreSQL(benchmark::State& state) { lista(state, "Data_Base_PG"); }
// The same list opened inside a transaction, where the server's cursor computes only the rows
// fetched (outside one it keeps every row of the result, computed at once).
void BM_ListaAbertosPrimeiras50PostgreSQLNaTransacao(benchmark::State& state) {
    db::Query q(QStringLiteral("Q_TituloPagar"));
    q.setDatabaseName(QStringLiteral("Data_Base_PG"));
    servidor().conn->startTransaction();
    for (auto _ : state) {
        abre(q);
        benchmark::DoNotOptimize(linhas(q));
        q.Close();
    }
    servidor().conn->rollback();
}
BENCHMARK(BM_ListaAbertosPrimeiras50Embutido)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaAbertosPrimeiras50PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaAbertosPrimeiras50PostgreSQLNaTransacao)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!PgBenchDatabase::available()) {
        std::puts("bench_titulos_pagar_pg: no PostgreSQL cluster (PALUN_PG_CLUSTER): nothing measured");
        return 0;
    }
    // Both databases are built, and their lists compared, before any timing starts.
    embutido();
    if (!servidor().ready || !servidor().conn) {
        std::puts("bench_titulos_pagar_pg: the PostgreSQL database could not be made");
        return 1;
    }
    {
        db::Query a(QStringLiteral("Q_TituloPagar")), b(QStringLiteral("Q_TituloPagar"));
        a.setDatabaseName(QStringLiteral("Data_Base"));
        b.setDatabaseName(QStringLiteral("Data_Base_PG"));
        abre(a);
        abre(b);
        const QStringList la = linhas(a), lb = linhas(b);
        if (la != lb || la.size() != 50) {
            std::printf("bench_titulos_pagar_pg: the engines' lists differ (%d and %d rows)\n", int(la.size()), int(lb.size()));
            for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
                if (la.value(i) != lb.value(i)) std::printf("  %s\n  %s\n", qPrintable(la.value(i)), qPrintable(lb.value(i)));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
