#pragma once
// A column of a data grid: the field it shows and how (caption, width, visibility,
// read-only, alignment, display format, kind of cell), its band and its footer summary.
#include "platform/db/DataSource.h"
#include "platform/ui/Control.h"

#include <functional>

namespace ui {

class DBGrid;
class GridColumn;

enum class ColumnKind { Text, CheckBox, Button, Lookup, Memo, Hyperlink };
enum class SummaryKind { None, Sum, Count, Min, Max, Average };

// One row of a grid: a dataset row, or the header row of a group.
class GridRow {
public:
    GridRow(const DBGrid* grid, int dataRow, int group = -1) : grid_(grid), row_(dataRow), group_(group) {}
    int dataRow() const { return row_; }  // position in the dataset's order; -1 for a group row
    bool isGroup() const { return row_ < 0; }
    int group() const { return group_; }
    db::Bookmark bookmark() const;  // 0 for a group row
    db::Variant value(const QString& fieldName) const;
    // The cell's text as shown (display format and get-text hook applied; not for use
    // inside the get-text hook itself).
    QString text(GridColumn& column) const;

private:
    const DBGrid* grid_;
    int row_;
    int group_;
};

// Colours and font of a cell, as a row style hook may set them.
struct CellStyle {
    QColor color;      // background; invalid: the grid's
    QColor fontColor;  // invalid: the grid's
    TFontStyles fontStyle = 0;
};

class GridColumn {
public:
    GridColumn(DBGrid* grid, QString fieldName, QString caption);

    DBGrid& grid() const { return *grid_; }
    int Index() const;
    const QString& FieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    db::Field* Field() const;
    const QString& Caption() const { return caption_; }
    void setCaption(const QString& caption);
    int Width() const { return width_; }
    void setWidth(int width);
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Zero: numbers to the right, the rest to the left.
    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a);
    const QString& DisplayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& f);

    ColumnKind Kind() const { return kind_; }
    void setKind(ColumnKind kind);
    // Check-box columns: the stored texts, and whether a click posts the row at once.
    void setCheckValues(const QString& checked, const QString& unchecked) { checked_ = checked, unchecked_ = unchecked; }
    const QString& ValueChecked() const { return checked_; }
    const QString& ValueUnchecked() const { return unchecked_; }
    bool ImmediatePost() const { return immediatePost_; }
    void setImmediatePost(bool on) { immediatePost_ = on; }
    // Lookup columns: the key stored in the field, the list field shown.
    void setLookup(db::DataSource* listSource, const QString& keyField, const QString& listField);
    db::DataSource* ListSource() const { return listSource_; }
    // The list rows of a lookup column: keys and their texts.
    const std::vector<std::pair<db::Variant, QString>>& lookupItems() const;
    QString lookupText(const db::Variant& key) const;

    int Band() const { return band_; }
    void setBand(int band);

    SummaryKind Summary() const { return summary_; }
    const QString& SummaryFormat() const { return summaryFormat_; }
    void setSummary(SummaryKind kind, const QString& format = {});

    // The text of a cell, before it is shown.
    std::function<void(GridColumn& column, const GridRow& row, QString& text)> OnGetDisplayText;
    // The text of the footer summary, each time it is produced.
    std::function<void(GridColumn& column, const db::Variant& value, QString& text)> OnGetSummaryText;
    // Clicks on a button cell or a hyperlink cell (the row is current by then).
    std::function<void(GridColumn& column)> OnButtonClick;
    std::function<void(GridColumn& column)> OnHyperlinkClick;
    // A value the user changed in a cell, once it is in the field (a check box: posted).
    std::function<void(GridColumn& column)> OnEditValueChanged;

private:
    void changed();
    DBGrid* grid_;
    QString fieldName_, caption_;
    int width_ = 80;
    bool visible_ = true, readOnly_ = false;
    Qt::Alignment alignment_;
    QString displayFormat_;
    ColumnKind kind_ = ColumnKind::Text;
    QString checked_ = QStringLiteral("1"), unchecked_ = QStringLiteral("0");
    bool immediatePost_ = false;
    db::DataSource* listSource_ = nullptr;
    QString keyField_, listField_;
    mutable std::vector<std::pair<db::Variant, QString>> lookup_;
    mutable bool lookupLoaded_ = false;
    int band_ = -1;
    SummaryKind summary_ = SummaryKind::None;
    QString summaryFormat_;
    friend class DBGrid;
    friend class GridModel;
};

}  // namespace ui
