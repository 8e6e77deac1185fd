/*
 * Sorts a grid by rewriting the text of the query behind it and opening it again, so the database
 * does the ordering. Markers in the text show where the old ORDER BY starts, which lets a repeated
 * sort replace it instead of adding another.
 */
#include "frame/forms/C_Ordenacao.h"

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Grid.h"

QString CampoEntreAspas(const QString& Campo) {
    QString dentro = Campo;
    dentro.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + dentro + QLatin1Char('"');
}

db::Query* QueryDaColuna(const ui::GridColumn& Column) { return dynamic_cast<db::Query*>(Column.grid().dataSet()); }

void TrocaOrderByPorLinha(db::SqlLines& SQL, const QString& OrderBy, bool whereSoQuandoFalta) {
    int achou = -1;
    for (int i = 0; i < SQL.Count(); ++i)
        if (SQL[i].contains(MarcaOrderBy)) achou = i;
    QStringList linhas = SQL.lines();
    if (achou > 0) {
        linhas = linhas.mid(0, achou);
    } else if (!whereSoQuandoFalta || !SQL.Text().contains(MarcaWhere)) {
        linhas << MarcaWhere;
    }
    linhas << MarcaOrderBy << OrderBy;
    SQL.setLines(linhas);
}

void TrocaOrderByPorTexto(db::SqlLines& SQL, const QString& OrderBy) {
    QString texto = SQL.Text();
    const int pos = texto.indexOf(MarcaOrderBy);
    if (pos >= 0) texto = texto.left(pos);
    else texto = QStringLiteral("SELECT * FROM (") + texto + QStringLiteral(") X");
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // Text ending in a line break splits into a last empty piece, which would leave a blank line
    // before the marker.
    if (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    linhas << MarcaOrderBy << OrderBy;
    SQL.setLines(linhas);
}

QString DirecaoAlternada(const QString& SQL, const QString& CampoAspas) {
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    // The match includes the trailing SQL comment, so an ascending sort written without it is not
    // recognised and the answer is ascending again.
    return SQL.contains(QStringLiteral("ORDER BY ") + CampoAspas + asc) ? QStringLiteral(" DESC /* ORDER DESC */") : asc;
}

void ReabreOrdenada(db::Query& Q) {
    Q.Close();
    Q.Open();
}

void OrdenaConsultaPorColuna(ui::GridColumn& Column, bool whereSoQuandoFalta) {
    ui::HourGlass ampulheta;
    db::Query* Q = QueryDaColuna(Column);
    if (!Q) return;
    TrocaOrderByPorLinha(Q->SQL(), QStringLiteral("ORDER BY ") + CampoEntreAspas(Column.FieldName()), whereSoQuandoFalta);
    ReabreOrdenada(*Q);
}
