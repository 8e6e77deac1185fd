#pragma once
// The template form of a report: versioned JSON with the paper, bands, groups and
// components (events are code and stay out). Layouts kept in the database load
// through Report::loadFromText.
#include "platform/report/Report.h"

#include <QJsonObject>
#include <QStringList>

namespace report {

inline constexpr int kTemplateVersion = 1;

QJsonObject reportToJson(const Report& r);
// Replaces the layout of r by the one described; raises core::Exception on an unknown type.
void reportFromJson(Report& r, const QJsonObject& o);
// A component of a type by its typeName(); null when the type is unknown.
std::unique_ptr<Component> createComponent(const QString& type);
// Empty when the text is a JSON object; else the parser's message with its line and column.
QString templateParseError(const QString& text);
// The pipelines a report reads, sub-reports included, each once, as the template names them.
QStringList pipelinesUsed(const Report& r);

}  // namespace report
