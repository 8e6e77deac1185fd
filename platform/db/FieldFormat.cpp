#include "platform/db/FieldFormat.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>
#include <cmath>

#if __has_include("platform/core/Format.h")
#include "platform/core/Format.h"
#define PALUN_HAS_CORE_FORMAT 1
#endif

namespace db::fieldformat {

#ifndef PALUN_HAS_CORE_FORMAT
namespace {
// Stand-in until the core number masks are in: digits, decimals, thousands and literal ends.
QString simpleFormatFloat(const QString& fullMask, double value) {
    QStringList sections = fullMask.split(QLatin1Char(';'));
    QString mask = sections.value(0);
    bool negative = value < 0;
    if (negative && sections.size() > 1 && !sections[1].isEmpty()) mask = sections[1];
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i)
        if (QStringLiteral("0#.,").contains(mask[i])) { if (first < 0) first = i; last = i; }
    if (first < 0) return mask;
    QString body = mask.mid(first, last - first + 1);
    int point = body.indexOf(QLatin1Char('.'));
    QString intPart = point >= 0 ? body.left(point) : body;
    QString fracPart = point >= 0 ? body.mid(point + 1) : QString();
    bool thousands = intPart.contains(QLatin1Char(','));
    int minInt = intPart.count(QLatin1Char('0'));
    int decimals = fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#'));
    int minDec = fracPart.count(QLatin1Char('0'));
    double a = std::fabs(value);
    double scale = std::pow(10.0, decimals);
    a = std::floor(a * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(a, 'f', decimals);
    QString ip = digits.section(QLatin1Char('.'), 0, 0), fp = digits.section(QLatin1Char('.'), 1);
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    if (thousands)
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char('.'));
    QString out = ip;
    if (!fp.isEmpty()) out += QLatin1Char(',') + fp;
    if (negative && a != 0 && sections.size() < 2) out.prepend(QLatin1Char('-'));
    return mask.left(first) + out + mask.mid(last + 1);
}
}  // namespace
#endif

QString formatNumber(const QString& mask, double value) {
#ifdef PALUN_HAS_CORE_FORMAT
    return core::FormatFloat(mask, value);
#else
    return simpleFormatFloat(mask, value);
#endif
}

QString formatDate(const QString& mask, core::TDateTime value) {
#ifdef PALUN_HAS_CORE_FORMAT
    return core::FormatDateTime(mask, value);
#else
    // Delphi letters to Qt's: minutes are "nn", months "mm".
    QString q = mask;
    q.replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1String("nn"), QLatin1String("mm"));
    q.replace(QLatin1String("hh"), QLatin1String("HH"));
    return value.toDateTime().toString(q);
#endif
}

QString numberText(double value) {
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString dateText(core::TDateTime value) {
    QDateTime q = value.toDateTime();
    return value.timePart() == 0 ? q.toString(QStringLiteral("dd/MM/yyyy"))
                                 : q.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

double parseNumber(const QString& text) {
    QString s = text.trimmed();
    // Thousands dots before a decimal comma: "1.234,56".
    if (s.contains(QLatin1Char(','))) s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return d;
}

core::TDateTime parseDate(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    auto m = re.match(text);
    if (m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (m.captured(3).size() <= 2) y += y < 50 ? 2000 : 1900;
        QDate d(y, m.captured(2).toInt(), m.captured(1).toInt());
        QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (d.isValid() && t.isValid()) return core::TDateTime::fromDateTime(QDateTime(d, t));
    }
    throw core::EConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
}

EditMask EditMask::parse(const QString& text) {
    EditMask m;
    // The last two sections are the flags when present: "mask;0;_".
    QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() >= 3) {
        m.blank = parts.last().isEmpty() ? QLatin1Char(' ') : parts.last()[0];
        m.saveLiterals = parts[parts.size() - 2] != QLatin1String("0");
        parts.removeLast();
        parts.removeLast();
    } else if (parts.size() == 2) {
        m.saveLiterals = parts.last() != QLatin1String("0");
        parts.removeLast();
    }
    m.mask = parts.join(QLatin1Char(';'));
    return m;
}

namespace {
bool isSlot(QChar c) { return QStringLiteral("09#LlAaCc&").contains(c); }
bool isModifier(QChar c) { return c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<'); }
}  // namespace

QString applyMask(const EditMask& m, const QString& value) {
    if (m.mask.isEmpty()) return value;
    QString out;
    int v = 0;
    for (int i = 0; i < m.mask.size(); ++i) {
        QChar c = m.mask[i];
        if (isModifier(c)) continue;
        if (c == QLatin1Char('\\') && i + 1 < m.mask.size()) {
            out += m.mask[++i];
            if (m.saveLiterals) ++v;
            continue;
        }
        if (isSlot(c)) {
            out += v < value.size() ? value[v] : m.blank;
            ++v;
        } else {
            out += c;
            if (m.saveLiterals) ++v;
        }
    }
    return out;
}

QString stripMask(const EditMask& m, const QString& text) {
    if (m.mask.isEmpty() || m.saveLiterals) return text;
    // A text that does not have the mask's length came without its literals.
    if (text.size() != applyMask(m, QString()).size()) return text;
    QString out;
    int t = 0;
    for (int i = 0; i < m.mask.size() && t < text.size(); ++i) {
        QChar c = m.mask[i];
        if (isModifier(c)) continue;
        if (c == QLatin1Char('\\') && i + 1 < m.mask.size()) { ++i; ++t; continue; }
        if (isSlot(c)) {
            if (text[t] != m.blank) out += text[t];
        }
        ++t;
    }
    return out.trimmed();
}

}  // namespace db::fieldformat
