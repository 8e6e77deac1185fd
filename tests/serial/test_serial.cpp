// The serial port and its packet splitter through a pseudo-terminal pair: the test writes on
// the master side what a bar-code reader would send; the port is opened on the slave's name.
#include "platform/core/Exceptions.h"
#include "platform/serial/ComLed.h"
#include "platform/serial/PacketSplitter.h"
#include "platform/serial/PortSetup.h"
#include "platform/serial/SerialPort.h"
#include "tests/support/Screen.h"

#include <QSignalSpy>

#include <pty.h>
#include <unistd.h>

namespace {

// Owns both descriptors until destruction. Holding the slave end open here as well means the
// terminal still has an open slave side after the port under test has closed its own.
class Pty {
public:
    Pty() {
        char nome[256] = {};
        // A failed openpty is only recorded in ok, because gtest's fatal assertions don't belong
        // in a constructor; SetUp checks the flag. The descriptors start at -1, so the destructor
        // closes only what was really opened.
        ok = openpty(&master, &slave, nome, nullptr, nullptr) == 0;
        name = QString::fromLocal8Bit(nome);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    // The assertion makes a short write fail the test, but it returns from this function only: the
    // calling test carries on with its next line.
    void write(const QByteArray& bytes) const { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }

    bool ok = false;
    int master = -1, slave = -1;
    QString name;
};

class SerialPty : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        ASSERT_TRUE(pty.ok);
        serial::PortSettings s;
        s.port = pty.name;
        s.flowControl = serial::FlowControl::None;
        porta.setSettings(s);
    }
    // Declared before porta, so it is destroyed after it: the terminal outlives the port that has
    // it open.
    Pty pty;
    serial::SerialPort porta;
};

TEST_F(SerialPty, APacketArrivesWholeOrSplitAcrossTwoWritesTrimmedOfControlCharacters) {
    QSignalSpy ligada(&porta, &serial::SerialPort::connectedChanged);
    porta.Open();
    ASSERT_TRUE(porta.Connected());
    ASSERT_EQ(ligada.count(), 1);
    EXPECT_TRUE(ligada.at(0).at(0).toBool());

    serial::PacketSplitter divisor;
    divisor.setDevice(porta.device());
    QSignalSpy pacotes(&divisor, &serial::PacketSplitter::packet);

    // The literal is cut after \x02 because a hex escape takes every hex digit that follows and
    // would swallow 12345. The control character inside the line is dropped and CR LF ends it,
    // giving 2379012345.
    pty.write("23790\x02" "12345\r\n");
    // wait runs the event loop, which lets the port deliver its bytes, and returns at the first
    // packet or after five seconds.
    ASSERT_TRUE(pacotes.wait(5000));
    EXPECT_EQ(pacotes.takeFirst().at(0).toString(), QStringLiteral("2379012345"));

    pty.write("8419");
    // The first half alone makes no packet.
    EXPECT_FALSE(pacotes.wait(200));
    // Completes the 8419 the splitter is still holding. takeFirst emptied the spy earlier, so the
    // entry read next can only be this packet.
    pty.write("0000\r\n");
    ASSERT_TRUE(pacotes.wait(5000));
    EXPECT_EQ(pacotes.takeFirst().at(0).toString(), QStringLiteral("84190000"));

    porta.Close();
    EXPECT_FALSE(porta.Connected());
    // One signal for opening and one for closing.
    EXPECT_EQ(ligada.count(), 2);
}

TEST_F(SerialPty, ALineLongerThanTheCapIsDroppedUpToItsTerminator) {
    porta.Open();
    serial::PacketSplitter divisor;
    divisor.setMaxSize(100);
    divisor.setDevice(porta.device());
    QSignalSpy pacotes(&divisor, &serial::PacketSplitter::packet);
    // 10240 sevens against a cap of 100. The 99 written next still belongs to the same overlong
    // line, so it must vanish with it; the first packet to come out is OK.
    pty.write(QByteArray(10 * 1024, '7'));
    pty.write("99\r\nOK\r\n");
    ASSERT_TRUE(pacotes.wait(5000));
    ASSERT_EQ(pacotes.count(), 1);
    EXPECT_EQ(pacotes.at(0).at(0).toString(), QStringLiteral("OK"));
}

TEST(PortSetup, TheDialogsTextsMapToTheSettingsBothWays) {
    // Runs all 5 x 3 x 3 = 45 combinations. If two values shared one dialog text, at least one of
    // them would come back changed.
    for (serial::Parity p : {serial::Parity::None, serial::Parity::Even, serial::Parity::Odd, serial::Parity::Mark, serial::Parity::Space})
        for (serial::StopBits b : {serial::StopBits::One, serial::StopBits::OneAndHalf, serial::StopBits::Two})
            for (serial::FlowControl c : {serial::FlowControl::None, serial::FlowControl::Hardware, serial::FlowControl::Software}) {
                serial::PortSettings s;
                s.parity = p;
                s.stopBits = b;
                s.flowControl = c;
                const serial::PortSettings volta = serial::fromDialog(serial::toDialog(s));
                EXPECT_EQ(volta.parity, p);
                EXPECT_EQ(volta.stopBits, b);
                EXPECT_EQ(volta.flowControl, c);
            }
    // The round trip alone would also pass with wrong captions that happen to match each other, so
    // one text is pinned down literally.
    EXPECT_EQ(serial::toDialog(serial::PortSettings{.parity = serial::Parity::Odd}).parity, QStringLiteral("Ímpar"));
}

TEST(PacketSplitter, StartStringAndStopStringSplitLatin1Text) {
    serial::PacketSplitter divisor;
    divisor.setStartString(QStringLiteral("@"));
    divisor.setStopString(QStringLiteral("#"));
    QStringList recebidos;
    QObject::connect(&divisor, &serial::PacketSplitter::packet, [&](const QString& t) { recebidos << t; });
    // \xf3 is ó in Latin-1, and the literal is cut there because d is a hex digit too. "lixo"
    // comes before the start string and "resto" between a stop and the next start, so both are
    // discarded, while "Código" is joined across the two calls.
    divisor.feed("lixo@C\xf3" "d");
    divisor.feed("igo#resto@2#");
    EXPECT_EQ(recebidos, (QStringList{QStringLiteral("Código"), QStringLiteral("2")}));
}

TEST_F(SerialPty, OneAndAHalfStopBitsAreRefusedAndThePortStaysClosed) {
    serial::PortSettings s = porta.Settings();
    s.stopBits = serial::StopBits::OneAndHalf;
    porta.setSettings(s);
    // setSettings takes the value without complaint; the refusal comes from Open.
    EXPECT_THROW(porta.Open(), core::Exception);
    EXPECT_FALSE(porta.Connected());
}

TEST_F(SerialPty, AMissingPortRaisesWithItsName) {
    serial::PortSettings s = porta.Settings();
    s.port = QStringLiteral("/dev/palun-sem-porta");
    porta.setSettings(s);
    try {
        porta.Open();
        FAIL() << "opened";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/dev/palun-sem-porta"))) << e.Message().toStdString();
    }
}

TEST_F(SerialPty, TheSetUpDialogChangesTheSettingsAndTheLampFollowsThePort) {
    serial::ComLed lampada(nullptr);
    int mudancas = 0;
    lampada.OnChange = [&](QObject*) { ++mudancas; };
    lampada.setPort(&porta);
    ui::SerialSettings escolha = serial::toDialog(porta.Settings());
    escolha.baudRate = 19200;
    // The answer is queued before SetupPort runs, since that call is what brings up the dialog.
    dialogs().expectSerialSetup(escolha);
    ASSERT_TRUE(serial::SetupPort(porta));
    EXPECT_EQ(porta.Settings().baudRate, 19200);
    EXPECT_EQ(porta.Settings().port, pty.name);
    porta.Open();
    EXPECT_TRUE(lampada.Lit());
    porta.Close();
    EXPECT_FALSE(lampada.Lit());
    // Attaching the port and changing its baud rate don't count as changes: only the opening and
    // the closing do.
    EXPECT_EQ(mudancas, 2);
    // Cancelled: nothing changes.
    dialogs().expectSerialSetup(escolha, false);
    EXPECT_FALSE(serial::SetupPort(porta));
}

}  // namespace
