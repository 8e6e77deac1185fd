// The library's exported entry points.
#include "frame/Exports.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Erro.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Library.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"

namespace {

// Outside 1..3 the dispatcher has no such language: Portuguese, as for a missing value.
int idiomaDaSessao(const QString& valor) {
    // "abc" already gives 1 here; "4" parses, and the range test below brings it back to 1.
    const int idioma = core::StrToIntDef(valor, 1);
    return idioma >= 1 && idioma <= 3 ? idioma : 1;
}

}  // namespace

void DBSync(void*, db::Connection* hostHandle, void*) {
    // Has to come first: DataModule_Library starts as a null pointer and is dereferenced below.
    InicializaBiblioteca();
    ui::Application::instance().setExceptionHandler(&TrataExcecaoAplicacao);
    ui::Application::instance().setExceptionScope(&EventoDaBiblioteca);
    db::Database& base = DataModule_Library->Database1;
    base.CloseDataSets();
    base.Close();
    base.attach(hostHandle);
    // The parameters are read while the host's handle is attached. They are then set with it
    // detached, so the second attach finds the new ones in place.
    const QString parametros = BuscaParametrosSessao();
    base.detach();
    base.setParams(parametros.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    base.attach(hostHandle);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(idiomaDaSessao(base.paramValue(QStringLiteral("LANGUAGE"))));
}

void LibExit() { FinalizaBiblioteca(); }
