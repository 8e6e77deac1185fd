/*
 * Talks to the Manager eDoc over HTTP and turns its text replies into values the dialogs can use.
 * A client is first given an address and a log-in by one of its two configuring methods, which
 * both wipe the previous log-in; until then its requests are refused. The calls that carry
 * credentials meet in one sending method, which repeats the transport check, adds the stored
 * headers and turns a bad status into an exception. The free functions keep no connection: they
 * cut up a reply already received, or translate between the mode combo, the emission codes and the
 * manager's own mode names.
 */
#include "edoc/ManagerEDoc.h"
#include "edoc/TX2.h"

#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Settings.h"
#include "platform/net/TransportPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <mutex>

#include <unistd.h>

namespace edoc {

namespace {

int tempoConfigurado(const char* chave) {
    bool ok = false;
    // A missing setting, a text that is no number, zero and a negative number all end as 0, which
    // stands for "not configured" and leaves the HTTP client's own time-out.
    const int ms = core::Settings().value(QLatin1String(chave)).toInt(&ok);
    return ok && ms > 0 ? ms : 0;
}

bool comEsquema(const QString& host) {
    return host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// "|" and ";" as blanks, trimmed: how the status labels are cleaned.
QString limpa(QString texto) {
    // The separators become blanks before the trim, so a value wrapped in them comes out bare:
    // "|Ativo;" gives "Ativo".
    texto.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    return texto.trimmed();
}

// The text after `marcador` (and `pula` characters more) up to the first of the markers
// that follow it in the reply; empty when the marker itself is missing.
QString trecho(const QString& texto, const QString& marcador, int pula, const QStringList& seguintes) {
    // Only the first occurrence of the marker counts, so a marker must not also appear inside an
    // earlier value of the reply.
    const int i = texto.indexOf(marcador);
    if (i < 0) return {};
    const QString resto = texto.mid(i + marcador.size() + pula);
    // The end markers are tried in list order, not by their position in the text: the first one
    // found anywhere in the rest ends the value. Callers must therefore list them in the order the
    // reply brings them. With none present, the value runs to the end of the reply.
    for (const QString& fim : seguintes)
        if (const int f = resto.indexOf(fim); f >= 0) return limpa(resto.left(f));
    return limpa(resto);
}

}  // namespace

QString enderecoManager(const QString& host, const QString& porta) {
    const QString h = host.trimmed();
    // The port is appended whether or not the host names its scheme, so the host has to come
    // without a port of its own. Host "manager" with port "8080" gets the http prefix and ends in
    // ":8080".
    return (comEsquema(h) ? QString() : QStringLiteral("http://")) + h + QLatin1Char(':') + porta.trimmed();
}

QString verificaTransporteManager(const QString& serverUrl, const QString& servico) {
    // TLS and this same machine need no warning and return at once. A refusal leaves by exception,
    // so only an allowed clear address reaches the code below the switch.
    switch (net::secretTransport(serverUrl, true)) {
    case net::SecretTransport::Tls:
    case net::SecretTransport::Loopback: return {};
    case net::SecretTransport::Refused: throw core::Exception(net::refusedAddressMessage(serverUrl, servico, true));
    case net::SecretTransport::ClearAllowed: break;
    }
    const QString aviso = net::clearTextWarning(serverUrl, servico);
    // The set lives as long as the process and is shared by every client, so the lock covers both
    // the lookup and the insertion. Its key is the warning text itself: the log gets each distinct
    // text once, while the caller gets the text on every call.
    static std::mutex trava;
    static QSet<QString> avisados;
    std::lock_guard<std::mutex> guarda(trava);
    if (!avisados.contains(aviso)) {
        avisados.insert(aviso);
        qWarning("%s", qPrintable(aviso));
    }
    return aviso;
}

QString senhaManager(const QString& daEmpresa) {
    const QString configurada = core::Settings().value(QStringLiteral("EDoc/Senha")).toString();
    // An empty setting counts as none, so the company's password is used then too.
    return configurada.isEmpty() ? daEmpresa : configurada;
}

QByteArray cookieManager(const QString& cnpj, const QString& grupo, const QString& usuario, const QString& senha) {
    // The values are encoded one by one because "&", "=" and ";" are the separators here: a
    // password holding one of them would otherwise end its field or the cookie early.
    return "ManagerAPIWeb=cnpj=" + net::percentEncode(cnpj) + "&grupo=" + net::percentEncode(grupo) +
           "&usuario=" + net::percentEncode(usuario) + "&senha=" + net::percentEncode(senha) + ";";
}

ClienteManager::ClienteManager() {
    http_.setTimeouts(tempoConfigurado("EDoc/ConnectTimeoutMs"), tempoConfigurado("EDoc/ReadTimeoutMs"));
    http_.setAccept("text/html, */*");
}

void ClienteManager::configurarCookie(const QString& serverUrl, const QString& cnpj, const QString& grupo,
                                      const QString& usuario, const QString& senha) {
    // The wipe comes first so that a basic log-in set earlier on this client is not sent along
    // with the cookie.
    limpar();
    defineEndereco(serverUrl);
    cabecalhos_ = {{"Cookie", cookieManager(cnpj, grupo, usuario, senha)}};
}

void ClienteManager::configurarBasica(const QString& serverUrl, const QString& cnpj, const QString& grupo,
                                      const QString& usuario, const QString& senha) {
    limpar();
    defineEndereco(serverUrl);
    // Here the company and group travel as headers of their own, and only the user and password go
    // into the basic authentication, which the HTTP client holds. That is why limpar has to clear
    // the client as well as cabecalhos_.
    cabecalhos_ = {{"encode", "true"}, {"cnpj", cnpj.toUtf8()}, {"grupo", net::percentEncode(grupo)}};
    http_.setBasicAuth(usuario, senha);
}

void ClienteManager::defineEndereco(const QString& serverUrl) {
    // The address is stored before the check and kept even when the check refuses it.
    // configurado() then answers true, and the refusal shows up when envia repeats the check.
    serverUrl_ = serverUrl;
    try {
        avisoTransporte_ = verificaTransporteManager(serverUrl, servico_);
    } catch (const core::Exception&) {
        avisoTransporte_.clear();  // refused at the first request
    }
}

void ClienteManager::limpar() {
    // The service name is left as it was, so a name given by setServico survives a new log-in.
    avisoTransporte_.clear();
    serverUrl_.clear();
    cabecalhos_.clear();
    http_.clearCredentials();
}

net::HttpReply ClienteManager::envia(net::HttpRequest pedido) {
    if (serverUrl_.isEmpty()) throw core::Exception(QStringLiteral("Conexão com o Manager eDoc não configurada."));
    // Checked again for each request, on the complete address and before the credentials are
    // added, because defineEndereco swallows the refusal. The returned warning is not needed here,
    // as avisoTransporte_ already holds it.
    verificaTransporteManager(pedido.url, servico_);
    pedido.headers += cabecalhos_;
    pedido.raiseForStatus = true;
    return http_.send(pedido);
}

QString ClienteManager::get(const QString& caminho) {
    net::HttpRequest pedido;
    pedido.url = serverUrl_ + caminho;
    return envia(pedido).text();
}

QByteArray ClienteManager::getBytes(const QString& caminho) {
    net::HttpRequest pedido;
    pedido.url = serverUrl_ + caminho;
    return envia(pedido).body;
}

QString ClienteManager::post(const QString& caminho, const QList<QPair<QString, QString>>& campos) {
    // The emptiness test looks at the cleaned value: one made only of blanks or invisible
    // characters drops out just as an empty one does.
    QList<QPair<QString, QString>> preenchidos;
    for (const auto& [nome, valor] : campos) {
        // A TX2 document keeps its lines (each written by the field writer); any other value is one line.
        const QString v = nome == QLatin1String("arquivo") ? valor : valorTX2(valor);
        if (!v.isEmpty()) preenchidos.append({nome, v});
    }
    net::HttpRequest pedido;
    pedido.method = "POST";
    pedido.url = serverUrl_ + caminho;
    pedido.contentType = "application/x-www-form-urlencoded";
    pedido.body = net::formBody(preenchidos);
    return envia(pedido).text();
}

QString ClienteManager::postLista(const QString& caminho, const QStringList& linhas) {
    net::HttpRequest pedido;
    pedido.method = "POST";
    pedido.url = serverUrl_ + caminho;
    pedido.contentType = "application/x-www-form-urlencoded";
    // The separators are encoded together with the text, so the body is one encoded block and not
    // a set of form fields. This is the difference from post, which encodes the values and leaves
    // "=" and "&" between them readable.
    pedido.body = net::percentEncode(linhas.join(QStringLiteral("\r\n")));
    return envia(pedido).text();
}

QString ClienteManager::postLista(const QString& caminho, const QList<QPair<QString, QString>>& campos) {
    QStringList linhas;
    for (const auto& [nome, valor] : campos) linhas << linhaTX2(nome, valor);
    return postLista(caminho, linhas);
}

void ClienteManager::baixarArquivo(const QString& endereco, const QString& arquivo, TipoArquivo tipo) {
    // The address comes from a reply, so it is parsed strictly and its scheme and host are
    // compared before any request goes out. An error text returned in place of an address ends in
    // the exception, cut to 200 characters.
    const QUrl url(endereco.trimmed(), QUrl::StrictMode);
    const QUrl manager(serverUrl_);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) ||
        url.host().compare(manager.host(), Qt::CaseInsensitive) != 0)
        throw core::Exception(QStringLiteral("O Manager eDoc não devolveu o endereço do documento: ") +
                              endereco.trimmed().left(200));
    net::HttpRequest pedido;
    pedido.url = url.toString(QUrl::FullyEncoded);
    // The manager's cookie and credentials go only to the manager's own address (scheme,
    // host and port); another port or scheme of the same host gets a bare request.
    const auto porta = [](const QUrl& u) { return u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    // A port left out counts as the scheme's default, so an https address without a port and the
    // same one with 443 are the same origin.
    const bool mesmaOrigem = esquema == manager.scheme().toLower() && porta(url) == porta(manager);
    QByteArray conteudo;
    if (mesmaOrigem) {
        conteudo = envia(pedido).body;
    } else {
        pedido.raiseForStatus = true;
        // A fresh client is needed because http_ may hold the basic credentials. It has none of
        // the configured time-outs either, so they are set again.
        net::HttpClient semCredenciais;
        semCredenciais.setTimeouts(tempoConfigurado("EDoc/ConnectTimeoutMs"), tempoConfigurado("EDoc/ReadTimeoutMs"));
        conteudo = semCredenciais.send(pedido).body;
    }
    // The content is tested before anything is written, so an error page sent with a good status
    // never lands on disk under the name of a document. For XML, only a BOM may come before the
    // "<".
    if (tipo == TipoArquivo::PDF && !conteudo.startsWith("%PDF-"))
        throw core::Exception(QStringLiteral("O documento recebido do Manager eDoc não é um PDF."));
    if (tipo == TipoArquivo::XML && !(conteudo.startsWith("\xEF\xBB\xBF") ? conteudo.mid(3) : conteudo).startsWith('<'))
        throw core::Exception(QStringLiteral("O documento recebido do Manager eDoc não é um XML."));
    core::writePrivateFile(arquivo, conteudo);
}

bool contemExcecao(const QString& retorno) { return retorno.toUpper().contains(QLatin1String("EXCEPTION")); }

bool documentoNaoEncontrado(const QString& retorno) {
    return contemExcecao(retorno) && retorno.contains(QLatin1String("HandleNotFoundException"), Qt::CaseInsensitive);
}

QString textoDocumentoNaoRecebido(const QString& tipo, const QString& numero) {
    return tipo + QLatin1Char(' ') + numero +
           QStringLiteral(" não foi recebido pelo Manager eDoc: voltou para digitação e pode ser enviado novamente.");
}

QString textoExcecao(const QString& retorno, const QString& delimitador) {
    // An empty delimiter would be found at position 0, so the reply goes back untouched. Otherwise
    // the text up to the first delimiter is cut and the second becomes a blank: "A|B|C" gives "B
    // C", "A|B" gives "B", and a text without a delimiter stays whole.
    if (delimitador.isEmpty()) return retorno;
    QString resto = retorno;
    const int i = resto.indexOf(delimitador);
    if (i >= 0) resto = resto.mid(i + delimitador.size());
    const int j = resto.indexOf(delimitador);
    if (j < 0) return resto;
    return resto.left(j) + QLatin1Char(' ') + resto.mid(j + delimitador.size());
}

QString valorConfiguracao(const QString& retorno, const QString& nome) {
    for (QString linha : retorno.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        linha = linha.trimmed();
        const int igual = linha.indexOf(QLatin1Char('='));
        // Only the first "=" splits the line, so a value may hold others: "Chave = a=b" gives
        // "a=b" for the name "chave". A line that starts with "=" has no name and is skipped; of
        // repeated names the first wins.
        if (igual > 0 && linha.left(igual).trimmed().compare(nome, Qt::CaseInsensitive) == 0) return linha.mid(igual + 1).trimmed();
    }
    return {};
}

StatusManager lerStatus(const QString& retorno) {
    QString texto = retorno;
    // Line breaks become blanks so that a reply in lines and one in a single line are cut alike.
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto = texto.trimmed();
    StatusManager s;
    const QString modo = QStringLiteral("MODOATUAL"), scan = QStringLiteral("SCAN="), normal = QStringLiteral("NORMAL="),
                  estatistica = QStringLiteral("[Estatística]");
    // Each value is cut out of the whole text on its own, so one missing marker leaves the other
    // labels right. The end lists name every later marker, not just the next, which lets a value
    // still end properly when the marker right after it is absent.
    s.ambiente = trecho(texto, QStringLiteral("AMBIENTE="), 0, {modo, scan, normal, estatistica});
    s.modo = trecho(texto, modo + QLatin1Char('='), 0, {scan, normal, estatistica});
    s.scan = trecho(texto, scan, 4, {normal, estatistica});
    s.sefaz = trecho(texto, normal, 4, {estatistica});
    return s;
}

int indiceModoManager(const QString& modo) {
    static const QPair<const char*, int> kModos[] = {{"NORMAL", 0}, {"FSDA", 1}, {"FS", 1},  {"SVCAN", 2},
                                                     {"SVCRS", 2},  {"EPEC", 3}};
    // The whole name must match, not a part of it, so the order of FSDA and FS in the table does
    // not matter.
    const QString m = modo.trimmed().toUpper();
    for (const auto& [nome, indice] : kModos)
        if (m == QLatin1String(nome)) return indice;
    return -1;
}

TFormaEmissao formaEmissaoNFe(int indice, const QString& texto) {
    if (indice == 0) return {1, QStringLiteral("Normal"), {}};
    if (indice == 1) return {5, QStringLiteral("FS-DA"), {}};
    // Index 2 stands for two modes, so from there on the combo's text decides and not the index.
    // It must match exactly apart from outer blanks; an unknown text falls back to code 1, Normal.
    static const QPair<const char*, short> kPorTexto[] = {{"SVC-AN", 6}, {"SVC-RS", 7}, {"EPEC", 4}};
    const QString t = texto.trimmed();
    for (const auto& [nome, codigo] : kPorTexto)
        if (t == QLatin1String(nome)) return {codigo, t, {}};
    return {};
}

TFormaEmissao formaEmissaoCTe(int indice) {
    // The CT-e combo has its own order: index 3 is SVC-SP with code 8, where the NF-e mode names
    // put EPEC at 3. An index of one combo must not be passed to the other's function.
    switch (indice) {
    case 1: return {5, QStringLiteral("FS-DA"), {}};
    case 2: return {7, QStringLiteral("SVC-RS"), {}};
    case 3: return {8, QStringLiteral("SVC-SP"), {}};
    default: return {};
    }
}

QString nomeModoManager(const QString& descricao) {
    // The results are names that indiceModoManager knows: "FS-DA" becomes FSDA, which it reads
    // back as index 1.
    if (descricao == QLatin1String("FS-DA")) return QStringLiteral("FSDA");
    if (descricao == QLatin1String("SVC-AN")) return QStringLiteral("SVCAN");
    if (descricao == QLatin1String("SVC-RS")) return QStringLiteral("SVCRS");
    return descricao;
}

QString GetNomeDiretorioTemp() {
    // The process's own: two sessions of one user download the same key's file apart.
    const QString pasta = QDir::tempPath() + QStringLiteral("/palun_compras-") + QString::number(getuid()) + QLatin1Char('-') +
                          QString::number(QCoreApplication::applicationPid());
    // The folder is prepared before its path is returned, so a caller can append a file name and
    // write at once.
    core::makePrivateTempFolder(pasta);
    return pasta + QLatin1Char('/');
}

}  // namespace edoc
