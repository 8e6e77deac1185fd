#pragma once
// The manager screen for the host: on the company's own CT-e (the entry lists them under the scratch
// keys and opens the CT-e or the trip tab) and on the MDF-e tab (the caller fills key 16).
#include "frame/Exports.h"

// Lists the session company's CT-e under key 15 (or its trips under key 14, `viagem` true) and
// opens the manager on them; the first argument is not read.
PALUN_EXPORT void Ex_F_eDoc_CTe(void* unused, bool viagem);
using TEx_F_eDoc_CTe = void (*)(void*, bool);

// The caller fills key 16 of PALUN.CLAUSULA_IN with the manifests to list, then calls this entry:
// it opens the manager modally on them; the argument is not read.
PALUN_EXPORT void Ex_F_eDoc_MDFe(void* unused);
using TEx_F_eDoc_MDFe = void (*)(void*);

// Lists the session company's service invoices (outgoing invoices with service items) under
// key 17 and opens the manager's NFS-e tab on them; the argument is not read.
PALUN_EXPORT void Ex_F_eDoc_NFSe(void* unused);
using TEx_F_eDoc_NFSe = void (*)(void*);
// The caller fills key 14 of PALUN.CLAUSULA_IN with the loading lists to manage, then calls this
// entry: it opens the manager modally on their invoices; the argument is not read.
PALUN_EXPORT void Ex_F_eDoc_Romaneio(void* unused);
using TEx_F_eDoc_Romaneio = void (*)(void*);
// The same, opened as the ERP's main screen opens it with the billing-date control on: the
// invoices of the lists are checked against `dataFaturamento` ("dd/mm/yyyy", UTF-8) of the
// session company before they are sent, cancelled or resolved.
PALUN_EXPORT void Ex_F_eDoc_Romaneio_DataFaturamento(void* unused, const char* dataFaturamento);
using TEx_F_eDoc_Romaneio_DataFaturamento = void (*)(void*, const char*);
