// 100 slip PDFs through the slip object against the same 100 pages of static texts and
// rectangles drawn straight on a PDF writer (one file a page in both). Target: the slips
// within 4 times the straight drawing.
#include "platform/cobranca/Titulo.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace cobranca;

namespace {

constexpr int kTitulos = 100;

// Odd numbers get bank 237 with carteira 09 and even ones bank 1 with carteira 18, so the two
// choices must change together. For i = 3 the slip has number 1003, is due on 31/12/2026 and is
// worth 104.11.
void preenche(TgbTitulo& t, int i) {
    t.Cedente.ContaBancaria.Banco.Codigo = i % 2 ? QStringLiteral("237") : QStringLiteral("1");
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Cedente.CodigoConvenio = QStringLiteral("1234567");
    t.Cedente.Nome = QStringLiteral("FRIGOVALE ALIMENTOS LTDA");
    t.Sacado.Nome = QStringLiteral("EMPORIO CENTRAL LTDA %1").arg(i);
    t.Carteira = i % 2 ? QStringLiteral("09") : QStringLiteral("18");
    t.NossoNumero = QString::number(1000 + i);
    t.NumeroDocumento = QStringLiteral("1410-%1").arg(i);
    t.DataVencimento = QDate(2026, 12, 28).addDays(i);
    t.ValorDocumento = MoedaDe(100 + i * 1.37);
    // The list is replaced, not extended, so a reused title does not gather instructions from the
    // slips before it.
    t.Instrucoes = {QStringLiteral("  "), QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")};
}

void BM_GerarPDF100(benchmark::State& state) {
    QTemporaryDir dir;
    // One object serves all the slips, and preenche sets the same fields again before each PDF.
    TgbTitulo t;
    for (auto _ : state)
        for (int i = 0; i < kTitulos; ++i) {
            preenche(t, i);
            t.GerarPDF(dir.filePath(QStringLiteral("b%1.pdf").arg(i)));
        }
}
BENCHMARK(BM_GerarPDF100)->Unit(benchmark::kMillisecond);

// The slip's fixed content: about 90 texts, 40 boxes and the 114 bars.
void BM_PdfDireto100(benchmark::State& state) {
    // The directory and the fonts are made before the loop, so only the writing of the pages is
    // timed.
    QTemporaryDir dir;
    QFont pequena(QStringLiteral("Sans"));
    pequena.setPointSizeF(6);
    QFont normal(QStringLiteral("Sans"));
    normal.setPointSizeF(9);
    for (auto _ : state)
        for (int i = 0; i < kTitulos; ++i) {
            QPdfWriter w(dir.filePath(QStringLiteral("d%1.pdf").arg(i)));
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setResolution(1200);
            QPainter p(&w);
            // At 1200 dots per inch a millimetre is about 47.24 units, so the positions below can
            // be given in millimetres.
            const double mm = 1200 / 25.4;
            for (int k = 0; k < 45; ++k) {
                // Four boxes a row, with k / 4 as a whole-number division. Box 6 falls in column 2
                // of row 1, at 100 mm from the left and 28 mm from the top.
                const QRectF caixa(10 * mm + (k % 4) * 45 * mm, (20 + (k / 4) * 8) * mm, 45 * mm, 8 * mm);
                p.drawRect(caixa);
                p.setFont(pequena);
                p.drawText(caixa.adjusted(mm, 0.5 * mm, 0, 0), QStringLiteral("Rótulo %1").arg(k));
                p.setFont(normal);
                p.drawText(caixa.adjusted(mm, 3.8 * mm, 0, 0), QStringLiteral("Conteúdo %1 do título %2").arg(k).arg(i));
            }
            // With no pen, each bar is only its filled 0.4 mm, without an outline to widen it.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (int b = 0; b < 114; ++b) p.drawRect(QRectF((10 + b * 0.9) * mm, 250 * mm, 0.4 * mm, 13 * mm));
        }
}
BENCHMARK(BM_PdfDireto100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, since the platform plugin is chosen there;
    // offscreen lets the fonts and painting work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
