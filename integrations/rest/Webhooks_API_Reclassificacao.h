#pragma once
// The reclassification webhook: one JSON document for a reclassification of stock (a
// production order, a purchase invoice of composed products, an invoiced loading list,
// a boning order), read from Data_Base and posted to the integration platform.
#include "platform/db/Query.h"

#include <QObject>

class TReclassificacao : public QObject {
    Q_OBJECT
public:
    explicit TReclassificacao(QObject* owner = nullptr);
    ~TReclassificacao() override;

    // The document head (query "TReclassificacao") and its items (query "TItemReclassificacao").
    db::Query QReclassificacao;
    db::Query TItemReclassificacao;

    // "OK" when the webhook is not configured, when the id has no document of the kind, or
    // when the platform accepted it; otherwise the error text. A side connection that
    // cannot log in raises.
    QString Post_Reclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao,
                                 const QString& ATipoReclassificacao, const QString& AJsonRetorno);
};
