#pragma once
// A session that records what the library sends: each statement's text and its
// bound values, with scripted rows for selects and a scripted role password.
#include "platform/db/Connection.h"

#include <QList>
#include <memory>
#include <optional>

namespace testing_frame {

struct Executado {
    QString sql;
    QMap<QString, db::Variant> valores;    // by upper-case parameter name
    QMap<QString, db::FieldType> tipos;
};

struct Roteiro {
    QList<Executado> executados;
    QString senhaDaFuncao;                 // SET ROLE ... IDENTIFIED BY this one succeeds
    QList<QList<db::Variant>> linhas;      // rows of any select
    QList<db::ColumnInfo> colunas;
};

class RecordingConnection : public db::Connection {
public:
    explicit RecordingConnection(std::shared_ptr<Roteiro> roteiro) : roteiro_(std::move(roteiro)) {}

    std::unique_ptr<db::Statement> prepare(const QString& sql) override;
    void startTransaction() override { transacao_ = true; }
    void commit() override { transacao_ = false; }
    void rollback() override { transacao_ = false; }
    bool inTransaction() const override { return transacao_; }
    void serverCommit() override {}
    void serverRollback() override {}
    db::Session& session() override { return session_; }
    QString driverName() const override { return QStringLiteral("RECORDING"); }
    QString location() const override { return QStringLiteral("memória"); }
    std::unique_ptr<db::Connection> openSibling(const QString&, const QString&) override {
        return std::make_unique<RecordingConnection>(roteiro_);
    }

private:
    std::shared_ptr<Roteiro> roteiro_;
    db::Session session_;
    bool transacao_ = false;
};

}  // namespace testing_frame
