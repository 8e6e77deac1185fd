#pragma once
// The registration (averbação) of a CT-e's cargo insurance with the insurer's ATM web service:
// what is sent, read from the CT-e and its insurance row, and the service's reply read into a
// result. The manager's loop over the selection and the storing of the result are not here.
#include "proxies/fiscal/U_AverbacaoSeguroATM.h"

#include <QString>

#include <memory>

struct TEnvioAverbacao {
    bool utilizaWebService = false;
    QString usuario, senha, codAtm;  // the insurer's credentials and ATM code, as stored
    QString xmlCte, xmlCteCancel;
    int retorno = -1;  // 1 the web service is used, 0 not, -1 no insurance row to register
};

enum TTipoRetorno { trAverbado, trErroAverbacao, trTeste, trNaoUtilizaWebService, trNaoPossuiSeguradora };

struct TXMLAverbacao {
    QString XML, NumDoc, SerieDoc, FilialDoc, CNPJEmissor, DataAverbacao, HoraAverbacao, ProtocoloAverbacao, CodigoErro, ValorEnviado,
        ValorEsperado, Limite, DescCompletaErro;
    TTipoRetorno tipoRetorno = trErroAverbacao;
};

// The port on a SOAP client: the one given, or one of its own.
class TServicoAverbacaoATM {
public:
    explicit TServicoAverbacaoATM(soap::HttpRio* rio);
    soap::HttpRio& rio() { return *rio_; }
    U_AverbacaoSeguroATM::ATMWebSvrPortType* operator->() { return &porta_; }

private:
    std::unique_ptr<soap::HttpRio> proprio_;
    soap::HttpRio* rio_;
    U_AverbacaoSeguroATM::ATMWebSvrPortType porta_;
};

// The service at Addr, or at the setting "Seguro/ATM/Endereco" (path "/index.soap") when Addr is
// empty; with UseWSDL the WSDL location, the service "ATMWebSvr" and the port "ATMWebSvrPort" are
// set, never fetched. An empty setting raises "Endereço do serviço de averbação não configurado.";
// an address that is not https (but on this machine) is refused.
std::unique_ptr<TServicoAverbacaoATM> CriaServicoAverbacaoATM(bool UseWSDL = false, const QString& Addr = {}, soap::HttpRio* rio = nullptr);

TEnvioAverbacao BuscaDadosAverbacao(double id_cte);
// A reply that is not XML, or lacks the element of its class, raises "Retorno da averbação inválido: ".
TXMLAverbacao LerRetornoAverbacao(const QString& retorno);
// The registration (or, with `cancelamento`, the cancellation) of the CT-e; no call without an
// insurer that uses the web service.
TXMLAverbacao AverbarCTe(bool cancelamento, double id_cte);
