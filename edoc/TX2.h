#pragma once
// The TX2 text that Manager eDoc takes in place of the XML: the field writer every document
// builder shares and the technical responsible's hash.
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

namespace edoc {

// Appends the current row as "NAME=value" lines, in select order, every column but the row's key
// column `chave` (named, so a column after it is still written; a query without it is refused
// naming it); a null writes no line. Each value goes through valorTX2.
void incluirCamposTX2(QStringList& lista, db::DataSet& query, const QString& chave);

// A value as one TX2 line takes it: every line break (CR, LF, CR LF, VT, FF, NEL, U+2028,
// U+2029) ends a line, the lines are trimmed and joined by one blank, any other control
// character becomes a blank, a format character (U+200B, U+202E, U+FEFF and the like) is
// dropped, and the whole is trimmed.
QString valorTX2(const QString& valor);
// "nome=" + the value through valorTX2.
QString linhaTX2(const QString& nome, const QString& valor);
// One e-mail address: name@domain.tld, no blank, comma or semicolon.
bool enderecoEmail(const QString& texto);
// An e-mail field: one address or several separated by ";" or ",", each an address (an empty
// place between separators is skipped; at least one address).
bool listaEmails(const QString& texto);
// An e-mail address (or a list of them) for a TX2 line or a request, trimmed; one that holds a line
// break or any other control character, or that is not a list of addresses, is refused with a
// message naming the party it belongs to. An empty field stays empty.
QString emailTX2(const QString& email, const QString& parte);

// Base64 of the SHA-1 digest of the CSRT followed by the access key.
QString hashCSRT(const QString& csrt, const QString& chave);
// The hash of the installation's CSRT (setting EDoc/CSRT, never written anywhere) and a key of 44
// digits; raises the refusal for a key of any other shape or a missing CSRT.
QString hashCSRTConfigurado(const QString& chave);

}  // namespace edoc
