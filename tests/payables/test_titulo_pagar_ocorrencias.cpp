// The occurrences of a payable title: kinds that change the title through the server's rule and
// the reload that shows the change without leaving anything pending or a row in the key list,
// the order in which title-changing occurrences are deleted, the delete rights and locks, the
// complement the kind asks for and the observation viewer.
#include "tests/payables/test_titulo_pagar_tela.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"

#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/U_Titulo_Pagar_Ocorrencia.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

using core::TDateTime;

// Runs the detail form of title 9200 from scripts queued before the clicks that open each form or
// message, then compares what the form shows with what the database holds. The fixture stores
// three kinds of occurrence and the title. Each test passes altera a script, which runs while the
// detail is open and may call adiciona to add an occurrence through its own dialog. Rows inserted
// or redated with SQL set up the order, the origin and the locks that the delete button has to
// respect.
class Ocorrencias : public testing_payables::TelaTituloPagar {
protected:
    void SetUp() override {
        TelaTituloPagar::SetUp();
        // Kind 10 asks for a date and kind 11 for a text, and both update the title. Kind 12 asks
        // for nothing and leaves the title alone. The last statement gives COMPRAS the right to
        // delete, which the deletion test later takes away.
        for (const char* s : {
                 "INSERT INTO PALUN_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, "
                 "ATUALIZA_TITULO) VALUES (10, 'PRORROGAÇÃO', 1, 'D', 'V', 1)",
                 "INSERT INTO PALUN_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, "
                 "ATUALIZA_TITULO) VALUES (11, 'NOVO NÚMERO', 1, 'C', 'U', 1)",
                 "INSERT INTO PALUN_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) "
                 "VALUES (12, 'AVISO AO FORNECEDOR', 0, 'G', 0)",
                 "UPDATE PALUN_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1 WHERE USERNAME = 'COMPRAS'"})
            sql(QString::fromUtf8(s));
        // The tests rely on this key and number: armazenado reads key 9200, and kind 11 offers
        // T-9200 as its starting text.
        testing_support::grava(banco->conn(), {.sequencial = 9200, .numero = QStringLiteral("T-9200"), .especie = 2});
    }
    // Opens the title for change, runs the script inside the detail and closes it. A failed ASSERT
    // here returns from altera only, so the calling test still goes on to its own checks after the
    // call.
    void altera(const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
        criaPelaNota(9200);
        ASSERT_FALSE(q().IsEmpty());
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [this, script](ui::Form& f) {
            auto& d = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            d.PageControl1->setActivePage(d.TabSheet5);
            // The row opened by key carries no species code: the clerk types it, as the save asks for one.
            digita(d.DBEdit15, QStringLiteral("BOL"));
            script(d);
            // Whether the detail asks about unsaved data depends on what the script left pending,
            // so the answer is queued only now. Queued without need, it would stay unanswered and
            // fail the allAnswered check at the end of the test.
            if (q().UpdatesPending() || RegistroAlterado(&q())) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            d.Close();
        });
        // The queued script runs inside this click, so its work is finished when altera returns.
        lista->B_AlteraClick(lista->B_Altera);
    }
    // Adds an occurrence of the kind through the dialog, typing the complement when given.
    void adiciona(TF_Titulo_Pagar_Detalhe& d, const QString& tipo, const QString& complemento) {
        // Capturing by reference is sound here because the click on the add button below runs the
        // script before adiciona returns.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"), [&](ui::Form& f) {
            auto& o = static_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia&>(f);
            EXPECT_FALSE(o.DBDateEdit1->isEnabled());
            // The kind goes in first, since it decides whether the complement field is enabled for
            // typing.
            digita(o.DBEdit1, tipo);
            if (!complemento.isEmpty()) {
                ASSERT_TRUE(o.edtComplemento->isEnabled());
                digita(o.edtComplemento, complemento);
            }
            screen::snapshot(&f, QStringLiteral("titulo_pagar_ocorrencia_") + tipo);
            screen::click(o.B_Grava);
        });
        screen::click(d.b_add_ocorrencia);
        // Fails when the add button did not open the dialog; without it a script that never ran
        // would pass unnoticed.
        ASSERT_TRUE(modal().allRun());
    }
    // Callers compare this count with one taken earlier rather than with zero, so rows that were
    // already there do not matter.
    int linhasChave() { return valor(QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN")).toInt(); }
    // Reads the table directly, past the form's dataset, to tell a stored value from one that is
    // merely shown. The column name becomes part of the SQL text because a bind variable cannot
    // stand for a name, so pass a literal.
    QString armazenado(const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9200").arg(QLatin1String(coluna)));
    }
};

TEST_F(Ocorrencias, TitleChangingKindsChangeTheTitleAndAreUndoneNewestFirst) {
    altera([&](TF_Titulo_Pagar_Detalhe& d) {
        // Baseline for the key list, compared after the first occurrence and again after the last
        // deletion.
        const int chaves = linhasChave();
        // Eight digits typed without separators, day first: 15042026 becomes 15/04/2026, both as
        // the new due date and as the stored complement.
        adiciona(d, QStringLiteral("10"), QStringLiteral("15042026"));
        // The server moved the due date; the reload shows it as stored, nothing pending, no key-list row.
        EXPECT_EQ(campo("DATA_VENCIMENTO").AsDateTime().toDate(), QDate(2026, 4, 15));
        EXPECT_FALSE(q().UpdatesPending());
        EXPECT_FALSE(RegistroAlterado(&q()));
        // The reload must leave the title in edit, so the clerk can go on changing it.
        EXPECT_EQ(q().State(), db::DataSetState::Edit);
        EXPECT_EQ(linhasChave(), chaves);
        EXPECT_EQ(d.Q_HistoricoOcorrencia->RecordCount(), 1);
        EXPECT_EQ(d.Q_HistoricoOcorrencia->FieldByName(QStringLiteral("COMPLEMENTO")).AsString(), QStringLiteral("15/04/2026"));
        EXPECT_TRUE(lista->Log_Palun.startsWith(QStringLiteral("Chave: 9200; Emissao: 02/03/2026;")));

        // A text kind on the title number starts from the number, which the user replaces.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"), [&](ui::Form& f) {
            // Not done through adiciona, because the text offered has to be checked between typing
            // the kind and replacing the complement.
            auto& o = static_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia&>(f);
            digita(o.DBEdit1, QStringLiteral("11"));
            EXPECT_EQ(o.edtComplemento->Text(), QStringLiteral("T-9200"));
            digita(o.edtComplemento, QStringLiteral("T-9200A"));
            screen::click(o.B_Grava);
        });
        screen::click(d.b_add_ocorrencia);
        EXPECT_EQ(campo("NUMERO_TITULO").AsString(), QStringLiteral("T-9200A"));
        EXPECT_EQ(armazenado("NUMERO_TITULO"), QStringLiteral("T-9200A"));

        // The older title-changing occurrence may not go first.
        sql(QStringLiteral("UPDATE PALUN_FIN.HISTORICO_OCORRENCIA SET DATA_CRIACAO = DATA_CRIACAO - 1 WHERE ID_OCORRENCIA_PAGAR = 10"));
        // The creation date was moved behind the open dataset, so it is read again. With kind 10
        // now a day older than kind 11, First lands on kind 10 and Last on kind 11, even if both
        // were added within the same second.
        d.Q_HistoricoOcorrencia->Close();
        d.Q_HistoricoOcorrencia->Open();
        d.Q_HistoricoOcorrencia->First();
        // The refusal comes after the question, so answering Yes must still leave both occurrences
        // in place.
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo "
                                        "devem ser excluídas de acordo com a ordem de criação"));
        screen::click(d.b_del_ocorrencia);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = 9200")), QStringLiteral("2"));
        d.Q_HistoricoOcorrencia->Close();
        d.Q_HistoricoOcorrencia->Open();
        d.Q_HistoricoOcorrencia->Last();
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.b_del_ocorrencia);
        // Deleting kind 11 gives the title back the number it had before that occurrence.
        EXPECT_EQ(campo("NUMERO_TITULO").AsString(), QStringLiteral("T-9200"));
        // Kind 10 is now the only one left, so the deletion refused above goes through and the due
        // date returns from 15/04 to 20/03.
        d.Q_HistoricoOcorrencia->First();
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.b_del_ocorrencia);
        EXPECT_EQ(campo("DATA_VENCIMENTO").AsDateTime().toDate(), QDate(2026, 3, 20));
        EXPECT_EQ(linhasChave(), chaves);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Ocorrencias, KindsWithoutComplementStoreADotAndTheViewerShowsTheObservation) {
    // Dated a day back so that it sorts before the occurrence added below: First finds this row
    // with its observation, Last finds the new one. It is inserted before the detail opens, so the
    // history already includes it.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                       "DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO) VALUES (500, 12, 9200, SYSDATE, 'FIN', '.', "
                       "'Fornecedor avisado por telefone.', SYSDATE - 1)"));
    altera([&](TF_Titulo_Pagar_Detalhe& d) {
        // The empty complement makes adiciona skip the complement field; the dot checked below is
        // therefore not something the test typed.
        adiciona(d, QStringLiteral("12"), {});
        d.Q_HistoricoOcorrencia->Last();
        EXPECT_EQ(d.Q_HistoricoOcorrencia->FieldByName(QStringLiteral("COMPLEMENTO")).AsString(), QStringLiteral("."));
        EXPECT_EQ(d.Q_HistoricoOcorrencia->FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).AsString(),
                  QStringLiteral("AVISO AO FORNECEDOR"));
        d.Q_HistoricoOcorrencia->First();
        screen::snapshot(&d, QStringLiteral("titulo_pagar_ocorrencias"));
        d.DBGrid4CellClick(2);  // another column: nothing opens
        modal().expect(QStringLiteral("F_Titulo_Pagar_Ocorrencia"), [](ui::Form& f) {
            EXPECT_EQ(static_cast<TF_Titulo_Pagar_Ocorrencia&>(f).mObservacao->Text(), QStringLiteral("Fornecedor avisado por telefone."));
            screen::snapshot(&f, QStringLiteral("titulo_pagar_ocorrencia_observacao"));
            f.setModalResult(ui::mrOk);
        });
        // Column 4 opens the viewer on the current row, which First has set to occurrence 500.
        d.DBGrid4CellClick(4);
        EXPECT_TRUE(modal().allRun());
        d.Q_HistoricoOcorrencia->Cancel();
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Ocorrencias, DeletingNeedsTheRightTheKindAndNoLogisticsOrigin) {
    // Kind 12 does not update the title, so the deletion order plays no part in the refusals
    // below.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                       "DATA, USUARIO, COMPLEMENTO, DATA_CRIACAO) VALUES (600, 12, 9200, SYSDATE, 'FIN', '.', SYSDATE)"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.OCORRENCIA_LOGISTICA (ID_OCORRENCIA_LOGISTICA, ID_HISTORICO_OCORRENCIA) VALUES (31, 600)"));
    // The obstacles pile up and none is removed, so each message also shows which check comes
    // first. With the logistics link alone, that link is named; adding the lock on the kind brings
    // up the lock; taking away the user's right brings up the right. None of the three attempts
    // gets as far as the question about deleting.
    altera([&](TF_Titulo_Pagar_Detalhe& d) {
        dialogs().expect(QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (31)."));
        screen::click(d.b_del_ocorrencia);
        sql(QStringLiteral("INSERT INTO PALUN_FIN.OCORRENCIA_PAGAR_BLOQUEIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (12, 'COMPRAS')"));
        dialogs().expect(QStringLiteral("Operação não permitida! Usuário: \"COMPRAS\", não tem permissão na Ocorrência à pagar."));
        screen::click(d.b_del_ocorrencia);
        sql(QStringLiteral("UPDATE PALUN_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 0 WHERE USERNAME = 'COMPRAS'"));
        dialogs().expect(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
        screen::click(d.b_del_ocorrencia);
        // A kind the user may not use is refused in the dialog too, which keeps the row.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"), [&](ui::Form& f) {
            auto& o = static_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia&>(f);
            // Queued before the kind is typed, because the refusal comes while the field is being
            // filled in, and focus must then be back on it.
            dialogs().expect(QStringLiteral("não tem permissão na oocorrencia a pagar: \"AVISO AO FORNECEDOR\""));
            digita(o.DBEdit1, QStringLiteral("12"));
            EXPECT_TRUE(o.DBEdit1->hasFocus());
            // The refused row is still pending in the dialog, so cancelling asks about it; No
            // drops it.
            dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
            f.setModalResult(ui::mrCancel);
        });
        screen::click(d.b_add_ocorrencia);
    });
    // The one row is occurrence 600: no deletion removed it and the abandoned addition wrote
    // nothing.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = 9200")), QStringLiteral("1"));
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
