// The trip of a loading list of 2,000 items (20 invoices of 100) gathered and encoded (the stored
// copy and the request's envelope) as the send does, over a transport in the same process, against
// running the same five statements and writing every column read with a bare QXmlStreamWriter, in
// the same run. The whole send to the fake service over HTTP is measured too, for the round trip.
#include "fakes/RavexSoapPeer.h"
#include "integrations/monitoring/U_IntegracaoMonitoramento.h"
#include "integrations/monitoring/U_IntegracaoMonitoramento_SQL.h"
#include "platform/db/Query.h"
#include "platform/net/SoapRio.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

namespace {

// Seeds one loading list into a demo database and times three ways of turning its rows into XML.
// The seeding happens once, on the first call to fixture(), and the benchmarks share its
// connection and rows. The first calls the whole send against the peer, the second passes
// enviaViagemPor an HttpRio whose transport answers from memory, and the third walks the
// statements itself in nested loops. Each iteration checks that its text holds 2,000 Item
// elements, so a run that lost rows reports an error instead of a time.
constexpr int kRomaneio = 83001, kNotas = 20, kItensPorNota = 100;

// The peer starts before its url is stored in the parameters, because the send finds the service
// there. The password in that row is the same text the peer is constructed with, so the two must
// change together.
struct Viagem : DemoDatabase {
    fakes::RavexSoapPeer ravex{QStringLiteral("bench-ravex")};
    Viagem() : DemoDatabase(QStringLiteral("monitoramento_soap.db")) {
        ravex.start();
        // Values reach a statement in two ways: :1 is bound from v, while %1 and %2 are spliced
        // into the text by arg() beforehand. arg() fills the lowest number left, so the order of
        // the calls matters and not the position in the text.
        auto sql = [&](const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*conn, s, v); };
        sql(QStringLiteral("UPDATE palun_ven.parametros SET utiliza_monitoramento_viagem = 1, layout_integracao = 'R', web_service_url = :1, "
                           "web_service_usuario = 'bench', web_service_senha = 'bench-ravex' WHERE codigo_empresa = 1"),
            {ravex.url()});
        sql(QStringLiteral("INSERT INTO palun_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (83001, 'Oeste Paulista')"));
        sql(QStringLiteral("INSERT INTO palun_fin.representante (codigo_representante, razao_social) VALUES (83001, 'Vendedor')"));
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, sequencial_regiao_venda) "
                           "VALUES (%1, 1, TRUNC(SYSDATE), 'BEN0C01', 83001)")
                .arg(kRomaneio));
        // C counts X from 1 to 20, giving orders 83001 to 83020. All are for client 1, and X also
        // serves as the loading order.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente, "
                           "codigo_representante, ordem_carregamento, data_entrega) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 83000 + X, 1, %1, 1, 83001, X, TRUNC(SYSDATE) + 1 FROM C")
                .arg(kRomaneio)
                .arg(kNotas));
        // Note 83000 + X takes the order with the same number, so each order has exactly one note:
        // X = 7 links note 83007 to order 83007.
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido, "
                           "codigo_cliente, situacao, sequencial_romaneio, valor_total, peso_bruto, peso_liquido, data_saida) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 83000 + X, 1, 83000 + X, 1, 83000 + X, 1, 'I', %1, 1234.56, 500.5, 498.25, TRUNC(SYSDATE) FROM C")
                .arg(kRomaneio)
                .arg(kNotas));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                           "SELECT 8300000 + X, TO_CHAR(8300000 + X), 'Corte bovino ' || X, 'KG' FROM C")
                .arg(kItensPorNota));
        // X runs from 0 to 1999, hence the - 1 in the first argument. The division picks the note
        // and the remainder the product: X = 250 gives note 83003 and product 8300051, and the
        // last row, X = 1999, gives note 83020 and product 8300100. Both counts must agree with
        // the inserts above, or items would point at absent notes or products.
        sql(QStringLiteral("INSERT INTO palun_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, valor_unitario, peso) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                           "SELECT 83001 + TRUNC(X / %2), 8300001 + MOD(X, %2), 2, 10.5, 4.25 FROM C")
                .arg(kNotas * kItensPorNota - 1)
                .arg(kItensPorNota));
        // Comes last, so that whatever the library reads on starting finds the parameters and rows
        // in place.
        iniciaBibliotecaNaEmpresa1(*conn);
    }
};

// The static is built on the first call and kept until exit. The benchmark library may enter a
// function several times to settle its iteration count, and a fixture built on each entry would
// insert the same keys again. Callers ask for it before their loop, which keeps the seeding out of
// the timing.
Viagem& fixture() {
    static Viagem v;
    return v;
}

void BM_EnviaViagem2000Itens(benchmark::State& state) {
    Viagem& v = fixture();
    for (auto _ : state) {
        QString envio, retorno, mensagem;
        // Starts at a value the check below rejects, so a send that leaves the code untouched
        // counts as failed.
        int codigo = -1;
        EnviaViagemMonitoramento(envio, retorno, codigo, 1, kRomaneio, false, mensagem);
        if (codigo != 57 || envio.count(QStringLiteral("<Item>")) != kNotas * kItensPorNota) {
            // The temporary from toUtf8() lives until the end of the full statement, so the
            // pointer stays valid during the call.
            state.SkipWithError(mensagem.isEmpty() ? "items missing" : mensagem.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(envio);
    }
    v.ravex.clearRequests();
}
BENCHMARK(BM_EnviaViagem2000Itens)->Unit(benchmark::kMillisecond);

// The service's answer without a wire: the request is only encoded.
class TransporteLocal : public soap::SoapTransport {
public:
    // Ignores the address and headers, and answers every post with the Id 57 that the benchmark
    // expects.
    Reply post(const QString&, const QByteArray&, const QByteArray&, const QByteArray& body) override {
        bytes = body.size();
        return {200, "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                     "<ImportarViagemResponse xmlns=\"urn:SiviraFullWebService\"><ImportarViagemResult>"
                     "<Id>57</Id><Mensagem>Viagem importada</Mensagem></ImportarViagemResult></ImportarViagemResponse>"
                     "</soap:Body></soap:Envelope>"};
    }
    // Size of the last body alone: each post overwrites it.
    qsizetype bytes = 0;
};

void BM_GeraViagem2000Itens(benchmark::State& state) {
    fixture();
    auto transporte = std::make_unique<TransporteLocal>();
    // Taken before the move, which empties the unique_ptr. The rio then owns the transport, so
    // this pointer is good only while rio lives.
    TransporteLocal* visto = transporte.get();
    soap::HttpRio rio(std::move(transporte));
    for (auto _ : state) {
        QString envio, mensagem;
        int codigo = -1;
        monitoramento_sql::enviaViagemPor(rio, 1, kRomaneio, envio, codigo, mensagem);
        // envio shows the text handed back, and bytes shows that a body of real size reached the
        // transport. The floor of 100,000 bytes is 50 for each of the 2,000 items.
        if (codigo != 57 || envio.count(QStringLiteral("<Item>")) != kNotas * kItensPorNota || visto->bytes < 100000) {
            state.SkipWithError(mensagem.isEmpty() ? "items missing" : mensagem.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(envio);
    }
}
BENCHMARK(BM_GeraViagem2000Itens)->Unit(benchmark::kMillisecond);

// Leaves the element open so that the caller can nest children in it. Each call needs its own
// writeEndElement() once the children are written.
void escreveLinha(QXmlStreamWriter& w, const db::Query& q, const char* nome) {
    w.writeStartElement(QLatin1String(nome));
    for (int i = 0; i < q.FieldCount(); ++i) w.writeTextElement(q.Fields(i).FieldName(), q.Fields(i).AsString());
}

// The same five statements, every row of each written as an element of its columns.
void BM_LeituraBrutaViagem(benchmark::State& state) {
    fixture();
    auto abre = [](db::Query& q, const QString& sql) {
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
    };
    // Declared outside the loop so that each text is set once; an iteration just closes, binds and
    // opens.
    db::Query p, h, e, n, i;
    abre(p, monitoramento_sql::parametros());
    abre(h, monitoramento_sql::viagem());
    abre(e, monitoramento_sql::entregas());
    abre(n, monitoramento_sql::notas());
    abre(i, monitoramento_sql::itens());
    for (auto _ : state) {
        QString out;
        QXmlStreamWriter w(&out);
        w.writeStartDocument();
        p.Close();
        p.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(1);
        p.Open();
        h.Close();
        h.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(kRomaneio);
        h.Open();
        escreveLinha(w, h, "Viagem");
        e.Close();
        e.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(kRomaneio);
        e.Open();
        for (; !e.Eof(); e.Next()) {
            escreveLinha(w, e, "Entrega");
            // The notes depend on the current delivery, so the query is closed and bound again for
            // each row of e. The items below follow the current note in the same way.
            n.Close();
            n.ParamByName(QStringLiteral("sequencial_romaneio")).setAsFloat(kRomaneio);
            n.ParamByName(QStringLiteral("sequencial_local_entrega")).setAsFloat(e.FieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).AsFloat());
            n.ParamByName(QStringLiteral("codigo_cliente")).setAsFloat(e.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat());
            n.Open();
            for (; !n.Eof(); n.Next()) {
                escreveLinha(w, n, "NotaFiscal");
                i.Close();
                i.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).setAsFloat(n.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat());
                i.Open();
                for (; !i.Eof(); i.Next()) {
                    escreveLinha(w, i, "Item");
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndDocument();
        // The start tag has no attributes, so it is written exactly as searched for. Closing tags
        // do not match, and the writer escapes any < inside a value.
        if (out.count(QStringLiteral("<Item>")) != kNotas * kItensPorNota) {
            state.SkipWithError("items missing");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LeituraBrutaViagem)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
