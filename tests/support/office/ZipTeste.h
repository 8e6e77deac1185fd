/*
 * Builds zip archives in memory and reads them back, so no temporary file is needed. The docx and
 * odt builders assemble a list of name and content pairs and hand it to zipa, which returns the
 * finished archive as bytes. The readers go through detalhe::comZip, which opens those bytes
 * afresh for each call, so no state is shared between calls. An archive that cannot be opened
 * throws std::runtime_error, while a missing entry yields an ordinary empty or false result.
 */
#pragma once
// Small office packages written and read with libzip, for the suites that fill document models.
// Header-only: the suites that include it link libzip themselves.
#include <QByteArray>
#include <QString>

#include <zip.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace ziptest {

using Entradas = std::vector<std::pair<QByteArray, QByteArray>>;

// zipa: the entries in the order given, "mimetype" stored, the rest deflated. entrada: one
// entry (empty when absent). docx/odt: a package whose body paragraph holds `corpo`, with a
// header when `cabecalho` is set.


inline QByteArray zipa(const Entradas& entradas) {
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    zip_t* z = zip_open_from_source(destino, ZIP_TRUNCATE, &erro);
    zip_error_fini(&erro);
    if (!z) throw std::runtime_error("zip_open_from_source");
    // zip_close drops the archive's reference to the buffer; this extra one keeps the buffer alive
    // to be read afterwards, and zip_source_free below releases it.
    zip_source_keep(destino);
    for (const auto& [nome, dados] : entradas) {
        // The final 0 leaves ownership with `entradas`: libzip reads these bytes only in
        // zip_close, so they must stay alive until then.
        zip_source_t* fonte = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        const zip_int64_t i = zip_file_add(z, nome.constData(), fonte, ZIP_FL_ENC_UTF_8);
        if (nome == "mimetype") zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close");
    zip_source_open(destino);
    // The position at the end gives the archive's size; the second seek returns to the start
    // before the read.
    zip_source_seek(destino, 0, SEEK_END);
    QByteArray saida(qsizetype(zip_source_tell(destino)), '\0');
    zip_source_seek(destino, 0, SEEK_SET);
    zip_source_read(destino, saida.data(), zip_uint64_t(saida.size()));
    zip_source_close(destino);
    zip_source_free(destino);
    return saida;
}

namespace detalhe {

// Lends `f` an archive open for reading. `bytes` is not copied, so it must outlive the call, and
// `f` must not keep the zip_t, which is discarded on return.
template <typename F>
inline void comZip(const QByteArray& bytes, F&& f) {
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* origem = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &erro);
    zip_t* z = zip_open_from_source(origem, ZIP_RDONLY, &erro);
    zip_error_fini(&erro);
    if (!z) throw std::runtime_error("not a zip");
    f(z);
    zip_discard(z);
}

}  // namespace detalhe

inline QByteArray entrada(const QByteArray& zip, const QByteArray& nome) {
    QByteArray dados;
    detalhe::comZip(zip, [&](zip_t* z) {
        zip_stat_t st;
        // Leaves only the lambda: `dados` stays empty, so an absent entry and an empty one look
        // alike to the caller.
        if (zip_stat(z, nome.constData(), 0, &st) != 0) return;
        zip_file_t* f = zip_fopen(z, nome.constData(), 0);
        dados.resize(qsizetype(st.size));
        zip_fread(f, dados.data(), st.size);
        zip_fclose(f);
    });
    return dados;
}

// Names come in archive order, so a test can check which entry is first.
inline std::vector<QByteArray> nomes(const QByteArray& zip) {
    std::vector<QByteArray> lista;
    detalhe::comZip(zip, [&](zip_t* z) {
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) lista.emplace_back(zip_get_name(z, zip_uint64_t(i), 0));
    });
    return lista;
}

inline bool armazenada(const QByteArray& zip, const QByteArray& nome) {
    bool sim = false;
    detalhe::comZip(zip, [&](zip_t* z) {
        zip_stat_t st;
        // `st` is read only once zip_stat has succeeded; an absent entry gives false, just as a
        // deflated one does.
        sim = zip_stat(z, nome.constData(), 0, &st) == 0 && st.comp_method == ZIP_CM_STORE;
    });
    return sim;
}

// `corpo` and `cabecalho` go into the XML unescaped, so they must be well-formed markup valid
// inside w:p. The package has two entries, or three with a header.
inline QByteArray docx(const QByteArray& corpo, const QByteArray& cabecalho = {}) {
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    Entradas e{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + w +
                                  "><w:body><w:p>" + corpo + "</w:p></w:body></w:document>"},
    };
    if (!cabecalho.isEmpty())
        e.push_back({"word/header1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr " + w + "><w:p>" + cabecalho +
                                             "</w:p></w:hdr>"});
    return zipa(e);
}

inline QByteArray odt(const QByteArray& corpo, const QByteArray& cabecalho = {}) {
    const QByteArray ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"";
    // "mimetype" must stay first: OpenDocument wants it leading and uncompressed, and zipa keeps
    // this order. An empty `cabecalho` still writes styles.xml, with an empty header paragraph, so
    // there are four entries either way.
    Entradas e{
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + ns +
                            "><office:body><office:text><text:p text:style-name=\"P1\">" + corpo +
                            "</text:p></office:text></office:body></office:document-content>"},
        {"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + ns +
                           "><office:master-styles><style:master-page style:name=\"Standard\"><style:header><text:p>" +
                           cabecalho + "</text:p></style:header></style:master-page></office:master-styles></office:document-styles>"},
        {"META-INF/manifest.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                                  "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>"},
    };
    return zipa(e);
}

}  // namespace ziptest
