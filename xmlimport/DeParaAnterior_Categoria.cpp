// The entry category of the older import forms: its check, the automatic entry taxes, and the
// lines built once from the document and mapped through the category's DE-PARA tables, the
// CT-e import parameters or the entry-tax rules.
#include "xmlimport/DeParaAnterior.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/NumEdit.h"
#include "items/U_RegraImpostoEntrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/ReadScope.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoSQL.h"

using importacao::numeroXML;
using namespace sql_importacao;

namespace {

// Line break of the rule messages put together in aplicaRegras.
const QString CR = QStringLiteral("\r");

}  // namespace

// Writes a number of the document into the current line, which must be in edit state. A blank text
// leaves the field as it is, so it neither clears nor zeroes an earlier value; a text that is no
// number stops the mapping with the field's name in the message.
void TF_DE_PARA_Produtos_Anterior::poeNumero(const QString& Campo, const QString& Texto) {
    if (Texto.trimmed().isEmpty()) return;
    const auto v = numeroXML(Texto);
    if (!v) throw core::Exception(QStringLiteral("Valor inválido no XML (%1): %2").arg(Campo, Texto.left(40)));
    linha(Campo).setAsFloat(*v);
}

// Looks up one code in a DE-PARA table under SeqCategoriaEntrada, which must therefore be set
// before. The first row is taken, and a code without a mapping gives "". Callers differ in what
// they do with that: some write the empty text, others keep the value the line already has.
QString TF_DE_PARA_Produtos_Anterior::mapeia(const QString& sql, const char* parametroDe, const QString& de,
                                             const char* parametroCategoria, const char* campo) const {
    auto q = consultas::Abre(sql, {{parametroDe, de}, {parametroCategoria, SeqCategoriaEntrada}}, QStringLiteral("Q_Linha"));
    return q->IsEmpty() ? QString() : q->FieldByName(QString::fromLatin1(campo)).AsString();
}

// ---- the category ----

void TF_DE_PARA_Produtos_Anterior::edt_CategoriaEntradaExit(QObject*) {
    // One action: the lines' lookups of the same facts are read once.
    db::ReadScope leituras;
    const double valor = edt_CategoriaEntrada->Value();
    // Without a category the oldest form stops here and keeps its label. The V2 form goes on,
    // because its label, reminder and tax columns have to follow an emptied field too.
    if (Antiga && valor <= 0) return;
    lblCategoria->setCaption(core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"),
                                                       QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, valor)));
    if (valor > 0) {
        // Lines are built for the first valid category only. Leaving the field again finds
        // old_Categoria set and skips this block; without the test each exit would append all the
        // lines of the document once more.
        if (old_Categoria == 0) {
            q_CategoriaEntrada->Close();
            q_CategoriaEntrada->ParamByName(QStringLiteral("sequencial_categoria_entrada")).setAsFloat(valor);
            q_CategoriaEntrada->Open();
            // The Abort comes before SeqCategoriaEntrada and old_Categoria are set, so an unknown
            // category leaves no trace and the next exit tries again.
            if (q_CategoriaEntrada->IsEmpty()) {
                ui::MessageBox((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("Categoria de entrada não cadastrada"),
                               QStringLiteral(".:: Informação ::."), ui::MB_ICONINFORMATION);
                edt_CategoriaEntrada->setFocus();
                core::Abort();
            }
            // Has to be set before the mapping, because the look-ups of the lines take the
            // category from this member and not from the field.
            SeqCategoriaEntrada = valor;
            old_Categoria = valor;
            // The entry date may have been typed since the form was shown.
            if (!Antiga) HabilitaDesabilitaImpostoEntradaAutomatico();
            // The mapping relies on the step before it, which settles whether codes come from the
            // entry-tax rules or from the DE-PARA tables.
            buscaDeParaCategoria();
            // Comes after the mapping, which is what collects the order numbers of the items in
            // RxMemoryOrdemCompra.
            if (!Antiga) consolidaOrdensCompra();
        }
        // Stands outside the first-category block, so the titles of a CT-e are generated again for
        // a category typed later.
        geraTitulosAutomaticos();
    }
    if (Antiga) return;
    lbPreenchimento->setVisible(edt_Data->Empty() || edt_CategoriaEntrada->Text().trimmed().toInt() == 0);
    // Left for last, since the block above may have changed vImpostoEntradaAutomatico.
    HabilitaDesabilitaColunasImpostoAuto();
}

// Runs while the user types. A text that is no whole number converts to 0, so the reminder stays
// until both the date and a category are there. The two date handlers below lead to the same test.
void TF_DE_PARA_Produtos_Anterior::edt_CategoriaEntradaChange(QObject*) {
    lbPreenchimento->setVisible(edt_Data->Empty() || edt_CategoriaEntrada->Text().trimmed().toInt() == 0);
}

void TF_DE_PARA_Produtos_Anterior::edt_DataPropertiesChange(QObject* Sender) { edt_CategoriaEntradaChange(Sender); }

void TF_DE_PARA_Produtos_Anterior::edt_DataPropertiesEditValueChanged(QObject* Sender) { edt_CategoriaEntradaChange(Sender); }

// ---- automatic entry taxes ----

void TF_DE_PARA_Produtos_Anterior::HabilitaDesabilitaImpostoEntradaAutomatico() {
    // The flag is a snapshot of the entry date at this call. The mapping chooses its path by the
    // flag, so a date typed later counts only once this has run again.
    vImpostoEntradaAutomatico = importacao::impostoEntradaAutomaticoEmVigor(edt_Data, vDataImpostoEntradaAutomatico);
    btnVisualizaRegrasImpostos->setVisible(vImpostoEntradaAutomatico);
}

void TF_DE_PARA_Produtos_Anterior::HabilitaDesabilitaColunasImpostoAuto() {
    importacao::focaColunasImposto(cxGrid1DBBandedTableView1, colunasImpostoAuto, vImpostoEntradaAutomatico);
}

// ---- the lines ----

void TF_DE_PARA_Produtos_Anterior::buscaDeParaCategoria() {
    if (!Antiga && edt_CategoriaEntrada->Value() <= 0) return;
    mapeando_ = true;
    // The guard resets the flag on every way out, including the Abort that a missing tax rule
    // raises halfway through the items.
    const auto fim = core::onScopeExit([&m = mapeando_] { m = false; });
    if (TipoDocumentoXML == QLatin1String("NFe")) mapeiaItensNFe();
    else mapeiaItensCTe();
}

// Writes the result even when it is empty, so a CST without a mapping leaves IcmsPara blank. Where
// a value already on the line has to survive, mapeia is called directly instead.
void TF_DE_PARA_Produtos_Anterior::mapeiaICMS(const QString& cst) {
    linha(QStringLiteral("IcmsPara")).setAsString(mapeia(kSTIcmsPara, "CODIGO_ST_DE", cst, "SEQUENCIAL_CATEGORIA_ENTRADA", "CODIGO_ST_PARA"));
}

// Builds one posted line per item of the document. The supplier's data comes first, then the
// company's own material, and last the company's tax codes, because the rules need the fiscal
// class found with the material.
void TF_DE_PARA_Produtos_Anterior::mapeiaItensNFe() {
    if (!Antiga) {
        auto q = consultas::Abre(QStringLiteral("SELECT INFORMAR_QTDE_AUX_MOV_ESTOQUE FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA WHERE "
                                     "SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
                      {{"SEQUENCIAL_CATEGORIA_ENTRADA", edt_CategoriaEntrada->Value()}}, QStringLiteral("Q_Linha"));
        // Read once, as it depends on the category and not on the item; a category that is not
        // found counts as 0.
        calcula_qtd = q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
    }
    // Fixed for the whole document, so all its lines take the same path. The oldest form never
    // uses the rules.
    const bool automatico = !Antiga && vImpostoEntradaAutomatico;
    // Progress is shown only to a user in front of the form: not in an automatic import, nor while
    // the form is hidden.
    importacao::ProgressoLinhas progresso(pnlGerandoNota, QStringLiteral("lendo"), int(Documento.itens.size()),
                                          !ImportacaoAutomatica && isVisible());
    int lidos = 0;
    for (const importacao_anterior::ItemXML& item : Documento.itens) {
        progresso.passo(++lidos);
        RxMemoryData->Append();
        // Codes go as the document writes them.
        linha(QStringLiteral("ProdutoDe")).setAsString(item.cProd);
        linha(QStringLiteral("ProdutoDescricao")).setAsString(item.xProd.left(40));
        if (!Antiga) linha(QStringLiteral("id_item")).setAsInteger(item.nItem.toInt());
        poeNumero(QStringLiteral("ProdutoQtde"), item.qCom);
        linha(QStringLiteral("UnidadeMedida")).setAsString(item.uCom);
        poeNumero(QStringLiteral("ProdutoUnitario"), item.vUnCom);
        poeNumero(QStringLiteral("ProdutoValor"), item.vProd);
        if (!Antiga) {
            poeNumero(QStringLiteral("ValorFrete"), item.vFrete);
            poeNumero(QStringLiteral("DescontoItem"), item.vDesc);
            poeNumero(QStringLiteral("DespesasAcessorias"), item.despesas);
            // The net value starts from the product value, takes off the discount and adds the
            // other expenses: 100.00 with a discount of 10.00 and expenses of 5.00 gives 95.00.
            // Freight is stored on the line but is not part of this sum.
            double liquido = linha(QStringLiteral("ProdutoValor")).AsFloat();
            const double desconto = linha(QStringLiteral("DescontoItem")).AsFloat();
            const double outras = linha(QStringLiteral("DespesasAcessorias")).AsFloat();
            if (desconto > 0) liquido -= desconto;
            if (outras > 0) liquido += outras;
            linha(QStringLiteral("ProdutoValorLiquido")).setAsFloat(liquido);
            // One row per item that names an order, repeated numbers included;
            // consolidaOrdensCompra later reduces them to one each.
            if (!item.xPed.isEmpty()) {
                RxMemoryOrdemCompra->Append();
                RxMemoryOrdemCompra->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).setAsString(item.xPed);
                RxMemoryOrdemCompra->Post();
            }
        }
        linha(QStringLiteral("CfopDe")).setAsString(item.CFOP);
        // The own material: the supplier's item of any supplier with the issuer's CNPJ.
        auto material = importacao::materialDoFornecedor(item.cProd, CNPJEmitente);
        // IdClassificacaoFiscal is a member shared with aplicaRegras, which uses it in all three
        // rule searches. It must be set again for each item; without the 0 below, an item with no
        // known material would be taxed by the class of the item before it.
        if (!material->IsEmpty()) {
            IdClassificacaoFiscal = int(material->FieldByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).AsInteger());
            linha(QStringLiteral("ProdutoPara")).setAsString(material->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString());
        } else {
            IdClassificacaoFiscal = 0;
            for (const char* c : {"ProdutoPara", "DescricaoProdutoPara", "CodigoAlmoxarifado", "AplicacaoDireta"})
                linha(QString::fromLatin1(c)).Clear();
        }
        DadosICMS = item.icms;
        DadosIPI = item.ipi;
        DadosPIS = item.pis;
        DadosCOFINS = item.cofins;
        // ICMS, IPI (its code as the table keys it), PIS/COFINS.
        linha(QStringLiteral("IcmsDe")).setAsString(DadosICMS.CST);
        linha(QStringLiteral("IpiDe")).setAsString(DadosIPI.CST);
        linha(QStringLiteral("CofinsDe")).setAsString(DadosPIS.CST);
        // On the rules path the rates come from the rules, and the tax bases and amounts of the
        // document are not copied. The other path takes its codes from the DE-PARA tables and its
        // figures from the document.
        if (automatico) {
            aplicaRegras(true);
        } else {
            linha(QStringLiteral("CfopPara"))
                .setAsString(mapeia(kNatOperacao, "CODIGO_NATUREZA_OPERACAO_DE", item.CFOP, "SEQUENCIAL_CATEGORIA_ENTRADA",
                                    "CODIGO_NATUREZA_OPERACAO_PARA"));
            mapeiaICMS(DadosICMS.CST);
            // The look-up needs the code in the form cstIpiNormalizado gives, while IpiDe above
            // keeps the code as it was read.
            linha(QStringLiteral("IpiPara"))
                .setAsString(mapeia(kIPIPara, "CODIGO_SITUACAO_IPI_DE", importacao::cstIpiNormalizado(DadosIPI.CST),
                                    "SEQUENCIAL_CATEGORIA_ENTRADA", "CODIGO_SITUACAO_IPI_PARA"));
            poeNumero(QStringLiteral("AliquotaCofins"), DadosCOFINS.Aliquota);
            poeNumero(QStringLiteral("BaseCalculoCofins"), DadosCOFINS.Base);
            poeNumero(QStringLiteral("ValorCofins"), DadosCOFINS.Valor);
            poeNumero(QStringLiteral("AliquotaPis"), DadosPIS.Aliquota);
            poeNumero(QStringLiteral("BaseCalculoPIS"), DadosPIS.Base);
            poeNumero(QStringLiteral("ValorPIS"), DadosPIS.Valor);
            {
                // This mapping depends on the company as well, a third parameter that mapeia has
                // no place for, hence its own query.
                auto q = consultas::Abre(kPISCofinsPara, {{"CODIGO_ST_PIS_COFINS_DE", DadosCOFINS.CST},
                                               {"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada},
                                               {"CODIGO_EMPRESA", empresa()}}, QStringLiteral("Q_Linha"));
                linha(QStringLiteral("CofinsPara")).setAsString(q->IsEmpty() ? QString() : q->Fields(0).AsString());
            }
            // poeIcmsIpi writes through poeNumero, so its figures obey the same rule: blank leaves
            // the field alone, and a text that is no number stops the import.
            poeIcmsIpi([this](const QString& c, const QString& t) { poeNumero(c, t); }, DadosICMS, DadosIPI);
            // The V2 form has written these three before, since its net value needs them. The
            // oldest form computes no net value, and it always reaches this branch because it has
            // no rules path.
            if (Antiga) {
                poeNumero(QStringLiteral("ValorFrete"), item.vFrete);
                poeNumero(QStringLiteral("DescontoItem"), item.vDesc);
                poeNumero(QStringLiteral("DespesasAcessorias"), item.despesas);
            } else {
                btnVisualizaRegrasImpostos->setVisible(false);
            }
        }
        RxMemoryData->Post();
    }
}

// Builds one line per price component of the freight, each with quantity 1, so that unit price and
// line value are the same figure. A component with a saved import parameter is filled from it and
// left open; one without is mapped like an NF-e item and posted.
void TF_DE_PARA_Produtos_Anterior::mapeiaItensCTe() {
    const importacao_anterior::DocumentoXML& d = Documento;
    std::vector<importacao_anterior::ComponenteXML> linhas = d.componentes;
    // A CT-e without components still needs a line: a single "FRETE" that carries the whole
    // vTPrest.
    if (linhas.empty()) linhas.push_back({QStringLiteral("FRETE"), d.vTPrest});
    const bool automatico = !Antiga && vImpostoEntradaAutomatico;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        // Posts the line that the parameter branch of the previous round left open, before a new
        // one is appended.
        if (emEdicao()) RxMemoryData->Post();
        RxMemoryData->Append();
        linha(QStringLiteral("ProdutoDe")).setAsString({});
        // Counted from 0 by position, as components have no number of their own here; the items of
        // an NF-e bring theirs.
        if (!Antiga) linha(QStringLiteral("id_item")).setAsInteger(int(i));
        linha(QStringLiteral("ProdutoDescricao")).setAsString(linhas[i].nome.left(40));
        poeNumero(QStringLiteral("ProdutoUnitario"), linhas[i].valor);
        poeNumero(QStringLiteral("ProdutoValor"), linhas[i].valor);
        if (!Antiga) linha(QStringLiteral("ProdutoValorLiquido")).setValue(linha(QStringLiteral("ProdutoValor")).Value());
        // Both statements take the same two parameters, so one call serves either form. In the
        // oldest form's statement the order by id makes the lowest id the parameter used when
        // several match.
        const QString parametroSql =
            Antiga ? QStringLiteral("SELECT * FROM PALUN_MAT.PARAMETRO_IMPORT_XML_CTE P WHERE P.SEQUENCIAL_CATEGORIA_ENTRADA = "
                                    ":P_SEQUENCIAL_CATEGORIA AND UPPER(P.MATERIAL_DESCRICAO_DE) = :P_MATERIAL ORDER BY "
                                    "P.ID_PARAMETRO_IMPORT_XML_CTE")
                   : kBuscaParametroImport;
        // The name is passed in capitals because the oldest form's statement compares it with
        // UPPER(...), and gravaParametrosCte also hands the description over in capitals.
        auto p = consultas::Abre(parametroSql, {{"P_SEQUENCIAL_CATEGORIA", SeqCategoriaEntrada}, {"P_MATERIAL", linhas[i].nome.toUpper()}}, QStringLiteral("Q_Linha"));
        DadosICMS = d.icms;
        const auto pf = [&](const char* c) -> db::Field& { return p->FieldByName(QString::fromLatin1(c)); };
        if (!p->IsEmpty()) {
            if (!Antiga) IdClassificacaoFiscal = int(pf("ID_CLASSIFICACAO_FISCAL").AsInteger());
            linha(QStringLiteral("ProdutoQtde")).setAsFloat(1);
            linha(QStringLiteral("UnidadeMedida")).setAsString(pf("UNIDADE_MEDIDA").AsString());
            linha(QStringLiteral("ProdutoPara")).setAsString(pf("CODIGO_MATERIAL").AsString());
            linha(QStringLiteral("DescricaoProdutoPara")).setAsString(pf("MATERIAL_DESCRICAO_DE").AsString());
            linha(QStringLiteral("CfopDe")).setAsString(d.cfop);
            linha(QStringLiteral("IcmsDe")).setAsString(DadosICMS.CST);
            linha(QStringLiteral("IcmsPara")).setAsString(pf("CST_ICMS").AsString());
            linha(QStringLiteral("IpiPara")).setAsString(pf("CST_IPI").AsString());
            linha(QStringLiteral("CofinsPara")).setAsString(pf("CST_PIS_COFINS").AsString());
            linha(QStringLiteral("AliquotaIPI")).setValue(pf("ALIQUOTA_IPI").Value());
            linha(QStringLiteral("AliquotaPis")).setValue(pf("ALIQUOTA_PIS").Value());
            linha(QStringLiteral("AliquotaCofins")).setValue(pf("ALIQUOTA_COFINS").Value());
            linha(QStringLiteral("AliquotaIcms")).setValue(pf("ALIQUOTA_ICMS").Value());
            // Runs after the parameter's values are on the line, so the codes and rates of the
            // rules replace those of the parameter.
            if (automatico) {
                aplicaRegras(false);
            } else {
                linha(QStringLiteral("CfopPara"))
                    .setAsString(mapeia(kNatOperacao, "CODIGO_NATUREZA_OPERACAO_DE", d.cfop, "SEQUENCIAL_CATEGORIA_ENTRADA",
                                        "CODIGO_NATUREZA_OPERACAO_PARA"));
                const QString icms = mapeia(kSTIcmsPara, "CODIGO_ST_DE", DadosICMS.CST, "SEQUENCIAL_CATEGORIA_ENTRADA", "CODIGO_ST_PARA");
                // The category's ICMS mapping wins over the parameter's CST, but only when there
                // is one. With mapeiaICMS here, a missing mapping would wipe out the parameter's
                // code.
                if (!icms.isEmpty()) linha(QStringLiteral("IcmsPara")).setAsString(icms);
                btnVisualizaRegrasImpostos->setVisible(false);
            }
            // The line stays open: the next line's insert, the user or the save posts it.
            continue;
        }
        linha(QStringLiteral("ProdutoQtde")).setAsFloat(1);
        // Set back to 0 so that the rules do not search with the class of a component handled
        // before.
        IdClassificacaoFiscal = 0;
        for (const char* c : {"UnidadeMedida", "ProdutoPara", "DescricaoProdutoPara", "AplicacaoDireta"}) linha(QString::fromLatin1(c)).Clear();
        linha(QStringLiteral("CfopDe")).setAsString(d.cfop);
        linha(QStringLiteral("IcmsDe")).setAsString(DadosICMS.CST);
        // The CT-e brings no IPI data to this line, so a fixed code and zeros take its place. The
        // member has to be overwritten because poeIcmsIpi reads it below and it may still hold
        // another line's values.
        DadosIPI = {QStringLiteral("053"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
        linha(QStringLiteral("IpiDe")).setAsString(DadosIPI.CST);
        if (automatico) {
            aplicaRegras(false);
            // The rules supply rates but no bases or amounts, so these are set to 0 and not left
            // unset.
            for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"}) linha(QString::fromLatin1(c)).setAsFloat(0);
            DadosPIS.CST.clear();
        } else {
            linha(QStringLiteral("CfopPara"))
                .setAsString(mapeia(kNatOperacao, "CODIGO_NATUREZA_OPERACAO_DE", d.cfop, "SEQUENCIAL_CATEGORIA_ENTRADA",
                                    "CODIGO_NATUREZA_OPERACAO_PARA"));
            mapeiaICMS(DadosICMS.CST);
            const QString ipi = mapeia(kIPIPara, "CODIGO_SITUACAO_IPI_DE", QStringLiteral("053"), "SEQUENCIAL_CATEGORIA_ENTRADA",
                                       "CODIGO_SITUACAO_IPI_PARA");
            // Written only when a mapping exists, unlike the ICMS code just above, which is
            // written even when empty.
            if (!ipi.isEmpty()) linha(QStringLiteral("IpiPara")).setAsString(ipi);
            DadosCOFINS.CST.clear();
            DadosPIS.CST.clear();
            linha(QStringLiteral("CofinsDe")).Clear();
            linha(QStringLiteral("CofinsPara")).Clear();
            for (const char* c : {"AliquotaCofins", "BaseCalculoCofins", "ValorCofins", "AliquotaPis", "BaseCalculoPIS", "ValorPIS"})
                linha(QString::fromLatin1(c)).setAsFloat(0);
            poeIcmsIpi([this](const QString& c, const QString& t) { poeNumero(c, t); }, DadosICMS, DadosIPI);
            if (!Antiga) btnVisualizaRegrasImpostos->setVisible(false);
        }
        // A component carries its whole price in its own value, so freight, discount and other
        // expenses are 0 on the line.
        for (const char* c : {"ValorFrete", "DescontoItem", "DespesasAcessorias"}) linha(QString::fromLatin1(c)).setAsFloat(0);
        linha(QStringLiteral("UnidadeMedida")).Clear();
        RxMemoryData->Post();
    }
}

// ---- entry-tax rules ----

void TF_DE_PARA_Produtos_Anterior::aplicaRegras(bool nfe) {
    // Expects the category's query open, the current line in edit state and IdClassificacaoFiscal
    // set for it. In a return category the issuer is treated as a customer, so the tax bracket it
    // has as a customer replaces the one it has as a supplier.
    const bool devolucao = q_CategoriaEntrada->FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger() == 1;
    const int enquadramento = devolucao ? EnquadramentoCliente : EnquadramentoFornecedor;
    const QString descricaoEnquadramento = devolucao ? EnquadramentoClienteDescricao : EnquadramentoFornecedorDescricao;
    const int categoria = int(core::VarToStr(SeqCategoriaEntrada).toDouble());
    // The entry date, not the issue date of the document, is what the three searches receive.
    const core::TDateTime entrada = core::TDateTime::fromDate(edt_Data->Date());
    const QString produto = QStringLiteral(" Produto: ") + linha(QStringLiteral("ProdutoPara")).AsString() + QStringLiteral(" - ") +
                            linha(QStringLiteral("ProdutoDescricao")).AsString() + CR + QStringLiteral(" Categoria: ") +
                            QString::number(categoria) + QStringLiteral(" - ") +
                            q_CategoriaEntrada->FieldByName(QStringLiteral("Descrição")).AsString() + CR;
    // Shared by the ICMS and PISCOFINS messages. The IPI message names the supplier and the fiscal
    // class instead, in line with what its search uses.
    const QString estados = QStringLiteral(" UF Origem: ") + UF + CR + QStringLiteral(" UF Destino: ") + ufEmpresa() + CR +
                            QStringLiteral(" Natureza: ") + QString::number(NaturezaEstabelecimento) + CR +
                            QStringLiteral(" Enquadramento: ") + descricaoEnquadramento;
    // A missing rule, or a failing look-up, is told twice and closes the form; the mapping stops there.
    const auto regra = [&](const QString& imposto, const QString& falta, auto&& busca) {
        try {
            if (!busca()) {
                ui::MessageDlg(falta, ui::mtWarning, ui::mbOK);
                // Raised inside the try, so the catch below takes it as well; this is how a
                // missing rule reaches the second message and the closing of the form.
                core::Abort();
            }
        } catch (const std::exception& e) {
            ui::MessageDlg(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ") + imposto + QStringLiteral(": ") + CR +
                               QString::fromUtf8(e.what()),
                           ui::mtError, ui::mbOK);
            B_SairClick(this);
            // Leaves aplicaRegras and the loop over the items too. The line in hand is not posted
            // by that loop, and the remaining items are not read.
            core::Abort();
        }
    };
    regra(QStringLiteral("ICMS"),
          QStringLiteral("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: ") + CR + produto + estados + CR +
              QStringLiteral(" Data Entrada: ") + edt_Data->Text(),
          [&] {
              // The ICMS search depends on the route, from the issuer's state to the company's,
              // and on the issuer's nature and bracket. The IPI search uses neither: it goes by
              // category, fiscal class, entity and date.
              const TRetornaRegra r = BuscaRegraImpostoEntradaICMS(categoria, UF, ufEmpresa(), NaturezaEstabelecimento, enquadramento,
                                                                   IdClassificacaoFiscal, entrada);
              // Tested before anything is written, so a search that finds nothing leaves this
              // tax's fields on the line as they were.
              if (!RegraEncontrada(r)) return false;
              linha(QStringLiteral("id_parametro_imp_ent_ICMS")).setValue(r[regra_icms::id]);
              // The CFOP comes with the ICMS rule, which is why the rules path does without the
              // CFOP table of the category.
              linha(QStringLiteral("CfopPara")).setAsString(core::VarToStr(r[regra_icms::codigo_natureza_operacao]));
              linha(QStringLiteral("IcmsPara")).setAsString(core::VarToStr(r[regra_icms::codigo_situacao_tributaria]));
              linha(QStringLiteral("AliquotaIcms")).setValue(r[regra_icms::aliquota]);
              // The reduction is taken over for an NF-e only; on a CT-e line the field is left as
              // it is.
              if (nfe) linha(QStringLiteral("ReducaoIcms")).setValue(r[regra_icms::aliquota_reducao]);
              return true;
          });
    regra(QStringLiteral("IPI"),
          QStringLiteral("Não foi encontrado uma Regra de impostos de IPI para entrada desse produto: ") + CR + produto +
              QStringLiteral(" Fornecedor: ") + QString::number(qint64(IdEntidade)) + QStringLiteral(" - ") + L_Remetente->Caption() + CR +
              QStringLiteral(" Data Entrada: ") + edt_Data->Text() + CR + QStringLiteral("Classificação Fiscal: ") +
              QString::number(IdClassificacaoFiscal),
          [&] {
              const TRetornaRegra r = BuscaRegraImpostoEntradaIPI(categoria, IdClassificacaoFiscal, int(IdEntidade), entrada);
              if (!RegraEncontrada(r)) return false;
              linha(QStringLiteral("id_parametro_imp_ent_IPI")).setValue(r[regra_ipi::id]);
              linha(QStringLiteral("IpiPara")).setAsString(core::VarToStr(r[regra_ipi::codigo_situacao_tributaria]));
              linha(QStringLiteral("AliquotaIPI")).setValue(r[regra_ipi::aliquota]);
              return true;
          });
    regra(QStringLiteral("PISCOFINS"),
          QStringLiteral("Não foi encontrado uma Regra de impostos de PISCOFINS para entrada desse produto: ") + CR + produto + estados,
          [&] {
              // One rule covers both taxes: a single code, kept in CofinsPara, and a separate rate
              // for each.
              const TRetornaRegra r =
                  BuscaRegraImpostoEntradaPISCOFINS(categoria, IdClassificacaoFiscal, enquadramento, int(IdEntidade), entrada);
              if (!RegraEncontrada(r)) return false;
              linha(QStringLiteral("id_parametro_imp_ent_PISCOFINS")).setValue(r[regra_piscofins::id]);
              linha(QStringLiteral("CofinsPara")).setAsString(core::VarToStr(r[regra_piscofins::codigo_situacao_tributaria]));
              linha(QStringLiteral("AliquotaPis")).setValue(r[regra_piscofins::aliquota_pis]);
              linha(QStringLiteral("AliquotaCofins")).setValue(r[regra_piscofins::aliquota_cofins]);
              return true;
          });
    // Reached only when all three rules were found, since a failure in any of them has already
    // left the method.
    btnVisualizaRegrasImpostos->setVisible(true);
}

// ---- the CT-e import parameter ----

void TF_DE_PARA_Produtos_Anterior::gravaParametrosCte(const QString& ProdutoDescricao, const TParametroCte& Item) {
    const QString chave = ProdutoDescricao.toUpper();
    if (parametrosCteGravados.contains(chave)) return;
    importacao::gravaParametroCte(SeqCategoriaEntrada, chave, Item);
    // Noted after the write, so a description whose write raised an error is not taken as saved.
    parametrosCteGravados.insert(chave);
}
