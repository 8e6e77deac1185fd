/*
 * Checks and converts decimals and date-times while keeping the text they came as. A decimal is
 * its trimmed text, held once the form is accepted. A date-time is read at fixed columns into
 * public fields, and the text is stored together with a snapshot of those fields. Writing compares
 * the fields with the snapshot: when they agree the stored text goes out, otherwise the fields are
 * formatted anew. Input that does not fit raises ESOAPDecode.
 */
#include "platform/net/SoapTypes.h"

#include <cstdio>

namespace soap {

bool TXSDecimal::isLexical(const QByteArray& t) {
    // [+-]? digits [. digits]?  or  [+-]? . digits
    int i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
    }
    // One digit on either side of the point is enough, and nothing may be left over: "5." and ".5"
    // pass, while ".", "+" and "1e3" fail.
    return digits > 0 && i == t.size();
}

TXSDecimal::TXSDecimal(QByteArray text) : text_(text.trimmed()) {
    if (!isLexical(text_))
        throw ESOAPDecode(QStringLiteral("\"%1\" não é um número decimal").arg(QString::fromUtf8(text)));
}

TXSDateTime::TXSDateTime(int y, int mo, int d, int h, int mi, int s, int ms, int off, bool withOffset)
    : year(y), month(mo), day(d), hour(h), minute(mi), second(s), millisecond(ms), offsetMinutes(off), hasOffset(withOffset) {}

namespace {
// Past the end it answers a zero character, so parse can test fixed columns even when the text is
// short.
char at(const QByteArray& t, int i) { return i < t.size() ? t[i] : '\0'; }
// Any non-zero digit in the fraction after the seconds.
bool fracaoNaoNula(const QByteArray& t) {
    if (at(t, 19) != '.') return false;
    for (int i = 20; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        if (t[i] != '0') return true;
    return false;
}
bool digitsAt(const QByteArray& t, int at, int n, int& out) {
    if (at + n > t.size()) return false;
    out = 0;
    for (int i = at; i < at + n; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}
}  // namespace

TXSDateTime TXSDateTime::parse(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    TXSDateTime v;
    auto bad = [&] { return ESOAPDecode(QStringLiteral("\"%1\" não é uma data e hora").arg(QString::fromUtf8(raw))); };
    if (!digitsAt(t, 0, 4, v.year) || at(t, 4) != '-' || !digitsAt(t, 5, 2, v.month) || at(t, 7) != '-' ||
        !digitsAt(t, 8, 2, v.day) || at(t, 10) != 'T' || !digitsAt(t, 11, 2, v.hour) || at(t, 13) != ':' ||
        !digitsAt(t, 14, 2, v.minute) || at(t, 16) != ':' || !digitsAt(t, 17, 2, v.second))
        throw bad();
    int i = 19;
    if (at(t, i) == '.') {
        int start = ++i, frac = 0, n = 0;
        // Digits after the third are dropped, not rounded, and short fractions are padded: ".5"
        // goes 5, 50, 500, and ".1239" gives 123.
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++n)
            if (n < 3) frac = frac * 10 + (t[i] - '0');
        if (i == start) throw bad();
        for (; n < 3; ++n) frac *= 10;
        v.millisecond = frac;
    }
    if (i < t.size()) {
        if (t[i] == 'Z' && i + 1 == t.size()) {
            v.hasOffset = true;
        } else if ((t[i] == '+' || t[i] == '-') && i + 6 == t.size() && t[i + 3] == ':') {
            int oh, om;
            if (!digitsAt(t, i + 1, 2, oh) || !digitsAt(t, i + 4, 2, om) || om > 59) throw bad();
            // "-03:30" gives -(3 * 60 + 30) = -210; the sign covers the hours and the minutes.
            v.offsetMinutes = (t[i] == '-' ? -1 : 1) * (oh * 60 + om);
            v.hasOffset = true;
        } else {
            throw bad();
        }
    }
    // The days of the month, leap years as the Gregorian calendar has them; 24:00:00 only as the
    // day's end; offsets within ±14:00.
    static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (v.year % 4 == 0 && v.year % 100 != 0) || v.year % 400 == 0;
    // Must come before the lookup below, which uses the month as an index into kDias.
    if (v.month < 1 || v.month > 12) throw bad();
    const int dias = kDias[v.month - 1] + (v.month == 2 && bissexto ? 1 : 0);
    const int offset = v.offsetMinutes < 0 ? -v.offsetMinutes : v.offsetMinutes;
    // The stored millisecond is cut to three digits, so 24:00:00.0004 shows 0 there; fracaoNaoNula
    // reads the text itself to refuse it.
    if (v.year == 0 || v.day < 1 || v.day > dias || v.minute > 59 || v.second > 59 || offset > 14 * 60 ||
        v.hour > 24 || (v.hour == 24 && (v.minute || v.second || v.millisecond || fracaoNaoNula(t))))
        throw bad();
    v.lexical_ = t;
    // The snapshot is copied while v.lido_ is still null, so it holds no snapshot of its own.
    v.lido_ = std::make_shared<const TXSDateTime>(v);
    return v;
}

bool TXSDateTime::igual(const TXSDateTime& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute && second == o.second &&
           millisecond == o.millisecond && offsetMinutes == o.offsetMinutes && hasOffset == o.hasOffset;
}

// Changing a public field is enough to drop the stored text, with no call to make. The new text
// then has at most three fractional digits, and a zero offset is written "Z" even if it came as
// "+00:00".
QByteArray TXSDateTime::text() const {
    if (lido_ && igual(*lido_)) return lexical_;
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    if (millisecond) n += std::snprintf(buf + n, sizeof buf - n, ".%03d", millisecond);
    if (hasOffset) {
        const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        if (offsetMinutes == 0) n += std::snprintf(buf + n, sizeof buf - n, "Z");
        else n += std::snprintf(buf + n, sizeof buf - n, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
    }
    return QByteArray(buf, n);
}

}  // namespace soap
