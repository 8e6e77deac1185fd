#include "fakes/ManagerEDocPeer.h"

#include <QRegularExpression>

namespace fakes {

namespace {

const QByteArray kPdfVazio = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";

QByteArray cabecalho(const Headers& headers, const char* nome) {
    for (const auto& [n, v] : headers)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// A query item by name, any case: its value, or a null string when missing.
QString item(const QString& query, const QString& nome) {
    for (const QString& parte : query.split(QLatin1Char('&'))) {
        const int igual = parte.indexOf(QLatin1Char('='));
        const QString n = igual < 0 ? parte : parte.left(igual);
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return igual < 0 ? QString(QLatin1String("")) : parte.mid(igual + 1);
    }
    return {};
}

QByteArray naoEncontrada(const QString& kind) {
    const QString classe = kind == QLatin1String("cte") ? QStringLiteral("EspdManCTeHandleNotFoundException")
                                                         : QStringLiteral("EspdManNFeHandleNotFoundException");
    return (QStringLiteral("EXCEPTION|") + classe + QStringLiteral("|Handle não encontrado para a chave informada")).toUtf8();
}

}  // namespace

ManagerEDocPeer::ManagerEDocPeer(QString cnpj, QString grupo, QString usuario, QString senha)
    : cnpj_(std::move(cnpj)), grupo_(std::move(grupo)), usuario_(std::move(usuario)), senha_(std::move(senha)) {
    answerNFe(QStringLiteral("envia"), "137|Nenhum documento localizado");
    on("GET", "/ManagerAPIWeb/([a-z]+)/([a-z]+)", [this](const Request& r) {
        static const QRegularExpression caminho(QStringLiteral("^/ManagerAPIWeb/([a-z]+)/([a-z]+)$"));
        const auto m = caminho.match(r.path);
        return responde(m.captured(1), m.captured(2), r);
    });
    on("GET", "/pdf/([0-9]+)\\.pdf", [this](const Request& r) {
        const QString chave = r.path.mid(5, r.path.size() - 9);
        std::lock_guard lock(mutex_);
        if (!documentos_.contains(chave)) return Reply::text(404, "não encontrado");
        const QByteArray pdf = documentos_[chave].pdf.isEmpty() ? kPdfVazio : documentos_[chave].pdf;
        return Reply{200, pdf, "application/pdf", {}};
    });
}

void ManagerEDocPeer::answerNFe(const QString& operation, const QByteArray& text, bool queued) {
    const QString caminho = QStringLiteral("/ManagerAPIWeb/nfe/") + operation;
    if (queued)
        queue("POST", caminho, Reply::text(200, text));
    else
        on("POST", caminho, Reply::text(200, text));
}

void ManagerEDocPeer::documento(const QString& chave, const Documento& d) {
    std::lock_guard lock(mutex_);
    documentos_[chave] = d;
}

void ManagerEDocPeer::modo(const QString& modoOperacao) {
    std::lock_guard lock(mutex_);
    modo_ = modoOperacao;
}

QString ManagerEDocPeer::modoAtual() const {
    std::lock_guard lock(mutex_);
    return modo_;
}

void ManagerEDocPeer::ambiente(int tpAmb) {
    std::lock_guard lock(mutex_);
    ambiente_ = tpAmb;
}

void ManagerEDocPeer::numeroAutomatico(bool on) {
    std::lock_guard lock(mutex_);
    numeroAutomatico_ = on;
}

void ManagerEDocPeer::vencimentoCertificado(const QString& data) {
    std::lock_guard lock(mutex_);
    vencimento_ = data;
}

void ManagerEDocPeer::status(const QString& kind, const QByteArray& text) {
    std::lock_guard lock(mutex_);
    status_[kind] = text;
}

QStringList ManagerEDocPeer::cookies() const {
    std::lock_guard lock(mutex_);
    return cookies_;
}

QStringList ManagerEDocPeer::modosPedidos() const {
    std::lock_guard lock(mutex_);
    return modosPedidos_;
}

bool ManagerEDocPeer::admit(const RawRequest& request, Reply& refusal) {
    if (request.logged.path.startsWith(QLatin1String("/pdf/"))) return true;
    // The server library hands header values over percent-decoded.
    const QString cookie = QString::fromUtf8(cabecalho(request.headers, "Cookie").trimmed());
    if (!cookie.isEmpty()) {
        QString mascarado = cookie;
        const int senha = mascarado.indexOf(QLatin1String("&senha="));
        if (senha >= 0) mascarado = mascarado.left(senha + 7) + QStringLiteral("***") + (cookie.endsWith(QLatin1Char(';')) ? ";" : "");
        std::lock_guard lock(mutex_);
        cookies_ << mascarado;
    }
    const QString esperado = QStringLiteral("ManagerAPIWeb=cnpj=") + cnpj_ + QStringLiteral("&grupo=") + grupo_ +
                             QStringLiteral("&usuario=") + usuario_ + QStringLiteral("&senha=") + senha_ + QLatin1Char(';');
    if (cookie == esperado) return true;
    const QByteArray basica = "Basic " + (usuario_ + QLatin1Char(':') + senha_).toUtf8().toBase64();
    if (cookie.isEmpty() && cabecalho(request.headers, "Authorization") == basica &&
        QString::fromUtf8(cabecalho(request.headers, "cnpj")) == cnpj_ &&
        QString::fromUtf8(cabecalho(request.headers, "grupo")) == grupo_)
        return true;
    ++refused_;
    refusal = Reply::text(401, {});
    return false;
}

Reply ManagerEDocPeer::responde(const QString& kind, const QString& operation, const Request& r) {
    std::lock_guard lock(mutex_);
    const QString ambiente = ambiente_ == 1 ? QStringLiteral("1 - Produção") : QStringLiteral("2 - Homologação");
    if (operation == QLatin1String("status")) {
        if (status_.contains(kind)) return Reply::text(200, status_[kind]);
        return Reply::text(200, (QStringLiteral("AMBIENTE=") + ambiente + QStringLiteral("|MODOATUAL=") + modo_ +
                                 QStringLiteral("|SCAN=107 Serviço SVC em Operação|NORMAL=107 Serviço em Operação|"
                                                "[Estatística]|Documentos=0"))
                                    .toUtf8());
    }
    if (operation == QLatin1String("modo")) {
        if (!item(r.query, QStringLiteral("GETVENCIMENTOCERTIFICADO")).isNull())
            return Reply::text(200, vencimento_.toUtf8());
        const QString unidade = item(r.query, QStringLiteral("ImprimirUnidadeTributada"));
        if (!unidade.isNull()) {
            modosPedidos_ << QStringLiteral("ImprimirUnidadeTributada=") + unidade;
            return Reply::text(200, "x|Configuração de impressão alterada");
        }
        const QString config = item(r.query, QStringLiteral("getconfig"));
        if (config == QLatin1String("1"))
            return Reply::text(200, QByteArray("NumeroAutomatico=") + (numeroAutomatico_ ? "1" : "0"));
        if (!config.isNull())
            return Reply::text(200, (QStringLiteral("ModoOperacao=") + modo_ + QStringLiteral("\r\nAMBIENTE=") +
                                     QString::number(ambiente_))
                                        .toUtf8());
        const QString novo = item(r.query, QStringLiteral("Modo"));
        if (!novo.isNull()) {
            modosPedidos_ << novo;
            static const QStringList kValidos = {QStringLiteral("NORMAL"), QStringLiteral("FSDA"), QStringLiteral("SVCAN"),
                                                 QStringLiteral("SVCRS"),  QStringLiteral("EPEC"), QStringLiteral("SVCSP")};
            if (!kValidos.contains(novo.toUpper()))
                return Reply::text(200, "EXCEPTION|EspdManModoInvalidoException|Modo de operação inválido");
            modo_ = novo.toUpper();
            return Reply::text(200, (QStringLiteral("x|Modo de operação alterado para ") + novo).toUtf8());
        }
        return Reply::text(400, "modo: parâmetro desconhecido");
    }
    if (operation == QLatin1String("xml")) {
        const QString chave = item(r.query, QStringLiteral("ChaveNota"));
        if (!documentos_.contains(chave)) return Reply::text(200, naoEncontrada(kind));
        return Reply::text(200, documentos_[chave].xml.toUtf8());
    }
    if (operation == QLatin1String("imprime")) {
        const QString chave = item(r.query, QStringLiteral("ChaveNota"));
        if (!documentos_.contains(chave)) return Reply::text(200, naoEncontrada(kind));
        return Reply::text(200, (baseUrl() + QStringLiteral("/pdf/") + chave + QStringLiteral(".pdf")).toUtf8());
    }
    if (operation == QLatin1String("consulta") &&
        item(r.query, QStringLiteral("Campos")).compare(QLatin1String("xmlcancdestinatario"), Qt::CaseInsensitive) == 0) {
        const QString filtro = item(r.query, QStringLiteral("Filtro"));
        const QString chave = filtro.startsWith(QLatin1String("chave=")) ? filtro.mid(6) : filtro;
        if (!documentos_.contains(chave)) return Reply::text(200, naoEncontrada(kind));
        return Reply::text(200, (QStringLiteral("<![CDATA[") + documentos_[chave].xmlCancelamento + QStringLiteral("]]>")).toUtf8());
    }
    return Reply::text(404, "operação não conhecida pelo fake");
}

}  // namespace fakes
