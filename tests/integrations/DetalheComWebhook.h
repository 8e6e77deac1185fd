#pragma once
// The invoice detail on a session whose side connections can log in, with the integration
// platform's webhooks at a fake peer.
#include "fakes/WebhooksPeer.h"
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

namespace testing_integracao {

class DetalheComWebhook : public testing_detalhe::DetalheNotaEntrada {
protected:
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
        // Data_Base as DBSync leaves it: the session's log-in parameters, which side connections use.
        DataModule_Library->Database1.setParams(
            {QStringLiteral("SERVER NAME=") + banco->conn().location(), QStringLiteral("USER NAME=COMPRAS"),
             QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
        peer.start();
        db::execSql(banco->conn(), QStringLiteral("update palun_mat.integracao_api set url = :1, usuario = 'palun_compras', "
                                                  "senha = 'senha' where id_integracao_api = 1"),
                    {peer.baseUrl()});
    }
    void TearDown() override {
        peer.stop();
        DetalheNotaEntrada::TearDown();
    }
    fakes::WebhooksPeer peer{QStringLiteral("palun_compras"), QStringLiteral("senha")};
};

}  // namespace testing_integracao
