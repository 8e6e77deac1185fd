// The DANFE of the NF-e being imported: rendered by the document manager, downloaded into
// the user's private temporary folder and handed to the desktop.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "edoc/ManagerEDoc.h"
#include "xmlimport/NotaDaImportacao.h"
#include "xmlimport/ImportacaoApoio.h"

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick(QObject*) {
    importacao::visualizaDanfe(nota_da_importacao::ClienteEDocDaLista(), nChaveAcesso, false);
}
