// Dataset and field events, the cache, filters, data sources and master/detail.
#include "test_dataset_fixture.h"

#include "platform/db/DataSource.h"

using namespace db;

namespace {

// Gives each test a query and its update object, prepared by setUpNota, plus a log for the order
// of events.
class Events : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        setUpNota(q, u);
    }
    void record(const char* name, DataSet::Event& e) {
        // The lambda keeps the pointer, so name must outlive the handler; the callers pass string
        // literals.
        e = [this, name](DataSet&) { log << QString::fromLatin1(name); };
    }
    // Moves the cursor through the visible rows and leaves it at the end, so a test that then
    // needs a row has to call First again.
    QList<int> seqs() {
        QList<int> out;
        for (q.First(); !q.Eof(); q.Next()) out << int(q.FieldByName(QStringLiteral("SEQ")).AsInteger());
        return out;
    }
    Query q{QStringLiteral("Q_Nota_Entrada")};
    UpdateSql u{QStringLiteral("Upd_Nota_Entrada")};
    QStringList log;
};

TEST_F(Events, OrderOfTheDatasetEvents) {
    record("BeforeOpen", q.BeforeOpen);
    record("AfterOpen", q.AfterOpen);
    record("BeforeInsert", q.BeforeInsert);
    record("OnNewRecord", q.OnNewRecord);
    record("AfterInsert", q.AfterInsert);
    record("BeforeEdit", q.BeforeEdit);
    record("AfterEdit", q.AfterEdit);
    record("BeforePost", q.BeforePost);
    record("AfterPost", q.AfterPost);
    record("BeforeCancel", q.BeforeCancel);
    record("AfterCancel", q.AfterCancel);
    record("BeforeDelete", q.BeforeDelete);
    record("AfterDelete", q.AfterDelete);
    record("BeforeScroll", q.BeforeScroll);
    record("AfterScroll", q.AfterScroll);
    q.Open();
    // Opening reports the arrival on the first row but no BeforeScroll, as there is no row to
    // leave.
    EXPECT_EQ(log, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    log.clear();
    q.Insert();
    q.FieldByName(QStringLiteral("SEQ")).setAsInteger(20);
    q.Post();
    // Inserting leaves the current row, so BeforeScroll comes between BeforeInsert and
    // OnNewRecord, and AfterScroll follows AfterInsert. Posting does not scroll.
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                "BeforePost", "AfterPost"}));
    log.clear();
    q.Edit();
    q.Cancel();
    q.Delete();
    // Cancelling an edit stays on the row. A delete moves to another one, so BeforeScroll falls
    // inside its own pair of events and AfterScroll after it.
    EXPECT_EQ(log, (QStringList{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeDelete",
                                "BeforeScroll", "AfterDelete", "AfterScroll"}));
}

TEST_F(Events, DetachedHandlersDoNotRunAndRestoredOnesDo) {
    int posts = 0;
    q.BeforePost = [&](DataSet&) { ++posts; };
    q.Open();
    // The handler is an ordinary value: the copy keeps the captured reference to posts, and
    // assigning nullptr empties the slot.
    DataSet::Event saved = q.BeforePost;
    q.BeforePost = nullptr;
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(1);
    q.Post();
    EXPECT_EQ(posts, 0);
    q.BeforePost = saved;
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(2);
    q.Post();
    EXPECT_EQ(posts, 1);
}

// Each Before handler raises EAbort, and the operation must end with nothing done: no state
// change, no added or removed row.
TEST_F(Events, ExceptionInABeforeEventLeavesTheStateAsItWas) {
    q.Open();
    q.BeforeEdit = [](DataSet&) { core::Abort(); };
    EXPECT_THROW(q.Edit(), core::EAbort);
    EXPECT_EQ(q.State(), DataSetState::Browse);
    q.BeforeInsert = [](DataSet&) { core::Abort(); };
    EXPECT_THROW(q.Insert(), core::EAbort);
    EXPECT_EQ(q.RecordCount(), 4);
    // Cleared because the cancel case below needs Edit to succeed.
    q.BeforeEdit = nullptr;
    q.BeforeDelete = [](DataSet&) { core::Abort(); };
    EXPECT_THROW(q.Delete(), core::EAbort);
    EXPECT_EQ(q.RecordCount(), 4);
    q.BeforeCancel = [](DataSet&) { core::Abort(); };
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(7);
    EXPECT_THROW(q.Cancel(), core::EAbort);
    EXPECT_EQ(q.State(), DataSetState::Edit);
    // The refused cancel also keeps the unsaved value.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 7);
}

// Three assignments in one edit, starting from 10.5: -1 is rejected by OnValidate, so OnChange
// does not run; 3 passes both; 13 passes validation but OnChange aborts, which brings back 3.
// Hence three values in seenInValidate and two in changes.
TEST_F(Events, FieldValidationVetoesAssignmentsFromCode) {
    q.Open();
    Field& valor = q.FieldByName(QStringLiteral("VALOR"));
    QList<double> seenInValidate, changes;
    valor.OnValidate = [&](Field& f) {
        seenInValidate << f.AsFloat();  // the new value is visible while it is judged
        if (f.AsFloat() < 0) throw core::EDatabaseError(QStringLiteral("Valor negativo"));
    };
    valor.OnChange = [&](Field& f) {
        changes << f.AsFloat();
        if (f.AsFloat() == 13) core::Abort();
    };
    q.Edit();
    EXPECT_THROW(valor.setAsFloat(-1), core::EDatabaseError);
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 10.5);
    valor.setAsFloat(3);
    EXPECT_THROW(valor.setAsFloat(13), core::EAbort);  // OnChange raising also keeps the old value
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 3);
    EXPECT_EQ(seenInValidate, (QList<double>{-1, 3, 13}));
    EXPECT_EQ(changes, (QList<double>{3, 13}));
    // OldValue is the value from before the edit, not the last accepted one.
    EXPECT_DOUBLE_EQ(valor.OldValue().toDouble(), 10.5);
}

TEST_F(Events, CachedChangesThenCancelUpdates) {
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("X"));
    q.Post();
    EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SITUACAO")).OldValue().toString(), QStringLiteral("A"));
    q.Next();
    q.Delete();
    q.Append();
    q.FieldByName(QStringLiteral("SEQ")).setAsInteger(30);
    q.Post();
    EXPECT_TRUE(q.UpdatesPending());
    // One row deleted and one appended: 4 - 1 + 1. The count equals the original one, so
    // UpdatesPending is what shows the changes.
    EXPECT_EQ(q.RecordCount(), 4);
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(seqs(), (QList<int>{1, 2, 3, 4}));
    // seqs() left the cursor past the last row.
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
    EXPECT_EQ(count(), 4);  // nothing reached the table
    q.ApplyUpdates();       // nothing pending: no statement runs
}

// The update object only makes the rows editable: its statements hold comments or nothing, so
// ApplyUpdates has nothing to send, and the rows must remain in the cache after CommitUpdates.
TEST_F(Events, UpdateObjectOfCommentsOnlyKeepsRowsInTheCache) {
    Query crit(QStringLiteral("Q_Criterio_Filtro2"));
    UpdateSql upd(QStringLiteral("Upd_Criterio"));
    crit.setDatabaseName(QStringLiteral("Data_base"));
    crit.SQL().Add(QStringLiteral("select ' ' conector, ' ' campo, ' ' operador, ' ' valor1, ' ' valor2"));
    crit.SQL().Add(QStringLiteral("from dual"));
    // Opens with no rows; the select list supplies the columns.
    crit.SQL().Add(QStringLiteral("where 1 = 0"));
    // For these two columns the declared sizes 2 and 30, not the one-character literals of the
    // select, decide how much text fits.
    crit.addField(QStringLiteral("CONECTOR"), FieldType::String, 2);
    crit.addField(QStringLiteral("CAMPO"), FieldType::String, 30);
    crit.setCachedUpdates(true);
    crit.setUpdateObject(&upd);
    upd.ModifySQL().setText(QStringLiteral("/* inserido para permitir alterar */"));
    upd.InsertSQL().setText(QStringLiteral("/* inserido para permitir inserir */"));
    crit.Open();
    for (const char* campo : {"SITUACAO", "NUMERO_DA_NOTA_ENTRADA_MUITO_LONGO_DEMAIS"}) {
        crit.Append();
        crit.FieldByName(QStringLiteral("conector")).setAsString(QStringLiteral("AND"));
        crit.FieldByName(QStringLiteral("campo")).setAsString(QString::fromLatin1(campo));
        crit.Post();
    }
    crit.First();
    crit.Edit();
    crit.FieldByName(QStringLiteral("OPERADOR")).setAsString(QStringLiteral("="));
    crit.Post();
    crit.Last();
    crit.Delete();  // the delete statement is empty
    crit.ApplyUpdates();
    crit.CommitUpdates();
    EXPECT_EQ(crit.RecordCount(), 1);
    crit.First();
    EXPECT_EQ(crit.FieldByName(QStringLiteral("CONECTOR")).AsString(), QStringLiteral("AN"));  // cut to the size
    EXPECT_EQ(crit.FieldByName(QStringLiteral("OPERADOR")).AsString(), QStringLiteral("="));

    // Copied into another criteria table by position, as the filter dialog receives them.
    Query copia(QStringLiteral("Q_Criterio"));
    UpdateSql updCopia(QStringLiteral("Upd_Copia"));
    copia.setDatabaseName(QStringLiteral("Data_Base"));
    // The same select gives both queries the same column order, which the copy by position relies
    // on.
    copia.SQL().Assign(crit.SQL());
    copia.setCachedUpdates(true);
    copia.setUpdateObject(&updCopia);
    copia.Close();
    copia.Open();
    for (crit.First(); !crit.Eof(); crit.Next()) {
        copia.Append();
        copia.assignValuesByPosition(crit);
        copia.Post();
    }
    copia.ApplyUpdates();
    EXPECT_EQ(copia.RecordCount(), 1);
    EXPECT_EQ(copia.FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("SITUACAO"));
    EXPECT_EQ(copia.FieldByName(QStringLiteral("OPERADOR")).AsString(), QStringLiteral("="));
}

TEST_F(Events, FilterTextAndOnFilterRecord) {
    q.Open();
    struct Case {
        QString filter;
        QList<int> seqs;
    };
    // Text comparison is case-sensitive by default, and a trailing * matches any ending. The
    // expected lists hold the SEQ values of the rows left visible.
    const Case cases[] = {
        {QStringLiteral("SITUACAO = 'A'"), {1, 3}},
        {QStringLiteral("NUMERO = 100 and SERIE = '2'"), {4}},
        {QStringLiteral("VALOR >= 20"), {2, 3, 4}},
        {QStringLiteral("SITUACAO <> 'A' or SEQ = 1"), {1, 2, 4}},
        {QStringLiteral("not (SEQ > 2)"), {1, 2}},
        {QStringLiteral("NOME_FORNECEDOR = 'Couros*'"), {3, 4}},
        {QStringLiteral("FORNECEDOR is null"), {}},
        {QStringLiteral("DATA >= '11/12/2025'"), {3, 4}},
        {QStringLiteral("situacao = 'a'"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filter.toStdString());
        q.setFilter(c.filter);
        q.setFiltered(true);
        EXPECT_EQ(seqs(), c.seqs) << c.filter.toStdString();
        // RecordCount counts only the rows that pass the filter.
        EXPECT_EQ(q.RecordCount(), c.seqs.size()) << c.filter.toStdString();
        q.setFiltered(false);
    }
    q.setFilterOptions(foCaseInsensitive);
    q.setFilter(QStringLiteral("situacao = 'a'"));
    q.setFiltered(true);
    EXPECT_EQ(seqs(), (QList<int>{1, 3}));
    // Filtered is still on, so with the text removed OnFilterRecord alone decides.
    q.setFilter(QString());
    q.OnFilterRecord = [](DataSet& ds, bool& accept) { accept = ds.FieldByName(QStringLiteral("SEQ")).AsInteger() % 2 == 0; };
    // The handler was set by plain assignment; refilter makes the dataset judge its rows again.
    q.refilter();
    EXPECT_EQ(seqs(), (QList<int>{2, 4}));
    q.setFiltered(false);
    EXPECT_EQ(seqs(), (QList<int>{1, 2, 3, 4}));
    try {
        // The field name is checked when the text is set, even though filtering is off at this
        // point.
        q.setFilter(QStringLiteral("NAO_HA = 1"));
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Q_Nota_Entrada")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NAO_HA")));
    }
}

// The detail's :CODIGO parameter is filled from the master's field of the same name. Supplier 1
// has notes 1 and 2, supplier 2 has 3 and 4, so each master move shows in the detail's rows.
TEST_F(Events, MasterAndDetail) {
    Query master(QStringLiteral("Q_Fornecedor"));
    master.setDatabaseName(QStringLiteral("Data_Base"));
    master.SQL().setText(QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDOR ORDER BY CODIGO"));
    DataSource ds(QStringLiteral("DS_Fornecedor"), &master);
    Query detail(QStringLiteral("Q_Notas"));
    detail.setDatabaseName(QStringLiteral("Data_Base"));
    detail.SQL().setText(QStringLiteral("SELECT SEQ FROM NOTA WHERE FORNECEDOR = :CODIGO ORDER BY SEQ"));
    detail.setDataSource(&ds);
    auto detailSeqs = [&] {
        QList<int> out;
        for (detail.First(); !detail.Eof(); detail.Next()) out << int(detail.FieldByName(QStringLiteral("SEQ")).AsInteger());
        return out;
    };
    int opens = 0;
    detail.AfterOpen = [&](DataSet&) { ++opens; };
    master.Open();
    detail.Open();
    EXPECT_EQ(detailSeqs(), (QList<int>{1, 2}));
    master.Next();
    EXPECT_EQ(detailSeqs(), (QList<int>{3, 4}));
    // Typing into the master's row does not reopen the detail; scrolling does.
    int before = opens;
    master.Edit();
    master.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("outro"));
    EXPECT_EQ(opens, before);
    master.Cancel();
    master.First();
    EXPECT_EQ(detailSeqs(), (QList<int>{1, 2}));
    // An assigned parameter wins over the master.
    detail.ParamByName(QStringLiteral("CODIGO")).setAsInteger(2);
    master.Next();
    // This result would be the same without the assigned parameter, since the master is on
    // supplier 2. The check after First, with the master on supplier 1, is the one that tells the
    // two apart.
    EXPECT_EQ(detailSeqs(), (QList<int>{3, 4}));
    master.First();
    EXPECT_EQ(detailSeqs(), (QList<int>{3, 4}));
}

TEST_F(Events, DataSourceTellsItsLinksAndHonoursAutoEdit) {
    q.Open();
    DataSource ds(QStringLiteral("DS_Nota"), &q);
    QList<DataSetState> states;
    int dataChanges = 0, fieldChanges = 0, updates = 0;
    ds.OnStateChange = [&](DataSource& s) { states << s.State(); };
    // A null field means that the record as a whole changed; otherwise the change concerns that
    // one field.
    ds.OnDataChange = [&](DataSource&, Field* f) { f ? ++fieldChanges : ++dataChanges; };
    CallbackDataLink control;  // a control of another form on the same source
    control.setDataSource(&ds);
    // Runs when the record is posted, so that text still held by a control reaches the field
    // before the row is stored.
    control.onUpdateData = [&] {
        ++updates;
        q.FieldByName(QStringLiteral("SERIE")).setAsString(QStringLiteral("9"));  // what the edit held
    };
    ASSERT_TRUE(ds.Edit());
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(1);
    q.Post();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SERIE")).AsString(), QStringLiteral("9"));
    EXPECT_EQ(states, (QList<DataSetState>{DataSetState::Edit, DataSetState::Browse}));
    // At least two: VALOR from the test and SERIE from the callback.
    EXPECT_GE(fieldChanges, 2);
    ds.setAutoEdit(false);
    // Without AutoEdit the source declines to start an edit, and the dataset stays in browse
    // state.
    EXPECT_FALSE(ds.Edit());
    EXPECT_EQ(q.State(), DataSetState::Browse);
    // Loops under DisableControls tell nothing until controls come back.
    dataChanges = 0;
    q.DisableControls();
    // The body is empty because only the moves matter; their notifications are merged into the
    // single one sent by EnableControls.
    for (q.First(); !q.Eof(); q.Next()) {
    }
    EXPECT_EQ(dataChanges, 0);
    q.EnableControls();
    EXPECT_EQ(dataChanges, 1);
    ds.setDataSet(nullptr);
    // A source without a dataset reports Inactive.
    EXPECT_EQ(ds.State(), DataSetState::Inactive);
}

}  // namespace
