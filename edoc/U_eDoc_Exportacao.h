#pragma once
// The manager on the MDF-e tab for the host: the caller fills key 16 of PALUN.CLAUSULA_IN with the
// manifests to list, then calls this entry.
#include "frame/Exports.h"

// Opens the manager modally on the manifests of key 16; the argument is not read.
PALUN_EXPORT void Ex_F_eDoc_MDFe(void* unused);
using TEx_F_eDoc_MDFe = void (*)(void*);
