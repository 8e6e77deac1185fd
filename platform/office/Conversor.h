#pragma once
// LibreOffice run headless for the filled models, and the print queue's job count. Programs
// are started with argument lists (never a shell), found on PATH, and each run is bounded by
// the setting "Office/TimeoutMs" (default 120 000).
#include <QString>
#include <QStringList>

namespace office {

class Conversor {
public:
    // True when "soffice" is on PATH.
    static bool disponivel();
    static int tempoLimiteMs();

    // Converts the document to PDF in `pasta`; answers the PDF's path. Raises core::Exception
    // when LibreOffice is missing, fails, answers nothing in time or leaves no PDF.
    static QString convertePdf(const QString& arquivo, const QString& pasta);
    // Converts to PDF beside the document and hands it to "lp" for `impressora` (the system's
    // default when empty) with `copias` copies (at least one). Raises as convertePdf does.
    static void imprime(const QString& arquivo, const QString& impressora, int copias);
};

class FilaImpressao {
public:
    // The number of jobs waiting in the CUPS queue of `impressora` (every queue when empty),
    // read from "lpstat -o"; any failure, a time-out included, answers 0.
    static int trabalhos(const QString& impressora);
};

}  // namespace office
