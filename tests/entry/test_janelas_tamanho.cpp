// Every window a clerk meets on the road fits a 1366×768 screen with its window manager's
// frame, and opens inside the screen's working area.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/U_Nota_Entrada_Impressao.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/core/Settings.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "test_nota_entrada_lista_fixture.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"
#include "xmlimport/U_Dados_XML_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

namespace {

// The smallest screen the product is used on, less what a window manager draws around a
// window (borders and title bar) and the panel it keeps at an edge.
constexpr int kLargura = 1366 - 2 * 4;
constexpr int kAltura = 768 - 4 - 30 - 32;

// A window as a clerk reaches it: its list (the owner, freed afterwards) creates it.
struct Janela {
    const char* nome;
    std::function<ui::Form*(ui::Form*& dono)> cria;
    // What a show adds to the window before it appears (the tall item window, say).
    std::function<void(ui::Form&)> prepara = {};
    // Its body is seen whole, totals included, with no scrolling.
    bool inteira = false;
    // The point size of the desktop font it is seen in; 0: the test platform's own.
    int pontos = 0;
};

void PrintTo(const Janela& janela, std::ostream* os) { *os << janela.nome; }

// The screen is chosen when a process starts its application. A case that needs the small
// screen in a process an earlier case started on another runs again in a process of its own.
void rodaNumProcessoProprio() {
    const ::testing::TestInfo* caso = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(caso->test_suite_name()), QLatin1String(caso->name()))});
    ASSERT_TRUE(p.waitForStarted()) << p.errorString().toStdString();
    const bool terminou = p.waitForFinished(120000);
    if (!terminou) {
        p.kill();
        p.waitForFinished();
    }
    const QString saida = QString::fromLocal8Bit(p.readAll());
    EXPECT_TRUE(terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 1 test."))) << saida.toStdString();
}

class JanelasNaTela : public screen::ScreenTest, public ::testing::WithParamInterface<Janela> {
protected:
    void SetUp() override {
        telaPequena = screen::useScreenSize(1366, 768);
        screen::ScreenTest::SetUp();
        if (telaPequena) banco = std::make_unique<testing_frame::LibraryOnDatabase>();
    }
    void TearDown() override {
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    bool telaPequena = false;  // the process's screen is the small one
};

TEST_P(JanelasNaTela, TheWindowFitsTheSmallestScreenAndOpensInsideIt) {
    if (!telaPequena) {
        rodaNumProcessoProprio();
        return;
    }
    const Janela& janela = GetParam();
    const QFont letraDaPlataforma = QApplication::font();
    const auto restaura = qScopeGuard([&] { QApplication::setFont(letraDaPlataforma); });
    if (janela.pontos > 0) {
        QFont letra = letraDaPlataforma;
        letra.setPointSize(janela.pontos);
        QApplication::setFont(letra);
    }
    ui::Form* dono = nullptr;
    ui::Form* f = janela.cria(dono);
    ASSERT_TRUE(f);
    if (janela.prepara) janela.prepara(*f);
    f->centre();
    f->show();
    screen::settle();
    const QSize tamanho = f->frameGeometry().size().expandedTo(f->minimumSizeHint());
    EXPECT_LE(tamanho.width(), kLargura) << janela.nome;
    EXPECT_LE(tamanho.height(), kAltura) << janela.nome;
    // The layout can shrink to the screen: nothing forces a larger window.
    EXPECT_LE(f->minimumSize().width(), kLargura) << janela.nome;
    EXPECT_LE(f->minimumSize().height(), kAltura) << janela.nome;
    if (janela.inteira) {
        auto* rolagem = f->findChild<QScrollArea*>(QStringLiteral("RolagemCorpo"));
        ASSERT_TRUE(rolagem) << janela.nome;
        EXPECT_EQ(rolagem->verticalScrollBar()->maximum(), 0) << janela.nome << ": the body scrolls";
        EXPECT_LE(rolagem->widget()->minimumSizeHint().height(), rolagem->viewport()->height()) << janela.nome;
    }
    const QRect area = f->screen()->availableGeometry();
    EXPECT_GE(f->frameGeometry().left(), area.left()) << janela.nome;
    EXPECT_GE(f->frameGeometry().top(), area.top()) << janela.nome;
    EXPECT_TRUE(area.contains(f->frameGeometry())) << janela.nome;
    screen::snapshot(f, QStringLiteral("janela-") + QLatin1String(janela.nome));
    f->hide();
    ui::Free(dono ? dono : f);
    if (dono == F_Titulo_Pagar) F_Titulo_Pagar = nullptr;
}

// The item window grows when its lower tabs are shown.
void itemAlto(ui::Form& f) {
    auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
    t.TabSheet2->setTabVisible(true);
    t.AjustaForm();
}

ui::Form* listaNotas(ui::Form*& dono) {
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>();
    dono = F_Nota_Entrada_Novo;
    return F_Nota_Entrada_Novo;
}
ui::Form* listaTitulos(ui::Form*& dono) {
    F_Titulo_Pagar = ui::CreateForm<TF_Titulo_Pagar>();
    dono = F_Titulo_Pagar;
    return F_Titulo_Pagar;
}
ui::Form* listaBancos(ui::Form*& dono) {
    F_Banco = ui::CreateForm<TF_Banco>();
    dono = F_Banco;
    return F_Banco;
}

const Janela kJanelas[] = {
    {"F_Nota_Entrada_Novo", listaNotas},
    // Every tab and the lower tabs shown, in the 10-point font of a clerk's desktop.
    {"F_Nota_Entrada_Detalhe_Novo", [](ui::Form*& d) -> ui::Form* { listaNotas(d); return F_Nota_Entrada_Detalhe_Novo; }, {}, true, 10},
    {"F_Nota_Entrada_Impressao",
     [](ui::Form*& d) -> ui::Form* {
         listaNotas(d);
         return ui::CreateForm<TF_Nota_Entrada_Impressao>(F_Nota_Entrada_Novo, F_Nota_Entrada_Novo->DS_Nota_Entrada);
     }},
    {"F_PesquisaGlobal2", [](ui::Form*&) -> ui::Form* { return ui::CreateForm<TF_PesquisaGlobal2>(); }},
    {"F_PesquisaGlobal", [](ui::Form*&) -> ui::Form* { return ui::CreateForm<TF_PesquisaGlobal>(); }},
    {"F_Nota_Entrada_Detalhe_Item_Novo", [](ui::Form*& d) -> ui::Form* { listaNotas(d); return F_Nota_Entrada_Detalhe_Item_Novo; }},
    {"F_Nota_Entrada_Detalhe_Item_Novo_alto",
     [](ui::Form*& d) -> ui::Form* { listaNotas(d); return F_Nota_Entrada_Detalhe_Item_Novo; }, itemAlto},
    {"F_Dados_XML_Novo", [](ui::Form*& d) -> ui::Form* { listaNotas(d); return F_Nota_Entrada_Novo->F_Dados_XML_Novo; }},
    {"F_Nota_Entrada_DE_PARA_Produtos_V3_Novo",
     [](ui::Form*&) -> ui::Form* { return ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(); }},
    {"F_Titulo_Pagar", listaTitulos},
    {"F_Titulo_Pagar_Detalhe", [](ui::Form*& d) -> ui::Form* { listaTitulos(d); return F_Titulo_Pagar_Detalhe; }},
    {"F_Titulo_Pagar_Detalhe_Modalidade",
     [](ui::Form*& d) -> ui::Form* { listaTitulos(d); return F_Titulo_Pagar_Detalhe_Modalidade; }},
    {"F_Banco", listaBancos},
    {"F_Banco_Detalhe", [](ui::Form*& d) -> ui::Form* { listaBancos(d); return F_Banco->F_Banco_Detalhe; }},
};

INSTANTIATE_TEST_SUITE_P(Janelas, JanelasNaTela, ::testing::ValuesIn(kJanelas),
                         [](const ::testing::TestParamInfo<Janela>& i) { return std::string(i.param.nome); });

}  // namespace

namespace {

// The list left maximised opens maximised the next time; left normal, it opens normal.

}  // namespace

namespace {

class CampoChave : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
    }
    void TearDown() override {
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
};

// A typed key is seen whole: with the cursor after its last digit, its first digit is still in sight.
TEST_F(CampoChave, TheAccessKeyFieldShowsAWholeKey) {
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo, testing_entry::Liberador> d(ui::CreateForm<TF_Nota_Entrada_Detalhe_Novo>());
    d->show();
    screen::settle();
    QLineEdit* e = d->DBEdit_ChaveAcessoNFe;
    e->setText(QStringLiteral("35260320304050000170550010000088011000088018"));
    e->setCursorPosition(44);
    screen::settle();
    EXPECT_EQ(e->cursorPositionAt(QPoint(4, e->height() / 2)), 0) << e->width();
}

}  // namespace
