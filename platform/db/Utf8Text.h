#pragma once
// UTF-8 texts of the engine into strings, plain ASCII runs many bytes at a time.
#include <QString>

namespace db {

// Decodes UTF-8 into s without a new allocation when s has room (a UTF-16 text
// never has more units than its UTF-8 has bytes); false when it can't.
bool assignUtf8(QString& s, const char* text, int len);

// The text as a string (an invalid sequence decoded as QString::fromUtf8 does).
QString fromUtf8(const char* text, int len);

}  // namespace db
