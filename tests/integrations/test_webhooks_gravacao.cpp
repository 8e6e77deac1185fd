// A webhook on the save path of the invoice detail: the platform's refusal rolls the save
// back through the real save frame while the call's log stays, and the side connection
// that writes the log does not wait on the session's open transaction.
#include "DadosReclassificacao.h"

#include "DetalheComWebhook.h"
#include "integrations/rest/Webhooks_API_Reclassificacao.h"
#include "platform/core/Exceptions.h"

#include <chrono>

namespace {

using namespace testing_integracao::dados;

class GravacaoComWebhook : public testing_integracao::DetalheComWebhook {
protected:
    QString observacoes(double seq) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT observacoes FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                               {seq})
            .toString();
    }
};

// The detail's commit hook as the close and reopen install it: the notice of the invoice, raised when refused.
void avisoDeReclassificacao(double seq, bool exclusao) {
    if (exclusao) return;
    TReclassificacao modulo;
    const QString resultado = modulo.Post_Reclassificacao(QString::number(seq, 'f', 0), QStringLiteral("I"),
                                                          QStringLiteral("NF"), QStringLiteral("N"));
    if (resultado != QLatin1String("OK")) throw core::Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + resultado);
}

TEST_F(GravacaoComWebhook, ARefusedNoticeRollsTheSaveBackAndItsLogStays) {
    cadastros(banco->conn());
    abreLista();
    const double seq = notaGravada(1956);
    recepcao(banco->conn(), seq, 1956, true);
    // The item as much as the header: the save's close finds nothing to stop it.
    db::execSql(banco->conn(), QStringLiteral("update palun_mat.item_entrada set valor_total = 100 where sequencial_nota_entrada = :1"), {seq});
    posiciona(seq);
    peer.answer(QStringLiteral("/reclassificacao"), 200, R"({"status":"ERRO","message":"Lote 12 bloqueado"})");

    const auto inicio = std::chrono::steady_clock::now();
    bool mostrou = false;
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& f) {
        mostrou = true;
        auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f);
        d.OnCommit = [seq](bool exclusao) { avisoDeReclassificacao(seq, exclusao); };
        screen::type(d.DBMemo1, QStringLiteral("reclassificada"));
        screen::click(d.B_Grava);
        EXPECT_TRUE(d.isVisible()) << "the failed save keeps the form open";
        EXPECT_EQ(nota().State(), db::DataSetState::Edit);
        EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    screen::click(lista().B_Altera);
    const auto duracao = std::chrono::steady_clock::now() - inicio;
    ASSERT_TRUE(mostrou);

    ASSERT_EQ(errors.size(), 1) << errors.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(errors[0], QStringLiteral("Erro ao comunicar com o WebHooks Lote 12 bloqueado"));
    errors.clear();
    EXPECT_NE(observacoes(seq), QStringLiteral("reclassificada")) << "the invoice save was rolled back";
    EXPECT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from palun_mat.integracao_log where chave = :1"), {QString::number(seq, 'f', 0)}), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from palun_mat.integracao_log where resolve_integracao = 1")), 1);
    // The engine's lock wait is ten seconds: a save that waited on it would take at least that.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(duracao).count(), 5);

    // Accepted: the same save goes through.
    peer.answer(QStringLiteral("/reclassificacao"), 200, R"({"status":"OK","message":"Recebido"})");
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.OnCommit = [seq](bool exclusao) { avisoDeReclassificacao(seq, exclusao); };
        screen::type(d.DBMemo1, QStringLiteral("reclassificada"));
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(observacoes(seq), QStringLiteral("reclassificada"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from palun_mat.integracao_log where resolve_integracao = 1")), 0);
}

}  // namespace
