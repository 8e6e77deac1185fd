#include "frame/U_Library.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Erro.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QCoreApplication>

namespace {
bool carregada = false;
}  // namespace

void InicializaBiblioteca() {
    if (carregada) return;
    // The shared search dialogs join the error window here, before the data module.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw core::Exception(QStringLiteral("A biblioteca precisa da aplicação gráfica do programa que a carrega."));
    if (!F_Erro) F_Erro = ui::CreateForm<TF_Erro>();
    DataModule_Library = new TDataModule_Library(&ui::Application::instance());
    core::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    carregada = true;
}

void FinalizaBiblioteca() {
    // The handler DBSync installed lives in this library: it goes with it.
    ui::Application& app = ui::Application::instance();
    if (auto* h = app.exceptionHandler().target<void (*)(const std::exception&)>(); h && *h == &TrataExcecaoAplicacao)
        app.setExceptionHandler(nullptr);
    if (TF_Erro* f = F_Erro) {
        F_Erro = nullptr;
        ui::Free(f);
    }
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
