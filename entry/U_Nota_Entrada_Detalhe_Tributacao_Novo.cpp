// The manual tax-line dialog.
#include "entry/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "platform/core/Variant.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"

#include <QFormLayout>

using namespace apoio_formulario;

TF_Nota_Entrada_Detalhe_Tributacao_Novo* F_Nota_Entrada_Detalhe_Tributacao_Novo = nullptr;

// The controls get field names only. They show no data until LigaDados gives them a data source.
TF_Nota_Entrada_Detalhe_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Tributacao_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Tributacao_Novo")) {
    setCaption(QStringLiteral("Nota Entrada Tributação Detalhe "));
    PnlTributacao = new ui::Panel(this, QStringLiteral("PnlTributacao"));
    PnlTributacao->setBevelOuter(ui::bvNone);
    auto* f = new QFormLayout(PnlTributacao);
    rtipoimposto = new ui::DBRadioGroup(PnlTributacao, QStringLiteral("rtipoimposto"), QStringLiteral("Tipo Imposto"));
    rtipoimposto->setDataField(QStringLiteral("CODIGO_TIPO_IMPOSTO"));
    rtipoimposto->setItems({QStringLiteral("ICMS"), QStringLiteral("IPI")});
    // Values pair with the items by position: ICMS stores 1 and IPI stores 2.
    rtipoimposto->setValues({QStringLiteral("1"), QStringLiteral("2")});
    rtipoimposto->setColumns(2);
    f->addRow(rtipoimposto);
    // Creates the edit, names its field and adds its row, so the order of the calls is the order
    // on screen.
    auto edit = [&](const char* nome, const char* campo, const QString& rotulo) {
        auto* e = new ui::DBEdit(PnlTributacao, QLatin1String(nome));
        e->setDataField(QLatin1String(campo));
        f->addRow(rotulo, e);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "BASE_CALCULO", QStringLiteral("Base Cálculo"));
    cx = new ui::DBRadioGroup(PnlTributacao, QStringLiteral("cx"), QStringLiteral("Tipo"));
    cx->setDataField(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
    cx->setItems({QStringLiteral("Tributado"), QStringLiteral("Isentas"), QStringLiteral("Outras"), QStringLiteral("Diferença"),
                  QStringLiteral("Substituição Tributária")});
    // Each stored value is the item's index plus one: "Isentas" is index 1 and value 2.
    // HabilitaDesabilita uses indexes to enable items but values to write the field.
    cx->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    cx->setColumns(3);
    f->addRow(cx);
    DBEdit2 = edit("DBEdit2", "ALIQUOTA", QStringLiteral("Alíquota %"));
    DBEdit3 = edit("DBEdit3", "IMPOSTO_CREDITADO", QStringLiteral("Valor Imposto"));
    DBEdit4 = edit("DBEdit4", "ALIQUOTA_ICMS_CORRESP", QStringLiteral("Alíquota Correspondente %"));
    DBEdit5 = edit("DBEdit5", "OBSERVACOES", QStringLiteral("Observações"));
    Corpo->addWidget(PnlTributacao, 1);
    rtipoimposto->OnClick = [this](QObject* s) { rtipoimpostoClick(s); };
    cx->OnExit = [this](QObject* s) { cxExit(s); };
    resize(520, 360);
}

// The data source belongs to the caller, so the controls are detached from it before they are
// destroyed.
TF_Nota_Entrada_Detalhe_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Tributacao_Novo() { LigaDados(nullptr); }

// A new data-bound control must be added to this list, or it is neither connected nor detached.
// Passing null detaches them.
void TF_Nota_Entrada_Detalhe_Tributacao_Novo::LigaDados(db::DataSource* fonte) {
    for (QWidget* w : std::initializer_list<QWidget*>{rtipoimposto, cx, DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5})
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(fonte);
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::FormShow(QObject* Sender) {
    // Set before the inherited FormShow, so that it is already in place when that runs.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    // Fields may be written only while the row is being edited or inserted; in other states the
    // defaults are skipped.
    if (MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert)) {
        const double tipo = Numero(MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")));
        // A type other than 1 or 2 becomes ICMS, taxed (1 and 1). On an unlocked new row,
        // HabilitaDesabilita then changes the second 1 to 2; on an edited row it stays 1.
        if (tipo != 1 && tipo != 2) {
            MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setValue(1);
            MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).setValue(1);
        }
    }
    HabilitaDesabilita();
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::B_NovoClick(QObject* Sender) {
    TF_DetailGrid2::B_NovoClick(Sender);
    // An earlier locked row may have left the tax type disabled, so it is enabled again for the
    // new one.
    rtipoimposto->setEnabled(true);
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::HabilitaDesabilita() {
    if (!MainTable || !F_Nota_Entrada_Detalhe_Novo) return;
    const double frete = Numero(F_Nota_Entrada_Detalhe_Novo->MainTable->FieldByName(QStringLiteral("eh_frete")));
    const auto estado = MainTable->State();
    // Freight invoices are locked in every state. Otherwise a new row is open, and an existing one
    // only if its origem is "M": editing a row with another origem locks it.
    const bool livre = frete == 0 && (estado == db::DataSetState::Insert ||
                                      (estado == db::DataSetState::Edit &&
                                       MainTable->FieldByName(QStringLiteral("origem")).AsString() == QLatin1String("M")));
    if (livre) {
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, rtipoimposto, cx}) w->setEnabled(true);
        cx->setReadOnly(false);
        // Runs on each call during an insert, including the one made by clicking the tax type, so
        // a 3 chosen before that click returns to 2.
        if (estado == db::DataSetState::Insert) MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).setValue(2);
        // Indexes 0, 3 and 4 are values 1, 4 and 5, which leaves "Isentas" and "Outras" to choose
        // from.
        for (int i : {0, 3, 4}) cx->setItemEnabled(i, false);
        for (int i : {1, 2}) cx->setItemEnabled(i, true);
        // Rate and tax value stay closed even on an unlocked row; the base, corresponding rate and
        // notes are what can be typed.
        HabilitaComCor(DBEdit2, false);
        HabilitaComCor(DBEdit3, false);
        for (ui::DBEdit* e : {DBEdit1, DBEdit4, DBEdit5}) HabilitaComCor(e, true);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{rtipoimposto, cx}) w->setEnabled(false);
        // DBEdit5 is not in this list, so the notes field keeps the state it had.
        for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4}) HabilitaComCor(e, false);
    }
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::rtipoimpostoClick(QObject*) { HabilitaDesabilita(); }

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::cxExit(QObject*) {
    // Only a row being inserted gets the generated note, so leaving the group on an existing row
    // does not replace its text.
    if (!MainTable || MainTable->State() != db::DataSetState::Insert || !F_Nota_Entrada_Detalhe_Novo) return;
    TF_Nota_Entrada_Detalhe_Novo& d = *F_Nota_Entrada_Detalhe_Novo;
    // Rebuilds the note from the detail form's Edit1, both types chosen here and the invoice's
    // company. It overwrites whatever OBSERVACOES held.
    MainTable->FieldByName(QStringLiteral("OBSERVACOES"))
        .setValue(d.Observacao_Imposto(core::VarToFloat(d.Edit1->Text().trimmed()),
                                       Numero(MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))),
                                       Numero(MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))),
                                       Numero(d.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")))));
}
