// ICMS of a purchase-invoice item: shares of the invoice discount and expenses, base and value.
#include "frame/U_Global_Library.h"

#include "frame/U_Consultas.h"
#include "platform/core/Rateio.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString kBase = QStringLiteral("Data_Base");

double round2(double v) { return core::RoundTo(v, -2); }

// A share of an invoice amount by the item's part of the products total; 0 when there is no total.
double rateio(double valorItem, double totalProdutos, double valorNota) {
    if (valorNota <= 0 || totalProdutos == 0) return 0;
    return round2(valorItem * 100 / totalProdutos * valorNota / 100);
}

// Companies of country 5860 have the tax contained in the amount.
bool empresaPais5860() {
    const core::Variant codigo = BuscaConfiguracao(QStringLiteral("codigo_pais_empresa"));
    return !core::VarIsNull(codigo) && core::VarToFloat(codigo) == 5860;
}

// The national currency has no decimals.
bool notaEmMoedaNacional(double sequencialNota) {
    const core::Variant moedaNacional = BuscaConfiguracao(QStringLiteral("moeda_nacional"));
    if (core::VarIsNull(moedaNacional)) return false;
    auto q = std::make_unique<consultas::Consulta>(QStringLiteral("select n.codigo_indice\n"
                                 "  from palun_mat.nota_entrada n\n"
                                 " where n.sequencial_nota_entrada = :p_sequencial_nota_entrada"));
    q->ParamByName(QStringLiteral("p_sequencial_nota_entrada")).setAsFloat(sequencialNota);
    q->Open();
    if (q->IsEmpty()) return false;
    const db::Field& indice = q->FieldByName(QStringLiteral("CODIGO_INDICE"));
    return !indice.IsNull() && indice.AsFloat() == core::VarToFloat(moedaNacional);
}

}  // namespace

void CalculaICMSItemEntrada(double& Aliquota, double& Reducao, double& BaseCalculo, double DescontoNota,
                            double ValorMercadoria, double TotalProdutos, double DespesasNota, double ValorFrete,
                            double ValorIPIBase, int TipoTributacao, int AjustaRateio, double& DescontoRateado,
                            double& DespesasRateadas, double& ValorICMS, int AtualizaBase, int CalculaValor,
                            double SequencialNota, double SequencialItem, int NaoConsideraDesconto, int ST090,
                            double ICMSDiferido, double ValorDescontoItem, int ModalidadeICMS, double ValorPauta) {
    const double bruto = ValorMercadoria + ValorDescontoItem;
    DescontoRateado = rateio(bruto, TotalProdutos, DescontoNota);
    DespesasRateadas = rateio(bruto, TotalProdutos, DespesasNota);
    if (AjustaRateio == 1)
        AjustaDiferencaRateio(DescontoRateado, DespesasRateadas, SequencialNota, SequencialItem, DespesasNota,
                              DescontoNota, bruto, TotalProdutos);
    CalculaICMSComRateio(Aliquota, Reducao, BaseCalculo, ValorMercadoria, ValorFrete, ValorIPIBase, TipoTributacao,
                         DescontoRateado, DespesasRateadas, ValorICMS, AtualizaBase, CalculaValor, SequencialNota,
                         NaoConsideraDesconto, ST090, ICMSDiferido, ValorDescontoItem, ModalidadeICMS, ValorPauta);
}

void CalculaICMSComRateio(double& Aliquota, double& Reducao, double& BaseCalculo, double ValorMercadoria, double ValorFrete,
                          double ValorIPIBase, int TipoTributacao, double DescontoRateado, double DespesasRateadas,
                          double& ValorICMS, int AtualizaBase, int CalculaValor, double SequencialNota,
                          int NaoConsideraDesconto, int ST090, double ICMSDiferido, double ValorDescontoItem,
                          int ModalidadeICMS, double ValorPauta) {
    const double bruto = ValorMercadoria + ValorDescontoItem;
    double base = (ModalidadeICMS == 1 && ValorPauta > 0 ? ValorPauta : bruto) + ValorIPIBase + DespesasRateadas + ValorFrete;
    if (NaoConsideraDesconto == 0) base -= DescontoRateado;
    const double diferimento = 1 - ICMSDiferido / 100;

    if (TipoTributacao != 1 && ST090 != 1) {
        Aliquota = 0;
        Reducao = 0;
        if (BaseCalculo == 0 || AtualizaBase == 1) BaseCalculo = round2(base);
        if (CalculaValor == 1) ValorICMS = 0;
        return;
    }
    if (TipoTributacao != 1) {  // situation 090: the base and rate as given
        ValorICMS = round2(BaseCalculo * Aliquota / 100) * diferimento;
        return;
    }
    if ((BaseCalculo == 0 || AtualizaBase == 1) && bruto > 0) BaseCalculo = round2(base - round2(base * Reducao / 100));
    if (CalculaValor != 1) return;

    if (empresaPais5860()) {
        const int casas = notaEmMoedaNacional(SequencialNota) ? 0 : 2;
        BaseCalculo = core::RoundHalfEven(BaseCalculo, casas);
        ValorICMS = Aliquota == 0 ? 0 : core::RoundHalfEven(BaseCalculo * Aliquota / (100 + Aliquota), casas);
        BaseCalculo -= ValorICMS;
        ValorICMS *= diferimento;
    } else {
        ValorICMS = round2(BaseCalculo * Aliquota / 100) * diferimento;
    }
}

QList<ItemRateioNota> ItensRateioNota(double SequencialNota, double ExcetoItem) {
    auto q = std::make_unique<consultas::Consulta>(QStringLiteral(
        "select i.sequencial_item_entrada,\n"
        "       nvl(i.valor_mercadoria, i.valor_total) + nvl(i.valor_desconto_item, 0) valor,\n"
        "       nvl(i.desconto_nota, 0) desconto_rateado,\n"
        "       nvl(i.despesas_acessorias, 0) despesas_rateadas\n"
        "  from palun_mat.item_entrada i\n"
        " where i.sequencial_nota_entrada = :p_sequencial_nota_entrada\n"
        "   and i.sequencial_item_entrada <> :p_sequencial_item_entrada\n"
        " order by i.sequencial_item_entrada"));
    q->ParamByName(QStringLiteral("p_sequencial_nota_entrada")).setAsFloat(SequencialNota);
    q->ParamByName(QStringLiteral("p_sequencial_item_entrada")).setAsFloat(ExcetoItem);
    QList<ItemRateioNota> itens;
    for (q->Open(); !q->Eof(); q->Next())
        itens.append({q->Fields(0).AsFloat(), q->Fields(1).AsFloat(), q->Fields(2).AsFloat(), q->Fields(3).AsFloat()});
    return itens;
}

void ColocaRestoRateio(QList<ItemRateioNota>& Itens, double TotalProdutos, double DescontoNota, double DespesasNota) {
    if (Itens.isEmpty() || (DescontoNota <= 0 && DespesasNota <= 0)) return;
    auto centavos = [](double v) { return std::llround(core::RoundHalfAway(v, 2) * 100); };
    long long soma = 0;
    for (const ItemRateioNota& i : Itens) soma += centavos(i.valor);
    if (soma != centavos(TotalProdutos)) return;  // not every item is in, or the header says otherwise
    QList<qsizetype> ordem(Itens.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) {
        const long long va = centavos(Itens[a].valor), vb = centavos(Itens[b].valor);
        return va != vb ? va > vb : Itens[a].sequencial < Itens[b].sequencial;
    });
    QList<double> descontos, despesas, valores;
    for (const ItemRateioNota& i : Itens) {
        descontos << i.desconto;
        despesas << i.despesas;
        valores << std::max(0.0, i.valor);
    }
    descontos = core::RateiaComResto(std::max(0.0, DescontoNota), descontos, ordem, valores);
    despesas = core::RateiaComResto(std::max(0.0, DespesasNota), despesas, ordem, {});
    for (qsizetype i = 0; i < Itens.size(); ++i) {
        Itens[i].desconto = descontos[i];
        Itens[i].despesas = despesas[i];
    }
}

void AjustaDiferencaRateio(double& DescontoItem, double& AcrescimoItem, double SequencialNota, double SequencialItem,
                           double AcrescimoNota, double DescontoNota, double ValorProduto, double TotalProdutos) {
    if (DescontoNota <= 0 && AcrescimoNota <= 0) return;
    QList<ItemRateioNota> itens = ItensRateioNota(SequencialNota, SequencialItem);
    if (itens.isEmpty()) return;
    // The item being typed is not stored yet: it joins the others with its own shares.
    itens.append({SequencialItem, ValorProduto, round2(DescontoItem), round2(AcrescimoItem)});
    ColocaRestoRateio(itens, TotalProdutos, DescontoNota, AcrescimoNota);
    DescontoItem = itens.last().desconto;
    AcrescimoItem = itens.last().despesas;
}
