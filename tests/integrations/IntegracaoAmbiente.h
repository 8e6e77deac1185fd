/*
 * Builds a demo database, connects one login to it, starts the library on that connection and
 * points the webhooks API row at a local peer. A test makes an Ambiente, runs library code against
 * DataModule_Library, and then reads what it left in the integration tables through the query
 * helpers. The library and the helpers use the same connection, so both work in one session.
 * DataModule_Library is global state, and the destructor ends the library before the connection
 * and the database go.
 */
#pragma once
// The library on a fresh demo database whose Data_Base carries the log-in parameters a side
// connection needs, and the webhooks API configured at a fake peer.
#include "fakes/WebhooksPeer.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/core/Variant.h"
#include "platform/db/ServerHooks.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_integracao {

// One row of the integration log. log() fills it by position, so the order of the fields must
// follow the columns of its select.
struct LinhaLog {
    double id = 0;
    QString identificador, chave, situacao, jsonEnvio, jsonRetorno, mensagem;
    int resolve = 0;
    double idResolve = 0;  // 0 when null
};

class Ambiente {
public:
    explicit Ambiente(const QString& usuario = QStringLiteral("COMPRAS"))
        : db_(testing_support::TestDatabase::Content::WithDemoData),
          peer(QStringLiteral("palun_compras"), QStringLiteral("senha-do-webhook")) {
        qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
        conn_ = db_.connect(usuario);
        InicializaBiblioteca();
        // The library gets a bare pointer; conn_ stays the owner and must outlive the library's
        // use of it.
        DataModule_Library->Database1.attach(conn_.get());
        DataModule_Library->Database1.setParams({QStringLiteral("SERVER NAME=") + db_.path(),
                                                 QStringLiteral("USER NAME=") + usuario,
                                                 QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(usuario)});
        peer.start();
        configura(peer.baseUrl() + QStringLiteral("/"));
    }
    ~Ambiente() {
        peer.stop();
        // Runs in the destructor's body, so the library ends while conn_ and db_ are still alive;
        // members are destroyed only afterwards.
        FinalizaBiblioteca();
    }

    // The demo's webhooks API at the address, with the peer's credentials.
    void configura(const QString& url) {
        // The stored user has a blank on each side that the peer's own user lacks.
        db::execSql(*conn_, QStringLiteral("update palun_mat.integracao_api set url = :1, usuario = ' palun_compras ', "
                                           "senha = 'senha-do-webhook' where id_integracao_api = 1"),
                    {url});
    }

    db::Connection& conn() { return *conn_; }
    const QString& path() const { return db_.path(); }
    // A column renamed, to make the statements that name it fail; on the server no login may, its administrator does.
    void renomeiaColuna(const QString& esquema, const QString& tabela, const QString& de, const QString& para) {
        if (testing_support::onPostgres())
            db_.runAsAdministrator(QStringLiteral("ALTER TABLE %1.\"%2\" RENAME COLUMN %3 TO %4")
                                       .arg(esquema.toLower(), tabela.toUpper(), de.toLower(), para.toLower()));
        else
            db::execSql(*conn_, QStringLiteral("ALTER TABLE %1.%2 RENAME COLUMN %3 TO %4").arg(esquema, tabela, de, para));
    }
    int conta(const QString& sql, const QList<core::Variant>& valores = {}) {
        return db::selectValue(*conn_, sql, valores).toInt();
    }
    QList<LinhaLog> log() {
        QList<LinhaLog> linhas;
        // Sorted by id, so the last element is the row with the highest id; a null
        // id_resolve_integracao arrives as 0.
        auto st = conn_->prepare(QStringLiteral(
            "select id_integracao_log, identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno, "
            "resolve_integracao, nvl(id_resolve_integracao, 0) from palun_mat.integracao_log order by id_integracao_log"));
        st->execute();
        while (st->fetch())
            linhas.append({st->value(0).toDouble(), st->value(1).toString(), st->value(2).toString(), st->value(3).toString(),
                           st->value(4).toString(), st->value(5).toString(), st->value(6).toString(), st->value(7).toInt(),
                           st->value(8).toDouble()});
        return linhas;
    }
    QString ultimaMensagem() {
        return db::selectValue(*conn_, QStringLiteral("select ultima_mensagem from palun_mat.integracao_recurso where id_integracao_recurso = 1")).toString();
    }
    QString ponteiro() {
        return db::selectValue(*conn_, QStringLiteral("select ponteiro_integracao from palun_mat.integracao_recurso where id_integracao_recurso = 1")).toString();
    }

private:
    // Declared before conn_, so that the connection is destroyed before the database it was opened
    // on.
    testing_support::TestDatabase db_;
    std::unique_ptr<db::Connection> conn_;

public:
    fakes::WebhooksPeer peer;
};

}  // namespace testing_integracao
