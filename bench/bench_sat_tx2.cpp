// The CF-e TX2 text of one coupon of 200 items and four payments through the SAT client, against
// opening its three tag queries and reading every column with a bare loop, in the same run.
#include "edoc/U_SAT.h"
#include "edoc/U_SAT_SQL.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

namespace {

// Times generating the CF-e TX2 text of one coupon against opening the three tag queries and
// reading every column as text. Both benchmarks use one static fixture, which adds the coupon, its
// 200 items and four payments to a demo database and then connects the library's global data
// module to it. They ask for the fixture before their timed loops, so building it is never part of
// a measurement.
constexpr int kCupom = 34950, kItens = 200;

// The order matters: rows are inserted over the fixture's own connection, then the library is
// initialised, and only then can its data module be given that connection and the log-in
// parameters.
struct CupomSAT : DemoDatabase {
    CupomSAT() : DemoDatabase(QStringLiteral("sat_tx2.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        // On the demo's SAT point of sale 34002.
        sql(QStringLiteral("INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, id_modelo_documento, "
                           "data_emissao, tipo_emissao_nfce, cpf, sequencial_categoria_pedido, valor_troco, valor_aproximado_tributos) "
                           "VALUES (%1, 1, 34002, 'D', 950, '1', 34001, SYSDATE, 1, '00000000000', 28001, 5, 460)")
                .arg(kCupom));
        // The recursive query C counts X from 1 to 200, one item each. X = 1 gives item 3495001,
        // product 28002, operation 5102 and CST 102; X = 3 gives CST 000. Each item totals 1.5 ×
        // 10 = 15, so the coupon comes to 3,000, and 200 × 2.3 matches the 460 of approximate
        // taxes in its header.
        sql(QStringLiteral("INSERT INTO palun_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, sequencial_produto, codigo_barra, "
                           "codigo_natureza_operacao, quantidade, valor_unitario, valor_bruto, valor_total, origem, icms_cst, icms_base_calculo, "
                           "icms_aliquota, icms_valor, pis_cst, pis_valor, cofins_cst, cofins_valor, valor_aproximado_tributos) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 3495000 + X, %1, X, 28001 + MOD(X, 2), '7891234000017', 5101 + MOD(X, 2), 1.5, 10, 15, 15, 0, "
                           "CASE MOD(X, 3) WHEN 0 THEN '000' WHEN 1 THEN '102' ELSE '060' END, 15, 12, 1.8, '49', 0, '49', 0, 2.3 FROM C")
                .arg(kCupom)
                .arg(kItens));
        // Four payments of 750 add up to the 3,000 of the items. The first form appears twice, so
        // the coupon also has a repeated payment form.
        const char* formas[] = {"28001", "28002", "28003", "28001"};
        for (int i = 0; i < 4; ++i)
            sql(QStringLiteral("INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem) "
                               "VALUES (%1, %2, %3, 750, 'M')")
                    .arg(3495000 + i)
                    .arg(kCupom)
                    .arg(QLatin1String(formas[i])));
        qputenv("PALUN_DATABASE_ROLEPASSWORD", "bench-role");
        InicializaBiblioteca();
        // Passes a plain pointer while the fixture keeps ownership; being a static, the fixture
        // lasts until the process ends.
        DataModule_Library->Database1.attach(conn.get());
        const QStringList logIn{QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=PALUN"), QStringLiteral("PASSWORD=bench-palun")};
        DataModule_Library->Database1.setParams(logIn);
        base->setParams(logIn);
        Global_Library();
    }
};

CupomSAT& fixture() {
    static CupomSAT c;
    return c;
}

void BM_GerarTX2Sat200Itens(benchmark::State& state) {
    fixture();
    // An exception from the library becomes a benchmark error with its message instead of ending
    // the whole run.
    try {
        TSAT sat(kCupom, tcDBE);
        for (auto _ : state) {
            // A new object per iteration, so the text starts empty and the counts below cover one
            // generation only.
            TNFCe cfe;
            cfe.id_NFCe = kCupom;
            sat.GerarTX2Sat(0, cfe, nullptr, nullptr);
            // Checks that the text holds all 200 items and four payments, so an incomplete coupon
            // cannot count as a fast one.
            if (cfe.NFCe.count(QStringLiteral("INCLUIRITEM")) != kItens || cfe.NFCe.count(QStringLiteral("INCLUIRPARTE=PAGAMENTO")) != 4)
                state.SkipWithError("items or payments missing");
            benchmark::DoNotOptimize(cfe.NFCe);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_GerarTX2Sat200Itens)->Unit(benchmark::kMillisecond);

// The same three statements opened once per coupon, every column of every row read as text.
void BM_LeituraBrutaCupomSAT(benchmark::State& state) {
    fixture();
    // The query objects and their SQL are set up once; only parameter setting, opening and reading
    // are timed.
    std::vector<std::unique_ptr<db::Query>> qs;
    for (const QString& sql : {edoc_sql::sat::tagsCabecalho(), edoc_sql::sat::tagsItens(), edoc_sql::sat::tagsRecebimentos()}) {
        auto q = std::make_unique<db::Query>(QStringLiteral("Q_Tags"));
        q->setDatabaseName(QStringLiteral("DBXConnection"));
        q->SQL().setText(sql);
        qs.push_back(std::move(q));
    }
    for (auto _ : state) {
        qint64 tamanho = 0;
        for (auto& q : qs) {
            // Each query is still open from the previous iteration. Closing it first makes Open
            // execute the statement again.
            q->Close();
            q->ParamByName(QStringLiteral("P_ID_CUPOM")).setValue(kCupom);
            q->Open();
            for (q->First(); !q->Eof(); q->Next())
                for (int i = 0; i < q->FieldCount(); ++i) tamanho += q->Fields(i).AsString().size();
        }
        // The summed text lengths depend on every cell, which keeps the reads from being removed
        // as unused.
        benchmark::DoNotOptimize(tamanho);
    }
}
BENCHMARK(BM_LeituraBrutaCupomSAT)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
