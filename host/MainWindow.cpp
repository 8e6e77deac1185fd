/*
 * Turns menu clicks into calls of the functions a loaded library exports, and shows which
 * database, user and company the session works with. A handler that depends on an optional export
 * tests for it first, then does its work inside call(), which turns exceptions into a message.
 * Some exports take their documents from rows of palun.clausula_in, so those handlers rewrite the
 * rows under one key, on the session's connection, just before the call. Printing differs: the
 * export's name comes from a dialog and is looked up at run time. Closing the window ends the
 * event loop.
 */
#include "host/MainWindow.h"

#include "host/ComprasLibrary.h"
#include "host/HostDatabase.h"
#include "host/PdvDemo.h"
#include "host/PrintDialog.h"
#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace host {

namespace {

// A failed query gives an empty name instead of an exception, so the main window still opens; the
// constructor then shows the company's number alone.
QString companyName(db::Connection& c, double company) {
    try {
        return core::VarToStr(db::selectValue(
            c, QStringLiteral("select nome_fantasia from palun_fis.empresa where codigo_empresa = :1"), {company}));
    } catch (const std::exception&) {
        return {};
    }
}

// Any code other than 2 and 3 reads as Portuguese: 1 does, and so would 0 or 7. An unknown code is
// not an error.
QString languageName(int language) {
    switch (language) {
    case 2: return QStringLiteral("Espanhol");
    case 3: return QStringLiteral("Inglês");
    default: return QStringLiteral("Português");
    }
}

}  // namespace

MainWindow::MainWindow(ComprasLibrary& library, const HostSession& session, int language, QWidget* parent)
    : QMainWindow(parent), library_(library), session_(session) {
    setWindowTitle(QStringLiteral("Palun Compras"));
    resize(720, 400);
    // The clerk sees the page first and prints, or saves its PDF, from the preview.
    rdprint_.OpcoesPreview.Preview = true;

    QMenu* compras = menuBar()->addMenu(QStringLiteral("&Compras"));
    // The list beside the main window is the usual one; the modal one holds the host's menus until it closes.
    compras->addAction(QStringLiteral("&Notas de entrada"), this, [this] { openInvoices(false); })
        ->setStatusTip(QStringLiteral("Abre a lista de notas de entrada ao lado desta janela"));
    compras->addAction(QStringLiteral("Notas de entrada em janela &modal (bloqueia o menu)"), this, [this] { openInvoices(true); })
        ->setStatusTip(QStringLiteral("Abre a lista de notas de entrada; o menu fica bloqueado até fechá-la"));
    compras->addAction(QStringLiteral("&Bancos"), this, [this] { openBanks(false); });
    compras->addAction(QStringLiteral("&Títulos a pagar"), this, [this] { openTitles(false); });
    compras->addAction(QStringLiteral("CT-e &próprios"), this, [this] { openOwnCTe(false); })
        ->setStatusTip(QStringLiteral("Abre o gerenciador de documentos eletrônicos nos CT-e da empresa"));
    compras->addAction(QStringLiteral("&Viagens (CT-e)"), this, [this] { openOwnCTe(true); })
        ->setStatusTip(QStringLiteral("Abre o gerenciador de documentos eletrônicos nos CT-e das viagens da empresa"));
    compras->addAction(QStringLiteral("Gerenciar &MDF-e"), this, &MainWindow::openManifests)
        ->setStatusTip(QStringLiteral("Abre o gerenciador de documentos eletrônicos nos manifestos de carga da empresa"));
    compras->addAction(QStringLiteral("N&FS-e próprias"), this, &MainWindow::openOwnNFSe)
        ->setStatusTip(QStringLiteral("Abre o gerenciador de documentos eletrônicos nas notas de serviço da empresa"));
    compras->addAction(QStringLiteral("Gerenciar &romaneio..."), this, &MainWindow::openLoadingList)
        ->setStatusTip(QStringLiteral("Abre o gerenciador de documentos eletrônicos nas notas de um romaneio"));
    compras->addAction(QStringLiteral("Gerenciar romaneio com data de &faturamento..."), this, &MainWindow::openLoadingListWithBillingDate)
        ->setStatusTip(QStringLiteral("Abre o gerenciador nas notas de um romaneio conferindo a data de faturamento escolhida"));
    compras->addAction(QStringLiteral("C&upons PDV"), this, &MainWindow::openCoupons)
        ->setStatusTip(QStringLiteral("Abre os cupons do ponto de venda da empresa e os envia como NFC-e"));
    compras->addSeparator();
    // Leaves through close(), not straight out of the program, so closeEvent() runs for this entry
    // as it does for the window's own close button.
    compras->addAction(QStringLiteral("&Sair"), this, &QWidget::close);
    QMenu* impressao = menuBar()->addMenu(QStringLiteral("&Impressão"));
    impressao->addAction(QStringLiteral("&Imprimir nota de entrada..."), this, &MainWindow::printInvoice);
    impressao->addAction(QStringLiteral("&Modelos de documento"), this, &MainWindow::openDocumentModels);
    impressao->addAction(QStringLiteral("&Gerar boletos"), this, &MainWindow::generateSlips)
        ->setStatusTip(QStringLiteral("Gera, grava e abre os boletos dos títulos a receber em aberto das notas de saída da empresa"));
    impressao->addAction(QStringLiteral("&Layouts de nota fiscal"), this, &MainWindow::openInvoiceLayouts);

    const QString company = companyName(*session.connection, session.company);
    // The number is a double; format 'g' with 15 digits writes a whole number without decimals or
    // exponent. Company 12 gives "12 - " and its name, or just "12" when the name is empty.
    const QString companyText = QString::number(session.company, 'g', 15) + (company.isEmpty() ? QString() : QStringLiteral(" - ") + company);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(32, 28, 32, 28);
    auto* title = new QLabel(QStringLiteral("Palun Compras"), central);
    QFont f = title->font();
    // The title is sized from the font in use, not fixed: a 10 point font gives an 18 point title.
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    title->setFont(f);
    auto* subtitle = new QLabel(QStringLiteral("Notas de entrada, impostos de entrada e contas a pagar"), central);
    subtitle->setStyleSheet(QStringLiteral("color: #555555;"));
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(20);

    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(8);
    // Values can be selected with the mouse, so the user can copy a database or company text from
    // the page. The row captions stay plain labels.
    auto value = [central](const QString& text) {
        auto* l = new QLabel(text, central);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    form->addRow(QStringLiteral("Banco de dados:"), value(databaseCaption(session.databasePath)));
    form->addRow(QStringLiteral("Usuário:"), value(session.user));
    form->addRow(QStringLiteral("Empresa:"), value(companyText));
    form->addRow(QStringLiteral("Idioma:"), value(languageName(language)));
    form->addRow(QStringLiteral("Biblioteca:"), value(QFileInfo(library.path()).fileName()));
    layout->addLayout(form);
    layout->addSpacing(20);
    auto* hint = new QLabel(QStringLiteral("Use o menu <b>Compras</b> para abrir as notas de entrada e o menu "
                                           "<b>Impressão</b> para imprimir uma nota em um layout de cliente."),
                            central);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch();
    setCentralWidget(central);

    // databasePath holds either a PostgreSQL address or a file path. An address is shown through
    // databaseCaption(); a path is cut to its file name, so /dados/compras.db reads compras.db.
    // The page above uses databaseCaption() for both.
    for (const QString& text : {QStringLiteral("Banco: ") + (db::postgres::isAddress(session.databasePath)
                                                                  ? databaseCaption(session.databasePath)
                                                                  : QFileInfo(session.databasePath).fileName()),
                                QStringLiteral("Usuário: ") + session.user, QStringLiteral("Empresa: ") + companyText}) {
        auto* item = new QLabel(text, this);
        item->setContentsMargins(8, 2, 8, 2);
        item->setFrameShape(QFrame::StyledPanel);
        // Widgets added this way give way to temporary messages: while a menu entry's status tip
        // shows, these panels are hidden, and they come back after it.
        statusBar()->addWidget(item);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The base class answers the event first, so the test below sees whether the close was
    // accepted. A refused close leaves the event loop running.
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QCoreApplication::exit(0);  // not quit(): a window of the library may refuse to close
}

// Runs exportCall at once, before returning, so lambdas may use the caller's locals. The EAbort
// clause stands first because catch clauses are tried in order. lastError_ is stored before the
// message opens and also when messages are off; a later call that succeeds does not clear it, so
// it tells of the latest failure, not of the latest call.
void MainWindow::call(const std::function<void()>& exportCall) {
    try {
        exportCall();
    } catch (const core::EAbort&) {
    } catch (const std::exception& e) {
        lastError_ = QString::fromUtf8(e.what());
        if (showErrors_) ui::MessageDlg(lastError_, ui::mtError, ui::mbOK);
    }
}

void MainWindow::openInvoices(bool modal) {
    call([this, modal] { library_.Ex_F_Nota_Entrada_Novo(nullptr, modal); });
}

void MainWindow::openBanks(bool modal) {
    // Tested before call(), so the user reads the name of the export the library lacks and nothing
    // has been run. The other handlers with this test follow the same order.
    if (!library_.Ex_F_Banco) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_F_Banco."), ui::mtError, ui::mbOK);
        return;
    }
    call([this, modal] { library_.Ex_F_Banco(nullptr, modal); });
}

void MainWindow::openTitles(bool modal) {
    if (!library_.Ex_F_Titulo_Pagar) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_F_Titulo_Pagar."), ui::mtError, ui::mbOK);
        return;
    }
    call([this, modal] { library_.Ex_F_Titulo_Pagar(nullptr, modal); });
}

// One export serves two menu entries: "CT-e próprios" passes false and "Viagens (CT-e)" passes
// true. The flag goes on to the library unchanged; no list is prepared here.
void MainWindow::openOwnCTe(bool viagens) {
    if (!library_.Ex_F_eDoc_CTe) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_F_eDoc_CTe."), ui::mtError, ui::mbOK);
        return;
    }
    call([this, viagens] { library_.Ex_F_eDoc_CTe(nullptr, viagens); });
}

void MainWindow::openManifests() {
    if (!library_.Ex_F_eDoc_MDFe) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_F_eDoc_MDFe."), ui::mtError, ui::mbOK);
        return;
    }
    // The list is built inside call(), so a database error becomes a message and the manager is
    // not opened on a half-made list.
    call([this] {
        db::Connection& c = *session_.connection;
        // Rows left by an earlier opening go first; otherwise old manifests would be mixed with
        // the new ones. Rows under other keys are not touched.
        db::execSql(c, QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 16"));
        // Writes one row for each manifest of the session's company with situacao_fechamento 'F'.
        // With no such manifest the list stays empty and the manager is called all the same.
        db::execSql(c, QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT 16, id_mdfe FROM palun_fis.mdfe "
                                      "WHERE codigo_empresa = :1 AND situacao_fechamento = 'F'"),
                    {session_.company});
        library_.Ex_F_eDoc_MDFe(nullptr);
    });
}

void MainWindow::openOwnNFSe() {
    if (!library_.Ex_F_eDoc_NFSe) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_F_eDoc_NFSe."), ui::mtError, ui::mbOK);
        return;
    }
    call([this] { library_.Ex_F_eDoc_NFSe(nullptr); });
}

void MainWindow::openLoadingList() { manageLoadingList(false); }

void MainWindow::openLoadingListWithBillingDate() { manageLoadingList(true); }

// Both loading-list entries come here; billingDate decides which export is needed and whether a
// date is asked. Everything typed is checked before the database is used, and the key list is
// rewritten only once the loading list is known to exist.
void MainWindow::manageLoadingList(bool billingDate) {
    // The two exports are tested separately, since having one says nothing of the other.
    const bool exported = billingDate ? library_.Ex_F_eDoc_Romaneio_DataFaturamento != nullptr : library_.Ex_F_eDoc_Romaneio != nullptr;
    if (!exported) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta %1.")
                           .arg(billingDate ? QStringLiteral("Ex_F_eDoc_Romaneio_DataFaturamento") : QStringLiteral("Ex_F_eDoc_Romaneio")),
                       ui::mtError, ui::mbOK);
        return;
    }
    QString numero;
    // A cancelled question ends the command without a message, unlike a wrong answer, which gets a
    // warning.
    if (!ui::InputQuery(QStringLiteral("Gerenciar romaneio"), QStringLiteral("Número do romaneio:"), numero)) return;
    numero = numero.trimmed();
    // One to ten digits, so an empty text, "-5" or "12a" is refused. The largest value let
    // through, 9999999999, is beyond 32 bits but fits the qint64 it is turned into below, so that
    // conversion cannot overflow.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,10}$"));
    if (!digitos.match(numero).hasMatch()) {
        ui::MessageDlg(QStringLiteral("Informe o número do romaneio, somente com dígitos."), ui::mtWarning, ui::mbOK);
        return;
    }
    // Today is only the proposal shown in the question. Without billingDate the text is not used.
    QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (billingDate) {
        if (!ui::InputQuery(QStringLiteral("Data de faturamento"), QStringLiteral("Data de faturamento (dd/mm/aaaa):"), data)) return;
        data = data.trimmed();
        // Checks the calendar as well as the form: 31/02/2025 has the right shape but is no date,
        // so it is refused.
        if (!QDate::fromString(data, QStringLiteral("dd/MM/yyyy")).isValid()) {
            ui::MessageDlg(QStringLiteral("Informe a data de faturamento como dd/mm/aaaa."), ui::mtWarning, ui::mbOK);
            return;
        }
    }
    call([this, numero, billingDate, data] {
        db::Connection& c = *session_.connection;
        const qint64 romaneio = numero.toLongLong();
        // The company is part of the condition, so a number that exists only in another company
        // counts 0 and is reported as not found.
        const db::Variant existe = db::selectValue(
            c, QStringLiteral("SELECT COUNT(*) FROM palun_ven.romaneio WHERE sequencial_romaneio = :1 AND codigo_empresa = :2"),
            {romaneio, session_.company});
        if (core::VarToFloat(existe) < 1) {
            ui::MessageDlg(QStringLiteral("Romaneio %1 não encontrado nesta empresa.").arg(numero), ui::mtWarning, ui::mbOK);
            return;
        }
        // Key 14 must hold just the chosen loading list, so the row of the previous choice is
        // removed before the new one goes in.
        db::execSql(c, QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 14"));
        db::execSql(c, QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (14, :1)"), {romaneio});
        // The number reaches the library through the table, the date as UTF-8 text. The temporary
        // byte array lives until the call's statement ends, so the pointer is valid during the
        // call and no longer.
        if (billingDate)
            library_.Ex_F_eDoc_Romaneio_DataFaturamento(nullptr, data.toUtf8().constData());
        else
            library_.Ex_F_eDoc_Romaneio(nullptr);
    });
}

void MainWindow::openCoupons() {
    auto* pdv = new PdvDemo(library_, session_, this);
    // Each click makes a new window, so several can be open at once. One is freed when it closes;
    // those still open go with the main window, their parent.
    pdv->setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the screen's working area, as the library's windows open, not over this menu.
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        // The size is limited only to work out the position; the window is not resized. On an area
        // of 1366 x 728 from (0, 0), a 900 x 560 window goes to (233, 84). One larger than the
        // area starts at the area's top left corner, which keeps its title bar in reach.
        QRect r(QPoint(), pdv->size().boundedTo(area.size()));
        r.moveCenter(area.center());
        pdv->move(r.topLeft());
    }
    pdv->show();
}

void MainWindow::openDocumentModels() {
    if (!library_.Ex_F_ImprimeDocumento) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_F_ImprimeDocumento."), ui::mtError, ui::mbOK);
        return;
    }
    call([this] { library_.Ex_F_ImprimeDocumento(nullptr, false); });
}

void MainWindow::generateSlips() {
    if (!library_.Ex_GeraBoletos) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_GeraBoletos."), ui::mtError, ui::mbOK);
        return;
    }
    call([this] {
        db::Connection& c = *session_.connection;
        // The company's invoices with open titles at a bank, as the manager hands them over.
        db::execSql(c, QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 9"));
        // DISTINCT is needed because the join gives a row for each title: invoice 120 with three
        // open instalments must appear once, as (9, 120). Titles without a bank, already settled
        // (data_baixa filled) or not tied to an outgoing invoice are left out.
        db::execSql(c, QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT DISTINCT 9, rt.sequencial_nota_saida "
                                      "FROM palun_fin.relacionamento_titulo_receber rt JOIN palun_fin.titulo_receber tr "
                                      "ON tr.sequencial_titulo_receber = rt.sequencial_titulo_receber "
                                      "WHERE tr.codigo_empresa = :1 AND tr.codigo_banco IS NOT NULL AND tr.data_baixa IS NULL "
                                      "AND rt.sequencial_nota_saida IS NOT NULL"),
                    {session_.company});
        library_.Ex_GeraBoletos(nullptr);
    });
}

void MainWindow::openInvoiceLayouts() {
    if (!library_.Ex_F_LayoutNotaFiscal) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta Ex_F_LayoutNotaFiscal."), ui::mtError, ui::mbOK);
        return;
    }
    call([this] { library_.Ex_F_LayoutNotaFiscal(nullptr); });
}

void MainWindow::printInvoice() {
    PrintDialog dialog(*session_.connection, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Kept in a variable because the lookup below takes a pointer into it.
    const QByteArray name = dialog.exportName().toLatin1();
    // The export is chosen by name at run time, and the cast checks nothing: each name the dialog
    // offers must belong to a function with the TExportacaoImpressao signature, or the call passes
    // its arguments wrongly.
    auto fn = reinterpret_cast<TExportacaoImpressao>(library_.symbol(name.constData()));
    if (!fn) {
        ui::MessageDlg(QStringLiteral("A biblioteca não exporta %1.").arg(dialog.exportName()), ui::mtError, ui::mbOK);
        return;
    }
    const double invoice = dialog.invoice();
    call([this, fn, invoice] { fn(this, &rdprint_, invoice); });
}

}  // namespace host
