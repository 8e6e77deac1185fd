// One whole print export on the embedded database (the Faldemur form: header, titles, items,
// the page's dump to a recording output and the marking block) against the bare queries the
// layout runs, in the same run. Target: the export call under 100 ms.
// The 200-item Wendolar invoice (numbered already: twelve forms with the carried lines) against
// its bare header and items queries. Target: the export call under 300 ms.
#include "frame/Exports.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Query.h"
#include "platform/dotmatrix/Saidas.h"
#include "printing/layouts/U_Impressao_Nota_Entrada.h"
#include "printing/layouts/U_Impressao_Nota_Entrada_Wendolar.h"
#include "server/Server.h"

#include "MainBiblioteca.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The exports and the bare queries take the same two keys, so both sides of a comparison read the
// same rows. Item keys start at 93000 for the first invoice and at 95000 for the second, and do
// not overlap: 93000 to 93009 against 95000 to 95199.
constexpr double kNota = 9300;
constexpr double kNotaWendolar = 9400;

// Members are destroyed in reverse order, so the session closes before the temporary directory
// under it is removed; keep dir declared first.
struct Banco {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> conn;
    Banco() {
        server::install();
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        server::SetupSecrets s;
        s.rolePassword = QStringLiteral("papel-bench");
        s.userPasswords = {{QStringLiteral("PALUN"), QStringLiteral("palun-bench")}};
        s.hashIterations = 1000;
        server::createDatabase(path, s);
        conn = server::openSession(path, QStringLiteral("PALUN"), QStringLiteral("palun-bench"));
        server::loadDemoData(*conn);
        // The header agrees with the rows below: ten items of 118.45 make the products' 1184.50,
        // and two titles of 617.25 make the total of 1234.50.
        db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE, CODIGO_EMPRESA, "
                                          "NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, SITUACAO, CODIGO_FORNECEDOR, "
                                          "SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS, OBSERVACOES) VALUES "
                                          "(:1, 1, 1, 4471, '1', 'NF', SYSDATE, SYSDATE, 'A', 1, 3, 1234.5, 1184.5, :2)"),
                    {kNota, QString(100, QLatin1Char('x'))});
        // 1 + i % 5 walks the materials 1 to 5 twice. The tax of 14.21 is 12% of 118.45, which is
        // 14.214, rounded to cents.
        for (int i = 0; i < 10; ++i)
            db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                              "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, "
                                              "CODIGO_NATUREZA_OPERACAO, BASE_CALCULO_ICMS, VALOR_ICMS_NFE) "
                                              "VALUES (:1, :2, :3, 10, 'KG', 11.85, 118.45, 12, 1101, 118.45, 14.21)"),
                        {93000 + i, kNota, 1 + i % 5});
        // Goes in before the titles, whose rows carry its key 90.
        db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                                          "VALUES (90, 'TIT', 'TÍTULO')"));
        for (int i = 0; i < 2; ++i)
            db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                                              "SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO) "
                                              "VALUES (:1, 1, :2, :3, 617.25, SYSDATE + 30, 90)"),
                        {93100 + i, kNota, QStringLiteral("4471/%1").arg(i + 1)});
        // Wendolar's customer invoice: 200 items, numbered by an earlier print.
        db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE, CODIGO_EMPRESA, "
                                          "NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, SITUACAO, CODIGO_FORNECEDOR, "
                                          "CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS, OBSERVACOES, USO_INTERNO) "
                                          "VALUES (:1, 1, 1, 1001, '1', 'NF', SYSDATE, SYSDATE, 'A', 1, 1, 3, 23690, 23690, :2, 'I')"),
                    {kNotaWendolar, QString(100, QLatin1Char('x'))});
        // 200 items of 118.45 make the header's 23690. The twelve pages that the Wendolar
        // benchmark checks for depend on this count, so change the two together.
        for (int i = 0; i < 200; ++i)
            db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                              "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, "
                                              "CODIGO_NATUREZA_OPERACAO, BASE_CALCULO_ICMS, VALOR_ICMS_NFE) "
                                              "VALUES (:1, :2, :3, 10, 'KG', 11.85, 118.45, 12, 1101, 118.45, 14.21)"),
                        {95000 + i, kNotaWendolar, 1 + i % 5});
        InicializaBiblioteca();
        // The library gets a bare pointer while conn keeps the ownership, so the connection has to
        // outlive the queries made through Database1.
        DataModule_Library->Database1.attach(conn.get());
        // The benchmarks cast dotmatrix::saida() to SaidaGravada without a check, so the output
        // set here must be of that type: with another, the casts would be undefined behaviour.
        dotmatrix::defineSaida(std::make_unique<dotmatrix::SaidaGravada>());
    }
};

// Built on the first call and then shared. The benchmarks call it before their timed loop, which
// keeps the seeding out of the figures.
Banco& banco() {
    static Banco b;
    return b;
}

void BM_ExportacaoFaldemur(benchmark::State& state) {
    banco();
    dotmatrix::TRDprint rd;
    rd.Tag = 1;  // the printer set-up was asked before
    for (auto _ : state) {
        ex_ImpressaoNotaEntradaFaldemur(nullptr, &rd, kNota);
        // The recording output keeps what was sent, so it is emptied after each export; otherwise
        // the list would grow with the iterations.
        static_cast<dotmatrix::SaidaGravada&>(dotmatrix::saida()).envios.clear();
    }
}
BENCHMARK(BM_ExportacaoFaldemur)->Unit(benchmark::kMillisecond);

// The layout's own statements only: header, titles and items opened and read to the end.
void BM_ConsultasDoLayout(benchmark::State& state) {
    banco();
    const QString programa = QStringLiteral("/*PRG#7783*/");
    impressao::Variante v;
    v.programa = programa;
    // The texts are built once, outside the loop, so building them is not timed.
    const QString sqls[] = {impressao::sqlCabecalho(programa), impressao::sqlTitulos(), impressao::sqlItens(v)};
    for (auto _ : state) {
        for (const QString& sql : sqls) {
            // A fresh query is opened for each text in each iteration. Handing field 0 to
            // DoNotOptimize keeps the compiler from dropping the read.
            auto q = impressao::abreConsulta(sql, kNota);
            for (; !q->Eof(); q->Next()) benchmark::DoNotOptimize(q->Fields(0).AsString());
        }
        impressao::marcaImpressa(kNota, programa);
    }
}
BENCHMARK(BM_ConsultasDoLayout)->Unit(benchmark::kMillisecond);

void BM_ExportacaoWendolar200Itens(benchmark::State& state) {
    banco();
    dotmatrix::TRDprint rd;
    for (auto _ : state) {
        ex_imprime_nota_entrada_wendolar(nullptr, &rd, kNotaWendolar);
        auto& envios = static_cast<dotmatrix::SaidaGravada&>(dotmatrix::saida()).envios;
        // The size test comes first, so envios[0] is not touched on an empty list. SkipWithError
        // does not leave the loop body, and the clear below still runs.
        if (envios.size() != 1 || envios[0].job.paginas.size() != 12) state.SkipWithError("the invoice did not print on twelve forms");
        envios.clear();
    }
}
BENCHMARK(BM_ExportacaoWendolar200Itens)->Unit(benchmark::kMillisecond);

// Its bare statements: the property lookup, the header by customer and the 200 items read to the end.
void BM_ConsultasWendolar(benchmark::State& state) {
    banco();
    for (auto _ : state) {
        // The last argument, false, leaves the query unopened, since a second parameter has to be
        // set before Open.
        auto cabecalho = impressao::abreConsulta(impressao::sqlCabecalhoCliente(true, false, false), kNotaWendolar, false);
        cabecalho->ParamByName(QStringLiteral("CODIGO_CLIENTE")).setValue(1);
        cabecalho->Open();
        for (int i = 0; i < cabecalho->FieldCount(); ++i) benchmark::DoNotOptimize(cabecalho->Fields(i).AsString());
        auto itens = impressao::abreConsulta(impressao::sqlItensCliente(true, false), kNotaWendolar, false);
        // The items depend on the header: its UF_CLIENTE is their UF parameter, so the header must
        // be open and on its row here.
        itens->ParamByName(QStringLiteral("UF")).setValue(cabecalho->FieldByName(QStringLiteral("UF_CLIENTE")).AsString());
        itens->Open();
        for (; !itens->Eof(); itens->Next())
            for (int i = 0; i < itens->FieldCount(); ++i) benchmark::DoNotOptimize(itens->Fields(i).AsString());
    }
}
BENCHMARK(BM_ConsultasWendolar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
