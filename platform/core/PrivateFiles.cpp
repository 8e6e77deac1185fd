/*
 * Creates folders and files meant for one user and refuses those that fail its ownership and mode
 * checks. Failed system calls go through fail, which throws with the path and the system's
 * message. makePrivateFolder and createPrivateFile accept something that already exists only after
 * checkOwn has looked at it, while makePrivateTempFolder applies a stricter check of its own.
 * writePrivateFile does not inspect the old file, as it replaces it by a rename.
 */
#include "platform/core/PrivateFiles.h"

#include "platform/core/Exceptions.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {
// The error number comes in by value because building the message may itself change errno.
[[noreturn]] void fail(int error, const char* what, const QString& path) {
    throw Exception(QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(what), path, QString::fromLocal8Bit(std::strerror(error))));
}

// Someone else's folder or file, or one that others may write, is no private place: a file
// put there could be read, swapped or planted.
void checkOwn(const QString& path, bool folder) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow links, so a link in place of a file fails the S_ISREG test below. For
    // a folder a link is allowed, and the next line looks at its target instead.
    if (::lstat(p.constData(), &st) != 0) fail(errno, folder ? "Não foi possível ler a pasta" : "Não foi possível ler o arquivo", path);
    if (folder && S_ISLNK(st.st_mode) && ::stat(p.constData(), &st) != 0) fail(errno, "Não foi possível ler a pasta", path);
    const bool kind = folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    // Reading by others is allowed here, writing is not: mode 0755 passes, 0775 is refused.
    if (!kind || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw Exception(QStringLiteral("%1 %2 pertence a outro usuário ou pode ser alterad%3 por outros; por segurança não foi usad%3.")
                            .arg(folder ? QStringLiteral("A pasta") : QStringLiteral("O arquivo"), path,
                                 folder ? QStringLiteral("a") : QStringLiteral("o")));
}
}  // namespace

void makePrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(absolute).isDir()) {
        const QString parent = QFileInfo(absolute).path();
        // Recursion creates the missing parents from the top down, since mkdir makes one level
        // only; it stops at an existing folder or at the root.
        if (parent != absolute && !QFileInfo(parent).isDir()) makePrivateFolder(parent);
        const QByteArray p = QFile::encodeName(absolute);
        // EEXIST is no error: another process may have made the folder since the test above, and
        // checkOwn then judges what is there.
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) fail(errno, "Não foi possível criar a pasta", absolute);
    }
    checkOwn(absolute, true);
}

void makePrivateTempFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QByteArray p = QFile::encodeName(absolute);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) {
        if (errno != ENOENT) fail(errno, "Não foi possível ler a pasta", absolute);
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) fail(errno, "Não foi possível criar a pasta", absolute);
        // Read again even after EEXIST, so that the checks below see what really stands at the
        // path.
        if (::lstat(p.constData(), &st) != 0) fail(errno, "Não foi possível ler a pasta", absolute);
    }
    if (S_ISLNK(st.st_mode))
        throw Exception(QStringLiteral("A pasta %1 é um link simbólico; por segurança não foi usada.").arg(absolute));
    // The 07777 mask takes in the setuid, setgid and sticky bits, so 01700 is refused as well as
    // 0750.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700)
        throw Exception(QStringLiteral("A pasta %1 pertence a outro usuário ou pode ser aberta por outros; por segurança não foi usada.")
                            .arg(absolute));
}

void writePrivateFile(const QString& path, const QByteArray& content) {
    // mkstemp makes the temporary name 0600 and never follows a link; rename then replaces
    // whatever stands at the path (a link itself, not its target).
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp overwrites the X characters in place; from here on temporary holds the real name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) fail(errno, "Não foi possível gravar o arquivo", path);
    qsizetype written = 0;
    // write may take only part of the data or be interrupted by a signal, hence the loop and the
    // retry on EINTR.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += n;
    }
    // A write that returns 0 need not set errno, so EIO stands in when it is 0.
    const int error = written == content.size() ? 0 : errno ? errno : EIO;
    // The order of the tests matters: close runs in every case, rename only after a complete write
    // and a good close.
    if (::close(fd) != 0 || error != 0 || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved before unlink can change errno.
        const int e = error ? error : errno;
        ::unlink(temporary.constData());
        fail(e, "Não foi possível gravar o arquivo", path);
    }
}

void createPrivateFile(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    // O_EXCL makes the test for existence and the creation one step. A link at the path also gives
    // EEXIST, even a dangling one, and checkOwn then refuses it.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            checkOwn(path, false);
            return;
        }
        fail(errno, "Não foi possível criar o arquivo", path);
    }
    ::close(fd);
}

}  // namespace core
