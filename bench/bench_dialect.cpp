// Translation of a realistic screen query: from scratch and from the cache
// (a literal is found by its text, a run-time text by its buffer).
#include "platform/db/Dialect.h"

#include <benchmark/benchmark.h>

namespace {

const QString kStatement = QStringLiteral(
    "SELECT /*PRG #1754*/ N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.DATA_ENTRADA,\n"
    "       F.RAZAO_SOCIAL, NVL(N.VALOR_TOTAL, 0) VALOR_TOTAL,\n"
    "       DECODE(N.SITUACAO, 'A', 'ABERTA', 'C', 'CANCELADA', 'FECHADA') DESCRICAO_SITUACAO,\n"
    "       '(' || TO_CHAR(N.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL EMPRESA,\n"
    "       TRUNC(SYSDATE) - TRUNC(N.DATA_ENTRADA) DIAS,\n"
    "       COUNT(*) OVER () TOTAL_LINHAS\n"
    "  FROM PALUN_MAT.NOTA_ENTRADA N\n"
    "  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
    "  JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    " WHERE N.CODIGO_EMPRESA = DECODE(NVL(:CODIGO_EMPRESA, 0), 0, N.CODIGO_EMPRESA, :CODIGO_EMPRESA)\n"
    "   AND N.DATA_ENTRADA BETWEEN TO_DATE(:DATA_INICIAL, 'DD/MM/YYYY') AND TO_DATE(:DATA_FINAL, 'DD/MM/YYYY')\n"
    "   /*CRITERIO-01(I)*/ AND N.SITUACAO = :SITUACAO /*CRITERIO-01(F)*/\n"
    "   AND PALUN.PERMISSAO_EMPRESA(N.CODIGO_EMPRESA) = 1\n"
    "   /* Clausula WHERE */\n"
    " ORDER BY N.DATA_ENTRADA DESC, N.NOTA_ENTRADA");

void BM_TranslateUncached(benchmark::State& state) {
    for (auto _ : state) {
        db::dialect::clearCache();
        benchmark::DoNotOptimize(db::dialect::translate(kStatement));
    }
}
BENCHMARK(BM_TranslateUncached);

void BM_TranslateCached(benchmark::State& state) {
    db::dialect::clearCache();
    db::dialect::translate(kStatement);
    for (auto _ : state) benchmark::DoNotOptimize(db::dialect::translate(kStatement));
}
BENCHMARK(BM_TranslateCached);
BENCHMARK(BM_TranslateCached)->Threads(4);

// A query's text as a dataset keeps it: built at run time, then passed again and again.
void BM_TranslateCachedHeapText(benchmark::State& state) {
    db::dialect::clearCache();
    const QString text = kStatement.split(QLatin1Char('\n')).join(QLatin1Char('\n'));
    db::dialect::translate(text);
    for (auto _ : state) benchmark::DoNotOptimize(db::dialect::translate(text));
}
BENCHMARK(BM_TranslateCachedHeapText);
BENCHMARK(BM_TranslateCachedHeapText)->Threads(4);

// Translation time against the size of the text: nested CASE with a || at each level, and a
// statement with n distinct parameters. Linear: time per item (n) stays flat as n grows.
void translateUncached(benchmark::State& state, const QString& sql) {
    for (auto _ : state) {
        db::dialect::clearCache();
        benchmark::DoNotOptimize(db::dialect::translate(sql));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TranslateNestedCase(benchmark::State& state) {
    QString sql = QStringLiteral("'x'");
    for (int i = 0; i < state.range(0); ++i) sql = QStringLiteral("CASE WHEN A = %1 THEN 'a' || %2 ELSE 'b' END").arg(i).arg(sql);
    translateUncached(state, QStringLiteral("SELECT ") + sql + QStringLiteral(" V FROM DUAL"));
}
BENCHMARK(BM_TranslateNestedCase)->Arg(60)->Arg(120)->Arg(240)->Complexity();

void BM_TranslateManyParameters(benchmark::State& state) {
    QStringList items;
    for (int i = 0; i < state.range(0); ++i) items << QStringLiteral(":P%1").arg(i);
    translateUncached(state, QStringLiteral("SELECT 1 FROM DUAL WHERE 1 IN (") + items.join(QStringLiteral(", ")) + QLatin1Char(')'));
}
BENCHMARK(BM_TranslateManyParameters)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
