/*
 * Sets up the trip-monitoring form over an Ambiente, with provider rows added to the demo database
 * and a general fake server behind them. SetUp inserts the rows first and creates the form last;
 * it does not call FormShow, so a derived fixture can still change the layout and the rows before
 * it shows the form. Database checks go through the connection of the Ambiente, and screen checks
 * read the text and format of the form's memo. TearDown deletes the form before the library it
 * runs on.
 */
#pragma once
// The trip-monitoring screen on the demo database: company 1 with a provider's API rows at a
// fake peer and loading list 39100 with its vehicle, driver, helper and two orders.
#include "fakes/FakeServer.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/core/LocalClock.h"
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"
#include "tests/integrations/IntegracaoAmbiente.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace testing_integracao {

class MonitoramentoTela : public ::testing::Test {
protected:
    void SetUp() override {
        ambiente = std::make_unique<Ambiente>();
        peer.start();
        // User, password and domain are stored with a blank on either side, so whatever reads them
        // meets untrimmed values.
        sql("INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) "
            "VALUES (39901, 'Monitoramento', :1, ' usuario-39 ', ' segredo-39 ', ' OP39 ')",
            {peer.baseUrl()});
        recurso(39911, "Login", "/login");
        recurso(39912, "BuscarVeiculo", "/veiculo/");
        sql("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (39201, 'JOAO MOTORISTA', 'F', '11122233396')");
        sql("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (39202, 'PEDRO AJUDANTE', 'F', '22233344405')");
        sql("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (39201, 'JOAO MOTORISTA', 39201)");
        sql("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (39202, 'PEDRO AJUDANTE', 39202)");
        sql("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, descricao) "
            "VALUES (39301, 'ABC 1D23', '03', 'CAVALO MECANICO')");
        sql("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, codigo_veiculo, codigo_motorista, codigo_entregador) "
            "VALUES (39100, 1, 39301, 39201, 39202)");
        sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio) VALUES (39111, 1, 39100)");
        sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio) VALUES (39112, 1, 39100)");
        // No parent owns the form, so TearDown has to delete it.
        tela = new TF_IntegracaoMonitoramentoViagens(nullptr);
        tela->vCodigoEmpresa = 1;
        tela->vSequencialRomaneio = 39100;
    }
    void TearDown() override {
        delete tela;
        // The empty value drops a fixed clock that a test may have set, so that it does not leak
        // into the next test of the process.
        core::setLocalClock({});
        peer.stop();
        ambiente.reset();
    }

    void sql(const char* texto, const QList<core::Variant>& valores = {}) {
        db::execSql(ambiente->conn(), QString::fromUtf8(texto), valores);
    }
    void recurso(int id, const char* nome, const char* caminho) {
        sql("INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) "
            "VALUES (:1, 39901, :2, :3)",
            {id, QString::fromUtf8(nome), QString::fromUtf8(caminho)});
    }
    // The company's layout and the API row of every provider.
    void layout(const char* letra, bool comApis = true) {
        // The letter is the company's layout, for example "T" or "A" in the derived fixtures. With
        // comApis false the four API columns and codigo_pgr_padrao keep what they had.
        sql("UPDATE palun_ven.parametros SET layout_integracao = :1 WHERE codigo_empresa = 1", {QString::fromUtf8(letra)});
        if (comApis)
            sql("UPDATE palun_ven.parametros SET id_api_carga_pathfind = 39901, id_api_carga_trafegus = 39901, id_api_ravex = 39901, "
                "id_api_apisul = 39901, codigo_pgr_padrao = 77 WHERE codigo_empresa = 1");
    }
    QString texto(const char* consulta) { return db::selectValue(ambiente->conn(), QString::fromUtf8(consulta)).toString(); }
    QStringList linhasMemo() {
        QStringList linhas;
        for (const QString& l : tela->memoRetorno->Lines())
            if (!l.isEmpty()) linhas << l;
        return linhas;
    }

    // The colour and weight of the first memo line that starts with `inicio`.
    QTextCharFormat formato(const QString& inicio) {
        for (QTextBlock b = tela->memoRetorno->document()->begin(); b.isValid(); b = b.next())
            if (b.text().startsWith(inicio)) {
                QTextCursor c(b);
                // A cursor reports the format of the character before it, so it is moved to the
                // end of the line; at the start it would not give the format of the line's text.
                c.movePosition(QTextCursor::EndOfBlock);
                return c.charFormat();
            }
        // Not fatal: the caller still gets a default format and its own comparison goes on.
        ADD_FAILURE() << "no line " << inicio.toStdString();
        return QTextCharFormat();
    }

    std::unique_ptr<Ambiente> ambiente;
    fakes::FakeServer peer;
    TF_IntegracaoMonitoramentoViagens* tela = nullptr;
};

}  // namespace testing_integracao
