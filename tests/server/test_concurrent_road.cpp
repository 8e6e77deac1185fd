// The main road from several workstations at once, each a process of its own on one database
// (tests/helpers/road_worker): each clerk, in turn a few times, types an invoice with two items,
// adds its title paid by a slip, and saves, which closes it. Every walk succeeds, and nothing of it is stored twice
// or lost: the invoice, its items, its tax lines, its title, the title's payment and the close's
// note on the title once each, under keys of their own.
#include "tests/support/TestDatabase.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PALUN_WORKER_PASSWORD"), TestDatabase::password(QStringLiteral("COMPRAS")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int p = 0; p < kProcesses; ++p) {
        auto w = std::make_unique<QProcess>();
        w->setProcessEnvironment(env);
        w->setProcessChannelMode(QProcess::MergedChannels);
        w->start(QStringLiteral(PALUN_ROAD_WORKER_PATH),
                 {tdb.path(), QStringLiteral("COMPRAS"), QString::number(p), QString::number(kInvoicesEach)});
        workers.push_back(std::move(w));
    }
    // Each has its list open; then all walk at once.
    std::vector<QByteArray> output(kProcesses);
    for (int p = 0; p < kProcesses; ++p) {
        SCOPED_TRACE(p);
        QProcess& w = *workers[p];
        while (!output[p].contains("pronto\n") && w.state() != QProcess::NotRunning && w.waitForReadyRead(60000))
            output[p] += w.readAll();
        ASSERT_TRUE(output[p].contains("pronto\n")) << (output[p] + w.readAll()).toStdString();
    }
    QElapsedTimer clock;
    clock.start();
    for (auto& w : workers) {
        w->write("\n");
        ASSERT_TRUE(w->waitForBytesWritten(10000));
    }
    for (int p = 0; p < kProcesses; ++p) {
        SCOPED_TRACE(p);
        QProcess& w = *workers[p];
        ASSERT_TRUE(w.waitForFinished(150000));
        EXPECT_EQ(w.exitCode(), 0) << (output[p] + w.readAll()).toStdString();
    }
    std::printf("%d workstations saved and closed %d invoices each in %lld ms\n", kProcesses, kInvoicesEach,
                static_cast<long long>(clock.elapsed()));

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
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(DISTINCT sequencial_nota_entrada) FROM palun_fin.titulo_pagar WHERE valor = 45 "
                                       "AND sequencial_nota_entrada IN (") + notas + QLatin1Char(')')),
              kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(DISTINCT sequencial_titulo_pagar) FROM palun_fin.titulo_pagar WHERE "
                                       "sequencial_nota_entrada IN (") + notas + QLatin1Char(')')),
              kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar_modalidade WHERE modalidade_pagamento = 31 AND "
                                       "valor_documento = 45 AND sequencial_titulo_pagar IN (") + titulos + QLatin1Char(')')),
              kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(DISTINCT sequencial_titulo_pagar) FROM palun_fin.titulo_pagar_modalidade WHERE "
                                       "sequencial_titulo_pagar IN (") + titulos + QLatin1Char(')')),
              kInvoices);
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar WHERE sequencial_titulo_pagar IN (") + titulos +
                            QStringLiteral(") AND PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(sequencial_titulo_pagar) = 45")),
              kInvoices);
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
