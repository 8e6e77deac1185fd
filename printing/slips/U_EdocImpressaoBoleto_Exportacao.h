#pragma once
// The slip run for the host's menu.
#include "frame/Exports.h"

// Runs the slips of the invoices the caller put under key 9 of the key list, as the manager's
// documents button does (view, send, whole slips); the argument is not read.
PALUN_EXPORT void Ex_GeraBoletos(void* unused);
using TEx_GeraBoletos = void (*)(void*);
