// The system's launcher: no shell between the caller and the program, the three ways of
// waiting, the standard input handed over, and what a failure looks like.
#include "platform/core/Programs.h"

#include <gtest/gtest.h>

namespace {

TEST(Programs, TheThreeWaysOfWaiting) {
    using core::ProgramWait;
    struct Caso {
        const char* nome;
        core::ProgramRun pedido;
        bool iniciou, terminou;
        // -1 stands for having no exit code: the run was detached, timed out, never started or was
        // ended by a signal. Of these only the signal case counts as finished.
        int codigo;
        QByteArray saida, erros;
    };
    const QString sh = QStringLiteral("sh");
    // The first row names no way of waiting and runs detached, so its exit code 7 is not seen. In
    // "nao responde", exec replaces the shell with sleep, so the process that outlasts the 200 ms
    // limit is sleep itself and not a child of sh.
    const std::vector<Caso> casos{
        {"desanexado", {sh, {QStringLiteral("-c"), QStringLiteral("exit 7")}}, true, false, -1, {}, {}},
        {"ate o codigo", {sh, {QStringLiteral("-c"), QStringLiteral("echo ok; echo ruim >&2; exit 3")}, ProgramWait::UntilExit},
         true, true, 3, "ok\n", "ruim\n"},
        {"com tempo limite", {sh, {QStringLiteral("-c"), QStringLiteral("exit 0")}, ProgramWait::Timeout, 5000}, true, true, 0, {}, {}},
        {"nao responde", {sh, {QStringLiteral("-c"), QStringLiteral("exec sleep 20")}, ProgramWait::Timeout, 200}, true, false, -1, {}, {}},
        {"entrada", {QStringLiteral("cat"), {}, ProgramWait::Timeout, 5000, "linha 1\nlinha 2"}, true, true, 0, "linha 1\nlinha 2", {}},
        // One argument stays one argument: no shell reads it.
        {"sem shell", {QStringLiteral("printf"), {QStringLiteral("%s|"), QStringLiteral("a; echo b"), QStringLiteral("$HOME")}, ProgramWait::UntilExit},
         true, true, 0, "a; echo b|$HOME|", {}},
        {"programa ausente", {QStringLiteral("palun-programa-que-nao-existe"), {}, ProgramWait::UntilExit}, false, false, -1, {}, {}},
        {"morto por sinal", {sh, {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, ProgramWait::UntilExit}, true, true, -1, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const core::ProgramResult r = core::systemLauncher().run(c.pedido);
        EXPECT_EQ(r.started, c.iniciou);
        EXPECT_EQ(r.finished, c.terminou);
        EXPECT_EQ(r.exitCode, c.codigo);
        EXPECT_EQ(r.output, c.saida);
        EXPECT_EQ(r.errors, c.erros);
        // Finishing is not enough: the process killed by a signal started and finished, but its
        // code of -1 keeps it from succeeding.
        EXPECT_EQ(r.succeeded(), c.iniciou && c.terminou && c.codigo == 0);
    }
}

// The process's launcher is replaced as a whole and given back.
TEST(Programs, TheInstalledLauncherTakesEveryRun) {
    // Notes the program's name and starts nothing. The default result it returns has started as
    // false, which the check on "lp" relies on.
    struct Gravador final : core::ProgramLauncher {
        QStringList programas;
        core::ProgramResult run(const core::ProgramRun& pedido) override {
            programas << pedido.program;
            return {};
        }
    } gravador;
    // The call hands back the launcher it replaces. The recorder is a local object, so it must be
    // swapped out before the test ends, or the process would keep a pointer to a destroyed
    // launcher.
    core::ProgramLauncher* anterior = core::setProgramLauncher(&gravador);
    EXPECT_EQ(anterior, &core::systemLauncher());
    EXPECT_FALSE(core::runProgram({QStringLiteral("lp"), {QStringLiteral("/tmp/x.pdf")}}).started);
    EXPECT_EQ(core::setProgramLauncher(anterior), &gravador);
    EXPECT_EQ(gravador.programas, QStringList{QStringLiteral("lp")});
    // Success here shows that runs reach the system again, since the recorder's empty result would
    // not count as one.
    EXPECT_TRUE(core::runProgram({QStringLiteral("true"), {}, core::ProgramWait::UntilExit}).succeeded());
}

}  // namespace
