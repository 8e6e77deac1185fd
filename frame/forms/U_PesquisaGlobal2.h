#pragma once
// The second-generation lookup: the caller's statement wrapped between the markers, a
// typed search over a chosen column and a title-click sort; returns one column of the
// chosen row, Null when nothing was chosen.
#include "frame/forms/PesquisaForm.h"

class TF_PesquisaGlobal2 : public TPesquisaForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    ui::SpeedButton* B_Pesquisa;  // "&Pesquisar", on the search panel
    ui::MenuItem* Pesquisar1;     // F3

    core::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       const ValoresPesquisa& Valores = {});
    void B_PesquisaClick(QObject* Sender);
    void FormShow(QObject* Sender);

protected:
    void Pesquisa() override { B_PesquisaClick(this); }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
