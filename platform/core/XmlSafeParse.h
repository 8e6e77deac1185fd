#pragma once
// Parsing outside XML as data only: no network, and a document type declaration stops the
// parser where it starts, before an entity is declared, let alone expanded. Header-only:
// the folders that link libxml2 (the XML runtime, the SOAP codec, the SQL XML functions)
// all parse through it; the core itself does not include it.
#include <libxml/parser.h>

#include <QByteArray>

namespace core {

struct SafeParse {
    xmlDocPtr doc = nullptr;   // owned by the caller; null when refused or not well-formed
    bool declaresDtd = false;  // refused: the text declares a DTD
    bool wellFormed = false;
    QByteArray reason;         // the parser's message when not well-formed
    int line = 0, column = 0;
};

namespace xmlsafe {
inline thread_local bool sawDtd = false;
inline void refuseSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    sawDtd = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}
}  // namespace xmlsafe

// `options` are added to XML_PARSE_NONET; entity substitution and DTD loading are never asked.
inline SafeParse parseXmlSafely(const QByteArray& bytes, int options) {
    SafeParse out;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        out.reason = "sem memória";
        return out;
    }
    ctxt->sax->internalSubset = xmlsafe::refuseSubset;
    ctxt->sax->externalSubset = xmlsafe::refuseSubset;
    options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID | XML_PARSE_HUGE);
    xmlsafe::sawDtd = false;
    xmlDocPtr parsed = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                         options | XML_PARSE_NONET);
    out.declaresDtd = xmlsafe::sawDtd;
    out.wellFormed = parsed && ctxt->wellFormed && !out.declaresDtd;
    if (out.wellFormed && parsed->intSubset == nullptr && parsed->extSubset == nullptr) {
        out.doc = parsed;
    } else {
        if (parsed && (parsed->intSubset || parsed->extSubset)) out.declaresDtd = true;
        out.wellFormed = false;
        if (!out.declaresDtd) {
            const xmlError* error = xmlCtxtGetLastError(ctxt);
            out.reason = error && error->message ? QByteArray(error->message).trimmed() : QByteArray("erro desconhecido");
            out.line = error ? error->line : 0;
            out.column = error ? error->int2 : 0;
        }
        if (parsed) xmlFreeDoc(parsed);
    }
    xmlFreeParserCtxt(ctxt);
    return out;
}

}  // namespace core
