#pragma once
// An action's own engine statements, recorded as the driver ran them (translated text and
// values), and replayed on the bare engine over a copy of the database taken just before the
// action: the floor under the data layer for the whole action, its commit included.
#include "platform/db/SqliteDriver.h"
#include "server/Server.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class AcaoGravada {
public:
    // Copies the database (and its sequence file) the session is on to `copia`.
    static void copiaBanco(db::Connection& sessao, const QString& copia) {
        for (const QString& sufixo : {QString(), QStringLiteral("-seq")}) {
            QFile::remove(copia + sufixo);
            sqlite3* h = nullptr;
            if (sqlite3_open((sessao.location() + sufixo).toUtf8().constData(), &h) != SQLITE_OK ||
                sqlite3_exec(h, ("VACUUM INTO '" + (copia + sufixo).toStdString() + "'").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                const std::string erro = sqlite3_errmsg(h);
                sqlite3_close(h);
                throw std::runtime_error(erro);
            }
            sqlite3_close(h);
        }
    }

    // Records the statements run on this thread while `acao` runs.
    template <class F>
    void grava(F&& acao) {
        comandos_.clear();
        confirmacoes_ = 0;
        db::sqlite::observeExecutions([this](const std::string& sql, const std::vector<db::Variant>& valores) {
            comandos_.push_back({sql, valores});
        });
        try {
            acao();
        } catch (...) {
            db::sqlite::observeExecutions({});
            throw;
        }
        db::sqlite::observeExecutions({});
    }
    size_t comandos() const { return comandos_.size() - confirmacoes_; }
    // While recording: the action committed here (an action of many transactions).
    void confirmou() {
        comandos_.push_back({kConfirma, {}});
        ++confirmacoes_;
    }

    // A session on a fresh copy of `modelo` (with the server's functions and routines), to replay on.
    class Copia {
    public:
        Copia(const QString& modelo, const QString& caminho, const QString& usuario, const QString& senha) {
            for (const QString& sufixo : {QString(), QStringLiteral("-seq")}) {
                QFile::remove(caminho + sufixo);
                QFile::copy(modelo + sufixo, caminho + sufixo);
            }
            sessao_ = server::openSession(caminho, usuario, senha);
            h_ = dynamic_cast<db::sqlite::SqliteConnection&>(*sessao_).handle();
            // The engine reads the schema on a session's first statement: done here, untimed.
            sqlite3_exec(h_, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        ~Copia() {
            for (auto& [sql, st] : preparados_) sqlite3_finalize(st);
        }
        sqlite3* handle() const { return h_; }
        sqlite3_stmt* prepara(const std::string& sql) {
            sqlite3_stmt*& st = preparados_[sql];
            if (!st && sqlite3_prepare_v3(h_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(h_));
            return st;
        }

    private:
        std::unique_ptr<db::Connection> sessao_;
        sqlite3* h_ = nullptr;
        std::unordered_map<std::string, sqlite3_stmt*> preparados_;
    };

    // One transaction over every recorded statement (one per commit the action made), each
    // prepared once, every row read; the number of statements the engine refused.
    int repete(Copia& copia) const {
        int recusados = 0;
        sqlite3_exec(copia.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& [sql, valores] : comandos_) {
            if (sql == kConfirma) {
                if (sqlite3_exec(copia.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++recusados;
                sqlite3_exec(copia.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                continue;
            }
            sqlite3_stmt* st = copia.prepara(sql);
            sqlite3_reset(st);
            for (int i = 0; i < static_cast<int>(valores.size()); ++i) db::sqlite::bindVariant(st, i + 1, valores[i]);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) soma_ += sqlite3_column_bytes(st, c);
            if (rc != SQLITE_DONE) ++recusados;
            sqlite3_reset(st);
        }
        if (sqlite3_exec(copia.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++recusados;
        return recusados;
    }

    // Times the replay, each round on a fresh copy of `modelo` (the copy itself not timed).
    void mede(benchmark::State& state, const QString& modelo, const QString& caminho, const QString& usuario, const QString& senha) const {
        for (auto _ : state) {
            state.PauseTiming();
            {
                Copia copia(modelo, caminho, usuario, senha);
                state.ResumeTiming();
                if (const int recusados = repete(copia)) state.SkipWithError((std::to_string(recusados) + " statements refused").c_str());
                state.PauseTiming();
            }
            state.ResumeTiming();
        }
        state.counters["statements"] = static_cast<double>(comandos());
        if (confirmacoes_ > 0) state.counters["commits"] = static_cast<double>(confirmacoes_);
        std::unordered_map<std::string, int> textos;
        for (const Comando& c : comandos_) ++textos[c.sql];
        state.counters["texts"] = static_cast<double>(textos.size() - (confirmacoes_ > 0 ? 1 : 0));
    }

private:
    static constexpr const char* kConfirma = "\x01commit";
    struct Comando {
        std::string sql;
        std::vector<db::Variant> valores;
    };
    std::vector<Comando> comandos_;
    size_t confirmacoes_ = 0;
    mutable qint64 soma_ = 0;
};
