/*
 * Extends TPesquisaForm with an initial order, a hidden ROWID and the confirmation of a single
 * hit. Open clears the form's tag and passes the order on to Abre; AposPreparar sets the tag, and
 * FormShow reads it to choose between the search text and the grid. A search goes through
 * AplicaCondicao first and then counts no further than it must.
 */
#include "frame/forms/U_PesquisaGlobal5.h"

#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QRegularExpression>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {
constexpr int FormPesquisando = 1;
bool ehRowId(const QString& nome) { return nome.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0; }
}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : TPesquisaForm(owner, QStringLiteral("F_PesquisaGlobal5"),
                    {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                     QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                     QStringLiteral(">="), QStringLiteral("<>")},
                    QStringLiteral("&Localizar")) {
    Localizar1 = MenuPesquisa;
    B_Localiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    ToolBar1->add(B_Localiza);
    B_Localiza->setEnabled(false);
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    botaoPesquisa_ = B_Localiza;
    Word_Search->OnChange = [this](QObject* s) { Word_SearchChange(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
}

core::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                       pgStyle Style, const QString& OrderField, const ValoresPesquisa& Valores) {
    // Until AposPreparar sets the tag, showing the form puts the focus on the grid.
    setTag(0);
    QStringList ordem;
    // An empty OrderField leaves the list empty, so no order line is passed to Abre.
    if (!OrderField.isEmpty()) ordem << QStringLiteral("ORDER BY ") + pesquisa::Identificador(OrderField.trimmed());
    return Abre(SQL, ResultField, DefaultField, DefaultOperator, Style, ordem, Valores);
}

void TF_PesquisaGlobal5::AposAbrir() {
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        if (ehRowId(DBGrid1->Columns(i).FieldName())) DBGrid1->Columns(i).setVisible(false);
}

void TF_PesquisaGlobal5::AposPreparar() {
    // After the default was chosen, so the defaults count ROWID in.
    const int rowid = int(ComboBox1->Items().indexOf(QRegularExpression(QStringLiteral("^rowid$"),
                                                                           QRegularExpression::CaseInsensitiveOption)));
    // The names after ROWID move up by one, so from here on a position in the box may differ from
    // the field's position in the query.
    if (rowid >= 0) ComboBox1->removeItem(rowid);
    setTag(FormPesquisando);
}

// Blanks count as text here and enable the button.
void TF_PesquisaGlobal5::Word_SearchChange(QObject*) { B_Localiza->setEnabled(!Word_Search->Text().isEmpty()); }

void TF_PesquisaGlobal5::FormShow(QObject*) {
    if (Tag() == FormPesquisando) {
        Word_Search->setFocus();
        Word_Search->SelectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    AplicaCondicao();
    // With nothing found the form stays open for another try.
    if (Query->IsEmpty()) return;
    // Only as far as the second row: one row is the answer.
    Query->First();
    // From a single row this step reaches the end; from two or more it lands on the second. The
    // cursor then returns to the first, the row to be confirmed.
    Query->Next();
    const bool unico = Query->Eof();
    Query->First();
    if (unico) setModalResult(ui::mrOk);
}
