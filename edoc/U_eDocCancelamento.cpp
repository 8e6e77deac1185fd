/*
 * Gathers and checks the data for cancelling the documents selected in the e-Doc manager: the
 * justification, the motive, and then either a closed physical reception or a destination order
 * that takes over the shipped boxes. It works directly on the manager's query, so row moves,
 * filters and edits made here act on shared data. FormShow counts the documents with reader items,
 * and that count decides between two modes: edits for one document, or a grid for several.
 * Transfers are carried out while the form is open and are remembered, so that changing the
 * destination or leaving without confirming can undo them. Confirming passes the data to the
 * manager and sets vConfirma before closing, because the close handler would otherwise try to undo
 * the transfers.
 */
#include "edoc/U_eDocCancelamento.h"

#include "edoc/U_ExportacaoProdutosExpedidos.h"
#include "edoc/U_eDoc.h"
#include "frame/Recusa.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_eDocCancelamento* F_eDocCancelamento = nullptr;

using namespace edoc_expedicao;

namespace {

const QString kRestaramItens = QStringLiteral(
    "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para o Pedido de Destino! "
    "Por favor, clique novamente em \"Transferência Expedição\"");
const QString kComposicaoSimilar = QStringLiteral(
    "O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a fazer a transferência de produtos Expedidos manualmente!");

// Shows a message and comes back to the caller, which then has to return or throw EAbort itself if
// the action must stop.
void aviso(const QString& texto, ui::TMsgDlgType tipo = ui::mtWarning) { ui::MessageDlg(texto, tipo, ui::mbOK); }

// What the cancellation asks of a destination order, in the database that holds it.
struct PedidoDestino {
    // Stays false when no database holds the order, or when the order is not approved, belongs to
    // another company or has no shipping list; the counts are then 0 and say nothing about the
    // order.
    bool achado = false;
    int expedido = 0;      // the order's shipping list was shipped
    int outros = 0;        // box lots of the list's other orders
    int atual = 0;         // box lots of the order itself
};

// Reads the order in the database where localDoPedido finds it, since an order may live behind a
// link. The company is part of the condition, so a number that exists in another company counts as
// not found.
PedidoDestino lePedidoDestino(double pedido, double empresa) {
    PedidoDestino r;
    QString link = localDoPedido(conexao(), pedido);
    if (link.isEmpty()) return r;
    // The suffix goes into every %1 of the SQL, so all tables of the statement come from the same
    // database. A table added to the query needs the %1 as well, or it would be read from the
    // local schema.
    const QString s = sufixo(link);
    // The join with romaneio is an inner one, so an order without a shipping list gives no row.
    // The first subquery counts lots of the other orders on the same list, the second those of the
    // order itself: a list with orders 10 (3 lots) and 20 (5 lots), asked for 20, gives outros = 3
    // and atual = 5.
    auto st = conexao().prepare(
        QStringLiteral("SELECT NVL(r.expedido, 0),"
                       " (SELECT COUNT(*) FROM palun_ven.item_pedido_lote%1 l JOIN palun_ven.item_pedido%1 i ON i.sequencial_item_pedido = l.sequencial_item_pedido"
                       "   JOIN palun_ven.pedido%1 o ON o.sequencial_pedido = i.sequencial_pedido"
                       "  WHERE o.sequencial_romaneio = p.sequencial_romaneio AND o.sequencial_pedido <> p.sequencial_pedido) expedido_pedido,"
                       " (SELECT COUNT(*) FROM palun_ven.item_pedido_lote%1 l JOIN palun_ven.item_pedido%1 i ON i.sequencial_item_pedido = l.sequencial_item_pedido"
                       "  WHERE i.sequencial_pedido = p.sequencial_pedido) expedido_pedido_atual"
                       " FROM palun_ven.pedido%1 p JOIN palun_ven.romaneio%1 r ON r.sequencial_romaneio = p.sequencial_romaneio"
                       " WHERE p.sequencial_pedido = :1 AND p.situacao = 'A' AND p.codigo_empresa = :2")
            .arg(s));
    // Bind positions start at 0, so position 0 fills :1 and position 1 fills :2.
    st->bind(0, pedido);
    st->bind(1, empresa);
    st->execute();
    if (!st->fetch()) return r;
    r.achado = true;
    r.expedido = st->value(0).toInt();
    r.outros = st->value(1).toInt();
    r.atual = st->value(2).toInt();
    return r;
}

// The closed normal receptions of the company for the invoice, with an item, of an order shipped by reader.
const QString kRecepcoesEncerradas = QStringLiteral(
    " FROM palun_ven.recepcao_produto r"
    " WHERE r.tipo_recepcao = 'N' AND r.data_encerramento IS NOT NULL AND r.codigo_empresa = :empresa"
    "   AND EXISTS (SELECT 1 FROM palun_ven.item_recepcao_produto ir WHERE ir.id_recepcao_produto = r.id_recepcao_produto)"
    "   AND r.sequencial_nota_saida = :nota"
    "   AND EXISTS (SELECT 1 FROM palun_mat.nota_saida ns JOIN palun_ven.item_pedido ip ON ip.sequencial_pedido = ns.sequencial_pedido"
    "               WHERE ns.sequencial_nota_saida = r.sequencial_nota_saida AND ip.modo_embarque = 'L')");

}  // namespace

TF_eDocCancelamento::TF_eDocCancelamento(QWidget* owner) : TF_Single_Form5(owner, QStringLiteral("F_eDocCancelamento")) {
    setCaption(QStringLiteral("Cancelamento"));
    B_Sair->setCaption(QStringLiteral("&OK"));
    B_Sair->setHint(QStringLiteral("Confirma os dados"));
    // The member names and the captions are crossed: B_Sair is the "&OK" button and SpeedButton3
    // is "&Sair". The handlers are connected crosswise to match, near the end of the constructor.
    SpeedButton3 = CriaBotao(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"));

    // Creates a panel and appends it to Corpo at once, so the order of these calls is the order of
    // the panels on the form.
    auto painel = [&](const char* nome) {
        auto* p = new ui::Panel(this, QLatin1String(nome));
        Corpo->addWidget(p);
        return p;
    };
    pnlJustificativa = painel("pnlJustificativa");
    {
        auto* v = new QVBoxLayout(pnlJustificativa);
        auto* l = new ui::Label(pnlJustificativa, {}, QStringLiteral("Justificativa"));
        MemoJustificativaCancelamento = new ui::Memo(pnlJustificativa, QStringLiteral("MemoJustificativaCancelamento"));
        MemoJustificativaCancelamento->setFixedHeight(70);
        l->setFocusControl(MemoJustificativaCancelamento);
        v->addWidget(l);
        v->addWidget(MemoJustificativaCancelamento);
    }
    pnlMotivoCancelamento = painel("pnlMotivoCancelamento");
    {
        auto* h = new QHBoxLayout(pnlMotivoCancelamento);
        h->addWidget(new ui::Label(pnlMotivoCancelamento, {}, QStringLiteral("Motivo")));
        rdbDesistenciaVenda = new ui::RadioButton(pnlMotivoCancelamento, QStringLiteral("rdbDesistenciaVenda"), QStringLiteral("Desistência da Venda"));
        rdbNovoFaturamento = new ui::RadioButton(pnlMotivoCancelamento, QStringLiteral("rdbNovoFaturamento"), QStringLiteral("Novo Faturamento"));
        // Withdrawal is the default motive. The click handlers are assigned further down, so this
        // selection does not run rdbDesistenciaVendaClick on a half-built form.
        rdbDesistenciaVenda->QRadioButton::setChecked(true);
        h->addWidget(rdbDesistenciaVenda);
        h->addWidget(rdbNovoFaturamento);
        h->addStretch(1);
    }
    // Builds the row of label, edit and search button, and returns its layout so that the caller
    // can add more before the closing stretch. The edit and the button come back through reference
    // parameters, which fill the members directly.
    auto campoBusca = [&](ui::Panel* p, const char* rotulo, const char* edit, const char* busca, ui::Edit*& e, ui::SpeedButton*& b) {
        auto* h = new QHBoxLayout(p);
        auto* l = new ui::Label(p, {}, QString::fromUtf8(rotulo));
        l->setMinimumWidth(100);
        e = new ui::Edit(p, QLatin1String(edit));
        e->setMaximumWidth(120);
        b = new ui::SpeedButton(p, QLatin1String(busca), QStringLiteral("..."));
        e->setSearchButton(b);
        l->setFocusControl(e);
        h->addWidget(l);
        h->addWidget(e);
        h->addWidget(b);
        return h;
    };
    pnlRecepcaoFisica = painel("pnlRecepcaoFisica");
    campoBusca(pnlRecepcaoFisica, "Recepção Física", "edtRecepcaoFisica", "spBtnPesquisaRecepFisica", edtRecepcaoFisica, spBtnPesquisaRecepFisica)
        ->addStretch(1);
    pnlPedidoDestino = painel("pnlPedidoDestino");
    {
        auto* h = campoBusca(pnlPedidoDestino, "Pedido Destino", "edtPedidoDestino", "spBtnPesquisaPedidoDestino", edtPedidoDestino,
                             spBtnPesquisaPedidoDestino);
        btnTranferenciaExpedicao = new ui::SpeedButton(pnlPedidoDestino, QStringLiteral("btnTranferenciaExpedicao"), QStringLiteral("Transferir Expedição"));
        btnTranferenciaExpedicao->setHint(QStringLiteral("Transferir Expedição do Pedido Origem para o Pedido Destino"));
        h->addWidget(btnTranferenciaExpedicao);
        h->addStretch(1);
    }
    pnlRealizouTransferencia = painel("pnlRealizouTransferencia");
    {
        auto* h = new QHBoxLayout(pnlRealizouTransferencia);
        ckbRealizaTransferencia = new ui::CheckBox(pnlRealizouTransferencia, QStringLiteral("ckbRealizaTransferencia"),
                                                   QStringLiteral("Realizou Transferência dos Produtos Expedidos"));
        // Disabled for the user: the mark is a result set by the transfer and cleared when it is
        // undone or the destination is dropped, and ValidaTransferenciaRealizada relies on it.
        ckbRealizaTransferencia->setEnabled(false);
        h->addWidget(ckbRealizaTransferencia);
    }
    pnlDocumentosItensLeitor = painel("pnlDocumentosItensLeitor");
    {
        auto* v = new QVBoxLayout(pnlDocumentosItensLeitor);
        grpBoxVariasNotasSelecionadas = new ui::GroupBox(pnlDocumentosItensLeitor, QStringLiteral("grpBoxVariasNotasSelecionadas"),
                                                         QStringLiteral(" Documentos com Leitor "));
        auto* g = new QVBoxLayout(grpBoxVariasNotasSelecionadas);
        cxGrid2Level1NotasFat = new ui::DBGrid(grpBoxVariasNotasSelecionadas, QStringLiteral("cxGrid2Level1NotasFat"));
        cxGrid2Level1NotasFat->setMultiSelect(true);
        g->addWidget(cxGrid2Level1NotasFat);
        v->addWidget(grpBoxVariasNotasSelecionadas);
    }
    Corpo->addStretch(1);
    resize(640, 430);

    // Calls notas(), so building the form throws when no manager can be reached. dts_ owns the
    // data source, while dtsDocumentosComLeitor is only a plain pointer to it.
    dts_ = std::make_unique<db::DataSource>(QStringLiteral("dtsDocumentosComLeitor"), &notas());
    dtsDocumentosComLeitor = dts_.get();
    // Only a change of the reception field starts a validation. The field pointer can be null, so
    // it is tested before its name is read.
    dtsDocumentosComLeitor->OnDataChange = [this](db::DataSource&, db::Field* f) {
        if (f && f->FieldName().compare(QLatin1String("ID_RECEPCAO_PRODUTO"), Qt::CaseInsensitive) == 0) dtsDocumentosComLeitorDataChange();
    };
    cxGrid2Level1NotasFat->setDataSource(dtsDocumentosComLeitor);
    // The order of these columns is fixed by their use: the screen adjustments address them by
    // index, with 1 for the reception, 2 for the destination, 3 for the finished mark and 4 for
    // the transfer button. Inserting a column before them means changing those indexes too.
    cxGrid2Level1NotasFat->addColumn(QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 90).setReadOnly(true);
    cxGrid2Level1NotasFat->addColumn(QStringLiteral("ID_RECEPCAO_PRODUTO"), QStringLiteral("Recepção Física"), 110);
    cxGrid2Level1NotasFat->addColumn(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO"), QStringLiteral("Pedido Destino"), 110);
    ui::GridColumn& feita = cxGrid2Level1NotasFat->addColumn(QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO"), QStringLiteral("Transferência Expedição"), 130);
    feita.setKind(ui::ColumnKind::CheckBox);
    // These values match the 1 and 0 that the transfer and undo methods write to the field.
    feita.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    feita.setReadOnly(true);
    ui::GridColumn& botao = cxGrid2Level1NotasFat->addColumn(QStringLiteral("BOTAO_TRANFERENCIA_PEDIDO"), QStringLiteral("Transferir"), 90);
    botao.setKind(ui::ColumnKind::Button);
    botao.OnButtonClick = [this](ui::GridColumn&) { botao_tranferencia_pedidoClick(cxGrid2Level1NotasFat); };
    cxGrid2Level1NotasFat->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { cxGrid2Level1NotasFatEditKeyDown(s, k, m); };

    // Crossed on purpose of the captions: the "&OK" button runs SpeedButton3Click, which confirms,
    // and "&Sair" runs B_SairClick, which leaves without confirming. Follow the connections here,
    // not the names, when changing either handler.
    B_Sair->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { B_SairClick(s); };
    rdbDesistenciaVenda->OnClick = [this](QObject* s) { rdbDesistenciaVendaClick(s); };
    rdbNovoFaturamento->OnClick = [this](QObject* s) { rdbNovoFaturamentoClick(s); };
    edtRecepcaoFisica->OnExit = [this](QObject* s) { edtRecepcaoFisicaExit(s); };
    edtPedidoDestino->OnExit = [this](QObject* s) { edtPedidoDestinoExit(s); };
    spBtnPesquisaRecepFisica->OnClick = [this](QObject* s) { spBtnPesquisaRecepFisicaClick(s); };
    spBtnPesquisaPedidoDestino->OnClick = [this](QObject* s) { spBtnPesquisaPedidoDestinoClick(s); };
    btnTranferenciaExpedicao->OnClick = [this](QObject* s) { btnTranferenciaExpedicaoClick(s); };
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
}

TF_eDocCancelamento::~TF_eDocCancelamento() {
    // Members are destroyed before the Qt base class deletes the child widgets, so the grid
    // outlives dts_ for a moment. Detaching it first keeps it from holding a pointer to a
    // destroyed data source.
    cxGrid2Level1NotasFat->setDataSource(nullptr);
    // The global is cleared only if it still points to this instance, so destroying an older form
    // does not lose a newer one.
    if (F_eDocCancelamento == this) F_eDocCancelamento = nullptr;
}

// Prefers the manager that is the form's parent and falls back to the global one, so the form also
// works with another parent as long as a manager is open.
TF_eDoc& TF_eDocCancelamento::gerenciador() const {
    if (auto* f = dynamic_cast<TF_eDoc*>(parentWidget())) return *f;
    if (F_eDoc) return *F_eDoc;
    throw core::Exception(QStringLiteral("Gerenciador e-Doc não está aberto."));
}

// Returns the manager's own query, not a copy. A loop over it moves the current row that campo()
// reads, and a filter set here stays in force for the manager until it is removed.
db::Query& TF_eDocCancelamento::notas() const { return gerenciador().Q_NFeSelecionada; }

// Reads a number from the current row. An inactive or empty query and a null field all give 0,
// which the callers take as "nothing informed".
double TF_eDocCancelamento::campo(const char* nome) const {
    db::Query& q = notas();
    if (!q.Active() || q.IsEmpty()) return 0;
    const db::Field& f = q.FieldByName(QLatin1String(nome));
    return f.IsNull() ? 0 : f.AsFloat();
}

double TF_eDocCancelamento::numeroDigitado(const QString& texto, const QString& mensagem) const {
    double v = 0;
    // The code relies on Recusa not coming back: the value returned below is meant for callers
    // only when the text was a valid number.
    if (!numeroValido(texto, v)) Recusa(mensagem, ui::mtError, nullptr);
    return v;
}

// Checks a cell of the current row and accepts a null one. An invalid text is cleared before the
// refusal, so that it does not remain in the row for a later step to read.
void TF_eDocCancelamento::validaCelula(const char* nome, const QString& mensagem) {
    db::Query& q = notas();
    db::Field& f = q.FieldByName(QLatin1String(nome));
    double v = 0;
    if (f.IsNull() || numeroValido(f.AsString(), v)) return;
    if (q.State() == db::DataSetState::Browse) q.Edit();
    f.Clear();
    Recusa(mensagem, ui::mtError, nullptr);
}

void TF_eDocCancelamento::validaReimpressao(const QString&) {}

// ---- show ----

void TF_eDocCancelamento::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Nothing is taken over from an earlier showing: with both numbers at 0, the first destination
    // entered is treated as new and has no predecessor to undo.
    oldPedido = newPedido = 0;
    edtRecepcaoFisica->Clear();
    edtPedidoDestino->Clear();
    ckbRealizaTransferencia->setChecked(false);
    // The order of these calls matters. The first two find out whether and how many documents have
    // reader items, the parameters use that to choose the panels, and the motive then refines the
    // choice.
    VerificaPedidoItensLeitor();
    ContaDocumentosComLeitor();
    CarregaParametrosCancelamento();
    AjustaTelaMotivo();
    db::Query& q = notas();
    if (q.Active()) {
        q.setFiltered(false);
        // The filter comes after the count and the parameters, which go through all selected
        // documents and take the company from the first one. From here on the grid and campo() see
        // only documents with reader items; if there are none, campo() gives 0 for everything.
        q.setFilter(QStringLiteral("qtd_itens_leitor >= 1"));
        q.setFiltered(true);
    }
    // Has to follow AjustaTelaMotivo, because it looks at whether that method left the grid panel
    // visible.
    AjustaTelaTransferencia();
}

void TF_eDocCancelamento::VerificaPedidoItensLeitor() {
    db::Query& q = notas();
    if (!q.Active()) return;
    // One document with reader items is enough, so the loop ends at the first match and leaves the
    // cursor there. ContaDocumentosComLeitor later puts it back on the first row.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("QTD_ITENS_LEITOR")).AsInteger() > 0) {
            vExistePedidoItensLeitor = true;
            break;
        }
}

// Counts the documents with reader items and, in the same pass, empties the reception and
// destination of every row so that old entries do not count as answers. Quantities of 0, 3 and 1
// give a count of 2: it counts documents, not items.
void TF_eDocCancelamento::ContaDocumentosComLeitor() {
    db::Query& q = notas();
    vQtdNfeSelecComLeitor = 0;
    if (!q.Active()) return;
    // Keeps the OnDataChange handler from validating receptions while the rows are being cleared.
    // The scope guard drops the flag on an exception too; left set, it would switch off the
    // validation in the grid.
    lendoGrade_ = true;
    const auto fim = core::onScopeExit([&f = lendoGrade_] { f = false; });
    for (q.First(); !q.Eof(); q.Next()) {
        q.Edit();
        q.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).Clear();
        q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).Clear();
        q.Post();
        if (q.FieldByName(QStringLiteral("QTD_ITENS_LEITOR")).AsInteger() > 0) ++vQtdNfeSelecComLeitor;
    }
    q.First();
}

void TF_eDocCancelamento::CarregaParametrosCancelamento() {
    // The flags are reset before the early return, so an inactive query leaves no values of an
    // earlier run behind.
    vExigeRecepcaoFisicaDesistencia = vNotaFaturamento = vRecepcaoAutomatica = vVariosDocumentosComLeitor = false;
    db::Query& q = notas();
    if (!q.Active()) {
        for (ui::Panel* p : {pnlMotivoCancelamento, pnlRecepcaoFisica, pnlPedidoDestino, pnlDocumentosItensLeitor}) p->setVisible(false);
        return;
    }
    {
        auto st = conexao().prepare(QStringLiteral("SELECT NVL(exige_recepcao_cancelamento, 0), NVL(realiza_recepcao_auto, 0) "
                                                   "FROM palun_ven.parametros WHERE codigo_empresa = :1"));
        st->bind(0, campo("CODIGO_EMPRESA"));
        st->execute();
        // A company without a parameter row keeps both flags false: no reception is required and
        // none is automatic.
        if (st->fetch()) {
            vExigeRecepcaoFisicaDesistencia = st->value(0).toInt() == 1;
            vRecepcaoAutomatica = st->value(1).toInt() == 1;
        }
    }
    // The visibility of the manager's tab decides whether motive, reception and destination apply
    // at all. Without it the panels are hidden below and the confirmation asks only for the
    // justification.
    vNotaFaturamento = gerenciador().TabSheetRomaneio->TabVisible();
    // True for exactly one document with reader items, the case served by the edits. With two or
    // more, the grid takes their place.
    const bool um = vExistePedidoItensLeitor && vQtdNfeSelecComLeitor == 1;
    pnlMotivoCancelamento->setVisible(vExistePedidoItensLeitor);
    const bool recepcao = vExigeRecepcaoFisicaDesistencia && um;
    pnlRecepcaoFisica->setVisible(recepcao);
    pnlRecepcaoFisica->setEnabled(recepcao);
    edtRecepcaoFisica->setEnabled(recepcao);
    spBtnPesquisaRecepFisica->setEnabled(recepcao);
    pnlPedidoDestino->setVisible(um);
    pnlDocumentosItensLeitor->setVisible(vExigeRecepcaoFisicaDesistencia && vQtdNfeSelecComLeitor > 1);
    vVariosDocumentosComLeitor = pnlDocumentosItensLeitor->Visible();
    if (!vNotaFaturamento)
        for (ui::Panel* p : {pnlMotivoCancelamento, pnlRecepcaoFisica, pnlPedidoDestino, pnlDocumentosItensLeitor}) p->setVisible(false);
}

void TF_eDocCancelamento::AjustaTelaMotivo() {
    // Everything starts disabled and the branches below enable only what the motive needs, so an
    // edit of the previous motive cannot stay open. The list type is written out because the
    // pointers have different classes and could not be deduced to a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{edtRecepcaoFisica, spBtnPesquisaRecepFisica, edtPedidoDestino, spBtnPesquisaPedidoDestino})
        w->setEnabled(false);
    if (!vNotaFaturamento || !vExistePedidoItensLeitor) return;
    const bool desistencia = rdbDesistenciaVenda->Checked(), novo = rdbNovoFaturamento->Checked();
    if (vQtdNfeSelecComLeitor == 1) {
        if (desistencia) {
            // The answer that belongs to the other motive is emptied, here and in the branch
            // below, so that a destination and a reception are not both filled in for one
            // document.
            if (!edtPedidoDestino->Text().isEmpty()) edtPedidoDestino->Clear();
            ckbRealizaTransferencia->setChecked(false);
            pnlRecepcaoFisica->setVisible(true);
            // The panel is shown in either case, but typing is possible only when the company
            // requires a reception for a withdrawal.
            edtRecepcaoFisica->setEnabled(vExigeRecepcaoFisicaDesistencia);
            spBtnPesquisaRecepFisica->setEnabled(vExigeRecepcaoFisicaDesistencia);
        } else if (novo) {
            if (!edtRecepcaoFisica->Text().isEmpty()) edtRecepcaoFisica->Clear();
            edtPedidoDestino->setEnabled(true);
            spBtnPesquisaPedidoDestino->setEnabled(true);
        }
        return;
    }
    const bool varios = vQtdNfeSelecComLeitor > 1;
    // For several documents, a new invoicing needs the grid for the destinations. A withdrawal
    // needs it only if receptions are required or automatic: three documents with both parameters
    // at 0 show no grid under withdrawal, but do under new invoicing.
    const bool grade = varios && (vRecepcaoAutomatica || (desistencia && vExigeRecepcaoFisicaDesistencia) || novo);
    pnlDocumentosItensLeitor->setVisible(grade);
    // The manager reads each document's own reception and destination while the grid is in use.
    vVariosDocumentosComLeitor = grade;
    ui::DBGrid& g = *cxGrid2Level1NotasFat;
    g.Columns(1).setVisible(desistencia);
    // With automatic reception the column is for display only, so the number cannot be typed in
    // the grid.
    g.Columns(1).setReadOnly(vRecepcaoAutomatica);
    g.Columns(2).setVisible(novo);
}

void TF_eDocCancelamento::AjustaTelaTransferencia() {
    // The transfer controls exist twice, as button and mark beside the edit and as columns of the
    // grid. Only the set of the current mode is shown, and neither is shown for a withdrawal.
    const bool novo = rdbNovoFaturamento->Checked(), grade = pnlDocumentosItensLeitor->Visible();
    btnTranferenciaExpedicao->setVisible(!grade && novo);
    pnlRealizouTransferencia->setVisible(!grade && novo);
    cxGrid2Level1NotasFat->Columns(3).setVisible(grade && novo);
    cxGrid2Level1NotasFat->Columns(4).setVisible(grade && novo);
}

// ---- motive ----

void TF_eDocCancelamento::rdbNovoFaturamentoClick(QObject*) {
    AjustaTelaMotivo();
    AjustaTelaTransferencia();
}

void TF_eDocCancelamento::rdbDesistenciaVendaClick(QObject*) {
    // The undo comes before the screen changes, because AjustaTelaMotivo empties the destination
    // and its mark. If it reports failure, the choice returns to new invoicing and EAbort ends the
    // click with the screen as it was.
    if (!DesfazerTransferencias()) {
        rdbNovoFaturamento->setChecked(true);
        throw core::EAbort();
    }
    AjustaTelaMotivo();
    AjustaTelaTransferencia();
}

// ---- reception ----

void TF_eDocCancelamento::edtRecepcaoFisicaExit(QObject*) {
    numeroDigitado(edtRecepcaoFisica->Text(), QStringLiteral("Número de recepção física inválido!"));
    ValidarRecepcaoFisica();
}

void TF_eDocCancelamento::dtsDocumentosComLeitorDataChange() {
    // Receptions matter only for a withdrawal. The flag also stops the handler from re-entering
    // itself, since validaCelula may clear the very field whose change is being handled.
    if (lendoGrade_ || !rdbDesistenciaVenda->Checked()) return;
    lendoGrade_ = true;
    const auto fim = core::onScopeExit([&f = lendoGrade_] { f = false; });
    validaCelula("ID_RECEPCAO_PRODUTO", QStringLiteral("Número de recepção física inválido!"));
    ValidarRecepcaoFisica();
}

void TF_eDocCancelamento::ValidarRecepcaoFisica() {
    // The edit counts only in single mode and when filled in; otherwise the number comes from the
    // current row. A result of 0 means there is nothing to check, as whether a reception is
    // compulsory is decided on confirmation.
    const bool edit = !vVariosDocumentosComLeitor && !edtRecepcaoFisica->Text().trimmed().isEmpty();
    const double recepcao = edit ? numeroDigitado(edtRecepcaoFisica->Text(), QStringLiteral("Número de recepção física inválido!"))
                                 : campo("ID_RECEPCAO_PRODUTO");
    if (recepcao == 0) return;
    auto st = conexao().prepare(QStringLiteral("SELECT COUNT(*)") + kRecepcoesEncerradas + QStringLiteral(" AND r.id_recepcao_produto = :recepcao"));
    // The binds follow the order of the parameters in the joined text: empresa and nota from the
    // shared part, then recepcao appended at the end.
    st->bind(0, campo("CODIGO_EMPRESA"));
    st->bind(1, campo("SEQUENCIAL_NOTA"));
    st->bind(2, recepcao);
    st->execute();
    if (st->fetch() && st->value(0).toInt() > 0) return;
    // In the grid the message names the document, because the user could not otherwise tell which
    // of several rows was refused.
    if (vVariosDocumentosComLeitor)
        Recusa(QStringLiteral("Documento Nº ") + notas().FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
               QStringLiteral(", não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!"), ui::mtWarning, nullptr);
    Recusa(QStringLiteral("Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!"), ui::mtWarning, nullptr);
}

// ---- destination order ----

void TF_eDocCancelamento::ValidaPedidoDestino() {
    // Same rule as for the reception: the edit in single mode, the current row otherwise, and 0
    // passes as "not informed yet".
    const bool edit = !vVariosDocumentosComLeitor && !edtPedidoDestino->Text().trimmed().isEmpty();
    const double pedido = edit ? numeroDigitado(edtPedidoDestino->Text(), QStringLiteral("Número de pedido inválido!")) : campo("SEQUENCIAL_PEDIDO_DESTINO");
    if (pedido == 0) return;
    const bool novo = rdbNovoFaturamento->Checked();
    // A destination whose transfer is already finished is not examined again. The tests below are
    // meant for an order that has not yet received the boxes, and would reject one because of
    // them.
    if (novo && pnlRealizouTransferencia->Visible() && ckbRealizaTransferencia->Checked()) return;
    if (novo && pnlDocumentosItensLeitor->Visible() && campo("FINALIZADA_TRANFERENCIA_PEDIDO") > 0) return;
    const PedidoDestino d = lePedidoDestino(pedido, campo("CODIGO_EMPRESA"));
    if (!d.achado)
        Recusa(QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não está na situação de "
                              "Aprovado! Por favor, verifique!"), ui::mtWarning, nullptr);
    // Both parts are needed: a shipped list and at least one lot. With expedido = 1, outros = 0
    // and atual = 4 the second message appears; with expedido = 0 and atual = 4 this test lets the
    // order through, and ValidaPedido, called when leaving the edit, rejects it by its own lots.
    if (d.expedido == 1 && (d.outros > 0 || d.atual > 0)) {
        aviso(d.outros > 0 ? QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, verifique!")
                           : QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por favor, verifique!"));
        // The refused number is removed from where it was entered: the edit if it is in use,
        // otherwise the row. The row is put into edit mode only from Browse, so an edit already
        // under way is continued.
        if (edtPedidoDestino->isVisibleTo(this) && edtPedidoDestino->isEnabled() && !edtPedidoDestino->Text().isEmpty()) {
            edtPedidoDestino->Clear();
            ckbRealizaTransferencia->setChecked(false);
        } else if (notas().Active() && !notas().IsEmpty()) {
            if (notas().State() == db::DataSetState::Browse) notas().Edit();
            notas().FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).Clear();
            notas().Post();
        }
        // The user has already seen the message, so EAbort only has to stop the caller from going
        // on with the refused order.
        throw core::EAbort();
    }
    // The item checks need the link as well, because the order's items are in the same database as
    // the order.
    const QString link = localDoPedido(conexao(), pedido);
    if (possuiItemSimilar(conexao(), pedido, link)) Recusa(kComposicaoSimilar + QLatin1Char(' '), ui::mtWarning, nullptr);
    if (primeiroItemComposto(conexao(), pedido, link)) Recusa(kComposicaoSimilar, ui::mtWarning, nullptr);
}

// Compares the typed destination with the origin and with the previous destination. An unknown
// order would count 0 lots here and pass, so ValidaPedidoDestino has to run first, as
// edtPedidoDestinoExit does.
bool TF_eDocCancelamento::ValidaPedido(double vOrigem, double vDestino, double vOldDestino) {
    if (vOrigem == vDestino) {
        aviso(QStringLiteral("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! "));
        return false;
    }
    // An unchanged destination is accepted without counting, since its lots may come from the
    // transfer made here. With origin 100 and destination 200, an old value of 200 passes even if
    // order 200 holds lots; an old value of 0 leads to the count.
    if (vDestino == vOldDestino) return true;
    if (lePedidoDestino(vDestino, campo("CODIGO_EMPRESA")).atual > 0) {
        aviso(QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por favor, verifique!"));
        return false;
    }
    return true;
}

void TF_eDocCancelamento::edtPedidoDestinoExit(QObject*) {
    const double digitado = numeroDigitado(edtPedidoDestino->Text(), QStringLiteral("Número de pedido inválido!"));
    ValidaPedidoDestino();
    // Reached only when the checks above did not throw. An emptied edit becomes 0, which drops the
    // destination and, below, triggers the undo for the old one.
    newPedido = edtPedidoDestino->Text().trimmed().isEmpty() ? 0 : digitado;
    if (newPedido > 0 && !ValidaPedido(campo("SEQUENCIAL_PEDIDO"), newPedido, oldPedido)) {
        // A refused number does not stay in the edit, where the transfer would read it.
        newPedido = oldPedido;
        // The cast to an integer matters for the text: QString::number on a double keeps six
        // significant digits, so 1234567 would appear as 1.23457e+06.
        edtPedidoDestino->setText(oldPedido > 0 ? QString::number(qint64(oldPedido)) : QString());
        throw core::EAbort();
    }
    // Runs when an earlier destination is replaced or removed, for example 200 by 300 or by
    // nothing. If the boxes cannot be given back, the edit returns to 200, so that the screen
    // still names the order that holds them.
    if (oldPedido > 0 && oldPedido != newPedido && !DesfazerTransferencias()) {
        edtPedidoDestino->setText(QString::number(qint64(oldPedido)));
        newPedido = oldPedido;
    }
    oldPedido = newPedido;
}

// ---- transfers ----

namespace {

// Lets unique_ptr release the form through ui::Free instead of a plain delete, also when an
// exception leaves the calling method.
struct LiberaForm {
    void operator()(ui::Form* f) const { ui::Free(f); }
};

// The transfer form of one call, released afterwards.
std::unique_ptr<TF_ExportacaoProdutosExpedidos, LiberaForm> formTransferencia(QWidget* dono) {
    std::unique_ptr<TF_ExportacaoProdutosExpedidos, LiberaForm> f(ui::CreateForm<TF_ExportacaoProdutosExpedidos>(dono));
    // The global is pointed to the new form as well, so code that goes through it reaches the
    // instance used in this call.
    F_ExportacaoProdutosExpedidos = f.get();
    return f;
}

}  // namespace

void TF_eDocCancelamento::transfere(double origem, double destino, bool& finalizada) {
    auto f = formTransferencia(this);
    f->SetarPedidoOrigemDestino(origem, destino);
    // The result is copied out before the method ends, because the form that holds it is released
    // at that point.
    finalizada = f->vFinalizadaTransferencia;
}

void TF_eDocCancelamento::btnTranferenciaExpedicaoClick(QObject*) {
    // Reads the motive and the edits into the members first; vPedidoDestino is 0 when the motive
    // is not new invoicing or the number is invalid, and nothing is then transferred.
    SetarDadosCancelamento();
    if (vPedidoDestino < 1 || !notas().Active()) return;
    bool finalizada = false;
    transfere(campo("SEQUENCIAL_PEDIDO"), vPedidoDestino, finalizada);
    ckbRealizaTransferencia->setChecked(finalizada);
    // Recorded even if the transfer is incomplete. Leaving the edit with the same number then
    // counts as unchanged, and entering another one starts the undo.
    oldPedido = vPedidoDestino;
    if (finalizada) aviso(QStringLiteral("Transferência Concluída"), ui::mtInformation);
    else aviso(kRestaramItens);
}

void TF_eDocCancelamento::botao_tranferencia_pedidoClick(QObject*) {
    db::Query& q = notas();
    // The destination comes from the row, not from the edit, and counts only under new invoicing;
    // a row without one gives 0 and the click does nothing.
    vPedidoDestino = rdbNovoFaturamento->Checked() ? int(campo("SEQUENCIAL_PEDIDO_DESTINO")) : 0;
    if (vPedidoDestino <= 0 || !q.Active()) return;
    bool finalizada = false;
    transfere(campo("SEQUENCIAL_PEDIDO"), vPedidoDestino, finalizada);
    if (finalizada) aviso(QStringLiteral("Transferência Concluída"), ui::mtInformation);
    // Remembers by invoice which order was used in the transfer, also when items were left over.
    // The destination cell can be changed afterwards, and this entry is then the only record here
    // of where the boxes went.
    transferidos_[campo("SEQUENCIAL_NOTA")] = vPedidoDestino;
    if (q.State() == db::DataSetState::Browse) q.Edit();
    q.FieldByName(QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO")).setAsInteger(finalizada ? 1 : 0);
    q.Post();
}

// Returns true when everything was undone and also when there was nothing to undo, so false means
// only that an undo failed.
bool TF_eDocCancelamento::DesfazerTransferencias() {
    db::Query& q = notas();
    // After a confirmation vConfirma keeps the transfers in place; without this test, FormClose
    // would take them back right after the cancellation was accepted.
    if (!vNotaFaturamento || !q.Active() || vConfirma) return true;
    // Single mode: one origin and one destination. vPedidoDestino is above 0 only after
    // SetarDadosCancelamento read a valid destination, so a form without one has nothing to undo
    // here.
    if (!pnlDocumentosItensLeitor->Visible() && pnlPedidoDestino->Visible() && vPedidoDestino > 0) {
        const bool ok = formTransferencia(this)->DesfazerTransferenciaPedidoOrigemDestino(campo("SEQUENCIAL_PEDIDO"), vPedidoDestino);
        if (ok) ckbRealizaTransferencia->setChecked(false);
        return ok;
    }
    if (!pnlDocumentosItensLeitor->Visible()) return true;
    bool ok = true;
    const db::Bookmark atual = q.GetBookmark();
    // The condition includes ok, so the first failed undo ends the loop and the later rows keep
    // their transfers and marks.
    for (q.First(); ok && !q.Eof(); q.Next()) {
        vPedidoDestino = rdbNovoFaturamento->Checked() ? int(campo("SEQUENCIAL_PEDIDO_DESTINO")) : 0;
        if (vPedidoDestino <= 0) continue;
        ok = DesfazerTransferenciaDocumento(vPedidoDestino, campo("SEQUENCIAL_PEDIDO"));
        if (ok && transferidos_.contains(campo("SEQUENCIAL_NOTA"))) {
            // The row may now name another order than the one used in its transfer. If it shows
            // 300 but 200 is recorded, the undo runs for both; if the two are equal, once is
            // enough.
            const double anterior = transferidos_.take(campo("SEQUENCIAL_NOTA"));
            if (anterior != vPedidoDestino) ok = DesfazerTransferenciaDocumento(anterior, campo("SEQUENCIAL_PEDIDO"));
        }
        if (ok) {
            q.Edit();
            q.FieldByName(QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO")).setAsInteger(0);
            q.Post();
        }
    }
    // The loop moved the row the user was on, so the cursor is put back once everything has been
    // undone.
    if (ok && q.BookmarkValid(atual)) q.GotoBookmark(atual);
    return ok;
}

bool TF_eDocCancelamento::DesfazerTransferenciaDocumento(double ADestino, double AOrigem) {
    // With nothing to undo the answer is true, so callers can treat the result simply as
    // permission to go on.
    if (!vNotaFaturamento || !notas().Active() || vConfirma || ADestino <= 0 || AOrigem <= 0) return true;
    return formTransferencia(this)->DesfazerTransferenciaPedidoOrigemDestino(AOrigem, ADestino);
}

bool TF_eDocCancelamento::ValidaTransferenciaRealizada() {
    bool ok = true;
    // This panel is shown only for new invoicing in single mode, so its mark decides. For a
    // withdrawal neither branch applies and the answer stays true.
    if (pnlRealizouTransferencia->Visible()) {
        ok = ckbRealizaTransferencia->Checked();
    } else if (pnlDocumentosItensLeitor->Visible() && rdbNovoFaturamento->Checked()) {
        try {
            db::Query& q = notas();
            // All rows have to be finished: with marks 1, 0 and 1 the result is false. The loop
            // leaves the cursor at the end.
            for (q.First(); !q.Eof(); q.Next())
                if (q.FieldByName(QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO")).AsInteger() != 1) ok = false;
        } catch (const std::exception&) {
            // If the marks cannot be read, the transfer counts as not done, so the confirmation
            // stops instead of going ahead on unknown data.
            ok = false;
        }
    }
    if (!ok) aviso(QStringLiteral("ATENÇÃO!\n") + kRestaramItens + QLatin1Char('.'));
    return ok;
}

// ---- grid ----

void TF_eDocCancelamento::cxGrid2Level1NotasFatEditKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    db::Query& q = notas();
    ui::GridColumn* coluna = cxGrid2Level1NotasFat->SelectedColumn();
    if (!coluna || !q.Active()) return;
    const bool desistencia = rdbDesistenciaVenda->Checked();
    // Each motive has one cell to fill in, and the special keys work only there. In other columns
    // the key passes on unchanged.
    const QString campoMotivo = desistencia ? QStringLiteral("ID_RECEPCAO_PRODUTO") : QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO");
    if (coluna->FieldName().compare(campoMotivo, Qt::CaseInsensitive) != 0) return;
    if (Key == Qt::Key_F3) {
        Key = 0;
        pesquisaGrade(desistencia);
        return;
    }
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    // Setting the key to 0 marks it as handled, so the grid does not act on it as well.
    Key = 0;
    // Saves the typed value first, because the checks below read the fields of the row.
    if (q.State() != db::DataSetState::Browse) q.Post();
    if (!desistencia) {
        validaCelula("SEQUENCIAL_PEDIDO_DESTINO", QStringLiteral("Número de pedido inválido!"));
        // A destination whose boxes were moved and that is replaced gets its boxes back first.
        const double nota = campo("SEQUENCIAL_NOTA"), novo = campo("SEQUENCIAL_PEDIDO_DESTINO");
        // A result of 0 means that no transfer is recorded for this invoice, so a first
        // destination needs no undo.
        const double anterior = transferidos_.value(nota, 0);
        if (anterior > 0 && anterior != novo) {
            const bool desfeito = DesfazerTransferenciaDocumento(anterior, campo("SEQUENCIAL_PEDIDO"));
            q.Edit();
            // If 200 is recorded and 300 was typed, a successful undo removes the entry, resets
            // the mark and leaves 300 in the cell. A failed one writes 200 back, so that the row
            // still names the order with the boxes.
            if (desfeito) {
                transferidos_.remove(nota);
                q.FieldByName(QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO")).setAsInteger(0);
            } else {
                q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).setValue(anterior);
            }
            q.Post();
        }
    } else {
        validaCelula("ID_RECEPCAO_PRODUTO", QStringLiteral("Número de recepção física inválido!"));
    }
    ValidaPedidoDestino();
    // Moves on to the next document for quick entry. A check above that throws skips this step and
    // keeps the user on the row to be corrected.
    if (!q.Eof()) q.Next();
}

void TF_eDocCancelamento::pesquisaGrade(bool recepcao) {
    db::Query& q = notas();
    ValoresPesquisa valores{{QStringLiteral("empresa"), campo("CODIGO_EMPRESA")}};
    // Only the reception query contains :nota; the order query knows just :empresa, so the value
    // is added only where there is a parameter for it.
    if (recepcao) valores.append({QStringLiteral("nota"), campo("SEQUENCIAL_NOTA")});
    const core::Variant v = F_PesquisaGlobal5->Open(recepcao ? SQLPesquisaRecepcaoFisica() : SQLPesquisaPedidoDestino(), 1, 1, 3, pgWordSearch, QString(),
                                                    valores);
    // A null result means that nothing was chosen, and the cell keeps its value.
    if (v.isNull()) return;
    if (q.State() == db::DataSetState::Browse) q.Edit();
    q.FieldByName(recepcao ? QStringLiteral("ID_RECEPCAO_PRODUTO") : QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).setValue(v);
    q.Post();
}

// ---- searches ----

QString TF_eDocCancelamento::SQLPesquisaRecepcaoFisica() {
    return QStringLiteral("SELECT r.id_recepcao_produto \"Nº Recepção Física\", r.data_recepcao \"Data Recepção\"") + kRecepcoesEncerradas +
           QStringLiteral(" ORDER BY r.id_recepcao_produto DESC");
}

QString TF_eDocCancelamento::SQLPesquisaPedidoDestino() {
    // Offers approved orders of the company that have a shipping list and no box lots yet. The
    // left joins keep an order in the list even when its client or entity is missing. The tables
    // carry no suffix here, while a typed number is checked in the database that localDoPedido
    // finds.
    return QStringLiteral(
        "SELECT p.sequencial_pedido \"Nº Pedido Destino\", p.codigo_cliente \"Cliente\", e.fantasia \"Nome Fantasia\", p.data_emissao \"Data Emissao\""
        " FROM palun_ven.pedido p"
        " LEFT JOIN palun_fin.cliente c ON c.codigo_cliente = p.codigo_cliente"
        " LEFT JOIN palun_ven.entidade e ON e.id_entidade = c.id_entidade"
        " WHERE p.codigo_empresa = :empresa AND p.situacao = 'A' AND p.sequencial_romaneio IS NOT NULL"
        "   AND NOT EXISTS (SELECT 1 FROM palun_ven.item_pedido i JOIN palun_ven.item_pedido_lote l ON l.sequencial_item_pedido = i.sequencial_item_pedido"
        "                   WHERE i.sequencial_pedido = p.sequencial_pedido)"
        " ORDER BY p.sequencial_pedido DESC");
}

void TF_eDocCancelamento::spBtnPesquisaRecepFisicaClick(QObject*) {
    edtRecepcaoFisica->SetFocus();
    const ValoresPesquisa valores{{QStringLiteral("empresa"), campo("CODIGO_EMPRESA")}, {QStringLiteral("nota"), campo("SEQUENCIAL_NOTA")}};
    const core::Variant v = F_PesquisaGlobal5->Open(SQLPesquisaRecepcaoFisica(), 1, 1, 3, pgWordSearch, QString(), valores);
    if (v.isNull()) return;
    edtRecepcaoFisica->setText(core::VarToStr(v));
    // Setting the text does not move the focus out of the edit, so the exit handler is called
    // directly to check the chosen number at once.
    edtRecepcaoFisicaExit(edtRecepcaoFisica);
}

void TF_eDocCancelamento::spBtnPesquisaPedidoDestinoClick(QObject*) {
    edtPedidoDestino->SetFocus();
    const ValoresPesquisa valores{{QStringLiteral("empresa"), campo("CODIGO_EMPRESA")}};
    const core::Variant v = F_PesquisaGlobal5->Open(SQLPesquisaPedidoDestino(), 1, 2, 3, pgWordSearch, QString(), valores);
    if (v.isNull()) return;
    edtPedidoDestino->setText(core::VarToStr(v));
    // Called directly for the same reason as with the reception; besides checking, it updates
    // oldPedido and undoes a transfer to an earlier destination.
    edtPedidoDestinoExit(edtPedidoDestino);
}

// ---- confirmation and leaving ----

void TF_eDocCancelamento::validaJustificativa(const QString& justificativa) {
    // A text of 14 characters is refused, one of 15 is accepted.
    if (justificativa.size() < 15) Recusa(QStringLiteral("A justificativa deve conter mais de 15 caracteres!"), ui::mtError, nullptr);
}

// Turns the screen into the values given to the manager and is called again before each use, since
// the edits may have changed. The number of the other motive becomes 0: new invoicing with
// destination 200 gives "N", reception 0 and destination 200.
void TF_eDocCancelamento::SetarDadosCancelamento() {
    const bool desistencia = rdbDesistenciaVenda->Checked(), novo = rdbNovoFaturamento->Checked();
    vMotivoCancelamento = desistencia ? QStringLiteral("D") : QStringLiteral("N");
    double v = 0;
    vRecepcaoFisica = desistencia && numeroValido(edtRecepcaoFisica->Text(), v) ? int(v) : 0;
    v = 0;
    vPedidoDestino = novo && numeroValido(edtPedidoDestino->Text(), v) ? int(v) : 0;
}

// Confirms the cancellation, as the handler of the "&OK" button. All checks come first, so the
// manager receives nothing and the form stays open when one of them fails.
void TF_eDocCancelamento::SpeedButton3Click(QObject*) {
    validaJustificativa(MemoJustificativaCancelamento->Text());
    db::Query& q = notas();
    if (vNotaFaturamento) {
        const bool desistencia = rdbDesistenciaVenda->Checked(), novo = rdbNovoFaturamento->Checked();
        if (!desistencia && !novo) Recusa(QStringLiteral("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!"), ui::mtWarning, nullptr);
        if (pnlDocumentosItensLeitor->Visible()) {
            for (q.First(); !q.Eof(); q.Next()) {
                const QString documento = q.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
                if (desistencia && vExigeRecepcaoFisicaDesistencia && q.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).IsNull()) {
                    aviso(QStringLiteral("ATENÇÃO!\nPara o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física encerrada para "
                                         "Documento Nº ") +
                          documento + QStringLiteral(",\n e a mesma se encontra sem preenchimento! Por favor, verifique!"));
                    // Returning inside the loop leaves the cursor on the incomplete document, so
                    // the grid stands on the row that the message names.
                    return;
                }
                if (novo && q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).IsNull()) {
                    aviso(QStringLiteral("ATENÇÃO!\nPara o motivo \"Novo Faturamento\" é obrigatório informar um Pedido de Destino para Documento Nº ") +
                          documento + QStringLiteral(",\n e o mesmo se encontra sem preenchimento! Por favor, verifique!"));
                    return;
                }
            }
        } else {
            // A reception is demanded only when there are reader items and the company requires
            // one; a withdrawal is otherwise accepted with the edit empty.
            if (desistencia && vExistePedidoItensLeitor && vExigeRecepcaoFisicaDesistencia && edtRecepcaoFisica->Text().trimmed().isEmpty()) {
                aviso(QStringLiteral("ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física encerrada e a mesma se "
                                     "encontra sem preenchimento! Por favor, verifique!"));
                edtRecepcaoFisica->SetFocus();
                throw core::EAbort();
            }
            if (novo && edtPedidoDestino->Text().trimmed().isEmpty()) {
                aviso(QStringLiteral("ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido de Destino e o mesmo se encontra "
                                     "sem preenchimento! Por favor, verifique!"));
                edtPedidoDestino->SetFocus();
                throw core::EAbort();
            }
        }
        // Comes after the checks for missing entries, so the user first hears about a missing
        // destination and only then about items not yet transferred.
        if (!ValidaTransferenciaRealizada()) return;
    }
    // Removes the filter of FormShow before the manager takes over, so that it again sees the
    // selected documents without reader items.
    q.setFiltered(false);
    if (gerenciador().Q_ParametrosVendas.Active() && !gerenciador().Q_ParametrosVendas.IsEmpty() &&
        gerenciador().Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() == 1)
        imprime = 0;
    SetarDadosCancelamento();
    gerenciador().dadosCancelamento(MemoJustificativaCancelamento->Text(), vMotivoCancelamento, imprime, vRecepcaoFisica, vPedidoDestino, true);
    // Has to be set before Close, because the close handler asks DesfazerTransferencias, which
    // leaves the transfers alone only with this flag.
    vConfirma = true;
    Close();
}

void TF_eDocCancelamento::B_SairClick(QObject*) {
    SetarDadosCancelamento();
    // Passes false as the last argument where the confirmation passes true, and 0 for imprime.
    gerenciador().dadosCancelamento(MemoJustificativaCancelamento->Text(), vMotivoCancelamento, 0, vRecepcaoFisica, vPedidoDestino, false);
    // Lifted before closing, so the undo started by FormClose goes over all selected documents;
    // rows without a destination are skipped there.
    notas().setFiltered(false);
    Close();
}

// Esc leaves as "&Sair" does: it never confirms the cancellation.
void TF_eDocCancelamento::Sair1Click(QObject*) { SpeedButton3->Click(); }

void TF_eDocCancelamento::FormClose(QObject*, ui::TCloseAction& Action) {
    // Leaving without confirmation first has to give the boxes back. If that fails, caNone keeps
    // the form open, so the user does not leave with boxes still on the destination order.
    if (!DesfazerTransferencias()) Action = ui::caNone;
}
