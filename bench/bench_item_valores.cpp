// One value exit of the item screen (a new unit value: line value, total, the unit cost over a
// chain of three invoices that complement one another, the liberation boxes and the tax engine)
// on the embedded database, with the statements it issues counted; against the chain's bare
// reads (category, three forward and three backward steps, two stored items) in raw SQLite, in
// the same run. Target: the exit under 10 ms.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdControls.h"
#include "server/Server.h"

#include "Contadora.h"
#include "MainBiblioteca.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The items' keys derive from these: 9501 * 10 gives 95010.
constexpr double kPrimeira = 9501, kSegunda = 9502, kTerceira = 9503;

// contadora wraps conn and is declared after it, so it is destroyed first; the directory goes
// last. path is kept because the raw benchmark opens the same file on a handle of its own.
struct Banco {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<Contadora> contadora;
    Banco() {
        server::install();
        path = dir.filePath(QStringLiteral("valores.db"));
        server::SetupSecrets s;
        s.rolePassword = QStringLiteral("papel-bench");
        s.userPasswords = {{QStringLiteral("PALUN"), QStringLiteral("palun-bench")}};
        s.hashIterations = 1000;
        server::createDatabase(path, s);
        conn = server::openSession(path, QStringLiteral("PALUN"), QStringLiteral("palun-bench"));
        server::loadDemoData(*conn);
        const auto sql = [&](const QString& t, const QList<db::Variant>& v = {}) { db::execSql(*conn, t, v); };
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        // 5501, its price complement 5502 and the complement of that, 5503; one item of material 4 each.
        for (const auto& [seq, numero, complementa, valor] :
             {std::tuple{kPrimeira, 5501, 0, 100.0}, {kSegunda, 5502, 5501, 20.0}, {kTerceira, 5503, 5502, 5.0}}) {
            // A complementa of 0 becomes null in both link columns, so 9501 points at nothing,
            // 9502 names 5501 and 9503 names 5502.
            sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_indice, codigo_empresa, nota_entrada, "
                               "serie, especie, data_emissao, data_entrada, situacao, origem, codigo_fornecedor, "
                               "sequencial_categoria_entrada, id_modelo_documento_efd, codigo_tipo_ligacao, codigo_grupo_tensao, valor_total, "
                               "total_produtos, nota_complemento, serie_complemento) VALUES (:1, 1, 1, :2, '1', 'NF', TRUNC(SYSDATE), "
                               "TRUNC(SYSDATE), 'A', 'M', 1, 3, 1, 0, '0', :3, :3, :4, :5)"),
                {seq, numero, valor, complementa ? db::Variant(complementa) : db::Variant(),
                 complementa ? db::Variant(QStringLiteral("1")) : db::Variant()});
            // Only the first item has a quantity: 10 units at 10 make its 100. The complements add
            // value, 20 and 5, but no units. The tax is 12%: 12, 2.40 and 0.60.
            sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                               "codigo_almoxarifado, codigo_unidade_medida, quantidade_conversao, quantidade_und, valor_unitario_item, "
                               "valor_mercadoria, valor_total, codigo_natureza_operacao, codigo_situacao_tributaria, icms, "
                               "base_calculo_icms, valor_icms_nfe, credita_icms, situacao_tributaria_ipi, situacao_tributaria_pis) "
                               "VALUES (:1, :2, 4, 1, 'GL', :3, :3, 10, :4, :4, 1101, '000', 12, :4, :5, 1, '000', '50')"),
                {seq * 10, seq, seq == kPrimeira ? 10 : 0, valor, valor * 0.12});
        }
        // The counter is put in after the seeding, so the inserts are not counted. The library is
        // attached to it and not to conn, which is what sends the screen's statements through it.
        contadora = std::make_unique<Contadora>(*conn);
        contadora->porTexto = qEnvironmentVariableIsSet("PALUN_BENCH_TEXTOS");
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(contadora.get());
    }
};

Banco& banco() {
    static Banco b;
    return b;
}

// The list, the detail and the item screen as the host creates them, the first invoice's item
// in edit on the item screen's instance.
struct Tela {
    TF_Nota_Entrada_Detalhe_Item_Novo* tela = nullptr;
    Tela() {
        // The database comes first: the forms and the search below run on the connection it
        // attaches to the library.
        banco();
        F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>();
        TF_Nota_Entrada_Novo& l = *F_Nota_Entrada_Novo;
        // The eight filters are turned on so that none of them hides the first invoice from the
        // search; a box already ticked is left alone.
        for (ui::CheckBox* c : {l.CkbAbertas, l.CkbAdvertencia, l.CkbDivergentes, l.CkbCanceladas, l.CkbDenegadas, l.CkbFechadas,
                                l.ChkAgAnalise, l.ChkAnalisado})
            if (!c->Checked()) c->setChecked(true);
        l.btnLocalizaClick(l.btnLocaliza);
        if (!l.Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), kPrimeira)) qFatal("the first invoice is not listed");
        // Neither this form nor the item screen is created here, so their globals must be set by
        // the time the list form has been created and searched.
        TF_Nota_Entrada_Detalhe_Novo& d = *F_Nota_Entrada_Detalhe_Novo;
        d.Q_Item_Entrada->Close();
        d.Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(kPrimeira);
        d.Q_Item_Entrada->Open();
        tela = F_Nota_Entrada_Detalhe_Item_Novo;
        // The item screen works on the detail's own query, so values set through MainTable land in
        // the record the detail has open.
        tela->MainTable = d.Q_Item_Entrada.get();
        tela->executaVerificaSituacao = true;
        // The record stays in edit from here on: the benchmark sets fields and neither posts nor
        // cancels.
        d.Q_Item_Entrada->Edit();
    }
};

Tela& tela() {
    static Tela t;
    return t;
}

void BM_SaidaValorUnitarioCadeia3(benchmark::State& state) {
    Tela& t = tela();
    db::Query& item = *t.tela->MainTable;
    double valor = 10;
    // The counters run on from earlier use, so the loop's share is the difference from these
    // readings over the iterations: 120 more in 10 iterations shows as 12. The lists are cleared
    // instead, so they hold the last run alone if the library calls this function again.
    long long antes = banco().contadora->preparadas, rodadas = banco().contadora->executadas;
    banco().contadora->preparacoes.clear();
    banco().contadora->execucoes.clear();
    for (auto _ : state) {
        // Alternates 11, 10, 11 and so on, so that an exit finds a value other than the one before
        // it.
        valor = valor == 10 ? 11 : 10;
        item.FieldByName(QStringLiteral("VALOR_UNITARIO_ITEM")).setValue(valor);
        t.tela->DBEdit3->OnExit(t.tela->DBEdit3);
    }
    // An exit that left no unit cost has not done the work, and its time would mean nothing.
    if (item.FieldByName(QStringLiteral("VALOR_UNITARIO")).AsFloat() <= 0) state.SkipWithError("no unit cost");
    state.counters["statements"] =
        benchmark::Counter(static_cast<double>(banco().contadora->preparadas - antes) / static_cast<double>(state.iterations()));
    state.counters["runs"] =
        benchmark::Counter(static_cast<double>(banco().contadora->executadas - rodadas) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SaidaValorUnitarioCadeia3)->Unit(benchmark::kMillisecond);

// The chain's own reads, bare: the category, the forward walk (two steps and the empty one),
// the backward walk (two steps and the empty one) and the two stored items.
void BM_CadeiaLeiturasRaw(benchmark::State& state) {
    Banco& b = banco();
    sqlite3* h = nullptr;
    sqlite3_open_v2(b.path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *cat = nullptr, *frente = nullptr, *tras = nullptr, *item = nullptr;
    // Owner and table are one quoted identifier, dot included; unquoted, SQLite would take
    // PALUN_MAT for the name of an attached database. The 3 is the category of the seeded
    // invoices.
    sqlite3_prepare_v2(h, "SELECT IFNULL(DEVOLUCAO,0) FROM \"PALUN_MAT.CATEGORIA_NOTA_ENTRADA\" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3", -1,
                       &cat, nullptr);
    // From an invoice to the one that complements it: 9501 gives 9502, 9502 gives 9503 and 9503
    // gives no row. The statement after it goes the opposite way.
    sqlite3_prepare_v2(h, "SELECT N.SEQUENCIAL_NOTA_ENTRADA FROM \"PALUN_MAT.NOTA_ENTRADA\" NE JOIN \"PALUN_MAT.NOTA_ENTRADA\" N "
                          "ON N.NOTA_COMPLEMENTO = NE.NOTA_ENTRADA AND N.SERIE_COMPLEMENTO = NE.SERIE "
                          "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = ? AND N.CODIGO_FORNECEDOR = 1",
                       -1, &frente, nullptr);
    sqlite3_prepare_v2(h, "SELECT N.SEQUENCIAL_NOTA_ENTRADA FROM \"PALUN_MAT.NOTA_ENTRADA\" NE2 JOIN \"PALUN_MAT.NOTA_ENTRADA\" N "
                          "ON N.NOTA_ENTRADA = NE2.NOTA_COMPLEMENTO AND N.SERIE = NE2.SERIE_COMPLEMENTO "
                          "WHERE NE2.SEQUENCIAL_NOTA_ENTRADA = ? AND N.CODIGO_FORNECEDOR = 1",
                       -1, &tras, nullptr);
    sqlite3_prepare_v2(h, "SELECT I.VALOR_MERCADORIA, I.QUANTIDADE_UND, N.TOTAL_PRODUTOS FROM \"PALUN_MAT.ITEM_ENTRADA\" I "
                          "JOIN \"PALUN_MAT.NOTA_ENTRADA\" N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                          "WHERE I.SEQUENCIAL_NOTA_ENTRADA = ? AND I.CODIGO_MATERIAL = 4",
                       -1, &item, nullptr);
    if (!cat || !frente || !tras || !item) {
        state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_close(h);
        return;
    }
    // The reset has to come before the bind, because SQLite refuses to bind on a statement still
    // standing on a row. No row returns 0.0, which the walks take as the end of the chain.
    auto passo = [](sqlite3_stmt* st, double seq) {
        sqlite3_reset(st);
        sqlite3_bind_double(st, 1, seq);
        return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0.0;
    };
    long long lidas = 0;
    auto conta = [&](sqlite3_stmt* st, double seq) {
        ++lidas;
        return passo(st, seq);
    };
    for (auto _ : state) {
        sqlite3_reset(cat);
        sqlite3_step(cat);
        ++lidas;
        double s = kPrimeira, soma = 0;
        // Leaves s on the last link: 9502, then 9503, then 0 ends the walk.
        for (double n = conta(frente, s); n != 0; n = conta(frente, n)) s = n;
        // Walks back from 9503 adding the stored items, 5 and then 20; 9501 is passed over because
        // its item is the one in edit. soma ends at 25.
        for (double n = s; n != 0; n = conta(tras, n))
            if (n != kPrimeira) soma += conta(item, n);
        benchmark::DoNotOptimize(soma);
    }
    // Nine per iteration: one category, three forward, three backward, two items.
    state.counters["statements"] = benchmark::Counter(static_cast<double>(lidas) / static_cast<double>(state.iterations()));
    for (sqlite3_stmt* st : {cat, frente, tras, item}) sqlite3_finalize(st);
    sqlite3_close(h);
}
BENCHMARK(BM_CadeiaLeiturasRaw)->Unit(benchmark::kMillisecond);

}  // namespace

// With PALUN_BENCH_TEXTOS set, the texts the exits prepared are listed at the end.
int main(int argc, char** argv) {
    // The result is kept while the lists are printed. Banco reads the same variable when it is
    // built, so it must be set before the program starts.
    const int r = rodaBenchmarksNaBiblioteca(argc, argv);
    if (qEnvironmentVariableIsSet("PALUN_BENCH_TEXTOS")) {
        Contadora::lista(banco().contadora->preparacoes);
        std::printf("-- runs\n");
        Contadora::lista(banco().contadora->execucoes);
    }
    return r;
}
