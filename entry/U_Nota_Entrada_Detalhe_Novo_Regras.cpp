/*
 * Answers the invoice form's questions from plain arguments and returns the result, touching
 * neither controls nor database. No state passes between calls except constant model lists, so the
 * header decisions can be asked for in any order. The freight functions belong together:
 * ErroParcelasFrete should come first, because ValoresParcelasFrete does not check the percentages
 * it passes on to the split.
 */
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"

#include "platform/core/Rateio.h"

#include "frame/Rotinas.h"
#include "platform/core/Format.h"

#include <QStringList>

namespace regras_nota_entrada {

// Blanks around the model are ignored, but the rest must match exactly.
bool ModeloTransporte(const QString& Modelo) {
    static const QStringList modelos{QStringLiteral("57"), QStringLiteral("63"), QStringLiteral("67")};
    return modelos.contains(Modelo.trimmed());
}

// Compared as text, so the leading zero counts: "06" matches and "6" does not.
bool ModeloEnergia(const QString& Modelo) {
    static const QStringList modelos{QStringLiteral("06"), QStringLiteral("28"), QStringLiteral("29"),
                                     QStringLiteral("66")};
    return modelos.contains(Modelo.trimmed());
}

// Discounts come as a positive amount: products 1000, discount 50, freight 30 and IPI 100 give
// 1080.
double ValorTotalNota(const TPartesTotal& p) {
    long double total = p.TotalProdutos;
    total -= p.Descontos;
    total += p.Frete;
    total += p.DespesasAcessorias;
    total += p.ValorIPI;
    total += p.SubstituicaoICMS;
    total += p.ValorServico;
    return static_cast<double>(total);
}

QString TipoNumeroNFe(bool Devolucao, bool ProdutorRural) {
    // Tested first, so a return by a rural producer is also NEP.
    if (ProdutorRural) return QStringLiteral("NEP");
    return Devolucao ? QStringLiteral("DS") : QStringLiteral("NE");
}

bool ChaveAcessoEditavel(int ImprimeNota, int Eletronico) { return ImprimeNota == 0 && Eletronico == 1; }

TGrupoCabecalho GrupoCabecalho(int SolicitarBoletim, int ExigeOrdemAbastecimento, int ContratoDespesa,
                               int ExigeOrdemCompraAnimais) {
    TGrupoCabecalho g;
    // Only the first switch that is on counts: with bulletin and supply order both 1, just the
    // bulletin group is set.
    if (SolicitarBoletim == 1) {
        g.BoletimOcorrencia = true;
        g.solicita_boletim_ocorrencia = 1;
    } else if (ExigeOrdemAbastecimento == 1) {
        g.OrdemAbastecimento = true;
        g.exige_ordem_abastecimento = 1;
    } else if (ContratoDespesa == 1) {
        g.ContratoDespesa = true;
        g.EscondeCartaFrete = true;
        g.contrato_despesa = 1;
    } else {
        g.OrdemCompra = true;
    }
    // Runs after the chain to override it. With bulletin and animals both 1, only
    // OrdemCompraAnimais remains and the bulletin flag returns to 0; a supply order or contract
    // group stays.
    if (ExigeOrdemCompraAnimais == 1) {
        g.BoletimOcorrencia = false;
        g.OrdemCompra = false;
        g.solicita_boletim_ocorrencia = 0;
        g.OrdemCompraAnimais = true;
    }
    return g;
}

bool AbaTransporteVisivel(int Registro88GRF, int Importacao, int NFeEstornoCategoria, const QString& Modelo,
                          int NFeEstornoForm) {
    return Registro88GRF == 1 || Importacao == 1 || NFeEstornoCategoria == 1 || ModeloTransporte(Modelo) ||
           NFeEstornoForm == 1;
}

// Stops at the first problem in list order. An empty list, or a sum below 100, is no error.
QString ErroParcelasFrete(const QString& Transportadora, const std::vector<TParcelaFrete>& Parcelas) {
    const QString inicio = QStringLiteral("A regra de parcelas da transportadora %1 não pode gerar títulos: ").arg(Transportadora.trimmed());
    const QString fim = QStringLiteral(" Corrija a regra no cadastro da transportadora.");
    const auto percentual = [](double v) { return core::FormatFloat(QStringLiteral("0.###"), v) + QLatin1Char('%'); };
    double soma = 0;
    for (const TParcelaFrete& p : Parcelas) {
        if (p.Percentual < 0)
            return inicio + QStringLiteral("a parcela %1 tem percentual negativo (%2).").arg(p.Numero).arg(percentual(p.Percentual)) + fim;
        // The days are negated for the message: -3 reads as 3 days before.
        if (p.Dias < 0)
            return inicio +
                   QStringLiteral("a parcela %1 vence %2 dia(s) antes da data de entrada.").arg(p.Numero).arg(core::FormatFloat(QStringLiteral("0"), -p.Dias)) +
                   fim;
        // Negative shares were refused above, so the sum only grows: 60 and 50 fail at the second
        // instalment with 110%.
        soma += p.Percentual;
        // Shares are cut to three places: 33.333 + 33.333 + 33.334 is 100.
        if (soma > 100 + 1e-6)
            return inicio + QStringLiteral("os percentuais somam %1 na parcela %2, mais que 100%.").arg(percentual(soma)).arg(p.Numero) + fim;
    }
    return {};
}

std::vector<double> ValoresParcelasFrete(double Restante, double Retido, const std::vector<TParcelaFrete>& Parcelas) {
    QList<double> percentuais;
    qsizetype resto = -1;
    for (const TParcelaFrete& p : Parcelas) {
        // Taken before the append, so the size is this instalment's own index. The first one
        // marked wins; -1 means none was.
        if (p.Ultima && resto < 0) resto = percentuais.size();
        percentuais << p.Percentual;
    }
    // With 1000 remaining, 100 withheld and two shares of 50, the base is 900 and each instalment
    // gets 450.
    const QList<double> valores = core::RateiaPercentuais(Restante - Retido, percentuais, resto);
    return {valores.begin(), valores.end()};
}

}  // namespace regras_nota_entrada
