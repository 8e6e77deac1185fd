#pragma once
// The invoice header and items that stored invoice layouts print: the document manager prints
// through them and the layout designer offers the same data under the same names.
#include <QString>

// Parameter :id_nota_fiscal. Amounts come formatted with two decimals; the recipient's document
// has a hyphen before its last digit; ID_LAYOUT_NOTA_FISCAL is the category's layout (0: none).
inline QString SqlNotaFiscalLayout() {
    return QStringLiteral(
        "SELECT NF.ID_NOTA_FISCAL, NF.CODIGO_EMPRESA, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.SITUACAO,\n"
        "       TO_CHAR(NF.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO, NF.NOME_DEST,\n"
        "       CASE WHEN LENGTH(NF.CNPJ_CPF_DEST) > 1\n"
        "            THEN SUBSTR(NF.CNPJ_CPF_DEST, 1, LENGTH(NF.CNPJ_CPF_DEST) - 1) || '-' || SUBSTR(NF.CNPJ_CPF_DEST, LENGTH(NF.CNPJ_CPF_DEST), 1)\n"
        "            ELSE NF.CNPJ_CPF_DEST END DOCUMENTO_DEST,\n"
        "       NF.LOGRADOURO_DEST, NF.NUMERO_DEST, NF.BAIRRO_DEST, NF.MUNICIPIO_DEST, NF.UF_DEST,\n"
        "       TO_CHAR(NVL(NF.TOTAL_PRODUTOS, 0), 'FM999G999G990D00') TOTAL_PRODUTOS,\n"
        "       TO_CHAR(NVL(NF.VALOR_DESCONTO, 0), 'FM999G999G990D00') VALOR_DESCONTO,\n"
        "       TO_CHAR(NVL(NF.VALOR_TOTAL, 0), 'FM999G999G990D00') VALOR_TOTAL,\n"
        "       CP.DESCRICAO DESC_CATEGORIA, NVL(CP.ID_LAYOUT_NOTA_FISCAL, 0) ID_LAYOUT_NOTA_FISCAL\n"
        "  FROM PALUN_NFE.NOTA_FISCAL NF\n"
        "  LEFT JOIN PALUN_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA\n"
        " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal");
}

// Parameter :id_nota_fiscal. The VAT bases by rate (0, 5 and 10 per cent) per item and over the
// invoice, and the invoice's totals of quantity and weight.
inline QString SqlItemNotaLayout() {
    return QStringLiteral(
        "SELECT I.ID_ITEM_NOTA, I.CODIGO_PRODUTO, I.DESCRICAO, I.UNIDADE_MEDIDA,\n"
        "       TO_CHAR(NVL(I.QUANTIDADE, 0), 'FM999G999G990D00') QUANTIDADE,\n"
        "       TO_CHAR(NVL(I.PESO, 0), 'FM999G999G990D00') PESO,\n"
        "       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM999G999G990D00') VALOR_UNITARIO,\n"
        "       TO_CHAR(NVL(I.TOTAL_ITEM, 0), 'FM999G999G990D00') TOTAL_ITEM,\n"
        "       TO_CHAR(CASE WHEN NVL(I.ALIQUOTA_ICMS, 0) = 0 THEN NVL(I.TOTAL_ITEM, 0) ELSE 0 END, 'FM999G999G990D00') BASE_0,\n"
        "       TO_CHAR(CASE WHEN I.ALIQUOTA_ICMS = 5 THEN NVL(I.TOTAL_ITEM, 0) ELSE 0 END, 'FM999G999G990D00') BASE_5,\n"
        "       TO_CHAR(CASE WHEN I.ALIQUOTA_ICMS = 10 THEN NVL(I.TOTAL_ITEM, 0) ELSE 0 END, 'FM999G999G990D00') BASE_10,\n"
        "       TO_CHAR(SUM(CASE WHEN NVL(I.ALIQUOTA_ICMS, 0) = 0 THEN NVL(I.TOTAL_ITEM, 0) ELSE 0 END) OVER (), 'FM999G999G990D00') TOTAL_BASE_0,\n"
        "       TO_CHAR(SUM(CASE WHEN I.ALIQUOTA_ICMS = 5 THEN NVL(I.TOTAL_ITEM, 0) ELSE 0 END) OVER (), 'FM999G999G990D00') TOTAL_BASE_5,\n"
        "       TO_CHAR(SUM(CASE WHEN I.ALIQUOTA_ICMS = 10 THEN NVL(I.TOTAL_ITEM, 0) ELSE 0 END) OVER (), 'FM999G999G990D00') TOTAL_BASE_10,\n"
        "       TO_CHAR(SUM(NVL(I.QUANTIDADE, 0)) OVER (), 'FM999G999G990D00') TOTAL_QUANTIDADE,\n"
        "       TO_CHAR(SUM(NVL(I.PESO, 0)) OVER (), 'FM999G999G990D00') TOTAL_PESO\n"
        "  FROM PALUN_NFE.ITEM_NOTA I\n"
        " WHERE I.ID_NOTA_FISCAL = :id_nota_fiscal\n"
        " ORDER BY I.ID_ITEM_NOTA");
}
