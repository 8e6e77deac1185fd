#pragma once
// The "Destino" group every cost-distribution row window shows: the account (commitment, or ledger
// account under the unified chart) and the cost object, each a code edit with its search button
// (F3) and its description, bound to CODIGO_EMPENHO / DESCRICAO_EMPENHO and CODIGO_OBJETO_CUSTO /
// DESCRICAO_OBJETO_CUSTO. The names are each window's own.
#include <QString>

class QGridLayout;
class QWidget;
namespace ui {
class DBEdit;
class DBText;
class GroupBox;
class Label;
class SpeedButton;
}  // namespace ui

namespace regra_conta {

struct NomesDestino {
    QString rotulo, conta, botaoConta, descricaoConta, objeto, botaoObjeto, descricaoObjeto;
};

struct Destino {
    ui::GroupBox* grupo = nullptr;
    ui::Label* rotulo = nullptr;  // "Empenho" / "Conta Contábil"
    ui::DBEdit* conta = nullptr;
    ui::SpeedButton* botaoConta = nullptr;
    ui::DBText* descricaoConta = nullptr;
    ui::DBEdit* objeto = nullptr;
    ui::SpeedButton* botaoObjeto = nullptr;
    ui::DBText* descricaoObjeto = nullptr;
    QGridLayout* grade = nullptr;  // rows 0 and 1 taken; a window may add below
};

Destino CriaDestino(QWidget* pai, const NomesDestino& nomes);

}  // namespace regra_conta
