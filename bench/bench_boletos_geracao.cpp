// The slip run of 100 titles of one demo invoice (numbers from the server, PDF, stored row and
// typed line per title) against 100 bare PDFs of the slip object and the bare inserts of the
// same files; and the merge of 100 slip PDFs against the same merge by a bare qpdf job.
// Targets: the run within 3 times the bare slips and inserts; the merge within 1.5 times qpdf.
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/U_Library.h"
#include "platform/cobranca/Titulo.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "tests/support/Programas.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Must come before the first qpdf header, which reads it while being included.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDFJob.hh>

#include <memory>

namespace {

constexpr int kTitulos = 100;

// Prepares one invoice whose titles are exactly the 100 made here, and connects the library to
// that database. The members below are built before the constructor body runs, so the recorded
// programs are already in place when the library starts.
struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("boletos_geracao.db")) {
        auto sql = [&](const QString& s) { db::execSql(*conn, s); };
        // 100 titles of invoice 4501 at Banco do Brasil; no range warning, no e-mail.
        sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, "
                           "valor, data_emissao, data_vencimento, id_especie_cobranca, codigo_banco, multa, mora_diaria) "
                           "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                           "SELECT 25000 + X, t.codigo_empresa, t.codigo_cliente, '4501/' || (X + 2), 100 + X * 1.37, t.data_emissao, "
                           "t.data_vencimento + X, t.id_especie_cobranca, t.codigo_banco, t.multa, t.mora_diaria "
                           "FROM palun_fin.titulo_receber t, C WHERE t.sequencial_titulo_receber = 9001")
                .arg(kTitulos));
        // Links the new titles, 25001 to 25100, to invoice 9001. The insert above copied them from
        // title 9001, numbered from 4501/3 to 4501/102.
        sql(QStringLiteral("INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) "
                           "SELECT sequencial_titulo_receber, 9001 FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber > 25000"));
        // Takes the original titles off the invoice, so that the run finds the 100 new ones and
        // the count checked after it is exact.
        sql(QStringLiteral("DELETE FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber IN (9001, 9002)"));
        sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET nosso_numero_fim = NULL"));
        sql(QStringLiteral("UPDATE palun_fin.parametros SET enviar_email_boleto = 0"));
        // Clears both keys and then gives key 9 a single number, so that no selection left in the
        // demo data adds other invoices.
        sql(QStringLiteral("DELETE FROM palun.clausula_in WHERE chave IN (9, 10)"));
        sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (9, 9001)"));
        InicializaBiblioteca();
        // The data module uses the fixture's own connection, so the checks and the bare inserts
        // work on the same database as the slip run. It gets a plain pointer, and conn stays with
        // the fixture.
        DataModule_Library->Database1.attach(conn.get());
    }
    testing_support::ProgramasGravados programas;  // no slip reaches a real printer
    QTemporaryDir pdfs;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_GerarBoleto100(benchmark::State& state) {
    // Called for its effect: the database and the library must be ready before the form is
    // created.
    fixture();
    auto* form = ui::CreateForm<TF_eDocImpressaoBoleto>();
    // No merged print: that is the merge's own case below.
    form->Faturamento = 1;
    for (auto _ : state) {
        if (!form->GerarBoleto(QStringLiteral("A"), QStringLiteral("I"), 0, QDate::currentDate(), QString(), true, true, false))
            state.SkipWithError("a geração falhou");
    }
    // Each iteration may store slips again for the same titles, so distinct titles are counted and
    // not rows. The bare inserts use these titles too, but that benchmark is registered later and
    // so has not yet added its rows.
    if (db::selectValue(*fixture().conn, QStringLiteral("SELECT COUNT(DISTINCT sequencial_titulo_receber) FROM palun_fin.titulo_receber_boleto"))
            .toInt() != kTitulos)
        state.SkipWithError("nem todos os títulos têm boleto gravado");
    ui::Free(form);
}
BENCHMARK(BM_GerarBoleto100)->Unit(benchmark::kMillisecond);

// Fills a title with values like those of the demo invoice, all for one bank. For i = 10 the slip
// has number 1010, document 4501/12, a due date of 07/01/2027 and a value of 113.70.
void preenche(cobranca::TgbTitulo& t, int i) {
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("1");
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Cedente.CodigoConvenio = QStringLiteral("2745813");
    t.Cedente.Nome = QStringLiteral("FRIGOVALE ALIMENTOS LTDA");
    t.Sacado.Nome = QStringLiteral("SUPERMERCADO BOM PRECO LTDA");
    t.Carteira = QStringLiteral("17");
    t.NossoNumero = QString::number(1000 + i);
    t.NumeroDocumento = QStringLiteral("4501/%1").arg(i + 2);
    t.DataVencimento = QDate(2026, 12, 28).addDays(i);
    t.ValorDocumento = cobranca::MoedaDe(100 + i * 1.37);
    t.Instrucoes = {QStringLiteral("Após o vencimento cobrar multa de R$ 2,00 e mora de R$ 0,05 ao dia."),
                    QStringLiteral("Sujeito a protesto após 5 dias do vencimento.")};
}

void BM_PdfEInsercoesBrutas100(benchmark::State& state) {
    Fixture& f = fixture();
    cobranca::TgbTitulo t;
    for (auto _ : state) {
        // The 100 inserts share one transaction, and its commit is inside the timed loop.
        f.conn->startTransaction();
        for (int i = 0; i < kTitulos; ++i) {
            preenche(t, i);
            const QString caminho = f.pdfs.filePath(QStringLiteral("b%1.pdf").arg(i));
            t.GerarPDF(caminho);
            // Reads the finished file back from disk, because the stored row holds the bytes of
            // the PDF itself.
            QFile arquivo(caminho);
            if (!arquivo.open(QIODevice::ReadOnly)) state.SkipWithError("PDF ilegível");
            // The row id comes from the sequence, so further iterations add rows without clashing.
            // 25001 + i runs over the same titles that the fixture inserted.
            db::execSql(*f.conn,
                        QStringLiteral("INSERT INTO palun_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, "
                                       "nome_arquivo, boleto_impresso, usuario_criacao, data_criacao, origem, valor_boleto) VALUES "
                                       "(palun_fin.sq_titulo_receber_boleto.NEXTVAL, :1, :2, :3, USER, SYSDATE, 'A', :4)"),
                        {25001 + i, QStringLiteral("b%1.pdf").arg(i), arquivo.readAll(), 100 + i * 1.37});
        }
        f.conn->commit();
    }
}
BENCHMARK(BM_PdfEInsercoesBrutas100)->Unit(benchmark::kMillisecond);

// The 100 slip PDFs the merges read.
const QStringList& boletos() {
    // Made once, at the first call, by whichever merge benchmark runs first. The m in the names
    // keeps these files apart from the b files that the insert benchmark writes in the same
    // directory.
    static const QStringList lista = [] {
        QStringList l;
        cobranca::TgbTitulo t;
        for (int i = 0; i < kTitulos; ++i) {
            preenche(t, i);
            l << fixture().pdfs.filePath(QStringLiteral("m%1.pdf").arg(i));
            t.GerarPDF(l.last());
        }
        return l;
    }();
    return lista;
}

void BM_MesclaPDF100(benchmark::State& state) {
    // Fetched before the loop, so making the slips is not counted as merging.
    const QStringList& lista = boletos();
    for (auto _ : state) benchmark::DoNotOptimize(MesclaPDF(lista, QStringLiteral("MergeBench.pdf")));
}
BENCHMARK(BM_MesclaPDF100)->Unit(benchmark::kMillisecond);

void BM_QPDFJob100(benchmark::State& state) {
    const QStringList& lista = boletos();
    // The job takes file names as bytes, so the path is converted with the encoding that Qt uses
    // for file names.
    const std::string saida = QFile::encodeName(fixture().pdfs.filePath(QStringLiteral("job.pdf"))).toStdString();
    for (auto _ : state) {
        // A new job each time, since the input, output and pages are set on the job itself.
        QPDFJob job;
        // The configuration lives as long as the job's pages refer to it.
        const auto config = job.config();
        // Starting from an empty input means the output has only the pages listed below.
        auto paginas = config->emptyInput()->outputFile(saida)->pages();
        // In a qpdf page range z is the last page, so 1-z takes the whole slip however many pages
        // it has.
        for (const QString& arquivo : lista) paginas->pageSpec(QFile::encodeName(arquivo).toStdString(), "1-z");
        // Closing the page list returns to the main configuration, which is checked for missing or
        // conflicting options before the job runs.
        paginas->endPages()->checkConfiguration();
        job.run();
    }
}
BENCHMARK(BM_QPDFJob100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
