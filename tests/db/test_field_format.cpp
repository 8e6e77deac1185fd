#include "platform/db/FieldFormat.h"
#include "tests/support/ImprimeTexto.h"

#include <gtest/gtest.h>

using namespace db::fieldformat;

namespace {

// One mask read once and laid on several values; the stored form read back from the shown one.
TEST(EditMask, LaysValuesOnTheMaskAndStripsThemBack) {
    struct Case {
        const char *mask, *value, *shown, *stored;
    };
    const Case cases[] = {
        {"99-9999;0;_", "123456", "12-3456", "123456"},
        {"99-9999;0;_", "123", "12-3___", "123"},
        {"99-9999;0;_", "", "__-____", ""},
        {"!\\(99\\)9999;0; ", "119876", "(11)9876", "119876"},
        {">LL-000;1;*", "AB-123", "AB-123", "AB-123"},
        // Stored literals take the value's places, so a value without them shifts.
        {"99.999-999", "12345678", "12.456-8__", "12.456-8__"},
        {"", "texto", "texto", "texto"},
    };
    for (const Case& c : cases) {
        const EditMask m = EditMask::parse(QString::fromUtf8(c.mask));
        EXPECT_EQ(applyMask(m, QString::fromUtf8(c.value)), QString::fromUtf8(c.shown)) << c.mask << " " << c.value;
        EXPECT_EQ(stripMask(m, QString::fromUtf8(c.shown)), QString::fromUtf8(c.stored)) << c.mask << " " << c.shown;
    }
    // A text without the mask's length is stored as typed.
    EXPECT_EQ(stripMask(EditMask::parse(QStringLiteral("99-9999;0;_")), QStringLiteral("12345")), QStringLiteral("12345"));
}

// A mask set by hand, without parse(), and a blank changed after it lay values as the parsed one does.
TEST(EditMask, HandMadeMaskAndChangedBlank) {
    EditMask feita;
    feita.mask = QStringLiteral("99/99/9999");
    feita.saveLiterals = false;
    feita.blank = QLatin1Char(' ');
    EditMask lida = EditMask::parse(QStringLiteral("99/99/9999;0;_"));
    lida.blank = QLatin1Char(' ');
    for (const QString& v : {QStringLiteral("17122026"), QStringLiteral("1712"), QString()}) EXPECT_EQ(applyMask(feita, v), applyMask(lida, v)) << v.toStdString();
    EXPECT_EQ(applyMask(lida, QStringLiteral("1712")), QStringLiteral("17/12/    "));
    EXPECT_EQ(stripMask(feita, QStringLiteral("17/12/2026")), QStringLiteral("17122026"));
}

// A date prints as stored, with its time only when it has one.
TEST(DateText, DayAndTime) {
    struct Case {
        core::TDateTime value;
        const char* text;
    };
    const Case cases[] = {
        {core::TDateTime::fromParts(2026, 12, 1), "01/12/2026"},
        {core::TDateTime::fromParts(2026, 12, 17, 14, 5, 9), "17/12/2026 14:05:09"},
        {core::TDateTime::fromParts(2026, 12, 17, 0, 0, 1), "17/12/2026 00:00:01"},
        {core::TDateTime::fromParts(987, 3, 5), "05/03/0987"},
        {core::TDateTime::fromParts(1899, 12, 30, 23, 59, 59), "30/12/1899 23:59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(dateText(c.value), QString::fromUtf8(c.text)) << c.text;
}

}  // namespace
