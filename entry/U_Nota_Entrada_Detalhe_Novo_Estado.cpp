// What may be changed in the invoice, by its situation, by its origin (imported from an XML
// document or typed) and by whether items or payables exist.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "frame/U_Global_Library.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

namespace {

void habilita(std::initializer_list<QWidget*> controles, bool sim) {
    for (QWidget* w : controles) w->setEnabled(sim);
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::ativaDesativaTela(bool status) {
    const QString sit = situacao();
    const bool fechar = status || sit == QLatin1String("O");
    b_conferir_nota->setCaption(fechar ? QStringLiteral("&Fechar Nota") : QStringLiteral("&Reabrir Nota"));
    FecharNota1->setCaption(fechar ? QStringLiteral("Fechar Nota") : QStringLiteral("Reabrir Nota"));

    for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Panel7, GroupBox2, grd_ItensEntrada, Panel8, grd_Tributacao,
                                                      Panel13, grd_OutrosImpostos, Panel12, grd_FreteNota, panelFrete, painelFreteBotoes,
                                                      pnDistribuicaoFinanceiraTopo, Panel16, grd_DistribuicaoCusto,
                                                      grd_Titulo_Pagar})
        HabilitaControles(w, status);
    habilita({cbCampoPesq, b_del_tributacao, Edit1}, status);
    // The item buttons sit beside Panel7, not in it: a locked invoice locks them too (one typed
    // from a reception takes no items at all).
    habilita({b_add_item, b_exclui_item}, status && campo(QStringLiteral("ORIGEM")).AsString() != QLatin1String("R"));

    if (status && v_credito_icms_ativo_permanente == 1) {
        habilita({b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento}, false);
        for (ui::MenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->setEnabled(false);
    }

    // Reopening the divergences belongs to the approval workflow's state and sending to analysis
    // to the analysis' own, not to the screen's.
    const bool reabrirDivergencias = b_reabrir->isEnabled(), enviarAnalise = b_EnviarAnalise->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{TabSheetConferencia, TabSheetEquipamento, TabInvoice, Panel26})
        HabilitaControles(w, status);
    b_reabrir->setEnabled(reabrirDivergencias);
    b_EnviarAnalise->setEnabled(enviarAnalise);

    const db::Field& categoria = campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    QString digitacaoManual;
    if (!categoria.IsNull())
        digitacaoManual = BuscaCampo(QStringLiteral("palun_mat.Categoria_Nota_Entrada"), QStringLiteral("PERMITIR_DIGITACAO_MANUAL"),
                                     QStringLiteral("Sequencial_Categoria_Entrada"), {}, categoria.Value())
                              .toString();
    if (sit != QLatin1String("F")) HabilitaControles(tsDocumentosRelacionados, digitacaoManual == QLatin1String("1"));

    pnTopoEsquerdo->setEnabled(status);
    HabilitaControles(Panel22, status);
    // Nor are a locked invoice's totals and remark typed over (each field keeps its own state
    // for when the invoice is reopened).
    pnBottom->setEnabled(status);

    if (!status) {
        habilita({b_modifica_item, b_ModificaCusto}, true);
        b_modifica_vencimento->setEnabled(v_credito_icms_ativo_permanente == 0);
    }

    b_baixar->setEnabled(sit == QLatin1String("V") && !b_reabrir->isEnabled());
    BaixarDivergncias1->setEnabled(sit == QLatin1String("V"));
    ReabrirDivergncias1->setEnabled(false);
    btnProtocolo->setEnabled(sit == QLatin1String("F"));
    Protocolo1->setEnabled(sit == QLatin1String("F"));

    const bool aberta = sit == QLatin1String("A") || sit == QLatin1String("D");
    habilita({edtContrato, btnContrato, edtParcela, btnParcela, edtDataVencimento}, aberta);

    // The other-tax lines come with their tab; automatic lines will lock their buttons there.

    if (campo(QStringLiteral("IMPORTADA")).AsInteger() != 1 || emInsercao()) {
        ligaBotoesOrdens();
        b_add_ordem->setEnabled(aberta);
    } else {
        // What came from the document stays as the document says.
        for (QWidget* w : std::initializer_list<QWidget*>{panel_propriedade, Panel25, PnlTransporte, PnlOBjCustoEmpenho, PnlPeso,
                                                          pnlNotaEnergiaEletrica, PnRecepcao, PnlContaCorrente, PnlQuantVol})
            HabilitaControles(w, false);
        b_add_item->setEnabled(false);
        static const QString travadas = QStringLiteral("CFOR");
        if (sit.isEmpty() || !travadas.contains(sit.at(0))) {
            DBEdit27->setEnabled(true);
            DBEdit27->setReadOnly(false);
        }
        b_add_ordem->setEnabled(false);
        for (ui::SpeedButton* b : {b_add_ordem, b_exclui_ordem, btnAdicionaOc, btnExcluiOc}) b->OnClick = nullptr;
        groupOrdemCompraAnimais->setEnabled(true);
    }

    const bool animais = groupOrdemCompraAnimais->isEnabledTo(this);
    habilita({btnAdicionaOc, btnExcluiOc}, animais);
    if (GRB_RegraFinanceira->isVisibleTo(this) && cxDB_RegraFinanceira->isEnabled())
        cxDB_RegraFinanceira->setEnabled(!ExisteBOPedidoCartao(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat()));
}

void TF_Nota_Entrada_Detalhe_Novo::habilitaDesabilitaCampos() {
    if (!Q_Item_Entrada->Active()) Q_Item_Entrada->Open();
    if (!Q_Titulo_Pagar->Active()) Q_Titulo_Pagar->Open();
    const bool temMovimento = !Q_Item_Entrada->IsEmpty() || !Q_Titulo_Pagar->IsEmpty();
    if (temMovimento) {
        habilita({DBEdit4, DBEdit25, DBEdit30, DBEdit1, DBEdtCNPJPessoa, DBEdit31, DBEdit2, DBEdit3}, false);
        for (ui::DBDateEdit* d : {DBDateEdit1, dbDataEmissao}) {
            d->setEnabled(false);
            d->setReadOnly(true);
        }
    } else {
        DBEdit4->setEnabled(DBEdit28->isEnabled());
        habilita({DBEdit25, DBEdit30, DBEdit1, DBEdtCNPJPessoa, DBEdit31, DBEdit2, DBEdit3}, true);
        for (ui::DBDateEdit* d : {DBDateEdit1, dbDataEmissao}) {
            d->setEnabled(true);
            d->setReadOnly(false);
        }
    }
}

void TF_Nota_Entrada_Detalhe_Novo::exibePageControlInferior() {
    pnlPageControl2->setVisible(tbsTransporte->TabVisible() || tbsContabil->TabVisible() || tbsEnergia->TabVisible());
}
