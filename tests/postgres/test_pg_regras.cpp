// The server's rules on both engines: on the embedded one as triggers, on PostgreSQL run by the
// session for each row a statement returns. The same statements leave the same rows, a rule
// that refuses fails its statement and leaves nothing of it, and a transaction rolled back
// takes the rules' rows with it.
#include "DoisMotores.h"

#include "platform/core/Exceptions.h"
#include "tests/support/NotasEntrada.h"

namespace regras {

using pgcase::DoisMotores;

class Regras : public DoisMotores {
protected:
    // The rows a query gives on each engine, the same on both.
    QStringList iguais(const QString& sql, const QList<db::Variant>& valores = {}) {
        const QStringList embutidas = linhas(*embutido, sql, valores);
        EXPECT_EQ(linhas(*servidor, sql, valores), embutidas) << sql.toStdString();
        return embutidas;
    }
    // Runs a statement that a rule refuses on both engines: the same code on each.
    void recusado(const QString& sql, int codigo) {
        for (db::Connection* c : {embutido.get(), servidor.get()}) {
            SCOPED_TRACE(c == servidor.get() ? "server" : "embedded engine");
            try {
                db::execSql(*c, sql);
                ADD_FAILURE() << "not refused";
            } catch (const core::EDatabaseError& e) {
                EXPECT_EQ(e.ErrorCode(), codigo) << e.Message().toStdString();
            }
        }
    }
    // The invoice without items, its category controlling assets.
    void semItensComBens(double nota) {
        ambos(QStringLiteral("DELETE FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {nota});
        ambos(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET controle_patrimonial = 1, operacao_controle_patrimonial = 'A' "
                             "WHERE sequencial_categoria_entrada = (SELECT sequencial_categoria_entrada FROM palun_mat.nota_entrada "
                             "WHERE sequencial_nota_entrada = :1)"),
              {nota});
    }
    double notaDemo() {
        return db::selectValue(*embutido, QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada")).toDouble();
    }
    const QString pagamentos = QStringLiteral(
        "SELECT sequencial_nota_entrada, sequencial_titulo_pagar, valor, valor_pago, TO_CHAR(data_vencimento, 'DD/MM/YYYY') "
        "FROM palun_mat.vencimentos_nota WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999 ORDER BY 1, 2");
};

// An advance or contract title that gets an invoice pays the invoice's due dates with what both
// still allow; an invoice naming a contract title the same; once for the pair.
TEST_F(Regras, TitlesAndInvoicesThatMeetGetOnePaymentOnBothEngines) {
    for (db::Connection* c : {embutido.get(), servidor.get()}) {
        testing_support::grava(*c, {.sequencial = 3901, .valorTotal = 100, .totalProdutos = 100});
        testing_support::grava(*c, {.sequencial = 3902, .valorTotal = 300, .totalProdutos = 300});
    }
    ambos(QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, valor, origem, data_vencimento) "
                         "VALUES (3911, 'ADT-1', 40, 'A', TO_DATE('10/03/2026', 'DD/MM/YYYY'))"));
    ambos(QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, valor, origem, data_vencimento, "
                         "sequencial_nota_entrada) VALUES (3912, 'ADT-2', 500, 'A', TO_DATE('11/03/2026', 'DD/MM/YYYY'), 3901)"));
    ambos(QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, valor, origem, id_contrato) "
                         "VALUES (3913, 'CT-1', 250, 'T', 40)"));
    ambos(QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, valor, origem) "
                         "VALUES (3914, 'M-1', 70, 'M')"));
    // Inserted with its invoice: the invoice's 100 paid, not the title's 500.
    EXPECT_EQ(iguais(pagamentos), QStringList{QStringLiteral("3901|3912|100|100|11/03/2026")});
    // Two titles linked by one statement; the invoice 3901 is paid in full already.
    ambos(QStringLiteral("UPDATE palun_fin.titulo_pagar SET sequencial_nota_entrada = 3902 WHERE sequencial_titulo_pagar IN (3911, 3914)"));
    ambos(QStringLiteral("UPDATE palun_fin.titulo_pagar SET sequencial_nota_entrada = 3901 WHERE sequencial_titulo_pagar = 3911"));
    // The invoice names the contract title: paid with what the title still has.
    ambos(QStringLiteral("UPDATE palun_mat.nota_entrada SET sequencial_titulo_pagar = 3913 WHERE sequencial_nota_entrada = 3902"));
    ambos(QStringLiteral("UPDATE palun_mat.nota_entrada SET observacoes = 'de novo' WHERE sequencial_nota_entrada = 3902"));
    EXPECT_EQ(iguais(pagamentos), (QStringList{QStringLiteral("3901|3912|100|100|11/03/2026"), QStringLiteral("3902|3911|40|40|10/03/2026"),
                                               QStringLiteral("3902|3913|250|250|<null>")}));
}

// Inside a transaction the rules' rows are the statement's: a rollback takes both away.
TEST_F(Regras, ARolledBackTransactionTakesTheRulesRowsWithIt) {
    for (db::Connection* c : {embutido.get(), servidor.get()}) {
        testing_support::grava(*c, {.sequencial = 3901, .valorTotal = 100, .totalProdutos = 100});
        c->startTransaction();
        db::execSql(*c, QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, valor, origem, sequencial_nota_entrada) "
                                       "VALUES (3911, 60, 'A', 3901)"));
        EXPECT_EQ(linhas(*c, pagamentos).size(), 1);
        c->rollback();
    }
    EXPECT_TRUE(iguais(pagamentos).isEmpty());
    EXPECT_TRUE(iguais(QStringLiteral("SELECT 1 FROM palun_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3911")).isEmpty());
}

// Offset rows written without a key get one each from the sequence, in the order of the rows the
// statement writes (the compensation screen's insert, one row a receivable, by due date).
TEST_F(Regras, OffsetRowsWrittenWithoutKeyGetOneEachInTheirOrder) {
    for (db::Connection* c : {embutido.get(), servidor.get()})
        testing_support::grava(*c, {.sequencial = 3901, .valorTotal = 100, .totalProdutos = 100});
    ambos(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, data_vencimento) "
                         "VALUES (3931, TO_DATE('20/03/2026', 'DD/MM/YYYY'))"));
    ambos(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, data_vencimento) "
                         "VALUES (3932, TO_DATE('10/03/2026', 'DD/MM/YYYY'))"));
    for (int receber : {3931, 3932}) ambos(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (3, :1)"), {receber});
    ambos(QStringLiteral(
              "insert into palun_mat.nota_entrada_compensacao (id_nota_entrada_compensacao, sequencial_nota_entrada, sequencial_titulo_receber, "
              "sequencial_titulo_pagar) SELECT NULL, :SEQUENCIAL_NOTA_ENTRADA, T.SEQUENCIAL_TITULO_RECEBER, NULL FROM PALUN_FIN.TITULO_RECEBER T "
              "WHERE EXISTS (SELECT 1 FROM PALUN.CLAUSULA_IN WHERE CHAVE = 3 and NUMERO = T.SEQUENCIAL_TITULO_RECEBER) ORDER BY T.DATA_VENCIMENTO"),
          {3901});
    ambos(QStringLiteral("INSERT INTO palun_mat.nota_entrada_compensacao (sequencial_nota_entrada, sequencial_titulo_receber, "
                         "sequencial_titulo_pagar) VALUES (3901, 3931, 3911)"));
    EXPECT_EQ(iguais(QStringLiteral("SELECT sequencial_titulo_receber, NVL(sequencial_titulo_pagar, 0) FROM palun_mat.nota_entrada_compensacao "
                                    "WHERE sequencial_nota_entrada = 3901 AND id_nota_entrada_compensacao IS NOT NULL "
                                    "ORDER BY id_nota_entrada_compensacao")),
              (QStringList{QStringLiteral("3932|0"), QStringLiteral("3931|0"), QStringLiteral("3931|3911")}));
}

// An asset-controlled item registers its units as assets with their series rows, once.
TEST_F(Regras, AStoredAssetItemRegistersItsUnitsOnBothEngines) {
    const double nota = notaDemo();
    semItensComBens(nota);
    const QString item = QStringLiteral(
        "INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_almoxarifado, "
        "quantidade_und, valor_unitario_item, codigo_bem_inicial, descricao_bem) VALUES (:1, :2, 4, 1, :3, 250, :4, :5)");
    ambos(item, {39501, nota, 3, 40, QStringLiteral("Balança")});
    ambos(item, {39502, nota, 2, 60, db::Variant()});  // no asset data
    ambos(QStringLiteral("UPDATE palun_mat.item_entrada SET descricao_bem = 'Balança digital' WHERE sequencial_item_entrada = 39501"));
    EXPECT_EQ(iguais(QStringLiteral("SELECT b.sequencial_item_entrada, b.codigo_bem, b.descricao, b.valor_aquisicao, "
                                    "(SELECT COUNT(*) FROM palun_mat.item_entrada_bem e WHERE e.id_bem = b.id_bem) "
                                    "FROM palun_fis.bem b WHERE b.sequencial_item_entrada IN (39501, 39502) ORDER BY b.codigo_bem")),
              (QStringList{QStringLiteral("39501|40|Balança|250|1"), QStringLiteral("39501|41|Balança|250|1"),
                           QStringLiteral("39501|42|Balança|250|1")}));
}

// A statement of many items asks once which of them the asset rule has work for, and registers
// those alone: the same rows on both engines, and on the server one round trip for the rule.
TEST_F(Regras, AStatementOfManyItemsRunsTheAssetRuleForThoseWithWorkAlone) {
    const double nota = notaDemo();
    semItensComBens(nota);
    // Of 40 items, the 7th alone has an initial code.
    ambos(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                         "codigo_almoxarifado, quantidade_und, valor_unitario_item, codigo_bem_inicial, descricao_bem) "
                         "WITH C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 40) "
                         "SELECT 39600 + X, :1, 4, 1, 2, 100, DECODE(X, 7, 70, NULL), 'Prensa' FROM C"),
          {nota});
    const QString bens = QStringLiteral("SELECT b.sequencial_item_entrada, b.codigo_bem, b.descricao FROM palun_fis.bem b "
                                        "WHERE b.sequencial_item_entrada BETWEEN 39601 AND 39640 ORDER BY b.codigo_bem");
    EXPECT_EQ(iguais(bens), (QStringList{QStringLiteral("39607|70|Prensa"), QStringLiteral("39607|71|Prensa")}));
    // All of them changed at once: the one has its assets already, the others no code.
    const QString todos = QStringLiteral("UPDATE palun_mat.item_entrada SET valor_unitario_item = :2 WHERE sequencial_nota_entrada = :1");
    ambos(todos, {nota, 110});
    const db::RoundTrips antes = servidor->roundTrips();
    ambos(todos, {nota, 120});
    EXPECT_LE(servidor->roundTrips().count - antes.count, 3u);  // the write with its BEGIN, the rule's question, the commit
    EXPECT_EQ(iguais(bens).size(), 2);
    // Codes given to two of them in one statement: theirs registered, the rest untouched.
    ambos(QStringLiteral("UPDATE palun_mat.item_entrada SET codigo_bem_inicial = (sequencial_item_entrada - 39600) * 10 "
                         "WHERE sequencial_item_entrada IN (39611, 39612)"));
    EXPECT_EQ(iguais(bens), (QStringList{QStringLiteral("39607|70|Prensa"), QStringLiteral("39607|71|Prensa"),
                                         QStringLiteral("39611|110|Prensa"), QStringLiteral("39611|111|Prensa"),
                                         QStringLiteral("39612|120|Prensa"), QStringLiteral("39612|121|Prensa")}));
}

// Items written together as runs of one statement: the asset rule asked once for all of them,
// the one with work registered, the same rows on both engines; on the server the runs, the
// rule's question and the commit in three round trips when none has work.
TEST_F(Regras, ItemsWrittenTogetherRunTheAssetRuleOnceForAllOfThem) {
    const double nota = notaDemo();
    semItensComBens(nota);
    const QString item = QStringLiteral(
        "INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_almoxarifado, "
        "quantidade_und, valor_unitario_item, codigo_bem_inicial, descricao_bem) VALUES (:1, :2, 4, 1, 2, 100, :3, 'Prensa')");
    const auto itens = [&](int de, int codigo) {
        std::vector<std::vector<db::Variant>> v;
        for (int i = de; i < de + 30; ++i) v.push_back({i, nota, i == de + 6 ? db::Variant(codigo) : db::Variant()});
        return v;
    };
    for (db::Connection* c : {embutido.get(), servidor.get()}) {
        c->startTransaction();
        c->prepare(item)->executeRows(itens(39700, 70));
        c->commit();
    }
    const QString bens = QStringLiteral("SELECT b.sequencial_item_entrada, b.codigo_bem FROM palun_fis.bem b "
                                        "WHERE b.sequencial_item_entrada BETWEEN 39700 AND 39799 ORDER BY b.codigo_bem");
    EXPECT_EQ(iguais(bens), (QStringList{QStringLiteral("39706|70"), QStringLiteral("39706|71")}));
    semItensComBens(nota);
    const db::RoundTrips antes = servidor->roundTrips();
    servidor->startTransaction();
    auto semBens = itens(39750, 0);
    for (auto& linha : semBens) linha[2] = db::Variant();
    EXPECT_EQ(servidor->prepare(item)->executeRows(semBens), 30);
    servidor->commit();
    EXPECT_EQ(servidor->roundTrips().count - antes.count, 3u);
}

// A title-changing occurrence writes its complement into the title and keeps what it replaced;
// deleting it puts that back; a complement that is not a date is refused and nothing is kept.
TEST_F(Regras, OccurrencesChangeTheTitleAndTheirDeletionPutsItBack) {
    for (const char* s : {
             "INSERT INTO palun_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento, campo_modificacao, "
             "atualiza_titulo) VALUES (10, 'PRORROGAÇÃO', 1, 'D', 'V', 1)",
             "INSERT INTO palun_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento, campo_modificacao, "
             "atualiza_titulo) VALUES (11, 'NOVO NÚMERO', 1, 'C', 'U', 1)",
             "INSERT INTO palun_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, campo_modificacao, atualiza_titulo) "
             "VALUES (12, 'AVISO', 0, 'G', 0)",
             "INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, valor, origem, data_vencimento) "
             "VALUES (3921, 'T-3921', 10, 'M', TO_DATE('20/03/2026', 'DD/MM/YYYY'))",
             "INSERT INTO palun_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, complemento) "
             "VALUES (3941, 10, 3921, '15/04/2026')",
             "INSERT INTO palun_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, complemento) "
             "VALUES (3942, 11, 3921, 'T-3921A')",
             "INSERT INTO palun_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, complemento) "
             "VALUES (3943, 12, 3921, 'x')",
         })
        ambos(QString::fromUtf8(s));
    const QString titulo = QStringLiteral("SELECT numero_titulo, TO_CHAR(data_vencimento, 'DD/MM/YYYY') FROM palun_fin.titulo_pagar "
                                          "WHERE sequencial_titulo_pagar = 3921");
    const QString historico = QStringLiteral("SELECT id_historico_ocorrencia, valor_anterior FROM palun_fin.historico_ocorrencia "
                                             "WHERE sequencial_titulo_pagar = 3921 ORDER BY 1");
    EXPECT_EQ(iguais(titulo), QStringList{QStringLiteral("T-3921A|15/04/2026")});
    EXPECT_EQ(iguais(historico), (QStringList{QStringLiteral("3941|20/03/2026"), QStringLiteral("3942|T-3921"), QStringLiteral("3943|<null>")}));
    // A changed complement moves the title again and keeps the first value replaced.
    ambos(QStringLiteral("UPDATE palun_fin.historico_ocorrencia SET complemento = '30/04/2026' WHERE id_historico_ocorrencia = 3941"));
    EXPECT_EQ(iguais(titulo), QStringList{QStringLiteral("T-3921A|30/04/2026")});
    recusado(QStringLiteral("INSERT INTO palun_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, "
                            "sequencial_titulo_pagar, complemento) VALUES (3944, 10, 3921, '31/02/2026')"),
             20001);
    EXPECT_EQ(iguais(historico).size(), 3);
    EXPECT_EQ(iguais(titulo), QStringList{QStringLiteral("T-3921A|30/04/2026")});
    // Deleted newest first, each puts back what it replaced.
    ambos(QStringLiteral("DELETE FROM palun_fin.historico_ocorrencia WHERE id_historico_ocorrencia IN (3942, 3943)"));
    EXPECT_EQ(iguais(titulo), QStringList{QStringLiteral("T-3921|30/04/2026")});
    ambos(QStringLiteral("DELETE palun_fin.historico_ocorrencia WHERE id_historico_ocorrencia = 3941"));
    EXPECT_EQ(iguais(titulo), QStringList{QStringLiteral("T-3921|20/03/2026")});
}

}  // namespace regras
