#pragma once
// The CobreBemX slip component's account object, as the slip form fills it: the account's
// settings, the e-mail and printed-slip defaults, and the collection documents to print. The
// component itself is a Windows automation object; this seam stands for it, and an installation
// without it answers "CobreBemX não disponível nesta instalação." when the account is created.
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cobranca {

struct TEmailCobreBemX {
    QString Endereco, Nome;
};

struct TPadroesBoletoEmail {
    struct {
        QString Servidor;
        int Porta = 0;
        QString Usuario, Senha;
    } SMTP;
    QString URLImagensCodigoBarras, URLLogotipo;
    struct {
        QString Assunto;
        TEmailCobreBemX EmailFrom;
        int FormaEnvio = 0;
    } PadroesEmail;
};

struct TPadroesBoletoImpresso {
    QString CaminhoImagensCodigoBarras, ArquivoLogotipo;
    int MargemSuperior = 0;
    QString LayoutBoleto, HTMLReciboPersonalizado;
};

struct TPadroesBoleto {
    TPadroesBoletoEmail PadroesBoletoEmail;
    TPadroesBoletoImpresso PadroesBoletoImpresso;
};

struct TDocumentoCobranca {
    QString NumeroDocumento, NomeSacado, CPFSacado, CNPJSacado;
    QString EnderecoSacado, BairroSacado, CidadeSacado, EstadoSacado, CepSacado;
    QString DataDocumento, DataVencimento, DataProcessamento;  // "dd/mm/yyyy"
    double ValorDocumento = 0;
    // Interest and fine go either as a value or as a percentage.
    std::optional<double> ValorJurosDiaAtraso, PercentualJurosDiaAtraso, valorMultaAtraso, PercentualMultaAtraso;
    double ValorDesconto = 0, ValorOutrosAcrescimos = 0;
    struct {
        QString Demonstrativo, InstrucoesCaixa;
    } PadroesBoleto;
    std::vector<TEmailCobreBemX> EnderecosEmailSacado;
    struct {
        int Imprime = 0, EnviaEmail = 0, GravaRemessa = 0;
    } ControleProcessamentoDocumento;
    QString NossoNumero;
    bool CalculaDacNossoNumero = false;
};

class IContaCobreBemX {
public:
    virtual ~IContaCobreBemX() = default;

    QString CodigoAgencia, NumeroContaCorrente, CodigoCedente;
    QString InicioNossoNumero, FimNossoNumero, ProximoNossoNumero;
    TPadroesBoleto PadroesBoleto;
    std::vector<TDocumentoCobranca> DocumentosCobranca;

    TDocumentoCobranca& DocumentosCobrancaAdd() { return DocumentosCobranca.emplace_back(); }
    // Digits of the account's nosso número, as the component works them out for its bank.
    virtual int MascaraNossoNumero() const = 0;
    // Prints the documents on the component's side, with no preview.
    virtual void ImprimeBoletosSemPreview() = 0;
};

using FabricaContaCobreBemX = std::function<std::unique_ptr<IContaCobreBemX>()>;
// Replaces the factory (tests install a recording one); returns the previous one.
FabricaContaCobreBemX DefineFabricaContaCobreBemX(FabricaContaCobreBemX fabrica);
// A new account object; without an installed component raises "CobreBemX não disponível nesta instalação.".
std::unique_ptr<IContaCobreBemX> CriaContaCobreBemX();

}  // namespace cobranca
