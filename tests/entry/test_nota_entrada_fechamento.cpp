// Closing and reopening an invoice from its detail: the situation the server's validation
// gives, the divergence dialog, the refusals of a reopening, the fiscal authority's answer and
// the header save and Novo that close the invoice first.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "entry/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;

class FechamentoNota : public DetalheNotaEntrada {
protected:
    void exec(const QString& sql, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), sql, valores); }
    // Reads the table and not the form's dataset, so a test can tell what was saved from what
    // nota() shows on screen.
    QString situacaoGravada(double seq) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT situacao FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                               {seq})
            .toString();
    }
    // The divergence dialog as the close shows it: its rows are read, then it is left.
    void esperaDivergencias(QStringList* linhas = nullptr) {
        // Has to be registered before the click that closes the invoice. The list is captured by
        // pointer, so it must outlive that click; with a null pointer the dialog is only left.
        modal().expect(QStringLiteral("F_Consulta_Divergencia_Detalhe_Novo"), [linhas](ui::Form& f) {
            auto& d = static_cast<TF_Consulta_Divergencia_Detalhe_Novo&>(f);
            screen::snapshot(&d, QStringLiteral("divergencias"));
            // A row becomes its TIPO, a space and its OCORRENCIA. The leading "O" or "A" in the
            // expected texts is therefore the type code and not a Portuguese article.
            if (linhas)
                for (d.Q_Compra->First(); !d.Q_Compra->Eof(); d.Q_Compra->Next())
                    *linhas << d.Q_Compra->FieldByName(QStringLiteral("TIPO")).AsString() + QLatin1Char(' ') +
                                   d.Q_Compra->FieldByName(QStringLiteral("OCORRENCIA")).AsString();
            screen::click(d.B_Sair);
        });
    }
};

// One way of closing an invoice: what is changed in the database beforehand and what the screen
// must then show. The name becomes the end of the test's name, so it may hold only letters, digits
// and underscores and must be unique within its suite.
struct CasoFechamento {
    const char* nome;
    // Gets the connection and the invoice's sequence number after the invoice is saved and before
    // the list is opened, so the form reads the prepared data.
    std::function<void(db::Connection&, double)> prepara;
    // F is closed, V closed with warnings only and D held back by divergences. The code is plain
    // ASCII, while the description has accents and has to be read as UTF-8.
    const char* situacao;
    const char* descricao;
    QStringList divergencias;  // the dialog's rows; none: no dialog
};

// The parameter comes in through WithParamInterface because the fixture already derives from a
// test class of its own.
class FechamentoPelaTela : public FechamentoNota, public ::testing::WithParamInterface<CasoFechamento> {};

TEST_P(FechamentoPelaTela, TheValidationsFindingsGiveTheSituation) {
    const CasoFechamento& caso = GetParam();
    const double seq = notaGravada(1956);
    caso.prepara(banco->conn(), seq);
    abreLista();
    posiciona(seq);
    QStringList linhas;
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Fechar Nota"));
        // The dialog is expected only where rows are; the cases without rows must close with no
        // dialog at all.
        if (!caso.divergencias.isEmpty()) esperaDivergencias(&linhas);
        screen::click(d.b_conferir_nota);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QLatin1String(caso.situacao));
        EXPECT_EQ(nota().FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString(), QString::fromUtf8(caso.descricao));
        // Two different write-off controls: the button stays enabled for both V and D, while the
        // menu item is enabled for V alone.
        EXPECT_EQ(d.b_baixar->isEnabled(), QLatin1String(caso.situacao) != QLatin1String("F"));
        EXPECT_EQ(d.BaixarDivergncias1->Enabled(), QLatin1String(caso.situacao) == QLatin1String("V"));
        // Only F turns the button into a reopening. An invoice with warnings (V) still offers
        // "&Fechar Nota", just as one with divergences does.
        const bool fechada = QLatin1String(caso.situacao) == QLatin1String("F");
        EXPECT_EQ(d.b_conferir_nota->Caption(), fechada ? QStringLiteral("&Reabrir Nota") : QStringLiteral("&Fechar Nota"));
        screen::snapshot(&d, QStringLiteral("fechamento-") + QLatin1String(caso.nome));
        // Leaving asks for confirmation only in situation D; F and V leave without a question, so
        // none is queued for them.
        if (QLatin1String(caso.situacao) == QLatin1String("D"))
            dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    // Compared after the detail is left, in every case: where no dialog is expected, both lists
    // are empty.
    EXPECT_EQ(linhas, caso.divergencias);
    // The screen was checked above; this makes sure the same situation reached the table.
    EXPECT_EQ(situacaoGravada(seq), QLatin1String(caso.situacao));
}

// A std::function without a target throws when called, so the case that needs no preparation
// passes this empty one.
void semNada(db::Connection&, double) {}

// The first case closes an untouched invoice; each of the others changes one thing about it, so
// the difference in situation comes from that change.
INSTANTIATE_TEST_SUITE_P(
    Closes, FechamentoPelaTela,
    ::testing::Values(
        CasoFechamento{"nada", semNada, "F", "FECHADA", {}},
        CasoFechamento{"advertencia",
                       [](db::Connection& c, double) {
                           // Category 3 now demands payables. The invoice that closes as F in the
                           // case above gets a finding of type A, which gives a warning (V) and
                           // not a divergence.
                           db::execSql(c, QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET obrigatorio_titulo_pagar = 1 "
                                                         "WHERE sequencial_categoria_entrada = 3"));
                       },
                       "V", "ADVERTÊNCIAS", {QStringLiteral("A Valor dos títulos a pagar diferente do valor total da nota")}},
        CasoFechamento{"obrigatoria",
                       [](db::Connection& c, double seq) {
                           // One item of 60.00 against a products total of 100.00 gives a finding
                           // of type O, which holds the invoice in D.
                           testing_support::grava(c, seq, testing_support::ItemEntrada{.valorTotal = 60});
                       },
                       "D", "DIVERGÊNCIAS", {QStringLiteral("O Valor total dos itens diferente do valor dos produtos da nota")}},
        CasoFechamento{"resolvida",
                       [](db::Connection& c, double seq) {
                           // The same mismatch as in the case before, so the resolved record is
                           // all that separates F from D.
                           testing_support::grava(c, seq, testing_support::ItemEntrada{.valorTotal = 60});
                           // The finding is already on record with situation R, under the same
                           // type and wording the check would use. It is then neither shown again
                           // nor counted, and the invoice closes without a dialog.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_mat.nota_entrada_divergencia (id_nota_entrada_divergencia, "
                                                         "sequencial_nota_entrada, tipo, situacao, tipo_divergencia, descricao) VALUES "
                                                         "(900, :1, 'O', 'R', 'NI', 'Valor total dos itens diferente do valor dos "
                                                         "produtos da nota')"),
                                       {seq});
                       },
                       "F", "FECHADA", {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The products check compares the items' goods before their own discount with the header's
// products total: IPI, ST and item discounts are not differences; services go with the services
// total when the invoice has one.
void itemComValores(db::Connection& c, double seq, double item, double material, double mercadoria, double total,
                    const char* ajuste = nullptr) {
    // mercadoria is the goods value after the item's own discount, and total the item's total with
    // its taxes. With goods of 100 and IPI of 10 a caller passes 100 and 110.
    testing_support::grava(c, seq, testing_support::ItemEntrada{.sequencial = item, .material = material, .valorTotal = total,
                                                                .valorMercadoria = mercadoria});
    // The adjustment is the text of a SET clause, put into the statement as it stands, so it must
    // name real columns. It touches only the item just saved; with a null pointer there is no
    // update.
    if (ajuste)
        db::execSql(c, QStringLiteral("UPDATE palun_mat.item_entrada SET %1 WHERE sequencial_item_entrada = :1").arg(QLatin1String(ajuste)),
                    {item});
}

void servico(db::Connection& c) {
    // Type S makes this material a service: items of 9701 count towards the invoice's services
    // total and not towards its products total. The cases that use it create it before saving
    // their items.
    db::execSql(c, QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida) "
                                  "VALUES (9701, 'Frete de retorno de caixas', 'S', 'UN')"));
}

// Runs the same test body under another prefix. The header's products total is 100.00 throughout,
// and a single cent is enough to fail: goods of 99.99 give D.
INSTANTIATE_TEST_SUITE_P(
    ProductsCheck, FechamentoPelaTela,
    ::testing::Values(
        CasoFechamento{"sem_impostos", [](db::Connection& c, double seq) { itemComValores(c, seq, 91001, 9002, 100, 100); }, "F",
                       "FECHADA", {}},
        CasoFechamento{"com_ipi",
                       [](db::Connection& c, double seq) { itemComValores(c, seq, 91001, 9002, 100, 110, "valor_ipi = 10, ipi = 10"); },
                       "F", "FECHADA", {}},
        CasoFechamento{"com_st",
                       [](db::Connection& c, double seq) {
                           // The goods are 60 + 40 = 100.00 and match, though the item totals add
                           // up to 104.80 with the ST of 4.80.
                           itemComValores(c, seq, 91001, 9002, 60, 64.8, "valor_icms_st = 4.8");
                           itemComValores(c, seq, 91002, 9002, 40, 40);
                       },
                       "F", "FECHADA", {}},
        CasoFechamento{"com_desconto_item",
                       [](db::Connection& c, double seq) {
                           // The goods after discount are 68.50 + 29.10 = 97.60. Adding back the
                           // discounts of 1.50 and 0.90 gives 100.00, so the invoice closes.
                           // Leaving the discounts out would report a difference of 2.40.
                           itemComValores(c, seq, 91001, 9002, 68.5, 68.5, "valor_desconto_item = 1.5");
                           // This item has both: its total of 31.43 is 29.10 plus IPI of 2.33, and
                           // neither the tax nor the discount may count as a difference.
                           itemComValores(c, seq, 91002, 9002, 29.1, 31.43, "valor_desconto_item = 0.9, valor_ipi = 2.33");
                       },
                       "F", "FECHADA", {}},
        CasoFechamento{"produtos_divergentes", [](db::Connection& c, double seq) { itemComValores(c, seq, 91001, 9002, 99.99, 109.99); },
                       "D", "DIVERGÊNCIAS", {QStringLiteral("O Valor total dos itens diferente do valor dos produtos da nota")}},
        CasoFechamento{"com_servicos",
                       [](db::Connection& c, double seq) {
                           servico(c);
                           // The header now splits into 100 of products and 25 of services, which
                           // is what makes the two kinds of items be compared apart.
                           db::execSql(c, QStringLiteral("UPDATE palun_mat.nota_entrada SET valor_servico = 25, valor_total = 125 "
                                                         "WHERE sequencial_nota_entrada = :1"),
                                       {seq});
                           // The product item alone meets the 100.00 of products; its IPI of 12.00
                           // is left out, as in the case with IPI only.
                           itemComValores(c, seq, 91001, 9002, 100, 112, "valor_ipi = 12");
                           // The service item alone meets the 25.00. Were it added to the
                           // products, they would come to 125.00 and the invoice would not close.
                           itemComValores(c, seq, 91002, 9701, 25, 25);
                       },
                       "F", "FECHADA", {}},
        CasoFechamento{"servicos_divergentes",
                       [](db::Connection& c, double seq) {
                           servico(c);
                           db::execSql(c, QStringLiteral("UPDATE palun_mat.nota_entrada SET valor_servico = 25, valor_total = 125 "
                                                         "WHERE sequencial_nota_entrada = :1"),
                                       {seq});
                           itemComValores(c, seq, 91001, 9002, 100, 100);
                           // The products match at 100.00, so only the services are reported:
                           // 20.00 against 25.00. The single expected row shows that the gap is
                           // not reported against the products as well.
                           itemComValores(c, seq, 91002, 9701, 20, 20);
                       },
                       "D", "DIVERGÊNCIAS",
                       {QStringLiteral("O Valor total dos itens de serviço diferente do valor dos serviços da nota")}}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// One obstacle to a reopening. The message is compared in full, including its line break and
// trailing space where it has them, so a change of wording in the program has to be made here too.
struct CasoReabertura {
    const char* nome;
    std::function<void(db::Connection&, double)> prepara;
    const char* mensagem;
};

class ReaberturaRecusada : public FechamentoNota, public ::testing::WithParamInterface<CasoReabertura> {};

// A closed invoice entered on 02/03/2026 with one item (material 9002, ICMS 12.00).
TEST_P(ReaberturaRecusada, NamesWhatStandsInTheWayAndLeavesTheInvoiceClosed) {
    const CasoReabertura& caso = GetParam();
    // Saved as closed from the start, without going through the close, so the obstacle that
    // follows is the only thing each case adds.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9156, .numero = 1956, .situacao = QStringLiteral("F")},
                                              {testing_support::ItemEntrada{}});
    caso.prepara(banco->conn(), seq);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Reabrir Nota"));
        dialogs().expect(QString::fromUtf8(caso.mensagem));
        screen::click(d.b_conferir_nota);
        // Exactly one message: the first obstacle found ends the reopening, with no further
        // question or notice after it.
        EXPECT_EQ(dialogs().messages().size(), 1);
        // The dataset must still say F; a situation changed before the refusal and not put back
        // would show here.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Reabrir Nota"));
        // Drops the pending edit, so that leaving the detail does not bring up the question about
        // changed data.
        nota().Cancel();
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(situacaoGravada(seq), QStringLiteral("F"));
    // Counts over the whole table. It matters most in the "aprovacao" case, which sets up an
    // unfinished return lot that a reopening carried too far would finish.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.lote_devolucao WHERE data_fim_processo IS NOT NULL")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ReaberturaRecusada,
    ::testing::Values(
        CasoReabertura{"api",
                       [](db::Connection& c, double seq) {
                           // Any invoice carrying an import mark of the accounting API is refused;
                           // the expected message sends the user to another screen for its
                           // maintenance.
                           db::execSql(c, QStringLiteral("UPDATE palun_mat.nota_entrada SET importacao_kalvetor_api = 'API-7' "
                                                         "WHERE sequencial_nota_entrada = :1"),
                                       {seq});
                       },
                       "Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro "
                       "de Manutenção Nota Entrada! "},
        CasoReabertura{"automatica",
                       [](db::Connection& c, double seq) {
                           // Origin A marks an invoice the system generated itself.
                           db::execSql(c, QStringLiteral("UPDATE palun_mat.nota_entrada SET origem = 'A' WHERE sequencial_nota_entrada = :1"),
                                       {seq});
                       },
                       "Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor Verifique."},
        CasoReabertura{"devolucao",
                       [](db::Connection& c, double seq) {
                           // The link is indirect: NF-e 70 belongs to outgoing invoice 71, return
                           // 72 points to 71, and the last insert ties 72 to the invoice under
                           // test. Without any one of these rows the chain would be broken.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao) "
                                                         "VALUES (70, 1, 'A')"));
                           db::execSql(c, QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, "
                                                         "nota_saida, serie, id_nota_fiscal) VALUES (71, 1, 501, '1', 70)"));
                           db::execSql(c, QStringLiteral("INSERT INTO palun_mat.nota_devolucao VALUES (72, 71)"));
                           db::execSql(c, QStringLiteral("INSERT INTO palun_mat.entrada_nota_devolucao VALUES (:1, 72)"), {seq});
                       },
                       "Atenção! Não é possivel reabrir a Nota, pois a mesma esta vinculada a uma Nota de Devolução. \r\nPor favor, "
                       "verifique!"},
        CasoReabertura{"inventario",
                       [](db::Connection& c, double) {
                           // The category does not update stock on entry, and the refusal over the
                           // inventory is expected all the same.
                           db::execSql(c, QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET atualiza_estoque_entrada = 'N' "
                                                         "WHERE sequencial_categoria_entrada = 3"));
                           // Saving the invoice's item may already have created material 9002, so
                           // it is inserted only when absent; a plain insert could then run into a
                           // duplicate key.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome) SELECT 9002, "
                                                         "'Embalagem' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM palun_mat.material "
                                                         "WHERE codigo_material = 9002)"));
                           // The inventory lists products while the invoice's item names a
                           // material; product 8802 is what connects the two.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) "
                                                         "VALUES (8802, 9002, 'Embalagem')"));
                           db::execSql(c, QStringLiteral("INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) "
                                                         "VALUES (81, 'Inventariado', 1)"));
                           db::execSql(c, QStringLiteral("INSERT INTO palun_pcp.parametros (codigo_empresa, utiliza_data_base_inventario) "
                                                         "VALUES (1, 0)"));
                           // The count ended on 10/03/2026, after the invoice's entry on
                           // 02/03/2026, which is what blocks the reopening. The id 44 also
                           // appears in the expected message.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_pcp.inventario (id_inventario, codigo_empresa, "
                                                         "codigo_almoxarifado, situacao, data_fim_contagem) VALUES (44, 1, 81, 2, "
                                                         "TO_DATE('10/03/2026','DD/MM/YYYY'))"));
                           db::execSql(c, QStringLiteral("INSERT INTO palun_pcp.inventario_produto VALUES (1, 44, 8802)"));
                       },
                       "Atenção! Não é possível Reabrir a Nota pois existe o Inventário 44 finalizado com data posterior a data de "
                       "Entrada da Nota."},
        CasoReabertura{"icms",
                       [](db::Connection& c, double) {
                           // The period from 01/03 to 31/03/2026 contains the entry date of 02/03,
                           // and the last date, 05/04/2026, marks the assessment as closed.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_fis.apuracao_icms VALUES (1, 1, TO_DATE('01/03/2026','DD/MM/YYYY'), "
                                                         "TO_DATE('31/03/2026','DD/MM/YYYY'), TO_DATE('05/04/2026','DD/MM/YYYY'))"));
                           // The same period without a closing date: PIS/COFINS is still open, so
                           // the message must name ICMS/IPI only.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_fis.apuracao_pis_cofins VALUES (1, 1, TO_DATE('01/03/2026','DD/MM/YYYY'), "
                                                         "TO_DATE('31/03/2026','DD/MM/YYYY'), NULL)"));
                       },
                       "Não é possível reabrir a nota porque a Apuração ICMS/IPI deste período já está fechada. Por favor, reabra a "
                       "apuração para prosseguir com a reabertura da Nota!"},
        CasoReabertura{"ambas",
                       [](db::Connection& c, double seq) {
                           // Gives the item a PIS value of 1.65 beside its ICMS, so that the
                           // invoice has a share in both assessments.
                           db::execSql(c, QStringLiteral("UPDATE palun_mat.item_entrada SET valor_pis_nfe = 1.65 WHERE sequencial_nota_entrada = :1"),
                                       {seq});
                           db::execSql(c, QStringLiteral("INSERT INTO palun_fis.apuracao_icms VALUES (1, 1, TO_DATE('01/03/2026','DD/MM/YYYY'), "
                                                         "TO_DATE('31/03/2026','DD/MM/YYYY'), TO_DATE('05/04/2026','DD/MM/YYYY'))"));
                           // Unlike in the "icms" case the closing date is filled here, and the
                           // message changes to the one naming both assessments.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_fis.apuracao_pis_cofins VALUES (1, 1, TO_DATE('01/03/2026','DD/MM/YYYY'), "
                                                         "TO_DATE('31/03/2026','DD/MM/YYYY'), TO_DATE('05/04/2026','DD/MM/YYYY'))"));
                       },
                       "Não é possível reabrir a nota porque as Apurações ICMS/IPI e PIS/COFINS deste período já estão fechadas. Por "
                       "favor, reabra as apurações para prosseguir com a reabertura da Nota!"},
        CasoReabertura{"aprovacao",
                       [](db::Connection& c, double seq) {
                           // Switches on the approval of payments, the setting under which the
                           // approved payable below stands in the way.
                           db::execSql(c, QStringLiteral("UPDATE palun.config_palun SET aprovacao_pagamento = 1"));
                           // The payable is tied to the invoice and already approved (A).
                           db::execSql(c, QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, "
                                                         "sequencial_nota_entrada, valor, origem, situacao_aprovacao) VALUES (61, 1, :1, 100, 'M', 'A')"),
                                       {seq});
                           // A return lot the refusal must leave untouched.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa) VALUES (66, 1)"));
                           db::execSql(c, QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, "
                                                         "nota_saida, serie, sequencial_pedido) VALUES (67, 1, 502, '1', 66)"));
                           // Occurrence 68 joins order 66 to the invoice under test, and through
                           // it lot 69 belongs to this invoice as well.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, "
                                                         "sequencial_pedido, operacao, sequencial_nota_entrada) VALUES (68, 66, 'R', :1)"),
                                       {seq});
                           // The lot's end date is left empty; the test's closing count finds the
                           // lot if the refused reopening has filled it.
                           db::execSql(c, QStringLiteral("INSERT INTO palun_ven.lote_devolucao (id_lote_devolucao, id_boletim_ocorrencia_dev) "
                                                         "VALUES (69, 68)"));
                       },
                       "Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da "
                       "aprovação para depois reabrir a nota!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FechamentoNota, AReopenedInvoiceIsOpenAgainWithoutItsWriteOff) {
    const double seq = notaGravada(1956, QStringLiteral("F"));
    // All three write-off columns are filled first, so that finding them empty afterwards proves
    // the reopening cleared them.
    exec(QStringLiteral("UPDATE palun_mat.nota_entrada SET usuario_baixa_divergencia = 'COMPRAS', data_baixa_divergencia = "
                        "TO_DATE('03/03/2026','DD/MM/YYYY'), justificativa_baixa_divergen = 'conferida' WHERE sequencial_nota_entrada = :1"),
         {seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // While the invoice is closed the key cannot be typed over; being disabled or being
        // read-only is equally acceptable.
        EXPECT_FALSE(d.DBEdit_ChaveAcessoNFe->isEnabled() && !d.DBEdit_ChaveAcessoNFe->ReadOnly());
        screen::click(d.b_conferir_nota);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Fechar Nota"));
        EXPECT_EQ(d.FecharNota1->Caption(), QStringLiteral("Fechar Nota"));
        // After the reopening the detail is in operation D and its fields accept typing again, so
        // the user can go on editing without leaving and coming back.
        EXPECT_EQ(d.Tipo_Operacao, QStringLiteral("D"));
        EXPECT_FALSE(d.DBEdit4->ReadOnly());
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(situacaoGravada(seq), QStringLiteral("A"));
    // The three conditions stand in one WHERE, so the count is 1 only if every one of the columns
    // is empty.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1 AND "
                                   "usuario_baixa_divergencia IS NULL AND data_baixa_divergencia IS NULL AND "
                                   "justificativa_baixa_divergen IS NULL"),
                    {seq}),
              1);
}

TEST_F(FechamentoNota, AFailedCloseShowsItsOwnErrorEvenWhenPuttingThePreviousSituationBackFailsToo) {
    const double seq = notaGravada(1956);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        bool fechamentoFalhou = false;
        // Makes two commits in a row fail. The one that carries situation F throws first and sets
        // the flag; after that, the commit meant to put the previous situation back throws too.
        // Until the flag is set, commits in any other situation go through.
        d.OnCommit = [&](bool) {
            const QString sit = nota().FieldByName(QStringLiteral("SITUACAO")).AsString();
            if (sit == QLatin1String("F")) {
                fechamentoFalhou = true;
                throw core::Exception(QStringLiteral("Falha ao gravar o fechamento"));
            }
            if (fechamentoFalhou) throw core::Exception(QStringLiteral("Falha ao gravar a situação anterior"));
        };
        screen::click(d.b_conferir_nota);
        // A single error: the failure while restoring must neither replace the close's own message
        // nor be reported beside it.
        ASSERT_EQ(errors.size(), 1) << errors.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(errors[0], QStringLiteral("Falha ao gravar o fechamento"));
        errors.clear();
        // Although saving the previous situation failed, the dataset shows A again, in step with
        // the table.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
        // Neither of the failed commits may leave a transaction open, or the work that follows
        // would become part of it.
        EXPECT_FALSE(nota().database().InTransaction());
        EXPECT_EQ(situacaoGravada(seq), QStringLiteral("A"));
        // Removed before leaving, so that nothing the exit saves meets the failing hook, which
        // also refers to a local variable of this handler.
        d.OnCommit = nullptr;
        // The dataset still counts as changed after the failed saves, so an exit that asks is
        // answered with No and the stored A stays.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
        dialogs().clear();
    });
    EXPECT_EQ(situacaoGravada(seq), QStringLiteral("A"));
}

TEST_F(FechamentoNota, TheSaveClosesTheInvoiceAndNovoStopsOnDivergences) {
    const double fechada = notaGravada(1956);
    // Its only item of 40.00 falls short of the products total of 100.00, so the close started by
    // Novo ends in D.
    const double divergente = testing_support::grava(banco->conn(), {.sequencial = 9157, .numero = 1957},
                                                     {testing_support::ItemEntrada{.valorTotal = 40}});
    abreLista();
    posiciona(fechada);
    // The header's save alone closes the invoice; the close button is not touched.
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) { screen::click(d.B_Grava); });
    EXPECT_EQ(situacaoGravada(fechada), QStringLiteral("F"));

    posiciona(divergente);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // Novo closes the invoice first; what the close finds keeps it on screen.
        esperaDivergencias();
        screen::click(d.B_Novo);
        // Still editing the same record: had Novo gone on, the dataset would stand on a new
        // invoice with another sequence number.
        EXPECT_EQ(nota().State(), db::DataSetState::Edit);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), divergente);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("D"));
        // Queued only now, after Novo, because the question belongs to the exit and not to the
        // stopped Novo.
        dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(situacaoGravada(divergente), QStringLiteral("D"));
    // The finding is also stored with both amounts as text with a decimal comma: valor_a is the
    // header's 100,00 and valor_b the items' 40,00. The single row shows that closing did not
    // record it twice.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_divergencia WHERE sequencial_nota_entrada = :1 "
                                   "AND tipo = 'O' AND valor_a = '100,00' AND valor_b = '40,00'"),
                    {divergente}),
              1);
}

// The save's validation would close them: their situation was given elsewhere and stays.
TEST_F(FechamentoNota, ACancelledOrDeniedInvoiceIsSavedInItsSituation) {
    const double cancelada = notaGravada(1956, QStringLiteral("C"));
    const double denegada = notaGravada(1957, QStringLiteral("R"));
    abreLista();
    // Both situations go through one open list, each invoice being positioned, saved and checked
    // in turn.
    for (const auto& [seq, situacao] : {std::pair{cancelada, "C"}, std::pair{denegada, "R"}}) {
        posiciona(seq);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) { screen::click(d.B_Grava); });
        EXPECT_EQ(situacaoGravada(seq), QLatin1String(situacao));
        // The save must leave no findings behind either, not only keep the situation.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_divergencia WHERE sequencial_nota_entrada = :1"),
                        {seq}),
                  0);
    }
}

TEST_F(FechamentoNota, AnInvoiceWhoseOwnNFeWasCancelledIsSavedCancelled) {
    const double seq = notaGravada(1956);
    exec(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao) VALUES (80, 1, 'C')"));
    // The link to NF-e 80, which is cancelled, is all that sets this invoice apart from the one
    // that the save closes as F in the test above.
    exec(QStringLiteral("UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 80 WHERE sequencial_nota_entrada = :1"), {seq});
    QString situacaoNfe;
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // Asks about a second invoice, created on the spot, and not the one on screen. The answer
        // comes back through the first argument, which starts out empty.
        d.retornaSituacaoNfe(situacaoNfe, notaGravada(1957));
        EXPECT_EQ(situacaoNfe, QStringLiteral("D"));  // no NF-e of its own
        screen::click(d.B_Grava);
    });
    // The NF-e's cancellation wins over the validation, which would have closed an invoice without
    // findings.
    EXPECT_EQ(situacaoGravada(seq), QStringLiteral("C"));
}

}  // namespace
