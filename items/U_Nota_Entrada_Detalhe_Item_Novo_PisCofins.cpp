// The item screen's PIS/COFINS tab (credit base and type, CST with the company's default rates,
// bases and rates, the credit rate and the injunction bases), the IVA tab of a company abroad, the
// DIFAL split between the states and the relieved ICMS by billing method.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "frame/U_Consultas.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Impostos.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/CalculoItemEntrada.h"
#include "items/NotaDoItem.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

using namespace apoio_formulario;
using namespace itens_impostos;

// ---- services ----

std::optional<calculo_item::ImpostosSituacao::Liminar> TF_Nota_Entrada_Detalhe_Item_Novo::liminarDoItem() {
    // Yields a value only when LiminarExcluirIcmsBasePis answers 1 for the invoice's supplier. An
    // empty optional means that no injunction applies, and AjustaBasePisCofinsLiminar then leaves
    // the bases as they are.
    if (LiminarExcluirIcmsBasePis(Numero(campoNota(QStringLiteral("CODIGO_FORNECEDOR")))) != 1) return std::nullopt;
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))) == 1; };
    // The deduction flags of the item's situation when it has an exception, else the company's.
    calculo_item::ImpostosSituacao::Liminar l;
    // The four flags come from one source as a block and are never mixed. An item with the
    // exception flag set and all four deductions at 0 therefore deducts nothing, even if the
    // company's own flags are on. DBEditCstPisExit fills these item fields from the CST.
    if (n("POSSUI_EXCECAO_BASE_PIS_COFINS")) {
        l = {n("DEDUZ_ICMS_BASE_PIS"), n("DEDUZ_ICMS_BASE_COFINS"), n("DEDUZ_FECP_BASE_PIS"), n("DEDUZ_FECP_BASE_COFINS"), 0};
    } else {
        // NVL turns a null company flag into 0, so a flag nobody filled in means no deduction.
        auto emp = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(DEDUZ_ICMS_PIS,0), NVL(DEDUZ_ICMS_COFINS,0), NVL(DEDUZ_FECP_BASE_PIS,0), "
                                       "NVL(DEDUZ_FECP_BASE_COFINS,0) FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"),
                        {{QStringLiteral("EMPRESA"), campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()}});
        if (!emp->IsEmpty())
            l = {Numero(emp->Fields(0)) == 1, Numero(emp->Fields(1)) == 1, Numero(emp->Fields(2)) == 1, Numero(emp->Fields(3)) == 1, 0};
    }
    // Set after both branches because the poverty fund amount belongs to the item whichever source
    // gave the flags; the 0 that closes each list above is only a placeholder.
    // CalculaDifalPartilha writes this field, so bases worked out before the DIFAL use the earlier
    // amount.
    l.valorCombatePobreza = Numero(campo(QStringLiteral("DIFAL_VALOR_COMBATE_POBREZA")));
    return l;
}

// Replaces the PIS and COFINS bases with the injunction bases, and writes nothing when
// liminarDoItem gives no result. Unlike the handlers below, it does not test itemEmEdicao before
// writing, so the caller has to have the item in edit.
void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaBasePisCofinsLiminar(double ValorMercadoria, double DespesasAcessorias,
                                                                  double DescontoNota, double ValorFrete) {
    const auto l = liminarDoItem();
    if (!l) return;
    // The starting amount is goods plus expenses less discount plus freight: 1000 + 50 - 100 + 30
    // gives 980. PIS and COFINS can end with different bases from that one amount, because each
    // tax has its own ICMS and FECP deduction flags.
    const calculo_item::BasesPisCofins b = calculo_item::BasesPisCofinsLiminar(
        ValorMercadoria + DespesasAcessorias - DescontoNota + ValorFrete, *l, Numero(campo(QStringLiteral("VALOR_ICMS_DESTACADO_NFE"))));
    campo(QStringLiteral("BASE_CALCULO_PIS")).setValue(b.pis);
    campo(QStringLiteral("BASE_CALCULO_COFINS")).setValue(b.cofins);
}

// Gathers two inputs, the presumed credit of the fiscal classification and the rate tied to the
// company and operation, and lets AliquotaCreditoPisCofins turn them into the credit rate. It
// reads from the QueryItem it is given and not from the form's current item, so it also works for
// another data set that has these columns.
double TF_Nota_Entrada_Detalhe_Item_Novo::BuscaAliquotaPisCofins(db::DataSet& QueryItem, int Imposto) {
    double credito = 0;
    try {
        // The classification of the product wins over that of the material through NVL. The left
        // joins keep the row when the material has no product or no classification, and the result
        // is then null. Only the first row is read.
        auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(cp.credito_presumido_pis_cofins, cm.credito_presumido_pis_cofins) CREDITO "
                                     "FROM PALUN_MAT.MATERIAL m LEFT JOIN PALUN_FIS.CLASSIFICACAO_FISCAL cm "
                                     "ON cm.id_classificacao_fiscal = m.id_classificacao_fiscal "
                                     "LEFT JOIN PALUN_VEN.PRODUTO p ON p.codigo_material = m.codigo_material "
                                     "LEFT JOIN PALUN_FIS.CLASSIFICACAO_FISCAL cp ON cp.id_classificacao_fiscal = p.id_classificacao_fiscal "
                                     "WHERE m.codigo_material = :codigo_material"),
                      {{QStringLiteral("codigo_material"), QueryItem.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()}});
        if (!q->IsEmpty()) credito = Numero(q->Fields(0));
    } catch (...) {
        // A failed lookup counts as no presumed credit and does not stop the caller. The rate
        // lookup below has its own try block, so a failure in one leaves the other's result
        // usable.
        credito = 0;
    }
    double aliquota = 0;
    try {
        // Imposto is passed through untouched and affects this lookup only; the presumed credit
        // above is the same for whichever tax is asked for.
        aliquota = BuscaAliquotaObservacaoImposto(Numero(QueryItem.FieldByName(QStringLiteral("CODIGO_EMPRESA"))),
                                                  Numero(QueryItem.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))), Imposto);
    } catch (...) {
        aliquota = 0;
    }
    return calculo_item::AliquotaCreditoPisCofins(credito, aliquota);
}

// ---- PIS/COFINS tab ----

namespace {
// A remembered value: the field as it stands (empty as 0).
double lembrado(const ui::DBEdit* e) { return e->Field() ? Numero(*e->Field()) : 0; }
}  // namespace

// Keeps the CST as it was on entry, so that the exit can tell a real change from merely passing
// through the field.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditCstPisEnter(QObject*) {
    sit_trib_pis_cofins_old = texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")));
}

// Runs on leaving the field and also directly from b_sit_pis_cofinsClick. The order matters: the
// CST is validated before anything is written from it, and the rates and flags are in the item
// before the final recalculation uses them.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditCstPisExit(QObject*) {
    const QString cst = texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")));
    // 1.
    if (cst.isEmpty()) {
        // An emptied CST loses only its description. The rates, flags and bases keep their values,
        // because the method returns before the defaults are read.
        if (itemEmEdicao()) campo(QStringLiteral("DESCRICAO_SITUACAO_PIS_COFINS")).Clear();
        return;
    }
    sit_trib_pis_cofins_new = cst;
    // Decides three things below: whether the manual boxes are released, whether the default rates
    // overwrite the item's rates, and whether the bases are recalculated along with the values.
    const bool mudou = cst != sit_trib_pis_cofins_old;
    // 2.
    if (mudou) LiberaCaixas({chkLiberadoPIS, chkLiberadoCOFINS});
    // 3.
    if (!validaSituacaoTributariaPisCofins(cst, false, DBEditAliquotaPis, DBEditValorPis, DBEditAliquotaCofins, DBEditValorCofins,
                                           chkLiberadoPIS, chkLiberadoCOFINS) &&
        paisEmpresa() != 5860) {
        // A rejected CST brings its tab to the front before the focus call, since a control on a
        // hidden page cannot take the focus. For country code 5860 the validation still runs, but
        // its refusal is ignored.
        PageControl4->setActivePage(TabSheet13);
        FocaSePuder(DBEditCstPis);
        return;
    }
    // Validation above also applies while the item is only being viewed; from here on the method
    // writes to the item, so it needs edit state.
    if (!itemEmEdicao()) return;
    // 4.
    campo(QStringLiteral("DESCRICAO_SITUACAO_PIS_COFINS"))
        .setValue(BuscaCampo(QStringLiteral("PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"), QStringLiteral("Descricao"),
                             QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), QStringLiteral(" OPERACAO = 'E' "), cst));
    // 5. the company's defaults for the CST
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ S.CODIGO_TIPO_TRIBUTACAO, NVL(S.INCIDE_CUSTO_MEDIO,0) INCIDE_CUSTO_MEDIO, "
                                 "NVL(S.POSSUI_EXCECAO_BASE_PIS_COFINS,0) POSSUI_EXCECAO_BASE_PIS_COFINS, "
                                 "NVL(S.DEDUZ_ICMS_BASE_PIS,0) DEDUZ_ICMS_BASE_PIS, NVL(S.DEDUZ_ICMS_BASE_COFINS,0) DEDUZ_ICMS_BASE_COFINS, "
                                 "NVL(S.DEDUZ_FECP_BASE_PIS,0) DEDUZ_FECP_BASE_PIS, NVL(S.DEDUZ_FECP_BASE_COFINS,0) DEDUZ_FECP_BASE_COFINS, "
                                 "CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS,1) = 1 THEN S.ALIQ_PIS_NAO_CUMULATIVO "
                                 "ELSE S.ALIQ_PIS_CUMULATIVO END ALIQUOTA_PIS, "
                                 "CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS,1) = 1 THEN S.ALIQ_COFINS_NAO_CUMULATIVO "
                                 "ELSE S.ALIQ_COFINS_CUMULATIVO END ALIQUOTA_COFINS "
                                 "FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S, PALUN_FIS.EMPRESA E "
                                 "WHERE S.CODIGO_SITUACAO_PIS_COFINS = :CST AND E.CODIGO_EMPRESA = :EMPRESA"),
                  {{QStringLiteral("CST"), cst}, {QStringLiteral("EMPRESA"), campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    // With no row for this CST and company, the check boxes, flags and rates stay as they are, and
    // the recalculation in step 6 still takes place.
    if (!q->IsEmpty()) {
        // Both conditions are needed: a CST of tax type 1 that does not enter the average cost
        // leaves the two credit boxes unchecked.
        const bool credita = Numero(q->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))) == 1 &&
                             Numero(q->FieldByName(QStringLiteral("INCIDE_CUSTO_MEDIO"))) == 1;
        // The CST alone decides these two boxes, so they are locked after being set. The
        // comparison first avoids touching a box that already has the right state.
        for (ui::DBCheckBox* c : {cbPis, cbCofins}) {
            if (c->Checked() != credita) c->setChecked(credita);
            c->setEnabled(false);
        }
        // Copied on each exit, changed or not, so the item follows the current setup of the CST.
        // liminarDoItem reads these same fields, which is why they are written before the
        // recalculation.
        for (const char* c : {"POSSUI_EXCECAO_BASE_PIS_COFINS", "DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS", "DEDUZ_FECP_BASE_PIS",
                              "DEDUZ_FECP_BASE_COFINS"})
            campo(QLatin1String(c)).setValue(q->FieldByName(QLatin1String(c)).Value());
        // The default rates go in only when the CST changed. A rate the user typed over the
        // default therefore survives when the cursor later passes through the CST field without
        // changing it.
        if (mudou) {
            // The query has already chosen the column: company regime 1, or a null regime, gives
            // the non-cumulative rate, and any other regime gives the cumulative one. A null rate
            // in the setup is copied as null.
            campo(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS")).setValue(q->FieldByName(QStringLiteral("ALIQUOTA_PIS")).Value());
            campo(QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS")).setValue(q->FieldByName(QStringLiteral("ALIQUOTA_COFINS")).Value());
        }
    }
    // 6.
    recalcula(*this, {.basePisCofins = mudou, .valorPis = !chkLiberadoPIS->Checked(), .valorCofins = !chkLiberadoCOFINS->Checked()});
}

// The four enter handlers each store the number that the matching exit hands to saida for
// comparison.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBasePisEnter(QObject*) { base_pis_cofins_old = lembrado(DBEditBasePis); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBaseCofinsEnter(QObject*) { Base_Calculo_Cofins_old = lembrado(DBEditBaseCofins); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditAliquotaPisEnter(QObject*) { aliq_pis_old = lembrado(DBEditAliquotaPis); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditAliquotaCofinsEnter(QObject*) { aliq_cofins_old = lembrado(DBEditAliquotaCofins); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBasePisExit(QObject*) {
    // The PIS base is passed with both manual boxes, while the COFINS base exit passes only its
    // own. saida comes before recalcula because the boxes are read again there.
    saida(*this, DBEditBasePis, base_pis_cofins_old, base_pis_cofins_new, {chkLiberadoPIS, chkLiberadoCOFINS});
    // A checked box keeps its tax out of the recalculation, so a value entered by hand is not
    // overwritten. With PIS checked and COFINS unchecked, only the COFINS value is worked out
    // again.
    recalcula(*this, {.valorPis = !chkLiberadoPIS->Checked(), .valorCofins = !chkLiberadoCOFINS->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBaseCofinsExit(QObject*) {
    saida(*this, DBEditBaseCofins, Base_Calculo_Cofins_old, Base_Calculo_Cofins_new, {chkLiberadoCOFINS});
    recalcula(*this, {.valorPis = !chkLiberadoPIS->Checked(), .valorCofins = !chkLiberadoCOFINS->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditAliquotaPisExit(QObject*) {
    saida(*this, DBEditAliquotaPis, aliq_pis_old, aliq_pis_new, {chkLiberadoPIS});
    // A rate touches only its own tax, so neither the bases nor the COFINS value are requested
    // here, unlike in the exits of the two bases.
    recalcula(*this, {.valorPis = !chkLiberadoPIS->Checked()});
    Valor_Unitario(DBEditAliquotaPis);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditAliquotaCofinsExit(QObject*) {
    saida(*this, DBEditAliquotaCofins, aliq_cofins_old, aliq_cofins_new, {chkLiberadoCOFINS});
    recalcula(*this, {.valorCofins = !chkLiberadoCOFINS->Checked()});
    Valor_Unitario(DBEditAliquotaCofins);
}

namespace {
// The credit base or type exit: an empty code clears its description; a code the CFOP does not
// allow keeps the focus.
void saidaCredito(ui::DBEdit* edit, ui::DBText* texto, const char* descricao,
                  bool (*valida)(ui::DBText*, double, double)) {
    db::Field* f = edit->Field();
    // Tests the text on screen and not the field, so blanks alone count as empty. An edit without
    // a field also ends here, which makes it safe to dereference f further down.
    if (!f || edit->text().trimmed().isEmpty()) {
        // The description is cleared only if the data set has that field and it is not already
        // null, which avoids a needless write when the user just passes through an empty code.
        if (db::Field* d = f ? f->dataSet().FindField(QLatin1String(descricao)) : nullptr; d && !d->IsNull()) d->Clear();
        return;
    }
    // The CFOP is read from the data set behind the edit, so the code and the operation it is
    // checked against belong to the same record.
    const double cfop = Numero(f->dataSet().FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")));
    if (!valida(texto, cfop, Numero(*f))) {
        if (edit->CanFocus()) FocaSePuder(edit);
        // Abort leaves by way of an exception, so whatever called this exit does not go on with
        // the refused code.
        core::Abort();
    }
}
}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBaseCreditoExit(QObject*) {
    saidaCredito(DBEditBaseCredito, DBTextBaseCredito, "DESCRICAO_BASE_CREDITO", validaBaseCreditoCFOP);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditTipoCreditoExit(QObject*) {
    saidaCredito(DBEditTipoCredito, DBTextTipoCredito, "DESCRICAO_TIPO_CREDITO", validaTipoCreditoCFOP);
}

namespace {
core::Variant pesquisaPisCofins(const QString& sql) { return F_PesquisaGlobal2->Open(sql, 1, 2, 1, pgWordSearch); }
}  // namespace

// The credit bases or types the item's CFOP allows; a choice runs the edit's exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::PesquisaCreditoCfop(ui::DBEdit* Edit, const char* Tabela, const char* TabelaCfop,
                                                           const char* ColunaCfop) {
    // The table and column names are literals supplied by the two click handlers. The CFOP passes
    // through qint64 so that it is written as a plain integer, 1102 and not a decimal or exponent
    // form. An empty CFOP becomes 0, and the list then holds only what is registered for operation
    // 0.
    const QString sql =
        QStringLiteral("SELECT /*PRG #1757*/ t.codigo_credito \"Código\", t.descricao \"Descrição\" FROM %1 t, %2 tc "
                       "WHERE t.codigo_credito = tc.%3 AND tc.codigo_natureza_operacao = %4 ORDER BY t.codigo_credito")
            .arg(QLatin1String(Tabela), QLatin1String(TabelaCfop), QLatin1String(ColunaCfop),
                 QString::number(static_cast<qint64>(Numero(campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))))));
    // The search is handed over as a lambda, so EscolheNaPesquisa decides when it opens. The
    // lambda refers to the local sql and must not be kept beyond this call.
    EscolheNaPesquisa(Edit, [&] { return pesquisaPisCofins(sql); });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_base_creditoClick(QObject*) {
    PesquisaCreditoCfop(DBEditBaseCredito, "PALUN_FIS.BASE_CREDITO_PIS_COFINS", "PALUN_FIS.BASE_CREDITO_CFOP", "codigo_base_credito");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_tipo_creditoClick(QObject*) {
    PesquisaCreditoCfop(DBEditTipoCredito, "PALUN_FIS.TIPO_CREDITO_PIS_COFINS", "PALUN_FIS.TIPO_CREDITO_CFOP", "codigo_tipo_credito");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_sit_pis_cofinsClick(QObject*) {
    // Focus comes first so that DBEditCstPisEnter can record the present CST before the choice
    // replaces it. Without that, the exit called below would compare the new code with an older
    // remembered one.
    FocaSePuder(DBEditCstPis);
    const core::Variant v = pesquisaPisCofins(QStringLiteral("SELECT /*PRG #4489*/ cst.codigo_situacao_pis_cofins \"Código\", cst.descricao \"Descrição\" "
                                                    "FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS cst WHERE cst.operacao = 'E' "
                                                    "ORDER BY \"Código\""));
    // A null result means nothing was chosen, and both CST fields keep their codes.
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).setValue(v);
    // Choosing from the list gives PIS and COFINS the same code. The exit handler itself reads
    // only the PIS field.
    campo(QStringLiteral("SITUACAO_TRIBUTARIA_COFINS")).setValue(v);
    // Called by hand because the code was written to the field and not typed, and the description,
    // defaults and recalculation all depend on this handler.
    DBEditCstPisExit(DBEditCstPis);
}

// ---- IVA tab ----

void TF_Nota_Entrada_Detalhe_Item_Novo::B_RubroClick(QObject*) { EscolheNaPesquisa(edtRubro, PesquisaSituacaoIcms); }

void TF_Nota_Entrada_Detalhe_Item_Novo::edtRubroEnter(QObject*) { sit_trib_Old = texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))); }

// The IVA counterpart of the CST exit. It fills in the description, settles the observation box
// from the old and new tax types, then recalculates. The remembered code is moved forward only
// near the end, because step 3 still needs it.
void TF_Nota_Entrada_Detalhe_Item_Novo::edtRubroExit(QObject*) {
    const QString codigo = texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")));
    // 1.
    if (codigo.isEmpty()) {
        if (itemEmEdicao()) campo(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).Clear();
        // An empty code is not accepted here: the description is cleared and Abort stops the exit,
        // whereas the PIS/COFINS CST simply returns.
        core::Abort();
    }
    // 2.
    auto busca = [](const char* coluna, const QString& c) {
        // Looks up one column of the tax situation by its code, without an extra filter; it serves
        // both the description and the tax type.
        return BuscaCampo(QStringLiteral("PALUN_fis.Situacao_tributaria"), QLatin1String(coluna), QStringLiteral("codigo_situacao_tributaria"),
                          {}, c);
    };
    if (itemEmEdicao()) campo(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).setValue(busca("descricao", codigo));
    sit_trib_New = codigo;
    const bool mudou = sit_trib_New != sit_trib_Old;
    // 3. observation printing
    if (campoNota(QStringLiteral("SITUACAO")).AsString() != QLatin1String("F")) {
        // The box and the rate edit are opposites: the box can be used exactly when the rate edit
        // is disabled.
        const bool caixaLivre = !edtAliquotaIva->isEnabled();
        dbCheckImprimeObsLivrosIva->setEnabled(caixaLivre);
        if (mudou) {
            auto tipo = [&](const QString& c) { return core::VarToStr(busca("codigo_tipo_tributacao", c)).trimmed(); };
            // With no earlier code there is no tax type to compare, so the first code entered goes
            // straight to the check box's own click handler.
            if (sit_trib_Old.isEmpty()) {
                dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivrosIva);
            } else {
                // Only crossing the border of type 1 matters. From type 1 to 3 the click handler
                // runs; from 3 to 1 the box is brought into line with caixaLivre; from 2 to 3
                // nothing happens to it.
                const QString velho = tipo(sit_trib_Old), novo = tipo(codigo);
                if (velho == QLatin1String("1") && novo != QLatin1String("1"))
                    dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivrosIva);
                else if (velho != QLatin1String("1") && novo == QLatin1String("1") && dbCheckImprimeObsLivrosIva->Checked() != caixaLivre)
                    dbCheckImprimeObsLivrosIva->setChecked(caixaLivre);
            }
        }
    } else {
        // On an invoice in situation F the box is locked and its state is left alone, whatever the
        // new code is.
        dbCheckImprimeObsLivrosIva->setEnabled(false);
    }
    // 4.
    if (mudou || edtIncisoIva->CanFocus())
        recalcula(*this, {.base = true, .valorImposto = true});
    else
        recalcula(*this, {});
    // Moves the remembered code forward, so a second exit without a new enter does not count as a
    // change. It has to stay after the tax type comparison above.
    sit_trib_Old = sit_trib_New;
    // 5.
    Valor_Unitario(edtRubro);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtAliquotaIvaEnter(QObject*) { aliq_Old = lembrado(edtAliquotaIva); }
void TF_Nota_Entrada_Detalhe_Item_Novo::edtBaseIvaEnter(QObject*) { base_Old = lembrado(edtBaseIva); }
void TF_Nota_Entrada_Detalhe_Item_Novo::edtValorIvaEnter(QObject*) { valor_icms_old = lembrado(edtValorIva); }

void TF_Nota_Entrada_Detalhe_Item_Novo::edtBaseIvaExit(QObject*) {
    if (saida(*this, edtBaseIva, base_Old, base_New)) {
        // Only the tax value is requested. Asking for the base as well would replace the figure
        // the user has just typed.
        recalcula(*this, {.valorImposto = true});
        // Marks the item as changed by hand, and only when the base really changed and the item is
        // in edit.
        if (itemEmEdicao()) campo(QStringLiteral("TRIBUTACAO_ALTERADA_MANUAL")).setValue(1);
    } else {
        // The recalculation is still called when nothing changed, but with no part of the
        // calculation requested.
        recalcula(*this, {});
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtAliquotaIvaExit(QObject*) {
    Valor_Unitario(edtAliquotaIva);
    // A new rate requests the base as well as the value, while a new base requests the value
    // alone.
    if (saida(*this, edtAliquotaIva, aliq_Old, aliq_New))
        recalcula(*this, {.base = true, .valorImposto = true});
    else
        recalcula(*this, {});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtValorIvaExit(QObject*) {
    // A typed tax value is final: no recalculation follows, since that would overwrite it, and the
    // item is only marked as changed by hand.
    if (saida(*this, edtValorIva, valor_icms_old, valor_icms_new) && itemEmEdicao())
        campo(QStringLiteral("TRIBUTACAO_ALTERADA_MANUAL")).setValue(1);
}

// ---- DIFAL split ----

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDifalPartilha() {
    // Works in four stages: find the calculation form, collect the inputs, let
    // CalculaPartilhaDifal compute, then store the results or warn. The early returns for invalid
    // input come before the first result is written, so the previous DIFAL amounts remain.
    if (!itemEmEdicao()) return;
    db::Query& cab = nota();
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))); };
    // Keeps a null percentage apart from an entered 0, a difference that Numero alone would lose
    // because it reads an empty field as 0.
    auto opcional = [&](const char* c) -> std::optional<double> {
        db::Field& f = campo(QLatin1String(c));
        return f.IsNull() ? std::nullopt : std::optional<double>(Numero(f));
    };
    // 1. the calculation form, written at the end whatever happens
    QString forma = texto(campo(QStringLiteral("FORMA_CALCULO_DIFAL")));
    // The guard holds forma by reference, so it stores whatever the variable contains on leaving,
    // including the result of the lookup below and on each early return. It writes only when the
    // text differs, which avoids marking an unchanged item as modified.
    const auto grava = core::onScopeExit([&f = campo(QStringLiteral("FORMA_CALCULO_DIFAL")), &forma] {
        if (f.AsString() != forma) f.setValue(forma);
    });
    // When the detail screen answers 1 here, the form already stored in the item is kept and no
    // lookup is made.
    if (nota_do_item::Detalhe()->solicitaBoletimOcorrencia() != 1)
        forma = BuscaFormaCalculoDifal(texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))),
                                       cab.FieldByName(QStringLiteral("UF_CLIENTE_FORNECEDOR")).AsString(),
                                       cab.FieldByName(QStringLiteral("UF_EMPRESA")).AsString(),
                                       Numero(cab.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))), n("CODIGO_MATERIAL"),
                                       Numero(cab.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))),
                                       Numero(cab.FieldByName(QStringLiteral("NATUREZA_ESTABELECIMENTO"))),
                                       Numero(cab.FieldByName(QStringLiteral("ENQUADRAMENTO"))), n("ID_CLASSIFICACAO_FISCAL"),
                                       n("CODIGO_NATUREZA_OPERACAO"), cab.FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime());
    // 2-4.
    const calculo_item::EntradaPartilha e{.forma = forma.isEmpty() ? '\0' : forma.at(0).toLatin1(),
                                          .baseIcms = n("BASE_CALCULO_ICMS"),
                                          .valorMercadoria = n("VALOR_MERCADORIA"),
                                          .aliquotaDestino = n("DIFAL_ALIQUOTA_ICMS_DESTINO"),
                                          .aliquotaInterestadual = n("DIFAL_ALIQUOTA_INTERESTADUAL"),
                                          .percentualPartilha = opcional("DIFAL_PERCENTUAL_PARTILHA"),
                                          .percentualPobreza = opcional("DIFAL_PERCENTUAL_POBREZA"),
                                          .reducaoDestino = n("DIFAL_ALIQUOTA_REDUCAO_DESTINO")};
    // Lets the calculation call the database functions for the base and the value. The character
    // it receives is ignored because the functions take the full text of forma, of which the input
    // structure holds just the first character.
    const auto servidor = [&](char, double base, double diferencial, double interestadual, double destino) {
        // The base has to be computed first, since it is itself an argument of the value function.
        const double sb = CalculaBaseDifal(forma, base, diferencial, interestadual, destino, 0, 0);
        return std::pair{sb, CalculaValorDifal(forma, base, diferencial, interestadual, destino, sb)};
    };
    const calculo_item::ResultadoPartilha r =
        calculo_item::CalculaPartilhaDifal(e, servidor, [this](double v, int casas) { return Redonda(v, casas); });
    using S = calculo_item::ResultadoPartilha::Situacao;
    // Without a goods value the method ends silently, with no message and no amounts written; the
    // calculation form is still stored by the guard.
    if (r.situacao == S::SemValorMercadoria) return;
    if (r.situacao == S::AliquotaDestinoInvalida) {
        ui::MessageDlg(QStringLiteral("A Alíquota UF Término deve ser menor que 100 no cálculo por Base Dupla.\nPor Favor Verifique!"),
                       ui::mtWarning, ui::mbOK);
        // The focus goes to the field to be corrected only if it can take it, for the calculation
        // can also run while that edit is disabled or hidden.
        if (edtDifalAliquotaDestino->CanFocus()) FocaSePuder(edtDifalAliquotaDestino);
        return;
    }
    if (r.situacao == S::PartilhaInvalida) {
        ui::MessageDlg(QStringLiteral("O Percentual de Partilha do DIFAL deve estar entre 0 e 100.\nPor Favor Verifique!"), ui::mtWarning,
                       ui::mbOK);
        if (edtDifalPercentualPartilha->CanFocus()) FocaSePuder(edtDifalPercentualPartilha);
        return;
    }
    // Reached by the valid case and by the two situations reported below, so in those two the
    // amounts are written first and the message follows.
    campo(QStringLiteral("DIFAL_BASE_ICMS_DESTINO")).setValue(r.baseDestino);
    campo(QStringLiteral("DIFAL_VALOR_ICMS_INICIO")).setValue(r.valorInicio);
    campo(QStringLiteral("DIFAL_VALOR_ICMS_DESTINO")).setValue(r.valorDestino);
    campo(QStringLiteral("DIFAL_VALOR_COMBATE_POBREZA")).setValue(r.valorPobreza);
    if (r.situacao == S::AliquotaDestinoMenor)
        ui::MessageDlg(QStringLiteral("A Alíquota UF Término, depois da sua redução, é menor que a Alíquota Interestadual: não há "
                                      "diferencial de alíquota a recolher e os valores do DIFAL ficam zerados."),
                       ui::mtInformation, ui::mbOK);
    // Unlike the invalid rate above, a missing destination rate does not keep the earlier amounts:
    // the results have already replaced them when the warning appears.
    if (r.situacao == S::FaltaAliquotaDestino) {
        ui::MessageDlg(QStringLiteral("A Alíquota UF Término não foi informada.\nPor Favor Verifique!"), ui::mtWarning, ui::mbOK);
        if (edtDifalAliquotaDestino->CanFocus()) FocaSePuder(edtDifalAliquotaDestino);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtDifalValorPobrezaExit(QObject*) {
    if (!itemEmEdicao()) return;
    // The poverty fund amount affects the PIS and COFINS bases only through the injunction, so
    // without one, or with no highlighted ICMS, there is nothing to recalculate.
    if (LiminarExcluirIcmsBasePis(Numero(campoNota(QStringLiteral("CODIGO_FORNECEDOR")))) == 1 &&
        Numero(campo(QStringLiteral("VALOR_ICMS_DESTACADO_NFE"))) > 0)
        recalcula(*this, {.basePisCofins = true, .valorPis = !chkLiberadoPIS->Checked(), .valorCofins = !chkLiberadoCOFINS->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnCalcularDifalClick(QObject* Sender) {
    CalculaDifalPartilha();
    // CalculaDifalPartilha writes the poverty fund amount straight to the field, so no exit event
    // occurs for it. This call brings the PIS and COFINS bases up to date, and must come second to
    // see the new amount.
    edtDifalValorPobrezaExit(Sender);
}

// ---- relieved ICMS ----

QString TF_Nota_Entrada_Detalhe_Item_Novo::BuscaCodigoAjusteDesonerado(const QString& Uf, double CategoriaEntrada) {
    // Several codes can match the state and category; the ordering makes the choice repeatable by
    // always taking the lowest. No match gives an empty string.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ codigo_ajuste FROM palun_mat.categoria_ajustes_efd "
                                 "WHERE uf = :uf AND finalidade = 'ID' AND sequencial_categoria_entrada = :categoria "
                                 "ORDER BY codigo_ajuste"),
                  {{QStringLiteral("uf"), Uf}, {QStringLiteral("categoria"), CategoriaEntrada}});
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

// Only the existence of a row counts; the benefit code itself is not used.
bool TF_Nota_Entrada_Detalhe_Item_Novo::PossuiBeneficioIcms(const QString& Cst, double Empresa) {
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ codigo_beneficio FROM palun_fis.empresa_beneficio_icms "
                                 "WHERE codigo_empresa = :empresa AND codigo_situacao_tributaria = :cst"),
                  {{QStringLiteral("empresa"), Empresa}, {QStringLiteral("cst"), Cst}});
    return !q->IsEmpty();
}

// Collects the facts from the item, the invoice header and the company, leaves the decision to
// DecideDesoneracao, and carries out its answer: clear, define, or leave the fields untouched for
// any other action.
void TF_Nota_Entrada_Detalhe_Item_Novo::AjusteIcmsDesonerado() {
    if (!itemEmEdicao()) return;
    db::Query& cab = nota();
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))); };
    // 1-3.
    const QString metodo = core::VarToStr(BuscaConfiguracao(QStringLiteral("calculo_faturamento"))).trimmed();
    // A code already on the item has priority, and the lookup by company state and entry category
    // runs only when it is empty.
    QString codigo = texto(campo(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")));
    if (codigo.isEmpty())
        codigo = BuscaCodigoAjusteDesonerado(cab.FieldByName(QStringLiteral("UF_EMPRESA")).AsString(),
                                             Numero(cab.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))));
    const double empresa = Numero(cab.FieldByName(QStringLiteral("CODIGO_EMPRESA")));
    // All three conditions must hold. They are evaluated from left to right, so the benefit query
    // is sent only when the company requires a benefit and the item has a relief rate above 0.
    const bool elegivel = ExigeBeneficioFiscalIcms(empresa) == 1 && n("ALIQUOTA_DESONERACAO") > 0 &&
                          PossuiBeneficioIcms(V_CodigoSituacaoTributaria, empresa);
    const QString suframa = cab.FieldByName(QStringLiteral("SUFRAMA")).AsString().trimmed();
    const db::Field& validade = cab.FieldByName(QStringLiteral("DATA_VALIDADE_SUFRAMA"));
    // The expiry day itself still counts: with plain dates, a registration valid until 31 March
    // covers an entry on 31 March but not one on 1 April. A missing expiry date counts as not
    // valid. Whether a registration exists is passed on separately, so an expired one can be told
    // from none.
    const bool suframaValida = !suframa.isEmpty() && !validade.IsNull() &&
                               cab.FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime() <= validade.AsDateTime();
    const calculo_item::AjusteDesoneracao a = calculo_item::DecideDesoneracao(
        {.metodo = metodo.toStdString(),
         .suframa = !suframa.isEmpty(),
         .suframaValida = suframaValida,
         .orgaoPublico = Numero(cab.FieldByName(QStringLiteral("ORGAO_PUBLICO"))) == 1,
         .elegivel = elegivel,
         .tipoTributacao = V_Codigo_TipoTributacao,
         .resolucao = n("POSSUI_RESOLUCAO_ICMS_SEFAZ"),
         .diferimento = V_Diferimento,
         .tipoReducao = V_CodigoTipoReducao,
         .aliquota = n("ALIQUOTA_DESONERACAO"),
         .reducao = n("REDUCAO_ICMS"),
         .valorMercadoria = n("VALOR_MERCADORIA"),
         .baseIcms = n("BASE_CALCULO_ICMS"),
         .valorAtual = n("VALOR_DESONERACAO")});
    using A = calculo_item::AjusteDesoneracao::Acao;
    if (a.acao == A::Limpa) {
        // The amount is reset to 0 while the reason and the code become null, so a cleared item
        // carries no leftover justification.
        campo(QStringLiteral("VALOR_DESONERACAO")).setValue(0);
        campo(QStringLiteral("MOTIVO_DESONERACAO_ICMS")).Clear();
        campo(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).Clear();
    } else if (a.acao == A::Define) {
        campo(QStringLiteral("VALOR_DESONERACAO")).setValue(a.valor);
        // The reason and code accompany a positive amount only; with 0 just the amount is written.
        if (a.valor > 0) {
            campo(QStringLiteral("MOTIVO_DESONERACAO_ICMS")).setValue(a.motivo);
            // The code is written only if the decision asks for it, and a code that was not found
            // goes in as an empty Variant and not as empty text.
            if (a.comCodigo) campo(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).setValue(codigo.isEmpty() ? core::Variant() : core::Variant(codigo));
        }
    }
}

// ---- wiring ----

void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventosPisIvaDifal() {
    using Handler = void (TF_Nota_Entrada_Detalhe_Item_Novo::*)(QObject*);
    using T = TF_Nota_Entrada_Detalhe_Item_Novo;
    // Pairs each control with its handlers. A null enter handler marks a field whose exit compares
    // with no earlier value, such as the two credit codes, which are validated each time.
    const struct {
        ui::Control* campo;
        Handler entrada, saida;
    } campos[] = {
        {DBEditCstPis, &T::DBEditCstPisEnter, &T::DBEditCstPisExit},
        {DBEditBasePis, &T::DBEditBasePisEnter, &T::DBEditBasePisExit},
        {DBEditBaseCofins, &T::DBEditBaseCofinsEnter, &T::DBEditBaseCofinsExit},
        {DBEditAliquotaPis, &T::DBEditAliquotaPisEnter, &T::DBEditAliquotaPisExit},
        {DBEditAliquotaCofins, &T::DBEditAliquotaCofinsEnter, &T::DBEditAliquotaCofinsExit},
        {DBEditBaseCredito, nullptr, &T::DBEditBaseCreditoExit},
        {DBEditTipoCredito, nullptr, &T::DBEditTipoCreditoExit},
        {edtRubro, &T::edtRubroEnter, &T::edtRubroExit},
        {edtAliquotaIva, &T::edtAliquotaIvaEnter, &T::edtAliquotaIvaExit},
        {edtBaseIva, &T::edtBaseIvaEnter, &T::edtBaseIvaExit},
        {edtValorIva, &T::edtValorIvaEnter, &T::edtValorIvaExit},
        {edtDifalValorPobreza, nullptr, &T::edtDifalValorPobrezaExit},
    };
    for (const auto& c : campos) {
        // The method pointer is copied into the lambda because the table is local and gone by the
        // time an event fires. The form is captured as this, so it has to outlive the events of
        // its controls.
        if (c.entrada) c.campo->OnEnter = [this, h = c.entrada](QObject* s) { (this->*h)(s); };
        c.campo->OnExit = [this, h = c.saida](QObject* s) { (this->*h)(s); };
    }
    const std::pair<ui::SpeedButton*, Handler> botoes[] = {
        {b_base_credito, &T::b_base_creditoClick},
        {b_tipo_credito, &T::b_tipo_creditoClick},
        {b_sit_pis_cofins, &T::b_sit_pis_cofinsClick},
        {B_Rubro, &T::B_RubroClick},
    };
    for (const auto& [b, h] : botoes) b->OnClick = [this, h = h](QObject* s) { (this->*h)(s); };
    btnCalcularDifal->OnClick = [this](QObject* s) { btnCalcularDifalClick(s); };
    cbCreditaDifal->OnClick = [this](QObject* s) { cbCreditaDifalClick(s); };
    // The same handler is called directly by edtRubroExit when the tax type changes, so a change
    // to it affects both the user's click and that exit.
    dbCheckImprimeObsLivrosIva->OnClick = [this](QObject* s) { dbCheckImprimeObsLivrosClick(s); };
}
