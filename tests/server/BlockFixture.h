#pragma once
// A session on a fresh database file with the few tables the block tests use,
// and a helper that prepares, binds and runs a block.
#include "platform/core/Exceptions.h"
#include "platform/db/SqliteDriver.h"
#include "server/Block.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

class BlockTest : public ::testing::Test {
protected:
    using Bind = std::pair<const char*, db::Variant>;

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        conn_ = open();
        for (const char* ddl : {"CREATE TABLE DUAL (DUMMY VARCHAR2(1))", "INSERT INTO DUAL (DUMMY) VALUES ('X')",
                                "CREATE TABLE T (ID NUMBER(10) CONSTRAINT PK_T PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, "
                                "VALOR NUMBER(15,2))",
                                "CREATE TABLE LOG_PALUN (USUARIO VARCHAR2(30), FORM VARCHAR2(60) NOT NULL, "
                                "ACTION VARCHAR2(60), OBSERVACAO VARCHAR2(4000))"})
            db::execSql(*conn_, QString::fromLatin1(ddl));
    }

    std::unique_ptr<db::sqlite::SqliteConnection> open() {
        return db::sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("blocks.db")));
    }

    // Binds by name (all as inputs unless out lists them) and runs the block once.
    std::unique_ptr<db::Statement> run(const QString& sql, std::initializer_list<Bind> binds = {},
                                       std::initializer_list<const char*> out = {}) {
        auto st = server::prepareBlock(*conn_, sql);
        for (const auto& [name, value] : binds) st->bind(QString::fromLatin1(name), value);
        for (const char* name : out)
            st->bind(QString::fromLatin1(name), db::Variant(), db::FieldType::Unknown, db::ParamDirection::Output);
        st->execute();
        return st;
    }
    static db::Variant out(const db::Statement& st, const char* name) {
        return st.outValue(st.paramIndex(QString::fromLatin1(name)));
    }
    int count(db::Connection& c, const QString& where = QStringLiteral("1 = 1")) {
        return db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM T WHERE ") + where).toInt();
    }
    void insertRows(std::initializer_list<std::pair<int, double>> rows) {
        for (auto [id, valor] : rows)
            db::execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME, VALOR) VALUES (:1, 'linha', :2)"), {id, valor});
    }

    // The server error a block raises, or code -1 when it runs through.
    core::EDatabaseError failure(const QString& sql, std::initializer_list<Bind> binds = {}) {
        try {
            run(sql, binds);
        } catch (const core::EDatabaseError& e) {
            return e;
        }
        return core::EDatabaseError(-1, QString());
    }

    QTemporaryDir dir_;
    std::unique_ptr<db::sqlite::SqliteConnection> conn_;
};
