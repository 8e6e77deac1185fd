#pragma once
// Import of a supplier's NF-e 2.00 or a carrier's CT-e 1.04 (the oldest generation of the
// import form). Its creator hands it, in Contexto, what the earlier chooser used to hold: the
// kind, the key, the document manager's client, the database and the company; ExecutaWS gives
// back the recipient's CNPJ there.
#include "xmlimport/DeParaAnterior.h"

namespace procNFe_v200 {
class TXMLTNfeProc;
}
namespace procCTe_v104 {
class TXMLCteProc;
class TXMLToma03;
}  // namespace procCTe_v104

struct TContextoDadosXML {
    int RGPTIPO = 0;  // 0 an NF-e, another index a CT-e
    QString edt_ChaveAcesso;
    edoc::ClienteManager* IdHTTP1 = nullptr;
    QString DatabaseName = QStringLiteral("Data_Base");  // carries the save's transaction
    core::Variant codEmpresa;
    QString UfEmpresa;         // for the messages of the rules
    QString CNPJDestinatario;  // filled by ExecutaWS
};

class TF_Nota_Entrada_DE_PARA_Produtos : public TF_DE_PARA_Produtos_Anterior {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos() override;

    // Given by the creator before ExecutaWS; without it the form refuses to bind or load.
    void DefineContexto(const TContextoDadosXML& contexto);
    const TContextoDadosXML& Contexto() const;
    // After an import the creator's access key is cleared.
    void LimpaChaveAcessoContexto() { contexto_.edt_ChaveAcesso.clear(); }

    QString CNPJEmitenteCTe, CNPJTipoCTe;
    procNFe_v200::TXMLTNfeProc* DocXML = nullptr;
    procCTe_v104::TXMLCteProc* DocXMLCTe = nullptr;

    // Binds the XML placed in XMLDocument1 by the context's kind and reads the parties.
    void ExecutaWS();
    // The payer of a CT-e 1.04 by ide/toma03 (or toma3) and its party's name in CNPJTipoCTe.
    QString retornaCNPJTomador(procCTe_v104::TXMLToma03* toma03);
    // The base form's show, then the loader; an unbound document with text is bound first.
    void FormShow(QObject* Sender) override;

protected:
    double empresa() const override;
    QString ufEmpresa() const override;
    QString chaveAcesso() const override;
    edoc::ClienteManager& clienteHttp() override;

private:
    bool temContexto_ = false;
    TContextoDadosXML contexto_;
};

extern TF_Nota_Entrada_DE_PARA_Produtos* F_Nota_Entrada_DE_PARA_Produtos;
