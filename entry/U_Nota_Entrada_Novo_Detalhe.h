#pragma once
// The invoice detail as the list and its record rules use it: the form that edits the list's
// current row, its controls found by name, and the few answers of its own state the rules read.
// Before the detail exists (and after it is freed) the answers are neutral and the rules that
// focus or enable the detail's controls do nothing.
#include "platform/core/Variant.h"

#include <QString>

class QWidget;
class TF_DetailGrid2;
class TF_Nota_Entrada_Novo;

namespace detalhe_nota_entrada {

// Creates F_Nota_Entrada_Detalhe_Novo owned by the list and bound to its data source.
TF_DetailGrid2* Cria(TF_Nota_Entrada_Novo& lista);
void Libera();
TF_DetailGrid2* Detalhe();
// A control of the detail by name, or nullptr.
QWidget* Controle(const QString& nome);
// The detail is on screen (a user is editing through it).
bool NaTela();

void HabilitaFornecedorOuCliente(int Devolucao);
bool ValidarEmissaoCompra();
QString ErroChaveAcessoSefaz();
int NfeProdutorRural();
int PlanoContasUnificado();
// The account of a budget line for the invoice's company or its head office, as the detail's
// verifica_conta_contabil reads it (which also fills or clears the header's cost object).
struct TContaContabil {
    bool Existe = false;
    int PossuiObjetoCusto = 0, PossuiCentroCusto = 0;
    core::Variant CodigoContaContabil;
};
TContaContabil VerificaContaContabil(const core::Variant& CodigoEmpenho);
int ContratoDespesa();
bool ValidaOrdemCompraAnimais();
// Caption of the detail's close button ("&Fechar Nota" or "&Reabrir Nota"); empty without detail.
QString CaptionConferirNota();
// The situation of the NF-e the company issued for the invoice ("C" cancelled, "D" when there is
// none); empty without detail.
QString RetornaSituacaoNfe(double SequencialNota);

}  // namespace detalhe_nota_entrada
