// The item screen's tax engine (`verifica_situacao`) and its ICMS, ICMS ST, IPI and ISS fields:
// situation searches and exits, rate, base and value exits, relief and observation fields, the
// highlighted ICMS, the retained-ST format, the credit boxes, the liberation boxes and the rate
// difference of the ICMS tab.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "frame/U_Consultas.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Impostos.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/CalculoItemEntrada.h"
#include "items/ICMSItemEntrada.h"
#include "items/NotaDoItem.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QApplication>

using namespace apoio_formulario;

namespace itens_impostos {

// Gate for the exit handlers below: leaving a field that is disabled or read-only must not
// recalculate anything, because the user could not have changed it.
bool editavel(const ui::DBEdit* e) { return e->isEnabled() && !e->ReadOnly(); }

// Null and blanks both come back as an empty string, and surrounding spaces are dropped, so code
// comparisons such as the one with "090" also hold for padded columns.
QString texto(const db::Field& f) { return f.IsNull() ? QString() : f.AsString().trimmed(); }

}  // namespace itens_impostos

using namespace itens_impostos;

namespace {

// Situation properties; a code without a row has every property 0.
struct Propriedades {
    int tipo = 0, st = 0, reducao = 0, diferimento = 0, incideCusto = 0;
};

// The situation of `codigo` in `tabela` (keyed by `chave`): its tax type and, in that order, the
// columns of the ST, reduction and deferral properties that it has (nullptr: none).
Propriedades propriedades(const char* tabela, const char* chave, const QString& codigo,
                          std::initializer_list<const char*> colunas) {
    Propriedades p;
    // One lookup by key; when the code is empty or unknown the zeros of `p` are the answer, and
    // the engine then treats the situation as type 0, without ST, reduction or deferral.
    auto q = LinhaDaTabela(QLatin1String(tabela), QLatin1String(chave), codigo);
    if (q->IsEmpty()) return p;
    auto n = [&](const char* c) { return c ? static_cast<int>(Numero(q->FieldByName(QLatin1String(c)))) : 0; };
    p.tipo = n("CODIGO_TIPO_TRIBUTACAO");
    int* destinos[] = {&p.st, &p.reducao, &p.diferimento};
    int i = 0;
    // Columns are matched to destinations by position, so the list may hold three names at most.
    // ICMS passes three, IPI none, and PIS/COFINS one, which therefore lands in `st` and is handed
    // on from there as `incideCusto`.
    for (const char* c : colunas) *destinos[i++] = n(c);
    p.incideCusto = p.st;  // the second column: ICMS's ST flag, PIS/COFINS's INCIDE_CUSTO_MEDIO
    return p;
}

void cor(ui::Control* c, bool habilita) { HabilitaComCor(c, habilita); }

}  // namespace

// ---- the tax engine ----

void TF_Nota_Entrada_Detalhe_Item_Novo::verifica_situacao(const QString& situacao_icms, const QString& situacao_ipi,
                                                          const QString& situacao_pis_cofins, bool, const AtualizaImpostosItem& a) {
    // 1.
    if (!executaVerificaSituacao) return;
    // From here the order of the steps matters. Situations and CFOP decide which fields are open,
    // then ICMS is worked out, then IPI, PIS/COFINS and ISS from the apportioned expenses and
    // discount, and the relief comes last because it replaces the ICMS value.
    db::Query& cab = nota();
    // A note whose SITUACAO is "F" stops the engine before a control or a column is touched.
    if (cab.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F")) return;
    // Read once and used by every write. When the item is not being edited the engine still
    // enables and colours the controls, but `poe` writes nothing.
    const bool escreve = itemEmEdicao();
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))); };
    auto poe = [&](const char* c, const core::Variant& v) {
        if (escreve) campo(QLatin1String(c)).setValue(v);
    };
    // 2. the transfer rate of a "090" on a transfer or special-regime category
    const bool especial = categoriaLigada("NOTA_TRANSFERENCIA_ICMS") || categoriaLigada("POSSUI_REGIME_ESPECIAL");
    // The test looks at the code stored in the item, not at the `situacao_icms` argument, so a
    // caller must have the code in the row before the call for the special rate to apply.
    const int c090 = especial && texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))) == QLatin1String("090") ? 1 : 0;
    // `aliq_New` is the rate last left in DBEdit4, or the row's own rate as loaded by
    // `MostraImpostos`. For other situations `t` is 0.
    const double t = c090 ? aliq_New : 0;
    // 3. the situations' properties
    const Propriedades icms = propriedades("PALUN_FIS.SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA", situacao_icms,
                                           {"SUBSTITUICAO_TRIBUTARIA", "CODIGO_TIPO_REDUCAO", "DIFERIMENTO"});
    // This member is not the similarly spelled `V_CodigoTipoTributacao`, which DBEdit20Exit sets
    // and `AtualizaIcmsDestacadoNfe` tests. Changing one does not change the other.
    V_Codigo_TipoTributacao = icms.tipo;
    V_Diferimento = icms.diferimento;
    V_CodigoTipoReducao = icms.reducao;
    V_CodigoSituacaoTributaria = situacao_icms;
    const Propriedades ipi = propriedades("PALUN_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI", situacao_ipi, {});
    const Propriedades pis = propriedades("PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "CODIGO_SITUACAO_PIS_COFINS",
                                          situacao_pis_cofins, {"INCIDE_CUSTO_MEDIO"});
    // 4. the CFOP's geography
    QString tipoNatureza;
    // Without a CFOP, or with one missing from the table, `tipoNatureza` stays empty and only
    // `V_CteDifal` can open the rate-difference fields.
    if (!campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).IsNull()) {
        auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ TIPO_NATUREZA FROM PALUN_MAT.NATUREZA_OPERACAO "
                                     "WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO"),
                      {{QStringLiteral("CODIGO_NATUREZA_OPERACAO"), n("CODIGO_NATUREZA_OPERACAO")}});
        if (!q->IsEmpty()) tipoNatureza = q->Fields(0).AsString();
    }
    // 5. the rate-difference fields
    const bool interestadual = tipoNatureza == QLatin1String("FE") || V_CteDifal;
    // While `vImpostoEntradaAutomatico` is set, this step and the next two leave the state of the
    // rate and reduction fields alone. The difference base and its box below follow the CFOP in
    // either case.
    if (!vImpostoEntradaAutomatico) {
        cor(DBEdit45, false);
        cor(DBEdit37, interestadual);
        cor(Edt_AliquotaEstadoOrigem, interestadual);
    }
    cor(DBEditBASEDIFERENCIAL, interestadual);
    CKLIBERABASEDIF->setEnabled(interestadual);
    // 6. ICMS rate and reduction
    if (!vImpostoEntradaAutomatico) {
        // Types other than 1 lose their rate and reduction, except that a "090" keeps its transfer
        // rate: with `aliq_New` at 12, ICMS is written as 12, and with any other code as 0.
        if (icms.tipo != 1) {
            cor(DBEdit16, false);
            poe("ICMS", t);
            poe("REDUCAO_ICMS", 0);
        } else if (icms.reducao != 0) {
            // The reduction already in the row is kept here; the branch below zeroes it, so that a
            // percentage left from an earlier situation does not lower the base.
            cor(DBEdit16, true);
        } else {
            cor(DBEdit16, false);
            poe("REDUCAO_ICMS", 0);
        }
    }
    // 7. ICMS ST with or without credit
    if (icms.st == 1) {
        // The two ST groups exclude each other. Opening this one shuts the retained-ST group and
        // empties its format, base, rate and reduction, so the row does not carry figures of both
        // kinds.
        gbAproveitamentoICMSST->setEnabled(true);
        for (ui::DBEdit* e : {DBEditBaseIcmsSt, DbEdtValorAproveitamentoICMSST}) cor(e, true);
        if (!vImpostoEntradaAutomatico)
            for (ui::DBEdit* e : {DBEditAliquotaIcmsSt, DBEditReducaoIcmsSt}) cor(e, true);
        gbSemAproveitamentoICMSST->setEnabled(false);
        cor(DBLCBFormatoICMSST, false);
        for (ui::DBEdit* e : {DbEdtBaseSAproveitamentoICMSST, DbEdtAliquotaSAproveitamentoICMSST, DbEdtReducaoSAproveitamentoICMSST,
                              DbEdtValorSAproveitamentoICMSST})
            cor(e, false);
        // The format is a choice, so it goes back to Null and not to 0 like the numeric columns
        // after it.
        if (escreve) campo(QStringLiteral("FORMATO_ICMS_ST_RETIDO")).Clear();
        poe("BASE_CALCULO_ICMS_ST_RETIDO", 0);
        poe("ALIQUOTA_ICMS_ST_RETIDO", 0);
        poe("ALIQUOTA_RED_ICMS_ST_RETIDO", 0);
    } else {
        for (ui::DBEdit* e : {DBEditBaseIcmsSt, DbEdtValorAproveitamentoICMSST}) cor(e, false);
        if (!vImpostoEntradaAutomatico)
            for (ui::DBEdit* e : {DBEditAliquotaIcmsSt, DBEditReducaoIcmsSt}) cor(e, false);
        gbAproveitamentoICMSST->setEnabled(false);
        // Base, rate and reduction are zeroed, but VALOR_ICMS_ST is not: under formats 1 and 2 it
        // carries a copy of the retained value, put there by
        // `DbEdtValorSAproveitamentoICMSSTExit`.
        poe("BASE_CALCULO_ICMS_ST", 0);
        poe("ALIQUOTA_ICMS_ST", 0);
        poe("ALIQUOTA_REDUCAO_ICMS_ST", 0);
        gbSemAproveitamentoICMSST->setEnabled(true);
        cor(DBLCBFormatoICMSST, true);
        cor(DbEdtValorSAproveitamentoICMSST, true);
        const QString formato = texto(campo(QStringLiteral("FORMATO_ICMS_ST_RETIDO")));
        // Formats 1 and 2 open the base, rate, reduction and value for typing. With any other
        // format, or none, all four end up closed.
        const bool digitado = formato == QLatin1String("1") || formato == QLatin1String("2");
        for (ui::DBEdit* e : {DbEdtBaseSAproveitamentoICMSST, DbEdtAliquotaSAproveitamentoICMSST, DbEdtReducaoSAproveitamentoICMSST})
            cor(e, digitado);
        if (digitado) {
            // Binds the value box to the retained column. VALOR_ICMS_ST is cleared only when that
            // column is 0, so a retained value of 80 leaves its copy in place.
            DbEdtValorSAproveitamentoICMSST->setDataField(QStringLiteral("VALOR_ICMS_ST_RETIDO"));
            if (n("VALOR_ICMS_ST_RETIDO") == 0) poe("VALOR_ICMS_ST", 0);
        } else {
            cor(DbEdtValorSAproveitamentoICMSST, false);
        }
    }
    // 8. deferral
    HabilitaDiferimento(texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))), edtIcmsDiferido,
                        escreve ? &campo(QStringLiteral("ICMS_DIFERIDO")) : nullptr, icms.diferimento == 1 ? 1 : 0);
    // 9. ICMS
    double d = 0, x = 0;
    // With CREDITO_CIAP different from 0 the whole ICMS step is skipped. `d` and `x` then stay 0,
    // so the taxes after it are worked out without expenses or discount.
    if (Numero(cab.FieldByName(QStringLiteral("CREDITO_CIAP"))) == 0) {
        // These four go in as the row's present values and are written back from the same
        // variables after the call, each under its own condition.
        double aliquota = n("ICMS"), reducao = n("REDUCAO_ICMS"), base = n("BASE_CALCULO_ICMS"), valor = n("VALOR_ICMS_NFE");
        // IPI enters the ICMS base only for items flagged to include it; otherwise the calculation
        // receives 0, even when VALOR_IPI is filled.
        const double ipiNaBase = n("DESTACA_IPI_BASE_CALCULO_ICMS") == 1 ? n("VALOR_IPI") : 0;
        // The note's discount counts only while the discount field of the note's detail screen is
        // enabled; a stored discount behind a disabled field is taken as 0.
        nota_do_item::DetalheDaNota& detalhe = *nota_do_item::Detalhe();
        const double descontoNota =
            detalhe.campoDescontos()->isEnabled() && Numero(cab.FieldByName(QStringLiteral("DESCONTOS"))) != 0
                ? Numero(cab.FieldByName(QStringLiteral("DESCONTOS")))
                : 0;
        // Total at the listed unit price, rounded to 2 places: 1.25 for a converted quantity of 10
        // gives 12.50. A Null, zero or negative price gives 0.
        const double pauta = !campo(QStringLiteral("VALOR_UNITARIO_PAUTA")).IsNull() && n("VALOR_UNITARIO_PAUTA") > 0
                                 ? Redonda(n("VALOR_UNITARIO_PAUTA") * n("QUANTIDADE_CONVERSAO"), 2)
                                 : 0;
        double descontoRateado = 0, despesasRateadas = 0;
        CalculaICMSItemEntrada(aliquota, reducao, base, descontoNota, n("VALOR_MERCADORIA"),
                               Numero(cab.FieldByName(QStringLiteral("TOTAL_PRODUTOS"))) +
                                   Numero(cab.FieldByName(QStringLiteral("VALOR_SERVICO"))),
                               Numero(cab.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS"))), n("VALOR_FRETE"), ipiNaBase,
                               static_cast<int>(n("CODIGO_TIPO_TRIBUTACAO")), 1, descontoRateado, despesasRateadas, valor,
                               a.base ? 1 : 0, 1, Numero(cab.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))),
                               n("SEQUENCIAL_ITEM_ENTRADA"), cbNaoConsideraDesconto->Checked() ? 1 : 0, c090, n("ICMS_DIFERIDO"),
                               n("VALOR_DESCONTO_ITEM"), static_cast<int>(n("MODALIDADE_ICMS")), pauta);
        poe("ICMS", aliquota);
        poe("REDUCAO_ICMS", reducao);
        // On import and complement notes a base already present is respected and only an empty one
        // is filled. With a calculated base of 500, a stored 450 stays and a stored 0 becomes 500.
        // On other notes the calculated base replaces it.
        if (BuscaBaseICMS() || n("BASE_CALCULO_ICMS") == 0) poe("BASE_CALCULO_ICMS", base);
        // Callers turn `valorImposto` off while the ICMS value is released for typing, so that the
        // typed value survives the recalculation.
        if (a.valorImposto) poe("VALOR_ICMS_NFE", valor);
        poe("DESPESAS_ACESSORIAS", despesasRateadas);
        poe("DESCONTO_NOTA", descontoRateado);
        poe("CODIGO_TIPO_TRIBUTACAO", icms.tipo);
        // Expenses and discount are read back from the row and not from the local results. Outside
        // editing nothing was written, so the steps below then work with the stored figures.
        d = n("DESPESAS_ACESSORIAS");
        x = n("DESCONTO_NOTA");
        // Comes after the base was written, because the rate-difference calculation reads
        // BASE_CALCULO_ICMS from the row.
        RecalculaDifalItem();
    }
    // 10-14. IPI, PIS/COFINS, ISS
    calculo_item::ImpostosSituacao e{.tipoIpi = ipi.tipo,
                                     .tipoPisCofins = pis.tipo,
                                     .naoConsideraDesconto = n("NAO_CONSIDERA_DESCONTO") == 1,
                                     .notaComplemento = Numero(cab.FieldByName(QStringLiteral("CATEGORIA_NOTA_COMPLEMENTO"))) != 0,
                                     .liminar = std::nullopt,
                                     .valorMercadoria = n("VALOR_MERCADORIA"),
                                     .despesas = d,
                                     .desconto = x,
                                     .valorFrete = n("VALOR_FRETE"),
                                     .valorIpi = n("VALOR_IPI"),
                                     .ipi = n("IPI"),
                                     .baseIpi = n("BASE_CALCULO_IPI"),
                                     .valorIpiNfe = n("VALOR_IPI_NFE"),
                                     .basePis = n("BASE_CALCULO_PIS"),
                                     .baseCofins = n("BASE_CALCULO_COFINS"),
                                     .aliquotaPis = n("ALIQUOTA_PERCENTUAL_PIS"),
                                     .aliquotaCofins = n("ALIQUOTA_PERCENTUAL_COFINS"),
                                     .valorPis = n("VALOR_PIS_NFE"),
                                     .valorCofins = n("VALOR_COFINS_NFE"),
                                     .valorIcmsDestacado = n("VALOR_ICMS_DESTACADO_NFE"),
                                     .baseIss = n("BASE_CALCULO_ISS"),
                                     .aliquotaIss = n("ALIQUOTA_ISS"),
                                     .valorIss = n("VALOR_ISS")};
    // The injunction is looked up only when there is highlighted ICMS to deal with; otherwise
    // `liminar` stays `nullopt` and the lookup is saved.
    if (e.valorIcmsDestacado > 0) e.liminar = liminarDoItem();
    // `e` keeps the figures from before the calculation and `r` holds the results, so the two can
    // be compared column by column. The flags say which bases and values the caller wants worked
    // out again.
    const calculo_item::ImpostosSituacao r = calculo_item::CalculaImpostosSituacao(
        e, {.baseIpi = a.baseIpi,
            .valorIpi = a.valorIpi,
            .basePisCofins = a.basePisCofins,
            .valorPis = a.valorPis,
            .valorCofins = a.valorCofins,
            .baseIss = a.baseIss,
            .valorIss = a.valorIss});
    // Only what changed is written: a column left alone keeps its Null.
    auto muda = [&](const char* c, double antes, double depois) {
        // A plain comparison is enough, because a figure the calculation leaves alone comes back
        // identical. A Null column reads as 0, so a result of 0 causes no write, while 0 to 15
        // writes 15.
        if (antes != depois) poe(c, depois);
    };
    muda("IPI", e.ipi, r.ipi);
    muda("BASE_CALCULO_IPI", e.baseIpi, r.baseIpi);
    muda("VALOR_IPI_NFE", e.valorIpiNfe, r.valorIpiNfe);
    muda("BASE_CALCULO_PIS", e.basePis, r.basePis);
    muda("BASE_CALCULO_COFINS", e.baseCofins, r.baseCofins);
    muda("ALIQUOTA_PERCENTUAL_PIS", e.aliquotaPis, r.aliquotaPis);
    muda("ALIQUOTA_PERCENTUAL_COFINS", e.aliquotaCofins, r.aliquotaCofins);
    muda("VALOR_PIS_NFE", e.valorPis, r.valorPis);
    muda("VALOR_COFINS_NFE", e.valorCofins, r.valorCofins);
    // For ISS only base and value are written back. ALIQUOTA_ISS, like VALOR_IPI, is an input and
    // stays as the user or the row has it.
    muda("BASE_CALCULO_ISS", e.baseIss, r.baseIss);
    muda("VALOR_ISS", e.valorIss, r.valorIss);
    // 15. credit boxes when a situation changed
    if (sit_trib_Old != sit_trib_New || sit_trib_pis_cofins_old != sit_trib_pis_cofins_new || sitTribIPIOld != sitTribIPINew)
        AtualizaCreditosSituacao(icms.tipo, icms.st, ipi.tipo, pis.tipo, pis.incideCusto);
    // Old and new codes are levelled once the credit boxes were updated, so another engine call in
    // the same exit does not reset them again. Handlers that need to know about the change must
    // note it before calling the engine.
    sit_trib_Old = sit_trib_New;
    sit_trib_pis_cofins_old = sit_trib_pis_cofins_new;
    sitTribIPIOld = sitTribIPINew;
    // 16. relieved ICMS
    if (a.valorDesoneracao && categoriaLigada("POSSUI_REGIME_ESPECIAL") && escreve) {
        // Both results are cleared first, so that an earlier item's figures do not linger in these
        // members when no relief rate is set.
        V_Valor_ICMS = 0;
        V_Valor_Desonerado = 0;
        if (n("ALIQUOTA_DESONERACAO") > 0) {
            CalculaIcmsDesonerado(V_Valor_ICMS, V_Valor_Desonerado, n("BASE_CALCULO_ICMS"), n("ICMS"), n("ALIQUOTA_DESONERACAO"));
            // The relief replaces the ICMS value of step 9, so this must stay after it. The split
            // starts from the base and rate as they now stand in the row.
            poe("VALOR_ICMS_NFE", V_Valor_ICMS);
            poe("VALOR_DESONERACAO", V_Valor_Desonerado);
        }
        // Removing the relief rate also removes the relieved value: rate 0 with a stored value of
        // 30 writes 0. A column that is already 0 or Null is not touched.
        if (n("ALIQUOTA_DESONERACAO") == 0 && n("VALOR_DESONERACAO") > 0) poe("VALOR_DESONERACAO", 0);
    }
}

// Tells whether a note needs the rate difference through the database package. Models other than
// "57" answer false without a query.
bool TF_Nota_Entrada_Detalhe_Item_Novo::VerificaDifalCte() {
    db::Query& cab = nota();
    if (cab.FieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString() != QLatin1String("57")) return false;
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:SEQUENCIAL_NOTA_ENTRADA) CALCULA "
                                 "FROM PALUN.DUAL"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), Numero(cab.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))}});
    // No row, or a result of 0 or less, counts as no rate difference.
    return !q->IsEmpty() && Numero(q->Fields(0)) > 0;
}

// ---- services of the tax fields ----

bool TF_Nota_Entrada_Detalhe_Item_Novo::BuscaBaseICMS() {
    // True means that the calculated ICMS base may replace the stored one. A note whose category
    // is an import or a complement gives false, and so does a note without a matching category
    // row.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(C.IMPORTACAO,0) IMPORTACAO, NVL(C.NOTA_COMPLEMENTO,0) COMPLEMENTO "
                                 "FROM PALUN_MAT.NOTA_ENTRADA N, PALUN_MAT.CATEGORIA_NOTA_ENTRADA C "
                                 "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                 "AND C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), Numero(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))}});
    return !q->IsEmpty() && Numero(q->Fields(0)) != 1 && Numero(q->Fields(1)) != 1;
}

// Returns the company's flag; an unknown company and a Null column both give 0, the same as "not
// required".
int TF_Nota_Entrada_Detalhe_Item_Novo::ExigeBeneficioFiscalIcms(double Empresa) {
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(EXIGE_BENEFICIO_FISCAL_ICMS,0) FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"),
                  {{QStringLiteral("EMPRESA"), Empresa}});
    return q->IsEmpty() ? 0 : static_cast<int>(Numero(q->Fields(0)));
}

// Returns the supplier's flag for taking ICMS out of the PIS/COFINS base. Callers compare it with
// 1, and a supplier without a row gives 0.
int TF_Nota_Entrada_Detalhe_Item_Novo::LiminarExcluirIcmsBasePis(double Fornecedor) {
    auto q = consultas::Abre(QStringLiteral("SELECT nvl(liminar_excluir_icms_base_pis,0)liminar_excluir_icms_base_pis FROM PALUN_MAT.Fornecedor "
                                 "WHERE codigo_fornecedor = :codigo_fornecedor"),
                  {{QStringLiteral("codigo_fornecedor"), Fornecedor}});
    return q->IsEmpty() ? 0 : static_cast<int>(Numero(q->Fields(0)));
}

// A row with no company serves all companies, because `nvl` replaces its Null by the company asked
// for. The first row found gives the rate.
double TF_Nota_Entrada_Detalhe_Item_Novo::BuscaAliquotaObservacaoImposto(double codigo_empresa, double codigo_natureza_operacao,
                                                                        double tipo_imposto) {
    try {
        auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ Aliquota FROM PALUN_MAT.OBSERVACAO_IMPOSTO "
                                     "WHERE sequencial_natureza_operacao = :natureza AND codigo_tipo_imposto = :tipo "
                                     "AND nvl(codigo_empresa, :empresa) = :empresa"),
                      {{QStringLiteral("natureza"), codigo_natureza_operacao},
                       {QStringLiteral("tipo"), tipo_imposto},
                       {QStringLiteral("empresa"), codigo_empresa}});
        return q->IsEmpty() ? 0 : Numero(q->Fields(0));
    } catch (...) {
        // A failing query also gives 0, so the caller cannot tell an error from a missing rate.
        return 0;
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposDesoneracao(ui::DBEdit* Aliquota, ui::DBEdit* Valor, double RegimeEspecial,
                                                                 ui::DBCheckBox* Libera) {
    // Three inputs decide the state: this setting of the note's detail screen, the relief reason
    // stored in the item and the special regime passed in by the caller.
    const int boletim = nota_do_item::Detalhe()->solicitaBoletimOcorrencia();
    const bool motivo = !texto(campo(QStringLiteral("MOTIVO_DESONERACAO_ICMS"))).isEmpty();
    // The company is queried only when the setting is 1 and no reason is stored. Example: setting
    // 1, no reason, company flag 0 and regime 1 still opens the rate, through the last
    // alternative.
    const bool aliquota =
        boletim == 1 && (motivo || ExigeBeneficioFiscalIcms(Numero(campoNota(QStringLiteral("CODIGO_EMPRESA")))) == 1)
            ? true
            : RegimeEspecial == 1;
    Aliquota->setEnabled(aliquota);
    Aliquota->setColor(aliquota ? ui::clWindow : ui::clMenu);
    // The value follows the liberation box, not the rate's condition: with the box unticked it
    // stays closed even when the rate is open, since it is then a calculated figure.
    Valor->setEnabled(Libera->Checked());
    Valor->setColor(Libera->Checked() ? ui::clWindow : ui::clMenu);
    Libera->setEnabled(aliquota);
    // With no setting, reason or regime left to justify a relief, the stored rate, value and box
    // are emptied. Fields that read as 0 are skipped, so Nulls stay Null and the row is not
    // changed needlessly.
    if (boletim == 0 && !motivo && RegimeEspecial == 0 && itemEmEdicao()) {
        for (auto* c : {static_cast<ui::DBControl*>(Valor), static_cast<ui::DBControl*>(Aliquota), static_cast<ui::DBControl*>(Libera)})
            if (c->Field() && Numero(*c->Field()) != 0) c->Field()->setValue(0);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposObsIcms(bool Habilita) {
    // Opening the fields changes only their look and leaves the data alone. Closing them also
    // empties the data, so passing false while an item is being edited loses what was filled in.
    for (ui::DBEdit* e : {DBEditObsAliq, DBEditCSTOBS, DBEditObsAliqRed, DBEditObsBase, DBEditObsValor}) {
        e->setEnabled(Habilita);
        e->setColor(Habilita ? ui::clWindow : ui::clBtnFace);
    }
    b_cst_obsicms->setEnabled(Habilita);
    if (Habilita) return;
    DBTextCstObs->setText(QString());
    // The controls and the description text are cleared in any state, but the columns can be
    // written only while the item is in edit or insert.
    if (!itemEmEdicao()) return;
    for (const char* c : {"IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_VALOR_ICMS", "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
                          "IMPRIME_OBS_LIVROS"})
        campo(QLatin1String(c)).setValue(0);
    // The situation code goes to Null because it is a code; the print flags above go to 0.
    campo(QStringLiteral("IMPRIME_OBS_CST_ICMS_NOTA")).Clear();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::dbCheckImprimeObsLivrosClick(QObject*) {
    // The visibility test keeps a hidden control from clearing the observation columns.
    // DBEdit20Exit calls this handler directly, so the test applies to that call too.
    if (isVisible()) HabilitaCamposObsIcms(dbCheckImprimeObsLivros->Checked());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditCSTOBSExit(QObject*) {
    db::Field& cst = campo(QStringLiteral("IMPRIME_OBS_CST_ICMS_NOTA"));
    // Tests the text on screen, not the field, so an emptied box counts even if the column still
    // holds the old code. The old description is cleared before the abort.
    if (DBEditCSTOBS->text().trimmed().isEmpty()) {
        if (itemEmEdicao()) campo(QStringLiteral("DESC_CST_OBS_ICMS")).Clear();
        core::Abort();
    }
    if (itemEmEdicao())
        campo(QStringLiteral("DESC_CST_OBS_ICMS"))
            .setValue(BuscaCampo(QStringLiteral("Palun_fis.Situacao_tributaria"), QStringLiteral("descricao"),
                                 QStringLiteral("codigo_situacao_tributaria"), {}, cst.Value()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditCSTOBSKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    // The shortcut obeys the search button, which `HabilitaCamposObsIcms` disables together with
    // the fields, so the key cannot fill a closed field.
    if (Key == 114 && b_cst_obsicms->isEnabled()) b_cst_obsicmsClick(b_cst_obsicms);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaIcmsDestacadoNfe() {
    if (!itemEmEdicao()) return;
    // Copies the ICMS value into the highlighted ICMS for type 1 only; other types keep what they
    // have. The type is the one DBEdit20Exit looked up last.
    if (V_CodigoTipoTributacao == 1) campo(QStringLiteral("VALOR_ICMS_DESTACADO_NFE")).setValue(campo(QStringLiteral("VALOR_ICMS_NFE")).Value());
    // A new highlighted value alters the PIS/COFINS base only for suppliers with the exclusion
    // flag. The copy above has to come first, because the engine reads the column. Values released
    // for typing are not recalculated.
    recalcula(*this, {.basePisCofins = LiminarExcluirIcmsBasePis(Numero(campoNota(QStringLiteral("CODIGO_FORNECEDOR")))) == 1,
                      .valorPis = !chkLiberadoPIS->Checked(),
                      .valorCofins = !chkLiberadoCOFINS->Checked()});
}

// ---- searches ----

namespace {
// Shared search call; a Null result is what `EscolheNaPesquisa` takes as nothing chosen.
core::Variant pesquisaSituacao(const QString& sql) { return F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch); }
}  // namespace

void itens_impostos::EscolheNaPesquisa(ui::DBEdit* Edit, const std::function<core::Variant()>& Pesquisa) {
    // Focus goes to the field before the search opens, so that its enter handler can note the old
    // code and the exit can then see a change.
    FocaSePuder(Edit);
    const core::Variant v = Pesquisa();
    // Cancelling the search leaves field and item as they were, and the exit is not run from here.
    if (core::VarIsNull(v) || !Edit->Field()) return;
    Edit->Field()->setValue(v);
    // Writing the field from code does not leave the control, so its exit is run by hand to
    // validate the chosen code and recalculate as if it had been typed.
    if (Edit->OnExit) Edit->OnExit(Edit);
}

// One query serves both the item's situation and the situation printed in the observation.
core::Variant itens_impostos::PesquisaSituacaoIcms() {
    return pesquisaSituacao(QStringLiteral("SELECT /*PRG #1757*/ Descricao \"Descrição\", Codigo_situacao_tributaria \"Código\" "
                                           "FROM PALUN_FIS.Situacao_Tributaria ORDER BY Descricao"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_STributariaClick(QObject*) { EscolheNaPesquisa(DBEdit20, PesquisaSituacaoIcms); }

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton11Click(QObject*) {
    // Unlike the ICMS search, the IPI list is restricted to the situations whose OPERACAO is 'E'.
    EscolheNaPesquisa(DBEdit38, [] {
        return pesquisaSituacao(QStringLiteral("SELECT /*PRG #1757*/ Descricao \"Descrição\", Codigo_situacao_ipi \"Código\" FROM "
                                               "PALUN_FIS.Situacao_Tributaria_ipi WHERE OPERACAO = 'E' ORDER BY Descricao"));
    });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cst_obsicmsClick(QObject*) { EscolheNaPesquisa(DBEditCSTOBS, PesquisaSituacaoIcms); }

// ---- situation exits ----

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Enter(QObject*) { sit_trib_Old = texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Exit(QObject*) {
    db::Field& cst = campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
    // 1.
    if (texto(cst).isEmpty()) {
        // An emptied code clears its description and ends the exit: no validation and no
        // recalculation, so the item's amounts stay as they were.
        if (itemEmEdicao()) campo(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).Clear();
        return;
    }
    // 2.
    sit_trib_New = texto(cst);
    // Kept in a local because the engine call below makes old and new equal; the steps after it
    // still need to know that the code changed.
    const bool mudou = sit_trib_New != sit_trib_Old;
    // Has to come before the engine call, which reads this box to decide whether the ICMS value
    // may be replaced.
    if (mudou) LiberaCaixas({chkLiberadoICMS});
    // 3.
    const double transferencia = categoriaLigada("NOTA_TRANSFERENCIA_ICMS") ? 1 : 0;
    const double regime = categoriaLigada("POSSUI_REGIME_ESPECIAL") ? 1 : 0;
    // On a transfer or special-regime category "090" skips the usual validation. Rate and base are
    // opened for typing instead, and step 2 of the engine keeps the typed rate.
    if ((transferencia == 1 || regime == 1) && sit_trib_New == QLatin1String("090")) {
        if (!vImpostoEntradaAutomatico) {
            vHabilitaCheck = true;
            cor(DBEdit4, true);
            cor(DBEdit43, true);
        }
    } else if (!validaSituacaoTributariaICMS(sit_trib_New, false, DBEdit4, transferencia, DBEdit44, chkLiberadoICMS,
                                             campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsString(), regime)) {
        vHabilitaCheck = false;
        // A refused code sends the user back to the field and nothing further is calculated. For
        // companies with country code 5860 the refusal is not binding and the exit goes on.
        if (paisEmpresa() != 5860) {
            PageControl4->setActivePage(TabSheet10);
            FocaSePuder(DBEdit20);
            return;
        }
    }
    // 4.
    HabilitaCamposDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, regime, chkLiberadaValorDesoneracao);
    // 5.
    auto tipoDe = [](const QString& codigo) {
        // Gives the tax type as text, so an unknown code yields an empty string, which differs
        // from "1" like any other type.
        return core::VarToStr(BuscaCampo(QStringLiteral("Palun_fis.Situacao_tributaria"), QStringLiteral("codigo_tipo_tributacao"),
                                         QStringLiteral("codigo_situacao_tributaria"), {}, codigo))
            .trimmed();
    };
    if (itemEmEdicao())
        campo(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"))
            .setValue(BuscaCampo(QStringLiteral("Palun_fis.Situacao_tributaria"), QStringLiteral("descricao"),
                                 QStringLiteral("codigo_situacao_tributaria"), {}, sit_trib_New));
    const QString tipoNovo = tipoDe(sit_trib_New);
    // An empty or non-numeric type becomes 0, so the copy to the highlighted ICMS, which asks for
    // type 1, does not happen.
    V_CodigoTipoTributacao = tipoNovo.toInt();
    // 6. observation printing
    if (campoNota(QStringLiteral("SITUACAO")).AsString() != QLatin1String("F")) {
        // The box is offered only when the branches above left `vHabilitaCheck` false; a "090"
        // opened for typing therefore has it disabled.
        dbCheckImprimeObsLivros->setEnabled(!vHabilitaCheck);
        if (mudou) {
            if (!sit_trib_Old.isEmpty()) {
                const QString tipoVelho = tipoDe(sit_trib_Old);
                // Only a move into or out of type 1 matters. From type 2 to 1 the box is set to
                // the opposite of `vHabilitaCheck`; from 1 to 2 its handler is rerun for the state
                // it already has; from 2 to 3 nothing happens.
                if (tipoVelho != QLatin1String("1") && tipoNovo == QLatin1String("1")) {
                    // Set only when different, so an unchanged box is not set again.
                    if (dbCheckImprimeObsLivros->Checked() != !vHabilitaCheck) dbCheckImprimeObsLivros->setChecked(!vHabilitaCheck);
                } else if (tipoVelho == QLatin1String("1") && tipoNovo != QLatin1String("1")) {
                    dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
                }
            } else {
                // With no earlier code there is no move to judge, so the dependent fields are
                // simply brought into line with the box.
                dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
            }
        }
    } else {
        dbCheckImprimeObsLivros->setEnabled(false);
    }
    // 7.
    if (mudou && itemEmEdicao()) campo(QStringLiteral("VALOR_ICMS_DESTACADO_NFE")).setValue(0);
    // 8.
    db::Query& it = item();
    // IPI and PIS codes are copied here and used again after `Valor_Unitario` and the rate
    // difference have run, so both engine calls receive the same codes.
    const QString ipi = it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString();
    const QString pis = it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString();
    // The ICMS value is recalculated unless the user has released it. When the code changed and
    // the supplier has the exclusion flag, a second call further down redoes PIS/COFINS, which
    // depends on the highlighted ICMS reset above.
    verifica_situacao(cst.AsString(), ipi, pis, false, {.valorImposto = !chkLiberadoICMS->Checked()});
    // 9.
    Valor_Unitario(DBEdit20);
    // Runs after the engine so that it sees the new ICMS base and rates. It is called directly,
    // without the completeness check that `RecalculaDifalItem` makes.
    CalculaDifalItem();
    HabilitaIcmsDestacadoNfe(V_CodigoTipoTributacao);
    // 10.
    if (mudou && LiminarExcluirIcmsBasePis(Numero(campoNota(QStringLiteral("CODIGO_FORNECEDOR")))) == 1)
        verifica_situacao(cst.AsString(), ipi, pis, false,
                          {.basePisCofins = true, .valorPis = !chkLiberadoPIS->Checked(), .valorCofins = !chkLiberadoCOFINS->Checked()});
    // 11.
    if (mudou) AjusteIcmsDesonerado();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Enter(QObject*) { sitTribIPIOld = texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"))); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Exit(QObject*) {
    db::Field& cst = campo(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"));
    // Read before the test for an empty code, so the engine also sees the emptied code as the new
    // one on its next run.
    sitTribIPINew = texto(cst);
    if (sitTribIPINew.isEmpty()) {
        if (itemEmEdicao()) campo(QStringLiteral("DESCRICAO_SITUACAO_IPI")).Clear();
        return;
    }
    const bool mudou = sitTribIPINew != sitTribIPIOld;
    // Comes before the engine call below, because that call reads `chkLiberadoIPI` to decide on
    // the value.
    if (mudou) LiberaCaixas({chkLiberadoIPI});
    // The validation stands first so that it runs for every company; the country is asked only
    // when it fails, and then decides whether the failure stops the exit.
    if (!validaSituacaoTributariaIPI(sitTribIPINew, false, DBEdit5, DBEdit48, chkLiberadoIPI) && paisEmpresa() != 5860) {
        PageControl4->setActivePage(TabSheet12);
        FocaSePuder(DBEdit38);
        return;
    }
    if (itemEmEdicao())
        campo(QStringLiteral("DESCRICAO_SITUACAO_IPI"))
            .setValue(BuscaCampo(QStringLiteral("PALUN_FIS.SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_SITUACAO_IPI"), {}, sitTribIPINew));
    sitTribIPINew = texto(cst);
    db::Query& it = item();
    // The base is worked out again only for a changed code, so passing through the field keeps a
    // typed base. The value is redone whenever its box is not ticked.
    verifica_situacao(it.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(), cst.AsString(),
                      it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), false,
                      {.baseIpi = mudou, .valorIpi = !chkLiberadoIPI->Checked()});
}

// ---- rate, base and value fields ----

namespace itens_impostos {

void recalcula(TF_Nota_Entrada_Detalhe_Item_Novo& t, const Atualiza& a) {
    // Runs the engine with the three situation codes stored in the row, for handlers of fields
    // other than the situations. The item comes from the form's own table when it has one,
    // otherwise from the note's item list.
    db::Query& it = nota_do_item::Detalhe()->itensDaNota();
    db::Query& item = t.MainTable ? *t.MainTable : it;
    t.verifica_situacao(item.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(),
                        item.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString(),
                        item.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), false, a);
}

}  // namespace itens_impostos

// The field's value as it was left (empty as 0), compared with the one on entry.
#define LEMBRA(edit, velho) \
    void TF_Nota_Entrada_Detalhe_Item_Novo::edit##Enter(QObject*) { velho = edit->Field() ? Numero(*edit->Field()) : 0; }
// Each of these enter handlers keeps the number found on arrival, and the matching exit passes it
// to `saida`. An empty field counts as 0, so typing 0 into it is no change.
LEMBRA(DBEdit4, aliq_Old)
LEMBRA(DBEdit16, aliq_red_Old)
LEMBRA(DBEdit43, base_Old)
LEMBRA(DBEdit44, valor_icms_old)
LEMBRA(Edt_AliquotaDesoneracao, aliq_Desoneracao_Old)
LEMBRA(Edt_ValorIcmsDestacadoNfe, Valor_Icms_Destacado_Nfe_Old)
LEMBRA(Edt_AliquotaEstadoOrigem, aliq_estado_origem_old)
LEMBRA(DBEdit37, aliq_icms_interno_old)
LEMBRA(DBEdit5, aliq_IPI_Old)
LEMBRA(DBEdit47, base_ipi_old)
LEMBRA(DBEdit58, base_iss_old)
LEMBRA(DBEdit59, aliq_iss_old)
#undef LEMBRA

namespace itens_impostos {
// Reads the new value and tells whether it changed; on change the listed boxes are released.
bool saida(TF_Nota_Entrada_Detalhe_Item_Novo& t, ui::DBEdit* e, double velho, double& novo,
           std::initializer_list<ui::DBCheckBox*> libera) {
    // The new value is stored even when it did not change, since other steps use it: `aliq_New`,
    // for instance, is the rate the engine keeps for "090".
    novo = e->Field() ? Numero(*e->Field()) : 0;
    const bool mudou = novo != velho;
    // Releasing comes before the recalculation that follows in the exits, which reads those same
    // boxes. A rate left at 18 releases nothing, while 18 to 12 does.
    if (mudou) t.LiberaCaixas(libera);
    return mudou;
}
}  // namespace itens_impostos

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit4Exit(QObject*) {
    if (!editavel(DBEdit4)) return;
    // The result is not used: this exit recalculates in either case, and the call serves to store
    // the new rate and release the box.
    saida(*this, DBEdit4, aliq_Old, aliq_New, {chkLiberadoICMS});
    Valor_Unitario(DBEdit4);
    recalcula(*this, {.valorImposto = !chkLiberadoICMS->Checked()});
    const bool regime = categoriaLigada("POSSUI_REGIME_ESPECIAL");
    if ((categoriaLigada("NOTA_TRANSFERENCIA_ICMS") || regime) &&
        texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))) == QLatin1String("090")) {
        // For "090" rate, base and liberation box are opened again after the recalculation, since
        // on these categories all three are for the user to fill. In automatic mode the rate keeps
        // the state it has.
        if (!vImpostoEntradaAutomatico) cor(DBEdit4, true);
        cor(DBEdit43, true);
        chkLiberadoICMS->setEnabled(true);
    }
    HabilitaCamposDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, regime ? 1 : 0, chkLiberadaValorDesoneracao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit16Exit(QObject*) {
    if (!editavel(DBEdit16)) return;
    const bool mudou = saida(*this, DBEdit16, aliq_red_Old, aliq_red_New, {chkLiberadoICMS});
    // The reduction acts on the base, so the base is recalculated too, unless its own box says
    // that it was set by hand.
    recalcula(*this, {.base = !chkLiberadaBaseICMS->Checked(), .valorImposto = !chkLiberadoICMS->Checked()});
    if (mudou) AjusteIcmsDesonerado();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit43Exit(QObject*) {
    if (!editavel(DBEdit43)) return;
    const bool mudou = saida(*this, DBEdit43, base_Old, base_New, {chkLiberadoICMS, chkLiberadoPIS, chkLiberadoCOFINS});
    // PIS and COFINS follow only when the ICMS base really changed, so passing through the field
    // leaves them alone. The ICMS base itself is not requested, because it is the figure just
    // typed.
    recalcula(*this, {.valorImposto = !chkLiberadoICMS->Checked(), .basePisCofins = mudou, .valorPis = mudou, .valorCofins = mudou});
    if (itemEmEdicao()) CalculaDifalItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit44Exit(QObject*) {
    if (!editavel(DBEdit44)) return;
    // A typed ICMS value is not recalculated here; it is carried to the highlighted ICMS and on to
    // PIS/COFINS.
    if (saida(*this, DBEdit44, valor_icms_old, valor_icms_new)) AtualizaIcmsDestacadoNfe();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit44Change(QObject*) {
    // Reacts to typing only. Changes that reach the box while focus is elsewhere, such as the
    // engine writing the value, must not start another recalculation.
    if (DBEdit44->hasFocus()) AtualizaIcmsDestacadoNfe();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtIcmsDiferidoExit(QObject*) {
    if (!editavel(edtIcmsDiferido)) return;
    recalcula(*this, {.valorImposto = !chkLiberadoICMS->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaDesoneracaoExit(QObject*) {
    if (!editavel(Edt_AliquotaDesoneracao)) return;
    const bool mudou = saida(*this, Edt_AliquotaDesoneracao, aliq_Desoneracao_Old, aliq_Desoneracao_New, {chkLiberadaValorDesoneracao});
    // The relief value is redone from the new rate unless the user released it for typing. The
    // engine acts on this request only for special-regime categories.
    recalcula(*this, {.valorDesoneracao = !chkLiberadaValorDesoneracao->Checked()});
    if (mudou) AjusteIcmsDesonerado();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_ValorIcmsDestacadoNfeExit(QObject*) {
    if (!editavel(Edt_ValorIcmsDestacadoNfe)) return;
    // Only PIS/COFINS depend on this field, so nothing runs when it is left unchanged.
    if (saida(*this, Edt_ValorIcmsDestacadoNfe, Valor_Icms_Destacado_Nfe_Old, Valor_Icms_Destacado_Nfe_New))
        recalcula(*this, {.basePisCofins = true, .valorPis = !chkLiberadoPIS->Checked(), .valorCofins = !chkLiberadoCOFINS->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaEstadoOrigemExit(QObject*) {
    if (!editavel(Edt_AliquotaEstadoOrigem)) return;
    if (saida(*this, Edt_AliquotaEstadoOrigem, aliq_estado_origem_old, aliq_estado_origem_new)) {
        // The difference between the two rates is stored first, because the calculation that
        // follows reads DIFERENCIAL_ALIQUOTA from the row.
        AtualizaDiferencialAliquota();
        RecalculaDifalItem();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit37Exit(QObject*) {
    if (!editavel(DBEdit37)) return;
    if (saida(*this, DBEdit37, aliq_icms_interno_old, aliq_icms_interno_new)) {
        AtualizaDiferencialAliquota();
        RecalculaDifalItem();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBASEDIFERENCIALExit(QObject*) {
    if (!editavel(DBEditBASEDIFERENCIAL)) return;
    // Needs no remembered value: the difference is recalculated on each exit, and the typed base
    // is taken into account according to its liberation box.
    AtualizaDiferencialAliquota();
    RecalculaDifalItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit45Exit(QObject*) {
    if (!editavel(DBEdit45)) return;
    Valor_Unitario(DBEdit45);
    // The difference itself is taken as typed; only the credit box is brought into line with
    // whether it is above zero.
    MarcaDifAliquotaAutomatico();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit5Exit(QObject*) {
    if (!editavel(DBEdit5)) return;
    saida(*this, DBEdit5, aliq_IPI_Old, aliq_IPI_New, {chkLiberadoIPI});
    // The value is recalculated before `Valor_Unitario` runs, so that the unit figures are worked
    // out with the new IPI.
    recalcula(*this, {.valorIpi = !chkLiberadoIPI->Checked()});
    Valor_Unitario(DBEdit5);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit47Exit(QObject*) {
    if (!editavel(DBEdit47)) return;
    saida(*this, DBEdit47, base_ipi_old, base_ipi_New, {chkLiberadoIPI});
    // The typed base is kept, since `baseIpi` is not requested; only the IPI value is worked out
    // from it.
    recalcula(*this, {.valorIpi = !chkLiberadoIPI->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit58Exit(QObject*) {
    if (!editavel(DBEdit58)) return;
    saida(*this, DBEdit58, base_iss_old, base_iss_new, {chkLiberadoISS});
    // As with IPI, the typed ISS base is left alone and only the value is redone, unless its box
    // is ticked.
    recalcula(*this, {.valorIss = !chkLiberadoISS->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit59Exit(QObject*) {
    if (!editavel(DBEdit59)) return;
    saida(*this, DBEdit59, aliq_iss_old, aliq_iss_new, {chkLiberadoISS});
    recalcula(*this, {.valorIss = !chkLiberadoISS->Checked()});
}

// ---- ICMS ST ----

void TF_Nota_Entrada_Detalhe_Item_Novo::DBLCBFormatoICMSSTCloseUp(QObject*) {
    // No particular tax is requested: the call is made for the engine's ST step, which opens or
    // closes the fields for the format just chosen. The exit below then carries the retained value
    // over.
    recalcula(*this, {});
    DbEdtValorSAproveitamentoICMSSTExit(DbEdtValorSAproveitamentoICMSST);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DbEdtValorSAproveitamentoICMSSTExit(QObject*) {
    if (!itemEmEdicao()) return;
    const QString formato = texto(campo(QStringLiteral("FORMATO_ICMS_ST_RETIDO")));
    // Under formats 1 and 2 the retained value is also the item's ICMS ST value. It is copied
    // before the totals, which come after it for that reason.
    if (formato == QLatin1String("1") || formato == QLatin1String("2"))
        campo(QStringLiteral("VALOR_ICMS_ST")).setValue(campo(QStringLiteral("VALOR_ICMS_ST_RETIDO")).Value());
    Valor_Total(DbEdtValorSAproveitamentoICMSST);
    Valor_Unitario(DbEdtValorSAproveitamentoICMSST);
}

// ---- credit boxes ----

namespace {
void credito(TF_Nota_Entrada_Detalhe_Item_Novo& t, ui::DBCheckBox* caixa, const char* coluna) {
    // Common body of the credit boxes. It picks the same row as `recalcula`, the form's own table
    // first and the note's items otherwise.
    db::Query& item = t.MainTable ? *t.MainTable : nota_do_item::Detalhe()->itensDaNota();
    const auto s = item.State();
    // Outside edit and insert the column cannot be written, so a click then changes neither the
    // row nor the unit value.
    if (s != db::DataSetState::Edit && s != db::DataSetState::Insert) return;
    item.FieldByName(QLatin1String(coluna)).setValue(caixa->Checked() ? 1 : 0);
    // Called after the flag is stored, so that the unit value can take the new credit setting into
    // account.
    t.Valor_Unitario(caixa);
}
}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::cbIcmsClick(QObject*) { credito(*this, cbIcms, "CREDITA_ICMS"); }
void TF_Nota_Entrada_Detalhe_Item_Novo::cbIpiClick(QObject*) { credito(*this, cbIpi, "CREDITA_IPI"); }
void TF_Nota_Entrada_Detalhe_Item_Novo::cbPisClick(QObject*) { credito(*this, cbPis, "CREDITA_PIS"); }
void TF_Nota_Entrada_Detalhe_Item_Novo::cbCofinsClick(QObject*) { credito(*this, cbCofins, "CREDITA_COFINS"); }
void TF_Nota_Entrada_Detalhe_Item_Novo::CBICMSSTClick(QObject*) { credito(*this, CBICMSST, "CREDITA_ICMS_ST"); }
void TF_Nota_Entrada_Detalhe_Item_Novo::cbCreditaDifalClick(QObject*) {
    credito(*this, cbCreditaDifal, "CREDITA_DIFERENCIAL_ALIQUOTA");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CKLIBERABASEDIFClick(QObject*) {
    if (!itemEmEdicao()) return;
    // Without the tick, or when the field cannot take focus, the base is calculated and locked.
    // Unticking a reachable field recalculates at once, so a typed base does not remain as if it
    // were calculated.
    if (!CKLIBERABASEDIF->Checked() || !DBEditBASEDIFERENCIAL->CanFocus()) {
        if (DBEditBASEDIFERENCIAL->CanFocus()) CalculaDifalItem();
        DBEditBASEDIFERENCIAL->setReadOnly(true);
    } else {
        DBEditBASEDIFERENCIAL->setReadOnly(false);
    }
    HabilitaCampoLiberado(DBEditBASEDIFERENCIAL, CKLIBERABASEDIF);
}

// ---- liberation boxes ----

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoICMSClick(QObject* Sender) {
    if (!itemEmEdicao()) return;
    // One handler serves all liberation boxes and tells them apart by their data column; a sender
    // that is not such a box is ignored.
    auto* caixa = qobject_cast<ui::DBCheckBox*>(static_cast<QObject*>(Sender));
    if (!caixa) return;
    const bool marcado = caixa->Checked();
    // `MostraImpostos` calls this handler for each box while loading an item. Focus separates that
    // from a real click, so showing an item sets up the fields without recalculating stored
    // values.
    const bool peloUsuario = QApplication::focusWidget() == caixa;
    const QString coluna = caixa->DataField().toUpper();
    auto grava = [&](const QString& c, bool v) {
        db::Field& f = campo(c);
        // Writes only a real difference, but turns Null into an explicit 0, so after this the flag
        // column holds 0 or 1.
        if (Numero(f) != (v ? 1 : 0) || f.IsNull()) f.setValue(v ? 1 : 0);
    };
    auto semCst = [&](ui::DBEdit* valor, std::initializer_list<ui::DBCheckBox*> caixas) {
        // For a tax that cannot be calculated yet, for lack of a situation code or of an ISS base
        // and rate: the box may not stay ticked, its column goes to 0 and the value field is
        // locked.
        for (ui::DBCheckBox* c : caixas) {
            if (c->Checked()) c->setChecked(false);
            grava(c->DataField(), false);
        }
        if (valor) {
            valor->setReadOnly(true);
            valor->setColor(ui::clBtnFace);
        }
    };
    auto foca = [&](ui::DBEdit* e) {
        // Moves to the value field only on ticking, since that is when the user is about to type
        // in it.
        if (marcado && e->CanFocus()) FocaSePuder(e);
    };
    const double transferencia = categoriaLigada("NOTA_TRANSFERENCIA_ICMS") ? 1 : 0;
    const double regime = categoriaLigada("POSSUI_REGIME_ESPECIAL") ? 1 : 0;
    const QString categoria = campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsString();
    Atualiza a;
    if (coluna == QLatin1String("LIBERADO_VALOR_ICMS_NFE1")) {
        grava(coluna, marcado);
        if (texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))).isEmpty()) return semCst(DBEdit44, {caixa});
        // Unlocked before the validation, which receives both the field and the box and so runs
        // last on their state.
        DBEdit44->setReadOnly(false);
        validaSituacaoTributariaICMS(texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))), false, DBEdit4, transferencia, DBEdit44,
                                     caixa, categoria, regime);
        foca(DBEdit44);
        // Only notes which value to redo. It takes effect at the end, and only when the user
        // removed the tick.
        a.valorImposto = true;
    } else if (coluna == QLatin1String("LIBERADO_VALOR_IPI_NFE1")) {
        grava(coluna, marcado);
        if (texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"))).isEmpty()) return semCst(DBEdit48, {caixa});
        DBEdit48->setReadOnly(false);
        validaSituacaoTributariaIPI(texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"))), false, DBEdit5, DBEdit48, caixa);
        foca(DBEdit48);
        a.valorIpi = true;
    } else if (coluna == QLatin1String("LIBERADO_VALOR_ISS1")) {
        grava(coluna, marcado);
        // ISS has no situation code here, so base and rate take its place: a base of 100 with a
        // rate of 0 refuses the tick.
        if (Numero(campo(QStringLiteral("BASE_CALCULO_ISS"))) <= 0 || Numero(campo(QStringLiteral("ALIQUOTA_ISS"))) <= 0)
            return semCst(DBEdit60, {caixa});
        DBEdit60->setReadOnly(false);
        validaLiberacaoISS(DBEdit58, DBEdit59, DBEdit60, caixa);
        foca(DBEdit60);
        a.valorIss = true;
    } else if (coluna == QLatin1String("LIBERADO_VALOR_PIS_NFE1") || coluna == QLatin1String("LIBERADO_VALOR_COFINS_NFE1")) {
        // One situation code governs both taxes, so both flags are stored and both fields are
        // prepared whichever box was clicked.
        grava(QStringLiteral("LIBERADO_VALOR_PIS_NFE1"), chkLiberadoPIS->Checked());
        grava(QStringLiteral("LIBERADO_VALOR_COFINS_NFE1"), chkLiberadoCOFINS->Checked());
        if (texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"))).isEmpty()) {
            semCst(DBEditValorPis, {chkLiberadoPIS, chkLiberadoCOFINS});
            DBEditValorCofins->setReadOnly(true);
            DBEditValorCofins->setColor(ui::clBtnFace);
            return;
        }
        DBEditValorPis->setReadOnly(false);
        DBEditValorCofins->setReadOnly(false);
        validaSituacaoTributariaPisCofins(texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"))), false, DBEditAliquotaPis,
                                          DBEditValorPis, DBEditAliquotaCofins, DBEditValorCofins, chkLiberadoPIS, chkLiberadoCOFINS);
        // The preparation is shared, but focus and recalculation concern just the clicked tax:
        // unticking PIS leaves a typed COFINS value alone.
        const bool pis = caixa == chkLiberadoPIS;
        foca(pis ? DBEditValorPis : DBEditValorCofins);
        (pis ? a.valorPis : a.valorCofins) = true;
    } else if (coluna == QLatin1String("LIBERA_VALOR_DESONERACAO1")) {
        grava(coluna, marcado);
        if (texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))).isEmpty()) return semCst(Edt_ValorDesoneracao, {caixa});
        HabilitaCampoLiberado(Edt_ValorDesoneracao, caixa);
        Edt_ValorDesoneracao->setReadOnly(false);
        // Enabled state and colours are set after `HabilitaCampoLiberado` so that the field ends
        // up following the tick, whatever its state was before.
        Edt_ValorDesoneracao->setEnabled(marcado);
        Edt_ValorDesoneracao->setColor(marcado ? QColor(0xFF, 0xFF, 0xAE) : ui::clBtnFace);
        Edt_ValorDesoneracao->setFontColor(marcado ? ui::clBlack : ui::clGray);
        foca(Edt_ValorDesoneracao);
        a.valorDesoneracao = true;
    } else if (coluna == QLatin1String("TRIBUTACAO_ALTERADA_MANUAL")) {
        grava(coluna, marcado);
        HabilitaCampoLiberado(DBEdit43, caixa);
        foca(DBEdit43);
        if (peloUsuario) {
            // Manual taxation and a released ICMS value do not go together: the value has to
            // follow the base typed by hand, so its release is withdrawn.
            if (chkLiberadoICMS->Checked()) chkLiberadoICMS->setChecked(false);
            // Ticking keeps the present base and recalculates only the ICMS value from it.
            // Unticking hands the base back to the calculation and also redoes PIS and COFINS.
            const bool recalculaBase = !marcado;
            recalcula(*this, {.base = recalculaBase, .valorImposto = true, .basePisCofins = recalculaBase, .valorPis = recalculaBase,
                              .valorCofins = recalculaBase});
        }
        HabilitaDesabilitaImpostoEntradaAutomatico();
        return;
    } else {
        HabilitaDesabilitaImpostoEntradaAutomatico();
        return;
    }
    // Removing the tick gives up the typed value, so the calculated one returns. Ticking leaves
    // the present value as the starting point for typing.
    if (peloUsuario && !marcado) recalcula(*this, a);
    HabilitaDesabilitaImpostoEntradaAutomatico();
}

// ---- the rate difference of the ICMS tab ----

namespace {
// Looks at the first letter only, in upper case. The test for an empty string is needed because
// `contains` is true for an empty argument, which would freeze a note without a situation.
bool situacaoCongela(const QString& s) { return !s.isEmpty() && QStringLiteral("CFOR").contains(s.left(1)); }
}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaDiferencialAliquota() {
    // A note in one of the frozen situations keeps its stored difference, even if the item is open
    // for editing.
    if (situacaoCongela(campoNota(QStringLiteral("SITUACAO")).AsString()) || !itemEmEdicao()) return;
    campo(QStringLiteral("DIFERENCIAL_ALIQUOTA"))
        .setValue(BuscaDiferencialAliquota(Numero(campo(QStringLiteral("ALIQUOTA_ICMS_INTERNO"))),
                                           Numero(campo(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")))));
    // The new difference may have become zero or left zero, which decides the credit box.
    MarcaDifAliquotaAutomatico();
}

// Company setting for ticking the rate-difference credit automatically; no row or a Null counts as
// off.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MarcarAutoNotaEntradaDifal(double Empresa) {
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(MARCAR_AUTO_NOTA_ENTRADA_DIFAL,0) FROM PALUN_MAT.PARAMETRO_MATERIAIS "
                                 "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                  {{QStringLiteral("CODIGO_EMPRESA"), Empresa}});
    return !q->IsEmpty() && Numero(q->Fields(0)) > 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MarcaDifAliquotaAutomatico() {
    if (situacaoCongela(campoNota(QStringLiteral("SITUACAO")).AsString()) || !itemEmEdicao()) return;
    // Both conditions must hold. With the setting on, a difference of 6 ticks the box and 0
    // unticks it; with the setting off the box is unticked whatever the difference.
    const bool marca = MarcarAutoNotaEntradaDifal(Numero(campoNota(QStringLiteral("CODIGO_EMPRESA")))) &&
                       Numero(campo(QStringLiteral("DIFERENCIAL_ALIQUOTA"))) > 0;
    if (cbCreditaDifal->Checked() != marca) cbCreditaDifal->setChecked(marca);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::RecalculaDifalItem() {
    if (situacaoCongela(campoNota(QStringLiteral("SITUACAO")).AsString()) || !itemEmEdicao()) return;
    // The form of calculation is looked up by these codes, so an item still being filled in is
    // left alone until all four are present.
    for (const char* c : {"CODIGO_MATERIAL", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA"})
        if (texto(campo(QLatin1String(c))).isEmpty()) return;
    CalculaDifalItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDifalItem() {
    // Repeats the edit test because other handlers call this directly, without passing through
    // `RecalculaDifalItem`.
    if (!itemEmEdicao()) return;
    db::Query& cab = nota();
    auto n = [&](const char* c) { return Numero(campo(QLatin1String(c))); };
    QString forma = texto(campo(QStringLiteral("FORMA_CALCULO_DIFAL")));
    // When the setting is 1 the form stored in the item stands. Otherwise it is looked up again
    // each time, since it depends on the situation, the two states, the supplier, the material and
    // the entry date.
    if (nota_do_item::Detalhe()->solicitaBoletimOcorrencia() != 1) {
        forma = BuscaFormaCalculoDifal(texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))),
                                       cab.FieldByName(QStringLiteral("UF_CLIENTE_FORNECEDOR")).AsString(),
                                       cab.FieldByName(QStringLiteral("UF_EMPRESA")).AsString(),
                                       Numero(cab.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))), n("CODIGO_MATERIAL"),
                                       Numero(cab.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))),
                                       Numero(cab.FieldByName(QStringLiteral("NATUREZA_ESTABELECIMENTO"))),
                                       Numero(cab.FieldByName(QStringLiteral("ENQUADRAMENTO"))), n("ID_CLASSIFICACAO_FISCAL"),
                                       n("CODIGO_NATUREZA_OPERACAO"), cab.FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime());
        if (forma != texto(campo(QStringLiteral("FORMA_CALCULO_DIFAL")))) campo(QStringLiteral("FORMA_CALCULO_DIFAL")).setValue(forma);
    }
    // Without a goods value there is nothing to calculate. The form was already stored above,
    // while the value and base columns keep what they had.
    if (n("VALOR_MERCADORIA") <= 0) return;
    double valor = 0, base = 0;
    // `valor` and `base` start at 0 and bring back the results. The box state and the present base
    // go in together, so that a base released for typing can be told from a calculated one.
    CalculaDifal(forma, valor, base, n("BASE_CALCULO_ICMS"), n("DIFERENCIAL_ALIQUOTA"), n("ALIQUOTA_ESTADO_ORIGEM"),
                 n("ALIQUOTA_ICMS_INTERNO"), CKLIBERABASEDIF->Checked() ? 1 : 0, n("BASE_DIFERENCIAL_ALIQUOTA"));
    campo(QStringLiteral("VALOR_DIFERENCIAL_ALIQUOTA")).setValue(valor);
    campo(QStringLiteral("BASE_DIFERENCIAL_ALIQUOTA")).setValue(base);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaAbaDifal() {
    const QString cfop = texto(campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO")));
    // Goes by the first digit of the CFOP: "2102" or "3102" shows the tab, "1102" hides it unless
    // `V_CteDifal` is set. The engine opens the fields by another test, the TIPO_NATUREZA of the
    // CFOP table.
    const bool difal = cfop.startsWith(QLatin1Char('2')) || cfop.startsWith(QLatin1Char('3')) || V_CteDifal;
    tbDifal->setEnabled(difal);
    tbDifal->setTabVisible(difal);
}

// ---- the tax fields on show ----

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraImpostos() {
    // Remembered codes and rates as the row stands, so that the exits below find nothing changed.
    sit_trib_Old = sit_trib_New = texto(campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")));
    // With old and new codes equal, the exits run below release no boxes and reset no credit
    // flags, so opening an item keeps the choices saved with it.
    sitTribIPIOld = sitTribIPINew = texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")));
    sit_trib_pis_cofins_old = sit_trib_pis_cofins_new = texto(campo(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")));
    aliq_Old = aliq_New = Numero(campo(QStringLiteral("ICMS")));
    // When the item is only being viewed the remembered values are enough; the rest is for an item
    // that can be edited.
    if (!itemEmEdicao()) return;
    // The boxes come before the exits because they lock or unlock the value fields.
    // CKLIBERABASEDIF has a handler of its own, as the common one does not deal with its column.
    for (ui::DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoPIS, chkLiberadoCOFINS, chkLiberadoISS,
                              CKLIBERABASEDIF, chkLiberadaValorDesoneracao})
        c == CKLIBERABASEDIF ? CKLIBERABASEDIFClick(c) : chkLiberadoICMSClick(c);
    // The ICMS exit comes first: it looks up the tax type that `AtualizaIcmsDestacadoNfe` tests
    // further down.
    DBEdit20Exit(DBEdit20);
    DBEdit38Exit(DBEdit38);
    DBEditCstPisExit(DBEditCstPis);
    MostraPrevidencia();
    AtualizaIcmsDestacadoNfe();
    HabilitaCamposDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, categoriaLigada("POSSUI_REGIME_ESPECIAL") ? 1 : 0,
                              chkLiberadaValorDesoneracao);
    DBEdit45->setEnabled(false);
    // Comes last, when the item's codes are settled, and decides whether the rate-difference tab
    // is shown for this CFOP.
    HabilitaAbaDifal();
}
