#pragma once
// A banded report over named data pipelines (datasets): paper, bands, groups,
// the print-time events, and the device it prints to. Sub-reports are reports too,
// held by a SubReport component; they see the pipelines of the report around them.
#include "platform/report/Band.h"
#include "platform/report/Page.h"
#include "platform/report/Paper.h"

#include <map>
#include <optional>

namespace db {
class DataSet;
}

namespace report {

enum class Device { Screen, Printer, PdfFile, Archive };

class Report {
public:
    explicit Report(QString name = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name;
    Paper paper;
    QString dataPipeline;  // the pipeline whose rows the detail band prints; empty: one detail
    bool printIfEmpty = true;  // without rows: title, headers and summary; else no page at all
    bool twoPass = false;      // also on without it when a page count is printed

    // ---- data ----
    // Pipelines by name (case-insensitive); a sub-report finds those of its parents.
    void addPipeline(const QString& name, db::DataSet& dataSet);
    void removePipeline(const QString& name);
    db::DataSet* findPipeline(const QString& name) const;
    Report* parent() const { return parent_; }

    // ---- layout ----
    // The band of a kind other than group header and footer, created on first use.
    Band& band(BandKind kind);
    Band* findBand(BandKind kind) const;
    void removeBand(BandKind kind);
    Group& addGroup(const QString& name, const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
    Group* findGroup(const QString& name) const;
    // Every band in print order: title, page header, column header, group headers, detail,
    // group footers (innermost first), summary, page footer.
    std::vector<Band*> bands() const;
    Band* findBand(const QString& name) const;
    // A component by name in any band, sub-reports included.
    Component* find(const QString& name) const;
    template <class T>
    T* find(const QString& name) const { return dynamic_cast<T*>(find(name)); }
    // Removes every band, group and component (the pipelines stay).
    void clear();

    // ---- printing ----
    std::function<void(Report&)> BeforePrint, AfterPrint, OnStartPage, OnEndPage;
    int PageNo() const { return pageNo_; }
    int PageCount() const { return pageCount_; }  // 0 during the first of two passes
    int PassNumber() const { return pass_; }
    // The print date and time the system variables show: this one when set, else the clock
    // when printing starts.
    void setPrintDateTime(core::TDateTime when) { fixedPrinted_ = when; }
    core::TDateTime PrintDateTime() const { return printed_; }

    // Lays the report out into pages (running the events).
    Document generate();

    Device device = Device::Screen;
    QString fileName;     // PDF file or archive text file
    QString printerName;  // empty: the default printer
    int copies = 1;
    int fromPage = 0, toPage = 0;  // printer: the pages chosen (0: from the first / to the last)
    // Prints to the device: Screen through the preview installed by setScreenDevice.
    void Print();
    // Prints once to another device (and file), the report's own device and file kept for
    // its next print.
    void PrintTo(Device other, const QString& otherFile = {});

    // Template text (our own versioned JSON); loading replaces the layout, keeps the pipelines.
    QString saveToText() const;
    void loadFromText(const QString& text);

private:
    friend class Engine;
    std::map<QString, db::DataSet*> pipelines_;  // keys in upper case
    std::map<BandKind, std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Group>> groups_;
    Report* parent_ = nullptr;
    int pageNo_ = 0, pageCount_ = 0, pass_ = 0, recordNo_ = 0;
    std::optional<core::TDateTime> fixedPrinted_;
    core::TDateTime printed_;
};

}  // namespace report
