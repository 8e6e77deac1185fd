// SHA-1 digest (FIPS 180) and its text forms.
#include "frame/Rotinas.h"

#include <cstring>

// Each bit of x picks the bit of y where it is 1 and the bit of z where it is 0.
std::uint32_t SHA1Escolha(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
std::uint32_t SHA1Paridade(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
std::uint32_t SHA1Maioria(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (x & z) | (y & z); }

std::uint32_t SHA1Rotaciona(std::uint32_t x, int n) {
    // Counts are taken modulo 32, and 0 is answered apart because shifting a 32-bit word by 32 is
    // undefined.
    n &= 31;
    return n == 0 ? x : (x << n) | (x >> (32 - n));
}

std::uint32_t InverteBytes(std::uint32_t x) {
    return (x >> 24) | ((x >> 8) & 0x0000FF00u) | ((x << 8) & 0x00FF0000u) | (x << 24);
}

void SHA1ContaBits(TSHA1Contexto& Contexto, std::size_t Bytes) { Contexto.Bits += std::uint64_t(Bytes) * 8u; }

void SHA1Compressao(TSHA1Contexto& Contexto) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        const std::uint8_t* b = &Contexto.Bloco[std::size_t(t) * 4];
        // Words are read most significant byte first, whatever the machine's own order: bytes 61
        // 62 63 80 give 0x61626380.
        w[t] = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    }
    for (int t = 16; t < 80; ++t) w[t] = SHA1Rotaciona(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = Contexto.Estado[0], b = Contexto.Estado[1], c = Contexto.Estado[2], d = Contexto.Estado[3],
                  e = Contexto.Estado[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f, k;
        if (t < 20) f = SHA1Escolha(b, c, d), k = 0x5A827999u;
        else if (t < 40) f = SHA1Paridade(b, c, d), k = 0x6ED9EBA1u;
        else if (t < 60) f = SHA1Maioria(b, c, d), k = 0x8F1BBCDCu;
        else f = SHA1Paridade(b, c, d), k = 0xCA62C1D6u;
        // Unsigned sums wrap modulo 2^32, as the algorithm requires. The sum needs the old a and
        // e, so it comes before the variables move on.
        const std::uint32_t temp = SHA1Rotaciona(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = SHA1Rotaciona(b, 30);
        b = a;
        a = temp;
    }
    Contexto.Estado[0] += a;
    Contexto.Estado[1] += b;
    Contexto.Estado[2] += c;
    Contexto.Estado[3] += d;
    Contexto.Estado[4] += e;
    // Marks the block as empty: SHA1Atualiza goes on filling from 0, and SHA1Finaliza relies on it
    // after an extra block.
    Contexto.BytesNoBloco = 0;
}

void SHA1Inicia(TSHA1Contexto& Contexto) {
    Contexto = TSHA1Contexto{};
    Contexto.Estado = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
}

void SHA1Atualiza(TSHA1Contexto& Contexto, const void* Bytes, std::size_t Quantidade) {
    const auto* p = static_cast<const std::uint8_t*>(Bytes);
    SHA1ContaBits(Contexto, Quantidade);
    while (Quantidade > 0) {
        // Takes only what still fits: with 60 bytes waiting and 10 given, 4 complete the block and
        // 6 start the next one.
        const std::size_t cabe = std::min(Quantidade, Contexto.Bloco.size() - Contexto.BytesNoBloco);
        std::memcpy(&Contexto.Bloco[Contexto.BytesNoBloco], p, cabe);
        Contexto.BytesNoBloco += cabe;
        p += cabe;
        Quantidade -= cabe;
        if (Contexto.BytesNoBloco == Contexto.Bloco.size()) SHA1Compressao(Contexto);
    }
}

void SHA1Finaliza(TSHA1Contexto& Contexto, TSHA1Digest& Digest) {
    const std::uint64_t bits = Contexto.Bits;
    Contexto.Bloco[Contexto.BytesNoBloco++] = 0x80;
    // The last 8 bytes are kept for the length. 55 waiting bytes plus 0x80 make 56 and fit; 56
    // make 57, so this block is closed with zeros and the length goes into another one.
    if (Contexto.BytesNoBloco > 56) {
        std::fill(Contexto.Bloco.begin() + std::ptrdiff_t(Contexto.BytesNoBloco), Contexto.Bloco.end(), 0);
        SHA1Compressao(Contexto);
    }
    std::fill(Contexto.Bloco.begin() + std::ptrdiff_t(Contexto.BytesNoBloco), Contexto.Bloco.begin() + 56, 0);
    // The message length goes in most significant byte first; the padding is written straight to
    // Bloco and is not counted in it.
    for (int i = 0; i < 8; ++i) Contexto.Bloco[std::size_t(56 + i)] = std::uint8_t(bits >> (56 - 8 * i));
    SHA1Compressao(Contexto);
    // Byte 5, for example, is Estado[1] >> 16: the second word's second byte from the top.
    for (std::size_t i = 0; i < 20; ++i) Digest[i] = std::uint8_t(Contexto.Estado[i / 4] >> (24 - 8 * (i % 4)));
    Contexto = TSHA1Contexto{};
}

void SHA1Texto(const QString& Texto, TSHA1Digest& Digest) {
    const QByteArray bytes = Texto.toUtf8();
    TSHA1Contexto c;
    SHA1Inicia(c);
    SHA1Atualiza(c, bytes.constData(), std::size_t(bytes.size()));
    SHA1Finaliza(c, Digest);
}

QString SHA1Hex(const TSHA1Digest& Digest) {
    static const char hex[] = "0123456789abcdef";
    QString r;
    r.reserve(40);
    for (std::uint8_t b : Digest) {
        r += QLatin1Char(hex[b >> 4]);
        r += QLatin1Char(hex[b & 0x0F]);
    }
    return r;
}

QString Codifica6Bits(const QByteArray& Bytes) {
    static const char alfabeto[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    QString r;
    std::uint32_t acumulado = 0;
    int bits = 0;
    for (char ch : Bytes) {
        // At most 4 bits are left over from the byte before, so acumulado holds no more than 12.
        acumulado = (acumulado << 8) | std::uint8_t(ch);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            r += QLatin1Char(alfabeto[(acumulado >> bits) & 0x3F]);
        }
        acumulado &= (1u << bits) - 1;
    }
    // "A" (0x41) leaves the bits 01 after its first "G"; filled up to 010000 they give a second
    // "G".
    if (bits > 0) r += QLatin1Char(alfabeto[(acumulado << (6 - bits)) & 0x3F]);
    return r;
}

QString Codifica6Bits(const QString& Texto) {
    QByteArray bytes;
    QString largos;  // a run of characters above 255, surrogate pairs kept together
    for (QChar c : Texto) {
        if (c.unicode() < 256) {
            // The waiting run goes out first, so the bytes keep the order of the text. "é" is the
            // single byte E9, while "€" becomes three UTF-8 bytes.
            bytes += largos.toUtf8();
            largos.clear();
            bytes += char(c.unicode());
        } else {
            largos += c;
        }
    }
    return Codifica6Bits(bytes + largos.toUtf8());
}
