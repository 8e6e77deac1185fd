// The slip e-mail of a title.
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"

bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString&, bool Enviar) {
    if (!Enviar) return true;
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral(
        "SELECT 1 FROM palun_fin.titulo_receber tr JOIN palun_fin.parametros p ON p.codigo_empresa = tr.codigo_empresa "
        "WHERE p.enviar_email_boleto = 1 AND tr.sequencial_titulo_receber = :SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(SequencialTitulo);
    q.Open();
    if (q.IsEmpty()) return true;
    throw core::Exception(QStringLiteral("Notificação de boleto por e-mail não disponível."));
}
