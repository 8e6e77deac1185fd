/*
 * Implements the server's text functions, translating its 1-based and negative positions into
 * QString's 0-based ones. Lengths and positions count QString's UTF-16 units. The functions keep
 * no state, and lpad and rpad share one helper for the filling.
 */
#include "platform/db/OracleText.h"

#include "platform/core/Exceptions.h"

#include <QHash>

namespace db::oracle {

// One more than the size is always enough to reach the end; the other overload clips it.
QString substr(const QString& s, qint64 start) { return substr(s, start, s.size() + 1); }

QString substr(const QString& s, qint64 start, qint64 length) {
    const qint64 n = s.size();
    if (length < 1) return {};
    if (start == 0) start = 1;
    // In 'ABCDE', -3 becomes 5 - 3 + 1 = 3 and gives 'CDE'; -9 lands below 1 and gives nothing.
    if (start < 0) start = n + start + 1;
    if (start < 1 || start > n) return {};
    return s.mid(start - 1, std::min(length, n - start + 1));
}

qint64 instr(const QString& s, const QString& sub, qint64 start, qint64 occurrence) {
    if (occurrence < 1)
        throw core::EDatabaseError(1428, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
    const qint64 n = s.size(), m = sub.size();
    if (start == 0 || m == 0 || m > n) return 0;
    if (start > 0) {
        // Occurrences may overlap: the next search starts one past the last match.
        qint64 from = start - 1;
        for (;;) {
            const qint64 at = s.indexOf(sub, from);
            if (at < 0) return 0;
            if (--occurrence == 0) return at + 1;
            from = at + 1;
        }
    }
    // A match may start at the given position and run past it: for 'BC' in 'ABCABC', start -1
    // begins at index 4 and answers 5, while -3 begins at 3 and answers 2.
    qint64 from = std::min(n + start, n - m);  // 0-based latest start
    for (; from >= 0; --from) {
        if (s.mid(from, m) == sub && --occurrence == 0) return from + 1;
    }
    return 0;
}

namespace {
constexpr qint64 kMaxText = 32767;  // the server's longest text value

QString padding(qint64 count, const QString& pad) {
    QString out;
    // An empty pad would never fill the loop below.
    if (pad.isEmpty()) return out;
    out.reserve(count);
    while (out.size() < count) out += pad;
    out.truncate(count);
    return out;
}
}  // namespace

QString lpad(const QString& s, qint64 length, const QString& pad) {
    if (length < 1 || pad.isEmpty()) return {};
    length = std::min(length, kMaxText);
    if (s.size() >= length) return s.left(length);
    return padding(length - s.size(), pad) + s;
}

QString rpad(const QString& s, qint64 length, const QString& pad) {
    if (length < 1 || pad.isEmpty()) return {};
    length = std::min(length, kMaxText);
    if (s.size() >= length) return s.left(length);
    return s + padding(length - s.size(), pad);
}

QString trimSet(const QString& s, const QString& set, bool leading, bool trailing) {
    qsizetype from = 0, to = s.size();
    if (leading)
        while (from < to && set.contains(s[from])) ++from;
    // When the leading pass has consumed everything, from equals to and this stops at once.
    if (trailing)
        while (to > from && set.contains(s[to - 1])) --to;
    return s.mid(from, to - from);
}

QString initcap(const QString& s) {
    QString out = s.toLower();
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Digits belong to a word, so '2x' stays '2x', while an apostrophe starts a new one.
        if (out[i].isLetterOrNumber()) {
            if (start) out[i] = out[i].toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return out;
}

QString translate(const QString& s, const QString& from, const QString& to) {
    // The first mapping of a character wins; characters past the end of `to` are removed.
    QHash<QChar, qsizetype> index;
    // Runs backwards so the first occurrence is inserted last and wins: translate('abc', 'aab',
    // 'xyz') gives 'xzc'.
    for (qsizetype i = from.size() - 1; i >= 0; --i) index.insert(from[i], i);
    QString out;
    for (QChar c : s) {
        const auto it = index.constFind(c);
        if (it == index.cend())
            out += c;
        else if (*it < to.size())
            out += to[*it];
    }
    return out;
}

}  // namespace db::oracle
