/*
 * Lets the user address one message to several entities and records a notification, with its
 * attachments, for each ticked recipient. gerenciarNotificacoes has to run first: it keeps the
 * process, table, company and entities, and fills the senders and the recipient grid. The user
 * then edits that grid, which lives in a cached query, and the attachment list, kept beside the
 * tree that shows it. Sending turns the ticked rows into notification objects, checks them all,
 * stores their addresses and only then inserts the notifications. The process number decides
 * throughout which type of address is meant.
 */
#include "printing/notify/U_Notify.h"

#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The queries here and the transaction in notificar go through this one database name, so the
// inserts fall under the transaction that notificar opens.
const QString kBaseNotificacao = QStringLiteral("Data_Base");

void preparaNotificacao(db::Query& q, const QString& sql) {
    q.setDatabaseName(kBaseNotificacao);
    q.SQL().setText(sql);
}

// Keys, names and paths are held as variants; they are compared, tested for emptiness and shown
// through this text form.
QString var(const core::Variant& v) { return core::VarToStr(v); }

// The recipient grid's rows are the dialog's own: the statement only gives the columns.
const QString kDestinatario = QStringLiteral(
    "SELECT 0 selecionado, e.id_entidade, e.codigo_entidade codigo_cliente, e.nome razao_social,"
    " CAST(NULL AS VARCHAR2(4000)) email FROM palun_ven.entidade e WHERE 1 = 0");

// The process's default sender first, then the user's own addresses.
const QString kRemetente = QStringLiteral(
    "SELECT remetente_default, ordem FROM ("
    " SELECT p.remetente_default, 1 ordem FROM palun.processo_notificacao p WHERE p.id_processo_notificacao = :ID_PROCESSO"
    " UNION ALL"
    " SELECT ee.email, 2 FROM palun_rh.funcionario f JOIN palun_ven.entidade_email ee ON ee.id_entidade = f.id_entidade"
    "  WHERE TRIM(f.username) = TRIM(:USUARIO)) ORDER BY ordem");

// EmailValido refuses an address that holds any one of these. The semicolon is among them because
// it separates the addresses of a recipient.
const QString kCaracteresInvalidos = QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");

}  // namespace

// Builds the controls, gives the two queries their SQL and wires the events, but opens nothing:
// the grid and the senders stay empty until gerenciarNotificacoes. The controls get a parent
// widget and are freed with it, so the destructor does not delete them.
TF_Notify::TF_Notify(QWidget* owner) : TF_Single_Form5(owner, QStringLiteral("F_Notify")) {
    setCaption(QStringLiteral("Notificação"));
    setClientSize(760, 620);
    btnEnviar = CriaBotao(ToolBar1, QStringLiteral("btnEnviar"), QStringLiteral("&Enviar"), QStringLiteral("Enviar Notificação"));

    auto* remetente = new ui::Panel(this, QStringLiteral("pnlRemetente"));
    auto* lr = new QHBoxLayout(remetente);
    lr->addWidget(new ui::Label(remetente, QStringLiteral("lblRemetente"), QStringLiteral("Remetente")));
    cmbRemetente = new ui::ComboBox(remetente, QStringLiteral("cmbRemetente"));
    lr->addWidget(cmbRemetente, 1);
    Corpo->addWidget(remetente);

    auto* dados = new ui::Panel(this, QStringLiteral("pnlDados"));
    auto* ld = new QVBoxLayout(dados);
    auto* linhaAssunto = new QHBoxLayout();
    linhaAssunto->addWidget(new ui::Label(dados, QStringLiteral("lblAssunto"), QStringLiteral("Assunto")));
    edtAssunto = new ui::Edit(dados, QStringLiteral("edtAssunto"));
    linhaAssunto->addWidget(edtAssunto, 1);
    btnLocalizarAssunto = new ui::SpeedButton(dados, QStringLiteral("btnLocalizarAssunto"), QStringLiteral("..."));
    btnLocalizarAssunto->setToolTip(QStringLiteral("Selecionar o Assunto"));
    linhaAssunto->addWidget(btnLocalizarAssunto);
    ld->addLayout(linhaAssunto);
    ld->addWidget(new ui::Label(dados, QStringLiteral("lblMensagem"), QStringLiteral("Mensagem")));
    meMensagens = new ui::Memo(dados, QStringLiteral("meMensagens"));
    ld->addWidget(meMensagens);
    auto* grupo = new ui::GroupBox(dados, QStringLiteral("gbDestinatarios"), QStringLiteral("Destinatários"));
    auto* lg = new QHBoxLayout(grupo);
    grdDestinatario = new ui::DBGrid(grupo, QStringLiteral("grdDestinatario"));
    lg->addWidget(grdDestinatario, 1);
    auto* botoes = new QVBoxLayout();
    btnEmailDestinatario = new ui::SpeedButton(grupo, QStringLiteral("btnEmailDestinatario"), QStringLiteral("Adicionar e-mail"));
    b_SelecionarTodos = new ui::SpeedButton(grupo, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = new ui::SpeedButton(grupo, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = new ui::SpeedButton(grupo, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    for (QWidget* b : {static_cast<QWidget*>(btnEmailDestinatario), static_cast<QWidget*>(b_SelecionarTodos),
                       static_cast<QWidget*>(b_DesmarcarTodos), static_cast<QWidget*>(b_InverterSelecao)})
        botoes->addWidget(b);
    botoes->addStretch(1);
    lg->addLayout(botoes);
    ld->addWidget(grupo, 1);
    Corpo->addWidget(dados, 1);

    pnlAnexo = new ui::Panel(this, QStringLiteral("pnlAnexo"));
    auto* la = new QVBoxLayout(pnlAnexo);
    auto* linhaAnexo = new QHBoxLayout();
    linhaAnexo->addWidget(new ui::Label(pnlAnexo, QStringLiteral("lblAnexo"), QStringLiteral("Anexo")));
    btnAnexarArquivo = new ui::SpeedButton(pnlAnexo, QStringLiteral("btnAnexarArquivo"), QStringLiteral("Anexar Arquivo"));
    btnRemoverAnexo = new ui::SpeedButton(pnlAnexo, QStringLiteral("btnRemoverAnexo"), QStringLiteral("Remover Anexo"));
    linhaAnexo->addWidget(btnAnexarArquivo);
    linhaAnexo->addWidget(btnRemoverAnexo);
    linhaAnexo->addStretch(1);
    la->addLayout(linhaAnexo);
    lvAnexos = new QTreeWidget(pnlAnexo);
    lvAnexos->setObjectName(QStringLiteral("lvAnexos"));
    lvAnexos->setRootIsDecorated(false);
    lvAnexos->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Tamanho")});
    lvAnexos->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    la->addWidget(lvAnexos);
    Corpo->addWidget(pnlAnexo);

    qryRemetente.setDatabaseName(kBaseNotificacao);
    qryRemetente.SQL().setText(kRemetente);
    qryDestinatario.setDatabaseName(kBaseNotificacao);
    qryDestinatario.SQL().setText(kDestinatario);
    // The grid's rows are appended and edited in this query although its statement reads the
    // entity table. With cached updates a Post stays in memory, so ticking or changing an address
    // does not write to that table.
    qryDestinatario.setCachedUpdates(true);
    grdDestinatario->setDataSource(&dsDestinatario);
    ui::GridColumn& selecionado = grdDestinatario->addColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 30);
    selecionado.setKind(ui::ColumnKind::CheckBox);
    // The same 1 and 0 that marcaTodos writes and that ExisteDestinatarioSelecionado and
    // alimentarListaNotificacoes test; change them together.
    selecionado.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    selecionado.setImmediatePost(true);
    grdDestinatario->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), 70).setReadOnly(true);
    grdDestinatario->addColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 240).setReadOnly(true);
    grdDestinatario->addColumn(QStringLiteral("EMAIL"), QStringLiteral("e-mail"), 260).setKind(ui::ColumnKind::Memo);

    btnEnviar->OnClick = [this](QObject* s) { btnEnviarClick(s); };
    btnEmailDestinatario->OnClick = [this](QObject* s) { btnEmailDestinatarioClick(s); };
    btnLocalizarAssunto->OnClick = [this](QObject* s) { btnLocalizarAssuntoClick(s); };
    btnAnexarArquivo->OnClick = [this](QObject* s) { btnAnexarArquivoClick(s); };
    btnRemoverAnexo->OnClick = [this](QObject* s) { btnRemoverAnexoClick(s); };
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    QObject::connect(lvAnexos, &QTreeWidget::itemDoubleClicked, this, [this] { lvAnexosDblClick(lvAnexos); });
    OnShow = [this](QObject* s) { FormShow(s); };
}

// The grid belongs to a parent widget and is deleted by the base class, after this class's own
// members are gone. Without the detachment it would still point to dsDestinatario when that no
// longer exists.
TF_Notify::~TF_Notify() { grdDestinatario->setDataSource(nullptr); }

// Gives the address type of the process, "FI" for 1 and "CP" for 2. For other processes the text
// is empty and each caller has its own way out: the grid is filled without addresses, the address
// search excludes no type and new addresses are stored as "PE".
QString TF_Notify::tipoEmailProcesso() const {
    if (idProcesso == 1) return QStringLiteral("FI");
    if (idProcesso == 2) return QStringLiteral("CP");
    return QString();
}

// Prepares the dialog for one process and may be called again, since both queries are closed and
// reopened. The process number is stored before anything else because the sender query and
// tipoEmailProcesso, used while filling the grid, read it. The attachments already in listaAnexos
// are left as they are.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString& tabela, const TListaEntidades& ListaEntidade,
                                      double vCodigoEmpresa, bool vExibiListaAnexos) {
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexo->setVisible(vExibiListaAnexos);
    // The message box takes the room of the hidden attachment panel: 378 instead of 248, 130 more.
    meMensagens->setFixedHeight(vExibiListaAnexos ? 248 : 378);
    qryDestinatario.Close();
    qryDestinatario.Open();
    qryRemetente.Close();
    qryRemetente.ParamByName(QStringLiteral("ID_PROCESSO")).setAsFloat(idProcesso);
    qryRemetente.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco().trimmed());
    qryRemetente.Open();
    QStringList remetentes;
    for (qryRemetente.First(); !qryRemetente.Eof(); qryRemetente.Next()) {
        const QString r = qryRemetente.FieldByName(QStringLiteral("REMETENTE_DEFAULT")).AsString();
        // A process without a default sender still gives a row, with a null address; skipping it
        // keeps a blank entry from becoming the preselected one.
        if (!r.isEmpty()) remetentes << r;
    }
    cmbRemetente->setItems(remetentes);
    // The query puts the process's default first, so index 0 preselects it, or the user's first
    // own address when there is no default. With no sender at all nothing is selected, and
    // validarListaDeEmail refuses an empty sender.
    cmbRemetente->setItemIndex(remetentes.isEmpty() ? -1 : 0);
    alimentarGridDestinatario(ListaEntidade);
    // Kept for the sending: alimentarListaNotificacoes looks up here the entity, with its message
    // tags, that belongs to each grid row.
    ListaEntidades = ListaEntidade;
}

// Makes one grid row per entity, ticked, with its addresses of the process's type joined by
// semicolons. The outer join gives a row even to an entity without addresses, so it still appears
// and the user can add one. An entity that is not found gives no row.
void TF_Notify::alimentarGridDestinatario(const TListaEntidades& ListaEntidade) {
    const QString tipo = tipoEmailProcesso();
    for (const auto& entidade : ListaEntidade) {
        db::Query q;
        preparaNotificacao(q, QStringLiteral(
            "SELECT e.codigo_entidade, e.nome, ee.email, NVL(ee.tipo_mail, 'PE') tipo_mail FROM palun_ven.entidade e "
            "LEFT JOIN palun_ven.entidade_email ee ON ee.id_entidade = e.id_entidade WHERE e.id_entidade = :ID_ENTIDADE "
            "ORDER BY ee.id_entidade_email"));
        q.ParamByName(QStringLiteral("ID_ENTIDADE")).setValue(entidade->idEntidade);
        q.Open();
        bool primeira = true;
        for (; !q.Eof(); q.Next()) {
            const QString email = q.FieldByName(QStringLiteral("EMAIL")).AsString();
            // An address without a type was read as "PE" by the query. When the process has no
            // type nothing matches, and the address column is left for the user to fill.
            const bool doTipo = !tipo.isEmpty() && q.FieldByName(QStringLiteral("TIPO_MAIL")).AsString() == tipo;
            // The first row creates the grid line whatever its address type; later ones only add
            // addresses. With types PE, FI, FI and process 1, the line starts without an address,
            // receives the second row's and then the third's after a semicolon.
            if (primeira) {
                primeira = false;
                qryDestinatario.Append();
                qryDestinatario.FieldByName(QStringLiteral("SELECIONADO")).setAsInteger(1);
                qryDestinatario.FieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(q.FieldByName(QStringLiteral("CODIGO_ENTIDADE")).Value());
                qryDestinatario.FieldByName(QStringLiteral("RAZAO_SOCIAL")).setValue(q.FieldByName(QStringLiteral("NOME")).Value());
                qryDestinatario.FieldByName(QStringLiteral("ID_ENTIDADE")).setValue(entidade->idEntidade);
                if (doTipo) qryDestinatario.FieldByName(QStringLiteral("EMAIL")).setAsString(email);
                qryDestinatario.Post();
            } else if (doTipo) {
                // This edits the line posted for the same entity, which must still be the current
                // one; nothing between the two steps may move the grid's query.
                qryDestinatario.Edit();
                db::Field& f = qryDestinatario.FieldByName(QStringLiteral("EMAIL"));
                f.setAsString(f.AsString().isEmpty() ? email : f.AsString() + QLatin1Char(';') + email);
                qryDestinatario.Post();
            }
        }
    }
}

// The tree is rebuilt from listaAnexos at each show, because adicionarAnexo only changes the list:
// attachments added by a caller beforehand appear here, and a second show does not double them.
void TF_Notify::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    lvAnexos->clear();
    for (const auto& a : listaAnexos) mostraAnexo(*a);
}

// Built with the tree as parent, the item is shown at once and owned by the tree, so the pointer
// need not be kept.
void TF_Notify::mostraAnexo(const TAnexo& anexo) {
    auto* item = new QTreeWidgetItem(lvAnexos, {var(anexo.nomeArquivo), var(anexo.tamanhoArquivo)});
    (void)item;
}

// Adds a copy to the list, so later changes to the caller's object do not reach it. idEntidade
// says who receives the file: 0 means every recipient, another value only that entity, as
// notificar applies it. The tree is not touched; a caller with the dialog open shows the item
// itself.
bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade) {
    const QString nome = var(anexo.nomeArquivo);
    // The file name alone, ignoring case, decides what is a duplicate; folder and entity are not
    // compared. removerAnexo and the tree also find an attachment by name, so names have to stay
    // unique.
    for (const auto& a : listaAnexos)
        if (var(a->nomeArquivo).compare(nome, Qt::CaseInsensitive) == 0) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO: O Arquivo \" ") + nome + QStringLiteral("\" já foi anexado. Por favor verifique."),
                           ui::mtWarning, ui::mbOK);
            return false;
        }
    auto copia = std::make_shared<TAnexo>(anexo);
    copia->idEntidade = idEntidade;
    listaAnexos.push_back(std::move(copia));
    return true;
}

void TF_Notify::removerAnexo(const QString& arquivo) {
    std::erase_if(listaAnexos, [&](const auto& a) { return var(a->nomeArquivo).compare(arquivo, Qt::CaseInsensitive) == 0; });
}

void TF_Notify::btnAnexarArquivoClick(QObject*) {
    ui::FileRequest pedido;
    pedido.filter = QStringLiteral("*.*|*.*");
    QString arquivo;
    if (!ui::dialogs().OpenFile(pedido, arquivo) || !QFileInfo::exists(arquivo)) return;
    TAnexo anexo;
    anexo.nomeArquivo = QFileInfo(arquivo).fileName();
    anexo.caminhoArquivo = arquivo;
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(arquivo);
    // Files picked in the dialog get entity 0 and go to all recipients. The tree gains a line only
    // if the list accepted the file, which keeps the two in step.
    if (adicionarAnexo(anexo, 0)) mostraAnexo(anexo);
}

void TF_Notify::btnRemoverAnexoClick(QObject*) {
    QTreeWidgetItem* item = lvAnexos->currentItem();
    if (!item) return;
    // The name is copied before the delete, which takes the item out of the tree and makes its
    // text unreachable; the list entry is then removed by that name.
    const QString nome = item->text(0);
    delete item;
    removerAnexo(nome);
}

void TF_Notify::lvAnexosDblClick(QObject*) {
    QTreeWidgetItem* item = lvAnexos->currentItem();
    if (!item) return;
    for (const auto& a : listaAnexos)
        if (var(a->nomeArquivo) == item->text(0)) AbreArquivoOuRecusa(var(a->caminhoArquivo));
}

// Walks the whole grid and stores what novo answers for each row's current tick. A pending edit is
// posted first so that it is settled before the cursor moves, rows whose value would not change
// are skipped, and the cursor ends on the first row.
void TF_Notify::marcaTodos(const std::function<int(int)>& novo) {
    if (qryDestinatario.State() != db::DataSetState::Browse) qryDestinatario.Post();
    for (qryDestinatario.First(); !qryDestinatario.Eof(); qryDestinatario.Next()) {
        const int atual = int(qryDestinatario.FieldByName(QStringLiteral("SELECIONADO")).AsInteger());
        const int valor = novo(atual);
        if (valor == atual) continue;
        qryDestinatario.Edit();
        qryDestinatario.FieldByName(QStringLiteral("SELECIONADO")).setAsInteger(valor);
        qryDestinatario.Post();
    }
    qryDestinatario.First();
}

void TF_Notify::b_SelecionarTodosClick(QObject*) { marcaTodos([](int) { return 1; }); }
void TF_Notify::b_DesmarcarTodosClick(QObject*) { marcaTodos([](int) { return 0; }); }
// Whatever is not 1 becomes 1, so a second click restores the ticks only where they were 0 or 1.
void TF_Notify::b_InverterSelecaoClick(QObject*) { marcaTodos([](int v) { return v == 1 ? 0 : 1; }); }

// Stops at the first ticked row, but the loop's Next still runs once after the match, so the
// cursor ends beyond it. Code that follows must position the query itself, as
// alimentarListaNotificacoes does with First.
bool TF_Notify::ExisteDestinatarioSelecionado() {
    bool existe = false;
    for (qryDestinatario.First(); !qryDestinatario.Eof() && !existe; qryDestinatario.Next())
        existe = qryDestinatario.FieldByName(QStringLiteral("SELECIONADO")).AsInteger() == 1;
    return existe;
}

void TF_Notify::btnEmailDestinatarioClick(QObject*) {
    if (qryDestinatario.IsEmpty()) return;
    if (qryDestinatario.State() != db::DataSetState::Browse) qryDestinatario.Post();
    const QString tipo = tipoEmailProcesso().isEmpty() ? QStringLiteral("TODOS") : tipoEmailProcesso();
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = ui::CreateForm<TF_PesquisaGlobal2>();
    // The entity's code is a number read from the grid; the type is one of the fixed codes.
    const QString sql = QStringLiteral(
        "SELECT ee.email \"Email\", CASE ee.tipo_mail WHEN 'FI' THEN 'Financeiro' WHEN 'FA' THEN 'Faturamento' "
        "WHEN 'CO' THEN 'Comercial' WHEN 'EX' THEN 'Exportação' WHEN 'PE' THEN 'Pessoal' WHEN 'CP' THEN 'Compras' "
        "ELSE 'Transferencia de Arquivos' END \"Tipo de Email\" FROM palun_ven.entidade_email ee "
        "JOIN palun_ven.entidade e ON e.id_entidade = ee.id_entidade WHERE e.codigo_entidade = %1 AND ee.tipo_mail <> '%2'")
                            .arg(QString::number(qint64(qryDestinatario.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat())), tipo);
    const core::Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 1, 0, pgWordSearch);
    if (core::VarIsNull(escolhido)) return;
    qryDestinatario.Edit();
    db::Field& f = qryDestinatario.FieldByName(QStringLiteral("EMAIL"));
    // The chosen address is added behind those already there, with a semicolon between, the form
    // that validarListaDeEmail and GravaEmailsEntidade split again. A blank field takes it alone,
    // since a leading semicolon would make an empty address.
    f.setAsString(f.AsString().trimmed().isEmpty() ? var(escolhido) : f.AsString() + QLatin1Char(';') + var(escolhido));
    qryDestinatario.Post();
}

void TF_Notify::btnLocalizarAssuntoClick(QObject*) {
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = ui::CreateForm<TF_PesquisaGlobal2>();
    const QString sql = QStringLiteral(
        "SELECT a.id_auto_texto \"Código\", a.assunto \"Assunto\", a.mensagem \"Mensagem\" FROM palun.auto_texto a "
        "WHERE a.id_processo_notificacao = %1").arg(QString::number(qint64(idProcesso)));
    const core::Variant id = F_PesquisaGlobal2->Open(sql, 1, 2, 0, pgWordSearch);
    if (core::VarIsNull(id)) return;
    const QString filtro = QStringLiteral("id_processo_notificacao = %1").arg(QString::number(qint64(idProcesso)));
    edtAssunto->setText(var(BuscaCampo(QStringLiteral("palun.auto_texto"), QStringLiteral("assunto"), QStringLiteral("id_auto_texto"), filtro, id)));
    // The ready-made subject replaces the one typed, while its message is added to what the memo
    // already holds.
    meMensagens->addLine(var(BuscaCampo(QStringLiteral("palun.auto_texto"), QStringLiteral("mensagem"), QStringLiteral("id_auto_texto"), filtro, id)));
}

// Makes one notification per ticked row, all with the same subject, message, sender and attachment
// list. The grid must have no pending edit, which btnEnviarClick sees to by posting first.
TListaNotificacoes TF_Notify::alimentarListaNotificacoes() {
    TListaNotificacoes lista;
    for (qryDestinatario.First(); !qryDestinatario.Eof(); qryDestinatario.Next()) {
        if (qryDestinatario.FieldByName(QStringLiteral("SELECIONADO")).AsInteger() != 1) continue;
        auto n = std::make_shared<TNotificacoes>();
        n->assunto = edtAssunto->text();
        n->mensagem = meMensagens->Text();
        n->remetente = cmbRemetente->Text();
        n->destinatario = qryDestinatario.FieldByName(QStringLiteral("EMAIL")).AsString();
        n->tabela = vTabela;
        n->chave = qryDestinatario.FieldByName(QStringLiteral("ID_ENTIDADE")).Value();
        n->nome = qryDestinatario.FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value();
        n->idProcesso = idProcesso;
        n->codigoEmpresa = codigoEmpresa;
        n->ListaAnexos = listaAnexos;
        // Ties the row back to the entity given to gerenciarNotificacoes, comparing the ids as
        // text. The object is shared and not copied, so a tag value set later in notificar is set
        // in the caller's entity too.
        for (const auto& e : ListaEntidades)
            if (var(e->idEntidade) == var(n->chave)) n->Entidade = e;
        // notificar compares this id with the owner of each attachment, so an entity without one
        // takes the key of the grid row.
        if (core::VarIsNull(n->Entidade->idEntidade)) n->Entidade->idEntidade = n->chave;
        lista.push_back(std::move(n));
    }
    return lista;
}

// A check of form only. Eight characters is the least accepted: a one-letter name, the @ and a
// domain of six. There must be exactly one @ and at least one dot, neither at an end nor next to
// each other in either order.
bool TF_Notify::EmailValido(const QString& email) {
    if (email.size() < 8 || email.count(QLatin1Char('@')) != 1 || !email.contains(QLatin1Char('.'))) return false;
    for (QChar c : {QLatin1Char('.'), QLatin1Char('@')})
        if (email.startsWith(c) || email.endsWith(c)) return false;
    if (email.contains(QStringLiteral(".@")) || email.contains(QStringLiteral("@."))) return false;
    for (QChar c : email)
        if (kCaracteresInvalidos.contains(c)) return false;
    return true;
}

// One bad entry refuses the whole list, and the message names the first entity at fault by key and
// name. Each entity is checked for message, sender, subject and address, in that order.
bool TF_Notify::validarListaDeEmail(const TListaNotificacoes& pListaNotificacoes) {
    for (const auto& n : pListaNotificacoes) {
        const QString fim = var(n->chave) + QStringLiteral(" - ") + var(n->nome) + QStringLiteral("!");
        auto recusa = [&](const QString& m) {
            ui::MessageDlg(m + fim, ui::mtWarning, ui::mbOK);
            return false;
        };
        if (var(n->mensagem).trimmed().isEmpty()) return recusa(QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: "));
        if (var(n->remetente).trimmed().isEmpty()) return recusa(QStringLiteral("É Necessário Informar o Remetente para a Entidade: "));
        if (var(n->assunto).trimmed().isEmpty()) return recusa(QStringLiteral("É Necessário Informar o Assunto para a Entidade: "));
        if (var(n->destinatario).trimmed().isEmpty()) return recusa(QStringLiteral("É Necessário informar o Email para a Entidade: "));
        // Empty parts are kept by the split and fail EmailValido for their length, so a doubled or
        // trailing semicolon refuses the list.
        for (const QString& email : var(n->destinatario).split(QLatin1Char(';')))
            if (!EmailValido(email)) return recusa(QStringLiteral("Email Inválido para a Entidade: "));
    }
    return true;
}

// Replaces each tag's name by its value, ignoring case. The tags are applied in list order on the
// text already changed, so a value that contains the name of a later tag is replaced in its turn.
QString TF_Notify::SubstituiVariavelMensagem(const std::vector<std::unique_ptr<TTag>>& ListaTags, const QString& mensagemOriginal) {
    QString r = mensagemOriginal;
    for (const auto& t : ListaTags) {
        const QString v = var(t->variavel);
        // Replacing an empty text would insert the value around every character, so a tag without
        // a name is skipped.
        if (!v.isEmpty()) r.replace(v, var(t->valor), Qt::CaseInsensitive);
    }
    return r;
}

qint64 TF_Notify::TamanhoArquivoBytes(const QString& arquivo) {
    const QFileInfo f(arquivo);
    return f.exists() ? f.size() : -1;
}

// The limits are exclusive for the larger unit: 1024 bytes are still shown as bytes, 1536 become
// 1.5 Kb, and exactly 1048576 stay in Kb, as 1024.
QString TF_Notify::getTamanhoArquivoFormatado(const QString& Caminho) {
    const qint64 t = TamanhoArquivoBytes(Caminho);
    const double d = double(t);
    if (t > 1073741824) return core::FormatFloat(QStringLiteral("#.## Gb"), d / 1073741824);
    if (t > 1048576) return core::FormatFloat(QStringLiteral("#.## Mb"), d / 1048576);
    if (t <= 1024) return core::FormatFloat(QStringLiteral("#.## bytes"), d);
    return core::FormatFloat(QStringLiteral("#.## Kb"), d / 1024);
}

// Remembers the addresses used, under the process's type or "PE" when it has none, so that a later
// notification of that process finds them. The user may have typed them in the grid, hence the
// cleaning below.
void TF_Notify::GravaEmailsEntidade(const TListaNotificacoes& pListaNotificacoes) {
    const QString tipo = tipoEmailProcesso().isEmpty() ? QStringLiteral("PE") : tipoEmailProcesso();
    for (const auto& n : pListaNotificacoes) {
        QString texto = var(n->destinatario).trimmed() + QLatin1Char(';');
        texto.remove(QStringLiteral("\r\n"));
        for (const QString& parte : texto.split(QLatin1Char(';'))) {
            // Addresses are stored in lower case and compared with LOWER(email), so one already
            // recorded with capitals is not inserted again. Empty parts, such as the one made by
            // the semicolon added above, are skipped.
            const QString email = parte.trimmed().toLower();
            if (email.isEmpty()) continue;
            try {
                db::Query q;
                // The block inserts only what is not there yet and commits by itself, so an
                // address stays recorded even if its notification fails afterwards. For that
                // reason it must not run inside a transaction that may still be rolled back.
                preparaNotificacao(q, QStringLiteral(
                    "BEGIN INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
                    "SELECT palun_ven.sq_entidade_email.NEXTVAL, :ID_ENTIDADE, :TIPO_MAIL, :EMAIL FROM dual WHERE NOT EXISTS "
                    "(SELECT 1 FROM palun_ven.entidade_email WHERE id_entidade = :ID_ENTIDADE AND tipo_mail = :TIPO_MAIL "
                    "AND LOWER(email) = :EMAIL); COMMIT; END;"));
                q.ParamByName(QStringLiteral("ID_ENTIDADE")).setValue(n->chave);
                q.ParamByName(QStringLiteral("TIPO_MAIL")).setAsString(tipo);
                q.ParamByName(QStringLiteral("EMAIL")).setAsString(email);
                q.ExecSQL();
            } catch (const std::exception&) {
                // An address that cannot be recorded does not hold the notification back.
            }
        }
    }
}

// Records the notifications one at a time, each with its attachments and its own commit: those
// already stored remain when a later one fails. The rows are written with enviado 0; no mail is
// sent here. Answers false if any failed.
bool TF_Notify::notificar(const TListaNotificacoes& pListaNotificacoes) {
    bool resultado = true;
    QStringList falhas;
    db::Database& base = qryDestinatario.database();
    for (const auto& n : pListaNotificacoes) {
        // Taken before the insert because the attachment rows need it as their link to the
        // notification. A failure afterwards leaves a gap in the sequence.
        const double id = ProximaSequencia(QStringLiteral("PALUN.SQ_NOTIFICACAO"));
        std::vector<std::shared_ptr<TAnexo>> anexos;
        QStringList nomes;
        for (const auto& a : n->ListaAnexos) {
            const QString dono = var(a->idEntidade);
            // Owner 0 is an attachment for everyone; any other goes only to the entity with that
            // id. The names are gathered together with the files so that the message lists just
            // what this recipient gets.
            if (core::VarToFloat(a->idEntidade) == 0 || dono == var(n->Entidade->idEntidade)) {
                anexos.push_back(a);
                nomes << var(a->nomeArquivo);
            }
        }
        // The list of files is a tag like the others but its value is known only now, so it must
        // be set before the two substitutions below. Two files a.pdf and b.pdf give "a.pdf;
        // b.pdf".
        for (const auto& t : n->Entidade->ListaTags)
            if (var(t->variavel).compare(QLatin1String("<LISTA_ANEXO>"), Qt::CaseInsensitive) == 0) t->valor = nomes.join(QStringLiteral("; "));
        const QString mensagem = SubstituiVariavelMensagem(n->Entidade->ListaTags, var(n->mensagem));
        const QString assunto = SubstituiVariavelMensagem(n->Entidade->ListaTags, var(n->assunto));
        // The row and its attachments go in together: every file is read before anything is written.
        try {
            std::vector<QByteArray> conteudos;
            for (const auto& a : anexos) {
                QFile f(var(a->caminhoArquivo));
                // A file that was moved or locked since it was attached fails here, with no
                // transaction opened yet for this notification.
                if (!f.open(QIODevice::ReadOnly))
                    throw core::Exception(QStringLiteral("Não foi possível ler o anexo ") + var(a->caminhoArquivo) + QStringLiteral(": ") +
                                          f.errorString());
                conteudos.push_back(f.readAll());
            }
            const bool propria = !base.InTransaction();
            if (propria) base.StartTransaction();
            try {
                db::Query q;
                preparaNotificacao(q, QStringLiteral(
                    "INSERT INTO palun.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, tipo, "
                    "remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa) VALUES (:ID_NOTIFICACAO, "
                    ":ID_PROCESSO_NOTIFICACAO, SYSDATE, TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, "
                    ":CHAVE, :CODIGO_EMPRESA)"));
                q.ParamByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(id);
                q.ParamByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).setValue(n->idProcesso);
                q.ParamByName(QStringLiteral("REMETENTE")).setAsString(var(n->remetente));
                q.ParamByName(QStringLiteral("DESTINATARIO")).setAsString(var(n->destinatario));
                q.ParamByName(QStringLiteral("ASSUNTO")).setAsString(assunto);
                q.ParamByName(QStringLiteral("MENSAGEM")).setAsString(mensagem);
                q.ParamByName(QStringLiteral("TABELA")).setAsString(var(n->tabela));
                q.ParamByName(QStringLiteral("CHAVE")).setAsString(var(n->chave));
                q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(n->codigoEmpresa);
                q.ExecSQL();
                for (size_t i = 0; i < anexos.size(); ++i) {
                    db::Query a;
                    preparaNotificacao(a, QStringLiteral(
                        "INSERT INTO palun.notificacao_anexo (id_notificacao_anexo, id_notificacao, anexo, nome_arquivo) VALUES "
                        "(palun.sq_notificacao_anexo.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"));
                    a.ParamByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(id);
                    // conteudos was filled in the order of anexos, so the same index gives a
                    // file's bytes and its name.
                    a.ParamByName(QStringLiteral("ANEXO")).setAsBlob(conteudos[i]);
                    a.ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(var(anexos[i]->nomeArquivo));
                    a.ExecSQL();
                }
                base.Commit();
            } catch (...) {
                // The transaction is rolled back only if one is still open, and the error goes on
                // to the outer handler, which notes it and lets the loop take the next
                // notification.
                if (base.InTransaction()) base.Rollback();
                throw;
            }
        } catch (const std::exception& e) {
            resultado = false;
            falhas << QStringLiteral("Erro ao gerar Notificação. Erro: ") + QString::fromUtf8(e.what());
        }
    }
    // The failures are shown together after the loop. With exibeFalhas off no message appears, and
    // the caller has only the answer false to go by.
    if (!falhas.isEmpty() && exibeFalhas) ui::MessageDlg(falhas.join(QLatin1Char('\n')), ui::mtWarning, ui::mbOK);
    return resultado;
}

void TF_Notify::btnEnviarClick(QObject*) {
    if (ui::MessageDlg(QStringLiteral("Deseja Enviar as Notificações?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    try {
        // An address or tick still being edited is posted, or it would be missing from the checks
        // and from the notifications built below.
        if (qryDestinatario.State() != db::DataSetState::Browse) qryDestinatario.Post();
        if (!ExisteDestinatarioSelecionado()) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."), ui::mtWarning,
                           ui::mbOK);
            return;
        }
        const TListaNotificacoes lista = alimentarListaNotificacoes();
        if (validarListaDeEmail(lista)) {
            // Reached only when every notification has passed the checks, so no address of a
            // refused list is stored.
            GravaEmailsEntidade(lista);
            notificar(lista);
            ui::MessageDlg(QStringLiteral("Notificações Geradas com Sucesso!"), ui::mtWarning, ui::mbOK);
        }
        Close();
    } catch (const core::EAbort&) {
        // An abort is passed on without a message; this handler has to stay ahead of the general
        // one, which reports what it catches.
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()), ui::mtWarning, ui::mbOK);
    }
}
