#pragma once
// Decisions of the invoice header that need no screen: which models are transport or
// energy documents, the header total, the own-number type, which header group a category
// asks for and when the transport tab applies. The detail form applies them to its controls.
#include <QString>

#include <vector>

namespace regras_nota_entrada {

// CT-e and the other transport models ("57", "63", "67").
bool ModeloTransporte(const QString& Modelo);
// Electricity, gas and telecom bills ("06", "28", "29", "66").
bool ModeloEnergia(const QString& Modelo);

// The parts of the header total; Null parts come as 0.
struct TPartesTotal {
    double TotalProdutos = 0;
    double Descontos = 0;
    double Frete = 0;
    double DespesasAcessorias = 0;
    double ValorIPI = 0;
    double SubstituicaoICMS = 0;
    double ValorServico = 0;
};
// Products - discounts + freight + expenses + IPI + ICMS ST + services, summed in extended
// precision and kept as a double (the typed values are already at two decimals).
double ValorTotalNota(const TPartesTotal& Partes);

// The type asked of the server's NF-e numbering: "NEP" for a rural producer's own NF-e,
// "DS" for a return, "NE" otherwise.
QString TipoNumeroNFe(bool Devolucao, bool ProdutorRural);

// The key edit takes a key only for an electronic model of an invoice the company does not issue.
bool ChaveAcessoEditavel(int ImprimeNota, int Eletronico);

// The header group the category's switches ask for: the first of occurrence bulletin,
// supply order and expense contract that is on, else purchase orders; animal purchase
// orders then replace the bulletin and purchase-order groups. Exactly the groups named
// here are shown, so no group of the previous category stays on screen.
struct TGrupoCabecalho {
    bool BoletimOcorrencia = false;   // GroupBox6 (with the financial rule when it applies)
    bool OrdemAbastecimento = false;  // gbOrdemAbastecimento
    bool ContratoDespesa = false;     // grbContratoDespesas
    bool OrdemCompra = false;         // GroupBox1
    bool OrdemCompraAnimais = false;  // groupOrdemCompraAnimais
    bool EscondeCartaFrete = false;   // the expense-contract profile has no freight letter
    int solicita_boletim_ocorrencia = 0;
    int exige_ordem_abastecimento = 0;
    int contrato_despesa = 0;
};
TGrupoCabecalho GrupoCabecalho(int SolicitarBoletim, int ExigeOrdemAbastecimento, int ContratoDespesa,
                               int ExigeOrdemCompraAnimais);

// The transport tab applies to transport models, NF-e reversals and categories that keep
// the transport record (GRF record 88) or are imports.
bool AbaTransporteVisivel(int Registro88GRF, int Importacao, int NFeEstornoCategoria, const QString& Modelo,
                          int NFeEstornoForm);

// One instalment rule of a carrier: whether it is the last instalment, its percentage, its number
// and its days from the entry date to the due date.
struct TParcelaFrete {
    bool Ultima = false;
    double Percentual = 0;
    int Numero = 0;
    double Dias = 0;
};
// Why a carrier's instalment rules cannot make titles (a negative percentage, percentages adding up
// to more than 100 % or negative days), naming the carrier and the instalment; empty when they can.
QString ErroParcelasFrete(const QString& Transportadora, const std::vector<TParcelaFrete>& Parcelas);
// The values of a carrier's freight instalments over an amount from which the withheld taxes are
// paid apart: the shares of the amount less the withheld total (deducted once, not from every
// instalment), split as the import's CT-e titles are (core::RateiaPercentuais: halves away from
// zero, the instalment marked last, else the last one, taking the rest). A share of 0 makes no
// title: the caller skips it.
std::vector<double> ValoresParcelasFrete(double Restante, double Retido, const std::vector<TParcelaFrete>& Parcelas);

}  // namespace regras_nota_entrada
