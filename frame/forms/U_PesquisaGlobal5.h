#pragma once
// The fifth-generation lookup: as the second, with an optional initial order, the ROWID
// column hidden, and a search that finds exactly one row confirming it at once.
#include "frame/forms/PesquisaForm.h"

class TF_PesquisaGlobal5 : public TPesquisaForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    ui::SpeedButton* B_Localiza;  // "&Localizar", on the tool bar; disabled while the text is empty
    ui::MenuItem* Localizar1;     // F3

    core::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       const QString& OrderField, const ValoresPesquisa& Valores = {});
    void B_LocalizaClick(QObject* Sender);
    void FormShow(QObject* Sender);
    void Word_SearchChange(QObject* Sender);

protected:
    void Pesquisa() override { B_LocalizaClick(this); }
    void AposAbrir() override;
    void AposPreparar() override;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
