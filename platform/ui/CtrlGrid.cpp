/*
 * Shows a data set as a stack of row panels, where the panel of the current record holds the live
 * controls and the others hold labels with values. Clicks, keys and the scroll bar move the data
 * set, and refresh() then rebuilds the view from its position; the data link calls refresh() as
 * well. Panel p shows record topo_ + p. Every panel has one label per column, so colunas_,
 * imagens_ and textos_ must change together.
 */
#include "platform/ui/CtrlGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/GridRows.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace ui {

// Forwards both notifications of the data set to a full refresh; it holds a reference to the grid,
// so it must not outlive it.
class DBCtrlGrid::Link : public db::DataLink {
public:
    explicit Link(DBCtrlGrid& g) : g_(g) {}
    void activeChanged() override { g_.refresh(); }
    void dataSetChanged() override { g_.refresh(); }

private:
    DBCtrlGrid& g_;
};

DBCtrlGrid::DBCtrlGrid(QWidget* parent, const QString& name)
    : Focusable<QFrame>(parent, name), link_(std::make_unique<Link>(*this)) {
    setFrameShape(QFrame::StyledPanel);
    auto* fora = new QHBoxLayout(this);
    fora->setContentsMargins(1, 1, 1, 1);
    fora->setSpacing(0);
    linhas_ = new QVBoxLayout;
    linhas_->setContentsMargins(0, 0, 0, 0);
    linhas_->setSpacing(0);
    fora->addLayout(linhas_, 1);
    barra_ = new QScrollBar(Qt::Vertical, this);
    barra_->setObjectName(objectName() + QStringLiteral("_Rolagem"));
    fora->addWidget(barra_);
    auto* atual = new QFrame(this);
    atual->setFrameShape(QFrame::Box);
    atual_ = atual;
    atual_->setObjectName(objectName() + QStringLiteral("_Atual"));
    atual_->setAutoFillBackground(true);
    auto* al = new QHBoxLayout(atual_);
    al->setContentsMargins(3, 2, 3, 2);
    // The stretch stays last and keeps the controls to the left; addControl() inserts just before
    // it.
    al->addStretch();
    connect(barra_, &QScrollBar::valueChanged, this, [this](int v) {
        // refresh() sets the bar itself, and that change must not be taken for a scroll by the
        // user.
        if (refreshing_) return;
        db::DataSet* ds = link_->dataSet();
        if (!ds || !link_->active()) return;
        Application::instance().guard(this, [&] {
            DataSetRows rows(ds);
            rows.fetchAll();
            // Bar values are record numbers, so scrolling changes the current record and not just
            // the view.
            if (v >= 0 && v < rows.count() && v != rows.currentRow()) ds->GotoBookmark(rows.bookmark(v));
        });
        // Puts the bar back on the record the data set is really on, in case the move did not
        // happen.
        refresh();
    });
    // Comes last, because it calls refresh(), which uses the layout, the bar and the current panel
    // made above.
    setRowCount(8);
}

// Detaches while the grid is still whole, since the link calls back into it.
DBCtrlGrid::~DBCtrlGrid() { link_->setDataSource(nullptr); }

db::DataSource* DBCtrlGrid::DataSource() const { return link_->dataSource(); }

void DBCtrlGrid::setDataSource(db::DataSource* source) {
    link_->setDataSource(source);
    refresh();
}

void DBCtrlGrid::setRowCount(int rows) {
    rows = std::max(rows, 1);
    // With the controls' panel out of the layout, layout positions match the indexes of imagens_;
    // refresh() inserts it again.
    linhas_->removeWidget(atual_);
    while (int(imagens_.size()) > rows) {
        // Deleting the panel deletes its labels, so only their pointers are left to drop from
        // textos_.
        delete imagens_.back();
        imagens_.pop_back();
        textos_.pop_back();
    }
    while (int(imagens_.size()) < rows) {
        auto* p = new QFrame(this);
        p->setObjectName(objectName() + QStringLiteral("_Linha%1").arg(imagens_.size()));
        p->installEventFilter(this);
        auto* pl = new QHBoxLayout(p);
        pl->setContentsMargins(3, 2, 3, 2);
        std::vector<QLabel*> textos;
        // Columns added earlier get their labels here; addControl() does the same for panels that
        // already exist.
        for (const Coluna& c : colunas_) {
            auto* t = new QLabel(p);
            t->setFixedWidth(c.width);
            // Labels are filtered too, so a click on a value chooses the row just as a click on
            // the panel does.
            t->installEventFilter(this);
            pl->addWidget(t);
            textos.push_back(t);
        }
        pl->addStretch();
        imagens_.push_back(p);
        textos_.push_back(std::move(textos));
        linhas_->addWidget(p);
    }
    refresh();
}

void DBCtrlGrid::addControl(QWidget* control, const QString& fieldName, int width) {
    colunas_.push_back({control, fieldName, width});
    control->setParent(atual_);
    control->installEventFilter(this);
    control->setFixedWidth(width);
    auto* al = static_cast<QHBoxLayout*>(atual_->layout());
    // The last layout item is the stretch, so count() - 1 puts the control after the earlier
    // columns, in the order of colunas_.
    al->insertWidget(al->count() - 1, control);
    for (size_t i = 0; i < imagens_.size(); ++i) {
        auto* t = new QLabel(imagens_[i]);
        t->setFixedWidth(width);
        t->installEventFilter(this);
        auto* pl = static_cast<QHBoxLayout*>(imagens_[i]->layout());
        pl->insertWidget(pl->count() - 1, t);
        textos_[i].push_back(t);
    }
    // The rows keep the height of the controls' row.
    const int altura = atual_->sizeHint().height();
    for (QFrame* p : imagens_) p->setFixedHeight(altura);
    atual_->setFixedHeight(altura);
    refresh();
}

int DBCtrlGrid::PanelOf(int dataRow) const {
    // With topo_ 3 and 8 panels, record 10 is in panel 7, while record 11 or record 2 gives -1.
    const int p = dataRow - topo_;
    return dataRow >= 0 && p >= 0 && p < RowCount() ? p : -1;
}

QString DBCtrlGrid::PanelText(int panel, int column) const {
    if (panel < 0 || panel >= RowCount() || column < 0 || column >= int(colunas_.size())) return {};
    // Works for the current record too, because refresh() fills the labels of its hidden panel as
    // well.
    return textos_[size_t(panel)][size_t(column)]->text();
}

QWidget* DBCtrlGrid::RowPanel(int panel) const {
    if (panel < 0 || panel >= RowCount()) return nullptr;
    // The current record is shown by the controls' panel, which stands in for the hidden label
    // panel of the same number.
    return PanelOf(linhaAtual_) == panel ? atual_ : imagens_[size_t(panel)];
}

// The current row's panel holds the controls; the others show the rows' values.
void DBCtrlGrid::refresh() {
    // Changing the bar's range or value below can emit signals, so the flag stops a refresh inside
    // a refresh.
    if (refreshing_) return;
    refreshing_ = true;
    db::DataSet* ds = link_->active() ? link_->dataSet() : nullptr;
    DataSetRows rows(ds);
    rows.fetchAll();
    const int n = rows.count();
    linhaAtual_ = rows.currentRow();
    if (linhaAtual_ >= 0) {
        // Scrolls only as far as needed to show the current record. With 8 panels and topo_ 0,
        // moving to record 10 gives topo_ = 10 - 8 + 1 = 3.
        if (linhaAtual_ < topo_) topo_ = linhaAtual_;
        if (linhaAtual_ >= topo_ + RowCount()) topo_ = linhaAtual_ - RowCount() + 1;
    }
    // Avoids blank panels at the end while earlier records could fill them. With 12 records and 8
    // panels topo_ is at most 4; with 5 records it is 0.
    topo_ = std::max(0, std::min(topo_, n - RowCount()));
    const int painelAtual = PanelOf(linhaAtual_);
    linhas_->removeWidget(atual_);
    for (int p = 0; p < RowCount(); ++p) {
        const int r = topo_ + p;
        for (size_t c = 0; c < colunas_.size(); ++c) {
            const db::Field* f = ds ? ds->FindField(colunas_[c].field) : nullptr;
            // Panels past the last record, and columns whose field is not found, are blank.
            textos_[size_t(p)][c]->setText(f && r < n ? cellText(*f, rows.value(r, f->Index())) : QString());
        }
        imagens_[size_t(p)]->setVisible(p != painelAtual);
    }
    if (painelAtual >= 0) {
        // Goes just before the hidden label panel of the same number, so it takes that panel's
        // place on screen.
        linhas_->insertWidget(painelAtual, atual_);
        atual_->show();
    } else {
        atual_->hide();
    }
    linhas_->activate();  // the controls stand on their row at once, not at the next layout pass
    // One step per record: 20 records give 0 to 19, and an empty set gives 0 to 0.
    barra_->setRange(0, std::max(0, n - 1));
    barra_->setPageStep(RowCount());
    barra_->setValue(std::max(0, linhaAtual_));
    barra_->setEnabled(n > 1);
    for (const Coluna& c : colunas_) c.control->setEnabled(ds != nullptr && n > 0);
    refreshing_ = false;
}

void DBCtrlGrid::choose(int panel) {
    db::DataSet* ds = link_->active() ? link_->dataSet() : nullptr;
    if (!ds) return;
    Application::instance().guard(this, [&] {
        DataSetRows rows(ds);
        rows.fetchAll();
        const int r = topo_ + panel;
        // A click on a blank panel below the last record moves nothing.
        if (r < rows.count() && r != rows.currentRow()) ds->GotoBookmark(rows.bookmark(r));
    });
    refresh();
    if (!colunas_.empty()) {
        // The first column gets the focus, and only if it can take it: its control is disabled
        // while there are no records.
        if (Control* c = controlOf(colunas_.front().control); c && c->CanFocus()) colunas_.front().control->setFocus();
    }
}

// Moves, inserts or deletes rows from the keyboard; the same column keeps the focus.
bool DBCtrlGrid::key(QWidget* control, int key, Qt::KeyboardModifiers modifiers) {
    db::DataSet* ds = link_->active() ? link_->dataSet() : nullptr;
    if (!ds) return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    std::function<void()> acao;
    if (key == Qt::Key_PageUp && !ctrl) acao = [ds] { ds->Prior(); };
    else if (key == Qt::Key_PageDown && !ctrl) acao = [ds] { ds->Next(); };
    else if (key == Qt::Key_Insert && !ctrl && allowInsert_) acao = [ds] { ds->Insert(); };
    else if (key == Qt::Key_Delete && ctrl && allowDelete_) acao = [ds] { if (!ds->IsEmpty()) ds->Delete(); };
    // Keys without an action go on to the control, as do Insert and Ctrl+Delete when the grid does
    // not allow them.
    if (!acao) return false;
    // A row being edited is posted first (the control writes what it holds), as a scroll does.
    Application::instance().guard(this, acao);
    refresh();
    // Deleting the last remaining record disables the controls in refresh(), and then the focus is
    // left alone.
    if (control->isVisible() && control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
    return true;
}

bool DBCtrlGrid::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        // Only keys pressed in a column's control count; the labels and panels have the same
        // filter but no part in this.
        for (const Coluna& c : colunas_)
            if (watched == c.control) {
                const auto* k = static_cast<QKeyEvent*>(e);
                if (key(c.control, k->key(), k->modifiers())) return true;
            }
    }
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // Climbs from the clicked object to a label panel: a label in panel 2 has that panel as
        // parent, so choose(2) runs. Clicks on the live controls match no label panel and reach
        // the control as usual.
        for (int p = 0; p < RowCount(); ++p) {
            QObject* o = watched;
            while (o && o != imagens_[size_t(p)]) o = o->parent();
            if (o) {
                choose(p);
                return true;
            }
        }
    }
    return Focusable<QFrame>::eventFilter(watched, e);
}

}  // namespace ui
