// What the invoice fulfils, in the right-hand part of its header: the purchase orders delivered
// with it, the origin invoice of a complement, the occurrence bulletins of a return, the cattle
// purchase orders and the supply orders of freight trips.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "entry/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>

#include <cmath>

using namespace apoio_formulario;

namespace {

// Scratch keys of the searches that take a text of the invoice as a bound value.
constexpr int kChaveCgcCliente = 271;

// Builds a grid that only displays: each tuple gives the field, the title and the width in pixels
// of one column, left to right. Field names are plain ASCII, while titles carry accents and so go
// through fromUtf8. The grid is returned unplaced; the caller puts it in the layout of its group
// box.
ui::DBGrid* gradeLista(QWidget* pai, const QString& nome, db::DataSource* fonte,
                       std::initializer_list<std::tuple<const char*, const char*, int>> colunas) {
    auto* g = new ui::DBGrid(pai, nome);
    g->setReadOnly(true);
    g->setDataSource(fonte);
    for (const auto& [campo, titulo, largura] : colunas) g->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), largura);
    g->setMinimumHeight(70);
    return g;
}

// Creates a list's popup menu and stores each new item through the address given in itens, so
// click handlers can be assigned only after this call. The two lists are walked in step: textos
// needs at least as many entries as itens, or the iterator runs past its end.
ui::PopupMenu* menuLista(QWidget* dono, ui::DBGrid* grade, const QString& nome, std::initializer_list<ui::MenuItem**> itens,
                         std::initializer_list<std::pair<const char*, QKeySequence>> textos) {
    auto* m = new ui::PopupMenu(dono, nome);
    auto t = textos.begin();
    // An item's name is the menu's name plus its position: PopupMenuOC yields PopupMenuOC0,
    // PopupMenuOC1 and PopupMenuOC2.
    for (ui::MenuItem** i : itens) {
        *i = new ui::MenuItem(m, nome + QString::number(int(t - textos.begin())), QString::fromUtf8(t->first), t->second);
        ++t;
    }
    grade->setPopupMenu(m);
    return m;
}

// A code as a whole number for a statement: only digits reach the text.
QString inteiro(double v) { return QString::number(static_cast<qint64>(std::llround(v))); }

// One set of shortcuts for the list menus, so that Insert adds and Ctrl+Delete removes whichever
// list is in use.
const QKeySequence kInsert(Qt::Key_Insert), kExclui(Qt::CTRL | Qt::Key_Delete), kModifica(Qt::ALT | Qt::Key_Return);

// An unfinished subquery that turns year and number into the order's key. It stops right after the
// equals sign, so each use must append the year parameter, the condition on the number and the
// closing parenthesis; that lets the same text serve the new values and the OLD_ ones.
const char* const kOrdemDaNota = "(SELECT O.SEQUENCIAL_ORDEM_COMPRA FROM PALUN_MAT.ORDEM_COMPRA O WHERE O.ANO_ORDEM_COMPRA = ";

}  // namespace

// Creates the queries, data sources, grids and menus of the links and connects their events. It
// uses group boxes, buttons and the item grid that must exist already, and it opens none of the
// queries: abreOrdens and the reabre methods do that once the invoice is known.
void TF_Nota_Entrada_Detalhe_Novo::criaOrdens() {
    // ---- purchase orders ----
    const QString ordem = QLatin1String(kOrdemDaNota);
    // The link row is keyed by the order's internal key, but the dataset carries only year and
    // number, so each statement looks the key up. In the update the OLD_ values find the row and
    // the new ones replace it: changing 2020/10 to 2020/12 searches by the key of 10 and stores
    // the key of 12. A pair that finds no order gives null, and a where clause comparing with null
    // matches no row.
    Upd_Ordem_Compra_Entregue = Atualizacao(
        QStringLiteral("Upd_Ordem_Compra_Entregue"),
        QStringLiteral("insert into PALUN_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                       "NUMERO_ORDEM_COMPRA) values (") +
            ordem + QStringLiteral(":ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA), :SEQUENCIAL_NOTA_ENTRADA, "
                                   ":ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA)"),
        QStringLiteral("update PALUN_MAT.ORDEM_COMPRA_ENTREGUE set SEQUENCIAL_ORDEM_COMPRA = ") + ordem +
            QStringLiteral(":ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA), SEQUENCIAL_NOTA_ENTRADA = "
                           ":SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA "
                           "where SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA and SEQUENCIAL_ORDEM_COMPRA = ") +
            ordem + QStringLiteral(":OLD_ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA)"),
        QStringLiteral("delete from PALUN_MAT.ORDEM_COMPRA_ENTREGUE where SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA "
                       "and SEQUENCIAL_ORDEM_COMPRA = ") +
            ordem + QStringLiteral(":OLD_ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA)"));
    Q_Ordem_Compra_Entregue = consultas::Nova(QStringLiteral("Q_Ordem_Compra_Entregue"), ordens_compra::SQLOrdensEntregues());
    // Posting changes only the local cache; the row reaches the table when grava applies it
    // through the update object.
    Q_Ordem_Compra_Entregue->setCachedUpdates(true);
    Q_Ordem_Compra_Entregue->setUpdateObject(Upd_Ordem_Compra_Entregue.get());
    DS_Ordem_Compra_Entregue = std::make_unique<db::DataSource>(QStringLiteral("DS_Ordem_Compra_Entregue"), Q_Ordem_Compra_Entregue.get());
    Q_Ordem_Compra_Entregue->AfterInsert = [this](db::DataSet& d) { Q_Ordem_Compra_EntregueAfterInsert(d); };
    Q_Ordem_Compra_Entregue->BeforePost = [this](db::DataSet& d) { Q_Ordem_Compra_EntregueBeforePost(d); };
    // Runs after each post and each delete, so a change is written at once and does not wait for
    // the invoice to be saved. The order matters: ApplyUpdates sends the pending change, then
    // CommitUpdates clears it from the cache so that it is not sent again.
    auto grava = [this](db::DataSet&) {
        Q_Ordem_Compra_Entregue->ApplyUpdates();
        Q_Ordem_Compra_Entregue->CommitUpdates();
    };
    Q_Ordem_Compra_Entregue->AfterPost = grava;
    Q_Ordem_Compra_Entregue->AfterDelete = grava;
    Q_Ordem_Compra_Entregue->AfterOpen = [this](db::DataSet& d) { Q_Ordem_Compra_EntregueAfterOpen(d); };
    view_OC = gradeLista(GroupBox1, QStringLiteral("view_OC"), DS_Ordem_Compra_Entregue.get(),
                         {{"ANO_ORDEM_COMPRA", "Ano", 45}, {"NUMERO_ORDEM_COMPRA", "Número", 70}, {"CODIGO_EMPENHO", "Conta Contábil", 90},
                          {"PRAZO_PAGAMENTO", "Prazo Pagamento", 160}});
    // Position 0 puts the list above what the box already holds, and the stretch of 1 gives it the
    // spare height. The cast is unchecked, so GroupBox1 must already have a box layout.
    static_cast<QBoxLayout*>(GroupBox1->layout())->insertWidget(0, view_OC, 1);
    menuLista(this, view_OC, QStringLiteral("PopupMenuOC"), {&MenuOCAdiciona, &MenuOCModifica, &MenuOCExclui},
              {{"&Adiciona", kInsert}, {"&Modifica", kModifica}, {"Exclui", kExclui}});
    // An order is tied or untied here, not edited in place, so the middle entry is kept out of
    // reach.
    MenuOCModifica->setVisible(false);
    MenuOCModifica->setEnabled(false);
    // The menu presses the button instead of calling the handler, so it follows whatever OnClick
    // the button holds at that moment, including the one ligaBotoesOrdens assigns further down.
    MenuOCAdiciona->OnClick = [this](QObject*) { b_add_ordem->Click(); };
    MenuOCExclui->OnClick = [this](QObject*) { b_exclui_ordem->Click(); };

    // ---- the order items of the current invoice item: the item grid's level and the history ----
    Q_ItensOrdemCompra = consultas::Nova(QStringLiteral("Q_ItensOrdemCompra"), ordens_compra::SQLItensOrdemCompra());
    Q_ItensOrdemCompra->setCachedUpdates(true);
    // Moving through the order items checks the history button again. The check itself looks at
    // the current invoice item, not at the row scrolled to.
    Q_ItensOrdemCompra->AfterScroll = [this](db::DataSet&) { atualizaBotaoHistoricoOC(); };
    DS_ItensOrdemCompra = std::make_unique<db::DataSource>(QStringLiteral("DS_ItensOrdemCompra"), Q_ItensOrdemCompra.get());
    // addLevel returns a reference to the level and only its address is kept here, so the pointer
    // is usable only as long as the item grid keeps that level.
    view_ItensOrdemCompra = &grd_ItensEntrada->addLevel(QStringLiteral("view_ItensOrdemCompra"));
    view_ItensOrdemCompra->setDataSource(DS_ItensOrdemCompra.get());
    // Both arguments name the material code, the same value reabreItensOrdemCompra binds to load
    // these rows.
    view_ItensOrdemCompra->setKeyFields(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_MATERIAL"));
    view_ItensOrdemCompra->setReadOnly(true);
    view_ItensOrdemCompra->setMaxVisibleRows(4);
    // The last value of each column is its number format, or nullptr for none: four decimals for
    // quantities, seven for the unit price and two for amounts.
    AdicionaColunasItemOrdem(
        *view_ItensOrdemCompra,
        {{"ANO_NUMERO_ORDEM_COMPRA", "Ano/OC", 80, nullptr}, {"ID_ITEM_COMPRA", "Ítem OC", 60, nullptr},
         {"CODIGO_MATERIAL", "Material", 60, nullptr},       {"DESCR_MATERIAL", "Nome", 200, nullptr},
         {"QUANTIDADE", "Qtd. Solicitada", 90, ",0.0000"},   {"QUANTIDADE_RECEBIDA", "Qtd. Recebida", 90, ",0.0000"},
         {"CODIGO_UNIDADE_MEDIDA", "Und.", 40, nullptr},     {"VALOR_UNITARIO", "Vl. Unitário", 95, ",0.0000000"},
         {"FRETE", "Frete", 70, ",0.00"},                    {"VALOR_IMPOSTOS", "Impostos", 70, ",0.00"},
         {"DESCONTO_VALOR", "Desconto", 70, ",0.00"},        {"ACRESCIMO_VALOR", "Acréscimo", 70, ",0.00"},
         {"VALOR_TOTAL", "Total", 85, ",0.00"}});
    grd_ItensEntrada->OnRowCollapsed = [this](const ui::GridRow&) { view_ItensEntradaGroupRowCollapsed(); };
    b_Historico_OC->OnClick = [this](QObject* s) { b_Historico_OCClick(s); };

    // ---- occurrence bulletins ----
    const QString bo = QStringLiteral(
        "SELECT /*PRG #1754*/ B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO, DECODE(B.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') "
        "DESC_RECEPCAO_FISICA, NS.NOTA_SAIDA NF, DECODE(B.OPERACAO, 'I', 'Integral', 'P', 'Parcial') TIPO_DEVOLUCAO FROM "
        "PALUN_VEN.BOLETIM_OCORRENCIA_DEV B, PALUN_MAT.NOTA_SAIDA NS WHERE ");
    // The union reaches the outgoing invoice in two ways: through the sales order, or directly
    // through the bulletin's own invoice key when its return option is C or N. UNION drops
    // identical rows, so a bulletin found both ways with the same invoice number appears once; an
    // order with two outgoing invoices of different numbers gives two rows. The parameter name
    // occurs in both halves and is filled once, in reabreBO.
    Q_BO = consultas::Nova(QStringLiteral("Q_BO"),
                           bo + QStringLiteral("NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND B.OPERACAO <> 'R' AND "
                                               "B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA UNION ") +
                               bo + QStringLiteral("NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA AND B.OPCAO_DEVOLUCAO IN ('C','N') "
                                                   "AND B.OPERACAO <> 'R' AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    DS_BO = std::make_unique<db::DataSource>(QStringLiteral("DS_BO"), Q_BO.get());
    grd_BoletimOcorrencia = gradeLista(GroupBox6, QStringLiteral("grd_BoletimOcorrencia"), DS_BO.get(),
                                       {{"ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 60}, {"DATA", "Data", 80}, {"SEQUENCIAL_PEDIDO", "Pedido", 70},
                                        {"NF", "N.F.", 70}, {"TIPO_DEVOLUCAO", "Tipo Devolução", 100}});
    // The list with its buttons at the right, the financial rule below.
    delete GroupBox6->layout();
    // A Qt widget holds one layout at a time, so the former one had to go before this one could be
    // installed. Deleting a layout does not delete its widgets; the buttons and the rule box are
    // placed again below.
    auto* lBo = new QVBoxLayout(GroupBox6);
    lBo->setContentsMargins(4, 4, 4, 4);
    auto* lLista = new QHBoxLayout;
    auto* lBotoes = new QVBoxLayout;
    lBotoes->addWidget(SpeedButton8);
    lBotoes->addWidget(SpeedButton9);
    lBotoes->addStretch(1);
    lLista->addWidget(grd_BoletimOcorrencia, 1);
    lLista->addLayout(lBotoes);
    lBo->addLayout(lLista, 1);
    lBo->addWidget(GRB_RegraFinanceira);
    menuLista(this, grd_BoletimOcorrencia, QStringLiteral("PopupMenu10"), {&MenuBOAdiciona, &MenuBOModifica, &MenuBOExclui},
              {{"Adiciona", kInsert}, {"Modifica", kModifica}, {"Exclui", kExclui}});
    MenuBOModifica->setVisible(false);
    // The menu reaches the handlers only while their buttons would.
    MenuBOAdiciona->OnClick = [this](QObject* s) {
        // SpeedButton8Click does not test the button itself, while SpeedButton9Click begins with
        // that test; this is why only the adding entry needs the condition here.
        if (SpeedButton8->isEnabled()) SpeedButton8Click(s);
    };
    MenuBOExclui->OnClick = [this](QObject* s) { SpeedButton9Click(s); };
    SpeedButton8->OnClick = [this](QObject* s) { SpeedButton8Click(s); };
    SpeedButton9->OnClick = [this](QObject* s) { SpeedButton9Click(s); };
    SpeedButton8->setHint(QStringLiteral("Adiciona registro "));
    SpeedButton9->setHint(QStringLiteral("Exclui registro "));
    b_NF_Origem->OnClick = [this](QObject* s) { b_NF_OrigemClick(s); };

    // ---- cattle purchase orders ----
    updOrdCompAnimais = Atualizacao(
        QStringLiteral("updOrdCompAnimais"),
        QStringLiteral("insert into PALUN_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, SEQUENCIAL_NOTA_ENTRADA, "
                       "ID_ORDEM_COMPRA_ANIMAL) values (:ID_NOTA_ENTRADA_ORD_COMP_GADO, :SEQUENCIAL_NOTA_ENTRADA, :ID_ORDEM_COMPRA_GADO)"),
        {},
        QStringLiteral("delete from PALUN_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO where ID_NOTA_ENTRADA_ORD_COMP_GADO = "
                       ":OLD_ID_NOTA_ENTRADA_ORD_COMP_GADO"));
    // The link column ID_ORDEM_COMPRA_ANIMAL is renamed ID_ORDEM_COMPRA_GADO, and the insert
    // statement, the grid and btnAdicionaOcClick all rely on that alias. The left joins keep an
    // order in the list when its property or cattle farmer is not found; the names are then blank.
    qryOrdCompAnimais = consultas::Nova(
        QStringLiteral("qryOrdCompAnimais"),
        QStringLiteral("SELECT /*PRG #1754*/ NOG.ID_NOTA_ENTRADA_ORD_COMP_GADO, NOG.SEQUENCIAL_NOTA_ENTRADA, NOG.ID_ORDEM_COMPRA_ANIMAL "
                       "ID_ORDEM_COMPRA_GADO, ENT.NOME PECUARISTA, PRO.DESCRICAO PROPRIEDADE, OCG.VALOR_TOTAL "
                       "FROM PALUN_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NOG "
                       "JOIN PALUN_PEC.ORDEM_COMPRA_GADO OCG ON OCG.ID_ORDEM_COMPRA_GADO = NOG.ID_ORDEM_COMPRA_ANIMAL "
                       "LEFT JOIN PALUN_PEC.PROPRIEDADE_RURAL PRO ON PRO.ID_PROPRIEDADE_RURAL = OCG.ID_PROPRIEDADE_RURAL "
                       "LEFT JOIN PALUN_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = PRO.ID_ENTIDADE "
                       "LEFT JOIN PALUN_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = PEC.ID_ENTIDADE "
                       "WHERE NOG.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY NOG.ID_NOTA_ENTRADA_ORD_COMP_GADO"));
    qryOrdCompAnimais->setCachedUpdates(true);
    // The update object has an insert and a delete but no update statement, so a link can be added
    // or removed, not changed. Unlike the purchase orders, nothing is applied by events here: the
    // button handlers call ApplyUpdates themselves.
    qryOrdCompAnimais->setUpdateObject(updOrdCompAnimais.get());
    qryOrdCompAnimais->AfterInsert = [this](db::DataSet& d) { qryOrdCompAnimaisAfterInsert(d); };
    // Set on each opening, so the format is in place again after the list is closed and reloaded.
    qryOrdCompAnimais->AfterOpen = [](db::DataSet& d) {
        d.FieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    };
    dsOrdCompAnimais = std::make_unique<db::DataSource>(QStringLiteral("dsOrdCompAnimais"), qryOrdCompAnimais.get());
    grd_OrdCompAnimais = gradeLista(groupOrdemCompraAnimais, QStringLiteral("grd_OrdCompAnimais"), dsOrdCompAnimais.get(),
                                    {{"ID_ORDEM_COMPRA_GADO", "Núumero", 70}, {"PECUARISTA", "Pecuarista", 160},
                                     {"PROPRIEDADE", "Propriedade", 140}, {"VALOR_TOTAL", "Valor Total", 90}});
    static_cast<QBoxLayout*>(groupOrdemCompraAnimais->layout())->insertWidget(0, grd_OrdCompAnimais, 1);
    menuLista(this, grd_OrdCompAnimais, QStringLiteral("PopupMenu15"), {&MenuOcaAdiciona, &MenuOcaModifica, &MenuOcaExclui},
              {{"Adiciona", kInsert}, {"Modifica", kModifica}, {"Exclui", kExclui}});
    MenuOcaModifica->setVisible(false);
    MenuOcaModifica->setEnabled(false);
    MenuOcaAdiciona->OnClick = [this](QObject*) { btnAdicionaOc->Click(); };
    MenuOcaExclui->OnClick = [this](QObject*) { btnExcluiOc->Click(); };

    // ---- supply orders ----
    Q_OrdemAbastecimento = consultas::Nova(
        QStringLiteral("Q_OrdemAbastecimento"),
        QStringLiteral("SELECT /*PRG #1754*/ VA.*, V.DATA_EMISSAO FROM PALUN_FIS.CTE_VIAGEM_ABASTECIMENTO VA JOIN PALUN_FIS.CTE_VIAGEM V "
                       "ON V.ID_CTE_VIAGEM = VA.ID_CTE_VIAGEM WHERE VA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                       "ORDER BY VA.CODIGO_ORDEM_ABASTECIMENTO"));
    // The zeros in the format pad short codes to five digits: 42 is shown as 00042, while 123456
    // keeps its six digits.
    Q_OrdemAbastecimento->AfterOpen = [](db::DataSet& d) {
        d.FieldByName(QStringLiteral("CODIGO_ORDEM_ABASTECIMENTO")).setDisplayFormat(QStringLiteral("#00000"));
    };
    DS_OrdemAbastecimento = std::make_unique<db::DataSource>(QStringLiteral("DS_OrdemAbastecimento"), Q_OrdemAbastecimento.get());
    // This box gets its first layout here, so it must arrive without one; Qt refuses to install a
    // second layout on the same widget.
    auto* lAbast = new QHBoxLayout(gbOrdemAbastecimento);
    lAbast->setContentsMargins(4, 4, 4, 4);
    grd_OrdemAbastecimento = gradeLista(gbOrdemAbastecimento, QStringLiteral("grd_OrdemAbastecimento"), DS_OrdemAbastecimento.get(),
                                        {{"CODIGO_ORDEM_ABASTECIMENTO", "Abastecimento", 90}, {"ID_CTE_VIAGEM", "Viagem", 70},
                                         {"DATA_EMISSAO", "Data Emissão", 90}});
    // The two buttons of this list are created here with their panel, while those of the other
    // lists already exist when criaOrdens runs.
    Panel23 = new ui::Panel(gbOrdemAbastecimento, QStringLiteral("Panel23"));
    Panel23->setBevelOuter(ui::bvNone);
    auto* lp = new QVBoxLayout(Panel23);
    lp->setContentsMargins(0, 0, 0, 0);
    btnAdicionaOrdemAbastecimento = new ui::SpeedButton(Panel23, QStringLiteral("btnAdicionaOrdemAbastecimento"), QStringLiteral("Adiciona"));
    btnAdicionaOrdemAbastecimento->setHint(QStringLiteral("Adiciona registro "));
    btnExcluiOrdemAbastecimento = new ui::SpeedButton(Panel23, QStringLiteral("btnExcluiOrdemAbastecimento"), QStringLiteral("Exclui"));
    btnExcluiOrdemAbastecimento->setHint(QStringLiteral("Exclui registro "));
    lp->addWidget(btnAdicionaOrdemAbastecimento);
    lp->addWidget(btnExcluiOrdemAbastecimento);
    lp->addStretch(1);
    lAbast->addWidget(grd_OrdemAbastecimento, 1);
    lAbast->addWidget(Panel23);
    menuLista(this, grd_OrdemAbastecimento, QStringLiteral("PopupMenu12"), {&MenuAbastAdiciona, &MenuAbastExclui},
              {{"Adiciona", kInsert}, {"Exclui", kExclui}});
    // Calling the handler directly is enough, as btnAdicionaOrdemAbastecimentoClick checks first
    // whether its button is enabled.
    MenuAbastAdiciona->OnClick = [this](QObject* s) { btnAdicionaOrdemAbastecimentoClick(s); };
    MenuAbastExclui->OnClick = [this](QObject*) { btnExcluiOrdemAbastecimento->Click(); };
    btnAdicionaOrdemAbastecimento->OnClick = [this](QObject* s) { btnAdicionaOrdemAbastecimentoClick(s); };
    btnExcluiOrdemAbastecimento->OnClick = [this](QObject* s) { btnExcluiOrdemAbastecimentoClick(s); };
    ligaBotoesOrdens();
}

// Gives the add and remove buttons of the purchase orders and of the cattle orders their handlers.
// The menus of both lists press these buttons, so they depend on this wiring too. Each assignment
// replaces the handler held before, so another call simply restores the same state.
void TF_Nota_Entrada_Detalhe_Novo::ligaBotoesOrdens() {
    b_add_ordem->OnClick = [this](QObject* s) { b_add_ordemClick(s); };
    b_exclui_ordem->OnClick = [this](QObject* s) { b_exclui_ordemClick(s); };
    btnAdicionaOc->OnClick = [this](QObject* s) { btnAdicionaOcClick(s); };
    btnExcluiOc->OnClick = [this](QObject* s) { btnExcluiOcClick(s); };
}

// Loads the bulletins, supply orders and cattle orders of the current invoice, and is to be called
// when the invoice changes. The purchase orders and their items are not loaded here; reabreOrdens
// and reabreItensOrdemCompra do that.
void TF_Nota_Entrada_Detalhe_Novo::abreOrdens() {
    reabreBO();
    for (db::Query* q : {Q_OrdemAbastecimento.get(), qryOrdCompAnimais.get()}) {
        q->Close();
        // The query is closed before its parameter changes, because an open result would go on
        // showing the rows of the previous invoice.
        q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
        q->Open();
    }
    // The normal state of this flag; btnAdicionaOcClick lowers it only while it saves the invoice.
    valida_ordem_compra_animais = true;
}

// ---- purchase orders ----

QString TF_Nota_Entrada_Detalhe_Novo::fornecedorFamilia() const {
    // The head office's CGC stands for the whole supplier group, so an order placed with another
    // branch can be accepted by Q_Ordem_Compra_EntregueBeforePost. A CGC_MATRIZ that is empty or
    // only blanks falls back to the CGC of the supplier itself.
    const QString matriz = campo(QStringLiteral("CGC_MATRIZ")).AsString().trimmed();
    return matriz.isEmpty() ? campo(QStringLiteral("CGC_FORNECEDOR")).AsString().trimmed() : matriz;
}

// Loads the purchase orders tied to the current invoice. Being cached, the query must hold no
// unapplied change when it is closed; grava sees to that by applying each post and delete at once.
void TF_Nota_Entrada_Detalhe_Novo::reabreOrdens() {
    Q_Ordem_Compra_Entregue->Close();
    Q_Ordem_Compra_Entregue->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    Q_Ordem_Compra_Entregue->Open();
}

namespace {

// Reads the company's setting for several orders on one invoice. A missing row and a null value
// both give 0, so a company with nothing configured is limited to one order.
int permiteVariasOrdens(const core::Variant& empresa) {
    auto q = consultas::Abre(QStringLiteral("SELECT NVL(PERMITE_VARIAS_ORDENS_COMPRA, 0) FROM PALUN_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = "
                                 ":CODIGO_EMPRESA"),
                  {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    return q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
}

// One text for both places that enforce the limit: the button before it opens the order screen,
// and BeforePost when the row is about to be stored.
const QString kUmaOrdem = QStringLiteral(
    "Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de Compra para a mesma "
    "nota fiscal. Por favor verifique.");

}  // namespace

// Ties a purchase order to the invoice: it asks for confirmation if items exist, saves the header,
// checks the limit, lets the order screen insert the row, then recalculates and saves the header
// again. The row itself is completed and written by the events of Q_Ordem_Compra_Entregue.
void TF_Nota_Entrada_Detalhe_Novo::b_add_ordemClick(QObject*) {
    if (!b_add_ordem->isEnabled()) return;
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // The items are read from the table, so the question depends on what is stored and not on what
    // the item grid has loaded. While the invoice key is null the comparison matches nothing and
    // no question is asked.
    auto itens = consultas::Abre(QStringLiteral("select * from palun_mat.item_entrada where sequencial_nota_entrada = :sequencial_nota_entrada"),
                      {{QStringLiteral("sequencial_nota_entrada"), nota}});
    if (!itens->IsEmpty() && ui::MessageDlg(QStringLiteral("Atencão! Existem itens lançados na Nota de Entrada. Confirmar a Operação ?"),
                                            ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Saved before the order screen opens, so that the invoice the new link row refers to has been
    // stored by then.
    gravaCabecalho();
    if (!Q_Ordem_Compra_Entregue->Active()) reabreOrdens();
    // With the setting at 0 and one order in the list, a second is refused before the screen
    // opens; with 0 and an empty list, or with any other setting, the work goes on.
    if (permiteVariasOrdens(campo(QStringLiteral("CODIGO_EMPRESA")).Value()) == 0 && !Q_Ordem_Compra_Entregue->IsEmpty()) {
        ui::MessageDlg(kUmaOrdem, ui::mtError, ui::mbOK);
        return;
    }
    // Reloaded even if it was already open, so the order screen starts from the rows as they are
    // in the database now.
    reabreOrdens();
    F_Nota_Entrada_Detalhe_Ordem_Novo->NovoRegistro(*Q_Ordem_Compra_Entregue);
    // The exit handlers are called by hand to run the recalculation that leaving those fields
    // would run, and the header is saved last so that it stores the results. This happens whether
    // or not an order was chosen, as the outcome of the screen is not examined.
    PesoNota();
    DBEdit7Exit(DBEdit7);
    ParteTotalExit(DBEdit29);
    gravaCabecalho();
}

// Hands the current row to the order screen for removal. When the row is deleted from the dataset,
// AfterDelete writes the removal to the table at once.
void TF_Nota_Entrada_Detalhe_Novo::b_exclui_ordemClick(QObject*) {
    if (!b_exclui_ordem->isEnabled() || !Q_Ordem_Compra_Entregue->Active() || Q_Ordem_Compra_Entregue->IsEmpty()) return;
    F_Nota_Entrada_Detalhe_Ordem_Novo->ExcluiRegistro(*Q_Ordem_Compra_Entregue);
}

// The order screen is not given the invoice key, so each new row receives it here; the insert
// statement binds it and later changes find the row by it.
void TF_Nota_Entrada_Detalhe_Novo::Q_Ordem_Compra_EntregueAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
}

// Checks the order typed in NUMERO_ORDEM and completes the row from it. Each refusal calls Abort,
// which stops the post, so AfterPost does not run and nothing is written.
void TF_Nota_Entrada_Detalhe_Novo::Q_Ordem_Compra_EntregueBeforePost(db::DataSet& d) {
    db::Field& numero = d.FieldByName(QStringLiteral("NUMERO_ORDEM"));
    if (permiteVariasOrdens(campo(QStringLiteral("CODIGO_EMPRESA")).Value()) == 0) {
        auto q = consultas::Abre(QStringLiteral("SELECT 1 FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                      {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
        // The count comes from the table, so it also covers orders that the open list does not
        // show. With the setting at 0 the first order finds no row and passes, and a second is
        // refused. A null number skips this message and ends in the silent Abort below.
        if (!q->IsEmpty() && !numero.IsNull()) {
            ui::MessageDlg(kUmaOrdem, ui::mtError, ui::mbOK);
            core::Abort();
        }
    }
    // Posting without a number is treated as giving up: the post stops and no message is shown.
    if (numero.IsNull()) core::Abort();
    // Searches by number together with the supplier family, so a number that exists only for
    // another supplier counts as not found.
    auto o = consultas::Abre(ordens_compra::SQLOrdemFamilia(),
                  {{QStringLiteral("fornecedor"), fornecedorFamilia()}, {QStringLiteral("numero_ordem"), numero.AsString()}});
    if (o->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    // Year and number are taken from the order found, not from what was typed. They must be filled
    // before the post ends, because the statements of Upd_Ordem_Compra_Entregue use them to look
    // up the order's key.
    for (const char* c : {"NUMERO_ORDEM_COMPRA", "ANO_ORDEM_COMPRA", "CODIGO_EMPENHO", "PRAZO_PAGAMENTO"})
        d.FieldByName(QLatin1String(c)).setValue(o->FieldByName(QLatin1String(c)).Value());
    const db::Field& emissaoOrdem = o->FieldByName(QStringLiteral("DATA_EMISSAO"));
    const db::Field& emissaoNota = campo(QStringLiteral("DATA_EMISSAO"));
    // The dates are compared as whole days, since floor drops the time. An order of day 45000.7
    // and an invoice of day 45000.3 both become 45000 and are accepted; an invoice of 44999.9
    // becomes 44999 and is refused. The check is skipped when either date is null or
    // validar_emissao_compra() is false.
    if (validar_emissao_compra() && !emissaoOrdem.IsNull() && !emissaoNota.IsNull() &&
        std::floor(emissaoNota.AsDateTime().value) < std::floor(emissaoOrdem.AsDateTime().value)) {
        ui::MessageDlg(QStringLiteral("A emissão da ordem compra (") + emissaoOrdem.DisplayText() +
                           QStringLiteral(") não pode ser maior que a emissão da nota (") + emissaoNota.DisplayText() + QStringLiteral(") !"),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Ordem_Compra_EntregueAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

// Shows the history button only if the current invoice item's material occurs in the invoice's
// orders. Without an open, non-empty list of orders and of items it is hidden straight away and no
// statement is run.
void TF_Nota_Entrada_Detalhe_Novo::atualizaBotaoHistoricoOC() {
    if (!b_Historico_OC) return;
    if (!Q_Ordem_Compra_Entregue->Active() || Q_Ordem_Compra_Entregue->IsEmpty() || !Q_Item_Entrada->Active() || Q_Item_Entrada->IsEmpty()) {
        b_Historico_OC->setVisible(false);
        return;
    }
    // This goes to the database each time it is reached, so events that call the method often,
    // such as scrolling, cost one query each.
    auto q = consultas::Abre(ordens_compra::SQLMaterialNasOrdens(),
                  {{QStringLiteral("codigo_material"), Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()},
                   {QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    b_Historico_OC->setVisible(!q->IsEmpty());
}

// The order items of the current invoice item's material on the invoice's orders; none without an item.
void TF_Nota_Entrada_Detalhe_Novo::reabreItensOrdemCompra() {
    db::Query& q = *Q_ItensOrdemCompra;
    q.Close();
    // Without a current item a null variant is bound and the query is still opened, so the grid
    // level and b_Historico_OCClick find an active dataset to examine.
    const bool comItem = Q_Item_Entrada->Active() && !Q_Item_Entrada->IsEmpty();
    q.ParamByName(QStringLiteral("codigo_material"))
        .setValue(comItem ? Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value() : core::Variant());
    q.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q.Open();
}

// Once the row is collapsed its order items are out of sight, so the button goes too. The next
// call of atualizaBotaoHistoricoOC decides whether it returns.
void TF_Nota_Entrada_Detalhe_Novo::view_ItensEntradaGroupRowCollapsed() {
    if (b_Historico_OC) b_Historico_OC->setVisible(false);
}

void TF_Nota_Entrada_Detalhe_Novo::b_Historico_OCClick(QObject*) {
    if (!Q_Item_Entrada->Active() || Q_Item_Entrada->IsEmpty()) return;
    // Reloaded first, so that the history belongs to the item selected now and not to the one
    // loaded earlier.
    reabreItensOrdemCompra();
    db::Query& itens = *Q_ItensOrdemCompra;
    if (itens.IsEmpty()) return;
    auto* f = ui::CreateForm<TF_Nota_Entrada_Detalhe_OC_Novo>(nullptr);
    F_Nota_Entrada_Detalhe_OC_Novo = f;
    // Frees the form on whichever way the method ends, after ShowModal or by an exception in one
    // of the calls before it.
    const auto libera = core::onScopeExit([f] { ui::Free(f); });
    // Right after opening, the query stands on its first row, so the notes are those of the first
    // order item found for this material.
    f->AbreNotas(itens.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).Value(), itens.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).Value(),
                 itens.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    for (const char* c : {"VALOR_UNITARIO", "FRETE", "VALOR_IMPOSTOS", "ACRESCIMO_VALOR", "DESCONTO_VALOR", "VALOR_TOTAL"})
        itens.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    // The format adds the unit as fixed text: 12.5 appears with four decimals and UN behind it.
    for (const char* c : {"QUANTIDADE", "QUANTIDADE_RECEBIDA", "QUANTIDADE_SALDO"})
        itens.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral("#,###,###,##0.0000 UN"));
    // The form shares this screen's data source instead of loading its own rows, so both sides see
    // the same current row and the formats set above.
    f->LigaDados(DS_ItensOrdemCompra.get());
    f->DBText3->setCaption(itens.FieldByName(QStringLiteral("CODIGO_DESCRICAO_MATERIAL")).AsString());
    f->ShowModal();
}

// ---- origin invoice ----

void TF_Nota_Entrada_Detalhe_Novo::b_NF_OrigemClick(QObject*) {
    // Lets the user pick the invoice that this one complements, then copies its number, series and
    // supplier or customer. Nothing is changed unless a row is picked and found again.
    FocaSePuder(dbNFOrigem);
    // Whether the invoice is from a supplier or a customer is read from the field DBEdit1 is bound
    // to at the moment; any binding other than CODIGO_FORNECEDOR counts as customer.
    const bool fornecedor = DBEdit1->DataField().compare(QLatin1String("CODIGO_FORNECEDOR"), Qt::CaseInsensitive) == 0;
    // The search takes finished text without parameters, so codes go in as digits produced by
    // inteiro: 12.0 becomes 12.
    const QString empresa = inteiro(Numero(campo(QStringLiteral("CODIGO_EMPRESA"))));
    QString sql;
    if (fornecedor) {
        // NVL takes the supplier and falls back to the customer, so notes entered under either are
        // found. The quoted aliases are read again by name further down, so renaming a title here
        // means changing those lines too.
        sql = QStringLiteral("SELECT /*PRG #1754*/ n.nota_entrada \"N° NF\", n.serie \"Série\", NVL(f.codigo_fornecedor, cl.codigo_cliente) "
                             "\"Fornecedor\", NVL(f.razao_social, cl.razao_social) \"Razão Social\", n.sequencial_nota_entrada \"Chave NF\", "
                             "NVL(f.cgc, cl.cgc) \"CGC\" FROM palun_mat.nota_entrada n JOIN palun_mat.categoria_nota_entrada c ON "
                             "c.sequencial_categoria_entrada = n.sequencial_categoria_entrada LEFT JOIN palun_mat.fornecedor f ON "
                             "f.codigo_fornecedor = n.codigo_fornecedor LEFT JOIN palun_fin.cliente cl ON cl.codigo_cliente = "
                             "n.codigo_cliente WHERE n.codigo_empresa = ") + empresa;
        // With no supplier filled in, the condition is left out and the search covers all invoices
        // of the company.
        if (!campo(QStringLiteral("CODIGO_FORNECEDOR")).AsString().trimmed().isEmpty())
            sql += QStringLiteral(" AND NVL(f.CODIGO_FORNECEDOR,cl.CODIGO_CLIENTE) = ") + inteiro(Numero(campo(QStringLiteral("CODIGO_FORNECEDOR"))));
    } else {
        // The same search with the preference reversed: the customer first, the supplier only
        // where there is none.
        sql = QStringLiteral("SELECT /*PRG #1754*/ n.nota_entrada \"N° NF\", n.serie \"Série\", NVL(cli.codigo_cliente, f.codigo_fornecedor) "
                             "\"Cliente\", NVL(cli.razao_social, f.razao_social) \"Razão Social\", n.sequencial_nota_entrada \"Chave NF\" "
                             "FROM palun_mat.nota_entrada n JOIN palun_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = "
                             "n.sequencial_categoria_entrada LEFT JOIN palun_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor "
                             "LEFT JOIN palun_fin.cliente cli ON cli.codigo_cliente = n.codigo_cliente WHERE n.codigo_empresa = ") + empresa;
        if (!campo(QStringLiteral("CODIGO_CLIENTE")).AsString().trimmed().isEmpty())
            sql += QStringLiteral(" AND nvl(cli.CODIGO_CLIENTE,f.CODIGO_FORNECEDOR) = ") + inteiro(Numero(campo(QStringLiteral("CODIGO_CLIENTE"))));
    }
    // The value returned is used as the invoice key, the column titled Chave NF; null leaves the
    // invoice untouched.
    const core::Variant chave = F_PesquisaGlobal5->Open(sql, 5, 1, 1, pgWordSearch, QString());
    if (core::VarIsNull(chave)) return;
    // The search gives back only the key, so the same statement is wrapped and narrowed to that
    // key to fetch the other columns. The company and party conditions still hold, since they are
    // part of the inner text.
    auto q = consultas::Abre(QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") T WHERE T.\"Chave NF\" = :chave"),
                  {{QStringLiteral("chave"), chave}});
    if (q->IsEmpty()) return;
    // The fields can be written only in edit mode, so it is entered now, after the last point
    // where the method may give up.
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("NOTA_COMPLEMENTO")).setValue(q->FieldByName(QStringLiteral("N° NF")).Value());
    campo(QStringLiteral("SERIE_COMPLEMENTO")).setValue(q->FieldByName(QStringLiteral("Série")).Value());
    if (fornecedor) {
        campo(QStringLiteral("CODIGO_FORNECEDOR")).setValue(q->FieldByName(QStringLiteral("Fornecedor")).Value());
    } else {
        // The column Cliente cannot be copied, because it shows a supplier code when the note has
        // no customer. For a note of supplier 50 it would read 50; the join with CLIENTE keeps
        // that number from being taken for a customer.
        campo(QStringLiteral("CODIGO_CLIENTE"))
            .setValue(BuscaCampo(QStringLiteral("PALUN_MAT.NOTA_ENTRADA N, PALUN_FIN.CLIENTE C"), QStringLiteral("C.CODIGO_CLIENTE"),
                                 QStringLiteral("N.SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("N.CODIGO_CLIENTE = C.CODIGO_CLIENTE"), chave));
    }
    // Runs what leaving the field would run, as the code was changed by program and not typed.
    DBEdit1Exit(DBEdit1);
}

// ---- occurrence bulletins ----

void TF_Nota_Entrada_Detalhe_Novo::reabreBO() {
    Q_BO->Close();
    Q_BO->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    Q_BO->Open();
}

// True if at least one bulletin tied to the invoice has a sales order whose collection kind has
// type CT. It reads the stored link, so a bulletin counts only after ligaBoletim has run, and one
// without a sales order never counts because of the join.
bool TF_Nota_Entrada_Detalhe_Novo::ExisteBOPedidoCartao(double SequencialNota) {
    auto q = consultas::Abre(QStringLiteral(" select 1 bo_pedido_venda_cartao from palun_ven.boletim_ocorrencia_dev b ,palun_ven.pedido p "
                                 ",palun_fin.especie_cobranca ec where b.sequencial_pedido = p.sequencial_pedido and p.id_especie_cobranca = "
                                 "ec.id_especie_cobranca and ec.tipo = 'CT' and b.sequencial_nota_entrada = :sequencial_nota_entrada"),
                  {{QStringLiteral("sequencial_nota_entrada"), SequencialNota}});
    return !q->IsEmpty();
}

// Returns quietly if the bulletin is free. If another note already holds it, the user is warned
// with that note's number and Abort stops the caller. Notes in situation C or R do not hold a
// bulletin, so it may be used again.
void TF_Nota_Entrada_Detalhe_Novo::PesquisaBO(double BO) {
    auto q = consultas::Abre(QStringLiteral(" SELECT /*PRG #1754*/ n.nota_entrada FROM palun_ven.boletim_ocorrencia_dev b, palun_mat.nota_entrada n "
                                 "where b.sequencial_nota_entrada = n.sequencial_nota_entrada and n.situacao not in ('C','R') and "
                                 "b.operacao <> 'R' and b.id_boletim_ocorrencia_dev = :id_boletim_ocorrencia_dev"),
                  {{QStringLiteral("id_boletim_ocorrencia_dev"), BO}});
    if (q->IsEmpty()) return;
    ui::MessageDlg(QStringLiteral("Este B.O. já está cadastrado para a Nota Fiscal de Nº ") + q->Fields(0).AsString() +
                       QStringLiteral(". Verifique esta Nota Fiscal ou selecione um novo B.O. !"),
                   ui::mtWarning, ui::mbOK);
    core::Abort();
}

// Forces the financial rule to R and locks it while a bulletin with a card order is tied. It
// unlocks first and locks again only if needed, so removing the last such bulletin gives the
// choice back; the value itself then stays as it was.
void TF_Nota_Entrada_Detalhe_Novo::travaRegraFinanceira() {
    // isVisibleTo tells whether the box would show once the form is shown, so the test also works
    // before the form is on screen.
    if (!GRB_RegraFinanceira->isVisibleTo(this)) return;
    cxDB_RegraFinanceira->setEnabled(true);
    if (!ExisteBOPedidoCartao(Numero(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))))) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("REGRA_FINANCEIRA_DEVOLUCAO")).setAsString(QStringLiteral("R"));
    cxDB_RegraFinanceira->setItemIndex(0);
    cxDB_RegraFinanceira->setEnabled(false);
}

namespace {

// Builds the statement that ties a bulletin to the invoice. With marca it also sets NOTA_ENTRADA
// to 1, which takes the bulletin out of the search in SpeedButton8Click, since that offers only
// those with 0.
QString ligaBoletim(bool marca) {
    return QStringLiteral("UPDATE PALUN_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA") +
           (marca ? QStringLiteral(" ,NOTA_ENTRADA = 1") : QString()) +
           QStringLiteral(" WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV AND BOLETIM_OCORRENCIA_DEV.OPERACAO <> 'R'");
}

// The reverse of ligaBoletim; marca should have the same value in both, or the mark would no
// longer match the link. The text ends inside its WHERE clause, so a caller can append a further
// condition.
QString desligaBoletim(bool marca) {
    return QStringLiteral("UPDATE PALUN_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = NULL") +
           (marca ? QStringLiteral(" ,NOTA_ENTRADA = 0") : QString()) +
           QStringLiteral(" WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV");
}

}  // namespace

// Picks a bulletin, fills the invoice from it and ties the two. A failure while filling or tying
// undoes the link and the totals. The recalculation at the end runs in any of these cases, even if
// the search was cancelled.
void TF_Nota_Entrada_Detalhe_Novo::SpeedButton8Click(QObject*) {
    // Emptied before it is filled; otherwise the CGC of an invoice handled earlier would stay
    // under the key and its bulletins would be offered too.
    LimpaClausulaIn(kChaveCgcCliente);
    InsereClausulaIn(kChaveCgcCliente, campo(QStringLiteral("CGC_CLIENTE")).AsString());
    // Offers the company's bulletins not yet marked as used, from this customer or from any
    // customer with the same head office CGC. The outer parentheses around the OR matter: without
    // them the second half would ignore the company and the mark.
    const QString sql =
        QStringLiteral("SELECT /*PRG #1754*/ o.Id_Boletim_Ocorrencia_Dev \"Número\", o.DATA \"Data\", o.sequencial_pedido \"Pedido\", "
                       "DECODE(o.gera_recepcao_fisica, 1, 'Sim', 'Não') \"Efetuar Devolução Física\", c.codigo_cliente \"Código\", "
                       "c.razao_social \"Cliente\" FROM palun_ven.boletim_ocorrencia_dev o, palun_fin.cliente c WHERE "
                       "o.codigo_cliente = c.codigo_cliente AND o.nota_entrada = 0 AND o.operacao <> 'R' AND o.codigo_empresa = ") +
        inteiro(Numero(campo(QStringLiteral("CODIGO_EMPRESA")))) + QStringLiteral(" AND ((c.CODIGO_CLIENTE = ") +
        inteiro(Numero(campo(QStringLiteral("CODIGO_CLIENTE")))) +
        QStringLiteral(") OR (c.cgc_matriz IN (SELECT CI.CARACTER FROM PALUN.CLAUSULA_IN CI WHERE CI.CHAVE = %1)))").arg(kChaveCgcCliente);
    const core::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 1, 1, pgWordSearch, QString());
    try {
        if (!core::VarIsNull(escolhido)) {
            const double bo = core::VarToFloat(escolhido);
            if (DBEdit7->Focused()) FocaSePuder(DBEdit29);
            // Checked before anything is changed. A bulletin without items leaves through Abort
            // and the outer catch, so there is nothing to undo.
            auto itens = consultas::Abre(QStringLiteral(" SELECT /*PRG #1754*/ b.id_boletim_ocorrencia_dev,i.sequencial_produto, "
                                             "DECODE(b.gera_recepcao_fisica, 1, 'Sim', 'Não') DESC_RECEPCAO_FISICA FROM "
                                             "palun_ven.boletim_ocorrencia_dev b, palun_ven.boletim_ocorrencia_dev_item i where "
                                             "b.id_boletim_ocorrencia_dev = i.id_boletim_ocorrencia_dev and b.id_boletim_ocorrencia_dev = "
                                             ":id_boletim_ocorrencia_dev and b.operacao <> 'R'"),
                              {{QStringLiteral("id_boletim_ocorrencia_dev"), bo}});
            if (itens->IsEmpty()) {
                ui::MessageDlg(QStringLiteral("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "),
                               ui::mtWarning, ui::mbOK);
                core::Abort();
            }
            // Both totals are kept before PreencherDados runs, so that the catch below can put
            // them back.
            const core::Variant produtos = campo(QStringLiteral("TOTAL_PRODUTOS")).Value();
            const core::Variant total = campo(QStringLiteral("VALOR_TOTAL")).Value();
            try {
                // Must be read before reabreBO, after which the new bulletin would already be in
                // the list.
                const bool primeiro = !Q_BO->Active() || Q_BO->IsEmpty();
                PreencherDados(true, bo);
                // For the first bulletin the header is saved before the link is written, so the
                // UPDATE can use the key of a stored invoice.
                if (primeiro) gravaCabecalho();
                consultas::Executa(ligaBoletim(v_atualiza_boletim), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                                                          {QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), bo}});
                reabreBO();
            } catch (const core::Exception& e) {
                // The added condition repeats the one in ligaBoletim, so the undo touches only
                // bulletins that the link could have touched.
                consultas::Executa(desligaBoletim(v_atualiza_boletim) + QStringLiteral(" AND BOLETIM_OCORRENCIA_DEV.OPERACAO <> 'R'"),
                        {{QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), bo}});
                // The header may have been saved in the meantime and have left edit mode. If
                // TOTAL_PRODUTOS was 1000.00 when the bulletin was chosen, 1000.00 is written back
                // whatever has been set since.
                if (!emEdicao()) lista().Edit();
                campo(QStringLiteral("TOTAL_PRODUTOS")).setValue(produtos);
                campo(QStringLiteral("VALOR_TOTAL")).setValue(total);
                ui::MessageDlg(QStringLiteral("Problemas ao adicionar o B.O.! ") + e.Message(), ui::mtError, ui::mbOK);
            }
        }
    } catch (const core::EAbort&) {
    }
    // Also reached after a cancelled search or an Abort, since the outer catch swallows it without
    // a message.
    AtualizaValorNota();
    Valor_Total(nullptr);
    PesoNota();
    // Raised only while the items are reloaded. The catch lowers it before passing the exception
    // on, so it cannot stay raised after a failure.
    vSelecao = true;
    try {
        reabre(*Q_Item_Entrada);
    } catch (...) {
        vSelecao = false;
        throw;
    }
    vSelecao = false;
    // Comes last because it reads the link from the table, which the steps above have written or
    // undone.
    travaRegraFinanceira();
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton9Click(QObject*) {
    if (!SpeedButton9->isEnabled()) return;
    // Invoice and bulletin are read before anything changes, because the catch needs both to tie
    // them again and the list may have been reloaded by then.
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // With no bulletin in the list the number is 0 instead of null, so VarToFloat below has a
    // number to convert.
    const core::Variant bo = Q_BO->Active() && !Q_BO->IsEmpty() ? Q_BO->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value()
                                                                 : core::Variant(0);
    try {
        if (ui::MessageDlg(QStringLiteral("Deseja excluir o registro selecionado?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            // The link goes first, then PreencherDados is called with false, the opposite of the
            // call made on adding. Answering no skips both, yet the list and the lock on the rule
            // are still refreshed.
            consultas::Executa(desligaBoletim(v_atualiza_boletim), {{QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), bo}});
            PreencherDados(false, core::VarToFloat(bo));
        }
        reabreBO();
        travaRegraFinanceira();
    } catch (const core::Exception& e) {
        // Restores the link, and the mark if it is in use, with the values read at the start.
        consultas::Executa(ligaBoletim(v_atualiza_boletim), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}, {QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), bo}});
        ui::MessageDlg(QStringLiteral("Problemas ao excluir o B.O.! ") + e.Message(), ui::mtError, ui::mbOK);
    }
}

// ---- cattle purchase orders ----

void TF_Nota_Entrada_Detalhe_Novo::qryOrdCompAnimaisAfterInsert(db::DataSet& d) {
    // The key is drawn from the sequence when the row is inserted, as the insert statement binds
    // it and a later delete finds the row by it. A number drawn for a row that is then given up is
    // not used again.
    auto q = consultas::Abre(QStringLiteral("SELECT PALUN_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO.NEXTVAL FROM DUAL"), {});
    d.FieldByName(QStringLiteral("ID_NOTA_ENTRADA_ORD_COMP_GADO")).setValue(q->Fields(0).Value());
    d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
}

void TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOcClick(QObject*) {
    if (!btnAdicionaOc->isEnabled()) return;
    if (!emEdicao()) lista().Edit();
    // Lowered because the invoice is saved here before the order being added exists. The flag goes
    // back to true on both ways out, so that a failed save does not leave it lowered.
    valida_ordem_compra_animais = false;
    try {
        Grava();
    } catch (...) {
        valida_ordem_compra_animais = true;
        throw;
    }
    valida_ordem_compra_animais = true;
    // Saving ends the editing, so it is resumed and the user can go on changing the header
    // afterwards.
    lista().Edit();
    if (grd_OrdCompAnimais->CanFocus()) grd_OrdCompAnimais->SetFocus();
    // Offers orders with a value above zero, a null counting as zero, newest first. Only this
    // invoice's own orders are left out: on invoice 7, an order tied to invoice 5 is still
    // offered.
    const QString sql =
        QStringLiteral("SELECT /*PRG #1754*/ o.id_ordem_compra_gado \"Número\", TO_CHAR(o.valor_total, 'FM999G999G999D90') \"Valor\", "
                       "e.id_pecuarista \"Código\", ent.nome \"Pecuarista\", p.descricao \"Propriedade\" FROM palun_pec.ordem_compra_gado o "
                       "JOIN palun_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural "
                       "JOIN palun_pec.pecuarista e ON e.id_entidade = p.id_entidade JOIN palun_ven.entidade ent ON ent.id_entidade = "
                       "e.id_entidade WHERE NVL(o.valor_total, 0) > 0 AND NOT EXISTS (SELECT 1 FROM "
                       "palun_mat.nota_entrada_ordem_compra_gado g WHERE g.id_ordem_compra_animal = o.id_ordem_compra_gado AND "
                       "g.sequencial_nota_entrada = ") +
        inteiro(Numero(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))) + QStringLiteral(") ORDER BY o.data_emissao DESC");
    const core::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 4, 1, pgWordSearch, QString());
    if (!core::VarIsNull(escolhido)) {
        // Insert fires qryOrdCompAnimaisAfterInsert, which fills the link key and the invoice key,
        // so only the order remains to be set. Post puts the row in the cache, ApplyUpdates writes
        // it and CommitUpdates clears the cache.
        qryOrdCompAnimais->Insert();
        qryOrdCompAnimais->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(escolhido);
        qryOrdCompAnimais->Post();
        qryOrdCompAnimais->ApplyUpdates();
        qryOrdCompAnimais->CommitUpdates();
    }
    // The inserted row has only its keys; the farmer, the property and the value come from the
    // joins and appear only after a reload.
    reabre(*qryOrdCompAnimais);
}

void TF_Nota_Entrada_Detalhe_Novo::btnExcluiOcClick(QObject*) {
    if (!btnExcluiOc->isEnabled() || !qryOrdCompAnimais->Active() || qryOrdCompAnimais->IsEmpty()) return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // Delete removes the row from the local list only; ApplyUpdates deletes it from the table by
    // its old key. The list already lacks the row, so no reload follows.
    qryOrdCompAnimais->Delete();
    qryOrdCompAnimais->ApplyUpdates();
    qryOrdCompAnimais->CommitUpdates();
}

// ---- supply orders ----

void TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOrdemAbastecimentoClick(QObject*) {
    if (!btnAdicionaOrdemAbastecimento->isEnabled()) return;
    if (grd_OrdemAbastecimento->CanFocus()) grd_OrdemAbastecimento->SetFocus();
    // Saved first, so that the supply order is tied to an invoice that has been stored.
    gravaCabecalho();
    const QString fornecedor = inteiro(Numero(campo(QStringLiteral("CODIGO_FORNECEDOR"))));
    // The conditions leave only this supplier's supply orders that are not cancelled and not tied
    // to an invoice, the same ones the UPDATE below repeats. If someone else ties the order
    // between the search and the update, no row matches and the reloaded list simply does not show
    // it.
    const core::Variant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #1754*/ VA.CODIGO_ORDEM_ABASTECIMENTO \"Abastecimento\", "
                       "V.ID_CTE_VIAGEM \"Viagem\", V.DATA_EMISSAO \"Data Emissão\" FROM PALUN_FIS.CTE_VIAGEM_ABASTECIMENTO VA JOIN "
                       "PALUN_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VA.ID_CTE_VIAGEM WHERE VA.DATA_CANCELAMENTO IS NULL AND "
                       "VA.SEQUENCIAL_NOTA_ENTRADA IS NULL AND VA.CODIGO_FORNECEDOR = ") +
            fornecedor,
        1, 1, 1, pgWordSearch, QString());
    if (core::VarIsNull(escolhido)) return;
    try {
        // Only the rows of that number that the search could offer: the supplier's, untied and valid.
        consultas::Executa(QStringLiteral("UPDATE PALUN_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA WHERE "
                               "CODIGO_ORDEM_ABASTECIMENTO = :CODIGO_ORDEM_ABASTECIMENTO AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND "
                               "SEQUENCIAL_NOTA_ENTRADA IS NULL AND DATA_CANCELAMENTO IS NULL"),
                {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                 {QStringLiteral("CODIGO_ORDEM_ABASTECIMENTO"), escolhido},
                 {QStringLiteral("CODIGO_FORNECEDOR"), campo(QStringLiteral("CODIGO_FORNECEDOR")).Value()}});
    } catch (...) {
        // The list is reloaded on failure as well, so it shows what the table holds before the
        // exception goes on to the caller.
        reabre(*Q_OrdemAbastecimento);
        throw;
    }
    reabre(*Q_OrdemAbastecimento);
}

void TF_Nota_Entrada_Detalhe_Novo::btnExcluiOrdemAbastecimentoClick(QObject*) {
    if (!btnExcluiOrdemAbastecimento->isEnabled()) return;
    if (ui::MessageDlg(QStringLiteral("Deseja remover a Ordem de Abastecimento selecionada?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Without a selected row the key is 0 instead of null.
    const core::Variant chave = Q_OrdemAbastecimento->Active() && !Q_OrdemAbastecimento->IsEmpty()
                                    ? Q_OrdemAbastecimento->FieldByName(QStringLiteral("ID_CTE_VIAGEM_ABASTECIMENTO")).Value()
                                    : core::Variant(0);
    try {
        // The row must still belong to this invoice to be released, so a supply order that has
        // been tied to another one in the meantime keeps its link.
        consultas::Executa(QStringLiteral("UPDATE PALUN_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE "
                               "ID_CTE_VIAGEM_ABASTECIMENTO = :ID_CTE_VIAGEM_ABASTECIMENTO AND SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                {{QStringLiteral("ID_CTE_VIAGEM_ABASTECIMENTO"), chave},
                 {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    } catch (...) {
        reabre(*Q_OrdemAbastecimento);
        throw;
    }
    reabre(*Q_OrdemAbastecimento);
}
