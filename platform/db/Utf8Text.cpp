#include "platform/db/Utf8Text.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace db {

bool assignUtf8(QString& s, const char* text, int len) {
    if (s.size() + s.data_ptr().freeSpaceAtEnd() < len || !s.isDetached()) return false;
    // Written within the capacity, then sized once at the end.
    char16_t* out = reinterpret_cast<char16_t*>(const_cast<QChar*>(s.constData()));
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + len;
    int n = 0;
    // Plain ASCII runs go sixteen, then eight bytes at a time.
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(chunk)) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 8), _mm_unpackhi_epi8(chunk, zero));
        n += 16;
        p += 16;
    }
    // The ASCII tail of an ASCII run of 16 bytes or more: the last 16 bytes again, overlapping.
    if (p < end && end - p < 16 && len >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        if (!_mm_movemask_epi8(chunk)) {
            char16_t* at = out + (len - 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8), _mm_unpackhi_epi8(chunk, zero));
            n = len;
            p = end;
        }
    }
#endif
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL) break;
        for (int k = 0; k < 8; ++k) out[n + k] = p[k];
        n += 8;
        p += 8;
    }
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            out[n++] = static_cast<char16_t>(c);
            ++p;
            continue;
        }
        unsigned cp = 0;
        if (!nextUtf8(p, end, cp)) return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(cp);
        }
    }
    if (n != s.size()) s.resize(n);
    return true;
}

// Whether s already holds the UTF-8 text (a UTF-16 text never has more units than
// its UTF-8 has bytes, and as many only when it is plain ASCII).
bool equalsUtf8(const QString& s, const char* text, int len) {
    const qsizetype units = s.size();
    if (units > len || units == 0) return false;
    const char16_t* have = reinterpret_cast<const char16_t*>(s.constData());
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + len;
    qsizetype n = 0;
    if (units == len) {
        // As many units as bytes: equal only as plain ASCII (a byte 0x80 or above is never a
        // whole character of well-formed UTF-8).
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; end - p >= 8; p += 8, n += 8) {
            const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(raw) & 0xFF) return false;
            const __m128i bytes = _mm_unpacklo_epi8(raw, zero);
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(have + n));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(bytes, chars)) != 0xFFFF) return false;
        }
#endif
        for (; p < end; ++p, ++n)
            if (*p >= 0x80 || have[n] != *p) return false;
        return true;
    }
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            if (n >= units || have[n++] != c) return false;
            ++p;
            continue;
        }
        unsigned cp = 0;
        if (!nextUtf8(p, end, cp)) return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            if (n + 1 >= units || have[n] != 0xD800 + (cp >> 10) || have[n + 1] != 0xDC00 + (cp & 0x3FF)) return false;
            n += 2;
        } else if (n >= units || have[n++] != cp) {
            return false;
        }
    }
    return n == units;
}

QString fromUtf8(const char* text, int len) {
    QString s(len, Qt::Uninitialized);
    if (!assignUtf8(s, text, len)) s = QString::fromUtf8(text, len);
    return s;
}

}  // namespace db
