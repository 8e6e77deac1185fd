// The item screen, top to bottom: tool bar, code panel, values panel, the taxes box with its
// tabs beside the stock-credit box, and the lower tabs.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Campos.h"

#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using itens_layout::Campos;

namespace {

ui::Panel* painelItem(QWidget* pai, const QString& nome) {
    auto* p = new ui::Panel(pai, nome);
    p->setBevelOuter(ui::bvNone);
    return p;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::montaTela() {
    Panel1 = painelItem(this, QStringLiteral("Panel1"));
    auto* l1 = new QVBoxLayout(Panel1);
    l1->setContentsMargins(2, 2, 2, 2);

    pnlCodigo = painelItem(Panel1, QStringLiteral("pnlCodigo"));
    auto* lc = new QHBoxLayout(pnlCodigo);
    lc->setContentsMargins(0, 0, 0, 0);
    pnlCodigoProduto = painelItem(pnlCodigo, QStringLiteral("pnlCodigoProduto"));
    {
        Campos c(pnlCodigoProduto, 1, controlesItem_);
        DBEdit1 = c.codigo(QStringLiteral("Material"), QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_MATERIAL"),
                           &b_fornecedor, QStringLiteral("b_fornecedor"), &DBText1, QStringLiteral("NOME_MATERIAL"));
    }
    pnlNotaSaida = painelItem(pnlCodigo, QStringLiteral("pnlNotaSaida"));
    {
        auto* l = new QHBoxLayout(pnlNotaSaida);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(new ui::Label(pnlNotaSaida, {}, QStringLiteral("Nota Remessa")));
        edtNotaRemessa = new ui::Edit(pnlNotaSaida, QStringLiteral("edtNotaRemessa"));
        edtNotaRemessa->setFixedWidth(80);
        btnNotaRemessa = new ui::SpeedButton(pnlNotaSaida, QStringLiteral("btnNotaRemessa"), QStringLiteral("..."));
        edtNotaRemessa->setSearchButton(btnNotaRemessa);
        l->addWidget(edtNotaRemessa);
        l->addWidget(btnNotaRemessa);
    }
    pnlFabricante = painelItem(pnlCodigo, QStringLiteral("pnlFabricante"));
    {
        auto* l = new QHBoxLayout(pnlFabricante);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(new ui::Label(pnlFabricante, {}, QStringLiteral("Código Fabricante")));
        Edit1 = new ui::Edit(pnlFabricante, QStringLiteral("Edit1"));
        Edit1->setFixedWidth(110);
        l->addWidget(Edit1);
    }
    pnlAplicacaoDireta = painelItem(pnlCodigo, QStringLiteral("pnlAplicacaoDireta"));
    {
        auto* l = new QHBoxLayout(pnlAplicacaoDireta);
        l->setContentsMargins(4, 4, 4, 4);
        cbTipoAplicacao = new ui::DBCheckBox(pnlAplicacaoDireta, QStringLiteral("cbTipoAplicacao"), QStringLiteral("Aplicação Direta"));
        cbTipoAplicacao->setDataField(QStringLiteral("APLICACAO_DIRETA"));
        cbTipoAplicacao->setValueChecked(QStringLiteral("1"));
        cbTipoAplicacao->setValueUnchecked(QStringLiteral("0"));
        controlesItem_.push_back(cbTipoAplicacao);
        l->addWidget(cbTipoAplicacao);
    }
    DBMemoDetalhes = new ui::DBMemo(pnlCodigo, QStringLiteral("DBMemoDetalhes"));
    DBMemoDetalhes->setDataField(QStringLiteral("DETALHES"));
    DBMemoDetalhes->setFixedHeight(44);
    controlesItem_.push_back(DBMemoDetalhes);
    lc->addWidget(pnlCodigoProduto, 2);
    lc->addWidget(pnlNotaSaida);
    lc->addWidget(pnlFabricante);
    lc->addWidget(pnlAplicacaoDireta);
    lc->addWidget(DBMemoDetalhes, 1);
    l1->addWidget(pnlCodigo);

    pnlValores = painelItem(Panel1, QStringLiteral("pnlValores"));
    {
        Campos c(pnlValores, 4, controlesItem_);
        DBEdit11 = c.codigo(QStringLiteral("Almoxarifado"), QStringLiteral("DBEdit11"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                            &b_almoxarifado, QStringLiteral("b_almoxarifado"), &DBText11, QStringLiteral("NOME_ALMOXARIFADO"));
        DBEdit19 = c.campo<ui::DBEdit>(QStringLiteral("Quantidade Caixas / Peças"), QStringLiteral("DBEdit19"),
                                       QStringLiteral("QUANTIDADE_CAIXA"));
        LabelQuantidadeCaixa = c.rotulo();
        LabelQuantidadeCaixa->setObjectName(QStringLiteral("LabelQuantidadeCaixa"));
        DBEdit13 = c.campo<ui::DBEdit>(QStringLiteral("Quantidade Compra"), QStringLiteral("DBEdit13"),
                                       QStringLiteral("QUANTIDADE_CONVERSAO"));
        DBLookupComboBox1 = c.campo<ui::DBLookupComboBox>(QStringLiteral("Unidade"), QStringLiteral("DBLookupComboBox1"),
                                                          QStringLiteral("CODIGO_UNIDADE_MEDIDA"), 110);
        DBTxtQdtEstoque = c.campo<ui::DBEdit>(QStringLiteral("Quantidade Estoque"), QStringLiteral("DBTxtQdtEstoque"),
                                                      QStringLiteral("QUANTIDADE_UND"));
        DBEdit3 = c.campo<ui::DBEdit>(QStringLiteral("Valor Unitário"), QStringLiteral("DBEdit3"), QStringLiteral("VALOR_UNITARIO_ITEM"));
        DBEdit12 = c.campo<ui::DBEdit>(QStringLiteral("% Desconto"), QStringLiteral("DBEdit12"), QStringLiteral("PERCENTUAL_DESCONTO_ITEM"));
        DBEdit17 = c.campo<ui::DBEdit>(QStringLiteral("Desconto"), QStringLiteral("DBEdit17"), QStringLiteral("VALOR_DESCONTO_ITEM"));
        DBEdit14 = c.campo<ui::DBEdit>(QStringLiteral("Valor Produtos"), QStringLiteral("DBEdit14"), QStringLiteral("VALOR_MERCADORIA"));
        DBEdit46 = c.campo<ui::DBEdit>(QStringLiteral("Frete"), QStringLiteral("DBEdit46"), QStringLiteral("VALOR_FRETE"));
        DBEdit15 = c.campo<ui::DBEdit>(QStringLiteral("Valor IPI"), QStringLiteral("DBEdit15"), QStringLiteral("VALOR_IPI"));
        DBEdit16 = c.campo<ui::DBEdit>(QStringLiteral("Valor Total"), QStringLiteral("DBEdit16"), QStringLiteral("VALOR_TOTAL"));
        c.fim();
    }
    l1->addWidget(pnlValores);

    auto* meio = new QWidget(Panel1);
    auto* lm = new QHBoxLayout(meio);
    lm->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new ui::GroupBox(meio, QStringLiteral("GroupBox1"), QStringLiteral("Tributação"));
    montaImpostos(GroupBox1);
    GroupBox2 = new ui::GroupBox(meio, QStringLiteral("GroupBox2"), QStringLiteral("Estoque"));
    {
        auto* l = new QGridLayout(GroupBox2);
        l->setContentsMargins(4, 4, 4, 4);
        auto credito = [&](const QString& nome, const QString& caption, const QString& field, int linha, int col) {
            auto* b = new ui::DBCheckBox(GroupBox2, nome, caption);
            b->setDataField(field);
            b->setValueChecked(QStringLiteral("1"));
            b->setValueUnchecked(QStringLiteral("0"));
            controlesItem_.push_back(b);
            l->addWidget(b, linha, col);
            return b;
        };
        cbCreditaIcms = credito(QStringLiteral("cbCreditaIcms"), QStringLiteral("ICMS (-)"), QStringLiteral("CREDITA_ICMS"), 0, 0);
        cbCreditaIpi = credito(QStringLiteral("cbCreditaIpi"), QStringLiteral("IPI (-)"), QStringLiteral("CREDITA_IPI"), 0, 1);
        cbCreditaPis = credito(QStringLiteral("cbCreditaPis"), QStringLiteral("PIS (-)"), QStringLiteral("CREDITA_PIS"), 1, 0);
        cbCreditaCofins = credito(QStringLiteral("cbCreditaCofins"), QStringLiteral("COFINS (-)"), QStringLiteral("CREDITA_COFINS"), 1, 1);
        cbCreditaIcmsSt = credito(QStringLiteral("cbCreditaIcmsSt"), QStringLiteral("ICMS ST (+)"), QStringLiteral("CREDITA_ICMS_ST"), 2, 0);
        cbCreditaDifal = credito(QStringLiteral("cbCreditaDifal"), QStringLiteral("DIF (+)"),
                                 QStringLiteral("CREDITA_DIFERENCIAL_ALIQUOTA"), 2, 1);
        GroupBox2->setFixedHeight(89);
    }
    lm->addWidget(GroupBox1, 1);
    lm->addWidget(GroupBox2, 0, Qt::AlignTop);
    l1->addWidget(meio, 1);
    Corpo->addWidget(Panel1, 1);
    montaAbasInferiores();
    Corpo->addWidget(PageControl1);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::montaImpostos(QWidget* pai) {
    auto* l = new QVBoxLayout(pai);
    l->setContentsMargins(4, 4, 4, 4);
    PageControl4 = new ui::PageControl(pai, QStringLiteral("PageControl4"));
    TabSheet10 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet10"), QStringLiteral("ICMS"));
    {
        Campos c(TabSheet10, 4, controlesItem_);
        DBEdit18 = c.codigo(QStringLiteral("CFOP"), QStringLiteral("DBEdit18"), QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                            &b_cfop, QStringLiteral("b_cfop"), &DBTextNatureza, QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
        DBEditCstIcms = c.codigo(QStringLiteral("CST"), QStringLiteral("DBEditCstIcms"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"),
                                 &b_cst_icms, QStringLiteral("b_cst_icms"), &DBTextCstIcms,
                                 QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"));
        DBEditBaseIcms = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DBEditBaseIcms"), QStringLiteral("BASE_CALCULO_ICMS"));
        DBEditAliquotaIcms = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("DBEditAliquotaIcms"), QStringLiteral("ICMS"));
        DBEditReducaoIcms = c.campo<ui::DBEdit>(QStringLiteral("Redução"), QStringLiteral("DBEditReducaoIcms"), QStringLiteral("REDUCAO_ICMS"));
        DBEditValorIcms = c.campo<ui::DBEdit>(QStringLiteral("Valor ICMS"), QStringLiteral("DBEditValorIcms"), QStringLiteral("VALOR_ICMS_NFE"));
        DBEditIcmsDiferido = c.campo<ui::DBEdit>(QStringLiteral("% Diferido"), QStringLiteral("DBEditIcmsDiferido"), QStringLiteral("ICMS_DIFERIDO"));
        DBEditAliquotaOrigem = c.campo<ui::DBEdit>(QStringLiteral("Alíq. Origem"), QStringLiteral("DBEditAliquotaOrigem"),
                                                   QStringLiteral("ALIQUOTA_ESTADO_ORIGEM"));
        DBEditAliquotaInterna = c.campo<ui::DBEdit>(QStringLiteral("Alíq. Interna"), QStringLiteral("DBEditAliquotaInterna"),
                                                    QStringLiteral("ALIQUOTA_ICMS_INTERNO"));
        DBEditValorIcmsDestacado = c.campo<ui::DBEdit>(QStringLiteral("ICMS Destacado"), QStringLiteral("DBEditValorIcmsDestacado"),
                                                       QStringLiteral("VALOR_ICMS_DESTACADO_NFE"));
        c.fim();
    }
    TSICMSST = new ui::TabSheet(PageControl4, QStringLiteral("TSICMSST"), QStringLiteral("ICMS ST"));
    {
        Campos c(TSICMSST, 4, controlesItem_);
        DBEditAliquotaIcmsSt = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("DBEditAliquotaIcmsSt"), QStringLiteral("ALIQUOTA_ICMS_ST"));
        DBEditReducaoIcmsSt = c.campo<ui::DBEdit>(QStringLiteral("Redução"), QStringLiteral("DBEditReducaoIcmsSt"),
                                                  QStringLiteral("ALIQUOTA_REDUCAO_ICMS_ST"));
        DBEditBaseIcmsSt = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DBEditBaseIcmsSt"), QStringLiteral("BASE_CALCULO_ICMS_ST"));
        DBEditValorIcmsSt = c.campo<ui::DBEdit>(QStringLiteral("Valor ICMS ST"), QStringLiteral("DBEditValorIcmsSt"), QStringLiteral("VALOR_ICMS_ST"));
        cbFormatoIcmsStRetido = c.campo<ui::DBLookupComboBox>(QStringLiteral("Formato ST Retido"), QStringLiteral("cbFormatoIcmsStRetido"),
                                                              QStringLiteral("FORMATO_ICMS_ST_RETIDO"), 200);
        c.fim();
    }
    TabSheet12 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet12"), QStringLiteral("IPI"));
    {
        Campos c(TabSheet12, 4, controlesItem_);
        DBEditCstIpi = c.codigo(QStringLiteral("CST"), QStringLiteral("DBEditCstIpi"), QStringLiteral("SITUACAO_TRIBUTARIA_IPI"),
                                &b_cst_ipi, QStringLiteral("b_cst_ipi"), &DBTextCstIpi, QStringLiteral("DESCRICAO_SITUACAO_IPI"));
        DBEditAliquotaIpi = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("DBEditAliquotaIpi"), QStringLiteral("IPI"));
        DBEditBaseIpi = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DBEditBaseIpi"), QStringLiteral("BASE_CALCULO_IPI"));
        DBEditValorIpi = c.campo<ui::DBEdit>(QStringLiteral("Valor IPI"), QStringLiteral("DBEditValorIpi"), QStringLiteral("VALOR_IPI_NFE"));
        c.fim();
    }
    TabSheet13 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet13"), QStringLiteral("PIS/COFINS"));
    {
        Campos c(TabSheet13, 4, controlesItem_);
        DBEditCstPis = c.codigo(QStringLiteral("CST"), QStringLiteral("DBEditCstPis"), QStringLiteral("SITUACAO_TRIBUTARIA_PIS"),
                                &b_cst_pis, QStringLiteral("b_cst_pis"), &DBTextCstPis, QStringLiteral("descricao_situacao_pis_cofins"));
        DBEditBaseCredito = c.codigo(QStringLiteral("Base Crédito"), QStringLiteral("DBEditBaseCredito"), QStringLiteral("CODIGO_BASE_CREDITO"),
                                     &b_base_credito, QStringLiteral("b_base_credito"), &DBTextBaseCredito,
                                     QStringLiteral("descricao_Base_credito"));
        DBEditTipoCredito = c.codigo(QStringLiteral("Tipo Crédito"), QStringLiteral("DBEditTipoCredito"), QStringLiteral("CODIGO_TIPO_CREDITO"),
                                     &b_tipo_credito, QStringLiteral("b_tipo_credito"), &DBTextTipoCredito,
                                     QStringLiteral("descricao_tipo_credito"));
        DBEditAliquotaPis = c.campo<ui::DBEdit>(QStringLiteral("Alíquota PIS"), QStringLiteral("DBEditAliquotaPis"),
                                                QStringLiteral("ALIQUOTA_PERCENTUAL_PIS"));
        DBEditAliquotaCofins = c.campo<ui::DBEdit>(QStringLiteral("Alíquota COFINS"), QStringLiteral("DBEditAliquotaCofins"),
                                                   QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS"));
        DBEditCreditoPresumido = c.campo<ui::DBEdit>(QStringLiteral("Crédito Presumido"), QStringLiteral("DBEditCreditoPresumido"),
                                                     QStringLiteral("CREDITO_PRESUMIDO_PIS_COFINS"));
        DBEditBasePis = c.campo<ui::DBEdit>(QStringLiteral("Base PIS"), QStringLiteral("DBEditBasePis"), QStringLiteral("BASE_CALCULO_PIS"));
        DBEditValorPis = c.campo<ui::DBEdit>(QStringLiteral("Valor PIS"), QStringLiteral("DBEditValorPis"), QStringLiteral("VALOR_PIS_NFE"));
        DBEditBaseCofins = c.campo<ui::DBEdit>(QStringLiteral("Base COFINS"), QStringLiteral("DBEditBaseCofins"), QStringLiteral("BASE_CALCULO_COFINS"));
        DBEditValorCofins = c.campo<ui::DBEdit>(QStringLiteral("Valor COFINS"), QStringLiteral("DBEditValorCofins"), QStringLiteral("VALOR_COFINS_NFE"));
        c.fim();
    }
    TabSheet14 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet14"), QStringLiteral("ISS"));
    {
        Campos c(TabSheet14, 4, controlesItem_);
        DBEditBaseIss = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DBEditBaseIss"), QStringLiteral("BASE_CALCULO_ISS"));
        DBEditAliquotaIss = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("DBEditAliquotaIss"), QStringLiteral("ALIQUOTA_ISS"));
        DBEditValorIss = c.campo<ui::DBEdit>(QStringLiteral("Valor ISS"), QStringLiteral("DBEditValorIss"), QStringLiteral("VALOR_ISS"));
        c.fim();
    }
    // The IVA, DIFAL and social-security tabs are filled by their own work.
    TabIVA = new ui::TabSheet(PageControl4, QStringLiteral("TabIVA"), QStringLiteral("IVA"));
    tbDifal = new ui::TabSheet(PageControl4, QStringLiteral("tbDifal"), QStringLiteral("DIFAL"));
    {
        Campos c(tbDifal, 4, controlesItem_);
        DBEditDiferencialAliquota = c.campo<ui::DBEdit>(QStringLiteral("Diferencial Alíquota"), QStringLiteral("DBEditDiferencialAliquota"),
                                                        QStringLiteral("DIFERENCIAL_ALIQUOTA"));
        DBEditBaseDiferencial = c.campo<ui::DBEdit>(QStringLiteral("Base"), QStringLiteral("DBEditBaseDiferencial"),
                                                    QStringLiteral("BASE_DIFERENCIAL_ALIQUOTA"));
        DBEditValorDiferencial = c.campo<ui::DBEdit>(QStringLiteral("Valor"), QStringLiteral("DBEditValorDiferencial"),
                                                     QStringLiteral("VALOR_DIFERENCIAL_ALIQUOTA"));
        c.fim();
    }
    tbPrevidencia = new ui::TabSheet(PageControl4, QStringLiteral("tbPrevidencia"), QStringLiteral("Previdência"));
    l->addWidget(PageControl4, 1);
    btnVisualizaRegrasImpostos = new ui::SpeedButton(pai, QStringLiteral("btnVisualizaRegrasImpostos"), QStringLiteral("Regras"));
    btnVisualizaRegrasImpostos->setHint(QStringLiteral("Visualizar Regras de Impostos"));
    btnVisualizaRegrasImpostos->setVisible(false);
    l->addWidget(btnVisualizaRegrasImpostos, 0, Qt::AlignRight);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbasInferiores() {
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->setFixedHeight(220);
    // The distribution, batches and asset tabs are filled by their own work; the grids show the rows.
    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Distribuição Financeira"));
    {
        auto* l = new QVBoxLayout(TabSheet2);
        grdDistribuicao = new ui::DBGrid(TabSheet2, QStringLiteral("grdDistribuicao"));
        grdDistribuicao->setReadOnly(true);
        l->addWidget(grdDistribuicao);
    }
    TabLoteValidade = new ui::TabSheet(PageControl1, QStringLiteral("TabLoteValidade"), QStringLiteral("Lote Validade"));
    {
        auto* l = new QVBoxLayout(TabLoteValidade);
        grdLoteValidade = new ui::DBGrid(TabLoteValidade, QStringLiteral("grdLoteValidade"));
        grdLoteValidade->setReadOnly(true);
        l->addWidget(grdLoteValidade);
    }
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Patrimônio"));
    TS_Importacao = new ui::TabSheet(PageControl1, QStringLiteral("TS_Importacao"), QStringLiteral("Importação"));
    montaAbaPatrimonioControles();
    montaAbaLoteControles();
    montaAbaImportacaoControles();
}
