/*
 * Copies fields of a data set's row into a JSON object by means of maps that pair a column with a
 * member name and a kind. DadosParaJSON walks a map in its order and converteEntradaJSON writes
 * each entry, with a default where the column is missing and a conversion by kind where it exists.
 * The maps are built once, on first use, and are only read afterwards. TFMXUtils adds separate
 * text helpers for hexadecimal escapes, accents and quotes.
 */
#include "integrations/rest/UDeDadosParaJSON.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSet.h"

namespace {

// The names are read as Latin-1, so they have to stay plain ASCII in the tables below.
std::unique_ptr<TDeDadosParaJSON> entradaMapaJSON(const char* coluna, const char* api, TJSONTipoCampo tipo) {
    return std::make_unique<TDeDadosParaJSON>(QLatin1String(coluna), QLatin1String(api), tipo);
}

TMapaDadosJSON mapaBoletoJSON() {
    // Column read ("" for none), member, kind: the order the service reads them in.
    struct Linha {
        const char *coluna, *membro;
        TJSONTipoCampo tipo;
    };
    // A row without a column still puts its member into the JSON, as an empty text. A column name
    // that the data set lacks has the same effect, so the object holds all these members whatever
    // the query returns.
    static const Linha linhas[] = {
        {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
        {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
        {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
        {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
        {"BAIRRO", "SacadoEnderecoBairro", tpString},
        {"CEP", "SacadoEnderecoCep", tpString},
        {"CIDADE", "SacadoEnderecoCidade", tpString},
        {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
        {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
        {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
        {"UF", "SacadoEnderecoUf", tpString},
        {"NOME_CLIENTE", "SacadoNome", tpString},
        {"SacadoTelefone", "SacadoTelefone", tpString},
        {"SacadoCelular", "SacadoCelular", tpString},
        {"DATA_EMISSAO", "TituloDataEmissao", tpString},
        {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
        {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
        {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
        {"VALOR", "TituloValor", tpMoney},
        {"ACEITE_COBRANCA", "TituloAceite", tpString},
        {"TituloDocEspecie", "TituloDocEspecie", tpString},
        {"", "TituloCodDesconto", tpString},
        {"DATA_DESCONTO", "TituloDataDesconto", tpString},
        {"DESCONTO", "TituloValorDescontoTaxa", tpString},
        {"", "TituloCodDesconto2", tpString},
        {"", "TituloDataDesconto2", tpString},
        {"", "TituloValorDescontoTaxa2", tpString},
        {"", "TituloCodigoJuros", tpString},
        {"", "TituloDataJuros", tpString},
        {"", "TituloValorJuros", tpString},
        {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
        {"TituloDataMulta", "TituloDataMulta", tpString},
        {"MULTA", "TituloValorMultaTaxa", tpString},
        {"TituloCodProtesto", "TituloCodProtesto", tpString},
        {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
        {"", "TituloCodBaixaDevolucao", tpString},
        {"", "TituloPrazoBaixa", tpString},
        {"", "TituloSacadorAvalista", tpString},
        {"", "TituloSacadorAvalistaEndereco", tpString},
        {"", "TituloSacadorAvalistaCidade", tpString},
        {"", "TituloSacadorAvalistaCEP", tpString},
        {"", "TituloSacadorAvalistaUF", tpString},
        {"", "TituloInscricaoSacadorAvalista", tpString},
        {"", "TituloEmissaoBoleto", tpString},
        {"", "TituloCategoria", tpString},
        {"", "TituloPostagemBoleto", tpString},
        {"", "TituloCodEmissaoBloqueto", tpString},
        {"", "TituloOutrosAcrescimos", tpString},
        {"", "TituloInformacoesAdicionais", tpString},
        {"", "TituloInstrucoes", tpString},
        {"", "TituloParcela", tpString},
        {"", "TituloVariacaoCarteira", tpString},
        {"", "TituloCodigoReferencia", tpString},
        {"", "TituloTipoCobranca", tpString},
    };
    TMapaDadosJSON m;
    // The column also serves as the key. The rows without a column therefore share the empty key,
    // which Add accepts.
    for (const Linha& l : linhas) m.Add(QLatin1String(l.coluna), entradaMapaJSON(l.coluna, l.membro, l.tipo));
    return m;
}

// The maps whose keys name the members and whose entries carry neither column nor member.
TMapaDadosJSON mapaDeChavesJSON(std::initializer_list<std::pair<const char*, TJSONTipoCampo>> chaves) {
    TMapaDadosJSON m;
    // The member's name is held only in the key, so it has to be read through Strings;
    // NomeColunaAPI is empty for these entries.
    for (const auto& [chave, tipo] : chaves) m.Add(QLatin1String(chave), entradaMapaJSON("", "", tipo));
    return m;
}

// An empty name and a column the data set does not have both give null, which the caller treats as
// one case.
const db::Field* campoMapaJSON(const db::DataSet& d, const QString& nome) { return nome.isEmpty() ? nullptr : d.FindField(nome); }

bool numericoMapaJSON(db::FieldType t) { return t == db::FieldType::Float || t == db::FieldType::Integer; }

void converteEntradaJSON(const db::DataSet& Dados, const TMapaDadosJSON& Mapa, int indice, net::Json& objeto) {
    const TDeDadosParaJSON& e = Mapa.Objects(indice);
    const db::Field* f = campoMapaJSON(Dados, e.NomeColunaDataSet());
    // Without a field the kind alone decides the value: empty text, 0, false or null. Note that a
    // missing amount is the number 0, while one that is read becomes a formatted text.
    if (!f) {
        const std::string membro = net::utf8(e.NomeColunaAPI());
        switch (e.TipoDoCampoJSON()) {
        case tpString: objeto[membro] = ""; break;
        case tpNumeric:
        case tpInteger:
        case tpMoney: objeto[membro] = 0; break;
        case tpBoolean: objeto[membro] = false; break;
        case tpDate:
        case tpDateTime: objeto[membro] = nullptr; break;
        }
        return;
    }
    // The member and kind of the first entry keyed by the column.
    const int i = Mapa.Strings(indice).compare(f->FieldName(), Qt::CaseInsensitive) == 0 ? indice : Mapa.IndexOf(f->FieldName());
    // An entry keyed by its own column describes itself. Otherwise the entry found under the
    // column's name decides member and kind, and when there is none (-1) the current entry is used
    // after all.
    const TDeDadosParaJSON& d = i >= 0 ? Mapa.Objects(i) : e;
    const std::string membro = net::utf8(d.NomeColunaAPI());
    const QString texto = f->DisplayText();
    switch (d.TipoDoCampoJSON()) {
    // Replaces the capital Á (U+00C1) by a plain A and leaves other accented letters as they are.
    // The replacement works on a copy, as replace changes the string it is called on.
    case tpString: objeto[membro] = net::utf8(QString(texto).replace(QChar(0xC1), QLatin1Char('A'))); break;
    // The column's type decides the JSON type: a Float becomes a text, an Integer a number. A
    // column of another type adds no member.
    case tpNumeric:
        if (f->DataType() == db::FieldType::Float)
            objeto[membro] = net::utf8(f->AsString());
        else if (f->DataType() == db::FieldType::Integer)
            objeto[membro] = f->AsInteger();
        break;
    case tpInteger: objeto[membro] = f->AsInteger(); break;
    case tpBoolean: objeto[membro] = f->AsBoolean(); break;
    // A field that displays as blank counts as having no date and gives null, so no date is
    // formatted from an empty value. 5 March 2024 becomes "05-03-2024".
    case tpDate:
        if (texto.trimmed().isEmpty())
            objeto[membro] = nullptr;
        else
            objeto[membro] = net::utf8(core::FormatDateTime(QStringLiteral("dd-mm-yyyy"), f->AsDateTime()));
        break;
    // Same rule for blanks. The quoted T is a literal, so 5 March 2024 at 14:07:09 becomes
    // "05-03-2024T14:07:09.000".
    case tpDateTime:
        if (texto.trimmed().isEmpty())
            objeto[membro] = nullptr;
        else
            objeto[membro] = net::utf8(core::FormatDateTime(QStringLiteral("dd-mm-yyyy'T'hh:nn:ss.zzz"), f->AsDateTime()));
        break;
    // Written as a text with grouped thousands and two decimals, not as a JSON number. Only Float
    // and Integer columns are formatted.
    case tpMoney:
        // An integer amount is an amount too: the member is never left out for its column's type.
        if (numericoMapaJSON(f->DataType())) objeto[membro] = net::utf8(core::FormatFloat(QStringLiteral("#,##0.00"), f->AsFloat()));
        break;
    }
}

// Empty text passes, so callers have to check the length themselves.
bool hexadecimalJSON(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))) return false;
    return true;
}

}  // namespace

// Takes ownership of the entry and appends it without looking for the key, so duplicates are kept
// and the order of the calls is the order of the JSON writes.
void TMapaDadosJSON::Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> e) { itens_.emplace_back(chave, std::move(e)); }

// Ignores case and returns the first match, so with duplicate keys the later entries are reachable
// only by index. -1 means the key is absent.
int TMapaDadosJSON::IndexOf(const QString& chave) const {
    for (size_t i = 0; i < itens_.size(); ++i)
        if (itens_[i].first.compare(chave, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

const TMapaDadosJSON& MapaBoletoPlugBoleto() {
    // Built on the first call; the language guarantees that this happens once even with several
    // threads. The reference stays valid until the program ends.
    static const TMapaDadosJSON m = mapaBoletoJSON();
    return m;
}

const TMapaDadosJSON& MapaImpressaoPlugBoleto() {
    // The lambda fills a local map and returns it, which lets the static one be const from the
    // start.
    static const TMapaDadosJSON m = [] {
        TMapaDadosJSON r;
        r.Add(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"), entradaMapaJSON("TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger));
        return r;
    }();
    return m;
}

const TMapaDadosJSON& MapaCedentePlugBoleto() {
    // The keys are the member names and all are texts, the postal code and the tax number
    // included, so leading zeros can be kept.
    static const TMapaDadosJSON m = mapaDeChavesJSON({{"CedenteRazaoSocial", tpString}, {"CedenteNomeFantasia", tpString},
                                                  {"CedenteCPFCNPJ", tpString}, {"CedenteEnderecoLogradouro", tpString},
                                                  {"CedenteEnderecoNumero", tpString}, {"CedenteEnderecoComplemento", tpString},
                                                  {"CedenteEnderecoBairro", tpString}, {"CedenteEnderecoCEP", tpString},
                                                  {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
                                                  {"CedenteEmail", tpString}});
    return m;
}

const TMapaDadosJSON& MapaContaPlugBoleto() {
    // The last two entries are booleans; the account and branch numbers are texts, as their check
    // digits are.
    static const TMapaDadosJSON m = mapaDeChavesJSON({{"ContaCodigoBanco", tpString}, {"ContaAgencia", tpString}, {"ContaAgenciaDV", tpString},
                                                  {"ContaNumero", tpString}, {"ContaNumeroDV", tpString}, {"ContaTipo", tpString},
                                                  {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},
                                                  {"ContaValidacaoAtiva", tpBoolean}, {"ContaImpressaoAtualizada", tpBoolean}});
    return m;
}

const TMapaDadosJSON& MapaConvenioPlugBoleto() {
    // Mixed kinds: Conta and ConvenioDensidaDeRemessa are integers, while ConvenioNumeroRemessa is
    // a text in spite of its name.
    static const TMapaDadosJSON m = mapaDeChavesJSON(
        {{"ConvenioNumero", tpString}, {"ConvenioDescricao", tpString}, {"ConvenioCarteira", tpString}, {"ConvenioEspecie", tpString},
         {"ConvenioPadraoCNAB", tpString}, {"ConvenioReiniciarDiariamente", tpBoolean}, {"ConvenioNumeroRemessa", tpString},
         {"ConvenioUtilizaVan", tpBoolean}, {"Conta", tpInteger}, {"ConvenioDensidaDeRemessa", tpInteger}, {"ConvenioApiId", tpString},
         {"ConvenioApiKey", tpString}, {"ConvenioApiSecret", tpString}, {"ConvenioEstacao", tpString},
         {"ConvenioNossoNumeroBanco", tpBoolean}});
    return m;
}

// The returned references are dropped on purpose: calling each function is what builds its map, so
// later uses find it ready. A second call does no further work.
void CarregaMapasPlugBoleto() {
    MapaBoletoPlugBoleto();
    MapaImpressaoPlugBoleto();
    MapaCedentePlugBoleto();
    MapaContaPlugBoleto();
    MapaConvenioPlugBoleto();
}

void DadosParaJSON(const db::DataSet& Dados, const TMapaDadosJSON& Mapa, net::Json& objeto) {
    // Anything that is not an object, null included, is replaced. An existing object keeps its
    // other members, so several maps can be written into the same one; a member with the same name
    // is overwritten.
    if (!objeto.is_object()) objeto = net::Json::object();
    for (int i = 0; i < Mapa.Count(); ++i) converteEntradaJSON(Dados, Mapa, i, objeto);
}

// ---- TFMXUtils ----

QString TFMXUtils::ReplaceHexToString(const QString& H) {
    QString texto = H;
    // Each pass decodes the first escape left and replaces all its equal occurrences, then
    // searches from the start again until none remains.
    for (qsizetype p = texto.indexOf(QLatin1String("\\u")); p >= 0; p = texto.indexOf(QLatin1String("\\u"))) {
        const QString escape = texto.mid(p, 6);
        const QString digitos = escape.mid(2);
        // An escape cut short by the end of the text has fewer than four digits and raises here,
        // as do characters that are not hexadecimal.
        if (digitos.size() != 4 || !hexadecimalJSON(digitos))
            throw core::EConvertError(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(escape));
        texto.replace(escape, HexToString(digitos));
    }
    return texto;
}

QString TFMXUtils::HexToString(const QString& H) {
    QString r;
    // Reads two digits at a time; a single digit left at the end is ignored.
    for (qsizetype i = 0; i + 1 < H.size(); i += 2) {
        const QString par = H.mid(i, 2);
        bool ok = false;
        const int codigo = par.toInt(&ok, 16);
        // Both tests are needed: toInt also accepts a sign or a blank, so "+5" would pass as 5
        // without the check of the characters.
        if (!ok || !hexadecimalJSON(par)) throw core::EConvertError(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(par));
        r += QChar(codigo);
    }
    // Drops the first decoded character and returns at most 100 of the rest. "00E1" decodes to
    // U+0000 and "á", of which "á" is returned; a single pair gives an empty text.
    return r.mid(1, 100);
}

QString TFMXUtils::RemoveAcento(const QString& AInputString) {
    // Decomposition splits an accented letter into its base letter and a separate mark, so "ã"
    // becomes "a" and a tilde, and the loop only has to skip the mark.
    const QString decomposto = AInputString.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        // What is still outside ASCII has no plain base letter and becomes a question mark: "ação
        // €" gives "acao ?".
        r += c.unicode() < 128 ? c : QLatin1Char('?');
    }
    return r;
}

QString TFMXUtils::StringToHex(const QString& S) {
    QString r;
    // Two digits are the minimum width, not a limit: "Aé" gives "41E9", while a character above
    // U+00FF takes more. HexToString does not reverse this, as it drops the first character:
    // "4142" comes back as "B".
    for (QChar c : S) r += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return r;
}

// Removes the double quotes and keeps the commas, so "A B",C becomes A B,C. The copy is needed
// because remove changes the string in place.
QString TFMXUtils::ReplaceCommaText(const QString& ALista) { return QString(ALista).remove(QLatin1Char('"')); }
