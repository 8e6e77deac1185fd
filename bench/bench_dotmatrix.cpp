// A full single-sheet invoice page (66 rows of 136 columns, about 200 texts in three fonts):
// placing it, its text dump, its ESC/P bytes and drawing it as the preview does. Target: dump
// and drawing of one page under 5 ms.
#include "platform/dotmatrix/Despejo.h"
#include "platform/dotmatrix/EscP.h"
#include "platform/dotmatrix/Preview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace dotmatrix;

namespace {

// Fills one 66 by 136 page with a fixed invoice, then times four things done with it. The placing
// benchmark runs preenche in its loop on one TRDprint. The dump, ESC/P and drawing benchmarks fill
// the page once before their loop and time just the conversion of the resulting Job. They share no
// state, so they can run in any order or alone.
void preenche(TRDprint& rd) {
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 136;
    rd.FonteTamanhoPadrao = S17cpp;
    rd.Abrir();
    // ImpF takes a font for this one text, while Imp has no font argument and leaves the text to
    // FonteTamanhoPadrao.
    rd.ImpF(3, 120, QStringLiteral("000123"), expandido);
    for (int l = 8; l <= 20; ++l) {
        rd.Imp(l, 2, QStringLiteral("FORNECEDOR DE CARNES E DERIVADOS LTDA - ENDEREÇO %1").arg(l));
        rd.Imp(l, 80, QStringLiteral("12.345.678/0001-90"));
    }
    for (int item = 0; item < 20; ++item) {
        // Items take rows 25 to 44, clear of the header rows 8 to 20 and of row 55. The page holds
        // 1 + 13×2 + 20×8 + 1 + 5 = 193 texts.
        const int l = 25 + item;
        rd.Imp(l, 2, QStringLiteral("%1").arg(1000 + item));
        rd.Imp(l, 10, QStringLiteral("CARNE BOVINA CONGELADA CORTE %1").arg(item));
        rd.Imp(l, 60, QStringLiteral("0201.30.00"));
        rd.Imp(l, 75, QStringLiteral("KG"));
        rd.Imp(l, 80, QStringLiteral("  1.234,567"));
        rd.Imp(l, 95, QStringLiteral("     12,34"));
        rd.Imp(l, 110, QStringLiteral(" 15.234,99"));
        rd.Imp(l, 125, QStringLiteral("12,0"));
    }
    rd.ImpF(55, 60, QStringLiteral("ABC-1234"), comp12);
    for (int l = 58; l <= 62; ++l) rd.Imp(l, 2, QStringLiteral("OBSERVAÇÕES DA NOTA, LINHA %1").arg(l));
}

void BM_PlaceAPage(benchmark::State& state) {
    TRDprint rd;
    for (auto _ : state) {
        preenche(rd);
        benchmark::DoNotOptimize(rd.job());
    }
}
BENCHMARK(BM_PlaceAPage)->Unit(benchmark::kMicrosecond);

void BM_DumpAPage(benchmark::State& state) {
    TRDprint rd;
    preenche(rd);
    const Job job = rd.job();
    for (auto _ : state) benchmark::DoNotOptimize(despejo(job));
}
BENCHMARK(BM_DumpAPage)->Unit(benchmark::kMicrosecond);

void BM_EscPOfAPage(benchmark::State& state) {
    TRDprint rd;
    preenche(rd);
    const Job job = rd.job();
    for (auto _ : state) benchmark::DoNotOptimize(escp(job));
}
BENCHMARK(BM_EscPOfAPage)->Unit(benchmark::kMicrosecond);

void BM_DrawAPage(benchmark::State& state) {
    TRDprint rd;
    preenche(rd);
    const Job job = rd.job();
    const QSizeF papel = tamanhoDoPapel(job.formato);
    // The paper size is scaled by the same 96 that desenhaPagina receives below, so the two must
    // change together. int() drops a fraction of a pixel.
    QImage imagem(int(papel.width() * 96), int(papel.height() * 96), QImage::Format_RGB32);
    for (auto _ : state) {
        // Clearing is part of the measured time; without it each pass would paint over the
        // previous one.
        imagem.fill(Qt::white);
        QPainter painter(&imagem);
        desenhaPagina(painter, job, 0, 96);
    }
}
BENCHMARK(BM_DrawAPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // It lets the run work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
