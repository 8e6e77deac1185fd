#pragma once
// One statement mapping of a bank: the statement text, the credit and the debit bank history it
// stands for, how the text is matched and whether the statement is updated. It edits the bank
// detail's current row of Q_HistConcBanco.
#include "frame/forms/C_DetailGrid2.h"

namespace db {
class DataSource;
}
namespace ui {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class DBText;
}  // namespace ui

class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
public:
    // Mappings is the bank detail's data source of its statement mappings.
    TF_Banco_Detalhe_Extrato_Bancario(QWidget* owner, db::DataSource* Mapeamentos);

    ui::DBEdit* DBEdit1;  // HISTORICO_CORRESPONDENTE
    ui::DBEdit* DBEdit2;  // CODIGO_HISTORICO_BANCARIO
    ui::SpeedButton* b_banco;
    ui::DBText* lbDescCredito;
    ui::DBEdit* DBEdit3;  // CODIGO_HISTORICO_BANCARIO_DEB
    ui::SpeedButton* b_bancoDeb;
    ui::DBText* lbDescDebito;
    ui::DBCheckBox* ckAtualizaExtrato;
    ui::DBRadioGroup* rdgFormaBuscaHist;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void b_bancoClick(QObject* Sender);
    void b_bancoDebClick(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);

private:
    // The search of a history of the species type ("C" or "D") into the code edit.
    void pesquisaHistorico(ui::DBEdit* codigo, const QString& tipo);
    // The exit check of a history code edit for the species type.
    void verificaHistorico(ui::DBEdit* codigo, const QString& tipo, const QString& campoDescricao,
                           const QString& mensagemTipo);
};
