#pragma once
// The stored invoice layouts' list for the host's menu.
#include "frame/Exports.h"

// Opens the layout list modally; the first argument is not read.
PALUN_EXPORT void Ex_F_LayoutNotaFiscal(void* unused);
using TEx_F_LayoutNotaFiscal = void (*)(void*);
