#pragma once
// The manager screen on the company's own CT-e for the host: the host lists the CT-e it manages
// under the scratch keys and opens the screen on the CT-e or the trip tab.
#include "frame/Exports.h"

// Lists the session company's CT-e under key 15 (or its trips under key 14, `viagem` true) and
// opens the manager on them; the first argument is not read.
PALUN_EXPORT void Ex_F_eDoc_CTe(void* unused, bool viagem);
using TEx_F_eDoc_CTe = void (*)(void*, bool);
