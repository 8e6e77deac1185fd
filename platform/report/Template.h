#pragma once
// The template form of a report: versioned JSON with the paper, bands, groups and
// components (events are code and stay out). Layouts kept in the database load
// through Report::loadFromText.
#include "platform/report/Report.h"

#include <QJsonObject>

namespace report {

inline constexpr int kTemplateVersion = 1;

QJsonObject reportToJson(const Report& r);
// Replaces the layout of r by the one described; raises core::Exception on an unknown type.
void reportFromJson(Report& r, const QJsonObject& o);
// A component of a type by its typeName(); null when the type is unknown.
std::unique_ptr<Component> createComponent(const QString& type);

}  // namespace report
