/*
 * Sends a loading list to a trip monitoring web service and cancels trips already sent. A send
 * reads the company's parameters, fills a tree of trip, deliveries, invoices and items from nested
 * queries, keeps an envelope-shaped copy of the request, makes the call and, when asked to, stores
 * the outcome on the loading list. A cancellation takes the same path without the tree. Once the
 * parameters are read, exceptions end as a message with return code -1; those raised while reading
 * them reach the caller.
 */
#include "integrations/monitoring/U_IntegracaoMonitoramento.h"
#include "integrations/monitoring/U_IntegracaoMonitoramento_SQL.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Decimal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/net/TransportPolicy.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "proxies/monitoramento/MonitoramentoProxies.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>

using namespace WSIntegracaoRavex;

namespace {

// Used only to name the operation in the stored copies; the calls themselves go through the
// proxy's methods.
enum class TServico { ImportarViagem, CancelarViagem };

const char* nomeServico(TServico s) { return s == TServico::ImportarViagem ? "ImportarViagem" : "CancelarViagem"; }

// Each query of this unit gets this database name through prepara.
const QString kBaseMonitoramento = QStringLiteral("Data_Base");

// The first two columns are the gate that leParametros tests; the others are the address, the
// credentials and the code sent with a cancellation.
const QString SQL_PARAMETROS = QStringLiteral(
    "SELECT PR.UTILIZA_MONITORAMENTO_VIAGEM, PR.LAYOUT_INTEGRACAO, PR.WEB_SERVICE_URL, PR.WEB_SERVICE_USUARIO,\n"
    "       PR.WEB_SERVICE_SENHA, PR.CODIGO_CANCELAMENTO\n"
    "  FROM PALUN_VEN.PARAMETROS PR\n"
    " WHERE PR.CODIGO_EMPRESA = :codigo_empresa");

// Company, postal code, city, sales region and parameters are inner joins, so a loading list
// lacking one of them gives no row. Driver, contact and weighing are outer joins and may come back
// null. The constant columns exist because the loader reads each of them by name.
const QString SQL_VIAGEM = QStringLiteral(
    "SELECT TO_CHAR(R.SEQUENCIAL_ROMANEIO) IDENTIFICADOR, 0 ID_CLIENTE, 0 ID_EMBARCADOR, 0 ID_UNIDADE, 0 ID_COOPERATIVA,\n"
    "       E.CGC CNPJ_UNIDADE, R.SEQUENCIAL_TRANSPORTADORA ID_TRANSPORTADORA, CD.CODIGO_IBGE CODIGO_ORIGEM,\n"
    "       ' ' ORIGEM, ' ' PRODUTO, ' ' OBSERVACOES, RV.SEQUENCIAL_REGIAO_VENDA CODIGO_DESTINO, RV.NOME DESTINO,\n"
    "       PR.TEMPERATURA_MINIMA, PR.TEMPERATURA_MAXIMA, F.NOME MOTORISTA, R.PLACA_VEICULO PLACA,\n"
    "       ET.FONE FONE_MOTORISTA, PR.TIPO_MONITORAMENTO TIPO, PS.PESO_BRUTO PESO, 0 CUBAGEM, 0 VIAGEM_PRIORITARIA\n"
    "  FROM PALUN_VEN.ROMANEIO R\n"
    "  JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "  JOIN PALUN_FIN.CEP C ON C.CEP = E.CEP\n"
    "  JOIN PALUN_FIN.CIDADE CD ON CD.ID_CIDADE = C.CODIGO_CIDADE\n"
    "  JOIN PALUN_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
    "  JOIN PALUN_VEN.PARAMETROS PR ON PR.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "  LEFT JOIN PALUN_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA\n"
    "  LEFT JOIN PALUN_VEN.ENTIDADE ET ON ET.ID_ENTIDADE = F.ID_ENTIDADE\n"
    "  LEFT JOIN PALUN_PEC.PESAGEM PS ON PS.ID_PESAGEM = R.ID_PESAGEM\n"
    " WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio");

// The loading list itself (unless it only masters transshipments) and its transshipment children.
#define ROMANEIOS_DA_VIAGEM                                                                                  \
    "(SELECT RM.SEQUENCIAL_ROMANEIO FROM PALUN_VEN.ROMANEIO RM\n"                                            \
    "  WHERE RM.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND NVL(RM.POSSUI_ROMANEIO_TRANSBORDO, 0) = 0\n" \
    " UNION ALL\n"                                                                                           \
    " SELECT RT.SEQUENCIAL_ROMANEIO FROM PALUN_VEN.ROMANEIO RT\n"                                            \
    "  WHERE RT.SEQUENCIAL_ROMANEIO_MESTRE = :sequencial_romaneio AND RT.TRANSBORDO_CARGA = 1)"

// One row per delivery. Orders are grouped by delivery place or, without one, by client; the "C"
// keeps the two number ranges apart, so client 25 is group "C25" and place 25 is group "25". MAX
// merely folds a group's rows into one. A missing place comes out as 0, the value the invoice
// query expects for "no place". ORDER BY 1 sorts by loading order. The estimates are taken over
// the whole result, so each delivery carries the same ones.
const QString SQL_ENTREGAS = QStringLiteral(
    "SELECT MAX(B.SEQUENCIA) SEQUENCIA, MAX(B.CODIGO) CODIGO, MAX(B.REFERENCIA) REFERENCIA, MAX(B.ENDERECO) ENDERECO,\n"
    "       MAX(B.BAIRRO) BAIRRO, MAX(B.CIDADE) CIDADE, MAX(B.LATITUDE) LATITUDE, MAX(B.LONGITUDE) LONGITUDE,\n"
    "       MAX(B.ESTIMATIVA_INICIO) ESTIMATIVA_INICIO, MAX(B.ESTIMATIVA_FIM) ESTIMATIVA_FIM,\n"
    "       MAX(B.CODIGO_CLIENTE) CODIGO_CLIENTE, MAX(B.SEQUENCIAL_LOCAL_ENTREGA) SEQUENCIAL_LOCAL_ENTREGA,\n"
    "       0 CUBAGEM, 0 PESO, 0 VALOR, COUNT(1) OVER () QTDE_REG\n"
    "  FROM (SELECT CASE WHEN PD.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN 'C' || PD.CODIGO_CLIENTE\n"
    "                    ELSE TO_CHAR(PD.SEQUENCIAL_LOCAL_ENTREGA) END GRUPO,\n"
    "               PD.ORDEM_CARREGAMENTO SEQUENCIA,\n"
    "               CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN CL.CGC ELSE LE.CODIGO_LOCAL END CODIGO,\n"
    "               CL.RAZAO_SOCIAL REFERENCIA,\n"
    "               CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN CL.ENDERECO || ' ' || CL.NUMERO\n"
    "                    ELSE LE.ENDERECO || ' ' || LE.NUMERO END ENDERECO,\n"
    "               CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN CL.BAIRRO ELSE LE.BAIRRO END BAIRRO,\n"
    "               CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN CL.CIDADE ELSE LE.CIDADE END CIDADE,\n"
    "               NVL(CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN CL.LATITUDE ELSE LE.LATITUDE END, 0) LATITUDE,\n"
    "               NVL(CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN CL.LONGITUDE ELSE LE.LONGITUDE END, 0) LONGITUDE,\n"
    "               MAX(NVL(PD.DATA_ENTREGA, NS.DATA_SAIDA)) OVER () ESTIMATIVA_INICIO,\n"
    "               MAX(NVL(PD.DATA_ENTREGA, NS.DATA_SAIDA)) OVER () ESTIMATIVA_FIM,\n"
    "               PD.CODIGO_CLIENTE, NVL(PD.SEQUENCIAL_LOCAL_ENTREGA, 0) SEQUENCIAL_LOCAL_ENTREGA\n"
    "          FROM PALUN_MAT.NOTA_SAIDA NS\n"
    "          JOIN PALUN_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "          JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
    "          LEFT JOIN PALUN_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = PD.SEQUENCIAL_LOCAL_ENTREGA\n"
    "         WHERE NS.SITUACAO = 'I'\n"
    "           AND PD.SEQUENCIAL_ROMANEIO IN " ROMANEIOS_DA_VIAGEM ") B\n"
    " GROUP BY B.GRUPO\n"
    " ORDER BY 1");

// An order without a delivery place belongs to its client's delivery only when that delivery has no
// place either, so that no invoice shows under two deliveries.
const QString SQL_NOTAS = QStringLiteral(
    "SELECT PD.ORDEM_CARREGAMENTO SEQUENCIA, NS.NOTA_SAIDA NUMERO, NS.SERIE, 'E' TIPO_OPERACAO, CL.RAZAO_SOCIAL REFERENCIA,\n"
    "       MAX(NVL(PD.DATA_ENTREGA, NS.DATA_SAIDA)) OVER () ESTIMATIVA_INICIO,\n"
    "       MAX(NVL(PD.DATA_ENTREGA, NS.DATA_SAIDA)) OVER () ESTIMATIVA_FIM,\n"
    "       NS.PESO_BRUTO PESO, NS.PESO_LIQUIDO, NS.VALOR_TOTAL VALOR, 0 CUBAGEM,\n"
    "       NS.OBSERVACOES_CORPO || ' ' || NS.OBSERVACOES_ADICIONAIS OBSERVACOES,\n"
    "       PD.CODIGO_REPRESENTANTE CODIGO_VENDEDOR, RP.RAZAO_SOCIAL NOME_VENDEDOR, RP.FONE FONE_VENDEDOR,\n"
    "       RP.E_MAIL EMAIL_VENDEDOR, 1 DIVISAO_EMPRESARIAL, NS.SEQUENCIAL_NOTA_SAIDA, COUNT(1) OVER () QTDE_REG\n"
    "  FROM PALUN_MAT.NOTA_SAIDA NS\n"
    "  JOIN PALUN_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "  JOIN PALUN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
    "  JOIN PALUN_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE\n"
    " WHERE NS.SITUACAO = 'I'\n"
    "   AND NS.SEQUENCIAL_ROMANEIO IN " ROMANEIOS_DA_VIAGEM "\n"
    "   AND (NVL(PD.SEQUENCIAL_LOCAL_ENTREGA, -1) = :sequencial_local_entrega\n"
    "        OR (:sequencial_local_entrega = 0 AND PD.CODIGO_CLIENTE = :codigo_cliente\n"
    "            AND PD.SEQUENCIAL_LOCAL_ENTREGA IS NULL))");

// The inner query is grouped by order and product, so an item meets at most one of its rows. The
// gross weight is tare plus lot weight when lots were weighed: weight 100, TARA1 null and TARA2 4
// give 104. With no lot weight it is the dispatched gross weight. Dates are the earliest among the
// lots, and the days left are cut to whole days, 10.5 giving 10.
const QString SQL_ITENS = QStringLiteral(
    "SELECT PR.CODIGO_PRODUTO CODIGO, PR.DESCRICAO, UM.DESCRICAO UNIDADE, ISP.QUANTIDADE, ISP.VALOR_UNITARIO, ISP.PESO,\n"
    "       CASE WHEN NVL(LE.PESO, 0) = 0 THEN LE.PESO_BRUTO_EXPEDIDO\n"
    "            ELSE NVL(LE.TARA1, LE.TARA2) + LE.PESO END PESO_TOTAL_BRUTO,\n"
    "       TRUNC(LE.DATA_VALIDADE - SYSDATE) DIAS_VALIDADE, LE.DATA_PRODUCAO, LE.DATA_VALIDADE,\n"
    "       COUNT(1) OVER () QTDE_REG\n"
    "  FROM PALUN_VEN.ITEM_SAIDA_PRODUTO ISP\n"
    "  JOIN PALUN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ISP.SEQUENCIAL_NOTA_SAIDA AND NS.SITUACAO = 'I'\n"
    "  JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO\n"
    "  JOIN PALUN_MAT.UNIDADE_MEDIDA UM ON UM.CODIGO_UNIDADE_MEDIDA = NVL(ISP.CODIGO_UNIDADE_MEDIDA, PR.CODIGO_UNIDADE_MEDIDA)\n"
    "  LEFT JOIN (SELECT IP.SEQUENCIAL_PEDIDO, IP.SEQUENCIAL_PRODUTO, MIN(L.DATA_PRODUCAO) DATA_PRODUCAO,\n"
    "                    MIN(L.DATA_VALIDADE) DATA_VALIDADE, SUM(NVL(IPL.PESO, 0)) PESO,\n"
    "                    SUM(CASE WHEN IP.MODO_EMBARQUE = 'B' THEN NVL(IP.QUANTIDADE_PESO_BRUTO, 0)\n"
    "                             ELSE NVL(IP.QUANTIDADE_PESO, 0)\n"
    "                                  + CASE WHEN P2.TIPO_CLASSIFICACAO = 'CCO' THEN 0\n"
    "                                         ELSE (NVL(P2.EMBALAGEM_INDIVIDUAL, 0) * NVL(P2.QUANTIDADE_EMBALAGEM, 0)\n"
    "                                               + NVL(E.PESO, 0) + NVL(P2.TARA_PRODUCAO, 0))\n"
    "                                              * NVL(IP.QUANTIDADE_FATURAR, 0) END END) PESO_BRUTO_EXPEDIDO,\n"
    "                    SUM(L.TARA_TOTAL) TARA1,\n"
    "                    SUM(COALESCE(L.QUANTIDADE, P2.QUANTIDADE_EMBALAGEM, 1) * NVL(P2.EMBALAGEM_INDIVIDUAL, 0)\n"
    "                        + NVL(E.PESO, 0) + NVL(P2.EMBALAGEM_COLETIVA, 0)) TARA2\n"
    "               FROM PALUN_VEN.ITEM_PEDIDO IP\n"
    "               JOIN PALUN_VEN.PRODUTO P2 ON P2.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "               LEFT JOIN PALUN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "               LEFT JOIN PALUN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = IPL.ID_LOTE\n"
    "               LEFT JOIN PALUN_VEN.EMBALAGEM E ON E.ID_EMBALAGEM = P2.ID_EMBALAGEM\n"
    "              GROUP BY IP.SEQUENCIAL_PEDIDO, IP.SEQUENCIAL_PRODUTO) LE\n"
    "         ON LE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND LE.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO\n"
    " WHERE ISP.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA");

#undef ROMANEIOS_DA_VIAGEM

}  // namespace

namespace monitoramento_sql {

// These accessors hand out the very strings the loaders run, which are otherwise private to this
// unit, so a change to a statement shows on both sides.
const QString& parametros() { return SQL_PARAMETROS; }
const QString& viagem() { return SQL_VIAGEM; }
const QString& entregas() { return SQL_ENTREGAS; }
const QString& notas() { return SQL_NOTAS; }
const QString& itens() { return SQL_ITENS; }

}  // namespace monitoramento_sql

namespace {

// Starts the messages of calls that failed before an accepted reply was known; naoGravada words
// the later failures differently.
const QString kFalhaEnvio = QStringLiteral("Falha no envio do XML. Erro: ");

// Only names the database and sets the text; the caller still binds the parameters and opens or
// executes.
void prepara(db::Query& q, const QString& sql) {
    q.setDatabaseName(kBaseMonitoramento);
    q.SQL().setText(sql);
}

// Control characters become blanks; the XML writers escape the rest.
QString texto(const db::Field& f) {
    QString s = f.AsString();
    // Each character is replaced one for one, so the length stays the same: a line break of two
    // characters becomes two blanks. XML 1.0 forbids most of these characters even when escaped.
    for (QChar& c : s)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return s;
}

// The shortest decimal text of a number, with a point whatever the process locale.
QByteArray textoDecimal(double v) {
    // Working on decimal digits instead of a locale-aware format is what keeps the separator a
    // point.
    const core::decimal::Decimal d = core::decimal::fromDouble(v);
    const std::string inteiro = d.integerDigits(), fracao = d.fractionDigits();
    // Zero never gets a minus sign, and an empty integer part is written as "0", so a fraction of
    // "5" alone gives "0.5". Without fraction digits the point is left out as well.
    std::string out = (d.negative && !d.isZero() ? "-" : "") + (inteiro.empty() ? std::string("0") : inteiro);
    if (!fracao.empty()) out += "." + fracao;
    return QByteArray::fromStdString(out);
}

std::unique_ptr<soap::TXSDecimal> decimal(double v) { return std::make_unique<soap::TXSDecimal>(textoDecimal(v)); }
// A null column is sent as 0, so the record always holds a decimal object here.
std::unique_ptr<soap::TXSDecimal> decimal(const db::Field& f) { return decimal(f.IsNull() ? 0.0 : f.AsFloat()); }
// A sum as the service takes it: one decimal.
std::unique_ptr<soap::TXSDecimal> decimalUmaCasa(double v) {
    // Rounds as well as formats: 1234.56 becomes "1234.6" and 10 becomes "10.0".
    return std::make_unique<soap::TXSDecimal>(QByteArray::number(v, 'f', 1));
}

// The database's dates are UTC.
std::unique_ptr<soap::TXSDateTime> dataHora(core::TDateTime v) {
    const QDateTime dt = v.toDateTime();
    return std::make_unique<soap::TXSDateTime>(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                               dt.time().minute(), dt.time().second(), 0, 0, true);
}
// A null column gives a null pointer, which the stored copy writes as an empty element.
std::unique_ptr<soap::TXSDateTime> dataHora(const db::Field& f) {
    return f.IsNull() ? nullptr : dataHora(f.AsDateTime());
}
// Turns a record's date back into a comparable value for the trip's range. A null pointer gives a
// default value, which the caller screens with vazia.
core::TDateTime valorDe(const soap::TXSDateTime* d) {
    if (!d) return core::TDateTime();
    return core::TDateTime::fromDateAndTime(QDate(d->year, d->month, d->day), QTime(d->hour, d->minute, d->second));
}

// Null counts as 0, and the value is narrowed to the 32 bits of the record's field.
int32_t inteiro(const db::Field& f) { return f.IsNull() ? 0 : int32_t(f.AsInteger()); }

// The statements of the lists, prepared once per trip.
struct ConsultasViagem {
    // Two separate objects, because the item query is opened while the invoice query is still
    // standing on its row.
    db::Query notas, itens;
    // Sets the texts only; the parameters change with each delivery or invoice, so the loaders
    // bind them before each opening.
    ConsultasViagem() {
        prepara(notas, SQL_NOTAS);
        prepara(itens, SQL_ITENS);
    }
};

// Fills one invoice with its items. The query belongs to the caller and is reused from one invoice
// to the next, so nothing read from it may be kept by reference after return.
void carregaItens(db::Query& q, NotaFiscal& nota, double sequencialNota) {
    // The query may still be open on the previous invoice; it is closed before the new key is
    // bound and opened again to read that key's rows.
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).setAsFloat(sequencialNota);
    q.Open();
    soap::RecordArray<Item> itens;
    // The row count is repeated on each row by a window function, so it can be read from the first
    // one; an empty result has no row to read it from.
    if (!q.IsEmpty()) itens.items.reserve(size_t(q.FieldByName(QStringLiteral("QTDE_REG")).AsInteger()));
    // The columns looked up once: an invoice has up to 255 items.
    const auto campo = [&q](const char* nome) -> const db::Field& { return q.FieldByName(QString::fromLatin1(nome)); };
    // These are references to the query's field objects, so their values follow each Next. They
    // are taken after Open and serve only this result set.
    const db::Field &codigo = campo("CODIGO"), &descricao = campo("DESCRICAO"), &unidade = campo("UNIDADE"),
                    &quantidade = campo("QUANTIDADE"), &valorUnitario = campo("VALOR_UNITARIO"), &peso = campo("PESO"),
                    &pesoTotalBruto = campo("PESO_TOTAL_BRUTO"), &diasValidade = campo("DIAS_VALIDADE"),
                    &dataProducao = campo("DATA_PRODUCAO"), &dataValidade = campo("DATA_VALIDADE");
    // Items are numbered from 1 in the order the rows arrive, as the query selects no sequence of
    // its own.
    int linha = 0;
    for (; !q.Eof(); q.Next()) {
        auto item = std::make_unique<Item>();
        item->FSequencia = uint8_t(++linha);  // the contract holds it in 8 bits
        item->SetCodigo(texto(codigo));
        item->SetDescricao(texto(descricao));
        item->SetUnidade(texto(unidade));
        item->FQuantidade = decimal(quantidade);
        item->FValorUnitario = decimal(valorUnitario);
        item->FPesoUnitario = decimal(peso);
        item->FPesoTotalLiquido = decimal(peso);
        item->FCubagemUnitaria = decimal(0.0);
        item->FPesoLiquidoUnitario = decimal(0.0);
        item->FPesoTotalBruto = decimal(pesoTotalBruto);
        item->FDiasValidade = inteiro(diasValidade);
        item->FFabricadoEm = dataHora(dataProducao);
        item->FValidoAte = dataHora(dataValidade);
        // The query selects no lot number, so a single blank is sent.
        item->SetLote(QStringLiteral(" "));
        itens.push_back(std::move(item));
    }
    // Reached with an empty result too; the invoice then gets an empty list.
    nota.SetItens(std::move(itens));
}

// The delivery's invoices; gives back the sums of their values and weights.
void carregaNotas(ConsultasViagem& c, Entrega& entrega, double sequencialRomaneio, double localEntrega, double cliente, double& valor,
                  double& peso) {
    // The shared invoice query; as with the items, it is closed before its parameters change.
    db::Query& q = c.notas;
    q.Close();
    q.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(sequencialRomaneio);
    // The place and the client work as a pair. Place 40 matches only orders with place 40, and the
    // client is ignored. Place 0 matches the client's orders that have no place, since a null
    // place is compared as -1 and so cannot equal 0 by the first condition.
    q.ParamByName(QStringLiteral("sequencial_local_entrega")).setAsFloat(localEntrega);
    q.ParamByName(QStringLiteral("codigo_cliente")).setAsFloat(cliente);
    q.Open();
    soap::RecordArray<NotaFiscal> notas;
    // Set before the loop, so a delivery without invoices gives back 0 for both sums.
    valor = peso = 0;
    for (; !q.Eof(); q.Next()) {
        auto n = std::make_unique<NotaFiscal>();
        // This is the order's loading position, not a running number, so invoices of one order
        // share it. It is narrowed to 16 bits.
        n->FSequencia = int16_t(inteiro(q.FieldByName(QStringLiteral("SEQUENCIA"))));
        n->SetNumero(texto(q.FieldByName(QStringLiteral("NUMERO"))));
        n->FSerie = inteiro(q.FieldByName(QStringLiteral("SERIE")));
        n->SetTipoOperacao(QStringLiteral("E"));
        n->SetReferencia(texto(q.FieldByName(QStringLiteral("REFERENCIA"))));
        n->FEstimativaInicio = dataHora(q.FieldByName(QStringLiteral("ESTIMATIVA_INICIO")));
        n->FEstimativaFim = dataHora(q.FieldByName(QStringLiteral("ESTIMATIVA_FIM")));
        n->FPeso = decimal(q.FieldByName(QStringLiteral("PESO")));
        n->FPesoLiquido = decimal(q.FieldByName(QStringLiteral("PESO_LIQUIDO")));
        n->FValor = decimal(q.FieldByName(QStringLiteral("VALOR")));
        n->FCubagem = decimal(0.0);
        n->SetObservacoes(texto(q.FieldByName(QStringLiteral("OBSERVACOES"))));
        n->SetCodigoVendedor(texto(q.FieldByName(QStringLiteral("CODIGO_VENDEDOR"))));
        n->SetNomeVendedor(texto(q.FieldByName(QStringLiteral("NOME_VENDEDOR"))));
        n->SetFoneVendedor(texto(q.FieldByName(QStringLiteral("FONE_VENDEDOR"))));
        n->SetEmailVendedor(texto(q.FieldByName(QStringLiteral("EMAIL_VENDEDOR"))));
        const QString branco = QStringLiteral(" ");
        // The twelve promoter, supervisor and manager fields have no source in the query, so each
        // setter is called with the same single blank through a member pointer.
        for (void (NotaFiscal::*set)(QString) :
             {&NotaFiscal::SetCodigoPromotor, &NotaFiscal::SetCodigoSupervisor, &NotaFiscal::SetCodigoGerente,
              &NotaFiscal::SetNomePromotor, &NotaFiscal::SetNomeSupervisor, &NotaFiscal::SetNomeGerente,
              &NotaFiscal::SetFonePromotor, &NotaFiscal::SetFoneSupervisor, &NotaFiscal::SetFoneGerente,
              &NotaFiscal::SetEmailPromotor, &NotaFiscal::SetEmailSupervisor, &NotaFiscal::SetEmailGerente})
            (n.get()->*set)(branco);
        n->FDivisaoEmpresarial = 1;
        // The sums add the full values of the fields; rounding to one decimal is left to the
        // caller, after the last invoice.
        valor += q.FieldByName(QStringLiteral("VALOR")).AsFloat();
        peso += q.FieldByName(QStringLiteral("PESO")).AsFloat();
        // Runs while q stays on the current invoice, whose sequence is the key of the items.
        carregaItens(c.itens, *n, q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat());
        notas.push_back(std::move(n));
    }
    entrega.SetNotasFiscais(std::move(notas));
}

// A date-time of value 0 counts as not yet set.
bool vazia(core::TDateTime d) { return d.value == 0.0; }

// Fills the trip from the header row, then adds the deliveries, each with its invoices and items.
// The totals and the time range are gathered on the way and set last, because the header query
// does not supply them.
void CarregaDadosViagem(Viagem& viagem, double sequencialRomaneio) {
    db::Query h;
    prepara(h, SQL_VIAGEM);
    h.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(sequencialRomaneio);
    h.Open();
    if (h.IsEmpty()) return;
    viagem.SetIdentificador(texto(h.FieldByName(QStringLiteral("IDENTIFICADOR"))));
    viagem.FIdCliente = inteiro(h.FieldByName(QStringLiteral("ID_CLIENTE")));
    viagem.FIdEmbarcador = inteiro(h.FieldByName(QStringLiteral("ID_EMBARCADOR")));
    viagem.FIdUnidade = inteiro(h.FieldByName(QStringLiteral("ID_UNIDADE")));
    viagem.FIdCooperativa = inteiro(h.FieldByName(QStringLiteral("ID_COOPERATIVA")));
    viagem.SetCNPJUnidade(texto(h.FieldByName(QStringLiteral("CNPJ_UNIDADE"))));
    viagem.FIdTransportadora = inteiro(h.FieldByName(QStringLiteral("ID_TRANSPORTADORA")));
    viagem.SetCodigoOrigem(texto(h.FieldByName(QStringLiteral("CODIGO_ORIGEM"))));
    viagem.SetOrigem(texto(h.FieldByName(QStringLiteral("ORIGEM"))));
    viagem.SetProduto(texto(h.FieldByName(QStringLiteral("PRODUTO"))));
    viagem.SetObservacoes(texto(h.FieldByName(QStringLiteral("OBSERVACOES"))));
    viagem.SetCodigoDestino(texto(h.FieldByName(QStringLiteral("CODIGO_DESTINO"))));
    viagem.SetDestino(texto(h.FieldByName(QStringLiteral("DESTINO"))));
    viagem.FTemperaturaMinima = inteiro(h.FieldByName(QStringLiteral("TEMPERATURA_MINIMA")));
    viagem.FTemperaturaMaxima = inteiro(h.FieldByName(QStringLiteral("TEMPERATURA_MAXIMA")));
    viagem.SetMotorista(texto(h.FieldByName(QStringLiteral("MOTORISTA"))));
    viagem.SetPlaca(texto(h.FieldByName(QStringLiteral("PLACA"))));
    viagem.SetFoneMotorista(texto(h.FieldByName(QStringLiteral("FONE_MOTORISTA"))));
    viagem.SetTipo(texto(h.FieldByName(QStringLiteral("TIPO"))));
    // A loading list without a weighing has a null weight here, which goes out as 0.
    viagem.FPeso = decimal(h.FieldByName(QStringLiteral("PESO")));
    viagem.FCubagem = decimal(h.FieldByName(QStringLiteral("CUBAGEM")));
    viagem.FViagemPrioritaria = inteiro(h.FieldByName(QStringLiteral("VIAGEM_PRIORITARIA")));

    db::Query q;
    prepara(q, SQL_ENTREGAS);
    q.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(sequencialRomaneio);
    q.Open();
    // Made outside the loop so that all deliveries share the same two query objects.
    ConsultasViagem consultas;
    soap::RecordArray<Entrega> entregas;
    double valorViagem = 0;
    // Both stay unset until the first delivery with an estimate; vazia recognises that state.
    core::TDateTime inicio, fim;
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<Entrega>();
        e->FSequencia = int16_t(inteiro(q.FieldByName(QStringLiteral("SEQUENCIA"))));
        e->SetCodigo(texto(q.FieldByName(QStringLiteral("CODIGO"))));
        e->SetReferencia(texto(q.FieldByName(QStringLiteral("REFERENCIA"))));
        e->SetEndereco(texto(q.FieldByName(QStringLiteral("ENDERECO"))));
        e->SetBairro(texto(q.FieldByName(QStringLiteral("BAIRRO"))));
        e->SetCidade(texto(q.FieldByName(QStringLiteral("CIDADE"))));
        e->FLatitude = decimal(q.FieldByName(QStringLiteral("LATITUDE")));
        e->FLongitude = decimal(q.FieldByName(QStringLiteral("LONGITUDE")));
        e->FCubagem = decimal(q.FieldByName(QStringLiteral("CUBAGEM")));
        e->FEstimativaInicio = dataHora(q.FieldByName(QStringLiteral("ESTIMATIVA_INICIO")));
        e->FEstimativaFim = dataHora(q.FieldByName(QStringLiteral("ESTIMATIVA_FIM")));
        double valor = 0, peso = 0;
        // Passes on the place as 0 when the delivery has none; together with the client that picks
        // the right branch of the invoice query. The two sums come back through the last
        // arguments.
        carregaNotas(consultas, *e, sequencialRomaneio, q.FieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).AsFloat(),
                     q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat(), valor, peso);
        e->FValor = decimalUmaCasa(valor);
        e->FPeso = decimalUmaCasa(peso);
        // Adds the unrounded sum, so the trip's total can differ from the sum of the rounded
        // parts: two deliveries of 10.04 go out as 10.0 each, the trip as 20.1.
        valorViagem += valor;
        const core::TDateTime i = valorDe(e->FEstimativaInicio.get()), f = valorDe(e->FEstimativaFim.get());
        // Keeps the earliest start and, on the next line, the latest end. Unset estimates are
        // skipped, as their 0 would otherwise win as the earliest, and the first real one is taken
        // unconditionally.
        if (!vazia(i) && (vazia(inicio) || i.value < inicio.value)) inicio = i;
        if (!vazia(f) && (vazia(fim) || f.value > fim.value)) fim = f;
        entregas.push_back(std::move(e));
    }
    viagem.SetEntregas(std::move(entregas));
    viagem.FValor = decimalUmaCasa(valorViagem);
    viagem.FEstimativaInicio = dataHora(inicio);
    viagem.FEstimativaFim = dataHora(fim);
}

// ---- the stored copies ----

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Declared ahead because the two writers call each other: an object writes its elements, and a
// list element writes its objects.
void GeraXMLObjeto(QXmlStreamWriter& w, const soap::TRemotable& objeto, const QString& nome);

// Writes one field of a record, driven by the class's own description. The slot is an untyped
// pointer into the object, and the kind alone tells its type, so each cast must match the field's
// declaration exactly.
void escreveElemento(QXmlStreamWriter& w, const soap::ElementInfo& e, soap::TRemotable& objeto) {
    const QString nome = QString::fromLatin1(e.name);
    void* slot = e.slot(objeto);
    switch (e.kind) {
    case soap::Kind::String: w.writeTextElement(nome, *static_cast<QString*>(slot)); return;
    case soap::Kind::Int: w.writeTextElement(nome, QString::number(*static_cast<int32_t*>(slot))); return;
    case soap::Kind::Short: w.writeTextElement(nome, QString::number(*static_cast<int16_t*>(slot))); return;
    case soap::Kind::Byte: w.writeTextElement(nome, QString::number(*static_cast<uint8_t*>(slot))); return;
    case soap::Kind::Long: w.writeTextElement(nome, QString::number(*static_cast<int64_t*>(slot))); return;
    case soap::Kind::Boolean:
        // Booleans are written with a capital, unlike the lower-case words of XML Schema.
        w.writeTextElement(nome, *static_cast<bool*>(slot) ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    case soap::Kind::DateTime: {
        const auto& d = *static_cast<std::unique_ptr<soap::TXSDateTime>*>(slot);
        // Each part is padded with zeros, so month 3 becomes "03", with a blank between date and
        // time. A null date still writes its element, but empty.
        w.writeTextElement(nome, d ? QStringLiteral("%1-%2-%3 %4:%5:%6")
                                         .arg(d->year, 4, 10, QLatin1Char('0'))
                                         .arg(d->month, 2, 10, QLatin1Char('0'))
                                         .arg(d->day, 2, 10, QLatin1Char('0'))
                                         .arg(d->hour, 2, 10, QLatin1Char('0'))
                                         .arg(d->minute, 2, 10, QLatin1Char('0'))
                                         .arg(d->second, 2, 10, QLatin1Char('0'))
                                   : QString());
        return;
    }
    case soap::Kind::Decimal: {
        const auto& d = *static_cast<std::unique_ptr<soap::TXSDecimal>*>(slot);
        // The text is parsed and written again in its shortest form, so a sum held as "10.0"
        // appears as "10" in the copy. Null gives an empty element.
        w.writeTextElement(nome, d ? QString::fromLatin1(textoDecimal(d->text().toDouble())) : QString());
        return;
    }
    case soap::Kind::RecordArray: {
        const auto& lista = *static_cast<soap::RecordArrayBase*>(slot);
        w.writeStartElement(nome);
        // Stays null when the element has no array description; the list then shows as an empty
        // element.
        const soap::ClassInfo* cls = e.array ? e.array->itemClass : nullptr;
        const bool daViagem = cls == &Entrega::info || cls == &NotaFiscal::info || cls == &Item::info;
        // Only lists of deliveries, invoices and items are followed, each entry under its class
        // name. Other lists keep just their outer element.
        if (daViagem)
            for (const auto& item : lista.items) GeraXMLObjeto(w, *item, QString::fromLatin1(cls->name));
        w.writeEndElement();
        return;
    }
    default: return;  // objects of other classes are not written
    }
}

void GeraXMLObjeto(QXmlStreamWriter& w, const soap::TRemotable& objeto, const QString& nome) {
    w.writeStartElement(nome);
    // The climb ends at the topmost base class, so the elements written are the ones listed there;
    // those listed by a class further down do not appear in the copy.
    const soap::ClassInfo* info = &objeto.classInfo();
    while (info->base) info = info->base;
    // The cast is needed because the slot function takes a mutable object; the writers only read
    // through it.
    for (const soap::ElementInfo& e : info->elements) escreveElemento(w, e, const_cast<soap::TRemotable&>(objeto));
    w.writeEndElement();
}

// A record of the exchange in the form of an envelope: the request (with "Senha" empty) or the reply.
QString GeraXMLEnvelope(bool requisicao, TServico servico, const QString& ns, const QString& usuario, const soap::TRemotable& objeto) {
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"));
    // Declared before any element is open, so the three prefixes land on the Envelope element that
    // follows.
    w.writeNamespace(kEnvelopeNs, QStringLiteral("soap"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    // The request's element has the operation's name and the reply's has "Response" added, as in
    // "ImportarViagemResponse".
    const QString operacao = QString::fromLatin1(nomeServico(servico)) + (requisicao ? QString() : QStringLiteral("Response"));
    w.writeStartElement(operacao);
    // Called after the start of the element, so the namespace belongs to the operation and is
    // inherited by what it encloses. The callers pass the service's address as the namespace.
    w.writeDefaultNamespace(ns);
    if (requisicao) {
        w.writeStartElement(QStringLiteral("Login"));
        // An empty default namespace takes the element out of the operation's one; the same is
        // done for "Senha", which is closed without any text. On a reply this whole block is
        // skipped and usuario goes unused.
        w.writeDefaultNamespace(QString());
        w.writeCharacters(usuario);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Senha"));
        w.writeDefaultNamespace(QString());
        w.writeEndElement();
    }
    // A request's object is named after its class. A reply's object repeats the operation's name,
    // so that element appears twice, one inside the other.
    GeraXMLObjeto(w, objeto, requisicao ? QString::fromLatin1(objeto.classInfo().name) : operacao);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // The writer targets a string and declares no encoding, so it is added here. The search text
    // must equal the declaration exactly, or nothing is replaced.
    return out.replace(QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

// ---- storing the outcome ----

void GravaEnvioMonitoramento(double sequencialRomaneio, const QString& xmlEnvio, const QString& xmlRetorno, int codigoRetorno) {
    // One statement serves both outcomes and sets each column every time, so a refused resend also
    // wipes the date, user and protocol of an earlier accepted one.
    db::Query u;
    prepara(u, QStringLiteral("UPDATE PALUN_VEN.ROMANEIO SET \n"
                              "   XML_ENVIO_MONITORAMENTO = :XML_ENVIO_MONITORAMENTO, \n"
                              "   XML_RETORNO_MONITORAMENTO = :XML_RETORNO_MONITORAMENTO, \n"
                              "   STATUS_MONITORAMENTO = :STATUS_MONITORAMENTO, \n"
                              "   DATA_ENVIO_MONITORAMENTO = :DATA_ENVIO_MONITORAMENTO, \n"
                              "   USUARIO_ENVIO_MONITORAMENTO = :USUARIO_ENVIO_MONITORAMENTO, \n"
                              "   PROTOCOLO_ENVIO_MONI = :PROTOCOLO_ENVIO_MONI \n"
                              " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO        "));
    u.ParamByName(QStringLiteral("XML_ENVIO_MONITORAMENTO")).setAsMemo(xmlEnvio);
    u.ParamByName(QStringLiteral("XML_RETORNO_MONITORAMENTO")).setAsMemo(xmlRetorno);
    db::Param& data = u.ParamByName(QStringLiteral("DATA_ENVIO_MONITORAMENTO"));
    db::Param& usuario = u.ParamByName(QStringLiteral("USUARIO_ENVIO_MONITORAMENTO"));
    db::Param& protocolo = u.ParamByName(QStringLiteral("PROTOCOLO_ENVIO_MONI"));
    // A positive code means the trip was accepted: code 5120 stores status "A", the date, the user
    // and protocol 5120. Zero or a negative code stores "P" and nulls, while both XML texts are
    // kept either way.
    if (codigoRetorno > 0) {
        u.ParamByName(QStringLiteral("STATUS_MONITORAMENTO")).setAsString(QStringLiteral("A"));
        data.setAsDateTime(DataHoraServidor());
        usuario.setAsString(UsuarioBanco());
        protocolo.setAsInteger(codigoRetorno);
    } else {
        u.ParamByName(QStringLiteral("STATUS_MONITORAMENTO")).setAsString(QStringLiteral("P"));
        // The type is set before clearing, here and for the other two, because a null value does
        // not tell the statement its type.
        data.setDataType(db::FieldType::DateTime);
        data.Clear();
        usuario.setDataType(db::FieldType::String);
        usuario.Clear();
        protocolo.setDataType(db::FieldType::Integer);
        protocolo.Clear();
    }
    u.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(sequencialRomaneio);
    u.ExecSQL();
}

// Marks the loading list as cancelled and touches only the status and the two cancellation
// columns, so the stored XML texts and the protocol of the send remain. The caller runs it only
// after a positive return code.
void GravaCancelamentoMonitoramento(double sequencialRomaneio) {
    db::Query u;
    prepara(u, QStringLiteral("UPDATE PALUN_VEN.ROMANEIO SET \n"
                              "   STATUS_MONITORAMENTO = :STATUS_MONITORAMENTO, \n"
                              "   DATA_CANCELAMENTO_MONI = :DATA_CANCELAMENTO_MONI, \n"
                              "   USUARIO_CANCELAMENTO_MONI = :USUARIO_CANCELAMENTO_MONI \n"
                              " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO        "));
    u.ParamByName(QStringLiteral("STATUS_MONITORAMENTO")).setAsString(QStringLiteral("C"));
    u.ParamByName(QStringLiteral("DATA_CANCELAMENTO_MONI")).setAsDateTime(DataHoraServidor());
    u.ParamByName(QStringLiteral("USUARIO_CANCELAMENTO_MONI")).setAsString(UsuarioBanco());
    u.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(sequencialRomaneio);
    u.ExecSQL();
}

// Filled by leParametros once the gate is passed; until then the texts are empty.
struct Parametros {
    bool ativo = false;
    QString url, usuario, senha, cancelamento;
};

// Raises what the query raises; the gate and the three checks leave their message.
bool leParametros(double codigoEmpresa, Parametros& p, QString& mensagem) {
    db::Query q;
    prepara(q, SQL_PARAMETROS);
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
    q.Open();
    // A closed gate returns false and leaves the message empty, so the caller sees code -1 without
    // text; that is how a company not using this integration differs from one set up incompletely.
    // The empty test comes first, as the other two need a row.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM")).AsInteger() != 1 ||
        q.FieldByName(QStringLiteral("LAYOUT_INTEGRACAO")).AsString() != QLatin1String("R"))
        return false;
    p.url = q.FieldByName(QStringLiteral("WEB_SERVICE_URL")).AsString();
    p.usuario = q.FieldByName(QStringLiteral("WEB_SERVICE_USUARIO")).AsString();
    p.senha = q.FieldByName(QStringLiteral("WEB_SERVICE_SENHA")).AsString();
    p.cancelamento = q.FieldByName(QStringLiteral("CODIGO_CANCELAMENTO")).AsString();
    // The checks form one chain, so only the first failure is reported, and the address is
    // examined only when address, user and password are all present.
    if (p.url.isEmpty()) mensagem = QStringLiteral("URL do webservice não está parametrizado!");
    else if (p.usuario.isEmpty()) mensagem = QStringLiteral("O Usuário do webservice não está parametrizado!");
    else if (p.senha.isEmpty()) mensagem = QStringLiteral("A Senha do webservice não está parametrizado!");
    // The password travels in the envelope: plain http only to this machine.
    else if (net::secretTransport(p.url, false) == net::SecretTransport::Refused)
        mensagem = net::refusedAddressMessage(p.url, QStringLiteral("do webservice de monitoramento"), false);
    // The result rests on the message alone, so it must be empty on entry; both callers clear it
    // first.
    return mensagem.isEmpty();
}

// Used for accepted and refused replies alike: id 5120 with the text "OK" reads "5120 - OK".
QString mensagemRetorno(const Retorno2& r) { return QString::number(r.FId) + QStringLiteral(" - ") + r.FMensagem; }

// A reply that does not read as the contract's is reported as such, not as the decoder's words.
QString textoFalha(const std::exception& e) {
    // The empty-reply exception thrown by the callers is of this type too, so it is also reported
    // as an invalid reply.
    if (dynamic_cast<const soap::ESOAPDecode*>(&e)) return kFalhaEnvio + QStringLiteral("resposta inválida");
    return kFalhaEnvio + QString::fromUtf8(e.what());
}

// The service took the call but the loading list does not show it: no success for the caller.
QString naoGravada(int id, const std::exception& e) {
    // Names the id, because the trip then exists at the service and the loading list does not show
    // it.
    return QStringLiteral("Viagem ") + QString::number(id) + QStringLiteral(" aceita, mas não gravada: ") + QString::fromUtf8(e.what());
}

}  // namespace

namespace {

// The send over the given client (null: the platform's HTTP client).
void enviaViagem(soap::HttpRio* rio, QString& xmlEnvio, QString& xmlRetorno, int& codigoRetorno, double codigoEmpresa,
                 double sequencialRomaneio, bool gravar, QString& mensagem) {
    // The outputs are reset before anything can return, so a caller reusing its variables does not
    // mistake an earlier result for this one.
    mensagem.clear();
    xmlEnvio.clear();
    xmlRetorno.clear();
    codigoRetorno = -1;
    Parametros p;
    if (!leParametros(codigoEmpresa, p, mensagem)) return;
    // Lives outside the try block so that the handler can tell a failed call from a failed store.
    int idRetorno = -1;
    try {
        auto porta = GetSiviraFullWebServiceSoap(false, p.url, rio);
        // Owned here; the call gets only a raw pointer, so the object has to live until the reply
        // is back.
        auto viagem = std::make_unique<Viagem>();
        CarregaDadosViagem(*viagem, sequencialRomaneio);
        // Built before the call, so the caller still receives the request's copy when the call
        // fails.
        xmlEnvio = GeraXMLEnvelope(true, TServico::ImportarViagem, p.url, p.usuario, *viagem);
        std::unique_ptr<Retorno2> retorno = porta->porta().ImportarViagem(p.usuario, p.senha, viagem.get());
        // Turns a missing reply into an exception, since the lines below dereference it.
        if (!retorno) throw soap::ESOAPDecode(QStringLiteral("resposta vazia"));
        xmlRetorno = GeraXMLEnvelope(false, TServico::ImportarViagem, p.url, QString(), *retorno);
        // Must be set before the store: if the update throws, a positive id makes the handler
        // report a trip accepted but not stored.
        idRetorno = retorno->FId;
        codigoRetorno = idRetorno;
        mensagem = mensagemRetorno(*retorno);
        // Refused replies are stored as well, and the code then selects the pending status.
        if (gravar) GravaEnvioMonitoramento(sequencialRomaneio, xmlEnvio, xmlRetorno, codigoRetorno);
    } catch (const std::exception& e) {
        // Overrides a code already taken from the reply, so no caller reads success when the store
        // failed.
        codigoRetorno = -1;
        mensagem = idRetorno > 0 ? naoGravada(idRetorno, e) : textoFalha(e);
    }
}

}  // namespace

// Sends with the default client. The caller learns the outcome from the code and the message, as
// errors of the call are not thrown, though a failing parameter query still is.
void EnviaViagemMonitoramento(QString& xmlEnvio, QString& xmlRetorno, int& codigoRetorno, double codigoEmpresa,
                              double sequencialRomaneio, bool gravar, QString& mensagem) {
    enviaViagem(nullptr, xmlEnvio, xmlRetorno, codigoRetorno, codigoEmpresa, sequencialRomaneio, gravar, mensagem);
}

void monitoramento_sql::enviaViagemPor(soap::HttpRio& rio, double codigoEmpresa, double sequencialRomaneio, QString& xmlEnvio,
                                       int& codigoRetorno, QString& mensagem) {
    // Receives the reply's copy and is dropped. This variant also passes false for storing, so it
    // leaves the loading list unchanged.
    QString xmlRetorno;
    enviaViagem(&rio, xmlEnvio, xmlRetorno, codigoRetorno, codigoEmpresa, sequencialRomaneio, false, mensagem);
}

// Cancels by the service's trip id; the identifier has to be the loading list's sequence, since it
// is converted back to a number as the key of the update. Outputs and errors follow the same rules
// as the send.
void CancelaViagemMonitoramento(int idViagem, const QString& identificador, const QString& cnpj, double codigoEmpresa,
                                QString& xmlRetorno, int& codigoRetorno, bool gravar, QString& mensagem) {
    mensagem.clear();
    xmlRetorno.clear();
    codigoRetorno = -1;
    Parametros p;
    if (!leParametros(codigoEmpresa, p, mensagem)) return;
    int idRetorno = -1;
    try {
        auto porta = GetSiviraFullWebServiceSoap(false, p.url);
        // The last argument is the cancellation code from the company's parameters. It is not
        // checked for being empty, unlike the address, user and password.
        std::unique_ptr<Retorno2> retorno =
            porta->porta().CancelarViagem(p.usuario, p.senha, idViagem, identificador, cnpj, p.cancelamento);
        if (!retorno) throw soap::ESOAPDecode(QStringLiteral("resposta vazia"));
        xmlRetorno = GeraXMLEnvelope(false, TServico::CancelarViagem, p.url, QString(), *retorno);
        // As in the send, the id is kept before the update, so a failing update is told apart from
        // a failed call.
        idRetorno = retorno->FId;
        codigoRetorno = idRetorno;
        mensagem = mensagemRetorno(*retorno);
        // A refused cancellation leaves the loading list as it was.
        if (gravar && codigoRetorno > 0) GravaCancelamentoMonitoramento(identificador.toDouble());
    } catch (const std::exception& e) {
        // Resets the code even when the service had accepted the cancellation; the message then
        // carries the id.
        codigoRetorno = -1;
        mensagem = idRetorno > 0 ? naoGravada(idRetorno, e) : textoFalha(e);
    }
}

// Does nothing without a log window, so callers may pass null.
void exibirLogMonitoramento(ui::RichLog* edit, const QString& texto, const QColor& cor) {
    if (!edit) return;
    // The third argument is true for each colour other than black.
    edit->addLine(texto, cor, cor != ui::clBlack);
    if (edit->isVisible() && edit->isEnabled()) edit->setFocus();
    // Lets the new line be painted while a long operation runs, but holds back clicks and keys so
    // that the user cannot start another action in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
