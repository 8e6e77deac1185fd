// The trip fuel report of a CT-e whose trip has 200 fuel orders, laid out and written to PDF through
// the manager's own report (its statement, its band events and its dividing line), against reading
// the same rows with one bare statement and writing as many pages of fixed texts, in the same run.
#include "edoc/U_eDoc.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Devices.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the fuel report from query to PDF, and next to it a plain read and PDF of comparable size.
// Both benchmarks use one database fixture, built on the first call to ordens(). The report
// benchmark leaves its page count in paginas, and the bare one lays out that many pages, so the
// comparison is closest when the report runs first, as the registration order has it.
constexpr int kOrdens = 200;

// Prepares trip 9301 with kOrdens orders and connects the library's data module to this database.
// The module receives the raw pointer of conn, so the fixture has to outlive the forms that query
// through it.
struct Ordens : DemoDatabase {
    Ordens() : DemoDatabase(QStringLiteral("edoc_abastecimento.db")) {
        db::execSql(*conn, QStringLiteral("DELETE FROM palun_fis.cte_viagem_abastecimento WHERE id_cte_viagem = 9301"));
        // The recursive C counts X from 0 to kOrdens - 1, here 199, which gives 200 orders with
        // ids 60000 to 60199 and quantities 100 to 299. The delete above keeps the count exact if
        // the trip already had orders.
        db::execSql(*conn, QStringLiteral("INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, "
                                          "id_cte_viagem, codigo_fornecedor, quantidade, completar_tanque, id_entidade_gerente) "
                                          "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                          "SELECT 60000 + X, 60000 + X, 9301, 1, 100 + X, 0, 31002 FROM C")
                                .arg(kOrdens - 1));
        // Key 5 is emptied first so that 9201 is its sole row.
        db::execSql(*conn, QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 5"));
        db::execSql(*conn, QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (5, 9201)"));
        db::execSql(*conn, QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        // The library is initialised before DataModule_Library is dereferenced on the next line.
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn.get());
    }
    // Receives the PDFs of both benchmarks; QTemporaryDir removes the folder when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

Ordens& ordens() {
    // A function static is built once, on first use, so the seeding is paid before either timed
    // loop starts.
    static Ordens o;
    return o;
}

// Pages of the last report generated, or 0 while the report benchmark has not run.
int paginas = 0;

void BM_RelatorioAbastecimento200(benchmark::State& state) {
    Ordens& o = ordens();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    report::Report& r = tela->relatorioAbastecimento();
    for (auto _ : state) {
        // Closing first makes Open run the statement again, so each pass pays for the query as
        // well as the layout and the PDF.
        tela->Q_CTE_Viagem_Abastecimento.Close();
        tela->Q_CTE_Viagem_Abastecimento.Open();
        const report::Document d = r.generate();
        report::printToPdf(d, o.dir.filePath(QStringLiteral("abastecimento.pdf")));
        if (tela->Q_CTE_Viagem_Abastecimento.RecordCount() != kOrdens) state.SkipWithError("orders missing");
        paginas = d.pageCount();
    }
    ui::Free(tela);
}
BENCHMARK(BM_RelatorioAbastecimento200)->Unit(benchmark::kMillisecond);

// The same orders read by one statement, and as many pages of 20 fixed texts for each order written.
void BM_LeituraEPaginasBrutas200(benchmark::State& state) {
    Ordens& o = ordens();
    for (auto _ : state) {
        auto leitura = o.conn->prepare(QStringLiteral(
            "SELECT a.codigo_ordem_abastecimento, a.quantidade, fo.razao_social, v.placa_veiculo FROM palun_fis.cte_viagem_abastecimento a "
            "JOIN palun_fis.cte_viagem v ON v.id_cte_viagem = a.id_cte_viagem LEFT JOIN palun_mat.fornecedor fo ON fo.codigo_fornecedor = a.codigo_fornecedor "
            "WHERE a.id_cte_viagem = 9301 ORDER BY a.codigo_ordem_abastecimento"));
        leitura->execute();
        QStringList linhas;
        while (leitura->fetch()) linhas << core::VarToStr(leitura->value(0)) + core::VarToStr(leitura->value(2));
        report::Document d;
        // When this benchmark is run by itself paginas is still 0, and 200 / 4 = 50 pages are
        // assumed.
        const int total = paginas > 0 ? paginas : kOrdens / 4;
        // Division rounded up, so that no row is left without a page: 200 rows on 50 pages give
        // 249 / 50 = 4 per page. On 7 pages it gives 206 / 7 = 29, and the last page holds 26.
        const int porPagina = (linhas.size() + total - 1) / total;
        for (int p = 0; p < total; ++p) {
            report::Page pagina;
            pagina.number = p + 1;
            // qMin cuts the last page at the end of the rows. With no rows porPagina is 0, this
            // loop does not run, and the modulo below never divides by zero.
            for (int i = p * porPagina; i < qMin(linhas.size(), (p + 1) * porPagina); ++i)
                for (int t = 0; t < 20; ++t) {
                    report::Item item;
                    // An order takes a band of 66 units, in which 20 texts 3 units apart fill the
                    // first 60. The modulo restarts the bands at the top of each page.
                    item.rect = QRectF(10, 10 + (i % porPagina) * 66 + t * 3, 100, 3);
                    item.text = linhas.at(i);
                    pagina.items.push_back(item);
                }
            d.pages.push_back(pagina);
        }
        report::printToPdf(d, o.dir.filePath(QStringLiteral("bruto.pdf")));
        benchmark::DoNotOptimize(d.pageCount());
    }
}
BENCHMARK(BM_LeituraEPaginasBrutas200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
