// Confirming the entry category: its switches and panels, the automatic entry taxes, and the
// item lines built once and mapped through the category's DE-PARA tables or the entry-tax rules.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe400/procNFe_v400.h"
#include "xmlimport/NotaDaImportacao.h"
#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "items/U_RegraImpostoEntrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/ReadScope.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "platform/xml/XmlErrors.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_SQL.h"
#include "frame/U_Consultas.h"

using importacao::numeroXML;
using namespace sql_importacao_v3;

namespace {

// Separates the lines inside the rule error messages; comPrefixo also puts it between the tax's
// prefix and the cause.
const QString CR = QStringLiteral("\r");

// One look-up of the mapping: opened with its keys, the first row read.
struct Busca {
    // The parameters are bound by name after the SQL is prepared and before Open, so a Busca is
    // ready to read as soon as it is declared. An empty result is no error here: it shows through
    // achou().
    Busca(const QString& sql, std::initializer_list<std::pair<const char*, core::Variant>> parametros) : q(QStringLiteral("Q_Busca")) {
        consultas::Prepara(q, sql);
        for (const auto& [nome, valor] : parametros) q.ParamByName(QString::fromLatin1(nome)).setValue(valor);
        q.Open();
    }
    bool achou() const { return !q.IsEmpty(); }
    // Reads the current row without asking whether there is one, so callers test achou() first, as
    // in natureza.achou() ? natureza.valor(...) : 0.
    core::Variant valor(const char* campo) const { return q.FieldByName(QString::fromLatin1(campo)).Value(); }
    // Gives empty text when nothing was found. The mapping relies on this: a code without a
    // DE-PARA row leaves its target column with empty text, and the caller needs no test.
    QString texto(const char* campo) const { return achou() ? q.FieldByName(QString::fromLatin1(campo)).AsString() : QString(); }
    // Mutable so that the const readers above can call the query's own methods. Code that needs
    // more than one row, such as atualizaMemoOrdemCompra, walks q directly.
    mutable db::Query q;
};

// Takes its own copy, so the caller's code keeps the "-1" for the look-ups while the grid shows
// the text without it: "-1" alone becomes empty, "00-1" becomes "00".
QString semMenosUm(QString cst) { return cst.remove(QStringLiteral("-1")); }

}  // namespace

// The editor holds a double; the cast drops any fraction, so 12.0 is shown as "12" in the rule
// error messages.
QString TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::textoCategoria() const {
    return QString::number(qint64(edt_CategoriaEntrada->Value()));
}

// Text that gives no number writes nothing: the column keeps what it had instead of turning into
// zero. Callers can therefore pass optional XML values straight through.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::poeNumero(const QString& Campo, const QString& Texto) {
    if (const auto v = numeroXML(Texto)) linha(Campo).setAsFloat(*v);
}

// ---- confirmation ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit(QObject*) {
    // One action: the lines' lookups of the same facts are read once.
    db::ReadScope leituras;
    // Both are cleared before the value is examined, so a category of 0 leaves them at zero; a
    // positive one fills them again from its own row further down.
    vRealizaApontamentoRetornoNotaRemessa = 0;
    vIdModalidadeTransporte = 0;
    const double valor = edt_CategoriaEntrada->Value();
    lblCategoria->setCaption(core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"),
                                                       QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, valor)));
    if (valor > 0) {
        // old_Categoria is the category the lines were built with. If they were built with 5 and 8
        // is now confirmed, the permission is withdrawn; a mapping that runs afterwards may grant
        // it again when it applies a default PIS or COFINS rate.
        if (valor != old_Categoria) permiteAlterarAliqPISCOFINS = false;
        q_CategoriaEntrada->Close();
        q_CategoriaEntrada->ParamByName(QStringLiteral("sequencial_categoria_entrada")).setAsFloat(valor);
        q_CategoriaEntrada->Open();
        const auto categoria = [&](const char* c) { return q_CategoriaEntrada->FieldByName(QString::fromLatin1(c)).AsInteger(); };
        // This runs before the check for an unknown category, hence its own IsEmpty test ahead of
        // reading the field. An unknown category hides the column and then fails just below.
        cxGrid1DBBandedTableView1QtdeXCPC->setVisible(!q_CategoriaEntrada->IsEmpty() && categoria("UTILIZA_QUANTIDADE_CAIXA") == 1);
        // Focus returns to the editor before the exception leaves the method. SeqCategoriaEntrada
        // and old_Categoria are not yet touched at this point, so a mistyped number does not
        // replace the category in force.
        if (q_CategoriaEntrada->IsEmpty()) {
            edt_CategoriaEntrada->setFocus();
            throw core::Exception(QStringLiteral("Categoria de entrada não cadastrada"));
        }
        // Must be set before the mapping starts: the aplicaRegra methods search by
        // SeqCategoriaEntrada, not by the editor.
        SeqCategoriaEntrada = valor;
        // Zero means that no lines have been built. Once buscaDeParaCategoria has succeeded the
        // value is positive, so confirming another category renews the switches and panels below
        // but keeps the existing lines. A failed mapping puts it back to zero, which lets the next
        // confirmation try again.
        if (old_Categoria == 0) {
            buscaDeParaCategoria();
            atualizaMemoOrdemCompra();
        }
        vRealizaApontamentoRetornoNotaRemessa = int(categoria("REALIZAR_APONTAMENTO_RET_REM"));
        vCategoriaServico = int(categoria("SERVICOS"));
        vIdModalidadeTransporte = int(categoria("ID_MODALIDADE_TRANSPORTE"));
        vPermiteTrasporteInterestadual = int(categoria("PERMITIR_TRANSP_INTERESTADUAL"));
        // The converted and purchase quantities can be typed only for returns and complementary
        // notes; for other categories both columns are read-only.
        const bool quantidades = categoria("DEVOLUCAO") == 1 || categoria("NOTA_COMPLEMENTO") == 1;
        cxGrid1DBBandedTableView1QuantidadeConvertida->setReadOnly(!quantidades);
        cxGrid1DBBandedTableView1QuantidadeCompra->setReadOnly(!quantidades);
        geraTitulosAutomaticos();
    }
    exibeColunaNotaRemessa();
    if (!RxMemoryData->IsEmpty()) {
        // "% Redução" follows the supplier's ICMS of the current line.
        const QString icms = linha(QStringLiteral("IcmsDe")).AsString();
        // Going through a number evens out the spelling: "20" and "020" both give 20, and an empty
        // or non-numeric code gives 0. The code is then brought to the width of 3 used as the key.
        const int codigo = icms.isEmpty() ? 0 : icms.toInt();
        Busca s(kSituacaoTributaria, {{"SITUACAO_ICMS", ZerosEsquerda(QString::number(codigo), 3)}});
        // achou() stands first because the two values can be read only from an existing row. The
        // column appears for tax type 1 with a reduction type other than 0.
        cxGrid1DBBandedTableView1ReducaoIcms->setVisible(s.achou() && s.valor("TIPO_TRIBUTACAO_ICMS").toInt() == 1 &&
                                                         s.valor("TIPO_REDUCAO_ICMS").toInt() != 0);
        // The order matters: limpaDadosCategoria zeroes the flags that configuraPaineisCategoria
        // then sets for the category. The other way round, the panel would be shown with its flag
        // off.
        limpaDadosCategoria();
        configuraPaineisCategoria();
    }
    lbPreenchimento->setVisible(edt_Data->Empty() || edt_CategoriaEntrada->Value() == 0);
    HabilitaDesabilitaImpostoEntradaAutomatico();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaChange(QObject*) {
    // The hint stays until both the date and the category are filled. The exit handler repeats the
    // same test at its end.
    lbPreenchimento->setVisible(edt_Data->Empty() || edt_CategoriaEntrada->Value() == 0);
}

// Shares the category's refresh because the hint depends on both editors; the tax regime is left
// alone at this stage.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_DataPropertiesChange(QObject* Sender) { edt_CategoriaEntradaChange(Sender); }

// Besides the hint, a new date value decides again whether automatic entry taxes apply. The
// mapping reads that flag, so it has to follow the date before the category is confirmed.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_DataPropertiesEditValueChanged(QObject* Sender) {
    edt_CategoriaEntradaChange(Sender);
    HabilitaDesabilitaImpostoEntradaAutomatico();
}

// ---- automatic entry taxes ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaImpostoEntradaAutomatico() {
    // The flag comes first because the column routine called below reads it. The entry date,
    // compared with the configured start, decides it, and the rules button follows.
    vImpostoEntradaAutomatico = importacao::impostoEntradaAutomaticoEmVigor(edt_Data, vDataImpostoEntradaAutomatico);
    btnVisualizaRegrasImpostos->setVisible(vImpostoEntradaAutomatico);
    HabilitaDesabilitaColunasImpostoAuto();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaColunasImpostoAuto() {
    importacao::focaColunasImposto(cxGrid1DBBandedTableView1, colunasImpostoAuto, vImpostoEntradaAutomatico);
}

// ---- the lines ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::buscaDeParaCategoria() {
    const double categoria = edt_CategoriaEntrada->Value();
    // No category, no mapping: the lines and old_Categoria stay as they were.
    if (categoria <= 0) return;
    // Set before the mapping, since mapeiaItensNFe and mapeiaItemCTe both take their search key
    // from it. It also marks the lines as built, which is why desfaz has to reset it.
    old_Categoria = categoria;
    // Stays up for the whole construction of the lines. It is lowered both after success and in
    // desfaz, so a failure cannot leave it raised.
    mapeando_ = true;
    // A mapping that stops leaves no half-built lines: a corrected category builds them again.
    const auto desfaz = [this] {
        mapeando_ = false;
        // A failure between Append and Post leaves the new row in edit, so that row is dropped
        // before the table is emptied.
        if (emEdicao()) RxMemoryData->Cancel();
        RxMemoryData->EmptyTable();
        old_Categoria = 0;
    };
    try {
        // Any document type other than "NFe" takes the CT-e route and reads DocXMLCTe.
        if (TipoDocumentoXML == QLatin1String("NFe")) mapeiaItensNFe();
        else mapeiaItemCTe();
        mapeando_ = false;
    } catch (const xml::EXMLDocError& e) {
        // The half-built lines are removed first, then the XML error is turned into a message for
        // the user. Other errors go on unchanged through the handler below, keeping their type.
        desfaz();
        throw core::Exception(importacao::mensagemErroXML(e));
    } catch (...) {
        desfaz();
        throw;
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mapeiaItensNFe() {
    const QVariant categoria = qint64(old_Categoria);
    auto* dets = DocXML->Get_NFe()->Get_InfNFe()->Get_Det();
    // The last argument is false during an automatic import or while the form is hidden.
    importacao::ProgressoLinhas progresso(pnlGerandoNota, QStringLiteral("lendo"), dets->Count(), !ImportacaoAutomatica && isVisible());
    // The grid is told once, when every line is in.
    RxMemoryData->DisableControls();
    // Works on exceptions too. The guard ends while the stack unwinds, so the controls are already
    // back on when desfaz empties the table in the caller.
    const auto religa = core::onScopeExit([&linhas = *RxMemoryData] { linhas.EnableControls(); });
    for (int i = 0; i < dets->Count(); ++i) {
        progresso.passo(i + 1);
        auto* det = dets->Get_Item(i);
        auto* p = det->Get_Prod();
        db::MemTable& t = *RxMemoryData;
        // Opens the one row that belongs to this item. Everything up to the Post at the end of the
        // loop writes to it through linha(), including the aplicaRegra methods.
        t.Append();
        linha(QStringLiteral("ProdutoDe")).setAsString(p->Get_CProd());
        linha(QStringLiteral("ProdutoDescricao")).setAsString(p->Get_XProd());
        linha(QStringLiteral("id_item")).setAsInteger(det->Get_NItem().toInt());
        poeNumero(QStringLiteral("ProdutoQtde"), p->Get_QCom());
        linha(QStringLiteral("UnidadeMedida")).setAsString(p->Get_UCom());
        poeNumero(QStringLiteral("ProdutoUnitario"), p->Get_VUnCom());
        poeNumero(QStringLiteral("ProdutoValor"), p->Get_VProd());
        poeNumero(QStringLiteral("ValorFrete"), p->Get_VFrete());
        poeNumero(QStringLiteral("DescontoItem"), p->Get_VDesc());
        poeNumero(QStringLiteral("DespesasAcessorias"), importacao::despesasAcessoriasXML(p->Get_VOutro(), p->Get_VSeg()));
        // Net value: less the discount, plus the expenses; the freight is not added.
        double liquido = linha(QStringLiteral("ProdutoValor")).AsFloat();
        // With a value of 100, a discount of 10 and expenses of 5 the net value is 95; a freight
        // of 8 would leave it at 95. Zero or negative amounts are ignored. Without automatic taxes
        // the IPI is added later.
        if (linha(QStringLiteral("DescontoItem")).AsFloat() > 0) liquido -= linha(QStringLiteral("DescontoItem")).AsFloat();
        if (linha(QStringLiteral("DespesasAcessorias")).AsFloat() > 0) liquido += linha(QStringLiteral("DespesasAcessorias")).AsFloat();
        linha(QStringLiteral("ProdutoValorLiquido")).setAsFloat(liquido);
        linha(QStringLiteral("CfopDe")).setAsString(p->Get_CFOP());

        // Own material by the supplier's code, read as the save stores it.
        auto material = importacao::materialDoFornecedor(p->Get_CProd(), CNPJEmitente);
        if (!material->IsEmpty()) {
            // The three rule searches further down use this member as a key, so it has to be
            // settled for the item before any of them runs.
            IdClassificacaoFiscal = int(material->FieldByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).AsInteger());
            linha(QStringLiteral("ProdutoPara")).setAsString(material->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString());
            voltaEdicao();
        } else {
            // Without a known material the classification must go back to zero; otherwise the
            // rules for this line would be searched with the previous item's classification.
            IdClassificacaoFiscal = 0;
            for (const char* c : {"ProdutoPara", "DescricaoProdutoPara", "CodigoAlmoxarifado", "AplicacaoDireta"})
                linha(QString::fromLatin1(c)).Clear();
        }
        // Used below, when the taxes are not automatic, both for the line's CfopPara and as part
        // of the key that finds the last entry of the material.
        Busca natureza(kNatOperacao, {{"CODIGO_NATUREZA_OPERACAO_DE", p->Get_CFOP()}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});

        auto* imposto = det->Get_Imposto();
        // Fills a member shared by the whole form. aplicaRegraICMS reads the withheld ST values
        // from it, so it must hold this item's data before that call.
        retornaDadosICMS(imposto->Get_ICMS(), DadosICMS);
        linha(QStringLiteral("IcmsDe")).setAsString(semMenosUm(DadosICMS.CST));
        // The search uses the code as read from the document, while IcmsDe received the form
        // without "-1".
        Busca icms(kSTIcmsPara, {{"CODIGO_ST_DE", DadosICMS.CST}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
        // Two exclusive sources: the entry-tax rule sets the CFOP, the situation, the rate and the
        // reduction, or the category's DE-PARA tables give the CFOP and the situation and the
        // amounts come from the document.
        if (vImpostoEntradaAutomatico) {
            aplicaRegraICMS(true);
        } else {
            linha(QStringLiteral("CfopPara")).setAsString(natureza.texto("CODIGO_NATUREZA_OPERACAO_PARA"));
            linha(QStringLiteral("IcmsPara")).setAsString(icms.texto("CODIGO_ST_PARA"));
        }

        retornaDadosIPI(imposto->Get_IPI(), DadosIPI);
        linha(QStringLiteral("IpiDe")).setAsString(semMenosUm(DadosIPI.CST));
        // The key is the normalised IPI code, not the text shown in IpiDe.
        Busca ipi(kIPIPara, {{"CODIGO_SITUACAO_IPI_DE", importacao::cstIpiNormalizado(DadosIPI.CST)},
                             {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
        if (vImpostoEntradaAutomatico) {
            aplicaRegraIPI();
        } else {
            linha(QStringLiteral("IpiPara")).setAsString(ipi.texto("CODIGO_SITUACAO_IPI_PARA"));
            // When the document has no IPI code but the material is known, the last entry with the
            // same supplier, material and mapped operation supplies one. It replaces the mapped
            // code only if such an entry exists. Without a mapped operation the search runs with
            // 0.
            if (DadosIPI.CST.isEmpty() && !material->IsEmpty()) {
                Busca ultimo(kUltimoLancamento,
                             {{"CODIGO_FORNECEDOR", material->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value()},
                              {"CODIGO_MATERIAL", material->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()},
                              {"CODIGO_NATUREZA_OPERACAO", natureza.achou() ? natureza.valor("CODIGO_NATUREZA_OPERACAO_PARA") : QVariant(0)}});
                if (ultimo.achou()) linha(QStringLiteral("IpiPara")).setAsString(ultimo.texto("SITUACAO_TRIBUTARIA_IPI"));
            }
        }

        // PIS and COFINS: one code (COFINS', else PIS') shown, looked up and learnt.
        retornaDadosCOFINS(imposto->Get_COFINS(), DadosCOFINS);
        retornaDadosPIS(imposto->Get_PIS(), DadosPIS);
        // COFINS wins when both are present: COFINS "50" with PIS "01" gives "50", while an empty
        // COFINS with PIS "01" gives "01". The same code then feeds the grid and the mapping
        // search.
        const QString cstPisCofins = DadosCOFINS.CST.isEmpty() ? DadosPIS.CST : DadosCOFINS.CST;
        linha(QStringLiteral("CofinsDe")).setAsString(semMenosUm(cstPisCofins));
        // A rule brings one situation and the two rates, but no base or amount. The other branch
        // starts from the document's figures and may then replace them with company defaults.
        if (vImpostoEntradaAutomatico) {
            aplicaRegraPISCOFINS();
            btnVisualizaRegrasImpostos->setVisible(true);
        } else {
            // The document's figures go in first, because the default rates below keep an existing
            // base and only fill one that is zero.
            poeNumero(QStringLiteral("AliquotaCofins"), DadosCOFINS.Aliquota);
            poeNumero(QStringLiteral("BaseCalculoCofins"), DadosCOFINS.Base);
            poeNumero(QStringLiteral("ValorCofins"), DadosCOFINS.Valor);
            poeNumero(QStringLiteral("AliquotaPis"), DadosPIS.Aliquota);
            poeNumero(QStringLiteral("BaseCalculoPIS"), DadosPIS.Base);
            poeNumero(QStringLiteral("ValorPIS"), DadosPIS.Valor);
            // Unlike the other DE-PARA searches, this one depends on the company as well, since
            // the default rates belong to it.
            Busca pis(kPISCofinsPara, {{"CODIGO_ST_PIS_COFINS_DE", cstPisCofins}, {"CODIGO_EMPRESA", CodigoEmpresa},
                                       {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
            if (pis.achou()) {
                // The company's default rate of the mapped situation, over the net value when the document had no base.
                const auto padrao = [&](const char* aliquota, const char* colunaAliquota, const char* colunaBase,
                                        const char* colunaValor) {
                    const double a = pis.valor(aliquota).toDouble();
                    // Without a positive default rate the document's rate, base and amount stay
                    // untouched.
                    if (a <= 0) return;
                    linha(QString::fromLatin1(colunaAliquota)).setAsFloat(a);
                    db::Field& base = linha(QString::fromLatin1(colunaBase));
                    // With a net value of 200, a base of 0 becomes 200 and a base of 180 stays
                    // 180. The amount is then calculated again from that base and the default
                    // rate, replacing the document's.
                    if (base.AsFloat() == 0) base.setAsFloat(linha(QStringLiteral("ProdutoValorLiquido")).AsFloat());
                    linha(QString::fromLatin1(colunaValor)).setAsFloat(importacao::valorImposto(base.AsFloat(), a));
                    // Concerns the form, not the line: one item with a default rate is enough to
                    // switch it on, and later items do not switch it off.
                    permiteAlterarAliqPISCOFINS = true;
                };
                padrao("ALIQ_PIS_DEFAULT", "AliquotaPis", "BaseCalculoPIS", "ValorPIS");
                padrao("ALIQ_COFINS_DEFAULT", "AliquotaCofins", "BaseCalculoCofins", "ValorCofins");
                linha(QStringLiteral("CofinsPara")).setAsString(pis.texto("CODIGO_ST_PIS_COFINS_PARA"));
            } else {
                linha(QStringLiteral("CofinsPara")).Clear();
            }
        }

        // The ICMS the document shows, whatever decides the entry's own.
        poeNumero(QStringLiteral("ValorIcmsDocumento"), DadosICMS.Valor);
        // With automatic taxes these columns are left to the rules. Otherwise the document's
        // figures are copied, and the ST rate, base and amount go both to the ordinary ST columns
        // and to the withheld ones.
        if (!vImpostoEntradaAutomatico) {
            poeNumero(QStringLiteral("AliquotaIcms"), DadosICMS.Aliquota);
            poeNumero(QStringLiteral("AliquotaIcmsST"), DadosICMS.AliquotaST);
            poeNumero(QStringLiteral("AliquotaIPI"), DadosIPI.Aliquota);
            poeNumero(QStringLiteral("ReducaoIcms"), DadosICMS.Reducao);
            poeNumero(QStringLiteral("BaseCalculoIcms"), DadosICMS.Base);
            poeNumero(QStringLiteral("BaseCalculoIcmsST"), DadosICMS.BaseST);
            poeNumero(QStringLiteral("BaseCalculoIPI"), DadosIPI.Base);
            poeNumero(QStringLiteral("ValorIcms"), DadosICMS.Valor);
            poeNumero(QStringLiteral("ValorIcmsST"), DadosICMS.ValorST);
            poeNumero(QStringLiteral("VALOR_ICMS_ST_RETIDO"), DadosICMS.ValorST);
            poeNumero(QStringLiteral("ALIQUOTA_ICMS_ST_RETIDO"), DadosICMS.AliquotaST);
            poeNumero(QStringLiteral("ALIQUOTA_RED_ICMS_ST_RETIDO"), DadosICMS.ReducaoST);
            poeNumero(QStringLiteral("BASE_CALCULO_ICMS_ST_RETIDO"), DadosICMS.BaseST);
            const auto st = numeroXML(DadosICMS.ValorST);
            // The format is 1 when an ST amount was read; a missing amount or the text "0" clears
            // it.
            if (st && DadosICMS.ValorST != QLatin1String("0")) linha(QStringLiteral("FORMATO_ICMS_ST_RETIDO")).setAsFloat(1);
            else linha(QStringLiteral("FORMATO_ICMS_ST_RETIDO")).Clear();
            // The IPI raises the net value, and also a PIS base that is already in use: with an
            // IPI of 5, a net value of 95 becomes 100 and a PIS base of 95 becomes 100, while a
            // PIS base of 0 stays 0.
            if (const auto v = numeroXML(DadosIPI.Valor)) {
                linha(QStringLiteral("ValorIPI")).setAsFloat(*v);
                db::Field& liq = linha(QStringLiteral("ProdutoValorLiquido"));
                liq.setAsFloat(liq.AsFloat() + *v);
                db::Field& basePis = linha(QStringLiteral("BaseCalculoPIS"));
                if (basePis.AsFloat() != 0) basePis.setAsFloat(basePis.AsFloat() + *v);
            }
            btnVisualizaRegrasImpostos->setVisible(false);
        }
        t.Post();
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mapeiaItemCTe() {
    const QVariant categoria = qint64(old_Categoria);
    auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
    db::MemTable& t = *RxMemoryData;
    // A CT-e gives a single line, described as FRETE, which stands for the whole transport
    // service.
    t.Append();
    linha(QStringLiteral("ProdutoDe")).Clear();
    linha(QStringLiteral("id_item")).setAsInteger(0);
    linha(QStringLiteral("ProdutoDescricao")).setAsString(QStringLiteral("FRETE"));
    // Unit price and total are the same figure because both routes below set the quantity to 1.
    poeNumero(QStringLiteral("ProdutoUnitario"), inf->Get_VPrest()->Get_VTPrest());
    poeNumero(QStringLiteral("ProdutoValor"), inf->Get_VPrest()->Get_VTPrest());
    linha(QStringLiteral("ProdutoValorLiquido")).setValue(linha(QStringLiteral("ProdutoValor")).Value());

    // Looks for the category's import parameter for freight. Its presence decides the route: with
    // it the line gets an own material and preset taxes, without it the line is built from the
    // document and the DE-PARA tables.
    Busca parametro(kBuscaParametroImport, {{"P_SEQUENCIAL_CATEGORIA", categoria}, {"P_MATERIAL", QStringLiteral("FRETE")}});
    // Shared by both routes. It fills DadosICMS and returns the CFOP, so it has to run before the
    // natureza and icms searches, whose keys are exactly those two.
    const auto leICMS = [&]() -> QString {
        const QString cfop = inf->Get_Ide()->Get_CFOP();
        linha(QStringLiteral("CfopDe")).setAsString(cfop);
        retornaDadosICMSCTe(inf->Get_Imp()->Get_ICMS(), DadosICMS);
        linha(QStringLiteral("IcmsDe")).setAsString(semMenosUm(DadosICMS.CST));
        poeNumero(QStringLiteral("ValorIcmsDocumento"), DadosICMS.Valor);
        return cfop;
    };
    if (parametro.achou()) {
        IdClassificacaoFiscal = parametro.valor("ID_CLASSIFICACAO_FISCAL").toInt();
        linha(QStringLiteral("ProdutoQtde")).setAsFloat(1);
        linha(QStringLiteral("UnidadeMedida")).setAsString(parametro.texto("UNIDADE_MEDIDA"));
        linha(QStringLiteral("ProdutoPara")).setAsString(parametro.texto("CODIGO_MATERIAL"));
        voltaEdicao();
        linha(QStringLiteral("DescricaoProdutoPara")).setAsString(parametro.texto("MATERIAL_DESCRICAO_DE"));
        const QString cfop = leICMS();
        Busca natureza(kNatOperacao, {{"CODIGO_NATUREZA_OPERACAO_DE", cfop}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
        Busca icms(kSTIcmsPara, {{"CODIGO_ST_DE", DadosICMS.CST}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
        // The argument is false because a freight line takes no withheld ST figures from the
        // document; NF-e items pass true.
        if (vImpostoEntradaAutomatico) {
            aplicaRegraICMS(false);
            aplicaRegraIPI();
            aplicaRegraPISCOFINS();
            btnVisualizaRegrasImpostos->setVisible(true);
        } else {
            // The parameter's situation is only the starting value: a DE-PARA row for the
            // document's own code replaces it a few lines below.
            linha(QStringLiteral("IcmsPara")).setAsString(parametro.texto("CST_ICMS"));
            linha(QStringLiteral("IpiPara")).setAsString(parametro.texto("CST_IPI"));
            linha(QStringLiteral("CofinsPara")).setAsString(parametro.texto("CST_PIS_COFINS"));
            linha(QStringLiteral("AliquotaIPI")).setValue(parametro.valor("ALIQUOTA_IPI"));
            linha(QStringLiteral("AliquotaPis")).setValue(parametro.valor("ALIQUOTA_PIS"));
            linha(QStringLiteral("AliquotaCofins")).setValue(parametro.valor("ALIQUOTA_COFINS"));
            linha(QStringLiteral("AliquotaIcms")).setValue(parametro.valor("ALIQUOTA_ICMS"));
            linha(QStringLiteral("CfopPara")).setAsString(natureza.texto("CODIGO_NATUREZA_OPERACAO_PARA"));
            // The achou() test protects the parameter's code. Without it, a missing mapping would
            // overwrite that code with empty text.
            if (icms.achou()) linha(QStringLiteral("IcmsPara")).setAsString(icms.texto("CODIGO_ST_PARA"));
            btnVisualizaRegrasImpostos->setVisible(false);
        }
        // Left in edit: the next move in the grid or the import posts it.
        return;
    }
    // No parameter row: the line has no own material and no tax classification, and the rules, if
    // in force, are searched with classification 0.
    linha(QStringLiteral("ProdutoQtde")).setAsFloat(1);
    IdClassificacaoFiscal = 0;
    for (const char* c : {"UnidadeMedida", "ProdutoPara", "DescricaoProdutoPara", "AplicacaoDireta"}) linha(QString::fromLatin1(c)).Clear();
    const QString cfop = leICMS();
    Busca natureza(kNatOperacao, {{"CODIGO_NATUREZA_OPERACAO_DE", cfop}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
    Busca icms(kSTIcmsPara, {{"CODIGO_ST_DE", DadosICMS.CST}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
    linha(QStringLiteral("IpiDe")).setAsString(DadosIPI.CST);
    Busca ipi(kIPIPara, {{"CODIGO_SITUACAO_IPI_DE", importacao::cstIpiNormalizado(DadosIPI.CST)},
                         {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
    if (vImpostoEntradaAutomatico) {
        aplicaRegraICMS(false);
        aplicaRegraIPI();
        aplicaRegraPISCOFINS();
        // The PIS/COFINS rule sets only the situation and the rates, so the bases and amounts are
        // given an explicit zero.
        for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"}) linha(QString::fromLatin1(c)).setAsFloat(0);
        DadosPIS.CST.clear();
        btnVisualizaRegrasImpostos->setVisible(true);
    } else {
        linha(QStringLiteral("CfopPara")).setAsString(natureza.texto("CODIGO_NATUREZA_OPERACAO_PARA"));
        linha(QStringLiteral("IcmsPara")).setAsString(icms.texto("CODIGO_ST_PARA"));
        // A CT-e carries no IPI, so this fixed code with zero figures is what poeIcmsIpi receives
        // below.
        DadosIPI = {QStringLiteral("053"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
        if (ipi.achou()) linha(QStringLiteral("IpiPara")).setAsString(ipi.texto("CODIGO_SITUACAO_IPI_PARA"));
        // Both members outlive the document. Emptying them keeps PIS and COFINS data of an earlier
        // reading from being taken for this freight line's.
        DadosCOFINS = {};
        DadosPIS = {};
        linha(QStringLiteral("CofinsDe")).Clear();
        for (const char* c : {"AliquotaCofins", "BaseCalculoCofins", "ValorCofins", "AliquotaPis", "BaseCalculoPIS", "ValorPIS"})
            linha(QString::fromLatin1(c)).setAsFloat(0);
        linha(QStringLiteral("CofinsPara")).Clear();
        // The figures are written through the callback, so poeNumero's rule holds here too: text
        // that gives no number leaves its column alone.
        poeIcmsIpi([this](const QString& c, const QString& t) { poeNumero(c, t); }, DadosICMS, DadosIPI);
        btnVisualizaRegrasImpostos->setVisible(false);
    }
    // Freight, discount and expenses do not apply to a CT-e line and are stored as zero, not left
    // unset.
    for (const char* c : {"ValorFrete", "DescontoItem", "DespesasAcessorias"}) linha(QString::fromLatin1(c)).setAsFloat(0);
    linha(QStringLiteral("UnidadeMedida")).Clear();
    // This route posts its row, unlike the one with a parameter, which returns with the row still
    // in edit.
    t.Post();
}

// ---- entry-tax rules ----

namespace {

// A rule lookup's failure, missing rule included, reaches the user under the tax's prefix.
template <class F>
void comPrefixo(const QString& prefixo, F&& busca) {
    try {
        busca();
    } catch (const core::EAbort&) {
        // This handler has to stand before the general one: an abort keeps its type instead of
        // becoming an ordinary error with a prefix.
        throw;
    } catch (const std::exception& e) {
        // A core::Exception hands over its text as a QString; any other standard exception has
        // only what(), read as UTF-8. The user sees the prefix, a line break and then the cause.
        const auto* c = dynamic_cast<const core::Exception*>(&e);
        throw core::Exception(prefixo + CR + (c ? c->Message() : QString::fromUtf8(e.what())));
    }
}

}  // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::aplicaRegraICMS(bool ComRetido) {
    // In a return the other party counts as a customer, otherwise as a supplier. The choice
    // selects both the rule and the description shown if none is found.
    const bool devolucao = q_CategoriaEntrada->FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger() == 1;
    const int enquadramento = devolucao ? EnquadramentoCliente : EnquadramentoFornecedor;
    comPrefixo(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS: "), [&] {
        // The rule depends on the category, both states, the nature of the establishment, the
        // framing, the classification and the entry date, so changing the date can select another
        // rule.
        const TRetornaRegra r = BuscaRegraImpostoEntradaICMS(int(core::VarToStr(SeqCategoriaEntrada).toDouble()), UF, UfEmpresa,
                                                             NaturezaEstabelecimento, enquadramento, IdClassificacaoFiscal,
                                                             core::TDateTime::fromDate(edt_Data->Date()));
        // Thrown inside comPrefixo, so the message also gets the ICMS prefix. It lists the search
        // criteria to show which rule has to be registered. No column has been written yet; the
        // exception ends the mapping and desfaz removes the lines.
        if (!RegraEncontrada(r))
            throw core::Exception(
                QStringLiteral("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: ") + CR +
                QStringLiteral(" Produto: ") + linha(QStringLiteral("ProdutoPara")).AsString() + QStringLiteral(" - ") +
                linha(QStringLiteral("ProdutoDescricao")).AsString() + CR + QStringLiteral(" Categoria: ") + textoCategoria() +
                QStringLiteral(" - ") + q_CategoriaEntrada->FieldByName(QStringLiteral("Descrição")).AsString() + CR +
                QStringLiteral(" UF Origem: ") + UF + CR + QStringLiteral(" UF Destino: ") + UfEmpresa + CR +
                QStringLiteral(" Natureza: ") + QString::number(NaturezaEstabelecimento) + CR + QStringLiteral(" Enquadramento: ") +
                (devolucao ? EnquadramentoClienteDescricao : EnquadramentoFornecedorDescricao) + CR +
                QStringLiteral(" Data Entrada: ") + edt_Data->Text());
        // The rule's id stays on the line beside the values taken from it, so the line tells which
        // rule produced them.
        linha(QStringLiteral("id_parametro_imp_ent_ICMS")).setValue(r[regra_icms::id]);
        linha(QStringLiteral("CfopPara")).setAsString(core::VarToStr(r[regra_icms::codigo_natureza_operacao]));
        linha(QStringLiteral("IcmsPara")).setAsString(core::VarToStr(r[regra_icms::codigo_situacao_tributaria]));
        linha(QStringLiteral("AliquotaIcms")).setValue(r[regra_icms::aliquota]);
        linha(QStringLiteral("ReducaoIcms")).setValue(r[regra_icms::aliquota_reducao]);
        linha(QStringLiteral("FORMATO_ICMS_ST_RETIDO")).setValue(r[regra_icms::formato_icms_st_retido]);
        // The withheld ST figures are the supplier's and come from the document, not from the
        // rule; figures absent from it leave their columns as they are.
        if (ComRetido) {
            poeNumero(QStringLiteral("ALIQUOTA_ICMS_ST_RETIDO"), DadosICMS.AliquotaST);
            poeNumero(QStringLiteral("BASE_CALCULO_ICMS_ST_RETIDO"), DadosICMS.BaseST);
            poeNumero(QStringLiteral("ALIQUOTA_RED_ICMS_ST_RETIDO"), DadosICMS.ReducaoST);
            poeNumero(QStringLiteral("VALOR_ICMS_ST_RETIDO"), DadosICMS.ValorST);
        }
    });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::aplicaRegraIPI() {
    comPrefixo(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de IPI: "), [&] {
        // IPI is searched by category, classification, counterpart and date; states and customer
        // or supplier framing play no part, so DEVOLUCAO is not read here.
        const TRetornaRegra r = BuscaRegraImpostoEntradaIPI(int(core::VarToStr(SeqCategoriaEntrada).toDouble()), IdClassificacaoFiscal,
                                                            int(IdEntidade), core::TDateTime::fromDate(edt_Data->Date()));
        if (!RegraEncontrada(r))
            throw core::Exception(
                QStringLiteral("Não foi encontrado uma Regra de impostos de IPI para entrada desse produto: ") + CR +
                QStringLiteral(" Produto: ") + linha(QStringLiteral("ProdutoPara")).AsString() + QStringLiteral(" - ") +
                linha(QStringLiteral("ProdutoDescricao")).AsString() + CR + QStringLiteral(" Categoria: ") + textoCategoria() +
                QStringLiteral(" - ") + q_CategoriaEntrada->FieldByName(QStringLiteral("Descrição")).AsString() + CR +
                QStringLiteral(" Fornecedor: ") + QString::number(qint64(IdEntidade)) + QStringLiteral(" - ") + L_Remetente->Caption() +
                CR + QStringLiteral(" Data Entrada: ") + edt_Data->Text() + CR + QStringLiteral("Classificação Fiscal: ") +
                QString::number(IdClassificacaoFiscal));
        // Only the situation and the rate come from the rule; no IPI base or amount is written.
        linha(QStringLiteral("id_parametro_imp_ent_IPI")).setValue(r[regra_ipi::id]);
        linha(QStringLiteral("IpiPara")).setAsString(core::VarToStr(r[regra_ipi::codigo_situacao_tributaria]));
        linha(QStringLiteral("AliquotaIPI")).setValue(r[regra_ipi::aliquota]);
    });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::aplicaRegraPISCOFINS() {
    const bool devolucao = q_CategoriaEntrada->FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger() == 1;
    const int enquadramento = devolucao ? EnquadramentoCliente : EnquadramentoFornecedor;
    comPrefixo(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de PISCOFINS: "), [&] {
        // Takes the framing, as ICMS does, and the counterpart, as IPI does, along with the
        // category, classification and date.
        const TRetornaRegra r = BuscaRegraImpostoEntradaPISCOFINS(int(core::VarToStr(SeqCategoriaEntrada).toDouble()),
                                                                  IdClassificacaoFiscal, enquadramento, int(IdEntidade),
                                                                  core::TDateTime::fromDate(edt_Data->Date()));
        if (!RegraEncontrada(r))
            throw core::Exception(
                QStringLiteral("Não foi encontrado uma Regra de impostos de PISCOFINS para entrada desse produto: ") + CR +
                QStringLiteral(" Produto: ") + linha(QStringLiteral("ProdutoPara")).AsString() + QStringLiteral(" - ") +
                linha(QStringLiteral("ProdutoDescricao")).AsString() + CR + QStringLiteral(" Categoria: ") + textoCategoria() +
                QStringLiteral(" - ") + q_CategoriaEntrada->FieldByName(QStringLiteral("Descrição")).AsString() + CR +
                QStringLiteral(" UF Origem: ") + UF + CR + QStringLiteral(" UF Destino: ") + UfEmpresa + CR +
                QStringLiteral(" Natureza: ") + QString::number(NaturezaEstabelecimento) + CR + QStringLiteral(" Enquadramento: ") +
                (devolucao ? EnquadramentoClienteDescricao : EnquadramentoFornecedorDescricao));
        linha(QStringLiteral("id_parametro_imp_ent_PISCOFINS")).setValue(r[regra_piscofins::id]);
        // One situation serves both taxes and is kept in CofinsPara, while the rates go to
        // separate columns.
        linha(QStringLiteral("CofinsPara")).setAsString(core::VarToStr(r[regra_piscofins::codigo_situacao_tributaria]));
        linha(QStringLiteral("AliquotaPis")).setValue(r[regra_piscofins::aliquota_pis]);
        linha(QStringLiteral("AliquotaCofins")).setValue(r[regra_piscofins::aliquota_cofins]);
    });
}

// ---- category-driven panels ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::limpaDadosCategoria() {
    // Drops what was chosen for the previous category: the title, contract, instalment, due date,
    // purchase orders and the rows of the other panels.
    NumeroTitulo.clear();
    SeqTituloPagar = 0;
    edtContrato->setText({});
    txtContrato->setCaption({});
    edtParcela->setText({});
    txtValor->setCaption({});
    edtDataVencimento->setText({});
    // Each table is reopened at once because other methods go on using it:
    // atualizaMemoOrdemCompra, for one, starts by asking whether RxMemoryOrdemCompra is empty.
    RxMemoryOrdemCompra->Close();
    RxMemoryOrdemCompra->Open();
    Memo_OrdemCompra->setLines({});
    RxMemoryBO->Close();
    RxMemoryBO->Open();
    RxMemoryOcAnimais->Close();
    RxMemoryOcAnimais->Open();
    solicita_boletim_ocorrencia = contrato_despesa = ordem_compra_animais = 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::configuraPaineisCategoria() {
    // Reads the row left open by the exit handler, so q_CategoriaEntrada must already stand on the
    // confirmed category.
    const auto categoria = [&](const char* c) { return q_CategoriaEntrada->FieldByName(QString::fromLatin1(c)).AsInteger(); };
    const bool nfe = TipoDocumentoXML == QLatin1String("NFe");
    // Starts from a neutral state, with flags at zero and special panels hidden, so nothing of the
    // previous category shows through. The branches below then turn on what this one asks for.
    solicita_boletim_ocorrencia = contrato_despesa = ordem_compra_animais = 0;
    for (auto* g : {gbOrdemCompraAnimais, gbContratoDespesas, gbBoletimOcorrencia, GRB_RegraFinanceira}) g->setVisible(false);
    gbOrdemCompra->setVisible(nfe);
    // Tested before CONTRATO_DESPESA, so a category with both set to 1 shows the incident report
    // panel and not the contract one.
    if (categoria("SOLICITAR_BOLETIM_OCORRENCIA") == 1) {
        solicita_boletim_ocorrencia = 1;
        gbBoletimOcorrencia->setVisible(true);
        gbOrdemCompra->setVisible(false);
        // The incident report branch is the only one that can show the financial rule panel, and
        // only from the configured start date on.
        GRB_RegraFinanceira->setVisible(usaRegraFinanceiraDevolucao());
    } else if (categoria("CONTRATO_DESPESA") == 1) {
        gbContratoDespesas->setVisible(true);
        for (auto* g : {GRB_RegraFinanceira, gbOrdemCompraAnimais, gbBoletimOcorrencia, gbOrdemCompra}) g->setVisible(false);
        solicita_boletim_ocorrencia = 0;
        contrato_despesa = 1;
    } else {
        // The ordinary case: purchase orders are offered for an NF-e and stay hidden for a CT-e.
        gbOrdemCompra->setVisible(nfe);
        for (auto* g : {gbBoletimOcorrencia, gbContratoDespesas, GRB_RegraFinanceira}) g->setVisible(false);
        solicita_boletim_ocorrencia = 0;
        contrato_despesa = 0;
    }
    // Evaluated last and on its own, so it overrides the choice above: a category that asks for
    // both an incident report and an animal purchase order ends with only the animal panel visible
    // and solicita_boletim_ocorrencia back at 0.
    if (categoria("EXIGE_ORDEM_COMPRA_ANIMAIS") == 1) {
        for (auto* g : {gbBoletimOcorrencia, gbContratoDespesas, gbOrdemCompra, GRB_RegraFinanceira}) g->setVisible(false);
        gbOrdemCompraAnimais->setVisible(true);
        solicita_boletim_ocorrencia = 0;
        ordem_compra_animais = 1;
    } else {
        gbOrdemCompraAnimais->setVisible(false);
        ordem_compra_animais = 0;
    }
}

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::usaRegraFinanceiraDevolucao() {
    const core::Variant inicio = BuscaConfiguracao(QStringLiteral("INICIO_NOVA_DEV_FINANCEIRA"));
    // Without a configured start or an entry date there is nothing to compare, and the new
    // financial rule counts as not in use.
    if (core::VarIsNull(inicio) || edt_Data->Empty()) return false;
    // The start day is included and its time of day dropped: with a start of 10 March at 14:00, an
    // entry dated 10 March already qualifies and one dated 9 March does not.
    return core::TDateTime::fromDate(edt_Data->Date()).value >= core::VarToDateTime(inicio).datePart().value;
}

// ---- purchase orders (listed by their own part of the import) ----

QStringList TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ordensListadas() const {
    // Returns the memo's lines in their order, trimmed and without blank ones; repeated numbers
    // are kept.
    QStringList ordens;
    for (const QString& l : Memo_OrdemCompra->Lines())
        if (!l.trimmed().isEmpty()) ordens << l.trimmed();
    return ordens;
}

// A memo holding only blank lines counts as having no orders.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::temOrdens() const { return !ordensListadas().isEmpty(); }

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::atualizaMemoOrdemCompra() {
    // With no order rows the memo is left as it is, including numbers typed by hand.
    if (RxMemoryOrdemCompra->IsEmpty()) return;
    // Two keys of the shared list table are used: 98 for the numbers already in the memo and 99
    // for those found through the order rows. Both are emptied first so that an earlier run adds
    // nothing.
    LimpaClausulaIn(99);
    LimpaClausulaIn(98);
    for (const QString& l : Memo_OrdemCompra->Lines())
        if (!l.trimmed().isEmpty()) InsereClausulaIn(98, l);
    db::MemTable& o = *RxMemoryOrdemCompra;
    for (o.First(); !o.Eof(); o.Next()) {
        const QString numero = buscaNumeroOrdemCompra(o.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString());
        // Orders that cannot be found are skipped, so they do not reach the memo.
        if (!numero.isEmpty()) InsereClausulaIn(99, numero);
    }
    // Joins both lists and removes repeats through the GROUP BY: a memo with 10 and 25 and order
    // rows giving 25 and 30 end as 10, 25 and 30.
    Busca todas(QStringLiteral("SELECT C.CARACTER FROM PALUN.CLAUSULA_IN C WHERE C.CHAVE IN (98, 99) GROUP BY C.CARACTER ORDER BY C.CARACTER"), {});
    QStringList linhas;
    for (todas.q.First(); !todas.q.Eof(); todas.q.Next()) linhas << todas.q.Fields(0).AsString();
    Memo_OrdemCompra->setLines(linhas);
    revalidaMateriaisOrdemCompra();
}

QString TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::buscaNumeroOrdemCompra(const QString& Ordem) {
    bool ok = false;
    // Expects four digits of year, one separator of any kind and the number: "2023/145" is
    // searched as year 2023 and number 145. A year that is not numeric is searched as 0.
    const int ano = Ordem.left(4).toInt(&ok);
    const int numero = Ordem.mid(5).toInt();
    Busca q(QStringLiteral("SELECT NUMERO_ORDEM FROM PALUN_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA = :ANO AND NUMERO_ORDEM_COMPRA = :NUMERO"),
            {{"ANO", ok ? ano : 0}, {"NUMERO", numero}});
    // Empty text when no such order exists; the caller takes that as a reason to skip it.
    return q.texto("NUMERO_ORDEM");
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::verificaOrdemCompraDireta() {
    // Cleared first, so an empty order list ends with 0 rather than the result of an earlier
    // check.
    ordemCompraDireta = 0;
    const QStringList ordens = ordensListadas();
    if (ordens.isEmpty()) return;
    // Key 97 keeps this list apart from keys 98 and 99 used for the memo. It has to be filled
    // before the query opens, as the query is given no parameters.
    LimpaClausulaIn(97);
    for (const QString& o : ordens) InsereClausulaIn(97, o);
    Busca direta(kOrdemCompraDireta, {});
    // Set to 1 only when a row comes back and its first column is 1; no row or any other value
    // gives 0.
    ordemCompraDireta = direta.achou() && direta.q.Fields(0).AsInteger() == 1 ? 1 : 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraDistribuicaoCustoItem(double CodigoMaterial) {
    db::MemTable& d = *RxMDistribuicaoCusto;
    // The code is formatted with no decimals and no exponent, since the default format would turn
    // 1234567 into "1.23457e+06" and match nothing. The filter stays on afterwards, leaving the
    // table limited to this material.
    d.setFilter(QStringLiteral("ProdutoPara = '%1'").arg(QString::number(CodigoMaterial, 'f', 0)));
    d.setFiltered(true);
    // Existing rows for the material are kept as they are, so a distribution already made is not
    // replaced; the share by purchase orders is calculated only when there is none.
    if (!d.IsEmpty()) return;
    distribuiPelasOrdens(*rateioOrdens(CodigoMaterial), false);
}
