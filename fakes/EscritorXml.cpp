/*
 * Turns loose named values into an XML document by following the content model of an XSD, and
 * checks finished documents with libxml2. A Modelo reads the schema files into Elem and Parte
 * nodes; the Escritor first files the values under the groups they were sent for and then, on
 * xml(), walks the model, which decides the order of the elements and the place of the values.
 * Some misplaced values show up only during that walk, so erros() is complete only after xml().
 * Models and compiled schemas are cached and shared under one mutex. valida works without a
 * writer.
 */
#include "fakes/EscritorXml.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <climits>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace fakes {

// The schema's model and the writer (named, for the writer's handle below).
namespace xsd {

// ---- the schema's content model, read from the XSD files ----

struct Elem;
// One particle of a content model: an element use points to its Elem, a sequence or choice holds
// its parts in `filhos`, a wildcard has neither. The Elem belongs to the Modelo.
struct Parte {
    enum Tipo { Elemento, Sequencia, Escolha, Qualquer } tipo = Elemento;
    // INT_MAX stands for unbounded. Above 1, the writer looks the node up by open group instead of
    // keeping a single one. minOccurs is not read, so a missing mandatory element comes to light
    // only in valida.
    int max = 1;
    Elem* elem = nullptr;
    std::vector<Parte> filhos;
};
struct Elem {
    QString nome;
    bool simples = true, assinatura = false;
    QStringList enumeracoes, atributos;
    Parte conteudo = Parte{Parte::Sequencia, 1, nullptr, {}};
    QSet<QString> sob, diretos;  // lower-case names of the leaves and attributes below; those of this level
    bool nomesProntos = false;
};

QString local(const xmlChar* s) {
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(s));
    return t.mid(t.indexOf(QLatin1Char(':')) + 1);
}
QString atributo(xmlNodePtr n, const char* nome) {
    // xmlGetProp returns a copy that the caller must free. A missing attribute reads as empty.
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
    if (!v) return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}
bool eh(xmlNodePtr n, const char* nome) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

// Each use of a type is expanded into Elems of its own, so the model is a tree; that needs a
// schema in which no type contains itself. Writers keep pointers into the model, so it must
// outlive them.
class Modelo {
public:
    // The schema file `arquivo` with every file it includes; the root element `nomeRaiz` of the
    // named type `tipoRaiz` (empty: the file's own declaration of that element).
    Modelo(const QString& arquivo, const QString& tipoRaiz, const QString& nomeRaiz) {
        // All files are read before the root is looked up, since it or its types may stand in an
        // included one. A root that is not found leaves raiz_ null, and modelo() then returns
        // null.
        le(arquivo);
        xmlNodePtr declaracao = tipoRaiz.isEmpty() ? elementos_.value(nomeRaiz) : nullptr;
        if (tipoRaiz.isEmpty() ? !declaracao : !complexos_.contains(tipoRaiz)) return;
        if (declaracao) {
            raiz_ = elemento(declaracao);
            return;
        }
        raiz_ = novo(nomeRaiz);
        tipoComplexo(raiz_, complexos_[tipoRaiz]);
    }
    ~Modelo() {
        for (xmlDocPtr d : docs_) xmlFreeDoc(d);
    }
    Elem* raiz() const { return raiz_; }

private:
    void le(const QString& arquivo) {
        const QString caminho = QFileInfo(arquivo).absoluteFilePath();
        // Comparing absolute paths makes a file reached by two includes be read once, and ends a
        // circle of includes.
        if (lidos_.contains(caminho)) return;
        lidos_ << caminho;
        xmlDocPtr d = xmlReadFile(caminho.toUtf8().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        if (!d) return;
        docs_.push_back(d);
        for (xmlNodePtr n = xmlDocGetRootElement(d)->children; n; n = n->next) {
            if (eh(n, "include")) le(QFileInfo(caminho).dir().filePath(atributo(n, "schemaLocation")));
            // A later definition replaces an earlier one of the same name. As includes come before
            // definitions in a schema, the including file's own definition wins.
            if (eh(n, "complexType")) complexos_[atributo(n, "name")] = n;
            if (eh(n, "simpleType")) simples_[atributo(n, "name")] = n;
            if (eh(n, "element")) elementos_[atributo(n, "name")] = n;
        }
    }
    Elem* novo(const QString& nome) {
        elems_.emplace_back();
        elems_.back().nome = nome;
        return &elems_.back();
    }
    QStringList enumeracoes(xmlNodePtr simpleType, int profundidade = 0) {
        QStringList r;
        if (!simpleType || profundidade > 8) return r;
        for (xmlNodePtr c = simpleType->children; c; c = c->next) {
            if (!eh(c, "restriction")) continue;
            for (xmlNodePtr e = c->children; e; e = e->next)
                if (eh(e, "enumeration")) r << atributo(e, "value");
            // A restriction without values of its own takes those of its base, up to the depth
            // limit, which ends a circle of bases. A built-in base such as xs:string is in no
            // table and yields an empty list, which the writer reads as no restriction.
            if (r.isEmpty()) r = enumeracoes(simples_.value(local(reinterpret_cast<const xmlChar*>(atributo(c, "base").toUtf8().constData()))), profundidade + 1);
        }
        return r;
    }
    Elem* elemento(xmlNodePtr decl) {
        const QString ref = atributo(decl, "ref");
        // A reference to a global element of the schema itself (the EPEC's detail) is that element.
        const QString nomeRef = ref.mid(ref.indexOf(QLatin1Char(':')) + 1);
        if (!ref.isEmpty() && nomeRef != QLatin1String("Signature") && elementos_.contains(nomeRef)) return elemento(elementos_.value(nomeRef));
        if (!ref.isEmpty()) {
            // What is left is a reference to Signature or to an element not declared in these
            // files; both are written as the signature block.
            Elem* e = novo(nomeRef);
            e->assinatura = true;
            e->simples = false;
            return e;
        }
        Elem* e = novo(atributo(decl, "name"));
        const QString tipo = atributo(decl, "type");
        const QString nomeTipo = tipo.mid(tipo.indexOf(QLatin1Char(':')) + 1);
        if (!tipo.isEmpty()) {
            if (complexos_.contains(nomeTipo)) tipoComplexo(e, complexos_[nomeTipo]);
            else e->enumeracoes = enumeracoes(simples_.value(nomeTipo));
            return e;
        }
        for (xmlNodePtr c = decl->children; c; c = c->next) {
            if (eh(c, "complexType")) tipoComplexo(e, c);
            if (eh(c, "simpleType")) e->enumeracoes = enumeracoes(c);
        }
        return e;
    }
    void tipoComplexo(Elem* e, xmlNodePtr tipo) {
        e->simples = false;
        for (xmlNodePtr c = tipo->children; c; c = c->next) {
            if (eh(c, "sequence") || eh(c, "choice")) e->conteudo = parte(c);
            if (eh(c, "attribute")) e->atributos << atributo(c, "name");
        }
    }
    Parte parte(xmlNodePtr n) {
        Parte p;
        const QString max = atributo(n, "maxOccurs");
        // Without maxOccurs the XSD default of 1 holds. The value is read from the use, not from a
        // global element it refers to.
        p.max = max == QLatin1String("unbounded") ? INT_MAX : max.isEmpty() ? 1 : max.toInt();
        if (eh(n, "element")) {
            p.tipo = Parte::Elemento;
            p.elem = elemento(n);
            return p;
        }
        if (eh(n, "any")) {
            p.tipo = Parte::Qualquer;
            return p;
        }
        p.tipo = eh(n, "choice") ? Parte::Escolha : Parte::Sequencia;
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (eh(c, "element") || eh(c, "sequence") || eh(c, "choice") || eh(c, "any")) p.filhos.push_back(parte(c));
        return p;
    }

    std::vector<xmlDocPtr> docs_;
    QHash<QString, xmlNodePtr> complexos_, simples_, elementos_;
    QSet<QString> lidos_;
    // A deque, because novo() hands out pointers that must stay valid while more Elems are added;
    // a growing vector would move them.
    std::deque<Elem> elems_;
    Elem* raiz_ = nullptr;
};

void juntaNomes(const Parte& p, QSet<QString>& sob, QSet<QString>* diretos);
void prepara(Elem* e) {
    if (e->nomesProntos) return;
    // The flag is set before the work so that the mutual recursion with juntaNomes fills an Elem
    // once. Being filled late, the sets change a shared model, so callers must hold the models'
    // mutex.
    e->nomesProntos = true;
    for (const QString& a : e->atributos) {
        e->sob << a.toLower();
        e->diretos << a.toLower();
    }
    juntaNomes(e->conteudo, e->sob, &e->diretos);
}
void juntaNomes(const Parte& p, QSet<QString>& sob, QSet<QString>* diretos) {
    if (p.tipo == Parte::Qualquer) return;
    if (p.tipo == Parte::Elemento) {
        if (p.elem->simples) {
            sob << p.elem->nome.toLower();
            if (diretos) *diretos << p.elem->nome.toLower();
        } else if (!p.elem->assinatura) {
            prepara(p.elem);
            // Names from deeper levels go into `sob` alone. If A has the leaf x and a group B with
            // the leaf y, A's `sob` is {x, y} and its `diretos` {x}.
            sob.unite(p.elem->sob);
        }
        return;
    }
    for (const Parte& f : p.filhos) juntaNomes(f, sob, diretos);
}
// The enumerations of the leaves of a part, by lower-case name (the first one found).
void enumeracoesDaParte(const Parte& p, QHash<QString, QStringList>& r) {
    if (p.tipo == Parte::Qualquer) return;
    if (p.tipo == Parte::Elemento) {
        if (p.elem->simples) {
            if (!p.elem->enumeracoes.isEmpty() && !r.contains(p.elem->nome.toLower())) r[p.elem->nome.toLower()] = p.elem->enumeracoes;
        } else if (!p.elem->assinatura)
            enumeracoesDaParte(p.elem->conteudo, r);
        return;
    }
    for (const Parte& f : p.filhos) enumeracoesDaParte(f, r);
}
void nomesDeElementos(const Parte& p, QSet<QString>& r) {
    if (p.tipo == Parte::Qualquer) return;
    if (p.tipo == Parte::Elemento) {
        r << p.elem->nome;
        return;
    }
    for (const Parte& f : p.filhos) nomesDeElementos(f, r);
}
// The part of an element's content that declares its child `nome`, without going into other children.
const Parte* filhoDireto(const Parte& p, const QString& nome) {
    if (p.tipo == Parte::Qualquer) return nullptr;
    if (p.tipo == Parte::Elemento) return p.elem->nome == nome ? &p : nullptr;
    // When two alternatives of a choice declare the same child, the first in schema order counts.
    for (const Parte& f : p.filhos)
        if (const Parte* r = filhoDireto(f, nome)) return r;
    return nullptr;
}

// One mutex guards the model cache, the schema cache and the name sets. It is not recursive: code
// that holds it must not call modelo() or esquema().
std::mutex& mutexModelos() {
    static std::mutex m;
    return m;
}

Modelo* modelo(const QString& arquivo, const QString& tipoRaiz, const QString& nomeRaiz) {
    static std::map<QString, std::unique_ptr<Modelo>> modelos;
    std::lock_guard lock(mutexModelos());
    // Entries stay until the program ends, which keeps the pointers given out valid. A model
    // without a root is kept as well, so a file that appears later is not tried again under the
    // same key.
    auto& m = modelos[arquivo + QLatin1Char('#') + tipoRaiz + QLatin1Char('#') + nomeRaiz];
    if (!m) m = std::make_unique<Modelo>(arquivo, tipoRaiz, nomeRaiz);
    return m->raiz() ? m.get() : nullptr;
}

// A group of the document being built. Its loose values wait in `soltos`, because only the walk
// through the model tells which leaf or deeper group takes them.
struct No {
    struct Solto {
        QString nome, chave, valor;  // nome lower-case; chave the TX2 key as sent
        bool usado = false;
    };
    QString nome;
    Elem* decl = nullptr;
    QList<QPair<QString, QString>> atributos;  // declared name, value
    QList<Solto> soltos;
    // Held by pointer so that a No* kept in a scope survives the growth of this vector.
    std::vector<std::unique_ptr<No>> filhos;
    QString qualquer;  // the content of the element's wildcard slot, as written
};

QString esc(const QString& s) {
    QString r = s.toHtmlEscaped();
    // An XML parser turns a literal carriage return into a line feed, so it goes out as a
    // character reference. This comes after the escaping, which would otherwise spoil the
    // reference's ampersand.
    r.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return r;
}

class Escritor {
public:
    Escritor(Elem* raiz, QString ns) : ns_(std::move(ns)) {
        raiz_.nome = raiz->nome;
        raiz_.decl = raiz;
        escopos_.emplace_back();
    }
    void abre() { escopos_.emplace_back(); }
    void fecha() {
        // The outermost scope stays, so back() is valid with no group open. The nodes remain in
        // the tree; only the lookup of this group's repeated elements is dropped.
        if (escopos_.size() > 1) escopos_.pop_back();
    }
    // The node at `caminho`, made where it is missing; a repeated element is the current group's
    // own (new in each group) from `inicioGrupo` on, and before it the enclosing groups' (the last
    // one written when none is open). Null when the schema has no such path.
    No* no(const QStringList& caminho, int inicioGrupo) {
        No* n = &raiz_;
        QString trilha;
        for (int i = 0; i < caminho.size(); ++i) {
            const QString& c = caminho[i];
            prepara(n->decl);
            const Parte* p = filhoDireto(n->decl->conteudo, c);
            if (!p || p->elem->simples) return nullptr;
            trilha += QLatin1Char('/') + c;
            No* f = nullptr;
            if (p->max > 1) {
                // The innermost group is searched first, then outwards, so a nested group reuses
                // the instance its enclosing group made.
                for (auto it = escopos_.rbegin(); it != escopos_.rend() && !f; ++it) f = it->value(trilha);
                const bool externo = inicioGrupo >= 0 && i < inicioGrupo;
                // An enclosing group no longer open: the last one written.
                if (!f && externo)
                    for (auto& x : n->filhos)
                        if (x->nome == c) f = x.get();
                // An enclosing element is recorded one scope further out, so it outlives the
                // current group. With the path {A, B}, both repeatable, inicioGrupo 1 and one
                // group open, A goes to the outermost scope and B to the group's; after fecha()
                // and abre() the next group finds the same A and gets a new B.
                if (!f) (externo && escopos_.size() > 1 ? escopos_[escopos_.size() - 2] : escopos_.back())[trilha] = f = novoFilho(n, p->elem);
            } else {
                for (auto& x : n->filhos)
                    if (x->nome == c) f = x.get();
                if (!f) f = novoFilho(n, p->elem);
            }
            n = f;
        }
        return n;
    }
    void anexa(const QStringList& caminho, const QString& xml) {
        // The text goes in without escaping, so it must already be well-formed. It is written only
        // where the element's content has a wildcard.
        if (No* n = no(caminho, -1)) n->qualquer += xml;
    }
    void campo(const QString& nome, const QString& chave, const QStringList& caminho, const QString& valor, int inicioGrupo = -1) {
        No* n = no(caminho, inicioGrupo);
        if (!n) {
            erros_ << QStringLiteral("campo ") + chave + QStringLiteral(" sem lugar no leiaute");
            return;
        }
        // Attributes match without regard to case and take the spelling of the schema. A second
        // value for the same one is reported as an error.
        for (const QString& a : n->decl->atributos)
            if (a.compare(nome, Qt::CaseInsensitive) == 0) {
                for (const auto& [x, v] : n->atributos)
                    if (x == a) erros_ << QStringLiteral("campo ") + chave + QStringLiteral(" repetido");
                n->atributos.append(qMakePair(a, valor));
                return;
            }
        // Any other name is stored unchecked; whether it fits shows only in escreve.
        n->soltos.append(No::Solto{nome.toLower(), chave, valor});
    }
    // Writing marks the loose values as used and adds to erros_, so call it once, after the last
    // field.
    QString xml() {
        QString out;
        escreve(&raiz_, out);
        return out;
    }
    QStringList erros() const { return erros_; }
    QString id() const {
        for (auto& f : raiz_.filhos)
            for (const auto& [a, v] : f->atributos)
                if (a == QLatin1String("Id")) return v;
        return {};
    }

private:
    No* novoFilho(No* pai, Elem* e) {
        pai->filhos.push_back(std::make_unique<No>());
        pai->filhos.back()->nome = e->nome;
        pai->filhos.back()->decl = e;
        return pai->filhos.back().get();
    }
    void escreve(No* n, QString& out) {
        out += QLatin1Char('<') + n->nome;
        if (n == &raiz_) out += QStringLiteral(" xmlns=\"") + ns_ + QLatin1Char('"');
        for (const QString& a : n->decl->atributos)
            for (const auto& [x, v] : n->atributos)
                if (x == a) out += QLatin1Char(' ') + a + QStringLiteral("=\"") + esc(v) + QLatin1Char('"');
        out += QLatin1Char('>');
        caminha(n->decl->conteudo, n, out);
        // Only after the walk is it known which values found no place.
        for (const No::Solto& s : n->soltos)
            if (!s.usado) erros_ << QStringLiteral("campo ") + s.chave + QStringLiteral(" sem lugar no grupo ") + n->nome;
        out += QStringLiteral("</") + n->nome + QLatin1Char('>');
    }
    void caminha(const Parte& p, No* n, QString& out) {
        if (p.tipo == Parte::Qualquer) {
            out += n->qualquer;
            return;
        }
        if (p.tipo == Parte::Sequencia) {
            for (const Parte& f : p.filhos) caminha(f, n, out);
            return;
        }
        if (p.tipo == Parte::Escolha) {
            const Parte* melhor = nullptr;
            int melhorNota = 0;
            for (const Parte& alt : p.filhos) {
                QSet<QString> nomes;
                juntaNomes(alt, nomes, nullptr);
                QSet<QString> elementos;
                nomesDeElementos(alt, elementos);
                QHash<QString, QStringList> enums;
                enumeracoesDaParte(alt, enums);
                int cobre = 0;
                bool conflito = false;
                for (const No::Solto& s : n->soltos) {
                    if (s.usado || !nomes.contains(s.nome)) continue;
                    ++cobre;
                    // This tells apart alternatives that have the same leaf names but permit
                    // different values.
                    if (enums.contains(s.nome) && !enums[s.nome].contains(s.valor)) conflito = true;
                }
                for (auto& f : n->filhos)
                    if (elementos.contains(f->nome)) ++cobre;
                // An alternative without a conflict gets 10000 on top of its count: with two names
                // covered it scores 10002 and beats one that covers five but has a conflicting
                // value, which scores 5. One that covers nothing scores 0 and is never chosen, so
                // an unfilled choice writes nothing. On a tie the first in schema order stays.
                const int nota = cobre == 0 ? 0 : (conflito ? 0 : 10000) + cobre;
                if (nota > melhorNota) {
                    melhorNota = nota;
                    melhor = &alt;
                }
            }
            if (melhor) caminha(*melhor, n, out);
            return;
        }
        Elem* e = p.elem;
        if (e->assinatura) {
            out += assinatura();
            return;
        }
        if (e->simples) {
            // Every unused value of this name is written, in the order of the calls, so repeated
            // fields give repeated elements.
            for (No::Solto& s : n->soltos)
                if (!s.usado && s.nome == e->nome.toLower()) {
                    s.usado = true;
                    out += QLatin1Char('<') + e->nome + QLatin1Char('>') + esc(s.valor) + QStringLiteral("</") + e->nome + QLatin1Char('>');
                }
            return;
        }
        prepara(e);
        prepara(n->decl);
        std::vector<No*> explicitos;
        for (auto& f : n->filhos)
            if (f->nome == e->nome) explicitos.push_back(f.get());
        QList<No::Solto*> pendentes;
        // Values sent to this group that belong further down go to the child, unless this level
        // has a leaf or attribute of that name itself. So a field y sent to A, where only its
        // child B declares the leaf y, ends up in B.
        for (No::Solto& s : n->soltos)
            if (!s.usado && e->sob.contains(s.nome) && !n->decl->diretos.contains(s.nome)) pendentes << &s;
        if (!pendentes.isEmpty()) {
            // The child is made only when a value needs it. The new node goes into n->filhos, so
            // the pointers into n->soltos held by `pendentes` stay valid.
            if (explicitos.empty()) explicitos.push_back(novoFilho(n, e));
            for (No::Solto* s : pendentes) {
                explicitos.front()->soltos.append(No::Solto{s->nome, s->chave, s->valor});
                // Marked as used, so that a later child declaring the same name does not take the
                // value again.
                s->usado = true;
            }
        }
        for (No* f : explicitos) escreve(f, out);
    }
    QString assinatura() const {
        // The digest is taken from the Id text alone, and the signature and certificate are fixed
        // words in Base64: the block has the form of an XML signature but does not sign the
        // content.
        const QByteArray resumo = QCryptographicHash::hash(id().toUtf8(), QCryptographicHash::Sha1).toBase64();
        return QStringLiteral(
                   "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                   "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                   "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#") +
               esc(id()) +
               QStringLiteral("\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                              "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>") +
               QString::fromLatin1(resumo) +
               QStringLiteral("</DigestValue></Reference></SignedInfo><SignatureValue>") + QString::fromLatin1(QByteArray("assinatura do fake").toBase64()) +
               QStringLiteral("</SignatureValue><KeyInfo><X509Data><X509Certificate>") +
               QString::fromLatin1(QByteArray("certificado do fake").toBase64()) + QStringLiteral("</X509Certificate></X509Data></KeyInfo></Signature>");
    }

    QString ns_;
    No raiz_;
    std::vector<QHash<QString, No*>> escopos_;
    QStringList erros_;
};

void guardaErro(void* destino, const xmlError* erro) {
    auto* lista = static_cast<QStringList*>(destino);
    if (erro && erro->message) lista->append(QString::fromUtf8(erro->message).trimmed());
}

// The top-level components of a schema document by kind and name ("simpleType:TAmb").
QString componente(xmlNodePtr n) {
    static const char* const kTipos[] = {"element", "complexType", "simpleType", "group", "attributeGroup", "attribute"};
    for (const char* t : kTipos)
        if (eh(n, t)) return QString::fromLatin1(t) + QLatin1Char(':') + atributo(n, "name");
    return {};
}

// The components of the included file `arquivo` (and of the files it includes) added to the
// schema document `destino`, but for those already defined there; its imports go before them.
void juntaIncluido(xmlDocPtr destino, const QString& arquivo, QSet<QString>& definidos, QSet<QString>& lidos) {
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    if (lidos.contains(caminho)) return;
    lidos << caminho;
    xmlDocPtr d = xmlReadFile(caminho.toUtf8().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!d) return;
    xmlNodePtr raiz = xmlDocGetRootElement(destino);
    // Its prefixes, which its types name in attribute values ("nfe:TString").
    for (xmlNsPtr ns = xmlDocGetRootElement(d)->nsDef; ns; ns = ns->next)
        if (!xmlSearchNs(destino, raiz, ns->prefix)) xmlNewNs(raiz, ns->href, ns->prefix);
    QStringList incluidos;
    for (xmlNodePtr n = xmlDocGetRootElement(d)->children; n; n = n->next) {
        // Included files are only noted here and merged at the end, so this file's own definitions
        // count before theirs.
        if (eh(n, "include")) incluidos << QFileInfo(caminho).dir().filePath(atributo(n, "schemaLocation"));
        if (eh(n, "import")) {
            xmlNodePtr copia = xmlDocCopyNode(n, destino, 1);
            // A relative location is meant from this file's folder; in the merged document it
            // would be resolved from that document's, so it is made absolute.
            const QString local = atributo(n, "schemaLocation");
            if (!local.isEmpty())
                xmlSetProp(copia, reinterpret_cast<const xmlChar*>("schemaLocation"),
                           reinterpret_cast<const xmlChar*>(QFileInfo(caminho).dir().absoluteFilePath(local).toUtf8().constData()));
            xmlNodePtr primeiro = raiz->children;
            while (primeiro && primeiro->type != XML_ELEMENT_NODE) primeiro = primeiro->next;
            primeiro ? xmlAddPrevSibling(primeiro, copia) : xmlAddChild(raiz, copia);
        }
        const QString nome = componente(n);
        // The first definition wins: with "simpleType:TAmb" already in `definidos`, this file's
        // TAmb is left out. What is taken is copied, as `d` is freed below.
        if (nome.isEmpty() || definidos.contains(nome)) continue;
        definidos << nome;
        xmlAddChild(raiz, xmlDocCopyNode(n, destino, 1));
    }
    xmlFreeDoc(d);
    for (const QString& f : incluidos) juntaIncluido(destino, f, definidos, lidos);
}

// A schema whose file defines again a type of a file it includes, which libxml2 refuses as a
// duplicate (the EPEC layout's TCOrgaoIBGE beside tiposBasico_v1.03's): read as one document of
// its components and its included files', where the including file's own definition stands.
// The files are read as they are.
xmlSchemaPtr esquemaComInclusoesUnidas(const QString& arquivo) {
    xmlDocPtr doc = xmlReadFile(arquivo.toUtf8().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!doc) return nullptr;
    QSet<QString> definidos, lidos{QFileInfo(arquivo).absoluteFilePath()};
    QStringList incluidos;
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    for (xmlNodePtr n = raiz->children; n;) {
        xmlNodePtr proximo = n->next;
        if (eh(n, "include")) {
            incluidos << QFileInfo(arquivo).dir().filePath(atributo(n, "schemaLocation"));
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        } else if (!componente(n).isEmpty())
            definidos << componente(n);
        n = proximo;
    }
    // This must follow the loop, which has put the file's own definitions into `definidos`;
    // merging sooner would let an included duplicate in beside them.
    for (const QString& f : incluidos) juntaIncluido(doc, f, definidos, lidos);
    xmlSchemaParserCtxtPtr ctx = xmlSchemaNewDocParserCtxt(doc);
    xmlSchemaPtr s = xmlSchemaParse(ctx);
    xmlSchemaFreeParserCtxt(ctx);
    // The compiled schema keeps pointers into its document: it stays with the schema.
    if (!s) xmlFreeDoc(doc);
    return s;
}

// The plain compile may fail on a schema that the merged reading then handles, so its messages are
// dropped; without a handler libxml2 would print them.
void descartaErro(void*, const xmlError*) {}

xmlSchemaPtr esquema(const QString& arquivo) {
    static std::map<QString, xmlSchemaPtr> esquemas;
    std::lock_guard lock(mutexModelos());
    auto it = esquemas.find(arquivo);
    if (it != esquemas.end()) return it->second;
    xmlSchemaPtr s = nullptr;
    if (QFileInfo::exists(arquivo)) {
        xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(arquivo.toUtf8().constData());
        xmlSchemaSetParserStructuredErrors(ctx, reinterpret_cast<xmlStructuredErrorFunc>(descartaErro), nullptr);
        s = xmlSchemaParse(ctx);
        xmlSchemaFreeParserCtxt(ctx);
        if (!s) s = esquemaComInclusoesUnidas(arquivo);
    }
    // A null is stored too, so a missing or unusable schema is tried once and reported as not
    // found from then on.
    esquemas[arquivo] = s;
    return s;
}

}  // namespace xsd

using namespace xsd;

struct EscritorXml::Dados {
    Modelo* modelo = nullptr;
    std::unique_ptr<Escritor> escritor;
};

EscritorXml::EscritorXml(const QString& arquivoEsquema, const QString& tipoRaiz, const QString& nomeRaiz, const QString& ns)
    : d_(std::make_unique<Dados>()) {
    d_->modelo = modelo(arquivoEsquema, tipoRaiz, nomeRaiz);
    if (d_->modelo) d_->escritor = std::make_unique<Escritor>(d_->modelo->raiz(), ns);
}

// Defined here because unique_ptr can delete Dados only where the type is complete.
EscritorXml::~EscritorXml() = default;

bool EscritorXml::pronto() const { return d_->escritor != nullptr; }

void EscritorXml::abre() {
    // No lock is taken: the scopes belong to this writer alone and the shared model is not
    // touched.
    if (d_->escritor) d_->escritor->abre();
}

void EscritorXml::fecha() {
    if (d_->escritor) d_->escritor->fecha();
}

// The model's name sets are filled as they are first used, so every use holds the models' lock.
void EscritorXml::campo(const QString& nome, const QString& chave, const QStringList& caminho, const QString& valor, int inicioGrupo) {
    if (!d_->escritor) return;
    std::lock_guard lock(mutexModelos());
    d_->escritor->campo(nome, chave, caminho, valor, inicioGrupo);
}

void EscritorXml::anexa(const QStringList& caminho, const QString& xml) {
    if (!d_->escritor) return;
    std::lock_guard lock(mutexModelos());
    d_->escritor->anexa(caminho, xml);
}

QString EscritorXml::xml() {
    if (!d_->escritor) return {};
    std::lock_guard lock(mutexModelos());
    return d_->escritor->xml();
}

QStringList EscritorXml::erros() const { return d_->escritor ? d_->escritor->erros() : QStringList{QStringLiteral("esquema não encontrado")}; }

QString EscritorXml::valida(const QString& xml, const QString& arquivoEsquema) {
    xmlSchemaPtr s = esquema(arquivoEsquema);
    if (!s) return QStringLiteral("esquema ") + QFileInfo(arquivoEsquema).fileName() + QStringLiteral(" não encontrado");
    const QByteArray bytes = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), bytes.size(), "documento.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc) return QStringLiteral("XML mal formado");
    QStringList erros;
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(s);
    xmlSchemaSetValidStructuredErrors(ctx, reinterpret_cast<xmlStructuredErrorFunc>(guardaErro), &erros);
    const int r = xmlSchemaValidateDoc(ctx, doc);
    xmlSchemaFreeValidCtxt(ctx);
    xmlFreeDoc(doc);
    // 0 means valid, and the result is then empty. An internal failure is not 0 either and may
    // come without a message, hence the general text.
    if (r == 0) return {};
    return erros.isEmpty() ? QStringLiteral("documento inválido") : erros.first();
}

}  // namespace fakes
