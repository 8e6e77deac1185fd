// The conference tab: its pages by whether the company works with the divergence console, and
// sending an invoice's divergences to analysis and taking them back.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "platform/ui/Grid.h"
#include "platform/ui/GridLevel.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Fixture for the conference tests: it seeds rows by SQL on top of what the base fixture provides.
// Screen state is read through the form's own datasets and controls, stored state through coluna
// and conta.
class ConferenciaNota : public DetalheNotaEntrada {
protected:
    void exec(const QString& sql, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), sql, valores); }
    // An invoice with divergences: one sent to the console (occurrence 31, pending) and one not.
    double notaComDivergencias() {
        // The invoice is stored first because its returned sequential is bound to the rows below.
        // Situation 'D' is also the value the take-back has to restore later.
        const double seq = notaGravada(1956, QStringLiteral("D"));
        // Divergence 910 is the one that gets an occurrence item further down, so it counts as
        // already sent. Its two values are text with a decimal comma.
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_divergencia (id_nota_entrada_divergencia, sequencial_nota_entrada, "
                            "tipo, situacao, tipo_divergencia, descricao, valor_a, valor_b) VALUES (910, :1, 'O', 'P', 'NO', "
                            "'Quantidade maior que a da ordem', '10,00', '8,00')"),
             {seq});
        // Divergence 911 has no occurrence item and no values, which makes it the one row still
        // listed on the invoice's page when the console is in use.
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_divergencia (id_nota_entrada_divergencia, sequencial_nota_entrada, "
                            "tipo, situacao, tipo_divergencia, descricao) VALUES (911, :1, 'A', 'P', 'NT', 'Títulos a conferir')"),
             {seq});
        // No column list here, so the values follow the table's column order: occurrence, invoice,
        // situation.
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_ocorrencia VALUES (31, :1, 'P')"), {seq});
        // This row is what separates the two divergences: item 41 ties 910 to occurrence 31.
        // Without it, the console test would find nothing on the purchase page and both rows on
        // the invoice's page.
        exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_ocorr_item (id_nota_entrada_ocorr_item, id_nota_entrada_ocorrencia, "
                            "id_nota_entrada_divergencia, situacao) VALUES (41, 31, 910, 'P')"));
        return seq;
    }
    // A carcass of 300 kg (3 pieces) broken into its cuts on entry, bought with two gallons of
    // supplies, and received as its cuts: 278.75 kg.
    double notaDaCarcaca() {
        // Goes in before the materials, which refer to item type 1.
        exec(QStringLiteral("INSERT INTO palun_fis.tipo_item_efd (id_tipo_item_efd, codigo, descricao) VALUES (1, '04', 'Acabado')"));
        // Codes are paired by row: material 9001 is product 8001, and so on. Invoice items carry
        // the material code while reception lines carry the product's sequential, so both are
        // needed to compare them.
        const struct {
            int material, produto;
            const char* nome;
        } cadastros[] = {{9001, 8001, "Boi casado"}, {9002, 8002, "Dianteiro bovino"}, {9003, 8003, "Traseiro bovino"}};
        for (const auto& c : cadastros) {
            exec(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, id_tipo_item_efd) VALUES (:1, :2, 1)"),
                 {c.material, QString::fromUtf8(c.nome)});
            exec(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (:1, :2, :3)"),
                 {c.produto, c.material, QString::fromUtf8(c.nome)});
        }
        // The two composition rows put products 8002 and 8003 under 8001. That link lets the
        // weight received as cuts be counted for the carcass on the invoice.
        exec(QStringLiteral("INSERT INTO palun_ven.composicao VALUES (1, 8001, 8002, 1, 5)"));
        exec(QStringLiteral("INSERT INTO palun_ven.composicao VALUES (2, 8001, 8003, 1, 5)"));
        // The carcass item below takes seq * 10 as its key. With sequential 9156 that is 91560,
        // next to the 91561 handed to suprimento, so the two do not collide.
        const double seq = testing_support::grava(banco->conn(), {.sequencial = 9156, .numero = 1956},
                                                  {testing_detalhe::suprimento(91561)});
        exec(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                            "codigo_unidade_medida, quantidade, quantidade_und) VALUES (:1, :2, 9001, 'KG', 300, 3)"),
             {seq * 10, seq});
        // The reception carries no invoice key. It matches by company, number 1956, series '1' and
        // the supplier's entity, which the SELECT takes from supplier 1. If that supplier did not
        // exist, the statement would insert no row.
        exec(QStringLiteral("INSERT INTO palun_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, "
                            "numero_nota_entrada, serie) SELECT 1, 1, id_entidade, 1956, '1' FROM palun_mat.fornecedor "
                            "WHERE codigo_fornecedor = 1"));
        // The forequarter comes in two lines, 120.5 + 60 = 180.5 kg, and the hindquarter in one of
        // 98.25 kg, 278.75 kg in total. Pieces are 2 + 0 + 1 = 3, equal to the invoice, so the
        // weight alone differs: 278.75 - 300 = -21.25.
        const struct {
            int id, produto;
            double quantidade, peso;
        } recebidos[] = {{1, 8002, 2, 120.5}, {2, 8003, 0, 98.25}, {3, 8002, 1, 60}};
        for (const auto& r : recebidos)
            exec(QStringLiteral("INSERT INTO palun_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, quantidade, peso, codigo_almoxarifado) VALUES (:1, 1, :2, :3, :4, 3)"),
                 {r.id, r.produto, r.quantidade, r.peso});
        // Stock movement 1 exists for the composed item below, which names it in
        // sequencial_estoque.
        exec(QStringLiteral("INSERT INTO palun_mat.conta_corrente_estoque (sequencial_conta_corrente, sequencial_material) VALUES (1, 1)"));
        // Marks the carcass item as broken into cuts on entry, by pointing at the item key seq *
        // 10 inserted above. Keep the two expressions equal.
        exec(QStringLiteral("INSERT INTO palun_mat.item_entrada_composto (id_item_entrada_composto, sequencial_nota_entrada, "
                            "sequencial_item_entrada, codigo_material, sequencial_estoque) VALUES (1, :1, :2, 9001, 1)"),
             {seq, seq * 10});
        return seq;
    }
    // The tab and then the page, as the user picks them.
    void pagina(TF_Nota_Entrada_Detalhe_Novo& d, ui::TabSheet* p) {
        // The change handlers are called by hand after each switch, so loading a page does not
        // depend on setActivePage raising the event. The outer tab goes first, then the inner
        // page, and settle lets the screen catch up before a test looks at it.
        d.PageControl1->setActivePage(d.TabSheetConferencia);
        d.PageControl1Change(d.PageControl1);
        d.pgcConferencia->setActivePage(p);
        d.pgcConferenciaChange(d.pgcConferencia);
        screen::settle();
    }
    // Reads the table, not the form's dataset, so a test sees what was really stored. The column
    // name is spliced into the text by arg because a bind can carry a value but not a name; the
    // sequential is bound.
    QString coluna(const QString& nome, double seq) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1").arg(nome),
                               {seq})
            .toString();
    }
};

// A carcass of 300 kg (3 pieces) bought with a box of supplies, received as its cuts: 278.75 kg.
TEST_F(ConferenciaNota, ThePhysicalReceptionShowsEachMaterialWithItsComponentsBelowIt) {
    const double seq = notaDaCarcaca();
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        pagina(d, d.tbsDivergenciaNota);
        db::Query& mestre = *d.Q_DivergenciaRecepcaoFisica;
        // One row for the carcass and one for the supplies. The three reception lines of cuts add
        // no rows here, since they belong under the carcass.
        ASSERT_EQ(mestre.RecordCount(), 2);
        // The field checks below read the dataset's current record, so the carcass has to be
        // located first; the assert stops the test if it is absent.
        ASSERT_TRUE(mestre.Locate(QStringLiteral("CODIGO_MATERIAL"), 9001));
        EXPECT_EQ(mestre.FieldByName(QStringLiteral("PRODUTO")).AsString(), QStringLiteral("9001 - Boi casado"));
        EXPECT_EQ(mestre.FieldByName(QStringLiteral("PESO_NOTA")).DisplayText(), QStringLiteral("300,0000"));
        EXPECT_EQ(mestre.FieldByName(QStringLiteral("QTDE_RECEPCAO")).DisplayText(), QStringLiteral("3,00"));
        EXPECT_EQ(mestre.FieldByName(QStringLiteral("PESO_RECEPCAO")).DisplayText(), QStringLiteral("278,7500"));
        // The difference is reception minus invoice, 278.75 - 300, so missing weight is negative.
        EXPECT_EQ(mestre.FieldByName(QStringLiteral("DIFERENCA_PESO")).DisplayText(), QStringLiteral("-21,2500"));
        // This test sets no weight limit, so the tolerance is zero and the 21.25 kg missing are
        // enough for the advice about exceeding it.
        EXPECT_EQ(mestre.FieldByName(QStringLiteral("TOLERANCIA_PERCENTUAL")).AsString(), QStringLiteral("0,00%"));
        EXPECT_TRUE(d.DBMemoComoResolver->Text().contains(QStringLiteral("acima da tolerância")));
        // The cuts on the second level, open by themselves.
        EXPECT_TRUE(d.view_RecepcaoFisicaDet->Visible());
        // Grid row 1 is the carcass and row 0 the supplies. The supplies have no cuts and stay
        // collapsed.
        EXPECT_TRUE(d.grd_RecepcaoFisica->RowExpanded(1));
        EXPECT_FALSE(d.grd_RecepcaoFisica->RowExpanded(0));
        ui::DBGrid* cortes = d.grd_RecepcaoFisica->DetailGrid(1);
        ASSERT_NE(cortes, nullptr);
        QStringList linhas;
        for (const ui::GridRow& r : cortes->DisplayedRows())
            linhas << r.value(QStringLiteral("PRODUTO")).toString() + QLatin1Char(' ') +
                          QString::number(r.value(QStringLiteral("PESO_RECEPCAO")).toDouble());
        // The two forequarter lines are grouped into one, 120.5 + 60 = 180.5. QString::number
        // writes a decimal point whatever the locale, unlike the DisplayText values above.
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("9002 - Dianteiro bovino 180.5"), QStringLiteral("9003 - Traseiro bovino 98.25")}));
        // The missing weight in red and bold; the supplies, received in full, not.
        mestre.First();
        ui::GridColumn* diferenca = d.grd_RecepcaoFisica->columnByField(QStringLiteral("DIFERENCA_PESO"));
        ui::CellStyle carcaca, suprimento;
        // The dataset stands on its first record while row 1 is asked for, so the handler passes
        // by judging the row it receives and not the current record. The supplies are checked the
        // other way round, with the cursor on the last record and row 0 passed.
        d.grd_RecepcaoFisica->OnGetCellStyle(ui::GridRow(d.grd_RecepcaoFisica, 1), diferenca, carcaca);
        EXPECT_EQ(carcaca.fontColor, ui::clRed);
        EXPECT_EQ(carcaca.fontStyle, ui::TFontStyles(ui::fsBold));
        mestre.Last();
        d.grd_RecepcaoFisica->OnGetCellStyle(ui::GridRow(d.grd_RecepcaoFisica, 0), diferenca, suprimento);
        EXPECT_EQ(suprimento.fontColor, ui::clBlack);
        // A purchase shows the complement and return columns, not the exit invoice's.
        EXPECT_TRUE(d.grd_RecepcaoFisica->columnByField(QStringLiteral("PESO_COMPLEMENTO"))->Visible());
        EXPECT_FALSE(d.grd_RecepcaoFisica->columnByField(QStringLiteral("PESO_SAIDA"))->Visible());
        // The size is fixed and the layout settled before the picture is taken, so the snapshot
        // has the same dimensions on each run.
        d.resize(1180, 900);
        screen::settle();
        screen::snapshot(&d, QStringLiteral("conferencia-recepcao-fisica"));
        screen::click(d.B_Sair);
    });
}

// The same carcass returned by a client on an occurrence bulletin whose reason counts weight loss,
// with a company limit: the 21.25 kg missing stop the close.
TEST_F(ConferenciaNota, AReturnThatLostWeightBeyondTheToleranceIsNotClosed) {
    const double seq = notaDaCarcaca();
    // Makes the invoice's category ask for an occurrence bulletin; the assert on GroupBox6 below
    // confirms that the setting reached the screen.
    exec(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET solicitar_boletim_ocorrencia = 1 WHERE sequencial_categoria_entrada = 3"));
    // The shortage is over this limit however it is measured: 21.25 kg, or 21.25 / 300, about 7.1
    // percent, against 2.
    exec(QStringLiteral("UPDATE palun_ven.parametros SET limite_quebra_peso = 2 WHERE codigo_empresa = 1"));
    // quebra_peso = 1 makes this a reason that counts weight loss. The bulletin below points at it
    // through code 5.
    exec(QStringLiteral("INSERT INTO palun_ven.motivo_devolucao_venda (id_motivo_devolucao_venda, descricao, quebra_peso, "
                        "codigo_motivo_devolucao_venda) VALUES (5, 'Avaria', 1, 5)"));
    exec(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, operacao, sequencial_nota_entrada, "
                        "gera_recepcao_fisica, codigo_motivo_devolucao_venda) VALUES (68, 'R', :1, 0, 5)"),
         {seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.GroupBox6->isVisibleTo(&d));
        // The expected message is queued before the click, because the dialog opens while the
        // click is still being handled.
        dialogs().expect(QStringLiteral("Existe divergência, por favor verificar na aba conferência, detalhes da recepção física "
                                        "(Diferença)!"));
        screen::click(d.b_conferir_nota);
        // A single message shows that the close stops at this refusal and asks nothing further.
        EXPECT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
        // A return shows the exit invoice's columns instead of the complement and return ones.
        d.PageControl1->setActivePage(d.TabSheetConferencia);
        d.PageControl1Change(d.PageControl1);
        EXPECT_TRUE(d.grd_RecepcaoFisica->columnByField(QStringLiteral("PESO_SAIDA"))->Visible());
        EXPECT_FALSE(d.grd_RecepcaoFisica->columnByField(QStringLiteral("PESO_DEVOLUCAO"))->Visible());
        // Drops the pending edit, so that leaving has no changes to ask about.
        nota().Cancel();
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("A"));
    // The refused close must also leave no divergence row behind, besides keeping the stored
    // situation.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_divergencia WHERE sequencial_nota_entrada = :1"), {seq}), 0);
}

// Uses the same seed as the console test below, so the parameter alone explains why two
// divergences are listed here and one there.
TEST_F(ConferenciaNota, WithoutTheConsoleOnlyTheInvoicesDivergencesAreShownAllOfThem) {
    exec(QStringLiteral("UPDATE palun_mat.nota_entrada_parametros SET utiliza_console_divergencia = 0 WHERE codigo_empresa = 1"));
    const double seq = notaComDivergencias();
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        pagina(d, d.tbsDivergenciaNota);
        EXPECT_FALSE(d.tbsDivergenciaCompra->TabVisible());
        EXPECT_FALSE(d.tbsDivergenciaResolvida->TabVisible());
        // Both 910 and 911 count, although 910 is tied to an occurrence.
        EXPECT_EQ(d.Q_Compra->RecordCount(), 2);
        // Nothing was edited: the question comes from the divergences still open on the invoice.
        dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
}

// The situation goes from 'D' to 'O' on sending, stays 'O' while the console holds a resolution,
// and returns to 'D' once the take-back is accepted.
TEST_F(ConferenciaNota, SendingToAnalysisStoresTheHeaderFirstAndATakeBackWaitsForTheConsole) {
    const double seq = notaComDivergencias();
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        pagina(d, d.tbsDivergenciaNota);
        EXPECT_TRUE(d.tbsDivergenciaCompra->TabVisible());
        // With the console, the page lists only what was not sent.
        EXPECT_EQ(d.Q_Compra->RecordCount(), 1);
        // This remark is left unsaved on purpose. Finding it in the table after the sending proves
        // that the header was stored along with it.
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
        // Analysis locks saving and the cost tab, but the send button has to stay enabled since it
        // is also the way back.
        EXPECT_FALSE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.TabSheetCusto->isEnabled());
        EXPECT_TRUE(d.b_EnviarAnalise->isEnabled());
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Fechar Nota"));
        EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("O"));
        // The situation before the sending is kept in its own column, and the final check finds
        // the invoice back at that same 'D'.
        EXPECT_EQ(coluna(QStringLiteral("situacao_anterior"), seq), QStringLiteral("D"));
        EXPECT_EQ(coluna(QStringLiteral("observacoes"), seq), QStringLiteral("enviada para análise"));

        // Resolved in the console meanwhile: the take-back is refused.
        exec(QStringLiteral("UPDATE palun_mat.nota_entrada_divergencia SET situacao = 'R' WHERE id_nota_entrada_divergencia = 910"));
        dialogs().expect(QStringLiteral("Deseja \"desfazer\" o envio"), ui::mrYes);
        // Two dialogs in order: the confirmation is answered yes, and the refusal follows. The
        // resolution is therefore checked after the user has confirmed.
        dialogs().expect(QStringLiteral("É necessário desfazer a Resolução no Console de Divergências Compras Suprimentos antes de "
                                        "Desfazer o Envio!"));
        screen::click(d.b_EnviarAnalise);
        EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("O"));

        // With 910 pending again the same click goes through, with the confirmation as its one
        // dialog.
        exec(QStringLiteral("UPDATE palun_mat.nota_entrada_divergencia SET situacao = 'P' WHERE id_nota_entrada_divergencia = 910"));
        dialogs().expect(QStringLiteral("Deseja \"desfazer\" o envio"), ui::mrYes);
        screen::click(d.b_EnviarAnalise);
        EXPECT_EQ(d.b_EnviarAnalise->Caption(), QStringLiteral("Enviar para Análise"));
        EXPECT_TRUE(d.B_Grava->isEnabled());
        // Taking the sending back leaves the divergences open, so leaving asks about them again.
        dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("D"));
}

}  // namespace
