// ">>" of 500 shipped boxes from a local order to an order of the master database through the
// transfer form, against the same inserts and deletes run as bare statements through the link,
// in the same run.
#include "edoc/U_ExportacaoProdutosExpedidos.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "frame/forms/NumEdit.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

namespace {

// Used for the seeding, for the raw loop and for the check after the form's transfer, so the three
// stay in step.
constexpr int kCaixas = 500;

struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("transferencia.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        // The source side: local order 9901 with its item 99011. The destination, order 9902 with
        // item 99021, is written through @MASTER below. Both items carry product 7101.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, situacao) VALUES (9901, 1, 7501, 'A')"));
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) "
                           "VALUES (99011, 9901, 7101, 'L')"));
        sql(QStringLiteral("INSERT INTO palun_ven.pedido@MASTER (sequencial_pedido, codigo_empresa, sequencial_romaneio, situacao) VALUES (9902, 1, 7503, 'A')"));
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido@MASTER (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) "
                           "VALUES (99021, 9902, 7101, 'L')"));
        // The recursive WITH counts X from 1 to kCaixas. Box 1 gets id 990001 and number
        // 990000001, box 500 gets id 990500 and number 990000500. volta and the raw benchmark both
        // rely on this fixed distance between id and number.
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, "
                           "quantidade, data_producao, peso_embalagem, codigo_almoxarifado) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                           "SELECT 990000 + X, 99011, 7101, 990000000 + X, 20, 1, SYSDATE, 0.4, 1 FROM C")
                .arg(kCaixas));
        // Comes before the attach, which already uses DataModule_Library.
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn.get());
    }
    // The boxes back on the local order, with the rows the moves left cleared.
    void volta() {
        // The moved rows have other ids, so the first id is worked out again from the box number:
        // 990000001 - 989010000 = 990001. The raw benchmark selects by these ids, so they must be
        // the same in each iteration. This copy has to run before the delete below, which removes
        // its source rows.
        db::execSql(*conn, QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, "
                                          "numero_caixa, peso, quantidade, data_producao, peso_embalagem, codigo_almoxarifado) "
                                          "SELECT numero_caixa - 989010000, 99011, sequencial_produto, numero_caixa, peso, quantidade, data_producao, "
                                          "peso_embalagem, codigo_almoxarifado FROM palun_ven.item_pedido_lote@MASTER WHERE sequencial_item_pedido = 99021"));
        db::execSql(*conn, QStringLiteral("DELETE FROM palun_ven.item_pedido_lote@MASTER WHERE sequencial_item_pedido = 99021"));
        db::execSql(*conn, QStringLiteral("DELETE FROM palun_ven.controle_etiqueta"));
    }
};

// One database serves both benchmarks, which is why each iteration has to end with volta: the next
// one, of either benchmark, expects the 500 boxes on the local order.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_TodasAsCaixasLocalParaMestre(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Creating and freeing the form lie inside the measured time, together with the lookups
        // and the transfer.
        auto* tela = ui::CreateForm<TF_ExportacaoProdutosExpedidos>(nullptr);
        // Each value is set in code and its exit handler is then called by hand, in the order a
        // user would go through the fields: source order and item, then destination order and
        // item.
        tela->nedtPedOrigem->setValue(9901);
        tela->nedtPedOrigemExit(nullptr);
        tela->Edt_ItemOrigem->setValue(0);
        tela->Edt_ItemOrigemExit(nullptr);
        tela->nedtPedDestino->setValue(9902);
        tela->nedtPedDestinoExit(nullptr);
        tela->Edt_ItemDestino->setValue(0);
        tela->Edt_ItemDestinoExit(nullptr);
        tela->btnOrigemDestinoTodosClick(nullptr);
        // Guards the figure: a transfer that moved fewer boxes would look faster, so any count
        // other than 500 marks the run as failed.
        if (tela->Q_Destino.RecordCount() != kCaixas) state.SkipWithError("as caixas não chegaram ao pedido do mestre");
        // Freed before volta, so the form no longer exists when the rows it worked on are moved
        // back.
        ui::Free(tela);
        // Putting the boxes back is not part of the transfer, so the clock stands still meanwhile.
        state.PauseTiming();
        f.volta();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TodasAsCaixasLocalParaMestre)->Unit(benchmark::kMillisecond);

void BM_InsercoesEExclusoesBrutasPeloLink(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // A single transaction covers the 500 pairs of statements, and its commit is timed as
        // well.
        f.conn->startTransaction();
        for (int i = 1; i <= kCaixas; ++i) {
            // Copies one box into item 99021, with a new id from the master's sequence. The bound
            // key is the local id: i = 1 selects 990001.
            db::execSql(*f.conn,
                        QStringLiteral("INSERT INTO palun_ven.item_pedido_lote@MASTER (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, "
                                       "data_producao, sequencial_produto, quantidade, data_movimentacao, peso_embalagem, distribuido, id_lote_validade, "
                                       "id_item_prateleira, codigo_almoxarifado, liberado, usuario_criacao) "
                                       "SELECT palun_ven.sq_item_pedido_lote.NEXTVAL@MASTER, 99021, l.id_lote, l.peso, l.numero_caixa, l.data_producao, "
                                       "l.sequencial_produto, l.quantidade, l.data_movimentacao, l.peso_embalagem, l.distribuido, l.id_lote_validade, "
                                       "l.id_item_prateleira, l.codigo_almoxarifado, 1, USER FROM palun_ven.item_pedido_lote l WHERE l.id_item_pedido_lote = :1"),
                        {990000 + i});
            // Must follow the insert, which reads this very row.
            db::execSql(*f.conn, QStringLiteral("DELETE FROM palun_ven.item_pedido_lote WHERE id_item_pedido_lote = :1"), {990000 + i});
        }
        f.conn->commit();
        state.PauseTiming();
        f.volta();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsercoesEExclusoesBrutasPeloLink)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
