// A DOCX of 200 placeholders (every fifth split over three runs) filled 100 times, against
// unzipping and zipping the same file again 100 times with libzip and no change, in the same run.
#include "platform/office/ModeloDocumento.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <map>
#include <utility>
#include <vector>

namespace {

// Times filling a DOCX template against unpacking and repacking the same package unchanged. The
// template is built in memory once, on first use, by the same zip writer that the repacking
// benchmark times. Each iteration handles 100 whole documents, so a reported time is for 100 of
// them and not for one.
constexpr int kMarcadores = 200, kVezes = 100;

// Builds the archive in a growing memory buffer and returns a copy of its bytes. Entry data is
// handed to libzip without copying, so the caller's vector has to stay alive until zip_close has
// run.
QByteArray zipa(const std::vector<std::pair<QByteArray, QByteArray>>& entradas) {
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    zip_t* z = zip_open_from_source(destino, ZIP_TRUNCATE, &erro);
    zip_error_fini(&erro);
    // zip_close gives up the archive's reference to the source. This extra one keeps the finished
    // buffer readable afterwards and is dropped by zip_source_free at the end.
    zip_source_keep(destino);
    for (const auto& [nome, dados] : entradas)
        zip_file_add(z, nome.constData(), zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0), ZIP_FL_ENC_UTF_8);
    // The entries are read, compressed and written here, not when they are added.
    zip_close(z);
    zip_source_open(destino);
    // The position at the end is the archive's size, which lets the result be allocated once
    // before seeking back to read it.
    zip_source_seek(destino, 0, SEEK_END);
    QByteArray saida(qsizetype(zip_source_tell(destino)), '\0');
    zip_source_seek(destino, 0, SEEK_SET);
    zip_source_read(destino, saida.data(), zip_uint64_t(saida.size()));
    zip_source_close(destino);
    zip_source_free(destino);
    return saida;
}

// Returns the entries in archive order, each as its name and uncompressed bytes, the form zipa
// takes. The input is not copied, so it must outlive the open archive.
std::vector<std::pair<QByteArray, QByteArray>> desempacota(const QByteArray& bytes) {
    std::vector<std::pair<QByteArray, QByteArray>> entradas;
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* origem = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &erro);
    zip_t* z = zip_open_from_source(origem, ZIP_RDONLY, &erro);
    zip_error_fini(&erro);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // st.size is the uncompressed size, so a single read can fill the whole array.
        QByteArray dados(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, dados.data(), st.size);
        zip_fclose(f);
        // The name is copied because st.name points into memory of the archive, which is released
        // just below.
        entradas.emplace_back(QByteArray(st.name), dados);
    }
    // Closes the archive without writing anything back and releases its source with it.
    zip_discard(z);
    return entradas;
}

const QByteArray& modelo() {
    static const QByteArray bytes = [] {
        QByteArray corpo;
        for (int i = 0; i < kMarcadores; ++i) {
            const QByteArray nome = "CAMPO" + QByteArray::number(i);
            corpo += "<w:p><w:r><w:t xml:space=\"preserve\">Campo " + QByteArray::number(i) + ": </w:t></w:r>";
            // Every fifth name is cut after three and five characters: CAMPO25 becomes the runs
            // <<CAM, PO and 25>>, with a spelling mark between the first two. CAMPO26 stays in one
            // run. That makes 40 split placeholders out of 200.
            if (i % 5 == 0)
                corpo += "<w:r><w:t>&lt;&lt;" + nome.left(3) + "</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:r><w:t>" +
                         nome.mid(3, 2) + "</w:t></w:r><w:r><w:t>" + nome.mid(5) + "&gt;&gt;</w:t></w:r></w:p>";
            else
                corpo += "<w:r><w:t>&lt;&lt;" + nome + "&gt;&gt;</w:t></w:r></w:p>";
        }
        return zipa({{"[Content_Types].xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
                     {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                                           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                                               corpo + "</w:body></w:document>"}});
    }();
    return bytes;
}

void BM_PreencheDocx200Marcadores(benchmark::State& state) {
    std::map<QString, QString> valores;
    // The values hold &, < and >, which cannot all stand raw in XML text, so escaping is part of
    // the measured work.
    for (int i = 0; i < kMarcadores; ++i) valores[QStringLiteral("CAMPO%1").arg(i)] = QStringLiteral("Valor & <%1>").arg(i);
    for (auto _ : state) {
        for (int n = 0; n < kVezes; ++n) {
            office::ModeloDocumento documento = office::ModeloDocumento::abre(modelo());
            // A fill that misses some placeholders is reported as an error instead of passing for
            // a fast one.
            if (documento.substitui(valores) != kMarcadores) state.SkipWithError("placeholders missed");
            benchmark::DoNotOptimize(documento.bytes());
        }
    }
}
BENCHMARK(BM_PreencheDocx200Marcadores)->Unit(benchmark::kMillisecond);

void BM_DescompactaECompactaMesmoDocx(benchmark::State& state) {
    // The unpacked entries are a temporary that lives to the end of the full expression, long
    // enough for zipa to use their bytes uncopied.
    for (auto _ : state)
        for (int n = 0; n < kVezes; ++n) benchmark::DoNotOptimize(zipa(desempacota(modelo())));
}
BENCHMARK(BM_DescompactaECompactaMesmoDocx)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
