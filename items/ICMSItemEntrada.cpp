// ICMS of a purchase-invoice item: the reads around the arithmetic of items/CalculoICMS.
#include "items/ICMSItemEntrada.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Query.h"

#include <memory>

namespace {

// Companies of country 5860 have the tax contained in the amount.
bool empresaComImpostoContido() {
    // A missing setting counts as "no". The null test must come before the conversion, so that an
    // unset country is never compared as a number.
    const core::Variant codigo = BuscaConfiguracao(QStringLiteral("codigo_pais_empresa"));
    return !core::VarIsNull(codigo) && core::VarToFloat(codigo) == 5860;
}

// The national currency has no decimals.
bool notaEmMoedaNacional(double sequencialNota) {
    // The setting is read before the invoice, so without a national currency configured no query
    // runs and the answer is false, which gives the caller two decimals.
    const core::Variant moedaNacional = BuscaConfiguracao(QStringLiteral("moeda_nacional"));
    if (core::VarIsNull(moedaNacional)) return false;
    auto q = std::make_unique<consultas::Consulta>(QStringLiteral("select n.codigo_indice\n"
                                 "  from palun_mat.nota_entrada n\n"
                                 " where n.sequencial_nota_entrada = :p_sequencial_nota_entrada"));
    q->ParamByName(QStringLiteral("p_sequencial_nota_entrada")).setAsFloat(sequencialNota);
    q->Open();
    // An invoice that is not in the table, such as one whose sequence is still 0, and one with a
    // null currency both count as foreign currency.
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
    // The weight of the item in the invoice is its value before its own discount. ItensRateioNota
    // builds the column valor the same way for the other items, and the two must stay alike or the
    // shares would not add up over the invoice.
    const double bruto = ValorMercadoria + ValorDescontoItem;
    DescontoRateado = calculo_icms::RateioNota(bruto, TotalProdutos, DescontoNota);
    DespesasRateadas = calculo_icms::RateioNota(bruto, TotalProdutos, DespesasNota);
    // The adjustment must run between the proportional shares and the ICMS, because
    // CalculaICMSComRateio takes the shares by value and computes with them. Mind the argument
    // order: the item's shares go discount first, the invoice's totals expenses first. All are
    // doubles, so a swap would compile unnoticed.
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
    calculo_icms::EntradaICMS e;
    e.aliquota = Aliquota;
    e.reducao = Reducao;
    e.baseCalculo = BaseCalculo;
    e.valorICMS = ValorICMS;
    e.valorMercadoria = ValorMercadoria;
    e.valorDescontoItem = ValorDescontoItem;
    e.valorFrete = ValorFrete;
    e.valorIPIBase = ValorIPIBase;
    e.descontoRateado = DescontoRateado;
    e.despesasRateadas = DespesasRateadas;
    e.tipoTributacao = TipoTributacao;
    // Three of the switches are on only at exactly 1, while naoConsideraDesconto is on at any
    // nonzero value: a 2 leaves st090 false but sets naoConsideraDesconto.
    e.st090 = ST090 == 1;
    e.atualizaBase = AtualizaBase == 1;
    e.calculaValor = CalculaValor == 1;
    e.naoConsideraDesconto = NaoConsideraDesconto != 0;
    e.icmsDiferido = ICMSDiferido;
    e.modalidadeICMS = ModalidadeICMS;
    e.valorPauta = ValorPauta;
    // This test takes the filled structure, so it stays after the assignments. It spares the
    // configuration and currency reads for items it rules out; those keep the structure's initial
    // impostoContido and casasDecimais.
    if (calculo_icms::UsaImpostoContido(e)) {
        e.impostoContido = empresaComImpostoContido();
        if (e.impostoContido) e.casasDecimais = notaEmMoedaNacional(SequencialNota) ? 0 : 2;
    }
    const calculo_icms::ResultadoICMS r = calculo_icms::CalculaICMS(e);
    // The four results overwrite the values the calculation started from, so a second call with
    // the same variables starts from the first call's results.
    Aliquota = r.aliquota;
    Reducao = r.reducao;
    BaseCalculo = r.baseCalculo;
    ValorICMS = r.valorICMS;
}

QList<ItemRateioNota> ItensRateioNota(double SequencialNota, double ExcetoItem) {
    // An item without a goods value weighs by its total: null goods, total 90 and item discount 10
    // give valor 100.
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
    // The columns are read by position into ItemRateioNota, so the select list and the structure's
    // members must keep the same order.
    for (q->Open(); !q->Eof(); q->Next())
        itens.append({q->Fields(0).AsFloat(), q->Fields(1).AsFloat(), q->Fields(2).AsFloat(), q->Fields(3).AsFloat()});
    return itens;
}

void AjustaDiferencaRateio(double& DescontoItem, double& AcrescimoItem, double SequencialNota, double SequencialItem,
                           double AcrescimoNota, double DescontoNota, double ValorProduto, double TotalProdutos) {
    // With neither amount above zero there is nothing to share, and the item's shares stay as they
    // came in, without a query.
    if (DescontoNota <= 0 && AcrescimoNota <= 0) return;
    // The item being typed is left out of the stored rows because its current value and shares are
    // passed separately; otherwise it would count twice.
    const QList<ItemRateioNota> outros = ItensRateioNota(SequencialNota, SequencialItem);
    const calculo_icms::Rateio r = calculo_icms::AjustaRateio(outros, SequencialItem, ValorProduto,
                                                              {DescontoItem, AcrescimoItem}, TotalProdutos,
                                                              DescontoNota, AcrescimoNota);
    DescontoItem = r.desconto;
    AcrescimoItem = r.despesas;
}
