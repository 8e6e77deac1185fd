#pragma once
// The bank list for the host's look at the bank registry: its own opener (the payment modality
// form's "Cadastrar Bancos") is not there yet.
#include "frame/Exports.h"

// Opens the bank list; the first argument is not read.
PALUN_EXPORT void Ex_F_Banco(void* unused, bool modal);
using TEx_F_Banco = void (*)(void*, bool);
