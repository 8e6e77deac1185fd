#include "frame/U_Library.h"

#include "frame/U_DataModule_Library.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>

namespace {
bool carregada = false;
}  // namespace

void InicializaBiblioteca() {
    if (carregada) return;
    // The shared search dialogs and the error window are created here, before the data module.
    DataModule_Library = new TDataModule_Library(&ui::Application::instance());
    core::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    carregada = true;
}

void FinalizaBiblioteca() {
    if (TDataModule_Library* dm = DataModule_Library) {
        DataModule_Library = nullptr;
        delete dm;
    }
    carregada = false;
}

void ImprimeNotaEntrada(const char* layout, QObject*, dotmatrix::TRDprint*, double) {
    ui::MessageDlg(QStringLiteral("O layout de impressão %1 ainda não está disponível.").arg(QLatin1String(layout)),
                   ui::mtInformation, ui::mbOK);
}

namespace {

// At dlopen inside a running host; a failure here is raised again by the first export call.
__attribute__((constructor)) void aoCarregar() {
    if (!QCoreApplication::instance()) return;
    try {
        InicializaBiblioteca();
    } catch (const std::exception& e) {
        qWarning("palun_compras: %s", e.what());
    }
}

}  // namespace
