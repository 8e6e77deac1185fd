#pragma once
// The server's text functions on QString. An empty result stands for Null:
// the caller turns it into one.
#include <QString>

namespace db::oracle {

// SUBSTR: start 0 counts as 1, a negative start counts from the end; a length below 1 gives Null.
QString substr(const QString& s, qint64 start);
QString substr(const QString& s, qint64 start, qint64 length);
// INSTR: 1-based position of the occurrence, 0 when absent; a negative start searches backwards.
// Raises ORA-01428 for an occurrence below 1.
qint64 instr(const QString& s, const QString& sub, qint64 start = 1, qint64 occurrence = 1);
// LPAD / RPAD to `length` characters; a longer text is cut to `length` from the left.
QString lpad(const QString& s, qint64 length, const QString& pad = QStringLiteral(" "));
QString rpad(const QString& s, qint64 length, const QString& pad = QStringLiteral(" "));
// Removes the characters of `set` from the chosen ends.
QString trimSet(const QString& s, const QString& set, bool leading, bool trailing);
QString initcap(const QString& s);
QString translate(const QString& s, const QString& from, const QString& to);

}  // namespace db::oracle
