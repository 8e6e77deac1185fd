// Fifty invoices of twenty items printed to PDF through the manager on the demo's stored layout
// "NF MODELO 1" (a new report per invoice, its pipelines, the template read from its row), against
// the same bands and fields built once in code and printed on the same data, in the same run.
// Target: the stored layout within 3 times the report built in code.
#include "edoc/U_eDoc.h"
#include "frame/U_ConsultasNotaLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The benchmarks reach their invoices as kPrimeira + n, n from 0 to 49, so ids 37101 to 37150 must
// be the ones the fixture inserts. kLayout is the id of a layout row; the 26001 inside the
// fixture's SQL is an invoice id that merely has the same number.
constexpr int kNotas = 50, kItens = 20, kPrimeira = 37101, kLayout = 26001;

struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("layouts_nf.db")) {
        // The statements run on the base class's connection. In the insert below, C counts from 0
        // to 49 and is crossed with the single source invoice, so X = 0 gives 37101 and X = 49
        // gives 37150, as both id and document number.
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        // Copies of the demo's invoice 26001 on the layout's category, twenty items each.
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, "
                           "tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, cnpj_cpf_dest, logradouro_dest, "
                           "municipio_dest, uf_dest, data_emissao, total_produtos, valor_total, categoria, origem) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT %1 + X, n.codigo_empresa, n.emitente, 'D', n.forma_emissao, n.tipo_documento, n.especie, n.serie, %1 + X, "
                           "n.id_entidade_dest, n.nome_dest, n.cnpj_cpf_dest, n.logradouro_dest, n.municipio_dest, n.uf_dest, n.data_emissao, "
                           "n.total_produtos, n.valor_total, n.categoria, n.origem FROM palun_nfe.nota_fiscal n, C WHERE n.id_nota_fiscal = 26001")
                .arg(kPrimeira)
                .arg(kNotas - 1));
        // X runs from 0 to 999 and MOD(X, 50) deals the items round the invoices, twenty to each.
        // X = 7 lands on invoice 37108 with quantity 12, total 21.5 * 12 = 258 and rate 5. Since
        // 50 is not a multiple of 3, one invoice gets items of the three rates.
        sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, "
                           "peso, valor_unitario, total_item, aliquota_icms) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 3710000 + X, %1 + MOD(X, %3), '9' || MOD(X, 7), 'Corte bovino resfriado ' || X, 'KG', 10 + MOD(X, 5), "
                           "10 + MOD(X, 5), 21.5, 21.5 * (10 + MOD(X, 5)), CASE MOD(X, 3) WHEN 0 THEN 0 WHEN 1 THEN 5 ELSE 10 END FROM C")
                .arg(kPrimeira)
                .arg(kNotas * kItens - 1)
                .arg(kNotas));
        iniciaBibliotecaNaEmpresa1(*conn);
    }
    // Holds the PDFs of both benchmarks until the static fixture is destroyed. The prefixes g and
    // c keep the two sets apart, and names depend on n alone, so later iterations write over the
    // same files instead of adding more.
    QTemporaryDir pdfs;
};

// The static is built on the first call, which both benchmarks make before their timed loop, so
// the inserts are not measured. The library may call a benchmark function several times; building
// once also keeps the fixed ids from being inserted twice.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LayoutGravado50Notas(benchmark::State& state) {
    Fixture& f = fixture();
    // One screen serves the whole run. Its creation and the ui::Free after the loop stay outside
    // the measured time, while the report, pipelines and template are renewed for each invoice.
    auto* tela = ui::CreateForm<TF_eDoc>(nullptr);
    for (auto _ : state) {
        for (int n = 0; n < kNotas; ++n) {
            tela->CriaNovoReport();
            tela->removerPipelinesNota();
            tela->criarPipelinesNota(kPrimeira + n);
            // The layout id is the same for every invoice, yet the row is read again each time,
            // because that read is part of the cost being measured. The parameter is set between
            // Close and Open so that the new opening uses it.
            tela->ppQ_Reports.Close();
            tela->ppQ_Reports.ParamByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).setAsFloat(kLayout);
            tela->ppQ_Reports.Open();
            if (tela->ppQ_Reports.IsEmpty()) {
                state.SkipWithError("layout do demo ausente");
                break;
            }
            // The template is stored as bytes and decoded as UTF-8 before loading. It goes into
            // the report made by CriaNovoReport in this same round, after the invoice's pipelines
            // exist and before printing.
            tela->CurrentReport->loadFromText(QString::fromUtf8(tela->ppQ_Reports.FieldByName(QStringLiteral("LAYOUT")).AsBytes()));
            tela->CurrentReport->PrintTo(report::Device::PdfFile, f.pdfs.filePath(QStringLiteral("g%1.pdf").arg(n)));
        }
    }
    ui::Free(tela);
}
// One iteration is fifty PDFs, so the time shown has to be divided by 50 for the cost of one
// invoice.
BENCHMARK(BM_LayoutGravado50Notas)->Unit(benchmark::kMillisecond);

// One component of "NF MODELO 1": a label (no field) or a field of a pipeline.
struct Peca {
    report::BandKind banda;
    const char* nome;
    const char* texto;  // caption of a label, field of a DBText
    bool campo;
    // Measured from the corner of the component's own band, in the unit of the band heights and
    // paper size set in monta. That is why the Detail fields have top 0.
    double left, top, width;
    int tamanho;
    bool direita;
    // Read just for fields; labels leave it false. A field with false here gets no pipeline of its
    // own and relies on the report's, the items.
    bool cabecalho;  // the field comes from the header pipeline
};

// The Detail fields repeat left and width of the ColumnHeader labels, and the Summary totals
// repeat those of the last three columns, so a column must be moved in the three bands together.
// The rightmost edge is 150 + 18 = 168, inside the 170 left between the margins. Title rows are 6
// apart.
const Peca kPecas[] = {
    {report::BandKind::Title, "lblTitulo", "NOTA FISCAL", false, 0, 0, 60, 14, false, false},
    {report::BandKind::Title, "lblNumero", "Número:", false, 110, 0, 20, 10, false, false},
    {report::BandKind::Title, "txtNumero", "NUMERO_DOCUMENTO", true, 132, 0, 30, 9, false, true},
    {report::BandKind::Title, "lblEmissao", "Emissão:", false, 110, 6, 20, 10, false, false},
    {report::BandKind::Title, "txtEmissao", "DATA_EMISSAO", true, 132, 6, 30, 9, false, true},
    {report::BandKind::Title, "lblCliente", "Cliente:", false, 0, 12, 20, 10, false, false},
    {report::BandKind::Title, "txtCliente", "NOME_DEST", true, 22, 12, 100, 9, false, true},
    {report::BandKind::Title, "lblDocumento", "RUC/CNPJ:", false, 0, 18, 20, 10, false, false},
    {report::BandKind::Title, "txtDocumento", "DOCUMENTO_DEST", true, 22, 18, 50, 9, false, true},
    {report::BandKind::Title, "lblEndereco", "Endereço:", false, 0, 24, 20, 10, false, false},
    {report::BandKind::Title, "txtEndereco", "LOGRADOURO_DEST", true, 22, 24, 100, 9, false, true},
    {report::BandKind::ColumnHeader, "lblDescr", "Descrição", false, 0, 0, 64, 10, false, false},
    {report::BandKind::ColumnHeader, "lblQtde", "Qtde", false, 66, 0, 20, 10, false, false},
    {report::BandKind::ColumnHeader, "lblUnit", "Unitário", false, 88, 0, 22, 10, false, false},
    {report::BandKind::ColumnHeader, "lblIsenta", "Isenta", false, 112, 0, 18, 10, false, false},
    {report::BandKind::ColumnHeader, "lbl5", "5%", false, 131, 0, 18, 10, false, false},
    {report::BandKind::ColumnHeader, "lbl10", "10%", false, 150, 0, 18, 10, false, false},
    {report::BandKind::Detail, "txtDescr", "DESCRICAO", true, 0, 0, 64, 9, false, false},
    {report::BandKind::Detail, "txtQtde", "QUANTIDADE", true, 66, 0, 20, 9, true, false},
    {report::BandKind::Detail, "txtUnit", "VALOR_UNITARIO", true, 88, 0, 22, 9, true, false},
    {report::BandKind::Detail, "txtBase0", "BASE_0", true, 112, 0, 18, 9, true, false},
    {report::BandKind::Detail, "txtBase5", "BASE_5", true, 131, 0, 18, 9, true, false},
    {report::BandKind::Detail, "txtBase10", "BASE_10", true, 150, 0, 18, 9, true, false},
    {report::BandKind::Summary, "lblTotais", "Totais:", false, 88, 0, 22, 10, false, false},
    {report::BandKind::Summary, "txtTot0", "TOTAL_BASE_0", true, 112, 0, 18, 9, true, false},
    {report::BandKind::Summary, "txtTot5", "TOTAL_BASE_5", true, 131, 0, 18, 9, true, false},
    {report::BandKind::Summary, "txtTot10", "TOTAL_BASE_10", true, 150, 0, 18, 9, true, false},
    {report::BandKind::Summary, "lblTotal", "Total da nota:", false, 88, 6, 30, 10, false, false},
    {report::BandKind::Summary, "txtTotal", "VALOR_TOTAL", true, 131, 6, 37, 9, true, true},
};

// Writes pipeline names but needs no query, so it can run before the caller adds the pipelines.
// The names given here and in addPipeline must be identical.
void monta(report::Report& r) {
    r.dataPipeline = QStringLiteral("RBpp_ItemNota");
    r.paper = report::Paper::custom(180, 180);
    r.paper.margins = {5, 5, 5, 5};
    // With twenty items the bands add up to 34 + 6 + 20 * 5 + 12 = 152, below the 170 that the
    // margins leave of the page height, so an invoice fits on one page.
    r.band(report::BandKind::Title).height = 34;
    r.band(report::BandKind::ColumnHeader).height = 6;
    r.band(report::BandKind::Detail).height = 5;
    r.band(report::BandKind::Summary).height = 12;
    for (const Peca& p : kPecas) {
        // Points at the component just added, whichever kind it is, so that position, font and
        // alignment are set once below for labels and fields alike.
        report::TextComponent* t = nullptr;
        if (p.campo) {
            auto& d = r.band(p.banda).add<report::DBText>(QString::fromUtf8(p.nome), QString::fromUtf8(p.texto));
            if (p.cabecalho) d.dataPipeline = QStringLiteral("RBpp_NotaFiscal");
            t = &d;
        } else {
            t = &r.band(p.banda).add<report::Label>(QString::fromUtf8(p.nome), QString::fromUtf8(p.texto));
        }
        t->left = p.left;
        t->top = p.top;
        t->width = p.width;
        t->height = 5;
        t->font = QFont(QStringLiteral("DejaVu Sans"), p.tamanho);
        t->alignment = (p.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    }
}

void BM_RelatorioEmCodigo50Notas(benchmark::State& state) {
    Fixture& f = fixture();
    // The queries are declared before the report, so they are destroyed after it and the pipelines
    // added to it never outlast their data.
    db::Query nota(QStringLiteral("Q_NotaFiscal")), itens(QStringLiteral("Q_ItemNota"));
    nota.setDatabaseName(QStringLiteral("Data_Base"));
    nota.SQL().setText(SqlNotaFiscalLayout());
    itens.setDatabaseName(QStringLiteral("Data_Base"));
    itens.SQL().setText(SqlItemNotaLayout());
    report::Report r(QStringLiteral("NF MODELO 1"));
    monta(r);
    r.addPipeline(QStringLiteral("RBpp_NotaFiscal"), nota);
    r.addPipeline(QStringLiteral("RBpp_ItemNota"), itens);
    for (auto _ : state) {
        for (int n = 0; n < kNotas; ++n) {
            // The pipelines stay attached to these two query objects; moving to the next invoice
            // means reopening both with its id. Reopening just one would print a header with
            // another invoice's items.
            for (db::Query* q : {&nota, &itens}) {
                q->Close();
                q->ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(kPrimeira + n);
                q->Open();
            }
            r.PrintTo(report::Device::PdfFile, f.pdfs.filePath(QStringLiteral("c%1.pdf").arg(n)));
        }
    }
}
BENCHMARK(BM_RelatorioEmCodigo50Notas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
