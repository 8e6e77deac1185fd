#include "platform/office/Conversor.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace office {

namespace {

struct Saida {
    bool iniciou = false;
    bool terminou = false;  // in time
    int codigo = -1;
    QByteArray texto, erros;
};

Saida executa(const QString& programa, const QStringList& argumentos) {
    Saida saida;
    const QString caminho = QStandardPaths::findExecutable(programa);
    if (caminho.isEmpty()) return saida;
    QProcess processo;
    processo.setProcessChannelMode(QProcess::SeparateChannels);
    processo.start(caminho, argumentos, QIODevice::ReadOnly);
    const int limite = Conversor::tempoLimiteMs();
    saida.iniciou = processo.waitForStarted(limite);
    if (!saida.iniciou) return saida;
    saida.terminou = processo.waitForFinished(limite);
    if (!saida.terminou) {
        processo.kill();
        processo.waitForFinished(1000);
        return saida;
    }
    saida.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    saida.texto = processo.readAllStandardOutput();
    saida.erros = processo.readAllStandardError();
    return saida;
}

// A name handed to a program as a value must not read as one of its options.
bool nomeSeguro(const QString& nome) { return !nome.startsWith(QLatin1Char('-')); }

void falha(const QString& passo, const Saida& s) {
    if (!s.iniciou) throw core::Exception(QStringLiteral("Não foi possível iniciar o %1.").arg(passo));
    if (!s.terminou) throw core::Exception(QStringLiteral("O %1 não respondeu a tempo.").arg(passo));
    const QString erro = QString::fromLocal8Bit(s.erros).trimmed();
    throw core::Exception(QStringLiteral("O %1 falhou (código %2)%3").arg(passo).arg(s.codigo)
                              .arg(erro.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + erro));
}

// A profile of our own, so that a LibreOffice the user has open does not take the job over.
QString perfil() {
    const QString pasta = QDir::temp().filePath(QStringLiteral("palun-soffice-%1").arg(::getuid()));
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QUrl::fromLocalFile(pasta).toString();
}

}  // namespace

bool Conversor::disponivel() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

int Conversor::tempoLimiteMs() {
    const int ms = core::Settings().value(QStringLiteral("Office/TimeoutMs"), 120000).toInt();
    return ms > 0 ? ms : 120000;
}

QString Conversor::convertePdf(const QString& arquivo, const QString& pasta) {
    const QFileInfo origem(arquivo);
    if (!origem.isFile()) throw core::Exception(QStringLiteral("Documento não encontrado: %1").arg(arquivo));
    const QString pdf = QDir(pasta).filePath(origem.completeBaseName() + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    const Saida s = executa(QStringLiteral("soffice"),
                            {QStringLiteral("-env:UserInstallation=") + perfil(), QStringLiteral("--headless"),
                             QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                             QStringLiteral("--outdir"), QDir(pasta).absolutePath(), origem.absoluteFilePath()});
    if (!s.iniciou || !s.terminou || s.codigo != 0) falha(QStringLiteral("LibreOffice"), s);
    if (!QFileInfo(pdf).isFile())
        throw core::Exception(QStringLiteral("O LibreOffice não gerou o PDF de %1.").arg(origem.fileName()));
    return pdf;
}

void Conversor::imprime(const QString& arquivo, const QString& impressora, int copias) {
    if (!nomeSeguro(impressora)) throw core::Exception(QStringLiteral("Impressora inválida: %1").arg(impressora));
    const QString pdf = convertePdf(arquivo, QFileInfo(arquivo).absolutePath());
    QStringList argumentos;
    if (!impressora.isEmpty()) argumentos << QStringLiteral("-d") << impressora;
    argumentos << QStringLiteral("-n") << QString::number(copias > 0 ? copias : 1) << pdf;  // an absolute path, never read as an option
    const Saida s = executa(QStringLiteral("lp"), argumentos);
    if (!s.iniciou || !s.terminou || s.codigo != 0) falha(QStringLiteral("envio para a fila de impressão (lp)"), s);
}

int FilaImpressao::trabalhos(const QString& impressora) {
    if (!nomeSeguro(impressora)) return 0;
    QStringList argumentos{QStringLiteral("-o")};
    if (!impressora.isEmpty()) argumentos << impressora;
    const Saida s = executa(QStringLiteral("lpstat"), argumentos);
    if (!s.iniciou || !s.terminou || s.codigo != 0) return 0;
    int total = 0;
    for (const QByteArray& linha : s.texto.split('\n'))
        if (!linha.trimmed().isEmpty()) ++total;
    return total;
}

}  // namespace office
