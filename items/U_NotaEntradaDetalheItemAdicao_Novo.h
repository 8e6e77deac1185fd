#pragma once
// An addition of an item's import declaration: its number, manufacturer and discount. It edits
// the item screen's query of the additions.
#include "frame/forms/C_DetailGrid5.h"

namespace db {
class DataSet;
class DataSource;
}  // namespace db
namespace ui {
class DBEdit;
class DBText;
}  // namespace ui

// The search of active suppliers (exporters and manufacturers).
extern const QString kPesquisaFornecedorAtivo;

class TF_NotaEntradaDetalheItemAdicao_Novo : public TF_DetailGrid5 {
public:
    explicit TF_NotaEntradaDetalheItemAdicao_Novo(QWidget* owner = nullptr);
    ~TF_NotaEntradaDetalheItemAdicao_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::DBEdit *DBEdtNumeroAdicao, *DBEdtCodFabricante, *DBEdtDesconto;
    ui::SpeedButton* B_CodFabricante;
    ui::DBText* DBTxtFabricante;  // RAZAO_SOCIAL_FABRICANTE

    void DBEdtCodFabricanteExit(QObject* Sender);
    void B_CodFabricanteClick(QObject* Sender);
    void Q_AdicaoBeforePost(db::DataSet& DataSet);
};

extern TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo;
