// Invoice items: the detail's item query on an invoice of 500 items (first rows), the statements
// that recompute 200 items and regenerate their tax lines in one transaction, and each entry-tax
// rule lookup over 10,000 rules per table; each against the raw SQLite of the same reads and
// writes on the same file. The save of a typed 300-item invoice (the recomputation and the unit
// values net of the header discount) on the embedded engine and on PostgreSQL (PALUN_PG_CLUSTER;
// skipped without) in the same run: within 2x.
#include "entry/U_Nota_Entrada_Detalhe_Novo_ItensSQL.h"
#include "items/U_RegraImpostoEntrada.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include "AcaoGravada.h"
#include "DemoDatabase.h"
#include "IdasEVoltas.h"
#include "PgDemoDatabase.h"
#include "RawStatement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>

namespace {

// These keys also serve as the invoice numbers. The items' keys start at 100000, 200000 and
// 300000, so the ranges stay apart while an invoice has no more than 100,000 items.
constexpr int kNota500 = 95000, kNota200 = 95001, kNota300 = 95002;

// The invoices and rules of the benchmarks, on the demo data of either engine.
void semeia(db::Connection& conn) {
    auto sql = [&](const QString& s) { db::execSql(conn, s); };
    // The header's discount of 10 and expenses of 5 over 10000 of products are repeated as
    // constants in Recalculo; change them together. In the items' insert further down, X runs from
    // 0 to %2, so n - 1 is passed to get n rows, and the quantity cycles from 1 to 7.
    for (int nota : {kNota500, kNota200, kNota300})
        sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, "
                           "data_emissao, data_entrada, situacao, origem, codigo_fornecedor, sequencial_categoria_entrada, "
                           "id_modelo_documento_efd, valor_total, total_produtos, descontos, despesas_acessorias, codigo_indice) "
                           "SELECT %1, 1, %1, '1', 'NF', SYSDATE, SYSDATE, 'A', 'M', 1, 9, 1, 10000, 10000, 10, 5, 1 FROM DUAL")
                .arg(nota));
    // 500, 200 and 300 items of the packaging materials, taxed, with rounding left to spread.
    for (auto [nota, n, primeiro] :
         {std::tuple{kNota500, 500, 100000}, std::tuple{kNota200, 200, 200000}, std::tuple{kNota300, 300, 300000}})
        sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                           "codigo_almoxarifado, codigo_unidade_medida, quantidade_conversao, quantidade_und, valor_unitario_item, "
                           "valor_mercadoria, valor_total, codigo_natureza_operacao, codigo_situacao_tributaria, icms, "
                           "base_calculo_icms, valor_icms_nfe, credita_icms, situacao_tributaria_ipi, situacao_tributaria_pis) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                           "SELECT %3 + X, %1, 2 + MOD(X, 2), 2, 'UN', 1 + MOD(X, 7), 1 + MOD(X, 7), 33.33, 33.33, 33.33, 1101, '000', "
                           "18, 33.33, 6, 1, '000', '50' FROM C")
                .arg(nota)
                .arg(n - 1)
                .arg(primeiro));
    // 10,000 rules per table: most in other categories, one per level in category 9.
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, "
                       "uf_origem, uf_destino, natureza_estabelecimento, enquadramento_estabelecimento, id_classificacao_fiscal, "
                       "codigo_natureza_operacao, codigo_situacao_tributaria, aliquota) "
                       "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 9999) "
                       "SELECT 500000 + X, 100 + MOD(X, 40), DECODE(MOD(X, 3), 0, 'SP', 1, 'MG', 'PR'), 'SP', MOD(X, 5), MOD(X, 3), "
                       "MOD(X, 50), 1101, '000', 18 FROM C"));
    // X from 0 to 9999 spreads the rules over the categories 100 to 139, 250 in each. A lookup for
    // category 117 is left with the rows where MOD(X, 40) is 17.
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, "
                       "id_entidade, id_classificacao_fiscal, codigo_situacao_tributaria, aliquota) "
                       "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 9999) "
                       "SELECT 500000 + X, 100 + MOD(X, 40), MOD(X, 20), MOD(X, 50), '000', 5 FROM C"));
    // The columns are tied to one another through X: in category 117 the entity, MOD(X, 20), is 17
    // in each rule, while the classification, MOD(X, 50), takes 7, 17, 27, 37 and 47. Changing a
    // modulus changes which combinations exist.
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_piscofins (id_parametro_imp_ent_piscofins, "
                       "sequencial_categoria_entrada, enquadramento_estabelecimento, id_entidade, id_classificacao_fiscal, "
                       "codigo_situacao_tributaria, aliquota_pis, aliquota_cofins) "
                       "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 9999) "
                       "SELECT 500000 + X, 100 + MOD(X, 40), MOD(X, 3), MOD(X, 20), MOD(X, 50), '50', 1.65, 7.6 FROM C"));
}

struct Fixture : DemoDatabase {
    Fixture() : DemoDatabase(QStringLiteral("itens.db")) { semeia(*conn); }
};

struct PgFixture : PgDemoDatabase {
    PgFixture() {
        // Without a cluster there is no connection: the fixture stays empty, and whoever uses it
        // has to test conn first. With one, the vacuum follows the bulk inserts, before any
        // timing.
        if (!conn) return;
        semeia(*conn);
        vacuum();
    }
};

PgFixture& pgFixture() {
    static PgFixture f;
    return f;
}

Fixture& fixture() {
    // One database serves the embedded benchmarks, and the saves are committed to it. They can be
    // repeated because they compute the same figures from columns they do not change.
    static Fixture f;
    return f;
}

void BM_AbreItens500Primeiras50(benchmark::State& state) {
    // Called for its effect: the query below finds its connection by the name Data_Base, so the
    // database must exist before it opens.
    fixture();
    db::Query q(QStringLiteral("Q_Item_Entrada"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(itens_entrada_sql::Itens);
    for (auto _ : state) {
        q.Close();
        q.ParamByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(kNota500);
        q.Open();
        double soma = 0;
        // Stops at 50 rows or at the end, whichever comes first. Adding the text's length to the
        // sum makes both cells count in the result.
        for (int i = 0; i < 50 && !q.Eof(); ++i, q.Next())
            soma += q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat() + q.FieldByName(QStringLiteral("NOME_MATERIAL")).AsString().size();
        benchmark::DoNotOptimize(soma);
    }
}
BENCHMARK(BM_AbreItens500Primeiras50)->Unit(benchmark::kMillisecond);

// The screen's own item query, translated, straight on the session's engine handle: its first
// 50 rows, every cell read.
void BM_AbreItens500Primeiras50Raw(benchmark::State& state) {
    RawStatement st(*fixture().conn, itens_entrada_sql::Itens);
    st.set(QStringLiteral("sequencial_nota_entrada"), double(kNota500));
    for (auto _ : state) benchmark::DoNotOptimize(st.run(50));
}
BENCHMARK(BM_AbreItens500Primeiras50Raw)->Unit(benchmark::kMillisecond);

// The recomputation's writes for 200 items, as the detail runs them: each item's block, its
// cost lines, the rounding remainder and the regeneration of the tax lines, one transaction.
class Recalculo {
public:
    // With `digitada`, the save of a typed invoice: also each item's unit value net of its share
    // of the header discount (PALUN_MAT.CALCULA_VALOR_UNITARIO, one statement), as the detail's save writes it.
    explicit Recalculo(const QString& banco = QStringLiteral("Data_Base"), int nota = kNota200, bool digitada = false)
        : nota_(nota), digitada_(digitada) {
        // The queries find their connection by this name, while the transaction is opened on the
        // base given to operator(). Both must be the same database, or the statements would run
        // outside the transaction.
        for (db::Query* q : {&itens, &bloco, &distribuicao, &regenera, &unitarios}) q->setDatabaseName(banco);
        itens.SQL().setText(QStringLiteral("SELECT sequencial_item_entrada, valor_mercadoria FROM palun_mat.item_entrada "
                                           "WHERE sequencial_nota_entrada = :nota"));
        // DECODE divides by 1 where the quantity is null or zero and by the quantity otherwise, so
        // no row divides by zero.
        unitarios.SQL().setText(QStringLiteral(
            "UPDATE PALUN_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = PALUN_MAT.CALCULA_VALOR_UNITARIO(SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
            ":DESCONTO_NOTA, :TOTAL_PRODUTOS) / DECODE(NVL(QUANTIDADE_UND,0),0,1,QUANTIDADE_UND) WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"));
        bloco.SQL().setText(QStringLiteral("BEGIN UPDATE palun_mat.item_entrada SET despesas_acessorias = :despesas, acrescimo_nota = "
                                           ":despesas, desconto_nota = :desconto, base_calculo_icms = :base, valor_icms_nfe = :valor, "
                                           "tributacao_alterada_manual = 0 WHERE sequencial_item_entrada = :item; END;"));
        distribuicao.SQL().setText(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(:item, 0, 0, :desconto, "
                                                  ":despesas); END;"));
        // Removes the lines of origin A, or with none, and leaves other origins alone, before the
        // routine generates the lines again. Without the delete, those of the previous save would
        // still be there.
        regenera.SQL().setText(QStringLiteral("BEGIN delete palun_mat.tributacao_entrada where SEQUENCIAL_NOTA_ENTRADA = :nota and "
                                              "nvl(origem,'A') = 'A'; palun_mat.pkg_tributacao_entrada.gera_tributacao_item(:nota); END;"));
    }
    // An exception leaves the transaction open, since there is no rollback in here: the caller has
    // to undo it, as the PostgreSQL benchmark does.
    void operator()(db::Database& base) {
        base.StartTransaction();
        // Closed first because the query is reused from the save before; it then reads the items
        // inside the new transaction.
        itens.Close();
        itens.ParamByName(QStringLiteral("nota")).setAsFloat(nota_);
        itens.Open();
        for (; !itens.Eof(); itens.Next()) {
            // An item's share is its value over the 10000 of products. For 33.33 that gives 33.33
            // * 5 / 10000 = 0.016665 of expenses, 0.03333 of discount and, at 18%, 5.9994 of tax.
            const double vm = itens.Fields(1).AsFloat();
            bloco.ParamByName(QStringLiteral("despesas")).setAsFloat(vm * 5 / 10000);
            bloco.ParamByName(QStringLiteral("desconto")).setAsFloat(vm * 10 / 10000);
            bloco.ParamByName(QStringLiteral("base")).setAsFloat(vm);
            bloco.ParamByName(QStringLiteral("valor")).setAsFloat(vm * 0.18);
            bloco.ParamByName(QStringLiteral("item")).setValue(itens.Fields(0).Value());
            bloco.ExecSQL();
            distribuicao.ParamByName(QStringLiteral("item")).setValue(itens.Fields(0).Value());
            distribuicao.ParamByName(QStringLiteral("desconto")).setAsFloat(vm * 10 / 10000);
            distribuicao.ParamByName(QStringLiteral("despesas")).setAsFloat(vm * 5 / 10000);
            distribuicao.ExecSQL();
        }
        // Runs after the loop, so that the items already have their new base and tax when the tax
        // lines are generated.
        regenera.ParamByName(QStringLiteral("nota")).setAsFloat(nota_);
        regenera.ExecSQL();
        if (digitada_) {
            unitarios.ParamByName(QStringLiteral("DESCONTO_NOTA")).setAsFloat(10);
            unitarios.ParamByName(QStringLiteral("TOTAL_PRODUTOS")).setAsFloat(10000);
            unitarios.ParamByName(QStringLiteral("NOTA")).setAsFloat(nota_);
            unitarios.ExecSQL();
        }
        base.Commit();
    }

private:
    int nota_;
    bool digitada_;
    db::Query itens, bloco, distribuicao, regenera, unitarios;
};

void BM_Recalcula200Itens(benchmark::State& state) {
    Fixture& f = fixture();
    Recalculo recalcula;
    for (auto _ : state) recalcula(*f.base);
}
BENCHMARK(BM_Recalcula200Itens)->Unit(benchmark::kMillisecond);

// The save of a typed 300-item invoice, on the embedded engine and on PostgreSQL in the same run.
void BM_GravaDigitada300Itens(benchmark::State& state) {
    Fixture& f = fixture();
    Recalculo grava(QStringLiteral("Data_Base"), kNota300, true);
    for (auto _ : state) grava(*f.base);
}
BENCHMARK(BM_GravaDigitada300Itens)->Unit(benchmark::kMillisecond);

void BM_GravaDigitada300ItensPostgreSQL(benchmark::State& state) {
    PgFixture& f = pgFixture();
    if (!f.conn) return state.SkipWithError("sem cluster PostgreSQL (PALUN_PG_CLUSTER)");
    Recalculo grava(QStringLiteral("Data_Base_PG"), kNota300, true);
    for (auto _ : state) {
        const IdasEVoltas idas(*f.conn);
        // The text is copied out of the handler, because e.what() dies with the exception and the
        // rollback comes after.
        std::string erro;
        try {
            grava(*f.base);
        } catch (const std::exception& e) {
            erro = e.what();
        }
        if (!erro.empty()) {
            // On a lost link the rollback fails too: its error is not the save's.
            try {
                if (f.conn->inTransaction()) f.conn->rollback();
            } catch (const std::exception&) {
            }
            return state.SkipWithError(erro.c_str());
        }
        state.PauseTiming();
        idas.conta(state);
        // PostgreSQL keeps the old version of an updated or deleted row until a vacuum. Vacuuming
        // between saves stops the dead rows from piling up and slowing later iterations, and the
        // stopped clock keeps that work out of the figure.
        f.vacuum({QStringLiteral("palun_mat.\"ITEM_ENTRADA\""), QStringLiteral("palun_mat.\"TRIBUTACAO_ENTRADA\""),
                  QStringLiteral("palun_mat.\"OBJETO_CUSTO_ITEM_ENTRADA\"")});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GravaDigitada300ItensPostgreSQL)->Unit(benchmark::kMillisecond);

// The recomputation's own engine statements (those of its blocks and the server routines they
// call), recorded once and replayed on the bare engine over a copy of the database as it stood
// before: one transaction, each text prepared once, its commit.
void BM_Recalcula200ItensComandosDaAcao(benchmark::State& state) {
    Fixture& f = fixture();
    // Static, because the library can call this function several times with growing iteration
    // counts: the first call makes the recording, and later ones find comandos() above zero and go
    // straight to the replay.
    static AcaoGravada acao;
    const QString modelo = f.dir.filePath(QStringLiteral("antes-recalculo.db"));
    if (acao.comandos() == 0) {
        Recalculo recalcula;
        // Copied before the recording, so that the copy holds the data as the recorded commands
        // found them. The other order would replay them over rows already recomputed.
        AcaoGravada::copiaBanco(*f.conn, modelo);
        acao.grava([&] { recalcula(*f.base); });
    }
    acao.mede(state, modelo, f.dir.filePath(QStringLiteral("repeticao.db")), QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
}
BENCHMARK(BM_Recalcula200ItensComandosDaAcao)->Unit(benchmark::kMillisecond);

// The same writes as bare statements of their own (the routines' work written out).
void BM_Recalcula200ItensRaw(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* h = nullptr;
    // A second connection to the file the session has open. SQLite allows one writer at a time, so
    // this relies on the session having no transaction open; the saves above commit before they
    // return.
    sqlite3_open_v2(f.path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *sel = nullptr, *upd = nullptr, *del = nullptr, *ins = nullptr;
    sqlite3_prepare_v2(h, "SELECT SEQUENCIAL_ITEM_ENTRADA, VALOR_MERCADORIA FROM \"PALUN_MAT.ITEM_ENTRADA\" WHERE SEQUENCIAL_NOTA_ENTRADA = ?", -1, &sel,
                       nullptr);
    sqlite3_prepare_v2(h, "UPDATE \"PALUN_MAT.ITEM_ENTRADA\" SET DESPESAS_ACESSORIAS = ?1, ACRESCIMO_NOTA = ?1, DESCONTO_NOTA = ?2, "
                          "BASE_CALCULO_ICMS = ?3, VALOR_ICMS_NFE = ?4, TRIBUTACAO_ALTERADA_MANUAL = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = ?5",
                       -1, &upd, nullptr);
    sqlite3_prepare_v2(h, "DELETE FROM \"PALUN_MAT.TRIBUTACAO_ENTRADA\" WHERE SEQUENCIAL_NOTA_ENTRADA = ? AND IFNULL(ORIGEM,'A') = 'A'", -1, &del,
                       nullptr);
    // The key is computed from the invoice: 95001 gives 900000000 + 950010 + 1 = 900950011. It has
    // no part for the group, so the invoice's items must share one operation nature and one rate,
    // as the seeded ones do with 1101 and 18; a second group would get the same key.
    sqlite3_prepare_v2(h, "INSERT INTO \"PALUN_MAT.TRIBUTACAO_ENTRADA\" (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                          "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ORIGEM) "
                          "SELECT 900000000 + ?1 * 10 + 1, ?1, 1, 1, CODIGO_NATUREZA_OPERACAO, SUM(BASE_CALCULO_ICMS), ICMS, "
                          "SUM(VALOR_ICMS_NFE), 'A' FROM \"PALUN_MAT.ITEM_ENTRADA\" WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 "
                          "GROUP BY CODIGO_NATUREZA_OPERACAO, ICMS",
                       -1, &ins, nullptr);
    if (!sel || !upd || !del || !ins) {
        state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_close(h);
        return;
    }
    for (auto _ : state) {
        // One explicit transaction, like the save it is compared with; without it SQLite would
        // commit after each of the 200 updates.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_reset(sel);
        sqlite3_bind_int(sel, 1, kNota200);
        // upd writes to the table sel is reading. That does not disturb the walk, as neither the
        // filtered column nor the selected ones are among those written.
        while (sqlite3_step(sel) == SQLITE_ROW) {
            const double vm = sqlite3_column_double(sel, 1);
            sqlite3_reset(upd);
            sqlite3_bind_double(upd, 1, vm * 5 / 10000);
            sqlite3_bind_double(upd, 2, vm * 10 / 10000);
            sqlite3_bind_double(upd, 3, vm);
            sqlite3_bind_double(upd, 4, vm * 0.18);
            sqlite3_bind_int64(upd, 5, sqlite3_column_int64(sel, 0));
            sqlite3_step(upd);
        }
        // The order matters: the computed key is the same in each iteration, so the previous line
        // has to be deleted before the insert.
        for (sqlite3_stmt* s : {del, ins}) {
            sqlite3_reset(s);
            sqlite3_bind_int(s, 1, kNota200);
            sqlite3_step(s);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* s : {sel, upd, del, ins}) sqlite3_finalize(s);
    sqlite3_close(h);
}
BENCHMARK(BM_Recalcula200ItensRaw)->Unit(benchmark::kMillisecond);

void BM_RegraICMS(benchmark::State& state) {
    fixture();
    // The date is built outside the loop, so the lookup alone is timed. Mind the order of the
    // arguments: the classification, 17, comes last before the date, while the other two lookups
    // take it right after the category.
    const core::TDateTime dia = core::TDateTime::fromParts(2026, 3, 10);
    for (auto _ : state) benchmark::DoNotOptimize(BuscaRegraImpostoEntradaICMS(117, QStringLiteral("SP"), QStringLiteral("SP"), 2, 1, 17, dia));
}
BENCHMARK(BM_RegraICMS)->Unit(benchmark::kMicrosecond);

void BM_RegraIPI(benchmark::State& state) {
    fixture();
    const core::TDateTime dia = core::TDateTime::fromParts(2026, 3, 10);
    for (auto _ : state) benchmark::DoNotOptimize(BuscaRegraImpostoEntradaIPI(117, 17, 7, dia));
}
BENCHMARK(BM_RegraIPI)->Unit(benchmark::kMicrosecond);

void BM_RegraPISCOFINS(benchmark::State& state) {
    fixture();
    const core::TDateTime dia = core::TDateTime::fromParts(2026, 3, 10);
    // After the classification come the enquadramento, 1, and the entity, 7; the bare version
    // below binds the same values by name.
    for (auto _ : state) benchmark::DoNotOptimize(BuscaRegraImpostoEntradaPISCOFINS(117, 17, 1, 7, dia));
}
BENCHMARK(BM_RegraPISCOFINS)->Unit(benchmark::kMicrosecond);

// Each lookup's own statement, translated, straight on the session's engine handle.
void regraRaw(benchmark::State& state, const QString& sql, const std::map<QString, db::Variant>& valores) {
    // Prepared once, with the values set by name, so the order of the map has no effect. The loop
    // times the execution up to the first row.
    RawStatement st(*fixture().conn, sql);
    for (const auto& [nome, valor] : valores) st.set(nome, valor);
    st.set(QStringLiteral("data_entrada"), core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 10)));
    for (auto _ : state) benchmark::DoNotOptimize(st.run(1));
}

void BM_RegraICMSRaw(benchmark::State& state) {
    // The values are those of BM_RegraICMS, paired with their names; a change to one needs the
    // same change to the other, or the two times no longer compare.
    regraRaw(state, SqlBuscaRegraImpostoEntradaICMS(),
             {{QStringLiteral("sequencial_categoria_entrada"), 117}, {QStringLiteral("uf_origem"), QStringLiteral("SP")},
              {QStringLiteral("uf_destino"), QStringLiteral("SP")}, {QStringLiteral("natureza_estabelecimento"), 2},
              {QStringLiteral("enquadramento_estabelecimento"), 1}, {QStringLiteral("id_classificacao_fiscal"), 17}});
}
BENCHMARK(BM_RegraICMSRaw)->Unit(benchmark::kMicrosecond);

void BM_RegraIPIRaw(benchmark::State& state) {
    regraRaw(state, SqlBuscaRegraImpostoEntradaIPI(),
             {{QStringLiteral("sequencial_categoria_entrada"), 117}, {QStringLiteral("id_classificacao_fiscal"), 17},
              {QStringLiteral("id_entidade"), 7}});
}
BENCHMARK(BM_RegraIPIRaw)->Unit(benchmark::kMicrosecond);

void BM_RegraPISCOFINSRaw(benchmark::State& state) {
    regraRaw(state, SqlBuscaRegraImpostoEntradaPISCOFINS(),
             {{QStringLiteral("sequencial_categoria_entrada"), 117}, {QStringLiteral("id_classificacao_fiscal"), 17},
              {QStringLiteral("enquadramento_estabelecimento"), 1}, {QStringLiteral("id_entidade"), 7}});
}
BENCHMARK(BM_RegraPISCOFINSRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stays outside the unnamed namespace, because the macro defines main. Nothing is prepared before
// it: the fixtures are built by the first benchmark that asks for them.
BENCHMARK_MAIN();
