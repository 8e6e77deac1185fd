// The item screen's IVA, DIFAL and "Previdência" tabs.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Campos.h"

#include "platform/db/StoredProc.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using itens_layout::Campos;

// Builds the controls of three tabs in code and prepares, without running it, the stored procedure
// that computes the withholding. Each block creates a Campos over its container, adds the fields
// in order and closes with fim(); every edit is bound by column name to the item's row, and
// controlesItem_ is handed to each helper that creates bound controls. The tab pages must exist
// before the call, because the layouts and widgets are parented to them. The field pointers are
// kept as members, and the last loops use them to set tags and read-only state, so those loops
// must follow all the creation code.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbasIvaDifalPrevidencia() {
    // IVA: its values live in the ICMS columns.
    {
        Campos c(TabIVA, 4, controlesItem_);
        // codigo() gets the addresses of the button and description pointers and fills them in, so
        // one call yields three controls: the code edit, its button and the text bound to the
        // description column.
        edtRubro = c.codigo(QStringLiteral("Rubro"), QStringLiteral("edtRubro"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), &B_Rubro,
                            QStringLiteral("B_Rubro"), &DBTextRubro, QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"));
        // Rate, base and value are bound to ICMS, BASE_CALCULO_ICMS and VALOR_ICMS_NFE, so a value
        // typed here changes the same columns that any ICMS field of the item reads. Just the
        // Inciso and Casilla edits below have IVA columns of their own.
        edtAliquotaIva = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("edtAliquotaIva"), QStringLiteral("ICMS"));
        edtBaseIva = c.campo<ui::DBEdit>(QStringLiteral("Base Cálculo"), QStringLiteral("edtBaseIva"), QStringLiteral("BASE_CALCULO_ICMS"));
        edtValorIva = c.campo<ui::DBEdit>(QStringLiteral("Valor Imposto"), QStringLiteral("edtValorIva"), QStringLiteral("VALOR_ICMS_NFE"));
        edtIncisoIva = c.campo<ui::DBEdit>(QStringLiteral("Inciso"), QStringLiteral("edtIncisoIva"), QStringLiteral("IVA_INCISO"));
        edtCasillaIva = c.campo<ui::DBEdit>(QStringLiteral("Casilla"), QStringLiteral("edtCasillaIva"), QStringLiteral("IVA_CAIXA"));
        dbCheckImprimeObsLivrosIva = itens_layout::caixa(controlesItem_, TabIVA, QStringLiteral("dbCheckImprimeObsLivrosIva"),
                                                         QStringLiteral("IMPRIME_OBS_LIVROS"), QStringLiteral("Imprime na OBS. dos Livros"));
        // The check box carries its own text, so it is placed with an empty caption. caixa() has
        // created it but has not put it in the grid, which is why this second step is needed.
        c.poe(QString(), dbCheckImprimeObsLivrosIva, 2);
        c.fim();
    }
    // DIFAL: the split between the states of origin and destination.
    {
        // Passing the tab to the constructor installs the layout on it. Qt accepts one layout per
        // widget, so the tab must not have one already.
        auto* v = new QVBoxLayout(tbDifal);
        v->setContentsMargins(0, 0, 0, 0);
        auto* grade = new QWidget(tbDifal);
        v->addWidget(grade);
        Campos c(grade, 3, controlesItem_);
        // Shortens the nine calls below. Captions are read as UTF-8 because they hold accented
        // letters, as in "Alíquota", which a Latin-1 reading would garble; control and column
        // names are plain ASCII, so QLatin1String is enough for them. The lambda holds c by
        // reference and must not outlive this block.
        auto campo = [&](const char* caption, const char* nome, const char* field) {
            return c.campo<ui::DBEdit>(QString::fromUtf8(caption), QLatin1String(nome), QLatin1String(field));
        };
        edtDifalBaseDestino = campo("Base Calc. UF Término", "edtDifalBaseDestino", "DIFAL_BASE_ICMS_DESTINO");
        edtDifalAliquotaDestino = campo("Alíquota UF Término", "edtDifalAliquotaDestino", "DIFAL_ALIQUOTA_ICMS_DESTINO");
        edtDifalPercentualPartilha = campo("Percentual Partilha", "edtDifalPercentualPartilha", "DIFAL_PERCENTUAL_PARTILHA");
        edtDifalReducaoDestino = campo("Alíq. Redução UF Término", "edtDifalReducaoDestino", "DIFAL_ALIQUOTA_REDUCAO_DESTINO");
        edtDifalAliquotaInterestadual = campo("Alíquota InterEstadual", "edtDifalAliquotaInterestadual", "DIFAL_ALIQUOTA_INTERESTADUAL");
        edtDifalPercentualPobreza = campo("% Combate Pobreza", "edtDifalPercentualPobreza", "DIFAL_PERCENTUAL_POBREZA");
        edtDifalValorInicio = campo("Valor ICMS Início", "edtDifalValorInicio", "DIFAL_VALOR_ICMS_INICIO");
        edtDifalValorDestino = campo("Valor ICMS Término", "edtDifalValorDestino", "DIFAL_VALOR_ICMS_DESTINO");
        edtDifalValorPobreza = campo("Valor Combate Pobreza", "edtDifalValorPobreza", "DIFAL_VALOR_COMBATE_POBREZA");
        // The button is a child of grade, the widget that Campos lays out, and not of the tab
        // itself. Its click handler is not attached here.
        btnCalcularDifal = new ui::Button(grade, QStringLiteral("btnCalcularDifal"), QStringLiteral("Calcular"));
        c.poe(QString(), btnCalcularDifal);
        c.fim();
    }
    // Social-security withholding.
    {
        // The tab is stacked from top to bottom in the order of the addWidget calls: general data,
        // the pages of withholdings, then the grand total. Moving a block therefore moves it on
        // the screen.
        auto* v = new QVBoxLayout(tbPrevidencia);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(2);
        pnlPrevClient = new ui::Panel(tbPrevidencia, QStringLiteral("pnlPrevClient"));
        pnlPrevClient->setBevelOuter(ui::bvNone);
        v->addWidget(pnlPrevClient);
        {
            Campos c(pnlPrevClient, 3, controlesItem_);
            chkPossuiContribuicao = itens_layout::caixa(controlesItem_, pnlPrevClient, QStringLiteral("chkPossuiContribuicao"),
                                                        QStringLiteral("PREV_POSSUI_CONTRIBUICAO"),
                                                        QStringLiteral("Possui Retenção da Contribuição Previdenciária"));
            c.poe(QString(), chkPossuiContribuicao, 3);
            // Tax type and service type are code fields with a search button and a description.
            // Both edits get Tag 1 further down, so they have to be created before that loop.
            edtTipoImposto = c.codigo(QStringLiteral("Tipo Imposto"), QStringLiteral("edtTipoImposto"), QStringLiteral("CODIGO_TIPO_IMPOSTO"),
                                      &btnTipoImposto, QStringLiteral("btnTipoImposto"), &DBTextTipoImposto,
                                      QStringLiteral("DESCRICAO_TIPO_IMPOSTO"));
            edtTipoServico = c.codigo(QStringLiteral("Tipo Serviço"), QStringLiteral("edtTipoServico"), QStringLiteral("CODIGO_TIPO_SERVICO"),
                                      &btnTipoServico, QStringLiteral("btnTipoServico"), &DBTextTipoServico,
                                      QStringLiteral("DESCRICAO_TIPO_SERVICO"));
            c.fim();
        }
        pgctrlPrevidRetencoes = new ui::PageControl(tbPrevidencia, QStringLiteral("pgctrlPrevidRetencoes"));
        // The stretch factor of 1 gives the pages the spare height of the tab, while the panels
        // above and below, added without a stretch, keep to the height they need.
        v->addWidget(pgctrlPrevidRetencoes, 1);
        tbPrincipal = new ui::TabSheet(pgctrlPrevidRetencoes, QStringLiteral("tbPrincipal"), QStringLiteral("Retenção Principal"));
        {
            Campos c(tbPrincipal, 3, controlesItem_);
            edtPrevBaseCalculo = c.campo<ui::DBEdit>(QStringLiteral("Base Retenção"), QStringLiteral("edtPrevBaseCalculo"),
                                                     QStringLiteral("PREV_BASE_CALCULO"));
            edtPrincipalAliq = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("edtPrincipalAliq"), QStringLiteral("PREV_ALIQUOTA"));
            // liberado() creates the edit together with a check box bound to
            // LIBERA_RETENCAO_PRINCIPAL and stores the box through the pointer passed in.
            // chkLiberaRetencaoPrincipal can be used only after this call, so the hint has to be
            // set below it.
            edtPrincipalRetApurada = itens_layout::liberado(
                c, controlesItem_, QStringLiteral("Retenção Apurada (+)"), QStringLiteral("edtPrincipalRetApurada"),
                QStringLiteral("PREV_RETENCAO_PRINCIPAL"), &chkLiberaRetencaoPrincipal, QStringLiteral("chkLiberaRetencaoPrincipal"),
                QStringLiteral("LIBERA_RETENCAO_PRINCIPAL"), tbPrincipal);
            chkLiberaRetencaoPrincipal->setHint(QStringLiteral("Alterar o valor da retenção"));
            edtPrincipalSub = c.campo<ui::DBEdit>(QStringLiteral("Ret. Subcontratados (-)"), QStringLiteral("edtPrincipalSub"),
                                                  QStringLiteral("PREV_RETENCAO_SUBCONTRATADO"));
            edtPrincipalRetido = c.campo<ui::DBEdit>(QStringLiteral("Não Retidos por Processos (-)"), QStringLiteral("edtPrincipalRetido"),
                                                     QStringLiteral("PREV_VALOR_PROCESSO_PRINCIPAL"));
            // Despite the lbl prefix this is a button, placed right after the amount for lawsuits
            // that it belongs to.
            lblPrevProcessoPrincipal = new ui::SpeedButton(tbPrincipal, QStringLiteral("lblPrevProcessoPrincipal"), QStringLiteral("Detalhes"));
            c.poe(QString(), lblPrevProcessoPrincipal);
            edtPrincipalTotal = c.campo<ui::DBEdit>(QStringLiteral("TOTAL   = "), QStringLiteral("edtPrincipalTotal"),
                                                    QStringLiteral("PREV_TOTAL_PRINCIPAL"));
            c.fim();
        }
        tbAdicional = new ui::TabSheet(pgctrlPrevidRetencoes, QStringLiteral("tbAdicional"), QStringLiteral("Retenção Adicional"));
        {
            Campos c(tbAdicional, 4, controlesItem_);
            // The fields are added in groups, one for each of 15, 20 and 25 years: base, then
            // rate, then an amount of the additional withholding. The order of these calls is the
            // order in which Campos receives them, so a new field must be inserted at its place in
            // the sequence.
            edt15Anos = c.campo<ui::DBEdit>(QStringLiteral("15 anos"), QStringLiteral("edt15Anos"), QStringLiteral("PREV_BASE_15_ANOS"));
            edtAliq15Anos = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("edtAliq15Anos"), QStringLiteral("PREV_ALIQUOTA_15_ANOS"));
            // Same pairing as in the main withholding, with its own release column,
            // LIBERA_RETENCAO_ADICIONAL, so the two amounts are released separately.
            edtAdicionalApurada = itens_layout::liberado(
                c, controlesItem_, QStringLiteral("Retenção Apurada (+)"), QStringLiteral("edtAdicionalApurada"),
                QStringLiteral("PREV_RETENCAO_ADICIONAL"), &chkLiberaRetencaoAdicional, QStringLiteral("chkLiberaRetencaoAdicional"),
                QStringLiteral("LIBERA_RETENCAO_ADICIONAL"), tbAdicional);
            chkLiberaRetencaoAdicional->setHint(QStringLiteral("Alterar o valor da retenção"));
            edt20anos = c.campo<ui::DBEdit>(QStringLiteral("20 anos"), QStringLiteral("edt20anos"), QStringLiteral("PREV_BASE_20_ANOS"));
            edtAliq20Anos = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("edtAliq20Anos"), QStringLiteral("PREV_ALIQUOTA_20_ANOS"));
            edtValorProcessoAdicional = c.campo<ui::DBEdit>(QStringLiteral("Não Retido por Processo (-)"),
                                                            QStringLiteral("edtValorProcessoAdicional"),
                                                            QStringLiteral("PREV_VALOR_PROCESSO_ADICIONAL"));
            edt25Anos = c.campo<ui::DBEdit>(QStringLiteral("25 anos"), QStringLiteral("edt25Anos"), QStringLiteral("PREV_BASE_25_ANOS"));
            edtAliq25Anos = c.campo<ui::DBEdit>(QStringLiteral("Alíquota"), QStringLiteral("edtAliq25Anos"), QStringLiteral("PREV_ALIQUOTA_25_ANOS"));
            lblPrevProcessoAdicional = new ui::SpeedButton(tbAdicional, QStringLiteral("lblPrevProcessoAdicional"), QStringLiteral("Detalhes"));
            c.poe(QString(), lblPrevProcessoAdicional);
            edtAdicionalTotal = c.campo<ui::DBEdit>(QStringLiteral("TOTAL    ="), QStringLiteral("edtAdicionalTotal"),
                                                    QStringLiteral("PREV_TOTAL_ADICIONAL"));
            c.fim();
        }
        pnlTotalPrev = new ui::Panel(tbPrevidencia, QStringLiteral("pnlTotalPrev"));
        pnlTotalPrev->setBevelOuter(ui::bvNone);
        // Added last so that the grand total stays below the pages and remains visible whichever
        // of the two is open.
        v->addWidget(pnlTotalPrev);
        {
            Campos c(pnlTotalPrev, 1, controlesItem_);
            edtTotalGeralPrevidencia = c.campo<ui::DBEdit>(QStringLiteral("Total Retenção"), QStringLiteral("edtTotalGeralPrevidencia"),
                                                           QStringLiteral("PREV_TOTAL_GERAL"));
            c.fim();
        }
        // Typed by the clerk while the withholding is on (Tag 1); the rest is computed.
        for (ui::DBEdit* e : {edtTipoImposto, edtTipoServico, edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos, edt25Anos})
            e->setTag(1);
        // These five show results: they refuse typing, are skipped by the Tab key and take the
        // button-face colour to look inactive. The four rates and the two "Retenção Apurada" edits
        // are in neither list, so their tag and read-only state stay as the helpers left them.
        for (ui::DBEdit* e : {edtPrincipalRetido, edtPrincipalTotal, edtValorProcessoAdicional, edtAdicionalTotal, edtTotalGeralPrevidencia}) {
            e->setReadOnly(true);
            e->setTabStop(false);
            e->setColor(ui::clBtnFace);
        }
        edtTipoServico->setFixedWidth(90);
    }
    // The object is owned by the member pointer and is only configured here. Whoever executes it
    // must first fill in the parameter values, since none is set in this function.
    strprcdCalculaPrevidencia = std::make_unique<db::StoredProc>(QStringLiteral("strprcdCalculaPrevidencia"));
    strprcdCalculaPrevidencia->setDatabaseName(QStringLiteral("Data_Base"));
    strprcdCalculaPrevidencia->setStoredProcName(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"));
    // Base and rate go in pairs, one for the main withholding and one for each of 15, 20 and 25
    // years. These names have to match the arguments of the procedure.
    for (const char* p : {"p_prev_base_calculo", "p_prev_aliquota", "p_valor_principal", "p_prev_base_15_anos", "p_prev_aliquota_15_anos",
                          "p_prev_base_20_anos", "p_prev_aliquota_20_anos", "p_prev_base_25_anos", "p_prev_aliquota_25_anos",
                          "p_valor_adicional"}) {
        const QString nome = QLatin1String(p);
        // The direction follows from the name: p_valor_principal and p_valor_adicional start with
        // "p_valor" and are sent and read back, while the other eight are input only. A new
        // parameter with that prefix would become InputOutput too, whatever its purpose.
        strprcdCalculaPrevidencia->Params().CreateParam(
            db::FieldType::Float, nome,
            nome.startsWith(QLatin1String("p_valor")) ? db::ParamDirection::InputOutput : db::ParamDirection::Input);
    }
}
