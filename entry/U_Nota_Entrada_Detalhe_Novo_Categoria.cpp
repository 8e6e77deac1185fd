// The entry category of the invoice: its search and the exit that copies the category's
// profile into the header, the form's switches and the groups and tabs on screen.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"
#include "entry/U_Nota_Entrada_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/ValueEdits.h"

using namespace apoio_formulario;
namespace rn = regras_nota_entrada;

namespace {

// Ready-made filter for the category queries, appended right after their WHERE or AND, which is
// why it opens with a blank. The query it joins must alias the category table as t. It lets
// through active categories that either do not use user permission or have a row in
// CATEGORIA_ENTRADA_USUARIO for the connected database user. A null UTILIZA_PERMISSAO_USUARIO
// matches neither branch, so that category is left out.
const QString kCategoriasPermitidas = QStringLiteral(
    " t.ATIVA = 1 AND ((T.UTILIZA_PERMISSAO_USUARIO = 0) OR (T.UTILIZA_PERMISSAO_USUARIO = 1 AND "
    "EXISTS(SELECT 1 FROM PALUN_MAT.CATEGORIA_ENTRADA_USUARIO Z WHERE Z.SEQUENCIAL_CATEGORIA_ENTRADA = "
    "T.SEQUENCIAL_CATEGORIA_ENTRADA AND Z.USUARIO = USER)))");

// Reads the switches that aplicaPerfilCategoria spreads over the header and screen. It has no
// permission or active filter, so a stored invoice whose category was since disabled still gets
// its profile. The LEFT JOIN keeps a category without a document model, with null model columns.
// When the model has a format, the series is converted to a number and formatted, so series 1
// under format 000 becomes 001; LTRIM drops the blank TO_CHAR reserves for the sign.
const QString kPerfilCategoria = QStringLiteral(
    "SELECT CN.SERVICOS, CN.FRETE, CN.ESTOQUE, CN.LIVRO_FISCAL, CN.CONTA_DEBITO, CN.SOLICITA_NUMERO_RECEPCAO, "
    "CN.EFD_REGISTROC100, CN.OBJETO_CUSTO_ITEM_NOTA_ENTRADA, CN.DEVOLUCAO, CN.IMPRIME_NOTA_DEVOLUCAO, "
    "CN.INFORMAR_EQUIPAMENTO_ITEM, CN.NOTA_COMPLEMENTO, CN.UTILIZA_INVOICE, CN.SOLICITAR_BOLETIM_OCORRENCIA, "
    "CN.REGISTRO_88_GRF, CN.VALIDA_COMISSAO, CN.VALIDA_COMISSAO_COMPRA, CN.VALIDA_FECHAMENTO_FRETE_COMPRA, "
    "CN.IMPORTACAO, CN.PORTARIA_CAT108_2013, CN.EXIGE_ORDEM_COMPRA_ANIMAIS, CN.RELACIONAR_DOCUMENTOS, "
    "CN.ID_MODELO_DOCUMENTO_EFD, CN.CREDITO_ICMS_ATIVO_PERMANENTE, CN.POSSUI_RECEPCAO_FISICA, "
    "CN.UTILIZA_QUANTIDADE_CAIXA, CN.EXIGE_ORDEM_ABASTECIMENTO, MDE.CODIGO CODIGO_MODELO_DOCUMENTO_EFD, "
    "MDE.DESCRICAO DESC_MODELO_DOCUMENTO_EFD, CN.INCLUIR_ESC_PIS_COFINS, CN.POSSUI_RECEPCAO_MATERIAL, "
    "CN.CREDITO_CIAP, CN.CONTRATO_DESPESA, CN.EXIGE_OS_MNT_APLICACAO_DIRETA, CN.INFORMAR_QTDE_AUX_MOV_ESTOQUE, "
    "CN.OBRIGATORIO_TITULO_PAGAR, CN.REALIZAR_APONTAMENTO_RET_REM, "
    "CASE WHEN MDE.FORMATO_SERIE IS NOT NULL THEN (SELECT LTRIM(TO_CHAR(TO_NUMBER(EF.SERIE_PADRAO), "
    "EF.FORMATO_SERIE)) FROM PALUN_FIS.MODELO_DOCUMENTO_EFD EF WHERE EF.ID_MODELO_DOCUMENTO_EFD = "
    "CN.ID_MODELO_DOCUMENTO_EFD) ELSE MDE.SERIE_PADRAO END SERIE_PADRAO, CN.NFE_PRODUTOR_RURAL, CN.NFE_ESTORNO "
    "FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA CN LEFT JOIN PALUN_FIS.MODELO_DOCUMENTO_EFD MDE "
    "ON CN.ID_MODELO_DOCUMENTO_EFD = MDE.ID_MODELO_DOCUMENTO_EFD "
    "WHERE CN.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA");

// Next number for a return the company issues, over two sources that share one sequence: outgoing
// invoices and entry invoices with ORIGEM 'D', for the same company, species and series. With 120
// as the highest outgoing number and 125 as the highest entry number the result is 126; with
// neither, NVL turns the null into 0 and the result is 1.
const QString kProximoNumeroDevolucao = QStringLiteral(
    "SELECT NVL(MAX(NOTA_SAIDA),0) + 1 NOTA_SAIDA FROM ( SELECT MAX(NOTA_SAIDA) NOTA_SAIDA FROM "
    "PALUN_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESPECIE = :ESPECIE AND SERIE = :SERIE "
    "UNION ALL SELECT MAX(NOTA_ENTRADA) NOTA_SAIDA FROM PALUN_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = "
    ":CODIGO_EMPRESA AND ESPECIE = :ESPECIE AND SERIE = :SERIE AND ORIGEM = 'D' )");

// Switch columns are read as a float and cut to int, so 1.9 would give 1.
int inteiro(const db::Query& q, const QString& coluna) { return int(q.FieldByName(coluna).AsFloat()); }

}  // namespace

// Tells whether the entry date falls under the new financial return rule, whose first day comes
// from the configuration. A missing start date or entry date means no. The first day itself
// counts: with a start of 1 March, an entry on 1 March is in and one on 28 February is out.
bool TF_Nota_Entrada_Detalhe_Novo::UtilizaRegraFinanceira() {
    const Variant inicio = BuscaConfiguracao(QStringLiteral("INICIO_NOVA_DEV_FINANCEIRA"));
    if (core::VarIsNull(inicio)) return false;
    const db::Field& entrada = campo(QStringLiteral("DATA_ENTRADA"));
    if (entrada.IsNull()) return false;
    return entrada.AsDateTime().value >= core::VarToDateTime(inicio).value;
}

// Searches for a category and then runs the same exit code as typing one. The employee fields are
// emptied before the search opens, so they stay empty when it is cancelled.
void TF_Nota_Entrada_Detalhe_Novo::b_categoriaClick(QObject*) {
    if (emEdicao()) {
        campo(QStringLiteral("CODIGO_FUNCIONARIO")).Clear();
        campo(QStringLiteral("NOME")).Clear();
    }
    if (!DBEdit28->CanFocus()) return;
    DBEdit28->SetFocus();
    // The value that comes back is stored as the category's sequence, the second column of this
    // query. The same permission filter serves the name lookup in DBEdit28Exit, so what can be
    // picked here also finds its name there.
    const Variant escolha =
        PesquisaGlobal(QStringLiteral("SELECT t.descricao \"Descrição\", t.Sequencial_Categoria_Entrada \"Código\" "
                                      "FROM PALUN_MAT.Categoria_Nota_Entrada t WHERE") +
                           kCategoriasPermitidas,
                       2, false);
    if (core::VarIsNull(escolha)) return;
    // The list goes into edit after a choice has been made, so a cancelled search does not put a
    // browsed invoice into edit.
    if (!emEdicao()) lista().Edit();
    campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setValue(escolha);
    // The button is passed as sender, not the edit box, so the exit code applies the category
    // without moving the focus to the party.
    DBEdit28Exit(b_categoria);
}

// Applies the category in a fixed order: three flags that also matter while browsing, then, in
// edit or insert, the name, the profile, and the panels that depend on what the profile set. The
// insert state is taken once at the top and handed down, so each step makes the same choice
// between proposing values and keeping stored ones.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit28Exit(QObject* Sender) {
    const bool insercao = emInsercao();
    const Variant categoria = campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value();

    reabreParametros();

    {
        // Runs before the edit check, so these flags follow the category even when the invoice is
        // just being looked at. NFeEstorno has to be set here first, because aplicaPerfilCategoria
        // uses it to decide on the transport tab. When no category row is found the three flags
        // keep their values.
        auto a = consultas::Nova(QString(), QStringLiteral(
            "SELECT N.IMPRIME_NOTA_DEVOLUCAO, N.NOTA_TRANSFERENCIA_ICMS, NFE_ESTORNO FROM "
            "PALUN_MAT.CATEGORIA_NOTA_ENTRADA N WHERE N.SEQUENCIAL_CATEGORIA_ENTRADA = :CODIGO_CATEGORIA"));
        a->ParamByName(QStringLiteral("CODIGO_CATEGORIA")).setValue(categoria);
        a->Open();
        if (!a->IsEmpty()) {
            v_atualiza_boletim = inteiro(*a, QStringLiteral("IMPRIME_NOTA_DEVOLUCAO")) == 0;
            NFE_transferenciaICMS = inteiro(*a, QStringLiteral("NOTA_TRANSFERENCIA_ICMS"));
            NFeEstorno = inteiro(*a, QStringLiteral("NFE_ESTORNO"));
        }
    }

    // From here on the code writes header fields, which needs the list in edit or insert.
    if (!emEdicao()) return;

    // Hidden up front and shown again by aplicaPerfilCategoria when the category relates
    // documents, so an empty or unknown category leaves the tab hidden.
    tsDocumentosRelacionados->setTabVisible(false);

    const db::Field& campoCategoria = campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    // The name is looked up for a new invoice or a changed category. An unchanged category on a
    // stored invoice is skipped: the lookup uses the permission filter, and a category now
    // inactive or closed to this user would otherwise lose its name.
    if (insercao || core::VarToStr(campoCategoria.OldValue()) != core::VarToStr(categoria)) {
        auto b = consultas::Nova(QString(), QStringLiteral("SELECT t.descricao, t.nota_complemento FROM PALUN_MAT.Categoria_Nota_Entrada "
                                         "t WHERE t.Sequencial_Categoria_Entrada =:Sequencial_Categoria_Entrada AND") +
                          kCategoriasPermitidas);
        b->ParamByName(QStringLiteral("Sequencial_Categoria_Entrada")).setValue(categoria);
        b->Open();
        // The category's complement switch goes to the list's category column, not to the
        // number of the complemented invoice.
        if (!b->IsEmpty()) {
            campo(QStringLiteral("NOME_CATEGORIA")).setValue(b->FieldByName(QStringLiteral("descricao")).Value());
            campo(QStringLiteral("CATEGORIA_NOTA_COMPLEMENTO"))
                .setValue(b->FieldByName(QStringLiteral("nota_complemento")).Value());
        } else {
            campo(QStringLiteral("NOME_CATEGORIA")).setAsString(QString());
            campo(QStringLiteral("CATEGORIA_NOTA_COMPLEMENTO")).Clear();
        }
    }

    auto c = consultas::Nova(QString(), kPerfilCategoria);
    c->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setValue(categoria);
    c->Open();
    // Reset before the test, so the auxiliary quantity is asked for when the list form exists,
    // works with METODO_M and the category says so, and a value from the previous category does
    // not linger.
    vInformarQtdeAuxMovEstoque = 0;
    if (F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->vCalculoFaturamento == QLatin1String("METODO_M") && !c->IsEmpty())
        vInformarQtdeAuxMovEstoque = inteiro(*c, QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE"));

    if (!c->IsEmpty()) aplicaPerfilCategoria(*c, insercao);

    {
        auto d = consultas::Nova(QString(), QStringLiteral("SELECT CF.OBRIGATORIO_ORDEM_COMPRA FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA CF "
                                         "WHERE CF.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"));
        d->ParamByName(QStringLiteral("CATEGORIA")).setValue(categoria);
        d->Open();
        if (!d->IsEmpty() && !d->FieldByName(QStringLiteral("OBRIGATORIO_ORDEM_COMPRA")).IsNull())
            obriga_ordem_compra = inteiro(*d, QStringLiteral("OBRIGATORIO_ORDEM_COMPRA"));
    }
    {
        // The workflow switch comes from the group for base table 1; with no such group the
        // workflow counts as off.
        auto e = consultas::Nova(QString(), QStringLiteral("SELECT NVL(ATIVO,0) ATIVO FROM PALUN_GER.GRUPO_WORKFLOW W WHERE "
                                         "W.ID_TABELA_BASE = 1"));
        e->Open();
        utiliza_workflow = e->IsEmpty() ? 0 : inteiro(*e, QStringLiteral("ATIVO"));
    }
    // The requester shows when the workflow is on and the category demands neither a purchase
    // order nor an expense contract. contrato_despesa was set by aplicaPerfilCategoria, so this
    // line must stay after that call.
    panel_Solicitante->setVisible(utiliza_workflow == 1 && obriga_ordem_compra == 0 && contrato_despesa == 0);

    // The top panel needs 100 more pixels when the expense contract group is showing, so the
    // height is set after the profile has decided on that group.
    Panel1->setFixedHeight(grbContratoDespesas->Visible() ? 320 : 220);
    exibePaineisComissao();

    const bool boletimLivre = emEdicao() && solicita_boletim_ocorrencia == 1;
    SpeedButton8->setEnabled(boletimLivre);
    SpeedButton9->setEnabled(boletimLivre);

    // This comes after the profile and its numbering steps, so for a new invoice of model 55 the
    // species ends as NFe whatever they proposed.
    if (insercao && campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString() == QLatin1String("55"))
        campo(QStringLiteral("ESPECIE")).setAsString(QStringLiteral("NFe"));

    // Typing a category moves on to the party; passing through it again, or clicking another
    // field, leaves the focus where the user took it.
    const bool categoriaNova =
        campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat() != v_sequencial_categoria_entrada_old;
    // The three conditions keep the focus still on a button search, on a second pass through the
    // same category and when the mouse chose another field.
    if (Sender == DBEdit28 && categoriaNova && DBEdit28->ExitReason() != Qt::MouseFocusReason) {
        // The order is the order of preference: the first control able to take the focus gets it
        // and the loop ends.
        for (ui::Control* proximo : std::initializer_list<ui::Control*>{DBEdtCNPJPessoa, DBEdit4, DBEdit25, DBEdit30,
                                                                         dbNFOrigem, dbSerieOrigem}) {
            if (proximo->CanFocus()) {
                FocaSePuder(proximo);
                break;
            }
        }
    }

    AtualizaAbaEnergia();
    exibePageControlInferior();
    AplicaRegrasTransporte();
    // Remembered at the end, because categoriaNova above compares with the category of the
    // previous pass. If a step before this one throws, the old value stays and the next exit still
    // treats the category as new.
    v_sequencial_categoria_entrada_old = campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat();
    atualizaPainelSefaz();
}

// Takes a column reader instead of the query, so a caller only has to supply these six columns.
// The first three keep the number as it is; the validation switches are true for exactly 1.
void TF_Nota_Entrada_Detalhe_Novo::copiaChecagensCategoria(const std::function<int(const char*)>& col) {
    utiliza_registroc100 = col("EFD_REGISTROC100");
    vObrigatorioTituloPagar = col("OBRIGATORIO_TITULO_PAGAR");
    vRealizaApontamentoRetornoNotaRemessa = col("REALIZAR_APONTAMENTO_RET_REM");
    valida_comissao = col("VALIDA_COMISSAO") == 1;
    valida_comissao_compra = col("VALIDA_COMISSAO_COMPRA") == 1;
    valida_fechamento_frete_compra = col("VALIDA_FECHAMENTO_FRETE_COMPRA") == 1;
}

// Spreads one profile row over flags, header fields and controls. The order matters: the flags
// come first because later steps read them, the model is written before the transport tab is
// decided by it, and the party step runs before the own numbering, which may replace its series
// and number. The caller must have the list in edit or insert and the query on a row.
void TF_Nota_Entrada_Detalhe_Novo::aplicaPerfilCategoria(db::Query& c, bool insercao) {
    auto col = [&](const char* nome) { return inteiro(c, QString::fromLatin1(nome)); };

    vNFE_Produtor_Rural = col("NFE_PRODUTOR_RURAL");
    copiaChecagensCategoria(col);
    utilizaQuantidadeCaixa = col("UTILIZA_QUANTIDADE_CAIXA");
    vNF_Frete = col("FRETE");
    FsolicitarBoletimOcorrencia = col("SOLICITAR_BOLETIM_OCORRENCIA");

    // These three are copied for a new invoice only; a stored one keeps the values it was saved
    // with, even if the category has changed since.
    if (insercao) {
        campo(QStringLiteral("EH_FRETE")).setValue(c.FieldByName(QStringLiteral("FRETE")).Value());
        campo(QStringLiteral("CREDITO_CIAP")).setValue(c.FieldByName(QStringLiteral("CREDITO_CIAP")).Value());
        campo(QStringLiteral("EXIGE_OS_MNT_APLICACAO_DIRETA"))
            .setValue(c.FieldByName(QStringLiteral("EXIGE_OS_MNT_APLICACAO_DIRETA")).Value());
    }
    // Unlike the fields around it, this one follows the category in edit as well as in insert.
    campo(QStringLiteral("IMPRIME_NOTA")).setValue(c.FieldByName(QStringLiteral("IMPRIME_NOTA_DEVOLUCAO")).Value());

    // Model and series are a first proposal for a new invoice; the party, numbering and rural
    // producer steps further down can still replace the series. The old model code is set to the
    // one just written, so the two start out equal.
    if (insercao) {
        campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))
            .setValue(c.FieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO_EFD")).Value());
        campo(QStringLiteral("DESCRICAO_MODELO_DOCUMENTO"))
            .setValue(c.FieldByName(QStringLiteral("DESC_MODELO_DOCUMENTO_EFD")).Value());
        campo(QStringLiteral("ID_MODELO_DOCUMENTO_EFD"))
            .setValue(c.FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).Value());
        campo(QStringLiteral("SERIE")).setValue(c.FieldByName(QStringLiteral("SERIE_PADRAO")).Value());
        v_codigo_modelo_documento_old = campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString();
    }

    ExibeChaveAcesso();
    v_credito_icms_ativo_permanente = col("CREDITO_ICMS_ATIVO_PERMANENTE");

    // The parameters are reopened first because especieSerieProdutorRural reads Q_Parametros as it
    // stands and does not open it.
    if (vNFE_Produtor_Rural == 1) {
        reabreParametros();
        especieSerieProdutorRural();
    }

    // Fixed-asset ICMS credit: no totals and no due dates of their own.
    const bool totaisLivres = col("CREDITO_ICMS_ATIVO_PERMANENTE") != 1;
    // Totals typed under an earlier category are set to zero, since their boxes are about to be
    // locked and could not be corrected by hand.
    if (!totaisLivres) {
        for (const char* nome : {"TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_SERVICO", "VALOR_TOTAL"})
            campo(QString::fromLatin1(nome)).setAsFloat(0);
    }
    for (ui::Control* total : std::initializer_list<ui::Control*>{DBEdit7, DBEdit8, DBEdit9, DBEdit29, DBEdit10})
        HabilitaComCor(total, totaisLivres);
    // Stricter than the totals, though both tests use the same column: 0 frees totals and due
    // dates, 1 locks both, and any other value, such as 2, frees the totals but locks the due
    // dates.
    const bool vencimentosLivres = totaisLivres && v_credito_icms_ativo_permanente == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento})
        w->setEnabled(vencimentosLivres);
    for (ui::MenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->setEnabled(vencimentosLivres);
    // The grid stays enabled even when adding, changing and deleting are locked, so existing due
    // dates can still be looked through.
    grd_Titulo_Pagar->setEnabled(true);

    PnRecepcao->setVisible(col("SOLICITA_NUMERO_RECEPCAO") == 1);
    Estoque = col("ESTOQUE");

    TabSheetFrete->setTabVisible(false);
    // A freight category needs the destination state, so its list is opened and shown. Any other
    // category closes the list and empties UF_DESTINO, so a state chosen under a freight category
    // is not saved with the new one.
    if (col("FRETE") == 1) {
        pnDistribuicaoFinanceiraTopo->setVisible(true);
        LabelUFDestino->setVisible(true);
        DBLookupComboBox1->setVisible(true);
        reabre(*Q_UF);
    } else {
        LabelUFDestino->setVisible(false);
        DBLookupComboBox1->setVisible(false);
        Q_UF->Close();
        campo(QStringLiteral("UF_DESTINO")).Clear();
    }

    const int livroFiscal = col("LIVRO_FISCAL");
    const int contaDebito = col("CONTA_DEBITO");
    // The tab goes away when the category has neither fiscal book nor debit account, even if
    // INCLUIR_ESC_PIS_COFINS is 1. Otherwise each group has its own test: with fiscal book 0,
    // PIS/COFINS 0 and debit account 1, the tab shows with the other taxes group alone.
    if (livroFiscal == 0 && contaDebito == 0) {
        TabSheetImpostos->setTabVisible(false);
    } else {
        TabSheetImpostos->setTabVisible(true);
        GrIcmsIpi->setVisible(livroFiscal == 1 || col("INCLUIR_ESC_PIS_COFINS") == 1);
        GrOutrosImpostos->setVisible(contaDebito == 1);
    }

    TabSheetEquipamento->setTabVisible(col("INFORMAR_EQUIPAMENTO_ITEM") == 1);
    TabInvoice->setTabVisible(col("UTILIZA_INVOICE") == 1);

    // One rule weighs the four switches together and returns both the groups to show and the flags
    // to keep. The flags stored below come from that result, not from the raw columns, so they
    // agree with the groups on screen. FsolicitarBoletimOcorrencia, set earlier, holds the raw
    // column instead.
    const rn::TGrupoCabecalho grupo =
        rn::GrupoCabecalho(col("SOLICITAR_BOLETIM_OCORRENCIA"), col("EXIGE_ORDEM_ABASTECIMENTO"),
                           col("CONTRATO_DESPESA"), col("EXIGE_ORDEM_COMPRA_ANIMAIS"));
    GroupBox6->setVisible(grupo.BoletimOcorrencia);
    // Needs both the occurrence bulletin group and an entry date on or after the start of the
    // financial rule.
    GRB_RegraFinanceira->setVisible(grupo.BoletimOcorrencia && UtilizaRegraFinanceira());
    gbOrdemAbastecimento->setVisible(grupo.OrdemAbastecimento);
    grbContratoDespesas->setVisible(grupo.ContratoDespesa);
    GroupBox1->setVisible(grupo.OrdemCompra);
    groupOrdemCompraAnimais->setVisible(grupo.OrdemCompraAnimais);
    if (grupo.EscondeCartaFrete) gbCartaFrete->setVisible(false);
    solicita_boletim_ocorrencia = grupo.solicita_boletim_ocorrencia;
    exige_ordem_abastecimento = grupo.exige_ordem_abastecimento;
    contrato_despesa = grupo.contrato_despesa;

    tbsContabil->setTabVisible(core::VarToStr(BuscaConfiguracao(QStringLiteral("UTILIZA_OBJETO_CUSTO_ENTRADA"))) ==
                               QLatin1String("1"));

    // Read from the header and not from the profile, because a stored invoice keeps its own model,
    // which may differ from the category's.
    const QString modelo = campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString();
    const bool transporte = rn::AbaTransporteVisivel(col("REGISTRO_88_GRF"), col("IMPORTACAO"), col("NFE_ESTORNO"),
                                                     modelo, NFeEstorno);
    db::Field& placa = campo(QStringLiteral("PLACA_VEICULO"));
    tbsTransporte->setTabVisible(transporte);
    if (!transporte) {
        placa.setEditMask(QString());
        PnlQuantVol->setVisible(false);
    } else {
        // Three letters, a digit, a letter or digit, and two digits, so both ABC 1234 and ABC 1D23
        // fit. Without the transport tab the mask is removed from the field.
        placa.setEditMask(QStringLiteral("LLL 0A00"));
        if (col("IMPORTACAO") == 1 || NFeEstorno == 1) PnlQuantVol->setVisible(true);
    }

    // Everything that goes with a full transport record. The list is hidden for freight without
    // that record and shown again for a category that has it, which undoes the hiding left by an
    // earlier category.
    const std::initializer_list<QWidget*> controlesTransporte{Label18, DBEdit14, DBEdit15, DBEdit13, Label16,
                                                               b_transportadora, Label20, b_modalidade, DBText18,
                                                               DBText19, DBEdit17};
    if (col("FRETE") == 1 && !transporte) {
        // A freight invoice without the transport record keeps only the freight modality.
        PnlTransporte->setVisible(true);
        reabreModalidadeFrete();
        for (QWidget* w : controlesTransporte) w->setVisible(false);
    } else if (transporte) {
        reabreModalidadeFrete();
        for (QWidget* w : controlesTransporte) w->setVisible(true);
    }

    aplicaPartePorCategoria(c, insercao);

    const bool complemento = col("NOTA_COMPLEMENTO") == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{LblNFOrigem, dbNFOrigem, b_NF_Origem, LblSerieComplemento,
                                                      dbSerieOrigem})
        w->setVisible(complemento);
    // The reference to the complemented invoice is emptied along with its hidden boxes, so
    // switching away from a complement category leaves no number behind that the user can no
    // longer see.
    if (!complemento) {
        campo(QStringLiteral("NOTA_COMPLEMENTO")).Clear();
        campo(QStringLiteral("SERIE_COMPLEMENTO")).Clear();
    }

    aplicaNumeracaoPropria(c, insercao);

    tsDocumentosRelacionados->setTabVisible(col("RELACIONAR_DOCUMENTOS") == 1);
    // Imports under CAT 108/2013 keep the conference tab's physical-reception group.
    v_nf_importacao_cat108 = col("IMPORTACAO") == 1 && col("PORTARIA_CAT108_2013") == 1;
}

// A return goes to a customer and anything else to a supplier; the code of the other party is
// cleared so that the invoice does not hold both. For a new return the company prints itself, it
// also proposes species, series and number.
void TF_Nota_Entrada_Detalhe_Novo::aplicaPartePorCategoria(db::Query& c, bool insercao) {
    db::Query& nota = lista();
    const bool devolucao = inteiro(c, QStringLiteral("DEVOLUCAO")) == 1;
    HabilitaFornecedorOuCliente(devolucao ? 1 : 0);
    // Both paths below write header fields, so the list must be in edit by this point.
    if (!emEdicao()) nota.Edit();
    if (!devolucao) {
        campo(QStringLiteral("CODIGO_CLIENTE")).Clear();
        return;
    }
    campo(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
    if (!insercao || inteiro(c, QStringLiteral("IMPRIME_NOTA_DEVOLUCAO")) != 1) return;

    // A return the company issues itself: its species, series and number.
    reabreParametros();
    // When the company does not control the numbering, species and series come from the document
    // model and the number is left alone. Situation F is left untouched.
    if (Q_Parametros->FieldByName(QStringLiteral("CONTROLA_NUMERACAO_NOTA")).AsFloat() != 1) {
        if (situacao() != QLatin1String("F")) especieSeriePadraoModelo(true);
        return;
    }
    campo(QStringLiteral("SERIE")).setValue(Q_Parametros->FieldByName(QStringLiteral("SERIE_MATERIA_PRIMA")).Value());
    campo(QStringLiteral("ESPECIE"))
        .setValue(Q_Parametros->FieldByName(QStringLiteral("ESPECIE_MATERIA_PRIMA")).Value());
    // A number already present is kept. The query uses the species and series written just above,
    // so they must be set first. It is an aggregate without grouping and returns one row even with
    // no invoices, so no empty check is needed.
    if (campo(QStringLiteral("NOTA_ENTRADA")).IsNull()) {
        auto n = consultas::Nova(QString(), kProximoNumeroDevolucao);
        n->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(campo(QStringLiteral("CODIGO_EMPRESA")).Value());
        n->ParamByName(QStringLiteral("ESPECIE")).setAsString(campo(QStringLiteral("ESPECIE")).AsString());
        n->ParamByName(QStringLiteral("SERIE")).setAsString(campo(QStringLiteral("SERIE")).AsString());
        n->Open();
        campo(QStringLiteral("NOTA_ENTRADA")).setValue(n->FieldByName(QStringLiteral("NOTA_SAIDA")).Value());
    }
}

// Decides who numbers the invoice. When the list form uses NF-e and the category prints the return
// invoice, the company does: a new invoice receives species, series and number here, and the five
// numbering boxes are locked, in edit too. Otherwise the boxes are open for the supplier's data.
void TF_Nota_Entrada_Detalhe_Novo::aplicaNumeracaoPropria(db::Query& c, bool insercao) {
    const std::initializer_list<QWidget*> numeracao{DBEdit2, DBEdit3, DBEdit4, DBEdit25, DBEdit30};
    const bool nfePropria = F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->utiliza_nfe == 1 &&
                            inteiro(c, QStringLiteral("IMPRIME_NOTA_DEVOLUCAO")) == 1;
    if (nfePropria) {
        reabreParametros();
        if (insercao) {
            // Returns use the outgoing return series and species, other invoices the raw material
            // ones. The rural producer's pair is written afterwards and replaces either, while the
            // type passed to the number query already takes both switches into account.
            const bool devolucao = inteiro(c, QStringLiteral("DEVOLUCAO")) == 1;
            const QString tipo = rn::TipoNumeroNFe(devolucao, vNFE_Produtor_Rural == 1);
            const QString serie = devolucao ? QStringLiteral("SERIE_DEVOLUCAO_SAIDA") : QStringLiteral("SERIE_MATERIA_PRIMA");
            const QString especie =
                devolucao ? QStringLiteral("ESPECIE_DEVOLUCAO_SAIDA") : QStringLiteral("ESPECIE_MATERIA_PRIMA");
            campo(QStringLiteral("SERIE")).setValue(Q_Parametros->FieldByName(serie).Value());
            campo(QStringLiteral("ESPECIE")).setValue(Q_Parametros->FieldByName(especie).Value());
            if (vNFE_Produtor_Rural == 1) especieSerieProdutorRural();
            Q_NumeroNFe->Close();
            Q_NumeroNFe->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
                .setValue(campo(QStringLiteral("CODIGO_EMPRESA")).Value());
            Q_NumeroNFe->ParamByName(QStringLiteral("TIPO_NOTA")).setAsString(tipo);
            Q_NumeroNFe->Open();
            campo(QStringLiteral("NOTA_ENTRADA")).setValue(Q_NumeroNFe->FieldByName(QStringLiteral("NUMERO_NOTA")).Value());
            // D marks a number given by the company, and kProximoNumeroDevolucao counts entry
            // invoices with this mark. Entries numbered by others get M below.
            campo(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("D"));
        }
        for (QWidget* w : numeracao) w->setEnabled(false);
        return;
    }
    if (insercao) campo(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("M"));
    for (QWidget* w : numeracao) w->setEnabled(true);
    // Species is proposed for a new invoice only, series also for a stored one that has none;
    // situation F keeps both.
    if (situacao() != QLatin1String("F")) especieSeriePadraoModelo(insercao);
}

// Proposes the series, and on request the species, from the model's defaults. The rural producer's
// values are written last on each path that gets past the first check, so they win over the
// model's. That step reads Q_Parametros, which DBEdit28Exit reopens at its start.
void TF_Nota_Entrada_Detalhe_Novo::especieSeriePadraoModelo(bool comEspecie) {
    // The model's series is a proposal for a new invoice: the series of a stored one stays.
    if (!emInsercao() && !campo(QStringLiteral("SERIE")).AsString().trimmed().isEmpty()) return;
    reabreEspecieSerie();
    if (Q_EspecieSerie->IsEmpty()) {
        if (vNFE_Produtor_Rural == 1) especieSerieProdutorRural();
        return;
    }
    const db::Field& seriePadrao = Q_EspecieSerie->FieldByName(QStringLiteral("SERIE_PADRAO"));
    const db::Field& especiePadrao = Q_EspecieSerie->FieldByName(QStringLiteral("ESPECIE_PADRAO"));
    // Null defaults are skipped, so a model without them does not wipe what the header already
    // has.
    if (!seriePadrao.IsNull()) campo(QStringLiteral("SERIE")).setValue(seriePadrao.Value());
    if (comEspecie && !especiePadrao.IsNull()) campo(QStringLiteral("ESPECIE")).setValue(especiePadrao.Value());
    // The formatted series replaces the plain one written above: a default of 1 whose formatted
    // form is 001 ends as 001. Without a format the plain default stays.
    if (!Q_EspecieSerie->FieldByName(QStringLiteral("FORMATO_SERIE")).IsNull() && !seriePadrao.IsNull())
        campo(QStringLiteral("SERIE")).setValue(Q_EspecieSerie->FieldByName(QStringLiteral("SERIE_FORMATADA")).Value());
    if (vNFE_Produtor_Rural == 1) especieSerieProdutorRural();
}

// Takes both values from the parameters and replaces whatever species and series are there.
// Q_Parametros must already be open.
void TF_Nota_Entrada_Detalhe_Novo::especieSerieProdutorRural() {
    campo(QStringLiteral("ESPECIE"))
        .setValue(Q_Parametros->FieldByName(QStringLiteral("ESPECIE_NFE_ENT_PRODUTOR_RURAL")).Value());
    campo(QStringLiteral("SERIE")).setValue(Q_Parametros->FieldByName(QStringLiteral("SERIE_NFE_ENT_PRODUTOR_RURAL")).Value());
}
