#pragma once
// The TX2 text that Manager eDoc takes in place of the XML: the field writer every document
// builder shares and the technical responsible's hash.
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

namespace edoc {

// Appends the current row as "NAME=value" lines, in select order; the last column is the row's
// key and is never written, a query of fewer than two columns writes nothing, a null writes no
// line. Each value becomes one line (its lines trimmed and joined by one blank, the whole
// trimmed); a value that still breaks a line is refused naming its key.
void incluirCamposTX2(QStringList& lista, db::DataSet& query);

// Base64 of the SHA-1 digest of the CSRT followed by the access key.
QString hashCSRT(const QString& csrt, const QString& chave);
// The hash of the installation's CSRT (setting EDoc/CSRT, never written anywhere) and a key of 44
// digits; raises the refusal for a key of any other shape or a missing CSRT.
QString hashCSRTConfigurado(const QString& chave);

}  // namespace edoc
