// The NF-e TX2 text of 50 notes of 100 items each through the manager's builder, against opening
// the same header and item queries and reading every column with a bare loop, in the same run.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNotas = 50, kItens = 100, kPrimeira = 80000;

struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("edoc_tx2.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, "
                           "tipo_documento, especie, serie, numero_documento, modelo, data_emissao, uf, natureza_operacao, finalidade_emissao, "
                           "data_hora_emissao, codigo_municipio_emit, crt_emit, origem, cnpj_cpf_dest, nome_dest, indicador_ie_dest, "
                           "inscricao_estadual_dest, logradouro_dest, numero_dest, bairro_dest, codigo_municipio_dest, municipio_dest, uf_dest, "
                           "cep_dest, codigo_pais_dest, pais_dest, base_calculo_icms, valor_icms, total_produtos, valor_total, modalidade_frete, "
                           "sequencial_transportadora, id_entidade_dest) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT %1 + X, 1, 1, 'D', 1, '352612112223330001815500100' || LPAD(%1 + X, 8, '0') || '10000000' || '5', 1, 'NFE', '1', "
                           "%1 + X, '55', SYSDATE, 35, 'Venda', 1, '2026-12-15T10:00:00-03:00', 3541406, 3, 'A', '44555666000181', 'Frigovale MS', "
                           "1, '283456781', 'Avenida Ernesto Geisel', '4500', 'Jardim Industrial', 5002704, 'Campo Grande', 'MS', '79064000', "
                           "1058, 'BRASIL', 50000, 6000, 50000, 50000, 0, 1, 4 FROM C")
                .arg(kPrimeira)
                .arg(kNotas - 1));
        sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, ncm, cfop, unidade_medida, "
                           "quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms, valor_icms, "
                           "cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins, aliquota_cofins, "
                           "valor_cofins, ean) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 800000 + X, %1 + MOD(X, %3), 'P' || X, 'Corte bovino ' || X, '02013000', 6101, 'KG', 100, 5, 500, "
                           "CASE MOD(X, 3) WHEN 0 THEN '000' WHEN 1 THEN '020' ELSE '060' END, 0, 3, 500, 12, 60, '53', '01', 500, 1.65, 8.25, "
                           "'01', 500, 7.6, 38, '7891234567895' FROM C")
                .arg(kPrimeira)
                .arg(kNotas * kItens - 1)
                .arg(kNotas));
        sql(QStringLiteral("INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor) "
                           "SELECT id_nota_fiscal, id_nota_fiscal, '1', SYSDATE + 30, valor_total FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal >= %1")
                .arg(kPrimeira));
        db::execSql(*conn, QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn.get());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_MontarTX2NFe50Notas(benchmark::State& state) {
    fixture();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    for (auto _ : state) {
        for (int n = 0; n < kNotas; ++n) {
            TNFe nfe;
            nfe.id_nota = kPrimeira + n;
            try {
                tela->montarTX2NFe(nfe);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                break;
            }
            if (nfe.NFe.count(QStringLiteral("INCLUIRITEM")) != kItens) state.SkipWithError("items missing");
            benchmark::DoNotOptimize(nfe.NFe);
        }
    }
    ui::Free(tela);
}
BENCHMARK(BM_MontarTX2NFe50Notas)->Unit(benchmark::kMillisecond);

// The same two statements opened per note, every column of every row read as text.
void BM_LeituraBruta50Notas(benchmark::State& state) {
    fixture();
    db::Query cabecalho(QStringLiteral("Q_Cabecalho")), itens(QStringLiteral("Q_Itens"));
    cabecalho.setDatabaseName(QStringLiteral("Data_Base"));
    cabecalho.SQL().setText(edoc_sql::tx2Cabecalho());
    itens.setDatabaseName(QStringLiteral("Data_Base"));
    itens.SQL().setText(edoc_sql::tx2Itens());
    for (auto _ : state) {
        qint64 tamanho = 0;
        for (int n = 0; n < kNotas; ++n) {
            cabecalho.Close();
            cabecalho.ParamByName(QStringLiteral("ID_NOTA")).setValue(kPrimeira + n);
            cabecalho.ParamByName(QStringLiteral("EXISTECST900")).setValue(0);
            cabecalho.ParamByName(QStringLiteral("EXISTECSTMONOFASICA")).setValue(0);
            cabecalho.ParamByName(QStringLiteral("IMPRESSORA")).setAsString(QString());
            cabecalho.ParamByName(QStringLiteral("NAO_ENVIA_TRANSP")).setValue(0);
            cabecalho.ParamByName(QStringLiteral("AMBIENTE")).setAsString(QStringLiteral("P"));
            cabecalho.ParamByName(QStringLiteral("HASHCSRT")).setAsString(QString());
            cabecalho.Open();
            itens.Close();
            itens.ParamByName(QStringLiteral("ID_NOTA")).setValue(kPrimeira + n);
            itens.ParamByName(QStringLiteral("EMPRESA")).setValue(1);
            itens.ParamByName(QStringLiteral("MODELO_DOC")).setAsString(QStringLiteral("55"));
            itens.ParamByName(QStringLiteral("AMBIENTE")).setAsString(QStringLiteral("P"));
            itens.Open();
            for (db::Query* q : {&cabecalho, &itens})
                for (q->First(); !q->Eof(); q->Next())
                    for (int i = 0; i < q->FieldCount(); ++i) tamanho += q->Fields(i).AsString().size();
        }
        benchmark::DoNotOptimize(tamanho);
    }
}
BENCHMARK(BM_LeituraBruta50Notas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizaBiblioteca();
    return 0;
}
