#include "tests/support/office/ZipTeste.h"

#include "platform/core/Exceptions.h"
#include "platform/office/ModeloDocumento.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using office::ModeloDocumento;

namespace {

const QByteArray kRPrNegrito = "<w:rPr><w:b/></w:rPr>";

struct Caso {
    const char* nome;
    QByteArray modelo;
    std::map<QString, QString> valores;
    QByteArray parte;
    std::vector<QByteArray> presentes;
    std::vector<QByteArray> ausentes;
    int trocas;
};

std::vector<Caso> casos() {
    const std::map<QString, QString> cliente{{"NOME", "Frigorífico Sul"}};
    return {
        {"um run", ziptest::docx("<w:r><w:t>Cliente: &lt;&lt;NOME&gt;&gt;.</w:t></w:r>"), cliente, "word/document.xml",
         {"Cliente: Frigorífico Sul."}, {"&lt;&lt;NOME"}, 1},
        {"tres runs de mesmo formato com marca de ortografia",
         ziptest::docx("<w:r>" + kRPrNegrito + "<w:t>&lt;&lt;NO</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:r w:rsidR=\"00AB\">" +
                       kRPrNegrito + "<w:t>M</w:t></w:r><w:r>" + kRPrNegrito + "<w:t>E&gt;&gt; ok</w:t></w:r>"),
         cliente, "word/document.xml", {"<w:b/>", "Frigorífico Sul ok"}, {"NO</w:t>"}, 1},
        {"runs de formatos diferentes nao se juntam",
         ziptest::docx("<w:r>" + kRPrNegrito + "<w:t>&lt;&lt;NO</w:t></w:r><w:r><w:t>ME&gt;&gt;</w:t></w:r>"), cliente,
         "word/document.xml", {}, {"Frigorífico"}, 0},
        {"cabecalho", ziptest::docx("<w:r><w:t>corpo</w:t></w:r>", "<w:r><w:t>&lt;&lt;nome&gt;&gt;</w:t></w:r>"), cliente,
         "word/header1.xml", {"Frigorífico Sul"}, {"&lt;&lt;"}, 1},
        {"valor com & e <", ziptest::docx("<w:r><w:t>&lt;&lt;NOME&gt;&gt;</w:t></w:r>"), {{"NOME", "Ana & Cia <ME>"}},
         "word/document.xml", {"Ana &amp; Cia &lt;ME&gt;"}, {"Ana & Cia"}, 1},
        {"valor com quebra de linha", ziptest::docx("<w:r><w:t>&lt;&lt;END&gt;&gt;</w:t></w:r>"),
         {{"END", "Rua A, 1\r\nCentro"}}, "word/document.xml",
         {"<w:t xml:space=\"preserve\">Rua A, 1</w:t><w:br/><w:t xml:space=\"preserve\">Centro</w:t>"}, {"\r"}, 1},
        {"caracter de controle vira branco", ziptest::docx("<w:r><w:t>&lt;&lt;OBS&gt;&gt;</w:t></w:r>"),
         {{"OBS", QString("a") + QChar(0x07) + "b"}}, "word/document.xml", {">a b<"}, {}, 1},
        {"nome com espaco nao e marcador", ziptest::docx("<w:r><w:t>&lt;&lt;NOME CLIENTE&gt;&gt;</w:t></w:r>"),
         {{"NOME CLIENTE", "x"}}, "word/document.xml", {"&lt;&lt;NOME CLIENTE&gt;&gt;"}, {">x<"}, 0},
        {"odt span partido",
         ziptest::odt("<text:span text:style-name=\"T1\">&lt;&lt;NO</text:span><text:span text:style-name=\"T1\">ME&gt;&gt;</text:span>"),
         cliente, "content.xml", {"<text:span text:style-name=\"T1\">Frigorífico Sul</text:span>"}, {"NO</text:span>"}, 1},
        {"odt quebra de linha", ziptest::odt("&lt;&lt;END&gt;&gt;"), {{"END", "Rua A\nCentro"}}, "content.xml",
         {"Rua A<text:line-break/>Centro"}, {}, 1},
        {"odt cabecalho", ziptest::odt("corpo", "&lt;&lt;NOME&gt;&gt;"), cliente, "styles.xml", {"Frigorífico Sul"}, {}, 1},
    };
}

TEST(ModeloDocumento, SubstituiOsMarcadoresNoXmlGravado) {
    QTemporaryDir pasta;
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nome);
        ModeloDocumento modelo = ModeloDocumento::abre(c.modelo);
        EXPECT_EQ(modelo.substitui(c.valores), c.trocas);
        const QString caminho = pasta.filePath(QStringLiteral("saida") + modelo.extensao());
        modelo.salva(caminho);
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QByteArray xml = ziptest::entrada(arquivo.readAll(), c.parte);
        ASSERT_FALSE(xml.isEmpty());
        for (const QByteArray& p : c.presentes) EXPECT_TRUE(xml.contains(p)) << p.constData() << "\n" << xml.constData();
        for (const QByteArray& a : c.ausentes) EXPECT_FALSE(xml.contains(a)) << a.constData() << "\n" << xml.constData();
    }
}

TEST(ModeloDocumento, OdtGravadoMantemMimetypePrimeiroESemCompressao) {
    ModeloDocumento modelo = ModeloDocumento::abre(ziptest::odt("&lt;&lt;NOME&gt;&gt;"));
    EXPECT_EQ(modelo.formato(), ModeloDocumento::Formato::Odt);
    modelo.substitui({{"NOME", "x"}});
    const QByteArray saida = modelo.bytes();
    const auto lista = ziptest::nomes(saida);
    ASSERT_FALSE(lista.empty());
    EXPECT_EQ(lista.front(), "mimetype");
    EXPECT_TRUE(ziptest::armazenada(saida, "mimetype"));
    EXPECT_EQ(lista.size(), 4u);
    EXPECT_EQ(ziptest::entrada(saida, "META-INF/manifest.xml"), ziptest::entrada(ziptest::odt("x"), "META-INF/manifest.xml"));
}

TEST(ModeloDocumento, ArquivoQueNaoEDocxNemOdtERecusado) {
    const QByteArray docLegado = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(512, '\0');
    const QByteArray dtd = ziptest::zipa({{"[Content_Types].xml", "<Types/>"},
                                          {"word/document.xml", "<!DOCTYPE d [<!ENTITY e \"x\">]><d>&e;</d>"}});
    const std::vector<std::pair<const char*, QByteArray>> invalidos{
        {"vazio", {}},
        {"texto", "<<NOME>>"},
        {"doc legado", docLegado},
        {"zip sem documento", ziptest::zipa({{"leia.txt", "oi"}})},
        {"zip com outro mimetype", ziptest::zipa({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                  {"content.xml", "<a/>"}})},
        {"xml com DTD", dtd},
        {"xml malformado", ziptest::zipa({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document>"}})},
    };
    for (const auto& [nome, bytes] : invalidos) {
        SCOPED_TRACE(nome);
        try {
            ModeloDocumento::abre(bytes);
            ADD_FAILURE() << "aceito";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Modelo não é um documento DOCX/ODT válido."));
        }
    }
}

}  // namespace
