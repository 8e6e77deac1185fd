// The Trafegus trip of a loading list of 200 invoices (200 stops) built and posted to the fake
// Trafegus, against opening the same trip queries and posting the same body with a bare
// net::HttpClient, in the same run.
#include "fakes/TrafegusPeer.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/core/Settings.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

namespace {

// The loading list and the API row happen to share the number 42001 but are ids of different
// tables. kNotas is the number of customers, orders and invoices alike, which makes it the number
// of stops expected in the posted trip.
constexpr int kRomaneio = 42001, kNotas = 200, kApi = 42001;

// Members are destroyed in reverse order: the screen goes first, while the fake service, the
// settings directory and the base class's database are still there.
struct Viagem : DemoDatabase {
    QTemporaryDir configuracao;
    fakes::TrafegusPeer trafegus{"321"};
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> tela;
    Viagem() : DemoDatabase(QStringLiteral("monitoramento.db")) {
        // The settings file is redirected before the value is written, so the write lands in the
        // temporary directory. The value is the one given to the fake service above and sent as a
        // header by the bare post.
        core::Settings::setFileForTests(configuracao.filePath(QStringLiteral("palun.ini")));
        core::Settings().setValue(QStringLiteral("Monitoramento/AppTrafegus"), QStringLiteral("321"));
        // Started before its address is read, since baseUrl is stored in the API row just below
        // and is where the screen's post has to arrive.
        trafegus.start();
        trafegus.viagem(9200);
        auto sql = [&](const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*conn, s, v); };
        sql(QStringLiteral("INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
                           "VALUES (%1, 'Trafegus', :1, 'bench', 'bench-trafegus')").arg(kApi),
            {trafegus.baseUrl()});
        // The resource name is what the benchmark passes to InserirViagem. The path sits in the
        // stored_procedure column, and the bare post appends the same path to the base address.
        sql(QStringLiteral("INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
                           "stored_procedure) VALUES (42001, %1, 'InserirViagem', '/viagem')").arg(kApi));
        sql(QStringLiteral("UPDATE palun_ven.parametros SET layout_integracao = 'T', id_api_carga_trafegus = %1, codigo_pgr_padrao = 42 "
                           "WHERE codigo_empresa = 1").arg(kApi));
        sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, razao_social, cgc) "
                           "VALUES (42001, 'Transportes Bench Ltda', '42123456000199')"));
        // The person comes before the employee row that points to it through id_entidade; the
        // loading list then names that employee as driver, along with the carrier and the vehicle.
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (42001, 'Motorista Bench', 'F', '52998224725')"));
        sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (42001, 'Motorista Bench', 42001)"));
        sql(QStringLiteral("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado) VALUES (42001, 'BEN4C21', '03')"));
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, sequencial_transportadora, codigo_veiculo, "
                           "codigo_motorista) VALUES (%1, 1, 42001, 42001, 42001)").arg(kRomaneio));
        // X runs from 1 to 200, giving customers 4200001 to 4200200. They share address, city and
        // coordinates and differ in code, name, tax number and house number, so stops are told
        // apart by customer and not by place.
        sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, "
                           "bairro, cidade, uf, cep, id_cidade, latitude, longitude) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                           "SELECT 4200000 + X, 42001, 'Cliente ' || X, 'Açougue ' || X, TO_CHAR(42000000000000 + X), "
                           "'Avenida Brasil', TO_CHAR(X), 'Centro', 'Marília', 'SP', '17500020', 3529005, -22.21, -49.94 FROM C")
                .arg(kNotas));
        // Order, customer and loading position follow the same X: order 4200007 belongs to
        // customer 4200007 and is loaded seventh.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente, ordem_carregamento) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 4200000 + X, 1, %1, 4200000 + X, X FROM C")
                .arg(kRomaneio)
                .arg(kNotas));
        // One invoice per order and one order per customer, so 200 invoices make 200 stops. Giving
        // a customer two invoices would break the count checked after the benchmark.
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, "
                           "codigo_cliente, situacao, sequencial_romaneio, valor_total, uf, uf_dest) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 4200000 + X, 1, 4200000 + X, 4200000 + X, 4200000 + X, 'I', %1, 1234.5, 'SP', 'SP' FROM C")
                .arg(kRomaneio)
                .arg(kNotas));
        iniciaBibliotecaNaEmpresa1(*conn);
        // The screen is made after the library is started on this connection. Company and loading
        // list are set before FormShow, which is called by hand because no window is shown.
        tela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(nullptr);
        tela->vCodigoEmpresa = 1;
        tela->vSequencialRomaneio = kRomaneio;
        tela->FormShow(nullptr);
    }
};

Viagem& fixture() {
    static Viagem v;
    return v;
}

void BM_InserirViagem200Notas(benchmark::State& state) {
    Viagem& v = fixture();
    for (auto _ : state) {
        // Both flags live in the screen and outlast a round. Without this reset, a trip accepted
        // earlier would leave vViagemFaturada true and hide a later failure from the check below.
        v.tela->vErro = false;
        v.tela->vViagemFaturada = false;
        const bool ok = v.tela->InserirViagem(kApi, QStringLiteral("InserirViagem"));
        if (!ok || !v.tela->vViagemFaturada) {
            state.SkipWithError("trip not accepted");
            break;
        }
    }
    // Done after the loop, so parsing is not timed. The last recorded body is the one examined:
    // its first trip must carry 200 entries in locais.
    const auto pedidos = v.trafegus.requests();
    if (!pedidos.empty() && net::parseObject(pedidos.back().body)["viagem"][0]["locais"].size() != size_t(kNotas))
        state.SkipWithError("stops missing");
    // Empties the record so that the next run's check looks at its own requests.
    v.trafegus.clearRequests();
}
BENCHMARK(BM_InserirViagem200Notas)->Unit(benchmark::kMillisecond);

// The same trip queries opened (the CT-e query once per stop) and the same body posted bare.
void BM_ConsultasEPostBrutos(benchmark::State& state) {
    Viagem& v = fixture();
    // The body is built once, before timing, so this baseline pays for queries and post but not
    // for assembling the JSON.
    const QByteArray corpo = v.tela->corpoViagemTrafegus().toUtf8();
    // Copies the SQL text and not the rows or parameter values, so each copy is opened on its own.
    // The const_cast is there to call SQL() on a const query; its text is just read.
    auto copia = [](const db::Query& de, db::Query& para) {
        para.setDatabaseName(QStringLiteral("Data_Base"));
        para.SQL().setText(const_cast<db::Query&>(de).SQL().Text());
    };
    db::Query viagem, veiculo, motorista, origem, locais, ultima, conhecimentos, ultimoConhecimento;
    copia(v.tela->Q_InserirViagemTrafegus, viagem);
    copia(v.tela->Q_VeiculoTrafegus, veiculo);
    copia(v.tela->Q_MotoristaTrafegus, motorista);
    copia(v.tela->Q_OrigemEmpresaTrafegus, origem);
    copia(v.tela->Q_LocalEntregaTrafegus, locais);
    copia(v.tela->Q_ClienteUltimaEntregaTrafegus, ultima);
    copia(v.tela->Q_ConhecimentosTrafegus, conhecimentos);
    copia(v.tela->Q_ConhecimentoUltimaEntregaTrafegus, ultimoConhecimento);
    auto abre = [](db::Query& q) {
        q.Close();
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(1);
        q.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(kRomaneio);
        q.Open();
    };
    net::HttpClient cliente;
    for (auto _ : state) {
        // Seven queries are opened once per round. The CT-e query is left out because it also
        // needs the customer of a stop.
        for (db::Query* q : {&viagem, &veiculo, &motorista, &origem, &ultima, &locais, &ultimoConhecimento}) abre(*q);
        for (locais.First(); !locais.Eof(); locais.Next()) {
            conhecimentos.Close();
            // The customer is set before abre, which sets company and loading list and then opens
            // without touching this parameter. With 200 stops, a round makes 7 + 200 = 207
            // openings.
            conhecimentos.ParamByName(QStringLiteral("codigo_cliente")).setAsFloat(locais.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat());
            abre(conhecimentos);
        }
        net::HttpRequest pedido;
        pedido.method = "POST";
        pedido.url = v.trafegus.baseUrl() + QStringLiteral("/viagem");
        pedido.headers.append({QByteArray("X-App-Trafegus"), QByteArray("321")});
        pedido.body = corpo;
        pedido.contentType = "application/json";
        const net::HttpReply r = cliente.send(pedido);
        // A refused post ends the loop at once, since its time would not be comparable with an
        // accepted trip.
        if (r.status != 200) {
            state.SkipWithError("post refused");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    v.trafegus.clearRequests();
}
BENCHMARK(BM_ConsultasEPostBrutos)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
