// The company's own NF-e record of a document, staged from that document:
//   PALUN_NFE.PKG_NOTA_FISCAL.GERAR_NFE(sequencial_nota, origem, modo)
//       the note's record from the document's header: a new record (modo 0) linked back to the
//       document, or the linked one rewritten, its items removed. Modo 0, the staging: a record in
//       typing ('D') or refused ('R') whose DANFE was not printed is rewritten, set to typing and
//       given the document's items at once; any other is left as it is. Modo 1, the regeneration:
//       a record in 'D', 'R' or 'P' is rewritten keeping its situation, number, series and
//       emission type (its access key stays valid), its items left to GERAR_ITEM_NFE; any other,
//       or a document without a record, raises ORA-20001.
//       Both write what the text for the manager reads beside the document's columns: the emitter's
//       city and tax regime, the addressee's registration indicator (1 contributor, 2 exempt, 9
//       none); the staging also the access key (PALUN_MAT.CHAVE_ACESSO_NFE), its eight-digit code
//       (codigo_chave, the key's digits 36 to 43) and the issue and entry date-times, and clears any
//       contingency; the regeneration keeps the key, its code and its times.
//   PALUN_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(item, origem, modo)
//       one item of the document on the note's record (its previous copy replaced), when the
//       record is one GERAR_NFE rewrites (modo 0: now in typing with no DANFE printed).
//   TABLE(PALUN_NFE.PKG_NOTA_FISCAL.NOTAS_ORIGEM_NFE_ES(chave)), TABLE(PALUN_NFE.PKG_ITEM_NOTA.ITENS_ORIGEM_NFE_ES(seq))
//       the source rows of the supplies entry notes listed in PALUN.CLAUSULA_IN under the key, and
//       of one note's items, as the staging reads them for its text file and its print.
// Only the supplies entry notes ('ES') are staged in this installation; another origin raises
// ORA-20001 "Regeração da NFe não disponível para a origem " + origin, and nothing is changed.
#include "server/packages/Packages.h"
#include "server/packages/ChaveNfe.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace server::packages {

namespace {

// How a staged column is read from its source column.
enum class Tipo { Texto, TextoBruto, Numero, Data };

// One entry of a staging map: `destino` receives the source field `origem`, read as `tipo` says.
// The note map kColunasNota serves both insere and atualiza, so a line added there reaches the
// INSERT and the UPDATE alike, unless `soNaInclusao` or the caller's list of kept columns holds it
// back.
struct Coluna {
    const char* destino;
    // Must be a column or alias of the source query. Letter case does not matter, since linhas
    // stores the names in upper case and campo raises its search name the same way: "dtEmi" finds
    // DTEMI. A name the query lacks stops the whole call.
    const char* origem;
    Tipo tipo;
    // True for a column written by the INSERT alone. atualiza skips it in both modes, so
    // `emitente`, `especie` and `categoria` keep the values of the first staging even if the
    // document's category changes later.
    bool soNaInclusao = false;
};

// PALUN_NFE.NOTA_FISCAL from the header query (the id, number, situation, origin and the
// complementary text are set by the staging itself).
const Coluna kColunasNota[] = {
    {"sequencial_nota", "sequencial_nota", Tipo::Numero},
    {"emitente", "EMITENTE", Tipo::Numero, true},
    {"serie", "serie", Tipo::Texto},
    {"data_emissao", "dtEmi", Tipo::Data},
    {"data_saida_entrada", "dtSaiEnt", Tipo::Data},
    {"tipo_documento", "tpNF", Tipo::Numero},
    {"uf", "cUF", Tipo::Numero},
    {"natureza_operacao", "natOp", Tipo::Texto},
    {"forma_pagamento", "indPag", Tipo::Numero},
    {"forma_emissao", "tpEmis", Tipo::Numero},
    {"finalidade_emissao", "finNFe", Tipo::Numero},
    {"id_entidade_dest", "id_entidade", Tipo::Numero},
    {"tipo_dest", "tipo_dest", Tipo::Texto},
    {"nome_dest", "xNomedest", Tipo::Texto},
    {"inscricao_estadual_dest", "IEdest", Tipo::Texto},
    {"suframa_dest", "ISUF", Tipo::Texto},
    {"cnpj_cpf_dest", "CNPJdest", Tipo::Texto},
    {"logradouro_dest", "xLgrdest", Tipo::Texto},
    {"numero_dest", "nrodest", Tipo::Texto},
    {"bairro_dest", "xBairrodest", Tipo::Texto},
    {"codigo_municipio_dest", "cMundest", Tipo::Numero},
    {"municipio_dest", "xMundest", Tipo::Texto},
    {"uf_dest", "UFdest", Tipo::Texto},
    {"cep_dest", "CEPdest", Tipo::Texto},
    {"codigo_pais_dest", "cPaisdest", Tipo::Numero},
    {"pais_dest", "xPaisdest", Tipo::Texto},
    {"telefone_dest", "fonedest", Tipo::Texto},
    {"codigo_empresa", "codigo_empresa", Tipo::Numero},
    {"sequencial_transportadora", "sequencial_transportadora", Tipo::Numero},
    {"modalidade_frete", "modFrete", Tipo::Numero},
    {"placa", "placa", Tipo::Texto},
    {"uf_placa", "UF_placa", Tipo::Texto},
    {"base_calculo_icms", "vBC_ICMS", Tipo::Numero},
    {"valor_icms", "vICMS", Tipo::Numero},
    {"total_produtos", "vProd", Tipo::Numero},
    {"valor_frete", "vFrete", Tipo::Numero},
    {"valor_desconto", "vDesc", Tipo::Numero},
    {"valor_ipi", "vIPI", Tipo::Numero},
    {"valor_pis", "vPIS", Tipo::Numero},
    {"valor_cofins", "vCOFINS", Tipo::Numero},
    {"despesas_acessorias", "vOutro", Tipo::Numero},
    {"valor_total", "vNF", Tipo::Numero},
    {"quantidade_volumes", "qVol", Tipo::Numero},
    {"especie_volumes", "esp", Tipo::Texto},
    {"marca", "marca", Tipo::Texto},
    {"peso_liquido", "pesoL", Tipo::Numero},
    {"peso_bruto", "pesoB", Tipo::Numero},
    {"numero_lacre", "nLacre", Tipo::Texto},
    {"informacoes_adicionais_fisco", "infAdFisco", Tipo::Texto},
    {"especie", "ESPECIE", Tipo::Texto, true},
    {"categoria", "CATEGORIA", Tipo::Numero, true},
    {"base_calculo_icms_st", "vBCST_ICMS", Tipo::Numero},
    {"valor_icms_st", "vST", Tipo::Numero},
};

// PALUN_NFE.ITEM_NOTA from the item query.
const Coluna kColunasItem[] = {
    {"codigo_produto", "cProd", Tipo::Texto},          {"codigo_material", "CODIGO_MATERIAL", Tipo::Numero},
    {"descricao", "xProd", Tipo::Texto},               {"ncm", "NCM", Tipo::Texto},
    {"cfop", "CFOP", Tipo::Numero},                    {"unidade_medida", "uCom", Tipo::Texto},
    {"quantidade", "qCom", Tipo::Numero},              {"valor_unitario", "vUnCom", Tipo::Numero},
    {"total_item", "vProd", Tipo::Numero},             {"valor_frete", "vFrete", Tipo::Numero},
    {"valor_seguro", "vSeg", Tipo::Numero},            {"valor_desconto", "vDesc", Tipo::Numero},
    {"cst_icms", "CST_ICMS", Tipo::Texto},                  {"origem", "orig", Tipo::Numero},
    {"modalidade_icms", "modBC", Tipo::Numero},        {"base_calculo_icms", "vBC", Tipo::Numero},
    {"aliquota_reducao", "pRedBC", Tipo::Numero},      {"aliquota_icms", "pICMS", Tipo::Numero},
    {"valor_icms", "vICMS", Tipo::Numero},             {"modalidade_icms_st", "modBCST", Tipo::Numero},
    {"reducao_base_calculo_st", "pRedBCST", Tipo::Numero}, {"base_calculo_st", "vBCST", Tipo::Numero},
    {"aliquota_icms_st", "pICMSST", Tipo::Numero},     {"valor_icms_st", "vICMSST", Tipo::Numero},
    {"aliquota_reducao_st", "pRedBCST", Tipo::Numero}, {"cst_ipi", "CST_IPI", Tipo::Texto},
    {"valor_ipi", "vIPI", Tipo::Numero},               {"base_calculo_ipi", "vBCIPI", Tipo::Numero},
    {"aliquota_ipi", "pIPI", Tipo::Numero},            {"cst_pis", "CST_PIS", Tipo::Texto},
    {"base_calculo_pis", "vBC_PIS", Tipo::Numero},     {"aliquota_pis", "pPIS", Tipo::Numero},
    {"valor_pis", "vPIS", Tipo::Numero},               {"cst_cofins", "CST_CONFINS", Tipo::Texto},
    {"base_calculo_cofins", "vBC_COFINS", Tipo::Numero}, {"aliquota_cofins", "pCOFINS", Tipo::Numero},
    {"valor_cofins", "vCOFINS", Tipo::Numero},         {"informacoes_adicionais", "infAdProd", Tipo::TextoBruto},
    {"unidade_tributavel", "uTrib", Tipo::Texto},
};

// Supplies entry note: the company issues it for the supplier's entity (or the farm's).
const char* const kNotaEntradaSuprimento = R"SQL(SELECT /*PRG #8110*/
       NE.ID_NOTA_FISCAL, NE.CODIGO_EMPRESA, NE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA,
       NVL(PR.ID_ENTIDADE, EN.ID_ENTIDADE) ID_ENTIDADE, NE.SEQUENCIAL_CATEGORIA_ENTRADA CATEGORIA,
       SUBSTR(NE.ESPECIE, 1, 3) ESPECIE,
       CASE WHEN NVL(CAT.IMPRIME_NOTA_DEVOLUCAO, 0) = 1 THEN 0 ELSE 1 END EMITENTE,
       NVL(TRIM(P.VERSAO_XML_NFE), ' ') versao,
       'NFe' || PALUN_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E') id,
       TO_CHAR(PALUN.CODIGO_UF_IBGE(E.UF)) cUF,
       LPAD(NE.SEQUENCIAL_NOTA_ENTRADA, 9, '0') cNF,
       NVL(SUBSTR(PALUN_MAT.CONCATENA_CFOP_ENTRADA(NE.SEQUENCIAL_NOTA_ENTRADA), 1, 60), ' ') natOp,
       '0' indPag, NVL(MD.CODIGO, '55') mod_nfe, NVL(PALUN.SO_NUMERO(NE.SERIE), '1') serie,
       TO_CHAR(NE.NOTA_ENTRADA) nNF,
       TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD') dEmi, TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD') dSaiEnt,
       NE.DATA_EMISSAO dtEmi, NE.DATA_ENTRADA dtSaiEnt,
       '0' tpNF, TO_CHAR(CE.CODIGO_IBGE) cMunFG, NVL(TO_CHAR(P.FORMATO_IMPRESSAO_DANFE), '1') tpImp, '1' tpEmis,
       SUBSTR(PALUN_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E'), 44, 1) cDV,
       NVL(TO_CHAR(P.IDENTIFICACAO_AMBIENTE_NFE), '2') tpAmb, '1' finNFe, '3' procEmi,
       NVL(TRIM(P.VERSAO_PROCESSO_EMISSAO_NFE), ' ') verProc,
       E.RAZAO_SOCIAL xNome, NVL(E.NOME_FANTASIA, ' ') xFant,
       NVL(PALUN.COMPLETAR_IE(E.INSCRICAO_ESTADUAL, E.UF, E.TIPO_PESSOA), ' ') IE, ' ' IEst, ' ' IM, ' ' CNAE,
       LPAD(PALUN.SO_NUMERO(E.CGC), 14, '0') CNPJ, NVL(E.ENDERECO, ' ') xLgr, NVL(E.NUMERO, 'SN') nro, ' ' xCpl,
       NVL(E.BAIRRO, ' ') xBairro, TO_CHAR(CE.CODIGO_IBGE) cMun, INITCAP(CE.DESCRICAO) xMun, E.UF UF,
       REPLACE(E.CEP, '-', '') CEP, '1058' cPais, 'BRASIL' xPais,
       NVL(CASE WHEN LENGTH(PALUN.SO_NUMERO(E.TELEFONE)) = 11 THEN SUBSTR(PALUN.SO_NUMERO(E.TELEFONE), 2)
                ELSE PALUN.SO_NUMERO(E.TELEFONE) END, ' ') fone,
       EN.TIPO_PESSOA TIPO_DEST, SUBSTR(EN.NOME, 1, 60) xNomedest,
       NVL(CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NULL THEN PALUN.COMPLETAR_IE(EN.RG_INSCRICAO, CD.UF, EN.TIPO_PESSOA)
                ELSE PALUN.COMPLETAR_IE(PR.INSCRICAO_PRODUTOR, CD.UF, 'P') END, ' ') IEdest,
       ' ' ISUF, CASE WHEN EN.TIPO_PESSOA = 'J' THEN '02' ELSE '03' END TAG_E02_03,
       LPAD(NVL(PALUN.SO_NUMERO(EN.CPF_CNPJ), '0'), CASE WHEN EN.TIPO_PESSOA = 'J' THEN 14 ELSE 11 END, '0') CNPJdest,
       NVL(NVL(PR.ENDERECO, EN.ENDERECO), ' ') xLgrdest,
       CASE WHEN PR.ENDERECO IS NOT NULL THEN 'SN' ELSE NVL(EN.NUMERO, 'SN') END nrodest, ' ' xCpldest,
       NVL(NVL(PR.BAIRRO, EN.BAIRRO), ' ') xBairrodest, TO_CHAR(CD.CODIGO_IBGE) cMundest,
       NVL(CD.DESCRICAO, EN.CIDADE) xMundest, NVL(CD.UF, EN.UF) UFdest, CPD.CEP CEPdest, '1058' cPaisdest,
       'BRASIL' xPaisdest, NVL(PALUN.SO_NUMERO(EN.FONE), ' ') fonedest,
       TO_CHAR(PALUN_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), 'FM999999999999990.00') vBC_ICMS,
       TO_CHAR(PALUN_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), 'FM999999999999990.00') vICMS,
       TO_CHAR(PALUN_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), 'FM999999999999990.00') vBCST_ICMS,
       TO_CHAR(PALUN_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), 'FM999999999999990.00') vST,
       TO_CHAR(NVL(NE.TOTAL_PRODUTOS, 0), 'FM999999999999990.00') vProd,
       CASE WHEN NVL(P.EXIBE_VALOR_FRETE_NFE, 1) = 0 THEN ' ' ELSE TO_CHAR(NVL(NE.FRETE, 0), 'FM999999999999990.00') END vFrete,
       ' ' vSeg, TO_CHAR(NVL(NE.DESCONTOS, 0), 'FM999999999999990.00') vDesc, ' ' vII,
       TO_CHAR((SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM PALUN_MAT.TRIBUTACAO_ENTRADA T
                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND T.CODIGO_TIPO_IMPOSTO = 2), 'FM999999999999990.00') vIPI,
       TO_CHAR((SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM PALUN_MAT.TRIBUTACAO_ENTRADA T
                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND T.CODIGO_TIPO_IMPOSTO = 3), 'FM999999999999990.00') vPIS,
       TO_CHAR((SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM PALUN_MAT.TRIBUTACAO_ENTRADA T
                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND T.CODIGO_TIPO_IMPOSTO = 4), 'FM999999999999990.00') vCOFINS,
       TO_CHAR(NVL(NE.DESPESAS_ACESSORIAS, 0), 'FM999999999999990.00') vOutro,
       TO_CHAR(NVL(NE.VALOR_TOTAL, 0), 'FM999999999999990.00') vNF,
       CASE WHEN NE.TIPO_FRETE = 'C' THEN '0' ELSE '1' END modFrete, NE.SEQUENCIAL_TRANSPORTADORA,
       CASE WHEN NVL(TE.TIPO_PESSOA, 'J') = 'J' THEN 'X04|' || LPAD(NVL(PALUN.SO_NUMERO(TR.CGC), '0'), 14, '0')
            ELSE 'X05|' || LPAD(NVL(PALUN.SO_NUMERO(TE.CPF_CNPJ), '0'), 11, '0') END CPF_CNPJ_TRANS,
       NVL(TR.RAZAO_SOCIAL, ' ') xNome_TRANS,
       NVL(CASE WHEN NVL(TE.TIPO_PESSOA, 'J') = 'J' THEN PALUN.COMPLETAR_IE(TR.INSCRICAO_ESTADUAL, TR.UF, 'J') END, ' ') IE_TRANS,
       NVL(TRIM(TR.ENDERECO || ' ' || TR.NUMERO), ' ') xEnder_TRANS, NVL(TR.CIDADE, ' ') xMun_TRANS, NVL(TR.UF, ' ') UF_TRANS,
       NVL(NVL(REPLACE(REPLACE(REPLACE(TR.PLACA_VEICULO, ' ', ''), '-', ''), '.', ''), NE.PLACA_VEICULO), ' ') placa,
       NVL(NVL(TR.UF_PLACA, NE.UF_PLACA), ' ') UF_placa, ' ' RNTC,
       TO_CHAR((SELECT ROUND(NVL(SUM(I.QUANTIDADE_UND), 0)) FROM PALUN_MAT.ITEM_ENTRADA I
                 WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), 'FM999999999990') qVol,
       NVL(NE.ESPECIE_VOLUMES, ' ') esp, ' ' marca, ' ' nVol,
       CASE WHEN NVL(P.EXIBE_PESO_NFE_ENTRADA, 1) = 0 OR NE.PESO_LIQUIDO IS NULL THEN ' '
            ELSE TO_CHAR(ROUND(NE.PESO_LIQUIDO, CAST(NVL(P.CASA_DECIMAL_PESO_NFE, 3) AS INTEGER)), 'FM999999999990.000') END pesoL,
       CASE WHEN NVL(P.EXIBE_PESO_NFE_ENTRADA, 1) = 0 OR NE.PESO_BRUTO IS NULL THEN ' '
            ELSE TO_CHAR(ROUND(NE.PESO_BRUTO, CAST(NVL(P.CASA_DECIMAL_PESO_NFE, 3) AS INTEGER)), 'FM999999999990.000') END pesoB,
       ' ' nLacre, ' ' infAdFisco,
       NVL(REPLACE(REPLACE(SUBSTR(NE.OBSERVACOES, 1, 255), CHR(13), ''), CHR(10), ' '), ' ') infCpl
  FROM PALUN_MAT.NOTA_ENTRADA NE
  JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  JOIN PALUN_FIN.CEP CPE ON CPE.CEP = E.CEP
  JOIN PALUN_FIN.CIDADE CE ON CE.ID_CIDADE = CPE.CODIGO_CIDADE
  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN PALUN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NE.CODIGO_CLIENTE
  JOIN PALUN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = NVL(F.ID_ENTIDADE, C.ID_ENTIDADE)
  LEFT JOIN PALUN_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL
  JOIN PALUN_FIN.CEP CPD ON CPD.CEP = NVL(PR.CEP, EN.CEP)
  LEFT JOIN PALUN_FIN.CIDADE CD ON CD.ID_CIDADE = CPD.CODIGO_CIDADE
  LEFT JOIN PALUN_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN PALUN_VEN.ENTIDADE TE ON TE.ID_ENTIDADE = TR.ID_ENTIDADE
  LEFT JOIN PALUN_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  LEFT JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
  LEFT JOIN PALUN_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD)SQL";

// The text stops inside the inline view, with its parenthesis still open; itensEntradaSuprimento
// adds the WHERE, the closing parenthesis and the alias X that the outer select already uses. The
// CROSS JOIN repeats each item per row of CONFIG_PALUN, so the query counts on that table holding
// exactly one row. CST is the last two of three padded digits, or '40' for a null: code 20 is
// padded to '020', gives CST '20', and with orig '0' in front becomes CST_ICMS '020'.
const char* const kItensEntradaSuprimento = R"SQL(SELECT /*PRG #8110*/ X.*, X.orig || X.CST CST_ICMS,
       DECODE(X.CST, '00', '02', '10', '03', '20', '04', '30', '05', '40', '06', '51', '07', '60', '08', '70', '09',
              '90', '10', '06') TAG_N,
       CASE WHEN X.CST_IPI IN ('00', '49', '50', '99') THEN '07' ELSE '08' END TAG_O07_O08,
       DECODE(X.CST_PIS, '01', '02', '02', '02', '03', '03', '99', '05', '04') TAG_Q,
       DECODE(X.CST_CONFINS, '01', '02', '02', '02', '03', '03', '99', '05', '04') TAG_S
  FROM (SELECT I.CODIGO_MATERIAL, TO_CHAR(I.CODIGO_MATERIAL) cProd,
               TO_CHAR(ROW_NUMBER() OVER (ORDER BY I.SEQUENCIAL_ITEM_ENTRADA)) nItem,
               ' ' infAdProd, ' ' cEAN, SUBSTR(NVL(TRIM(I.DETALHES), M.NOME), 1, 120) xProd,
               NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') NCM, ' ' EX_TIPI, ' ' genero,
               LPAD(I.CODIGO_NATUREZA_OPERACAO, 4, '0') CFOP, NVL(I.UNIDADE_ENTRADA, ' ') uCom,
               TO_CHAR(NVL(I.QUANTIDADE, 0), 'FM999999999990.0000') qCom,
               TO_CHAR(NVL(NVL(I.VALOR_UNITARIO_ITEM, I.VALOR_UNITARIO), 0), 'FM999999999990.0000') vUnCom,
               TO_CHAR(NVL(I.VALOR_TOTAL, 0), 'FM999999999999990.00') vProd, ' ' cEANtrib,
               NVL(I.UNIDADE_ENTRADA, ' ') uTrib, TO_CHAR(NVL(I.QUANTIDADE, 0), 'FM999999999990.0000') qTrib,
               TO_CHAR(NVL(NVL(I.VALOR_UNITARIO_ITEM, I.VALOR_UNITARIO), 0), 'FM999999999990.0000') vUnTrib,
               ' ' vFrete, ' ' vSeg, ' ' vDesc, '0' orig,
               NVL(SUBSTR(LPAD(I.CODIGO_SITUACAO_TRIBUTARIA, 3, '0'), 2, 2), '40') CST,
               NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') modBC,
               CASE WHEN PALUN_MAT.F_BASE_ICMS(I.SEQUENCIAL_NOTA_ENTRADA) = 0 THEN '0.00'
                    ELSE TO_CHAR(NVL(I.BASE_CALCULO_ICMS, 0), 'FM999999999999990.00') END vBC,
               TO_CHAR(NVL(I.ALIQUOTA_ICMS_NFE, 0), 'FM99990.00') pICMS,
               TO_CHAR(NVL(I.VALOR_ICMS_NFE, 0), 'FM999999999999990.00') vICMS, '3' modBCST, ' ' pMVast,
               CASE WHEN NVL(I.ALIQUOTA_REDUCAO_ICMS_ST, 0) = 0 THEN ' '
                    ELSE TO_CHAR(I.ALIQUOTA_REDUCAO_ICMS_ST, 'FM99990.00') END pRedBCST,
               TO_CHAR(NVL(I.BASE_CALCULO_ICMS_ST, 0), 'FM999999999999990.00') vBCST,
               TO_CHAR(NVL(I.ALIQUOTA_ICMS_ST, 0), 'FM99990.00') pICMSST,
               TO_CHAR(NVL(I.VALOR_ICMS_ST, 0), 'FM999999999999990.00') vICMSST,
               CASE WHEN NVL(I.REDUCAO_ICMS, 0) = 0 THEN ' ' ELSE TO_CHAR(I.REDUCAO_ICMS, 'FM99990.00') END pRedBC,
               CASE WHEN NVL(CFG.RECUPERA_IPI, 0) = 1 THEN 'SIM' ELSE 'NAO' END CRIA_TAG_O,
               ' ' clEnq, ' ' CNPJProd, ' ' cSelo, ' ' qSelo, '999' cEnq,
               NVL(SUBSTR(LPAD(I.SITUACAO_TRIBUTARIA_IPI, 3, '0'), 2, 2), '52') CST_IPI,
               TO_CHAR(NVL(I.VALOR_IPI_NFE, 0), 'FM999999999999990.00') vIPI,
               TO_CHAR(NVL(I.BASE_CALCULO_IPI, 0), 'FM999999999999990.00') vBCIPI,
               TO_CHAR(NVL(I.ALIQUOTA_IPI_NFE, 0), 'FM99990.00') pIPI,
               NVL(SUBSTR(LPAD(I.SITUACAO_TRIBUTARIA_PIS, 3, '0'), 2, 2), '07') CST_PIS,
               TO_CHAR(NVL(I.BASE_CALCULO_PIS, 0), 'FM999999999999990.00') vBC_PIS,
               TO_CHAR(NVL(I.ALIQUOTA_PERCENTUAL_PIS, 0), 'FM99990.00') pPIS,
               TO_CHAR(NVL(I.VALOR_PIS_NFE, 0), 'FM999999999999990.00') vPIS,
               TO_CHAR(NVL(I.QUANTIDADE, 0), 'FM999999999990.0000') qBCProd,
               TO_CHAR(NVL(I.VALOR_PIS_NFE, 0), 'FM999999999990.0000') vAliqProd,
               NVL(SUBSTR(LPAD(I.SITUACAO_TRIBUTARIA_COFINS, 3, '0'), 2, 2), '07') CST_CONFINS,
               TO_CHAR(NVL(I.BASE_CALCULO_COFINS, 0), 'FM999999999999990.00') vBC_COFINS,
               TO_CHAR(NVL(I.ALIQUOTA_PERCENTUAL_COFINS, 0), 'FM99990.00') pCOFINS,
               TO_CHAR(NVL(I.VALOR_COFINS_NFE, 0), 'FM999999999999990.00') vCOFINS,
               TO_CHAR(NVL(I.QUANTIDADE, 0), 'FM999999999990.0000') qBCProd_COFINS,
               TO_CHAR(NVL(I.VALOR_COFINS_NFE, 0), 'FM999999999990.0000') vAliqProd_COFINS,
               I.SEQUENCIAL_ITEM_ENTRADA
          FROM PALUN_MAT.ITEM_ENTRADA I
          JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
          LEFT JOIN PALUN_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL
          CROSS JOIN PALUN.CONFIG_PALUN CFG)SQL";

// The items of one note (:1), or one item by itself (its nItem is then 1: the record does not keep it).
QString itensEntradaSuprimento(bool umItem) {
    // The filter has to go inside the inline view: ROW_NUMBER counts the rows left after WHERE, so
    // the items of a note are numbered from 1 in the order of SEQUENCIAL_ITEM_ENTRADA. Placed
    // outside, it would have no note column to test and would number the whole table.
    return QString::fromUtf8(kItensEntradaSuprimento) +
           (umItem ? QStringLiteral("\n         WHERE I.SEQUENCIAL_ITEM_ENTRADA = :1) X") : QStringLiteral("\n         WHERE I.SEQUENCIAL_NOTA_ENTRADA = :1) X"));
}

// Text for the table function only: its single argument is the key under which the caller has
// already listed the note numbers in PALUN.CLAUSULA_IN. The staging itself uses
// notaEntradaSuprimento.
QString notasEntradaSuprimento() {
    // IN rather than a join, so a number listed twice under the key still gives its note once.
    return QString::fromUtf8(kNotaEntradaSuprimento) +
           QStringLiteral("\n WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = :1)");
}
// The same select for one note. The company, its CEP and city, the addressee and the addressee's
// CEP are inner joins, so a note lacking one of them yields no row and gerarNfe reports it as not
// found, even though the note itself exists.
QString notaEntradaSuprimento() { return QString::fromUtf8(kNotaEntradaSuprimento) + QStringLiteral("\n WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :1"); }

// One row of a select, by its column names in upper case.
using Linha = QHash<QString, Variant>;

// Runs a select and copies its whole result. The statement is gone when the function returns, so
// callers can write through the same connection while they walk the rows.
std::vector<Linha> linhas(db::Connection& c, const QString& sql, const QList<Variant>& valores) {
    auto st = c.prepare(sql);
    // Positions start at 0 here and at 1 in the SQL: valores[0] feeds :1.
    for (int i = 0; i < valores.size(); ++i) st->bind(i, valores[i]);
    st->execute();
    std::vector<Linha> r;
    while (st->fetch()) {
        Linha l;
        // Upper-case keys are what campo and the direct value() lookups rely on. Two columns whose
        // names differ only in case would share one key, and the later one would win.
        for (int i = 0; i < st->columnCount(); ++i) l.insert(st->column(i).name.toUpper(), st->value(i));
        r.push_back(std::move(l));
    }
    // No row gives an empty vector and no error; whether that is a refusal is decided by each
    // caller.
    return r;
}

// Leaves by exception and never returns, so a line after a check, such as fonte.front() in
// gerarNfe, is not reached with an empty result.
[[noreturn]] void recusa(const QString& texto) { throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: ") + texto); }

// Tells a column that is absent from one that is null: a null value is returned as it is, a name
// the row does not have is refused. A misspelt entry in a column map therefore stops the staging
// instead of storing null unnoticed. The reference points into the row and is good only while that
// row lives unchanged.
const Variant& campo(const Linha& l, const char* nome) {
    const auto i = l.constFind(QString::fromLatin1(nome).toUpper());
    if (i == l.constEnd()) recusa(QStringLiteral("coluna %1 ausente na origem da NF-e").arg(QLatin1String(nome)));
    return *i;
}

// A source value as the column takes it: texts trimmed, blanks as null, numbers from the
// decimal-point text.
Variant converte(const Linha& l, const Coluna& c) {
    // The order of the tests below matters: null first, then the values that need no text form,
    // then the two kinds of text, and the parsing of a number last.
    const Variant& v = campo(l, c.origem);
    if (core::VarIsNull(v)) return {};
    // Dates go on untouched and are bound as DateTime. This is why the map names dtEmi and
    // dtSaiEnt, the raw columns, and not dEmi and dSaiEnt, which the query has already turned into
    // text.
    if (c.tipo == Tipo::Data) return v;
    // Columns the query returns as real numbers, such as CODIGO_EMPRESA, skip the text parsing;
    // those that went through TO_CHAR arrive as text and continue below.
    if (c.tipo == Tipo::Numero && core::VarIsNumeric(v)) return core::VarToFloat(v);
    const QString texto = core::VarToStr(v);
    // Keeps leading and trailing spaces of the text, but a text of blanks only still becomes null.
    if (c.tipo == Tipo::TextoBruto) return texto.trimmed().isEmpty() ? Variant() : Variant(texto);
    const QString t = texto.trimmed();
    // The source queries write ' ' for "no value", and this turns it into null for numbers too: a
    // vFrete of ' ' is stored as null, while '0.00' is stored as 0.
    if (t.isEmpty()) return {};
    if (c.tipo == Tipo::Texto) return t;
    bool ok = false;
    const double n = t.toDouble(&ok);
    // A text that is not a number ends the call, naming the source column, rather than being
    // stored as 0 or null.
    if (!ok) recusa(QStringLiteral("'%1' não é um valor numérico válido (%2)").arg(t, QLatin1String(c.origem)));
    return n;
}

// The bind type comes from the map and not from the value, because a null carries no type of its
// own and still has to be bound as a number, date or text. Both text kinds bind as String.
db::FieldType tipoDe(const Coluna& c) {
    return c.tipo == Tipo::Numero ? db::FieldType::Float : c.tipo == Tipo::Data ? db::FieldType::DateTime : db::FieldType::String;
}

// A column with its value and bind type, as insere and atualiza take it. `nome` is pasted into the
// SQL text, so it has to be a column name fixed in the code and never data.
struct Valor {
    QString nome;
    Variant valor;
    db::FieldType tipo = db::FieldType::Unknown;
    // Goes into the VALUES list word for word, and nothing is bound for that column. Only insere
    // honours it; atualiza binds `valor` for every entry, so an expression passed there would be
    // ignored.
    QString expressao = {};  // an SQL expression in place of the value (a sequence)
};

// One INSERT per source row of the columns of `colunas` plus the values `extras` gives for the row
// (the same names for every row), prepared once.
template <size_t N, class Extras>
void insere(db::Connection& c, const char* tabela, const Coluna (&colunas)[N], const std::vector<Linha>& origens, Extras&& extras) {
    // Stays empty until the first row comes, so with no source rows nothing is prepared or
    // inserted.
    std::unique_ptr<db::Statement> st;
    for (const Linha& origem : origens) {
        // The extras come first and the mapped columns after them; the position in this list is
        // also the number in the placeholder name :C<i>.
        std::vector<Valor> valores = extras(origem);
        for (const Coluna& col : colunas) valores.push_back({QLatin1String(col.destino), converte(origem, col), tipoDe(col)});
        // The SQL is built from the first row alone and reused for the others. The extras must
        // therefore have the same names, the same order and the same entries with an expression
        // for every row, or values would land in the wrong columns.
        if (!st) {
            QStringList nomes, marcas;
            for (size_t i = 0; i < valores.size(); ++i) {
                nomes << valores[i].nome;
                // For an item, id_item_nota at position 0 puts the sequence expression in place of
                // :C0, then id_nota_fiscal is :C1, sequencial_item_entrada :C2 and codigo_produto,
                // the first mapped column, :C3.
                marcas << (valores[i].expressao.isEmpty() ? QStringLiteral(":C%1").arg(i) : valores[i].expressao);
            }
            // The three texts are given to a single arg() call, which fills %1 to %3 in one pass;
            // chained calls would also replace a %n that came in with an earlier text.
            st = c.prepare(QStringLiteral("INSERT /*PRG #8110*/ INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(tabela), nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
        }
        // Entries with an expression have no placeholder to bind. The numbers keep the gap they
        // leave, so C1 stays C1 here as in the SQL text.
        for (size_t i = 0; i < valores.size(); ++i)
            if (valores[i].expressao.isEmpty()) st->bind(QStringLiteral("C%1").arg(i), valores[i].valor, valores[i].tipo);
        // Rows are converted and inserted one at a time. If a later row is refused by converte,
        // the earlier ones have already been executed, and undoing them is left to the transaction
        // around the call.
        st->execute();
    }
}

// The items of the source rows on the record (each in place of its previous copy when `substitui`).
void insereItens(db::Connection& c, double id, const std::vector<Linha>& itens, bool substitui) {
    // Without `substitui` the loop runs over an empty vector and deletes nothing: gerarNfe asks
    // for that because its record is new or has just had its items removed. Either branch gives a
    // temporary vector, which the range-based for keeps alive until the loop ends.
    for (const Linha& l : substitui ? itens : std::vector<Linha>{})
        db::execSql(c, QStringLiteral("DELETE FROM PALUN_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :1 AND SEQUENCIAL_ITEM_ENTRADA = :2"),
                    {id, campo(l, "SEQUENCIAL_ITEM_ENTRADA")});
    // Each item takes its id from the sequence inside the INSERT, as no later step needs it. The
    // stored sequencial_item_entrada is what the DELETE above uses to find this copy when the item
    // is generated again.
    insere(c, "PALUN_NFE.ITEM_NOTA", kColunasItem, itens, [&](const Linha& l) {
        return std::vector<Valor>{{QStringLiteral("id_item_nota"), {}, db::FieldType::Float, QStringLiteral("PALUN_NFE.SQ_ITEM_NOTA.NEXTVAL")},
                                  {QStringLiteral("id_nota_fiscal"), id, db::FieldType::Float},
                                  {QStringLiteral("sequencial_item_entrada"), campo(l, "SEQUENCIAL_ITEM_ENTRADA"), db::FieldType::Float}};
    });
}

// The record's columns rewritten from the source row (those of the inclusion only, and `mantidas`, kept).
void atualiza(db::Connection& c, double id, const Linha& origem, const std::vector<Valor>& extras, const QStringList& mantidas) {
    // The caller's values come first, then the mapped columns. A name must not appear in both,
    // because a column may be set only once in an UPDATE; the number, situation and complementary
    // text are therefore absent from kColunasNota.
    std::vector<Valor> valores = extras;
    for (const Coluna& col : kColunasNota)
        if (!col.soNaInclusao && !mantidas.contains(QLatin1String(col.destino)))
            valores.push_back({QLatin1String(col.destino), converte(origem, col), tipoDe(col)});
    QStringList sets;
    // Placeholders are numbered by position as in insere, but every entry gets one, so the bind
    // loop below has no gaps to skip.
    for (size_t i = 0; i < valores.size(); ++i) sets << QStringLiteral("%1 = :C%2").arg(valores[i].nome).arg(i);
    auto st = c.prepare(QStringLiteral("UPDATE /*PRG #8110*/ PALUN_NFE.NOTA_FISCAL SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE ID_NOTA_FISCAL = :ID"));
    for (size_t i = 0; i < valores.size(); ++i) st->bind(QStringLiteral("C%1").arg(i), valores[i].valor, valores[i].tipo);
    // The record's id has a name of its own, so it stays clear of the C<i> numbering however many
    // columns are set.
    st->bind(QStringLiteral("ID"), id, db::FieldType::Float);
    st->execute();
}

// Called first in both procedures, before the mode is read or any query runs. The comparison
// ignores outer spaces and case, so " es" is accepted; the message shows the origin trimmed but in
// the case it was given.
void exigeOrigem(const Variant& origem) {
    if (core::VarToStr(origem).trimmed().toUpper() != QLatin1String("ES"))
        recusa(QStringLiteral("Regeração da NFe não disponível para a origem ") + core::VarToStr(origem).trimmed());
}

// A null mode counts as 0, the staging.
int modoDe(const Variant& v) { return core::VarIsNull(v) ? 0 : int(core::VarToInt(v)); }

// What decides whether a record may be rewritten: its situation and whether its DANFE was printed.
struct Registro {
    QString situacao;
    int danfe = 0;
};
// Gives nullopt when no record has that id, which can happen when a document's link points to a
// record that is no longer there. reescreve treats that case differently in each mode.
std::optional<Registro> registro(db::Connection& c, double id) {
    const auto r = linhas(c, QStringLiteral("SELECT SITUACAO, NVL(DANFE_IMPRESSO, 0) DANFE FROM PALUN_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :1"), {id});
    if (r.empty()) return std::nullopt;
    // The query reads a null DANFE_IMPRESSO as 0, so a record where it was never filled counts as
    // not printed.
    return Registro{core::VarToStr(r[0].value(QStringLiteral("SITUACAO"))).trimmed(), int(core::VarToInt(r[0].value(QStringLiteral("DANFE"))))};
}

// Whether a record in that state is rewritten in that mode; the regeneration refuses the others.
bool reescreve(const std::optional<Registro>& r, int modo, double id) {
    // In mode 1 the answer is true or an exception, never false. In mode 0 a record that does not
    // qualify gives false, and the caller returns without an error.
    if (modo == 1) {
        // The printed DANFE is not looked at here: a record in 'D' with its DANFE printed is
        // regenerated in mode 1 but left alone in mode 0. A record in 'P' is accepted only in mode
        // 1.
        if (!r || !QStringList{QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("P")}.contains(r->situacao))
            recusa(QStringLiteral("A NF-e %1 na situação %2 não pode ser gerada novamente").arg(qRound64(id)).arg(r ? r->situacao : QStringLiteral("-")));
        return true;
    }
    // All three conditions are needed, and a missing record is false as well, so staging a
    // document whose link leads nowhere changes nothing.
    return r && (r->situacao == QLatin1String("D") || r->situacao == QLatin1String("R")) && r->danfe == 0;
}

// The key, the city, the regime and the times of the document (:1) as the record takes them.
const char* const kEmissaoEntradaSuprimento = R"SQL(SELECT /*PRG #8110*/
       PALUN_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E') CHAVE, PALUN.CODIGO_UF_IBGE(E.UF) UF,
       TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD') EMISSAO, TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD') ENTRADA,
       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA, CE.CODIGO_IBGE MUNICIPIO, NVL(E.REGIME_TRIBUTARIO, 3) CRT
  FROM PALUN_MAT.NOTA_ENTRADA NE
  JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  JOIN PALUN_FIN.CEP CPE ON CPE.CEP = E.CEP
  JOIN PALUN_FIN.CIDADE CE ON CE.ID_CIDADE = CPE.CODIGO_CIDADE
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :1)SQL";

// The addressee's registration indicator from the staged IE.
int indicadorIe(const Linha& l) {
    // Reads the staged field, not the entity's own, so the indicator agrees with the IE in the
    // record. For a farm, that is the producer's registration.
    const QString ie = core::VarToStr(campo(l, "IEdest")).trimmed();
    // The ' ' the query gives for a missing IE is trimmed to nothing and yields 9; "ISENTO" in any
    // case yields 2; any other text, such as a registration number, yields 1.
    return ie.isEmpty() ? 9 : ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

// What the text for the manager reads beside the document's columns (the key and the times only
// when staging: a regenerated record keeps them).
void gravaEmissao(db::Connection& c, double id, const Variant& sequencial, const Linha& origem, bool comChave) {
    // Works as a second UPDATE on a record that must already exist, which is why gerarNfe calls it
    // after insere or atualiza.
    const auto r = linhas(c, QString::fromUtf8(kEmissaoEntradaSuprimento), {sequencial});
    // Leaves the record as it is, without an error. The query joins the same company, CEP and city
    // as the header query, so those joins do not drop a note that gerarNfe has just read.
    if (r.empty()) return;
    const Linha& e = r.front();
    // These three columns are written in both modes; the key, its code and the times are added
    // below only when staging.
    QStringList sets = {QStringLiteral("crt_emit = :CRT"), QStringLiteral("codigo_municipio_emit = :MUN"), QStringLiteral("indicador_ie_dest = :IND")};
    const QString chave = core::VarToStr(e.value(QStringLiteral("CHAVE"))).trimmed();
    const int uf = int(core::VarToInt(e.value(QStringLiteral("UF"))));
    // The query cuts the document's dates down to the day, so the time of day is the database
    // clock at the moment of staging, used for both the issue and the entry.
    const QString hora = core::VarToStr(e.value(QStringLiteral("HORA")));
    const QString emissao = core::VarToStr(e.value(QStringLiteral("EMISSAO")));
    // Keeps the entry from coming before the issue. Dates as YYYY-MM-DD sort as text in calendar
    // order: issue 2026-03-10 and entry 2026-03-08 give 2026-03-10. An empty entry date sorts
    // below everything and also takes the issue date.
    const QString entrada = std::max(emissao, core::VarToStr(e.value(QStringLiteral("ENTRADA"))));
    // The placeholders added here are bound in the second `comChave` block below; a column added
    // to one must be added to the other. The contingency fields are set to NULL directly and need
    // no bind.
    if (comChave)
        sets << QStringLiteral("chave_acesso = :CHAVE") << QStringLiteral("codigo_chave = :CODIGO") << QStringLiteral("data_hora_emissao = :DHEMI")
             << QStringLiteral("data_hora_saida_entrada = :DHSAI") << QStringLiteral("data_hora_contingencia = NULL")
             << QStringLiteral("justificativa_contingencia = NULL");
    auto st = c.prepare(QStringLiteral("UPDATE /*PRG #8110*/ PALUN_NFE.NOTA_FISCAL SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE ID_NOTA_FISCAL = :ID"));
    st->bind(QStringLiteral("CRT"), e.value(QStringLiteral("CRT")), db::FieldType::Float);
    st->bind(QStringLiteral("MUN"), e.value(QStringLiteral("MUNICIPIO")), db::FieldType::Float);
    st->bind(QStringLiteral("IND"), indicadorIe(origem), db::FieldType::Float);
    if (comChave) {
        // A key that does not have 44 characters is stored as null, and its code with it, so the
        // record never holds a code without the key it came from.
        const bool valida = chave.size() == 44;
        st->bind(QStringLiteral("CHAVE"), valida ? Variant(chave) : Variant(), db::FieldType::String);
        // mid() counts from 0, so mid(35, 8) takes digits 36 to 43 and leaves out the check digit,
        // the 44th. The code is stored as a number: "00012345" becomes 12345, and whoever writes
        // it out again has to pad it to eight digits.
        st->bind(QStringLiteral("CODIGO"), valida ? Variant(chave.mid(35, 8).toDouble()) : Variant(), db::FieldType::Float);
        // The date and the time are joined with one space to form the "YYYY-MM-DD hh:mm:ss" that
        // dataHoraNaUf takes. The state is the emitter's, from the company's UF, not the
        // addressee's.
        st->bind(QStringLiteral("DHEMI"), emissao.isEmpty() ? Variant() : Variant(dataHoraNaUf(emissao + QLatin1Char(' ') + hora, uf)), db::FieldType::String);
        // Uses the same time of day as the issue, so when both fall on the same day the two values
        // are equal.
        st->bind(QStringLiteral("DHSAI"), entrada.isEmpty() ? Variant() : Variant(dataHoraNaUf(entrada + QLatin1Char(' ') + hora, uf)), db::FieldType::String);
    }
    st->bind(QStringLiteral("ID"), id, db::FieldType::Float);
    st->execute();
}

// Arguments: a[0] the document's number, a[1] the origin, a[2] the mode. The document's link then
// picks the path: without one the record is inserted and linked, with one it is rewritten if
// reescreve allows it. No commit is issued here, so the steps stand or fall with the caller's
// transaction.
void gerarNfe(CallContext& cc, QList<Variant>& a) {
    exigeOrigem(a[1]);
    const int modo = modoDe(a[2]);
    db::Connection& c = cc.connection;
    // The source is read once, before any write, and the same row serves the header columns, the
    // link and the addressee's indicator.
    const auto fonte = linhas(c, notaEntradaSuprimento(), {a[0]});
    if (fonte.empty()) recusa(QStringLiteral("Nota de origem %1 não encontrada para a NF-e").arg(core::VarToStr(a[0])));
    const Linha& l = fonte.front();
    const Variant vinculo = campo(l, "ID_NOTA_FISCAL");
    const QString inf = core::VarToStr(campo(l, "infCpl")).trimmed();
    // Kept apart from the number because both modes write the complementary text, while only the
    // staging writes the number.
    const std::vector<Valor> textos = {{QStringLiteral("inf_complementares"), inf.isEmpty() ? Variant() : Variant(inf), db::FieldType::String}};
    const QString nnf = core::VarToStr(campo(l, "nNF")).trimmed();
    // Built outside the column map so that the regeneration can leave it out and keep the number
    // already on the record.
    const Valor numero{QStringLiteral("numero_documento"), nnf.isEmpty() ? Variant() : Variant(nnf.toDouble()), db::FieldType::Float};
    // A link of 0 counts as no link, the same as null.
    if (core::VarIsNull(vinculo) || core::VarToFloat(vinculo) == 0) {
        if (modo == 1) recusa(QStringLiteral("A nota de origem %1 não tem NF-e para gerar novamente").arg(core::VarToStr(a[0])));
        // The id is fetched before the INSERT, unlike the items' ids, because the link on the
        // document, gravaEmissao and the items all need it.
        const double id = core::VarToFloat(db::selectValue(c, QStringLiteral("SELECT PALUN_NFE.SQ_NOTA_FISCAL.NEXTVAL FROM DUAL")));
        std::vector<Valor> extras = {{QStringLiteral("id_nota_fiscal"), id, db::FieldType::Float}, numero, textos[0],
                                     {QStringLiteral("origem"), QStringLiteral("ES"), db::FieldType::String},
                                     {QStringLiteral("situacao"), QStringLiteral("D"), db::FieldType::String}};
        // The lambda gives the same extras, the id included, whatever the row, so `fonte` must
        // hold a single row; a second one would be inserted under the same id.
        insere(c, "PALUN_NFE.NOTA_FISCAL", kColunasNota, fonte, [&](const Linha&) { return extras; });
        // This link makes the next call for the document take the rewriting path below, and
        // gerarItemNfe refuses an item whose note does not have it.
        db::execSql(c, QStringLiteral("UPDATE /*PRG #8110*/ PALUN_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = :1 WHERE SEQUENCIAL_NOTA_ENTRADA = :2"),
                    {id, a[0]});
        gravaEmissao(c, id, a[0], l, true);
        // The record was created in this call, so there are no earlier copies to delete.
        insereItens(c, id, linhas(c, itensEntradaSuprimento(false), {a[0]}), false);
        return;
    }
    const double id = core::VarToFloat(vinculo);
    // Must come before any write: in mode 1 it raises for a record that may not be regenerated,
    // and in mode 0 a false ends the call quietly with the record and its items untouched.
    if (!reescreve(registro(c, id), modo, id)) return;
    if (modo == 1) {
        // Series and emission type are held back by name. Number and situation need no mention:
        // they are not in kColunasNota and are not passed as extras, so the UPDATE does not touch
        // them.
        atualiza(c, id, l, textos, {QStringLiteral("serie"), QStringLiteral("forma_emissao")});
    } else {
        std::vector<Valor> extras = textos;
        extras.push_back(numero);
        // Puts a refused record back in typing. gerarItemNfe in mode 0 accepts only that
        // situation.
        extras.push_back({QStringLiteral("situacao"), QStringLiteral("D"), db::FieldType::String});
        atualiza(c, id, l, extras, {});
    }
    gravaEmissao(c, id, a[0], l, modo == 0);
    // Runs in both modes, so items that have since left the document do not stay on the record.
    // After a regeneration the record has no items until GERAR_ITEM_NFE is called for each of
    // them.
    db::execSql(c, QStringLiteral("DELETE FROM PALUN_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :1"), {id});
    if (modo == 0) insereItens(c, id, linhas(c, itensEntradaSuprimento(false), {a[0]}), false);
}

// Arguments: a[0] the document item's number, a[1] the origin, a[2] the mode. It finds the item's
// note and the linked record, checks the record's state and then replaces this one item; the
// header is not touched.
void gerarItemNfe(CallContext& cc, QList<Variant>& a) {
    exigeOrigem(a[1]);
    const int modo = modoDe(a[2]);
    db::Connection& c = cc.connection;
    // Starts from the item because the caller gives neither the note nor the record; the link is
    // read from the note as it stands now, including one GERAR_NFE has just written.
    const auto nota = linhas(c, QStringLiteral("SELECT I.SEQUENCIAL_NOTA_ENTRADA, N.ID_NOTA_FISCAL FROM PALUN_MAT.ITEM_ENTRADA I"
                                               " JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                                               " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :1"),
                             {a[0]});
    if (nota.empty()) recusa(QStringLiteral("Item de origem %1 não encontrado para a NF-e").arg(core::VarToStr(a[0])));
    const Variant vinculo = nota[0].value(QStringLiteral("ID_NOTA_FISCAL"));
    // Refused in both modes: an item cannot create the record, so GERAR_NFE has to run first.
    if (core::VarIsNull(vinculo)) recusa(QStringLiteral("A nota do item de origem %1 não tem NF-e").arg(core::VarToStr(a[0])));
    const double id = core::VarToFloat(vinculo);
    // Modo 0 follows GERAR_NFE: only a record it has just rewritten (in typing, no DANFE printed).
    const auto r = registro(c, id);
    // reescreve is not used for mode 0 because it would also accept 'R', while a refused record
    // that GERAR_NFE has rewritten is already 'D'. An 'R' found here was therefore not staged and
    // is left alone without an error; in mode 1 reescreve raises instead.
    if (modo == 0 ? !(r && r->situacao == QLatin1String("D") && r->danfe == 0) : !reescreve(r, modo, id)) return;
    // Replacing matters in mode 0, where GERAR_NFE has already inserted all the items: without the
    // DELETE the item would be on the record twice. It also lets the same item be generated again
    // at any time.
    insereItens(c, id, linhas(c, itensEntradaSuprimento(true), {a[0]}), true);
}

}  // namespace

// Makes the two procedures and the two source queries callable by their package names. The counts
// are the arguments each takes: the handlers read a[0] to a[2], so 3 must stay in step with them.
void registerGeracaoNfe(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_NFE.PKG_NOTA_FISCAL.GERAR_NFE"), 3, gerarNfe);
    r.addProcedure(QStringLiteral("PALUN_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"), 3, gerarItemNfe);
    // A table function is registered as SQL text and its one argument is the query's :1, here the
    // key in PALUN.CLAUSULA_IN.
    r.addTableFunction(QStringLiteral("PALUN_NFE.PKG_NOTA_FISCAL.NOTAS_ORIGEM_NFE_ES"), 1, notasEntradaSuprimento());
    // Here :1 is the note's number. The whole-note form is used, so nItem runs over all the items
    // of the note.
    r.addTableFunction(QStringLiteral("PALUN_NFE.PKG_ITEM_NOTA.ITENS_ORIGEM_NFE_ES"), 1, itensEntradaSuprimento(false));
}

}  // namespace server::packages
