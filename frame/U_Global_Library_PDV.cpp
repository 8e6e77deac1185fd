/*
 * Holds the one connection object that Global_Library() hands out, logged in with the parameters
 * of BaseDeDados() and tied to the thread that built it. The first call creates it and later calls
 * check the calling thread first. LiberaGlobal_Library() destroys it, after which the next call
 * logs in again.
 */
#include "frame/U_Global_Library_PDV.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"

#include <memory>

namespace {

std::unique_ptr<TGlobal_Library> instancia;

void exigeThread(std::thread::id dona) {
    if (std::this_thread::get_id() != dona)
        throw core::Exception(QStringLiteral("Conexão do PDV usada fora da thread que a criou."));
}

}  // namespace

TGlobal_Library::TGlobal_Library() : dona_(std::this_thread::get_id()) {
    const db::Database& principal = BaseDeDados();
    DBXConnection.setParams({
        QStringLiteral("SERVER NAME=") + principal.paramValue(QStringLiteral("SERVER NAME")),
        QStringLiteral("USER NAME=") + principal.paramValue(QStringLiteral("USER NAME")),
        QStringLiteral("PASSWORD=") + principal.paramValue(QStringLiteral("PASSWORD")),
    });
    // Set before Open(), so the handler already runs for this first log-in.
    DBXConnection.AfterConnect = [](db::Database& d) {
        TDataModule_Library::HabilitaFuncao(d.connection());
        d.connection().prepare(QStringLiteral("BEGIN PALUN.SET_NLS_PARAMETERS; END;"))->execute();
    };
    DBXConnection.Open();
}

TGlobal_Library::~TGlobal_Library() {
    // The callbacks run in the order they were registered, while the connection is still open.
    for (auto& liberar : liberacoes_) liberar();
    DBXConnection.AfterConnect = nullptr;
    DBXConnection.Close();
}

db::Connection& TGlobal_Library::conexao() {
    exigeThread(dona_);
    return DBXConnection.connection();
}

TGlobal_Library& Global_Library() {
    if (instancia) {
        exigeThread(instancia->dona_);
        return *instancia;
    }
    // When the constructor throws, the assignment is not reached: instancia stays null and the
    // next call tries again.
    instancia = std::make_unique<TGlobal_Library>();
    return *instancia;
}

bool Global_LibraryCriada() { return instancia != nullptr; }

void LiberaGlobal_Library() { instancia.reset(); }
