// The Anexos tab of the payable-title detail: the files attached to the title. The list never
// reads the contents: a file's bytes are written by key after its row is stored, and read by key
// only when the user opens it.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Lists each column that the insert and update statements in criaAnexos write, and leaves ARQUIVO
// out. A column added to those statements has to be added here too. Ordering by the key keeps the
// rows in a steady order across the reopens that follow an add or a delete.
const QString kAnexos = QStringLiteral(
    "SELECT /*PRG #4044*/ ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO\n"
    "  FROM PALUN_FIN.TITULO_PAGAR_ANEXOS\n"
    " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " ORDER BY ID_TITULO_PAGAR_ANEXOS");

}  // namespace

// Wires the query before building the widgets, because the grid takes its data source. The
// AfterOpen handler uses B_ModificaAnexos and B_ExcluiAnexos, so the query must not be opened
// until this method has finished creating them.
void TF_Titulo_Pagar_Detalhe::criaAnexos() {
    Q_TituloPagarAnexos = novaConsulta(QStringLiteral("Q_TituloPagarAnexos"), kAnexos);
    Q_TituloPagarAnexos->setCachedUpdates(true);
    auto u = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_TituloPagarAnexos"));
    Upd_TituloPagarAnexos = u.get();
    // atualizacoes_ takes ownership here. The raw pointer taken just before stays valid, since
    // moving a unique_ptr does not move the object it holds.
    atualizacoes_.push_back(std::move(u));
    Upd_TituloPagarAnexos->InsertSQL().setText(QStringLiteral(
        "insert /*PRG #4044*/ into PALUN_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO)\n"
        "values (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)"));
    Upd_TituloPagarAnexos->ModifySQL().setText(QStringLiteral(
        "update /*PRG #4044*/ PALUN_FIN.TITULO_PAGAR_ANEXOS set\n"
        "  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
        "where ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS"));
    Upd_TituloPagarAnexos->DeleteSQL().setText(QStringLiteral(
        "delete /*PRG #4044*/ from PALUN_FIN.TITULO_PAGAR_ANEXOS where ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS"));
    Q_TituloPagarAnexos->setUpdateObject(Upd_TituloPagarAnexos);
    DS_TituloPagarAnexos = novaFonte(QStringLiteral("DS_TituloPagarAnexos"), Q_TituloPagarAnexos);
    Q_TituloPagarAnexos->AfterOpen = [this](db::DataSet& d) { Q_TituloPagarAnexosAfterOpen(d); };
    Q_TituloPagarAnexos->AfterInsert = [this](db::DataSet& d) { Q_TituloPagarAnexosAfterInsert(d); };
    // Q_TituloPagarAnexosAfterPost is not wired with these three events. Its UPDATE looks the row
    // up by key, so it has to run when the row is already in the table; run earlier, it would
    // match no row and the content would not be stored.
    Q_TituloPagarAnexos->BeforePost = [this](db::DataSet& d) { Q_TituloPagarAnexosBeforePost(d); };

    cxGridAnexosDBTV = new ui::DBGrid(tabAnexos, QStringLiteral("cxGridAnexosDBTV"));
    cxGridAnexosDBTV->setDataSource(DS_TituloPagarAnexos);
    // Rows are changed through the dialog, not in the cells, so a double click goes to the same
    // handler as the Modifica button.
    cxGridAnexosDBTV->setReadOnly(true);
    cxGridAnexosDBTV->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360);
    ui::GridColumn& arquivo = cxGridAnexosDBTV->addColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 260);
    arquivo.setKind(ui::ColumnKind::Hyperlink);
    arquivo.OnHyperlinkClick = [this](ui::GridColumn&) { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(cxGridAnexosDBTV); };
    cxGridAnexosDBTV->OnDblClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    B_AdicionaAnexos = new ui::SpeedButton(tabAnexos, QStringLiteral("B_AdicionaAnexos"), QStringLiteral("&Adiciona"));
    B_AdicionaAnexos->setHint(QStringLiteral("Adiciona Anexo"));
    B_ModificaAnexos = new ui::SpeedButton(tabAnexos, QStringLiteral("B_ModificaAnexos"), QStringLiteral("&Modifica"));
    B_ModificaAnexos->setHint(QStringLiteral("Modifica Anexo"));
    B_ExcluiAnexos = new ui::SpeedButton(tabAnexos, QStringLiteral("B_ExcluiAnexos"), QStringLiteral("E&xclui   "));
    B_ExcluiAnexos->setHint(QStringLiteral("Exclui Anexo"));
    B_AdicionaAnexos->OnClick = [this](QObject* s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos->OnClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos->OnClick = [this](QObject* s) { B_ExcluiAnexosClick(s); };
    auto* menu = new ui::PopupMenu(cxGridAnexosDBTV, QStringLiteral("PopupMenuAnexos"));
    // The menu items and their shortcuts are not disabled along with the buttons. That is why each
    // click handler tests its button's enabled state itself instead of relying on the button to
    // block the call.
    auto* adiciona = new ui::MenuItem(menu, QStringLiteral("Adiciona3"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert));
    auto* modifica = new ui::MenuItem(menu, QStringLiteral("Modifica3"), QStringLiteral("&Modifica"), QKeySequence(Qt::ALT | Qt::Key_Return));
    auto* exclui = new ui::MenuItem(menu, QStringLiteral("Exclui3"), QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    adiciona->OnClick = [this](QObject* s) { B_AdicionaAnexosClick(s); };
    modifica->OnClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    exclui->OnClick = [this](QObject* s) { B_ExcluiAnexosClick(s); };
    cxGridAnexosDBTV->setPopupMenu(menu);
    auto* l = new QHBoxLayout(tabAnexos);
    l->addWidget(cxGridAnexosDBTV, 1);
    auto* botoes = new QVBoxLayout;
    for (ui::SpeedButton* b : {B_AdicionaAnexos, B_ModificaAnexos, B_ExcluiAnexos}) botoes->addWidget(b);
    botoes->addStretch(1);
    l->addLayout(botoes);
}

void TF_Titulo_Pagar_Detalhe::tabAnexosShow(QObject*) {
    B_AdicionaAnexos->setEnabled(true);
    // Active is tested first, so IsEmpty is not asked of a closed query. A closed list therefore
    // counts as having no rows.
    const bool linhas = Q_TituloPagarAnexos->Active() && !Q_TituloPagarAnexos->IsEmpty();
    B_ModificaAnexos->setEnabled(linhas);
    B_ExcluiAnexos->setEnabled(linhas);
}

// Applies the same rule as tabAnexosShow at every opening, so the reopen after a delete switches
// Modifica and Exclui off once the last row is gone.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterOpen(db::DataSet& d) {
    B_ModificaAnexos->setEnabled(!d.IsEmpty());
    B_ExcluiAnexos->setEnabled(!d.IsEmpty());
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterInsert(db::DataSet& d) {
    // The key is drawn at insertion rather than left to the database, because the content is
    // written later by this same key.
    d.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_TITULO_PAGAR_ANEXOS")));
    // Copies the title's own key, so the title needs its key and its stored row first.
    // B_AdicionaAnexosClick sees to that by saving a title that is still being inserted.
    d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
}

// Refuses a row without a file or a description, where blanks alone count as empty. The file is
// tested first, so a row lacking both gets only that message. Abort must leave by exception:
// nothing after it stops the post.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosBeforePost(db::DataSet& d) {
    if (d.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."), ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (d.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
}

// Runs in the dialog's save, once the row's columns are written: the chosen file's content.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterPost(db::DataSet& d) {
    TF_Titulo_Pagar_Detalhe_Anexos* dialogo = F_Titulo_Pagar_Detalhe_Anexos;
    // An empty arquivoAnexado means that no new file was chosen, for example when only the
    // description changed. The stored content then stays as it is.
    if (!dialogo || dialogo->arquivoAnexado.isEmpty()) return;
    consultas::Consulta q(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR_ANEXOS\n"
                                   "   SET ARQUIVO = :ARQUIVO\n"
                                   "WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS"));
    q.ParamByName(QStringLiteral("ARQUIVO")).setAsBlob(dialogo->conteudoAnexado);
    q.ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setValue(d.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).Value());
    q.ExecSQL();
    // Both are cleared once the content is written. Left filled, they would make the next save,
    // perhaps of another row and without a new file, write these bytes again. If ExecSQL throws,
    // they keep their values.
    dialogo->arquivoAnexado.clear();
    dialogo->conteudoAnexado.clear();
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick(QObject*) {
    if (B_AdicionaAnexos->isEnabled() && emEdicao()) {
        // A title still being inserted has no stored row for the attachment to refer to, so it is
        // saved first. Grava ends the editing, hence the Edit that follows.
        if (titulo().State() == db::DataSetState::Insert) {
            Grava();
            titulo().Edit();
        }
        F_Titulo_Pagar_Detalhe_Anexos->NovoRegistro(*Q_TituloPagarAnexos);
    }
    if (!v_nota_entrada_fechado && MainTable && MainTable->Active() && !emEdicao()) titulo().Edit();
    // The list is read again from the database whether or not the dialog was opened, and the
    // AfterOpen handler then sets the buttons for the new contents.
    Q_TituloPagarAnexos->Close();
    Q_TituloPagarAnexos->Open();
}

void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick(QObject*) {
    // Double click and menu arrive here too, so this test is what keeps the dialog from opening on
    // an empty list.
    if (!B_ModificaAnexos->isEnabled()) return;
    if (titulo().State() == db::DataSetState::Insert) {
        Grava();
        titulo().Edit();
    }
    F_Titulo_Pagar_Detalhe_Anexos->AlteraRegistro(*Q_TituloPagarAnexos);
}

void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick(QObject*) {
    if (!B_ExcluiAnexos->isEnabled()) return;
    F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(*Q_TituloPagarAnexos, true, 0);
    // Rereading drops the deleted row from the grid and lets AfterOpen decide whether Modifica and
    // Exclui stay enabled.
    Q_TituloPagarAnexos->Close();
    Q_TituloPagarAnexos->Open();
}

// Fetches name and content together by the current row's key, writes them to a temporary file and
// opens that. Nothing here reads the file back, so changes made to it in the other program do not
// reach the title.
void TF_Titulo_Pagar_Detalhe::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject*) {
    if (!Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty()) return;
    consultas::Consulta q(QStringLiteral(
        "SELECT NOME_ARQUIVO, ARQUIVO FROM PALUN_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS"));
    q.ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))
        .setValue(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).Value());
    q.Open();
    // The row may have been deleted by another user since the list was read; the click then does
    // nothing.
    if (q.IsEmpty()) return;
    const QString caminho =
        GravaArquivoTemporario(q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString(), q.FieldByName(QStringLiteral("ARQUIVO")).AsBytes());
    if (!AbreArquivo(caminho))
        ui::MessageDlg(QStringLiteral("Não foi possível abrir o arquivo ") + caminho + QStringLiteral("."), ui::mtError, ui::mbOK);
}
