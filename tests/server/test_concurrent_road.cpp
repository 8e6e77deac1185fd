// The main road from several workstations at once, each a process of its own on one database
// (tests/helpers/road_worker): each clerk, a few times in a row, types an invoice with two items,
// adds its title paid by a slip, and saves, which closes it. Every walk succeeds, and nothing of
// it is stored twice or lost: the invoice, its items, its tax lines, its title, the title's
// payment and the close's note on the title once each, under keys of their own.
#include "tests/support/RoadWorkers.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <cstdio>

using testing_support::TestDatabase;

namespace {

constexpr int kProcesses = 4;
constexpr int kInvoicesEach = 3;
constexpr int kInvoices = kProcesses * kInvoicesEach;

int count(db::Connection& c, const QString& sql, const QList<db::Variant>& values = {}) {
    return core::VarToInt(db::selectValue(c, sql, values));
}

TEST(ConcurrentRoad, FourClerksSaveCloseAndPayAtOnceAndNothingIsDuplicatedOrLost) {
    TestDatabase tdb(TestDatabase::Content::WithDemoData);
    auto c = tdb.connect(QStringLiteral("COMPRAS"));
    struct Totals {
        int notas, itens, titulos, modalidades, tributacoes;
    };
    auto totals = [&] {
        return Totals{count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")),
                      count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada")),
                      count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar")),
                      count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar_modalidade")),
                      count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_mat.tributacao_entrada"))};
    };
    const Totals before = totals();

    const testing_support::RoadRun run =
        testing_support::runRoadWorkers(QStringLiteral(PALUN_ROAD_WORKER_PATH), tdb.path(), QStringLiteral("COMPRAS"),
                                        TestDatabase::password(QStringLiteral("COMPRAS")), kProcesses, kInvoicesEach);
    ASSERT_TRUE(run.failures.isEmpty()) << run.failures.join(QLatin1Char('\n')).toStdString();
    std::printf("%d workstations saved and closed %d invoices each in %lld ms\n", kProcesses, kInvoicesEach,
                static_cast<long long>(run.walkMs));

    // Each invoice once, closed, with keys of its own.
    // The document numbers the workstations typed: 7700 + 10 × its tag + its walk.
    const QString range = QStringLiteral(" BETWEEN 7700 AND 7799");
    const QString notas = QStringLiteral("SELECT sequencial_nota_entrada FROM palun_mat.nota_entrada WHERE codigo_fornecedor = 1 "
                                         "AND serie = '1' AND nota_entrada") + range;
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE codigo_fornecedor = 1 AND serie = '1' "
                                       "AND nota_entrada") + range),
              kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(DISTINCT nota_entrada) FROM palun_mat.nota_entrada WHERE codigo_fornecedor = 1 "
                                       "AND serie = '1' AND situacao = 'F' AND valor_total = 45 AND nota_entrada") + range),
              kInvoices);
    const Totals after = totals();
    EXPECT_EQ(after.notas - before.notas, kInvoices);

    // Two items each, every key its own.
    EXPECT_EQ(after.itens - before.itens, 2 * kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(DISTINCT sequencial_item_entrada) FROM palun_mat.item_entrada WHERE "
                                       "sequencial_nota_entrada IN (") + notas + QLatin1Char(')')),
              2 * kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM (SELECT sequencial_nota_entrada FROM palun_mat.item_entrada WHERE "
                                       "sequencial_nota_entrada IN (") + notas +
                            QStringLiteral(") GROUP BY sequencial_nota_entrada HAVING COUNT(*) = 2 AND SUM(valor_mercadoria) = 45 "
                                           "AND COUNT(DISTINCT codigo_material) = 2) x")),
              kInvoices);

    // The tax lines the item saves regenerated: as many for every invoice, none repeated.
    const int tributacoes = after.tributacoes - before.tributacoes;
    ASSERT_GT(tributacoes, 0);
    EXPECT_EQ(tributacoes % kInvoices, 0) << tributacoes;
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM (SELECT sequencial_nota_entrada FROM palun_mat.tributacao_entrada "
                                       "WHERE sequencial_nota_entrada IN (") + notas +
                            QStringLiteral(") GROUP BY sequencial_nota_entrada HAVING COUNT(*) = :1) x"),
                    {tributacoes / kInvoices}),
              kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM palun_mat.tributacao_entrada WHERE "
                                       "sequencial_nota_entrada IN (") + notas +
                            QStringLiteral(") GROUP BY sequencial_nota_entrada, codigo_tipo_imposto, codigo_natureza_operacao, "
                                           "aliquota HAVING COUNT(*) > 1) x")),
              0);

    // One title each, of the invoice's value, its key its own; the close wrote the items into its
    // remarks once; its payment (the slip) once; nothing paid yet, so all of it is open.
    EXPECT_EQ(after.titulos - before.titulos, kInvoices);
    EXPECT_EQ(after.modalidades - before.modalidades, kInvoices);
    const QString titulos = QStringLiteral("SELECT sequencial_titulo_pagar FROM palun_fin.titulo_pagar WHERE "
                                           "sequencial_nota_entrada IN (") + notas + QLatin1Char(')');
    const QString deNotas = QStringLiteral("sequencial_nota_entrada IN (") + notas + QLatin1Char(')');
    const QString deTitulos = QStringLiteral("sequencial_titulo_pagar IN (") + titulos + QLatin1Char(')');
    for (const QString& conta : {
             QStringLiteral("SELECT COUNT(DISTINCT sequencial_nota_entrada) FROM palun_fin.titulo_pagar WHERE valor = 45 AND ") + deNotas,
             QStringLiteral("SELECT COUNT(DISTINCT sequencial_titulo_pagar) FROM palun_fin.titulo_pagar WHERE ") + deNotas,
             QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar_modalidade WHERE modalidade_pagamento = 31 AND "
                            "valor_documento = 45 AND ") + deTitulos,
             QStringLiteral("SELECT COUNT(DISTINCT sequencial_titulo_pagar) FROM palun_fin.titulo_pagar_modalidade WHERE ") + deTitulos,
             QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar WHERE ") + deTitulos +
                 QStringLiteral(" AND PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(sequencial_titulo_pagar) = 45")})
        EXPECT_EQ(count(*c, conta), kInvoices) << conta.toStdString();
    auto q = c->prepare(QStringLiteral("SELECT observacao FROM palun_fin.titulo_pagar WHERE sequencial_titulo_pagar IN (") + titulos +
                        QLatin1Char(')'));
    q->execute();
    int notes = 0;
    while (q->fetch()) {
        const QString obs = core::VarToStr(q->value(0));
        SCOPED_TRACE(obs.toStdString());
        EXPECT_EQ(obs.count(QStringLiteral("[ITENS NF]")), 1);
        EXPECT_EQ(obs.count(QStringLiteral("\n2 - ")), 1);
        EXPECT_EQ(obs.count(QStringLiteral("\n3 - ")), 1);
        ++notes;
    }
    EXPECT_EQ(notes, kInvoices);
}

}  // namespace
