// The fake manager's cancellations (NF-e, CT-e, NFS-e) and the NFS-e XML export.
#include "fakes/ManagerEDocPeer.h"

#include <QDateTime>

namespace fakes {

namespace {

// The name matches in any case and the loop runs to the end, so a field sent twice gives its last
// value. An absent field gives an empty string, the same as one sent empty.
QString campoForm(const Request& r, const char* nome) {
    QString valor;
    for (const auto& [n, v] : r.form)
        if (n.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) valor = v;
    return valor;
}

}  // namespace

void ManagerEDocPeer::rotasCancelamento() {
    // kind points to a string literal, so the pointer copied into the handler stays valid after
    // the loop ends.
    for (const char* kind : {"nfe", "cte"})
        on("POST", QStringLiteral("/ManagerAPIWeb/") + QLatin1String(kind) + QStringLiteral("/cancela"),
           [this, kind](const Request& r) { return cancela(QLatin1String(kind), r); });
    on("POST", "/ManagerAPIWeb/nfse/cancela", Reply::text(200, "x|x|Cancelamento da NFSe solicitado"));
    on("POST", "/ManagerAPIWeb/nfse/exportaxml", [this](const Request& r) {
        // The body is percent-decoded as one text, not read as form fields, so a "+" stays a "+".
        const QString texto = QString::fromUtf8(QByteArray::fromPercentEncoding(r.body.trimmed()));
        QString numero;
        // The nine characters of "NInicial=" are cut off, and if several lines carry it the last
        // wins. With none, numero stays empty and the address answered has no digits, which the
        // GET route below needs.
        for (const QString& linha : texto.split(QStringLiteral("\r\n")))
            if (linha.startsWith(QLatin1String("NInicial="))) numero = linha.mid(9);
        std::lock_guard lock(mutex_);
        exportacoesNFSe_ << texto;
        return Reply::text(200, (baseUrl() + QStringLiteral("/xml/nfse-") + numero + QStringLiteral(".xml")).toUtf8());
    });
    on("GET", "/xml/nfse-([0-9]+)\\.xml", [](const Request& r) {
        // The number is cut out by length: "/xml/nfse-" takes 10 characters and ".xml" takes 4, so
        // "/xml/nfse-123.xml", 17 long, gives mid(10, 3) = "123".
        const QString numero = r.path.mid(10, r.path.size() - 14);
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CompNfse><Nfse><InfNfse><Numero>" + numero.toUtf8() +
                               "</Numero><Discriminacao>Servi\xc3\xa7o de manuten\xc3\xa7\xc3\xa3o</Discriminacao></InfNfse></Nfse></CompNfse>";
        return Reply{200, xml, "text/xml; charset=utf-8", {}};
    });
}

// Scripts the answer for one document, under the same "kind/chave" key that cancela builds.
// cancela reads it without removing it, so it answers repeated attempts too.
void ManagerEDocPeer::recusaCancelamento(const QString& kind, const QString& chave, const QByteArray& resposta) {
    std::lock_guard lock(mutex_);
    recusasCancelamento_[kind + QLatin1Char('/') + chave] = resposta;
}

QStringList ManagerEDocPeer::exportacoesNFSe() const {
    std::lock_guard lock(mutex_);
    return exportacoesNFSe_;
}

// A known document turns CANCELADA with a protocol, a date and its cancellation XML; a scripted
// refusal answers its text and changes nothing.
Reply ManagerEDocPeer::cancela(const QString& kind, const Request& r) {
    const QString chave = campoForm(r, "ChaveNota");
    std::lock_guard lock(mutex_);
    Inutilizacao pedido;
    pedido.kind = kind;
    pedido.campos = r.form;
    // The request is kept before any check, so refused attempts and those for unknown documents
    // are in the list as well.
    cancelamentos_ << pedido;
    const QString k = kind + QLatin1Char('/') + chave;
    // The scripted answer comes before the lookup, so it is given even for a document that
    // conhecida doesn't know.
    if (recusasCancelamento_.contains(k)) return Reply::text(200, recusasCancelamento_.value(k));
    if (!conhecida(kind, chave)) return Reply::text(200, kind == QLatin1String("cte") ? "EXCEPTION|EspdManCTeHandleNotFoundException|Handle não encontrado"
                                                                                      : "EXCEPTION|EspdManNFeHandleNotFoundException|Handle não encontrado");
    // A copy of the state before the cancellation. The checks below read it, and it later fills
    // the stored records where they are still empty.
    const Resultado antes = completo(kind, chave);
    // The authority cancels only an authorised document.
    const QString nome = kind == QLatin1String("cte") ? QStringLiteral("CT-e") : QStringLiteral("NF-e");
    const QString situacao = antes.situacao.toUpper();
    // The refusals from here on leave the first field empty ("|218|..."), where a success carries
    // the cancellation protocol. The comparison is in upper case, so the stored case doesn't
    // matter.
    if (situacao == QLatin1String("CANCELADA"))
        return Reply::text(200, (QStringLiteral("|218|Rejeição: ") + nome + QStringLiteral(" já está cancelada na base de dados da SEFAZ")).toUtf8());
    if (situacao == QLatin1String("DENEGADA"))
        return Reply::text(200, (QStringLiteral("|205|Rejeição: ") + nome + QStringLiteral(" está denegada na base de dados da SEFAZ")).toUtf8());
    // This also catches an empty situation, so a document with no result yet can't be cancelled.
    if (situacao != QLatin1String("AUTORIZADA"))
        return Reply::text(200, (QStringLiteral("|217|Rejeição: ") + nome + QStringLiteral(" não consta na base de dados da SEFAZ")).toUtf8());
    // Within the authority's deadline: 24 hours from the authorisation.
    // Dates in the document's time zone, as the authorisation's.
    const QDateTime agora = agoraNoFuso(k);
    // A text in another format, or an empty one, gives an invalid date, and the deadline check is
    // then skipped unless the verdict below supplies a valid one.
    QDateTime autorizada = QDateTime::fromString(antes.dataAutorizacao, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const auto parecer = pareceres_.find(k);
    if (parecer != pareceres_.end() && parecer->recebimento.isValid()) autorizada = parecer->recebimento;
    // The deadline holds for the NF-e alone, and the limit itself still passes: authorised at
    // 10:00:00, a cancel at 10:00:00 the next day goes on and one at 10:00:01 is refused.
    if (kind == QLatin1String("nfe") && autorizada.isValid() && autorizada.addSecs(24 * 3600) < agora)
        return Reply::text(200, "|501|Rejeição: Prazo de cancelamento superior ao previsto na Legislação");
    // The cancellation event, as the manager writes it at its own clock (the CT-e's in the zone sent).
    {
        const QString fuso = campoForm(r, "fuso").trimmed();
        // The CT-e event gets a fixed local time and the zone sent, or -03:00 if that is blank.
        // For the NF-e, a zero offset is turned into -03:00 with the instant kept, so 12:00 UTC is
        // written as 09:00:00-03:00.
        const QString momento = kind == QLatin1String("cte")
                                    ? QStringLiteral("2026-12-16T09:15:00") + (fuso.isEmpty() ? QStringLiteral("-03:00") : fuso)
                                    : agora.toOffsetFromUtc(agora.offsetFromUtc() == 0 ? -3 * 3600 : agora.offsetFromUtc()).toString(Qt::ISODate);
        AutoridadeCTe::Evento evento{kind, QStringLiteral("110111"), chave, momento, ambiente_,
                                     {{QStringLiteral("nProt"), antes.protocolo}, {QStringLiteral("xJust"), campoForm(r, "Justificativa")}}};
        const auto juizo = AutoridadeCTe(autoridade_.pastaEsquemas()).examinaEvento(evento);
        // The "-evento/" in the key keeps this verdict apart from one on the document itself. It
        // is stored before the test, so a refused event can be looked up too, while the document
        // stays unchanged.
        pareceresFrete_[kind + QStringLiteral("-evento/") + chave] = juizo;
        if (!juizo.autorizado()) return Reply::text(200, (QLatin1Char('|') + juizo.cstat + QLatin1Char('|') + juizo.motivo).toUtf8());
    }
    // documentos_ is keyed by chave alone, unlike resultados_, which uses "kind/chave". The lookup
    // creates the entry if there is none.
    Documento& d = documentos_[chave];
    if (d.xml.isEmpty()) d.xml = antes.xml;
    Resultado& res = resultados_[k];
    // Only empty fields are filled, so values already stored stay, and a result created just now
    // still keeps the authorisation data next to the cancellation.
    if (res.protocolo.isEmpty()) res.protocolo = antes.protocolo;
    if (res.dataAutorizacao.isEmpty()) res.dataAutorizacao = antes.dataAutorizacao;
    if (res.xml.isEmpty()) res.xml = antes.xml;
    // The protocol follows from the key, so a test can predict it: a chave ending in 12345678
    // gives 235260012345678.
    const QString protocolo = QStringLiteral("2352600") + chave.right(8);
    res.situacao = QStringLiteral("CANCELADA");
    res.cstat = QStringLiteral("135");
    res.protocoloCancelamento = protocolo;
    res.dataCancelamento = agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (kind == QLatin1String("cte")) {
        res.motivo = QStringLiteral("Evento registrado e vinculado a CT-e");
        d.xmlCancelamento = QStringLiteral("<procEventoCTe versao=\"4.00\"><eventoCTe><infEvento><chCTe>") + chave +
                            QStringLiteral("</chCTe></infEvento></eventoCTe><retEventoCTe><infEvento><nProt>") + protocolo +
                            QStringLiteral("</nProt></infEvento></retEventoCTe></procEventoCTe>");
    } else {
        res.motivo = QStringLiteral("Cancelamento de NF-e homologado");
        d.xmlCancelamento = QStringLiteral("<procCancNFe versao=\"4.00\"><cancNFe><infCanc><chNFe>") + chave +
                            QStringLiteral("</chNFe></infCanc></cancNFe><retCancNFe><infCanc><nProt>") + protocolo +
                            QStringLiteral("</nProt></infCanc></retCancNFe></procCancNFe>");
    }
    return Reply::text(200, (protocolo + QStringLiteral("|135|") + res.motivo).toUtf8());
}

}  // namespace fakes
