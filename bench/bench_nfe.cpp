// The staging of 200 invoices of two items each as the company's own NF-e records (the source
// queries, the records and their items, one transaction per note), against the raw inserts of
// the same rows in the same run.
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "items/U_NFe.h"
#include "platform/db/Database.h"

#include "AcaoGravada.h"
#include "Contadora.h"
#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNotas = 200, kPrimeira = 70000;

struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("nfe.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        sql(QStringLiteral("UPDATE palun_ven.entidade SET cep = '19570000', endereco = 'Estrada do Limoeiro', numero = '45' "
                           "WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1)"));
        sql(QStringLiteral("UPDATE palun_ven.parametros SET tipo_emissor = 3, imprime_danfe_conferencia = 0 WHERE codigo_empresa = 1"));
        sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, "
                           "data_emissao, data_entrada, situacao, origem, codigo_fornecedor, sequencial_categoria_entrada, "
                           "id_modelo_documento_efd, valor_total, total_produtos, codigo_indice, sequencial_transportadora, tipo_frete) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT %1 + X, 1, 5000 + X, '1', 'NF', SYSDATE, SYSDATE, 'F', 'M', 1, 3, 1, 130, 130, 1, 1, 'C' FROM C")
                .arg(kPrimeira)
                .arg(kNotas - 1));
        sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                           "codigo_almoxarifado, unidade_entrada, quantidade, quantidade_und, valor_unitario_item, valor_total, "
                           "codigo_natureza_operacao, codigo_situacao_tributaria, base_calculo_icms, valor_icms_nfe, aliquota_icms_nfe, "
                           "situacao_tributaria_ipi, situacao_tributaria_pis, situacao_tributaria_cofins) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 700000 + X, %1 + MOD(X, %3), 4, 1, 'GL', 2, 2, 32.5, 65, 1101, '000', 65, 7.8, 12, '050', '001', '001' FROM C")
                .arg(kPrimeira)
                .arg(2 * kNotas - 1)
                .arg(kNotas));
        db::execSql(*conn, QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        InicializaBiblioteca();
        contadora = std::make_unique<Contadora>(*conn);
        contadora->porTexto = qEnvironmentVariableIsSet("PALUN_BENCH_TEXTOS");
        DataModule_Library->Database1.attach(contadora.get());
        base->attach(contadora.get());
    }
    std::unique_ptr<Contadora> contadora;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

TNronf notas() {
    TNronf n{};
    for (int i = 0; i < kNotas; ++i) n[size_t(i)] = kPrimeira + i;
    return n;
}

// The first run inserts the records, the later ones rebuild them in place: both are timed.
void BM_Staging200Notas(benchmark::State& state) {
    Fixture& f = fixture();
    const long long antes = f.contadora->executadas;
    for (auto _ : state) {
        auto* form = ui::CreateForm<TF_NFe>();
        try {
            form->gerarNFe(notas(), kNotas, QStringLiteral("ES"), -1, 0);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
        ui::Free(form);
        state.PauseTiming();
        if (db::selectValue(*f.conn, QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota i JOIN palun_nfe.nota_fiscal nf "
                                                    "ON nf.id_nota_fiscal = i.id_nota_fiscal WHERE nf.sequencial_nota >= :1"),
                            {kPrimeira})
                .toInt() != 2 * kNotas)
            state.SkipWithError("items missing");
        state.ResumeTiming();
    }
    // The library's own statements (the server routine's run inside the one that calls it).
    state.counters["statements"] =
        benchmark::Counter(static_cast<double>(f.contadora->executadas - antes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Staging200Notas)->Unit(benchmark::kMillisecond);

// The staging's own engine statements, recorded once on a rebuild (the records already there),
// replayed on the bare engine over a copy of the database as it stood before: one transaction
// per note as the staging commits them, each text prepared once.
void BM_Staging200NotasComandosDaAcao(benchmark::State& state) {
    Fixture& f = fixture();
    static AcaoGravada acao;
    const QString modelo = f.dir.filePath(QStringLiteral("antes-staging.db"));
    auto encena = [] {
        auto* form = ui::CreateForm<TF_NFe>();
        form->gerarNFe(notas(), kNotas, QStringLiteral("ES"), -1, 0);
        ui::Free(form);
    };
    if (acao.comandos() == 0) {
        encena();  // the records exist: what is recorded is a rebuild, as most timed runs are
        AcaoGravada::copiaBanco(*f.conn, modelo);
        f.contadora->aoConfirmar = [&] { acao.confirmou(); };
        acao.grava(encena);
        f.contadora->aoConfirmar = nullptr;
    }
    acao.mede(state, modelo, f.dir.filePath(QStringLiteral("repeticao.db")), QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
}
BENCHMARK(BM_Staging200NotasComandosDaAcao)->Unit(benchmark::kMillisecond);

// The rows the staging writes, bound, one committed transaction per note: the record, its two
// items and the note's link (removed again outside the timing).
void BM_InsercoesBrutas200Notas(benchmark::State& state) {
    Fixture& f = fixture();
    db::Database& base = DataModule_Library->Database1;
    double id = 900000;
    for (auto _ : state) {
        for (int n = 0; n < kNotas; ++n) {
            base.StartTransaction();
            ++id;
            db::execSql(*f.conn, QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, emitente, numero_documento, "
                                                "serie, data_emissao, tipo_documento, uf, natureza_operacao, nome_dest, cnpj_cpf_dest, "
                                                "codigo_empresa, valor_total, origem, situacao) VALUES (:1, :2, 1, :3, '1', SYSDATE, 0, 35, "
                                                "'Compra', 'Embalagens Paulista', '20304050000170', 1, 130, 'ES', 'D')"),
                        {id, kPrimeira + n, 5000 + n});
            for (int i = 0; i < 2; ++i)
                db::execSql(*f.conn, QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, "
                                                    "descricao, cfop, quantidade, valor_unitario, total_item, cst_icms, base_calculo_icms, "
                                                    "valor_icms) VALUES (:1, :2, '4', 4, 'Material', 1101, 2, 32.5, 65, '00', 65, 7.8)"),
                            {id * 10 + i, id});
            db::execSql(*f.conn, QStringLiteral("UPDATE palun_mat.nota_entrada SET id_nota_fiscal = :1 WHERE sequencial_nota_entrada = :2"),
                        {id, kPrimeira + n});
            base.Commit();
        }
        state.PauseTiming();
        db::execSql(*f.conn, QStringLiteral("DELETE FROM palun_nfe.item_nota WHERE id_nota_fiscal >= 900000"));
        db::execSql(*f.conn, QStringLiteral("DELETE FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal >= 900000"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsercoesBrutas200Notas)->Unit(benchmark::kMillisecond);

}  // namespace

// With PALUN_BENCH_TEXTOS set, the texts the staging ran most often are listed at the end.
int main(int argc, char** argv) {
    const int r = rodaBenchmarksNaBiblioteca(argc, argv);
    if (qEnvironmentVariableIsSet("PALUN_BENCH_TEXTOS")) Contadora::lista(fixture().contadora->execucoes);
    return r;
}
