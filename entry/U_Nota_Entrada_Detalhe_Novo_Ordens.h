#pragma once
// Statements of the purchase orders delivered with an invoice, shared by the detail and the
// order dialog. The supplier family is bound as :fornecedor, the invoice's emission date as
// :data_emissao.
#include <QString>

namespace ordens_compra {

// The open, sent and approved orders of the family and company (:codigo_empresa) not tied to an
// invoice that is still open, one row per order.
QString SQLPesquisaOrdem();
// The open items of the order whose document number is :numero_ordem (blanks around it ignored).
QString SQLNumeroOrdem();
// The order (:numero_ordem) of the family, whatever its state, with its payment term.
QString SQLOrdemFamilia();
// The invoice's delivered orders (:SEQUENCIAL_NOTA_ENTRADA) with their order's columns and payment term.
QString SQLOrdensEntregues();
// Discounts, IPI, expenses, goods and services of the order :ano / :ordem.
QString SQLTotaisOrdem();
// The material :codigo_material on an order delivered with the invoice :sequencial_nota_entrada.
QString SQLMaterialNasOrdens();
// The items of that material on those orders, with their values and what is still to come.
QString SQLItensOrdemCompra();
// Every invoice delivered against the order :ANO_ORDEM_COMPRA / :NUMERO_ORDEM_COMPRA, with its
// item of :CODIGO_MATERIAL, the latest number first.
QString SQLNotasItemOrdem();

}  // namespace ordens_compra
