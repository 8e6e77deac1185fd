#pragma once
// The fakes the demo runs beside the host (palun-fake-services): the manager with the demo's
// log-in and the outcomes of the demo's notes. The tests script the same peer through here.
#include "fakes/CheckoutPeer.h"
#include "fakes/ManagerEDocPeer.h"
#include "fakes/PlugBoletoPeer.h"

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
// The environment variable the password arrives in; the host reads its setting EDoc/Senha from the same.
constexpr const char* kVariavelSenha = "PALUN_EDOC_SENHA";
// Another port for the manager than kPortaManager (0: a free one).
constexpr const char* kVariavelPorta = "PALUN_FAKE_PORTA_MANAGER";

// The manager with company 1's log-in ("matriz", "fiscal") and `senha`, not started.
std::unique_ptr<ManagerEDocPeer> managerEDoc(const QString& senha);
// Scripts the demo's notes: 9002 authorised when sent, 9003 (EPEC, waiting) authorised when
// resolved; the authorised manifest 101's XML and DAMDFE; the point of sale's coupon 28003
// (registered offline) authorised when resolved; the certificate valid for 200 days more.
void roteiroManager(ManagerEDocPeer& peer);
// The demo's supplier NF-e of `pasta` (files "<key>-nfe.xml"), held by the manager for the
// import by key; answers how many it found.
int documentosFornecedor(ManagerEDocPeer& peer, const QString& pasta);
// The slip service with the log-in the host is configured with (settings PlugBoleto/CnpjSH,
// Token and CnpjCedente, or their environment variables), not started; null while the token or
// the CNPJ is not set.
std::unique_ptr<PlugBoletoPeer> servicoBoletos();

// The checkout with the demo's client ("palun-demo", no secret) and the payments of the demo's
// orders BP-3801 and BP-3802 authorised, captures and voids answered as done; not started.
std::unique_ptr<CheckoutPeer> checkout();

}  // namespace fakes::demo
