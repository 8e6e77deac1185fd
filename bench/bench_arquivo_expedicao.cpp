// The demo customer's CSV shipping file of an invoice with 2,000 boxes through the manager, open
// once as in a session (its layout's fields, the shipping-data query, the values through their
// masks, the file written; the customer has no address, so nothing is queued), against reading
// the same view rows and writing the same bytes with a bare QTextStream, in the same run.
#include "edoc/U_eDoc.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCaixas = 2000, kLayout = 23001;

struct Expedicao : DemoDatabase {
    Expedicao() : DemoDatabase(QStringLiteral("arquivo_expedicao.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        // The demo's invoice 4601 of Bom Preço (layout 23001, CSV) with 2,000 boxes.
        sql(QStringLiteral("DELETE FROM palun_ven.item_pedido_lote WHERE sequencial_item_pedido = 23011"));
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, "
                           "quantidade, data_producao, data_movimentacao, peso_embalagem, id_lote, liberado, usuario_criacao) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                           "SELECT 36000000 + X, 23011, 7101, 262300000 + X, 18 + MOD(X, 7) * 0.35, 1, DATE '2026-12-14', "
                           "DATE '2026-12-17' + MOD(X, 600) / 1440, 0.42, 23, 1, 'EXPEDICAO' FROM C")
                .arg(kCaixas));
        iniciaBibliotecaNaEmpresa1(*conn);
        entidade = db::selectValue(*conn, QStringLiteral("SELECT id_entidade_dest FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 23201")).toDouble();
        // One run with the customer's addresses gives the file's bytes; then the addresses go.
        executa();
        bytes = db::selectValue(*conn, QStringLiteral("SELECT MIN(anexo) FROM palun.notificacao_anexo WHERE nome_arquivo = 'EXPEDICAO_NF4601.csv'"))
                    .toByteArray();
        sql(QStringLiteral("DELETE FROM palun.notificacao_anexo"));
        sql(QStringLiteral("DELETE FROM palun.notificacao"));
        sql(QStringLiteral("UPDATE palun_ven.entidade_email SET tipo_mail = 'XX' WHERE id_entidade = %1").arg(entidade));
    }
    // The manager is open once for the session; each run is one invoice's file.
    void executa() {
        if (!tela) tela = ui::CreateForm<TF_eDoc>(nullptr);
        tela->Q_LayoutArquivoCampos.Close();
        tela->Q_LayoutArquivoCampos.setDatabaseName(QStringLiteral("Data_Base"));
        tela->Q_LayoutArquivoCampos.SQL().setLines({QStringLiteral("SELECT campo, descricao, formato FROM palun_ven.v_arquivo_expedicao"),
                                                    QStringLiteral(" WHERE id_layout_arquivo_exp_rec = :id_layout ORDER BY ordem")});
        tela->Q_LayoutArquivoCampos.ParamByName(QStringLiteral("id_layout")).setAsInteger(kLayout);
        tela->Q_LayoutArquivoCampos.Open();
        tela->enviarArquivoLayoutExpedicao(tela->Q_LayoutArquivoCampos, QStringLiteral("4601"), 1, QString(), kLayout, QStringLiteral("23201"),
                                           entidade);
    }
    TF_eDoc* tela = nullptr;
    double entidade = 0;
    QByteArray bytes;
};

Expedicao& expedicao() {
    static Expedicao e;
    return e;
}

void BM_ArquivoExpedicaoCsv2000Caixas(benchmark::State& state) {
    Expedicao& e = expedicao();
    if (e.bytes.count('\n') != kCaixas + 1) state.SkipWithError("the file has not every box");
    for (auto _ : state) e.executa();
}
BENCHMARK(BM_ArquivoExpedicaoCsv2000Caixas)->Unit(benchmark::kMillisecond);

// The same columns of the view read row by row, and the same bytes written through a QTextStream
// into a file put in place whole.
void BM_LeituraDaVisaoEEscritaBruta(benchmark::State& state) {
    Expedicao& e = expedicao();
    const QString texto = QString::fromUtf8(e.bytes);
    const QString destino = e.dir.filePath(QStringLiteral("bruto.csv"));
    for (auto _ : state) {
        db::Query q(QStringLiteral("Q_Bruto"));
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("SELECT TMP.NUMERO_NOTA, TMP.NUMERO_CAIXA, TMP.DESCRICAO_PRODUTO, TMP.PESO_LIQUIDO, TMP.DATA_PRODUCAO, "
                                       "TMP.DATA_HORA_EXPEDICAO, TMP.SIF, TMP.LOTE FROM (SELECT V.* FROM palun_ven.v_dados_layout_arquivo_exp_rec V "
                                       "WHERE V.ID_NOTA_FISCAL = '23201') TMP"));
        q.Open();
        int linhas = 0;
        for (; !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i) benchmark::DoNotOptimize(q.Fields(i).AsString());
            ++linhas;
        }
        if (linhas != kCaixas) state.SkipWithError("rows missing");
        // Put in place whole and durably, as the manager's file is.
        QSaveFile f(destino);
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        s << texto;
        s.flush();
        if (!f.commit()) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_LeituraDaVisaoEEscritaBruta)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
