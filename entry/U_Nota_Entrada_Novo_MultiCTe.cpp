// The list's tab "Multi CTe": the freight documents the sales module's integration stores, each
// imported into a purchase invoice in one step; every refusal or error goes into the document's
// own error column.
#include "entry/U_Nota_Entrada_Novo.h"

#include "items/U_RegraImpostoEntrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/DeParaAnterior.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace {

// Searches the stored freight documents and turns the selected one into a purchase invoice.
// pesquisaMultiCTe fills Q_MultiCTE, and its current row is the state the other methods share.
// btnImportarMultiCTEClick checks the tax rules and the company's parameters, leaves the category
// in id_categoria_MultiCTe and the parameters open in Q_ParametroMultiCte, and then calls
// ImportaMultiCTe, which reads both, so the import depends on those checks having run first.
// Messages go through GravaLogErroMultiCTE while the row is still current, and the list is
// searched again afterwards to show them.
const QString kComplementar = QStringLiteral("MULTICTE COMPLEMENTAR");

// An edit without a valid date stands for today, so the period parameters get a date even when the
// edit is empty. The time of day is cut off.
core::TDateTime diaDeNotaEntradaNovoMultiCTe(const ui::DateEdit* e) {
    const QDate d = e->Date();
    return (d.isValid() ? core::TDateTime::fromDate(d) : core::Date()).datePart();
}

}  // namespace

void TF_Nota_Entrada_Novo::pesquisaMultiCTe() {
    // The order is that of ComboCampo's items: 0 number, 1 access key, 2 code, 3 tax number, 4
    // name. The last three take the client's data when the supplier side of the join has no CGC.
    // qBound turns an index of -1, no item selected, into 0.
    static const char* const colunas[] = {"I.CTE_NUMERO", "I.CTE_CHAVE_ACESSO", "DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)",
                                          "NVL(F.CGC, C.CGC)", "DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL)"};
    QString condicao;
    core::Variant valor;
    const int campo = ComboCampo->ItemIndex();
    // A refused search text returns before the query is closed, so the previous list stays on
    // screen.
    if (!condicaoPesquisa(QLatin1String(colunas[qBound(0, campo, 4)]), condicao, valor)) return;
    db::Query& q = *Q_MultiCTE;
    q.Close();
    // The original text is put back before each search because poeCondicao replaces the filter
    // marker in it. Without this the second search would find no marker to replace. The parameters
    // are bound only after the text is final.
    q.SQL().setText(SQLOriginalMultiCTE);
    poeCondicao(q, condicao, valor);
    // Searching by a typed key sets ELIMINAR_FILTRO_DATA to 1; the key field with an empty box
    // sends 0. Both dates are bound in either case, since the statement names them.
    const bool porChave = campo == 1 && !Word_Search->Text().trimmed().isEmpty();
    q.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).setAsInteger(porChave ? 1 : 0);
    q.ParamByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(diaDeNotaEntradaNovoMultiCTe(cxDataInicialMultiCTE));
    q.ParamByName(QStringLiteral("DATA_FINAL")).setAsDateTime(diaDeNotaEntradaNovoMultiCTe(cxDataFinalMultiCTE));
    q.Open();
    grd_MultiCTE->FitColumnsToContents();
    if (grd_MultiCTE->isVisible()) grd_MultiCTE->setFocus();
}

// The table to update follows the TIPO of Q_MultiCTE's current row, not the protocol passed in.
// Callers must therefore write the message before the query is closed or moved. With no open row
// the update goes to ITEM_MULTICTE.
void TF_Nota_Entrada_Novo::GravaLogErroMultiCTE(const core::Variant& FProtocoloIntegracao, const QString& FMessage) {
    const bool complementar = Q_MultiCTE->Active() && !Q_MultiCTE->IsEmpty() &&
                              Q_MultiCTE->FieldByName(QStringLiteral("TIPO")).AsString().toUpper() == kComplementar;
    std::unique_ptr<db::Query> u = consultaAvulsa(
        QStringLiteral("UPDATE %1 SET CTE_LOG_ERROS = :CTE_LOG_ERROS WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO")
            .arg(complementar ? QStringLiteral("PALUN_VEN.MULTICTE_COMPLEMENTAR") : QStringLiteral("PALUN_VEN.ITEM_MULTICTE")));
    // An empty message stores null, which is how the import button erases the error of an earlier
    // attempt.
    if (FMessage.isEmpty()) u->ParamByName(QStringLiteral("CTE_LOG_ERROS")).Clear();
    else u->ParamByName(QStringLiteral("CTE_LOG_ERROS")).setAsString(FMessage);
    u->ParamByName(QStringLiteral("PROTOCOLO_INTEGRACAO")).setValue(FProtocoloIntegracao);
    u->ExecSQL();
}

void TF_Nota_Entrada_Novo::NotificarErroMultiCTE(QObject*, const std::exception& E) {
    GravaLogErroMultiCTE(Q_MultiCTE->FieldByName(QStringLiteral("PROTOCOLO_INTEGRACAO")).Value(), QString::fromUtf8(E.what()));
}

void TF_Nota_Entrada_Novo::btnImportarMultiCTEClick(QObject*) {
    db::Query& q = *Q_MultiCTE;
    if (!q.Active() || q.IsEmpty()) return;
    // The protocol is copied out first, because the search that shows the result closes the query
    // it comes from.
    const db::Variant protocolo = q.FieldByName(QStringLiteral("PROTOCOLO_INTEGRACAO")).Value();
    // Writes a refusal and lists again, in that order: the log picks its table from the current
    // row, which the search replaces.
    auto escreve = [&](const QString& texto) {
        GravaLogErroMultiCTE(protocolo, texto);
        pesquisaMultiCTe();
    };
    try {
        // The old error is erased before anything is checked, so an import that ends without a
        // message leaves the column empty.
        GravaLogErroMultiCTE(protocolo, {});
        if (!ImpostoEntradaAutomaticoAtivo())
            return escreve(QStringLiteral("É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte"));
        // Without a start date the check is skipped. The comparison is strict and by day: with
        // rules starting on 10 March, a document issued on the 10th passes and one of the 9th is
        // refused.
        const core::Variant inicio = InicioImpostoEntradaAutomatico();
        const QDate emissao = q.FieldByName(QStringLiteral("CTE_DATA_EMISSAO")).AsDateTime().toDate();
        if (!core::VarIsNull(inicio) && emissao < core::VarToDateTime(inicio).toDate())
            return escreve(QStringLiteral("Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"));
        db::Query& p = *Q_ParametroMultiCte;
        p.Close();
        p.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(EmpresaSelecionada());
        p.Open();
        // A company without a parameter row reads as 0 here, so it gets the same refusal as one
        // whose category was left unset.
        auto parametro = [&p](const char* coluna) { return p.IsEmpty() ? 0.0 : p.FieldByName(QLatin1String(coluna)).AsFloat(); };
        const bool complementar = q.FieldByName(QStringLiteral("TIPO")).AsString().toUpper() == kComplementar;
        id_categoria_MultiCTe = parametro(complementar ? "MULTICTE_COMP_CATEGORIA" : "MULTICTE_CATEGORIA");
        if (id_categoria_MultiCTe == 0)
            return escreve(QStringLiteral("Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!\r"
                                          "Verifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> \"Categoria CTe\"."));
        if (parametro("MULTICTE_CONTA_CONTABIL") == 0)
            return escreve(QStringLiteral("Não foi configurado uma \"Conta Contábil\" para a importação do Multi Cte!\r"
                                          "Verifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> Distribuição Financeira -> "
                                          "\"Conta Contábil\"."));
        // The cost object is demanded only when POSSUI_CENTRO_CUSTO is 1; other accounts are
        // imported without one.
        if (parametro("POSSUI_CENTRO_CUSTO") == 1 && parametro("MULTICTE_OBJETO_CUSTO") == 0)
            return escreve(QStringLiteral("Não foi configurado um \"Objeto de Custo\" para a importação do Multi Cte!\r"
                                          "Verifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> Distribuição Financeira -> "
                                          "\"Objeto de Custo\"."));
        // The notice is centred and repainted at once, because the import runs inside this click
        // and normal painting would wait until it ended. The scope guard hides it on success and
        // on an exception alike.
        pnlGerandoNota->move((width() - pnlGerandoNota->width()) / 2, (height() - pnlGerandoNota->height()) / 2);
        pnlGerandoNota->show();
        pnlGerandoNota->raise();
        pnlGerandoNota->repaint();
        const auto esconde = core::onScopeExit([p = pnlGerandoNota] { p->hide(); });
        ImportaMultiCTe(EmpresaSelecionada(), q.FieldByName(QStringLiteral("CTE_CHAVE_ACESSO")).AsString(),
                        q.FieldByName(QStringLiteral("NNF")).AsString());
    } catch (const std::exception& e) {
        GravaLogErroMultiCTE(protocolo, QString::fromUtf8(e.what()));
    }
    pesquisaMultiCTe();
}

void TF_Nota_Entrada_Novo::ImportaMultiCTe(const core::Variant& Empresa, const QString& Chave, const QString&) {
    db::Query& q = *Q_MultiCTE;
    const db::Variant protocolo = q.FieldByName(QStringLiteral("PROTOCOLO_INTEGRACAO")).Value();
    const double empresa = core::VarToFloat(Empresa);
    abreParametrosEDoc(empresa);
    codEmpresa = empresa;
    if (q.FieldByName(QStringLiteral("CTE_XML")).IsNull()) {
        GravaLogErroMultiCTE(protocolo, QStringLiteral("Erro ao importar XML do CTe: Chave de Acesso: ") + Chave + QStringLiteral(" não encontrada!"));
        return;
    }
    // The whole XML is one list element, as VersaoXML takes a list of lines. The same text is
    // later handed to the importer as UTF-8 bytes.
    const QStringList linhas{q.FieldByName(QStringLiteral("CTE_XML")).AsString()};
    // Only the layout is checked here: the import below makes its own importer form.
    QString versao;
    try {
        VersaoXML(linhas, QStringLiteral("CTE"), versao);
        if (versao != QLatin1String("4.00") && versao != QLatin1String("3.00")) {
            EscreveResultado(QStringLiteral("Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe!"), ui::clRed);
            core::Abort();
        }
    } catch (const std::exception& e) {
        GravaLogErroMultiCTE(protocolo, QStringLiteral("Erro ao importar XML: ") + QString::fromUtf8(e.what()) +
                                            QStringLiteral(" - Chave de Acesso: ") + Chave);
        return;
    }
    // Errors that reach the application while the importer runs are written into the row; the
    // error window's handler comes back afterwards, also on failure.
    ui::Application& app = ui::Application::instance();
    ui::Application::ExceptionHandler anterior =
        app.swapExceptionHandler([this](const std::exception& e) { NotificarErroMultiCTE(this, e); });
    // The guard is armed before the flag is raised, so no exit can leave vImportacaoMultiCTe on.
    // The lambda is mutable because it moves the kept handler back.
    const auto volta = core::onScopeExit([&app, anterior = ui::Application::ExceptionHandler(std::move(anterior))]() mutable {
        app.setExceptionHandler(std::move(anterior));
        vImportacaoMultiCTe = false;
    });
    vImportacaoMultiCTe = true;
    TImportacaoMultiCTe dados;
    dados.CodigoEmpresa = empresa;
    dados.UfEmpresa = Q_ParametrosEDoc->IsEmpty() ? QString() : Q_ParametrosEDoc->FieldByName(QStringLiteral("UF")).AsString();
    dados.nChaveAcesso = Chave;
    dados.nEspecie = QStringLiteral("CTE");
    dados.XML = linhas.first().toUtf8();
    // The issue date, without its time, serves as both the emission and the entry date of the new
    // invoice.
    const QDate emissao = q.FieldByName(QStringLiteral("CTE_DATA_EMISSAO")).AsDateTime().toDate();
    dados.DataEmissao = emissao;
    dados.DataEntrada = emissao;
    dados.CategoriaEntrada = id_categoria_MultiCTe;
    // The parameter row is read without an emptiness test because the button has already refused a
    // company that has none.
    db::Query& p = *Q_ParametroMultiCte;
    dados.MultiCte_CONTA = p.FieldByName(QStringLiteral("CONTA")).AsFloat();
    dados.MultiCte_OBJETO_CUSTO = p.FieldByName(QStringLiteral("MULTICTE_OBJETO_CUSTO")).AsFloat();
    dados.MultiCte_DESCR_CONTA_CONTABIL_MC = p.FieldByName(QStringLiteral("DESCR_CONTA_CONTABIL_MC")).AsString();
    dados.MultiCte_DESCR_OBJETO_CUSTO_MC = p.FieldByName(QStringLiteral("DESCR_OBJETO_CUSTO_MC")).AsString();
    // The current layout through the current form; the older ones (the 2.00 binding reads 4.00)
    // through theirs.
    if (versao == QLatin1String("3.00")) ::ImportaMultiCTe(dados);
    else ::ImportaMultiCTeAnterior(dados, versao, this);
}

void TF_Nota_Entrada_Novo::btnPosicinarInconcistenciaClick(QObject* Sender) {
    db::Query& q = *Q_MultiCTE;
    if (!q.Active() || q.IsEmpty()) return;
    // The user's search choices are copied now and put back on each way out, after the searches
    // and the edit below have used the temporary ones.
    const auto volta = core::onScopeExit(
        [&l = *this, campo = ComboCampo->ItemIndex(), operador = ComboOperador->ItemIndex(), texto = Word_Search->Text()] {
            l.ComboCampo->setItemIndex(campo);
            l.ComboOperador->setItemIndex(operador);
            l.Word_Search->setText(texto);
        });
    const bool semNota = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull();
    const QString situacao = q.FieldByName(QStringLiteral("SITUACAO_NOTA_ENTRADA")).AsString();
    ComboCampo->setItemIndex(1);
    // Item 3 is the first operator after the three LIKE ones, so the key is compared as a whole,
    // without wildcards.
    ComboOperador->setItemIndex(3);
    Word_Search->setText(q.FieldByName(QStringLiteral("CTE_CHAVE_ACESSO")).AsString());
    // A document without an invoice is looked up in the XML tab. The search is called explicitly
    // because pgPrincipalChange skips it when that tab already holds rows. The invoice tab needs
    // no such call, since changing to it searches each time.
    if (semNota) {
        pgPrincipal->setActivePage(tsImportacaoXML);
        pgPrincipalChange(Sender);
        pesquisaImportacaoXML(Sender);
        return;
    }
    pgPrincipal->setActivePage(tsNotasEntrada);
    pgPrincipalChange(Sender);
    if ((situacao == QLatin1String("A") || situacao == QLatin1String("D")) && Q_Nota_Entrada->Active() && !Q_Nota_Entrada->IsEmpty())
        B_AlteraClick(Sender);
}
