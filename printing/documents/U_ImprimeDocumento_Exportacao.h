#pragma once
// The document-model screen for the host's menu.
#include "frame/Exports.h"

// Opens the document-model screen; the first argument is not read.
PALUN_EXPORT void Ex_F_ImprimeDocumento(void* unused, bool modal);
using TEx_F_ImprimeDocumento = void (*)(void*, bool);
