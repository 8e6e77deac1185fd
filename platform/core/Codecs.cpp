/*
 * Converts QString text to and from single-byte code pages, and strips accents for outputs that
 * want plain letters. Encoding runs one shared loop with a function per code page that answers a
 * byte or -1; decoding indexes a table of the upper byte range. The Windows-1252 and 850 tables
 * serve both directions, so changing an entry changes encoding and decoding together. Nothing here
 * keeps state between calls.
 */
#include "platform/core/Codecs.h"

namespace core {

namespace {

// 0x80-0x9F of Windows-1252; the unassigned bytes keep their C1 code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// 0x80-0xFF of code page 850.
constexpr char16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0-B7
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8-CF
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0-D7
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8-DF
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0-E7
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8-EF
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0-F7
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

// toByte takes one UTF-16 unit and returns 0 to 255, or a negative number when the code page lacks
// it. The output never has more bytes than the text has units, so the reserve is enough.
template <typename ToByte>
QByteArray encode(const QString& text, ToByte toByte) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A full pair is consumed here to give one '?' instead of two. A lone surrogate falls
        // through to toByte, which finds no byte for it and so also gives '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += '?';
            ++i;
            continue;
        }
        int b = toByte(c.unicode());
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

// Bytes from 0x80 on read from `high` (`count` entries), the others as their own code.
QString decode(const QByteArray& bytes, const char16_t* high, int count) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // char may be signed, in which case 0xE7 would be negative and miss the 0x80 test; the
        // cast makes it 231.
        auto b = static_cast<unsigned char>(ch);
        // With 32 entries the table covers 0x80 to 0x9F and bytes from 0xA0 on keep their own
        // code; with 128 it covers the whole upper half.
        out += QChar(b >= 0x80 && b < 0x80 + count ? high[b - 0x80] : char16_t(b));
    }
    return out;
}

int latin1Byte(char16_t u) { return u < 0x100 ? u : -1; }

int cp1252Byte(char16_t u) {
    // U+0080 to U+009F must not pass straight through: byte 0x80 reads back as the euro sign, so
    // U+0080 has to fail the table search and become '?'.
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return u;
    // The position gives the byte: U+2019 is entry 18, so it becomes 0x92.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u) return 0x80 + i;
    return -1;
}

int cp850Byte(char16_t u) {
    if (u < 0x80) return u;
    // No upper character keeps its own code by rule here, so all go through the table: ç (U+00E7)
    // is entry 7 and becomes 0x87.
    for (int i = 0; i < 128; ++i)
        if (kCp850High[i] == u) return 0x80 + i;
    return -1;
}

}  // namespace

QByteArray encodeLatin1(const QString& text) { return encode(text, latin1Byte); }

QString decodeLatin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QByteArray encodeCp1252(const QString& text) { return encode(text, cp1252Byte); }

QString decodeCp1252(const QByteArray& bytes) { return decode(bytes, kCp1252High, 32); }

QByteArray encodeCp850(const QString& text) { return encode(text, cp850Byte); }

QString decodeCp850(const QByteArray& bytes) { return decode(bytes, kCp850High, 128); }

// Each UTF-16 unit gives exactly one unit, so the length and the positions in the text do not
// change.
QString foldAccents(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The base letter of the canonical decompositions (á = a + acute; ǖ = ü + macron) and
        // of the raised ordinals (º, ª).
        QChar base = c;
        // Decompositions with other tags, such as the fraction ½, stay as they are. The loop stops
        // at the first ASCII letter.
        while (base.unicode() >= 0x80 &&
               (base.decompositionTag() == QChar::Canonical || base.decompositionTag() == QChar::Super)) {
            const QString parts = base.decomposition();
            // front() on an empty string is undefined, so the character reached so far is kept.
            if (parts.isEmpty()) break;
            base = parts.front();
        }
        out += base;
    }
    return out;
}

}  // namespace core
