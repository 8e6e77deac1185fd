// The wiring of the header-rule controls and the small reads those rules share.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

// Attaches the form's header controls to its handler methods: leaving or entering a field,
// clicking a lookup button, and pairing a field with its button through ligaBusca. Nothing here
// checks or reads data; the work happens later in the handlers, which get the control that raised
// the event as their argument. The remaining methods are helpers: one rereads the company's
// parameters, one chooses which commission panel shows, and one fetches the document number mask
// from the list form. FormShow calls the first two, and the panel choice must come after the
// category's switches have been read.
void TF_Nota_Entrada_Detalhe_Novo::ligaRegrasCabecalho() {
    // The closure stored in the control copies both the form pointer and the method pointer, so it
    // goes on working after these local helpers are gone. The form must outlive the controls'
    // events.
    auto saida = [this](ui::Control* c, void (TF_Nota_Entrada_Detalhe_Novo::*h)(QObject*)) {
        c->OnExit = [this, h](QObject* s) { (this->*h)(s); };
    };
    auto entrada = [this](ui::Control* c, void (TF_Nota_Entrada_Detalhe_Novo::*h)(QObject*)) {
        c->OnEnter = [this, h](QObject* s) { (this->*h)(s); };
    };
    auto clique = [this](ui::SpeedButton* b, void (TF_Nota_Entrada_Detalhe_Novo::*h)(QObject*)) {
        b->OnClick = [this, h](QObject* s) { (this->*h)(s); };
    };

    saida(DBEdit28, &TF_Nota_Entrada_Detalhe_Novo::DBEdit28Exit);
    clique(b_categoria, &TF_Nota_Entrada_Detalhe_Novo::b_categoriaClick);
    ligaBusca(DBEdit28, b_categoria);

    saida(DBEdtModeloDocumento, &TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumentoExit);
    clique(B_ModeloDocumento, &TF_Nota_Entrada_Detalhe_Novo::B_ModeloDocumentoClick);
    ligaBusca(DBEdtModeloDocumento, B_ModeloDocumento);
    saida(DBEdit3, &TF_Nota_Entrada_Detalhe_Novo::DBEdit3Exit);
    saida(DBEdit_ChaveAcessoNFe, &TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFeExit);

    // The supplier's code and its CNPJ are two ways into the same lookup, so they share the enter
    // and change handlers and the button. Their exits are wired apart below because each has its
    // own handler.
    for (ui::DBEdit* parte : {DBEdit1, DBEdtCNPJPessoa}) {
        entrada(parte, &TF_Nota_Entrada_Detalhe_Novo::DBEdit1Enter);
        parte->OnChange = [this](QObject* s) { DBEdit1Change(s); };
        ligaBusca(parte, b_fornecedor);
    }
    saida(DBEdit1, &TF_Nota_Entrada_Detalhe_Novo::DBEdit1Exit);
    saida(DBEdtCNPJPessoa, &TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoaExit);
    // One pair of handlers serves both edits; the sender passed along is what tells them apart.
    for (ui::Edit* marcador : {edtCodTransparente, edtCNPJTransparente}) {
        entrada(marcador, &TF_Nota_Entrada_Detalhe_Novo::TransparenteEnter);
        saida(marcador, &TF_Nota_Entrada_Detalhe_Novo::TransparenteExit);
    }
    clique(b_fornecedor, &TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick);
    clique(b_propriedade, &TF_Nota_Entrada_Detalhe_Novo::b_propriedadeClick);
    saida(DBEdit32, &TF_Nota_Entrada_Detalhe_Novo::DBEdit32Exit);
    ligaBusca(DBEdit32, b_propriedade);

    entrada(DBEdit7, &TF_Nota_Entrada_Detalhe_Novo::DBEdit7Enter);
    saida(DBEdit7, &TF_Nota_Entrada_Detalhe_Novo::DBEdit7Exit);
    entrada(DBEdit9, &TF_Nota_Entrada_Detalhe_Novo::DBEdit9Enter);
    saida(DBEdit9, &TF_Nota_Entrada_Detalhe_Novo::DBEdit9Exit);
    saida(DBEdit8, &TF_Nota_Entrada_Detalhe_Novo::DBEdit8Exit);
    entrada(DBEdit10, &TF_Nota_Entrada_Detalhe_Novo::DBEdit10Enter);
    for (ui::DBEdit* parte : {DBEdit6, DBEdit27, DBEdit26, DBEdit29})
        saida(parte, &TF_Nota_Entrada_Detalhe_Novo::ParteTotalExit);

    saida(DBEdit13, &TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit);
    clique(b_transportadora, &TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick);
    ligaBusca(DBEdit13, b_transportadora);
    saida(DBEdit17, &TF_Nota_Entrada_Detalhe_Novo::DBEdit17Exit);
    clique(b_modalidade, &TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick);
    ligaBusca(DBEdit17, b_modalidade);
    saida(DBEdit19, &TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit);
    clique(btnCidadeOrigem, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick);
    ligaBusca(DBEdit19, btnCidadeOrigem);
    saida(DBEdit22, &TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit);
    clique(btnCidadeDestino, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick);
    ligaBusca(DBEdit22, btnCidadeDestino);
}

void TF_Nota_Entrada_Detalhe_Novo::reabreParametros() {
    // The query is tied to one company, so it is closed before the parameter changes and opened
    // again to fetch that company's row.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa")).setValue(campo(QStringLiteral("CODIGO_EMPRESA")).Value());
    Q_Parametros->Open();
}

void TF_Nota_Entrada_Detalhe_Novo::exibePaineisComissao() {
    // The order of the tests is the priority: with valida_comissao and valida_comissao_compra both
    // on, only PnlContaCorrente shows. At most one of the two panels is ever visible.
    if (valida_comissao) {
        PnlContaCorrente->setVisible(true);
        Pnl_FechamentoComissaEntidade->setVisible(false);
    } else if (valida_comissao_compra || valida_fechamento_frete_compra) {
        PnlContaCorrente->setVisible(false);
        Pnl_FechamentoComissaEntidade->setVisible(true);
        // Purchase commission also wins over freight when both are on, and the freight caption
        // appears only when it stands alone.
        Lb_ComissaoEntidade->setCaption(valida_comissao_compra ? QStringLiteral("Fechamento Comissão Compra")
                                                               : QStringLiteral("Fechamento Frete Compra"));
    } else {
        PnlContaCorrente->setVisible(false);
        Pnl_FechamentoComissaEntidade->setVisible(false);
    }
}

QString TF_Nota_Entrada_Detalhe_Novo::mascaraNumeroDocumento() const {
    // The tests run left to right, so the query is touched only once the list form and the query
    // itself are known to exist. Without an open parameter query the mask is empty.
    if (!F_Nota_Entrada_Novo || !F_Nota_Entrada_Novo->Q_NotaEntradaParametro ||
        !F_Nota_Entrada_Novo->Q_NotaEntradaParametro->Active())
        return {};
    return F_Nota_Entrada_Novo->Q_NotaEntradaParametro->FieldByName(QStringLiteral("mascara_numero_documento")).AsString();
}
