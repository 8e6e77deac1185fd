// Errors in blocks: SELECT INTO, handlers, RAISE, RAISE_APPLICATION_ERROR, and the
// constructs left out of the subset.
#include "BlockFixture.h"

namespace {

using core::VarToFloat;
using BlockErrors = BlockTest;

// The filter picks the outcome: 30 matches one row, 99 none and 10 two.
TEST_F(BlockErrors, SelectIntoNeedsExactlyOneRow) {
    insertRows({{1, 10}, {2, 10}, {3, 30}});
    const QString sql = QStringLiteral("DECLARE v NUMBER; BEGIN SELECT VALOR INTO v FROM T WHERE VALOR = :valor; :v := v; END;");
    // A code of -1 with an empty message is what failure() gives when the block raised nothing.
    struct Case {
        int valor;
        int code;
        const char* message;
    } cases[] = {{30, -1, ""}, {99, 1403, "ORA-01403: no data found"},
                 {10, 1422, "ORA-01422: exact fetch returns more than requested number of rows"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valor);
        const core::EDatabaseError e = failure(sql, {{"valor", c.valor}});
        EXPECT_EQ(e.ErrorCode(), c.code);
        EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
    // failure() shows only that the block ran, so it runs again to read the value. The statement
    // is a temporary that lives until the end of this expression, long enough for out().
    EXPECT_EQ(VarToFloat(out(*run(sql, {{"valor", 30}}), "V")), 30);
    // One column for two INTO targets is an error of its own, though row 1 exists.
    EXPECT_EQ(failure(QStringLiteral("DECLARE a NUMBER; b NUMBER; BEGIN SELECT VALOR INTO a, b FROM T WHERE ID = 1; END;")).ErrorCode(), 947);
}

TEST_F(BlockErrors, HandlersCatchByNameAndSeeSqlcode) {
    insertRows({{1, 10}, {2, 10}});
    // Each inner block handles its own error, so control goes on to the next one and a single run
    // covers all three.
    auto st = run(QStringLiteral(
        "DECLARE v NUMBER;\n"
        "BEGIN\n"
        "  BEGIN SELECT VALOR INTO v FROM T WHERE ID = 7;\n"
        "  EXCEPTION WHEN TOO_MANY_ROWS THEN :a := 'muitas'; WHEN NO_DATA_FOUND THEN :a := 'nenhuma'; :codigo := SQLCODE;\n"
        "  END;\n"
        "  BEGIN SELECT VALOR INTO v FROM T;\n"
        "  EXCEPTION WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN :b := SQLERRM;\n"
        "  END;\n"
        "  BEGIN INSERT INTO T (ID, NOME) VALUES (1, 'repetido');\n"
        "  EXCEPTION WHEN DUP_VAL_ON_INDEX THEN :c := SQLCODE;\n"
        "  END;\n"
        "END;"));
    EXPECT_EQ(out(*st, "A").toString(), QStringLiteral("nenhuma"));
    // Inside a handler NO_DATA_FOUND has SQLCODE 100, while the same error leaving a block carries
    // 1403.
    EXPECT_EQ(VarToFloat(out(*st, "CODIGO")), 100);
    EXPECT_TRUE(out(*st, "B").toString().startsWith(QStringLiteral("ORA-01422")));
    // SQLCODE is negative for server errors, here the unique key violation ORA-00001. It is not
    // the -1 that failure() uses for no error.
    EXPECT_EQ(VarToFloat(out(*st, "C")), -1);
}

TEST_F(BlockErrors, RaiseApplicationErrorCarriesCodeAndText) {
    // The block raises negative numbers, but the exception carries them as positive: -20000 - 2
    // raises -20002 and arrives as 20002.
    struct Case {
        const char* sql;
        int code;
        const char* message;
    } cases[] = {
        {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'Nota já fechada'); END;", 20001, "ORA-20001: Nota já fechada"},
        {"BEGIN raise_application_error(-20000 - :n, 'Item ' || :n || ' sem valor'); END;", 20002, "ORA-20002: Item 2 sem valor"},
        // A handler that does not match lets the error through; RAISE; re-raises the one being handled.
        {"BEGIN BEGIN RAISE_APPLICATION_ERROR(-20005, 'x'); EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END; END;", 20005, "ORA-20005: x"},
        {"BEGIN RAISE_APPLICATION_ERROR(-20007, 'y'); EXCEPTION WHEN OTHERS THEN INSERT INTO T (ID, NOME) VALUES (1, 'h'); RAISE; END;",
         20007, "ORA-20007: y"},
        {"DECLARE e EXCEPTION; BEGIN RAISE e; END;", 6510, "ORA-06510: PL/SQL: unhandled user-defined exception"},
        {"BEGIN RAISE_APPLICATION_ERROR(-1, 'z'); END;", 21000,
         "ORA-21000: error number argument to raise_application_error of -1 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The bind n goes to every case, though only the second text uses it.
        const core::EDatabaseError e = failure(QString::fromUtf8(c.sql), {{"n", 2}});
        EXPECT_EQ(e.ErrorCode(), c.code);
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count(*conn_), 0);  // the handler's insert went with the failing block
    auto st = run(QStringLiteral("DECLARE e EXCEPTION; BEGIN RAISE e; EXCEPTION WHEN e THEN :r := SQLCODE; END;"));
    // A user-defined exception has SQLCODE 1 when handled by name; left unhandled, as in the cases
    // above, it comes out as 6510.
    EXPECT_EQ(VarToFloat(out(*st, "R")), 1);
}

TEST_F(BlockErrors, ValuesThatDoNotFitTheirVariablesAreValueErrors) {
    // Six characters for VARCHAR2(3), a text that is no number, and NULL for a NOT NULL variable
    // all end in the same code, 6502.
    for (const char* sql : {"DECLARE v VARCHAR2(3); BEGIN v := 'quatro'; END;",
                            "DECLARE v NUMBER; BEGIN v := 'doze'; END;",
                            "DECLARE v NUMBER NOT NULL := 1; BEGIN v := NULL; END;"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(failure(QString::fromLatin1(sql)).ErrorCode(), 6502);
    }
    // A comma is taken as the decimal separator when text is converted to a number.
    auto st = run(QStringLiteral("DECLARE v NUMBER; BEGIN v := '12,5'; :v := v; END;"));
    EXPECT_DOUBLE_EQ(VarToFloat(out(*st, "V")), 12.5);
}

TEST_F(BlockErrors, TextsOutsideTheSubsetAreRefusedAtPrepareNamingTheConstruct) {
    // Positions count from 1: in the first text WHILE follows "BEGIN ", six characters, hence
    // column 7. The fragments without a position leave it unchecked.
    struct Case {
        const char* sql;
        const char* fragment;
    } cases[] = {
        {"BEGIN WHILE 1 = 1 LOOP NULL; END LOOP; END;", "line 1, column 7: PL/SQL não suportado: WHILE"},
        {"BEGIN\n  EXECUTE IMMEDIATE 'DROP TABLE T';\nEND;", "line 2, column 3: PL/SQL não suportado: EXECUTE"},
        {"DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN NULL; END;", "PL/SQL não suportado: declaração CURSOR"},
        {"DECLARE v NUMBER; BEGIN UPDATE T SET VALOR = 1 RETURNING VALOR INTO v; END;", "PL/SQL não suportado: RETURNING INTO"},
        {"BEGIN teste.nao_existe(1); END;", "PLS-00201: identifier 'TESTE.NAO_EXISTE' must be declared"},
        {"BEGIN IF 1 = 1 THEN NULL; END; END;", "PLS-00103: Encountered the symbol \";\" when expecting IF"},
        {"BEGIN SELECT 1 FROM DUAL; END;", "PLS-00428"},
        {"DECLARE c CONSTANT NUMBER := 1; BEGIN c := 2; END;", "PLS-00363"},
        {"BEGIN RAISE; END;", "PLS-00367"},
        {"BEGIN :x := 1;", "PLS-00103"},
        {"LOOP NULL; END LOOP;\n", "line 1, column 1: PLS-00103"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            // Only prepared, not executed, so a refusal put off until execute would show up here
            // as a failure.
            server::prepareBlock(*conn_, QString::fromUtf8(c.sql));
            ADD_FAILURE() << "prepared";
        } catch (const core::EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), 6550);
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-06550: "))) << e.Message().toStdString();
            // A search inside the message, because the line and column stand between the ORA-06550
            // prefix and the PLS code.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.fragment))) << e.Message().toStdString();
        }
    }
}

TEST_F(BlockErrors, DeepNestingAndEndlessLoopsEndWithAClearError) {
    // Builds n openings, the middle and n closings: repeat("(", 2, "1", ")") gives ((1)).
    auto repeat = [](const char* open, int n, const char* middle, const char* close) {
        QString s;
        for (int i = 0; i < n; ++i) s += QLatin1String(open);
        s += QLatin1String(middle);
        for (int i = 0; i < n; ++i) s += QLatin1String(close);
        return s;
    };
    // The name serves as the trace, since a text with 10000 levels would flood the output.
    struct LimitCase {
        const char* name;
        QString sql;
        int code;
        const char* says;
    };
    // Nested blocks and IFs are refused with 6550 and nested parentheses with 22813, while loops
    // stop with 1013 after too many turns. The range's upper bound does not fit in 32 bits. In the
    // last case WHEN OTHERS stands inside the loop and still must not swallow the limit's error.
    const LimitCase cases[] = {
        {"nested BEGIN", repeat("BEGIN ", 10000, "NULL;", " END;"), 6550, "aninhados"},
        {"nested IF", QStringLiteral("BEGIN ") + repeat("IF 1 = 1 THEN ", 10000, "NULL;", " END IF;") + QStringLiteral(" END;"),
         6550, "aninhados"},
        {"nested parentheses", QStringLiteral("DECLARE n NUMBER; BEGIN n := ") + repeat("(", 10000, "1", ")") +
                                   QStringLiteral("; END;"),
         22813, "parênteses"},
        {"a loop that never ends", QStringLiteral("BEGIN LOOP NULL; END LOOP; END;"), 1013, "voltas"},
        {"a range without end", QStringLiteral("BEGIN FOR i IN 1 .. 1000000000000 LOOP NULL; END LOOP; END;"), 1013, "voltas"},
        {"a loop caught by its own handler",
         QStringLiteral("BEGIN LOOP BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; END;"), 1013, "voltas"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = failure(c.sql);
        EXPECT_EQ(e.ErrorCode(), c.code);
        // Cut to 300 characters because a message may be very long.
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.says))) << e.Message().left(300).toStdString();
    }
    // Well inside the limits, both run.
    EXPECT_EQ(failure(repeat("BEGIN ", 200, "NULL;", " END;")).ErrorCode(), -1);
    // A lower limit on turns must still let 100000 through, or legitimate long loops would break.
    EXPECT_EQ(failure(QStringLiteral("DECLARE n NUMBER := 0; BEGIN LOOP n := n + 1; EXIT WHEN n = 100000; END LOOP; END;"))
                  .ErrorCode(),
              -1);
}

}  // namespace
