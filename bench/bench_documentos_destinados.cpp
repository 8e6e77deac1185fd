// The search of the documents addressed to the company over 5,000 rows, one in five a CT-e with
// about 10 KB of stored XML whose issuer's CNPJ, name and value the search reads from the XML:
// its first rows, against the same statement without the XML columns, with one XML column only,
// and against libxml2 parsing each stored document once, all on the same file in one run.
#include "entry/U_Nota_Entrada_Novo_Documentos_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include "DemoDatabase.h"

#include <QFile>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

namespace {

constexpr int kDocumentos = 5000, kPrimeiro = 700000;

// The CT-e fixture in its envelope, grown to about 10 KB with transported invoices' keys.
QByteArray cte() {
    QFile f(QStringLiteral(PALUN_FIXTURES_DIR "/cte300/43120178408960000182570010000000041000000047-cte.xml"));
    f.open(QIODevice::ReadOnly);
    QByteArray c = f.readAll();
    if (c.startsWith("<?xml")) c = c.mid(c.indexOf("?>") + 2);
    QByteArray notas = "<infDoc>";
    while (c.size() + notas.size() < 9800) notas += "<infNFe><chave>41120181639791000104550010000012341000012345</chave></infNFe>";
    notas += "</infDoc>";
    const qsizetype em = c.indexOf("</infCarga>");
    if (em >= 0) c.insert(em + 11, notas);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">" +
           c.trimmed() + "<protCTe versao=\"3.00\"><infProt><cStat>100</cStat></infProt></protCTe></cteProc>";
}

struct Fixture : DemoDatabase {
    QList<QByteArray> xmls;
    Fixture() : DemoDatabase(QStringLiteral("documentos.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        sql(QStringLiteral("INSERT INTO palun_fis.mde_consultaretorno (chave, id_mdeconsultaretorno, codigo_empresa, nnf, serie, "
                           "cnpj_emitente, nome_emitente, valor_total, situacao_nfe, tipo_consulta, dhemi, xml_download, "
                           "cienciaoperacao_confirmada) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT LPAD(%1 + X, 44, '3'), %1 + X, 1, X, '1', CASE WHEN MOD(X, 5) = 0 THEN NULL ELSE '20304050000170' END, "
                           "CASE WHEN MOD(X, 5) = 0 THEN NULL ELSE 'Embalagens Paulista' END, "
                           "CASE WHEN MOD(X, 5) = 0 THEN NULL ELSE 100 + MOD(X, 900) END, 'AUTORIZADA', "
                           "CASE WHEN MOD(X, 5) = 0 THEN 'CTE' ELSE 'NFE' END, TRUNC(SYSDATE) - MOD(X, 30), 'S', 'S' FROM C")
                .arg(kPrimeiro)
                .arg(kDocumentos - 1));
        const QByteArray base = cte();
        auto ins = conn->prepare(QStringLiteral("INSERT INTO palun_fis.mde_xmlnfe (id_mde_xmlnfe, chave, codigo_empresa, arquivo_xml) "
                                                "VALUES (:1, :2, 1, :3)"));
        conn->startTransaction();
        for (int x = 0; x < kDocumentos; x += 5) {
            // Each document its own bytes: its key in the protocol.
            QByteArray xml = base;
            const QByteArray chave = QByteArray::number(kPrimeiro + x).rightJustified(44, '3');
            xml.replace("<cStat>100</cStat>", "<chCTe>" + chave + "</chCTe><cStat>100</cStat>");
            xmls << xml;
            ins->bind(0, kPrimeiro + x);
            ins->bind(1, QString::fromLatin1(chave));
            ins->bind(2, QString::fromUtf8(xml));
            ins->execute();
        }
        conn->commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void prepara(db::Query& q, const QString& sql) {
    q.Close();
    q.SQL().setText(sql);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(1);
    q.ParamByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(core::Date() - 60);
    q.ParamByName(QStringLiteral("DATA_FINAL")).setAsDateTime(core::Date());
    q.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).setAsInteger(0);
    q.ParamByName(QStringLiteral("IGNORAR_IMPORTACAO")).setAsInteger(0);
}

// The first screenful of rows, every column read.
double primeiras(db::Query& q, const QString& sql) {
    prepara(q, sql);
    q.Open();
    double soma = 0;
    for (int i = 0; i < 50 && !q.Eof(); ++i, q.Next())
        soma += q.FieldByName(QStringLiteral("CNPJ")).AsString().size() + q.FieldByName(QStringLiteral("NOMEEMITENTE")).AsString().size() +
                q.FieldByName(QStringLiteral("VALORTOTAL")).AsFloat();
    return soma;
}

void BM_DocumentosPrimeirasLinhas(benchmark::State& state) {
    fixture();
    db::Query q(QStringLiteral("Q_ImportaXML"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    for (auto _ : state) benchmark::DoNotOptimize(primeiras(q, documentos_sql::ImportaXML));
}
BENCHMARK(BM_DocumentosPrimeirasLinhas)->Unit(benchmark::kMillisecond);

// The same statement with the three values read from the columns instead of the XML.
void BM_DocumentosSemXml(benchmark::State& state) {
    fixture();
    QString sql = documentos_sql::ImportaXML;
    sql.replace(QRegularExpression(QStringLiteral("EXTRACTVALUE\\(XMLTYPE\\(X\\.ARQUIVO_XML\\), '[^']*', '[^']*'\\)")), QStringLiteral("NULL"));
    db::Query q(QStringLiteral("Q_ImportaXML"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    for (auto _ : state) benchmark::DoNotOptimize(primeiras(q, sql));
}
BENCHMARK(BM_DocumentosSemXml)->Unit(benchmark::kMillisecond);

// Only the issuer's CNPJ from the XML: close to the three columns when a row's XML is parsed once.
void BM_DocumentosUmaColunaXml(benchmark::State& state) {
    fixture();
    QString sql = documentos_sql::ImportaXML;
    sql.replace(QRegularExpression(QStringLiteral("EXTRACTVALUE\\(XMLTYPE\\(X\\.ARQUIVO_XML\\), '//cteProc/CTe/infCte/(emit/xNome|vPrest)[^']*', '[^']*'\\)")),
                QStringLiteral("NULL"));
    db::Query q(QStringLiteral("Q_ImportaXML"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    for (auto _ : state) benchmark::DoNotOptimize(primeiras(q, sql));
}
BENCHMARK(BM_DocumentosUmaColunaXml)->Unit(benchmark::kMillisecond);

// The floor of the XML columns: each stored document parsed once by libxml2.
void BM_CadaXmlUmaVezRaw(benchmark::State& state) {
    const QList<QByteArray>& xmls = fixture().xmls;
    for (auto _ : state) {
        size_t nos = 0;
        for (const QByteArray& x : xmls) {
            xmlDocPtr d = xmlReadMemory(x.constData(), int(x.size()), nullptr, nullptr, XML_PARSE_NONET);
            nos += d != nullptr;
            xmlFreeDoc(d);
        }
        benchmark::DoNotOptimize(nos);
    }
}
BENCHMARK(BM_CadaXmlUmaVezRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
