// The bank detail's rows of its own: bar-code types, statement mappings and financial products.
#include "payables/U_Banco_Detalhe.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/U_Banco_SQL.h"
#include "payables/U_Copia_Config_Boleto.h"
#include "payables/U_TipoCodBar.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// A widget inside a hidden page or panel also fails this, since isVisible is false when a parent
// is hidden.
bool usavel(QWidget* b) { return b->isEnabled() && b->isVisible(); }

// Active is tested first, so a query that is still closed counts as having no rows.
bool temLinhas(const db::Query& q) { return q.Active() && !q.IsEmpty(); }

// A product link is written at once: applied and committed in a transaction of its own unless
// the session already has one, which its owner ends.
void gravaJa(db::Query& q) {
    db::Database& base = q.database();
    // Whoever started the transaction ends it. With one already open, this only applies the
    // updates, and both the commit and the rollback are left to its owner.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        q.ApplyUpdates();
        if (propria) base.Commit();
    } catch (...) {
        // InTransaction is asked again because the transaction may already have ended by the time
        // the exception arrives.
        if (propria && base.InTransaction()) base.Rollback();
        // The pending change is dropped on failure whoever owns the transaction, so the rejected
        // row is not applied again with the next product. The exception then goes on to the
        // caller.
        q.CancelUpdates();
        throw;
    }
    // Reached only when the write, and the commit if it was due here, went through. The pending
    // changes are settled last so that a failure above can still cancel them.
    q.CommitUpdates();
}

}  // namespace

// ---- bar-code types

void TF_Banco_Detalhe::bt_AdicionaTpCodBarClick(QObject*) {
    // The button is tested after the bank row is saved and put back into edit, so the state those
    // two calls leave behind decides whether the type form opens.
    gravaBanco(false);
    editaBancoSeNavegando();
    if (usavel(bt_AdicionaTpCodBar)) F_TipoCodBar->NovoRegistro(*Q_TipoCodBar);
}

// Same order as adding a type, with one more condition: there must be a current row to change.
void TF_Banco_Detalhe::bt_ModificaTpCodBarClick(QObject*) {
    gravaBanco(false);
    editaBancoSeNavegando();
    if (usavel(bt_ModificaTpCodBar) && temLinhas(*Q_TipoCodBar)) F_TipoCodBar->AlteraRegistro(*Q_TipoCodBar);
}

// One question: with layout rows, whether to delete them with the type; without, the usual
// one. The rows go with the type in its deletion frame (Q_TipoCodBarBeforeDelete).
void TF_Banco_Detalhe::bt_ExcluirTpCodBarClick(QObject*) {
    // Unlike adding and changing, the deletion tests the button first and does not save the bank
    // row. Each early return below leaves the bank row's state untouched.
    if (!usavel(bt_ExcluirTpCodBar)) return;
    if (!temLinhas(*Q_TipoCodBar)) {
        ui::MessageBox(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"), kAdvertencia,
                       ui::MB_ICONWARNING);
        return;
    }
    // The layout rows are counted in the database for the current type, because the answer decides
    // which question is asked.
    consultas::Consulta conta(banco_sql::ContaCamposTipo);
    conta.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value());
    conta.Open();
    if (conta.Fields(0).AsInteger() > 0) {
        if (ui::MessageBox(QStringLiteral("Existem registros de campos para esse tipo de CodBar.") + QLatin1Char('\r') +
                               QStringLiteral("Deseja excluir eles para poder continuar?"),
                           QStringLiteral(".:: Confirmação ::."), ui::MB_ICONQUESTION | ui::MB_YESNO) != ui::IDYES)
            return;
        // The user has already said yes to deleting the type with its rows, so the variant that
        // takes the confirmation as given is called.
        F_TipoCodBar->ExcluiRegistroConfirmado(*Q_TipoCodBar);
    } else {
        F_TipoCodBar->ExcluiRegistro(*Q_TipoCodBar);
    }
    editaBancoSeNavegando();
}

// Runs while the type's row is still current, so its ID_TIPO_CODBAR can be read. A type without
// layout rows passes through the same statement. An exception raised here leaves before the type
// itself is deleted.
void TF_Banco_Detalhe::Q_TipoCodBarBeforeDelete(db::DataSet& d) {
    consultas::Consulta exclui(banco_sql::ExcluiCamposTipo);
    exclui.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(d.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value());
    exclui.ExecSQL();
}

void TF_Banco_Detalhe::b_copiaTpCodBarClick(QObject*) {
    if (!temLinhas(*Q_TipoCodBar)) {
        ui::MessageBox(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"), kAdvertencia,
                       ui::MB_ICONWARNING);
        return;
    }
    // The key is kept in a variable because the query is closed further down and its current row
    // is lost.
    const core::Variant atual = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    db::Query& banco = *lista_->Q_Banco;
    // The form is released through ui::Free by the deleter, so it also goes away when a line below
    // throws.
    std::unique_ptr<TF_Copia_Config_Boleto, void (*)(TF_Copia_Config_Boleto*)> copia(
        ui::CreateForm<TF_Copia_Config_Boleto>(this), [](TF_Copia_Config_Boleto* f) { ui::Free(f); });
    // The origin has to be set before ShowModal: the dialog's OK passes this number to the copy
    // statement. The two captions are only for display.
    copia->TipoCodBarOrigem = core::VarToFloat(atual);
    copia->L_BancoOrigem->setCaption(banco.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString() + QStringLiteral(" - ") +
                                     banco.FieldByName(QStringLiteral("NOME")).AsString());
    copia->L_TipoCodBarOrigem->setCaption(Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsString() +
                                          QStringLiteral(" - ") + Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO")).AsString());
    copia->ShowModal();
    // The dialog is freed before the list is read again. The reload happens however the dialog was
    // closed.
    copia.reset();
    Q_TipoCodBar->Close();
    Q_TipoCodBar->Open();
    Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), atual);  // a type gone meanwhile: the first row
}

// Fills what the user does not type: the key from the sequence, the bank from the bank list's
// current row, and a start as non-default. The bank list must therefore stand on the right bank
// when the insert begins.
void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TIPO_CODBAR")));
    d.FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(lista_->Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO")).Value());
    d.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setAsInteger(0);
}

void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(db::DataSet& d) {
    // The type form's check box, not the field, says whether this type is to be the default. The
    // form pointer is tested because the event belongs to the query and can fire without that
    // form.
    const bool padrao = F_TipoCodBar && F_TipoCodBar->Chk_Padrao->Checked();
    if (padrao && ExisteOutroCodigoBarraPadrao(d.FieldByName(QStringLiteral("CODIGO_BANCO")).Value(),
                                               d.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value())) {
        Recusa(QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."),
               QStringLiteral(".:: Informação ::."), ui::MB_ICONINFORMATION, nullptr);
    }
    if (padrao) d.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setAsInteger(1);
}

// ---- statement mappings

void TF_Banco_Detalhe::b_adicionaClick(QObject*) {
    // The bank row is saved before the mapping form opens, and the new mapping takes its bank code
    // from that row.
    gravaBanco(true);
    F_Banco_Detalhe_Extrato_Bancario->NovoRegistro(*Q_HistConcBanco);
}

void TF_Banco_Detalhe::b_modificaClick(QObject*) {
    // The save comes before the test for rows, so it happens even when there is no mapping to
    // change.
    gravaBanco(true);
    if (temLinhas(*Q_HistConcBanco)) F_Banco_Detalhe_Extrato_Bancario->AlteraRegistro(*Q_HistConcBanco);
}

void TF_Banco_Detalhe::b_excluiClick(QObject*) {
    gravaBanco(true);
    if (temLinhas(*Q_HistConcBanco)) F_Banco_Detalhe_Extrato_Bancario->ExcluiRegistro(*Q_HistConcBanco);
}

// The key and the bank code are set as soon as the row is inserted, before the mapping form's
// fields are filled in.
void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"))
        .setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")));
    d.FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(lista_->Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO")).Value());
    d.FieldByName(QStringLiteral("ATUALIZA_EXTRATO")).setAsInteger(1);
    d.FieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO")).setAsInteger(0);
}

void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(db::DataSet& d) {
    // The text is trimmed before the test, so a description of blanks alone is refused like an
    // empty one.
    if (!d.FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE")).AsString().trimmed().isEmpty()) return;
    Recusa(QStringLiteral("Campo descrição precisa ser preenchido."), QStringLiteral("Informação"), ui::MB_ICONINFORMATION, nullptr);
}

// ---- financial products

void TF_Banco_Detalhe::SpeedButton2Click(QObject*) {
    gravaBanco(true);
    // The bank code is the row's number, written as a number into the search's text.
    const QString sql = QString(banco_sql::ProdutosNaoVinculados)
                            .replace(QStringLiteral(":CODIGO_BANCO"), QString::number(qint64(codigoBanco())));
    const core::Variant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, {});
    // A null result means no product was picked, and nothing has been inserted yet.
    if (core::VarIsNull(codigo)) return;
    db::Query& q = *Q_ProdutoFinanceiro;
    // The link's own key and bank code come from Q_ProdutoFinanceiroAfterInsert; only the
    // product's code and description are set here.
    q.Insert();
    try {
        q.FieldByName(QStringLiteral("ID_PRODUTO_FINANCEIRO")).setValue(codigo);
        q.FieldByName(QStringLiteral("DESCRICAO"))
            .setValue(BuscaCampo(QStringLiteral("PALUN_FIN.PRODUTO_FINANCEIRO"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ID_PRODUTO_FINANCEIRO"), {}, codigo));
        q.Post();
    } catch (...) {
        // A failed field assignment or Post leaves the row in insert state, and it is cancelled so
        // that no half-filled row stays in the grid.
        if (q.State() == db::DataSetState::Insert) q.Cancel();
        throw;
    }
    // Outside the try on purpose: gravaJa does its own clean-up when the write fails.
    gravaJa(q);
}

void TF_Banco_Detalhe::SpeedButton4Click(QObject*) {
    editaBancoSeNavegando();
    if (!temLinhas(*Q_ProdutoFinanceiro)) return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir o registro ?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // The deletion is written to the database right away by the next call, not with the bank's
    // save.
    Q_ProdutoFinanceiro->Delete();
    gravaJa(*Q_ProdutoFinanceiro);
}

void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO"))
        .setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_BANCO_PRODUTO_FINANCEIRO")));
    d.FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(lista_->Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO")).Value());
}
