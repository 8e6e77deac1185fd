// palun-fake-services: the fake outside services of the demo on 127.0.0.1, until SIGTERM or
// SIGINT. The manager's password comes from the environment (PALUN_EDOC_SENHA), never from the
// command line, and is never printed. PALUN_FAKE_PORTA_MANAGER gives the manager another port
// (0: a free one, as the road test asks), PALUN_FAKE_PORTA_SAT the SAT service's; the ports taken are printed, and so is each e-mail the
// manager is asked to send (its recipient and document key) and each slip registered.
// The manager validates each NF-e and NFC-e against the official schemas the project ships
// (fakes/esquemas), or those of "--esquemas <folder>" or PALUN_FAKE_ESQUEMAS ("<folder>/nfe/
// nfe_v4.00.xsd"); without them it starts nothing. Its authority serves the demo's environment,
// homologation. The suppliers' NF-e it holds for the import by key are those of server/demo/xml
// and of each "--documentos <folder>", found by the documents' own keys whatever the files are called.
#include "fakes/ApisulPeer.h"
#include "fakes/AtmPeer.h"
#include "fakes/RavexSoapPeer.h"
#include "fakes/DemoServices.h"
#include "fakes/Esquemas.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <pthread.h>

int main(int argc, char** argv) {
    const char* senha = std::getenv(fakes::demo::kVariavelSenha);
    if (!senha || !*senha) {
        std::fprintf(stderr, "palun-fake-services: %s não definida; nada iniciado.\n", fakes::demo::kVariavelSenha);
        return 2;
    }
    // Blocked before the servers' threads start, so that only sigwait below takes them.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

    auto manager = fakes::demo::managerEDoc(QString::fromUtf8(senha));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--esquemas") == 0) manager->esquemas(QString::fromLocal8Bit(argv[i + 1]));
    if (!fakes::temEsquemasNFe(manager->pastaEsquemas())) {
        std::fprintf(stderr, "palun-fake-services: esquemas da NF-e não encontrados em %s; nada iniciado.\n",
                     manager->pastaEsquemas().toUtf8().constData());
        return 1;
    }
    // run.sh starts it from the source tree: the suppliers' documents of the demo are there, and
    // those of each "--documentos <folder>", found by their keys when the import asks for them.
    QStringList pastas{QStringLiteral("server/demo/xml")};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--documentos") == 0) pastas << QString::fromLocal8Bit(argv[i + 1]);
    fakes::demo::documentosFornecedor(*manager, pastas.first());
    fakes::demo::pastasDocumentosFornecedor(*manager, pastas);
    for (qsizetype i = 1; i < pastas.size(); ++i)
        std::fprintf(stderr, "palun-fake-services: NF-e de fornecedores em %s\n", pastas[i].toUtf8().constData());
    manager->aoReceberEmail([](const fakes::ManagerEDocPeer::Email& e) {
        QString destinatario, chave;
        for (const auto& [nome, valor] : e.campos) {
            if (nome == QLatin1String("EmailDestinatario")) destinatario = valor;
            if (nome == QLatin1String("ChaveNota")) chave = valor;
        }
        std::fprintf(stderr, "palun-fake-services: e-mail (%s) para %s, chave %s\n", e.kind.toUtf8().constData(),
                     destinatario.toUtf8().constData(), chave.toUtf8().constData());
        std::fflush(stderr);
    });
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPorta);
        manager->start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaManager);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: Manager eDoc não iniciado: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "palun-fake-services: Manager eDoc em %s\n", manager->baseUrl().toUtf8().constData());
    // The SAT service beside the shop's second point of sale; without its port the others still serve.
    const char* senhaSat = std::getenv(fakes::demo::kVariavelSenhaSat);
    auto sat = fakes::demo::servicoSat(QString::fromUtf8(senhaSat ? senhaSat : ""));
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaSat);
        sat->start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaSat);
        std::fprintf(stderr, "palun-fake-services: SAT em %s\n", sat->baseUrl().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: SAT não iniciado: %s\n", e.what());
    }
    // The insurer's service registers every CT-e; without its port the manager still serves.
    fakes::AtmPeer atm;
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaAtm);
        atm.start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaAtm);
        std::fprintf(stderr, "palun-fake-services: averbação ATM em %s\n", atm.url().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: averbação ATM não iniciada: %s\n", e.what());
    }
    // The trip-monitoring service takes the demo's trips with any password.
    fakes::RavexSoapPeer ravex{QString()};
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaRavex);
        ravex.start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaRavex);
        std::fprintf(stderr, "palun-fake-services: monitoramento de viagens em %s\n", ravex.url().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: monitoramento de viagens não iniciado: %s\n", e.what());
    }
    // The risk-management service answers the demo's SMP requests (company 45, layout "A").
    fakes::ApisulPeer apisul{fakes::demo::kTokenApisulDemo};
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaApisul);
        apisul.start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaApisul);
        std::fprintf(stderr, "palun-fake-services: Apisul em %s\n", apisul.url().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: Apisul não iniciado: %s\n", e.what());
    }
    auto checkout = fakes::demo::checkout();
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaCheckout);
        checkout->start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaCheckout);
        std::fprintf(stderr, "palun-fake-services: checkout de cartão em %s\n", checkout->baseUrl().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: checkout de cartão não iniciado: %s\n", e.what());
    }
    // The slip service only with the host's log-in for it (settings PlugBoleto/*).
    auto boletos = fakes::demo::servicoBoletos();
    if (boletos) {
        boletos->aoRegistrar([](const QString& id, const QString& documento) {
            std::fprintf(stderr, "palun-fake-services: boleto %s registrado (%s)\n", documento.toUtf8().constData(), id.toUtf8().constData());
            std::fflush(stderr);
        });
        try {
            const char* porta = std::getenv(fakes::demo::kVariavelPortaBoletos);
            boletos->start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaBoletos);
            std::fprintf(stderr, "palun-fake-services: serviço de boletos em %s\n", boletos->baseUrl().toUtf8().constData());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "palun-fake-services: serviço de boletos não iniciado: %s\n", e.what());
            boletos.reset();
        }
    }
    std::fflush(stderr);
    auto trafegus = fakes::demo::trafegus();
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaTrafegus);
        trafegus->start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaTrafegus);
        std::fprintf(stderr, "palun-fake-services: Trafegus em %s\n", trafegus->baseUrl().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: Trafegus não iniciado: %s\n", e.what());
    }
    auto ravexRest = fakes::demo::ravexRest();
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaRavexRest);
        ravexRest->start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaRavexRest);
        std::fprintf(stderr, "palun-fake-services: Ravex (REST) em %s\n", ravexRest->baseUrl().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: Ravex (REST) não iniciado: %s\n", e.what());
    }
    auto pathfind = fakes::demo::pathfind();
    try {
        const char* porta = std::getenv(fakes::demo::kVariavelPortaPathfind);
        pathfind->start(porta && *porta ? std::atoi(porta) : fakes::demo::kPortaPathfind);
        std::fprintf(stderr, "palun-fake-services: Pathfind em %s\n", pathfind->baseUrl().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palun-fake-services: Pathfind não iniciado: %s\n", e.what());
    }
    std::fflush(stderr);
    int recebido = 0;
    sigwait(&sinais, &recebido);
    checkout->stop();
    if (boletos) boletos->stop();
    pathfind->stop();
    trafegus->stop();
    ravexRest->stop();
    ravex.stop();
    apisul.stop();
    atm.stop();
    sat->stop();
    manager->stop();
    return 0;
}
