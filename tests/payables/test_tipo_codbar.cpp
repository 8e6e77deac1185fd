// The bank's bar-code types: one default per bank, the deletion of a type with its layout rows
// in one question and one save, the copy to another bank, and the layout rows' editor.
#include "test_bancos_fixture.h"

#include "frame/forms/NumEdit.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Config_Boleto.h"
#include "payables/U_Copia_Config_Boleto.h"
#include "payables/U_TipoCodBar.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"

namespace testing_payables {
namespace {

// Demo data: Bradesco (237) has type 1 "Boleto de Cobrança" (default, 6 bar-code and 8 typed-line
// rows) and type 2 "Título de Terceiro" without rows.
constexpr int kBradesco = 237, kTipoCobranca = 1, kTipoTerceiro = 2, kLinhasCobranca = 14;

// Database checks go through tipos and linhas, which count rows in the tables, so they tell what
// was saved and not what a form's dataset still holds.
class TiposCodBar : public TelaBancos {
protected:
    // The bank detail of Bradesco on its type tab, the type of the id current.
    void naAbaDeTipos(int tipo, const std::function<void(TF_Banco_Detalhe&)>& step) {
        // Opens the bank list, then the detail of Bradesco, and runs step while the detail is
        // shown. The call returns after the detail has closed, so checks placed after it see the
        // finished state.
        abreLista();
        alteraBanco(kBradesco, [&](TF_Banco_Detalhe& d) {
            d.PageControl1->setActivePage(d.TabTiposCodBar);
            // The buttons of the tab act on the dataset's current record, so a Locate that missed
            // would run step against another type.
            ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), tipo));
            step(d);
            if (d.isVisible() && !d.modalDone()) screen::click(d.B_Sair);
        });
    }
    int tipos(int banco) { return conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.tipo_codbar WHERE codigo_banco = :1"), {banco}); }
    int linhas(const QString& condicao) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.config_boleto WHERE ") + condicao);
    }
};

// Follows the flag from one type to the other: a second default is refused, the new type is saved
// without it, the flag is taken off type 1 and is then accepted on the new type.
TEST_F(TiposCodBar, ASecondDefaultIsRefusedUntilTheFirstStopsBeingOne) {
    naAbaDeTipos(kTipoCobranca, [&](TF_Banco_Detalhe& d) {
        screen::settle();
        EXPECT_EQ(d.DBGrid1->RowCount(), 2);
        screen::snapshot(&d, QStringLiteral("banco-detalhe-tipos"));
        // The default type in blue, the others black, the current row white.
        ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), kTipoTerceiro));
        // The row handles are taken once and reused after the cursor moves. The style depends on
        // the current record at the time of the call: grade[1] is white while type 2 is current
        // and black once type 1 is.
        const std::vector<ui::GridRow> grade = d.DBGrid1->DisplayedRows();
        ASSERT_EQ(grade.size(), 2u);
        ui::CellStyle padrao, atual;
        d.DBGrid1->OnGetCellStyle(grade[0], nullptr, padrao);
        d.DBGrid1->OnGetCellStyle(grade[1], nullptr, atual);
        EXPECT_EQ(padrao.fontColor, ui::clBlue);
        EXPECT_EQ(atual.fontColor, ui::clWhite);
        ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), kTipoCobranca));
        ui::CellStyle outro;
        d.DBGrid1->OnGetCellStyle(grade[1], nullptr, outro);
        EXPECT_EQ(outro.fontColor, ui::clBlack);
        modal().expect(QStringLiteral("F_TipoCodBar"), [&](ui::Form& f) {
            auto& t = static_cast<TF_TipoCodBar&>(f);
            EXPECT_TRUE(t.dbDescricaoTipo->hasFocus());
            EXPECT_FALSE(t.Chk_Padrao->Checked());
            screen::typeAndLeave(t.dbDescricaoTipo, QStringLiteral("Convênio"));
            screen::click(t.Chk_Padrao);
            // Registered before the click that shows it. The refusal leaves the form open with the
            // box still ticked, so the next click on Chk_Padrao clears it and the second B_Grava
            // saves.
            dialogs().expect(QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."));
            screen::click(t.B_Grava);
            EXPECT_TRUE(t.isVisible());
            screen::click(t.Chk_Padrao);
            screen::click(t.B_Grava);
        });
        // The steps above run inside this click. Once it returns, the new type is the current
        // record, which is how its id is found.
        screen::click(d.bt_AdicionaTpCodBar);
        const int novo = int(d.Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger());
        EXPECT_EQ(texto(QStringLiteral("SELECT codigo_barra_padrao FROM palun_fin.tipo_codbar WHERE id_tipo_codbar = :1"), {novo}),
                  QStringLiteral("0"));
        // The first no longer the default: the new one may be.
        for (const auto& [tipo, marca] : {std::pair{kTipoCobranca, false}, std::pair{novo, true}}) {
            // The order of the pairs matters: with type 1 still the default, ticking the new type
            // first would meet the refusal again.
            ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), tipo));
            modal().expect(QStringLiteral("F_TipoCodBar"), [&](ui::Form& f) {
                auto& t = static_cast<TF_TipoCodBar&>(f);
                // marca is the state wanted after the click, so the box has to start as its
                // opposite: ticked for type 1, clear for the new one.
                EXPECT_EQ(t.Chk_Padrao->Checked(), !marca);
                screen::click(t.Chk_Padrao);
                screen::click(t.B_Grava);
            });
            screen::click(d.bt_ModificaTpCodBar);
        }
    });
    EXPECT_EQ(texto(QStringLiteral("SELECT descricao FROM palun_fin.tipo_codbar WHERE codigo_barra_padrao = 1 AND codigo_banco = 237")),
              QStringLiteral("Convênio"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

struct Exclusao {
    const char* nome;
    int tipo;
    const char* pergunta;
    // The two questions are answered with different constants: IDYES and IDNO for the one about
    // layout rows, mrYes and mrNo for the plain one.
    int resposta;
    bool falhaAoExcluir;  // the type's own delete fails on the server
    int tiposRestantes;
    int linhasRestantes;
};

class ExclusaoDeTipo : public TiposCodBar, public ::testing::WithParamInterface<Exclusao> {};

TEST_P(ExclusaoDeTipo, OneQuestionAndTheTypeWithItsRowsInOneSave) {
    const Exclusao& e = GetParam();
    naAbaDeTipos(e.tipo, [&](TF_Banco_Detalhe& d) {
        // The division by zero makes the server reject the type's own delete. That case expects 2
        // types and 14 rows afterwards, so a deletion of the layout rows has to be undone along
        // with it.
        if (e.falhaAoExcluir)
            d.Upd_TipoCodBar->DeleteSQL().setText(
                QStringLiteral("DELETE FROM palun_fin.tipo_codbar WHERE id_tipo_codbar = :OLD_ID_TIPO_CODBAR AND 1 = 1 / 0"));
        dialogs().expect(QString::fromUtf8(e.pergunta), e.resposta);
        screen::click(d.bt_ExcluirTpCodBar);
        EXPECT_EQ(dialogs().messages().size(), 1);  // one question only
        // Checked while the detail is still open, so the save, or its undoing, has to be finished
        // by the time the click returns.
        EXPECT_FALSE(base().InTransaction());
    });
    EXPECT_EQ(tipos(kBradesco), e.tiposRestantes);
    EXPECT_EQ(linhas(QStringLiteral("id_tipo_codbar = %1").arg(e.tipo)), e.linhasRestantes);
    // The failed delete has to be reported exactly once, and answering No is not an error.
    EXPECT_EQ(errors.size(), e.falhaAoExcluir ? 1 : 0);
}

const char* const kPerguntaLinhas = "Existem registros de campos para esse tipo de CodBar.\rDeseja excluir eles para poder continuar?";

INSTANTIATE_TEST_SUITE_P(
    Tipos, ExclusaoDeTipo,
    ::testing::Values(Exclusao{"ComLinhasSim", kTipoCobranca, kPerguntaLinhas, ui::IDYES, false, 1, 0},
                      Exclusao{"ComLinhasNao", kTipoCobranca, kPerguntaLinhas, ui::IDNO, false, 2, kLinhasCobranca},
                      Exclusao{"ComLinhasFalhaDesfazTudo", kTipoCobranca, kPerguntaLinhas, ui::IDYES, true, 2, kLinhasCobranca},
                      Exclusao{"SemLinhasSim", kTipoTerceiro, "Deseja excluir registro?", ui::mrYes, false, 1, 0},
                      Exclusao{"SemLinhasNao", kTipoTerceiro, "Deseja excluir registro?", ui::mrNo, false, 2, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- copy

struct Copia {
    const char* nome;
    const char* destino;
    const char* nomeDestino;
    // Counts the copy itself: bank 341 had no type and ends with 1, Bradesco had 2 and ends with
    // 3.
    int tiposDepois;  // of the destination bank
};

class CopiaDeTipo : public TiposCodBar, public ::testing::WithParamInterface<Copia> {};

// The copy takes every layout row but never the default flag, and is committed.
TEST_P(CopiaDeTipo, CopiesTheRowsButNeverTheDefaultAndCommits) {
    const Copia& p = GetParam();
    const int destino = QString::fromLatin1(p.destino).toInt();
    naAbaDeTipos(kTipoCobranca, [&](TF_Banco_Detalhe& d) {
        modal().expect(QStringLiteral("F_Copia_Config_Boleto"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Copia_Config_Boleto&>(f);
            EXPECT_EQ(c.L_BancoOrigem->Caption(), QStringLiteral("237 - Banco Bradesco S.A."));
            EXPECT_EQ(c.L_TipoCodBarOrigem->Caption(), QStringLiteral("1 - Boleto de Cobrança"));
            // Leaving the field is what looks up the bank, so the name in Label36 can be checked
            // before B_OK is clicked.
            screen::typeAndLeave(c.edtBanco, QLatin1String(p.destino));
            EXPECT_EQ(c.Label36->Caption(), QString::fromUtf8(p.nomeDestino));
            screen::snapshot(&c, QStringLiteral("copia-config-boleto"));
            screen::click(c.B_OK);
        });
        screen::click(d.b_copiaTpCodBar);
        EXPECT_EQ(d.Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), kTipoCobranca);
    });
    EXPECT_FALSE(base().InTransaction());
    EXPECT_EQ(tipos(destino), p.tiposDepois);
    // Takes the highest id as the copy's, which holds while new types get ids above the existing
    // ones and nothing else adds a type during the test.
    const QString copia = texto(QStringLiteral("SELECT MAX(id_tipo_codbar) FROM palun_fin.tipo_codbar"));
    // Joins three columns so that one comparison covers them: for bank 341 the expected text is
    // 341/Boleto de Cobrança/0. The 0 is the point, as the source type has the default flag set.
    EXPECT_EQ(texto(QStringLiteral("SELECT codigo_banco || '/' || descricao || '/' || codigo_barra_padrao FROM palun_fin.tipo_codbar "
                                   "WHERE id_tipo_codbar = :1"),
                    {copia}),
              QString::fromLatin1(p.destino) + QStringLiteral("/Boleto de Cobrança/0"));
    EXPECT_EQ(linhas(QStringLiteral("codigo_banco = %1 AND id_tipo_codbar = %2").arg(destino).arg(copia)), kLinhasCobranca);
    // The count above would also pass with wrong values in the rows, so one row is matched on its
    // field values too.
    EXPECT_EQ(linhas(QStringLiteral("id_tipo_codbar = %1 AND nome_campo = 'CAMPO_LIVRE' AND tipo = 1 AND ordem = 4 "
                                    "AND posicao = 11 AND tamanho = 10").arg(copia)),
              1);
}

INSTANTIATE_TEST_SUITE_P(Tipos, CopiaDeTipo,
                         ::testing::Values(Copia{"OutroBanco", "341", "Itaú Unibanco S.A.", 1},
                                           Copia{"OProprioBanco", "237", "Banco Bradesco S.A.", 3}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TiposCodBar, CopyingADeletedTypeCopiesNothingAndCloses) {
    naAbaDeTipos(kTipoTerceiro, [&](TF_Banco_Detalhe& d) {
        modal().expect(QStringLiteral("F_Copia_Config_Boleto"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Copia_Config_Boleto&>(f);
            screen::typeAndLeave(c.edtBanco, QStringLiteral("33"));
            // Deleted while the copy form is already open, so the form's source type has gone by
            // the time B_OK is clicked. Type 2 has no layout rows to remove first.
            sql(QStringLiteral("DELETE FROM palun_fin.tipo_codbar WHERE id_tipo_codbar = 2"));
            screen::click(c.B_OK);
        });
        screen::click(d.b_copiaTpCodBar);
        EXPECT_EQ(d.Q_TipoCodBar->RecordCount(), 1);
    });
    EXPECT_EQ(tipos(33), 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TiposCodBar, AnUnknownTargetBankKeepsTheDialogOpen) {
    naAbaDeTipos(kTipoCobranca, [&](TF_Banco_Detalhe& d) {
        modal().expect(QStringLiteral("F_Copia_Config_Boleto"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Copia_Config_Boleto&>(f);
            screen::typeAndLeave(c.edtBanco, QStringLiteral("777"));
            EXPECT_TRUE(c.Label36->Caption().isEmpty());
            // Leaving the field showed no message, just an empty name; the refusal comes with
            // B_OK, which puts the focus back on the bank for another try.
            dialogs().expect(QStringLiteral("Banco Destino informado (777) não encontrado !\rInforme um Banco válido!"));
            screen::click(c.B_OK);
            EXPECT_TRUE(c.isVisible());
            EXPECT_TRUE(c.edtBanco->hasFocus());
            screen::click(c.B_Cancela);
        });
        screen::click(d.b_copiaTpCodBar);
    });
    // Counts the types of all banks, so a copy saved under the unknown number would show up as a
    // third.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.tipo_codbar")), 2);
}

// A transaction the caller holds is the caller's to end: the copy stays in it uncommitted.
TEST_F(TiposCodBar, TheCopyDoesNotCommitTheCallersTransaction) {
    abreLista();
    // The form is created but not shown, so the test sets the source type itself and calls the
    // button's handler directly instead of clicking.
    std::unique_ptr<TF_Copia_Config_Boleto, Liberador> c(ui::CreateForm<TF_Copia_Config_Boleto>());
    c->TipoCodBarOrigem = kTipoCobranca;
    c->edtBanco->setValue(104);
    base().StartTransaction();
    // An unrelated change in the same transaction acts as a marker: had the copy committed, the
    // 2.5 would survive the Rollback and the last check would find it.
    sql(QStringLiteral("UPDATE palun_fin.banco SET taxa = 2.5 WHERE codigo_banco = 104"));
    c->B_OKClick(c->B_OK);
    ASSERT_TRUE(base().InTransaction());
    EXPECT_EQ(tipos(104), 1);
    base().Rollback();
    EXPECT_EQ(tipos(104), 0);
    EXPECT_TRUE(texto(QStringLiteral("SELECT taxa FROM palun_fin.banco WHERE codigo_banco = 104")).isEmpty());
}

// ---- layout rows

TEST_F(TiposCodBar, ARowWhoseColumnIsNotInTheCatalogueIsRefused) {
    naAbaDeTipos(kTipoCobranca, [&](TF_Banco_Detalhe& d) {
        modal().expect(QStringLiteral("F_TipoCodBar"), [&](ui::Form& f) {
            auto& t = static_cast<TF_TipoCodBar&>(f);
            EXPECT_EQ(t.Q_Config_Boleto->RecordCount(), kLinhasCobranca);
            EXPECT_EQ(t.grdCfgBoleto->GroupCount(), 2);
            screen::snapshot(&t, QStringLiteral("tipo-codbar"));
            modal().expect(QStringLiteral("F_Config_Boleto"), [&](ui::Form& g) {
                auto& c = static_cast<TF_Config_Boleto&>(g);
                db::Query& linha = *t.Q_Config_Boleto;
                EXPECT_TRUE(c.DBEdit2->hasFocus());
                // One past the highest bar-code order (6), whatever the typed-line rows hold (8).
                EXPECT_EQ(linha.FieldByName(QStringLiteral("ORDEM")).AsInteger(), 7);
                EXPECT_EQ(linha.FieldByName(QStringLiteral("TIPO")).AsInteger(), 0);
                EXPECT_EQ(linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), kTipoCobranca);
                // The name is refused twice, on leaving the field and again on B_Grava. It is
                // typed in small letters; the same name in capitals, picked from the search, is
                // accepted.
                dialogs().expect(QStringLiteral("Nome de Campo Inválido!"));
                screen::typeAndLeave(c.DBEdit2, QStringLiteral("valor_documento"));
                EXPECT_TRUE(linha.FieldByName(QStringLiteral("DESCRICAO")).IsNull());
                screen::typeAndLeave(c.DBEdit4, QStringLiteral("10"));
                screen::typeAndLeave(c.DBEdit5, QStringLiteral("10"));
                dialogs().expect(QStringLiteral("Nome de Campo Inválido!"));
                screen::click(c.B_Grava);
                EXPECT_TRUE(c.isVisible());
                EXPECT_EQ(dialogs().messages().last().type, ui::mtError);
                // The search opens over the row editor, so its step is registered inside the
                // editor's own step, before the click on B_Campo that shows it.
                modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& p) {
                    auto& s = static_cast<TF_PesquisaGlobal&>(p);
                    ASSERT_TRUE(s.Query->Locate(QStringLiteral("Nome do Campo"), QStringLiteral("VALOR_DOCUMENTO")));
                    screen::click(s.B_OK);
                });
                screen::click(c.B_Campo);
                screen::leave();
                EXPECT_EQ(linha.FieldByName(QStringLiteral("NOME_CAMPO")).AsString(), QStringLiteral("VALOR_DOCUMENTO"));
                EXPECT_EQ(linha.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("VALOR_DOCUMENTO"));
                screen::snapshot(&c, QStringLiteral("config-boleto"));
                screen::click(c.B_Grava);
            });
            screen::click(t.bt_Adiciona);
            EXPECT_EQ(t.Q_Config_Boleto->RecordCount(), kLinhasCobranca + 1);
            screen::click(t.B_Sair);
        });
        screen::click(d.bt_ModificaTpCodBar);
    });
    // codigo_banco stays empty on a row added here, which is tied to the bank through its type,
    // whereas the rows made by a copy carry the destination bank.
    EXPECT_EQ(linhas(QStringLiteral("id_tipo_codbar = 1 AND nome_campo = 'VALOR_DOCUMENTO' AND ordem = 7 AND tipo = 0 "
                                    "AND posicao = 10 AND codigo_banco IS NULL")),
              1);
}

TEST_F(TiposCodBar, ARowOfATypeNeverSavedSavesTheTypeFirst) {
    naAbaDeTipos(kTipoCobranca, [&](TF_Banco_Detalhe& d) {
        modal().expect(QStringLiteral("F_TipoCodBar"), [&](ui::Form& f) {
            auto& t = static_cast<TF_TipoCodBar&>(f);
            screen::typeAndLeave(t.dbDescricaoTipo, QStringLiteral("Concessionárias"));
            // Taken before the row is added, to show that saving the type keeps its id and that
            // the new row points to it.
            const double id = d.Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsFloat();
            modal().expect(QStringLiteral("F_Config_Boleto"), [&](ui::Form& g) {
                auto& c = static_cast<TF_Config_Boleto&>(g);
                // Run from inside the row editor, so the type has to be in the table by the time
                // the editor is shown, with the description just typed.
                EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.tipo_codbar WHERE id_tipo_codbar = :1 "
                                               "AND descricao = 'Concessionárias'"),
                                {id}),
                          1);
                EXPECT_EQ(t.Q_Config_Boleto->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsFloat(), id);
                EXPECT_EQ(t.Q_Config_Boleto->FieldByName(QStringLiteral("ORDEM")).AsInteger(), 1);
                // The row is given up, but the type saved for its sake stays: its dataset is left
                // in Edit, its rows are empty and the bank ends with 3 types.
                dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
                screen::click(c.B_Sair);
            });
            screen::click(t.bt_Adiciona);
            EXPECT_EQ(d.Q_TipoCodBar->State(), db::DataSetState::Edit);
            EXPECT_TRUE(t.Q_Config_Boleto->IsEmpty());
            screen::click(t.B_Sair);
        });
        screen::click(d.bt_AdicionaTpCodBar);
    });
    EXPECT_EQ(tipos(kBradesco), 3);
}

}  // namespace
}  // namespace testing_payables

namespace testing_payables {
namespace {

// The grid's menu keys reach the buttons: Ctrl+Delete asks to delete the current type.
TEST_F(TiposCodBar, TheKeysOfTheTypeGrid) {
    naAbaDeTipos(kTipoTerceiro, [&](TF_Banco_Detalhe& d) {
        ASSERT_TRUE(screen::focus(d.DBGrid1));
        // Type 2 has no layout rows, hence the plain question. The answer No keeps the type, which
        // the next key then opens.
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrNo);
        screen::press(Qt::Key_Delete, Qt::ControlModifier);
        modal().expect(QStringLiteral("F_TipoCodBar"), [&](ui::Form& f) {
            EXPECT_EQ(static_cast<TF_TipoCodBar&>(f).dbDescricaoTipo->Text(), QStringLiteral("Título de Terceiro"));
            screen::click(static_cast<TF_TipoCodBar&>(f).B_Sair);
        });
        // Focus is set again because the key has to reach the grid, and the question shown before
        // may have taken the focus away.
        ASSERT_TRUE(screen::focus(d.DBGrid1));
        screen::press(Qt::Key_Return, Qt::AltModifier);
    });
    EXPECT_EQ(tipos(kBradesco), 2);
}

}  // namespace
}  // namespace testing_payables
