// An outside call made from a screen: it runs off the UI thread, the screen keeps painting
// with the hour-glass, the user's input is held, and after the delay the wait window offers
// Cancel, which ends the call as a time-out would, with the form usable again.
#include "fakes/HostilePeer.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/WaitWindow.h"
#include "tests/support/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/QTest>

#include <functional>

namespace {

class WaitWindowTest : public screen::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        previousWaiter = core::setWaiter(ui::waitWithWindow);
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        core::Settings s;
        s.setValue(QStringLiteral("Ui/WaitWindowDelayMs"), 0);
        s.setValue(QStringLiteral("Http/IdleTimeoutMs"), 100000);
        s.setValue(QStringLiteral("Http/ReadTimeoutMs"), 100000);
        form = new ui::Form(nullptr, QStringLiteral("F_Teste"));
        edit = new ui::Edit(form, QStringLiteral("edtNota"));
        grava = new ui::Button(form, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(edit);
        layout->addWidget(grava);
    }
    void TearDown() override {
        ui::setWaitWindowObserver({});
        core::setWaiter(previousWaiter);
        ui::Free(form);
        core::Settings::setFileForTests({});
        ScreenTest::TearDown();
    }
    QTemporaryDir dir;
    core::Waiter previousWaiter;
    ui::Form* form = nullptr;
    ui::Edit* edit = nullptr;
    ui::Button* grava = nullptr;
};

TEST_F(WaitWindowTest, APeerThatNeverAnswersIsCancelledAndTheFormIsUsableAgain) {
    fakes::HostilePeer peer("", fakes::HostilePeer::Body::None);
    peer.start();
    net::HttpClient client;
    QStringList gravados;
    grava->OnClick = [&](QObject*) {
        client.get(peer.baseUrl() + QStringLiteral("/status?chave=1"));
        gravados << edit->Text();  // what the save would store after the reply
    };
    screen::show(*form);
    screen::typeAndLeave(edit, QStringLiteral("123"));

    int janelas = 0;
    QString descricao;
    bool ampulheta = false;
    ui::setWaitWindowObserver([&](QDialog& janela) {
        ++janelas;
        descricao = janela.findChild<QLabel*>(QStringLiteral("lblAguarde"))->text();
        ampulheta = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // The user's typing and clicks on the form are held while the call runs.
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
        QApplication::sendEvent(edit, &tecla);
        QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2), grava->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grava, &clique);
        janela.findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
    });
    screen::click(grava);

    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(descricao, QStringLiteral("Comunicando com %1/status").arg(peer.baseUrl()));
    EXPECT_TRUE(ampulheta);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("Comunicação cancelada pelo usuário: %1/status?chave=1").arg(peer.baseUrl()));
    EXPECT_TRUE(gravados.isEmpty()) << "nothing stored";
    EXPECT_EQ(edit->Text(), QStringLiteral("123")) << "the key typed during the call was held";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), QStringLiteral("F_Aguarde"));

    // The form takes input again, and a call that is answered shows no window.
    edit->Clear();
    screen::typeAndLeave(edit, QStringLiteral("77"));
    EXPECT_EQ(edit->Text(), QStringLiteral("77"));
    fakes::HostilePeer rapido("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok", fakes::HostilePeer::Body::None);
    rapido.start();
    core::Settings().setValue(QStringLiteral("Ui/WaitWindowDelayMs"), 60000);
    grava->OnClick = [&](QObject*) {
        EXPECT_EQ(client.get(rapido.baseUrl() + QStringLiteral("/status")).body, QByteArray("ok"));
        gravados << edit->Text();
    };
    screen::click(grava);
    EXPECT_EQ(gravados, QStringList{QStringLiteral("77")});
    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(errors.size(), 1);
}

}  // namespace

namespace {

// The wait window as a user reaches it: a mouse click on "Cancelar" and an Esc, both through
// the window's QWindow, while the peer stalls. The call ends cancelled and nothing is stored.
TEST_F(WaitWindowTest, ARealClickOnCancelarAndAnEscEndTheStalledCall) {
    const struct {
        const char* caso;
        std::function<void(QDialog&)> gesto;
    } casos[] = {
        {"mouse click on Cancelar",
         [](QDialog& janela) {
             auto* botao = janela.findChild<QPushButton*>(QStringLiteral("btnCancelar"));
             QWindow* w = janela.windowHandle();
             QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(botao->mapToGlobal(botao->rect().center())));
         }},
        {"Esc", [](QDialog& janela) { QTest::keyClick(janela.windowHandle(), Qt::Key_Escape); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        errors.clear();
        fakes::HostilePeer peer("", fakes::HostilePeer::Body::None);
        peer.start();
        net::HttpClient client;
        client.setTimeouts(2000, 5000);  // ends the wait when the gesture is lost
        QStringList gravados;
        grava->OnClick = [&](QObject*) {
            client.post(peer.baseUrl() + QStringLiteral("/envia"), "arquivo=lote", "application/x-www-form-urlencoded");
            gravados << QStringLiteral("enviado");
        };
        screen::show(*form);
        QString depois;
        ui::setWaitWindowObserver([&](QDialog& janela) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
            c.gesto(janela);
            depois = janela.findChild<QLabel*>(QStringLiteral("lblAguarde"))->text();
        });
        screen::click(grava);
        EXPECT_EQ(depois, QStringLiteral("Cancelando..."));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Comunicação cancelada pelo usuário"))) << errors[0].toStdString();
        EXPECT_TRUE(gravados.isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), QStringLiteral("F_Aguarde"));
        ui::setWaitWindowObserver({});
        peer.stop();
    }
}

}  // namespace
