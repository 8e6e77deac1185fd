/*
 * Declares functions that a program can load from the library by name, and the pointer types to
 * call them through. Texts come in as pointers, where null means empty, and results go out through
 * pointers that may be null when the caller does not want them. Nothing ties a pointer type to its
 * function, so a changed signature must be changed in both places and in the calling program. As
 * Qt and project types cross the boundary, both sides must be built with the same definitions of
 * them.
 */
#pragma once
// The point-of-sale program's interface to the coupon routines: one manager form, kept by the
// library from the first call until LibExit, set up by Ex_NFCe_SetarParametrosEDoc. Errors reach
// the caller as core::Exception; `mmFita` is the caller's log window and may be null.
#include "edoc/U_eDoc.h"
#include "frame/Exports.h"

// The library's manager form of the point-of-sale calls (made on first use).
TF_eDoc& ManagerPDV();

// Call it before the others: company, connection type, point-of-sale sequence and log origin stay
// on the shared form until the next call. The origin also decides whether log lines reach the
// database.
PALUN_EXPORT void Ex_NFCe_SetarParametrosEDoc(int empresa, TTipoConexao tipoConexao, double sequencialPDV, TOrigemEnvio_Log origem);
// Shares the TEx_NFCe_ConsultarStatus pointer type with the NF-e version below.
PALUN_EXPORT void Ex_NFCe_ConsultarStatusNFCe(ui::RichLog* mmFita, TStatusNFCe* status);
PALUN_EXPORT void Ex_NFCe_ConsultarStatusNFe(ui::RichLog* mmFita, TStatusNFCe* status);
PALUN_EXPORT void Ex_NFCe_ValidarStatusNFCe(const QString* retorno, TStatusNFCe* status);
PALUN_EXPORT double Ex_NFCe_GerarNumeroLote(TTipoEnvioNFCe tipoEnvio);
// `forma` must not be null: the call throws before anything is sent.
PALUN_EXPORT bool Ex_NFCe_Enviar(double idCupom, ui::RichLog* mmFita, TFormaEmissao* forma, TTipoEnvioNFCe tipoEnvio);
// A consult only: the coupon's row keeps its situation. The answer comes back in `retorno`.
PALUN_EXPORT void Ex_NFCe_Consultar(double idCupom, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio, TRetornoManager* retorno);
// Consult and resolve failures are written to `mmFita` and not thrown, so a normal return does not
// mean the coupon was resolved. An empty `resposta` means that no resolve was answered.
PALUN_EXPORT void Ex_NFCe_Resolver(double idCupom, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio, QString* resposta);
// The text "Gravar" stores the window's log on the coupon instead of adding a line; with `idCupom`
// 0 nothing is stored.
PALUN_EXPORT void Ex_NFCe_RegistrarLog(const QString* ocorrencia, ui::RichLog* mmFita, double idCupom);
// The last send or resolve ended in the manager's stand-by exception.
PALUN_EXPORT bool Ex_NFCe_ExceptionStandBy();
// After the issue. The cancellation aborts (core::EAbort) after its own error box.
PALUN_EXPORT void Ex_NFCe_Cancelar(double idCupom, const QString* chave, const QString* justificativa, ui::RichLog* mmFita, const QString* usuario,
                                   TTipoEnvioNFCe tipoEnvio);
PALUN_EXPORT void Ex_NFCe_Descartar(double idCupom, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio);
PALUN_EXPORT void Ex_NFCe_Inutilizar(const QString* serie, const QString* notaIni, const QString* notaFin, const QString* motivo, bool mostrarExcecao,
                                     TTipoEnvioNFCe tipoEnvio, TRetornoManager* retorno);
PALUN_EXPORT void Ex_NFCe_Imprimir(const QString* chave, ui::RichLog* mmFita);
// Has the same signature as Ex_NFCe_Imprimir, so TEx_NFCe_Imprimir fits both.
PALUN_EXPORT void Ex_NFCe_Preview(const QString* chave, ui::RichLog* mmFita);
PALUN_EXPORT void Ex_NFCe_ImprimirManager(double idCupom, const QString* chave, TTipoEnvioNFCe tipoEnvio, const QString* tipoImpressao,
                                          QString* resposta);
PALUN_EXPORT void Ex_NFCe_EnviarEmail(double idCupom, const QString* emails, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio);
// Here the key comes first and the coupon's id third, unlike most calls above.
PALUN_EXPORT void Ex_NFCe_RecuperarXML(const QString* chave, ui::RichLog* mmFita, double idCupom, TTipoEnvioNFCe tipoEnvio);
PALUN_EXPORT void Ex_NFCe_CarregarMotivosContingencia(QComboBox* combo);
// Needs a non-null `forma`, as Ex_NFCe_Enviar does.
PALUN_EXPORT bool Ex_NFCe_Reenviar(double idCupom, ui::RichLog* mmFita, TFormaEmissao* forma, const QString* usuario, TTipoEnvioNFCe tipoEnvio,
                                   int docPendente);

using TEx_NFCe_SetarParametrosEDoc = void (*)(int, TTipoConexao, double, TOrigemEnvio_Log);
using TEx_NFCe_ConsultarStatus = void (*)(ui::RichLog*, TStatusNFCe*);
using TEx_NFCe_ValidarStatusNFCe = void (*)(const QString*, TStatusNFCe*);
using TEx_NFCe_GerarNumeroLote = double (*)(TTipoEnvioNFCe);
using TEx_NFCe_Enviar = bool (*)(double, ui::RichLog*, TFormaEmissao*, TTipoEnvioNFCe);
using TEx_NFCe_Consultar = void (*)(double, const QString*, ui::RichLog*, TTipoEnvioNFCe, TRetornoManager*);
using TEx_NFCe_Resolver = void (*)(double, const QString*, ui::RichLog*, TTipoEnvioNFCe, QString*);
using TEx_NFCe_RegistrarLog = void (*)(const QString*, ui::RichLog*, double);
using TEx_NFCe_ExceptionStandBy = bool (*)();
using TEx_NFCe_Cancelar = void (*)(double, const QString*, const QString*, ui::RichLog*, const QString*, TTipoEnvioNFCe);
using TEx_NFCe_Descartar = void (*)(double, const QString*, ui::RichLog*, TTipoEnvioNFCe);
using TEx_NFCe_Inutilizar = void (*)(const QString*, const QString*, const QString*, const QString*, bool, TTipoEnvioNFCe, TRetornoManager*);
using TEx_NFCe_Imprimir = void (*)(const QString*, ui::RichLog*);
using TEx_NFCe_ImprimirManager = void (*)(double, const QString*, TTipoEnvioNFCe, const QString*, QString*);
using TEx_NFCe_EnviarEmail = void (*)(double, const QString*, const QString*, ui::RichLog*, TTipoEnvioNFCe);
using TEx_NFCe_RecuperarXML = void (*)(const QString*, ui::RichLog*, double, TTipoEnvioNFCe);
using TEx_NFCe_CarregarMotivosContingencia = void (*)(QComboBox*);
using TEx_NFCe_Reenviar = bool (*)(double, ui::RichLog*, TFormaEmissao*, const QString*, TTipoEnvioNFCe, int);
