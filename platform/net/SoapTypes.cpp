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
    return digits > 0 && i == t.size();
}

TXSDecimal::TXSDecimal(QByteArray text) : text_(text.trimmed()) {
    if (!isLexical(text_))
        throw ESOAPDecode(QStringLiteral("\"%1\" não é um número decimal").arg(QString::fromUtf8(text)));
}

TXSDateTime::TXSDateTime(int y, int mo, int d, int h, int mi, int s, int ms, int off, bool withOffset)
    : year(y), month(mo), day(d), hour(h), minute(mi), second(s), millisecond(ms), offsetMinutes(off), hasOffset(withOffset) {}

namespace {
char at(const QByteArray& t, int i) { return i < t.size() ? t[i] : '\0'; }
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
            if (!digitsAt(t, i + 1, 2, oh) || !digitsAt(t, i + 4, 2, om)) throw bad();
            v.offsetMinutes = (t[i] == '-' ? -1 : 1) * (oh * 60 + om);
            v.hasOffset = true;
        } else {
            throw bad();
        }
    }
    if (v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31 || v.hour > 24 || v.minute > 59 || v.second > 60) throw bad();
    return v;
}

QByteArray TXSDateTime::text() const {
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
