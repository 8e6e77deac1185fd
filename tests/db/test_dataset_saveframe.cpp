// The record detail's save frame and the list's in-place refresh, on a real table.
#include "test_dataset_fixture.h"

#include <functional>

using namespace db;

namespace {

// The save frame as the detail forms run it.
void grava(Query& mainTable, const std::function<void(bool)>& onCommit) {
    Database& d = mainTable.database();
    // A transaction the caller already opened is joined, and this function then also commits it or
    // rolls it back.
    if (!d.InTransaction()) d.StartTransaction();
    try {
        // Post moves the edited row into the cache and ApplyUpdates writes the cache to the table.
        // onCommit runs between that and the commit, so an exception from it still undoes the
        // written rows.
        mainTable.Post();
        mainTable.ApplyUpdates();
        onCommit(false);
        if (d.InTransaction()) d.Commit();
    } catch (...) {
        if (d.InTransaction()) d.Rollback();
        // Puts the posted row back in edit so its values can be corrected and saved again. If Post
        // itself was refused, the row is still being inserted and keeps that state.
        mainTable.Edit();
        throw;
    }
    // Only after the commit are the cached changes dropped as saved; done earlier, a failed commit
    // would leave nothing to apply again.
    mainTable.CommitUpdates();
}

// Opens the four-row list with cached updates, so edits reach the table only through ApplyUpdates.
class SaveFrame : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        setUpNota(q, u);
        q.Open();
    }
    Query q{QStringLiteral("Q_Nota_Entrada")};
    UpdateSql u{QStringLiteral("Upd_Nota_Entrada")};
};

TEST_F(SaveFrame, EditSavedAndCommitted) {
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 3));
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(33.25);
    // ModifySQL does not set NOME_FORNECEDOR, so this value never reaches a table.
    q.FieldByName(QStringLiteral("NOME_FORNECEDOR")).setAsString(QStringLiteral("escrito só no cache"));
    grava(q, [](bool) {});
    EXPECT_FALSE(base_->InTransaction());
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.State(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("SELECT VALOR FROM NOTA WHERE SEQ = 3")).toDouble(), 33.25);
    // The computed column keeps the cached value and the server's stays as it was.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_FORNECEDOR")).AsString(), QStringLiteral("escrito só no cache"));
    EXPECT_EQ(stored(QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE CODIGO = 2")).toString(), QStringLiteral("Couros Norte"));
}

TEST_F(SaveFrame, InsertSavedWithItsOwnTransactionJoined) {
    base_->StartTransaction();  // opened by the caller before the save
    q.Insert();
    q.FieldByName(QStringLiteral("SEQ")).setAsInteger(9);
    q.FieldByName(QStringLiteral("NUMERO")).setAsInteger(900);
    q.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("A"));
    grava(q, [](bool) {});
    EXPECT_FALSE(base_->InTransaction());  // the frame commits the joined transaction
    EXPECT_EQ(count(QStringLiteral("SEQ = 9 AND NUMERO = 900")), 1);
    EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Unmodified);
}

TEST_F(SaveFrame, OnCommitFailureRollsBackAndKeepsTheRowInEdit) {
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 2));
    q.Edit();
    q.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("C"));
    // The update has already run when the callback throws, so finding 'F' in the table proves the
    // rollback, while the cached row still says 'C'.
    EXPECT_THROW(grava(q, [](bool) { throw core::EDatabaseError(20001, QStringLiteral("webhook recusou")); }),
                 core::EDatabaseError);
    EXPECT_EQ(stored(QStringLiteral("SELECT SITUACAO FROM NOTA WHERE SEQ = 2")).toString(), QStringLiteral("F"));
    EXPECT_EQ(q.State(), DataSetState::Edit);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("C"));
    EXPECT_TRUE(q.UpdatesPending());
    // Corrected and saved again: written once.
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(21);
    // This save sends both the earlier SITUACAO and the new VALOR, since the cache kept the first
    // change.
    grava(q, [](bool) {});
    EXPECT_EQ(count(QStringLiteral("SEQ = 2 AND SITUACAO = 'C' AND VALOR = 21")), 1);
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(SaveFrame, RefusedPostStaysInEditWithTheTypedValues) {
    // Refuses the post while NUMERO is null. Abort throws EAbort, which leaves the frame before
    // anything is applied.
    q.BeforePost = [](DataSet& ds) {
        if (ds.FieldByName(QStringLiteral("NUMERO")).IsNull()) core::Abort();
    };
    q.Insert();
    q.FieldByName(QStringLiteral("SEQ")).setAsInteger(10);
    q.FieldByName(QStringLiteral("SERIE")).setAsString(QStringLiteral("3"));
    EXPECT_THROW(grava(q, [](bool) {}), core::EAbort);
    EXPECT_EQ(q.State(), DataSetState::Insert);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SERIE")).AsString(), QStringLiteral("3"));
    EXPECT_EQ(count(QStringLiteral("SEQ = 10")), 0);
    EXPECT_FALSE(base_->InTransaction());
}

TEST_F(SaveFrame, ServerRefusalOfTheApplyKeepsTheCache) {
    q.Insert();
    q.FieldByName(QStringLiteral("SEQ")).setAsInteger(1);  // the key exists
    q.FieldByName(QStringLiteral("NUMERO")).setAsInteger(5);
    EXPECT_THROW(grava(q, [](bool) {}), core::EDatabaseError);
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(q.State(), DataSetState::Edit);  // the cached row is still an insert
    EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Inserted);
    // With the row still marked Inserted, the next save uses InsertSQL again, now with a free key.
    q.FieldByName(QStringLiteral("SEQ")).setAsInteger(11);
    grava(q, [](bool) {});
    EXPECT_EQ(count(QStringLiteral("SEQ = 11 AND NUMERO = 5")), 1);
}

TEST_F(SaveFrame, DeleteFrameAndCancelUpdatesAfterFailure) {
    // The frame is written out here without grava, as a delete has no edited row to post.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 4));
    base_->StartTransaction();
    q.Delete();
    q.ApplyUpdates();
    base_->Commit();
    q.CommitUpdates();
    EXPECT_EQ(count(QStringLiteral("SEQ = 4")), 0);
    EXPECT_EQ(q.RecordCount(), 3);

    // A failing delete: rolled back, the cache discarded, the row back in the list.
    u.DeleteSQL().setText(QStringLiteral("DELETE FROM NOTA WHERE SEQ = :OLD_SEQ AND 1 = 0"));
    // ApplyUpdates raises an error when a statement touches no row, and 1 = 0 guarantees that. The
    // error text names the update object.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 1));
    base_->StartTransaction();
    try {
        q.Delete();
        q.ApplyUpdates();
        FAIL() << "the delete touched no row";
    } catch (const core::EDatabaseError& e) {
        base_->Rollback();
        q.CancelUpdates();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Upd_Nota_Entrada")));
    }
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_TRUE(q.Locate(QStringLiteral("SEQ"), 1));
    EXPECT_EQ(count(QStringLiteral("SEQ = 1")), 1);
}

// The list's in-place refresh: the modify statement swapped for one that writes nothing.
TEST_F(SaveFrame, RefreshRowInPlaceThroughDummyModify) {
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQ"), 3));
    Bookmark here = q.GetBookmark();
    // Both writes bypass q, so its cached row is now stale in a plain and in a joined column.
    execSql(*conn_, QStringLiteral("UPDATE NOTA SET VALOR = 99, SITUACAO = 'L' WHERE SEQ = 3"));
    execSql(*conn_, QStringLiteral("UPDATE FORNECEDOR SET NOME = 'Couros do Norte' WHERE CODIGO = 2"));

    const QString sqlInicial = q.SQL().Text();
    Query fresh(QStringLiteral("Q_Atualiza"));
    fresh.setDatabaseName(QStringLiteral("Data_Base"));
    // The list's own SQL becomes a subquery, so the fresh row has the same columns in the same
    // order and can be copied by index below.
    fresh.SQL().Add(QStringLiteral("SELECT * FROM ( ") + sqlInicial + QStringLiteral(" )"));
    fresh.SQL().Add(QStringLiteral(" WHERE SEQ = :pChaveUnica"));
    fresh.ParamByName(QStringLiteral("pChaveUnica")).setValue(q.FieldByName(QStringLiteral("SEQ")).Value());
    fresh.Open();
    ASSERT_FALSE(fresh.IsEmpty());

    const QStringList saved = u.ModifySQL().lines();
    // DUAL has one row, so this statement touches a row, as ApplyUpdates requires, and leaves it
    // unchanged. The fresh values can then enter the list without being written to NOTA.
    u.ModifySQL().setText(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY"));
    q.Edit();
    for (int i = 0; i < fresh.FieldCount(); ++i) q.Fields(i).setValue(fresh.Fields(i).Value());
    q.ApplyUpdates();
    q.CommitUpdates();
    // Put back before the checks; otherwise later edits through this object would never reach
    // NOTA.
    u.ModifySQL().setLines(saved);

    EXPECT_EQ(q.GetBookmark(), here);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 99);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_FORNECEDOR")).AsString(), QStringLiteral("Couros do Norte"));
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(stored(QStringLiteral("SELECT DUMMY FROM DUAL")).toString(), QStringLiteral("X"));
    EXPECT_EQ(u.ModifySQL().lines(), saved);
}

}  // namespace
