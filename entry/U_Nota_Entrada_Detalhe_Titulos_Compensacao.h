#pragma once
// The client's open receivables in the invoice's currency and company, not yet offset against
// the invoice: the ticked ones become offset rows of the invoice (without a payable title yet).
#include "frame/forms/C_Form.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class DBGrid;
class GroupBox;
class SpeedButton;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Titulos_Compensacao : public TF_Single_Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Titulos_Compensacao(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Titulos_Compensacao() override;

    double vSequencialNotaEntrada = 0;
    bool InseriuCompensacao = false;

    ui::SpeedButton* btnAdiciona;  // "&OK"
    ui::GroupBox* GroupBox1;       // " Selecionar Títulos "
    ui::DBGrid* grd_Titulo;
    ui::SpeedButton *b_DesmarcarTodos, *b_MarcarTodos, *b_InverterSelecao;
    std::unique_ptr<db::Query> Q_Titulo_Compensacao;
    std::unique_ptr<db::UpdateSql> Upd_Titulo_Compensacao;  // no statements: the ticks are never written
    std::unique_ptr<db::DataSource> DS_Titulo_Compensacao;

    void FormShow(QObject* Sender) override;
    void btnAdicionaClick(QObject* Sender);
    void B_SairClick(QObject* Sender) override;
    void b_MarcarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void MarcaTitulos(int Valor);
    void InverteSelecao();
    int QuantidadeSelecionados();
};
