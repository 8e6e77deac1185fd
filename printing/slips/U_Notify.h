#pragma once
// The notification form. Its `notificar` queues a list of notifications without the form being
// shown (the rows' writer is NotificarFila, frame/U_Notificacao.h).
#include "frame/U_Notificacao.h"
#include "frame/forms/C_Form5.h"

class TF_Notify : public TF_Single_Form5 {
public:
    explicit TF_Notify(QWidget* owner = nullptr);

    // True when the last notification was queued; a failure shows its text while the form is on
    // screen and is kept in ErroNotificacao.
    bool notificar(const QList<TNotificacoes*>& pListaNotificacoes);

    QString ErroNotificacao;
};
