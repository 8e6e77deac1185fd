#pragma once
// A purchase invoice whose goods the freight invoice carried: its supplier and number. It
// edits the detail's freight-apportionment query.
#include "frame/forms/C_DetailGrid2.h"

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBText;
}  // namespace ui

class TF_Nota_Entrada_Frete_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Frete_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Frete_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::DBEdit *DBEdit1, *DBEdit2;
    ui::DBText* DBText1;
    ui::SpeedButton *b_fornecedor, *b_Nota;

    void FormShow(QObject* Sender) override;
    void b_fornecedorClick(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void b_NotaClick(QObject* Sender);
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    // The key of the invoice typed for the supplier in the freight invoice's company; the
    // user chooses when the number is there more than once.
    void ObtemSequencialNota();

private:
    bool emEdicaoLinha() const;
};

extern TF_Nota_Entrada_Frete_Novo* F_Nota_Entrada_Frete_Novo;
