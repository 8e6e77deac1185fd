#include "edoc/U_eDoc_NFCe_Exportacao.h"

#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Library.h"
#include "platform/core/Exceptions.h"

namespace {

TF_eDoc* manager = nullptr;

// The form of the point-of-sale calls; it goes with the connection its datasets run on.
TF_eDoc& managerPDV() {
    InicializaBiblioteca();
    TGlobal_Library& g = Global_Library();
    if (!manager) {
        manager = ui::CreateForm<TF_eDoc>(nullptr);
        g.aoLiberar([] {
            if (TF_eDoc* f = manager) {
                manager = nullptr;
                ui::Free(f);
            }
        });
    }
    return *manager;
}

const QString& texto(const QString* t) {
    static const QString vazio;
    return t ? *t : vazio;
}

}  // namespace

TF_eDoc& ManagerPDV() { return managerPDV(); }

void Ex_NFCe_SetarParametrosEDoc(int empresa, TTipoConexao tipoConexao, double sequencialPDV, TOrigemEnvio_Log origem) {
    managerPDV().setarParametrosEDocNFCe(empresa, tipoConexao, sequencialPDV, origem);
}

void Ex_NFCe_ConsultarStatusNFCe(ui::RichLog* mmFita, TStatusNFCe* status) {
    const TStatusNFCe s = managerPDV().ConsultarStatusNFCe(mmFita);
    if (status) *status = s;
}

void Ex_NFCe_ConsultarStatusNFe(ui::RichLog* mmFita, TStatusNFCe* status) {
    const TStatusNFCe s = managerPDV().ConsultarStatusNFe(mmFita);
    if (status) *status = s;
}

void Ex_NFCe_ValidarStatusNFCe(const QString* retorno, TStatusNFCe* status) {
    const TStatusNFCe s = managerPDV().ValidarStatusNFCe(texto(retorno));
    if (status) *status = s;
}

double Ex_NFCe_GerarNumeroLote(TTipoEnvioNFCe tipoEnvio) { return managerPDV().GerarNFCeNumeroLote(tipoEnvio); }

bool Ex_NFCe_Enviar(double idCupom, ui::RichLog* mmFita, TFormaEmissao* forma, TTipoEnvioNFCe tipoEnvio) {
    if (!forma) throw core::Exception(QStringLiteral("Forma de emissão não informada."));
    return managerPDV().EnviarNFCe(idCupom, mmFita, *forma, tipoEnvio);
}

void Ex_NFCe_Consultar(double idCupom, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio, TRetornoManager* retorno) {
    const TRetornoManager r = managerPDV().ConsultarNFCe(idCupom, texto(chave), mmFita, tipoEnvio);
    if (retorno) *retorno = r;
}

void Ex_NFCe_Resolver(double idCupom, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio, QString* resposta) {
    const QString r = managerPDV().ResolverNFCe(idCupom, texto(chave), mmFita, tipoEnvio);
    if (resposta) *resposta = r;
}

void Ex_NFCe_RegistrarLog(const QString* ocorrencia, ui::RichLog* mmFita, double idCupom) {
    managerPDV().RegistrarLogNFCe(texto(ocorrencia), mmFita, idCupom);
}

bool Ex_NFCe_ExceptionStandBy() { return manager && manager->exceptionStandBy; }
