#pragma once
// The purchasing library, loaded with dlopen; LibExit runs before dlclose.
#include "edoc/U_eDoc_CFe_Exportacao.h"
#include "edoc/U_eDoc_Exportacao.h"
#include "edoc/U_eDoc_NFCe_Exportacao.h"
#include "entry/Exports.h"
#include "payables/U_Banco_Exportacao.h"
#include "payables/U_Titulo_Pagar_Exportacao.h"
#include "printing/documents/U_ImprimeDocumento_Exportacao.h"
#include "printing/documents/U_LayoutNotaFiscal_Exportacao.h"

#include <QString>

namespace host {

class ComprasLibrary {
public:
    // Raises std::runtime_error when the file or an entry point is missing.
    explicit ComprasLibrary(const QString& path);
    ~ComprasLibrary();
    ComprasLibrary(const ComprasLibrary&) = delete;
    ComprasLibrary& operator=(const ComprasLibrary&) = delete;

    // <exe dir>/../lib/libpalun_compras.so
    static QString defaultPath();

    const QString& path() const { return path_; }
    void* symbol(const char* name) const;  // nullptr when missing

    TDBSync DBSync = nullptr;
    TLibExit LibExit = nullptr;
    TEx_F_Nota_Entrada_Novo Ex_F_Nota_Entrada_Novo = nullptr;
    TEx_F_Banco Ex_F_Banco = nullptr;  // nullptr in a library without the bank list
    TEx_F_Titulo_Pagar Ex_F_Titulo_Pagar = nullptr;  // nullptr in a library without the title list
    TEx_F_eDoc_CTe Ex_F_eDoc_CTe = nullptr;  // nullptr in a library without the CT-e manager
    TEx_F_eDoc_MDFe Ex_F_eDoc_MDFe = nullptr;  // nullptr in a library without the MDF-e tab
    TEx_F_eDoc_NFSe Ex_F_eDoc_NFSe = nullptr;  // nullptr in a library without the NFS-e tab
    TEx_F_eDoc_Romaneio Ex_F_eDoc_Romaneio = nullptr;
    // nullptr in a library without the billing-date control
    TEx_F_eDoc_Romaneio_DataFaturamento Ex_F_eDoc_Romaneio_DataFaturamento = nullptr;
    TEx_F_ImprimeDocumento Ex_F_ImprimeDocumento = nullptr;  // nullptr in a library without document models
    // The slip run of the invoices under key 9 (printing/slips/U_EdocImpressaoBoleto_Exportacao.h).
    void (*Ex_GeraBoletos)(void*) = nullptr;  // nullptr in a library without the slip run
    // The point-of-sale program's coupon operations; nullptr in a library without them.
    TEx_NFCe_SetarParametrosEDoc Ex_NFCe_SetarParametrosEDoc = nullptr;
    TEx_NFCe_ConsultarStatus Ex_NFCe_ConsultarStatusNFCe = nullptr;
    TEx_NFCe_Enviar Ex_NFCe_Enviar = nullptr;
    TEx_NFCe_Consultar Ex_NFCe_Consultar = nullptr;
    TEx_NFCe_Resolver Ex_NFCe_Resolver = nullptr;
    TEx_NFCe_Cancelar Ex_NFCe_Cancelar = nullptr;
    TEx_NFCe_Inutilizar Ex_NFCe_Inutilizar = nullptr;
    TEx_NFCe_Imprimir Ex_NFCe_Preview = nullptr;
    TEx_NFCe_ImprimirManager Ex_NFCe_ImprimirManager = nullptr;
    TEx_NFCe_EnviarEmail Ex_NFCe_EnviarEmail = nullptr;
    TEx_NFCe_RecuperarXML Ex_NFCe_RecuperarXML = nullptr;
    TEx_NFCe_Reenviar Ex_NFCe_Reenviar = nullptr;
    // The coupons of a SAT point of sale; nullptr in a library without them.
    TEx_CFe_Enviar Ex_CFe_Enviar = nullptr;
    TEx_CFe_Reenviar Ex_CFe_Reenviar = nullptr;
    TEx_CFe_Cancelar Ex_CFe_Cancelar = nullptr;
    TEx_F_LayoutNotaFiscal Ex_F_LayoutNotaFiscal = nullptr;  // nullptr in a library without stored invoice layouts

private:
    QString path_;
    void* handle_ = nullptr;
};

}  // namespace host
