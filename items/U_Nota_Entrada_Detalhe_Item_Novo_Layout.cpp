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

// Makes a flat panel, with no outer bevel, under `pai` and with the given object name. It does not
// put the panel in any layout, so the caller still has to add it to one, as `montaTela` does for
// each panel it makes here.
ui::Panel* painelItem(QWidget* pai, const QString& nome) {
    auto* p = new ui::Panel(pai, nome);
    p->setBevelOuter(ui::bvNone);
    return p;
}

}  // namespace

// Builds the screen from the outside in and stores the controls in members as it goes. `Corpo`
// must already exist, because the finished blocks are added to it at the end. It is meant for one
// run per screen: a second run would overwrite the member pointers and append the controls to
// `controlesItem_` again, since nothing here clears that list.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaTela() {
    ReabreNoPrimeiroCampo = true;  // an item opened again starts on its first field
    Panel1 = painelItem(this, QStringLiteral("Panel1"));
    auto* l1 = new QVBoxLayout(Panel1);
    l1->setContentsMargins(2, 2, 2, 2);

    // The panels of the code row are created and filled first and placed in `lc` afterwards, so
    // their order from left to right comes from the `addWidget` calls further down and not from
    // the order of creation.
    pnlCodigo = painelItem(Panel1, QStringLiteral("pnlCodigo"));
    auto* lc = new QHBoxLayout(pnlCodigo);
    lc->setContentsMargins(0, 0, 0, 0);
    pnlCodigoProduto = painelItem(pnlCodigo, QStringLiteral("pnlCodigoProduto"));
    {
        // `Campos` receives `controlesItem_` along with the panel. Controls that are made by hand
        // in this function are pushed to the same list explicitly.
        Campos c(pnlCodigoProduto, 1, controlesItem_);
        // One call sets three members: the edit is the return value, while the search button and
        // the description text come back through the two addresses. The button member is called
        // `b_fornecedor` although it stands beside the material code, so search for its uses
        // before renaming or reusing it.
        DBEdit1 = c.codigo(QStringLiteral("Material"), QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_MATERIAL"),
                           &b_fornecedor, QStringLiteral("b_fornecedor"), &DBText1, QStringLiteral("NOME_MATERIAL"));
    }
    pnlNotaSaida = painelItem(pnlCodigo, QStringLiteral("pnlNotaSaida"));
    {
        auto* l = new QHBoxLayout(pnlNotaSaida);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(new ui::Label(pnlNotaSaida, {}, QStringLiteral("Nota Remessa")));
        // A plain `ui::Edit` with no data column, so what is typed here does not go to the item
        // record by binding, and the edit is left out of `controlesItem_`. The same holds for
        // `Edit1` in the manufacturer panel.
        edtNotaRemessa = new ui::Edit(pnlNotaSaida, QStringLiteral("edtNotaRemessa"));
        edtNotaRemessa->setFixedWidth(80);
        btnNotaRemessa = new ui::SpeedButton(pnlNotaSaida, QStringLiteral("btnNotaRemessa"), QStringLiteral("..."));
        // The button has to be created before this line, since the edit is given the pointer
        // itself.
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
        // The box stores the text 1 or 0 in its column. A box built by hand needs the column, both
        // values and the push to `controlesItem_`; leaving one out makes it behave differently
        // from the other bound boxes of the screen.
        cbTipoAplicacao->setDataField(QStringLiteral("APLICACAO_DIRETA"));
        cbTipoAplicacao->setValueChecked(QStringLiteral("1"));
        cbTipoAplicacao->setValueUnchecked(QStringLiteral("0"));
        controlesItem_.push_back(cbTipoAplicacao);
        l->addWidget(cbTipoAplicacao);
    }
    DBMemoDetalhes = new ui::DBMemo(pnlCodigo, QStringLiteral("DBMemoDetalhes"));
    DBMemoDetalhes->setDataField(QStringLiteral("DETALHES"));
    // The fixed height keeps the memo from making the whole code row taller, while its width still
    // follows the stretch given when it is added to the row.
    DBMemoDetalhes->setFixedHeight(44);
    controlesItem_.push_back(DBMemoDetalhes);
    // The stretch factors share the width left by the three middle panels, which have factor 0:
    // the material gets 2 parts and the details memo 1. With 900 pixels left over, that is about
    // 600 and 300, as long as the minimum sizes allow it.
    lc->addWidget(pnlCodigoProduto, 2);
    lc->addWidget(pnlNotaSaida);
    lc->addWidget(pnlFabricante);
    lc->addWidget(pnlAplicacaoDireta);
    lc->addWidget(DBMemoDetalhes, 1);
    l1->addWidget(pnlCodigo);

    pnlValores = painelItem(Panel1, QStringLiteral("pnlValores"));
    {
        // From here to `fim`, the order of the calls is the order in which the fields are handed
        // to `Campos`, so moving a line moves a field on the screen.
        Campos c(pnlValores, 4, controlesItem_);
        DBEdit11 = c.codigo(QStringLiteral("Almoxarifado"), QStringLiteral("DBEdit11"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                            &b_almoxarifado, QStringLiteral("b_almoxarifado"), &DBText11, QStringLiteral("NOME_ALMOXARIFADO"));
        DBEdit19 = c.campo<ui::DBEdit>(QStringLiteral("Quantidade Caixas / Peças"), QStringLiteral("DBEdit19"),
                                       QStringLiteral("QUANTIDADE_CAIXA"));
        // This label has no column and no caption here. It is named by hand because `rotulo` takes
        // no name, unlike the calls for the fields around it.
        LabelQuantidadeCaixa = c.rotulo();
        LabelQuantidadeCaixa->setObjectName(QStringLiteral("LabelQuantidadeCaixa"));
        // Caption and column differ here: the purchase quantity is bound to
        // `QUANTIDADE_CONVERSAO`, and the stock quantity two fields further on to
        // `QUANTIDADE_UND`. Go by the column when tracing a value.
        DBEdit13 = c.campo<ui::DBEdit>(QStringLiteral("Quantidade Compra"), QStringLiteral("DBEdit13"),
                                       QStringLiteral("QUANTIDADE_CONVERSAO"));
        DBLookupComboBox1 = c.campo<ui::DBLookupComboBox>(QStringLiteral("Unidade"), QStringLiteral("DBLookupComboBox1"),
                                                          QStringLiteral("CODIGO_UNIDADE_MEDIDA"), 110);
        DBTxtQdtEstoque = c.campo<ui::DBEdit>(QStringLiteral("Quantidade Estoque"), QStringLiteral("DBTxtQdtEstoque"),
                                                      QStringLiteral("QUANTIDADE_UND"));
        // This is the price of the item, in `VALOR_UNITARIO_ITEM`. The unit cost shown in the
        // stock box uses the similar column `VALOR_UNITARIO`, and the two must not be swapped.
        DBEdit3 = c.campo<ui::DBEdit>(QStringLiteral("Valor Unitário"), QStringLiteral("DBEdit3"), QStringLiteral("VALOR_UNITARIO_ITEM"));
        DBEdit12 = c.campo<ui::DBEdit>(QStringLiteral("% Desconto"), QStringLiteral("DBEdit12"), QStringLiteral("PERCENTUAL_DESCONTO_ITEM"));
        DBEdit17 = c.campo<ui::DBEdit>(QStringLiteral("Desconto"), QStringLiteral("DBEdit17"), QStringLiteral("VALOR_DESCONTO_ITEM"));
        DBEdit14 = c.campo<ui::DBEdit>(QStringLiteral("Valor Produtos"), QStringLiteral("DBEdit14"), QStringLiteral("VALOR_MERCADORIA"));
        DBEdit46 = c.campo<ui::DBEdit>(QStringLiteral("Frete"), QStringLiteral("DBEdit46"), QStringLiteral("VALOR_FRETE"));
        // The IPI amount of the values panel has its own column, `VALOR_IPI`. The amount on the
        // IPI tab is `VALOR_IPI_NFE`, so typing in one edit does not change the other through the
        // binding.
        DBEdit15 = c.campo<ui::DBEdit>(QStringLiteral("Valor IPI"), QStringLiteral("DBEdit15"), QStringLiteral("VALOR_IPI"));
        DBEditValorTotal = c.campo<ui::DBEdit>(QStringLiteral("Valor Total"), QStringLiteral("DBEditValorTotal"), QStringLiteral("VALOR_TOTAL"));
        // Made directly rather than through `campo`, because it needs its own caption and its
        // checked and unchecked values. For that reason it is also pushed to `controlesItem_` by
        // hand before `poe` places it among the fields.
        cbNaoConsideraDesconto = new ui::DBCheckBox(pnlValores, QStringLiteral("cbNaoConsideraDesconto"),
                                                    QStringLiteral("Não Considerar Desconto nos Impostos"));
        cbNaoConsideraDesconto->setDataField(QStringLiteral("NAO_CONSIDERA_DESCONTO"));
        cbNaoConsideraDesconto->setValueChecked(QStringLiteral("1"));
        cbNaoConsideraDesconto->setValueUnchecked(QStringLiteral("0"));
        controlesItem_.push_back(cbNaoConsideraDesconto);
        c.poe(QString(), cbNaoConsideraDesconto, 2);
        c.fim();
    }
    l1->addWidget(pnlValores);

    // A carrier for the two boxes side by side. It is kept in no member, and its parent `Panel1`
    // owns it, so later code reaches the boxes through `GroupBox1` and `GroupBox2`.
    auto* meio = new QWidget(Panel1);
    auto* lm = new QHBoxLayout(meio);
    lm->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new ui::GroupBox(meio, QStringLiteral("GroupBox1"), QStringLiteral("Tributação"));
    // The group box has to exist before this call, which installs the layout in it and fills it
    // with the tax tabs.
    montaImpostos(GroupBox1);
    GroupBox2 = new ui::GroupBox(meio, QStringLiteral("GroupBox2"), QStringLiteral("Estoque"));
    {
        auto* l = new QGridLayout(GroupBox2);
        l->setContentsMargins(4, 4, 4, 4);
        // Builds one credit box, binds it to its column with 1 and 0, records it in
        // `controlesItem_` and places it at the given row and column of the grid. It captures by
        // reference and uses the local `l`, so it can be called only inside this block.
        auto credito = [&](const QString& nome, const QString& caption, const QString& field, int linha, int col) {
            auto* b = new ui::DBCheckBox(GroupBox2, nome, caption);
            b->setDataField(field);
            b->setValueChecked(QStringLiteral("1"));
            b->setValueUnchecked(QStringLiteral("0"));
            controlesItem_.push_back(b);
            l->addWidget(b, linha, col);
            return b;
        };
        // The six boxes fill rows 0 to 2 in two columns, for example `cbCreditaDifal` at row 2,
        // column 1. A further row of boxes would collide with the cost, which takes row 3. The
        // signs in the captions are plain text: the binding is the same for a (-) box and a (+)
        // box.
        cbIcms = credito(QStringLiteral("cbIcms"), QStringLiteral("ICMS (-)"), QStringLiteral("CREDITA_ICMS"), 0, 0);
        cbIpi = credito(QStringLiteral("cbIpi"), QStringLiteral("IPI (-)"), QStringLiteral("CREDITA_IPI"), 0, 1);
        cbPis = credito(QStringLiteral("cbPis"), QStringLiteral("PIS (-)"), QStringLiteral("CREDITA_PIS"), 1, 0);
        cbCofins = credito(QStringLiteral("cbCofins"), QStringLiteral("COFINS (-)"), QStringLiteral("CREDITA_COFINS"), 1, 1);
        CBICMSST = credito(QStringLiteral("CBICMSST"), QStringLiteral("ICMS ST (+)"), QStringLiteral("CREDITA_ICMS_ST"), 2, 0);
        cbCreditaDifal = credito(QStringLiteral("cbCreditaDifal"), QStringLiteral("DIF (+)"),
                                 QStringLiteral("CREDITA_DIFERENCIAL_ALIQUOTA"), 2, 1);
        auto* rotulo = new ui::Label(GroupBox2, {}, QStringLiteral("Custo Unitário"));
        l->addWidget(rotulo, 3, 0);
        DBEdit10 = new ui::DBEdit(GroupBox2, QStringLiteral("DBEdit10"));
        DBEdit10->setDataField(QStringLiteral("VALOR_UNITARIO"));
        // The cost is for display: read-only, skipped by the Tab key and painted in the button
        // colour so that it does not look like an input.
        DBEdit10->setReadOnly(true);
        DBEdit10->setTabStop(false);
        DBEdit10->setColor(ui::clBtnFace);
        DBEdit10->setFixedWidth(100);
        controlesItem_.push_back(DBEdit10);
        l->addWidget(DBEdit10, 3, 1);
        // The fixed height goes with the top alignment below: the box keeps its 115 pixels at the
        // top of the row instead of growing with the tax tabs beside it.
        GroupBox2->setFixedHeight(115);
    }
    lm->addWidget(GroupBox1, 1);
    lm->addWidget(GroupBox2, 0, Qt::AlignTop);
    // The middle row has the only stretch in `l1`, so extra height goes to the taxes and not to
    // the code and values panels.
    l1->addWidget(meio, 1);
    Corpo->addWidget(Panel1, 1);
    // This call creates `PageControl1`, so it must come before the line that adds that member to
    // `Corpo`. The tabs have a fixed height, and `Panel1`, with stretch 1, absorbs the resizing of
    // the window.
    montaAbasInferiores();
    Corpo->addWidget(PageControl1);
}

// Fills `pai`, the taxes box, with the tab control and the rules button. It installs a layout in
// `pai`, and a widget can hold only one, so it must not be called twice on the same box.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaImpostos(QWidget* pai) {
    auto* l = new QVBoxLayout(pai);
    l->setContentsMargins(4, 4, 4, 4);
    PageControl4 = new ui::PageControl(pai, QStringLiteral("PageControl4"));
    // Shortens the shared `caixa` helper by supplying `controlesItem_`. The caption is optional.
    auto caixa = [this](QWidget* dono, const QString& nome, const QString& field, const QString& caption = {}) {
        return itens_layout::caixa(controlesItem_, dono, nome, field, caption);
    };
    // Makes an amount edit together with the box that releases it. The edit is returned and the
    // box is written through `box`, so the box member may be used only after the call. `dono` is
    // the same widget that was given to `Campos` in each of the calls below, and a new call should
    // keep to that.
    auto liberado = [&](Campos& c, const QString& caption, const QString& nome, const QString& field, ui::DBCheckBox** box,
                        const QString& nomeBox, const QString& fieldBox, QWidget* dono) {
        return itens_layout::liberado(c, controlesItem_, caption, nome, field, box, nomeBox, fieldBox, dono);
    };
    // A tab of a grid of fields above an optional row of groups.
    auto aba = [](QWidget* tab) {
        // Returns the tab's vertical layout together with the inner widget for the fields. Keeping
        // the fields in a widget of their own leaves the outer layout free for a second row below
        // them.
        auto* v = new QVBoxLayout(tab);
        v->setContentsMargins(0, 0, 0, 0);
        auto* grade = new QWidget(tab);
        v->addWidget(grade);
        return std::pair{v, grade};
    };

    TabSheet10 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet10"), QStringLiteral("ICMS"));
    {
        // The ICMS tab needs `aba` because two groups stand under its fields. The IPI, PIS/COFINS
        // and ISS tabs have nothing below, so there `Campos` works on the tab itself.
        auto [v, grade] = aba(TabSheet10);
        Campos c(grade, 4, controlesItem_);
        DBEdit18 = c.codigo(QStringLiteral("CFOP"), QStringLiteral("DBEdit18"), QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                            &b_cfop, QStringLiteral("b_cfop"), &DBTextNatureza, QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
        DBEdit20 = c.codigo(QStringLiteral("Sit. Tributária ICMS"), QStringLiteral("DBEdit20"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"),
                            &b_STributaria, QStringLiteral("b_STributaria"), &DBTextCstIcms,
                            QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"));
        // The box for the ICMS base is bound to `TRIBUTACAO_ALTERADA_MANUAL`, a name that does not
        // follow the LIBERADO pattern of the other amounts. Code that looks for release flags by
        // prefix would pass over it.
        DBEdit43 = liberado(c, QStringLiteral("Base Cálculo"), QStringLiteral("DBEdit43"), QStringLiteral("BASE_CALCULO_ICMS"),
                            &chkLiberadaBaseICMS, QStringLiteral("chkLiberadaBaseICMS"), QStringLiteral("TRIBUTACAO_ALTERADA_MANUAL"), grade);
        // Depends on the call above having filled the member; placed earlier, the hint would go
        // through a pointer not yet set.
        chkLiberadaBaseICMS->setHint(QStringLiteral("Alterar a base de cálculo"));
        // The column `ICMS` is shown as a percentage and not as an amount; the amount is in
        // `VALOR_ICMS_NFE`. The IPI tab has the same pair in `IPI` and `VALOR_IPI_NFE`.
        DBEdit4 = c.campo<ui::DBEdit>(QStringLiteral("Alíquota (%)"), QStringLiteral("DBEdit4"), QStringLiteral("ICMS"));
        DBEdit16 = c.campo<ui::DBEdit>(QStringLiteral("Aliquota Redução (%)"), QStringLiteral("DBEdit16"), QStringLiteral("REDUCAO_ICMS"));
        DBEdit44 = liberado(c, QStringLiteral("Valor Imposto"), QStringLiteral("DBEdit44"), QStringLiteral("VALOR_ICMS_NFE"),
                            &chkLiberadoICMS, QStringLiteral("chkLiberadoICMS"), QStringLiteral("LIBERADO_VALOR_ICMS_NFE1"), grade);
        edtIcmsDiferido = c.campo<ui::DBEdit>(QStringLiteral("ICMS Diferido (%)"), QStringLiteral("edtIcmsDiferido"), QStringLiteral("ICMS_DIFERIDO"));
        Edt_AliquotaDesoneracao = c.campo<ui::DBEdit>(QStringLiteral("Alíq. Desoneração (%)"), QStringLiteral("Edt_AliquotaDesoneracao"),
                                                      QStringLiteral("ALIQUOTA_DESONERACAO"));
        Edt_ValorDesoneracao = liberado(c, QStringLiteral("Valor Desoneração"), QStringLiteral("Edt_ValorDesoneracao"),
                                        QStringLiteral("VALOR_DESONERACAO"), &chkLiberadaValorDesoneracao,
                                        QStringLiteral("chkLiberadaValorDesoneracao"), QStringLiteral("LIBERA_VALOR_DESONERACAO1"), grade);
        Edt_ValorIcmsDestacadoNfe = c.campo<ui::DBEdit>(QStringLiteral("ICMS Destacado Nota"), QStringLiteral("Edt_ValorIcmsDestacadoNfe"),
                                                        QStringLiteral("VALOR_ICMS_DESTACADO_NFE"));
        // The box is bound to `MODALIDADE_ICMS`, and its counterpart on the ICMS ST tab to
        // `MODALIDADE_ICMS_ST`. `caixa` is given `controlesItem_` itself, so there is no push
        // here.
        ckbBaseICMSPauta = caixa(grade, QStringLiteral("ckbBaseICMSPauta"), QStringLiteral("MODALIDADE_ICMS"),
                                 QStringLiteral("Base ICMS Calculada com Pauta"));
        c.poe(QString(), ckbBaseICMSPauta, 2);
        c.fim();
        // Created without a parent; `addLayout` hands it over to the tab's layout, which then owns
        // it.
        auto* grupos = new QHBoxLayout;
        v->addLayout(grupos);
        gbDiferencialAliquota = new ui::GroupBox(TabSheet10, QStringLiteral("gbDiferencialAliquota"), QStringLiteral("Diferencial de Alíquota"));
        {
            // A second `Campos`, with its own group as the base, so these fields are laid out
            // apart from those above. It has its own `fim`, just as the first one does.
            Campos g(gbDiferencialAliquota, 2, controlesItem_);
            DBEditBASEDIFERENCIAL = liberado(g, QStringLiteral("Base Cálculo"), QStringLiteral("DBEditBASEDIFERENCIAL"),
                                             QStringLiteral("BASE_DIFERENCIAL_ALIQUOTA"), &CKLIBERABASEDIF, QStringLiteral("CKLIBERABASEDIF"),
                                             QStringLiteral("LIBERA_BASE_DIF_ALIQUOTA"), gbDiferencialAliquota);
            CKLIBERABASEDIF->setHint(QStringLiteral("Alterar a base de cálculo"));
            Edt_AliquotaEstadoOrigem = g.campo<ui::DBEdit>(QStringLiteral("Alíquota Origem"), QStringLiteral("Edt_AliquotaEstadoOrigem"),
                                                           QStringLiteral("ALIQUOTA_ESTADO_ORIGEM"), 60);
            DBEdit37 = g.campo<ui::DBEdit>(QStringLiteral("Aliq. ICMS Interno"), QStringLiteral("DBEdit37"), QStringLiteral("ALIQUOTA_ICMS_INTERNO"), 60);
            DBEdit45 = g.campo<ui::DBEdit>(QStringLiteral("Diferencial Aliquota"), QStringLiteral("DBEdit45"), QStringLiteral("DIFERENCIAL_ALIQUOTA"), 60);
            Edt_ValorDiferencialAliquota = g.campo<ui::DBEdit>(QStringLiteral("Valor Dif. Alíquota"), QStringLiteral("Edt_ValorDiferencialAliquota"),
                                                               QStringLiteral("VALOR_DIFERENCIAL_ALIQUOTA"));
            g.fim();
        }
        GPObsIcms = new ui::GroupBox(TabSheet10, QStringLiteral("GPObsIcms"), QString());
        {
            auto* gv = new QVBoxLayout(GPObsIcms);
            gv->setContentsMargins(2, 2, 2, 2);
            dbCheckImprimeObsLivros = caixa(GPObsIcms, QStringLiteral("dbCheckImprimeObsLivros"), QStringLiteral("IMPRIME_OBS_LIVROS"),
                                            QStringLiteral("Imprime na OBS. dos Livros"));
            gv->addWidget(dbCheckImprimeObsLivros);
            // The inner widget holds the fields so that the group's own layout can keep the check
            // box above them, the same arrangement as in `aba`.
            auto* go = new QWidget(GPObsIcms);
            gv->addWidget(go);
            Campos g(go, 3, controlesItem_);
            // These edits write to the `IMPRIME_OBS_` columns, separate from the situation, rates,
            // base and value at the top of the tab. Changing what is printed as a note therefore
            // does not alter the ICMS columns through the binding.
            DBEditCSTOBS = g.codigo(QStringLiteral("CST Nota"), QStringLiteral("DBEditCSTOBS"), QStringLiteral("IMPRIME_OBS_CST_ICMS_NOTA"),
                                    &b_cst_obsicms, QStringLiteral("b_cst_obsicms"), &DBTextCstObs, QStringLiteral("DESC_CST_OBS_ICMS"));
            DBEditObsAliq = g.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("DBEditObsAliq"), QStringLiteral("IMPRIME_OBS_ALIQUOTA_ICMS"), 60);
            DBEditObsAliqRed = g.campo<ui::DBEdit>(QStringLiteral("Alíquota Redução"), QStringLiteral("DBEditObsAliqRed"),
                                                   QStringLiteral("IMPRIME_OBS_ALIQUOTA_REDUCAO"), 60);
            DBEditObsBase = g.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DBEditObsBase"), QStringLiteral("IMPRIME_OBS_BASE_CALCULO_ICMS"));
            DBEditObsValor = g.campo<ui::DBEdit>(QStringLiteral("Valor"), QStringLiteral("DBEditObsValor"), QStringLiteral("IMPRIME_OBS_VALOR_ICMS"));
            g.fim();
        }
        grupos->addWidget(gbDiferencialAliquota, 1);
        grupos->addWidget(GPObsIcms, 1);
    }
    TSICMSST = new ui::TabSheet(PageControl4, QStringLiteral("TSICMSST"), QStringLiteral("ICMS ST"));
    {
        auto* v = new QVBoxLayout(TSICMSST);
        v->setContentsMargins(2, 2, 2, 2);
        auto* h = new QHBoxLayout;
        v->addLayout(h);
        // The two groups carry similar captions over different columns: this one uses the
        // `ICMS_ST` names and the one beside it those ending in `_RETIDO`. For example, the value
        // is `VALOR_ICMS_ST` here and `VALOR_ICMS_ST_RETIDO` there.
        gbAproveitamentoICMSST = new ui::GroupBox(TSICMSST, QStringLiteral("gbAproveitamentoICMSST"), QStringLiteral("Aproveitamento de Crédito"));
        {
            Campos c(gbAproveitamentoICMSST, 2, controlesItem_);
            DBEditBaseIcmsSt = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DBEditBaseIcmsSt"), QStringLiteral("BASE_CALCULO_ICMS_ST"));
            DBEditAliquotaIcmsSt = c.campo<ui::DBEdit>(QStringLiteral("Alíquota (%)"), QStringLiteral("DBEditAliquotaIcmsSt"),
                                                       QStringLiteral("ALIQUOTA_ICMS_ST"));
            DBEditReducaoIcmsSt = c.campo<ui::DBEdit>(QStringLiteral("Alíquota Redução (%)"), QStringLiteral("DBEditReducaoIcmsSt"),
                                                      QStringLiteral("ALIQUOTA_REDUCAO_ICMS_ST"));
            DbEdtValorAproveitamentoICMSST = c.campo<ui::DBEdit>(QStringLiteral("Valor"), QStringLiteral("DbEdtValorAproveitamentoICMSST"),
                                                                 QStringLiteral("VALOR_ICMS_ST"));
            c.fim();
        }
        gbSemAproveitamentoICMSST = new ui::GroupBox(TSICMSST, QStringLiteral("gbSemAproveitamentoICMSST"), QStringLiteral("Sem Aproveitamento de Crédito"));
        {
            Campos c(gbSemAproveitamentoICMSST, 2, controlesItem_);
            DBLCBFormatoICMSST = c.campo<ui::DBLookupComboBox>(QStringLiteral("Formato"), QStringLiteral("DBLCBFormatoICMSST"),
                                                               QStringLiteral("FORMATO_ICMS_ST_RETIDO"), 230);
            // An empty widget takes the place after the format combo, so the base does not follow
            // directly behind it.
            c.poe(QString(), new QWidget(gbSemAproveitamentoICMSST));
            DbEdtBaseSAproveitamentoICMSST = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DbEdtBaseSAproveitamentoICMSST"),
                                                                 QStringLiteral("BASE_CALCULO_ICMS_ST_RETIDO"));
            DbEdtAliquotaSAproveitamentoICMSST = c.campo<ui::DBEdit>(QStringLiteral("Alíquota (%)"),
                                                                     QStringLiteral("DbEdtAliquotaSAproveitamentoICMSST"),
                                                                     QStringLiteral("ALIQUOTA_ICMS_ST_RETIDO"));
            DbEdtReducaoSAproveitamentoICMSST = c.campo<ui::DBEdit>(QStringLiteral("Alíquota Redução (%)"),
                                                                    QStringLiteral("DbEdtReducaoSAproveitamentoICMSST"),
                                                                    QStringLiteral("ALIQUOTA_RED_ICMS_ST_RETIDO"));
            DbEdtValorSAproveitamentoICMSST = c.campo<ui::DBEdit>(QStringLiteral("Valor"), QStringLiteral("DbEdtValorSAproveitamentoICMSST"),
                                                                  QStringLiteral("VALOR_ICMS_ST_RETIDO"));
            c.fim();
        }
        h->addWidget(gbAproveitamentoICMSST, 1);
        h->addWidget(gbSemAproveitamentoICMSST, 1);
        ckbBaseICMSSTPauta = caixa(TSICMSST, QStringLiteral("ckbBaseICMSSTPauta"), QStringLiteral("MODALIDADE_ICMS_ST"),
                                   QStringLiteral("Base ICMS ST Calculada com Pauta"));
        v->addWidget(ckbBaseICMSSTPauta);
        // The stretch takes the spare height at the bottom, which keeps the groups and the box
        // together at the top of the tab.
        v->addStretch(1);
    }
    TabSheet12 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet12"), QStringLiteral("IPI"));
    {
        Campos c(TabSheet12, 4, controlesItem_);
        DBEdit38 = c.codigo(QStringLiteral("Sit. Tributária"), QStringLiteral("DBEdit38"), QStringLiteral("SITUACAO_TRIBUTARIA_IPI"),
                            &SpeedButton11, QStringLiteral("SpeedButton11"), &DBTextCstIpi, QStringLiteral("DESCRICAO_SITUACAO_IPI"));
        DBEdit5 = c.campo<ui::DBEdit>(QStringLiteral("Alíquota (%)"), QStringLiteral("DBEdit5"), QStringLiteral("IPI"));
        DBEdit47 = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("DBEdit47"), QStringLiteral("BASE_CALCULO_IPI"));
        DBEdit48 = liberado(c, QStringLiteral("Valor Imposto"), QStringLiteral("DBEdit48"), QStringLiteral("VALOR_IPI_NFE"), &chkLiberadoIPI,
                            QStringLiteral("chkLiberadoIPI"), QStringLiteral("LIBERADO_VALOR_IPI_NFE1"), TabSheet12);
        c.fim();
    }
    TabSheet13 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet13"), QStringLiteral("PIS/COFINS"));
    {
        Campos c(TabSheet13, 4, controlesItem_);
        // PIS and COFINS share this one situation edit, bound to `SITUACAO_TRIBUTARIA_PIS`, while
        // rate, base and value have separate edits for each tax. The tab has no edit for a COFINS
        // situation of its own.
        DBEditCstPis = c.codigo(QStringLiteral("CST"), QStringLiteral("DBEditCstPis"), QStringLiteral("SITUACAO_TRIBUTARIA_PIS"),
                                &b_sit_pis_cofins, QStringLiteral("b_sit_pis_cofins"), &DBTextCstPis, QStringLiteral("descricao_situacao_pis_cofins"));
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
        DBEditValorPis = liberado(c, QStringLiteral("Valor PIS"), QStringLiteral("DBEditValorPis"), QStringLiteral("VALOR_PIS_NFE"),
                                  &chkLiberadoPIS, QStringLiteral("chkLiberadoPIS"), QStringLiteral("LIBERADO_VALOR_PIS_NFE1"), TabSheet13);
        DBEditBaseCofins = c.campo<ui::DBEdit>(QStringLiteral("Base COFINS"), QStringLiteral("DBEditBaseCofins"), QStringLiteral("BASE_CALCULO_COFINS"));
        DBEditValorCofins = liberado(c, QStringLiteral("Valor COFINS"), QStringLiteral("DBEditValorCofins"), QStringLiteral("VALOR_COFINS_NFE"),
                                     &chkLiberadoCOFINS, QStringLiteral("chkLiberadoCOFINS"), QStringLiteral("LIBERADO_VALOR_COFINS_NFE1"),
                                     TabSheet13);
        c.fim();
    }
    TabSheet14 = new ui::TabSheet(PageControl4, QStringLiteral("TabSheet14"), QStringLiteral("ISS"));
    {
        Campos c(TabSheet14, 4, controlesItem_);
        DBEdit58 = c.campo<ui::DBEdit>(QStringLiteral("Base de Cálculo"), QStringLiteral("DBEdit58"), QStringLiteral("BASE_CALCULO_ISS"));
        DBEdit59 = c.campo<ui::DBEdit>(QStringLiteral("Alíquota ISS"), QStringLiteral("DBEdit59"), QStringLiteral("ALIQUOTA_ISS"));
        // The ISS amount is bound to `VALOR_ISS`, without the `_NFE` ending of the ICMS, IPI, PIS
        // and COFINS amounts. The 1 at the end of the release column belongs to its name, as it
        // does for those four.
        DBEdit60 = liberado(c, QStringLiteral("Valor ISS"), QStringLiteral("DBEdit60"), QStringLiteral("VALOR_ISS"), &chkLiberadoISS,
                            QStringLiteral("chkLiberadoISS"), QStringLiteral("LIBERADO_VALOR_ISS1"), TabSheet14);
        c.fim();
    }
    // These three pages are created empty, and the call after them runs once their members are
    // set. Keep the pages ahead of that call.
    TabIVA = new ui::TabSheet(PageControl4, QStringLiteral("TabIVA"), QStringLiteral("IVA"));
    tbDifal = new ui::TabSheet(PageControl4, QStringLiteral("tbDifal"), QStringLiteral("DIFAL"));
    tbPrevidencia = new ui::TabSheet(PageControl4, QStringLiteral("tbPrevidencia"), QStringLiteral("Previdência"));
    montaAbasIvaDifalPrevidencia();
    l->addWidget(PageControl4, 1);
    btnVisualizaRegrasImpostos = new ui::SpeedButton(pai, QStringLiteral("btnVisualizaRegrasImpostos"), QStringLiteral("Regras"));
    btnVisualizaRegrasImpostos->setHint(QStringLiteral("Visualizar Regras de Impostos"));
    // The button starts hidden and nothing in this method shows it, so it takes no room under the
    // tabs until other code makes it visible.
    btnVisualizaRegrasImpostos->setVisible(false);
    l->addWidget(btnVisualizaRegrasImpostos, 0, Qt::AlignRight);
}

// Creates the lower tab control and its pages but does not place it: `montaTela` adds it to
// `Corpo` after this returns.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbasInferiores() {
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->setFixedHeight(220);
    // The distribution, batches and asset tabs are filled by their own work; the grids show the rows.
    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Distribuição Financeira"));
    // Runs as soon as its page exists, unlike the three calls at the end, which wait until the
    // remaining pages have been made.
    montaAbaDistribuicao();
    TabLoteValidade = new ui::TabSheet(PageControl1, QStringLiteral("TabLoteValidade"), QStringLiteral("Lote Validade"));
    {
        auto* l = new QVBoxLayout(TabLoteValidade);
        grdLoteValidade = new ui::DBGrid(TabLoteValidade, QStringLiteral("grdLoteValidade"));
        // The rows cannot be edited in the grid itself.
        grdLoteValidade->setReadOnly(true);
        l->addWidget(grdLoteValidade);
    }
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Patrimônio"));
    TS_Importacao = new ui::TabSheet(PageControl1, QStringLiteral("TS_Importacao"), QStringLiteral("Importação"));
    // At this point the four pages and the batch grid are set, so these three methods can rely on
    // those members. `TabLoteValidade` already has a layout with the grid in it; new controls
    // there should join that layout rather than install another.
    montaAbaPatrimonioControles();
    montaAbaLoteControles();
    montaAbaImportacaoControles();
}
