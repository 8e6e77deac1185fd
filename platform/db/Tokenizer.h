#pragma once
// Tokens of a statement in the server's dialect. Literals, quoted names,
// comments and markers are kept byte for byte; nothing inside them is code.
#include <QString>
#include <vector>

namespace db::sql {

enum class TokenKind {
    Identifier,        // unquoted name or keyword: SELECT, NVL, PALUN_MAT
    QuotedIdentifier,  // "Descrição" (text keeps the quotes)
    String,            // 'it''s' (text keeps the quotes and doubled quotes)
    Number,            // 12, 0.125, 1E3
    Parameter,         // :NAME or :1 (text keeps the colon and the case as written)
    Operator,          // punctuation and operators: ( ) , . ; || := :: <= >= <> != + - * / = < > %
    Comment,           // -- line or /* block */, markers included
    Whitespace,
};

struct Token {
    TokenKind kind;
    QString text;  // exact source text
    int offset;    // position in the source, in QChar units

    bool is(TokenKind k) const { return kind == k; }
    bool isWord(const char* upperWord) const;  // identifier equal to the word, ignoring case
    bool isOp(const char* op) const { return kind == TokenKind::Operator && text == QLatin1String(op); }
    QString paramName() const;                 // for a parameter: upper-case name without the colon
    QString identifier() const;                // upper case for unquoted, quotes removed for quoted
};

// Raises core::EDatabaseError on an unterminated literal, quoted name or comment, on a NUL
// anywhere, on [ ] or ` outside literals and quoted names (ORA-00911), and on parentheses
// nested more than 1000 deep (ORA-22813).
std::vector<Token> tokenize(const QString& sql);

// The tokens without whitespace and comments.
std::vector<Token> significant(const std::vector<Token>& tokens);

}  // namespace db::sql
