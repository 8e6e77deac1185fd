// PDF merge: the pages of the listed files, in list order, into one file of the session's own
// temporary folder.
#include "frame/U_Global_Library_Servicos.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QSaveFile>

// Only the std::shared_ptr interface of qpdf is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

namespace {

bool nomeSimples(const QString& nome) {
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
           !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\'));
}

}  // namespace

QString MesclaPDF(const QStringList& Arquivos, const QString& Nome) {
    if (!nomeSimples(Nome))
        throw core::Exception(QStringLiteral("Nome inválido para o PDF mesclado: \"%1\"").arg(Nome));
    // Not the shared temporary folder: another session merging under the same name would replace
    // this one's file before it is printed, and other users could read the slips.
    const QString saida = PastaTemporariaPrivada() + QLatin1Char('/') + Nome;

    QString atual;
    try {
        QPDF destino;
        destino.setSuppressWarnings(true);
        destino.emptyPDF();
        QPDFPageDocumentHelper paginas(destino);
        // The sources stay open until the output is written: their pages are copied then.
        std::vector<std::unique_ptr<QPDF>> origens;
        for (const QString& arquivo : Arquivos) {
            atual = arquivo;
            auto origem = std::make_unique<QPDF>();
            origem->setSuppressWarnings(true);
            origem->processFile(QFile::encodeName(arquivo).constData());
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*origem).getAllPages())
                paginas.addPage(pagina, false);
            origens.push_back(std::move(origem));
        }
        atual = saida;
        QPDFWriter escritor(destino);
        escritor.setOutputMemory();
        escritor.write();
        const std::shared_ptr<Buffer> pdf = escritor.getBufferSharedPointer();

        // Written aside and renamed, so an input named like the output is read whole first.
        QSaveFile arquivo(saida);
        if (!arquivo.open(QIODevice::WriteOnly) ||
            arquivo.write(reinterpret_cast<const char*>(pdf->getBuffer()), qint64(pdf->getSize())) != qint64(pdf->getSize()) ||
            !arquivo.commit())
            throw core::Exception(QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(saida, arquivo.errorString()));
    } catch (const core::Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Não foi possível mesclar os PDFs (%1): %2").arg(atual, QString::fromUtf8(e.what())));
    }
    return saida;
}
