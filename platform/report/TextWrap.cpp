/*
 * Breaks text into lines by greedy filling: wrapText cuts it at line feeds, wrapParagraph adds
 * words while the line still fits, and breakWord splits a word that is too wide even by itself.
 */
#include "platform/report/TextWrap.h"

namespace report {

namespace {

// Appends the pieces of a word too wide for the box, leaving the last piece in `line`.
void breakWord(const QString& word, const TextMetrics& m, double width, QStringList& out, QString& line) {
    for (QChar c : word) {
        // The test for an empty line lets a character wider than the box stand alone, so no empty
        // piece comes out.
        if (!line.isEmpty() && m.width(line + c) > width) {
            out << line;
            line.clear();
        }
        line += c;
    }
}

void wrapParagraph(const QString& paragraph, const TextMetrics& m, double width, QStringList& out) {
    // Runs of blanks count as one, and leading blanks are lost.
    const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString line;
    for (const QString& word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (m.width(candidate) <= width) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) out << line;
        line.clear();
        // breakWord's last piece stays in line, so the next word may follow it.
        if (m.width(word) <= width) line = word;
        else breakWord(word, m, width, out, line);
    }
    out << line;
}

}  // namespace

QStringList wrapText(const QString& text, const TextMetrics& metrics, double width) {
    QStringList out;
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    for (const QString& paragraph : clean.split(QLatin1Char('\n'))) wrapParagraph(paragraph, metrics, width, out);
    return out;
}

}  // namespace report
