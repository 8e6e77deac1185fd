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

// Stores the header; answers its sequence.
double grava(db::Connection& c, const NotaEntrada& nota);

// One row of PALUN_MAT.ITEM_ENTRADA: by default 2 gallons of material 4 in warehouse 1 at 50.00,
// CFOP 1101, ICMS "090", IPI "003", PIS/COFINS "70", no credit type or base (code 0): an item
// that passes the posting rules as it stands.
struct ItemEntrada {
    double sequencial = 7001;
    double material = 4;
    double almoxarifado = 1;
    QString unidade = QStringLiteral("GL");
    double quantidade = 2;  // QUANTIDADE_CONVERSAO, QUANTIDADE_UND and QUANTIDADE
    std::optional<double> quantidadeCaixa;
    double valorUnitario = 50;
    std::optional<double> valorMercadoria;  // quantity x unit value when not named
    std::optional<double> valorTotal;       // the goods value when not named
    double cfop = 1101;
    QString cstIcms = QStringLiteral("090");
    std::optional<double> icms;
    std::optional<double> baseIcms;
    std::optional<double> valorIcms;
    int creditaIcms = 0;
    QString cstIpi = QStringLiteral("003");
    QString cstPis = QStringLiteral("70");
    double baseCredito = 0, tipoCredito = 0;
    std::optional<double> descontoItem;  // VALOR_DESCONTO_ITEM
};

// One row of PALUN_MAT.TRIBUTACAO_ENTRADA; a manual ICMS line unless told otherwise.
struct TributacaoEntrada {
    double sequencial = 8001;
    double imposto = 1;     // CODIGO_TIPO_IMPOSTO
    double tributacao = 1;  // CODIGO_TIPO_TRIBUTACAO
    std::optional<double> cfop = 1101;
    double base = 0, aliquota = 0, valor = 0;
    QString origem = QStringLiteral("M");
};

// Stores the header, its items and its tax lines; answers the header's sequence.
double grava(db::Connection& c, const NotaEntrada& nota, std::initializer_list<ItemEntrada> itens,
             std::initializer_list<TributacaoEntrada> tributacoes = {});
// An item or a tax line of an invoice already stored.
void grava(db::Connection& c, double nota, const ItemEntrada& item);
void grava(db::Connection& c, double nota, const TributacaoEntrada& tributacao);

}  // namespace testing_support
