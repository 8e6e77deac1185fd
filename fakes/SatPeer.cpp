/*
 * Keeps coupons by integration id and answers in plain text, the fields joined by delimitador_.
 * envia() records a coupon in registros_, consulta() reports it and cancela() finds it by its key
 * and moves it from 06000 to 07000. Outcomes scripted for an id or key are looked at before that
 * state. admit() wants the exact log-in cookie except for PDF downloads. mutex_ guards the shared
 * state and is not recursive, so chave() and junta() take no lock and can be called by handlers
 * that hold it.
 */
#include "fakes/SatPeer.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace fakes {

namespace {

// A PDF skeleton with an empty page tree, sent for every key.
const QByteArray kPdfCupom = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";

// Names match in any case and the first match wins; a missing name gives an empty string. The cut
// is at the first "=", so "filtro=idintegracao=15" gives "idintegracao=15". Values are not
// percent-decoded.
QString itemDaConsulta(const QString& query, const QString& nome) {
    for (const QString& parte : query.split(QLatin1Char('&'))) {
        const int igual = parte.indexOf(QLatin1Char('='));
        if (igual > 0 && parte.left(igual).compare(nome, Qt::CaseInsensitive) == 0) return parte.mid(igual + 1);
    }
    return {};
}

// Trimming comes before decoding, so line breaks sent as %0D%0A survive and envia() can find its
// lines by them.
QString corpo(const Request& r) { return QString::fromUtf8(QByteArray::fromPercentEncoding(r.body.trimmed())); }

}  // namespace

SatPeer::SatPeer(QString cnpj, QString grupo, QString usuario, QString senha)
    : cnpj_(std::move(cnpj)), grupo_(std::move(grupo)), usuario_(std::move(usuario)), senha_(std::move(senha)) {
    on("POST", "/ManagerAPIWeb/nfce/envia", [this](const Request& r) { return envia(r); });
    on("GET", "/ManagerAPIWeb/nfce/consultaoffline", [this](const Request& r) { return consulta(r); });
    on("POST", "/ManagerAPIWeb/nfce/cancela", [this](const Request& r) { return cancela(r); });
    on("GET", "/ManagerAPIWeb/nfce/imprime", [this](const Request& r) { return imprime(r); });
    on("GET", "/pdf/[0-9]+\\.pdf", Reply{200, kPdfCupom, "application/pdf", {}});
}

// Builds 44 digits: a fixed 22, the id padded to 21 and a final 0. Id 15 becomes nineteen zeros
// and "15" in the middle. The same id always gives the same key, which lets cancela() find a
// coupon by building keys again.
QString SatPeer::chave(const QString& id) {
    return QStringLiteral("3526121122233300018159") + QStringLiteral("%1").arg(id, 21, QLatin1Char('0')) + QLatin1Char('0');
}

void SatPeer::delimitador(const QString& d) {
    std::lock_guard lock(mutex_);
    delimitador_ = d;
}

// The outcome stays in force for every later send of the id. The status is stored only for an
// accepted send and lets a query report something other than the 06000 the send answered.
void SatPeer::envio(const QString& id, Envio e, const QString& statusConsulta) {
    std::lock_guard lock(mutex_);
    envio_[id] = {e, statusConsulta};
}

void SatPeer::respostaConsulta(const QString& id, const QString& texto) {
    std::lock_guard lock(mutex_);
    respostasConsulta_[id] = texto;
}

// Takes the coupon's key, not its integration id; each entry refuses one cancellation.
void SatPeer::recusaCancelamento(const QString& c) {
    std::lock_guard lock(mutex_);
    recusas_ << c;
}

// Puts a coupon in place without a send. The number comes from the counter envia() also uses, so
// registering an id again gives it a new one.
void SatPeer::registra(const QString& id, const QString& status) {
    std::lock_guard lock(mutex_);
    registros_[id] = {status, QString::number(++numero_ + 1000)};
}

// After this a query finds nothing under the id, and a send is no longer taken for a duplicate.
void SatPeer::esquece(const QString& id) {
    std::lock_guard lock(mutex_);
    registros_.remove(id);
}

QList<SatPeer::Impressao> SatPeer::impressoes() const {
    std::lock_guard lock(mutex_);
    return impressoes_;
}

QStringList SatPeer::envios() const {
    std::lock_guard lock(mutex_);
    return envios_;
}

QStringList SatPeer::cancelamentos() const {
    std::lock_guard lock(mutex_);
    return cancelamentos_;
}

QStringList SatPeer::cookies() const {
    std::lock_guard lock(mutex_);
    return cookies_;
}

// Reads delimitador_ without a lock, so the caller must hold mutex_.
QString SatPeer::junta(const QStringList& campos) const { return campos.join(delimitador_); }

bool SatPeer::admit(const RawRequest& request, Reply& refusal) {
    // The address given by imprime() can be opened without the log-in cookie.
    if (request.logged.path.startsWith(QLatin1String("/pdf/"))) return true;
    QByteArray bruto;
    for (const auto& [n, v] : request.headers)
        if (n.compare("Cookie", Qt::CaseInsensitive) == 0) bruto = v;
    const QString cookie = QString::fromUtf8(bruto.trimmed());
    {
        std::lock_guard lock(mutex_);
        QString mascarado = cookie;
        // Everything after "&senha=", whose 7 characters are kept, is replaced, so the stored
        // cookie never holds the password. Refused cookies are recorded too, empty ones are not.
        const int senha = mascarado.indexOf(QLatin1String("&senha="));
        if (senha >= 0) mascarado = mascarado.left(senha + 7) + QStringLiteral("***;");
        if (!cookie.isEmpty()) cookies_ << mascarado;
    }
    // The cookie is compared as one string, so the order of its parts and the closing semicolon
    // count.
    if (cookie == QStringLiteral("ManagerAPIWeb=cnpj=") + cnpj_ + QStringLiteral("&grupo=") + grupo_ + QStringLiteral("&usuario=") + usuario_ +
                      QStringLiteral("&senha=") + senha_ + QLatin1Char(';'))
        return true;
    refusal = Reply::text(401, {});
    return false;
}

Reply SatPeer::envia(const Request& r) {
    const QString texto = corpo(r);
    // The id must fill a whole line, so a longer field name ending in "IdIntegracao" does not
    // match. Without such a line the id is empty.
    static const QRegularExpression linhaId(QStringLiteral("(?:^|\\r\\n)IdIntegracao=([0-9]+)(?:\\r\\n|$)"));
    const QString id = linhaId.match(texto).captured(1);
    std::lock_guard lock(mutex_);
    envios_ << texto;
    // An id with no script is accepted with 06000. The other three outcomes return before anything
    // is registered, so a query afterwards finds only what was there before.
    const auto [envio, statusConsulta] = envio_.value(id, {Envio::Aceito, QStringLiteral("06000")});
    switch (envio) {
    case Envio::Vazio:
        return Reply::text(200, {});
    case Envio::Excecao:
        return Reply::text(200, junta({QStringLiteral("x"), QStringLiteral("EspdManSATException"), QStringLiteral("SAT não responde")}).toUtf8());
    case Envio::Recusado:
        return Reply::text(200, junta({QStringLiteral("0"), QString(), QStringLiteral("06010"), QStringLiteral("Erro de validação do conteúdo")}).toUtf8());
    case Envio::Aceito:
        break;
    }
    // A coupon the SAT issued (or cancelled) is never issued again under its integration id.
    const auto emitido = registros_.constFind(id);
    // A coupon with any other status may be sent again; it is then replaced and gets a new number.
    if (emitido != registros_.constEnd() && (emitido->status == QLatin1String("06000") || emitido->status == QLatin1String("07000")))
        return Reply::text(200, junta({QStringLiteral("0"), QString(), QStringLiteral("06010"),
                                       QStringLiteral("Rejeição: Duplicidade de CF-e, IdIntegracao ") + id + QStringLiteral(" já emitido sob a chave ") +
                                           chave(id)})
                                    .toUtf8());
    registros_[id] = {statusConsulta, QString::number(++numero_ + 1000)};
    // The first field is "1" with the id right behind it: id 15 gives "115".
    return Reply::text(200, junta({QStringLiteral("1") + id, chave(id), QStringLiteral("06000"), QStringLiteral("Emitido com sucesso"),
                                   QStringLiteral("CFe autorizado")})
                                .toUtf8());
}

Reply SatPeer::consulta(const Request& r) {
    const QString filtro = itemDaConsulta(r.query, QStringLiteral("filtro"));
    const QString id = filtro.section(QLatin1Char('='), 1);
    std::lock_guard lock(mutex_);
    // A scripted text is sent as it stands, before the filter is checked and even for an id never
    // registered.
    if (respostasConsulta_.contains(id)) return Reply::text(200, respostasConsulta_[id].toUtf8());
    if (itemDaConsulta(r.query, QStringLiteral("consulta")) != QLatin1String("sat") ||
        filtro.section(QLatin1Char('='), 0, 0).compare(QLatin1String("idintegracao"), Qt::CaseInsensitive) != 0 || !registros_.contains(id))
        return Reply::text(200, "Nenhum registro foi encontrado");
    // The check above proves the id is there; otherwise this operator would insert an empty
    // record.
    const Registro& reg = registros_[id];
    // Only 07000 reads as cancelled; every other status is worded EMITIDO while its code goes out
    // unchanged.
    const QString palavra = reg.status == QLatin1String("07000") ? QStringLiteral("CANCELADO") : QStringLiteral("EMITIDO");
    return Reply::text(200, junta({chave(id), id, reg.status, palavra, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                   QStringLiteral("10:30:00"), reg.numero, QStringLiteral("900004019"), QStringLiteral("50.00"),
                                   reg.status == QLatin1String("07000") ? QStringLiteral("Cupom cancelado") : QStringLiteral("Cupom emitido")})
                                .toUtf8());
}

Reply SatPeer::cancela(const Request& r) {
    const QString texto = corpo(r);
    // Drops the 10 characters of "chavenota="; a body without that start gives an empty key, which
    // matches no coupon.
    const QString c = texto.startsWith(QLatin1String("chavenota=")) ? texto.mid(10) : QString();
    std::lock_guard lock(mutex_);
    cancelamentos_ << texto;
    // removeOne takes out a single entry, so a second attempt goes on to the coupon's real state.
    if (recusas_.removeOne(c)) return Reply::text(200, junta({QStringLiteral("0"), QStringLiteral("07098"), QStringLiteral("Cupom fora do prazo de cancelamento")}).toUtf8());
    for (auto it = registros_.begin(); it != registros_.end(); ++it)
        if (chave(it.key()) == c) {
            // Only an issued coupon is cancelled, and once.
            if (it->status != QLatin1String("06000"))
                return Reply::text(200, junta({QStringLiteral("0"), QStringLiteral("07002"), QStringLiteral("Cupom inválido: o cupom não está emitido")}).toUtf8());
            // The coupon stays registered as cancelled, so a second cancellation meets 07002 and a
            // new send meets the duplicate refusal.
            it->status = QStringLiteral("07000");
            return Reply::text(200, junta({QStringLiteral("2") + it.key(), QStringLiteral("07000"), QStringLiteral("Cupom cancelado com sucesso")}).toUtf8());
        }
    return Reply::text(200, junta({QStringLiteral("0"), QStringLiteral("07001"), QStringLiteral("Cupom não encontrado")}).toUtf8());
}

Reply SatPeer::imprime(const Request& r) {
    const QString c = itemDaConsulta(r.query, QStringLiteral("ChaveNota"));
    // Printer mode records the key and printer and only confirms. Any other mode answers the PDF's
    // address as text, which the client then downloads; its route takes only keys made of digits.
    if (itemDaConsulta(r.query, QStringLiteral("ModoImpressao")) == QLatin1String("impressora")) {
        std::lock_guard lock(mutex_);
        impressoes_ << Impressao{c, itemDaConsulta(r.query, QStringLiteral("Impressora"))};
        return Reply::text(200, "Impressao enviada");
    }
    return Reply::text(200, (baseUrl() + QStringLiteral("/pdf/") + c + QStringLiteral(".pdf")).toUtf8());
}

}  // namespace fakes
