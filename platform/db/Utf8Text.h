#pragma once
// UTF-8 texts of the engine into strings, plain ASCII runs many bytes at a time.
#include <QString>

namespace db {

// Decodes UTF-8 into s without a new allocation when s has room (a UTF-16 text
// never has more units than its UTF-8 has bytes); false when it can't or the text is not
// well-formed UTF-8.
bool assignUtf8(QString& s, const char* text, int len);

// One multi-byte sequence starting at p (its lead byte 0x80 or above) into cp, p moved past
// it; false for a sequence that is not well-formed (stray continuation, overlong form,
// surrogate, beyond U+10FFFF, cut short).
inline bool nextUtf8(const unsigned char*& p, const unsigned char* end, unsigned& cp) {
    const unsigned c = *p;
    const int extra = c > 0xF4 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (extra < 0 || end - p <= extra) return false;
    cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return false;
    p += extra + 1;
    return true;
}

// Whether s already holds the UTF-8 text.
bool equalsUtf8(const QString& s, const char* text, int len);

// The text as a string (an invalid sequence decoded as QString::fromUtf8 does).
QString fromUtf8(const char* text, int len);

}  // namespace db
