// The import form of NF-e 2.00 and CT-e 1.04: its context, binding and loading through those
// layouts' units, and the CT-e's payer.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"

#include "bindings/cte/procCTe_v104.h"
#include "bindings/nfe200/procNFe_v200.h"
#include "platform/core/Exceptions.h"
#include "xmlimport/ImportacaoValidacao.h"

// Binds the document in XMLDocument1 to the typed classes of its layout, notes who issued it and
// who receives it, and hands it to the base class for loading. The creator supplies a context
// first: company, state, key and client are all read from it, and the accessors throw while it is
// missing. ExecutaWS then leaves one of DocXML and DocXMLCTe set and the other null, and FormShow
// calls it only when neither is set. The recipient's number goes into the form's own copy of the
// context, where the creator reads it through Contexto.
TF_Nota_Entrada_DE_PARA_Produtos* F_Nota_Entrada_DE_PARA_Produtos = nullptr;

namespace {
const QString kSemContexto = QStringLiteral(
    "A importação de XML (NFe 2.00 / CTe 1.04) foi aberta sem os dados do documento: tipo, chave, empresa e conexão com o "
    "Manager eDoc devem ser informados por quem abre a importação.");
}

TF_Nota_Entrada_DE_PARA_Produtos::TF_Nota_Entrada_DE_PARA_Produtos(QWidget* owner)
    : TF_DE_PARA_Produtos_Anterior(owner, QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos"), true) {
    setCaption(QStringLiteral("Importação de XML"));
}

TF_Nota_Entrada_DE_PARA_Produtos::~TF_Nota_Entrada_DE_PARA_Produtos() {
    // The global may point to another instance by now, so it is cleared only when it is this one.
    if (F_Nota_Entrada_DE_PARA_Produtos == this) F_Nota_Entrada_DE_PARA_Produtos = nullptr;
}

// Takes a copy, so later changes to the creator's struct have no effect here. IdHTTP1 is copied as
// a bare pointer: the client is not owned and must outlive its use by this form.
void TF_Nota_Entrada_DE_PARA_Produtos::DefineContexto(const TContextoDadosXML& contexto) {
    contexto_ = contexto;
    temContexto_ = true;
}

const TContextoDadosXML& TF_Nota_Entrada_DE_PARA_Produtos::Contexto() const {
    if (!temContexto_) throw core::Exception(kSemContexto);
    return contexto_;
}

// A null company throws instead of passing for company 0.
double TF_Nota_Entrada_DE_PARA_Produtos::empresa() const {
    const core::Variant& e = Contexto().codEmpresa;
    if (core::VarIsNull(e)) throw core::Exception(kSemContexto);
    return core::VarToFloat(e);
}

QString TF_Nota_Entrada_DE_PARA_Produtos::ufEmpresa() const { return Contexto().UfEmpresa; }

QString TF_Nota_Entrada_DE_PARA_Produtos::chaveAcesso() const { return Contexto().edt_ChaveAcesso; }

edoc::ClienteManager& TF_Nota_Entrada_DE_PARA_Produtos::clienteHttp() {
    if (!Contexto().IdHTTP1) throw core::Exception(kSemContexto);
    return *contexto_.IdHTTP1;
}

void TF_Nota_Entrada_DE_PARA_Produtos::ExecutaWS() {
    const TContextoDadosXML& c = Contexto();
    // With auto-creation on, a getter chain through an absent element ends in empty text, which
    // the isEmpty tests below rely on.
    XMLDocument1.SetOptions(xml::doNodeAutoCreate);
    // Both checks run before any binding, so if one throws, DocXML and DocXMLCTe stay as they
    // were.
    importacao::verificaDocumento(XMLDocument1, c.RGPTIPO == 0 ? QStringLiteral("nfeProc") : QStringLiteral("cteProc"));
    importacao::verificaProtocolo(XMLDocument1);
    if (c.RGPTIPO == 0) {
        DocXML = procNFe_v200::NfeProcFromDocument(XMLDocument1);
        DocXMLCTe = nullptr;
        auto* inf = DocXML->Get_NFe()->Get_InfNFe();
        contexto_.CNPJDestinatario = inf->Get_Dest()->Get_CNPJ();
        // A recipient who is a natural person is identified by a CPF instead of a CNPJ.
        if (contexto_.CNPJDestinatario.isEmpty()) contexto_.CNPJDestinatario = inf->Get_Dest()->Get_CPF();
        CNPJEmitente = inf->Get_Emit()->Get_CNPJ();
        return;
    }
    DocXMLCTe = procCTe_v104::CteProcFromDocument(XMLDocument1);
    DocXML = nullptr;
    auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
    contexto_.CNPJDestinatario = inf->Get_Dest()->Get_CNPJ();
    if (contexto_.CNPJDestinatario.isEmpty()) contexto_.CNPJDestinatario = inf->Get_Dest()->Get_CPF();
    CNPJEmitente = inf->Get_Emit()->Get_CNPJ();
    CNPJEmitenteCTe = retornaCNPJTomador(inf->Get_Ide()->Get_Toma03());
}

// Needs DocXMLCTe bound. Codes 1 to 4 pick their party; 0, empty or another code falls through to
// the sender. With toma "3", CNPJTipoCTe becomes "Destinatario" and the result is the CNPJ of
// dest.
QString TF_Nota_Entrada_DE_PARA_Produtos::retornaCNPJTomador(procCTe_v104::TXMLToma03* toma03) {
    auto* inf = DocXMLCTe->Get_CTe()->Get_InfCte();
    auto* ide = inf->Get_Ide();
    // Some issuers write toma3: its value counts as toma03's (read only, the document stays as it came).
    QString toma = importacao::filhoXML(importacao_anterior::elemento(ide, "toma3"), "toma");
    if (toma.isEmpty() && importacao_anterior::elemento(ide, "toma03")) toma = toma03->Get_Toma();
    if (toma == QLatin1String("1")) return CNPJTipoCTe = QStringLiteral("Expedidor"), inf->Get_Exped()->Get_CNPJ();
    if (toma == QLatin1String("2")) return CNPJTipoCTe = QStringLiteral("Recebedor"), inf->Get_Receb()->Get_CNPJ();
    if (toma == QLatin1String("3")) return CNPJTipoCTe = QStringLiteral("Destinatario"), inf->Get_Dest()->Get_CNPJ();
    if (toma == QLatin1String("4")) return CNPJTipoCTe = QStringLiteral("Tomador"), ide->Get_Toma4()->Get_CNPJ();
    CNPJTipoCTe = QStringLiteral("Remetente");
    return inf->Get_Rem()->Get_CNPJ();
}

void TF_Nota_Entrada_DE_PARA_Produtos::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    const TContextoDadosXML& c = Contexto();
    // A document the creator has already bound is not bound again.
    if (!DocXML && !DocXMLCTe) {
        if (XMLDocument1.OriginalXML().isEmpty())
            throw core::Exception(QStringLiteral("A importação de XML foi aberta sem o documento XML."));
        ExecutaWS();
    }
    carregaDocumento([&] { return c.RGPTIPO == 0 ? importacao_anterior::leNFe(DocXML, true) : importacao_anterior::leCTe(DocXMLCTe, true); });
}
