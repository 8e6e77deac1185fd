/*
 * Builds a search form and runs it as a modal lookup that returns one field of the chosen row.
 * Abre wraps the caller's statement, binds its values, opens it and shows the form; a search or a
 * title click then changes the SQL text and goes through Reabre, the common path for closing,
 * opening and rebuilding the columns. These steps share one Query, which Abre closes again on its
 * way out.
 */
#include "frame/forms/PesquisaForm.h"

#include "frame/forms/PesquisaComum.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSource.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>

TPesquisaForm::TPesquisaForm(QWidget* owner, const QString& name, const QStringList& operadores,
                             const QString& itemPesquisa)
    : ui::Form(owner, name), painel_(this, operadores) {
    setCaption(pesquisa::TituloPesquisa);
    setClientSize(640, 420);
    QVBoxLayout* const corpo = pesquisa::MontaBarraPesquisa(*this);

    Panel1 = painel_.Panel1;
    ComboBox1 = painel_.ComboBox1;
    ComboBox2 = painel_.ComboBox2;
    Word_Search = painel_.Word_Search;
    RadioMaiuscula = painel_.RadioMaiuscula;
    RadioMinuscula = painel_.RadioMinuscula;
    RadioIdentico = painel_.RadioIdentico;
    corpo->addWidget(Panel1);

    DBGrid1 = pesquisa::CriaGradePesquisa(this, Query, DataSource1);
    corpo->addWidget(DBGrid1, 1);

    // F3 and Esc anywhere on the form.
    const pesquisa::TeclasPesquisa teclas = pesquisa::LigaTeclasPesquisa(
        *this, *Word_Search, *DBGrid1, itemPesquisa, pesquisa::AlcanceMenu::Form, [this] { ExecutaPesquisa(); });
    PopupMenu1 = teclas.PopupMenu1;
    MenuPesquisa = teclas.itemPesquisa;
    Cancelar1 = teclas.Cancelar1;
    DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { DBGrid1TitleClick(c); };
}

TPesquisaForm::~TPesquisaForm() {
    // The grid outlives the members: it lets go of the data source first.
    DBGrid1->setDataSource(nullptr);
}

void TPesquisaForm::AplicaCondicao() {
    ui::HourGlass ampulheta;
    QString valor;
    const QString condicao = painel_.Condicao(valor);
    pesquisa::EscreveCondicao(*Query, {condicao}, valor);
    Reabre();
}

// The columns are rebuilt from the fields of the opened query, so AposAbrir comes last: a column
// hidden there would show again if they were made after it.
void TPesquisaForm::Reabre() {
    Query->Close();
    Query->Open();
    pesquisa::ColunasDosCampos(*DBGrid1, *Query);
    AposAbrir();
}

core::Variant TPesquisaForm::Abre(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QStringList& depoisDosMarcadores, const ValoresPesquisa& valores) {
    // The guard runs after resultado has been read, and also when an exception leaves the method.
    const auto fecha = core::onScopeExit([&q = *Query] { q.Close(); });
    Query->Close();
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), pesquisa::MarcadorWhere,
                       pesquisa::MarcadorOrderBy};
    linhas += depoisDosMarcadores;
    // FindParam looks in the parameters of the current text, so the text must be in place before
    // the values are bound.
    Query->SQL().setText(linhas.join(QLatin1Char('\n')));
    // A value whose name the text does not hold is left out (one list serves several texts).
    for (const auto& [nome, valor] : valores)
        if (db::Param* p = Query->Params().FindParam(nome)) p->setValue(valor);
    Reabre();

    estilo_ = Style;
    const bool procura = Style == pgWordSearch;
    Panel1->setVisible(procura);
    if (botaoPesquisa_) botaoPesquisa_->setVisible(procura);
    MenuPesquisa->setEnabled(procura);
    if (procura) {
        ComboBox1->setItems(pesquisa::NomesDosCampos(*Query));
        // The caller counts positions from 1, the list from 0: DefaultField 3 selects item 2.
        ComboBox1->setItemIndex(DefaultField - 1);
        ComboBox2->setItemIndex(DefaultOperator - 1);
        AposPreparar();
    }

    core::Variant resultado;
    // Reabre closes before it opens, so a search that fails to open can leave the query inactive;
    // then, as with an empty grid or a cancel, the result is a default Variant.
    if (ShowModal() == ui::mrOk && Query->Active() && !Query->IsEmpty())
        resultado = Query->Fields(ResultField - 1).Value();
    return resultado;
}

void TPesquisaForm::DBGrid1TitleClick(ui::GridColumn& Column) {
    if (Column.FieldName().isEmpty()) return;
    ui::HourGlass ampulheta;
    pesquisa::OrdenaPorCampo(*Query, Column.FieldName());
    Reabre();
}
