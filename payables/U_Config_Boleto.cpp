/*
 * Edits one slip layout row through data-bound controls that write to the row of the data source
 * given by the type form. The column name gets extra help: it is checked against the catalogue
 * when the field is left, can be picked from a search, and fills in an empty description on a new
 * row. The form holds no copy of the row.
 */
#include "payables/U_Config_Boleto.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Banco_SQL.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"

#include <QGridLayout>

// Valid means that the catalogue query returns at least one row for the name.
bool CampoModalidadeValido(const QString& NomeCampo) {
    try {
        consultas::Consulta q(banco_sql::CampoDaModalidade);
        q.ParamByName(QStringLiteral("NOME_CAMPO")).setAsString(NomeCampo);
        q.Open();
        return !q.IsEmpty();
    } catch (const std::exception&) {
        return false;  // a catalogue that cannot be read accepts no name
    }
}

TF_Config_Boleto::TF_Config_Boleto(QWidget* owner, db::DataSource* Linhas)
    : TF_DetailGrid2(owner, QStringLiteral("F_Config_Boleto")) {
    setCaption(QStringLiteral("Detalhes Pagamento Eletrônico"));
    auto* grade = new QGridLayout;
    int linha = 0;
    // Builds one labelled, bound field and takes the next grid row, so the order of the calls is
    // the order on screen.
    auto campo = [&](ui::DBEdit*& e, const char* nome, const char* rotulo, const char* nomeCampo) {
        e = new ui::DBEdit(this, QLatin1String(nome));
        e->setDataSource(Linhas);
        e->setDataField(QLatin1String(nomeCampo));
        grade->addWidget(new ui::Label(this, QStringLiteral("lb") + QLatin1String(nome), QString::fromUtf8(rotulo)), linha, 0);
        grade->addWidget(e, linha++, 1);
    };
    campo(DBEdit1, "DBEdit1", "Ordem", "ORDEM");
    campo(DBEdit2, "DBEdit2", "Campo", "NOME_CAMPO");
    B_Campo = new ui::SpeedButton(this, QStringLiteral("B_Campo"), QStringLiteral("..."));
    B_Campo->setHint(QStringLiteral("Pesquisa os campos da modalidade de pagamento"));
    // Two fields have been added, so linha is 2 and linha - 1 puts the button on row 1, beside
    // NOME_CAMPO.
    grade->addWidget(B_Campo, linha - 1, 2);
    DBEdit2->setSearchButton(B_Campo);
    campo(DBEdit3, "DBEdit3", "Descrição", "DESCRICAO");
    campo(DBEdit4, "DBEdit4", "Posição", "POSICAO");
    campo(DBEdit5, "DBEdit5", "Tamanho", "TAMANHO");
    rgTipo = new ui::DBRadioGroup(this, QStringLiteral("rgTipo"), QStringLiteral(" Tipo "));
    rgTipo->setDataSource(Linhas);
    rgTipo->setDataField(QStringLiteral("TIPO"));
    rgTipo->setItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")});
    // The values pair with the items by position: the first item stores 0, the second 1.
    rgTipo->setValues({QStringLiteral("0"), QStringLiteral("1")});
    grade->addWidget(rgTipo, linha, 0, 1, 3);
    for (ui::DBEdit* e : {DBEdit1, DBEdit4, DBEdit5}) e->setFixedWidth(80);
    grade->setColumnStretch(1, 1);
    Corpo->addLayout(grade);
    Corpo->addStretch(1);
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    B_Campo->OnClick = [this](QObject* s) { B_CampoClick(s); };
    resize(440, 300);
}

// On the first show the window is not visible yet and the base cannot focus the field: it is
// then made the window's focus widget, which it becomes when the window appears.
void TF_Config_Boleto::FormShow(QObject* Sender) {
    // Set before the base's show runs, since the base uses it to place the focus.
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(Sender);
    if (!isVisible() && DBEdit2->isEnabled()) DBEdit2->setFocus(Qt::OtherFocusReason);
}

void TF_Config_Boleto::DBEdit2Exit(QObject*) {
    db::Field* nome = DBEdit2->Field();
    // An empty name is not checked, so the user can leave the field blank.
    if (!nome || nome->AsString().isEmpty()) return;
    if (!CampoModalidadeValido(nome->AsString())) {
        ui::MessageDlg(QStringLiteral("Nome de Campo Inválido!"), ui::mtError, ui::mbOK);
        // The message only informs: the name stays in the field, and no description is derived
        // from it.
        return;
    }
    db::DataSet* d = DBEdit2->DataSource()->dataSet();
    // Only a new row with an empty description takes the name. A description already typed, or one
    // on an existing row, is kept.
    if (d->State() == db::DataSetState::Insert && d->FieldByName(QStringLiteral("DESCRICAO")).AsString().isEmpty())
        d->FieldByName(QStringLiteral("DESCRICAO")).setAsString(nome->AsString());
}

void TF_Config_Boleto::B_CampoClick(QObject*) {
    DBEdit2->SetFocus();
    // The search form is shared between screens, so its query, result column and search mode are
    // set again before each opening.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(banco_sql::PesquisaCampo);
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const core::Variant escolhido = F_PesquisaGlobal->Open();
    if (core::VarIsNull(escolhido)) return;
    db::DataSet* d = DBEdit2->DataSource()->dataSet();
    // A browsed row has to enter edit before the field is written; a row already in insert or edit
    // stays in that state.
    if (d->State() == db::DataSetState::Browse) d->Edit();
    d->FieldByName(QStringLiteral("NOME_CAMPO")).setAsString(core::VarToStr(escolhido));
}
