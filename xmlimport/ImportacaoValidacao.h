#pragma once
// What every import route checks of a supplier's document before anything is written: the
// document itself (its protocol envelope, decimals, dates and access key), the key against the
// invoices already entered, the file's size, and the readers every route shares (the NF-e
// version of infNFe, the text in the document's own encoding).
#include <QByteArray>
#include <QString>

#include <exception>

namespace xml {
class TXMLDocument;
}

namespace importacao {

// The access key of a document's Id: the 44 digits after its "NFe" or "CTe" prefix; an Id of
// another length is given whole.
QString chaveDoId(const QString& id);

// Refuses a text over the cap (verificaTamanhoXML) before it is parsed, whatever route brought
// it; then activates the bound document and makes sure it is an authorised document in its protocol
// envelope (raiz: "nfeProc" or "cteProc") and that it can be a valid one: every decimal of the
// layout written as digits with one point and at most the layout's places, every date a real
// date, the access key's digit and its parts equal to the document's (issuer, model, series,
// number, issue month; none of it with conferirChave false, for a reader that only routes the
// document to its form). Raises one Portuguese message naming what is wrong.
void verificaDocumento(xml::TXMLDocument& documento, const QString& raiz, bool conferirChave = true);

// The authority's protocol of an NF-e or a CT-e in its envelope (protNFe/protCTe, infProt): it
// must be of the document's own key and say authorised (cStat 100, or 150 authorised late), and
// its receipt time, when written, a real date; any other status, another key's protocol, a broken
// date or none raises a message naming it. The document is active.
void verificaProtocolo(xml::TXMLDocument& documento);

// In production (identificacao_ambiente_nfe 1 in the company's NF-e parameters) the document's
// addressee must be the company's CNPJ; in homologation any addressee passes.
void verificaDestinatarioEmProducao(double empresa, const QString& cnpjDestinatario);

// Inside the save's transaction: raises when the company already has an invoice with this key
// (the key as the invoice stores it, without "NFe"; an empty key checks nothing).
void verificaChaveNaoImportada(const QString& chave, double empresa);
// Why a save failed, in its words: the duplicate's message when another workstation entered the
// key meanwhile (the key's unique index refused this one), else the failure's own text. Run after
// the rollback.
QString motivoDaFalha(const std::exception& falha, const QString& chave, double empresa);

// The file's bytes as they are, refused before reading when larger than the setting
// "ImportacaoXML/TamanhoMaximoKB" (default 5120 KB) or when it cannot be read.
QByteArray leArquivoXML(const QString& arquivo);
qint64 tamanhoMaximoXML();
// The same cap for a text handed over in memory (by the manager, the list's XML tab, the Multi
// CT-e feed), before anything parses it.
void verificaTamanhoXML(const QByteArray& texto);

// Why the bytes cannot be read as an XML document, in Portuguese: a text that is no XML at all,
// or an XML cut short or damaged (with the place); empty when they parse.
QString problemaTextoXML(const QByteArray& texto);

// The versao attribute of infNFe ("" when there is none or the text is no XML).
QString versaoNFe(const QByteArray& texto);

// The document's text in its declared encoding (UTF-8 when none is declared).
QString textoXML(const QByteArray& bytes);

// An XML framework or binding error as the user reads it: in Portuguese, naming the file when known.
QString mensagemErroXML(const std::exception& erro, const QString& arquivo = {});

}  // namespace importacao
