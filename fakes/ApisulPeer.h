#pragma once
// Apisul's SMP service over SOAP 1.1 (WCF, document/literal) at "/ApisulLog.Integracao.SMP.svc":
// InsereSMP, BuscaSMP and CancelaSMP answered as scripted, or with a SOAP fault. A call whose
// token is not the peer's is answered with a fault; the request log keeps the token masked
// ("***" when it was the peer's, "???" when not).
#include "fakes/SoapPeer.h"

#include <QList>
#include <QPair>

namespace fakes {

class ApisulPeer : public SoapPeer {
public:
    using Mensagens = QList<QPair<int, QString>>;  // code and text

    explicit ApisulPeer(int token, QString ns = QStringLiteral("http://tempuri.org/"),
                        QString nsContrato = QStringLiteral("http://schemas.datacontract.org/2004/07/"));

    // InsereSMP accepted: the SMP's number and year with its success (and warning) messages.
    void insereAceita(int numero, int ano, const Mensagens& sucessos, const Mensagens& avisos = {});
    // InsereSMP refused (TransacaoOk false) with its error messages.
    void insereRecusa(const Mensagens& erros);
    // BuscaSMP: the SMP found with its status; refused with error messages.
    void buscaAceita(int numero, int ano, const QString& status);
    void buscaRecusa(const Mensagens& erros);
    // CancelaSMP: TransacaoOk true with SMPCancelada; refused with error messages.
    void cancelaAceita(bool cancelada);
    void cancelaRecusa(const Mensagens& erros);
    // The next calls of `operacao` answer a server fault with this text.
    void falha(const char* operacao, const QString& texto);
    // The reply of `operacao` with raw content inside its result element.
    void respondeBruto(const char* operacao, const QByteArray& conteudo);

    const QString& ns() const { return ns_; }
    // The namespace of a contract name ("ApisulLog.Modelo.Retorno").
    QByteArray contrato(const char* nome) const { return nsContrato_.toUtf8() + nome; }

protected:
    void maskBody(Request& request) const override;

private:
    QByteArray retorno(bool ok, const Mensagens& erros) const;
    QByteArray mensagens(const char* nome, const Mensagens& lista) const;
    int token_;
    QString ns_, nsContrato_;
};

}  // namespace fakes
