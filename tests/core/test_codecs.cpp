/*
 * Checks the conversions between QString and single-byte text for Windows-1252 and Latin-1, in
 * both directions: bytes must survive decoding and re-encoding, and a character the target set
 * lacks must become a single '?'.
 */
#include "platform/core/Codecs.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(encodeCp1252(decodeCp1252(all)), all);
}

TEST(Cp1252, TheHighRangeTable) {
    const QString text = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    const QByteArray bytes("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99"
                           "\x9A\x9B\x9C\x9E\x9F");
    EXPECT_EQ(encodeCp1252(text), bytes);
    EXPECT_EQ(decodeCp1252(bytes), text);
    // Windows-1252 assigns nothing to these five bytes. Each decodes to the control code of the
    // same number, which gives the round trip above a distinct character to turn back into the
    // byte.
    EXPECT_EQ(decodeCp1252(QByteArray("\x81\x8D\x8F\x90\x9D")), QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
}

TEST(Cp1252, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(encodeCp1252(QString::fromUtf8("ação ÇÃO ÿ")), QByteArray("a\xE7\xE3o \xC7\xC3O \xFF"));
    EXPECT_EQ(encodeCp1252(QString::fromUtf8("日本")), QByteArray("??"));
    EXPECT_EQ(encodeCp1252(QString::fromUtf8("a😀b")), QByteArray("a?b"));  // one per character
    EXPECT_EQ(encodeCp1252(QString(QChar(0x80))), QByteArray("?"));       // 0x80 is the euro sign here
}

TEST(Latin1, EncodesTheFirst256CodesOnly) {
    EXPECT_EQ(encodeLatin1(QString::fromUtf8("ação €")), QByteArray("a\xE7\xE3o ?"));
    EXPECT_EQ(encodeLatin1(QString::fromUtf8("x😀")), QByteArray("x?"));
    EXPECT_EQ(decodeLatin1(QByteArray("\xE7\x80")), QString::fromUtf16(u"ç\u0080"));
}

}  // namespace
