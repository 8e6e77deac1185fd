// Pathfind: the release of a loading list's trip (confirmation, release, query, revert) and the
// route planner's return (routes read back as new loading lists with their orders) and its cancel.
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "integrations/rest/Integracao_Tabelas.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Control.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <atomic>
#include <cmath>
#include <memory>

namespace pathfind {

// Default database name for the statements below. BuscarVeiculoPlaca and ConexaoLog::nome also
// fall back to it when no separate log connection is set.
const QString kBase = QStringLiteral("Data_Base");
// Stands for "no body". A PUT or POST really sends these two characters, while a GET sends nothing
// and the text only reaches the log and failure records.
const QString kVazio = QStringLiteral("{}");

using Valores = QList<QPair<QString, core::Variant>>;

// Read from the palette at each call instead of being kept as a constant, so the line colour
// follows the palette in force when the line is written.
QColor corDestaque() { return QGuiApplication::palette().color(QPalette::Highlight); }

// A whole number as the screen writes it: no decimals, no separators, whatever the locale.
QString inteiro(double v) { return QString::number(static_cast<qlonglong>(std::llround(v))); }

// Values are encoded before they enter an address, so a reserved character inside one cannot
// change the path or the query string around it.
QString pe(const QString& valor) { return QString::fromLatin1(net::percentEncode(valor)); }

// Binds by name, so the order of the list is free. The loading list insert uses :data for two
// columns but passes it once, and relies on this.
void liga(db::Query& q, const Valores& valores) {
    for (const auto& [nome, valor] : valores) q.ParamByName(nome).setValue(valor);
}

// The statements of one route planner run, prepared once each: a run repeats the same few for
// every order. Outside a run every statement is a query of its own.
class ConsultasDaExecucao {
public:
    // Makes this object the thread's current run and remembers the one before it. The destructor
    // puts that one back, so runs may nest as long as they end in reverse order, which a local
    // variable guarantees.
    ConsultasDaExecucao() : anterior_(ativa_) { ativa_ = this; }
    ~ConsultasDaExecucao() { ativa_ = anterior_; }
    ConsultasDaExecucao(const ConsultasDaExecucao&) = delete;
    ConsultasDaExecucao& operator=(const ConsultasDaExecucao&) = delete;

    // The query of the text on the database, closed, its parameters cleared of earlier values.
    static std::shared_ptr<db::Query> consulta(const QString& banco, const QStringList& linhas) {
        // Builds a query for one text. Both branches below share it, so a cached query and a
        // single-use one are set up alike.
        const auto criar = [&] {
            auto q = std::make_shared<db::Query>();
            q->setDatabaseName(banco);
            q->SQL().setLines(linhas);
            return q;
        };
        // With no run active the caller receives the sole owner of a new query, which goes away
        // when the caller drops it.
        if (!ativa_) return criar();
        // The key joins the database name and the lines, so the same text on Data_Base and on the
        // log connection gives two queries. operator[] inserts a null pointer for a new key,
        // filled just below. The reference must not outlive this call, because a later insertion
        // may move the hash's entries.
        std::shared_ptr<db::Query>& q = ativa_->consultas_[banco + QLatin1Char('\n') + linhas.join(QLatin1Char('\n'))];
        if (!q) q = criar();
        // An earlier use that ended in an exception may have left the cached query open, so it is
        // closed before anyone binds values to it again.
        q->Close();
        return q;
    }

private:
    // One per thread: a run on one thread never hands its queries to another. Null means no run is
    // active.
    static inline thread_local ConsultasDaExecucao* ativa_ = nullptr;
    ConsultasDaExecucao* anterior_;
    // Holds shared pointers so that the copy a caller works with stays valid while the hash grows.
    QHash<QString, std::shared_ptr<db::Query>> consultas_;
};

// Binds and runs a statement that returns no rows. Pass every parameter on each call: within a run
// the same query object comes back, and this function sets just the values it is given. Errors go
// to the caller.
void executa(const QString& banco, const QStringList& linhas, const Valores& valores) {
    const auto q = ConsultasDaExecucao::consulta(banco, linhas);
    liga(*q, valores);
    q->ExecSQL();
}

// Shorthand for Data_Base, used for business rows that must commit or roll back with the route.
// Rows that must outlive a rollback go through the overload above with the log connection's name.
void executa(const QStringList& linhas, const Valores& valores) { executa(kBase, linhas, valores); }

// Whether the select finds a row; `valor` gets its first column.
bool acha(const QStringList& linhas, const Valores& valores, core::Variant* valor = nullptr) {
    const auto q = ConsultasDaExecucao::consulta(kBase, linhas);
    liga(*q, valores);
    q->Open();
    // Taken before Close, since the answer is returned after the query has been closed.
    const bool achou = !q->IsEmpty();
    // Without a row `valor` keeps what the caller put there, so a caller must start it with the
    // value it wants for "not found".
    if (achou && valor) *valor = q->Fields(0).Value();
    // Closed at once so that no cursor stays open for the rest of a run, where the query object
    // lives on in the cache.
    q->Close();
    return achou;
}

// A closed or empty query yields a null string instead of a field lookup without a row. Callers
// that build an address from it get an empty base text, not an error.
QString campo(db::Query& q, const char* nome) {
    if (!q.Active() || q.IsEmpty()) return QString();
    return q.FieldByName(QLatin1String(nome)).AsString();
}

// Works for any query with these two parameter names; Q_Romaneio and Q_ValidaRotaMonitoramentoPOI
// both have them. Closing first makes Open run the select again, so the rows belong to the current
// loading list and reflect its present state.
void abreRomaneio(db::Query& q, double empresa, double romaneio) {
    q.Close();
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    q.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(romaneio);
    q.Open();
}

// The route planner's window bounds as the service takes them: 2019-05-10T08:30:00.000Z, the
// local value without conversion.
QString dataRota(core::TDateTime valor) { return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")); }

// The resource's stamp ("dd/mm/yyyy hh:nn:ss"); false when empty or unreadable.
bool leDataInicial(const QString& texto, core::TDateTime& valor) {
    // The pattern must stay equal to the one obterRotas uses when it writes ponteiro_integracao.
    // On failure `valor` is left untouched.
    const QDateTime dt = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!dt.isValid()) return false;
    valor = core::TDateTime::fromDateTime(dt);
    return true;
}

// A number of the reply: a JSON number, or a text written with a point.
double numeroDaResposta(const net::Json& v, const char* oQue) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = net::fromUtf8(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) return d;
    }
    // Null, booleans, arrays and objects end here too, so a missing member passed in as a null
    // value raises with the member's name in the message.
    throw core::EConvertError(
        QStringLiteral("Valor inválido para %1: %2").arg(QLatin1String(oQue), QString::fromUtf8(net::dump(v))));
}

// Same reading rules as for a text in numeroDaResposta, for members already extracted as text. An
// empty text raises; it does not count as zero.
double numeroDoTexto(const QString& texto, const char* oQue) {
    bool ok = false;
    const double d = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw core::EConvertError(QStringLiteral("Valor inválido para %1: %2").arg(QLatin1String(oQue), texto));
    return d;
}

// An order number of the reply: a whole positive number.
double numeroPedido(const net::Json& v) {
    // A missing number arrives as null and raises here, before the range test.
    const double d = numeroDaResposta(v, "numero");
    // Rejects zero, negatives, fractions such as 12.5 and anything above ten digits. What passes
    // is far below 2^53, so the double holds it exactly and it can be bound as an order key
    // without rounding.
    if (d <= 0 || d != std::floor(d) || d > 9999999999.0)
        throw core::EConvertError(QStringLiteral("Número de pedido inválido: ") + QString::fromUtf8(net::dump(v)));
    return d;
}

QString nomeConexaoLog() {
    // Queries find their database by name, so two log connections alive at once need different
    // ones. The atomic counter gives Conexao_Roteirizador_1, then _2, even when threads ask
    // together.
    static std::atomic<int> proximo{1};
    return QStringLiteral("Conexao_Roteirizador_%1").arg(proximo++);
}

// The route planner's log connection: Data_Base's log-in with the role, statements committed on
// their own. Without Data_Base's log-in parameters there is none and the log stays on Data_Base.
class ConexaoLog {
public:
    // Redirects `destino`, the name of the database that takes the log, to a connection of its own
    // for the object's lifetime. The old name is saved before anything changes.
    ConexaoLog(QString& destino) : destino_(destino), anterior_(destino), banco_(nomeConexaoLog()) {
        const db::Database& principal = BaseDeDados();
        // Leaves banco_ closed and `destino` as it was. abreLote and fechaLote test Connected, so
        // they then do nothing and callers need no special case.
        if (principal.paramValue(QStringLiteral("SERVER NAME")).isEmpty()) return;
        banco_.setParams({QStringLiteral("SERVER NAME=") + principal.paramValue(QStringLiteral("SERVER NAME")),
                          QStringLiteral("USER NAME=") + principal.paramValue(QStringLiteral("USER NAME")),
                          QStringLiteral("PASSWORD=") + principal.paramValue(QStringLiteral("PASSWORD"))});
        // Has to be set before Open, because it runs on connecting: the role must be enabled
        // before the first statement on this connection.
        banco_.AfterConnect = [](db::Database& d) { TDataModule_Library::HabilitaFuncao(d.connection()); };
        banco_.Open();
        // Changed only after Open has succeeded. If Open raises, the destructor does not run, and
        // `destino` must not be left naming a connection that no longer exists.
        destino_ = banco_.DatabaseName();
    }
    // Commits any open batch, then gives the old name back before closing, so nothing can pick up
    // the name of a closed connection.
    ~ConexaoLog() {
        fechaLote();
        destino_ = anterior_;
        banco_.AfterConnect = nullptr;
        banco_.Close();
    }
    ConexaoLog(const ConexaoLog&) = delete;
    ConexaoLog& operator=(const ConexaoLog&) = delete;
    // The database for statements that belong with the log: the own connection if it opened, else
    // the name set before, else Data_Base.
    QString nome() const { return destino_.isEmpty() ? kBase : destino_; }
    // A route's log rows commit together, whether the route commits or rolls back: the log's own
    // file is never locked by the route's transaction.
    void abreLote() {
        // Does nothing while a batch is already open, so a repeated call neither nests nor fails.
        if (banco_.Connected() && !banco_.InTransaction()) banco_.StartTransaction();
    }
    // Called on the success path, from obterRotas' exception handler and from the destructor, so
    // it must not throw. A second call finds no transaction and does nothing.
    void fechaLote() noexcept {
        try {
            if (banco_.Connected() && banco_.InTransaction()) banco_.Commit();
        } catch (const std::exception&) {
            // The route's own outcome is what the caller reports; a lost log batch cannot change it.
        }
    }

private:
    // A reference to the caller's string, which therefore has to outlive this object.
    QString& destino_;
    QString anterior_;
    db::Database banco_;
};

// The values passed by the release steps are "1" after the loading is confirmed, "2" after the
// release is sent, "3" once it is reported done and "0" after a revert. The row is found by the
// loading list number alone.
void atualizaStatus(double romaneio, const char* status) {
    executa(
        {QStringLiteral(" update palun_ven.romaneio "), QStringLiteral("    set status_monitoramento = :status_monitoramento"),
         QStringLiteral("  where sequencial_romaneio = :sequencial_romaneio ")},
        {{QStringLiteral("status_monitoramento"), QString::fromLatin1(status)},
         {QStringLiteral("sequencial_romaneio"), romaneio}});
}

// One request of the Pathfind frame; a server error (5xx) raises like a failed transfer.
void pedePathfind(TF_IntegracaoMonitoramentoViagens& tela, const QByteArray& verbo, const QString& endereco, const QString& corpo,
                  int& status, QString& texto) {
    net::HttpRequest pedido;
    pedido.method = verbo;
    pedido.url = endereco;
    // A GET goes out without body or content type, even though callers pass "{}" as `corpo`.
    if (verbo != "GET") {
        pedido.body = corpo.toUtf8();
        pedido.contentType = "application/json";
    }
    const net::HttpReply resposta = tela.envia(pedido);
    // Both outputs are filled before the 5xx test, so the caller's handler can record the status
    // and show the reply. If the transfer itself raises, they keep the caller's initial 0 and
    // empty text.
    status = resposta.status;
    texto = resposta.text();
    // Statuses below 500 return normally, 4xx included; each caller decides which one it accepts.
    if (status >= 500) throw core::Exception(QStringLiteral("Erro do servidor: ") + QString::number(status));
}

// The address of the loading list's route: the placeholder replaced by the route of its first order.
QString enderecoDaRota(TF_IntegracaoMonitoramentoViagens& tela) {
    // Reads the loading list afresh, so the address uses the route id stored now.
    // Q_ParametrosIntegracao must already hold the step's resource, which is why passoLiberacao
    // calls buscaRecurso first.
    abreRomaneio(tela.Q_Romaneio, tela.vCodigoEmpresa, tela.vSequencialRomaneio);
    // No loading list row gives route "0". A stored 812 becomes "812", so a resource ending in
    // /:idRoute ends in /812.
    const QString rota =
        inteiro(tela.Q_Romaneio.IsEmpty() ? 0 : tela.Q_Romaneio.FieldByName(QStringLiteral("rota_monitoramento_id")).AsFloat());
    return campo(tela.Q_ParametrosIntegracao, "recurso").replace(QStringLiteral(":idRoute"), pe(rota));
}

// The reply's "status"; raises when the reply is no JSON object or has none.
QString statusDaResposta(const QString& texto) {
    const net::Json resposta = net::parseObject(texto.toUtf8());
    // The exception serves to reach the caller's handler. passoLiberacao builds its failure line
    // from the reply text it already holds, not from this message.
    if (!resposta.contains("status")) throw core::Exception(texto);
    return net::memberText(resposta, "status");
}

// A release step that succeeded: the loading list's new status, its line and its log row.
void concluiPasso(TF_IntegracaoMonitoramentoViagens& tela, double AIdAPI, const QString& ARecurso, const char* status,
                  const QString& envio, const QString& texto, const QString& linha, const QColor& cor,
                  const QString& identificador) {
    // The update comes first: if it raises, neither the success line nor the success log row is
    // written, and passoLiberacao's handler takes over. The log row reads vStatusCode, which the
    // caller must have set.
    atualizaStatus(tela.vSequencialRomaneio, status);
    tela.exibirLog(linha, cor);
    tela.GravaLogIntegracao(ARecurso, 0, AIdAPI, tela.vStatusCode, tela.numeroRomaneio(), envio, texto, identificador);
}

// The route plan's address: its placeholder replaced by the plan's number.
QString enderecoPlano(QString recurso, double plano) {
    // `recurso` is taken by value, so the replacement changes this copy and leaves the resource
    // text intact. Plan 45 turns :roteiro_integracao_ravex into 45.
    return recurso.replace(QStringLiteral(":roteiro_integracao_ravex"), pe(inteiro(plano)));
}

// A step that failed: the failure record, its red line, and the action stops silently.
[[noreturn]] void falhaPasso(TF_IntegracaoMonitoramentoViagens& tela, int status, const QString& recurso, const QString& envio,
                             const QString& identificador, const QString& linha) {
    // Recorded before the line is shown and before Abort raises. Since this never returns, the
    // bool methods that call it from a handler need no return after it.
    tela.registraFalha(status, recurso, envio, identificador);
    tela.exibirLog(linha, ui::clRed);
    core::Abort();
}

// A release step of the loading list: its request, what its reply must say, and its outcomes.
struct PassoLiberacao {
    const char* linha;    // first progress line
    const char* nome;     // the resource check's and failure record's name
    // Also decides whether a body goes out: pedePathfind sends none for "GET".
    QByteArray verbo;
    bool pelaRota;        // the route's address, no body; else the resource's address with the step's body
    int statusAceito;     // 0: the reply's "status" decides
    // Compared only when statusAceito is 0, and case-sensitively. Null is allowed for the steps
    // judged by HTTP status.
    const char* statusResposta;
    const char* pendente; // the line when the reply's status differs; null: the status and reply in red
    // Stored in the loading list's status_monitoramento, but only when the step succeeded.
    const char* novoStatus;
    const char* sucesso;
    bool destaque;        // the success line in the highlight colour, else green
    // Label of the success log row. The texts of this struct are UTF-8 and have to be converted
    // with fromUtf8 because of their accents.
    const char* identificador;
    const char* identificadorPendente;  // null: a failure shows its line and the step returns false
    // Start of the failure line; the reply's text follows it, then sufixoFalha.
    const char* falha;
    const char* sufixoFalha;
};

// Runs one release step with the body it sends (used when not by the route).
bool passoLiberacao(TF_IntegracaoMonitoramentoViagens& tela, const PassoLiberacao& p, double AIdAPI, const QString& ARecurso,
                    const std::function<QString()>& corpo = {}) {
    // Returns true on success and also when the reply reports another status than the expected
    // one, so true does not prove that the loading list changed. A failure returns false if the
    // step has no pending identifier; otherwise it ends in Abort.
    tela.exibirLog(QString::fromUtf8(p.linha), ui::clBlack);
    // Must precede the address, which is built from the resource that this call loads.
    tela.buscaRecurso(AIdAPI, ARecurso, QString::fromUtf8(p.nome));
    const QString endereco = p.pelaRota ? enderecoDaRota(tela) : tela.enderecoRecurso();
    // `corpo` is called only for steps that do not go by the route, and such a step must supply
    // it: calling an empty std::function raises.
    const QString envio = p.pelaRota ? kVazio : corpo();
    // Steps by the route have no meaningful body, so their success log row stores the address
    // instead.
    const QString registro = p.pelaRota ? endereco : envio;
    int status = 0;
    QString texto;
    try {
        pedePathfind(tela, p.verbo, endereco, envio, status, texto);
        if (p.statusAceito) {
            // Thrown to reach the handler below, so a wrong HTTP status and a failed transfer end
            // the same way.
            if (status != p.statusAceito) throw core::Exception(texto);
        } else if (statusDaResposta(texto) != QLatin1String(p.statusResposta)) {
            // An unfinished release is not an error. With reply status "RUNNING" where "DONE" is
            // expected, the pending line is shown, the loading list and vStatusCode stay as they
            // are, and the user may ask again later.
            if (p.pendente) tela.exibirLog(QString::fromUtf8(p.pendente), corDestaque());
            else
                tela.exibirLog(QStringLiteral("statuscode: ") + QString::number(status) + QStringLiteral(" error: ") + texto,
                               ui::clRed);
            return true;
        }
        // Set before concluiPasso, whose log row takes the status code from the form.
        tela.vStatusCode = status;
        concluiPasso(tela, AIdAPI, ARecurso, p.novoStatus, registro, texto, QString::fromUtf8(p.sucesso),
                     p.destaque ? corDestaque() : ui::clGreen, QString::fromUtf8(p.identificador));
        return true;
    } catch (const core::EAbort&) {
        // An Abort has already been reported where it was raised. Without this clause it could
        // fall into the next handler and be reported twice.
        throw;
    } catch (const std::exception&) {
        const QString linha = QString::fromUtf8(p.falha) + texto + QString::fromUtf8(p.sufixoFalha);
        // Only the revert step has no pending identifier: its failure shows a line, leaves no
        // failure record and lets the caller continue with false.
        if (!p.identificadorPendente) {
            tela.exibirLog(linha, ui::clRed);
            return false;
        }
        falhaPasso(tela, status, QString::fromUtf8(p.nome), p.pelaRota ? QStringLiteral("Apenas url: ") + endereco : envio,
                   QString::fromUtf8(p.identificadorPendente), linha);
    }
}

// Accepts exactly HTTP 200 and moves the loading list to "1". The one step here that sends a body
// of its own, built in ConfirmarCarregamento.
const PassoLiberacao kConfirmaCarregamento{
    "Enviando Carregamento dos Pedidos", "confirmarCarregamento", "POST", false, 200, nullptr, nullptr, "1",
    "Carregamento de Pedidos confirmado", false, "Confirmação de Careregamento Concluído",
    "Confirmação de Careregamento Pendente", "Atenção! Falha na Confirmação do Carregamento de Pedidos - ",
    ", verique no console de integração"};
// 202 means the request was accepted, not that the trip is released. The loading list therefore
// goes to "2", and the message sends the user to the query step, which alone sets "3".
const PassoLiberacao kLiberaViagem{
    "Enviando Liberação de Viagem", "liberarViagem", "POST", true, 202, nullptr, nullptr, "2",
    "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo sistema de "
    "monitoramento",
    true, "Liberação de Viagem Concluído", "Liberação de Viagem Pendente", "Atenção! Falha na Liberação da Viagem - ", ""};
// statusAceito 0 makes the reply's "status" decide: "DONE" sets "3", anything else shows the
// pending line and leaves "2" in place for another try.
const PassoLiberacao kConsultaLiberacao{
    "Consultando Liberação de Viagem", "ConsultarLiberacaoViagem", "GET", true, 0, "DONE",
    "Processo de Liberação Viagem pendente no Pathfind", "3", "Processo de Liberação de Viagem Concluído", false,
    "Processo de Liberação de Viagem Concluído", "Processo de Liberação de Viagem Pendente",
    "Atenção! Falha na Liberação da Viagem - ", ""};
// Success needs "REVERTED" in the reply and puts the loading list back to "0". With no pending
// text, another status is shown in red together with the reply, and the stored status does not
// change.
const PassoLiberacao kRevertLiberacao{
    "Cancelando Liberação de Viagem", "ReverterLiberacaoViagem", "POST", true, 0, "REVERTED", nullptr, "0",
    "Liberação de Viagem Cancelada", false, "Processo de Cancelamento da Liberação de Viagem Concluído", nullptr,
    "Atenção! Falha no Cancelamento da Liberação da Viagem - ", ""};

}  // namespace pathfind

bool TF_IntegracaoMonitoramentoViagens::ConfirmarCarregamento(double AIdAPI, const QString& ARecurso) {
    // The body is passed as a function so that it is built only once passoLiberacao has loaded the
    // resource. Two points on route 812 give [{"idRoute":"812","pois":["A","B"]}]; no rows give an
    // empty idRoute and an empty list.
    return pathfind::passoLiberacao(*this, pathfind::kConfirmaCarregamento, AIdAPI, ARecurso, [this] {
        pathfind::abreRomaneio(Q_ValidaRotaMonitoramentoPOI, vCodigoEmpresa, vSequencialRomaneio);
        net::Json pois = net::Json::array();
        QString idRota;
        for (Q_ValidaRotaMonitoramentoPOI.First(); !Q_ValidaRotaMonitoramentoPOI.Eof(); Q_ValidaRotaMonitoramentoPOI.Next()) {
            // isNull marks "no row seen yet": the first row sets the route id and later rows add
            // only their point, so the query is expected to return the points of one route.
            if (idRota.isNull())
                idRota = pathfind::inteiro(
                    Q_ValidaRotaMonitoramentoPOI.FieldByName(QStringLiteral("rota_monitoramento_id")).AsFloat());
            pois.push_back(
                net::utf8(Q_ValidaRotaMonitoramentoPOI.FieldByName(QStringLiteral("rota_monitoramento_poi")).AsString()));
        }
        net::Json carga = net::Json::object();
        carga["idRoute"] = net::utf8(idRota);
        carga["pois"] = pois;
        // The service receives a list, so the single load is wrapped in an array.
        return QString::fromUtf8(net::dump(net::Json::array({carga})));
    });
}

// Needs no body function because the step goes by the route. It returns true on 202 and does not
// return false: a failure ends in Abort.
bool TF_IntegracaoMonitoramentoViagens::LiberarViagem(double AIdAPI, const QString& ARecurso) {
    return pathfind::passoLiberacao(*this, pathfind::kLiberaViagem, AIdAPI, ARecurso);
}

// May be repeated until the release is done. True also covers a release still pending, so check
// status_monitoramento when the difference matters.
bool TF_IntegracaoMonitoramentoViagens::ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso) {
    return pathfind::passoLiberacao(*this, pathfind::kConsultaLiberacao, AIdAPI, ARecurso);
}

// The only one of the four steps that can return false, when the request fails or the reply has no
// readable status.
bool TF_IntegracaoMonitoramentoViagens::ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso) {
    return pathfind::passoLiberacao(*this, pathfind::kRevertLiberacao, AIdAPI, ARecurso);
}

// ---- The route planner's return ----

bool TF_IntegracaoMonitoramentoViagens::obterRotas(double AIdAPI, const QString& ARecurso) {
    // Reads one day of planned routes and turns each new one into a loading list with its orders.
    // Every route has a transaction of its own, so routes finished before a failure remain. The
    // start stamp advances only after the whole list has been handled, and a repeated run skips
    // what is already there.
    exibirLog(QStringLiteral("Localizando Rotas"), ui::clBlack);
    buscaRecurso(AIdAPI, ARecurso, QStringLiteral("obterRotas"));
    // Kept now because obterItensRota calls buscaRecurso for another resource, which replaces the
    // row in Q_ParametrosIntegracao. The stamp update at the end needs this resource's id.
    const double idRecurso = Q_ParametrosIntegracao.FieldByName(QStringLiteral("id_integracao_recurso")).AsFloat();
    core::TDateTime inicio;
    // Without a start there is no window to ask for, so nothing is sent and the failure is
    // recorded with the status for "no reply".
    if (!pathfind::leDataInicial(pathfind::campo(Q_ParametrosIntegracao, "dataInicial"), inicio)) {
        registraFalha(integracao::kStatusFalhaSemResposta, QStringLiteral("obterRotas"), pathfind::kVazio,
                      QStringLiteral("Atualização de Rotas Pendente"));
        exibirLog(QStringLiteral("Data inicial da roteirização não encontrada."), ui::clRed);
        core::Abort();
    }
    // TDateTime counts in days, so 1.0 is 24 hours: a start of 10/05/2019 08:30:00 asks up to
    // 2019-05-11T08:30:00.000Z.
    const core::TDateTime fim = inicio + 1.0;
    // The parameters are appended directly, so the resource text itself must end where a query
    // parameter can begin.
    const QString endereco = pathfind::campo(Q_ParametrosIntegracao, "recurso") + QStringLiteral("pDataInicial=") +
                             pathfind::pe(pathfind::dataRota(inicio)) + QStringLiteral("&pDataFinal=") +
                             pathfind::pe(pathfind::dataRota(fim));

    // Declared before the statement cache on purpose: locals are destroyed in reverse order, so
    // cached queries on the log connection are gone before that connection closes.
    pathfind::ConexaoLog conexaoLog(bancoLogIntegracao);
    const pathfind::ConsultasDaExecucao consultas;
    db::Database& base = BaseDeDados();
    // True only while a transaction started here is open. One that the caller had already started
    // is neither committed nor rolled back by this method.
    bool transacaoDaRota = false;
    int status = 0;
    QString texto;
    try {
        pathfind::pedePathfind(*this, "GET", endereco, pathfind::kVazio, status, texto);
        const net::Json resposta = net::parseObject(texto.toUtf8());
        // Both signs are required: a 200 whose "success" is not "true" counts as a failure, with
        // the reply as the message.
        if (status != 200 || getCamposJsonString(texto, QStringLiteral("success")) != QLatin1String("true"))
            throw core::Exception(texto);
        vStatusCode = 200;
        // A missing "data" becomes null and raises below, whereas an empty list is a valid answer:
        // the loop is skipped and the stamp still advances.
        const net::Json rotas = resposta.contains("data") ? resposta["data"] : net::Json();
        if (!rotas.is_array()) throw core::EConvertError(QStringLiteral("Retorno sem a lista de rotas"));
        if (rotas.empty())
            exibirLog(QStringLiteral("Nenhuma Roteirização Disponível..."), pathfind::corDestaque());
        else
            exibirLog(QStringLiteral("Rotas Localizadas"), ui::clBlack);
        // Null until the first new route, then reused, so the user is looked up once per run and
        // not at all if there is nothing to import.
        QString usuario;
        for (const net::Json& rota : rotas) {
            exibirLog(QStringLiteral("Iniciando Roteirização"), ui::clBlack);
            if (!rota.is_object())
                throw core::EConvertError(QStringLiteral("Rota fora do padrão: ") + QString::fromUtf8(net::dump(rota)));
            // Written back to text because getCamposJsonString reads members from text, not from a
            // parsed value.
            const QString textoRota = QString::fromUtf8(net::dump(rota));
            // Kept on the form, since obterItensRota takes the route's id from there for its
            // address.
            vIdRota = getCamposJsonString(textoRota, QStringLiteral("id"));
            // A route read back by an earlier run keeps its loading list: passed over, so a re-run resumes.
            core::Variant importado;
            // If several loading lists carry this id, the ordering makes the message name the
            // lowest. An empty id is not looked up, so such a route is treated as new.
            if (!vIdRota.isEmpty() && pathfind::acha({QStringLiteral("select sequencial_romaneio from palun_ven.romaneio"),
                                                      QStringLiteral(" where id_integracao_ravex = :id_integracao_ravex"),
                                                      QStringLiteral(" order by sequencial_romaneio")},
                                                     {{QStringLiteral("id_integracao_ravex"), vIdRota}}, &importado)) {
                exibirLog(QStringLiteral("Rota id: ") + vIdRota + QStringLiteral(" já importada no romaneio ") +
                              pathfind::inteiro(importado.toDouble()) + QStringLiteral(", ignorada"),
                          pathfind::corDestaque());
                continue;
            }
            // The form's default wins. Only a null one leads to the company's parameter; an empty
            // but non-null one does not. Whatever is still blank afterwards becomes "0".
            QString frete = entradaRoteirizador.fretePadrao;
            if (frete.isNull()) {
                core::Variant padrao;
                pathfind::acha(
                    {QStringLiteral("select frete_padrao from palun_ven.parametros where codigo_empresa = :codigo_empresa")},
                    {{QStringLiteral("codigo_empresa"), vCodigoEmpresa}}, &padrao);
                frete = padrao.toString();
            }
            if (frete.trimmed().isEmpty()) frete = QStringLiteral("0");
            // Drawn before the vehicle lookup because the inconsistency row written there carries
            // this number.
            vSequencialRomaneio = Sequence(QStringLiteral("PALUN_VEN.SQ_ROMANEIO"));
            const QString placa = rota.contains("veiculo") ? getCamposJsonString(QString::fromUtf8(net::dump(rota["veiculo"])),
                                                                                 QStringLiteral("Placa"))
                                                           : QString();
            // Metres to kilometres: "125400" is stored as 125.4. An unreadable distance raises
            // here, before the route's transaction exists.
            const double km = pathfind::numeroDoTexto(getCamposJsonString(textoRota, QStringLiteral("distanciaAjustadaemMetros")),
                                                      "distanciaAjustadaemMetros") /
                              1000.0;
            // Before the route's transaction: its inconsistency commits at once and stays.
            const int veiculo = BuscarVeiculoPlaca(placa, vCodigoEmpresa, vSequencialRomaneio);

            // Remembers whether the transaction is ours; the commit below and the rollback in the
            // handler both depend on it.
            transacaoDaRota = !base.InTransaction();
            if (transacaoDaRota) base.StartTransaction();
            conexaoLog.abreLote();
            if (usuario.isNull()) usuario = UsuarioBanco();
            const core::TDateTime agora = DataHoraServidor();
            const double idRetorno = Sequence(QStringLiteral("PALUN_VEN.SQ_RETORNO_ROTEIRIZADOR"));
            // Header of the import. The loading list and the order rows written later carry its
            // id, so it goes in first.
            pathfind::executa(
                {QStringLiteral("insert into palun_ven.retorno_roteirizador"),
                 QStringLiteral("(id_retorno_roteirizador, codigo_empresa, data_importacao, nome_arquivo, situacao)"),
                 QStringLiteral(
                     "values (:id_retorno_roteirizador, :codigo_empresa, :data_importacao, :nome_arquivo, :situacao)")},
                {{QStringLiteral("id_retorno_roteirizador"), idRetorno},
                 {QStringLiteral("codigo_empresa"), vCodigoEmpresa},
                 {QStringLiteral("data_importacao"), core::VarFromDateTime(agora)},
                 {QStringLiteral("nome_arquivo"), QStringLiteral("Retorno Integração RAVEX")},
                 {QStringLiteral("situacao"), QStringLiteral("F")}});
            // id_integracao_ravex is what the check at the top of the loop finds on a later run.
            // :data fills both the date and the departure date, and with km_inicial fixed at 0 the
            // final reading equals the route's distance.
            pathfind::executa(
                {QStringLiteral("insert into palun_ven.romaneio"),
                 QStringLiteral(
                     "(id_integracao_ravex, id_retorno_roteirizador, sequencial_romaneio, codigo_empresa, exportacao,"),
                 QStringLiteral(
                     " tipo_transporte, expedido, liberado, valor_frete, local_expedicao, possui_romaneio_transbordo,"),
                 QStringLiteral(
                     " codigo_modalidade_frete, frete, data, data_saida, km_final, km_inicial, vale, sobra, em_expedicao,"),
                 QStringLiteral(" impresso_faturamento, impresso_estoque, nao_possui_bo, nao_possui_cheque, pagar_descarga,"),
                 QStringLiteral(
                     " pagar_entrega, despesa_adicional_frete, expedicao_palm, usuario_visto, codigo_veiculo, valor_pedagio)"),
                 QStringLiteral(
                     "values (:id_integracao_ravex, :id_retorno_roteirizador, :sequencial_romaneio, :codigo_empresa, 0,"),
                 QStringLiteral(" 'PR', 0, 1, 0, 'L', 0, :codigo_modalidade_frete, 'E', :data, :data, :km_final, 0, 0, 0, 0,"),
                 QStringLiteral(" 0, 0, 0, 0, 0, 0, 0, 0, :usuario_visto, :codigo_veiculo, 0)")},
                {{QStringLiteral("id_integracao_ravex"), vIdRota},
                 {QStringLiteral("id_retorno_roteirizador"), idRetorno},
                 {QStringLiteral("sequencial_romaneio"), vSequencialRomaneio},
                 {QStringLiteral("codigo_empresa"), vCodigoEmpresa},
                 {QStringLiteral("codigo_modalidade_frete"), frete.trimmed()},
                 {QStringLiteral("data"), core::VarFromDateTime(agora)},
                 {QStringLiteral("km_final"), km},
                 {QStringLiteral("usuario_visto"), usuario},
                 {QStringLiteral("codigo_veiculo"), veiculo}});
            // False says that some order was kept out, not that the route failed: what could be
            // linked is still committed below. A real failure raises and leads to the rollback.
            const bool continua = obterItensRota(AIdAPI, QStringLiteral("obterItensRota"), placa, idRetorno);
            // The route, its loading list and the orders linked to it commit together.
            if (transacaoDaRota) base.Commit();
            // Cleared right after the commit so that an error later in the run cannot lead the
            // handler to roll back something already finished.
            transacaoDaRota = false;
            conexaoLog.fechaLote();
            // An order kept out by the company or link check ends the run: no summary and the stamp
            // stays, so the next run asks for the same window and passes this route over.
            if (!continua) return true;
            exibirLog(QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída..."), ui::clGreen);
        }
        GravaLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, getCamposJsonString(texto, QStringLiteral("id")), pathfind::kVazio,
                           texto, QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída..."));
        // The next window starts where this one ended, or now when it reaches past now.
        const core::TDateTime agora = core::Now();
        // Runs after the last log batch was closed, on the log connection if there is one. With a
        // window ending 11/05 08:30, a run at 14:00 on 10/05 stores 10/05 14:00; a run on 12/05
        // stores 11/05 08:30.
        pathfind::executa(conexaoLog.nome(),
                          {QStringLiteral(" update palun_mat.integracao_recurso "),
                           QStringLiteral("    set ponteiro_integracao = :ponteiro_integracao"),
                           QStringLiteral("  where id_integracao_recurso = :id_integracao_recurso")},
                          {{QStringLiteral("ponteiro_integracao"),
                            core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), fim < agora ? fim : agora)},
                           {QStringLiteral("id_integracao_recurso"), idRecurso}});
        return true;
    } catch (const std::exception&) {
        // The route is undone first and the log batch committed after it, so the rows explaining a
        // failed route remain on the log connection. There is no separate case for EAbort: an
        // Abort raised for a vehicle or an order takes this path too.
        if (transacaoDaRota && base.InTransaction()) base.Rollback();
        conexaoLog.fechaLote();
        pathfind::falhaPasso(*this, status, QStringLiteral("obterRotas"), pathfind::kVazio, QStringLiteral("Atualização de Rotas Pendente"),
                             QStringLiteral("Atenção! Falha na Atualização de Rotas"));
    }
}

bool TF_IntegracaoMonitoramentoViagens::obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca,
                                                       double idRetornoRoterizador) {
    // Links the current route's orders to the loading list. Expects vIdRota and
    // vSequencialRomaneio to be set and the header and loading list rows to be written already in
    // the open transaction. Returns false if at least one order failed the company or link check;
    // the remaining orders are linked all the same.
    bool resultado = true;
    exibirLog(QStringLiteral("Localizando Ítens Rotas..."), ui::clBlack);
    buscaRecurso(AIdAPI, ARecurso, QStringLiteral("obterItensRotas"));
    // campo returns a copy, so the placeholder survives in the query for the next route.
    const QString endereco =
        pathfind::campo(Q_ParametrosIntegracao, "recurso").replace(QStringLiteral(":id_rota"), pathfind::pe(vIdRota));
    int status = 0;
    QString texto;
    try {
        pathfind::pedePathfind(*this, "GET", endereco, pathfind::kVazio, status, texto);
        const net::Json resposta = net::parseObject(texto.toUtf8());
        if (status != 200 || getCamposJsonString(texto, QStringLiteral("success")) != QLatin1String("true"))
            throw core::Exception(texto);
        vStatusCode = 200;
        const net::Json itens = resposta.contains("data") ? resposta["data"] : net::Json();
        if (!itens.is_array()) throw core::EConvertError(QStringLiteral("Retorno sem a lista de pedidos"));
        // The reply's id, used as the key of every log row of this route.
        const QString chave = getCamposJsonString(texto, QStringLiteral("id"));
        const QString usuario = UsuarioBanco();
        const core::TDateTime agora = DataHoraServidor();
        // Carries the last position forward: 1, null, 3 is stored as 1, 1, 3. A null before any
        // position gives 0.
        double ordem = 0;
        for (const net::Json& item : itens) {
            // A malformed entry raises instead of being skipped, so the whole route is undone and
            // can be read again.
            if (!item.is_object() || !item.contains("pedido") || !item["pedido"].is_object())
                throw core::EConvertError(QStringLiteral("Pedido fora do padrão: ") + QString::fromUtf8(net::dump(item)));
            const net::Json& pedido = item["pedido"];
            const double numero = pathfind::numeroPedido(pedido.contains("numero") ? pedido["numero"] : net::Json());
            // A null position takes the one of the order before it.
            if (pedido.contains("ordemCarregamento") && !pedido["ordemCarregamento"].is_null())
                ordem = pathfind::numeroDaResposta(pedido["ordemCarregamento"], "ordemCarregamento");
            // The link check runs only for orders of this company. It also sees rows written in
            // this loop, so an order listed twice in one reply is linked once, and the repeat is
            // rejected and makes the result false.
            if (PedidoOutraEmpresa(APlaca, vCodigoEmpresa, numero, vSequencialRomaneio) ||
                PedidoVinculadoRomaneio(APlaca, vCodigoEmpresa, numero, vSequencialRomaneio)) {
                resultado = false;
                GravaLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, chave, pathfind::kVazio, texto,
                                   QStringLiteral("Atualização de Ítens Rotas Pendente"));
                continue;
            }
            // Unlike the checks above, a cancelled order leaves the result alone: it is logged and
            // left out, and the run continues to the next route and the stamp.
            if (PedidoCancelado(APlaca, vCodigoEmpresa, numero, vSequencialRomaneio)) {
                GravaLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, chave, pathfind::kVazio, texto,
                                   QStringLiteral("O Pedido ") + pathfind::inteiro(numero) +
                                       QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") +
                                       pathfind::inteiro(vSequencialRomaneio));
                continue;
            }
            // Keeps the planner's answer for the order, its plate and position, under the import
            // header, apart from the link on the order itself.
            pathfind::executa(
                {QStringLiteral("insert into palun_ven.retorno_roteirizador_pedido"),
                 QStringLiteral("(id_retorno_roteirizador_pedido, id_retorno_roteirizador, codigo_empresa, placa,"),
                 QStringLiteral(" ordem_carregamento, sequencial_pedido)"),
                 QStringLiteral("values (:id_retorno_roteirizador_pedido, :id_retorno_roteirizador, :codigo_empresa, :placa,"),
                 QStringLiteral(" :ordem_carregamento, :sequencial_pedido)")},
                {{QStringLiteral("id_retorno_roteirizador_pedido"),
                  Sequence(QStringLiteral("PALUN_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"))},
                 {QStringLiteral("id_retorno_roteirizador"), idRetornoRoterizador},
                 {QStringLiteral("codigo_empresa"), vCodigoEmpresa},
                 {QStringLiteral("placa"), APlaca},
                 {QStringLiteral("ordem_carregamento"), ordem},
                 {QStringLiteral("sequencial_pedido"), numero}});
            // Filters by order number alone; the company was already confirmed by
            // PedidoOutraEmpresa. From here on PedidoVinculadoRomaneio reports this order as
            // taken.
            pathfind::executa({QStringLiteral(" update palun_ven.pedido "),
                               QStringLiteral("    set sequencial_romaneio = :sequencial_romaneio,"),
                               QStringLiteral("        usuario_inclusao_romaneio = :usuario_inclusao_romaneio,"),
                               QStringLiteral("        data_inclusao_romaneio = :data_inclusao_romaneio"),
                               QStringLiteral("  where sequencial_pedido = :sequencial_pedido")},
                              {{QStringLiteral("sequencial_romaneio"), vSequencialRomaneio},
                               {QStringLiteral("usuario_inclusao_romaneio"), usuario},
                               {QStringLiteral("data_inclusao_romaneio"), core::VarFromDateTime(agora)},
                               {QStringLiteral("sequencial_pedido"), numero}});
            GravaLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, chave, pathfind::kVazio, texto,
                               QStringLiteral("Atualização de Ítens Rotas Concluído"));
        }
        return resultado;
    } catch (const std::exception&) {
        // Ends in Abort, which obterRotas handles by rolling back the header, the loading list and
        // the orders linked so far.
        pathfind::falhaPasso(*this, status, QStringLiteral("obterRotas"), pathfind::kVazio,
                             QStringLiteral("Atualização de Ítens Rotas Pendente"),
                             QStringLiteral("Atenção! Falha na Atualização de Ítens Rotas - ") + texto +
                                 QStringLiteral(", verifique no console de integração"));
    }
}

int TF_IntegracaoMonitoramentoViagens::BuscarVeiculoPlaca(const QString& APlaca, double ACodigoEmpresa,
                                                          double ASequencialRomaneio) {
    core::Variant codigo;
    // Hyphens and spaces are dropped on both sides, so "ABC-1234" matches "ABC 1234" and
    // "ABC1234"; letter case still counts. Only active equipment qualifies, and the lowest code
    // wins when several share a plate.
    if (pathfind::acha(
            {QStringLiteral("select e.codigo_equipamento from palun_fro.equipamento e"),
             QStringLiteral("  left join palun_fis.bem b on b.id_bem = e.id_bem"), QStringLiteral(" where e.ativo_inativo = 'A'"),
             QStringLiteral("   and replace(trim(replace(e.numero_placa, '-', ' ')), ' ', '') ="),
             QStringLiteral("       replace(trim(replace(:placa, '-', ' ')), ' ', '')"),
             QStringLiteral(" order by e.codigo_equipamento")},
            {{QStringLiteral("placa"), APlaca}}, &codigo))
        return codigo.toInt();
    // Written on the log connection when there is one, so the row does not depend on a route's
    // transaction. No order is involved yet, hence the 0 in sequencial_pedido.
    pathfind::executa(
        bancoLogIntegracao.isEmpty() ? pathfind::kBase : bancoLogIntegracao,
        {QStringLiteral("insert into palun_ven.retorno_roteirizador_inconsis"),
         QStringLiteral("(id_inconsistencia, sequencial_romaneio, descricao_inconsistencia, codigo_empresa, data_importacao,"),
         QStringLiteral(" sequencial_pedido, placa)"),
         QStringLiteral("values (:id_inconsistencia, :sequencial_romaneio, :descricao_inconsistencia, :codigo_empresa,"),
         QStringLiteral(" :data_importacao, 0, :placa)")},
        {{QStringLiteral("id_inconsistencia"), Sequence(QStringLiteral("PALUN_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON"))},
         {QStringLiteral("sequencial_romaneio"), ASequencialRomaneio},
         {QStringLiteral("descricao_inconsistencia"), QStringLiteral("Veículo não cadastrado.")},
         {QStringLiteral("codigo_empresa"), ACodigoEmpresa},
         {QStringLiteral("data_importacao"), core::VarFromDateTime(DataHoraServidor())},
         {QStringLiteral("placa"), APlaca}});
    exibirLog(QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração"), ui::clRed);
    // Raises, so there is no "not found" return value: a caller that gets a number has a
    // registered vehicle. In obterRotas this ends the run at this route.
    core::Abort();
}

// True means "keep out". The test asks whether the order exists in this company, so a number that
// exists nowhere is also reported as belonging to another one.
bool TF_IntegracaoMonitoramentoViagens::PedidoOutraEmpresa(const QString&, double ACodigoEmpresa, double ASequencialPedido,
                                                           double) {
    if (pathfind::acha(
            {QStringLiteral("select 1 from palun_ven.pedido p"),
             QStringLiteral(" where p.sequencial_pedido = :sequencial_pedido and p.codigo_empresa = :codigo_empresa")},
            {{QStringLiteral("sequencial_pedido"), ASequencialPedido}, {QStringLiteral("codigo_empresa"), ACodigoEmpresa}}))
        return false;
    exibirLog(QStringLiteral("Pedido não é da empresa corrente"), ui::clRed);
    return true;
}

// The inner join needs the loading list to exist: an order without a number, or with one that has
// no loading list row, counts as free.
bool TF_IntegracaoMonitoramentoViagens::PedidoVinculadoRomaneio(const QString&, double ACodigoEmpresa, double ASequencialPedido,
                                                                double) {
    if (!pathfind::acha(
            {QStringLiteral("select 1 from palun_ven.romaneio r"),
             QStringLiteral("  join palun_ven.pedido p on r.sequencial_romaneio = p.sequencial_romaneio"),
             QStringLiteral(" where p.sequencial_pedido = :sequencial_pedido and p.codigo_empresa = :codigo_empresa")},
            {{QStringLiteral("sequencial_pedido"), ASequencialPedido}, {QStringLiteral("codigo_empresa"), ACodigoEmpresa}}))
        return false;
    exibirLog(QStringLiteral("Pedido já está vinculado a um romaneio"), ui::clRed);
    return true;
}

// Situations 'C' and 'R' both count as cancelled. An order not found in the company gives false,
// so this check relies on PedidoOutraEmpresa having run before it.
bool TF_IntegracaoMonitoramentoViagens::PedidoCancelado(const QString&, double ACodigoEmpresa, double ASequencialPedido,
                                                        double ASequencialRomaneio) {
    if (!pathfind::acha(
            {QStringLiteral("select 1 from palun_ven.pedido p"),
             QStringLiteral(" where p.sequencial_pedido = :sequencial_pedido and p.codigo_empresa = :codigo_empresa"),
             QStringLiteral("   and p.situacao in ('C', 'R')")},
            {{QStringLiteral("sequencial_pedido"), ASequencialPedido}, {QStringLiteral("codigo_empresa"), ACodigoEmpresa}}))
        return false;
    exibirLog(QStringLiteral("O Pedido ") + pathfind::inteiro(ASequencialPedido) +
                  QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") + pathfind::inteiro(ASequencialRomaneio),
              ui::clRed);
    return true;
}

// ---- The route plan's cancel ----

bool TF_IntegracaoMonitoramentoViagens::cancelarRota(double AIdAPI, const QString& ARecurso) {
    // Cancels the plan and then its orders, two requests for the same plan number in
    // vidRetornoRoteirizador. True is returned only after both were accepted.
    exibirLog(QStringLiteral("Cancelando Rota..."), ui::clBlack);
    buscaRecurso(AIdAPI, ARecurso, QStringLiteral("cancelarRota"));
    // Built before cancelarPedido runs, because that method loads its own resource into the same
    // query.
    const QString endereco = pathfind::enderecoPlano(pathfind::campo(Q_ParametrosIntegracao, "recurso"), vidRetornoRoteirizador);
    int status = 0;
    QString texto;
    try {
        pathfind::pedePathfind(*this, "PUT", endereco, pathfind::kVazio, status, texto);
        if (status != 200 || getCamposJsonString(texto, QStringLiteral("success")) != QLatin1String("true"))
            throw core::Exception(texto);
        vStatusCode = 200;
        // Comes before this method's log row, so the plan is logged as cancelled only once its
        // orders are too. The return value is not needed: a failure there raises and reaches the
        // handler below.
        cancelarPedido(AIdAPI, QStringLiteral("cancelarPedido"));
        // The row's key is the equipment code, or empty when the form holds none (zero or less).
        // The label is the "data" text of the reply.
        GravaLogIntegracao(
            ARecurso, 0, AIdAPI, vStatusCode,
            entradaRoteirizador.codigoEquipamento > 0 ? pathfind::inteiro(entradaRoteirizador.codigoEquipamento) : QString(),
            pathfind::kVazio, texto, getCamposJsonString(texto, QStringLiteral("data")));
        return true;
    } catch (const std::exception&) {
        pathfind::falhaPasso(*this, status, QStringLiteral("cancelarRota"), pathfind::kVazio,
                             QStringLiteral("Cancelamento da Roteirização Pendente"),
                             QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - ") + texto +
                                 QStringLiteral(", verifique no console de integração"));
    }
}

bool TF_IntegracaoMonitoramentoViagens::cancelarPedido(double AIdAPI, const QString& ARecurso) {
    // Second half of cancelarRota, with its own resource but the same plan number. The success
    // line for the whole cancellation is written here, since this is the last request.
    exibirLog(QStringLiteral("Cancelando Pedidos..."), ui::clBlack);
    buscaRecurso(AIdAPI, ARecurso, QStringLiteral("cancelarPedido"));
    const QString endereco = pathfind::enderecoPlano(pathfind::campo(Q_ParametrosIntegracao, "recurso"), vidRetornoRoteirizador);
    int status = 0;
    QString texto;
    try {
        pathfind::pedePathfind(*this, "PUT", endereco, pathfind::kVazio, status, texto);
        if (status != 200 || getCamposJsonString(texto, QStringLiteral("success")) != QLatin1String("true"))
            throw core::Exception(texto);
        vStatusCode = 200;
        exibirLog(QStringLiteral("Roteirização Cancelada com sucesso..."), ui::clGreen);
        GravaLogIntegracao(
            ARecurso, 0, AIdAPI, vStatusCode,
            entradaRoteirizador.codigoEquipamento > 0 ? pathfind::inteiro(entradaRoteirizador.codigoEquipamento) : QString(),
            pathfind::kVazio, texto, getCamposJsonString(texto, QStringLiteral("data")));
        return true;
    } catch (const core::EAbort&) {
        // Passes an Abort on unchanged, so it is not recorded a second time under this step's
        // name.
        throw;
    } catch (const std::exception&) {
        // The failure is stored under "cancelarPedido", which tells it apart from one in
        // cancelarRota, as the label and the visible line are the same for both.
        pathfind::falhaPasso(*this, status, QStringLiteral("cancelarPedido"), pathfind::kVazio,
                             QStringLiteral("Cancelamento da Roteirização Pendente"),
                             QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - ") + texto +
                                 QStringLiteral(", verifique no console de integração"));
    }
}
