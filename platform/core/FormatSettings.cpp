/*
 * Fills new format settings with Portuguese month and day names, months from January and days from
 * Sunday, and keeps one shared instance for the whole process.
 */
#include "platform/core/Format.h"

namespace core {

FormatSettings::FormatSettings()
    : ShortMonthNames{QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"), QStringLiteral("abr"),
                      QStringLiteral("mai"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
                      QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")},
      LongMonthNames{QStringLiteral("janeiro"),  QStringLiteral("fevereiro"), QStringLiteral("março"),
                     QStringLiteral("abril"),    QStringLiteral("maio"),      QStringLiteral("junho"),
                     QStringLiteral("julho"),    QStringLiteral("agosto"),    QStringLiteral("setembro"),
                     QStringLiteral("outubro"),  QStringLiteral("novembro"),  QStringLiteral("dezembro")},
      ShortDayNames{QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
                    QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sáb")},
      LongDayNames{QStringLiteral("domingo"),     QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"),
                   QStringLiteral("quarta-feira"), QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                   QStringLiteral("sábado")} {}

// The reference is to a single mutable object built on the first call, so a change made through it
// is seen by every later user of the defaults. C++ makes the construction thread-safe, but nothing
// here locks later reads and writes.
FormatSettings& DefaultFormatSettings() {
    static FormatSettings settings;
    return settings;
}

}  // namespace core
