// "Exportar XML em pasta local" on the tab "Importação XML": the ticked invoices' stored XML
// written under the company's base path, one folder per tax number and entry month.
#include "test_nota_entrada_documentos_fixture.h"

#include "entry/U_Nota_Entrada_ExportarXml.h"
#include "platform/ui/DbControls.h"
#include "tests/support/NotasEntrada.h"

#include <QDir>
#include <QTemporaryDir>

namespace testing_entry {
namespace {

// Pads the number to 19 digits after a fixed 25-digit start, giving the 44 digits of an access
// key: 9101 ends in fifteen zeros and 9101.
QString chave(int n) { return QStringLiteral("3526032030405000017055001%1").arg(n, 19, 10, QLatin1Char('0')); }

class ExportarXml : public DocumentosDestinados {
protected:
    void SetUp() override {
        DocumentosDestinados::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // The company's base path is a temporary folder, so the export writes there and
        // QTemporaryDir removes it with the fixture.
        sql(QStringLiteral("INSERT INTO palun_fis.parametro_livros (codigo_empresa, caminho_base) VALUES (1, :1)"), {pasta.path()});
        // Two invoices entered in March, one in April; one whose XML is not stored.
        const std::tuple<int, int, int> notas[] = {{9101, 3, 5}, {9102, 3, 20}, {9103, 4, 2}, {9104, 4, 3}};
        // The sequence number is also the invoice number and the seed of the key, so one number is
        // enough to find the row, its XML and its exported file.
        for (const auto& [seq, mes, dia] : notas) {
            testing_support::grava(banco->conn(), {.sequencial = double(seq), .numero = double(seq),
                                                   .entrada = core::TDateTime::fromParts(2026, mes, dia), .situacao = QStringLiteral("F"),
                                                   .chave = chave(seq)});
            if (seq != 9104) xmlGuardado(seq, chave(seq), "<nfeProc versao=\"4.00\"><n>" + QByteArray::number(seq) + "</n></nfeProc>");
        }
    }
    QString cnpj() { return valor(QStringLiteral("SELECT palun.so_numero(cgc) FROM palun_fis.empresa WHERE codigo_empresa = 1")); }
    // For example, 9103 in "2026-04" gives base path/tax number digits/2026-04/NF + key + .xml.
    QString arquivo(const char* mes, int seq) {
        return pasta.filePath(cnpj() + QLatin1Char('/') + QLatin1String(mes) + QStringLiteral("/NF") + chave(seq) + QStringLiteral(".xml"));
    }
    // A file that cannot be opened reads as "(ausente)", so a missing export shows up as a
    // readable mismatch instead of an empty text.
    static QByteArray conteudo(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
    }
    QTemporaryDir pasta;
};

TEST_F(ExportarXml, TheTickedInvoicesGoToOneFolderPerMonthAndExistingFilesAreKept) {
    abreAbaXml();
    // A file of the April invoice is already there: it stays as it was.
    QDir().mkpath(QFileInfo(arquivo("2026-04", 9103)).path());
    {
        // The inner block closes the file, and so flushes it, before the export comes across it.
        QFile f(arquivo("2026-04", 9103));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    // The handler is registered before the click on cxButton2, because that click opens the dialog
    // and the handler works it while it is open.
    modal().expect(QStringLiteral("F_Nota_Entrada_ExportarXml"), [this](ui::Form& f) {
        auto& e = static_cast<TF_Nota_Entrada_ExportarXml&>(f);
        EXPECT_EQ(e.lbCaminho->Caption(), pasta.path());
        EXPECT_EQ(e.lbLegendaFechadas->FontColor(), lista->CkbFechadas->FontColor());
        // Today's entries only at first; the period typed brings March and April.
        EXPECT_TRUE(e.Q_Nota_Entrada->IsEmpty());
        screen::typeAndLeave(e.DataInicialEd, QStringLiteral("01032026"));
        screen::typeAndLeave(e.DataFinalEd, QStringLiteral("30042026"));
        // 9104 lies within the period too, but its XML is not stored, so it is not offered.
        EXPECT_EQ(coluna(*e.Q_Nota_Entrada, "SEQUENCIAL_NOTA_ENTRADA"),
                  (QStringList{QStringLiteral("9101"), QStringLiteral("9102"), QStringLiteral("9103")}));
        // Nothing is ticked yet, so the export stops at this message without asking for
        // confirmation.
        dialogs().expect(QStringLiteral("Não há notas fiscais selecionadas."));
        screen::click(e.B_Grava);
        screen::click(e.b_SelecionarTodos);
        screen::snapshot(&e, QStringLiteral("nota_entrada_exportar_xml"));
        // Both answers are queued in the order they are needed: first the question, then the
        // notice, which names the base path and not the month folders.
        dialogs().expect(QStringLiteral("Deseja exportar o arquivo XML das Notas selecionadas?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Arquivos exportados com sucesso no caminho \"") + pasta.path() + QStringLiteral("\"!"));
        screen::click(e.B_Grava);
        // Every tick is cleared: a second export has nothing to do.
        dialogs().expect(QStringLiteral("Não há notas fiscais selecionadas."));
        screen::click(e.B_Grava);
        screen::click(e.B_Sair);
    });
    screen::click(lista->cxButton2);
    // Without this check a dialog that never opened would skip the expectations inside the handler
    // unnoticed.
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(F_Nota_Entrada_ExportarXml, nullptr);
    EXPECT_EQ(conteudo(arquivo("2026-03", 9101)), QByteArray("<nfeProc versao=\"4.00\"><n>9101</n></nfeProc>"));
    EXPECT_EQ(conteudo(arquivo("2026-03", 9102)), QByteArray("<nfeProc versao=\"4.00\"><n>9102</n></nfeProc>"));
    // The success message was shown although this file was left alone: an existing file does not
    // count as a failure.
    EXPECT_EQ(conteudo(arquivo("2026-04", 9103)), QByteArray("anterior"));
    // Exactly two month folders: March's invoices share one, and nothing else was created beside
    // them.
    EXPECT_EQ(QDir(pasta.filePath(cnpj())).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("2026-03"), QStringLiteral("2026-04")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ExportarXml, EveryCompanyOrNoBasePathStopsWithTheSettingsMessage) {
    abreAbaXml();
    modal().expect(QStringLiteral("F_Nota_Entrada_ExportarXml"), [this](ui::Form& f) {
        auto& e = static_cast<TF_Nota_Entrada_ExportarXml&>(f);
        screen::typeAndLeave(e.DataInicialEd, QStringLiteral("01032026"));
        screen::typeAndLeave(e.DataFinalEd, QStringLiteral("30042026"));
        // Key 0 selects every company. The close-up handler is called directly to apply the
        // choice, as no list is really dropped down here.
        e.Combo_Empresa->setKeyValue(0);
        e.Combo_EmpresaCloseUp(e.Combo_Empresa);
        // The period still yields the same three invoices, so the demo data adds none from other
        // companies.
        EXPECT_EQ(e.Q_Nota_Entrada->RecordCount(), 3);
        // With nothing ticked, inverting ticks all three, so the export gets past the check for an
        // empty selection.
        screen::click(e.b_InverterSelecao);
        // Company 1 does have a base path, but the choice of every company does not lead to it;
        // the message comes in place of the confirmation question.
        dialogs().expect(QStringLiteral("É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais."));
        screen::click(e.B_Grava);
        screen::click(e.B_Sair);
    });
    screen::click(lista->cxButton2);
    EXPECT_TRUE(modal().allRun());
    // The refusal comes before any writing: not even the folder of the tax number exists.
    EXPECT_FALSE(QDir(pasta.filePath(cnpj())).exists());
}

}  // namespace
}  // namespace testing_entry
