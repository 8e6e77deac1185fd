// Grid export to XLSX and XLS, PDF merge, opening and printing through the desktop, the station name.
#include "ScriptedDialogsScope.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"

#include <QVBoxLayout>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardItemModel>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QVariant>

// qpdf reads this macro while its headers are parsed, so it has to stand before them. At 4 they do
// without the old PointerHolder class and use std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using testing_frame::ScriptedDialogsScope;

// A small grid: captions and rows of (value, display text).
class Grade : public GradeExportavel {
public:
    QStringList titulos;
    QList<QList<QPair<core::Variant, QString>>> linhas;
    // The column count comes from the captions alone. Each row in linhas needs at least that many
    // cells, because Valor and Texto index without a check of their own.
    int ColunaCount() const override { return int(titulos.size()); }
    QString TituloColuna(int c) const override { return titulos[c]; }
    int LinhaCount() const override { return int(linhas.size()); }
    // The typed value and the display text are kept apart so that a test can tell which of the two
    // was exported.
    core::Variant Valor(int l, int c) const override { return linhas[l][c].first; }
    QString Texto(int l, int c) const override { return linhas[l][c].second; }
};

// The first row has one cell of each kind: integer, text, date and decimal. The second has Null in
// the text and date columns, to show that no cell is written for them. Captions take the first
// sheet row, so these rows are rows 2 and 3 of the sheet.
Grade gradeDeNotas() {
    Grade g;
    g.titulos = {QStringLiteral("Nota"), QStringLiteral("Fornecedor"), QStringLiteral("Emissão"), QStringLiteral("Valor")};
    g.linhas = {{{1001, QStringLiteral("1001")}, {QStringLiteral("Açougue Boa Carne"), QStringLiteral("Açougue Boa Carne")},
                 {core::VarFromDateTime(core::TDateTime::fromParts(2024, 3, 5)), QStringLiteral("05/03/2024")},
                 {1234.56, QStringLiteral("1.234,56")}},
                {{1002, QStringLiteral("1002")}, {core::Null(), QString()}, {core::Null(), QString()},
                 {0.5, QStringLiteral("0,50")}}};
    return g;
}

// A member of the workbook's zip as text.
QString parteDoZip(const QString& arquivo, const QString& parte) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte});
    // A tool that is not installed, takes over 30 seconds or reports an error gives an empty text,
    // so the checks that look for content fail.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

class Exportacao : public ::testing::Test {
protected:
    QString arquivo(const char* nome) const { return dir_.filePath(QString::fromUtf8(nome)); }
    QTemporaryDir dir_;
    // The scripted answers stand in for the user. They have to be queued before the export is
    // called, because it asks for the file and shows its message before it returns.
    ScriptedDialogsScope dialogos_;
};

TEST_F(Exportacao, XlsxHoldsCaptionsTextsNumbersAndDates) {
    const QString destino = arquivo("notas.xlsx");
    dialogos_->expectFile(QStringLiteral("Exportar dados do grid"), destino);
    dialogos_->expect(QStringLiteral("Exportação do grid concluída."));
    ExportaGridExcel(gradeDeNotas());

    // Texts are stored once in the shared string table and the sheet refers to them by index, so
    // captions and suppliers are looked for here, and numbers in the sheet itself.
    const QString textos = parteDoZip(destino, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* t : {"Nota", "Fornecedor", "Emissão", "Valor", "Açougue Boa Carne"}) {
        SCOPED_TRACE(testing::Message() << t);
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    }
    const QString folha = parteDoZip(destino, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(folha.contains(QStringLiteral("<c r=\"A2\"")) && folha.contains(QStringLiteral("<v>1001</v>")));
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>1234.56</v>")));  // a number, not the display text
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>45356</v>")));     // 05/03/2024 as a serial date
    // B3 is the supplier of the second data row, column 1 of row 3.
    EXPECT_FALSE(folha.contains(QStringLiteral("r=\"B3\"")));         // Null cells stay empty
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>0.5</v>")));
}

// ---- reading an Excel 97-2003 workbook back ----

quint32 le32(const QByteArray& b, qsizetype p) {
    quint32 v = 0;
    // Starting at the highest byte, each step shifts the earlier ones up. The cast to quint8 keeps
    // a byte from 0x80 up from spreading its sign over the bits above it.
    for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[p + i]);
    return v;
}
quint16 le16(const QByteArray& b, qsizetype p) { return quint16(quint8(b[p]) | (quint8(b[p + 1]) << 8)); }

// What the test reads of a workbook: the compound file's stream names and, of its one sheet, each
// cell's value (a number, a text or a boolean) with its number format and whether its font is bold,
// the column widths (1/256 of a character) and the extent.
struct PlanilhaLida {
    QString erro;  // empty when the file was read through
    QStringList fluxos;
    // The key is row and column, both from 0, with the captions in row 0. A cell without a record
    // has no entry, which is how the tests recognise an empty cell.
    QHash<QPair<int, int>, QVariant> valores;
    QHash<QPair<int, int>, QString> formatos;
    QHash<QPair<int, int>, bool> negrito;
    QMap<int, int> larguras;
    // These stay at -1 unless the sheet has a DIMENSIONS record.
    int linhas = -1, colunas = -1;
};

// The compound file: header, DIFAT (in the header and its own sectors), FAT, directory; the
// stream "Workbook" by its chain.
QByteArray fluxoWorkbook(const QByteArray& a, PlanilhaLida& r) {
    // The size check lets setor read whole sectors: the header takes the first 512 bytes, and what
    // follows must be a multiple of 512.
    if (!a.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")) || a.size() < 512 || (a.size() - 512) % 512 != 0) {
        r.erro = QStringLiteral("not a compound file of 512-byte sectors");
        return {};
    }
    // The second value is the sector size as a power of two: 9 stands for 512 bytes.
    if (le16(a, 0x1A) != 3 || le16(a, 0x1E) != 9) r.erro = QStringLiteral("not version 3");
    // Sector 0 comes right after the header, so sector 2 starts at byte 512 + 1024 = 1536.
    const auto setor = [&](quint32 s) { return a.mid(512 + qsizetype(s) * 512, 512); };
    const quint32 nFat = le32(a, 0x2C);
    QList<quint32> setoresFat;
    // The header has room for the numbers of 109 FAT sectors; a larger file continues the list in
    // DIFAT sectors.
    for (int i = 0; i < 109 && quint32(setoresFat.size()) < nFat; ++i) setoresFat << le32(a, 0x4C + 4 * i);
    // Each DIFAT sector has 127 numbers and, in its last four bytes, the next DIFAT sector. The
    // count from the header bounds the loop even if the chain never reaches its end mark.
    for (quint32 d = le32(a, 0x44), n = 0; d != 0xFFFFFFFE && n < le32(a, 0x48); ++n) {
        const QByteArray s = setor(d);
        for (int i = 0; i < 127 && quint32(setoresFat.size()) < nFat; ++i) setoresFat << le32(s, 4 * i);
        d = le32(s, 508);
    }
    // The FAT is joined into one list in which entry s names the sector that follows sector s in
    // its stream.
    QList<quint32> fat;
    for (quint32 f : setoresFat) {
        const QByteArray s = setor(f);
        for (int i = 0; i < 128; ++i) fat << le32(s, 4 * i);
    }
    const auto cadeia = [&](quint32 inicio) {
        QByteArray b;
        for (quint32 s = inicio, n = 0; s != 0xFFFFFFFE; s = fat.value(qsizetype(s), 0xFFFFFFFE), ++n) {
            // A number outside the FAT, or more steps than there are sectors, means a broken or
            // circular chain. The result is then empty, and the size check on the stream reports
            // it.
            if (s >= quint32(fat.size()) || n > quint32(fat.size())) return QByteArray();
            b += setor(s);
        }
        return b;
    };
    const QByteArray dir = cadeia(le32(a, 0x30));
    QByteArray livro;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        // The name's length is in bytes and includes the terminating zero: "Workbook" has 18, so
        // 18 / 2 - 1 = 8 characters are read. An unused entry has length 0 and is skipped.
        const int bytes = le16(dir, e + 0x40);
        if (bytes < 2) continue;
        const QString nome = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e), bytes / 2 - 1);
        r.fluxos << nome;
        if (nome == QLatin1String("Workbook") && quint8(dir[e + 0x42]) == 2) {
            const quint32 tamanho = le32(dir, e + 0x78);
            // A stream below 4096 bytes lies in the mini stream, which this reader does not
            // follow, so it is reported instead of being read from the wrong sectors.
            if (tamanho < 4096) r.erro = QStringLiteral("Workbook under the mini-stream cut-off");
            // The chain delivers whole sectors; the stated size cuts off the filling of the last
            // one.
            livro = cadeia(le32(dir, e + 0x74)).left(tamanho);
            if (livro.size() != qsizetype(tamanho)) r.erro = QStringLiteral("Workbook chain shorter than its size");
        }
    }
    return livro;
}

PlanilhaLida lePlanilhaXLS(const QString& arquivo) {
    PlanilhaLida r;
    QFile f(arquivo);
    // The comma sets the error first and then returns the whole record, a form used for each
    // failure in this function.
    if (!f.open(QIODevice::ReadOnly)) return r.erro = QStringLiteral("cannot open"), r;
    const QByteArray livro = fluxoWorkbook(f.readAll(), r);
    if (!r.erro.isEmpty() || livro.isEmpty()) return r.erro += QStringLiteral(" / no Workbook"), r;

    struct Registro {
        quint16 tipo;
        QByteArray corpo;
    };
    // A record is a two-byte type, a two-byte length and the body. The list ends with the EOF
    // record, so one lambda serves both parts of the stream: the globals from offset 0 and the
    // sheet from the offset that the globals give.
    const auto registros = [&](qsizetype de) {
        QList<Registro> lista;
        for (qsizetype p = de; p + 4 <= livro.size();) {
            const quint16 tipo = le16(livro, p), tam = le16(livro, p + 2);
            lista.push_back({tipo, livro.mid(p + 4, tam)});
            p += 4 + tam;
            if (tipo == 0x000A) break;  // EOF
        }
        return lista;
    };
    const QList<Registro> globais = registros(0);
    // Number 0 is the built-in general format, which has no FORMAT record, so it is entered here
    // as an empty text.
    QMap<int, QString> formatosPorNumero{{0, QString()}};
    QList<bool> fontesNegrito;
    QList<QPair<int, int>> xfs;  // font, format
    QStringList textos;
    qsizetype folha = -1;
    for (int i = 0; i < globais.size(); ++i) {
        const QByteArray& c = globais[i].corpo;
        switch (globais[i].tipo) {
        // Offset 6 holds the font's weight, where 700 is bold.
        case 0x0031: fontesNegrito << (le16(c, 6) == 700); break;
        case 0x041E: {
            const int n = le16(c, 2);
            // The flag at offset 4 tells two-byte characters from one-byte ones; n counts
            // characters, not bytes.
            formatosPorNumero[le16(c, 0)] = c[4] ? QString::fromUtf16(reinterpret_cast<const char16_t*>(c.constData() + 5), n)
                                                 : QString::fromLatin1(c.mid(5, n));
            break;
        }
        case 0x00E0: xfs << qMakePair(int(le16(c, 0)), int(le16(c, 2))); break;
        // The first four bytes are the position of the sheet's BOF record in the stream.
        case 0x0085: folha = le32(c, 0); break;
        case 0x00FC: {
            // The table and the CONTINUE records after it; a string's rest starts with its width.
            QList<QByteArray> partes{c};
            for (int j = i + 1; j < globais.size() && globais[j].tipo == 0x003C; ++j) partes << globais[j].corpo;
            int parte = 0;
            // Two four-byte counts come first, the uses of strings and then the distinct strings.
            // The loop takes the second, at offset 4.
            qsizetype p = 8;
            for (quint32 s = 0; s < le32(c, 4); ++s) {
                // When the last string ended exactly at the end of a record, the next one begins
                // at the start of the following record, without an extra width byte.
                if (p == partes[parte].size()) ++parte, p = 0;
                const QByteArray* b = &partes[parte];
                if (p + 3 > b->size()) return r.erro = QStringLiteral("string header split"), r;
                const int n = le16(*b, p);
                bool largo = (*b)[p + 2] & 1;
                p += 3;
                QString t;
                while (t.size() < n) {
                    if (p == b->size()) {
                        if (++parte >= partes.size()) return r.erro = QStringLiteral("SST ends early"), r;
                        b = &partes[parte];
                        // Inside a split string the continuing record begins with a new flag byte,
                        // so the width may change in mid-string. The text then goes on at offset
                        // 1.
                        largo = (*b)[0] & 1;
                        p = 1;
                    }
                    const int tam = largo ? 2 : 1;
                    // Only whole characters are taken. With 5 bytes left and two-byte characters,
                    // 2 are read and 1 byte remains; the next round then finds room for none and
                    // reports the split character.
                    const int cabe = int(std::min<qsizetype>(n - t.size(), (b->size() - p) / tam));
                    if (cabe == 0) return r.erro = QStringLiteral("character split between records"), r;
                    t += largo ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b->constData() + p), cabe)
                               : QString::fromLatin1(b->mid(p, cabe));
                    p += qsizetype(cabe) * tam;
                }
                textos << t;
            }
            break;
        }
        default: break;
        }
    }
    // A wrong offset would make the loop below read arbitrary bytes as records, so the BOF type is
    // checked first.
    if (folha < 0 || folha + 4 > livro.size() || le16(livro, folha) != 0x0809)
        return r.erro = QStringLiteral("BOUNDSHEET8 does not point at the sheet's BOF"), r;
    // The format leaves out font index 4: indexes 0 to 3 match the records in order, and index 5
    // is the fifth record, at position 4.
    const auto fonteNegrito = [&](int ifnt) { return fontesNegrito.value(ifnt < 4 ? ifnt : ifnt - 1); };
    for (const Registro& x : registros(folha)) {
        const QByteArray& c = x.corpo;
        if (x.tipo == 0x007D) {
            // One record can give the same width to a range of columns, with the last one
            // included.
            for (int col = le16(c, 0); col <= le16(c, 2); ++col) r.larguras[col] = le16(c, 4);
        } else if (x.tipo == 0x0200) {
            // DIMENSIONS stores the last row and the last column plus one, so with rows counted
            // from 0 these are also the counts.
            r.linhas = int(le32(c, 4));
            r.colunas = le16(c, 10);
        } else if (x.tipo == 0x0203 || x.tipo == 0x00FD || x.tipo == 0x0205) {
            const QPair<int, int> onde(le16(c, 0), le16(c, 2));
            // The cell names an XF entry, and that entry names its font and its number format.
            const QPair<int, int> xf = xfs.value(le16(c, 4));
            // The question mark shows a format number that the workbook never declared; it cannot
            // be mistaken for the general format, which is empty.
            r.formatos[onde] = formatosPorNumero.value(xf.second, QStringLiteral("?"));
            r.negrito[onde] = fonteNegrito(xf.first);
            if (x.tipo == 0x0203) {
                double d = 0;
                // The double starts at offset 6, where it need not be aligned, so its bytes are
                // copied instead of being read through a cast pointer.
                std::memcpy(&d, c.constData() + 6, 8);
                r.valores[onde] = d;
            } else if (x.tipo == 0x00FD) {
                r.valores[onde] = textos.value(le32(c, 6), QStringLiteral("<no string>"));
            } else {
                r.valores[onde] = bool(c[6]);
            }
        }
    }
    return r;
}

TEST_F(Exportacao, XlsHoldsCaptionsTextsNumbersAndDates) {
    Grade g = gradeDeNotas();
    // Past 255 characters, and one past a record's 8224 bytes in two-byte characters.
    const QString longo = QStringLiteral("Observação: traseiro bovino resfriado, ").repeated(8);
    // The dash lies outside Latin-1, so the text needs two bytes a character: 20 characters 300
    // times make 6000, or 12000 bytes, and the string must run on into a CONTINUE record.
    const QString muitoLongo = QStringLiteral("Meia carcaça – lote ").repeated(300);
    g.linhas.append({{1003, QStringLiteral("1003")}, {longo, longo}, {core::Null(), QString()}, {2.0, QStringLiteral("2,00")}});
    g.linhas.append({{1004, QStringLiteral("1004")}, {muitoLongo, muitoLongo}, {core::Null(), QString()}, {true, QString()}});
    const QString destino = arquivo("notas.xls");
    dialogos_->expectFile(QStringLiteral("Exportar dados do grid"), destino);
    dialogos_->expect(QStringLiteral("Exportação do grid concluída."));
    ExportaGridExcel(g);

    const PlanilhaLida p = lePlanilhaXLS(destino);
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_TRUE(p.fluxos.contains(QStringLiteral("Workbook")));
    // The captions and the four data rows.
    EXPECT_EQ(p.linhas, 5);
    EXPECT_EQ(p.colunas, 4);
    // An absent cell gives an invalid QVariant, which equals none of the expected numbers.
    const auto celula = [&](int l, int c) { return p.valores.value({l, c}); };
    const QStringList titulos{QStringLiteral("Nota"), QStringLiteral("Fornecedor"), QStringLiteral("Emissão"), QStringLiteral("Valor")};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(celula(0, c).toString(), titulos[c]);
        EXPECT_TRUE(p.negrito.value({0, c}));
    }
    // Numbers come back as doubles, so the expected value is a double although the grid held an
    // integer.
    EXPECT_EQ(celula(1, 0), QVariant(1001.0));
    EXPECT_EQ(celula(1, 1).toString(), QStringLiteral("Açougue Boa Carne"));
    EXPECT_EQ(celula(1, 2), QVariant(45356.0));  // 05/03/2024 as a serial date
    EXPECT_EQ(p.formatos.value({1, 2}), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(celula(1, 3), QVariant(1234.56));  // a number, not the display text
    EXPECT_FALSE(p.negrito.value({1, 3}));
    EXPECT_FALSE(p.valores.contains({2, 1}));  // Null cells stay empty
    EXPECT_EQ(celula(2, 3), QVariant(0.5));
    EXPECT_EQ(celula(3, 1).toString(), longo);
    EXPECT_EQ(celula(4, 1).toString(), muitoLongo);
    EXPECT_EQ(celula(4, 3), QVariant(true));
    // Widths as the XLSX export gives them: 8 characters at least, 60 at most.
    EXPECT_NEAR(p.larguras.value(0) / 256.0, 8.7, 0.1);
    // The long texts would ask for far more than the limit of 60. Both expected widths are the
    // number of characters plus about 0.7.
    EXPECT_NEAR(p.larguras.value(1) / 256.0, 60.7, 0.1);
}

// A workbook past the FAT list the header holds, at the format's last row; one row more is refused
// before anything is written.
TEST_F(Exportacao, XlsUpToTheFormatsRowLimit) {
    class Numeros : public GradeExportavel {
    public:
        explicit Numeros(int linhas) : linhas_(linhas) {}
        int ColunaCount() const override { return 8; }
        QString TituloColuna(int c) const override { return QStringLiteral("C%1").arg(c); }
        int LinhaCount() const override { return linhas_; }
        // The value encodes its own place, row times 10 plus column, so a shifted or lost row
        // shows up as a wrong number.
        core::Variant Valor(int l, int c) const override { return l * 10.0 + c; }
        QString Texto(int, int) const override { return {}; }

    private:
        int linhas_;
    };
    const QString cheio = arquivo("cheio.xls");
    // With the captions, 65535 data rows fill all 65536 rows of the sheet.
    GravaPlanilhaXLS(Numeros(65535), cheio);
    // 109 FAT sectors of 128 entries cover 109 * 128 sectors of 512 bytes, or 7143424 bytes. A
    // larger file needs FAT sectors that the header cannot list, which brings the DIFAT loop of
    // fluxoWorkbook into play.
    EXPECT_GT(QFileInfo(cheio).size(), 109 * 128 * 512);
    const PlanilhaLida p = lePlanilhaXLS(cheio);
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_EQ(p.linhas, 65536);
    // Sheet row 65535 is data row 65534, because the captions take row 0: 65534 * 10 + 7 = 655347.
    EXPECT_EQ(p.valores.value({65535, 7}), QVariant(655347.0));
    EXPECT_EQ(p.valores.value({0, 7}).toString(), QStringLiteral("C7"));

    const QString demais = arquivo("demais.xls");
    try {
        GravaPlanilhaXLS(Numeros(65536), demais);
        // Reached only if the call returned, so a missing refusal fails the test as well.
        ADD_FAILURE() << "no refusal";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O formato XLS comporta até 65.535 linhas e 256 colunas; exporte para XLSX."));
    }
    EXPECT_FALSE(QFileInfo::exists(demais));
}

TEST_F(Exportacao, ItemModelOfAGridExportsItsHeaderAndDisplayTexts) {
    QStandardItemModel modelo(1, 2);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The model takes ownership of the item, so nothing is deleted here.
    modelo.setItem(0, 0, new QStandardItem(QStringLiteral("A-17")));
    modelo.setItem(0, 1, new QStandardItem(QStringLiteral("Traseiro bovino")));
    const QString destino = arquivo("modelo.XLSX");
    GravaPlanilhaXLSX(GradeDeModelo(modelo), destino);
    const QString textos = parteDoZip(destino, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* t : {"Código", "Descrição", "A-17", "Traseiro bovino"}) {
        SCOPED_TRACE(testing::Message() << t);
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    }
}

TEST_F(Exportacao, ChosenNameDecidesWhatHappens) {
    const struct {
        const char* caso;
        const char* nome;  // nullptr: the user cancels
        bool existe;
        int resposta;      // to "Arquivo já existe..."
        // The prefix identifies the kind of file actually written, whatever its name says.
        const char* grava;  // the written file's first bytes; nullptr: nothing written
        bool recusa;
    } casos[] = {
        {"upper-case XLS", "velho.XLS", false, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", false},  // a compound file
        {"lower-case xls", "velho2.xls", false, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", false},
        {"lower-case xlsx", "novo.xlsx", false, 0, "PK", false},  // a zip: the XLSX package
        {"existing file replaced", "existe.xlsx", true, ui::mrYes, "PK", false},
        {"existing xls replaced", "existe.xls", true, ui::mrYes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", false},
        {"existing file kept", "mantem.xlsx", true, ui::mrNo, nullptr, false},
        {"csv refused", "dados.csv", false, 0, nullptr, true},
        {"cancelled", nullptr, false, 0, nullptr, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // An empty name stands for a cancelled dialog. In that case no file is looked for
        // afterwards.
        const QString destino = c.nome ? arquivo(c.nome) : QString();
        if (c.existe) {
            // The file object closes at the end of this block, so the old content is on disk
            // before the export looks at the file.
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        dialogos_->expectFile(QStringLiteral("Exportar dados do grid"), destino);
        // The replace question is queued only for a file that exists, and the closing message only
        // when something is written. A dialog too many or too few therefore shows up as a
        // difference from the script.
        if (c.existe) dialogos_->expect(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), c.resposta);
        if (c.grava) dialogos_->expect(QStringLiteral("Exportação do grid concluída."));
        bool recusou = false;
        try {
            ExportaGridExcel(gradeDeNotas());
        } catch (const core::Exception& e) {
            recusou = true;
            EXPECT_EQ(e.Message(), QStringLiteral("Extensão de arquivo não suportada!"));
        }
        EXPECT_EQ(recusou, c.recusa);
        if (!destino.isEmpty()) {
            QFile f(destino);
            const bool aberto = f.open(QIODevice::ReadOnly);
            const QByteArray conteudo = aberto ? f.readAll() : QByteArray();
            // An existing file that was kept must still hold its old bytes, and a refused or
            // cancelled export must not leave a new file behind. The gtest macros are built so
            // that each else still binds to the if above it.
            if (c.grava) EXPECT_TRUE(conteudo.startsWith(c.grava));
            else if (c.existe) EXPECT_EQ(conteudo, QByteArray("antigo"));
            else EXPECT_FALSE(aberto);
        }
        // Checked in each round, so that an answer left unused is reported in its own case and not
        // in the next one.
        EXPECT_TRUE(dialogos_->allAnswered());
    }
}

// A list screen over more rows than one fetch brings: what the user scrolled through is
// not what the export writes.
class ExportacaoDaLista : public screen::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        conn_ = db::sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("lista.db")));
        conn_->execRaw("CREATE TABLE NOTAS (NOTA NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,2), EMISSAO DATE, "
                       "INTERNO VARCHAR2(20))");
        // Row N has the value 6000 + N + 0.22, so the last one, 6130.22, can be recognised in the
        // output.
        conn_->execRaw("WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 130) "
                       "INSERT INTO NOTAS SELECT N, 6000 + N + 0.22, NULL, 'seq-' || N FROM S");
        // Notes 28, 56, 84 and 112 get 1 March itself, because their remainder is 0; note 27 gets
        // 28 March.
        db::execSql(*conn_, QStringLiteral("UPDATE NOTAS SET EMISSAO = TO_DATE('01/03/2026', 'DD/MM/YYYY') + MOD(NOTA, 28)"));
        // The query finds this database by its name, so the name here and the one given to q_ must
        // be the same.
        base_ = std::make_unique<db::Database>(QStringLiteral("Base_Lista"));
        // Only a pointer is passed; conn_ keeps the ownership and has to outlive base_.
        base_->attach(conn_.get());
        q_.setDatabaseName(QStringLiteral("Base_Lista"));
        q_.SQL().setText(QStringLiteral("SELECT NOTA, VALOR, EMISSAO, INTERNO, "
                                        "CASE WHEN MOD(NOTA, 2) = 0 THEN '1' ELSE '0' END MARCADA FROM NOTAS ORDER BY NOTA"));
        q_.Open();
        q_.FieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
        tela_ = std::make_unique<ui::Form>(nullptr, QStringLiteral("F_Lista"));
        tela_->setCaption(QStringLiteral("Notas"));
        auto* l = new QVBoxLayout(tela_.get());
        grade_ = new ui::DBGrid(tela_.get(), QStringLiteral("Grid"));
        l->addWidget(grade_);
        grade_->setDataSource(&ds_);
        grade_->setReadOnly(true);
        grade_->addColumn(QStringLiteral("NOTA"), QStringLiteral("Documento"), 80);
        // The hidden column sits between two visible ones, so leaving it out moves each later
        // column one place to the left in the export.
        grade_->addColumn(QStringLiteral("INTERNO"), QStringLiteral("INTERNO"), 80).setVisible(false);
        grade_->addColumn(QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90);
        grade_->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Total"), 100);
        grade_->addColumn(QStringLiteral("MARCADA"), QStringLiteral("Marcada"), 60).setKind(ui::ColumnKind::CheckBox);
        // The low form keeps the rows on the screen few, which the first check of the next test
        // relies on.
        tela_->resize(480, 260);
        screen::show(*tela_);
    }
    void TearDown() override {
        // The form with the grid goes first, then the query is closed, then its database is
        // removed, so no part is left using one that is already gone.
        tela_.reset();
        q_.Close();
        base_.reset();
        ScreenTest::TearDown();
    }
    // Members are destroyed in reverse order: the folder comes first here so that it is removed
    // only after the connection to the file inside it has ended.
    QTemporaryDir dir_;
    std::unique_ptr<db::sqlite::SqliteConnection> conn_;
    std::unique_ptr<db::Database> base_;
    db::Query q_{QStringLiteral("Q_Notas")};
    // The source points at q_, so it must be declared after it.
    db::DataSource ds_{QStringLiteral("DS_Notas"), &q_};
    std::unique_ptr<ui::Form> tela_;
    ui::DBGrid* grade_ = nullptr;
};

TEST_F(ExportacaoDaLista, EveryRowTheShownColumnsAndTypedCells) {
    // This is the condition that gives the test its meaning: if all rows were already loaded, an
    // export of just the loaded ones would pass as well.
    ASSERT_LT(grade_->RowCount(), 130);  // only the first fetch is on the screen
    const QString destino = dir_.filePath(QStringLiteral("notas.xlsx"));
    dialogs().expectFile(QStringLiteral("Exportar dados do grid"), destino);
    dialogs().expect(QStringLiteral("Exportação do grid concluída."));
    ExportaGridExcel(*grade_);
    EXPECT_TRUE(dialogs().allAnswered());

    const QString folha = parteDoZip(destino, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(folha.contains(QStringLiteral("<row r=\"131\"")));  // captions and 130 rows
    EXPECT_FALSE(folha.contains(QStringLiteral("<row r=\"132\"")));
    // The visible columns take A to D, so a cell in E1 would mean that the hidden one was
    // exported.
    EXPECT_FALSE(folha.contains(QStringLiteral("r=\"E1\"")));  // four columns: the hidden one is left out
    // Sheet row 3 is note 2, which is even and so marked; row 2 is note 1 and is not.
    EXPECT_TRUE(folha.contains(QStringLiteral("<c r=\"D3\" t=\"b\"><v>1</v>")));  // a check box as true or false
    EXPECT_TRUE(folha.contains(QStringLiteral("<c r=\"D2\" t=\"b\"><v>0</v>")));
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>6130.22</v>")));  // a number, not "6.130,22"
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>46082</v>")));    // 01/03/2026 + 0 (row 28) as a date serial
    const QString textos = parteDoZip(destino, QStringLiteral("xl/sharedStrings.xml"));
    // The hidden column must not leave its caption or its texts in the string table either, where
    // they would still be readable.
    EXPECT_FALSE(textos.contains(QStringLiteral("INTERNO")));
    EXPECT_FALSE(textos.contains(QStringLiteral("seq-")));
    EXPECT_FALSE(textos.contains(QStringLiteral("6.130,22")));
    // The number keeps the grid's display format, the date its own.
    const QString estilos = parteDoZip(destino, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(estilos.contains(QStringLiteral("formatCode=\"#,##0.00\""))) << estilos.toStdString();
    EXPECT_TRUE(estilos.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
    screen::snapshot(tela_.get(), QStringLiteral("ExportacaoDaLista"));
}

TEST_F(ExportacaoDaLista, XlsHasTheSameRowsColumnsAndTypedCells) {
    const QString destino = dir_.filePath(QStringLiteral("notas.xls"));
    dialogs().expectFile(QStringLiteral("Exportar dados do grid"), destino);
    dialogs().expect(QStringLiteral("Exportação do grid concluída."));
    ExportaGridExcel(*grade_);
    EXPECT_TRUE(dialogs().allAnswered());

    const PlanilhaLida p = lePlanilhaXLS(destino);
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_EQ(p.linhas, 131);  // captions and 130 rows
    EXPECT_EQ(p.colunas, 4);   // the hidden column is left out
    EXPECT_EQ(p.valores.value({0, 1}).toString(), QStringLiteral("Emissão"));
    EXPECT_EQ(p.valores.value({2, 3}), QVariant(true));  // a check box as true or false
    EXPECT_EQ(p.valores.value({1, 3}), QVariant(false));
    // Without the hidden column the value is column 2 of the sheet, and the captions in row 0 make
    // note 130 row 130.
    EXPECT_EQ(p.valores.value({130, 2}), QVariant(6130.22));
    EXPECT_EQ(p.formatos.value({130, 2}), QStringLiteral("#,##0.00"));  // the grid's display format
    // Note 28 has remainder 0, so it carries the first day of the range.
    EXPECT_EQ(p.valores.value({28, 1}), QVariant(46082.0));            // 01/03/2026 as a date serial
    EXPECT_EQ(p.formatos.value({28, 1}), QStringLiteral("dd/mm/yyyy"));
    // The hidden column's texts begin with "seq-", so this finds them in whatever column they
    // might land.
    for (const QVariant& v : p.valores) EXPECT_FALSE(v.toString().startsWith(QStringLiteral("seq-")));
}

// A thousands separator anywhere in the whole-number part becomes the one form "#,##0". Literal
// text is put in double quotes, including a minus sign that starts the negative part. In dates the
// minutes change from nn to mm and the milliseconds from zzz to 000.
TEST(FormatoPlanilha, DisplayFormatsBecomeSpreadsheetFormats) {
    const struct {
        const char *formato, *esperado;
        // Selects the date rules.
        bool data;
    } casos[] = {
        {"###,###,##0.00", "#,##0.00", false},
        {",0.00", "#,##0.00", false},
        {"0.000", "0.000", false},
        {"#,##0.00;-#,##0.00", "#,##0.00;\"-\"#,##0.00", false},
        {"0.00 %", "0.00\" %\"", false},
        {"'R$ ',0.00", "\"R$ \"#,##0.00", false},
        {"", "", false},
        {"dd/mm/yyyy", "dd/mm/yyyy", true},
        {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss", true},
        {"hh:nn:ss.zzz", "hh:mm:ss.000", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        EXPECT_EQ(FormatoPlanilha(QString::fromUtf8(c.formato), c.data), QString::fromUtf8(c.esperado));
    }
}

// ---- PDF merge ----

// A PDF with one page per size given.
void geraPdf(const QString& arquivo, const QList<QPageSize::PageSizeId>& paginas) {
    QPdfWriter pdf(arquivo);
    // The first page takes the size set before the painter starts, and a later page the size set
    // before newPage. The list must hold at least one size, because first() has no fallback.
    pdf.setPageSize(QPageSize(paginas.first()));
    // Declared after the writer, the painter is destroyed first and completes the document while
    // the writer still exists.
    QPainter p(&pdf);
    for (int i = 0; i < paginas.size(); ++i) {
        if (i > 0) {
            pdf.setPageSize(QPageSize(paginas[i]));
            pdf.newPage();
        }
        p.drawRect(100, 100, 1000, 1000);
    }
}

// Page widths in points, in page order.
QList<int> largurasDasPaginas(const QString& arquivo) {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(arquivo).constData());
    QList<int> larguras;
    for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle caixa = pagina.getMediaBox();
        // A media box lists left, bottom, right and top, so the width is item 2 minus item 0.
        // Rounding turns the 595.28 points of A4 into 595.
        larguras << qRound(caixa.getArrayItem(2).getNumericValue() - caixa.getArrayItem(0).getNumericValue());
    }
    return larguras;
}

class Mescla : public ::testing::Test {
protected:
    void SetUp() override {
        screen::ensureApplication();
        a4_ = fontes_.filePath(QStringLiteral("a4.pdf"));
        // The blank in the name checks that paths are passed on whole.
        a5_ = fontes_.filePath(QStringLiteral("dois a5.pdf"));
        geraPdf(a4_, {QPageSize::A4});
        geraPdf(a5_, {QPageSize::A5, QPageSize::A5});
    }
    // Where the session's merges go: its own folder, never the temporary folder other sessions share.
    static QString privado(const QString& nome) { return QDir(PastaTemporariaPrivada()).filePath(nome); }
    QTemporaryDir fontes_;
    QString a4_, a5_;
};

TEST_F(Mescla, PagesFollowTheListOrderIntoThePrivateFolder) {
    const int A4 = 595, A5 = 420;
    // Checks the measuring itself first, so that a wrong width later points to the merge.
    ASSERT_EQ(largurasDasPaginas(a4_), QList<int>{A4});
    const struct {
        const char* caso;
        QStringList arquivos;
        QList<int> larguras;
    } casos[] = {
        {"a4 then a5", {a4_, a5_}, {A4, A5, A5}},
        {"a5 then a4", {a5_, a4_}, {A5, A5, A4}},
        {"the same file twice", {a4_, a5_, a4_}, {A4, A5, A5, A4}},
        {"empty list: a file with no page", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        // The output name is the same for each case, so from the second case on the merge also has
        // to replace an earlier result.
        const QString saida = MesclaPDF(c.arquivos, QStringLiteral("mesclado.pdf"));
        EXPECT_EQ(saida, privado(QStringLiteral("mesclado.pdf")));
        EXPECT_EQ(largurasDasPaginas(saida), c.larguras) << c.caso;
    }
}

TEST_F(Mescla, AnInputNamedLikeTheOutputIsReadBeforeItIsReplaced) {
    const QString saida = privado(QStringLiteral("junta.pdf"));
    // QFile::copy does not overwrite, so a file left from an earlier run would make it fail.
    QFile::remove(saida);
    ASSERT_TRUE(QFile::copy(a5_, saida));
    EXPECT_EQ(MesclaPDF({saida, a4_}, QStringLiteral("junta.pdf")), saida);
    // The two A5 pages can only come from the old content of the output file, which shows that it
    // was read before being replaced.
    EXPECT_EQ(largurasDasPaginas(saida), (QList<int>{420, 420, 595}));
}

TEST_F(Mescla, MissingOrBrokenInputsAndUnsafeNamesRaise) {
    const QString quebrado = fontes_.filePath(QStringLiteral("quebrado.pdf"));
    QFile f(quebrado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    // Closing writes the text out before the merge reads the file.
    f.close();
    const struct {
        const char* caso;
        QStringList arquivos;
        QString nome;
    } casos[] = {
        {"missing file", {a4_, fontes_.filePath(QStringLiteral("nao existe.pdf"))}, QStringLiteral("x.pdf")},
        {"not a PDF", {quebrado}, QStringLiteral("x.pdf")},
        {"name with a folder", {a4_}, QStringLiteral("../x.pdf")},
        {"empty name", {a4_}, QString()},
    };
    // A leftover from an earlier run would make the check after each case fail without cause.
    QFile::remove(privado(QStringLiteral("x.pdf")));
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        EXPECT_THROW(MesclaPDF(c.arquivos, c.nome), core::Exception) << c.caso;
        // In the first case one good input comes before the missing one, so this also shows that
        // no partial result remains.
        EXPECT_FALSE(QFile::exists(privado(QStringLiteral("x.pdf")))) << c.caso;
    }
}

// ---- desktop ----

struct Chamada {
    QString programa;
    QStringList argumentos;
};

TEST(Desktop, OpenAndPrintPassTheAbsolutePathAsOneArgument) {
    QTemporaryDir dir;
    // The leading dash, the blanks and the semicolon would be misread as an option, as several
    // arguments or as a second command if the path were shortened or went through a shell.
    const QString arquivo = dir.filePath(QStringLiteral("-rf nota; rm x.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    QList<Chamada> chamadas;
    // The lambda returns this by reference, so changing it later makes the same recorder answer
    // that the program did not start.
    bool inicia = true;
    // Held in an optional so that the recorder can be ended by reset before the recorded calls are
    // examined.
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& p, const QStringList& a) {
        chamadas << Chamada{p, a};
        return inicia;
    });
    EXPECT_TRUE(AbreArquivo(arquivo));
    EXPECT_TRUE(ImprimeArquivo(arquivo));
    // A missing file, a folder and an empty name are refused before any program is called, which
    // is why only three calls are counted below.
    EXPECT_FALSE(AbreArquivo(dir.filePath(QStringLiteral("falta.pdf"))));
    EXPECT_FALSE(ImprimeArquivo(dir.path()));  // a folder is no file
    EXPECT_FALSE(AbreArquivo(QString()));
    inicia = false;
    EXPECT_FALSE(AbreArquivo(arquivo));  // the opener could not be started
    gravador.reset();

    ASSERT_EQ(chamadas.size(), 3);
    EXPECT_EQ(chamadas[0].programa, QStringLiteral("xdg-open"));
    EXPECT_EQ(chamadas[0].argumentos, QStringList{arquivo});
    EXPECT_EQ(chamadas[1].programa, QStringLiteral("lp"));
    EXPECT_EQ(chamadas[1].argumentos, QStringList{arquivo});
}

// A print waits for the spooler's answer and an opening for the desktop's, each with a time-out:
// a refused, unfinished or unstarted one is a failure.
TEST(Desktop, PrintAndOpenReportTheProgramsAnswer) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("boletos.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A print or an opening counts as done only when the program started, finished and ended with
    // code 0; each of the other rows breaks one or more of these conditions.
    const struct {
        const char* caso;
        bool iniciou, terminou;
        int saida;
        bool impresso;
    } casos[] = {
        {"na fila", true, true, 0, true},
        {"sem impressora padrão", true, true, 1, false},
        {"sem resposta no prazo", true, false, -1, false},
        {"lp ausente", false, false, -1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        testing_support::ProgramasGravados gravador;
        // Runs in place of the real program. It also checks the request itself, so a call that
        // would wait without a limit fails the test.
        gravador.espera = [&c](const core::ProgramRun& pedido) {
            EXPECT_EQ(pedido.wait, core::ProgramWait::Timeout);
            EXPECT_GT(pedido.timeoutMs, 0);
            core::ProgramResult r;
            r.started = c.iniciou;
            r.finished = c.terminou;
            r.exitCode = c.saida;
            return r;
        };
        EXPECT_EQ(ImprimeArquivo(arquivo), c.impresso);
        EXPECT_EQ(AbreArquivo(arquivo), c.impresso);
        // Each program appears exactly once, so a failure does not lead to a second attempt.
        EXPECT_EQ(gravador.linhas(), (QStringList{QStringLiteral("lp ") + arquivo, QStringLiteral("xdg-open ") + arquivo}));
    }
}

// The raising forms say which file and what failed, in Portuguese, with the program's own words.
TEST(Desktop, FailuresSayTheFileAndTheCause) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("boletos.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct {
        const char* caso;
        bool imprime;  // else opens
        bool iniciou, terminou;
        int saida;
        // What the program wrote to its error output. With code 1, the text about a missing
        // default destination selects a message of its own, while an empty text gives the general
        // refusal with the code.
        const char* erros;
        QString mensagem;  // empty: it succeeds
    } casos[] = {
        {"impresso", true, true, true, 0, "", {}},
        {"aberto", false, true, true, 0, "", {}},
        {"sem impressora padrão", true, true, true, 1, "lp: Error - No default destination.",
         QStringLiteral("Não foi possível imprimir o arquivo %1: não há impressora padrão configurada - lp: Error - No default "
                        "destination.").arg(arquivo)},
        {"impressora recusou", true, true, true, 1, "",
         QStringLiteral("Não foi possível imprimir o arquivo %1: a impressão foi recusada (lp terminou com o código 1).").arg(arquivo)},
        {"lp ausente", true, false, false, -1, "",
         QStringLiteral("Não foi possível imprimir o arquivo %1: o programa de impressão (lp) não está instalado.").arg(arquivo)},
        {"lp parado", true, true, false, -1, "",
         QStringLiteral("Não foi possível imprimir o arquivo %1: o programa lp não respondeu em 60 segundos.").arg(arquivo)},
        {"sem visualizador", false, true, true, 3, "",
         QStringLiteral("Não foi possível abrir o arquivo %1: não há programa que abra este tipo de arquivo.").arg(arquivo)},
        {"visualizador falhou", false, true, true, 4, "gio: erro",
         QStringLiteral("Não foi possível abrir o arquivo %1: o programa que abre arquivos falhou (xdg-open terminou com o código 4) "
                        "- gio: erro.").arg(arquivo)},
        {"xdg-open ausente", false, false, false, -1, "",
         QStringLiteral("Não foi possível abrir o arquivo %1: o programa que abre arquivos (xdg-open) não está instalado.").arg(arquivo)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        testing_support::ProgramasGravados gravador;
        gravador.espera = [&c](const core::ProgramRun&) {
            core::ProgramResult r;
            r.started = c.iniciou;
            r.finished = c.terminou;
            r.exitCode = c.saida;
            r.errors = c.erros;
            return r;
        };
        // Stays empty when nothing is thrown, which is the expectation of the two successful
        // cases.
        QString mensagem;
        try {
            // Both functions report failure only by an exception, so there is no result to compare
            // here.
            c.imprime ? ImprimeArquivoOuRecusa(arquivo) : AbreArquivoOuRecusa(arquivo);
        } catch (const core::Exception& e) {
            mensagem = e.Message();
        }
        EXPECT_EQ(mensagem, c.mensagem);
    }
    const QString falta = dir.filePath(QStringLiteral("falta.pdf"));
    try {
        AbreArquivoOuRecusa(falta);
        ADD_FAILURE() << "sem exceção";
    } catch (const core::Exception& e) {
        // One call to arg fills both places of %1, so the path appears twice in the message.
        EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível abrir o arquivo %1: o arquivo \"%1\" não existe.").arg(falta));
    }
}

TEST(Desktop, MergeServerIsAlwaysAvailableAndNothingIsElevated) {
    // No answer is scripted, because none of the calls below is expected to show a dialog.
    ScriptedDialogsScope dialogos;  // no message at all
    EXPECT_TRUE(DLLDisponivel(QStringLiteral("PDFSplitMerge.DLL")));
    EXPECT_TRUE(DLLDisponivel(QStringLiteral("pdfkit.dll")));
    // The counterpart of the two names above: an unknown library is still reported as not
    // available.
    EXPECT_FALSE(DLLDisponivel(QStringLiteral("nao_existe_esta_biblioteca.so")));
    InstalaPDFSplitMerge(true);
    RegistraDLL(CaminhoRegsvr32(), QStringLiteral("PDFSplitMerge.DLL"), true, true);
    // The refusal is the expected result: no program is started with raised rights, and the path
    // to regsvr32 is empty as well.
    EXPECT_FALSE(ExecutaComoAdministrador(QStringLiteral("regsvr32"), QStringLiteral("/s x.dll")));
    EXPECT_TRUE(CaminhoRegsvr32().isEmpty());
    // An unknown folder number gives an empty path instead of an error.
    EXPECT_TRUE(PastaEspecial(0x7FFF).isEmpty());
    EXPECT_FALSE(PastaEspecial(CSIDL_PERSONAL).isEmpty());
}

TEST(Desktop, StationNameFromTheTerminalClientOrTheComputer) {
    // Saved because the variable belongs to the whole process and the loop overwrites it.
    const QByteArray antes = qgetenv("ClientName");
    // The fallback is the computer's own name, cut to 16 characters and put in upper case.
    const QString computador = QSysInfo::machineHostName().left(16).toUpper();
    // Two accepted names are trimmed and put in upper case; the other values fall back to the
    // computer. The literal with the byte escapes is split in two because a hexadecimal escape
    // would otherwise take the following "ca" as more digits.
    const struct {
        const char* valor;  // nullptr: not set
        QString esperado;
    } casos[] = {
        {"estacao-07", QStringLiteral("ESTACAO-07")}, {"  caixa2  ", QStringLiteral("CAIXA2")},
        {"Console", computador},  {"MS Sans Serif", computador}, {"abc", computador},
        {"  ", computador},       {"esta?cao", computador},      {"est\xc3\xbf" "cao", computador},
        {nullptr, computador},
    };
    for (const auto& c : casos) {
        // A null pointer cannot be written to the stream as text, so the unset case gets a label.
        SCOPED_TRACE(testing::Message() << (c.valor ? c.valor : "(unset)"));
        if (c.valor) qputenv("ClientName", c.valor);
        else qunsetenv("ClientName");
        EXPECT_EQ(NomeMaquinaCliente(), c.esperado) << (c.valor ? c.valor : "(unset)");
    }
    // A null array means that the variable was not set before, so it is removed again rather than
    // left with an empty value.
    if (antes.isNull()) qunsetenv("ClientName");
    else qputenv("ClientName", antes);
}

}  // namespace
