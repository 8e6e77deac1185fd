/*
 * Sends the orders of a loading list to the Safe Trace service, one XML document per order, and
 * records the outcome in the database. The path starts in envia, which checks the company's
 * parameters and walks the orders; each order is read into a romaneio/pedido object tree,
 * serialised and stored, then read back over a second connection and handed to an ISafeTraceEnvio.
 * Storing must come before sending, because the sender reads the stored text and not the tree. A
 * failure marks the loading list, queues a notice and is thrown again with a prefix. The
 * raw-material query also shares rows of PALUN.CLAUSULA_IN under one fixed key.
 */
#include "integrations/monitoring/U_IntegracaoSafeTrace.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_FilaNotificacoes.h"
#include "frame/U_Global_Library.h"
#include "integrations/monitoring/U_IntegracaoMonitoramento.h"
#include "platform/core/Codecs.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "proxies/monitoramento/WSIntegracaoSafeTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <set>

using namespace WSIntegracaoSafeTrace;

// Named, so that a unity batch with the trip upload keeps the two units' helpers apart.
namespace rastreabilidade {
namespace {

// Database name of the main connection, and the default of prepara. The stored documents are the
// exception: they are read for sending over the connection that ConexaoSafeTrace opens.
const QString kBase = QStringLiteral("Data_Base");
// Outermost prefix, added by envia. Prefixes stack, so an error while loading an order reaches the
// caller as this text, then kFalhaGeracao, then the cause.
const QString kFalhaEnvio = QStringLiteral("Falha no envio do XML. Erro: ");
const QString kFalhaGeracao = QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ");
const QString kFalhaSerializacao = QStringLiteral("Erro na gravação do XML de Integração Safe Trace - Serialização dos dados - ");
const QString kFalhaGravacao = QStringLiteral("Erro na gravação do XML de Integração Safe Trace ");
const QString kFalhaComunicacao = QStringLiteral("Falha na comunicação com o WebService Safe Trace ");
// The boxes' production tables of one order, for the raw-material statement.
constexpr int kChaveTabelas = 1142;

const QString SQL_PARAMETROS = QStringLiteral(
    "SELECT PR.INTEGRA_SAFE_TRACE, PR.URL_SAFE_TRACE, PR.USUARIO_SAFE_TRACE, PR.SENHA_SAFE_TRACE,\n"
    "       PR.DESTINATARIO_SAFE_TRACE, PR.ID_AUTO_TEXTO_SAFE_TRACE\n"
    "  FROM PALUN_VEN.PARAMETROS PR\n"
    " WHERE PR.CODIGO_EMPRESA = :CODIGO_EMPRESA");

// The client shares its root tax number with a client that takes part.
#define CLIENTE_RASTREADO(cl)                                                                          \
    "EXISTS (SELECT 1 FROM PALUN_FIN.CLIENTE CS WHERE NVL(CS.ATIVO_SAFE_TRACE, 0) = 1\n"               \
    "           AND NVL(CS.CGC_MATRIZ, CS.CGC) = NVL(" cl ".CGC_MATRIZ, " cl ".CGC))"

// Passing 0 as SEQUENCIAL_PEDIDO turns the DECODE into a comparison of the column with itself, so
// all the loading list's orders pass; another value keeps that one order. envia uses 0 to walk the
// list, and CarregaDadosSafeTrace uses the single order. The client test works on the root tax
// number, so an order also qualifies when another client of the same group has the flag.
const QString SQL_PEDIDOS = QStringLiteral(
    "SELECT PD.SEQUENCIAL_PEDIDO, PR.DESTINATARIO_SAFE_TRACE, E.SIF, COUNT(1) OVER () QTDE_REG\n"
    "  FROM PALUN_VEN.PEDIDO PD\n"
    "  JOIN PALUN_VEN.PARAMETROS PR ON PR.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n"
    "  JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n"
    "  JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
    " WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    "   AND NVL(PR.INTEGRA_SAFE_TRACE, 0) = 1\n"
    "   AND PD.SEQUENCIAL_PEDIDO = DECODE(:SEQUENCIAL_PEDIDO, 0, PD.SEQUENCIAL_PEDIDO, :SEQUENCIAL_PEDIDO)\n"
    "   AND " CLIENTE_RASTREADO("CL") "\n"
    " ORDER BY PD.SEQUENCIAL_PEDIDO");

// A row: the order, whose own client takes part, has no stored document yet.
const QString SQL_SEM_DOCUMENTO = QStringLiteral(
    "SELECT 1\n"
    "  FROM PALUN_VEN.PEDIDO PD\n"
    "  JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
    "  LEFT JOIN PALUN_VEN.SAFETRACE_PEDIDO SP ON SP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO\n"
    " WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    "   AND PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   AND NVL(CL.ATIVO_SAFE_TRACE, 0) = 1\n"
    "   AND SP.XML_REMESSA IS NULL");

// A weight with a point as decimal and a comma as group separator, whatever the session's language.
#define PESO_TEXTO(v) "TRIM(TO_CHAR(" v ", '9,990.000'))"

// One row per lot assigned to an item of the order. The product code is the highest EAN registered
// with standard 13 for the company, or the product's own bar code when there is none, cut to 13
// characters. ID_LOTE_ENTRADA and ID_TABELA_PCP are not sent: carregaCaixas needs them to look up
// the raw material. QTDE_REG repeats the row count on each row, so that the array can be reserved
// from the first one.
const QString SQL_CAIXAS = QStringLiteral(
    "SELECT 2 CODIGO_ARQUIVO, SUBSTR(TO_CHAR(PD.SEQUENCIAL_PEDIDO), 1, 10) NUMERO_PEDIDO,\n"
    "       SUBSTR(NVL((SELECT MAX(EAN.CODIGO) FROM PALUN_VEN.PRODUTO_EAN EAN\n"
    "                    WHERE EAN.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND EAN.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n"
    "                      AND EAN.PADRAO = '13'), P.CODIGO_BARRA), 1, 13) CODIGO_PRODUTO,\n"
    "       SUBSTR(P.DESCRICAO, 1, 25) NOME_PRODUTO,\n"
    "       " PESO_TEXTO("IPL.PESO") " PESO_LIQUIDO_PRODUTO,\n"
    "       SUBSTR(LE.NUMERO_CAIXA, 1, 15) ID_CAIXA,\n"
    "       TO_CHAR(LE.DATA_PRODUCAO, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' DATA_DESOSSA,\n"
    "       CASE WHEN LE.DATA_ABATE IS NULL THEN NULL ELSE TO_CHAR(LE.DATA_ABATE, 'YYYY-MM-DD') || ' UTC' END INT,\n"
    "       LE.CODIGO_SIF SIF_FRIGORIFICO, NS.NOTA_SAIDA NUMERO_NOTA, LE.PALETE_EXPEDICAO PALETE,\n"
    "       PALUN.SO_NUMERO(CL.CGC) CNPJ_DESTINO, LE.ID_LOTE_ENTRADA, LE.ID_TABELA_PCP, COUNT(1) OVER () QTDE_REG\n"
    "  FROM PALUN_VEN.ITEM_PEDIDO IP\n"
    "  JOIN PALUN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "  JOIN PALUN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IPL.ID_LOTE\n"
    "  JOIN PALUN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "  JOIN PALUN_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
    "  JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
    "  LEFT JOIN PALUN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO\n"
    " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   AND " CLIENTE_RASTREADO("CL") "\n"
    " ORDER BY IPL.ID_ITEM_PEDIDO_LOTE");

#undef CLIENTE_RASTREADO

// A null date has to stay null. Oracle treats null as empty text when concatenating, so without
// the CASE a missing date would come out as the bare suffix ' UTC'.
#define DATA_DIA_UTC(d) "CASE WHEN " d " IS NULL THEN NULL ELSE TO_CHAR(" d ", 'YYYY-MM-DD') || ' UTC' END"

// A plant without slaughter records: the date and SIF of a box's raw material.
const QString SQL_DATA_MATERIA_PRIMA = QStringLiteral(
    "SELECT " DATA_DIA_UTC("NVL(LE.DATA_ABATE, OP.DATA_ABATE)") " INT_MATERIA_PRIMA, OP.CODIGO_SIF SIF\n"
    "  FROM PALUN_PCP.LOTE_ENTRADA LE\n"
    "  JOIN PALUN_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = LE.ID_TABELA_PCP\n"
    " WHERE LE.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL\n"
    "UNION ALL\n"
    "SELECT " DATA_DIA_UTC("NVL(LE.DATA_ABATE, IRP.DATA_ABATE)") " INT_MATERIA_PRIMA, IRP.CODIGO_SIF SIF\n"
    "  FROM PALUN_PCP.LOTE_ENTRADA LE\n"
    "  JOIN PALUN_VEN.ITEM_RECEPCAO_PRODUTO IRP ON IRP.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO\n"
    " WHERE LE.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA");

#undef DATA_DIA_UTC

// The deboned lots behind an order's boxes that lead to slaughter records: directly, or through a
// first production table (second stage).
#define LOTES_DESOSSADOS                                                                                          \
    "SELECT LD.ID_LOTE_ENTRADA\n"                                                                                 \
    "  FROM PALUN_VEN.ITEM_PEDIDO IP\n"                                                                           \
    "  JOIN PALUN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"            \
    "  JOIN PALUN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IPL.ID_LOTE\n"                                      \
    "  JOIN PALUN_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = LE.ID_TABELA_PCP\n"                                  \
    "  JOIN PALUN_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO\n"                       \
    "  JOIN PALUN_PCP.LOTE_ENTRADA LD ON LD.ID_LOTE_ENTRADA = PDS.ID_LOTE_ENTRADA AND LD.ID_QUARTEIO IS NOT NULL\n" \
    " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"                                                          \
    "UNION\n"                                                                                                     \
    "SELECT LD1.ID_LOTE_ENTRADA\n"                                                                                \
    "  FROM PALUN_VEN.ITEM_PEDIDO IP\n"                                                                           \
    "  JOIN PALUN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"            \
    "  JOIN PALUN_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IPL.ID_LOTE\n"                                      \
    "  JOIN PALUN_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = LE.ID_TABELA_PCP\n"                                  \
    "  JOIN PALUN_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO\n"                       \
    "  JOIN PALUN_PCP.LOTE_ENTRADA LD ON LD.ID_LOTE_ENTRADA = PDS.ID_LOTE_ENTRADA AND LD.ID_QUARTEIO IS NULL\n"    \
    "  JOIN PALUN_PCP.ORDEM_PRODUCAO OP1 ON OP1.ID_TABELA_PCP = LD.ID_TABELA_PCP\n"                                \
    "  JOIN PALUN_PEC.PESAGEM_DESOSSA PDS1 ON PDS1.ID_ORDEM_PRODUCAO = OP1.ID_ORDEM_PRODUCAO\n"                    \
    "  JOIN PALUN_PCP.LOTE_ENTRADA LD1 ON LD1.ID_LOTE_ENTRADA = PDS1.ID_LOTE_ENTRADA AND LD1.ID_QUARTEIO IS NOT NULL\n" \
    " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"

// Finds the database links of the units that the order's deboned lots came from. MIN(DESCRICAO)
// gives each link one unit name, which linkDoPedido puts in its error message.
const QString SQL_DBLINK = QStringLiteral(
    "SELECT U.DBLINK, MIN(U.DESCRICAO) UNIDADE\n"
    "  FROM PALUN.UNIDADE U\n"
    " WHERE U.DBLINK IS NOT NULL\n"
    "   AND U.CODIGO_EMPRESA IN (SELECT CIR.CODIGO_EMPRESA_ORIGEM FROM PALUN_VEN.CONSISTENCIA_ITEM_RECEPCAO CIR\n"
    "                             WHERE CIR.ID_LOTE_ENTRADA IN (" LOTES_DESOSSADOS "))\n"
    " GROUP BY U.DBLINK\n"
    " ORDER BY U.DBLINK");

#undef LOTES_DESOSSADOS

// The columns of an entry; %1 follows each slaughter-side table (empty, or "@" and the link).
#define COLUNAS_ENTRADA(tp, pds)                                                                                   \
    "SELECT 1 CODIGO_ARQUIVO, " tp ".ID_TABELA_PCP NUMERO_PEDIDO,\n"                                                \
    "       TO_CHAR(LA.DATA, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' DATA_ABATE, LA.SEQUENCIAL_LOTE LOTE_ABATE,\n"       \
    "       RA.SEQUENCIAL_ABATE SEQUENCIAL_ABATE_LOTE, RA.SEXO, Q.BANDA, RA.QTDE_DENTES, QC.DESCRICAO ACABAMENTO,\n"  \
    "       " PESO_TEXTO("CASE WHEN Q.BANDA = 1 THEN CP.PESO1 ELSE CP.PESO2 END") " PESO_CARCACA_QUENTE,\n"          \
    "       TO_CHAR(" pds ".DATA_PESAGEM, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' DATA_DESOSSA,\n"                       \
    "       " pds ".ID_PESAGEM_DESOSSA LOTE_DESOSSA, F.DESCRICAO NOME_QUARTO,\n"                                     \
    "       EF.SIF SIF_FRIGORIFICO, EF.RAZAO_SOCIAL RAZAO_SOCIAL_FRIGORIFICO, PALUN.SO_NUMERO(EF.CGC) CNPJ_FRIGORIFICO,\n" \
    "       EF.UF UF_FRIGORIFICO, EF.CIDADE MUNICIPIO_FRIGORIFICO, PR.DESCRICAO NOME_PROPRIEDADE,\n"                \
    "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN PR.DESCRICAO ELSE EN.NOME END RAZAO_SOCIAL_PROPRIEDADE,\n" \
    "       PALUN.SO_NUMERO(NVL(PR.CNPJ_PROPRIEDADE, EN.CPF_CNPJ)) CNPJ_PROPRIEDADE,\n"                             \
    "       CI.UF UF_PROPRIEDADE, CI.DESCRICAO MUNICIPIO_PROPRIEDADE, CI.LATITUDE LATITUDE_PROPRIEDADE,\n"          \
    "       CI.LONGITUDE LONGITUDE_PROPRIEDADE, PR.NIRF NIRF_PROPRIEDADE, PR.CAR, PR.ID_PROPRIEDADE_RURAL COD_PROPRIEDADE,\n" \
    "       (SELECT MAX(NF.NUMERO_NOTA_FISCAL_PRODUTOR) FROM PALUN_PEC.NOTA_FISCAL_PRODUTOR%1 NF\n"                  \
    "         WHERE NF.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) NF_PROPRIEDADE,\n"                             \
    "       (SELECT MAX(RG.NUMERO_GTA) FROM PALUN_PEC.RECEBIMENTO_GADO%1 RG\n"                                       \
    "         WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) GTA,\n"                                       \
    "       (SELECT MAX(GE.DESCRICAO) FROM PALUN_PEC.RECEBIMENTO_GADO%1 RG\n"                                        \
    "          JOIN PALUN_PEC.GRUPO_ESPECIE%1 GE ON GE.ID_GRUPO_ESPECIE = RG.ID_GRUPO_ESPECIE\n"                     \
    "         WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) TIPO_PROTEINA,\n"                             \
    "       LD.CODIGO_SIF SIF_DESOSSA, LD.ID_ITEM_RECEPCAO_PRODUTO\n"

// The joins from a quarter to its slaughter record, cattle purchase, farm and plant, shared by
// both stages. The caller supplies how the owner entity is reached and which join the postal code
// uses. With LEFT JOIN a farm whose postal code has no match keeps its row with an empty city;
// with JOIN that row drops out.
#define ABATE(entidade, cep)                                                                                        \
    "  JOIN PALUN_PEC.REGISTRO_ABATE%1 RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"                          \
    "  LEFT JOIN PALUN_PEC.CARCACA_PESAGEM%1 CP ON CP.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE\n"                   \
    "  LEFT JOIN PALUN_PEC.QUALIDADE_CARCACA%1 QC ON QC.ID_QUALIDADE_CARCACA = CP.ID_QUALIDADE_CARCACA\n"           \
    "  JOIN PALUN_PEC.LOTE_ABATE%1 LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE\n"                                     \
    "  JOIN PALUN_PEC.ORDEM_COMPRA_GADO%1 OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO\n"                 \
    "  JOIN PALUN_PEC.PROPRIEDADE_RURAL%1 PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL\n"                \
    entidade                                                                                                        \
    "  " cep " PALUN_FIN.CEP%1 CE ON CE.CEP = PR.CEP\n"                                                              \
    "  " cep " PALUN_FIN.CIDADE%1 CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE\n"                                           \
    "  JOIN PALUN_FIS.EMPRESA%1 EF ON EF.CODIGO_EMPRESA = RA.CODIGO_EMPRESA\n"

// First stage: the lot weighed at deboning comes straight from a quarter, so TP is both the table
// that is filtered and the one reported. Tables up to QUARTEIO carry no %1 and are read locally
// even in the linked version; just the slaughter side moves to the remote database.
const QString SQL_ABATE = QStringLiteral(
    COLUNAS_ENTRADA("TP", "PDS")
    "  FROM PALUN_PCP.TABELA_PCP TP\n"
    "  LEFT JOIN PALUN_PCP.FAMILIA F ON F.CODIGO_FAMILIA = TP.CODIGO_FAMILIA\n"
    "  JOIN PALUN_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = TP.ID_TABELA_PCP\n"
    "  JOIN PALUN_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO\n"
    "  JOIN PALUN_PCP.LOTE_ENTRADA LD ON LD.ID_LOTE_ENTRADA = PDS.ID_LOTE_ENTRADA\n"
    "  JOIN PALUN_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = LD.ID_QUARTEIO\n"
    ABATE("  JOIN PALUN_VEN.ENTIDADE%1 EN ON EN.ID_ENTIDADE = PR.ID_ENTIDADE\n", "LEFT JOIN"));

// Deboning of lots made by a first production table, whose own deboning reached the quarters.
const QString SQL_SEGUNDO_ESTAGIO = QStringLiteral(
    COLUNAS_ENTRADA("TP1", "PDS1")
    "  FROM PALUN_PCP.TABELA_PCP TP\n"
    "  JOIN PALUN_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = TP.ID_TABELA_PCP\n"
    "  JOIN PALUN_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO\n"
    "  JOIN PALUN_PCP.LOTE_ENTRADA L2 ON L2.ID_LOTE_ENTRADA = PDS.ID_LOTE_ENTRADA AND L2.ID_QUARTEIO IS NULL\n"
    "  JOIN PALUN_PCP.TABELA_PCP TP1 ON TP1.ID_TABELA_PCP = L2.ID_TABELA_PCP\n"
    "  LEFT JOIN PALUN_PCP.FAMILIA F ON F.CODIGO_FAMILIA = TP1.CODIGO_FAMILIA\n"
    "  JOIN PALUN_PCP.ORDEM_PRODUCAO OP1 ON OP1.ID_TABELA_PCP = TP1.ID_TABELA_PCP\n"
    "  JOIN PALUN_PEC.PESAGEM_DESOSSA PDS1 ON PDS1.ID_ORDEM_PRODUCAO = OP1.ID_ORDEM_PRODUCAO\n"
    "  JOIN PALUN_PCP.LOTE_ENTRADA LD ON LD.ID_LOTE_ENTRADA = PDS1.ID_LOTE_ENTRADA\n"
    "  JOIN PALUN_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = LD.ID_QUARTEIO\n"
    ABATE("  JOIN PALUN_PEC.PECUARISTA%1 PC ON PC.ID_PECUARISTA = OC.ID_PECUARISTA\n"
          "  JOIN PALUN_VEN.ENTIDADE%1 EN ON EN.ID_ENTIDADE = PC.ID_ENTIDADE\n",
          "JOIN"));

#undef ABATE
#undef COLUNAS_ENTRADA
#undef PESO_TEXTO

// Appended after a WHERE, since it starts with AND. The table ids are read from CLAUSULA_IN
// instead of being written into the statement, so carregaEntradas must insert them before the
// query opens. The text must keep ending in blank, parenthesis and line break: sqlEntradas cuts
// exactly those three characters from its last use.
const QString kRestricao = QStringLiteral(
    "   AND TP.ID_TABELA_PCP IN (   \n"
    "SELECT CI_TP.NUMERO FROM PALUN.CLAUSULA_IN CI_TP WHERE CI_TP.CHAVE = :CHAVE_TABELAS\n"
    " )\n");

// The raw-material statement of an order; link empty for the local part only.
QString sqlEntradas(const QString& link) {
    // Two nested selects wrap the union. The inner DISTINCT drops rows that several branches or
    // joins repeat, and the outer COUNT(1) OVER() then counts what is left, so QTDE_REG fits the
    // rows returned.
    QString sql = QStringLiteral("SELECT DISTINCT TMP1.* ,       \n  COUNT(1) OVER() QTDE_REG    \n  from (   \n"
                                 "SELECT DISTINCT TMP.*        \n   FROM(                      \n");
    // The local branch: %1 becomes empty and the table names stand alone. WHERE 1 = 1 is there
    // just to give kRestricao's AND something to attach to.
    sql += QString(SQL_ABATE).replace(QStringLiteral("%1"), QString()) + QStringLiteral(" WHERE 1 = 1\n") + kRestricao;
    // The same statement against the linked database: with link MASTER, REGISTRO_ABATE%1 becomes
    // REGISTRO_ABATE@MASTER. An identifier can't be a bound parameter, so the link goes into the
    // SQL text, which is why linkDoPedido checks it first.
    if (!link.isEmpty())
        sql += QStringLiteral("UNION ALL \n") + QString(SQL_ABATE).replace(QStringLiteral("%1"), QLatin1Char('@') + link) +
               QStringLiteral(" WHERE 1 = 1\n") + kRestricao;
    // The second stage runs on local tables in both cases. chopped(3) removes the closing " )" and
    // line break of kRestricao; of the three parentheses that follow, the first closes the IN
    // list, the second ends TMP and the third ends TMP1. Changing kRestricao's last line means
    // changing this count too.
    sql += QStringLiteral("UNION ALL \n") + QString(SQL_SEGUNDO_ESTAGIO).replace(QStringLiteral("%1"), QString()) +
           QStringLiteral(" WHERE 1 = 1\n") + kRestricao.chopped(3) + QStringLiteral(") ) TMP )TMP1                   \n"
                                                               "ORDER BY TMP1.NUMERO_PEDIDO, TMP1.LOTE_DESOSSA, TMP1.LOTE_ABATE, "
                                                               "TMP1.SEQUENCIAL_ABATE_LOTE, TMP1.BANDA");
    return sql;
}

// Template of the failure notice. The inner join means that a text without a notification process
// gives no row, and NotificaFalhaSafeTrace then falls back to its own wording.
const QString SQL_AUTO_TEXTO = QStringLiteral(
    "SELECT PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO, AT.ASSUNTO, AT.MENSAGEM\n"
    "  FROM PALUN.AUTO_TEXTO AT\n"
    "  JOIN PALUN.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = AT.ID_PROCESSO_NOTIFICACAO\n"
    " WHERE AT.ID_AUTO_TEXTO = :ID_AUTO_TEXTO");

// Ties a query to a database by name and gives it its text. Parameters are set by the caller
// afterwards; a query used in a loop is prepared once, then closed, given new values and opened
// again.
void prepara(db::Query& q, const QString& sql, const QString& base = kBase) {
    q.setDatabaseName(base);
    q.SQL().setText(sql);
}

// The program's own exceptions carry their text as a QString, which is taken directly; for others
// the bytes of what() are read as UTF-8.
QString mensagemDe(const std::exception& e) {
    if (const auto* nosso = dynamic_cast<const core::Exception*>(&e)) return nosso->Message();
    return QString::fromUtf8(e.what());
}

// Control characters become blanks; the writer escapes the rest.
QString texto(const db::Field& f) {
    // Everything below 0x20 is replaced, tabs and line breaks included. XML 1.0 forbids most of
    // these characters, and a line break inside a value would also be taken as a line end when
    // EnviaXMLPedidoSafeTrace splits the stored document.
    QString s = f.AsString();
    for (QChar& c : s)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return s;
}

// Fixed notation with no decimals keeps long keys whole: 1234567 gives "1234567", where the
// default number format would give "1.23457e+06".
QString numeroTexto(double v) { return QString::number(v, 'f', 0); }

// A text that must be a whole number ("'x' is not a valid integer" otherwise).
int64_t inteiro64(const db::Field& f) { return core::StrToInt64(f.AsString().trimmed()); }
// A numeric column; null is 0.
int64_t inteiro64OuZero(const db::Field& f) { return f.IsNull() ? 0 : inteiro64(f); }

// ---- data of one order ----

struct ColunaElemento {
    // Name of the element as registered in the record's class; it is matched exactly, including
    // case.
    const char* elemento;
    // Name of the result column that feeds the element.
    const char* coluna;
};

// Fills the record's texts and numbers from the row's columns by element name.
void preenche(soap::TRemotable& r, db::Query& q, std::span<const ColunaElemento> colunas) {
    // The registered class description drives the filling: each pair is matched by element name,
    // and slot gives the address of that element's member in this very object. The element's kind
    // then decides the type that the address is cast to, so the description and the member's real
    // type must agree.
    const soap::ClassInfo& info = r.classInfo().typeClass();
    for (const ColunaElemento& c : colunas) {
        const auto it = std::find_if(info.elements.begin(), info.elements.end(),
                                     [&](const soap::ElementInfo& e) { return qstrcmp(e.name, c.elemento) == 0; });
        // A pair whose element is not in the class is passed over without an error, and its column
        // is not even looked up. A misspelt element name therefore shows up as a value left at its
        // default.
        if (it == info.elements.end()) continue;
        const db::Field& f = q.FieldByName(QString::fromLatin1(c.coluna));
        void* campo = it->slot(r);
        switch (it->kind) {
        case soap::Kind::String: *static_cast<QString*>(campo) = texto(f); break;
        // A null column gives 0, while text that is no whole number raises an error. The value is
        // narrowed to 32 bits, so it must fit; wider numbers need an element of kind Long.
        case soap::Kind::Int: *static_cast<int32_t*>(campo) = int32_t(inteiro64OuZero(f)); break;
        case soap::Kind::Long: *static_cast<int64_t*>(campo) = inteiro64OuZero(f); break;
        // Nested records and arrays are not filled from columns; the loading functions set them
        // themselves.
        default: break;
        }
    }
}

// Pairs for one raw-material row of sqlEntradas. TIPO_PROTEINA is missing on purpose, as it
// belongs to the order and carregaEntradas copies it there.
constexpr ColunaElemento kColunasEntrada[] = {
    {"codigoArquivo", "CODIGO_ARQUIVO"}, {"numeroPedido", "NUMERO_PEDIDO"}, {"dataAbate", "DATA_ABATE"},
    {"loteAbate", "LOTE_ABATE"}, {"sequencialAbateLote", "SEQUENCIAL_ABATE_LOTE"}, {"sexo", "SEXO"},
    {"idBanda", "BANDA"}, {"qtdeDentes", "QTDE_DENTES"}, {"acabamento", "ACABAMENTO"},
    {"pesoCarcacaQuente", "PESO_CARCACA_QUENTE"}, {"dataDesossa", "DATA_DESOSSA"}, {"loteDesossa", "LOTE_DESOSSA"},
    {"nomeQuarto", "NOME_QUARTO"}, {"sifFrigorifico", "SIF_FRIGORIFICO"},
    {"razaosocialFrigorifico", "RAZAO_SOCIAL_FRIGORIFICO"}, {"cnpjFrigorifico", "CNPJ_FRIGORIFICO"},
    {"ufFrigorifico", "UF_FRIGORIFICO"}, {"municipioFrigorifico", "MUNICIPIO_FRIGORIFICO"},
    {"nomePropriedade", "NOME_PROPRIEDADE"}, {"razaoSocialPropriedade", "RAZAO_SOCIAL_PROPRIEDADE"},
    {"cnpjPropriedade", "CNPJ_PROPRIEDADE"}, {"ufPropriedade", "UF_PROPRIEDADE"}, {"nirfPropriedade", "NIRF_PROPRIEDADE"},
    {"municipioPropriedade", "MUNICIPIO_PROPRIEDADE"}, {"latitudePropriedade", "LATITUDE_PROPRIEDADE"},
    {"longitudePropriedade", "LONGITUDE_PROPRIEDADE"}, {"CAR", "CAR"}, {"codPropriedade", "COD_PROPRIEDADE"},
    {"nfPropriedade", "NF_PROPRIEDADE"}, {"GTA", "GTA"}, {"sifDesossa", "SIF_DESOSSA"},
};

// Pairs for one row of SQL_CAIXAS. The product code, the destination's tax number, the SIF and the
// deboning lot are set in carregaCaixas, because they need a strict conversion or depend on where
// the slaughter data comes from.
constexpr ColunaElemento kColunasCaixa[] = {
    {"codigoArquivo", "CODIGO_ARQUIVO"}, {"numeroPedido", "NUMERO_PEDIDO"}, {"nomeProduto", "NOME_PRODUTO"},
    {"pesoLiquidoProduto", "PESO_LIQUIDO_PRODUTO"}, {"idCaixa", "ID_CAIXA"}, {"dataDesossa", "DATA_DESOSSA"},
    {"numeroNota", "NUMERO_NOTA"}, {"palete", "PALETE"},
};

// A link name the database knows: a plain identifier naming the attached master database, the
// only link there is.
bool linkConhecido(const QString& link) {
    // The name must be a plain identifier and also equal MASTER in any case: "master" passes,
    // while "OTHER" fits the pattern but fails the comparison.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return identificador.match(link).hasMatch() && link.compare(QLatin1String("MASTER"), Qt::CaseInsensitive) == 0;
}

// The order's remote link: empty when its raw material came from no unit with a link.
QString linkDoPedido(double sequencialPedido) {
    db::Query q;
    prepara(q, SQL_DBLINK);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.Open();
    if (q.IsEmpty()) return {};
    const QString link = q.FieldByName(QStringLiteral("DBLINK")).AsString().trimmed();
    // An unknown link stops the order with the unit's name in the message, before its text can
    // reach the statement. The accepted name is returned in upper case.
    if (!linkConhecido(link))
        throw core::Exception(QStringLiteral("Link de banco inválido para a unidade ") + q.FieldByName(QStringLiteral("UNIDADE")).AsString());
    return link.toUpper();
}

// Loads the raw material behind the order's boxes. The ids of their production tables travel
// through CLAUSULA_IN, so the steps must stay in this order: clear the key, insert the ids, open
// the query, read it to the end, clear again.
void carregaEntradas(pedido& p, double sequencialPedido, const std::vector<double>& tabelas) {
    // Clears leftovers first: if an earlier call threw before reaching its closing cleanup, its
    // ids could still be there and would bring another order's raw material into this one.
    LimpaClausulaIn(kChaveTabelas);
    QList<core::Variant> valores;
    // Many boxes can come from the same production table; the set keeps each id once, so 7, 7, 9
    // is inserted as 7, 9.
    for (double t : std::set<double>(tabelas.begin(), tabelas.end())) valores << t;
    InsereClausulaIn(kChaveTabelas, valores);
    db::Query q;
    prepara(q, sqlEntradas(linkDoPedido(sequencialPedido)));
    q.ParamByName(QStringLiteral("CHAVE_TABELAS")).setAsFloat(kChaveTabelas);
    q.Open();
    soap::RecordArray<entrada> entradas;
    // QTDE_REG is a column of the current row, so it can be read only when there is one. It serves
    // to reserve space; the loop itself ends on Eof.
    if (!q.IsEmpty()) entradas.items.reserve(size_t(q.FieldByName(QStringLiteral("QTDE_REG")).AsInteger()));
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<entrada>();
        preenche(*e, q, kColunasEntrada);
        // The order has a single protein type, so each row overwrites it and the last row's value
        // stays. With no rows it is left as it was.
        p.FtipoProteina = texto(q.FieldByName(QStringLiteral("TIPO_PROTEINA")));
        entradas.push_back(std::move(e));
    }
    LimpaClausulaIn(kChaveTabelas);
    p.Setentradas(std::move(entradas));
}

// Fills the order's boxes and, from the production tables they name, its raw material. comAbate
// says whether the plant has slaughter records: if so, date and SIF come with the box row; if not,
// they are looked up per box with SQL_DATA_MATERIA_PRIMA.
void carregaCaixas(pedido& p, double sequencialPedido, bool comAbate) {
    db::Query q, materia;
    prepara(q, SQL_CAIXAS);
    prepara(materia, SQL_DATA_MATERIA_PRIMA);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.Open();
    soap::RecordArray<caixa> caixas;
    if (!q.IsEmpty()) caixas.items.reserve(size_t(q.FieldByName(QStringLiteral("QTDE_REG")).AsInteger()));
    std::vector<double> tabelas;
    for (; !q.Eof(); q.Next()) {
        auto c = std::make_unique<caixa>();
        preenche(*c, q, kColunasCaixa);
        // These two go through inteiro64 directly and not through preenche, so a null is not
        // quietly turned into 0.
        c->FcodigoProduto = inteiro64(q.FieldByName(QStringLiteral("CODIGO_PRODUTO")));
        c->FcnpjDestino = inteiro64(q.FieldByName(QStringLiteral("CNPJ_DESTINO")));
        auto lote = std::make_unique<loteDesossa>();
        if (comAbate) {
            lote->Finter = texto(q.FieldByName(QStringLiteral("INT")));
            c->FsifFrigorifico = texto(q.FieldByName(QStringLiteral("SIF_FRIGORIFICO")));
        } else {
            // The same query object serves each box: it is closed, given the lot's id and opened
            // again. When nothing is found the lot's date and the SIF stay empty, and the box is
            // still sent.
            materia.Close();
            materia.ParamByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(q.FieldByName(QStringLiteral("ID_LOTE_ENTRADA")).AsFloat());
            materia.Open();
            if (!materia.IsEmpty()) {
                lote->Finter = texto(materia.FieldByName(QStringLiteral("INT_MATERIA_PRIMA")));
                c->FsifFrigorifico = texto(materia.FieldByName(QStringLiteral("SIF")));
            }
        }
        // Set for each box, even when its date is empty, so the document has the element in either
        // case.
        c->FloteDesossa = std::move(lote);
        tabelas.push_back(q.FieldByName(QStringLiteral("ID_TABELA_PCP")).AsFloat());
        caixas.push_back(std::move(c));
    }
    // An order without boxes has no table ids to filter by, so the raw-material query is skipped
    // and an empty list is set.
    if (!tabelas.empty()) carregaEntradas(p, sequencialPedido, tabelas);
    else p.Setentradas({});
    p.Setcaixas(std::move(caixas));
}

// One order of the loading list as a romaneio of its own.
void CarregaDadosSafeTrace(romaneio& r, double sequencialRomaneio, double sequencialPedido) {
    // Whether slaughter records exist is asked once, before the orders are read, and the answer
    // holds for all their boxes.
    const bool comAbate =
        db::selectValue(db::Database::find(kBase)->connection(), QStringLiteral(" SELECT COUNT(1)QTDE FROM PALUN_PEC.REGISTRO_ABATE "))
            .toInt() != 0;
    db::Query q;
    prepara(q, SQL_PEDIDOS);
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(sequencialRomaneio);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.Open();
    soap::RecordArray<pedido> pedidos;
    for (; !q.Eof(); q.Next()) {
        auto p = std::make_unique<pedido>();
        const double seq = q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat();
        // The order's key is kept as text with no decimals; GravaXMLSafeTrace turns it back into a
        // number to find the row to store, so this member has to stay a plain number.
        p->FnumeroPedido = numeroTexto(seq);
        p->FsifFrigorifico = texto(q.FieldByName(QStringLiteral("SIF")));
        p->FemailRetorno = texto(q.FieldByName(QStringLiteral("DESTINATARIO_SAFE_TRACE")));
        p->FsiglaWebService = QStringLiteral("SAFETRACE");
        carregaCaixas(*p, seq, comAbate);
        pedidos.push_back(std::move(p));
    }
    r.Setpedidos(std::move(pedidos));
}

// Returns a complete tree or throws. An EAbort passes through unchanged, so that envia can still
// tell it from a failure; other errors get the prefix that says the data could not be produced.
std::unique_ptr<romaneio> GeraDadosPedidoSafeTrace(double sequencialRomaneio, double sequencialPedido) {
    try {
        auto r = std::make_unique<romaneio>();
        CarregaDadosSafeTrace(*r, sequencialRomaneio, sequencialPedido);
        return r;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(kFalhaGeracao + mensagemDe(e));
    }
}

// ---- the document ----

void GeraXMLObjetoSafeTrace(QXmlStreamWriter& w, const soap::TRemotable& r);

// Writes one member according to its registered kind, calling itself for a nested record and
// GeraXMLObjetoSafeTrace for the items of a list. That mutual recursion is why the other function
// is declared ahead.
void escreveElemento(QXmlStreamWriter& w, const soap::ElementInfo& e, soap::TRemotable& r) {
    const QString nome = QString::fromLatin1(e.name);
    void* campo = e.slot(r);
    switch (e.kind) {
    case soap::Kind::String: {
        const QString& v = *static_cast<QString*>(campo);
        if (v.isEmpty()) w.writeEmptyElement(nome);  // as the writer closes an empty list
        else w.writeTextElement(nome, v);
        break;
    }
    case soap::Kind::Int: w.writeTextElement(nome, QString::number(*static_cast<int32_t*>(campo))); break;
    case soap::Kind::Long: w.writeTextElement(nome, QString::number(*static_cast<int64_t*>(campo))); break;
    // A nested record takes the name of the member that holds it, and its fields go directly
    // inside. A missing record still writes the element, empty.
    case soap::Kind::Record: {
        w.writeStartElement(nome);
        if (auto* filho = static_cast<std::unique_ptr<soap::TRemotable>*>(campo)->get()) {
            for (const soap::ElementInfo& sub : filho->classInfo().typeClass().elements) escreveElemento(w, sub, *filho);
        }
        w.writeEndElement();
        break;
    }
    // A list is one element named after the member, with each item inside it as an element named
    // after the item's class.
    case soap::Kind::RecordArray: {
        w.writeStartElement(nome);
        for (const auto& item : static_cast<soap::RecordArrayBase*>(campo)->items) GeraXMLObjetoSafeTrace(w, *item);
        w.writeEndElement();
        break;
    }
    // A kind without a rule here stops the document instead of leaving the element out unnoticed.
    default: throw core::Exception(QStringLiteral("Elemento sem formato no documento: ") + nome);
    }
}

// The object as an element named after its class, every element in class order.
void GeraXMLObjetoSafeTrace(QXmlStreamWriter& w, const soap::TRemotable& r) {
    // The member access of the class description works on a non-const object. The const is removed
    // only for that; the writing functions just read.
    auto& objeto = const_cast<soap::TRemotable&>(r);
    const soap::ClassInfo& info = objeto.classInfo();
    w.writeStartElement(QString::fromLatin1(info.xmlName));
    for (const soap::ElementInfo& e : info.typeClass().elements) escreveElemento(w, e, objeto);
    w.writeEndElement();
}

// Gives the XML text of a romaneio or of a single pedido. The object is written inside Envelope
// and Body, and these wrappers are then cut out as text, leaving the declaration line and the
// content.
QString GeraXMLSafeTrace(const soap::TRemotable& r) {
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n");
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("Envelope"));
    w.writeStartElement(QStringLiteral("Body"));
    GeraXMLObjetoSafeTrace(w, r);
    w.writeEndElement();
    w.writeEndElement();
    if (w.hasError()) throw core::Exception(QStringLiteral("documento inválido"));
    // The longer markers must be tried first. For a romaneio they take its own tag away with the
    // wrappers, so the content begins with its members; if the short ones ran first, the romaneio
    // tag would remain. For a pedido only the short ones match and its tag stays. Values can't
    // match a marker, since the writer escapes "<" in them.
    for (const char* marca : {"<Envelope><Body><romaneio>", "</romaneio></Body></Envelope>", "<Envelope><Body>", "</Body></Envelope>"}) {
        const qsizetype i = xml.indexOf(QLatin1String(marca));
        if (i >= 0) xml.remove(i, qsizetype(qstrlen(marca)));
    }
    return xml;
}

// ---- storing ----

void gravaDocumento(const QString& tabela, const QString& chave, const QString& id, const QString& sequencia, double valor,
                    const QString& xml) {
    // Updates the document of the given key, or inserts a row when there is none. The table,
    // column and sequence names become part of the SQL text and must be constants of the program,
    // as they are in both calls; the key's value and the document are bound.
    db::Connection& c = db::Database::find(kBase)->connection();
    const bool existe = !core::VarIsNull(db::selectValue(
        c, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :%2").arg(tabela, chave), {valor}));
    db::Query q;
    // The update replaces the text and its generation stamp but leaves SITUACAO and ENVIADO_MANUAL
    // alone; only a new row gets initial values for them.
    if (existe)
        prepara(q, QStringLiteral("UPDATE %1 SET XML_REMESSA = :XML_REMESSA, DATA_GERACAO = SYSDATE, USUARIO_GERACAO = USER "
                                  "WHERE %2 = :%2")
                       .arg(tabela, chave));
    else
        prepara(q, QStringLiteral("INSERT INTO %1 (%3, %2, XML_REMESSA, DATA_GERACAO, USUARIO_GERACAO, SITUACAO, ENVIADO_MANUAL) "
                                  "VALUES (%4.NEXTVAL, :%2, :XML_REMESSA, SYSDATE, USER, 'E', 0)")
                       .arg(tabela, chave, id, sequencia));
    q.ParamByName(QStringLiteral("XML_REMESSA")).setAsMemo(xml);
    // The column name doubles as the parameter name: with SEQUENCIAL_PEDIDO the statement ends in
    // "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO", so one string serves both.
    q.ParamByName(chave).setAsFloat(valor);
    q.ExecSQL();
}

// Stores the tree at two levels: the romaneio's document under the loading list, and each order's
// own document in SAFETRACE_PEDIDO. The second is the one EnviaXMLPedidoSafeTrace sends.
void GravaXMLSafeTrace(const romaneio& r, double sequencialRomaneio) {
    QString documento;
    try {
        // Serialised ahead of the first write, so that a tree that can't be written as XML leaves
        // the tables untouched and gets its own message.
        documento = GeraXMLSafeTrace(r);
    } catch (const std::exception& e) {
        throw core::Exception(kFalhaSerializacao + mensagemDe(e));
    }
    try {
        gravaDocumento(QStringLiteral("PALUN_VEN.SAFETRACE"), QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("ID_SAFETRACE"),
                       QStringLiteral("PALUN_VEN.SQ_SAFETRACE"), sequencialRomaneio, documento);
        for (size_t i = 0; i < r.Fpedidos.size(); ++i) {
            const pedido& p = *r.Fpedidos[i];
            gravaDocumento(QStringLiteral("PALUN_VEN.SAFETRACE_PEDIDO"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                           QStringLiteral("ID_SAFETRACE_PEDIDO"), QStringLiteral("PALUN_VEN.SQ_SAFETRACE_PEDIDO"),
                           p.FnumeroPedido.toDouble(), GeraXMLSafeTrace(p));
        }
    } catch (const std::exception& e) {
        throw core::Exception(kFalhaGravacao + mensagemDe(e));
    }
}

// ---- sending ----

// The second connection, on the shared database's parameters; the role, the language and the
// company are enabled after it logs in.
class ConexaoSafeTrace {
public:
    ConexaoSafeTrace() : base_(QStringLiteral("SafeTrace")) {
        if (!DataModule_Library) throw core::Exception(QStringLiteral("Não foi possível conectar ao banco de dados."));
        // A copy of the shared connection's parameters, so the two extra entries don't reach the
        // shared database.
        QStringList params = DataModule_Library->Database1.Params();
        params << QStringLiteral("BLOB SIZE=32768") << QStringLiteral("BLOBS TO CACHE=32768");
        base_.setParams(params);
        // Must be assigned before Open, because the handler runs once the login is done.
        base_.AfterConnect = [](db::Database& d) { DataModule_Library->Database1AfterConnect(d); };
        base_.Open();
    }
    ~ConexaoSafeTrace() {
        base_.AfterConnect = nullptr;
        base_.Close();
    }
    QString nome() const { return base_.DatabaseName(); }

private:
    db::Database base_;
};

// Sends the stored document of one order and returns the service's answer. The query demands the
// flag on the order's own client, which is stricter than the group test of SQL_PEDIDOS, and it
// skips orders without a document. With no row nothing is sent and the answer is empty.
QString EnviaXMLPedidoSafeTrace(ISafeTraceEnvio& envio, const QString& endereco, const QString& usuario, const QString& senha,
                                double sequencialRomaneio, double sequencialPedido) {
    // Declared before the query so that it is destroyed after it: the query refers to this
    // connection by name and must not outlive it.
    ConexaoSafeTrace conexao;
    db::Query q;
    prepara(q,
            QStringLiteral("SELECT SP.XML_REMESSA\n"
                           "  FROM PALUN_VEN.SAFETRACE_PEDIDO SP\n"
                           "  JOIN PALUN_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = SP.SEQUENCIAL_PEDIDO\n"
                           "  JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
                           " WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                           "   AND SP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                           "   AND NVL(CL.ATIVO_SAFE_TRACE, 0) = 1\n"
                           "   AND SP.XML_REMESSA IS NOT NULL\n"
                           " ORDER BY SP.ID_SAFETRACE_PEDIDO"),
            conexao.nome());
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(sequencialRomaneio);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.Open();
    QStringList respostas;
    for (; !q.Eof(); q.Next()) {
        QString documento;
        // Brings the stored text to uniform line ends: it is split at line feeds, empty lines are
        // dropped, stray carriage returns are removed and each line is closed with CR LF. A
        // declaration followed by one line of content thus goes out as two lines, both terminated.
        for (const QString& linha : q.FieldByName(QStringLiteral("XML_REMESSA")).AsString().split(QLatin1Char('\n')))
            if (!linha.isEmpty()) documento += QString(linha).remove(QLatin1Char('\r')) + QStringLiteral("\r\n");
        respostas << envio.envioXML(endereco, documento, usuario, senha);
    }
    q.Close();
    // One answer comes back as it is; several are joined, as in "A, B", so a failure word in any
    // of them is still found by the caller.
    return respostas.join(QStringLiteral(", "));
}

void AtualizaEnvioSafeTrace(double sequencialRomaneio, const QString& situacao) {
    db::execSql(db::Database::find(kBase)->connection(),
                QStringLiteral("  UPDATE PALUN_VEN.SAFETRACE SET DATA_ENVIO = SYSDATE, USUARIO_ENVIO = USER, SITUACAO = :1 "
                               "WHERE SEQUENCIAL_ROMANEIO = :2"),
                {situacao, sequencialRomaneio});
}

// Status "E" also stamps the sending date and user. Other values change only the status, so the
// stamp of the last successful sending survives a later failure.
void AtualizaSituacaoSafeTrace(double sequencialRomaneio, const QString& situacao) {
    if (situacao == QLatin1String("E")) {
        AtualizaEnvioSafeTrace(sequencialRomaneio, situacao);
        return;
    }
    db::execSql(db::Database::find(kBase)->connection(),
                QStringLiteral("UPDATE PALUN_VEN.SAFETRACE SET SITUACAO = :1 WHERE SEQUENCIAL_ROMANEIO = :2"),
                {situacao, sequencialRomaneio});
}

// ---- the failure notice ----

void NotificaFalhaSafeTrace(const QString& destinatario, const QString& resposta, double sequencialRomaneio, double idAutoTexto,
                            double codigoEmpresa) {
    // Builds the failure notice from the company's configured text and puts it in the notification
    // queue. The process and the sender come only from that text; subject and message have
    // fallbacks when it is missing or blank.
    db::Query t;
    prepara(t, SQL_AUTO_TEXTO);
    t.ParamByName(QStringLiteral("ID_AUTO_TEXTO")).setAsFloat(idAutoTexto);
    t.Open();
    TNotificacaoFila n;
    if (!t.IsEmpty()) {
        n.remetente = t.FieldByName(QStringLiteral("REMETENTE_DEFAULT")).AsString();
        n.idProcesso = t.FieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).AsFloat();
        n.assunto = t.FieldByName(QStringLiteral("ASSUNTO")).AsString();
        n.mensagem = t.FieldByName(QStringLiteral("MENSAGEM")).AsString();
    }
    const core::Variant id = db::selectValue(db::Database::find(kBase)->connection(),
                                             QStringLiteral("SELECT ID_SAFETRACE FROM PALUN_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = :1"),
                                             {sequencialRomaneio});
    if (n.mensagem.isEmpty())
        n.mensagem = QStringLiteral("Falha ao enviar o XML de Integração Safe Trace para o romanenio <SEQUENCIAL_ROMANEIO>.");
    // The answer is appended before the placeholder is replaced, so one replacement covers both.
    // For loading list 123, "<SEQUENCIAL_ROMANEIO>" in any letter case becomes "123"; the subject
    // is not treated.
    n.mensagem += resposta;
    n.mensagem.replace(QStringLiteral("<SEQUENCIAL_ROMANEIO>"), numeroTexto(sequencialRomaneio), Qt::CaseInsensitive);
    if (n.assunto.isEmpty()) n.assunto = QStringLiteral("Falha envio/estrutura Integração Safe Trace");
    n.destinatario = destinatario;
    n.tabela = QStringLiteral("PALUN_VEN.SAFETRACE");
    // The notice points to the loading list's row in SAFETRACE; the key is "0" when no document
    // was ever stored for it.
    n.chave = numeroTexto(core::VarIsNull(id) ? 0 : id.toDouble());
    n.codigoEmpresa = codigoEmpresa;
    NotificaFila(n);
}

// The secrets never leave in a message, a notice or a log, whatever the answer echoes.
QString semSenhas(QString s, const QString& senha) {
    // Texts shorter than three characters are not replaced, because an empty or one-letter secret
    // would match all over the message and make it unreadable.
    for (const QString& segredo : {senha, core::Settings().value(QStringLiteral("Database/RolePassword")).toString()})
        if (segredo.size() >= 3) s.replace(segredo, QStringLiteral("***"));
    return s;
}

QString pastaDoExecutavel() {
    // On Linux this link leads to the running program, and resolving it gives the real folder even
    // when the program was started through a symbolic link. Where it doesn't exist the result is
    // empty and Qt's own answer is used.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(exe).absolutePath();
}

// Runs the whole sending for one loading list. retorno decides whether data is loaded again: empty
// means yes, otherwise stored documents are used as long as each order has one. regerar decides
// whether loaded data is also stored.
void envia(QString& retorno, bool regerar, double codigoEmpresa, double sequencialRomaneio, ISafeTraceEnvio& envio) {
    db::Query cfg;
    prepara(cfg, SQL_PARAMETROS);
    cfg.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    cfg.Open();
    // A company that is unknown or doesn't take part ends here without an error, and retorno keeps
    // its value.
    if (cfg.IsEmpty() || cfg.FieldByName(QStringLiteral("INTEGRA_SAFE_TRACE")).AsInteger() != 1) return;
    const struct {
        const char* coluna;
        const char* mensagem;
    } obrigatorios[] = {
        {"URL_SAFE_TRACE", "URL do webservice não está parametrizado!"},
        {"USUARIO_SAFE_TRACE", "O Usuário do webservice não está parametrizado!"},
        {"SENHA_SAFE_TRACE", "A Senha do webservice não está parametrizado!"},
        {"DESTINATARIO_SAFE_TRACE",
         "O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!"},
    };
    // These checks stand outside the try below, so a missing parameter is reported directly, with
    // no status change and no notice. The notice could not be addressed anyway if the recipient is
    // what's missing.
    for (const auto& o : obrigatorios)
        if (cfg.FieldByName(QString::fromLatin1(o.coluna)).AsString().trimmed().isEmpty())
            throw core::Exception(QString::fromUtf8(o.mensagem));
    const QString endereco = cfg.FieldByName(QStringLiteral("URL_SAFE_TRACE")).AsString();
    const QString usuario = cfg.FieldByName(QStringLiteral("USUARIO_SAFE_TRACE")).AsString().trimmed();
    const QString senha = cfg.FieldByName(QStringLiteral("SENHA_SAFE_TRACE")).AsString().trimmed();
    const QString destinatario = cfg.FieldByName(QStringLiteral("DESTINATARIO_SAFE_TRACE")).AsString();
    const double idAutoTexto = cfg.FieldByName(QStringLiteral("ID_AUTO_TEXTO_SAFE_TRACE")).AsFloat();
    cfg.Close();

    QString ultimaResposta;
    try {
        db::Query pedidos, semDocumento;
        prepara(pedidos, SQL_PEDIDOS);
        prepara(semDocumento, SQL_SEM_DOCUMENTO);
        pedidos.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(sequencialRomaneio);
        // 0 asks SQL_PEDIDOS for all the orders of the loading list.
        pedidos.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(0);
        pedidos.Open();
        std::unique_ptr<romaneio> dados;
        for (; !pedidos.Eof(); pedidos.Next()) {
            // Inside the loop this number hides the class of the same name.
            const double pedido = pedidos.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat();
            semDocumento.Close();
            semDocumento.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(sequencialRomaneio);
            semDocumento.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
            semDocumento.Open();
            // One order without a document clears retorno, and nothing here fills it again. From
            // that order on each one is loaded anew, so dados either belongs to the current order
            // or is still null.
            if (!semDocumento.IsEmpty()) retorno.clear();
            if (retorno.isEmpty()) {
                // Releases the previous order's tree before the next is built, so the two are not
                // in memory together.
                dados.reset();
                dados = GeraDadosPedidoSafeTrace(sequencialRomaneio, pedido);
            }
            // With retorno still filled there is no tree, so nothing is stored even when regerar
            // is set and the existing document is the one sent.
            if (regerar && dados) GravaXMLSafeTrace(*dados, sequencialRomaneio);
            ultimaResposta = EnviaXMLPedidoSafeTrace(envio, endereco, usuario, senha, sequencialRomaneio, pedido);
            // The service reports failure in its answer's text, so the word is searched in any
            // letter case. An answer "Falha X" for order 45 becomes "Falha X Pedido: 45" and goes
            // to the handler below, which ends the loop; later orders are not sent.
            if (ultimaResposta.toUpper().contains(QLatin1String("FALHA")))
                throw core::Exception(ultimaResposta + QStringLiteral(" Pedido: ") + numeroTexto(pedido));
            // Runs after each order, so the stamp shows the last one that went through. A later
            // failure still sets the whole loading list to "P".
            AtualizaEnvioSafeTrace(sequencialRomaneio, QStringLiteral("E"));
        }
    } catch (const core::EAbort&) {
        // An abort goes out as it came: no status change, no notice and no prefix.
        throw;
    } catch (const std::exception& e) {
        // Both the exception text and the last answer are cleaned before use, since either may
        // repeat what was sent. The notice gets the answer, empty if the failure came before the
        // first one, while the caller gets the exception text.
        const QString falha = semSenhas(mensagemDe(e), senha);
        AtualizaSituacaoSafeTrace(sequencialRomaneio, QStringLiteral("P"));
        NotificaFalhaSafeTrace(destinatario, semSenhas(ultimaResposta, senha), sequencialRomaneio, idAutoTexto, codigoEmpresa);
        throw core::Exception(kFalhaEnvio + falha);
    }
}

}  // namespace
}  // namespace rastreabilidade


// Looks for the library in the program's own folder; the other constructor takes a folder from the
// caller.
SafeTraceBiblioteca::SafeTraceBiblioteca() : pasta_(rastreabilidade::pastaDoExecutavel()) {}
SafeTraceBiblioteca::SafeTraceBiblioteca(const QString& pasta) : pasta_(pasta) {}

// Loads the library, makes one call and unloads it again, each time. The file is looked for first,
// so that its absence gives a clear message instead of the loader's.
QString SafeTraceBiblioteca::envioXML(const QString& endereco, const QString& xml, const QString& usuario, const QString& senha) {
    const QString arquivo = QDir(pasta_).filePath(QStringLiteral("DLLSafeTrace.dll"));
    if (!QFileInfo(arquivo).isFile())
        throw core::Exception(QStringLiteral("DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique."));
    QLibrary biblioteca(arquivo);
    if (!biblioteca.load()) throw core::Exception(biblioteca.errorString());
    // QLibrary doesn't unload on destruction, so the guard does it on each way out, exceptions
    // included. It is declared after the library object and therefore runs while that object still
    // exists.
    const auto libera = core::onScopeExit([&b = biblioteca] { b.unload(); });
    using EnvioXML = const char* (*)(const char*, const char*, const char*, const char*);
    // The cast fixes the signature by hand: four zero-terminated texts in, one out. Nothing checks
    // it against the library, so it must change together with the library's export.
    const auto funcao = reinterpret_cast<EnvioXML>(biblioteca.resolve("envioXML"));
    if (!funcao) throw core::Exception(rastreabilidade::kFalhaComunicacao + biblioteca.errorString());
    // The encoded texts need names of their own because the call receives bare pointers into them;
    // they have to live until it returns.
    const QByteArray a = core::encodeCp1252(endereco), x = core::encodeCp1252(xml), u = core::encodeCp1252(usuario),
                     s = core::encodeCp1252(senha);
    const char* resposta = funcao(a.constData(), x.constData(), u.constData(), s.constData());
    if (!resposta) throw core::Exception(rastreabilidade::kFalhaComunicacao + QStringLiteral("sem resposta"));
    // The answer lies in memory that comes from the library. It is copied and decoded here, before
    // the guard unloads the library and the pointer loses its meaning.
    return core::decodeCp1252(QByteArray(resposta));
}

// The ordinary entry, which sends through the library in the program's folder. The overload below
// takes any other ISafeTraceEnvio and runs the same steps.
void EnviaRomaneioSafeTrace(QString& retorno, bool regerar, double codigoEmpresa, double sequencialRomaneio) {
    SafeTraceBiblioteca biblioteca;
    EnviaRomaneioSafeTrace(retorno, regerar, codigoEmpresa, sequencialRomaneio, biblioteca);
}

void EnviaRomaneioSafeTrace(QString& retorno, bool regerar, double codigoEmpresa, double sequencialRomaneio, ISafeTraceEnvio& envio) {
    rastreabilidade::envia(retorno, regerar, codigoEmpresa, sequencialRomaneio, envio);
}

// Uses the same log display as the trip monitoring, so both integrations write to the screen in
// one way.
void exibirLogSafeTrace(ui::RichLog* edit, const QString& texto, const QColor& cor) { exibirLogMonitoramento(edit, texto, cor); }
