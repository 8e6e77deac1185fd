/*
 * Moves the monitoring form from the general fake server to the Trafegus peer and gives it the
 * resources, carrier and settings that the Trafegus operations look up. SetUp changes the API row
 * and the layout first, then shows the form and authenticates, so a test starts with a form that
 * has already read them. viagemDeDuasParadas adds the trip data when a test asks for it, fixes the
 * clock and shows the form again. semPrevisoes and golden then let a test compare the trip's body
 * with a stored text, without the time zone of the machine getting in the way.
 */
#pragma once
// The trip-monitoring screen on layout "T" against the fake Trafegus: every resource of the
// Trafegus operations at the fake, the loading list's carrier, the application code set, and
// the data of an interstate trip of two stops on demand.
#include "fakes/TrafegusPeer.h"
#include "platform/core/Settings.h"
#include "platform/db/Field.h"
#include "tests/integrations/MonitoramentoAmbiente.h"
#include "TestPaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace testing_integracao {

class TrafegusTela : public MonitoramentoTela {
protected:
    void SetUp() override {
        MonitoramentoTela::SetUp();
        // A settings file of this case's own: other processes' cases run at the same time.
        core::Settings::setFileForTests(configuracao.filePath(QStringLiteral("palun.ini")));
        core::Settings().setValue(QStringLiteral("Monitoramento/AppTrafegus"), QStringLiteral("123"));
        trafegus.start();
        // The base fixture has pointed API 39901 at its own server. From here on the row leads to
        // the Trafegus peer, while the base server keeps running until the base TearDown.
        sql("UPDATE palun_mat.integracao_api SET url = :1 WHERE id_integracao_api = 39901", {trafegus.baseUrl()});
        // Removes the two resources of the base fixture; BuscarVeiculo is inserted again below
        // under a new id and would otherwise be there twice.
        sql("DELETE FROM palun_mat.integracao_recurso WHERE id_integracao_api = 39901");
        int id = 39920;
        // Each kind gets a search and a send resource, with ids from 39921 to 39928. "Veiculo"
        // gives BuscarVeiculo at "/veiculo/" and EnviarVeiculo at "/veiculo": the search path ends
        // with a slash, the send path does not. The single resources after the loop take 39929 to
        // 39934.
        for (const char* tipo : {"Veiculo", "Motorista", "Ajudante", "Transportador"}) {
            const QString caminho = QStringLiteral("/") + QString::fromUtf8(tipo).toLower();
            // The byte arrays are temporaries that live until the end of the whole statement, so
            // the pointers stay valid during the call but must not be kept.
            recurso(++id, QByteArray("Buscar" + QByteArray(tipo)).constData(), (caminho + QLatin1Char('/')).toUtf8().constData());
            recurso(++id, QByteArray("Enviar" + QByteArray(tipo)).constData(), caminho.toUtf8().constData());
        }
        recurso(++id, "AtualizarViagem", "/viagem/:id_viagem/status");
        recurso(++id, "cancelarViagem", "/viagem/:id_viagem/status");
        recurso(++id, "InserirViagem", "/viagem");
        recurso(++id, "AtualizarVeiculo", "/veiculo/");
        recurso(++id, "AtualizarMotorista", "/motorista/");
        recurso(++id, "AtualizarAjudante", "/ajudante/");
        sql("INSERT INTO palun_ven.transportadora (sequencial_transportadora, razao_social, cgc) "
            "VALUES (39401, 'TRANSPORTES RAPIDOS LTDA', '12345678000190')");
        sql("UPDATE palun_ven.romaneio SET sequencial_transportadora = 39401 WHERE sequencial_romaneio = 39100");
        layout("T");
        tela->FormShow(nullptr);
        tela->Autenticacao(39901, QStringLiteral("BuscarVeiculo"));
    }
    void TearDown() override {
        trafegus.stop();
        // Settings go back to their usual file before the base TearDown, and before the temporary
        // directory that holds this one is removed with the fixture.
        core::Settings::setFileForTests({});
        MonitoramentoTela::TearDown();
    }
    double numero(const char* consulta) { return db::selectValue(ambiente->conn(), QString::fromUtf8(consulta)).toDouble(); }
    QStringList identificadores() {
        QStringList ids;
        for (const auto& l : ambiente->log()) ids << l.identificador + QLatin1Char('|') + l.situacao;
        return ids;
    }
    // The registry sequence of the send.
    bool cadastros() {
        // The chain stops at the first step that returns false or leaves vErro set, so a later
        // registry is not touched after a failure. For example, an error in the driver's step
        // means that helper and carrier are not searched.
        return tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")) && !tela->vErro &&
               tela->BuscarMotorista(39901, QStringLiteral("BuscarMotorista")) && !tela->vErro &&
               tela->BuscarAjudante(39901, QStringLiteral("BuscarAjudante")) && !tela->vErro &&
               tela->BuscarTransportador(39901, QStringLiteral("BuscarTransportador")) && !tela->vErro;
    }

    // An interstate trip of two stops: order 39112 (loading order 1, the destination) goes to a
    // delivery place in another state with a CT-e; order 39111 to a customer of a long street.
    void viagemDeDuasParadas() {
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, latitude, longitude) "
            "VALUES (39700, 39201, 'FRIGOVALE ORIGEM', '11222333000181', -22.1256, -51.38889)");
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, bairro, "
            "cidade, uf, cep, id_cidade, latitude, longitude) VALUES (39701, 39201, 'MERCADO BOM PRECO LTDA', 'MERCADO BOM PREÇO', "
            "'84512376000175', 'Avenida Doutor Washington Luiz de Oliveira Albuquerque', '1234', 'Centro', 'Marília', 'SP', "
            "'17500020', 3529005, -22.2139081, -49.9458333)");
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, bairro, "
            "cidade, uf, cep, id_cidade) VALUES (39702, 39202, 'ACOUGUE SAO JOAO', 'AÇOUGUE SÃO JOÃO', '73456128000138', "
            "'Rua das Flores', '10', 'Vila Nova', 'Pouso Alegre', 'MG', '37550000', 3152501)");
        // The delivery place has its own street, postal code and coordinates, the latter with ten
        // decimals, while its client 39702 has no coordinates. A stop that wrongly took the
        // client's address would therefore show it.
        sql("INSERT INTO palun_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, bairro, cidade, cep, "
            "id_cidade, latitude, longitude) VALUES (39801, 39702, 'Estrada Municipal do Cajuru', 'Zona Rural', 'Pouso Alegre', "
            "'37550970', 3152501, -22.2301234567, -45.9361234567)");
        sql("UPDATE palun_ven.pedido SET codigo_cliente = 39701, ordem_carregamento = 2 WHERE sequencial_pedido = 39111");
        sql("UPDATE palun_ven.pedido SET codigo_cliente = 39702, ordem_carregamento = 1, sequencial_local_entrega = 39801 "
            "WHERE sequencial_pedido = 39112");
        nota(39121, 39111, 39701, "1000.25", "SP");
        nota(39122, 39112, 39702, "234.25", "MG");
        // Two CT-e documents with different situations: 39141 is 'A' and gets linked to order
        // 39112, 39142 is 'C' and gets linked to order 39111.
        sql("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, numero_documento, valor_prestacao_servico_total, situacao) "
            "VALUES (39141, 1, 901, 150.5, 'A')");
        sql("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, numero_documento, valor_prestacao_servico_total, situacao) "
            "VALUES (39142, 1, 902, 99, 'C')");
        sql("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido, id_cte) "
            "VALUES (39151, 39150, 39112, 39141)");
        sql("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido, id_cte) "
            "VALUES (39152, 39150, 39111, 39142)");
        sql("UPDATE palun_ven.romaneio SET polyline_roteirizador = 'n~{bFtqxmH_ibE' WHERE sequencial_romaneio = 39100");
        // With the clock at 08:00 on 19 December 2026, semPrevisoes looks for 08:10 on the same
        // day and 08:00 on the next, that is ten minutes and one day later. The clock is set
        // before FormShow runs and is cleared in the base TearDown.
        core::setLocalClock([] { return core::TDateTime::fromParts(2026, 12, 19, 8, 0, 0); });
        tela->FormShow(nullptr);
    }
    // Adds an electronic invoice and the outgoing note that points to it. The invoice id is the
    // note's id plus 10 and the document number counts from 4711: note 39121 gets invoice 39131
    // with number 4711, note 39122 gets invoice 39132 with number 4712. The number goes below 4711
    // for ids under 39121.
    void nota(int id, int pedido, int cliente, const char* valor, const char* ufDestino) {
        sql("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, numero_documento, valor_total) "
            "VALUES (:1, 1, :2, :3)",
            {id + 10, id - 39121 + 4711, QString::fromUtf8(valor).toDouble()});
        // The first value is bound to two columns, so sequencial_nota_saida and nota_saida are
        // equal. The note's state of origin is fixed at SP, and only the destination varies.
        sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, codigo_cliente, "
            "sequencial_romaneio, valor_total, situacao, id_nota_fiscal, uf, uf_dest) VALUES (:1, 1, :1, :2, :3, 39100, :4, 'I', :5, 'SP', :6)",
            {id, pedido, cliente, QString::fromUtf8(valor).toDouble(), id + 10, QString::fromUtf8(ufDestino)});
    }
    // The trip's body with its two forecasts, checked against the fixed clock, as placeholders.
    QString semPrevisoes(QString corpo) {
        // The date and time must match exactly, but the zone may be Z or an offset, since it
        // depends on where the tests run. A forecast with another time is not replaced, so fewer
        // than two placeholders are counted and the check fails.
        static const QRegularExpression previsao(
            QStringLiteral("\"(viag_previsao_(?:inicio|fim))\": \"(2026-12-(?:19T08:10|20T08:00):00\\.000)(Z|[+-][0-9]{2}:[0-9]{2})\""));
        int achadas = 0;
        corpo.replace(previsao, QStringLiteral("\"\\1\": \"<\\1>\""));
        for (const char* m : {"<viag_previsao_inicio>", "<viag_previsao_fim>"}) achadas += corpo.count(QLatin1String(m));
        EXPECT_EQ(achadas, 2) << corpo.toStdString();
        return corpo;
    }
    static QString golden(const char* nome) {
        QFile f(testpaths::source(QStringLiteral("/tests/integrations/golden/") + QLatin1String(nome)));
        // A file that cannot be opened gives an empty text, so the comparison with a real body
        // fails. Blanks and line ends around the text do not count.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).trimmed();
    }
    QString status() { return texto("select status_monitoramento from palun_ven.romaneio where sequencial_romaneio = 39100"); }

    QTemporaryDir configuracao;
    // The code "123" is the one SetUp stores in the settings, and the user and password are those
    // of API 39901 without their blanks.
    fakes::TrafegusPeer trafegus{"123", QStringLiteral("usuario-39"), QStringLiteral("segredo-39")};
};

}  // namespace testing_integracao
