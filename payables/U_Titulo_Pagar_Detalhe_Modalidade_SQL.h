#pragma once
// The SQL texts of the payment modality form.
#include <QString>

namespace modalidade_sql {

extern const QString ParametroPerifericos;
extern const QString EmpresaLocal;
extern const QString ModalidadePagFor;
extern const QString FinalidadeDocPagto;
extern const QString CompTipoServicoPagto;
extern const QString FinalidadeTedPagto;
extern const QString LayoutCorte;
extern const QString LayoutGrade;
extern const QString TipoCodBarPadrao;
extern const QString DescricaoTipoCodBar;
extern const QString NomeBanco;
extern const QString BancoPagamento;
extern const QString BancoFornecedorPadrao;
extern const QString PesquisaBanco;
extern const QString PesquisaBancoPagamento;
extern const QString PesquisaTipoCodBar;
extern const QString PesquisaPagamentoInss;
extern const QString PagamentoInss;
extern const QString AtualizaContaFornecedor;
extern const QString AtualizaPixFornecedor;

// The social-security payment codes with their document type, and Citibank's branches.
QString TiposDocumentoGps();
QString FiliaisCitiBank();

}  // namespace modalidade_sql
