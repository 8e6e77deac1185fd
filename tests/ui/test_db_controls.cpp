// Data-aware controls: a detail form on a real table driven as a user would, pending
// texts written when the focus is cleared or the row is posted, refused changes, choices.
#include "DbTestForms.h"
#include "platform/db/MemTable.h"

#include <QApplication>
#include <QDir>

namespace {

using ui_test::DbScreenTest;
using ui_test::F_Material;

// Turns a value read from the database into text, so the comparisons below work on strings
// whatever type the column returns.
QString textOf(const db::Variant& v) { return core::VarToStr(v); }

// Follows a new row all the way: defaults from OnNewRecord, typed fields, the exit handlers, the
// confirmation, and finally the table itself. The stored values are read through the connection
// and not from the form, so a save that stopped in the cache would fail here.
TEST_F(DbScreenTest, ANewMaterialTypedInTwoFieldsIsStoredAfterTheConfirmation) {
    F_Material form;
    form.Q_Material.Open();
    form.Q_Material.Insert();
    // The script is queued before ShowModal because that call does not return until the form has a
    // modal result. The steps inside run while the form is open.
    modal().expect(QStringLiteral("F_Material"), [&](ui::Form&) {
        // 500 and the ticked box are the defaults set by OnNewRecord, already shown before
        // anything is typed.
        EXPECT_EQ(form.DBText_Codigo->text(), QStringLiteral("500"));
        EXPECT_TRUE(form.Chk_Ativo->Checked());
        screen::type(form.DBEdit_Nome, QStringLiteral("Picanha"));
        screen::type(form.DBEdit_Unidade, QStringLiteral("KG"));  // the name's exit runs as the focus moves
        screen::click(form.RG_Tipo->Buttons(1));                   // and the unit's one here
        screen::click(form.B_Grava);
        screen::snapshot(&form, QStringLiteral("F_Material"));
    });
    // Queued ahead as well, since the question appears in the middle of the script, when the save
    // button is clicked.
    dialogs().expect(QStringLiteral("Confirma a gravação do material?"), ui::mrYes);

    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    // Each exit ran once; neither the click on the save button nor closing the form ran one again.
    EXPECT_EQ(form.log, (QStringList{"exit nome", "exit unidade"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // These three checks show that Grava reached its end: the row is posted, the cache is cleared
    // and the transaction is closed.
    EXPECT_EQ(form.Q_Material.State(), db::DataSetState::Browse);
    EXPECT_FALSE(form.Q_Material.UpdatesPending());
    EXPECT_FALSE(base->InTransaction());
    // The shared tail of the queries below; its leading space keeps the column name apart from
    // FROM.
    const QString where = QStringLiteral(" FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = 500");
    EXPECT_EQ(textOf(stored("SELECT NOME" + where)), QStringLiteral("Picanha"));
    EXPECT_EQ(textOf(stored("SELECT CODIGO_UNIDADE_MEDIDA" + where)), QStringLiteral("KG"));
    // The click on button 1 of the group stored its paired value, not its caption.
    EXPECT_EQ(textOf(stored("SELECT TIPO_MATERIAL" + where)), QStringLiteral("EM"));
    EXPECT_DOUBLE_EQ(stored("SELECT QUEBRA_PESO" + where).toDouble(), 0.5);  // written by the unit's exit
    EXPECT_EQ(stored("SELECT ATIVO" + where).toInt(), 1);
}

TEST_F(DbScreenTest, AStoredMaterialIsChangedOnlyWhenTheSaveIsConfirmed) {
    // Stored before the query opens, so that Open reads it. The form has no navigation and edits
    // the row on which the query opens, so this one must come first by code.
    db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, ATIVO) "
                                      "VALUES (7, 'Alcatra', 'MP', 1)"));
    F_Material form;
    form.Q_Material.Open();
    modal().expect(QStringLiteral("F_Material"), [&](ui::Form&) {
        EXPECT_EQ(form.DBEdit_Nome->Text(), QStringLiteral("Alcatra"));
        EXPECT_EQ(form.RG_Tipo->ItemIndex(), 0);
        EXPECT_EQ(form.Q_Material.State(), db::DataSetState::Browse);
        // The text is added after the existing name, hence the leading space: "Alcatra" ends up as
        // "Alcatra Maturada".
        screen::type(form.DBEdit_Nome, QStringLiteral(" Maturada"));
        EXPECT_EQ(form.Q_Material.State(), db::DataSetState::Edit);  // typing put the row in edit
        screen::click(form.Chk_Ativo);
        // The check box writes its value on the click itself, unlike the edits, whose text waits
        // for the exit.
        EXPECT_EQ(form.Q_Material.FieldByName(QStringLiteral("ATIVO")).AsString(), QStringLiteral("0"));
        screen::click(form.B_Grava);  // answered No: the form stays
        EXPECT_EQ(textOf(stored("SELECT NOME FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = 7")), QStringLiteral("Alcatra"));
        screen::click(form.B_Grava);
    });
    // The answers are used in the order queued: No for the first click on save, Yes for the
    // second.
    dialogs()
        .expect(QStringLiteral("Confirma a gravação do material?"), ui::mrNo)
        .expect(QStringLiteral("Confirma a gravação do material?"), ui::mrYes);

    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    EXPECT_EQ(textOf(stored("SELECT NOME FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = 7")), QStringLiteral("Alcatra Maturada"));
    EXPECT_EQ(stored("SELECT ATIVO FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = 7").toInt(), 0);
}

// Covers two ways of getting a pending text into the field without the user moving to another
// control: clearing the active control and posting the row.
TEST_F(DbScreenTest, PendingTextIsWrittenWhenTheFocusIsClearedOrTheRowIsPosted) {
    F_Material form;
    form.Q_Material.Open();
    form.Q_Material.Insert();
    screen::show(form);
    db::Field& nome = form.Q_Material.FieldByName(QStringLiteral("NOME"));
    db::Field& unidade = form.Q_Material.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));

    // The detail's save runs the focused edit's exit once: handler off, focus cleared, handler run.
    screen::type(form.DBEdit_Nome, QStringLiteral("Maminha"));
    // While the edit has the focus, the typed text lives only in the control.
    EXPECT_TRUE(nome.IsNull());
    ui::NotifyEvent exit = std::move(form.DBEdit_Nome->OnExit);
    // Moving the handler out does not guarantee that an empty one is left behind, so it is cleared
    // explicitly; otherwise it might run when the focus goes.
    form.DBEdit_Nome->OnExit = nullptr;
    // Clearing the focus writes the text although no handler is set. The empty log after it shows
    // that the write does not depend on OnExit.
    form.setActiveControl(nullptr);
    EXPECT_EQ(nome.AsString(), QStringLiteral("Maminha"));
    EXPECT_TRUE(form.log.isEmpty());
    // Run by hand, the handler finds "Maminha" already in the field, so its check for an empty
    // name passes. It is put back afterwards for later exits.
    exit(form.DBEdit_Nome);
    form.DBEdit_Nome->OnExit = std::move(exit);
    EXPECT_EQ(form.log, QStringList{"exit nome"});

    // A post by code asks every control for what it holds.
    screen::type(form.DBEdit_Unidade, QStringLiteral("UN"));
    // The focus is still in the unit's edit, so no exit can have written "UN"; the post had to
    // fetch it. ApplyUpdates is not called, so the row stays in the cache.
    form.Q_Material.Post();
    EXPECT_EQ(unidade.AsString(), QStringLiteral("UN"));
    EXPECT_EQ(form.Q_Material.State(), db::DataSetState::Browse);
}

// Three different locks must give the same result: the typed letter does not show, the row does
// not enter edit, and leaving the control writes nothing.
TEST_F(DbScreenTest, ChangesTheRowCannotTakeAreRefused) {
    db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ATIVO) VALUES (8, 'Cupim', 1)"));
    struct Case {
        const char* name;
        std::function<void(F_Material&)> arrange;
    };
    const Case cases[] = {
        {"data source without auto-edit", [](F_Material& f) { f.DS_Material.setAutoEdit(false); }},
        {"read-only field", [](F_Material& f) { f.Q_Material.FieldByName(QStringLiteral("NOME")).setReadOnly(true); }},
        {"read-only dataset", [](F_Material& f) { f.Q_Material.setReadOnly(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so a lock set by one does not carry over to the next.
        F_Material form;
        form.Q_Material.Open();
        // Runs after Open, because the read-only field case looks NOME up in the opened query.
        c.arrange(form);
        screen::show(form);
        screen::type(form.DBEdit_Nome, QStringLiteral("X"));
        EXPECT_EQ(form.DBEdit_Nome->Text(), QStringLiteral("Cupim"));
        EXPECT_EQ(form.Q_Material.State(), db::DataSetState::Browse);
        // Leaving is tried as well, since a refused text that was still pending would be written
        // at this point.
        screen::leave();
        EXPECT_EQ(form.Q_Material.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Cupim"));
    }
}

TEST_F(DbScreenTest, AValueTheFieldRejectsKeepsTheFocusAndReachesTheHandler) {
    F_Material form;
    form.Q_Material.Open();
    form.Q_Material.Insert();
    // The name's exit handler throws on an empty name. With the name filled in, the only error
    // that can be counted below is the one from the number.
    form.Q_Material.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Fraldinha"));
    screen::show(form);
    screen::type(form.DBEdit_Quebra, QStringLiteral("abc"));
    // Asks for the focus to move, but the failed conversion of "abc" sends it back to the number's
    // edit.
    screen::focus(form.DBEdit_Nome);
    EXPECT_TRUE(form.DBEdit_Quebra->hasFocus());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("não é um valor numérico válido"))) << errors[0].toStdString();
    // Corrected, it is written and shown in the field's display format.
    form.Q_Material.FieldByName(QStringLiteral("QUEBRA_PESO")).setDisplayFormat(QStringLiteral("0.00"));
    // Selects "abc" so that the typing replaces it instead of adding to it.
    form.DBEdit_Quebra->selectAll();
    screen::type(form.DBEdit_Quebra, QStringLiteral("1,5"));
    // The comma is read as the decimal mark: "1,5" is stored as 1.5 and, with the format 0.00,
    // shown as "1,50". The error count stays at 1, so this exit went through.
    screen::focus(form.DBEdit_Nome);
    EXPECT_DOUBLE_EQ(form.Q_Material.FieldByName(QStringLiteral("QUEBRA_PESO")).AsFloat(), 1.5);
    EXPECT_EQ(form.DBEdit_Quebra->Text(), QStringLiteral("1,50"));
    EXPECT_EQ(errors.size(), 1);
}

// Choices and other controls over a memory table.
class F_Escolhas : public ui::Form {
public:
    // The tables come before the data sources, which take their addresses when the form is
    // constructed.
    db::MemTable T_Item{QStringLiteral("T_Item")};
    db::MemTable T_Unidade{QStringLiteral("T_Unidade")};
    db::DataSource DS_Item{QStringLiteral("DS_Item"), &T_Item};
    db::DataSource DS_Unidade{QStringLiteral("DS_Unidade"), &T_Unidade};
    ui::DBCheckBox* Chk_Sel;
    ui::DBRadioGroup* RG_Situacao;
    ui::DBComboBox* CB_Cor;
    ui::DBLookupComboBox* LC_Unidade;
    ui::DBDateEdit* DE_Data;
    ui::DBMemo* DBMemo_Obs;
    ui::DBEdit* DBEdit_Campo;
    QStringList log;

    F_Escolhas() : Form(nullptr, QStringLiteral("F_Escolhas")) {
        T_Item.addField(QStringLiteral("SEL"), db::FieldType::String, 1);
        T_Item.addField(QStringLiteral("SITUACAO"), db::FieldType::String, 1);
        T_Item.addField(QStringLiteral("COR"), db::FieldType::String, 10);
        T_Item.addField(QStringLiteral("UNIDADE"), db::FieldType::String, 6);
        T_Item.addField(QStringLiteral("DATA"), db::FieldType::DateTime);
        T_Item.addField(QStringLiteral("OBS"), db::FieldType::Memo);
        T_Unidade.addField(QStringLiteral("CODIGO"), db::FieldType::String, 6);
        T_Unidade.addField(QStringLiteral("DESCRICAO"), db::FieldType::String, 30);
        auto* l = new QVBoxLayout(this);
        Chk_Sel = new ui::DBCheckBox(this, QStringLiteral("Chk_Sel"), QStringLiteral("Selecionado"));
        RG_Situacao = new ui::DBRadioGroup(this, QStringLiteral("RG_Situacao"), QStringLiteral("Situação"));
        CB_Cor = new ui::DBComboBox(this, QStringLiteral("CB_Cor"));
        LC_Unidade = new ui::DBLookupComboBox(this, QStringLiteral("LC_Unidade"));
        DE_Data = new ui::DBDateEdit(this, QStringLiteral("DE_Data"));
        DBMemo_Obs = new ui::DBMemo(this, QStringLiteral("DBMemo_Obs"));
        DBEdit_Campo = new ui::DBEdit(this, QStringLiteral("DBEdit_Campo"));
        for (QWidget* w : std::initializer_list<QWidget*>{Chk_Sel, RG_Situacao, CB_Cor, LC_Unidade, DE_Data, DBMemo_Obs, DBEdit_Campo})
            l->addWidget(w);
        // COR is bound twice, to the combo box and to the plain edit, so a choice made in one can
        // be checked in the other.
        const std::pair<ui::DBControl*, const char*> bindings[] = {
            {Chk_Sel, "SEL"}, {RG_Situacao, "SITUACAO"}, {CB_Cor, "COR"}, {LC_Unidade, "UNIDADE"},
            {DE_Data, "DATA"}, {DBMemo_Obs, "OBS"}, {DBEdit_Campo, "COR"}};
        for (const auto& [control, field] : bindings) {
            control->setDataSource(&DS_Item);
            control->setDataField(QString::fromLatin1(field));
        }
        Chk_Sel->setValueChecked(QStringLiteral("1"));
        Chk_Sel->setValueUnchecked(QStringLiteral("0"));
        RG_Situacao->setItems({QStringLiteral("Aberta"), QStringLiteral("Fechada")});
        RG_Situacao->setValues({QStringLiteral("A"), QStringLiteral("F")});
        CB_Cor->setStyle(ui::csDropDownList);
        CB_Cor->setItems({QStringLiteral("AZUL"), QStringLiteral("VERDE")});
        // The lookup lists DESCRICAO but stores CODIGO: a row whose UNIDADE is "UN" shows
        // "Unidade", and choosing "Quilograma" writes "KG".
        LC_Unidade->setListSource(&DS_Unidade);
        LC_Unidade->setKeyField(QStringLiteral("CODIGO"));
        LC_Unidade->setListField(QStringLiteral("DESCRICAO"));
        // Each handler sees the value already in the field.
        Chk_Sel->OnClick = [this](QObject*) { log << "sel " + T_Item.FieldByName(QStringLiteral("SEL")).AsString(); };
        RG_Situacao->OnClick = [this](QObject*) { log << "situacao " + T_Item.FieldByName(QStringLiteral("SITUACAO")).AsString(); };
        CB_Cor->OnChange = [this](QObject*) { log << "cor " + T_Item.FieldByName(QStringLiteral("COR")).AsString(); };
        LC_Unidade->OnChange = [this](QObject*) { log << "unidade " + T_Item.FieldByName(QStringLiteral("UNIDADE")).AsString(); };

        T_Unidade.Open();
        // std::pair deduces both parts as const char*, so entries with texts of different lengths
        // have one type and fit in the same list.
        for (auto [codigo, descricao] : {std::pair{"KG", "Quilograma"}, std::pair{"UN", "Unidade"}}) {
            T_Unidade.Append();
            T_Unidade.FieldByName(QStringLiteral("CODIGO")).setAsString(QString::fromLatin1(codigo));
            T_Unidade.FieldByName(QStringLiteral("DESCRICAO")).setAsString(QString::fromLatin1(descricao));
            T_Unidade.Post();
        }
        T_Item.Open();
        // The first row gets only SEL, leaving its other fields null; the second is filled except
        // for date and memo. The tests thus have one row without choices and one with them.
        T_Item.Append();
        T_Item.FieldByName(QStringLiteral("SEL")).setAsString(QStringLiteral("0"));
        T_Item.Post();
        T_Item.Append();
        T_Item.FieldByName(QStringLiteral("SEL")).setAsString(QStringLiteral("1"));
        T_Item.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("F"));
        T_Item.FieldByName(QStringLiteral("COR")).setAsString(QStringLiteral("VERDE"));
        T_Item.FieldByName(QStringLiteral("UNIDADE")).setAsString(QStringLiteral("UN"));
        T_Item.Post();
        // Returns to the sparse first row, where the test starts.
        T_Item.First();
    }
};

TEST_F(DbScreenTest, ChoicesAreWrittenAtOnceAndTypedTextsWhenLeft) {
    F_Escolhas form;
    screen::show(form);
    db::DataSet& t = form.T_Item;
    EXPECT_FALSE(form.Chk_Sel->Checked());
    // A null field matches none of the values, which the choice controls report as index -1.
    EXPECT_EQ(form.RG_Situacao->ItemIndex(), -1);
    EXPECT_EQ(form.LC_Unidade->ItemIndex(), -1);
    EXPECT_EQ(form.LC_Unidade->Items(), (QStringList{"Quilograma", "Unidade"}));
    // The handlers were attached before the rows were loaded and shown, so the log is emptied to
    // count only what the user does from here on.
    form.log.clear();

    screen::click(form.Chk_Sel);
    screen::click(form.RG_Situacao->Buttons(0));
    screen::focus(form.CB_Cor);
    // With nothing chosen yet, Down takes the first item, "AZUL"; the lookup does the same below
    // and takes "KG".
    screen::press(Qt::Key_Down);
    screen::focus(form.LC_Unidade);
    screen::press(Qt::Key_Down);
    // Each entry holds the value read from the field by the handler, so the choice was written
    // before the event ran and without leaving the control.
    EXPECT_EQ(form.log, (QStringList{"sel 1", "situacao A", "cor AZUL", "unidade KG"}));
    EXPECT_EQ(t.State(), db::DataSetState::Edit);

    // The digits are read as day, month and year: 01022024 is 1 February 2024.
    screen::typeAndLeave(form.DE_Data, QStringLiteral("01022024"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("DATA")).AsDateTime().toDate(), QDate(2024, 2, 1));
    screen::type(form.DBMemo_Obs, QStringLiteral("primeira linha"));
    // A memo behaves like an edit: its text stays pending until the focus leaves.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("OBS")).IsNull());
    screen::leave();
    EXPECT_EQ(t.FieldByName(QStringLiteral("OBS")).AsString(), QStringLiteral("primeira linha"));
    EXPECT_EQ(form.DE_Data->Text(), QStringLiteral("01/02/2024"));
    // This edit was never touched; it shows the color chosen in the combo box bound to the same
    // field.
    EXPECT_EQ(form.DBEdit_Campo->Text(), QStringLiteral("AZUL"));

    // Scrolling shows the next row in every control; the field name can change at run time.
    t.Next();
    EXPECT_EQ(t.FieldByName(QStringLiteral("SEL")).AsString(), QStringLiteral("1"));
    EXPECT_TRUE(form.Chk_Sel->Checked());
    EXPECT_EQ(form.RG_Situacao->ItemIndex(), 1);
    EXPECT_EQ(form.CB_Cor->Text(), QStringLiteral("VERDE"));
    EXPECT_EQ(form.LC_Unidade->Text(), QStringLiteral("Unidade"));
    // KeyValue gives the stored code, while Text gives the description found for it in the unit
    // table.
    EXPECT_EQ(form.LC_Unidade->KeyValue().toString(), QStringLiteral("UN"));
    // The second row has no date, so the control must drop the one shown for the first row.
    EXPECT_TRUE(form.DE_Data->Empty());
    form.DBEdit_Campo->setDataField(QStringLiteral("UNIDADE"));
    EXPECT_EQ(form.DBEdit_Campo->Text(), QStringLiteral("UN"));
    // Nothing called Post before the scroll, yet the first row still has its memo and unit on
    // return, so moving to another row had posted the edits.
    t.First();
    EXPECT_EQ(form.DBMemo_Obs->Text(), QStringLiteral("primeira linha"));
    EXPECT_EQ(form.LC_Unidade->Text(), QStringLiteral("Quilograma"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
