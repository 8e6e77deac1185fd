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

TEST_P(FrameDeGravacao, SalvaNaTransacaoOuDesfazEDeixaALinhaEmEdicao) {
    const CasoGravacao caso = GetParam();
    abreLista();
    if (caso.transacaoAberta) base().StartTransaction();
    bool falhou = false;
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form& f) {
        auto& d = static_cast<TF_Material_Detalhe&>(f);
        if (caso.commitFalha) d.OnCommit = [](bool) { throw core::Exception(QStringLiteral("aviso não enviado")); };
        screen::type(d.E_Nome, QStringLiteral("Sal grosso"));
        screen::click(d.B_Grava);
        if (caso.commitFalha) {
            falhou = !d.modalDone();
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Sal grosso"));
            EXPECT_FALSE(base().InTransaction());
            EXPECT_EQ(materiais(QStringLiteral("Sal grosso")), 0);
            d.OnCommit = CommitPadrao;  // the user corrects and saves again
            screen::click(d.B_Grava);
        }
    });
    screen::click(lista->B_Novo);
    EXPECT_TRUE(modal().allRun());
    if (caso.commitFalha) {
        EXPECT_TRUE(falhou) << "the failed save closed the form";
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
    EXPECT_EQ(materiais(QStringLiteral("Sal grosso")), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, FrameDeGravacao,
                         ::testing::Values(CasoGravacao{"simples", false, false},
                                           CasoGravacao{"transacaoJaAberta", true, false},
                                           CasoGravacao{"commitFalha", false, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BasesDeFormularios, ExclusaoPerguntaESoComSimAbreTransacaoEApaga) {
    abreLista();
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    int antesDeApagar = 0, commits = 0;
    lista->Q_Material->BeforeDelete = [&](db::DataSet&) { ++antesDeApagar; };
    lista->Detalhe->OnCommit = [&](bool exclusao) {
        EXPECT_TRUE(exclusao);
        EXPECT_TRUE(base().InTransaction());
        ++commits;
    };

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

TEST_F(BasesDeFormularios, ExclusaoQueFalhaDesfazTudoNoCache) {
    abreLista();
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    lista->Detalhe->OnCommit = [](bool) { throw core::Exception(QStringLiteral("recusado")); };
    dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
    screen::click(lista->B_Exclui);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(base().InTransaction());
    EXPECT_EQ(materiais(nome), 1);
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    EXPECT_TRUE(lista->Q_Material->Locate(QStringLiteral("NOME"), nome));
}

// Every speed button and menu item but Sair disabled, grids read-only, no close question;
// the next insert gives everything back.
TEST_F(BasesDeFormularios, ModoSomenteLeituraEntraESaiComOsControlesRestaurados) {
    abreLista();
    auto& d = *lista->Detalhe;
    auto estados = [&] {
        return QList<bool>{d.B_Novo->isEnabled(), d.B_Grava->isEnabled(), d.Novo1->Enabled(), d.Grava1->Enabled(),
                           d.Adiciona1->Enabled(), d.B_Sair->isEnabled(), d.Sair1->Enabled(),
                           d.DBGrid_Historico->ReadOnly()};
    };
    const QList<bool> editavel{true, true, true, true, true, true, true, false};
    const QList<bool> somenteLeitura{false, false, false, false, false, true, true, true};

    direitos(0, 1, 0);
    for (int vez = 0; vez < 2; ++vez) {  // a second read-only showing must not record the locked state
        modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form&) {
            EXPECT_EQ(estados(), somenteLeitura);
            screen::type(d.E_Nome, QStringLiteral("X"));
            screen::press(Qt::Key_Escape);  // Sair1: closes without asking to save
        });
        screen::click(lista->B_Altera);
    }
    EXPECT_EQ(lista->B_Altera->Caption(), QStringLiteral("&Altera"));  // the caption is read on show only

    direitos(0, 0, 0);
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form& f) {
        EXPECT_EQ(estados(), editavel);
        dialogs().expect(QStringLiteral("Deseja gravar"), ui::mrNo);  // the new row holds its code
        f.Close();
    });
    screen::click(lista->B_Novo);
    EXPECT_TRUE(modal().allRun());
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    EXPECT_EQ(lista->Q_Material->State(), db::DataSetState::Browse);
}

TEST_F(BasesDeFormularios, SemDireitoDeAlterarAListaMostraVisualiza) {
    direitos(1, 1, 1);
    abreLista();
    EXPECT_EQ(lista->B_Altera->Caption(), QStringLiteral("&Visualiza"));
    EXPECT_FALSE(lista->B_Novo->isEnabled());
    EXPECT_FALSE(lista->Novo1->Enabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_FALSE(lista->Exclui1->Enabled());
    EXPECT_EQ(NomeFormAtual, QStringLiteral("F_Materiais"));
}

TEST_F(BasesDeFormularios, FecharComAlteracoesPergunta) {
    abreLista();
    auto& d = *lista->Detalhe;
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form&) {
        screen::type(d.E_Nome, QStringLiteral(" extra"));
        screen::leave();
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
TEST_F(BasesDeFormularios, PerguntaDeFecharEmEspanholNoDetalhe5) {
    abreLista();
    FormPtr<TF_Material_Detalhe5> d5(
        ui::CreateForm<TF_Material_Detalhe5>(lista->DS_Material.get(), QStringLiteral("F_Material_Detalhe5")));
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
    modal().expect(QStringLiteral("F_Material_Detalhe5"), [&](ui::Form&) {
        screen::type(d5->E_Nome, QStringLiteral("Carne"));  // still in the edit: the close writes it first
        dialogs().expect(QStringLiteral("Desea gravar el registro?"), ui::mrNo);
        screen::press(Qt::Key_Escape);
    });
    d5->NovoRegistro(*lista->Q_Material);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
    ASSERT_FALSE(dialogs().messages().isEmpty());
    EXPECT_EQ(dialogs().messages().last().text, QStringLiteral("Desea gravar el registro?"));
    EXPECT_FALSE(lista->Q_Material->UpdatesPending());
    EXPECT_EQ(materiais(QStringLiteral("Carne")), 0);
}

TEST_F(BasesDeFormularios, Exclusao5ComRespostaDoChamador) {
    abreLista();
    FormPtr<TF_Material_Detalhe5> d5(
        ui::CreateForm<TF_Material_Detalhe5>(lista->DS_Material.get(), QStringLiteral("F_Material_Detalhe5")));
    lista->Q_Material->First();
    const QString nome = lista->Q_Material->FieldByName(QStringLiteral("NOME")).AsString();
    d5->ExcluiRegistro(*lista->Q_Material, false, ui::mrNo);
    EXPECT_EQ(materiais(nome), 1);
    d5->ExcluiRegistro(*lista->Q_Material, false, ui::mrYes);  // no question asked
    EXPECT_EQ(materiais(nome), 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(BasesDeFormularios, GravaE5ExecutaASaidaDoCampoAntesDeGravar) {
    abreLista();
    FormPtr<TF_Material_Detalhe5> d5(
        ui::CreateForm<TF_Material_Detalhe5>(lista->DS_Material.get(), QStringLiteral("F_Material_Detalhe5")));
    int saidas = 0;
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
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(materiais(QStringLiteral("Charque")), 1);
}

TEST_F(BasesDeFormularios, TelaDeListaEDetalhe) {
    abreLista();
    screen::snapshot(lista.get(), QStringLiteral("forms_bases_lista"));
    modal().expect(QStringLiteral("F_Material_Detalhe"), [&](ui::Form& f) {
        screen::snapshot(&f, QStringLiteral("forms_bases_detalhe"));
        f.setModalResult(ui::mrCancel);
    });
    screen::click(lista->B_Altera);
    EXPECT_TRUE(modal().allRun());
}

}  // namespace
