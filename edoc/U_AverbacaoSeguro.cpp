/*
 * Registers a CT-e, or its cancellation, with the insurer's web service and reads the answer.
 * AverbarCTe drives the whole path: it loads the insurer's log-in and the stored XML from the
 * database, stops early when no web service applies, otherwise creates the service, sends the XML
 * and hands the reply to the reader. The reader sorts the reply into registered, test or error and
 * copies its fields. The outcome is only returned, so storing it is left to the caller; an
 * unusable address or reply raises an exception.
 */
#include "edoc/U_AverbacaoSeguro.h"

#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"

#include <QUrl>

// ---- the service ----

TServicoAverbacaoATM::TServicoAverbacaoATM(soap::HttpRio* rio)
    : proprio_(rio ? nullptr : std::make_unique<soap::HttpRio>()), rio_(rio ? rio : proprio_.get()), porta_(*rio_) {}

std::unique_ptr<TServicoAverbacaoATM> CriaServicoAverbacaoATM(bool UseWSDL, const QString& Addr, soap::HttpRio* rio) {
    QString endereco = Addr.trimmed();
    if (endereco.isEmpty()) {
        const QString base = core::Settings().value(QStringLiteral("Seguro/ATM/Endereco")).toString().trimmed();
        if (base.isEmpty()) throw core::Exception(QStringLiteral("Endereço do serviço de averbação não configurado."));
        endereco = base;
        // A configured address without a path gets "index.soap", with a slash added only when it
        // lacks one. An address passed in Addr, or a setting that has a path, is used as given.
        if (QUrl(base).path().isEmpty() || QUrl(base).path() == QLatin1String("/"))
            endereco = base.endsWith(QLatin1Char('/')) ? base + QStringLiteral("index.soap") : base + QStringLiteral("/index.soap");
    }
    // The credentials travel in the envelope: only https leaves this machine.
    const QUrl url(endereco);
    // Plain http is accepted for these two spellings of this machine only; any other host needs
    // https.
    const bool local = url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && !(local && url.scheme() == QLatin1String("http"))))
        throw core::Exception(QStringLiteral("Endereço do serviço de averbação inválido (use https): ") + url.toDisplayString(QUrl::RemoveUserInfo));
    // A given rio is borrowed, not owned, so it must outlive the returned service. With none, the
    // service creates and owns its own.
    auto servico = std::make_unique<TServicoAverbacaoATM>(rio);
    if (UseWSDL) {
        QUrl wsdl = url;
        wsdl.setQuery(QStringLiteral("wsdl/averbaCTeRequest"));
        servico->rio().WSDLLocation = wsdl.toString();
        servico->rio().Service = QStringLiteral("ATMWebSvr");
        servico->rio().Port = QStringLiteral("ATMWebSvrPort");
    }
    // Set in both modes, so the checked address is also there when the service is described by its
    // WSDL.
    servico->rio().URL = endereco;
    return servico;
}

// ---- what is sent ----

TEnvioAverbacao BuscaDadosAverbacao(double id_cte) {
    // A null situacao_averbacao is read as 'P' and stays in; without the NVL, comparing null with
    // 'C' would not be true and the row would be lost. The inner joins leave out a CT-e that has
    // no insurer row.
    consultas::Consulta q(QStringLiteral("Q_DadosAverbacao"), QStringList{
        QStringLiteral("SELECT sg.utiliza_web_service, sg.usuario_web_service, sg.senha_web_service, sg.codigo_atm, c.arquivo_cte, c.xml_cancelamento"),
        QStringLiteral("  FROM palun_fis.cte c"),
        QStringLiteral("  JOIN palun_fis.cte_seguro s ON s.id_cte = c.id_cte"),
        QStringLiteral("  JOIN palun_fis.seguradora sg ON sg.id_seguradora = s.id_seguradora"),
        QStringLiteral(" WHERE c.id_cte = :id_cte AND c.tipo_cte = 0 AND s.responsavel_seguro = 4"),
        QStringLiteral("   AND NVL(s.situacao_averbacao, 'P') <> 'C'"),
        QStringLiteral(" ORDER BY s.id_cte_seguro"),
    });
    q.ParamByName(QStringLiteral("id_cte")).setAsFloat(id_cte);
    q.Open();
    TEnvioAverbacao envio;
    // With no row the structure goes back with its initial values, and AverbarCTe reads its
    // retorno to tell this case apart.
    if (q.IsEmpty()) return envio;
    // The columns are read by position, so the order of the SELECT list and these indexes must
    // change together. Only the first row is used, which is the one with the lowest id_cte_seguro.
    envio.utilizaWebService = q.Fields(0).AsInteger() == 1;
    envio.usuario = q.Fields(1).AsString();
    envio.senha = q.Fields(2).AsString();
    envio.codAtm = q.Fields(3).AsString();
    envio.xmlCte = q.Fields(4).AsString();
    envio.xmlCteCancel = q.Fields(5).AsString();
    envio.retorno = envio.utilizaWebService ? 1 : 0;
    return envio;
}

// ---- the reply ----

namespace {

using xml::NodeType;
using xml::TXMLDocument;
using xml::TXMLNode;
using xml::TXMLNodeList;

// The element child of `pai` with this name; null when there is none.
TXMLNode* filhoAverbacao(TXMLNode* pai, const char* nome) {
    // A null parent gives null, so lookups can be chained without a test at each level: a missing
    // PROTOCOLO simply leaves its three fields empty. Only direct children are seen, and the first
    // of equal names wins.
    if (!pai) return nullptr;
    TXMLNodeList filhos = pai->ChildNodes();
    for (int i = 0; i < filhos.Count(); ++i) {
        TXMLNode* n = filhos.Get(i);
        if (n && n->nodeType() == NodeType::Element && n->NodeName() == QLatin1String(nome)) return n;
    }
    return nullptr;
}

QString textoAverbacao(TXMLNode* pai, const char* nome) {
    TXMLNode* n = filhoAverbacao(pai, nome);
    return n ? n->Text() : QString();
}

void leProtocolo(TXMLNode* pai, TXMLAverbacao& r) {
    TXMLNode* protocolo = filhoAverbacao(pai, "PROTOCOLO");
    r.DataAverbacao = textoAverbacao(protocolo, "DATA");
    r.HoraAverbacao = textoAverbacao(protocolo, "HORA");
    r.ProtocoloAverbacao = textoAverbacao(protocolo, "PROTOCOLONUMERO");
}

}  // namespace

TXMLAverbacao LerRetornoAverbacao(const QString& retorno) {
    using xml::TXMLDocument;
    using xml::TXMLNode;
    TXMLAverbacao r;
    const QString maiusculo = retorno.toUpper();
    // The kind is decided on the raw text before parsing. "<AVERBADO>" is tested before "<TESTE>",
    // and a reply with neither is taken as an error.
    r.tipoRetorno = maiusculo.contains(QLatin1String("<AVERBADO>")) ? trAverbado : maiusculo.contains(QLatin1String("<TESTE>")) ? trTeste : trErroAverbacao;
    r.XML = retorno;
    const char* classe = r.tipoRetorno == trAverbado ? "AVERBADO" : r.tipoRetorno == trTeste ? "TESTE" : "ERRO";
    TXMLDocument documento;
    TXMLNode* elemento = nullptr;
    try {
        documento.LoadFromXML(retorno);
        documento.SetActive(true);
        // The element must sit directly under the root. It is looked up by the kind found above,
        // so a reply that is well-formed XML but has none of the three elements fails below for
        // lack of ERRO.
        elemento = filhoAverbacao(documento.DocumentElement(), classe);
    } catch (const std::exception& e) {
        // Parser failures are raised again as core::Exception, so broken XML and a missing element
        // reach the caller as the same type with the same opening words.
        throw core::Exception(QStringLiteral("Retorno da averbação inválido: ") + QString::fromUtf8(e.what()));
    }
    if (!elemento) throw core::Exception(QStringLiteral("Retorno da averbação inválido: sem o elemento ") + QLatin1String(classe));
    r.NumDoc = textoAverbacao(elemento, "NUMDOC");
    r.SerieDoc = textoAverbacao(elemento, "SERIEDOC");
    r.FilialDoc = textoAverbacao(elemento, "FILIALDOC");
    r.CNPJEmissor = textoAverbacao(elemento, "CNPJEMISSOR");
    // Registered and test replies share one layout, with PROTOCOLO right under the element. In an
    // error it sits inside ERRODETALHE, which is why leProtocolo takes the parent as an argument.
    if (r.tipoRetorno != trErroAverbacao) {
        leProtocolo(elemento, r);
        return r;
    }
    TXMLNode* detalhe = filhoAverbacao(elemento, "ERRODETALHE");
    r.CodigoErro = textoAverbacao(detalhe, "CODIGO");
    r.ValorEnviado = textoAverbacao(detalhe, "VALORENVIADO");
    r.ValorEsperado = textoAverbacao(detalhe, "VALORESPERADO");
    r.Limite = textoAverbacao(detalhe, "LIMITE");
    r.DescCompletaErro = textoAverbacao(detalhe, "DESCCOMPLETA");
    // Already registered: the error carries the registration's protocol.
    if (r.CodigoErro == QLatin1String("001")) {
        // The kind changes to trAverbado but the error fields stay filled, so a caller can still
        // see CodigoErro "001" beside the protocol. Whether it was registered must be judged by
        // tipoRetorno, not by an empty error code.
        leProtocolo(detalhe, r);
        r.tipoRetorno = trAverbado;
    }
    return r;
}

// ---- the registration ----

TXMLAverbacao AverbarCTe(bool cancelamento, double id_cte) {
    const TEnvioAverbacao envio = BuscaDadosAverbacao(id_cte);
    if (!envio.utilizaWebService) {
        TXMLAverbacao r;
        // A found row without the web service has retorno 0 and gives trNaoUtilizaWebService; -1
        // can only be the initial value kept when no row was found.
        r.tipoRetorno = envio.retorno == -1 ? trNaoPossuiSeguradora : trNaoUtilizaWebService;
        return r;
    }
    // Created only after the test above, so a company whose insurer has no web service needs no
    // address configured.
    auto servico = CriaServicoAverbacaoATM();
    // Registration and cancellation use the same operation; only the XML sent differs.
    const QString retorno = (*servico)->averbaCTe20(envio.usuario, envio.senha, envio.codAtm, cancelamento ? envio.xmlCteCancel : envio.xmlCte);
    return LerRetornoAverbacao(retorno);
}
