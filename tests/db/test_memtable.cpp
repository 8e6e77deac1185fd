// Memory tables: declared structure, sort, copy by position, display texts and masks.
#include "test_dataset_fixture.h"

#include "platform/db/MemTable.h"

using namespace db;

namespace {

// The table is opened empty, with four fields in a fixed order. The order matters, as the copy
// test pairs fields by position.
class MemTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.addField(QStringLiteral("ProdutoPara"), FieldType::String);
        m.addField(QStringLiteral("Quantidade"), FieldType::Float).setDisplayFormat(QStringLiteral(",0.00"));
        m.addField(QStringLiteral("ProdutoValor"), FieldType::Float).setDisplayFormat(QStringLiteral("###,###,##0.00"));
        m.addField(QStringLiteral("id_item"), FieldType::Integer);
        m.Open();
    }
    // Appends and posts one complete row. The row counts as stored only after Post(), so tests can
    // sort or move right after this call.
    void add(const QString& produto, double qtd, double valor, int id) {
        m.Append();
        m.FieldByName(QStringLiteral("ProdutoPara")).setAsString(produto);
        m.FieldByName(QStringLiteral("Quantidade")).setAsFloat(qtd);
        m.FieldByName(QStringLiteral("ProdutoValor")).setAsFloat(valor);
        m.FieldByName(QStringLiteral("id_item")).setAsInteger(id);
        m.Post();
    }
    // Lists the rows in their present order, leaving out those a filter hides. It moves the cursor
    // and leaves it at the end, so a test that needs a certain row must position the table again
    // afterwards.
    QList<int> ids(DataSet& ds) {
        QList<int> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << int(ds.FieldByName(QStringLiteral("id_item")).AsInteger());
        return out;
    }
    MemTable m{QStringLiteral("RxMemoryData")};
};

// Each sort starts from the order the previous one left, and equal rows keep that order. Ignoring
// case, "A" (4) stays before "a" (2) because the first sort put it there. The last sort is
// descending and still keeps ties as they were: reversing an ascending result would give 2, 4, 1,
// 5, 3 instead.
TEST_F(MemTableTest, SortOnTwoFieldsKeepsEqualRowsInOrder) {
    add(QStringLiteral("B"), 2, 1, 1);
    add(QStringLiteral("a"), 5, 1, 2);
    add(QStringLiteral("B"), 1, 1, 3);
    add(QStringLiteral("A"), 5, 1, 4);
    add(QStringLiteral("B"), 1, 1, 5);
    m.SortOnFields(QStringLiteral("ProdutoPara;Quantidade"));
    EXPECT_EQ(ids(m), (QList<int>{4, 3, 5, 1, 2}));  // upper case sorts before lower case
    m.SortOnFields(QStringLiteral("ProdutoPara;Quantidade"), true);  // "a" and "A" stay as they were
    EXPECT_EQ(ids(m), (QList<int>{4, 2, 3, 5, 1}));
    m.SortOnFields(QStringLiteral("Quantidade"), false, true);
    // Sorting puts the cursor on the first row. This has to be checked before ids() moves it.
    EXPECT_TRUE(m.Bof());
    EXPECT_EQ(ids(m), (QList<int>{4, 2, 1, 3, 5}));
}

// The first four fields are paired by place although two have other names and one is shorter, so
// "CARNE" is cut to "CAR". The fifth has no counterpart in the source and stays null.
TEST_F(MemTableTest, CopiesRowsByFieldPosition) {
    add(QStringLiteral("CARNE"), 1.5, 10, 7);
    add(QStringLiteral("OSSO"), 2, 20, 8);
    MemTable aux(QStringLiteral("RxMemoryDataAux"));
    aux.addField(QStringLiteral("Produto"), FieldType::String, 3);  // other names, a shorter text
    aux.addField(QStringLiteral("Qtd"), FieldType::Float);
    aux.addField(QStringLiteral("Valor"), FieldType::Float);
    aux.addField(QStringLiteral("id_item"), FieldType::Integer);
    aux.addField(QStringLiteral("Extra"), FieldType::String);
    aux.Open();
    aux.LoadFromDataSet(m);
    EXPECT_EQ(ids(aux), (QList<int>{7, 8}));
    // The cursor stands at the end after ids().
    aux.First();
    EXPECT_EQ(aux.FieldByName(QStringLiteral("Produto")).AsString(), QStringLiteral("CAR"));
    EXPECT_DOUBLE_EQ(aux.FieldByName(QStringLiteral("Qtd")).AsFloat(), 1.5);
    EXPECT_TRUE(aux.FieldByName(QStringLiteral("Extra")).IsNull());
    EXPECT_EQ(aux.FieldByName(QStringLiteral("Extra")).Size(), 20);  // a text without a size holds 20
}

// A bookmark marks the row, not its place: row 1 is first when marked and second after the sort,
// and the bookmark still leads to it. RecNo() counts from 1.
TEST_F(MemTableTest, CloseAndOpenEmptyItAndBookmarksFollowSorting) {
    add(QStringLiteral("Z"), 1, 1, 1);
    add(QStringLiteral("A"), 1, 1, 2);
    m.First();
    Bookmark z = m.GetBookmark();
    m.SortOnFields(QStringLiteral("ProdutoPara"));
    m.GotoBookmark(z);
    EXPECT_EQ(m.FieldByName(QStringLiteral("id_item")).AsInteger(), 1);
    EXPECT_EQ(m.RecNo(), 2);
    m.setFilter(QStringLiteral("ProdutoPara = 'A'"));
    m.setFiltered(true);
    EXPECT_EQ(ids(m), (QList<int>{2}));
    m.setFiltered(false);
    // Closing discards the rows, so the bookmark taken before it must be refused once the table is
    // open again.
    m.Close();
    m.Open();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_FALSE(m.BookmarkValid(z));
    add(QStringLiteral("B"), 1, 1, 3);
    // Removes the rows while the table stays open, unlike the Close() and Open() above.
    m.EmptyTable();
    EXPECT_EQ(m.RecordCount(), 0);
}

// In a format the comma asks for thousands groups and the point marks the decimals, but the text
// shown uses the local separators: 1234567.891 with "###,###,##0.00" gives "1.234.567,89". Without
// a format the number is shown with just the digits it has.
TEST_F(MemTableTest, DisplayTextThroughFormatsAndMasks) {
    m.Close();
    MemTable t(QStringLiteral("T"));
    t.addField(QStringLiteral("N"), FieldType::Float);
    t.addField(QStringLiteral("D"), FieldType::DateTime);
    t.addField(QStringLiteral("CHAVE"), FieldType::String, 44)
        .setEditMask(QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"));
    t.addField(QStringLiteral("I"), FieldType::Integer);
    t.Open();
    t.Append();
    struct Case {
        QString format;
        double value;
        QString text;
    };
    const Case numbers[] = {
        {QStringLiteral("###,###,##0.00"), 1234567.891, QStringLiteral("1.234.567,89")},
        {QStringLiteral("###,###,##0.00"), 0, QStringLiteral("0,00")},
        {QStringLiteral("###,###,##0.00"), -12.5, QStringLiteral("-12,50")},
        {QStringLiteral(",0.00"), 0.5, QStringLiteral("0,50")},
        {QStringLiteral(",0.00"), 9876.5, QStringLiteral("9.876,50")},
        {QString(), 2.25, QStringLiteral("2,25")},
    };
    Field& n = t.FieldByName(QStringLiteral("N"));
    for (const Case& c : numbers) {
        SCOPED_TRACE(testing::Message() << c.format.toStdString() << " " << c.value);
        n.setDisplayFormat(c.format);
        n.setAsFloat(c.value);
        EXPECT_EQ(n.DisplayText(), c.text) << c.format.toStdString() << " " << c.value;
    }
    // A null number shows as empty text, not as "0,00".
    n.Clear();
    EXPECT_EQ(n.DisplayText(), QString());
    // Typed text may contain the thousands point, unlike a text the server converts to a number.
    n.setText(QStringLiteral("1.234,5"));
    EXPECT_DOUBLE_EQ(n.AsFloat(), 1234.5);

    Field& d = t.FieldByName(QStringLiteral("D"));
    d.setAsDateTime(core::TDateTime::fromParts(2026, 3, 7));
    EXPECT_EQ(d.DisplayText(), QStringLiteral("07/03/2026"));
    d.setAsDateTime(core::TDateTime::fromParts(2026, 3, 7, 14, 5));
    // Minutes are written nn, since mm is the month.
    d.setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    EXPECT_EQ(d.DisplayText(), QStringLiteral("07/03/2026 14:05"));
    // A day alone is accepted although the format also asks for a time, which becomes midnight.
    d.setText(QStringLiteral("01/02/2025"));
    EXPECT_EQ(d.AsDateTime(), core::TDateTime::fromParts(2025, 2, 1));

    Field& k = t.FieldByName(QStringLiteral("CHAVE"));
    const QString key = QStringLiteral("35260612345678000195550010000012341000012345");
    // The typed text has 55 characters and the field holds 44, so the 11 separators must be taken
    // out before the size is applied. The 0 in the mask's second part is what keeps them from
    // being stored.
    k.setText(QStringLiteral("35-2606-12.345.678/0001-95-55-001-000001234-100001234-5"));
    EXPECT_EQ(k.AsString(), key);  // the mask's characters are not stored
    EXPECT_EQ(k.DisplayText(), QStringLiteral("35-2606-12.345.678/0001-95-55-001-000001234-100001234-5"));
    k.setAsString(key);
    EXPECT_EQ(k.Text(), QStringLiteral("35-2606-12.345.678/0001-95-55-001-000001234-100001234-5"));

    Field& i = t.FieldByName(QStringLiteral("I"));
    // A fraction given to an integer field is rounded, not cut: 2.6 becomes 3.
    i.setValue(2.6);
    EXPECT_EQ(i.AsInteger(), 3);
    EXPECT_THROW(i.setAsString(QStringLiteral("dois")), core::EConvertError);
    t.Post();
}

// Post() must fail without losing what was typed: the table stays in Insert and Valor still holds
// 5. Filling in the missing field and posting again is then enough, and the count of 1 shows that
// the refused attempt left no extra row.
TEST_F(MemTableTest, RequiredFieldRefusesThePostAndKeepsTheRow) {
    m.Close();
    MemTable t(QStringLiteral("RxMTitulos"));
    t.addField(QStringLiteral("NumeroTitulo"), FieldType::String, 15).setRequired(true);
    t.addField(QStringLiteral("Valor"), FieldType::Float);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Valor")).setAsFloat(5);
    try {
        t.Post();
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("RxMTitulos: o campo 'NumeroTitulo' deve ser informado"));
    }
    EXPECT_EQ(t.State(), DataSetState::Insert);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("Valor")).AsFloat(), 5);
    t.FieldByName(QStringLiteral("NumeroTitulo")).setAsString(QStringLiteral("1/3"));
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
}

}  // namespace
