/*
 * Splits a statement into tokens in a single pass from left to right, choosing the branch by the
 * current character and the one after it. Each branch consumes at least one character and pushes
 * exactly the text it consumed, so joining the tokens gives back the source. Input that cannot be
 * split, or that the engine would read differently, raises an error with a 1-based position.
 * Callers interested only in code pass the result through significant().
 */
#include "platform/db/Tokenizer.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace db::sql {

namespace {
// Parsers of the tokens go one level deeper per parenthesis; the engine refuses deeper texts anyway.
constexpr int kMaxParenthesisDepth = 1000;

// Whether a number literal is past the largest number the engine holds (it would read it as infinity).
bool overflows(const QString& text) {
    // Works from the decimal magnitude m, since a nonzero value lies from 10^(m-1) up to 10^m. For
    // 0.001E312 the two zeros after the point give -2 and the exponent adds 312: m is 310, past
    // the limit.
    qsizetype k = 0, n = text.size();
    qint64 magnitude = 0;  // decimal digits before the point, less the zeros leading the fraction
    while (k < n && text[k] == QLatin1Char('0')) ++k;
    for (; k < n && text[k].isDigit(); ++k) ++magnitude;
    if (k < n && text[k] == QLatin1Char('.')) {
        ++k;
        if (magnitude == 0)
            for (; k < n && text[k] == QLatin1Char('0'); ++k) --magnitude;
        while (k < n && text[k].isDigit()) ++k;
    }
    // The caller passes only number tokens, so whatever follows the digits is an exponent.
    if (k < n) {  // the exponent
        ++k;
        const bool negative = k < n && text[k] == QLatin1Char('-');
        if (k < n && (text[k] == QLatin1Char('-') || text[k] == QLatin1Char('+'))) ++k;
        qint64 e = 0;
        // The cap keeps e * 10 within 64 bits however many digits the exponent has.
        for (; k < n; ++k) e = std::min<qint64>(e * 10 + text[k].digitValue(), 1'000'000'000);
        magnitude += negative ? -e : e;
    }
    // Below 308 a double always holds the value and above 309 never. Between them the conversion
    // decides: 1E308 and 2E308 both have magnitude 309, but only the second is infinite.
    if (magnitude < 308) return false;
    return magnitude > 309 || !std::isfinite(text.toDouble());
}

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}
[[noreturn]] void fail(const QString& what, int offset) {
    throw core::EDatabaseError(911, QStringLiteral("ORA-00911: %1 na posição %2").arg(what).arg(offset + 1));
}
}  // namespace

// A quoted name never matches, so "BEGIN" in double quotes is not mistaken for the keyword.
bool Token::isWord(const char* upperWord) const {
    return kind == TokenKind::Identifier && text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

QString Token::paramName() const { return text.mid(1).toUpper(); }

QString Token::identifier() const {
    // Case is kept inside quotes, and a doubled quote stands for one: "a""b" gives a"b.
    if (kind == TokenKind::QuotedIdentifier) return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return text.toUpper();
}

std::vector<Token> tokenize(const QString& sql) {
    // The engine ends a text at a NUL: what follows would be left out silently.
    if (const qsizetype nul = sql.indexOf(QChar(u'\0')); nul >= 0)
        fail(QStringLiteral("caractere NUL no comando"), static_cast<int>(nul));
    std::vector<Token> out;
    out.reserve(sql.size() / 3 + 4);
    const int n = static_cast<int>(sql.size());
    int i = 0;
    int depth = 0;  // open parentheses
    auto push = [&](TokenKind k, int start, int end) { out.push_back({k, sql.mid(start, end - start), start}); };
    while (i < n) {
        const QChar c = sql[i];
        // Null at the end of the text. NULs were refused above, so a null here can mean nothing
        // else.
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            push(TokenKind::Whitespace, start, i);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
            // The line break is not part of the comment; it starts the whitespace token that
            // follows.
            push(TokenKind::Comment, start, i);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) fail(QStringLiteral("comentário sem fim"), start);
            i = end + 2;
            push(TokenKind::Comment, start, i);
        } else if (c == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i >= n) fail(QStringLiteral("texto sem aspa final"), start);
                if (sql[i] == QLatin1Char('\'')) {
                    // A doubled quote is content and the scan goes on, so 'it''s' stays one token.
                    // The check on i + 1 lets a quote at the very end close the literal.
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(TokenKind::String, start, i);
        } else if (c == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n) fail(QStringLiteral("nome entre aspas sem fim"), start);
                if (sql[i] == QLatin1Char('"')) {
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('"')) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(TokenKind::QuotedIdentifier, start, i);
        } else if (c == QLatin1Char(':')) {
            // Both two-character operators are tested before the parameter case, and a colon
            // followed by neither a name nor a digit ends up as an operator by itself.
            if (next == QLatin1Char(':')) { i += 2; push(TokenKind::Operator, start, i); }
            else if (next == QLatin1Char('=')) { i += 2; push(TokenKind::Operator, start, i); }
            else if (!next.isNull() && (isIdentPart(next))) {
                i += 1;
                while (i < n && isIdentPart(sql[i])) ++i;
                push(TokenKind::Parameter, start, i);
            } else { ++i; push(TokenKind::Operator, start, i); }
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            while (i < n && sql[i].isDigit()) ++i;
            // A point followed by another point belongs to a range: 1..10 gives 1, then .., then
            // 10. A single trailing point, as in 1., stays with the number.
            if (i < n && sql[i] == QLatin1Char('.') && !(i + 1 < n && sql[i + 1] == QLatin1Char('.'))) {
                ++i;
                while (i < n && sql[i].isDigit()) ++i;
            }
            if (i < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                // j looks ahead and i moves only once a digit is found. In 2E+X the number is 2,
                // and E starts an identifier.
                int j = i + 1;
                if (j < n && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-'))) ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit()) ++i;
                }
            }
            push(TokenKind::Number, start, i);
            if (overflows(out.back().text))
                throw core::EDatabaseError(1426, QStringLiteral("ORA-01426: numeric overflow (número na posição %1)").arg(start + 1));
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(sql[i])) ++i;
            push(TokenKind::Identifier, start, i);
        } else if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('`')) {
            // The engine's own name quotes: what they enclose would be read differently there.
            fail(QStringLiteral("caractere inválido '%1'").arg(c), start);
        } else {
            // Only parentheses in code reach this branch, since literals and comments were
            // consumed above. The 1001st level open at once is refused.
            if (c == QLatin1Char('(') && ++depth > kMaxParenthesisDepth)
                throw core::EDatabaseError(22813, QStringLiteral("ORA-22813: parênteses aninhados em mais de %1 níveis na "
                                                                 "posição %2")
                                                      .arg(kMaxParenthesisDepth)
                                                      .arg(start + 1));
            // The count follows nesting, not the total: ()() never goes beyond 1.
            if (c == QLatin1Char(')')) --depth;
            // Tried before falling back to one character, so that <= does not come out as < and =.
            static const char* two[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>", "**", ".."};
            bool matched = false;
            for (const char* op : two) {
                if (c == QLatin1Char(op[0]) && next == QLatin1Char(op[1])) {
                    i += 2;
                    matched = true;
                    break;
                }
            }
            // Any character not handled above becomes a one-character operator; judging it is left
            // to whoever reads the tokens.
            if (!matched) ++i;
            push(TokenKind::Operator, start, i);
        }
    }
    return out;
}

// The copies keep their offsets, so they still point into the original source.
std::vector<Token> significant(const std::vector<Token>& tokens) {
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (const Token& t : tokens)
        if (t.kind != TokenKind::Whitespace && t.kind != TokenKind::Comment) out.push_back(t);
    return out;
}

}  // namespace db::sql
