// One action's reads: a lookup read twice in a scope is prepared once, and any write, commit or
// rollback of any session in between, a clock or a sequence in the text, or the end of the
// scope makes it read again.
#include "test_dataset_fixture.h"

#include "platform/db/ReadScope.h"
#include "tests/support/ContaComandos.h"

using namespace db;

namespace {

using Contadora = testing_support::ContaComandos;

class LeiturasDaAcao : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        contadora = std::make_unique<Contadora>(*conn_);
        base_->attach(contadora.get());
    }
    // Opens a new query on the text, as a lookup does, and gives its first column's values.
    QList<QString> le(const QString& sql, const QList<std::pair<QString, Variant>>& valores = {}) {
        Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        for (const auto& [nome, valor] : valores) q.ParamByName(nome).setValue(valor);
        q.Open();
        QList<QString> out;
        for (; !q.Eof(); q.Next()) out << q.Fields(0).AsString();
        return out;
    }
    std::unique_ptr<Contadora> contadora;
};

const QString kValor = QStringLiteral("SELECT VALOR FROM NOTA WHERE SEQ = :seq");

TEST_F(LeiturasDaAcao, ALookupReadTwiceInOneActionIsPreparedOnceAndWithOtherValuesAgain) {
    {
        ReadScope acao;
        EXPECT_EQ(le(kValor, {{QStringLiteral("seq"), 1}}), QList<QString>{QStringLiteral("10,5")});
        EXPECT_EQ(le(kValor, {{QStringLiteral("seq"), 1}}), QList<QString>{QStringLiteral("10,5")});
        EXPECT_EQ(contadora->preparadas, 1);
        EXPECT_EQ(le(kValor, {{QStringLiteral("seq"), 2}}), QList<QString>{QStringLiteral("20")});
        EXPECT_EQ(contadora->preparadas, 2);
        // No row is an answer as well.
        EXPECT_TRUE(le(kValor, {{QStringLiteral("seq"), 99}}).isEmpty());
        EXPECT_TRUE(le(kValor, {{QStringLiteral("seq"), 99}}).isEmpty());
        EXPECT_EQ(contadora->preparadas, 3);
    }
    // Outside an action every open reads.
    le(kValor, {{QStringLiteral("seq"), 1}});
    le(kValor, {{QStringLiteral("seq"), 1}});
    EXPECT_EQ(contadora->preparadas, 5);
}

TEST_F(LeiturasDaAcao, AnyWriteCommitOrRollbackInBetweenIsSeen) {
    ReadScope acao;
    const QList<std::pair<QString, Variant>> um{{QStringLiteral("seq"), 1}};
    le(kValor, um);
    execSql(*contadora, QStringLiteral("UPDATE NOTA SET VALOR = 11 WHERE SEQ = 1"));
    EXPECT_EQ(le(kValor, um), QList<QString>{QStringLiteral("11")});

    contadora->startTransaction();
    execSql(*contadora, QStringLiteral("UPDATE NOTA SET VALOR = 12 WHERE SEQ = 1"));
    EXPECT_EQ(le(kValor, um), QList<QString>{QStringLiteral("12")});
    contadora->rollback();
    EXPECT_EQ(le(kValor, um), QList<QString>{QStringLiteral("11")});

    // Another session of this process writes and commits.
    auto outra = sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("t.db")));
    execSql(*outra, QStringLiteral("UPDATE NOTA SET VALOR = 13 WHERE SEQ = 1"));
    EXPECT_EQ(le(kValor, um), QList<QString>{QStringLiteral("13")});
}

TEST_F(LeiturasDaAcao, TextsThatChangeByThemselvesAreAlwaysRead) {
    conn_->execRaw("CREATE TABLE SEQ_TESTE (N INTEGER)");
    ReadScope acao;
    const struct {
        const char* nome;
        QString sql;
    } casos[] = {
        {"relógio", QStringLiteral("SELECT TO_CHAR(SYSDATE, 'SS') FROM DUAL")},
        {"trava", QStringLiteral("SELECT VALOR FROM NOTA WHERE SEQ = 1 FOR UPDATE")},
        {"rotina do servidor", QStringLiteral("SELECT PALUN.QUALQUER(1) FROM DUAL")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(ReadScope::answersAgain(c.sql));
    }
    EXPECT_TRUE(ReadScope::answersAgain(QStringLiteral("SELECT N.VALOR, F.NOME FROM NOTA N, FORNECEDOR F WHERE F.CODIGO = N.FORNECEDOR")));
    const int antes = contadora->preparadas;
    le(casos[0].sql);
    le(casos[0].sql);
    EXPECT_EQ(contadora->preparadas, antes + 2);
}

TEST_F(LeiturasDaAcao, OnlyRoutinesDeclaredDeterministicMayBeAnsweredAgain) {
    const QString soNumero = QStringLiteral("SELECT PALUN.SO_NUMERO(:cgc) FROM DUAL");
    const QString calculo = QStringLiteral("SELECT palun_mat.pkg_teste.calcula ( :a ) FROM DUAL");
    const QString misturado = QStringLiteral("SELECT PALUN.SO_NUMERO(:cgc), PALUN.QUALQUER(1) FROM DUAL");
    ReadScope::declareDeterministic({QStringLiteral("palun.so_numero"), QStringLiteral("PALUN_MAT.PKG_TESTE.CALCULA")});
    EXPECT_TRUE(ReadScope::answersAgain(soNumero));
    EXPECT_TRUE(ReadScope::answersAgain(calculo));
    // One routine that is not declared, or a clock beside it, and the text is read every time.
    EXPECT_FALSE(ReadScope::answersAgain(misturado));
    EXPECT_FALSE(ReadScope::answersAgain(QStringLiteral("SELECT PALUN.SO_NUMERO(:cgc), SYSDATE FROM DUAL")));
    EXPECT_FALSE(ReadScope::answersAgain(QStringLiteral("SELECT PALUN.SO_NUMEROS(:cgc) FROM DUAL")));
}

TEST_F(LeiturasDaAcao, ManyRowsAreAllGivenAndReadAgain) {
    for (int i = 5; i < 5 + int(ReadScope::kMaxRows) + 10; ++i)
        execSql(*conn_, QStringLiteral("INSERT INTO NOTA (SEQ, NUMERO) VALUES (:1, :1)"), {i});
    const QString todas = QStringLiteral("SELECT SEQ FROM NOTA ORDER BY SEQ");
    ReadScope acao;
    const QList<QString> primeira = le(todas);
    EXPECT_EQ(primeira.size(), 4 + int(ReadScope::kMaxRows) + 10);
    EXPECT_EQ(le(todas), primeira);
    const QString poucas = QStringLiteral("SELECT SEQ FROM NOTA WHERE SEQ <= 4 ORDER BY SEQ");
    EXPECT_EQ(le(poucas), (QList<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    const int antes = contadora->preparadas;
    EXPECT_EQ(le(poucas).size(), 4);
    EXPECT_EQ(le(todas).size(), primeira.size());
    EXPECT_EQ(contadora->preparadas, antes + 1);  // the long answer is read again, the short one not
}

// A list that one action left partly read holds no read snapshot into the next action: a supplier
// another program inserted meanwhile is found by the next search, while the list keeps giving the
// rows it started on. Inside one action the reads stay on one snapshot.
TEST_F(LeiturasDaAcao, AListLeftPartlyReadDoesNotHideWhatAnotherProgramInsertedSince) {
    conn_->execRaw("WITH RECURSIVE C(X) AS (SELECT 3 UNION ALL SELECT X + 1 FROM C WHERE X < 500) "
                   "INSERT INTO FORNECEDOR SELECT X, 'Fornecedor ' || X FROM C");
    const QString busca = QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE CODIGO = :c");
    Query lista;
    lista.setDatabaseName(QStringLiteral("Data_Base"));
    lista.SQL().setText(QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDOR ORDER BY CODIGO"));
    auto outra = sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("t.db")));
    {
        ReadScope acao;
        lista.Open();
        lista.Next();
        execSql(*outra, QStringLiteral("INSERT INTO FORNECEDOR VALUES (9001, 'Charqueada Nova')"));
        EXPECT_TRUE(le(busca, {{QStringLiteral("c"), 9001}}).isEmpty());  // still the action's snapshot
    }
    {
        ReadScope acao;
        EXPECT_EQ(le(busca, {{QStringLiteral("c"), 9001}}), QList<QString>{QStringLiteral("Charqueada Nova")});
    }
    execSql(*outra, QStringLiteral("INSERT INTO FORNECEDOR VALUES (9002, 'Curtume Leste')"));
    {
        ReadScope acao;
        EXPECT_EQ(le(busca, {{QStringLiteral("c"), 9002}}), QList<QString>{QStringLiteral("Curtume Leste")});
    }
    EXPECT_EQ(lista.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 2);  // where the clerk left it
    int linhas = 0;
    for (lista.First(); !lista.Eof(); lista.Next()) ++linhas;
    EXPECT_EQ(linhas, 500);
    // A search left partly read by a modal pause's event lets the rest of the action see as much.
    Query outraLista;
    outraLista.setDatabaseName(QStringLiteral("Data_Base"));
    outraLista.SQL().setText(lista.SQL().Text());
    {
        ReadScope acao;
        {
            const ReadScope::Pause pausa;
            const ReadScope evento;
            outraLista.Open();
        }
        execSql(*outra, QStringLiteral("INSERT INTO FORNECEDOR VALUES (9003, 'Salgadeira Oeste')"));
        EXPECT_EQ(le(busca, {{QStringLiteral("c"), 9003}}), QList<QString>{QStringLiteral("Salgadeira Oeste")});
    }
}

}  // namespace
