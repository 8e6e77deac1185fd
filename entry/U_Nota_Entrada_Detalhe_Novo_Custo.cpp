// The invoice's cost distribution: its lines with their totals and rules, the apportionment
// table, and the header's own budget line (or account) and cost object.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Vencimentos.h"

#include "accounts/RegraContaContabil.h"
#include "entry/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"

namespace {

using consultas::Abre;
using consultas::Executa;

// The fragment needs the alias CC and the bind CODIGO_EMPRESA, and it has no leading AND, so the
// caller writes one before it. The code in the bind may be a company or a branch: the account
// matches directly or through the company that owns that branch. The brackets keep the OR from
// loosening the caller's other conditions, and the last test lets through only accounts without
// children.
const QString kContaDaEmpresa = QStringLiteral(
    "(CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F "
    "WHERE F.CODIGO_FILIAL = :CODIGO_EMPRESA)) AND PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0");

}  // namespace

// Both queries are closed, given the invoice's key and opened again, so they show what is stored
// now. The totals come second: if opening the lines runs Q_DistribuicaoCustoAfterScroll, totals
// still open from before would be refreshed with their old key, and the reopening here puts that
// right.
void TF_Nota_Entrada_Detalhe_Novo::reabreCusto() {
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    Q_DistribuicaoCusto->Close();
    Q_DistribuicaoCusto->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(nota);
    Q_DistribuicaoCusto->Open();
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(nota);
    Q_Total_Custo->Open();
}

// ---- A. the cost-system date and the header saved first ----

namespace {

// Only the date parts are compared: with a start on the 10th, an entry on the 10th passes at
// whatever hour and one on the 9th is refused. With no start configured, or no entry date yet,
// there is nothing to compare and the check passes.
void verificaDataCusto(db::Field& entrada) {
    const core::Variant inicio = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    if (!core::VarIsNull(inicio) && !entrada.IsNull() && core::VarToDateTime(inicio).datePart() > entrada.AsDateTime().datePart())
        Recusa(QStringLiteral("Data de Entrada menor que a Data do Sistema de Custo!!!"), ui::mtWarning, nullptr);
}

}  // namespace

// ---- B. adding ----

void TF_Nota_Entrada_Detalhe_Novo::b_AdicionaCustoClick(QObject*) {
    // The handler tests the button's state itself, so a call that does not come from the button
    // also does nothing while adding is disabled.
    if (!b_AdicionaCusto->isEnabled()) return;
    verificaDataCusto(campo(QStringLiteral("Data_Entrada")));
    if (emEdicao()) {
        // The header is stored before the queries below read the invoice from the database, then
        // put back in edit so the user can go on typing in it.
        Grava();
        lista().Edit();
    }
    reabreCusto();
    // Both halves are needed. With 500 distributed and 0 left the invoice is fully distributed and
    // another line is refused; with 0 distributed and 0 left nothing has been shared out yet, and
    // the dialog still opens.
    if (Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat() == 0 &&
        Q_Total_Custo->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).AsFloat() > 0)
        Recusa(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"), ui::mtWarning, nullptr);
    F_Nota_Entrada_Detalhe_Custo_Novo->vchecaFormShow = false;
    F_Nota_Entrada_Detalhe_Custo_Novo->NovoRegistro(*Q_DistribuicaoCusto);
    // The dialog may have stored a line, which changes the balance; reopening the totals also runs
    // Q_Total_CustoAfterOpen, which sets the title buttons again.
    reabre(*Q_Total_Custo);
}

// Prepares a new line: its key comes from the database sequence, it is tied to the header's
// invoice, and ORIGEM \"M\" keeps it apart from the \"A\" lines that b_ModificaCustoClick refuses
// to change.
void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("ID_NOTA_ENTRADA_CUSTO")).setAsFloat(ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_NOTA_ENTRADA_CUSTO")));
    d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    d.FieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("M"));
    // The totals are read again first, because the suggested value is whatever remains to be
    // distributed: on an invoice of 1000 with 600 in earlier lines, the new line starts at 400.
    reabre(*Q_Total_Custo);
    d.FieldByName(QStringLiteral("VALOR")).setAsFloat(Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat());
}

// ---- C. modifying ----

void TF_Nota_Entrada_Detalhe_Novo::b_ModificaCustoClick(QObject*) {
    db::Query& l = *Q_DistribuicaoCusto;
    if (!l.Active() || l.IsEmpty()) return;
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // A row from this query means the line's CODIGO_EMPENHO came from the distribution of an item,
    // so the change has to be made on the item; changed here, the two would no longer agree.
    Q_validaAlteracaoDistribuicao->Close();
    Q_validaAlteracaoDistribuicao->ParamByName(QStringLiteral("CODIGO_EMPENHO")).setValue(l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    Q_validaAlteracaoDistribuicao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(nota);
    Q_validaAlteracaoDistribuicao->Open();
    if (!Q_validaAlteracaoDistribuicao->IsEmpty())
        Recusa(QStringLiteral("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item. Por "
                              "favor, altere a distribuição pelo item !"),
               ui::mtInformation, nullptr);
    // Lines of origin \"A\" follow the account and cost object configured for the material, so the
    // message sends the user to that configuration.
    if (l.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A"))
        Recusa(QStringLiteral("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item.\r"
                              "Caso deseje alterá-lo, verifique as configurações de Conta Contábil e Objeto de Custo do Material!"),
               ui::mtInformation, nullptr);
    // This test comes after the two refusals above so that the user is told why such a line cannot
    // be changed even when the button is disabled.
    if (!b_ModificaCusto->isEnabled()) return;
    vNotaImportadaXML = false;
    // USER is the database login of the session, so the permission belongs to whoever is
    // connected. The same column governs modifying and deleting; no employee row counts as no
    // permission.
    auto permissao = Abre(QStringLiteral("SELECT /*PRG #4050*/ PERMITE_EXCLUIR_DISTRIB_FIN FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = USER"), {});
    if (permissao->IsEmpty() || permissao->Fields(0).AsInteger() == 0)
        Recusa(QStringLiteral("Usuário não possui permissão para alterar a Distribuição Financeira !"), ui::mtInformation, nullptr);
    if (consultas::ConfiguracaoLigada(QStringLiteral("APROVACAO_PAGAMENTO"))) {
        // Every title of the invoice, not only those after the current one.
        db::Query& t = *Q_Titulo_Pagar;
        if (!t.Active()) t.Open();
        // The loop below moves the cursor of the dataset that holds the invoice's titles, so the
        // current row is remembered and restored afterwards. Zero stands for an empty dataset,
        // where there is no row to return to.
        const db::Bookmark atual = t.IsEmpty() ? 0 : t.GetBookmark();
        bool aprovado = false;
        for (t.First(); !t.Eof(); t.Next()) {
            const QString s = t.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
            // One title in situation \"A\" or \"V\" is enough, unless its origin is \"P\". Titles
            // A with origin P and V with origin M give true because of the second one; the first
            // alone would give false.
            if ((s == QLatin1String("A") || s == QLatin1String("V")) && t.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("P"))
                aprovado = true;
        }
        if (atual) t.GotoBookmark(atual);
        if (aprovado) {
            // Approved titles do not block the change outright; they ask for a second permission
            // on top of the one checked above.
            auto altera = Abre(QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = USER"), {});
            if (!altera->IsEmpty() && altera->Fields(0).AsInteger() == 0)
                Recusa(QStringLiteral("Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                       ui::mtInformation, nullptr);
        }
    }
    try {
        // With situation \"F\" the header is not saved, and the line is opened directly.
        if (emEdicao() && situacao() != QLatin1String("F")) {
            Grava();
            lista().Edit();
        }
        F_Nota_Entrada_Detalhe_Custo_Novo->vchecaFormShow = false;
        F_Nota_Entrada_Detalhe_Custo_Novo->AlteraRegistro(l);
        reabre(*Q_Total_Custo);
    } catch (const core::EAbort&) {
        // EAbort is caught ahead of the general handler because handlers are tried in order: an
        // abort has to leave the method quietly, not be shown as an error and followed by the
        // dialog opening again.
        throw;
    } catch (const std::exception& e) {
        // The header keeps what was typed in it: only the line is opened again.
        ui::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Atenção"), ui::MB_ICONWARNING | ui::MB_OK);
        // The failure may have come before or after the header left edit state, so Edit is called
        // only when it is needed. This second attempt runs outside the try, so another failure
        // goes on to the caller instead of looping.
        if (!emEdicao()) lista().Edit();
        F_Nota_Entrada_Detalhe_Custo_Novo->vchecaFormShow = false;
        F_Nota_Entrada_Detalhe_Custo_Novo->AlteraRegistro(l);
        reabre(*Q_Total_Custo);
    }
}

// ---- D. deleting ----

void TF_Nota_Entrada_Detalhe_Novo::b_ExcluiCustoClick(QObject*) {
    db::Query& l = *Q_DistribuicaoCusto;
    // There is no test of ORIGEM here: the button's state, set by Q_DistribuicaoCustoAfterScroll,
    // is what stops the deletion of \"A\" lines, so that state has to follow the current line.
    if (!b_ExcluiCusto->isEnabled() || !l.Active() || l.IsEmpty()) return;
    auto permissao = Abre(QStringLiteral("SELECT /*PRG #4050*/ PERMITE_EXCLUIR_DISTRIB_FIN FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = USER"), {});
    if (permissao->IsEmpty() || permissao->Fields(0).AsInteger() == 0)
        Recusa(QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira !"), ui::mtInformation, nullptr);
    if (consultas::ConfiguracaoLigada(QStringLiteral("APROVACAO_PAGAMENTO")) && Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty()) {
        const QString s = Q_Titulo_Pagar->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
        if ((s == QLatin1String("A") || s == QLatin1String("V")) &&
            Q_Titulo_Pagar->FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("P")) {
            auto altera = Abre(QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = USER"), {});
            if (!altera->IsEmpty() && altera->Fields(0).AsInteger() == 0)
                Recusa(QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                       ui::mtInformation, nullptr);
        }
    }
    F_Nota_Entrada_Detalhe_Custo_Novo->ExcluiRegistro(l);
    reabre(*Q_Total_Custo);
}

// ---- E, G. scrolling and the totals ----

void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoAfterScroll(db::DataSet& d) {
    // The dataset can scroll while the form has no header attached; situacao() and campo() need
    // one, so the handler leaves early.
    if (!MainTable && !dsLista_) return;
    if (situacao() == QLatin1String("F")) return;
    // Totals are refreshed only if already open, so scrolling never opens them before reabreCusto
    // has given them an invoice.
    if (Q_Total_Custo->Active()) reabre(*Q_Total_Custo);
    // An empty list counts as deletable, which avoids reading ORIGEM without a row;
    // b_ExcluiCustoClick then returns on its own IsEmpty test. The button and the menu item are
    // kept in the same state.
    const bool exclui = d.IsEmpty() || d.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("A");
    b_ExcluiCusto->setEnabled(exclui);
    MenuItem5->setEnabled(exclui);
}

// Ties the payable titles to the cost balance: each opening of the totals decides again which
// title buttons may be used. The display format is set before the early returns, so the amounts
// are formatted even when the buttons are left alone.
void TF_Nota_Entrada_Detalhe_Novo::Q_Total_CustoAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00"));
    if (!MainTable && !dsLista_) return;
    const core::Variant inicio = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    const db::Field& entrada = campo(QStringLiteral("Data_Entrada"));
    // Without a configured start date, without an entry date, or with an entry earlier than the
    // start, the balance has no say over the titles and the buttons stay as they were.
    if (core::VarIsNull(inicio) || entrada.IsNull() || core::VarToDateTime(inicio).datePart() > entrada.AsDateTime().datePart()) return;
    auto tres = [this](bool adiciona, bool modifica, bool exclui) { HabilitaBotoesVencimento(*this, adiciona, modifica, exclui); };
    // While something is left to distribute, titles cannot be added, modified or deleted. An
    // invoice of 1000 with 950 distributed has 50 left and all three are off; a further line of 50
    // brings the balance to zero and the branches below decide.
    if (d.FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat() != 0) {
        grd_Titulo_Pagar->setEnabled(true);
        tres(false, false, false);
    } else if (situacao() != QLatin1String("F") && vObrigatorioTituloPagar != 2) {
        const bool livre = v_credito_icms_ativo_permanente == 0;
        tres(livre, livre, livre);
    } else {
        // With situation \"F\", or with vObrigatorioTituloPagar at 2, adding and deleting stay off
        // and only modifying can be allowed, under the same credit condition as above.
        tres(false, v_credito_icms_ativo_permanente == 0, false);
    }
}

// ---- H. the apportionment table ----

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton2Click(QObject*) {
    const core::Variant v = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\" FROM palun_ger.tabela_rateio t"), 1, 2, 1, pgWordSearch,
        QString());
    if (core::VarIsNull(v)) return;
    Edit2->setText(core::VarToStr(v));
    // Setting the text from code does not make the user leave the field, so the exit handler is
    // called by hand to load the description.
    Edit2Exit(Edit2);
}

// Text that is not a whole number, including an empty field, clears the label, so no description
// of an earlier table remains. SpeedButton3Click quotes this label in its question, which is why
// it has to match the typed code.
void TF_Nota_Entrada_Detalhe_Novo::Edit2Exit(QObject*) {
    bool ok = false;
    const qint64 id = Edit2->text().trimmed().toLongLong(&ok);
    Label39->setCaption(ok ? core::VarToStr(BuscaCampo(QStringLiteral("PALUN_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                                                       QStringLiteral("ID_TABELA_RATEIO"), {}, id))
                           : QString());
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton3Click(QObject*) {
    verificaDataCusto(campo(QStringLiteral("Data_Entrada")));
    if (emEdicao()) {
        // The header is saved because the database procedure below works from stored data. This
        // happens before the question, so answering no still leaves the header saved.
        Grava();
        lista().Edit();
    }
    if (Edit2->text().trimmed().isEmpty()) return;
    bool ok = false;
    const qint64 id = Edit2->text().trimmed().toLongLong(&ok);
    if (!ok) Recusa(QStringLiteral("Informe o código da Tabela de Rateio!"), ui::mtWarning, nullptr);
    if (ui::MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + Label39->Caption() + QStringLiteral("?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The procedure creates the lines inside the database, so they do not pass through
    // Q_DistribuicaoCustoBeforePost or its checks. The block commits by itself, and in Oracle that
    // commit covers everything pending in the session, not just these lines.
    Executa(QStringLiteral(" begin palun_ger.pkg_tabela_rateio_item.incluir_nota_entrada_custo(:p_id_tabela_rateio, :p_sequencial_nota_entrada);"
                           "commit; end;"),
            {{QStringLiteral("p_id_tabela_rateio"), id},
             {QStringLiteral("p_sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    // The dataset knows nothing of rows added by the procedure, so lines and totals are both read
    // again.
    reabreCusto();
}

// ---- I. the line's rules before it is stored ----

void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoBeforePost(db::DataSet& d) {
    TF_Nota_Entrada_Detalhe_Custo_Novo* dialogo = F_Nota_Entrada_Detalhe_Custo_Novo;
    auto c = [&d](const char* nome) -> db::Field& { return d.FieldByName(QLatin1String(nome)); };
    const core::Variant empresa = campo(QStringLiteral("CODIGO_EMPRESA")).Value();
    // The setting is taken from the dialog, so without a dialog the line is checked under the
    // separate budget plan. This is also why the unified block further down can use dialogo
    // without testing it for null.
    const bool unificado = dialogo && dialogo->plano_contas_unificado == 1;
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Under the unified chart the account must also be one the referenced invoices allow.
    regra_conta::Filtro referenciadas;
    referenciadas.doItem = false;
    if (unificado) {
        Q_VerificaNotasReferenciadas->Close();
        Q_VerificaNotasReferenciadas->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(nota);
        Q_VerificaNotasReferenciadas->Open();
        referenciadas.referenciada = Q_VerificaNotasReferenciadas->IsEmpty() ? 0 : Q_VerificaNotasReferenciadas->Fields(0).AsInteger();
    }
    // The pair is checked only when both codes are filled in; a line with just one of them goes on
    // to the later checks.
    if (!c("CODIGO_EMPENHO").IsNull() && !c("CODIGO_OBJETO_CUSTO").IsNull()) {
        std::unique_ptr<db::Query> q;
        if (!unificado) {
            // A row requires three links at once: the cost object is assigned to the connected
            // employee, it is joined to this budget line, and that joining holds for the header's
            // company.
            q = Abre(QStringLiteral("SELECT 1 FROM PALUN_GER.Objeto_Custo O, PALUN_GER.Objeto_Custo_Funcionario C, PALUN_GER.Empenho_Conta E, "
                                    "PALUN_RH.Funcionario F WHERE O.Codigo_Objeto_Custo = :OBJETO AND C.Codigo_Objeto_Custo = O.Codigo_Objeto_Custo "
                                    "AND F.Codigo_Funcionario = C.Codigo_Funcionario AND F.Username = user AND E.Codigo_Objeto_Custo = "
                                    "O.Codigo_Objeto_Custo AND E.Codigo_Empenho = :EMPENHO AND E.Codigo_Empresa = :CODIGO_EMPRESA"),
                     {{QStringLiteral("OBJETO"), c("CODIGO_OBJETO_CUSTO").Value()},
                      {QStringLiteral("EMPENHO"), c("CODIGO_EMPENHO").Value()},
                      {QStringLiteral("CODIGO_EMPRESA"), empresa}});
            if (q->IsEmpty())
                Recusa(QStringLiteral("Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!"), ui::mtWarning,
                       dialogo ? dialogo->DBEdit1 : nullptr);
        } else {
            // Under the unified chart CODIGO_EMPENHO carries the account code, hence the
            // comparison with CC.CONTA. The account must belong to the company and be a leaf, the
            // object must be active and assigned to the user, and the referenced invoices may
            // narrow the accounts further.
            q = regra_conta::Abre(
                QStringLiteral("SELECT 1 FROM PALUN_GER.Objeto_Custo O, PALUN_GER.Objeto_Custo_Funcionario C, PALUN_RH.Funcionario F, "
                               "PALUN_FIS.CONTA_CONTABIL CC WHERE O.Codigo_Objeto_Custo = :OBJETO AND O.Ativo = 1 AND C.Codigo_Objeto_Custo = "
                               "O.Codigo_Objeto_Custo AND F.Codigo_Funcionario = C.Codigo_Funcionario AND F.Username = user "
                               "AND CC.CONTA = :EMPENHO AND ") +
                    kContaDaEmpresa + regra_conta::SqlReferenciadas(referenciadas, QStringLiteral("CC.CODIGO_CONTA_CONTABIL")),
                {{QStringLiteral("OBJETO"), c("CODIGO_OBJETO_CUSTO").Value()},
                 {QStringLiteral("EMPENHO"), c("CODIGO_EMPENHO").Value()},
                 {QStringLiteral("CODIGO_EMPRESA"), empresa},
                 {QStringLiteral("sequencial_nota_entrada"), nota}});
            if (q->IsEmpty()) {
                // No row is not yet a refusal. The form's own Q_ContaContabil is loaded first, and
                // the line is refused only if possui_objeto_custo is above 1; with 0 or 1 it goes
                // on to the checks below.
                verifica_conta_contabil(c("CODIGO_EMPENHO").Value());
                if (!Q_ContaContabil->IsEmpty() && Q_ContaContabil->FieldByName(QStringLiteral("possui_objeto_custo")).AsInteger() > 1)
                    Recusa(QStringLiteral("Objeto Custo e Conta Contábil não cadastrados ou não permitido para o usuário!"), ui::mtWarning,
                           dialogo ? dialogo->DBEdit1 : nullptr);
            }
        }
    }
    // This applies under both plans, so under the unified chart the account code must also exist
    // as a budget line, in a group of type D or I.
    if (!c("CODIGO_EMPENHO").IsNull() &&
        Abre(QStringLiteral("select /*PRG #1754*/ g.tipo from palun_ger.empenho e, palun_ger.grupo_empenho g where g.codigo_grupo_empenho = "
                            "e.codigo_grupo_empenho and e.codigo_empenho = :codigo_empenho and g.tipo in ('D','I') "),
             {{QStringLiteral("codigo_empenho"), c("CODIGO_EMPENHO").Value()}})
            ->IsEmpty())
        Recusa(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"), ui::mtError, nullptr);
    // The typed account code is turned into its internal key. It must belong to the company, or to
    // the company owning the branch, and have no children.
    if (!c("CONTA").IsNull()) {
        auto conta = Abre(QStringLiteral("SELECT CC.CODIGO_CONTA_CONTABIL, PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) FILHOS "
                                         "FROM PALUN_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = :CONTA AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR "
                                         "CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F WHERE F.CODIGO_FILIAL = :CODIGO_EMPRESA))"),
                          {{QStringLiteral("CONTA"), c("CONTA").Value()}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
        QWidget* foco = dialogo ? dialogo->DBEdit3 : nullptr;
        if (conta->IsEmpty()) Recusa(QStringLiteral("Conta Contábil inválida !"), ui::mtError, foco);
        if (conta->FieldByName(QStringLiteral("FILHOS")).AsInteger() == 1) Recusa(QStringLiteral("Conta Contábil não é do último nível !"), ui::mtError, foco);
        // The key is written before the post goes through, so it is stored together with the line.
        c("CODIGO_CONTA_CONTABIL").setValue(conta->Fields(0).Value());
    }
    if (unificado) {
        dialogo->verifica_conta_contabil(c("CODIGO_EMPENHO").Value());
        db::Query& cc = *dialogo->Q_ContaContabil;
        // From 1 upwards the account accepts only active cost objects linked to it. A line without
        // a cost object is refused as well, since comparing with null in SQL finds no row. An
        // account with 1 passed the earlier pair check and is tested here.
        if (!cc.IsEmpty() && cc.FieldByName(QStringLiteral("possui_objeto_custo")).AsInteger() >= 1 &&
            Abre(QStringLiteral("SELECT 1 FROM PALUN_GER.OBJETO_CUSTO O, palun_fis.conta_contabil_objeto_custo X WHERE O.ATIVO = 1 "
                                "AND O.CODIGO_OBJETO_CUSTO = :OBJETO AND X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                                "AND X.CODIGO_CONTA_CONTABIL = :CONTA"),
                 {{QStringLiteral("OBJETO"), c("CODIGO_OBJETO_CUSTO").Value()},
                  {QStringLiteral("CONTA"), cc.FieldByName(QStringLiteral("codigo_conta_contabil")).Value()}})
                ->IsEmpty())
            Recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), ui::mtError, nullptr);
        // The opposite case: an account with possui_centro_custo at 0 must carry no cost object,
        // so a filled one is refused.
        if (!cc.IsEmpty() && cc.FieldByName(QStringLiteral("possui_centro_custo")).AsInteger() == 0 && !c("CODIGO_OBJETO_CUSTO").IsNull())
            Recusa(QStringLiteral("Objeto de Custo não Permitido! A Conta Contábil ") + c("CODIGO_EMPENHO").AsString() +
                       QStringLiteral(" não requer Objeto de Custo! Verifique o Cadastro de Plano de Contas !"),
                   ui::mtError, nullptr);
        // The copy keeps the referenced-invoice setting worked out at the start, so this last
        // search for the account applies the same restriction as the pair check.
        regra_conta::Filtro conta = referenciadas;
        conta.regime = regra_conta::Regime::PlanoUnificado;
        conta.busca = regra_conta::Busca::Codigo;
        conta.semTipoGrupo = true;
        if (!c("CODIGO_EMPENHO").IsNull() &&
            regra_conta::Abre(regra_conta::SqlContas(conta), {{QStringLiteral("codigo_empenho"), c("CODIGO_EMPENHO").Value()},
                                                              {QStringLiteral("codigo_empresa"), empresa},
                                                              {QStringLiteral("sequencial_nota_entrada"), nota}})
                ->IsEmpty())
            Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
                                  "configurá-la no cadastro de Plano de Contas! "),
                   ui::mtError, nullptr);
    }
}

// ---- the header's budget line and cost object ----

void TF_Nota_Entrada_Detalhe_Novo::verifica_conta_contabil(const core::Variant& codigo_empenho) {
    // Loads Q_ContaContabil for the given code and the header's company. Callers read that query
    // straight afterwards, so it has to run again whenever the code changes.
    regra_conta::verifica_conta_contabil(*Q_ContaContabil, lista(), codigo_empenho, campo(QStringLiteral("CODIGO_EMPRESA")).Value(), DBEdit24,
                                         b_objeto_custo, situacao() != QLatin1String("F"));
}

void TF_Nota_Entrada_Detalhe_Novo::b_empenhoClick(QObject*) {
    const bool unificado = plano_contas_unificado == 1;
    const QString sql =
        unificado ? QStringLiteral("SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM PALUN_ger.Empenho E, palun_fis.conta_contabil CC "
                                   " Where E.ativo = 1 And E.tipo_empenho_financeiro = 1 AND CC.CONTA = E.CODIGO_EMPENHO AND ") +
                        kContaDaEmpresa
                  : QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_EMPENHO \"Código\" FROM PALUN_ger.Empenho Where ativo = 1 "
                                   "And tipo_empenho_financeiro = 1 ");
    // The company is passed only with the unified text, the one that contains the CODIGO_EMPRESA
    // bind through kContaDaEmpresa.
    const core::Variant v = unificado ? apoio_formulario::PesquisaGlobal(sql, 2, false,
                                                                          {{QStringLiteral("CODIGO_EMPRESA"), campo(QStringLiteral("CODIGO_EMPRESA")).Value()}})
                                      : apoio_formulario::PesquisaGlobal(sql, 2, false);
    if (core::VarIsNull(v)) return;
    // Edit state is entered only once something was chosen, so a cancelled search leaves the
    // header untouched. The exit handler is then called by hand to fill in the description and
    // check the choice.
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("CODIGO_EMPENHO")).setValue(v);
    DBEdit23Exit(DBEdit23);
}

void TF_Nota_Entrada_Detalhe_Novo::b_objeto_custoClick(QObject*) {
    bool restrito = false;
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil(campo(QStringLiteral("CODIGO_EMPENHO")).Value());
        // The list is narrowed only for accounts with possui_objeto_custo above 1, the same limit
        // as the pair check on the lines.
        restrito = !Q_ContaContabil->IsEmpty() && Q_ContaContabil->FieldByName(QStringLiteral("possui_objeto_custo")).AsInteger() > 1;
    }
    // RESTRITO switches the filter inside one SQL text: at 0 the first half of the OR is true and
    // every active object is listed, with CONTA left null; at 1 only objects linked to the account
    // remain.
    const core::Variant v = apoio_formulario::PesquisaGlobal(
        QStringLiteral("SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM PALUN_ger.Objeto_Custo O Where O.Ativo = 1 "
                       "AND (:RESTRITO = 0 OR EXISTS (SELECT 1 FROM palun_fis.conta_contabil_objeto_custo X WHERE X.CODIGO_OBJETO_CUSTO = "
                       "O.CODIGO_OBJETO_CUSTO AND X.CODIGO_CONTA_CONTABIL = :CONTA))"),
        2, false,
        {{QStringLiteral("RESTRITO"), restrito ? 1 : 0},
         {QStringLiteral("CONTA"), restrito ? Q_ContaContabil->FieldByName(QStringLiteral("codigo_conta_contabil")).Value() : core::Variant()}});
    if (core::VarIsNull(v)) return;
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(v);
    DBEdit24Exit(DBEdit24);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit23Exit(QObject*) {
    // Outside edit state the field cannot have been changed, and writing the description below
    // would not be possible.
    if (!emEdicao()) return;
    db::Field& empenho = campo(QStringLiteral("CODIGO_EMPENHO"));
    // The description field is optional in the header's dataset, so it is looked up with
    // FindField. An emptied code also empties the description, so the old text does not stay
    // beside it.
    if (db::Field* f = lista().FindField(QStringLiteral("DESCRICAO_EMPENHO")))
        f->setValue(empenho.IsNull() ? core::Variant()
                                     : BuscaCampo(QStringLiteral("PALUN_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO"),
                                                  {}, empenho.Value()));
    if (empenho.IsNull()) return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado) verifica_conta_contabil(empenho.Value());
    auto q = Abre(QStringLiteral(" Select /*PRG #1754*/ ativo, tipo_empenho_financeiro from palun_ger.empenho Where codigo_empenho = :codigo_empenho"),
                  {{QStringLiteral("codigo_empenho"), empenho.Value()}});
    // A code not found among the budget lines ends the check here without a message; the two flags
    // below can only be judged on an existing row, and both must be 1.
    if (q->IsEmpty()) return;
    if (q->Fields(0).AsInteger() != 1)
        Recusa(unificado ? QStringLiteral("Conta Contábil Desativada!!") : QStringLiteral("Empenho Desativado!!"), ui::mtWarning, DBEdit23);
    if (q->Fields(1).AsInteger() != 1)
        Recusa(unificado ? QStringLiteral("Conta Contábil não ativada para Financeiro!!") : QStringLiteral("Empenho não ativado para Financeiro!!"),
               ui::mtWarning, DBEdit23);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit24Exit(QObject*) {
    if (!emEdicao()) return;
    db::Field& objeto = campo(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    if (db::Field* f = lista().FindField(QStringLiteral("DESCRICAO_OBJETO_CUSTO")))
        f->setValue(objeto.IsNull() ? core::Variant()
                                    : BuscaCampo(QStringLiteral("PALUN_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("CODIGO_OBJETO_CUSTO"), {}, objeto.Value()));
    if (objeto.IsNull()) return;
    auto q = Abre(QStringLiteral("SELECT ativo from PALUN_ger.objeto_custo where codigo_objeto_custo = :codigo_objeto_custo "),
                  {{QStringLiteral("codigo_objeto_custo"), objeto.Value()}});
    // Only an existing object marked 0 is refused; an unknown code passes this check without a
    // message.
    if (!q->IsEmpty() && q->Fields(0).AsInteger() == 0) Recusa(QStringLiteral("Objeto de Custo não esta Ativo!!"), ui::mtWarning, DBEdit24);
}
