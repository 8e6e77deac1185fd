// Ravex over REST: the registry of the records a trip refers to and the billed trip with its
// deliveries, invoices and invoice items, and its cancel.
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"

#include "frame/U_Global_Library.h"
#include "integrations/rest/Integracao_Tabelas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Control.h"

#include <QGuiApplication>
#include <QPalette>

#include <functional>

namespace {

// Every query, update and transaction lookup in this code names the database by this one constant.
// The cancel depends on that: it finds the database by this name and opens a transaction on it,
// and the updates it then runs through rxGravaId go to the same name.
const QString kRxBase = QStringLiteral("Data_Base");
const QString kRxFecho = QStringLiteral(", verifique no console de integração");
const QString kRxFechoVerique = QStringLiteral(", verique no console de integração");

// Read from the palette at each call instead of being kept in a constant, so the colour follows a
// palette change. It marks the lines that are neither success nor error, such as "not found" and
// "already integrated".
QColor rxDestaque() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight); }

// Gives a query its name, database and text on first use and only closes it on later ones, so
// callers can run it again and again with new parameters. It does not open the query: the caller
// sets the parameters and calls Open afterwards.
void rxPrepara(db::Query& q, const char* nome, const QStringList& linhas) {
    if (q.Active()) q.Close();
    // Once the query has a text, linhas is ignored. A query object therefore keeps the first
    // statement it was given, and two different statements must not share one object.
    if (q.SQL().Count() > 0) return;
    q.setName(QLatin1String(nome));
    q.setDatabaseName(kRxBase);
    q.SQL().setLines(linhas);
}

// True also when the query is closed or has no row, not just for a null field. The tests run in
// this order so that the field is touched only when there is a row to read. Callers that ask "has
// it no Ravex id yet?" thus get yes for a missing row too.
bool rxNulo(db::Query& q, const char* nome) { return !q.Active() || q.IsEmpty() || q.FieldByName(QLatin1String(nome)).IsNull(); }

// A field as text; null as "".
QString rxTexto(db::Query& q, const char* nome) {
    // A closed query or an empty result also ends here, so a body built from a missing row carries
    // empty strings and raises no error.
    if (rxNulo(q, nome)) return QString();
    return q.FieldByName(QLatin1String(nome)).AsString().trimmed();
}

// A number written from its value: with a point where Ravex reads one, else with a decimal
// comma, whatever the process' format; null as "".
QString rxNumero(db::Query& q, const char* nome, bool ponto) {
    // Null stays "" and does not become "0", so the service can tell a missing number from a zero.
    // Fields that must go out as zero get their nvl in the SQL.
    if (rxNulo(q, nome)) return QString();
    core::FormatSettings fs;
    // The value 1234.5 goes out as "1234.5" with ponto true and as "1234,5" with ponto false. The
    // choice is made per field and per operation by the caller, so a field copied from one body to
    // another does not bring the right separator with it.
    fs.DecimalSeparator = ponto ? QLatin1Char('.') : QLatin1Char(',');
    fs.ThousandSeparator = QChar();
    return core::FloatToStr(q.FieldByName(QLatin1String(nome)).AsFloat(), fs);
}

// year-month-dayThh:mm:ss.zzzZ from the local value, as the service reads it; null as "".
QString rxIso(core::TDateTime valor) { return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")); }
// The Z in the pattern is quoted, so it is a literal and no zone shift takes place: a field
// holding 14:05 is written as 14:05:00.000Z. A null date gives "" and is never formatted.
QString rxIsoCampo(db::Query& q, const char* nome) {
    if (rxNulo(q, nome)) return QString();
    return rxIso(q.FieldByName(QLatin1String(nome)).AsDateTime());
}

// The value of a key put into an address, percent-encoded (every occurrence).
QString rxSubstitui(QString endereco, const char* marca, const QString& valor) {
    // The marker is matched as plain text, so one marker must not be the beginning of another in
    // the same address, or the shorter would eat into the longer. The markers used together here
    // keep to that. An address without the marker comes back unchanged.
    return endereco.replace(QLatin1String(marca), QString::fromLatin1(net::percentEncode(valor)));
}

// An id Ravex returns: a positive integer, else 0.
qlonglong rxId(const QString& texto) {
    // The whole trimmed text has to be a decimal integer: " 42 " gives 42, while "", "abc",
    // "12.0", "-3", "0" and a number too large for 64 bits all give 0. Zero can therefore stand
    // for "no id" everywhere.
    bool ok = false;
    const qlonglong v = texto.trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

// Used for keys, which the class holds as doubles, when they go into a message or a log key: 12345
// is written "12345". Unlike rxNumero it sets no separator of its own, so it is meant for whole
// numbers.
QString rxNumeroSimples(double v) { return core::FloatToStr(v); }

// Runs one statement through a query of its own, so the open result sets of the screen keep their
// rows and position while ids are being stored in the middle of a walk. Each parameter named in
// the text needs its pair in valores, since nothing else sets it.
void rxExecuta(const QStringList& linhas, const QList<QPair<QString, core::Variant>>& valores) {
    db::Query q;
    q.setDatabaseName(kRxBase);
    q.SQL().setLines(linhas);
    for (const auto& [nome, valor] : valores) q.ParamByName(nome).setValue(valor);
    q.ExecSQL();
}

// One update of a stored id: `tabela`.`coluna` := id where `chave` = valor.
void rxGravaId(const char* tabela, const char* coluna, const char* chave, const core::Variant& valor, const core::Variant& id) {
    // Table and column names become part of the statement text, so they must be literals from the
    // code, while the two values are bound as parameters. With "palun_ven.pedido",
    // "id_integracao_ravex", "sequencial_pedido", 10 and 555 this sets id_integracao_ravex to 555
    // where sequencial_pedido is 10. An empty Variant as id clears the column, which the cancel
    // uses.
    rxExecuta({QStringLiteral(" update ") + QLatin1String(tabela),
               QStringLiteral("    set ") + QLatin1String(coluna) + QStringLiteral(" = :id"),
               QStringLiteral("  where ") + QLatin1String(chave) + QStringLiteral(" = :chave")},
              {{QStringLiteral("id"), id}, {QStringLiteral("chave"), valor}});
}

// What follows a failure of the request, the store or the reply's reading.
enum class RxEstilo {
    // The stop is an exception, so it passes straight through the callers' tests of the bool
    // result and ends the whole walk.
    Para,      // failure record, red text, silent stop
    // Leaves the decision to the caller, which has to test the result.
    Falso,     // red text, false
    // For the steps whose walk also looks at vErro. An abort while the resource is being looked up
    // is turned into the same flag and false, where the other two styles let it through.
    Sinaliza,  // red text, error flag, false
};

// One Ravex operation through the screen's frame. Success is status 200 with "success" "true"
// (a JSON true reads so) in a JSON object, and, where an id is stored, a positive integer id.
struct RxOperacao {
    QString inicio;  // black start text ("" none)
    // When true, the start text waits until buscaRecurso has returned, so a resource that cannot
    // be found leaves no start line on the screen.
    bool inicioAposChecagem = false;
    // nome is also handed to buscaRecurso along with the resource, so it serves the lookup as well
    // as the record of a failure.
    QString nome, pendente;  // failure record
    RxEstilo estilo = RxEstilo::Para;
    // The reply's text goes between the two parts. When no reply arrived, that text is empty and
    // the message is just falha followed by fecho.
    QString falha, fecho;  // red text: falha + reply + fecho
    QByteArray verbo = "POST";
    // The one callback that must always be set, as it is called without a test. It runs after the
    // resource has been looked up and before corpo, so it may reopen queries that the body then
    // reads.
    std::function<QString(const QString& recurso)> endereco;  // from the resource address
    // Called once per run, just before the request. Its presence also decides whether a content
    // type is sent and whether the log holds the JSON or only the address.
    std::function<net::Json()> corpo;                         // none for a GET
    // Names the reply member that must hold a positive integer. Left null, the id is neither
    // looked for nor required, and grava, if set, is called with 0.
    const char* membroId = nullptr;                           // the id the reply returns
    // Runs only after the reply has been accepted. An exception thrown here is handled as a failed
    // request, although Ravex has by then carried out the operation.
    std::function<void(qlonglong id)> grava;
    QString sucesso;  // green text ("" none)
    QString identificadorLog;
    // Gets the id as the text found in the reply, which is empty for an operation without
    // membroId. When this callback is not set, the log entry has an empty key.
    std::function<QString(const QString& id)> chaveLog;
    std::function<QString(const QString& id)> identificadorDoLog;  // instead of identificadorLog
    // An unsuccessful reply: the operation's result; empty: handled as a failure.
    std::function<bool(const QString& texto)> semSucesso;
};

}  // namespace

namespace {

// Fills the parts that almost all operations have. The rest keeps its defaults: start text shown
// at once, no body, no id expected, nothing stored, and an unsuccessful reply treated as a
// failure. The caller still has to set endereco.
RxOperacao rxNova(const QString& inicio, const QString& nome, const QString& pendente, RxEstilo estilo, const QString& falha,
                  const QString& fecho, const QByteArray& verbo = "POST") {
    RxOperacao op;
    op.inicio = inicio;
    op.nome = nome;
    op.pendente = pendente;
    op.estilo = estilo;
    op.falha = falha;
    op.fecho = fecho;
    op.verbo = verbo;
    return op;
}

// Carries out an operation from start to end: start text, lookup of the resource, address and
// body, request, judging the reply, storing the id, green text and log. True means either success
// or an unsuccessful reply that semSucesso chose to accept, so a caller that must know the
// difference has to look at vErro, vExisteTransportadora or the stored id.
bool rxExecutaOperacao(TF_IntegracaoMonitoramentoViagens& t, double idApi, const QString& recurso, const RxOperacao& op) {
    if (!op.inicio.isEmpty() && !op.inicioAposChecagem) t.exibirLog(op.inicio, ui::clBlack);
    try {
        // Has to come before the address is built, because that is read from
        // Q_ParametrosIntegracao, which this call is relied on to have left on the row of the
        // wanted resource.
        t.buscaRecurso(idApi, recurso, op.nome);
    } catch (const core::EAbort&) {
        // Only the Sinaliza operations turn an abort of the lookup into a flag and false. For the
        // others the abort goes on to the caller and ends the walk.
        if (op.estilo != RxEstilo::Sinaliza) throw;
        t.vErro = true;
        return false;
    }
    if (!op.inicio.isEmpty() && op.inicioAposChecagem) t.exibirLog(op.inicio, ui::clBlack);
    // Address and body are built before the try below, so an exception from either goes straight
    // to the caller and leaves no failure record or red text.
    const QString endereco = op.endereco(t.Q_ParametrosIntegracao.FieldByName(QStringLiteral("recurso")).AsString());
    // The same text is sent, logged on success and recorded on failure, so the records show
    // exactly what went out. A request without a body has its address noted instead.
    const QString envio = op.corpo ? QString::fromUtf8(net::dump(op.corpo())) : QStringLiteral("Apenas url: ") + endereco;
    // Stays 0 until a reply arrives, so a failure recorded with status 0 happened before the
    // server answered.
    int status = 0;
    // Declared outside the try because the failure handler puts it into the red text.
    QString texto;
    try {
        net::HttpRequest pedido;
        pedido.method = op.verbo;
        pedido.url = endereco;
        if (op.corpo) {
            pedido.body = envio.toUtf8();
            pedido.contentType = "application/json";
        }
        const net::HttpReply resposta = t.envia(pedido);
        status = resposta.status;
        texto = resposta.text();
        // Thrown before semSucesso gets its chance, so a server error is always a failure. Without
        // this, a 503 during a search would be reported as "not found" and the walk would go on. A
        // 404 does not stop here and takes the path of an unsuccessful reply.
        if (status >= 500) throw core::Exception(QStringLiteral("Erro do servidor: ") + QString::number(status));
        bool objeto = true;
        try {
            // The parsed object is thrown away: the call only serves to find out whether the body
            // is a JSON object at all. The inner catch keeps a body that is not JSON from counting
            // as a failure straight away, so that semSucesso can still deal with it.
            net::parseObject(resposta.body);
        } catch (const std::exception&) {
            objeto = false;
        }
        bool ok =
            objeto && status == 200 &&
            TF_IntegracaoMonitoramentoViagens::getCamposJsonString(texto, QStringLiteral("success")) == QLatin1String("true");
        QString id;
        // An operation that expects an id does not count as successful without one. A reply with
        // status 200, "success" true and "data" 0 makes ok false here and is treated as an
        // unsuccessful reply.
        if (ok && op.membroId) {
            id = TF_IntegracaoMonitoramentoViagens::getCamposJsonString(texto, QLatin1String(op.membroId));
            ok = rxId(id) > 0;
        }
        if (!ok) {
            // With no semSucesso the exception leads to the handler below, which records the
            // failure and applies estilo.
            if (!op.semSucesso) throw core::Exception(QStringLiteral("Retorno sem sucesso"));
            // Nothing is stored, logged or recorded on this path. The callback alone decides what
            // the user sees and whether the walk goes on.
            return op.semSucesso(texto);
        }
        t.vStatusCode = 200;
        // Storing comes before the green text and the log entry, so neither of them can claim
        // success when the id could not be saved.
        if (op.grava) op.grava(rxId(id));
        if (!op.sucesso.isEmpty()) t.exibirLog(op.sucesso, ui::clGreen);
        t.GravaLogIntegracao(recurso, 0, idApi, status, op.chaveLog ? op.chaveLog(id) : QString(), envio, texto,
                             op.identificadorDoLog ? op.identificadorDoLog(id) : op.identificadorLog);
        return true;
    } catch (const core::EAbort&) {
        // An abort leaves untouched, with no failure record and no red text, whatever estilo says.
        throw;
    } catch (const std::exception&) {
        // The status recorded may well be 200, for instance when the reply said "success" false or
        // when storing the id failed.
        t.registraFalha(status, op.nome, envio, op.pendente);
        t.exibirLog(op.falha + texto + op.fecho, ui::clRed);
        // Comes after the record and the red text because it throws, so nothing below it runs for
        // this style.
        if (op.estilo == RxEstilo::Para) core::Abort();
        if (op.estilo == RxEstilo::Sinaliza) t.vErro = true;
        return false;
    }
}

// The reference point of the current order row (the update has no "cidadeId").
net::Json rxPontoReferencia(db::Query& q, bool comCidade) {
    net::Json o = net::Json::object();
    // Writes each value as a JSON string, numbers and ids included, and a null field as "".
    auto m = [&o](const char* nome, const QString& valor) { o[nome] = net::utf8(valor); };
    m("codigo", rxTexto(q, "CODIGO_CLIENTE"));
    m("tipoPessoa", QStringLiteral("F"));
    m("cnPjCpf", rxTexto(q, "CGC"));
    m("numeroIdentificacao", rxTexto(q, "INSCRICAO_ESTADUAL"));
    m("nome", rxTexto(q, "RAZAO_SOCIAL"));
    m("telefone", rxTexto(q, "TELEFONE"));
    m("email", rxTexto(q, "E_MAIL"));
    m("contato", rxTexto(q, "E_MAIL"));
    m("endereco", rxTexto(q, "ENDERECO"));
    m("complemento", QString());
    m("bairro", rxTexto(q, "BAIRRO"));
    m("cep", rxTexto(q, "CEP"));
    // Both coordinates have gone through nvl in the order's query, so a customer without them is
    // sent as "0" and not as "".
    m("latitude", rxNumero(q, "latitude", false));
    m("longitude", rxNumero(q, "longitude", false));
    m("grupoReferenciaId", rxTexto(q, "grupoReferenciaId"));
    // The city id is filled only after ObterCidade has stored it and the order has been opened
    // again, which is why the order walk reopens its queries just before sending a new reference
    // point.
    if (comCidade) m("cidadeId", rxTexto(q, "id_cidade_Ravex"));
    return o;
}

// Where the order's state and city ids live: its delivery place when that has a state, else
// the customer.
void rxGravaLocal(db::Query& pedido, const char* coluna, qlonglong id) {
    // This choice has to match the CASE expressions on le.uf in the order's query, which read the
    // ids back from the same place. If they differed, a stored id would not be seen and the next
    // run would search for it again. Example: a delivery place with a state gets the id itself,
    // and one without leaves it to the customer.
    if (rxTexto(pedido, "identificaUF") == QLatin1String("localEntrega") && !rxNulo(pedido, "sequencial_local_entrega"))
        rxGravaId("palun_fin.local_entrega", coluna, "sequencial_local_entrega",
                  pedido.FieldByName(QStringLiteral("sequencial_local_entrega")).AsFloat(), id);
    else
        rxGravaId("palun_fin.cliente", coluna, "codigo_cliente", pedido.FieldByName(QStringLiteral("codigo_cliente")).AsFloat(),
                  id);
}

// The common part of the state and city searches. Finding nothing is not an error here: the
// message is shown in the highlight colour and the result is true, so the walk continues without
// an id. The caller adds the texts, the address and where the id is stored.
RxOperacao rxLocalizacao(TF_IntegracaoMonitoramentoViagens& t, const char* nome, const char* naoEncontrado) {
    RxOperacao op = rxNova(QString(), QLatin1String(nome), QLatin1String(nome) + QStringLiteral(" Pendente"), RxEstilo::Sinaliza,
                           QString(), kRxFecho, "GET");
    // For these searches the id is expected in the member "id", while the operations that create a
    // record read it from "data".
    op.membroId = "id";
    op.identificadorLog = QLatin1String(nome);
    op.chaveLog = [&t](const QString&) { return rxTexto(t.Q_Pedido, "sequencial_pedido"); };
    // Copied into the callback by value, because the callback is used after this function has
    // returned.
    const QString texto = QString::fromUtf8(naoEncontrado);
    op.semSucesso = [&t, texto](const QString&) {
        t.exibirLog(texto, rxDestaque());
        return true;
    };
    return op;
}

}  // namespace

// ---- query sets ----

void TF_IntegracaoMonitoramentoViagens::abreQuerysPedidoRavex() {
    // The order's customer: the one it is shipped to when set.
    rxPrepara(
        Q_Pedido, "Q_Pedido",
        {QStringLiteral("select p.sequencial_pedido, p.data_entrega, p.data_emissao, p.valor, p.observacao, c.codigo_cliente,"),
         QStringLiteral("       c.cgc, c.inscricao_estadual, c.razao_social,"),
         QStringLiteral(
             "       substr(palun.so_numero(palun_ven.pkg_entidade.telefone_entidade(c.id_entidade)), 1, 20) telefone,"),
         QStringLiteral("       c.e_mail, c.contato,"),
         QStringLiteral("       case when le.sequencial_local_entrega is not null"),
         QStringLiteral(
             "            then nvl(le.endereco, '') || case when le.numero is not null then ', ' || le.numero else '' end"),
         QStringLiteral("            else nvl(c.endereco, '') || case when c.numero is not null then ', ' || c.numero else '' "
                        "end end endereco,"),
         QStringLiteral(
             "       nvl(case when le.sequencial_local_entrega is not null then le.bairro else c.bairro end, ' ') bairro,"),
         QStringLiteral("       substr(palun.so_numero(case when le.sequencial_local_entrega is not null then le.cep else c.cep "
                        "end), 1, 10) cep,"),
         QStringLiteral(
             "       nvl(le.longitude, nvl(c.longitude, 0)) longitude, nvl(le.latitude, nvl(c.latitude, 0)) latitude,"),
         QStringLiteral("       nvl(le.uf, c.uf) uf, nvl(le.cidade, c.cidade) cidade,"),
         QStringLiteral("       case when le.uf is not null then 'localEntrega' else 'cliente' end identificaUF,"),
         QStringLiteral("       case when le.uf is not null then le.id_cidade_ravex else c.id_cidade_ravex end id_cidade_Ravex,"),
         QStringLiteral("       case when le.uf is not null then le.id_uf_ravex else c.id_uf_ravex end id_uf_ravex,"),
         QStringLiteral("       le.sequencial_local_entrega, tc.id_integracao_ravex grupoReferenciaId,"),
         QStringLiteral("       c.id_integracao_ravex pontoReferenciaId, p.id_integracao_ravex ped_integracao_ravex"),
         QStringLiteral("  from palun_ven.pedido p"),
         QStringLiteral("  join palun_fin.cliente c on c.codigo_cliente = nvl(p.codigo_cliente_remessa, p.codigo_cliente)"),
         QStringLiteral("  left join palun_fin.tipo_cliente tc on tc.sequencial_tipo_cliente = c.sequencial_tipo_cliente"),
         QStringLiteral("  left join palun_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega"),
         QStringLiteral(" where p.codigo_empresa = :codigo_empresa"),
         QStringLiteral("   and p.sequencial_pedido = :sequencial_pedido")});
    // vCodigoEmpresa and vSequencialPedido have to be set before the call, as they alone choose
    // the order that all the following steps work on.
    Q_Pedido.ParamByName(QStringLiteral("codigo_empresa")).setAsInteger(vCodigoEmpresa);
    Q_Pedido.ParamByName(QStringLiteral("sequencial_pedido")).setAsFloat(vSequencialPedido);
    Q_Pedido.Open();
    rxPrepara(
        Q_ValidaClienteRavex, "Q_ValidaClienteRavex",
        {QStringLiteral("select c.codigo_cliente, c.sequencial_tipo_cliente, c.id_integracao_ravex cliente_integracao_ravex,"),
         QStringLiteral("       tc.id_integracao_ravex tipo_cliente_integracao_ravex"),
         QStringLiteral("  from palun_fin.cliente c"),
         QStringLiteral("  left join palun_fin.tipo_cliente tc on tc.sequencial_tipo_cliente = c.sequencial_tipo_cliente"),
         QStringLiteral(" where c.codigo_cliente = :codigo_cliente")});
    // The customer comes from the order row just opened, so this query has to be the second.
    // Without an order row it is opened for code 0, which keeps Q_ValidaClienteRavex usable and
    // lets the lines below test it.
    Q_ValidaClienteRavex.ParamByName(QStringLiteral("codigo_cliente"))
        .setAsFloat(rxNulo(Q_Pedido, "codigo_cliente") ? 0 : Q_Pedido.FieldByName(QStringLiteral("codigo_cliente")).AsFloat());
    Q_ValidaClienteRavex.Open();
    // Kept in the class because it is the key under which a new or changed reference point's id is
    // stored later. It is 0 when no customer was found.
    vCodigoCliente = rxNulo(Q_ValidaClienteRavex, "codigo_cliente")
                         ? 0
                         : Q_ValidaClienteRavex.FieldByName(QStringLiteral("codigo_cliente")).AsFloat();
    // The key for storing the group's id in enviarGrupoReferencia, and 0 for a customer without a
    // type.
    vSequencialTipoCliente = rxNulo(Q_ValidaClienteRavex, "sequencial_tipo_cliente")
                                 ? 0
                                 : Q_ValidaClienteRavex.FieldByName(QStringLiteral("sequencial_tipo_cliente")).AsFloat();
}

// Opens the items of the current order with the Ravex ids of the order and the product beside
// each. As these ids are read at opening time, it has to be called again after products or the
// order have been sent. Each row also carries the number of rows: an order with 3 items gives 3
// rows, each with total_registro 3.
void TF_IntegracaoMonitoramentoViagens::abreItensPedidoRavex() {
    rxPrepara(
        Q_ItemPedido, "Q_ItemPedido",
        {QStringLiteral(
             "select i.quantidade, i.valor_unitario, i.sequencial_item_pedido, i.id_integracao_ravex item_integracao_ravex,"),
         QStringLiteral("       p.id_integracao_ravex ped_integracao_ravex, pr.id_integracao_ravex prod_integracao_ravex,"),
         QStringLiteral("       pr.codigo_produto, pr.sequencial_produto, pr.descricao, pr.unidade_medida_indea, pr.peso_bruto,"),
         QStringLiteral("       pr.peso_liquido, pr.preco_venda, count(*) over () total_registro"),
         QStringLiteral("  from palun_ven.item_pedido i"),
         QStringLiteral("  join palun_ven.pedido p on p.sequencial_pedido = i.sequencial_pedido"),
         QStringLiteral("  join palun_ven.produto pr on pr.sequencial_produto = i.sequencial_produto"),
         QStringLiteral(" where p.codigo_empresa = :codigo_empresa"),
         QStringLiteral("   and p.sequencial_pedido = :sequencial_pedido"),
         QStringLiteral(" order by i.sequencial_item_pedido")});
    Q_ItemPedido.ParamByName(QStringLiteral("codigo_empresa")).setAsInteger(vCodigoEmpresa);
    Q_ItemPedido.ParamByName(QStringLiteral("sequencial_pedido")).setAsFloat(vSequencialPedido);
    Q_ItemPedido.Open();
}

// Opens two views of the same vehicle: Q_TipoVeiculo for sending its type, with the largest tare
// among the vehicles of that type, and Q_Veiculo for the vehicle with its own tare. Owner and type
// are left joined, so a vehicle lacking either still has a row, with those ids null. Calling it
// again is how new ids become visible.
void TF_IntegracaoMonitoramentoViagens::abreQuerysVeiculoRavex(double ACodigoEquipamento) {
    // Both carry the m3 capacity under peso and the kg capacity under cubagem.
    rxPrepara(
        Q_TipoVeiculo, "Q_TipoVeiculo",
        {QStringLiteral("select pr.cnpj_cpf, pr.id_integracao_ravex transportadorid, tf.id_integracao_ravex tipoVeiculoId,"),
         QStringLiteral("       e.numero_patrimonio frota, e.numero_placa, tf.capacidade_m3 peso, tf.capacidade_kg cubagem,"),
         QStringLiteral(
             "       (select max(x.tara_kg) from palun_fro.v_equipamento x where x.codigo_tipo = e.codigo_tipo) tara,"),
         QStringLiteral("       tf.codigo_tipo, pr.descricao nome, pr.codigo_proprietario, tf.id_integracao_ravex"),
         QStringLiteral("  from palun_fro.v_equipamento e"),
         QStringLiteral("  left join palun_fro.proprietario pr on pr.codigo_proprietario = e.codigo_proprietario"),
         QStringLiteral("  left join palun_fro.tipo_frota tf on tf.codigo_tipo = e.codigo_tipo"),
         QStringLiteral(" where e.codigo_equipamento = :CODIGO_EQUIPAMENTO")});
    Q_TipoVeiculo.ParamByName(QStringLiteral("CODIGO_EQUIPAMENTO")).setAsFloat(ACodigoEquipamento);
    Q_TipoVeiculo.Open();
    // Axles are derived in the SQL: wheel types '02' and '05' count as 2, and anything else, a
    // null included, as 3. The value goes out as "eixos".
    rxPrepara(
        Q_Veiculo, "Q_Veiculo",
        {QStringLiteral(
             "select pr.id_integracao_ravex transportadorid, tf.id_integracao_ravex tipoVeiculoId, e.numero_patrimonio frota,"),
         QStringLiteral("       e.numero_placa placa, tf.capacidade_m3 peso, tf.capacidade_kg cubagem, e.tara_kg tara,"),
         QStringLiteral("       case when e.tipo_rodado in ('02', '05') then 2 else 3 end tipo_rodado,"),
         QStringLiteral("       pr.id_integracao_ravex, pr.codigo_proprietario, pr.cnpj_cpf CNPJ_CPF, e.codigo_equipamento "
                        "CODIGO_EQUIPAMENTO,"),
         QStringLiteral("       e.id_integracao_ravex equipamentoId"), QStringLiteral("  from palun_fro.v_equipamento e"),
         QStringLiteral("  left join palun_fro.proprietario pr on pr.codigo_proprietario = e.codigo_proprietario"),
         QStringLiteral("  left join palun_fro.tipo_frota tf on tf.codigo_tipo = e.codigo_tipo"),
         QStringLiteral(" where e.codigo_equipamento = :CODIGO_EQUIPAMENTO")});
    Q_Veiculo.ParamByName(QStringLiteral("CODIGO_EQUIPAMENTO")).setAsFloat(ACodigoEquipamento);
    Q_Veiculo.Open();
}

namespace {

// The opening shared by the trip, delivery, invoice and item queries, whose texts all use these
// two parameter names. The query must already be closed and have its text, which rxPrepara sees
// to. Any other parameter, such as the item query's invoice, has to be set before this call.
void rxAbreRomaneio(db::Query& q, double empresa, double romaneio) {
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    q.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(romaneio);
    q.Open();
}

}  // namespace

// Opens trip, deliveries and invoices for the current loading list. Each call puts all three back
// on their first row, so a loop over one of them loses its place if something inside it calls
// this. The trip leaves out transshipped lists and lists with a returned invoice, while the other
// two lack these conditions, so the trip can be empty when they still have rows.
void TF_IntegracaoMonitoramentoViagens::abreQuerysViagemRavex() {
    // A company of 0 matches any company.
    rxPrepara(
        Q_ViagemFaturada, "Q_ViagemFaturada",
        {QStringLiteral("select r.sequencial_romaneio identificador, 0 temperaturaminima, 0 temperaturamaxima, 'DIS' tipo,"),
         QStringLiteral("       (select nvl(sum(ns.peso_bruto), 0) from palun_mat.nota_saida ns"),
         QStringLiteral("         where ns.sequencial_romaneio = r.sequencial_romaneio) pesobrutototal,"),
         QStringLiteral("       (select nvl(sum(ns.peso_liquido), 0) from palun_mat.nota_saida ns"),
         QStringLiteral("         where ns.sequencial_romaneio = r.sequencial_romaneio) pesoliquidototal,"),
         QStringLiteral("       (select nvl(sum(ns.valor_total), 0) from palun_mat.nota_saida ns"),
         QStringLiteral("         where ns.sequencial_romaneio = r.sequencial_romaneio) valor,"),
         QStringLiteral("       (select nvl(sum(nf.quantidade_volumes), 0) from palun_mat.nota_saida ns"),
         QStringLiteral("          join palun_nfe.nota_fiscal nf on nf.id_nota_fiscal = ns.id_nota_fiscal"),
         QStringLiteral("         where ns.sequencial_romaneio = r.sequencial_romaneio) quantidadecaixas,"),
         QStringLiteral("       nvl(r.km_final, 0) kmestimado, 0 possuemordemespecial, 0 divisaoempresarial, 0 origemid, 0 destinoid,"),
         QStringLiteral("       0 tabelafreteid, 0 motoristaid, pa.id_embarcador_ravex, pa.id_empresa_ravex unidadeid,"),
         QStringLiteral("       pr.id_integracao_ravex cooperativaid, pr.id_integracao_ravex transportadoraid,"),
         QStringLiteral("       e.id_integracao_ravex veiculoid, 0 viagemplanejadaid, 0 projetoid,"),
         QStringLiteral("       nvl(r.id_viagem_monitoramento, 0) id_monitoramento"),
         QStringLiteral("  from palun_ven.romaneio r"),
         QStringLiteral("  left join palun_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa"),
         QStringLiteral("  left join palun_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo"),
         QStringLiteral("  left join palun_fro.proprietario pr on pr.codigo_proprietario = e.codigo_proprietario"),
         QStringLiteral(" where r.sequencial_romaneio = :sequencial_romaneio"),
         QStringLiteral("   and r.codigo_empresa = decode(:codigo_empresa, 0, r.codigo_empresa, :codigo_empresa)"),
         QStringLiteral("   and nvl(r.transbordo_carga, 0) = 0"),
         QStringLiteral("   and nvl(r.situacao, 'A') <> 'c'"),
         QStringLiteral("   and not exists (select 1 from palun_ven.pedido p"),
         QStringLiteral("                     join palun_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido"),
         QStringLiteral(
             "                     join palun_mat.nota_devolucao nd on nd.sequencial_nota_saida = ns.sequencial_nota_saida"),
         QStringLiteral("                    where p.sequencial_romaneio = r.sequencial_romaneio)")});
    rxAbreRomaneio(Q_ViagemFaturada, vCodigoEmpresa, vSequencialRomaneio);
    // The delivery sequence runs against the loading order: pedidos loaded as 1, 2 and 3 get
    // sequence 3, 2 and 1. Ties are settled by the order number, and the final sort repeats both
    // keys so that rows arrive in the sequence they are numbered with.
    rxPrepara(
        Q_Entregas, "Q_Entregas",
        {QStringLiteral("select row_number() over (order by p.ordem_carregamento desc, p.sequencial_pedido) sequencia,"),
         QStringLiteral("       1 quantidadeestimadanotasfiscais,"),
         QStringLiteral("       nvl(le.latitude, c.latitude) latitude, nvl(le.longitude, c.longitude) longitude,"),
         QStringLiteral("       null dataestimadainicioentrega, null dataestimadafimentrega,"),
         QStringLiteral("       (select nvl(sum(ns.peso_bruto), 0) from palun_mat.nota_saida ns"),
         QStringLiteral("         where ns.sequencial_pedido = p.sequencial_pedido) peso_bruto,"),
         QStringLiteral("       (select nvl(sum(ns.peso_liquido), 0) from palun_mat.nota_saida ns"),
         QStringLiteral("         where ns.sequencial_pedido = p.sequencial_pedido) peso_liquido,"),
         QStringLiteral("       0 cubagem, tc.descricao tipocliente,"),
         QStringLiteral("       nvl(le.cidade, c.cidade) || '/' || nvl(le.uf, c.uf) cidade, nvl(le.bairro, c.bairro) bairro,"),
         QStringLiteral("       c.id_integracao_ravex pontoreferenciaid, null agendamentodatahora,"),
         QStringLiteral("       p.sequencial_pedido, p.id_entrega_monitoramento"),
         QStringLiteral("  from palun_ven.pedido p"),
         QStringLiteral("  join palun_ven.romaneio r on r.sequencial_romaneio = p.sequencial_romaneio"),
         QStringLiteral("  join palun_fin.cliente c on c.codigo_cliente = p.codigo_cliente"),
         QStringLiteral("  left join palun_fin.tipo_cliente tc on tc.sequencial_tipo_cliente = c.sequencial_tipo_cliente"),
         QStringLiteral("  left join palun_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega"),
         QStringLiteral(" where r.sequencial_romaneio = :sequencial_romaneio"),
         QStringLiteral("   and r.codigo_empresa = decode(:codigo_empresa, 0, r.codigo_empresa, :codigo_empresa)"),
         QStringLiteral("   and nvl(r.situacao, 'A') <> 'C'"),
         QStringLiteral(" order by p.ordem_carregamento desc, p.sequencial_pedido")});
    rxAbreRomaneio(Q_Entregas, vCodigoEmpresa, vSequencialRomaneio);
    // numeroPedido is the delivery of the invoice's own order.
    rxPrepara(
        Q_NotasFiscais, "Q_NotasFiscais",
        {QStringLiteral("select 1 Sequencia, 'E' tipoOcorrencia, nf.numero_documento numero, nf.serie,"),
         QStringLiteral("       nf.peso_bruto pesoBruto, nf.peso_liquido pesoLiquido, nf.valor_total valor,"),
         QStringLiteral("       nf.quantidade_volumes quantidadeCaixas,"),
         QStringLiteral("       ct.numero_documento numeroCte, ct.data_emissao dataEmissaoCte, nvl(ct.valor_cte, 0) valorCte,"),
         QStringLiteral("       pa.id_embarcador_ravex remetendeId, nf.quantidade_volumes quantidadeEstimadaItens,"),
         QStringLiteral("       r.id_viagem_monitoramento, ns.sequencial_nota_saida, p.id_entrega_monitoramento numeroPedido,"),
         QStringLiteral("       nf.id_integracao_monitoramento id_monitoramento_nota, nf.id_nota_fiscal"),
         QStringLiteral("  from palun_mat.nota_saida ns"),
         QStringLiteral("  join palun_nfe.nota_fiscal nf on nf.id_nota_fiscal = ns.id_nota_fiscal"),
         QStringLiteral("  join palun_ven.romaneio r on r.sequencial_romaneio = ns.sequencial_romaneio"),
         QStringLiteral("  left join palun_ven.pedido p on p.sequencial_pedido = ns.sequencial_pedido"),
         QStringLiteral("  left join palun_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa"),
         QStringLiteral("  left join (select cvp.sequencial_pedido, max(c.numero_documento) numero_documento,"),
         QStringLiteral("                    max(c.data_emissao) data_emissao, max(c.valor_prestacao_servico_total) valor_cte"),
         QStringLiteral("               from palun_fis.cte c"),
         QStringLiteral("               join palun_fis.cte_viagem_pedido cvp on cvp.id_cte_viagem = c.id_cte_viagem"),
         QStringLiteral("              where c.situacao = 'A'"),
         QStringLiteral("              group by cvp.sequencial_pedido) ct on ct.sequencial_pedido = ns.sequencial_pedido"),
         QStringLiteral(" where r.sequencial_romaneio = :sequencial_romaneio"),
         QStringLiteral("   and r.codigo_empresa = decode(:codigo_empresa, 0, r.codigo_empresa, :codigo_empresa)"),
         QStringLiteral("   and nvl(r.situacao, 'A') <> 'C'"),
         QStringLiteral("   and nf.situacao = 'A'"),
         QStringLiteral(" order by ns.sequencial_nota_saida")});
    // The CT-e part is grouped by order before it is joined, so several active CT-es for one order
    // do not multiply its invoice rows. An order without one leaves numeroCte null, which
    // enviarNotasFiscais tests before adding the CT-e members.
    rxAbreRomaneio(Q_NotasFiscais, vCodigoEmpresa, vSequencialRomaneio);
}

// Opens the items of one invoice within the current loading list. The gross weight depends on the
// unit: 10 in KG weigh 10, while 10 of a box whose product weighs 12.5 give 125, and a product
// without a weight gives 0. It has to be opened after the invoice's id is stored, as that id is
// part of each item's address.
void TF_IntegracaoMonitoramentoViagens::abreItensNotaFiscalRavex(double AIdNotaFiscal) {
    // Each item carries the ids it is addressed under: the trip, its invoice's delivery and the
    // invoice.
    rxPrepara(Q_ItensNotasFiscais, "Q_ItensNotasFiscais",
              {QStringLiteral("select row_number() over (order by ns.sequencial_nota_saida, i.id_item_nota) sequencia,"),
               QStringLiteral("       row_number() over (order by ns.sequencial_nota_saida, i.id_item_nota) prioridade,"),
               QStringLiteral("       i.codigo_produto referenciaitem, i.descricao descricaoitem, i.unidade_medida unidade,"),
               QStringLiteral("       i.valor_unitario valorunitario, i.quantidade,"),
               QStringLiteral("       case when i.unidade_medida = 'KG' then i.quantidade else i.quantidade * nvl(pr.peso_bruto, "
                              "0) end pesobruto,"),
               QStringLiteral("       case when i.unidade_medida = 'KG' then i.quantidade else i.quantidade * nvl(pr.peso_bruto, "
                              "0) end pesoliquido,"),
               QStringLiteral(
                   "       i.id_item_nota, i.id_integracao_monitoramento, i.id_nota_fiscal, pr.id_integracao_ravex produtoId,"),
               QStringLiteral("       r.id_viagem_monitoramento, p.id_entrega_monitoramento, nf.id_integracao_monitoramento "
                              "id_monitoramento_nota"),
               QStringLiteral("  from palun_nfe.item_nota i"),
               QStringLiteral("  join palun_nfe.nota_fiscal nf on nf.id_nota_fiscal = i.id_nota_fiscal"),
               QStringLiteral("  join palun_mat.nota_saida ns on ns.id_nota_fiscal = i.id_nota_fiscal"),
               QStringLiteral("  join palun_ven.romaneio r on r.sequencial_romaneio = ns.sequencial_romaneio"),
               QStringLiteral("  left join palun_ven.pedido p on p.sequencial_pedido = ns.sequencial_pedido"),
               QStringLiteral("  left join palun_ven.produto pr on pr.codigo_produto = i.codigo_produto"),
               QStringLiteral(" where i.id_nota_fiscal = :id_nota_fiscal"),
               QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio"),
               QStringLiteral("   and r.codigo_empresa = decode(:codigo_empresa, 0, r.codigo_empresa, :codigo_empresa)"),
               QStringLiteral("   and nvl(r.situacao, 'A') <> 'c'"),
               QStringLiteral(" order by ns.sequencial_nota_saida, i.id_item_nota")});
    // Set here because rxAbreRomaneio binds only company and loading list and then opens the query
    // at once.
    Q_ItensNotasFiscais.ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(AIdNotaFiscal);
    rxAbreRomaneio(Q_ItensNotasFiscais, vCodigoEmpresa, vSequencialRomaneio);
}

// ---- registry ----

bool TF_IntegracaoMonitoramentoViagens::enviarGrupoReferencia(double AIdAPI, const QString& ARecurso,
                                                              const QString& ADescricaoTipoCliente) {
    RxOperacao op = rxNova(QStringLiteral("Enviando Tipo de Cliente..."), QStringLiteral("enviarGrupoReferencia"),
                           QStringLiteral("Envio de Grupo de Referência Pendente"), RxEstilo::Para,
                           QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - "), kRxFecho);
    // The registered resource address is used as it stands, with no key added.
    op.endereco = [](const QString& r) { return r; };
    op.corpo = [this, ADescricaoTipoCliente] {
        QString nome = ADescricaoTipoCliente.trimmed();
        // A description passed by the caller wins. When it is empty, the name is read from the
        // customer type in vSequencialTipoCliente, so the order's queries must have been opened
        // before.
        if (nome.isEmpty()) {
            db::Query tipo;
            tipo.setDatabaseName(kRxBase);
            tipo.SQL().setLines({QStringLiteral("select descricao from palun_fin.tipo_cliente"),
                                 QStringLiteral(" where sequencial_tipo_cliente = :sequencial_tipo_cliente")});
            tipo.ParamByName(QStringLiteral("sequencial_tipo_cliente")).setAsFloat(vSequencialTipoCliente);
            tipo.Open();
            nome = rxTexto(tipo, "descricao");
        }
        net::Json o = net::Json::object();
        o["nome"] = net::utf8(nome);
        return o;
    };
    op.membroId = "data";
    // Stored on the customer type, not the customer, so every customer of that type is covered by
    // one send.
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_fin.tipo_cliente", "id_integracao_ravex", "sequencial_tipo_cliente", vSequencialTipoCliente, id);
    };
    op.sucesso = QStringLiteral("Tipo de Cliente enviado com sucesso...");
    op.identificadorLog = QStringLiteral("Confirmação de Envio do Grupo de Referência Concluído");
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Finds Ravex' id of the order's state and stores it where the order's query reads it back. True
// also covers "not found", in which case no id is stored.
bool TF_IntegracaoMonitoramentoViagens::ObterEstado(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxLocalizacao(*this, "ObterEstado", "Estado não encontrada");
    op.inicio = QStringLiteral("Buscando Estado...");
    op.falha = QStringLiteral("Atenção! Falha no ObterEstado - ");
    op.fecho = kRxFecho;
    op.endereco = [this](const QString& r) {
        // UF is the delivery place's state when it has one, else the customer's, the same
        // preference that rxGravaLocal follows when it stores the id.
        return rxSubstitui(rxSubstitui(r, ":sigla", rxTexto(Q_Pedido, "UF")), ":pais", QStringLiteral("Brasil"));
    };
    op.grava = [this](qlonglong id) { rxGravaLocal(Q_Pedido, "id_uf_ravex", id); };
    op.sucesso = QStringLiteral("Estado encontrado com sucesso...");
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Finds Ravex' id of the order's city within its state. It needs the state's id, so it has to
// follow ObterEstado when that id is missing. Like the state search, it returns true when nothing
// was found.
bool TF_IntegracaoMonitoramentoViagens::ObterCidade(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxLocalizacao(*this, "ObterCidade", "Cidade não encontrada");
    op.inicio = QStringLiteral("Buscando Cidade...");
    // The lookup of the resource comes first here, unlike in ObterEstado.
    op.inicioAposChecagem = true;
    op.falha = QStringLiteral("Atenção! Falha no ObterCidade - ");
    op.fecho = kRxFecho;
    // Reopening the order inside the address callback is allowed because the runner calls it
    // before anything else reads the order row. It also sets vCodigoCliente and
    // vSequencialTipoCliente anew.
    op.endereco = [this](const QString& r) {
        // The state id as stored, also one stored just before for the same order.
        abreQuerysPedidoRavex();
        return rxSubstitui(rxSubstitui(r, ":estadoId", rxTexto(Q_Pedido, "id_uf_ravex")), ":nome", rxTexto(Q_Pedido, "cidade"));
    };
    // Works on the row reopened for the address, so city and state end up on the same record,
    // either the delivery place or the customer.
    op.grava = [this](qlonglong id) { rxGravaLocal(Q_Pedido, "id_cidade_ravex", id); };
    op.sucesso = QStringLiteral("Cidade encontrado com sucesso...");
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Creates the order's customer as a reference point in Ravex. Q_Pedido must be freshly opened, as
// its row supplies the group id and the city id stored by the earlier steps. A failure ends the
// walk by an abort.
bool TF_IntegracaoMonitoramentoViagens::enviarPontoReferencia(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QStringLiteral("Enviando Ponto de Referencia..."), QStringLiteral("enviarPontoReferencia"),
                           QStringLiteral("Envio de Ponto de Referência Pendente"), RxEstilo::Para,
                           QStringLiteral("Atenção! Falha no Envio do Ponto de Referência - "), kRxFecho);
    op.endereco = [](const QString& r) { return r; };
    op.corpo = [this] { return rxPontoReferencia(Q_Pedido, true); };
    op.membroId = "data";
    // Stored on the customer that the order is shipped to, whose code abreQuerysPedidoRavex has
    // put into vCodigoCliente. Later orders of the same customer then find the id and skip this
    // step.
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_fin.cliente", "id_integracao_ravex", "codigo_cliente", vCodigoCliente, id);
    };
    op.sucesso = QStringLiteral("Ponto de Referência enviado com sucesso...");
    op.identificadorLog = QStringLiteral("Envio de Ponto de Referência Concluído");
    op.chaveLog = [](const QString& id) { return id; };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Changes the reference point the customer already has, found by the Ravex id at the end of the
// address. The body is the one used for creating it, less the city id.
bool TF_IntegracaoMonitoramentoViagens::alterarPontoReferencia(double AIdAPI, const QString& ARecurso) {
    RxOperacao op =
        rxNova(QStringLiteral("Alterando Ponto de Referência..."), QStringLiteral("AlterarPontoReferencia"), numeroRomaneio(),
               RxEstilo::Para, QStringLiteral("Atenção! Falha na Alteração do Ponto de Referência - "), QString(), "PUT");
    op.endereco = [this](const QString& r) {
        return r + QString::fromLatin1(net::percentEncode(rxTexto(Q_Pedido, "pontoReferenciaId")));
    };
    op.corpo = [this] { return rxPontoReferencia(Q_Pedido, false); };
    // The reply to this change is read from "id", where the creating call uses "data". The
    // returned id is then written over the stored one.
    op.membroId = "id";
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_fin.cliente", "id_integracao_ravex", "codigo_cliente", vCodigoCliente, id);
    };
    op.sucesso = QStringLiteral("Ponto de Referência alterado com sucesso...");
    op.identificadorLog = QStringLiteral("Update de Ponto de Referência Concluído");
    op.chaveLog = [](const QString& id) { return id; };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Sends the product of the item row that Q_ItemPedido stands on. The body comes from that row but
// the id is stored under vSequencialProduto, so the caller has to set both to the same product. A
// failure gives false and leaves the stop to the caller.
bool TF_IntegracaoMonitoramentoViagens::enviarProdutos(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QStringLiteral("Enviando Produto: ") + rxNumeroSimples(vSequencialProduto),
                           QStringLiteral("enviarProdutos"), QStringLiteral("Envio de Produto Pendente"), RxEstilo::Falso,
                           QStringLiteral("Atenção! Falha no Envio do Produto - "), kRxFecho);
    op.endereco = [](const QString& r) { return r; };
    op.corpo = [this] {
        net::Json o = net::Json::object();
        o["codigo"] = net::utf8(rxTexto(Q_ItemPedido, "codigo_produto"));
        o["descricao"] = net::utf8(rxTexto(Q_ItemPedido, "descricao"));
        o["unidade"] = net::utf8(rxTexto(Q_ItemPedido, "unidade_medida_indea"));
        o["pesoLiquido"] = net::utf8(rxNumero(Q_ItemPedido, "peso_liquido", false));
        o["pesoBruto"] = net::utf8(rxNumero(Q_ItemPedido, "peso_bruto", false));
        return o;
    };
    op.membroId = "data";
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_ven.produto", "id_integracao_ravex", "sequencial_produto", vSequencialProduto, id);
    };
    op.sucesso = QStringLiteral("Produto: ") + rxNumeroSimples(vSequencialProduto) + QStringLiteral(" enviado com sucesso!");
    op.identificadorLog = QStringLiteral("Envio de Produto Concluído");
    op.chaveLog = [this](const QString&) { return rxNumeroSimples(vSequencialProduto); };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Sends the head of the order. It needs the customer's reference point id in Q_Pedido, so the
// order has to be opened again after that id was stored. No green text is set: the walk reports
// the order once its items are through as well.
bool TF_IntegracaoMonitoramentoViagens::enviarPedido(double AIdAPI, const QString& ARecurso) {
    RxOperacao op =
        rxNova(QStringLiteral("Enviando Pedido"), QStringLiteral("enviarPedido"), QStringLiteral("Envio do Pedido Pendente"),
               RxEstilo::Falso, QStringLiteral("Atenção! Falha no Envio do Pedido - "), kRxFechoVerique);
    op.endereco = [](const QString& r) { return r; };
    op.corpo = [this] {
        // The order's weight by product code, the first product's gross weight standing for both.
        rxPrepara(Q_Peso, "Q_Peso",
                  {QStringLiteral("select pr.codigo_produto, sum(i.quantidade) quantidade_caixa,"),
                   QStringLiteral("       to_char(sum(case when i.expedido = 1 and nvl(i.modo_embarque, ' ') <> 'b'"),
                   QStringLiteral("                        then case when nvl(i.quantidade_peso, 0) = 0 then i.quantidade else "
                                  "i.quantidade_peso end"),
                   QStringLiteral("                        when pr.tipo_unidade = 'u' then i.quantidade * "
                                  "nvl(pr.peso_medio_estoque, pr.peso_liquido)"),
                   QStringLiteral("                        else i.quantidade end), 'FM999999999990.00') peso_bruto,"),
                   QStringLiteral("       0 volume"), QStringLiteral("  from palun_ven.item_pedido i"),
                   QStringLiteral("  join palun_ven.pedido p on p.sequencial_pedido = i.sequencial_pedido"),
                   QStringLiteral("  join palun_ven.produto pr on pr.sequencial_produto = i.sequencial_produto"),
                   QStringLiteral(" where p.codigo_empresa = :codigo_empresa"),
                   QStringLiteral("   and p.sequencial_pedido = :sequencial_pedido"),
                   QStringLiteral(" group by pr.codigo_produto"), QStringLiteral(" order by pr.codigo_produto")});
        // The weight query is bound to the same order as Q_Pedido. It is opened inside the body
        // callback, so it runs only once the resource has been found.
        Q_Peso.ParamByName(QStringLiteral("codigo_empresa")).setAsInteger(vCodigoEmpresa);
        Q_Peso.ParamByName(QStringLiteral("sequencial_pedido")).setAsFloat(vSequencialPedido);
        Q_Peso.Open();
        // Only the first product row is read. The weight is text already, formatted with two
        // decimals by to_char, and the replacement makes sure it goes out with a point.
        const QString peso = rxTexto(Q_Peso, "PESO_BRUTO").replace(QLatin1Char(','), QLatin1Char('.'));
        net::Json o = net::Json::object();
        o["numero"] = net::utf8(rxTexto(Q_Pedido, "SEQUENCIAL_PEDIDO"));
        o["estimativaEntrega"] = net::utf8(rxIsoCampo(Q_Pedido, "DATA_ENTREGA"));
        o["dataPedido"] = net::utf8(rxIsoCampo(Q_Pedido, "DATA_EMISSAO"));
        o["pesoBruto"] = net::utf8(peso);
        o["pesoLiquido"] = net::utf8(peso);
        o["valorPedido"] = net::utf8(rxNumero(Q_Pedido, "valor", true));
        o["observacoes"] = net::utf8(rxTexto(Q_Pedido, "OBSERVACAO"));
        // Taken from Q_Parametros, which has to be open by now. If it is closed or empty, rxTexto
        // gives "" and the order goes out without a unit.
        o["unidadeId"] = net::utf8(rxTexto(Q_Parametros, "id_empresa_ravex"));
        o["pontoReferenciaId"] = net::utf8(rxTexto(Q_Pedido, "pontoReferenciaId"));
        return o;
    };
    op.membroId = "data";
    // From here on the order counts as integrated: the next run finds the id and goes on with its
    // items.
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_ven.pedido", "id_integracao_ravex", "sequencial_pedido", vSequencialPedido, id);
    };
    op.identificadorLog = QStringLiteral("Confirmação de Envio do Pedido Concluído");
    op.chaveLog = [](const QString& id) { return id; };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Sends one item under the order's Ravex id. Q_ItemPedido must stand on the item named by
// vSequencialItemPedido and must have been opened after the order and its products were sent,
// since both ids are taken from the row.
bool TF_IntegracaoMonitoramentoViagens::enviarItensPedido(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QStringLiteral("Enviando Item: ") + rxNumeroSimples(vSequencialItemPedido),
                           QStringLiteral("enviarItensPedido"), QStringLiteral("Envio de Itens do Pedido Pendente"),
                           RxEstilo::Falso, QStringLiteral("Atenção! Falha no Envio de Itens do Pedido - "), kRxFecho);
    op.endereco = [this](const QString& r) {
        return rxSubstitui(r, ":id_pedido", rxTexto(Q_ItemPedido, "ped_integracao_ravex"));
    };
    op.corpo = [this] {
        net::Json o = net::Json::object();
        o["quantidade"] = net::utf8(rxNumero(Q_ItemPedido, "quantidade", false));
        o["valorUnitario"] = net::utf8(rxNumero(Q_ItemPedido, "valor_unitario", true));
        o["produtoId"] = net::utf8(rxTexto(Q_ItemPedido, "prod_integracao_ravex"));
        return o;
    };
    op.membroId = "data";
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_ven.item_pedido", "id_integracao_ravex", "sequencial_item_pedido", vSequencialItemPedido, id);
    };
    op.sucesso =
        QStringLiteral("Itens do Pedido: ") + rxNumeroSimples(vSequencialItemPedido) + QStringLiteral(" enviado com sucesso...");
    op.identificadorLog = QStringLiteral("Confirmação de Envio de Itens do Pedido Concluído");
    op.chaveLog = [this](const QString&) { return rxNumeroSimples(vSequencialItemPedido); };
    // A reply without success ends quietly: no red text and no failure record, just false, on
    // which the walk stops.
    op.semSucesso = [](const QString&) { return false; };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Sends the type of the chosen vehicle. The new id belongs to the type, so other vehicles of that
// type need no second send. The caller must reopen the vehicle queries before it uses the id.
bool TF_IntegracaoMonitoramentoViagens::enviarTipoVeiculo(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QStringLiteral("Enviando Tipo Veículo..."), QStringLiteral("enviarTipoVeiculo"),
                           QStringLiteral("Envio de Tipo Veículo Pendente"), RxEstilo::Para,
                           QStringLiteral("Atenção! Falha no Envio do Tipo Veículo - "), kRxFecho);
    op.endereco = [](const QString& r) { return r; };
    op.corpo = [this] {
        net::Json o = net::Json::object();
        o["nome"] = net::utf8(rxTexto(Q_TipoVeiculo, "nome"));
        o["peso"] = net::utf8(rxNumero(Q_TipoVeiculo, "peso", false));
        o["cubagem"] = net::utf8(rxNumero(Q_TipoVeiculo, "cubagem", false));
        o["tara"] = net::utf8(rxNumero(Q_TipoVeiculo, "tara", false));
        o["descricao"] = "";
        o["ehCavalo"] = false;
        return o;
    };
    op.membroId = "data";
    // The key is read from the row at the time of storing, so Q_TipoVeiculo must not be reopened
    // for another vehicle during the operation.
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_fro.tipo_frota", "id_integracao_ravex", "codigo_tipo",
                  Q_TipoVeiculo.FieldByName(QStringLiteral("codigo_tipo")).AsFloat(), id);
    };
    op.sucesso = QStringLiteral("Tipo Veículo enviado com sucesso...");
    op.identificadorLog = QStringLiteral("Envio de Tipo Veículo Concluído");
    op.chaveLog = [this](const QString&) { return rxTexto(Q_TipoVeiculo, "codigo_tipo"); };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Searches Ravex for the vehicle's owner by CNPJ or CPF. The answer is in vExisteTransportadora,
// not in the result: true is returned whether or not the carrier was found, while a failure
// aborts.
bool TF_IntegracaoMonitoramentoViagens::localizarTransportadora(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QStringLiteral("Localizando Transportadora..."), QStringLiteral("localizarTransportadora"),
                           QStringLiteral("Consulta de Transportadora Pendente"), RxEstilo::Para,
                           QStringLiteral("Atenção! Falha na Consulta da Transportadora - "), kRxFecho, "GET");
    op.endereco = [this](const QString& r) {
        return r + QString::fromLatin1(net::percentEncode(rxTexto(Q_TipoVeiculo, "CNPJ_CPF")));
    };
    op.membroId = "id";
    // The address used Q_TipoVeiculo and the key comes from Q_Veiculo. Both describe the same
    // owner because abreQuerysVeiculoRavex opens them for the same vehicle.
    op.grava = [this](qlonglong id) {
        vExisteTransportadora = true;
        rxGravaId("palun_fro.proprietario", "id_integracao_ravex", "codigo_proprietario",
                  Q_Veiculo.FieldByName(QStringLiteral("codigo_proprietario")).AsFloat(), id);
    };
    op.sucesso = QStringLiteral("Atualização Transportadora enviado com sucesso...");
    op.identificadorDoLog = [](const QString& id) { return id; };
    op.chaveLog = [this](const QString&) { return rxTexto(Q_Veiculo, "codigo_proprietario"); };
    // Clears the flag explicitly so that a hit from an earlier vehicle cannot pass for this one.
    op.semSucesso = [this](const QString&) {
        vExisteTransportadora = false;
        return true;
    };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

namespace {

// The part that creating and changing a vehicle have in common. Style and verb keep the defaults
// of RxOperacao, an abort on failure and POST, and the change replaces the verb. In both cases the
// id comes from "data" and is stored on the vehicle.
RxOperacao rxVeiculo(TF_IntegracaoMonitoramentoViagens& t) {
    RxOperacao op;
    op.fecho = kRxFecho;
    op.membroId = "data";
    op.grava = [&t](qlonglong id) {
        rxGravaId("palun_fro.equipamento", "id_integracao_ravex", "codigo_equipamento",
                  t.Q_Veiculo.FieldByName(QStringLiteral("CODIGO_EQUIPAMENTO")).AsFloat(), id);
    };
    op.sucesso = QStringLiteral("Veículo enviado com sucesso...");
    op.identificadorDoLog = [](const QString& id) { return id; };
    op.chaveLog = [&t](const QString&) { return rxTexto(t.Q_Veiculo, "CODIGO_EQUIPAMENTO"); };
    return op;
}

}  // namespace

// Creates the vehicle in Ravex. It refers to carrier and type by their Ravex ids as found in
// Q_Veiculo, so that row has to be opened after those ids were stored. Missing ids go out as "".
bool TF_IntegracaoMonitoramentoViagens::enviarVeiculoRavex(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxVeiculo(*this);
    op.inicio = QStringLiteral("Enviando Veículo");
    op.nome = QStringLiteral("enviarVeiculo");
    op.pendente = QStringLiteral("Envio de Veículo Pendente");
    op.falha = QStringLiteral("Atenção! Falha no Envio do Veículo - ");
    op.endereco = [](const QString& r) { return r; };
    op.corpo = [this] {
        net::Json o = net::Json::object();
        o["transportadoraId"] = net::utf8(rxTexto(Q_Veiculo, "transportadorid"));
        o["tipoVeiculoId"] = net::utf8(rxTexto(Q_Veiculo, "tipoVeiculoId"));
        o["frota"] = net::utf8(rxTexto(Q_Veiculo, "frota"));
        o["placa"] = net::utf8(rxTexto(Q_Veiculo, "placa"));
        o["peso"] = net::utf8(rxNumero(Q_Veiculo, "peso", true));
        o["cubagem"] = net::utf8(rxNumero(Q_Veiculo, "cubagem", false));
        o["tara"] = net::utf8(rxNumero(Q_Veiculo, "tara", true));
        o["eixos"] = net::utf8(rxTexto(Q_Veiculo, "tipo_rodado"));
        o["spot"] = false;
        o["estrangeiro"] = false;
        return o;
    };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Changes a vehicle that Ravex already knows. Unlike the creating call it sends no carrier, plate
// or axles, and the id returned is written over the stored one.
bool TF_IntegracaoMonitoramentoViagens::alterarVeiculoRavex(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxVeiculo(*this);
    op.inicio = QStringLiteral("Enviando Atualização Veículo...");
    op.nome = QStringLiteral("alterarVeiculo");
    op.pendente = QStringLiteral("Atualização de Veículo Pendente");
    op.falha = QStringLiteral("Atenção! Falha na Atualização do Veículo - ");
    op.verbo = "PUT";
    // The vehicle's own Ravex id (not its owner's).
    op.endereco = [this](const QString& r) {
        return r + QString::fromLatin1(net::percentEncode(rxTexto(Q_Veiculo, "equipamentoId")));
    };
    op.corpo = [this] {
        net::Json o = net::Json::object();
        o["tipoVeiculoId"] = net::utf8(rxTexto(Q_Veiculo, "tipoVeiculoId"));
        o["frota"] = net::utf8(rxTexto(Q_Veiculo, "frota"));
        o["peso"] = net::utf8(rxNumero(Q_Veiculo, "peso", false));
        o["cubagem"] = net::utf8(rxNumero(Q_Veiculo, "cubagem", false));
        o["tara"] = net::utf8(rxNumero(Q_Veiculo, "tara", false));
        o["spot"] = true;
        return o;
    };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// ---- billed trip ----

bool TF_IntegracaoMonitoramentoViagens::localizarViagemFaturadaIdentificador(double AIdApi, const QString& ARecurso) {
    // Only asks whether Ravex knows a billed trip under the loading list's number. No id member is
    // set, so status and "success" decide alone and nothing is stored.
    RxOperacao op = rxNova(QStringLiteral("Localizando Viagem Faturada"), QStringLiteral("localizarViagemFaturadaIdentificador"),
                           QStringLiteral("Localiza Viagem Faturada Pendente"), RxEstilo::Sinaliza,
                           QStringLiteral("Atenção! Falha no Localiza Viagem Faturada - "), kRxFecho, "GET");
    op.endereco = [this](const QString& r) {
        return r + QString::fromLatin1(net::percentEncode(rxTexto(Q_ViagemFaturada, "identificador")));
    };
    op.sucesso = QStringLiteral("Viagem Faturada encontrada");
    op.identificadorLog = QStringLiteral("Localiza Viagem Faturada");
    op.chaveLog = [this](const QString&) { return rxTexto(Q_ViagemFaturada, "identificador"); };
    // Not finding the trip is the normal case before the first send, so it is reported in the
    // highlight colour and the walk goes on.
    op.semSucesso = [this](const QString&) {
        exibirLog(QStringLiteral("Viagem Faturada não encontrada"), rxDestaque());
        return true;
    };
    return rxExecutaOperacao(*this, AIdApi, ARecurso, op);
}

// Creates the billed trip and stores its id on the loading list. The result alone does not tell
// whether the trip was accepted: a refusal gives true with vErro set, and only a failure gives
// false. Q_ViagemFaturada keeps the old id until it is opened again.
bool TF_IntegracaoMonitoramentoViagens::enviarViagemFaturada(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QStringLiteral("Enviando Viagem Faturada"), QStringLiteral("enviarViagemFaturada"),
                           QStringLiteral("Envio de Viagem Faturada Pendente"), RxEstilo::Sinaliza,
                           QStringLiteral("Atenção! Falha no Envio de Viagem Faturada - "), kRxFechoVerique);
    op.endereco = [](const QString& r) { return r; };
    op.corpo = [this] {
        db::Query& q = Q_ViagemFaturada;
        // Taken once from the server, so that start and end are built from the same moment and do
        // not depend on the workstation's clock.
        const core::TDateTime agora = DataHoraServidor();
        net::Json o = net::Json::object();
        auto m = [&o](const char* nome, const QString& valor) { o[nome] = net::utf8(valor); };
        m("identificador", rxTexto(q, "Identificador"));
        m("estimativaInicio", rxIso(agora));
        // A TDateTime counts in days, so adding 1 gives the same time on the next day: a start on
        // the 5th at 08:00 gets an estimated end on the 6th at 08:00.
        m("estimativaFim", rxIso(core::TDateTime(agora.value + 1)));
        m("temperaturaMinima", rxTexto(q, "temperaturaMinima"));
        m("temperaturaMaxima", rxTexto(q, "temperaturaMaxima"));
        m("produto", QString());
        m("observacoes", QString());
        m("tipo", rxTexto(q, "tipo"));
        m("pesoBrutoTotal", rxNumero(q, "pesoBrutoTotal", true));
        m("pesoLiquidoTotal", rxNumero(q, "pesoLiquidoTotal", true));
        m("valor", rxNumero(q, "valor", true));
        m("numeroOrdemCarregamento", QString());
        m("kmEstimado", rxNumero(q, "kmEstimado", false));
        m("quantidadeCaixas", rxNumero(q, "quantidadeCaixas", false));
        o["possuiOrdemEspecial"] = false;
        m("divisaoEmpresarial", rxTexto(q, "divisaoEmpresarial"));
        o["computarIndicador"] = true;
        m("origemId", rxTexto(q, "origemId"));
        m("destinoId", rxTexto(q, "destinoId"));
        m("tabelaFreteId", rxTexto(q, "tabelaFreteId"));
        m("motoristaId", rxTexto(q, "motoristaId"));
        m("embarcadorId", rxTexto(q, "Id_Embarcador_Ravex"));
        m("unidadeId", rxTexto(q, "unidadeId"));
        m("cooperativaId", rxTexto(q, "cooperativaId"));
        m("transportadoraId", rxTexto(q, "transportadoraId"));
        m("veiculoId", rxTexto(q, "veiculoId"));
        m("viagemPlanejadaId", rxTexto(q, "viagemPlanejadaId"));
        m("projetoId", rxTexto(q, "projetoID"));
        return o;
    };
    op.membroId = "data";
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_ven.romaneio", "id_viagem_monitoramento", "sequencial_romaneio", vSequencialRomaneio, id);
    };
    op.sucesso = QStringLiteral("Viagem Faturada enviada com sucesso");
    op.identificadorLog = QStringLiteral("Confirmação de Envio de Viagem Faturada Concluído");
    // A refusal shows Ravex' own reply and raises vErro. The caller has to test that flag before
    // it sends anything that belongs under the trip.
    op.semSucesso = [this](const QString& texto) {
        exibirLog(texto, ui::clRed);
        vErro = true;
        return true;
    };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Asks whether the trip already has a delivery for the reference point of the current Q_Entregas
// row. There is no start text because the walk writes a line with the order number first. Nothing
// is stored, and "not found" also gives true.
bool TF_IntegracaoMonitoramentoViagens::localizarEntrega(double AIdApi, const QString& ARecurso) {
    RxOperacao op = rxNova(QString(), QStringLiteral("localizarEntrega"), QStringLiteral("Localiza Entrega Pendente"),
                           RxEstilo::Sinaliza, QStringLiteral("Atenção! Falha no Localiza Entrega - "), kRxFecho, "GET");
    op.endereco = [this](const QString& r) {
        return rxSubstitui(rxSubstitui(r, ":id_viagem_monitoramento", rxTexto(Q_ViagemFaturada, "id_monitoramento")),
                           ":id_integracao_ravex_pedido", rxTexto(Q_Entregas, "pontoReferenciaID"));
    };
    op.sucesso = QStringLiteral("Entrega encontrada");
    op.identificadorLog = QStringLiteral("Localiza Entrega");
    op.chaveLog = [this](const QString&) { return rxTexto(Q_ViagemFaturada, "identificador"); };
    op.semSucesso = [this](const QString&) {
        exibirLog(QStringLiteral("Entrega não encontrada"), rxDestaque());
        return true;
    };
    return rxExecutaOperacao(*this, AIdApi, ARecurso, op);
}

// Creates the delivery of the current Q_Entregas row under the trip. The trip's id is read from
// Q_ViagemFaturada, which therefore has to be opened again after a new trip was sent, or the
// address would carry the 0 read before.
bool TF_IntegracaoMonitoramentoViagens::enviarEntrega(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QString(), QStringLiteral("enviarEntrega"), QStringLiteral("Envio de Entrega Pendente"),
                           RxEstilo::Sinaliza, QStringLiteral("Atenção! Falha no Envio de Entrega - "), kRxFechoVerique);
    op.endereco = [this](const QString& r) {
        return rxSubstitui(r, ":id_viagem_monitoramento", rxTexto(Q_ViagemFaturada, "id_monitoramento"));
    };
    op.corpo = [this] {
        db::Query& q = Q_Entregas;
        net::Json o = net::Json::object();
        auto m = [&o](const char* nome, const QString& valor) { o[nome] = net::utf8(valor); };
        m("sequencia", rxTexto(q, "Sequencia"));
        m("quantidadeEstimadaNotasFiscais", rxTexto(q, "quantidadeEstimadaNotasFiscais"));
        m("latitude", rxNumero(q, "latitude", false));
        m("longitude", rxNumero(q, "longitude", false));
        // Sent as JSON null, unlike the text members, where a missing value becomes "".
        o["dataEstimadaInicioEntrega"] = nullptr;
        o["dataEstimadaFimEntrega"] = nullptr;
        m("pesoBruto", rxNumero(q, "PESO_BRUTO", true));
        m("pesoLiquido", rxNumero(q, "PESO_LIQUIDO", true));
        o["cubagem"] = 0;
        m("tipoCliente", rxTexto(q, "tipoCliente"));
        m("cidade", rxTexto(q, "CIDADE"));
        m("bairro", rxTexto(q, "BAIRRO"));
        m("pontoReferenciaId", rxTexto(q, "pontoReferenciaID"));
        o["agendamentoDataHora"] = nullptr;
        return o;
    };
    op.membroId = "data";
    // Stored under vSequencialPedido, while the body comes from the Q_Entregas row, so the walk
    // must set the field from that same row before the call. The invoices read this id later for
    // their addresses.
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_ven.pedido", "id_entrega_monitoramento", "sequencial_pedido", vSequencialPedido, id);
    };
    op.sucesso = QStringLiteral("Entrega enviada com sucesso");
    op.identificadorLog = QStringLiteral("Confirmação de Envio de Entrega Concluído");
    op.chaveLog = [this](const QString&) { return rxNumeroSimples(vSequencialPedido); };
    // As with the trip, a refusal gives true and leaves the bad news in vErro.
    op.semSucesso = [this](const QString& texto) {
        exibirLog(texto, ui::clRed);
        vErro = true;
        return true;
    };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

bool TF_IntegracaoMonitoramentoViagens::enviarNotasFiscais(double AIdAPI, const QString& ARecurso) {
    // Works in two stages: first the invoice of the current Q_NotasFiscais row goes out, then its
    // items one by one. The second stage opens the trip's queries again, so the caller's place in
    // Q_NotasFiscais is lost.
    RxOperacao op = rxNova(QString(), QStringLiteral("enviarNotasFiscais"), QStringLiteral("Envio de Notas Fiscais Pendente"),
                           RxEstilo::Falso, QStringLiteral("Atenção! Falha no Envio de Notas Fiscais - "), kRxFechoVerique);
    // The delivery of the invoice's own order.
    op.endereco = [this](const QString& r) {
        return rxSubstitui(rxSubstitui(r, ":id_viagem_monitoramento", rxTexto(Q_NotasFiscais, "id_viagem_monitoramento")),
                           ":id_entrega_monitoramento", rxTexto(Q_NotasFiscais, "numeroPedido"));
    };
    op.corpo = [this] {
        db::Query& q = Q_NotasFiscais;
        net::Json o = net::Json::object();
        auto m = [&o](const char* nome, const QString& valor) { o[nome] = net::utf8(valor); };
        m("sequencia", rxTexto(q, "Sequencia"));
        m("numero", rxTexto(q, "numero"));
        m("serie", rxTexto(q, "serie"));
        m("tipoOperacao", rxTexto(q, "tipoOcorrencia"));
        o["estimativaInicio"] = nullptr;
        o["estimativaFim"] = nullptr;
        m("pesoBruto", rxNumero(q, "pesoBruto", true));
        m("pesoLiquido", rxNumero(q, "pesoLiquido", true));
        o["cubagem"] = 0;
        m("valor", rxNumero(q, "valor", true));
        m("quantidadeCaixas", rxNumero(q, "quantidadeCaixas", true));
        o["observacoes"] = nullptr;
        o["numeroOrdem"] = nullptr;
        o["ordemEspecial"] = false;
        // Without a CT-e its three members are left out of the body altogether instead of being
        // sent empty.
        if (!rxNulo(q, "numeroCte")) {
            m("numeroCte", rxTexto(q, "numeroCte"));
            m("dataEmissaoCte", rxIsoCampo(q, "dataEmissaoCte"));
            m("valorCte", rxNumero(q, "valorCte", true));
        }
        m("remetenteId", rxTexto(q, "remetendeId"));
        m("quantidadeEstimadaItens", rxNumero(q, "quantidadeEstimadaItens", true));
        o["gerenteId"] = 0;
        o["supervisorId"] = 0;
        o["vendedorId"] = 0;
        m("numeroPedido", rxTexto(q, "numeroPedido"));
        return o;
    };
    op.membroId = "data";
    // vSequencialNota has to match the row the body was built from. It is also the invoice whose
    // items are opened below.
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_nfe.nota_fiscal", "id_integracao_monitoramento", "id_nota_fiscal", vSequencialNota, id);
    };
    op.sucesso = QStringLiteral("Nota Fiscal enviada com sucesso");
    op.identificadorLog = QStringLiteral("Confirmação de Envio de Nota Fiscal Concluído");
    op.chaveLog = [this](const QString&) { return rxNumeroSimples(vSequencialNota); };
    // This operation has no semSucesso, so a refusal ends here too. Beyond this line the invoice's
    // id is known to be stored, which the item addresses need.
    if (!rxExecutaOperacao(*this, AIdAPI, ARecurso, op)) return false;

    try {
        // Moves Q_NotasFiscais back to its first row. From here on the invoice is known by
        // vSequencialNota, not by the row.
        abreQuerysViagemRavex();
        abreItensNotaFiscalRavex(vSequencialNota);
        exibirLog(QStringLiteral("Enviando Itens da Nota Fiscal"), ui::clBlack);
        for (Q_ItensNotasFiscais.First(); !Q_ItensNotasFiscais.Eof(); Q_ItensNotasFiscais.Next()) {
            const QString item = rxTexto(Q_ItensNotasFiscais, "id_item_nota");
            if (rxNulo(Q_ItensNotasFiscais, "id_integracao_monitoramento")) {
                vSequencialItemNota = Q_ItensNotasFiscais.FieldByName(QStringLiteral("id_item_nota")).AsFloat();
                exibirLog(QStringLiteral("Item Nota Fiscal: ") + item, ui::clBlack);
                // False means that a send failed, and the remaining items are left alone. The
                // invoice itself has been sent, so the method still returns true, and items
                // without an id are taken up by the next run, which goes through the items of
                // integrated invoices.
                if (!enviarItensNotasFiscais(AIdAPI, QStringLiteral("enviarItensNotasFiscais"))) break;
            } else {
                exibirLog(QStringLiteral("Item Nota Fiscal: ") + item + QStringLiteral(" já está integrado com Ravex"),
                          rxDestaque());
            }
        }
    } catch (const std::exception&) {
        // Reached when opening the queries or walking the items throws. There is no reply to show
        // here, so the text is made of the two fixed parts only.
        exibirLog(op.falha + op.fecho, ui::clRed);
        return false;
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso) {
    // Sends the item of the current Q_ItensNotasFiscais row. True means sent or refused by Ravex,
    // and false means that the request or the storing failed.
    RxOperacao op =
        rxNova(QString(), QStringLiteral("enviarItensNotasFiscais"), QStringLiteral("Envio Itens da Nota Fiscal Pendente"),
               RxEstilo::Falso, QStringLiteral("Atenção! Falha no Envio de Itens da Nota Fiscal - "), kRxFechoVerique);
    // The trip, the delivery of the invoice's own order and the invoice, as the item row has them.
    op.endereco = [this](const QString& r) {
        // All three ids come from the item's own row, so the address stays right even if the trip,
        // delivery and invoice queries have moved meanwhile.
        db::Query& q = Q_ItensNotasFiscais;
        return rxSubstitui(rxSubstitui(rxSubstitui(r, ":id_viagem_monitoramento", rxTexto(q, "id_viagem_monitoramento")),
                                       ":id_entrega_monitoramento", rxTexto(q, "id_entrega_monitoramento")),
                           ":id_integracao_monitoramento_nota", rxTexto(q, "id_monitoramento_nota"));
    };
    op.corpo = [this] {
        db::Query& q = Q_ItensNotasFiscais;
        net::Json o = net::Json::object();
        auto m = [&o](const char* nome, const QString& valor) { o[nome] = net::utf8(valor); };
        m("sequencia", rxTexto(q, "Sequencia"));
        m("referenciaItem", rxTexto(q, "referenciaItem"));
        m("descricaoItem", rxTexto(q, "descricaoItem"));
        m("unidade", rxTexto(q, "unidade"));
        m("valorUnitario", rxNumero(q, "valorUnitario", true));
        m("quantidade", rxNumero(q, "quantidade", true));
        m("pesoBruto", rxNumero(q, "pesoBruto", true));
        m("pesoLiquido", rxNumero(q, "pesoLiquido", true));
        m("prioridade", rxTexto(q, "prioridade"));
        o["validoAte"] = nullptr;
        o["dataFabricacao"] = nullptr;
        m("produtoId", rxTexto(q, "produtoId"));
        return o;
    };
    op.membroId = "data";
    // The caller sets vSequencialItemNota from the same row before each call, as the body uses the
    // row and the storing uses the field.
    op.grava = [this](qlonglong id) {
        rxGravaId("palun_nfe.item_nota", "id_integracao_monitoramento", "id_item_nota", vSequencialItemNota, id);
    };
    op.sucesso = QStringLiteral("Itens da Nota Fiscal enviado com sucesso...");
    op.identificadorLog = QStringLiteral("Envio Itens da Nota Fiscal Concluído");
    op.chaveLog = [this](const QString&) { return rxNumeroSimples(vSequencialItemNota); };
    // A refusal shows the reply and gives true, so one refused item does not hold up the ones
    // after it. Its id stays null and it counts as pending.
    op.semSucesso = [this](const QString& texto) {
        exibirLog(texto, ui::clRed);
        return true;
    };
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// Cancels the trip in Ravex and then clears the stored ids here. The order matters: the address
// needs the trip's id, so the local clearing can only happen after Ravex has confirmed.
bool TF_IntegracaoMonitoramentoViagens::cancelarViagemFaturada(double AIdAPI, const QString& ARecurso) {
    RxOperacao op = rxNova(QStringLiteral("Cancelando Viagem Faturada"), QStringLiteral("cancelarViagemFaturada"),
                           QStringLiteral("Cancelamento Viagem Faturada Pendente"), RxEstilo::Falso,
                           QStringLiteral("Atenção! Falha no Cancelamento da Viagem Faturada - "), kRxFechoVerique, "PUT");
    op.endereco = [this](const QString& r) {
        return rxSubstitui(r, ":id_viagem_monitoramento", rxTexto(Q_ViagemFaturada, "id_monitoramento"));
    };
    op.corpo = [] {
        net::Json o = net::Json::object();
        o["motivoId"] = 20020;
        return o;
    };
    op.sucesso = QStringLiteral("Viagem Faturada cancelada com sucesso");
    op.identificadorLog = QStringLiteral("Cancelamento Viagem Faturada Concluído");
    // The ids of the loading list, its deliveries, invoices and items are cleared together: the
    // trip is sent again in full, or (on error) nothing is cleared.
    op.grava = [this](qlonglong) {
        // Tested before anything is changed, so a missing connection leaves all ids in place.
        db::Database* base = db::Database::find(kRxBase);
        if (!base) throw core::Exception(QStringLiteral("Banco de dados não conectado"));
        // Opened again so that the loops below run over the deliveries and invoices as they are
        // now, each from its first row.
        abreQuerysViagemRavex();
        // All the updates that follow share this transaction. Clearing only some of the ids would
        // leave a list in which the next send takes part of the records for already integrated
        // under a trip that no longer stands.
        base->StartTransaction();
        try {
            rxGravaId("palun_ven.romaneio", "id_viagem_monitoramento", "sequencial_romaneio", vSequencialRomaneio,
                      core::Variant());
            // The loop can clear ids while walking, because none of the conditions of this query
            // depend on the column being cleared.
            for (Q_Entregas.First(); !Q_Entregas.Eof(); Q_Entregas.Next())
                rxGravaId("palun_ven.pedido", "id_entrega_monitoramento", "sequencial_pedido",
                          Q_Entregas.FieldByName(QStringLiteral("sequencial_pedido")).AsFloat(), core::Variant());
            for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next()) {
                const double nota = Q_NotasFiscais.FieldByName(QStringLiteral("id_nota_fiscal")).AsFloat();
                rxGravaId("palun_nfe.nota_fiscal", "id_integracao_monitoramento", "id_nota_fiscal", nota, core::Variant());
                // Keyed by the invoice instead of the item, so one update clears all of its items
                // and the item query need not be opened.
                rxGravaId("palun_nfe.item_nota", "id_integracao_monitoramento", "id_nota_fiscal", nota, core::Variant());
            }
            base->Commit();
        } catch (const std::exception& e) {
            base->Rollback();
            // Shown separately because the two sides now differ: Ravex has cancelled the trip
            // while the ids are still stored here.
            exibirLog(QStringLiteral(
                          "Atenção! A Viagem Faturada foi cancelada na Ravex, mas os ids de integração não foram limpos - ") +
                          e.what() + kRxFechoVerique,
                      ui::clRed);
            // Passed on to the runner, which records the failure, shows its own red text and
            // returns false.
            throw;
        }
    };
    op.semSucesso = [this](const QString& texto) {
        if (getCamposJsonString(texto, QStringLiteral("success")) == QLatin1String("false")) exibirLog(texto, ui::clRed);
        return true;
    };
    // Shown before the queries are opened, so the user sees the action start, and then cleared so
    // that the runner does not show it a second time.
    exibirLog(op.inicio, ui::clBlack);
    op.inicio.clear();
    // The address callback takes the trip's id from Q_ViagemFaturada, so the query must be open
    // before the operation runs.
    abreQuerysViagemRavex();
    return rxExecutaOperacao(*this, AIdAPI, ARecurso, op);
}

// ---- the actions' walks ----

bool TF_IntegracaoMonitoramentoViagens::OperacaoEnviaRavex(double AIdAPI, const QString&) {
    abreQuerysViagemRavex();
    // A cancelled, transshipped or returned loading list has no billed trip to send.
    if (Q_ViagemFaturada.IsEmpty()) {
        exibirLog(QStringLiteral("Atenção, romaneio ") + numeroRomaneio() + QStringLiteral(" sem viagem faturada a enviar."),
                  ui::clRed);
        return false;
    }
    // False stands for a failed request only. A trip that was not found gives true, and whether to
    // send is decided by the stored id below.
    if (!localizarViagemFaturadaIdentificador(AIdAPI, QStringLiteral("localizarViagemFaturadaIdentificador"))) return false;
    // The query turns a missing id into 0, so 0 means that the trip was never sent or that its
    // cancel has cleared it.
    if (Q_ViagemFaturada.FieldByName(QStringLiteral("id_monitoramento")).AsFloat() == 0) {
        if (!enviarViagemFaturada(AIdAPI, QStringLiteral("enviarViagemFaturada"))) return false;
    } else {
        exibirLog(QStringLiteral("Viagem já está integrado com Ravex"), rxDestaque());
    }

    // Needed besides the result tests, because a refused trip returns true with the flag raised.
    // The walk never lowers the flag itself, so it has to be false when the walk starts.
    if (!vErro) {
        // The trip may just have received its id, and the deliveries put that id into their
        // address, so the rows opened before the send can no longer be used.
        openQuerys(QStringLiteral("MonitoramentoRavex"));
        for (Q_Entregas.First(); !Q_Entregas.Eof(); Q_Entregas.Next()) {
            // Also the key under which enviarEntrega stores the delivery's id, so it has to be set
            // before the call.
            vSequencialPedido = Q_Entregas.FieldByName(QStringLiteral("sequencial_pedido")).AsFloat();
            const QString pedido = rxNumeroSimples(vSequencialPedido);
            exibirLog(QStringLiteral("Localizando Entrega: ") + pedido, ui::clBlack);
            if (!localizarEntrega(AIdAPI, QStringLiteral("localizarEntrega"))) return false;
            exibirLog(QStringLiteral("Enviando Entrega"), ui::clBlack);
            if (!rxNulo(Q_Entregas, "id_entrega_monitoramento") || vErro) {
                exibirLog(vSequencialPedido == 0
                              ? QStringLiteral("Entrega já está integrado com Ravex")
                              : QStringLiteral("Entrega do pedido: ") + pedido + QStringLiteral(" já está integrado com Ravex"),
                          rxDestaque());
            } else {
                exibirLog(QStringLiteral("Entrega do pedido: ") + pedido, ui::clBlack);
                if (!enviarEntrega(AIdAPI, QStringLiteral("enviarEntregas"))) return false;
            }
        }
    }
    // Stops before the invoices, since each invoice is addressed under the delivery of its order
    // and cannot be placed without that delivery's id.
    if (vErro) return false;

    // The invoice rows carry the delivery ids, and those were stored only in the loop above, so
    // they are read again here.
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    exibirLog(QStringLiteral("Enviando Notas Fiscais"), ui::clBlack);
    for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next()) {
        vSequencialNota = Q_NotasFiscais.FieldByName(QStringLiteral("id_nota_fiscal")).AsFloat();
        const QString nota = QStringLiteral("Nota Fiscal Documento: ") + rxTexto(Q_NotasFiscais, "numero") +
                             QStringLiteral(" Série: ") + rxTexto(Q_NotasFiscais, "serie");
        // An invoice without an id is sent together with its items. One that has an id goes on
        // below, where only items still lacking theirs are sent.
        if (rxNulo(Q_NotasFiscais, "id_monitoramento_nota")) {
            exibirLog(nota, ui::clBlack);
            if (!enviarNotasFiscais(AIdAPI, QStringLiteral("enviarNotasFiscais"))) return false;
            // The send opens the trip's queries again: back to this invoice before the next.
            if (!Q_NotasFiscais.Locate(QStringLiteral("id_nota_fiscal"), vSequencialNota)) break;
            continue;
        }
        exibirLog(nota + QStringLiteral(" já está integrado com Ravex"), rxDestaque());
        // Here the items are opened directly and the invoice query is not touched, so this branch
        // keeps its place and needs no Locate.
        abreItensNotaFiscalRavex(vSequencialNota);
        exibirLog(QStringLiteral("Verificando Itens Pendentes de Nota Fiscal Integrada"), ui::clBlack);
        for (Q_ItensNotasFiscais.First(); !Q_ItensNotasFiscais.Eof(); Q_ItensNotasFiscais.Next()) {
            const QString item = rxTexto(Q_ItensNotasFiscais, "id_item_nota");
            if (!rxNulo(Q_ItensNotasFiscais, "id_integracao_monitoramento")) {
                exibirLog(QStringLiteral("Item Nota Fiscal: ") + item + QStringLiteral(" já está integrado com Ravex"),
                          rxDestaque());
                continue;
            }
            vSequencialItemNota = Q_ItensNotasFiscais.FieldByName(QStringLiteral("id_item_nota")).AsFloat();
            exibirLog(QStringLiteral("Item Nota Fiscal: ") + item, ui::clBlack);
            if (!enviarItensNotasFiscais(AIdAPI, QStringLiteral("enviarItensNotasFiscais"))) return false;
        }
    }
    exibirLog(QStringLiteral("Notas Fiscal Concluída"), ui::clGreen);
    return true;
}

// Prepares the vehicle chosen in the routing input for a load: its type first, then the search for
// its carrier. A missing choice or an unknown vehicle ends in a red line and false before any
// request is made.
bool TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCargaRavex(double AIdAPI, const QString&) {
    const double equipamento = entradaRoteirizador.codigoEquipamento;
    if (equipamento == 0) {
        exibirLog(QStringLiteral("Atenção, nenhum veículo escolhido para o envio da carga."), ui::clRed);
        return false;
    }
    abreQuerysVeiculoRavex(equipamento);
    if (Q_Veiculo.IsEmpty()) {
        exibirLog(QStringLiteral("Atenção, veículo ") + rxNumeroSimples(equipamento) + QStringLiteral(" não encontrado."),
                  ui::clRed);
        return false;
    }
    // The type is sent only when it has no Ravex id yet, and it goes first because the vehicle's
    // body refers to it.
    if (rxNulo(Q_TipoVeiculo, "id_integracao_ravex")) {
        if (!enviarTipoVeiculo(AIdAPI, QStringLiteral("enviarTipoVeiculo"))) return false;
        // The vehicle goes out with the type's new id.
        abreQuerysVeiculoRavex(equipamento);
    }
    // Reset here because the search is skipped for an owner without CNPJ or CPF, and the flag
    // would otherwise still hold the answer for an earlier vehicle.
    vExisteTransportadora = false;
    if (!rxNulo(Q_Veiculo, "CNPJ_CPF") && !localizarTransportadora(AIdAPI, QStringLiteral("localizarTransportadora")))
        return false;
    if (!vExisteTransportadora) exibirLog(QStringLiteral("Transportadora não localizada"), rxDestaque());
    if (!vExisteTransportadora && rxNulo(Q_Veiculo, "equipamentoId"))
        return enviarVeiculoRavex(AIdAPI, QStringLiteral("enviarVeiculo"));
    return true;
}

// Sends the selected orders one after another. What an order refers to goes first: customer type,
// state and city, reference point, products, then the order and its items. Each step runs only
// when its id is missing, and the queries are opened again wherever a later step needs an id just
// stored. A step that fails ends the whole walk, and the ids stored so far let the next run
// continue from there.
bool TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedidoRavex(double AIdAPI, const QString&) {
    db::Query pedidos;
    pedidos.setDatabaseName(kRxBase);
    // The selection is taken from the rows with CHAVE 1 in PALUN.CLAUSULA_IN, so the caller has to
    // fill them beforehand. With no rows there the loop does nothing and the result is true.
    pedidos.SQL().setLines({QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM PALUN_VEN.PEDIDO") +
                            QStringLiteral(" WHERE EXISTS (SELECT 1 FROM PALUN.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = "
                                           "PEDIDO.SEQUENCIAL_PEDIDO) ")});
    pedidos.Open();
    const QString pedidoIntegracao = QStringLiteral("palun_ven.pedido_integracao");
    for (pedidos.First(); !pedidos.Eof(); pedidos.Next()) {
        // Everything opened and stored for the order hangs on this field, so it has to be set
        // before openQuerys.
        vSequencialPedido = pedidos.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat();
        const QString pedido = rxNumeroSimples(vSequencialPedido);
        exibirLog(QStringLiteral("Integrando Pedido ") + pedido + QStringLiteral("..."), ui::clBlack);
        openQuerys(QStringLiteral("EnviaPedidoRavex"));

        if (rxNulo(Q_ValidaClienteRavex, "tipo_cliente_integracao_ravex") &&
            !enviarGrupoReferencia(AIdAPI, QStringLiteral("enviarGrupoReferencia"), entradaRoteirizador.descricaoTipoCliente))
            return false;
        // Brings in the group id just stored, which the reference point's body reads from Q_Pedido
        // as grupoReferenciaId.
        openQuerys(QStringLiteral("EnviaPedidoRavex"));

        // The city's id decides alone: when it is there, the state is not looked at. When it is
        // missing, the state is searched only if its own id is missing too.
        if (rxNulo(Q_Pedido, "id_cidade_Ravex")) {
            if (rxNulo(Q_Pedido, "id_uf_ravex") && !ObterEstado(AIdAPI, QStringLiteral("obterEstado"))) return false;
            // The state id as ObterEstado has just stored it: ObterCidade reads the order again.
            if (!ObterCidade(AIdAPI, QStringLiteral("obterCidade"))) return false;
        } else {
            exibirLog(QStringLiteral("Cidade e Estado já parametrizados..."), ui::clBlack);
        }

        if (rxNulo(Q_ValidaClienteRavex, "cliente_integracao_ravex")) {
            // The city id may have been stored a moment ago, and the reference point is created
            // with it, so the order row is read again first.
            openQuerys(QStringLiteral("EnviaPedidoRavex"));
            if (!enviarPontoReferencia(AIdAPI, QStringLiteral("enviarPontoReferencia"))) return false;
        }

        // All products go out before the order, because the order's items refer to them by their
        // Ravex ids.
        abreItensPedidoRavex();
        for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next()) {
            vSequencialProduto = Q_ItemPedido.FieldByName(QStringLiteral("sequencial_produto")).AsFloat();
            if (rxNulo(Q_ItemPedido, "prod_integracao_ravex") && !enviarProdutos(AIdAPI, QStringLiteral("enviarProdutos")))
                return false;
        }

        // Reads the reference point's id into Q_Pedido, where enviarPedido takes it from.
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        if (rxNulo(Q_Pedido, "ped_integracao_ravex") && !enviarPedido(AIdAPI, QStringLiteral("enviarPedido"))) return false;

        // Opened a second time because the rows from the product loop lack the ids of the order
        // and of the products sent since.
        abreItensPedidoRavex();
        int itens = 0;
        for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next()) {
            vSequencialItemPedido = Q_ItemPedido.FieldByName(QStringLiteral("sequencial_item_pedido")).AsFloat();
            if (rxNulo(Q_ItemPedido, "item_integracao_ravex") &&
                !enviarItensPedido(AIdAPI, QStringLiteral("enviarItensPedido")))
                return false;
            // Counts the items that already had an id as well as those just sent, as both are in
            // Ravex now.
            ++itens;
        }
        // Each row carries the total, so it can be read from the row at hand. An order without
        // items has no row and gives 0.
        const int total = rxNulo(Q_ItemPedido, "total_registro")
                              ? 0
                              : int(Q_ItemPedido.FieldByName(QStringLiteral("total_registro")).AsInteger());

        // The order is marked as integrated only when as many items were passed as it has. An
        // order without items compares 0 with 0 and is marked too.
        if (itens == total) {
            rxPrepara(Q_PedidoIntegracao, "Q_PedidoIntegracao",
                      {QStringLiteral("select id_pedido_integracao, situacao_integracao from palun_ven.pedido_integracao"),
                       QStringLiteral(" where sequencial_pedido = :sequencial_pedido")});
            Q_PedidoIntegracao.ParamByName(QStringLiteral("sequencial_pedido")).setAsFloat(vSequencialPedido);
            Q_PedidoIntegracao.Open();
            if (!Q_PedidoIntegracao.IsEmpty()) {
                // A row that already has this state is left alone, so repeating the walk causes no
                // needless update.
                if (rxTexto(Q_PedidoIntegracao, "situacao_integracao") != QLatin1String("E"))
                    rxExecuta({QStringLiteral(" update ") + pedidoIntegracao,
                               QStringLiteral("    set situacao_integracao = 'E'"),
                               QStringLiteral("  where id_pedido_integracao = :id_pedido_integracao")},
                              {{QStringLiteral("id_pedido_integracao"),
                                Q_PedidoIntegracao.FieldByName(QStringLiteral("id_pedido_integracao")).AsFloat()}});
            } else {
                // No integration row exists for this order yet, so one is created with a key drawn
                // from the sequence. On the next run the query above finds it and no second row is
                // added.
                rxExecuta({QStringLiteral("insert into ") + pedidoIntegracao,
                           QStringLiteral("  (id_pedido_integracao, sequencial_pedido, situacao_pedido, situacao_integracao, "
                                          "nome_arquivo)"),
                           QStringLiteral("values (:id_pedido_integracao, :sequencial_pedido, 'F', 'E', 'API')")},
                          {{QStringLiteral("id_pedido_integracao"), Sequence(QStringLiteral("palun_ven.sq_pedido_integracao"))},
                           {QStringLiteral("sequencial_pedido"), vSequencialPedido}});
            }
            exibirLog(QStringLiteral("Pedido ") + pedido + QStringLiteral(" integrado com sucesso..."), ui::clGreen);
        }
        exibirLog(QStringLiteral("...................................."), ui::clBlack);
    }
    return true;
}
