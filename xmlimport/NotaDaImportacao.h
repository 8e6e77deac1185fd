#pragma once
// The invoice list and detail an XML import was opened from, as the import reads and moves them.
// The entry's list and detail implement these and tell, at load, where the open ones are found,
// so that the import hands them the invoice it saved without the entry's screens.
#include <QString>

class QObject;
class TF_Dados_XML_Novo;
namespace db {
class Query;
}  // namespace db
namespace edoc {
class ClienteManager;
}  // namespace edoc

namespace nota_da_importacao {

// The invoice list.
class ListaDeNotas {
public:
    virtual ~ListaDeNotas() = default;
    // The list's invoices, its current one among them (the import reopens it on the saved invoice).
    virtual db::Query& notaDaLista() = 0;
    // Opens the detail on the list's current invoice, as the list's "Alterar" does.
    virtual void alteraNotaDaLista(QObject* Sender) = 0;
    // The XML chooser the list made, or nullptr.
    virtual TF_Dados_XML_Novo* escolhaDoXML() = 0;
    // The document manager's client, set up for the list's company (raises what is missing).
    virtual edoc::ClienteManager& clienteEDoc() = 0;
};

// The invoice detail.
class DetalheDaNota {
public:
    virtual ~DetalheDaNota() = default;
    // The detail's items, nullptr before it has them.
    virtual db::Query* itensDaNotaImportada() = 0;
    // The invoice the import saved: the detail's rules read it while vNotaImportadaXML is set.
    virtual void defineNotaImportada(double sequencial) = 0;
    // The header the detail edits: the list's current invoice.
    virtual void defineCabecalho(db::Query& lista) = 0;
    // The saved invoice asks for no occurrence report of the category.
    virtual void dispensaBoletimOcorrencia() = 0;
    // The supplier or, on a return, the client is the invoice's partner.
    virtual void habilitaFornecedorOuCliente(int devolucao) = 0;
    // Checks and closes the invoice, as the detail's "Conferir" does.
    virtual void confereNota(QObject* Sender) = 0;
    // Opens the detail on the list's current invoice.
    virtual void abreNota(db::Query& lista) = 0;
};

// How the open detail and list are found, and the text of the list's query (the invoice header
// as the list reads it); without them there are none.
void DefineLocalizadores(DetalheDaNota* (*detalhe)(), ListaDeNotas* (*lista)(), QString (*consultaDaLista)());
// The open invoice detail and list, or nullptr.
DetalheDaNota* Detalhe();
ListaDeNotas* Lista();
// The list's query text; raises when no list was defined.
QString ConsultaDaLista();
// The open list's document manager client; raises when no list is open.
edoc::ClienteManager& ClienteEDocDaLista();

}  // namespace nota_da_importacao

// The import's state the entry's rules read. An XML import is saving the invoice: the
// supplier-or-client check is skipped.
extern bool vNotaImportadaXML;
// An unattended import is running (refusals are raised, not shown); the import's save is
// committing (the detail raises instead of asking); closing the imported invoice failed.
extern bool ImportacaoAutomatica;
extern bool ImportandoXML;
extern bool ImportadoComInconsistencia;
