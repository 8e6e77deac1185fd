// The record detail's save and deletion frames, read-only mode and the close question, driven
// through a list of materials as a user would.
#include "test_forms_bases_telas.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Menus.h"

#include <QDir>

using namespace testing_forms;

namespace {

struct CasoGravacao {
    const char* nome;
    bool transacaoAberta;  // the caller had started a transaction
    bool commitFalha;      // the commit hook raises on the first save
};

class FrameDeGravacao : public BasesDeFormularios, public ::testing::WithParamInterface<CasoGravacao> {};

TEST_P(FrameDeGravacao, SavesInTheTransactionOrUndoesAndLeavesTheRowInEdit) {
    const CasoGravacao caso = GetParam();
    abreLista();
    // The save has to work inside a transaction it did not start, and also end it: the check after
    // closing expects none open.
    if (caso.transacaoAberta) base().StartTransaction();
    bool falhou = false;
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form& f) {
        auto& d = static_cast<TF_Material_Detalhe&>(f);
        // Replaced while the form is showing, so it strikes the first save; the default hook is
        // set again below before the second click.
        if (caso.commitFalha) d.OnCommit = [](bool) { throw core::Exception(QStringLiteral("aviso não enviado")); };
        screen::type(d.E_Nome, QStringLiteral("Sal grosso"));
        screen::click(d.B_Grava);
        if (caso.commitFalha) {
            // Kept in a variable outside the callback, so that the check after closing can tell a
            // form that stayed open from one that closed on the failed save.
            falhou = !d.modalDone();
            // The state is Edit although B_Novo started the row as an insert. The typed name stays
            // in the row while the database has nothing of it and the transaction is gone.
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Sal grosso"));
            EXPECT_FALSE(base().InTransaction());
            EXPECT_EQ(materiais(QStringLiteral("Sal grosso")), 0);
            d.OnCommit = CommitPadrao;  // the user corrects and saves again
            screen::click(d.B_Grava);
        }
    });
    // The click returns only after the detail has closed, so everything below sees the final
    // state.
    screen::click(lista->B_Novo);
    EXPECT_TRUE(modal().allRun());
    if (caso.commitFalha) {
        EXPECT_TRUE(falhou) << "the failed save closed the form";
        // errors[0] is read next, so the test must stop if the list is empty.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], QStringLiteral("aviso não enviado"));
    } else {
        EXPECT_TRUE(errors.isEmpty());
    }
    EXPECT_FALSE(base().InTransaction());
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    // Committed: a rollback now takes nothing away.
    base().StartTransaction();
    base().Rollback();
    // One row in all three cases; after a failed commit this also shows that the retry did not
    // store the name twice.
    EXPECT_EQ(materiais(QStringLiteral("Sal grosso")), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameDeGravacao,
                         ::testing::Values(CasoGravacao{"simples", false, false},
                                           CasoGravacao{"transacaoJaAberta", true, false},
                                           CasoGravacao{"commitFalha", false, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BasesDeFormularios, DeletionAsksAndOnlyYesOpensATransactionAndDeletes) {
    abreLista();
    lista->Q_Material->First();
    // Read before deleting, as the row and its fields are gone afterwards.
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    int antesDeApagar = 0, commits = 0;
    lista->Q_Material->BeforeDelete = [&](db::DataSet&) { ++antesDeApagar; };
    // Takes the place of the detail's own hook and counts. It must be called with true for a
    // deletion and while the transaction is still open, so that an exception raised in it can undo
    // the deletion.
    lista->Detalhe->OnCommit = [&](bool exclusao) {
        EXPECT_TRUE(exclusao);
        EXPECT_TRUE(base().InTransaction());
        ++commits;
    };

    // With No neither BeforeDelete nor the hook may run, and no transaction may be left behind.
    dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrNo);
    screen::click(lista->B_Exclui);
    EXPECT_EQ(antesDeApagar, 0);
    EXPECT_EQ(commits, 0);
    EXPECT_FALSE(base().InTransaction());
    EXPECT_EQ(materiais(nome), 1);

    dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
    screen::click(lista->B_Exclui);
    EXPECT_EQ(antesDeApagar, 1);
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(base().InTransaction());
    EXPECT_EQ(materiais(nome), 0);
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    EXPECT_TRUE(modal().shown().isEmpty()) << "deleting shows no detail";
}

TEST_F(BasesDeFormularios, AFailedDeletionUndoesEverythingInTheCache) {
    abreLista();
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    // The hook runs inside the transaction, so raising here fails the deletion after it has begun.
    lista->Detalhe->OnCommit = [](bool) { throw core::Exception(QStringLiteral("recusado")); };
    dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
    screen::click(lista->B_Exclui);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(base().InTransaction());
    EXPECT_EQ(materiais(nome), 1);
    // The row has to be back in the cache as well as in the database; a deletion left pending
    // would go out with a later save.
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    EXPECT_TRUE(lista->Q_Material->Locate(QStringLiteral("NOME"), nome));
}

// Every speed button and menu item but Sair disabled, grids read-only, no close question;
// the next insert gives everything back.
TEST_F(BasesDeFormularios, ReadOnlyModeEntersAndLeavesWithTheControlsRestored) {
    abreLista();
    auto& d = *lista->Detalhe;
    // Reads eight states in a fixed order that the two lists below must match. The last one is
    // ReadOnly of the grid, so its sense is reversed: true means locked. B_Sair and Sair1 are true
    // in both lists.
    auto estados = [&] {
        return QList<bool>{d.B_Novo->isEnabled(), d.B_Grava->isEnabled(), d.Novo1->Enabled(), d.Grava1->Enabled(),
                           d.Adiciona1->Enabled(), d.B_Sair->isEnabled(), d.Sair1->Enabled(),
                           d.DBGrid_Historico->ReadOnly()};
    };
    const QList<bool> editavel{true, true, true, true, true, true, true, false};
    const QList<bool> somenteLeitura{false, false, false, false, false, true, true, true};

    // A sub-dialog the detail owns keeps its own controls as it sets them.
    auto* subdialogo = new ui::Form(&d, QStringLiteral("F_Subdialogo"));
    // The sub-dialog belongs to the detail, so a walk through everything the detail owns would
    // reach this button too.
    auto* botaoDoSubdialogo = new ui::SpeedButton(subdialogo, QStringLiteral("B_Confirma"));

    // The 1 in the second place makes B_Altera open the detail read-only. It is set after the list
    // was shown, which is why the caption checked below is still &Altera.
    direitos(0, 1, 0);
    for (int vez = 0; vez < 2; ++vez) {  // a second read-only showing must not record the locked state
        modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form&) {
            EXPECT_EQ(estados(), somenteLeitura);
            EXPECT_TRUE(botaoDoSubdialogo->isEnabled());
            // Changed during the second read-only showing; a restore that included the sub-dialog
            // would enable it again and fail the check in the insert below.
            if (vez == 1) botaoDoSubdialogo->setEnabled(false);
            // The text must not reach the row. If it did, Esc would raise the close question, for
            // which no answer is registered.
            screen::type(d.E_Nome, QStringLiteral("X"));
            screen::press(Qt::Key_Escape);  // Sair1: closes without asking to save
        });
        screen::click(lista->B_Altera);
    }
    EXPECT_EQ(lista->B_Altera->Caption(), QStringLiteral("&Altera"));  // the caption is read on show only

    direitos(0, 0, 0);
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form& f) {
        // Had the second showing recorded the locked states as the ones to restore, B_Novo and the
        // others would still be false here.
        EXPECT_EQ(estados(), editavel);
        EXPECT_FALSE(botaoDoSubdialogo->isEnabled());  // what it set meanwhile stays
        dialogs().expect(QStringLiteral("Deseja gravar"), ui::mrNo);  // the new row holds its code
        f.Close();
    });
    screen::click(lista->B_Novo);
    EXPECT_TRUE(modal().allRun());
    // Answering No has to take the new row out of the cache, not just close the form.
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    EXPECT_EQ(lista->Q_Material->State(), db::DataSetState::Browse);
}

TEST_F(BasesDeFormularios, WithoutTheUpdateRightTheListShowsVisualiza) {
    // Set before the list opens, because the caption and the enabled states are taken when it
    // shows.
    direitos(1, 1, 1);
    abreLista();
    EXPECT_EQ(lista->B_Altera->Caption(), QStringLiteral("&Visualiza"));
    EXPECT_FALSE(lista->B_Novo->isEnabled());
    EXPECT_FALSE(lista->Novo1->Enabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_FALSE(lista->Exclui1->Enabled());
    EXPECT_EQ(NomeFormAtual, QStringLiteral("F_Materiais"));
}

TEST_F(BasesDeFormularios, ClosingWithChangesAsks) {
    abreLista();
    auto& d = *lista->Detalhe;
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form&) {
        screen::type(d.E_Nome, QStringLiteral(" extra"));
        // Leaving the edit puts the text in its field before the close, so the question is asked
        // about a row already changed.
        screen::leave();
        // Cancel keeps the form open with the change in it, so the next click on B_Sair has to ask
        // again.
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrCancel);
        screen::click(d.B_Sair);
        EXPECT_FALSE(d.modalDone());
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    screen::click(lista->B_Altera);
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(materiais(nome + QStringLiteral(" extra")), 1);
}

// The second generation takes its texts from its translator.
TEST_F(BasesDeFormularios, TheCloseQuestionInSpanishInTheSecondGenerationDetail) {
    abreLista();
    // Built on the list's data source, so this detail and the list's own work on the same
    // Q_Material.
    FormPtr<TF_Material_Detalhe5> d5(
        ui::CreateForm<TF_Material_Detalhe5>(lista->DS_Material.get(), QStringLiteral("F_Material_Detalhe5")));
    // The language changes after the form was created, so the question must follow the change and
    // not the language the form started with.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
    modal().expect(QStringLiteral("F_Material_Detalhe5"), [&](ui::Form&) {
        screen::type(d5->E_Nome, QStringLiteral("Carne"));  // still in the edit: the close writes it first
        dialogs().expect(QStringLiteral("Desea gravar el registro?"), ui::mrNo);
        screen::press(Qt::Key_Escape);
    });
    d5->NovoRegistro(*lista->Q_Material);
    // Put back before the ASSERT, which would leave the test at once and skip the reset.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
    ASSERT_FALSE(dialogs().messages().isEmpty());
    EXPECT_EQ(dialogs().messages().last().text, QStringLiteral("Desea gravar el registro?"));
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    EXPECT_EQ(materiais(QStringLiteral("Carne")), 0);
}

TEST_F(BasesDeFormularios, SecondGenerationDeletionWithTheCallersAnswer) {
    abreLista();
    FormPtr<TF_Material_Detalhe5> d5(
        ui::CreateForm<TF_Material_Detalhe5>(lista->DS_Material.get(), QStringLiteral("F_Material_Detalhe5")));
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    // The last argument stands for the user's answer: mrNo must leave the row alone, mrYes must
    // delete it, and the empty message list at the end shows that neither call asked.
    d5->ExcluiRegistro(*lista->Q_Material, false, ui::mrNo);
    EXPECT_EQ(materiais(nome), 1);
    d5->ExcluiRegistro(*lista->Q_Material, false, ui::mrYes);  // no question asked
    EXPECT_EQ(materiais(nome), 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(BasesDeFormularios, SecondGenerationGravaRunsTheFieldsExitBeforeSaving) {
    abreLista();
    FormPtr<TF_Material_Detalhe5> d5(
        ui::CreateForm<TF_Material_Detalhe5>(lista->DS_Material.get(), QStringLiteral("F_Material_Detalhe5")));
    int saidas = 0;
    // When the exit handler runs, the typed text must already be in the field, because a handler
    // may check or use the value there.
    d5->E_Nome->OnExit = [&](QObject*) {
        ++saidas;
        EXPECT_EQ(d5->MainTable->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Charque"));
    };
    modal().expect(QStringLiteral("F_Material_Detalhe5"), [&](ui::Form&) {
        screen::type(d5->E_Nome, QStringLiteral("Charque"));
        screen::click(d5->B_Grava);
        EXPECT_TRUE(d5->E_Nome->OnExit != nullptr) << "the exit handler is put back";
    });
    d5->NovoRegistro(*lista->Q_Material);
    // Exactly one run: neither the click on B_Grava nor the closing of the form may add another.
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(materiais(QStringLiteral("Charque")), 1);
}

// The first generation's save runs the focused field's exit once, before the transaction;
// a refusal there ends the save before anything is posted.
TEST_F(BasesDeFormularios, GravaRunsTheFocusedFieldsExitAndARefusalStopsBeforeTheTransaction) {
    const struct {
        const char* caso;
        bool recusa;
    } casos[] = {{"saida aceita", false}, {"saida recusa", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        abreLista();
        auto& d = *lista->Detalhe;
        const QString nome = QStringLiteral("Toucinho %1").arg(c.caso);
        int saidas = 0, postagens = 0;
        // Starts as true so that the final check fails if the handler never runs to set it.
        bool transacaoNaSaida = true;
        d.E_Nome->OnExit = [&](QObject*) {
            ++saidas;
            transacaoNaSaida = base().InTransaction();
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NOME")).AsString(), nome);  // the text reached its field
            if (c.recusa) {
                // The refusal gives its own message and then aborts. core::Abort ends the save
                // without a report, so errors must stay empty.
                ui::MessageDlg(QStringLiteral("Nome recusado."), ui::mtWarning, ui::mbOK);
                core::Abort();
            }
        };
        lista->Q_Material->BeforePost = [&](db::DataSet&) { ++postagens; };
        modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form&) {
            screen::type(d.E_Nome, nome);
            if (c.recusa) dialogs().expect(QStringLiteral("Nome recusado."));
            // The shortcut leaves the focus in E_Nome, so it is the save that has to run the exit
            // handler.
            screen::press(Qt::Key_S, Qt::ControlModifier);  // Grava1
            if (c.recusa) {
                EXPECT_FALSE(d.modalDone());
                EXPECT_EQ(postagens, 0);
                EXPECT_FALSE(base().InTransaction());
                EXPECT_TRUE(d.E_Nome->hasFocus());  // back in the refused field
                EXPECT_TRUE(bool(d.E_Nome->OnExit)) << "the exit handler is put back";
                // The refused name is still in the row, so closing asks; No discards it.
                dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
                // Cleared before closing, as leaving the field would run the refusal again and
                // take the count past 1.
                d.E_Nome->OnExit = nullptr;
                screen::click(d.B_Sair);
            }
        });
        screen::click(lista->B_Novo);
        EXPECT_TRUE(modal().allRun());
        EXPECT_EQ(saidas, 1);
        EXPECT_FALSE(transacaoNaSaida);
        // Accepted, the counts are one exit, one post and one stored row; refused, one exit, no
        // post and no row.
        EXPECT_EQ(postagens, c.recusa ? 0 : 1);
        EXPECT_EQ(materiais(nome), c.recusa ? 0 : 1);
        EXPECT_TRUE(errors.isEmpty());  // the refusal is silent after its own message
        // Each pass opens its own list, so handlers set on the detail and on Q_Material do not
        // carry over to the next case.
        lista.reset();
    }
}

// Save and new: the row is stored, a new one inserted and the show handler runs again.
TEST_F(BasesDeFormularios, SaveAndNewSavesInsertsAnotherRowAndRunsTheShowAgain) {
    abreLista();
    auto& d = *lista->Detalhe;
    int exibicoes = 0;
    // The form's own handler is copied first and called from the wrapper, so counting the showings
    // does not drop what it does.
    const ui::NotifyEvent exibe = d.OnShow;
    d.OnShow = [&](QObject* s) {
        ++exibicoes;
        exibe(s);
    };
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form&) {
        screen::type(d.E_Nome, QStringLiteral("Bacon"));
        screen::click(d.B_Novo);
        // Two within one modal showing: the first when the form opened, the second from save and
        // new.
        EXPECT_EQ(exibicoes, 2);
        // Stored while the form is still open: the save is complete before the next row begins.
        EXPECT_EQ(materiais(QStringLiteral("Bacon")), 1);
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Insert);
        // The new row must start empty and not take over the name just saved.
        EXPECT_TRUE(d.MainTable->FieldByName(QStringLiteral("NOME")).IsNull());
        EXPECT_TRUE(d.E_Nome->hasFocus());  // the first field again, for the next one
        screen::type(d.E_Nome, QStringLiteral("Lombo"));
        screen::click(d.B_Grava);
    });
    screen::click(lista->B_Novo);
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(materiais(QStringLiteral("Bacon")), 1);
    EXPECT_EQ(materiais(QStringLiteral("Lombo")), 1);
    EXPECT_TRUE(errors.isEmpty());
}

// Viewing: nothing can be saved while it shows; the buttons get their states back afterwards.
TEST_F(BasesDeFormularios, ConsultaShowsWithoutSavingAndGivesTheButtonsBack) {
    abreLista();
    auto& d = *lista->Detalhe;
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form& f) {
        EXPECT_FALSE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.B_Novo->isEnabled());
        EXPECT_FALSE(d.Grava1->Enabled());
        EXPECT_FALSE(d.Novo1->Enabled());
        EXPECT_TRUE(d.B_Sair->isEnabled());
        EXPECT_EQ(d.E_Nome->Text(), nome);
        // Ctrl+S belongs to Grava1, which is disabled here, so the shortcut must neither save nor
        // close.
        screen::press(Qt::Key_S, Qt::ControlModifier);  // nothing happens
        EXPECT_FALSE(d.modalDone());
        // Ends the modal showing directly, without going through B_Sair.
        f.setModalResult(ui::mrCancel);
    });
    // Called on the detail itself, as no button of the list is used for it here; the states are
    // checked again once it has returned.
    d.ConsultaRegistro(*lista->Q_Material);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(d.B_Grava->isEnabled());
    EXPECT_TRUE(d.B_Novo->isEnabled());
    EXPECT_TRUE(d.Grava1->Enabled());
    EXPECT_TRUE(d.Novo1->Enabled());
    EXPECT_EQ(materiais(nome), 1);
}

// A save that fails in the row's rules or at the server: the row is back in edit with what the
// user typed, nothing is stored, and the form stays open to correct or leave.
TEST_F(BasesDeFormularios, AFailedSaveLeavesTheRowInEditWithItsValues) {
    const struct {
        const char* caso;
        bool novo;         // a new row (whose code another station takes meanwhile)
        bool regraFalha;   // BeforePost raises
        bool fechaComSim;  // the save is asked for by the close question
    } casos[] = {
        {"regra da linha", false, true, false},
        {"servidor recusa", true, false, false},
        {"sim ao fechar", false, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The list of errors outlives a pass of the loop, and each pass expects exactly one entry.
        errors.clear();
        abreLista();
        auto& d = *lista->Detalhe;
        lista->Q_Material->First();
        // The stored name from before the change, to prove at the end that the failed save did not
        // touch that row.
        const QString antes = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
        const QString nome = QStringLiteral("Paleta %1").arg(c.caso);
        if (c.regraFalha)
            lista->Q_Material->BeforePost = [](db::DataSet&) {
                throw core::Exception(QStringLiteral("Tipo de material obrigatório."));
            };
        modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form&) {
            if (c.novo) {
                // Another workstation stores a material under the code this row was given.
                db::execSql(banco->conn(),
                            QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome) VALUES (:1, 'Outro')"),
                            {d.MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()});
                screen::type(d.E_Nome, nome);
            } else {
                screen::focus(d.E_Nome);
                // Typing then replaces the old name; without the selection the row could hold both
                // texts and not equal nome.
                d.E_Nome->selectAll();
                screen::type(d.E_Nome, nome);
            }
            if (c.fechaComSim) {
                screen::leave();
                // Yes asks for the save, which fails, so the close must be called off as well.
                dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
                screen::click(d.B_Sair);
            } else {
                screen::click(d.B_Grava);
            }
            EXPECT_FALSE(d.modalDone());
            // All three cases must end alike: form open, row in Edit with the typed name, no
            // transaction, nothing stored and one error, also for the row that began as an insert.
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NOME")).AsString(), nome);
            EXPECT_EQ(d.E_Nome->Text(), nome);
            EXPECT_FALSE(base().InTransaction());
            EXPECT_EQ(materiais(nome), 0);
            EXPECT_EQ(errors.size(), 1);
            // The user gives up.
            dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
            screen::click(d.B_Sair);
        });
        if (c.novo) screen::click(lista->B_Novo);
        else screen::click(lista->B_Altera);
        EXPECT_TRUE(modal().allRun());
        EXPECT_EQ(materiais(nome), 0);
        if (!c.novo) {
            // For an existing row the old name must still be stored; a new row has no earlier name
            // to check.
            EXPECT_EQ(materiais(antes), 1);
        }
        EXPECT_FALSE(lista->Q_Material->UpdatesPending());
        lista.reset();
    }
}

TEST_F(BasesDeFormularios, ListAndDetailScreens) {
    abreLista();
    screen::snapshot(lista.get(), QStringLiteral("forms_bases_lista"));
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form& f) {
        screen::snapshot(&f, QStringLiteral("forms_bases_detalhe"));
        // The detail is opened just for its picture, so it is ended with Cancel and saves nothing.
        f.setModalResult(ui::mrCancel);
    });
    screen::click(lista->B_Altera);
    EXPECT_TRUE(modal().allRun());
}

}  // namespace
