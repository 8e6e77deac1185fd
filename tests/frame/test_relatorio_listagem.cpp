// The automatic listings: columns laid out from a grid at run time, the switch to landscape and
// the columns left out, the two generations' column and alignment rules, empty datasets, and
// the browse lists' print button on real rows.
#include "test_forms_bases_telas.h"

#include "frame/forms/C_EntryGrid5.h"
#include "frame/forms/U_Listagem.h"
#include "frame/forms/U_Listagem5.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/report/Archive.h"
#include "platform/report/PagePainter.h"

#include <QRegularExpression>
#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using report::Orientation;

// A grid over a memory table of n rows: a code, a name and one text column per extra width.
class GradeDeTeste {
public:
    // The first width belongs to CODIGO, so field i and column i match, and widths {60, 200, 120}
    // give CODIGO, CAMPO1 and CAMPO2 titled "Título 0" to "Título 2". Cell texts name their own
    // place: row 3 of CAMPO2 holds "L3C2", so a test can tell from one string which row and column
    // was printed. With linhas at 0 the table is still open and has its fields, but no rows.
    GradeDeTeste(const std::vector<int>& larguras, int linhas) : janela(nullptr, QStringLiteral("F_Grade")) {
        tabela.addField(QStringLiteral("CODIGO"), db::FieldType::Integer, 0);
        // Starts at 1 because field 0 is the integer code added above; the fill loop skips it for
        // the same reason.
        for (size_t i = 1; i < larguras.size(); ++i)
            tabela.addField(QStringLiteral("CAMPO%1").arg(i), db::FieldType::String, 40);
        tabela.Open();
        for (int r = 1; r <= linhas; ++r) {
            tabela.Append();
            tabela.Fields(0).setValue(r);
            for (size_t i = 1; i < larguras.size(); ++i) tabela.Fields(int(i)).setValue(QStringLiteral("L%1C%2").arg(r).arg(i));
            tabela.Post();
        }
        // Appending leaves the cursor on the last row, so it goes back to the first before the
        // grid is attached.
        tabela.First();
        grade = new ui::DBGrid(&janela, QStringLiteral("DBGrid1"));
        grade->setDataSource(&fonte);
        for (size_t i = 0; i < larguras.size(); ++i)
            grade->addColumn(tabela.Fields(int(i)).FieldName(), QStringLiteral("Título %1").arg(i), larguras[i]);
    }
    // The order of these members matters. fonte is built on the address of tabela, and the
    // constructor body connects grade to fonte. Members are destroyed in reverse, so janela goes
    // first, then fonte, then tabela, and the data outlive the window that shows them.
    db::MemTable tabela{QStringLiteral("T_Dados")};
    db::DataSource fonte{QStringLiteral("DS_Dados"), &tabela};
    ui::Form janela;
    ui::DBGrid* grade;
};

class Listagens : public screen::ScreenTest {
protected:
    // Builds either generation of listing with a fixed print time, so that the date on the page
    // can be compared as text: these values print as "09/03/2026 10:15:00".
    template <class L>
    std::unique_ptr<L> listagem() {
        auto l = std::make_unique<L>();
        l->setPrintDateTime(core::TDateTime::fromParts(2026, 3, 9, 10, 15, 0));
        return l;
    }
    // Collects the column titles in the order the page holds its items. The underscore in the
    // prefix matters: column titles are named "QRLabel_" plus the field name, while the frame's
    // own labels, such as QRLabel1 or QRLabel5, have none and are skipped.
    static QStringList titulos(const report::Page& p) {
        QStringList t;
        for (const report::Item& i : p.items)
            if (i.source.startsWith(QLatin1String("QRLabel_"))) t << i.text;
        return t;
    }
};

// A row of columns starts at 1 and has gaps of 10, so the right ends can be added up. {60, 250,
// 300} ends at 1+60+10+250+10+300 = 631 and stays in portrait. {60, 300, 300, 100} ends at 791 and
// turns the page. In the last case three columns end at 881, but the fourth would reach 1191, so
// it is left out, and the fifth is not printed either.
TEST_F(Listagens, ColumnsInPortraitLandscapeOrLeftOut) {
    const struct {
        const char* caso;
        std::vector<int> larguras;
        Orientation orientacao;
        int colunasImpressas;
    } casos[] = {
        {"all fit in portrait", {60, 250, 300}, Orientation::Portrait, 3},
        {"one column too wide for portrait", {60, 300, 300, 100}, Orientation::Landscape, 4},
        {"too wide even for landscape", {60, 400, 400, 300, 200}, Orientation::Landscape, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        GradeDeTeste g(c.larguras, 4);
        auto l = listagem<TF_Listagem>();
        l->CriaRelatorio(*g.grade);
        EXPECT_EQ(l->paper.orientation(), c.orientacao);
        // Turning the page moves these three heading items right by the same 328 units, which
        // keeps their spacing to one another. In portrait they stay at their base positions.
        const double deslocamento = c.orientacao == Orientation::Landscape ? Du(328) : 0;
        EXPECT_DOUBLE_EQ(l->QRLabel5->left, Du(366) + deslocamento);
        EXPECT_DOUBLE_EQ(l->QRSysData1->left, Du(420) + deslocamento);
        EXPECT_DOUBLE_EQ(l->QRLabel6->left, Du(600) + deslocamento);

        const report::Document doc = l->generate();
        ASSERT_EQ(doc.pageCount(), 1);
        const report::Page& p = doc.pages[0];
        // Page sizes are in millimetres: A4 is 210 wide upright and 297 when turned.
        EXPECT_DOUBLE_EQ(p.width, c.orientacao == Orientation::Portrait ? 210 : 297);
        QStringList esperados;
        for (int i = 0; i < c.colunasImpressas; ++i) esperados << QStringLiteral("Título %1").arg(i);
        EXPECT_EQ(titulos(p), esperados);
        // Columns side by side, 10 units apart, the first at 1; all within the printable width.
        double direita = 10 + Du(1);
        // direita holds the left edge expected for the next column, taken from the right edge just
        // measured plus the gap. For {60, 250, 300} the columns start at 1, 71 and 331 units after
        // the 10 mm margin. The pointer is asserted first because a column that was wrongly left
        // out would give null here.
        for (int i = 0; i < c.colunasImpressas; ++i) {
            const report::Item* t = p.findText(QStringLiteral("Título %1").arg(i));
            ASSERT_TRUE(t);
            EXPECT_NEAR(t->rect.left(), direita, 0.01);
            EXPECT_NEAR(t->rect.width(), Du(c.larguras[size_t(i)]), 0.01);
            direita = t->rect.right() + Du(10);
            EXPECT_LE(t->rect.right(), p.width - 10 + 0.01);
        }
        // The grid has four rows, so finding the text of the last one shows that the detail band
        // ran to the end of the data.
        EXPECT_TRUE(p.findText(QStringLiteral("L4C1")));
        // The page number stays at the band's right edge; the title too.
        const auto numeros = p.itemsOf(QStringLiteral("QRSysData2"));
        ASSERT_EQ(numeros.size(), 1u);
        const report::Item* pagina = numeros.front();
        EXPECT_EQ(pagina->text, QStringLiteral("1"));
        EXPECT_NEAR(pagina->rect.right(), p.width - 10, 0.01);
        EXPECT_NEAR(p.itemsOf(QStringLiteral("QRLabel1")).front()->rect.right(), p.width - 10, 0.01);
        // Images are written only when the environment variable names a folder; an ordinary run
        // leaves no files behind.
        if (const char* pasta = std::getenv("PALUN_SCREENSHOTS"))
            report::renderPage(p, 96).save(QString::fromLocal8Bit(pasta) + QStringLiteral("/listagem_%1.png").arg(c.colunasImpressas));
    }
}

// One grid with its last column hidden goes through four ways of building a listing. Built from a
// data grid, the first generation drops the hidden column and the second prints it. In the second
// generation a table view prints it too, while a banded view drops it. Text is left-aligned from a
// data grid and right-aligned from either view; the integer code is right-aligned in all four.
TEST_F(Listagens, HiddenColumnsAndAlignmentOfEachGenerationAndView) {
    GradeDeTeste g({60, 200, 120}, 2);
    g.grade->Columns(2).setVisible(false);
    // The label differs from the caption "Título 1", so the last check of this test can tell which
    // of the two became the title.
    g.tabela.Fields(1).setDisplayLabel(QStringLiteral("Nome"));
    // Masks out the vertical flags, so the result compares directly with Qt::AlignLeft or
    // Qt::AlignRight. A field without a component gives -1, which matches neither and so fails the
    // comparison instead of dereferencing null.
    auto alinhamento = [](const report::Band& b, const QString& campo) {
        return b.find(QStringLiteral("QRDBText_") + campo)
                   ? static_cast<report::TextComponent*>(b.find(QStringLiteral("QRDBText_") + campo))->alignment &
                         Qt::AlignHorizontal_Mask
                   : -1;
    };
    const struct {
        const char* caso;
        // Each function calls CriaRelatorio on the concrete listing, because the overload and the
        // class are what vary, and then hands it over as the common base, which is enough for
        // looking up bands.
        std::function<std::unique_ptr<MolduraRelatorio>(ui::DBGrid&)> cria;
        bool ocultaImpressa;
        int alinhamentoTexto;
    } casos[] = {
        {"data grid, first generation",
         [](ui::DBGrid& d) {
             auto l = std::make_unique<TF_Listagem>();
             l->CriaRelatorio(d);
             return std::unique_ptr<MolduraRelatorio>(std::move(l));
         },
         false, Qt::AlignLeft},
        {"data grid, second generation",
         [](ui::DBGrid& d) {
             auto l = std::make_unique<TF_Listagem5>();
             l->CriaRelatorio(d);
             return std::unique_ptr<MolduraRelatorio>(std::move(l));
         },
         true, Qt::AlignLeft},
        {"table view",
         [](ui::DBGrid& d) {
             auto l = std::make_unique<TF_Listagem5>();
             l->CriaRelatorio(TcxGridDBTableView{d});
             return std::unique_ptr<MolduraRelatorio>(std::move(l));
         },
         true, Qt::AlignRight},
        {"banded table view",
         [](ui::DBGrid& d) {
             auto l = std::make_unique<TF_Listagem5>();
             l->CriaRelatorio(TcxGridDBBandedTableView{d});
             return std::unique_ptr<MolduraRelatorio>(std::move(l));
         },
         false, Qt::AlignRight},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto l = c.cria(*g.grade);
        const report::Band& detalhe = *l->findBand(report::BandKind::Detail);
        EXPECT_EQ(detalhe.find(QStringLiteral("QRDBText_CAMPO2")) != nullptr, c.ocultaImpressa);
        EXPECT_EQ(alinhamento(detalhe, QStringLiteral("CAMPO1")), c.alinhamentoTexto);
        EXPECT_EQ(alinhamento(detalhe, QStringLiteral("CODIGO")), int(Qt::AlignRight));
        const report::Band& titulos = *l->findBand(report::BandKind::ColumnHeader);
        EXPECT_TRUE(titulos.find(QStringLiteral("QRLabel_CAMPO1")));
    }
    // A column without a caption is titled by its field's label.
    g.grade->Columns(1).setCaption({});
    TF_Listagem5 l;
    l.CriaRelatorio(*g.grade);
    EXPECT_TRUE(l.generate().pages.at(0).findText(QStringLiteral("Nome")));
}

TEST_F(Listagens, WithoutRowsTheFirstGenerationPrintsNothingAndTheSecondPrintsTheTitles) {
    GradeDeTeste g({60, 200}, 0);
    TF_Listagem primeira;
    primeira.CriaRelatorio(*g.grade);
    EXPECT_EQ(primeira.generate().pageCount(), 0);
    TF_Listagem5 segunda;
    segunda.CriaRelatorio(*g.grade);
    const report::Document doc = segunda.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].findText(QStringLiteral("Título 1")));
    EXPECT_TRUE(doc.pages[0].findText(QStringLiteral("Visualização")));
    // A grid without a dataset gives an empty frame.
    ui::DBGrid solta(nullptr);
    TF_Listagem vazia;
    vazia.CriaRelatorio(solta);
    // The detail band itself must still exist, since it is dereferenced; only its contents are
    // empty.
    EXPECT_TRUE(vazia.findBand(report::BandKind::Detail)->components().empty());
}

TEST_F(Listagens, ThreePagesNumberedInTheFileAndInThePdf) {
    GradeDeTeste g({60, 200, 200}, 130);
    // Row 7 is neither the first nor the last, so a cursor left at either end after generating
    // would be noticed below.
    g.tabela.Locate(QStringLiteral("CODIGO"), 7);
    auto l = listagem<TF_Listagem5>();
    l->CriaRelatorio(TcxGridDBTableView{*g.grade});
    l->QRLabel1->caption = QStringLiteral("Listagem Notas");
    const report::Document doc = l->generate();
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const report::Page& pg = doc.pages[size_t(p - 1)];
        const auto numero = pg.itemsOf(QStringLiteral("QRSysData2"));
        ASSERT_EQ(numero.size(), 1u);
        EXPECT_EQ(numero[0]->text, QString::number(p));
        EXPECT_TRUE(pg.findText(QStringLiteral("Listagem Notas")));
        EXPECT_TRUE(pg.findText(QStringLiteral("Título 2")));  // column titles on every page
        EXPECT_TRUE(pg.findText(QStringLiteral("09/03/2026 10:15:00")));
    }
    // The quotes are part of the text searched for, so the last row's value has to stand in the
    // archive as a complete quoted string.
    EXPECT_TRUE(report::archiveText(doc).contains(QStringLiteral("\"L130C2\"")));
    // The grid stays on the row the user was on.
    EXPECT_EQ(g.tabela.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 7);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    // The same listing is now sent to a file: Print reads the device and file name, so both are
    // set before it. The temporary folder is deleted with dir, so the PDF must be read before the
    // test ends.
    l->device = report::Device::PdfFile;
    l->fileName = pdf;
    l->Print();
    QProcess texto;
    // Needs the pdftotext program on the path. "-layout" keeps text placed as on the page, so a
    // label and its number stay together, and "-" sends the result to standard output. The wait
    // also fails if the program cannot be started.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("Listagem Notas")));
    EXPECT_TRUE(lido.contains(QStringLiteral("Página:")));
    // Looks for the number of the second page after its label; the word boundary keeps a number
    // such as 20 from matching.
    EXPECT_TRUE(lido.contains(QRegularExpression(QStringLiteral("Página:\\s+2\\b"))));
    EXPECT_TRUE(lido.contains(QStringLiteral("L130C1")));

    // Rendered for a look by eye.
    if (const char* pasta = std::getenv("PALUN_SCREENSHOTS"))
        report::renderPage(doc.pages[0], 96).save(QString::fromLocal8Bit(pasta) + QStringLiteral("/listagem5.png"));
}

// The lists' print button on the demo materials.
using ImpressaoDasListas = testing_forms::BasesDeFormularios;

// The click does not return until the preview closes, so the checks on the open window are
// registered beforehand and run inside it. F_Listagem must be set while the preview is showing and
// null once the click has returned.
TEST_F(ImpressaoDasListas, TheFirstGenerationPrintsTheListWithItsTitleAndFreesTheListing) {
    abreLista();
    lista->B_Print->setEnabled(true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("materiais.pdf"));
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
        // A failed ASSERT leaves only this lambda, not the whole test; it keeps the next line from
        // dereferencing a null listing.
        ASSERT_TRUE(F_Listagem);
        EXPECT_EQ(F_Listagem->QRLabel1->caption, QStringLiteral("Listagem Materiais"));
        auto& preview = static_cast<TF_Preview&>(f);
        EXPECT_EQ(preview.AdrockComboBox1->Text(), QStringLiteral("Página Inteira"));
        const report::Page& p = preview.ppViewer1->document().pages.at(0);
        EXPECT_TRUE(p.findText(QStringLiteral("Código")));
        EXPECT_TRUE(p.findText(QStringLiteral("Bovino macho para abate")));
        screen::snapshot(&f, QStringLiteral("preview_listagem"));
        // The frames' preview saves the listing as PDF.
        dialogs().expectFile(QStringLiteral("Salvar relatório"), pdf);
        // The file dialog opens during this click, so its answer has to be queued before it.
        screen::click(preview.B_Salvar);
        f.setModalResult(ui::mrOk);
    });
    screen::click(lista->B_Print);
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(F_Listagem, nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("Listagem Materiais")));
    EXPECT_TRUE(lido.contains(QStringLiteral("Sal grosso para charque")));
}

// A second-generation list made for these tests, over the materials query. The constructor sets
// the query and its parameter but does not open it; the caller must open MainTable before
// printing. The type column is hidden on purpose, to show that the listing still includes it.
class TF_MateriaisListagem5 : public TF_EntryGrid5 {
public:
    TF_MateriaisListagem5() : TF_EntryGrid5(nullptr, QStringLiteral("F_Materiais5")) {
        setCaption(QStringLiteral("Materiais"));
        MainTable->SQL().setText(testing_forms::SqlMateriais);
        MainTable->ParamByName(QStringLiteral("pAtivo")).setAsInteger(1);
        vista = new ui::DBGrid(this, QStringLiteral("cxGrid1DBTableView1"));
        vista->setDataSource(DS_MainTable.get());
        vista->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Código"), 60);
        vista->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 260);
        vista->addColumn(QStringLiteral("TIPO_MATERIAL"), QStringLiteral("Tipo"), 50).setVisible(false);
        // Gives the base class the view to work with; without it the grid would be known only to
        // this class.
        cxGridTV = vista;
    }
    ui::DBGrid* vista;
};

// The first print closes normally and the second fails inside the preview. F_Listagem5 must be
// null after both, so the listing has to be released on the exception path as well.
TEST_F(ImpressaoDasListas, TheSecondGenerationListsTheViewWithTheHiddenColumnAndFreesItAlsoOnFailure) {
    testing_forms::FormPtr<TF_MateriaisListagem5> lista5(ui::CreateForm<TF_MateriaisListagem5>());
    lista5->MainTable->Open();
    modal().expect(QStringLiteral("F_Preview"), [](ui::Form& f) {
        ASSERT_TRUE(F_Listagem5);
        EXPECT_EQ(F_Listagem5->QRLabel1->caption, QStringLiteral("Listagem Materiais"));
        const report::Page& p = static_cast<TF_Preview&>(f).ppViewer1->document().pages.at(0);
        EXPECT_TRUE(p.findText(QStringLiteral("Tipo")));  // hidden in the view, printed
        f.setModalResult(ui::mrOk);
    });
    lista5->B_PrintClick(lista5->B_Print);
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(F_Listagem5, nullptr);

    // The exception starts inside the modal window and must travel out through B_PrintClick to the
    // caller, with its type intact.
    modal().expect(QStringLiteral("F_Preview"), [](ui::Form&) { throw core::Exception(QStringLiteral("sem impressora")); });
    EXPECT_THROW(lista5->B_PrintClick(lista5->B_Print), core::Exception);
    EXPECT_EQ(F_Listagem5, nullptr);
}

}  // namespace

namespace {

// The stored logo is changed between two printings of one report and then a new report is made.
// The old report still shows the image while the new one finds none, which separates keeping the
// logo per report from keeping it for the whole program.
TEST_F(ImpressaoDasListas, TheCompanysLogoIsReadOncePerReport) {
    abreLista();
    // Selects company 1 for this connection, the same company whose logo the update below writes.
    db::execSql(banco->conn(), QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:1); END;"), {1.0});
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    auto poeLogotipo = [&](const QVariant& v) {
        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_fis.empresa SET logotipo = :1 WHERE codigo_empresa = 1"), {v});
    };
    // Generates the report anew at each call, so calling it twice on one listing is printing it
    // twice. An image item that is present but holds a null image counts as no logo.
    auto temLogotipo = [](TF_Listagem5& l) {
        const auto imagens = l.generate().pages.at(0).itemsOf(QStringLiteral("QRImage1"));
        return !imagens.empty() && !imagens.front()->image.isNull();
    };
    poeLogotipo(png);
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(*lista->DBGrid1);
    EXPECT_TRUE(temLogotipo(listagem));
    // Printed again, the report keeps what it read and does not read it again.
    poeLogotipo(QVariant(QMetaType(QMetaType::QByteArray)));
    EXPECT_TRUE(temLogotipo(listagem));
    TF_Listagem5 nova;
    nova.CriaRelatorio(*lista->DBGrid1);
    EXPECT_FALSE(temLogotipo(nova));
}

}  // namespace
