#pragma once
// PALUN.PKG_ERRO: a text for the user from the text of a server error.
#include <QString>

namespace server::packages {

// The Portuguese text for the server errors the data layer raises; a user error
// (ORA-20000 to ORA-20999) gives its own message; any other text comes back as it is.
QString mensagemErro(const QString& technicalText);

}  // namespace server::packages
