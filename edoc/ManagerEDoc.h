#pragma once
// Manager eDoc, the outside document manager: its address, the two ways to log in (the
// cookie of the manager screen; headers and basic authentication of the purchase list and
// the XML chooser), calls with the settings' time-outs, the reading of its replies, and the
// download of the PDF its print call names.
#include "platform/net/Http.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>

namespace edoc {

// "http://" + host + ":" + port; a host that names its scheme (http or https) is kept as it is.
QString enderecoManager(const QString& host, const QString& porta);

// The manager's password travels in every request: https anywhere, plain http to this machine,
// and plain http to another host only when the installation names it (setting Http/HostsSemTls).
// Raises core::Exception for any other address; for an allowed clear one, answers the warning
// (also written once to the process log) that the password crosses the network in clear, else
// an empty text. `servico` reads after "a senha" ("do Manager eDoc").
QString verificaTransporteManager(const QString& serverUrl, const QString& servico = QStringLiteral("do Manager eDoc"));

// The manager's password: the installation's setting EDoc/Senha when there is one, else the
// company's own column.
QString senhaManager(const QString& daEmpresa);

// "ManagerAPIWeb=cnpj=…&grupo=…&usuario=…&senha=…;" with every value percent-encoded.
QByteArray cookieManager(const QString& cnpj, const QString& grupo, const QString& usuario, const QString& senha);

// One connection to the manager. Connect and read time-outs come from the settings
// "EDoc/ConnectTimeoutMs" and "EDoc/ReadTimeoutMs" (else the HTTP client's own). No reply
// raises net::EHttpConnection, a status of 300 or above net::EHttpStatus; a reply of the
// manager's own error text is returned like any other.
class ClienteManager {
public:
    ClienteManager();

    void configurarCookie(const QString& serverUrl, const QString& cnpj, const QString& grupo, const QString& usuario,
                          const QString& senha);
    void configurarBasica(const QString& serverUrl, const QString& cnpj, const QString& grupo, const QString& usuario,
                          const QString& senha);
    void limpar();
    bool configurado() const { return !serverUrl_.isEmpty(); }
    // How the service is named in the transport messages ("do Manager eDoc" by default).
    void setServico(const QString& servico) { servico_ = servico; }
    // The warning of a plain http address the installation allowed; empty otherwise. An address
    // the transport rule refuses is refused at the first request, before anything is sent.
    const QString& avisoTransporte() const { return avisoTransporte_; }
    const QString& ServerURL() const { return serverUrl_; }

    // The replies read in the charset they declare (Latin-1 when they declare none and are
    // not UTF-8).
    // GET ServerURL + path (its query as given).
    QString get(const QString& caminho);
    // The same, the body's bytes as they came (a signed document is never re-encoded).
    QByteArray getBytes(const QString& caminho);
    // POST of name=value fields joined by "&", every value percent-encoded, empty ones left out.
    // Every value but a TX2 document ("arquivo") goes as the field writer writes it: one line, no
    // control or format character; an empty one is left out.
    QString post(const QString& caminho, const QList<QPair<QString, QString>>& campos);
    // POST of name=value lines joined by CR LF, the whole text percent-encoded as the body (a TX2
    // document whose lines the field writer wrote).
    QString postLista(const QString& caminho, const QStringList& linhas);
    // The same with name=value pairs, each value through the field writer, so no value adds a line.
    QString postLista(const QString& caminho, const QList<QPair<QString, QString>>& campos);
    // Downloads an address the manager gave into `arquivo`. Only http(s) on the manager's own
    // host is fetched, with the manager's credentials only when scheme and port are the
    // manager's too, and only a document of the kind asked is written (a PDF starts with
    // "%PDF-", an XML with "<" after an optional BOM), through a temporary name, so a failure
    // leaves no file; anything else raises core::Exception.
    enum class TipoArquivo { PDF, XML };
    void baixarArquivo(const QString& endereco, const QString& arquivo, TipoArquivo tipo);
    void baixarPDF(const QString& endereco, const QString& arquivo) { baixarArquivo(endereco, arquivo, TipoArquivo::PDF); }

private:
    net::HttpReply envia(net::HttpRequest pedido);
    net::HttpClient http_;
    void defineEndereco(const QString& serverUrl);
    net::HttpHeaders cabecalhos_;
    QString serverUrl_, servico_ = QStringLiteral("do Manager eDoc"), avisoTransporte_;
};

// ---- replies ----

// The upper-cased reply holds "EXCEPTION".
bool contemExcecao(const QString& retorno);
// Of "<prefix>|<Class>|<message>": "<Class> <message>".
QString textoExcecao(const QString& retorno, const QString& delimitador);
// The manager's answer that it holds no document under the key (its "HandleNotFound" class).
bool documentoNaoEncontrado(const QString& retorno);
// An error reply of the manager (its EXCEPTION line), apart from a failed transport.
class EExcecaoManager : public core::Exception {
public:
    using core::Exception::Exception;
};
// A consult by key answered that the manager never received the document: it was never sent.
class EDocumentoNaoRecebido : public EExcecaoManager {
public:
    using EExcecaoManager::EExcecaoManager;
};
// The one log line of a document that never reached the manager and went back to typing.
QString textoDocumentoNaoRecebido(const QString& tipo, const QString& numero);

// The value of `nome` in name=value lines (name compared in any case); empty when missing.
QString valorConfiguracao(const QString& retorno, const QString& nome);

// The service status as its labels read it.
struct StatusManager {
    QString ambiente, modo, scan, sefaz;
};
// AMBIENTE=…MODOATUAL=…SCAN=<4>…NORMAL=<4>…[Estatística]; a missing marker leaves its label empty.
StatusManager lerStatus(const QString& retorno);
// The NF-e mode combo's index for a mode name the manager reports: NORMAL 0, FSDA/FS 1,
// SVCAN/SVCRS 2, EPEC 3 (any case); -1 for anything else.
int indiceModoManager(const QString& modo);

// The transmission mode of a choice of the mode combo.
struct TFormaEmissao {
    short codigo = 1;
    QString descricao = QStringLiteral("Normal");
    QString MotivoContingencia;
};
// NF-e: by the combo's index and text (Normal, FS-DA, SVC-AN, SVC-RS, EPEC); anything else Normal.
TFormaEmissao formaEmissaoNFe(int indice, const QString& texto);
// CT-e: by index (1 FS-DA, 2 SVC-RS, 3 SVC-SP, others Normal).
TFormaEmissao formaEmissaoCTe(int indice);
// The name the manager takes for a mode: "FS-DA" FSDA, "SVC-AN" SVCAN, "SVC-RS" SVCRS, others as given.
QString nomeModoManager(const QString& descricao);

// The session's private temporary folder for downloaded files (the user's and the process's), with
// its trailing separator.
QString GetNomeDiretorioTemp();

}  // namespace edoc
