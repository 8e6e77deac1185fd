#pragma once
// Lays a report out into pages: page header, title, column header, groups, details,
// summary and page footer; stretching bands move to the next page when they do not
// fit, and a band taller than a page is split between lines. Two passes when the
// page count is printed.
#include "platform/report/Report.h"

namespace report {

class SubReport;

class Engine {
public:
    explicit Engine(Report& root) : root_(root) {}
    Document run();

private:
    struct Laid {
        std::vector<Item> items;  // band coordinates
        double height = 0;
        std::vector<Component*> printed;
        std::vector<std::pair<SubReport*, double>> subReports;  // with their top in the band
    };
    // A report being printed, outermost first: what a new page repeats.
    struct Flow {
        Report* report;
        double x, width;
        std::vector<Group*> openGroups;
    };

    void pass();
    void flow(Report& r, double x, double width, bool isRoot);
    void printRows(Report& r, db::DataSet& ds, Flow& f);
    bool printBand(Band& b, Report& owner, double x, double width);
    Laid layOut(Band& b, Report& owner, double width);
    double place(Laid& laid, double x, Band& b);  // returns the top of the band's last part
    void put(const Item& item, double dx, double dy);
    void startPage();
    void endPage(bool last);
    PrintContext context(const Report& r) const;
    bool printsPageCount(const Report& r) const;
    void resetCounts(Report& r);

    Report& root_;
    Document doc_;
    Page* page_ = nullptr;
    double y_ = 0, bottom_ = 0;
    bool fresh_ = true;  // nothing but the repeated headers on the page yet
    bool inHeaders_ = false;
    bool titlePrinted_ = false;
    int pageCount_ = 0;
    core::TDateTime printed_;
    std::vector<Flow*> flows_;
};

}  // namespace report
