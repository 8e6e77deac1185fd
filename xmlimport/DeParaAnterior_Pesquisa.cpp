// The search lists of the older import forms, the grid's buttons and F3, the category search,
// the line's tax rules, the DANFE preview and the report of the day's divergences.
#include "xmlimport/DeParaAnterior.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoSQL.h"

using namespace sql_importacao;

// Puts the statement and its parameters into the shared dialog's query, opens the dialog and
// returns the chosen code as text. A null choice becomes an empty text, which the callers take as
// nothing chosen.
QString TF_DE_PARA_Produtos_Anterior::abrePesquisa(const QString& SQL, const std::vector<std::pair<QString, core::Variant>>& Parametros) {
    // The dialog's statement keeps the parameters' names and values.
    db::Query& q = *F_PesquisaGlobal5->Query;
    q.Close();
    // The text is set before the values, since the parameters looked up by name below are those of
    // this statement.
    q.SQL().setText(SQL);
    for (const auto& [nome, valor] : Parametros) q.ParamByName(nome).setValue(valor);
    const core::Variant v = F_PesquisaGlobal5->Open(SQL, 1, 2, 3, pgWordSearch, QString());
    return core::VarIsNull(v) ? QString() : core::VarToStr(v);
}

// Opens the search list for a number the callers pass: 0 material, 1 CFOP, 2 ICMS, 3 IPI, 4
// PIS/COFINS, 5 warehouse, 6 supplier, 7 unit, 8 ledger account, 9 cost object. The result is
// empty when nothing was chosen, for an unknown number, and for 8 and 9 in the oldest form, which
// opens no list for them.
QString TF_DE_PARA_Produtos_Anterior::montaPesquisa(int Tipo) {
    // A ProdutoPara that is not a number is bound as null and not as 0, so it is not mistaken for
    // a material code.
    const auto materialLinha = [&]() -> core::Variant {
        bool ok = false;
        const double v = linha(QStringLiteral("ProdutoPara")).AsString().toDouble(&ok);
        return ok ? core::Variant(v) : core::Variant();
    };
    switch (Tipo) {
    case 0: {
        QStringList ordens;
        for (const QString& o : Memo_OrdemCompra->Text().split(QLatin1Char('\n')))
            if (!o.trimmed().isEmpty()) ordens << o.trimmed();
        // With no order in the memo the search offers the materials of situation 'D'; with orders
        // it goes through kPesquisaMaterialOrdem and the key list.
        if (ordens.isEmpty())
            return abrePesquisa(QStringLiteral("SELECT CODIGO_MATERIAL \"Código\", NOME \"Descrição\" FROM PALUN_MAT.V_MATERIAL WHERE "
                                               "SITUACAO = 'D' ORDER BY 1"));
        // The orders go as bound values of the session's key list.
        LimpaClausulaIn(97);
        // Key 97 is apart from 0, 98 and 99, which the order page and the merge use, so a search
        // does not disturb their lists.
        for (const QString& o : ordens) InsereClausulaIn(97, o);
        return abrePesquisa(kPesquisaMaterialOrdem);
    }
    case 1:
        // The newer forms work out the CFOP rule first and list its codes if there is one. Without
        // a rule, and in the oldest form, the general list of natures is used.
        if (!Antiga) {
            defineRegraCFOP();
            if (ExisteRegraNFE) return abrePesquisa(SQLRegraCFOPNFE + QStringLiteral(" ORDER BY 1"));
        }
        return abrePesquisa(sqlNaturezas(false) + QStringLiteral(" ORDER BY 1"));
    case 2: return abrePesquisa(kPesquisaICMS);
    case 3: return abrePesquisa(kPesquisaIPI);
    case 4: return abrePesquisa(kPesquisaPISCOFINS);
    case 5:
        return abrePesquisa(kPesquisaAlmoxarifado, {{QStringLiteral("CODIGO_EMPRESA"), empresa()}, {QStringLiteral("CODIGO_MATERIAL"), materialLinha()}});
    case 6: return abrePesquisa(kPesquisaFornecedor);
    case 7: return abrePesquisa(kPesquisaUnidade, {{QStringLiteral("CODIGO_MATERIAL"), materialLinha()}});
    case 8:
        if (Antiga) return {};
        return abrePesquisa(kPesquisaContaContabil, {{QStringLiteral("CODIGO_MATERIAL"), materialLinha()}});
    case 9: {
        if (Antiga) return {};
        // The account is looked up by the code typed in the current distribution row and the
        // form's company, to learn how many objects it has.
        consultas::Consulta conta(QStringLiteral("Q_ContaContabil"), kContaContabil);
        conta.ParamByName(QStringLiteral("CONTA")).setValue(RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoContaContabil")).Value());
        conta.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa());
        conta.Open();
        // The list is narrowed to the account's objects when QTDE is 2 or more. With 0 or 1, or an
        // account not found, the whole list opens.
        if (!conta.IsEmpty() && conta.FieldByName(QStringLiteral("QTDE")).AsInteger() > 1)
            return abrePesquisa(kPesquisaObjetoCusto + kPesquisaObjetoDaConta + QStringLiteral(" ORDER BY 1"),
                                {{QStringLiteral("CODIGO_CONTA_CONTABIL"), conta.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value()}});
        return abrePesquisa(kPesquisaObjetoCusto + QStringLiteral(" ORDER BY 1"));
    }
    default: return {};
    }
}

// Writes the code chosen in a search into one field of the current line. Nothing chosen leaves the
// line as it was; Posta false leaves it in edition, so the user can go on typing.
void TF_DE_PARA_Produtos_Anterior::escolhePara(int Tipo, const QString& Campo, bool Posta) {
    const QString codigo = montaPesquisa(Tipo);
    if (codigo.isEmpty()) return;
    voltaEdicao();
    linha(Campo).setAsString(codigo);
    if (Posta && emEdicao()) RxMemoryData->Post();
}

// The material can be chosen with automatic entry taxes too: unlike the code buttons below, this
// one does not test them.
void TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1Column2PropertiesButtonClick(QObject* Sender) {
    if (!Sender || RxMemoryData->IsEmpty()) return;
    escolhePara(0, QStringLiteral("ProdutoPara"), false);
}

// The CFOP and code buttons: with automatic entry taxes the codes come from the rules.
#define PALUN_BOTAO_CODIGO(Metodo, Tipo, Campo)                                         \
    void TF_DE_PARA_Produtos_Anterior::Metodo(QObject* Sender) {                        \
        if (!Sender || RxMemoryData->IsEmpty()) return;                                 \
        if (!Antiga && vImpostoEntradaAutomatico) core::Abort();                        \
        escolhePara(Tipo, QStringLiteral(Campo), true);                                 \
    }
// In these four buttons the rule test comes before the search, so no list opens for a code that
// the rules fill, and Abort ends the click without a message. The oldest form skips the test. Each
// choice is posted at once.
PALUN_BOTAO_CODIGO(cxGrid1DBBandedTableView1Column8PropertiesButtonClick, 1, "CfopPara")
PALUN_BOTAO_CODIGO(cxGrid1DBBandedTableView1Column10PropertiesButtonClick, 2, "IcmsPara")
PALUN_BOTAO_CODIGO(cxGrid1DBBandedTableView1Column12PropertiesButtonClick, 3, "IpiPara")
PALUN_BOTAO_CODIGO(cxGrid1DBBandedTableView1Column14PropertiesButtonClick, 4, "CofinsPara")
#undef PALUN_BOTAO_CODIGO

void TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(QObject* Sender) {
    if (!Sender || RxMemoryData->IsEmpty()) return;
    escolhePara(5, QStringLiteral("CodigoAlmoxarifado"), false);
}

// Does not go through escolhePara, because the conversion factor has to be renewed between writing
// the unit and posting the line.
void TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(QObject* Sender) {
    if (!Sender || RxMemoryData->IsEmpty()) return;
    const QString unidade = montaPesquisa(7);
    if (unidade.isEmpty()) return;
    voltaEdicao();
    linha(QStringLiteral("UnidadeMaterial")).setAsString(unidade);
    // The factor depends on both material and unit, so a line without a material yet gets just the
    // unit.
    if (!Antiga && !linha(QStringLiteral("ProdutoPara")).AsString().isEmpty())
        AtualizaFatorConversao(linha(QStringLiteral("ProdutoPara")).AsString(), unidade);
    if (emEdicao()) RxMemoryData->Post();
}

// F3 stands for the button of the selected column, calling the same handler a click would; a
// column without a button ignores the key.
void TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1EditKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key != Qt::Key_F3) return;
    // In the newer forms the key works for an NFe without automatic entry taxes; otherwise it does
    // nothing, even on columns whose button can still be clicked.
    if (!Antiga && (TipoDocumentoXML != QLatin1String("NFe") || vImpostoEntradaAutomatico)) return;
    ui::GridColumn* c = cxGrid1DBBandedTableView1->SelectedColumn();
    if (!c || c->Kind() != ui::ColumnKind::Button || !c->OnButtonClick) return;
    c->OnButtonClick(*c);
}

// The exit handler is called by hand after the text is set, so a category picked here goes through
// the same steps as one typed.
void TF_DE_PARA_Produtos_Anterior::b_PesquisaClick(QObject* Sender) {
    if (Sender != b_Pesquisa) return;
    const core::Variant v = F_PesquisaGlobal5->Open(kPesquisaCategoria, 1, 2, 3, pgWordSearch, QString());
    if (core::VarIsNull(v)) return;
    edt_CategoriaEntrada->setText(core::VarToStr(v));
    edt_CategoriaEntradaExit(this);
}

// The window receives the ids of the three rules recorded in the current line, for ICMS, IPI and
// PIS/COFINS in that order.
void TF_DE_PARA_Produtos_Anterior::btnVisualizaRegrasImpostosClick(QObject*) {
    if (RxMemoryData->IsEmpty()) return;
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(linha(QStringLiteral("id_parametro_imp_ent_ICMS")).AsFloat(),
                                                         linha(QStringLiteral("id_parametro_imp_ent_IPI")).AsFloat(),
                                                         linha(QStringLiteral("id_parametro_imp_ent_PISCOFINS")).AsFloat());
}

// The last argument asks for a new file at each preview, so a PDF still open in a viewer is not
// written over.
void TF_DE_PARA_Produtos_Anterior::btnPreviewClick(QObject*) { importacao::visualizaDanfe(clienteHttp(), chaveAcesso(), true); }

// ---- the divergence report ----

void TF_DE_PARA_Produtos_Anterior::B_NovoClick(QObject*) {
    // Closed first so that the new company takes effect when the query opens again.
    Q_Divergencia->Close();
    Q_Divergencia->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa());
    Q_Divergencia->Open();
    // The report reads its rows from this query, so it stays open until the preview returns; the
    // guard closes it then, or when the preview throws.
    const auto fecha = core::onScopeExit([&q = *Q_Divergencia] { q.Close(); });
    importacao::visualizaDivergencias(*Q_Divergencia, true);
}
