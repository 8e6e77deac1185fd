// A data-aware edit on a field with an edit mask: the mask shows and rules while typing,
// and leaving writes the value with or without the literals as the mask says.
#include "platform/db/MemTable.h"
#include "platform/ui/DbControls.h"
#include "tests/support/Screen.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

using screen::ScreenTest;

class F_Endereco : public ui::Form {
public:
    db::MemTable T_Pessoa{QStringLiteral("T_Pessoa")};
    db::DataSource DS_Pessoa{QStringLiteral("DS_Pessoa"), &T_Pessoa};
    ui::DBEdit* DBEdit_Documento;
    ui::DBEdit* DBEdit_Nome;

    explicit F_Endereco(const QString& mask) : Form(nullptr, QStringLiteral("F_Endereco")) {
        T_Pessoa.addField(QStringLiteral("DOCUMENTO"), db::FieldType::String, 20).setEditMask(mask);
        T_Pessoa.addField(QStringLiteral("NOME"), db::FieldType::String, 40);
        auto* l = new QVBoxLayout(this);
        DBEdit_Documento = new ui::DBEdit(this, QStringLiteral("DBEdit_Documento"));
        DBEdit_Nome = new ui::DBEdit(this, QStringLiteral("DBEdit_Nome"));
        l->addWidget(DBEdit_Documento);
        l->addWidget(DBEdit_Nome);
        DBEdit_Documento->setDataSource(&DS_Pessoa);
        DBEdit_Documento->setDataField(QStringLiteral("DOCUMENTO"));
        DBEdit_Nome->setDataSource(&DS_Pessoa);
        DBEdit_Nome->setDataField(QStringLiteral("NOME"));
        T_Pessoa.Open();
        T_Pessoa.Append();
        T_Pessoa.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Frigorífico"));
        T_Pessoa.Post();
    }
    db::Field& documento() { return T_Pessoa.FieldByName(QStringLiteral("DOCUMENTO")); }
};

// Types keys one at a time; '<' is a backspace.
void typeKeys(QWidget* control, const QString& keys) {
    screen::focus(control);
    for (QChar c : keys) {
        if (c == QLatin1Char('<')) screen::press(Qt::Key_Backspace);
        else screen::type(control, QString(c));
    }
}

constexpr const char* kCep0 = "99999-999;0;_";
constexpr const char* kCep1 = "99999-999;1;_";
constexpr const char* kCnpj0 = "99.999.999/9999-99;0;_";
constexpr const char* kCnpj1 = "99.999.999/9999-99;1;_";

struct Case {
    const char* mask;
    const char* keys;    // '<' backspace
    const char* shown;   // the edit while typing
    const char* stored;  // nullptr: the field is left without a value
};

TEST_F(ScreenTest, TheFieldsMaskRulesTypingAndTheStoredValueFollowsItsSaveLiteralsFlag) {
    const Case cases[] = {
        {kCep0, "01310100", "01310-100", "01310100"},
        {kCep1, "01310100", "01310-100", "01310-100"},
        {kCep0, "0131", "0131_-___", "0131"},        // partial input of optional positions
        {kCep1, "013101", "01310-1__", "01310-1"},   // partial: blanks at the end are not kept
        {kCep0, "01a31x0100", "01310-100", "01310100"},  // letters are refused
        {kCep0, "013101<<9", "01319-___", "01319"},  // backspace goes back over the literal
        {kCep1, "12<<", "_____-___", nullptr},       // everything erased: no value
        {kCnpj0, "12345678000195", "12.345.678/0001-95", "12345678000195"},
        {kCnpj1, "12345678000195", "12.345.678/0001-95", "12.345.678/0001-95"},
        {kCnpj0, "1234567", "12.345.67_/____-__", "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " typing " + c.keys);
        F_Endereco form{QString::fromLatin1(c.mask)};
        screen::show(form);
        typeKeys(form.DBEdit_Documento, QString::fromLatin1(c.keys));
        EXPECT_EQ(form.DBEdit_Documento->EditText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(form.T_Pessoa.State(), db::DataSetState::Edit);  // typing put the row in edit
        EXPECT_TRUE(form.documento().IsNull());                   // written only on leaving
        screen::leave();
        EXPECT_FALSE(form.DBEdit_Documento->hasFocus());
        if (c.stored) EXPECT_EQ(form.documento().AsString(), QString::fromLatin1(c.stored));
        else EXPECT_TRUE(form.documento().IsNull()) << form.documento().AsString().toStdString();
        // Shown again from the field, laid out on the mask.
        EXPECT_EQ(form.DBEdit_Documento->EditText(), QString::fromLatin1(c.shown));
        form.T_Pessoa.Post();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ScreenTest, AStoredValueShowsOnTheMaskAndARequiredBlankKeepsTheFocus) {
    // A value stored without literals, and one stored with them, show the same.
    for (const char* stored : {"01310100", "01310-100"}) {
        F_Endereco form{QString::fromLatin1(kCep0)};
        form.T_Pessoa.Edit();
        form.documento().setAsString(QString::fromLatin1(stored));
        form.T_Pessoa.Post();
        screen::show(form);
        EXPECT_EQ(form.DBEdit_Documento->EditText(), QStringLiteral("01310-100")) << stored;
    }

    // "0": every position is required; leaving it half typed is refused and the focus stays.
    F_Endereco form{QStringLiteral("00000-000;0;_")};
    screen::show(form);
    typeKeys(form.DBEdit_Documento, QStringLiteral("0131"));
    EXPECT_FALSE(screen::focus(form.DBEdit_Nome));
    EXPECT_TRUE(form.DBEdit_Documento->hasFocus());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Valor de entrada inválido"))) << errors[0].toStdString();
    EXPECT_TRUE(form.documento().IsNull());
    typeKeys(form.DBEdit_Documento, QStringLiteral("0100"));
    screen::leave();
    EXPECT_EQ(form.documento().AsString(), QStringLiteral("01310100"));

    // The frame tells free-text edits from masked ones by class: a data-aware edit counts as free text.
    EXPECT_EQ(dynamic_cast<ui::MaskEdit*>(form.DBEdit_Documento), nullptr);

    // A field without a mask: a plain edit.
    form.documento().setEditMask({});
    form.T_Pessoa.Cancel();
    form.T_Pessoa.First();
    EXPECT_FALSE(form.DBEdit_Documento->IsMasked());
    EXPECT_EQ(form.DBEdit_Documento->maxLength(), 20);  // the field's size again
    screen::typeAndLeave(form.DBEdit_Documento, QStringLiteral("ABC"));
    EXPECT_EQ(form.documento().AsString(), QStringLiteral("ABC"));
}

}  // namespace
