#pragma once
// The point of sale's own connection: the coupon routines run their statements on it rather
// than on Data_Base, so that the host's open transaction never holds them up and their own
// commits never commit the host's work. It logs in by itself with Data_Base's parameters on
// the first call of Global_Library() and enables the role; LibExit closes it.
//
// It belongs to the thread that created it: a call from any other thread raises, as no
// connection object is ever shared between threads.
#include "platform/db/Database.h"

#include <functional>
#include <thread>
#include <vector>

class TGlobal_Library;
TGlobal_Library& Global_Library();

class TGlobal_Library {
public:
    TGlobal_Library();
    ~TGlobal_Library();
    TGlobal_Library(const TGlobal_Library&) = delete;
    TGlobal_Library& operator=(const TGlobal_Library&) = delete;

    db::Database DBXConnection{QStringLiteral("DBXConnection")};
    // The background senders' name of the same connection.
    db::Database& SQLconectionThreads = DBXConnection;

    // The open connection; raises when called from another thread than the creator's.
    db::Connection& conexao();
    // Runs before the connection closes (the forms whose datasets run on it go first).
    void aoLiberar(std::function<void()> liberar) { liberacoes_.push_back(std::move(liberar)); }

private:
    friend TGlobal_Library& Global_Library();
    std::thread::id dona_;
    std::vector<std::function<void()>> liberacoes_;
};

// The shared connection, created and logged in on the first call (raises when the log-in fails,
// leaving nothing behind, or when called from another thread).
TGlobal_Library& Global_Library();
// Whether it exists, for callers that must not create it.
bool Global_LibraryCriada();
// Closes and frees it (library unload); nothing when it does not exist.
void LiberaGlobal_Library();
