// The open manager, as the slip run reads it: its tabs and its log.
#include "edoc/U_eDoc.h"
#include "frame/U_GerenciadorDocumentos.h"
#include "platform/ui/PageControl.h"

namespace {

// Holds no pointer of its own: each method reads F_eDoc when called and answers false, or does
// nothing, when no manager is open.
class GerenciadorParaBoletos : public IGerenciadorDocumentos {
public:
    bool Exibindo() const override { return F_eDoc && F_eDoc->isVisible(); }
    bool AbaNFeVisivel() const override { return F_eDoc && F_eDoc->TabSheetNFe && F_eDoc->TabSheetNFe->TabVisible(); }
    bool AbaNFSeVisivel() const override { return F_eDoc && F_eDoc->TabSheetNFSe && F_eDoc->TabSheetNFSe->TabVisible(); }
    void exibirLog(const QString& texto, const QColor& cor) override {
        if (F_eDoc) F_eDoc->exibirLog(texto, cor);
    }
};

// Asked again on each use, it gives null once F_eDoc has been emptied.
IGerenciadorDocumentos* gerenciadorAberto() {
    static GerenciadorParaBoletos g;
    return F_eDoc ? &g : nullptr;
}

// The comma expression registers the function during static initialisation; the bool exists only
// to make that call happen.
const bool gerenciadorParaBoletosInstalado = (DefineAcessoGerenciadorDocumentos(gerenciadorAberto), true);

}  // namespace
