#pragma once
// Import of a supplier's NF-e 3.10 or a carrier's CT-e 2.00 into a purchase invoice (the
// second generation of the import form). The creator places the XML in XMLDocument1, calls
// ExecutaWS, sets the company, its state and the key, and shows the form (or calls FormShow
// unattended); the first entry category accepted builds and maps the lines.
#include "xmlimport/DeParaAnterior.h"

namespace procNFe_v310 {
class TXMLTNfeProc;
}
namespace procCTe_v200 {
class TXMLCteProc;
}

class TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo : public TF_DE_PARA_Produtos_Anterior {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(QWidget* owner = nullptr);

    // ---- set by the creator ----
    QString nChaveAcesso;
    QString nEspecie;  // "NFE", else a CT-e
    QString UfEmpresa;
    double CodigoEmpresa = 0;
    // ---- read by ExecutaWS ----
    QString CNPJDestinatario;
    procNFe_v310::TXMLTNfeProc* DocXML = nullptr;
    procCTe_v200::TXMLCteProc* DocXMLCTe = nullptr;

    // Binds the XML placed in XMLDocument1 as an NF-e ("NFE") or a CT-e and reads its parties;
    // the access key comes from the document when the creator gave none, the company is the
    // session's when the creator set none.
    void ExecutaWS(const QString& sEspecie);
    void CarregaDadosNotaFiscal();
    void FormShow(QObject* Sender) override;

protected:
    double empresa() const override { return CodigoEmpresa; }
    QString ufEmpresa() const override { return UfEmpresa; }
    QString chaveAcesso() const override { return nChaveAcesso; }
    edoc::ClienteManager& clienteHttp() override;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;
