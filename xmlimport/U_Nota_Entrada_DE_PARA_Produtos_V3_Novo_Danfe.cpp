// The DANFE of the NF-e being imported: rendered by the document manager, downloaded into
// the user's private temporary folder and handed to the desktop.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "edoc/ManagerEDoc.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "xmlimport/ImportacaoApoio.h"
#include "platform/core/Exceptions.h"

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick(QObject*) {
    if (!F_Nota_Entrada_Novo) throw core::Exception(QStringLiteral("A lista de notas de entrada não está aberta."));
    edoc::ClienteManager& http = F_Nota_Entrada_Novo->IdHTTP1;
    if (!http.configurado()) F_Nota_Entrada_Novo->ConectaEDoc();
    importacao::visualizaDanfe(http, nChaveAcesso, false);
}
