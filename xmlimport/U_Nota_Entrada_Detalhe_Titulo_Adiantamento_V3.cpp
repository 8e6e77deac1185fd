// The advance titles dialog over the import form's advance query.
#include "xmlimport/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <algorithm>

// Dialog that lists advance titles from the import form's query and passes the ones the user
// selects to that form as payable rows. It holds no data of its own: the grid, the show handler
// and the button handler all work on the same query owned by the import form, so moving its cursor
// in one place affects the others. The import form must therefore be open before this dialog is
// built, and rVALOR_TOTAL must be set before the button is clicked, since the selection is checked
// against it.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3* F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 = nullptr;

namespace {

// Fails with a readable message instead of dereferencing a null global; the constructor calls it
// too, so the dialog cannot be built without the import form.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& importacaoNotaEntradaDetalheTituloAdiantamentoV3() {
    if (!F_Nota_Entrada_DE_PARA_Produtos_V3_Novo) throw core::Exception(QStringLiteral("Importação de XML não está aberta."));
    return *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
}

db::Query& titulos() { return *importacaoNotaEntradaDetalheTituloAdiantamentoV3().Q_Titulo_Adiantamento; }

}  // namespace

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(QWidget* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3")) {
    setCaption(QStringLiteral("Titulo Adiantamento"));
    btnAdicionaVencimento = CriaBotao(ToolBar1, QStringLiteral("btnAdicionaVencimento"), QStringLiteral("Adiciona no Vencimento"),
                                      QStringLiteral("Adiciona no Vencimento"));
    btnAdicionaVencimento->setMinimumWidth(170);
    btnAdicionaVencimento->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(importacaoNotaEntradaDetalheTituloAdiantamentoV3().DS_Titulo_Adiantamento.get());
    DBGrid1->setMultiSelect(true);
    // Order matters: FormShow addresses the OC column by its position, 3 counting from zero, so
    // inserting or moving an entry before it means changing that index.
    const std::pair<const char*, const char*> colunas[] = {
        {"CODIGO_EMPRESA", "Empresa"}, {"DATA_EMISSAO", "Data Emissão"}, {"NUMERO_TITULO", "Número Título"},
        {"OC", "Ordem Compra"}, {"DESCRICAO_ORIGEM", "Origem"}, {"DATA_VENCIMENTO", "Vencimento"},
        {"VALOR", "Valor Título"}, {"VALOR_ABERTO", "Valor Aberto"}, {"RESSARCIMENTO_ABERTO", "Ressarcimento em Aberto"},
        {"DATA_BAIXA", "Data Liquidação"}, {"CODIGO_FORNECEDOR", "Fornecedor"}, {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social"}};
    for (const auto& [campo, titulo] : colunas) DBGrid1->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), 100);
    Corpo->addWidget(DBGrid1, 1);
    btnAdicionaVencimento->OnClick = [this](QObject* s) { btnAdicionaVencimentoClick(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    setClientSize(900, 360);
}

// The data source belongs to the import form, so the grid lets go of it here, before the base
// class destroys the child widgets.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3() {
    DBGrid1->setDataSource(nullptr);
    if (F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 == this) F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 = nullptr;
}

// Scans the whole query to decide whether the order column is worth showing: one row with a
// non-blank OC is enough, while an empty query hides it. The cursor goes back to the first row
// afterwards.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::FormShow(QObject* Sender) {
    TF_Single_Form::FormShow(Sender);
    db::Query& q = titulos();
    bool comOrdem = false;
    for (q.First(); !q.Eof(); q.Next()) comOrdem = comOrdem || !q.FieldByName(QStringLiteral("OC")).AsString().trimmed().isEmpty();
    DBGrid1->Columns(3).setVisible(comOrdem);
    q.First();
}

// Sums by jumping to each selected bookmark, which leaves the query on the last one visited;
// callers must reposition it before relying on the current row.
double TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::totalValorAbertoSelecionado() {
    db::Query& q = titulos();
    double total = 0;
    for (const db::Bookmark& b : DBGrid1->SelectedRows()) {
        q.GotoBookmark(b);
        total += q.FieldByName(QStringLiteral("valor_aberto")).AsFloat();
    }
    return total;
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::btnAdicionaVencimentoClick(QObject*) {
    // Relies on core::Abort to leave the handler by exception, so the checks below need no return
    // after a refusal.
    const auto recusa = [this](const QString& texto, ui::TMsgDlgType tipo) {
        ui::MessageDlg(texto, tipo, ui::mbOK);
        FocaControle(DBGrid1);
        core::Abort();
    };
    if (DBGrid1->SelectedCount() == 0) recusa(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"), ui::mtError);
    if (DBGrid1->SelectedCount() > 1) {
        const double s = totalValorAbertoSelecionado();
        // Zero against zero needs its own test, because 0 > 0 is false and the next check would
        // let it through.
        if (s == 0 && rVALOR_TOTAL == 0)
            recusa(QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"), ui::mtWarning);
        // Open values of 600 and 500 against a total of 1000 give 1100 and are refused; a sum of
        // exactly 1000 passes.
        if (s > rVALOR_TOTAL)
            recusa(QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!"),
                   ui::mtWarning);
    }
    LimpaClausulaIn(1);
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f = importacaoNotaEntradaDetalheTituloAdiantamentoV3();
    db::Query& q = titulos();
    // Copied before the loop moves the cursor; titles are then added in query order, not in the
    // order they were selected.
    const std::vector<db::Bookmark> escolhidos = DBGrid1->SelectedRows();
    for (q.First(); !q.Eof(); q.Next()) {
        if (std::find(escolhidos.begin(), escolhidos.end(), q.GetBookmark()) == escolhidos.end()) continue;
        const core::Variant chave = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
        // A title already among the import's titles is skipped, so repeating the click does not
        // duplicate it. This comes before the settlement test, so such a title cannot stop the
        // run.
        if (f.RxMTitulos->Locate(QStringLiteral("SequencialTitulo"), chave)) continue;
        // An advance without a settlement date ends the whole operation, not just this row. Its
        // number is read before the query is reopened, while the cursor is still on it.
        if (q.FieldByName(QStringLiteral("data_baixa")).IsNull()) {
            const QString numero = q.FieldByName(QStringLiteral("numero_titulo")).AsString();
            ui::MessageDlg(QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (") + numero +
                               QStringLiteral(") para poder inclui-lo nos Vencimentos desta Nota!"),
                           ui::mtError, ui::mbOK);
            ReabreDataSet(q);
            core::Abort();
        }
        f.adicionaAdiantamento(q, rVALOR_TOTAL, q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat(),
                               q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString());
        InsereClausulaIn(1, chave);
    }
    ReabreDataSet(q);
}
