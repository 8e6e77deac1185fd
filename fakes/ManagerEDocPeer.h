#pragma once
// The outside document manager (Manager eDoc) as far as the system uses it: paths under
// "/ManagerAPIWeb/", plain-text replies with fields split by the delimiter ("|").
//
// Two log-ins are accepted: the cookie "ManagerAPIWeb=cnpj=…&grupo=…&usuario=…&senha=…;"
// with percent-encoded values, or the headers "cnpj" and "grupo" with basic authentication.
// A request with neither is answered 401 with an empty body. The cookies arrive in
// `cookies()` as sent, the password's value replaced by "***".
//
// NF-e: POST "nfe/envia" with the field "arquivo"; "Documento=dfe" asks for the
// synchronisation of the documents addressed to the company, answered with the scripted
// reply of the route (by default "137|Nenhum documento localizado").
// Per kind (nfe, cte, …): "status" (the scripted text, or one built from the mode and the
// environment), "modo?getconfig" (ModoOperacao, AMBIENTE), "modo?GetConfig=1"
// (NumeroAutomatico), "modo?Modo=X" (changes the mode, logged in `modosPedidos()`, as is
// "modo?ImprimirUnidadeTributada=0|1"),
// "modo?GETVENCIMENTOCERTIFICADO" (the certificate's date). NF-e documents by key: "xml",
// "imprime?…&Url=1" (the address of the fake's own PDF of the key), "consulta" of
// xmlcancdestinatario. An unknown key answers EspdManNFeHandleNotFoundException.
#include "fakes/FakeServer.h"

#include <QMap>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace fakes {

class ManagerEDocPeer : public FakeServer {
public:
    ManagerEDocPeer(QString cnpj, QString grupo, QString usuario, QString senha);

    // The scripted reply of an NF-e operation ("envia", …); `queued` answers only the next call.
    void answerNFe(const QString& operation, const QByteArray& text, bool queued = false);
    int refusedLogins() const { return refused_; }

    // ---- documents and state ----
    struct Documento {
        QString xml;                // the authorised XML
        QString xmlCancelamento;    // procCancNFe, when cancelled
        QByteArray pdf;             // the DANFE; a small PDF when empty
    };
    void documento(const QString& chave, const Documento& d);
    void modo(const QString& modoOperacao);  // NORMAL, FSDA, FS, SVCAN, SVCRS, EPEC
    QString modoAtual() const;
    void ambiente(int tpAmb);
    void numeroAutomatico(bool on);
    void vencimentoCertificado(const QString& data);  // empty: no date in the reply
    // The status reply of a kind as it stands (empty: built from the mode and the environment).
    void status(const QString& kind, const QByteArray& text);

    QStringList cookies() const;
    // The mode changes asked, by name, and the print settings ("ImprimirUnidadeTributada=1"), in order.
    QStringList modosPedidos() const;

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    Reply responde(const QString& kind, const QString& operation, const Request& r);
    QString cnpj_, grupo_, usuario_, senha_;
    std::atomic<int> refused_{0};
    mutable std::mutex mutex_;
    QMap<QString, Documento> documentos_;
    QMap<QString, QByteArray> status_;
    QString modo_ = QStringLiteral("NORMAL");
    int ambiente_ = 2;
    bool numeroAutomatico_ = false;
    QString vencimento_;
    QStringList cookies_, modosPedidos_;
};

}  // namespace fakes
