/*
 * Runs external programs through a replaceable launcher. runProgram uses the one set by
 * setProgramLauncher, or the QProcess-based one when none is set. The installed pointer is shared
 * by the whole process and has no lock.
 */
#include "platform/core/Programs.h"

#include <QProcess>
#include <QStandardPaths>

namespace core {

namespace {

class SystemLauncher final : public ProgramLauncher {
public:
    ProgramResult run(const ProgramRun& pedido) override {
        ProgramResult r;
        // A name with a slash is used as given; if a bare name is not found, the result keeps
        // started false.
        const QString caminho = pedido.program.contains(QLatin1Char('/')) ? pedido.program
                                                                          : QStandardPaths::findExecutable(pedido.program);
        if (caminho.isEmpty()) return r;
        if (pedido.wait == ProgramWait::Detached) {
            r.started = QProcess::startDetached(caminho, pedido.arguments);
            return r;
        }
        QProcess processo;
        processo.setProcessChannelMode(QProcess::SeparateChannels);
        processo.start(caminho, pedido.arguments, pedido.input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
        r.started = processo.waitForStarted(pedido.timeoutMs);
        if (!r.started) return r;
        if (!pedido.input.isEmpty()) {
            processo.write(pedido.input);
            processo.closeWriteChannel();
        }
        // -1 waits without limit. With Timeout the start and the run each get the full timeoutMs,
        // so 30000 can mean up to a minute.
        r.finished = processo.waitForFinished(pedido.wait == ProgramWait::Timeout ? pedido.timeoutMs : -1);
        if (!r.finished) {
            processo.kill();
            // Gives the killed process a second to end before its QProcess is destroyed; exitCode
            // stays -1.
            processo.waitForFinished(1000);
            return r;
        }
        r.exitCode = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
        r.output = processo.readAllStandardOutput();
        r.errors = processo.readAllStandardError();
        return r;
    }
};

ProgramLauncher*& instalado() {
    static ProgramLauncher* launcher = nullptr;
    return launcher;
}

}  // namespace

ProgramLauncher& systemLauncher() {
    static SystemLauncher launcher;
    return launcher;
}

ProgramLauncher* setProgramLauncher(ProgramLauncher* launcher) {
    // Never null, so the caller can pass it back later to restore the earlier launcher.
    ProgramLauncher* anterior = instalado() ? instalado() : &systemLauncher();
    instalado() = launcher == &systemLauncher() ? nullptr : launcher;
    return anterior;
}

ProgramResult runProgram(const ProgramRun& run) { return (instalado() ? *instalado() : systemLauncher()).run(run); }

}  // namespace core
