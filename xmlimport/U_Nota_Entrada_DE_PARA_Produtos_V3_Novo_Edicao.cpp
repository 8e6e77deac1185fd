// Editing what the save turns into financial rows: the payable titles (a CT-e's by hand, the
// supplier of each, advance rows kept as taken) and the cost distribution of the current line
// of direct application (accounts and cost objects described, a row with an account needs a value).
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"

namespace {

using V = core::Variant;

// Both states already accept field writes, so a row being inserted counts as open just like one
// being edited.
bool editando(db::DataSet& t) { return t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert; }

// Value (in edit mode) of a field of the current row.
void poeNaLinha(db::DataSet& t, const QString& campo, const QString& valor) {
    // Opening the row runs the set's BeforeEdit, which for RxMTitulos aborts on an advance title,
    // so a supplier picked from the search cannot overwrite one. The row is not posted here; it
    // stays in edit mode for the user to finish.
    if (!editando(t)) t.Edit();
    t.FieldByName(campo).setAsString(valor);
}

// The description a code names, into the current row; Erro when the code names nothing.
void descreve(db::DataSet& t, const QString& campo, const QString& sql, std::initializer_list<std::pair<const char*, V>> valores,
              const QString& Erro) {
    // Only the first column of the first row is used, so each SQL text must put the description
    // first and settle by its order which row wins. When no row comes back the exception leaves
    // before the description is written.
    consultas::Consulta q(QStringLiteral("Q_Descricao"), sql);
    for (const auto& [nome, valor] : valores) q.ParamByName(QLatin1String(nome)).setValue(valor);
    q.Open();
    if (q.IsEmpty()) throw core::Exception(Erro);
    poeNaLinha(t, campo, q.Fields(0).AsString());
}

}  // namespace

// Connects the financial grids to their handlers. The controls, grid columns and data set fields
// named here must exist before it runs, since they are dereferenced at once. Code lookups hang on
// the fields' OnChange and not on the grid buttons, so a code typed, picked or set by the program
// gets its description the same way.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ligaEdicaoFinanceira() {
    b_add_ordem->OnClick = [this](QObject* s) { b_add_ordemClick(s); };
    b_exclui_ordem->OnClick = [this](QObject* s) { b_exclui_ordemClick(s); };
    btnAdicionaBO->OnClick = [this](QObject* s) { btnAdicionaBOClick(s); };
    btnExcluiBO->OnClick = [this](QObject* s) { btnExcluiBOClick(s); };
    btnAdicionaOcAnimais->OnClick = [this](QObject* s) { btnAdicionaOcAnimaisClick(s); };
    btnExcluiOcAnimais->OnClick = [this](QObject* s) { btnExcluiOcAnimaisClick(s); };
    RxMemoryOcAnimais->FieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral(",0.00"));
    // The purchase order memo is rebuilt after both post and delete, so it follows the set
    // whichever way a row changes.
    RxMemoryOrdemCompra->AfterPost = [this](db::DataSet&) { montaMemoOrdemCompra(); };
    RxMemoryOrdemCompra->AfterDelete = [this](db::DataSet&) { montaMemoOrdemCompra(); };

    sbInserirTitulo->OnClick = [this](QObject* s) { sbInserirTituloClick(s); };
    sbExcluirTitulo->OnClick = [this](QObject* s) { sbExcluirTituloClick(s); };
    grdTitulos->columnByField(QStringLiteral("Fornecedor"))->OnButtonClick = [this](ui::GridColumn&) {
        cxGrid2DBTableView1FornedeorPropertiesButtonClick(grdTitulos);
    };
    RxMTitulos->FieldByName(QStringLiteral("Fornecedor")).OnChange = [this](db::Field& f) { RxMTitulosfornecedorChange(f); };
    // A new title starts as no advance, which is what lets BeforeEdit open it again later.
    RxMTitulos->OnNewRecord = [](db::DataSet& t) {
        t.FieldByName(QStringLiteral("Adiantamento")).setAsInteger(0);
        t.FieldByName(QStringLiteral("Sequencial")).setAsInteger(0);
    };
    // An advance title taken into the invoice is kept as it came.
    RxMTitulos->BeforeEdit = [](db::DataSet& t) {
        // Abort inside BeforeEdit stops the row from entering edit mode, without an error message.
        if (t.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1) core::Abort();
    };
    // Advance titles are shown in blue, which tells the user which rows refuse editing.
    grdTitulos->OnGetCellStyle = [](const ui::GridRow& r, ui::GridColumn*, ui::CellStyle& s) {
        if (r.value(QStringLiteral("Adiantamento")).toString() == QLatin1String("1")) s.fontColor = QColor(Qt::blue);
    };

    // Each move to another invoice line refilters the distribution, so the lower grid follows the
    // upper one.
    RxMemoryData->AfterScroll = [this](db::DataSet&) { RxMemoryDataAfterScroll(); };
    BIncluirDistribuicao->OnClick = [this](QObject* s) { BIncluirDistribuicaoClick(s); };
    BExcluirDistribuicao->OnClick = [this](QObject* s) { BExcluirDistribuicaoClick(s); };
    grdDistribuicao->columnByField(QStringLiteral("CodigoContaContabil"))->OnButtonClick = [this](ui::GridColumn&) {
        cxGrid5DBCodigoContaContabilPropertiesButtonClick(grdDistribuicao);
    };
    grdDistribuicao->columnByField(QStringLiteral("CodigoObjetoCusto"))->OnButtonClick = [this](ui::GridColumn&) {
        cxGrid5DBCodObjetoCustoPropertiesButtonClick(grdDistribuicao);
    };
    RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoContaContabil")).OnChange = [this](db::Field& f) {
        RxMDistribuicaoCustoCodigoContaContabilChange(f);
    };
    RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoObjetoCusto")).OnChange = [this](db::Field& f) {
        RxMDistribuicaoCustoCodigoObjetoCustoChange(f);
    };
    // The value check sits on BeforePost and not on a field change, so account and value can be
    // entered in either order.
    RxMDistribuicaoCusto->BeforePost = [this](db::DataSet&) { RxMDistribuicaoCustoBeforePost(); };
    RxMDistribuicaoCusto->FieldByName(QStringLiteral("Valor")).setDisplayFormat(QStringLiteral(",0.00"));
}

// ---- payable titles ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbInserirTituloClick(QObject*) {
    // Titles are added by hand only for a CT-e; for other documents the click does nothing.
    if (TipoDocumentoXML != QLatin1String("CTe")) return;
    importacao::incluiTitulo(*RxMTitulos, DataEmissao, codFornec, L_Remetente->Caption());
    FocaControle(grdTitulos);
    grdTitulos->setSelectedIndex(0);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbExcluirTituloClick(QObject*) {
    if (TipoDocumentoXML != QLatin1String("CTe") || RxMTitulos->IsEmpty()) return;
    RxMTitulos->Delete();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid2DBTableView1FornedeorPropertiesButtonClick(QObject*) {
    if (RxMTitulos->IsEmpty()) return;
    // An empty result means nothing was chosen, and the row is not even put in edit mode.
    const QString codigo = montaPesquisa(tpFornecedor);
    if (codigo.isEmpty()) return;
    // Writing the code fires RxMTitulosfornecedorChange, which fills RazaoSocial, so the name is
    // not set here.
    poeNaLinha(*RxMTitulos, QStringLiteral("Fornecedor"), codigo);
}

// Keeps the supplier's name in step with its code. It writes RazaoSocial and not the field it
// listens to, so it does not trigger itself again. An unknown code raises an exception and leaves
// the old name in place.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMTitulosfornecedorChange(db::Field& Sender) {
    // A document whose sender is no supplier loads its titles with code 0: nothing to describe.
    if (Sender.IsNull() || !(Sender.AsFloat() > 0)) return;
    descreve(*RxMTitulos, QStringLiteral("RazaoSocial"), QStringLiteral("SELECT RAZAO_SOCIAL FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO"),
             {{"CODIGO", Sender.AsFloat()}}, QStringLiteral("Fornecedor não existe!"));
}

// ---- cost distribution ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataAfterScroll() {
    // With no line loaded there is no product to filter by, so the group stays as it was.
    if (RxMemoryData->IsEmpty()) return;
    if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() == 1) {
        // The distribution rows of all lines live in one set and the filter picks those of the
        // current product: a line with ProdutoPara 812 gives the filter ProdutoPara = '812'.
        RxMDistribuicaoCusto->setFilter(QStringLiteral("ProdutoPara = '%1'").arg(linha(QStringLiteral("ProdutoPara")).AsString()));
        RxMDistribuicaoCusto->setFiltered(true);
        GBDistribuicao->setVisible(true);
    } else {
        // Other lines only hide the group. The last filter remains until a line of direct
        // application replaces it.
        GBDistribuicao->setVisible(false);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BIncluirDistribuicaoClick(QObject*) {
    // A new distribution row is built from the current invoice line, so one must exist.
    if (RxMemoryData->IsEmpty()) return;
    importacao::novaDistribuicao(*RxMDistribuicaoCusto, *RxMemoryData);
    FocaControle(grdDistribuicao);
    grdDistribuicao->setSelectedIndex(0);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BExcluirDistribuicaoClick(QObject*) {
    // Delete acts on the set's current row, which the filter narrows to the product of the last
    // direct application line shown.
    if (!RxMDistribuicaoCusto->IsEmpty()) RxMDistribuicaoCusto->Delete();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid5DBCodigoContaContabilPropertiesButtonClick(QObject*) {
    if (RxMDistribuicaoCusto->IsEmpty()) return;
    const QString conta = montaPesquisa(tpContaContabil);
    if (conta.isEmpty()) return;
    // The account's description follows from the field's OnChange, and so does its check against
    // the company.
    poeNaLinha(*RxMDistribuicaoCusto, QStringLiteral("CodigoContaContabil"), conta);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid5DBCodObjetoCustoPropertiesButtonClick(QObject*) {
    if (RxMDistribuicaoCusto->IsEmpty()) return;
    const QString objeto = montaPesquisa(tpObjetoCusto);
    if (objeto.isEmpty()) return;
    poeNaLinha(*RxMDistribuicaoCusto, QStringLiteral("CodigoObjetoCusto"), objeto);
}

// The lowest company code wins when several rows match. If company 12 is a branch of company 3 and
// both have the account, the description comes from 3. An account found in neither raises an
// exception.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& Sender) {
    // 0 stands for no account (a generated row whose source has none).
    if (Sender.IsNull() || !(Sender.AsFloat() > 0)) return;
    // The account of the company or of a company it is a branch of.
    descreve(*RxMDistribuicaoCusto, QStringLiteral("ContaContabil"),
             QStringLiteral("SELECT C.DESCRICAO FROM PALUN_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                            "OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F WHERE F.CODIGO_FILIAL = :CODIGO_EMPRESA)) "
                            "ORDER BY C.CODIGO_EMPRESA"),
             {{"CONTA", Sender.AsFloat()}, {"CODIGO_EMPRESA", CodigoEmpresa}}, QStringLiteral("Conta Contábil não existe!"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoCodigoObjetoCustoChange(db::Field&) {
    // Always the current row of the distribution, whichever set changed.
    db::Field& objeto = RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoObjetoCusto"));
    // A blank object is skipped, but 0 is not, unlike the account: it is looked up like any other
    // code.
    if (objeto.IsNull() || objeto.AsString().trimmed().isEmpty()) return;
    // The field holds text while the query binds a number. Text that is not a number converts to 0
    // and is searched as code 0.
    descreve(*RxMDistribuicaoCusto, QStringLiteral("ObjetoCusto"),
             QStringLiteral("SELECT DESCRICAO FROM PALUN_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :OBJETO"),
             {{"OBJETO", objeto.AsString().trimmed().toDouble()}}, QStringLiteral("Objeto de Custo não existe!"));
}

// Throwing here keeps the row from being posted, so it stays open for correction.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoBeforePost() {
    db::MemTable& d = *RxMDistribuicaoCusto;
    // Only an exact zero together with an account is refused: account 410 with value 0 fails,
    // while a row with no account may be posted at 0, as generated rows can have none.
    if (d.FieldByName(QStringLiteral("Valor")).AsFloat() == 0 && d.FieldByName(QStringLiteral("CodigoContaContabil")).AsFloat() > 0)
        throw core::Exception(QStringLiteral("É necessário informar o Valor! "));
}
