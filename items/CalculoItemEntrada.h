#pragma once
// The arithmetic of a purchase-invoice item: line value, unit cost, the apportioned unit cost
// over an invoice and the invoices that complement it, and the IPI, PIS/COFINS and ISS bases and
// values of a tax situation. Pure functions: a record in, a record out, no screen, no database.
// The item screen, the invoice detail and the XML importers all value items through them.
//
// Three roundings, each where it belongs, never one for another:
//   r2             two decimals, halves away from zero (a value formatted "0.00" and read back);
//   RedondaValores on the client, halves to the even neighbour;
//   Redonda        the database server's round (halves away from zero): a request per call, so
//                  the functions that need it take it as an argument (`Arredonda`).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace calculo_item {

// ---- roundings ----

// Two decimals, halves away from zero: 0.125 -> 0.13, -0.125 -> -0.13.
double r2(double valor);
// `Casas` decimals, halves to the even neighbour: RedondaValores(0.125, 2) = 0.12.
double RedondaValores(double Vr, int Casas);
// The server's round (value, places); the item screen passes its `Redonda`.
using Arredonda = std::function<double(double valor, int casasDecimais)>;

// ---- line value ----

// What the line value reads of the item. An empty discount value is `nullopt`.
struct LinhaValor {
    double valorUnitarioItem = 0;     // VALOR_UNITARIO_ITEM
    double quantidadeConversao = 0;   // QUANTIDADE_CONVERSAO (purchase unit)
    double percentualDesconto = 0;    // PERCENTUAL_DESCONTO_ITEM
    std::optional<double> valorDesconto;  // VALOR_DESCONTO_ITEM
    double valorMercadoria = 0;       // VALOR_MERCADORIA before the computation
};

struct ResultadoLinhaValor {
    double valorMercadoria = 0;  // the new VALOR_MERCADORIA (unchanged when the line total is 0)
    // The discount value exceeded the line total: the caller warns, and VALOR_DESCONTO_ITEM
    // became 0 (`valorDesconto`).
    bool descontoMaiorQueTotal = false;
    std::optional<double> valorDesconto;
};

// Line value: total := Redonda(unit value × quantity, 2); a discount value above the total is
// reset to 0; discount := total × percentage / 100 when a percentage is set, else the discount
// value; VALOR_MERCADORIA := total − discount (not rounded), left as it was when total is 0.
ResultadoLinhaValor ValorTotalItem(const LinhaValor& linha, const Arredonda& Redonda);

// Unit value from the value of goods, only when VALOR_MERCADORIA > 0 and VALOR_UNITARIO_ITEM
// <= 0: gross = goods / ((100 − percentage) / 100) with a percentage, else goods + discount
// value; unit value = gross / quantity (not rounded). `nullopt` leaves the unit value as it is:
// also for a quantity of 0 or a 100 % discount, which leave nothing to divide by.
std::optional<double> ValorUnitarioItem(const LinhaValor& linha);

// VALOR_TOTAL := VALOR_MERCADORIA + VALOR_IPI + VALOR_ICMS_ST (not rounded).
double ValorTotal(double valorMercadoria, double valorIpi, double valorIcmsSt);

// ---- unit cost ----

// One item row valued for stock: the current item or a stored item of a chained invoice; the
// *Nota members are its own invoice's header values. Flags are 1 when the tax is credited.
struct LinhaCusto {
    double valorMercadoria = 0, totalProdutosNota = 0, descontosNota = 0, despesasAcessoriasNota = 0;
    double valorFrete = 0, valorIpi = 0;
    double ipi = 0, icms = 0, reducaoIcms = 0;  // rates, percent
    double valorPis = 0, valorCofins = 0, valorIcmsSt = 0, valorIcmsStRetido = 0, valorDiferencialAliquota = 0;
    int creditaIpi = 0, creditaIcms = 0, creditaPis = 0, creditaCofins = 0, creditaIcmsSt = 0;
    double quantidadeUnd = 0;  // stock quantity: the divisor when this is the last row valued
};

// The parts of a valued line, each already rounded as it enters the sum.
struct RateioLinha {
    double share = 0;  // percent of the invoice's products (not rounded)
    double desconto = 0, despesas = 0, frete = 0;
    double creditoIpi = 0, creditoIcms = 0, creditoPis = 0, creditoCofins = 0;
    double st = 0, stRetido = 0, difal = 0;
    double valor = 0;  // r2(goods + IPI − credits − discount + expenses + freight + ST + retained ST + DIFAL)
};

// The valued line (the item's share of its invoice's discount and expenses, its own freight,
// IPI, ST and rate difference, less the credited taxes). An ICMS base reduced to 0 is credited
// on the unreduced value; the retained ST counts only when the line has no ST of its own.
RateioLinha RateiaValoresNotaItem(const LinhaCusto& linha);

// Unit cost over a chain of valued rows in the order they were valued (the last invoice of the
// chain first): total = r2 of the running sum of the valued lines; divided by the stock
// quantity of the last row valued, or by 1 when that is 0 or no row was valued. Not rounded.
double CustoUnitario(const std::vector<LinhaCusto>& linhas);

// An invoice in a complement chain.
struct NotaCadeia {
    double sequencial = 0, empresa = 0, parceiro = 0;  // parceiro: supplier, or customer on a return
    int devolucao = 0;
};

// Walks a complement chain from `inicio`: `proxima` gives the next invoice (the one that
// complements it, or the one it complements), `nullopt` at the end. Stops before an invoice
// already met, so a chain that leads back on itself ends. The result starts with `inicio`.
std::vector<NotaCadeia> PercorreCadeia(const NotaCadeia& inicio,
                                       const std::function<std::optional<NotaCadeia>(const NotaCadeia&)>& proxima);

// ---- taxes by situation ----

// The item's IPI, PIS/COFINS and ISS inputs and results for the situation's tax types.
struct ImpostosSituacao {
    // the situations and the invoice
    int tipoIpi = 0;            // IPI CST's CODIGO_TIPO_TRIBUTACAO (1 taxed)
    int tipoPisCofins = 0;      // PIS/COFINS CST's CODIGO_TIPO_TRIBUTACAO (1 or 3 charged)
    bool naoConsideraDesconto = false;  // NAO_CONSIDERA_DESCONTO: the discount share is left out of IPI and ISS
    bool notaComplemento = false;       // header CATEGORIA_NOTA_COMPLEMENTO not 0: PIS/COFINS bases kept
    // The supplier's court injunction that takes ICMS (and the poverty fund) out of the PIS and
    // COFINS bases: which deductions apply, or `nullopt` when the supplier has none.
    struct Liminar {
        bool icmsPis = false, icmsCofins = false, fecpPis = false, fecpCofins = false;
        double valorCombatePobreza = 0;  // DIFAL_VALOR_COMBATE_POBREZA
    };
    std::optional<Liminar> liminar;
    // the line
    double valorMercadoria = 0, despesas = 0, desconto = 0, valorFrete = 0, valorIpi = 0;
    // read and written
    double ipi = 0, baseIpi = 0, valorIpiNfe = 0;
    double basePis = 0, baseCofins = 0, aliquotaPis = 0, aliquotaCofins = 0, valorPis = 0, valorCofins = 0;
    double valorIcmsDestacado = 0;
    double baseIss = 0, aliquotaIss = 0, valorIss = 0;
};

// What a caller lets the computation overwrite.
struct AtualizaImpostos {
    bool baseIpi = false, valorIpi = false, basePisCofins = false, valorPis = false, valorCofins = false;
    bool baseIss = false, valorIss = false;
};

// IPI: taxed type: base = goods + expenses − discount' + freight, value = rate × base / 100;
// other types: rate 0, base = goods + expenses − discount' + IPI + freight, value 0.
// PIS/COFINS bases = goods + expenses − discount + freight (the discount always counts), unless
// the invoice is a complement. Types 1 and 3: PIS = rate × base / 100; the COFINS base follows
// the PIS base while no ICMS is highlighted, COFINS = rate × base / 100; other types: rates and
// values 0. Between the bases and the values, while an ICMS value is highlighted, a supplier's
// injunction rewrites both bases: gross base less the highlighted ICMS and/or the poverty fund,
// never below 0. ISS base = goods + expenses − discount', value = rate × base / 100.
// discount' is 0 when the box "Não Considerar Desconto nos Impostos" is ticked. Nothing here is
// rounded; what a flag does not allow keeps its value.
ImpostosSituacao CalculaImpostosSituacao(ImpostosSituacao item, const AtualizaImpostos& atualiza);

// The PIS and COFINS bases under a supplier's injunction: the gross base (goods + expenses −
// discount + freight) less the highlighted ICMS and/or the poverty fund as the flags say, each
// never below 0; not rounded.
struct BasesPisCofins {
    double pis = 0, cofins = 0;
};
BasesPisCofins BasesPisCofinsLiminar(double bruto, const ImpostosSituacao::Liminar& liminar, double valorIcmsDestacado);

// The PIS or COFINS credit rate as a fraction: the tax remark's rate (percent) / 100, times the
// presumed credit fraction (percent / 100) when there is one: 50 % of 1.65 gives 0.00825.
double AliquotaCreditoPisCofins(double creditoPresumido, double aliquota);

// ---- DIFAL split between the states (partilha) ----

struct EntradaPartilha {
    char forma = 0;              // 'U' single base; any other, empty (0) included, double base
    double baseIcms = 0;         // B0 = BASE_CALCULO_ICMS
    double valorMercadoria = 0;  // VALOR_MERCADORIA
    double aliquotaDestino = 0;  // Ad = DIFAL_ALIQUOTA_ICMS_DESTINO
    double aliquotaInterestadual = 0;    // Ai = DIFAL_ALIQUOTA_INTERESTADUAL
    std::optional<double> percentualPartilha;  // P; empty or 0 is 100
    std::optional<double> percentualPobreza;   // Pp; empty or negative is 0
    double reducaoDestino = 0;   // Rd = DIFAL_ALIQUOTA_REDUCAO_DESTINO
};

struct ResultadoPartilha {
    enum class Situacao {
        Calculado,               // the four values below are written
        SemValorMercadoria,      // no goods value: nothing is written
        Zerado,                  // a rate or the share is not positive: the four values are 0
        FaltaAliquotaDestino,    // the same, and the clerk is told the destination rate is missing
        AliquotaDestinoInvalida,  // double base with a destination rate of 100 or more: refused, nothing written
        PartilhaInvalida,         // a share below 0 or above 100: refused, nothing written
        AliquotaDestinoMenor      // the destination's rate (after its reduction) below the interstate rate:
                                  // no difference, the four values are 0 and the clerk is told why
    };
    Situacao situacao = Situacao::Calculado;
    double baseDestino = 0, valorInicio = 0, valorDestino = 0, valorPobreza = 0;
};

// The server's DIFAL base and value for a form, base, difference, interstate and destination
// rates (CalculaBaseDifal / CalculaValorDifal): asked only when the split is computed.
using DifalServidor = std::function<std::pair<double, double>(char forma, double base, double diferencial, double interestadual,
                                                              double destino)>;

// The split: R2 is two decimals halves to even, S2 the server's round (`Redonda`).
// Single base: base X := SB and value V := SV; with a destination reduction X := S2(SB − Rd × SB
// / 100) and V := R2(Ad / 100 × X) − W; destination := R2(P / 100 × V), origin := R2(V − destination),
// poverty := R2(Pp / 100 × X); so both halves add up to V. Double base without reduction and poverty: SB and SV;
// otherwise G := R2(B0 − W), reduced by Rd; J := (Ad + Pp) / 100 (Ad / 100 when that reaches 1);
// base := R2(G / (1 − J)); V := R2(base × J) − W; poverty := R2(Pp / 100 × B0); destination :=
// R2((V − poverty) × P / 100); origin := R2(V − poverty − destination). W = R2(Ai × B0 / 100).
// A share outside 0–100 is refused; a destination rate that its reduction takes below the
// interstate rate (or a value V below 0) leaves no difference to pay: every value 0.
ResultadoPartilha CalculaPartilhaDifal(const EntradaPartilha& e, const DifalServidor& servidor, const Arredonda& Redonda);

// ---- ICMS relief by billing method ----

struct EntradaDesoneracao {
    std::string metodo;          // calculo_faturamento: "METODO_M", "METODO_E", "METODO_H", "METODO_O", "METODO_P", ...
    bool suframa = false;        // the invoice carries a SUFRAMA registration
    bool suframaValida = false;  // ... valid on the entry date
    bool orgaoPublico = false;   // the supplier is a public body
    bool elegivel = false;       // the company requires a benefit, the rate is above 0 and the CST has one
    int tipoTributacao = 0;      // T: tax type of the ICMS CST
    double resolucao = 0;        // RES: POSSUI_RESOLUCAO_ICMS_SEFAZ
    int diferimento = 0;         // D: the CST defers ICMS
    int tipoReducao = 0;         // TR: reduction type of the CST
    double aliquota = 0;         // A: ALIQUOTA_DESONERACAO
    double reducao = 0;          // R: REDUCAO_ICMS
    double valorMercadoria = 0;  // VM
    double baseIcms = 0;         // BC
    double valorAtual = 0;       // VALOR_DESONERACAO as it stands
};

struct AjusteDesoneracao {
    enum class Acao { Nada, Limpa, Define };
    Acao acao = Acao::Nada;
    double valor = 0;        // Define: VALOR_DESONERACAO
    int motivo = 0;          // Define: MOTIVO_DESONERACAO_ICMS, written only when the value is above 0
    bool comCodigo = false;  // Define: COD_AJUSTE_ICMS_DESONERADO written as well (value above 0)
};

// The relief decision: F1 = A / 100 × BC, F2 = VM / (1 − A / 100) × A / 100, F3 = (1 − A / 100 ×
// (1 − R / 100)) × VM / (1 − A / 100) − VM, unrounded. "METODO_M" and "METODO_H" first give a
// valid SUFRAMA or a public body F1 (motive 8 for a public body without SUFRAMA, else 7); then the
// tax type and the resolution flag decide (see the item screen's relief rules); without
// eligibility every case clears. Clearing happens only over a value above 0. A relief rate of
// 100 or more leaves nothing to divide by for F2 and F3: nothing changes then.
AjusteDesoneracao DecideDesoneracao(const EntradaDesoneracao& e);

// ---- social-security withholding totals ----

struct TotaisPrevidencia {
    double principal = 0, adicional = 0, geral = 0;
};
// principal = withheld − subcontractors − processes; additional = withheld − processes; total =
// both; not rounded.
TotaisPrevidencia TotalizaPrevidencia(double retencaoPrincipal, double subcontratados, double processosPrincipal,
                                      double retencaoAdicional, double processosAdicional);

// ---- relieved ICMS ----

struct IcmsDesonerado {
    double valorIcms = 0, valorDesonerado = 0;
};
// ICMS = (base − base × relief / 100) × rate / 100; relieved = base × rate / 100 − ICMS (from
// the unrounded ICMS); both then to two decimals, halves to even.
IcmsDesonerado CalculaIcmsDesonerado(double Base, double Aliquota, double AliquotaDesoneracao);

}  // namespace calculo_item
