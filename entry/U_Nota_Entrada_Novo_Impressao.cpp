// The list's print button: the print options of the invoice, then its own NF-e staged for the
// company's emitter when the company issues NF-e and the entry category asks for it, and the
// print export named by the configuration when NF-e is not used or is in homologation. A category
// that does not print notes stops the print with its message.
#include "entry/U_Nota_Entrada_Novo.h"

#include "frame/U_Global_Library.h"
#include "items/U_NFe.h"
#include "items/U_Nota_Entrada_Impressao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "printing/layouts/U_Impressao_Nota_Entrada.h"

#include <memory>

void TF_Nota_Entrada_Novo::B_PrintClick(QObject*) {
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    {
        std::unique_ptr<TF_Nota_Entrada_Impressao, void (*)(TF_Nota_Entrada_Impressao*)> opcoes(
            ui::CreateForm<TF_Nota_Entrada_Impressao>(nullptr, DS_Nota_Entrada),
            [](TF_Nota_Entrada_Impressao* f) { ui::Free(f); });
        if (opcoes->ShowModal() != ui::mrOk) return;
        // Only this print's choice: a property of an earlier invoice never addresses this one.
        propriedadeEscolhida_ = opcoes->PropriedadeEscolhida;
    }
    const double sequencial = Q_Nota_Entrada->FieldByName(QStringLiteral("sequencial_nota_entrada")).AsFloat();
    if (utiliza_nfe == 1) {
        const db::Field& categoria = Q_Nota_Entrada->FieldByName(QStringLiteral("sequencial_categoria_entrada"));
        const core::Variant imprime = BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("NVL(IMPRIME_NOTA, 0)"),
                                                 QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, categoria.Value());
        if (!core::VarIsNull(imprime) && core::VarToFloat(imprime) == 1) {
            std::unique_ptr<TF_NFe, void (*)(TF_NFe*)> nfe(ui::CreateForm<TF_NFe>(this), [](TF_NFe* f) { ui::Free(f); });
            TNronf notas{};
            notas[0] = int(qRound64(sequencial));
            nfe->gerarNFe(notas, 1, QStringLiteral("ES"), -1, 1);
        } else {
            ui::MessageDlg(QStringLiteral("Não foi possível gerar o arquivo NF-e!") + QChar(13) +
                               QStringLiteral("A opção Imprime notas do cadastro de Categoria de nota de entrada, codigo ") +
                               categoria.AsString() + QStringLiteral(", deve ser marcada."),
                           ui::mtWarning, ui::mbOK);
            return;  // refused: nothing is printed either
        }
        if (tipo_ambiente != 2) return;
    }
    // The name is looked up among the library's own print exports only.
    const impressao::RotinaImpressao exportacao =
        impressao::exportacaoImpressao(core::VarToStr(BuscaConfiguracao(QStringLiteral("imprime_nota_entrada"))));
    if (!exportacao) {
        ui::dialogs().MessageDlg(QStringLiteral("Não foi possível executar a impressão da nota!"), ui::mtWarning, ui::mbOK);
        return;
    }
    exportacao(this, RDprint, sequencial);
}
