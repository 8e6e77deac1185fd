/*
 * Queues notifications through NotificarFila, keeping the last run's error text in
 * ErroNotificacao; the message box appears only while the form is visible, so other callers depend
 * on the returned value.
 */
#include "printing/slips/U_Notify.h"

#include "platform/ui/Dialogs.h"

TF_Notify::TF_Notify(QWidget* owner) : TF_Single_Form5(owner, QStringLiteral("F_Notify")) { setCaption(QStringLiteral("Notificação")); }

bool TF_Notify::notificar(const QList<TNotificacoes*>& pListaNotificacoes) {
    ErroNotificacao.clear();
    const bool ok = NotificarFila(pListaNotificacoes, ErroNotificacao);
    if (!ErroNotificacao.isEmpty() && isVisible())
        ui::MessageDlg(QStringLiteral("Erro ao gerar Notificação. Erro: ") + ErroNotificacao, ui::mtError, ui::mbOK);
    return ok;
}
