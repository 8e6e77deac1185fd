/*
 * Seeds a demo database with notes, their items and one invoice line per note, then starts the
 * library on that same session. The base class opens the database and its connection first, so the
 * inserts in the Fixture constructor already have a session to run on. The rows are generated
 * inside the database by recursive queries, one statement per table, with totals on each note that
 * agree with its items. Benchmarks reach it all through fixture(), which builds it once.
 */
#pragma once
// Fifty own NF-e of a hundred items each, in typing, on a demo database the library works on.
#include "platform/db/Database.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

namespace {

// Notes take the ids 80000 to 80049; the same number serves as numero_documento.
constexpr int kNotas = 50, kItens = 100, kPrimeira = 80000;

struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("edoc_tx2.db")) {
        // The recursion starts at 0 and adds a row while X < %2, so the bound is the row count
        // less one: 49 gives 50 notes. LPAD keeps the keys at one length, 80000 becoming 00080000.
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
                           "1, '283456787', 'Avenida Ernesto Geisel', '4500', 'Jardim Industrial', 5002704, 'Campo Grande', 'MS', '79064000', "
                           "1058, 'BRASIL', 50000, 6000, 50000, 50000, 0, 1, 4 FROM C")
                .arg(kPrimeira)
                .arg(kNotas - 1));
        // MOD(X, 50) deals the 5,000 items out in turn: X = 0, 50, ... 4950 go to note 80000, a
        // hundred in all. Each is worth 500 with 60 of ICMS, which gives the note's 50000 and
        // 6000. As 50 isn't a multiple of 3, every note mixes the three cst_icms values.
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
        // Reads the notes back, so it must follow their insert; the id filter leaves out notes
        // numbered below kPrimeira.
        sql(QStringLiteral("INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor) "
                           "SELECT id_nota_fiscal, id_nota_fiscal, '1', SYSDATE + 30, valor_total FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal >= %1")
                .arg(kPrimeira));
        iniciaBibliotecaNaEmpresa1(*conn);
    }
};

// Built on the first call and kept until the process exits, so the library's attached connection
// stays alive between benchmarks. The unnamed namespace gives each source that includes this
// header its own.
Fixture& fixture() {
    static Fixture f;
    return f;
}

}  // namespace
