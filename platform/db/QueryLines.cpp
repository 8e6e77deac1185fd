/*
 * Edits the list of SQL lines; each method that alters it ends in changed(), so the listener
 * already sees the new text.
 */
#include "platform/db/QueryLines.h"

#include "platform/db/Tokenizer.h"

namespace db {

void SqlLines::setText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList l = t.split(QLatin1Char('\n'));
    // Text() closes its last line with a break, and the split leaves an empty piece after it.
    // Without this, a one-line text would come back as two lines.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    setLines(l);
}

void SqlLines::setStrings(int i, const QString& line) {
    lines_[i] = line;
    changed();
}

void SqlLines::Add(const QString& line) {
    // A line with breaks becomes several lines, as the text would.
    if (line.contains(QLatin1Char('\n'))) {
        QString t = line;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines_ << t.split(QLatin1Char('\n'));
    } else {
        lines_ << line;
    }
    changed();
}

void SqlLines::Insert(int i, const QString& line) {
    lines_.insert(i, line);
    changed();
}

void SqlLines::Delete(int i) {
    lines_.removeAt(i);
    changed();
}

void SqlLines::Clear() {
    lines_.clear();
    changed();
}

void SqlLines::setLines(const QStringList& lines) {
    lines_ = lines;
    changed();
}

bool SqlLines::isBlank() const {
    // Only blanks and comments up to the first other character; an unclosed comment is the
    // tokenizer's to report.
    const QString text = Text();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        // A null character stands in after the end, so a lone dash or slash in last place is not
        // read past.
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                sql::tokenize(text);
                return false;
            }
            i = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace db
