// The technical notes on the manager: from when each is in force for a company, document model and
// environment, the switches the MDF-e text reads, the intermediary look-ups of notes and coupons,
// the company of a document, and the card brand codes of the payment group.
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"

namespace {

// Answers small questions for the document texts by running one query per call and turning the
// value into a date, text or number. Dates, texts and most numbers pass through a null check
// first, so a null becomes a default date, an empty string or 0. The MDF-e switches form a chain:
// the manifest gives company and model, these give the date a note takes effect, and that date is
// compared with the server clock. Notes are read over the main connection, coupons through
// valorPDV. The card brand lookup uses a fixed table and no database.
const QString kVigencia = QStringLiteral(
    "SELECT palun_pdv.datavigencianotatecnica(:1, :2, :3, :4, :5) AS data_vigencia FROM dual");

core::TDateTime dataDe(const core::Variant& v) { return core::VarIsNull(v) ? core::TDateTime() : core::VarToDateTime(v); }

QString textoDe(const core::Variant& v) { return core::VarIsNull(v) ? QString() : core::VarToStr(v); }

}  // namespace

// The placeholders expect code, company, model, version, environment, which is not the order of
// this method's parameters. The list below rearranges them, so a new argument must be placed by
// its position in kVigencia.
core::TDateTime TF_eDoc::dataVigenciaNotaTecnica(const QString& CodTecnico, const QString& ModeloDocumento, const QString& Ambiente,
                                                 double Versao, double Empresa) {
    return dataDe(db::selectValue(BaseDeDados().connection(), kVigencia, {CodTecnico, Empresa, ModeloDocumento, Versao, Ambiente}));
}

// Same query and same binding order as dataVigenciaNotaTecnica, but run through valorPDV.
core::TDateTime TF_eDoc::dataVigenciaNotaTecnicaPDV(const QString& CodTecnico, const QString& ModeloDocumento, const QString& Ambiente,
                                                    double Versao, double Empresa) {
    return dataDe(valorPDV(kVigencia, {CodTecnico, Empresa, ModeloDocumento, Versao, Ambiente}, tcDBE));
}

core::TDateTime TF_eDoc::dataVigenciaNotaTecnicaMDFe(const QString& CodTecnico, double Versao, double IdMDFe) {
    double empresa = 0;
    QString modelo;
    // empresaModeloMDFe fills both variables by reference. When it fails, 1 January 2021 is
    // returned as a marker, which notaTecnicaMDFeVigente rejects because it asks for a later date.
    if (!empresaModeloMDFe(empresa, modelo, IdMDFe)) return core::EncodeDate(2021, 1, 1);
    return dataVigenciaNotaTecnica(CodTecnico, modelo, ambienteNotaTecnica(), Versao, empresa);
}

bool TF_eDoc::notaTecnicaMDFeVigente(const QString& CodTecnico, double Versao, double IdMDFe) {
    const core::TDateTime d = dataVigenciaNotaTecnicaMDFe(CodTecnico, Versao, IdMDFe);
    // The first test is strict, so the marker date of exactly 1 January 2021 counts as not in
    // force. The second lets the note start at the very moment of its date: for 4 April 2022 at
    // 00:00, a server time of 3 April 23:59 gives false and 4 April 00:00 gives true.
    return d > core::EncodeDate(2021, 1, 1) && !(d > DataHoraServidor());
}

// Code and version go together to the database function, so each switch must keep its own pair,
// here 2021.001 with 1.01.
bool TF_eDoc::notaTecnica2021001Vigente(double IdMDFe) { return notaTecnicaMDFeVigente(QStringLiteral("2021.001"), 1.01, IdMDFe); }
bool TF_eDoc::notaTecnica2021002Vigente(double IdMDFe) { return notaTecnicaMDFeVigente(QStringLiteral("2021.002"), 1.02, IdMDFe); }
bool TF_eDoc::notaTecnica2022001Vigente(double IdMDFe) { return notaTecnicaMDFeVigente(QStringLiteral("2022.001"), 1, IdMDFe); }

// ---- intermediary and company look-ups ----

QString TF_eDoc::cnpjIntermediadorNFe(double IdNotaFiscal) {
    // The path runs from the note through its category to the intermediary. The join is an inner
    // one, so a note without a matching category yields no row.
    return textoDe(db::selectValue(BaseDeDados().connection(),
                                   QStringLiteral("SELECT cp.cnpj_intermediador FROM palun_nfe.nota_fiscal nf JOIN palun_ven.categoria_pedido cp "
                                                  "ON cp.sequencial_categoria_pedido = nf.categoria WHERE nf.id_nota_fiscal = :1"),
                                   {IdNotaFiscal}));
}

QString TF_eDoc::identificacaoPerfilNFe(double IdNotaFiscal) {
    return textoDe(db::selectValue(BaseDeDados().connection(),
                                   QStringLiteral("SELECT cp.identificacao_perfil FROM palun_nfe.nota_fiscal nf JOIN palun_ven.categoria_pedido cp "
                                                  "ON cp.sequencial_categoria_pedido = nf.categoria WHERE nf.id_nota_fiscal = :1"),
                                   {IdNotaFiscal}));
}

// Gives the key that cnpjIntermediadorCupom and identificacaoPerfilCupom take, so a caller reads
// the category once and passes it to both. A null category becomes 0.
double TF_eDoc::categoriaCupom(double IdCupom) {
    const core::Variant v =
        valorPDV(QStringLiteral("SELECT sequencial_categoria_pedido FROM palun_pdv.cupom WHERE id_cupom = :1"), {IdCupom}, tcDBE);
    return core::VarIsNull(v) ? 0 : core::VarToFloat(v);
}

QString TF_eDoc::cnpjIntermediadorCupom(double Categoria) {
    return textoDe(valorPDV(QStringLiteral("SELECT cnpj_intermediador FROM palun_pdv.categoria_pedido WHERE sequencial_categoria_pedido = :1"),
                            {Categoria}, tcDBE));
}

QString TF_eDoc::identificacaoPerfilCupom(double Categoria) {
    return textoDe(valorPDV(QStringLiteral("SELECT identificacao_perfil FROM palun_pdv.categoria_pedido WHERE sequencial_categoria_pedido = :1"),
                            {Categoria}, tcDBE));
}

double TF_eDoc::empresaCupom(double id_cupom) {
    return core::VarToFloat(valorPDV(QStringLiteral("SELECT codigo_empresa FROM palun_pdv.cupom WHERE id_cupom = :1"), {id_cupom}, tcDBE));
}

// A null company comes back as 0, so callers can't tell it from a stored 0.
double TF_eDoc::empresaNotaFiscal(double id_nota_fiscal) {
    const core::Variant v = db::selectValue(BaseDeDados().connection(),
                                            QStringLiteral("SELECT codigo_empresa FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"),
                                            {id_nota_fiscal});
    return core::VarIsNull(v) ? 0 : core::VarToFloat(v);
}

// Hands over to the text form of the check; the number is written without leading zeros, so 7
// becomes "7".
void TF_eDoc::validarSerieEmitentePessoaFisica(int Serie, bool PessoaFisica) { validarSerieEmitente(QString::number(Serie), PessoaFisica); }

// ---- card brands ----

QString edoc::codigoBandeiraCartao(const QString& bandeira) {
    // The authority's table; American Express also under the spelling the card programs once used.
    static const QPair<const char*, const char*> kBandeiras[] = {
        {"VISA", "01"},        {"MASTERCARD", "02"}, {"AMERICAN EXPRESS", "03"}, {"AMEREICAN EXPRESS", "03"}, {"SOROCRED", "04"},
        {"DINERS CLUB", "05"}, {"ELO", "06"},        {"HIPERCARD", "07"},        {"AURA", "08"},              {"CABAL", "09"},
        {"ALELO", "10"},       {"BANES CARD", "11"}, {"CALCARD", "12"},          {"CREDZ", "13"},             {"DISCOVER", "14"},
        {"GOODCARD", "15"},    {"GREENCARD", "16"},  {"HIPER", "17"},            {"JCB", "18"},               {"MAIS", "19"},
        {"MAXVAN", "20"},      {"POLICARD", "21"},   {"REDECOMPRAS", "22"},      {"SODEXO", "23"},            {"VALECARD", "24"},
        {"VEROCHEQUE", "25"},  {"VR", "26"},         {"TICKET", "27"}};
    // Trimming and upper-casing happen before the search because the table is compared exactly: "
    // Visa " becomes "VISA" and gives "01", while "VISA ELECTRON" matches no entry.
    const QString nome = bandeira.trimmed().toUpper();
    for (const auto& [n, codigo] : kBandeiras)
        if (nome == QLatin1String(n)) return QLatin1String(codigo);
    // Reached when no name is equal, an empty brand included.
    return QStringLiteral("99");
}
