#pragma once
// The purchase-invoice folder's C entry point, as the host calls it.
#include "frame/Exports.h"

// Opens the purchase-invoice list; the first argument is not read.
PALUN_EXPORT void Ex_F_Nota_Entrada_Novo(void* unused, bool modal);

// Pointer type for dlsym.
using TEx_F_Nota_Entrada_Novo = void (*)(void*, bool);
