// The reclassification notice of a closed invoice with composed items, sent by the detail's
// commit hook inside the close's save: delivered, the close is stored; refused, the close is
// rolled back and the invoice is shown and stored in its previous situation.
#include "DadosReclassificacao.h"

#include "DetalheComWebhook.h"

namespace {

using namespace testing_integracao::dados;

// Stores the rows a close with composed items acts on and reads the outcome back by SQL, so the
// checks see what the database holds and not what the screen shows. A test calls notaComposta
// first, then opens the list and positions it on the returned sequence, and sets the peer's answer
// before the close is clicked, since the notice leaves during that click.
class FechamentoComWebhook : public testing_integracao::DetalheComWebhook {
protected:
    // An open invoice whose carcass item (100.00, as the header) is broken into its cuts on entry.
    double notaComposta() {
        cadastros(banco->conn());
        const double seq = notaGravada(1956);
        recepcao(banco->conn(), seq, 1956, true);
        db::execSql(banco->conn(), QStringLiteral("update palun_mat.item_entrada set valor_total = 100 where sequencial_nota_entrada = :1"),
                    {seq});
        db::execSql(banco->conn(), QStringLiteral("insert into palun_mat.conta_corrente_estoque (sequencial_conta_corrente, sequencial_material) values (1, 1)"));
        // The composed row finds its item by the key seq * 10, so it depends on the helpers above
        // numbering the invoice's item that way; with another numbering the close would have no
        // cuts to report.
        db::execSql(banco->conn(), QStringLiteral("insert into palun_mat.item_entrada_composto (id_item_entrada_composto, "
                                                  "sequencial_nota_entrada, sequencial_item_entrada, codigo_material, "
                                                  "sequencial_estoque) values (1, :1, :2, 9001, 1)"),
                    {seq, seq * 10});
        // A return lot of the invoice's occurrence bulletin, ended by the close.
        db::execSql(banco->conn(), QStringLiteral("insert into palun_ven.pedido (sequencial_pedido, codigo_empresa) values (66, 1)"));
        // The fixed keys form a chain: order 66, outgoing invoice 67, bulletin 68 and lot 69. Only
        // the bulletin names the entry invoice, so the close can reach the lot only through it.
        // Fixed keys also mean one call per database.
        db::execSql(banco->conn(), QStringLiteral("insert into palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, "
                                                  "serie, sequencial_pedido) values (67, 1, 502, '1', 66)"));
        db::execSql(banco->conn(), QStringLiteral("insert into palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, "
                                                  "sequencial_pedido, operacao, sequencial_nota_entrada) values (68, 66, 'R', :1)"),
                    {seq});
        // Stored without end date or user, so a count of 1 later can only come from the close.
        db::execSql(banco->conn(), QStringLiteral("insert into palun_ven.lote_devolucao (id_lote_devolucao, id_boletim_ocorrencia_dev) "
                                                  "values (69, 68)"));
        return seq;
    }
    // Counts over the whole table without filtering by invoice, which works because notaComposta
    // stores a single lot. Date and user must both be filled for the lot to count.
    int lotesEncerrados() {
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.lote_devolucao WHERE data_fim_processo IS NOT NULL "
                                           "AND usuario_fim_processo IS NOT NULL"));
    }
    QString situacaoGravada(double seq) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT situacao FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                               {seq})
            .toString();
    }
};

TEST_F(FechamentoComWebhook, ADeliveredNoticeLetsTheCloseBeStored) {
    const double seq = notaComposta();
    abreLista();
    posiciona(seq);
    peer.accept(QStringLiteral("/reclassificacao"));
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        screen::click(d.b_conferir_nota);
        // Read from the screen's dataset while the form is still open; the stored value is
        // compared separately after the form has closed.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
        EXPECT_EQ(d.EnviaWebHooks, QStringLiteral("N"));
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(situacaoGravada(seq), QStringLiteral("F"));
    EXPECT_EQ(lotesEncerrados(), 1);
    // Counted after B_Sair as well, so leaving the detail must not send a second notice. The
    // ASSERT also guards the indexing of requests()[0] below.
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_TRUE(peer.requests()[0].body.contains("\"Reclassificacao\"")) << peer.requests()[0].body.toStdString();
    EXPECT_TRUE(peer.requests()[0].body.contains("\"insert\"")) << peer.requests()[0].body.toStdString();
}

TEST_F(FechamentoComWebhook, ARefusedNoticeKeepsTheInvoiceInItsPreviousSituation) {
    const double seq = notaComposta();
    abreLista();
    posiciona(seq);
    // The refusal carries both an HTTP 500 and an ERRO status in the body; the answer has to be in
    // place before the click that closes the invoice.
    peer.answer(QStringLiteral("/reclassificacao"), 500, R"({"status":"ERRO","message":"Falha interna"})");
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        screen::click(d.b_conferir_nota);
        // A rollback in the database does not by itself restore the form: the situation, its
        // description and the button caption must each be back at the open state, or the clerk
        // would see a closed invoice that is stored as open.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
        EXPECT_EQ(nota().FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString(), QStringLiteral("ABERTA"));
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Fechar Nota"));
        EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
        screen::snapshot(&d, QStringLiteral("fechamento-webhook-recusado"));
        // An ASSERT inside the lambda leaves only the lambda, so on a wrong count errors[0] is not
        // touched and B_Sair is not clicked.
        ASSERT_EQ(errors.size(), 1) << errors.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Erro ao comunicar com o WebHooks "))) << errors[0].toStdString();
        errors.clear();
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(situacaoGravada(seq), QStringLiteral("A"));
    // The lot was marked in the save's transaction: rolled back with it.
    EXPECT_EQ(lotesEncerrados(), 0);
    // One request in all: a refused notice is not sent again, neither by the rollback nor on
    // leaving the form.
    EXPECT_EQ(peer.requests().size(), 1u);
}

}  // namespace
