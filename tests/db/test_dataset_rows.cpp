// Row storage of the datasets: stored values keep their exact type, and rows spread
// over many storage blocks keep their cached changes, bookmarks and old values.
#include "test_dataset_fixture.h"

#include "platform/db/Utf8Text.h"
#include "platform/db/DataSetRows.h"

#include <cstring>
#include <QDate>

using namespace db;

namespace {

// Checks that nothing is lost on the ways in and out of a cell: set, copy, move and take. A
// moved-from cell must read as null.
TEST(Cell, KeepsEveryValueWithItsTypeAndNullness) {
    // The list holds values that are easy to confuse: an invalid variant and a typed null, a null
    // string and an empty one, an int and a 64-bit integer, a date-time and a QDate.
    const QList<Variant> values = {Variant(),
                                   QVariant::fromValue<qlonglong>(-7),
                                   Variant(2.5),
                                   core::VarFromDateTime(core::TDateTime(46000.5)),
                                   Variant(true),
                                   Variant(QString()),
                                   Variant(QStringLiteral("")),
                                   Variant(QStringLiteral("Ação")),
                                   Variant(QByteArray("\x01\x02", 2)),
                                   Variant(42),  // int, not qlonglong
                                   Variant(QDate(2024, 5, 1)),
                                   Variant(QMetaType::fromType<qlonglong>())};  // a typed Null
    for (const Variant& v : values) {
        SCOPED_TRACE(v.typeName() ? v.typeName() : "invalid");
        Cell c;
        c.set(v);
        EXPECT_EQ(c.value(), v);
        // QVariant equality converts between numeric types, so 42 as int equals 42 as qlonglong;
        // only the type check tells them apart.
        EXPECT_EQ(c.value().metaType(), v.metaType());
        EXPECT_EQ(c.isNull(), core::VarIsNull(v));
        Cell copy = c, moved;
        moved = std::move(c);
        EXPECT_EQ(copy.value(), v);
        EXPECT_EQ(moved.value(), v);
        EXPECT_TRUE(c.isNull());
        Variant source = v;
        Cell taken;
        taken.take(source);
        EXPECT_EQ(taken.value(), v);
    }
}

// Fetched texts live in the store's text blocks: kept whole across blocks (and when
// longer than one), shared when repeated, and any copy or move out of a cell is its own.
TEST(TextStore, KeptTextsStayWholeAndCopiesOutliveTheStore) {
    const QStringList texts = {QStringLiteral("Fornecedor de carnes 1 Ltda"), QStringLiteral("São Paulo"),
                               QString(5000, QLatin1Char('x')), QStringLiteral("Ação \U0001F600")};
    auto store = std::make_unique<TextStore>();
    std::vector<Cell> cells(6000);
    std::vector<QByteArray> bytes;
    for (size_t i = 0; i < cells.size(); ++i) {
        // The index makes each text unique: cell 7 gets text 7 % 4 = 3 with "7" appended. A fourth
        // of the cells hold more than 5000 bytes.
        const QByteArray b = texts[int(i % texts.size())].toUtf8() + QByteArray::number(qulonglong(i));
        // The cell receives the address that keep returned, not that of b, so it reads bytes held
        // by the store.
        cells[i].setUtf8(store->keep(b.constData(), int(b.size())), int(b.size()));
        bytes.push_back(b);
    }
    const QByteArray repeated = texts[1].toUtf8();
    Cell shared, sharedToo;
    shared.setShared(store->share(repeated.constData(), int(repeated.size())));
    sharedToo = shared;
    const quint32 before = store->generation();
    // Read back only after all texts are kept, so a later block that disturbed an earlier one
    // would show.
    for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(cells[i].string(), QString::fromUtf8(bytes[i])) << i;
    EXPECT_EQ(cells[7].value(), Variant(QString::fromUtf8(bytes[7])));
    EXPECT_EQ(shared.text(), texts[1]);
    // Copy and move happen while the store still holds the bytes. After clear and reset, only
    // cells made by copy or move and the emptied cells[2] are read.
    Cell copy = cells[3], moved = std::move(cells[2]), assigned;
    assigned = shared;
    store->clear();
    EXPECT_NE(store->generation(), before);
    store.reset();
    EXPECT_EQ(copy.kind(), Cell::Text);
    EXPECT_EQ(copy.text(), QString::fromUtf8(bytes[3]));
    EXPECT_EQ(moved.text(), QString::fromUtf8(bytes[2]));
    EXPECT_TRUE(cells[2].isNull());
    EXPECT_EQ(assigned.text(), texts[1]);
    EXPECT_EQ(sharedToo.text(), texts[1]);
}

// A dataset's texts read back the same after edits, a cancel, and once it is closed.
TEST_F(DataSetTest, FetchedTextsReadBackAfterEditsAndClose) {
    // Adds SEQ 5 to 3000, 2996 rows: the 995 below 1000 get a distinct text each, the other 2001
    // share 'S'.
    conn_->execRaw("WITH RECURSIVE C(X) AS (SELECT 5 UNION ALL SELECT X + 1 FROM C WHERE X < 3000) "
                   "INSERT INTO NOTA SELECT X, X, CASE WHEN X < 1000 THEN 'Série ' || X ELSE 'S' END, X * 0.5, 46000, 'A', 1 FROM C");
    Query q{QStringLiteral("Q_Nota")};
    UpdateSql u{QStringLiteral("Upd_Nota")};
    setUpNota(q, u);
    q.Open();
    std::vector<QString> read;
    Field& serie = q.FieldByName(QStringLiteral("SERIE"));
    for (q.First(); !q.Eof(); q.Next()) read.push_back(serie.AsString());
    ASSERT_GE(read.size(), size_t(2996));
    const size_t first = read.size() - 2996;  // the fixture's own rows come before
    // With first = 4, read[4] is "Série 5" and read[998] is "Série 999"; from read[999] on, where
    // i - first reaches 995, the text is "S".
    for (size_t i = first; i < read.size(); ++i)
        ASSERT_EQ(read[i], i - first < 995 ? QStringLiteral("Série %1").arg(i - first + 5) : QStringLiteral("S")) << i;
    q.First();
    // Moving 4 rows on from SEQ 1 lands on SEQ 5.
    q.MoveBy(int(first));
    q.Edit();
    serie.setAsString(QStringLiteral("Outra"));
    q.Cancel();
    EXPECT_EQ(serie.AsString(), QStringLiteral("Série 5"));
    q.Close();
    EXPECT_EQ(read[first], QStringLiteral("Série 5"));
    EXPECT_EQ(read.back(), QStringLiteral("S"));
}

// Opens the invoice list over 5000 rows: the fixture's 4 and SEQ 5 to 5000, whose VALOR is SEQ *
// 0.5 and whose SERIE is 'S' plus SEQ % 3. The tests rely on these formulas for their expected
// values.
class ManyRows : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        conn_->execRaw("WITH RECURSIVE C(X) AS (SELECT 5 UNION ALL SELECT X + 1 FROM C WHERE X < 5000) "
                       "INSERT INTO NOTA SELECT X, X, 'S' || (X % 3), X * 0.5, 46000 + X % 7, 'A', 1 FROM C");
        setUpNota(q, u);
        q.Open();
    }
    Query q{QStringLiteral("Q_Nota")};
    UpdateSql u{QStringLiteral("Upd_Nota")};
};

TEST_F(ManyRows, CachedChangesAcrossBlocksAndCancelUpdates) {
    struct Change { int seq; double valor; };
    // One fixture row and two generated ones far apart, so that the changes fall in distant parts
    // of the storage.
    const Change changes[] = {{2, 1.25}, {1500, 2.5}, {4999, 3.75}};
    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message() << c.seq);
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), c.seq));
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR")).setAsFloat(c.valor);
        q.Post();
    }
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 3000));
    const Bookmark deleted = q.GetBookmark();
    q.Delete();
    q.Append();
    q.FieldByName(QStringLiteral("SEQ")).setAsInteger(9000);
    q.Post();
    EXPECT_EQ(q.RecordCount(), 5000);  // 4 + 4996 fetched, one deleted, one inserted

    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message() << c.seq);
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), c.seq));
        Field& valor = q.FieldByName(QStringLiteral("VALOR"));
        EXPECT_DOUBLE_EQ(valor.AsFloat(), c.valor);
        EXPECT_DOUBLE_EQ(valor.NewValue().toDouble(), c.valor);
        // The value before the edit: 20 for fixture row 2, then 1500 * 0.5 = 750 and 4999 * 0.5 =
        // 2499.5 for the others.
        const double stored = c.seq <= 4 ? (c.seq == 2 ? 20 : 0) : c.seq * 0.5;
        EXPECT_DOUBLE_EQ(valor.OldValue().toDouble(), stored);
        EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Modified);
    }
    EXPECT_FALSE(q.BookmarkValid(deleted));

    // Undoes all three kinds of change at once: the inserted row leaves and the deleted one
    // returns, so the count is 5000 again and the bookmark taken before the delete is valid once
    // more.
    q.CancelUpdates();
    EXPECT_EQ(q.RecordCount(), 5000);
    EXPECT_TRUE(q.BookmarkValid(deleted));
    EXPECT_FALSE(q.Locate(QStringLiteral("SEQ"), 9000));
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 1500));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 750);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SERIE")).AsString(), QStringLiteral("S0"));
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(ManyRows, WriteOutsideTheDatasetLeavesTheOpenResultAsItWas) {
    q.MoveBy(10);
    const Bookmark b = q.GetBookmark();
    // These statements bypass the dataset, which goes on showing its fetched rows: SEQ 4000 still
    // reads 'S1' because 4000 % 3 = 1, and the new row counts only after Refresh.
    execSql(*conn_, QStringLiteral("INSERT INTO NOTA (SEQ, NUMERO) VALUES (6000, 1)"));
    execSql(*conn_, QStringLiteral("UPDATE NOTA SET SERIE = 'Z' WHERE SEQ = 4000"));
    EXPECT_EQ(q.RecordCount(), 5000);
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 4000));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SERIE")).AsString(), QStringLiteral("S1"));
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ")).AsInteger(), 11);
    q.Refresh();
    EXPECT_EQ(q.RecordCount(), 5001);
}

}  // namespace

namespace {

// Texts that are not well-formed UTF-8 (legacy Latin-1 bytes, overlong forms, surrogates,
// lead bytes beyond U+10FFFF, cut sequences) read as Qt decodes them, never as another text.
TEST(Utf8Text, MalformedTextsDecodeAsQtDoes) {
    const char* casos[] = {"Jos\xE9", "\xE9", "caf\xC3", "\xF8\x80\x80\x80", "\xC0\x81", "\xE0\x80\xAF", "\xED\xA0\x80",
                           "\xF4\x90\x80\x80", "\x80x", "ok \xC3\xA9 \xF0\x9F\x98\x80"};
    for (const char* c : casos) {
        SCOPED_TRACE(testing::Message() << c);
        // Qt's own decoder supplies the expected text, so no replacement characters are spelled
        // out here. strlen gives the full length since no entry contains a zero byte.
        const int len = int(std::strlen(c));
        EXPECT_EQ(db::fromUtf8(c, len), QString::fromUtf8(c, len)) << c;
    }
}

}  // namespace
