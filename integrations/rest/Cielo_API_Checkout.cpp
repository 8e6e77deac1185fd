/*
 * Runs the card checkout steps of a sales order against the payment service, from creating a
 * payment link to capturing or cancelling the transaction. The request methods at the end each
 * describe themselves as an Operacao and hand it to executa, which loads the order, checks
 * preconditions, renews the token, sends the request and passes the reply to a GravaRetorno
 * method. Those methods check the reply first, then write the order and its history row in one
 * database block. A link must exist before its payment is read, and that reading stores the order
 * number that capture and cancel need.
 */
#include "integrations/rest/Cielo_API_Checkout.h"

#include "integrations/rest/KalvetorCheckout_API_Conn.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"

#include <QDateTime>

namespace {

// Holds the one factory shared by cria and defineFabrica. It is a local static returned by
// reference, so it is built on first use and defineFabrica can replace it in place.
TCieloCheckout::Fabrica& fabricaAtual() {
    static TCieloCheckout::Fabrica fabrica;
    return fabrica;
}

const QString kVazio = QStringLiteral("Retorno da API vazio. Por favor verifique.");
const QString kMascaraData = QStringLiteral("DD/MM/YYYY HH24:MI:SS");

// Being noreturn, it lets functions such as centavos and leRetorno end on this call without a
// return value.
[[noreturn]] void invalido(const QString& membro) { throw core::Exception(QStringLiteral("Retorno da API inválido: ") + membro); }

// Turns the reply body into a JSON object or raises. A body of blanks counts as empty and gets its
// own message, which is also what the user sees when no request was sent and the reply stayed
// empty.
net::Json leRetorno(const QString& retorno) {
    if (retorno.trimmed().isEmpty()) throw core::Exception(kVazio);
    try {
        return net::parseObject(retorno.toUtf8());
    } catch (const std::exception&) {
        invalido(QStringLiteral("JSON"));
    }
}

// Returns a reference into o, so o must outlive the result. The type must match exactly, and the
// library keeps signed and unsigned integers as different types; that is why integer members are
// tested with is_number_integer instead of through this function.
const net::Json& membro(const net::Json& o, const char* nome, net::Json::value_t tipo) {
    if (!o.is_object() || !o.contains(nome) || o.at(nome).type() != tipo) invalido(QString::fromUtf8(nome));
    return o.at(nome);
}

// A required string member: missing, null or of another type raises, while an empty string that is
// present passes.
QString texto(const net::Json& o, const char* nome) {
    return net::fromUtf8(membro(o, nome, net::Json::value_t::string).get<std::string>());
}

// An optional string member: "" when missing or null.
QString opcional(const net::Json& o, const char* nome) {
    if (!o.contains(nome) || o.at(nome).is_null()) return {};
    // Only absence and null are forgiven; a number or an object in this place still raises.
    if (!o.at(nome).is_string()) invalido(QString::fromUtf8(nome));
    return net::fromUtf8(o.at(nome).get<std::string>());
}

// Cents, as the service writes them: a whole number or its text.
qint64 centavos(const net::Json& o, const char* nome) {
    if (!o.is_object() || !o.contains(nome)) invalido(QString::fromUtf8(nome));
    const net::Json& v = o.at(nome);
    // Accepts 12345 and the text " 12345 " alike. A fractional number such as 123.45, or the text
    // "123.45", fails both branches and raises, so an amount in reais is not mistaken for cents.
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = net::fromUtf8(v.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    invalido(QString::fromUtf8(nome));
}

// An ISO 8601 date of the reply, read as UTC, in the server's text form.
QString dataIso(const QString& iso, const char* nome) {
    QDateTime d = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(iso, Qt::ISODate);
    if (!d.isValid()) invalido(QString::fromUtf8(nome));
    // A text without an offset is parsed as local time. Rebuilding it with the same clock reading
    // as UTC stops the machine's own zone from shifting it: 10:00:00 stays 10:00:00, while
    // 10:00:00-03:00 becomes 13:00:00 through toUTC.
    if (d.timeSpec() == Qt::LocalTime) d = QDateTime(d.date(), d.time(), Qt::UTC);
    return d.toUTC().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Cents to the decimal amount that the history table receives: 12345 gives 123.45.
double reais(qint64 centavos) { return static_cast<double>(centavos) / 100.0; }

// Text that is empty or not a whole number gives 0, so callers must treat 0 as "no usable value"
// where that matters, as GeraToken does with the token's lifetime.
qint64 inteiro(const QString& texto) { return texto.trimmed().toLongLong(); }

// An order's amount written by the server as hundredths (or thousandths).
QString emCentesimos(const QString& expressao, const QString& mascara) {
    // Removing both the point and the comma makes the result independent of the session's
    // separators: 1234.5 under a two-decimal mask is "1.234,50" or "1,234.50", and "123450" either
    // way. The number of decimals in the mask sets the scale, so 2.5 under a three-decimal mask
    // gives "2500".
    return QStringLiteral("REPLACE(REPLACE(TO_CHAR(%1, '%2'), '.', ''), ',', '')").arg(expressao, mascara);
}

// Looks for a key, ignoring case and outer blanks, and returns a pointer into j, or null when
// nothing matches. The caller must keep j alive while it uses the result.
const net::Json* buscaCampoJson(const net::Json& j, const std::string& nome) {
    if (j.is_object()) {
        // All keys of this object are compared before any child is entered, so a match here wins
        // over a deeper one of the same name.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (QString::fromStdString(it.key()).trimmed().compare(QString::fromStdString(nome), Qt::CaseInsensitive) == 0)
                return &it.value();
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (const net::Json* achado = buscaCampoJson(it.value(), nome)) return achado;
    } else if (j.is_array() && !j.empty()) {
        // Only the first element of an array is searched; a key found solely in the second element
        // is not reached.
        return buscaCampoJson(j.front(), nome);
    }
    return nullptr;
}

}  // namespace

// The description of one request: what must exist beforehand, how the path is built and which
// method records the reply. executa reads it and never changes it, so a new operation of an
// existing kind needs only another description.
struct TCieloCheckout::Operacao {
    // The resource name looked up in the API's configuration, both to learn whether it is enabled
    // and to find its service.
    QString recurso;
    // The operation code given to RequestJson. For link operations it also chooses the request
    // body and how GravaRetornoLink records the reply.
    QString codigo;
    // Names the stored identifier the order must already have. The same identifier then becomes
    // the first part of the request path; with Nada the path part stays empty.
    enum class Exige { Nada, Link, OrderNumber } exige = Exige::Nada;
    // Selects the method that records the reply. Captura and Cancelamento also bring in the
    // comparison of amounts in executa.
    enum class Tipo { Link, PagamentoLink, PagamentoPedido, Captura, Cancelamento } tipo = Tipo::Link;
    QString sufixo;  // after ID_LINK or ORDER_NUMBER_LINK
    // Set for link creation alone: the pre-authorization percentage is refreshed before the order
    // is read, and showDescription joins the body.
    bool criacao = false;
    static Operacao de(const QString& recurso, const QString& codigo, Exige exige = Exige::Nada, Tipo tipo = Tipo::Link,
                       const QString& sufixo = {}, bool criacao = false) {
        Operacao op;
        op.recurso = recurso, op.codigo = codigo, op.exige = exige, op.tipo = tipo, op.sufixo = sufixo, op.criacao = criacao;
        return op;
    }
};

// Prepares the text of both queries once; ValidaToken and executa set the database and the
// parameter each time before opening them. The SQL fragments below are shared pieces that arg
// places into the order query.
TCieloCheckout::TCieloCheckout() {
    TDadosAPI.setName(QStringLiteral("TDadosAPI"));
    TDadosAPI.SQL().setLines({
        QStringLiteral("select api.id_integracao_api, api.nome,"),
        QStringLiteral("       trim(api.usuario) usuario, trim(api.senha) senha, trim(api.token) token, api.validade_token,"),
        QStringLiteral("       CASE WHEN api.validade_token IS NULL OR api.validade_token <= SYSDATE THEN 1 ELSE 0 END renova"),
        QStringLiteral("  from palun_mat.integracao_api api"),
        QStringLiteral(" where api.id_integracao_api = :id_integracao_api"),
    });
    // Weight of one item for the PESO total. A shipped item uses its recorded weight, or its
    // quantity when that weight is null or 0. An unshipped item counted in units is estimated: 3
    // units at an average of 2.5 give 7.5. An item whose product is not found falls to the last
    // branch and uses its quantity.
    const QString pesoItem = QStringLiteral(
        "CASE WHEN I.EXPEDIDO = 1 THEN CASE WHEN NVL(I.QUANTIDADE_PESO, 0) = 0 THEN NVL(I.QUANTIDADE, 0) ELSE I.QUANTIDADE_PESO END"
        "     WHEN PR.TIPO_UNIDADE = 'U' THEN NVL(I.QUANTIDADE, 0) * NVL(PR.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))"
        "     ELSE NVL(I.QUANTIDADE, 0) END");
    // Weight shown in the description. Unlike pesoItem, the recorded weight counts only for
    // shipped items with packaging 'L'; other shipped items counted in units show the estimate
    // from the average weight.
    const QString pesoDescricao = QStringLiteral(
        "CASE WHEN I.EXPEDIDO = 1 AND I.EMBALAGEM = 'L' THEN CASE WHEN NVL(I.QUANTIDADE_PESO, 0) = 0 THEN NVL(I.QUANTIDADE, 0) ELSE I.QUANTIDADE_PESO END"
        "     WHEN PR.TIPO_UNIDADE = 'U' THEN NVL(I.QUANTIDADE, 0) * NVL(PR.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))"
        "     ELSE NVL(I.QUANTIDADE, 0) END");
    // Tells whether the product's weight unit, or its measuring unit when it has none, is the
    // kilogram. It decides in baseValor whether the unit price multiplies a weight or a count.
    const QString emKg = QStringLiteral("NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'");
    const QString pesoMedio = QStringLiteral("NVL(I.QUANTIDADE, 0) * NVL(PR.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))");
    // The quantity that the unit price multiplies in the description. For an unshipped item of 3
    // units averaging 2.5, priced at 10, it is 7.5 when the unit is KG (75.00) and 3 otherwise
    // (30.00). Shipped items use the recorded weight or shipped count, falling back to the
    // estimate or the ordered quantity when that is null or 0.
    const QString baseValor = QStringLiteral(
        "CASE WHEN I.EXPEDIDO = 1 AND PR.TIPO_UNIDADE = 'U' THEN"
        "       CASE WHEN %1 THEN CASE WHEN NVL(I.QUANTIDADE_PESO, 0) = 0 THEN %2 ELSE I.QUANTIDADE_PESO END"
        "            ELSE CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) = 0 THEN NVL(I.QUANTIDADE, 0) ELSE I.QUANTIDADE_EXPEDIDO END END"
        "     WHEN I.EXPEDIDO = 1 THEN CASE WHEN NVL(I.QUANTIDADE_PESO, 0) = 0 THEN NVL(I.QUANTIDADE, 0) ELSE I.QUANTIDADE_PESO END"
        "     WHEN PR.TIPO_UNIDADE = 'U' THEN CASE WHEN %1 THEN %2 ELSE NVL(I.QUANTIDADE, 0) END"
        "     ELSE NVL(I.QUANTIDADE, 0) END").arg(emKg, pesoMedio);
    // The amount in the order's newest history row, taken by highest id. The outer NVL gives 0
    // both when there is no history and when that row has no amount, as after a link is deleted.
    const QString enviado = QStringLiteral(
        "NVL((SELECT H.VALOR FROM PALUN_VEN.HISTORICO_TRANSACAO_CARTAO H WHERE H.ID_HISTORICO_TRANSACAO_CARTAO ="
        " (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM PALUN_VEN.HISTORICO_TRANSACAO_CARTAO H2"
        "   WHERE H2.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)), 0)");
    // The inner join means an order without a matching charge type returns no row and is reported
    // as not found. VALOR_TOTAL_NOTA falls back to the sent amount when the order has no
    // receivable titles, which makes the two equal, so capture and cancel then name no amount. The
    // product description is cut to 512 characters.
    TPedido.setName(QStringLiteral("TPedido"));
    TPedido.SQL().setLines({
        QStringLiteral("SELECT PD.NUMERO_PEDIDO, PD.SEQUENCIAL_PEDIDO, PD.ID_LINK, PD.ORDER_NUMBER_LINK, PD.SITUACAO, PD.CARTAO_SITUACAO,"),
        QStringLiteral("       EC.PREC_ACRESC_PRE_AUTORIZADO, EC.TIPO_INTEGRACAO_API, EC.ID_INTEGRACAO_API, EC.ID_AUTO_TEXTO_INTEGRACAO,"),
        QStringLiteral("       ") + emCentesimos(QStringLiteral("NVL(PALUN_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(PD.SEQUENCIAL_PEDIDO), 0)"),
                                           QStringLiteral("fm999G999G999D00")) + QStringLiteral(" VALOR_TOTAL,"),
        QStringLiteral("       ") + emCentesimos(QStringLiteral("(SELECT NVL(SUM(%1), 0) FROM PALUN_VEN.ITEM_PEDIDO I"
                                                          " LEFT JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                                                          " WHERE I.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)").arg(pesoItem),
                                           QStringLiteral("fm999G999G999D000")) + QStringLiteral(" PESO,"),
        QStringLiteral("       ") + emCentesimos(enviado, QStringLiteral("fm999G999G999D00")) + QStringLiteral(" VALOR_ENVIADO,"),
        QStringLiteral("       ") + emCentesimos(QStringLiteral("NVL((SELECT SUM(T.VALOR) FROM PALUN_FIN.TITULO_RECEBER T"
                                                          " JOIN PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                                                          " WHERE R.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO), %1)").arg(enviado),
                                           QStringLiteral("fm999G999G999D00")) + QStringLiteral(" VALOR_TOTAL_NOTA,"),
        QStringLiteral("       (SELECT COUNT(*) FROM PALUN_VEN.PARCELA_CONDICAO PC JOIN PALUN_VEN.CONDICAO_PAGAMENTO CP"
                       " ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PC.SEQUENCIAL_CONDICAO_PAGAMENTO"
                       " WHERE CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PD.SEQUENCIAL_CONDICAO_PAGAMENTO"
                       " AND (NVL(CP.TIPO_PAGAMENTO, ' ') <> 'D' OR TO_NUMBER(TO_CHAR(PD.DATA_EMISSAO, 'DD'))"
                       " BETWEEN PC.EMISSAO_INICIAL AND PC.EMISSAO_FINAL)) PARCELAS,"),
        QStringLiteral("       (SELECT SUBSTR(LISTAGG(RPAD(SUBSTR(PR.DESCRICAO, 1, 20), 20) || ' - ' || TO_CHAR(%1, '9G999D000') || '(KG) - '"
                       " || TO_CHAR(ROUND(NVL(I.VALOR_UNITARIO, 0) * (%2), 2), 'L999G999D00') || '|', '')"
                       " WITHIN GROUP (ORDER BY I.SEQUENCIAL_ITEM_PEDIDO), 1, 512)"
                       " FROM PALUN_VEN.ITEM_PEDIDO I LEFT JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                       " WHERE I.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO) DESCRICAO_PRODUTOS")
            .arg(pesoDescricao, baseValor),
        QStringLiteral("  FROM PALUN_VEN.PEDIDO PD"),
        QStringLiteral("  JOIN PALUN_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PD.ID_ESPECIE_COBRANCA"),
        QStringLiteral(" WHERE PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
    });
}

// Closes both queries in the destructor body, which runs before conn_ and the other members are
// destroyed.
TCieloCheckout::~TCieloCheckout() {
    TPedido.Close();
    TDadosAPI.Close();
}

// Reads one string field out of any JSON text without raising: bad JSON, a missing key and a value
// that is not a string all give "". The search stops at the first key that matches, so a match
// holding a number gives "" even if a later one holds text.
QString TCieloCheckout::getCamposJsonString(const QString& json, const QString& value) {
    try {
        QByteArray ascii;
        ascii.reserve(json.size());
        for (const QChar c : json) ascii.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
        const net::Json j = net::Json::parse(ascii.toStdString());
        const net::Json* achado = buscaCampoJson(j, value.trimmed().toStdString());
        return achado && achado->is_string() ? net::fromUtf8(achado->get<std::string>()) : QString();
    } catch (const std::exception&) {
        return {};
    }
}

// Maps the service's status word, in Portuguese or English and in any case, to the number stored
// in the history. Blanks are not trimmed, and an unknown word gives 0, which the payment recorders
// treat as nothing to record.
int TCieloCheckout::RetornaStatusTransacao(const QString& status) {
    static const QList<QPair<int, QStringList>> tabela = {
        {1, {QStringLiteral("PENDENTE"), QStringLiteral("PENDING")}},
        {2, {QStringLiteral("PAGO"), QStringLiteral("PAID")}},
        {3, {QStringLiteral("NEGADO"), QStringLiteral("DENIED")}},
        {4, {QStringLiteral("EXPIRADO"), QStringLiteral("EXPIRED")}},
        {5, {QStringLiteral("CANCELADO"), QStringLiteral("CANCELED"), QStringLiteral("ANULADO"), QStringLiteral("VOIDED")}},
        {6, {QStringLiteral("NÃO FINALIZADO"), QStringLiteral("NOT FINISHED")}},
        {7, {QStringLiteral("AUTORIZADO"), QStringLiteral("AUTHORIZED")}},
        {8, {QStringLiteral("CHARGEBACK")}},
    };
    const QString palavra = status.toUpper();
    for (const auto& [numero, palavras] : tabela)
        if (palavras.contains(palavra)) return numero;
    return 0;
}

// Runs one PL/SQL block in its own transaction, so the order and its history change together or
// not at all. The values are bound by position and must follow the order of the numbered
// placeholders, with a repeated value listed again.
void TCieloCheckout::executaBloco(const QString& bloco, const QList<core::Variant>& valores) {
    db::Connection& c = conn_->conexao();
    c.startTransaction();
    try {
        db::execSql(c, bloco, valores);
        // The link payment block contains its own COMMIT, hence the test for a transaction that is
        // still open before committing or rolling back.
        if (c.inTransaction()) c.commit();
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
}

// Commits inside its own block, so the new percentage remains even if the request that follows
// fails. An empty id or "0" does nothing.
void TCieloCheckout::AtualizaPercentualPreAutorizacao(const QString& AIdPedido) {
    if (AIdPedido.isEmpty() || AIdPedido == QLatin1String("0")) return;
    db::execSql(conn_->conexao(),
                QStringLiteral("begin   palun_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:1);   commit; end;"),
                {core::StrToFloatDef(AIdPedido, 0)});
}

// Asks the service for a new access token and stores it with its expiry. It needs conn_ to exist,
// which executa sees to, and uses a separate connection object for the request itself. Any status
// outside 200 to 299 counts as failure.
void TCieloCheckout::GeraToken(const QString& AIdAPI, const QString& AIdPedido) {
    const QString kFalha = QStringLiteral("Falha ao gerar o Token de Autenticação.");
    TKalvetorCheckoutConn gerador;
    if (!gerador.RecursoHabilitado(AIdAPI, QStringLiteral("Token"))) throw core::Exception(kFalha);
    const QString servico = gerador.RetornaNomeServico(AIdAPI, QStringLiteral("Token"));
    // The validity counts from the server's time before the request.
    const QString antes = core::VarToStr(
        db::selectValue(conn_->conexao(), QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL")));
    int status = 0;
    QString retorno;
    const QString resultado = gerador.RequestJson(AIdAPI, QStringLiteral("I"), servico, QString(), AIdPedido, net::Json::object(),
                                                  QString(), status, retorno, QStringLiteral("I"), TAutenticacao::BASIC, false, true);
    if (resultado != QLatin1String("OK") || status < 200 || status > 299) throw core::Exception(kFalha);
    const net::Json j = net::parseObject(retorno.toUtf8());
    const QString token = texto(j, "access_token");
    // The lifetime may come as a number or as text. Text that is not a whole number becomes 0 and
    // is refused by the check below, so no token is stored with an expiry that is already past.
    qint64 segundos = 0;
    if (j.contains("expires_in") && j.at("expires_in").is_number_integer()) segundos = j.at("expires_in").get<qint64>();
    else segundos = inteiro(texto(j, "expires_in"));
    if (token.isEmpty() || segundos <= 0) throw core::Exception(kFalha);
    // Oracle adds days to a date, hence the division by 86400: 1200 seconds counted from 10:00:00
    // give 10:20:00.
    db::execSql(conn_->conexao(),
                QStringLiteral("UPDATE PALUN_MAT.INTEGRACAO_API "
                               "   SET TOKEN = :1 "
                               "      ,VALIDADE_TOKEN = TO_DATE(:2, 'DD/MM/YYYY HH24:MI:SS') + :3 / 86400 "
                               " WHERE ID_INTEGRACAO_API =  :4"),
                {token, antes, static_cast<double>(segundos), core::StrToInt(AIdAPI)});
}

// Renews the token when the configuration row is missing, or when its expiry is null or not later
// than the server's time. The comparison uses the database clock, the same one GeraToken counts
// from.
void TCieloCheckout::ValidaToken(const QString& AIdAPI, const QString& AIdPedido) {
    try {
        TDadosAPI.Close();
        TDadosAPI.setDatabaseName(conn_->FDConnection.DatabaseName());
        conn_->conexao();
        TDadosAPI.ParamByName(QStringLiteral("id_integracao_api")).setAsInteger(core::StrToInt(AIdAPI));
        TDadosAPI.Open();
        const bool renova = TDadosAPI.IsEmpty() || TDadosAPI.FieldByName(QStringLiteral("renova")).AsInteger() == 1;
        TDadosAPI.Close();
        if (renova) GeraToken(AIdAPI, AIdPedido);
    } catch (const std::exception&) {
        // Whatever failed, from an id that is not a number to a refused request, reaches the user
        // as this one message.
        throw core::Exception(QStringLiteral("Falha ao gerar novo token."));
    }
}

// True when the latest validity among the order's 'A' history rows has not passed; rows without a
// validity fall back to the delivery date. With no 'A' row there is no group, so nothing is
// fetched and the answer is false. The selected value itself is not read: only the existence of a
// row matters.
bool TCieloCheckout::PreAutorizacaoVigente(double pedido) {
    auto st = conn_->conexao().prepare(QStringLiteral(
        "SELECT NVL(MAX(TRUNC(H.VIGENCIA_AUTORIZACAO)),P.DATA_ENTREGA) VIGENCIA_AUTORIZACAO"
        "  FROM PALUN_VEN.HISTORICO_TRANSACAO_CARTAO H"
        "  JOIN PALUN_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO"
        " WHERE H.SEQUENCIAL_PEDIDO = :1 AND H.OPERACAO = 'A'"
        " GROUP BY P.DATA_ENTREGA"
        " HAVING NVL(MAX(H.VIGENCIA_AUTORIZACAO),P.DATA_ENTREGA) >= SYSDATE"));
    st->bind(0, pedido);
    st->execute();
    return st->fetch();
}

// Records the outcome of a link operation. Deleting does not look at the reply; codes I, U and G
// all need its id, short URL and price, and raise before any write when one is missing.
void TCieloCheckout::GravaRetornoLink(const QString& codigo, const QString& retorno, double pedido) {
    if (codigo == QLatin1String("D")) {
        // Clears the link, so later operations that require one stop in executa. SITUACAO keeps
        // its value because the NVL has a null first argument, and the history row takes status 5,
        // cancelled, with no amount.
        executaBloco(QStringLiteral(
                         "BEGIN "
                         "UPDATE PALUN_VEN.PEDIDO SET ID_LINK = NULL ,URL_LINK = NULL ,SITUACAO = NVL(NULL, SITUACAO) ,CARTAO_SITUACAO = 'C'"
                         " WHERE SEQUENCIAL_PEDIDO = :1; "
                         "INSERT INTO PALUN_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA,"
                         " DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)"
                         " VALUES (PALUN_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :2, 'C', SYSDATE, SYSDATE, NULL, NULL, 5, NULL); "
                         "END;"),
                     {pedido, pedido});
        return;
    }
    const net::Json j = leRetorno(retorno);
    const QString id = texto(j, "id");
    const QString url = texto(j, "shortUrl");
    const qint64 preco = centavos(j, "price");
    const QString expira = opcional(j, "expirationDate");
    // A reply without an expiry binds null, and the block then uses 15 days from the server's
    // time.
    const core::Variant vigencia = expira.isEmpty() ? core::Variant() : core::Variant(dataIso(expira, "expirationDate"));
    // The order becomes 'E' with card situation 'P', and the history gets an 'A' row with status
    // 1, pending. That row's amount is what the order query later returns as VALOR_ENVIADO, and
    // its validity is what PreAutorizacaoVigente tests.
    executaBloco(QStringLiteral(
                     "BEGIN "
                     "UPDATE PALUN_VEN.PEDIDO SET ID_LINK = :1 ,URL_LINK = :2 ,SITUACAO = NVL('E', SITUACAO) ,CARTAO_SITUACAO = 'P'"
                     " WHERE SEQUENCIAL_PEDIDO = :3; "
                     "INSERT INTO PALUN_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA,"
                     " DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)"
                     " VALUES (PALUN_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :4, 'A', SYSDATE, SYSDATE,"
                     " NVL(TO_DATE(:5, 'DD/MM/YYYY HH24:MI:SS'), SYSDATE + 15), :6, 1, :7); "
                     "  PALUN_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:8); "
                     "END;"),
                 {id, url, pedido, pedido, vigencia, reais(preco), url, pedido});
}

// Records the payment found through the link, using the first order of the reply only. An empty
// list means nobody has paid yet and leaves the database as it is.
void TCieloCheckout::GravaRetornoPagamentoLink(const QString& retorno, double pedido) {
    const net::Json j = leRetorno(retorno);
    const net::Json& pedidos = membro(j, "orders", net::Json::value_t::array);
    if (pedidos.empty()) return;
    const net::Json& primeiro = pedidos.front();
    const QString orderNumber = texto(primeiro, "orderNumber");
    const net::Json& pagamento = membro(primeiro, "payment", net::Json::value_t::object);
    const QString criado = dataIso(texto(pagamento, "createdDate"), "createdDate");
    const int status = RetornaStatusTransacao(texto(pagamento, "status"));
    const qint64 preco = centavos(pagamento, "price");
    QString situacao, cartao, operacao;
    // Denied (3) cancels the order but marks the card 'R'; expired, cancelled and chargeback set
    // 'C' throughout; paid and authorized set 'A' with operation 'P'. Pending, not finished and
    // unknown words return here, so repeated queries add no history until something is decided.
    // For example "Authorized" maps to 7 and so to 'A'.
    switch (status) {
    case 3: situacao = QStringLiteral("C"), cartao = QStringLiteral("R"), operacao = QStringLiteral("C"); break;
    case 4: case 5: case 8: situacao = cartao = operacao = QStringLiteral("C"); break;
    case 2: case 7: situacao = cartao = QStringLiteral("A"), operacao = QStringLiteral("P"); break;
    default: return;
    }
    // The COMMIT stands before the replication mode is switched off, so both changes are committed
    // while the mode is still on. NVL keeps the stored order number if the bound one is null.
    executaBloco(QStringLiteral(
                     "BEGIN "
                     "  PALUN.PKG_RPL.ENABLE_REPLICATION_MODE; "
                     "UPDATE PALUN_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:1, ORDER_NUMBER_LINK), SITUACAO = :2, CARTAO_SITUACAO = :3,"
                     " DATA_ALTERACAO = SYSDATE WHERE SEQUENCIAL_PEDIDO = :4; "
                     "INSERT INTO PALUN_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA,"
                     " DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)"
                     " VALUES (PALUN_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :5, :6, SYSDATE, TO_DATE(:7, 'DD/MM/YYYY HH24:MI:SS'),"
                     " SYSDATE + 15, :8, :9, NULL); "
                     "    COMMIT; "
                     "    PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; "
                     "END;"),
                 {orderNumber, situacao, cartao, pedido, pedido, operacao, criado, reais(preco), status});
}

// Records the payment found by order number. Unlike the query by link, it changes only the card
// situation and leaves the order's SITUACAO alone.
void TCieloCheckout::GravaRetornoPagamentoPedido(const QString& retorno, double pedido) {
    const net::Json j = leRetorno(retorno);
    const net::Json& carrinho = membro(j, "cart", net::Json::value_t::object);
    const net::Json& itens = membro(carrinho, "items", net::Json::value_t::array);
    // Without an item there is no amount to record.
    if (itens.empty()) throw core::Exception(QStringLiteral("Pagamento sem itens no retorno da API."));
    // The recorded amount is the first item's unit price; an item without that member counts as 0,
    // but one with an unreadable price raises.
    const qint64 unitario = itens.front().is_object() && itens.front().contains("unitPrice") ? centavos(itens.front(), "unitPrice") : 0;
    const net::Json& pagamento = membro(j, "payment", net::Json::value_t::object);
    const QString criado = dataIso(texto(pagamento, "createdDate"), "createdDate");
    const int status = RetornaStatusTransacao(texto(pagamento, "status"));
    const QString autorizacao = opcional(pagamento, "authorizationCode");
    const QString bandeira = opcional(pagamento, "brand");
    QString cartao, operacao;
    // The same grouping of statuses as in the query by link, except that paid and authorized are
    // recorded as operation 'F'.
    switch (status) {
    case 3: cartao = QStringLiteral("R"), operacao = QStringLiteral("C"); break;
    case 4: case 5: case 8: cartao = operacao = QStringLiteral("C"); break;
    case 2: case 7: cartao = QStringLiteral("A"), operacao = QStringLiteral("F"); break;
    default: return;
    }
    // Only a finished payment has its finishing date: a pending one records nothing and needs none.
    const QString finalizado = dataIso(texto(pagamento, "finishedDate"), "finishedDate");
    // An order with no card situation yet changes too.
    executaBloco(QStringLiteral(
                     "BEGIN "
                     "UPDATE PALUN_VEN.PEDIDO SET CARTAO_SITUACAO = :1 WHERE SEQUENCIAL_PEDIDO = :2"
                     "     AND NVL(CARTAO_SITUACAO, ' ') <> :3; "
                     "INSERT INTO PALUN_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA,"
                     " DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO)"
                     " VALUES (PALUN_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :4, :5, SYSDATE, TO_DATE(:6, 'DD/MM/YYYY HH24:MI:SS'),"
                     " TO_DATE(:7, 'DD/MM/YYYY HH24:MI:SS') + 15, :8, :9, :10, :11); "
                     "END;"),
                 {cartao, pedido, cartao, pedido, operacao, criado, finalizado, reais(unitario), status, bandeira, autorizacao});
}

// Records a capture (codigo "U") or a cancellation (any other code). Here the status is a number
// in the reply, not a word, so RetornaStatusTransacao is not involved.
void TCieloCheckout::GravaRetornoTransacao(const QString& codigo, const QString& retorno, double pedido, const QString& valorNota) {
    const net::Json j = leRetorno(retorno);
    if (!j.contains("status") || !j.at("status").is_number_integer()) invalido(QStringLiteral("status"));
    const int status = j.at("status").get<int>();
    const bool captura = codigo == QLatin1String("U");
    if (captura) {
        // With these six refused and the range check after them, only 2 and 7 are recorded as a
        // capture. The exception leaves the order unchanged and its text becomes the result of
        // executa.
        static const QMap<int, QString> recusas = {
            {1, QStringLiteral("Transação em processamento")}, {6, QStringLiteral("Transação em processamento")},
            {3, QStringLiteral("Transação não autorizada")},   {4, QStringLiteral("Transação expirada")},
            {5, QStringLiteral("Transação cancelada pelo logista")}, {8, QStringLiteral("Transação cancelada pelo cliente")},
        };
        const QString prefixo = QStringLiteral("Erro ao capturar a transação: ");
        if (recusas.contains(status)) throw core::Exception(prefixo + recusas.value(status));
        // A status the table does not know is never taken for a capture.
        if (status < 1 || status > 8) throw core::Exception(prefixo + QStringLiteral("status ") + QString::number(status));
    } else if (status < 1 || status > 8) {
        // A cancellation reply with a status outside the table writes nothing, and it does not
        // raise.
        return;
    }
    executaBloco(QStringLiteral(
                     "BEGIN "
                     "UPDATE PALUN_VEN.PEDIDO SET CARTAO_SITUACAO = :1 WHERE SEQUENCIAL_PEDIDO = :2; "
                     "INSERT INTO PALUN_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA,"
                     " DATA_EVENTO, VALOR, STATUS)"
                     " VALUES (PALUN_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :3, :4, SYSDATE, SYSDATE, :5, :6); "
                     "END;"),
                 {captura ? QStringLiteral("A") : QStringLiteral("C"), pedido, pedido,
                  captura ? QStringLiteral("V") : QStringLiteral("C"), reais(inteiro(valorNota)), status});
}

// Carries out one operation from start to finish and returns "OK" or the failure's text.
// AJsonRetorno is emptied first, so it never shows the reply of an earlier call.
QString TCieloCheckout::executa(const Operacao& op, const QString& AIdPedido, QString& AJsonRetorno) {
    AJsonRetorno.clear();
    QString resultado;
    // The connection object is created on first use and kept for later calls; the helper methods
    // use conn_ without testing it.
    if (!conn_) conn_ = std::make_unique<TKalvetorCheckoutConn>();
    TKalvetorCheckoutConn& conn = *conn_;
    const double pedido = core::StrToFloatDef(AIdPedido.trimmed(), 0);
    try {
        conn.conexao();
        // Must come before the order query opens, so that the pre-authorized amount is read after
        // the percentage was refreshed.
        if (op.criacao) AtualizaPercentualPreAutorizacao(AIdPedido.trimmed());
        TPedido.Close();
        TPedido.setDatabaseName(conn.FDConnection.DatabaseName());
        TPedido.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
        TPedido.Open();
        if (TPedido.IsEmpty()) throw core::Exception(QStringLiteral("Pedido não foi encontrado, Verifique."));
        auto campo = [this](const char* nome) { return TPedido.FieldByName(QString::fromLatin1(nome)).AsString(); };
        if (TPedido.FieldByName(QStringLiteral("TIPO_INTEGRACAO_API")).AsInteger() != 1)
            throw core::Exception(QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique."));
        const QString idLink = campo("ID_LINK").trimmed();
        const QString orderNumber = campo("ORDER_NUMBER_LINK");
        const QString enviado = campo("VALOR_ENVIADO"), valorNota = campo("VALOR_TOTAL_NOTA");
        if (op.exige == Operacao::Exige::Link && idLink.isEmpty())
            throw core::Exception(QStringLiteral("ID Link Checkout Cielo não localizado, Verifique."));
        if (op.exige == Operacao::Exige::OrderNumber && orderNumber.isEmpty())
            throw core::Exception(QStringLiteral("Order Number Link não gerado para o pedido, Verifique."));
        const bool transacao = op.tipo == Operacao::Tipo::Captura || op.tipo == Operacao::Tipo::Cancelamento;
        // Stops a second cancellation before any request is sent.
        if (op.tipo == Operacao::Tipo::Cancelamento && campo("CARTAO_SITUACAO") == QLatin1String("C"))
            throw core::Exception(QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique."));
        // Both amounts are in hundredths. With "10000" sent and a note of "12000" the operation is
        // refused, because it would exceed what was pre-authorized on the card.
        if (transacao && inteiro(enviado) < inteiro(valorNota))
            throw core::Exception(QStringLiteral(
                "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique."));

        const QString idApi = campo("ID_INTEGRACAO_API");
        // With the resource disabled no request is made and the reply stays empty. The recorder
        // chosen below then raises the empty-reply message, except for link deletion, whose
        // recorder ignores the reply and would clear the link; that case is stopped here.
        if (!conn.RecursoHabilitado(idApi, op.recurso)) {
            // Deleting a link that was never asked of the service would leave it payable there.
            if (op.tipo == Operacao::Tipo::Link && op.codigo == QLatin1String("D"))
                throw core::Exception(QStringLiteral("Recurso ExcluirLinkPagamento não configurado."));
        } else {
            // Must precede RequestJson, which is called with OAUTH2 and needs a token that is
            // still valid.
            ValidaToken(idApi, AIdPedido);
            const bool vigente = op.tipo == Operacao::Tipo::PagamentoLink ? PreAutorizacaoVigente(pedido) : true;
            const QString servico = conn.RetornaNomeServico(idApi, op.recurso);
            net::Json corpo = net::Json::object();
            // Only creating and changing a link send data; the other operations pass an empty
            // object. Price and weight go as digit texts in hundredths and thousandths, so 150.00
            // is "15000" and 2.5 is "2500".
            if (op.tipo == Operacao::Tipo::Link && (op.codigo == QLatin1String("I") || op.codigo == QLatin1String("U"))) {
                const QString numero = campo("NUMERO_PEDIDO");
                corpo["Type"] = "Asset";
                corpo["name"] = net::utf8(QStringLiteral("Pedido (") + numero + QLatin1Char(')'));
                corpo["description"] = net::utf8(campo("DESCRICAO_PRODUTOS"));
                if (op.criacao) corpo["showDescription"] = "true";
                corpo["price"] = net::utf8(campo("VALOR_TOTAL"));
                corpo["weight"] = net::utf8(campo("PESO"));
                corpo["shipping"] = net::Json::object({{"type", "Free"}});
                corpo["SoftDescriptor"] = net::utf8(QStringLiteral("Pedido") + numero);
            }
            QString parametro;
            // The ids are the service's own texts: each goes into the path as one segment.
            const auto segmento = [](const QString& t) { return QString::fromLatin1(net::percentEncode(t)); };
            // The suffix is added after encoding, so its slash still separates path segments: the
            // id "abc" gives "abc/payments".
            if (op.exige == Operacao::Exige::Link) parametro = segmento(idLink) + op.sufixo;
            else if (op.exige == Operacao::Exige::OrderNumber) parametro = segmento(orderNumber) + op.sufixo;
            // An amount is named only when it differs from the one sent: with "15000" sent and a
            // note of "12000" a capture ends in "/capture?amount=12000". Larger notes were refused
            // above, so the value is always the smaller one.
            if (transacao && inteiro(enviado) != inteiro(valorNota)) parametro += QStringLiteral("?amount=") + segmento(valorNota);
            int status = 0;
            resultado = conn.RequestJson(idApi, op.codigo, servico, op.recurso, AIdPedido, corpo, parametro, status, AJsonRetorno,
                                         op.codigo, TAutenticacao::OAUTH2, op.tipo == Operacao::Tipo::PagamentoLink, vigente);
            // A failed request returns its own text and records nothing.
            if (resultado != QLatin1String("OK")) {
                TPedido.Close();
                return resultado;
            }
        }
        // Capture and cancel pass a fixed code because both send "U" to RequestJson; the
        // operation's own code could not tell them apart.
        switch (op.tipo) {
        case Operacao::Tipo::Link: GravaRetornoLink(op.codigo, AJsonRetorno, pedido); break;
        case Operacao::Tipo::PagamentoLink: GravaRetornoPagamentoLink(AJsonRetorno, pedido); break;
        case Operacao::Tipo::PagamentoPedido: GravaRetornoPagamentoPedido(AJsonRetorno, pedido); break;
        case Operacao::Tipo::Captura: GravaRetornoTransacao(QStringLiteral("U"), AJsonRetorno, pedido, valorNota); break;
        case Operacao::Tipo::Cancelamento: GravaRetornoTransacao(QStringLiteral("D"), AJsonRetorno, pedido, valorNota); break;
        }
        resultado = QStringLiteral("OK");
    } catch (const core::Exception& e) {
        resultado = e.Message();
    } catch (const std::exception& e) {
        resultado = QString::fromUtf8(e.what());
    }
    TPedido.Close();
    TDadosAPI.Close();
    return resultado;
}

// The one operation that requires no stored identifier, since its reply is what supplies ID_LINK.
QString TCieloCheckout::CriarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("CriarLinkPagamento"), QStringLiteral("I"), Operacao::Exige::Nada, Operacao::Tipo::Link,
                                QString(), true),
                   AIdPedido, AJsonRetorno);
}

// Sends the order's current name, description, price and weight to the existing link, and the
// reply is recorded just as for a new one.
QString TCieloCheckout::AtualizarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("AtualizarLinkPagamento"), QStringLiteral("U"), Operacao::Exige::Link), AIdPedido, AJsonRetorno);
}

// More than a read: the reply goes through the same recorder as a creation, so the link data are
// rewritten and a new history row is added.
QString TCieloCheckout::ConsultarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("ConsultarLinkPagamento"), QStringLiteral("G"), Operacao::Exige::Link), AIdPedido, AJsonRetorno);
}

// Success clears ID_LINK, so a second call ends with the message about the missing link.
QString TCieloCheckout::ExcluirLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("ExcluirLinkPagamento"), QStringLiteral("D"), Operacao::Exige::Link), AIdPedido, AJsonRetorno);
}

// The only operation that fills ORDER_NUMBER_LINK. It must have found a decided payment before the
// query by order number, the capture or the cancellation can run.
QString TCieloCheckout::ConsultarPagamentoIDLink(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("ConsultarPagamentoIDLink"), QStringLiteral("G"), Operacao::Exige::Link,
                    Operacao::Tipo::PagamentoLink, QStringLiteral("/payments")),
                   AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("ConsultarPagamentoCheckoutOrderNumber"), QStringLiteral("G"), Operacao::Exige::OrderNumber,
                    Operacao::Tipo::PagamentoPedido),
                   AIdPedido, AJsonRetorno);
}

// Captures the whole pre-authorized amount, or the note's total when that is smaller.
QString TCieloCheckout::CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("CapturarTransacao"), QStringLiteral("U"), Operacao::Exige::OrderNumber, Operacao::Tipo::Captura,
                    QStringLiteral("/capture")),
                   AIdPedido, AJsonRetorno);
}

// Follows the same comparison of amounts as a capture; the suffix and the recorder make it a
// cancellation.
QString TCieloCheckout::CancelarTransacao(const QString& AIdPedido, QString& AJsonRetorno) {
    return executa(Operacao::de(QStringLiteral("CancelarTransacao"), QStringLiteral("U"), Operacao::Exige::OrderNumber, Operacao::Tipo::Cancelamento,
                    QStringLiteral("/void")),
                   AIdPedido, AJsonRetorno);
}

// Callers obtain the object here so that an installed factory can supply another one; without a
// factory a plain TCieloCheckout is built.
std::unique_ptr<TCieloCheckout> TCieloCheckout::cria() {
    if (const Fabrica& f = fabricaAtual()) return f();
    return std::make_unique<TCieloCheckout>();
}

// Returns the previous factory so that the caller can put it back afterwards. Passing an empty one
// restores the default of cria.
TCieloCheckout::Fabrica TCieloCheckout::defineFabrica(Fabrica fabrica) {
    Fabrica anterior = std::move(fabricaAtual());
    fabricaAtual() = std::move(fabrica);
    return anterior;
}
