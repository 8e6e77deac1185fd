/*
 * Builds a small working screen for the form tests: a browse list over the material table, a
 * detail form on the same data source, and a fixture that opens them on a test database. The list
 * passes its query to the detail, so both work on the same current row and the same cache of
 * pending changes. BasesDeFormularios sets up the screen harness before the database and takes
 * things down in reverse, with the list freed while the database still exists. A test calls
 * abreLista before it touches the list.
 */
#pragma once
// A list of materials and its detail built on the base forms, as a screen of the system would be.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/C_DetailGrid5.h"
#include "frame/forms/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "tests/support/Screen.h"

#include <memory>

namespace testing_forms {

// Has a parameter but no clause markers, so a list opened with it also exercises the path where a
// sort must wrap the statement.
inline const QString SqlMateriais = QStringLiteral(
    "SELECT codigo_material, nome, tipo_material FROM palun_mat.material WHERE ativo = :pAtivo");

// Forms made with ui::CreateForm are released through ui::Free and not with a plain delete, so a
// FormPtr is the owner to use for them.
struct FormDeleter {
    void operator()(ui::Form* f) const { ui::Free(f); }
};
template <class T>
using FormPtr = std::unique_ptr<T, FormDeleter>;

// The fields of a material, on either generation of detail.
template <class Base>
class TelaMaterial : public Base {
public:
    // The data source belongs to the caller and must outlive the form. All three controls share
    // it, so they follow the row that is current in the list.
    TelaMaterial(db::DataSource* ds, const QString& nome) : Base(nullptr, nome) {
        this->setCaption(QStringLiteral("Material"));
        E_Nome = new ui::DBEdit(this, QStringLiteral("E_Nome"));
        E_Nome->setDataSource(ds);
        E_Nome->setDataField(QStringLiteral("NOME"));
        E_Tipo = new ui::DBEdit(this, QStringLiteral("E_Tipo"));
        E_Tipo->setDataSource(ds);
        E_Tipo->setDataField(QStringLiteral("TIPO_MATERIAL"));
        DBGrid_Historico = new ui::DBGrid(this, QStringLiteral("DBGrid_Historico"));
        DBGrid_Historico->setDataSource(ds);
        DBGrid_Historico->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
        this->Corpo->addWidget(E_Nome);
        this->Corpo->addWidget(E_Tipo);
        this->Corpo->addWidget(DBGrid_Historico);
        // The base is a template parameter, so its members need this-> to be found.
        this->FirstTabField = E_Nome;
        this->resize(420, 260);
    }
    ui::DBEdit* E_Nome;
    ui::DBEdit* E_Tipo;
    ui::DBGrid* DBGrid_Historico;
};

using TF_Material_Detalhe = TelaMaterial<TF_DetailGrid2>;
using TF_Material_Detalhe5 = TelaMaterial<TF_DetailGrid5>;

class TF_Materiais : public TF_EntryGrid2 {
public:
    explicit TF_Materiais(const QString& sql = SqlMateriais) : TF_EntryGrid2(nullptr, QStringLiteral("F_Materiais")) {
        setCaption(QStringLiteral("Materiais"));
        Upd_Material = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Material"));
        Upd_Material->InsertSQL().Add(QStringLiteral(
            "INSERT INTO palun_mat.material (codigo_material, nome, tipo_material) VALUES (:CODIGO_MATERIAL, :NOME, :TIPO_MATERIAL)"));
        // The row is located by the OLD_ value of the key, and the key itself is not among the
        // columns written.
        Upd_Material->ModifySQL().Add(QStringLiteral(
            "UPDATE palun_mat.material SET nome = :NOME, tipo_material = :TIPO_MATERIAL WHERE codigo_material = :OLD_CODIGO_MATERIAL"));
        Upd_Material->DeleteSQL().Add(QStringLiteral("DELETE FROM palun_mat.material WHERE codigo_material = :OLD_CODIGO_MATERIAL"));
        Q_Material = std::make_unique<db::Query>(QStringLiteral("Q_Material"));
        Q_Material->setDatabaseName(QStringLiteral("Data_Base"));
        // Edits, inserts and deletions stay in the cache until they are applied through
        // Upd_Material, so a test can look at pending rows and at the table separately.
        Q_Material->setCachedUpdates(true);
        Q_Material->setUpdateObject(Upd_Material.get());
        Q_Material->SQL().setText(sql);
        // A test may pass a statement without this parameter, so it is looked up before a value is
        // set.
        if (Q_Material->Params().FindParam(QStringLiteral("pAtivo")))
            Q_Material->ParamByName(QStringLiteral("pAtivo")).setAsInteger(1);
        // The key is drawn from the sequence as soon as a new record starts, so it is already
        // there when the detail opens.
        Q_Material->OnNewRecord = [](db::DataSet& d) {
            d.FieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(ProximaSequencia(QStringLiteral("palun_mat.seq_material")));
        };
        // Counts each opening. Tests compare the number before and after an action to see whether
        // the list was reopened.
        Q_Material->AfterOpen = [this](db::DataSet&) { ++aberturas; };
        DS_Material = std::make_unique<db::DataSource>(QStringLiteral("DS_Material"), Q_Material.get());
        DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_Material.get());
        DBGrid1->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Código"), 60);
        DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 260);
        DBGrid1->addColumn(QStringLiteral("TIPO_MATERIAL"), QStringLiteral("Tipo"), 50);
        DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { OnCliqueTitulo(c); };
        Corpo->addWidget(DBGrid1);
        // The base class works on these two pointers, so the query and the grid have to exist
        // first. Neither pointer owns its object.
        MainTable = Q_Material.get();
        Grid = DBGrid1;
        // Created last because its editors attach to DS_Material at construction.
        Detalhe.reset(ui::CreateForm<TF_Material_Detalhe>(DS_Material.get(), QStringLiteral("F_Material_Detalhe")));
        B_Novo->OnClick = [this](QObject*) { Detalhe->NovoRegistro(*Q_Material); };
        resize(560, 320);
    }
    ~TF_Materiais() override {
        // Released from user to used: the detail refers to the data source, and the source to the
        // query. Upd_Material goes after this body, when the query no longer points to it.
        Detalhe.reset();
        DS_Material.reset();
        Q_Material.reset();
    }
    void B_AlteraClick(QObject* s) override {
        // The base handler runs first, and the detail then opens on the row that is current.
        TF_EntryGrid2::B_AlteraClick(s);
        Detalhe->AlteraRegistro(*Q_Material);
    }
    void B_ExcluiClick(QObject* s) override {
        TF_EntryGrid2::B_ExcluiClick(s);
        Detalhe->ExcluiRegistro(*Q_Material);
    }

    std::unique_ptr<db::UpdateSql> Upd_Material;
    std::unique_ptr<db::Query> Q_Material;
    std::unique_ptr<db::DataSource> DS_Material;
    ui::DBGrid* DBGrid1;
    FormPtr<TF_Material_Detalhe> Detalhe;
    int aberturas = 0;
};

// Library on a fresh database, the screen harness, and the list.
class BasesDeFormularios : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
    }
    void TearDown() override {
        // The list's query works on the database that banco provides, so the list has to go first.
        lista.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void abreLista(const QString& sql = SqlMateriais) {
        // The new form is built before reset frees the old one, so a second call has two lists
        // alive for a moment.
        lista.reset(ui::CreateForm<TF_Materiais>(sql));
        screen::show(*lista);
    }
    db::Database& base() { return DataModule_Library->Database1; }
    // Writes all three columns in one go, so a call must also repeat the flags it wants to keep.
    void direitos(int noInsert, int noUpdate, int noDelete) {
        db::execSql(banco->conn(),
                    QStringLiteral("UPDATE palun.direito_usuario SET no_insert = :1, no_update = :2, no_delete = :3 "
                                   "WHERE usuario = 'COMPRAS'"),
                    {noInsert, noUpdate, noDelete});
    }
    // Asks the table through banco's connection and not the list, so a change that is merely
    // pending in the cache is not counted.
    int materiais(const QString& nome) {
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.material WHERE nome = :1"), {nome});
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    FormPtr<TF_Materiais> lista;
};

}  // namespace testing_forms
