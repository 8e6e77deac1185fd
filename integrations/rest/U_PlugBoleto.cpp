/*
 * Registers bank slips with an HTTP service, fetches their PDFs and keeps the results in the
 * database. IncluiBoletosPlugBoleto turns each dataset row into JSON through a field map, posts it
 * and stores the id the service gives on the title. The print methods need that id: they ask the
 * service for the slip's situation, request a print protocol and poll a second address until the
 * PDF is ready. SolicitaImpressaoBoletoPlugBoleto handles one PDF per title and may save it as a
 * row, while SolicitaImpressaoLotePlugBoleto puts all slips in one file to print or open. Both
 * directions begin with ConfiguraCabecalhoPlugBoleto, which checks the settings before anything is
 * sent.
 */
#include "integrations/rest/U_PlugBoleto.h"

#include "integrations/monitoring/U_IntegracaoMonitoramento.h"

#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"
#include "platform/net/TransportPolicy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {

// Every query created here runs on this database, through preparaPlugBoleto.
const QString kBasePlugBoleto = QStringLiteral("Data_Base");
// The paths start with a slash and are appended to addresses whose trailing slashes were removed.
const QString kCaminhoLote = QStringLiteral("/api/v1/boletos/lote");
const QString kCaminhoBoletos = QStringLiteral("/api/v1/boletos");
// Used twice: a POST here returns a protocol, and a GET with the protocol as last segment, on the
// download address, returns the PDF.
const QString kCaminhoImpressao = QStringLiteral("/api/v1/boletos/impressao/lote");

// Call it before binding parameters, since the parameters belong to the SQL text set here.
void preparaPlugBoleto(db::Query& q, const QString& sql) {
    q.setDatabaseName(kBasePlugBoleto);
    q.SQL().setText(sql);
}

// The message names the setting's key and leaves its value out, so a mistyped token does not end
// up in a dialog or log.
[[noreturn]] void configuracaoInvalidaPlugBoleto(const char* chave) {
    throw core::Exception(QStringLiteral("Configuração do serviço de boletos inválida: ") + QLatin1String(chave));
}

// `membro` is the member that was absent or of the wrong type, or "JSON" when the body could not
// be parsed at all.
[[noreturn]] void respostaInvalidaPlugBoleto(const QString& membro) {
    throw core::Exception(QStringLiteral("Resposta inválida do serviço de boletos: ") + membro);
}

// https anywhere; plain http only on this machine (the fakes).
QString enderecoServicoPlugBoleto(const core::Settings& s, const char* chave) {
    QString e = s.value(QLatin1String(chave)).toString().trimmed();
    if (e.isEmpty()) throw core::Exception(QStringLiteral("Serviço de boletos não configurado (endereço)."));
    // Strict mode rejects malformed addresses instead of repairing them. A query or fragment is
    // refused because paths are appended at the end: after "?x=1" the path would become part of
    // the query.
    const QUrl url(e, QUrl::StrictMode);
    if (!url.isValid() || url.hasQuery() || url.hasFragment() || net::secretTransport(e, false) == net::SecretTransport::Refused)
        configuracaoInvalidaPlugBoleto(chave);
    while (e.endsWith(QLatin1Char('/'))) e.chop(1);
    return e;
}

// A column absent from the dataset reads as empty text, so callers test for emptiness only.
QString numeroNoCampoPlugBoleto(const db::DataSet& d, const char* coluna) {
    const db::Field* f = d.FindField(QLatin1String(coluna));
    return f ? f->AsString().trimmed() : QString();
}
// An absent column and a null both read as 0.0; a caller cannot tell them from a stored zero.
double valorNoCampoPlugBoleto(const db::DataSet& d, const char* coluna) {
    const db::Field* f = d.FindField(QLatin1String(coluna));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Only the conversion error is translated into the service's own message; other exceptions pass
// unchanged.
net::Json lerRespostaPlugBoleto(const net::HttpReply& r) {
    try {
        return net::parseObject(r.body);
    } catch (const core::EConvertError&) {
        respostaInvalidaPlugBoleto(QStringLiteral("JSON"));
    }
}

// The result is a reference into `objeto`, so the object must outlive it: callers keep the parsed
// answer in a named variable or use the member within the same expression.
const net::Json& membroPlugBoleto(const net::Json& objeto, const char* nome, net::Json::value_t tipo) {
    if (!objeto.is_object() || !objeto.contains(nome)) respostaInvalidaPlugBoleto(QLatin1String(nome));
    const net::Json& m = objeto[nome];
    // The type has to match exactly, so a null where an array is expected is refused as an invalid
    // answer.
    if (m.type() != tipo) respostaInvalidaPlugBoleto(QLatin1String(nome));
    return m;
}

// A member that names something (an id, a protocol, a situation): a string, or a number written as text.
QString textoDoMembroPlugBoleto(const net::Json& objeto, const char* nome) {
    // 123 and "123" both give the text 123. Fractions, booleans, nulls and objects are refused,
    // since an id built from them would not match anything.
    if (!objeto.is_object() || !objeto.contains(nome)) respostaInvalidaPlugBoleto(QLatin1String(nome));
    const net::Json& m = objeto[nome];
    if (m.is_string()) return net::fromUtf8(m.get<std::string>());
    if (m.is_number_integer()) return QString::number(m.get<qint64>());
    respostaInvalidaPlugBoleto(QLatin1String(nome));
}

// The slips the service knows of the ids (comma-separated in the query).
net::Json consultaBoletosPlugBoleto(TClientePlugBoleto& c, const char* parametro, const QStringList& ids) {
    // Each id is encoded on its own and the commas are added afterwards, so they stay separators:
    // A1 and B2 give "?IdIntegracao=A1,B2".
    QStringList codificados;
    for (const QString& id : ids) codificados << QString::fromLatin1(net::percentEncode(id));
    const net::Json r = lerRespostaPlugBoleto(c.get(kCaminhoBoletos + QLatin1Char('?') + QLatin1String(parametro) + QLatin1Char('=') +
                                          codificados.join(QLatin1Char(','))));
    // Returned by value: the array is copied out before the parsed answer `r` is destroyed.
    return membroPlugBoleto(r, "_dados", net::Json::value_t::array);
}

// A pause that keeps the screen painting.
void pausaPlugBoleto(int ms) {
    // An event loop needs an application object; without one the method returns at once.
    if (ms <= 0 || !QCoreApplication::instance()) return;
    QEventLoop pausa;
    QTimer::singleShot(ms, &pausa, &QEventLoop::quit);
    // Clicks and keys are held back while the loop runs, so the user cannot start the same
    // operation again in the middle of it. Timers and painting go on.
    pausa.exec(QEventLoop::ExcludeUserInputEvents);
}

// The PDF of a print protocol: asked again until it is ready or the wait of the settings is over.
QByteArray baixaPDFPlugBoleto(TClientePlugBoleto& c, const QString& protocolo) {
    // The setting is held between 0 and 120000 ms. With 0, or a value that is not a number, the
    // PDF is asked for exactly once.
    const int limite = qBound(0, core::Settings().value(QStringLiteral("PlugBoleto/EsperaMs"), 6000).toInt(), 120000);
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        // baixa does not raise on an error status, so "not ready yet" is just another turn of the
        // loop.
        const net::HttpReply r = c.baixa(kCaminhoImpressao + QLatin1Char('/') + QString::fromLatin1(net::percentEncode(protocolo)));
        // Both tests are needed: a 200 may carry something other than a PDF, which has to start
        // with "%PDF-".
        if (r.status == 200 && r.body.startsWith("%PDF-")) return r.body;
        // The time spent in the requests counts too. The limit is tested after a request, so there
        // is at least one attempt.
        const qint64 passado = relogio.elapsed();
        if (passado >= limite) break;
        // The last pause is shortened to what remains: with a limit of 6000 and 5800 already
        // passed it lasts 200 ms, and one more request follows.
        pausaPlugBoleto(int(qMin<qint64>(500, limite - passado)));
    }
    throw core::Exception(QStringLiteral("O serviço de boletos não entregou o PDF do protocolo %1.").arg(protocolo));
}

// Returns the protocol, or empty text when the service answers with a failure; callers must test
// for empty before downloading. An HTTP error status raises EHttpStatus instead. `resposta`, when
// given, receives the raw answer in the failure case too.
QString protocoloImpressaoPlugBoleto(TClientePlugBoleto& c, const net::Json& impressao, net::HttpReply* resposta = nullptr) {
    const net::HttpReply r = c.post(kCaminhoImpressao, net::dump(impressao));
    if (resposta) *resposta = r;
    // The raw text is searched before it is parsed, so a failure answer need not have the "_dados"
    // object that the next step demands.
    if (r.text().contains(QLatin1String("FALHA"))) return {};
    return textoDoMembroPlugBoleto(membroPlugBoleto(lerRespostaPlugBoleto(r), "_dados", net::Json::value_t::object), "protocolo");
}

// The six placeholders of the observation; a lookup that fails leaves its placeholder.
void consultaObservacaoPlugBoleto(const QString& sql, double titulo, int colunas, QStringList& valores) {
    // Runs one lookup for the title and leaves exactly `colunas` texts in `valores`. No row gives
    // empty texts, which erase the placeholder; a failing query throws, and the caller then keeps
    // the placeholder.
    db::Query q;
    preparaPlugBoleto(q, sql);
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(titulo);
    q.Open();
    valores.clear();
    // The SQL must select at least `colunas` columns, because fields are read by position.
    for (int i = 0; i < colunas; ++i) valores << (q.IsEmpty() ? QString() : q.Fields(i).AsString());
}

// Works on its own copy of the text. Database lookups come first, then the values that are already
// in the title's row.
QString substituiObservacaoPlugBoleto(QString t, const db::DataSet& d) {
    const double titulo = valorNoCampoPlugBoleto(d, "SEQUENCIAL_TITULO_RECEBER");
    struct Busca {
        QStringList marcas;
        const char* sql;
    };
    // The marks of an entry stand in the same order as the columns of its SELECT: the first mark
    // takes the first column, the second mark the second. Adding a mark means adding its column at
    // the same position.
    const Busca buscas[] = {
        {{QStringLiteral("<numero nota>")},
         "SELECT nvl(ns.nota_saida,'') nota_saida FROM palun_fin.relacionamento_titulo_receber rt"
         "  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida"
         " WHERE rt.sequencial_titulo_receber = :sequencial_titulo_receber"},
        {{QStringLiteral("<numero pedido>")},
         "SELECT /*PRG# 9070*/ nvl(ped.numero_pedido,'') numero_pedido FROM palun_fin.relacionamento_titulo_receber rt"
         "  JOIN palun_ven.pedido ped ON ped.sequencial_pedido = rt.sequencial_pedido"
         " WHERE rt.sequencial_titulo_receber = :sequencial_titulo_receber"},
        {{QStringLiteral("<codigo cliente>"), QStringLiteral("<codigo agente>")},
         "SELECT nvl(tr.codigo_cliente,'') codigo_cliente, nvl(tr.codigo_representante,'') codigo_representante"
         "  FROM palun_fin.titulo_receber tr WHERE tr.sequencial_titulo_receber = :sequencial_titulo_receber"},
    };
    // A query runs only if one of its marks occurs in the text, so an observation without marks
    // costs no database access.
    for (const Busca& b : buscas) {
        bool presente = false;
        for (const QString& m : b.marcas) presente = presente || t.contains(m);
        if (!presente) continue;
        QStringList valores;
        try {
            consultaObservacaoPlugBoleto(QLatin1String(b.sql), titulo, int(b.marcas.size()), valores);
        } catch (const std::exception&) {
            // The slip is still built when a lookup fails; the mark simply stays in the text.
            continue;
        }
        for (int i = 0; i < b.marcas.size(); ++i) t.replace(b.marcas[i], valores[i]);
    }
    // Zero, null or a missing column removes the mark without leaving a sentence; only a positive
    // rebate is written out.
    const double abatimento = valorNoCampoPlugBoleto(d, "DESCONTO_ABATIMENTO");
    t.replace(QStringLiteral("<valor abatimento>"),
              abatimento > 0 ? QStringLiteral(" Conceder Abatimento de R$") + core::FormatFloat(QStringLiteral(",0.00"), abatimento) +
                                   QStringLiteral(" sobre o Valor do Título")
                             : QString());
    // Unlike the rebate and the protest days, a zero is written here as a formatted number, not
    // dropped.
    t.replace(QStringLiteral("<valor_multa>"), core::FormatFloat(QStringLiteral("####0.00"), valorNoCampoPlugBoleto(d, "VALOR_MULTA")));
    // 5 gives "Sujeito a Protesto após 5 dias do Vencimento"; zero or less removes the mark.
    const double dias = valorNoCampoPlugBoleto(d, "DIAS_PROTESTO");
    t.replace(QStringLiteral("<dias protesto>"), dias > 0 ? QStringLiteral("Sujeito a Protesto após ") + core::FloatToStr(dias) +
                                                                QStringLiteral(" dias do Vencimento")
                                                          : QString());
    return t;
}

}  // namespace

// ---- the client ----

TClientePlugBoleto::TClientePlugBoleto(QString endereco, QString enderecoDownload, net::HttpHeaders cabecalhos)
    : endereco_(std::move(endereco)), enderecoDownload_(std::move(enderecoDownload)), cabecalhos_(std::move(cabecalhos)) {
    // The timeouts are read when the client is built, so a changed setting takes effect with the
    // next client, not in a running one.
    const core::Settings s;
    http_.setTimeouts(s.value(QStringLiteral("Http/ConnectTimeoutMs"), 10000).toInt(), s.value(QStringLiteral("Http/ReadTimeoutMs"), 60000).toInt());
    // The same connection object fetches both the JSON answers and the PDFs.
    http_.setAccept("application/json, application/pdf");
}

// All requests pass here, so each carries the identification headers. `statusLevanta` decides
// whether an error status becomes an EHttpStatus exception or is left for the caller to inspect.
net::HttpReply TClientePlugBoleto::envia(const QByteArray& metodo, const QString& url, const QByteArray& corpo, bool statusLevanta) {
    net::HttpRequest r;
    r.method = metodo;
    r.url = url;
    r.headers = cabecalhos_;
    r.body = corpo;
    r.contentType = "application/json";
    r.raiseForStatus = statusLevanta;
    return http_.send(r);
}

net::HttpReply TClientePlugBoleto::get(const QString& caminho) { return envia("GET", endereco_ + caminho, {}, true); }
net::HttpReply TClientePlugBoleto::post(const QString& caminho, const QByteArray& corpo) { return envia("POST", endereco_ + caminho, corpo, true); }
// Goes to the download address and does not raise, because baixaPDFPlugBoleto treats a refusal as
// a reason to ask again.
net::HttpReply TClientePlugBoleto::baixa(const QString& caminho) { return envia("GET", enderecoDownload_ + caminho, {}, false); }

// Builds a ready client or throws; a bad setting is found before any request leaves or any row
// changes.
std::unique_ptr<TClientePlugBoleto> ConfiguraCabecalhoPlugBoleto() {
    const core::Settings s;
    const QString endereco = enderecoServicoPlugBoleto(s, "PlugBoleto/Endereco");
    const QString download = enderecoServicoPlugBoleto(s, "PlugBoleto/EnderecoDownload");
    // Static, so the patterns are compiled once. They admit only plain letters and digits, which
    // is why toLatin1 below loses nothing.
    static const QRegularExpression token(QStringLiteral("^[0-9a-f]{32}$")), cnpj(QStringLiteral("^[0-9]{14}$"));
    // Not trimmed, unlike the two CNPJ settings: a token with a space around it is refused.
    const QString tk = s.value(QStringLiteral("PlugBoleto/Token")).toString();
    if (!token.match(tk).hasMatch()) configuracaoInvalidaPlugBoleto("PlugBoleto/Token");
    const QString sh = s.value(QStringLiteral("PlugBoleto/CnpjSH")).toString().trimmed();
    if (!cnpj.match(sh).hasMatch()) configuracaoInvalidaPlugBoleto("PlugBoleto/CnpjSH");
    // Without an assignor of its own, the first CNPJ serves for both headers; the value is checked
    // again either way.
    QString cedente = s.value(QStringLiteral("PlugBoleto/CnpjCedente")).toString().trimmed();
    if (cedente.isEmpty()) cedente = sh;
    if (!cnpj.match(cedente).hasMatch()) configuracaoInvalidaPlugBoleto("PlugBoleto/CnpjCedente");
    return std::make_unique<TClientePlugBoleto>(
        endereco, download, net::HttpHeaders{{"cnpj-sh", sh.toLatin1()}, {"token-sh", tk.toLatin1()}, {"cnpj-cedente", cedente.toLatin1()}});
}

// ---- the titles' JSON ----

QStringList LinhasMensagemPlugBoleto(const QString& Observacao) {
    // Cuts the observation into at most eight messages, one per full stop, each trimmed, limited
    // to 70 characters and without accents. "Não receber após o vencimento. Multa de 2%." gives
    // "Nao receber apos o vencimento." and "Multa de 2%.". Text after the last full stop gives no
    // message.
    QStringList linhas;
    if (Observacao.trimmed().isEmpty()) return linhas;
    QString t = Observacao;
    // Line breaks are dropped first, so a sentence typed over two lines stays one message.
    t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    for (int k = 0; k < 8; ++k) {
        const qsizetype p = t.indexOf(QLatin1Char('.'));
        if (p < 0) break;
        linhas << TFMXUtils::RemoveAcento(t.left(p + 1).trimmed().left(70));
        // The search goes on just after the full stop, which belongs to the message already taken.
        t = t.mid(p + 1);
    }
    return linhas;
}

// Gives one object per row, in row order; IncluiBoletosPlugBoleto relies on this to match objects
// with rows. The cursor of `Dados` ends past the last row, so a caller that reads rows afterwards
// must call First.
net::Json MontaJSONBoletos(db::DataSet& Dados, const TMapaDadosJSON& Mapa, db::DataSet& Observacoes) {
    net::Json titulos = net::Json::array();
    for (Dados.First(); !Dados.Eof(); Dados.Next()) {
        net::Json objeto = net::Json::object();
        DadosParaJSON(Dados, Mapa, objeto);
        // Reopened for each title, so the observation is read afresh and not kept from the row
        // before.
        Observacoes.Close();
        Observacoes.Open();
        // No row, or no such column, counts as an empty observation and gives no messages.
        const db::Field* f = Observacoes.IsEmpty() ? nullptr : Observacoes.FindField(QStringLiteral("OBSERVACAO_BOLETO"));
        // The marks are replaced before the cut, so the 70-character limit applies to the final
        // text.
        const QStringList linhas = LinhasMensagemPlugBoleto(substituiObservacaoPlugBoleto(f ? f->AsString() : QString(), Dados));
        // Numbered from 1 with two digits: k = 0 writes TituloMensagem01, and the eighth line
        // TituloMensagem08.
        for (int k = 0; k < linhas.size(); ++k)
            if (!linhas[k].isEmpty()) objeto[QStringLiteral("TituloMensagem%1").arg(k + 1, 2, 10, QLatin1Char('0')).toStdString()] = net::utf8(linhas[k]);
        titulos.push_back(std::move(objeto));
    }
    return titulos;
}

void MontaJSONBoleto(db::DataSet& Dados, const TMapaDadosJSON& Mapa, db::DataSet& Observacoes, QString& Saida) {
    Saida = QString::fromUtf8(net::dump(MontaJSONBoletos(Dados, Mapa, Observacoes)));
}

// The print options come from the current row of `Dados` alone, even when `Ids` holds many slips.
net::Json MontaJSONImpressaoObjeto(const db::DataSet& Dados, const TMapaDadosJSON& Mapa, const QStringList& Ids) {
    net::Json objeto = net::Json::object();
    DadosParaJSON(Dados, Mapa, objeto);
    net::Json boletos = net::Json::array();
    for (const QString& id : Ids) boletos.push_back(net::utf8(id));
    // Written after the map's members, so the id list wins over a mapped member of the same name.
    objeto["Boletos"] = std::move(boletos);
    return objeto;
}

void MontaJSONImpressao(const db::DataSet& Dados, const TMapaDadosJSON& Mapa, const QStringList& Ids, QString& Saida) {
    Saida = QString::fromUtf8(net::dump(MontaJSONImpressaoObjeto(Dados, Mapa, Ids)));
}

// ---- registration ----

void ExibeLogPlugBoleto(ui::RichLog* Log, const QString& Texto, const QColor& Cor) { exibirLogMonitoramento(Log, Texto, Cor); }

// Sends each title in its own request, so a refusal touches only that title and the next one is
// still tried. Errors other than an HTTP status end the batch; titles registered by then keep
// their stored ids.
void IncluiBoletosPlugBoleto(db::DataSet& Dados, db::DataSet& Observacoes, ui::RichLog* Log) {
    auto cliente = ConfiguraCabecalhoPlugBoleto();
    QStringList erros, sucessos;
    // Messages are gathered during the loop and shown together, errors first and successes after
    // them.
    auto exibe = [&] {
        for (const QString& e : erros) ExibeLogPlugBoleto(Log, e, ui::clRed);
        for (const QString& s : sucessos) ExibeLogPlugBoleto(Log, s, ui::clGreen);
    };
    try {
        // All the JSON is built before the first request: if a row cannot be converted, nothing
        // has been registered.
        const net::Json titulos = MontaJSONBoletos(Dados, MapaBoletoPlugBoleto(), Observacoes);
        // From here the rows and `titulos` advance side by side. Every path through the loop must
        // call Next exactly once, or an id would be stored on the wrong title.
        Dados.First();
        for (const net::Json& titulo : titulos) {
            const QString nosso = numeroNoCampoPlugBoleto(Dados, "NUMERO_TITULO_BANCO");
            // A lone "." counts as no number, just like an empty field.
            if (nosso.isEmpty() || nosso == QLatin1String(".")) {
                // Never registered without the bank's number.
                erros << QStringLiteral("Boleto do título %1 sem nosso número: não foi incluído.")
                             .arg(qint64(valorNoCampoPlugBoleto(Dados, "SEQUENCIAL_TITULO_RECEBER")));
                // The skipped title also has an object in `titulos`, so the row must advance
                // before the loop continues.
                Dados.Next();
                continue;
            }
            try {
                // The service takes a batch, hence the array, here with a single title.
                const net::HttpReply r = cliente->post(kCaminhoLote, net::dump(net::Json::array({titulo})));
                if (r.status == 200) {
                    // Kept in a variable because `dados`, `sucesso` and `falha` are references
                    // into it.
                    const net::Json resposta = lerRespostaPlugBoleto(r);
                    const net::Json& dados = membroPlugBoleto(resposta, "_dados", net::Json::value_t::object);
                    const net::Json& sucesso = membroPlugBoleto(dados, "_sucesso", net::Json::value_t::array);
                    // One title was sent, so the first element is the one that belongs to this
                    // row.
                    if (!sucesso.empty()) {
                        const QString id = textoDoMembroPlugBoleto(sucesso.front(), "idintegracao");
                        // A blank id must not be stored: the print methods skip rows without an
                        // id, and the slip could no longer be printed from here.
                        if (id.trimmed().isEmpty()) respostaInvalidaPlugBoleto(QStringLiteral("idintegracao"));
                        // Stored only after the service has confirmed the title, together with the
                        // remittance type of the row's account.
                        GravaIntegracaoPlugBoleto(valorNoCampoPlugBoleto(Dados, "SEQUENCIAL_TITULO_RECEBER"), id,
                                                  BuscaTipoRemessa(valorNoCampoPlugBoleto(Dados, "SEQ_CONTA_CORRENTE_DEFAULT")));
                        sucessos << QStringLiteral("Boleto com título nosso número ") + nosso + QStringLiteral(" foi incluído.");
                    } else {
                        const net::Json& falha = membroPlugBoleto(dados, "_falha", net::Json::value_t::array);
                        QString texto;
                        if (!falha.empty()) {
                            const net::Json& erro = membroPlugBoleto(falha.front(), "_erro", net::Json::value_t::object);
                            // The error list is kept as JSON text, since its members vary; the
                            // braces are stripped on adding it to the messages.
                            texto = erro.contains("erros") ? QString::fromUtf8(net::dump(erro["erros"])) : QString();
                        }
                        erros << QStringLiteral("Ocorreu um erro:") + texto.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
                    }
                }
            } catch (const net::EHttpStatus& e) {
                // Only HTTP refusals are handled per title. The warning dialog of a 400 appears
                // with or without a log, while that of a 403 appears only without one.
                if (e.code() == 400) {
                    if (Log)
                        erros << QStringLiteral("Boleto com o título nosso número ") + nosso + QStringLiteral(" não foi incluído. ") +
                                     QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. "
                                                    "Campos Obrigatórios. ");
                    else
                        ui::ShowMessage(QString::fromUtf8(e.what()));
                    ui::MessageDlg(QStringLiteral(" Boleto ") + nosso +
                                       QStringLiteral(" não Gerado, Verifique os campos Cedente Conta Número, ") +
                                       QStringLiteral("Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."),
                                   ui::mtWarning, ui::mbOK);
                } else if (e.code() == 403) {
                    if (Log)
                        erros << QStringLiteral("Boleto com título nosso número ") + nosso + QStringLiteral(" não foi incluído. ") +
                                     QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
                    else
                        ui::MessageDlg(QStringLiteral(" Boleto ") + nosso +
                                           QStringLiteral(" não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. "),
                                       ui::mtWarning, ui::mbOK);
                } else {
                    // Other codes show the start of the answer, at most 300 bytes with its white
                    // space collapsed, so a long error page does not fill the log.
                    erros << QStringLiteral("Boleto com título nosso número %1 não foi incluído. Erro %2: %3")
                                 .arg(nosso)
                                 .arg(e.code())
                                 .arg(QString::fromUtf8(e.body().left(300)).simplified());
                }
            }
            Dados.Next();
        }
    } catch (...) {
        // What was registered before the failure is still reported, then the exception goes on to
        // the caller.
        exibe();
        throw;
    }
    exibe();
}

// ---- the PDFs ----

void SolicitaImpressaoBoletoPlugBoleto(db::DataSet& Dados, const QString& Modulo, const QString& Origem, const QString& Justificativa,
                                       ui::RichLog* Log) {
    // Each title has its own situation query, protocol and PDF. Titles without an id, unknown to
    // the service or in a situation that cannot be printed are passed over without a message.
    auto cliente = ConfiguraCabecalhoPlugBoleto();
    for (Dados.First(); !Dados.Eof(); Dados.Next()) {
        const QString id = numeroNoCampoPlugBoleto(Dados, "ID_INTEGRACAO_PLUGBOLETO");
        if (id.isEmpty()) continue;
        const net::Json dados = consultaBoletosPlugBoleto(*cliente, "IdIntegracao", {id});
        if (dados.empty() || !SituacaoImprimivel(textoDoMembroPlugBoleto(dados.front(), "situacao"))) continue;
        const QString protocolo = protocoloImpressaoPlugBoleto(*cliente, MontaJSONImpressaoObjeto(Dados, MapaImpressaoPlugBoleto(), {id}));
        if (protocolo.isEmpty()) {
            // The print answer only says that it failed; the reason comes from asking for the slip
            // again.
            const net::Json falha = consultaBoletosPlugBoleto(*cliente, "idIntegracao", {id});
            const QString motivo = falha.empty() ? QString() : net::memberText(falha.front(), "motivo");
            ui::MessageDlg(QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."), ui::mtWarning, ui::mbOK);
            ui::MessageDlg(motivo, ui::mtError, ui::mbOK);
            // Ends the whole run, not just this title. The PDFs of earlier rows have already been
            // handed to GravaTituloReceberBoleto.
            core::Abort();
        }
        TDadosBoleto boleto;
        boleto.arquivoBoleto = baixaPDFPlugBoleto(*cliente, protocolo);
        boleto.sequencialTitulo = valorNoCampoPlugBoleto(Dados, "SEQUENCIAL_TITULO_RECEBER");
        boleto.valorBoleto = valorNoCampoPlugBoleto(Dados, "VALOR");
        // From TITULOS_RECEBER a new row is saved each time; from E-DOC only when the title has
        // none yet. With another origin the PDF is fetched but not saved.
        const bool grava = Origem == QLatin1String("TITULOS_RECEBER") || (Origem == QLatin1String("E-DOC") && TituloSemBoleto(boleto.sequencialTitulo));
        if (!grava) continue;
        // The name joins the current day and the service's id, so printing a slip again on the
        // same day gives the same name.
        boleto.nomeArquivo = QStringLiteral("pb_%1_%2.pdf").arg(core::FormatDateTime(QStringLiteral("dd-mm-yyyy"), core::Now()), id);
        // A failed insert is reported inside and does not throw, so the loop goes on with the next
        // title.
        GravaTituloReceberBoleto(boleto, Modulo, Justificativa, Log);
    }
}

void SolicitaImpressaoLotePlugBoleto(db::DataSet& Dados, const QString& Acao, const QString& Pasta, ui::RichLog* Log) {
    auto cliente = ConfiguraCabecalhoPlugBoleto();
    const QString nome = QStringLiteral("KALVETORPlugBoleto.pdf");
    QStringList ids;
    // Reopened so that ids stored since the dataset was first opened are seen.
    Dados.Close();
    Dados.Open();
    for (Dados.First(); !Dados.Eof(); Dados.Next()) {
        const QString id = numeroNoCampoPlugBoleto(Dados, "ID_INTEGRACAO_PLUGBOLETO");
        if (!id.isEmpty()) ids << id;
    }
    QByteArray pdf;
    try {
        const net::Json dados = consultaBoletosPlugBoleto(*cliente, "IdIntegracao", ids);
        if (dados.empty()) ExibeLogPlugBoleto(Log, QStringLiteral("Não foi possível solicitar os Boletos"), ui::clRed);
        // The list is built from the service's answer, not from the dataset, so slips it does not
        // know or cannot print are left out.
        QStringList impressao;
        for (const net::Json& b : dados)
            if (SituacaoImprimivel(textoDoMembroPlugBoleto(b, "situacao"))) impressao << textoDoMembroPlugBoleto(b, "idintegracao");
        net::HttpReply resposta;
        const QString protocolo = protocoloImpressaoPlugBoleto(*cliente, MontaJSONImpressaoObjeto(Dados, MapaImpressaoPlugBoleto(), impressao), &resposta);
        // An empty protocol means the service reported a failure; here it is raised as an
        // exception, which the handler for HTTP statuses below does not catch.
        if (protocolo.isEmpty()) respostaInvalidaPlugBoleto(QStringLiteral("protocolo"));
        pdf = baixaPDFPlugBoleto(*cliente, protocolo);
    } catch (const net::EHttpStatus& e) {
        // 400, 401, 403 and 404 show a fixed text and abort, which also unwinds the caller. 402
        // and the remaining codes show the service's own text and return normally. Only the query
        // and the print request get here, since the download does not raise on a status.
        if (e.code() >= 400 && e.code() <= 404 && e.code() != 402) {
            ui::MessageDlg(QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "), ui::mtWarning, ui::mbOK);
            core::Abort();
        }
        // Any other refusal stops the batch too, with what the service said.
        const QString texto = QStringLiteral("Falha ao solicitar os Boletos ao serviço: erro %1: %2")
                                  .arg(e.code())
                                  .arg(QString::fromUtf8(e.body().left(300)).simplified());
        if (Log)
            ExibeLogPlugBoleto(Log, texto, ui::clRed);
        else
            ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
        return;
    }
    QString arquivo;
    if (Pasta.isEmpty()) {
        arquivo = GravaArquivoTemporario(nome, pdf);
    } else {
        // The name is joined directly, so `Pasta` must end with its separator.
        arquivo = Pasta + nome;
        // The file name is fixed, so each run replaces the file of the one before.
        QFile::remove(arquivo);
        // Closed at the end of this block, so the content is on disk before the file is printed or
        // opened below.
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
            throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    }
    // Any other action just leaves the file in place.
    if (Acao == QLatin1String("Print"))
        ImprimeArquivoOuRecusa(arquivo);
    else if (Acao == QLatin1String("Open"))
        AbreArquivoOuRecusa(arquivo);
}

// ---- the rows ----

void GravaTituloReceberBoleto(const TDadosBoleto& Dados, const QString& Modulo, const QString& Justificativa, ui::RichLog* Log) {
    // Inserts the PDF as a new row of the title. Failures are logged and shown but not rethrown,
    // so a caller cannot tell from the return whether the row exists.
    try {
        QString origem, justificativa;
        // FINANCEIRO is stored as "M" and GESTAO_VENDAS as "A". For other modules origin and
        // justification stay empty, even if a justification was given.
        if (Modulo == QLatin1String("FINANCEIRO") || Modulo == QLatin1String("GESTAO_VENDAS")) {
            origem = Modulo == QLatin1String("FINANCEIRO") ? QStringLiteral("M") : QStringLiteral("A");
            justificativa = Justificativa;
        }
        db::Query i;
        // The key comes from the sequence, and user and time from the database session, not from
        // this machine.
        preparaPlugBoleto(i, QStringLiteral(
                                 "INSERT INTO palun_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo, "
                                 "boleto_impresso, usuario_criacao, data_criacao, origem, valor_boleto, justificativa) "
                                 "VALUES (palun_fin.sq_titulo_receber_boleto.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO, "
                                 ":BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA)"));
        i.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(Dados.sequencialTitulo);
        i.ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(Dados.nomeArquivo);
        i.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).setAsBlob(Dados.arquivoBoleto);
        i.ParamByName(QStringLiteral("ORIGEM")).setAsString(origem);
        i.ParamByName(QStringLiteral("VALOR_BOLETO")).setAsFloat(Dados.valorBoleto);
        i.ParamByName(QStringLiteral("JUSTIFICATIVA")).setAsString(justificativa);
        i.ExecSQL();
    } catch (const core::EAbort&) {
        // An abort is passed on silently; the handler below would show it as an error.
        throw;
    } catch (const std::exception& e) {
        ExibeLogPlugBoleto(Log, QStringLiteral("O boleto do título %1 não foi gravado: %2").arg(qint64(Dados.sequencialTitulo)).arg(QString::fromUtf8(e.what())),
                           ui::clRed);
        ui::ShowMessage(QString::fromUtf8(e.what()));
    }
}

// Links the title to the slip in the service. Unlike the insert above, a failure here reaches the
// caller and stops the registration loop.
void GravaIntegracaoPlugBoleto(double SequencialTitulo, const QString& IdIntegracao, const QString& TipoRemessa) {
    db::Query u;
    preparaPlugBoleto(u, QStringLiteral("UPDATE palun_fin.titulo_receber SET id_integracao_plugboleto = :ID_INTEGRACAO, "
                                        "tipo_remessa = :TIPO_REMESSA WHERE sequencial_titulo_receber = :SEQUENCIAL_TITULO_RECEBER"));
    u.ParamByName(QStringLiteral("ID_INTEGRACAO")).setAsString(IdIntegracao);
    u.ParamByName(QStringLiteral("TIPO_REMESSA")).setAsString(TipoRemessa);
    // The identifier travels as a double; rounding gives the exact whole number for the comparison
    // with the key.
    u.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsInteger(qRound64(SequencialTitulo));
    u.ExecSQL();
}

QString BuscaTipoRemessa(double SequencialContaCorrente) {
    db::Query q;
    preparaPlugBoleto(q, QStringLiteral("SELECT tipo_remessa FROM palun_fin.conta_corrente WHERE sequencial_conta_corrente = :SQ"));
    q.ParamByName(QStringLiteral("SQ")).setAsFloat(SequencialContaCorrente);
    q.Open();
    // An unknown account gives empty text, which is then stored as the remittance type.
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// True when no PDF row exists for the title. It keeps printing from E-DOC from adding a second
// one.
bool TituloSemBoleto(double SequencialTitulo) {
    db::Query q;
    preparaPlugBoleto(q, QStringLiteral("SELECT sequencial_titulo_receber FROM palun_fin.titulo_receber_boleto "
                                        "WHERE sequencial_titulo_receber = :PARAMETRO"));
    q.ParamByName(QStringLiteral("PARAMETRO")).setAsFloat(SequencialTitulo);
    q.Open();
    return q.IsEmpty();
}

// Works by exclusion: any situation outside these three, including one not known here, counts as
// printable. Case and outer spaces do not matter, so " falha " is refused like "FALHA".
bool SituacaoImprimivel(const QString& Situacao) {
    const QString s = Situacao.trimmed().toUpper();
    return s != QLatin1String("FALHA") && s != QLatin1String("SALVO") && s != QLatin1String("REJEITADO");
}
