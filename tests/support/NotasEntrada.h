#pragma once
// Invoices, their items and their tax lines stored directly for a test. Each test names only the columns it is about; every
// other column keeps the value of an open supplies invoice of supplier 1 in company 1, on a
// paper model (document model 1), category 3, entered on 02/03/2026:
//
//     testing_support::grava(conn, {.sequencial = 9101, .situacao = "F"});
//
// An optional left empty is a null column.
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace testing_support {

// One row of PALUN_MAT.NOTA_ENTRADA.
struct NotaEntrada {
    double sequencial = 9100;
    double empresa = 1;
    std::optional<double> numero = 1;  // NOTA_ENTRADA
    QString serie = QStringLiteral("1");
    QString especie = QStringLiteral("NF");
    std::optional<core::TDateTime> emissao = core::TDateTime::fromParts(2026, 3, 2);
    std::optional<core::TDateTime> entrada;  // the emission date when not named
    QString situacao = QStringLiteral("A");
    QString origem = QStringLiteral("M");
    std::optional<int> importada;
    std::optional<double> fornecedor = 1;
    std::optional<double> cliente;
    double categoria = 3;
    std::optional<double> modelo = 1;  // ID_MODELO_DOCUMENTO_EFD
    std::optional<double> valorTotal = 100;
    std::optional<double> totalProdutos = 100;
    double indice = 1;
    QString chave;  // CHAVE_ACESSO_NFE
    std::optional<double> notaComplemento;
    QString serieComplemento;
    std::optional<double> transportadora;  // SEQUENCIAL_TRANSPORTADORA
    QString tipoFrete;
    // The electricity codes a paper model is saved with by the screen (both 0).
    std::optional<double> tipoLigacao = 0;
    QString grupoTensao = QStringLiteral("0");
};

// One row of PALUN_MAT.ITEM_ENTRADA: ten kilograms of material 9002 at 10.00, taxed with
// ICMS at 12% on CFOP 1101, situation "000", credited.
struct ItemEntrada {
    double sequencial = 90001;
    std::optional<double> material = 9002;
    QString unidade = QStringLiteral("KG");
    std::optional<double> quantidade = 10;
    std::optional<double> quantidadeCaixa;
    std::optional<double> valorUnitario = 10;
    std::optional<double> valorTotal = 100;
    std::optional<double> natureza = 1101;  // CODIGO_NATUREZA_OPERACAO
    QString situacaoTributaria = QStringLiteral("000");
    std::optional<double> icms = 12;
    std::optional<double> baseIcms = 100;
    std::optional<double> valorIcms = 12;  // VALOR_ICMS_NFE
    std::optional<int> creditaIcms = 1;
    // The columns the item's posting rules read; null unless named.
    std::optional<double> almoxarifado;            // CODIGO_ALMOXARIFADO
    std::optional<double> quantidadeConversao;     // the purchase quantity
    std::optional<double> quantidadeUnd;           // the stock quantity
    std::optional<double> valorUnitarioItem;
    std::optional<double> valorMercadoria;
    QString situacaoIpi, situacaoPis;
    std::optional<double> baseCredito, tipoCredito;  // CODIGO_BASE_CREDITO, CODIGO_TIPO_CREDITO
    std::optional<double> icmsDiferido;
    std::optional<int> tributacaoAlteradaManual;   // 0 for an item stored by the item screen
};

// One row of PALUN_MAT.TRIBUTACAO_ENTRADA: an ICMS line typed by the user ("M").
struct TributacaoEntrada {
    double sequencial = 9001;
    double tipoImposto = 1;  // CODIGO_TIPO_IMPOSTO
    std::optional<double> tipoTributacao = 1;
    std::optional<double> natureza = 1101;
    std::optional<double> baseCalculo = 100;
    std::optional<double> aliquota = 12;
    std::optional<double> impostoCreditado = 12;
    QString origem = QStringLiteral("M");
};

// Stores the header; answers its sequence.
double grava(db::Connection& c, const NotaEntrada& nota);
// Stores the header, then its items and tax lines (their invoice is the header's).
double grava(db::Connection& c, const NotaEntrada& nota, std::initializer_list<ItemEntrada> itens,
             std::initializer_list<TributacaoEntrada> tributacoes = {});
// An item or a tax line of an invoice already stored.
void grava(db::Connection& c, double nota, const ItemEntrada& item);
void grava(db::Connection& c, double nota, const TributacaoEntrada& tributacao);

}  // namespace testing_support
