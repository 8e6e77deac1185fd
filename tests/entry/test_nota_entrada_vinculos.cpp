// The invoice detail's freight apportionment, invoices, equipment history and attachments,
// driven from the list as a clerk does.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"
#include "tests/support/Programas.h"

#include "entry/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "entry/U_Nota_Entrada_Frete_Novo.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"
#include "tests/support/TitulosPagar.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Opens a stored invoice from the list, works its attachment, freight, invoice and equipment tabs
// through the real forms, then reads the tables with SQL to see what was kept. Nested forms,
// searches and messages are queued as expectations before the click that opens them, and their
// callbacks run inside that click. The tests share the fixture's connection and seed their rows
// before the detail form opens. One test needs no form or database: it checks how stored file
// names become names in the private temporary folder.
class VinculosNotaEntrada : public DetalheNotaEntrada {
protected:
    // The base SetUp comes first because the connection used next belongs to it. The category flag
    // is set for the equipment tab, whose visibility the last test asserts.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET informar_equipamento_item = 1 "
                                                  "WHERE sequencial_categoria_entrada = 3"));
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    // Chooses the row whose column holds the value in the search dialog that opens next.
    void escolhe(const QString& dialogo, const QString& coluna, const db::Variant& valor) {
        // The callback runs when the dialog opens, after this helper has returned, so it captures
        // copies; references to the arguments would dangle by then.
        modal().expect(dialogo, [=](ui::Form& f) {
            auto& p = static_cast<TPesquisaForm&>(f);
            // Locate moves the query to the wanted row and OK takes the current one. If the row is
            // absent, the ASSERT leaves the callback before OK, so a wrong row is not chosen.
            ASSERT_TRUE(p.Query->Locate(coluna, valor)) << coluna.toStdString();
            screen::click(p.B_OK);
        });
    }
};

// ---- attachments ----

TEST_F(VinculosNotaEntrada, AnAttachmentIsStoredByteForByteAndOpensFromTheSessionsPrivateFolder) {
    const double seq = notaGravada(5101);
    QTemporaryDir pasta;
    // The space and the accent must survive the file dialog, the database and the command that
    // opens the copy.
    const QString origem = pasta.filePath(QStringLiteral("laudo técnico.pdf"));
    QByteArray bytes("%PDF-1.4\n");
    // Every byte value from 0 to 255 follows the 9-byte header, 265 bytes in all. A text
    // conversion, or a stop at the zero byte, would show in the later comparison.
    for (int i = 0; i < 256; ++i) bytes.append(char(i));
    {
        // The inner scope closes the file, so its content is written out before the form reads it.
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList iniciados;
    // Programs the form starts are recorded as one line of name and arguments. The optional lets
    // the recorder end before the results are examined; it refers to iniciados and so must not
    // outlive it.
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& p, const QStringList& a) {
        iniciados << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
        return true;
    });
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.tabAnexos->PageIndex());
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Anexos_Novo"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Nota_Entrada_Detalhe_Anexos_Novo&>(f);
            // Neither a file nor a description: each refused with its message, nothing stored.
            dialogs().expect(QStringLiteral("É Obrigatório anexar um arquivo"));
            screen::click(a.B_Grava);
            // The file is chosen after the first refusal, so the next save gets past the file
            // check and stops at the description.
            dialogs().expectFile(QStringLiteral("Anexar arquivo"), origem);
            screen::click(a.B_Anexo);
            EXPECT_EQ(a.edtArquivo->Text(), QStringLiteral("laudo técnico.pdf"));
            EXPECT_TRUE(a.edtDescricao->hasFocus());
            dialogs().expect(QStringLiteral("É Obrigatório informar a Descrição do Arquivo"));
            screen::click(a.B_Grava);
            // Counted while the form is still open: neither refused save may have left a row.
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_anexos")), 0);
            screen::type(a.edtDescricao, QStringLiteral("Laudo da balança"));
            screen::snapshot(&a, QStringLiteral("anexo"));
            screen::click(a.B_Grava);
        });
        screen::click(d.B_AdicionaAnexos);
        ASSERT_EQ(d.Q_NotaEntradaAnexos->RecordCount(), 1);
        EXPECT_TRUE(d.B_ModificaAnexos->isEnabled());
        screen::snapshot(&d, QStringLiteral("nota-anexos"));
        // A click on the file's name opens the stored copy.
        ui::DBGrid* g = d.grd_Anexos;
        // The column is found by its field, so the click does not depend on column order.
        // visualRect gives viewport coordinates, which is why the click goes to the viewport and
        // not to the grid.
        const QRect celula = g->visualRect(g->model().index(0, g->columnByField(QStringLiteral("NOME_ARQUIVO"))->Index()));
        screen::clickAt(g->viewport(), celula.center());
        screen::click(d.B_Sair);
    });
    gravador.reset();

    auto st = banco->conn().prepare(QStringLiteral("SELECT nome_arquivo, descricao, arquivo FROM palun_mat.nota_entrada_anexos "
                                                   "WHERE sequencial_nota_entrada = :1"));
    st->bind(0, seq);
    st->execute();
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->value(0).toString(), QStringLiteral("laudo técnico.pdf"));
    EXPECT_EQ(st->value(1).toString(), QStringLiteral("Laudo da balança"));
    EXPECT_EQ(st->value(2).toByteArray(), bytes);
    ASSERT_EQ(iniciados.size(), 1);
    // Cuts the 9 characters of "xdg-open " to leave the path of the opened copy; the next check
    // confirms that the prefix was there.
    const QString aberto = iniciados[0].mid(QStringLiteral("xdg-open ").size());
    EXPECT_TRUE(iniciados[0].startsWith(QStringLiteral("xdg-open ")));
    EXPECT_EQ(QFileInfo(aberto).fileName(), QStringLiteral("laudo técnico.pdf"));
    QFile copia(aberto);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), bytes);
    // The mask picks out the permissions that must be absent, and comparing with an empty set
    // fails if one is present: the copy must not be executable by its owner, readable by group or
    // others, or writable by others.
    EXPECT_EQ(copia.permissions() & (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // The folder holding the copy must likewise be closed to reading by group and others, since
    // its listing would show the attachment's name.
    EXPECT_EQ(QFileInfo(QFileInfo(aberto).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

// A file over the attachments' limit (a setting) is refused before it is read, with a message;
// within the limit it is read when chosen and stored at the save; a name with a bidirectional
// override is cleaned.
TEST_F(VinculosNotaEntrada, AFileOverTheLimitIsRefusedBeforeItIsReadAndNamesAreCleaned) {
    const double seq = notaGravada(5102);
    QTemporaryDir pasta;
    // Settings go to a file in the temporary folder, so the limit of 1 MB does not touch the real
    // configuration. The empty path passed after the form closes undoes this while the folder
    // still exists.
    core::Settings::setFileForTests(pasta.filePath(QStringLiteral("config.ini")));
    core::Settings().setValue(QStringLiteral("Anexos/TamanhoMaximoMB"), 1);
    const QString grande = pasta.filePath(QStringLiteral("grande.bin"));
    // The name holds U+202E, which reverses the display of what follows; the form must drop that
    // one character and keep the rest.
    const QString pequeno = pasta.filePath(QStringLiteral("laudo\u202Efdp.exe"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(1024 * 1024 + 1));  // sparse: one byte over the limit
        QFile p(pequeno);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write("MZ");
    }
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.tabAnexos->PageIndex());
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Anexos_Novo"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Nota_Entrada_Detalhe_Anexos_Novo&>(f);
            dialogs().expectFile(QStringLiteral("Anexar arquivo"), grande);
            // Both figures read 1,0 MB because the size is rounded to one decimal: 1,048,577 bytes
            // are over the limit of 1,048,576 by one.
            dialogs().expect(QStringLiteral("O arquivo grande.bin tem 1,0 MB e não pode ser anexado: o limite é de 1,0 MB."));
            screen::click(a.B_Anexo);
            EXPECT_TRUE(dialogs().allAnswered());
            // After the refusal no bytes, no name and no disabled form may remain, so the clerk
            // can choose another file at once.
            EXPECT_TRUE(a.arquivoAnexado.isEmpty());
            EXPECT_TRUE(a.edtArquivo->Text().isEmpty());
            EXPECT_TRUE(a.isEnabled());
            dialogs().expectFile(QStringLiteral("Anexar arquivo"), pequeno);
            screen::click(a.B_Anexo);
            EXPECT_EQ(a.edtArquivo->Text(), QStringLiteral("laudofdp.exe"));
            screen::type(a.edtDescricao, QStringLiteral("Laudo"));
            // The file is gone by the save: the bytes read when it was chosen are stored.
            QFile::remove(pequeno);
            screen::click(a.B_Grava);
        });
        screen::click(d.B_AdicionaAnexos);
        screen::click(d.B_Sair);
    });
    core::Settings::setFileForTests({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    auto st = banco->conn().prepare(QStringLiteral("SELECT nome_arquivo, arquivo FROM palun_mat.nota_entrada_anexos WHERE sequencial_nota_entrada = :1"));
    st->bind(0, seq);
    st->execute();
    ASSERT_TRUE(st->fetch());
    // The cleaned name is what reaches the table, with the two bytes read before the file was
    // removed.
    EXPECT_EQ(st->value(0).toString(), QStringLiteral("laudofdp.exe"));
    EXPECT_EQ(st->value(1).toByteArray(), QByteArrayLiteral("MZ"));
}

// Both slash and backslash count as separators, so "..\\..\\windows\\system.ini" gives
// "system.ini". Control and direction characters and a leading dot are dropped, and a name with
// nothing left, such as ".." or an empty one, becomes "anexo".
TEST(NomeArquivoSeguro, OnlyTheNamePartOfAStoredNameReachesTheFolder) {
    struct Caso {
        const char *guardado, *esperado;
    } casos[] = {{"../x", "x"},
                 {"..\\..\\windows\\system.ini", "system.ini"},
                 {"/etc/passwd", "passwd"},
                 {"C:\\Docs\\nota 1.pdf", "nota 1.pdf"},
                 {"..", "anexo"},
                 {".bashrc", "bashrc"},
                 {"a\nb\tc.txt", "abc.txt"},
                 // The right-to-left override would show "laudo\u202Efdp.exe" as "laudoexe.pdf".
                 {"laudo\u202Efdp.exe", "laudofdp.exe"},
                 {"\u2066nota\u2069\u200F.pdf", "nota.pdf"},
                 {"", "anexo"}};
    for (const Caso& c : casos) EXPECT_EQ(NomeArquivoSeguro(QString::fromUtf8(c.guardado)), QString::fromUtf8(c.esperado)) << c.guardado;
    // The climbing part of the name must have no effect: the file lands directly in the private
    // folder under its last component.
    const QString caminho = GravaArquivoTemporario(QStringLiteral("../../fora.txt"), QByteArrayLiteral("um"));
    EXPECT_EQ(QFileInfo(caminho).path(), PastaTemporariaPrivada());
    EXPECT_EQ(QFileInfo(caminho).fileName(), QStringLiteral("fora.txt"));
    // Opening the same file again replaces the earlier copy.
    EXPECT_EQ(GravaArquivoTemporario(QStringLiteral("fora.txt"), QByteArrayLiteral("dois")), caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Just the second text may be there: the earlier "um" is overwritten, not appended to.
    EXPECT_EQ(f.readAll(), QByteArrayLiteral("dois"));
    // The complement leaves every permission except reading and writing by the owner. Qt reports
    // the current user's rights in separate flags, so these have to be allowed as well.
    EXPECT_EQ(f.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
}

TEST_F(VinculosNotaEntrada, ATitlesAttachmentIsListedReadOnlyByWhichTitlesTheInvoiceHas) {
    const double seq = notaGravada(5102);
    // The title points to the invoice directly through notaEntrada; this is the link the first
    // call of origens follows.
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 88001, .numero = QStringLiteral("5102-1"), .valor = 50,
                                                                        .origem = QStringLiteral("N"), .notaEntrada = seq});
    sql(QStringLiteral("INSERT INTO palun_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo, "
                       "arquivo) VALUES (1, 88001, 'Boleto', 'boleto.pdf', HEXTORAW('01'))"));
    // Each call opens the list and the detail anew, so it sees the rows written since the last
    // one, and returns the ORIGEM of every attachment listed.
    auto origens = [&] {
        QStringList o;
        abreLista();
        posiciona(seq);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            d.PageControl1->setCurrentIndex(d.tabAnexos->PageIndex());
            db::Query& q = *d.Q_NotaEntradaAnexos;
            for (q.First(); !q.Eof(); q.Next()) o << q.FieldByName(QStringLiteral("ORIGEM")).AsString();
            // The loop ends past the last row, so the cursor goes back to the first before the
            // buttons are examined. An empty list, as in the second call, skips those checks.
            q.First();
            if (!q.IsEmpty()) {
                EXPECT_FALSE(d.B_ModificaAnexos->isEnabled());
                EXPECT_FALSE(d.B_ExcluiAnexos->isEnabled());
                d.view_AnexosDblClick(d.grd_Anexos);  // nothing: the modify button is off
            }
            screen::click(d.B_Sair);
        });
        // The global is cleared before the list is freed, so it does not point at a destroyed form
        // when the next call opens the list.
        TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
        F_Nota_Entrada_Novo = nullptr;
        ui::Free(l);
        return o;
    };
    EXPECT_EQ(origens(), QStringList{QStringLiteral("Título - 5102-1")});
    // Paid through a cattle settlement: the title's attachment comes only through the settlement.
    sql(QStringLiteral("INSERT INTO palun_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa) VALUES (7, 1, 1)"));
    // Once the title is a payment of settlement 7, its direct link to the invoice no longer
    // counts, and the list becomes empty.
    sql(QStringLiteral("INSERT INTO palun_pec.acerto_forma_pagamento (id_acerto, sequencial_titulo_pagar) VALUES (7, 88001)"));
    EXPECT_EQ(origens(), QStringList{});
    // Tying the invoice to the same settlement brings the attachment back, listed once although
    // the title's own link to the invoice is still stored.
    sql(QStringLiteral("INSERT INTO palun_pec.acerto_nota_fiscal (id_acerto, id_nota_fiscal, sequencial_nota_entrada) VALUES (7, 1, :1)"),
        {seq});
    EXPECT_EQ(origens(), QStringList{QStringLiteral("Título - 5102-1")});
}

// ---- freight apportionment ----

TEST_F(VinculosNotaEntrada, TheFreightIsApportionedToTheChosenInvoiceOfTheSupplier) {
    const double frete = notaGravada(5110);
    // Two invoices numbered 777 of supplier 1, one of them entered another day.
    const double a = testing_support::grava(banco->conn(), {.sequencial = 9180, .numero = 777, .serie = QStringLiteral("1")});
    // Same number and supplier as the one before, but another series and an entry on 05/03/2026,
    // against the freight invoice's 02/03/2026. That difference is what the date question later
    // reports.
    const double b = testing_support::grava(banco->conn(), {.sequencial = 9181, .numero = 777, .serie = QStringLiteral("2"),
                                                              .entrada = core::TDateTime::fromParts(2026, 3, 5)});
    testing_support::grava(banco->conn(), {.sequencial = 9182, .numero = 778});
    abreLista();
    posiciona(frete);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The tab is made visible directly, so the test does not rest on the conditions that would
        // show it.
        d.TabSheetFrete->setTabVisible(true);
        d.PageControl1->setCurrentIndex(d.TabSheetFrete->PageIndex());
        // Opens the link form, types supplier and number, then hands the form to the caller's
        // step. The search button must stay off until a supplier is entered, because the search is
        // for that supplier's invoices.
        auto passo = [&](const char* numero, const std::function<void(TF_Nota_Entrada_Frete_Novo&)>& depois) {
            modal().expect(QStringLiteral("F_Nota_Entrada_Frete_Novo"), [=](ui::Form& f) {
                auto& t = static_cast<TF_Nota_Entrada_Frete_Novo&>(f);
                EXPECT_FALSE(t.b_Nota->isEnabled());
                screen::typeAndLeave(t.DBEdit1, QStringLiteral("1"));
                EXPECT_TRUE(t.b_Nota->isEnabled());
                EXPECT_FALSE(t.DBText1->text().isEmpty());
                screen::typeAndLeave(t.DBEdit2, QString::fromLatin1(numero));
                depois(t);
            });
            screen::click(d.B_Adiciona_Nota);
        };
        // No invoice with the number: refused, nothing linked.
        passo("999", [&](TF_Nota_Entrada_Frete_Novo& t) {
            dialogs().expect(QStringLiteral("Nota de Entrada não encontrada"));
            screen::click(t.B_Grava);
            // The refused line is still pending, so leaving asks whether to save; No discards it.
            dialogs().expect(QStringLiteral("Deseja gravar"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        // Two with the number: the clerk is told and chooses; the other entry date is asked about.
        passo("777", [&](TF_Nota_Entrada_Frete_Novo& t) {
            dialogs().expect(QStringLiteral("Existe  mais de uma Nota de Entrada com o Número 777"));
            // The choice goes by the sequence, since both rows carry the number 777. The notice,
            // the search and the date question all arise from the one click on save, in this
            // order.
            escolhe(QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("Sequencial"), b);
            dialogs().expect(QStringLiteral("possui data entrada 05/03/2026 diferente da nota do frete 02/03/2026"), ui::mrYes);
            screen::click(t.B_Grava);
        });
        EXPECT_EQ(d.Q_Frete_Nota->RecordCount(), 1);
        screen::snapshot(&d, QStringLiteral("nota-frete"));
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.frete_nota_entrada WHERE sequencial_nota_frete = :1 "
                                   "AND sequencial_nota_entrada = :2"),
                    {frete, b}),
              1);
    // With the previous count this proves that the one link is the chosen one: the attempt with
    // 999 and the other 777 left nothing.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.frete_nota_entrada")), 1);
    (void)a;
}

// ---- invoices of sales orders ----

TEST_F(VinculosNotaEntrada, InvoiceLinesAreStoredAsPostedRefuseADuplicateAndTheSumIsCheckedOnceAndAtClose) {
    const double seq = notaGravada(5120);  // total 100
    // The category's flag must be on before the detail opens, as the tab's visibility is asserted
    // straight away.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET utiliza_invoice = 1 WHERE sequencial_categoria_entrada = 3"));
    sql(QStringLiteral("INSERT INTO palun_ven.ordem_venda (id_ordem_venda, codigo_empresa, descricao) VALUES (31, 1, 'Exportação Japão')"));
    sql(QStringLiteral("INSERT INTO palun_ven.invoice (id_invoice, id_ordem_venda, numero_invoice) VALUES (41, 31, 'INV-041')"));
    sql(QStringLiteral("INSERT INTO palun_ven.invoice (id_invoice, id_ordem_venda, numero_invoice) VALUES (42, 31, 'INV-042')"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.TabInvoice->TabVisible());
        d.PageControl1->setCurrentIndex(d.TabInvoice->PageIndex());
        db::Query& q = *d.Q_NotaEntradaInvoice;
        // Adds a line, picks the invoice through the column's button and posts the value. The
        // search answer is queued before the button is pressed, because the dialog opens within
        // that call.
        auto linha = [&](int invoice, double valor) {
            screen::click(d.SpeedButton4);
            escolhe(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("Código"), invoice);
            d.grd_Invoice->columnByField(QStringLiteral("NUMERO_INVOICE"))->OnButtonClick(
                *d.grd_Invoice->columnByField(QStringLiteral("NUMERO_INVOICE")));
            q.FieldByName(QStringLiteral("VALOR")).setAsFloat(valor);
            q.Post();
        };
        linha(41, 60);
        EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_INVOICE")).AsString(), QStringLiteral("INV-041"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Exportação Japão"));
        // The same invoice again: refused, the line dropped.
        dialogs().expect(QStringLiteral("Selecione uma invoice que não esteja relacionada"));
        // The abort leaves linha as an exception and the line is dropped, so its value of 10 must
        // not enter the sum.
        EXPECT_THROW(linha(41, 10), core::EAbort);
        EXPECT_EQ(q.RecordCount(), 1);
        // Above the total: one warning for the post, the line kept.
        dialogs().expect(QStringLiteral("não pode ultrapassar o Valor Total da Nota"));
        linha(42, 50);
        // 60 + 50 = 110, above the invoice's total of 100. A result of 120 would mean that the
        // refused duplicate was still counted.
        EXPECT_DOUBLE_EQ(d.valor_total_invoice, 110);
        EXPECT_TRUE(dialogs().allAnswered());
        screen::snapshot(&d, QStringLiteral("nota-invoices"));
        // Closing asks; No keeps the form open, the delete answered No keeps the line.
        dialogs().expect(QStringLiteral("deverá ser igual ao Valor total da Nota"), ui::mrNo);
        screen::click(d.B_Sair);
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrNo);
        // Reaching the delete button also proves that the first No kept the form open. The second
        // No leaves both lines in place, so the sum is still 110 and the next attempt to leave
        // asks again.
        screen::click(d.SpeedButton6);
        EXPECT_EQ(q.RecordCount(), 2);
        dialogs().expect(QStringLiteral("deverá ser igual ao Valor total da Nota"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    // Yes accepts the difference: both lines stay stored although their sum does not equal the
    // total.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_invoice WHERE sequencial_nota_entrada = :1"), {seq}), 2);
}

// ---- equipment history ----

TEST_F(VinculosNotaEntrada, OnlyAnAssetTheInvoicesCostLinesNameTakesANote) {
    const double seq = notaGravada(5130);
    sql(QStringLiteral("INSERT INTO palun_fis.bem (id_bem, codigo_bem, descricao) VALUES (501, 77, 'Câmara fria 2')"));
    sql(QStringLiteral("INSERT INTO palun_fis.bem (id_bem, codigo_bem, descricao) VALUES (502, 78, 'Empilhadeira')"));
    // The cost line names asset 501 by its id, while the clerk types the asset's code, 77. Asset
    // 502, code 78, exists but has no cost line in this invoice.
    sql(QStringLiteral("INSERT INTO palun_mat.objeto_custo_item_entrada (id_objeto_custo_item_entrada, sequencial_nota_entrada, codigo_material, "
                       "codigo_almoxarifado, valor, id_bem) VALUES (1, :1, 4, 1, 10, 501)"),
        {seq});
    const QString nota = QStringLiteral("Troca do compressor e recarga de gás refrigerante R404"); // 54 characters
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.TabSheetEquipamento->TabVisible());
        d.PageControl1->setCurrentIndex(d.TabSheetEquipamento->PageIndex());
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"), [&](ui::Form& f) {
            auto& h = static_cast<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo&>(f);
            dialogs().expect(QStringLiteral("Bem Inválido! Não existe lançamento para o mesmo nesta nota !"));
            // Code 78 belongs to a real asset, so the refusal comes from the invoice's cost lines
            // and not from an unknown code. Focus must return to the field for correction.
            screen::typeAndLeave(h.DBEdit4, QStringLiteral("78"));
            EXPECT_TRUE(h.DBEdit4->hasFocus());
            // End and two Backspaces remove the two digits of "78", so that 77 is typed into an
            // empty field.
            screen::press(Qt::Key_End);
            screen::press(Qt::Key_Backspace);
            screen::press(Qt::Key_Backspace);
            screen::typeAndLeave(h.DBEdit4, QStringLiteral("77"));
            EXPECT_EQ(h.DBText5->text(), QStringLiteral("Câmara fria 2"));
            screen::type(h.DBMemo1, nota);
            screen::snapshot(&h, QStringLiteral("historico-bem"));
            screen::click(h.B_Grava);
        });
        screen::click(d.b_AdicionaHistorico);
        // The list shows the first 40 of the note's 54 characters; the full text is checked in the
        // table at the end.
        EXPECT_EQ(d.Q_HistoricoEquip->FieldByName(QStringLiteral("OBSERVACAO")).AsString(), nota.left(40));
        // A stored line whose asset no cost line names any more is refused at the post.
        sql(QStringLiteral("UPDATE palun_mat.objeto_custo_item_entrada SET id_bem = 502"));
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"), [&](ui::Form& f) {
            auto& h = static_cast<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo&>(f);
            // The extra character changes the record, so saving has something to post and the
            // check at the post runs without the asset field being touched.
            screen::type(h.DBMemo1, QStringLiteral("!"));
            dialogs().expect(QStringLiteral("Bem Inválido! Não existe lançamentos para o mesmo nesta nota !"));
            screen::click(h.B_Grava);
            // No throws away the pending "!", which is why the final count can look for the note
            // exactly as first written.
            dialogs().expect(QStringLiteral("Deseja gravar"), ui::mrNo);
            screen::click(h.B_Sair);
        });
        screen::click(d.b_ModificaHist);
        screen::click(d.B_Sair);
    });
    // Matching id 501 and all 54 characters shows that the code was stored as the asset's id, the
    // text was not cut to the list's 40 and the refused change left no trace.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.historico_nota_equipamento WHERE sequencial_nota_entrada = :1 "
                                   "AND id_bem = 501 AND observacoes = :2"),
                    {seq, nota}),
              1);
}

}  // namespace
