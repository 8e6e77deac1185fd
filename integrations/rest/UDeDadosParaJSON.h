#pragma once
// The slip service's field maps: each entry pairs a column of the caller's dataset with a member
// of the service's JSON and the kind it is written as. The maps are global, built once and never
// changed; a dataset row becomes a JSON object through one of them. TFMXUtils holds the text
// operations the service's client uses on its texts.
#include "platform/net/Json.h"

#include <QString>

#include <memory>
#include <vector>

namespace db {
class DataSet;
}

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : NomeColunaDataSet_(std::move(ANomeColunaDataSet)), NomeColunaAPI_(std::move(ANomeColunaAPI)), TipoDoCampoJSON_(ATipoDoCampoJSon) {}
    const QString& NomeColunaDataSet() const { return NomeColunaDataSet_; }
    const QString& NomeColunaAPI() const { return NomeColunaAPI_; }
    TJSONTipoCampo TipoDoCampoJSON() const { return TipoDoCampoJSON_; }
    void setNomeColunaDataSet(const QString& v) { NomeColunaDataSet_ = v; }
    void setNomeColunaAPI(const QString& v) { NomeColunaAPI_ = v; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { TipoDoCampoJSON_ = v; }

private:
    QString NomeColunaDataSet_, NomeColunaAPI_;
    TJSONTipoCampo TipoDoCampoJSON_;
};

// A map: keys (the column's name, empty for an entry without column) with their entries, in order.
class TMapaDadosJSON {
public:
    void Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> entrada);
    int Count() const { return int(itens_.size()); }
    const QString& Strings(int i) const { return itens_[size_t(i)].first; }
    const TDeDadosParaJSON& Objects(int i) const { return *itens_[size_t(i)].second; }
    // The first key equal to `chave`, ignoring case; -1 when none.
    int IndexOf(const QString& chave) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The five maps, built on first use (the library touches them when it loads).
const TMapaDadosJSON& MapaBoletoPlugBoleto();
const TMapaDadosJSON& MapaImpressaoPlugBoleto();
const TMapaDadosJSON& MapaCedentePlugBoleto();
const TMapaDadosJSON& MapaContaPlugBoleto();
const TMapaDadosJSON& MapaConvenioPlugBoleto();
void CarregaMapasPlugBoleto();

// Every entry of the map, in map order, as a member of `objeto`, from the dataset's current row.
void DadosParaJSON(const db::DataSet& Dados, const TMapaDadosJSON& Mapa, net::Json& objeto);

class TFMXUtils {
public:
    // Every "\uXXXX" replaced by the character of its last two digits; raises EConvertError when
    // the escape's four characters are not hexadecimal.
    static QString ReplaceHexToString(const QString& H);
    // Each pair of hexadecimal digits as one character, the first character dropped, at most 100.
    static QString HexToString(const QString& H);
    // Accented Latin letters as their plain letters, anything else outside ASCII as "?".
    static QString RemoveAcento(const QString& AInputString);
    // Each character as two hexadecimal digits (more above 255).
    static QString StringToHex(const QString& S);
    // The text without its double quotes.
    static QString ReplaceCommaText(const QString& ALista);
};
