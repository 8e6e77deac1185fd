#pragma once
// The SQL texts of the payment modality form.
#include <QString>
#include <QStringList>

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

// The stored columns of a modality row, in the order of the insert statement.
const QStringList& ColunasTituloModalidade();
// The title detail's rows of one title (parameter SEQUENCIAL_TITULO_PAGAR), with the payee's
// account falling back to the supplier's and to its entity's first active account, the names
// beside the codes, the title's totals and the typed line in four blocks; and its statements.
QString TituloModalidade();
QString InsereTituloModalidade();
QString AlteraTituloModalidade();
extern const QString ExcluiTituloModalidade;
extern const QString TotalModalidade;
extern const QString TipoContaFornecedor;

// The social-security payment codes with their document type, and Citibank's branches.
QString TiposDocumentoGps();
QString FiliaisCitiBank();

}  // namespace modalidade_sql
