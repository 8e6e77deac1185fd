/*
 * Moves boxes already shipped on one order to another, whether each order is in the local database
 * or behind the @MASTER link. The lookup of an order finds which database holds it, the lookup of
 * an item opens that side's list of boxes, and the buttons send the selected or listed boxes
 * across in either direction. A move runs in one transaction: each box lot is re-attached to a
 * target item, the target items are recomputed, and a control row per box records or cancels the
 * transfer. The cancellation entry points drive the same lookups and the same move, by code or
 * through the modal form, so the links and item numbers set by the lookups must be in place before
 * a move starts.
 */
#include "edoc/U_ExportacaoProdutosExpedidos.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <map>
#include <set>
#include <vector>

TF_ExportacaoProdutosExpedidos* F_ExportacaoProdutosExpedidos = nullptr;

namespace edoc_expedicao {

// Statements prepared here run on the connection of the same database object on which
// TransferirEtiquetas starts its transaction.
db::Connection& conexao() { return BaseDeDados().connection(); }

// The result is glued to table, package and sequence names, so "palun_ven.pedido%1" becomes
// "palun_ven.pedido@MASTER" for kRemoto. Any other link, an empty one included, gives the local
// name.
QString sufixo(const QString& link) { return link == kRemoto ? QStringLiteral("@MASTER") : QString(); }

// Blank text is valid and gives 0, which the callers read as "no order" or "all products".
// Otherwise one to ten digits are needed: "0123" gives 123, while "12a", "-5" and an eleven-digit
// number return false with valor at 0. Ten digits still fit a double exactly, so comparing the
// numbers with == holds.
bool numeroValido(const QString& texto, double& valor) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,10}$"));
    const QString t = texto.trimmed();
    valor = 0;
    if (t.isEmpty()) return true;
    if (!digitos.match(t).hasMatch()) return false;
    valor = t.toDouble();
    return true;
}

namespace {

// Binding positions start at 0 although the SQL numbers its markers from :1, so valores[0] fills
// :1. One fetched row is enough for true.
bool existe(db::Connection& c, const QString& sql, const QList<core::Variant>& valores) {
    auto st = c.prepare(sql);
    for (int i = 0; i < valores.size(); ++i) st->bind(i, valores[i]);
    st->execute();
    return st->fetch();
}

}  // namespace

// The local database is asked first, so an order number present in both counts as local. An empty
// result means neither has it.
QString localDoPedido(db::Connection& c, double pedido) {
    for (const QString& link : {kLocal, kRemoto})
        if (existe(c, QStringLiteral("SELECT 1 FROM palun_ven.pedido%1 WHERE sequencial_pedido = :1").arg(sufixo(link)), {pedido})) return link;
    return {};
}

// Only the order's first item, by item number, decides the answer; a composite product further
// down is not seen here. The material is left-joined, so a product without one counts as 0 for
// that flag, and an order without items gives false.
bool primeiroItemComposto(db::Connection& c, double pedido, const QString& link) {
    const QString s = sufixo(link);
    auto st = c.prepare(QStringLiteral("SELECT NVL(pr.romaneio_composicao, 0), NVL(m.composicao_virtual, 0) FROM palun_ven.item_pedido%1 i "
                                       "JOIN palun_ven.produto%1 pr ON pr.sequencial_produto = i.sequencial_produto "
                                       "LEFT JOIN palun_mat.material%1 m ON m.codigo_material = pr.codigo_material "
                                       "WHERE i.sequencial_pedido = :1 ORDER BY i.sequencial_item_pedido FETCH FIRST 1 ROWS ONLY")
                            .arg(s));
    st->bind(0, pedido);
    st->execute();
    if (!st->fetch()) return false;
    return st->value(0).toInt() == 1 || st->value(1).toInt() == 1;
}

// One item is enough, whether its product belongs to a group row or is the product that row
// replaces.
bool possuiItemSimilar(db::Connection& c, double pedido, const QString& link) {
    const QString s = sufixo(link);
    return existe(c,
                  QStringLiteral("SELECT 1 FROM palun_ven.item_pedido%1 i WHERE i.sequencial_pedido = :1 AND EXISTS (SELECT 1 FROM "
                                 "palun_ven.grupo_produto%1 g WHERE g.sequencial_produto = i.sequencial_produto OR g.produto_substituido = "
                                 "i.sequencial_produto)")
                      .arg(s),
                  {pedido});
}

}  // namespace edoc_expedicao

using namespace edoc_expedicao;

namespace {

// The boxes of one order's items (of one product code unless 0), in the database the suffix names.
QStringList listaCaixas(const QString& s) {
    // The product code filters on the ordered item's product (pi), while the description shown is
    // that of the product in the box (pb). With a composition the two differ: filtering by the
    // parent's code also lists the boxes of its components. A code of 123 is shown as "00000123 -
    // " and the description.
    const QString tipo = s.isEmpty() ? kLocal : kRemoto;
    return {
        QStringLiteral("SELECT '%1' tipo, l.id_item_pedido_lote, l.sequencial_item_pedido, l.numero_caixa, l.sequencial_produto,").arg(tipo),
        QStringLiteral("       SUBSTR(LPAD(pb.codigo_produto, 8, '0') || ' - ' || pb.descricao, 1, 250) produto,"),
        QStringLiteral("       l.peso, l.data_producao, l.quantidade, i.sequencial_produto produto_pedido, l.sequencial_produto produto_expedido,"),
        QStringLiteral("       (SELECT MAX(NVL(t.codigo_sif, le.codigo_sif)) FROM palun_pcp.lote_entrada%1 le").arg(s),
        QStringLiteral("          LEFT JOIN palun_pcp.item_tabela_pcp%1 t ON t.id_item_tabela_pcp = le.id_item_tabela_pcp").arg(s),
        QStringLiteral("         WHERE le.id_lote_entrada = l.id_lote) codigo_sif"),
        QStringLiteral("  FROM palun_ven.item_pedido_lote%1 l").arg(s),
        QStringLiteral("  JOIN palun_ven.item_pedido%1 i ON i.sequencial_item_pedido = l.sequencial_item_pedido").arg(s),
        QStringLiteral("  LEFT JOIN palun_ven.produto%1 pb ON pb.sequencial_produto = l.sequencial_produto").arg(s),
        QStringLiteral("  LEFT JOIN palun_ven.produto%1 pi ON pi.sequencial_produto = i.sequencial_produto").arg(s),
        QStringLiteral(" WHERE i.sequencial_pedido = :sequencial_pedido"),
        QStringLiteral("   AND (:codigo_produto = 0 OR pi.codigo_produto = :codigo_produto)"),
        QStringLiteral(" ORDER BY l.numero_caixa, l.id_item_pedido_lote"),
    };
}

// The target order's item for a box's product: the product itself, or a composition with it as
// child or as grandchild.
QStringList itemDestino(const QString& s) {
    // An item number of 0 leaves the choice open to every item of the order, and the caller takes
    // the first row. If A is composed of B and B of C, a box of C fits an item that orders A; one
    // level deeper would not match.
    return {
        QStringLiteral("SELECT i.sequencial_item_pedido FROM palun_ven.item_pedido%1 i").arg(s),
        QStringLiteral(" WHERE i.sequencial_pedido = :sequencial_pedido"),
        QStringLiteral("   AND (:sequencial_item_pedido = 0 OR i.sequencial_item_pedido = :sequencial_item_pedido)"),
        QStringLiteral("   AND (i.sequencial_produto = :sequencial_produto"),
        QStringLiteral("        OR EXISTS (SELECT 1 FROM palun_ven.composicao%1 c WHERE c.sequencial_produto_pai = i.sequencial_produto").arg(s),
        QStringLiteral("                   AND c.sequencial_produto_filho = :sequencial_produto)"),
        QStringLiteral("        OR EXISTS (SELECT 1 FROM palun_ven.composicao%1 c1 JOIN palun_ven.composicao%1 c2").arg(s),
        QStringLiteral("                   ON c2.sequencial_produto_pai = c1.sequencial_produto_filho"),
        QStringLiteral("                   WHERE c1.sequencial_produto_pai = i.sequencial_produto AND c2.sequencial_produto_filho = :sequencial_produto))"),
        QStringLiteral(" ORDER BY i.sequencial_item_pedido"),
    };
}

// These 21 columns are matched by position with the SELECT list in blocoMovimento. A column added,
// dropped or moved here needs the same change there, or values land in the wrong column.
const QString kCopiaColunas = QStringLiteral(
    "id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao, sequencial_produto, quantidade, "
    "data_movimentacao, peso_embalagem, distribuido, id_lote_validade, id_item_prateleira, codigo_almoxarifado, sequencial_conta_corrente, "
    "data_devolucao, id_item_recepcao_produto, id_item_saida_produto, conta_corrente_cancelada, liberado, usuario_criacao");

// The move of one box lot by the pair of databases; only the fixed link is ever written in.
QString blocoMovimento(const QString& linkOrigem, const QString& linkDestino) {
    // The block expects two parameters, id_item_pedido_lote and seq_item_pedido_destino, whichever
    // form is built, so the caller's loop does not depend on the pair of databases.
    const QString so = sufixo(linkOrigem), sd = sufixo(linkDestino);
    // Within one database the row keeps its id and only changes item. Replication mode is switched
    // only when that database is the remote one, and the switch-off text goes in twice, on the
    // normal path and in the exception handler, so a failed update does not leave the mode on.
    if (linkOrigem == linkDestino) {
        const QString liga = so.isEmpty() ? QString() : QStringLiteral(" palun.pkg_rpl.enable_replication_mode@MASTER;");
        const QString desliga = so.isEmpty() ? QString() : QStringLiteral(" palun.pkg_rpl.disable_replication_mode@MASTER;");
        return QStringLiteral("BEGIN%1"
                              " UPDATE palun_ven.item_pedido_lote%2 SET sequencial_item_pedido = :seq_item_pedido_destino"
                              "  WHERE id_item_pedido_lote = :id_item_pedido_lote;"
                              " palun_ven.pkg_item_pedido_lote.atualiza_consist_item_recepcao%2(:id_item_pedido_lote);%3"
                              " EXCEPTION WHEN OTHERS THEN%3 RAISE;"
                              " END;")
            .arg(liga, so, desliga);
    }
    // Between databases the lot is copied and then deleted at the source, so it gets a new id from
    // the target's sequence. The five NULLs fall on the columns from sequencial_conta_corrente to
    // conta_corrente_cancelada, then 1 goes to liberado and USER to usuario_criacao. The copy must
    // come before the delete, which removes the row it reads. Both databases leave replication
    // mode on success and on error.
    return QStringLiteral("BEGIN"
                          " palun.pkg_rpl.enable_replication_mode; palun.pkg_rpl.enable_replication_mode@MASTER;"
                          " INSERT INTO palun_ven.item_pedido_lote%1 (%3)"
                          "  SELECT palun_ven.sq_item_pedido_lote.NEXTVAL%1, :seq_item_pedido_destino, l.id_lote, l.peso, l.numero_caixa,"
                          "   l.data_producao, l.sequencial_produto, l.quantidade, l.data_movimentacao, l.peso_embalagem, l.distribuido,"
                          "   l.id_lote_validade, l.id_item_prateleira, l.codigo_almoxarifado, NULL, NULL, NULL, NULL, NULL, 1, USER"
                          "  FROM palun_ven.item_pedido_lote%2 l WHERE l.id_item_pedido_lote = :id_item_pedido_lote;"
                          " DELETE FROM palun_ven.item_pedido_lote%2 WHERE id_item_pedido_lote = :id_item_pedido_lote;"
                          " palun.pkg_rpl.disable_replication_mode; palun.pkg_rpl.disable_replication_mode@MASTER;"
                          " EXCEPTION WHEN OTHERS THEN"
                          "  palun.pkg_rpl.disable_replication_mode; palun.pkg_rpl.disable_replication_mode@MASTER; RAISE;"
                          " END;")
        .arg(sd, so, kCopiaColunas);
}

// The target items collected under scratch key 2: shipped, with their totals recomputed.
QString blocoItensDestino(const QString& linkDestino) {
    // The item numbers come from the local scratch table, while the update and the package call go
    // to the target's database. Key 2 must therefore be complete, with the moves done, before this
    // block runs.
    const QString s = sufixo(linkDestino);
    return QStringLiteral("BEGIN"
                          " FOR r IN (SELECT DISTINCT numero FROM palun.clausula_in WHERE chave = 2) LOOP"
                          "  UPDATE palun_ven.item_pedido%1 SET expedido = 1 WHERE sequencial_item_pedido = r.numero;"
                          "  palun_ven.pkg_item_pedido_lote.atualiza_item_pedido%1(r.numero);"
                          " END LOOP;"
                          " END;")
        .arg(s);
}

// A copy of one grid row, taken before anything moves, so the loop does not depend on the list's
// cursor. seqItem is the item the box leaves, and produto is the product in the box, not the one
// ordered. The field order matters, because TransferirEtiquetas fills it by position.
struct Caixa {
    double id = 0, seqItem = 0, numero = 0, produto = 0;
    QString descricao;
};

// This does not return: after the message it throws EAbort, and callers use it as a guard without
// a return of their own. Since the user has already been told, the exception carries no text.
void erro(const QString& texto) {
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    throw core::EAbort();
}

// The button starts disabled because no list is open yet; HabilitaBotoesTransferencia turns it on
// once there is something to move.
ui::SpeedButton* botaoMover(QWidget* pai, QVBoxLayout* coluna, const char* nome, const char* legenda) {
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QLatin1String(legenda));
    b->setEnabled(false);
    coluna->addWidget(b);
    return b;
}

}  // namespace

// The SQL for both databases is built once here, and abreLista and TransferirEtiquetas pick the
// text that fits the link found. The widgets of the two sides are made by the same lambda, so a
// change to one side's layout reaches the other.
TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(QWidget* owner)
    : TF_Single_Form(owner, QStringLiteral("F_ExportacaoProdutosExpedidos")),
      Q_Pedido_Normal(listaCaixas(QString())),
      Q_Pedido_DBLink(listaCaixas(QStringLiteral("@MASTER"))),
      Q_Item_Pedido_DestinoLocal(itemDestino(QString())),
      Q_Item_Pedido_DestinoRemoto(itemDestino(QStringLiteral("@MASTER"))) {
    setCaption(QStringLiteral("Exportação de Produtos Expedidos"));
    B_Sair->setCaption(QStringLiteral("&Sair"));
    for (db::Query* q : {&Q_Origem, &Q_Destino, &Q_Item_Pedido_Destino}) q->setDatabaseName(QStringLiteral("Data_Base"));

    auto* linha = new QHBoxLayout;
    // Builds one whole side and stores its widgets in the members for that side. The calls add to
    // the row from left to right, so source, button panel and target must be created in that
    // order.
    auto lado = [&](bool origem) {
        auto* g = new ui::GroupBox(this, origem ? QStringLiteral("GroupBoxOrigem") : QStringLiteral("GroupBoxDestino"),
                                   origem ? QStringLiteral(" Origem ") : QStringLiteral(" Destino "));
        auto* v = new QVBoxLayout(g);
        auto* p = new ui::Panel(g, origem ? QStringLiteral("pnlOrigem") : QStringLiteral("pnlDestino"));
        auto* grade = new QGridLayout(p);
        auto* pedido = new TNumEdit(p, origem ? QStringLiteral("nedtPedOrigem") : QStringLiteral("nedtPedDestino"));
        auto* psqPedido = new ui::SpeedButton(p, origem ? QStringLiteral("btnPsqPedOrigem") : QStringLiteral("btnPsqPedDestino"), QStringLiteral("..."));
        auto* cliente = new ui::Label(p, origem ? QStringLiteral("lblPedidoOrigem") : QStringLiteral("lblPedidoDestino"), QStringLiteral("-"));
        auto* item = new TNumEdit(p, origem ? QStringLiteral("Edt_ItemOrigem") : QStringLiteral("Edt_ItemDestino"));
        auto* psqItem = new ui::SpeedButton(p, origem ? QStringLiteral("b_item_origem") : QStringLiteral("b_item_destino"), QStringLiteral("..."));
        auto* descricao = new ui::Label(p, origem ? QStringLiteral("lb_ItemOrigem") : QStringLiteral("Lb_ItemDestino"), QStringLiteral("<Todos>"));
        // The fields show bare digits because numeroValido accepts nothing else: a number shown
        // with a thousands separator would be refused when the field is left.
        for (TNumEdit* e : {pedido, item}) {
            e->setDecimals(0);
            e->setShowSeparator(false);
            e->setMaximumWidth(110);
        }
        pedido->setSearchButton(psqPedido);
        item->setSearchButton(psqItem);
        grade->addWidget(new ui::Label(p, {}, QStringLiteral("Pedido")), 0, 0);
        grade->addWidget(pedido, 0, 1);
        grade->addWidget(psqPedido, 0, 2);
        grade->addWidget(cliente, 0, 3);
        grade->addWidget(new ui::Label(p, {}, QStringLiteral("Item")), 1, 0);
        grade->addWidget(item, 1, 1);
        grade->addWidget(psqItem, 1, 2);
        grade->addWidget(descricao, 1, 3);
        grade->setColumnStretch(3, 1);
        auto* lista = new ui::DBGrid(g, origem ? QStringLiteral("cxGridOrigemDBTableView1") : QStringLiteral("cxGridDestinoDBTableView1"));
        lista->setDataSource(origem ? &DS_Origem : &DS_Destino);
        lista->setReadOnly(true);
        // The ">" and "<" buttons take their boxes from the grid's selected rows, so several boxes
        // per move depend on this.
        lista->setMultiSelect(true);
        struct Coluna {
            const char* campo;
            const char* titulo;
            int largura;
        };
        // The titles hold accented letters and are read as UTF-8; the field names are plain ASCII
        // and must match the column aliases in listaCaixas.
        for (const Coluna& c : {Coluna{"NUMERO_CAIXA", "Número Caixa", 90}, Coluna{"PRODUTO", "Produto", 220}, Coluna{"DATA_PRODUCAO", "Data Produção", 85},
                                Coluna{"PESO", "Peso", 70}, Coluna{"QUANTIDADE", "Qtde", 50}, Coluna{"CODIGO_SIF", "SIF", 50},
                                Coluna{"ID_ITEM_PEDIDO_LOTE", "Seq Item Lote", 80}}) {
            ui::GridColumn& col = lista->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
            col.setReadOnly(true);
            if (QLatin1String(c.campo) == QLatin1String("PESO")) col.setDisplayFormat(QStringLiteral("##,###,##0.0"));
        }
        v->addWidget(p);
        v->addWidget(lista, 1);
        if (origem) {
            GroupBoxOrigem = g, pnlOrigem = p, nedtPedOrigem = pedido, btnPsqPedOrigem = psqPedido, lblPedidoOrigem = cliente;
            Edt_ItemOrigem = item, b_item_origem = psqItem, lb_ItemOrigem = descricao, cxGridOrigemDBTableView1 = lista;
        } else {
            GroupBoxDestino = g, pnlDestino = p, nedtPedDestino = pedido, btnPsqPedDestino = psqPedido, lblPedidoDestino = cliente;
            Edt_ItemDestino = item, b_item_destino = psqItem, Lb_ItemDestino = descricao, cxGridDestinoDBTableView1 = lista;
        }
        linha->addWidget(g, 1);
    };
    lado(true);
    Panel5 = new ui::Panel(this, QStringLiteral("Panel5"));
    auto* botoes = new QVBoxLayout(Panel5);
    botoes->addStretch(1);
    btnOrigemDestino = botaoMover(Panel5, botoes, "btnOrigemDestino", ">");
    btnOrigemDestinoTodos = botaoMover(Panel5, botoes, "btnOrigemDestinoTodos", ">>");
    btnDestinoOrigem = botaoMover(Panel5, botoes, "btnDestinoOrigem", "<");
    btnDestinoOrigemTodos = botaoMover(Panel5, botoes, "btnDestinoOrigemTodos", "<<");
    botoes->addStretch(1);
    linha->addWidget(Panel5);
    lado(false);
    Corpo->addLayout(linha, 1);
    resize(1100, 560);

    // The widget members are null or unset until both calls of lado have run, so the handlers can
    // only be attached from here on.
    nedtPedOrigem->OnExit = [this](QObject* s) { nedtPedOrigemExit(s); };
    nedtPedDestino->OnExit = [this](QObject* s) { nedtPedDestinoExit(s); };
    Edt_ItemOrigem->OnExit = [this](QObject* s) { Edt_ItemOrigemExit(s); };
    Edt_ItemDestino->OnExit = [this](QObject* s) { Edt_ItemDestinoExit(s); };
    btnPsqPedOrigem->OnClick = [this](QObject* s) { btnPsqPedOrigemClick(s); };
    btnPsqPedDestino->OnClick = [this](QObject* s) { btnPsqPedDestinoClick(s); };
    b_item_origem->OnClick = [this](QObject* s) { b_item_origemClick(s); };
    b_item_destino->OnClick = [this](QObject* s) { b_item_destinoClick(s); };
    btnOrigemDestino->OnClick = [this](QObject* s) { btnOrigemDestinoClick(s); };
    btnOrigemDestinoTodos->OnClick = [this](QObject* s) { btnOrigemDestinoTodosClick(s); };
    btnDestinoOrigem->OnClick = [this](QObject* s) { btnDestinoOrigemClick(s); };
    btnDestinoOrigemTodos->OnClick = [this](QObject* s) { btnDestinoOrigemTodosClick(s); };
    // The state of each button depends on both lists, so opening, scrolling or closing either one
    // re-evaluates all four.
    for (db::Query* q : {&Q_Origem, &Q_Destino}) {
        q->AfterOpen = [this](db::DataSet&) { HabilitaBotoesTransferencia(); };
        q->AfterScroll = [this](db::DataSet&) { HabilitaBotoesTransferencia(); };
        q->AfterClose = [this](db::DataSet&) { HabilitaBotoesTransferencia(); };
    }
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
}

TF_ExportacaoProdutosExpedidos::~TF_ExportacaoProdutosExpedidos() {
    // The handlers are dropped first, so that a query closing during destruction does not call
    // HabilitaBotoesTransferencia on a form that is partly gone.
    for (db::Query* q : {&Q_Origem, &Q_Destino}) q->AfterOpen = q->AfterScroll = q->AfterClose = nullptr;
    // The grids are child widgets, which Qt deletes in the base class destructor, after the form's
    // own members; they must let go of the data sources before those disappear.
    cxGridOrigemDBTableView1->setDataSource(nullptr);
    cxGridDestinoDBTableView1->setDataSource(nullptr);
    if (F_ExportacaoProdutosExpedidos == this) F_ExportacaoProdutosExpedidos = nullptr;
}

// ---- order and item lookups ----

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit(QObject*) { buscaPedido(true); }
void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit(QObject*) { buscaPedido(false); }
void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit(QObject*) { buscaItem(true); }
void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit(QObject*) { buscaItem(false); }

// Finds which database holds the order typed on one side, shows its client and keeps the link that
// later searches and moves use. A new number closes that side's list, so boxes of the previous
// order cannot be moved under the new one. The list itself is opened by buscaItem.
void TF_ExportacaoProdutosExpedidos::buscaPedido(bool origem) {
    TNumEdit* edit = origem ? nedtPedOrigem : nedtPedDestino;
    ui::Label* cliente = origem ? lblPedidoOrigem : lblPedidoDestino;
    double pedido = 0;
    if (!numeroValido(edit->Text(), pedido)) erro(QStringLiteral("Número de pedido inválido!"));
    if (!origem && pedido > 0 && pedido == nedtPedOrigem->Value())
        erro(QStringLiteral("Pedido de Origem e Destino iguais, verifique!"));
    if (pedido == 0) cliente->setCaption(QStringLiteral("-"));
    double& antigo = origem ? pedidoOrigemAntigo : pedidoDestinoAntigo;
    // An unchanged number stops here, so merely passing through the field keeps the open list and
    // the link.
    if (pedido == 0 || pedido == antigo) return;
    db::Query& lista = origem ? Q_Origem : Q_Destino;
    QString& link = origem ? link_PedidoOrigem : link_PedidoDestino;
    lista.Close();
    link.clear();
    // Only a target order is held to its situation: F and C are refused, and a null situation
    // counts as A.
    const QString situacao = origem ? QString() : QStringLiteral(" AND NVL(p.situacao, 'A') NOT IN ('F', 'C')");
    for (const QString& lado : {kLocal, kRemoto}) {
        const QString s = sufixo(lado);
        // The client is left-joined and its name defaults to a blank, so an order without a client
        // is still found. Success is judged by the row, not by the name.
        auto st = conexao().prepare(QStringLiteral("SELECT NVL(c.razao_social, ' ') FROM palun_ven.pedido%1 p LEFT JOIN palun_fin.cliente%1 c "
                                                   "ON c.codigo_cliente = p.codigo_cliente WHERE p.sequencial_pedido = :1%2")
                                        .arg(s, situacao));
        st->bind(0, pedido);
        st->execute();
        if (st->fetch()) {
            cliente->setCaption(core::VarToStr(st->value(0)).trimmed());
            link = lado;
            break;
        }
    }
    // An empty link is the sign that neither database returned the order; the loop stops at the
    // first hit, so the local one wins.
    if (link.isEmpty()) {
        cliente->setCaption(QString());
        erro(origem ? QStringLiteral("Pedido Inexistente ou já Faturado!") : QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!"));
    }
    // Remembered only after a successful lookup, so a number that was refused is searched again on
    // the next exit.
    antigo = pedido;
}

// The SQL is set before the parameters because they belong to its text, and the local and remote
// texts share the same parameter names. A product code of 0 lists the boxes of all items. Opening
// fires AfterOpen, which refreshes the buttons.
void TF_ExportacaoProdutosExpedidos::abreLista(bool origem, const QString& link, double pedido, double codigoProduto) {
    db::Query& lista = origem ? Q_Origem : Q_Destino;
    lista.Close();
    lista.SQL().setLines(link == kRemoto ? Q_Pedido_DBLink : Q_Pedido_Normal);
    lista.ParamByName(QStringLiteral("sequencial_pedido")).setValue(pedido);
    lista.ParamByName(QStringLiteral("codigo_produto")).setValue(codigoProduto);
    lista.Open();
}

// Resolves the product typed on one side to an order item, then opens that side's boxes. It
// searches both databases itself instead of using the link kept by buscaPedido. The item number it
// stores is what transfereCaixas passes on as the target item when boxes come to this side.
void TF_ExportacaoProdutosExpedidos::buscaItem(bool origem) {
    TNumEdit* pedidoEdit = origem ? nedtPedOrigem : nedtPedDestino;
    TNumEdit* edit = origem ? Edt_ItemOrigem : Edt_ItemDestino;
    ui::Label* descricao = origem ? lb_ItemOrigem : Lb_ItemDestino;
    double& seqItem = origem ? nSeqItemPedidoOrigem : nSeqItemPedidoDestino;
    double produto = 0, pedido = 0;
    if (!numeroValido(edit->Text(), produto)) erro(QStringLiteral("Código de produto inválido!"));
    // Without an order there is nothing to search, so leaving the item field first is not an
    // error.
    if (!numeroValido(pedidoEdit->Text(), pedido) || pedido == 0) return;
    // This text starts from the order and left-joins its items, so a local target order that has
    // no items yet still gives a row when no product is typed, and its empty list opens. The other
    // text joins from the items and needs at least one.
    const QString destinoLocal = QStringLiteral(
        "SELECT pr.descricao, i.sequencial_item_pedido FROM palun_ven.pedido p"
        " LEFT JOIN palun_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido"
        " LEFT JOIN palun_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
        " WHERE p.sequencial_pedido = :1 AND (:2 = 0 OR pr.codigo_produto = :2) ORDER BY i.sequencial_item_pedido");
    const QString itens = QStringLiteral(
        "SELECT pr.descricao, i.sequencial_item_pedido FROM palun_ven.item_pedido%1 i"
        " JOIN palun_ven.produto%1 pr ON pr.sequencial_produto = i.sequencial_produto"
        " WHERE i.sequencial_pedido = :1 AND (:2 = 0 OR pr.codigo_produto = :2) ORDER BY i.sequencial_item_pedido");
    QString achado, texto;
    core::Variant item;
    for (const QString& lado : {kLocal, kRemoto}) {
        auto st = conexao().prepare(!origem && lado == kLocal ? destinoLocal : itens.arg(sufixo(lado)));
        st->bind(0, pedido);
        st->bind(1, produto);
        st->execute();
        if (st->fetch()) {
            achado = lado;
            texto = core::VarToStr(st->value(0));
            item = st->value(1);
            break;
        }
    }
    if (achado.isEmpty()) erro(QStringLiteral("Item Pedido inexistente!"));
    // With a product code the first matching item, by item number, is taken. Without one the
    // stored item is 0, which lets the move choose a target item for each box by its product.
    if (produto > 0) {
        descricao->setCaption(texto);
        seqItem = item.isNull() ? 0 : item.toDouble();
    } else {
        // A source order with composite or similar products may not be opened as a whole; these
        // checks abort before the list opens, so only a typed product gets through. The target
        // side is free of this limit.
        if (origem && primeiroItemComposto(conexao(), pedido, achado))
            erro(QStringLiteral("O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"));
        if (origem && possuiItemSimilar(conexao(), pedido, achado))
            erro(QStringLiteral("O Pedido Origem possui itens com produto similar! É necessário transferir item a item!"));
        descricao->setCaption(QStringLiteral("<Todos>"));
        seqItem = 0;
    }
    abreLista(origem, achado, pedido, produto);
    // Focus moves on only in a visible form with the target field enabled. During a cancellation
    // the field is locked, so the automatic lookups leave the focus alone.
    if (origem && nedtPedDestino->isEnabled() && isVisible()) nedtPedDestino->SetFocus();
}

// ---- searches ----

void TF_ExportacaoProdutosExpedidos::pesquisaPedido(bool origem) {
    // The search lists local orders only, while a number typed by hand is looked up in both
    // databases. A chosen target still passes through buscaPedido, which also refuses situation C.
    const QString sql = origem ? QStringLiteral("SELECT p.sequencial_pedido \"Pedido\", p.numero_pedido \"Nr. Pedido\", p.data_emissao \"Data Emissão\","
                                                " c.razao_social \"Cliente\" FROM palun_ven.pedido p"
                                                " LEFT JOIN palun_fin.cliente c ON c.codigo_cliente = p.codigo_cliente")
                               : QStringLiteral("SELECT p.sequencial_pedido \"Pedido\", p.data_emissao \"Data Emissão\", c.razao_social \"Cliente\""
                                                " FROM palun_ven.pedido p LEFT JOIN palun_fin.cliente c ON c.codigo_cliente = p.codigo_cliente"
                                                " WHERE NVL(p.situacao, 'A') <> 'F'");
    // A null answer means nothing was chosen and leaves the field and the list as they were.
    // Otherwise the lookup is called directly, without waiting for the field's exit event.
    const core::Variant v = F_PesquisaGlobal2->Open(sql, 1, 1, 4, pgWordSearch);
    if (v.isNull()) return;
    TNumEdit* edit = origem ? nedtPedOrigem : nedtPedDestino;
    edit->setText(core::VarToStr(v));
    buscaPedido(origem);
}

// The items are read from the database that buscaPedido found for the order, so that lookup has to
// come first; with no link yet the local tables are searched.
void TF_ExportacaoProdutosExpedidos::pesquisaItem(bool origem) {
    double pedido = 0;
    if (!numeroValido((origem ? nedtPedOrigem : nedtPedDestino)->Text(), pedido) || pedido == 0) return;
    const QString link = origem ? link_PedidoOrigem : link_PedidoDestino;
    const QString s = sufixo(link);
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT pr.codigo_produto \"Produto\", pr.descricao \"Descrição\" FROM palun_ven.item_pedido%1 i"
                       " JOIN palun_ven.produto%1 pr ON pr.sequencial_produto = i.sequencial_produto WHERE i.sequencial_pedido = :pedido")
            .arg(s),
        1, 1, 4, pgWordSearch, ValoresPesquisa{{QStringLiteral("pedido"), pedido}});
    if (v.isNull()) return;
    (origem ? Edt_ItemOrigem : Edt_ItemDestino)->setText(core::VarToStr(v));
    buscaItem(origem);
}

void TF_ExportacaoProdutosExpedidos::btnPsqPedOrigemClick(QObject*) { pesquisaPedido(true); }
void TF_ExportacaoProdutosExpedidos::btnPsqPedDestinoClick(QObject*) { pesquisaPedido(false); }
void TF_ExportacaoProdutosExpedidos::b_item_origemClick(QObject*) { pesquisaItem(true); }
void TF_ExportacaoProdutosExpedidos::b_item_destinoClick(QObject*) { pesquisaItem(false); }

// ---- the moves ----

void TF_ExportacaoProdutosExpedidos::HabilitaBotoesTransferencia() {
    // A cancellation whose boxes all moved at once leaves nothing to move by hand.
    const bool manual = !executandoCancelamentoNFe || vSimilarComposicao;
    // A direction needs rows on the giving side but only an open list on the receiving side: a
    // target order without boxes is a normal place to move to.
    const bool origemCheia = Q_Origem.Active() && !Q_Origem.IsEmpty(), destinoCheio = Q_Destino.Active() && !Q_Destino.IsEmpty();
    btnOrigemDestino->setEnabled(manual && origemCheia && Q_Destino.Active());
    btnOrigemDestinoTodos->setEnabled(manual && origemCheia && Q_Destino.Active());
    btnDestinoOrigem->setEnabled(manual && destinoCheio && Q_Origem.Active());
    btnDestinoOrigemTodos->setEnabled(manual && destinoCheio && Q_Origem.Active());
}

// Turns a button into a call of TransferirEtiquetas. Only a move of selected boxes asks for
// confirmation; the whole-list moves run without a question, which lets the cancellation call them
// unattended.
void TF_ExportacaoProdutosExpedidos::transfereCaixas(bool paraDestino, bool todos) {
    if (!todos && ui::MessageBox(QStringLiteral("Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?"),
                                 QStringLiteral(".:: Confirmação ::."), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    // 0 stands for a selection, 1 for the whole list towards the target and 2 for the whole list
    // back to the source.
    nTodos = !todos ? 0 : (paraDestino ? 1 : 2);
    // The receiving side's link comes before the giving side's, and its item and order before the
    // giving order. For "<" the target side becomes the giver, so all the members swap roles. The
    // links are both strings and the orders both doubles, so the compiler would not notice a
    // mix-up.
    if (paraDestino)
        TransferirEtiquetas(*cxGridOrigemDBTableView1, *cxGridDestinoDBTableView1, todos, link_PedidoDestino, link_PedidoOrigem, nSeqItemPedidoDestino,
                            nedtPedDestino->Value(), nedtPedOrigem->Value());
    else
        TransferirEtiquetas(*cxGridDestinoDBTableView1, *cxGridOrigemDBTableView1, todos, link_PedidoOrigem, link_PedidoDestino, nSeqItemPedidoOrigem,
                            nedtPedOrigem->Value(), nedtPedDestino->Value());
}

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick(QObject*) { transfereCaixas(true, false); }
void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick(QObject*) { transfereCaixas(true, true); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick(QObject*) { transfereCaixas(false, false); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick(QObject*) { transfereCaixas(false, true); }

// Moves the boxes of one list to the other order. The checks and the reading of rows come first;
// then all writes happen in one transaction, so an error on any box undoes the whole move.
// Afterwards both lists are reopened, because both orders changed. In this method source and
// target mean the direction of this move, not the left and right sides of the form.
void TF_ExportacaoProdutosExpedidos::TransferirEtiquetas(ui::DBGrid& origem, ui::DBGrid& /*destino*/, bool todos, const QString& linkDestino,
                                                         const QString& linkOrigem, double seqItemDestino, double pedidoDestino,
                                                         double pedidoOrigem) {
    // Item numbers left from an earlier move would otherwise be marked as shipped and recomputed
    // again by blocoItensDestino.
    LimpaClausulaIn(1);
    LimpaClausulaIn(2);
    // The giving list is recognised by the grid's address, so the first argument must be one of
    // the form's two grids.
    db::Query& lista = &origem == cxGridOrigemDBTableView1 ? Q_Origem : Q_Destino;
    // An undo with an empty list has nothing to take back and ends quietly; for a user's move it
    // is an error.
    if (listaVazia(lista)) {
        if (vDesfazerTransferenciaPedido) return;
        erro(QStringLiteral("Nenhum Registro encontrado para transferir !"));
    }
    // Once a single source item is chosen, a target item is required as well. With both at 0 each
    // box is matched by product.
    if (nSeqItemPedidoOrigem != 0 && nSeqItemPedidoDestino == 0) erro(QStringLiteral("Selecione o item de destino!"));
    // The boxes to move, in selection order (every row of the list for the whole-list buttons).
    std::vector<Caixa> caixas;
    // The values follow the field order of Caixa. PRODUTO_EXPEDIDO is the product in the box and
    // decides which target item fits.
    auto le = [&] {
        caixas.push_back({lista.FieldByName(QStringLiteral("ID_ITEM_PEDIDO_LOTE")).AsFloat(), lista.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).AsFloat(),
                          lista.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsFloat(), lista.FieldByName(QStringLiteral("PRODUTO_EXPEDIDO")).AsFloat(),
                          lista.FieldByName(QStringLiteral("PRODUTO")).AsString()});
    };
    if (todos) {
        for (lista.First(); !lista.Eof(); lista.Next()) le();
    } else {
        for (db::Bookmark b : origem.SelectedRows()) {
            lista.GotoBookmark(b);
            le();
        }
    }
    // The control row holds the first direction, so the orders are swapped in the test. For boxes
    // moved from 100 to 200, the undo gives from 200 to 100 and looks for a last transfer 100 to
    // 200.
    if (vDesfazerTransferenciaPedido) {
        // An undo takes back only the boxes that came from the target order: a destination shared by
        // several cancelled invoices holds the boxes of each.
        std::erase_if(caixas, [&](const Caixa& c) { return !vindaDe(c.numero, pedidoDestino, pedidoOrigem); });
        // No box from that order left means the undo is already done, so it ends without the
        // message given for an empty selection.
        if (caixas.empty()) return;
    }
    if (caixas.empty()) erro(QStringLiteral("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !"));
    if (pedidoOrigem == 0) erro(QStringLiteral("É necessário selecionar o pedido onde se encontram as etiquetas !"));
    if (pedidoDestino == 0) erro(QStringLiteral("É necessário selecionar o pedido para onde serão movidas as etiquetas !"));

    db::Database& base = BaseDeDados();
    lista.DisableControls();
    // A transaction that is already open is joined, and the commit or rollback below then ends it
    // along with the caller's earlier work.
    if (!base.InTransaction()) base.StartTransaction();
    QString naoTransferidos, ultimo;
    // These pointers refer into caixas, which must not grow or be reordered from here on.
    std::vector<const Caixa*> movidas;
    try {
        const QString bloco = blocoMovimento(linkOrigem, linkDestino);
        Q_Item_Pedido_Destino.Close();
        // Target items are searched in the receiving order's database, which can differ from the
        // one that holds the boxes.
        Q_Item_Pedido_Destino.SQL().setLines(linkDestino == kRemoto ? Q_Item_Pedido_DestinoRemoto : Q_Item_Pedido_DestinoLocal);
        // The flag comes from the giving order's category; no category row leaves it false and no
        // consistency rows are deleted.
        bool geraConsistencia = false;
        {
            auto st = conexao().prepare(QStringLiteral("SELECT NVL(c.gera_consistencia_entrada, 0) FROM palun_ven.pedido%1 p "
                                                       "JOIN palun_ven.categoria_pedido%1 c ON c.sequencial_categoria_pedido = p.sequencial_categoria_pedido "
                                                       "WHERE p.sequencial_pedido = :1")
                                            .arg(sufixo(linkOrigem)));
            st->bind(0, pedidoOrigem);
            st->execute();
            geraConsistencia = st->fetch() && st->value(0).toInt() == 1;
        }
        // One query object serves all the boxes, since the block is the same for the pair of
        // databases and only its two parameters change.
        consultas::Consulta mover(QStringLiteral("Q_Movimento"), bloco);
        // The target item of each product, looked up once per move; each item listed once.
        std::map<double, double> itemDoProduto;
        std::set<double> origens, destinos;
        for (const Caixa& caixa : caixas) {
            // Forty boxes of two products cost two lookups.
            auto achado = itemDoProduto.find(caixa.produto);
            if (achado == itemDoProduto.end()) {
                Q_Item_Pedido_Destino.Close();
                Q_Item_Pedido_Destino.ParamByName(QStringLiteral("sequencial_pedido")).setValue(pedidoDestino);
                Q_Item_Pedido_Destino.ParamByName(QStringLiteral("sequencial_item_pedido")).setValue(seqItemDestino);
                Q_Item_Pedido_Destino.ParamByName(QStringLiteral("sequencial_produto")).setValue(caixa.produto);
                Q_Item_Pedido_Destino.Open();
                // A product without a target item is stored as 0, so it is not searched again
                // either; 0 serves as the "not found" mark in the test below.
                achado = itemDoProduto
                             .emplace(caixa.produto, Q_Item_Pedido_Destino.IsEmpty()
                                                         ? 0.0
                                                         : Q_Item_Pedido_Destino.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).AsFloat())
                             .first;
            }
            // A box without a target item stays where it is and does not stop the others; its
            // product is reported once the move is committed.
            if (achado->second == 0) {
                // Only a repeat of the previous description is left out: boxes of A, A, B give two
                // lines, while A, B, A give three.
                if (caixa.descricao != ultimo) {
                    naoTransferidos += (naoTransferidos.isEmpty() ? QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não "
                                                                                   "puderam ser transferidos.\r")
                                                                  : QStringLiteral("\r")) +
                                       caixa.descricao;
                    ultimo = caixa.descricao;
                }
                continue;
            }
            const double item = achado->second;
            mover.ParamByName(QStringLiteral("id_item_pedido_lote")).setValue(caixa.id);
            mover.ParamByName(QStringLiteral("seq_item_pedido_destino")).setValue(item);
            mover.ExecSQL();
            // insert reports true only the first time, so each item enters the scratch table once
            // however many of its boxes move.
            if (origens.insert(caixa.seqItem).second) InsereClausulaIn(1, caixa.seqItem);
            if (destinos.insert(item).second) InsereClausulaIn(2, item);
            // The rows removed belong to the giving order and its database, since the box no
            // longer counts there.
            if (geraConsistencia)
                db::execSql(conexao(),
                            QStringLiteral("DELETE FROM palun_ven.consistencia_item_recepcao%1 WHERE numero_caixa = :1 AND sequencial_pedido = :2")
                                .arg(sufixo(linkOrigem)),
                            {caixa.numero, pedidoOrigem});
            // Boxes skipped above never reach this list, so they get no control row.
            movidas.push_back(&caixa);
        }
        Q_Item_Pedido_Destino.Close();
        // This has to follow the loop, when key 2 holds every target item, and precede the commit,
        // so that boxes and item totals change together.
        if (!movidas.empty()) db::execSql(conexao(), blocoItensDestino(linkDestino));
        // One label-control row per box moved, whatever the button.
        for (const Caixa* caixa : movidas) gravaControleEtiqueta(caixa->numero, pedidoOrigem, pedidoDestino);
        if (base.InTransaction()) base.Commit();
    } catch (const std::exception& e) {
        // The rollback comes before the lists are reopened, so they show the boxes back in their
        // old places.
        if (base.InTransaction()) base.Rollback();
        lista.EnableControls();
        for (db::Query* q : {&Q_Origem, &Q_Destino}) {
            q->Close();
            // A list that was never opened has no SQL text and cannot be opened.
            if (!q->SQL().Text().isEmpty()) q->Open();
        }
        // EAbort goes on unchanged so that it stays a silent stop; other errors are raised again
        // as core::Exception with their text read as UTF-8.
        if (dynamic_cast<const core::EAbort*>(&e)) throw;
        throw core::Exception(QString::fromUtf8(e.what()));
    }
    lista.EnableControls();
    for (db::Query* q : {&Q_Origem, &Q_Destino}) {
        if (q->SQL().Text().isEmpty()) continue;
        q->Close();
        q->Open();
    }
    // Shown after the commit, so the message does not hold the transaction open while the user
    // reads it.
    if (!naoTransferidos.isEmpty()) ui::MessageDlg(naoTransferidos, ui::mtInformation, ui::mbOK);
}

// Only the newest control row of the box counts. A box moved from 100 to 200 and then from 200 to
// 300 no longer passes as coming from 100 to 200. The table read is the local one, even when the
// orders are remote.
bool TF_ExportacaoProdutosExpedidos::vindaDe(double numeroCaixa, double pedidoOrigem, double pedidoDestino) {
    auto st = conexao().prepare(QStringLiteral("SELECT sequencial_pedido_origem, sequencial_pedido_destino FROM palun_ven.controle_etiqueta "
                                               "WHERE numero_caixa = :1 ORDER BY id_controle_etiqueta DESC FETCH FIRST 1 ROWS ONLY"));
    st->bind(0, numeroCaixa);
    st->execute();
    return st->fetch() && st->value(0).toDouble() == pedidoOrigem && st->value(1).toDouble() == pedidoDestino;
}

// Deletes the box's newest control row if it joins the same two orders, in either direction, and
// says whether it did. Older rows are left alone, and a newest row about another pair gives false.
bool TF_ExportacaoProdutosExpedidos::ExcluiControleEtiqueta(double numeroCaixa, double pedidoOrigem, double pedidoDestino) {
    auto st = conexao().prepare(QStringLiteral("SELECT id_controle_etiqueta, sequencial_pedido_origem, sequencial_pedido_destino FROM palun_ven.controle_etiqueta "
                                               "WHERE numero_caixa = :1 ORDER BY id_controle_etiqueta DESC FETCH FIRST 1 ROWS ONLY"));
    st->bind(0, numeroCaixa);
    st->execute();
    if (!st->fetch()) return false;
    const core::Variant id = st->value(0);
    const double o = st->value(1).toDouble(), d = st->value(2).toDouble();
    // The id and orders are copied out first, so the finished query can be released before the
    // DELETE uses the same connection.
    st.reset();
    if (!((o == pedidoOrigem && d == pedidoDestino) || (o == pedidoDestino && d == pedidoOrigem))) return false;
    db::execSql(conexao(), QStringLiteral("DELETE FROM palun_ven.controle_etiqueta WHERE id_controle_etiqueta = :1"), {id});
    return true;
}

// A transfer and its return cancel out: moving a box from 100 to 200 inserts a row, and moving it
// back from 200 to 100 deletes that row instead of adding a second. It runs inside the transaction
// of the move, so the record and the boxes stay in step.
void TF_ExportacaoProdutosExpedidos::gravaControleEtiqueta(double numeroCaixa, double pedidoOrigem, double pedidoDestino) {
    if (ExcluiControleEtiqueta(numeroCaixa, pedidoOrigem, pedidoDestino)) return;
    db::execSql(conexao(),
                QStringLiteral("INSERT INTO palun_ven.controle_etiqueta (id_controle_etiqueta, numero_caixa, sequencial_pedido_origem, "
                               "sequencial_pedido_destino, data_transferencia, usuario_transferencia) "
                               "VALUES (palun_ven.sq_controle_etiqueta.NEXTVAL, :1, :2, :3, :4, USER)"),
                {numeroCaixa, pedidoOrigem, pedidoDestino, core::VarFromDateTime(core::Now())});
}

// ---- the cancellation's entry points ----

void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino) {
    // Prepares the form for a cancellation with both orders given, and does nothing if either is
    // 0. In normal use it then shows the form modally, and the work continues in FormShow through
    // mostraCancelamento.
    if (AOrigem == 0 || ADestino == 0) return;
    executandoCancelamentoNFe = true;
    nedtPedOrigem->setValue(AOrigem);
    nedtPedDestino->setValue(ADestino);
    // 0 means all items, the starting point for a move of the whole order.
    Edt_ItemOrigem->setValue(0);
    Edt_ItemDestino->setValue(0);
    const QString link = localDoPedido(conexao(), AOrigem);
    // An order found in neither database is checked against the local tables, where it has no
    // items and so counts as neither composite nor similar.
    const QString onde = link.isEmpty() ? kLocal : link;
    // True means the order cannot be moved in one go and the user has to transfer it item by item.
    vSimilarComposicao = primeiroItemComposto(conexao(), AOrigem, onde) || possuiItemSimilar(conexao(), AOrigem, onde);
    // For an undo the form stays hidden; DesfazerTransferenciaPedidoOrigemDestino calls
    // mostraCancelamento itself.
    if (!vDesfazerTransferenciaPedido) ShowModal();
}

// In ordinary use mostraCancelamento returns at once, so showing the form has this extra effect
// only in a cancellation.
void TF_ExportacaoProdutosExpedidos::FormShow(QObject* Sender) {
    TF_Single_Form::FormShow(Sender);
    mostraCancelamento();
}

// Loads the two orders and, for plain products, moves all the boxes as soon as the form appears.
// Composite or similar products leave the form open to the user instead.
void TF_ExportacaoProdutosExpedidos::mostraCancelamento() {
    if (!executandoCancelamentoNFe) return;
    for (ui::SpeedButton* b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos}) b->setEnabled(false);
    // These lookups set the links that the list, the move and the closing check rely on.
    buscaPedido(true);
    buscaPedido(false);
    nedtPedOrigem->setEnabled(false);
    nedtPedDestino->setEnabled(false);
    // An undo needs only the links from here; its caller opens the lists and moves the boxes the
    // other way.
    if (vDesfazerTransferenciaPedido) return;
    if (!vSimilarComposicao) {
        // Both lists must be open and both item numbers reset to 0 before the move, so that each
        // box finds its target item by product.
        buscaItem(false);
        buscaItem(true);
        // An empty source list would make the move raise its "nothing to transfer" error, so it is
        // skipped.
        if (!listaVazia(Q_Origem)) {
            vSimilarComposicao = true;  // lets the buttons' own rule enable ">>" for this move
            btnOrigemDestinoTodosClick(this);
            vSimilarComposicao = false;
        }
    }
    const bool manual = vSimilarComposicao;
    for (QWidget* w : std::initializer_list<QWidget*>{nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino, pnlOrigem, pnlDestino, Panel5,
                                                      b_item_origem, b_item_destino})
        w->setEnabled(manual);
    // The orders come from the cancellation, so the order searches stay off even when the user
    // moves the items by hand.
    btnPsqPedOrigem->setEnabled(false);
    btnPsqPedDestino->setEnabled(false);
    // Enabling the panel does not turn on buttons disabled one by one above; their own rule has to
    // run again.
    HabilitaBotoesTransferencia();
}

// Works out vFinalizadaTransferencia, which ends up true only when a cancellation's source order
// has no boxes left. It reads the database again instead of trusting what the lists showed.
void TF_ExportacaoProdutosExpedidos::FormClose(QObject*, ui::TCloseAction&) {
    vFinalizadaTransferencia = false;
    if (!executandoCancelamentoNFe || nedtPedOrigem->Value() == 0) return;
    const double origem = nedtPedOrigem->Value();
    // buscaItem refuses to open such an order as a whole, so each product code is checked on its
    // own.
    if (vSimilarComposicao) {
        std::vector<double> produtos;
        auto st = conexao().prepare(QStringLiteral("SELECT DISTINCT pr.codigo_produto FROM palun_ven.item_pedido%1 i JOIN palun_ven.produto%1 pr "
                                                   "ON pr.sequencial_produto = i.sequencial_produto WHERE i.sequencial_pedido = :1")
                                        .arg(sufixo(link_PedidoOrigem)));
        st->bind(0, origem);
        st->execute();
        while (st->fetch()) produtos.push_back(st->value(0).toDouble());
        // Released before the loop, where buscaItem runs statements of its own on the same
        // connection.
        st.reset();
        // Starts false when the order has no products, so an order without items does not pass as
        // transferred. With products 10 and 20, an empty list for 10 and three boxes under 20 also
        // give false.
        bool vazio = !produtos.empty();
        for (double produto : produtos) {
            Edt_ItemOrigem->setEnabled(true);
            Edt_ItemOrigem->setValue(produto);
            buscaItem(true);
            vazio = vazio && listaVazia(Q_Origem);
        }
        vFinalizadaTransferencia = vazio;
        return;
    }
    // For plain products one list without a product filter answers the question.
    abreLista(true, link_PedidoOrigem, origem, 0);
    vFinalizadaTransferencia = listaVazia(Q_Origem);
}

// Takes back the boxes that an earlier transfer brought from AOrigem to ADestino. True means the
// undo went through or had nothing to do; false means boxes remain that the user must move by
// hand. A failure during the move is raised as an exception, not returned as false.
bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino) {
    if (AOrigem == 0 || ADestino == 0) return true;
    // This must be set before SetarPedidoOrigemDestino, which would otherwise show the form and
    // wait for the user.
    vDesfazerTransferenciaPedido = true;
    executandoCancelamentoNFe = true;
    SetarPedidoOrigemDestino(AOrigem, ADestino);
    nedtPedOrigem->setEnabled(true);
    nedtPedDestino->setEnabled(true);
    mostraCancelamento();
    // Composite or similar products are not moved back here. The answer is false, with a message,
    // while any box is still attached to the target order, and true once it is empty.
    if (vSimilarComposicao) {
        const QString s = sufixo(link_PedidoDestino);
        auto st = conexao().prepare(QStringLiteral("SELECT 1 FROM palun_ven.item_pedido_lote%1 l JOIN palun_ven.item_pedido%1 i "
                                                   "ON i.sequencial_item_pedido = l.sequencial_item_pedido WHERE i.sequencial_pedido = :1")
                                        .arg(s));
        st->bind(0, ADestino);
        st->execute();
        if (st->fetch()) {
            ui::MessageDlg(QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para o "
                                          "Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\" de todos os Pedidos de Destino"),
                           ui::mtError, ui::mbOK);
            return false;
        }
        return true;
    }
    // The lists must be open before the move, which reads its boxes from the target side's list.
    buscaItem(true);
    buscaItem(false);
    btnDestinoOrigemTodos->setEnabled(true);
    // The handler is called directly and asks no question, since it moves the whole list. The undo
    // flag then narrows the list to the boxes whose last transfer came from AOrigem.
    btnDestinoOrigemTodosClick(this);
    return true;
}
