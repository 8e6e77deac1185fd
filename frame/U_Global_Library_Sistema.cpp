// Opening and printing files through the desktop, folders, the station name, and the
// registration routines of the merge server, which has nothing to register here.
#include "frame/U_Global_Library_Servicos.h"
#include "frame/U_Global_Library_Anexos.h"

#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Programs.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <unistd.h>

namespace {

// Both limits are in milliseconds; the time-out message divides them by 1000, so 60000 is shown as
// 60 segundos.
constexpr int kEsperaImpressaoMs = 60000;
constexpr int kEsperaAberturaMs = 30000;

// True means only that the program started: a detached program is not waited for, so its exit code
// is not known here.
bool iniciaDesanexado(const QString& programa, const QStringList& argumentos) {
    return core::runProgram({programa, argumentos, core::ProgramWait::Detached}).started;
}

// The file as an absolute path, so that no name is ever read as an option of the program; the
// program's exit code, within the time-out, is the answer. Empty when it succeeded, else why not.
QString entregaArquivo(const QString& programa, const QString& arquivo, int esperaMs) {
    const QFileInfo info(arquivo);
    // Checked before anything is launched, so a missing file gets its own message instead of the
    // program's. A folder is refused too, as isFile() is false for it.
    if (arquivo.isEmpty() || !info.isFile()) return QStringLiteral("o arquivo \"%1\" não existe").arg(arquivo);
    const core::ProgramResult r = core::runProgram({programa, {info.absoluteFilePath()}, core::ProgramWait::Timeout, esperaMs});
    if (r.succeeded()) return {};
    const bool lp = programa == QLatin1String("lp");
    // The outcomes are told apart in order: not started, then started but not finished in time,
    // and only then the exit code, which means something only for a program that ended.
    if (!r.started)
        return lp ? QStringLiteral("o programa de impressão (lp) não está instalado")
                  : QStringLiteral("o programa que abre arquivos (xdg-open) não está instalado");
    if (!r.finished) return QStringLiteral("o programa %1 não respondeu em %2 segundos").arg(programa).arg(esperaMs / 1000);
    const QString proprio = QString::fromLocal8Bit(r.errors).simplified();
    QString motivo;
    // lp's missing default printer is recognised by its message text; any other text falls back to
    // the exit code. For xdg-open, code 3 alone selects the "no program" message.
    if (lp)
        motivo = proprio.contains(QLatin1String("No default destination"), Qt::CaseInsensitive)
                     ? QStringLiteral("não há impressora padrão configurada")
                     : QStringLiteral("a impressão foi recusada (lp terminou com o código %1)").arg(r.exitCode);
    else
        motivo = r.exitCode == 3 ? QStringLiteral("não há programa que abra este tipo de arquivo")
                                 : QStringLiteral("o programa que abre arquivos falhou (xdg-open terminou com o código %1)").arg(r.exitCode);
    // The program's own error text, reduced to one line by simplified(), follows the Portuguese
    // reason when there is any.
    return proprio.isEmpty() ? motivo : motivo + QStringLiteral(" - ") + proprio;
}

// Turns the text of entregaArquivo into an exception. The program's message may already end in a
// full stop, so one is added only when it is missing.
void entregaOuRecusa(const QString& acao, const QString& programa, const QString& arquivo, int esperaMs) {
    const QString motivo = entregaArquivo(programa, arquivo, esperaMs);
    if (motivo.isEmpty()) return;
    throw core::Exception(QStringLiteral("Não foi possível %1 o arquivo %2: %3").arg(acao, arquivo, motivo) +
                          (motivo.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")));
}

// Qt lists the user's own writable folder first when it can determine one, so the first entry is
// the user's and not a system-wide one.
QString primeiraPasta(QStandardPaths::StandardLocation local) {
    const QStringList pastas = QStandardPaths::standardLocations(local);
    return pastas.isEmpty() ? QString() : pastas.first();
}

}  // namespace

// The desktop's answer counts: xdg-open ends once the viewer has the file, and fails when no
// program opens that kind of file.
bool AbreArquivo(const QString& Arquivo) { return entregaArquivo(QStringLiteral("xdg-open"), Arquivo, kEsperaAberturaMs).isEmpty(); }

void AbreArquivoOuRecusa(const QString& Arquivo) {
    entregaOuRecusa(QStringLiteral("abrir"), QStringLiteral("xdg-open"), Arquivo, kEsperaAberturaMs);
}

bool AbreEndereco(const QString& Endereco) {
    const QUrl url(Endereco, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return iniciaDesanexado(QStringLiteral("xdg-open"), {url.toString()});
}

// The print counts once the spooler has taken the file: "lp" answers when it has queued it, and
// fails when there is no printer ("No default destination").
bool ImprimeArquivo(const QString& Arquivo) { return entregaArquivo(QStringLiteral("lp"), Arquivo, kEsperaImpressaoMs).isEmpty(); }

void ImprimeArquivoOuRecusa(const QString& Arquivo) {
    entregaOuRecusa(QStringLiteral("imprimir"), QStringLiteral("lp"), Arquivo, kEsperaImpressaoMs);
}

// The path is worked out once and kept for the life of the process. User 1000 in process 4321 gets
// "palun-1000-4321" under the temporary folder, so sessions running at the same time do not share
// one. MesclaPDF and GravaArquivoTemporario both write here.
QString PastaTemporariaPrivada() {
    static const QString pasta = [] {
        const QString p = QDir::tempPath() + QStringLiteral("/palun-%1-%2").arg(::getuid()).arg(QCoreApplication::applicationPid());
        core::makePrivateTempFolder(p);
        return p;
    }();
    // Made again when someone removed it while the session runs.
    core::makePrivateTempFolder(pasta);
    return pasta;
}

// Format characters go too: a bidirectional override (U+202E) would show "laudo\u202Efdp.exe" as
// "laudoexe.pdf".
QString NomeArquivoSeguro(const QString& Nome) {
    // Whichever separator comes last wins: "dir/a\b.pdf" gives "b.pdf". With neither present both
    // searches return -1, and adding 1 keeps the whole name. The control characters go before the
    // dots, so a dot hidden behind one still counts as leading. A name such as ".." ends up empty
    // and becomes "anexo".
    QString nome = Nome.mid(std::max(Nome.lastIndexOf(QLatin1Char('/')), Nome.lastIndexOf(QLatin1Char('\\'))) + 1);
    nome.removeIf([](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    while (nome.startsWith(QLatin1Char('.'))) nome.remove(0, 1);
    nome = nome.trimmed();
    return nome.isEmpty() ? QStringLiteral("anexo") : nome;
}

// The limit in bytes, read from the settings at each call. A value that is not a number, is zero
// or is negative falls back to 25, which gives 25 * 1024 * 1024 = 26214400 bytes.
qint64 TamanhoMaximoAnexo() {
    bool ok = false;
    const qint64 mb = core::Settings().value(QStringLiteral("Anexos/TamanhoMaximoMB"), 25).toLongLong(&ok);
    return (ok && mb > 0 ? mb : 25) * 1024 * 1024;
}

// Compares the file's size with the limit before opening it, then reads it in slices and lets the
// interface work between them. A file over the limit is reported in a dialog and ends in
// core::Abort(); one that cannot be read raises core::Exception. Tela may be null. It is held
// through a QPointer because the messages processed during the loop may destroy the screen, and
// the guard must not touch it then.
QByteArray LeArquivoAnexo(const QString& Caminho, QWidget* Tela) {
    // The screen that asked takes no input while the file is read, and takes it again on any end.
    const auto segura = core::onScopeExit([tela = QPointer<QWidget>(Tela)]() mutable { if (tela) tela->setEnabled(true); });
    if (Tela) Tela->setEnabled(false);
    QFile arquivo(Caminho);
    const qint64 limite = TamanhoMaximoAnexo();
    const qint64 tamanho = QFileInfo(Caminho).size();
    // One decimal with a decimal comma: 26214400 bytes are shown as "25,0".
    auto megas = [](qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1).replace(u'.', u','); };
    if (tamanho > limite) {
        ui::dialogs().MessageDlg(QStringLiteral("O arquivo %1 tem %2 MB e não pode ser anexado: o limite é de %3 MB.")
                                     .arg(QFileInfo(Caminho).fileName(), megas(tamanho), megas(limite)),
                                 ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (!arquivo.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(Caminho, arquivo.errorString()));
    constexpr qint64 kFatia = 1024 * 1024;
    QByteArray conteudo;
    // The size found earlier only sets the reservation; the loop itself reads until the end of the
    // file, whatever its length has become.
    conteudo.reserve(qsizetype(std::min(tamanho, limite)));
    while (!arquivo.atEnd()) {
        const QByteArray fatia = arquivo.read(kFatia);
        // An empty slice counts as a failure only when the file reports an error; an empty one
        // without an error adds nothing.
        if (fatia.isEmpty() && arquivo.error() != QFileDevice::NoError)
            throw core::Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(Caminho, arquivo.errorString()));
        conteudo += fatia;
        // A file that grew while read is held to the same limit.
        if (conteudo.size() > limite) {
            ui::dialogs().MessageDlg(QStringLiteral("O arquivo %1 passa de %2 MB e não pode ser anexado.")
                                         .arg(QFileInfo(Caminho).fileName(), megas(limite)),
                                     ui::mtWarning, ui::mbOK);
            core::Abort();
        }
        // Runs once per slice, so a file of 25 MB lets the interface repaint about 25 times while
        // it is read.
        ui::Application::instance().processMessages();
    }
    return conteudo;
}

QString GravaArquivoTemporario(const QString& Nome, const QByteArray& Conteudo) {
    const QString caminho = PastaTemporariaPrivada() + QLatin1Char('/') + NomeArquivoSeguro(Nome);
    // The old file is removed first, so that createPrivateFile makes a new one with its own mode.
    // Opening it with Truncate afterwards empties the file but leaves that mode alone.
    QFile::remove(caminho);
    core::createPrivateFile(caminho);
    QFile arquivo(caminho);
    // flush() brings out a buffered write error, such as a full disk, while it can still raise;
    // left to the destructor it would be lost and the path of an incomplete file returned.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(Conteudo) != Conteudo.size() || !arquivo.flush())
        throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    return caminho;
}

bool ExecutaComoAdministrador(const QString&, const QString&) { return false; }

void RegistraDLL(const QString&, const QString&, bool, bool) {}

void InstalaPDFSplitMerge(bool) {}

// The two merge server names are recognised by file name alone, in any case, so no such file has
// to exist. Any other library is really loaded, which runs its initialisation code, and then
// unloaded.
bool DLLDisponivel(const QString& Dll) {
    const QString nome = QFileInfo(Dll).fileName();
    if (nome.compare(QLatin1String("PDFSplitMerge.DLL"), Qt::CaseInsensitive) == 0 ||
        nome.compare(QLatin1String("pdfkit.dll"), Qt::CaseInsensitive) == 0)
        return true;
    QLibrary biblioteca(Dll);
    if (!biblioteca.load()) return false;
    biblioteca.unload();
    return true;
}

QString CaminhoRegsvr32() { return {}; }

QString DiretorioSistema() { return QStringLiteral("/usr/bin"); }

QString PastaEspecial(int CSIDL) {
    switch (CSIDL) {
    case CSIDL_DESKTOP: return primeiraPasta(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL: return primeiraPasta(QStandardPaths::DocumentsLocation);
    case CSIDL_APPDATA: return primeiraPasta(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA: return primeiraPasta(QStandardPaths::GenericDataLocation);
    case CSIDL_COMMON_APPDATA: {
        const QStringList pastas = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        // The user's own folder comes first and the system-wide ones after it: with
        // ~/.local/share, /usr/local/share and /usr/share the answer is /usr/share. A single entry
        // is taken to be the user's, so there is no common folder to give.
        return pastas.size() > 1 ? pastas.last() : QString();
    }
    case CSIDL_WINDOWS: return QDir::rootPath();
    case CSIDL_SYSTEM: return DiretorioSistema();
    default: return {};
    }
}

QString PastaDadosComuns() { return PastaEspecial(CSIDL_COMMON_APPDATA); }

QString NomeMaquinaCliente() {
    const QString bruto = qEnvironmentVariable("ClientName");
    const QString nome = bruto.trimmed();
    // The two fixed names are compared with their exact case. A name under 4 characters, such as
    // "PC1", is also passed over for the host name, as is one holding "?" or U+00FF. An accepted
    // ClientName is not shortened; only the host name is cut.
    const bool inutil = nome.isEmpty() || nome == QLatin1String("Console") || nome == QLatin1String("MS Sans Serif") ||
                        nome.size() < 4 || bruto.contains(QLatin1Char('?')) || bruto.contains(QChar(0xFF));
    if (!inutil) return nome.toUpper();
    // Station names are kept to 16 characters.
    return QSysInfo::machineHostName().left(16).toUpper();
}
