/*
 * Declares the SQL texts of the bank registry screens. They are objects built at program start, so
 * another unit's static initialiser must not read them.
 */
#pragma once
// Statements of the bank registry screens.
#include <QString>

namespace banco_sql {

extern const QString Banco, BancoInclusao, BancoAlteracao, BancoExclusao;
extern const QString TipoCodBar, TipoCodBarInclusao, TipoCodBarAlteracao, TipoCodBarExclusao;
// ProdutosNaoVinculados is searched with its :CODIGO_BANCO marker replaced in the text, so the
// marker has to keep that spelling.
extern const QString ProdutoFinanceiro, ProdutoFinanceiroInclusao, ProdutoFinanceiroExclusao, ProdutosNaoVinculados;
extern const QString HistConcBanco, HistConcBancoInclusao, HistConcBancoAlteracao, HistConcBancoExclusao;
extern const QString Homologacao, OutroCodigoBarraPadrao, ContaCamposTipo, ExcluiCamposTipo;
extern const QString HistoricoDaEspecie, PesquisaHistorico;
extern const QString ConfigBoleto, ConfigBoletoInclusao, ConfigBoletoAlteracao, ConfigBoletoExclusao;
extern const QString ProximaOrdem, CampoDaModalidade, PesquisaCampo;
extern const QString PesquisaBanco, CopiaTipoCodBar;

}  // namespace banco_sql
