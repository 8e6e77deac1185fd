/*
 * Holds the Oracle SQL for bringing electronic documents in as entry notes: the pending list, the
 * MultiCT-e feed, the manifest history and the parameters around them. Small helpers return SQL
 * fragments that QString::arg puts into larger templates, and the finished texts sit in constants
 * built once at program start. Nothing is run here; the named parameters have to be bound first.
 * Global initialisers in other source files must not read these constants, since the order of
 * initialisation across files is not fixed.
 */
#include "entry/U_Nota_Entrada_Novo_Documentos_SQL.h"

namespace documentos_sql {

// Returns an SQL expression, not a description. The argument is pasted in as it stands, so it must
// be a column reference valid in the surrounding query, such as H.EVENTO. The digit and letter
// codes of an event share one wording: '1' and 'CO' both give Confirmação da Operação. The DECODE
// has no default, so an unlisted code or a null gives NULL.
QString DescricaoEvento(const QString& coluna) {
    return QStringLiteral("DECODE(%1,'1','Confirmação da Operação','CO','Confirmação da Operação',"
                          "'2','Ciência da Operação','CC','Ciência da Operação','3','Desconhecimento','DO','Desconhecimento',"
                          "'4','Operação não Realizada','OR','Operação não Realizada','X','Desacordo')")
        .arg(coluna);
}

namespace {

// The CT-e's own values, read from the first stored XML of its key.
QString doXml(const char* caminho) {
    // The fragment reads alias X, so the query that takes it must join the XML table under that
    // name. The path steps carry no prefix, so without the namespace argument they would not match
    // the CT-e elements.
    return QStringLiteral("EXTRACTVALUE(XMLTYPE(X.ARQUIVO_XML), '%1', 'xmlns=\"http://www.portalfiscal.inf.br/cte\"')")
        .arg(QLatin1String(caminho));
}

// For CT-e rows the issuer's CNPJ and name come from the stored XML first and then from the MDE
// columns, whereas the total takes MDE.VALOR_TOTAL first and the XML only when that is null. The
// name falls back further to the supplier table and then to a fixed text. The MAX and MIN
// subqueries pick one manifest event and one XML per key, so the joins don't repeat a document:
// with history ids 10 and 14, only 14 is joined.
QString importaXML() {
    // CADASTRADO can be constant because NOT EXISTS drops keys already in NOTA_ENTRADA, whatever
    // their company. TRUNC keeps a document issued at 18:30 on the final day; ELIMINAR_FILTRO_DATA
    // = 1 switches the period off. The FILTRO marker is a plain SQL comment placed where further
    // AND terms fit. ORDER BY 2 sorts by position, so the id must stay the second column.
    return QStringLiteral(
               "/*PRG #1753*/ SELECT DISTINCT 0 \"CHECK\", MDE.ID_MDECONSULTARETORNO, MDE.CHAVE, MDE.SITUACAO_NFE SITUACAO, MDE.SERIE, MDE.NNF,\n"
               " DECODE(MDE.TIPO_CONSULTA, 'CTE', NVL(%1, MDE.CNPJ_EMITENTE), MDE.CNPJ_EMITENTE) CNPJ,\n"
               " NVL(DECODE(MDE.TIPO_CONSULTA, 'CTE', %2), NVL(MDE.NOME_EMITENTE, NVL(F.RAZAO_SOCIAL, '<NÃO IDENTIFICADO>'))) NOMEEMITENTE,\n"
               " NVL(MDE.VALOR_TOTAL, DECODE(MDE.TIPO_CONSULTA, 'CTE', TO_NUMBER(%3))) VALORTOTAL,\n"
               " MDE.DHEMI DTEMISSAO, MDE.HANDLE, MDE.TIPO_CONSULTA ESPECIE,\n"
               " DECODE(MDE.XML_DOWNLOAD, 'S', 'Sim', 'Não') XML, 'Não' CADASTRADO,\n"
               " H.EVENTO, %4 MDEDESCRICAO,\n"
               " MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,\n"
               " DECODE(H.ID_HISTORICO_MANIFESTO, NULL, 'Não', DECODE(H.EVENTO, '1', 'Sim/Confirmado', 'Sim')) MDE,\n"
               " CASE WHEN EXISTS (SELECT 1 FROM PALUN_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = MDE.CHAVE)\n"
               "      THEN 'Sim' ELSE 'Não' END MULTICTE,\n"
               " NVL(MDE.IGNORAR_IMPORTACAO, 0) IGNORAR_IMPORTACAO, MDE.NSU, MDE.CODIGO_EMPRESA\n"
               "FROM PALUN_FIS.MDE_CONSULTARETORNO MDE\n"
               " LEFT JOIN PALUN_NFE.HISTORICO_MANIFESTO H ON H.CHAVE_ACESSO = MDE.CHAVE\n"
               "       AND H.ID_HISTORICO_MANIFESTO = (SELECT MAX(H2.ID_HISTORICO_MANIFESTO) FROM PALUN_NFE.HISTORICO_MANIFESTO H2\n"
               "                                        WHERE H2.CHAVE_ACESSO = MDE.CHAVE)\n"
               " LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CGC = REPLACE(MDE.CNPJ_EMITENTE, CHR(13), '')\n"
               " LEFT JOIN PALUN_FIS.MDE_XMLNFE X ON MDE.TIPO_CONSULTA = 'CTE'\n"
               "       AND X.ID_MDE_XMLNFE = (SELECT MIN(X2.ID_MDE_XMLNFE) FROM PALUN_FIS.MDE_XMLNFE X2\n"
               "                               WHERE X2.CHAVE = MDE.CHAVE AND X2.ARQUIVO_XML IS NOT NULL)\n"
               "WHERE MDE.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
               "  AND ((TRUNC(MDE.DHEMI) >= :DATA_INICIAL AND TRUNC(MDE.DHEMI) <= :DATA_FINAL) OR (:ELIMINAR_FILTRO_DATA = 1))\n"
               "  AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA N WHERE N.CHAVE_ACESSO_NFE = MDE.CHAVE)\n"
               "  AND NVL(MDE.IGNORAR_IMPORTACAO, 0) = :IGNORAR_IMPORTACAO\n"
               "  /*FILTRO*/\n"
               "ORDER BY 2 DESC")
        .arg(doXml("//cteProc/CTe/infCte/emit/CNPJ/text()"), doXml("//cteProc/CTe/infCte/emit/xNome/text()"),
             doXml("//cteProc/CTe/infCte/vPrest/vTPrest/text()"), DescricaoEvento(QStringLiteral("H.EVENTO")));
}

// One select of the feed's union: the document table, its own columns and the ones it lacks.
QString selectMultiCTe(const char* tipo, const char* tabela, const char* id, bool principal) {
    // UNION ALL pairs columns by position, so both variants must keep the same six columns in the
    // same order, with NULL where the complementary table has no counterpart. The trailing comma
    // is needed because %4 runs straight into I.CTE_NUMERO.
    const QString proprias = principal ? QStringLiteral("I.SEQUENCIAL_ROMANEIO, I.SEQUENCIAL_PEDIDO, I.INTEGRADO, I.PROTOCOLO_INTEGRACAO, "
                                                        "I.PROTOCOLO_INTEGRACAO_CARGA, I.TOKEN_NF, ")
                                       : QStringLiteral("NULL SEQUENCIAL_ROMANEIO, NULL SEQUENCIAL_PEDIDO, I.INTEGRADO, I.PROTOCOLO_INTEGRACAO, "
                                                        "NULL PROTOCOLO_INTEGRACAO_CARGA, NULL TOKEN_NF, ");
    // With principal set, the LEFT JOIN keeps a CT-e that has no MDE row, leaving its MDE,
    // supplier and client columns null; otherwise the INNER JOIN drops it. If the CNPJ matches
    // both a supplier and a client, the supplier code wins.
    return QStringLiteral(
               "SELECT '%1' TIPO, I.%3 ID_ITEM_MULTICTE, %4"
               "I.CTE_NUMERO, I.CTE_SERIE, I.CTE_CHAVE_ACESSO, I.CTE_DATA_EMISSAO, I.CTE_SITUACAO, I.CTE_XML, %5 CTE_PDF,\n"
               " I.CTE_LOG_ERROS, I.CTE_FINALIZADO,\n"
               " MDE.ID_MDECONSULTARETORNO, MDE.CHAVE, MDE.SITUACAO_NFE SITUACAO, MDE.SERIE, MDE.NNF, MDE.CNPJ_EMITENTE CNPJ,\n"
               " MDE.NOME_EMITENTE NOMEEMITENTE, MDE.VALOR_TOTAL VALORTOTAL, MDE.DHEMI DTEMISSAO, MDE.HANDLE, MDE.TIPO_CONSULTA ESPECIE,\n"
               " DECODE(MDE.XML_DOWNLOAD, 'S', 'Sim', 'Não') XML, MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,\n"
               " NVL(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) CODIGO_CLIENTE_FORNECEDOR,\n"
               " DECODE(I.CTE_SITUACAO, 'A', 'Autorizada', 'C', 'Cancelada', 'G', 'Denegada', 'D', 'Digitação', 'P', 'Processamento',\n"
               "        'R', 'Rejeitada', 'T', 'Transmitida', 'V', 'Validada', 'I', 'Incompleta') DESCRICAO_CTE_SITUACAO,\n"
               " N.SEQUENCIAL_NOTA_ENTRADA, N.SITUACAO SITUACAO_NOTA_ENTRADA, N.NOTA_ENTRADA DOCUMENTO_NOTA_ENTRADA,\n"
               " N.DATA_EMISSAO EMISSAO_NOTA_ENTRADA, N.SERIE SERIE_NOTA_ENTRADA\n"
               "FROM %2 I\n"
               " %6 JOIN PALUN_FIS.MDE_CONSULTARETORNO MDE ON MDE.CHAVE = I.CTE_CHAVE_ACESSO\n"
               " LEFT JOIN PALUN_MAT.NOTA_ENTRADA N ON N.CHAVE_ACESSO_NFE = I.CTE_CHAVE_ACESSO\n"
               " LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CGC = MDE.CNPJ_EMITENTE\n"
               " LEFT JOIN PALUN_FIN.CLIENTE C ON C.CGC = MDE.CNPJ_EMITENTE\n"
               "WHERE I.CTE_FINALIZADO = 0\n"
               "  AND ((TRUNC(I.CTE_DATA_EMISSAO) >= :DATA_INICIAL AND TRUNC(I.CTE_DATA_EMISSAO) <= :DATA_FINAL) OR (:ELIMINAR_FILTRO_DATA = 1))\n"
               "  /*FILTRO*/\n")
        .arg(QLatin1String(tipo), QLatin1String(tabela), QLatin1String(id), proprias,
             principal ? QStringLiteral("I.CTE_PDF") : QStringLiteral("NULL"), principal ? QStringLiteral("LEFT") : QStringLiteral("INNER"));
}

}  // namespace

const QString ImportaXML = importaXML();

// Company 0 stands for the one returned by GET_EMPRESA; another value, say 5, is used as given.
const QString ParametrosEDoc = QStringLiteral(
    "SELECT P.XML_USUARIO, LOWER(P.XML_HOST) XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_SENHA, P.EDOC_SERIE_SCAN, "
    "P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, PALUN.SO_NUMERO(E.CGC) CNPJ, P.IDENTIFICACAO_AMBIENTE_NFE, UF.FUSO_HORARIO, E.UF "
    "FROM PALUN_NFE.PARAMETROS P, PALUN_FIS.EMPRESA E, PALUN_MAT.ESTADO UF "
    "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND UF.UF = E.UF "
    "AND P.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, PALUN.PKG_PALUN.GET_EMPRESA, :CODIGO_EMPRESA)");

// Takes the record with the highest id for the key, whatever its event; a key without history
// gives no row.
const QString ResultadoCiencia = QStringLiteral(
    "SELECT H.WEBSERVICE_RETORNO FROM PALUN_NFE.HISTORICO_MANIFESTO H "
    "WHERE H.ID_HISTORICO_MANIFESTO = (SELECT MAX(ULTIMA_MANIFESTO.ID_HISTORICO_MANIFESTO) FROM PALUN_NFE.HISTORICO_MANIFESTO ULTIMA_MANIFESTO "
    "WHERE ULTIMA_MANIFESTO.CHAVE_ACESSO = H.CHAVE_ACESSO) AND H.CHAVE_ACESSO = :CHAVE");

const QString ConsultaNota = QStringLiteral(
    "SELECT * FROM PALUN_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CHAVE_ACESSO_NFE = :CHAVE_ACESSO");

// The final ORDER BY sorts the whole union by id, mixing both tables; TIPO tells them apart. The
// FILTRO marker occurs once in each half, so a filter must go into both.
const QString MultiCTE = QStringLiteral("/*PRG #1753*/ ") +
                         selectMultiCTe("MultiCTe", "PALUN_VEN.ITEM_MULTICTE", "ID_ITEM_MULTICTE", true) + QStringLiteral("UNION ALL\n") +
                         selectMultiCTe("MultiCTe Complementar", "PALUN_VEN.MULTICTE_COMPLEMENTAR", "ID_MULTICTE_COMPLEMENTAR", false) +
                         QStringLiteral("ORDER BY 2 DESC");

// Accepts the company itself or one that lists it as a branch: if FILIAL links company 1 to branch
// 3, asking for 3 admits rows of 3 and 1. Parameters and account are tested separately, so several
// rows can return, in no set order.
const QString ParametroMultiCte = QStringLiteral(
    "SELECT P.CODIGO_EMPRESA, NVL(P.MULTICTE_CATEGORIA,0) MULTICTE_CATEGORIA, NVL(P.MULTICTE_COMP_CATEGORIA,0) MULTICTE_COMP_CATEGORIA, "
    "NVL(P.MULTICTE_CONTA_CONTABIL,0) MULTICTE_CONTA_CONTABIL, NVL(P.MULTICTE_OBJETO_CUSTO,0) MULTICTE_OBJETO_CUSTO, "
    "CC_MC.DESCRICAO DESCR_CONTA_CONTABIL_MC, OC_MC.DESCRICAO DESCR_OBJETO_CUSTO_MC, NVL(CC_MC.POSSUI_CENTRO_CUSTO,0) POSSUI_CENTRO_CUSTO, "
    "CC_MC.CONTA FROM PALUN_VEN.PARAMETROS P "
    "LEFT JOIN PALUN_GER.OBJETO_CUSTO OC_MC ON OC_MC.CODIGO_OBJETO_CUSTO = P.MULTICTE_OBJETO_CUSTO "
    "LEFT JOIN PALUN_FIS.CONTA_CONTABIL CC_MC ON CC_MC.CONTA = P.MULTICTE_CONTA_CONTABIL "
    "WHERE ((CC_MC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR (CC_MC.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL E "
    "WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) "
    "AND ((P.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR (P.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL E "
    "WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))");

// Sorts by event date, with the id only breaking ties, so the first row can differ from the event
// ImportaXML shows, which is chosen by highest id.
const QString Historico = QStringLiteral("SELECT H.*, ") + DescricaoEvento(QStringLiteral("H.EVENTO")) +
                          QStringLiteral(" DESCR_EVENTO FROM PALUN_NFE.HISTORICO_MANIFESTO H WHERE H.CHAVE_ACESSO = :CHAVE "
                                         "ORDER BY H.DATA_EVENTO DESC, H.ID_HISTORICO_MANIFESTO DESC");

}  // namespace documentos_sql
