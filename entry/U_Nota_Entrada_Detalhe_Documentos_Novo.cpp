// The first related-documents detail, kept in its slot of the invoice detail.
#include "entry/U_Nota_Entrada_Detalhe_Documentos_Novo.h"

TF_Nota_Entrada_Detalhe_Documentos_Novo* F_Nota_Entrada_Detalhe_Documentos_Novo = nullptr;

TF_Nota_Entrada_Detalhe_Documentos_Novo::TF_Nota_Entrada_Detalhe_Documentos_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Documentos_Novo")) {
    setCaption(QStringLiteral("Detalhes Documentos Relacionados"));
}
