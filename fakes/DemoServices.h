#pragma once
// The fakes the demo runs beside the host (palun-fake-services): the manager with the demo's
// log-in and the outcomes of the demo's notes. The tests script the same peer through here.
#include "fakes/CheckoutPeer.h"
#include "fakes/ManagerEDocPeer.h"
#include "fakes/PathfindPeer.h"
#include "fakes/PlugBoletoPeer.h"
#include "fakes/RavexPeer.h"
#include "fakes/SatPeer.h"
#include "fakes/TrafegusPeer.h"

#include <memory>

namespace fakes::demo {

constexpr int kPortaManager = 8095;
// The insurer's registration service (ATM); PALUN_FAKE_PORTA_ATM gives it another port (0: a free one).
constexpr int kPortaAtm = 8096;
constexpr const char* kVariavelPortaAtm = "PALUN_FAKE_PORTA_ATM";
// The card checkout service; PALUN_FAKE_PORTA_CHECKOUT gives it another port (0: a free one).
constexpr int kPortaCheckout = 8138;
constexpr const char* kVariavelPortaCheckout = "PALUN_FAKE_PORTA_CHECKOUT";
// The slip registration service; PALUN_FAKE_PORTA_BOLETOS gives it another port (0: a free one).
constexpr int kPortaBoletos = 8097;
constexpr const char* kVariavelPortaBoletos = "PALUN_FAKE_PORTA_BOLETOS";
// The manager service beside point of sale 34002's SAT device; PALUN_FAKE_PORTA_SAT gives it another
// port (0: a free one). Its password is PALUN_SAT_SENHA (the host's setting SAT/Senha), none when unset.
constexpr int kPortaSat = 8098;
constexpr const char* kVariavelPortaSat = "PALUN_FAKE_PORTA_SAT";
constexpr const char* kVariavelSenhaSat = "PALUN_SAT_SENHA";
// The trip-monitoring service Trafegus; PALUN_FAKE_PORTA_TRAFEGUS gives it another port (0: a free one).
constexpr int kPortaTrafegus = 8139;
constexpr const char* kVariavelPortaTrafegus = "PALUN_FAKE_PORTA_TRAFEGUS";
// The trip-monitoring service (SOAP); PALUN_FAKE_PORTA_RAVEX gives it another port (0: a free one).
constexpr int kPortaRavex = 8141;
constexpr const char* kVariavelPortaRavex = "PALUN_FAKE_PORTA_RAVEX";
// Ravex over REST (trip monitoring of layout "X"); PALUN_FAKE_PORTA_RAVEX_REST gives it another port (0: a free one).
constexpr int kPortaRavexRest = 8143;
constexpr const char* kVariavelPortaRavexRest = "PALUN_FAKE_PORTA_RAVEX_REST";
// The risk-management SMP service (Apisul, SOAP); PALUN_FAKE_PORTA_APISUL gives it another port (0: a
// free one). It takes the token of the demo's Apisul API row (server/demo/045), no real credential.
constexpr int kPortaApisul = 8144;
constexpr const char* kVariavelPortaApisul = "PALUN_FAKE_PORTA_APISUL";
constexpr int kTokenApisulDemo = 450045;
// The route and cargo service Pathfind; PALUN_FAKE_PORTA_PATHFIND gives it another port (0: a free one).
constexpr int kPortaPathfind = 8142;
constexpr const char* kVariavelPortaPathfind = "PALUN_FAKE_PORTA_PATHFIND";
// The environment variable the password arrives in; the host reads its setting EDoc/Senha from the same.
constexpr const char* kVariavelSenha = "PALUN_EDOC_SENHA";
// Another port for the manager than kPortaManager (0: a free one).
constexpr const char* kVariavelPorta = "PALUN_FAKE_PORTA_MANAGER";

// The manager with company 1's log-in ("matriz", "fiscal") and `senha`, not started.
std::unique_ptr<ManagerEDocPeer> managerEDoc(const QString& senha);
// Scripts the demo's notes: 9002 authorised when sent, 9003 (EPEC, waiting) authorised when
// resolved; the authorised manifest 101's XML and DAMDFE; the point of sale's coupon 28003
// (registered offline) authorised when resolved; the certificate valid for 200 days more. The
// demo's own NF-e, NFC-e and CT-e are known by the keys of each day of the month before the
// peer's clock, as a demo made then dates them.
void roteiroManager(ManagerEDocPeer& peer);
// The access key of a supplier's NF-e: the Id of its infNFe without the "NFe", else its
// protocol's chNFe; empty when the text is no NF-e with a key of 44 digits.
QString chaveDocumentoFornecedor(const QByteArray& xml);
// The supplier NF-e of `pasta` (every *.xml file, each under the document's own key whatever the
// file is called), held by the manager for the import by key; answers how many it found.
int documentosFornecedor(ManagerEDocPeer& peer, const QString& pasta);
// The manager looks a key it does not hold up in the NF-e of these folders, read at that
// request: a document dropped into one while the fake runs is served by its key.
void pastasDocumentosFornecedor(ManagerEDocPeer& peer, const QStringList& pastas);
// The slip service with the log-in the host is configured with (settings PlugBoleto/CnpjSH,
// Token and CnpjCedente, or their environment variables), not started; null while the token or
// the CNPJ is not set.
std::unique_ptr<PlugBoletoPeer> servicoBoletos();
// The SAT service with the cookie the host's demo settings carry and `senha`, not started.
std::unique_ptr<SatPeer> servicoSat(const QString& senha);

// Trafegus with the application code, user and password the host sends (settings
// Monitoramento/AppTrafegus, Trafegus/Usuario and Trafegus/Senha, or their environment
// variables), not started; it knows the demo's vehicle of loading list 39500 and registers the rest.
std::unique_ptr<TrafegusPeer> trafegus();

// Ravex over REST for the demo's user "palun-demo" with any password, not started; it knows the
// states and cities of the demo's customers (SP, MS; Presidente Prudente, Campo Grande).
std::unique_ptr<RavexPeer> ravexRest();
// Pathfind with the log-in of company 43's API row (operation "PALUN43", user "palun-demo", any
// uuid), not started: loading list 43100's route 4301 is released when asked, and the route planner
// answers route 4302 with two orders of the company.
std::unique_ptr<PathfindPeer> pathfind();

// The checkout with the demo's client ("palun-demo", no secret) and the payments of the demo's
// orders BP-3801 and BP-3802 authorised, captures and voids answered as done; not started.
std::unique_ptr<CheckoutPeer> checkout();

}  // namespace fakes::demo
