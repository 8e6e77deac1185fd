// The Ocorrências tab of the payable-title detail: the title's occurrences, their rights and
// locks, and the reload of the title's stored values after an occurrence changed it on the server.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/U_Titulo_Pagar_Ocorrencia.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The outer joins keep an occurrence whose kind or logistics record is missing. OBSERVACAO_MOSTRAR
// holds the first 250 characters for display, while OBSERVACAO carries the full text for editing.
// Columns from O and L are read only; the statements below write to HISTORICO_OCORRENCIA alone.
const QString kOcorrencias = QStringLiteral(
    "SELECT /*PRG #4044*/ H.ID_HISTORICO_OCORRENCIA, H.ID_OCORRENCIA_PAGAR, H.SEQUENCIAL_TITULO_PAGAR, H.DATA, H.USUARIO,\n"
    "       H.COMPLEMENTO, H.OBSERVACAO, H.DATA_CRIACAO, H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM,\n"
    "       O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO, SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR,\n"
    "       L.ID_OCORRENCIA_LOGISTICA\n"
    "  FROM PALUN_FIN.HISTORICO_OCORRENCIA H\n"
    "  LEFT JOIN PALUN_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR\n"
    "  LEFT JOIN PALUN_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA\n"
    " WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
    " ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR");
// Parameters take their values from the query fields of the same name. SEQUENCIAL_NOTA_ENTRADA and
// ORIGEM are not written; they are read to decide whether a row may be deleted.
const QString kInsere = QStringLiteral(
    "insert /*PRG #4044*/ into PALUN_FIN.HISTORICO_OCORRENCIA\n"
    "  (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)\n"
    "values\n"
    "  (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)");
// DATA_CRIACAO is left out on purpose of the rule in the before-delete handler: editing an
// occurrence must not change its place in the deletion order. The OLD_ parameter finds the row by
// the key it was read with.
const QString kAltera = QStringLiteral(
    "update /*PRG #4044*/ PALUN_FIN.HISTORICO_OCORRENCIA set\n"
    "  ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA,\n"
    "  USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO\n"
    "where ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
const QString kExclui = QStringLiteral(
    "delete /*PRG #4044*/ from PALUN_FIN.HISTORICO_OCORRENCIA where ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");

// The title's stored columns, with its updated value as net and updated value.
const QString kRecarrega = QStringLiteral(
    "SELECT /*PRG #4043*/ T.*, E.CODIGO_ESPECIE,\n"
    "       PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_LIQUIDO,\n"
    "       PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO\n"
    "  FROM PALUN_FIN.TITULO_PAGAR T\n"
    "  LEFT JOIN PALUN_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar");

// Shows the message and leaves by core::Abort. Callers put no return after it and count on nothing
// below being run.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    core::Abort();
}

// The checks belong to the query, so they can run while the dialog is absent or cannot take the
// focus; then the focus stays where it is.
void focaOcorrencia() {
    if (F_Titulo_Pagar_Detalhe_Ocorrencia && F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1->CanFocus())
        FocaControle(F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1);
}

// A null date becomes an empty text instead of a formatted zero date.
QString dataTexto(const db::Field& f) { return f.IsNull() ? QString() : core::DateToStr(f.AsDateTime()); }

}  // namespace

// Builds the query, its update statements, the grid, the buttons and the menu of the tab.
// TabSheet5 must already exist, as it is the parent of the grid and buttons.
void TF_Titulo_Pagar_Detalhe::criaOcorrencias() {
    Q_HistoricoOcorrencia = novaConsulta(QStringLiteral("Q_HistoricoOcorrencia"), kOcorrencias);
    // With cached updates a posted row waits in memory until it is applied, and the update object
    // then supplies the SQL. The joined query could not tell by itself how to write the row back.
    Q_HistoricoOcorrencia->setCachedUpdates(true);
    auto u = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_HistoricoOcorrencia"));
    // The raw pointer is taken before the move, since u is empty afterwards. The list owns the
    // object and must outlive the query's use of it.
    Upd_HistoricoOcorrencia = u.get();
    atualizacoes_.push_back(std::move(u));
    Upd_HistoricoOcorrencia->InsertSQL().setText(kInsere);
    Upd_HistoricoOcorrencia->ModifySQL().setText(kAltera);
    Upd_HistoricoOcorrencia->DeleteSQL().setText(kExclui);
    Q_HistoricoOcorrencia->setUpdateObject(Upd_HistoricoOcorrencia);
    DS_HistoricoOcorrencia = novaFonte(QStringLiteral("DS_HistoricoOcorrencia"), Q_HistoricoOcorrencia);
    Q_HistoricoOcorrencia->AfterInsert = [this](db::DataSet& d) { Q_HistoricoOcorrenciaAfterInsert(d); };
    Q_HistoricoOcorrencia->BeforePost = [this](db::DataSet& d) { Q_HistoricoOcorrenciaBeforePost(d); };
    Q_HistoricoOcorrencia->AfterPost = [this](db::DataSet& d) { Q_HistoricoOcorrenciaAfterPost(d); };
    Q_HistoricoOcorrencia->BeforeDelete = [this](db::DataSet& d) { Q_HistoricoOcorrenciaBeforeDelete(d); };

    DBGrid4 = new ui::DBGrid(TabSheet5, QStringLiteral("DBGrid4"));
    DBGrid4->setDataSource(DS_HistoricoOcorrencia);
    // Rows are changed through the dialog, not in the grid cells.
    DBGrid4->setReadOnly(true);
    const std::pair<const char*, const char*> colunas[] = {{"ID_HISTORICO_OCORRENCIA", "Id"},  {"DATA", "Data"},
                                                           {"USUARIO", "Usuário"},           {"ID_OCORRENCIA_PAGAR", "Ocorrência"},
                                                           {"DESCRICAO_OCORRENCIA", "Descrição"}, {"COMPLEMENTO", "Complemento"},
                                                           {"OBSERVACAO_MOSTRAR", "Observação"}};
    for (const auto& [campo, titulo] : colunas) DBGrid4->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), 90);
    // Columns are addressed by position from 0: 4 is the description and 6 the shortened
    // observation. DBGrid4CellClick also tests for 4, so a column added before these shifts all
    // three places.
    DBGrid4->Columns(4).setWidth(200);
    DBGrid4->Columns(6).setWidth(260);
    DBGrid4->OnCellClick = [this](ui::GridColumn& c) { DBGrid4CellClick(c.Index()); };
    b_add_ocorrencia = new ui::SpeedButton(TabSheet5, QStringLiteral("b_add_ocorrencia"), QStringLiteral("Adiciona"));
    b_del_ocorrencia = new ui::SpeedButton(TabSheet5, QStringLiteral("b_del_ocorrencia"), QStringLiteral("Exclui"));
    b_add_ocorrencia->OnClick = [this](QObject* s) { b_add_ocorrenciaClick(s); };
    b_del_ocorrencia->OnClick = [this](QObject* s) { b_del_ocorrenciaClick(s); };
    auto* menu = new ui::PopupMenu(DBGrid4, QStringLiteral("PopupMenu3"));
    Adiciona2 = new ui::MenuItem(menu, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
    Exclui2 = new ui::MenuItem(menu, QStringLiteral("Exclui2"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The buttons carry the lock on this tab. The menu items test them because their shortcuts
    // would otherwise work while the button is disabled.
    Adiciona2->OnClick = [this](QObject*) {
        if (b_add_ocorrencia->isEnabled()) b_add_ocorrenciaClick(b_add_ocorrencia);
    };
    Exclui2->OnClick = [this](QObject*) {
        if (b_del_ocorrencia->isEnabled()) b_del_ocorrenciaClick(b_del_ocorrencia);
    };
    DBGrid4->setPopupMenu(menu);
    auto* l = new QHBoxLayout(TabSheet5);
    l->addWidget(DBGrid4, 1);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(b_add_ocorrencia);
    botoes->addWidget(b_del_ocorrencia);
    botoes->addStretch(1);
    l->addLayout(botoes);
}

// Stores the title where needed, lets the dialog add the occurrence, then rereads the title and
// the list. The title ends in edit mode.
void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick(QObject*) {
    db::Query& t = titulo();
    // The reload below drops whatever is pending on the title, so edits to a title without
    // DATA_BAIXA are saved first. Grava is followed by Edit to go on editing.
    if (campo("DATA_BAIXA").IsNull() && t.State() == db::DataSetState::Edit) {
        Grava();
        t.Edit();
    }
    // A new title must be stored before an occurrence can refer to its key. After the block above
    // the state is Edit, so the title is not saved twice.
    if (t.State() == db::DataSetState::Insert) {
        Grava();
        t.Edit();
    }
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(*Q_HistoricoOcorrencia);
    RecarregaTituloPagar();
    if (!emEdicao()) t.Edit();
    // Reopening fetches the joined description and logistics columns for the new row, which the
    // insert alone does not supply.
    Q_HistoricoOcorrencia->Close();
    Q_HistoricoOcorrencia->Open();
}

// Checks the rights, saves the title, checks the logistics link and only then deletes. The query's
// before-delete adds its own refusals during ExcluiRegistro.
void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick(QObject*) {
    db::Query& h = *Q_HistoricoOcorrencia;
    if (!h.Active() || h.IsEmpty()) return;
    // Two rights in one row: the employee's general right to delete occurrences, and the user's
    // right on this kind. The employee is found by the database session user.
    consultas::Consulta direitos(QStringLiteral(
        "SELECT  PERMITE_EXCLUIR_OCORRENCIA,\n"
        "        palun_fin.pkg_ocorrencia_pagar.PERMISSAO_USUARIO(:ID_OCORRENCIA_PAGAR) PERMISSAO_USUARIO\n"
        "  FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)"));
    direitos.ParamByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).setValue(h.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    direitos.Open();
    // A session user with no employee row is refused just like one whose flag is 0 or null.
    if (direitos.IsEmpty() || direitos.FieldByName(QStringLiteral("PERMITE_EXCLUIR_OCORRENCIA")).AsFloat() == 0)
        recusa(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"), ui::mtInformation);
    if (direitos.FieldByName(QStringLiteral("PERMISSAO_USUARIO")).AsFloat() == 0)
        recusa(QStringLiteral("Operação não permitida! Usuário: \"") + UsuarioBanco()
                   + QStringLiteral("\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"),
               ui::mtError);
    db::Query& t = titulo();
    // Same reason as when adding: the reload after the deletion would discard unsaved edits.
    if (campo("DATA_BAIXA").IsNull() && t.State() == db::DataSetState::Edit) {
        Grava();
        t.Edit();
    }
    const db::Field& logistica = h.FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA"));
    // An occurrence that came from logistics has to be deleted on that screen. A null or 0 id
    // counts as no link. The title may already have been saved above, and a refusal here does not
    // undo that.
    if (!logistica.IsNull() && logistica.AsFloat() > 0)
        recusa(QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (") + logistica.AsString()
                   + QStringLiteral("). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."),
               ui::mtInformation);
    F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(h);
    RecarregaTituloPagar();
    if (!emEdicao()) t.Edit();
}

// Fills in what the user does not type, as soon as the row is created. The dialog adds the kind,
// complement and observation.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterInsert(db::DataSet& d) {
    // The number is drawn at insertion, so a cancelled row leaves a gap in the sequence.
    d.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).setAsFloat(ProximaSequencia(QStringLiteral("palun_fin.sq_historico_ocorrencia")));
    d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    d.FieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    // One reading of the server clock serves both fields, so they cannot fall on different days.
    // At 14:30, DATA gets the day alone and DATA_CRIACAO the day with 14:30, which the deletion
    // order depends on.
    const core::TDateTime agora = DataHoraServidor();
    d.FieldByName(QStringLiteral("DATA")).setAsDateTime(agora.datePart());
    d.FieldByName(QStringLiteral("DATA_CRIACAO")).setAsDateTime(agora);
}

// Last check before the row is accepted. It repeats the dialog's permission test, because a row
// can be posted without the code field having been left, and an abort here stops the post.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforePost(db::DataSet& d) {
    consultas::Consulta tipo(QStringLiteral(
        "SELECT /*PRG #4044*/ tipo_complemento, descricao, campo_modificacao, complemento tem_complemento,\n"
        "       palun_fin.pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) permissao_usuario\n"
        "  FROM palun_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = :codigo"));
    tipo.ParamByName(QStringLiteral("codigo")).setValue(d.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    tipo.Open();
    if (!tipo.IsEmpty() && tipo.FieldByName(QStringLiteral("PERMISSAO_USUARIO")).AsFloat() == 0) {
        ui::MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"") + UsuarioBanco()
                           + QStringLiteral("\", não tem permissão na oocorrencia a pagar: \"")
                           + tipo.FieldByName(QStringLiteral("DESCRICAO")).AsString() + QStringLiteral("\".  Por favor, verifique!"),
                       ui::mtError, ui::mbOK);
        focaOcorrencia();
        core::Abort();
    }
    // This holds for every kind, including those without a complement: the "." the dialog writes
    // for them passes, while blanks alone do not.
    if (d.FieldByName(QStringLiteral("COMPLEMENTO")).AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Por Favor informe o Complemento!"), ui::mtWarning, ui::mbOK);
        focaOcorrencia();
        core::Abort();
    }
}

// Sums up the title, not the occurrence just posted, in Log_Palun of the title form. Null dates
// leave their place empty and amounts carry two decimals.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterPost(db::DataSet&) {
    if (!F_Titulo_Pagar) return;
    F_Titulo_Pagar->Log_Palun = QStringLiteral("Chave: ") + campo("SEQUENCIAL_TITULO_PAGAR").AsString()
                                + QStringLiteral("; Emissao: ") + dataTexto(campo("DATA_EMISSAO"))
                                + QStringLiteral("; Vencimento: ") + dataTexto(campo("DATA_VENCIMENTO"))
                                + QStringLiteral("; Valor: ") + core::FormatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR").AsFloat())
                                + QStringLiteral("; Baixa: ") + dataTexto(campo("DATA_BAIXA"))
                                + QStringLiteral("; Valor Pago: ")
                                + core::FormatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR_PAGO").AsFloat())
                                + QStringLiteral("; Local de cobrança: ") + campo("CODIGO_EMPRESA_LOCAL").AsString();
}

// Two rules can stop a deletion: the occurrence was generated automatically, or a newer one that
// updates the title has to go first.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete(db::DataSet& d) {
    // All three marks are needed: a linked entry note, origin A and an observation starting with
    // "(CVF)". An observation with that prefix typed by hand is not enough.
    if (!d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull()
        && d.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A")
        && d.FieldByName(QStringLiteral("OBSERVACAO")).AsString().left(5) == QLatin1String("(CVF)"))
        recusa(QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. "
                              "Por favor verifique."),
               ui::mtError);
    db::Connection& c = titulo().database().connection();
    const db::Variant atualiza =
        db::selectValue(c, QStringLiteral("SELECT /*PRG #4044*/ atualiza_titulo FROM palun_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = :1"),
                        {d.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value()});
    // Kinds that do not update the title may go in any order. A kind that is not found, or has no
    // flag, is treated the same way.
    if (core::VarIsNull(atualiza) || core::VarToFloat(atualiza) != 1) return;
    // Finds the newest of this title's occurrences that update it. With two such rows from 10:00
    // and 11:00 and a plain one from 12:00, the result is 11:00: that row may go, the 10:00 one is
    // refused until then, and the 12:00 one already returned above.
    const db::Variant ultima = db::selectValue(
        c,
        QStringLiteral("SELECT /*PRG #4044*/ MAX(data_criacao) ult_data_criacao\n"
                       "  FROM palun_fin.historico_ocorrencia h, palun_fin.ocorrencia_pagar o\n"
                       " WHERE h.id_ocorrencia_pagar = o.id_ocorrencia_pagar AND o.atualiza_titulo = 1\n"
                       "   AND h.sequencial_titulo_pagar = :1"),
        {campo("SEQUENCIAL_TITULO_PAGAR").Value()});
    const db::Field& criacao = d.FieldByName(QStringLiteral("DATA_CRIACAO"));
    // The comparison is exact, so DATA_CRIACAO must keep its full time. A row without a creation
    // date is refused as soon as a dated one exists.
    if (!core::VarIsNull(ultima) && (criacao.IsNull() || core::VarToDateTime(ultima).value != criacao.AsDateTime().value))
        recusa(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
                              "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
                              "excluída."),
               ui::mtError);
}

// A click on column 4 opens the shortened observation in a window of its own; empty texts and
// other columns do nothing.
void TF_Titulo_Pagar_Detalhe::DBGrid4CellClick(int Column) {
    if (Column != 4 || !Q_HistoricoOcorrencia->Active() || Q_HistoricoOcorrencia->IsEmpty()) return;
    const QString texto = Q_HistoricoOcorrencia->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR")).AsString();
    if (texto.isEmpty()) return;
    // Ties the window's life to this scope, so it is freed even when ShowModal raises. The global
    // pointer is cleared before the free, so it never points at a destroyed form.
    struct Janela {
        Janela() { F_Titulo_Pagar_Ocorrencia = ui::CreateForm<TF_Titulo_Pagar_Ocorrencia>(); }
        ~Janela() {
            TF_Titulo_Pagar_Ocorrencia* f = F_Titulo_Pagar_Ocorrencia;
            F_Titulo_Pagar_Ocorrencia = nullptr;
            ui::Free(f);
        }
    } janela;
    F_Titulo_Pagar_Ocorrencia->mObservacao->addLine(texto);
    F_Titulo_Pagar_Ocorrencia->ShowModal();
    // A row that was only being browsed is left in Edit once the window closes.
    if (Q_HistoricoOcorrencia->State() == db::DataSetState::Browse) Q_HistoricoOcorrencia->Edit();
}

// Brings the title row in line with the server after an occurrence was added or deleted there.
// Unsaved edits are lost, so callers save first what must survive. If the title is not found, the
// row and its edit state stay as they are, but the costs and the locks below are still handled.
void TF_Titulo_Pagar_Detalhe::RecarregaTituloPagar() {
    db::Query& t = titulo();
    consultas::Consulta q(kRecarrega);
    q.ParamByName(QStringLiteral("sequencial_titulo_pagar")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    q.Open();
    if (!q.IsEmpty()) {
        // The stored values become the row's values as read: nothing is written and nothing is
        // left pending (a change not yet stored gives way to what the server holds).
        const bool editando = emEdicao();
        // The open edit is cancelled first, then the posted but unapplied changes, so the refresh
        // lands on a row with nothing pending. Its values are matched by column name, which is why
        // kRecarrega names its computed columns as the title query does.
        if (editando) t.Cancel();
        if (t.UpdatesPending()) t.CancelUpdates();
        t.RefreshRecordByName(q);
        // Back in edit before any control is locked: a header field losing the focus checks the row.
        if (editando) t.Edit();
    }
    reabreCustos();
    // Unless the entry-note form is open, the header fields are locked and TabSheet6 and Label32
    // hidden. Nothing here enables them again.
    if (!F_Nota_Entrada_Detalhe_Novo) {
        for (QWidget* w : std::initializer_list<QWidget*>{RG_Origem, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2,
                                                          DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor})
            w->setEnabled(false);
        TabSheet6->setTabVisible(false);
        Label32->setVisible(false);
    }
}
