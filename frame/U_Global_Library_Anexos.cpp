// Attachments read from the database, written where only this session's user can read them.
#include "frame/U_Global_Library_Servicos.h"

#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QString GravaAnexoTemporario(const QString& Nome, const QByteArray& Conteudo) {
    // Only the last part of a stored name: "../x", "/etc/x" and "c:\\x\\y" all name a file here.
    QString nome = Nome;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.section(QLatin1Char('/'), -1).trimmed();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        throw core::Exception(QStringLiteral("Nome de arquivo inválido no anexo: \"%1\".").arg(Nome));
    const QString pasta = QDir::tempPath() + QStringLiteral("/palun-%1-%2").arg(getuid()).arg(QCoreApplication::applicationPid());
    core::makePrivateFolder(pasta);
    const QString caminho = pasta + QLatin1Char('/') + nome;
    QFile::remove(caminho);
    core::createPrivateFile(caminho);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Conteudo) != Conteudo.size())
        throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho));
    return caminho;
}
