// The cost-distribution grid of the V2 import form: shown for a line of direct application with
// the rows of its material, rows added and deleted, accounts and cost objects searched or typed
// and described, a row with an account needs a value.
#include "xmlimport/DeParaAnterior.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"

namespace {

// True while a row is being changed or added. The handlers below call Edit() only when this is
// false, so a row still in insertion is left in that state.
bool editando(const db::DataSet& t) { return t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert; }

// A material code read as an integer; a text that is none compares as itself.
bool mesmoMaterial(const QString& a, const QString& b) {
    // "007" and "7" are the same material because both read as 7. "12A" is no integer, so it
    // matches only the same text, apart from blanks at the ends.
    bool okA = false, okB = false;
    const qlonglong na = a.trimmed().toLongLong(&okA), nb = b.trimmed().toLongLong(&okB);
    return okA && okB ? na == nb : a.trimmed() == b.trimmed();
}

void recusa(const QString& texto) {
    Recusa(texto, QStringLiteral("Distribuição de Custo"), ui::MB_ICONINFORMATION, nullptr);
}

}  // namespace

// Follows the cursor of the invoice lines: each move filters the distribution to the new line's
// material, or hides the group when the line is not of direct application or there are no lines.
void TF_DE_PARA_Produtos_Anterior::RxMemoryDataAfterScroll() {
    if (!RxMDistribuicaoCusto) return;
    if (!RxMemoryData->IsEmpty() && linha(QStringLiteral("AplicacaoDireta")).AsInteger() == 1) {
        db::MemTable& d = *RxMDistribuicaoCusto;
        // The filter is off while its text changes and then on again, so the rows are chosen
        // afresh for the new material.
        d.setFiltered(false);
        d.setFilter(QStringLiteral("ProdutoPara = '%1'").arg(linha(QStringLiteral("ProdutoPara")).AsString()));
        d.setFiltered(true);
        GBDistribuicao->setVisible(true);
    } else {
        GBDistribuicao->setVisible(false);
    }
}

// Compares through mesmoMaterial, so a row stored as "0123" still appears under a line whose
// material is "123", which a plain text comparison would miss.
void TF_DE_PARA_Produtos_Anterior::RxMDistribuicaoCustoFilterRecord(db::DataSet& DataSet, bool& Accept) {
    Accept = mesmoMaterial(DataSet.FieldByName(QStringLiteral("ProdutoPara")).AsString(), linha(QStringLiteral("ProdutoPara")).AsString());
}

// Chooses by CodigoProdutoAux instead of the current line, comparing as numbers; a text that is no
// number counts as 0.
void TF_DE_PARA_Produtos_Anterior::RxMDistribuicaoCustoAuxFilterRecord(db::DataSet& DataSet, bool& Accept) {
    Accept = DataSet.FieldByName(QStringLiteral("ProdutoPara")).AsString().trimmed().toDouble() == CodigoProdutoAux;
}

void TF_DE_PARA_Produtos_Anterior::BIncluirDistribuicaoClick(QObject*) {
    if (RxMemoryData->IsEmpty()) return;
    // A line still being edited is posted first, so the new row is built from its final values.
    if (emEdicao()) RxMemoryData->Post();
    importacao::novaDistribuicao(*RxMDistribuicaoCusto, *RxMemoryData);
    FocaControle(cxGridDBDistribuicaoFinanceira);
    // Puts the user on the first column of the grid, ready to type.
    cxGridDBDistribuicaoFinanceira->setSelectedIndex(0);
}

void TF_DE_PARA_Produtos_Anterior::BExcluirDistribuicaoClick(QObject*) {
    if (!RxMDistribuicaoCusto->IsEmpty()) RxMDistribuicaoCusto->Delete();
}

void TF_DE_PARA_Produtos_Anterior::cxGrid5DBCodigoContaContabilPropertiesButtonClick(QObject*) {
    if (RxMDistribuicaoCusto->IsEmpty()) return;
    // An empty answer from the search leaves the row untouched, without even putting it in edit.
    const QString conta = montaPesquisa(8);
    if (conta.isEmpty()) return;
    if (!editando(*RxMDistribuicaoCusto)) RxMDistribuicaoCusto->Edit();
    // Only the code is written here; the description is the work of
    // RxMDistribuicaoCustoCodigoContaContabilChange.
    RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoContaContabil")).setAsString(conta);
}

void TF_DE_PARA_Produtos_Anterior::cxGrid5DBCodObjetoCustoPropertiesButtonClick(QObject*) {
    if (RxMDistribuicaoCusto->IsEmpty()) return;
    const QString objeto = montaPesquisa(9);
    if (objeto.isEmpty()) return;
    if (!editando(*RxMDistribuicaoCusto)) RxMDistribuicaoCusto->Edit();
    RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoObjetoCusto")).setAsString(objeto);
}

// Looks the account up and writes its description in the same row. It changes ContaContabil and
// not the code, so it does not set itself off again. A code set to null returns at once and leaves
// the description as it was.
void TF_DE_PARA_Produtos_Anterior::RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& Sender) {
    if (Sender.IsNull()) return;
    // The account of the company or of a company whose branch it is.
    auto q = consultas::Abre(QStringLiteral("SELECT C.DESCRICAO FROM PALUN_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND ((C.CODIGO_EMPRESA = "
                                             ":EMPRESA) OR (C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL E WHERE "
                                             "E.CODIGO_EMPRESA_FILIAL = :EMPRESA)))"),
                              {{"CONTA", Sender.AsFloat()}, {"EMPRESA", empresa()}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) recusa(nNF + QStringLiteral(" - Conta Contábil não existe!"));
    if (!editando(*RxMDistribuicaoCusto)) RxMDistribuicaoCusto->Edit();
    RxMDistribuicaoCusto->FieldByName(QStringLiteral("ContaContabil")).setAsString(q->Fields(0).AsString());
}

void TF_DE_PARA_Produtos_Anterior::RxMDistribuicaoCustoCodigoObjetoCustoChange(db::Field&) {
    db::MemTable& d = *RxMDistribuicaoCusto;
    // The code is read from the current row as text, and a blank one ends here with the
    // description unchanged.
    const QString objeto = d.FieldByName(QStringLiteral("CodigoObjetoCusto")).AsString().trimmed();
    if (objeto.isEmpty()) return;
    bool numero = false;
    const double codigo = objeto.toDouble(&numero);
    // A text such as "12A" is bound as null. In SQL a comparison with null matches no row, so it
    // gets the same refusal as a number that does not exist.
    auto q = consultas::Abre(QStringLiteral("SELECT DESCRICAO FROM PALUN_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO"),
                              {{"CODIGO_OBJETO_CUSTO", numero ? core::Variant(codigo) : core::Variant()}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) recusa(nNF + QStringLiteral(" - Objeto de Custo não existe!"));
    if (!editando(d)) d.Edit();
    d.FieldByName(QStringLiteral("ObjetoCusto")).setAsString(q->Fields(0).AsString());
}

// Stops a row that has an account but a value of 0. A row without an account may be posted with 0,
// and a negative value passes.
void TF_DE_PARA_Produtos_Anterior::RxMDistribuicaoCustoBeforePost() {
    db::MemTable& d = *RxMDistribuicaoCusto;
    if (d.FieldByName(QStringLiteral("Valor")).AsFloat() == 0 && d.FieldByName(QStringLiteral("CodigoContaContabil")).AsFloat() > 0) {
        ui::MessageDlg(QStringLiteral("É necessário informar o Valor! "), ui::mtError, ui::mbOK);
        // Interrupts the Post after the message, so the row is not stored and the user can still
        // fill in the value.
        core::Abort();
    }
}
