// The import form's controls: the header panel with the four category boxes on the right,
// the item grid with its bands, and the titles, distribution and referenced-document grids.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/forms/NumEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/TiposDePara.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Each grid becomes a child of pai, so Qt deletes it with its parent and the callers keep plain
// pointers. The grid is bound to fonte at once, so the data source has to exist before montaTela
// runs. The callers pass the raw pointer from get(), which leaves ownership of the source with the
// form.
ui::DBGrid* grade(QWidget* pai, const QString& nome, db::DataSource* fonte) {
    auto* g = new ui::DBGrid(pai, nome);
    g->setDataSource(fonte);
    return g;
}

// An add and a delete button under a panel's list.
QWidget* botoes(QWidget* pai, ui::SpeedButton*& adiciona, const QString& nomeAdiciona, const QString& textoAdiciona,
                ui::SpeedButton*& exclui, const QString& nomeExclui, const QString& textoExclui) {
    // The two button parameters are references to the caller's pointers, so this call fills
    // members such as btnAdicionaBO and btnExcluiBO as a side effect. No click handler is attached
    // here. The returned row still has to be put into a layout by the caller.
    auto* barra = new QWidget(pai);
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 0, 0);
    adiciona = new ui::SpeedButton(barra, nomeAdiciona, textoAdiciona);
    adiciona->setHint(QStringLiteral("Adiciona registro "));
    exclui = new ui::SpeedButton(barra, nomeExclui, textoExclui);
    exclui->setHint(QStringLiteral("Exclui registro"));
    l->addWidget(adiciona);
    l->addWidget(exclui);
    // The trailing stretch takes the spare width, which keeps both buttons at their own size on
    // the left.
    l->addStretch(1);
    return barra;
}

// Builds a titled box that starts hidden, so a box made here stays out of sight until other code
// shows it. Callers add their content through layout(), from top to bottom in the order of their
// addWidget calls.
ui::GroupBox* caixa(QWidget* pai, const QString& nome, const QString& titulo) {
    auto* g = new ui::GroupBox(pai, nome, titulo);
    // The pointer isn't kept because a layout constructed on a widget installs itself there and is
    // owned by it. Without this line g->layout() would return null, and the addWidget calls in
    // montaTela would go through a null pointer.
    new QVBoxLayout(g);
    g->setVisible(false);
    return g;
}

}  // namespace

// Builds the form from top to bottom into Corpo: header, lower area, then the waiting panel.
// B_Grava, B_Novo, Corpo and the data sources must exist beforehand, since they are used here
// without being created. ligaEventos relies on the controls and grid columns made here, so it has
// to run after this method.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaTela() {
    B_Grava->setCaption(QStringLiteral("&Importar"));
    B_Novo->setCaption(QStringLiteral("&Imprimir Divergencias"));
    B_Novo->setVisible(false);

    // ---- header ----
    Panel_Dados = new ui::Panel(this, QStringLiteral("Panel_Dados"));
    auto* cabecalho = new QHBoxLayout(Panel_Dados);
    auto* esquerda = new QWidget(Panel_Dados);
    auto* campos = new QGridLayout(esquerda);
    campos->setContentsMargins(4, 4, 4, 4);
    // l is the current row of the header's field grid. The lambda below captures it by reference,
    // so each ++l moves the next label and field down a row, while two calls without a ++l between
    // them share a row.
    int l = 0;
    // Puts a caption in coluna and its control in the column to the right. With the default 0 they
    // land in columns 0 and 1, and with 2 in columns 2 and 3, which is how Valor sits beside
    // Documento on row 0.
    const auto rotulo = [&](const QString& texto, QWidget* w, int coluna = 0) {
        campos->addWidget(new ui::Label(esquerda, {}, texto), l, coluna);
        campos->addWidget(w, l, coluna + 1);
    };
    L_Documento = new ui::Label(esquerda, QStringLiteral("L_Documento"));
    rotulo(QStringLiteral("Documento:"), L_Documento);
    L_Valor = new ui::Label(esquerda, QStringLiteral("L_Valor"));
    rotulo(QStringLiteral("Valor:"), L_Valor, 2);
    ++l;
    L_Remetente = new ui::Label(esquerda, QStringLiteral("L_Remetente"));
    campos->addWidget(new ui::Label(esquerda, {}, QStringLiteral("Remetente:")), l, 0);
    // The sender's name starts in column 1 and spans four columns, 1 to 4, so a long name can run
    // under the fields of the right-hand pair instead of widening column 1.
    campos->addWidget(L_Remetente, l, 1, 1, 4);
    ++l;
    edt_DataEmi = new ui::DateEdit(esquerda, QStringLiteral("edt_DataEmi"));
    rotulo(QStringLiteral("Data Emissão:"), edt_DataEmi);
    edt_Data = new ui::DateEdit(esquerda, QStringLiteral("edt_Data"));
    rotulo(QStringLiteral("Data Entrada:"), edt_Data, 2);
    ++l;
    // The three members are passed without having been assigned in this method, and ligaEventos
    // later dereferences edt_CategoriaEntrada and b_Pesquisa. This call therefore has to come
    // before the events are wired.
    auto* categoria = importacao::painelCategoria(esquerda, edt_CategoriaEntrada, b_Pesquisa, lblCategoria);
    campos->addWidget(new ui::Label(esquerda, {}, QStringLiteral("Categoria Entrada:")), l, 0);
    campos->addWidget(categoria, l, 1, 1, 4);
    ++l;
    btnPreview = new ui::SpeedButton(esquerda, QStringLiteral("btnPreview"), QStringLiteral("&DANFE"));
    campos->addWidget(btnPreview, l, 0);
    lblAgrupar = new ui::Label(esquerda, QStringLiteral("lblAgrupar"),
                               QStringLiteral("*Agrupar Qtde: Não somar a quantidade ao fazer a importação"));
    campos->addWidget(lblAgrupar, l, 1, 1, 4);
    ++l;
    lbPreenchimento = new ui::Label(esquerda, QStringLiteral("lbPreenchimento"),
                                    QStringLiteral("* Preencher a Data de Entrada e Categoria para os ítens serem exibidos"));
    lbPreenchimento->setStyleSheet(QStringLiteral("color: red"));
    // Spans all five columns in use, 0 to 4, because this notice has no caption of its own in
    // column 0.
    campos->addWidget(lbPreenchimento, l, 0, 1, 5);
    // l is 5 at this point, so the empty row 6 receives the stretch. A field row added above must
    // advance l as well, or it would share a cell with the notice.
    campos->setRowStretch(l + 1, 1);  // the fields stay at the top when a box on the right is taller
    // The field area and pnTopoDireito are both added with stretch 1, so neither side is favoured
    // when the header's spare width is shared out.
    cabecalho->addWidget(esquerda, 1);

    pnTopoDireito = new ui::Panel(Panel_Dados, QStringLiteral("pnTopoDireito"));
    // The category boxes stand side by side in this row. Qt layouts give hidden widgets no space,
    // so a single visible box gets the whole right-hand side.
    auto* direita = new QHBoxLayout(pnTopoDireito);
    direita->setContentsMargins(0, 0, 0, 0);
    gbBoletimOcorrencia = caixa(pnTopoDireito, QStringLiteral("gbBoletimOcorrencia"), QStringLiteral("Boletim Ocorrência"));
    grdBO = grade(gbBoletimOcorrencia, QStringLiteral("grdBO"), DS_RxMemoryBO.get());
    grdBO->addColumn(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), QStringLiteral("B.O."), 60);
    grdBO->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 70);
    grdBO->addColumn(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), 60);
    grdBO->addColumn(QStringLiteral("NF"), QStringLiteral("N.F."), 60);
    grdBO->addColumn(QStringLiteral("TIPO_DEVOLUCAO"), QStringLiteral("Tipo Devolução"), 80);
    // Caps the list at 90 pixels, so that the buttons and the financial rule below it fit without
    // making the header much taller.
    grdBO->setMaximumHeight(90);
    gbBoletimOcorrencia->layout()->addWidget(grdBO);
    gbBoletimOcorrencia->layout()->addWidget(botoes(gbBoletimOcorrencia, btnAdicionaBO, QStringLiteral("btnAdicionaBO"), QStringLiteral("Adiciona"),
                                                    btnExcluiBO, QStringLiteral("btnExcluiBO"), QStringLiteral("Exclui")));
    // This box is nested inside gbBoletimOcorrencia and is hidden in its own right. Showing the
    // outer box doesn't reveal it: both have to be made visible before the user sees the financial
    // rule.
    GRB_RegraFinanceira = caixa(gbBoletimOcorrencia, QStringLiteral("GRB_RegraFinanceira"), QString());
    cxDB_RegraFinanceira = new ui::RadioGroup(GRB_RegraFinanceira, QStringLiteral("cxDB_RegraFinanceira"),
                                              QStringLiteral("Regra Financeira"));
    // The order of the items matters to code that works with the choice by position: Reembolso
    // comes first and Compensação second.
    cxDB_RegraFinanceira->setItems({QStringLiteral("Reembolso"), QStringLiteral("Compensação")});
    GRB_RegraFinanceira->layout()->addWidget(cxDB_RegraFinanceira);
    gbBoletimOcorrencia->layout()->addWidget(GRB_RegraFinanceira);

    gbOrdemCompra = caixa(pnTopoDireito, QStringLiteral("gbOrdemCompra"), QStringLiteral("Ordem Compra"));
    grdOrdemCompra = grade(gbOrdemCompra, QStringLiteral("grdOrdemCompra"), DS_RxMemoryOrdemCompra.get());
    grdOrdemCompra->addColumn(QStringLiteral("ANO_ORDEM_COMPRA"), QStringLiteral("Ano"), 45);
    grdOrdemCompra->addColumn(QStringLiteral("NUMERO_ORDEM_COMPRA"), QStringLiteral("Número"), 70);
    grdOrdemCompra->addColumn(QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Conta Contábil"), 80);
    grdOrdemCompra->addColumn(QStringLiteral("PRAZO_PAGAMENTO"), QStringLiteral("Prazo Pagamento"), 100);
    Memo_OrdemCompra = new ui::Memo(gbOrdemCompra, QStringLiteral("Memo_OrdemCompra"));
    Memo_OrdemCompra->setReadOnly(true);
    Memo_OrdemCompra->setMaximumWidth(110);
    // The box made by caixa stacks its content vertically, so the list and the memo need a row
    // widget of their own to stand next to each other. The list has the stretch, while the memo is
    // limited to 110 pixels.
    auto* ordens = new QWidget(gbOrdemCompra);
    auto* lo = new QHBoxLayout(ordens);
    lo->setContentsMargins(0, 0, 0, 0);
    lo->addWidget(grdOrdemCompra, 1);
    lo->addWidget(Memo_OrdemCompra);
    gbOrdemCompra->layout()->addWidget(ordens);
    gbOrdemCompra->layout()->addWidget(botoes(gbOrdemCompra, b_add_ordem, QStringLiteral("b_add_ordem"), QStringLiteral("Adiciona"),
                                              b_exclui_ordem, QStringLiteral("b_exclui_ordem"), QStringLiteral("Exclui")));

    gbOrdemCompraAnimais = caixa(pnTopoDireito, QStringLiteral("gbOrdemCompraAnimais"), QStringLiteral("Ordem Compra Animais"));
    grdOcAnimais = grade(gbOrdemCompraAnimais, QStringLiteral("grdOcAnimais"), DS_RxMemoryOcAnimais.get());
    grdOcAnimais->addColumn(QStringLiteral("ID_ORDEM_COMPRA_GADO"), QStringLiteral("Número"), 60);
    grdOcAnimais->addColumn(QStringLiteral("PECUARISTA"), QStringLiteral("Pecuarista"), 120);
    grdOcAnimais->addColumn(QStringLiteral("PROPRIEDADE"), QStringLiteral("Propriedade"), 100);
    grdOcAnimais->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 80);
    gbOrdemCompraAnimais->layout()->addWidget(grdOcAnimais);
    gbOrdemCompraAnimais->layout()->addWidget(botoes(gbOrdemCompraAnimais, btnAdicionaOcAnimais, QStringLiteral("btnAdicionaOcAnimais"),
                                                     QStringLiteral("Adiciona"), btnExcluiOcAnimais, QStringLiteral("btnExcluiOcAnimais"),
                                                     QStringLiteral("Exclui")));

    gbContratoDespesas = caixa(pnTopoDireito, QStringLiteral("gbContratoDespesas"), QStringLiteral("Contrato Despesas"));
    auto* contrato = new QWidget(gbContratoDespesas);
    // The fields use four columns: caption in 0, input in 1, descriptive text in 2 and search
    // button in 3. The widgets are placed by these coordinates, so the order of the addWidget
    // calls has no effect on where they appear.
    auto* lct = new QGridLayout(contrato);
    edtContrato = new ui::Edit(contrato, QStringLiteral("edtContrato"));
    txtContrato = new ui::Label(contrato, QStringLiteral("txtContrato"));
    edtParcela = new ui::Edit(contrato, QStringLiteral("edtParcela"));
    edtDataVencimento = new ui::DateEdit(contrato, QStringLiteral("edtDataVencimento"));
    txtValor = new ui::Label(contrato, QStringLiteral("txtValor"));
    lct->addWidget(new ui::Label(contrato, {}, QStringLiteral("Contrato:")), 0, 0);
    lct->addWidget(edtContrato, 0, 1);
    btnContrato = new ui::SpeedButton(contrato, QStringLiteral("btnContrato"), QStringLiteral("..."));
    btnParcela = new ui::SpeedButton(contrato, QStringLiteral("btnParcela"), QStringLiteral("..."));
    // The instalment field starts disabled while the contract field is open for input. btnParcela
    // isn't touched here, and the F3 handler set in ligaEventos looks at the button's state, not
    // at this field's.
    edtParcela->setEnabled(false);
    lct->addWidget(btnContrato, 0, 3);
    lct->addWidget(txtContrato, 0, 2);
    lct->addWidget(new ui::Label(contrato, {}, QStringLiteral("Parcela:")), 1, 0);
    lct->addWidget(edtParcela, 1, 1);
    lct->addWidget(btnParcela, 1, 3);
    lct->addWidget(new ui::Label(contrato, {}, QStringLiteral("Vencimento:")), 2, 0);
    lct->addWidget(edtDataVencimento, 2, 1);
    lct->addWidget(txtValor, 2, 2);
    gbContratoDespesas->layout()->addWidget(contrato);
    // The boxes are added from left to right in this order. All four were created hidden by caixa,
    // so the right-hand panel shows none of them at first.
    for (auto* g : {gbBoletimOcorrencia, gbOrdemCompra, gbOrdemCompraAnimais, gbContratoDespesas}) direita->addWidget(g);
    cabecalho->addWidget(pnTopoDireito, 1);
    Corpo->addWidget(Panel_Dados);

    // ---- lower area ----
    pnlVencimentos = new ui::Panel(this, QStringLiteral("pnlVencimentos"));
    auto* inferior = new QVBoxLayout(pnlVencimentos);
    inferior->setContentsMargins(0, 0, 0, 0);
    // pnlVencimentos must already exist, because the item grid is created as its child. The call
    // also assigns cxGrid1DBBandedTableView1, which the next line dereferences, so the two lines
    // can't be swapped.
    montaGradeItens();
    // The item grid has the stretch in this column and the strip of boxes below has none, so extra
    // window height goes to the item lines.
    inferior->addWidget(cxGrid1DBBandedTableView1, 1);
    btnVisualizaRegrasImpostos = new ui::SpeedButton(pnlVencimentos, QStringLiteral("btnVisualizaRegrasImpostos"),
                                                     QStringLiteral("Visualizar Regras de Impostos"));
    btnVisualizaRegrasImpostos->setVisible(false);
    inferior->addWidget(btnVisualizaRegrasImpostos, 0, Qt::AlignLeft);

    // The strip holds the titles, distribution and referenced-document boxes with equal stretch.
    // The last two start hidden, so the titles use the full width until one of the others is shown
    // beside them.
    auto* faixa = new QWidget(pnlVencimentos);
    auto* lf = new QHBoxLayout(faixa);
    lf->setContentsMargins(0, 0, 0, 0);
    gbTitulos = new ui::GroupBox(faixa, QStringLiteral("gbTitulos"), QStringLiteral("Títulos a Pagar"));
    auto* lt = new QVBoxLayout(gbTitulos);
    grdTitulos = grade(gbTitulos, QStringLiteral("grdTitulos"), DS_RxMTitulos.get());
    grdTitulos->addColumn(QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"), 70).setKind(ui::ColumnKind::Button);
    // The supplier's name is read-only here, while the supplier code next to it has a button for
    // choosing one.
    grdTitulos->addColumn(QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 180).setReadOnly(true);
    grdTitulos->addColumn(QStringLiteral("NumeroDuplicata"), QStringLiteral("Número"), 70);
    grdTitulos->addColumn(QStringLiteral("DataVencimento"), QStringLiteral("Data Vencimento"), 90);
    grdTitulos->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 90).setSummary(ui::SummaryKind::Sum, QStringLiteral("###,###,###,##0.00"));
    grdTitulos->addColumn(QStringLiteral("AdiantamentoDescricao"), QStringLiteral("Observação"), 90).setReadOnly(true);
    grdTitulos->setMinimumHeight(130);  // room for its rows and footer, whatever the boxes above take
    lt->addWidget(grdTitulos, 1);
    pTituloPagar = new ui::Panel(gbTitulos, QStringLiteral("pTituloPagar"));
    auto* lb = new QHBoxLayout(pTituloPagar);
    lb->setContentsMargins(0, 0, 0, 0);
    sbInserirTitulo = new ui::SpeedButton(pTituloPagar, QStringLiteral("sbInserirTitulo"), QStringLiteral("Inclui Titulo"));
    sbExcluirTitulo = new ui::SpeedButton(pTituloPagar, QStringLiteral("sbExcluirTitulo"), QStringLiteral("Exclui Titulo"));
    lb->addWidget(sbInserirTitulo);
    lb->addWidget(sbExcluirTitulo);
    lb->addStretch(1);
    lt->addWidget(pTituloPagar);
    lf->addWidget(gbTitulos, 1);

    GBDistribuicao = new ui::GroupBox(faixa, QStringLiteral("GBDistribuicao"), QStringLiteral("Distribuição Financeira"));
    auto* ld = new QVBoxLayout(GBDistribuicao);
    grdDistribuicao = grade(GBDistribuicao, QStringLiteral("grdDistribuicao"), DS_RxMDistribuicaoCusto.get());
    grdDistribuicao->addColumn(QStringLiteral("CodigoContaContabil"), QStringLiteral("Conta Contábil"), 80).setKind(ui::ColumnKind::Button);
    grdDistribuicao->addColumn(QStringLiteral("ContaContabil"), QStringLiteral("Descrição"), 140);
    grdDistribuicao->addColumn(QStringLiteral("CodigoObjetoCusto"), QStringLiteral("Objeto Custo"), 70).setKind(ui::ColumnKind::Button);
    grdDistribuicao->addColumn(QStringLiteral("ObjetoCusto"), QStringLiteral("Descrição"), 120);
    grdDistribuicao->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 80);
    ld->addWidget(grdDistribuicao);
    ld->addWidget(botoes(GBDistribuicao, BIncluirDistribuicao, QStringLiteral("BIncluirDistribuicao"), QStringLiteral("Inclui Distribuição Financeira"),
                         BExcluirDistribuicao, QStringLiteral("BExcluirDistribuicao"), QStringLiteral("Exclui Distribuição Financeira")));
    GBDistribuicao->setVisible(false);
    lf->addWidget(GBDistribuicao, 1);

    grpDocReferenciados = new ui::GroupBox(faixa, QStringLiteral("grpDocReferenciados"), QStringLiteral("Documentos Referenciados"));
    auto* lr = new QVBoxLayout(grpDocReferenciados);
    grdDocReferenciados = grade(grpDocReferenciados, QStringLiteral("grdDocReferenciados"), DS_RxMemoryDocRelacionados.get());
    grdDocReferenciados->addColumn(QStringLiteral("Mod"), QStringLiteral("Modelo"), 45);
    grdDocReferenciados->addColumn(QStringLiteral("Nota"), QStringLiteral("Nota"), 70);
    grdDocReferenciados->addColumn(QStringLiteral("DataEmissao"), QStringLiteral("Data Emissão"), 80);
    grdDocReferenciados->addColumn(QStringLiteral("especie"), QStringLiteral("Espécie"), 50);
    grdDocReferenciados->addColumn(QStringLiteral("serie"), QStringLiteral("Série"), 40);
    grdDocReferenciados->addColumn(QStringLiteral("chaveacesso"), QStringLiteral("Chave Acesso"), 290);
    grdDocReferenciados->setReadOnly(true);
    // A key that is no purchase invoice of the company is drawn apart.
    grdDocReferenciados->OnGetCellStyle = [](const ui::GridRow& r, ui::GridColumn*, ui::CellStyle& s) {
        // The column argument is unused, so the colour applies to every cell of a row whose flag
        // is 1. With any other value the style is left as it came, and the row keeps the grid's
        // normal colour.
        if (r.value(QStringLiteral("NotaEntradaNaoEncontrada")).toInt() == 1) s.fontColor = QColor(200, 0, 0);
    };
    lr->addWidget(grdDocReferenciados, 1);
    pnlDocRefNaoEncontrado = new ui::Panel(grpDocReferenciados, QStringLiteral("pnlDocRefNaoEncontrado"),
                                           QStringLiteral("Documento referenciado não encontrado em Notas Entrada ou a Nota de "
                                                          "Entrada não está fechada"));
    // The explanation starts hidden separately from its box, so the referenced documents can be
    // shown without it.
    pnlDocRefNaoEncontrado->setVisible(false);
    lr->addWidget(pnlDocRefNaoEncontrado);
    grpDocReferenciados->setVisible(false);
    lf->addWidget(grpDocReferenciados, 1);
    inferior->addWidget(faixa);
    // The lower area takes the remaining height of the form, since Panel_Dados was added without a
    // stretch factor.
    Corpo->addWidget(pnlVencimentos, 1);

    pnlGerandoNota = new ui::Panel(this, QStringLiteral("pnlGerandoNota"), QStringLiteral("Aguarde, criando nota!"));
    pnlGerandoNota->setColor(ui::clWhite);
    pnlGerandoNota->setMinimumHeight(40);  // the layout gives a panel of text no height of its own
    pnlGerandoNota->setVisible(false);
    Corpo->addWidget(pnlGerandoNota);
    // Focus is set after the layout is complete. The entry date is one of the two values that
    // lbPreenchimento asks for before the items are shown, so the user starts there.
    edt_Data->setFocus();
}

// Creates the item grid band by band; the order of the calls is the order in which the columns are
// added. Columns that other methods show, hide or lock are kept in members, and the rest can be
// found by field name through columnByField, as ligaEventos does. The members point to columns
// held by the grid, so they must not be used after those columns are gone.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaGradeItens() {
    auto* g = grade(pnlVencimentos, QStringLiteral("cxGrid1DBBandedTableView1"), DS_RxMemoryData.get());
    cxGrid1DBBandedTableView1 = g;
    // Holds the band for the next columns. The lambda reads it by reference at each call, so a new
    // band has to be assigned before its first column is added. A column added while it is still
    // -1 would belong to none of the bands created here.
    int banda = -1;
    // Returns a reference to the column in the grid, so a caller can chain a setting or keep its
    // address. Addresses taken early are still used after many further addColumn calls, which
    // requires that the grid doesn't move its columns when it grows.
    const auto coluna = [&](const char* campo, const QString& titulo, int largura, bool botao = false) -> ui::GridColumn& {
        ui::GridColumn& c = g->addColumn(QString::fromLatin1(campo), titulo, largura);
        c.setBand(banda);
        if (botao) c.setKind(ui::ColumnKind::Button);
        return c;
    };
    banda = g->addBand(QStringLiteral("Itens"));
    coluna("ProdutoDe", QStringLiteral("Código"), 70).setReadOnly(true);
    coluna("ProdutoDescricao", QStringLiteral("Descrição"), 160).setReadOnly(true);
    coluna("ProdutoQtde", QStringLiteral("Qtde"), 60);
    coluna("ProdutoUnitario", QStringLiteral("Unitário"), 70);
    coluna("ProdutoValor", QStringLiteral("Valor Bruto"), 75);
    coluna("ProdutoValorLiquido", QStringLiteral("Valor Líquido"), 75).setSummary(ui::SummaryKind::Sum, QStringLiteral("#,###,##0.00"));
    coluna("UnidadeMedida", QStringLiteral("Und"), 35).setReadOnly(true);
    banda = g->addBand(QStringLiteral("Material"));
    coluna("ProdutoPara", QStringLiteral("Código"), 65, true);
    coluna("DescricaoProdutoPara", QStringLiteral("Descrição"), 150).setReadOnly(true);
    cxGrid1DBBandedTableView1NotaRemessa = &coluna("NotaRemessa", QStringLiteral("Nota Remessa"), 70, true);
    // Hidden at first but kept in a member, so the column can be shown without rebuilding the
    // grid. QtdeCxPc and ReducaoIcms are treated the same way.
    cxGrid1DBBandedTableView1NotaRemessa->setVisible(false);
    coluna("UnidadeMaterial", QStringLiteral("Und"), 45, true);
    cxGrid1DBBandedTableView1QtdeXCPC = &coluna("QtdeCxPc", QStringLiteral("Qtde Cx/Pç"), 60);
    cxGrid1DBBandedTableView1QtdeXCPC->setVisible(false);
    cxGrid1DBBandedTableView1QuantidadeCompra = &coluna("QuantidadeCompra", QStringLiteral("Qtde Compra"), 70);
    // Locked because RxMemoryDataFatorConversaoChange writes this quantity and the converted one
    // from ProdutoQtde and the factor; a typed value would be overwritten by the next factor
    // change. The factor itself remains editable.
    cxGrid1DBBandedTableView1QuantidadeCompra->setReadOnly(true);
    coluna("FatorConversao", QStringLiteral("Fator"), 50);
    coluna("UnidadeEstoque", QStringLiteral("Und Estoque"), 45).setReadOnly(true);
    cxGrid1DBBandedTableView1QuantidadeConvertida = &coluna("QuantidadeConvertida", QStringLiteral("Qtde Estoque"), 70);
    cxGrid1DBBandedTableView1QuantidadeConvertida->setReadOnly(true);
    coluna("AplicacaoDireta", QStringLiteral("Ap.D"), 35).setReadOnly(true);
    coluna("CodigoAlmoxarifado", QStringLiteral("Almox"), 50, true);
    ui::GridColumn& agrupar = coluna("AgruparMaterial", QStringLiteral("Agrupar Qtde*"), 60);
    agrupar.setKind(ui::ColumnKind::CheckBox);
    // Maps a ticked box to the text S and an unticked one to N, so code reading AgruparMaterial
    // has to compare letters, not a boolean.
    agrupar.setCheckValues(QStringLiteral("S"), QStringLiteral("N"));
    // Band titles, field names and widths of the four code pairs come from this shared table.
    // ligaEventos looks the PARA columns up by literal names such as CfopPara and skips a name it
    // doesn't find, so a renamed campoPara would leave its button without a handler.
    const importacao::TipoDePara& tipoCfop = importacao::tipoDePara(importacao::DePara::Cfop);
    const importacao::TipoDePara& tipoIcms = importacao::tipoDePara(importacao::DePara::Icms);
    const importacao::TipoDePara& tipoIpi = importacao::tipoDePara(importacao::DePara::Ipi);
    const importacao::TipoDePara& tipoPisCofins = importacao::tipoDePara(importacao::DePara::PisCofins);
    // The title is read as UTF-8 so that accented letters survive, whereas the coluna lambda reads
    // field names as Latin-1, which is enough for their plain ASCII letters.
    banda = g->addBand(QString::fromUtf8(tipoCfop.banda));
    ui::GridColumn& cfopDe = coluna(tipoCfop.campoDe, QStringLiteral("DE"), tipoCfop.larguraDe);
    cfopDe.setReadOnly(true);
    ui::GridColumn& cfopPara = coluna(tipoCfop.campoPara, QStringLiteral("PARA"), tipoCfop.larguraPara, true);
    banda = g->addBand(QString::fromUtf8(tipoIcms.banda));
    ui::GridColumn& icmsDe = coluna(tipoIcms.campoDe, QStringLiteral("DE"), tipoIcms.larguraDe);
    icmsDe.setReadOnly(true);
    ui::GridColumn& icmsPara = coluna(tipoIcms.campoPara, QStringLiteral("PARA"), tipoIcms.larguraPara, true);
    // Kept in a member because RxMemoryDataIcmsParaChange locks or unlocks the rate according to
    // the chosen ICMS code.
    colAliquotaIcms = &coluna("AliquotaIcms", QStringLiteral("Alíq."), 45);
    cxGrid1DBBandedTableView1ReducaoIcms = &coluna("ReducaoIcms", QStringLiteral("% Redução"), 55);
    cxGrid1DBBandedTableView1ReducaoIcms->setVisible(false);
    coluna("BaseCalculoIcms", QStringLiteral("Base"), 70);
    coluna("ValorIcms", QStringLiteral("Valor"), 65);
    banda = g->addBand(QStringLiteral("ICMS ST"));
    ui::GridColumn& formato = coluna("FORMATO_ICMS_ST_RETIDO", QStringLiteral("Formato"), 120);
    // The line stores CODIGO while the cell shows the matching DESCRICAO from DS_FormatoST, so
    // code that reads this field receives the code and not the text.
    formato.setLookup(DS_FormatoST.get(), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    coluna("BASE_CALCULO_ICMS_ST_RETIDO", QStringLiteral("Base Cálculo"), 70);
    coluna("ALIQUOTA_ICMS_ST_RETIDO", QStringLiteral("Alíq."), 45);
    coluna("ALIQUOTA_RED_ICMS_ST_RETIDO", QStringLiteral("Alíq Red."), 50);
    coluna("VALOR_ICMS_ST_RETIDO", QStringLiteral("Valor"), 65);
    banda = g->addBand(QString::fromUtf8(tipoIpi.banda));
    ui::GridColumn& ipiDe = coluna(tipoIpi.campoDe, QStringLiteral("DE"), tipoIpi.larguraDe);
    ipiDe.setReadOnly(true);
    ui::GridColumn& ipiPara = coluna(tipoIpi.campoPara, QStringLiteral("PARA"), tipoIpi.larguraPara, true);
    colAliquotaIPI = &coluna("AliquotaIPI", QStringLiteral("Alíq."), 45);
    coluna("ValorIPI", QStringLiteral("Valor"), 60);
    banda = g->addBand(QString::fromUtf8(tipoPisCofins.banda));
    ui::GridColumn& cofinsDe = coluna(tipoPisCofins.campoDe, QStringLiteral("DE"), tipoPisCofins.larguraDe);
    cofinsDe.setReadOnly(true);
    ui::GridColumn& cofinsPara = coluna(tipoPisCofins.campoPara, QStringLiteral("PARA"), tipoPisCofins.larguraPara, true);
    // PIS and COFINS have separate rate columns but share the single code column CofinsPara, so
    // RxMemoryDataCofinsParaChange locks or unlocks both together.
    colAliquotaPis = &coluna("AliquotaPis", QStringLiteral("Alíq.PIS"), 55);
    colAliquotaCofins = &coluna("AliquotaCofins", QStringLiteral("Alíq.COF"), 55);
    coluna("ValorPIS", QStringLiteral("Valor PIS"), 60);
    coluna("ValorCofins", QStringLiteral("Valor COF"), 60);
    // Collects twelve columns so they can be handled as a group: the four PARA codes, the four
    // rates and the four DE codes. Base and value columns are left out. A further tax pair would
    // have to be added here too if it is to follow the group.
    colunasImpostoAuto = {&cfopPara, &icmsPara, colAliquotaIcms, &ipiPara, colAliquotaIPI, &cofinsPara,
                          colAliquotaPis, colAliquotaCofins, &cfopDe, &icmsDe, &ipiDe, &cofinsDe};
    g->setMinimumHeight(262);
}
