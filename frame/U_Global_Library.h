#pragma once
// Shared routines of the library.
#include <QString>

// The host's session hand-over rows as "name=value" lines, read in order and deleted.
QString BuscaParametrosSessao();
