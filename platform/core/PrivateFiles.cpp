#include "platform/core/PrivateFiles.h"

#include "platform/core/Exceptions.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {
[[noreturn]] void fail(int error, const char* what, const QString& path) {
    throw Exception(QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(what), path, QString::fromLocal8Bit(std::strerror(error))));
}
}  // namespace

void makePrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir()) return;
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute) makePrivateFolder(parent);
    const QByteArray p = QFile::encodeName(absolute);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) fail(errno, "Não foi possível criar a pasta", absolute);
}

void createPrivateFile(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return;
        fail(errno, "Não foi possível criar o arquivo", path);
    }
    ::close(fd);
}

}  // namespace core
