// The RPS text of 50 service invoices through the manager's builder, against opening the same
// print-data and field statements and reading every column with a bare loop, in the same run.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks here walk the same fifty invoice ids, 90000 to 90049, in a demo database that is
// filled once and shared through fixture(). The first has the form's gerarNFSe build the text for
// each id and checks the result; the second opens the three edoc_sql statements for the same id
// and adds up the length of what they return. The gap between the two times is therefore roughly
// what the builder costs beyond reading its data. Each calls fixture() before it creates a form or
// query, because the constructor fills the tables and starts the library.
constexpr int kNotas = 50, kPrimeira = 90000;

// Fifty copies of the demo's service invoice 22001 of company 1, each with its item and its title.
struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("edoc_nfse.db")) {
        // arg() fills the lowest-numbered marker still in the text, so each statement must hold
        // both %1 and %2: without %1, the first id would land in the row limit.
        auto sql = [&](const QString& s) { db::execSql(*conn, s.arg(kPrimeira).arg(kNotas - 1)); };
        // With %2 at 49, X runs from 0 to 49. Joined to a source query that returns one row, it
        // yields fifty copies; a second source row would repeat every key.
        const QString copias = QStringLiteral("WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) ");
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, "
                           "data_criacao, tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, "
                           "valor_total, origem, tipo_dest, cnpj_cpf_dest, inscricao_estadual_dest, logradouro_dest, numero_dest, bairro_dest, "
                           "codigo_municipio_dest, municipio_dest, uf_dest, cep_dest, codigo_pais_dest, pais_dest, telefone_dest) ") +
            copias +
            QStringLiteral("SELECT %1 + X, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao, tipo_documento, "
                           "especie, serie, %1 + X, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem, tipo_dest, "
                           "cnpj_cpf_dest, inscricao_estadual_dest, logradouro_dest, numero_dest, bairro_dest, codigo_municipio_dest, "
                           "municipio_dest, uf_dest, cep_dest, codigo_pais_dest, pais_dest, telefone_dest "
                           "FROM C, palun_nfe.nota_fiscal WHERE id_nota_fiscal = 22001"));
        // The row's own key, its number and its id_nota_fiscal all become 90000 + X, so copy 7 is
        // 90007 here and in nota_fiscal, and joins by any of them stay within one invoice.
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, codigo_cliente, "
                           "data_emissao, data_saida, situacao, id_nota_fiscal, valor_total, codigo_atividade_servico, observacoes_corpo) ") +
            copias +
            QStringLiteral("SELECT %1 + X, codigo_empresa, %1 + X, especie, serie, codigo_cliente, data_emissao, data_saida, situacao, %1 + X, "
                           "valor_total, codigo_atividade_servico, observacoes_corpo FROM C, palun_mat.nota_saida WHERE id_nota_fiscal = 22001"));
        // The product binds before the sum: item keys run from 900000 to 900049, one per invoice,
        // and X = 7 gives item 900007 of invoice 90007.
        sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, "
                           "valor_unitario, total_item, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins, "
                           "aliquota_cofins, valor_cofins) ") +
            copias +
            QStringLiteral("SELECT 10 * %1 + X, %1 + X, codigo_produto, descricao, unidade_medida, quantidade, valor_unitario, total_item, "
                           "cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins, aliquota_cofins, valor_cofins "
                           "FROM C, palun_nfe.item_nota WHERE id_item_nota = 220011"));
        // id_item_nota repeats the key expression of item_nota above; change one and the service
        // item no longer points at its fiscal item.
        sql(QStringLiteral("INSERT INTO palun_mat.item_nota_servico (sequencial_item_nota_servico, sequencial_nota_saida, descricao, unidade, "
                           "quantidade, id_item_nota, csll, irrf, inss, aliquota_issqn_nfe, codigo_natureza_operacao) ") +
            copias +
            QStringLiteral("SELECT 10 * %1 + X, %1 + X, descricao, unidade, quantidade, 10 * %1 + X, csll, irrf, inss, aliquota_issqn_nfe, "
                           "codigo_natureza_operacao FROM C, palun_mat.item_nota_servico WHERE sequencial_item_nota_servico = 220011"));
        // The parentheses make the sum come before the concatenation, giving titles such as
        // 90007/1.
        sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, "
                           "valor, data_emissao, data_vencimento, id_especie_cobranca) ") +
            copias +
            QStringLiteral("SELECT %1 + X, codigo_empresa, codigo_cliente, (%1 + X) || '/1', valor, data_emissao, data_vencimento, "
                           "id_especie_cobranca FROM C, palun_fin.titulo_receber WHERE sequencial_titulo_receber = 22001"));
        // No source row is needed, since both columns follow from X: title 90007 is tied to
        // outgoing note 90007.
        sql(QStringLiteral("INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) ") + copias +
            QStringLiteral("SELECT %1 + X, %1 + X FROM C"));
        iniciaBibliotecaNaEmpresa1(*conn);
    }
};

// Built on the first call and kept until the program ends. Whichever benchmark runs first pays for
// the setup, before its timed loop starts.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// One timed iteration covers all fifty invoices, so the reported time is per fifty, not per
// invoice. The form is created before the loop and freed after it, which keeps both out of the
// measurement.
void BM_GerarNFSe50Notas(benchmark::State& state) {
    fixture();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    for (auto _ : state) {
        for (int n = 0; n < kNotas; ++n) {
            // A new object for each invoice keeps the check below from passing on text left by the
            // previous one.
            TNFe rps;
            rps.id_nota = kPrimeira + n;
            // A failed build is reported as this benchmark's error instead of ending the program,
            // and the form is still freed below.
            try {
                tela->gerarNFSe(rps);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                break;
            }
            // Without this check, a text cut short would count as a fast run.
            if (!rps.NFe.contains(QStringLiteral("SALVARRPS"))) state.SkipWithError("RPS not closed");
            benchmark::DoNotOptimize(rps.NFe);
        }
    }
    ui::Free(tela);
}
BENCHMARK(BM_GerarNFSe50Notas)->Unit(benchmark::kMillisecond);

// The print data, the fields and the e-mail addresses opened per invoice, every column of every row
// read as text.
void BM_LeituraBruta50Notas(benchmark::State& state) {
    fixture();
    db::Query dados(QStringLiteral("Q_Dados")), tags(QStringLiteral("Q_Tags")), emails(QStringLiteral("Q_Emails"));
    for (db::Query* q : {&dados, &tags, &emails}) q->setDatabaseName(QStringLiteral("Data_Base"));
    // The texts are set once, outside the timing; inside the loop just the parameters change
    // between openings.
    dados.SQL().setText(edoc_sql::dadosImpressaoNFSe());
    tags.SQL().setText(edoc_sql::tagsNFSe(false));
    emails.SQL().setText(edoc_sql::tx2Emails());
    for (auto _ : state) {
        qint64 tamanho = 0;
        for (int n = 0; n < kNotas; ++n) {
            dados.Close();
            dados.ParamByName(QStringLiteral("ID_NOTA")).setValue(kPrimeira + n);
            dados.Open();
            tags.Close();
            tags.ParamByName(QStringLiteral("ID_NOTA")).setValue(kPrimeira + n);
            // DADOS takes the first column of the print-data row, so dados has to be open for this
            // same invoice before tags can be opened.
            tags.ParamByName(QStringLiteral("DADOS")).setValue(dados.Fields(0).Value());
            tags.Open();
            emails.Close();
            emails.ParamByName(QStringLiteral("ID_NOTA")).setValue(kPrimeira + n);
            emails.Open();
            // Reading waits until all three are open, and First() rewinds each one. A query with
            // no rows, such as an invoice without e-mail addresses, adds nothing. Summing the
            // sizes gives every text conversion a use, so the work can't be optimized away.
            for (db::Query* q : {&dados, &tags, &emails})
                for (q->First(); !q->Eof(); q->Next())
                    for (int i = 0; i < q->FieldCount(); ++i) tamanho += q->Fields(i).AsString().size();
        }
        benchmark::DoNotOptimize(tamanho);
    }
}
BENCHMARK(BM_LeituraBruta50Notas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
