#pragma once
// Payable titles stored directly for a test. Each test names only the columns it is about; every
// other column keeps the value of an open title of supplier 1 in company 1, species DUP, created
// by COMPRAS on 02/03/2026 and due on 20/03/2026, pending approval:
//
//     testing_support::grava(conn, TituloPagar{.sequencial = 5, .baixa = ...});
//
// An optional left empty is a null column.
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

namespace testing_support {

// One row of PALUN_FIN.TITULO_PAGAR.
struct TituloPagar {
    double sequencial = 9000;
    double empresa = 1;
    double local = 1;  // CODIGO_EMPRESA_LOCAL
    std::optional<double> fornecedor = 1;
    QString numero = QStringLiteral("T-9000");
    double valor = 100;
    std::optional<core::TDateTime> emissao = core::TDateTime::fromParts(2026, 3, 2);
    std::optional<core::TDateTime> vencimento = core::TDateTime::fromParts(2026, 3, 20);
    std::optional<core::TDateTime> baixa;
    double especie = 1;  // SEQUENCIAL_ESPECIE_TITULO
    QString origem = QStringLiteral("D");
    double indice = 1;
    QString situacao = QStringLiteral("N");  // SITUACAO_APROVACAO
    QString usuarioCriacao = QStringLiteral("COMPRAS");
    QString numeroBanco = QStringLiteral(".");
    std::optional<double> notaEntrada;  // SEQUENCIAL_NOTA_ENTRADA
};

// Stores the title; answers its key.
double grava(db::Connection& c, const TituloPagar& titulo);

// An approval ("A"), visto ("V") or rejection ("R") row of the title.
void aprova(db::Connection& c, double titulo, const QString& tipo);

}  // namespace testing_support
