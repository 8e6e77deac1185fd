#pragma once
// The first related-documents detail of the invoice: the detail creates and releases it with its
// other sub-dialogs, but no action shows it (the reference dialog took its place).
#include "frame/forms/C_DetailGrid2.h"

class TF_Nota_Entrada_Detalhe_Documentos_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Documentos_Novo(QWidget* owner = nullptr);
};

extern TF_Nota_Entrada_Detalhe_Documentos_Novo* F_Nota_Entrada_Detalhe_Documentos_Novo;
