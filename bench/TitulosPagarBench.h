/*
 * Fills the payable tables with two generated inserts, titles first and then the payments that
 * point at them, every value worked out from the row number X so that each run gets the same
 * spread around the current date.
 */
#pragma once
// The payable titles of the list benches: 20,000 titles due over two years around today, one in
// four settled, with two payments each (40,000).
#include "platform/db/Connection.h"

// Titles take the ids 200000 to 219999; they are fixed, so a second call on one database would
// insert the same ids again.
constexpr int kPrimeiroTitulo = 200000, kTitulosBench = 20000;

inline void semeiaTitulosPagar(db::Connection& c) {
    // Due dates run from 365 days back to 364 ahead. Settled titles have X divisible by 4, hence
    // even, so they all fall in company 1.
    db::execSql(c, QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, "
                                  "codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, data_baixa, "
                                  "sequencial_especie_titulo, origem, codigo_indice, numero_titulo_banco, situacao_aprovacao, usuario_criacao, "
                                  "modalidade_pagamento) "
                                  "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                                  "SELECT %1 + X, 1 + MOD(X, 2), 1 + MOD(X, 2), 1 + MOD(X, 3), 'B-' || X, 100 + MOD(X, 900), TRUNC(SYSDATE) - 400, "
                                  "TRUNC(SYSDATE) - 365 + MOD(X, 730), TRUNC(SYSDATE) - 365 + MOD(X, 730), "
                                  "CASE WHEN MOD(X, 4) = 0 THEN TRUNC(SYSDATE) - 10 END, 1 + MOD(X, 3), 'D', 1, '.', 'N', 'PALUN', '00' FROM C")
                       .arg(kPrimeiroTitulo)
                       .arg(kTitulosBench - 1));
    // X runs to 39999 and wraps at 20000: payments 500003 and 520003 both go to title 200003.
    db::execSql(c, QStringLiteral("INSERT INTO palun_fin.pagamento_titulo (sequencial_pagamento, sequencial_titulo_pagar, data_pagamento, valor) "
                                  "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                                  "SELECT 500000 + X, %1 + MOD(X, %3), TRUNC(SYSDATE) - MOD(X, 30), 10.35 FROM C")
                       .arg(kPrimeiroTitulo)
                       .arg(2 * kTitulosBench - 1)
                       .arg(kTitulosBench));
}
