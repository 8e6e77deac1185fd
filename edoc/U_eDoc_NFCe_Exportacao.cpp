/*
 * Passes the point-of-sale calls on to a single TF_eDoc form, created by the first call that needs
 * it and shared by those after it. Each function turns its pointer texts into references, calls
 * the form's method and copies the result out if the caller gave a place for it. Since the form
 * keeps its settings and the stand-by flag between calls, Ex_NFCe_SetarParametrosEDoc has to run
 * before the calls that depend on them, and Ex_NFCe_ExceptionStandBy after the call it asks about.
 */
#include "edoc/U_eDoc_NFCe_Exportacao.h"

#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Library.h"
#include "platform/core/Exceptions.h"

namespace {

// Null until the first call and again after the release; managerPDV creates the form and the
// release callback frees it. There is no lock around it.
TF_eDoc* manager = nullptr;

// The form of the point-of-sale calls; it goes with the connection its datasets run on.
TF_eDoc& managerPDV() {
    // Runs on each call and before Global_Library is used, so any entry point can be the first one
    // called.
    InicializaBiblioteca();
    TGlobal_Library& g = Global_Library();
    if (!manager) {
        manager = ui::CreateForm<TF_eDoc>(nullptr);
        // Registered once for each form created, since it sits inside the null test.
        g.aoLiberar([] {
            if (TF_eDoc* f = manager) {
                // Cleared before the form is freed, so code running during its destruction does
                // not find a pointer to it, and a later call makes a new form.
                manager = nullptr;
                ui::Free(f);
            }
        });
    }
    return *manager;
}

// Turns a null text into an empty one. The empty text is static because a reference is returned;
// otherwise the reference is to the caller's own string, which must outlive the call.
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
    // The result goes to a local first: the consult runs even without a `status`, and if it throws
    // the caller's variable is untouched. The other functions with an output pointer work the same
    // way.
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
    // Unlike the output pointers, `forma` is required, as it is dereferenced below. The test comes
    // first, so a refused call does not create the form.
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

// Reads the pointer directly, so asking does not create a form; before the first call the answer
// is false.
bool Ex_NFCe_ExceptionStandBy() { return manager && manager->exceptionStandBy; }

void Ex_NFCe_Cancelar(double idCupom, const QString* chave, const QString* justificativa, ui::RichLog* mmFita, const QString* usuario,
                      TTipoEnvioNFCe tipoEnvio) {
    managerPDV().CancelarNFCe(idCupom, texto(chave), texto(justificativa), mmFita, texto(usuario), tipoEnvio);
}

void Ex_NFCe_Descartar(double idCupom, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio) {
    managerPDV().DescartarNFCe(idCupom, texto(chave), mmFita, tipoEnvio);
}

void Ex_NFCe_Inutilizar(const QString* serie, const QString* notaIni, const QString* notaFin, const QString* motivo, bool mostrarExcecao,
                        TTipoEnvioNFCe tipoEnvio, TRetornoManager* retorno) {
    const TRetornoManager r = managerPDV().InutilizarNFCe(texto(serie), texto(notaIni), texto(notaFin), texto(motivo), mostrarExcecao, tipoEnvio);
    if (retorno) *retorno = r;
}

void Ex_NFCe_Imprimir(const QString* chave, ui::RichLog* mmFita) { managerPDV().ImprimirNFCe(texto(chave), mmFita); }

void Ex_NFCe_Preview(const QString* chave, ui::RichLog* mmFita) { managerPDV().PreviewNFCe(texto(chave), mmFita); }

void Ex_NFCe_ImprimirManager(double idCupom, const QString* chave, TTipoEnvioNFCe tipoEnvio, const QString* tipoImpressao, QString* resposta) {
    // The two texts may be null and go on as empty; the print type is not checked here.
    const QString r = managerPDV().ImprimirNFe_NFCeManagerEdoc(idCupom, texto(chave), tipoEnvio, texto(tipoImpressao));
    if (resposta) *resposta = r;
}

void Ex_NFCe_EnviarEmail(double idCupom, const QString* emails, const QString* chave, ui::RichLog* mmFita, TTipoEnvioNFCe tipoEnvio) {
    managerPDV().EnviarEmailNFCe(idCupom, texto(emails), texto(chave), mmFita, tipoEnvio);
}

void Ex_NFCe_RecuperarXML(const QString* chave, ui::RichLog* mmFita, double idCupom, TTipoEnvioNFCe tipoEnvio) {
    managerPDV().RecuperarXMLNFCe(texto(chave), mmFita, idCupom, tipoEnvio);
}

// The combo is handed on as it is, without a null test, and belongs to the caller.
void Ex_NFCe_CarregarMotivosContingencia(QComboBox* combo) { managerPDV().CarregarMotivosContingenciaNFCe(combo); }

bool Ex_NFCe_Reenviar(double idCupom, ui::RichLog* mmFita, TFormaEmissao* forma, const QString* usuario, TTipoEnvioNFCe tipoEnvio, int docPendente) {
    if (!forma) throw core::Exception(QStringLiteral("Forma de emissão não informada."));
    return managerPDV().ReenviarNFCe(idCupom, mmFita, *forma, texto(usuario), tipoEnvio, docPendente);
}
