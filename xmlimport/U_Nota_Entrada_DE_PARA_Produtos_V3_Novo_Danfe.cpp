// The DANFE of the NF-e being imported: rendered by the document manager, downloaded into
// the user's private temporary folder and handed to the desktop.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "edoc/ManagerEDoc.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick(QObject*) {
    if (!F_Nota_Entrada_Novo) throw core::Exception(QStringLiteral("A lista de notas de entrada não está aberta."));
    edoc::ClienteManager& http = F_Nota_Entrada_Novo->IdHTTP1;
    if (!http.configurado()) F_Nota_Entrada_Novo->ConectaEDoc();
    // Only the digits of the key name the file and go to the manager.
    QString chave;
    for (const QChar c : nChaveAcesso)
        if (c.isDigit()) chave += c;
    const QString arquivo = edoc::GetNomeDiretorioTemp() + chave + QStringLiteral(".pdf");
    const QString endereco = http.get(QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=") + chave + QStringLiteral("&Url=1"));
    if (edoc::contemExcecao(endereco))
        throw core::Exception(QStringLiteral("O Manager eDoc não gerou o DANFE da nota: ") + edoc::textoExcecao(endereco, QStringLiteral("|")));
    http.baixarPDF(endereco, arquivo);
    if (!AbreArquivo(arquivo)) throw core::Exception(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
}
