// The preview window driven by keys and buttons: paging, scrolling, zoom, the page box, and
// one rendering per showing.
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/MemTable.h"
#include "platform/report/Devices.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"

#include <QScrollBar>

namespace {

class Preview : public screen::ScreenTest {
protected:
    // A report of n lines of 10 mm: 26 to a page.
    void linhas(int n) {
        tabela.addField(QStringLiteral("N"), db::FieldType::Integer, 0);
        tabela.Open();
        for (int i = 1; i <= n; ++i) {
            tabela.Append();
            tabela.Fields(0).setValue(i);
            tabela.Post();
        }
        relatorio.addPipeline(QStringLiteral("T"), tabela);
        relatorio.dataPipeline = QStringLiteral("T");
        report::Band& d = relatorio.band(report::BandKind::Detail);
        d.height = 10;
        d.add<report::DBText>(QStringLiteral("N"), QStringLiteral("N"));
    }
    // The window on the report; passo drives it as the user would.
    void mostra(const std::function<void(TF_Preview&)>& passo) {
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
            auto& p = static_cast<TF_Preview&>(f);
            ASSERT_TRUE(screen::focus(p.NumEdit1));
            passo(p);
        });
        ExecutaPreview(relatorio);
        EXPECT_TRUE(modal().allRun());
        EXPECT_EQ(F_Preview, nullptr);
    }
    static void escolheZoom(TF_Preview& p, const QString& texto) {
        p.AdrockComboBox1->setText(texto);
        emit p.AdrockComboBox1->activated(p.AdrockComboBox1->ItemIndex());
    }

    db::MemTable tabela{QStringLiteral("T")};
    report::Report relatorio{QStringLiteral("R")};
};

TEST_F(Preview, KeysOnAOnePageReport) {
    linhas(3);
    mostra([](TF_Preview& p) {
        EXPECT_EQ(p.Caption(), QStringLiteral("Visualização"));
        EXPECT_EQ(p.AdrockComboBox1->Text(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(p.ppViewer1->PageCount(), 1);
        EXPECT_EQ(p.L_Status->Caption(), QStringLiteral("Página 1 de 1"));
        QScrollBar* v = p.ppViewer1->verticalScrollBar();
        ASSERT_GT(v->maximum(), 0);  // the page is taller than the window at page width
        EXPECT_EQ(v->value(), 0);

        screen::press(Qt::Key_Down);
        EXPECT_EQ(v->value(), v->singleStep());
        screen::press(Qt::Key_End);
        EXPECT_EQ(v->value(), v->maximum());
        screen::press(Qt::Key_Home);
        EXPECT_EQ(v->value(), 0);
        // Page Down scrolls ten steps, then stays on the only page at its bottom.
        screen::press(Qt::Key_PageDown);
        EXPECT_EQ(v->value(), std::min(v->maximum(), 10 * v->singleStep()));
        for (int i = 0; i < 200 && v->value() < v->maximum(); ++i) screen::press(Qt::Key_PageDown);
        screen::press(Qt::Key_PageDown);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        EXPECT_EQ(v->value(), v->maximum());
        screen::press(Qt::Key_PageUp);
        EXPECT_EQ(v->value(), v->maximum() - 10 * v->singleStep());
        screen::press(Qt::Key_Home, Qt::ControlModifier);
        screen::press(Qt::Key_PageUp);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        EXPECT_EQ(p.NumEdit1->Value(), 1);

        // Zoom: the entries set the viewer, the focus goes back to the page box, nothing renders again.
        escolheZoom(p, QStringLiteral("50%"));
        EXPECT_EQ(p.ppViewer1->ZoomPercentage(), 50);
        EXPECT_EQ(v->maximum(), 0);  // the whole page in view
        escolheZoom(p, QStringLiteral("Tamanho Normal"));
        EXPECT_EQ(p.ppViewer1->ZoomPercentage(), 100);
        escolheZoom(p, QStringLiteral("Página Inteira"));
        EXPECT_EQ(p.ppViewer1->zoomSetting(), TppViewer::ZoomSetting::WholePage);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_EQ(p.Renderizacoes(), 1);
        screen::snapshot(&p, QStringLiteral("preview_uma_pagina"));

        EXPECT_EQ(v->maximum(), 0);
        // The menu keys: Ctrl+Z to the zoom list, Ctrl+G back to the page box, Esc closes.
        screen::press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        screen::press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_EQ(p.Renderizacoes(), 1);
        screen::press(Qt::Key_Escape);
        EXPECT_TRUE(p.modalDone());
    });
}

TEST_F(Preview, PagesByButtonsKeysAndThePageBox) {
    linhas(70);
    mostra([](TF_Preview& p) {
        ASSERT_EQ(p.ppViewer1->PageCount(), 3);
        screen::press(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        EXPECT_EQ(p.NumEdit1->Value(), 3);
        screen::press(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        // End alone only scrolls.
        screen::press(Qt::Key_End);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        // At the bottom, Page Down goes to the top of the next page; at its top, Page Up back to the bottom.
        screen::press(Qt::Key_PageDown);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 2);
        EXPECT_EQ(p.ppViewer1->verticalScrollBar()->value(), 0);
        screen::press(Qt::Key_PageUp);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        EXPECT_EQ(p.ppViewer1->verticalScrollBar()->value(), p.ppViewer1->verticalScrollBar()->maximum());

        p.NumEdit1->SelectAll();
        screen::type(p.NumEdit1, QStringLiteral("3"));
        screen::press(Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        EXPECT_EQ(p.NumEdit1->Value(), 3);
        EXPECT_EQ(p.L_Status->Caption(), QStringLiteral("Página 3 de 3"));
        // Beyond the report: the last page.
        p.NumEdit1->SelectAll();
        screen::type(p.NumEdit1, QStringLiteral("9"));
        screen::press(Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);

        screen::click(p.SpeedButton3);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        screen::click(p.SpeedButton5);
        screen::click(p.SpeedButton5);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        screen::click(p.SpeedButton4);
        EXPECT_EQ(p.NumEdit1->Value(), 2);
        screen::click(p.SpeedButton6);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        screen::click(p.B_Sair);
    });
}

TEST_F(Preview, PrintsThroughTheDialogAndRendersAgainAtEveryShow) {
    linhas(3);
    QStringList impressos;
    ImpressoraFn impressora = DefineImpressora([&](report::Report& r) {
        impressos << QStringLiteral("%1 x%2 %3 p%4-%5")
                         .arg(r.printerName)
                         .arg(r.copies)
                         .arg(r.generate().pageCount())
                         .arg(r.fromPage)
                         .arg(r.toPage);
    });
    bool confirma = false;
    ExecutaPrintDialogFn dialogo = DefineExecutaPrintDialog([&](TPrintDialog& d) {
        d.PrinterName = QStringLiteral("Expedicao");
        d.Copies = 2;
        d.FromPage = d.ToPage = 1;
        return confirma;
    });
    int renderizacoes = 0;
    mostra([&](TF_Preview& p) {
        screen::click(p.B_Imprime);  // cancelled in the dialog
        confirma = true;
        screen::press(Qt::Key_P, Qt::ControlModifier);
        renderizacoes += p.Renderizacoes();
        screen::click(p.B_Sair);
    });
    // The screen device of the reports is the same window, rendered again for a new showing.
    report::setScreenDevice([](report::Report& r) { ExecutaPreview(r); });
    relatorio.device = report::Device::Screen;
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
        renderizacoes += static_cast<TF_Preview&>(f).Renderizacoes();
        f.setModalResult(ui::mrOk);
    });
    relatorio.Print();
    report::setScreenDevice({});
    DefineImpressora(std::move(impressora));
    DefineExecutaPrintDialog(std::move(dialogo));
    EXPECT_EQ(impressos, QStringList{QStringLiteral("Expedicao x2 1 p1-1")});
    EXPECT_EQ(renderizacoes, 2);
}

}  // namespace
