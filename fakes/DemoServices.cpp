#include "fakes/DemoServices.h"

#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Settings.h"
#include "platform/core/XmlSafeParse.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace fakes::demo {

namespace {
// The demo's own NF-e and CT-e by their state and the digits after the year and month, without the
// check digit: the demo dates them from the day it is made, and their keys follow.
const QString kNota9001 = QStringLiteral("351122233300018155001000001635170001635");
const QString kNota9002 = QStringLiteral("351122233300018155001000001638170001638");
const QString kNota9003 = QStringLiteral("351122233300018155001000001640470001640");
const QString kNota7201 = QStringLiteral("351122233300018155001000004510170004510");
const QString kCTe9202 = QStringLiteral("351122233300018157001000000102110000102");
const QString kCTe9203 = QStringLiteral("351122233300018157001000000103110000103");
// The demo's authorised cargo manifest, number 101, and the one in typing, 103.
const QString kChaveMDFe101 = QStringLiteral("35261211222333000181580010000001011000007078");
const QString kChaveMDFe103 = QStringLiteral("35261211222333000181580010000001031000007218");

// A document's keys for each day of the last month (the authority takes no older note): its state,
// the year and month of that day, its other digits and their check digit.
QStringList chavesDoPeriodo(const QString& documento, const QDateTime& agora) {
    QStringList chaves;
    for (int dias = 0; dias <= 31; ++dias) {
        const QString base = documento.left(2) + agora.date().addDays(-dias).toString(QStringLiteral("yyMM")) + documento.mid(2, 37);
        const QString chave = base + core::DigitoChaveAcesso(base);
        if (!chaves.contains(chave)) chaves << chave;
    }
    return chaves;
}

}  // namespace

std::unique_ptr<ManagerEDocPeer> managerEDoc(const QString& senha) {
    auto peer = std::make_unique<ManagerEDocPeer>(QStringLiteral("11222333000181"), QStringLiteral("matriz"),
                                                  QStringLiteral("fiscal"), senha);
    roteiroManager(*peer);
    return peer;
}

void roteiroManager(ManagerEDocPeer& peer) {
    peer.vencimentoCertificado(QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")));
    // Each of the demo's own keys as the demo may have dated it.
    const QDateTime agora = peer.agora();
    auto resultado = [&](const char* kind, const QString& documento, const ManagerEDocPeer::Resultado& r) {
        for (const QString& chave : chavesDoPeriodo(documento, agora)) peer.resultado(QLatin1String(kind), chave, r);
    };
    // Note 9002 is authorised with its protocol once it is sent.
    ManagerEDocPeer::Resultado autorizada;
    autorizada.protocolo = QStringLiteral("135260004519021");
    autorizada.aoReceber = true;
    resultado("nfe", kNota9002, autorizada);
    // The authorised 9001 (its XML exported, mailed and cancelled from the manager) and the
    // loading list's 7201, cancelled for a new billing.
    ManagerEDocPeer::Resultado nota9001;
    nota9001.protocolo = QStringLiteral("135260004518893");
    resultado("nfe", kNota9001, nota9001);
    for (const QString& chave : chavesDoPeriodo(kNota9001, agora)) {
        ManagerEDocPeer::Documento xml9001;
        xml9001.xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe") + chave +
                      QStringLiteral("\"><emit><xNome>Frigovale Alimentos</xNome></emit><det nItem=\"1\"><prod><xProd>Bovino para abate</xProd></prod></det>"
                                     "</infNFe></NFe><protNFe><infProt><chNFe>") +
                      chave + QStringLiteral("</chNFe><nProt>135260004518893</nProt></infProt></protNFe></nfeProc>");
        peer.documento(chave, xml9001);
    }
    ManagerEDocPeer::Resultado nota7201;
    nota7201.protocolo = QStringLiteral("135260004520001");
    resultado("nfe", kNota7201, nota7201);
    ManagerEDocPeer::Resultado aguardando;
    aguardando.situacao = QStringLiteral("RECEBIDA");
    aguardando.cstat = QStringLiteral("103");
    aguardando.motivo = QStringLiteral("Lote recebido");
    resultado("nfe", kNota9003, aguardando);
    // The CT-e: 9201 authorised when sent, 9202 (sent, waiting) authorised when resolved, 9203's XML.
    ManagerEDocPeer::Resultado enviada = aguardando;
    enviada.situacao = QStringLiteral("ENVIADA");
    resultado("cte", kCTe9202, enviada);
    ManagerEDocPeer::Resultado cte9203;
    cte9203.protocolo = QStringLiteral("135260007788990");
    cte9203.motivo = QStringLiteral("Autorizado o uso do CT-e");
    resultado("cte", kCTe9203, cte9203);
    ManagerEDocPeer::Documento manifesto;
    manifesto.xml = QStringLiteral("<mdfeProc versao=\"3.00\"><MDFe><infMDFe Id=\"MDFe") + kChaveMDFe101 +
                    QStringLiteral("\"/></MDFe><protMDFe><infProt><chMDFe>") + kChaveMDFe101 +
                    QStringLiteral("</chMDFe><nProt>935260000012345</nProt></infProt></protMDFe></mdfeProc>");
    peer.documento(kChaveMDFe101, manifesto);
    // Manifest 103 (id 1) is authorised when sent.
    ManagerEDocPeer::Resultado mdfe103;
    mdfe103.protocolo = QStringLiteral("935260000012420");
    mdfe103.motivo = QStringLiteral("Autorizado o uso do MDF-e");
    peer.resultado(QStringLiteral("mdfe"), kChaveMDFe103, mdfe103);
    // The group's Birigui company sends its service invoices to the same manager.
    peer.aceitaEmpresa(QStringLiteral("22333444000181"));
    // And so does the second company (Frigovale MS) for its loading lists.
    peer.aceitaEmpresa(QStringLiteral("44555666000181"));
    // And the Dourados company (Frigovale Dourados) for its Trafegus loading list.
    peer.aceitaEmpresa(QStringLiteral("42333444000199"));
    // And the Apisul company (Frigovale Logística) for its loading list 45001.
    peer.aceitaEmpresa(QStringLiteral("45666777000128"));
    // The point of sale's coupon 28003, registered in offline contingency, authorised when resolved.
    ManagerEDocPeer::Resultado registrada = aguardando;
    registrada.situacao = QStringLiteral("REGISTRADA");
    registrada.cstat = QStringLiteral("999");
    registrada.motivo = QStringLiteral("Registrada em contingência");
    // The coupons, keyed as the notes are.
    auto cupom = [&](const QString& chave, const ManagerEDocPeer::Resultado& r) { resultado("nfce", chave.left(2) + chave.mid(6, 37), r); };
    cupom(QStringLiteral("35260311222333000181650010000001039000280036"), registrada);
    // The coupons after their issue: 28004, 33001 and 33002 authorised (to cancel, print and mail),
    // 33003 still registered (resolved on a resend).
    ManagerEDocPeer::Resultado cupomAutorizado;
    cupomAutorizado.motivo = QStringLiteral("Autorizado o uso da NFC-e");
    for (const char* chave : {"35260311222333000181650010000001041000280046", "35260311222333000181650010000002011000330012",
                              "35260311222333000181650010000002021000330028"})
        cupom(QLatin1String(chave), cupomAutorizado);
    cupom(QStringLiteral("35260311222333000181650010000002031000330033"), registrada);
}

std::unique_ptr<SatPeer> servicoSat(const QString& senha) {
    return std::make_unique<SatPeer>(QStringLiteral("11222333000181"), QStringLiteral("loja"), QStringLiteral("caixa2"), senha);
}

std::unique_ptr<CheckoutPeer> checkout() {
    auto peer = std::make_unique<CheckoutPeer>(QStringLiteral("palun-demo"), QString());
    const QByteArray autorizado = R"(,"payment":{"createdDate":"%1T09:00:00Z","finishedDate":"%1T09:01:00Z","status":"Authorized",)"
                                  R"("authorizationCode":"%2","brand":"%3"}})";
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    peer->pagamentoPedido(QStringLiteral("demo-38001"), (R"({"cart":{"items":[{"unitPrice":104790}]})" +
                                                         QString::fromUtf8(autorizado).arg(hoje, QStringLiteral("DEMO01"), QStringLiteral("Visa")).toUtf8()));
    peer->pagamentoPedido(QStringLiteral("demo-38002"), (R"({"cart":{"items":[{"unitPrice":88095}]})" +
                                                         QString::fromUtf8(autorizado).arg(hoje, QStringLiteral("DEMO02"), QStringLiteral("Master")).toUtf8()));
    peer->statusTransacao(2);
    return peer;
}

namespace {

// A supplier's document is a few hundred kilobytes at most.
constexpr qint64 kTamanhoMaximoDocumento = 5 * 1024 * 1024;

const xmlNode* elemento(const xmlNode* no, const char* nome) {
    for (const xmlNode* n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0) return n;
        if (const xmlNode* achado = elemento(n->children, nome)) return achado;
    }
    return nullptr;
}

QString digitos(const QString& t) {
    QString r;
    for (const QChar ch : t)
        if (ch.isDigit()) r += ch;
    return r;
}

// Each readable *.xml of `pasta` with its key, as `visita` takes it; stops when it answers true.
void percorre(const QString& pasta, const std::function<bool(const QString& chave, const QByteArray& xml)>& visita) {
    const QDir dir(pasta);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name)) {
        if (info.size() > kTamanhoMaximoDocumento) continue;
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray xml = f.readAll();
        const QString chave = chaveDocumentoFornecedor(xml);
        if (!chave.isEmpty() && visita(chave, xml)) return;
    }
}

}  // namespace

QString chaveDocumentoFornecedor(const QByteArray& xml) {
    const core::SafeParse p = core::parseXmlSafely(xml, XML_PARSE_NOBLANKS);
    if (!p.doc) return {};
    const xmlNode* raiz = xmlDocGetRootElement(p.doc);
    QString chave;
    // An NF-e, processed or bare: a CT-e names the NF-e it carries in elements of the same names.
    const bool nfe = raiz && (xmlStrcmp(raiz->name, reinterpret_cast<const xmlChar*>("nfeProc")) == 0 ||
                              xmlStrcmp(raiz->name, reinterpret_cast<const xmlChar*>("NFe")) == 0);
    if (!nfe) {
        xmlFreeDoc(p.doc);
        return {};
    }
    if (const xmlNode* inf = elemento(raiz, "infNFe")) {
        if (xmlChar* id = xmlGetProp(inf, reinterpret_cast<const xmlChar*>("Id"))) {
            chave = digitos(QString::fromUtf8(reinterpret_cast<const char*>(id)));
            xmlFree(id);
        }
    }
    if (!core::FormatoChaveAcesso(chave)) {
        chave.clear();
        if (const xmlNode* ch = elemento(raiz, "chNFe")) {
            xmlChar* t = xmlNodeGetContent(ch);
            chave = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
            xmlFree(t);
        }
    }
    xmlFreeDoc(p.doc);
    return core::FormatoChaveAcesso(chave) ? chave : QString();
}

int documentosFornecedor(ManagerEDocPeer& peer, const QString& pasta) {
    int achados = 0;
    percorre(pasta, [&](const QString& chave, const QByteArray& xml) {
        peer.documento(chave, {QString::fromUtf8(xml), {}, {}});
        ++achados;
        return false;
    });
    return achados;
}

void pastasDocumentosFornecedor(ManagerEDocPeer& peer, const QStringList& pastas) {
    peer.procuraDocumentos([pastas](const QString& chave) -> std::optional<ManagerEDocPeer::Documento> {
        std::optional<ManagerEDocPeer::Documento> achado;
        for (const QString& pasta : pastas) {
            percorre(pasta, [&](const QString& k, const QByteArray& xml) {
                if (k == chave) achado = ManagerEDocPeer::Documento{QString::fromUtf8(xml), {}, {}};
                return achado.has_value();
            });
            if (achado) break;
        }
        return achado;
    });
}

std::unique_ptr<PlugBoletoPeer> servicoBoletos() {
    const core::Settings s;
    const QString sh = s.value(QStringLiteral("PlugBoleto/CnpjSH")).toString().trimmed();
    const QString token = s.value(QStringLiteral("PlugBoleto/Token")).toString();
    QString cedente = s.value(QStringLiteral("PlugBoleto/CnpjCedente")).toString().trimmed();
    if (sh.isEmpty() || token.isEmpty()) return nullptr;
    if (cedente.isEmpty()) cedente = sh;
    return std::make_unique<PlugBoletoPeer>(sh, token, cedente);
}

std::unique_ptr<TrafegusPeer> trafegus() {
    const core::Settings s;
    const QByteArray app = s.value(QStringLiteral("Monitoramento/AppTrafegus")).toString().trimmed().toLatin1();
    auto peer = std::make_unique<TrafegusPeer>(app, s.value(QStringLiteral("Trafegus/Usuario")).toString(),
                                               s.value(QStringLiteral("Trafegus/Senha")).toString());
    peer->conhece(QStringLiteral("veiculo"), QStringLiteral("HRT4B21"), 39501);
    peer->registra(QStringLiteral("motorista"), 39601);
    peer->registra(QStringLiteral("ajudante"), 39602);
    peer->registra(QStringLiteral("transportador"), 39701);
    peer->viagem(39801);
    return peer;
}

std::unique_ptr<RavexPeer> ravexRest() {
    auto peer = std::make_unique<RavexPeer>(QStringLiteral("palun-demo"), QString());
    peer->conhece(QStringLiteral("estado"), QStringLiteral("SP/Brasil"), 35);
    peer->conhece(QStringLiteral("estado"), QStringLiteral("MS/Brasil"), 50);
    peer->conhece(QStringLiteral("cidade"), QStringLiteral("35/Presidente Prudente"), 3541406);
    peer->conhece(QStringLiteral("cidade"), QStringLiteral("50/Campo Grande"), 5002704);
    return peer;
}

std::unique_ptr<PathfindPeer> pathfind() {
    auto peer = std::make_unique<PathfindPeer>(QStringLiteral("PALUN43"), QStringLiteral("palun-demo"), QString());
    PathfindPeer::Rota rota;
    rota.id = QStringLiteral("4302");
    rota.placa = QStringLiteral("QAB-4C30");
    rota.distancia = 186400;
    rota.pedidos = {{43211, 1}, {43212, nullptr}};
    peer->rotas({rota});
    return peer;
}

}  // namespace fakes::demo
