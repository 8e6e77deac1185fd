// Placeholders of the header rules until their units land: the life cycle calls these.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

void TF_Nota_Entrada_Detalhe_Novo::ligaRegrasCabecalho() {}
void TF_Nota_Entrada_Detalhe_Novo::DBEdit28Exit(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFeExit(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::AtualizaAbaEnergia() {}
void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(int) {}
void TF_Nota_Entrada_Detalhe_Novo::AtualizaCamposTransparentes() {}
void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeRural() {}
void TF_Nota_Entrada_Detalhe_Novo::ExibePlaca(bool) {}
bool TF_Nota_Entrada_Detalhe_Novo::UtilizaRegraFinanceira() { return false; }
