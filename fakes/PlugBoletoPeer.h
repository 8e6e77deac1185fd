#pragma once
// The slip registration service: registration of one title per post ("/api/v1/boletos/lote"),
// the slips' situations ("/api/v1/boletos?IdIntegracao=a,b"), print requests
// ("/api/v1/boletos/impressao/lote") and the PDF of a print protocol on the download address
// (the same server). Requests without the three headers of the configured log-in are answered
// 401; "token-sh" is masked in the request log.
#include "fakes/FakeServer.h"

#include <QMap>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace fakes {

class PlugBoletoPeer : public FakeServer {
public:
    PlugBoletoPeer(QString cnpjSh, QString token, QString cnpjCedente);

    // The next registration's answer instead of a new id (one per call, in order).
    void proximoRegistro(int status, const QByteArray& corpo);
    // A registration answered 200 with an empty success list and this error.
    static QByteArray falhaRegistro(const QString& erro);
    // The situation (and reason) the service reports for a slip; new slips are "EMITIDO".
    void situacao(const QString& id, const QString& situacao, const QString& motivo = {});
    // Print requests answered with a "FALHA" situation instead of a protocol.
    void impressaoFalha(bool falha) { falha_ = falha; }
    // Downloads answered 202 with no PDF this many times before the PDF comes.
    void pdfAtrasado(int vezes) { atrasos_ = vezes; }
    // The ids registered so far, in order; the ids of each print request.
    QStringList registrados() const;
    QList<QStringList> impressoes() const;
    int recusados() const { return recusados_; }

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    Reply registra(const Request& r);
    Reply consulta(const Request& r);
    Reply imprime(const Request& r);
    Reply baixa(const Request& r);

    QString cnpjSh_, token_, cnpjCedente_;
    mutable std::mutex m_;
    QMap<QString, QPair<QString, QString>> situacoes_;  // id -> situation, reason
    QStringList registrados_;
    QList<QStringList> impressoes_;
    QMap<QString, QStringList> protocolos_;
    std::atomic<bool> falha_{false};
    std::atomic<int> atrasos_{0}, recusados_{0};
};

}  // namespace fakes
