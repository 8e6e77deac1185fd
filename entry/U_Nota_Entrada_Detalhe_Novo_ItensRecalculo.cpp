// The items follow the header: each item's share of the discount and expenses and its ICMS,
// the rounding remainder on the largest items, the cost lines and unit costs; the DIFAL titles of an
// invoice without items.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/ICMSItemEntrada.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

using namespace apoio_formulario;

// Brings the stored items of an entry invoice back in line when its header amounts change.
// RecalculaImpostoItens compares the old_ and new_ header members, writes each item's share and
// ICMS, and then calls AjustaArredondamentoRateio, AtualizaCustoUnitarioItens and the tax line
// step in that order, since each reads what the one before has stored. The item loops here share
// the Q_Item_Entrada cursor, and the unit cost is worked out by the item screen, which is pointed
// at that dataset for the purpose. atualizaDadosCustoMedioUnitario and ExcluiTitulosDifal stand
// apart from this chain.
void TF_Nota_Entrada_Detalhe_Novo::RecalculaImpostoItens() {
    // Expenses are spread in proportion to products plus services, so with both at zero there is
    // nothing to spread them over. An invoice with services only passes this test.
    if (new_despesas_acessorias > 0 && new_total_produtos == 0 && Numero(campo(QStringLiteral("VALOR_SERVICO"))) == 0) {
        ui::MessageDlg(QStringLiteral("Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!"), ui::mtError,
                       ui::mbOK);
        FocaSePuder(DBEdit7);
        core::Abort();
    }
    if (new_total_produtos == old_total_produtos && new_despesas_acessorias == old_despesas_acessorias &&
        new_descontos == old_descontos)
        return;
    // The old amounts are tested as well as the new ones: a discount going from 50 to 0 must still
    // run, or the items would keep their shares of the 50.
    if (new_despesas_acessorias <= 0 && old_despesas_acessorias <= 0 && new_descontos <= 0 && old_descontos <= 0) return;
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // An aggregate without GROUP BY returns one row even for an invoice without items. The MAX is
    // 1 as soon as a single item has been altered by hand.
    auto m = consultas::Abre(QStringLiteral(" SELECT /*PRG #1754*/ MAX(nvl(tributacao_alterada_manual,0)) tributacao_alterada_manual, \n"
                                    "        COUNT(tributacao_alterada_manual) qtd_itens \n   FROM palun_mat.item_entrada \n"
                                    "  WHERE sequencial_nota_entrada = :sequencial_nota_entrada"),
                     {{QStringLiteral("sequencial_nota_entrada"), nota}});
    if (Numero(m->FieldByName(QStringLiteral("qtd_itens"))) <= 0) return;
    // Refusing puts the three amounts back in the header fields and in the new_ members alike.
    // With new_ equal to old_ again, the next call ends at the comparison above instead of asking
    // once more.
    if (Numero(m->FieldByName(QStringLiteral("tributacao_alterada_manual"))) == 1 &&
        ui::MessageDlg(QStringLiteral("Existem tributações que foram alteradas manualmente, devido a essa alteração as tributações serão "
                                      "reprocessadas e as alterações manuais serão perdidas, deseja continuar?"),
                       ui::mtWarning, ui::mbYes | ui::mbNo) != ui::mrYes) {
        campo(QStringLiteral("TOTAL_PRODUTOS")).setValue(old_total_produtos);
        campo(QStringLiteral("Descontos")).setValue(old_descontos);
        campo(QStringLiteral("DESPESAS_ACESSORIAS")).setValue(old_despesas_acessorias);
        new_total_produtos = old_total_produtos;
        new_descontos = old_descontos;
        new_despesas_acessorias = old_despesas_acessorias;
        return;
    }
    // The shares of every item, the remainder and the cost lines in one transaction: an error
    // midway leaves no item recomputed.
    db::Database& base = Q_Item_Entrada->database();
    // The transaction belongs to this method only when none was open on entry. Inside a caller's
    // transaction neither the commit nor the rollback below runs, and the caller decides the
    // outcome.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        abreItens();
        // Taken once, before the loop, so that the shares and the later remainder step work from
        // the same total discount.
        const double desconto = descontoARatear();
        // Services count in the total because their items take shares too.
        // AjustaArredondamentoRateio builds the same sum, and the two must stay equal or the
        // remainder would be measured against another proportion.
        const double totalProdutos = Numero(campo(QStringLiteral("TOTAL_PRODUTOS"))) + Numero(campo(QStringLiteral("VALOR_SERVICO")));
        for (Q_Item_Entrada->First(); !Q_Item_Entrada->Eof(); Q_Item_Entrada->Next()) {
            auto f = [&](const char* c) { return Numero(Q_Item_Entrada->FieldByName(QLatin1String(c))); };
            // The amounts before the calculation are kept apart because the package call further
            // down needs them next to the new ones.
            const double despesasAntes = f("despesas_acessorias"), descontoAntes = f("desconto_nota");
            // These variables go into the calculation with the stored values and come out with the
            // results, which the UPDATE then writes.
            double aliquota = f("ICMS"), reducao = f("REDUCAO_ICMS"), base_ = f("BASE_CALCULO_ICMS"), valorIcms = f("VALOR_ICMS_NFE");
            double descontoItem = descontoAntes, despesaItem = despesasAntes;
            // IPI enters the ICMS base only for an item flagged for it: with VALOR_IPI of 10 and
            // the flag at 0, the calculation receives 0.
            const double ipiBase = f("DESTACA_IPI_BASE_CALCULO_ICMS") == 1 ? f("VALOR_IPI") : 0;
            // The discount and expenses passed here are the totals of the whole invoice, along
            // with the total to divide by. The item's own shares come back in descontoItem and
            // despesaItem.
            CalculaICMSItemEntrada(aliquota, reducao, base_, desconto, f("VALOR_MERCADORIA"), totalProdutos,
                                   Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS"))), f("VALOR_FRETE"), ipiBase,
                                   static_cast<int>(f("codigo_tipo_tributacao")), 0, descontoItem, despesaItem, valorIcms, 1, 1,
                                   Numero(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))), f("SEQUENCIAL_ITEM_ENTRADA"),
                                   static_cast<int>(f("NAO_CONSIDERA_DESCONTO")), 0, 0, 0, 0, 0);
            const core::Variant item = Q_Item_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value();
            // acrescimo_nota and despesas_acessorias take the same parameter and so hold the same
            // amount. The manual flag returns to 0 because the values typed by hand have just been
            // replaced, and the liberado flags are cleared since they belonged to the previous
            // amounts.
            consultas::Executa(QStringLiteral("BEGIN UPDATE palun_mat.item_entrada SET despesas_acessorias = :despesas_acessorias, "
                                        "acrescimo_nota = :despesas_acessorias, icms = :icms, reducao_icms = :reducao_icms, "
                                        "base_calculo_icms = :base_calculo_icms, valor_icms_nfe = :valor_icms_nfe, "
                                        "tributacao_alterada_manual = :tributacao_alterada_manual, desconto_nota = :desconto_nota, "
                                        "liberado_valor_icms_nfe = 0, liberado_valor_ipi_nfe = 0, liberado_valor_pis_nfe = 0, "
                                        "liberado_valor_cofins_nfe = 0, liberado_valor_iss = 0 "
                                        "WHERE sequencial_item_entrada = :sequencial_item_entrada; END;"),
                         {{QStringLiteral("despesas_acessorias"), despesaItem},
                          {QStringLiteral("icms"), aliquota},
                          {QStringLiteral("reducao_icms"), reducao},
                          {QStringLiteral("base_calculo_icms"), base_},
                          {QStringLiteral("valor_icms_nfe"), valorIcms},
                          {QStringLiteral("tributacao_alterada_manual"), 0},
                          {QStringLiteral("desconto_nota"), descontoItem},
                          {QStringLiteral("sequencial_item_entrada"), item}});
            // Runs after the UPDATE, when the row no longer holds the former amounts, which is why
            // old and new are both passed.
            consultas::Executa(QStringLiteral("BEGIN\n PALUN_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(:SEQUENCIAL_ITEM_ENTRADA, "
                                        ":OLD_DESCONTO_NOTA, :OLD_DESPESAS_ACESSORIAS, :NEW_DESCONTO_NOTA, :NEW_DESPESAS_ACESSORIAS); \nEND;"),
                         {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item},
                          {QStringLiteral("OLD_DESCONTO_NOTA"), descontoAntes},
                          {QStringLiteral("OLD_DESPESAS_ACESSORIAS"), despesasAntes},
                          {QStringLiteral("NEW_DESCONTO_NOTA"), descontoItem},
                          {QStringLiteral("NEW_DESPESAS_ACESSORIAS"), despesaItem}});
        }
        // Has to wait for the end of the loop, as the remainder is known only once the shares are
        // all stored: 100.00 over three equal items gives 33.33 each, 99.99 in total, and leaves
        // 0.01 to place.
        AjustaArredondamentoRateio(Numero(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))),
                                   Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS"))), desconto);
        // Comes after the remainder so that the unit cost is taken from the final shares.
        AtualizaCustoUnitarioItens();
        // "Processar": the automatic tax lines from the recomputed items, in the same transaction.
        RegeneraTributacao(nota);
        if (propria && base.InTransaction()) base.Commit();
    } catch (...) {
        // The error goes on to the caller after the rollback. The old_ members have not been
        // touched yet, so a new attempt still sees the difference and does not leave at the first
        // comparison.
        if (propria && base.InTransaction()) base.Rollback();
        throw;
    }
    // The updates went straight to the table, so the dataset is opened again to show the new
    // values.
    abreItens();
    AtualizaTributacao(b_gera_tributacao);
    // From here on the amounts just applied are the reference, and a second call without further
    // changes does nothing.
    old_total_produtos = new_total_produtos;
    old_descontos = new_descontos;
    old_despesas_acessorias = new_despesas_acessorias;
}

// Header and item discounts exclude each other. With a header discount of 50 and no discount on
// the items the result is 50; if the items already carry 20 of their own, the result is 0 and not
// 30. An invoice without items sums to 0 through the nvl.
double TF_Nota_Entrada_Detalhe_Novo::descontoARatear() {
    const double descontoItens =
        Numero(consultas::Abre(QStringLiteral("select nvl(sum(valor_desconto_item),0) desc_item from palun_mat.item_entrada "
                                              "where sequencial_nota_entrada = :sequencial_nota_entrada"),
                               {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}})
                   ->Fields(0));
    return descontoItens == 0 ? Numero(campo(QStringLiteral("DESCONTOS"))) : 0.0;
}

// Expects the shares to be stored already. It reads them, lets ColocaRestoRateio place the
// remainder on a copy, and writes only the items whose share moved, redoing the ICMS and the cost
// line of each. It opens no transaction itself, so its statements stand or fall with the caller's.
void TF_Nota_Entrada_Detalhe_Novo::AjustaArredondamentoRateio(double SequencialNotaEntrada, double DespesasAcessorias,
                                                              double Descontos) {
    // The header as typed: its products total may not be stored yet.
    const double totalProdutos = Numero(campo(QStringLiteral("TOTAL_PRODUTOS"))) + Numero(campo(QStringLiteral("VALOR_SERVICO")));
    const QList<ItemRateioNota> antes = ItensRateioNota(SequencialNotaEntrada, 0);
    // Both lists are compared position by position below, so ColocaRestoRateio must keep the order
    // and the number of items.
    QList<ItemRateioNota> depois = antes;
    ColocaRestoRateio(depois, totalProdutos, Descontos, DespesasAcessorias);
    for (qsizetype k = 0; k < depois.size(); ++k) {
        // Rounding to cents removes the noise of binary subtraction: 33.34 minus 33.33 becomes
        // exactly the 0.01 to store, and a stray difference far below a cent becomes 0, so the
        // item is skipped.
        const double diferencaDesconto = core::RoundHalfAway(depois[k].desconto - antes[k].desconto, 2);
        const double diferencaAcrescimo = core::RoundHalfAway(depois[k].despesas - antes[k].despesas, 2);
        if (diferencaDesconto == 0 && diferencaAcrescimo == 0) continue;
        const double ajustado = depois[k].sequencial;
        // The difference is added to what is stored. SQL evaluates the right-hand sides with the
        // values from before the update, so with expenses of 33.33 and a difference of 0.01 both
        // expense columns end at 33.34.
        consultas::Executa(QStringLiteral("Begin \nUpdate palun_mat.item_entrada \n   set desconto_nota  = nvl(desconto_nota,0) + :diferenca_desconto, \n"
                                    "       acrescimo_nota = nvl(despesas_acessorias,0) + :diferenca_acrescimo, \n"
                                    "       despesas_acessorias = nvl(despesas_acessorias,0) + :diferenca_acrescimo \n"
                                    " where sequencial_item_entrada = :sequencial_item_entrada \n"
                                    "   and sequencial_nota_entrada = :sequencial_nota_entrada; \nEnd; "),
                     {{QStringLiteral("diferenca_desconto"), diferencaDesconto},
                      {QStringLiteral("diferenca_acrescimo"), diferencaAcrescimo},
                      {QStringLiteral("sequencial_item_entrada"), ajustado},
                      {QStringLiteral("sequencial_nota_entrada"), SequencialNotaEntrada}});
        // Its ICMS with the shares it now has, as the recomputation gives the others; a base or
        // value typed by hand stays.
        auto i = consultas::Abre(QStringLiteral("SELECT i.icms, i.reducao_icms, i.base_calculo_icms, i.valor_icms_nfe, i.valor_mercadoria, "
                                                "i.valor_frete, i.valor_ipi, i.destaca_ipi_base_calculo_icms, i.nao_considera_desconto, "
                                                "i.tributacao_alterada_manual, i.liberado_valor_icms_nfe, st.codigo_tipo_tributacao "
                                                "FROM palun_mat.item_entrada i LEFT JOIN palun_fis.situacao_tributaria st "
                                                "ON st.codigo_situacao_tributaria = i.codigo_situacao_tributaria "
                                                "WHERE i.sequencial_item_entrada = :item"),
                                 {{QStringLiteral("item"), ajustado}});
        // The LEFT JOIN keeps an item whose tax situation has no match, so its ICMS is recomputed
        // as well.
        if (!i->IsEmpty()) {
            auto f = [&](const char* c) { return Numero(i->FieldByName(QLatin1String(c))); };
            double aliquota = f("icms"), reducao = f("reducao_icms"), base_ = f("base_calculo_icms"), valorIcms = f("valor_icms_nfe");
            // The shares are final here, so they are passed as they stand, without the invoice
            // totals. When the call comes from RecalculaImpostoItens the manual flag has just been
            // set to 0.
            CalculaICMSComRateio(aliquota, reducao, base_, f("valor_mercadoria"), f("valor_frete"),
                                 f("destaca_ipi_base_calculo_icms") == 1 ? f("valor_ipi") : 0,
                                 static_cast<int>(f("codigo_tipo_tributacao")), depois[k].desconto, depois[k].despesas, valorIcms,
                                 f("tributacao_alterada_manual") == 1 ? 0 : 1, 1, SequencialNotaEntrada,
                                 static_cast<int>(f("nao_considera_desconto")), 0, 0, 0, 0, 0);
            // A released ICMS value is put back after the calculation, while the rate, reduction
            // and base still take the calculated results.
            if (f("liberado_valor_icms_nfe") == 1) valorIcms = f("valor_icms_nfe");
            consultas::Executa(QStringLiteral("UPDATE palun_mat.item_entrada SET icms = :icms, reducao_icms = :reducao_icms, "
                                              "base_calculo_icms = :base_calculo_icms, valor_icms_nfe = :valor_icms_nfe "
                                              "WHERE sequencial_item_entrada = :sequencial_item_entrada"),
                               {{QStringLiteral("icms"), aliquota},
                                {QStringLiteral("reducao_icms"), reducao},
                                {QStringLiteral("base_calculo_icms"), base_},
                                {QStringLiteral("valor_icms_nfe"), valorIcms},
                                {QStringLiteral("sequencial_item_entrada"), ajustado}});
        }
        auto o = consultas::Abre(QStringLiteral("SELECT (I.VALOR_TOTAL + NVL(I.DESPESAS_ACESSORIAS, 0) - NVL(I.DESCONTO_NOTA, 0) + "
                                        "NVL(I.VALOR_ICMS_ST_RETIDO, 0)) - SUM(O.VALOR) DIFERENCA, MAX(O.ID_OBJETO_CUSTO_ITEM_ENTRADA) ID "
                                        "FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, PALUN_MAT.ITEM_ENTRADA I "
                                        "WHERE O.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                                        "AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO AND I.SEQUENCIAL_ITEM_ENTRADA = :P_SEQUENCIAL_ITEM_ENTRADA "
                                        "GROUP BY I.SEQUENCIAL_ITEM_ENTRADA, I.VALOR_TOTAL, I.DESPESAS_ACESSORIAS, I.DESCONTO_NOTA, "
                                        "I.VALOR_ICMS_ST_RETIDO HAVING(I.VALOR_TOTAL + NVL(I.DESPESAS_ACESSORIAS, 0) - "
                                        "NVL(I.DESCONTO_NOTA, 0)) <> SUM(O.VALOR)"),
                         {{QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), ajustado}});
        // The whole difference goes to a single cost line, the one with the highest id. For an
        // item of 100.00 with 33.34 of expenses, no discount and no retained ST, lines adding up
        // to 133.33 give 0.01 to that line. An item without cost lines returns no row and is left
        // alone.
        if (!o->IsEmpty() && Numero(o->Fields(0)) != 0)
            consultas::Executa(QStringLiteral("Begin \nUPDATE PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA o \n   SET o.valor = o.valor + :diferenca \n"
                                        " WHERE o.id_objeto_custo_item_entrada = :id_objeto_custo_item_entrada; \nEND; "),
                         {{QStringLiteral("diferenca"), Numero(o->Fields(0))}, {QStringLiteral("id_objeto_custo_item_entrada"), o->Fields(1).Value()}});
    }
}

// Borrows Valor_Unitario from the item screen, so that form must already exist. Each row is put in
// edit state only to receive the result, which is then saved by a separate UPDATE of that one
// column.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaCustoUnitarioItens() {
    // Per item, with the credits the item screen takes: the same cost whether the header
    // amounts were typed before the items or after them.
    abreItens();
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    db::Query* principal = tela.MainTable;
    // The screen is shared, so its own table has to come back even when a row fails and the
    // exception leaves this method.
    core::ScopeGuard volta([&] { tela.MainTable = principal; });
    tela.MainTable = Q_Item_Entrada.get();
    for (Q_Item_Entrada->First(); !Q_Item_Entrada->Eof(); Q_Item_Entrada->Next()) {
        Q_Item_Entrada->Edit();
        tela.Valor_Unitario(&tela);
        // Read before the Cancel, which discards the edited values. Cancelling also keeps other
        // fields changed by the calculation out of the table.
        const core::Variant unitario = Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_UNITARIO")).Value();
        const core::Variant item = Q_Item_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value();
        Q_Item_Entrada->Cancel();
        consultas::Executa(QStringLiteral(" UPDATE PALUN_MAT.ITEM_ENTRADA \n    SET VALOR_UNITARIO = :VALOR_UNITARIO \n"
                                          "  WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA "),
                           {{QStringLiteral("VALOR_UNITARIO"), unitario}, {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item}});
    }
}

// Decides from one item, the row the dataset stands on once opened, whether the unit costs of all
// items are recalculated. IPI, ICMS and PIS are looked up in turn, and each lookup runs only if
// the ones before did not already call for it.
void TF_Nota_Entrada_Detalhe_Novo::atualizaDadosCustoMedioUnitario() {
    abreItens();
    if (Q_Item_Entrada->IsEmpty()) return;
    auto f = [&](const char* c) { return Q_Item_Entrada->FieldByName(QLatin1String(c)).AsString(); };
    auto tipo = [](const QString& tabela, const QString& chave, const QString& codigo, const QString& colunas) {
        return consultas::Abre(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :C").arg(colunas, tabela, chave), {{QStringLiteral("C"), codigo}});
    };
    auto ipi = tipo(QStringLiteral("PALUN_FIS.SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("CODIGO_SITUACAO_IPI"), f("SITUACAO_TRIBUTARIA_IPI"),
                    QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
    // A situation code that is not found counts as a reason to recalculate. The emptiness test
    // also comes first so that no field is read from an empty result.
    bool recalcula = ipi->IsEmpty() || Numero(ipi->Fields(0)) == 1;
    if (!recalcula) {
        auto icms = tipo(QStringLiteral("PALUN_FIS.SITUACAO_TRIBUTARIA"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"),
                         f("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA"));
        // For ICMS, tax substitution is enough by itself, whatever the type of taxation.
        recalcula = icms->IsEmpty() || Numero(icms->Fields(0)) == 1 || Numero(icms->Fields(1)) == 1;
    }
    if (!recalcula) {
        auto pis = tipo(QStringLiteral("PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"), QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"),
                        f("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO"));
        // Type 1 does not count when it is taxed at a zero rate. With IPI and ICMS both giving no
        // reason, a PIS of type 1 with that mark at 1 ends the method without touching an item.
        recalcula = pis->IsEmpty() || (Numero(pis->Fields(0)) == 1 && Numero(pis->Fields(1)) != 1);
    }
    if (!recalcula) return;
    abreItens();
    solicita_boletim_ocorrencia = 0;
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    tela.MainTable = Q_Item_Entrada.get();
    for (Q_Item_Entrada->First(); !Q_Item_Entrada->Eof(); Q_Item_Entrada->Next()) {
        Q_Item_Entrada->Edit();
        tela.Valor_Unitario(&tela);
        // Here the edited row itself is saved, with whatever Valor_Unitario changed in it, unlike
        // the single column written by AtualizaCustoUnitarioItens.
        Q_Item_Entrada->Post();
    }
}

// Acts only for a company whose parameter is 1; an unset one reads as 0 and its titles stay. The
// titles are found through the invoice's tax lines, so those lines must still exist when this
// runs: once they are deleted the subquery finds nothing and the titles remain. A null paid amount
// counts as unpaid.
void TF_Nota_Entrada_Detalhe_Novo::ExcluiTitulosDifal(double CodigoEmpresa, double SequencialNotaEntrada) {
    const double gera = core::VarToStr(BuscaCampo(QStringLiteral("palun_mat.parametro_materiais pm"),
                                                  QStringLiteral("nvl(pm.gerar_titulo_pagar_difal,0)"), QStringLiteral("pm.codigo_empresa"),
                                                  {}, CodigoEmpresa))
                            .toDouble();
    if (gera != 1) return;
    // A title already paid, even in part, stays: only unpaid DIFAL titles go.
    consultas::Executa(QStringLiteral("DELETE FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = :nota AND NVL(valor_pago,0) = 0 "
                                "AND sequencial_tributacao_entrada IN (SELECT t.sequencial_tributacao_entrada FROM "
                                "palun_mat.tributacao_entrada t WHERE t.sequencial_nota_entrada = :nota AND t.codigo_tipo_tributacao = 4 "
                                "AND t.diferencial_aliquota IS NOT NULL AND t.codigo_tipo_imposto = 1)"),
                 {{QStringLiteral("nota"), SequencialNotaEntrada}});
}
