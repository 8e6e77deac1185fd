#include "fakes/ManagerEDocPeer.h"

namespace fakes {

ManagerEDocPeer::ManagerEDocPeer(QString cnpj, QString grupo, QString usuario, QString senha)
    : cnpj_(std::move(cnpj)), grupo_(std::move(grupo)), usuario_(std::move(usuario)), senha_(std::move(senha)) {
    answerNFe(QStringLiteral("envia"), "137|Nenhum documento localizado");
}

void ManagerEDocPeer::answerNFe(const QString& operation, const QByteArray& text, bool queued) {
    const QString caminho = QStringLiteral("/ManagerAPIWeb/nfe/") + operation;
    if (queued)
        queue("POST", caminho, Reply::text(200, text));
    else
        on("POST", caminho, Reply::text(200, text));
}

bool ManagerEDocPeer::admit(const RawRequest& request, Reply& refusal) {
    QByteArray cookie;
    for (const auto& [nome, valor] : request.headers)
        if (nome.compare("Cookie", Qt::CaseInsensitive) == 0) cookie = valor;
    // The server library hands header values over percent-decoded.
    const QString esperado = QStringLiteral("ManagerAPIWeb=cnpj=") + cnpj_ + QStringLiteral("&grupo=") + grupo_ +
                             QStringLiteral("&usuario=") + usuario_ + QStringLiteral("&senha=") + senha_ + QLatin1Char(';');
    if (QString::fromUtf8(cookie.trimmed()) == esperado) return true;
    ++refused_;
    refusal = Reply::text(401, {});
    return false;
}

}  // namespace fakes
