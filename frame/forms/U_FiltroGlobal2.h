#pragma once
// The second-generation filter: rows of criteria (connector, field, operator, values)
// that rewrite the part of the list's statement between the WHERE and ORDER BY markers.
// Every value reaches the statement as a bound parameter; the rewritten statement is
// tried on the server before the list takes it.
#include "frame/forms/U_FiltroGlobal.h"
#include "platform/ui/Form.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Field;
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBComboBox;
class DBCtrlGrid;
class DBEdit;
class Label;
class Panel;
class SpeedButton;
class ToolBar;
}  // namespace ui

class TF_FiltroGlobal2 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* owner = nullptr);
    ~TF_FiltroGlobal2() override;

    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::Label* Label1;  // "Critério de Seleção"
    ui::Panel* DBNavigator1;
    ui::SpeedButton* DBNavigator1Insert;
    ui::SpeedButton* DBNavigator1Delete;
    // The control grid: eight criteria rows at a time, the controls on the current one.
    ui::DBCtrlGrid* DBCtrlGrid1;
    ui::DBComboBox* DBComboBox3;  // connector
    ui::DBComboBox* DBComboBox1;  // field
    ui::DBComboBox* DBComboBox2;  // operator
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit2;
    std::unique_ptr<db::MemTable> Q_Criterio;
    std::unique_ptr<db::DataSource> DS_Criterio;
    std::unique_ptr<db::Query> QryTeste;

    bool OK = false;

    void Filtro(db::Query& MTable);
    void B_OKClick(QObject* Sender);
    void Q_CriterioNewRecord(db::DataSet& DataSet);
    void OperadorChange(db::Field& Sender);
    // The value boxes read-only by the operator: the first for NULO, the second unless ENTRE.
    void AjustaValores(QObject* Sender);

    static const QStringList Operadores;

private:
    std::vector<TValorParametro> ParametersValues;
    QString CampoDefault;
    QStringList linhas_;
    db::Query* MTable = nullptr;
};
