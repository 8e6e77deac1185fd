/*
 * Plays the manager's web API on top of FakeServer: lots, events, voidings and print orders come
 * in as form fields or percent-encoded text, and states, XML and PDFs go out. A document received
 * is noted in numeros_ under "kind/key" and judged by the authority classes; its outcome lives in
 * resultados_, where resolve() authorises it and cancelling or closing changes it, while
 * completo() fills in what the consults report. Business refusals travel as text in a 200 reply.
 * mutex_ guards this state: handlers and public methods take it, and helpers such as completo(),
 * conhecida(), examina() and consulta() expect it held.
 */
#include "fakes/ManagerEDocPeer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <cstdlib>

namespace fakes {

namespace {

// A PDF without pages, served for a known key whose document has no PDF of its own.
const QByteArray kPdfVazio = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";

// Searches the unmasked headers admit() is given; Request::header() would find the masked values.
QByteArray cabecalho(const Headers& headers, const char* nome) {
    for (const auto& [n, v] : headers)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// A query item by name, any case: its value, or a null string when missing.
QString item(const QString& query, const QString& nome) {
    for (const QString& parte : query.split(QLatin1Char('&'))) {
        // The first "=" splits, so a value may hold more of them. A name without "=" gives an
        // empty string that is not null: callers test isNull() to tell "asked without a value"
        // from "not asked". The query is already decoded, so a value holding "&" is cut there.
        const int igual = parte.indexOf(QLatin1Char('='));
        const QString n = igual < 0 ? parte : parte.left(igual);
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return igual < 0 ? QString(QLatin1String("")) : parte.mid(igual + 1);
    }
    return {};
}

// A form field by name, any case: the last value sent, or a null string when missing.
QString campo(const Request& r, const char* nome) {
    QString valor;
    for (const auto& [n, v] : r.form)
        if (n.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) valor = v;
    return valor;
}

// Builds "EXCEPTION|class|text". Kinds without a class of their own here, the NFS-e among them,
// get the NF-e's.
QByteArray naoEncontrada(const QString& kind) {
    // The manager names its MDF-e handles with the CT-e's class.
    const QString classe = kind == QLatin1String("cte") || kind == QLatin1String("mdfe") ? QStringLiteral("EspdManCTeHandleNotFoundException")
                           : kind == QLatin1String("nfce")                              ? QStringLiteral("EspdManNFCeHandleNotFoundException")
                                                                                        : QStringLiteral("EspdManNFeHandleNotFoundException");
    return (QStringLiteral("EXCEPTION|") + classe + QStringLiteral("|Handle não encontrado para a chave informada")).toUtf8();
}

}  // namespace

// FakeServer answers with the first route that matches, so the order of these registrations
// matters: exact paths stand before the patterns that would match them as well.
ManagerEDocPeer::ManagerEDocPeer(QString cnpj, QString grupo, QString usuario, QString senha)
    : cnpj_(std::move(cnpj)), grupo_(std::move(grupo)), usuario_(std::move(usuario)), senha_(std::move(senha)) {
    // What recebeLote() answers to a post that is no lot; answerNFe("envia", …) replaces it.
    respostaEnvia_ = "137|Nenhum documento localizado";
    rotasNFSe();
    rotasCancelamento();
    // Exact paths, so that answerNFe(…, queued) puts its one-off replies before these.
    on("POST", "/ManagerAPIWeb/nfe/envia", [this](const Request& r) { return recebeLote(QStringLiteral("nfe"), r); });
    on("POST", "/ManagerAPIWeb/nfce/envia", [this](const Request& r) { return recebeLote(QStringLiteral("nfce"), r); });
    on("POST", "/ManagerAPIWeb/cte/envia", [this](const Request& r) { return recebeCTe(r); });
    on("POST", "/ManagerAPIWeb/mdfe/envia", [this](const Request& r) { return recebeMDFe(r); });
    // The lambdas keep `kind` and `op` as plain pointers, which is sound because they point to
    // string literals, alive for the whole run.
    for (const char* kind : {"nfe", "cte", "mdfe", "nfce"})
        for (const char* op : {"resolve", "descarta"})
            on("POST", QStringLiteral("/ManagerAPIWeb/") + QLatin1String(kind) + QLatin1Char('/') + QLatin1String(op),
               [this, kind, op](const Request& r) { return resolve(QLatin1String(kind), QLatin1String(op), r); });
    // Exact paths first, so that a scripted one-off reply of a kind goes before them.
    for (const char* kind : {"nfe", "nfce", "cte", "mdfe", "nfse"})
        on("POST", QStringLiteral("/ManagerAPIWeb/") + QLatin1String(kind) + QStringLiteral("/email"), [this](const Request& r) { return recebeEmail(r); });
    on("POST", "/ManagerAPIWeb/([a-z]+)/email", [this](const Request& r) { return recebeEmail(r); });
    for (const char* op : {"cancela", "encerra", "inccond"})
        on("POST", QStringLiteral("/ManagerAPIWeb/mdfe/") + QLatin1String(op), [this, op](const Request& r) { return eventoMDFe(QLatin1String(op), r); });
    for (const char* kind : {"nfe", "nfse", "cte", "nfce"})
        on("POST", QStringLiteral("/ManagerAPIWeb/") + QLatin1String(kind) + QStringLiteral("/inutiliza"),
           [this, kind](const Request& r) { return recebeInutilizacao(QLatin1String(kind), r); });
    // The NF-e's and the CT-e's are in rotasCancelamento().
    on("POST", "/ManagerAPIWeb/nfce/cancela", [this](const Request& r) { return recebeCancelamento(QStringLiteral("nfce"), r); });
    on("POST", "/ManagerAPIWeb/printmanager", [this](const Request& r) {
        // The body is one percent-encoded text, not a form: "a=1%0D%0Ab=2" is recorded as the two
        // lines "a=1" and "b=2" of a single order.
        const QStringList linhas =
            QString::fromUtf8(QByteArray::fromPercentEncoding(r.body.trimmed())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        std::lock_guard lock(mutex_);
        reimpressoes_ << linhas;
        return Reply::text(200, "OK|Reimpressão enviada ao Print Manager");
    });
    // Takes the GET operations of all kinds; the handler is not given the groups of the route's
    // pattern, so the path is matched once more to get kind and operation.
    on("GET", "/ManagerAPIWeb/([a-z]+)/([a-z]+)", [this](const Request& r) {
        static const QRegularExpression caminho(QStringLiteral("^/ManagerAPIWeb/([a-z]+)/([a-z]+)$"));
        const auto m = caminho.match(r.path);
        return responde(m.captured(1), m.captured(2), r);
    });
    on("GET", "/pdf/([0-9]+)\\.pdf", [this](const Request& r) {
        // Strips "/pdf/" (5 characters) and ".pdf" (4): a 44-digit key makes a path of 53, and 53
        // - 9 gives the 44 back.
        const QString chave = r.path.mid(5, r.path.size() - 9);
        std::lock_guard lock(mutex_);
        // A key is served when a document was set for it, when "imprime" handed out its link
        // before, or when it is a known NFC-e or NF-e. Other kinds therefore need one of the first
        // two.
        if (!documentos_.contains(chave) && !pdfsDados_.contains(chave) && !conhecida(QStringLiteral("nfce"), chave) &&
            !conhecida(QStringLiteral("nfe"), chave))
            return Reply::text(404, "não encontrado");
        const QByteArray pdf = documentos_.value(chave).pdf.isEmpty() ? kPdfVazio : documentos_.value(chave).pdf;
        return Reply{200, pdf, "application/pdf", {}};
    });
}

void ManagerEDocPeer::answerNFe(const QString& operation, const QByteArray& text, bool queued) {
    // A standing reply for "envia" is kept as text and the route left alone; replacing its handler
    // would stop lots from being recorded and judged.
    if (operation == QLatin1String("envia") && !queued) {
        std::lock_guard lock(mutex_);
        respostaEnvia_ = text;
        return;
    }
    const QString caminho = QStringLiteral("/ManagerAPIWeb/nfe/") + operation;
    if (queued)
        queue("POST", caminho, Reply::text(200, text));
    else
        on("POST", caminho, Reply::text(200, text));
}

void ManagerEDocPeer::answer(const QString& kind, const QString& operation, const QByteArray& text) {
    // queue() finds the route by the exact path, so the text goes out once, ahead of the handler.
    // The handler does not run for that request, which thus leaves no trace in the peer's lists.
    queue("POST", QStringLiteral("/ManagerAPIWeb/") + kind + QLatin1Char('/') + operation, Reply::text(200, text));
}

QList<ManagerEDocPeer::Email> ManagerEDocPeer::emails() const {
    std::lock_guard lock(mutex_);
    return emails_;
}

void ManagerEDocPeer::aoReceberEmail(std::function<void(const Email&)> aviso) {
    std::lock_guard lock(mutex_);
    avisoEmail_ = std::move(aviso);
}

// The whole list percent-encoded: name=value lines joined by CR LF.
Reply ManagerEDocPeer::recebeEmail(const Request& r) {
    Email e;
    // The path splits at "/" into an empty part, "ManagerAPIWeb", the kind and "email", so section
    // 2 is the kind.
    e.kind = r.path.section(QLatin1Char('/'), 2, 2);
    e.texto = QString::fromUtf8(QByteArray::fromPercentEncoding(r.body.trimmed()));
    QString destinatario;
    for (const QString& linha : e.texto.split(QStringLiteral("\r\n"))) {
        const int igual = linha.indexOf(QLatin1Char('='));
        // A line without "=", or one that begins with it, is kept whole as a name with a null
        // value, so nothing of the text is lost.
        if (igual > 0) e.campos.append({linha.left(igual), linha.mid(igual + 1)});
        else e.campos.append({linha, QString()});
        // 18 and 13 are the lengths of the prefixes with their "=". When both lines occur, the
        // later one names the recipient.
        if (linha.startsWith(QLatin1String("EmailDestinatario="))) destinatario = linha.mid(18);
        if (linha.startsWith(QLatin1String("EmailTomador="))) destinatario = linha.mid(13);
    }
    std::function<void(const Email&)> aviso;
    {
        std::lock_guard lock(mutex_);
        emails_ << e;
        // Copied under the lock and called after its release, so that the callback can use the
        // peer's own methods.
        aviso = avisoEmail_;
    }
    if (aviso) aviso(e);
    // The mail is recorded and announced before this refusal, so a test sees it even without a
    // recipient.
    if (destinatario.isEmpty()) return Reply::text(200, "EXCEPTION|EspdManEmailException|Destinatário não informado");
    return Reply::text(200, (QStringLiteral("OK,E-mail enviado para ") + destinatario).toUtf8());
}

// The first field of exactly this name, case included; the free campo() ignores case and takes the
// last one.
QString ManagerEDocPeer::Inutilizacao::campo(const QString& nome) const {
    for (const auto& [n, v] : campos)
        if (n == nome) return v;
    return {};
}

QList<ManagerEDocPeer::Inutilizacao> ManagerEDocPeer::inutilizacoes() const {
    std::lock_guard lock(mutex_);
    return inutilizacoes_;
}

void ManagerEDocPeer::falhaConsulta(const QString& kind, const QByteArray& text) {
    std::lock_guard lock(mutex_);
    // Texts line up per kind, and responde() spends one on each consult of that kind before it
    // looks at the consult's fields or filter.
    falhasConsulta_[kind] << text;
}

void ManagerEDocPeer::respostaInutilizacao(const QString& kind, const QByteArray& text) {
    std::lock_guard lock(mutex_);
    // Stands until replaced and also answers ranges that overlap a voided one; a number already
    // used is still refused with 241 first. A text containing "|102|" has the range recorded as
    // voided.
    respostasInutilizacao_[kind] = text;
}

Reply ManagerEDocPeer::recebeInutilizacao(const QString& kind, const Request& r) {
    Inutilizacao i;
    i.kind = kind;
    i.campos = r.form;
    // The CT-e's voiding carries a further percent-encoded text in "arquivo"; its lines are split
    // out for the test.
    if (kind == QLatin1String("cte"))
        i.linhasArquivo = QString::fromUtf8(QByteArray::fromPercentEncoding(i.campo(QStringLiteral("arquivo")).toUtf8()))
                              .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::lock_guard lock(mutex_);
    // Recorded before the checks, so refused requests are listed as well.
    inutilizacoes_ << i;
    // The authority voids no number a document of the series already holds (authorised,
    // cancelled or denied), nor a range that reaches numbers it voided before.
    const bool cte = kind == QLatin1String("cte");
    const QString campoInicial = cte ? QStringLiteral("CTIni") : QStringLiteral("NFIni");
    // Ranges overlap when each begins no later than the other ends: with 10 to 20 voided, 15 to 30
    // is refused, as 15 <= 20 and 30 >= 10. A missing or unreadable number reads as 0, and an
    // initial number of 0 skips both checks and leaves the range unrecorded.
    const qint64 inicial = i.campo(campoInicial).toLongLong(), final_ = i.campo(cte ? QStringLiteral("CTFin") : QStringLiteral("NFFin")).toLongLong();
    // Both spellings are tried because Inutilizacao::campo() minds the case.
    const QString cnpj = i.campo(QStringLiteral("CNPJ")).isEmpty() ? i.campo(QStringLiteral("cnpj")) : i.campo(QStringLiteral("CNPJ"));
    // A reply scripted for the kind stands for the authority's own.
    for (const Faixa& f : respostasInutilizacao_.contains(kind) ? QList<Faixa>() : inutilizadas_)
        if (inicial > 0 && f.kind == kind && f.cnpj == cnpj && f.serie.toLongLong() == i.campo(QStringLiteral("Serie")).toLongLong() &&
            inicial <= f.final_ && final_ >= f.inicial)
            return Reply::text(200, "0|256|Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ");
    if (inicial > 0)
        for (auto n = numeros_.cbegin(); n != numeros_.cend(); ++n) {
            // numeros_ holds all kinds together, told apart by the "kind/" before the key; what
            // follows it is the key completo() needs.
            if (!n.key().startsWith(kind + QLatin1Char('/'))) continue;
            const qint64 numero = n.value().first.toLongLong();
            // Series are compared as numbers, so "001" and "1" are the same one.
            if (numero < inicial || numero > final_ || n.value().second.toLongLong() != i.campo(QStringLiteral("Serie")).toLongLong()) continue;
            const QString situacao = completo(kind, n.key().mid(kind.size() + 1)).situacao.toUpper();
            if (situacao == QLatin1String("AUTORIZADA") || situacao == QLatin1String("CANCELADA") || situacao == QLatin1String("DENEGADA"))
                return Reply::text(200, (QStringLiteral("0|241|Rejeição: Um número da faixa já foi utilizado [nNF:") + n.value().first + QLatin1Char(']')).toUtf8());
        }
    // The CT-e 4.00 has no voiding service: the authority answers that it is not provided (the code
    // is the fake's own).
    const QByteArray resposta = respostasInutilizacao_.value(
        kind, kind == QLatin1String("cte") ? QByteArray("0|999|Rejeição: Serviço de inutilização não previsto no CT-e 4.00")
                                           : QByteArray("135790|102|Inutilização de número homologado"));
    // Only a reply with code 102 makes the range voided, as the default one does and the CT-e's
    // 999 does not. examina() then refuses the numbers in it with 206.
    if (resposta.contains("|102|") && inicial > 0) inutilizadas_.append(Faixa{kind, cnpj, i.campo(QStringLiteral("Serie")), inicial, final_});
    return Reply::text(200, resposta);
}

QList<ManagerEDocPeer::Inutilizacao> ManagerEDocPeer::cancelamentos() const {
    std::lock_guard lock(mutex_);
    return cancelamentos_;
}

QList<QStringList> ManagerEDocPeer::reimpressoes() const {
    std::lock_guard lock(mutex_);
    return reimpressoes_;
}

// The cancellation of an authorised document: CANCELADA, with its protocol and date, in the consults after it.
Reply ManagerEDocPeer::recebeCancelamento(const QString& kind, const Request& r) {
    // A cancellation is kept in the same record as a voiding, with just the kind and the form's
    // fields filled.
    Inutilizacao c;
    c.kind = kind;
    c.campos = r.form;
    const QString chave = c.campo(QStringLiteral("ChaveNota"));
    std::lock_guard lock(mutex_);
    // Listed before any check, so attempts on unknown or unauthorised documents count too.
    cancelamentos_ << c;
    if (!conhecida(kind, chave)) return Reply::text(200, naoEncontrada(kind));
    // Works on the completed copy and stores it whole at the end. completo() makes up protocol,
    // date and XML just for the state AUTORIZADA, so without storing them they would vanish from
    // the consults once the state is CANCELADA.
    Resultado res = completo(kind, chave);
    if (res.situacao != QLatin1String("AUTORIZADA"))
        return Reply::text(200, "EXCEPTION|EspdManCancelamentoException|Documento não autorizado não pode ser cancelado");
    // Seven fixed digits and the last eight of the key: a key ending in 12345678 gives
    // 135261012345678, the same on each run.
    const QString protocolo = QStringLiteral("1352610") + chave.right(8);
    res.situacao = QStringLiteral("CANCELADA");
    res.cstat = QStringLiteral("135");
    res.motivo = QStringLiteral("Evento registrado e vinculado a NFC-e");
    res.protocoloCancelamento = protocolo;
    res.dataCancelamento = agoraNoFuso(kind + QLatin1Char('/') + chave).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    resultados_[kind + QLatin1Char('/') + chave] = res;
    return Reply::text(200, (protocolo + QStringLiteral("|135|Evento registrado e vinculado a NFC-e")).toUtf8());
}

// A lot ("incluirenviCTe", "idLote=N", …) or a single document ("Formato=tx2" and one CT-e); each
// CT-e from "incluirCTe" to the next, its key from "id_3=CTe…".
Reply ManagerEDocPeer::recebeCTe(const Request& r) {
    const QString arquivo = campo(r, "arquivo");
    std::lock_guard lock(mutex_);
    Lote lote;
    lote.texto = arquivo;
    QString chave, numero, serie;
    QStringList documento;
    // Finishes the document being read. The format has no closing mark, so this runs at the next
    // "incluirCTe" and once more after the last line. Without a key it does nothing, so the lot
    // counts the documents that had one.
    auto fecha = [&] {
        if (chave.isEmpty()) return;
        ++lote.blocos;
        lote.chaves << chave;
        numeros_[QStringLiteral("cte/") + chave] = {numero, serie};
        // The verdict overrides an outcome scripted for the key when it is a refusal; an accepted
        // document leaves the script as it is.
        rejeitaSeRecusado(QStringLiteral("cte"), chave, AutoridadeCTe(autoridade_.pastaEsquemas()).examinaCTe(documento.join(QLatin1Char('\n'))));
        chave.clear();
        numero.clear();
        serie.clear();
    };
    bool dentro = false;
    for (QString linha : arquivo.split(QLatin1Char('\n'))) {
        // The split is at LF alone; trimming also takes off the CR of a CR LF.
        linha = linha.trimmed();
        if (dentro) documento << linha;
        if (linha.startsWith(QLatin1String("idLote="))) lote.numero = linha.mid(7);
        else if (linha == QLatin1String("incluirCTe")) {
            fecha();
            // The key, number and series count only after the first document has opened; the lot's
            // number is taken wherever it stands.
            dentro = true;
            documento.clear();
        } else if (dentro && linha.startsWith(QLatin1String("id_3=CTe"), Qt::CaseInsensitive)) chave = linha.mid(8);
        else if (dentro && linha.startsWith(QLatin1String("nCT_12="), Qt::CaseInsensitive)) numero = linha.mid(7);
        else if (dentro && linha.startsWith(QLatin1String("serie_11="), Qt::CaseInsensitive)) serie = linha.mid(9);
    }
    fecha();
    // The lot is kept before the check for an empty one, so a file without documents can still be
    // looked at through lotesCTe().
    lotesCTe_ << lote;
    if (lote.blocos == 0) return Reply::text(200, "EXCEPTION|EspdManLoteInvalidoException|Nenhum CTe no arquivo");
    return Reply::text(200, (QStringLiteral("x|Arquivo recebido ") + lote.numero).toUtf8());
}

// A lot of manifests: each from "incluirenviMDFe" to "salvarenviMDFe", its key from "ID_3=MDFe…".
Reply ManagerEDocPeer::recebeMDFe(const Request& r) {
    const QString arquivo = campo(r, "arquivo");
    std::lock_guard lock(mutex_);
    Lote lote;
    lote.texto = arquivo;
    QString chave, numero, serie;
    QStringList documento;  // the manifest's header and the groups after it, up to the next manifest
    // Judges the manifest read so far, when the next one begins or the file ends, since groups
    // after "salvarenviMDFe" still belong to it. Its key is the last in the lot, put there by that
    // line. On the first call no key exists yet, and the lines before the first manifest are just
    // dropped.
    auto examinaAnterior = [&] {
        // In contingency the manager keeps the manifest to itself and it meets the authority later,
        // which judges it then as it would now.
        if (!documento.isEmpty() && !lote.chaves.isEmpty())
            rejeitaSeRecusado(QStringLiteral("mdfe"), lote.chaves.last(), AutoridadeCTe(autoridade_.pastaEsquemas()).examinaMDFe(documento.join(QLatin1Char('\n'))));
        documento.clear();
    };
    bool dentro = false;
    for (QString linha : arquivo.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        // Has to run before the line is added: the marker opens the new manifest's text and must
        // not end up in the old one's.
        if (linha == QLatin1String("incluirenviMDFe")) examinaAnterior();
        documento << linha;
        if (linha == QLatin1String("incluirenviMDFe")) {
            dentro = true;
            chave.clear();
            numero.clear();
            serie.clear();
        } else if (dentro && linha.startsWith(QLatin1String("idLote="))) lote.numero = linha.mid(7);
        else if (dentro && linha.startsWith(QLatin1String("ID_3=MDFe"), Qt::CaseInsensitive)) chave = linha.mid(9);
        else if (dentro && linha.startsWith(QLatin1String("NMDF_10="), Qt::CaseInsensitive)) numero = linha.mid(8);
        else if (dentro && linha.startsWith(QLatin1String("SERIE_9="), Qt::CaseInsensitive)) serie = linha.mid(8);
        else if (dentro && linha == QLatin1String("salvarenviMDFe")) {
            // From here the key, number and series are no longer read, while `documento` goes on
            // collecting lines.
            dentro = false;
            ++lote.blocos;
            lote.chaves << chave;
            numeros_[QStringLiteral("mdfe/") + chave] = {numero, serie};
        }
    }
    examinaAnterior();
    lotesMDFe_ << lote;
    // The lot and its keys are already stored at this point, so a file refused for its format
    // still shows in lotesMDFe() and its documents can be consulted.
    if (lote.blocos == 0 || !arquivo.startsWith(QLatin1String("Formato=tx2")))
        return Reply::text(200, "EXCEPTION|EspdManLoteInvalidoException|Nenhum MDFe no arquivo");
    QStringList linhas;
    // One line per manifest. In contingency it starts with the key, as "key|999|…"; otherwise with
    // the lot, so lot 7 answers "7|key|Lote recebido".
    for (const QString& c : lote.chaves)
        linhas << (modo_ == QLatin1String("CONTINGENCIA") ? c + QStringLiteral("|999|MDFe registrado em Contingência")
                                                          : lote.numero + QLatin1Char('|') + c + QStringLiteral("|Lote recebido"));
    return Reply::text(200, linhas.join(QStringLiteral("\r\n")).toUtf8());
}

// A freight document the gate refuses is REJEITADA with the authority's code and text, whatever
// outcome was scripted for it.
void ManagerEDocPeer::rejeitaSeRecusado(const QString& kind, const QString& chave, const AutoridadeCTe::Parecer& p) {
    // Kept for accepted documents too, so that parecerFrete() can show the verdict and what it was
    // based on.
    pareceresFrete_[kind + QLatin1Char('/') + chave] = p;
    if (p.autorizado()) return;
    // A fresh result, so nothing scripted, such as a protocol or an XML, survives the refusal.
    Resultado r;
    r.situacao = QStringLiteral("REJEITADA");
    r.cstat = p.cstat;
    r.motivo = p.motivo;
    resultados_[kind + QLatin1Char('/') + chave] = r;
}

AutoridadeCTe::Parecer ManagerEDocPeer::parecerFrete(const QString& kind, const QString& chave) const {
    std::lock_guard lock(mutex_);
    AutoridadeCTe::Parecer vazio;
    // An empty cstat tells a document that was never judged from one with a verdict.
    vazio.cstat.clear();
    return pareceresFrete_.value(kind + QLatin1Char('/') + chave, vazio);
}

// An event of an authorised manifest: "protocol|135|text"; cancellation and closing change what
// the consults report.
Reply ManagerEDocPeer::eventoMDFe(const QString& operation, const Request& r) {
    const QString chave = campo(r, "ChaveNota");
    std::lock_guard lock(mutex_);
    if (!conhecida(QStringLiteral("mdfe"), chave)) return Reply::text(200, naoEncontrada(QStringLiteral("mdfe")));
    // The event as the authority receives it, judged by its schemas.
    AutoridadeCTe::Evento evento{QStringLiteral("mdfe"), {}, chave, campo(r, "DHEvento"), ambiente_, {}};
    if (operation == QLatin1String("cancela")) {
        evento.tipo = QStringLiteral("110111");
        // The protocol is the one completo() reports for the manifest, which it makes up for an
        // authorised one without its own. The closing event below takes the protocol from the
        // request instead.
        evento.detalhe = {{QStringLiteral("nProt"), completo(QStringLiteral("mdfe"), chave).protocolo}, {QStringLiteral("xJust"), campo(r, "Justificativa")}};
    } else if (operation == QLatin1String("encerra")) {
        evento.tipo = QStringLiteral("110112");
        evento.detalhe = {{QStringLiteral("nProt"), campo(r, "NumProtocolo")}, {QStringLiteral("dtEnc"), campo(r, "DataEncerramento")},
                          {QStringLiteral("cUF"), campo(r, "CodUfEncerramento")}, {QStringLiteral("cMun"), campo(r, "CodMunicipioEncerramento")}};
    } else {
        // The third operation routed here, "inccond". Its two details share the path "condutor",
        // the group they stand in.
        evento.tipo = QStringLiteral("110114");
        evento.detalhe = {{QStringLiteral("condutor/xNome"), campo(r, "NomeCondutor")}, {QStringLiteral("condutor/CPF"), campo(r, "CPFCondutor")}};
    }
    const auto parecer = AutoridadeCTe(autoridade_.pastaEsquemas()).examinaEvento(evento);
    // Filed under a kind of its own, so parecerFrete("mdfe-evento", key) finds the last event's
    // verdict and the manifest's own stays untouched.
    pareceresFrete_[QStringLiteral("mdfe-evento/") + chave] = parecer;
    if (!parecer.autorizado()) return Reply::text(200, (QStringLiteral("0|") + parecer.cstat + QLatin1Char('|') + parecer.motivo).toUtf8());
    // A reference into the map: what is set below is what later consults show. Adding a driver
    // sets nothing and just answers with a protocol.
    Resultado& res = resultados_[QStringLiteral("mdfe/") + chave];
    const QString protocolo = QStringLiteral("9352600") + chave.right(8);
    if (operation == QLatin1String("cancela")) {
        res.situacao = QStringLiteral("CANCELADA");
        res.cstat = QStringLiteral("135");
        res.motivo = QStringLiteral("Evento registrado e vinculado a MDF-e");
        res.protocoloCancelamento = protocolo;
        // A fixed text, unlike the NFC-e's cancellation, which reads the authority's clock:
        // relogio() has no effect on it or on the closing date.
        res.dataCancelamento = QStringLiteral("16/12/2026 11:20:05");
    } else if (operation == QLatin1String("encerra")) {
        res.situacao = QStringLiteral("ENCERRADA");
        res.cstat = QStringLiteral("135");
        res.motivo = QStringLiteral("Evento registrado e vinculado a MDF-e");
        res.protocoloEncerramento = protocolo;
        res.dataEncerramento = QStringLiteral("16/12/2026 18:00:00");
    }
    return Reply::text(200, (protocolo + QStringLiteral("|135|Evento registrado e vinculado a MDF-e")).toUtf8());
}

QList<ManagerEDocPeer::Lote> ManagerEDocPeer::lotesMDFe() const {
    std::lock_guard lock(mutex_);
    return lotesMDFe_;
}

QList<ManagerEDocPeer::Lote> ManagerEDocPeer::lotesCTe() const {
    std::lock_guard lock(mutex_);
    return lotesCTe_;
}

void ManagerEDocPeer::documento(const QString& chave, const Documento& d) {
    std::lock_guard lock(mutex_);
    // Filed by key without a kind. It goes before generated XML in the "xml" operation, and
    // conhecida() counts it for the NF-e only.
    documentos_[chave] = d;
}

void ManagerEDocPeer::procuraDocumentos(std::function<std::optional<Documento>(const QString& chave)> busca) {
    std::lock_guard lock(mutex_);
    // Asked by the "xml" operation for a key without a document, while mutex_ is held; what it
    // finds is kept in documentos_, so the search is not repeated for that key.
    buscaDocumento_ = std::move(busca);
}

void ManagerEDocPeer::modo(const QString& modoOperacao) {
    std::lock_guard lock(mutex_);
    // Kept as given. recebeMDFe() compares it with "CONTINGENCIA" in capitals, so it has to come
    // that way; a change through the web API is put in capitals first.
    modo_ = modoOperacao;
}

QString ManagerEDocPeer::modoAtual() const {
    std::lock_guard lock(mutex_);
    return modo_;
}

void ManagerEDocPeer::ambiente(int tpAmb) {
    std::lock_guard lock(mutex_);
    // Kept twice: here for the status texts and the MDF-e's events, and in autoridade_ for the
    // gate of the NF-e. Both have to change together.
    ambiente_ = tpAmb;
    autoridade_.ambiente(tpAmb);
}

void ManagerEDocPeer::relogio(const QDateTime& agora, bool parado) {
    std::lock_guard lock(mutex_);
    autoridade_.relogio(agora, parado);
}

QDateTime ManagerEDocPeer::agora() const {
    std::lock_guard lock(mutex_);
    return autoridade_.agora();
}

void ManagerEDocPeer::numeroAutomatico(bool on) {
    std::lock_guard lock(mutex_);
    numeroAutomatico_ = on;
}

void ManagerEDocPeer::esquece() {
    std::lock_guard lock(mutex_);
    // Verdicts, used numbers and voided ranges go, while results, received numbers and documents
    // stay, so known keys are still answered. Without its verdict, an authorised NF-e with no XML
    // in its result gets the minimal one of completo().
    pareceres_.clear();
    numerosUsados_.clear();
    inutilizadas_.clear();
}

void ManagerEDocPeer::vencimentoCertificado(const QString& data) {
    std::lock_guard lock(mutex_);
    vencimento_ = data;
}

void ManagerEDocPeer::status(const QString& kind, const QByteArray& text) {
    std::lock_guard lock(mutex_);
    status_[kind] = text;
}

void ManagerEDocPeer::resultado(const QString& kind, const QString& chave, const Resultado& r) {
    std::lock_guard lock(mutex_);
    // Replaces the whole result of the key. A later lot overwrites it only when the document is
    // refused.
    resultados_[kind + QLatin1Char('/') + chave] = r;
}

QList<ManagerEDocPeer::Lote> ManagerEDocPeer::lotes() const {
    std::lock_guard lock(mutex_);
    return lotes_;
}

QStringList ManagerEDocPeer::resolvidas() const {
    std::lock_guard lock(mutex_);
    return resolvidas_;
}

QStringList ManagerEDocPeer::descartadas() const {
    std::lock_guard lock(mutex_);
    return descartadas_;
}

bool ManagerEDocPeer::conhecida(const QString& kind, const QString& chave) const {
    // A key is known by a result, by having come in a lot, or, for the NF-e, by a document set for
    // it. A result marked `aoReceber` does not count by itself: it waits until a lot brings the
    // key.
    const QString k = kind + QLatin1Char('/') + chave;
    const auto r = resultados_.find(k);
    return (r != resultados_.end() && !r->aoReceber) || numeros_.contains(k) || (kind == QLatin1String("nfe") && documentos_.contains(chave));
}

Reply ManagerEDocPeer::recebeLote(const QString& kind, const Request& r) {
    QString arquivo;
    bool temArquivo = false;
    for (const auto& [n, v] : r.form)
        if (n == QLatin1String("arquivo")) {
            arquivo = v;
            // Tells a missing field from an empty one; with several "arquivo" fields the last is
            // used.
            temArquivo = true;
        }
    std::lock_guard lock(mutex_);
    // Anything but a lot ("Documento=dfe", the synchronisation) answers the route's reply.
    if (!temArquivo || !arquivo.contains(QLatin1String("NumLote="))) return Reply::text(200, respostaEnvia_);
    Lote lote;
    lote.texto = arquivo;
    // The key after the kind's prefix: "NFe" (a coupon issued as NF-e writes "NFE"), "NFCE".
    const QString prefixo = kind == QLatin1String("nfce") ? QStringLiteral("ID_A03=NFCE") : QStringLiteral("ID_A03=NFe");
    QString chave, numero, serie;
    QStringList documento;
    bool bloco = false;
    for (const QString& original : arquivo.split(QLatin1Char('\n'))) {
        const QString linha = original.trimmed();
        // The gate gets the lines as they came, untrimmed, from after "INCLUIR" up to and
        // including "SALVAR"; the trimmed copy serves to recognise the markers.
        if (bloco) documento << original;
        if (linha.startsWith(QLatin1String("NumLote="))) lote.numero = linha.mid(8);
        else if (linha.compare(QLatin1String("ignorarmodo=true"), Qt::CaseInsensitive) == 0) lote.ignorarModo = true;
        else if (linha == QLatin1String("INCLUIR")) {
            bloco = true;
            chave.clear();
            numero.clear();
            serie.clear();
            // Starting clean here keeps the fields of a block without "SALVAR" from leaking into
            // the next one.
            documento.clear();
        } else if (bloco && linha.startsWith(prefixo, Qt::CaseInsensitive)) chave = linha.mid(prefixo.size());
        else if (bloco && linha.startsWith(QLatin1String("nNF_B08="), Qt::CaseInsensitive)) numero = linha.mid(8);
        else if (bloco && linha.startsWith(QLatin1String("serie_B07="), Qt::CaseInsensitive)) serie = linha.mid(10);
        else if (bloco && linha == QLatin1String("SALVAR")) {
            bloco = false;
            ++lote.blocos;
            lote.chaves << chave;
            const QString k = kind + QLatin1Char('/') + chave;
            numeros_[k] = {numero, serie};
            // The number is noted first, so that even a refused document is known to the consults.
            const Resultado parecer = examina(kind, documento.join(QLatin1Char('\n')), chave);
            // Only a refusal is written. An accepted document keeps the result scripted for it, or
            // has none until resolve() makes one.
            if (parecer.situacao == QLatin1String("REJEITADA")) resultados_[k] = parecer;
        }
    }
    // Reached when no block was closed by "SALVAR". Unlike the CT-e's and the MDF-e's, such a lot
    // is not recorded.
    if (lote.blocos == 0) return Reply::text(200, "EXCEPTION|EspdManLoteInvalidoException|Lote sem NumLote ou sem documentos");
    lotes_ << lote;
    return Reply::text(200, (QStringLiteral("x|Lote ") + lote.numero + QStringLiteral(" recebido")).toUtf8());
}

void ManagerEDocPeer::esquemas(const QString& pasta) {
    std::lock_guard lock(mutex_);
    autoridade_.pastaEsquemas(pasta);
}

QString ManagerEDocPeer::pastaEsquemas() const {
    std::lock_guard lock(mutex_);
    return autoridade_.pastaEsquemas();
}

AutoridadeNFe::Parecer ManagerEDocPeer::parecer(const QString& kind, const QString& chave) const {
    std::lock_guard lock(mutex_);
    const auto it = pareceres_.find(kind + QLatin1Char('/') + chave);
    if (it != pareceres_.end()) return *it;
    // Code and reason are emptied, so a key never judged cannot pass for one with a verdict.
    AutoridadeNFe::Parecer vazio;
    vazio.cstat.clear();
    vazio.motivo.clear();
    return vazio;
}

// One NF-e or NFC-e of a lot through the authority's gate, then against what the fake already
// holds: the same key accepted before, the same number under another key, a voided number.
ManagerEDocPeer::Resultado ManagerEDocPeer::examina(const QString& kind, const QString& texto, QString& chave) {
    AutoridadeNFe::Parecer p = autoridade_.examina(texto);
    // completo() later uses this as the time of authorisation, so the date stays put however often
    // the document is consulted.
    p.recebimento = autoridade_.agora();
    if (chave.isEmpty()) chave = p.chave;
    const QString k = kind + QLatin1Char('/') + chave;
    // Seven fixed digits and the last eight of the key, so the receipt named in a duplicate's
    // message can be foretold by a test.
    const QString recibo = QStringLiteral("3526000") + chave.right(8);
    // The natural key of the number: the NFC-e's holds its emission type as well.
    const QString natural = QStringList{p.modelo, p.uf, p.emitente, QString::number(p.serie.toInt()), QString::number(p.numero.toLongLong()),
                                        p.modelo == QLatin1String("65") ? p.tpEmis : QString()}
                                .join(QLatin1Char('|'));
    // These checks run for documents the gate accepted, so its own refusal is never replaced. Each
    // one below asks autorizado() again, since the one before may have turned the verdict.
    if (p.autorizado()) {
        // Series and number went into `natural` as numbers, so "001" and "1" meet. The number
        // found under the same key is a repeat (204); under another key it is a conflict (539),
        // and the message names the key that holds it.
        const auto usado = numerosUsados_.find(natural);
        if (usado != numerosUsados_.end() && *usado == chave) {
            p.cstat = QStringLiteral("204");
            p.motivo = QStringLiteral("Rejeição: Duplicidade de NF-e [nRec:") + recibo + QLatin1Char(']');
        } else if (usado != numerosUsados_.end()) {
            p.cstat = QStringLiteral("539");
            p.motivo = QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:") + *usado +
                       QStringLiteral("][nRec:") + recibo + QLatin1Char(']');
        }
    }
    // An NF-e in EPEC: the manager registers its event at the national environment first, once.
    const QString kEpec = QStringLiteral("nfe-epec/") + chave;
    // An event accepted once is not sent again for the key, while a refused one is tried anew with
    // the next lot.
    if (p.autorizado() && !p.epec.isEmpty() && !(pareceresFrete_.contains(kEpec) && pareceresFrete_[kEpec].autorizado())) {
        const QDateTime emissao = QDateTime::fromString(p.dhEmi, Qt::ISODate);
        // The event is dated in the note's own time zone; without a readable emission date, UTC-3
        // is used.
        const QDateTime agora = autoridade_.agora().toOffsetFromUtc(emissao.isValid() ? emissao.offsetFromUtc() : -3 * 3600);
        // The sign is taken apart before dividing: -12600 s are -210 minutes, written "-", 210 /
        // 60 = 3 and 210 % 60 = 30, so "-03:30".
        const int minutos = agora.offsetFromUtc() / 60;
        const QString fuso = QStringLiteral("%1%2:%3")
                                 .arg(minutos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                 .arg(std::abs(minutos) / 60, 2, 10, QLatin1Char('0'))
                                 .arg(std::abs(minutos) % 60, 2, 10, QLatin1Char('0'));
        const AutoridadeCTe::Evento evento{QStringLiteral("nfe"), QStringLiteral("110140"), chave,
                                           agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fuso, autoridade_.ambiente(), p.epec};
        const auto epec = AutoridadeCTe(autoridade_.pastaEsquemas()).examinaEvento(evento);
        pareceresFrete_[kEpec] = epec;
        // A refused event refuses the note itself, with the event's code and text.
        if (!epec.autorizado()) {
            p.cstat = epec.cstat;
            p.motivo = epec.motivo;
        }
    }
    // Both ends of a voided range count: with 10 to 20 voided, 10 and 20 are refused and 21
    // passes. The issuer, kind and series have to agree as well.
    if (p.autorizado())
        for (const Faixa& f : inutilizadas_)
            if (f.kind == kind && f.cnpj == p.emitente && f.serie.toInt() == p.serie.toInt() && p.numero.toLongLong() >= f.inicial &&
                p.numero.toLongLong() <= f.final_) {
                p.cstat = QStringLiteral("206");
                p.motivo = QStringLiteral("Rejeição: NF-e já está inutilizada na Base de dados da SEFAZ");
            }
    // The same key again keeps the document the fake accepted (its XML); a resolve finds it authorised.
    if (p.cstat != QLatin1String("204")) pareceres_[k] = p;
    // For an accepted document this goes back with its default values; recebeLote() looks for
    // nothing but REJEITADA.
    Resultado r;
    if (!p.autorizado()) {
        r.situacao = QStringLiteral("REJEITADA");
        r.cstat = p.cstat;
        r.motivo = p.motivo;
        return r;
    }
    // The number is taken by an accepted document, unless a refusal was scripted for the key: then
    // it stays free for another key, as after a refusal by the gate.
    if (resultados_.value(k).situacao != QLatin1String("REJEITADA")) numerosUsados_[natural] = chave;
    return r;
}

QDateTime ManagerEDocPeer::agoraNoFuso(const QString& k) const {
    const QDateTime agora = autoridade_.agora();
    const auto parecer = pareceres_.find(k);
    const QDateTime emissao = parecer == pareceres_.end() ? QDateTime() : QDateTime::fromString(parecer->dhEmi, Qt::ISODate);
    // The instant stays the same and the clock reading changes: 15:00 UTC for a note issued at
    // -03:00 is written 12:00. Without a readable emission date the clock's own zone is kept.
    return emissao.isValid() ? agora.toOffsetFromUtc(emissao.offsetFromUtc()) : agora;
}

// An authorised document without a scripted protocol, date or XML gets its own: an NF-e or NFC-e
// sent is the document written by the gate with its protocol, authorised after its emission.
ManagerEDocPeer::Resultado ManagerEDocPeer::completo(const QString& kind, const QString& chave) const {
    // A copy: what is filled in below goes to the caller and is not stored. It has to come out
    // alike on every consult, so the protocol is derived from the key.
    Resultado res = resultados_.value(kind + QLatin1Char('/') + chave);
    // Any other state is reported just as stored, without made-up protocol, date or XML.
    if (res.situacao != QLatin1String("AUTORIZADA")) return res;
    if (res.protocolo.isEmpty()) res.protocolo = QStringLiteral("1352600") + chave.right(8);
    // Authorised when received, in the emission's time zone; a document it never received, now.
    const auto parecer = pareceres_.find(kind + QLatin1Char('/') + chave);
    // For a key without a receipt time the date follows the authority's clock, and so moves
    // between consults unless the clock is stopped or a date is scripted.
    QDateTime autorizacao = autoridade_.agora();
    if (parecer != pareceres_.end()) {
        if (parecer->recebimento.isValid()) autorizacao = parecer->recebimento;
        const QDateTime emissao = QDateTime::fromString(parecer->dhEmi, Qt::ISODate);
        if (emissao.isValid()) autorizacao = autorizacao.toOffsetFromUtc(emissao.offsetFromUtc());
    }
    if (res.dataAutorizacao.isEmpty()) res.dataAutorizacao = autorizacao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The XML is chosen in this order: the scripted one, the document the gate wrote with the
    // protocol added, and last a minimal one for the kind that holds just the key and the
    // protocol.
    if (res.xml.isEmpty() && parecer != pareceres_.end() && parecer->autorizado())
        res.xml = AutoridadeNFe::comProtocolo(*parecer, res.protocolo, autorizacao.toString(Qt::ISODate));
    // The NF-e's wording is exchanged for the kind's own; a reason worded differently by the test
    // is left alone.
    if (kind == QLatin1String("cte") && res.motivo == QLatin1String("Autorizado o uso da NF-e")) res.motivo = QStringLiteral("Autorizado o uso do CT-e");
    if (kind == QLatin1String("mdfe") && res.motivo == QLatin1String("Autorizado o uso da NF-e")) res.motivo = QStringLiteral("Autorizado o uso do MDF-e");
    if (res.xml.isEmpty() && kind == QLatin1String("mdfe"))
        res.xml = QStringLiteral("<mdfeProc versao=\"3.00\"><MDFe><infMDFe Id=\"MDFe") + chave + QStringLiteral("\"/></MDFe><protMDFe><infProt><chMDFe>") +
                  chave + QStringLiteral("</chMDFe><nProt>") + res.protocolo + QStringLiteral("</nProt></infProt></protMDFe></mdfeProc>");
    if (res.xml.isEmpty() && kind == QLatin1String("cte"))
        res.xml = QStringLiteral("<cteProc versao=\"4.00\"><CTe><infCte Id=\"CTe") + chave + QStringLiteral("\"/></CTe><protCTe><infProt><chCTe>") +
                  chave + QStringLiteral("</chCTe><nProt>") + res.protocolo + QStringLiteral("</nProt></infProt></protCTe></cteProc>");
    // What is left here is neither MDF-e nor CT-e, so the NFC-e gets the NF-e's envelope.
    if (res.xml.isEmpty())
        res.xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe") + chave + QStringLiteral("\"/></NFe><protNFe><infProt><chNFe>") +
                  chave + QStringLiteral("</chNFe><nProt>") + res.protocolo + QStringLiteral("</nProt></infProt></protNFe></nfeProc>");
    return res;
}

QString ManagerEDocPeer::linhaConsulta(const QString& kind, const QString& chave, const QStringList& campos) {
    const QString k = kind + QLatin1Char('/') + chave;
    // The result as the consults show it, with the protocol, date and XML of an authorised
    // document filled in.
    const Resultado res = completo(kind, chave);
    auto [numero, serie] = numeros_.value(k);
    // A document that came in no lot of this fake (sent before it started) has the key's own.
    if (numero.isEmpty() && chave.size() == 44) {
        // In a 44-digit key the series stands in the 3 digits from position 22 and the number in
        // the 9 from position 25, counted from 0. Going through integers drops the zeros: "001"
        // becomes "1" and "000000123" becomes "123".
        numero = QString::number(chave.mid(25, 9).toLongLong());
        serie = QString::number(chave.mid(22, 3).toInt());
    }
    QStringList valores;
    // One value per field asked, in the order asked, and an empty one for a name not known here,
    // so that the positions hold: "chave,foo,serie" answers "key||1". Names are compared without
    // case or surrounding blanks.
    for (const QString& c : campos) {
        const QString campo = c.trimmed().toLower();
        if (campo == QLatin1String("nprotenvio")) valores << res.protocolo;
        else if (campo == QLatin1String("chave")) valores << chave;
        else if (campo == QLatin1String("cstat")) valores << res.cstat;
        else if (campo == QLatin1String("xmotivo") || campo == QLatin1String("motivo")) valores << res.motivo;
        else if (campo == QLatin1String("situacao")) valores << res.situacao;
        else if (campo == QLatin1String("envemail")) valores << QStringLiteral("0");
        else if (campo == QLatin1String("dtautorizacao")) valores << res.dataAutorizacao;
        else if (campo == QLatin1String("dtcancelamento")) valores << res.dataCancelamento;
        else if (campo == QLatin1String("dtencerramento")) valores << res.dataEncerramento;
        else if (campo == QLatin1String("nprotenc")) valores << res.protocoloEncerramento;
        else if (campo == QLatin1String("nprotcanc")) valores << res.protocoloCancelamento;
        else if (campo == QLatin1String("nlote")) {
            // The last lot that brought the key wins, as a document can be sent again in a new
            // one.
            QString n;
            for (const Lote& l : kind == QLatin1String("mdfe") ? lotesMDFe_ : kind == QLatin1String("cte") ? lotesCTe_ : lotes_)
                if (l.chaves.contains(chave)) n = l.numero;
            valores << n;
        } else if (campo == QLatin1String("nnf") || campo == QLatin1String("nct") || campo == QLatin1String("nmdf") ||
                   campo == QLatin1String("numero"))
            valores << (numero.isEmpty() ? res.numero : numero);
        else if (campo == QLatin1String("serie")) valores << serie;
        else if (campo == QLatin1String("xmlcteautorizado") && res.semXmlNaConsulta) valores << QString();
        else if (campo == QLatin1String("xmldestinatario") || campo == QLatin1String("xmlcteautorizado")) valores << (res.xml.isEmpty() ? QString() : QStringLiteral("<![CDATA[") + res.xml + QStringLiteral("]]>"));
        else valores << QString();
    }
    return valores.join(QLatin1Char('|'));
}

Reply ManagerEDocPeer::consulta(const QString& kind, const Request& r) {
    // A request without "Campos" still gives a list with one empty name, hence an answer with one
    // empty value.
    const QStringList campos = item(r.query, QStringLiteral("Campos")).split(QLatin1Char(','));
    const QString filtro = item(r.query, QStringLiteral("Filtro"));
    if (filtro.startsWith(QLatin1String("lote="))) {
        // The lot of that number received last: its own documents only.
        const QList<Lote>& lotes = kind == QLatin1String("mdfe") ? lotesMDFe_ : kind == QLatin1String("cte") ? lotesCTe_ : lotes_;
        // Points into the member list, which cannot change meanwhile because the caller holds
        // mutex_. The loop runs to the end so that the latest lot of a reused number is taken.
        const Lote* lote = nullptr;
        for (const Lote& l : lotes)
            if (l.numero == filtro.mid(5)) lote = &l;
        QStringList linhas;
        if (lote)
            for (const QString& chave : lote->chaves) linhas << linhaConsulta(kind, chave, campos);
        if (linhas.isEmpty()) return Reply::text(200, "Nenhum documento localizado");
        return Reply::text(200, linhas.join(QStringLiteral("\r\n")).toUtf8());
    }
    // The filter is "chave=" with the key, or the key alone, with an optional condition on the
    // state after it.
    QString chave = filtro.startsWith(QLatin1String("chave=")) ? filtro.mid(6) : filtro;
    const int condicao = chave.indexOf(QLatin1String(" and situacao="), 0, Qt::CaseInsensitive);
    // 14 is the length of " and situacao=": "chave=K and situacao=AUTORIZADA" splits into the key
    // K and the state AUTORIZADA.
    const QString situacaoPedida = condicao < 0 ? QString() : chave.mid(condicao + 14).trimmed();
    if (condicao >= 0) chave = chave.left(condicao).trimmed();
    if (!conhecida(kind, chave)) return Reply::text(200, naoEncontrada(kind));
    // A known document in another state answers an empty text, not the exception an unknown key
    // gets.
    if (!situacaoPedida.isEmpty() && completo(kind, chave).situacao.compare(situacaoPedida, Qt::CaseInsensitive) != 0) return Reply::text(200, "");
    // The bare XML of the document, when it is the one field asked.
    if (campos == QStringList{QStringLiteral("xml")}) return Reply::text(200, completo(kind, chave).xml.toUtf8());
    return Reply::text(200, linhaConsulta(kind, chave, campos).toUtf8());
}

Reply ManagerEDocPeer::resolve(const QString& kind, const QString& operation, const Request& r) {
    const QString chave = campo(r, "chaveNota");
    std::lock_guard lock(mutex_);
    if (!conhecida(kind, chave)) return Reply::text(200, naoEncontrada(kind));
    const QString k = kind + QLatin1Char('/') + chave;
    if (operation == QLatin1String("descarta")) {
        // Listed for every known document, whether or not its number is freed below.
        descartadas_ << chave;
        // A document the authority never decided on leaves the manager, and its number is free
        // for the same key again (the EPEC note sent once more after its discard).
        static const QStringList kDecididas = {QStringLiteral("AUTORIZADA"), QStringLiteral("CANCELADA"), QStringLiteral("DENEGADA")};
        // Only the hold on the number goes; results and the lots' numbers stay, so the key can
        // still be consulted. erase() returns the next position, so the loop must not step on by
        // itself in that case.
        if (!kDecididas.contains(completo(kind, chave).situacao.toUpper()))
            for (auto it = numerosUsados_.begin(); it != numerosUsados_.end();)
                it = *it == chave ? numerosUsados_.erase(it) : std::next(it);
        return Reply::text(200, "x|Documento descartado");
    }
    resolvidas_ << chave;
    // Creates a result with its default values when the document came in a lot and nothing was
    // scripted for it.
    Resultado& res = resultados_[k];
    // A key refused as a duplicate of itself is the authorised document at the authority.
    if (res.cstat == QLatin1String("204")) res.situacao = QStringLiteral("RECEBIDA");
    static const QStringList kPendentes = {QStringLiteral("RECEBIDA"), QStringLiteral("ENVIADA"), QStringLiteral("REGISTRADA")};
    // A document in another state, such as a plain rejection, keeps it, although the reply is the
    // same. A test sees the difference in the next consult.
    if (kPendentes.contains(res.situacao.toUpper())) {
        res.situacao = QStringLiteral("AUTORIZADA");
        res.cstat = QStringLiteral("100");
        res.motivo = kind == QLatin1String("cte")    ? QStringLiteral("Autorizado o uso do CT-e")
                     : kind == QLatin1String("mdfe") ? QStringLiteral("Autorizado o uso do MDF-e")
                                                     : QStringLiteral("Autorizado o uso da NF-e");
    }
    return Reply::text(200, "x|Documento resolvido");
}

QList<ManagerEDocPeer::Impressao> ManagerEDocPeer::impressoes() const {
    std::lock_guard lock(mutex_);
    return impressoes_;
}

void ManagerEDocPeer::recusaImpressao(const QString& chave, const QByteArray& texto) {
    std::lock_guard lock(mutex_);
    recusasImpressao_[chave] = texto;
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
    // Links to files carry no credentials, so these paths pass without a check.
    if (request.logged.path.startsWith(QLatin1String("/pdf/")) || request.logged.path.startsWith(QLatin1String("/xml/"))) return true;
    // The server library hands header values over percent-decoded.
    const QString cookie = QString::fromUtf8(cabecalho(request.headers, "Cookie").trimmed());
    if (!cookie.isEmpty()) {
        QString mascarado = cookie;
        const int senha = mascarado.indexOf(QLatin1String("&senha="));
        // 7 is the length of "&senha=": "…&senha=abc;" is noted as "…&senha=***;". All after the
        // password's name is replaced, and a closing ";" is put back, so a test can still check
        // that it was sent.
        if (senha >= 0) mascarado = mascarado.left(senha + 7) + QStringLiteral("***") + (cookie.endsWith(QLatin1Char(';')) ? ";" : "");
        std::lock_guard lock(mutex_);
        // Noted before the comparison, so that refused cookies are listed too.
        cookies_ << mascarado;
    }
    // The list is put together under the lock and compared without it. The further companies are
    // accepted by cookie; the header form below takes only the peer's own.
    QStringList cnpjs{cnpj_};
    {
        std::lock_guard lock(mutex_);
        cnpjs << outrasEmpresas_;
    }
    // The cookie has to match as a whole, with its items in this order and the closing ";".
    for (const QString& cnpj : cnpjs)
        if (cookie == QStringLiteral("ManagerAPIWeb=cnpj=") + cnpj + QStringLiteral("&grupo=") + grupo_ + QStringLiteral("&usuario=") + usuario_ +
                          QStringLiteral("&senha=") + senha_ + QLatin1Char(';'))
            return true;
    const QByteArray basica = "Basic " + (usuario_ + QLatin1Char(':') + senha_).toUtf8().toBase64();
    // Looked at only when no cookie came, so a wrong cookie is refused even beside right headers.
    if (cookie.isEmpty() && cabecalho(request.headers, "Authorization") == basica &&
        QString::fromUtf8(cabecalho(request.headers, "cnpj")) == cnpj_ &&
        QString::fromUtf8(cabecalho(request.headers, "grupo")) == grupo_)
        return true;
    // The reply has no body; the request itself is already in the server's log.
    ++refused_;
    refusal = Reply::text(401, {});
    return false;
}

Reply ManagerEDocPeer::responde(const QString& kind, const QString& operation, const Request& r) {
    // Held for the whole answer, as consulta(), completo() and conhecida() below count on it.
    std::lock_guard lock(mutex_);
    const QString ambiente = ambiente_ == 1 ? QStringLiteral("1 - Produção") : QStringLiteral("2 - Homologação");
    if (operation == QLatin1String("status")) {
        // A scripted text replaces the whole line, mode and environment included, so later changes
        // of those do not show in it.
        if (status_.contains(kind)) return Reply::text(200, status_[kind]);
        return Reply::text(200, (QStringLiteral("AMBIENTE=") + ambiente + QStringLiteral("|MODOATUAL=") + modo_ +
                                 QStringLiteral("|SCAN=107 Serviço SVC em Operação|NORMAL=107 Serviço em Operação|"
                                                "[Estatística]|Documentos=0"))
                                    .toUtf8());
    }
    if (operation == QLatin1String("consulta") && falhasConsulta_.contains(kind)) {
        const QByteArray texto = falhasConsulta_[kind].takeFirst();
        // The entry goes with its last text: contains() above decides whether one is left, and
        // takeFirst() must not meet an empty list.
        if (falhasConsulta_[kind].isEmpty()) falhasConsulta_.remove(kind);
        return Reply::text(200, texto);
    }
    if (operation == QLatin1String("modo")) {
        // The parameters are tried one after another and the first one present is answered. The
        // tests are for null, so a name without a value counts as asked.
        if (!item(r.query, QStringLiteral("GETVENCIMENTOCERTIFICADO")).isNull())
            return Reply::text(200, vencimento_.toUtf8());
        const QString unidade = item(r.query, QStringLiteral("ImprimirUnidadeTributada"));
        if (!unidade.isNull()) {
            modosPedidos_ << QStringLiteral("ImprimirUnidadeTributada=") + unidade;
            return Reply::text(200, "x|Configuração de impressão alterada");
        }
        // "getconfig=1" asks for the automatic numbering; with another value, or none, it gives
        // mode and environment on two lines.
        const QString config = item(r.query, QStringLiteral("getconfig"));
        if (config == QLatin1String("1"))
            return Reply::text(200, QByteArray("NumeroAutomatico=") + (numeroAutomatico_ ? "1" : "0"));
        if (!config.isNull())
            return Reply::text(200, (QStringLiteral("ModoOperacao=") + modo_ + QStringLiteral("\r\nAMBIENTE=") +
                                     QString::number(ambiente_))
                                        .toUtf8());
        const QString novo = item(r.query, QStringLiteral("Modo"));
        if (!novo.isNull()) {
            // Noted before the check, so modosPedidos() also lists modes that were refused.
            modosPedidos_ << novo;
            static const QStringList kValidos = {QStringLiteral("NORMAL"), QStringLiteral("FSDA"), QStringLiteral("SVCAN"),
                                                 QStringLiteral("SVCRS"),  QStringLiteral("EPEC"), QStringLiteral("SVCSP")};
            // The MDF-e knows only the normal mode and the contingency.
            static const QStringList kValidosMDFe = {QStringLiteral("NORMAL"), QStringLiteral("CONTINGENCIA")};
            if (!(kind == QLatin1String("mdfe") ? kValidosMDFe : kValidos).contains(novo.toUpper()))
                return Reply::text(200, "EXCEPTION|EspdManModoInvalidoException|Modo de operação inválido");
            // One mode serves all kinds: a contingency set through the MDF-e's path shows in the
            // NF-e's status as well. It is stored in capitals, while the reply repeats the text as
            // sent.
            modo_ = novo.toUpper();
            return Reply::text(200, (QStringLiteral("x|Modo de operação alterado para ") + novo).toUtf8());
        }
        // A bare "modo" answers the configuration: the point of sale asks it to see the manager is there.
        if (r.query.isEmpty())
            return Reply::text(200, (QStringLiteral("ModoOperacao=") + modo_).toUtf8());
        // A query with none of the names above fails loudly, so that a misspelt parameter does not
        // pass for the bare question.
        return Reply::text(400, "modo: parâmetro desconhecido");
    }
    if (operation == QLatin1String("xml")) {
        const QString chave = item(r.query, QStringLiteral("ChaveNota"));
        const QString k = kind + QLatin1Char('/') + chave;
        // The sources are tried in turn: a document set for the key, the search function, then the
        // result of a document received or scripted.
        if (!documentos_.contains(chave) && buscaDocumento_ && !chave.isEmpty())
            if (std::optional<Documento> achado = buscaDocumento_(chave)) documentos_[chave] = *achado;
        if (!documentos_.contains(chave) && (resultados_.contains(k) || numeros_.contains(k))) {
            const Resultado res = completo(kind, chave);
            // A result without XML, such as a refused document's, falls through to the "not found"
            // answer.
            if (!res.xml.isEmpty()) return Reply::text(200, res.xml.toUtf8());
        }
        if (!documentos_.contains(chave)) return Reply::text(200, naoEncontrada(kind));
        return Reply::text(200, documentos_[chave].xml.toUtf8());
    }
    if (operation == QLatin1String("imprime")) {
        const QString chave = item(r.query, QStringLiteral("ChaveNota"));
        // The NFS-e may be named by its RPS number when no key is given; the number then stands
        // for the key in all that follows.
        const QString documento = chave.isEmpty() && kind == QLatin1String("nfse") ? item(r.query, QStringLiteral("NumRPS")) : chave;
        // A scripted refusal comes before the question whether the document is known.
        if (recusasImpressao_.contains(documento)) return Reply::text(200, recusasImpressao_[documento]);
        // The NFS-e passes as known without a lookup.
        const bool sabida = documentos_.contains(documento) || conhecida(kind, documento) || kind == QLatin1String("nfse");
        // A coupon the manager does not know is refused even on its printer.
        if (kind == QLatin1String("nfce") && !sabida) return Reply::text(200, naoEncontrada(kind));
        // On a printer an unknown document of another kind than the NFC-e is accepted and
        // recorded.
        if (item(r.query, QStringLiteral("ModoImpressao")).compare(QLatin1String("Impressora"), Qt::CaseInsensitive) == 0) {
            QString impressora;
            // Read from params, not from the joined query: item() would cut a printer name at an
            // "&".
            for (const auto& [nome, valor] : r.params)
                if (nome.compare(QLatin1String("Impressora"), Qt::CaseInsensitive) == 0) impressora = valor;
            impressoes_.append({kind, documento, impressora});
            return Reply::text(200, "OK|Documento enviado para a impressora");
        }
        if (!sabida || documento.isEmpty()) return Reply::text(200, naoEncontrada(kind));
        // Remembered so that the /pdf/ route serves the link given out here, also for kinds it
        // does not look up itself. The address holds while the port does.
        if (!pdfsDados_.contains(documento)) pdfsDados_ << documento;
        return Reply::text(200, (baseUrl() + QStringLiteral("/pdf/") + documento + QStringLiteral(".pdf")).toUtf8());
    }
    if (operation == QLatin1String("consulta") &&
        item(r.query, QStringLiteral("Campos")).compare(QLatin1String("xmlctecancelamento"), Qt::CaseInsensitive) == 0) {
        const QString filtro = item(r.query, QStringLiteral("Filtro"));
        const QString chave = filtro.startsWith(QLatin1String("chave=")) ? filtro.mid(6) : filtro;
        // The cancellation's XML comes from the documents the test set; a cancellation made
        // through this peer adds none there.
        if (!documentos_.contains(chave)) return Reply::text(200, naoEncontrada(kind));
        return Reply::text(200, (QStringLiteral("<![CDATA[") + documentos_[chave].xmlCancelamento + QStringLiteral("]]>")).toUtf8());
    }
    // Consults for other fields go to the general answer; "xmlcancdestinatario" is left for the
    // branch below, which gives the same cancellation XML under that name.
    if (operation == QLatin1String("consulta") &&
        item(r.query, QStringLiteral("Campos")).compare(QLatin1String("xmlcancdestinatario"), Qt::CaseInsensitive) != 0)
        return consulta(kind, r);
    if (operation == QLatin1String("consulta") &&
        item(r.query, QStringLiteral("Campos")).compare(QLatin1String("xmlcancdestinatario"), Qt::CaseInsensitive) == 0) {
        const QString filtro = item(r.query, QStringLiteral("Filtro"));
        const QString chave = filtro.startsWith(QLatin1String("chave=")) ? filtro.mid(6) : filtro;
        if (!documentos_.contains(chave)) return Reply::text(200, naoEncontrada(kind));
        return Reply::text(200, (QStringLiteral("<![CDATA[") + documentos_[chave].xmlCancelamento + QStringLiteral("]]>")).toUtf8());
    }
    // An operation not handled above is a 404 and not a 200 with an exception text, so a test can
    // tell a gap in the fake from a refusal.
    return Reply::text(404, "operação não conhecida pelo fake");
}

}  // namespace fakes
