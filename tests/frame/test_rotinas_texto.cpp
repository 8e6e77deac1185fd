// Rotinas: text work for layouts, typed numbers, rounding.
#include "frame/Rotinas.h"

#include "platform/core/Format.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The call under test runs while the table is built, so obtido already holds the result when the
// loop starts, and an exception would end the test before any case is compared.
struct CasoTexto {
    const char* caso;
    QString obtido;
    QString esperado;
};

TEST(RotinasTexto, TrimPadReplaceAndDelete) {
    // ApagaTrecho counts from 1: (2, 3) on "abcdef" removes "bcd", a length past the end is cut,
    // and position 0 leaves the text alone. AlinhaDireita trims before it pads, so " abc " to 6
    // gets three blanks before "abc". Only blanks are trimmed, not tabs.
    const CasoTexto casos[] = {
        {"digits only", SomenteNumeros(QStringLiteral("12.345-6/a7")), QStringLiteral("1234567")},
        {"no digit", SomenteNumeros(QStringLiteral("abc")), QString()},
        {"trailing blanks, tab stays", TiraEspacosDireita(QStringLiteral(" a\t  ")), QStringLiteral(" a\t")},
        {"four leading blanks", TiraEspacosEsquerda(QStringLiteral("    abc")), QStringLiteral("abc")},
        {"both sides", TiraEspacos(QStringLiteral("  a b  ")), QStringLiteral("a b")},
        {"repeat", RepeteCaractere(QLatin1Char('*'), 3), QStringLiteral("***")},
        {"repeat none", RepeteCaractere(QLatin1Char('*'), -1), QString()},
        {"zeros to 7", ZerosEsquerda(QStringLiteral("123"), 7), QStringLiteral("0000123")},
        {"CNPJ to 14", ZerosEsquerda(QStringLiteral("345678000195"), 14), QStringLiteral("00345678000195")},
        {"right-align never cuts", AlinhaDireita(QStringLiteral("abc"), 2), QStringLiteral("abc")},
        {"right-align by the trimmed length", AlinhaDireita(QStringLiteral(" abc "), 6), QStringLiteral("   abc")},
        {"replace character", TrocaCaractere(QStringLiteral("a.b.c"), QLatin1Char('.'), QLatin1Char(',')),
         QStringLiteral("a,b,c")},
        {"delete stretch", ApagaTrecho(QStringLiteral("abcdef"), 2, 3), QStringLiteral("aef")},
        {"delete past the end", ApagaTrecho(QStringLiteral("abc"), 3, 10), QStringLiteral("ab")},
        {"delete outside", ApagaTrecho(QStringLiteral("abc"), 0, 1), QStringLiteral("abc")},
        {"file name", NomeArquivoValido(QStringLiteral("NF \"1\"*2/3:4<5>6?7\\8|9.pdf")),
         QStringLiteral("NF -1--2-3-4-5-6-7-8-9.pdf")},
        {"15 digits", FormataDigitos15(QStringLiteral("12.345-6")), QStringLiteral("000000000123456")},
        {"15 digits of nothing", FormataDigitos15(QStringLiteral("x")), QStringLiteral("000000000000000")},
        {"15 digits, leading zeros", FormataDigitos15(QStringLiteral("00.012")), QStringLiteral("000000000000012")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        EXPECT_EQ(c.obtido, c.esperado) << c.caso;
    }
}

// Each character becomes exactly one other: Æ gives A and not AE, and symbols without a letter
// give a blank. The last row lists characters that stay as they are, such as ü, next to Ø, which
// does change.
TEST(RotinasTexto, RemoveAcentosMapsEachCharacterAndKeepsTheLength) {
    const struct {
        const char16_t* entrada;
        const char16_t* saida;
    } casos[] = {
        {u"ÀÁÂÃÄÅÆ Ç ÈÉÊË ÌÍÎÏ Ð Ñ ÒÓÔÕÖØ ÙÚÛ Ý ß", u"AAAAAAA C EEEE IIII D N OOOOOO UUU Y b"},
        {u"àáâãäåæ ç èéêë ìíîï ñ òóôõöø ùúû ýÿ", u"aaaaaaa c eeee iiii n oooooo uuu yy"},
        {u"\"'¡¢¥¦ª§°º²³µ", u"  Icyaaooo23u"},
        {u"£¤©¬±¶¼½¾¿Þ÷þ\u201D\u2020\u2021", u"                "},
        {u"\u0152\u0153\u0160\u0178\u017D\u017E\u0192", u"RSSYZzf"},
        {u"ÜüðØ×®´¨«»\u00A0x", u"ÜüðO×®´¨«»\u00A0x"},
    };
    for (const auto& c : casos) {
        // Without a length, fromUtf16 reads up to the terminating zero, which the u"" literals
        // provide.
        const QString entrada = QString::fromUtf16(c.entrada);
        SCOPED_TRACE(testing::Message() << entrada.toStdString());
        const QString obtido = RemoveAcentos(entrada);
        EXPECT_EQ(obtido, QString::fromUtf16(c.saida)) << entrada.toStdString();
        EXPECT_EQ(obtido.size(), entrada.size());
    }
}

TEST(RotinasNumeros, TextoParaFloatReadsPtBrNumbersAndFallsBackToTheDefault) {
    const struct {
        const char* texto;
        double esperado;
    } casos[] = {{"1.234,56", 1234.56}, {"1,5", 1.5}, {"abc", -1}, {"", -1}, {"1.234.567", 1234567}, {" 2,25 ", 2.25},
                 {"-3,1", -3.1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.texto);
        EXPECT_DOUBLE_EQ(TextoParaFloat(QString::fromUtf8(c.texto), -1), c.esperado) << c.texto;
    }

    // This reference reaches the settings shared by the process, so the change below acts on
    // TextoParaFloat at once and must be undone for the tests that follow.
    core::FormatSettings& fs = core::DefaultFormatSettings();
    const core::FormatSettings antes = fs;
    fs.DecimalSeparator = QLatin1Char('.');
    // The text would be valid with a "." separator, yet the default 7 comes back.
    EXPECT_DOUBLE_EQ(TextoParaFloat(QStringLiteral("1.5"), 7), 7);  // only a "," separator converts
    fs = antes;
}

// A tie is judged on the decimal value: 2.675 lies between 267 and 268 hundredths and goes to 268,
// the even one, while 1.005 goes down to 100. The double nearest to 2.675 is slightly below it, so
// rounding the stored value exactly would give 2.67 and fail here.
TEST(RotinasNumeros, ArredondaCasasTiesGoToTheEvenNeighbour) {
    const struct {
        int casas;
        double valor, esperado;
    } casos[] = {{0, 2.5, 2},      {0, 3.5, 4},      {0, -2.5, -2},     {2, 0.125, 0.12},   {2, 0.135, 0.14},
                 {2, 2.675, 2.68}, {2, 1.005, 1.0},  {2, 0.285714, 0.29}, {3, 1.0005, 1.0},  {2, 10, 10}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " at " << c.casas);
        EXPECT_DOUBLE_EQ(ArredondaCasas(std::uint8_t(c.casas), c.valor), c.esperado) << c.valor << " at " << c.casas;
    }
}

TEST(RotinasNumeros, DateVariantAndModule) {
    TPartesDataHora p{};
    DecompoeDataHora(p, core::TDateTime::fromParts(2024, 2, 29, 13, 45, 7, 250));
    EXPECT_EQ(p, (TPartesDataHora{2024, 2, 29, 13, 45, 7, 250}));

    EXPECT_EQ(NvlVariant(core::Null(), 5).toInt(), 5);
    // Zero is a value, not Null, so the default must not replace it.
    EXPECT_EQ(NvlVariant(0, 5).toInt(), 0);

    const QFileInfo modulo(CaminhoModulo());
    EXPECT_TRUE(modulo.isAbsolute());
    // The path is that of the library holding the code, not of the test program, so this holds
    // only while that code is linked as a shared library. Checking the start of the name leaves
    // the suffix free.
    EXPECT_TRUE(modulo.fileName().startsWith(QLatin1String("libpalun_compras"))) << modulo.filePath().toStdString();
}

}  // namespace
