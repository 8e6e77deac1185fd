// SHA-1 against the published test vectors, its hexadecimal form and the 6-bit text.
#include "frame/Rotinas.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

QString hexDe(const QByteArray& bytes) {
    TSHA1Contexto c;
    SHA1Inicia(c);
    SHA1Atualiza(c, bytes.constData(), std::size_t(bytes.size()));
    TSHA1Digest d{};
    SHA1Finaliza(c, d);
    return SHA1Hex(d);
}

// The messages have 3, 0, 56, 112 and 1000000 bytes. At 56 the padding no longer fits into the
// first 64-byte block, so that vector already needs a second one.
TEST(SHA1, PublishedVectors) {
    const struct {
        QByteArray mensagem;
        const char* digest;
    } casos[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {QByteArray(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : casos) {
        // Only the first 20 bytes go into the trace, or the last case would print a million
        // characters.
        SCOPED_TRACE(testing::Message() << c.mensagem.left(20).toStdString());
        EXPECT_EQ(hexDe(c.mensagem), QString::fromLatin1(c.digest)) << c.mensagem.left(20).toStdString();
    }
}

// Padding takes at least 9 bytes, one marker and eight for the length. 55 + 9 fills one block
// exactly while 56 spills into a second; 119 and 120 repeat this one block later.
TEST(SHA1, PaddingAtEveryBlockBoundaryAndInPieces) {
    // Lengths around the 55/56/64-byte limits, fed in uneven pieces.
    for (int n : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 200}) {
        QByteArray m;
        for (int i = 0; i < n; ++i) m += char(i * 7 + 3);
        TSHA1Contexto c;
        SHA1Inicia(c);
        // The last piece is cut to what is left: 56 bytes go in as four pieces of 13 and one of 4.
        // With n = 0 there is no update call, so finishing straight after the start is covered
        // too.
        for (int i = 0; i < n; i += 13) SHA1Atualiza(c, m.constData() + i, std::size_t(std::min(13, n - i)));
        TSHA1Digest d{};
        SHA1Finaliza(c, d);
        EXPECT_EQ(SHA1Hex(d), QString::fromLatin1(QCryptographicHash::hash(m, QCryptographicHash::Sha1).toHex())) << n;
        EXPECT_EQ(c.Bits, 0u);  // cleared
    }
}

// The accented text has 13 characters but 16 bytes in UTF-8, so hashing only as many bytes as
// there are characters would lose the end.
TEST(SHA1, TextIsHashedAsItsWholeUtf8) {
    const QString textos[] = {QStringLiteral("abc"), QStringLiteral("Ação fiscal ç"), QString()};
    for (const QString& t : textos) {
        SCOPED_TRACE(testing::Message() << t.left(20).toStdString());
        TSHA1Digest d{};
        SHA1Texto(t, d);
        EXPECT_EQ(SHA1Hex(d), QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha1).toHex()));
    }
    TSHA1Digest d{};
    SHA1Texto(QStringLiteral("abc"), d);
    EXPECT_EQ(SHA1Hex(d), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

TEST(SHA1, WordHelpers) {
    EXPECT_EQ(SHA1Rotaciona(0x80000001u, 1), 0x00000003u);
    EXPECT_EQ(SHA1Rotaciona(0x12345678u, 8), 0x34567812u);
    EXPECT_EQ(InverteBytes(0x11223344u), 0x44332211u);
    // Bits set in the first word take the second word's bit, the others take the third's.
    EXPECT_EQ(SHA1Escolha(0xFF00FF00u, 0x12345678u, 0x9ABCDEF0u), 0x12BC56F0u);
    EXPECT_EQ(SHA1Maioria(0xF0F0F0F0u, 0xFF00FF00u, 0x0F0F0F0Fu), 0xFF00FF00u);
    EXPECT_EQ(SHA1Paridade(1u, 2u, 4u), 7u);
}

// Bits are read in groups of six, highest first, and a short last group is filled with zeros:
// "abc" gives 24, 22, 9 and 35, written O, M, 9 and Z. No padding character follows. The 0xFF case
// shows a character up to 255 counting as one byte, not as its two UTF-8 bytes.
TEST(SHA1, HexAndSixBitText) {
    EXPECT_EQ(SHA1Hex(TSHA1Digest{}), QString(40, QLatin1Char('0')));
    const struct {
        QString texto;
        const char* esperado;
    } casos[] = {
        {QStringLiteral("abc"), "OM9Z"},
        {QString(), ""},
        {QStringLiteral("a"), "OG"},     // 011000 01(0000)
        {QStringLiteral("ab"), "OM8"},   // 011000 010110 0010(00)
        {QString(QChar(0xFF)), "/m"},    // 111111 11(0000)
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.texto.toStdString());
        EXPECT_EQ(Codifica6Bits(c.texto), QString::fromLatin1(c.esperado)) << c.texto.toStdString();
    }
    // A digest through its bytes: 20 bytes give 27 characters.
    TSHA1Digest d{};
    SHA1Texto(QStringLiteral("abc"), d);
    // 160 bits make 26 full groups and a rest of 4 bits, hence 27.
    EXPECT_EQ(Codifica6Bits(QByteArray(reinterpret_cast<const char*>(d.data()), int(d.size()))).size(), 27);
    // Characters above 255 are taken as their UTF-8 bytes.
    EXPECT_EQ(Codifica6Bits(QStringLiteral("a\u20AC")), Codifica6Bits(QByteArray("a\xE2\x82\xAC")));
}

}  // namespace
