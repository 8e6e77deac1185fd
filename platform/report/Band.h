#pragma once
// A horizontal strip of a report: its kind, design height, components, page options
// and the print-time events. Groups carry a header and a footer band.
#include "platform/core/Variant.h"
#include "platform/report/Component.h"

#include <memory>
#include <vector>

namespace report {

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class Band {
public:
    explicit Band(BandKind kind, QString name = {}) : name(std::move(name)), kind_(kind) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }

    QString name;
    double height = 10;  // mm; grows with stretching components
    bool visible = true;
    // Starts on a new page unless the page holds nothing yet (title, detail, summary bands).
    bool newPage = false;
    // Page header and footer: on the first and on the last page.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    QColor background;  // invalid: none

    std::function<void(Band&)> BeforePrint, AfterPrint;

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        components_.push_back(std::move(c));
        return ref;
    }
    Component& add(std::unique_ptr<Component> c);
    // Removes and destroys a component; false when it is not in this band.
    bool remove(const Component* c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* find(const QString& name) const;  // case-insensitive
    // The right edge of the rightmost component (0 when empty).
    double contentRight() const;

    // Prints of this band on the current page and in the whole report, the one being
    // printed included (so the second band of a page reads 2 in its BeforePrint).
    int Count() const { return count_; }
    int TotalCount() const { return total_; }

private:
    friend class Engine;
    BandKind kind_;
    std::vector<std::unique_ptr<Component>> components_;
    int count_ = 0, total_ = 0, countPage_ = 0;
};

// Rows with the same break value print between one header and one footer.
class Group {
public:
    explicit Group(QString name = {}, QString breakField = {})
        : name(std::move(name)), breakField(std::move(breakField)) {}

    QString name;
    QString breakField;  // a field of the report's pipeline
    // Overrides the field: the value the group breaks on, read on the current row.
    std::function<core::Variant()> breakValue;
    bool newPage = false;        // each group after the first starts a page
    bool reprintHeader = false;  // the header again on the pages a group continues on
    Band header{BandKind::GroupHeader};
    Band footer{BandKind::GroupFooter};
};

}  // namespace report
