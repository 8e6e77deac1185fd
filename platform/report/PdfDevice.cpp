#include "platform/core/Exceptions.h"
#include "platform/report/Devices.h"

#include <QFile>
#include <QPdfWriter>

namespace report {

void printToPdf(const Document& doc, const QString& fileName, const QString& title) {
    {
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    }
    QPdfWriter writer(fileName);
    writer.setResolution(720);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("palun"));
    if (doc.pages.empty()) {
        // A PDF holds at least one page: an empty report gives one blank sheet.
        Document blank;
        blank.pages.emplace_back();
        paintDocument(writer, blank);
        return;
    }
    paintDocument(writer, doc);
}

}  // namespace report
