/*
 * Holds a form that edits one row of PALUN_MAT.MATERIAL and the fixture that gives it a database.
 * The query finds its connection by the name "Data_Base", which the fixture's SetUp creates and
 * attaches, so the form has to be opened inside a test of that fixture. What is typed goes from a
 * control to the query's current row, waits in the query's cache, and reaches the table through
 * the update object's statements once Grava applies it. The exit handlers write to a log, which
 * lets a test check the order of focus changes.
 */
#pragma once
// A material detail bound to palun_mat.material on a fresh database, as the record
// detail screens are built: a cached query with its update object, data-aware controls
// and a save button that asks, posts and applies in one transaction.
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Form.h"
#include "tests/support/Screen.h"
#include "tests/support/TestDatabase.h"

#include <QVBoxLayout>

namespace ui_test {

class F_Material : public ui::Form {
public:
    // Declared before the data source, whose initializer takes this query's address; members are
    // destroyed in reverse order, so the source does not outlive the query.
    db::Query Q_Material{QStringLiteral("Q_Material")};
    db::UpdateSql Upd_Material{QStringLiteral("Upd_Material")};
    db::DataSource DS_Material{QStringLiteral("DS_Material"), &Q_Material};
    ui::DBText* DBText_Codigo;
    ui::DBEdit* DBEdit_Nome;
    ui::DBEdit* DBEdit_Unidade;
    ui::DBEdit* DBEdit_Quebra;
    ui::DBCheckBox* Chk_Ativo;
    ui::DBRadioGroup* RG_Tipo;
    ui::Button* B_Grava;
    QStringList log;

    F_Material() : Form(nullptr, QStringLiteral("F_Material")) {
        setCaption(QStringLiteral("Material"));
        Q_Material.setDatabaseName(QStringLiteral("Data_Base"));
        Q_Material.SQL().setText(QStringLiteral(
            "SELECT CODIGO_MATERIAL, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUEBRA_PESO, ATIVO\n"
            "  FROM PALUN_MAT.MATERIAL ORDER BY CODIGO_MATERIAL"));
        // A Post now changes only the local copy; the statements below run at ApplyUpdates, which
        // lets Grava keep them inside one transaction.
        Q_Material.setCachedUpdates(true);
        Q_Material.setUpdateObject(&Upd_Material);
        Upd_Material.InsertSQL().setText(QStringLiteral(
            "INSERT INTO PALUN_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUEBRA_PESO, ATIVO) "
            "VALUES (:CODIGO_MATERIAL, :NOME, :TIPO_MATERIAL, :CODIGO_UNIDADE_MEDIDA, :QUEBRA_PESO, :ATIVO)"));
        // The row is found by the key as it was read (OLD_). The key is absent from the SET list,
        // so this statement cannot renumber a material.
        Upd_Material.ModifySQL().setText(QStringLiteral(
            "UPDATE PALUN_MAT.MATERIAL SET NOME = :NOME, TIPO_MATERIAL = :TIPO_MATERIAL, "
            "CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, QUEBRA_PESO = :QUEBRA_PESO, ATIVO = :ATIVO "
            "WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL"));
        Upd_Material.DeleteSQL().setText(
            QStringLiteral("DELETE FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL"));
        // The code is a constant, so a test can look the new row up as 500; a second insert would
        // get the same number.
        Q_Material.OnNewRecord = [](db::DataSet& ds) {
            ds.FieldByName(QStringLiteral("CODIGO_MATERIAL")).setAsInteger(500);
            ds.FieldByName(QStringLiteral("ATIVO")).setAsInteger(1);
        };

        auto* l = new QVBoxLayout(this);
        DBText_Codigo = new ui::DBText(this, QStringLiteral("DBText_Codigo"));
        DBEdit_Nome = new ui::DBEdit(this, QStringLiteral("DBEdit_Nome"));
        DBEdit_Unidade = new ui::DBEdit(this, QStringLiteral("DBEdit_Unidade"));
        DBEdit_Quebra = new ui::DBEdit(this, QStringLiteral("DBEdit_Quebra"));
        Chk_Ativo = new ui::DBCheckBox(this, QStringLiteral("Chk_Ativo"), QStringLiteral("Ativo"));
        RG_Tipo = new ui::DBRadioGroup(this, QStringLiteral("RG_Tipo"), QStringLiteral("Tipo"));
        B_Grava = new ui::Button(this, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        // The element type is spelled out because the pointers have different classes and the list
        // type could not be deduced from them.
        for (QWidget* w : std::initializer_list<QWidget*>{DBText_Codigo, DBEdit_Nome, DBEdit_Unidade, DBEdit_Quebra,
                                                         Chk_Ativo, RG_Tipo, B_Grava})
            l->addWidget(w);
        const std::pair<ui::DBControl*, const char*> bindings[] = {
            {DBText_Codigo, "CODIGO_MATERIAL"}, {DBEdit_Nome, "NOME"}, {DBEdit_Unidade, "CODIGO_UNIDADE_MEDIDA"},
            {DBEdit_Quebra, "QUEBRA_PESO"}, {Chk_Ativo, "ATIVO"}, {RG_Tipo, "TIPO_MATERIAL"}};
        for (const auto& [control, field] : bindings) {
            control->setDataSource(&DS_Material);
            control->setDataField(QString::fromLatin1(field));
        }
        Chk_Ativo->setValueChecked(QStringLiteral("1"));
        Chk_Ativo->setValueUnchecked(QStringLiteral("0"));
        RG_Tipo->setItems({QStringLiteral("Matéria-prima"), QStringLiteral("Embalagem"), QStringLiteral("Serviço")});
        // Values pair with the items by position: button 1, "Embalagem", stores "EM".
        RG_Tipo->setValues({QStringLiteral("MP"), QStringLiteral("EM"), QStringLiteral("SV")});

        // Reads the field, not the edit, so the pending text must have been written before this
        // handler runs. A name made only of spaces counts as empty.
        DBEdit_Nome->OnExit = [this](QObject*) {
            log << QStringLiteral("exit nome");
            db::Field& nome = Q_Material.FieldByName(QStringLiteral("NOME"));
            if (nome.AsString().trimmed().isEmpty()) throw core::Exception(QStringLiteral("Informe o nome do material"));
        };
        // Leaving the unit as "KG" sets QUEBRA_PESO to 0.5, even over a value entered earlier;
        // another unit leaves it alone.
        DBEdit_Unidade->OnExit = [this](QObject*) {
            log << QStringLiteral("exit unidade");
            if (Q_Material.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString() == QLatin1String("KG"))
                Q_Material.FieldByName(QStringLiteral("QUEBRA_PESO")).setAsFloat(0.5);
        };
        // An answer other than Yes leaves the form open with its edits pending. If Grava throws,
        // the modal result is not set.
        B_Grava->OnClick = [this](QObject*) {
            if (ui::MessageDlg(QStringLiteral("Confirma a gravação do material?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
                return;
            Grava();
            setModalResult(ui::mrOk);
        };
    }

    // Posts the row, applies the cache and commits as one unit; a failure in any of the three
    // rolls back and passes the exception on.
    void Grava() {
        db::Database& d = Q_Material.database();
        // A transaction that is already open is joined, yet the commit or rollback below ends it
        // all the same.
        if (!d.InTransaction()) d.StartTransaction();
        try {
            Q_Material.Post();
            Q_Material.ApplyUpdates();
            d.Commit();
        } catch (...) {
            // Checked first, since an exception thrown by a needless rollback would replace the
            // one being handled.
            if (d.InTransaction()) d.Rollback();
            throw;
        }
        // Comes after the commit: dropping the cached changes earlier would lose them if the
        // commit failed.
        Q_Material.CommitUpdates();
    }
};

// Screen tests on a fresh database attached as "Data_Base".
class DbScreenTest : public screen::ScreenTest {
protected:
    // The database object receives a raw pointer, so conn keeps ownership and has to outlive base.
    void SetUp() override {
        ScreenTest::SetUp();
        conn = database.connect();
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base->attach(conn.get());
    }
    void TearDown() override {
        base.reset();
        ScreenTest::TearDown();
    }
    // Reads past the form's query and its cache. It uses the form's own connection, so it would
    // also see changes not yet committed.
    db::Variant stored(const QString& sql, const QList<db::Variant>& values = {}) {
        return db::selectValue(*conn, sql, values);
    }

    testing_support::TestDatabase database;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;
};

}  // namespace ui_test
