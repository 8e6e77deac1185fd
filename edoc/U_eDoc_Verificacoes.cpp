// The manager's small checks and look-ups, and the reclassification of a loading list's billing
// posted to the integration platform.
#include "edoc/U_eDoc.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "integrations/rest/Webhooks_API_Reclassificacao.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

bool TF_eDoc::existeItemContaCorrenteRomaneio(double sequencial_romaneio) {
    const core::Variant n = db::selectValue(
        BaseDeDados().connection(),
        QStringLiteral("SELECT COUNT(*) FROM palun_ven.pedido pd"
                       "  JOIN palun_ven.item_pedido ip ON ip.sequencial_pedido = pd.sequencial_pedido"
                       "  JOIN palun_ven.conta_corrente_produto cc ON cc.sequencial_conta_corrente = ip.seq_conta_corrente_entrada"
                       "  JOIN palun_ven.produto p ON p.sequencial_produto = cc.sequencial_produto"
                       "  JOIN palun_mat.material m ON m.codigo_material = p.codigo_material"
                       "  JOIN palun_fis.tipo_item_efd t ON t.id_tipo_item_efd = m.id_tipo_item_efd"
                       " WHERE pd.sequencial_romaneio = :1"
                       "   AND EXISTS (SELECT 1 FROM palun_ven.item_pedido_lote l JOIN palun_ven.produto lp"
                       "                   ON lp.sequencial_produto = l.sequencial_produto"
                       "                WHERE l.sequencial_item_pedido = ip.sequencial_item_pedido)"),
        {sequencial_romaneio});
    return core::VarToFloat(n) > 0;
}

void TF_eDoc::enviarReclassificacaoWebhooks(const QString& AId_Reclassificacao, const QString& AOperacao) {
    try {
        if (!existeItemContaCorrenteRomaneio(TextoParaFloat(AId_Reclassificacao, 0))) return;
        if (!RecursoIntegracaoConfigurado(QStringLiteral("KalvetorWebhooks"), QStringLiteral("Reclassificacao"))) return;
        TReclassificacao cliente;
        const QString resultado = cliente.Post_Reclassificacao(AId_Reclassificacao, AOperacao, QStringLiteral("FAT"), QStringLiteral("N"));
        if (resultado != QLatin1String("OK")) throw core::Exception(resultado);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Erro ao comunicar com o WebHooks \n") + QString::fromUtf8(e.what()));
    }
}
