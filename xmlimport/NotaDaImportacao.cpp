/*
 * Holds the import's global flags and three registered function pointers through which an import
 * reaches the open invoice detail and list. Until DefineLocalizadores runs, Detalhe and Lista give
 * nullptr, while ConsultaDaLista and ClienteEDocDaLista raise.
 */
#include "xmlimport/NotaDaImportacao.h"

#include "platform/core/Exceptions.h"

bool vNotaImportadaXML = false;
bool ImportacaoAutomatica = false;
bool ImportandoXML = false;
bool ImportadoComInconsistencia = false;

namespace nota_da_importacao {

namespace {
DetalheDaNota* (*localizaDetalhe)() = nullptr;
ListaDeNotas* (*localizaLista)() = nullptr;
QString (*textoDaLista)() = nullptr;
}  // namespace

void DefineLocalizadores(DetalheDaNota* (*detalhe)(), ListaDeNotas* (*lista)(), QString (*consultaDaLista)()) {
    localizaDetalhe = detalhe;
    localizaLista = lista;
    textoDaLista = consultaDaLista;
}

// The locator is asked anew on each call and nothing is cached, so the answer is whatever it finds
// at that moment.
DetalheDaNota* Detalhe() { return localizaDetalhe ? localizaDetalhe() : nullptr; }

ListaDeNotas* Lista() { return localizaLista ? localizaLista() : nullptr; }

QString ConsultaDaLista() {
    if (!textoDaLista) throw core::Exception(QStringLiteral("A consulta da lista de notas de entrada não está disponível."));
    return textoDaLista();
}

edoc::ClienteManager& ClienteEDocDaLista() {
    ListaDeNotas* lista = Lista();
    if (!lista) throw core::Exception(QStringLiteral("A lista de notas de entrada não está aberta."));
    return lista->clienteEDoc();
}

}  // namespace nota_da_importacao
