#pragma once
// Display formats and edit masks of fields, in Delphi syntax.
#include "platform/core/DateTime.h"

#include <QString>

#include <vector>

namespace db::fieldformat {

QString formatNumber(const QString& mask, double value);  // "###,###,##0.00", ",0.00"
QString formatDate(const QString& mask, core::TDateTime value);  // "dd/mm/yyyy hh:nn"
QString numberText(double value);  // the general form, decimal comma
QString dateText(core::TDateTime value);  // "dd/mm/yyyy", with the time when there is one
double parseNumber(const QString& text);  // pt-BR; raises EConvertError
core::TDateTime parseDate(const QString& text);  // "dd/mm/yyyy[ hh:nn[:ss]]"; raises EConvertError

// "99-9999-99.999;0;_": the mask proper, whether literals are stored, the blank character.
// parse() also reads the mask once into its printed positions, so that applying it to many
// values costs one pass over those positions each.
struct EditMask {
    QString mask;
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
    static EditMask parse(const QString& text);

    // One printed position: a literal, or a slot that takes the value's next character.
    struct Position {
        QChar literal;
        bool slot = false;
    };
    std::vector<Position> positions;  // of `mask` as parse() read it
};
// The stored value laid out on the mask (literals put back when they are not stored).
QString applyMask(const EditMask& m, const QString& value);
// The typed text as it is stored: without literals and blanks when they are not saved.
QString stripMask(const EditMask& m, const QString& text);

}  // namespace db::fieldformat
