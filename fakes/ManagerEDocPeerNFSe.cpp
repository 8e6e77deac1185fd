// The NFS-e paths of the fake manager: the lot of RPS, resolve and discard by handle, the consults.
#include "fakes/ManagerEDocPeer.h"

#include <QRegularExpression>

namespace fakes {

namespace {

const QByteArray kNenhum = "NENHUM registro encontrado";

// The search stops at the first field of that name, in any case, so a repeated field gives its
// first value.
QString campo(const QList<QPair<QString, QString>>& form, const char* nome) {
    for (const auto& [n, v] : form)
        if (n.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return v;
    return {};
}

// The value of `nome` in "name=value" TX2 lines, the name in any case.
QString valorTX2(const QStringList& linhas, const char* nome) {
    // The "=" belongs to the prefix, so asking for "Numero" doesn't match a "NumeroRps=" line. The
    // match starts at the line's first character and the first such line wins.
    const QString prefixo = QLatin1String(nome) + QLatin1Char('=');
    for (const QString& l : linhas)
        if (l.startsWith(prefixo, Qt::CaseInsensitive)) return l.mid(prefixo.size());
    return {};
}

// "cnpj=C and nrps=N" (the blanks sent as "+" or as blanks) into its conditions.
QMap<QString, QString> condicoes(QString filtro) {
    // The "+" must become a blank before the split, which looks for " and " with its blanks:
    // "cnpj=1+and+nrps=5" gives cnpj 1 and nrps 5. Parts without a name or without "=" are
    // dropped, and a repeated name keeps its last value.
    filtro.replace(QLatin1Char('+'), QLatin1Char(' '));
    QMap<QString, QString> c;
    for (const QString& parte : filtro.split(QStringLiteral(" and "), Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        const int igual = parte.indexOf(QLatin1Char('='));
        if (igual > 0) c.insert(parte.left(igual).trimmed().toLower(), parte.mid(igual + 1).trimmed());
    }
    return c;
}

// Each part is cut at its first "=", so a value may hold more of them: "Filtro=nrps=5" gives
// "nrps=5". The value comes back as it stands, with no percent-decoding here.
QString queryItem(const QString& query, const QString& nome) {
    for (const QString& parte : query.split(QLatin1Char('&'))) {
        const int igual = parte.indexOf(QLatin1Char('='));
        if (igual > 0 && parte.left(igual).compare(nome, Qt::CaseInsensitive) == 0) return parte.mid(igual + 1);
    }
    return {};
}

}  // namespace

void ManagerEDocPeer::rotasNFSe() {
    on("POST", "/ManagerAPIWeb/nfse/envia", [this](const Request& r) { return recebeLoteNFSe(r); });
    for (const char* op : {"resolve", "descarta"})
        on("POST", QStringLiteral("/ManagerAPIWeb/nfse/") + QLatin1String(op),
           [this, op](const Request& r) { return resolveNFSe(QLatin1String(op), r); });
    on("GET", "/ManagerAPIWeb/nfse/consulta", [this](const Request& r) { return consultaNFSe(r); });
}

void ManagerEDocPeer::aceitaEmpresa(const QString& cnpj) {
    std::lock_guard lock(mutex_);
    outrasEmpresas_ << cnpj;
}

// Stores a document as if it had been sent, replacing one with the same id. The handle is "7"
// before the id, as recebeLoteNFSe makes it, so id 15 has handle 715.
void ManagerEDocPeer::nfse(const QString& idintegracao, const NFSe& n) {
    std::lock_guard lock(mutex_);
    nfses_[idintegracao] = n;
    handlesNFSe_[idintegracao] = QStringLiteral("7") + idintegracao;
}

// Scripts the whole reply line for one RPS. recebeLoteNFSe then answers it and skips the RPS,
// which is neither examined nor stored.
void ManagerEDocPeer::linhaLoteNFSe(const QString& idintegracao, const QString& linha) {
    std::lock_guard lock(mutex_);
    linhasLoteNFSe_[idintegracao] = linha;
}

// Creates the document if the id is new, but gives it no handle, so a consult by handle finds it
// only once nfse or a lot has set one.
void ManagerEDocPeer::resultadoNFSe(const QString& idintegracao, const Resultado& r) {
    std::lock_guard lock(mutex_);
    nfses_[idintegracao].resultado = r;
}

QStringList ManagerEDocPeer::lotesNFSe() const {
    std::lock_guard lock(mutex_);
    return lotesNFSe_;
}

QStringList ManagerEDocPeer::resolvidasNFSe() const {
    std::lock_guard lock(mutex_);
    return resolvidasNFSe_;
}

QStringList ManagerEDocPeer::descartadasNFSe() const {
    std::lock_guard lock(mutex_);
    return descartadasNFSe_;
}

// Goes through the lines twice: the first pass gathers what examinaRPS needs, the second reads
// each RPS's own fields and writes its reply line. The raw text is kept in lotesNFSe_ even if it
// holds no RPS.
Reply ManagerEDocPeer::recebeLoteNFSe(const Request& r) {
    const QString arquivo = campo(r.form, "arquivo");
    const QStringList linhas = arquivo.split(QRegularExpression(QStringLiteral("\r?\n")));
    std::lock_guard lock(mutex_);
    lotesNFSe_ << arquivo;
    QStringList resposta;
    QStringList bloco;
    // Each RPS with the groups written after it (Birigui's instalments and services), for the gate.
    QList<QStringList> inteiros;
    // A group runs from one INCLUIRRPS to the next, so it also takes in SALVARRPS and the lines
    // after it. Lines before the first INCLUIRRPS are dropped.
    for (const QString& l : linhas) {
        if (l.compare(QLatin1String("INCLUIRRPS"), Qt::CaseInsensitive) == 0) inteiros.append(QStringList());
        else if (!inteiros.isEmpty()) inteiros.last() << l;
    }
    // Starts at -1 so that the first INCLUIRRPS makes it 0, the place of the same RPS in inteiros.
    // Both passes must count the same marker or the verdicts would go to the wrong RPS.
    int indice = -1;
    bool dentro = false;
    for (const QString& l : linhas) {
        if (l.compare(QLatin1String("INCLUIRRPS"), Qt::CaseInsensitive) == 0) {
            dentro = true;
            bloco.clear();
            ++indice;
            continue;
        }
        if (!dentro) continue;
        // The RPS is handled when SALVARRPS closes it, so a block left open gets no reply line.
        if (l.compare(QLatin1String("SALVARRPS"), Qt::CaseInsensitive) != 0) {
            bloco << l;
            continue;
        }
        dentro = false;
        const QString id = valorTX2(bloco, "idIntegracao");
        if (linhasLoteNFSe_.contains(id)) {
            resposta << linhasLoteNFSe_.value(id);
            continue;
        }
        QString nrps = valorTX2(bloco, "NumeroRps"), serie = valorTX2(bloco, "SerieRps");
        // Without a NumeroRps, both number and series are taken from the other pair of names, and
        // a SerieRps already read is replaced.
        if (nrps.isEmpty()) {
            nrps = valorTX2(bloco, "Numerort");
            serie = valorTX2(bloco, "codigoseriert");
        }
        // The default text is set just when the id is new, so a document seeded by nfse or
        // resultadoNFSe, or sent before, keeps its own result.
        if (!nfses_.contains(id)) nfses_[id].resultado.motivo = QStringLiteral("NFS-e autorizada");
        NFSe& n = nfses_[id];
        const AutoridadeCTe::Parecer parecer = AutoridadeCTe::examinaRPS(inteiros.value(indice));
        pareceresFrete_[QStringLiteral("nfse/") + id] = parecer;
        // A refused RPS still gets its number, its handle and a "Recebida" line. The refusal shows
        // in a later consult, not in the reply to the lot.
        if (!parecer.autorizado()) {
            n.resultado.situacao = QStringLiteral("REJEITADA");
            n.resultado.cstat = parecer.cstat;
            n.resultado.motivo = parecer.motivo;
        }
        n.nrps = nrps;
        n.serie = serie;
        handlesNFSe_[id] = QStringLiteral("7") + id;
        // For id 15 the line is "715|15|Recebida".
        resposta << handlesNFSe_[id] + QStringLiteral("|") + id + QStringLiteral("|Recebida");
    }
    return Reply::text(200, resposta.join(QStringLiteral("\r\n")).toUtf8());
}

// Both operations share this path and leave the document itself unchanged. The request is recorded
// before the handle is checked, so the lists also hold calls with an unknown handle.
Reply ManagerEDocPeer::resolveNFSe(const QString& operation, const Request& r) {
    const QString handle = campo(r.form, "handle");
    const QString registro = QStringLiteral("NomeCidade=") + campo(r.form, "NomeCidade") + QStringLiteral("|Handle=") + handle;
    std::lock_guard lock(mutex_);
    (operation == QLatin1String("descarta") ? descartadasNFSe_ : resolvidasNFSe_) << registro;
    // handlesNFSe_ maps id to handle, so a handle has to be searched for among the values.
    if (!handlesNFSe_.values().contains(handle)) return Reply::text(200, "EXCEPTION|EspdManNFSeHandleNotFoundException|Handle não encontrado");
    return Reply::text(200, operation == QLatin1String("descarta") ? QByteArray("OK,NFSe descartada") : QByteArray("OK,NFSe resolvida"));
}

// Turns the filter into one id, then answers the fields asked for. When several conditions are
// sent, idintegracao goes before handle and handle before nrps; others, such as cnpj, are not
// looked at.
Reply ManagerEDocPeer::consultaNFSe(const Request& r) {
    const QMap<QString, QString> filtro = condicoes(queryItem(r.query, QStringLiteral("Filtro")));
    const QStringList campos = queryItem(r.query, QStringLiteral("Campos")).split(QLatin1Char(','));
    std::lock_guard lock(mutex_);
    QString id;
    if (filtro.contains(QStringLiteral("idintegracao"))) {
        id = filtro.value(QStringLiteral("idintegracao"));
        // A document marked semIntegracao can't be found by this id, though its handle or its
        // number and series still reach it.
        if (nfses_.value(id).semIntegracao) id.clear();
    } else if (filtro.contains(QStringLiteral("handle"))) {
        // key() gives an empty string for an unknown handle, which ends in kNenhum below.
        id = handlesNFSe_.key(filtro.value(QStringLiteral("handle")));
    } else if (filtro.contains(QStringLiteral("nrps"))) {
        // Number and series must both match; a filter without serie matches only documents whose
        // series is empty. With several matches the last one wins.
        for (auto it = nfses_.cbegin(); it != nfses_.cend(); ++it)
            if (it->nrps == filtro.value(QStringLiteral("nrps")) && it->serie == filtro.value(QStringLiteral("serie"))) id = it.key();
    }
    if (id.isEmpty() || !nfses_.contains(id)) return Reply::text(200, kNenhum);
    const NFSe& n = nfses_[id];
    // This holds only when "handle" is the single field, in lower case. In a longer list it has no
    // branch below and gives an empty value.
    if (campos == QStringList{QStringLiteral("handle")}) {
        if (n.semHandle) return Reply::text(200, kNenhum);
        return Reply::text(200, handlesNFSe_.value(id).toUtf8());
    }
    const Resultado& res = n.resultado;
    QStringList valores;
    // The reply has no names, so the values must keep the order of Campos. An unknown field still
    // adds an empty value: "nrps,x,serie" for number 12 and series A gives "12||A".
    for (const QString& c : campos) {
        const QString k = c.trimmed().toLower();
        if (k == QLatin1String("nprotocolo")) valores << (res.protocolo.isEmpty() ? QStringLiteral("NFS") + id : res.protocolo);
        else if (k == QLatin1String("idintegracao")) valores << (n.semIntegracao ? QString() : id);
        else if (k == QLatin1String("motivo")) valores << res.motivo;
        else if (k == QLatin1String("situacao")) valores << res.situacao;
        else if (k == QLatin1String("envemail")) valores << QStringLiteral("Não");
        else if (k == QLatin1String("dtcancelamento")) valores << res.dataCancelamento;
        else if (k == QLatin1String("dtautorizacao")) valores << res.dataAutorizacao;
        else if (k == QLatin1String("nrps")) valores << n.nrps;
        else if (k == QLatin1String("serie")) valores << n.serie;
        else valores << QString();
    }
    return Reply::text(200, valores.join(QLatin1Char('|')).toUtf8());
}

}  // namespace fakes
