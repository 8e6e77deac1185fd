// The header of the payable-title detail: company, species, number, supplier, place of
// collection, contract and enrolment lookups, and the origin group with its side effects.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QHash>

namespace titulo_pagar {

// Runs the lookups and checks in the header of the payable title. ligaCabecalho ties each edit and
// button to its handler. A code arrives either by typing or from a search button: escolhe writes
// the picked code into the title's row and, for most edits, calls the same exit handler that a
// typed code goes through, so the checks and the descriptions sit in the exits. The exits work on
// the row while it is being edited. The origin group decides which controls are shown or locked,
// and leaving the invoice origins unlinks the title's invoices in the database.
QString NormalizaNumeroTitulo(const QString& numero) {
    // Built once, on the first call, and shared by later calls. Each character in the left text
    // maps to the single one on the right, so the length of the number stays the same.
    static const QHash<QChar, QChar> troca = [] {
        QHash<QChar, QChar> t;
        const std::pair<const char*, char> grupos[] = {
            {"$@^`~ª´º", '.'},  {"ÀÁÂÃÄ", 'A'}, {"ÈÉÊË", 'E'}, {"ÌÍÎÏ", 'I'}, {"ÒÓÔÕÖ", 'O'}, {"ÙÚÛÜ", 'U'},
            {"àáâãä", 'a'},      {"èéêë", 'e'},  {"ìíîï", 'i'}, {"òóôõö", 'o'}, {"ùúûü", 'u'},
        };
        for (const auto& [de, para] : grupos)
            for (QChar c : QString::fromUtf8(de)) t.insert(c, QLatin1Char(para));
        return t;
    }();
    QString r = numero;
    // A character with no entry falls back to itself, so digits, plain letters and signs such as
    // the hyphen pass unchanged: "NF@12-É" becomes "NF.12-E".
    for (QChar& c : r) c = troca.value(c, c);
    return r;
}

}  // namespace titulo_pagar

namespace {

// Colours the control behind w, if it has one: the window colour when enabled, otherwise the given
// colour. It changes the colour alone, so the caller enables or disables the control itself.
void cor(QWidget* w, bool habilitado, const QColor& desabilitada = ui::clBtnFace) {
    if (auto* c = ui::controlOf(w)) c->setColor(habilitado ? ui::clWindow : desabilitada);
}

}  // namespace

// Must run after the controls exist, since it reads their pointers. It ties each edit to its
// search button and then sets the handlers; escolhe later calls these same OnExit handlers, so a
// check placed in an exit also covers a value picked in a search.
void TF_Titulo_Pagar_Detalhe::ligaCabecalho() {
    const std::pair<QWidget*, ui::SpeedButton*> buscas[] = {
        {DBEdit20, b_Empresa}, {DBEdit15, B_Especie}, {DBEdit2, b_Fornecedor}, {DBEdit13, B_Local},
        {DBEdit18, B_Contrato}, {dbdtDocumento, b_Matricula}, {DBEdit4, b_indice}, {DBEdit10, b_Banco},
    };
    for (const auto& [edit, botao] : buscas) ui::controlOf(edit)->setSearchButton(botao);
    DBEdit20->OnExit = [this](QObject* s) { DBEdit20Exit(s); };
    DBEdit13->OnExit = [this](QObject* s) { DBEdit13Exit(s); };
    DBEdit15->OnExit = [this](QObject* s) { DBEdit15Exit(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    DBEdit10->OnExit = [this](QObject* s) { DBEdit10Exit(s); };
    DBEdit18->OnExit = [this](QObject* s) { DBEdit18Exit(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    RG_Origem->OnEnter = [this](QObject* s) { RG_OrigemEnter(s); };
    // The order matters: RG_OrigemChange first shows or hides controls for the new origin, then
    // RG_OrigemClick applies locks and may ask for confirmation. On a refusal the second one
    // restores the old origin and calls RG_OrigemChange again itself.
    RG_Origem->OnClick = [this](QObject* s) {
        RG_OrigemChange(s);
        RG_OrigemClick(s);
    };
    RG_Origem->OnExit = [this](QObject* s) { RG_OrigemExit(s); };
    b_Empresa->OnClick = [this](QObject* s) { b_EmpresaClick(s); };
    B_Local->OnClick = [this](QObject* s) { B_LocalClick(s); };
    B_Especie->OnClick = [this](QObject* s) { B_EspecieClick(s); };
    b_Fornecedor->OnClick = [this](QObject* s) { b_FornecedorClick(s); };
    B_Contrato->OnClick = [this](QObject* s) { B_ContratoClick(s); };
    b_Matricula->OnClick = [this](QObject* s) { b_MatriculaClick(s); };
    b_Banco->OnClick = [this](QObject* s) { b_BancoClick(s); };
    b_indice->OnClick = [this](QObject* s) { b_indiceClick(s); };
}

// Looks the company up among the permitted ones and raises when the lookup gives null, so code
// after the call runs with a permitted company. Controle may be null; the exits here pass null and
// leave the focus alone.
void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(double Empresa, QWidget* Controle) {
    const bool existe = !db::selectValue(titulo().database().connection(),
                                         QStringLiteral("select codigo_empresa from palun.empresas_permitidas where codigo_empresa = :codigo_empresa"),
                                         {Empresa})
                             .isNull();
    if (existe) return;
    // Focus is moved before the exception, and just to a control that is visible and enabled,
    // because a hidden or disabled one cannot take it.
    if (Controle && Controle->isVisible() && Controle->isEnabled()) FocaControle(Controle);
    throw core::Exception(QStringLiteral("Empresa não permitida!"));
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(QObject*) {
    if (DBEdit20->text().trimmed().isEmpty() || !emEdicao()) return;
    // The check comes first, so a refused company raises before the collection place or the
    // company name is touched. Text that is not a number converts to 0 and is looked up as company
    // 0.
    VerificaEmpresaPermitida(DBEdit20->text().trimmed().toDouble(), nullptr);
    SugereEmpresaLocal();
    campo("RAZAO_SOCIAL_EMPRESA").setAsString(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                                         QStringLiteral("Codigo_Empresa"), {}, campo("CODIGO_EMPRESA").Value())
                                                  .toString());
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(QObject*) {
    if (DBEdit13->text().trimmed().isEmpty() || !emEdicao()) return;
    VerificaEmpresaPermitida(DBEdit13->text().trimmed().toDouble(), nullptr);
    campo("RAZAO_SOCIAL_LOCAL").setAsString(BuscaCampo(QStringLiteral("PALUN_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                                       QStringLiteral("Codigo_Empresa"), {}, campo("CODIGO_EMPRESA_LOCAL").Value())
                                                .toString());
}

// Applies the user's configured place of collection for the title's company, for origin "M" alone.
// A configured place locks the edit and its button; with none they are opened again. For other
// origins it returns at once and leaves the controls as they are.
void TF_Titulo_Pagar_Detalhe::SugereEmpresaLocal() {
    if (!MainTable || campo("ORIGEM").AsString() != QLatin1String("M")) return;
    consultas::Consulta q(QStringLiteral(
        "SELECT /*PRG #4044*/ p.codigo_empresa_local, e.razao_social\n"
        "  FROM palun_fin.parametro_local_cobranca p, palun_fis.empresa e\n"
        " WHERE p.codigo_empresa_local = e.codigo_empresa\n"
        "   AND p.codigo_empresa = :codigo_empresa\n"
        "   AND upper(p.usuario) = upper(USER)"));
    q.ParamByName(QStringLiteral("codigo_empresa")).setValue(campo("CODIGO_EMPRESA").Value());
    q.Open();
    if (!q.IsEmpty()) {
        // A place already on the title is kept: an existing title with place 7 still shows 7 when
        // the parameter says 3, while a title being inserted, or one whose place is 0, receives 3.
        // The lock below applies in both cases.
        if (titulo().State() == db::DataSetState::Insert || campo("CODIGO_EMPRESA_LOCAL").AsFloat() == 0) {
            // RG_OrigemClick can arrive here without the row being edited, and the two fields
            // below can be written only once it is.
            if (!emEdicao()) titulo().Edit();
            campo("CODIGO_EMPRESA_LOCAL").setValue(q.Fields(0).Value());
            campo("RAZAO_SOCIAL_LOCAL").setValue(q.Fields(1).Value());
        }
        DBEdit13->setEnabled(false);
        DBEdit13->setColor(ui::clMenu);
        B_Local->setEnabled(false);
    } else {
        DBEdit13->setEnabled(true);
        DBEdit13->setColor(ui::clWindow);
        B_Local->setEnabled(true);
    }
}

// The description found doubles as the proof of permission: it stays empty for a blank code and
// for a species not granted to the user, and both end in the same refusal.
void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(QObject*) {
    QString descricao;
    if (!DBEdit15->text().trimmed().isEmpty() && emEdicao()) {
        consultas::Consulta q(QStringLiteral(
            "SELECT E.DESCRICAO FROM PALUN_FIN.ESPECIE_TITULO E\n"
            " WHERE E.CODIGO_ESPECIE = :CODIGO\n"
            "   AND EXISTS (SELECT 1 FROM PALUN_FIN.ESPECIE_TITULO_USUARIO U\n"
            "                WHERE U.SEQUENCIAL_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)"));
        q.ParamByName(QStringLiteral("CODIGO")).setAsString(campo("CODIGO_ESPECIE").AsString());
        // The SQL compares the user name exactly as passed, so it goes in trimmed and in capitals;
        // a name in another case would match no grant.
        q.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco().trimmed().toUpper());
        q.Open();
        if (!q.IsEmpty()) descricao = q.Fields(0).AsString();
    }
    if (descricao.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), ui::mtInformation,
                       ui::mbOK);
        if (emEdicao()) {
            // The code and its description are cleared together, so the row does not keep a
            // description without its code.
            campo("CODIGO_ESPECIE").Clear();
            campo("DESCRICAO_ESPECIE_TITULO").Clear();
        }
        DBEdit15->clear();
        // The message has already been shown; the abort just stops the exit, so the description
        // below is never written for a refused species.
        core::Abort();
    }
    campo("DESCRICAO_ESPECIE_TITULO").setAsString(descricao);
}

// Fills the supplier's name, tax number and person type from the code, then refuses an inactive
// entity or a blocked supplier. The fields are written before the two checks, so they already hold
// the supplier's data when a refusal comes.
void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(QObject*) {
    if (DBEdit2->text().trimmed().isEmpty() || !emEdicao()) return;
    // Two different values are called situacao here. The WHERE tests the stored column, because a
    // select alias is not visible there, while the selected one is the result of the
    // SITUACAO_FORNECEDOR function, read further down for the block.
    consultas::Consulta q(QStringLiteral(
        "select /*PRG #4044*/ codigo_fornecedor, razao_social, cgc, PALUN_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) situacao,\n"
        "       tipo_pessoa, id_entidade\n"
        "  from palun_mat.fornecedor\n"
        " where codigo_fornecedor = :codigo_fornecedor and situacao = 'A'"));
    q.ParamByName(QStringLiteral("codigo_fornecedor")).setValue(campo("CODIGO_FORNECEDOR").Value());
    q.Open();
    // No active supplier with this code: the name is blanked and the exit ends without a message.
    if (q.IsEmpty()) {
        campo("RAZAO_SOCIAL_FORNECEDOR").Clear();
        return;
    }
    campo("RAZAO_SOCIAL_FORNECEDOR").setValue(q.FieldByName(QStringLiteral("razao_social")).Value());
    campo("CGC_FORNECEDOR").setValue(q.FieldByName(QStringLiteral("cgc")).Value());
    campo("TIPO_PESSOA_FORNECEDOR").setValue(q.FieldByName(QStringLiteral("tipo_pessoa")).Value());
    const db::Field& entidade = q.FieldByName(QStringLiteral("id_entidade"));
    // The entity is tested only when the supplier has one; a supplier with a null id_entidade goes
    // straight on to the block check.
    if (!entidade.IsNull() && EntidadeAtiva(entidade.AsFloat()) == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (q.FieldByName(QStringLiteral("situacao")).AsString() == QLatin1String("B")) {
        Recusa(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"), QStringLiteral("Fornecedor bloqueado"),
               ui::MB_ICONWARNING | ui::MB_OK, nullptr);
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(QObject*) {
    if (DBEdit10->text().trimmed().isEmpty() || !emEdicao()) return;
    campo("NOME_BANCO").setAsString(
        BuscaCampo(QStringLiteral("PALUN_FIN.Banco"), QStringLiteral("Nome"), QStringLiteral("Codigo_Banco"), {}, campo("CODIGO_BANCO").Value())
            .toString());
}

// Checks that the contract fits the title's supplier, for origin "T" with a contract filled in. It
// reads the row and writes nothing, so unlike its neighbours it also runs when the row is not
// being edited.
void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(QObject*) {
    if (RG_Origem->Value() != QLatin1String("T") || DBEdit18->text().trimmed().isEmpty()) return;
    // A contract without a supplier takes the title's own through nvl and so fits anyone: with
    // title supplier 50, a null gives 50 = 50 and passes, while a contract of supplier 30 gives 30
    // = 50 and is refused. With no supplier on the title the comparison is null, so no contract is
    // accepted; the supplier has to be filled in first.
    const bool pertence = !db::selectValue(titulo().database().connection(),
                                           QStringLiteral("select /*PRG #4044*/ c.id_contrato\n"
                                                          "  from palun_fin.contrato c\n"
                                                          " inner join palun_fin.tipo_contrato t on t.id_tipo_contrato = c.id_tipo_contrato\n"
                                                          " where t.tipo in ('FO','DP','CG')\n"
                                                          "   and c.id_contrato = :p_id_contrato\n"
                                                          "   and nvl(c.codigo_fornecedor, :p_fornecedor) = :p_fornecedor"),
                                           {campo("ID_CONTRATO").Value(), campo("CODIGO_FORNECEDOR").Value(),
                                            campo("CODIGO_FORNECEDOR").Value()})
                               .isNull();
    if (pertence) return;
    ui::MessageDlg(QStringLiteral("Este contrato não pertence a este fornecedor !"), ui::mtWarning, ui::mbOK);
    core::Abort();
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(QObject*) {
    if (!emEdicao()) return;
    const QString normalizado = titulo_pagar::NormalizaNumeroTitulo(DBEdit1->text());
    // The field is written only when the text differs, so just passing through the edit does not
    // mark the number as changed.
    if (normalizado != campo("NUMERO_TITULO").AsString()) campo("NUMERO_TITULO").setAsString(normalizado);
}

// Keeps the position held when the group gains focus, which RG_OrigemClick uses to go back.
// Entering at 0, clicking 1 and then declining on 4 returns to 0, not to 1.
void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(QObject*) { oldOrigem = RG_Origem->ItemIndex(); }

// Sets visibility alone, from the origin's letter, and writes nothing to the row, so it can be
// called again at will; RG_OrigemClick does so after putting an origin back.
void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(QObject*) {
    const QString origem = RG_Origem->Value();
    const bool nota = origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
    Label32->setVisible(nota);
    TabSheet6->setTabVisible(nota);
    // The contract controls need origin "T" and a CONTRATO_CAMBIO of 0. RG_OrigemExit repeats this
    // condition before it sends the focus there, so the two must change together.
    const bool contrato = origem == QLatin1String("T") && MainTable && campo("CONTRATO_CAMBIO").AsFloat() == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{Label40, DBEdit18, B_Contrato}) w->setVisible(contrato);
    const bool academico = origem == QLatin1String("C");
    for (QWidget* w : std::initializer_list<QWidget*>{lblDocumento, dbdtDocumento, b_Matricula}) w->setVisible(academico);
}

// Works by position where RG_OrigemChange works by letter; position 0 is "M". Positions 0 to 2
// carry invoices and lock the company, and the later ones may lead to unlinking the invoices.
// Changing the order of the group's items breaks this method and the fixed positions in the two
// methods that limit the origins.
void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(QObject*) {
    const int indice = RG_Origem->ItemIndex();
    bool nota = false, empresa = true;
    if (indice == 0) {
        nota = true;
        empresa = false;
        // SugereEmpresaLocal, called below, reads the ORIGEM field and not the group, so the field
        // has to hold "M" by then. An equal value is not written again.
        if (emEdicao() && campo("ORIGEM").AsString() != QLatin1String("M")) campo("ORIGEM").setAsString(QStringLiteral("M"));
    } else if (indice == 1 || indice == 2) {
        nota = true;
        empresa = false;
    }
    TabSheet6->setTabVisible(nota);
    DBEdit20->setEnabled(empresa);
    // For an existing title under edit the replication setting has the last word and overrides the
    // lock chosen by origin: 1 locks the company and its button, while any other value, or a null
    // read as 0, opens them, even at position 0.
    if (titulo().State() == db::DataSetState::Edit) {
        const bool replica = core::VarToFloat(BuscaConfiguracao(QStringLiteral("utiliza_replicacao_dados")).isNull()
                                                  ? QVariant(0)
                                                  : BuscaConfiguracao(QStringLiteral("utiliza_replicacao_dados")))
                             == 1;
        DBEdit20->setEnabled(!replica);
        DBEdit20->setReadOnly(replica);
        b_Empresa->setEnabled(!replica);
    }
    // The colours follow the final enabled state, so they are set after both rules above have run.
    cor(DBEdit2, DBEdit2->isEnabled());
    cor(DBEdit20, DBEdit20->isEnabled());
    SugereEmpresaLocal();
    // Only positions 3 and up with at least one invoice loaded go on to the question; in the other
    // cases there is nothing to unlink.
    if (indice <= 2 || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty()) return;
    if (ui::MessageDlg(QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"), ui::mtWarning,
                       ui::mbYes | ui::mbNo)
        != ui::mrYes) {
        // The previous origin back, and the click ends here.
        if (emEdicao()) campo("ORIGEM").setAsString(RG_Origem->Values().value(oldOrigem));
        RG_Origem->setItemIndex(oldOrigem);
        // RG_OrigemChange has already run for the refused origin, so the visibility is worked out
        // again for the restored one.
        RG_OrigemChange(RG_Origem);
        RG_Origem->update();
        if (RG_Origem->CanFocus()) FocaControle(RG_Origem);
        core::Abort();
    }
    // Both writes or neither: the title keeps its invoice while its due dates are kept.
    db::Database& base = titulo().database();
    // When the caller already has a transaction open, the two writes join it and the commit or
    // rollback is left to that caller; only a transaction started here is ended here.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        const QList<db::Variant> chave = {campo("SEQUENCIAL_TITULO_PAGAR").Value()};
        // Both statements go straight to the database by the title's key and do not wait for the
        // title's row to be posted.
        db::execSql(base.connection(),
                    QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                    chave);
        db::execSql(base.connection(),
                    QStringLiteral("DELETE FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"), chave);
        if (propria) base.Commit();
    } catch (...) {
        // The transaction may already be gone when the error comes, so it is tested before the
        // rollback. The error is then passed on, and the reopening below is skipped.
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
    // The loaded rows date from before the delete; closing and opening again reads the current
    // ones.
    Q_NotaEntrada->Close();
    Q_NotaEntrada->Open();
}

// Takes the user on to the contract when its edit can receive focus; in the other cases the normal
// tab order holds.
void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(QObject*) {
    if (RG_Origem->Value() == QLatin1String("T") && MainTable && campo("CONTRATO_CAMBIO").AsFloat() == 0 && DBEdit18->CanFocus())
        FocaControle(DBEdit18);
}

// For a title whose origin is "D" or "P", leaves position 3 as the one choice in the group. It
// acts only while the main title window is visible and a row source exists.
void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso() {
    if (!F_Titulo_Pagar || !F_Titulo_Pagar->isVisible() || !MainTable) return;
    const QString origem = campo("ORIGEM").AsString();
    if (origem != QLatin1String("D") && origem != QLatin1String("P")) return;
    for (int i : {0, 1, 2, 4, 5, 6}) RG_Origem->setItemEnabled(i, false);
    RG_Origem->setItemEnabled(3, true);
}

// Opens a limited set of fields of a "P" title under edit while its approval status is "N" or "V";
// for other states it returns without touching a control, so locks set earlier stay. The origin
// group is enabled as a whole, but with position 3 as its one choice.
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao() {
    if (titulo().State() != db::DataSetState::Edit || RG_Origem->Value() != QLatin1String("P")) return;
    const QString situacao = campo("SITUACAO_APROVACAO").AsString();
    if (situacao != QLatin1String("N") && situacao != QLatin1String("V")) return;
    for (QWidget* w : std::initializer_list<QWidget*>{DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15}) {
        w->setEnabled(true);
        cor(w, true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{B_Especie, b_adiciona, b_modifica, b_exclui}) w->setEnabled(true);
    DBMemo1->setReadOnly(false);
    DBMemo2->setReadOnly(false);
    RG_Origem->setEnabled(true);
    for (int i : {0, 1, 2, 4, 5, 6}) RG_Origem->setItemEnabled(i, false);
    RG_Origem->setItemEnabled(3, true);
}

// ---- searches

namespace {

// Focus on the edit, the search, then the value into the field and the edit's exit once.
void escolhe(TF_Titulo_Pagar_Detalhe& d, QWidget* edit, const char* nome, const db::Variant& valor, bool saida) {
    // A null means that nothing was picked: the row stays as it was and is not even put into edit.
    if (core::VarIsNull(valor)) return;
    db::Field& f = d.MainTable->FieldByName(QLatin1String(nome));
    // Most exits return at once when the row is not being edited, so without this the picked code
    // would get neither check nor description.
    if (d.MainTable->State() != db::DataSetState::Edit && d.MainTable->State() != db::DataSetState::Insert) d.MainTable->Edit();
    f.setValue(valor);
    // Called after the value is written, because the exits read the code back from the row. An
    // edit with no exit set is skipped.
    if (saida)
        if (auto* c = ui::controlOf(edit); c && c->OnExit) c->OnExit(edit);
}

// Runs a search in the shared F_PesquisaGlobal window, so each call sets the text, result column
// and word search anew rather than inheriting those of the last search. Parameters come after the
// text that declares them. resultado counts columns from 1: in the species search, 2 is the code,
// after the description.
db::Variant pesquisaSimples(const QString& sql, int resultado, bool palavra, const QList<std::pair<QString, db::Variant>>& parametros = {}) {
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(sql);
    for (const auto& [nome, valor] : parametros) F_PesquisaGlobal->Query->ParamByName(nome).setValue(valor);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

// Shared by the company and the collection place. It lists companies from the same table that
// VerificaEmpresaPermitida reads, so a picked company passes the check in the exit.
const QString kEmpresas = QStringLiteral(
    "SELECT /*PRG #4044*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\"\n"
    "  FROM PALUN_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM PALUN.EMPRESAS_PERMITIDAS P)");

}  // namespace

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(QObject*) {
    FocaControle(DBEdit20);
    escolhe(*this, DBEdit20, "CODIGO_EMPRESA", F_PesquisaGlobal5->Open(kEmpresas, 1, 2, 1, pgWordSearch, {}), true);
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(QObject*) {
    FocaControle(DBEdit13);
    escolhe(*this, DBEdit13, "CODIGO_EMPRESA_LOCAL", F_PesquisaGlobal5->Open(kEmpresas, 1, 2, 1, pgWordSearch, {}), true);
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(QObject*) {
    FocaControle(DBEdit15);
    // The list has the same EXISTS condition and the same user name in capitals as DBEdit15Exit,
    // so what is offered here is also accepted there; change the two together.
    escolhe(*this, DBEdit15, "CODIGO_ESPECIE",
            pesquisaSimples(QStringLiteral("SELECT /*PRG #4044*/ E.descricao \"Descrição\", E.Codigo_especie \"Código\"\n"
                                           "  FROM PALUN_FIN.ESPECIE_TITULO E\n"
                                           " WHERE EXISTS (SELECT 1 FROM PALUN_FIN.ESPECIE_TITULO_USUARIO U\n"
                                           "                WHERE U.SEQUENCIAL_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO\n"
                                           "                  AND U.USUARIO = :USUARIO)\n"
                                           " ORDER BY E.descricao"),
                            2, false, {{QStringLiteral("USUARIO"), UsuarioBanco().trimmed().toUpper()}}),
            true);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(QObject*) {
    FocaControle(DBEdit2);
    // The inner join leaves out suppliers without an entity, although DBEdit2Exit accepts their
    // code when typed. Blocked suppliers are not filtered here and are caught by that exit.
    const QString sql = QStringLiteral(
        "SELECT /*PRG #4044*/ F.razao_social \"Nome\", F.codigo_fornecedor \"Código\", F.cgc \"CNPJ\", F.nome_fantasia \"Nome Fantasia\"\n"
        "  FROM PALUN_MAT.Fornecedor F\n"
        " INNER JOIN palun_ven.v_entidade e ON e.id_entidade = F.id_entidade\n"
        " WHERE F.situacao = 'A'");
    escolhe(*this, DBEdit2, "CODIGO_FORNECEDOR", F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, {}), true);
}

void TF_Titulo_Pagar_Detalhe::B_ContratoClick(QObject*) {
    FocaControle(DBEdit18);
    // The supplier is a number of the row, written as a number.
    const QString fornecedor = QString::number(qint64(campo("CODIGO_FORNECEDOR").AsFloat()));
    // One arg call fills both places of %1: supplier 50 gives NVL(C.codigo_fornecedor, 50) = 50,
    // which lets in that supplier's contracts and those with none. For the latter, the name shown
    // is that of the contract type's supplier.
    const QString sql = QStringLiteral(
        "SELECT /*PRG #4044*/ C.codigo_empresa \"Empresa\", C.id_contrato \"Contrato\", F.razao_social \"Fornecedor\",\n"
        "       C.data_contrato \"Emissão\", C.data_vencimento \"Vencimento\", C.valor \"Valor\"\n"
        "  FROM palun_fin.contrato C\n"
        " INNER JOIN palun_fin.tipo_contrato T ON T.id_tipo_contrato = C.id_tipo_contrato\n"
        "  LEFT JOIN palun_mat.fornecedor F ON F.codigo_fornecedor = NVL(C.codigo_fornecedor, T.codigo_fornecedor_tit)\n"
        " WHERE T.tipo IN ('FO','DP','CG')\n"
        "   AND NVL(C.codigo_fornecedor, %1) = %1\n"
        " ORDER BY C.id_contrato").arg(fornecedor);
    // The exit is not called, since the search already applies the contract types and supplier
    // rule that DBEdit18Exit checks.
    escolhe(*this, DBEdit18, "ID_CONTRATO", F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, {}), false);
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(QObject*) {
    FocaControle(dbdtDocumento);
    const QString empresa = QString::number(qint64(campo("CODIGO_EMPRESA").AsFloat()));
    // The enrolments are limited to the title's company through the course, so the company has to
    // be on the row before the search.
    const QString sql = QStringLiteral(
        "SELECT /*PRG #4044*/ M.Id_Matricula \"Matricula\", M.ano \"Ano\", M.id_pessoa_matriculada \"Código\", P.Nome \"Aluno\",\n"
        "       M.Situacao \"Situação\"\n"
        "  FROM palun_acad.matricula M\n"
        " INNER JOIN palun_acad.pessoa P ON P.id_pessoa = M.id_pessoa_matriculada\n"
        " INNER JOIN palun_acad.serie S ON S.id_serie = M.id_serie\n"
        " INNER JOIN palun_acad.curso C ON C.id_curso = S.id_curso\n"
        " WHERE C.Codigo_Empresa = %1\n"
        " ORDER BY P.nome, M.ano").arg(empresa);
    const db::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 1, 1, pgWordSearch, {});
    // The null is tested before the conversion: as text it would become an empty string, which
    // escolhe would no longer see as "nothing picked" and would write over DOCUMENTO.
    if (!core::VarIsNull(escolhido)) escolhe(*this, dbdtDocumento, "DOCUMENTO", core::VarToStr(escolhido), false);
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick(QObject*) {
    FocaControle(DBEdit10);
    // This SQL carries a :wordsearch parameter that is not filled in here, so the word search is
    // switched on for the window, unlike in the species and index searches.
    escolhe(*this, DBEdit10, "CODIGO_BANCO",
            pesquisaSimples(QStringLiteral("SELECT /*PRG #4044*/ Nome \"Banco\", Codigo_Banco \"Código\" FROM PALUN_FIN.Banco\n"
                                           " WHERE nome like :wordsearch"),
                            2, true),
            true);
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick(QObject*) {
    FocaControle(DBEdit4);
    escolhe(*this, DBEdit4, "CODIGO_INDICE",
            pesquisaSimples(QStringLiteral("SELECT /*PRG #4044*/ descricao \"Descricao\", codigo_indice \"Código\" FROM PALUN_FIN.Indice"), 2,
                            false),
            true);
}
