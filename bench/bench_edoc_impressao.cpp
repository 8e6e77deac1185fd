// The manager's preview of 50 authorised NF-e through the fake manager (each PDF asked, downloaded,
// then merged) against the same 50 requests, downloads and one merge in a bare loop; and the
// receipt's page breaks of a 2,000-line invoice against the bare fetch of the same statement, in
// the same run.
#include "edoc/U_eDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/Query.h"
#include "platform/ui/PageControl.h"
#include "tests/support/Programas.h"

#include "EdocNotas.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// Holds two pairs of benchmarks, each setting the form's work against a bare loop. Impressao
// serves the preview pair: it links the notes to one loading list, registers their documents with
// the fake manager and ticks them on the form. NotaLonga serves the page break pair with a single
// invoice of kLinhas items and printing switched off. Each benchmark builds its own fixture, whose
// constructor deletes the rows it is about to insert, so they can follow one another on the same
// database.
const QString kSenha = QStringLiteral("bench-senha");
// The two equal numbers do not clash: one is an invoice id, the other a loading list number.
constexpr int kLinhas = 2000, kNotaLonga = 89000, kRomaneio = 89000;

// Only the eight digits of the padded id vary: 89000 becomes 00089000. With 27 digits before and 9
// after, the key has 44. The same function registers the documents in the fake and names them in
// the bare loop, so both sides agree.
QString chave(int id) { return QStringLiteral("352612112223330001815500100") + QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0')) + QStringLiteral("100000005"); }

// Sets up the tables, the fake server, the program recorder and the form, in that order; the
// destructor takes down the last three in reverse.
struct Impressao {
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha};
    TF_eDoc* tela = nullptr;
    // Optional so that it can be installed in the middle of the constructor and removed at a
    // chosen point of the destructor.
    std::optional<testing_support::ProgramasGravados> gravador;
    Impressao() {
        Fixture& f = fixture();
        auto sql = [&](const QString& s) { db::execSql(*f.conn, s); };
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal >= %1 AND id_nota_fiscal < %2").arg(kPrimeira).arg(kPrimeira + kNotas));
        // Rows of nota_saida carry the number of their pedido, so they are deleted before the
        // orders and inserted after them.
        sql(QStringLiteral("DELETE FROM palun_mat.nota_saida WHERE id_nota_fiscal >= %1").arg(kPrimeira));
        sql(QStringLiteral("DELETE FROM palun_ven.pedido WHERE sequencial_pedido >= %1").arg(kPrimeira));
        // The note id doubles as the order number, which makes the links one to one and puts all
        // the orders on loading list kRomaneio. QString::arg fills the lowest-numbered marker
        // first, so kPrimeira goes to %1 although %2 stands earlier in the text.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) "
                           "SELECT id_nota_fiscal, 1, %2, 0 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal >= %1 AND id_nota_fiscal < %3")
                .arg(kPrimeira)
                .arg(kRomaneio)
                .arg(kPrimeira + kNotas));
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal) "
                           "SELECT id_nota_fiscal, 1, numero_documento, id_nota_fiscal, id_nota_fiscal FROM palun_nfe.nota_fiscal "
                           "WHERE id_nota_fiscal >= %1 AND id_nota_fiscal < %2")
                .arg(kPrimeira)
                .arg(kPrimeira + kNotas));
        for (int n = 0; n < kNotas; ++n) fake.documento(chave(kPrimeira + n), {});
        fake.start();
        // The handler ignores the program and its arguments and reports success.
        gravador.emplace([](const QString&, const QStringList&) { return true; });
        tela = ui::CreateForm<TF_eDoc>(nullptr);
        tela->IdHTTP1.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha);
        tela->delimitador = QStringLiteral("|");
        // The loading-list tab with its 50 invoices ticked, as the manager shows them.
        for (ui::TabSheet* t : {tela->TabSheetNFe, tela->TabSheetOrdemCompra}) t->setTabVisible(false);
        // The tab is made visible before it is made the active page.
        tela->TabSheetRomaneio->setTabVisible(true);
        tela->PageControl1->setActivePage(tela->TabSheetRomaneio);
        // Key 14 is left holding just this loading list before Q_Romaneio is opened.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, kRomaneio);
        tela->Q_Romaneio.Open();
        for (tela->Q_Romaneio.First(); !tela->Q_Romaneio.Eof(); tela->Q_Romaneio.Next()) {
            // A field can be set only while its row is in edit mode, and Post stores the tick
            // before Next moves on.
            tela->Q_Romaneio.Edit();
            tela->Q_Romaneio.FieldByName(QStringLiteral("SEL")).setAsInteger(1);
            tela->Q_Romaneio.Post();
        }
    }
    ~Impressao() {
        ui::Free(tela);
        gravador.reset();
        fake.stop();
    }
};

void BM_PreviewNFe50(benchmark::State& state) {
    Impressao i;
    for (auto _ : state) {
        // The progress text is emptied so that the count below covers this pass alone.
        i.tela->RichProgresso->Clear();
        i.tela->previewNFe();
        // The check counts a phrase in the progress text, one per downloaded note, so rewording
        // that message breaks the benchmark.
        if (i.tela->RichProgresso->Lines().join(QLatin1Char('\n')).count(QStringLiteral("Realizando download")) != kNotas)
            state.SkipWithError("not every note was downloaded");
    }
}
BENCHMARK(BM_PreviewNFe50)->Unit(benchmark::kMillisecond);

// The same 50 requests and downloads through the manager's client, then one merge.
void BM_DownloadsBrutos50(benchmark::State& state) {
    Impressao i;
    // The folder is joined directly to the file name below, so it has to end with a separator.
    const QString pasta = edoc::GetNomeDiretorioTemp();
    for (auto _ : state) {
        QStringList arquivos;
        for (int n = 0; n < kNotas; ++n) {
            const QString c = chave(kPrimeira + n);
            // With url=1 the answer is used as the address of the PDF, not as the PDF itself. It
            // is trimmed because surrounding blanks would spoil the address.
            const QString endereco = i.tela->IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=") + c + QStringLiteral("&url=1&ModoImpressao=PDF"));
            i.tela->IdHTTP1.baixarPDF(endereco.trimmed(), pasta + c + QStringLiteral(".pdf"));
            arquivos << pasta + c + QStringLiteral(".pdf");
        }
        // The merge comes once, after the loop, when all the files are on disk.
        benchmark::DoNotOptimize(MesclaPDF(arquivos, QStringLiteral("Bruto.pdf")));
    }
}
BENCHMARK(BM_DownloadsBrutos50)->Unit(benchmark::kMillisecond);

// Creates invoice kNotaLonga with its items and replaces the print function for as long as it
// lives.
struct NotaLonga {
    TF_eDoc* tela = nullptr;
    ImpressoraFn impressora;
    NotaLonga() {
        Fixture& f = fixture();
        auto sql = [&](const QString& s) { db::execSql(*f.conn, s); };
        // Items go before the invoice they belong to, and are inserted after it.
        sql(QStringLiteral("DELETE FROM palun_nfe.item_nota WHERE id_nota_fiscal = %1").arg(kNotaLonga));
        sql(QStringLiteral("DELETE FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = %1").arg(kNotaLonga));
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, tipo_documento, "
                           "especie, serie, numero_documento, nome_dest, valor_total) VALUES (%1, 1, 1, 'A', 1, 1, 'NFE', '1', 9999, 'Cliente', 1000)")
                .arg(kNotaLonga));
        // X runs from 0 to 1999, giving item ids 8900000 to 8901999, all on the one invoice.
        sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, total_item) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT 8900000 + X, %1, 'P' || X, 'Corte ' || X, 'KG', 1, 10 FROM C")
                .arg(kNotaLonga)
                .arg(kLinhas - 1));
        LimpaClausulaIn(1);
        InsereClausulaIn(1, kNotaLonga);
        tela = ui::CreateForm<TF_eDoc>(nullptr);
        // The empty function keeps a receipt from being printed. What DefineImpressora returns is
        // kept, and the destructor hands it back.
        impressora = DefineImpressora([](report::Report&) {});
    }
    ~NotaLonga() {
        DefineImpressora(std::move(impressora));
        ui::Free(tela);
    }
};

void BM_QuebrasComprovante2000(benchmark::State& state) {
    NotaLonga n;
    for (auto _ : state) {
        n.tela->imprimeComprovante(13, false);
        // The rows are all fetched before RecordCount is compared with the full number of pages.
        n.tela->Q_ComprovanteQuebra.FetchAll();
        // Division rounded up for 13 lines a page: 2012 / 13 = 154, that is 153 full pages with
        // 1989 lines and a last one with 11. The 13 has to match the argument of
        // imprimeComprovante.
        if (n.tela->Q_ComprovanteQuebra.RecordCount() != (kLinhas + 12) / 13) state.SkipWithError("wrong page count");
    }
}
BENCHMARK(BM_QuebrasComprovante2000)->Unit(benchmark::kMillisecond);

// The page-break statement alone, opened and read to its end.
void BM_QuebrasBrutas2000(benchmark::State& state) {
    NotaLonga n;
    db::Query q(QStringLiteral("Q_Bruta"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // The text is taken from the form's query, so a change to that statement reaches this
    // benchmark by itself.
    q.SQL().setText(n.tela->Q_ComprovanteQuebra.SQL().Text());
    for (auto _ : state) {
        q.Close();
        // The same 13 lines a page as in the benchmark above, so both split the invoice alike.
        q.ParamByName(QStringLiteral("linhas")).setAsInteger(13);
        q.Open();
        q.FetchAll();
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_QuebrasBrutas2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
