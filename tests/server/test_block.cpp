// Anonymous blocks: variables, binds, calls of server procedures, control flow.
#include "BlockFixture.h"

#include "server/Registry.h"

namespace {

using core::VarToFloat;
using db::Variant;
using Blocks = BlockTest;

// The blocks spell these names in other cases than they are registered in, so the lookup has to
// ignore case. The handler gets the argument list by reference: what it assigns to a[i] is what
// the block's variable or bind receives. Call this before prepareBlock, which already refuses a
// call to an undeclared name.
void registerTestProcedures() {
    auto& r = server::Registry::instance();
    // IN OUT: adds one to its argument.
    r.addProcedure(QStringLiteral("teste.pkg_bloco.incrementa"), 1,
                   [](server::CallContext&, QList<Variant>& a) { a[0] = VarToFloat(a[0]) + 1; });
    // IN, OUT: the double of the first into the second.
    r.addProcedure(QStringLiteral("TESTE.PKG_BLOCO.DOBRA"), 2,
                   [](server::CallContext&, QList<Variant>& a) { a[1] = VarToFloat(a[0]) * 2; });
    // No arguments: writes a row on the caller's session.
    r.addProcedure(QStringLiteral("teste.marca"), 0, [](server::CallContext& c, QList<Variant>&) {
        // Writing through the caller's connection puts the row in the session that runs the block.
        db::execSql(c.connection, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (99, 'marca')"));
    });
}

TEST_F(Blocks, BindVariablesAreDistinctUpperCaseInOrderOfFirstUse) {
    // Five uses fold into three names, since Saida, SAIDA and saida count as one. Nothing is
    // executed here: the names are known from prepare on.
    auto st = server::prepareBlock(*conn_, QStringLiteral("BEGIN :Saida := :entrada; :SAIDA := :saida || :Outra; END;"));
    EXPECT_EQ(st->paramNames(), (QStringList{"SAIDA", "ENTRADA", "OUTRA"}));
    EXPECT_FALSE(st->isSelect());
    EXPECT_EQ(st->columnCount(), 0);
}

TEST_F(Blocks, OutAndInOutArgumentsReachVariablesAndBinds) {
    registerTestProcedures();
    // v goes from 5 to 6, so dobra(v) gives 12. The expression v + 1 can be passed because that
    // argument is IN, and dobra(7) gives 14.
    auto st = server::prepareBlock(*conn_, QStringLiteral(
        "DECLARE\n"
        "  v NUMBER := 5;\n"
        "BEGIN\n"
        "  teste.pkg_bloco.incrementa(v);          -- v is IN OUT\n"
        "  Teste.Pkg_Bloco.Dobra(v, :dobro);       -- :dobro is OUT\n"
        "  teste.pkg_bloco.dobra(v + 1, :seguinte);\n"
        "  teste.pkg_bloco.incrementa(:contador);\n"
        "  :v := v;\n"
        "  teste.marca;\n"
        "END;"));
    st->bind(QStringLiteral("contador"), 41, db::FieldType::Float, db::ParamDirection::InputOutput);
    // An OUT bind needs no input, so it gets an empty value. V and SEGUINTE are not bound at all
    // and can still be read after execute.
    st->bind(QStringLiteral("dobro"), Variant(), db::FieldType::Float, db::ParamDirection::Output);
    st->execute();
    EXPECT_EQ(VarToFloat(out(*st, "V")), 6);
    EXPECT_EQ(VarToFloat(out(*st, "DOBRO")), 12);
    EXPECT_EQ(VarToFloat(out(*st, "SEGUINTE")), 14);
    EXPECT_EQ(VarToFloat(out(*st, "CONTADOR")), 42);
    EXPECT_EQ(count(*conn_, QStringLiteral("ID = 99")), 1);

    // Run again with new values: the variables start afresh, the binds take the new input.
    db::execSql(*conn_, QStringLiteral("DELETE FROM T"));
    // Only contador is bound again. T was emptied first because its ID is unique: the second run
    // inserts row 99 once more.
    st->bind(QStringLiteral("contador"), 1, db::FieldType::Float, db::ParamDirection::InputOutput);
    st->execute();
    // A variable kept from the first run would give 7 here, and a bind that kept its result would
    // give 43 below.
    EXPECT_EQ(VarToFloat(out(*st, "V")), 6);
    EXPECT_EQ(VarToFloat(out(*st, "CONTADOR")), 2);
}

TEST_F(Blocks, IfElsifElseChoosesTheFirstTrueBranch) {
    // grande is computed from :n in the DECLARE part. With a null :n the comparison is null, not
    // true or false, so the IS NULL test comes first and settles that case.
    const QString sql = QStringLiteral(
        "DECLARE grande BOOLEAN := :n > 10; BEGIN\n"
        "  IF :n IS NULL THEN :r := 'nulo';\n"
        "  ELSIF grande THEN :r := 'grande';\n"
        "  ELSIF :n > 0 AND NOT grande THEN :r := 'pequeno';\n"
        "  ELSE :r := 'zero ou menos';\n"
        "  END IF;\n"
        "END;");
    // 11 makes grande true and stops at the second branch; 3 fails it and passes :n > 0; 0 and
    // -2.5 fail every condition and reach ELSE.
    const std::pair<Variant, const char*> cases[] = {
        {Variant(), "nulo"}, {11, "grande"}, {3, "pequeno"}, {0, "zero ou menos"}, {-2.5, "zero ou menos"}};
    // Prepared once and executed for each case, so grande must be computed afresh from the new :n
    // on every run.
    auto st = server::prepareBlock(*conn_, sql);
    for (const auto& [n, expected] : cases) {
        SCOPED_TRACE(expected);
        st->bind(QStringLiteral("N"), n);
        st->execute();
        EXPECT_EQ(out(*st, "R").toString(), QString::fromUtf8(expected));
    }
}

TEST_F(Blocks, CursorForLoopReadsTheRowsAsTheyWereWhenItOpened) {
    // Row 1 lies below the minimum of 15; rows 2 and 3 pass it.
    insertRows({{1, 10}, {2, 20.5}, {3, 30}});
    auto st = run(QStringLiteral(
        "DECLARE total NUMBER := 0; n PLS_INTEGER := 0;\n"
        "BEGIN\n"
        "  FOR r IN (SELECT ID, VALOR FROM T WHERE VALOR > :minimo ORDER BY ID) LOOP\n"
        "    total := total + r.valor;\n"
        "    n := n + 1;\n"
        "    INSERT INTO T (ID, NOME, VALOR) VALUES (r.id + 100, 'copia', r.Valor);\n"
        "  END LOOP;\n"
        "  :total := total; :n := n;\n"
        "END;"),
        {{"minimo", 15}});
    // 20.5 + 30. The copies, 102 and 103, also pass the filter and sort after the originals, so a
    // cursor that saw them would go on copying its own copies.
    EXPECT_DOUBLE_EQ(VarToFloat(out(*st, "TOTAL")), 50.5);
    EXPECT_EQ(VarToFloat(out(*st, "N")), 2);
    EXPECT_EQ(count(*conn_, QStringLiteral("NOME = 'copia'")), 2);
}

TEST_F(Blocks, RangeLoopsExitAndReturn) {
    auto st = run(QStringLiteral(
        "DECLARE s NUMBER := 0; i NUMBER := 0; BEGIN\n"
        "  FOR k IN 1..5 LOOP s := s + k; EXIT WHEN k = 3; END LOOP;\n"       // 1+2+3
        "  FOR k IN REVERSE 1 .. 2 LOOP s := s * 10 + k; END LOOP;\n"          // 621
        "  LOOP i := i + 1; IF i >= 4 THEN EXIT; END IF; END LOOP;\n"
        "  :s := s; :i := i;\n"
        "  RETURN;\n"
        "  :s := -1;\n"
        "END;"));
    // The first loop leaves 6, as EXIT WHEN comes after the addition. The reverse loop then takes
    // k = 2 (62) and k = 1 (621); upward it would give 612. RETURN keeps the -1 from being
    // assigned.
    EXPECT_EQ(VarToFloat(out(*st, "S")), 621);
    EXPECT_EQ(VarToFloat(out(*st, "I")), 4);
}

TEST_F(Blocks, NestedBlocksScopeTheirVariables) {
    // The inner v is initialised from the outer one, 1 + 1 = 2, as its own name does not yet hide
    // the outer v in its initialiser.
    auto st = run(QStringLiteral(
        "DECLARE v NUMBER := 1; c CONSTANT VARCHAR2(10) := 'fora';\n"
        "BEGIN\n"
        "  DECLARE v NUMBER := v + 1; BEGIN :dentro := v; END;\n"
        "  :fora := v; :c := c; \n"
        "  BEGIN NULL; END;\n"
        "END;"));
    EXPECT_EQ(VarToFloat(out(*st, "DENTRO")), 2);
    // The inner v ended with its block, so the outer one still holds 1.
    EXPECT_EQ(VarToFloat(out(*st, "FORA")), 1);
    EXPECT_EQ(out(*st, "C").toString(), QStringLiteral("fora"));
}

TEST_F(Blocks, DateVariablesHoldDates) {
    // An hour other than midnight shows whether the time of day survives the arithmetic.
    const core::TDateTime day = core::TDateTime::fromParts(2026, 12, 16, 6, 0);
    auto st = run(QStringLiteral("DECLARE d DATE := :d; BEGIN d := d + 1; :r := d; END;"), {{"d", core::VarFromDateTime(day)}});
    const db::Variant r = out(*st, "R");
    // Fatal on purpose: the conversion below makes sense only for a date. Adding 1 to a date moves
    // it one day and keeps the hour.
    ASSERT_TRUE(core::VarIsDate(r));
    EXPECT_EQ(core::VarToDateTime(r).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(6, 0)));

    // A bind declared as a date takes what the block writes as a date.
    auto typed = server::prepareBlock(*conn_, QStringLiteral("BEGIN :r := :d + 2; END;"));
    typed->bind(QStringLiteral("d"), core::VarFromDateTime(day));
    typed->bind(QStringLiteral("r"), db::Variant(), db::FieldType::DateTime, db::ParamDirection::Output);
    typed->execute();
    ASSERT_TRUE(core::VarIsDate(out(*typed, "R")));
    EXPECT_EQ(core::VarToDateTime(out(*typed, "R")).toDateTime(), QDateTime(QDate(2026, 12, 18), QTime(6, 0)));
}

TEST_F(Blocks, NamesInStatementsAreColumnsFirstThenVariables) {
    insertRows({{1, 10}});
    // VALUES has no column in scope, so nome and valor there are the variables: 'novo' and 10 * 2
    // = 20. In the UPDATE the same names mean the columns of row 2.
    auto st = run(QStringLiteral(
        "DECLARE nome VARCHAR2(40) := 'novo'; valor NUMBER;\n"
        "BEGIN\n"
        "  SELECT VALOR INTO valor FROM T WHERE ID = 1;\n"
        "  INSERT INTO T (ID, NOME, VALOR) VALUES (2, nome, valor * 2);\n"
        "  UPDATE T SET NOME = nome || '!', VALOR = valor WHERE ID = 2;\n"
        "  :linhas := SQL%ROWCOUNT;\n"
        "END;"));
    EXPECT_EQ(VarToFloat(out(*st, "LINHAS")), 1);
    // Not a sum over the block: the INSERT and the UPDATE touch one row each, which would make 2.
    EXPECT_EQ(st->rowsAffected(), 1);
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT NOME FROM T WHERE ID = 2")), QStringLiteral("novo!"));
    // Inside a statement a column wins over a variable of the same name: VALOR = valor keeps the column.
    EXPECT_EQ(VarToFloat(db::selectValue(*conn_, QStringLiteral("SELECT VALOR FROM T WHERE ID = 2"))), 20);
}

}  // namespace
