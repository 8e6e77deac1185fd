// SQL text helpers, small value helpers and the text scrambler.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "frame/Exports.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The row "aaa" with "a" to "aa" gives six letters: replaced text is not searched again, or the
// call would never end. An empty search text returns the input as it is.
TEST(Texto, ReplaceIsCaseSensitiveAndDoesNotRescan) {
    const struct {
        const char *texto, *antigo, *novo, *esperado;
    } casos[] = {
        {"a|b;c|", "|", " ", "a b;c "},
        {"aaa", "a", "aa", "aaaaaa"},
        {"Nota nota NOTA", "nota", "X", "Nota X NOTA"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.texto);
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.antigo), QString::fromUtf8(c.novo)),
                  QString::fromUtf8(c.esperado)) << c.texto;
    }
}

TEST(Texto, SqlWordsReplacedLineByLine) {
    db::Query q;
    // The name also stands broken across the second and third lines. Replacement works within one
    // line, so that half-name stays and the line count does not change.
    q.SQL().setLines({QStringLiteral("select * from TABELA_X"), QStringLiteral("where TABELA_"), QStringLiteral("X.a = 1")});
    TrocaTextoSQL(q, QStringLiteral("TABELA_X"), QStringLiteral("palun.t"));
    EXPECT_EQ(q.SQL().lines(), (QStringList{QStringLiteral("select * from palun.t"), QStringLiteral("where TABELA_"),
                                            QStringLiteral("X.a = 1")}));
}

TEST(Texto, OptionalBlocksSwitchOffAndBackExactly) {
    // CRITERIO-01 marks two separate blocks, each on one line, while CRITERIO-02 spans three
    // lines. The doubled colon in hh24::mi is an escaped one and names no parameter.
    const QStringList ativo = {
        QStringLiteral("select * from palun.clausula_in c"),
        QStringLiteral(" where 1 = 1"),
        QStringLiteral("/*CRITERIO-01(I)*/ and c.chave = :chave and to_char(c.data, 'hh24::mi') = :hora /*CRITERIO-01(F)*/"),
        QStringLiteral("/*CRITERIO-02(I)*/"),
        QStringLiteral("   and c.numero > :minimo"),
        QStringLiteral("/*CRITERIO-02(F)*/"),
        QStringLiteral("/*CRITERIO-01(I)*/ or c.caracter = :chave /*CRITERIO-01(F)*/"),
    };
    // Switched off, a block becomes one long comment: the start marker loses its closing sign, the
    // end marker its opening sign, and both carry (R). Each colon inside is doubled, so :chave
    // becomes ::chave and hh24::mi becomes hh24::::mi. That hides the parameters and can be undone
    // exactly by halving.
    const QStringList inativo = {
        QStringLiteral("select * from palun.clausula_in c"),
        QStringLiteral(" where 1 = 1"),
        QStringLiteral("/*CRITERIO-01(R) and c.chave = ::chave and to_char(c.data, 'hh24::::mi') = ::hora CRITERIO-01(R)*/"),
        QStringLiteral("/*CRITERIO-02(I)*/"),
        QStringLiteral("   and c.numero > :minimo"),
        QStringLiteral("/*CRITERIO-02(F)*/"),
        QStringLiteral("/*CRITERIO-01(R) or c.caracter = ::chave CRITERIO-01(R)*/"),
    };
    db::Query q;
    q.SQL().setLines(ativo);
    // These are chave, hora and minimo; chave is used twice but counts once.
    EXPECT_EQ(q.Params().Count(), 3);
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-01")}, false);
    EXPECT_EQ(q.SQL().lines(), inativo);
    EXPECT_EQ(q.Params().Count(), 1);  // only :minimo is left
    EXPECT_EQ(q.Params()[0].Name().toUpper(), QStringLiteral("MINIMO"));
    // Doubling the colons a second time would leave ::::chave, which a single switch back on could
    // not restore.
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-01")}, false);  // already off
    EXPECT_EQ(q.SQL().lines(), inativo);
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-01")}, true);
    EXPECT_EQ(q.SQL().lines(), ativo);
    // Changing the text must not open the query.
    EXPECT_FALSE(q.Active());

    // The names come in the opposite order to the text, and the block that spans several lines is
    // switched off too, which takes away the last parameter.
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-02"), QStringLiteral("CRITERIO-01")}, false);
    EXPECT_EQ(q.Params().Count(), 0);
    // A name without any block in the text is passed over without an error.
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-01"), QStringLiteral("CRITERIO-02"), QStringLiteral("NAO-EXISTE")}, true);
    EXPECT_EQ(q.SQL().lines(), ativo);
}

// With the end marker first there is no block to switch, so neither the markers nor the colon of
// :a may change.
TEST(Texto, EndMarkerBeforeTheStartLeavesTheTextAlone) {
    db::Query q;
    const QStringList texto = {QStringLiteral("/*B(F)*/ x = :a /*B(I)*/")};
    q.SQL().setLines(texto);
    AtivaBlocoSQL(q, {QStringLiteral("B")}, false);
    EXPECT_EQ(q.SQL().lines(), texto);
}

TEST(Texto, JoinAndSplitLines) {
    // The result is that of trimming each line and joining with one space: "a", an empty line and
    // "b" give two spaces between the letters.
    EXPECT_EQ(JuntaLinhas(QStringLiteral("  a  \r\n\r\nb")), QStringLiteral("a  b"));
    EXPECT_EQ(JuntaLinhas(QStringLiteral("\tlinha 1\nlinha 2\n")), QStringLiteral("linha 1 linha 2"));
    EXPECT_EQ(JuntaLinhas(QString()), QString());
    // Line breaks are dropped, not treated as separators, so "b" and "c" run together.
    EXPECT_EQ(SeparaTexto(QStringLiteral("a;b\r\nc"), QStringLiteral(";")), (QStringList{"a", "bc"}));
    // Each character of the second argument separates by itself, and the nothing between the two
    // semicolons is kept as an empty piece.
    EXPECT_EQ(SeparaTexto(QStringLiteral("1|2;;3"), QStringLiteral("|;")), (QStringList{"1", "2", "", "3"}));
    EXPECT_EQ(SeparaTexto(QStringLiteral("abc"), QString()), QStringList{"abc"});
}

TEST(Texto, IifAndMonthNames) {
    EXPECT_EQ(IifVariant(true, 1, 2), QVariant(1));
    EXPECT_EQ(IifVariant(0, 1, 2), QVariant(2));
    // Conditions may arrive as text: "True" counts as true and "0" as false.
    EXPECT_EQ(IifVariant(QStringLiteral("True"), QStringLiteral("s"), QStringLiteral("n")), QVariant(QStringLiteral("s")));
    EXPECT_EQ(IifVariant(QStringLiteral("0"), QStringLiteral("s"), QStringLiteral("n")), QVariant(QStringLiteral("n")));
    // A null or unreadable condition raises instead of quietly counting as false.
    EXPECT_THROW(IifVariant(QVariant(), 1, 2), core::EConvertError);
    EXPECT_THROW(IifVariant(QStringLiteral("talvez"), 1, 2), core::EConvertError);
    EXPECT_EQ(NomeMes(1), QStringLiteral("Janeiro"));
    EXPECT_EQ(NomeMes(3), QStringLiteral("Março"));
    EXPECT_EQ(NomeMes(12), QStringLiteral("Dezembro"));
    // Numbers outside 1 to 12 give an empty name, not an error.
    EXPECT_EQ(NomeMes(0), QString());
    EXPECT_EQ(NomeMes(13), QString());
}

// A workstation (its own settings file) on the installation's database.
class Cifra : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings file is chosen before the library is made and let go only after it is
        // freed, so the library lives wholly on the temporary file.
        estacao(QStringLiteral("estacao1"));
        lib_ = std::make_unique<testing_frame::LibraryOnDatabase>();
    }
    void TearDown() override {
        lib_.reset();
        core::Settings::setFileForTests({});
    }
    // Only the settings file changes while the database stays, which lets one process play two
    // workstations.
    void estacao(const QString& nome) { core::Settings::setFileForTests(dir_.filePath(nome + QStringLiteral(".ini"))); }
    QTemporaryDir dir_;
    std::unique_ptr<testing_frame::LibraryOnDatabase> lib_;
};

TEST_F(Cifra, EveryByteValueSurvivesTheRoundTrip) {
    QString todos;
    // Zero is left out because the scrambler refuses it.
    for (int c = 1; c <= 255; ++c) todos += QChar(c);
    for (const QString& chave : {QString(), QStringLiteral("extra")}) {
        SCOPED_TRACE(testing::Message() << chave.toStdString());
        const QString cifrado = CifraTexto(QStringLiteral("E"), todos, chave);
        // Two hex digits for the seed, then two for each of the 255 characters: 512 in all.
        ASSERT_EQ(cifrado.size(), 2 + 2 * 255);
        EXPECT_EQ(cifrado, cifrado.toUpper());
        EXPECT_EQ(CifraTexto(QStringLiteral("D"), cifrado, chave), todos);
        // Reading accepts lower-case hex although writing gives upper case.
        EXPECT_EQ(CifraTexto(QStringLiteral("D"), cifrado.toLower(), chave), todos);
    }
}

// A seed of 255 before the character 255 once read back as a zero.
TEST_F(Cifra, TheLastByteValueAfterTheHighestSeedSurvives) {
    const QString texto = QString(QChar(255)) + QChar(255);
    QString cifrado;
    // The first two digits are the seed, which changes from call to call, so the text is scrambled
    // again until the seed comes out as FF. If seeds fall evenly over 256 values, 20000 tries will
    // practically never miss it.
    for (int i = 0; i < 20000 && !cifrado.startsWith(QLatin1String("FF")); ++i) cifrado = CifraTexto(QStringLiteral("E"), texto, QString());
    // Without this check, a loop that ran out of tries would let the test pass on some other seed.
    ASSERT_TRUE(cifrado.startsWith(QLatin1String("FF"))) << cifrado.toStdString();
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), cifrado, QString()), texto);
}

TEST_F(Cifra, SeedsDifferAndTheKeyMatters) {
    const QString texto = QStringLiteral("0012;0345;0789");
    QStringList vistos;
    for (int i = 0; i < 8; ++i) {
        const QString c = CifraTexto(QStringLiteral("E"), texto, {});
        EXPECT_EQ(CifraTexto(QStringLiteral("D"), c, {}), texto);
        vistos << c;
    }
    vistos.removeDuplicates();
    // Seeds may repeat by chance, so the eight results need not all differ; a fixed seed would
    // leave just one.
    EXPECT_GT(vistos.size(), 1);
    // A wrong key gives a different text and raises nothing, so a caller cannot tell from an
    // exception that the key was wrong.
    EXPECT_NE(CifraTexto(QStringLiteral("D"), vistos[0], QStringLiteral("outra")), texto);

    // The built-in part is the database's: another value reads nothing of the first.
    db::execSql(lib_->conn(), QStringLiteral("update palun.valor_instalacao set valor = 'Outra chave da instalacao'"));
    EXPECT_NE(CifraTexto(QStringLiteral("D"), vistos[0], {}), texto);
    // The changed key is in use at once, without making the library anew, and works in both
    // directions.
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), CifraTexto(QStringLiteral("E"), texto, {}), {}), texto);
}

TEST_F(Cifra, EveryWorkstationOfTheDatabaseReadsTheSameTexts) {
    const QString texto = QStringLiteral("0012;0345;0789");
    const QString cifrado = CifraTexto(QStringLiteral("E"), texto, {});
    // The first scrambling stored the key in the database.
    EXPECT_EQ(lib_->conta(QStringLiteral("select count(*) from palun.valor_instalacao where nome = 'CHAVE_CIFRA'")), 1);
    estacao(QStringLiteral("estacao2"));  // another user, another settings file
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), cifrado, {}), texto);
    EXPECT_FALSE(core::Settings().contains(QStringLiteral("Cifra/Chave")));  // nothing per user
    // Reading from the second workstation added no key of its own.
    EXPECT_EQ(lib_->conta(QStringLiteral("select count(*) from palun.valor_instalacao")), 1);
}

TEST_F(Cifra, AWorkstationsFormerKeyBecomesTheInstallationsAtItsFirstUse) {
    // "AB" as this workstation scrambled it with its own key (seed 0): 65 xor 'C', then
    // (2 + 66) xor 'h'.
    const QString antiga = QStringLiteral("Chave antiga desta estacao, de quarenta e sete!");
    // The setting must be there before the first CifraTexto, because that call decides the
    // installation's key.
    core::Settings().setValue(QStringLiteral("Cifra/Chave"), antiga);
    // Read back, 02 xor 'C' (67) is 65, less the seed 0 gives 'A'. Then 2C, which is 44, xor 'h'
    // (104) is 68, less the 2 before it gives 66, 'B'.
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), QStringLiteral("00022C"), {}), QStringLiteral("AB"));
    // Reading alone was enough to move the key into the database.
    EXPECT_EQ(core::VarToStr(db::selectValue(lib_->conn(), QStringLiteral("select valor from palun.valor_instalacao"))), antiga);
    // Once the database has its key, a workstation's own setting changes nothing.
    estacao(QStringLiteral("estacao2"));
    core::Settings().setValue(QStringLiteral("Cifra/Chave"), QStringLiteral("outra"));
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), QStringLiteral("00022C"), {}), QStringLiteral("AB"));
}

TEST(CifraSemBanco, RaisesWithoutTheDatabase) {
    // Closes whatever library an earlier test may have left, so that there is surely no database
    // to take the key from.
    LibExit();
    EXPECT_THROW(CifraTexto(QStringLiteral("E"), QStringLiteral("x"), {}), core::Exception);
    // An unknown operation is answered with an empty text even without a database, so it does not
    // get as far as needing the key.
    EXPECT_EQ(CifraTexto(QStringLiteral("X"), QStringLiteral("x"), {}), QString());
}

TEST_F(Cifra, EdgesAndRefusals) {
    EXPECT_EQ(ChaveCifraInstalacao().size(), 47);
    const QString vazio = CifraTexto(QStringLiteral("E"), QString(), {});
    // An empty text still carries its seed, hence two digits.
    EXPECT_EQ(vazio.size(), 2);
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), vazio, {}), QString());
    // The operation letter is case-sensitive: "e" counts as unknown.
    EXPECT_EQ(CifraTexto(QStringLiteral("e"), QStringLiteral("x"), {}), QString());
    EXPECT_EQ(CifraTexto(QStringLiteral("X"), QStringLiteral("x"), {}), QString());
    // In turn: a digit that is not hex, an odd length, no seed at all, and a sign that a lenient
    // number parser would let through.
    for (const char* ruim : {"0G12", "ABC", "", "+1"}) {
        SCOPED_TRACE(testing::Message() << ruim);
        EXPECT_THROW(CifraTexto(QStringLiteral("D"), QString::fromLatin1(ruim), {}), core::EConvertError) << ruim;
    }
    // Codes the scheme cannot carry are refused instead of coming back changed.
    EXPECT_THROW(CifraTexto(QStringLiteral("E"), QStringLiteral("€"), {}), core::EConvertError);
    // Zero is refused as well, which is why the round trip of all values starts at 1.
    EXPECT_THROW(CifraTexto(QStringLiteral("E"), QString(QChar(0)), {}), core::EConvertError);
}

}  // namespace
