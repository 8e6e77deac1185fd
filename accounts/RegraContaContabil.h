#pragma once
// The account rule every cost-distribution window shares (an invoice item's lines, a payable
// title's cost rows, an invoice's cost lines): which commitments ("empenho", or ledger accounts
// under the unified chart) a window offers and accepts in each of the three account regimes,
// which cost objects go with them, the account's row for a company, and verifica_conta_contabil,
// which fills, unlocks or clears a row's cost object by what its account takes.
#include "platform/core/Variant.h"

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

class QWidget;
namespace db {
class DataSet;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
}  // namespace ui

namespace regra_conta {

enum class Regime {
    AplicacaoDireta,  // the item's "Aplicação Direta": the accounts of its material group
    PlanoUnificado,   // ledger accounts of the company (plano_contas_unificado = 1)
    Funcionario,      // commitments linked to the company through a cost object of the user
};

// How the statement narrows the accounts.
enum class Busca {
    Codigo,   // one account: :codigo_empenho (an account check)
    Palavra,  // the description like :wordsearch (first-generation lookup)
    Todas,    // every account offered (second-generation lookup, which searches itself)
};

struct Filtro {
    Regime regime = Regime::Funcionario;
    Busca busca = Busca::Codigo;
    // The invoice's referenced-invoice mode (1 accounts used by the cost lines of related
    // invoices, 2 the stock expense account of the material's group; anything else: none).
    // Needs :sequencial_nota_entrada, and :codigo_material for 2 when doItem.
    int referenciada = 0;
    bool doItem = true;            // mode 2: the group of the item's material, else of any of the invoice's
    bool matrizNoGrupo = false;    // mode 2 also matches the head company of the company
    bool contaDoGrupo = false;     // unified: the ledger account in the commitment's own group
    bool tipoGrupoDireta = false;  // direct application: the commitment's group of type 'D' or 'I'
    bool semTipoGrupo = false;     // unified: no group-type condition on the commitment
    QString programa;              // the program mark, e.g. "/*PRG# 5049*/"
};

// Columns "Descrição" (the description) and the code ("Conta Contábil", or "Código Empenho" in the
// employee regime), in that order; parameters :codigo_empresa and those the filter names.
QString SqlContas(const Filtro& filtro);

// The cost objects a user may take for an account: active, of the current database user;
// outside the unified chart linked to :codigo_empenho for :codigo_empresa in EMPENHO_CONTA; with
// restritoConta, one of those tied to :codigo_conta_contabil. Columns "Descrição", "Código".
QString SqlObjetosCusto(bool unificado, bool restritoConta, Busca busca, const QString& programa);

// The referenced-invoice restriction of the filter on a ledger-account key column (empty when the
// filter's mode asks for none).
QString SqlReferenciadas(const Filtro& filtro, const QString& coluna);

// The ledger account a cost line of a commitment posts to, first found first: the commitment's own
// account; when it has none, the account PALUN_FIN.PROCURA_CONTA_EMPENHO gives for the company and
// the cost object the commitment is linked to in EMPENHO_CONTA; the account whose number is the
// commitment's code; each of the company or its head company, restricted by the filter's
// referenced-invoice mode. Columns conta, codigo_conta_contabil, descricao; parameters
// :codigo_empenho, :codigo_empresa, :codigo_objeto_custo and those the filter names.
QString SqlConsultaConta(const Filtro& filtro);

// The active ledger accounts of the last level of :codigo_empresa or its head company, with the
// filter's referenced-invoice restriction: columns "Conta", "Descrição", by account; for
// Busca::Codigo the account :conta, columns codigo_conta_contabil, descricao.
QString SqlContasContabeis(const Filtro& filtro);

// The account's row for a commitment and a company (the company's own account, else its head
// company's): codigo_empenho, possui_centro_custo, possui_objeto_custo (the number of cost
// objects tied to the ledger account), codigo_objeto_custo and descricao (that object when there
// is exactly one), codigo_conta_contabil, conta. Parameters :codigo_empenho, :codigo_empresa.
QString SqlContaContabil(const QString& programa);

// The account rule: reopens Q_ContaContabil for the account and the company, puts the row in
// edit when it is in neither edit nor insert, then by the account: one cost object with a cost
// centre fills the row's CODIGO_OBJETO_CUSTO and DESCRICAO_OBJETO_CUSTO and locks the cost-object
// edit and button; a cost centre otherwise unlocks them (only when libera); no cost centre, or no
// account, clears both columns and locks. Q_ContaContabil stays open on the account's row. With
// preenche false the row's cost object is left as it is (only the locks follow the account).
void verifica_conta_contabil(db::Query& Q_ContaContabil, db::DataSet& linha, const core::Variant& codigo_empenho, const core::Variant& empresa,
                             ui::DBEdit* editObjeto, QWidget* botaoObjeto, bool libera, bool preenche = true);

// A statement of this unit opened on Data_Base with the values whose names it holds (the others
// are left out, so one list of values serves every regime's text).
using Valores = std::initializer_list<std::pair<QString, core::Variant>>;
std::unique_ptr<db::Query> Abre(const QString& sql, Valores valores);
std::unique_ptr<db::Query> Abre(const QString& sql, const QList<QPair<QString, core::Variant>>& valores);

// The lookups every cost-distribution window opens (second-generation search by word over the
// description, the code as result); Null when nothing was chosen.
core::Variant PesquisaConta(const Filtro& filtro, const QList<QPair<QString, core::Variant>>& valores);
core::Variant PesquisaObjetoCusto(bool unificado, bool restritoConta, const QString& programa,
                                  const QList<QPair<QString, core::Variant>>& valores);

// The account check of every window: the description of the accepted account (:codigo_empenho),
// else the warning of the regime and a silent abort (focus on the account edit when given).
core::Variant ContaAceita(const Filtro& filtro, const QList<QPair<QString, core::Variant>>& valores, QWidget* foco = nullptr);

// What the last verifica_conta_contabil found (0 when no account row).
double PossuiObjetoCusto(db::Query& Q_ContaContabil);
double PossuiCentroCusto(db::Query& Q_ContaContabil);

}  // namespace regra_conta
