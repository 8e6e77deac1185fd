#include "frame/forms/PesquisaComum.h"

#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>
#include <QVBoxLayout>
#include <QGroupBox>

namespace pesquisa {

Comparacao Predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    const QString p = QLatin1Char(':') + ParametroValor;
    if (operador == QLatin1String("Contendo")) return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado")) return {QStringLiteral("LIKE ") + p, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado")) return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + v};
    // Only the operators of the dialog's own list reach the statement.
    static const QStringList comparacoes{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                         QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    const QString op = comparacoes.contains(operador) ? operador : QStringLiteral("=");
    return {op + QLatin1Char(' ') + p, v};
}

QString Identificador(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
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
    RadioMaiuscula->setChecked(true);

    linha->addWidget(ComboBox1);
    linha->addWidget(ComboBox2);
    linha->addWidget(Word_Search, 1);
    linha->addWidget(caixa);
}

QString PainelPesquisa::Condicao(QString& valor) const {
    const QString campo = Identificador(ComboBox1->Text());
    QString coluna = campo;
    QString texto = Word_Search->Text();
    if (RadioMaiuscula->Checked()) {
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
    if (onde < 0 || ordem < onde) query.raise(QStringLiteral("marcadores da consulta não encontrados"));
    QStringList linhas = query.SQL().lines();
    linhas.erase(linhas.begin() + onde, linhas.begin() + ordem);
    linhas.insert(onde, MarcadorWhere);
    for (int i = 0; i < int(condicao.size()); ++i) linhas.insert(onde + 1 + i, condicao[i]);
    query.Close();
    query.SQL().setLines(linhas);
    query.ParamByName(ParametroValor).setAsString(valor);
}

void OrdenaPorCampo(db::Query& query, const QString& campo) {
    const int ordem = LinhaMarcador(query, MarcadorOrderBy);
    QStringList linhas = query.SQL().lines();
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
        if (i >= grid.ColumnCount()) grid.addColumn(nomes[i], nomes[i], 120);
        ui::GridColumn& c = grid.Columns(i);
        c.setFieldName(nomes[i]);
        c.setCaption(nomes[i]);
        c.setReadOnly(true);
        c.setVisible(true);
        const int titulo = grid.fontMetrics().horizontalAdvance(nomes[i]) + 16;
        c.setWidth(qMax(titulo, qBound(60, dados.Fields(i).DisplayWidth() * 8, 320)));
    }
    for (int i = int(nomes.size()); i < grid.ColumnCount(); ++i) {
        grid.Columns(i).setFieldName(QString());
        grid.Columns(i).setVisible(false);
    }
}

BarraPesquisa CriaBarraPesquisa(QWidget* form) {
    BarraPesquisa b{};
    b.layout = new QVBoxLayout(form);
    b.layout->setContentsMargins(0, 0, 0, 0);
    b.layout->setSpacing(0);
    b.ToolBar1 = new ui::ToolBar(form, QStringLiteral("ToolBar1"));
    b.ToolBar1->setColor(ui::clWhite);
    b.B_OK = new ui::SpeedButton(b.ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    b.B_OK->setModalResult(ui::mrOk);
    b.B_Cancela = new ui::SpeedButton(b.ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    b.B_Cancela->setModalResult(ui::mrCancel);
    b.B_Tabela = new ui::SpeedButton(b.ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    b.B_Tabela->setVisible(false);
    return b;
}

void BarraPesquisa::Coloca(std::initializer_list<QWidget*> proprios) const {
    ToolBar1->add(B_OK);
    ToolBar1->add(B_Cancela);
    for (QWidget* w : proprios) ToolBar1->add(w);
    ToolBar1->add(B_Tabela);
    layout->addWidget(ToolBar1);
}

}  // namespace pesquisa
