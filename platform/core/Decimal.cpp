/*
 * Converts doubles to decimal digit strings and back, and rounds them in decimal, so that ties are
 * judged on the written digits and not on binary fractions. A value is a sign, its significant
 * digits and an exponent that places the point after that many digits: 12.5 is "125" with exponent
 * 2, and 0.05 is "5" with exponent -1. Normalised digits have no zeros at either end, and zero is
 * the default Decimal. Both rounding functions change their argument in place through keepDigits,
 * which normalises again after a cut.
 */
#include "platform/core/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace core::decimal {

namespace {

// A double carries 15 significant decimal digits faithfully; those beyond may be binary noise.
constexpr int kDoubleDigits = 15;

// Each leading zero removed lowers the exponent, while trailing zeros go without touching it:
// "0050" with exponent 3 becomes "5" with exponent 1, still 5.
void normalize(Decimal& d) {
    size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        // The reset also clears the sign, so there is no negative zero.
        d = Decimal{};
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// Cuts d to its first `keep` digits, rounding by the dropped ones.
void keepDigits(Decimal& d, int keep, RoundMode mode) {
    const int size = static_cast<int>(d.digits.size());
    if (keep >= size) return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    // This view points into d.digits, so the rounding decision must be finished before the resize
    // below.
    std::string_view dropped(d.digits);
    dropped.remove_prefix(static_cast<size_t>(keep));
    bool up = false;
    if (mode != RoundMode::TowardZero) {
        if (dropped[0] > '5') {
            up = true;
        } else if (dropped[0] == '5') {
            // Only a 5 followed by nothing but zeros is a tie; any other digit after it puts the
            // value above half.
            bool tie = dropped.find_first_not_of('0', 1) == std::string_view::npos;
            if (!tie || mode == RoundMode::HalfAway) {
                up = true;
            } else {
                // With no digit kept, the one before the cut counts as an even 0, so 0.5 to a
                // whole number goes to 0 under HalfEven.
                char last = keep > 0 ? d.digits[static_cast<size_t>(keep - 1)] : '0';
                up = (last - '0') % 2 == 1;
            }
        }
    }
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries through trailing nines. 9.99 cut to two digits turns "99" into "00", then gains
        // a leading 1 and a higher exponent: 10. With nothing kept, i starts at -1 and 0.6 becomes
        // 1.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    bool negative = d.negative;
    normalize(d);
    if (!d.isZero()) d.negative = negative;
}

}  // namespace

std::string Decimal::integerDigits() const {
    if (exponent <= 0 || isZero()) return {};
    std::string r = digits.substr(0, static_cast<size_t>(exponent));
    // Puts back the trailing zeros that normalising removed: "12" with exponent 4 gives "1200".
    r.resize(static_cast<size_t>(exponent), '0');
    return r;
}

std::string Decimal::fractionDigits() const {
    if (isZero()) return {};
    if (exponent >= 0)
        return exponent >= static_cast<int>(digits.size()) ? std::string() : digits.substr(static_cast<size_t>(exponent));
    // A negative exponent counts the zeros after the point: "5" with exponent -1 gives "05".
    return std::string(static_cast<size_t>(-exponent), '0') + digits;
}

// Tries the cheap exact cases first: whole numbers, then up to six decimals, then the general
// conversion. In the first test the range check precedes the cast, which is undefined for values a
// long long cannot hold.
Decimal fromDouble(double value) {
    // Whole numbers a double holds exactly: their digits as they are.
    if (value > -9007199254740992.0 && value < 9007199254740992.0 && value == static_cast<double>(static_cast<long long>(value))) {
        Decimal d;
        long long n = static_cast<long long>(value);
        if (n == 0) return d;
        d.negative = n < 0;
        if (n < 0) n = -n;
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
        (void)ec;
        // Taken before the trailing zeros go: 1200 has exponent 4 and digits "12".
        d.exponent = static_cast<int>(end - buf);
        d.digits.assign(buf, end);
        d.digits.erase(d.digits.find_last_not_of('0') + 1);
        return d;
    }
    // A few decimals (amounts, weights): the one whole number of that many tenths, hundredths...
    // that reads back as the value is its shortest decimal, found with integer arithmetic.
    if (std::isfinite(value)) {
        const double a = std::fabs(value);
        double escala = 1.0;
        for (int casas = 1; casas <= 6; ++casas) {
            escala *= 10.0;
            const double inteiro = std::nearbyint(a * escala);
            // Beyond 15 digits the whole number would no longer be reliable, so the general
            // conversion takes over.
            if (inteiro >= 1e15) break;
            // Both operands are exact, so the division gives the double nearest to that decimal,
            // and equality proves it reads back. For 12.34, 123 tenths fail and 1234 hundredths
            // match, giving "1234" with exponent 2.
            if (inteiro / escala != a) continue;
            Decimal d;
            d.negative = value < 0;
            char buf[24];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(inteiro));
            (void)ec;
            d.digits.assign(buf, end);
            d.exponent = static_cast<int>(end - buf) - casas;
            normalize(d);
            if (!d.isZero()) d.negative = value < 0;
            return d;
        }
    }
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    Decimal d;
    if (ec != std::errc()) return d;
    std::string_view text(buf, static_cast<size_t>(end - buf));
    if (!text.empty() && text[0] == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    int exp10 = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
    // Scientific form has one digit before the point, hence the extra 1: 1.5e-07 gives "15" with
    // exponent -6.
    d.exponent = exp10 + 1;
    bool negative = d.negative;
    normalize(d);
    if (d.isZero()) return d;
    d.negative = negative;
    // Integral values keep every digit; fractional ones drop the noise of binary arithmetic.
    if (static_cast<int>(d.digits.size()) > kDoubleDigits && d.exponent < static_cast<int>(d.digits.size()))
        keepDigits(d, kDoubleDigits, RoundMode::HalfAway);
    return d;
}

double toDouble(const Decimal& d) {
    if (d.isZero()) return 0.0;
    // Writes the digits as a whole number with a shifted exponent, "1234e-2" for 12.34, and
    // from_chars parses it without regard to the locale.
    std::string text = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()));
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return d.negative ? -value : value;
}

// The digits to keep are the integer ones plus the decimals: 12.345 at two places keeps 4 of 5,
// giving 12.34 under HalfEven and 12.35 under HalfAway. Exactly zero kept digits can still round
// up, as 0.05 at one place does to 0.1 under HalfAway.
void roundAt(Decimal& d, int decimals, RoundMode mode) {
    if (d.isZero()) return;
    // Far below the unit kept: the value is under half of it.
    long keep = static_cast<long>(d.exponent) + decimals;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    // The cap keeps the value within int.
    keepDigits(d, static_cast<int>(std::min<long>(keep, 1000)), mode);
}

// Counts from the first nonzero digit: 0.001234 at precision 2 gives 0.0012.
void roundSignificant(Decimal& d, int precision, RoundMode mode) { keepDigits(d, precision, mode); }

}  // namespace core::decimal
