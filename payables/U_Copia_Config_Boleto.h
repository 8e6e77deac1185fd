#pragma once
// Copies one bar-code type, with every layout row, to another bank. The copy is never the
// destination's default type; the dialog commits the transaction it started itself.
#include "frame/forms/C_Filter.h"

#include <memory>

namespace db {
class Query;
}
class TNumEdit;

class TF_Copia_Config_Boleto : public TFilter {
public:
    explicit TF_Copia_Config_Boleto(QWidget* owner = nullptr);
    ~TF_Copia_Config_Boleto() override;

    ui::Label* L_BancoOrigem;
    ui::Label* L_TipoCodBarOrigem;
    TNumEdit* edtBanco;
    ui::SpeedButton* b_banco;
    ui::Label* Label36;
    db::Query* Q_ExecCopia;
    double TipoCodBarOrigem = 0;

    void b_bancoClick(QObject* Sender);
    void edtBancoExit(QObject* Sender);
    void B_OKClick(QObject* Sender) override;

private:
    std::unique_ptr<db::Query> q_copia_;
};
