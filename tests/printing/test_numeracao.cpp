// The customer's numbered forms (Wendolar, Wendolar novo, Pelvantor): the first print takes the
// company's next output number under the sequence's lock and stores it with the invoice and its
// stock-ledger rows; later prints reuse it; the items run over as many forms as they need.
#include "frame/Exports.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"
#include "printing/layouts/U_Impressao_Nota_Entrada_Wendolar.h"
#include "tests/printing/NotaImpressa.h"

#include <sqlite3.h>

#include <dlfcn.h>

#include <atomic>
#include <future>
#include <thread>

using namespace testing_printing;

namespace {

// dlsym answers null for a name that isn't exported and the tests call the result at once, so the
// text passed here must match the exported symbol letter for letter.
TExportacaoImpressao exportacaoNumeracao(const char* nome) {
    return reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, nome));
}

// Fixture with known numbering state: the sequence of company 1 stands at 1000, so the first
// number taken in a test is 1001 unless the test changes the sequence first.
class Numeracao : public ImpressaoNota {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the statements below change and refer to the
        // invoice kNota.
        ImpressaoNota::SetUp();
        // Gives the items the same key in SEQUENCIAL_MATERIAL as their material code, so that a
        // ledger row of material 2 can be matched to an item of material 2.
        sql(QStringLiteral("UPDATE PALUN_MAT.ITEM_ENTRADA SET SEQUENCIAL_MATERIAL = CODIGO_MATERIAL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        // Emptied before the insert so that company 1 has exactly one row. The value stored is the
        // last number used, not the next one free.
        sql(QStringLiteral("DELETE FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA"));
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 1000)"));
        // The invoice's ledger row of material 2, and one of another document of the same material.
        sql(QStringLiteral("INSERT INTO PALUN_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_MATERIAL, "
                           "SEQUENCIAL_NOTA_ENTRADA, DOCUMENTO) VALUES (1, 2, :1, NULL)"),
            {kNota});
        // Same material as row 1 but invoice 9999: a ledger update that matched on the material
        // alone would overwrite the 555 here.
        sql(QStringLiteral("INSERT INTO PALUN_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_MATERIAL, "
                           "SEQUENCIAL_NOTA_ENTRADA, DOCUMENTO) VALUES (2, 2, 9999, 555)"));
    }
    // Reads the value as text and converts it; text that is not a number, empty text included,
    // comes back as 0.
    double numero(const QString& consulta, double chave = kNota) { return texto(consulta, {chave}).toDouble(); }
    double notaEntrada(double seq = kNota) {
        return numero(QStringLiteral("SELECT NOTA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), seq);
    }
    double sequencia() { return numero(QStringLiteral("SELECT SEQUENCIA_NOTA FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = :1"), 1); }
    // Stays text, unlike the numbers above, so that a test can tell an empty DOCUMENTO from a
    // zero.
    QString documento(int linha) {
        return texto(QStringLiteral("SELECT DOCUMENTO FROM PALUN_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_CONTA_CORRENTE = :1"), {linha});
    }
    // Prints through the export with Tag set to 1, which stands for a set-up already made, and
    // checks that one job was sent and the printer closed. The returned job lives in the recorded
    // list, which the next call clears, so read one result before printing again.
    const dotmatrix::Job& imprime(const char* exp, QObject* dono = nullptr) {
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        rd.Tag = 1;
        exportacaoNumeracao(exp)(dono, &rd, kNota);
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(gravada().envios.size(), 1u);
        // Returned when nothing was sent, so the caller's checks fail on an empty job instead of
        // indexing an empty list. It is static because the method returns a reference.
        static dotmatrix::Job vazio;
        return gravada().envios.empty() ? vazio : gravada().envios[0].job;
    }
    // The texts at a place over all pages.
    static QStringList em(const dotmatrix::Job& job, int linha, int coluna) {
        // Collects the matches in page order, one entry for each text found. A one-entry list from
        // a two-form job therefore also shows that the other form has nothing at that place.
        QStringList r;
        for (const auto& p : job.paginas)
            for (const auto& t : p.textos)
                if (t.linha == linha && t.coluna == coluna) r << t.texto;
        return r;
    }
    // Counts the texts on all pages that begin with the given words; each comparison adds 0 or 1.
    static int conta(const dotmatrix::Job& job, const QString& inicio) {
        int n = 0;
        for (const auto& p : job.paginas)
            for (const auto& t : p.textos) n += t.texto.startsWith(inicio);
        return n;
    }
};

TEST_F(Numeracao, TheFirstPrintNumbersInOneCommitAndTheSecondReprintsTheSameNumber) {
    db::Database& base = DataModule_Library->Database1;
    const dotmatrix::Job& primeira = imprime("ex_imprime_nota_entrada_wendolar");
    EXPECT_EQ(em(primeira, 3, 130), QStringList{QStringLiteral("1001")});
    EXPECT_EQ(em(primeira, 64, 124), QStringList{QStringLiteral("1001")});
    // A transaction left open here would keep the lock on the sequence and make other stations
    // wait.
    EXPECT_FALSE(base.InTransaction());
    // Stored for every session: the invoice, the sequence and the invoice's ledger row only.
    auto outra = banco->outraSessao();
    // Reads through a second session, which sees only what was committed. It binds kNota to :1 in
    // each query it is given, so each query has to use that parameter.
    auto valor = [&](const char* consulta) { return db::selectValue(*outra, QString::fromLatin1(consulta), {kNota}).toString(); };
    EXPECT_EQ(valor("SELECT NOTA_ENTRADA || USO_INTERNO FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), QStringLiteral("1001I"));
    // The condition on :1 changes nothing in the result; it only gives the bound invoice key a
    // place in a query that selects by company.
    EXPECT_EQ(valor("SELECT SEQUENCIA_NOTA FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1 AND :1 > 0"), QStringLiteral("1001"));
    EXPECT_EQ(documento(1), QStringLiteral("1001"));
    EXPECT_EQ(documento(2), QStringLiteral("555"));

    // Later prints reuse the stored number and write nothing.
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 5000"));
    // Like the 5000 above, 77 is a marker: a print that numbered again would move the sequence off
    // 5000, and one that rewrote the ledger would put 1001 here.
    sql(QStringLiteral("UPDATE PALUN_MAT.CONTA_CORRENTE_ESTOQUE SET DOCUMENTO = 77 WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    // Both Wendolar forms are tried, since a number taken by one must be reused by the other.
    for (const char* exp : {"ex_imprime_nota_entrada_wendolar", "ex_ImprimeNotaEntradaWendolarNovo"}) {
        SCOPED_TRACE(exp);
        const dotmatrix::Job& segunda = imprime(exp);
        EXPECT_EQ(em(segunda, 3, 130), QStringList{QStringLiteral("1001")});
        EXPECT_EQ(sequencia(), 5000);
        EXPECT_EQ(documento(1), QStringLiteral("77"));
    }
}

TEST_F(Numeracao, NoNumberEndsInSixZerosAndOnlyTheLastSixDigitsArePrinted) {
    // Each row holds the sequence before the print, the number to be stored and the text on the
    // form. From 999999 the next would be 1000000, whose last six digits are zeros, so 1000001 is
    // taken and 000001 printed. 123456789 is stored whole but printed as 456789, and 2 is printed
    // without padding.
    const struct {
        double sequencia, numero;
        const char* impresso;
    } casos[] = {{999999, 1000001, "000001"}, {123456788, 123456789, "456789"}, {1, 2, "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.impresso);
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :1"), {c.sequencia});
        // Removing the mark makes the invoice count as not yet printed. Otherwise the second and
        // third cases would reprint the number of the first.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        const dotmatrix::Job& job = imprime("ex_imprime_nota_entrada_wendolar");
        EXPECT_EQ(em(job, 3, 130), QStringList{QString::fromLatin1(c.impresso)});
        EXPECT_EQ(notaEntrada(), c.numero);
        EXPECT_EQ(sequencia(), c.numero);
    }
    // The argument is the candidate already raised by one, not the stored sequence: 2000000 ends
    // in six zeros and moves on to 2000001, while a candidate that needs no skipping comes back
    // unchanged.
    EXPECT_EQ(impressao::proximoNumero(2000000), 2000001);
    EXPECT_EQ(impressao::proximoNumero(1000), 1000);  // six characters or fewer are never skipped
}

TEST_F(Numeracao, ACompanyWithoutSequenceIsRefusedAndNothingIsStoredOrPrinted) {
    sql(QStringLiteral("DELETE FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA"));
    for (const char* exp : {"ex_imprime_nota_entrada_wendolar", "ex_imprime_nota_entrada_pelvantor"}) {
        SCOPED_TRACE(exp);
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        // Of these two exports only Pelvantor's asks for the printer set-up, and it does so before
        // numbering, so that answer is queued ahead of the refusal message.
        if (QByteArray(exp).contains("pelvantor")) dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
        dialogs().expect(QStringLiteral("A empresa 1 não tem sequência de notas de saída"));
        EXPECT_THROW(exportacaoNumeracao(exp)(nullptr, &rd, kNota), core::EAbort);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_TRUE(gravada().envios.empty());
        EXPECT_FALSE(rd.Aberto());
        EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
        EXPECT_TRUE(usoInterno().isEmpty());
        // 4471 is the number the invoice had before the print. With the empty mark above and the
        // empty ledger document below, it shows that no part of the numbering was kept.
        EXPECT_EQ(notaEntrada(), 4471);
        EXPECT_TRUE(documento(1).isEmpty());
    }
}

// Another workstation holds the lock when this one starts numbering: this one waits for its
// commit and takes the number after the one it stored.
TEST_F(Numeracao, TwoSessionsNumberingAtOnceTakeTurnsAndGetDistinctNumbers) {
    // A second invoice for the other session to number, so the two sessions compete for the
    // sequence and not for the same invoice.
    testing_support::grava(banco->conn(), {.sequencial = 9301, .numero = 4472, .cliente = 1});
    auto outra = banco->outraSessao();

    outra->startTransaction();
    // The lock is taken before this session prints, so this session is certain to find it held.
    db::execSql(*outra, impressao::sqlTravaSequencia());

    // This session's wait for the lock is reported once, then it keeps asking.
    std::promise<void> esperando;
    struct Espera {
        std::promise<void>* p;
        // Makes the report happen once. A second set_value on the same promise would throw, and
        // the SQLite handler below runs again on each retry.
        std::atomic<bool> avisou{false};
    } espera{&esperando};
    std::thread vigia;
    // The wait is detected differently on each database: PostgreSQL lists it in pg_locks, while
    // SQLite calls the busy handler of the connection that is waiting.
    if (testing_support::onPostgres()) {
        // The server shows the wait among its locks, to a third session.
        std::shared_ptr<db::Connection> terceira = banco->outraSessao();
        auto* servidor = dynamic_cast<db::postgres::PostgresConnection*>(terceira.get());
        ASSERT_NE(servidor, nullptr);
        // The thread keeps its own copy of the shared pointer, because servidor is a bare pointer
        // into that connection and must not outlive it.
        vigia = std::thread([&espera, terceira, servidor] {
            // The limit lets the watcher end by itself if no wait ever shows, so the join at the
            // end of the test cannot hang on it.
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < limite) {
                if (servidor->rawValue("SELECT count(*) FROM pg_catalog.pg_locks WHERE NOT granted AND relation = "
                                       "'palun_mat.\"NOTA_SAIDA_SEQUENCIA\"'::regclass") != QLatin1String("0")) {
                    espera.avisou = true;
                    espera.p->set_value();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    // Null on PostgreSQL. The line that later restores the timeout relies on this to act only for
    // SQLite.
    auto* nossa = dynamic_cast<db::sqlite::SqliteConnection*>(&banco->conn());
    if (!testing_support::onPostgres()) {
        ASSERT_NE(nossa, nullptr);
        sqlite3_busy_handler(
            nossa->handle(),
            [](void* e, int) -> int {
                auto* s = static_cast<Espera*>(e);
                // exchange returns the old value, which is false on the first call only, so later
                // retries skip the report.
                if (!s->avisou.exchange(true)) s->p->set_value();
                std::this_thread::yield();
                // A value other than zero tells SQLite to try the lock again; zero would make the
                // print fail with a busy error.
                return 1;
            },
            &espera);
    }

    // Written by the station's thread and read only after its join, so it needs no lock of its
    // own.
    double daOutra = 0;
    std::thread estacao([&] {
        // Holds the lock until this session is known to wait. If no report comes in 30 seconds,
        // the rollback frees the lock so the print can end, and daOutra stays 0 and fails the
        // check below.
        if (esperando.get_future().wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            outra->rollback();
            return;
        }
        daOutra = db::selectValue(*outra, impressao::sqlProximaNota(true), {1}).toDouble();
        db::execSql(*outra, impressao::sqlGravaNumero(true, false), {daOutra, 1, 9301, daOutra});
        // The commit frees the lock with 1001 stored; only then can the waiting print read the
        // sequence, and it takes 1002.
        outra->commit();
    });
    // This call blocks until the station commits, so the station's thread has to be running before
    // it.
    const dotmatrix::Job& job = imprime("ex_imprime_nota_entrada_wendolar");
    estacao.join();
    if (vigia.joinable()) vigia.join();
    // A connection has one busy handler, so setting a timeout replaces the one above. That must
    // happen before the test returns, as the handler points to the local espera.
    if (nossa) sqlite3_busy_timeout(nossa->handle(), 10000);

    // Proves that the sessions really overlapped; without it, two distinct numbers could also come
    // from prints that simply ran one after the other.
    EXPECT_TRUE(espera.avisou);
    EXPECT_EQ(daOutra, 1001);
    EXPECT_EQ(notaEntrada(9301), 1001);
    EXPECT_EQ(notaEntrada(), 1002);
    EXPECT_EQ(em(job, 3, 130), QStringList{QStringLiteral("1002")});
    EXPECT_EQ(sequencia(), 1002);
}

TEST_F(Numeracao, WendolarRunsTheItemsOverAsManyFormsAsTheyNeed) {
    // Marked as already printed, so these prints reuse the stored number and the golden texts
    // don't depend on the sequence.
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    // A form holds 20 items if it is also the last, 19 if it is the first of several, and 18 in
    // between. So 37 items fill 19 and 18 and push the totals to a third form, and 200 make 19 +
    // 180 + 1 on twelve forms.
    const struct {
        const char* nome;
        const char* exportacao;
        int itens;
        const char* golden;  // nullptr: only counted
        size_t paginas;
    } casos[] = {
        {"20 items, one form", "ex_imprime_nota_entrada_wendolar", 20, "wendolar_20", 1},
        {"21 items, 19 and 2", "ex_imprime_nota_entrada_wendolar", 21, "wendolar_21", 2},
        {"37 items, the third form for the notes and totals", "ex_imprime_nota_entrada_wendolar", 37, "wendolar_37", 3},
        {"200 items, 19, ten of 18 and the last", "ex_imprime_nota_entrada_wendolar", 200, "wendolar_200", 12},
        {"the new form's IPI columns", "ex_ImprimeNotaEntradaWendolarNovo", 3, "wendolar_novo", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Takes away the items added by the case before; otherwise the case of 3 items would still
        // find those of the case of 200.
        sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 93100"));
        completaItens(c.itens);
        const dotmatrix::Job& job = imprime(c.exportacao);
        EXPECT_EQ(job.paginas.size(), c.paginas);
        // The carry line stands on each form but the last, so twelve forms have eleven.
        EXPECT_EQ(conta(job, QStringLiteral("A TRANSPORTAR")), int(c.paginas) - 1);
        EXPECT_EQ(em(job, 64, 124).size(), c.paginas);  // the number at every foot
        if (c.golden) confereGolden(QString::fromLatin1(c.golden), dotmatrix::despejo(job));
    }
}

// A caller that keeps the rural property chosen in its print options and the invoice form's row.
class ListaComOpcoes : public QObject, public impressao::OrigemDaNota {
public:
    db::Query cabecalho;
    std::optional<double> propriedade;
    const db::DataSet* notaCorrente() const override { return nullptr; }
    std::optional<double> propriedadeEscolhida() const override { return propriedade; }
    // Hands out a pointer to the member and keeps ownership, so the list has to outlive the print.
    db::DataSet* cabecalhoDaNota() override { return &cabecalho; }
};

TEST_F(Numeracao, TheChosenRuralPropertyAddressesTheFormAndIsStoredWithTheNumber) {
    sql(QStringLiteral("INSERT INTO PALUN_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ENDERECO, INSCRICAO_PRODUTOR, "
                       "CNPJ, CIDADE, CEP, UF) VALUES (77, 'Sítio Boa Vista', 'Estrada do Taquaral km 4', '123.456.789', NULL, "
                       "'Rancharia', '19600000', 'SP')"));
    // Two forms are needed, because the first and the continued one write the property's address
    // differently.
    completaItens(21);
    ListaComOpcoes lista;
    lista.propriedade = 77;
    lista.cabecalho.setDatabaseName(QStringLiteral("Data_Base"));
    lista.cabecalho.SQL().setText(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"));
    lista.cabecalho.ParamByName(QStringLiteral("S")).setValue(kNota);
    // With cached updates, the print's change to this row stays in memory until it is accepted,
    // which the last check of the test looks for.
    lista.cabecalho.setCachedUpdates(true);
    lista.cabecalho.Open();

    const dotmatrix::Job& job = imprime("ex_imprime_nota_entrada_wendolar", &lista);
    ASSERT_EQ(job.paginas.size(), 2u);
    EXPECT_EQ(em(job, 13, 24), (QStringList{QStringLiteral("Estrada do Taquaral km 4"), QStringLiteral("Estrada do Taquaral km 4")}));
    // No district: nothing on the first form, the word on the continued one; the CEP as stored, then masked.
    EXPECT_EQ(em(job, 13, 81), QStringList{QStringLiteral("null")});
    EXPECT_EQ(em(job, 13, 109), (QStringList{QStringLiteral("19600000"), QStringLiteral("19600-000")}));
    EXPECT_EQ(em(job, 15, 102), (QStringList{QStringLiteral("123.456.789"), QStringLiteral("123.456.789")}));
    EXPECT_EQ(texto(QStringLiteral("SELECT ID_PROPRIEDADE_RURAL FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota}),
              QStringLiteral("77"));
    // The form's row holds the number, its cached edit accepted.
    EXPECT_EQ(lista.cabecalho.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsFloat(), 1001);
    EXPECT_FALSE(lista.cabecalho.UpdatesPending());
}

class Pelvantor : public Numeracao {
protected:
    void SetUp() override {
        Numeracao::SetUp();
        // The second line starts with two spaces and the text has three lines, so the tests can
        // see that indentation and line breaks reach the form.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 1, OBSERVACOES = :1 WHERE SEQUENCIAL_NOTA_ENTRADA = :2"),
            {QStringLiteral("Primeira linha da observacao\n  segunda linha recuada\nterceira"), kNota});
    }
    // Leaves Tag unset so that the export asks for the set-up. A confirmed set-up prints; a
    // cancelled one must end in EAbort. The caller checks what was sent.
    void imprimeComSetup(bool confirma) {
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true}, confirma);
        if (confirma)
            exportacaoNumeracao("ex_imprime_nota_entrada_pelvantor")(nullptr, &rd, kNota);
        else
            EXPECT_THROW(exportacaoNumeracao("ex_imprime_nota_entrada_pelvantor")(nullptr, &rd, kNota), core::EAbort);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_FALSE(rd.Aberto());
    }
};

TEST_F(Pelvantor, CancellingTheSetUpNumbersNothingAndTheNextPrintNumbers) {
    imprimeComSetup(false);
    EXPECT_TRUE(gravada().envios.empty());
    EXPECT_TRUE(usoInterno().isEmpty());
    // Still 1000 after the cancelled set-up, so the print that follows takes 1001 and no number is
    // lost.
    EXPECT_EQ(sequencia(), 1000);
    imprimeComSetup(true);
    ASSERT_EQ(gravada().envios.size(), 1u);
    EXPECT_EQ(usoInterno(), QStringLiteral("I"));
    EXPECT_EQ(notaEntrada(), 1001);
    confereGolden(QStringLiteral("pelvantor"), dotmatrix::despejo(gravada().envios[0].job));
}

TEST_F(Pelvantor, FourteenItemsAFormAndTheNotesUnderTheLastItem) {
    // One item more than a form holds: fourteen go on the first form and the fifteenth on the
    // second.
    completaItens(15);
    imprimeComSetup(true);
    ASSERT_EQ(gravada().envios.size(), 1u);
    const dotmatrix::Job& job = gravada().envios[0].job;
    ASSERT_EQ(job.paginas.size(), 2u);
    // Second form: "DE TRANSPORTE" at 23, the last item at 24, the three note lines from 25.
    EXPECT_EQ(em(job, 25, 20), QStringList{QStringLiteral("Primeira linha da observacao")});
    EXPECT_EQ(em(job, 26, 20), QStringList{QStringLiteral("  segunda linha recuada")});
    confereGolden(QStringLiteral("pelvantor_15"), dotmatrix::despejo(job));
}

}  // namespace
