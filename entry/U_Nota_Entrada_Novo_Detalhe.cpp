/*
 * Keeps callers of the invoice detail away from its form class: they ask through free functions,
 * and the only shared state is the global pointer F_Nota_Entrada_Detalhe_Novo. Cria sets that
 * pointer and Libera clears it. The functions in between test it on each call, so they can be
 * called before, during or after the detail's life. Controls are reached by object name through
 * Controle.
 */
#include "entry/U_Nota_Entrada_Novo_Detalhe.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/StdControls.h"

namespace detalhe_nota_entrada {

TF_DetailGrid2* Cria(TF_Nota_Entrada_Novo& lista) {
    F_Nota_Entrada_Detalhe_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Novo>(&lista);
    F_Nota_Entrada_Detalhe_Novo->LigaDadosLista(lista.DS_Nota_Entrada);
    // Its row is always the list's: the header rules ask the detail also when it is not shown.
    F_Nota_Entrada_Detalhe_Novo->MainTable = lista.Q_Nota_Entrada;
    return F_Nota_Entrada_Detalhe_Novo;
}

void Libera() {
    // The variable is cleared before the form is freed, so code that runs during the destruction
    // already finds no detail. A second call finds null and does nothing.
    TF_Nota_Entrada_Detalhe_Novo* d = F_Nota_Entrada_Detalhe_Novo;
    F_Nota_Entrada_Detalhe_Novo = nullptr;
    if (d) ui::Free(d);
}

TF_DetailGrid2* Detalhe() { return F_Nota_Entrada_Detalhe_Novo; }

void HabilitaFornecedorOuCliente(int Devolucao) {
    if (F_Nota_Entrada_Detalhe_Novo) F_Nota_Entrada_Detalhe_Novo->HabilitaFornecedorOuCliente(Devolucao);
}
bool ValidarEmissaoCompra() { return F_Nota_Entrada_Detalhe_Novo && F_Nota_Entrada_Detalhe_Novo->validar_emissao_compra(); }
QString ErroChaveAcessoSefaz() { return F_Nota_Entrada_Detalhe_Novo ? F_Nota_Entrada_Detalhe_Novo->ErroChaveAcessoSefaz : QString(); }
int NfeProdutorRural() { return F_Nota_Entrada_Detalhe_Novo ? F_Nota_Entrada_Detalhe_Novo->vNFE_Produtor_Rural : 0; }
int PlanoContasUnificado() { return F_Nota_Entrada_Detalhe_Novo ? F_Nota_Entrada_Detalhe_Novo->plano_contas_unificado : 0; }
TContaContabil VerificaContaContabil(const core::Variant& CodigoEmpenho) {
    TContaContabil conta;
    if (!F_Nota_Entrada_Detalhe_Novo) return conta;
    // Has to run first: it loads Q_ContaContabil, from which the answer is copied. No row returns
    // the struct as built, with Existe false and both flags 0.
    F_Nota_Entrada_Detalhe_Novo->verifica_conta_contabil(CodigoEmpenho);
    db::Query& q = *F_Nota_Entrada_Detalhe_Novo->Q_ContaContabil;
    if (q.IsEmpty()) return conta;
    conta.Existe = true;
    conta.PossuiObjetoCusto = int(q.FieldByName(QStringLiteral("possui_objeto_custo")).AsInteger());
    conta.PossuiCentroCusto = int(q.FieldByName(QStringLiteral("possui_centro_custo")).AsInteger());
    conta.CodigoContaContabil = q.FieldByName(QStringLiteral("codigo_conta_contabil")).Value();
    return conta;
}
int ContratoDespesa() { return F_Nota_Entrada_Detalhe_Novo ? F_Nota_Entrada_Detalhe_Novo->contrato_despesa : 0; }
bool ValidaOrdemCompraAnimais() {
    return F_Nota_Entrada_Detalhe_Novo && F_Nota_Entrada_Detalhe_Novo->valida_ordem_compra_animais;
}

QWidget* Controle(const QString& nome) {
    TF_DetailGrid2* d = Detalhe();
    return d ? d->findChild<QWidget*>(nome) : nullptr;
}

bool NaTela() {
    TF_DetailGrid2* d = Detalhe();
    return d && d->Showing();
}

QString CaptionConferirNota() {
    // The cast gives null both when the control is absent and when it is not a SpeedButton, so
    // either case ends in an empty caption.
    auto* b = qobject_cast<ui::SpeedButton*>(Controle(QStringLiteral("b_conferir_nota")));
    return b ? b->Caption() : QString();
}

QString RetornaSituacaoNfe(double SequencialNota) {
    QString situacao;
    if (F_Nota_Entrada_Detalhe_Novo) F_Nota_Entrada_Detalhe_Novo->retornaSituacaoNfe(situacao, SequencialNota);
    return situacao;
}

}  // namespace detalhe_nota_entrada
