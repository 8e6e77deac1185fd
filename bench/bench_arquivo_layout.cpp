// A customer's shipping text file (";" form) of 2,000 rows of 30 fields (numbers with masks, texts,
// dates, times) through the manager's layout writer, against writing the same values already
// formatted with a bare QTextStream, in the same run. The rows are read before either is timed.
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

// 2,000 rows of 30 fields make 60,000 values a file. kLayout is also the base of the field ids:
// kLayout * 100 + i gives 3699001 to 3699030.
constexpr int kLinhas = 2000, kCampos = 30, kLayout = 36990;

// Setup shared by both benchmarks. The constructor defines the layout and its fields, builds a
// table with one column per field, and opens a dataset over it in x order. The column, the layout
// field and the select expression of one i must stay in step, because all three take their kind
// from the same tipo.
struct Layout : DemoDatabase {
    Layout() : DemoDatabase(QStringLiteral("arquivo_layout.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        QStringList colunas, selecao;
        for (int i = 1; i <= kCampos; ++i) {
            const int tipo = i % 5;  // 0 number, 1 text, 2 date, 3 time, 4 number without decimals
            // The time fields are text columns holding a whole date and time, while only tipo 2
            // gets a real DATE column.
            colunas << QStringLiteral("c%1 %2").arg(i).arg(tipo == 1 || tipo == 3 ? QStringLiteral("VARCHAR2(40)")
                                                           : tipo == 2            ? QStringLiteral("DATE")
                                                                                  : QStringLiteral("NUMBER(12,3)"));
            const QString nome = tipo == 2 ? QStringLiteral("Data %1").arg(i) : tipo == 3 ? QStringLiteral("Hora %1").arg(i) : QStringLiteral("Campo %1").arg(i);
            const QString formato = tipo == 0 ? QStringLiteral("99990,000") : tipo == 1 ? QStringLiteral("XXXXXXXXXXXXXXXXXXXX")
                                    : tipo == 2 ? QStringLiteral("yyyymmdd") : tipo == 3 ? QStringLiteral("HH24:MI") : QStringLiteral("0000000000");
            sql(QStringLiteral("INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('BENCH_%1', '%2')").arg(i).arg(nome));
            // The third argument fills both places of %3, so the field at ordem 7 is BENCH_7 with
            // id 3699007, matching the row just inserted in exp_expedicao_campos.
            sql(QStringLiteral("INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) "
                               "VALUES (%1, %2, %3, 'BENCH_%3', '%4')")
                    .arg(kLayout * 100 + i)
                    .arg(kLayout)
                    .arg(i)
                    .arg(formato));
            // Each value is computed from the row number X. For X = 3, field 5 (number) holds 3 *
            // 1.25 + 5 = 8.75, field 4 (no decimals) holds 34, and field 3 (time) ends in
            // 14:03:00.
            selecao << (tipo == 0 ? QStringLiteral("X * 1.25 + %1").arg(i)
                        : tipo == 1 ? QStringLiteral("'PRODUTO ' || X")
                        : tipo == 2 ? QStringLiteral("DATE '2026-12-01' + MOD(X, 20)")
                        : tipo == 3 ? QStringLiteral("'17/12/2026 14:' || LPAD(MOD(X, 60), 2, '0') || ':00'")
                                    : QStringLiteral("X * 10 + %1").arg(i));
        }
        sql(QStringLiteral("INSERT INTO palun_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato) VALUES (%1, 'Bench', 'P')")
                .arg(kLayout));
        // Created after the loop, once colunas holds a definition for each field.
        sql(QStringLiteral("CREATE TABLE palun_ven.dados_bench (x NUMBER(10), ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(")"));
        QStringList nomes;
        for (int i = 1; i <= kCampos; ++i) nomes << QStringLiteral("c%1").arg(i);
        // The recursive C counts from 1 to kLinhas and gives one row per number. The arg call
        // binds to its own literal only, so neither the column names nor the expressions joined
        // around it are scanned for place markers.
        sql(QStringLiteral("INSERT INTO palun_ven.dados_bench (x, ") + nomes.join(QStringLiteral(", ")) +
            QStringLiteral(") WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) SELECT X, ").arg(kLinhas) +
            selecao.join(QStringLiteral(", ")) + QStringLiteral(" FROM C"));
        iniciaBibliotecaNaEmpresa1(*conn);
        dados.setDatabaseName(QStringLiteral("Data_Base"));
        dados.SQL().setText(QStringLiteral("SELECT ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(" FROM palun_ven.dados_bench ORDER BY x"));
        dados.Open();
        // Reads the rows through to the last here, so that fetching them stays out of the timed
        // loop.
        dados.FetchAll();
        arquivo = dir.filePath(QStringLiteral("EXPEDICAO_NF1.txt"));
    }
    // One cursor serves both benchmarks, and its position carries over from one to the other, so
    // each use starts with First().
    db::Query dados{QStringLiteral("Q_DadosBench")};
    QString arquivo;
};

// Built at the first call and kept until the program ends, so both benchmarks work on the same
// rows and the setup runs once, before the timed loop.
Layout& layout() {
    static Layout l;
    return l;
}

void BM_GerarArquivoLayout2000x30(benchmark::State& state) {
    Layout& l = layout();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    for (auto _ : state) {
        // Puts the shared cursor back on the first row, so that each iteration writes the whole
        // file and not what an earlier pass left unread.
        l.dados.First();
        tela->gerarArquivoLayout(l.dados, QStringLiteral("P"), kLayout, l.arquivo);
    }
    QFile f(l.arquivo);
    // Checks the file left by the last iteration, outside the timing: one line break per row, so
    // exactly 2,000 and no heading line.
    if (!f.open(QIODevice::ReadOnly) || f.readAll().count('\n') != kLinhas) state.SkipWithError("file incomplete");
    ui::Free(tela);
}
BENCHMARK(BM_GerarArquivoLayout2000x30)->Unit(benchmark::kMillisecond);

// The same pieces, already formatted (read back from the writer's own file), written with a bare
// QTextStream into a file put in place whole.
void BM_QTextStreamValoresFormatados(benchmark::State& state) {
    Layout& l = layout();
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    l.dados.First();
    // Writes the file once before timing, so this benchmark also works when it is run alone.
    tela->gerarArquivoLayout(l.dados, QStringLiteral("P"), kLayout, l.arquivo);
    ui::Free(tela);
    QFile lido(l.arquivo);
    lido.open(QIODevice::ReadOnly);
    std::vector<QStringList> linhas;
    // Splitting on the line feed leaves the carriage return at the end of each piece, which
    // chopped(1) removes, and an empty piece after the last row, which is skipped. "A;B" plus its
    // line end becomes the two values A and B.
    for (const QByteArray& linha : lido.readAll().split('\n'))
        if (!linha.isEmpty()) linhas.push_back(QString::fromUtf8(linha.chopped(1)).split(QLatin1Char(';')));
    const QString destino = l.dir.filePath(QStringLiteral("bruto.txt"));
    for (auto _ : state) {
        // Put in place whole and durably, as the writer's file is.
        QSaveFile f(destino);
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        for (const QStringList& valores : linhas) {
            for (qsizetype i = 0; i < valores.size(); ++i) {
                if (i) s << ';';
                s << valores[i];
            }
            s << "\r\n";
        }
        // The stream holds text in its own buffer. Without this flush before commit, the buffered
        // tail would be missing from the file.
        s.flush();
        if (!f.commit()) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_QTextStreamValoresFormatados)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
