#pragma once
// The slip registration service's client: registers receivable titles as slips, keeps the id the
// service gives each, asks for the slips' PDFs, stores single PDFs with their titles and prints or
// opens a batch PDF. It keeps no state; the caller prepares the titles' dataset.
//
// Settings: "PlugBoleto/Endereco" and "PlugBoleto/EnderecoDownload" (https; plain http only on the
// loopback), "PlugBoleto/Token" (secret, 32 lower-case hexadecimal characters), "PlugBoleto/CnpjSH"
// and "PlugBoleto/CnpjCedente" (14 digits; the second defaults to the first), "PlugBoleto/EsperaMs"
// (the longest wait for a PDF after its print request, default 6 000). The token and both tax
// numbers never reach a log, a message or a stored row.
#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "integrations/rest/UDeDadosParaJSON.h"

#include <QColor>
#include <QStringList>

#include <memory>

namespace db {
class DataSet;
}
namespace ui {
class RichLog;
}

struct TDadosBoleto {
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    QString nomeArquivo, origem, justificativa;
    QByteArray arquivoBoleto;  // the PDF
};

// An HTTP client of the service carrying its three headers on every request.
class TClientePlugBoleto {
public:
    TClientePlugBoleto(QString endereco, QString enderecoDownload, net::HttpHeaders cabecalhos);
    // Statuses of 300 and above raise net::EHttpStatus.
    net::HttpReply get(const QString& caminho);
    net::HttpReply post(const QString& caminho, const QByteArray& corpo);
    // On the download address; the status is the caller's to read.
    net::HttpReply baixa(const QString& caminho);

private:
    net::HttpReply envia(const QByteArray& metodo, const QString& url, const QByteArray& corpo, bool statusLevanta);
    QString endereco_, enderecoDownload_;
    net::HttpHeaders cabecalhos_;
    net::HttpClient http_;
};

// Raises core::Exception when a setting is missing or invalid (naming the setting, never its value).
std::unique_ptr<TClientePlugBoleto> ConfiguraCabecalhoPlugBoleto();

void IncluiBoletosPlugBoleto(db::DataSet& Dados, db::DataSet& Observacoes, ui::RichLog* Log);
void SolicitaImpressaoBoletoPlugBoleto(db::DataSet& Dados, const QString& Modulo, const QString& Origem, const QString& Justificativa,
                                       ui::RichLog* Log = nullptr);
void SolicitaImpressaoLotePlugBoleto(db::DataSet& Dados, const QString& Acao, const QString& Pasta, ui::RichLog* Log);
// Errors are shown (and logged red when a log is given) and not raised.
void GravaTituloReceberBoleto(const TDadosBoleto& Dados, const QString& Modulo, const QString& Justificativa, ui::RichLog* Log = nullptr);
void GravaIntegracaoPlugBoleto(double SequencialTitulo, const QString& IdIntegracao, const QString& TipoRemessa);
QString BuscaTipoRemessa(double SequencialContaCorrente);
bool TituloSemBoleto(double SequencialTitulo);
bool SituacaoImprimivel(const QString& Situacao);
// The titles of Dados from its first row, one object each, with the observation lines.
net::Json MontaJSONBoletos(db::DataSet& Dados, const TMapaDadosJSON& Mapa, db::DataSet& Observacoes);
void MontaJSONBoleto(db::DataSet& Dados, const TMapaDadosJSON& Mapa, db::DataSet& Observacoes, QString& Saida);
net::Json MontaJSONImpressaoObjeto(const db::DataSet& Dados, const TMapaDadosJSON& Mapa, const QStringList& Ids);
void MontaJSONImpressao(const db::DataSet& Dados, const TMapaDadosJSON& Mapa, const QStringList& Ids, QString& Saida);
// The observation's first eight sentences (up to and including each "."), trimmed, at most 70
// characters, without accents; the text after the last "." is dropped.
QStringList LinhasMensagemPlugBoleto(const QString& Observacao);
void ExibeLogPlugBoleto(ui::RichLog* Log, const QString& Texto, const QColor& Cor);
