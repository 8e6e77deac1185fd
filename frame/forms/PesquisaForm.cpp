#include "frame/forms/PesquisaForm.h"

#include "frame/forms/PesquisaComum.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QVBoxLayout>

TPesquisaForm::TPesquisaForm(QWidget* owner, const QString& name, const QStringList& operadores,
                             const QString& itemPesquisa)
    : ui::Form(owner, name), painel_(this, operadores) {
    setCaption(QStringLiteral("Pesquisa "));
    setClientSize(640, 420);
    const pesquisa::BarraPesquisa barra = pesquisa::CriaBarraPesquisa(this);
    auto* l = barra.layout;
    ToolBar1 = barra.ToolBar1;
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;
    B_Tabela = barra.B_Tabela;
    barra.Coloca();

    Panel1 = painel_.Panel1;
    ComboBox1 = painel_.ComboBox1;
    ComboBox2 = painel_.ComboBox2;
    Word_Search = painel_.Word_Search;
    RadioMaiuscula = painel_.RadioMaiuscula;
    RadioMinuscula = painel_.RadioMinuscula;
    RadioIdentico = painel_.RadioIdentico;
    l->addWidget(Panel1);

    Query = std::make_unique<db::Query>(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = std::make_unique<db::DataSource>(QStringLiteral("DataSource1"), Query.get());
    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1.get());
    DBGrid1->setReadOnly(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(DBGrid1, 1);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    MenuPesquisa = new ui::MenuItem(PopupMenu1, itemPesquisa.mid(1) + QStringLiteral("1"),
                                    QStringLiteral("&") + itemPesquisa.mid(1), QKeySequence(Qt::Key_F3));
    Cancelar1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Cancelar1"), QStringLiteral("Cancelar"),
                                 QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    MenuPesquisa->OnClick = [this](QObject*) { ExecutaPesquisa(); };
    Cancelar1->OnClick = [this](QObject*) { setModalResult(ui::mrCancel); };

    Word_Search->OnKeyPress = [this](QObject*, QChar& key) {
        if (key != QLatin1Char('\r')) return;
        key = QChar();
        ExecutaPesquisa();
        if (!modalDone() && DBGrid1->isVisible()) DBGrid1->setFocus();
    };
    DBGrid1->OnKeyPress = [this](QObject*, QChar& key) {
        if (key != QLatin1Char('\r')) return;
        key = QChar();
        setModalResult(ui::mrOk);
    };
    DBGrid1->OnDblClick = [this](QObject*) { setModalResult(ui::mrOk); };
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

void TPesquisaForm::Reabre() {
    Query->Close();
    Query->Open();
    pesquisa::ColunasDosCampos(*DBGrid1, *Query);
    AposAbrir();
}

core::Variant TPesquisaForm::Abre(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QStringList& depoisDosMarcadores) {
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.Close(); }
    } fecha{*Query};
    Query->Close();
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), pesquisa::MarcadorWhere,
                       pesquisa::MarcadorOrderBy};
    linhas += depoisDosMarcadores;
    Query->SQL().setText(linhas.join(QLatin1Char('\n')));
    Reabre();

    estilo_ = Style;
    const bool procura = Style == pgWordSearch;
    Panel1->setVisible(procura);
    if (botaoPesquisa_) botaoPesquisa_->setVisible(procura);
    MenuPesquisa->setEnabled(procura);
    if (procura) {
        ComboBox1->setItems(pesquisa::NomesDosCampos(*Query));
        ComboBox1->setItemIndex(DefaultField - 1);
        ComboBox2->setItemIndex(DefaultOperator - 1);
        AposPreparar();
    }

    core::Variant resultado;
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
