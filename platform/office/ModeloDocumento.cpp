/*
 * Fills the <<NAME>> placeholders of a DOCX or ODT package held in memory. abre copies the zip
 * entries in order, recognises the format from their names and contents, and parses the parts that
 * can hold placeholders into libxml2 trees. substitui first joins neighbouring pieces of equal
 * formatting, so that a placeholder split among them becomes one text, and then replaces in the
 * trees. bytes builds a new package, taking a part from its tree if a replacement was made there
 * and from the copied entry otherwise; salva writes that package to disk. Calls to substitui
 * accumulate, since they work on the same trees.
 */
#include "platform/office/ModeloDocumento.h"

#include "platform/core/Exceptions.h"
#include "platform/core/XmlSafeParse.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <libxml/tree.h>
#include <zip.h>

#include <functional>
#include <vector>

namespace office {

namespace pacote {

// One zip entry, uncompressed and as read. Replacements are not written back here, so dados stays
// the original content.
struct Entrada {
    QByteArray nome;
    QByteArray dados;
    bool armazenada = false;  // written without compression
    bool pasta = false;
};

// The parsed form of an entry, tied to it by nome. The struct does not free doc; Dados does.
// alterada tells parte whether to serialise the tree or to return the entry's bytes.
struct Parte {
    QByteArray nome;
    xmlDocPtr doc = nullptr;
    bool alterada = false;
};

}  // namespace pacote

using pacote::Entrada;
using pacote::Parte;

namespace {

// Elements are recognised by namespace URI, not by prefix, because a document may bind any prefix
// to it.
constexpr const char* kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr const char* kOdtMime = "application/vnd.oasis.opendocument.text";
// A model is a small office file; anything this large inside is not one.
constexpr zip_uint64_t kTamanhoMaximoParte = 64u * 1024u * 1024u;

[[noreturn]] void invalido() { throw core::Exception(ModeloDocumento::mensagemInvalido()); }

// Answers false for a null node, which callers rely on when there is no previous sibling.
bool noNs(xmlNodePtr no, const char* ns, const char* nome) {
    return no && no->type == XML_ELEMENT_NODE && no->ns && no->ns->href &&
           xmlStrEqual(no->ns->href, BAD_CAST ns) && xmlStrEqual(no->name, BAD_CAST nome);
}

// Visits children before their parent and leaves out the starting node itself. A visit may rebuild
// the children of its node, which have already been walked, but must not free the next sibling,
// whose pointer is already saved.
void percorre(xmlNodePtr no, const std::function<void(xmlNodePtr)>& visita) {
    for (xmlNodePtr filho = no ? no->children : nullptr; filho;) {
        xmlNodePtr proximo = filho->next;  // the visit may replace the node
        percorre(filho, visita);
        visita(filho);
        filho = proximo;
    }
}

bool soBrancos(xmlNodePtr no) {
    if (no->type != XML_TEXT_NODE) return false;
    for (const xmlChar* c = no->content; c && *c; ++c)
        if (*c != ' ' && *c != '\n' && *c != '\r' && *c != '\t') return false;
    return true;
}

// Used to compare formatting as text. A null node gives an empty string, so two runs without
// properties count as equal.
QByteArray serializa(xmlNodePtr no) {
    if (!no) return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, no->doc, no, 0, 0);
    QByteArray texto(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return texto;
}

// The key follows document order, so the same attributes in another order give another key; the
// spans then simply stay apart.
QByteArray atributos(xmlNodePtr no) {
    QByteArray chave;
    for (xmlAttrPtr a = no->properties; a; a = a->next) {
        xmlChar* valor = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        chave += QByteArray(a->ns && a->ns->href ? reinterpret_cast<const char*>(a->ns->href) : "") + '|' +
                 reinterpret_cast<const char*>(a->name) + '=' + (valor ? reinterpret_cast<const char*>(valor) : "") + ';';
        xmlFree(valor);
    }
    return chave;
}

QString textoDe(xmlNodePtr no) {
    // libxml2 hands over a fresh copy, which must be released with xmlFree after the conversion.
    xmlChar* c = xmlNodeGetContent(no);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return texto;
}

void defineTexto(xmlNodePtr no, const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    if (no->type == XML_TEXT_NODE) {
        xmlNodeSetContent(no, BAD_CAST utf8.constData());  // a text node takes its content as it is
        return;
    }
    // Unlinking advances no->children, which ends the loop. Pointers to the old children are
    // invalid afterwards.
    while (no->children) {
        xmlNodePtr filho = no->children;
        xmlUnlinkNode(filho);
        xmlFreeNode(filho);
    }
    // xmlNewText takes raw text, so "A & B" stays literal and is escaped when the tree is written;
    // setting an element's content directly would parse it for entities.
    xmlAddChild(no, xmlNewText(BAD_CAST utf8.constData()));
}

// ---- merging runs of equal formatting ----

// A Word run holding nothing but its properties and text.
bool runSimples(xmlNodePtr r) {
    if (!noNs(r, kWordNs, "r")) return false;
    for (xmlNodePtr f = r->children; f; f = f->next) {
        if (f->type == XML_TEXT_NODE && soBrancos(f)) continue;
        // Properties are accepted only as the first element. A tab, a break or a drawing makes the
        // run not simple, and juntaRunsWord then leaves it alone.
        if (noNs(f, kWordNs, "rPr") && f == xmlFirstElementChild(r)) continue;
        if (!noNs(f, kWordNs, "t")) return false;
    }
    return true;
}

xmlNodePtr propriedadesRun(xmlNodePtr r) {
    for (xmlNodePtr f = r->children; f; f = f->next)
        if (noNs(f, kWordNs, "rPr")) return f;
    return nullptr;
}

QString textoRun(xmlNodePtr r) {
    QString texto;
    for (xmlNodePtr f = r->children; f; f = f->next)
        if (noNs(f, kWordNs, "t")) texto += textoDe(f);
    return texto;
}

// Leaves the run with its properties and one w:t holding `texto`.
void reescreveRun(xmlNodePtr r, const QString& texto) {
    // The first w:t is kept and the later ones are freed, together with any white space between
    // them. The caller therefore has to collect the text before calling.
    xmlNodePtr primeiroT = nullptr;
    for (xmlNodePtr f = r->children; f;) {
        xmlNodePtr proximo = f->next;
        if (noNs(f, kWordNs, "t") && !primeiroT) {
            primeiroT = f;
        } else if (!noNs(f, kWordNs, "rPr")) {
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        }
        f = proximo;
    }
    // A run that held only properties, or nothing, gets an empty w:t.
    if (!primeiroT) primeiroT = xmlNewChild(r, r->ns, BAD_CAST "t", nullptr);
    // Without this Word drops blanks at the ends of the text, and joined words could lose the
    // space between them.
    xmlSetProp(primeiroT, BAD_CAST "xml:space", BAD_CAST "preserve");
    defineTexto(primeiroT, texto);
}

// Joins neighbouring simple runs whose properties serialise alike: "<<NO" and "ME>>" become one
// run with "<<NOME>>". Only direct children of the paragraph are considered, so runs inside a
// nested element are not joined.
void juntaRunsWord(xmlNodePtr paragrafo) {
    // Spelling marks sit between the runs of one word and carry nothing.
    for (xmlNodePtr f = paragrafo->children; f;) {
        xmlNodePtr proximo = f->next;
        if (noNs(f, kWordNs, "proofErr")) {
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        }
        f = proximo;
    }
    xmlNodePtr anterior = nullptr;
    QByteArray formatoAnterior;
    QString textoAnterior;
    for (xmlNodePtr f = paragrafo->children; f;) {
        xmlNodePtr proximo = f->next;
        // Indentation between runs is not document text, so it does not break the sequence.
        if (anterior && soBrancos(f)) {
            f = proximo;
            continue;
        }
        if (runSimples(f)) {
            const QByteArray formato = serializa(propriedadesRun(f));
            if (anterior && formato == formatoAnterior) {
                textoAnterior += textoRun(f);
                // The first run of the sequence absorbs the text and remains the anchor, so a
                // third equal run joins it too.
                reescreveRun(anterior, textoAnterior);
                xmlUnlinkNode(f);
                xmlFreeNode(f);
            } else {
                anterior = f;
                formatoAnterior = formato;
                textoAnterior = textoRun(f);
                // A lone run is rewritten as well, which joins a placeholder split over several
                // w:t of the same run.
                reescreveRun(f, textoAnterior);
            }
        } else {
            // Any other node, such as a bookmark, ends the sequence; joining across it would move
            // text past it.
            anterior = nullptr;
        }
        f = proximo;
    }
}

bool spanSimples(xmlNodePtr s) {
    if (!noNs(s, kTextNs, "span")) return false;
    for (xmlNodePtr f = s->children; f; f = f->next)
        if (f->type != XML_TEXT_NODE) return false;
    return true;
}

// The ODT counterpart of juntaRunsWord. White space counts as text here, so a blank between two
// equal spans keeps them apart.
void juntaSpansOdt(xmlNodePtr paragrafo) {
    xmlNodePtr anterior = nullptr;
    for (xmlNodePtr f = paragrafo->children; f;) {
        xmlNodePtr proximo = f->next;
        if (f->type == XML_TEXT_NODE && anterior && anterior->type == XML_TEXT_NODE) {
            // The earlier node takes the text and stays as anterior, so a placeholder spread over
            // several text nodes ends up in one holder.
            xmlNodeAddContent(anterior, f->content);
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        } else if (spanSimples(f) && spanSimples(anterior) && atributos(f) == atributos(anterior)) {
            defineTexto(anterior, textoDe(anterior) + textoDe(f));
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        } else {
            anterior = f;
            // A span holding several text nodes is reduced to one, because substituiEm looks at
            // one text node at a time.
            if (spanSimples(f) && f->children && f->children->next) defineTexto(f, textoDe(f));
        }
        f = proximo;
    }
}

// ---- placeholders ----

QString valorLimpo(QString valor) {
    // The pair goes first; replacing the lone "\r" before it would turn one Windows line end into
    // two breaks.
    valor.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    valor.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar& c : valor)  // XML has no form for the other control characters
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) c = QLatin1Char(' ');
    return valor;
}

// Replaces the placeholders of one text holder (a w:t or an ODT text node); a value with line
// breaks splits the holder around the format's break element.
int substituiEm(xmlNodePtr holder, const std::map<QString, QString>& valores, bool word) {
    // A name has no blanks and no angle brackets, so "<<NOME COMPLETO>>" is not a placeholder.
    static const QRegularExpression marca(QStringLiteral("<<([^<>\\s]+)>>"));
    const QString original = textoDe(holder);
    if (!original.contains(QStringLiteral("<<"))) return 0;
    QString novo;
    int trocas = 0, inicio = 0;
    for (auto it = marca.globalMatch(original); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto valor = valores.find(m.captured(1).toUpper());
        // inicio is not moved, so an unknown placeholder is copied unchanged with the text that
        // follows it.
        if (valor == valores.end()) continue;
        // With NOME = Ana, "Sr. <<NOME>>, <<X>>" adds characters 0 to 3 and "Ana", sets inicio to
        // 12, and later appends ", <<X>>". Matching runs on the original text, so a placeholder
        // inside a value is not expanded in this pass.
        novo += original.mid(inicio, m.capturedStart() - inicio) + valor->second;
        inicio = int(m.capturedEnd());
        ++trocas;
    }
    if (trocas == 0) return 0;
    novo += original.mid(inicio);
    const QStringList linhas = novo.split(QLatin1Char('\n'));
    // split gives at least one item even for an empty text, so first() is valid; a value without
    // breaks stops here.
    defineTexto(holder, linhas.first());
    xmlNodePtr depois = holder;
    for (int i = 1; i < linhas.size(); ++i) {
        xmlNodePtr quebra = nullptr, texto = nullptr;
        if (word) {
            // The break and the new w:t become siblings of the holder inside its run, so the
            // following lines keep its formatting.
            quebra = xmlNewNode(holder->ns, BAD_CAST "br");
            texto = xmlNewNode(holder->ns, BAD_CAST "t");
            xmlSetProp(texto, BAD_CAST "xml:space", BAD_CAST "preserve");
            xmlAddChild(texto, xmlNewText(BAD_CAST linhas[i].toUtf8().constData()));
        } else {
            // A text node has no namespace of its own, so the one in force at its parent is looked
            // up.
            quebra = xmlNewNode(xmlSearchNsByHref(holder->doc, holder->parent, BAD_CAST kTextNs), BAD_CAST "line-break");
            texto = xmlNewText(BAD_CAST linhas[i].toUtf8().constData());
        }
        depois = xmlAddNextSibling(depois, quebra);
        // The returned node must be used: libxml2 may merge a new text node into a neighbouring
        // one and free the node passed in.
        depois = xmlAddNextSibling(depois, texto);
    }
    return trocas;
}

bool parteDocx(const QByteArray& nome) {
    // Accepts the body, headers and footers, for example "word/header1.xml". Other parts, such as
    // "word/footnotes.xml", are not searched and keep their content.
    static const QRegularExpression partes(QStringLiteral("^word/(document|header\\d*|footer\\d*)\\.xml$"));
    return partes.match(QString::fromUtf8(nome)).hasMatch();
}

}  // namespace

// What one open model owns. entradas keeps the package order, which bytes reproduces; partes holds
// trees for some of those entries.
struct ModeloDocumento::Dados {
    Formato formato = Formato::Docx;
    std::vector<Entrada> entradas;
    std::vector<Parte> partes;

    ~Dados() {
        // The trees are freed here alone, so a copy of this struct would free them twice. It also
        // releases those already parsed when abre throws midway.
        for (Parte& p : partes) xmlFreeDoc(p.doc);
    }
};

QString ModeloDocumento::mensagemInvalido() { return QStringLiteral("Modelo não é um documento DOCX/ODT válido."); }

ModeloDocumento::ModeloDocumento(std::unique_ptr<Dados> dados) : d_(std::move(dados)) {}
// Defined where Dados is complete, since deleting it needs its destructor. A model that was moved
// from has no data and must not be used.
ModeloDocumento::ModeloDocumento(ModeloDocumento&&) noexcept = default;
ModeloDocumento& ModeloDocumento::operator=(ModeloDocumento&&) noexcept = default;
ModeloDocumento::~ModeloDocumento() = default;

ModeloDocumento ModeloDocumento::abre(const QByteArray& bytes) {
    auto d = std::make_unique<Dados>();
    zip_error_t erro;
    zip_error_init(&erro);
    // The final 0 leaves the buffer with the caller: the archive reads straight from bytes until
    // zip_discard below.
    zip_source_t* origem = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &erro);
    zip_t* zip = origem ? zip_open_from_source(origem, ZIP_RDONLY, &erro) : nullptr;
    zip_error_fini(&erro);
    if (!zip) {
        // The archive takes over the source only when opening succeeds; after a failure it has to
        // be freed here.
        if (origem) zip_source_free(origem);
        invalido();
    }
    // Failures in the loop set this flag instead of throwing, so that zip_discard runs before
    // invalido.
    bool lido = true;
    const zip_int64_t total = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < total && lido; ++i) {
        zip_stat_t st;
        // The declared size is checked before memory is reserved for it. The limit applies to each
        // entry, not to their sum.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE) || st.size > kTamanhoMaximoParte) {
            lido = false;
            break;
        }
        Entrada e;
        e.nome = QByteArray(st.name);
        e.pasta = e.nome.endsWith('/');
        e.armazenada = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
        if (!e.pasta) {
            zip_file_t* arquivo = zip_fopen_index(zip, zip_uint64_t(i), 0);
            e.dados.resize(qsizetype(st.size));
            // A short read counts as damage: the whole declared size must arrive.
            lido = arquivo && zip_fread(arquivo, e.dados.data(), st.size) == zip_int64_t(st.size);
            if (arquivo) zip_fclose(arquivo);
        }
        d->entradas.push_back(std::move(e));
    }
    zip_discard(zip);
    if (!lido) invalido();

    // The pointer refers into entradas, so it holds only while the vector does not grow. With
    // repeated names the first entry wins.
    auto entrada = [&](const char* nome) -> const Entrada* {
        for (const Entrada& e : d->entradas)
            if (e.nome == nome) return &e;
        return nullptr;
    };
    const Entrada* mime = entrada("mimetype");
    // ODT needs both the declared type and content.xml; a package that fails this test is still
    // tried as DOCX.
    if (mime && mime->dados.trimmed() == kOdtMime && entrada("content.xml"))
        d->formato = Formato::Odt;
    else if (entrada("[Content_Types].xml") && entrada("word/document.xml"))
        d->formato = Formato::Docx;
    else
        invalido();

    for (const Entrada& e : d->entradas) {
        // In ODT, styles.xml is included because page headers and footers are kept there.
        const bool preenche = d->formato == Formato::Docx ? parteDocx(e.nome)
                                                          : (e.nome == "content.xml" || e.nome == "styles.xml");
        if (!preenche) continue;
        core::SafeParse lida = core::parseXmlSafely(e.dados, XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        // One unreadable part refuses the whole model, even if it holds no placeholder.
        if (!lida.doc) invalido();
        d->partes.push_back(Parte{e.nome, lida.doc, false});
    }
    return ModeloDocumento(std::move(d));
}

ModeloDocumento::Formato ModeloDocumento::formato() const { return d_->formato; }

QString ModeloDocumento::extensao() const {
    return d_->formato == Formato::Docx ? QStringLiteral(".docx") : QStringLiteral(".odt");
}

int ModeloDocumento::substitui(const std::map<QString, QString>& valores) {
    std::map<QString, QString> porNome;
    // Names are matched without regard to case. Given both "NOME" and "Nome", the later in map
    // order, "Nome", overwrites the other.
    for (const auto& [nome, valor] : valores) porNome[nome.toUpper()] = valorLimpo(valor);
    const bool word = d_->formato == Formato::Docx;
    int trocas = 0;
    for (Parte& parte : d_->partes) {
        xmlNodePtr raiz = xmlDocGetRootElement(parte.doc);
        if (!raiz) continue;
        // Holders are gathered in a second walk because joining frees nodes. The list is complete
        // before any replacement, so the lines added by a value are not searched in this call.
        std::vector<xmlNodePtr> holders;
        percorre(raiz, [&](xmlNodePtr no) {
            if (word) {
                if (noNs(no, kWordNs, "p")) juntaRunsWord(no);
            } else if (noNs(no, kTextNs, "p") || noNs(no, kTextNs, "h") || noNs(no, kTextNs, "span")) {
                juntaSpansOdt(no);
            }
        });
        percorre(raiz, [&](xmlNodePtr no) {
            if (word ? noNs(no, kWordNs, "t")
                     : (no->type == XML_TEXT_NODE && no->parent && no->parent->ns &&
                        xmlStrEqual(no->parent->ns->href, BAD_CAST kTextNs)))
                holders.push_back(no);
        });
        int aqui = 0;
        for (xmlNodePtr h : holders) aqui += substituiEm(h, porNome, word);
        // Merged runs change the file even where nothing was replaced; keep the original then.
        if (aqui > 0) parte.alterada = true;
        trocas += aqui;
    }
    return trocas;
}

// Answers the current content of an entry. An unknown name gives an empty array, just as an empty
// entry does.
QByteArray ModeloDocumento::parte(const QString& nome) const {
    const QByteArray chave = nome.toUtf8();
    for (const Parte& p : d_->partes)
        if (p.nome == chave && p.alterada) {
            xmlChar* texto = nullptr;
            int tamanho = 0;
            xmlDocDumpMemoryEnc(p.doc, &texto, &tamanho, "UTF-8");
            QByteArray saida(reinterpret_cast<const char*>(texto), tamanho);
            xmlFree(texto);
            return saida;
        }
    for (const Entrada& e : d_->entradas)
        if (e.nome == chave) return e.dados;
    return {};
}

QByteArray ModeloDocumento::bytes() const {
    // The sources below borrow these buffers and zip_close is what reads them, so they must live
    // until it returns.
    std::vector<QByteArray> conteudos;
    conteudos.reserve(d_->entradas.size());
    for (const Entrada& e : d_->entradas) conteudos.push_back(e.pasta ? QByteArray() : parte(QString::fromUtf8(e.nome)));

    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    zip_t* zip = destino ? zip_open_from_source(destino, ZIP_TRUNCATE, &erro) : nullptr;
    zip_error_fini(&erro);
    if (!zip) {
        if (destino) zip_source_free(destino);
        throw core::Exception(QStringLiteral("Não foi possível montar o documento preenchido."));
    }
    // zip_close gives up the archive's reference to destino; this extra one keeps the finished
    // package readable.
    zip_source_keep(destino);
    bool ok = true;
    // The ODT package wants its "mimetype" first and stored; the order is otherwise the model's.
    for (size_t i = 0; i < d_->entradas.size() && ok; ++i) {
        const Entrada& e = d_->entradas[i];
        if (e.pasta) {
            ok = zip_dir_add(zip, e.nome.constData(), ZIP_FL_ENC_UTF_8) >= 0;
            continue;
        }
        zip_source_t* fonte = zip_source_buffer(zip, conteudos[i].constData(), zip_uint64_t(conteudos[i].size()), 0);
        // A repeated name replaces the earlier entry instead of failing the whole package.
        const zip_int64_t indice = fonte ? zip_file_add(zip, e.nome.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (indice < 0) {
            // The archive owns the source only after a successful add, so a refused one is freed
            // here.
            if (fonte) zip_source_free(fonte);
            ok = false;
            break;
        }
        // Entries stored uncompressed in the model stay that way; the others use the library's
        // default method.
        if (e.armazenada || e.nome == "mimetype")
            ok = zip_set_file_compression(zip, zip_uint64_t(indice), ZIP_CM_STORE, 0) == 0;
    }
    // If an entry failed, zip_close is not tried. If zip_close itself fails the archive remains
    // open, so both cases need zip_discard and then the release of the kept reference.
    if (!ok || zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(destino);
        throw core::Exception(QStringLiteral("Não foi possível montar o documento preenchido."));
    }
    QByteArray saida;
    if (zip_source_open(destino) == 0) {
        // The length is found by seeking to the end, and the position must be reset before
        // reading.
        zip_source_seek(destino, 0, SEEK_END);
        const zip_int64_t tamanho = zip_source_tell(destino);
        zip_source_seek(destino, 0, SEEK_SET);
        if (tamanho > 0) {
            saida.resize(qsizetype(tamanho));
            // A partial read is emptied, so the check below reports it instead of returning a
            // truncated package.
            if (zip_source_read(destino, saida.data(), zip_uint64_t(tamanho)) != tamanho) saida.clear();
        }
        zip_source_close(destino);
    }
    zip_source_free(destino);
    if (saida.isEmpty()) throw core::Exception(QStringLiteral("Não foi possível montar o documento preenchido."));
    return saida;
}

void ModeloDocumento::salva(const QString& caminho) const {
    // The package is built before the file is opened, so a failure there does not touch the
    // destination.
    const QByteArray conteudo = bytes();
    QSaveFile arquivo(caminho);
    // QSaveFile writes to a temporary file and replaces the destination at commit, which is
    // reached only after a complete write; an existing document survives a failure.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw core::Exception(QStringLiteral("Não foi possível gravar o documento %1: %2").arg(caminho, arquivo.errorString()));
}

}  // namespace office
