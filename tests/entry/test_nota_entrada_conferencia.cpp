// The conference tab: its pages by whether the company works with the divergence console, and
// sending an invoice's divergences to analysis and taking them back.
#include "test_nota_entrada_detalhe_fixture.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;

class ConferenciaNota : public DetalheNotaEntrada {
protected:
    void exec(const QString& sql, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), sql, valores); }
    // An invoice with divergences: one sent to the console (occurrence 31, pending) and one not.
    double notaComDivergencias() {
        const double seq = notaGravada(1956, QStringLiteral("D"));
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_divergencia (id_nota_entrada_divergencia, sequencial_nota_entrada, "
                            "tipo, situacao, tipo_divergencia, descricao, valor_a, valor_b) VALUES (910, :1, 'O', 'P', 'NO', "
                            "'Quantidade maior que a da ordem', '10,00', '8,00')"),
             {seq});
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_divergencia (id_nota_entrada_divergencia, sequencial_nota_entrada, "
                            "tipo, situacao, tipo_divergencia, descricao) VALUES (911, :1, 'A', 'P', 'NT', 'Títulos a conferir')"),
             {seq});
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_ocorrencia VALUES (31, :1, 'P')"), {seq});
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_ocorr_item (id_nota_entrada_ocorr_item, id_nota_entrada_ocorrencia, "
                            "id_nota_entrada_divergencia, situacao) VALUES (41, 31, 910, 'P')"));
        return seq;
    }
    // The tab and then the page, as the user picks them.
    void pagina(TF_Nota_Entrada_Detalhe_Novo& d, ui::TabSheet* p) {
        d.PageControl1->setActivePage(d.TabSheetConferencia);
        d.PageControl1Change(d.PageControl1);
        d.pgcConferencia->setActivePage(p);
        d.pgcConferenciaChange(d.pgcConferencia);
        screen::settle();
    }
    QString coluna(const QString& nome, double seq) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1").arg(nome),
                               {seq})
            .toString();
    }
};

TEST_F(ConferenciaNota, WithoutTheConsoleOnlyTheInvoicesDivergencesAreShownAllOfThem) {
    exec(QStringLiteral("UPDATE palun_mat.nota_entrada_parametros SET utiliza_console_divergencia = 0 WHERE codigo_empresa = 1"));
    const double seq = notaComDivergencias();
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        pagina(d, d.tbsDivergenciaNota);
        EXPECT_FALSE(d.tbsDivergenciaCompra->TabVisible());
        EXPECT_FALSE(d.tbsDivergenciaResolvida->TabVisible());
        EXPECT_EQ(d.Q_Compra->RecordCount(), 2);
        dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
}

TEST_F(ConferenciaNota, SendingToAnalysisStoresTheHeaderFirstAndATakeBackWaitsForTheConsole) {
    const double seq = notaComDivergencias();
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        pagina(d, d.tbsDivergenciaNota);
        EXPECT_TRUE(d.tbsDivergenciaCompra->TabVisible());
        // With the console, the page lists only what was not sent.
        EXPECT_EQ(d.Q_Compra->RecordCount(), 1);
        screen::type(d.DBMemo1, QStringLiteral("enviada para análise"));
        pagina(d, d.tbsDivergenciaCompra);
        EXPECT_EQ(d.Q_DivergenciaCompra->RecordCount(), 1);
        EXPECT_EQ(d.DBTextSituacaoOcorrencia->text(), QStringLiteral("Pendente"));
        EXPECT_EQ(d.b_EnviarAnalise->Caption(), QStringLiteral("Enviar para Análise"));
        screen::snapshot(&d, QStringLiteral("conferencia_divergencias_compra"));

        dialogs().expect(QStringLiteral("Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?"), ui::mrYes);
        screen::click(d.b_EnviarAnalise);
        EXPECT_EQ(d.b_EnviarAnalise->Caption(), QStringLiteral("Desfazer Envio"));
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("O"));
        EXPECT_FALSE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.TabSheetCusto->isEnabled());
        EXPECT_TRUE(d.b_EnviarAnalise->isEnabled());
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Fechar Nota"));
        EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("O"));
        EXPECT_EQ(coluna(QStringLiteral("situacao_anterior"), seq), QStringLiteral("D"));
        EXPECT_EQ(coluna(QStringLiteral("observacoes"), seq), QStringLiteral("enviada para análise"));

        // Resolved in the console meanwhile: the take-back is refused.
        exec(QStringLiteral("UPDATE palun_mat.nota_entrada_divergencia SET situacao = 'R' WHERE id_nota_entrada_divergencia = 910"));
        dialogs().expect(QStringLiteral("Deseja \"desfazer\" o envio"), ui::mrYes);
        dialogs().expect(QStringLiteral("É necessário desfazer a Resolução no Console de Divergências Compras Suprimentos antes de "
                                        "Desfazer o Envio!"));
        screen::click(d.b_EnviarAnalise);
        EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("O"));

        exec(QStringLiteral("UPDATE palun_mat.nota_entrada_divergencia SET situacao = 'P' WHERE id_nota_entrada_divergencia = 910"));
        dialogs().expect(QStringLiteral("Deseja \"desfazer\" o envio"), ui::mrYes);
        screen::click(d.b_EnviarAnalise);
        EXPECT_EQ(d.b_EnviarAnalise->Caption(), QStringLiteral("Enviar para Análise"));
        EXPECT_TRUE(d.B_Grava->isEnabled());
        dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("D"));
}

}  // namespace
