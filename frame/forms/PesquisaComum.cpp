/*
 * Turns the choices of a search panel into a WHERE condition, writes it between two marker lines
 * of a query, and builds the bar, grid and keys of the lookup dialogs. PainelPesquisa::Condicao
 * gives the condition text and, separately, the value; EscreveCondicao puts the text into the
 * statement and binds the value to the parameter. The marker lines must survive each rewrite,
 * since later searches and sorts find their place by them. EscreveCondicao and OrdenaPorCampo
 * close the query and leave opening it to the caller.
 */
#include "frame/forms/PesquisaComum.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>
#include <QGroupBox>

namespace pesquisa {

// A % the user types is the LIKE wildcard; the value is always bound, never written.
Comparacao Predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    const QString p = QLatin1Char(':') + ParametroValor;
    const QString like = QStringLiteral("LIKE ") + p;
    // "Contendo" with " ana " gives "LIKE :VALOR_PESQUISA" and the value "%ana%". An empty text
    // gives "%%", which matches every value that is not null.
    if (operador == QLatin1String("Contendo")) return {like, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado")) return {like, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado")) return {like, QLatin1Char('%') + v};
    // Only the operators of the dialog's own list reach the statement.
    static const QStringList comparacoes{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                         QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    // An operator outside the list falls back to equality, so the operator text cannot bring other
    // SQL into the statement.
    const QString op = comparacoes.contains(operador) ? operador : QStringLiteral("=");
    return {op + QLatin1Char(' ') + p, v};
}

int LinhaMarcador(const db::Query& query, const QString& marcador) {
    const auto& linhas = query.SQL().lines();
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas[i].trimmed() == marcador) return i;
    return -1;
}

PainelPesquisa::PainelPesquisa(QWidget* owner, const QStringList& operadores) {
    Panel1 = new ui::Panel(owner, QStringLiteral("Panel1"));
    linha = new QHBoxLayout(Panel1);
    linha->setContentsMargins(6, 4, 6, 4);

    ComboBox1 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox1"));
    // A drop-down list allows no free typing; the operator and field are picked from the items.
    // The fields of ComboBox1 are filled in by the caller.
    ComboBox1->setStyle(ui::csDropDownList);
    ComboBox1->setMinimumWidth(150);
    ComboBox2 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->setStyle(ui::csDropDownList);
    ComboBox2->setItems(operadores);
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->setMinimumWidth(180);

    auto* caixa = new QGroupBox(Panel1);
    caixa->setFlat(true);
    auto* cl = new QHBoxLayout(caixa);
    cl->setContentsMargins(2, 0, 2, 0);
    RadioMaiuscula = new ui::RadioButton(caixa, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = new ui::RadioButton(caixa, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = new ui::RadioButton(caixa, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    for (QWidget* w : {static_cast<QWidget*>(RadioMaiuscula), static_cast<QWidget*>(RadioMinuscula),
                       static_cast<QWidget*>(RadioIdentico)})
        cl->addWidget(w);
    // One case button is checked from the start, so a search ignores case until the user picks
    // "Idêntico".
    RadioMaiuscula->setChecked(true);

    linha->addWidget(ComboBox1);
    linha->addWidget(ComboBox2);
    linha->addWidget(Word_Search, 1);
    linha->addWidget(caixa);
}

QString PainelPesquisa::Condicao(QString& valor) const {
    // The field name becomes part of the SQL text and cannot be bound, so it is quoted as an
    // identifier.
    const QString campo = Identificador(ComboBox1->Text());
    QString coluna = campo;
    QString texto = Word_Search->Text();
    if (RadioMaiuscula->Checked()) {
        // Column and text get the same case, or they would not match. Field NOME, "Contendo" and
        // "ana" give WHERE Upper("NOME") LIKE :VALOR_PESQUISA with the value "%ANA%".
        coluna = QStringLiteral("Upper(") + campo + QLatin1Char(')');
        texto = texto.toUpper();
    } else if (RadioMinuscula->Checked()) {
        coluna = QStringLiteral("Lower(") + campo + QLatin1Char(')');
        texto = texto.toLower();
    }
    const Comparacao c = Predicado(ComboBox2->Text(), texto);
    valor = c.valor;
    return QStringLiteral("WHERE ") + coluna + QLatin1Char(' ') + c.sql;
}

void EscreveCondicao(db::Query& query, const QStringList& condicao, const QString& valor) {
    const int onde = LinhaMarcador(query, MarcadorWhere);
    const int ordem = LinhaMarcador(query, MarcadorOrderBy);
    // Both markers must be present, WHERE before ORDER BY, for the range erased below to be valid.
    if (onde < 0 || ordem < onde) query.raise(QStringLiteral("marcadores da consulta não encontrados"));
    QStringList linhas = query.SQL().lines();
    // The range includes the WHERE marker and stops before the ORDER BY one, so the first is put
    // back. With markers at 3 and 5, the old condition at 4 goes, the new one takes its place, and
    // the order part follows unchanged.
    linhas.erase(linhas.begin() + onde, linhas.begin() + ordem);
    linhas.insert(onde, MarcadorWhere);
    for (int i = 0; i < int(condicao.size()); ++i) linhas.insert(onde + 1 + i, condicao[i]);
    query.Close();
    query.SQL().setLines(linhas);
    // Bound after setLines, because the parameter belongs to the statement just written.
    query.ParamByName(ParametroValor).setAsString(valor);
}

void OrdenaPorCampo(db::Query& query, const QString& campo) {
    const int ordem = LinhaMarcador(query, MarcadorOrderBy);
    QStringList linhas = query.SQL().lines();
    // Everything from the marker to the end goes and is written anew, so repeated sorts leave a
    // single ORDER BY. Without a marker the two lines are simply appended.
    if (ordem >= 0) linhas.erase(linhas.begin() + ordem, linhas.end());
    linhas << MarcadorOrderBy << QStringLiteral("ORDER BY ") + Identificador(campo);
    query.Close();
    query.SQL().setLines(linhas);  // the bound search value stays: the parameter keeps its name
}

QStringList NomesDosCampos(const db::DataSet& dados) {
    QStringList nomes;
    for (int i = 0; i < dados.FieldCount(); ++i) nomes << dados.Fields(i).FieldName();
    return nomes;
}

void ColunasDosCampos(ui::DBGrid& grid, db::DataSet& dados) {
    // Columns are kept and renamed from call to call; the ones left over are hidden.
    const QStringList nomes = NomesDosCampos(dados);
    for (int i = 0; i < int(nomes.size()); ++i) {
        // Adds a column only when the grid has too few, so Columns(i) exists on the next line.
        if (i >= grid.ColumnCount()) grid.addColumn(nomes[i], nomes[i], 120);
        ui::GridColumn& c = grid.Columns(i);
        c.setFieldName(nomes[i]);
        c.setCaption(nomes[i]);
        c.setReadOnly(true);
        c.setVisible(true);
        const int titulo = grid.fontMetrics().horizontalAdvance(nomes[i]) + 16;
        // About 8 pixels per character, held between 60 and 320: a display width of 10 gives 80, 2
        // gives 60, and 100 gives 320. A wider title wins, even beyond 320.
        c.setWidth(qMax(titulo, qBound(60, dados.Fields(i).DisplayWidth() * 8, 320)));
    }
    for (int i = int(nomes.size()); i < grid.ColumnCount(); ++i) {
        // The field name is cleared too, so a hidden column does not stay tied to a field of an
        // earlier query.
        grid.Columns(i).setFieldName(QString());
        grid.Columns(i).setVisible(false);
    }
}

BarraPesquisa CriaBarraPesquisa(QWidget* form) {
    BarraPesquisa b{CriaBarraDialogo(form), nullptr};
    b.ToolBar1->setColor(ui::clWhite);
    b.B_OK->setModalResult(ui::mrOk);
    // Made here but not yet added to the bar; Coloca does that, after the dialog's own buttons.
    b.B_Tabela = new ui::SpeedButton(b.ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    b.B_Tabela->setVisible(false);
    return b;
}

void BarraPesquisa::Coloca(std::initializer_list<QWidget*> proprios) const {
    for (QWidget* w : proprios) ToolBar1->add(w);
    ToolBar1->add(B_Tabela);
}

ui::DBGrid* CriaGradePesquisa(QWidget* form, std::unique_ptr<db::Query>& query,
                              std::unique_ptr<db::DataSource>& fonte) {
    query = std::make_unique<consultas::Consulta>(QStringLiteral("Query"), QString());
    // The source holds a plain pointer to the query, and the grid one to the source, so the
    // caller's owners must keep both alive while the grid uses them.
    fonte = std::make_unique<db::DataSource>(QStringLiteral("DataSource1"), query.get());
    auto* grade = new ui::DBGrid(form, QStringLiteral("DBGrid1"));
    grade->setDataSource(fonte.get());
    grade->setReadOnly(true);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grade;
}

TeclasPesquisa LigaTeclasPesquisa(ui::Form& form, ui::Edit& texto, ui::DBGrid& grade, const QString& captionItem,
                                  AlcanceMenu alcance, std::function<void()> pesquisa,
                                  std::function<void()> antesDoDuploClique) {
    TeclasPesquisa t{};
    t.PopupMenu1 = new ui::PopupMenu(&form, QStringLiteral("PopupMenu1"));
    QString nome = captionItem;
    // The mnemonic sign is dropped for the object name: the caption "&Pesquisa" gives "Pesquisa1".
    nome.remove(QLatin1Char('&'));
    t.itemPesquisa = new ui::MenuItem(t.PopupMenu1, nome + QStringLiteral("1"), captionItem, QKeySequence(Qt::Key_F3));
    t.Cancelar1 = new ui::MenuItem(t.PopupMenu1, QStringLiteral("Cancelar1"), QStringLiteral("Cancelar"),
                                   QKeySequence(Qt::Key_Escape));
    if (alcance == AlcanceMenu::Form) form.setPopupMenu(t.PopupMenu1);
    else grade.setPopupMenu(t.PopupMenu1);

    // The handlers keep these pointers, so the form and grid must outlive the controls and menu
    // items wired here.
    ui::Form* f = &form;
    ui::DBGrid* g = &grade;
    t.itemPesquisa->OnClick = [pesquisa](QObject*) { pesquisa(); };
    t.Cancelar1->OnClick = [f](QObject*) { f->setModalResult(ui::mrCancel); };
    texto.OnKeyPress = [f, g, pesquisa](QObject*, QChar& key) {
        if (key != QLatin1Char('\r')) return;
        // Cleared before the search, so the same Enter is not acted on again by whatever sees the
        // key next.
        key = QChar();
        pesquisa();
        // The search itself may have ended the dialog or left the grid hidden; the focus then
        // stays where it is.
        if (!f->modalDone() && g->isVisible()) g->setFocus();
    };
    grade.OnKeyPress = [f](QObject*, QChar& key) {
        if (key != QLatin1Char('\r')) return;
        key = QChar();
        f->setModalResult(ui::mrOk);
    };
    grade.OnDblClick = [f, antesDoDuploClique](QObject*) {
        // Runs before the result is set, while the dialog is still open. Enter in the grid
        // confirms without this step.
        if (antesDoDuploClique) antesDoDuploClique();
        f->setModalResult(ui::mrOk);
    };
    return t;
}

}  // namespace pesquisa
