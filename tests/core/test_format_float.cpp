/*
 * Covers the number-to-text functions: FormatFloat and its masks, FormatCurr and CurrToStr,
 * FloatToStrF, FloatToStr and IntToStr. The mask cases are FloatCase rows grouped into suites,
 * which one parameterized test runs and nomeDoFormato names. Expected texts assume ',' for
 * decimals and '.' for thousands from the process settings, so the test that changes those
 * settings has to put them back.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <limits>
#include "NomeDoCaso.h"

using namespace core;

namespace {

// The pointers refer to string literals, which live for the whole run, so GoogleTest can store and
// copy the rows freely.
struct FloatCase {
    const char* mask;
    double value;
    const char* expected;
};

// GoogleTest finds this overload through argument-dependent lookup when it prints a parameter.
// Without it a row would be shown as raw bytes, pointer values included.
void PrintTo(const FloatCase& c, std::ostream* os) { *os << '"' << c.mask << "\" " << c.value; }

// Holds no state; it ties FloatCase to the TEST_P below and to the suites that feed it.
class FormatFloatTable : public testing::TestWithParam<FloatCase> {};

// Each case by its place in the table, its mask and its value.
std::string nomeDoFormato(const testing::TestParamInfo<FloatCase>& i) {
    // The stream keeps six significant digits, so 1234567.891 becomes 1.23457e+06. Different
    // values can then read alike, and the index put in front tells such rows apart.
    std::ostringstream valor;
    valor << i.param.value;
    const std::string v = valor.str();
    // GoogleTest names take only letters, digits and underscores, so the sign is carried as a
    // word: -2.5 is passed on as "menos2.5".
    return nome_do_caso::nomeDoCaso(std::to_string(i.index) + ' ' + i.param.mask + ' ' + (v[0] == '-' ? "menos" + v.substr(1) : v));
}

TEST_P(FormatFloatTable, FormatsAsDelphiMasksDo) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value).toStdString(), c.expected);
}

// '0' forces a digit and '#' shows one only where the number has it: 123 under "00000" gives
// 00123, while 0 under "#" gives nothing. A literal among the digits keeps its place, so 12345
// under "000-000" is padded to 012345 and split as 012-345.
INSTANTIATE_TEST_SUITE_P(Placeholders, FormatFloatTable, testing::Values(
    FloatCase{"0.00", 1.5, "1,50"},
    FloatCase{"0", 2.5, "3"},
    FloatCase{"0", -2.5, "-3"},
    FloatCase{"00000", 123, "00123"},
    FloatCase{"000-000", 12345, "012-345"},
    FloatCase{"0.##", 5, "5"},           // no decimal separator without decimals
    FloatCase{"0.##", 1.5, "1,5"},
    FloatCase{"#.##", 0.5, ",5"},
    FloatCase{"#.##", 0, ""},            // '#' alone shows nothing for zero
    FloatCase{"#", 0, ""},
    FloatCase{".00", 12.5, "12,50"},     // integer digits without placeholders still show
    FloatCase{"#.00########", 1234.5, "1234,50"},
    FloatCase{"0.00", 1e30, "1E30"}), nomeDoFormato);   // too many integer digits: general format

// Rounding has to come before grouping: 999.5 under "#,##0" becomes 1000, and only then is there a
// thousands group to separate.
INSTANTIATE_TEST_SUITE_P(Thousands, FormatFloatTable, testing::Values(
    FloatCase{"###,###,##0.00", 1234567.891, "1.234.567,89"},
    FloatCase{",0.00", 1234.5, "1.234,50"},
    FloatCase{"#,0.00", 0.5, "0,50"},
    FloatCase{"#,##0", 999.5, "1.000"},
    FloatCase{"#,##0.00", 123, "123,00"},
    FloatCase{",0000000000.00", 12.5, "0.000.000.012,50"},  // forced zeros are grouped too
    FloatCase{"0.00,", 1234, "1.234,00"}), nomeDoFormato);                  // ',' anywhere asks for grouping

// Sections run positive, negative, zero. The minus is added only when a negative value falls back
// on the first section, as -5 does; a negative section that has content is printed as written.
INSTANTIATE_TEST_SUITE_P(SignsAndSections, FormatFloatTable, testing::Values(
    FloatCase{",0.00", -1234.5, "-1.234,50"},
    FloatCase{",0.00;-,0.00", -1234.5, "-1.234,50"},       // the negative section brings its own sign
    FloatCase{"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
    FloatCase{"#,##0.00;(#,##0.00)", 0, "0,00"},           // two sections: zero takes the first
    FloatCase{"#,##0.00;(#,##0.00);'zero'", 0, "zero"},
    FloatCase{"0.00;;'nada'", -5, "-5,00"},                // empty negative section: the first, signed
    // Rounded to zero: the zero section (or the first), never "-0,00".
    FloatCase{"0.00", -0.001, "0,00"},
    FloatCase{"0", -0.4, "0"},
    FloatCase{"#,##0.00;(#,##0.00)", -0.004, "0,00"},
    FloatCase{"#,##0.00;(#,##0.00);'zero'", -0.004, "zero"},
    FloatCase{"#,##0.00;(#,##0.00);'zero'", 0.004, "zero"}), nomeDoFormato);

// In the last row the quotes turn every mask character before the final 0 into plain text, so that
// 0 is the only placeholder and prints the 4.
INSTANTIATE_TEST_SUITE_P(Literals, FormatFloatTable, testing::Values(
    FloatCase{"'R$ ',0.00", 1234.5, "R$ 1.234,50"},
    FloatCase{"\"R$\" 0.00", -3, "R$ -3,00"},             // the sign goes before the first digit
    FloatCase{"0.00 'kg'", 2, "2,00 kg"},
    FloatCase{"0 'a;b' x", 7, "7 a;b x"},                  // ';' in quotes does not split
    FloatCase{"'0#.,E+'0", 4, "0#.,E+4"}), nomeDoFormato);

// The integer placeholders fix how many digits stand before the separator: "00.0E+0" writes 12345
// as 12,3 with exponent 3. "E+" also signs a positive exponent, "E-" does not.
INSTANTIATE_TEST_SUITE_P(Scientific, FormatFloatTable, testing::Values(
    FloatCase{"0.00E+00", 12345.6789, "1,23E+04"},
    FloatCase{"0.00E+00", 0.00012345, "1,23E-04"},
    FloatCase{"0.0E-0", 12345, "1,2E4"},
    FloatCase{"00.0E+0", 12345, "12,3E+3"},
    FloatCase{"0.00E+00", 0, "0,00E+00"},
    FloatCase{"0.00E+00", -12345, "-1,23E+04"}), nomeDoFormato);

// Ties go away from zero on the decimal value, whatever the binary double is.
INSTANTIATE_TEST_SUITE_P(Rounding, FormatFloatTable, testing::Values(
    FloatCase{"0.00", 2.675, "2,68"},        // stored as 2.67499999999999982
    FloatCase{"0.00", 0.125, "0,13"},
    FloatCase{"0.00", -0.125, "-0,13"},
    FloatCase{"0.##", 1.005, "1,01"},
    FloatCase{"0.000", 9.9995, "10,000"},
    FloatCase{"0.00", 45 * 0.7 / 100, "0,32"},  // 0.31499999999999995 is 0.315
    FloatCase{"0.00", 129809.495, "129809,50"}), nomeDoFormato);

TEST(FormatFloat, EmptyMaskIsTheGeneralFormat) {
    EXPECT_EQ(FormatFloat("", 1234.5), "1234,5");
    // The first section is empty, so the positive 2 gets the general format and not the mask of
    // the negative section.
    EXPECT_EQ(FormatFloat(";0.00", 2), "2");
}

TEST(FormatFloat, NotANumberAndInfinities) {
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatFloat, FollowsTheProcessSettings) {
    // This reference reaches the settings shared by the whole process, so the copy must be taken
    // before the first assignment. EXPECT_EQ lets the test go on after a mismatch, which means the
    // restore below still runs.
    FormatSettings& fs = DefaultFormatSettings();
    const FormatSettings saved = fs;
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(FormatFloat(",0.00", 1234.5), "1,234.50");
    fs = saved;
    EXPECT_EQ(FormatFloat(",0.00", 1234.5), "1.234,50");
}

TEST(FormatCurr, RoundsToFourDecimalsFirst) {
    EXPECT_EQ(FormatCurr("0.0000", 1.23456), "1,2346");
    EXPECT_EQ(CurrToStr(1.23455), "1,2346");  // ties to even at four decimals
    EXPECT_EQ(CurrToStr(1.23465), "1,2346");
}

// The meaning of precision and digits depends on the format. For Fixed and Number, digits counts
// the decimals; for Exponent, precision counts significant digits and digits is the least width of
// the exponent, so 4 and 2 give "1,235E+04".
struct StrFCase {
    double value;
    FloatFormat format;
    int precision;
    int digits;
    const char* expected;
};

TEST(FloatToStrF, FormatsByKind) {
    // 1e20 has 21 integer digits, more than the precision of 15, so Fixed gives way to the general
    // form and the two decimals disappear.
    const StrFCase cases[] = {
        {1234567.891, FloatFormat::Number, 15, 2, "1.234.567,89"},
        {-1234567.891, FloatFormat::Number, 15, 0, "-1.234.568"},
        {1234.5, FloatFormat::Fixed, 15, 0, "1235"},
        {0.125, FloatFormat::Fixed, 15, 2, "0,13"},
        {2, FloatFormat::Fixed, 15, 3, "2,000"},
        {-0.001, FloatFormat::Fixed, 15, 2, "0,00"},
        {1e20, FloatFormat::Fixed, 15, 2, "1E20"},
        {12345.678, FloatFormat::Exponent, 4, 2, "1,235E+04"},
        {-0.0012, FloatFormat::Exponent, 3, 0, "-1,20E-3"},
        {1.5, FloatFormat::General, 15, 0, "1,5"},
        {123456, FloatFormat::General, 3, 0, "1,23E5"},
        {1.5e-6, FloatFormat::General, 15, 2, "1,5E-06"},
    };
    for (const StrFCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits).toStdString(), c.expected) << c.value;
    }
}

TEST(FloatToStr, FifteenSignificantDigits) {
    // Fifteen digits hide binary noise: 0.1 + 0.2 is stored as about 0.30000000000000004 and reads
    // 0,3. They also set the switch to exponents: 999999999999999 still fits, 1e15 needs sixteen
    // digits.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1234,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {123456789012345678.0, "1,23456789012346E17"},
        {0.00001, "0,00001"},
        {1.5e-6, "1,5E-6"},
        {-2.5, "-2,5"},
        {0, "0"},
        {-0.0, "0"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(testing::Message() << value);
        EXPECT_EQ(FloatToStr(value).toStdString(), expected) << value;
    }
    EXPECT_EQ(IntToStr(-9223372036854775807LL), "-9223372036854775807");
}

}  // namespace
