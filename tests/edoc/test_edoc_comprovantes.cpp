// The manager's delivery receipts and stub list through the receipts dialog, the undo of the CT-e
// billing, and the user's printer preference kept between two openings.
#include "GerenciadorEDoc.h"
#include "edoc/U_eDoc_Impressao_Comprovantes.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/Report.h"

namespace {

// The fixture replaces the program's printer with a recorder. A printed report leaves its name in
// relatorios and, at the same index, its pages in paginas, each page being the list of texts on
// it. A test seeds invoices with nota(), queues the dialog's answer with dialogo(), opens the
// manager with lista() and clicks the button, then reads the two lists.
class Comprovantes : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // DefineImpressora returns the printer function it replaces, kept here so that TearDown
        // can put it back. The recorder captures this, so it must not outlive the fixture: a later
        // print would write into a destroyed object.
        impressoraAntes = DefineImpressora([this](report::Report& r) {
            // The report is laid out here, so the page counts and texts that the tests check come
            // from its own paging.
            const report::Document doc = r.generate();
            relatorios << r.name;
            QList<QStringList> p;
            for (const report::Page& pagina : doc.pages) p << pagina.texts();
            paginas << p;
        });
        // Ties the user COMPRAS to entity 32900, the id under which the printer preference test
        // looks for the row in usuario_preferencias.
        sql(QStringLiteral("UPDATE palun_rh.funcionario SET id_entidade = 32900 WHERE username = 'COMPRAS'"));
    }
    // The old printer goes back before the base is torn down, so the recorder is out of use while
    // the fixture's members still exist.
    void TearDown() override {
        DefineImpressora(std::move(impressoraAntes));
        GerenciadorEDoc::TearDown();
    }
    // Invoice `id` (number `numero`) on loading list 32001 with `itens` item lines.
    void nota(int id, int numero, const char* situacao, int itens, double valor = 1234.56) {
        // :3 stands twice in the statement and takes one value, the invoice number: it is both the
        // document number and the offset of the creation date. Invoices 501 and 502 are therefore
        // dated one day apart.
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, data_criacao, "
                           "tipo_documento, especie, serie, numero_documento, nome_dest, cnpj_cpf_dest, valor_total) "
                           "VALUES (:1, 1, 1, :2, 1, TRUNC(SYSDATE) - 5 + :3, 1, 'NFE', '1', :3, 'Açougue Central Ltda', '12345678000199', :4)"),
            {id, QString::fromLatin1(situacao), numero, valor});
        // Item ids are built from the invoice id: 32001 with 27 lines gives 3200101 to 3200127,
        // clear of 3200201, where invoice 32002 starts. The text "Corte n" is what the page test
        // counts.
        for (int i = 1; i <= itens; ++i)
            sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, total_item) "
                               "VALUES (:1, :2, :3, :4, 'KG', 1, 10)"),
                {id * 100 + i, id, QString::number(i), QStringLiteral("Corte %1").arg(i)});
        // The order takes the invoice's id as its own number, so 32001 can mean invoice, order or
        // loading list, depending on the column.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) VALUES (:1, 1, 32001, 0)"), {id});
        // This row joins order and invoice; :1 fills the row's id, the order and the invoice
        // alike. Without it nothing in the seeded data would lead from loading list 32001 to the
        // invoice.
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal) "
                           "VALUES (:1, 1, :2, :1, :1)"),
            {id, numero});
    }
    // The loading list's manager with every invoice ticked; `passo` drives it.
    void lista(const std::function<void(TF_eDoc&)>& passo) {
        gerenciaRomaneio({32001}, [&](TF_eDoc& f) {
            marcaTodos(f.Q_Romaneio);
            passo(f);
        });
    }
    // The receipts dialog answered: the boxes as given, then `botao` ("imprime", "visualiza", "sair").
    void dialogo(bool entrega, bool canhotos, const char* botao) {
        // This only queues the answer: the dialog opens inside the later click on btnComprovantes,
        // so dialogo() must be called before that click. By then this call has returned, which is
        // why the arguments are captured by copy; botao must point to text that still exists, as a
        // literal does.
        modal().expect(QStringLiteral("F_eDoc_Impressao_Comprovantes"), [=](ui::Form& form) {
            auto& d = static_cast<TF_eDoc_Impressao_Comprovantes&>(form);
            EXPECT_EQ(d.Caption(), QStringLiteral("Impressão Comprovantes"));
            // A click toggles the box, so it is made only when the state differs from the wanted
            // one. The result then does not depend on how the dialog opens.
            if (d.cbxComprovanteEntrega->Checked() != entrega) screen::click(d.cbxComprovanteEntrega);
            if (d.cbxRelacaoCanhotos->Checked() != canhotos) screen::click(d.cbxRelacaoCanhotos);
            const QString b = QLatin1String(botao);
            // A name other than "imprime" or "visualiza" falls through to the leave button.
            screen::click(b == QLatin1String("imprime") ? d.B_Imprime : b == QLatin1String("visualiza") ? d.B_Visualiza : d.B_Sair);
        });
    }

    QStringList relatorios;
    QList<QList<QStringList>> paginas;
    // Filled in SetUp and moved out in TearDown, so it holds the former printer only between the
    // two.
    ImpressoraFn impressoraAntes;
};

// 27 lines give pages of 13, 13 and 1; only the last shows the totals and the receipt's sentence.
TEST_F(Comprovantes, VinteESeteLinhasEmTresPaginas) {
    nota(32001, 501, "A", 27);
    // The payment receipt is switched on by a company parameter; without it the receipt heading
    // and sentence looked for below would have no reason to appear.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET imprime_recibo_pgto_entrega = 1 WHERE codigo_empresa = 1"));
    lista([&](TF_eDoc& f) {
        dialogo(true, false, "imprime");
        screen::click(f.btnComprovantes);
    });
    // An assertion that stops the test, because paginas[0] below would be out of range if nothing
    // had been printed.
    ASSERT_EQ(relatorios, QStringList{QStringLiteral("ppComprovante")});
    const QList<QStringList>& p = paginas[0];
    ASSERT_EQ(p.size(), 3);
    const int linhasPorPagina[] = {13, 13, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        // Counts the texts that start with "Corte ", one for each item line that nota() wrote: 13
        // + 13 + 1 = 27, so no line is lost or printed twice at a page break.
        EXPECT_EQ(int(std::count_if(p[i].begin(), p[i].end(), [](const QString& t) { return t.startsWith(QLatin1String("Corte ")); })), linhasPorPagina[i]);
        EXPECT_TRUE(p[i].contains(QStringLiteral("1a. Via")));
        EXPECT_TRUE(p[i].contains(QStringLiteral("Página %1/3").arg(i + 1)));
        // The comparison with i == 2 checks both ways: the total must stand on the third page and
        // must be missing from the first two.
        EXPECT_EQ(p[i].contains(QStringLiteral("Valor Total")), i == 2);
        EXPECT_TRUE(p[i].contains(QStringLiteral("RECIBO DE PAGAMENTO NA ENTREGA")));
    }
    // The sentence, however it wraps, names the client and the total in Brazilian form.
    const QString pagina = p[2].join(QLatin1Char(' '));
    // indexOf gives -1 when the sentence is missing, hence the check for 0 or more before mid()
    // cuts the text there. The client and the total are looked for from that point on, so the same
    // words higher up on the page cannot satisfy the test.
    const int frase = int(pagina.indexOf(QStringLiteral("Recebemos de ")));
    ASSERT_GE(frase, 0);
    EXPECT_TRUE(pagina.mid(frase).contains(QStringLiteral("no valor total de R$ 1.234,56"))) << pagina.toStdString();
    EXPECT_TRUE(pagina.mid(frase).contains(QStringLiteral("Açougue Central Ltda")));
    // The invoice's order is kept for the stubs.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 13 AND numero = 32001")), 1);
}

// The slaughter lots go on a page of their own; an invoice without lines gets none and is logged.
TEST_F(Comprovantes, RastreabilidadeEmNovaPaginaENotaSemItens) {
    nota(32001, 501, "A", 2);
    nota(32002, 502, "A", 0);
    // The payment receipt is switched on here as well, so that its absence at the end is due to
    // the slaughter lots and not to the parameter.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET imprime_recibo_pgto_entrega = 1 WHERE codigo_empresa = 1"));
    // The lot belongs to invoice 32001. Its amount on the page is weight times unit price: 120.5 x
    // 20 = 2410, printed as 2.410,00.
    sql(QStringLiteral("INSERT INTO palun_ven.comprovante_rastreabilidade (id_comprovante_rastreabilidade, id_nota_fiscal, lote_abate, especie, "
                       "sequencia, quantidade, produto, peso, valor_unitario) VALUES (32001, 32001, 'L-4471', 'Bovino', 1, 1, 'Traseiro', 120.5, 20)"));
    lista([&](TF_eDoc& f) {
        dialogo(true, false, "imprime");
        screen::click(f.btnComprovantes);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Nota 502 sem itens para o comprovante.")));
    });
    // Two invoices were ticked but one report is expected, since invoice 502 has no lines. Its two
    // pages are the items and the slaughter lots.
    ASSERT_EQ(paginas.size(), 1);
    const QList<QStringList>& p = paginas[0];
    ASSERT_EQ(p.size(), 2);
    EXPECT_FALSE(p[0].contains(QStringLiteral("RASTREABILIDADE")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("RASTREABILIDADE")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("L-4471")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("2.410,00")));
    // With slaughter lots the payment receipt is left off.
    for (const QStringList& pagina : p) EXPECT_FALSE(pagina.contains(QStringLiteral("RECIBO DE PAGAMENTO NA ENTREGA")));
}

// A typing invoice is refused and named; the other one's receipt and stub are printed.
TEST_F(Comprovantes, NotaEmDigitacaoFicaForaEAOutraImprime) {
    nota(32001, 501, "D", 1);
    nota(32002, 502, "A", 1);
    // The message is queued before the click that raises it. It must name 501, the invoice with
    // situation D, and carry the second line because 502 is still printed.
    dialogs().expect(QStringLiteral("Os Documentos 501 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\n"
                                    "OS outros Documentos Selecionados foram impressos!"));
    lista([&](TF_eDoc& f) {
        dialogo(true, true, "imprime");
        screen::click(f.btnComprovantes);
    });
    // With both boxes ticked the receipts come first and the stubs second, so paginas[0] holds the
    // receipt and paginas[1] the stub list. contains() on a list of texts matches a whole text, so
    // "502" has to stand in a text of its own.
    ASSERT_EQ(relatorios, (QStringList{QStringLiteral("ppComprovante"), QStringLiteral("ppCanhotos")}));
    EXPECT_TRUE(paginas[0][0].contains(QStringLiteral("502")));
    EXPECT_FALSE(paginas[0][0].contains(QStringLiteral("501")));
    EXPECT_TRUE(paginas[1][0].contains(QStringLiteral("502")));
    EXPECT_FALSE(paginas[1][0].contains(QStringLiteral("501")));

    // All refused: the warning has no second line and no dialog opens.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = 32002"));
    dialogs().expect(QStringLiteral("Os Documentos 501, 502 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"));
    // No dialogo() is queued for this click, because with both invoices in typing the receipts
    // dialog must not open.
    lista([&](TF_eDoc& f) { screen::click(f.btnComprovantes); });
    EXPECT_FALSE(dialogs().messages().back().text.contains(QStringLiteral("OS outros")));
    // The two reports are the ones from the first half of the test; the refused run added none.
    EXPECT_EQ(relatorios.size(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The dialog: both boxes cleared is refused and the dialog stays; leaving after a change prints
// nothing; "Visualiza" previews.
TEST_F(Comprovantes, DialogoDeComprovantes) {
    nota(32001, 501, "A", 1);
    lista([&](TF_eDoc& f) {
        modal().expect(QStringLiteral("F_eDoc_Impressao_Comprovantes"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDoc_Impressao_Comprovantes&>(form);
            // A click toggles, and the refusal expected below needs both boxes clear, so these two
            // clicks rely on the dialog opening with both ticked.
            screen::click(d.cbxComprovanteEntrega);
            screen::click(d.cbxRelacaoCanhotos);
            dialogs().expect(QStringLiteral("Não foi selecionado uma opção para impressão!"));
            screen::click(d.B_Imprime);
            // The refusal must not close the dialog: it has no modal result yet and can still be
            // left with B_Sair.
            EXPECT_FALSE(d.modalDone());
            screen::snapshot(&form, QStringLiteral("edoc_impressao_comprovantes"));
            screen::click(d.B_Sair);
        });
        screen::click(f.btnComprovantes);
    });
    EXPECT_TRUE(relatorios.isEmpty());

    lista([&](TF_eDoc& f) {
        dialogo(true, true, "visualiza");
        // Two previews are queued in the order in which they must open, the delivery receipt and
        // then the stub list. Each one has to be given a modal result, or the click on
        // btnComprovantes would not return.
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            EXPECT_TRUE(static_cast<TF_Preview&>(p).ppViewer1->document().pages.at(0).findText(QStringLiteral("COMPROVANTE DE ENTREGA")));
            screen::snapshot(&p, QStringLiteral("edoc_comprovante_entrega"));
            p.setModalResult(ui::mrOk);
        });
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            EXPECT_TRUE(static_cast<TF_Preview&>(p).ppViewer1->document().pages.at(0).findText(QStringLiteral("RELAÇÃO DE CANHOTOS")));
            screen::snapshot(&p, QStringLiteral("edoc_canhotos"));
            p.setModalResult(ui::mrOk);
        });
        screen::click(f.btnComprovantes);
    });
    // A preview must not reach the printer function, so the recorder stays empty although both
    // documents were built.
    EXPECT_TRUE(relatorios.isEmpty());
    EXPECT_TRUE(modal().allRun());
}

// The preference: the list trimmed of blanks, the stored printer chosen, the printer line only for
// another entry than the first; a user without a row gets one when the screen closes.
TEST_F(Comprovantes, PreferenciaDeImpressora) {
    // The list is separated by semicolons. The blank middle entry is dropped, so B is at index 1
    // in the combo and not at 2.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET impressoras_edoc = 'A; ;B' WHERE codigo_empresa = 1"));
    gerencia(9002, [&](TF_eDoc& f) {
        EXPECT_FALSE(f.chkUtilizarGerenciador->Checked());
        EXPECT_FALSE(f.ComboBoxImpressoras->isVisible());
    });
    // Read after gerencia() has returned, because the row is written when the screen closes.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.usuario_preferencias WHERE id_entidade = 32900 AND utiliza_impressao_edoc = 0")), 1);

    sql(QStringLiteral("UPDATE palun.usuario_preferencias SET utiliza_impressao_edoc = 1, impressora = 'B' WHERE id_entidade = 32900"));
    gerencia(9002, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.chkUtilizarGerenciador->Checked());
        EXPECT_EQ(f.ComboBoxImpressoras->Items(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(f.ComboBoxImpressoras->ItemIndex(), 1);
        TNFe nfe;
        f.adicionarImpressoraTX2(nfe);
        EXPECT_EQ(nfe.NFe, QStringList{QStringLiteral("impressora=B")});
        // Setting the index from code is not a user's choice, so the activated signal is emitted
        // by hand to run what follows such a choice. Entry 0 then adds no printer line to the
        // text.
        f.ComboBoxImpressoras->setItemIndex(0);
        emit f.ComboBoxImpressoras->activated(0);
        TNFe padrao;
        f.adicionarImpressoraTX2(padrao);
        EXPECT_TRUE(padrao.NFe.isEmpty());
    });
    // The choice made in the combo replaced the stored B when the screen closed, although entry 0
    // writes no line into the document.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT impressora FROM palun.usuario_preferencias WHERE id_entidade = 32900")).toString(),
              QStringLiteral("A"));

    // A stored printer the list no longer has: the first entry.
    sql(QStringLiteral("UPDATE palun.usuario_preferencias SET impressora = 'C' WHERE id_entidade = 32900"));
    gerencia(9002, [&](TF_eDoc& f) { EXPECT_EQ(f.ComboBoxImpressoras->ItemIndex(), 0); });
    // Three openings and still one row: an existing preference is updated and no second one is
    // inserted.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.usuario_preferencias WHERE id_entidade = 32900")), 1);
}

// Both CT-e start in typing and are tied to trip 32001 and to its order. faturados() counts those
// that still have the trip order, so 2 means untouched and 0 means that neither is billed any
// more.
class DesfazFaturamentoCTe : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem (id_cte_viagem, descricao) VALUES (32001, 'Viagem 32001')"));
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido) VALUES (32001, 32001, 32001)"));
        // The undo accepts only CT-e in typing, so both are put in situation D; the two trip
        // columns are what it has to clear.
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'D', id_cte_viagem = 32001, id_cte_viagem_pedido = 32001 WHERE id_cte IN (9201, 9202)"));
    }
    int faturados() {
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte WHERE id_cte IN (9201, 9202) AND id_cte_viagem_pedido IS NOT NULL"));
    }
};

TEST_F(DesfazFaturamentoCTe, SemPermissaoNadaMuda) {
    // The button is still visible without the permission, as the test checks; the refusal comes at
    // the click, and both CT-e keep their trip order.
    sql(QStringLiteral("UPDATE palun_rh.funcionario SET cte_permitir_faturar = 0 WHERE username = 'COMPRAS'"));
    dialogs().expect(QStringLiteral("não tem Permissão para Manifestar um CTe"));
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.btnDesfazerFaturamentoCTe->isVisible());
        marcaTodos(f.Q_Cte);
        screen::click(f.btnDesfazerFaturamentoCTe);
    });
    EXPECT_EQ(faturados(), 2);
}

// The second CT-e fails: the first stays undone, the buttons are back, the rows ticked again and
// the failure reaches the screen's handler.
TEST_F(DesfazFaturamentoCTe, FalhaNoSegundoMantemOPrimeiroDesfeito) {
    // With neither trip order nor invoice, 9202 has nothing to undo and its step fails.
    // faturados() is thus 1 before the click, and the 0 at the end shows that 9201 was undone and
    // kept so.
    sql(QStringLiteral("UPDATE palun_fis.cte SET id_cte_viagem_pedido = NULL, id_nota_fiscal = NULL WHERE id_cte = 9202"));
    dialogs().expect(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"), ui::mrYes);
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        marcaTodos(f.Q_Cte);
        screen::click(f.btnDesfazerFaturamentoCTe);
        EXPECT_TRUE(f.btnEnvia->isEnabled());
        int marcados = 0;
        // SEL is 1 on a ticked row and 0 otherwise, so the sum over the list is the number of
        // ticked rows.
        for (f.Q_Cte.First(); !f.Q_Cte.Eof(); f.Q_Cte.Next()) marcados += int(f.Q_Cte.FieldByName(QStringLiteral("SEL")).AsInteger());
        EXPECT_EQ(marcados, 2);
    });
    EXPECT_EQ(faturados(), 0);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte WHERE id_cte = 9201 AND id_cte_viagem IS NULL")), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("CTe 9202 não está faturado"))) << errors[0].toStdString();
}

// A CT-e not in typing is refused before anything changes; a CT-e of a shipment loses its invoice too.
TEST_F(DesfazFaturamentoCTe, SomenteEmDigitacaoEComRomaneio) {
    sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'A' WHERE id_cte = 9202"));
    dialogs().expect(QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"));
    gerenciaCTe({9201, 9202}, [&](TF_eDoc& f) {
        marcaTodos(f.Q_Cte);
        screen::click(f.btnDesfazerFaturamentoCTe);
    });
    // One authorised CT-e blocks the whole selection: 9201 is in typing and could be undone alone,
    // yet it keeps its trip order too.
    EXPECT_EQ(faturados(), 2);

    sql(QStringLiteral("UPDATE palun_fis.cte SET id_nota_fiscal = 9001 WHERE id_cte = 9201"));
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        // The check query is replaced by one constant row that names trip 32001, and the undo is
        // called directly instead of through the button. This puts 9201 on the path of a CT-e that
        // has both an invoice and a trip, where both columns must end null.
        f.Q_VerificaFat_NFe_CTe.Close();
        f.Q_VerificaFat_NFe_CTe.SQL().setText(QStringLiteral("SELECT 32001 id_cte_viagem FROM dual"));
        f.Q_VerificaFat_NFe_CTe.Open();
        f.desfaturarCTe(0, 9201);
    });
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte WHERE id_cte = 9201 AND id_nota_fiscal IS NULL "
                                          "AND id_cte_viagem_pedido IS NULL")),
              1);
}

}  // namespace
