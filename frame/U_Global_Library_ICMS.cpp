// ICMS of a purchase-invoice item: shares of the invoice discount and expenses, base and value.
#include "frame/U_Global_Library.h"

#include "frame/U_Consultas.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"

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
                              DescontoNota, bruto);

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

void AjustaDiferencaRateio(double& DescontoItem, double& AcrescimoItem, double SequencialNota, double SequencialItem,
                           double AcrescimoNota, double DescontoNota, double /*ValorProduto*/) {
    if (DescontoNota <= 0 && AcrescimoNota <= 0) return;
    auto outros = std::make_unique<consultas::Consulta>(QStringLiteral(
        "select count(*) itens,\n"
        "       sum(nvl(i.desconto_nota, 0)) desconto_rateado,\n"
        "       sum(nvl(i.despesas_acessorias, 0)) despesas_rateadas\n"
        "  from palun_mat.item_entrada i\n"
        "  join palun_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada\n"
        " where i.sequencial_nota_entrada = :p_sequencial_nota_entrada\n"
        "   and i.sequencial_item_entrada <> :p_sequencial_item_entrada"));
    outros->ParamByName(QStringLiteral("p_sequencial_nota_entrada")).setAsFloat(SequencialNota);
    outros->ParamByName(QStringLiteral("p_sequencial_item_entrada")).setAsFloat(SequencialItem);
    outros->Open();
    if (outros->FieldByName(QStringLiteral("ITENS")).AsFloat() == 0) return;
    const double diferencaDesconto =
        round2(DescontoNota - (outros->FieldByName(QStringLiteral("DESCONTO_RATEADO")).AsFloat() + DescontoItem));
    const double diferencaAcrescimo =
        round2(AcrescimoNota - (outros->FieldByName(QStringLiteral("DESPESAS_RATEADAS")).AsFloat() + AcrescimoItem));
    if (diferencaDesconto == 0 && diferencaAcrescimo == 0) return;

    auto maior = std::make_unique<consultas::Consulta>(QStringLiteral(
        "select i.sequencial_item_entrada\n"
        "  from palun_mat.item_entrada i\n"
        " where i.sequencial_nota_entrada = :p_sequencial_nota_entrada\n"
        " order by i.valor_total desc, i.sequencial_item_entrada\n"
        " fetch first 1 rows only"));
    maior->ParamByName(QStringLiteral("p_sequencial_nota_entrada")).setAsFloat(SequencialNota);
    maior->Open();
    if (maior->IsEmpty() || maior->Fields(0).AsFloat() != SequencialItem) return;
    DescontoItem = round2(DescontoItem + diferencaDesconto);
    AcrescimoItem = round2(AcrescimoItem + diferencaAcrescimo);
}
