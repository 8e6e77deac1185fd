// The documents an invoice refers to, added from its "Documentos Relacionados" tab through the
// reference dialog as a clerk does: outgoing invoices one by one or by loading list, purchase
// invoices with a manual apportionment, cattle receipts, producer invoices and CT-e documents.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "entry/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "frame/Rotinas.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/DateTime.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;
using Dialogo = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

// Shared data and steps for the reference tests. A test stores an invoice of one document kind,
// opens its documents tab and adds references through the dialog; it then checks the grid on the
// form and, after altera, the rows of nota_entrada_documentos. The helpers queue the dialog's
// handler before the click that opens it.
class DocumentosRelacionados : public DetalheNotaEntrada {
protected:
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        // Lets invoices of category 3 relate documents and have them typed by hand.
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET relacionar_documentos = 1, permitir_digitacao_manual = 1 "
                           "WHERE sequencial_categoria_entrada = 3"));
        // Read before the inserts below, because the carrier has to be tied to the supplier's own
        // entity for list 700 to be accepted.
        entidadeFornecedor = conta(QStringLiteral("SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1"));
        // The carrier of supplier 1 (the same entity) carried loading list 700; list 710 is another's.
        sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social) "
                           "VALUES (901, :1, 'Frota Paulista')"),
            {entidadeFornecedor});
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, data, sequencial_transportadora, placa, uf_placa) "
                           "VALUES (700, TO_DATE('01/03/2026','DD/MM/YYYY'), 901, 'ABC1D23', 'SP')"));
        // List 710 has no carrier, and its one invoice goes to client 2. It therefore has no link
        // to supplier 1 on either side.
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, data) VALUES (710, TO_DATE('01/03/2026','DD/MM/YYYY'))"));
        // Of the three invoices on list 700, 8001 and 8002 can be referred to and 8003 is
        // cancelled, so the list should yield two references.
        saida(8001, 700);
        saida(8002, 700);
        saida(8003, 700, "C");  // cancelled
        saida(8004, 710, "A", 2);  // to a client that is not the supplier
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    // The number serves as the sequence too, as :1 appears twice in the statement. A test can
    // therefore type 8001 whichever of the two the dialog looks up.
    void saida(int numero, int romaneio, const char* situacao = "A", int cliente = 1) {
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, codigo_cliente, "
                           "data_emissao, situacao, sequencial_romaneio, valor_total) VALUES (:1, 1, :1, 'NF', '1', :2, "
                           "TO_DATE('01/03/2026','DD/MM/YYYY'), :3, :4, 500)"),
            {numero, cliente, QLatin1String(situacao), romaneio});
    }
    // A stored invoice of supplier 1 that refers to documents of the kind.
    double nota(int numero, const char* tipo, int rateioManual = 0, double total = 100) {
        // The key is 9100 plus the last two digits of the number: 5301 gives 9101. Two invoices
        // stored in one test must differ in those digits. The purchase invoices that tests store
        // themselves use 9203 and up, out of this range.
        const double seq = testing_support::grava(banco->conn(), {.sequencial = 9100.0 + numero % 100, .numero = numero, .valorTotal = total});
        // The kind decides which tab the dialog shows: "NS" the outgoing invoices, "NP" the
        // producer invoices, "RG" the cattle receipts and "CT" the CT-e documents. "NE" is used
        // for purchase invoices.
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET tipo_documentos_relacionados = :1, rateio_manual = :2 WHERE "
                           "sequencial_nota_entrada = :3"),
            {QLatin1String(tipo), rateioManual, seq});
        return seq;
    }
    void abreAba(TF_Nota_Entrada_Detalhe_Novo& d) { d.PageControl1->setCurrentIndex(d.tsDocumentosRelacionados->PageIndex()); }
    // Adds a reference through the dialog; step drives it.
    void adiciona(TF_Nota_Entrada_Detalhe_Novo& d, const std::function<void(Dialogo&)>& step) {
        // Capturing by reference is fine here, because the dialog opens and closes inside the
        // click two lines below, while step is still alive.
        modal().expect(QStringLiteral("F_Nota_entrada_Detalhe_Documento_Referenciados_Novo"),
                       [&](ui::Form& f) { step(static_cast<Dialogo&>(f)); });
        screen::click(d.b_addDocumentosRelacionados);
        // The global pointer has to be null again after the dialog closes; the next reference
        // opens a new one.
        EXPECT_EQ(F_Nota_entrada_Detalhe_Documento_Referenciados_Novo, nullptr);  // released
    }
    // Replaces the whole text and leaves the field. Without Ctrl+A the text would be added to a
    // value already there, such as the proposed apportionment. Leaving matters because the dialog
    // looks up and checks a value at that moment.
    void digita(QWidget* edit, const QString& texto) {
        screen::focus(edit);
        screen::press(Qt::Key_A, Qt::ControlModifier);
        screen::typeAndLeave(edit, texto);
    }
    // Leaves the dialog without saving what was typed.
    void desiste(Dialogo& r) {
        // Meant for a dialog with typed data: leaving it then asks whether to save. The answer has
        // to be queued before the click.
        dialogs().expect(QStringLiteral("Deseja gravar"), ui::mrNo);
        screen::click(r.B_Sair);
    }
    // The condition is spliced into the SQL as it stands, and the default counts every row of the
    // invoice. :1 is taken by the invoice, so a condition has to carry its values as literals.
    int linhas(double seq, const QString& condicao = QStringLiteral("1 = 1")) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_documentos WHERE sequencial_nota_entrada = :1 AND ") + condicao,
                     {seq});
    }
    // Moves the grid's own dataset and leaves it at the end. A test that then changes or deletes a
    // certain row has to locate it first. The kinds are sorted, so the result does not depend on
    // the order of the query.
    QStringList tiposNaGrade(TF_Nota_Entrada_Detalhe_Novo& d) {
        QStringList t;
        db::Query& q = *d.q_DocumentosRelacionados;
        for (q.First(); !q.Eof(); q.Next()) t << q.FieldByName(QStringLiteral("TIPO")).AsString();
        t.sort();
        return t;
    }
    // Entity of supplier 1, filled in by SetUp. Tests use it to tie a producer invoice or a CT-e
    // to the supplier.
    int entidadeFornecedor = 0;
};

// One loading list typed in the dialog becomes one reference for each of its valid invoices. The
// same open form then goes through changing a reference, loading the list again and a list that is
// refused.
TEST_F(DocumentosRelacionados, ALoadingListLeavesOneRowPerOutgoingInvoiceAndKeepsTheImportedRows) {
    const double seq = nota(5301, "NS");
    // A document the XML import named and did not find: no outgoing invoice, kind "I".
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada_documentos (id_nota_entrada_documentos, sequencial_nota_entrada, tipo, modelo, "
                       "numero_documento, serie, chave_acesso) VALUES (990, :1, 'I', 'NFE', '77', '1', '35260320304050000170550010000000771000000774')"),
        {seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        abreAba(d);
        EXPECT_FALSE(d.dbcomboTipo->isEnabled());  // the imported row is a document already
        adiciona(d, [&](Dialogo& r) {
            EXPECT_TRUE(r.ts_nota_saida->TabVisible());
            EXPECT_FALSE(r.ts_nota_entrada->TabVisible());
            // Just the list number is typed and no invoice number; saving then expands the list.
            digita(r.edt_romaneio_ns, QStringLiteral("700"));
            screen::snapshot(&r, QStringLiteral("documento-referenciado-romaneio"));
            screen::click(r.B_Grava);
        });
        // Two and not three: 8003 is on the list as well, but cancelled.
        EXPECT_EQ(linhas(seq, QStringLiteral("tipo = 'S' AND sequencial_romaneio = 700")), 2);
        EXPECT_EQ(linhas(seq, QStringLiteral("tipo IS NULL")), 0);  // no placeholder
        EXPECT_EQ(linhas(seq, QStringLiteral("tipo = 'I'")), 1);     // the import's row stays
        // The grid shows words where the table holds the codes 'I' and 'S'.
        EXPECT_EQ(tiposNaGrade(d), (QStringList{QStringLiteral("Inconsistência"), QStringLiteral("Saída"), QStringLiteral("Saída")}));
        screen::snapshot(&d, QStringLiteral("nota-documentos-relacionados"));
        // An outgoing-invoice reference is only deleted, never changed; the import's row is not changed either.
        db::Query& q = *d.q_DocumentosRelacionados;
        // tiposNaGrade left the dataset at its end, so the row has to be located before
        // B_modificaRef acts on it. ASSERT stops here if it is missing, as the dialog would
        // otherwise open on another row.
        ASSERT_TRUE(q.Locate(QStringLiteral("NOTA_SAIDA_RELACIONADA"), 8001));
        // Queued directly and not through adiciona, which would click the button that adds a
        // reference.
        modal().expect(QStringLiteral("F_Nota_entrada_Detalhe_Documento_Referenciados_Novo"), [&](ui::Form& f) {
            auto& r = static_cast<Dialogo&>(f);
            EXPECT_TRUE(r.ts_nota_saida->TabVisible());
            EXPECT_FALSE(r.B_Grava->isEnabled());
            EXPECT_FALSE(r.B_Novo->isEnabled());
            EXPECT_FALSE(r.edt_romaneio_ns->isEnabled());
            screen::click(r.B_Sair);
        });
        screen::click(d.B_modificaRef);
        // The search uses the word from the query, not the stored code 'I'.
        ASSERT_TRUE(q.Locate(QStringLiteral("TIPO"), QStringLiteral("Inconsistência")));
        // No dialog is queued for this click: the refusal has to come before the reference form
        // opens.
        dialogs().expect(QStringLiteral("Operação Não Permitida! Não é possível alterar este registro pois não foi encontrado no sistema"));
        screen::click(d.B_modificaRef);
        EXPECT_TRUE(dialogs().allAnswered());

        // The same loading list again: nothing is left to refer to.
        adiciona(d, [&](Dialogo& r) {
            // Both valid invoices of the list are referred to already. The list number itself is
            // accepted, and the refusal comes on saving and leaves the dialog open.
            digita(r.edt_romaneio_ns, QStringLiteral("700"));
            dialogs().expect(QStringLiteral("Não existem notas disponíveis para o romaneio informado!"));
            screen::click(r.B_Grava);
            EXPECT_TRUE(r.isVisible());
            desiste(r);
        });
        // A loading list the supplier neither carried nor shipped to is refused on leaving it.
        adiciona(d, [&](Dialogo& r) {
            // Queued before the typing, since digita leaves the field and the message comes up at
            // that moment.
            dialogs().expect(QStringLiteral("O Romaneio informado não foi transportado pela transportadora informada na nota"));
            digita(r.edt_romaneio_ns, QStringLiteral("710"));
            // The refused number must not stay in the record, where a later save would store it.
            EXPECT_TRUE(r.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).IsNull());
            desiste(r);
        });
        screen::click(d.B_Sair);
    });
    // The imported row and the two references of the first loading. The refused attempts left
    // nothing behind.
    EXPECT_EQ(linhas(seq), 3);
}

// Two invoices refer to the same outgoing invoice 8001. On a freight category the second one is
// refused, as the freight was charged already; on another category it is accepted.
TEST_F(DocumentosRelacionados, AnOutgoingInvoiceChargedByAnotherFreightInvoiceIsRefusedOnlyOnAFreightInvoice) {
    struct Caso {
        int frete;
        bool recusada;
    };
    // The flag also shifts the numbers, so the two passes do not collide: with frete 1 the
    // invoices are 5312 and 5313, with frete 0 they are 5310 and 5311.
    for (const Caso& c : {Caso{1, true}, Caso{0, false}}) {
        SCOPED_TRACE(c.frete);
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET frete = :1 WHERE sequencial_categoria_entrada = 3"), {c.frete});
        // The invoice that refers to 8001 first. In the freight pass its number has to appear in
        // the refusal.
        const double outra = nota(5310 + c.frete * 2, "NS");
        sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada_documentos (id_nota_entrada_documentos, sequencial_nota_entrada, "
                           "nota_saida_relacionada, tipo) VALUES (:1, :2, 8001, 'S')"),
            {900 + c.frete, outra});
        const double seq = nota(5311 + c.frete * 2, "NS");
        // The list stays open from the first pass to the second, so it is opened just once and
        // then moved to the new invoice.
        if (!F_Nota_Entrada_Novo) abreLista();
        posiciona(seq);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            abreAba(d);
            adiciona(d, [&](Dialogo& r) {
                // Leaving the number brings in the client's name and the loading list of the
                // invoice, 700, which the user did not type.
                digita(r.edt_numero_nota_ns, QStringLiteral("8001"));
                EXPECT_EQ(r.txt_numero_documento_ns->text(), QStringLiteral("Supermercados Bom Preço Ltda"));
                EXPECT_EQ(r.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger(), 700);
                // In the freight pass the message ends in "NF-5312-1 do dia 02/03/2026": species,
                // number, series and date of the other invoice.
                if (c.recusada)
                    dialogs().expect(QStringLiteral("Não é permitido referenciar esta nota de saída neste documento de frete pois ela está "
                                                    "sendo referenciada no documento NF-") +
                                     QString::number(5310 + c.frete * 2) + QStringLiteral("-1 do dia 02/03/2026"));
                screen::click(r.B_Grava);
                EXPECT_EQ(r.isVisible(), c.recusada);
                if (c.recusada) desiste(r);
            });
            screen::click(d.B_Sair);
        });
        // In the second pass the reference is stored although the other invoice keeps its own, so
        // sharing an outgoing invoice is not refused as such.
        EXPECT_EQ(linhas(seq, QStringLiteral("nota_saida_relacionada = 8001 AND tipo = 'S'")), c.recusada ? 0 : 1);
    }
}

// The invoice is worth 100. The first document takes 60, the second is refused with 40,01, which
// would make 100,01, and accepted with 40,00, which makes exactly 100.
TEST_F(DocumentosRelacionados, AManualApportionmentOfExactlyTheTotalPassesAndOneCentMoreIsRefused) {
    // These two are the purchase invoices to be referred to; the invoice being changed is stored
    // below with manual apportionment on.
    testing_support::grava(banco->conn(), {.sequencial = 9203, .numero = 3103});
    testing_support::grava(banco->conn(), {.sequencial = 9204, .numero = 3104});
    const double seq = nota(5320, "NE", 1, 100);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        abreAba(d);
        EXPECT_TRUE(d.checkRateioManual->Checked());
        adiciona(d, [&](Dialogo& r) {
            EXPECT_TRUE(r.DBEditValorRateio->isVisible());
            EXPECT_DOUBLE_EQ(r.MainTable->FieldByName(QStringLiteral("VALOR_RATEIO")).AsFloat(), 100);  // nothing apportioned yet
            // The supplier is typed by tax number and goes in before the invoice number, which is
            // then looked up to give the sequence 9203.
            digita(r.edt_fornecedor_cliente_ne, QStringLiteral("20304050000170"));
            EXPECT_EQ(r.txt_fornecedor_cliente_ne->text(), QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda"));
            digita(r.edt_numero_nota_ne, QStringLiteral("3103"));
            EXPECT_EQ(r.nota_entrada_relacionada.toDouble(), 9203);
            // Zero takes the place of the proposed 100, and saving has to refuse it as if nothing
            // had been filled in.
            digita(r.DBEditValorRateio, QStringLiteral("0"));
            dialogs().expect(QStringLiteral("é obrigatório preencher o Valor de Rateio!"));
            screen::click(r.B_Grava);
            digita(r.DBEditValorRateio, QStringLiteral("60,00"));
            screen::snapshot(&r, QStringLiteral("documento-referenciado-rateio"));
            screen::click(r.B_Grava);
        });
        adiciona(d, [&](Dialogo& r) {
            EXPECT_DOUBLE_EQ(r.MainTable->FieldByName(QStringLiteral("VALOR_RATEIO")).AsFloat(), 40);  // what is still pending
            digita(r.edt_fornecedor_cliente_ne, QStringLiteral("20304050000170"));
            digita(r.edt_numero_nota_ne, QStringLiteral("3104"));
            digita(r.DBEditValorRateio, QStringLiteral("40,01"));
            // The message quotes the 60 stored so far, not the 100,01 that the new share would
            // lead to.
            dialogs().expect(QStringLiteral("Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ 60 ultrapassou o valor da "
                                            "nota Fiscal R$ 100"));
            screen::click(r.B_Grava);
            EXPECT_TRUE(r.isVisible());
            // The dialog stayed open after the refusal, so the share is corrected in place and the
            // other fields need not be typed again.
            digita(r.DBEditValorRateio, QStringLiteral("40,00"));
            screen::click(r.B_Grava);
            EXPECT_FALSE(r.isVisible());
        });
        EXPECT_EQ(tiposNaGrade(d), (QStringList{QStringLiteral("Entrada"), QStringLiteral("Entrada")}));
        // With documents in the grid, the choice between manual and automatic apportionment is
        // locked.
        EXPECT_FALSE(d.checkRateioManual->isEnabled());
        screen::click(d.B_Sair);
    });
    // Compared in cents as a whole number: 60,00 and 40,00 give 10000. This avoids comparing
    // fractions.
    EXPECT_EQ(conta(QStringLiteral("SELECT SUM(valor_rateio) * 100 FROM palun_mat.nota_entrada_documentos WHERE sequencial_nota_entrada = :1"),
                    {seq}),
              10000);
}

// A share below zero is refused: -10,00 and 110,00 would add up to the total of 100,00.
TEST_F(DocumentosRelacionados, AManualShareBelowZeroIsRefused) {
    testing_support::grava(banco->conn(), {.sequencial = 9205, .numero = 3105});
    const double seq = nota(5321, "NE", 1, 100);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        abreAba(d);
        adiciona(d, [&](Dialogo& r) {
            digita(r.edt_fornecedor_cliente_ne, QStringLiteral("20304050000170"));
            digita(r.edt_numero_nota_ne, QStringLiteral("3105"));
            digita(r.DBEditValorRateio, QStringLiteral("-10,00"));
            // Makes sure the minus sign got through the field. If the control had dropped it, the
            // share would be a valid 10,00 and the test would check something else.
            ASSERT_DOUBLE_EQ(r.MainTable->FieldByName(QStringLiteral("VALOR_RATEIO")).AsFloat(), -10);
            dialogs().expect(QStringLiteral("Atenção! O Valor de Rateio não pode ser negativo!"));
            screen::click(r.B_Grava);
            // The message has to have appeared before the prompt of desiste is queued; otherwise
            // the two could be mixed up.
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_TRUE(r.isVisible());
            desiste(r);
        });
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(linhas(seq, QStringLiteral("1 = 1")), 0);
}

// An access key of a producer's NF-e: state 35, March 2026, model 55, series 1, number 123.
QString chaveProdutor(const QString& emitente) {
    // The base has 43 digits: state and month 352603, the issuer's 14 digits, then model 55,
    // series 001, number 000000123, emission type 1 and the code 12345678. The issuer must
    // therefore come with exactly 14 digits.
    const QString base = QStringLiteral("352603") + emitente + QStringLiteral("55001000000123112345678");
    // The check digit is worked out over the 43 digits and makes the key 44 digits long.
    return base + DigitoModulo11(base, 9, false);
}

// Two keys that differ in the issuer and its check digit. The one with another company's number is
// refused on saving, the one with the rancher's own is stored.
TEST_F(DocumentosRelacionados, AProducerKeyIsAcceptedOnlyWithTheRanchersOwnTaxNumber) {
    // Entity 4, the demo's rancher, with his farm.
    sql(QStringLiteral("UPDATE palun_ven.entidade SET codigo_entidade = 4004 WHERE id_entidade = 4"));
    // The type and the link below mark entity 4 as a rancher.
    sql(QStringLiteral("INSERT INTO palun_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (5, 5, 'Pecuarista')"));
    sql(QStringLiteral("INSERT INTO palun_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES (4, 5)"));
    // Read from the demo data, so the expected farm is not a fixed number in the test.
    const int propriedade = conta(QStringLiteral("SELECT MIN(id_propriedade_rural) FROM palun_pec.propriedade_rural WHERE id_entidade = 4"));
    struct Caso {
        const char* emitente;
        bool aceita;
    };
    abreLista();
    // The rancher's number has eleven digits and is filled up with three zeros on the left to the
    // fourteen the key needs: 00012345678909.
    for (const Caso& c : {Caso{"11222333000181", false}, Caso{"00012345678909", true}}) {
        SCOPED_TRACE(c.emitente);
        const QString chave = chaveProdutor(QLatin1String(c.emitente));
        // Shows that the key is well formed for its own issuer. The refusal further down can then
        // come just from comparing that issuer with the rancher, not from a bad digit, date,
        // series or number.
        ASSERT_TRUE(ValidaChaveAcesso(chave, 35, QLatin1String(c.emitente), core::TDateTime::fromParts(2026, 3, 2), 55, 1, 123, {}).isEmpty());
        const double seq = nota(c.aceita ? 5331 : 5330, "NP");
        posiciona(seq);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            abreAba(d);
            adiciona(d, [&](Dialogo& r) {
                ASSERT_TRUE(r.TabNP->TabVisible());
                db::Query& linha = *r.MainTable;
                // A new producer reference starts as a paper invoice, kind "NFP", with the access
                // key locked.
                EXPECT_EQ(linha.FieldByName(QStringLiteral("ESPECIE")).AsString(), QStringLiteral("NFP"));
                EXPECT_EQ(linha.FieldByName(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")).AsInteger(), 4);
                EXPECT_FALSE(r.DBEdit10ChaveAcesso->isEnabled());
                // Model 55 opens the key and makes the kind "NFe".
                screen::focus(r.DBLookupComboBox1);
                // One step down the list moves from entry 4 to entry 5, and the kind and the key
                // field follow at once. The key can be typed just after this.
                screen::press(Qt::Key_Down);
                EXPECT_EQ(linha.FieldByName(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")).AsInteger(), 5);
                EXPECT_EQ(linha.FieldByName(QStringLiteral("ESPECIE")).AsString(), QStringLiteral("NFe"));
                EXPECT_TRUE(r.DBEdit10ChaveAcesso->isEnabled());
                digita(r.DBEdit10ChaveAcesso, chave);
                digita(r.DBEdit1, QStringLiteral("123"));
                digita(r.DBEdit8, QStringLiteral("1"));
                // The rancher's code is typed, 4004 as set at the start of the test. Leaving the
                // field fills in his farm and its name.
                digita(r.DBEdit2, QStringLiteral("4004"));
                EXPECT_EQ(linha.FieldByName(QStringLiteral("NP_ID_PROPRIEDADE_RURAL")).AsInteger(), propriedade);
                EXPECT_EQ(r.DBText2->text(), QStringLiteral("Sítio Boa Esperança"));
                digita(r.AdrockDBDateTimeEdit2, QStringLiteral("02/03/2026"));
                screen::snapshot(&r, QStringLiteral("documento-referenciado-produtor"));
                if (!c.aceita)
                    dialogs().expect(QStringLiteral("O CNPJ 11222333000181 informado na chave de acesso diverge do CNPJ cadastrado na "
                                                    "Propriedade rural ou Entidade 00012345678909 !"));
                // The comparison with the rancher's number takes place on saving; typing the key
                // with another issuer is not stopped.
                screen::click(r.B_Grava);
                EXPECT_EQ(r.isVisible(), !c.aceita);
                if (!c.aceita) desiste(r);
            });
            if (c.aceita) {
                EXPECT_EQ(tiposNaGrade(d), QStringList{QStringLiteral("Nota Fiscal Produtor")});
            }
            screen::click(d.B_Sair);
        });
        // The table holds the rancher's entity 4, not the typed code 4004. The refused key must
        // not have left a row.
        EXPECT_EQ(linhas(seq, QStringLiteral("tipo = 'P' AND np_chave_acesso = '") + chave +
                                  QStringLiteral("' AND np_numero_nota_fiscal_produtor = 123 AND np_id_entidade = 4")),
                  c.aceita ? 1 : 0);
    }
}

// The receipt 51 and the producer invoice 61 are tied together by purchase order 41 alone. The
// user picks the invoice, and the dialog has to find the receipt.
TEST_F(DocumentosRelacionados, ACattleReceiptIsReferredWithItsProducerInvoiceAndFreight) {
    sql(QStringLiteral("INSERT INTO palun_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, tipo_frete, valor_frete) VALUES (41, 1, 'C', 25)"));
    sql(QStringLiteral("INSERT INTO palun_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_emissao, valor_frete) "
                       "VALUES (51, 41, TO_DATE('01/03/2026','DD/MM/YYYY'), 25)"));
    sql(QStringLiteral("INSERT INTO palun_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, numero_nota_fiscal_produtor, serie, especie, "
                       "data_emissao, valor_total, id_entidade, id_ordem_compra_gado) VALUES (61, 555, '1', 'NFP', "
                       "TO_DATE('01/03/2026','DD/MM/YYYY'), 300, :1, 41)"),
        {entidadeFornecedor});
    const double seq = nota(5340, "RG");
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        abreAba(d);
        adiciona(d, [&](Dialogo& r) {
            ASSERT_TRUE(r.TabNFP->TabVisible());
            digita(r.edtforn, QStringLiteral("0"));
            EXPECT_EQ(r.txtDescricaoFornecedor->text(), QStringLiteral("<Todos>"));
            // The field takes the invoice's id, 61; the label answers with its number, 555, and
            // its date.
            digita(r.EDTnfp, QStringLiteral("61"));
            EXPECT_EQ(r.txtDescricaoNota->text(), QStringLiteral("555 - 01/03/2026"));
            // Found through order 41. As the receipt is settled by the invoice, its button is
            // locked.
            EXPECT_EQ(r.MainTable->FieldByName(QStringLiteral("ID_RECEBIMENTO_GADO")).AsInteger(), 51);
            EXPECT_FALSE(r.b_recebimento->isEnabled());
            screen::snapshot(&r, QStringLiteral("documento-referenciado-gado"));
            screen::click(r.B_Grava);
        });
        // ASSERT, because the next lines read the fields of the current row and mean nothing
        // without one.
        ASSERT_EQ(d.q_DocumentosRelacionados->RecordCount(), 1);
        EXPECT_EQ(d.q_DocumentosRelacionados->FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("Recebimento"));
        // The order and the receipt both carry a freight of 25, so this does not tell which of
        // them the grid reads. The 300 in the next check is the total of the producer invoice.
        EXPECT_DOUBLE_EQ(d.q_DocumentosRelacionados->FieldByName(QStringLiteral("VALOR_FRETE")).AsFloat(), 25);
        EXPECT_DOUBLE_EQ(d.q_DocumentosRelacionados->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 300);
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(linhas(seq, QStringLiteral("tipo = 'R' AND id_nota_fiscal_produtor = 61 AND id_recebimento_gado = 51")), 1);
}

// Follows the kind selector through a whole cycle: free without documents, locked with one, free
// again once the last is deleted. Changing the kind with documents present would leave rows of the
// wrong kind.
TEST_F(DocumentosRelacionados, ACteIsReferredAndDeletingTheLastDocumentFreesTheKind) {
    sql(QStringLiteral("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, serie, numero_documento, valor_prestacao_servico_total, especie, "
                       "data_emissao, chave_acesso, situacao, tomador_id_entidade) VALUES (77, 1, '1', 4321, 180, 'CTe', "
                       "TO_DATE('01/03/2026','DD/MM/YYYY'), '35260307613255000186570010000043211000043210', 'A', :1)"),
        {entidadeFornecedor});
    const double seq = nota(5350, "CT");
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        abreAba(d);
        EXPECT_TRUE(d.dbcomboTipo->isEnabled());
        adiciona(d, [&](Dialogo& r) {
            ASSERT_TRUE(r.TabCTe->TabVisible());
            // Saving without a CT-e is refused and leaves the dialog open, so the same handler
            // goes on to fill it in.
            dialogs().expect(QStringLiteral("Operação não permitida! CTe não informado!"));
            screen::click(r.B_Grava);
            // The field takes the id 77; the series comes from the CT-e, and the grid later shows
            // its number, 4321.
            digita(r.edtNumeroCTe, QStringLiteral("77"));
            EXPECT_EQ(r.edtSerieCTe->Text(), QStringLiteral("1"));
            screen::snapshot(&r, QStringLiteral("documento-referenciado-cte"));
            screen::click(r.B_Grava);
        });
        ASSERT_EQ(d.q_DocumentosRelacionados->RecordCount(), 1);
        EXPECT_EQ(d.q_DocumentosRelacionados->FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("CT-e"));
        EXPECT_EQ(d.q_DocumentosRelacionados->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 4321);
        EXPECT_FALSE(d.dbcomboTipo->isEnabled());
        // The deletion asks first, so the Yes has to be queued before the click.
        dialogs().expect(QStringLiteral("Confirma exclusão do registro?"), ui::mrYes);
        screen::click(d.b_delDocumentosRelacionados);
        // The grid is empty at once, while the form is still open; the count after altera shows
        // that the row is gone from the table as well.
        EXPECT_TRUE(d.q_DocumentosRelacionados->IsEmpty());
        EXPECT_TRUE(d.dbcomboTipo->isEnabled());
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(linhas(seq), 0);
}

}  // namespace
