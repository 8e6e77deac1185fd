// The main tab change, the save (Grava) and the save-and-new (Novo) of the invoice detail.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Situacao.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

namespace {

void executaBloco(const QString& bloco, const core::Variant& sequencial) {
    consultas::Consulta q(bloco);
    q.ParamByName(QStringLiteral("sequencial_nota")).setValue(sequencial);
    q.ExecSQL();
}

bool temOrdemCompra(const core::Variant& sequencial) {
    consultas::Consulta q(QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.V_ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ"));
    q.ParamByName(QStringLiteral("SEQ")).setValue(sequencial);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::PageControl1Change(QObject*) {
    ui::TabSheet* aba = PageControl1->ActivePage();
    const core::Variant sequencial = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    const bool fechada = situacao() == QLatin1String("F");

    Q_VerificaNotasReferenciadas->Close();
    Q_VerificaNotasReferenciadas->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
    Q_VerificaNotasReferenciadas->Open();

    if (aba == TabSheetImpostos && GrIcmsIpi->isVisibleTo(this)) entraImpostos();

    if (aba == TabSheetItens) {
        reabre(*Q_Item_Entrada);
        if (Q_Item_Entrada->IsEmpty() && GERAR_ITEM_ENTRADA == 1) {
            if (!fechada) {
                if (!emEdicao()) lista().Edit();
                Grava();
                lista().Edit();
            }
            executaBloco(QStringLiteral("BEGIN palun_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota); COMMIT; END;"),
                         sequencial);
            reabre(*Q_Item_Entrada);
        }
        cbCampoPesq->setItemIndex(0);
        edtPesq->Clear();
        if (TabSheetItens->isEnabled() && edtPesq->CanFocus()) edtPesq->SetFocus();
    }

    if (ui::GridColumn* produto = grd_RecepcaoFisica->columnByField(QStringLiteral("PRODUTO"))) produto->setWidth(v_larguracoluna);
    habilitaDesabilitaCampos();
    layoutRecepcaoFisica();

    if (aba == TabSheetConferencia) {
        TabSheetConferenciaShow();
        Q_Compra->Close();
        Q_Compra->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
        Q_Compra->Open();
        abreRecepcaoFisica();
    }
    if (aba == TabSheetEquipamento) reabreHistoricoEquip();
    if (aba == tabAnexos && !situacaoBloqueada() && Q_NotaEntradaAnexos->Active())
        Q_NotaEntradaAnexosAfterScroll(*Q_NotaEntradaAnexos);

    if (aba == TabSheetCusto) {
        if (!fechada) {
            if (!emEdicao()) lista().Edit();
            Grava();
            lista().Edit();
        }
        const bool custo = custoDesdeEntrada();
        GrCusto->setVisible(custo);
        if (custo)
            executaBloco(QStringLiteral("BEGIN palun_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete(:sequencial_nota); "
                                        "COMMIT; END;"),
                         sequencial);
    }
    if (aba == TabSheetCusto) {
        reabreCusto();
        if (GrCompensados->isVisibleTo(this)) reabreCompensacao();
    }

    if (auxT == 0) {
        const bool comTitulos = Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty();
        DBDateEdit1->setEnabled(!comTitulos);
        DBDateEdit1->setReadOnly(comTitulos);
    }

    ativaDesativaTela(!situacaoBloqueada());
    Panel13->setVisible(false);

    if (aba == TabSheetImpostos) {
        ds_grid_tributacaoDataChange();
        Q_Outra_Tributacao->Close();
        Q_Outra_Tributacao->Open();
    }
    if (aba == TabSheetCusto) {
        reabre(*Q_Titulo_Pagar);
        controlaBotoesTitulosPagar();
    }
    // After the screen's state: the type controls stay locked while documents exist.
    if (aba == tsDocumentosRelacionados) entraDocumentosRelacionados();
    verificaWorkflow();
}

void TF_Nota_Entrada_Detalhe_Novo::B_GravaClick(QObject* Sender) {
    // The rules below go by the situation the invoice was saved from: the check may close it
    // right here, and a closed one would skip the requester check and the audit line.
    const QString sit = situacao();
    // Whatever stops the save below leaves the row in the situation it was stored with, not in
    // the one the validation gave it (a blank invoice refused for its date is not "FECHADA").
    situacao_nota::Guarda guarda(lista());
    QString log;
    try {
        const bool aberta = sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R");
        // The close stores the typed header and validates what it stored; without it the
        // validation reads the stored row, so what was typed is stored first. A cancelled or
        // denied invoice, or one under analysis, keeps the situation given elsewhere.
        const bool fecha = aberta && campo(QStringLiteral("DATA_BAIXA_DIVERGENCIA")).IsNull() && b_conferir_nota->isEnabled();
        const bool valida = !fecha && sit != QLatin1String("C") && sit != QLatin1String("R") && sit != QLatin1String("O");
        auto sequencialNota = [this] { return campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value(); };
        if (aberta && GroupBox1->isVisibleTo(this) && panel_Solicitante->isVisibleTo(this) && !temOrdemCompra(sequencialNota()) &&
            campo(QStringLiteral("CODIGO_FUNCIONARIO")).IsNull()) {
            PageControl1->setActivePageIndex(0);
            if (DBEdit11->CanFocus()) DBEdit11->SetFocus();
            ui::MessageDlg(QStringLiteral("Informe o solicitante da ordem de compra!"), ui::mtError, ui::mbOK);
            core::Abort();
        }
        if (valida) {
            if (aberta && emEdicao()) {
                Grava();
                lista().Edit();
            }
            Verifica_Divergencia();
        }
        if (aberta) {
            if (DBEdit1->isEnabled() && DBEdit1->CanFocus()) DBEdit1->SetFocus();
            if (fecha) b_conferir_nota->Click();
            if (auxT == 1 && campo(QStringLiteral("NOTA_ENTRADA")).AsFloat() != numero_antigo) {
                Usuario = UsuarioBanco();
                const core::TDateTime agora = DataHoraServidor();
                Log_Palun = QStringLiteral("(Alteração) Numero Antigo da Nota: ") + core::FloatToStr(numero_antigo) +
                            QStringLiteral(" - Numero Novo da Nota: ") + campo(QStringLiteral("NOTA_ENTRADA")).AsString() +
                            QStringLiteral(" - Usuário: ") + Usuario + QStringLiteral(" - Data: ") +
                            core::DateToStr(agora);
            } else {
                Log_Palun.clear();
            }
        }
        // The audit row commits by itself, so it is written only once the save went through.
        log = Log_Palun;
        Grava();
    } catch (...) {
        guarda.restaura();
        // A new invoice the clerk asked to save is not given up unasked when the save fails.
        if (emInsercao()) valoresDoNovo_.clear();
        throw;
    }
    if (!log.isEmpty()) RegistraLogAuditoria(log, QStringLiteral("update"), QStringLiteral("F_Nota_Entrada_Detalhe"));
    Log_Palun.clear();
    Close();
    (void)Sender;
}

void TF_Nota_Entrada_Detalhe_Novo::B_NovoClick(QObject* Sender) {
    const QString sit = situacao();
    if (sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R")) {
        DBEdit1->setEnabled(true);
        DBEdtCNPJPessoa->setEnabled(true);
        if (DBEdtCNPJPessoa->CanFocus()) DBEdtCNPJPessoa->SetFocus();
        Edit1->setText({});
        if (campo(QStringLiteral("DATA_BAIXA_DIVERGENCIA")).IsNull() && b_conferir_nota->isEnabled()) {
            b_conferir_nota->Click();
            if (situacao() == QLatin1String("D")) {
                if (!emEdicao()) lista().Edit();
                core::Abort();
            }
        }
    }
    ativaDesativaTela(true);
    TF_DetailGrid2::B_NovoClick(Sender);
    DBEdit5->setColor(ui::clWindow);
}
