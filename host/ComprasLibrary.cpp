/*
 * Loads the purchasing library at run time and exposes its entry points as typed function
 * pointers. The constructor opens the file and looks up each name; three entry points are
 * mandatory, and the others stay null when the library does not export them, so callers must test
 * those before calling. The object owns the handle: the pointers are valid only while it lives,
 * and the destructor shuts the library down before unloading it.
 */
#include "host/ComprasLibrary.h"

#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <stdexcept>

namespace host {

namespace {
[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }
}  // namespace

QString ComprasLibrary::defaultPath() {
    // An executable in /opt/app/bin gives /opt/app/lib/libpalun_compras.so. The application object
    // must already exist, because Qt derives the directory from it.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libpalun_compras.so"));
}

ComprasLibrary::ComprasLibrary(const QString& path) : path_(QFileInfo(path).absoluteFilePath()) {
    // Checked first so that a missing file gets its own message, apart from a file that exists but
    // cannot be loaded.
    if (!QFileInfo(path_).isFile()) fail(QStringLiteral("Biblioteca não encontrada: %1").arg(path_));
    // RTLD_NOW resolves the library's undefined functions at once, so a missing dependency fails
    // here and not in the middle of a later call. RTLD_LOCAL keeps its symbols from being used to
    // resolve libraries loaded afterwards. The absolute path stops dlopen from searching the
    // system's library directories.
    handle_ = dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) fail(QStringLiteral("Não foi possível carregar a biblioteca %1: %2").arg(path_, QString::fromLocal8Bit(dlerror())));
    // The casts are unchecked: dlsym matches the name alone, so each pointer type must agree with
    // the signature the library was built with.
    DBSync = reinterpret_cast<TDBSync>(symbol("DBSync"));
    LibExit = reinterpret_cast<TLibExit>(symbol("LibExit"));
    Ex_F_Nota_Entrada_Novo = reinterpret_cast<TEx_F_Nota_Entrada_Novo>(symbol("Ex_F_Nota_Entrada_Novo"));
    Ex_F_Banco = reinterpret_cast<TEx_F_Banco>(symbol("Ex_F_Banco"));
    Ex_F_Titulo_Pagar = reinterpret_cast<TEx_F_Titulo_Pagar>(symbol("Ex_F_Titulo_Pagar"));
    Ex_F_eDoc_CTe = reinterpret_cast<TEx_F_eDoc_CTe>(symbol("Ex_F_eDoc_CTe"));
    Ex_F_eDoc_MDFe = reinterpret_cast<TEx_F_eDoc_MDFe>(symbol("Ex_F_eDoc_MDFe"));
    Ex_F_eDoc_NFSe = reinterpret_cast<TEx_F_eDoc_NFSe>(symbol("Ex_F_eDoc_NFSe"));
    Ex_F_eDoc_Romaneio = reinterpret_cast<TEx_F_eDoc_Romaneio>(symbol("Ex_F_eDoc_Romaneio"));
    Ex_F_eDoc_Romaneio_DataFaturamento =
        reinterpret_cast<TEx_F_eDoc_Romaneio_DataFaturamento>(symbol("Ex_F_eDoc_Romaneio_DataFaturamento"));
    Ex_F_ImprimeDocumento = reinterpret_cast<TEx_F_ImprimeDocumento>(symbol("Ex_F_ImprimeDocumento"));
    Ex_GeraBoletos = reinterpret_cast<void (*)(void*)>(symbol("Ex_GeraBoletos"));
    Ex_NFCe_SetarParametrosEDoc = reinterpret_cast<TEx_NFCe_SetarParametrosEDoc>(symbol("Ex_NFCe_SetarParametrosEDoc"));
    Ex_NFCe_ConsultarStatusNFCe = reinterpret_cast<TEx_NFCe_ConsultarStatus>(symbol("Ex_NFCe_ConsultarStatusNFCe"));
    Ex_NFCe_Enviar = reinterpret_cast<TEx_NFCe_Enviar>(symbol("Ex_NFCe_Enviar"));
    Ex_NFCe_Consultar = reinterpret_cast<TEx_NFCe_Consultar>(symbol("Ex_NFCe_Consultar"));
    Ex_NFCe_Resolver = reinterpret_cast<TEx_NFCe_Resolver>(symbol("Ex_NFCe_Resolver"));
    Ex_NFCe_Cancelar = reinterpret_cast<TEx_NFCe_Cancelar>(symbol("Ex_NFCe_Cancelar"));
    Ex_NFCe_Inutilizar = reinterpret_cast<TEx_NFCe_Inutilizar>(symbol("Ex_NFCe_Inutilizar"));
    Ex_NFCe_Preview = reinterpret_cast<TEx_NFCe_Imprimir>(symbol("Ex_NFCe_Preview"));
    Ex_NFCe_ImprimirManager = reinterpret_cast<TEx_NFCe_ImprimirManager>(symbol("Ex_NFCe_ImprimirManager"));
    Ex_NFCe_EnviarEmail = reinterpret_cast<TEx_NFCe_EnviarEmail>(symbol("Ex_NFCe_EnviarEmail"));
    Ex_NFCe_RecuperarXML = reinterpret_cast<TEx_NFCe_RecuperarXML>(symbol("Ex_NFCe_RecuperarXML"));
    Ex_NFCe_Reenviar = reinterpret_cast<TEx_NFCe_Reenviar>(symbol("Ex_NFCe_Reenviar"));
    Ex_CFe_Enviar = reinterpret_cast<TEx_CFe_Enviar>(symbol("Ex_CFe_Enviar"));
    Ex_CFe_Reenviar = reinterpret_cast<TEx_CFe_Reenviar>(symbol("Ex_CFe_Reenviar"));
    Ex_CFe_Cancelar = reinterpret_cast<TEx_CFe_Cancelar>(symbol("Ex_CFe_Cancelar"));
    Ex_F_LayoutNotaFiscal = reinterpret_cast<TEx_F_LayoutNotaFiscal>(symbol("Ex_F_LayoutNotaFiscal"));
    if (!DBSync || !LibExit || !Ex_F_Nota_Entrada_Novo) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here before the failure is raised.
        dlclose(handle_);
        handle_ = nullptr;
        fail(QStringLiteral("A biblioteca %1 não exporta DBSync, LibExit e Ex_F_Nota_Entrada_Novo.").arg(path_));
    }
}

ComprasLibrary::~ComprasLibrary() {
    if (!handle_) return;
    try {
        // LibExit is code inside the library and has to run while it is still mapped. A standard
        // exception is only logged, so that the forms are still freed and the handle closed.
        LibExit();
    } catch (const std::exception& e) {
        qWarning("LibExit: %s", e.what());
    }
    // The forms the library left to its application object go before their code is unloaded.
    ui::Application::instance().freeForms();
    dlclose(handle_);
}

void* ComprasLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace host
