/*
 * Judges freight documents, their events and service receipts as a tax authority would, and
 * answers with a code, a reason and, where the schemas are at hand, the XML. examinaCTe and
 * examinaMDFe read the TX2 lines into Campos, let escreve build and validate the XML, look for
 * required fields and only then apply a table of rules; the first failure decides the answer. The
 * layout tables tell escreve where each numbered field goes. Events are composed from their own
 * data and judged by schema alone, while a receipt gets field and arithmetic checks and no XML.
 */
#include "fakes/AutoridadeCTe.h"

#include "fakes/AutoridadeNFe.h"
#include "fakes/EscritorXml.h"
#include "fakes/RegrasAutoridade.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiMap>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <functional>
#include <vector>

namespace fakes {

namespace {

// The name=value lines of a TX2 text by lower-case key (every value, in order); command lines
// (no "=") are counted by lower-case name.
struct Campos {
    // A multimap, because the lines of a repeated group carry the same key each time. The order
    // between different keys is lost here, so a check that depends on it must read the lines
    // themselves.
    QMultiMap<QString, QString> valores;
    QMap<QString, int> comandos;
    explicit Campos(const QStringList& linhas) {
        for (QString l : linhas) {
            while (l.endsWith(QLatin1Char('\r'))) l.chop(1);
            const int igual = l.indexOf(QLatin1Char('='));
            // Only the first "=" splits the line, so a value may contain others. The key is
            // trimmed and lowered but the value is kept as written: "CFOP_7=5353" is stored as
            // "cfop_7" with "5353".
            if (igual > 0) valores.insert(l.left(igual).trimmed().toLower(), l.mid(igual + 1));
            else if (!l.trimmed().isEmpty()) ++comandos[l.trimmed().toLower()];
        }
    }
    QString um(const char* k) const { return valores.value(QLatin1String(k)); }
    QStringList todos(const char* k) const {
        QStringList r = valores.values(QLatin1String(k));
        std::reverse(r.begin(), r.end());  // QMultiMap keeps the last inserted first
        return r;
    }
    // A key with a blank value counts as absent here, whereas valores.contains would find it.
    bool tem(const char* k) const { return !um(k).trimmed().isEmpty(); }
};

bool digitos(const QString& s, int n) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    // The length is tested as well, so callers may index up to n - 1 once this returns true.
    return s.size() == n && re.match(s).hasMatch();
}
bool chaveValida(const QString& chave) {
    // The digit test must come second: reading position 43 is valid only after the length of 44 is
    // known.
    return digitos(chave, 44) && AutoridadeNFe::digitoChave(chave.left(43)) == chave[43].digitValue();
}

AutoridadeCTe::Parecer rejeita(AutoridadeCTe::Parecer p, const char* cstat, const QString& motivo) {
    // The verdict is received by value, so the key, version and XML already filled in go along
    // with the rejection while the caller's own copy stays unchanged.
    p.cstat = QLatin1String(cstat);
    p.motivo = QStringLiteral("Rejeição: ") + motivo;
    return p;
}

// The key's parts against the document's own fields: the state, the emission's year and month,
// the emitter, the model, series, number, emission type, the numeric code and the digit.
bool compoeChave(const QString& chave, const QString& uf, const QString& dhEmi, const QString& emitente, const QString& modelo,
                 const QString& serie, const QString& numero, const QString& tpEmis, const QString& codigo, const QString& dv) {
    // An emission of "2026-12-18T10:00:00" gives "26" and "12", hence "2612". A date too short for
    // this gives nothing, which leaves the expected key short.
    const QString aamm = dhEmi.size() >= 7 ? dhEmi.mid(2, 2) + dhEmi.mid(5, 2) : QString();
    // The widths are 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 + 1 = 44. Padding turns series "1" into "001"
    // and number "103" into "000000103", and brings an 11-digit CPF to 14. Nothing is cut, so a
    // part that is too long shifts those after it and the comparison fails.
    const QString esperada = uf.rightJustified(2, QLatin1Char('0')) + aamm + emitente.rightJustified(14, QLatin1Char('0')) +
                             modelo.rightJustified(2, QLatin1Char('0')) + serie.rightJustified(3, QLatin1Char('0')) +
                             numero.rightJustified(9, QLatin1Char('0')) + tpEmis + codigo.rightJustified(8, QLatin1Char('0')) + dv;
    // The code's length is tested apart because the emission type is not padded: an empty type
    // followed by a nine-digit code could give the same 44 characters.
    return esperada == chave && codigo.size() <= 8;
}

// The first field of the list that is missing or blank.
QString faltante(const Campos& c, std::initializer_list<const char*> exigidos) {
    // The order of the list decides which field is reported when several are missing, and the name
    // returned is the lower-case key, not the spelling of the TX2 text.
    for (const char* k : exigidos)
        if (!c.tem(k)) return QString::fromLatin1(k);
    return {};
}

// Amounts become whole cents so that sums and comparisons are exact. Comma and point both serve as
// the decimal mark: "1234,56" and "1234.56" both give 123456. Text that is not a number, an empty
// one included, counts as 0.
qint64 emCentavos(const QString& v) { return std::llround(QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100.0); }


// ---- the authority's rules ----

// A freight document as the rules read it: its fields, its lines and its access key.
struct FreteLido {
    Campos c;
    // Kept beside the fields because Campos does not hold the order between different keys;
    // componentesDiferem needs it to tell which component belongs to which payment.
    QStringList linhas;
    QString chave;
    // These are the manifest's emitter fields, where a CPF may stand in place of the CNPJ. A
    // filled CNPJ wins when both are there.
    QString emitente() const { return c.tem("cnpj_26") ? c.um("cnpj_26") : c.um("cpf_26a"); }
};
using RegraFrete = Regra<FreteLido>;

RegraFrete regra(const char* codigo, const char* texto, std::function<bool(const FreteLido&, QString&)> recusa) {
    // The predicate returns true to refuse the document, and may write to its second argument a
    // detail for the reason.
    return {QLatin1String(codigo), QString::fromUtf8(texto), std::move(recusa)};
}
// A filled field of `chaves` whose value `valido` refuses; `nomeia`: the detail names the field.
std::function<bool(const FreteLido&, QString&)> algumInvalido(std::vector<const char*> chaves, bool (*valido)(const QString&), bool nomeia) {
    // Looks at each occurrence of each key, so one bad value in a repeated group is enough to
    // refuse. Empty values are skipped, which leaves optional fields optional; a field that must
    // be filled needs a check of its own. With nomeia the detail for a bad NF-e key reads "
    // [chnfe_58]".
    return [chaves = std::move(chaves), valido, nomeia](const FreteLido& d, QString& detalhe) {
        for (const char* k : chaves)
            for (const QString& v : d.c.todos(k))
                if (!v.isEmpty() && !valido(v)) {
                    if (nomeia) detalhe = QStringLiteral(" [") + QString::fromLatin1(k) + QLatin1Char(']');
                    return true;
                }
        return false;
    };
}
// Together with cpf below, this gives the check the plain function type that algumInvalido takes.
bool cnpj(const QString& v) { return AutoridadeNFe::cnpjValido(v); }
bool cpf(const QString& v) { return AutoridadeNFe::cpfValido(v); }

// The CT-e's rules after its schema, with the codes of the CT-e's rule tables; 435 (the previous
// document's emitter) and 540 (the other keys the document names) are the fake's own.
const std::vector<RegraFrete>& regrasCTe() {
    // The table is built on first use and shared afterwards. Its order is part of the behaviour:
    // the first rule that refuses gives the code, so a key with a wrong check digit is answered
    // with 253 even if its parts do not match the fields either. Insert a new rule where its
    // precedence belongs.
    static const std::vector<RegraFrete> r = {
        regra("253", "Digito Verificador da chave de acesso composta inválida", [](const FreteLido& d, QString&) { return !chaveValida(d.chave); }),
        regra("227", "Erro na composição do Campo ID",
              [](const FreteLido& d, QString&) {
                  const Campos& c = d.c;
                  // The digit inside the key was already judged by the rule before; here it is
                  // compared with the one given in the document's own field.
                  return !compoeChave(d.chave, c.um("cuf_5"), c.um("dhemi_13"), c.um("cnpj_95"), c.um("mod_10"), c.um("serie_11"), c.um("nct_12"),
                                      c.um("tpemis_15"), c.um("cct_6"), c.um("cdv_16"));
              }),
        regra("207", "CNPJ do emitente inválido", [](const FreteLido& d, QString&) { return !cnpj(d.c.um("cnpj_95")); }),
        regra("415", "CNPJ do remetente inválido", algumInvalido({"cnpj_112"}, cnpj, false)),
        regra("416", "CPF do remetente inválido", algumInvalido({"cpf_113"}, cpf, false)),
        regra("428", "CNPJ do expedidor inválido", algumInvalido({"cnpj_165"}, cnpj, false)),
        regra("429", "CPF do expedidor inválido", algumInvalido({"cpf_166"}, cpf, false)),
        regra("436", "CNPJ do recebedor inválido", algumInvalido({"cnpj_182"}, cnpj, false)),
        regra("437", "CPF do recebedor inválido", algumInvalido({"cpf_183"}, cpf, false)),
        regra("208", "CNPJ do destinatário inválido", algumInvalido({"cnpj_199"}, cnpj, false)),
        regra("237", "CPF do destinatário inválido", algumInvalido({"cpf_200"}, cpf, false)),
        regra("444", "CNPJ do tomador inválido", algumInvalido({"cnpj_39"}, cnpj, false)),
        regra("445", "CPF do tomador inválido", algumInvalido({"cpf_40"}, cpf, false)),
        regra("435", "CNPJ do emitente do documento anterior inválido", algumInvalido({"cnpj_284"}, cnpj, false)),
        // Every key the document names: its NF-e, the replaced and complemented CT-e, then the others.
        regra("843", "Chave de acesso da NFe transportada inválida", algumInvalido({"chave_156"}, chaveValida, true)),
        regra("847", "Chave de acesso do CTe substituído inválida", algumInvalido({"chcte_452"}, chaveValida, true)),
        regra("849", "Chave de acesso do CTe complementado inválida", algumInvalido({"chave_467", "chcte_1414"}, chaveValida, true)),
        regra("540", "Chave de acesso informada inválida",
              algumInvalido({"refnfe_454", "refcte_463", "chcte_509", "chcte_1410", "chctemultimodal_1415", "refcte_21", "refcteanu_465"}, chaveValida,
                            true)),
        // The CFOP against where the service starts and ends: one state 5, two states 6, abroad 7.
        regra("519", "CFOP inválido para operação",
              [](const FreteLido& d, QString&) {
                  const QString cfop = d.c.um("cfop_7"), ufIni = d.c.um("ufini_29"), ufFim = d.c.um("uffim_32");
                  // An empty CFOP has to leave here, since its first character is read below.
                  // Documents of type 2 are exempt from this rule and from the next one.
                  if (d.c.um("tpcte_18") == QLatin1String("2") || cfop.isEmpty()) return false;
                  const QChar esperado = ufFim == QLatin1String("EX") ? QLatin1Char('7') : ufIni == ufFim ? QLatin1Char('5') : QLatin1Char('6');
                  return cfop[0] != esperado;
              }),
        // A service that starts outside the emitter's state (and not abroad) is 5932 or 6932.
        regra("524", "CFOP inválido, informar 5932 ou 6932",
              [](const FreteLido& d, QString&) {
                  const QString cfop = d.c.um("cfop_7"), ufIni = d.c.um("ufini_29"), ufFim = d.c.um("uffim_32");
                  if (d.c.um("tpcte_18") == QLatin1String("2") || cfop.isEmpty()) return false;
                  // The rule before has already settled the first digit. With an emitter in SP, a
                  // service from MG to MG can thus pass only with 5932, and one from MG to RJ only
                  // with 6932. A service that starts in SP is not concerned.
                  return ufIni != d.c.um("uf_107") && ufIni != QLatin1String("EX") && ufFim != QLatin1String("EX") && cfop != QLatin1String("5932") &&
                         cfop != QLatin1String("6932");
              }),
        regra("531", "Valor a receber deve ser menor ou igual Valor da Prestação",
              [](const FreteLido& d, QString&) { return emCentavos(d.c.um("vrec_229")) > emCentavos(d.c.um("vtprest_228")); }),
    };
    return r;
}

// Each payment of a manifest: its components (after it) add up to the contract's value.
bool componentesDiferem(const FreteLido& d) {
    // Without any component line there is nothing to add up, so a payment that gives only its
    // contract value is accepted.
    if (!d.c.valores.contains(QStringLiteral("vcomp_195"))) return false;
    // The -1 stands for "no payment met yet" and keeps difere false until the first payment or
    // contract value is read.
    qint64 contrato = -1, componentes = 0;
    auto difere = [&]() { return contrato >= 0 && componentes != contrato; };
    for (QString l : d.linhas) {
        l = l.trimmed();
        // A new payment closes the one before it, which is judged before the totals restart. The
        // contract restarts at 0 and not at -1, so components under a payment without a contract
        // value count as a difference. For example, a contract of 1000,00 with components of
        // 600,00 and 400,00 compares 100000 with 60000 + 40000 and passes.
        if (l.compare(QLatin1String("incluirinfPag"), Qt::CaseInsensitive) == 0) {
            if (difere()) return true;
            contrato = 0;
            componentes = 0;
        } else if (l.startsWith(QLatin1String("VCONTRATO_189="), Qt::CaseInsensitive)) {
            // 14 is the length of "VCONTRATO_189=", and the 10 used for the component is that of
            // "VCOMP_195=". Change the number together with the prefix.
            contrato = emCentavos(l.mid(14));
        } else if (l.startsWith(QLatin1String("VCOMP_195="), Qt::CaseInsensitive)) {
            componentes += emCentavos(l.mid(10));
        }
    }
    // The last payment has no other opening after it, so it is judged here.
    return difere();
}

// The MDF-e's rules after its schema. 458, 540 and 725 are the fake's own codes.
const std::vector<RegraFrete>& regrasMDFe() {
    // As with the CT-e's table, the order decides which code is given when several rules refuse.
    // The two emitter rules exclude each other: 207 judges the CNPJ when it is filled and 401 the
    // CPF when it is not.
    static const std::vector<RegraFrete> r = {
        // An emitter of its own cargo carries only its NF-e and NF; a CT-e is a carrier's.
        regra("458", "Emitente do tipo transportador de carga própria não pode relacionar CT-e",
              [](const FreteLido& d, QString&) { return d.c.um("tpemit_7") == QLatin1String("2") && d.c.tem("chcte_49"); }),
        regra("253", "Digito Verificador da chave de acesso composta inválida", [](const FreteLido& d, QString&) { return !chaveValida(d.chave); }),
        regra("227", "Erro na composição do Campo ID",
              [](const FreteLido& d, QString&) {
                  const Campos& c = d.c;
                  // The emitter may be a CPF; its 11 digits then occupy the 14 places of the key
                  // with three zeros in front.
                  return !compoeChave(d.chave, c.um("cuf_5"), c.um("dhemi_14"), d.emitente(), c.um("mod_8"), c.um("serie_9"), c.um("nmdf_10"),
                                      c.um("tpemis_15"), c.um("cmdf_11"), c.um("cdv_12"));
              }),
        regra("207", "CNPJ do emitente inválido", [](const FreteLido& d, QString&) { return d.c.tem("cnpj_26") && !cnpj(d.emitente()); }),
        regra("401", "CPF do emitente inválido", [](const FreteLido& d, QString&) { return !d.c.tem("cnpj_26") && !cpf(d.emitente()); }),
        regra("237", "CPF inválido", algumInvalido({"cpf_rodo_14", "cpf_186", "cpf_rodo_37"}, cpf, true)),
        regra("208", "CNPJ inválido",
              algumInvalido({"cnpj_rodo_161", "cnpj_rodo_173", "cnpjforn_rodo_25", "cnpjpg_rodo_26", "cnpj_154", "cnpj_157", "cnpj_179", "cnpjipef_193"}, cnpj,
                            true)),
        regra("540", "Chave de acesso informada inválida", algumInvalido({"chcte_49", "chnfe_58"}, chaveValida, true)),
        regra("725", "Somatório dos componentes do pagamento difere do valor do contrato",
              [](const FreteLido& d, QString&) { return componentesDiferem(d); }),
    };
    return r;
}

// The first rule of the table that refuses the document, or the document as it came.
AutoridadeCTe::Parecer aplica(AutoridadeCTe::Parecer p, const std::vector<RegraFrete>& regras, const FreteLido& d) {
    // When no rule refuses, the verdict goes back with the approving reason that the caller put in
    // before the checks.
    if (const Recusa r = aplicaRegras(regras, d)) {
        p.cstat = r.codigo;
        p.motivo = r.motivo;
    }
    return p;
}

// ---- the documents as XML ----

// Where the TX2 fields of a layout go: the group they come in (lower case; "" the document's
// header), their field numbers and the path of their XML group from the root ("rodo" and below:
// the road modal, written by its own schema into infModal). A field of no row has no place in
// the layout; a row whose group lacks the element refuses the field by the schema. The element
// is the key's name unless the row names the layout's own.
struct Lugar {
    const char* grupo;
    // Both ends are included. A number has meaning only within its group: in the CT-e's table 471
    // belongs to infRespTec in the header but to compComp inside the group "compcomp". Look at the
    // group before adding or widening a range.
    int de, ate;
    const char* caminho;
    // Needed where the key's name is not the layout's: "chave_467" has to be written as chCTe. A
    // null pointer means that the key's own name is used.
    const char* elemento = nullptr;
};

// CT-e 4.00, from CTe.
const Lugar kLeiauteCTe400[] = {
    {"", 2, 3, "infCte"},
    {"", 5, 8, "infCte/ide"},
    {"", 10, 20, "infCte/ide"},
    {"", 25, 33, "infCte/ide"},
    {"", 672, 674, "infCte/ide"},
    {"", 1406, 1406, "infCte/ide"},
    {"", 36, 36, "infCte/ide/toma3"},
    {"", 38, 44, "infCte/ide/toma4"},
    {"", 601, 601, "infCte/ide/toma4"},
    {"", 46, 55, "infCte/ide/toma4/enderToma"},
    {"", 602, 603, "infCte/ide"},
    {"", 87, 87, "infCte/compl"},
    {"", 95, 98, "infCte/emit"},
    {"", 100, 107, "infCte/emit/enderEmit"},
    {"", 110, 110, "infCte/emit/enderEmit"},
    {"", 1573, 1573, "infCte/emit"},
    {"", 112, 117, "infCte/rem"},
    {"", 119, 128, "infCte/rem/enderReme"},
    {"", 604, 604, "infCte/rem"},
    {"", 165, 169, "infCte/exped"},
    {"", 171, 180, "infCte/exped/enderExped"},
    {"", 182, 186, "infCte/receb"},
    {"", 188, 197, "infCte/receb/enderReceb"},
    {"", 199, 204, "infCte/dest"},
    {"", 206, 215, "infCte/dest/enderDest"},
    {"", 608, 608, "infCte/dest"},
    {"", 228, 229, "infCte/vPrest"},
    {"", 609, 612, "infCte/imp/ICMS/ICMS00"},
    {"", 613, 617, "infCte/imp/ICMS/ICMS20"},
    {"", 522, 523, "infCte/imp/ICMS/ICMS20"},
    {"", 618, 618, "infCte/imp/ICMS/ICMS45"},
    {"", 524, 525, "infCte/imp/ICMS/ICMS45"},
    {"", 619, 622, "infCte/imp/ICMS/ICMS60"},
    {"", 526, 527, "infCte/imp/ICMS/ICMS60"},
    {"", 624, 628, "infCte/imp/ICMS/ICMS90"},
    {"", 528, 529, "infCte/imp/ICMS/ICMS90"},
    {"", 630, 634, "infCte/imp/ICMS/ICMSOutraUF"},
    {"", 530, 531, "infCte/imp/ICMS/ICMSOutraUF"},
    {"", 635, 635, "infCte/imp/ICMS/ICMSSN"},
    {"", 267, 267, "infCte/imp"},
    {"", 676, 683, "infCte/imp/ICMSUFFim"},
    {"", 671, 671, "infCte/infCTeNorm/infCarga"},
    {"", 271, 271, "infCte/infCTeNorm/infCarga"},
    {"", 636, 636, "infCte/infCTeNorm/infModal"},
    {"", 637, 640, "infCte/infCTeNorm/cobr/fat"},
    {"", 452, 452, "infCte/infCTeNorm/infCteSub"},
    {"", 1412, 1412, "infCte/infCTeNorm/infCteSub"},
    {"", 305, 305, "rodo"},
    {"", 354, 355, "rodo"},
    {"", 471, 476, "infCte/infRespTec"},
    {"infnfe", 156, 157, "infCte/infCTeNorm/infDoc/infNFe"},
    {"infnf", 605, 605, "infCte/infCTeNorm/infDoc/infNF"},
    {"infnf", 132, 141, "infCte/infCTeNorm/infDoc/infNF"},
    {"infoutros", 159, 163, "infCte/infCTeNorm/infDoc/infOutros"},
    {"infoutros", 801, 801, "infCte/infCTeNorm/infDoc/infOutros"},
    {"comp", 231, 232, "infCte/vPrest/Comp"},
    {"infq", 274, 276, "infCte/infCTeNorm/infCarga/infQ"},
    {"emidocant", 284, 288, "infCte/infCTeNorm/docAnt/emiDocAnt"},
    {"iddocantele", 1410, 1410, "infCte/infCTeNorm/docAnt/emiDocAnt/idDocAnt/idDocAntEle"},
    {"infctemultimodal", 1415, 1415, "infCte/infCTeNorm/infServVinc/infCTeMultimodal"},
    {"infctecomp", 467, 467, "infCte/infCteComp", "chCTe"},
    {"infctecomp", 1414, 1414, "infCte/infCteComp"},
    {"compcomp", 471, 472, "infCte/infCteComp/compComp"},
    {"obscont", 89, 90, "infCte/compl/ObsCont"},
};

// MDF-e 3.00, from MDFe. The payment's components and instalments come after their payment.
const Lugar kLeiauteMDFe300[] = {
    {"", 2, 3, "infMDFe"},
    {"", 5, 20, "infMDFe/ide"},
    {"", 26, 29, "infMDFe/emit"},
    {"", 31, 40, "infMDFe/emit/enderEmit"},
    {"", 42, 42, "infMDFe/infModal"},
    {"", 69, 75, "infMDFe/tot"},
    {"", 79, 80, "infMDFe/infAdic"},
    {"", 200, 203, "infMDFe/prodPred"},
    {"", 204, 206, "infMDFe/prodPred/infLotacao/infLocalCarrega"},
    {"", 207, 209, "infMDFe/prodPred/infLotacao/infLocalDescarrega"},
    {"", 179, 184, "infMDFe/infRespTec"},
    {"infmuncarrega", 21, 22, "infMDFe/ide/infMunCarrega"},
    {"infpercurso", 24, 24, "infMDFe/ide/infPercurso"},
    {"infmundescarga", 46, 47, "infMDFe/infDoc/infMunDescarga"},
    {"infcte", 49, 57, "infMDFe/infDoc/infMunDescarga/infCTe"},
    {"infnfe", 58, 60, "infMDFe/infDoc/infMunDescarga/infNFe"},
    {"lacres", 77, 77, "infMDFe/lacres"},
    {"seg", 153, 153, "infMDFe/seg/infResp"},
    {"seg", 154, 155, "infMDFe/seg/infResp"},
    {"seg", 156, 157, "infMDFe/seg/infSeg"},
    {"seg", 158, 158, "infMDFe/seg"},
    {"naver", 159, 159, "infMDFe/seg"},
    {"rodo", 2, 2, "rodo/infANTT"},
    {"rodo", 213, 213, "rodo/infANTT/valePed"},
    {"rodo", 5, 9, "rodo/veicTracao"},
    {"rodo", 10, 10, "rodo/veicTracao", "RENAVAM"},
    {"rodo", 11, 11, "rodo/veicTracao/prop"},
    {"rodo", 28, 33, "rodo/veicTracao/prop"},
    {"rodo", 34, 36, "rodo/veicTracao"},
    {"infciot", 3, 3, "rodo/infANTT/infCIOT"},
    {"infciot", 160, 161, "rodo/infANTT/infCIOT"},
    {"condutor", 13, 14, "rodo/veicTracao/condutor"},
    {"veicreboque", 16, 21, "rodo/veicReboque"},
    {"veicreboque", 22, 22, "rodo/veicReboque/prop"},
    {"veicreboque", 37, 42, "rodo/veicReboque/prop"},
    {"veicreboque", 43, 44, "rodo/veicReboque"},
    {"disp", 25, 27, "rodo/infANTT/valePed/disp"},
    {"disp", 71, 71, "rodo/infANTT/valePed/disp"},
    {"disp", 212, 212, "rodo/infANTT/valePed/disp"},
    {"infcontratante", 172, 173, "rodo/infANTT/infContratante"},
    {"infcontratante", 210, 211, "rodo/infANTT/infContratante"},
    {"infcontratante", 219, 220, "rodo/infANTT/infContratante/infContrato"},
    {"infpag", 185, 190, "rodo/infANTT/infPag"},
    {"infpag", 214, 214, "rodo/infANTT/infPag"},
    {"infpag", 216, 218, "rodo/infANTT/infPag"},
    {"infpag", 191, 193, "rodo/infANTT/infPag/infBanc"},
    {"infpag", 215, 215, "rodo/infANTT/infPag/infBanc"},
    {"comp", 194, 196, "rodo/infANTT/infPag/Comp"},
    {"infprazo", 197, 199, "rodo/infANTT/infPag/infPrazo"},
};

// Holds what differs between the CT-e and the MDF-e for escreve, which has no branch of its own
// for either. Supporting another layout takes a table of places and one more of these.
struct Leiaute {
    const char* pasta;                 // under the schemas' folder
    const char* esquema, *raiz;        // the document's schema and root element
    const char* esquemaModal;          // the road modal's schema (root "rodo")
    const char* ns;
    const char* infModal;              // the path of the modal's slot
    QStringList cabecalho;             // the lower-case commands that open and close the header
    const Lugar* lugares;
    // The pointer above does not carry the table's length, so it is stored here, taken with
    // std::size to follow the table as rows are added.
    int quantos;
};
const Leiaute kCTe400{"cte", "cte_v4.00.xsd", "CTe", "cteModalRodoviario_v4.00.xsd", "http://www.portalfiscal.inf.br/cte",
                      "infCte/infCTeNorm/infModal", {QStringLiteral("incluircte"), QStringLiteral("salvarcte")}, kLeiauteCTe400,
                      int(std::size(kLeiauteCTe400))};
const Leiaute kMDFe300{"mdfe", "mdfe_v3.00.xsd", "MDFe", "mdfeModalRodoviario_v3.00.xsd", "http://www.portalfiscal.inf.br/mdfe",
                       "infMDFe/infModal", {QStringLiteral("incluirenvimdfe"), QStringLiteral("salvarenvimdfe")}, kLeiauteMDFe300,
                       int(std::size(kLeiauteMDFe300))};

// The two errors are kept apart because the callers answer them with different codes, the modal's
// with 580. An empty error means that no fault was found in that part.
struct Escrito {
    QString xml, erro, erroModal, modal;
};

// A document written from its TX2 text by the schemas of "<pasta>/<layout's folder>": the road
// modal apart (its own schema judges it), then placed in its slot; both validated.
Escrito escreve(const Leiaute& l, const QString& pasta, const QStringList& linhas) {
    Escrito r;
    const QDir dir(QDir(pasta).filePath(QLatin1String(l.pasta)));
    const QString ns = QLatin1String(l.ns);
    EscritorXml documento(dir.filePath(QLatin1String(l.esquema)), {}, QLatin1String(l.raiz), ns);
    EscritorXml rodo(dir.filePath(QLatin1String(l.esquemaModal)), {}, QStringLiteral("rodo"), ns);
    // The callers test only that the document's schema exists before coming here; a modal schema
    // that cannot be loaded shows up at this point and is reported as an error of the document.
    if (!documento.pronto() || !rodo.pronto()) {
        r.erro = QStringLiteral("esquemas não encontrados em ") + dir.path();
        return r;
    }
    // Splits a key into element name and field number: "CNPJ_95" gives "CNPJ" and 95, and
    // "placa_rodo_6" gives "placa" and 6. The "_rodo" part is dropped from the name. It is the
    // group of the line, not this part, that selects the row in the table.
    static const QRegularExpression chaveTx2(QStringLiteral("^([A-Za-z][A-Za-z0-9]*?)(?:_rodo)?_([0-9]+)=(.*)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList abertos;  // the groups open, innermost last
    bool temModal = false;
    for (QString linha : linhas) {
        while (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString t = linha.trimmed();
        const QString baixo = t.toLower();
        if (!t.contains(QLatin1Char('='))) {
            // The header's commands open no group, so its fields are looked up under the empty
            // group name.
            if (l.cabecalho.contains(baixo)) continue;
            if (baixo.startsWith(QLatin1String("incluir"))) {
                // 7 is the length of "incluir": "incluirinfpag" opens the group "infpag".
                abertos << baixo.mid(7);
                // Both writers are told of each opening and closing, because which of them a field
                // goes to is known only when the field is read. Telling one alone would leave the
                // other with the wrong nesting for repeated groups.
                documento.abre();
                rodo.abre();
            } else if (baixo.startsWith(QLatin1String("salvar")) && !abertos.isEmpty()) {
                // The command closes the innermost open group whatever name it carries, so the
                // text must close its groups in the reverse order of their opening.
                abertos.removeLast();
                documento.fecha();
                rodo.fecha();
            }
            continue;
        }
        const auto m = chaveTx2.match(t);
        if (!m.hasMatch() || m.captured(3).isEmpty()) continue;  // the manager's own lines (lot, e-mail)
        const QString grupo = abertos.isEmpty() ? QString() : abertos.last();
        const int numero = m.captured(2).toInt();
        const QString chave = t.left(t.indexOf(QLatin1Char('=')));
        const Lugar* lugar = nullptr;
        const Lugar* casa = nullptr;  // the group's first row: its own element ends the path
        // The first row of the group is remembered even when the number lies outside its range.
        // The search does not stop at a match, so if two ranges of a group overlapped the later
        // row would win.
        for (int i = 0; i < l.quantos; ++i) {
            const Lugar& x = l.lugares[i];
            if (QLatin1String(x.grupo) != grupo) continue;
            if (!casa) casa = &x;
            if (numero >= x.de && numero <= x.ate) lugar = &x;
        }
        if (!lugar) {
            // Only the first field without a place is reported, but the loop goes on, so the XML
            // still holds the fields that do have one.
            if (r.erro.isEmpty()) r.erro = QStringLiteral("campo ") + chave + QStringLiteral(" sem lugar no leiaute");
            continue;
        }
        QStringList caminho = QString::fromLatin1(lugar->caminho).split(QLatin1Char('/'));
        // Tells the writer which element repeats with the group. For field 191 in "infpag" the
        // path without its root is infANTT/infPag/infBanc and the group's own is infANTT/infPag,
        // of size 2, so index 1 is passed, which is infPag. Header fields belong to no group and
        // pass -1.
        QStringList propria = grupo.isEmpty() ? QStringList() : QString::fromLatin1(casa->caminho).split(QLatin1Char('/'));
        // The spelling of the TX2 key becomes the element's name, so its upper and lower case must
        // be the layout's.
        const QString nome = lugar->elemento ? QString::fromLatin1(lugar->elemento) : m.captured(1);
        const bool modal = caminho.first() == QLatin1String("rodo");
        if (modal) {
            // The modal's writer already has "rodo" as its root, so the step is removed from the
            // field's path and from the group's. Removing it from one alone would move the index
            // passed below.
            caminho.removeFirst();
            if (!propria.isEmpty()) propria.removeFirst();
            temModal = true;
        }
        (modal ? rodo : documento).campo(nome, chave, caminho, m.captured(3), propria.isEmpty() ? -1 : int(propria.size()) - 1);
    }
    if (temModal) {
        // The modal is attached only if at least one of its fields was met, and this must happen
        // before the document's text is taken below, or its slot would be missing from the XML.
        r.modal = rodo.xml();
        if (!rodo.erros().isEmpty()) r.erroModal = rodo.erros().first();
        documento.anexa(QString::fromLatin1(l.infModal).split(QLatin1Char('/')), r.modal);
    }
    r.xml = documento.xml();
    // One error is kept, in this order: a field without a place, the writer's first complaint,
    // then the validation of the finished text. The earlier ones name the cause more closely than
    // the schema's message would.
    if (r.erro.isEmpty() && !documento.erros().isEmpty()) r.erro = documento.erros().first();
    if (r.erro.isEmpty()) r.erro = EscritorXml::valida(r.xml, dir.filePath(QLatin1String(l.esquema)));
    // The modal is validated as a document of its own, from the same text that was placed in the
    // slot.
    if (r.erroModal.isEmpty() && temModal) r.erroModal = EscritorXml::valida(r.modal, dir.filePath(QLatin1String(l.esquemaModal)));
    return r;
}

}  // namespace

// The folder may be empty or lack the schemas. CT-e and MDF-e texts are then judged by the field
// checks and rules alone, and their verdicts carry no XML.
AutoridadeCTe::AutoridadeCTe(QString pastaEsquemas) : pasta_(std::move(pastaEsquemas)) {}

// Goes from the general to the particular: version, schemas, required fields, then the rules. Each
// step returns at its first failure, so later ones can rely on what earlier ones established; the
// CFOP and key rules, for instance, run only on filled fields.
AutoridadeCTe::Parecer AutoridadeCTe::examinaCTe(const QString& texto) const {
    Parecer p;
    // The approving reason is set beforehand and remains unless rejeita or a rule replaces it.
    p.motivo = QStringLiteral("Autorizado o uso do CT-e");
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    const Campos c(linhas);
    p.versao = c.um("versao_2");
    // Drops the three letters "CTe" in front of the 44 digits. An id without its prefix loses
    // three digits here and is later refused as a key.
    p.chave = c.um("id_3").mid(3);
    const bool v4 = p.versao == QLatin1String("4.00");
    auto falha = [&p](const QString& campo) { return rejeita(p, "225", QStringLiteral("Falha no Schema XML do CT-e: ") + campo + QStringLiteral(" não informado")); };
    // The layouts before 4.00 were taken until 31 January 2024.
    if (!v4) return rejeita(p, "239", QStringLiteral("Versão do arquivo XML não suportada"));
    // With the schemas present a missing field is usually caught here, in the writer's or
    // validator's words; without them the lists below catch it. The code is 225 either way, but
    // the text of the reason can differ, so a test should not depend on it.
    if (!pasta_.isEmpty() && QFileInfo::exists(QDir(pasta_).filePath(QStringLiteral("cte/cte_v4.00.xsd")))) {
        const Escrito x = escreve(kCTe400, pasta_, linhas);
        // Stored before the errors are examined, so a rejected document also shows the XML that
        // was built.
        p.xml = x.xml;
        if (!x.erro.isEmpty()) return rejeita(p, "225", QStringLiteral("Falha no Schema XML do CT-e: ") + x.erro);
        if (!x.erroModal.isEmpty()) return rejeita(p, "580", QStringLiteral("Falha no schema XML específico para o modal: ") + x.erroModal);
    }

    // What every layout requires of the document, the emitter and the service.
    QString f = faltante(c, {"versao_2", "id_3", "cuf_5", "cct_6", "cfop_7", "natop_8", "mod_10", "serie_11", "nct_12", "dhemi_13", "tpimp_14",
                             "tpemis_15", "cdv_16", "tpamb_17", "tpcte_18", "procemi_19", "verproc_20", "cmunenv_672", "xmunenv_673", "ufenv_674",
                             "modal_25", "tpserv_26", "cmunini_27", "xmunini_28", "ufini_29", "cmunfim_30", "xmunfim_31", "uffim_32", "retira_33",
                             "cnpj_95", "ie_96", "xnome_97", "xlgr_100", "nro_101", "xbairro_103", "cmun_104", "xmun_105", "uf_107",
                             "vtprest_228", "vrec_229"});
    if (!f.isEmpty()) return falha(f);
    // Kept out of the list above, which is common to the layouts, because this field is tied to
    // version 4.00.
    if (v4 && !c.tem("crt_1573")) return falha(QStringLiteral("CRT_1573"));
    // The service's payer is given in one of two ways: toma_36 goes to the toma3 group, while
    // toma_38 opens toma4, which brings its own identity and address. The checks that follow apply
    // only to the second.
    if (!c.tem("toma_36") && !c.tem("toma_38")) return falha(QStringLiteral("toma_36"));
    if (c.tem("toma_38")) {
        if (!c.tem("cnpj_39") && !c.tem("cpf_40")) return falha(QStringLiteral("CNPJ_39"));
        f = faltante(c, {"xnome_42", "xlgr_46", "nro_47", "xbairro_49", "cmun_50", "xmun_51", "uf_53"});
        if (!f.isEmpty()) return falha(f);
    }
    // The ICMS of the service: one of its groups, or the simple regime's flag.
    bool icms = c.tem("indsn_635");
    // Only the presence of a tax group is required here. The table of rules does not look at its
    // rates or amounts either.
    for (const char* k : {"cst_609", "cst_613", "cst_618", "cst_619", "cst_624", "cst_630"}) icms = icms || c.tem(k);
    if (!icms) return falha(QStringLiteral("ICMS"));
    // A normal or substitute CT-e carries its cargo and its quantities; a complement the key it completes.
    const QString tipo = c.um("tpcte_18");
    if (tipo == QLatin1String("0") || tipo == QLatin1String("3")) {
        f = faltante(c, {"vcarga_671", "propred_271"});
        if (!f.isEmpty()) return falha(f);
        // These two belong to the repeated infQ group and are reported under the group's name, not
        // the field's.
        if (!c.tem("cunid_274") || !c.tem("qcarga_276")) return falha(QStringLiteral("infQ"));
    }
    if (tipo == QLatin1String("1") && !c.tem("chave_467") && !c.tem("chcte_1414")) return falha(QStringLiteral("infCteComp"));
    // Contingency: its date and its reason.
    const QString tpEmis = c.um("tpemis_15");
    // Emission type 1 needs neither field; any other type needs both, and the reason names the two
    // together whichever is missing.
    if (tpEmis != QLatin1String("1") && (!c.tem("dhcont_602") || !c.tem("xjust_603"))) return falha(QStringLiteral("dhCont_602/xJust_603"));

    // The rules come last because they compare values and assume that the fields they read were
    // already found.
    return aplica(p, regrasCTe(), FreteLido{c, linhas, p.chave});
}

// Follows the same path as examinaCTe with the manifest's own fields. The differences to keep in
// mind are the code 215 for schema and missing-field failures, the version 3.00, and the emitter,
// which may be a CNPJ or a CPF.
AutoridadeCTe::Parecer AutoridadeCTe::examinaMDFe(const QString& texto) const {
    Parecer p;
    p.motivo = QStringLiteral("Autorizado o uso do MDF-e");
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    const Campos c(linhas);
    p.versao = c.um("versao_2");
    // The prefix here is "MDFe", four letters, against the three of the CT-e.
    p.chave = c.um("id_3").mid(4);
    auto falha = [&p](const QString& campo) { return rejeita(p, "215", QStringLiteral("Falha no schema XML: ") + campo + QStringLiteral(" não informado")); };
    if (p.versao != QLatin1String("3.00")) return rejeita(p, "239", QStringLiteral("Versão do arquivo XML não suportada"));
    if (!pasta_.isEmpty() && QFileInfo::exists(QDir(pasta_).filePath(QStringLiteral("mdfe/mdfe_v3.00.xsd")))) {
        const Escrito x = escreve(kMDFe300, pasta_, linhas);
        p.xml = x.xml;
        if (!x.erro.isEmpty()) return rejeita(p, "215", QStringLiteral("Falha no schema XML: ") + x.erro);
        if (!x.erroModal.isEmpty()) return rejeita(p, "580", QStringLiteral("Falha no schema XML específico para o modal: ") + x.erroModal);
    }
    QString f = faltante(c, {"versao_2", "id_3", "cuf_5", "tpamb_6", "tpemit_7", "mod_8", "serie_9", "nmdf_10", "cmdf_11", "cdv_12", "modal_13",
                             "dhemi_14", "tpemis_15", "procemi_16", "verproc_17", "ufini_18", "uffim_19", "ie_27", "xnome_28", "xlgr_31", "nro_32",
                             "xbairro_34", "cmun_35", "xmun_36", "uf_38", "vcarga_73", "cunid_74", "qcarga_75"});
    if (!f.isEmpty()) return falha(f);
    // An either-or choice does not fit the list of required fields, so the emitter is tested
    // apart, preferring the CNPJ as FreteLido does.
    const QString emitente = c.tem("cnpj_26") ? c.um("cnpj_26") : c.um("cpf_26a");
    if (emitente.isEmpty()) return falha(QStringLiteral("CNPJ_26"));
    // These look at the commands, not at fields: what is required is that the group was opened at
    // least once. The names are in lower case because Campos stores them so.
    if (!c.comandos.contains(QStringLiteral("incluirinfmuncarrega"))) return falha(QStringLiteral("infMunCarrega"));
    if (!c.comandos.contains(QStringLiteral("incluirinfmundescarga"))) return falha(QStringLiteral("infMunDescarga"));
    // One linked document of either kind is enough, a CT-e or an NF-e.
    if (!c.tem("chcte_49") && !c.tem("chnfe_58")) return falha(QStringLiteral("infDoc"));
    // The road modal: its vehicle and at least one driver.
    if (c.um("modal_13") == QLatin1String("1")) {
        f = faltante(c, {"placa_rodo_6", "tara_rodo_7", "tprod_rodo_34", "tpcar_rodo_35"});
        if (!f.isEmpty()) return falha(f);
        // Vehicle fields are named one by one in the reason, but a missing driver's CPF or name is
        // reported as the whole "condutor" group.
        if (!c.tem("cpf_rodo_14") || !c.tem("xnome_rodo_13")) return falha(QStringLiteral("condutor"));
    }
    // Reached only with an emitter, a loading town, an unloading town and a linked document in
    // place, which the rules do not test again.
    return aplica(p, regrasMDFe(), FreteLido{c, linhas, p.chave});
}

namespace {

// The events of an NF-e or NFC-e (layout 1.00), each with its detail inside the event itself:
// the cancellation (e110111) and the EPEC (e110140, sent to the national environment, 91), whose
// detail is judged once more by its own schema.
AutoridadeCTe::Parecer eventoNFe(const QString& pasta, const AutoridadeCTe::Evento& e) {
    AutoridadeCTe::Parecer p;
    p.chave = e.chave;
    p.versao = QStringLiteral("1.00");
    p.motivo = e.kind == QLatin1String("nfce") ? QStringLiteral("Evento registrado e vinculado a NFC-e") : QStringLiteral("Evento registrado e vinculado a NF-e");
    const bool epec = e.tipo == QLatin1String("110140");
    const QDir dir(QDir(pasta).filePath(QStringLiteral("nfe-eventos")));
    const QString esquema = dir.filePath(epec ? QStringLiteral("EPEC_v1.00.xsd") : QStringLiteral("eventoCancNFe_v1.00.xsd"));
    // Without the schema the event is accepted as it came and has no XML. This stands before the
    // test of the type, so an unknown type is refused only where the schemas are installed.
    if (pasta.isEmpty() || !QFileInfo::exists(esquema)) return p;
    if (e.tipo != QLatin1String("110111") && !epec)
        return rejeita(p, "215", QStringLiteral("Falha no schema XML: tipo de evento ") + e.tipo + QStringLiteral(" não previsto"));
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    EscritorXml evento(esquema, {}, QStringLiteral("evento"), ns);
    const QStringList inf{QStringLiteral("infEvento")}, detalhe{QStringLiteral("infEvento"), QStringLiteral("detEvento")};
    evento.campo(QStringLiteral("versao"), QStringLiteral("versao"), {}, p.versao);
    // Several values come from the access key: its first two digits are the state, and the 14
    // after state, year and month, from position 6, the emitter's CNPJ. The Id ends in "01", two
    // digits, and must agree with the sequence number 1 given further down.
    const QPair<QString, QString> cabecalho[] = {
        {QStringLiteral("Id"), QStringLiteral("ID") + e.tipo + e.chave + QStringLiteral("01")},
        {QStringLiteral("cOrgao"), epec ? QStringLiteral("91") : e.chave.left(2)},
        {QStringLiteral("tpAmb"), QString::number(e.tpAmb)},
        {QStringLiteral("CNPJ"), e.chave.mid(6, 14)},
        {QStringLiteral("chNFe"), e.chave},
        {QStringLiteral("dhEvento"), e.dhEvento},
        {QStringLiteral("tpEvento"), e.tipo},
        {QStringLiteral("nSeqEvento"), QStringLiteral("1")},
        {QStringLiteral("verEvento"), p.versao}};
    for (const auto& [nome, valor] : cabecalho) evento.campo(nome, nome, inf, valor);
    evento.campo(QStringLiteral("versao"), QStringLiteral("versao"), detalhe, p.versao);
    evento.campo(QStringLiteral("descEvento"), QStringLiteral("descEvento"), detalhe, epec ? QStringLiteral("EPEC") : QStringLiteral("Cancelamento"));
    for (const auto& [caminho, valor] : e.detalhe) {
        // Paths are relative to detEvento: a detail named "dest/UF" would go to
        // infEvento/detEvento/dest with the element UF.
        QStringList grupo = detalhe + caminho.split(QLatin1Char('/'));
        const QString nome = grupo.takeLast();
        // An empty value writes no element, so an optional detail can be passed blank.
        if (!valor.isEmpty()) evento.campo(nome, caminho, grupo, valor);
    }
    p.xml = evento.xml();
    // The schema is consulted only if the writer had no complaint; the writer's first error is
    // otherwise the one reported.
    QString erro = evento.erros().isEmpty() ? EscritorXml::valida(p.xml, esquema) : evento.erros().first();
    if (erro.isEmpty() && epec) {
        // The detail alone, as the event's own schema declares it.
        const int inicio = p.xml.indexOf(QLatin1String("<detEvento")), fim = p.xml.indexOf(QLatin1String("</detEvento>"));
        // The 12 added is the length of the closing tag "</detEvento>", so the cut includes it.
        QString xmlDetalhe = inicio < 0 || fim < inicio ? QString() : p.xml.mid(inicio, fim + 12 - inicio);
        // Cut out of the event, the element loses the namespace it inherited from the root, and
        // its schema would not recognise it. Position 10 is just after "<detEvento", before any
        // attribute.
        xmlDetalhe.insert(10, QStringLiteral(" xmlns=\"") + ns + QLatin1Char('"'));
        erro = EscritorXml::valida(xmlDetalhe, dir.filePath(QStringLiteral("e110140_v1.00.xsd")));
    }
    if (!erro.isEmpty()) return rejeita(p, "215", QStringLiteral("Falha no schema XML: ") + erro);
    return p;
}

}  // namespace

// NF-e and NFC-e events leave at once, because their detail is written inside the event. For the
// others the detail is a document of its own, checked by its own schema and attached to the event.
// A kind other than "cte" gets the manifest's version and wording from here on.
AutoridadeCTe::Parecer AutoridadeCTe::examinaEvento(const Evento& e) const {
    if (e.kind == QLatin1String("nfe") || e.kind == QLatin1String("nfce")) return eventoNFe(pasta_, e);
    const bool cte = e.kind == QLatin1String("cte");
    Parecer p;
    p.chave = e.chave;
    p.versao = cte ? QStringLiteral("4.00") : QStringLiteral("3.00");
    p.motivo = QStringLiteral("Evento registrado e vinculado a ") + (cte ? QStringLiteral("CT-e") : QStringLiteral("MDF-e"));
    // Each row joins a document kind and an event type to the schema, root element and description
    // of its detail. A new type of event needs one more row here.
    const struct {
        const char *kind, *tipo, *esquema, *raiz, *descricao;
    } detalhes[] = {{"cte", "110111", "evCancCTe_v4.00.xsd", "evCancCTe", "Cancelamento"},
                    {"mdfe", "110111", "evCancMDFe_v3.00.xsd", "evCancMDFe", "Cancelamento"},
                    {"mdfe", "110112", "evEncMDFe_v3.00.xsd", "evEncMDFe", "Encerramento"},
                    {"mdfe", "110114", "evIncCondutorMDFe_v3.00.xsd", "evIncCondutorMDFe", "Inclusao Condutor"}};
    // The kind itself names the folder, so "cte" and "mdfe" must match the names used by the two
    // layouts above.
    const QDir dir(QDir(pasta_).filePath(e.kind));
    const QString esquemaEvento = dir.filePath(cte ? QStringLiteral("eventoCTe_v4.00.xsd") : QStringLiteral("eventoMDFe_v3.00.xsd"));
    // Without the event's schema the answer is an acceptance without XML, given before the type is
    // looked up.
    if (pasta_.isEmpty() || !QFileInfo::exists(esquemaEvento)) return p;
    for (const auto& d : detalhes) {
        // The matching row always ends in a return, so leaving the loop means that no row fits the
        // kind and type.
        if (e.kind != QLatin1String(d.kind) || e.tipo != QLatin1String(d.tipo)) continue;
        const QString ns = cte ? QString::fromLatin1(kCTe400.ns) : QString::fromLatin1(kMDFe300.ns);
        EscritorXml detalhe(dir.filePath(QLatin1String(d.esquema)), {}, QLatin1String(d.raiz), ns);
        detalhe.campo(QStringLiteral("descEvento"), QStringLiteral("descEvento"), {}, QLatin1String(d.descricao));
        for (const auto& [caminho, valor] : e.detalhe) {
            QStringList partes = caminho.split(QLatin1Char('/'));
            const QString nome = partes.takeLast();
            if (!valor.isEmpty()) detalhe.campo(nome, caminho, partes, valor);
        }
        EscritorXml evento(esquemaEvento, {}, cte ? QStringLiteral("eventoCTe") : QStringLiteral("eventoMDFe"), ns);
        const QStringList inf{QStringLiteral("infEvento")};
        // Here the Id ends in three digits, "001", where the NF-e's event has two. It is "ID", the
        // type of 6, the key of 44 and the sequence, 55 characters in all.
        const QPair<QString, QString> cabecalho[] = {
            {QStringLiteral("Id"), QStringLiteral("ID") + e.tipo + e.chave + QStringLiteral("001")},
            {QStringLiteral("cOrgao"), e.chave.left(2)},
            {QStringLiteral("tpAmb"), QString::number(e.tpAmb)},
            {QStringLiteral("CNPJ"), e.chave.mid(6, 14)},
            {cte ? QStringLiteral("chCTe") : QStringLiteral("chMDFe"), e.chave},
            {QStringLiteral("dhEvento"), e.dhEvento},
            {QStringLiteral("tpEvento"), e.tipo},
            {QStringLiteral("nSeqEvento"), QStringLiteral("1")}};
        evento.campo(QStringLiteral("versao"), QStringLiteral("versao"), {}, p.versao);
        for (const auto& [nome, valor] : cabecalho) evento.campo(nome, nome, inf, valor);
        // The version of the detail is written on detEvento itself, outside the detail's own root
        // element.
        evento.campo(QStringLiteral("versaoEvento"), QStringLiteral("versaoEvento"), {QStringLiteral("infEvento"), QStringLiteral("detEvento")}, p.versao);
        // Taken once, so that the text attached to the event and the text validated below are the
        // same.
        const QString xmlDetalhe = detalhe.xml();
        // Must come before the event's text is taken, or the XML would go out with no detail in
        // it.
        evento.anexa({QStringLiteral("infEvento"), QStringLiteral("detEvento")}, xmlDetalhe);
        p.xml = evento.xml();
        QString erro = evento.erros().isEmpty() ? EscritorXml::valida(p.xml, esquemaEvento) : evento.erros().first();
        // The detail is judged only after the event around it has passed, so a fault in both is
        // reported as the event's.
        if (erro.isEmpty()) erro = detalhe.erros().isEmpty() ? EscritorXml::valida(xmlDetalhe, dir.filePath(QLatin1String(d.esquema))) : detalhe.erros().first();
        if (!erro.isEmpty()) return rejeita(p, "215", QStringLiteral("Falha no schema XML: ") + erro);
        return p;
    }
    return rejeita(p, "215", QStringLiteral("Falha no schema XML: tipo de evento ") + e.tipo + QStringLiteral(" não previsto"));
}

// The RPS's codes (E1 to E7) are the fake's own: each town's service publishes its own.
AutoridadeCTe::Parecer AutoridadeCTe::examinaRPS(const QStringList& linhas) {
    // Two layouts with different field names are handled by one flag. After the required fields
    // the checks go from number to client to amounts, each with its own code, and the sums at the
    // end work in whole cents. No XML is produced.
    Parecer p;
    p.motivo = QStringLiteral("RPS aceito");
    const Campos c(linhas);
    auto falha = [&p](const QString& campo) { return rejeita(p, "E1", campo + QStringLiteral(" não informado")); };
    // The second test also finds the key when its value is blank. A receipt of this layout without
    // a number is then reported as lacking numerort, instead of being measured against the other
    // layout's list.
    const bool birigui = c.tem("numerort") || c.valores.contains(QStringLiteral("numerort"));
    QString f = birigui ? faltante(c, {"numerort", "codigoseriert", "dataemissaort", "numeronfd", "codseriedocumento", "codnaturezaoperacao",
                                       "codigocidade", "inscricaomunicipalemissor", "dataemissao", "razaotomador", "cpfcnpjtomador", "pis",
                                       "cofins", "csll", "irrf", "inss", "totaldeducoesconstrucao", "tributadonomunicipio", "idintegracao"})
                        : faltante(c, {"numerorps", "serierps", "dataemissao", "tipotributacao", "codigocidadeprestacao", "razaosocialtomador",
                                       "cpfcnpjtomador", "inscricaomunicipalprestador", "razaosocialprestador", "valorpis", "valorcofins",
                                       "valorcsll", "valorir", "valorinss", "quantidadeservicos", "valorunitarioservico", "aliquotaiss",
                                       "issretido", "idintegracao"});
    if (!f.isEmpty()) return falha(f);
    // Number and series: a positive number, a series.
    const QString numero = birigui ? c.um("numerort") : c.um("numerorps");
    bool ok = false;
    // Text that is not a number converts to 0 and is refused by the same test as zero and negative
    // numbers.
    if (numero.toLongLong(&ok) <= 0 || !ok) return rejeita(p, "E2", QStringLiteral("Número do RPS inválido"));
    const QString cnpjCpf = c.um("cpfcnpjtomador");
    // The length chooses the check: 14 characters are taken as a CNPJ, any other length as a CPF,
    // so a number of the wrong size is refused by the latter.
    if (!(cnpjCpf.size() == 14 ? AutoridadeNFe::cnpjValido(cnpjCpf) : AutoridadeNFe::cpfValido(cnpjCpf)))
        return rejeita(p, "E3", QStringLiteral("CPF/CNPJ do tomador inválido"));
    // The service's value, its deductions and the base the tax is computed on.
    auto numeroDe = [](const QString& v) { return QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    qint64 servicos = 0;
    if (birigui) {
        const QStringList qtds = c.todos("quantidade"), unitarios = c.todos("valorunitario"), aliquotas = c.todos("aliquota");
        // The services are matched by position, so each one must give its quantity, unit value and
        // rate. With unequal lists the values of different services would be multiplied together,
        // or the index would run past the end.
        if (qtds.isEmpty() || qtds.size() != unitarios.size() || aliquotas.size() != qtds.size()) return falha(QStringLiteral("SERVICO"));
        for (int i = 0; i < qtds.size(); ++i) {
            if (numeroDe(aliquotas[i]) < 0 || numeroDe(aliquotas[i]) > 5) return rejeita(p, "E4", QStringLiteral("Alíquota do ISS inválida"));
            // Each service is rounded to cents before it is added: 2 of 10,50 give 2100.
            servicos += std::llround(numeroDe(qtds[i]) * numeroDe(unitarios[i]) * 100.0);
        }
    } else {
        if (numeroDe(c.um("aliquotaiss")) < 0 || numeroDe(c.um("aliquotaiss")) > 5) return rejeita(p, "E4", QStringLiteral("Alíquota do ISS inválida"));
        servicos = std::llround(numeroDe(c.um("quantidadeservicos")) * numeroDe(c.um("valorunitarioservico")) * 100.0);
    }
    // An absent or blank deduction counts as 0, which matters for the layout whose list does not
    // require this field.
    const qint64 deducoes = emCentavos(c.um("totaldeducoesconstrucao"));
    if (servicos <= 0) return rejeita(p, "E5", QStringLiteral("Valor dos serviços deve ser maior que zero"));
    // Deductions equal to the services are accepted and leave a base of 0.
    if (deducoes < 0 || deducoes > servicos) return rejeita(p, "E6", QStringLiteral("Valor das deduções superior ao valor dos serviços"));
    // The instalments written add up to the services less the deductions (the base of the tax).
    const QStringList faturas = c.todos("valorfatura");
    // Instalments are optional; a receipt without them is not compared.
    if (!faturas.isEmpty()) {
        qint64 total = 0;
        for (const QString& v : faturas) total += emCentavos(v);
        // Exact equality is possible because both sides are whole cents. Services of 1000,00 less
        // deductions of 100,00 need instalments such as 450,00 twice: 45000 + 45000 = 100000 -
        // 10000.
        if (total != servicos - deducoes) return rejeita(p, "E7", QStringLiteral("Soma das faturas difere do valor líquido dos serviços"));
    }
    return p;
}

}  // namespace fakes
