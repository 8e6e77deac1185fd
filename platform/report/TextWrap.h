#pragma once
// Breaks text into the lines a box of a given width holds.
#include "platform/report/Units.h"

#include <QStringList>

namespace report {

// Each paragraph (split at line breaks) wrapped at blanks; a word wider than the box
// is broken between characters. An empty paragraph is an empty line.
QStringList wrapText(const QString& text, const TextMetrics& metrics, double width);

}  // namespace report
