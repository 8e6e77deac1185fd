// Notes of a company without NF-e printed on the stored layout of their order category, from a
// loading list of the manager as the clerk does: the selection's checks, the form-number dialog,
// one print dialog per note, and the notes marked printed only once their print was sent.
#include "GerenciadorEDoc.h"
#include "edoc/U_eDocCancelamento.h"
#include "edoc/U_eDocValidaNumeroNota.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/StdControls.h"

namespace {

// No note carries this value itself: note i gets id kPrimeira + i and number 500 + i, so the first
// is 26101 with number 501. limpaNotas deletes the ids above it.
constexpr int kPrimeira = 26100;  // ids of the notes; their numbers count from 501

// Builds the layout as the text the database stores. The pipeline set on the title's component
// takes the place of the report's item pipeline, so the title shows the note's number and the
// detail band its items.
QString layoutNotas() {
    report::Report r(QStringLiteral("NF MODELO 1"));
    r.dataPipeline = QStringLiteral("RBpp_ItemNota");
    auto& titulo = r.band(report::BandKind::Title);
    titulo.add<report::DBText>(QStringLiteral("txtNumero"), QStringLiteral("NUMERO_DOCUMENTO")).dataPipeline = QStringLiteral("RBpp_NotaFiscal");
    r.band(report::BandKind::Detail).add<report::DBText>(QStringLiteral("txtDescricao"), QStringLiteral("DESCRICAO"));
    return r.saveToText();
}

class ImpressaoLayout : public GerenciadorEDoc {
protected:
    // The base set-up goes first, since sql needs its database. Category 26501 points at the
    // stored layout and 26502 has none, which is what romaneio chooses between.
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        sql(QStringLiteral("UPDATE palun_ven.parametros SET utiliza_nfe = 0 WHERE codigo_empresa = 1"));
        sql(QStringLiteral("INSERT INTO palun_fis.layout_nota_fiscal (id_layout_nota_fiscal, descricao, layout) VALUES (26501, 'NF MODELO 1', :1)"),
            {layoutNotas().toUtf8()});
        sql(QStringLiteral("INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, descricao, id_layout_nota_fiscal) "
                           "VALUES (26501, 'VENDA BALCÃO', 26501)"));
        sql(QStringLiteral("INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (26502, 'SEM LAYOUT')"));
        // Stands in for the print dialog, where true means accepted. The count goes up before the
        // comparison, so dialogs are numbered from 1 and a cancelaNoDialogo of 0 never cancels;
        // with 2, the first dialog is accepted and the second refused.
        dialogoAntes = DefineExecutaPrintDialog([this](TPrintDialog&) {
            ++dialogos;
            return dialogos != cancelaNoDialogo;
        });
        // Stands in for the printer and keeps the number of the note being printed. The report
        // must already have its RBpp_NotaFiscal pipeline attached when it arrives here.
        impressoraAntes = DefineImpressora([this](report::Report& r) {
            impressas << r.findPipeline(QStringLiteral("RBpp_NotaFiscal"))->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        });
    }
    // Both handlers capture this fixture, so the earlier ones go back before it is destroyed; left
    // in place, they would call into a dead object.
    void TearDown() override {
        DefineExecutaPrintDialog(std::move(dialogoAntes));
        DefineImpressora(std::move(impressoraAntes));
        GerenciadorEDoc::TearDown();
    }
    // `n` notes in typing on loading list 77, the one at `semLayout` (from 1) in the category without a layout.
    void romaneio(int n, int semLayout = 0, int impressa = 0) {
        // Positions count from 1, so the default 0 of semLayout and impressa matches no note.
        // romaneio(3, 2) puts 501 and 503 in the category with the layout and 502 in the one
        // without; all three are in typing ('D').
        for (int i = 1; i <= n; ++i) {
            const int id = kPrimeira + i;
            sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, forma_emissao, numero_documento, "
                               "especie, serie, categoria) VALUES (:1, 1, :2, 1, :3, 'NF', '1', :4)"),
                {id, i == impressa ? QStringLiteral("A") : QStringLiteral("D"), 500 + i, i == semLayout ? 26502 : 26501});
            sql(QStringLiteral("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, descricao, quantidade, total_item, aliquota_icms) "
                               "VALUES (:1, :1, 'Costela bovina', 2, 40, 10)"),
                {id});
            // The note's id also serves as the id of its item, order and invoice, which lets
            // limpaNotas clear the four tables with one bound.
            sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) VALUES (:1, 1, 77, 0)"), {id});
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal) "
                               "VALUES (:1, 1, :2, :1, :1)"),
                {id, 500 + i});
        }
        // The list number reaches the manager through this row, as gerenciarRomaneio takes no
        // argument. It is inserted once, after the loop, however many notes there are.
        sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (14, 77)"));
    }
    // Takes away the notes, the list and the selection of an earlier case.
    void limpaNotas() {
        sql(QStringLiteral("DELETE FROM palun.clausula_in"));
        // Each entry holds a table and its filter column, completed to "DELETE FROM table WHERE
        // column > 26100". Rows that refer to others go first: invoices before orders, items
        // before notes.
        for (const char* tabela : {"palun_mat.nota_saida WHERE sequencial_nota_saida", "palun_ven.pedido WHERE sequencial_pedido",
                                   "palun_nfe.item_nota WHERE id_nota_fiscal", "palun_nfe.nota_fiscal WHERE id_nota_fiscal"})
            sql(QStringLiteral("DELETE FROM %1 > :1").arg(QLatin1String(tabela)), {kPrimeira});
    }
    // The manager on list 77; `passo` drives it.
    void gerenciaRomaneio(const std::function<void(TF_eDoc&)>& passo) {
        TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
        // The expectation has to be registered before gerenciarRomaneio shows the form, because
        // passo runs inside the modal loop. The click on B_Sair ends that loop; the form is freed
        // only after the call has returned.
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form&) {
            passo(*tela);
            screen::click(tela->B_Sair);
        });
        tela->gerenciarRomaneio();
        ui::Free(tela);
    }
    // The form-number dialog answered with the number it expects, or cancelled.
    void numeroDoFormulario(bool confirma) {
        // Call this before the click that opens the dialog. The handler runs after this helper has
        // returned, so it captures confirma by value.
        modal().expect(QStringLiteral("F_eDocValidaNumeroNota"), [confirma](ui::Form& f) {
            auto& d = static_cast<TF_eDocValidaNumeroNota&>(f);
            if (!confirma) {
                screen::click(d.SpeedButton1);
                return;
            }
            screen::type(d.Edit1, QString::number(qint64(d.v_numero_nota)));
            screen::click(d.SpeedButton2);
        });
    }
    // Joins one status letter per note in id order: "ADD" means that 501 was printed while 502 and
    // 503 are still in typing.
    QString situacoes(int n) {
        QString s;
        for (int i = 1; i <= n; ++i)
            s += db::selectValue(banco->conn(), QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {kPrimeira + i}).toString();
        return s;
    }

    // Print dialogs shown so far, and the one to refuse; ParadasDaImpressao sets both again for
    // each case.
    int dialogos = 0, cancelaNoDialogo = 0;
    QStringList impressas;
    // The handlers found at SetUp, kept for TearDown to put back.
    ExecutaPrintDialogFn dialogoAntes;
    ImpressoraFn impressoraAntes;
};

// Fifty is the largest selection the manager takes. The form-number dialog is expected once for
// the whole run, not once per note.
TEST_F(ImpressaoLayout, CinquentaNotasImprimemEFicamImpressas) {
    romaneio(50);
    gerenciaRomaneio([&](TF_eDoc& f) {
        EXPECT_TRUE(f.Pnl_Impressao->isVisible());
        EXPECT_TRUE(f.btnImprimeNota->isVisible());
        numeroDoFormulario(true);
        screen::click(f.btnImprimeNota);
        screen::snapshot(&f, QStringLiteral("edoc_impressao_layout"));
    });
    EXPECT_EQ(impressas.size(), 50);
    // The run begins with the lowest number, the one the clerk confirmed.
    EXPECT_EQ(impressas.value(0), QStringLiteral("501"));
    EXPECT_EQ(situacoes(50), QString(50, QLatin1Char('A')));
    EXPECT_TRUE(modal().allRun());
}

// What stops a run, and what it leaves behind.
TEST_F(ImpressaoLayout, ParadasDaImpressao) {
    // A stop in the middle keeps what was already printed: with the second dialog cancelled, 501
    // ends as 'A' and counts as one print, while 502 and 503 stay 'D'.
    const struct {
        const char* caso;
        // The number of notes, then the positions given to romaneio, where 0 means none.
        int notas, semLayout, impressa;
        bool pedeNumero, confirmaNumero;
        int cancelaNoDialogo;
        // A null message means the run stops without a word to the clerk; depois holds the letters
        // of the first three notes.
        const char* mensagem;
        const char* depois;
        int impressas;
    } casos[] = {
        {"51 notas", 51, 0, 0, false, false, 0, "Atenção! Envio não permitido, selecione no máximo 50 Notas", "DDD", 0},
        {"número do formulário cancelado", 3, 0, 0, true, false, 0, nullptr, "DDD", 0},
        {"impressão cancelada na segunda", 3, 0, 0, true, true, 2, nullptr, "ADD", 1},
        {"categoria sem layout na segunda", 3, 2, 0, true, true, 0, "Layout não cadastrado na Categoria SEM LAYOUT! Por favor, verifique!", "ADD", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Notes, prints and the dialog count start afresh for each case; without the reset, the
        // dialog to cancel would be counted from the previous case.
        limpaNotas();
        romaneio(c.notas, c.semLayout, c.impressa);
        impressas.clear();
        dialogos = 0;
        cancelaNoDialogo = c.cancelaNoDialogo;
        gerenciaRomaneio([&](TF_eDoc& f) {
            // Select-all offers to cut the selection to 50. Answering No keeps all 51, and the
            // print button then refuses them before any form-number dialog.
            if (c.notas > 50) {
                dialogs().expect(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"), ui::IDNO);
                screen::click(f.b_SelecionarTodos);
            }
            // Expected only where the run gets that far: an expectation never met would make
            // modal().allRun() fail at the end of the case.
            if (c.pedeNumero) numeroDoFormulario(c.confirmaNumero);
            if (c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
            screen::click(f.btnImprimeNota);
            EXPECT_TRUE(dialogs().allAnswered());
        });
        EXPECT_TRUE(modal().allRun());
        EXPECT_EQ(situacoes(3), QString::fromLatin1(c.depois));
        EXPECT_EQ(impressas.size(), c.impressas);
        // These stops are messages or cancellations, so nothing may have been collected as an
        // error.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

// A note already printed, opened alone from its invoice, is refused before the form-number dialog.
TEST_F(ImpressaoLayout, NotaImpressaRecusada) {
    // One note, with impressa = 1, so it is already 'A' when the manager opens it.
    romaneio(1, 0, 1);
    gerencia(kPrimeira + 1, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!"));
        screen::click(f.btnImprimeNota);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_EQ(situacoes(1), QStringLiteral("A"));
    EXPECT_TRUE(impressas.isEmpty());
}

// The whole cancellation of the note opened alone: refused in typing, done once confirmed, and
// rolled back with the red line when the server refuses it.
TEST_F(ImpressaoLayout, CancelamentoDaNotaImpressa) {
    // dataAntesDaEmissao prepares the server's refusal, aviso is the message expected (null for
    // none) and depois the status the note must end with.
    const struct {
        const char* caso;
        const char* situacao;
        bool dataAntesDaEmissao;
        const char* aviso;
        const char* depois;
    } casos[] = {
        {"em digitação", "D", false, "Não é permitido o cancelamento da(s) nota(s) 501 pois somente é permitido o cancelamento de notas fiscais Autorizadas!", "D"},
        {"impressa", "A", false, nullptr, "C"},
        {"recusada pelo servidor", "A", true, "Ocorreu um erro durante o cancelamento da Nota.", "A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        limpaNotas();
        romaneio(1);
        // The CASE has no ELSE, so the cancellation date is NULL unless the flag is 1. With it, a
        // note issued today carries a date three days earlier, and the cancellation fails as dated
        // before the issue.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = :1, data_emissao = TRUNC(SYSDATE), "
                           "data_cancelamento = CASE WHEN :2 = 1 THEN TRUNC(SYSDATE) - 3 END WHERE id_nota_fiscal = :3"),
            {QString::fromLatin1(c.situacao), c.dataAntesDaEmissao ? 1 : 0, kPrimeira + 1});
        gerencia(kPrimeira + 1, [&](TF_eDoc& f) {
            // In typing the refusal comes at once: neither the confirmation nor the justification
            // form is expected.
            if (QLatin1String(c.situacao) == QLatin1String("D")) {
                dialogs().expect(QString::fromUtf8(c.aviso));
            } else {
                // The order is confirmation, justification form, and then the warning if the
                // server refuses.
                dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"), ui::mrYes);
                modal().expect(QStringLiteral("F_eDocCancelamento"), [](ui::Form& form) {
                    auto& d = static_cast<TF_eDocCancelamento&>(form);
                    EXPECT_EQ(d.imprime, 0);
                    d.MemoJustificativaCancelamento->setText(QStringLiteral("Cliente desistiu da compra"));
                    screen::click(d.B_Sair);
                });
                if (c.aviso) dialogs().expect(QString::fromUtf8(c.aviso));
            }
            screen::click(f.BtnCancelaIntegral);
            EXPECT_TRUE(dialogs().allAnswered());
            // The button must be usable again after each of the three outcomes, the refused ones
            // included.
            EXPECT_TRUE(f.BtnCancelaIntegral->isEnabled());
            if (c.dataAntesDaEmissao) {
                EXPECT_EQ(cor(f, QStringLiteral("Data de cancelamento anterior à emissão da nota")), QColor(Qt::red));
            }
            // The cancellation group shows only once the note is really cancelled; after a
            // rollback it stays hidden.
            EXPECT_EQ(f.GroupCancelamento->isVisible(), QLatin1String(c.depois) == QLatin1String("C"));
        });
        EXPECT_TRUE(modal().allRun());
        // Success and refusal alike must leave no transaction open on the shared connection.
        EXPECT_FALSE(BaseDeDados().InTransaction());
        EXPECT_EQ(situacoes(1), QString::fromLatin1(c.depois));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

// A failure that is no refusal goes to the log in red; the run still ends normally.
TEST_F(ImpressaoLayout, FalhaVaiParaOLogEmVermelho) {
    romaneio(2);
    // Renaming the pipeline in the stored text gives a layout that asks for data the manager does
    // not offer. The clerk still confirms the number first, as the layout fails only during the
    // run.
    sql(QStringLiteral("UPDATE palun_fis.layout_nota_fiscal SET layout = :1"),
        {layoutNotas().replace(QStringLiteral("RBpp_NotaFiscal"), QStringLiteral("RBpp_Outro")).toUtf8()});
    gerenciaRomaneio([&](TF_eDoc& f) {
        numeroDoFormulario(true);
        screen::click(f.btnImprimeNota);
        EXPECT_EQ(cor(f, QStringLiteral("Layout usa dados não disponíveis: RBpp_Outro")), QColor(Qt::red));
    });
    // The failure came before any print, so neither note was marked.
    EXPECT_EQ(situacoes(2), QStringLiteral("DD"));
    EXPECT_TRUE(impressas.isEmpty());
}

// The form-number dialog: the typed text is compared as a number.
class NumeroFormulario : public GerenciadorEDoc {};

TEST_F(NumeroFormulario, NumeroDoFormularioConferido) {
    // The number expected is 123. "000123" passes because its value is equal, though the text
    // differs; "12a" is refused and quoted as typed; an empty field has a message of its own.
    const struct {
        const char* digitado;
        const char* mensagem;
        bool ok;
    } casos[] = {
        {"", "É necessário informar o número da Nota!", false},
        {"124", "O Número de Documento informado (124) não corresponde com a Sequencia correta de Numeração das Notas (123). Por favor, verifique!", false},
        {"12a", "O Número de Documento informado (12a) não corresponde", false},
        {"000123", nullptr, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Each case gets a new form, freed at the end of its turn by the deleter.
        std::unique_ptr<TF_eDocValidaNumeroNota, screen::Liberador> d(ui::CreateForm<TF_eDocValidaNumeroNota>());
        d->v_numero_nota = 123;
        modal().expect(QStringLiteral("F_eDocValidaNumeroNota"), [&](ui::Form&) {
            EXPECT_EQ(d->Caption(), QStringLiteral("Formulário de Confirmação"));
            screen::type(d->Edit1, QString::fromUtf8(c.digitado));
            if (c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
            screen::click(d->SpeedButton2);
            // A refused number leaves the dialog open with the cursor back in the field, so the
            // test has to cancel it. An accepted one closes the dialog by itself with mrOk.
            if (!c.ok) {
                EXPECT_TRUE(d->Edit1->hasFocus());
                screen::click(d->SpeedButton1);
            }
        });
        EXPECT_EQ(d->ShowModal(), c.ok ? ui::mrOk : ui::mrCancel);
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

}  // namespace
