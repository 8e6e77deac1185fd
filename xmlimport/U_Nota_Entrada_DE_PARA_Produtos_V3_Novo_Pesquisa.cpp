// The search lists of the lines (own material, CFOP, situations, warehouse, unit, remittance
// note, and the supplier, account and cost object of the titles and the distribution), the
// grid's buttons and F3, the category search and the line's tax rules.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/forms/NumEdit.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_SQL.h"

using namespace sql_importacao_v3;

// Variant for statements without parameters; the operator keeps its declared default.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abrePesquisa(const QString& SQL, core::Variant& Resultado, int CampoPadrao) {
    abrePesquisa(SQL, Resultado, CampoPadrao, {});
}

// Loads the statement and its parameter values into the shared dialog, opens it and hands the
// choice back in Resultado. A null answer becomes an empty string, so callers can test for
// cancellation by converting the result to text.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abrePesquisa(const QString& SQL, core::Variant& Resultado, int CampoPadrao,
                                                           const std::vector<std::pair<QString, core::Variant>>& Parametros, int Operador) {
    // The dialog's statement keeps parameters of the same names and their values.
    db::Query& q = *F_PesquisaGlobal5->Query;
    q.Close();
    // The text goes in before the values because the parameters belong to the statement.
    q.SQL().setText(SQL);
    for (const auto& [nome, valor] : Parametros) q.ParamByName(nome).setValue(valor);
    const core::Variant v = F_PesquisaGlobal5->Open(SQL, 1, CampoPadrao, Operador, pgWordSearch, QString());
    Resultado = core::VarIsNull(v) ? core::Variant(QString()) : v;
}

// Chooses the statement, default column and parameters for the given Tipo, opens the search and
// returns the choice as text. An empty return means that nothing was chosen or that Tipo has no
// search. The grid line is not changed here; writing the result is left to the caller.
QString TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaPesquisa(int Tipo) {
    QString sql;
    int padrao = 2;
    std::vector<std::pair<QString, core::Variant>> parametros;
    const core::Variant material = codigo(linha(QStringLiteral("ProdutoPara")).AsString());
    switch (Tipo) {
    case tpMaterial:
        if (temOrdens()) {
            // List 97 is cleared before the current orders go in, so that orders removed from the
            // panel do not stay in it.
            LimpaClausulaIn(97);
            for (const QString& o : ordensListadas()) InsereClausulaIn(97, o);
            sql = kPesquisaMaterialOrdem;
        } else {
            sql = kPesquisaMaterial;
            // The report condition is added when the setting is 1 and the current row of
            // RxMemoryBO has a positive id. With several reports listed, the row under the cursor
            // decides. The empty test must precede the field read.
            if (solicita_boletim_ocorrencia == 1 && !RxMemoryBO->IsEmpty() &&
                RxMemoryBO->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).AsFloat() > 0) {
                sql += kPesquisaMaterialBoletim;
                parametros.push_back({QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"),
                                      RxMemoryBO->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value()});
            }
            // Appended last, since the optional report condition has to come before the sort.
            sql += QStringLiteral(" ORDER BY 1");
            padrao = 3;
        }
        break;
    case tpCFOP: {
        consultas::Consulta f(QStringLiteral("Q_Fornecedor"), kFornecedorPorCNPJ);
        f.ParamByName(QStringLiteral("CGC")).setAsString(CNPJEmitente);
        f.Open();
        montaRegraCFOP();
        const bool nfe = TipoDocumentoXML == QLatin1String("NFe");
        // An NF-e uses its own rule flag and statement, and other document types use the CT-e
        // pair. Without a rule the general list of entry natures is offered, narrowed by state.
        if (nfe ? ExisteRegraNFE : ExisteRegraCTE) {
            sql = nfe ? SQLRegraCFOPNFE : SQLRegraCFOPCTE;
        } else {
            sql = kNaturezasEntrada;
            // Compares the supplier's state with the recipient's: SP and SP list type 'DE', MG and
            // SP list type 'FE'. When interstate transport is permitted and the category is an
            // exception, neither filter is added and both types are listed.
            if (!(vPermiteTrasporteInterestadual == 1 && excecaoUfCategoria()))
                sql += f.FieldByName(QStringLiteral("UF")).AsString() == UfDestinatario ? QStringLiteral(" AND TIPO_NATUREZA = 'DE'")
                                                                                         : QStringLiteral(" AND TIPO_NATUREZA = 'FE'");
        }
        sql += QStringLiteral(" ORDER BY 1");
        break;
    }
    case tpICMS: sql = kPesquisaICMS; break;
    case tpIPI: sql = kPesquisaIPI; break;
    case tpPISCOFINS: sql = kPesquisaPISCOFINS; break;
    case tpAlmoxarifado:
        sql = kPesquisaAlmoxarifado;
        parametros = {{QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}, {QStringLiteral("CODIGO_MATERIAL"), material}};
        break;
    case tpFornecedor: sql = kPesquisaFornecedor; break;
    case tpUnidade:
        sql = kPesquisaUnidade;
        parametros = {{QStringLiteral("CODIGO_MATERIAL"), material}};
        break;
    case tpContaContabil:
        sql = kPesquisaContaContabil;
        // The material comes from the current distribution row, not from the grid line, because
        // the account belongs to that row.
        parametros = {{QStringLiteral("CODIGO_MATERIAL"), codigo(RxMDistribuicaoCusto->FieldByName(QStringLiteral("ProdutoPara")).AsString())}};
        break;
    case tpObjetoCusto: {
        consultas::Consulta conta(QStringLiteral("Q_ContaContabil"), kContaContabil);
        conta.ParamByName(QStringLiteral("CONTA")).setValue(RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoContaContabil")).Value());
        conta.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(CodigoEmpresa);
        conta.Open();
        sql = kPesquisaObjetoCusto;
        // The account narrows the cost objects when its QTDE is above 1. With 0 or 1, or when the
        // account is not found, the general list is shown.
        if (!conta.IsEmpty() && conta.FieldByName(QStringLiteral("QTDE")).AsInteger() > 1) {
            sql += kPesquisaObjetoDaConta;
            parametros = {{QStringLiteral("CODIGO_CONTA_CONTABIL"), conta.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value()}};
        }
        sql += QStringLiteral(" ORDER BY 1");
        break;
    }
    case tpNotaRemessa:
        // The outer SELECT limits the list to two columns and sorts by the second, the outgoing
        // date.
        sql = QStringLiteral("SELECT \"Nota Saída\", \"Data Saída\" FROM (") + kPesquisaNotaRemessa +
              QStringLiteral(") ORDER BY 2");
        parametros = {{QStringLiteral("CODIGO_FORNECEDOR"), codigo_fornecedor}, {QStringLiteral("CODIGO_MATERIAL"), material}};
        break;
    // Returns before the dialog is opened.
    default: return {};
    }
    core::Variant resultado;
    abrePesquisa(sql, resultado, padrao, parametros);
    return core::VarToStr(resultado);
}

// ---- grid buttons ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::escolhePara(int Tipo, const QString& Campo, bool Posta) {
    if (RxMemoryData->IsEmpty()) return;
    const QString codigo = montaPesquisa(Tipo);
    if (codigo.isEmpty()) return;
    voltaEdicao();
    linha(Campo).setAsString(codigo);
    if (Posta && emEdicao()) RxMemoryData->Post();
}

// Writes the chosen material, then settles whether it is for direct application and shows or hides
// the cost distribution to match. The order matters, because the flag is read back from the line
// after the material has been set.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ProdutoParaButtonClick(QObject* Sender) {
    if (!Sender || RxMemoryData->IsEmpty()) return;
    const QString codigo = montaPesquisa(tpMaterial);
    if (codigo.isEmpty()) return;
    voltaEdicao();
    linha(QStringLiteral("ProdutoPara")).setAsString(codigo);
    // The validation set the direct-application flag; with purchase orders their requests may set it too.
    if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() == 0 && !RxMemoryOrdemCompra->IsEmpty()) {
        LimpaClausulaIn(97);
        for (const QString& o : ordensListadas()) InsereClausulaIn(97, o);
        consultas::Consulta s(QStringLiteral("Q_SolicitacaoDireta"), kSolicitacaoDiretaDaOrdem);
        s.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(codFornec);
        // The class name is needed because the local variable codigo hides the method of the same
        // name.
        s.ParamByName(QStringLiteral("CODIGO_MATERIAL")).setValue(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::codigo(codigo));
        s.Open();
        // A positive count raises the flag; zero leaves it at 0. The line is put back into editing
        // before the write.
        if (s.Fields(0).AsInteger() > 0) {
            voltaEdicao();
            linha(QStringLiteral("AplicacaoDireta")).setAsInteger(1);
        }
    }
    // Read again, since the lookup above may just have changed the flag.
    const bool direta = linha(QStringLiteral("AplicacaoDireta")).AsInteger() == 1;
    // The distribution is generated from the orders, so without any this step is skipped. The
    // filter below still narrows the panel to this material's rows: code 123 gives ProdutoPara =
    // '123'.
    if (direta && temOrdens()) geraDistribuicaoCustoItem(codigo.toDouble());
    if (direta) {
        RxMDistribuicaoCusto->setFilter(QStringLiteral("ProdutoPara = '%1'").arg(codigo));
        RxMDistribuicaoCusto->setFiltered(true);
    }
    GBDistribuicao->setVisible(direta);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1NotaRemessaButtonClick(QObject* Sender) {
    if (Sender) escolhePara(tpNotaRemessa, QStringLiteral("NotaRemessa"), true);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1CfopParaButtonClick(QObject* Sender) {
    if (!Sender) return;
    // With automatic entry taxes the code may not be picked by hand. Abort raises an exception
    // instead of returning, so the calling code is interrupted too. The other tax buttons follow
    // the same rule.
    if (vImpostoEntradaAutomatico) core::Abort();
    escolhePara(tpCFOP, QStringLiteral("CfopPara"), true);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1IcmsParaButtonClick(QObject* Sender) {
    if (!Sender) return;
    if (vImpostoEntradaAutomatico) core::Abort();
    escolhePara(tpICMS, QStringLiteral("IcmsPara"), true);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1IpiParaButtonClick(QObject* Sender) {
    if (!Sender) return;
    if (vImpostoEntradaAutomatico) core::Abort();
    escolhePara(tpIPI, QStringLiteral("IpiPara"), true);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1CofinsParaButtonClick(QObject* Sender) {
    if (!Sender) return;
    if (vImpostoEntradaAutomatico) core::Abort();
    escolhePara(tpPISCOFINS, QStringLiteral("CofinsPara"), true);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1AlmoxarifadoButtonClick(QObject* Sender) {
    // Passes false for Posta, so the line is not posted after the warehouse is written.
    if (Sender) escolhePara(tpAlmoxarifado, QStringLiteral("CodigoAlmoxarifado"), false);
}

// Does not use escolhePara, because the conversion factor has to be updated between writing the
// unit and posting the line.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(QObject* Sender) {
    if (!Sender || RxMemoryData->IsEmpty()) return;
    const QString unidade = montaPesquisa(tpUnidade);
    if (unidade.isEmpty()) return;
    voltaEdicao();
    linha(QStringLiteral("UnidadeMaterial")).setAsString(unidade);
    const QString material = linha(QStringLiteral("ProdutoPara")).AsString();
    // The factor depends on both material and unit, so it is left alone while the line has no
    // material.
    if (!material.isEmpty()) AtualizaFatorConversao(material, unidade);
    if (emEdicao()) RxMemoryData->Post();
}

// F3 acts as a click on the selected column's button. It does nothing for documents other than
// NF-e or under automatic taxes, which also keeps it from reaching the Abort in the tax handlers.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key != Qt::Key_F3) return;
    if (TipoDocumentoXML != QLatin1String("NFe") || vImpostoEntradaAutomatico) return;
    ui::GridColumn* c = cxGrid1DBBandedTableView1->SelectedColumn();
    if (!c || c->Kind() != ui::ColumnKind::Button || !c->OnButtonClick) return;
    // The column is passed as the sender because the button handlers return at once on a null one.
    c->OnButtonClick(*c);
}

// ---- category search and tax rules ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_PesquisaClick(QObject*) {
    core::Variant codigo;
    abrePesquisa(kPesquisaCategoria, codigo, 2);
    if (core::VarToStr(codigo).isEmpty()) return;
    edt_CategoriaEntrada->setText(core::VarToStr(codigo));
    // Called directly so that a category picked from the list gets the same handling as one typed
    // into the field.
    edt_CategoriaEntradaExit(edt_CategoriaEntrada);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnVisualizaRegrasImpostosClick(QObject*) {
    if (RxMemoryData->IsEmpty()) return;
    // The three rule ids go in the order ICMS, IPI, PIS/COFINS, all read from the current line,
    // which is why an empty grid returns first.
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(linha(QStringLiteral("id_parametro_imp_ent_ICMS")).AsFloat(),
                                                        linha(QStringLiteral("id_parametro_imp_ent_IPI")).AsFloat(),
                                                        linha(QStringLiteral("id_parametro_imp_ent_PISCOFINS")).AsFloat());
}
