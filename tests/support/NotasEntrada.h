#pragma once
// Invoices stored directly for a test. Each test names only the columns it is about; every
// other column keeps the value of an open supplies invoice of supplier 1 in company 1, on a
// paper model (document model 1), category 3, entered on 02/03/2026:
//
//     testing_support::grava(conn, {.sequencial = 9101, .situacao = "F"});
//
// An optional left empty is a null column.
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"

#include <QString>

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

// Items and tax lines join here, with defaults of their own, once their tables exist:
// an ItemEntrada and a TributacaoEntrada row each, stored with their header by
// grava(c, nota, itens, tributacoes).

}  // namespace testing_support
