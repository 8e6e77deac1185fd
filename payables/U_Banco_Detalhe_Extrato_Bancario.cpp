/*
 * Dialog for one statement mapping of a bank, bound throughout to the data source its caller
 * passes in, so edits go straight into that dataset's current row. A credit and a debit history
 * code share two helpers: one picks the code from the global search, the other checks it and fills
 * in its description. The search ends by calling the edit's exit handler, so a picked code and a
 * typed code go through the same check. Both helpers depend on the state of the dataset.
 */
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Banco_SQL.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"

#include <QGridLayout>

// Mapeamentos is kept only through the controls bound to it, and the helpers later reach the
// dataset by way of the code edits. It must therefore outlive the use of this dialog.
TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(QWidget* owner, db::DataSource* Mapeamentos)
    : TF_DetailGrid2(owner, QStringLiteral("F_Banco_Detalhe_Extrato_Bancario")) {
    setCaption(QStringLiteral("Banco Extrato Bancário"));
    auto* grade = new QGridLayout;
    auto edicao = [&](const char* nome, const char* nomeCampo) {
        auto* e = new ui::DBEdit(this, QLatin1String(nome));
        e->setDataSource(Mapeamentos);
        e->setDataField(QLatin1String(nomeCampo));
        return e;
    };
    auto descricao = [&](const char* nome, const char* nomeCampo) {
        auto* t = new ui::DBText(this, QLatin1String(nome));
        t->setDataSource(Mapeamentos);
        t->setDataField(QLatin1String(nomeCampo));
        t->setFontStyle(ui::fsBold);
        t->setFontColor(ui::clNavy);
        return t;
    };
    DBEdit1 = edicao("DBEdit1", "HISTORICO_CORRESPONDENTE");
    DBEdit1->setCharCase(ui::TEditCharCase::ecUpperCase);
    DBEdit2 = edicao("DBEdit2", "CODIGO_HISTORICO_BANCARIO");
    DBEdit3 = edicao("DBEdit3", "CODIGO_HISTORICO_BANCARIO_DEB");
    b_banco = new ui::SpeedButton(this, QStringLiteral("b_banco"), QStringLiteral("..."));
    b_bancoDeb = new ui::SpeedButton(this, QStringLiteral("b_bancoDeb"), QStringLiteral("..."));
    DBEdit2->setSearchButton(b_banco);
    DBEdit3->setSearchButton(b_bancoDeb);
    // These labels show fields of the same row, which verificaHistorico fills, so they change with
    // the row and need no code of their own.
    lbDescCredito = descricao("lbDescCredito", "DESC_HIST_CRE");
    lbDescDebito = descricao("lbDescDebito", "DESC_HIST_DEB");
    ckAtualizaExtrato = new ui::DBCheckBox(this, QStringLiteral("ckAtualizaExtrato"), QStringLiteral("Atualiza Extrato"));
    ckAtualizaExtrato->setDataSource(Mapeamentos);
    ckAtualizaExtrato->setDataField(QStringLiteral("ATUALIZA_EXTRATO"));
    ckAtualizaExtrato->setValueChecked(QStringLiteral("1"));
    ckAtualizaExtrato->setValueUnchecked(QStringLiteral("0"));
    rdgFormaBuscaHist = new ui::DBRadioGroup(this, QStringLiteral("rdgFormaBuscaHist"), QStringLiteral("Forma Busca"));
    rdgFormaBuscaHist->setDataSource(Mapeamentos);
    rdgFormaBuscaHist->setDataField(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
    rdgFormaBuscaHist->setItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")});
    // Values pair with the items by position: choosing the second one, "Texto Iniciado Por",
    // stores "1" in the field.
    rdgFormaBuscaHist->setValues({QStringLiteral("0"), QStringLiteral("1")});
    rdgFormaBuscaHist->setColumns(2);

    grade->addWidget(new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Descrição")), 0, 0);
    grade->addWidget(DBEdit1, 0, 1, 1, 3);
    grade->addWidget(new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Histórico Bancário Crédito")), 1, 0);
    grade->addWidget(DBEdit2, 1, 1);
    grade->addWidget(b_banco, 1, 2);
    grade->addWidget(lbDescCredito, 1, 3);
    grade->addWidget(new ui::Label(this, QStringLiteral("Label3"), QStringLiteral("Histórico Bancário Débito")), 2, 0);
    grade->addWidget(DBEdit3, 2, 1);
    grade->addWidget(b_bancoDeb, 2, 2);
    grade->addWidget(lbDescDebito, 2, 3);
    grade->addWidget(ckAtualizaExtrato, 3, 1, 1, 3);
    grade->addWidget(rdgFormaBuscaHist, 4, 0, 1, 4);
    grade->setColumnStretch(3, 1);
    DBEdit2->setFixedWidth(80);
    DBEdit3->setFixedWidth(80);
    Corpo->addLayout(grade);
    Corpo->addStretch(1);

    b_banco->OnClick = [this](QObject* s) { b_bancoClick(s); };
    b_bancoDeb->OnClick = [this](QObject* s) { b_bancoDebClick(s); };
    // pesquisaHistorico also calls these handlers directly, so without them a picked code would
    // get neither check nor description.
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    resize(600, 260);
}

void TF_Banco_Detalhe_Extrato_Bancario::FormShow(QObject* Sender) {
    TF_DetailGrid2::FormShow(Sender);
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
}

// The base handler runs first, then the cursor goes to the description so that typing can start
// there.
void TF_Banco_Detalhe_Extrato_Bancario::B_NovoClick(QObject* Sender) {
    TF_DetailGrid2::B_NovoClick(Sender);
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
}

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoClick(QObject*) { pesquisaHistorico(DBEdit2, QStringLiteral("C")); }

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoDebClick(QObject*) { pesquisaHistorico(DBEdit3, QStringLiteral("D")); }

// Lets the user pick a history of one type and puts its code in the given edit's field, as if it
// had been typed and left.
void TF_Banco_Detalhe_Extrato_Bancario::pesquisaHistorico(ui::DBEdit* codigo, const QString& tipo) {
    codigo->SetFocus();
    F_PesquisaGlobal->Query->Close();
    // The condition is appended to the shared text, giving for credit: and esp.tipo = 'C'.
    // PesquisaHistorico must therefore end where another AND condition fits, and must define the
    // alias esp.
    F_PesquisaGlobal->Query->SQL().setText(banco_sql::PesquisaHistorico + QStringLiteral("   and esp.tipo = '") + tipo +
                                           QStringLiteral("'\n"));
    // The value of this result column is written to the code field as it comes, so a change to the
    // query's columns must keep it pointing at the history code.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const core::Variant escolhido = F_PesquisaGlobal->Open();
    // With nothing chosen, the row keeps its value and is not put into edit.
    if (core::VarIsNull(escolhido)) return;
    db::DataSet* d = codigo->DataSource()->dataSet();
    // Must come before the write and the check, because verificaHistorico does nothing on a row in
    // browse. A row already being edited or inserted keeps its state.
    if (d->State() == db::DataSetState::Browse) d->Edit();
    codigo->Field()->setValue(escolhido);
    if (codigo->OnExit) codigo->OnExit(codigo);
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit(QObject*) {
    verificaHistorico(DBEdit2, QStringLiteral("C"), QStringLiteral("DESC_HIST_CRE"),
                      QStringLiteral("Histórico Bancário não é do tipo 'Crédito'."));
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit(QObject*) {
    verificaHistorico(DBEdit3, QStringLiteral("D"), QStringLiteral("DESC_HIST_DEB"),
                      QStringLiteral("Histórico Bancário não é do tipo 'Débito'."));
}

// Checks the code in two steps, existence and then type, and writes its description to the row. A
// debit code typed in the credit edit passes the first step, but the query with TIPO "C" finds no
// row and mensagemTipo is shown.
void TF_Banco_Detalhe_Extrato_Bancario::verificaHistorico(ui::DBEdit* codigo, const QString& tipo,
                                                          const QString& campoDescricao, const QString& mensagemTipo) {
    db::DataSet* d = codigo->DataSource()->dataSet();
    // Moving through the edits of a row that is only being viewed neither queries nor changes it.
    if (!d || (d->State() != db::DataSetState::Edit && d->State() != db::DataSetState::Insert)) return;
    db::Field& descricao = d->FieldByName(campoDescricao);
    const QString texto = codigo->Text().trimmed();
    // A blank code is accepted, and its description is cleared so that the previous name does not
    // stay beside it.
    if (texto.isEmpty()) {
        descricao.Clear();
        return;
    }
    // The refusal keeps the focus in the edit.
    auto recusa = [](const QString& mensagem) { Recusa(mensagem, QStringLiteral("Informação"), ui::MB_ICONINFORMATION, nullptr); };
    // This lookup ignores the type, so an unknown code gets its own message instead of the one
    // about the wrong type.
    const core::Variant nome = BuscaCampo(QStringLiteral("palun_fin.historico_bancario"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("CODIGO_HISTORICO_BANCARIO"), {}, texto);
    if (core::VarIsNull(nome)) recusa(QStringLiteral("Histórico Bancário Inexistente."));
    consultas::Consulta especie(banco_sql::HistoricoDaEspecie);
    especie.ParamByName(QStringLiteral("CODIGO")).setAsString(texto);
    especie.ParamByName(QStringLiteral("TIPO")).setAsString(tipo);
    especie.Open();
    if (especie.IsEmpty()) recusa(mensagemTipo);
    descricao.setValue(nome);
}
