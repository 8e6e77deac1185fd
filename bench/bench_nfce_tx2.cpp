// The TX2 text of one coupon of 200 items and four payments through the manager's builder, against
// opening the same six tag queries and reading every column with a bare loop, in the same run.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_NFCe_SQL.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/StdControls.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

namespace {

// Seeds one coupon with its items and payments, then times the form building its TX2 text and,
// apart from that, the plain reading of the queries behind it. Both benchmarks use the same static
// fixture, which links the library and prepares the form before either loop starts. The first
// counts the item and payment markers in the text, so a short one reports an error; the second
// adds up the lengths of the values read.
constexpr int kCupom = 28950, kItens = 200;

// The rows and the password go in before the library is linked, and the form is created after that
// because its setup and its label need it to exist.
struct Cupom : DemoDatabase {
    Cupom() : DemoDatabase(QStringLiteral("nfce_tx2.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        sql(QStringLiteral("INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, "
                           "id_modelo_documento, data_emissao, tipo_emissao_nfce, cpf, sequencial_categoria_pedido, valor_troco) "
                           "VALUES (%1, 1, 28001, 'D', 950, '1', '35261211222333000181650010000009501000289505', 28001, SYSDATE, 1, "
                           "'00000000000', 28001, 5)")
                .arg(kCupom));
        // X runs from 1 to 200 and varies the rows: product and operation code alternate, and the
        // tax code goes round three values, so X = 1 gives '020', X = 2 '060' and X = 3 '000'. The
        // amounts stay fixed, with 1.5 at 10 making 15 and 12 per cent of that making 1.8.
        sql(QStringLiteral("INSERT INTO palun_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, sequencial_produto, codigo_barra, "
                           "codigo_natureza_operacao, quantidade, valor_unitario, valor_bruto, valor_total, origem, icms_cst, icms_base_calculo, "
                           "icms_aliquota, icms_valor, pis_cst, pis_valor, cofins_cst, cofins_valor, valor_aproximado_tributos) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 2895000 + X, %1, X, 28001 + MOD(X, 2), '7891234000017', 5101 + MOD(X, 2), 1.5, 10, 15, 15, 0, "
                           "CASE MOD(X, 3) WHEN 0 THEN '000' WHEN 1 THEN '020' ELSE '060' END, 15, 12, 1.8, '49', 0, '49', 0, 2.3 FROM C")
                .arg(kCupom)
                .arg(kItens));
        // The first form of payment comes back in the last row, so two payments share it. Four
        // payments of 750 make 3,000, which equals 200 items of 15.
        const char* formas[] = {"28001", "28002", "28003", "28001"};
        for (int i = 0; i < 4; ++i)
            sql(QStringLiteral("INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem) "
                               "VALUES (%1, %2, %3, 750, 'M')")
                    .arg(2895000 + i)
                    .arg(kCupom)
                    .arg(QLatin1String(formas[i])));
        sql(QStringLiteral("UPDATE palun_pdv.parametros SET edoc_senha = 'bench' WHERE codigo_empresa = 1"));
        ligaBibliotecaComoPalun(*conn, *base, path);
        tela = ui::CreateForm<TF_eDoc>(nullptr);
        tela->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
        // The environment as the status label shows it: no call to a manager.
        tela->lblAmbiente->setCaption(QStringLiteral("2 - Homologação"));
    }
    // The null is set before the constructor's body runs, although it is declared below it, so the
    // form assigned there is kept.
    TF_eDoc* tela = nullptr;
};

Cupom& fixture() {
    static Cupom c;
    return c;
}

void BM_MontarTX2NFCe200Itens(benchmark::State& state) {
    Cupom& c = fixture();
    for (auto _ : state) {
        // A new record for each iteration, with just the id filled in, so no text is carried over
        // from the previous build.
        TNFCe nfce;
        nfce.id_NFCe = kCupom;
        try {
            c.tela->montarTX2NFCe(nfce, nullptr);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        // The first marker must appear once per item. The second includes =YA so that parts of
        // other kinds are not counted as payments.
        if (nfce.NFCe.count(QStringLiteral("INCLUIRITEM")) != kItens || nfce.NFCe.count(QStringLiteral("INCLUIRPARTE=YA")) != 4)
            state.SkipWithError("items or payments missing");
        benchmark::DoNotOptimize(nfce.NFCe);
    }
}
BENCHMARK(BM_MontarTX2NFCe200Itens)->Unit(benchmark::kMillisecond);

// The same six statements opened once per coupon, every column of every row read as text.
void BM_LeituraBrutaCupom(benchmark::State& state) {
    // Called for its effect alone: the rows must exist and the library be linked before the
    // queries below name their databases.
    fixture();
    Global_Library();
    // pdv chooses the connection: true reads through DBXConnection, false through Data_Base.
    struct Consulta {
        const char* nome;
        QString sql;
        bool pdv;
    };
    const Consulta consultas[] = {
        {"Q_existeCST900_NFCe", edoc_sql::nfce::existeCST900(), true},    {"Q_TagsNFCe", edoc_sql::nfce::tagsCabecalho(), true},
        {"Q_TagsNFCe_Soma_Totais", edoc_sql::nfce::tagsTotais(), true},   {"Q_TagsNFCeItem", edoc_sql::nfce::tagsItens(), true},
        {"Q_ParteNFCe", edoc_sql::nfce::partePagamentos(), true},         {"Q_Parte_YB", edoc_sql::nfce::parteIntermediador(), false},
    };
    // The queries are built once, outside the timing, and owned here until the function returns.
    // Each iteration reopens the same objects in the order of the table above.
    std::vector<std::unique_ptr<db::Query>> qs;
    for (const Consulta& k : consultas) {
        auto q = std::make_unique<db::Query>(QLatin1String(k.nome));
        q->setDatabaseName(k.pdv ? QStringLiteral("DBXConnection") : QStringLiteral("Data_Base"));
        q->SQL().setText(k.sql);
        qs.push_back(std::move(q));
    }
    // One list serves all the queries. It is the union of their parameters, so a given query may
    // lack some of these names.
    const QList<QPair<QString, db::Variant>> valores = {
        {QStringLiteral("P_ID_CUPOM"), kCupom},          {QStringLiteral("PTIPO_ENVIO"), QStringLiteral("NFCE")},
        {QStringLiteral("PVERSAO_XML"), QStringLiteral("4.00")}, {QStringLiteral("PVERSAO_XML_NFE"), QStringLiteral("4.00")},
        {QStringLiteral("AMBIENTE"), QStringLiteral("2")}, {QStringLiteral("EMPRESA"), 1},
        {QStringLiteral("MODELO_DOC"), QStringLiteral("65")}, {QStringLiteral("PEXISTECST900"), 0},
        {QStringLiteral("ENVIOU_B25C"), QStringLiteral("0")}, {QStringLiteral("CNPJ_INTERMED"), QString()},
        {QStringLiteral("ID_PERFIL"), QString()}};
    for (auto _ : state) {
        // Summing the lengths forces each value to be fetched as text and gives the compiler a
        // result it cannot discard.
        qint64 tamanho = 0;
        for (auto& q : qs) {
            q->Close();
            // The lookup comes first because a query takes just the names its own text has, and
            // ParamByName is then asked for those alone. A parameter added to a statement also
            // needs an entry in valores, or it would be opened without a value from here.
            for (const auto& [nome, valor] : valores)
                if (q->Params().FindParam(nome)) q->ParamByName(nome).setValue(valor);
            q->Open();
            for (q->First(); !q->Eof(); q->Next())
                for (int i = 0; i < q->FieldCount(); ++i) tamanho += q->Fields(i).AsString().size();
        }
        benchmark::DoNotOptimize(tamanho);
    }
}
BENCHMARK(BM_LeituraBrutaCupom)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
