// The library's exported entry points.
#include "frame/Exports.h"

#include "entry/U_Nota_Entrada_Novo.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Erro.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Library.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace {

// Outside 1..3 the dispatcher has no such language: Portuguese, as for a missing value.
int idiomaDaSessao(const QString& valor) {
    const int idioma = core::StrToIntDef(valor, 1);
    return idioma >= 1 && idioma <= 3 ? idioma : 1;
}

}  // namespace

void DBSync(void*, db::Connection* hostHandle, void*) {
    InicializaBiblioteca();
    ui::Application::instance().setExceptionHandler(&TrataExcecaoAplicacao);
    ui::Application::instance().setExceptionScope(&EventoDaBiblioteca);
    db::Database& base = DataModule_Library->Database1;
    base.CloseDataSets();
    base.Close();
    base.attach(hostHandle);
    const QString parametros = BuscaParametrosSessao();
    base.detach();
    base.setParams(parametros.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    base.attach(hostHandle);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(idiomaDaSessao(base.paramValue(QStringLiteral("LANGUAGE"))));
}

void LibExit() { FinalizaBiblioteca(); }

void Ex_F_Nota_Entrada_Novo(void*, bool modal) {
    InicializaBiblioteca();
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>();
    if (!modal) {
        F_Nota_Entrada_Novo->Show();
        return;
    }
    // The modal list is freed on the way out, also when reading the server's clock fails.
    struct Libera {
        ~Libera() {
            TF_Nota_Entrada_Novo* lista = F_Nota_Entrada_Novo;
            F_Nota_Entrada_Novo = nullptr;
            if (lista) ui::Free(lista);
        }
    } libera;
    // Three hours apart at most. The two clocks are read one after the other, so a second of
    // tolerance keeps a difference of exactly 0.125 day opening the list.
    const double diferenca = DataHoraServidor() - core::Now();
    if (std::abs(diferenca) > 0.125 + 1.0 / 86400)
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), ui::mtWarning, ui::mbOK);
    else
        F_Nota_Entrada_Novo->ShowModal();
}

#define PALUN_DEFINE_PRINT_EXPORT(exp, layout)                                          \
    void exp(QObject* owner, dotmatrix::TRDprint* report, double sequencialNotaEntrada) { \
        InicializaBiblioteca();                                                         \
        ImprimeNotaEntrada(#layout, owner, report, sequencialNotaEntrada);              \
    }
PALUN_PRINT_EXPORTS(PALUN_DEFINE_PRINT_EXPORT)
#undef PALUN_DEFINE_PRINT_EXPORT
