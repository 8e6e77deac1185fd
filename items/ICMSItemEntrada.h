#pragma once
// ICMS of a purchase-invoice item as the item screen, the invoice detail and the importers call
// it: reads what the arithmetic needs (the company's country, the invoice's currency, the
// invoice's other items) and leaves the computing to items/CalculoICMS.h.
#include "items/CalculoICMS.h"

#include <QList>

// The item's shares of the invoice discount and expenses, its ICMS base and value.
// Aliquota, Reducao, BaseCalculo and ValorICMS are read and written; the shares are written.
void CalculaICMSItemEntrada(double& Aliquota, double& Reducao, double& BaseCalculo, double DescontoNota,
                            double ValorMercadoria, double TotalProdutos, double DespesasNota, double ValorFrete,
                            double ValorIPIBase, int TipoTributacao, int AjustaRateio, double& DescontoRateado,
                            double& DespesasRateadas, double& ValorICMS, int AtualizaBase, int CalculaValor,
                            double SequencialNota, double SequencialItem, int NaoConsideraDesconto, int ST090,
                            double ICMSDiferido, double ValorDescontoItem, int ModalidadeICMS, double ValorPauta);

// The ICMS base and value of an item whose shares of the invoice discount and expenses are given.
void CalculaICMSComRateio(double& Aliquota, double& Reducao, double& BaseCalculo, double ValorMercadoria, double ValorFrete,
                          double ValorIPIBase, int TipoTributacao, double DescontoRateado, double DespesasRateadas,
                          double& ValorICMS, int AtualizaBase, int CalculaValor, double SequencialNota,
                          int NaoConsideraDesconto, int ST090, double ICMSDiferido, double ValorDescontoItem,
                          int ModalidadeICMS, double ValorPauta);

// The invoice's stored items but one (0: all), by sequence, with their shares as stored.
QList<ItemRateioNota> ItensRateioNota(double SequencialNota, double ExcetoItem);

// The rounding remainder of the shared discount and expenses on the item being typed, as far as
// it is the one that takes it (ColocaRestoRateio over the stored items and this one).
void AjustaDiferencaRateio(double& DescontoItem, double& AcrescimoItem, double SequencialNota, double SequencialItem,
                           double AcrescimoNota, double DescontoNota, double ValorProduto, double TotalProdutos);
