#pragma once
// Moves shipped boxes (the box lots of sales-order items) from one order to another, in the
// local database or in the master database behind the link MASTER; a cancelled invoice's boxes
// go to the order billed instead and come back when that choice is undone. Each moved box
// keeps one label-control row (a box moved back cancels its row).
#include "frame/forms/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QStringList>

class TNumEdit;
namespace db {
class Connection;
}
namespace ui {
class DBGrid;
class GroupBox;
class Label;
class Panel;
class SpeedButton;
}  // namespace ui

namespace edoc_expedicao {

inline const QString kLocal = QStringLiteral("LOCAL");
inline const QString kRemoto = QStringLiteral("REMOTO");

// The host's session, on which every lookup and move runs.
db::Connection& conexao();

// The fixed suffix that names the tables of a side's database: "" or "@MASTER".
QString sufixo(const QString& link);

// A typed order, product or reception number: empty is 0; anything but up to ten digits
// (a sign, a decimal, a letter, more digits than the columns hold) is refused.
bool numeroValido(const QString& texto, double& valor);

// Where an order lives: LOCAL, else REMOTO when the master has it, else empty.
QString localDoPedido(db::Connection& c, double pedido);
// The order's first item is a composite product (its product builds its shipping list from a
// composition, or its material is a virtual composition), in the database of `link`.
bool primeiroItemComposto(db::Connection& c, double pedido, const QString& link);
// Some item of the order is a product of a similar-products group (as itself or as the one it replaces).
bool possuiItemSimilar(db::Connection& c, double pedido, const QString& link);

}  // namespace edoc_expedicao

class TF_ExportacaoProdutosExpedidos : public TF_Single_Form {
public:
    explicit TF_ExportacaoProdutosExpedidos(QWidget* owner = nullptr);
    ~TF_ExportacaoProdutosExpedidos() override;

    ui::GroupBox *GroupBoxOrigem, *GroupBoxDestino;
    ui::Panel *pnlOrigem, *pnlDestino, *Panel5;
    TNumEdit *nedtPedOrigem, *nedtPedDestino, *Edt_ItemOrigem, *Edt_ItemDestino;
    ui::SpeedButton *btnPsqPedOrigem, *btnPsqPedDestino, *b_item_origem, *b_item_destino;
    ui::Label *lblPedidoOrigem, *lblPedidoDestino, *lb_ItemOrigem, *Lb_ItemDestino;
    ui::SpeedButton *btnOrigemDestino, *btnOrigemDestinoTodos, *btnDestinoOrigem, *btnDestinoOrigemTodos;
    ui::DBGrid *cxGridOrigemDBTableView1, *cxGridDestinoDBTableView1;

    db::Query Q_Origem{QStringLiteral("Q_Origem")}, Q_Destino{QStringLiteral("Q_Destino")},
        Q_Item_Pedido_Destino{QStringLiteral("Q_Item_Pedido_Destino")};
    db::DataSource DS_Origem{QStringLiteral("DS_Origem"), &Q_Origem}, DS_Destino{QStringLiteral("DS_Destino"), &Q_Destino};
    // The box list of one order, locally and with every table through the link.
    const QStringList Q_Pedido_Normal, Q_Pedido_DBLink;
    const QStringList Q_Item_Pedido_DestinoLocal, Q_Item_Pedido_DestinoRemoto;

    double pedidoOrigemAntigo = 0, pedidoDestinoAntigo = 0;
    double nSeqItemPedidoOrigem = 0, nSeqItemPedidoDestino = 0;
    double nTodos = 0;
    QString link_PedidoOrigem, link_PedidoDestino;
    bool vSimilarComposicao = true;
    bool vDesfazerTransferenciaPedido = false;
    bool executandoCancelamentoNFe = false;
    bool vFinalizadaTransferencia = false;

    // The origin's boxes to the destination (shown modally unless working for an undo).
    void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
    // Every box of the destination back to the origin, without showing the form.
    bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action);
    void nedtPedOrigemExit(QObject* Sender);
    void nedtPedDestinoExit(QObject* Sender);
    void Edt_ItemOrigemExit(QObject* Sender);
    void Edt_ItemDestinoExit(QObject* Sender);
    void btnPsqPedOrigemClick(QObject* Sender);
    void btnPsqPedDestinoClick(QObject* Sender);
    void b_item_origemClick(QObject* Sender);
    void b_item_destinoClick(QObject* Sender);
    void btnOrigemDestinoClick(QObject* Sender);
    void btnOrigemDestinoTodosClick(QObject* Sender);
    void btnDestinoOrigemClick(QObject* Sender);
    void btnDestinoOrigemTodosClick(QObject* Sender);
    void HabilitaBotoesTransferencia();
    void TransferirEtiquetas(ui::DBGrid& origem, ui::DBGrid& destino, bool todos, const QString& linkDestino, const QString& linkOrigem,
                             double seqItemDestino, double pedidoDestino, double pedidoOrigem);
    // Drops the box's label-control row when it links the same two orders (either way): true then.
    bool ExcluiControleEtiqueta(double numeroCaixa, double pedidoOrigem, double pedidoDestino);
    // The box's label-control row says it went from the one order to the other.
    bool vindaDe(double numeroCaixa, double pedidoOrigem, double pedidoDestino);

private:
    // The show in cancellation mode: the orders looked up, and the boxes moved unless by hand.
    void mostraCancelamento();
    void buscaPedido(bool origem);
    void buscaItem(bool origem);
    void abreLista(bool origem, const QString& link, double pedido, double codigoProduto);
    void pesquisaPedido(bool origem);
    void pesquisaItem(bool origem);
    void transfereCaixas(bool paraDestino, bool todos);
    void gravaControleEtiqueta(double numeroCaixa, double pedidoOrigem, double pedidoDestino);
    bool listaVazia(db::Query& q) const { return !q.Active() || q.IsEmpty(); }
};

extern TF_ExportacaoProdutosExpedidos* F_ExportacaoProdutosExpedidos;
