// XMLTYPE and EXTRACTVALUE on the embedded session, with libxml2's XPath.
//
// XMLTYPE(text) checks that the text is a well-formed document (ORA-31011 otherwise) and gives
// the same text back; EXTRACTVALUE(xml, path[, namespaces]) answers the text of the one node the
// path selects (Null when none, ORA-19025 when more than one). The namespaces argument is the
// server's: 'xmlns="uri"' for the default namespace, 'xmlns:p="uri"' for a prefix, separated by
// blanks. Unprefixed names of the path are in the default namespace when one is given.
//
// The last document parsed on the thread is kept with its text: every call of a row on the same
// document (XMLTYPE and each EXTRACTVALUE) reuses it, so a row's XML is parsed once.
#include "platform/core/ScopeGuard.h"
#include "platform/db/OracleXml.h"

#include "platform/core/Exceptions.h"
#include "platform/core/XmlSafeParse.h"

#include <libxml/parser.h>
#include <sqlite3.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace db::sqlite {

namespace {

struct UltimoDocumento {
    std::string texto;
    xmlDocPtr doc = nullptr;
    ~UltimoDocumento() { libera(); }
    void libera() {
        if (doc) xmlFreeDoc(doc);
        doc = nullptr;
        texto.clear();
    }
};

thread_local UltimoDocumento ultimo;

// The parsed document of the text, or null when it is not well formed.
xmlDocPtr documento(const char* dados, int tamanho) {
    if (ultimo.doc && ultimo.texto.size() == size_t(tamanho) && std::memcmp(ultimo.texto.data(), dados, size_t(tamanho)) == 0)
        return ultimo.doc;
    ultimo.libera();
    // A text that declares a DTD (and so entities) counts as not well formed.
    xmlDocPtr doc = core::parseXmlSafely(QByteArray::fromRawData(dados, tamanho), XML_PARSE_NOERROR | XML_PARSE_NOWARNING).doc;
    if (!doc) return nullptr;
    ultimo.texto.assign(dados, size_t(tamanho));
    ultimo.doc = doc;
    return doc;
}

void erro(sqlite3_context* ctx, const char* texto) { sqlite3_result_error(ctx, texto, -1); }

// The text argument as bytes; false for Null or the empty text.
bool texto(sqlite3_value* v, const char*& dados, int& tamanho) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return false;
    dados = reinterpret_cast<const char*>(sqlite3_value_text(v));
    tamanho = sqlite3_value_bytes(v);
    return dados && tamanho > 0;
}

// 'xmlns="a" xmlns:p="b"' as (prefix, uri) pairs; the default namespace has an empty prefix.
std::vector<std::pair<std::string, std::string>> espacosDeNomes(const std::string& s) {
    std::vector<std::pair<std::string, std::string>> r;
    size_t i = 0;
    while ((i = s.find("xmlns", i)) != std::string::npos) {
        i += 5;
        std::string prefixo;
        if (i < s.size() && s[i] == ':') {
            const size_t fim = s.find('=', i);
            if (fim == std::string::npos) break;
            prefixo = s.substr(i + 1, fim - i - 1);
            i = fim;
        }
        while (i < s.size() && (s[i] == ' ' || s[i] == '=')) ++i;
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) break;
        const char aspa = s[i];
        const size_t fim = s.find(aspa, i + 1);
        if (fim == std::string::npos) break;
        r.emplace_back(prefixo, s.substr(i + 1, fim - i - 1));
        i = fim + 1;
    }
    return r;
}

bool inicioDeNome(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool parteDeNome(char c) { return inicioDeNome(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The path with `prefixo:` before every unprefixed element name (not functions, attributes,
// axes or literals).
std::string comPrefixo(const std::string& caminho, const std::string& prefixo) {
    std::string r;
    size_t i = 0;
    while (i < caminho.size()) {
        const char c = caminho[i];
        if (c == '"' || c == '\'') {
            const size_t fim = caminho.find(c, i + 1);
            const size_t ate = fim == std::string::npos ? caminho.size() : fim + 1;
            r.append(caminho, i, ate - i);
            i = ate;
            continue;
        }
        if (!inicioDeNome(c)) {
            r += c;
            ++i;
            continue;
        }
        size_t fim = i;
        while (fim < caminho.size() && parteDeNome(caminho[fim])) ++fim;
        const std::string nome = caminho.substr(i, fim - i);
        size_t depois = fim;
        while (depois < caminho.size() && caminho[depois] == ' ') ++depois;
        const char anterior = r.empty() ? '\0' : r.back();
        const bool funcao = depois < caminho.size() && caminho[depois] == '(';
        const bool prefixado = fim < caminho.size() && caminho[fim] == ':';
        const bool atributo = anterior == '@';
        const bool eixo = prefixado && fim + 1 < caminho.size() && caminho[fim + 1] == ':';
        const bool depoisDePrefixo = anterior == ':';
        const bool operador = (nome == "and" || nome == "or" || nome == "div" || nome == "mod") && anterior == ' ';
        if (!funcao && !prefixado && !atributo && !eixo && !depoisDePrefixo && !operador) r += prefixo + ':';
        r += nome;
        i = fim;
    }
    return r;
}

void xmltype(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const char* dados = nullptr;
    int tamanho = 0;
    if (!texto(argv[0], dados, tamanho)) return sqlite3_result_null(ctx);
    if (!documento(dados, tamanho)) return erro(ctx, "ORA-31011: XML parsing failed");
    sqlite3_result_text(ctx, dados, tamanho, SQLITE_TRANSIENT);
}

void extractvalue(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const char* dados = nullptr;
    int tamanho = 0;
    const char* caminho = nullptr;
    int tamanhoCaminho = 0;
    if (!texto(argv[0], dados, tamanho) || !texto(argv[1], caminho, tamanhoCaminho)) return sqlite3_result_null(ctx);
    xmlDocPtr doc = documento(dados, tamanho);
    if (!doc) return erro(ctx, "ORA-31011: XML parsing failed");
    std::string xpath(caminho, size_t(tamanhoCaminho));
    xmlXPathContextPtr contexto = xmlXPathNewContext(doc);
    if (!contexto) return erro(ctx, "ORA-31011: XML parsing failed");
    if (argc > 2) {
        const char* ns = nullptr;
        int tamanhoNs = 0;
        if (texto(argv[2], ns, tamanhoNs))
            for (const auto& [prefixo, uri] : espacosDeNomes(std::string(ns, size_t(tamanhoNs)))) {
                const std::string nome = prefixo.empty() ? std::string("ora_ns_padrao") : prefixo;
                xmlXPathRegisterNs(contexto, BAD_CAST nome.c_str(), BAD_CAST uri.c_str());
                if (prefixo.empty()) xpath = comPrefixo(xpath, nome);
            }
    }
    xmlXPathObjectPtr resultado = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), contexto);
    xmlXPathFreeContext(contexto);
    if (!resultado) return erro(ctx, "ORA-31013: Invalid XPATH expression");
    const auto libera = core::onScopeExit([r = xmlXPathObjectPtr(resultado)]() mutable { xmlXPathFreeObject(r); });
    if (resultado->type != XPATH_NODESET) {
        xmlChar* s = xmlXPathCastToString(resultado);
        if (s && *s) sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), -1, SQLITE_TRANSIENT);
        else sqlite3_result_null(ctx);
        xmlFree(s);
        return;
    }
    xmlNodeSetPtr nos = resultado->nodesetval;
    const int quantos = nos ? nos->nodeNr : 0;
    if (quantos == 0) return sqlite3_result_null(ctx);
    if (quantos > 1) return erro(ctx, "ORA-19025: EXTRACTVALUE returns value of only one node");
    xmlNodePtr no = nos->nodeTab[0];
    if (no->type == XML_ELEMENT_NODE)
        for (xmlNodePtr filho = no->children; filho; filho = filho->next)
            if (filho->type == XML_ELEMENT_NODE) return erro(ctx, "ORA-19025: EXTRACTVALUE returns value of only one node");
    xmlChar* s = xmlNodeGetContent(no);
    if (s && *s) sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), -1, SQLITE_TRANSIENT);
    else sqlite3_result_null(ctx);
    xmlFree(s);
}

}  // namespace

void installXmlFunctions(sqlite3* handle) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Funcao {
        const char* nome;
        int argumentos;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    for (const Funcao& f : {Funcao{"XMLTYPE", 1, &xmltype}, Funcao{"EXTRACTVALUE", 2, &extractvalue},
                            Funcao{"EXTRACTVALUE", 3, &extractvalue}}) {
        const int rc = sqlite3_create_function_v2(handle, f.nome, f.argumentos, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw core::EDatabaseError(QStringLiteral("Não foi possível registrar a função %1: %2")
                                           .arg(QLatin1String(f.nome), QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

}  // namespace db::sqlite
