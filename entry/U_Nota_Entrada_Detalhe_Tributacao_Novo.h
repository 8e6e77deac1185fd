#pragma once
// A tax line typed by hand on the taxes tab: tax type, base, exempt or other taxation, the
// corresponding rate and the remarks. It edits the detail's tax-line query.
#include "frame/forms/C_DetailGrid2.h"

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBRadioGroup;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Tributacao_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Tributacao_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Tributacao_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::Panel* PnlTributacao;
    ui::DBRadioGroup *rtipoimposto, *cx;
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void HabilitaDesabilita();
    void rtipoimpostoClick(QObject* Sender);
    void cxExit(QObject* Sender);
};

extern TF_Nota_Entrada_Detalhe_Tributacao_Novo* F_Nota_Entrada_Detalhe_Tributacao_Novo;
