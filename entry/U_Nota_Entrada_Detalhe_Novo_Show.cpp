// The show and the close of the invoice detail.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>

#include <cmath>

namespace {

// Prepares the invoice detail each time it is shown and decides what may happen when it is closed.
// The show reopens the dependent queries for the current invoice, then enables, hides and captions
// controls from the configuration, the category and the situation. Later steps override earlier
// ones, with the lock for analysis near the end, so their order matters. The close asks its
// questions one by one, each able to keep the form open, and then refreshes the list on the same
// invoice. A copy of the row's values taken at the end of the show lets the close recognise an
// untouched new invoice.
void habilita(std::initializer_list<QWidget*> controles, bool sim) {
    for (QWidget* w : controles) w->setEnabled(sim);
}

}  // namespace

// Only the day counts, so a start on 01/03 includes an entry on 01/03 at any hour. A missing start
// date or entry date gives false.
bool TF_Nota_Entrada_Detalhe_Novo::custoDesdeEntrada() {
    const core::Variant inicio = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    const db::Field& entrada = campo(QStringLiteral("DATA_ENTRADA"));
    return !core::VarIsNull(inicio) && !entrada.IsNull() &&
           core::VarToDateTime(inicio).toDate() <= entrada.AsDateTime().toDate();
}

namespace {

// Puts the list on a stored invoice its search left out for its situation: the situation's box
// is ticked and the list searched again.
void mostraNaLista(TF_Nota_Entrada_Novo& l, const core::Variant& sequencial) {
    // The situation is read from the stored table because the invoice is absent from the list's
    // own rows.
    const QString situacao = core::VarToStr(BuscaCampo(QStringLiteral("PALUN_MAT.NOTA_ENTRADA"), QStringLiteral("SITUACAO"),
                                                       QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), {}, sequencial));
    const std::pair<const char*, ui::CheckBox*> caixas[] = {
        {"A", l.CkbAbertas},    {"V", l.CkbAdvertencia}, {"D", l.CkbDivergentes}, {"C", l.CkbCanceladas},
        {"R", l.CkbDenegadas},  {"F", l.CkbFechadas},    {"O", l.ChkAgAnalise},   {"L", l.ChkAnalisado}};
    for (const auto& [codigo, caixa] : caixas) {
        // A box already ticked means the situation is not what hid the invoice, so searching again
        // would not help. Nothing is done either while the list shows another page.
        if (situacao != QLatin1String(codigo) || caixa->Checked() || l.pgPrincipal->ActivePage() != l.tsNotasEntrada) continue;
        caixa->setChecked(true);
        l.btnLocalizaClick(l.btnLocaliza);
        // The search rereads the rows and loses the position, so the invoice is looked up again by
        // its key.
        if (l.Q_Nota_Entrada->Active()) l.Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial);
        return;
    }
}

}  // namespace

// Runs on every show of the same form object, so whatever an earlier invoice left behind has to be
// set again here. The dependent queries are reopened first, since the rules further down read from
// them.
void TF_Nota_Entrada_Detalhe_Novo::FormShow(QObject* Sender) {
    db::Query& nf = lista();
    const bool insercao = emInsercao();

    // Stays off while the show fills the fields and goes back on only near the end, once the
    // header has settled.
    V_Carrega_CPF_CNPJ = false;
    // The group boxes an earlier show locked for an analysis are given back before this
    // show's rules lock what they lock.
    for (ui::GroupBox* g : findChildren<ui::GroupBox*>()) g->setEnabled(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    v_credito_icms_ativo_permanente = 0;
    nao_gravou_detalhe = false;
    v_larguracoluna = 193;
    OnCommit = [this](bool Exclusao) { enviaReclassificacaoWebhook(Exclusao); };
    utiliza_registroc100 = vObrigatorioTituloPagar = vRealizaApontamentoRetornoNotaRemessa = 0;
    FirstTabField = DBEdit1;
    vCGCFornecedorold = campo(QStringLiteral("CODIGO_FORNECEDOR")).AsString();
    pnlPageControl2->setFixedHeight(95);

    TF_DetailGrid2::FormShow(Sender);

    quebraPeso = utilizaQuantidadeCaixa = vNFE_Produtor_Rural = vNF_Frete = 0;
    // atualizaPainelSefaz reads this later in the show to tell a new invoice (0) from a stored one
    // (1), so it must be set before that call.
    auxT = insercao ? 0 : 1;
    v_codigo_cliente_old = campo(QStringLiteral("CODIGO_CLIENTE")).AsFloat();
    v_codigo_fornecedor_old = campo(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat();
    DBLookupComboBox2->setListFieldIndex(0);

    GERAR_ITEM_ENTRADA = static_cast<unsigned char>(BuscaConfiguracao(QStringLiteral("GERAR_ITEM_ENTRADA")).toInt());

    const core::Variant sequencial = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // The parameters are needed further down, where they decide whether the offsets of receivables
    // appear.
    reabreParametros();
    Q_Titulo_Pagar->Close();
    Q_Titulo_Pagar->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
    Q_Titulo_Pagar->Open();
    // Raised only while the items are being opened. The catch lowers it before passing the error
    // on, so a failed open does not leave the form in that state.
    vSelecao = true;
    try {
        Q_Item_Entrada->Close();
        Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
        Q_Item_Entrada->Open();
    } catch (...) {
        vSelecao = false;
        throw;
    }
    vSelecao = false;
    reabreItensOrdemCompra();  // the item grid's order level follows the first item
    abreVinculos();
    reabreOrdens();
    abreDocumentosRelacionados();
    abreInvoices();
    reabre(*qryTipoLigacao);
    reabre(*qryGrupoTensao);
    // Cost lines and their totals; the delete of a line follows its origin.
    reabreCusto();

    AtualizaAbaEnergia();

    PageControl1->setActivePage(TabSheetItens);
    pgcConferencia->setActivePageIndex(0);

    // Document number, complement number and the accounting tab by configuration.
    const bool numeroComplemento = consultas::ConfiguracaoLigada(QStringLiteral("VISUALIZA_NUMERO_COMPLEMENTO"));
    DBEdit30->setVisible(numeroComplemento);
    Label29->setVisible(numeroComplemento);
    // The cast is unchecked: Panel37 must keep a horizontal box layout, or the calls below work on
    // the wrong type.
    auto* linhaDocumento = static_cast<QHBoxLayout*>(Panel37->layout());
    // Both edits leave the row before being put back, so that positions 2 and 3 are counted
    // without them. The tab order is set along with the positions, so the keyboard follows what is
    // seen.
    linhaDocumento->removeWidget(DBEdit25);
    linhaDocumento->removeWidget(DBEdit30);
    if (!consultas::ConfiguracaoLigada(QStringLiteral("Documento_Nota_Entrada"))) {
        DBEdit25->setVisible(false);
        Label29->setVisible(false);
        linhaDocumento->insertWidget(2, DBEdit30);
        linhaDocumento->insertWidget(3, DBEdit25);
        setTabOrder(DBEdit4, DBEdit30);
        setTabOrder(DBEdit30, DBEdit25);
    } else {
        DBEdit25->setVisible(true);
        // Asks whether the edit would be visible once the panel is, because isVisible answers
        // false as long as a parent is not yet on screen.
        Label29->setVisible(DBEdit30->isVisibleTo(Panel37));
        linhaDocumento->insertWidget(2, DBEdit25);
        linhaDocumento->insertWidget(3, DBEdit30);
        setTabOrder(DBEdit4, DBEdit25);
        setTabOrder(DBEdit25, DBEdit30);
    }
    tbsContabil->setTabVisible(consultas::ConfiguracaoLigada(QStringLiteral("Utiliza_Objeto_Custo_Entrada")));

    // Invoices typed from a reception ("R") take neither due dates, orders nor items here.
    const bool origemRecepcao = campo(QStringLiteral("ORIGEM")).AsString() == QLatin1String("R");
    // These settings are only a first step: a new invoice with cost distribution configured
    // switches the due date buttons off again below.
    const bool vencimentos = !origemRecepcao && v_credito_icms_ativo_permanente == 0;
    habilita({b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento}, vencimentos);
    for (ui::MenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->setEnabled(vencimentos);
    habilita({GroupBox1, b_add_item, b_exclui_item}, !origemRecepcao);
    if (!origemRecepcao) grd_Titulo_Pagar->setEnabled(true);

    // Applies the category field's exit rules as if the user had just left it, so a loaded invoice
    // and a typed one go through the same code.
    DBEdit28Exit(this);

    if (insercao) {
        habilita({DBEdit28, b_categoria, DBEdit31, b_moeda}, true);
        DBEdit28->setColor(ui::clWindow);
        DBEdit31->setColor(ui::clWindow);
        // The list is in order of preference. The first control that can take the focus gets it,
        // so a hidden or disabled field is passed over.
        for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit28, DBEdtCNPJPessoa, DBEdit4, DBEdit25, DBEdit30,
                                                                   dbNFOrigem, dbSerieOrigem})
            if (c->CanFocus()) {
                c->SetFocus();
                break;
            }
    } else {
        // The category and the currency can be chosen only while inserting; on a stored invoice
        // they are locked and take the menu colour.
        habilita({DBEdit28, b_categoria, DBEdit31, b_moeda}, false);
        DBEdit28->setColor(ui::clMenu);
        DBEdit31->setColor(ui::clMenu);
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        else if (TabSheetItens->CanFocus()) TabSheetItens->SetFocus();
    }

    const QString sit = situacao();
    // Enabled only in situation "V", and never together with b_reabrir.
    b_baixar->setEnabled(sit == QLatin1String("V") && !b_reabrir->isEnabled());
    BaixarDivergncias1->setEnabled(sit == QLatin1String("V"));
    ReabrirDivergncias1->setEnabled(false);
    b_conferir_nota->setEnabled(sit != QLatin1String("C") && sit != QLatin1String("R"));
    btnProtocolo->setEnabled(sit == QLatin1String("F"));
    Protocolo1->setEnabled(sit == QLatin1String("F"));

    // Keeps the number the invoice had before this edit.
    if (nf.State() == db::DataSetState::Edit) numero_antigo = campo(QStringLiteral("NOTA_ENTRADA")).AsFloat();

    // Cost distribution from the day the configuration names.
    const core::Variant inicioCusto = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    const bool custoConfigurado = !core::VarIsNull(inicioCusto);
    // A new invoice may not have an entry date yet, so the configuration alone decides. A stored
    // one compares its entry date with the configured start.
    if (insercao) {
        GrCusto->setVisible(custoConfigurado);
        if (custoConfigurado) {
            grd_Titulo_Pagar->setEnabled(true);
            // Must come after the reception rule above, because it takes back what that rule may
            // have enabled. The grid itself stays usable, so existing due dates can still be
            // looked at.
            habilita({b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento}, false);
            for (ui::MenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->setEnabled(false);
        }
    } else {
        GrCusto->setVisible(custoDesdeEntrada());
    }

    // The value 1 renames the commitment label and column to accounting account and hides the two
    // separate account columns.
    plano_contas_unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    pnDistribuicaoFinanceiraTopo->setVisible(plano_contas_unificado == 1 && !TabSheetItens->TabVisible());
    L_Empenho->setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    if (ui::GridColumn* c = grd_DistribuicaoCusto->columnByField(QStringLiteral("DESCRICAO_EMPENHO")))
        c->setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    for (const char* coluna : {"CONTA", "DESCRICAO_CONTA_CONTABIL"})
        if (ui::GridColumn* c = grd_DistribuicaoCusto->columnByField(QLatin1String(coluna))) c->setVisible(plano_contas_unificado != 1);
    if (nf.State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(campo(QStringLiteral("CODIGO_EMPENHO")).Value());

    // The category's switches that the later checks read.
    {
        consultas::Consulta q(QStringLiteral(
            "SELECT CF.OBRIGATORIO_ORDEM_COMPRA, CF.SOLICITAR_BOLETIM_OCORRENCIA,CF.VALIDA_COMISSAO, CF.VALIDA_COMISSAO_COMPRA, "
            "CF.VALIDA_FECHAMENTO_FRETE_COMPRA, CF.NOTA_COMPLEMENTO, CF.OBRIGATORIO_TITULO_PAGAR, CF.EFD_REGISTROC100, "
            "CF.EXIGE_ORDEM_ABASTECIMENTO, NVL(CF.CONTRATO_DESPESA,0) CONTRATO_DESPESA, "
            "NVL(CF.REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM "
            "FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA CF WHERE CF.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"));
        q.ParamByName(QStringLiteral("CATEGORIA")).setValue(campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
        q.Open();
        // An invoice without a category finds no row, and every switch read through this helper is
        // then 0.
        auto inteiro = [&q](const char* nome) { return q.IsEmpty() ? 0 : int(q.FieldByName(QString::fromLatin1(nome)).AsInteger()); };
        // This switch has the opposite default: a missing category or a null column makes the
        // purchase order mandatory. Null gives 1, while a stored 0 gives 0.
        const bool semObrigatorio = q.IsEmpty() || q.FieldByName(QStringLiteral("OBRIGATORIO_ORDEM_COMPRA")).IsNull();
        obriga_ordem_compra = semObrigatorio ? 1 : inteiro("OBRIGATORIO_ORDEM_COMPRA");
        contrato_despesa = inteiro("CONTRATO_DESPESA");
        solicita_boletim_ocorrencia = inteiro("SOLICITAR_BOLETIM_OCORRENCIA");
        exige_ordem_abastecimento = inteiro("EXIGE_ORDEM_ABASTECIMENTO");
        // Hands over the reader so that the remaining switches come from this same row. The reader
        // refers to the query of this block and must not be kept beyond it.
        copiaChecagensCategoria(inteiro);
    }
    const bool boletins = nf.State() == db::DataSetState::Edit && solicita_boletim_ocorrencia == 1;
    habilita({SpeedButton8, SpeedButton9}, boletins);

    {
        auto q = AbreConsulta(QStringLiteral("SELECT NVL(ATIVO,0) ATIVO FROM PALUN_GER.GRUPO_WORKFLOW W WHERE W.ID_TABELA_BASE = 1"));
        // Without a row for the table the workflow counts as off.
        utiliza_workflow = q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
    }
    // Depends on the switches just read: the requester shows only with the workflow on, no
    // mandatory purchase order and no expense contract.
    panel_Solicitante->setVisible(utiliza_workflow == 1 && obriga_ordem_compra == 0 && contrato_despesa == 0);

    if (tbsTransporte->TabVisible()) ExibePlaca(campo(QStringLiteral("UTILIZA_PLACA")).AsInteger() == 1);

    // Must follow the reading of the category, since the commission switches choose the panel.
    exibePaineisComissao();

    abreOrdens();

    // Each old and new pair starts equal, so a difference appears only after a value has really
    // changed during this show.
    new_despesas_acessorias = old_despesas_acessorias = campo(QStringLiteral("DESPESAS_ACESSORIAS")).AsFloat();
    new_total_produtos = old_total_produtos = campo(QStringLiteral("TOTAL_PRODUTOS")).AsFloat();
    new_descontos = old_descontos = campo(QStringLiteral("DESCONTOS")).AsFloat();

    const core::Variant pais = BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    GrIcmsIpi->setCaption(!core::VarIsNull(pais) && pais.toInt() != 5860 ? QStringLiteral("ICMS/IPI/PIS/COFINS/ISS")
                                                                          : QStringLiteral("IVA"));

    if (campo(QStringLiteral("TIPO_ENTIDADE")).AsString() == QLatin1String("E")) {
        db::Field& numero = campo(QStringLiteral("NOTA_ENTRADA"));
        // For entity type "E" the number is shown and typed without the usual format and mask.
        numero.setDisplayFormat({});
        numero.setEditMask({});
    }

    Q_VerificaNotasReferenciadas->Close();
    Q_VerificaNotasReferenciadas->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencial);
    Q_VerificaNotasReferenciadas->Open();
    const db::Field& cartaFrete = campo(QStringLiteral("SEQUENCIAL_CARTA_FRETE"));
    // Without a freight letter the query is closed as well as the box hidden, so the previous
    // invoice's letter does not remain loaded.
    if (cartaFrete.IsNull()) {
        Q_CartaFrete->Close();
        gbCartaFrete->setVisible(false);
    } else {
        Q_CartaFrete->Close();
        Q_CartaFrete->ParamByName(QStringLiteral("sequencial_carta_frete")).setValue(cartaFrete.Value());
        Q_CartaFrete->Open();
        gbCartaFrete->setVisible(true);
    }

    AtualizaCamposTransparentes();
    habilitaDesabilitaCampos();
    // The general lock by situation. The analysis block below may still close the screen further.
    ativaDesativaTela(!situacaoBloqueada());
    exibePageControlInferior();

    reabreEspecieSerie();
    if (GRB_RegraFinanceira->isVisibleTo(this))
        cxDB_RegraFinanceira->setEnabled(!ExisteBOPedidoCartao(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat()));

    // The model and category as loaded, taken after the steps above have settled the row.
    v_codigo_modelo_documento_old = campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString();
    v_sequencial_categoria_entrada_old = campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat();
    // The form is reused, so the previous invoice's key result, marks and synchronisation flag are
    // cleared. With the flag at 0, the first key not found may synchronise once by itself.
    ErroChaveAcessoSefaz = QStringLiteral("N");
    v_ChaveAcessoNfe.clear();
    SincronizaTecnoSpeed = 0;
    imgChaveValidaSefaz->setVisible(false);
    imgChaveInvalidaSefaz->setVisible(false);
    SBSinconizaSEFAZ->setEnabled(false);
    SBConsultaSEFAZ->setEnabled(false);

    atualizaPainelSefaz();
    atualizaBotaoHistoricoOC();
    VerificaPropriedadeRural();

    if (encontrouDivergencia) {
        PageControl1->setActivePage(TabSheetConferencia);
        // The change handler is called explicitly, so the conference page is prepared just as when
        // the user picks the tab.
        PageControl1Change(PageControl1);
    }

    V_Carrega_CPF_CNPJ = true;

    // Awaiting analysis: only the conference, the purchase divergences and the items stay open.
    // Any other situation gives back what this locks; the buttons keep their situation's rule.
    const bool analise = campo(QStringLiteral("SITUACAO_NOTA")).AsString() == QLatin1String("O");
    for (int i = 0; i < PageControl1->PageCount(); ++i) {
        ui::TabSheet* aba = PageControl1->Pages(i);
        if (aba != TabSheetConferencia && aba != TabSheetItens) aba->setEnabled(!analise);
    }
    for (int i = 0; i < pgcConferencia->PageCount(); ++i) {
        ui::TabSheet* aba = pgcConferencia->Pages(i);
        // The tabs inside the conference follow the same rule, with only the purchase divergences
        // left open.
        if (aba != tbsDivergenciaCompra) aba->setEnabled(!analise);
    }
    B_Grava->setEnabled(!analise);
    if (analise) {
        // This is the lock that the loop at the start of the next show undoes.
        for (ui::GroupBox* g : findChildren<ui::GroupBox*>()) g->setEnabled(false);
        pnTopoEsquerdo->setEnabled(false);
        habilita({b_conferir_nota, btnProtocolo}, false);
        // Comes after the general lock, because sending the analysis is the action still wanted in
        // this situation.
        b_EnviarAnalise->setEnabled(true);
        ativaDesativaTela(false);
        b_conferir_nota->setCaption(QStringLiteral("&Fechar Nota"));
        FecharNota1->setCaption(QStringLiteral("Fechar Nota"));
    }

    // Offsets of receivables: a third of the tab each when the company uses them.
    const bool compensacao = !Q_Parametros->IsEmpty() &&
                             Q_Parametros->FieldByName(QStringLiteral("UTILIZA_COMPENSACAO_FINANCEIRA")).AsInteger() == 1 &&
                             campo(QStringLiteral("DEVOLUCAO")).AsInteger() == 0;
    // An empty parameter row counts as not using offsets, and a return invoice never shows them.
    GrCompensados->setVisible(compensacao);
    if (compensacao) reabreCompensacao();
    // An imported expense-contract invoice takes the instalment the import found.
    if (vNotaImportadaXML && contrato_despesa == 1 && F_Nota_Entrada_Novo) {
        // The row must be in edit before a field can be written; one already being edited or
        // inserted is left as it is.
        if (!emEdicao()) lista().Edit();
        campo(QStringLiteral("NUMERO_TITULO")).setValue(F_Nota_Entrada_Novo->v_numero_titulo);
        // Runs the instalment's exit rules on the number just written, as if the user had typed
        // it.
        edtParcelaExit(edtParcela);
    }
    mostraTributacao();
    verificaWorkflow();

    // Taken last, because the steps above may write defaults that are not the user's typing. A
    // stored invoice gets an empty list, which tells the close to skip the comparison.
    valoresDoNovo_ = insercao ? valoresDaLinha() : QStringList();
}

QStringList TF_Nota_Entrada_Detalhe_Novo::valoresDaLinha() {
    QStringList valores;
    db::Query& nf = lista();
    // The values are kept as text in field order, so two lists can be compared only when they come
    // from the same query layout.
    for (int i = 0; i < nf.FieldCount(); ++i) valores << core::VarToStr(nf.Fields(i).Value());
    return valores;
}

// The questions run from the invoice totals to the open divergences and then the text still being
// typed. Setting the action to caNone and returning keeps the form open, and nothing after that
// point runs.
void TF_Nota_Entrada_Detalhe_Novo::FormClose(QObject* Sender, ui::TCloseAction& Action) {
    // Both totals are compared in whole cents, so tiny floating point remainders do not raise the
    // question: 100.1 and 100.0999999 both become 10010.
    if (TabInvoice->TabVisible() && MainTable && MainTable->Active() &&
        std::round(valor_total_invoice * 100) != std::round(apoio_formulario::Numero(campo(QStringLiteral("VALOR_TOTAL"))) * 100) &&
        ui::MessageDlg(QStringLiteral("A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
        Action = ui::caNone;
        return;
    }
    const bool aprovacao = F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->v_AprovacaoTituloPagar;
    // When the list form is approving payables, this question is skipped.
    if (!aprovacao && MainTable && MainTable->Active() && situacao() == QLatin1String("D")) {
        if (ui::MessageDlg(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"),
                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
            Action = ui::caNone;
            // The user chose to stay, so the row goes back to edit if it was not there already.
            if (!emEdicao()) lista().Edit();
            return;
        }
    }
    // Text still being typed counts as a change: the control is left before the question. A
    // value the control refuses (an impossible date) is not written, and it does not keep the
    // user in: the question decides whether it is saved (and refused) or given up.
    QWidget* ativo = ActiveControl();
    // The refusal is kept so the dialog can be shown after the catch block, and so that the same
    // error can be raised again if the user insists on saving.
    std::exception_ptr recusado;
    try {
        setActiveControl(nullptr);
    } catch (const core::EAbort&) {
        // A silent abort is passed straight on and does not lead to the question.
        throw;
    } catch (...) {
        recusado = std::current_exception();
    }
    if (recusado) {
        switch (ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation,
                               ui::mbYesNoCancel)) {
        case ui::mrYes:
            // Set before the rethrow, since nothing after it runs. The user stays in the form and
            // gets the control's own error.
            Action = ui::caNone;
            std::rethrow_exception(recusado);
        case ui::mrNo:
            // The refused text has to be abandoned first, or leaving the control a second time
            // would raise the same error. Only then can the edit be cancelled.
            if (ui::Control* c = ativo ? ui::controlOf(ativo) : nullptr) c->AbandonChange();
            setActiveControl(nullptr);
            Cancela();
            break;
        default:
            Action = ui::caNone;
            return;
        }
    }
    // A new invoice nobody typed in is given up without asking.
    if (MainTable && emInsercao() && !valoresDoNovo_.isEmpty() && valoresDaLinha() == valoresDoNovo_) Cancela();
    // The inherited close runs once no text is pending. It receives the action by reference and
    // may still keep the form open, which is why the action is tested again below.
    TF_DetailGrid2::FormClose(Sender, Action);
    Q_Item_Entrada->Close();
    if (Action != ui::caNone && MainTable) {
        // The list shows the invoice as stored, on that invoice when it is still there (a new one
        // is not at the row it was typed on once the query is read again).
        const core::Variant sequencial = MainTable->Active() && !MainTable->IsEmpty()
                                             ? campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()
                                             : core::Variant();
        // The invoice's key was read just before, because rereading the rows loses the current
        // position.
        ReabreDataSet(*MainTable);
        // A save that closed the invoice leaves it out of a list of open ones: the list then
        // shows that situation too, so that the invoice is not lost from sight.
        if (!core::VarIsNull(sequencial) && MainTable->Active() &&
            !MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial) && F_Nota_Entrada_Novo &&
            MainTable == F_Nota_Entrada_Novo->Q_Nota_Entrada)
            mostraNaLista(*F_Nota_Entrada_Novo, sequencial);
    }
    // No tick is wanted on a closed form; the next show starts the timer again if the key panel
    // appears.
    TimerSefaz->setEnabled(false);
}
