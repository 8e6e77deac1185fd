#pragma once
// A report inside a band: when the band prints, the inner report's title, column
// header, groups, details and summary flow from the component's place, across pages
// when they need more room, over the inner report's own pipeline.
#include "platform/report/Component.h"
#include "platform/report/Report.h"

namespace report {

class SubReport : public Component {
public:
    explicit SubReport(QString name = {});
    ~SubReport() override;
    QString typeName() const override { return QStringLiteral("SubReport"); }

    Report& report() { return *report_; }
    const Report& report() const { return *report_; }

    // Prints nothing itself: the engine flows the inner report.
    double produce(const PrintContext&, double height, std::vector<Item>&) override { return height; }
    void save(QJsonObject& o) const override;
    void load(const QJsonObject& o) override;

private:
    std::unique_ptr<Report> report_;
};

}  // namespace report
