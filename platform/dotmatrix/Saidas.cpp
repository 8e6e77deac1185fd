/*
 * Delivers the bytes of a job to the lp program or straight to a port's device, and turns each
 * failure it detects into an exception with a text for the user. Queue, port and the choice
 * between them are read from the TRDprint when sending, so a change made after the job was closed
 * still counts; title and copies come from the job. A second output only records what it is given.
 */
#include "platform/dotmatrix/Saidas.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Programs.h"
#include "platform/core/Settings.h"

#include <QFile>
#include <QRegularExpression>

namespace dotmatrix {

namespace {

// The setting is in seconds and the result in milliseconds. Zero, a negative number or text that
// is not a number falls back to 30 seconds.
int tempoLimiteMs() {
    const int segundos = core::Settings().value(QStringLiteral("Impressao/TempoLimite"), 30).toInt();
    return (segundos > 0 ? segundos : 30) * 1000;
}

// The bytes are passed once, as the copies are an argument of lp. The results are tested in order:
// the exit code means something only for a program that started and finished.
void spool(const TRDprint& origem, const Job& job, const QByteArray& bytes) {
    const core::ProgramResult lp = core::runProgram(
        {QStringLiteral("lp"), argumentosLp(origem, job), core::ProgramWait::Timeout, tempoLimiteMs(), bytes});
    if (!lp.started)
        throw core::Exception(QStringLiteral("Não foi possível iniciar o envio para a fila de impressão (lp)."));
    if (!lp.finished) throw core::Exception(QStringLiteral("A fila de impressão não respondeu a tempo."));
    if (lp.exitCode != 0)
        throw core::Exception(
            QStringLiteral("A fila de impressão recusou o trabalho: %1").arg(QString::fromLocal8Bit(lp.errors).trimmed()));
}

void escreveNaPorta(const TRDprint& origem, const Job& job, const QByteArray& bytes) {
    const QString dispositivo = dispositivoDaPorta(origem.PortaComunicacao);
    if (dispositivo.isEmpty())
        throw core::Exception(QStringLiteral("Porta de impressão desconhecida: \"%1\".").arg(origem.PortaComunicacao));
    QFile porta(dispositivo);
    // ExistingOnly keeps a missing device from being created as an ordinary file that would
    // swallow the job. Unbuffered hands each write to the device directly, so an error shows in
    // the write itself.
    if (!porta.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw core::Exception(QStringLiteral("Não foi possível abrir a porta %1 (%2): %3")
                                  .arg(origem.PortaComunicacao, dispositivo, porta.errorString()));
    // A device knows nothing of copies, so the whole stream is repeated. If a later copy fails,
    // the earlier ones have already been written, yet the job as a whole raises.
    for (int copia = 0; copia < job.copias; ++copia)
        if (porta.write(bytes) != bytes.size())
            throw core::Exception(QStringLiteral("Falha ao escrever na porta %1: %2")
                                      .arg(origem.PortaComunicacao, porta.errorString()));
}

}  // namespace

// " com2 " becomes the key COM2, looked up in the settings first and otherwise mapped to
// /dev/ttyS1, as device numbers start at 0. Names such as LPT0 or LPT10 do not match and give an
// empty string, which the caller reports as an unknown port.
QString dispositivoDaPorta(const QString& porta) {
    static const QRegularExpression nome(QStringLiteral("^(LPT|COM|USB)([1-9])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = nome.match(porta.trimmed());
    if (!m.hasMatch()) return {};
    const QString chave = m.captured(1).toUpper() + m.captured(2);
    const QString definido = core::Settings().value(QStringLiteral("Impressao/Porta/") + chave).toString();
    if (!definido.isEmpty()) return definido;
    const int n = m.captured(2).toInt() - 1;
    if (chave.startsWith(QLatin1String("LPT"))) return QStringLiteral("/dev/lp%1").arg(n);
    if (chave.startsWith(QLatin1String("USB"))) return QStringLiteral("/dev/usb/lp%1").arg(n);
    return QStringLiteral("/dev/ttyS%1").arg(n);
}

// The raw option makes the spooler pass the printer commands through unchanged. Without -d, lp
// uses its default queue.
QStringList argumentosLp(const TRDprint& origem, const Job& job) {
    QStringList args{QStringLiteral("-o"), QStringLiteral("raw")};
    if (!origem.NomeImpressora.isEmpty()) args << QStringLiteral("-d") << origem.NomeImpressora;
    if (job.copias > 1) args << QStringLiteral("-n") << QString::number(job.copias);
    if (!job.titulo.isEmpty()) args << QStringLiteral("-t") << job.titulo;
    return args;
}

void SaidaPadrao::envia(const TRDprint& origem, const Job& job, const QByteArray& bytes) {
    if (origem.UsaGerenciadorImpr)
        spool(origem, job, bytes);
    else
        escreveNaPorta(origem, job, bytes);
}

// Stores copies and raises nothing, so imprime counts each job as delivered. The last field holds
// the queue or the port, whichever the job would have used.
void SaidaGravada::envia(const TRDprint& origem, const Job& job, const QByteArray& bytes) {
    envios.push_back({job, bytes, origem.UsaGerenciadorImpr,
                      origem.UsaGerenciadorImpr ? origem.NomeImpressora : origem.PortaComunicacao});
}

}  // namespace dotmatrix
