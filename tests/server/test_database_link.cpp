// The database link MASTER: the master database is a file of its own attached to every session;
// statements reach its tables, sequences and procedures through owner.object@MASTER inside the
// session's transaction, and any other link name is refused.
#include "server/MasterStore.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

#include <QFile>

#include <gtest/gtest.h>

using testing_support::onPostgres;
using testing_support::TestDatabase;

namespace {

// Aims SQL at the local tables or at the master's by pasting "" or "@MASTER" after an object name,
// then counts rows on both sides to see where each statement landed. The fixture seeds the same
// order and item on the two sides, so a count that should differ can only come from what the test
// itself wrote. The small helpers share the one session c; a test opens a second session when it
// must see committed data alone. Refusals are checked by catching the exception and then proving
// that the seeded rows and the replication switch are untouched.
class DatabaseLink : public ::testing::Test {
protected:
    void SetUp() override {
        c = banco.connect();
        // One order on each side, the master's under the same number.
        for (const char* s : {"", "@MASTER"}) {
            const QString l = QLatin1String(s);
            // With s empty, %1 vanishes and the local table is named; with "@MASTER" the same text
            // names the linked one.
            sql(QStringLiteral("INSERT INTO palun_ven.pedido%1 (sequencial_pedido, codigo_empresa) VALUES (10, 1)").arg(l));
            // Item 100 of order 10 is the parent of each lot insereLote writes, and the procedures
            // called through the link are given this number.
            sql(QStringLiteral("INSERT INTO palun_ven.item_pedido%1 (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES (100, 10, 7)").arg(l));
        }
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(*c, texto, valores); }
    int conta(const QString& texto) { return db::selectValue(*c, texto).toInt(); }
    // Counts the whole table on the side named; the expected totals rely on the lot tables
    // starting empty in a new test database.
    int lotes(const char* link) { return conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote%1").arg(QLatin1String(link))); }
    void insereLote(const char* link, int id) {
        // The box number is derived from the id, 5000 + id, so lot 2 is box 5002 and can be
        // recognised later in what a procedure writes. The weight is 12.5 for each lot, which
        // makes sums easy to predict.
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote%1 (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, quantidade, numero_caixa) "
                           "VALUES (:1, 100, 7, 12.5, 1, :2)")
                .arg(QLatin1String(link)),
            {id, 5000 + id});
    }

    // Declared before the connection on purpose: members are destroyed in reverse order, so c is
    // closed before the database it belongs to goes away.
    TestDatabase banco;
    std::unique_ptr<db::Connection> c;
};

TEST_F(DatabaseLink, EachStatementKindReachesOnlyTheFileItNames) {
    // The master is a file of its own, or on the server the copies of the schemas beside them.
    if (onPostgres())
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname = 'palun_ven_master'")), 1);
    else
        EXPECT_TRUE(QFile::exists(server::master::storePath(banco.path())));
    // The lot goes in through the link alone, so the two counts below tell a correct insert (1 and
    // 0) from one that hit the local table (0 and 1).
    insereLote("@MASTER", 1);
    EXPECT_EQ(lotes("@MASTER"), 1);
    EXPECT_EQ(lotes(""), 0);
    // A copy from the master into the local table, the master's row updated, then deleted.
    sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso) "
                       "SELECT m.id_item_pedido_lote + 1, m.sequencial_item_pedido, m.sequencial_produto, m.peso FROM palun_ven.item_pedido_lote@MASTER m"));
    // The weight is given as text with a decimal comma, which has to be converted to the number
    // 7.25 on its way through the link.
    sql(QStringLiteral("UPDATE palun_ven.item_pedido_lote@MASTER SET peso = '7,25' WHERE id_item_pedido_lote = 1"));
    // The link is written in lower case here, so its name must be matched without regard to case.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT peso FROM palun_ven.item_pedido_lote@master WHERE id_item_pedido_lote = 1")).toDouble(), 7.25);
    // The copied row took id 1 + 1 = 2 and was made before the update, so it still weighs 12.5.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT peso FROM palun_ven.item_pedido_lote WHERE id_item_pedido_lote = 2")).toDouble(), 12.5);
    // A join across the two files.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote l JOIN palun_ven.item_pedido@MASTER i "
                                   "ON i.sequencial_item_pedido = l.sequencial_item_pedido")),
              1);
    // Each side holds one lot at this point; the delete must bring the master to 0 and leave the
    // local lot 2 in place.
    sql(QStringLiteral("DELETE FROM palun_ven.item_pedido_lote@MASTER WHERE id_item_pedido_lote = 1"));
    EXPECT_EQ(lotes("@MASTER"), 0);
    EXPECT_EQ(lotes(""), 1);
}

TEST_F(DatabaseLink, TheMastersSequencesAreItsOwn) {
    // The calls are interleaved as local, master, master, local. One shared counter would put
    // local2 three above local1 instead of one.
    const qint64 local1 = db::selectValue(*c, QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.NEXTVAL FROM dual")).toLongLong();
    const qint64 remoto1 = db::selectValue(*c, QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.NEXTVAL@MASTER FROM dual")).toLongLong();
    const qint64 remoto2 = db::selectValue(*c, QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.NEXTVAL@MASTER FROM dual")).toLongLong();
    const qint64 local2 = db::selectValue(*c, QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.NEXTVAL FROM dual")).toLongLong();
    EXPECT_EQ(local2, local1 + 1);
    EXPECT_EQ(remoto2, remoto1 + 1);
    // CURRVAL is the last number this session drew, kept apart for each side: the local draw after
    // remoto2 must not change the master's answer.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.CURRVAL@MASTER FROM dual")).toLongLong(), remoto2);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.CURRVAL FROM dual")).toLongLong(), local2);
}

TEST_F(DatabaseLink, OneRollbackOrCommitCoversBothFiles) {
    c->startTransaction();
    // One row is written on each side within the same transaction, so a rollback that missed
    // either file would leave the sum below at 1.
    insereLote("", 1);
    insereLote("@MASTER", 2);
    c->rollback();
    EXPECT_EQ(lotes("") + lotes("@MASTER"), 0);
    c->startTransaction();
    // The same ids are used again after the rollback; a row left over from the first round would
    // show as a count of 2 or a failed insert.
    insereLote("", 1);
    insereLote("@MASTER", 2);
    c->commit();
    // A second session does not see uncommitted work, so its counts prove that both sides were
    // really committed.
    auto outra = banco.connect();
    EXPECT_EQ(db::selectValue(*outra, QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote")).toInt(), 1);
    EXPECT_EQ(db::selectValue(*outra, QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote@MASTER")).toInt(), 1);
}

TEST_F(DatabaseLink, ProceduresAndTheReplicationSwitchCalledThroughTheLinkActOnTheMaster) {
    insereLote("@MASTER", 1);
    insereLote("@MASTER", 2);
    // The local lot hangs on item 100 too, so a procedure that mixed the two sides would add its
    // 12.5 to the master's sum.
    insereLote("", 3);
    // Each call in the block carries its own link. The first procedure takes the item number 100,
    // the second the lot id 2.
    sql(QStringLiteral("BEGIN palun.pkg_rpl.enable_replication_mode@MASTER; "
                       "palun_ven.pkg_item_pedido_lote.atualiza_item_pedido@MASTER(100); "
                       "palun_ven.pkg_item_pedido_lote.atualiza_consist_item_recepcao@MASTER(2); END;"));
    // Lots 1 and 2 give 12.5 + 12.5 = 25; with the local lot 3 it would be 37.5.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT peso_expedido FROM palun_ven.item_pedido@MASTER")).toDouble(), 25.0);
    // The local item has a lot as well, but its total stays null because the procedure did not run
    // on this side.
    EXPECT_TRUE(db::selectValue(*c, QStringLiteral("SELECT peso_expedido FROM palun_ven.item_pedido")).isNull());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.consistencia_item_recepcao@MASTER WHERE numero_caixa = 5002 AND sequencial_pedido = 10")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.consistencia_item_recepcao")), 0);
    // The switch was turned on through the link, so the local one must still read 0.
    EXPECT_EQ(conta(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), 0);
    // The opposite direction: on locally and off on the master, in one block. A disable that
    // ignored its link would turn the local switch back to 0.
    sql(QStringLiteral("BEGIN palun.pkg_rpl.enable_replication_mode; palun.pkg_rpl.disable_replication_mode@MASTER; END;"));
    EXPECT_EQ(conta(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), 1);
}

TEST_F(DatabaseLink, AnyOtherLinkNameIsRefusedAndNothingRuns) {
    struct Caso {
        const char* texto;
        const char* mensagem;
    };
    // The first four cases name an unknown link in a query, a delete, a sequence and a procedure
    // call. The last two use the known link but are refused for other reasons: a table without its
    // owner, and DDL. The message repeats the link name in the case it was typed.
    const Caso casos[] = {
        {"SELECT COUNT(*) FROM palun_ven.pedido@FILIAL", "Database link desconhecido: FILIAL"},
        {"DELETE FROM palun_ven.item_pedido@master2", "Database link desconhecido: master2"},
        {"SELECT palun_ven.sq_item_pedido_lote.NEXTVAL@REMOTO FROM dual", "Database link desconhecido: REMOTO"},
        {"BEGIN palun.pkg_rpl.enable_replication_mode@OUTRO; END;", "Database link desconhecido: OUTRO"},
        {"DELETE FROM pedido@MASTER", "database link em nome sem esquema"},
        {"CREATE TABLE palun_ven.x@MASTER (a NUMBER)", "DDL pelo database link"},
    };
    for (const Caso& caso : casos) {
        try {
            sql(QString::fromUtf8(caso.texto));
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases are
            // still tried.
            ADD_FAILURE() << "ran: " << caso.texto;
        } catch (const core::EDatabaseError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(caso.mensagem))) << caso.texto << " -> " << e.what();
        }
    }
    // The seeded item is still there, so the refused deletes removed nothing on the master.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido@MASTER")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), 0);
    // On PostgreSQL the link reads the master's copy of the schema beside the local one.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("SELECT 1 FROM palun_ven.pedido@MASTER"), db::dialect::Target::Postgres)->sql,
              "SELECT 1 \"1\" FROM PALUN_VEN_MASTER.\"PEDIDO\" PEDIDO");
    // Translation needs no server, so the PostgreSQL refusal is checked whichever engine the tests
    // run on.
    EXPECT_THROW(db::dialect::translate(QStringLiteral("SELECT 1 FROM palun_ven.pedido@OUTRO"), db::dialect::Target::Postgres), core::EDatabaseError);
}

// A local table that is missing is an error, never the master's table of the same name found in
// its place (the engine looks into attached files for a name the local file lacks).
TEST_F(DatabaseLink, ALocalTableMissingIsNeverTakenFromTheMaster) {
    // With a row in the master's table, a statement that fell through to it would succeed and be
    // noticed.
    insereLote("@MASTER", 1);
    // On the server the tables are the administrator's: no login of the system drops them.
    if (onPostgres())
        banco.runAsAdministrator(QStringLiteral("DROP TABLE palun_ven.\"ITEM_PEDIDO_LOTE\" CASCADE"));
    else
        sql(QStringLiteral("DROP TABLE palun_ven.item_pedido_lote"));
    for (const char* texto : {"SELECT COUNT(*) FROM palun_ven.item_pedido_lote",
                              "UPDATE palun_ven.item_pedido_lote SET peso = 1",
                              "DELETE FROM palun_ven.item_pedido_lote"}) {
        SCOPED_TRACE(texto);
        try {
            sql(QLatin1String(texto));
            ADD_FAILURE() << "the statement ran on the master's table";
        } catch (const core::EDatabaseError& e) {
            // 942 is Oracle's number for a table or view that does not exist.
            EXPECT_EQ(e.ErrorCode(), 942) << e.Message().toStdString();
        }
    }
    // The count also shows that the failed delete did not empty the master's table.
    EXPECT_EQ(lotes("@MASTER"), 1);
}

}  // namespace
