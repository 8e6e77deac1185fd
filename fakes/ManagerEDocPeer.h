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
// "modo?GETVENCIMENTOCERTIFICADO" (the certificate's date); MDF-e modes are NORMAL and
// CONTINGENCIA; a bare "modo" answers ModoOperacao. POST "<kind>/email" answers "OK,E-mail
// enviado para …" for a body naming EmailDestinatario, an exception without one (`emails()`). Documents by key (any kind): "xml",
// "imprime?…&Url=1" (the address of the fake's own PDF of the key; NFS-e by its "NumRPS" when
// no key is given), "imprime?…&ModoImpressao=Impressora" (any case: a print on the manager's
// printer, kept in `impressoes()` and answered "OK|Documento enviado para a impressora", or the reply scripted for the
// key by `recusaImpressao`), "consulta" of xmlcancdestinatario. An unknown key answers EspdManNFeHandleNotFoundException.
//
// Sending: POST "nfe/envia" with "arquivo" holding a lot ("NumLote=N", INCLUIR…SALVAR blocks,
// the key from "ID_A03=NFe…", "ignorarmodo=true") keeps the lot (`lotes()`) and answers
// "x|Lote N recebido". "consulta" answers "Filtro=lote=N" with one line per document of the lot
// and "Filtro=chave=K" with one line, the fields in the order of "Campos", the XML wrapped in
// "<![CDATA[". A document answers its scripted `resultado`, else AUTORIZADA 100 with a protocol
// and an XML of its own. POST "nfe/resolve" turns a document still RECEBIDA, ENVIADA or
// REGISTRADA into AUTORIZADA; "nfe/descarta" is logged by key and changes nothing (a scripted
// outcome stays, so a document sent again answers it again).
//
// NFC-e: POST "nfce/envia" takes one coupon ("NumLote=N", INCLUIR…SALVAR, the key from
// "ID_A03=NFCE…"), kept in `lotes()` with its text; consults, resolve and discard as for NF-e by
// "chaveNota", an unknown key answering EspdManNFCeHandleNotFoundException. A coupon issued as NF-e
// goes through the NF-e routes ("ID_A03=NFE…").
//
// CT-e: POST "cte/envia" takes a lot ("incluirenviCTe", "idLote=N") or one "Formato=tx2" CT-e,
// keys from "id_3=CTe…"; consults by lot and key as for NF-e ("xmlcteautorizado" the XML),
// "xmlctecancelamento" the cancellation event, resolve and discard by "chaveNota".
// "<kind>/email" takes the whole-list body (percent-encoded CR LF lines), kept in `emails()`.
//
// MDF-e: POST "mdfe/envia" takes a "Formato=tx2" lot of "incluirenviMDFe"…"salvarenviMDFe" blocks
// ("idLote=N", the key from "ID_3=MDFe…", "NMDF_10=", "SERIE_9="), kept in `lotesMDFe()`, and
// answers one line per manifest: "N|key|Lote recebido", or "key|999|…" in the CONTINGENCIA mode.
// Consults by key and lot as above (also "nmdf", "dtencerramento", "nprotenc", "nprotcanc",
// "nlote"; "Campos=xml" the bare XML); resolve and discard by "chaveNota". POST "mdfe/cancela",
// "mdfe/encerra" and "mdfe/inccond" (form fields, "ChaveNota" the key) answer "protocol|135|…"
// and turn the document CANCELADA or ENCERRADA with its protocol and date; `answer("mdfe", op, …)`
// scripts one other reply.
// Voiding: POST "nfe/inutiliza", "nfse/inutiliza" and "cte/inutiliza" answer the kind's scripted
// reply (by default "135790|102|Inutilização de número homologado"; for the CT-e, whose layout 4.00
// has no voiding, the refusal "0|999|Rejeição: Serviço de inutilização não previsto no CT-e 4.00") and are kept in
// `inutilizacoes()` with their fields decoded; the CT-e's "arquivo" is decoded once more into its lines.
// A range ("NFIni"…"NFFin", the CT-e's "CTIni"…"CTFin", of a "Serie") that holds the number of a
// document sent and authorised, cancelled or denied is refused "0|241|Rejeição: Um número da faixa
// já foi utilizado [nNF:N]"; without a scripted reply for the kind, one that reaches a range voided
// before (same kind, CNPJ and series) "0|256|Rejeição: Uma NF-e da faixa já está inutilizada na
// Base de dados da SEFAZ".
// Coupons after their issue ("nfce", and "nfe" for a coupon issued as NF-e): POST "cancela" (fields
// decoded into `cancelamentos()`) turns a known document CANCELADA with its protocol and date and
// answers "protocol|135|…" (`answer(kind, "cancela", …)` scripts a refusal); "nfce/inutiliza" as for
// NF-e. GET "imprime" to the printer is kept in `impressoes()` as for NF-e; otherwise it answers
// the address of the key's PDF under "/pdf/". POST "printmanager"
// (the whole-list body) is kept in `reimpressoes()` with its lines. A consult filtered
// "chave=K and situacao=S" answers nothing when the document is not in that situation.
// NFS-e: POST "nfse/envia" takes a lot ("INCLUIRRPS"…"SALVARRPS" blocks, each with its
// idIntegracao, its RPS number and series) and answers one line per RPS, "<handle>|<id>|Recebida",
// or the line scripted for that RPS (`linhaLoteNFSe`). "nfse/resolve" and "nfse/descarta" log
// their NomeCidade and Handle (`resolvidasNFSe()`, `descartadasNFSe()`). "nfse/consulta" answers
// by "handle=H", "idintegracao=N" or "cnpj=C and nrps=N and serie=S" (the Campos in their order;
// "Campos=handle" the handle alone), "NENHUM registro encontrado" for an unknown one.
#include "fakes/AutoridadeCTe.h"
#include "fakes/AutoridadeNFe.h"
#include "fakes/FakeServer.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace fakes {

class ManagerEDocPeer : public FakeServer {
public:
    ManagerEDocPeer(QString cnpj, QString grupo, QString usuario, QString senha);

    // The scripted reply of an NF-e operation ("envia", …); `queued` answers only the next call.
    void answerNFe(const QString& operation, const QByteArray& text, bool queued = false);
    int refusedLogins() const { return refused_; }
    // Another company of the group whose cookie log-in (same group, user and password) is accepted.
    void aceitaEmpresa(const QString& cnpj);
    // A one-off reply of a POST operation of any kind ("cte", "resolve": the next resolve only).
    void answer(const QString& kind, const QString& operation, const QByteArray& text);

    // ---- documents and state ----
    struct Documento {
        QString xml;                // the authorised XML
        QString xmlCancelamento;    // procCancNFe, when cancelled
        QByteArray pdf;             // the DANFE; a small PDF when empty
    };
    void documento(const QString& chave, const Documento& d);
    // Where "xml" looks for a document it does not hold yet, by key (on the server's thread): the
    // document found, or nothing. What it finds is held from then on.
    void procuraDocumentos(std::function<std::optional<Documento>(const QString& chave)> busca);
    void modo(const QString& modoOperacao);  // NORMAL, FSDA, FS, SVCAN, SVCRS, EPEC
    QString modoAtual() const;
    // The one environment the manager and its authority serve (2, homologation, unless set): a
    // document of the other is refused (252).
    void ambiente(int tpAmb);
    // The authority's clock, running on from `agora` or standing at it (invalid: the real clock):
    // the emission's date is judged by it and a document is authorised when it is received.
    void relogio(const QDateTime& agora, bool parado = false);
    QDateTime agora() const;
    void numeroAutomatico(bool on);
    // Forgets what the authority accepted, the numbers those documents used and the ranges voided,
    // so that the same document is no duplicate (a case of a table that starts over); what was
    // sent and what is scripted stay.
    void esquece();
    void vencimentoCertificado(const QString& data);  // empty: no date in the reply
    // The status reply of a kind as it stands (empty: built from the mode and the environment).
    void status(const QString& kind, const QByteArray& text);

    // The outcome the consults report for a document, by kind ("nfe", …) and key.
    struct Resultado {
        QString situacao = QStringLiteral("AUTORIZADA"), cstat = QStringLiteral("100"),
                motivo = QStringLiteral("Autorizado o uso da NF-e"), protocolo, dataAutorizacao, xml;
        QString dataCancelamento;       // dtCancelamento of the consults
        QString numero;                 // the document's number when it was not sent to the fake
        QString dataEncerramento, protocoloEncerramento, protocoloCancelamento;
        bool semXmlNaConsulta = false;  // the CT-e consult leaves xmlcteautorizado empty ("xml" still has it)
        bool aoReceber = false;         // the outcome once the document is sent to the fake; unknown before
    };
    void resultado(const QString& kind, const QString& chave, const Resultado& r);
    struct Lote {
        QString numero;
        QStringList chaves;  // in the lot's order
        int blocos = 0;
        bool ignorarModo = false;
        QString texto;  // the whole "arquivo" posted
    };
    QList<Lote> lotes() const;
    // Every NF-e and NFC-e sent goes through the authority's first gate (AutoridadeNFe): written
    // as XML, validated against the schemas of this folder (by default the project's own,
    // fakes::pastaEsquemas()) and checked by the authority's rules; a document that fails is REJEITADA with
    // the authority's code and text, whatever outcome was scripted for it. A key already accepted
    // answers 204, the same number under another key 539, a voided number 206.
    void esquemas(const QString& pasta);
    QString pastaEsquemas() const;
    // What the gate said of a document sent (an empty cstat when it was not sent).
    AutoridadeNFe::Parecer parecer(const QString& kind, const QString& chave) const;
    // Every CT-e, MDF-e and RPS sent goes through the freight gate (AutoridadeCTe: the CT-e 4.00 and
    // the MDF-e 3.00 written as XML and validated against the schemas of the same folder, then the
    // rules); one it refuses is REJEITADA with the authority's code and text, a manifest kept in
    // contingency too. The CT-e cancellation and the MDF-e events go through its event check
    // before they are registered. What the gate said of a document (by kind "cte", "mdfe", or
    // "nfse" and the integration id; "cte-evento" and "mdfe-evento" and the key for the last
    // event; "nfe-epec" and the key for the EPEC event of an NF-e sent in emission type 4, which
    // is registered before the note and refuses it when the event is refused; an empty cstat
    // when it was not sent):
    AutoridadeCTe::Parecer parecerFrete(const QString& kind, const QString& chave) const;
    // Every CT-e post, in order (a lot, or "Formato=tx2" and one CT-e).
    QList<Lote> lotesCTe() const;
    // Every MDF-e lot posted, in order.
    QList<Lote> lotesMDFe() const;
    // The e-mail posts ("<kind>/email") in order: the body decoded (one name=value line each) and
    // its fields.
    struct Email {
        QString kind;
        QList<QPair<QString, QString>> campos;
        QString texto;
    };
    QList<Email> emails() const;
    // Called with each e-mail post as it arrives (on the server's thread), after it is kept.
    void aoReceberEmail(std::function<void(const Email&)> aviso);
    QStringList resolvidas() const;
    QStringList descartadas() const;
    // The voiding posts in order.
    struct Inutilizacao {
        QString kind;
        QList<QPair<QString, QString>> campos;
        QStringList linhasArquivo;  // CT-e: the name=value lines of "arquivo"
        QString campo(const QString& nome) const;
    };
    QList<Inutilizacao> inutilizacoes() const;
    // The next consult of the kind answers `text` (a failing manager), whatever it asks; queued in order.
    void falhaConsulta(const QString& kind, const QByteArray& text);
    // The reply of every later voiding of the kind ("nfe", "nfse", "cte", "nfce").
    void respostaInutilizacao(const QString& kind, const QByteArray& text);
    // The cancel posts of the coupons in order (the same record as a voiding's).
    QList<Inutilizacao> cancelamentos() const;
    // The prints by the manager's printer (each query decoded) and the print service's lines.
    QList<QStringList> reimpressoes() const;

    // ---- NFS-e ----
    // A service invoice the manager holds (sent before, or by another program), by integration id.
    struct NFSe {
        QString nrps, serie;
        Resultado resultado;  // situacao AUTORIZADA, REGISTRADA, PENDENTE, …
        bool semHandle = false;      // the handle look-up answers NENHUM
        bool semIntegracao = false;  // kept without an integration id (sent by another program)
    };
    void nfse(const QString& idintegracao, const NFSe& n);
    // The lot's reply line for the RPS of this integration id, in place of its handle line.
    void linhaLoteNFSe(const QString& idintegracao, const QString& linha);
    // The outcome a sent RPS reports (AUTORIZADA when none is scripted).
    void resultadoNFSe(const QString& idintegracao, const Resultado& r);
    QStringList lotesNFSe() const;        // each "arquivo" as posted
    QStringList resolvidasNFSe() const;   // "NomeCidade=…|Handle=…"
    QStringList descartadasNFSe() const;  // "NomeCidade=…|Handle=…"

    // The prints on the manager's printers, in order: the kind, the key (the RPS for an NFS-e
    // without one) and the printer as decoded.
    struct Impressao {
        QString kind, documento, impressora;
    };
    QList<Impressao> impressoes() const;
    // Every later print or PDF request of the key answers `texto` (an EXCEPTION line).
    void recusaImpressao(const QString& chave, const QByteArray& texto);
    // ---- cancellations ----
    // POST "nfe/cancela" and "cte/cancela" (form fields ChaveNota, Justificativa, "fuso" for the
    // CT-e, CNPJ, Grupo) turn a known document CANCELADA with a protocol, a date and its
    // cancellation XML (procCancNFe for "xmlcancdestinatario", procEventoCTe for
    // "xmlctecancelamento") and answer "protocol|135|text"; an unknown key answers the kind's
    // handle exception, a document not authorised the authority's refusal ("|217|…" not at the
    // authority, "|218|…" already cancelled, "|205|…" denied) and stays as it is. "nfse/cancela" answers "x|x|…" (`answer("nfse", "cancela", …)` scripts one
    // other reply). The decoded fields are in `requests()`.
    // The reply of every later cancellation of the document, which then stays as it is.
    void recusaCancelamento(const QString& kind, const QString& chave, const QByteArray& resposta);
    // POST "nfse/exportaxml" (the whole-list body) answers the address of the fake's own XML of
    // the invoice "NInicial" names, served under "/xml/"; the bodies decoded, in order.
    QStringList exportacoesNFSe() const;

    QStringList cookies() const;
    // The mode changes asked, by name, and the print settings ("ImprimirUnidadeTributada=1"), in order.
    QStringList modosPedidos() const;

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    Reply responde(const QString& kind, const QString& operation, const Request& r);
    Reply recebeLote(const QString& kind, const Request& r);
    Reply recebeCTe(const Request& r);
    Reply recebeMDFe(const Request& r);
    Reply eventoMDFe(const QString& operation, const Request& r);
    Reply recebeEmail(const Request& r);
    Reply recebeInutilizacao(const QString& kind, const Request& r);
    Reply recebeCancelamento(const QString& kind, const Request& r);
    void rotasNFSe();
    void rotasCancelamento();
    Reply cancela(const QString& kind, const Request& r);
    Reply recebeLoteNFSe(const Request& r);
    Reply resolveNFSe(const QString& operation, const Request& r);
    Reply consultaNFSe(const Request& r);
    Reply consulta(const QString& kind, const Request& r);
    Reply resolve(const QString& kind, const QString& operation, const Request& r);
    Resultado completo(const QString& kind, const QString& chave) const;
    // The authority's time now, in the time zone of the document received under `k` (kind/key).
    QDateTime agoraNoFuso(const QString& k) const;
    QString linhaConsulta(const QString& kind, const QString& chave, const QStringList& campos);
    bool conhecida(const QString& kind, const QString& chave) const;
    QString cnpj_, grupo_, usuario_, senha_;
    std::atomic<int> refused_{0};
    mutable std::mutex mutex_;
    QMap<QString, Documento> documentos_;
    std::function<std::optional<Documento>(const QString&)> buscaDocumento_;
    QMap<QString, QByteArray> status_;
    QString modo_ = QStringLiteral("NORMAL");
    int ambiente_ = 2;
    bool numeroAutomatico_ = false;
    QString vencimento_;
    QStringList cookies_, modosPedidos_;
    QMap<QString, Resultado> resultados_;              // kind + "/" + key
    QMap<QString, QPair<QString, QString>> numeros_;    // kind + "/" + key: number and series sent
    QList<Lote> lotes_, lotesCTe_, lotesMDFe_;
    QList<Email> emails_;
    std::function<void(const Email&)> avisoEmail_;
    QList<Inutilizacao> inutilizacoes_, cancelamentos_;
    QList<QStringList> reimpressoes_;
    QMap<QString, QByteArray> respostasInutilizacao_;
    QMap<QString, QList<QByteArray>> falhasConsulta_;  // by kind
    QStringList resolvidas_, descartadas_;
    QList<Impressao> impressoes_;
    QMap<QString, QByteArray> recusasImpressao_;
    QStringList pdfsDados_;  // the names whose address an "imprime" gave
    QByteArray respostaEnvia_;
    QMap<QString, NFSe> nfses_;                  // by integration id
    QMap<QString, QString> linhasLoteNFSe_, handlesNFSe_;  // by integration id
    QStringList lotesNFSe_, resolvidasNFSe_, descartadasNFSe_, outrasEmpresas_;
    QMap<QString, QByteArray> recusasCancelamento_;  // kind + "/" + key
    QStringList exportacoesNFSe_;
    AutoridadeNFe autoridade_;
    QMap<QString, AutoridadeNFe::Parecer> pareceres_;  // kind + "/" + key
    QMap<QString, QString> numerosUsados_;              // the document's natural key → its access key
    struct Faixa {
        QString kind, cnpj, serie;
        qint64 inicial = 0, final_ = 0;
    };
    QList<Faixa> inutilizadas_;
    Resultado examina(const QString& kind, const QString& texto, QString& chave);
    void rejeitaSeRecusado(const QString& kind, const QString& chave, const AutoridadeCTe::Parecer& p);
    QMap<QString, AutoridadeCTe::Parecer> pareceresFrete_;  // kind + "/" + key (the RPS: its integration id)
};

}  // namespace fakes
