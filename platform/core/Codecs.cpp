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

template <typename ToByte>
QByteArray encode(const QString& text, ToByte toByte) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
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

int latin1Byte(char16_t u) { return u < 0x100 ? u : -1; }

int cp1252Byte(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u) return 0x80 + i;
    return -1;
}

}  // namespace

QByteArray encodeLatin1(const QString& text) { return encode(text, latin1Byte); }

QString decodeLatin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QByteArray encodeCp1252(const QString& text) { return encode(text, cp1252Byte); }

QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        out += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

}  // namespace core
