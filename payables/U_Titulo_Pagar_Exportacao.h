#pragma once
// The payable-title list for the host's look at the titles: in the system the list is only driven
// by the purchase-invoice detail, never shown from a menu of its own.
#include "frame/Exports.h"

// Opens the payable-title list; the first argument is not read.
PALUN_EXPORT void Ex_F_Titulo_Pagar(void* unused, bool modal);
using TEx_F_Titulo_Pagar = void (*)(void*, bool);
