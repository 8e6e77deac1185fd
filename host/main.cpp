// palun-host: opens the database, hands the session to the purchasing library
// and offers its entry points in a small main window.
#include "host/ComprasLibrary.h"
#include "host/FornecedorDocumento.h"
#include "host/HostDatabase.h"
#include "host/HostOptions.h"
#include "host/LoginDialog.h"
#include "host/MainWindow.h"
#include "platform/ui/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QSplashScreen>
#include <cstdio>
#include <memory>

namespace {

// Needs the application object, since the platform name is known only once it exists.
bool displayAvailable() {
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

// Writes to stderr first, so a run without a display still leaves the text, and returns the exit
// code 1 for main to pass on.
int reportError(const QString& text) {
    std::fprintf(stderr, "palun-host: %s\n", text.toLocal8Bit().constData());
    if (displayAvailable()) QMessageBox::critical(nullptr, QStringLiteral("Palun Compras"), text);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kalvetor"));
    QApplication::setApplicationName(QStringLiteral("palun-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Palun Compras"));

    // Names the step under way and is changed before each one, because the last handler puts it in
    // front of the exception's text.
    QString stage = QStringLiteral("Opções inválidas");
    try {
        const host::HostOptions options = host::parseOptions(QApplication::arguments());
        // Missing translations only give a warning; the program goes on.
        if (!ui::InstallQtTranslations(options.language))
            std::fprintf(stderr, "palun-host: %s\n",
                         qPrintable(QStringLiteral("traduções do Qt não instaladas (%1)").arg(ui::QtCatalogue(options.language))));

        // Creating the database is a run of its own: it prints the result and ends before any
        // session is opened.
        if (!options.createDatabase.isEmpty()) {
            stage = QStringLiteral("Não foi possível criar o banco de dados");
            std::fprintf(stderr, "palun-host: %s\n", qPrintable(QStringLiteral("Criando o banco de dados...")));
            const QString created = host::createServerDatabase(options);
            std::fprintf(stdout, "%s\n", qPrintable(QStringLiteral("Banco de dados criado: %1").arg(created)));
            return 0;
        }

        if (!options.supplierDocument.isEmpty()) {
            stage = QStringLiteral("Fornecedor não cadastrado");
            // Read first: a file that is no NF-e opens no database.
            const host::EmitenteDocumento emitente = host::emitenteDoArquivo(options.supplierDocument);
            // Stays an empty function when there is no display, so no login window can be opened.
            host::AskLogin ask;
            if (displayAvailable()) ask = host::askLogin;
            host::HostSession session = host::openHostSession(options, [](const QString& etapa) {
                std::fprintf(stderr, "palun-host: %s\n", etapa.toLocal8Bit().constData());
            }, ask);
            const host::FornecedorCadastrado f = host::cadastraFornecedor(*session.connection, emitente);
            const QString quem = QStringLiteral("%1 (%2, %3)").arg(emitente.nome, emitente.documento, emitente.uf);
            std::fprintf(stdout, "%s\n",
                         qPrintable(f.novo ? QStringLiteral("Fornecedor %1 cadastrado: %2").arg(f.codigo, 0, 'f', 0).arg(quem)
                                           : QStringLiteral("Fornecedor %1 já cadastrado: %2").arg(f.codigo, 0, 'f', 0).arg(quem)));
            return 0;
        }

        stage = QStringLiteral("Não foi possível abrir o banco de dados");
        // The first start builds the demo database: a splash says so meanwhile.
        std::unique_ptr<QSplashScreen> splash;
        // On a server the password is asked in a window, when there is a screen to show it on.
        host::AskLogin ask;
        if (displayAvailable()) ask = host::askLogin;
        // The splash is made at the first progress report, so an opening that reports nothing
        // shows none. The event loop does not run yet, which is why each report processes the
        // pending events for the text to be painted.
        host::HostSession session = host::openHostSession(options, [&](const QString& etapa) {
            std::fprintf(stderr, "palun-host: %s\n", etapa.toLocal8Bit().constData());
            if (!displayAvailable()) return;
            if (!splash) {
                QPixmap fundo(520, 140);
                fundo.fill(QColor(0x1f, 0x4e, 0x79));
                splash = std::make_unique<QSplashScreen>(fundo);
                splash->show();
            }
            splash->showMessage(QStringLiteral("Palun Compras\n\n") + etapa, Qt::AlignCenter, Qt::white);
            QApplication::processEvents();
        }, ask);
        splash.reset();

        stage = QStringLiteral("Não foi possível carregar a biblioteca");
        // Declared after the session and before the window, so the window is destroyed first, then
        // the library, and the session with its connection last.
        host::ComprasLibrary library(options.library.isEmpty() ? host::ComprasLibrary::defaultPath() : options.library);

        stage = QStringLiteral("Não foi possível entregar a sessão à biblioteca");
        // The library call is passed as a function for handOverSession to run, with the session's
        // own connection as the middle argument.
        host::handOverSession(session, options.language, [&] { library.DBSync(nullptr, session.connection.get(), nullptr); });

        stage = QStringLiteral("Erro na janela principal");
        host::MainWindow window(library, session, options.language);
        // A screenshot run reads lastError below and turns it into the exit code instead.
        window.setShowErrors(options.screenshot.isEmpty());
        window.show();
        if (options.invoices) window.openInvoices(false);
        if (options.banks) window.openBanks(false);
        if (options.titles) window.openTitles(false);
        if (!options.screenshot.isEmpty()) {
            if (!window.lastError().isEmpty()) return reportError(window.lastError());
            QApplication::processEvents();
            QWidget* shown = &window;
            // With several lists asked for, titles win over banks and banks over invoices; with
            // none, the name stays empty and the main window itself is grabbed.
            const QString list = options.titles ? QStringLiteral("F_Titulo_Pagar")
                                 : options.banks ? QStringLiteral("F_Banco")
                                 : options.invoices ? QStringLiteral("F_Nota_Entrada_Novo")
                                                    : QString();
            // The open lists are found among the top-level windows by object name; if none
            // matches, shown still points at the main window.
            if (!list.isEmpty())
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != &window && w->isVisible() && w->objectName() == list) shown = w;
            if (!shown->grab().save(options.screenshot, "PNG"))
                return reportError(QStringLiteral("Não foi possível gravar a imagem %1").arg(options.screenshot));
            return 0;
        }
        return QApplication::exec();
    } catch (const host::LoginCancelled&) {
        // Ends with code 1 and no message, since the user chose to cancel.
        return 1;
    } catch (const std::exception& e) {
        return reportError(stage + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}
