// The NF-e TX2 text of 50 notes of 100 items each through the manager's builder, against opening
// the same header and item queries and reading every column with a bare loop, in the same run.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "EdocNotas.h"
#include "MainBiblioteca.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Times montarTX2NFe over fifty notes per iteration and, separately, the header and item
// statements it is compared with, over the same ids. The note count, first id, items per note and
// fixture() come from a shared header, so both loops follow any change made there. Each benchmark
// calls fixture() before creating its form or queries, and that setup stays outside the timed
// loop.
void BM_MontarTX2NFe50Notas(benchmark::State& state) {
    fixture();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    for (auto _ : state) {
        for (int n = 0; n < kNotas; ++n) {
            TNFe nfe;
            nfe.id_nota = kPrimeira + n;
            try {
                tela->montarTX2NFe(nfe);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                break;
            }
            // The count must match exactly: with 100 items per note, 99 or 101 occurrences both
            // mark the run as failed, so a partial text can't pass for a quick one.
            if (nfe.NFe.count(QStringLiteral("INCLUIRITEM")) != kItens) state.SkipWithError("items missing");
            benchmark::DoNotOptimize(nfe.NFe);
        }
    }
    ui::Free(tela);
}
BENCHMARK(BM_MontarTX2NFe50Notas)->Unit(benchmark::kMillisecond);

// The same two statements opened per note, every column of every row read as text.
void BM_LeituraBruta50Notas(benchmark::State& state) {
    fixture();
    db::Query cabecalho(QStringLiteral("Q_Cabecalho")), itens(QStringLiteral("Q_Itens"));
    cabecalho.setDatabaseName(QStringLiteral("Data_Base"));
    cabecalho.SQL().setText(edoc_sql::tx2Cabecalho());
    itens.setDatabaseName(QStringLiteral("Data_Base"));
    itens.SQL().setText(edoc_sql::tx2Itens());
    for (auto _ : state) {
        qint64 tamanho = 0;
        for (int n = 0; n < kNotas; ++n) {
            cabecalho.Close();
            cabecalho.ParamByName(QStringLiteral("ID_NOTA")).setValue(kPrimeira + n);
            // From here to HASHCSRT the values are the same for every note; ID_NOTA alone changes
            // between openings of the header.
            cabecalho.ParamByName(QStringLiteral("EXISTECST900")).setValue(0);
            cabecalho.ParamByName(QStringLiteral("EXISTECSTMONOFASICA")).setValue(0);
            cabecalho.ParamByName(QStringLiteral("IMPRESSORA")).setAsString(QString());
            cabecalho.ParamByName(QStringLiteral("NAO_ENVIA_TRANSP")).setValue(0);
            cabecalho.ParamByName(QStringLiteral("AMBIENTE")).setAsString(QStringLiteral("P"));
            cabecalho.ParamByName(QStringLiteral("HASHCSRT")).setAsString(QString());
            cabecalho.Open();
            itens.Close();
            // The item statement takes nothing from the header's row, so the two openings don't
            // depend on each other. AMBIENTE is given the same value in both.
            itens.ParamByName(QStringLiteral("ID_NOTA")).setValue(kPrimeira + n);
            itens.ParamByName(QStringLiteral("EMPRESA")).setValue(1);
            itens.ParamByName(QStringLiteral("MODELO_DOC")).setAsString(QStringLiteral("55"));
            itens.ParamByName(QStringLiteral("AMBIENTE")).setAsString(QStringLiteral("P"));
            itens.Open();
            // Both results are walked in full, so a note costs one pass over its header and one
            // over its items, with each column converted to text.
            for (db::Query* q : {&cabecalho, &itens})
                for (q->First(); !q->Eof(); q->Next())
                    for (int i = 0; i < q->FieldCount(); ++i) tamanho += q->Fields(i).AsString().size();
        }
        benchmark::DoNotOptimize(tamanho);
    }
}
BENCHMARK(BM_LeituraBruta50Notas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
