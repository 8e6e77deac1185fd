// The list's spreadsheet: every invoice the search found, as the grid shows its columns.
#include "test_nota_entrada_lista_fixture.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace testing_entry {
namespace {

// Exports the list to a spreadsheet and checks the written file from the inside. An xlsx is a zip
// of XML parts, so the helper unpacks one part to standard output and the test searches its text.
// The test stores more invoices than the grid loads at once, exports them, then compares rows,
// titles, values and styles.
QString parteDoZip(const QString& arquivo, const QString& parte) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte});
    // A run over 30 seconds or a non-zero exit gives an empty text, in which no row is found.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST_F(ListaNotasEntrada, TheSpreadsheetHoldsEveryInvoiceOfTheSearchWithValuesAndDates) {
    // Days run from 1 to 28 and start over: i = 27 gives the 28th, i = 28 the 1st again, so all 80
    // stay inside the searched February.
    for (int i = 0; i < 80; ++i)
        notaGravada(90001 + i, 70001 + i, QStringLiteral("A"), core::TDateTime::fromParts(2026, 2, 1 + i % 28));
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET valor_total = 6130.22 WHERE nota_entrada = 70001"));
    abreLista();
    lista->Combo_Empresa->setKeyValue(1);
    lista->DataInicialEd->setDate(QDate(2026, 2, 1));
    lista->DataFinalEd->setDate(QDate(2026, 2, 28));
    screen::click(lista->btnLocaliza);
    const int notas = q().RecordCount();
    ASSERT_GE(notas, 80);
    ASSERT_LT(lista->view_NotasEntrada->RowCount(), notas);  // what the clerk has scrolled through

    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("notas.xlsx"));
    // The file name and the closing message are scripted in the order the export asks for them.
    dialogs().expectFile(QStringLiteral("Exportar dados do grid"), destino);
    dialogs().expect(QStringLiteral("Exportação do grid concluída."));
    screen::click(lista->btn_ExportaExcelNotaEntrada);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const QString folha = parteDoZip(destino, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QRegularExpression linha(QStringLiteral("<row r=\"(\\d+)\""));
    int ultima = 0;
    // Takes the highest row number, not a count of the row elements.
    for (auto it = linha.globalMatch(folha); it.hasNext();) ultima = std::max(ultima, it.next().captured(1).toInt());
    EXPECT_EQ(ultima, notas + 1);  // the titles, then every invoice
    // The amount must be a plain number in the cell, with a point.
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>6130.22</v>")));
    const QString textos = parteDoZip(destino, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(textos.contains(QStringLiteral("Valor Total")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Emissão")));
    // Internal columns must stay out, and so must amounts and dates written as text, which would
    // show up here as 6.130,22 or /2026.
    for (const char* interna : {"SEQUENCIAL_NOTA_ENTRADA", "SITUACAO", "MDE", "6.130,22", "/2026"}) {
        SCOPED_TRACE(testing::Message() << interna);
        EXPECT_FALSE(textos.contains(QString::fromUtf8(interna))) << interna;
    }
    EXPECT_TRUE(parteDoZip(destino, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("formatCode=\"#,##0.00\"")));
}

}  // namespace
}  // namespace testing_entry
