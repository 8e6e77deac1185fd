/*
 * Prompts for a payment date and holds the queries and six report layouts that print receipts for
 * the selected payable titles. The constructor builds the SQL from shared text fragments, then the
 * reports, whose pipelines borrow those queries. At print time the detail band's callback takes
 * the payee from the current receipt row, runs the payment queries for it and writes amounts,
 * words and payment lines into labels and memos found by name. The title selection is read from a
 * database table, so it must be in place before a query opens, and the receipt query must stand on
 * the right row before the payment queries are bound.
 */
#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Relatorio_Default.h"
#include "payables/U_Titulo_Pagar_Relatorio.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>

// Shared pointer to the prompt. The constructor does not assign it, so code that creates the form
// must do so; the destructor resets it.
TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;

namespace {

using namespace titulo_pagar_relatorio;

// The selected titles, as a subquery over the rows with CHAVE 0. If no such row exists, IN matches
// nothing and the queries return no titles. kHistoricoPagamento spells out the same text instead
// of using this constant, so a change to the key or table must be made there as well.
const QString kTitulos = QStringLiteral("(SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 0)");

// Builds SQL for the month name of a date expression, not the name itself. DECODE lists 01 to 11
// and leaves DEZEMBRO as its default, so '03' gives MARÇO, while '12', and also a null date, fall
// through to DEZEMBRO.
QString mesPorExtenso(const QString& data) {
    return QStringLiteral("DECODE(TO_CHAR(%1, 'MM'), '01', 'JANEIRO', '02', 'FEVEREIRO', '03', 'MARÇO', '04', 'ABRIL', '05', 'MAIO',\n"
                          " '06', 'JUNHO', '07', 'JULHO', '08', 'AGOSTO', '09', 'SETEMBRO', '10', 'OUTUBRO', '11', 'NOVEMBRO', 'DEZEMBRO')")
        .arg(data);
}

// Builds SQL for a date in words: 5 March 2024 comes out as "05 de MARÇO de 2024". The argument
// must be a complete SQL date expression, because it is pasted in several times. Both values go
// into one arg call, so text inserted for one placeholder is never searched for the other.
QString dataPorExtenso(const QString& data) {
    return QStringLiteral("TO_CHAR(%1, 'DD') || ' de ' || %2 || ' de ' || TO_CHAR(%1, 'YYYY')").arg(data, mesPorExtenso(data));
}

// Company data for one CODIGO_EMPRESA, with a slot after the last column for further ones. The
// quoted aliases "Filial" and "Endereço" keep their case and accent in Oracle, and the receipt
// fields look them up by exactly those names.
const QString kEmpresa = QStringLiteral(
    "SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF, E.ENDERECO || ', ' || E.NUMERO \"Filial\",\n"
    "       E.CIDADE || '-' || E.CEP \"Endereço\", E.CIDADE, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.TELEFONE FAX, E.CGC,\n"
    "       E.INSCRICAO_ESTADUAL%1\n"
    "  FROM PALUN_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
// Optional columns for the slot in kEmpresa. The text starts with its own comma, so passing an
// empty string instead still leaves valid SQL. A company without TIPO_PESSOA is formatted as 'J',
// that is with the CNPJ mask.
const QString kFormatados = QStringLiteral(
    ",\n       CASE WHEN NVL(E.TIPO_PESSOA, 'J') = 'J' THEN PALUN.FORMATA_CNPJ(E.CGC) ELSE PALUN.FORMATA_CPF(E.CGC) END CGC_FORMATADO,\n"
    "       PALUN.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF) INSCRICAO_ESTADUAL_FORMATADO");

// The payee of a title: its client when it has one, else its supplier.
const QString kFavorecido = QStringLiteral(
    "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.TIPO_PESSOA ELSE F.TIPO_PESSOA END TIPO_PESSOA,\n"
    "       NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) CODIGO_FORNECEDOR,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END RAZAO_SOCIAL,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.ENDERECO || ', ' || C.NUMERO ELSE F.ENDERECO || ', ' || F.NUMERO END ENDERECO,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.UF ELSE F.UF END UF,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CIDADE ELSE F.CIDADE END CIDADE,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END CGC_NUMERO,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.FONE ELSE F.FONE END FONE,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_BANCO END CODIGO_BANCO,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_AGENCIA || '-' || F.DIGITO_AGENCIA END CODIGO_AGENCIA,\n"
    "       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CONTA_CORRENTE || '-' || F.DIGITO_CONTA_CORRENTE END CONTA_CORRENTE_FORNECEDOR,\n");
// Joins that kFavorecido depends on: it reads aliases F and C, and the queries built on these
// joins read the company through E. The supplier and client joins are outer because a title may
// lack either one; the company join is inner, so a title without a matching company drops out.
const QString kJuntaFavorecido = QStringLiteral(
    "  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN PALUN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    " INNER JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n");
// Formats the payee's document from the alias given as %1, which must expose TIPO_PESSOA and
// CGC_NUMERO. Only 'F' selects the CPF mask; any other value, null included, gets the CNPJ mask.
const QString kCgc = QStringLiteral("CASE WHEN %1.TIPO_PESSOA = 'F' THEN PALUN.FORMATA_CPF(%1.CGC_NUMERO) ELSE PALUN.FORMATA_CNPJ(%1.CGC_NUMERO) END");
// Late interest and the early-payment discount, as of today.
const QString kMora = QStringLiteral(
    "CASE WHEN (TRUNC(SYSDATE) - T.DATA_VENCIMENTO_ORIGINAL) * NVL(T.MORA_DIARIA, 0) > 0\n"
    "     THEN (TRUNC(SYSDATE) - T.DATA_VENCIMENTO_ORIGINAL) * T.MORA_DIARIA ELSE 0 END");
// Mirror image of kMora, counting days before the due date instead of after it. With a due date of
// the 10th and a rate of 2.00 a day, on the 15th kMora gives 5 * 2.00 = 10.00 and this gives 0; on
// the 7th this gives 3 * 2.00 = 6.00 and kMora gives 0. TRUNC removes the time of day from
// SYSDATE, and a null rate counts as zero.
const QString kAntecipado = QStringLiteral(
    "CASE WHEN NVL(T.DESCONTO_DIARIO, 0) * (T.DATA_VENCIMENTO_ORIGINAL - TRUNC(SYSDATE)) > 0\n"
    "     THEN T.DESCONTO_DIARIO * (T.DATA_VENCIMENTO_ORIGINAL - TRUNC(SYSDATE)) ELSE 0 END");

// One row per printed receipt. The inner query computes the amounts of each selected title, and
// the outer one sums them by payee, company and settled state, so a payee with titles in two
// companies, or with both open and settled titles, gets separate rows. A column added to the outer
// select must be aggregated or also put in GROUP BY. The payee key is NVL(client, supplier), the
// same expression the payment queries compare with.
QString sqlRecibo() {
    // Two filters narrow the selection further. The join to EMPRESAS_PERMITIDAS removes titles of
    // companies not listed there. When the configured receipt is LAYOUT_C or LAYOUT_D, a title
    // also needs a payment on the :data day, matching the day-only history those layouts print; an
    // unset configuration counts as 'A' and skips this test. A null :data equals no day, so under
    // those two settings it yields no rows, while elsewhere the printed date falls back to
    // SYSDATE.
    return QStringLiteral(
               "SELECT /*PRG #4043*/ X.TIPO_PESSOA, X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL, X.ENDERECO, X.UF, X.CIDADE, X.FONE,\n"
               "       X.CODIGO_BANCO, X.CODIGO_AGENCIA, X.CONTA_CORRENTE_FORNECEDOR, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA,\n"
               "       X.ATUAL_EMISSAO, X.BAIXA_LIQUIDADA, SUM(X.VALOR_LIQUIDO) VALOR_LIQUIDO, %1 CGC,\n"
               "       SUM(X.MULTA + X.MORA + X.JUROS) ACRESCIMOS, SUM(X.DESCONTO + X.ABATIMENTO + X.ANTECIPADO) DESCONTOS,\n"
               "       PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(X.CODIGO_FORNECEDOR, :data) NUMERO_TITULO,\n"
               "       TRIM(PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(X.CODIGO_FORNECEDOR, :data)) EMISSAO,\n"
               "       PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(X.CODIGO_FORNECEDOR, :data) VENCIMENTO,\n"
               "       TRIM(PALUN_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(X.CODIGO_FORNECEDOR, :data)) OBSERVACAO,\n"
               "       SUM(X.VALOR) VALOR_TOTAL,\n"
               "       (SELECT SUM(T2.VALOR) FROM PALUN_FIN.TITULO_PAGAR T2 WHERE T2.SEQUENCIAL_TITULO_PAGAR IN %2\n"
               "           AND NVL(T2.CODIGO_CLIENTE, T2.CODIGO_FORNECEDOR) = X.CODIGO_FORNECEDOR) VALOR_TITULO\n"
               "  FROM (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.VALOR,\n"
               "               CASE WHEN TRUNC(SYSDATE) > T.DATA_VENCIMENTO_ORIGINAL THEN NVL(T.MULTA, 0) ELSE 0 END MULTA,\n"
               "               %3 MORA, NVL(T.VALOR_JUROS, 0) JUROS,\n"
               "               CASE WHEN T.VALOR = PALUN_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) THEN 0\n"
               "                    ELSE (NVL(T.DATA_BAIXA, SYSDATE) - T.DATA_VENCIMENTO) * NVL(T.DESCONTO, 0) END DESCONTO,\n"
               "               NVL(T.ABATIMENTO, 0) ABATIMENTO, %4 ANTECIPADO,\n"
               "               PALUN_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDO,\n%5"
               "               E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CIDADE CIDADE_EMPRESA,\n"
               "               %6 ATUAL_EMISSAO,\n"
               "               CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 1 ELSE 0 END BAIXA_LIQUIDADA\n"
               "          FROM PALUN_FIN.TITULO_PAGAR T\n%7"
               "         INNER JOIN PALUN.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
               "         WHERE T.SEQUENCIAL_TITULO_PAGAR IN %2\n"
               "           AND (NVL((SELECT IMPRIME_RECIBO_PAGAR FROM PALUN.CONFIG_PALUN), 'A') NOT IN ('LAYOUT_C', 'LAYOUT_D')\n"
               "                OR EXISTS (SELECT 1 FROM PALUN_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "                              AND TRUNC(P.DATA_PAGAMENTO) = TRUNC(:data)))) X\n"
               " GROUP BY X.TIPO_PESSOA, X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL, X.ENDERECO, X.UF, X.CIDADE, X.CGC_NUMERO, X.FONE,\n"
               "          X.CODIGO_BANCO, X.CODIGO_AGENCIA, X.CONTA_CORRENTE_FORNECEDOR, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA,\n"
               "          X.ATUAL_EMISSAO, X.BAIXA_LIQUIDADA\n"
               " ORDER BY X.RAZAO_SOCIAL, X.BAIXA_LIQUIDADA")
        .arg(kCgc.arg(QStringLiteral("X")), kTitulos, kMora, kAntecipado, kFavorecido, dataPorExtenso(QStringLiteral("NVL(:data, SYSDATE)")),
             kJuntaFavorecido);
}

// The payee's payments, invoice payments, reversals (the reversed movement counted, its reversal
// taken back) and value occurrences on the selected titles, one line each.
QString sqlMovimentos(const QString& colunas, const QString& fim) {
    // Join and filter shared by each branch of the union, with %1 standing for the alias of the
    // movement table. Having one text keeps the branches on the same titles and the same payee, so
    // the total and the listing cannot drift apart. It ends in a WHERE clause, so a branch's own
    // joins have to come before it.
    const QString titulos = QStringLiteral(
        " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = %1.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR IN ") + kTitulos +
        QStringLiteral(" AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :codigo_fornecedor");
    // Template for the two reversal branches: %1 is the date, %2 an optional minus sign, %3 the
    // column that links to the bank movement. Both read the same ET.VALOR_LIQUIDO, once as is and
    // once negated, so a reversal of 80.00 adds +80.00 and -80.00 and leaves the sum unchanged
    // while both lines can still be listed.
    const QString estorno = QStringLiteral(
        "SELECT TB.DESCRICAO, '(' || NVL(TO_CHAR(MB.CODIGO_ESPECIE_MOVIMENTO), '0') || ') ' || NVL(MB.DOCUMENTO, '0') DOCUMENTO,\n"
        "       %1 DATA, %2 ET.VALOR_LIQUIDO VALOR\n"
        "  FROM PALUN_FIN.ESTORNO_PAGAMENTO EP\n"
        " INNER JOIN PALUN_FIN.ESTORNO_PAGAMENTO_TITULO ET ON ET.ID_ESTORNO_PAGAMENTO = EP.ID_ESTORNO_PAGAMENTO\n"
        "  LEFT JOIN PALUN_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = EP.%3\n"
        "  LEFT JOIN PALUN_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = ET.CODIGO_TIPO_BAIXA\n") + titulos.arg(QStringLiteral("ET"));
    // UNION ALL is essential here: plain UNION would merge two equal payments with the same type,
    // document and day and understate the total. Column names come from the first branch, so the
    // others must keep the order description, document, date, value. The occurrence branch
    // converts COMPLEMENTO with TO_NUMBER and joins just the occurrences whose complement type is
    // 'N'. The caller chooses the outer columns and the ending, which gives either a sum or a
    // listing over the same movements.
    return QStringLiteral("SELECT /*PRG #4043*/ %1 FROM (\n"
                          "SELECT TB.DESCRICAO, '(' || NVL(TO_CHAR(MB.CODIGO_ESPECIE_MOVIMENTO), '0') || ') ' || NVL(MB.DOCUMENTO, '0') DOCUMENTO,\n"
                          "       P.DATA_PAGAMENTO DATA, P.VALOR\n"
                          "  FROM PALUN_FIN.PAGAMENTO_TITULO P\n"
                          "  LEFT JOIN PALUN_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = P.SEQUENCIAL_MOVIMENTO\n"
                          "  LEFT JOIN PALUN_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n")
               .arg(colunas)
           + titulos.arg(QStringLiteral("P"))
           + QStringLiteral("\nUNION ALL\n"
                            "SELECT TB.DESCRICAO, '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO, F.DATA, F.VALOR_LIQUIDO\n"
                            "  FROM PALUN_FIN.PAGAMENTO_FATURA F\n"
                            "  LEFT JOIN PALUN_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n")
           + titulos.arg(QStringLiteral("F")).replace(QStringLiteral(" WHERE"), QStringLiteral(
                 "  LEFT JOIN PALUN_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n WHERE"))
           + QStringLiteral("\nUNION ALL\n") + estorno.arg(QStringLiteral("MB.DATA_MOVIMENTO"), QString(), QStringLiteral("ID_MOVIMENTO_ESTORNADO"))
           + QStringLiteral("\nUNION ALL\n") + estorno.arg(QStringLiteral("EP.DATA"), QStringLiteral("-"), QStringLiteral("ID_MOVIMENTO_GERADO"))
           + QStringLiteral("\nUNION ALL\n"
                            "SELECT O.DESCRICAO, '(OCOR.)', H.DATA, TO_NUMBER(H.COMPLEMENTO)\n"
                            "  FROM PALUN_FIN.HISTORICO_OCORRENCIA H\n"
                            " INNER JOIN PALUN_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR\n"
                            "   AND O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1 AND O.CAMPO_MODIFICACAO = 'A'\n")
           + titulos.arg(QStringLiteral("H")) + QStringLiteral("\n) M") + fim;
}

// Payments of one payee on one day, from title payments and invoice payments. SUM OVER () repeats
// the day's total on each row, so the first row is enough to read it. QTD_BAIXAS, by contrast,
// counts the title's settlements on all days, which is how a single payment can be recognised as
// one of several. The amount is added to the description for invoice payments and for titles with
// more than one row that day. TRUNC on both sides makes the time of day irrelevant, and a null
// :Data returns no rows.
const QString kHistoricoPagamento = QStringLiteral(
    "SELECT /*PRG #4044*/ H.*, SUM(H.VALOR) OVER () TOTAL_VALOR_LIQUIDO,\n"
    "       H.TIPO_DESCRICAO || CASE WHEN H.CODIGO_TIPO_BAIXA = '29' THEN '' ELSE ' Nº ' || H.DOCUMENTO END\n"
    "         || ' do Banco ' || H.CODIGO_BANCO || ' - ' || H.NOME_BANCO\n"
    "         || CASE WHEN H.FATURA = 1 OR COUNT(*) OVER (PARTITION BY H.SEQUENCIAL_TITULO_PAGAR) > 1\n"
    "                 THEN ' no valor de ' || H.CIFRA || TO_CHAR(H.VALOR, 'FM99G999G990D00') END DESCRICAO\n"
    "  FROM (\n"
    "SELECT P.DATA_PAGAMENTO, T.DATA_BAIXA, P.VALOR, TB.DESCRICAO TIPO_DESCRICAO, P.CODIGO_TIPO_BAIXA, MB.DOCUMENTO,\n"
    "       NVL(AG.CODIGO_BANCO, 0) CODIGO_BANCO, BA.NOME NOME_BANCO, I.CIFRA, 0 FATURA, T.SEQUENCIAL_TITULO_PAGAR,\n"
    "       'Título No. ' || T.NUMERO_TITULO || ': ' NUMERO_TITULO, P.OBSERVACAO, P.DATA_CRIACAO,\n"
    "       (SELECT COUNT(*) FROM PALUN_FIN.PAGAMENTO_TITULO P2 INNER JOIN PALUN_FIN.TIPO_BAIXA T2 ON T2.CODIGO_TIPO_BAIXA = P2.CODIGO_TIPO_BAIXA\n"
    "         WHERE P2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND T2.PAGAR = 1 AND T2.TIPO IN ('B', 'C', 'D'))\n"
    "       + (SELECT COUNT(*) FROM PALUN_FIN.PAGAMENTO_FATURA F2 INNER JOIN PALUN_FIN.TIPO_BAIXA T2 ON T2.CODIGO_TIPO_BAIXA = F2.CODIGO_TIPO_BAIXA\n"
    "         WHERE F2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND T2.PAGAR = 1 AND T2.TIPO IN ('B', 'C', 'D')) QTD_BAIXAS\n"
    "  FROM PALUN_FIN.PAGAMENTO_TITULO P\n"
    " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN PALUN_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')\n"
    "  LEFT JOIN PALUN_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = P.SEQUENCIAL_MOVIMENTO\n"
    "  LEFT JOIN PALUN_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN PALUN_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA\n"
    "  LEFT JOIN PALUN_FIN.BANCO BA ON BA.CODIGO_BANCO = AG.CODIGO_BANCO\n"
    "  LEFT JOIN PALUN_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 0)\n"
    "   AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :CODIGO_FORNECEDOR AND TRUNC(P.DATA_PAGAMENTO) = TRUNC(:Data)\n"
    "UNION ALL\n"
    "SELECT F.DATA, T.DATA_BAIXA, F.VALOR_LIQUIDO, TB.DESCRICAO, F.CODIGO_TIPO_BAIXA, T.NUMERO_TITULO, 0, '',\n"
    "       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN IT.CIFRA ELSE INAC.CIFRA END, 1, T.SEQUENCIAL_TITULO_PAGAR,\n"
    "       'Título No. ' || T.NUMERO_TITULO || ': ', F.OBSERVACAO, F.DATA_CRIACAO,\n"
    "       (SELECT COUNT(*) FROM PALUN_FIN.PAGAMENTO_TITULO P2 INNER JOIN PALUN_FIN.TIPO_BAIXA T2 ON T2.CODIGO_TIPO_BAIXA = P2.CODIGO_TIPO_BAIXA\n"
    "         WHERE P2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND T2.PAGAR = 1 AND T2.TIPO IN ('B', 'C', 'D'))\n"
    "       + (SELECT COUNT(*) FROM PALUN_FIN.PAGAMENTO_FATURA F2 INNER JOIN PALUN_FIN.TIPO_BAIXA T2 ON T2.CODIGO_TIPO_BAIXA = F2.CODIGO_TIPO_BAIXA\n"
    "         WHERE F2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND T2.PAGAR = 1 AND T2.TIPO IN ('B', 'C', 'D'))\n"
    "  FROM PALUN_FIN.PAGAMENTO_FATURA F\n"
    " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN PALUN_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')\n"
    "  LEFT JOIN PALUN_FIN.INDICE IT ON IT.CODIGO_INDICE = T.CODIGO_INDICE\n"
    " CROSS JOIN PALUN.CONFIG_PALUN CFG\n"
    "  LEFT JOIN PALUN_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 0)\n"
    "   AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :CODIGO_FORNECEDOR AND TRUNC(F.DATA) = TRUNC(:Data)\n"
    ") H\n"
    " ORDER BY H.SEQUENCIAL_TITULO_PAGAR, H.DATA_CRIACAO");

// One row per title, unlike sqlRecibo, with amounts taken from the view V. The title table is
// joined as T as well because kFavorecido and kJuntaFavorecido are written for that alias, while
// kMora and kAntecipado are rewritten from T to V. The document mask repeats the
// client-or-supplier choice because kCgc needs the finished TIPO_PESSOA and CGC_NUMERO columns,
// which cannot be referenced in the same select list that defines them.
QString sqlReciboA() {
    return QStringLiteral(
               "SELECT /*PRG #4043*/ V.VALOR, V.NUMERO_TITULO, V.DATA_VENCIMENTO, V.VALOR_LIQUIDO,\n"
               "       %1 MORA,\n"
               "       CASE WHEN V.VALOR = V.VALOR_LIQUIDO THEN 0 ELSE (NVL(V.DATA_BAIXA, SYSDATE) - V.DATA_VENCIMENTO) * NVL(V.MULTA, 0) END\n"
               "       + %1 + NVL(V.VALOR_JUROS, 0) ACRESCIMOS,\n"
               "       CASE WHEN V.VALOR = V.VALOR_LIQUIDO THEN 0 ELSE (NVL(V.DATA_BAIXA, SYSDATE) - V.DATA_VENCIMENTO) * NVL(V.DESCONTO, 0) END\n"
               "       + NVL(V.ABATIMENTO, 0) + %2 DESCONTOS,\n%3"
               "       %4 CGC,\n"
               "       UPPER(E.CIDADE) || ', ' || %5 DATA_VENCIMENTO_DESC,\n"
               "       'Recebemos de ' || UPPER(E.RAZAO_SOCIAL) RECEBEMOS_DE\n"
               "  FROM PALUN_FIN.V_TITULO_PAGAR V\n"
               " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n%6"
               " WHERE V.SEQUENCIAL_TITULO_PAGAR IN %7\n"
               " ORDER BY V.NUMERO_TITULO")
        .arg(QString(kMora).replace(QStringLiteral("T."), QStringLiteral("V.")), QString(kAntecipado).replace(QStringLiteral("T."), QStringLiteral("V.")),
             kFavorecido + QStringLiteral("       NULL SEM_USO,\n"),
             QStringLiteral("CASE WHEN CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.TIPO_PESSOA ELSE F.TIPO_PESSOA END = 'F'\n"
                            "            THEN PALUN.FORMATA_CPF(CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END)\n"
                            "            ELSE PALUN.FORMATA_CNPJ(CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END) END"),
             dataPorExtenso(QStringLiteral("V.DATA_VENCIMENTO")), kJuntaFavorecido, kTitulos);
}

// Gives amounts set from code the same kMoeda format that the database fields of layout A use.
QString dinheiro(double v) { return core::FormatFloat(kMoeda, v); }

}  // namespace

// Builds the prompt and prepares all queries and reports without opening any query. The form is
// not ready for printing until a date is entered and the receipt query has been opened.
TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* owner)
    : TFilter(owner, QStringLiteral("F_Titulo_Pagar_DataPagamento")) {
    setCaption(QStringLiteral("Informe a data"));
    data_pagamento = new ui::DateEdit(this, QStringLiteral("data_pagamento"));
    auto* rotulo = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("&Data Pagamento"));
    rotulo->setFocusControl(data_pagamento);
    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(data_pagamento);
    linha->addStretch(1);
    Corpo->addLayout(linha);
    Corpo->addStretch(1);
    v_lista_valor_liquidado = QStringLiteral("N");
    // The order matters: criaRelatorios dereferences the query pointers for its pipelines, and
    // criaConsultas is what sets them.
    criaConsultas();
    criaRelatorios();
    resize(300, 120);
}

TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() {
    // Clears the shared pointer only while it still refers to this instance, so destroying an
    // older prompt does not wipe out the pointer to a newer one.
    if (F_Titulo_Pagar_DataPagamento == this) F_Titulo_Pagar_DataPagamento = nullptr;
}

void TF_Titulo_Pagar_DataPagamento::criaConsultas() {
    // Stores the new query in consultas_, which owns it, and returns a plain pointer for the named
    // member. The vector holds smart pointers, so when it grows the query objects stay where they
    // are and the pointers handed out earlier remain valid.
    auto consulta = [this](const char* nome, const QString& sql) {
        consultas_.push_back(consultas::Nova(QLatin1String(nome), sql));
        return consultas_.back().get();
    };
    // Both company queries share kEmpresa, but just this one has the formatted CNPJ and state
    // registration columns. Layout F prints those, so it must take them from the Empresa pipeline
    // and not from Firma.
    Q_Empresa_Report = consulta("Q_Empresa_Report", kEmpresa.arg(kFormatados));
    Q_Firma = consulta("Q_Firma", kEmpresa.arg(QString()));
    Q_Recibo = consulta("Q_Recibo", sqlRecibo());
    // An aggregate without GROUP BY returns exactly one row even when there are no movements, and
    // NVL turns the null sum into 0. VALOR_PAGO can therefore be read right after opening, without
    // an emptiness test.
    Q_Pagamento = consulta("Q_Pagamento", sqlMovimentos(QStringLiteral("NVL(SUM(M.VALOR), 0) VALOR_PAGO"), {}));
    // Same movements as Q_Pagamento, one text line each. RPAD both pads and cuts: after "Tipo: "
    // 24 of the 30 characters remain for the description, and after "Documento: " 24 of the 35
    // remain for the document, which keeps the pieces at fixed lengths when they are joined.
    // Sorting uses M.DATA, the real date; the DATA alias is text starting with the day and would
    // put 02/12 before 15/01.
    Q_FormaPagamento = consulta(
        "Q_FormaPagamento",
        sqlMovimentos(QStringLiteral("RPAD('Tipo: ' || M.DESCRICAO, 30) TIPO, RPAD('Documento: ' || M.DOCUMENTO, 35) DOCUMENTO,\n"
                                     "       'Data: ' || TO_CHAR(M.DATA, 'DD/MM/YYYY') DATA, 'Valor : ' || TO_CHAR(M.VALOR, 'FM99G999G990D00') VALOR"),
                      QStringLiteral(" ORDER BY M.DATA")));
    Q_HistoricoPagamento = consulta("Q_HistoricoPagamento", kHistoricoPagamento);
    Q_Recibo_layoutA = consulta("Q_Recibo_layoutA", sqlReciboA());
}

// Returns the amount in words, in parentheses. Extenso1 is shared by all callers, so Value must be
// set before each Text call; otherwise the words of the previous amount would come back.
QString TF_Titulo_Pagar_DataPagamento::Extenso(double Valor) {
    Extenso1.Value = Valor;
    return QStringLiteral("(") + Extenso1.Text() + QStringLiteral(")");
}

// Accepts the prompt only with a date filled in. An empty field shows the message, takes the focus
// back and leaves the modal result untouched, so the dialog stays open.
void TF_Titulo_Pagar_DataPagamento::B_OKClick(QObject*) {
    if (data_pagamento->Empty()) {
        ui::MessageDlg(QStringLiteral("Informe uma data válida !"), ui::mtError, ui::mbOK);
        FocaControle(data_pagamento);
        return;
    }
    // The modal result ends the prompt with OK.
    setModalResult(ui::mrOk);
}

void TF_Titulo_Pagar_DataPagamento::B_CancelaClick(QObject*) { setModalResult(ui::mrCancel); }

// Reruns the receipt query for the chosen date, closing it first so that the new parameter takes
// effect. Call it with the title selection already in place; the detail callbacks other than
// layout A's read the payee from the row this query stands on.
void TF_Titulo_Pagar_DataPagamento::AbreRecibo() {
    Q_Recibo->Close();
    const QDate d = data_pagamento->Date();
    const QDate limite = QDate::currentDate().addDays(3650);
    // Accepts dates from 1 January 1970 up to 3650 days from today; anything else, an invalid date
    // included, is bound as null. The SQL then prints the current date through NVL(:data,
    // SYSDATE).
    if (d.isValid() && d >= QDate(1970, 1, 1) && d <= limite)
        Q_Recibo->ParamByName(QStringLiteral("data")).setAsDateTime(core::TDateTime::fromParts(d.year(), d.month(), d.day()));
    else
        Q_Recibo->ParamByName(QStringLiteral("data")).Clear();
    Q_Recibo->Open();
}

// Loads the total paid to the payee of the current Q_Recibo row. It must run again for each
// receipt, after Q_Recibo has moved and before VALOR_PAGO is read. The sum covers all days, not
// just the chosen payment date.
void TF_Titulo_Pagar_DataPagamento::AbrePagamento() {
    Q_Pagamento->Close();
    Q_Pagamento->ParamByName(QStringLiteral("codigo_fornecedor")).setValue(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    Q_Pagamento->Open();
}

// ---- the layouts

namespace {

// A has a design of its own, printed per title. The rest share recibo() and differ in optional
// blocks and in where the amount comes from: B, E and F add up all movements of the payee, while C
// and D take the payments of the chosen day. D alone prints a single copy.
enum class Layout { A, B, C, D, E, F };

// The common receipt, one copy, from the top of the band; its texts carry the copy's number.
void recibo(report::Band& b, double y, int via, Layout layout, bool duasVias) {
    // The copy number becomes a suffix, giving names such as lblValor1 and lblValor2. mostraValor,
    // historicoDoDia and the layout callbacks find their targets by these names, so a rename here
    // makes them skip the control without any error.
    const QString n = QString::number(via);
    auto& logo = b.add<report::Image>(QStringLiteral("ppImageLogo") + n);
    logo.left = 0, logo.top = y, logo.width = 40, logo.height = 14;
    texto(b, QStringLiteral("lblRecibo") + n, QStringLiteral("  Recibo"), 70, y + 2, 50, true).font.setPointSizeF(14);
    if (duasVias) texto(b, QStringLiteral("lblVia") + n, via == 1 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), 170, y, 25, true);
    texto(b, QString(), QStringLiteral("Valor Recebido"), 130, y + 8, 28, true);
    texto(b, QString(), QStringLiteral("R$"), 158, y + 8, 6, true);
    texto(b, QStringLiteral("lblValor") + n, QString(), 164, y + 8, 32, true, Qt::AlignRight);
    // From here on y is a running cursor, and each block moves it by its own height. Since all
    // positions are relative to it, the second copy is the same code started lower down. Layout D
    // started at 0, for example, ends at 137 within its band of 142.
    y += 16;
    const QString emp = QStringLiteral("Empresa");
    texto(b, QString(), QStringLiteral("Empresa"), 0, y, 20, true);
    campo(b, emp, QStringLiteral("RAZAO_SOCIAL"), 22, y, 170);
    if (layout == Layout::F) {
        texto(b, QString(), QStringLiteral("Endereço"), 0, y + 4.5, 20, true);
        campo(b, emp, QStringLiteral("Filial"), 22, y + 4.5, 100);
        campo(b, emp, QStringLiteral("Endereço"), 124, y + 4.5, 70);
        texto(b, QString(), QStringLiteral("Inscrição Estadual"), 0, y + 9, 28, true);
        campo(b, emp, QStringLiteral("INSCRICAO_ESTADUAL_FORMATADO"), 30, y + 9, 50);
        texto(b, QString(), QStringLiteral("CNPJ"), 84, y + 9, 12, true);
        campo(b, emp, QStringLiteral("CGC_FORMATADO"), 96, y + 9, 50);
    } else {
        texto(b, QString(), QStringLiteral("Filial"), 0, y + 4.5, 20, true);
        campo(b, emp, QStringLiteral("Filial"), 22, y + 4.5, 100);
        campo(b, emp, QStringLiteral("Endereço"), 22, y + 9, 100);
        texto(b, QString(), QStringLiteral("Inscr. Est."), 124, y + 4.5, 20, true);
        campo(b, emp, QStringLiteral("INSCRICAO_ESTADUAL"), 144, y + 4.5, 50);
        texto(b, QString(), QStringLiteral("CNPJ"), 124, y + 9, 20, true);
        campo(b, emp, QStringLiteral("CGC"), 144, y + 9, 50);
        texto(b, QString(), QStringLiteral("Fone/Fax"), 124, y + 13.5, 20, true);
        campo(b, emp, QStringLiteral("FAX"), 144, y + 13.5, 50);
    }
    // Covers the taller of the two company blocks, whose last row starts at 13.5 and is 4.5 high,
    // so the following text starts at the same place in all layouts.
    y += 19;
    const QString declaro = layout == Layout::F ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
                                                : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma");
    texto(b, QString(), declaro, 0, y, 110);
    campo(b, QStringLiteral("Firma"), QStringLiteral("RAZAO_SOCIAL"), 111, y, 85);
    y += 4.5;
    texto(b, QString(), QStringLiteral("a importância líquida de R$"), 0, y, 42);
    texto(b, QStringLiteral("lblValorLiquido") + n, QString(), 42, y, 26, true);
    // The amount in words varies in length, so the label wraps and may grow; the cursor then moves
    // 9, room for two rows of 4.5.
    auto& extenso = texto(b, QStringLiteral("lblExtenso") + n, QString(), 68, y, 128);
    extenso.wordWrap = true;
    extenso.stretch = true;
    y += 9;
    // This caption is what B, E and F print. In C and D historicoDoDia replaces it with wording
    // for a partial, final or total payment, or with nothing when the day has no payments.
    texto(b, QStringLiteral("lblReferente") + n, QStringLiteral("referente ao pagamento do(s):"), 0, y, 80);
    y += 4.5;
    const QString rec = QStringLiteral("Recibo");
    texto(b, QString(), QStringLiteral("Título(s):"), 0, y, 24, true);
    campo(b, rec, QStringLiteral("NUMERO_TITULO"), 25, y, 170).wordWrap = true;
    y += 4.5;
    texto(b, QString(), layout == Layout::F ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"), 0, y, 24, true);
    campo(b, rec, QStringLiteral("EMISSAO"), 25, y, 170);
    y += 4.5;
    if (layout == Layout::E) {
        texto(b, QString(), QStringLiteral("Vencimento(s):"), 0, y, 24, true);
        campo(b, rec, QStringLiteral("VENCIMENTO"), 25, y, 170);
        y += 4.5;
    }
    if (layout == Layout::F) {
        texto(b, QString(), QStringLiteral("Observação:"), 0, y, 24, true);
        campo(b, rec, QStringLiteral("OBSERVACAO"), 25, y, 170);
        y += 4.5;
    }
    if (layout == Layout::C || layout == Layout::D || layout == Layout::F) {
        texto(b, QStringLiteral("lblFormas") + n,
              layout == Layout::F ? QStringLiteral("Através das formas de Pagamento:") : QStringLiteral("Através das formas de pagamento:"), 0, y,
              80, true);
        // Filled just before printing, with one line per payment. Layout D gets a taller memo
        // because its list has no limit on lines, while layout C stops at four.
        auto& m = b.add<report::Memo>(QStringLiteral("mPagamento") + n);
        m.left = 0, m.top = y + 4.5, m.width = 196, m.height = layout == Layout::D ? 30 : 18;
        m.font.setPointSizeF(8);
        y += layout == Layout::D ? 35 : 23;
    }
    if (layout == Layout::C) {
        texto(b, QString(), QStringLiteral("Observações:"), 0, y, 30, true);
        // Titles and observations sit in two side-by-side memos. They need the same top, height
        // and font size, because line n of one belongs to line n of the other.
        auto& rotulos = b.add<report::Memo>(QStringLiteral("mTitulos") + n);
        rotulos.left = 0, rotulos.top = y + 4.5, rotulos.width = 40, rotulos.height = 18;
        auto& obs = b.add<report::Memo>(QStringLiteral("mObservacao") + n);
        obs.left = 41, obs.top = y + 4.5, obs.width = 155, obs.height = 18;
        for (report::Memo* m : {&rotulos, &obs}) m->font.setPointSizeF(8);
        y += 23;
    }
    // Full quittance is the default closing text. Layout F rewrites it for each receipt according
    // to whether the titles are settled.
    auto& fecho = texto(b, QStringLiteral("lblFecho") + n,
                        QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a "
                                       "receber. "),
                        0, y, 196);
    fecho.wordWrap = true;
    y += 6;
    campo(b, QStringLiteral("Firma"), QStringLiteral("CIDADE"), 60, y, 40, {}, Qt::AlignRight);
    texto(b, QString(), QStringLiteral(","), 100, y, 2);
    campo(b, rec, QStringLiteral("ATUAL_EMISSAO"), 103, y, 60);
    y += 10;
    auto& linha = b.add<report::Line>();
    linha.left = 60, linha.top = y, linha.width = 90, linha.height = 0.3;
    texto(b, QString(), QStringLiteral("Assinatura"), 60, y + 1, 90, false, Qt::AlignHCenter);
    y += 6;
    // The labels go through fromUtf8 because "Endereço" has a non-ASCII letter, whereas the field
    // names are plain ASCII and can be read as Latin-1. CGC arrives already formatted from
    // sqlRecibo.
    const std::pair<const char*, const char*> favorecido[] = {
        {"Nome", "RAZAO_SOCIAL"}, {"Endereço", "ENDERECO"}, {"Cidade", "CIDADE"}, {"CPF/CNPJ:", "CGC"}};
    for (const auto& [rotulo, nome] : favorecido) {
        texto(b, QString(), QString::fromUtf8(rotulo), 0, y, 20, true);
        campo(b, rec, QLatin1String(nome), 22, y, 170);
        y += 4.5;
    }
}

}  // namespace

// Writes one value as figures and as words into both copies, so the two can never disagree on a
// receipt. find returns null for a label the report does not have, which lets single-copy layout D
// use the same loop.
void TF_Titulo_Pagar_DataPagamento::mostraValor(report::Report& r, double valor) {
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
        if (auto* l = r.find<report::Label>(QStringLiteral("lblValor") + n)) l->caption = dinheiro(valor);
        if (auto* l = r.find<report::Label>(QStringLiteral("lblValorLiquido") + n)) l->caption = dinheiro(valor);
        if (auto* l = r.find<report::Label>(QStringLiteral("lblExtenso") + n)) l->caption = Extenso(valor);
    }
}

// Fills layouts C and D from the payee's payments on the chosen date. Everything is reset first,
// and the captions are written even when nothing was found, because the controls would otherwise
// keep the text of the previous payee. With no payments the receipt shows an amount of zero, empty
// lists and no reference phrase.
void TF_Titulo_Pagar_DataPagamento::historicoDoDia(report::Report& r, bool layoutC) {
    v_valor_titulo = 0;
    QString frase;
    QStringList formas, observacoes, titulos;
    Q_HistoricoPagamento->Close();
    Q_HistoricoPagamento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    const QDate d = data_pagamento->Date();
    Q_HistoricoPagamento->ParamByName(QStringLiteral("Data"))
        .setValue(d.isValid() ? core::VarFromDateTime(core::TDateTime::fromParts(d.year(), d.month(), d.day())) : db::Variant());
    Q_HistoricoPagamento->Open();
    if (!Q_HistoricoPagamento->IsEmpty()) {
        db::Query& h = *Q_HistoricoPagamento;
        const db::Field& baixa = h.FieldByName(QStringLiteral("DATA_BAIXA"));
        // True when the title is still open or was settled on a day other than this payment's. If
        // so, the phrase says "parcial". If not, it says "total" for a title with a single
        // settlement and "final" when QTD_BAIXAS is above 1, as with a second payment that closes
        // the title. The first row alone decides the phrase for the whole receipt.
        const bool diferente =
            baixa.IsNull() || baixa.AsDateTime().datePart() != h.FieldByName(QStringLiteral("DATA_PAGAMENTO")).AsDateTime().datePart();
        frase = h.FieldByName(QStringLiteral("QTD_BAIXAS")).AsFloat() > 1
                    ? (diferente ? QStringLiteral("referente ao pagamento parcial do(s):") : QStringLiteral("referente ao pagamento final do(s):"))
                    : (diferente ? QStringLiteral("referente ao pagamento parcial do(s):") : QStringLiteral("referente ao pagamento total do(s):"));
        // Read before the loop, while the query still stands on its first row; the window sum is
        // the same on each row.
        v_valor_titulo = h.FieldByName(QStringLiteral("TOTAL_VALOR_LIQUIDO")).AsFloat();
        QString ultimoTitulo;
        for (h.First(); !h.Eof(); h.Next()) {
            if (!layoutC || formas.size() < 4) formas << h.FieldByName(QStringLiteral("DESCRICAO")).AsString();
            const QString obs = h.FieldByName(QStringLiteral("OBSERVACAO")).AsString();
            // A row without an observation adds neither an observation nor a title, which keeps
            // those two lists equally long. The limit of four counts kept observations, not rows,
            // and is separate from the limit on payment lines above.
            if (!layoutC || obs.isEmpty() || observacoes.size() >= 4) continue;
            const QString titulo = h.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
            observacoes << obs;
            // Prints a title only beside the first of its consecutive observations. Two for title
            // 10 and one for title 11 give "Título No. 10: ", a blank, then "Título No. 11: ". The
            // blank keeps the following lines level with their observations. Rows skipped above do
            // not update ultimoTitulo, so a title is still shown when its first payment had no
            // observation.
            titulos << (titulo != ultimoTitulo ? titulo : QStringLiteral(" "));
            ultimoTitulo = titulo;
        }
    }
    // Layout D has no observation or title memos, so those lookups return null and are passed
    // over.
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
        if (auto* m = r.find<report::Memo>(QStringLiteral("mPagamento") + n)) m->lines = formas;
        if (auto* m = r.find<report::Memo>(QStringLiteral("mObservacao") + n)) m->lines = observacoes;
        if (auto* m = r.find<report::Memo>(QStringLiteral("mTitulos") + n)) m->lines = titulos;
        if (auto* l = r.find<report::Label>(QStringLiteral("lblReferente") + n)) l->caption = frase;
    }
    mostraValor(r, v_valor_titulo);
}

// Builds the reports once, each with its own band, pipelines and callbacks; the callbacks do the
// data work later, at print time. relatorios_ owns the reports and the ppReport members only point
// at them.
void TF_Titulo_Pagar_DataPagamento::criaRelatorios() {
    const std::pair<Layout, const char*> layouts[] = {{Layout::A, "ppReport4"}, {Layout::B, "ppReport1"}, {Layout::C, "ppReport2"},
                                                      {Layout::D, "ppReport3"}, {Layout::E, "ppReport5"}, {Layout::F, "ppRLayout_F"}};
    for (const auto& [layout, nome] : layouts) {
        relatorios_.push_back(std::make_unique<report::Report>(QLatin1String(nome)));
        // The callbacks below capture r by reference. That stays valid after the loop because the
        // report lives on the heap, and growth of relatorios_ moves only its owning pointer.
        report::Report& r = *relatorios_.back();
        r.paper.margins = {6.35, 6.35, 6.35, 6.35};
        r.addPipeline(QStringLiteral("Empresa"), *Q_Empresa_Report);
        r.addPipeline(QStringLiteral("Firma"), *Q_Firma);
        r.addPipeline(QStringLiteral("Pagamento"), *Q_Pagamento);
        report::Band& det = r.band(report::BandKind::Detail);
        // Every visible logo of the report gets the company's logo before it prints.
        r.BeforePrint = [](report::Report& rel) {
            for (const char* n : {"ppImageLogo1", "ppImageLogo2"}) {
                int preencher = 0;
                // A logo that already has a picture is left alone, so printing again does not load
                // it twice. Reports without a second copy have no ppImageLogo2 and skip it here.
                if (auto* img = rel.find<report::Image>(QLatin1String(n)); img && img->picture().isEmpty()) CarregaLogotipoEmpresa(*img, preencher);
            }
        };
        // Runs on its own query with one row per title, so it needs neither Q_Recibo nor the
        // payment queries. It ends with continue, which keeps the receipt setup further down away
        // from this report.
        if (layout == Layout::A) {
            r.addPipeline(QStringLiteral("ReciboA"), *Q_Recibo_layoutA);
            r.dataPipeline = QStringLiteral("ReciboA");
            det.height = 140;
            const QString a = QStringLiteral("ReciboA");
            auto& logo = det.add<report::Image>(QStringLiteral("ppImageLogo1"));
            logo.left = 0, logo.top = 0, logo.width = 40, logo.height = 14;
            texto(det, QStringLiteral("lblTitulo"), QStringLiteral("R E C I B O"), 60, 4, 80, true, Qt::AlignHCenter).font.setPointSizeF(14);
            const std::pair<const char*, const char*> valores[] = {{"VALOR .....................", "VALOR"},
                                                                   {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                                                                   {"DESCONTOS...........", "DESCONTOS"},
                                                                   {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
            double y = 20;
            for (const auto& [rotulo, nomeCampo] : valores) {
                texto(det, QString(), QString::fromUtf8(rotulo), 110, y, 40, true);
                texto(det, QString(), QStringLiteral("R$"), 150, y, 6, true);
                campo(det, a, QLatin1String(nomeCampo), 156, y, 40, kMoeda, Qt::AlignRight);
                y += 4.5;
            }
            y += 4;
            texto(det, QString(), QStringLiteral("A Importância de :"), 0, y, 30, true);
            auto& extenso = texto(det, QStringLiteral("lblExtenso1"), QString(), 31, y, 165);
            extenso.wordWrap = true;
            extenso.stretch = true;
            y += 9;
            texto(det, QString(), QStringLiteral("Referente a:"), 0, y, 30, true);
            campo(det, a, QStringLiteral("NUMERO_TITULO"), 31, y, 100);
            y += 6;
            const std::pair<const char*, const char*> banco[] = {
                {"BANCO", "CODIGO_BANCO"}, {"AGENCIA", "CODIGO_AGENCIA"}, {"C/ CORRENTE", "CONTA_CORRENTE_FORNECEDOR"}};
            double x = 0;
            for (const auto& [rotulo, nomeCampo] : banco) {
                texto(det, QString(), QLatin1String(rotulo), x, y, 22, true);
                campo(det, a, QLatin1String(nomeCampo), x + 22, y, 40);
                // Each pair takes 22 for the label and 40 for the field, so a step of 65 leaves a
                // gap of 3.
                x += 65;
            }
            y += 6;
            campo(det, a, QStringLiteral("RAZAO_SOCIAL"), 0, y, 196);
            campo(det, a, QStringLiteral("ENDERECO"), 0, y + 4.5, 196);
            campo(det, a, QStringLiteral("CIDADE"), 0, y + 9, 80);
            campo(det, a, QStringLiteral("UF"), 82, y + 9, 10);
            texto(det, QString(), QStringLiteral("CNPJ/CPF:"), 0, y + 13.5, 18, true);
            campo(det, a, QStringLiteral("CGC"), 19, y + 13.5, 60);
            texto(det, QString(), QStringLiteral("FONE:"), 82, y + 13.5, 12, true);
            campo(det, a, QStringLiteral("FONE"), 95, y + 13.5, 40);
            y += 22;
            campo(det, a, QStringLiteral("RECEBEMOS_DE"), 0, y, 196);
            campo(det, a, QStringLiteral("DATA_VENCIMENTO_DESC"), 0, y + 6, 196, {}, Qt::AlignRight);
            // The band is reused for each title, so the words have to be refreshed from the
            // current row before it prints.
            det.BeforePrint = [this, &r](report::Band&) {
                if (auto* l = r.find<report::Label>(QStringLiteral("lblExtenso1")))
                    l->caption = Extenso(Q_Recibo_layoutA->FieldByName(QStringLiteral("VALOR")).AsFloat());
            };
            ppReport4 = &r;
            continue;
        }
        r.addPipeline(QStringLiteral("Recibo"), *Q_Recibo);
        r.dataPipeline = QStringLiteral("Recibo");
        const bool duasVias = layout != Layout::D;
        // Two copies take 284 and a single one takes half of that. newPage starts each receipt row
        // on a new page, so two payees never share a sheet.
        det.height = duasVias ? 284 : 142;
        det.newPage = true;
        recibo(det, 0, 1, layout, duasVias);
        if (duasVias) {
            auto& corte = det.add<report::Line>(QStringLiteral("lnCorte"));
            corte.left = 0, corte.top = 141, corte.width = 196, corte.height = 0.2;
            // Starts just below the cut line at 141. The number 2 gives the controls their own
            // suffix and selects the "2ª Via" heading.
            recibo(det, 143, 2, layout, true);
        }
        if (layout == Layout::C || layout == Layout::D) {
            // The callback gets a plain bool copied by value because layout is a structured
            // binding, which lambdas cannot capture before C++20.
            const bool c = layout == Layout::C;
            det.BeforePrint = [this, &r, c](report::Band&) { historicoDoDia(r, c); };
        } else {
            const bool f = layout == Layout::F;
            // Runs before each receipt of layouts B, E and F. The amount comes from the payments
            // found for the payee, not from the VALOR_LIQUIDO of the receipt row. Layout F also
            // lists the individual movements, including the negative line of a reversal, so its
            // lines add up to the same amount.
            det.BeforePrint = [this, &r, f](report::Band&) {
                AbrePagamento();
                const double pago = Q_Pagamento->FieldByName(QStringLiteral("VALOR_PAGO")).AsFloat();
                QStringList linhas;
                if (f) {
                    Q_FormaPagamento->Close();
                    Q_FormaPagamento->ParamByName(QStringLiteral("codigo_fornecedor"))
                        .setValue(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
                    Q_FormaPagamento->Open();
                    for (Q_FormaPagamento->First(); !Q_FormaPagamento->Eof(); Q_FormaPagamento->Next())
                        linhas << Q_FormaPagamento->FieldByName(QStringLiteral("TIPO")).AsString()
                                      + Q_FormaPagamento->FieldByName(QStringLiteral("DOCUMENTO")).AsString()
                                      + Q_FormaPagamento->FieldByName(QStringLiteral("DATA")).AsString() + QStringLiteral("  ")
                                      + Q_FormaPagamento->FieldByName(QStringLiteral("VALOR")).AsString();
                }
                // Compares text, so any value other than "0" counts as settled. sqlRecibo yields 1
                // when the title has a DATA_BAIXA and groups by this flag, so it holds for all
                // titles on the receipt.
                const bool liquidado = Q_Recibo->FieldByName(QStringLiteral("BAIXA_LIQUIDADA")).AsString() != QLatin1String("0");
                // The words state the amount the figure shows.
                mostraValor(r, pago);
                for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
                    if (!f) continue;
                    if (auto* m = r.find<report::Memo>(QStringLiteral("mPagamento") + n)) m->lines = linhas;
                    // Both wordings are assigned explicitly because the label persists between
                    // receipts: after an open payee, the next settled one must get the full
                    // quittance back.
                    if (auto* l = r.find<report::Label>(QStringLiteral("lblFecho") + n))
                        l->caption = liquidado ? QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                                                                "quitação, nada mais tendo a receber. ")
                                               : QStringLiteral("Por ser verdade, firmo o presente recibo. ");
                }
            };
        }
        // Publishes each finished report through its own member. Layout A set ppReport4 and left
        // the loop earlier, so the default branch is reached by F alone; a new layout would need
        // its own case or it would overwrite ppRLayout_F.
        switch (layout) {
        case Layout::B: ppReport1 = &r; break;
        case Layout::C: ppReport2 = &r; break;
        case Layout::D: ppReport3 = &r; break;
        case Layout::E: ppReport5 = &r; break;
        default: ppRLayout_F = &r; break;
        }
    }
}
