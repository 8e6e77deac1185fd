#pragma once
// A document model printed without its screen, as a unit that does not see the document form
// asks for it (the document manager's term of commitment): the form's unit installs the run
// when the library loads.
#include "platform/db/Param.h"

class QObject;

using ImprimeDocumentoFn = void (*)(double IdDocumento, const db::Params& Parametros, QObject* Sender);
// Returns the previous one.
ImprimeDocumentoFn DefineImpressaoDocumento(ImprimeDocumentoFn imprime);
// Raises when no unit installed the run.
void ImprimeDocumentoSemTela(double IdDocumento, const db::Params& Parametros, QObject* Sender);
