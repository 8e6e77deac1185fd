#pragma once
// The process's program launcher while an object of this class lives: it records every run and
// starts nothing. Detached runs answer `inicia` (started when it is not set); runs that wait
// answer `espera`, or when it is not set `inicia` (started, ended and exit code 0 when it answers true).
#include "platform/core/Programs.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace testing_support {

class ProgramasGravados final : public core::ProgramLauncher {
public:
    using Inicia = std::function<bool(const QString& programa, const QStringList& argumentos)>;
    using Espera = std::function<core::ProgramResult(const core::ProgramRun&)>;

    explicit ProgramasGravados(Inicia inicia = {}) : inicia(std::move(inicia)), anterior_(core::setProgramLauncher(this)) {}
    ~ProgramasGravados() override { core::setProgramLauncher(anterior_); }
    ProgramasGravados(const ProgramasGravados&) = delete;
    ProgramasGravados& operator=(const ProgramasGravados&) = delete;

    core::ProgramResult run(const core::ProgramRun& pedido) override {
        pedidos << pedido;
        core::ProgramResult r;
        if (pedido.wait == core::ProgramWait::Detached) {
            r.started = inicia ? inicia(pedido.program, pedido.arguments) : true;
            return r;
        }
        if (espera) return espera(pedido);
        r.started = r.finished = inicia ? inicia(pedido.program, pedido.arguments) : true;
        r.exitCode = r.started ? 0 : -1;
        return r;
    }

    // Each run as "program arg arg", in order.
    QStringList linhas() const {
        QStringList l;
        for (const core::ProgramRun& p : pedidos) l << (QStringList{p.program} + p.arguments).join(QLatin1Char(' '));
        return l;
    }
    // The runs that wait go to the system's launcher (stand-in programs put first on PATH).
    void esperaNoSistema() {
        espera = [](const core::ProgramRun& pedido) { return core::systemLauncher().run(pedido); };
    }

    // Detached runs and waited runs of the desktop's opener ("xdg-open") are written into
    // `abertos` as "program arg arg" and never started; other waited runs go to the system's
    // launcher (stand-in programs put first on PATH).
    void registraAberturas(QStringList& abertos) {
        inicia = [&abertos](const QString& programa, const QStringList& argumentos) {
            abertos << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
            return true;
        };
        espera = [&abertos](const core::ProgramRun& pedido) {
            if (pedido.program != QLatin1String("xdg-open")) return core::systemLauncher().run(pedido);
            abertos << pedido.program + QLatin1Char(' ') + pedido.arguments.join(QLatin1Char(' '));
            core::ProgramResult r;
            r.started = r.finished = true;
            r.exitCode = 0;
            return r;
        };
    }

    Inicia inicia;
    Espera espera;
    QList<core::ProgramRun> pedidos;

private:
    core::ProgramLauncher* anterior_;
};

}  // namespace testing_support
