/*
 * Runs a modal search that returns one chosen row's value, or those of several rows ticked in a
 * check box column, as a list of strings. The caller fills parametrosPesquisa and calls Open,
 * which wraps the statement, spreads its fields over a fixed set of grid columns and shows the
 * form; showing it runs the first search. Each search rebuilds the statement's text and opens the
 * query anew. Resultado reads the rows while the query is still open; then the query is closed and
 * the parameters are reset, so they must be filled again for each call. A cancel and a failure
 * both return a null pointer.
 */
#include "frame/forms/U_PesquisaGlobal5Report.h"

#include "frame/U_Consultas.h"
#include "frame/forms/PesquisaComum.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>
#include <QRegularExpression>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Grid columns 1 to 9. Column 0 is the check box and column 10 carries the situation field, so the
// order of creation in the constructor must hold.
constexpr int ColunasDeDados = 9;
constexpr int FormPesquisandoPesquisaGlobal5Report = 1;
// For multiple selection the caller's statement must supply this field, and as its first one: the
// column mapping and the result offset both count on it.
const QString CampoSelecao = QStringLiteral("SEL");

// A plain name such as ATIVO is written as it is; one with a blank in it, for example, goes
// through Identificador. The pattern is compiled once, on first use.
QString nomeDaColuna(const QString& nome) {
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    return simples.match(nome).hasMatch() ? nome : pesquisa::Identificador(nome);
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner)
    : ui::Form(owner, QStringLiteral("F_PesquisaGlobal5Report")),
      painel_(this, {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                     QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                     QStringLiteral(">="), QStringLiteral("<>")}) {
    setCaption(pesquisa::TituloPesquisa);
    setClientSize(700, 460);
    const pesquisa::BarraPesquisa barra = pesquisa::CriaBarraPesquisa(this);
    auto* l = barra.layout;
    ToolBar1 = barra.ToolBar1;
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;
    B_Localiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    B_Tabela = barra.B_Tabela;
    barra.Coloca({B_Localiza});

    Panel1 = painel_.Panel1;
    ComboBox1 = painel_.ComboBox1;
    ComboBox2 = painel_.ComboBox2;
    Word_Search = painel_.Word_Search;
    RadioMaiuscula = painel_.RadioMaiuscula;
    RadioMinuscula = painel_.RadioMinuscula;
    RadioIdentico = painel_.RadioIdentico;
    l->addWidget(Panel1);

    pnlAtivo = new ui::Panel(this, QStringLiteral("pnlAtivo"));
    auto* al = new QHBoxLayout(pnlAtivo);
    al->setContentsMargins(6, 2, 6, 2);
    chkAtivos = new ui::CheckBox(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"));
    chkInativos = new ui::CheckBox(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"));
    al->addWidget(chkAtivos);
    al->addWidget(chkInativos);
    al->addStretch();
    l->addWidget(pnlAtivo);

    Query = std::make_unique<consultas::Consulta>(QStringLiteral("Query"), QString());
    Query->setCachedUpdates(true);
    // No statements: the marks stay in the local cache.
    UPD_Query = std::make_unique<db::UpdateSql>(QStringLiteral("UPD_Query"));
    Query->setUpdateObject(UPD_Query.get());
    DataSource1 = std::make_unique<db::DataSource>(QStringLiteral("DataSource1"), Query.get());

    cxGrid1 = new ui::Panel(this, QStringLiteral("cxGrid1"));
    auto* gl = new QVBoxLayout(cxGrid1);
    gl->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new ui::DBGrid(cxGrid1, QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSource(DataSource1.get());
    cxGrid1DBTableView1->setSortOnTitleClick(true);  // the grid's own sort: no ORDER BY is written
    gl->addWidget(cxGrid1DBTableView1);
    grdColunSelecionado = &cxGrid1DBTableView1->addColumn(QString(), QString(), 41);
    grdColunSelecionado->setKind(ui::ColumnKind::CheckBox);
    // The same two texts that Marcar writes and Selecionado compares with; a change here must be
    // made there too.
    grdColunSelecionado->setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    // A tick is posted at once, so a confirmation straight after it already finds the mark.
    grdColunSelecionado->setImmediatePost(true);
    // Created without fields and hidden; Open names and shows as many as the statement needs.
    for (int i = 0; i < ColunasDeDados; ++i) {
        ui::GridColumn& c = cxGrid1DBTableView1->addColumn(QString(), QString(), 120);
        c.setReadOnly(true);
        c.setVisible(false);
    }
    // Bound to the situation field in Open but kept hidden; users see the situation through the
    // row's colour.
    grdAtivo = &cxGrid1DBTableView1->addColumn(QString(), QString(), 40);
    grdAtivo->setReadOnly(true);
    grdAtivo->setVisible(false);
    cxGrid1DBTableView1->OnGetCellStyle = [this](const ui::GridRow& r, ui::GridColumn* c, ui::CellStyle& s) {
        CorDaLinha(r, c, s);
    };
    l->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new ui::Panel(this, QStringLiteral("pnlMultiplasSelecao"));
    auto* ml = new QHBoxLayout(pnlMultiplasSelecao);
    ml->setContentsMargins(6, 2, 6, 2);
    b_SelecionarTodos = new ui::SpeedButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Todos"));
    b_SelecionarTodos->setHint(QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = new ui::SpeedButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Nenhum"));
    b_DesmarcarTodos->setHint(QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = new ui::SpeedButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter"));
    b_InverterSelecao->setHint(QStringLiteral("Inverter Seleção"));
    for (QWidget* b : std::initializer_list<QWidget*>{b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        ml->addWidget(b);
    ml->addStretch();
    l->addWidget(pnlMultiplasSelecao);

    const pesquisa::TeclasPesquisa teclas = pesquisa::LigaTeclasPesquisa(
        *this, *Word_Search, *cxGrid1DBTableView1, QStringLiteral("&Localizar"), pesquisa::AlcanceMenu::Form,
        [this] { B_LocalizaClick(Word_Search); },
        [this] {
            // The row double-clicked is marked before it is confirmed.
            if (parametrosPesquisa.utilizaMultiplasSelecao && Query->Active() && !Query->IsEmpty()) {
                // The tests above are needed because SEL is expected only with multiple selection,
                // and there must be a row to edit.
                Query->Edit();
                Query->FieldByName(CampoSelecao).setAsString(QStringLiteral("1"));
                Query->Post();
            }
        });
    PopupMenu1 = teclas.PopupMenu1;
    Localizar1 = teclas.itemPesquisa;
    Cancelar1 = teclas.Cancelar1;
    // Enter anywhere but in the search text confirms.
    setKeyPreview(true);
    OnKeyPress = [this](QObject*, QChar& key) {
        // Enter in the search text is left to the keys wired above. Elsewhere the key is cleared,
        // so that the focused control does not handle it as well.
        if (key != QLatin1Char('\r') || ActiveControl() == Word_Search) return;
        key = QChar();
        Confirma();
    };

    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    Word_Search->OnChange = [this](QObject*) { B_Localiza->setEnabled(!Word_Search->Text().isEmpty()); };
    // The flag silences the clicks that FormShow causes by setting the boxes. A user's click is a
    // full search, so it confirms the form when one row is left.
    chkAtivos->OnClick = [this](QObject* s) { if (!marcandoSituacao_) B_LocalizaClick(s); };
    chkInativos->OnClick = [this](QObject* s) { if (!marcandoSituacao_) B_LocalizaClick(s); };
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    OnShow = [this](QObject* s) { FormShow(s); };

    LimpaParametrosPesquisa();
}

// The form's unique_ptr members go before its child widgets, so the grid must not still point to
// DataSource1 by then.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() { cxGrid1DBTableView1->setDataSource(nullptr); }

void TF_PesquisaGlobal5Report::LimpaParametrosPesquisa() { parametrosPesquisa = TParametrosPesquisa(); }

void TF_PesquisaGlobal5Report::Confirma() { setModalResult(ui::mrOk); }

void TF_PesquisaGlobal5Report::AbreConsultaPesquisa() {
    Query->Close();
    // As a derived table T, the caller's statement can hold its own conditions, and the search
    // applies to its output columns. Separate lines keep a closing "--" comment in it from
    // swallowing the parenthesis. The text starts afresh each time, so an earlier search's
    // condition is gone.
    Query->SQL().setText(QStringList{QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                                     pesquisa::MarcadorWhere, pesquisa::MarcadorOrderBy}
                             .join(QLatin1Char('\n')));
    Query->Open();
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    // Runs after the returned list is built, which matters because Resultado needs both the open
    // query and the parameters.
    const auto fecha = core::onScopeExit([&f = *this] {
        f.Query->Close();
        f.cxGrid1DBTableView1->SortBy(nullptr);  // the next call starts in the statement's order
        f.LimpaParametrosPesquisa();
    });
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        grdColunSelecionado->setVisible(multi);
        pnlMultiplasSelecao->setVisible(multi);
        // A statement with ATIVO anywhere in its text, in any case, turns the situation filter on
        // when the caller named no field. The name is stored in the parameters, where the search
        // and the row colours find it later.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        grdAtivo->setFieldName(p.nomeCampoAtivo);

        // This first opening serves to learn the field names; the show event searches again before
        // the user can choose.
        AbreConsultaPesquisa();

        QStringList nomes = pesquisa::NomesDosCampos(*Query);
        // With multiple selection SEL, COD, NOME go to columns 0, 1, 2. Without it, column 0 gets
        // index -1 and so no field, and COD, NOME go to columns 1 and 2.
        const int primeira = multi ? 0 : 1;
        // Nine names for a plain search, ten with SEL or a situation field, eleven with both.
        const int limite = ColunasDeDados + (multi ? 1 : 0) + (p.nomeCampoAtivo.isEmpty() ? 0 : 1);
        if (nomes.size() > limite) Query->raise(QStringLiteral("colunas demais para a pesquisa"));
        for (int c = 0; c <= ColunasDeDados; ++c) {
            const int campo = c - primeira;
            ui::GridColumn& coluna = cxGrid1DBTableView1->Columns(c);
            const QString nome = campo >= 0 && campo < int(nomes.size()) ? nomes[campo] : QString();
            coluna.setFieldName(nome);
            coluna.setCaption(c == 0 ? QString() : nome);
            // Column 0 keeps the visibility set from the selection mode above.
            if (c > 0) coluna.setVisible(!nome.isEmpty());
        }
        // The situation is searched through its two boxes, so its name is not offered in the field
        // list.
        if (!p.nomeCampoAtivo.isEmpty()) nomes.removeAll(p.nomeCampoAtivo);
        // Up to three names share 640 units: two get 320 each, three get 213. SEL still counts
        // here. The inner qMax keeps the division valid when no name is left.
        if (nomes.size() > 3) cxGrid1DBTableView1->resizeColumnsToContents();
        else
            for (int c = 1; c <= ColunasDeDados; ++c) cxGrid1DBTableView1->Columns(c).setWidth(qMax(80, 640 / qMax(1, int(nomes.size()))));
        nomes.removeAll(CampoSelecao);

        ComboBox1->setItems(nomes);
        // Counts from 1 in the list without SEL and the situation field. A text that is no number
        // gives -1, which selects nothing.
        ComboBox1->setItemIndex(p.DefaultField.toInt() - 1);
        ComboBox2->setItemIndex(p.DefaultOperator.toInt() - 1);
        Localizar1->setEnabled(true);
        setTag(FormPesquisandoPesquisaGlobal5Report);
        if (ShowModal() != ui::mrOk) return nullptr;
        return Resultado();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Reads the row the cursor is on, so the caller must have moved there first.
bool TF_PesquisaGlobal5Report::Selecionado() const {
    return Query->FieldByName(CampoSelecao).AsString() == QLatin1String("1");
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Resultado() {
    auto lista = std::make_unique<QStringList>();
    const TParametrosPesquisa& p = parametrosPesquisa;
    // ResultField "2" reads Fields(1), or Fields(2) with multiple selection, because SEL is field
    // 0. Unlike DefaultField, it counts the situation field too.
    const int campo = p.ResultField.toInt() - 1 + (p.utilizaMultiplasSelecao ? 1 : 0);
    // A confirmation without rows gives one empty string in a single selection and an empty list
    // in a multiple one.
    if (!Query->Active() || Query->IsEmpty()) {
        if (!p.utilizaMultiplasSelecao) lista->append(QString());
        return lista;
    }
    if (!p.utilizaMultiplasSelecao) {
        lista->append(Query->Fields(campo).AsString());
        return lista;
    }
    // With multiple selection, a lone row is returned whether it is ticked or not.
    if (Query->RecordCount() == 1) {
        Query->First();
        lista->append(Query->Fields(campo).AsString());
        return lista;
    }
    // The grid is kept from following the cursor through the rows; the bookmark then brings back
    // the user's row before the grid is updated again.
    Query->DisableControls();
    const db::Bookmark atual = Query->GetBookmark();
    for (Query->First(); !Query->Eof(); Query->Next())
        if (Selecionado()) lista->append(Query->Fields(campo).AsString());
    Query->GotoBookmark(atual);
    Query->EnableControls();
    return lista;
}

void TF_PesquisaGlobal5Report::FormShow(QObject*) {
    Word_Search->setFocus();
    Word_Search->SelectAll();
    // Set together, so the situation boxes search once and never both empty.
    marcandoSituacao_ = true;
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    marcandoSituacao_ = false;
    // With false, a first search that finds one row leaves the form open instead of closing it as
    // it appears.
    localiza(false);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) { localiza(true); }

void TF_PesquisaGlobal5Report::localiza(bool confirmaUnico) {
    const TParametrosPesquisa& p = parametrosPesquisa;
    // Asks whether the panel would show within the form, which holds even while the form itself is
    // still being shown.
    const bool filtraSituacao = pnlAtivo->isVisibleTo(this);
    // The search stops before the query is touched, so the rows already in the grid stay.
    if (filtraSituacao && !chkAtivos->Checked() && !chkInativos->Checked()) {
        ui::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), ui::mtInformation,
                       ui::mbOK);
        return;
    }
    AbreConsultaPesquisa();
    {
        ui::HourGlass ampulheta;
        QString valor;
        QStringList linhas{painel_.Condicao(valor)};
        // With just "Ativos" ticked and the field ATIVO, the added line is " AND ATIVO = 1 ". With
        // both boxes ticked nothing is added, so rows with other values appear too.
        if (filtraSituacao && chkAtivos->Checked() != chkInativos->Checked())
            linhas << QStringLiteral(" AND ") + nomeDaColuna(p.nomeCampoAtivo) +
                          (chkAtivos->Checked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
        // The typed value travels in valor, apart from the condition lines.
        pesquisa::EscreveCondicao(*Query, linhas, valor);
        Query->Open();
    }
    if (Query->IsEmpty()) return;
    Query->First();
    // Reaching the end with this one step means a single row. The cursor goes back to the first
    // row in either case, so that is the current one afterwards.
    Query->Next();
    const bool unico = Query->Eof();
    Query->First();
    if (unico && confirmaUnico) Confirma();
}

// Writes the mark in the rows the present search shows, moving the cursor through them and back to
// the user's row.
void TF_PesquisaGlobal5Report::Marcar(Marca marca) {
    if (!Query->Active()) Query->Open();
    if (Query->IsEmpty()) return;
    const db::Bookmark atual = Query->GetBookmark();
    Query->DisableControls();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const bool marcado = marca == Marca::Todos || (marca == Marca::Inverte && !Selecionado());
        Query->Edit();
        Query->FieldByName(CampoSelecao).setAsString(marcado ? QStringLiteral("1") : QStringLiteral("0"));
        Query->Post();
    }
    Query->GotoBookmark(atual);
    Query->EnableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) { Marcar(Marca::Todos); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) { Marcar(Marca::Nenhum); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) { Marcar(Marca::Inverte); }

void TF_PesquisaGlobal5Report::CorDaLinha(const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& style) {
    // Group rows stand for several records and have no situation of their own.
    if (row.isGroup()) return;
    // The current row returns here, before the situation is tested, so it stays white on dark blue
    // even when it is inactive.
    if (Query->Active() && row.bookmark() == Query->GetBookmark()) {
        style.color = QColor(0x0A, 0x24, 0x6A);
        style.fontColor = ui::clWhite;
        return;
    }
    style.fontColor = ui::clBlack;
    const QString ativo = parametrosPesquisa.nomeCampoAtivo;
    // Any value but "1" turns the row red, an empty one included, as long as the situation panel
    // is in use.
    if (pnlAtivo->isVisibleTo(this) && !ativo.isEmpty() && core::VarToStr(row.value(ativo)) != QLatin1String("1"))
        style.fontColor = ui::clRed;
}
