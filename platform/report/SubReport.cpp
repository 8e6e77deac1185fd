/*
 * Stores the inner report as a nested template, so sub-reports within sub-reports save and load by
 * recursion through reportToJson and reportFromJson.
 */
#include "platform/report/SubReport.h"

#include "platform/report/Template.h"

namespace report {

SubReport::SubReport(QString n) : Component(std::move(n)), report_(std::make_unique<Report>()) {}

SubReport::~SubReport() = default;

void SubReport::save(QJsonObject& o) const {
    Component::save(o);
    o[QLatin1String("report")] = reportToJson(*report_);
}

void SubReport::load(const QJsonObject& o) {
    Component::load(o);
    // A missing "report" key reads as an empty object, which resets the inner layout to its
    // defaults.
    reportFromJson(*report_, o.value(QLatin1String("report")).toObject());
}

}  // namespace report
