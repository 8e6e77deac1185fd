#pragma once
// The point-of-sale program's interface to the CF-e SAT coupon routines, on the same manager form
// as the NFC-e calls (set up by Ex_NFCe_SetarParametrosEDoc). `mmFita` may be null.
#include "edoc/U_eDoc.h"
#include "frame/Exports.h"

PALUN_EXPORT void Ex_CFe_Enviar(double idCupom, ui::RichLog* mmFita, const TFormaEmissao* forma, TRetornoManager* retorno);
PALUN_EXPORT bool Ex_CFe_Reenviar(double idCupom, ui::RichLog* mmFita, const TFormaEmissao* forma, const QString* usuario);
// A refusal ends in core::EAbort after its message.
PALUN_EXPORT void Ex_CFe_Cancelar(double idCupom, const QString* chave, const QString* justificativa, ui::RichLog* mmFita, const QString* usuario);

using TEx_CFe_Enviar = void (*)(double, ui::RichLog*, const TFormaEmissao*, TRetornoManager*);
using TEx_CFe_Reenviar = bool (*)(double, ui::RichLog*, const TFormaEmissao*, const QString*);
using TEx_CFe_Cancelar = void (*)(double, const QString*, const QString*, ui::RichLog*, const QString*);
