#pragma once
// Another workstation importing the same document at once: its session enters an invoice of the
// key and keeps its transaction open while this session saves; it commits once this session
// waits on it (PostgreSQL: for the other's transaction, on the key's unique index; the embedded
// engine: for the write lock at the start of the save's transaction).
#include "platform/db/PostgresDriver.h"
#include "platform/db/SqliteDriver.h"
#include "tests/support/NotasEntrada.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/frame/LibraryOnDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace testing_importacao {

// Runs salva while the other workstation enters invoice 47428 of chave (sequential 9100) as
// described above; true when this session did wait on it.
inline bool outraEstacaoEntraAChave(testing_frame::LibraryOnDatabase& banco, const QString& chave, const std::function<void()>& salva) {
    std::unique_ptr<db::Connection> outra = banco.outraSessao();
    outra->startTransaction();
    testing_support::grava(*outra, {.sequencial = 9100, .numero = 47428, .situacao = QStringLiteral("A"), .chave = chave});
    std::atomic<bool> esperou{false};
    std::thread vigia;
    auto* nossa = dynamic_cast<db::sqlite::SqliteConnection*>(&banco.conn());
    struct Espera {
        db::Connection* outra;
        std::atomic<bool>* esperou;
    } espera{outra.get(), &esperou};
    if (testing_support::onPostgres()) {
        auto* servidor = dynamic_cast<db::postgres::PostgresConnection*>(&banco.conn());
        EXPECT_NE(servidor, nullptr);
        if (!servidor) return false;
        const std::string pid = servidor->rawValue("SELECT pg_backend_pid()").toStdString();
        std::shared_ptr<db::Connection> terceira = banco.outraSessao();
        auto* observador = dynamic_cast<db::postgres::PostgresConnection*>(terceira.get());
        vigia = std::thread([&esperou, &outra, terceira, observador, pid] {
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (observador && std::chrono::steady_clock::now() < limite) {
                if (observador->rawValue("SELECT count(*) FROM pg_catalog.pg_locks WHERE NOT granted AND pid = " + pid) != QLatin1String("0")) {
                    esperou = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            outra->commit();
        });
    } else {
        EXPECT_NE(nossa, nullptr);
        if (!nossa) return false;
        sqlite3_busy_handler(
            nossa->handle(),
            [](void* e, int) -> int {
                auto* s = static_cast<Espera*>(e);
                if (!s->esperou->exchange(true)) s->outra->commit();
                return 1;
            },
            &espera);
    }
    salva();
    if (vigia.joinable()) vigia.join();
    if (nossa) sqlite3_busy_timeout(nossa->handle(), 10000);
    if (outra->inTransaction()) outra->rollback();
    return esperou;
}

}  // namespace testing_importacao
