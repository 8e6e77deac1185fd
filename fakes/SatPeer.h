#pragma once
// The manager service beside a point of sale's SAT device, at "/ManagerAPIWeb/nfce/": plain-text
// replies whose fields are split by its own delimiter ("|" unless set). It takes the cookie
// "ManagerAPIWeb=cnpj=…&grupo=…&usuario=…&senha=…;" only (anything else is answered 401), and
// keeps each cookie in `cookies()` with the password's value as "***".
//
// POST "envia": the body, percent-decoded, is the coupon's TX2; its "IdIntegracao=N" line picks
//   the scripted outcome (accepted by default): accepted "prot<d>key<d>06000<d>…", which registers
//   the coupon for the consult; refused with another status; an EXCEPTION line; an empty reply.
//   A coupon the SAT holds issued or cancelled is refused "0<d><d>06010<d>Rejeição: Duplicidade…".
// GET "consultaoffline?consulta=sat&filtro=idintegracao=N": ten fields (key, id, status, word,
//   date "YYYY-MM-DD", time, number, series, total, description), or "Nenhum registro foi
//   encontrado" for a coupon it does not know; a scripted raw line answers in place of either.
// POST "cancela": the body decoded is "chavenota=K"; "prot<d>07000<d>…" (the coupon's status
//   becomes 07000), the scripted refusal "prot<d>07098<d>…", "0<d>07002<d>…" for a coupon that is
//   not issued (cancelled already, or in a status it does not know) and 07001 for an unknown key.
// GET "imprime": ModoImpressao=impressora is kept in `impressoes()`; Url=1 answers the address of
//   a PDF under "/pdf/", which it serves.
#include "fakes/FakeServer.h"

#include <QMap>
#include <QStringList>

#include <mutex>

namespace fakes {

class SatPeer : public FakeServer {
public:
    SatPeer(QString cnpj, QString grupo, QString usuario, QString senha);

    void delimitador(const QString& d);

    enum class Envio { Aceito, Recusado, Excecao, Vazio };
    // The outcome of the sends of coupon `id`; an accepted one is consulted with `statusConsulta`.
    void envio(const QString& id, Envio e, const QString& statusConsulta = QStringLiteral("06000"));
    // A raw consult reply for coupon `id` (the delimiter is not applied).
    void respostaConsulta(const QString& id, const QString& texto);
    // The next cancel of `chave` is refused.
    void recusaCancelamento(const QString& chave);
    // A coupon the SAT already holds, as an accepted send leaves it.
    void registra(const QString& id, const QString& status = QStringLiteral("06000"));
    // A coupon the SAT no longer holds (its memory replaced).
    void esquece(const QString& id);
    // The key the fake gives coupon `id`.
    static QString chave(const QString& id);

    struct Impressao {
        QString chave, impressora;
    };
    QList<Impressao> impressoes() const;
    QStringList envios() const;  // the TX2 texts received, decoded
    QStringList cancelamentos() const;  // the cancel bodies received, decoded
    QStringList cookies() const;

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    struct Registro {
        QString status, numero;
    };
    Reply envia(const Request& r);
    Reply consulta(const Request& r);
    Reply cancela(const Request& r);
    Reply imprime(const Request& r);
    QString junta(const QStringList& campos) const;

    QString cnpj_, grupo_, usuario_, senha_;
    mutable std::mutex mutex_;
    QString delimitador_ = QStringLiteral("|");
    QMap<QString, QPair<Envio, QString>> envio_;
    QMap<QString, QString> respostasConsulta_;
    QMap<QString, Registro> registros_;
    QStringList recusas_, envios_, cancelamentos_, cookies_;
    QList<Impressao> impressoes_;
    int numero_ = 0;
};

}  // namespace fakes
