// The item's material: its exit (master data, default warehouse, automatic cost discount,
// batches) and the automatic entry taxes that the rules decide and lock; the material searches.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/U_MsgRegraNaoLocalizada.h"
#include "items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <vector>

using namespace apoio_formulario;

namespace {

// An element of a rule row read as a number (0 for Null or a text that is not one) or as a text.
double numeroRegra(const TRetornaRegra& r, int i) {
    // An index past the end of the row also reads as 0, so a short row acts like a rule that
    // leaves that element unset.
    if (i >= static_cast<int>(r.size()) || core::VarIsNull(r[i])) return 0;
    bool ok = false;
    // The decimal comma becomes a point before parsing: "12,5" gives 12.5. A text that also has a
    // thousands separator, such as "1.234,5", turns into "1.234.5", fails to parse and counts as
    // 0.
    const double v = core::VarToStr(r[i]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : 0;
}
QString textoRegra(const TRetornaRegra& r, int i) {
    // A missing element and a blank one both end up as the empty text, which the callers take as
    // "the rule does not set this".
    return i < static_cast<int>(r.size()) ? core::VarToStr(r[i]).trimmed() : QString();
}

}  // namespace

// ---- automatic entry taxes ----

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaDesabilitaImpostoEntradaAutomatico() {
    // Three conditions decide in turn whether the rules govern this item: the note's entry
    // category, the general switch and the entry date. The first that fails turns
    // vImpostoEntradaAutomatico off and hides the rules button. DBEdit1Exit reads that flag right
    // after this call, so each path has to leave it set one way or the other.
    const double devolucao = core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"),
                                                       QStringLiteral("nvl(DEVOLUCAO,0)"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                                                       {}, campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()))
                                 .toDouble();
    // A category marked as a return keeps manual taxes whatever the switch and the dates say. A
    // category without a readable flag counts as 0, that is, not a return.
    if (devolucao != 0) {
        vImpostoEntradaAutomatico = false;
        btnVisualizaRegrasImpostos->setVisible(false);
        return;
    }
    vImpostoEntradaAutomatico = ImpostoEntradaAutomaticoAtivo();
    if (!vImpostoEntradaAutomatico) {
        btnVisualizaRegrasImpostos->setVisible(false);
        return;
    }
    vDataImpostoEntradaAutomatico = InicioImpostoEntradaAutomatico();
    const db::Field& entrada = campoNota(QStringLiteral("DATA_ENTRADA"));
    // The null tests must come first, because the comparison after them converts both values to
    // dates. Only the day counts: with a start of 10 March 14:00, an entry of 10 March 08:00 is
    // already automatic, while one of 9 March is not. Without a start date or an entry date the
    // taxes stay manual.
    if (core::VarIsNull(vDataImpostoEntradaAutomatico) || entrada.IsNull() ||
        entrada.AsDateTime().datePart().value < core::VarToDateTime(vDataImpostoEntradaAutomatico).datePart().value) {
        vImpostoEntradaAutomatico = false;
        btnVisualizaRegrasImpostos->setVisible(false);
        return;
    }
    btnVisualizaRegrasImpostos->setVisible(true);
    // Everything is locked before any rule is known; aplicaRegras later releases the fields that
    // the rules leave to the clerk.
    BloqueiaCamposImpostoAutomatico();
}


void TF_Nota_Entrada_Detalhe_Item_Novo::CorCamposImpostoAutomatico(const QColor& Cor) {
    // The colour goes to the entry fields and not to the search buttons or check boxes that
    // BloqueiaCamposImpostoAutomatico also locks. A field added to one list usually belongs in the
    // other. The list's type is spelled out because the controls have different classes and none
    // could be deduced.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             DBEdit18, DBEdit20, DBEdit4, DBEdit16, edtIcmsDiferido, DBEdit45,
             DBEdit37, DBEditReducaoIcmsSt, DBEditAliquotaIcmsSt, Edt_AliquotaEstadoOrigem, DBLCBFormatoICMSST,
             DBEdit38, DBEdit5, DBEditBaseCredito, DBEditTipoCredito, DBEditCstPis, DBEditAliquotaPis,
             DBEditAliquotaCofins, DBEditCreditoPresumido, DBTextCstIpi})
        c->setColor(Cor);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::BloqueiaCamposImpostoAutomatico() {
    // This only locks and greys; the values stay as they are. Release happens field by field in
    // ajustaCampoRegra. A control that aplicaRegras never hands to it, such as
    // DBEditCreditoPresumido or the credit boxes, therefore stays locked once the rules have been
    // applied.
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBEdit18, DBEdit20, DBEdit4, DBEdit16, edtIcmsDiferido, DBEdit45,
             DBEdit37, DBEditReducaoIcmsSt, DBEditAliquotaIcmsSt, Edt_AliquotaEstadoOrigem, DBLCBFormatoICMSST,
             DBEdit38, DBEdit5, DBEditBaseCredito, DBEditTipoCredito, DBEditCstPis, DBEditAliquotaPis,
             DBEditAliquotaCofins, DBEditCreditoPresumido, b_cfop, b_STributaria, SpeedButton11, b_base_credito,
             b_tipo_credito, b_sit_pis_cofins, cbIcms, cbIpi, cbPis, cbCofins, CBICMSST,
             cbCreditaDifal})
        w->setEnabled(false);
    CorCamposImpostoAutomatico(ui::clBtnFace);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LimpaCamposImpostoAutomatico() {
    // The columns are blanked only while the item is being edited, but the lock at the end is
    // applied in either case. Both failure paths of the rules, an error and a missing rule, come
    // through here, so that values from a half-applied set do not remain in these columns.
    if (itemEmEdicao())
        for (const char* c : {"CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA", "ICMS", "REDUCAO_ICMS", "ICMS_DIFERIDO",
                              "DIFERENCIAL_ALIQUOTA", "ALIQUOTA_ICMS_INTERNO", "ALIQUOTA_REDUCAO_ICMS_ST", "ALIQUOTA_ICMS_ST",
                              "ALIQUOTA_ESTADO_ORIGEM", "FORMATO_ICMS_ST_RETIDO", "SITUACAO_TRIBUTARIA_IPI", "IPI",
                              "CODIGO_BASE_CREDITO", "CODIGO_TIPO_CREDITO", "SITUACAO_TRIBUTARIA_PIS",
                              "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "CREDITO_PRESUMIDO_PIS_COFINS",
                              "DESCRICAO_NATUREZA_OPERACAO", "DESCRICAO_SITUACAO_TRIBUTARIA", "DESCRICAO_SITUACAO_IPI",
                              "descricao_Base_credito", "descricao_tipo_credito", "descricao_situacao_pis_cofins"})
            campo(QLatin1String(c)).Clear();
    BloqueiaCamposImpostoAutomatico();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ajustaCampoRegra(QWidget* controle, QWidget* botao, bool aplicado,
                                                        bool liberaSemValor) {
    // There are three outcomes. An applied value locks and greys the field. No value with
    // liberaSemValor opens it and paints it as editable. No value without liberaSemValor changes
    // nothing here, so the field keeps the lock that BloqueiaCamposImpostoAutomatico gave it.
    if (!aplicado && !liberaSemValor) return;
    for (QWidget* w : {controle, botao}) {
        // Fields without a search button pass a null botao.
        if (!w) continue;
        w->setEnabled(!aplicado);
        // A widget that is not a ui::Control is still enabled or locked, just not coloured.
        if (auto* c = dynamic_cast<ui::Control*>(w)) c->setColor(aplicado ? ui::clBtnFace : ui::clWindow);
    }
}

// Control does not come back to the caller: the closing Abort leaves the whole material exit. The
// message, the clearing and the focus must therefore come before it. An error in one tax also
// keeps the taxes after it from being searched.
void TF_Nota_Entrada_Detalhe_Item_Novo::trataErroRegra(const QString& imposto, const std::exception& e, bool focaMaterial) {
    ui::MessageDlg(imposto + QString::fromUtf8(e.what()), ui::mtError, ui::mbOK);
    LimpaCamposImpostoAutomatico();
    if (focaMaterial) FocaSePuder(DBEdit1);
    core::Abort();
}

// A rule's value goes in as the clerk's typing would: the field's enter, the value, the field's
// exit, so that the exit's recomputations (values, descriptions, flags, the unit cost) follow.
// The field takes typing while its exit runs; the rule decides its state afterwards.
void TF_Nota_Entrada_Detalhe_Item_Novo::digitaPelaRegra(ui::DBEdit* controle, std::initializer_list<const char*> colunas,
                                                       const core::Variant& valor) {
    // Both states are read before they are forced open, and the scope guard puts them back even
    // when the field's exit aborts or throws. Without it, an aborted exit would leave a locked tax
    // field open to typing.
    const bool habilitado = controle->isEnabled(), soLeitura = controle->ReadOnly();
    controle->setEnabled(true);
    controle->setReadOnly(false);
    const auto volta = core::onScopeExit([c = controle, habilitado, soLeitura] {
        c->setEnabled(habilitado);
        c->setReadOnly(soLeitura);
    });
    // The enter handler runs while the old value is still in the column, so whatever it keeps for
    // comparison is the value before the rule.
    if (controle->OnEnter) controle->OnEnter(controle);
    // All the columns receive the value before the exit runs, and the exit runs once. The
    // PIS/COFINS situation relies on this: one code goes to two columns through a single field.
    for (const char* c : colunas) campo(QLatin1String(c)).setValue(valor);
    if (controle->OnExit) controle->OnExit(controle);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::aplicaRegras(double entidade) {
    // The ICMS, IPI and PIS/COFINS rules are searched in that order and their values are written
    // at once, while the locking of the fields waits for the end. A tax without a rule does not
    // stop the search for the others, so that one message can name all the missing ones. The keys
    // come from the note, except the fiscal classification, which DBEdit1Exit has already copied
    // from the material to the item.
    const int categoria = static_cast<int>(Numero(campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))));
    const int classificacao = static_cast<int>(Numero(campo(QStringLiteral("ID_CLASSIFICACAO_FISCAL"))));
    const core::TDateTime entrada = campoNota(QStringLiteral("DATA_ENTRADA")).AsDateTime();
    const int enquadramento = static_cast<int>(Numero(campoNota(QStringLiteral("ENQUADRAMENTO"))));
    // The exits the rules run may lock and unlock the tax fields on their own (a released box
    // re-locks every rule field): each field's state by the rule is set once the rules are in.
    struct Estado {
        // Each entry is a postponed call to ajustaCampoRegra, with the same four arguments.
        QWidget *controle, *botao;
        bool aplicado, liberaSemValor;
    };
    std::vector<Estado> estados;
    std::vector<ui::DBCheckBox*> caixasTravadas;
    auto estado = [&](QWidget* controle, QWidget* botao, bool aplicado, bool liberaSemValor) {
        estados.push_back({controle, botao, aplicado, liberaSemValor});
    };
    // A numeric element applied when above 0; through its field's exit when it has one.
    auto numerico = [&](const TRetornaRegra& r, int i, const char* coluna, ui::DBEdit* controle, bool liberaSemValor,
                        bool pelaSaida) {
        // Zero and negative values mean "not set": the column is not written and keeps what it
        // had. For example, an ICMS rate of 18 is written and locks DBEdit4, while a rate of 0
        // leaves the column alone and opens DBEdit4 to the clerk.
        const double v = numeroRegra(r, i);
        if (v > 0) {
            if (pelaSaida)
                digitaPelaRegra(controle, {coluna}, v);
            else
                campo(QLatin1String(coluna)).setValue(v);
        }
        // The state is recorded for an unset value too, since that is how a field gets released
        // after the general lock.
        estado(controle, nullptr, v > 0, liberaSemValor);
    };
    // A text element (a situation code) applied when not empty, through its field.
    auto codigo = [&](const TRetornaRegra& r, int i, std::initializer_list<const char*> colunas, ui::DBEdit* controle,
                      QWidget* botao) {
        // Situation codes are handled as text because a code such as "00" is a real value:
        // numerico would read it as 0 and treat it as not set.
        const QString v = textoRegra(r, i);
        if (!v.isEmpty()) digitaPelaRegra(controle, colunas, v);
        estado(controle, botao, !v.isEmpty(), true);
    };
    // A credit flag, always written; above 0 it revalues the unit cost and locks its box.
    auto credito = [&](const TRetornaRegra& r, int i, const char* coluna, ui::DBCheckBox* caixa) {
        const int v = static_cast<int>(numeroRegra(r, i));
        // Zero is written as well, so a flag left by the previous material or rule does not
        // survive.
        campo(QLatin1String(coluna)).setValue(v);
        if (v > 0) {
            // The unit cost is recomputed after the flag is in the column, so that it can take the
            // new flag into account.
            Valor_Unitario(this);
            caixasTravadas.push_back(caixa);
        }
    };

    bool faltaICMS = false, faltaIPI = false, faltaPIS = false;
    try {
        // The row is kept in a member and r is only a reference to it; assigning RegraICMS again
        // would change what r shows. The IPI and PIS/COFINS blocks work the same way.
        RegraICMS = BuscaRegraImpostoEntradaICMS(categoria, campoNota(QStringLiteral("UF_CLIENTE_FORNECEDOR")).AsString(),
                                                 campoNota(QStringLiteral("UF_EMPRESA")).AsString(),
                                                 static_cast<int>(Numero(campoNota(QStringLiteral("NATUREZA_ESTABELECIMENTO")))),
                                                 enquadramento, classificacao, entrada);
        const TRetornaRegra& r = RegraICMS;
        // A missing rule is only noted here. The message and the abort wait until the three taxes
        // have been searched.
        faltaICMS = !RegraEncontrada(r);
        if (!faltaICMS) {
            using namespace regra_icms;
            // The rule's id is saved on the item; btnVisualizaRegrasImpostosClick later reads it
            // to show which rule was used.
            campo(QStringLiteral("ID_PARAMETRO_IMP_ENT_ICMS")).setValue(r[id]);
            // The operation code is numeric but also has a search button to lock, which numerico
            // does not handle, so its steps are written out here.
            const double cfop = numeroRegra(r, codigo_natureza_operacao);
            if (cfop > 0) digitaPelaRegra(DBEdit18, {"CODIGO_NATUREZA_OPERACAO"}, cfop);
            estado(DBEdit18, b_cfop, cfop > 0, true);
            codigo(r, codigo_situacao_tributaria, {"CODIGO_SITUACAO_TRIBUTARIA"}, DBEdit20, b_STributaria);
            numerico(r, aliquota, "ICMS", DBEdit4, true, true);
            numerico(r, aliquota_reducao, "REDUCAO_ICMS", DBEdit16, true, true);
            numerico(r, aliquota_diferimento, "ICMS_DIFERIDO", edtIcmsDiferido, true, true);
            // Without a rate this field stays locked instead of opening to the clerk. With one,
            // digitaPelaRegra unlocks it just long enough for its exit to run.
            numerico(r, aliquota_diferencial, "DIFERENCIAL_ALIQUOTA", DBEdit45, false, true);
            // The two ST percentages are written straight to their columns: no field exit runs for
            // them, so nothing that depends on such an exit is recomputed here.
            numerico(r, perc_st_reducao, "ALIQUOTA_REDUCAO_ICMS_ST", DBEditReducaoIcmsSt, true, false);
            numerico(r, perc_st_mva, "ALIQUOTA_ICMS_ST", DBEditAliquotaIcmsSt, true, false);
            credito(r, credita_icms, "CREDITA_ICMS", cbIcms);
            credito(r, credita_icms_st, "CREDITA_ICMS_ST", CBICMSST);
            credito(r, credita_diferencial_aliquota, "CREDITA_DIFERENCIAL_ALIQUOTA", cbCreditaDifal);
            const QString formato = textoRegra(r, formato_icms_st_retido);
            // Unlike the rates, an unset format overwrites the column with Null, so an earlier
            // format does not remain.
            campo(QStringLiteral("FORMATO_ICMS_ST_RETIDO")).setValue(formato.isEmpty() ? core::Variant() : core::Variant(formato));
            // Setting the column from code does not close the list, so the handler for a choice in
            // it is called by hand.
            if (!formato.isEmpty()) DBLCBFormatoICMSSTCloseUp(DBLCBFormatoICMSST);
            estado(DBLCBFormatoICMSST, nullptr, !formato.isEmpty(), false);
            // The origin and internal rates belong to the rule alone: they are written directly,
            // and their fields stay locked even when the rule brings no value.
            numerico(r, aliquota_origem, "ALIQUOTA_ESTADO_ORIGEM", Edt_AliquotaEstadoOrigem, false, false);
            numerico(r, aliquota_icms_interno, "ALIQUOTA_ICMS_INTERNO", DBEdit37, false, false);
        }
    } catch (const core::EAbort&) {
        // An exit run by digitaPelaRegra may abort on its own account. That abort has to pass
        // through untouched, so this handler stands before the general one, which would show it as
        // a rule search error and clear the taxes.
        throw;
    } catch (const std::exception& e) {
        trataErroRegra(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS para entrada desse produto: \r"), e, true);
    }
    try {
        // This search uses the supplier's or client's entity and takes neither the states nor the
        // tax regime that the ICMS search needs.
        RegraIPI = BuscaRegraImpostoEntradaIPI(categoria, classificacao, static_cast<int>(entidade), entrada);
        const TRetornaRegra& r = RegraIPI;
        faltaIPI = !RegraEncontrada(r);
        if (!faltaIPI) {
            using namespace regra_ipi;
            campo(QStringLiteral("ID_PARAMETRO_IMP_ENT_IPI")).setValue(r[id]);
            codigo(r, codigo_situacao_tributaria, {"SITUACAO_TRIBUTARIA_IPI"}, DBEdit38, SpeedButton11);
            numerico(r, aliquota, "IPI", DBEdit5, true, true);
            credito(r, credita_ipi, "CREDITA_IPI", cbIpi);
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // An IPI error leaves the focus where it is; the ICMS and PIS/COFINS errors send it back
        // to the material.
        trataErroRegra(QStringLiteral("Ocorreu um erro ao buscar as Regras de impostos de IPI para entrada desse produto: \r"), e, false);
    }
    try {
        RegraPISCOFINS = BuscaRegraImpostoEntradaPISCOFINS(categoria, classificacao, enquadramento, static_cast<int>(entidade), entrada);
        const TRetornaRegra& r = RegraPISCOFINS;
        faltaPIS = !RegraEncontrada(r);
        if (!faltaPIS) {
            using namespace regra_piscofins;
            campo(QStringLiteral("ID_PARAMETRO_IMP_ENT_PISCOFINS")).setValue(r[id]);
            // Both codes are numeric and have a search button, so they follow the same written-out
            // steps as the operation code: above 0 they are typed and locked, otherwise the field
            // and its button are opened.
            const double base = numeroRegra(r, codigo_base_credito), tipo = numeroRegra(r, codigo_tipo_credito);
            if (base > 0) digitaPelaRegra(DBEditBaseCredito, {"CODIGO_BASE_CREDITO"}, base);
            estado(DBEditBaseCredito, b_base_credito, base > 0, true);
            if (tipo > 0) digitaPelaRegra(DBEditTipoCredito, {"CODIGO_TIPO_CREDITO"}, tipo);
            estado(DBEditTipoCredito, b_tipo_credito, tipo > 0, true);
            // The rule has a single situation code for PIS and COFINS. It is written to both
            // columns, but only the PIS field is driven and locked.
            codigo(r, codigo_situacao_tributaria, {"SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS"}, DBEditCstPis,
                   b_sit_pis_cofins);
            numerico(r, aliquota_pis, "ALIQUOTA_PERCENTUAL_PIS", DBEditAliquotaPis, true, true);
            numerico(r, aliquota_cofins, "ALIQUOTA_PERCENTUAL_COFINS", DBEditAliquotaCofins, true, true);
            credito(r, credita_pis, "CREDITA_PIS", cbPis);
            credito(r, credita_cofins, "CREDITA_COFINS", cbCofins);
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        trataErroRegra(QStringLiteral("Ocorreu um erro ao buscar as Regras de impostos de PIS/COFINS para entrada desse produto: \r"), e,
                       true);
    }
    // One missing rule is enough to undo the set. With ICMS and PIS/COFINS found but no IPI rule,
    // the message is called with false, true, false, the tax columns are blanked, including those
    // just filled, and the abort keeps DBEdit1Exit from finishing.
    if (faltaICMS || faltaIPI || faltaPIS) {
        auto* msg = new TF_MsgRegraNaoLocalizada(this);
        msg->ChamaTela(faltaICMS, faltaIPI, faltaPIS);
        delete msg;
        LimpaCamposImpostoAutomatico();
        FocaSePuder(DBEdit1);
        core::Abort();
    }
    // The general lock has to come before the individual states; the other way round it would
    // close the fields just released. For a rule with an ICMS rate of 18, no reduction and no rate
    // differential, DBEdit4 ends locked, DBEdit16 open, and DBEdit45 locked because it is not
    // released without a value.
    BloqueiaCamposImpostoAutomatico();
    for (const Estado& e : estados) ajustaCampoRegra(e.controle, e.botao, e.aplicado, e.liberaSemValor);
    for (ui::DBCheckBox* c : caixasTravadas) c->setEnabled(false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaCreditosSituacao(int TipoICMS, int SubstituicaoTributaria, int TipoIPI,
                                                                 int TipoPisCofins, int IncideCustoMedio) {
    // In automatic mode the credit flags belong to the rules, which write them through credito;
    // deriving them here from the situation codes would overwrite the rule's choice.
    if (vImpostoEntradaAutomatico || !itemEmEdicao()) return;
    // Only the exact value 1 gives a credit; another type, 2 for instance, writes 0.
    campo(QStringLiteral("CREDITA_ICMS")).setValue(TipoICMS == 1 ? 1 : 0);
    campo(QStringLiteral("CREDITA_ICMS_ST")).setValue(SubstituicaoTributaria == 1 ? 1 : 0);
    campo(QStringLiteral("CREDITA_IPI")).setValue(TipoIPI == 1 ? 1 : 0);
    // PIS and COFINS share one result and need both conditions: a type of 1 with IncideCustoMedio
    // 0 gives no credit to either.
    const int pis = TipoPisCofins == 1 && IncideCustoMedio == 1 ? 1 : 0;
    campo(QStringLiteral("CREDITA_PIS")).setValue(pis);
    campo(QStringLiteral("CREDITA_COFINS")).setValue(pis);
}

QString TF_Nota_Entrada_Detalhe_Item_Novo::SituacaoMaterial(const QString& CodigoMaterial) {
    // The caller compares the result with "B", the value that the material search lists as
    // blocked.
    return core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.MATERIAL"), QStringLiteral("SITUACAO"),
                                     QStringLiteral("CODIGO_MATERIAL"), {}, CodigoMaterial));
}

// ---- the material exit ----

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit1Exit(QObject*) {
    // The work comes in three layers. Master data and defaults are loaded only when the material
    // is filled in and the record has changed. The tax rules run whenever the item is being edited
    // with a material. The closing adjustments run on each exit that no earlier step aborted. The
    // searches in this form call this method directly, so it must not depend on the focus really
    // leaving the field.
    db::Field& material = campo(QStringLiteral("CODIGO_MATERIAL"));
    // The insert state is read once at the start; the default warehouse, the automatic discount
    // and the page change are for new items only.
    const bool novoItem = item().State() == db::DataSetState::Insert;
    double entidade = 0;
    if (!material.AsString().isEmpty() && RegistroAlterado(&item())) {
        // 1. the material must exist
        if (consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ 1 FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = :P_CODIGO_MATERIAL"),
                    {{QStringLiteral("P_CODIGO_MATERIAL"), material.AsString()}})
                ->IsEmpty()) {
            // The check comes before anything is copied to the item, so an unknown code aborts
            // with the name, unit and fiscal data still untouched.
            ui::MessageDlg(QStringLiteral("Código Informado não é um material cadastrado!"), ui::mtError, ui::mbOK);
            FocaSePuder(DBEdit1);
            core::Abort();
        }
        // A blocked material only brings a notice; the exit goes on and the item can use it.
        if (SituacaoMaterial(material.AsString()) == QLatin1String("B"))
            ui::MessageDlg(QStringLiteral("Código informado pertence a um material Bloqueado, verifique!"), ui::mtInformation,
                           ui::mbOK);
        // 2. the supplier's (or client's) entity
        const double fornecedor = Numero(campoNota(QStringLiteral("CODIGO_FORNECEDOR")));
        // A supplier code other than 0 decides; otherwise the note's client is used. An entity
        // that is not found becomes 0. The IPI and PIS/COFINS rule searches receive this number.
        entidade = core::VarToStr(fornecedor != 0
                                      ? BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"), QStringLiteral("ID_ENTIDADE"),
                                                   QStringLiteral("CODIGO_FORNECEDOR"), {}, fornecedor)
                                      : BuscaCampo(QStringLiteral("PALUN_FIN.CLIENTE"), QStringLiteral("ID_ENTIDADE"),
                                                   QStringLiteral("CODIGO_CLIENTE"), {},
                                                   campoNota(QStringLiteral("CODIGO_CLIENTE")).Value()))
                       .toDouble();
        // 3. master data
        auto m = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ M.NOME, M.CODIGO_UNIDADE_MEDIDA, M.DESTACA_IPI_BASE_CALCULO_ICMS, "
                                        "M.ID_CLASSIFICACAO_FISCAL, PALUN.SO_NUMERO(CF.CODIGO_NCM) NCM, CF.CODIGO_NCM, "
                                        "CASE WHEN EXISTS (SELECT 1 FROM PALUN_VEN.PRODUTO P, PALUN_VEN.COMPOSICAO C "
                                        "WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND C.SEQUENCIAL_PRODUTO_PAI = P.SEQUENCIAL_PRODUTO) "
                                        "THEN 1 ELSE 0 END POSSUI_COMPOSICAO "
                                        "FROM PALUN_MAT.MATERIAL M LEFT JOIN PALUN_FIS.CLASSIFICACAO_FISCAL CF "
                                        "ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL WHERE M.CODIGO_MATERIAL = :CODIGO"),
                         {{QStringLiteral("CODIGO"), material.Value()}});
        // The classification is outer-joined, so a material without one still returns its row,
        // with the NCM columns empty.
        if (!m->IsEmpty()) {
            campo(QStringLiteral("NOME_MATERIAL")).setValue(m->FieldByName(QStringLiteral("NOME")).Value());
            const core::Variant unidade = m->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value();
            campo(QStringLiteral("UNIDADE_ENTRADA")).setValue(unidade);
            campo(QStringLiteral("DESC_UNIDADE_ENTRADA"))
                .setValue(BuscaCampo(QStringLiteral("PALUN_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("CODIGO_UNIDADE_MEDIDA"), {}, unidade));
            // ID_CLASSIFICACAO_FISCAL must be on the item before the tax phase, because
            // aplicaRegras reads it from there as a search key.
            for (const char* c : {"DESTACA_IPI_BASE_CALCULO_ICMS", "CODIGO_NCM", "NCM", "POSSUI_COMPOSICAO", "ID_CLASSIFICACAO_FISCAL"})
                campo(QLatin1String(c)).setValue(m->FieldByName(QLatin1String(c)).Value());
            // Only the display changes, not the stored quantity: 12.5 shows its decimals for a
            // material with a composition and appears as a whole number for the others.
            campo(QStringLiteral("QUANTIDADE_CAIXA"))
                .setDisplayFormat(Numero(m->FieldByName(QStringLiteral("POSSUI_COMPOSICAO"))) != 0 ? QStringLiteral(",0.00")
                                                                                                     : QStringLiteral(",0"));
        }
        // 5-6. purchase unit and the unit list (the function's errors do not stop the exit)
        try {
            // Only an empty purchase unit is filled, so a unit already on the item is kept. If the
            // database function fails, the column simply stays empty.
            if (campo(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).IsNull())
                campo(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))
                    .setValue(consultas::Abre(QStringLiteral("SELECT PALUN_MAT.F_UNIDADE_COMPRA(:sequencial_nota_entrada#, :codigo_material#) "
                                                     "UNIDADE FROM DUAL"),
                                      {{QStringLiteral("sequencial_nota_entrada#"), campoNota(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                                       {QStringLiteral("codigo_material#"), material.Value()}})
                                  ->Fields(0)
                                  .Value());
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception&) {
        }
        // The unit list is reopened even when the function failed, since it still belongs to the
        // previous material.
        DBLookupComboBox1Click(DBLookupComboBox1);
        // 7. default warehouse
        if (novoItem && Numero(material) != 0) {
            // This must follow the material code's entry in the item, because almoxarifadoPadrao
            // reads the code from there and receives only the company.
            const QString almoxarifado = almoxarifadoPadrao(campoNota(QStringLiteral("CODIGO_EMPRESA")).Value());
            if (almoxarifado.isEmpty()) {
                ui::MessageDlg(QStringLiteral("Este material não possui almoxarifado !"), ui::mtError, ui::mbOK);
                FocaSePuder(DBEdit1);
                core::Abort();
            }
            campo(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(almoxarifado.toDouble());
            // Writing the column does not fire the warehouse field's exit, so it is run by hand to
            // let its own effects follow.
            DBEdit11Exit(DBEdit11);
        }
        // 8. automatic cost discount
        if (novoItem) {
            auto d = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(PM.DESCONTO_AUTOMATICO_CUSTO,0) DESCONTO_AUTOMATICO_CUSTO, "
                                            "NVL(PM.PERCENTUAL_DESCONTO_CUSTO,0) PERCENTUAL_DESCONTO_CUSTO, "
                                            "NVL(P.SUBSTITUICAO_PIS_COFINS,0) SUBSTITUICAO_PIS_COFINS "
                                            "FROM PALUN_VEN.PRODUTO P, PALUN_MAT.MATERIAL M, PALUN_MAT.PARAMETRO_MATERIAIS PM "
                                            "WHERE M.CODIGO_MATERIAL = :CODIGO AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                                            "AND P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA AND PM.CODIGO_EMPRESA = :EMPRESA"),
                             {{QStringLiteral("CODIGO"), material.Value()},
                              {QStringLiteral("EMPRESA"), campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()}});
            // The column is written only when the company's automatic discount is on. With a
            // percentage of 5, an ordinary product gets 5, and one under PIS/COFINS substitution
            // gets an explicit 0. A material with no product in its own unit of measure finds no
            // row and gets nothing.
            if (!d->IsEmpty() && Numero(d->FieldByName(QStringLiteral("DESCONTO_AUTOMATICO_CUSTO"))) == 1)
                campo(QStringLiteral("PERCENTUAL_DESCONTO"))
                    .setValue(Numero(d->FieldByName(QStringLiteral("SUBSTITUICAO_PIS_COFINS"))) != 0
                                  ? 0.0
                                  : Numero(d->FieldByName(QStringLiteral("PERCENTUAL_DESCONTO_CUSTO"))));
        }
        // 9. batches and direct application
        if (itemEmEdicao() && Numero(campoNota(QStringLiteral("TRANSFERENCIA"))) == 0) {
            auto m2 = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ UTILIZA_LOTE_VALIDADE, TIPO_MATERIAL, NVL(APLICACAO_DIRETA,0) "
                                             "APLICACAO_DIRETA FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO"),
                              {{QStringLiteral("CODIGO"), material.Value()}});
            if (!m2->IsEmpty()) {
                const QString lote = m2->FieldByName(QStringLiteral("UTILIZA_LOTE_VALIDADE")).AsString();
                // The batch page appears only for materials marked "S" and is hidden again when
                // the next material does not use batches.
                TabLoteValidade->setTabVisible(lote == QLatin1String("S"));
                campo(QStringLiteral("UTILIZA_LOTE_VALIDADE")).setValue(lote);
                if (m2->FieldByName(QStringLiteral("TIPO_MATERIAL")).AsString() == QLatin1String("S"))
                    campo(QStringLiteral("APLICACAO_DIRETA")).setValue(1);
                // This reads the item's column after the line above may have set it to 1, so a
                // material type that forces direct application also locks the choice.
                cbTipoAplicacao->setEnabled(Numero(campo(QStringLiteral("APLICACAO_DIRETA"))) != 1);
            }
        }
    }
    // Phase 2: automatic entry taxes.
    if (itemEmEdicao() && !material.AsString().isEmpty()) {
        // The decision is taken again on each exit, even with the same material, because it rests
        // on the note's category and entry date and not only on the item.
        HabilitaDesabilitaImpostoEntradaAutomatico();
        if (vImpostoEntradaAutomatico) aplicaRegras(entidade);
    }
    // 13-15.
    VerificaAplicacaoDireta();
    // This point is also reached with an empty material code: both phases above are then skipped
    // and only these adjustments run.
    AjustaForm();
    if (novoItem && TabSheet2->TabVisible()) {
        PageControl1->setActivePage(TabSheet2);
        Q_SeriePlaca->Close();
    }
    // The new material's DIFAL and its automatic box follow.
    ValorUnitarioAntigo = Numero(campo(QStringLiteral("VALOR_UNITARIO")));
    RecalculaDifalItem();
    MarcaDifAliquotaAutomatico();
}

QString TF_Nota_Entrada_Detalhe_Item_Novo::almoxarifadoPadrao(const core::Variant& empresa) {
    // The choice has three levels: the material's own warehouse when it belongs to the company;
    // then the lowest-numbered warehouse with active stock of the material that belongs to the
    // company or to none; then the material's own warehouse, whatever its company. An empty text
    // means that all three failed, and the callers report it.
    const core::Variant material = campo(QStringLiteral("CODIGO_MATERIAL")).Value();
    auto proprio = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(M.CODIGO_ALMOXARIFADO,-1) CODIGO FROM PALUN_MAT.MATERIAL M, "
                                          "PALUN_MAT.V_ALMOXARIFADO A WHERE M.CODIGO_MATERIAL = :CODIGO "
                                          "AND A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = :EMPRESA"),
                           {{QStringLiteral("CODIGO"), material}, {QStringLiteral("EMPRESA"), empresa}});
    if (!proprio->IsEmpty() && Numero(proprio->Fields(0)) != -1) return proprio->Fields(0).AsString();
    auto outro = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(MIN(E.CODIGO_ALMOXARIFADO), (SELECT M.CODIGO_ALMOXARIFADO "
                                        "FROM PALUN_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :CODIGO)) CODIGO "
                                        "FROM PALUN_MAT.ESTOQUE E, PALUN_MAT.V_ALMOXARIFADO A "
                                        "WHERE E.CODIGO_MATERIAL = :CODIGO AND E.ATIVO = '1' "
                                        "AND A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND NVL(A.CODIGO_EMPRESA,:EMPRESA) = :EMPRESA"),
                         {{QStringLiteral("CODIGO"), material}, {QStringLiteral("EMPRESA"), empresa}});
    // MIN without grouping returns one row even when no stock matches, so the Null test is the one
    // that detects "no warehouse". With active stock in warehouses 7 and 12, the result is "7".
    return outro->IsEmpty() || outro->Fields(0).IsNull() ? QString() : outro->Fields(0).AsString();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBLookupComboBox1Click(QObject*) {
    // The query is closed before its parameter changes and then opened again, so that the list is
    // fetched for the current material. Both DBEdit1Exit and Edit1Exit call this after changing
    // the code.
    Q_Unidade->Close();
    Q_Unidade->ParamByName(QStringLiteral("CODIGO_MATERIAL")).setValue(campo(QStringLiteral("CODIGO_MATERIAL")).Value());
    Q_Unidade->Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnVisualizaRegrasImpostosClick(QObject*) {
    // The ids are the ones aplicaRegras saved on the item, so the screen shows the rules recorded
    // there and does not search again.
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(Numero(campo(QStringLiteral("ID_PARAMETRO_IMP_ENT_ICMS"))),
                                                         Numero(campo(QStringLiteral("ID_PARAMETRO_IMP_ENT_IPI"))),
                                                         Numero(campo(QStringLiteral("ID_PARAMETRO_IMP_ENT_PISCOFINS"))));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_fornecedorClick(QObject*) {
    FocaSePuder(DBEdit1);
    const double fornecedor = Numero(campoNota(QStringLiteral("CODIGO_FORNECEDOR")));
    const bool todos = core::VarToStr(BuscaConfiguracao(QStringLiteral("utiliza_material_fornecedor"))) == QLatin1String("1");
    QString sql;
    // The full list is used when the setting asks for it or the note has no supplier. Otherwise
    // the filter lets through the materials linked to this supplier and those linked to none: for
    // supplier 42 it reads NVL(MF.CODIGO_FORNECEDOR, 42) = 42, so a missing link passes and a link
    // to supplier 50 does not. The cast to an integer keeps decimals and exponents out of the SQL
    // text.
    if (todos || fornecedor == 0)
        sql = QStringLiteral("SELECT M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", P.SEQUENCIAL_PRODUTO \"Código Produto\", "
                             "DECODE(M.SITUACAO,'B','Bloqueado','Desbloqueado') \"Situação\" FROM PALUN_MAT.MATERIAL M "
                             "LEFT JOIN PALUN_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL");
    else
        sql = QStringLiteral("SELECT M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", MF.CODIGO_MATERIAL_FORNECEDOR \"Código Fornecedor\", "
                             "P.SEQUENCIAL_PRODUTO \"Código Produto\", DECODE(M.SITUACAO,'B','Bloqueado','Desbloqueado') \"Situação\" "
                             "FROM PALUN_MAT.MATERIAL M LEFT JOIN PALUN_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                             "LEFT JOIN PALUN_MAT.MATERIAL_FORNECEDOR MF ON MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                             "WHERE NVL(MF.CODIGO_FORNECEDOR, %1) = %1")
                  .arg(static_cast<qint64>(fornecedor));
    const core::Variant escolhido = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    // Closing the search without a choice, or a material column that cannot be changed, leaves the
    // item as it was.
    if (core::VarIsNull(escolhido) || campo(QStringLiteral("CODIGO_MATERIAL")).ReadOnly()) return;
    campo(QStringLiteral("CODIGO_MATERIAL")).setValue(escolhido);
    // The code was set without typing, so the exit is called here to give the chosen material the
    // same checks, defaults and taxes as a typed one.
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edit1Exit(QObject*) {
    // The clerk may enter the supplier's own code instead of the material's. It is looked up only
    // among the links of the note's supplier, since two suppliers can use the same code for
    // different materials.
    const QString codigo = Edit1->Text().trimmed();
    if (codigo.isEmpty()) return;
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ M.NOME, M.CODIGO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.MATERIAL M, "
                                    "PALUN_MAT.MATERIAL_FORNECEDOR MF WHERE MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                                    "AND MF.CODIGO_FORNECEDOR = :FORNECEDOR AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO"),
                     {{QStringLiteral("FORNECEDOR"), campoNota(QStringLiteral("CODIGO_FORNECEDOR")).Value()},
                      {QStringLiteral("CODIGO"), codigo}});
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Código Material Fornecedor não Cadastrado !"), ui::mtError, ui::mbOK);
        // An unknown code does not abort: the focus moves to the material field, where the
        // material can be entered directly, and the item stays unchanged.
        FocaSePuder(DBEdit1);
        return;
    }
    // A read-only material keeps its code and name, but the supplier's code and the entry unit
    // below are still written.
    if (!campo(QStringLiteral("CODIGO_MATERIAL")).ReadOnly()) {
        campo(QStringLiteral("NOME_MATERIAL")).setValue(q->FieldByName(QStringLiteral("NOME")).Value());
        campo(QStringLiteral("CODIGO_MATERIAL")).setValue(q->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    }
    campo(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")).setValue(codigo);
    campo(QStringLiteral("UNIDADE_ENTRADA")).setValue(q->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
    DBLookupComboBox1Click(DBLookupComboBox1);
    if (item().State() == db::DataSetState::Insert && Numero(campo(QStringLiteral("CODIGO_MATERIAL"))) != 0) {
        const QString almoxarifado = almoxarifadoPadrao(campoNota(QStringLiteral("CODIGO_EMPRESA")).Value());
        // Here a missing warehouse only shows the message and returns, with the material already
        // filled in; DBEdit1Exit aborts in the same case.
        if (almoxarifado.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Este material não possui almoxarifado !"), ui::mtError, ui::mbOK);
            return;
        }
        campo(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(almoxarifado.toDouble());
    }
    // DBEdit19 takes the focus when this form shows it, otherwise DBEdit13. The cast gives both
    // branches of the choice a common type.
    FocaSePuder(DBEdit19->isVisible() ? static_cast<ui::Control*>(DBEdit19) : DBEdit13);
}
