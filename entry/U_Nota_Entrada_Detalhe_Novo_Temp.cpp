/*
 * Supplies bodies for the handlers of the invoice detail form. Showing, closing, saving and
 * starting a new record pass straight on to TF_DetailGrid2 with the same arguments, so the base
 * class decides what happens. The lookup, exit, date and page handlers have empty bodies and leave
 * the form as it is, and validar_emissao_compra answers false whatever the form holds.
 */
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
void TF_Nota_Entrada_Detalhe_Novo::FormShow(QObject* s) { TF_DetailGrid2::FormShow(s); }
void TF_Nota_Entrada_Detalhe_Novo::FormClose(QObject* s, ui::TCloseAction& a) { TF_DetailGrid2::FormClose(s, a); }
bool TF_Nota_Entrada_Detalhe_Novo::validar_emissao_compra() { return false; }
void TF_Nota_Entrada_Detalhe_Novo::b_empresaClick(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::DBEdit5Exit(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::DBEdit11Exit(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::b_moedaClick(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::DBEdit31Exit(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::SpeedButton7Click(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::DBEdit16Exit(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Enter(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Exit(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::dbDataEmissaoEnter(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::ativaDesativaTela(bool) {}
void TF_Nota_Entrada_Detalhe_Novo::habilitaDesabilitaCampos() {}
void TF_Nota_Entrada_Detalhe_Novo::exibePageControlInferior() {}
void TF_Nota_Entrada_Detalhe_Novo::PageControl1Change(QObject*) {}
void TF_Nota_Entrada_Detalhe_Novo::B_GravaClick(QObject* s) { TF_DetailGrid2::B_GravaClick(s); }
void TF_Nota_Entrada_Detalhe_Novo::B_NovoClick(QObject* s) { TF_DetailGrid2::B_NovoClick(s); }
void TF_Nota_Entrada_Detalhe_Novo::ligaEventos() {}
// The control is dereferenced untested, so it must exist; the button is handed over as given.
void TF_Nota_Entrada_Detalhe_Novo::ligaBusca(ui::Control* e, ui::SpeedButton* b) { e->setSearchButton(b); }
