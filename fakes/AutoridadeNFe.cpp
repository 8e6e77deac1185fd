/*
 * Plays the receiving tax authority for NF-e notes that arrive as TX2 text, one key=value field
 * per line. The main path is examina: it reads the lines into a NotaLida, fills a Parecer with the
 * note's identification, has the XML written and checked against the schema when the schema folder
 * is available, and then runs the ordered list of refusal rules. The XML writer parses the same
 * text a second time on its own, so a change in how lines are read has to be made in both loops.
 * The schema folder, the environment and the clock are object state, and must be set before a note
 * is examined. A Parecer can afterwards be wrapped with its protocol into a nfeProc document.
 */
#include "fakes/AutoridadeNFe.h"

#include "fakes/DigitosFiscais.h"
#include "fakes/EscritorXml.h"
#include "fakes/Esquemas.h"
#include "fakes/RegrasAutoridade.h"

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

// The writer is given this namespace, and comProtocolo searches for the same text in the written
// XML, so both have to go on using this one constant.
const char* const kNs = "http://www.portalfiscal.inf.br/nfe";

// ---- the field-id groups of the layout and where they go ----

// The path from NFe of the group a field id belongs to ("B03": ide).
QStringList caminhoDoGrupo(const QString& letras, int numero, const QString& sufixo) {
    // The letters are compared in upper case, so "b03" and "B03" reach the same group. Inside a
    // group the number picks the subgroup, and the last return of each block takes the numbers
    // that no range claimed.
    const QString L = letras.toUpper();
    auto c = [](const char* s) { return QString::fromLatin1(s).split(QLatin1Char('/')); };
    if (L == QLatin1String("A")) return c("infNFe");
    if (L == QLatin1String("B")) return c("infNFe/ide");
    if (L == QLatin1String("BA")) {
        // For example, mod_BA07 goes to refNF and mod_BA21 to refECF, while refNFe_BA02 matches no
        // range and lands directly in NFref.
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
        // The suffix plays no part in this group: CNPJ_I23d is placed by its 23 and goes to DI,
        // while I15 or I17a fall through to prod itself.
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
        // ISSQNtot has to be tested first, because the next test has no upper limit and would also
        // take 17 to 22. vServ_W18 goes to ISSQNtot, vNF_W16 to ICMSTot.
        if (numero >= 17 && numero <= 22) return c("infNFe/total/ISSQNtot");
        if (numero >= 23) return c("infNFe/total/retTrib");
        return c("infNFe/total/ICMSTot");
    }
    if (L == QLatin1String("X")) {
        // X25 with a letter after it belongs to transp itself, and only the bare X25 to reboque.
        // This test must stay above the 22 to 25 range, which ignores the suffix and would take
        // both.
        if (numero == 25 && !sufixo.isEmpty()) return c("infNFe/transp");
        if (numero >= 3 && numero <= 10) return c("infNFe/transp/transporta");
        if (numero >= 11 && numero <= 17) return c("infNFe/transp/retTransp");
        if (numero >= 18 && numero <= 21) return c("infNFe/transp/veicTransp");
        if (numero >= 22 && numero <= 25) return c("infNFe/transp/reboque");
        if (numero >= 33 && numero <= 34) return c("infNFe/transp/vol/lacres");
        if (numero >= 26 && numero <= 32) return c("infNFe/transp/vol");
        return c("infNFe/transp");
    }
    // Numbers from 7 up are instalments, so vDup_Y10 goes to dup. Lower ones, such as nFat_Y03 and
    // vLiq_Y06, describe the invoice.
    if (L == QLatin1String("Y")) return numero >= 7 ? c("infNFe/cobr/dup") : c("infNFe/cobr/fat");
    if (L == QLatin1String("YA")) {
        // The change, vTroco_YA09, sits beside the detPag groups and not inside one of them.
        if (numero == 9) return c("infNFe/pag");
        // The card group takes 4 to 7 except 4 with the suffix b, in either case: YA04 and YA04a
        // go to card, YA04b stays in detPag.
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
    // An empty path means the letters have no place in the layout. escreve reports that as an
    // error instead of writing the field somewhere.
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

// Money is compared as whole cents, so that sums and totals can be tested for exact equality. The
// rounding matters: 0.29 * 100 is slightly below 29 in binary floating point, and a plain cast
// would give 28. Text that is empty or not a number counts as 0, which lets callers pass fields
// that are absent.
qint64 centavos(const QString& v) { return std::llround(v.toDouble() * 100.0); }
// Each value is rounded to cents before it is added, so no fraction of a cent builds up over a
// long list.
qint64 soma(const QStringList& vs) {
    qint64 t = 0;
    for (const QString& v : vs) t += centavos(v);
    return t;
}

}  // namespace

AutoridadeNFe::AutoridadeNFe(QString pastaEsquemas) : pasta_(std::move(pastaEsquemas)) {}

// Expects the key without its last digit, 43 characters. The calculation is the one in core, and
// digitValue() turns the resulting character into a number that can be compared.
int AutoridadeNFe::digitoChave(const QString& chave43) { return core::DigitoChaveAcesso(chave43).digitValue(); }

namespace {
// True when all characters equal the first one. The string must not be empty, since d[0] is read;
// the callers check the length or pad first. The test is needed because such numbers can satisfy
// the check digits: for the CPF 11111111111 both computed digits are 1.
bool repetido(const QString& d) { return d.count(d[0]) == d.size(); }
// Weights start at 2 on the rightmost digit, grow to the left and return to 2 after pesoMaximo.
// Remainders 0 and 1 give the digit 0, as 11 minus them would not fit in one digit. With base
// 123456789 and limit 11 the sum is 210, the remainder 1 and the digit 0.
int digitoMod11(const QString& base, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base[i].digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}
// The length is compared before the pattern runs, so empty or short text is turned away before
// callers index fixed positions.
bool soDigitos(const QString& s, int tamanho) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return s.size() == tamanho && re.match(s).hasMatch();
}
}  // namespace

// The first digit covers the 12 base digits. The second covers those plus the first digit as
// computed, not as received. The weights run from 2 to 9, so they start again within the 12
// digits.
bool AutoridadeNFe::cnpjValido(const QString& c) {
    if (!soDigitos(c, 14) || repetido(c)) return false;
    const int d1 = digitoMod11(c.left(12), 9);
    const int d2 = digitoMod11(c.left(12) + QString::number(d1), 9);
    return c[12].digitValue() == d1 && c[13].digitValue() == d2;
}

// With limit 11 the weights never start again: 9 digits use 2 to 10, and 10 digits use 2 to 11.
// For 123456789 the first digit is 0; then 1234567890 sums to 255, leaves 2 and gives 9, so the
// valid ending is 09.
bool AutoridadeNFe::cpfValido(const QString& c) {
    if (!soDigitos(c, 11) || repetido(c)) return false;
    const int d1 = digitoMod11(c.left(9), 11);
    const int d2 = digitoMod11(c.left(9) + QString::number(d1), 11);
    return c[9].digitValue() == d1 && c[10].digitValue() == d2;
}

// Turns the TX2 text into the NF-e XML. *erro is filled only while it is still empty, apart from
// the missing-schema case, so the caller should pass an empty string and gets the first problem
// found. After a field error the XML is still returned, so erro has to be checked before the
// result is used.
QString AutoridadeNFe::escreve(const QString& documento, QString* erro) const {
    EscritorXml escritor(QDir(pasta_).filePath(QStringLiteral("nfe/leiauteNFe_v4.00.xsd")), QStringLiteral("TNFe"), QStringLiteral("NFe"),
                         QLatin1String(kNs));
    // An empty folder is refused explicitly because QDir treats an empty path as the current
    // directory, and the schema would be looked for there.
    if (pasta_.isEmpty() || !escritor.pronto()) {
        if (erro) *erro = QStringLiteral("esquemas da NF-e não encontrados em ") + pasta_;
        return {};
    }
    // Captures the name, group letters, number, optional suffix letter and value.
    // "vOutro_I17a=5.00" gives vOutro, I, 17, a and 5.00.
    static const QRegularExpression chaveTx2(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)_([A-Za-z]{1,2})([0-9]+)([A-Za-z]?)=(.*)$"));
    for (QString linha : documento.split(QLatin1Char('\n'))) {
        while (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString comando = linha.trimmed();
        // The bare words enclose the whole note and open no group. They must be skipped before the
        // prefix tests below, which would match them as well and upset the pairing of abre() and
        // fecha().
        if (comando == QLatin1String("INCLUIR") || comando == QLatin1String("SALVAR")) continue;
        // The prefix covers the longer commands, such as INCLUIRITEM and INCLUIRPARTE=YA. Each one
        // opens a group that the matching SALVAR line closes.
        if (comando.startsWith(QLatin1String("INCLUIR"))) {
            escritor.abre();
            continue;
        }
        if (comando.startsWith(QLatin1String("SALVAR"))) {
            escritor.fecha();
            continue;
        }
        // The untrimmed line is matched, so spaces within and after a value are kept. A key with
        // spaces before it does not match and is skipped.
        const auto m2 = chaveTx2.match(linha);
        if (!m2.hasMatch()) continue;  // the manager's own lines (e-mail, printer, lot)
        QString valor = m2.captured(5);
        // A field sent empty is left out of the XML. As this comes before the group lookup, an
        // empty field with unknown letters raises no error either.
        if (valor.isEmpty()) continue;
        const QString nome = m2.captured(1);
        const QStringList caminho = caminhoDoGrupo(m2.captured(2), m2.captured(3).toInt(), m2.captured(4));
        const QString chave = linha.left(linha.indexOf(QLatin1Char('=')));
        // Only the first misplaced field is named, and the loop goes on with the remaining lines.
        if (caminho.isEmpty()) {
            if (erro && erro->isEmpty()) *erro = QStringLiteral("campo ") + chave + QStringLiteral(" sem lugar no leiaute");
            continue;
        }
        // The document's id: the manager writes "NFe" and the key, whatever the prefix sent.
        if (nome.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0 && caminho == QStringList{QStringLiteral("infNFe")}) {
            // Only a prefix at the start of the value is replaced: "NFCe35..." becomes "NFe35...",
            // and digits without a prefix stay as they are.
            static const QRegularExpression prefixo(QStringLiteral("^(NFCE|NFE)"), QRegularExpression::CaseInsensitiveOption);
            valor.replace(prefixo, QStringLiteral("NFe"));
        }
        escritor.campo(nome, chave, caminho, valor);
    }
    const QString xml = escritor.xml();
    // A misplaced field found in the loop takes precedence over the writer's own errors, of which
    // the first is reported.
    if (erro && erro->isEmpty() && !escritor.erros().isEmpty()) *erro = escritor.erros().first();
    return xml;
}

// raiz is the name of a schema file inside the nfe folder. examina reads an empty result as valid,
// and any other text as the reason for the failure.
QString AutoridadeNFe::valida(const QString& xml, const QString& raiz) const {
    return EscritorXml::valida(xml, QDir(QDir(pasta_).filePath(QStringLiteral("nfe"))).filePath(raiz));
}

namespace {

// A document as the rules read it: the fields by their TX2 keys in lower case (the same values
// the XML holds), its items, payments and the circumstances of its receipt.
struct NotaLida {
    // Holds the fields outside items and payments. A key sent twice is stored twice, and value(),
    // which c() uses, returns the one inserted last. Rule 610 relies on the duplicates being kept.
    QMultiMap<QString, QString> campos;  // "cnf_b03" → values in order
    // Within one item a repeated key overwrites the earlier value, unlike in campos.
    QList<QMap<QString, QString>> itens;
    QList<QMap<QString, QString>> pagamentos;  // each detPag (the YA parts)
    // These lists gather fields that may repeat anywhere in the note. They are filled in addition
    // to the maps, whether or not an item or payment is open.
    QStringList duplicatas, referenciadas, cnpjsAutorizados, cpfsAutorizados, cnpjsAdquirentes;
    QStringList modelosInternos;  // referenced paper notes of model 1 or 2 and fiscal-printer receipts
    QString chave, emitente;
    int ambiente = 2;
    // The time of receipt, taken once per note so that both rules on the emission date compare
    // with the same instant.
    QDateTime agora;
    // Gives an empty string both for a field that is absent and for one sent empty.
    QString c(const char* k) const { return campos.value(QLatin1String(k)); }
    // True as soon as the key was sent, even with an empty value. A rule guarded by tem()
    // therefore still examines an empty field, while one that tests c() for emptiness lets it
    // pass.
    bool tem(const char* k) const { return campos.contains(QLatin1String(k)); }
    bool nfce() const { return c("mod_b06") == QLatin1String("65"); }
};

const QMap<QString, QString>& codigosUF() {
    // The keys are in upper case, so callers convert first. A state that is not in the table
    // yields an empty code, which rule 247 then finds different from any cUF that was sent.
    static const QMap<QString, QString> m = {
        {QStringLiteral("RO"), QStringLiteral("11")}, {QStringLiteral("AC"), QStringLiteral("12")}, {QStringLiteral("AM"), QStringLiteral("13")},
        {QStringLiteral("RR"), QStringLiteral("14")}, {QStringLiteral("PA"), QStringLiteral("15")}, {QStringLiteral("AP"), QStringLiteral("16")},
        {QStringLiteral("TO"), QStringLiteral("17")}, {QStringLiteral("MA"), QStringLiteral("21")}, {QStringLiteral("PI"), QStringLiteral("22")},
        {QStringLiteral("CE"), QStringLiteral("23")}, {QStringLiteral("RN"), QStringLiteral("24")}, {QStringLiteral("PB"), QStringLiteral("25")},
        {QStringLiteral("PE"), QStringLiteral("26")}, {QStringLiteral("AL"), QStringLiteral("27")}, {QStringLiteral("SE"), QStringLiteral("28")},
        {QStringLiteral("BA"), QStringLiteral("29")}, {QStringLiteral("MG"), QStringLiteral("31")}, {QStringLiteral("ES"), QStringLiteral("32")},
        {QStringLiteral("RJ"), QStringLiteral("33")}, {QStringLiteral("SP"), QStringLiteral("35")}, {QStringLiteral("PR"), QStringLiteral("41")},
        {QStringLiteral("SC"), QStringLiteral("42")}, {QStringLiteral("RS"), QStringLiteral("43")}, {QStringLiteral("MS"), QStringLiteral("50")},
        {QStringLiteral("MT"), QStringLiteral("51")}, {QStringLiteral("GO"), QStringLiteral("52")}, {QStringLiteral("DF"), QStringLiteral("53")}};
    return m;
}

// The length is tested first, so the 44th character is read only when it exists.
bool chaveComDigito(const QString& k) { return soDigitos(k, 44) && AutoridadeNFe::digitoChave(k.left(43)) == k[43].digitValue(); }

// The cNF the authority refuses besides the note's own number.
bool cnfTrivial(const QString& cnf) {
    // Eight consecutive digits from each of the ten starting digits, with 9 followed by 0.
    static const QStringList sequencias = {QStringLiteral("12345678"), QStringLiteral("23456789"), QStringLiteral("34567890"), QStringLiteral("45678901"),
                                           QStringLiteral("56789012"), QStringLiteral("67890123"), QStringLiteral("78901234"), QStringLiteral("89012345"),
                                           QStringLiteral("90123456"), QStringLiteral("01234567")};
    // Padding comes before both tests, so that a number sent without its leading zeros is still
    // recognised: "1234567" becomes "01234567", which is in the list. A missing cNF becomes eight
    // zeros and is refused as repeated.
    const QString c = cnf.rightJustified(8, QLatin1Char('0'));
    return repetido(c) || sequencias.contains(c);
}

// A total of the note against the sum of the items' field, when the note gives the total.
Regra<NotaLida> total(const char* codigo, const char* texto, const char* chaveTotal, const char* chaveItem) {
    // The keys are copied into strings that the lambda captures by value, since the rule is kept
    // in a static list and outlives this call. They must be written in lower case, as examina
    // stores them that way.
    const QString t = QLatin1String(chaveTotal), i = QLatin1String(chaveItem);
    return {QLatin1String(codigo), QString::fromUtf8(texto), [t, i](const NotaLida& n, QString&) {
                if (!n.campos.contains(t)) return false;
                qint64 itens = 0;
                // For PIS and COFINS, items that carry vissqn_u07 are left out, because their
                // amounts do not belong to these totals. With vPIS 1.00 on a product and 2.00 on a
                // service, the total expected is 1.00. For other fields each item counts, and an
                // item without the field adds 0.
                for (const auto& item : n.itens)
                    if (!(i.startsWith(QLatin1String("vpis_")) || i.startsWith(QLatin1String("vcofins_"))) || !item.contains(QStringLiteral("vissqn_u07")))
                        itens += centavos(item.value(i));
                return centavos(n.campos.value(t)) != itens;
            }};
}

// A field of each item that must hold a valid GTIN.
Regra<NotaLida> gtin(const char* codigo, const char* texto, const char* chaveItem) {
    // An item without the field passes. The search stops at the first bad code, and detalhe names
    // that item by its own nItem or, without one, by its position counted from 1.
    const QString k = QLatin1String(chaveItem);
    return {QLatin1String(codigo), QString::fromUtf8(texto), [k](const NotaLida& n, QString& detalhe) {
                for (int i = 0; i < n.itens.size(); ++i)
                    if (n.itens[i].contains(k) && !gtinValido(n.itens[i].value(k))) {
                        detalhe = QStringLiteral(" [nItem:") + n.itens[i].value(QStringLiteral("nitem_h02"), QString::number(i + 1)) + QLatin1Char(']');
                        return true;
                    }
                return false;
            }};
}

// Adds only what was sent inside payment parts; a vPag outside them lands in campos and is not
// counted.
qint64 somaPagamentos(const NotaLida& n) {
    qint64 t = 0;
    for (const auto& pg : n.pagamentos) t += centavos(pg.value(QStringLiteral("vpag_ya03")));
    return t;
}
// One part with tPag 90 is enough to exempt the whole note from the three payment rules.
bool semPagamento(const NotaLida& n) {
    for (const auto& pg : n.pagamentos)
        if (pg.value(QStringLiteral("tpag_ya02")) == QLatin1String("90")) return true;
    return false;
}
// The change may have been sent inside a payment part or outside, depending on where its line
// stood, so the parts are searched first and the note's own fields last. An empty result means no
// change was informed.
QString troco(const NotaLida& n) {
    for (const auto& pg : n.pagamentos)
        if (pg.contains(QStringLiteral("vtroco_ya09"))) return pg.value(QStringLiteral("vtroco_ya09"));
    return n.c("vtroco_ya09");
}

// The authority's rules, in the order it applies them.
const std::vector<Regra<NotaLida>>& regrasNFe() {
    using R = Regra<NotaLida>;
    // Built once, on the first call, and shared by later ones. Order matters: examina reports a
    // single refusal, so moving a rule can change the code returned for a note with several
    // faults.
    static const std::vector<R> regras = [] {
        std::vector<R> r;
        // Each predicate returns true to refuse the note. Its second argument receives text with
        // details of the refusal, and most rules leave it alone.
        auto regra = [&r](const char* codigo, const char* texto, std::function<bool(const NotaLida&, QString&)> recusa) {
            r.push_back({QLatin1String(codigo), QString::fromUtf8(texto), std::move(recusa)});
        };
        // The access key: its check digit, then each of its parts against the document.
        regra("253", "Digito Verificador da chave de acesso composta inválida", [](const NotaLida& n, QString&) { return !chaveComDigito(n.chave); });
        regra("502", "Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes", [](const NotaLida& n, QString&) {
            // Year and month are cut from the ISO date by position: "2024-03-15T..." gives "24"
            // and "03", so AAMM is "2403". A shorter text leaves the part empty, and the
            // comparison then fails.
            const QString dh = n.c("dhemi_b09");
            const QString aamm = dh.size() >= 7 ? dh.mid(2, 2) + dh.mid(5, 2) : QString();
            // The parts have the widths 2, 4, 14, 2, 3, 9, 1, 8 and 1, which make 44. Numbers are
            // sent without leading zeros and so are padded here; an emitter's CPF of 11 digits
            // gets three zeros in front to fill the 14 places.
            const QString esperada = n.c("cuf_b02").rightJustified(2, QLatin1Char('0')) + aamm + n.emitente.rightJustified(14, QLatin1Char('0')) +
                                     n.c("mod_b06").rightJustified(2, QLatin1Char('0')) + n.c("serie_b07").rightJustified(3, QLatin1Char('0')) +
                                     n.c("nnf_b08").rightJustified(9, QLatin1Char('0')) + n.c("tpemis_b22") +
                                     n.c("cnf_b03").rightJustified(8, QLatin1Char('0')) + n.c("cdv_b23");
            // rightJustified pads but does not cut, so the limit of 8 digits for cNF is tested
            // separately.
            return esperada != n.chave || n.c("cnf_b03").size() > 8;
        });
        // The receipt: the environment served, the emitter's state, the emission's date.
        regra("252", "Ambiente informado diverge do Ambiente de recebimento",
              [](const NotaLida& n, QString&) { return n.c("tpamb_b24") != QString::number(n.ambiente); });
        regra("247", "Sigla da UF do Emitente diverge da UF autorizadora",
              [](const NotaLida& n, QString&) { return n.tem("uf_c12") && codigosUF().value(n.c("uf_c12").toUpper()) != n.c("cuf_b02"); });
        regra("271", "Código Município do Fato Gerador: difere da UF do emitente",
              [](const NotaLida& n, QString&) { return n.tem("cmunfg_b12") && n.c("cmunfg_b12").left(2) != n.c("cuf_b02"); });
        regra("897", "Código numérico em formato inválido", [](const NotaLida& n, QString&) {
            // Compared as numbers, so that cNF "00000123" is recognised as equal to nNF "123"
            // despite the zeros.
            return n.c("cnf_b03").toLongLong() == n.c("nnf_b08").toLongLong() || cnfTrivial(n.c("cnf_b03"));
        });
        regra("703", "Data-Hora de Emissão posterior ao horário de recebimento", [](const NotaLida& n, QString&) {
            const QDateTime emissao = QDateTime::fromString(n.c("dhemi_b09"), Qt::ISODate);
            // Allows the sender's clock to run up to five minutes ahead. Dates with different UTC
            // offsets compare as instants. An unreadable date passes this rule and the next.
            return emissao.isValid() && emissao > n.agora.addSecs(5 * 60);
        });
        regra("228", "Data de Emissão muito atrasada", [](const NotaLida& n, QString&) {
            const QDateTime emissao = QDateTime::fromString(n.c("dhemi_b09"), Qt::ISODate);
            // Exactly 30 days is still accepted; only an earlier instant is refused.
            return emissao.isValid() && emissao < n.agora.addDays(-30);
        });
        // The consumer's coupon.
        regra("706", "NFC-e para operação de entrada", [](const NotaLida& n, QString&) { return n.nfce() && n.c("tpnf_b11") == QLatin1String("0"); });
        regra("707", "NFC-e para operação interestadual ou com o exterior",
              [](const NotaLida& n, QString&) { return n.nfce() && n.tem("iddest_b11a") && n.c("iddest_b11a") != QLatin1String("1"); });
        // indFinal is required in effect: when it is absent, c() gives an empty string, which
        // differs from "1" and refuses the coupon.
        regra("716", "NFC-e em operação não destinada a consumidor final",
              [](const NotaLida& n, QString&) { return n.nfce() && n.c("indfinal_b25a") != QLatin1String("1"); });
        regra("717", "NFC-e em operação não presencial", [](const NotaLida& n, QString&) {
            // Only the values 1 and 4 are accepted, so a coupon without indPres is refused too.
            return n.nfce() && n.c("indpres_b25b") != QLatin1String("1") && n.c("indpres_b25b") != QLatin1String("4");
        });
        regra("729", "NFC-e com informação da IE do destinatário", [](const NotaLida& n, QString&) { return n.nfce() && n.tem("ie_e17"); });
        regra("760", "NFC-e com dados de cobrança (Fatura, Duplicata)",
              [](const NotaLida& n, QString&) { return n.nfce() && (n.tem("nfat_y03") || !n.duplicatas.isEmpty()); });
        // Each referenced NF-e by a key with its own check digit.
        regra("547", "Dígito Verificador da Chave de Acesso da NF-e Referenciada inválido", [](const NotaLida& n, QString&) {
            for (const QString& k : n.referenciadas)
                if (!chaveComDigito(k)) return true;
            return false;
        });
        // The documents of an internal operation only in an internal operation.
        regra("923", "Referenciado documento de operação interna em operação interestadual ou com o exterior",
              [](const NotaLida& n, QString&) { return !n.modelosInternos.isEmpty() && n.c("iddest_b11a") != QLatin1String("1"); });
        // The parties' CNPJ, CPF and state registration.
        regra("207", "CNPJ do emitente inválido", [](const NotaLida& n, QString&) { return n.tem("cnpj_c02") && !AutoridadeNFe::cnpjValido(n.c("cnpj_c02")); });
        regra("401", "CPF do emitente inválido", [](const NotaLida& n, QString&) { return n.tem("cpf_c02a") && !AutoridadeNFe::cpfValido(n.c("cpf_c02a")); });
        regra("503", "CNPJ do emitente com Série incompatível", [](const NotaLida& n, QString&) { return n.tem("cnpj_c02") && n.c("serie_b07").toInt() > 909; });
        regra("495", "CPF do emitente com série incompatível", [](const NotaLida& n, QString&) {
            // A missing or unreadable series becomes 0, which lies outside both ranges and refuses
            // a CPF emitter. The ranges complement rule 503, which keeps a CNPJ emitter at 909 or
            // below.
            const int serie = n.c("serie_b07").toInt();
            return n.tem("cpf_c02a") && !((serie >= 890 && serie <= 899) || (serie >= 910 && serie <= 969));
        });
        regra("209", "IE do emitente inválida", [](const NotaLida& n, QString&) { return n.tem("ie_c17") && !ieValida(n.c("uf_c12"), n.c("ie_c17")); });
        regra("208", "CNPJ do destinatário inválido", [](const NotaLida& n, QString&) {
            // Tests for content instead of tem(), so a recipient CNPJ sent blank is accepted as
            // not informed.
            return !n.c("cnpj_e02").trimmed().isEmpty() && !AutoridadeNFe::cnpjValido(n.c("cnpj_e02"));
        });
        regra("237", "CPF do destinatário inválido", [](const NotaLida& n, QString&) { return n.tem("cpf_e03") && !AutoridadeNFe::cpfValido(n.c("cpf_e03")); });
        regra("210", "IE do destinatário inválida", [](const NotaLida& n, QString&) { return n.tem("ie_e17") && !ieValida(n.c("uf_e12"), n.c("ie_e17")); });
        regra("542", "CNPJ do Transportador inválido", [](const NotaLida& n, QString&) { return n.tem("cnpj_x04") && !AutoridadeNFe::cnpjValido(n.c("cnpj_x04")); });
        regra("543", "CPF do Transportador inválido", [](const NotaLida& n, QString&) { return n.tem("cpf_x05") && !AutoridadeNFe::cpfValido(n.c("cpf_x05")); });
        regra("540", "CPF do Local de Retirada inválido", [](const NotaLida& n, QString&) { return n.tem("cpf_f02a") && !AutoridadeNFe::cpfValido(n.c("cpf_f02a")); });
        regra("541", "CPF do Local de Entrega inválido", [](const NotaLida& n, QString&) { return n.tem("cpf_g02a") && !AutoridadeNFe::cpfValido(n.c("cpf_g02a")); });
        regra("323", "CNPJ autorizado para download inválido", [](const NotaLida& n, QString&) {
            for (const QString& c : n.cnpjsAutorizados)
                if (!AutoridadeNFe::cnpjValido(c)) return true;
            return false;
        });
        regra("325", "CPF autorizado para download inválido", [](const NotaLida& n, QString&) {
            for (const QString& c : n.cpfsAutorizados)
                if (!AutoridadeNFe::cpfValido(c)) return true;
            return false;
        });
        regra("332", "CNPJ do adquirente ou do encomendante da importação inválido", [](const NotaLida& n, QString&) {
            for (const QString& c : n.cnpjsAdquirentes)
                if (!AutoridadeNFe::cnpjValido(c)) return true;
            return false;
        });
        // Contingency: its date and motive, and none in a normal emission.
        regra("557", "A Justificativa de entrada em contingência deve ser informada", [](const NotaLida& n, QString&) {
            const QString tp = n.c("tpemis_b22");
            // Applies to any emission type other than 1. Both the date and the motive are needed,
            // and a note without tpEmis is left alone.
            return !tp.isEmpty() && tp != QLatin1String("1") && (n.c("dhcont_b28").isEmpty() || n.c("xjust_b29").isEmpty());
        });
        regra("556", "Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal",
              [](const NotaLida& n, QString&) { return n.c("tpemis_b22") == QLatin1String("1") && !n.c("xjust_b29").isEmpty(); });
        // Each item's CFOP against the operation's destination, and its GTIN.
        auto cfop = [&regra](const char* codigo, const char* texto, const char* digitos, const char* idDest) {
            // regra is captured by reference only for use while the list is being built. The
            // stored predicate holds its own copies of the digits and the destination.
            const QString ds = QLatin1String(digitos), destino = QLatin1String(idDest);
            regra(codigo, texto, [ds, destino](const NotaLida& n, QString&) {
                const QString idDestNota = n.c("iddest_b11a");
                for (const auto& item : n.itens) {
                    const QString cfop = item.value(QStringLiteral("cfop_i08"));
                    // Only the first digit of the CFOP decides. CFOP 6102 with idDest 1 passes
                    // rule 733, as 6 is not in "15", and is refused by 732, as 6 is in "26" and
                    // the destination is not 2. The emptiness test also protects cfop[0].
                    if (!cfop.isEmpty() && !idDestNota.isEmpty() && ds.contains(cfop[0]) && idDestNota != destino) return true;
                }
                return false;
            });
        };
        cfop("733", "CFOP de operação interna e idDest diferente de 1", "15", "1");
        cfop("732", "CFOP de operação interestadual e idDest diferente de 2", "26", "2");
        cfop("731", "CFOP de operação com Exterior e idDest diferente de 3", "37", "3");
        r.push_back(gtin("611", "cEAN inválido", "cean_i03"));
        r.push_back(gtin("612", "cEANTrib inválido", "ceantrib_i12"));
        // The totals against the items, the note against its parts, the instalments against the invoice.
        regra("564", "Total do Produto / Serviço difere do somatório dos itens", [](const NotaLida& n, QString&) {
            // Unlike in total(), an item counts only when its indTot is 1, and an item that does
            // not send indTot is treated as 1.
            qint64 produtos = 0;
            for (const auto& item : n.itens)
                if (item.value(QStringLiteral("indtot_i17b"), QStringLiteral("1")) == QLatin1String("1")) produtos += centavos(item.value(QStringLiteral("vprod_i11")));
            return n.tem("vprod_w07") && centavos(n.c("vprod_w07")) != produtos;
        });
        r.push_back(total("531", "Total da BC ICMS difere do somatório dos itens", "vbc_w03", "vbc_n15"));
        r.push_back(total("532", "Total do ICMS difere do somatório dos itens", "vicms_w04", "vicms_n17"));
        r.push_back(total("533", "Total da BC ICMS-ST difere do somatório dos itens", "vbcst_w05", "vbcst_n21"));
        r.push_back(total("534", "Total do ICMS-ST difere do somatório dos itens", "vst_w06", "vicmsst_n23"));
        r.push_back(total("535", "Total do Frete difere do somatório dos itens", "vfrete_w08", "vfrete_i15"));
        r.push_back(total("536", "Total do Seguro difere do somatório dos itens", "vseg_w09", "vseg_i16"));
        r.push_back(total("537", "Total do Desconto difere do somatório dos itens", "vdesc_w10", "vdesc_i17"));
        r.push_back(total("538", "Total do IPI difere do somatório dos itens", "vipi_w12", "vipi_o14"));
        r.push_back(total("601", "Total do II difere do somatório dos itens", "vii_w11", "vii_p04"));
        r.push_back(total("602", "Total do PIS difere do somatório dos itens sujeitos ao ICMS", "vpis_w13", "vpis_q09"));
        r.push_back(total("603", "Total do COFINS difere do somatório dos itens sujeitos ao ICMS", "vcofins_w14", "vcofins_s11"));
        r.push_back(total("604", "Total do vOutro difere do somatório dos itens", "voutro_w15", "voutro_i17a"));
        regra("610", "Total da NF difere do somatório dos Valores compõe o valor Total da NF.", [](const NotaLida& n, QString&) {
            if (!n.tem("vnf_w16")) return false;
            auto v = [&n](const char* k) { return centavos(n.c(k)); };
            // Absent parts count as 0. Products of 100.00 with a discount of 10.00 and freight of
            // 5.00 must give a vNF of 95.00, compared in cents.
            const qint64 partes = v("vprod_w07") - v("vdesc_w10") - v("vicmsdeson_w04a") + v("vst_w06") + v("vfcpst_w06a") + v("vfrete_w08") +
                                  v("vseg_w09") + v("voutro_w15") + v("vii_w11") + v("vipi_w12") + v("vipidevol_w12a") + v("vserv_w18");
            // A vNF sent more than once is refused whatever the amounts, since the comparison
            // would see only the last one.
            return n.campos.values(QStringLiteral("vnf_w16")).size() != 1 || v("vnf_w16") != partes;
        });
        regra("851", "Soma do valor das parcelas difere do Valor Líquido da Fatura", [](const NotaLida& n, QString&) {
            // Instalments of 33.33, 33.33 and 33.34 give 10000 cents and match a net value of
            // 100.00. Without instalments or without vLiq there is nothing to compare.
            return !n.duplicatas.isEmpty() && n.tem("vliq_y06") && soma(n.duplicatas) != centavos(n.c("vliq_y06"));
        });
        // The payments against the note's total (a note without payment, tPag 90, apart).
        regra("865", "Total dos pagamentos menor que o total da nota", [](const NotaLida& n, QString&) {
            return !n.pagamentos.isEmpty() && !semPagamento(n) && somaPagamentos(n) < centavos(n.c("vnf_w16"));
        });
        regra("866", "Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota", [](const NotaLida& n, QString&) {
            // Complements 865: a sum above the total is accepted only if some change was informed,
            // and the next rule checks its amount.
            return !semPagamento(n) && somaPagamentos(n) > centavos(n.c("vnf_w16")) && troco(n).isEmpty();
        });
        regra("869", "Valor do troco incorreto", [](const NotaLida& n, QString&) {
            // For a note of 42.30 paid with 50.00 the change must be exactly 7.70.
            return !semPagamento(n) && !troco(n).isEmpty() && centavos(troco(n)) != somaPagamentos(n) - centavos(n.c("vnf_w16"));
        });
        return r;
    }();
    return regras;
}

}  // namespace

// The namespace qualifier is needed: inside the class, the unqualified name would find this member
// and hide the free function it calls.
QStringList AutoridadeNFe::codigosDasRegras() { return fakes::codigosDasRegras(regrasNFe()); }

// With parado the clock stands still at the given instant. Otherwise only its distance from the
// system clock is stored, so time goes on running from there. An invalid date returns to the
// system clock in both cases.
void AutoridadeNFe::relogio(const QDateTime& agora, bool parado) {
    deslocamento_ = agora.isValid() ? QDateTime::currentDateTime().msecsTo(agora) : 0;
    parado_ = parado ? agora : QDateTime();
}

// Recomputed on each call, so a shifted clock advances between notes while a stopped one repeats
// the same instant.
QDateTime AutoridadeNFe::agora() const { return parado_.isValid() ? parado_ : QDateTime::currentDateTime().addMSecs(deslocamento_); }

// Reads the note, fills the identification in the Parecer and only then looks for reasons to
// refuse, so a refused note still carries its key, number, emitter and the rest. Schema failures
// come before the rules, and the first refusal found is the one returned. On acceptance cstat and
// motivo are not touched here.
AutoridadeNFe::Parecer AutoridadeNFe::examina(const QString& documento) const {
    Parecer p;
    auto rejeita = [&p](const QString& cstat, const QString& motivo) {
        p.cstat = cstat;
        p.motivo = motivo;
        return p;
    };
    // Without the schemas the fake still reads the document for the rules.
    const QString pasta = temEsquemasNFe(pasta_) ? pasta_ : QString();
    NotaLida n;
    n.ambiente = ambiente_;
    n.agora = agora();
    // They tell which map the next field goes to. When both are set the payment wins.
    bool noItem = false, noPagamento = false;
    for (QString linha : documento.split(QLatin1Char('\n'))) {
        while (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString t = linha.trimmed();
        // Starts a new map that receives the following fields until SALVARITEM. Rules see the
        // items in the order of these lines.
        if (t == QLatin1String("INCLUIRITEM")) {
            noItem = true;
            n.itens.append(QMap<QString, QString>());
            continue;
        }
        if (t == QLatin1String("SALVARITEM")) {
            noItem = false;
            continue;
        }
        if (t.compare(QLatin1String("INCLUIRPARTE=YA"), Qt::CaseInsensitive) == 0) {
            noPagamento = true;
            n.pagamentos.append(QMap<QString, QString>());
            continue;
        }
        if (t.compare(QLatin1String("SALVARPARTE=YA"), Qt::CaseInsensitive) == 0) {
            noPagamento = false;
            continue;
        }
        // Lines without "=" or without a key before it are ignored. Other INCLUIRPARTE lines do
        // contain "=" and are stored as ordinary fields, under a key that no rule looks up.
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0) continue;
        // Keys are lowered so that the rules can look them up whatever case the sender used. The
        // split is at the first "=", so a value may itself contain that sign.
        const QString k = linha.left(igual).toLower();
        const QString v = linha.mid(igual + 1);
        // A field goes to exactly one map. One sent inside an item or a payment is therefore not
        // visible through c() or tem(), and rules about it have to walk itens or pagamentos.
        if (noPagamento && !n.pagamentos.isEmpty()) n.pagamentos.last().insert(k, v);
        else if (noItem && !n.itens.isEmpty()) n.itens.last().insert(k, v);
        else n.campos.insert(k, v);
        // From here on the line is also tested for the repeated fields, independently of the map
        // that received it.
        if (k == QLatin1String("vdup_y10")) n.duplicatas << v;
        if (k == QLatin1String("refnfe_ba02")) n.referenciadas << v;
        if (k == QLatin1String("mod_ba07") || k == QLatin1String("mod_ba21")) n.modelosInternos << v;
        if (k == QLatin1String("cnpj_ga02")) n.cnpjsAutorizados << v;
        if (k == QLatin1String("cpf_ga03")) n.cpfsAutorizados << v;
        if (k == QLatin1String("cnpj_i23d")) n.cnpjsAdquirentes << v;
    }
    QString id = n.c("id_a03");
    static const QRegularExpression prefixo(QStringLiteral("^(NFCE|NFE)"), QRegularExpression::CaseInsensitiveOption);
    // Leaves the bare key, so "NFe35..." becomes "35...". remove() changes the local copy, not the
    // field stored in campos.
    p.chave = id.remove(prefixo);
    p.modelo = n.c("mod_b06");
    p.serie = n.c("serie_b07");
    p.numero = n.c("nnf_b08");
    p.uf = n.c("cuf_b02");
    p.tpEmis = n.c("tpemis_b22");
    p.tpAmb = n.c("tpamb_b24");
    p.dhEmi = n.c("dhemi_b09");
    const QString cnpjEmit = n.c("cnpj_c02"), cpfEmit = n.c("cpf_c02a");
    // The CNPJ takes precedence, and the CPF is used when the CNPJ is absent or empty.
    p.emitente = cnpjEmit.isEmpty() ? cpfEmit : cnpjEmit;
    // The key rules read these two from the note, so they have to be set before the rules run.
    n.chave = p.chave;
    n.emitente = p.emitente;
    // Model 55 with emission type 4 is contingency by EPEC, the event sent ahead of the note. Its
    // fields are gathered here, before any refusal can return.
    if (p.modelo == QLatin1String("55") && p.tpEmis == QLatin1String("4")) {
        // Pairs each event field, with its path, with the note field that supplies it. The list
        // keeps this order, after tpAutor and verAplic, and a field the note lacks is added with
        // an empty value.
        const struct {
            const char *caminho, *chave;
        } epec[] = {{"cOrgaoAutor", "cuf_b02"},   {"dhEmi", "dhemi_b09"},           {"tpNF", "tpnf_b11"},         {"IE", "ie_c17"},
                    {"dest/UF", "uf_e12"},        {"dest/CNPJ", "cnpj_e02"},        {"dest/CPF", "cpf_e03"},      {"dest/idEstrangeiro", "idestrangeiro_e03a"},
                    {"dest/IE", "ie_e17"},        {"dest/vNF", "vnf_w16"},          {"dest/vICMS", "vicms_w04"},  {"dest/vST", "vst_w06"}};
        p.epec = {{QStringLiteral("tpAutor"), QStringLiteral("1")}, {QStringLiteral("verAplic"), QStringLiteral("FAKE-4.00")}};
        for (const auto& c : epec) p.epec.append({QLatin1String(c.caminho), n.c(c.chave)});
    }

    QString erro;
    if (!pasta.isEmpty()) {
        // erro is still empty at this point, which escreve needs in order to record the first
        // error. It is checked before valida, so a misplaced field is reported by its name and not
        // through the schema's message.
        p.xml = escreve(documento, &erro);
        if (!erro.isEmpty()) return rejeita(QStringLiteral("225"), QStringLiteral("Rejeição: Falha no Schema XML da NFe: ") + erro);
        const QString falha = valida(p.xml);
        if (!falha.isEmpty()) return rejeita(QStringLiteral("225"), QStringLiteral("Rejeição: Falha no Schema XML da NFe: ") + falha);
    }
    // The refusal converts to false when no rule objected, and control then reaches the final
    // return.
    if (const Recusa r = aplicaRegras(regrasNFe(), n)) return rejeita(r.codigo, r.motivo);
    return p;
}

// Builds the nfeProc text from the note and its protocol, always with status 100, so it is meant
// for a note that examina has accepted. Without XML a minimal NFe holding only the key stands in
// for the note.
QString AutoridadeNFe::comProtocolo(const Parecer& p, const QString& protocolo, const QString& dhRecbto) {
    QString nfe = p.xml;
    if (nfe.isEmpty())
        nfe = QStringLiteral("<NFe><infNFe versao=\"4.00\" Id=\"NFe") + p.chave + QStringLiteral("\"/></NFe>");
    else
        nfe.replace(QStringLiteral("<NFe xmlns=\"") + QLatin1String(kNs) + QStringLiteral("\">"), QStringLiteral("<NFe>"));
    // Computed after the namespace is removed, so the digest covers the NFe text exactly as it is
    // embedded below.
    const QByteArray digest = QCryptographicHash::hash(nfe.toUtf8(), QCryptographicHash::Sha1).toBase64();
    return QStringLiteral("<nfeProc xmlns=\"") + QLatin1String(kNs) + QStringLiteral("\" versao=\"4.00\">") + nfe +
           QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>") + (p.tpAmb.isEmpty() ? QStringLiteral("2") : p.tpAmb) +
           QStringLiteral("</tpAmb><verAplic>FAKE-4.00</verAplic><chNFe>") + p.chave + QStringLiteral("</chNFe><dhRecbto>") + dhRecbto +
           QStringLiteral("</dhRecbto><nProt>") + protocolo + QStringLiteral("</nProt><digVal>") + QString::fromLatin1(digest) +
           QStringLiteral("</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>");
}

}  // namespace fakes
