// The import form of NF-e 3.10 and CT-e 2.00: binding and loading through those layouts' units.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include "xmlimport/NotaDaImportacao.h"
#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "xmlimport/ImportacaoValidacao.h"

// Serves the second layout generation, with its inputs held in public members instead of a context
// struct. ExecutaWS has to run before the form is shown: it binds the document by its kind, reads
// the parties, and fills in the key and the company where the creator left them blank. FormShow
// then loads through CarregaDadosNotaFiscal, which picks the reader by the stored kind and throws
// if nothing was bound.
TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(QWidget* owner)
    : TF_DE_PARA_Produtos_Anterior(owner, QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V2_Novo"), false) {
    setCaption(QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::ExecutaWS(const QString& sEspecie) {
    XMLDocument1.SetOptions(xml::doNodeAutoCreate);
    importacao::verificaDocumento(XMLDocument1, sEspecie != QLatin1String("NFE") ? QStringLiteral("cteProc") : QStringLiteral("nfeProc"));
    importacao::verificaProtocolo(XMLDocument1);
    // Kept because CarregaDadosNotaFiscal must later choose the reader that matches the binding
    // made here.
    nEspecie = sEspecie;
    QString id;
    // The comparison is exact, so a kind such as "nfe" in lower case also takes the CT-e branch.
    if (sEspecie != QLatin1String("NFE")) {
        DocXMLCTe = procCTe_v200::CteProcFromDocument(XMLDocument1);
        DocXML = nullptr;
        auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
        CNPJDestinatario = inf->Get_Dest()->Get_CNPJ();
        if (CNPJDestinatario.isEmpty()) CNPJDestinatario = inf->Get_Dest()->Get_CPF();
        CNPJEmitente = inf->Get_Emit()->Get_CNPJ();
        id = inf->Get_Id();
    } else {
        DocXML = procNFe_v310::NfeProcFromDocument(XMLDocument1);
        DocXMLCTe = nullptr;
        auto* inf = DocXML->Get_NFe()->Get_InfNFe();
        CNPJDestinatario = inf->Get_Dest()->Get_CNPJ();
        if (CNPJDestinatario.isEmpty()) CNPJDestinatario = inf->Get_Dest()->Get_CPF();
        CNPJEmitente = inf->Get_Emit()->Get_CNPJ();
        // An NF-e can be issued by a natural person, who has a CPF; the CT-e branch has no such
        // fallback.
        if (CNPJEmitente.isEmpty()) CNPJEmitente = inf->Get_Emit()->Get_CPF();
        id = inf->Get_Id();
    }
    // The key is the Id's 44 digits; the company the session's, until a creator says otherwise.
    if (nChaveAcesso.isEmpty()) nChaveAcesso = importacao::chaveDoId(id);
    // 0 means not set. A company assigned after this call simply replaces the session's.
    if (CodigoEmpresa == 0) CodigoEmpresa = core::VarToFloat(EmpresaAtual());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::CarregaDadosNotaFiscal() {
    // Tests the pointer that belongs to nEspecie, since binding one kind sets the other pointer to
    // null.
    if (nEspecie == QLatin1String("NFE") ? !DocXML : !DocXMLCTe)
        throw core::Exception(QStringLiteral("O documento XML não foi carregado (ExecutaWS não foi chamado)."));
    carregaDocumento([this] {
        return nEspecie == QLatin1String("NFE") ? importacao_anterior::leNFe(DocXML, false) : importacao_anterior::leCTe(DocXMLCTe, false);
    });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    HabilitaDesabilitaImpostoEntradaAutomatico();
    CarregaDadosNotaFiscal();
}

// The client comes from the invoice list, so the creator has none to pass in.
edoc::ClienteManager& TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::clienteHttp() {
    return nota_da_importacao::ClienteEDocDaLista();
}
