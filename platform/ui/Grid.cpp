/*
 * A table view on a data set: the model holds rows, groups, details and sort order, and this code
 * adds banded titles, a summary footer, cell editors and a pinned-column overlay. Column setters
 * end in columnChanged, which passes visibility and width to the view and then lays out footer and
 * overlay through columnsChanged. The current cell and the data set's position follow each other
 * through currentChanged and syncCurrent, with syncing_ marking moves made by the code itself.
 * Display rows differ from data rows: model_->dataRow translates, and a negative result means the
 * row carries no record. User handlers run inside Application::guard, whose false result
 * currentChanged takes as a refusal.
 */
#include "platform/ui/Grid.h"

#include "platform/db/FieldFormat.h"
#include "platform/db/Filter.h"
#include "platform/ui/Application.h"
#include "platform/ui/GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>
#include <vector>

namespace ui {

// ---- header with bands

class GridHeader : public QHeaderView {
public:
    explicit GridHeader(DBGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
        setSectionsClickable(true);
        setHighlightSections(false);
    }
    // Asked of the grid at each call, so a band added later takes effect without the header being
    // told.
    bool banded() const { return grid_->BandCount() > 0; }
    QSize sizeHint() const override {
        // The header view forgets its measure on every reset of the rows; it is measured
        // again only when what it measures changed.
        std::vector<bool> ocultas(static_cast<size_t>(count()));
        // Hiding a section raises none of the signals connected in setModel, so the hidden set is
        // compared here on each call.
        for (int i = 0; i < count(); ++i) ocultas[size_t(i)] = isSectionHidden(i);
        if (!medidaValida_ || ocultas != ocultas_) {
            const QString chave = medida();
            // The flag and the hidden set are the cheap test, the text key the second one: after a
            // reset the key is built again, but an equal key keeps the measured size. An empty key
            // forces a measure and, below, leaves the flag false so the next call measures too.
            if (chave.isEmpty() || chave != chaveMedida_) medida_ = QHeaderView::sizeHint();
            chaveMedida_ = chave;
            ocultas_ = std::move(ocultas);
            medidaValida_ = !chave.isEmpty();
        }
        QSize s = medida_;
        // Band captions take the upper half and titles the lower: a measured height of 24 becomes
        // 48. The doubling stays out of medida_, which therefore holds good when bands appear.
        if (banded()) s.setHeight(s.height() * 2);
        return s;
    }
    void setModel(QAbstractItemModel* m) override {
        // Lets go of what this header had connected on the former model, so its later signals no
        // longer clear the measure.
        if (QAbstractItemModel* antes = model()) antes->disconnect(this);
        QHeaderView::setModel(m);
        medidaValida_ = false;
        if (!m) return;
        // Forgetting too often costs little: sizeHint then rebuilds the key and measures only if
        // the key differs.
        const auto esquece = [this] { medidaValida_ = false; };
        connect(m, &QAbstractItemModel::modelReset, this, esquece);
        connect(m, &QAbstractItemModel::layoutChanged, this, esquece);
        connect(m, &QAbstractItemModel::headerDataChanged, this, esquece);
        connect(m, &QAbstractItemModel::columnsInserted, this, esquece);
        connect(m, &QAbstractItemModel::columnsRemoved, this, esquece);
        connect(m, &QAbstractItemModel::columnsMoved, this, esquece);
        connect(this, &QHeaderView::sortIndicatorChanged, this, esquece);
    }

private:
    // What the sections' measure depends on: their captions, fonts, alignment and visibility, the
    // sort indicator, the header's font and style; empty (measure every time) when a section
    // has an icon.
    QString medida() const {
        QAbstractItemModel* m = model();
        if (!m) return {};
        // The style enters by its address, and an indicator that is not shown as -2, so showing
        // it, even on section 0, changes the key.
        QString chave = QString::number(count()) + QLatin1Char('|') + font().key() + QLatin1Char('|') +
                        QString::number(quintptr(style())) + QLatin1Char('|') +
                        QString::number(isSortIndicatorShown() ? sortIndicatorSection() : -2) + QLatin1Char('|') +
                        QString::number(int(sortIndicatorOrder()));
        for (int i = 0; i < count(); ++i) {
            if (!m->headerData(i, orientation(), Qt::DecorationRole).isNull()) return {};
            const QVariant fonte = m->headerData(i, orientation(), Qt::FontRole);
            // The control characters keep neighbouring pieces apart, so captions \"AB\", \"C\" and
            // \"A\", \"BC\" give different keys.
            chave += QChar(0x1e) + (isSectionHidden(i) ? QStringLiteral("-") : QStringLiteral("+")) +
                     m->headerData(i, orientation(), Qt::DisplayRole).toString() + QChar(0x1f) +
                     (fonte.isNull() ? QString() : fonte.value<QFont>().key()) + QChar(0x1f) +
                     QString::number(m->headerData(i, orientation(), Qt::TextAlignmentRole).toInt());
        }
        return chave;
    }
    // Mutable because sizeHint is const and fills the cache as it answers.
    mutable QString chaveMedida_;
    mutable QSize medida_;
    mutable std::vector<bool> ocultas_;
    mutable bool medidaValida_ = false;

protected:
    void changeEvent(QEvent* e) override {
        // Cleared before the base class handles the change, so a size asked for meanwhile is not
        // the old one.
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) medidaValida_ = false;
        QHeaderView::changeEvent(e);
    }
    void paintSection(QPainter* p, const QRect& rect, int logical) const override {
        if (!banded()) return QHeaderView::paintSection(p, rect, logical);
        // The title keeps to the lower half: in a section 48 high it is drawn from 24 down,
        // leaving the rest to paintEvent.
        QHeaderView::paintSection(p, rect.adjusted(0, rect.height() / 2, 0, 0), logical);
    }
    void paintEvent(QPaintEvent* e) override {
        // The base class paints the titles and ends its own painter first; the band captions then
        // go over the upper half.
        QHeaderView::paintEvent(e);
        if (!banded()) return;
        QPainter p(viewport());
        const int h = height() / 2;
        // Adjacent visible columns of one band share one caption cell.
        int start = std::numeric_limits<int>::min(), band = -2, width = 0;
        // A band's caption sits over its part in sight: right of the pinned columns, within the view.
        const QTableView* pinned = grid_->FrozenView();
        // In the main header the pinned view covers this many pixels on the left. The pinned
        // view's own header is not covered, so it starts at 0.
        const int visivel = pinned && pinned->horizontalHeader() != this ? pinned->width() : 0;
        // Draws the open run as one cell, cut to what is in sight. A run starting at -40 and 200
        // wide, with 60 pixels pinned and a wide view, is drawn from 60 to 160, and its caption is
        // centred there.
        auto flush = [&] {
            if (start == std::numeric_limits<int>::min() || width <= 0) return;
            const int left = std::max(start, visivel), right = std::min(start + width, viewport()->width());
            if (right <= left) return;
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = QRect(left, 0, right - left, h);
            // A column without a band still gets an empty cell, so the upper half has no bare gap
            // over it.
            opt.text = band >= 0 ? grid_->BandCaption(band) : QString();
            opt.textAlignment = Qt::AlignCenter;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        };
        for (int v = 0; v < count(); ++v) {
            const int logical = logicalIndex(v);
            // A hidden column does not end the run: the columns on both sides of it still share
            // one caption.
            if (isSectionHidden(logical)) continue;
            const int b = grid_->Columns(logical).Band();
            // Columns without a band are not merged. Bands 0, 0, -1, -1 with widths 50, 70, 30, 30
            // give one captioned cell of 120 and two blank ones of 30.
            if (b != band || b < 0) {
                flush();
                start = sectionViewportPosition(logical);
                width = 0;
                band = b;
            }
            width += sectionSize(logical);
        }
        // The loop flushes a run when the next one starts, so the last is still open here.
        flush();
    }

private:
    DBGrid* grid_;
};

// ---- footer

class GridFooter : public QWidget {
public:
    explicit GridFooter(DBGrid* grid) : QWidget(grid), grid_(grid) {}
    // Just the height matters: updateGeometries gives the footer the viewport's width.
    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

protected:
    // Cells are placed by the header's current section positions. They serve as x here because
    // updateGeometries sets the footer at the viewport's left edge, and the grid's constructor has
    // it repainted when sections are resized or scrolled.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), clBtnFace);
        QHeaderView* header = grid_->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (header->isSectionHidden(logical)) continue;
            GridColumn& c = grid_->Columns(logical);
            const QRect cell(header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
            p.setPen(clGray);
            // An outline drawn with a pen reaches one pixel past the rectangle, right and below;
            // the -1 keeps it inside the cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            // Columns without a summary keep their outline and go without text.
            if (c.Summary() == SummaryKind::None) continue;
            p.setPen(clWindowText);
            p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, grid_->FooterText(c));
        }
    }

private:
    DBGrid* grid_;
};

// ---- cell editors and clickable cells

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Lookup columns get a list and memo columns a text box; other kinds leave the choice to the
    // base class by value type. The editor is made known to the model, and destroyEditor takes
    // that back.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        GridColumn& c = grid_->Columns(index.column());
        QWidget* editor = nullptr;
        if (c.Kind() == ColumnKind::Lookup) {
            auto* combo = new QComboBox(parent);
            // The key travels as item data behind the text shown, and setModelData writes that key
            // to the cell.
            for (const auto& [key, text] : c.lookupItems()) combo->addItem(text, key);
            editor = combo;
        } else if (c.Kind() == ColumnKind::Memo) {
            editor = new QPlainTextEdit(parent);
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        grid_->model().setOpenEditor(editor, index);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const db::Variant key = index.data(Qt::EditRole);
            // A null key, or one that is not in the list, leaves -1 and a blank box rather than
            // picking the first item.
            int found = -1;
            for (int i = 0; i < combo->count() && found < 0; ++i)
                if (!core::VarIsNull(key) && db::compareValues(combo->itemData(i), key, false) == 0) found = i;
            combo->setCurrentIndex(found);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(index.data(Qt::EditRole).toString());
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // With nothing chosen nothing is written, so a value missing from the list survives
            // opening and closing the editor.
            if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(), Qt::EditRole);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            model->setData(index, memo->toPlainText(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // Undone before the base class disposes of the editor, and just when this is the one on
        // record, so that closing an old editor does not erase a newer one.
        if (grid_->model().openEditor() == editor) grid_->model().setOpenEditor(nullptr, {});
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        GridColumn& c = grid_->Columns(index.column());
        // Rows without a record, such as group titles, are drawn as plain cells even in a button
        // column.
        if (c.Kind() != ColumnKind::Button || grid_->model().dataRow(index.row()) < 0)
            return QStyledItemDelegate::paint(p, option, index);
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        const QString text = index.data(Qt::DisplayRole).toString();
        // An empty cell still shows a button that can be recognised.
        button.text = text.isEmpty() ? QStringLiteral("...") : text;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        grid_->style()->drawControl(QStyle::CE_PushButton, &button, p, grid_);
    }
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        GridColumn& c = grid_->Columns(index.column());
        if (e->type() == QEvent::MouseButtonRelease && grid_->model().dataRow(index.row()) >= 0) {
            // The last branch merely gives the reference something to bind to; the test on the
            // kind below keeps it from being called for other columns.
            auto& handler = c.Kind() == ColumnKind::Button ? c.OnButtonClick
                            : c.Kind() == ColumnKind::Hyperlink ? c.OnHyperlinkClick
                                                                : c.OnButtonClick;
            if ((c.Kind() == ColumnKind::Button || c.Kind() == ColumnKind::Hyperlink) && handler) {
                Application::instance().guard(this, [&] { handler(c); });
                // The click counts as used up even when the handler failed inside the guard, so
                // the base class does not act on it as well.
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, model, option, index);
    }

private:
    DBGrid* grid_;
};

// ---- GridColumn

GridColumn::GridColumn(DBGrid* grid, QString fieldName, QString caption)
    : grid_(grid), fieldName_(std::move(fieldName)), caption_(std::move(caption)) {}

// Found by address among the grid's columns. It is -1 for a column not in the list, and
// columnChanged relies on that.
int GridColumn::Index() const {
    for (int i = 0; i < grid_->ColumnCount(); ++i)
        if (&grid_->Columns(i) == this) return i;
    return -1;
}

// Looked up by name at each call and not kept, so no pointer outlives a closed data set. Null when
// there is no active data set or no such field.
db::Field* GridColumn::Field() const {
    db::DataSet* ds = grid_->dataSet();
    return ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
}

// The setters below come here after storing their value, so each call lays out the grid once more.
void GridColumn::changed() { grid_->columnChanged(this); }
void GridColumn::setFieldName(const QString& name) { fieldName_ = name; changed(); }
void GridColumn::setCaption(const QString& caption) { caption_ = caption; changed(); }
void GridColumn::setWidth(int width) { width_ = width; changed(); }
void GridColumn::setVisible(bool visible) { visible_ = visible; changed(); }
void GridColumn::setAlignment(Qt::Alignment a) { alignment_ = a; changed(); }
void GridColumn::setDisplayFormat(const QString& f) { displayFormat_ = f; changed(); }
void GridColumn::setKind(ColumnKind kind) { kind_ = kind; changed(); }
void GridColumn::setBand(int band) { band_ = band; changed(); }

void GridColumn::setSummary(SummaryKind kind, const QString& format) {
    summary_ = kind;
    summaryFormat_ = format;
    // The first summary makes the footer appear and the last one removed makes it go, so the
    // layout is redone before the model rebuilds.
    grid_->columnsChanged();
    grid_->model().rebuild();
}

void GridColumn::setLookup(db::DataSource* listSource, const QString& keyField, const QString& listField) {
    // Turns the column into a lookup whatever its kind was. The old list stays until lookupItems
    // finds the flag down and reads the new one.
    kind_ = ColumnKind::Lookup;
    listSource_ = listSource;
    keyField_ = keyField;
    listField_ = listField;
    lookupLoaded_ = false;
    changed();
}

// Reads the list on first use and keeps it, since lookupText goes through it for each cell it
// resolves.
const std::vector<std::pair<db::Variant, QString>>& GridColumn::lookupItems() const {
    if (lookupLoaded_) return lookup_;
    lookup_.clear();
    // Set before the early returns, so an empty result also counts as loaded until the flag is
    // cleared, as setLookup does.
    lookupLoaded_ = true;
    db::DataSet* list = listSource_ ? listSource_->dataSet() : nullptr;
    if (!list || !list->Active()) return lookup_;
    db::Field* key = list->FindField(keyField_);
    db::Field* text = list->FindField(listField_);
    if (!key || !text) return lookup_;
    DataSetRows rows(list);
    // The count must cover the whole list source before the loop uses it as its limit.
    rows.fetchAll();
    for (int r = 0; r < rows.count(); ++r)
        lookup_.emplace_back(rows.value(r, key->Index()), ui::cellText(*text, rows.value(r, text->Index())));
    return lookup_;
}

// The first matching key wins when the list has duplicates. Null matches nothing on either side,
// and an unknown key gives an empty text.
QString GridColumn::lookupText(const db::Variant& key) const {
    if (core::VarIsNull(key)) return {};
    for (const auto& [k, text] : lookupItems())
        if (!core::VarIsNull(k) && db::compareValues(k, key, false) == 0) return text;
    return {};
}

// ---- GridRow

db::Bookmark GridRow::bookmark() const { return row_ < 0 ? 0 : grid_->model().rows().bookmark(row_); }

// The raw value of a field, which need not have a column. A row without a record, a missing data
// set or an unknown name gives a null value.
db::Variant GridRow::value(const QString& fieldName) const {
    db::DataSet* ds = grid_->dataSet();
    db::Field* f = ds && row_ >= 0 ? ds->FindField(fieldName) : nullptr;
    return f ? grid_->model().rows().value(row_, f->Index()) : db::Variant();
}

// The text as the column shows it, where value returns the raw data.
QString GridRow::text(GridColumn& column) const { return row_ < 0 ? QString() : grid_->model().cellText(row_, column); }

// ---- DBGrid

DBGrid::DBGrid(QWidget* parent, const QString& name)
    : Focusable<QTableView>(parent, name), model_(std::make_unique<GridModel>(*this)) {
    header_ = new GridHeader(this);
    setHorizontalHeader(header_);
    // Made before setModel: updateGeometries, which the view may run from then on, uses footer_
    // without testing it.
    footer_ = new GridFooter(this);
    footer_->hide();
    setModel(model_.get());
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setVerticalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    // The pinned view copies this height, as its rows must line up with these.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    connect(header_, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    // The footer draws at the header's section positions, so it is painted again when they are
    // resized or scrolled.
    connect(header_, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    // The band captions follow what is in sight: painted again, not moved with the titles.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_->viewport(), qOverload<>(&QWidget::update));
    verticalHeader()->viewport()->installEventFilter(this);
    connect(this, &QAbstractItemView::clicked, this, &DBGrid::cellClicked);
}

void DBGrid::titleClicked(int logical) {
    if (logical < 0 || logical >= ColumnCount()) return;
    // A title handler takes the place of the built-in sort; the two do not both run.
    if (OnTitleClick) {
        Application::instance().guard(this, [this, logical] { OnTitleClick(Columns(logical)); });
    } else if (sortOnTitle_) {
        GridColumn* c = &Columns(logical);
        // Repeated clicks go ascending, descending, ascending; a click on another column starts
        // again at ascending.
        const bool again = SortColumn() == c && SortOrder() == Qt::AscendingOrder;
        Application::instance().guard(this, [&] { SortBy(c, again ? Qt::DescendingOrder : Qt::AscendingOrder); });
    }
}

void DBGrid::cellClicked(const QModelIndex& i) {
    const int g = model_->groupOfDisplayRow(i.row());
    // A row that belongs to a group but carries no record is the group's title, and a click
    // toggles it. OnCellClick is for rows with a record.
    if (g >= 0 && model_->dataRow(i.row()) < 0) setGroupExpanded(g, !GroupExpanded(g));
    else if (OnCellClick && model_->dataRow(i.row()) >= 0 && i.column() < ColumnCount()) {
        GridColumn& c = Columns(i.column());
        Application::instance().guard(this, [&] { OnCellClick(c); });
    }
}

DBGrid::~DBGrid() {
    delete frozen_;  // it shares the selection model the view lets go of below
    // setModel below may still cause a layout, and layoutFrozen goes by this pointer.
    frozen_ = nullptr;
    for (auto& [b, d] : details_)
        if (d.grid) d.grid->masterGrid_ = nullptr;  // the detail grids go with the viewport
    details_.clear();
    // Done while model_ still exists, as the members are destroyed after this body.
    setModel(nullptr);
}

db::DataSource* DBGrid::DataSource() const { return model_->source(); }
void DBGrid::setDataSource(db::DataSource* source) { model_->setSource(source); }
db::DataSet* DBGrid::dataSet() const { return model_->dataSet(); }

GridColumn& DBGrid::addColumn(const QString& fieldName, const QString& caption, int width) {
    // The model is told before and after the column joins the list, with the index it will get:
    // the count before the push.
    model_->columnAdding(ColumnCount());
    // Columns are held by pointer, so references handed out earlier stay valid when the list
    // grows. An empty caption falls back to the field name.
    columns_.push_back(std::make_unique<GridColumn>(this, fieldName, caption.isEmpty() ? fieldName : caption));
    model_->columnAdded();
    GridColumn& c = *columns_.back();
    // Stored directly, so the layout runs once, in columnChanged. That call comes after
    // columnAdded, since the view needs the section before it can size it.
    c.width_ = width;
    columnChanged(&c);
    return c;
}

// Ignores case and returns the first match, or null; two columns may show the same field.
GridColumn* DBGrid::columnByField(const QString& fieldName) const {
    for (const auto& c : columns_)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

// In the order shown, which differs from the index order once titles have been moved. The columns'
// own flag decides, not the view's hidden state.
std::vector<GridColumn*> DBGrid::VisibleColumns() const {
    std::vector<GridColumn*> out;
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (logical >= 0 && logical < ColumnCount() && columns_[size_t(logical)]->Visible())
            out.push_back(columns_[size_t(logical)].get());
    }
    return out;
}

int DBGrid::addBand(const QString& caption) {
    bands_ << caption;
    // The first band doubles the header's height, so the layout must run even before a column
    // belongs to the band.
    columnsChanged();
    return int(bands_.size()) - 1;
}

void DBGrid::setReadOnly(bool readOnly) {
    Control::setReadOnly(readOnly);
    viewport()->update();
}

void DBGrid::FitColumnsToContents(int maxRows) {
    const QFontMetrics texto(font());
    const QFontMetrics titulo(horizontalHeader()->font());
    // The rows are fetched as the view scrolls: those to be measured are read first.
    while (model_->rowCount() < maxRows && model_->canFetchMore({})) model_->fetchMore({});
    const int linhas = std::min(model_->rowCount(), maxRows);
    // With a focus margin of 3 this gives 18. A caption of 60 then asks for 60 + 18 + 8 = 86 and a
    // cell text of 90 for 108, so the column becomes 108 wide.
    const int margem = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    for (int i = 0; i < ColumnCount(); ++i) {
        GridColumn& c = Columns(i);
        if (!c.Visible()) continue;
        int largura = titulo.horizontalAdvance(c.Caption()) + margem + 8;  // room for the sort mark
        for (int r = 0; r < linhas; ++r)
            largura = std::max(largura, texto.horizontalAdvance(model_->data(model_->index(r, i), Qt::DisplayRole).toString()) + margem);
        c.setWidth(largura);
    }
}

void DBGrid::columnChanged(GridColumn* c) {
    const int i = c->Index();
    // A column not yet in the list has no section to update.
    if (i < 0) return;
    setColumnHidden(i, !c->Visible());
    setColumnWidth(i, c->Width());
    // Sent in the model's name, so the main view, the pinned view and their headers take up the
    // change together.
    emit model_->headerDataChanged(Qt::Horizontal, i, i);
    // An empty grid has no last row to build the index range from.
    if (model_->rowCount() > 0) emit model_->dataChanged(model_->index(0, i), model_->index(model_->rowCount() - 1, i));
    columnsChanged();
}

void DBGrid::columnsChanged() {
    if (!model_->expandedRows().empty()) layoutDetails();
    // The size hint may have changed with captions or bands, so the header is asked again before
    // the footer and pinned columns are placed.
    header_->updateGeometry();
    updateGeometries();
    header_->viewport()->update();
    footer_->update();
    // Called here too, because updateGeometries returns early, without reaching its own call, when
    // it is already running.
    layoutFrozen();
}

void DBGrid::summariesChanged() { footer_->update(); }

// ---- selection

bool DBGrid::MultiSelect() const { return selectionMode() == ExtendedSelection; }
void DBGrid::setMultiSelect(bool on) {
    setSelectionMode(on ? ExtendedSelection : SingleSelection);
    // The pinned view shares the selection model but has a selection mode of its own.
    if (frozen_) frozen_->setSelectionMode(selectionMode());
}

std::vector<db::Bookmark> DBGrid::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
    // The selection model promises no order; sorting returns the bookmarks as the rows are shown.
    // With 7, 2 and 4 selected and 4 a group title, the result is rows 2 and 7.
    std::sort(rows.begin(), rows.end());
    std::vector<db::Bookmark> out;
    for (int r : rows) {
        const int dr = model_->dataRow(r);
        if (dr >= 0) out.push_back(model_->rows().bookmark(dr));
    }
    return out;
}

// ---- current row and column

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // OnColExit runs for a move between columns, but not for moves made by the code (syncing_) or
    // by the handler itself (leavingColumn_).
    if (!syncing_ && !leavingColumn_ && OnColExit && current.isValid() && previous.isValid() &&
        current.column() != previous.column() && previous.column() < ColumnCount()) {
        // The handler may add, remove or reorder rows; persistent indexes follow such changes
        // where plain ones would go stale.
        const QPersistentModelIndex destino(current), origem(previous);
        GridColumn& saindo = Columns(previous.column());
        leavingColumn_ = true;
        const bool ok = Application::instance().guard(this, [&] { OnColExit(saindo); });
        leavingColumn_ = false;
        // The cell goes back just when the handler refused and did not move it elsewhere, and
        // while the old cell still exists.
        if (!ok && currentIndex() == destino && origem.isValid()) {
            syncing_ = true;
            // With several rows selected NoUpdate leaves them as they are; otherwise the selection
            // follows the current row.
            selectionModel()->setCurrentIndex(origem, MultiSelect() ? QItemSelectionModel::NoUpdate
                                                                    : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            syncing_ = false;
        }
        // Refused, or the handler moved the cell or changed the rows itself.
        if (!ok || currentIndex() != destino) return;
    }
    // A move within the same row leaves the data set where it is.
    if (syncing_ || !current.isValid() || current.row() == previous.row()) return;
    const int dr = model_->dataRow(current.row());
    db::DataSet* ds = dataSet();
    if (dr < 0 || !ds) return;
    const db::Bookmark b = model_->rows().bookmark(dr);
    // Already there, as when the data set's own move led here.
    if (b == ds->GetBookmark()) return;
    // If the data set will not move, the cell returns to the record where it still stands.
    if (!Application::instance().guard(this, [&] { ds->GotoBookmark(b); })) syncCurrent();
}

// The way back from data set to view: puts the current cell on the data set's record and keeps the
// column, unless there is none or it is hidden, when the first visible one is taken.
void DBGrid::syncCurrent() {
    const int row = model_->displayRowOf(model_->rows().currentRow());
    // The record may have no display row, for example inside a collapsed group; the current cell
    // then stays.
    if (row < 0) return;
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    if (col < 0 || isColumnHidden(col)) {
        const auto visible = VisibleColumns();
        col = visible.empty() ? 0 : visible.front()->Index();
    }
    const QModelIndex i = model_->index(row, col);
    if (i == currentIndex()) return;
    // Keeps currentChanged from running OnColExit or sending the data set to a row it is already
    // on.
    syncing_ = true;
    selectionModel()->setCurrentIndex(i, MultiSelect() ? QItemSelectionModel::NoUpdate
                                                       : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
    syncing_ = false;
}

int DBGrid::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

GridColumn* DBGrid::SelectedColumn() const {
    const int i = SelectedIndex();
    return i >= 0 && i < ColumnCount() ? columns_[size_t(i)].get() : nullptr;
}

void DBGrid::setSelectedIndex(int column) {
    // Without a current cell the first row is taken.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(model_->index(row, column));
}

void DBGrid::SelectNextColumn(bool wrap) {
    const auto visible = VisibleColumns();
    if (visible.empty()) return;
    const int current = SelectedIndex();
    size_t at = 0;
    while (at < visible.size() && visible[at]->Index() != current) ++at;
    // Goes by the order shown. With columns 3, 1, 4 on view, 1 leads to 4, and 4 leads to 3 with
    // wrap or stays without it. A current column that is not visible leads to the first one in
    // either case.
    if (at + 1 < visible.size()) setSelectedIndex(visible[at + 1]->Index());
    else if (wrap || at >= visible.size()) setSelectedIndex(visible.front()->Index());
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    // The keyboard opens and closes the current master row's details: Ctrl+Right / Ctrl+Left,
    // and + / - where typing cannot start an edit.
    if (level_ && state() != EditingState && CurrentRow() >= 0) {
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        // Plus and minus count just in a read-only grid, as elsewhere a typed key opens an editor.
        // Shift and the keypad are allowed because the signs may be typed with them.
        const bool plain = ReadOnly() && !(e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
        const bool open = (ctrl && e->key() == Qt::Key_Right) || (plain && e->key() == Qt::Key_Plus);
        const bool close = (ctrl && e->key() == Qt::Key_Left) || (plain && e->key() == Qt::Key_Minus);
        if (open || close) {
            const int row = CurrentRow();
            Application::instance().guard(this, [&] { setRowExpanded(row, open); });
            e->accept();
            return;
        }
    }
    // While a cell is being edited, Enter is left to the base class.
    if (enterNext_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        SelectNextColumn(enterWrap_);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (OnDblClick && model_->dataRow(indexAt(e->pos()).row()) >= 0)
        Application::instance().guard(this, [this] { OnDblClick(this); });
}

// ---- grouping

void DBGrid::setGroupColumn(GridColumn* column) {
    // Open details are closed while the rows still stand as they were, before the rebuild regroups
    // them.
    if (column) CollapseAllRows();
    groupColumn_ = column;
    model_->rebuild();
    if (level_) levelChanged();
}

int DBGrid::GroupCount() const { return int(model_->groups().size()); }
// Opening or closing a group shifts the display rows below it, so the current cell is placed again
// from the data set's record.
void DBGrid::setGroupExpanded(int group, bool expanded) { model_->setExpanded(group, expanded); syncCurrent(); }
void DBGrid::setAllExpanded(bool expanded) { model_->setAllExpanded(expanded); syncCurrent(); }

bool DBGrid::GroupExpanded(int group) const {
    const auto& g = model_->groups();
    return group >= 0 && group < int(g.size()) && g[size_t(group)].expanded;
}

// ---- the grid's own sort

void DBGrid::SortBy(GridColumn* column, Qt::SortOrder order) {
    model_->setSort(column, order == Qt::DescendingOrder);
    // The pinned view has a header of its own, which must carry the same mark. A null column
    // removes the sort and hides the mark in both.
    for (QHeaderView* h : {static_cast<QHeaderView*>(header_), frozen_ ? frozen_->horizontalHeader() : nullptr}) {
        if (!h) continue;
        h->setSortIndicatorShown(column != nullptr);
        if (column) h->setSortIndicator(column->Index(), order);
    }
}

GridColumn* DBGrid::SortColumn() const { return model_->sortColumn(); }

Qt::SortOrder DBGrid::SortOrder() const {
    return model_->sortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder;
}

// ---- reading the rows

int DBGrid::RowCount() const { return model_->rowCount(); }

std::vector<GridRow> DBGrid::DisplayedRows(bool withCollapsed) {
    // Rows are normally fetched as the view scrolls; a full list needs them all first.
    model_->fetchAllRows();
    std::vector<GridRow> out;
    if (!groupColumn_) {
        // Goes over the display rows and leaves out those without a record. withCollapsed has no
        // effect without grouping.
        for (int d = 0; d < model_->rowCount(); ++d)
            if (const int r = model_->dataRow(d); r >= 0) out.emplace_back(this, r);
        return out;
    }
    // Rows of a collapsed group have no display row, so they are taken from the groups themselves,
    // along with the group's number.
    const auto& groups = model_->groups();
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].expanded || withCollapsed)
            for (int r : groups[g].rows) out.emplace_back(this, r, int(g));
    return out;
}

GridExport DBGrid::ExportData() {
    GridExport x;
    // Captions, bands, footer texts and the cells of each row all follow this order, so position n
    // means the same column in every list.
    x.columns = VisibleColumns();
    for (GridColumn* c : x.columns) {
        x.captions << c->Caption();
        x.bands << BandCaption(c->Band());
        x.footer << (c->Summary() == SummaryKind::None ? QString() : FooterText(*c));
    }
    // Rows in collapsed groups are exported too.
    for (const GridRow& row : DisplayedRows(true)) {
        QStringList texts;
        std::vector<db::Variant> values;
        for (GridColumn* c : x.columns) {
            texts << row.text(*c);
            // The raw value goes beside the formatted text, leaving the choice to whoever writes
            // the export.
            values.push_back(model_->cellValue(row.dataRow(), *c));
        }
        x.texts.push_back(texts);
        x.values.push_back(std::move(values));
    }
    return x;
}

// ---- footer

bool DBGrid::FooterVisible() const {
    for (const auto& c : columns_)
        if (c->Summary() != SummaryKind::None) return true;
    return false;
}

db::Variant DBGrid::SummaryValue(const GridColumn& column) { return model_->summary(column); }

QString DBGrid::FooterText(GridColumn& column) {
    const db::Variant v = SummaryValue(column);
    QString text;
    // A null summary gives an empty text. A count of 1200 without a format is written as a whole
    // number, other numbers go through numberText, and a format takes precedence over both. Values
    // that are not numbers are written as the field writes its cells.
    if (!core::VarIsNull(v)) {
        if (core::VarIsNumeric(v))
            text = column.SummaryFormat().isEmpty()
                       ? (column.Summary() == SummaryKind::Count ? QString::number(v.toLongLong())
                                                                 : db::fieldformat::numberText(v.toDouble()))
                       : db::fieldformat::formatNumber(column.SummaryFormat(), v.toDouble());
        else if (db::Field* f = column.Field())
            text = ui::cellText(*f, v, column.SummaryFormat());
    }
    // The handler gets the text by reference and may replace it, even when the value is null. It
    // runs at each painting of the footer, so it should be quick.
    if (column.OnGetSummaryText) Application::instance().guard(this, [&] { column.OnGetSummaryText(column, v, text); });
    return text;
}

void DBGrid::Refresh() { model_->rebuild(); }

// The footer sits under the rows, outside the viewport.
void DBGrid::updateGeometries() {
    // Changing the margins below resizes the viewport, which calls this method again.
    if (inGeometry_) return;
    inGeometry_ = true;
    // The base class sets the margins for the headers first; the footer's share is then added at
    // the bottom.
    QTableView::updateGeometries();
    const int fh = FooterVisible() ? footer_->sizeHint().height() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != fh) setViewportMargins(m.left(), m.top(), m.right(), fh);
    if (fh > 0) {
        // Read after the margins are set, when the viewport has already given up the footer's
        // height.
        const QRect vg = viewport()->geometry();
        footer_->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), fh);
        footer_->show();
        footer_->raise();
        QScrollBar* sb = verticalScrollBar();
        // The scroll range must count the shorter viewport, or the last rows could not be reached:
        // rows 1000 high in 280 visible pixels give a maximum of 720, where 300 would give 700.
        // This holds because scrolling is by pixel.
        if (sb->maximum() > 0 || model_->rowCount() * verticalHeader()->defaultSectionSize() > vg.height())
            sb->setRange(0, std::max(0, verticalHeader()->length() - vg.height()));
    } else {
        footer_->hide();
    }
    inGeometry_ = false;
    layoutFrozen();
}

// ---- pinned columns

void DBGrid::setFrozenBand(int band) {
    frozenBand_ = band;
    // A negative band unpins the columns and removes the overlay.
    if (band < 0) {
        delete frozen_;
        frozen_ = nullptr;
        return;
    }
    if (!frozen_) {
        // Pixel scrolling, so that a column can come out from under the pinned ones.
        setHorizontalScrollMode(ScrollPerPixel);
        // A second view laid over the left of the grid, with the same model, which shows just the
        // pinned columns. It is built once; pinning another band later merely lays it out again.
        frozen_ = new QTableView(this);
        frozen_->setObjectName(objectName() + QStringLiteral("_Fixas"));
        auto* header = new GridHeader(this);
        frozen_->setHorizontalHeader(header);
        frozen_->setModel(model_.get());
        // setModel gave the new view a selection model of its own. It is replaced by the grid's,
        // so that both views share current cell and selection, and the view does not delete the
        // old one.
        QItemSelectionModel* own = frozen_->selectionModel();
        frozen_->setSelectionModel(selectionModel());
        delete own;
        frozen_->setItemDelegate(new GridDelegate(this));
        // The keyboard focus is not taken by a click here, so keys keep going to the grid and its
        // keyPressEvent.
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setContextMenuPolicy(Qt::NoContextMenu);  // the grid's own menu
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setSelectionBehavior(SelectRows);
        frozen_->setSelectionMode(selectionMode());
        frozen_->setEditTriggers(editTriggers());
        frozen_->setVerticalScrollMode(ScrollPerPixel);
        frozen_->verticalHeader()->hide();
        frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        frozen_->viewport()->installEventFilter(this);
        connect(header, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
        connect(frozen_, &QAbstractItemView::clicked, this, &DBGrid::cellClicked);
        // Double clicks on the overlay do not reach the grid's mouseDoubleClickEvent, so the
        // handler is called from here.
        connect(frozen_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
            if (OnDblClick && model_->dataRow(i.row()) >= 0) Application::instance().guard(this, [this] { OnDblClick(this); });
        });
        // One vertical position for both views; a pinned column resized there is resized here.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
        // The two scroll bars drive each other without looping, because setting a value already
        // held raises no signal.
        connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(verticalHeader(), &QHeaderView::sectionResized, frozen_,
                [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
        connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            // The width test ends the exchange: setWidth resizes the main column, and layoutFrozen
            // finds both widths equal. The pinned test ignores the resizing that comes from hiding
            // the other columns in the overlay.
            if (logical < ColumnCount() && IsFrozenColumn(logical) && columnWidth(logical) != size) Columns(logical).setWidth(size);
        });
        connect(header_, &QHeaderView::sectionResized, this, [this] { layoutFrozen(); });
        connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { layoutFrozen(); });
        connect(model_.get(), &QAbstractItemModel::layoutChanged, this, [this] { layoutFrozen(); });
    }
    layoutFrozen();
}

// Tests whether the overlay was hidden on purpose, not whether it is on screen, so the answer also
// holds before the grid itself is shown.
QTableView* DBGrid::FrozenView() const { return frozen_ && !frozen_->isHidden() ? frozen_ : nullptr; }

// The leading visible columns, in the order shown, that belong to the pinned band.
bool DBGrid::IsFrozenColumn(int column) const {
    if (frozenBand_ < 0) return false;
    // Walks the titles from the left and stops at the first visible column of another band. With
    // band 1 pinned and bands 1, 1, 0, 1 shown, just the first two are pinned.
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (logical < 0 || logical >= ColumnCount()) return false;
        if (columns_[size_t(logical)]->Band() != frozenBand_) {
            // A hidden column of another band does not break the pinned run.
            if (isColumnHidden(logical)) continue;
            return false;
        }
        if (logical == column) return !isColumnHidden(logical);
    }
    return false;
}

int DBGrid::frozenWidth() const {
    int width = 0;
    // Widths come from the main view, so the sum is right even while the overlay is hidden.
    for (int i = 0; i < ColumnCount(); ++i)
        if (IsFrozenColumn(i)) width += columnWidth(i);
    return width;
}

void DBGrid::layoutFrozen() {
    if (!frozen_) return;
    for (int i = 0; i < ColumnCount(); ++i) {
        const bool pinned = IsFrozenColumn(i);
        frozen_->setColumnHidden(i, !pinned);
        // Set just when different, to avoid needless resize signals between the two headers.
        if (pinned && frozen_->columnWidth(i) != columnWidth(i)) frozen_->setColumnWidth(i, columnWidth(i));
    }
    const int width = frozenWidth();
    // The overlay steps aside while rows are grouped or details are open, as well as when no
    // column is pinned.
    const bool shown = width > 0 && !groupColumn_ && model_->expandedRows().empty();
    frozen_->setVisible(shown);
    if (!shown) return;
    const QRect vp = viewport()->geometry();
    // The overlay covers the titles as well, so it starts at the header's top, or at the first row
    // when the header is hidden.
    const int top = horizontalHeader()->isHidden() ? vp.top() : horizontalHeader()->geometry().top();
    frozen_->horizontalHeader()->setVisible(!horizontalHeader()->isHidden());
    // Both headers must be equally high, or the pinned rows would sit higher or lower than their
    // other half.
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // A rectangle's bottom is its last pixel, hence the +1: a header from 0 and a viewport from 24
    // to 323 give a height of 324. The width never goes beyond the viewport.
    frozen_->setGeometry(vp.left(), top, std::min(width, vp.width()), vp.bottom() + 1 - top);
    // Copied after the resize, which may have changed the range of the overlay's scroll bar.
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    frozen_->raise();
}

// A cell under the pinned columns is scrolled out from under them; a pinned one needs only its row.
void DBGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!FrozenView() || !index.isValid()) return QTableView::scrollTo(index, hint);
    QScrollBar* h = horizontalScrollBar();
    // The base class may scroll sideways to the cell's place in the main view. A pinned cell is in
    // sight anyway, so the old position is put back.
    const int kept = h->value();
    QTableView::scrollTo(index, hint);
    if (IsFrozenColumn(index.column())) {
        h->setValue(kept);
        return;
    }
    // With 120 pixels pinned and the cell's left edge at 80, the view scrolls back by 40 and the
    // cell starts right beside the pinned columns.
    const int left = visualRect(index).left(), width = frozenWidth();
    if (left < width) h->setValue(h->value() - (width - left));
}

}  // namespace ui
