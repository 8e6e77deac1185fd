// Header fields of the invoice detail: company, requester, currency, product reception and the
// two dates. Each code edit has its search button (F3), and its exit checks the code and fills
// the description in the list's cached row.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <initializer_list>
#include <utility>

namespace {

using apoio_formulario::Valores;
using apoio_formulario::PesquisaGlobal;

// A control that cannot take the focus is skipped without an error, so callers can go on to their
// message or search whatever state the screen is in.
void focaSePuder(ui::Control* c) {
    if (c->CanFocus()) c->SetFocus();
}

// A search button re-enabled with its container may not change a field whose edit is locked.
bool editLiberado(QWidget* edit) { return edit->isEnabled() && !ui::controlOf(edit)->ReadOnly(); }

// Occurrence bulletins linked to the invoice (the bulletin group lists them in full).
const QString SqlBoletimComData = QStringLiteral(
    "SELECT COUNT(*) QTDE FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B WHERE B.OPERACAO <> 'R' "
    "AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");

}  // namespace

// Only pairs the edit with its button; the button's click handler is assigned apart, in
// ligaEventos.
void TF_Nota_Entrada_Detalhe_Novo::ligaBusca(ui::Control* edit, ui::SpeedButton* botao) { edit->setSearchButton(botao); }

// Connects the header controls to the methods below. The lambdas capture this, so the handlers are
// valid only while the form exists.
void TF_Nota_Entrada_Detalhe_Novo::ligaEventos() {
    b_empresa->OnClick = [this](QObject* s) { b_empresaClick(s); };
    DBEdit5->OnExit = [this](QObject* s) { DBEdit5Exit(s); };
    ligaBusca(DBEdit5, b_empresa);
    b_solicitante->OnClick = [this](QObject* s) { b_solicitanteClick(s); };
    DBEdit11->OnExit = [this](QObject* s) { DBEdit11Exit(s); };
    ligaBusca(DBEdit11, b_solicitante);
    b_moeda->OnClick = [this](QObject* s) { b_moedaClick(s); };
    DBEdit31->OnExit = [this](QObject* s) { DBEdit31Exit(s); };
    ligaBusca(DBEdit31, b_moeda);
    SpeedButton7->OnClick = [this](QObject* s) { SpeedButton7Click(s); };
    // Both buttons run the same reception search, and the result goes to DBEdit16 whichever one
    // was pressed.
    SpeedButton5->OnClick = [this](QObject* s) { SpeedButton7Click(s); };
    DBEdit16->OnExit = [this](QObject* s) { DBEdit16Exit(s); };
    DBDateEdit1->OnEnter = [this](QObject* s) { DBDateEdit1Enter(s); };
    DBDateEdit1->OnExit = [this](QObject* s) { DBDateEdit1Exit(s); };
    dbDataEmissao->OnEnter = [this](QObject* s) { dbDataEmissaoEnter(s); };
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
}

// True only when the invoice's category is found and its flag is 1. An invoice with no category
// matches no row, because a null never equals anything in SQL, so the answer is then false.
bool TF_Nota_Entrada_Detalhe_Novo::validar_emissao_compra() {
    auto q = consultas::Abre(QStringLiteral("select c.validar_emissao_ordem_compra from palun_mat.categoria_nota_entrada c "
                                 "where c.sequencial_categoria_entrada = :sequencial_categoria"),
                  {{QStringLiteral("sequencial_categoria"), campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()}});
    return !q->IsEmpty() && q->Fields(0).AsInteger() == 1;
}

// ---- company ----

void TF_Nota_Entrada_Detalhe_Novo::b_empresaClick(QObject*) {
    if (!editLiberado(DBEdit5)) return;
    focaSePuder(DBEdit5);
    // The number passed to PesquisaGlobal matches the position of the code column in the select: 1
    // here, 2 in the requester and currency searches, where the name or description comes first.
    // The flag after it is true just for the searches whose SQL has :wordsearch.
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("select codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from palun_fis.empresa "
                       "where palun.permissao_empresa(empresa.codigo_empresa) = 1"),
        1, false);
    // Nothing chosen: leave before the row is put in edit, so a cancelled search changes nothing.
    if (core::VarIsNull(v)) return;
    // The row must be in edit before the assignment, and DBEdit5Exit returns at once when it is
    // not.
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("CODIGO_EMPRESA")).setValue(v);
    // The focus is still on the edit, so its exit has not run for the chosen code; calling it here
    // applies the same check and fills the name, state and country.
    DBEdit5Exit(DBEdit5);
}

// Validates the company and copies its name, state and country into the row. An empty code finds
// no company either, so while the row is in edit the field cannot be left blank.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit5Exit(QObject*) {
    if (!emEdicao()) return;
    db::Field& codigo = campo(QStringLiteral("CODIGO_EMPRESA"));
    // The permission test of the search is repeated because a code can also be typed. The join to
    // PAIS is an inner one, so a company without a matching country ends in the same message as an
    // unknown one.
    auto q = consultas::Abre(QStringLiteral("SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM PALUN_FIS.EMPRESA E, PALUN_FIS.PAIS P "
                                 "WHERE E.ID_PAIS = P.ID_PAIS AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                                 "AND PALUN.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"),
                  {{QStringLiteral("CODIGO_EMPRESA"), codigo.Value()}});
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Empresa não permitida ou não cadastrada!"), ui::mtError, ui::mbOK);
        codigo.Clear();
        focaSePuder(DBEdit5);
        // Abort raises an exception, so the old description fields are not overwritten and a
        // calling click handler stops too.
        core::Abort();
    }
    campo(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).setValue(q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
    campo(QStringLiteral("UF_EMPRESA")).setValue(q->FieldByName(QStringLiteral("UF")).Value());
    campo(QStringLiteral("CODIGO_PAIS")).setValue(q->FieldByName(QStringLiteral("CODIGO_PAIS")).Value());
    atualizaPainelSefaz();
    // The access key was checked under the previous company. The remembered key and the error flag
    // are reset first, so the key's exit starts afresh instead of from the earlier result. A key
    // made only of spaces counts as absent.
    if (!campo(QStringLiteral("CHAVE_ACESSO_NFE")).AsString().trimmed().isEmpty()) {
        v_ChaveAcessoNfe.clear();
        ErroChaveAcessoSefaz = QStringLiteral("N");
        DBEdit_ChaveAcessoNFeExit(DBEdit_ChaveAcessoNFe);
    }
}

// ---- purchase-order requester ----

void TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick(QObject*) {
    if (!editLiberado(DBEdit11)) return;
    focaSePuder(DBEdit11);
    // The join keeps only employees whose entity appears in v_entidade. Whether that entity is
    // active is not tested here but in DBEdit11Exit, once one is chosen.
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("Select f.nome \"Nome\", f.codigo_funcionario \"Código\" from palun_rh.funcionario f, "
                       "palun_ven.v_entidade e where f.id_entidade = e.id_entidade and f.nome like :wordsearch"),
        2, true);
    if (core::VarIsNull(v)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("CODIGO_FUNCIONARIO")).setValue(v);
    DBEdit11Exit(DBEdit11);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit11Exit(QObject*) {
    // Writing the name needs the row in edit; a read-only form only shows it.
    if (!emEdicao()) return;
    const core::Variant codigo = campo(QStringLiteral("CODIGO_FUNCIONARIO")).Value();
    const core::Variant nome = BuscaCampo(QStringLiteral("palun_rh.funcionario"), QStringLiteral("nome"),
                                          QStringLiteral("codigo_funcionario"), {}, codigo);
    // Written even when the lookup found nothing, so the name of the previous code does not stay
    // beside the new one. An empty result then ends the method with no message.
    campo(QStringLiteral("NOME")).setValue(nome);
    if (core::VarIsNull(nome) || nome.toString().isEmpty()) return;
    const core::Variant entidade = BuscaCampo(QStringLiteral("palun_rh.funcionario"), QStringLiteral("id_entidade"),
                                              QStringLiteral("codigo_funcionario"), {}, codigo);
    // Zero means the entity is inactive. The code and name are already in the row at this point
    // and stay there; the abort only stops whoever called.
    if (EntidadeAtiva(entidade.toDouble()) == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro "
                                      "de Entidades! "),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
}

// ---- currency index ----

void TF_Nota_Entrada_Detalhe_Novo::b_moedaClick(QObject*) {
    if (!editLiberado(DBEdit31)) return;
    focaSePuder(DBEdit31);
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("SELECT descricao \"Descrição\", codigo_indice \"Código\" FROM PALUN_FIN.indice "), 2, false);
    if (core::VarIsNull(v)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("CODIGO_INDICE")).setValue(v);
    DBEdit31Exit(DBEdit31);
}

// Only refreshes the description. Unlike the company's exit, it shows no message and does not
// clear the code when the lookup finds nothing.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit31Exit(QObject*) {
    if (!emEdicao()) return;
    campo(QStringLiteral("DESCRICAO_INDICE"))
        .setValue(BuscaCampo(QStringLiteral("palun_fin.indice"), QStringLiteral("descricao"), QStringLiteral("codigo_indice"),
                             {}, campo(QStringLiteral("CODIGO_INDICE")).Value()));
}

// ---- product reception ----

namespace {

// Receptions of the supplier's entity in the company for which no invoice exists yet.
const QString SqlRecepcaoLivre = QStringLiteral(
    "FROM palun_ven.recepcao_produto r "
    "WHERE NOT EXISTS (SELECT 1 FROM palun_mat.nota_entrada n WHERE n.nota_entrada = r.numero_nota_entrada "
    "AND n.serie = r.serie) "
    "AND r.codigo_empresa = :codigo_empresa AND r.id_entidade = :id_entidade ");
// Kept apart from the previous condition, which compares number and series, because this one looks
// at the link by reception id. DBEdit16Exit leaves it out when the invoice keeps its own
// reception. Both pieces rely on the alias r and are joined as plain text, so the spaces at their
// ends matter.
const QString SqlRecepcaoSemOutraNota = QStringLiteral(
    "AND NOT EXISTS (SELECT 1 FROM palun_mat.nota_entrada n2 WHERE n2.id_recepcao_produto = r.id_recepcao_produto) ");

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton7Click(QObject*) {
    if (!editLiberado(DBEdit16)) return;
    focaSePuder(DBEdit16);
    // Receptions are stored by entity while the invoice holds a supplier code, so the code is
    // translated first.
    const core::Variant entidade = BuscaCampo(QStringLiteral("palun_mat.fornecedor"), QStringLiteral("id_entidade"),
                                              QStringLiteral("codigo_fornecedor"), {},
                                              campo(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    // The company and the entity are bound; the first-generation dialog keeps its caller's parameters.
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("SELECT r.id_recepcao_produto \"Código Recepção\", r.data_recepcao \"Data\", "
                       "r.numero_romaneio \"Nº Romaneio\" ") +
            SqlRecepcaoLivre + SqlRecepcaoSemOutraNota +
            QStringLiteral("AND TO_CHAR(r.numero_romaneio) LIKE :wordsearch ORDER BY r.id_recepcao_produto"),
        1, true,
        {{QStringLiteral("codigo_empresa"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()},
         {QStringLiteral("id_entidade"), entidade}});
    if (core::VarIsNull(v)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("ID_RECEPCAO_PRODUTO")).setValue(v);
    DBEdit16Exit(DBEdit16);
}

// Unlike the other exits, this one also checks when the row is not in edit, which is why the field
// is cleared below only under emEdicao. An empty reception is accepted.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit16Exit(QObject*) {
    db::Field& recepcao = campo(QStringLiteral("ID_RECEPCAO_PRODUTO"));
    if (recepcao.IsNull()) return;
    const core::Variant entidade = BuscaCampo(QStringLiteral("palun_mat.fornecedor"), QStringLiteral("id_entidade"),
                                              QStringLiteral("codigo_fornecedor"), {},
                                              campo(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    // A reception the invoice already carried may stay: only a new or changed one must be free.
    const bool nova = emInsercao() || recepcao.Value() != recepcao.OldValue();
    // With 10 stored and 10 still in the field, nova is false and the link test is left out, since
    // the invoice's own link would otherwise reject it. Changing it to 12, or inserting a new
    // invoice, adds the test. Company and entity must match in both cases.
    auto q = consultas::Abre(QStringLiteral("SELECT r.id_recepcao_produto ") + SqlRecepcaoLivre +
                      (nova ? SqlRecepcaoSemOutraNota : QString()) +
                      QStringLiteral("AND r.id_recepcao_produto = :id_recepcao_produto"),
                  {{QStringLiteral("codigo_empresa"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()},
                   {QStringLiteral("id_entidade"), entidade},
                   {QStringLiteral("id_recepcao_produto"), recepcao.Value()}});
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Recepção do Produto não informada no Sistema!"), ui::mtWarning, ui::mbOK);
        if (emEdicao()) recepcao.Clear();
        focaSePuder(DBEdit16);
        core::Abort();
    }
}

// ---- dates ----

namespace {

// The date may not change once an occurrence bulletin of a printed return is linked.
bool dataPresaPorBoletim(TF_Nota_Entrada_Detalhe_Novo& f, db::Query& lista) {
    // The two tests on values already loaded come first, so the bulletin count is queried only
    // when the option is on and the invoice has IMPRIME_NOTA equal to 1.
    if (f.FsolicitarBoletimOcorrencia != 1) return false;
    if (lista.FieldByName(QStringLiteral("IMPRIME_NOTA")).AsInteger() != 1) return false;
    auto q = consultas::Abre(SqlBoletimComData, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                                       lista.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    // COUNT(*) always gives one row, so no empty test is needed. Bulletins with OPERACAO 'R' are
    // not counted: an invoice that has only those keeps its dates free.
    return q->Fields(0).AsInteger() > 0;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Enter(QObject*) {
    const bool presa = dataPresaPorBoletim(*this, lista());
    if (presa)
        ui::MessageDlg(QStringLiteral("Não é possível alterar a \"Data de Entrada\", pois existe Boletim de Ocorrencia "
                                      "vinculado na Nota de Entrada "),
                       ui::mtWarning, ui::mbOK);
    // Set on every entry, in both directions, so the edit opens again once no bulletin holds it.
    // PageControl1Change writes the same flag, and the last one to run decides.
    DBDateEdit1->setReadOnly(presa);
}

// The visibility of the financial rule group is decided anew each time the entry date is left.
void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Exit(QObject*) { GRB_RegraFinanceira->setVisible(UtilizaRegraFinanceira()); }

// Uses the same test as the entry date, so a linked bulletin locks both dates, each one as it is
// entered.
void TF_Nota_Entrada_Detalhe_Novo::dbDataEmissaoEnter(QObject*) {
    const bool presa = dataPresaPorBoletim(*this, lista());
    if (presa)
        ui::MessageDlg(QStringLiteral("Não é possível alterar a \"Data de Emissão\", pois existe Boletim de Ocorrencia "
                                      "vinculado na Nota de Entrada "),
                       ui::mtWarning, ui::mbOK);
    dbDataEmissao->setReadOnly(presa);
}
