#pragma once
// The unit cost that an invoice item takes to stock, over the chain of complementary invoices it
// belongs to, and the item's depreciation base. The arithmetic is a record in, a record out; the
// routine that walks the chain works on a plain costing context, so that the XML importers call
// it without a screen.
#include "platform/core/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace db {
class DataSet;
class Query;
}  // namespace db

// Int(x) + Trunc(Frac(x) × 100 + 0.0001) / 100: the hundredths taken as a small integer.
double TruncaDuasCasas(double x);

namespace custo_nota_entrada {

// x written with two decimals and read back (half away from zero, on the decimal value).
double R2(double x);

// The columns of one item of one invoice of the chain, with the header totals copied in.
struct ValoresItem {
    double QUANTIDADE_UND = 0, VALOR_MERCADORIA = 0, VALOR_DESCONTO_ITEM = 0, VALOR_FRETE = 0, VALOR_IPI = 0, IPI = 0;
    int CREDITA_IPI = 0, CREDITA_ICMS = 0;
    double REDUCAO_ICMS = 0, ICMS = 0;
    int CREDITA_PIS = 0;
    double VALOR_PIS_NFE = 0;
    int CREDITA_COFINS = 0;
    double VALOR_COFINS_NFE = 0;
    int CREDITA_ICMS_ST = 0;
    double VALOR_ICMS_ST = 0, VALOR_ICMS_ST_RETIDO = 0, VALOR_DIFERENCIAL_ALIQUOTA = 0;
    double TOTAL_PRODUTOS_NOTA = 0, DESCONTOS_NOTA = 0, DESPESAS_ACESSORIAS_NOTA = 0;
};

// The parts of the cost of one item on one invoice.
struct Custo {
    double quantidade = 0, percentual = 0, desconto = 0, despesas = 0, frete = 0, ipiCreditado = 0, icmsCreditado = 0,
           pis = 0, cofins = 0, st = 0, stRetido = 0, difal = 0, total = 0;
};

Custo CustoItem(const ValoresItem& x);

// The values remembered around edits of the unit value, quantity, CIAP credit and unit cost.
struct ParesValores {
    double valor_unitario_Old = 0, valor_unitario_new = 0, quantidade_Old = 0, quantidade_new = 0, valorBaseCiapOld = 0,
           valorBaseCiapNew = 0, Custo_medio_unit_old = 0, Custo_medio_unit_new = 0;
    bool inalterados() const {
        return valor_unitario_Old == valor_unitario_new && quantidade_Old == quantidade_new &&
               valorBaseCiapOld == valorBaseCiapNew && Custo_medio_unit_old == Custo_medio_unit_new;
    }
};

// The depreciation base: kept when it is neither null nor 0 and no pair changed; otherwise the
// unit cost less the CIAP credit per unit. Null: keep what there is (asset control off).
core::Variant BaseDepreciacao(bool controlePatrimonial, const core::Variant& baseAtual, const ParesValores& pares,
                              double valorUnitario, double valorBaseCiap);

// The DIFAL step's inputs and outputs.
struct EntradaFormaDifal {
    QString CODIGO_SITUACAO_TRIBUTARIA, UF_CLIENTE_FORNECEDOR, UF_EMPRESA;
    core::Variant CODIGO_FORNECEDOR, CODIGO_MATERIAL, SEQUENCIAL_CATEGORIA_ENTRADA, NATUREZA_ESTABELECIMENTO, ENQUADRAMENTO,
        ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO, DATA_ENTRADA;
};
struct EntradaDifal {
    double valorMercadoria = 0, diferencial = 0, aliquotaOrigem = 0, aliquotaInterna = 0, baseDigitada = 0;
    int baseLiberada = 0;
};
struct ResultadoDifal {
    double valor = 0, base = 0;
};

// The DIFAL form by the entry rules and the DIFAL by its form (the entry-tax checks').
QString FormaDifalDasRegras(const EntradaFormaDifal& e);
ResultadoDifal DifalDaForma(const QString& forma, const EntradaDifal& e);

// What the routine works on. The chain queries are made by the constructor on Data_Base.
struct ContextoCusto {
    ContextoCusto();
    ~ContextoCusto();

    db::DataSet* item = nullptr;       // R, in insert or edit
    db::DataSet* cabecalho = nullptr;  // H
    int manterFormaDifal = 0;          // K
    core::Variant codigoMaterial;
    int liberaBaseDifal = 0;  // the liberated-base box, 1 when ticked
    int controlePatrimonial = 0;
    ParesValores pares;
    std::unique_ptr<db::Query> Q_NF_Complementar, Q_NF_Origem, Q_NF_Item;
    // The DIFAL form and computation: those of the entry-tax checks unless the caller gives its
    // own; without them the DIFAL step raises.
    std::function<QString(const EntradaFormaDifal&)> BuscaFormaCalculoDifal;
    std::function<ResultadoDifal(const QString& forma, const EntradaDifal&)> CalculaDifal;
};

}  // namespace custo_nota_entrada

// Recomputes R's unit cost over the complementary-invoice chain, its DIFAL and its depreciation
// base. Sender is not used. A chain that comes back to an invoice already visited ends there.
void AtualizaCustoNotaEntrada(custo_nota_entrada::ContextoCusto& Tela, QObject* Sender);
// The cost of the item row X (a chain query's row or R) on its invoice; sets the costing quantity.
double CustoItemNotaEntrada(custo_nota_entrada::ContextoCusto& Tela, const db::DataSet& X, double& Quantidade);
void CalculaDifalCusto(custo_nota_entrada::ContextoCusto& Tela);
void BaseDepreciacaoCusto(custo_nota_entrada::ContextoCusto& Tela);
