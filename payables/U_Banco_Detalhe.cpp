/*
 * Edits one bank of the list. The top fields and the payment and cheque tabs are bound to the
 * list's own Q_Banco, while bar-code types, financial products and statement mappings have their
 * own queries here, with cached updates. The constructor makes those queries, then the controls
 * bound to them, then the events, and FormCreate adds two child dialogs. Each show reopens the
 * three queries for the current bank and decides whether its identification may be changed.
 * gravaBanco and editaBancoSeNavegando move the bank row between browsing and editing.
 */
#include "payables/U_Banco_Detalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/U_Banco_SQL.h"
#include "payables/U_Detalhe_Banco_Cheque.h"
#include "payables/U_TipoCodBar.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The update object is passed as a plain pointer and is not owned by the returned query, so the
// caller must keep it in a member that lives as long as the query is used.
std::unique_ptr<db::Query> consultaEmCache(const QString& nome, const QString& sql, db::UpdateSql* atualizacao) {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(nome, sql);
    q->setCachedUpdates(true);
    q->setUpdateObject(atualizacao);
    return q;
}

// An empty text leaves that operation without a statement, which is how the financial products go
// without a modification.
std::unique_ptr<db::UpdateSql> atualizacao(const QString& nome, const QString& inclusao, const QString& alteracao,
                                           const QString& exclusao) {
    auto u = std::make_unique<db::UpdateSql>(nome);
    u->InsertSQL().setText(inclusao);
    u->ModifySQL().setText(alteracao);
    u->DeleteSQL().setText(exclusao);
    return u;
}

// Fills two neighbouring cells of the grid, the label in the given column and the field in the
// next. Two pairs on one row therefore use columns 0 and 2. The label's name is the field's with
// "lb" in front, so DBEdit1 gets lbDBEdit1.
ui::DBEdit* campo(QWidget* pai, QGridLayout* grade, int linha, int coluna, const QString& rotulo, const QString& nome,
                  db::DataSource* fonte, const QString& nomeCampo) {
    auto* e = new ui::DBEdit(pai, nome);
    e->setDataSource(fonte);
    e->setDataField(nomeCampo);
    auto* l = new ui::Label(pai, QStringLiteral("lb") + nome, rotulo);
    l->setBuddy(e);
    grade->addWidget(l, linha, coluna);
    grade->addWidget(e, linha, coluna + 1);
    return e;
}

// Buttons are appended to the layout, so the order of the calls is their order on the screen from
// top to bottom.
ui::Button* botao(QWidget* pai, QVBoxLayout* coluna, const QString& nome, const QString& legenda) {
    auto* b = new ui::Button(pai, nome, legenda);
    coluna->addWidget(b);
    return b;
}

}  // namespace

// The order of the three steps matters: the grids take the data sources made by criaConsultas, and
// ligaEventos sets handlers on both queries and controls. The child dialogs wait for FormCreate.
TF_Banco_Detalhe::TF_Banco_Detalhe(TF_Banco* owner) : TF_DetailGrid2(owner, QStringLiteral("F_Banco_Detalhe")), lista_(owner) {
    setCaption(QStringLiteral("Detalhes do Banco"));
    criaConsultas();
    criaComponentes(owner);
    ligaEventos();
    resize(780, 520);
}

TF_Banco_Detalhe::~TF_Banco_Detalhe() = default;

// Each group is built in the order update object, query, data source, since each one takes a
// pointer to the one before. Nothing is opened here: the bank's code is not known until the form
// is shown, and reabre passes it then.
void TF_Banco_Detalhe::criaConsultas() {
    upd_tipo_ = atualizacao(QStringLiteral("Upd_TipoCodBar"), banco_sql::TipoCodBarInclusao, banco_sql::TipoCodBarAlteracao,
                            banco_sql::TipoCodBarExclusao);
    Upd_TipoCodBar = upd_tipo_.get();
    q_tipo_ = consultaEmCache(QStringLiteral("Q_TipoCodBar"), banco_sql::TipoCodBar, Upd_TipoCodBar);
    Q_TipoCodBar = q_tipo_.get();
    ds_tipo_ = std::make_unique<db::DataSource>(QStringLiteral("DS_TipoCodBar"), Q_TipoCodBar);
    DS_TipoCodBar = ds_tipo_.get();

    // The modification text is empty because a product is only linked to the bank or removed from
    // it; its tab has just those two buttons.
    upd_produto_ = atualizacao(QStringLiteral("Upd_BancoProdutoFinanceiro"), banco_sql::ProdutoFinanceiroInclusao, {},
                               banco_sql::ProdutoFinanceiroExclusao);
    Upd_BancoProdutoFinanceiro = upd_produto_.get();
    q_produto_ = consultaEmCache(QStringLiteral("Q_ProdutoFinanceiro"), banco_sql::ProdutoFinanceiro, Upd_BancoProdutoFinanceiro);
    Q_ProdutoFinanceiro = q_produto_.get();
    ds_produto_ = std::make_unique<db::DataSource>(QStringLiteral("DS_ProdutoFinanceiro"), Q_ProdutoFinanceiro);
    DS_ProdutoFinanceiro = ds_produto_.get();

    upd_hist_ = atualizacao(QStringLiteral("Upd_HistConcBanco"), banco_sql::HistConcBancoInclusao,
                            banco_sql::HistConcBancoAlteracao, banco_sql::HistConcBancoExclusao);
    Upd_HistConcBanco = upd_hist_.get();
    q_hist_ = consultaEmCache(QStringLiteral("Q_HistConcBanco"), banco_sql::HistConcBanco, Upd_HistConcBanco);
    Q_HistConcBanco = q_hist_.get();
    ds_hist_ = std::make_unique<db::DataSource>(QStringLiteral("DS_HistConcBanco"), Q_HistConcBanco);
    DS_HistConcBanco = ds_hist_.get();
}

// Fields bound to ds write straight into the current row of the list's Q_Banco, so the defaults
// and the post rule set there also hold for what is typed here.
void TF_Banco_Detalhe::criaComponentes(TF_Banco* lista) {
    db::DataSource* ds = lista->DS_Banco;
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    auto* topo = new QGridLayout(Panel1);
    DBEdit1 = campo(Panel1, topo, 0, 0, QStringLiteral("Banco"), QStringLiteral("DBEdit1"), ds, QStringLiteral("CODIGO_BANCO"));
    DBEdit2 = campo(Panel1, topo, 0, 2, QStringLiteral("Nome"), QStringLiteral("DBEdit2"), ds, QStringLiteral("NOME"));
    DBEdit3 = campo(Panel1, topo, 1, 2, QStringLiteral("Página Web"), QStringLiteral("DBEdit3"), ds, QStringLiteral("HOME_PAGE"));
    DBCheckBox1 = new ui::DBCheckBox(Panel1, QStringLiteral("DBCheckBox1"), QStringLiteral("Banco Correspondente"));
    DBCheckBox1->setDataSource(ds);
    DBCheckBox1->setDataField(QStringLiteral("BANCO_CORRESPONDENTE"));
    // The column holds a number, and the box compares it as text: "1" is checked and "0"
    // unchecked. A new bank starts at 0, hence unchecked.
    DBCheckBox1->setValueChecked(QStringLiteral("1"));
    DBCheckBox1->setValueUnchecked(QStringLiteral("0"));
    // Row 1 has its first two columns free, because the web page's label and field take columns 2
    // and 3.
    topo->addWidget(DBCheckBox1, 1, 1);
    DBEdit1->setFixedWidth(70);
    topo->setColumnStretch(3, 1);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));

    // Electronic payment.
    TabPagamentoEletronico = new ui::TabSheet(PageControl1, QStringLiteral("TabPagamentoEletronico"), QStringLiteral("Pagamento Eletrônico"));
    auto* pag = new QGridLayout(TabPagamentoEletronico);
    dbeRemessa = campo(TabPagamentoEletronico, pag, 0, 0, QStringLiteral("Gera Remessa"), QStringLiteral("dbeRemessa"), ds,
                       QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO"));
    dbeRetorno = campo(TabPagamentoEletronico, pag, 1, 0, QStringLiteral("Processa Retorno"), QStringLiteral("dbeRetorno"), ds,
                       QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"));
    dbeRemessa->setCharCase(ui::TEditCharCase::ecLowerCase);
    dbeRetorno->setCharCase(ui::TEditCharCase::ecLowerCase);
    cbLeiaute = new ui::DBComboBox(TabPagamentoEletronico, QStringLiteral("cbLeiaute"));
    cbLeiaute->setDataSource(ds);
    cbLeiaute->setDataField(QStringLiteral("LEIAUTE_PAGFOR"));
    // The list style admits no typed text, so only the layouts listed below can be chosen. "CNAB
    // 240", the value of a new bank, has to stay among them.
    cbLeiaute->setStyle(ui::csDropDownList);
    cbLeiaute->setItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"), QStringLiteral("CNAB 400"),
                         QStringLiteral("CNAB 500"), QStringLiteral("CNAB 600")});
    pag->addWidget(new ui::Label(TabPagamentoEletronico, QStringLiteral("lbLeiaute"), QStringLiteral("Leiaute")), 2, 0);
    pag->addWidget(cbLeiaute, 2, 1);
    edtCodigoISPB = campo(TabPagamentoEletronico, pag, 3, 0, QStringLiteral("Codigo ISPB"), QStringLiteral("edtCodigoISPB"), ds,
                          QStringLiteral("CODIGO_ISPB"));
    edtCodigoISPB->setCharCase(ui::TEditCharCase::ecLowerCase);
    dbeVersaoLeiaute = campo(TabPagamentoEletronico, pag, 4, 0, QStringLiteral("Versão Layout Arquivo"),
                             QStringLiteral("dbeVersaoLeiaute"), ds, QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR"));
    dbeVersaoLeiaute->setMaxLength(3);
    dbeDensidade = campo(TabPagamentoEletronico, pag, 5, 0, QStringLiteral("Densidade Gravação Remessa"),
                         QStringLiteral("dbeDensidade"), ds, QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR"));
    dbeDensidade->setMaxLength(5);
    dbeNumeroInicial = campo(TabPagamentoEletronico, pag, 6, 0, QStringLiteral("Número Inícial Remessa"),
                             QStringLiteral("dbeNumeroInicial"), ds, QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
    dbeNumeroInicial->setCharCase(ui::TEditCharCase::ecUpperCase);
    // Five characters let the number go up to 99999. The lower limit of 1 is kept by the list's
    // handler before the post.
    dbeNumeroInicial->setMaxLength(5);
    for (ui::DBEdit* e : {edtCodigoISPB, dbeVersaoLeiaute, dbeDensidade, dbeNumeroInicial}) e->setFixedWidth(110);
    cbLeiaute->setFixedWidth(140);
    pag->setColumnStretch(1, 1);
    // Rows 0 to 6 hold the fields; the empty row 7 takes the spare height and keeps them together
    // at the top.
    pag->setRowStretch(7, 1);

    // Cheque.
    TabCheque = new ui::TabSheet(PageControl1, QStringLiteral("TabCheque"), QStringLiteral("Cheque"));
    // Must run before the layout below is filled, because it creates pnlCheque, which is the first
    // widget added there.
    montaCheque();
    auto* cheque = new QVBoxLayout(TabCheque);
    cheque->addWidget(pnlCheque, 0, Qt::AlignHCenter);
    // Created without a parent; it is owned by the tab's layout once addLayout receives it below.
    auto* medidas = new QGridLayout;
    dbeQuantidadeLinhas = campo(TabCheque, medidas, 0, 0, QStringLiteral("Quantidade Linhas"), QStringLiteral("dbeQuantidadeLinhas"),
                                ds, QStringLiteral("QUANTIDADE_LINHAS"));
    dbeLargura = campo(TabCheque, medidas, 0, 2, QStringLiteral("Largura"), QStringLiteral("dbeLargura"), ds, QStringLiteral("LARGURA"));
    dbeDigitoImpressora = campo(TabCheque, medidas, 1, 0, QStringLiteral("Digito Impressora"), QStringLiteral("dbeDigitoImpressora"),
                                ds, QStringLiteral("DIGITO_IMPRESSORA_CHEQUE"));
    dbeQuantidadeCheques = campo(TabCheque, medidas, 1, 2, QStringLiteral("Quantidade Cheques"),
                                 QStringLiteral("dbeQuantidadeCheques"), ds, QStringLiteral("QUANTIDADE_CHEQUES"));
    for (ui::DBEdit* e : {dbeQuantidadeLinhas, dbeLargura, dbeDigitoImpressora, dbeQuantidadeCheques}) e->setFixedWidth(80);
    medidas->setColumnStretch(4, 1);
    cheque->addLayout(medidas);
    cheque->addStretch(1);

    // Bar-code types.
    TabTiposCodBar = new ui::TabSheet(PageControl1, QStringLiteral("TabTiposCodBar"), QStringLiteral("Tipos de Códigos de Barra"));
    DBGrid1 = new ui::DBGrid(TabTiposCodBar, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_TipoCodBar);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("ID_TIPO_CODBAR"), QStringLiteral("Código"), 70);
    DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380);
    auto* tipos = new QHBoxLayout(TabTiposCodBar);
    auto* gradeTipos = new QVBoxLayout;
    gradeTipos->addWidget(DBGrid1, 1);
    auto* legenda = new QHBoxLayout;
    // Legend for the grid's colours: its blue has to match the font colour that OnGetCellStyle
    // gives to the default bar code.
    auto* quadrado = new ui::Panel(TabTiposCodBar, QStringLiteral("shpPadrao"));
    quadrado->setFixedSize(12, 12);
    quadrado->setColor(ui::clBlue);
    legenda->addWidget(quadrado);
    legenda->addWidget(new ui::Label(TabTiposCodBar, QStringLiteral("lbPadrao"), QStringLiteral("Código de Barra Padrão")));
    legenda->addStretch(1);
    gradeTipos->addLayout(legenda);
    tipos->addLayout(gradeTipos, 1);
    auto* botoesTipos = new QVBoxLayout;
    bt_AdicionaTpCodBar = botao(TabTiposCodBar, botoesTipos, QStringLiteral("bt_AdicionaTpCodBar"), QStringLiteral("Adiciona"));
    bt_ModificaTpCodBar = botao(TabTiposCodBar, botoesTipos, QStringLiteral("bt_ModificaTpCodBar"), QStringLiteral("Modifica"));
    bt_ExcluirTpCodBar = botao(TabTiposCodBar, botoesTipos, QStringLiteral("bt_ExcluirTpCodBar"), QStringLiteral("Exclui"));
    b_copiaTpCodBar = botao(TabTiposCodBar, botoesTipos, QStringLiteral("b_copiaTpCodBar"), QStringLiteral("&Copia"));
    botoesTipos->addStretch(1);
    tipos->addLayout(botoesTipos);
    PopupTipos = new ui::PopupMenu(this, QStringLiteral("PopupTipos"));
    Adiciona2 = new ui::MenuItem(PopupTipos, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica2 = new ui::MenuItem(PopupTipos, QStringLiteral("Modifica2"), QStringLiteral("Modifica"),
                                 QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui2 = new ui::MenuItem(PopupTipos, QStringLiteral("Exclui2"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Cpia1 = new ui::MenuItem(PopupTipos, QStringLiteral("Cpia1"), QStringLiteral("Cópia"));
    DBGrid1->setPopupMenu(PopupTipos);

    // Statement mappings.
    TabExtrato = new ui::TabSheet(PageControl1, QStringLiteral("TabExtrato"), QStringLiteral("Extrato Bancário"));
    DBGrid3 = new ui::DBGrid(TabExtrato, QStringLiteral("DBGrid3"));
    DBGrid3->setDataSource(DS_HistConcBanco);
    DBGrid3->setReadOnly(true);
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
    };
    // Titles go through fromUtf8 because they carry accents; the field names are plain ASCII and
    // need no more than QLatin1String. The credit and the debit history each take a code column
    // and a description column.
    for (const Coluna& c : {Coluna{"HISTORICO_CORRESPONDENTE", "Descrição Extrato", 130},
                            Coluna{"CODIGO_HISTORICO_BANCARIO", "Histórico Crédito", 85}, Coluna{"DESC_HIST_CRE", "Descrição", 110},
                            Coluna{"CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito", 85}, Coluna{"DESC_HIST_DEB", "Descrição", 110},
                            Coluna{"FORMA_BUSCA_HIST_BANCARIO", "Forma Busca", 70}, Coluna{"ATUALIZA_EXTRATO", "Atualiza Extrato", 60}})
        DBGrid3->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    auto* extrato = new QHBoxLayout(TabExtrato);
    extrato->addWidget(DBGrid3, 1);
    auto* botoesExtrato = new QVBoxLayout;
    b_adiciona = botao(TabExtrato, botoesExtrato, QStringLiteral("b_adiciona"), QStringLiteral("&Adiciona"));
    b_modifica = botao(TabExtrato, botoesExtrato, QStringLiteral("b_modifica"), QStringLiteral("&Modifica"));
    b_exclui = botao(TabExtrato, botoesExtrato, QStringLiteral("b_exclui"), QStringLiteral("&Exclui"));
    botoesExtrato->addStretch(1);
    extrato->addLayout(botoesExtrato);
    PopupExtrato = new ui::PopupMenu(this, QStringLiteral("PopupExtrato"));
    MenuItem1 = new ui::MenuItem(PopupExtrato, QStringLiteral("MenuItem1"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
    MenuItem2 = new ui::MenuItem(PopupExtrato, QStringLiteral("MenuItem2"), QStringLiteral("Modifica"),
                                 QKeySequence(Qt::ALT | Qt::Key_Return));
    MenuItem3 = new ui::MenuItem(PopupExtrato, QStringLiteral("MenuItem3"), QStringLiteral("Exclui"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DBGrid3->setPopupMenu(PopupExtrato);

    // Financial products.
    TabProdutos = new ui::TabSheet(PageControl1, QStringLiteral("TabProdutos"), QStringLiteral("Produtos Financeiros"));
    DBGrid2 = new ui::DBGrid(TabProdutos, QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DS_ProdutoFinanceiro);
    DBGrid2->setReadOnly(true);
    DBGrid2->addColumn(QStringLiteral("ID_PRODUTO_FINANCEIRO"), QStringLiteral("Código"), 70);
    DBGrid2->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380);
    auto* produtos = new QHBoxLayout(TabProdutos);
    produtos->addWidget(DBGrid2, 1);
    auto* botoesProdutos = new QVBoxLayout;
    SpeedButton2 = new ui::SpeedButton(TabProdutos, QStringLiteral("SpeedButton2"), QStringLiteral("Adiciona"));
    SpeedButton4 = new ui::SpeedButton(TabProdutos, QStringLiteral("SpeedButton4"), QStringLiteral("Exclui"));
    botoesProdutos->addWidget(SpeedButton2);
    botoesProdutos->addWidget(SpeedButton4);
    botoesProdutos->addStretch(1);
    produtos->addLayout(botoesProdutos);

    Corpo->addWidget(Panel1);
    // The stretch of 1 gives the tabs all the height that the top panel does not need.
    Corpo->addWidget(PageControl1, 1);
}

// The cheque as it is printed: each item a button at its place.
void TF_Banco_Detalhe::montaCheque() {
    pnlCheque = new ui::Panel(TabCheque, QStringLiteral("pnlCheque"));
    // The size is fixed because everything on the cheque is placed by pixel and would not follow a
    // resize. The rightmost items end at 620, for example 480 + 140 for the value, which leaves a
    // margin of 20 in the width of 640.
    pnlCheque->setFixedSize(640, 250);
    pnlCheque->setColor(QColor(255, 250, 230));
    pnlCheque->setFrameShape(QFrame::Box);
    auto texto = [this](const char* nome, const char* legenda, int x, int y) {
        auto* l = new ui::Label(pnlCheque, QLatin1String(nome), QString::fromUtf8(legenda));
        l->move(x, y);
    };
    texto("lbPague", "Pague por este cheque", 16, 62);
    texto("lbNominal", "Nominal a", 16, 140);
    texto("lbAssinatura", "Assinatura", 430, 222);
    // The button pointer comes by reference, so each call fills the member that ligaEventos later
    // gives a handler. An ampersand in a caption marks the shortcut letter: "&Ano" answers to
    // Alt+A.
    auto item = [this](ui::SpeedButton*& b, const char* nome, const char* legenda, int x, int y, int largura) {
        b = new ui::SpeedButton(pnlCheque, QLatin1String(nome), QString::fromUtf8(legenda));
        b->setGeometry(x, y, largura, 24);
        b->setFlat(false);
    };
    item(b_valor, "b_valor", "&R$ 1.234,78", 480, 14, 140);
    item(b_extenso1, "b_extenso1", "Um mil, duzentos e trinta e quatro reais e setenta e oito centavos", 160, 58, 460);
    item(b_extenso2, "b_extenso2", "******************************************", 16, 96, 604);
    item(b_nominal, "b_nominal", "No&me da Empresa", 100, 136, 380);
    item(b_cidade, "b_cidade", "C&idade, Dia de Mês ", 300, 176, 200);
    item(b_ano, "b_ano", "&Ano", 510, 176, 60);
    item(btVencimento, "btVencimento", "&Vencimento", 16, 176, 120);
    auto* linha = new ui::Bevel(pnlCheque, QStringLiteral("bvAssinatura"));
    linha->setFrameShape(QFrame::HLine);
    linha->setGeometry(360, 214, 260, 4);
}

// Runs last in the constructor, since it dereferences the queries and buttons made by the two
// steps before it.
void TF_Banco_Detalhe::ligaEventos() {
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    edtCodigoISPB->OnKeyPress = [this](QObject* s, QChar& k) { edtCodigoISPBKeyPress(s, k); };
    edtCodigoISPB->OnChange = [this](QObject* s) { edtCodigoISPBChange(s); };

    // Each cheque button shows its dialog, owned by the detail, and releases it.
    auto dialogo = [this]<class T>(T*) {
        // The argument serves only to name the type T, so the calls below pass a null pointer that
        // is never read. The returned handler captures the form and not the local lambda, which is
        // gone by the time a button is clicked.
        return [this](QObject*) {
            // A new dialog is built at each click and freed when the handler ends, also if
            // ShowModal raises an exception. Nothing kept in the dialog itself passes to the next
            // click.
            std::unique_ptr<T, void (*)(T*)> d(ui::CreateForm<T>(this), [](T* f) { ui::Free(f); });
            d->ShowModal();
        };
    };
    b_valor->OnClick = dialogo(static_cast<TF_Detalhe_Banco_Cheque_Valores*>(nullptr));
    b_extenso1->OnClick = dialogo(static_cast<TF_Detalhe_Banco_Cheque_Extenso*>(nullptr));
    b_extenso2->OnClick = dialogo(static_cast<TF_Detalhe_Banco_Cheque_Extenso2*>(nullptr));
    b_nominal->OnClick = dialogo(static_cast<TF_Detalhe_Banco_Cheque_Nominal*>(nullptr));
    b_cidade->OnClick = dialogo(static_cast<TF_Detalhe_Banco_Cheque_Data*>(nullptr));
    b_ano->OnClick = dialogo(static_cast<TF_Detalhe_Banco_Cheque_Ano*>(nullptr));
    btVencimento->OnClick = dialogo(static_cast<TF_Detalhe_Banco_Cheque_Vencimento*>(nullptr));

    bt_AdicionaTpCodBar->OnClick = [this](QObject* s) { bt_AdicionaTpCodBarClick(s); };
    bt_ModificaTpCodBar->OnClick = [this](QObject* s) { bt_ModificaTpCodBarClick(s); };
    bt_ExcluirTpCodBar->OnClick = [this](QObject* s) { bt_ExcluirTpCodBarClick(s); };
    b_copiaTpCodBar->OnClick = [this](QObject* s) { b_copiaTpCodBarClick(s); };
    // A double click follows the Modifica button, so disabling the button also stops this way into
    // the change.
    DBGrid1->OnDblClick = [this](QObject*) {
        if (bt_ModificaTpCodBar->isEnabled()) bt_ModificaTpCodBar->Click();
    };
    DBGrid1->OnTitleClick = [](ui::GridColumn& c) { OrdenaDataSetPorColuna(c); };
    DBGrid1->OnGetCellStyle = [this](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& estilo) {
        // Group rows stand for no single record, so they keep the grid's own style.
        if (row.isGroup()) return;
        // The current row is found by comparing bookmarks, and the query must be active before it
        // is asked for one. This test comes first and returns, so the selected row is white on
        // navy even when it is the default bar code.
        if (Q_TipoCodBar->Active() && row.bookmark() == Q_TipoCodBar->GetBookmark()) {
            estilo.fontColor = ui::clWhite;
            estilo.color = ui::clNavy;
            return;
        }
        // A value of 1 gives blue. A 0 gives black, and so does an empty value, because toInt
        // turns it into 0.
        estilo.fontColor = row.value(QStringLiteral("CODIGO_BARRA_PADRAO")).toInt() == 1 ? ui::clBlue : ui::clBlack;
    };
    // The menu items click their button only while it is enabled.
    auto viaBotao = [](ui::MenuItem* item, ui::Button* b) {
        // The button pointer is captured by value: the handler outlives this call, so a reference
        // to the parameter would dangle.
        item->OnClick = [b](QObject*) {
            if (b->isEnabled()) b->Click();
        };
    };
    viaBotao(Adiciona2, bt_AdicionaTpCodBar);
    viaBotao(Modifica2, bt_ModificaTpCodBar);
    viaBotao(Exclui2, bt_ExcluirTpCodBar);
    viaBotao(Cpia1, b_copiaTpCodBar);
    // These rules hang on the query and not on the buttons, so they also run for rows inserted,
    // posted or deleted through the child dialog that shares DS_TipoCodBar.
    Q_TipoCodBar->AfterInsert = [this](db::DataSet& d) { Q_TipoCodBarAfterInsert(d); };
    Q_TipoCodBar->BeforePost = [this](db::DataSet& d) { Q_TipoCodBarBeforePost(d); };
    Q_TipoCodBar->BeforeDelete = [this](db::DataSet& d) { Q_TipoCodBarBeforeDelete(d); };

    b_adiciona->OnClick = [this](QObject* s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](QObject* s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](QObject* s) { b_excluiClick(s); };
    DBGrid3->OnDblClick = [this](QObject*) { b_modifica->Click(); };
    DBGrid3->OnTitleClick = [](ui::GridColumn& c) { OrdenaDataSetPorColuna(c); };
    viaBotao(MenuItem1, b_adiciona);
    viaBotao(MenuItem2, b_modifica);
    viaBotao(MenuItem3, b_exclui);
    Q_HistConcBanco->AfterInsert = [this](db::DataSet& d) { Q_HistConcBancoAfterInsert(d); };
    Q_HistConcBanco->BeforePost = [this](db::DataSet& d) { Q_HistConcBancoBeforePost(d); };

    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
    Q_ProdutoFinanceiro->AfterInsert = [this](db::DataSet& d) { Q_ProdutoFinanceiroAfterInsert(d); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
}

// The first field is chosen before the base step, so it is already set when that step runs. Both
// child dialogs receive data sources of this form and edit the same rows that its grids show.
void TF_Banco_Detalhe::FormCreate(QObject* Sender) {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormCreate(Sender);
    F_TipoCodBar = ui::CreateForm<TF_TipoCodBar>(this, DS_TipoCodBar);
    F_Banco_Detalhe_Extrato_Bancario = ui::CreateForm<TF_Banco_Detalhe_Extrato_Bancario>(this, DS_HistConcBanco);
}

// Both pointers are cleared after the release, so a second call finds nothing to free.
void TF_Banco_Detalhe::FormDestroy(QObject*) {
    if (F_TipoCodBar) ui::Free(F_TipoCodBar);
    if (F_Banco_Detalhe_Extrato_Bancario) ui::Free(F_Banco_Detalhe_Extrato_Bancario);
    F_TipoCodBar = nullptr;
    F_Banco_Detalhe_Extrato_Bancario = nullptr;
}

// The three queries take their bank from the list's current row, so Q_Banco must already stand on
// the wanted bank, or be inserting one, when the form is shown.
void TF_Banco_Detalhe::FormShow(QObject* Sender) {
    TF_DetailGrid2::FormShow(Sender);
    reabre(*Q_TipoCodBar);
    reabre(*Q_ProdutoFinanceiro);
    reabre(*Q_HistConcBanco);
    const bool novo = MainTable && MainTable->State() == db::DataSetState::Insert;
    // A bank being inserted is open to editing without the query being run. An existing one is
    // open only when BancoPossuiHomologacao finds no row for its code.
    HabilitaEdicaoBanco(novo || !BancoPossuiHomologacao(codigoBanco()));
}

// Answers 0 while the list's query is closed, since there is no row to read then.
double TF_Banco_Detalhe::codigoBanco() const {
    return lista_->Q_Banco->Active() ? lista_->Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO")).AsFloat() : 0;
}

// Passes the bank's code as a value and not as a number, so the empty code of a new bank stays
// null and does not become 0. The type is set explicitly because a null value carries none. The
// query is closed first so that the new parameter takes effect on opening.
void TF_Banco_Detalhe::reabre(db::Query& q) {
    q.Close();
    db::Param& p = q.ParamByName(QStringLiteral("CODIGO_BANCO"));
    p.setDataType(db::FieldType::Float);
    p.setValue(lista_->Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO")).Value());
    q.Open();
}

// Uses a query of its own, which ends with the call and leaves the form's queries where they
// stand. Only the presence of a row counts.
bool TF_Banco_Detalhe::BancoPossuiHomologacao(double CodigoBanco) {
    consultas::Consulta q(banco_sql::Homologacao);
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(CodigoBanco);
    q.Open();
    return !q.IsEmpty();
}

// Affects the code, the name and the correspondent-bank box; the web page and the tabs stay as
// they are. The two fields become read-only, so their text can still be selected, and take the
// menu colour to show it.
void TF_Banco_Detalhe::HabilitaEdicaoBanco(bool Habilita) {
    for (ui::DBEdit* e : {DBEdit1, DBEdit2}) {
        e->setReadOnly(!Habilita);
        e->setColor(Habilita ? ui::clWindow : ui::clMenu);
    }
    DBCheckBox1->setEnabled(Habilita);
}

// Both keys come as variants, so an empty one, such as the identifier of a type not yet saved,
// reaches the query as null and not as 0.
bool TF_Banco_Detalhe::ExisteOutroCodigoBarraPadrao(const core::Variant& CodigoBanco, const core::Variant& IdTipoCodBar) {
    consultas::Consulta q(banco_sql::OutroCodigoBarraPadrao);
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(CodigoBanco);
    q.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(IdTipoCodBar);
    q.Open();
    return !q.IsEmpty();
}

// When the code field is left, the name and the web page are read again from the bank table by
// that code and replace what the two fields hold. Outside an edit or an insert it returns at once,
// because fields can be assigned only in those states.
void TF_Banco_Detalhe::DBEdit1Exit(QObject*) {
    db::Query& b = *lista_->Q_Banco;
    if (b.State() != db::DataSetState::Edit && b.State() != db::DataSetState::Insert) return;
    const core::Variant codigo = b.FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
    const QString tabela = QStringLiteral("PALUN_FIN.BANCO"), chave = QStringLiteral("CODIGO_BANCO");
    b.FieldByName(QStringLiteral("NOME")).setValue(BuscaCampo(tabela, QStringLiteral("NOME"), chave, {}, codigo));
    b.FieldByName(QStringLiteral("HOME_PAGE")).setValue(BuscaCampo(tabela, QStringLiteral("HOME_PAGE"), chave, {}, codigo));
}

// Digits and backspace pass; another key is replaced by the null character. So "7" goes through,
// while "a" and "-" do not.
void TF_Banco_Detalhe::edtCodigoISPBKeyPress(QObject*, QChar& Key) {
    if (!(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) && Key != QLatin1Char('\b')) Key = QChar();
}

// The limit of 8 characters is set at the first text that is not empty and then stays, as nothing
// here removes it. Setting it again at each change has no further effect.
void TF_Banco_Detalhe::edtCodigoISPBChange(QObject*) {
    if (!edtCodigoISPB->Text().isEmpty()) edtCodigoISPB->setMaxLength(8);
}

// Saves the bank row only when an edit or insert is in progress, so it can be called at any time.
// The state after Grava tells the result: Browse means that the row was posted, and with
// voltaEdicao it is put back into editing so that the user can go on. In another state the row is
// left as Grava left it.
void TF_Banco_Detalhe::gravaBanco(bool voltaEdicao) {
    db::Query& b = *lista_->Q_Banco;
    if (b.State() != db::DataSetState::Edit && b.State() != db::DataSetState::Insert) return;
    Grava();
    if (voltaEdicao && b.State() == db::DataSetState::Browse) b.Edit();
}

// Starts an edit only from Browse. A row already being edited or inserted keeps its pending
// values, and a closed query is not touched.
void TF_Banco_Detalhe::editaBancoSeNavegando() {
    db::Query& b = *lista_->Q_Banco;
    if (b.State() == db::DataSetState::Browse) b.Edit();
}
