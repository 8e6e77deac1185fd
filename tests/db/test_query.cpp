// Query: text and parameters, fetching, navigation, Locate, bookmarks and errors.
#include "test_dataset_fixture.h"

#include <functional>

using namespace db;

namespace {

class QueryTest : public DataSetTest {
protected:
    Query& make(const QString& sql) {
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        return q;
    }
    QList<int> seqs(Query& x) {
        QList<int> out;
        for (x.First(); !x.Eof(); x.Next()) out << int(x.FieldByName(QStringLiteral("SEQ")).AsInteger());
        return out;
    }
    Query q{QStringLiteral("Q_Nota_Entrada")};
};

TEST_F(QueryTest, RepeatedParameterTakesOneValueAndSurvivesATextChange) {
    make(QStringLiteral("SELECT SEQ FROM NOTA\nWHERE (NUMERO = :num OR SEQ = :NUM - 98)\nORDER BY SEQ"));
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName(QStringLiteral("Num")).setAsInteger(100);
    q.Open();
    EXPECT_EQ(seqs(q), (QList<int>{1, 2, 4}));
    q.SQL().Insert(2, QStringLiteral("AND SITUACAO = :sit"));  // closes the query and rebuilds the list
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.Params()[1].Name(), QStringLiteral("sit"));
    q.ParamByName(QStringLiteral("SIT")).setAsString(QStringLiteral("A"));
    q.Open();
    EXPECT_EQ(seqs(q), (QList<int>{1}));
}

TEST_F(QueryTest, UnassignedAndEmptyParametersAreNull) {
    make(QStringLiteral("SELECT COUNT(*) N FROM NOTA WHERE :s IS NULL"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 4);
    q.Close();
    q.ParamByName(QStringLiteral("s")).setAsString(QString(""));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 4);
    q.Close();
    q.ParamByName(QStringLiteral("s")).setAsString(QStringLiteral("x"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
}

TEST_F(QueryTest, MarkersCommentsAndQuotedMasksAreNotParameters) {
    const QString text = QStringLiteral(
        "SELECT 'DD/MM/YYYY hh24:mi' QUANDO FROM NOTA\n"
        "WHERE SEQ = :seq\n"
        "/*CRITERIO-01(R) AND NUMERO = ::numero CRITERIO-01(R)*/\n");
    make(text);
    EXPECT_EQ(q.SQL().Text(), text);  // byte for byte
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.Params()[0].Name(), QStringLiteral("seq"));
    q.ParamByName(QStringLiteral("seq")).setAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("QUANDO")).AsString(), QStringLiteral("DD/MM/YYYY hh24:mi"));
}

TEST_F(QueryTest, FieldsTakeTheServerTypesAndNames) {
    make(QStringLiteral("SELECT n.seq, n.valor, n.data, n.serie, n.situacao, n.situacao, 1 + 1 dois FROM NOTA n WHERE seq = 1"));
    q.Open();
    EXPECT_EQ(q.FieldCount(), 7);
    EXPECT_EQ(q.Fields(0).FieldName(), QStringLiteral("SEQ"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("seq")).DataType(), FieldType::Integer);
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).DataType(), FieldType::Float);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA")).DataType(), FieldType::DateTime);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SERIE")).Size(), 3);
    EXPECT_EQ(q.Fields(5).FieldName(), QStringLiteral("SITUACAO_1"));  // the second of the same name
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA")).AsString(),
              QDate(1899, 12, 30).addDays(46000).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOIS")).AsInteger(), 2);
}

TEST_F(QueryTest, DeclaredFieldsTypeComputedColumns) {
    make(QStringLiteral("SELECT SEQ, '12,5' TEXTO_VALOR FROM NOTA ORDER BY SEQ"));
    Field& v = q.addField(QStringLiteral("TEXTO_VALOR"), FieldType::Float);
    v.setDisplayFormat(QStringLiteral("#,##0.00"));
    q.addCalcField(QStringLiteral("DOBRO"), FieldType::Float);
    q.OnCalcFields = [](DataSet& ds) {
        ds.FieldByName(QStringLiteral("DOBRO")).setAsFloat(ds.FieldByName(QStringLiteral("TEXTO_VALOR")).AsFloat() * 2);
    };
    q.Open();
    EXPECT_EQ(&q.FieldByName(QStringLiteral("TEXTO_VALOR")), &v);
    EXPECT_DOUBLE_EQ(v.AsFloat(), 12.5);
    EXPECT_EQ(v.DisplayText(), QStringLiteral("12,50"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DOBRO")).AsFloat(), 25);
    q.Edit();
    v.setAsFloat(1);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DOBRO")).AsFloat(), 2);  // recalculated as typed
    q.Cancel();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DOBRO")).AsFloat(), 25);

    Query other(QStringLiteral("Q_Falta"));
    other.setDatabaseName(QStringLiteral("Data_Base"));
    other.SQL().setText(QStringLiteral("SELECT SEQ FROM NOTA"));
    other.addField(QStringLiteral("NAO_EXISTE"), FieldType::String);
    try {
        other.Open();
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Q_Falta: campo 'NAO_EXISTE' não encontrado"));
    }
    EXPECT_FALSE(other.Active());
}

TEST_F(QueryTest, ErrorsNameTheDatasetTheFieldAndTheValue) {
    make(QStringLiteral("SELECT * FROM NOTA ORDER BY SEQ"));
    q.Open();
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList mentions;
    };
    const Case cases[] = {
        {"unknown field", [&] { q.FieldByName(QStringLiteral("X")); }, {"Q_Nota_Entrada: campo 'X' não encontrado"}},
        {"unknown parameter", [&] { q.ParamByName(QStringLiteral("P")); }, {"Q_Nota_Entrada: parâmetro 'P' não encontrado"}},
        {"not in edit", [&] { q.FieldByName(QStringLiteral("VALOR")).setAsFloat(1); }, {"Q_Nota_Entrada", "edição", "VALOR"}},
        {"bad number", [&] { q.Edit(); q.FieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("abc")); },
         {"Q_Nota_Entrada", "'abc'", "VALOR"}},
        {"bad date", [&] { q.Edit(); q.FieldByName(QStringLiteral("DATA")).setAsString(QStringLiteral("31/02/2020")); },
         {"'31/02/2020'", "DATA"}},
        {"no database", [&] { Query x(QStringLiteral("Q_X")); x.SQL().setText(QStringLiteral("SELECT 1 FROM DUAL")); x.Open(); },
         {"Q_X", "banco de dados"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what);
        try {
            c.act();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const core::Exception& e) {
            for (const QString& m : c.mentions) EXPECT_TRUE(e.Message().contains(m)) << c.what << ": " << e.what();
        }
        q.Cancel();
    }
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(5);
    EXPECT_THROW(q.FieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("x")), core::EConvertError);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 5);  // a failed conversion changes nothing
}

TEST_F(QueryTest, NavigationBofEofRecNoAndMoveBy) {
    make(QStringLiteral("SELECT SEQ FROM NOTA ORDER BY SEQ"));
    q.Open();
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.MoveBy(2), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ")).AsInteger(), 3);
    EXPECT_EQ(q.MoveBy(5), 1);
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecNo(), 4);
    q.Prior();
    EXPECT_FALSE(q.Eof());
    q.First();
    q.Prior();
    EXPECT_TRUE(q.Bof());
    q.Last();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ")).AsInteger(), 4);
    q.setRecNo(2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ")).AsInteger(), 2);

    Query empty(QStringLiteral("Q_Vazia"));
    empty.setDatabaseName(QStringLiteral("Data_Base"));
    empty.SQL().setText(QStringLiteral("SELECT SEQ FROM NOTA WHERE 1 = 0"));
    empty.Open();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Eof() && empty.Bof());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_TRUE(empty.FieldByName(QStringLiteral("SEQ")).IsNull());
}

TEST_F(QueryTest, LocateOnOneAndTwoFields) {
    make(QStringLiteral("SELECT N.*, F.NOME FROM NOTA N JOIN FORNECEDOR F ON F.CODIGO = N.FORNECEDOR ORDER BY N.SEQ"));
    q.Open();
    struct Case {
        QString fields;
        Variant values;
        int options;
        int seq;  // 0: not found
    };
    const Case cases[] = {
        {QStringLiteral("NUMERO;SERIE"), QVariantList{100, QStringLiteral("2")}, 0, 4},
        {QStringLiteral("NUMERO;SERIE"), QVariantList{100, QStringLiteral("1")}, 0, 1},
        {QStringLiteral("NUMERO;SERIE"), QVariantList{101, QStringLiteral("2")}, 0, 0},
        {QStringLiteral("numero;situacao"), QVariantList{QStringLiteral("102"), QStringLiteral("A")}, 0, 3},
        {QStringLiteral("NOME"), QStringLiteral("couros"), loCaseInsensitive | loPartialKey, 3},
        {QStringLiteral("NOME"), QStringLiteral("couros"), loPartialKey, 0},
        {QStringLiteral("NOME"), QStringLiteral("FRIGORÍFICO SUL"), loCaseInsensitive, 1},
        {QStringLiteral("VALOR"), 20, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields.toStdString());
        q.Last();  // a miss leaves the position alone
        bool found = q.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.seq != 0) << c.fields.toStdString();
        EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ")).AsInteger(), c.seq ? c.seq : 4) << c.fields.toStdString();
    }
}

TEST_F(QueryTest, BookmarksSurviveAReopenAndDieWithTheirRow) {
    UpdateSql u(QStringLiteral("Upd"));
    setUpNota(q, u);
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 3));
    Bookmark b = q.GetBookmark();
    q.First();
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ")).AsInteger(), 3);
    // Reopened as ReabreDataSet does: the same position comes back.
    q.Close();
    q.Open();
    ASSERT_TRUE(q.BookmarkValid(b));
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQ")).AsInteger(), 3);
    q.Delete();
    EXPECT_FALSE(q.BookmarkValid(b));
    EXPECT_THROW(q.GotoBookmark(b), core::EDatabaseError);
    q.CancelUpdates();
    EXPECT_TRUE(q.BookmarkValid(b));
}

TEST_F(QueryTest, ApplyWhileAnotherCursorIsOpenDoesNotShowTheNewRowTwice) {
    conn_->execRaw("CREATE TABLE BIG (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20))");
    conn_->execRaw("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 500) "
                   "INSERT INTO BIG SELECT X, 'n' || X FROM C");
    make(QStringLiteral("SELECT ID, NOME FROM BIG ORDER BY ID"));
    q.Open();
    q.Next();
    q.Next();
    Query w(QStringLiteral("Q_Grava"));
    UpdateSql u(QStringLiteral("Upd_Grava"));
    w.setDatabaseName(QStringLiteral("Data_Base"));
    w.SQL().setText(QStringLiteral("SELECT ID, NOME FROM BIG WHERE ID = 1"));
    w.setCachedUpdates(true);
    w.setUpdateObject(&u);
    u.InsertSQL().setText(QStringLiteral("INSERT INTO BIG (ID, NOME) VALUES (:ID, :NOME)"));
    w.Open();
    w.Append();
    w.FieldByName(QStringLiteral("ID")).setAsInteger(100000);
    w.ApplyUpdates();
    w.CommitUpdates();
    EXPECT_EQ(q.RecordCount(), 500);
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM BIG")).toInt(), 501);
}

}  // namespace
