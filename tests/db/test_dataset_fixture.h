/*
 * Gives each dataset test a small database of its own in a temporary directory. SetUp opens the
 * file, fills it with four invoices and two suppliers over the raw connection, then attaches that
 * connection to a named Database, and queries refer to it by that name. setUpNota prepares a query
 * and its update object without opening the query. stored and count read the tables past the
 * dataset cache, so a test can compare what is cached with what was written.
 */
#pragma once
// A database "Data_Base" on a fresh embedded file with an invoice table and DUAL.
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/UpdateSql.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        conn_ = db::sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("t.db")));
        conn_->execRaw("CREATE TABLE DUAL (DUMMY VARCHAR2(1))");
        conn_->execRaw("INSERT INTO DUAL VALUES ('X')");
        conn_->execRaw("CREATE TABLE NOTA (SEQ NUMBER(10) PRIMARY KEY, NUMERO NUMBER(10), SERIE VARCHAR2(3), "
                       "VALOR NUMBER(15,2), DATA DATE, SITUACAO VARCHAR2(1), FORNECEDOR NUMBER(10))");
        conn_->execRaw("CREATE TABLE FORNECEDOR (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60))");
        conn_->execRaw("INSERT INTO FORNECEDOR VALUES (1, 'Frigorífico Sul'), (2, 'Couros Norte')");
        // NUMERO 100 occurs twice, under SERIE 1 and 2, so SEQ is what identifies a row.
        conn_->execRaw("INSERT INTO NOTA VALUES (1, 100, '1', 10.5, 46000, 'A', 1), (2, 101, '1', 20, 46001, 'F', 1), "
                       "(3, 102, '2', 30, 46002, 'A', 2), (4, 100, '2', 40, 46003, 'P', 2)");
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->attach(conn_.get());
    }
    // The Database was given a bare pointer to the connection, so it goes first, while conn_ still
    // exists.
    void TearDown() override { base_.reset(); }

    // The invoice list's query and its update object: every column plus a computed one.
    void setUpNota(db::Query& q, db::UpdateSql& u) {
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("SELECT N.*, F.NOME NOME_FORNECEDOR"));
        q.SQL().Add(QStringLiteral("  FROM NOTA N LEFT JOIN FORNECEDOR F ON F.CODIGO = N.FORNECEDOR"));
        q.SQL().Add(QStringLiteral(" ORDER BY N.SEQ"));
        q.setCachedUpdates(true);
        q.setUpdateObject(&u);
        u.InsertSQL().setText(QStringLiteral("INSERT INTO NOTA (SEQ, NUMERO, SERIE, VALOR, DATA, SITUACAO, FORNECEDOR) "
                                             "VALUES (:SEQ, :NUMERO, :SERIE, :VALOR, :DATA, :SITUACAO, :FORNECEDOR)"));
        u.ModifySQL().setText(QStringLiteral("UPDATE NOTA SET NUMERO = :NUMERO, SERIE = :SERIE, VALOR = :VALOR, "
                                             "DATA = :DATA, SITUACAO = :SITUACAO, FORNECEDOR = :FORNECEDOR "
                                             "WHERE SEQ = :OLD_SEQ"));
        u.DeleteSQL().setText(QStringLiteral("DELETE FROM NOTA WHERE SEQ = :OLD_SEQ"));
    }

    db::Variant stored(const QString& sql) { return db::selectValue(*conn_, sql); }
    int count(const QString& where = QStringLiteral("1 = 1")) {
        return stored(QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE ") + where).toInt();
    }

    // Members are destroyed in reverse order: the connection goes before the directory that holds
    // its file.
    QTemporaryDir dir_;
    std::unique_ptr<db::sqlite::SqliteConnection> conn_;
    std::unique_ptr<db::Database> base_;
};
