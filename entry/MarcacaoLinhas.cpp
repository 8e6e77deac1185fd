/*
 * Adds the tick column, sets, inverts or counts ticks, and colours rows. Marca and Marcadas both
 * hand a step to percorre, which posts a pending edit, runs the step on each row and goes back to
 * the row it started from. EstiloSituacao works apart from that walk, comparing bookmarks to find
 * the current row.
 */
#include "entry/MarcacaoLinhas.h"

#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"

namespace marcacao {

namespace {

// Walks every row with the controls held back and comes back to the current one.
void percorre(db::DataSet& q, const std::function<void()>& passo) {
    if (!q.Active() || q.IsEmpty()) return;
    // A pending edit is posted before the position is noted, so that the walk starts from a
    // settled row.
    if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert) q.Post();
    const int atual = q.RecNo();
    q.DisableControls();
    // Runs also when the step throws. The row comes back before the controls do, so they never
    // show the walk's last position.
    const auto volta = core::onScopeExit([&q, atual]() mutable {
        q.setRecNo(atual);
        q.EnableControls();
    });
    for (q.First(); !q.Eof(); q.Next()) passo();
}

}  // namespace

ui::GridColumn& ColunaMarca(ui::DBGrid& Grade, const QString& Campo) {
    ui::GridColumn& c = Grade.addColumn(Campo, QStringLiteral(" "), 24);
    c.setKind(ui::ColumnKind::CheckBox);
    c.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    c.setImmediatePost(true);
    return c;
}

void EstiloSituacao(const ui::GridRow& Linha, const db::DataSet& Linhas, const QColor& Cor, ui::CellStyle& Estilo) {
    if (Linha.isGroup()) return;
    if (Linhas.Active() && Linha.bookmark() == Linhas.GetBookmark()) {
        Estilo.fontColor = ui::clWhite;
        Estilo.color = ui::clNavy;
        return;
    }
    Estilo.fontColor = Cor.isValid() ? Cor : ui::clBlack;
}

void Marca(db::DataSet& q, const QString& Campo, Acao Como) {
    percorre(q, [&] {
        const int marcado = q.FieldByName(Campo).AsInteger() == 1 ? 1 : 0;
        // Desmarcar and Marcar are themselves the value to store. Inverter is -1 and computes it:
        // 1 gives 0, and 0 gives 1.
        const int novo = Como == Inverter ? 1 - marcado : int(Como);
        // A row already holding the value is not edited. A null is still written, so clearing
        // turns null into 0.
        if (novo == int(q.FieldByName(Campo).AsInteger()) && !q.FieldByName(Campo).IsNull()) return;
        q.Edit();
        q.FieldByName(Campo).setAsInteger(novo);
        q.Post();
    });
}

int Marcadas(db::DataSet& q, const QString& Campo, const std::function<bool(db::DataSet&)>& Filtro) {
    int n = 0;
    percorre(q, [&] {
        if (q.FieldByName(Campo).AsInteger() == 1 && (!Filtro || Filtro(q))) ++n;
    });
    return n;
}

}  // namespace marcacao
