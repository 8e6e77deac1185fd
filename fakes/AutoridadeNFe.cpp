#include "fakes/AutoridadeNFe.h"

#include "fakes/EscritorXml.h"

#include "platform/core/DocumentoFiscal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace fakes {

namespace {

const char* const kNs = "http://www.portalfiscal.inf.br/nfe";

// ---- the field-id groups of the layout and where they go ----

// The path from NFe of the group a field id belongs to ("B03": ide).
QStringList caminhoDoGrupo(const QString& letras, int numero, const QString& sufixo) {
    const QString L = letras.toUpper();
    auto c = [](const char* s) { return QString::fromLatin1(s).split(QLatin1Char('/')); };
    if (L == QLatin1String("A")) return c("infNFe");
    if (L == QLatin1String("B")) return c("infNFe/ide");
    if (L == QLatin1String("BA")) {
        if (numero >= 3 && numero <= 9) return c("infNFe/ide/NFref/refNF");
        if (numero >= 10 && numero <= 18) return c("infNFe/ide/NFref/refNFP");
        if (numero >= 20 && numero <= 23) return c("infNFe/ide/NFref/refECF");
        return c("infNFe/ide/NFref");
    }
    if (L == QLatin1String("C")) return c("infNFe/emit");
    if (L == QLatin1String("D")) return c("infNFe/avulsa");
    if (L == QLatin1String("E")) return c("infNFe/dest");
    if (L == QLatin1String("F")) return c("infNFe/retirada");
    if (L == QLatin1String("G")) return c("infNFe/entrega");
    if (L == QLatin1String("GA")) return c("infNFe/autXML");
    if (L == QLatin1String("H")) return c("infNFe/det");
    if (L == QLatin1String("I")) {
        if (numero >= 25 && numero <= 29) return c("infNFe/det/prod/DI/adi");
        if (numero >= 18 && numero <= 24) return c("infNFe/det/prod/DI");
        if (numero >= 50 && numero <= 51) return c("infNFe/det/prod/detExport");
        if (numero >= 52 && numero <= 55) return c("infNFe/det/prod/detExport/exportInd");
        if (numero >= 80 && numero <= 85) return c("infNFe/det/prod/rastro");
        return c("infNFe/det/prod");
    }
    if (L == QLatin1String("J")) return c("infNFe/det/prod/veicProd");
    if (L == QLatin1String("K")) return c("infNFe/det/prod/med");
    if (L == QLatin1String("L")) return c("infNFe/det/prod/arma");
    if (L == QLatin1String("LA")) return c("infNFe/det/prod/comb");
    if (L == QLatin1String("LB")) return c("infNFe/det/prod");
    if (L == QLatin1String("M")) return c("infNFe/det/imposto");
    if (L == QLatin1String("N")) return c("infNFe/det/imposto/ICMS");
    if (L == QLatin1String("NA")) return c("infNFe/det/imposto/ICMSUFDest");
    if (L == QLatin1String("O")) return c("infNFe/det/imposto/IPI");
    if (L == QLatin1String("P")) return c("infNFe/det/imposto/II");
    if (L == QLatin1String("Q")) return c("infNFe/det/imposto/PIS");
    if (L == QLatin1String("R")) return c("infNFe/det/imposto/PISST");
    if (L == QLatin1String("S")) return c("infNFe/det/imposto/COFINS");
    if (L == QLatin1String("T")) return c("infNFe/det/imposto/COFINSST");
    if (L == QLatin1String("U")) return c("infNFe/det/imposto/ISSQN");
    if (L == QLatin1String("UA")) return c("infNFe/det/impostoDevol");
    if (L == QLatin1String("V")) return c("infNFe/det");
    if (L == QLatin1String("VA")) return c("infNFe/det/obsItem");
    if (L == QLatin1String("W")) {
        if (numero >= 17 && numero <= 22) return c("infNFe/total/ISSQNtot");
        if (numero >= 23) return c("infNFe/total/retTrib");
        return c("infNFe/total/ICMSTot");
    }
    if (L == QLatin1String("X")) {
        if (numero == 25 && !sufixo.isEmpty()) return c("infNFe/transp");
        if (numero >= 3 && numero <= 10) return c("infNFe/transp/transporta");
        if (numero >= 11 && numero <= 17) return c("infNFe/transp/retTransp");
        if (numero >= 18 && numero <= 21) return c("infNFe/transp/veicTransp");
        if (numero >= 22 && numero <= 25) return c("infNFe/transp/reboque");
        if (numero >= 33 && numero <= 34) return c("infNFe/transp/vol/lacres");
        if (numero >= 26 && numero <= 32) return c("infNFe/transp/vol");
        return c("infNFe/transp");
    }
    if (L == QLatin1String("Y")) return numero >= 7 ? c("infNFe/cobr/dup") : c("infNFe/cobr/fat");
    if (L == QLatin1String("YA")) {
        if (numero == 9) return c("infNFe/pag");
        if (numero >= 4 && numero <= 7 && !(numero == 4 && sufixo.isEmpty() == false && sufixo.toLower() == QLatin1String("b")))
            return c("infNFe/pag/detPag/card");
        return c("infNFe/pag/detPag");
    }
    if (L == QLatin1String("YB")) return c("infNFe/infIntermed");
    if (L == QLatin1String("Z")) {
        if (numero >= 4 && numero <= 6) return c("infNFe/infAdic/obsCont");
        if (numero >= 7 && numero <= 9) return c("infNFe/infAdic/obsFisco");
        if (numero >= 10 && numero <= 13) return c("infNFe/infAdic/procRef");
        return c("infNFe/infAdic");
    }
    if (L == QLatin1String("ZA")) return c("infNFe/exporta");
    if (L == QLatin1String("ZB")) return c("infNFe/compra");
    if (L == QLatin1String("ZC")) return c("infNFe/cana");
    if (L == QLatin1String("ZD")) return c("infNFe/infRespTec");
    if (L == QLatin1String("ZX")) return c("infNFeSupl");
    return {};
}

// ---- reading the written document back for the rules ----

class Leitor {
public:
    explicit Leitor(xmlDocPtr doc) : ctx_(xmlXPathNewContext(doc)) {
        xmlXPathRegisterNs(ctx_, reinterpret_cast<const xmlChar*>("n"), reinterpret_cast<const xmlChar*>(kNs));
    }
    ~Leitor() { xmlXPathFreeContext(ctx_); }
    QStringList todos(const QString& expr) const {
        QStringList r;
        xmlXPathObjectPtr o = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.toUtf8().constData()), ctx_);
        if (o && o->nodesetval)
            for (int i = 0; i < o->nodesetval->nodeNr; ++i) {
                xmlChar* t = xmlNodeGetContent(o->nodesetval->nodeTab[i]);
                r << QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
                xmlFree(t);
            }
        if (o) xmlXPathFreeObject(o);
        return r;
    }
    QString um(const QString& expr) const {
        const QStringList r = todos(expr);
        return r.isEmpty() ? QString() : r.first();
    }

private:
    xmlXPathContextPtr ctx_;
};

qint64 centavos(const QString& v) { return std::llround(v.toDouble() * 100.0); }
qint64 soma(const QStringList& vs) {
    qint64 t = 0;
    for (const QString& v : vs) t += centavos(v);
    return t;
}

}  // namespace

AutoridadeNFe::AutoridadeNFe(QString pastaEsquemas) : pasta_(std::move(pastaEsquemas)) {}

QString AutoridadeNFe::pastaDoAmbiente() { return qEnvironmentVariable("PALUN_FAKE_ESQUEMAS"); }

int AutoridadeNFe::digitoChave(const QString& chave43) { return core::DigitoChaveAcesso(chave43).digitValue(); }

namespace {
bool repetido(const QString& d) { return d.count(d[0]) == d.size(); }
int digitoMod11(const QString& base, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base[i].digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}
bool soDigitos(const QString& s, int tamanho) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return s.size() == tamanho && re.match(s).hasMatch();
}
}  // namespace

bool AutoridadeNFe::cnpjValido(const QString& c) {
    if (!soDigitos(c, 14) || repetido(c)) return false;
    const int d1 = digitoMod11(c.left(12), 9);
    const int d2 = digitoMod11(c.left(12) + QString::number(d1), 9);
    return c[12].digitValue() == d1 && c[13].digitValue() == d2;
}

bool AutoridadeNFe::cpfValido(const QString& c) {
    if (!soDigitos(c, 11) || repetido(c)) return false;
    const int d1 = digitoMod11(c.left(9), 11);
    const int d2 = digitoMod11(c.left(9) + QString::number(d1), 11);
    return c[9].digitValue() == d1 && c[10].digitValue() == d2;
}

QString AutoridadeNFe::escreve(const QString& documento, QString* erro) const {
    EscritorXml escritor(QDir(pasta_).filePath(QStringLiteral("nfe/leiauteNFe_v4.00.xsd")), QStringLiteral("TNFe"), QStringLiteral("NFe"),
                         QLatin1String(kNs));
    if (pasta_.isEmpty() || !escritor.pronto()) {
        if (erro) *erro = QStringLiteral("esquemas da NF-e não encontrados em ") + pasta_;
        return {};
    }
    static const QRegularExpression chaveTx2(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)_([A-Za-z]{1,2})([0-9]+)([A-Za-z]?)=(.*)$"));
    for (QString linha : documento.split(QLatin1Char('\n'))) {
        while (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString comando = linha.trimmed();
        if (comando == QLatin1String("INCLUIR") || comando == QLatin1String("SALVAR")) continue;
        if (comando.startsWith(QLatin1String("INCLUIR"))) {
            escritor.abre();
            continue;
        }
        if (comando.startsWith(QLatin1String("SALVAR"))) {
            escritor.fecha();
            continue;
        }
        const auto m2 = chaveTx2.match(linha);
        if (!m2.hasMatch()) continue;  // the manager's own lines (e-mail, printer, lot)
        QString valor = m2.captured(5);
        if (valor.isEmpty()) continue;
        const QString nome = m2.captured(1);
        const QStringList caminho = caminhoDoGrupo(m2.captured(2), m2.captured(3).toInt(), m2.captured(4));
        const QString chave = linha.left(linha.indexOf(QLatin1Char('=')));
        if (caminho.isEmpty()) {
            if (erro && erro->isEmpty()) *erro = QStringLiteral("campo ") + chave + QStringLiteral(" sem lugar no leiaute");
            continue;
        }
        // The document's id: the manager writes "NFe" and the key, whatever the prefix sent.
        if (nome.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0 && caminho == QStringList{QStringLiteral("infNFe")}) {
            static const QRegularExpression prefixo(QStringLiteral("^(NFCE|NFE)"), QRegularExpression::CaseInsensitiveOption);
            valor.replace(prefixo, QStringLiteral("NFe"));
        }
        escritor.campo(nome, chave, caminho, valor);
    }
    const QString xml = escritor.xml();
    if (erro && erro->isEmpty() && !escritor.erros().isEmpty()) *erro = escritor.erros().first();
    return xml;
}

QString AutoridadeNFe::valida(const QString& xml, const QString& raiz) const {
    return EscritorXml::valida(xml, QDir(QDir(pasta_).filePath(QStringLiteral("nfe"))).filePath(raiz));
}

AutoridadeNFe::Parecer AutoridadeNFe::examina(const QString& documento) const {
    Parecer p;
    auto rejeita = [&p](const char* cstat, const QString& motivo) {
        p.cstat = QLatin1String(cstat);
        p.motivo = QStringLiteral("Rejeição: ") + motivo;
        return p;
    };
    // Without the schemas the fake still reads the document for the rules, from a model of its own.
    const QString pasta = pasta_.isEmpty() || !QFileInfo::exists(QDir(pasta_).filePath(QStringLiteral("nfe/nfe_v4.00.xsd")))
                              ? QString()
                              : pasta_;
    // The rules read the fields by their TX2 keys (the same values the XML holds).
    QMultiMap<QString, QString> campos;  // "cnf_b03" → values in order
    QList<QMap<QString, QString>> itens;
    QStringList duplicatas, referenciadas;
    bool noItem = false;
    for (QString linha : documento.split(QLatin1Char('\n'))) {
        while (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString t = linha.trimmed();
        if (t == QLatin1String("INCLUIRITEM")) {
            noItem = true;
            itens.append(QMap<QString, QString>());
            continue;
        }
        if (t == QLatin1String("SALVARITEM")) {
            noItem = false;
            continue;
        }
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0) continue;
        const QString k = linha.left(igual).toLower();
        const QString v = linha.mid(igual + 1);
        if (noItem && !itens.isEmpty()) itens.last().insert(k, v);
        else campos.insert(k, v);
        if (k == QLatin1String("vdup_y10")) duplicatas << v;
        if (k == QLatin1String("refnfe_ba02")) referenciadas << v;
    }
    auto c = [&campos](const char* k) { return campos.value(QLatin1String(k)); };
    QString id = c("id_a03");
    static const QRegularExpression prefixo(QStringLiteral("^(NFCE|NFE)"), QRegularExpression::CaseInsensitiveOption);
    p.chave = id.remove(prefixo);
    p.modelo = c("mod_b06");
    p.serie = c("serie_b07");
    p.numero = c("nnf_b08");
    p.uf = c("cuf_b02");
    p.tpEmis = c("tpemis_b22");
    p.tpAmb = c("tpamb_b24");
    p.dhEmi = c("dhemi_b09");
    const QString cnpjEmit = c("cnpj_c02"), cpfEmit = c("cpf_c02a");
    p.emitente = cnpjEmit.isEmpty() ? cpfEmit : cnpjEmit;

    QString erro;
    if (!pasta.isEmpty()) {
        p.xml = escreve(documento, &erro);
        if (!erro.isEmpty()) return rejeita("225", QStringLiteral("Falha no Schema XML da NFe: ") + erro);
        const QString falha = valida(p.xml);
        if (!falha.isEmpty()) return rejeita("225", QStringLiteral("Falha no Schema XML da NFe: ") + falha);
    }

    // The access key: its check digit, then each of its parts against the document.
    if (!soDigitos(p.chave, 44) || digitoChave(p.chave.left(43)) != p.chave[43].digitValue())
        return rejeita("253", QStringLiteral("Digito Verificador da chave de acesso composta inválida"));
    const QString aamm = p.dhEmi.size() >= 7 ? p.dhEmi.mid(2, 2) + p.dhEmi.mid(5, 2) : QString();
    const QString esperada = p.uf.rightJustified(2, QLatin1Char('0')) + aamm + p.emitente.rightJustified(14, QLatin1Char('0')) +
                             p.modelo.rightJustified(2, QLatin1Char('0')) + p.serie.rightJustified(3, QLatin1Char('0')) +
                             p.numero.rightJustified(9, QLatin1Char('0')) + p.tpEmis + c("cnf_b03").rightJustified(8, QLatin1Char('0')) +
                             c("cdv_b23");
    if (esperada != p.chave || c("cnf_b03").size() > 8)
        return rejeita("502", QStringLiteral("Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"));
    // Each referenced NF-e by a key with its own check digit.
    for (const QString& r : referenciadas)
        if (!soDigitos(r, 44) || digitoChave(r.left(43)) != r[43].digitValue())
            return rejeita("547", QStringLiteral("Dígito Verificador da Chave de Acesso da NF-e Referenciada inválido"));

    // The parties' CNPJ and CPF.
    if (!cnpjEmit.isEmpty() && !cnpjValido(cnpjEmit)) return rejeita("207", QStringLiteral("CNPJ do emitente inválido"));
    if (!cpfEmit.isEmpty() && !cpfValido(cpfEmit)) return rejeita("401", QStringLiteral("CPF do emitente inválido"));
    const int serie = p.serie.toInt();
    if (!cnpjEmit.isEmpty() && serie > 909) return rejeita("503", QStringLiteral("CNPJ do emitente com Série incompatível"));
    if (!cpfEmit.isEmpty() && !((serie >= 890 && serie <= 899) || (serie >= 910 && serie <= 969)))
        return rejeita("495", QStringLiteral("CPF do emitente com série incompatível"));
    if (!c("cnpj_e02").isEmpty() && !cnpjValido(c("cnpj_e02"))) return rejeita("208", QStringLiteral("CNPJ do destinatário inválido"));
    if (!c("cpf_e03").isEmpty() && !cpfValido(c("cpf_e03"))) return rejeita("237", QStringLiteral("CPF do destinatário inválido"));
    if (!c("cnpj_x04").isEmpty() && !cnpjValido(c("cnpj_x04"))) return rejeita("542", QStringLiteral("CNPJ do Transportador inválido"));
    if (!c("cpf_x05").isEmpty() && !cpfValido(c("cpf_x05"))) return rejeita("543", QStringLiteral("CPF do Transportador inválido"));
    if (!c("cpf_f02a").isEmpty() && !cpfValido(c("cpf_f02a"))) return rejeita("540", QStringLiteral("CPF do Local de Retirada inválido"));
    if (!c("cpf_g02a").isEmpty() && !cpfValido(c("cpf_g02a"))) return rejeita("541", QStringLiteral("CPF do Local de Entrega inválido"));

    // Contingency: its date and motive, and none in a normal emission.
    if (!p.tpEmis.isEmpty() && p.tpEmis != QLatin1String("1") && (c("dhcont_b28").isEmpty() || c("xjust_b29").isEmpty()))
        return rejeita("557", QStringLiteral("A Justificativa de entrada em contingência deve ser informada"));
    if (p.tpEmis == QLatin1String("1") && !c("xjust_b29").isEmpty())
        return rejeita("556", QStringLiteral("Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"));

    // Each item's CFOP against the operation's destination.
    const QString idDest = c("iddest_b11a");
    for (const auto& item : itens) {
        const QString cfop = item.value(QStringLiteral("cfop_i08"));
        if (cfop.isEmpty() || idDest.isEmpty()) continue;
        const QChar d = cfop[0];
        if ((d == QLatin1Char('1') || d == QLatin1Char('5')) && idDest != QLatin1String("1"))
            return rejeita("733", QStringLiteral("CFOP de operação interna e idDest diferente de 1"));
        if ((d == QLatin1Char('2') || d == QLatin1Char('6')) && idDest != QLatin1String("2"))
            return rejeita("732", QStringLiteral("CFOP de operação interestadual e idDest diferente de 2"));
        if ((d == QLatin1Char('3') || d == QLatin1Char('7')) && idDest != QLatin1String("3"))
            return rejeita("731", QStringLiteral("CFOP de operação com Exterior e idDest diferente de 3"));
    }

    // The totals: the products against the items, the note against its parts, the instalments against the invoice.
    qint64 produtos = 0;
    for (const auto& item : itens)
        if (item.value(QStringLiteral("indtot_i17b"), QStringLiteral("1")) == QLatin1String("1")) produtos += centavos(item.value(QStringLiteral("vprod_i11")));
    if (!c("vprod_w07").isEmpty() && centavos(c("vprod_w07")) != produtos)
        return rejeita("564", QStringLiteral("Total do Produto / Serviço difere do somatório dos itens"));
    if (!c("vnf_w16").isEmpty()) {
        const qint64 partes = centavos(c("vprod_w07")) - centavos(c("vdesc_w10")) - centavos(c("vicmsdeson_w04a")) + centavos(c("vst_w06")) +
                              centavos(c("vfcpst_w06a")) + centavos(c("vfrete_w08")) + centavos(c("vseg_w09")) + centavos(c("voutro_w15")) +
                              centavos(c("vii_w11")) + centavos(c("vipi_w12")) + centavos(c("vipidevol_w12a")) + centavos(c("vserv_w18"));
        if (campos.values(QStringLiteral("vnf_w16")).size() != 1 || centavos(c("vnf_w16")) != partes)
            return rejeita("610", QStringLiteral("Total da NF difere do somatório dos Valores compõe o valor Total da NF."));
    }
    if (!duplicatas.isEmpty() && !c("vliq_y06").isEmpty() && soma(duplicatas) != centavos(c("vliq_y06")))
        return rejeita("851", QStringLiteral("Soma do valor das parcelas difere do Valor Líquido da Fatura"));
    return p;
}

QString AutoridadeNFe::comProtocolo(const Parecer& p, const QString& protocolo, const QString& dhRecbto) {
    QString nfe = p.xml;
    if (nfe.isEmpty())
        nfe = QStringLiteral("<NFe><infNFe versao=\"4.00\" Id=\"NFe") + p.chave + QStringLiteral("\"/></NFe>");
    else
        nfe.replace(QStringLiteral("<NFe xmlns=\"") + QLatin1String(kNs) + QStringLiteral("\">"), QStringLiteral("<NFe>"));
    const QByteArray digest = QCryptographicHash::hash(nfe.toUtf8(), QCryptographicHash::Sha1).toBase64();
    return QStringLiteral("<nfeProc xmlns=\"") + QLatin1String(kNs) + QStringLiteral("\" versao=\"4.00\">") + nfe +
           QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>") + (p.tpAmb.isEmpty() ? QStringLiteral("2") : p.tpAmb) +
           QStringLiteral("</tpAmb><verAplic>FAKE-4.00</verAplic><chNFe>") + p.chave + QStringLiteral("</chNFe><dhRecbto>") + dhRecbto +
           QStringLiteral("</dhRecbto><nProt>") + protocolo + QStringLiteral("</nProt><digVal>") + QString::fromLatin1(digest) +
           QStringLiteral("</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>");
}

}  // namespace fakes
