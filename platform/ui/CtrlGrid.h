#pragma once
// The control grid: one row of data controls repeated for every row of a dataset, a number
// of rows at a time. The controls themselves stand on the current row; the other rows show
// their values as texts in the same columns. A click on another row makes it the current
// one (the dataset scrolls, posting as a scroll does); the scroll bar moves through the rows.
// Keys in the current row's controls: Page Up and Page Down go to the row before and after,
// Insert adds a row before the current one, Ctrl+Delete deletes it (each when allowed).
#include "platform/db/DataSource.h"
#include "platform/ui/Control.h"

#include <QFrame>

#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QScrollBar;

namespace ui {

class DBCtrlGrid : public Focusable<QFrame> {
    Q_OBJECT
public:
    explicit DBCtrlGrid(QWidget* parent, const QString& name = {});
    ~DBCtrlGrid() override;

    db::DataSource* DataSource() const;
    void setDataSource(db::DataSource* source);

    // Rows shown at a time (8 unless told).
    int RowCount() const { return int(imagens_.size()); }
    void setRowCount(int rows);
    // A column: a data control of the current row (made with this grid's CurrentRow() as its
    // parent), the field it shows and its width.
    void addControl(QWidget* control, const QString& fieldName, int width);
    bool AllowInsert() const { return allowInsert_; }
    void setAllowInsert(bool on) { allowInsert_ = on; }
    bool AllowDelete() const { return allowDelete_; }
    void setAllowDelete(bool on) { allowDelete_ = on; }
    // Where the current row's controls are made.
    QWidget* CurrentRow() const { return atual_; }

    // The dataset row shown first, and the panel a dataset row is shown in (-1: not shown).
    int TopRow() const { return topo_; }
    int PanelOf(int dataRow) const;
    // The text a panel shows in a column (for a panel that is not the current row's).
    QString PanelText(int panel, int column) const;
    QWidget* RowPanel(int panel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refresh();
    void choose(int panel);
    bool key(QWidget* control, int key, Qt::KeyboardModifiers modifiers);
    class Link;
    std::unique_ptr<Link> link_;
    struct Coluna {
        QWidget* control;
        QString field;
        int width;
    };
    std::vector<Coluna> colunas_;
    std::vector<QFrame*> imagens_;               // one per shown row
    std::vector<std::vector<QLabel*>> textos_;  // per panel, per column
    QWidget* atual_;
    QBoxLayout* linhas_;
    QScrollBar* barra_;
    int topo_ = 0;
    int linhaAtual_ = -1;
    bool refreshing_ = false;
    bool allowInsert_ = true, allowDelete_ = true;
};

}  // namespace ui
