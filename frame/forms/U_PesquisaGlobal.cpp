/*
 * Runs a modal lookup over the statement in Query and, separately, sorts a grid by rewriting its
 * query's SQL text. Open shows the form; the show event fills the search parameter if there is
 * one, opens the query and rebuilds the grid's columns, and each search does the same again.
 * WordSearch has to be set before Open, since the show event reads it. On OK the chosen row is
 * copied before the query closes, and GetResults reads that copy. The sort stores nothing between
 * clicks: it finds the present order in the statement itself.
 */
#include "frame/forms/U_PesquisaGlobal.h"

#include "frame/forms/PesquisaComum.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner) : ui::Form(owner, QStringLiteral("F_PesquisaGlobal")) {
    setCaption(pesquisa::TituloPesquisa);
    setClientSize(640, 420);
    QVBoxLayout* const corpo = pesquisa::MontaBarraPesquisa(*this);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    auto* pl = new QHBoxLayout(Panel1);
    pl->setContentsMargins(6, 4, 6, 4);
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Modo de Pesquisa:"));
    RadioButton1 = new ui::RadioButton(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"));
    RadioButton2 = new ui::RadioButton(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"));
    RadioButton3 = new ui::RadioButton(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"));
    RadioButton1->setChecked(true);
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    B_Pesquisa = new ui::SpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->setMinimumWidth(80);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, RadioButton1, RadioButton2, RadioButton3}) pl->addWidget(w);
    pl->addWidget(Word_Search, 1);
    pl->addWidget(B_Pesquisa);
    corpo->addWidget(Panel1);

    DBGrid1 = pesquisa::CriaGradePesquisa(this, Query, DataSource1);
    corpo->addWidget(DBGrid1, 1);

    // F3 and Esc belong to the grid here.
    const pesquisa::TeclasPesquisa teclas =
        pesquisa::LigaTeclasPesquisa(*this, *Word_Search, *DBGrid1, QStringLiteral("&Pesquisar"),
                                     pesquisa::AlcanceMenu::Grade, [this] { B_PesquisaClick(Word_Search); });
    PopupMenu1 = teclas.PopupMenu1;
    Pesquisar1 = teclas.itemPesquisa;
    Cancelar1 = teclas.Cancelar1;

    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { DBGrid1TitleClick(c); };
    OnShow = [this](QObject* s) { FormShow(s); };
}

// The grid is a child widget and is destroyed after the unique_ptr members, so it must let go of
// DataSource1 first.
TF_PesquisaGlobal::~TF_PesquisaGlobal() { DBGrid1->setDataSource(nullptr); }

// Typing " ana " gives %ANA% for "Conteúdo", ANA% for "Iniciado por" and %ANA for "Finalizado
// por". An empty text gives %% or %.
void TF_PesquisaGlobal::PreencheParametro() {
    const QString texto = Word_Search->Text().trimmed().toUpper();
    QString padrao = QLatin1Char('%') + texto + QLatin1Char('%');
    if (RadioButton2->Checked()) padrao = texto + QLatin1Char('%');
    else if (RadioButton3->Checked()) padrao = QLatin1Char('%') + texto;
    Query->ParamByName(QStringLiteral("WordSearch")).setAsString(padrao);
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->Clear();
    Panel1->setVisible(WordSearch);
    // The parameter is filled only when searching by word, as other statements need not have it.
    // The text was cleared just above, so the first rows come from a pattern of wildcards alone.
    if (WordSearch) {
        Word_Search->setFocus();
        PreencheParametro();
    }
    Query->Close();
    Query->Open();
    pesquisa::ColunasDosCampos(*DBGrid1, *Query);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    PreencheParametro();
    Query->Close();
    Query->Open();
    pesquisa::ColunasDosCampos(*DBGrid1, *Query);
}

core::Variant TF_PesquisaGlobal::Open() {
    // Closes the query on every way out, an exception included; the values below are therefore
    // copied before the function returns.
    const auto fecha = core::onScopeExit([&q = *Query] { q.Close(); });
    core::Variant resultado;
    if (ShowModal() == ui::mrOk && Query->Active() && !Query->IsEmpty()) {
        // ResultField counts from 1, Fields from 0.
        resultado = Query->Fields(ResultField - 1).Value();
        // Replaced only on a confirmed row; after a cancelled lookup the values of the row
        // confirmed earlier remain.
        Results.clear();
        for (int i = 0; i < Query->FieldCount(); ++i) Results.push_back(Query->Fields(i).Value());
    }
    return resultado;
}

core::Variant TF_PesquisaGlobal::GetResults(int index) const {
    // An index outside 1 to the number of fields gives an empty Variant, as does a call before any
    // row was confirmed.
    if (index < 1 || index > int(Results.size())) return {};
    return Results[size_t(index - 1)];
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::GridColumn& Column) { OrdenaDBGridPorColuna(*DBGrid1, Column); }

namespace {

// Drops a single closing line feed, so that the order taken from the statement can be compared
// with a bare column name.
QString semQuebraFinal(QString s) {
    if (s.endsWith(QLatin1Char('\n'))) s.chop(1);
    return s;
}

struct ParametroGuardado {
    QString nome;
    db::FieldType tipo;
    core::Variant valor;
};

}  // namespace

void OrdenaDBGridPorColuna(ui::DBGrid& Grid, ui::GridColumn& Column) {
    ui::HourGlass ampulheta;
    auto* q = dynamic_cast<db::Query*>(Grid.dataSet());
    if (!q || Column.FieldName().isEmpty()) return;
    const QString S = q->SQL().Text();
    // Names, types and values are copied before the SQL text is replaced, and go back by name,
    // whether the new statement opens or the former one returns.
    std::vector<ParametroGuardado> guardados;
    for (int i = 0; i < q->ParamCount(); ++i) {
        const db::Param& p = q->Params()[i];
        guardados.push_back({p.Name(), p.DataType(), p.Value()});
    }
    auto restaura = [&] {
        for (const auto& g : guardados)
            if (db::Param* p = q->Params().FindParam(g.nome)) {
                // The type is set last, so the saved one is what stands.
                p->setValue(g.valor);
                p->setDataType(g.tipo);
            }
    };

    const QString minusculo = S.toLower();
    const int w = int(minusculo.indexOf(QLatin1String("where")));
    const int o = int(minusculo.indexOf(QLatin1String("order by")));
    QString cabeca = S, condicao, ordem;
    // "select * from T where A = 1 order by B" splits into "select * from T ", "A = 1 " and "B".
    // The offsets 6 and 9 skip the keyword and the one character after it.
    if (w >= 0 && o > w) {
        cabeca = S.left(w);
        condicao = S.mid(w + 6, o - (w + 6));
        ordem = semQuebraFinal(S.mid(o + 9));
    } else if (w >= 0 && o < 0) {
        cabeca = S.left(w);
        condicao = semQuebraFinal(S.mid(w + 6));
    } else if (o >= 0) {
        cabeca = S.left(o);
        ordem = semQuebraFinal(S.mid(o + 9));
    }
    QString N = cabeca;
    if (!condicao.trimmed().isEmpty()) N += QStringLiteral(" where ") + condicao.trimmed();
    const QString campo = pesquisa::Identificador(Column.FieldName());
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    // The SQL comment marks an order written here: a first click gives ASC, the next finds that
    // text and gives DESC, and a third finds no ASC and returns to it.
    const QString direcao = S.contains(QStringLiteral(" order by ") + campo + asc) ? QStringLiteral(" DESC /* ORDER DESC */") : asc;
    // Equal only when the statement sorts by the bare column with no direction, as its writer may
    // have left it. Orders written here carry a direction, so they alternate instead of being
    // dropped.
    if (ordem != campo) N += QStringLiteral(" order by ") + campo + direcao;

    try {
        q->Close();
        q->SQL().setText(N);
        restaura();
        q->Open();
    } catch (const std::exception&) {
        ui::MessageDlg(QStringLiteral("Erro no filtro!"), ui::mtError, ui::mbOK);
        q->Close();
        // The former statement is open again, with its parameters, before Abort is called, so the
        // grid does not stay empty.
        q->SQL().setText(S);
        restaura();
        q->Open();
        core::Abort();
    }
}
