// Statements of the purchase orders delivered with an invoice.
#include "entry/U_Nota_Entrada_Detalhe_Novo_Ordens.h"

#include "frame/GrupoFornecedor.h"

namespace ordens_compra {

namespace {

// The factor of the order's currency index on the invoice's emission date (1 without a rate).
const char* const kFator =
    "NVL(DECODE(PALUN_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao), 0, 1, PALUN_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao)), 1)";

// Prefers the description of the quotation's payment condition and falls back on the text the
// database function builds for the order, cut to 40 characters. It reads both O and CP, so a
// statement that uses it must also join kCotacao.
const char* const kPrazo =
    "SUBSTR(NVL(CP.DESCRICAO, PALUN_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA)), 1, 40)";

// Left joins, so an order without a process or quotation keeps its row. CF is joined by quotation
// alone: a quotation with three suppliers gives the order three rows. Each statement that adds
// this text must therefore also ask for O.CODIGO_FORNECEDOR = NVL(CF.CODIGO_FORNECEDOR,
// O.CODIGO_FORNECEDOR), which keeps the order's own supplier or the row without one.
const char* const kCotacao =
    " LEFT JOIN PALUN_MAT.COTACAO_COMPRA C ON C.ANO_PROCESSO = O.ANO_PROCESSO AND C.NUMERO_PROCESSO = O.NUMERO_PROCESSO"
    " LEFT JOIN PALUN_MAT.COTACAO_COMPRA_FORNECEDOR CF ON CF.ID_COTACAO_COMPRA = C.ID_COTACAO_COMPRA"
    " LEFT JOIN PALUN_MAT.CONDICAO_PAGAMENTO_COMPRA CP ON CP.ID_CONDICAO_PAGAMENTO_COMPRA = CF.ID_CONDICAO_PAGAMENTO_COMPRA";

// Gives for example 2024/15. The test on P is needed because Oracle joins nulls as empty text, so
// an order without a process would show a lone slash.
const char* const kProcesso =
    "CASE WHEN P.NUMERO_PROCESSO IS NULL THEN NULL ELSE SUBSTR(P.ANO_PROCESSO || '/' || P.NUMERO_PROCESSO, 1, 12) END";

// The condition names the alias O, so it fits only statements that call the order table O.
QString familia() { return CondicaoCodigoGrupoFornecedor(QStringLiteral("O.CODIGO_FORNECEDOR"), QStringLiteral("fornecedor")); }

// Orders and their open items, with index, material, group and process.
QString origemAbertos() {
    // One row per item, not per order. The inner joins drop an order without items or index; only
    // the process may be missing.
    return QStringLiteral(
               " FROM PALUN_MAT.ORDEM_COMPRA O JOIN PALUN_FIN.INDICE D ON D.CODIGO_INDICE = O.CODIGO_INDICE"
               " JOIN PALUN_MAT.ITEM_COMPRA I ON I.SEQUENCIAL_ORDEM_COMPRA = O.SEQUENCIAL_ORDEM_COMPRA"
               " JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
               " JOIN PALUN_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO"
               " LEFT JOIN PALUN_MAT.PROCESSO_COMPRA P ON P.ANO_PROCESSO = O.ANO_PROCESSO AND P.NUMERO_PROCESSO = O.NUMERO_PROCESSO");
}

// A null received quantity counts as 0: 10 ordered and 4 received is open, 10 and 10 is not. The
// text starts with WHERE and ends in a complete condition, so callers go on with AND.
QString condicoesAbertos() {
    return QStringLiteral(" WHERE NVL(I.QUANTIDADE_RECEBIDA, 0) < I.QUANTIDADE AND O.ENVIADA = 1 AND I.APROVADO = 1"
                          " AND O.DATA_BAIXA IS NULL AND O.APROVADO = 'S' AND ") +
           familia();
}

}  // namespace

QString SQLPesquisaOrdem() {
    const QString fator = QLatin1String(kFator);
    // The quoted aliases are the column names the caller gets, accents included. A delivery
    // forecast that is null or not yet past gives a delay of 0.
    return QStringLiteral("SELECT /*PRG #1754*/ SUBSTR(O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA, 1, 12) \"Ordem Compra\", "
                          "O.NUMERO_ORDEM \"Documento\", O.DATA_EMISSAO \"Data\", O.ID_INTEGRACAO \"Cód. NIMBI\", ") +
           QLatin1String(kProcesso) +
           QStringLiteral(" \"Processo Compra\", O.PREVISAO_ENTREGA \"Previsão Entrega\", "
                          "CASE WHEN TRUNC(SYSDATE) - TRUNC(O.PREVISAO_ENTREGA) > 0 THEN TRUNC(SYSDATE) - TRUNC(O.PREVISAO_ENTREGA) "
                          "ELSE 0 END \"Atraso\", TO_CHAR(O.VALOR_TOTAL * ") +
           fator + QStringLiteral(", '999G999G999G999D99') \"Valor\", TO_CHAR(SUM((I.QUANTIDADE - NVL(I.QUANTIDADE_RECEBIDA, 0)) * "
                                  "I.VALOR_UNITARIO) * ") +
           fator + QStringLiteral(", '999G999G999G999D99') \"Vr.Pendente\", D.DESCRICAO \"Índice\", "
                                  "TO_CHAR(O.VALOR_TOTAL, '999G999G999G999D99') \"Valor Índice\", ") +
           QLatin1String(kPrazo) + QStringLiteral(" \"Prazo Pagamento\"") + origemAbertos() + QLatin1String(kCotacao) +
           condicoesAbertos() +
           QStringLiteral(" AND O.CODIGO_FORNECEDOR = NVL(CF.CODIGO_FORNECEDOR, O.CODIGO_FORNECEDOR) AND O.CODIGO_EMPRESA = :codigo_empresa"
                          " AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE E, PALUN_MAT.NOTA_ENTRADA N"
                          " WHERE E.SEQUENCIAL_ORDEM_COMPRA = O.SEQUENCIAL_ORDEM_COMPRA AND N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA"
                          " AND N.SITUACAO <> 'F')"
                          " GROUP BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.NUMERO_ORDEM, O.DATA_EMISSAO, O.ID_INTEGRACAO, "
                          "P.ANO_PROCESSO, P.NUMERO_PROCESSO, O.PREVISAO_ENTREGA, O.VALOR_TOTAL, O.CODIGO_INDICE, D.DESCRICAO, CP.DESCRICAO"
                          " ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA");
}

// Not grouped, so the order's columns repeat on each open item. Unlike the search, it filters
// neither by company nor by invoices still open.
QString SQLNumeroOrdem() {
    return QStringLiteral("SELECT /*PRG #1754*/ O.DATA_EMISSAO \"Data\", O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA, ") +
           QLatin1String(kProcesso) + QStringLiteral(" \"Processo Compra\", TO_CHAR(O.VALOR_TOTAL * ") + QLatin1String(kFator) +
           QStringLiteral(", '999G999G999G999D99') \"Valor\"") + origemAbertos() + condicoesAbertos() +
           QStringLiteral(" AND RTRIM(LTRIM(O.NUMERO_ORDEM)) = RTRIM(LTRIM(:numero_ordem))");
}

// Joins no items and skips condicoesAbertos, which is why orders already received, closed or not
// approved are found too.
QString SQLOrdemFamilia() {
    return QStringLiteral("SELECT /*PRG #1754*/ O.*, ") + QLatin1String(kPrazo) +
           QStringLiteral(" PRAZO_PAGAMENTO FROM PALUN_MAT.ORDEM_COMPRA O") + QLatin1String(kCotacao) + QStringLiteral(" WHERE ") +
           familia() +
           QStringLiteral(" AND O.CODIGO_FORNECEDOR = NVL(CF.CODIGO_FORNECEDOR, O.CODIGO_FORNECEDOR)"
                          " AND RTRIM(LTRIM(O.NUMERO_ORDEM)) = RTRIM(LTRIM(:numero_ordem))");
}

// Starts from the delivery records, so the order comes back whatever its state. It has no family
// condition and needs no :fornecedor.
QString SQLOrdensEntregues() {
    return QStringLiteral("SELECT /*PRG #1754*/ OE.SEQUENCIAL_NOTA_ENTRADA, O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.NUMERO_ORDEM, "
                          "O.CODIGO_EMPENHO, O.VALOR_TOTAL, O.ANO_PROCESSO, O.NUMERO_PROCESSO, O.CODIGO_FORNECEDOR, O.DATA_EMISSAO, ") +
           QLatin1String(kPrazo) +
           QStringLiteral(" PRAZO_PAGAMENTO FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE OE JOIN PALUN_MAT.ORDEM_COMPRA O ON "
                          "O.SEQUENCIAL_ORDEM_COMPRA = OE.SEQUENCIAL_ORDEM_COMPRA") +
           QLatin1String(kCotacao) +
           QStringLiteral(" WHERE O.CODIGO_FORNECEDOR = NVL(CF.CODIGO_FORNECEDOR, O.CODIGO_FORNECEDOR) "
                          "AND OE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA");
}

// N is the purchase order here, not an invoice. The discount counts only when the company's
// parameter is 1; without a parameter row it is 0. Items are split by material type: 100 of goods
// and 30 of type S give VALOR_TOTAL 100 and VALOR_SERVICO 30. A null type counts as goods, and an
// order without items gives zeros.
QString SQLTotaisOrdem() {
    return QStringLiteral(
        "SELECT /*PRG #1754*/ DECODE(P.CONSIDERA_DESC_OC_NE, 1, NVL(N.VALOR_DESCONTOS, 0), 0) DESCONTO, NVL(N.IPI, 0) VALOR_IPI, "
        "NVL(N.VALOR_ACRESCIMOS, 0) ACRESCIMO, "
        "NVL((SELECT SUM(I.VALOR_TOTAL) FROM PALUN_MAT.ITEM_COMPRA I, PALUN_MAT.MATERIAL M WHERE I.SEQUENCIAL_ORDEM_COMPRA = "
        "N.SEQUENCIAL_ORDEM_COMPRA AND I.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND NVL(M.TIPO_MATERIAL, ' ') <> 'S'), 0) VALOR_TOTAL, "
        "NVL((SELECT SUM(I.VALOR_TOTAL) FROM PALUN_MAT.ITEM_COMPRA I, PALUN_MAT.MATERIAL M WHERE I.SEQUENCIAL_ORDEM_COMPRA = "
        "N.SEQUENCIAL_ORDEM_COMPRA AND I.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND M.TIPO_MATERIAL = 'S'), 0) VALOR_SERVICO "
        "FROM PALUN_MAT.ORDEM_COMPRA N LEFT JOIN PALUN_MAT.PARAMETRO_MATERIAIS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
        "WHERE N.NUMERO_ORDEM_COMPRA = :ordem AND N.ANO_ORDEM_COMPRA = :ano");
}

}  // namespace ordens_compra
