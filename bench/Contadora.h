/*
 * Wraps a connection so that library code runs on it unchanged while its work is counted.
 * prepare() hands out a Comando around the inner statement; binds, fetches and reads pass straight
 * through it, and its runs add to the counters of the Contadora that made it. Selects run together
 * bypass Comando::execute(), so executeTogether() counts them itself. The wrapped connection is
 * only borrowed: it must outlive this object, and this object must outlive its statements.
 */
#pragma once
// The session as the library sees it, counting every statement it prepares and runs; with
// `porTexto`, the runs of each text too.
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <cstdio>

#include <memory>

class Contadora : public db::Connection {
public:
    explicit Contadora(db::Connection& c) : c_(c) {}

    std::unique_ptr<db::Statement> prepare(const QString& sql) override {
        // Counted before the inner prepare, so one that throws is counted too.
        ++preparadas;
        if (porTexto) ++preparacoes[sql];
        return std::make_unique<Comando>(*this, sql, c_.prepare(sql));
    }
    // Unwraps each Comando so that c_ gets the statements it prepared itself. A single select that
    // isn't a Comando sends the original list to the base class's version instead.
    void executeTogether(const std::vector<db::Statement*>& selects) override {
        std::vector<db::Statement*> own;
        for (db::Statement* s : selects) {
            auto* c = dynamic_cast<Comando*>(s);
            if (!c) return db::Connection::executeTogether(selects);
            ++executadas;
            if (porTexto) ++execucoes[c->sql_];
            own.push_back(c->s_.get());
        }
        c_.executeTogether(own);
    }
    void startTransaction() override { c_.startTransaction(); }
    void startReadTransaction() override { c_.startReadTransaction(); }
    void commit() override {
        ++confirmacoes;
        c_.commit();
        // Reached only when c_.commit() returns: a commit that throws is counted but skips the
        // callback. serverCommit() adds to the same counter and doesn't call it.
        if (aoConfirmar) aoConfirmar();
    }
    void rollback() override { c_.rollback(); }
    bool inTransaction() const override { return c_.inTransaction(); }
    void serverCommit() override {
        ++confirmacoes;
        c_.serverCommit();
    }
    void serverRollback() override { c_.serverRollback(); }
    db::Session& session() override { return c_.session(); }
    QString driverName() const override { return c_.driverName(); }
    QString location() const override { return c_.location(); }
    // The sibling comes back unwrapped, so what it runs isn't counted here.
    std::unique_ptr<db::Connection> openSibling(const QString& u, const QString& p) override { return c_.openSibling(u, p); }
    db::RoundTrips roundTrips() const override { return c_.roundTrips(); }

    long long preparadas = 0, executadas = 0, confirmacoes = 0;
    std::function<void()> aoConfirmar;  // after each commit
    bool porTexto = false;
    // Keyed by the text as given to prepare(), so two spellings of one statement are two entries.
    // Filled only while porTexto is on.
    QHash<QString, int> execucoes, preparacoes;

    // The `quantos` texts of `contagem` run most often, one a line with its count.
    static void lista(const QHash<QString, int>& contagem, int quantos = 40) {
        // The hash has no order, hence the copy into pairs to sort; equal counts come out in no
        // fixed order.
        QList<std::pair<int, QString>> textos;
        for (auto it = contagem.cbegin(); it != contagem.cend(); ++it) textos.append({it.value(), it.key()});
        std::sort(textos.begin(), textos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < std::min<qsizetype>(quantos, textos.size()); ++i)
            std::printf("%6d  %s\n", textos[i].first, qPrintable(textos[i].second.simplified().left(220)));
    }

private:
    class Comando : public db::Statement {
    public:
        Comando(Contadora& dona, QString sql, std::unique_ptr<db::Statement> s) : dona_(dona), sql_(std::move(sql)), s_(std::move(s)) {}
        const QStringList& paramNames() const override { return s_->paramNames(); }
        void bind(int i, const db::Variant& v, db::FieldType t, db::ParamDirection d) override { s_->bind(i, v, t, d); }
        void execute() override {
            ++dona_.executadas;
            if (dona_.porTexto) ++dona_.execucoes[sql_];
            s_->execute();
        }
        bool isSelect() const override { return s_->isSelect(); }
        int columnCount() const override { return s_->columnCount(); }
        const db::ColumnInfo& column(int i) const override { return s_->column(i); }
        bool fetch() override { return s_->fetch(); }
        db::Variant value(int c) const override { return s_->value(c); }
        void readRow(db::Variant* row) const override { s_->readRow(row); }
        void readCells(db::Cell* row) const override { s_->readCells(row); }
        bool fetchCells(db::Cell* row, db::TextStore* texts) override { return s_->fetchCells(row, texts); }
        int rowsAffected() const override { return s_->rowsAffected(); }
        int executeRows(const std::vector<std::vector<db::Variant>>& rows) override {
            // One run per row, not per call: a batch of 500 rows adds 500.
            dona_.executadas += qsizetype(rows.size());
            if (dona_.porTexto) dona_.execucoes[sql_] += int(rows.size());
            return s_->executeRows(rows);
        }
        db::Variant outValue(int i) const override { return s_->outValue(i); }

    private:
        // An outer class has no access to a nested class's private members; executeTogether()
        // needs sql_ and s_.
        friend class Contadora;
        Contadora& dona_;
        QString sql_;
        std::unique_ptr<db::Statement> s_;
    };
    db::Connection& c_;
};
