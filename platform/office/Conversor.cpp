/*
 * Runs the external programs that turn a document into PDF, print it and list the print queue. The
 * calls go through executa, which applies the configured time limit, and hand back a result the
 * caller must check. Conversion and printing turn a failed result into an exception through falha,
 * whereas the queue count answers 0. Printing converts first, so it depends on LibreOffice as well
 * as on lp.
 */
#include "platform/office/Conversor.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Programs.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace office {

namespace {

using Saida = core::ProgramResult;

Saida executa(const QString& programa, const QStringList& argumentos) {
    return core::runProgram({programa, argumentos, core::ProgramWait::Timeout, Conversor::tempoLimiteMs(), {}});
}

// A name handed to a program as a value must not read as one of its options.
bool nomeSeguro(const QString& nome) { return !nome.startsWith(QLatin1Char('-')); }

// Throws on every path, so callers need no return after it. The order matters: an exit code means
// something only for a program that started and finished.
void falha(const QString& passo, const Saida& s) {
    if (!s.started) throw core::Exception(QStringLiteral("Não foi possível iniciar o %1.").arg(passo));
    if (!s.finished) throw core::Exception(QStringLiteral("O %1 não respondeu a tempo.").arg(passo));
    const QString erro = QString::fromLocal8Bit(s.errors).trimmed();
    throw core::Exception(QStringLiteral("O %1 falhou (código %2)%3").arg(passo).arg(s.exitCode)
                              .arg(erro.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + erro));
}

// A profile of our own, so that a LibreOffice the user has open does not take the job over.
QString perfil() {
    // The user id in the name gives each account its own profile folder under the shared temporary
    // directory.
    const QString pasta = QDir::temp().filePath(QStringLiteral("palun-soffice-%1").arg(::getuid()));
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QUrl::fromLocalFile(pasta).toString();
}

}  // namespace

bool Conversor::disponivel() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

int Conversor::tempoLimiteMs() {
    const int ms = core::Settings().value(QStringLiteral("Office/TimeoutMs"), 120000).toInt();
    // Zero, a negative number or text that is no number (toInt gives 0) falls back to the default.
    return ms > 0 ? ms : 120000;
}

QString Conversor::convertePdf(const QString& arquivo, const QString& pasta) {
    const QFileInfo origem(arquivo);
    if (!origem.isFile()) throw core::Exception(QStringLiteral("Documento não encontrado: %1").arg(arquivo));
    // Only the last extension is replaced, as LibreOffice does: "contrato.v2.docx" gives
    // "contrato.v2.pdf".
    const QString pdf = QDir(pasta).filePath(origem.completeBaseName() + QStringLiteral(".pdf"));
    // A PDF left by an earlier run would otherwise pass the existence check below and be taken for
    // the new one.
    QFile::remove(pdf);
    const Saida s = executa(QStringLiteral("soffice"),
                            {QStringLiteral("-env:UserInstallation=") + perfil(), QStringLiteral("--headless"),
                             QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                             QStringLiteral("--outdir"), QDir(pasta).absolutePath(), origem.absoluteFilePath()});
    if (!s.succeeded()) falha(QStringLiteral("LibreOffice"), s);
    // A successful exit code does not prove that a file was written, so the result is looked for
    // on disk.
    if (!QFileInfo(pdf).isFile())
        throw core::Exception(QStringLiteral("O LibreOffice não gerou o PDF de %1.").arg(origem.fileName()));
    return pdf;
}

void Conversor::imprime(const QString& arquivo, const QString& impressora, int copias) {
    // Checked before the conversion, so a bad printer name costs no LibreOffice run and leaves no
    // PDF.
    if (!nomeSeguro(impressora)) throw core::Exception(QStringLiteral("Impressora inválida: %1").arg(impressora));
    // The PDF stays beside the document after printing. Conversion and lp each have the full time
    // limit to themselves.
    const QString pdf = convertePdf(arquivo, QFileInfo(arquivo).absolutePath());
    QStringList argumentos;
    if (!impressora.isEmpty()) argumentos << QStringLiteral("-d") << impressora;
    argumentos << QStringLiteral("-n") << QString::number(copias > 0 ? copias : 1) << pdf;  // an absolute path, never read as an option
    const Saida s = executa(QStringLiteral("lp"), argumentos);
    if (!s.succeeded()) falha(QStringLiteral("envio para a fila de impressão (lp)"), s);
}

int FilaImpressao::trabalhos(const QString& impressora) {
    // Callers cannot tell a refused name or a failed lpstat from an empty queue.
    if (!nomeSeguro(impressora)) return 0;
    QStringList argumentos{QStringLiteral("-o")};
    if (!impressora.isEmpty()) argumentos << impressora;
    const Saida s = executa(QStringLiteral("lpstat"), argumentos);
    if (!s.succeeded()) return 0;
    int total = 0;
    for (const QByteArray& linha : s.output.split('\n'))
        if (!linha.trimmed().isEmpty()) ++total;
    return total;
}

}  // namespace office
