#pragma once
// Every program the product starts goes through one launcher: never a shell, the name found on
// PATH, the arguments handed over one by one. The process's launcher is replaceable as a whole
// (tests install one that records what was asked and starts nothing).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

enum class ProgramWait {
    Detached,  // answers once the program has started; it runs on by itself
    UntilExit,  // answers with the exit code, however long the program takes
    Timeout,  // answers with the exit code, or kills the program after timeoutMs
};

struct ProgramRun {
    ProgramRun(QString program, QStringList arguments, ProgramWait wait = ProgramWait::Detached, int timeoutMs = 30000,
               QByteArray input = {})
        : program(std::move(program)), arguments(std::move(arguments)), wait(wait), timeoutMs(timeoutMs), input(std::move(input)) {}

    QString program;
    QStringList arguments;
    ProgramWait wait;
    int timeoutMs;  // Timeout: bounds the start and the run; UntilExit: bounds the start
    QByteArray input;  // written to its standard input, which is then closed (waiting runs only)
};

struct ProgramResult {
    bool started = false;
    bool finished = false;  // it ended (in time); a detached run never has
    int exitCode = -1;  // -1 when it crashed or did not end
    QByteArray output, errors;
    // Started, ended in time and answered 0.
    bool succeeded() const { return started && finished && exitCode == 0; }
};

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual ProgramResult run(const ProgramRun& run) = 0;
};

// The launcher that starts real programs.
ProgramLauncher& systemLauncher();
// Installs `launcher` (not owned; nullptr: the system's); gives back the one it replaces.
ProgramLauncher* setProgramLauncher(ProgramLauncher* launcher);
// Runs through the installed launcher.
ProgramResult runProgram(const ProgramRun& run);

}  // namespace core
