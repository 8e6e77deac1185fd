#pragma once
// The slip object: one title's properties, grouped as the slip pack has them, and its bar code.
// One object serves a whole run: what a title does not set keeps the previous title's value;
// the bar code and the typed line are worked out from the current values each time they are read.
#include "platform/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace report {
class Report;
}

namespace cobranca {

using Moeda = core::decimal::Decimal;
// A currency value as the pack keeps it: four decimals, ties to even.
Moeda MoedaDe(double valor);

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TSimNao { aSim, aNao };
enum TEspecieDocumento {
    edDuplicataMercantil,
    edDuplicataMercantialIndicacao,
    edDuplicataServico,
    edFatura,
    edNotaPromissoria,
    edRecibo,
    edOutros
};

struct TgbEndereco {
    QString Rua, Complemento, Bairro, Cidade, Estado, CEP;
};

struct TgbBanco {
    QString Codigo;
};

struct TgbContaBancaria {
    TgbBanco Banco;
    QString CodigoAgencia, DigitoAgencia, NumeroConta, DigitoConta, TipoConta;
    QString BancoCorrespondente, CodigoAgenciaCorrespondente, DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente, DigitoContaCorrespondente;
    QString PostoAgencia, UsoBanco, CIP, BoletoResponsabilidade;
    QString TipoContrato, NumeroContrato, DigitoContrato;
    bool ImprimirDigitoBoleto = true;
    bool NossoNumeroRegraPadrao = true;
};

struct TgbCedente {
    QString Nome, RazaoSocial, NumeroCPFCGC, EnderecoCedente;
    TgbEndereco Endereco;
    QString IdentificacaoEmpresa, CodigoEmpresaBanco, CodigoCedente, DigitoCodigoCedente, CodigoConvenio;
    bool Cedente7posicoes = false;
    QString LinhaDigitavelRecibPagador;
    TgbContaBancaria ContaBancaria;
};

struct TgbSacado {
    QString Nome;
    TTipoInscricao TipoInscricao = tiPessoaJuridica;
    QString NumeroCPFCGC;
    TgbEndereco Endereco;
};

struct TgbSacadoAvalista {
    QString Nome, NumeroCPFCGC;
};

class TgbTitulo;

// Bar code (44 digits) and typed line (47 digits) of the FEBRABAN layout, read from the title.
// Reading raises core::Exception when the title cannot have a slip (bank, due date, value, number).
class TgbCodigoBarra {
public:
    explicit TgbCodigoBarra(const TgbTitulo& titulo) : titulo_(titulo) {}
    QString Codigo() const;
    QString LinhaDigitavel() const;
    // The typed line in its five printed groups ("00190.00009 01234.567004 ...").
    QString LinhaDigitavelFormatada() const;
    // The nosso número as the slip shows it (with the bank's check digit).
    QString NossoNumeroImpresso() const;

private:
    const TgbTitulo& titulo_;
};

class TgbTitulo {
public:
    TgbTitulo() = default;
    TgbTitulo(const TgbTitulo&) = delete;
    TgbTitulo& operator=(const TgbTitulo&) = delete;

    QString LocalPagamento;
    QDate DataVencimento, DataDocumento, DataDesconto, DataAbatimento;
    QString DataJuliana;  // day of the year and the year's last digit ("DDDY")
    QDateTime DataProcessamento;
    QString Parcela, TipoIdentificadorBoleto;
    bool CobrancaRegistrada = true;
    QString NumeroDocumento, NossoNumero, Carteira;
    Moeda ValorDocumento, ValorDesconto, ValorAbatimento, ValorMoraJuros, ValorDescontoAbatimento;
    TEspecieDocumento EspecieDocumento = edDuplicataMercantil;
    TAceiteDocumento AceiteDocumento = adNao;
    TSimNao ImprimeComprovanteEntrega = aNao;
    int GeraObsevacaoPadraoVariaveis = 0;
    QStringList Instrucoes;

    TgbCedente Cedente;
    TgbSacado Sacado;
    TgbSacadoAvalista SacadoAvalista;

    TgbCodigoBarra CodigoBarra{*this};

    // Every printed property back to its default, so that a title shows nothing of the previous one.
    void Limpa();
    // The instructions as the slip's box prints them: each entry wrapped to the box's width, a blank
    // entry a blank line, at most the box's ten lines.
    QStringList InstrucoesImpressas() const;

    // The current title's page (payer receipt, cut line, compensation slip), to a PDF file,
    // a printer (empty: the default one) or the preview. A title that cannot have a slip
    // raises before anything is written.
    void GerarPDF(const QString& caminho);
    void Imprimir(const QString& impressora = {});
    void Visualizar();
    // The same page into a report of the caller's, for a print that goes its own way.
    void MontaRelatorio(report::Report& r);
};

}  // namespace cobranca
