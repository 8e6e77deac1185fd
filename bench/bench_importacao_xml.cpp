// The XML import of a 990-item NF-e 4.00: the form loads the document and maps every line
// through the category's DE-PARA tables (each assignment runs the line's handlers and their
// queries), against the binding's bare read of the same document in the same run. Target:
// loaded and mapped under 2 s.
// The save of a 300-line import (300 own materials, so 300 items), against the raw inserts of
// its header and items in the same run. Target: under 3 s. The same save on PostgreSQL (with
// PALUN_PG_CLUSTER; skipped without), against the embedded engine's in the same run: within 2×.
// The older form's save of a 990-line NF-e 3.10 (990 own materials, so 990 items, each with its
// supplier item, conversion and the category's mappings), against the raw inserts of its header,
// items and supplier items in the same run. Target: under 5 s.
#include "bindings/nfe400/procNFe_v400.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "frame/forms/NumEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/ui/MaskEdit.h"
#include "server/Server.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "AcaoGravada.h"
#include "Contadora.h"
#include "IdasEVoltas.h"
#include "MainBiblioteca.h"
#include "PgDemoDatabase.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItens = 990;
constexpr int kItensGravados = 300;
constexpr int kItensAnterior = 990;

// The real document of six foods with its items repeated up to `quantos`, numbered in order;
// with `codigos`, only the first three products (fully mapped by category 700), each line
// under a supplier's code of its own (5001, 5002, ...).
QByteArray documento990(int quantos = kItens, bool codigos = false) {
    QFile f(QStringLiteral(PALUN_FIXTURES_DIR "/nfe400/35180834128745000152550010000474281920007498-nfe.xml"));
    f.open(QIODevice::ReadOnly);
    const QByteArray xml = f.readAll();
    const qsizetype inicio = xml.indexOf("<det "), fim = xml.lastIndexOf("</det>") + 6;
    const QByteArray dets = xml.mid(inicio, fim - inicio);
    QList<QByteArray> itens;
    for (qsizetype de = 0; (de = dets.indexOf("<det ", de)) >= 0;) {
        const qsizetype ate = dets.indexOf("</det>", de) + 6;
        itens << dets.mid(de, ate - de);
        de = ate;
    }
    QByteArray todos;
    for (int i = 0; i < quantos; ++i) {
        QByteArray d = itens[codigos ? i % 3 : i % itens.size()];
        const qsizetype a = d.indexOf("nItem=\"") + 7;
        d.replace(a, d.indexOf('"', a) - a, QByteArray::number(i + 1));
        if (codigos) {
            const qsizetype c = d.indexOf("<cProd>") + 7;
            d.replace(c, d.indexOf('<', c) - c, QByteArray::number(5001 + i));
        }
        todos += d;
    }
    return xml.left(inicio) + todos + xml.mid(fim);
}

// The real NF-e 3.10 with its first item repeated 990 times, numbered in order, each under a
// supplier's code of its own (5001, 5002, ...) in units, the title worth the items' total.
QByteArray documento310() {
    QFile f(QStringLiteral(PALUN_FIXTURES_DIR "/nfe310/35150300822602000124550010009923461099234656-nfe.xml"));
    f.open(QIODevice::ReadOnly);
    QByteArray xml = f.readAll();
    const qsizetype inicio = xml.indexOf("<det "), fim = xml.lastIndexOf("</det>") + 6;
    const QByteArray primeiro = xml.mid(inicio, xml.indexOf("</det>", inicio) + 6 - inicio);
    QByteArray todos;
    for (int i = 0; i < kItensAnterior; ++i) {
        QByteArray d = primeiro;
        const qsizetype a = d.indexOf("nItem=\"") + 7;
        d.replace(a, d.indexOf('"', a) - a, QByteArray::number(i + 1));
        const qsizetype c = d.indexOf("<cProd>") + 7;
        d.replace(c, d.indexOf('<', c) - c, QByteArray::number(5001 + i));
        const qsizetype u = d.indexOf("<uCom>") + 6;
        d.replace(u, d.indexOf('<', u) - u, "UN");
        todos += d;
    }
    xml = xml.left(inicio) + todos + xml.mid(fim);
    const QByteArray total = QByteArray::number(138.30 * kItensAnterior, 'f', 2);
    xml.replace("<vNF>689.91</vNF>", "<vNF>" + total + "</vNF>");
    xml.replace("<vDup>689.91</vDup>", "<vDup>" + total + "</vDup>");
    return xml;
}

// The supplier, materials and mappings the documents need, on the demo data.
void cadastra(db::Connection& conn) {
    const auto sql = [&](const QString& t) { db::execSql(conn, t); };
    // A material of the supplier under its code there, in stock when asked.
    const auto material = [&](int m, int fornecedor, const QString& codigo, bool estoque) {
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, situacao, "
                           "codigo_almoxarifado, aplicacao_direta) VALUES (%1, 'Material %1', 'UN', 'D', 1, 0)")
                .arg(m));
        sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (%1, 'UN', 1)").arg(m));
        sql(QStringLiteral("INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) VALUES (%1, %2, '%3')").arg(m).arg(fornecedor).arg(codigo));
        if (estoque) sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (%1, 1, 1)").arg(m));
    };
    sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, uf) VALUES "
                       "(9001, 'Alimentos Naturais Ltda', 'J', '34128745000152', 1, 'RJ')"));
    sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, uf) VALUES "
                       "(9001, 9001, 'Alimentos Naturais Ltda', '34128745000152', 'RJ')"));
    for (const auto& [m, c] : {std::pair{9101, "1208"}, {9102, "1210"}, {9103, "1211"}, {9104, "1078"}})
        material(m, 9001, QLatin1String(c), false);
    for (int i = 0; i < kItensGravados; ++i) material(9300 + i, 9001, QString::number(5001 + i), true);
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES "
                       "(700, 'Compra de alimentos')"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_natureza_operacao (sequencial_categoria_entrada, codigo_natureza_operacao_de, codigo_natureza_operacao_para) VALUES (700, '6101', 2101)"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria (sequencial_categoria_entrada, codigo_st_de, codigo_st_para) VALUES (700, '000', '090')"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, codigo_situacao_ipi_para) VALUES (700, '053', '003')"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_st_pis_cofins (sequencial_categoria_entrada, codigo_st_pis_cofins_de, codigo_st_pis_cofins_para) VALUES (700, '01', '50')"));
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, uf) VALUES "
                       "(9301, 'Plotag Sistemas e Suprimentos Ltda', 'J', '00822602000124', 1, 'SP')"));
    sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, uf) VALUES "
                       "(9301, 9301, 'Plotag Sistemas e Suprimentos Ltda', '00822602000124', 'SP')"));
    for (int i = 0; i < kItensAnterior; ++i) material(20000 + i, 9301, QString::number(5001 + i), true);
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (820, 'Compra de suprimentos')"));
    sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                       "VALUES ('DE', 1102, 'Compra para comercialização', 'Compra para comercialização', 'E')"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_natureza_operacao (sequencial_categoria_entrada, codigo_natureza_operacao_de, codigo_natureza_operacao_para) VALUES (820, '5101', 1102)"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria (sequencial_categoria_entrada, codigo_st_de, codigo_st_para) VALUES (820, '101', '090')"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, codigo_situacao_ipi_para) VALUES (820, '053', '003')"));
    sql(QStringLiteral("INSERT INTO palun_mat.depara_st_pis_cofins (sequencial_categoria_entrada, codigo_st_pis_cofins_de, codigo_st_pis_cofins_para) VALUES (820, '07', '70')"));
}

struct Banco {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<Contadora> contadora;
    QByteArray xml = documento990();
    QByteArray xml300 = documento990(kItensGravados, true);
    QByteArray xml310 = documento310();
    Banco() {
        server::install();
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        server::SetupSecrets s;
        s.rolePassword = QStringLiteral("papel-bench");
        s.userPasswords = {{QStringLiteral("PALUN"), QStringLiteral("palun-bench")}};
        s.hashIterations = 1000;
        server::createDatabase(path, s);
        conn = server::openSession(path, QStringLiteral("PALUN"), QStringLiteral("palun-bench"));
        server::loadDemoData(*conn);
        cadastra(*conn);
        InicializaBiblioteca();
        contadora = std::make_unique<Contadora>(*conn);
        contadora->porTexto = qEnvironmentVariableIsSet("PALUN_BENCH_TEXTOS");
        DataModule_Library->Database1.attach(contadora.get());
    }
};

Banco& banco() {
    static Banco b;
    return b;
}

void BM_ImportaEMapeia990Itens(benchmark::State& state) {
    Banco& b = banco();
    for (auto _ : state) {
        auto* f = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr);
        f->CodigoEmpresa = 1;
        f->UfEmpresa = QStringLiteral("SP");
        f->XMLDocument1.LoadFromXML(b.xml);
        f->ExecutaWS(QStringLiteral("NFE"));
        f->nEspecie = QStringLiteral("NFE");
        f->CarregaDadosNotaFiscal();
        f->edt_Data->setDate(QDate(2026, 3, 10));
        f->edt_CategoriaEntrada->setText(QStringLiteral("700"));
        f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
        if (f->RxMemoryData->RecordCount() != kItens) state.SkipWithError("lines missing");
        ui::Free(f);
    }
}
BENCHMARK(BM_ImportaEMapeia990Itens)->Unit(benchmark::kMillisecond);

// The binding alone: parse, bind, and read every item's product and tax groups.
void BM_LeituraDaBinding990Itens(benchmark::State& state) {
    Banco& b = banco();
    for (auto _ : state) {
        xml::TXMLDocument doc;
        doc.SetOptions(xml::doNodeAutoCreate);
        doc.LoadFromXML(b.xml);
        doc.SetActive(true);
        auto* dets = procNFe_v400::NfeProcFromDocument(doc)->Get_NFe()->Get_InfNFe()->Get_Det();
        for (int i = 0; i < dets->Count(); ++i) {
            auto* det = dets->Get_Item(i);
            auto* p = det->Get_Prod();
            benchmark::DoNotOptimize(p->Get_CProd() + p->Get_XProd() + p->Get_QCom() + p->Get_VProd() + p->Get_CFOP());
            TDadosICMS icms;
            TDadosImposto ipi, pis, cofins;
            retornaDadosICMS(det->Get_Imposto()->Get_ICMS(), icms);
            retornaDadosIPI(det->Get_Imposto()->Get_IPI(), ipi);
            retornaDadosPIS(det->Get_Imposto()->Get_PIS(), pis);
            retornaDadosCOFINS(det->Get_Imposto()->Get_COFINS(), cofins);
            benchmark::DoNotOptimize(icms.CST);
        }
    }
}
BENCHMARK(BM_LeituraDaBinding990Itens)->Unit(benchmark::kMillisecond);

// Times the save of a loaded and mapped form, then checks the newest invoice holds its items.
// With PALUN_BENCH_TEXTOS set, the texts run most often in the saves are listed at the end.
template <class Form>
void gravaMedindo(benchmark::State& state, db::Connection& conn, Form& f, int itensEsperados, Contadora& conta) {
    const long long comandos = conta.executadas, confirmacoes = conta.confirmacoes;
    const IdasEVoltas idas(conta);
    state.ResumeTiming();
    try {
        f.B_GravaClick(nullptr);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.PauseTiming();
    idas.conta(state);
    state.counters["statements"] = static_cast<double>(conta.executadas - comandos);
    state.counters["commits"] = static_cast<double>(conta.confirmacoes - confirmacoes);
    const QString itens = db::selectValue(conn, QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = "
                                                               "(SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada)"))
                              .toString();
    if (itens != QString::number(itensEsperados)) state.SkipWithError("items missing");
    // The next round imports the same document again: its key is freed.
    db::execSql(conn, QStringLiteral("UPDATE palun_mat.nota_entrada SET chave_acesso_nfe = NULL "
                                     "WHERE sequencial_nota_entrada = (SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada)"));
}

// The 300-line document loaded and mapped, as the unattended feed leaves it before the save.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* carregado300(Banco& b) {
    auto* f = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr);
    ImportacaoAutomatica = true;
    f->CodigoEmpresa = 1;
    f->UfEmpresa = QStringLiteral("SP");
    f->XMLDocument1.LoadFromXML(b.xml300);
    f->ExecutaWS(QStringLiteral("NFE"));
    f->nEspecie = QStringLiteral("NFE");
    f->CarregaDadosNotaFiscal();
    f->edt_Data->setDate(QDate(2026, 3, 10));
    f->edt_DataEmi->setDate(QDate(2018, 8, 7));
    f->edt_CategoriaEntrada->setText(QStringLiteral("700"));
    f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    return f;
}

// The whole save of a loaded and mapped 300-line document, run as the unattended feed runs it.
void BM_Grava300Itens(benchmark::State& state) {
    Banco& b = banco();
    for (auto _ : state) {
        state.PauseTiming();
        auto* f = carregado300(b);
        gravaMedindo(state, *b.conn, *f, kItensGravados, *b.contadora);
        ImportacaoAutomatica = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (state.error_occurred()) break;  // a failed save's timing stays paused
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Grava300Itens)->Unit(benchmark::kMillisecond);

// The same rows on the run's PostgreSQL cluster, the library's session while a benchmark of it runs.
struct BancoPostgres : PgDemoDatabase {
    std::unique_ptr<Contadora> contadora;
    BancoPostgres() {
        if (!conn) return;
        cadastra(*conn);
        vacuum();
        contadora = std::make_unique<Contadora>(*conn);
        contadora->porTexto = qEnvironmentVariableIsSet("PALUN_BENCH_TEXTOS");
    }
};

BancoPostgres& bancoPostgres() {
    banco();  // the library, started on the embedded engine
    static BancoPostgres b;
    return b;
}

// The whole save of the loaded and mapped 300-line document on PostgreSQL, in the same run.
void BM_Grava300ItensPostgreSQL(benchmark::State& state) {
    Banco& b = banco();
    BancoPostgres& pg = bancoPostgres();
    if (!pg.conn) {
        state.SkipWithError("sem cluster PostgreSQL (PALUN_PG_CLUSTER)");
        return;
    }
    DataModule_Library->Database1.attach(pg.contadora.get());
    for (auto _ : state) {
        state.PauseTiming();
        TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* f = nullptr;
        try {
            f = carregado300(b);
        } catch (const std::exception& e) {
            state.SkipWithError((std::string("ao carregar: ") + e.what()).c_str());
            break;
        }
        gravaMedindo(state, *pg.conn, *f, kItensGravados, *pg.contadora);
        ImportacaoAutomatica = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (state.error_occurred()) break;  // a failed save's timing stays paused
        state.ResumeTiming();
    }
    ImportacaoAutomatica = false;
    DataModule_Library->Database1.attach(b.contadora.get());
}
BENCHMARK(BM_Grava300ItensPostgreSQL)->Unit(benchmark::kMillisecond);

// A save's own statements, recorded once, replayed on the bare engine over a copy of the
// database as it stood before the save: one transaction, each text prepared once, its commit.
template <class Carrega>
void comandosDaAcao(benchmark::State& state, AcaoGravada& acao, const QString& nome, Carrega carrega) {
    Banco& b = banco();
    const QString modelo = b.dir.filePath(nome);
    if (acao.comandos() == 0) {
        auto* f = carrega(b);
        AcaoGravada::copiaBanco(*b.conn, modelo);
        acao.grava([&] { f->B_GravaClick(nullptr); });
        ImportacaoAutomatica = false;
        db::execSql(*b.conn, QStringLiteral("UPDATE palun_mat.nota_entrada SET chave_acesso_nfe = NULL "
                                            "WHERE sequencial_nota_entrada = (SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada)"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    acao.mede(state, modelo, b.dir.filePath(QStringLiteral("repeticao.db")), QStringLiteral("PALUN"), QStringLiteral("palun-bench"));
}

void BM_Grava300ItensComandosDaAcao(benchmark::State& state) {
    static AcaoGravada acao;
    comandosDaAcao(state, acao, QStringLiteral("antes-300.db"), carregado300);
}
BENCHMARK(BM_Grava300ItensComandosDaAcao)->Unit(benchmark::kMillisecond);

// The raw inserts the save makes: the header and its 300 items, bound, in one transaction.
void BM_InsercoesBrutas300Itens(benchmark::State& state) {
    Banco& b = banco();
    db::Database& base = DataModule_Library->Database1;
    double chave = 900000;
    for (auto _ : state) {
        base.StartTransaction();
        ++chave;
        db::execSql(*b.conn, QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                                            "nota_entrada, serie, especie, valor_total, situacao) VALUES (:1, 1, 9001, '47428', '1', 'NFe', 347.28, 'A')"),
                    {chave});
        for (int i = 0; i < kItensGravados; ++i)
            db::execSql(*b.conn, QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                                                "codigo_almoxarifado, quantidade, valor_unitario, valor_mercadoria, valor_total, "
                                                "codigo_natureza_operacao, codigo_situacao_tributaria) VALUES (:1, :2, :3, 1, 6, 7.8, 46.8, 46.8, 2101, '090')"),
                        {chave * 1000 + i, chave, 9300 + i});
        base.Rollback();
    }
}
BENCHMARK(BM_InsercoesBrutas300Itens)->Unit(benchmark::kMillisecond);

// The older form with the 990-line document loaded and mapped.
TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* carregadoAnterior990(Banco& b) {
    auto* f = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(nullptr);
    ImportacaoAutomatica = true;
    f->CodigoEmpresa = 1;
    f->UfEmpresa = QStringLiteral("SP");
    f->XMLDocument1.LoadFromXML(b.xml310);
    f->ExecutaWS(QStringLiteral("NFE"));
    f->CarregaDadosNotaFiscal();
    f->edt_Data->setDate(QDate(2026, 3, 10));
    f->edt_DataEmi->setDate(QDate(2015, 3, 27));
    f->edt_CategoriaEntrada->setText(QStringLiteral("820"));
    f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    return f;
}

// The whole save of the loaded and mapped document.
void BM_GravaAnterior990Itens(benchmark::State& state) {
    Banco& b = banco();
    for (auto _ : state) {
        state.PauseTiming();
        auto* f = carregadoAnterior990(b);
        if (f->RxMemoryData->RecordCount() != kItensAnterior) state.SkipWithError("lines missing");
        gravaMedindo(state, *b.conn, *f, kItensAnterior, *b.contadora);
        ImportacaoAutomatica = false;
        ui::Free(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (state.error_occurred()) break;  // a failed save's timing stays paused
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GravaAnterior990Itens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GravaAnterior990ItensComandosDaAcao(benchmark::State& state) {
    static AcaoGravada acao;
    comandosDaAcao(state, acao, QStringLiteral("antes-990.db"), carregadoAnterior990);
}
BENCHMARK(BM_GravaAnterior990ItensComandosDaAcao)->Unit(benchmark::kMillisecond);

// The raw inserts of the same rows: the header, its 990 items and their supplier items' updates,
// bound, in one transaction.
void BM_InsercoesBrutas990Itens(benchmark::State& state) {
    Banco& b = banco();
    db::Database& base = DataModule_Library->Database1;
    double chave = 900000;
    for (auto _ : state) {
        base.StartTransaction();
        ++chave;
        db::execSql(*b.conn, QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                                            "nota_entrada, serie, especie, valor_total, situacao) VALUES (:1, 1, 9301, '992346', '1', 'NFe', 136917, 'A')"),
                    {chave});
        for (int i = 0; i < kItensAnterior; ++i) {
            db::execSql(*b.conn, QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                                                "codigo_almoxarifado, quantidade, valor_unitario, valor_mercadoria, valor_total, "
                                                "codigo_natureza_operacao, codigo_situacao_tributaria) VALUES (:1, :2, :3, 1, 1, 138.3, 138.3, 138.3, 1102, '090')"),
                        {chave * 1000 + i, chave, 20000 + i});
            db::execSql(*b.conn, QStringLiteral("UPDATE palun_mat.material_fornecedor SET codigo_material_fornecedor = :1 WHERE codigo_material = :2 "
                                                "AND codigo_fornecedor = 9301"),
                        {QString::number(5001 + i), 20000 + i});
        }
        base.Rollback();
    }
}
BENCHMARK(BM_InsercoesBrutas990Itens)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int r = rodaBenchmarksNaBiblioteca(argc, argv);
    if (qEnvironmentVariableIsSet("PALUN_BENCH_TEXTOS")) Contadora::lista(banco().contadora->execucoes);
    return r;
}
