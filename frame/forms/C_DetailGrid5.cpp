/*
 * Fills in the hooks of the shared record detail with texts from a translator and a deletion whose
 * answer may come from the caller. Grava is not overridden here, so each handler that leads to a
 * save runs ExecutaOnExit first. The first field is taken from the focus found at creation and
 * focused again on each show.
 */
#include "frame/forms/C_DetailGrid5.h"

#include "frame/U_DataModule_Library.h"
#include "frame/forms/C_Ordenacao.h"
#include "platform/db/Query.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translator.h"

TF_DetailGrid5::TF_DetailGrid5(QWidget* owner, const QString& name) : TF_DetailBase(owner, name) {
    montaBotoes(QStringLiteral("Gravar e inserir um registro"), QStringLiteral("Gravar e fechar a tela"),
                QStringLiteral("Fechar a janela"), true);
    setBorderStyle(ui::bsSingle);
    Modifica1->setShortCut(QKeySequence(Qt::Key_Return));
    siLang_F_DetailGrid5 = new ui::Translator(this, QStringLiteral("siLang_F_DetailGrid5"));
    siLang_F_DetailGrid5->addString(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"),
                                                              QStringLiteral("Desea borrar el registro?"),
                                                              QStringLiteral("Do you delete record?")});
    siLang_F_DetailGrid5->addString(QStringLiteral("IDS_1"), {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                                              QStringLiteral("Desea gravar el registro?"),
                                                              QStringLiteral("Do you save record?")});
    if (DataModule_Library) siLang_F_DetailGrid5->setLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

void TF_DetailGrid5::FormCreate(QObject* Sender) {
    TF_DetailBase::FormCreate(Sender);
    // The control the descendant focused while building the form.
    if (QWidget* w = focusWidget(); w && w != this) {
        // The focused widget may be an inner part of a control, so the control's own widget is
        // stored. A widget without a control is stored as it is, and FormShow then leaves the
        // focus alone.
        auto* c = ui::controlOf(w);
        FirstTabField = c ? c->widget() : w;
    }
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno) {
    // With Pergunta false and Retorno equal to ui::mrYes the row is deleted with no dialog; with
    // ui::mrNo the method returns before any transaction starts.
    const int resposta = Pergunta ? ui::MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_0")),
                                                   ui::mtConfirmation, ui::mbYesNo)
                                  : Retorno;
    if (resposta != ui::mrYes) return;
    excluiNoFrame(MTable);
}

void TF_DetailGrid5::ExecutaOnExit() { executaSaida(true); }

void TF_DetailGrid5::CliqueTitulo(ui::GridColumn& Column) { OrdenaConsultaPorColuna(Column, false); }

void TF_DetailGrid5::FormShow(QObject*) {
    if (!FirstTabField) return;
    if (auto* c = ui::controlOf(FirstTabField); c && c->CanFocus()) c->SetFocus();
}

void TF_DetailGrid5::FormClose(QObject*, ui::TCloseAction& Action) {
    // Without a query, or with NO_Update set, nothing is asked and Action keeps the value it came
    // with.
    if (!MainTable || NO_Update) return;
    const auto estado = MainTable->State();
    // The exit must run before the question, so that what its handler does to the row is done by
    // the time the user answers.
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert) ExecutaOnExit();
    perguntaAoFechar(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_1")), Action);
}

void TF_DetailGrid5::B_NovoClick(QObject*) {
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(this);
}

void TF_DetailGrid5::B_GravaClick(QObject*) {
    ExecutaOnExit();
    Grava();
    Close();
}
