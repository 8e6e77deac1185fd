// The MDF-e tab's selection over 2,000 listed manifests, every one ticked (the ids into key 1 in
// the grid's order and the selection query read), against inserting the same ids into
// palun.clausula_in with one prepared statement in a bare loop, in the same run.
#include "edoc/U_eDoc.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kManifestos = 2000, kPrimeiro = 50000;

struct Manifestos : DemoDatabase {
    Manifestos() : DemoDatabase(QStringLiteral("edoc_mdfe.db")) {
        db::execSql(*conn, QStringLiteral("INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, situacao_mdfe, situacao_fechamento, "
                                          "emitente_cnpj, emitente_nome, quantidade_nfe, total_valor_mercadoria_transp) "
                                          "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                                          "SELECT %1 + X, 1, 10000 + X, 'D', 'F', '11222333000181', 'Frigorífico', 1, 1000 + X FROM C")
                                .arg(kPrimeiro)
                                .arg(kManifestos - 1));
        db::execSql(*conn, QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT 16, id_mdfe FROM palun_fis.mdfe WHERE id_mdfe >= %1")
                               .arg(kPrimeiro));
        db::execSql(*conn, QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn.get());
    }
};

Manifestos& manifestos() {
    static Manifestos m;
    return m;
}

void BM_SelecionarMDFe2000(benchmark::State& state) {
    manifestos();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    tela->Q_MDFe.Open();
    tela->Q_MDFe.FetchAll();
    for (auto _ : state) {
        db::Query& selecao = tela->selecionarMDFe();
        selecao.FetchAll();
        if (selecao.RecordCount() != kManifestos) state.SkipWithError("selection incomplete");
        benchmark::DoNotOptimize(selecao.RecordCount());
    }
    ui::Free(tela);
}
BENCHMARK(BM_SelecionarMDFe2000)->Unit(benchmark::kMillisecond);

// The same 2,000 ids into key 1: one delete, one prepared insert bound and run per id.
void BM_InsercaoBrutaClausulaIn2000(benchmark::State& state) {
    Manifestos& m = manifestos();
    for (auto _ : state) {
        db::execSql(*m.conn, QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 1"));
        auto insere = m.conn->prepare(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (1, :1)"));
        for (int i = 0; i < kManifestos; ++i) {
            insere->bind(0, kPrimeiro + i);
            insere->execute();
        }
        benchmark::DoNotOptimize(insere);
    }
}
BENCHMARK(BM_InsercaoBrutaClausulaIn2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
