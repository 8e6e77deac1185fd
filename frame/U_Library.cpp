#include "frame/U_Library.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Erro.h"
#include "frame/forms/U_FiltroGlobalLista.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/ReadScope.h"
#include "platform/report/Devices.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

bool carregada = false;
// The waiter the process had before the library installed its wait window.
core::Waiter waiterAnterior;
bool instalouEspera = false;

// Sets the variable to nil, then frees the form.
template <class T>
void libera(T*& variavel) {
    if (T* f = variavel) {
        variavel = nullptr;
        ui::Free(f);
    }
}

}  // namespace

void InicializaBiblioteca() {
    if (carregada) return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw core::Exception(QStringLiteral("A biblioteca precisa da aplicação gráfica do programa que a carrega."));
    // The shared dialogs and the error window, then the data module.
    if (!F_PesquisaGlobal) F_PesquisaGlobal = ui::CreateForm<TF_PesquisaGlobal>();
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = ui::CreateForm<TF_PesquisaGlobal2>();
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = ui::CreateForm<TF_PesquisaGlobal5>();
    if (!F_PesquisaGlobal5Report) {
        // LibExit leaves it to the application object; whoever frees it clears the variable.
        F_PesquisaGlobal5Report = ui::CreateForm<TF_PesquisaGlobal5Report>();
        QObject::connect(F_PesquisaGlobal5Report, &QObject::destroyed, [] { F_PesquisaGlobal5Report = nullptr; });
    }
    if (!F_Erro) F_Erro = ui::CreateForm<TF_Erro>();
    InstalaFiltrosDasListas();
    InstalaPreviewRelatorios();
    DataModule_Library = new TDataModule_Library(&ui::Application::instance());
    // The server's calculations that read and write nothing: one action may reuse their answers.
    db::ReadScope::declareDeterministic({QStringLiteral("PALUN.SO_NUMERO"), QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA"),
                                         QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA")});
    core::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // Outside calls made from the screens keep them painting and can be cancelled.
    waiterAnterior = core::setWaiter(ui::waitWithWindow);
    instalouEspera = true;
    carregada = true;
}

void FinalizaBiblioteca() {
    // The handler DBSync installed lives in this library: it goes with it.
    ui::Application& app = ui::Application::instance();
    const auto* h = app.exceptionHandler().target<void (*)(const std::exception&)>();
    if (h && *h == &TrataExcecaoAplicacao) {
        app.setExceptionHandler(nullptr);
        app.setExceptionScope(nullptr);
    }
    // So are the lists' filter dialogs.
    CriaFiltroGlobal = nullptr;
    CriaFiltroGlobal2 = nullptr;
    report::setScreenDevice({});
    if (instalouEspera) {
        core::setWaiter(std::move(waiterAnterior));
        waiterAnterior = nullptr;
        instalouEspera = false;
    }
    // The point of sale's connection logged in with the session's parameters: it goes first.
    LiberaGlobal_Library();
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_Erro);
    if (TDataModule_Library* dm = DataModule_Library) {
        DataModule_Library = nullptr;
        delete dm;
    }
    carregada = false;
}

