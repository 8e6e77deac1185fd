// The item screen's frame: creation, binding to the detail's item query, show, save, new, exit,
// tab changes and the close checks.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/NotaDoItem.h"
#include "items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ValueEdits.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>

#include <algorithm>

using namespace apoio_formulario;

// Keeps the item window in step with a row it does not own: lookups go through item() and nota(),
// which reach the detail's item query and the list's invoice query through two registered
// callbacks. The constructor builds queries, then controls, then events, and FormShow later
// derives the enabled, visible and remembered state from the invoice's state letter, the country
// and the category. FormShow's steps depend on their order, because later ones read queries opened
// and flags set by earlier ones. Saving and leaving pass through the base class after this
// screen's own recalculation and checks, and FormClose can still refuse to close.
TF_Nota_Entrada_Detalhe_Item_Novo* F_Nota_Entrada_Detalhe_Item_Novo = nullptr;

namespace nota_do_item {

namespace {
// Both pointers stay null until DefineLocalizadores runs; until then Detalhe() and Lista() answer
// nullptr, so callers have to allow for that or run after registration.
DetalheDaNota* (*localizaDetalheDoItem)() = nullptr;
ListaDeNotas* (*localizaListaDoItem)() = nullptr;
}  // namespace

// Replaces both callbacks together. They are called again at each lookup and no result is kept
// here, so a detail or list created later is found without registering again.
void DefineLocalizadores(DetalheDaNota* (*detalhe)(), ListaDeNotas* (*lista)()) {
    localizaDetalheDoItem = detalhe;
    localizaListaDoItem = lista;
}

DetalheDaNota* Detalhe() { return localizaDetalheDoItem ? localizaDetalheDoItem() : nullptr; }

ListaDeNotas* Lista() { return localizaListaDoItem ? localizaListaDoItem() : nullptr; }

}  // namespace nota_do_item

namespace {

// Looks at the first letter of the state alone: "F" is in "CFOR", "A" is not. The empty test has
// to stay, because a QString contains the empty string, and an invoice without a state would
// otherwise match every list.
bool situacaoEm(const QString& s, const char* lista) { return !s.isEmpty() && QString::fromLatin1(lista).contains(s.left(1)); }

// A field that only shows a value is drawn as a text, not as a box: bold, without a border, on the
// panel's own background; a typed one is an edit again.
void desenhaComoExibicao(QLineEdit* e, bool exibicao) {
    e->setFrame(!exibicao);
    QFont f = e->font();
    f.setBold(exibicao);
    e->setFont(f);
    QPalette p = e->palette();
    // The display colour comes from the parent's palette, so the edit needs a parent when exibicao
    // is true. Going back to an edit takes the application's default Base colour, not the one the
    // control had before.
    p.setColor(QPalette::Base, exibicao ? e->parentWidget()->palette().color(QPalette::Window)
                                        : QApplication::palette(e).color(QPalette::Base));
    e->setPalette(p);
}

}  // namespace

TF_Nota_Entrada_Detalhe_Item_Novo::TF_Nota_Entrada_Detalhe_Item_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo")) {
    setCaption(QStringLiteral("Detalhes Item Entrada"));
    Q_Categoria = consultas::Nova(QStringLiteral("Q_Categoria"),
        QStringLiteral("SELECT /*PRG #1757*/ controle_patrimonial, operacao_controle_patrimonial, solicitar_boletim_ocorrencia, "
                       "nota_complemento, importacao, NOTA_TRANSFERENCIA_ICMS, POSSUI_REGIME_ESPECIAL, objeto_custo_item_nota_entrada, "
                       "utiliza_quantidade_caixa FROM palun_mat.categoria_nota_entrada "
                       "WHERE sequencial_categoria_entrada = :sequencial_categoria_entrada"));
    // The UNION adds the material's own unit to its conversion units, so a material without
    // conversions still offers one choice, and a unit present on both sides is listed once.
    Q_Unidade = consultas::Nova(QStringLiteral("Q_Unidade"),
        QStringLiteral("SELECT /*PRG #1757*/ U.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO FROM PALUN_MAT.UNIDADE_MEDIDA U "
                       "WHERE U.CODIGO_UNIDADE_MEDIDA IN (SELECT C.CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.CONVERSAO_UNIDADE C "
                       "WHERE C.CODIGO_MATERIAL = :CODIGO_MATERIAL UNION SELECT M.CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.MATERIAL M "
                       "WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL) ORDER BY U.CODIGO_UNIDADE_MEDIDA"));
    // The extra row has a null CODIGO and ORDEM 0, which sorts it ahead of the view's rows (ORDEM
    // 1). It gives the clerk a blank entry that stands for no format.
    Q_FormatoICMSSTRetido = consultas::Nova(QStringLiteral("Q_FormatoICMSSTRetido"),
        QStringLiteral("SELECT /*PRG #1757*/ CODIGO, DESCRICAO FROM (SELECT NULL CODIGO, ' ' DESCRICAO, 0 ORDEM FROM DUAL "
                       "UNION ALL SELECT CODIGO, DESCRICAO, 1 FROM PALUN_FIS.VW_FORMATO_ICMS_ST_RETIDO) F ORDER BY ORDEM, CODIGO"));
    Q_ValidaNotaAlmoxarifado = consultas::Nova(QStringLiteral("Q_ValidaNotaAlmoxarifado"),
        QStringLiteral("SELECT /*PRG #1757*/ IRP.ID_RECEPCAO_PRODUTO, IRP.CODIGO_ALMOXARIFADO ALMOXARIFADO_RECEPCAO, "
                       "NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.SERIE, NE.CODIGO_EMPRESA, NE.CODIGO_FORNECEDOR, "
                       "NE.DATA_EMISSAO, IE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA_ITEM, IE.CODIGO_MATERIAL, ALM.NOME NOME_ALMOXARIFADO "
                       "FROM PALUN_VEN.ITEM_RECEPCAO_PRODUTO IRP, PALUN_MAT.NOTA_ENTRADA NE, PALUN_MAT.ITEM_ENTRADA IE, "
                       "PALUN_MAT.ALMOXARIFADO ALM WHERE NE.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                       "AND IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
                       "AND IRP.CODIGO_ALMOXARIFADO = IE.CODIGO_ALMOXARIFADO AND IE.CODIGO_ALMOXARIFADO = ALM.CODIGO_ALMOXARIFADO "
                       "AND NE.NOTA_ENTRADA = :NOTA_ENTRADA AND NE.SERIE = :SERIE AND NE.CODIGO_FORNECEDOR = :ENTIDADE "
                       "AND IE.CODIGO_MATERIAL = :CODIGO_MATERIAL ORDER BY IRP.ID_RECEPCAO_PRODUTO"));
    DS_Unidade = std::make_unique<db::DataSource>(QStringLiteral("DS_Unidade"), Q_Unidade.get());
    DS_FormatoICMSSTRetido = std::make_unique<db::DataSource>(QStringLiteral("DS_FormatoICMSSTRetido"), Q_FormatoICMSSTRetido.get());

    // Creates the controls that the lines below dereference, so neither the list sources nor the
    // event hookups can move above it.
    montaTela();
    DBLookupComboBox1->setListSource(DS_Unidade.get());
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBLookupComboBox1->setListField(QStringLiteral("DESCRICAO"));
    DBLCBFormatoICMSST->setListSource(DS_FormatoICMSSTRetido.get());
    DBLCBFormatoICMSST->setKeyField(QStringLiteral("CODIGO"));
    DBLCBFormatoICMSST->setListField(QStringLiteral("DESCRICAO"));
    ligaEventosDistribuicao();
    ligaEventos();
    ligaEventosPatrimonio();
    ligaEventosLote();
    ligaEventosImportacao();
    // FormDestroy is not an override in this class, so it is reached through this event.
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    // The item's fields and lower tabs scroll on a screen too small for them (1366×768).
    CorpoComRolagem(this, Corpo);
    // A starting size; 515 is also the height AjustaForm picks when no lower tab is visible, and
    // AjustaForm sets the height again at each show.
    resize(1260, 515);
}

// The queries and data sources are members and die right after this body, while child widgets live
// until the QWidget base destructor. Controls are therefore detached here, so that none is left
// pointing at a destroyed source.
TF_Nota_Entrada_Detalhe_Item_Novo::~TF_Nota_Entrada_Detalhe_Item_Novo() {
    Q_Viagem_Despesa->setDataSource(nullptr);
    LigaDadosItem(nullptr);
    for (auto* lk : {DBLookupComboBox1, DBLCBFormatoICMSST}) lk->setListSource(nullptr);
    for (auto* g : {cxGridDistribuicao, grdLoteValidade, dbgSeriePlaca, cxGrid1, cxgCiap, DBGridAdicao}) g->setDataSource(nullptr);
    for (auto* t : {DBTextTotalLote}) ui::dbControlOf(t)->setDataSource(nullptr);
}

// Binds the controls gathered in controlesItem_ to the given source, skipping widgets that
// dbControlOf does not recognise as data controls. The source is borrowed, not owned; nullptr
// unbinds them, as the destructor does.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaDadosItem(db::DataSource* fonte) {
    dsItem_ = fonte;
    for (QWidget* w : controlesItem_)
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(fonte);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventos() {
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    b_fornecedor->OnClick = [this](QObject* s) { b_fornecedorClick(s); };
    Edit1->OnExit = [this](QObject* s) { Edit1Exit(s); };
    btnVisualizaRegrasImpostos->OnClick = [this](QObject* s) { btnVisualizaRegrasImpostosClick(s); };
    DBLookupComboBox1->OnSelect = [this](QObject* s) { DBLookupComboBox1Click(s); };
    b_almoxarifado->OnClick = [this](QObject* s) { b_almoxarifadoClick(s); };
    DBEdit11->OnExit = [this](QObject* s) { DBEdit11Exit(s); };
    cbTipoAplicacao->OnClick = [this](QObject* s) { cbTipoAplicacaoClick(s); };
    btnNotaRemessa->OnClick = [this](QObject* s) { btnNotaRemessaClick(s); };
    edtNotaRemessa->OnExit = [this](QObject* s) { edtNotaRemessaExit(s); };
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
    PageControl4->OnChange = [this](QObject* s) { PageControl4Change(s); };
    ligaEventosValores();
    ligaEventosPisIvaDifal();
    ligaEventosPrevidencia();
}

// ---- the row and the header ----

db::Query& TF_Nota_Entrada_Detalhe_Item_Novo::item() const {
    // MainTable wins when set; otherwise the registered detail supplies the row. With neither it
    // throws, so campo() and itemEmEdicao() throw as well instead of working on a missing row.
    if (MainTable) return *MainTable;
    if (auto* detalhe = nota_do_item::Detalhe()) return detalhe->itensDaNota();
    throw core::Exception(QStringLiteral("Nenhum item de nota de entrada selecionado."));
}

db::Field& TF_Nota_Entrada_Detalhe_Item_Novo::campo(const QString& nome) const { return item().FieldByName(nome); }

bool TF_Nota_Entrada_Detalhe_Item_Novo::itemEmEdicao() const {
    // Code that fills in defaults tests this first, because the same screen is also shown over a
    // row that is merely being browsed and must not be written to.
    const auto s = item().State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

db::Query& TF_Nota_Entrada_Detalhe_Item_Novo::nota() const {
    if (auto* lista = nota_do_item::Lista()) return lista->notaDaLista();
    throw core::Exception(QStringLiteral("Nenhuma nota de entrada selecionada."));
}

db::Field& TF_Nota_Entrada_Detalhe_Item_Novo::campoNota(const QString& nome) const { return nota().FieldByName(nome); }

int TF_Nota_Entrada_Detalhe_Item_Novo::paisEmpresa() const {
    nota_do_item::ListaDeNotas* lista = nota_do_item::Lista();
    db::Query* config = lista ? lista->configuracaoDaLista() : nullptr;
    // An open configuration query in the list saves a separate lookup. The fallback converts text
    // with toInt, so a missing or non-numeric setting gives country 0, which is treated as a
    // non-IVA country.
    if (config && config->Active()) return static_cast<int>(Numero(config->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))));
    return core::VarToStr(BuscaConfiguracao(QStringLiteral("codigo_pais_empresa"))).toInt();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::categoriaLigada(const char* coluna) {
    // A closed or empty category query counts as switched off. During the show, answers are
    // therefore meaningful once step 8 has reopened Q_Categoria for the current invoice.
    if (!Q_Categoria->Active() || Q_Categoria->IsEmpty()) return false;
    return Numero(Q_Categoria->FieldByName(QLatin1String(coluna))) == 1;
}

// ---- frame ----

void TF_Nota_Entrada_Detalhe_Item_Novo::FormCreate(QObject* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    // The distribution line's window lives as long as this screen; the rules viewer lives here.
    if (!F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo)
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo>();
    // An existing window is reused as it is. One created here is a child of this screen and reads
    // DS_Adicao, which is why FormDestroy has to disconnect it.
    if (!F_NotaEntradaDetalheItemAdicao_Novo) {
        F_NotaEntradaDetalheItemAdicao_Novo = new TF_NotaEntradaDetalheItemAdicao_Novo(this);
        F_NotaEntradaDetalheItemAdicao_Novo->LigaDados(DS_Adicao.get());
    }
    // Created without a parent, so that destroying this screen does not take the viewer along.
    if (!F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = new TF_Nota_Entrada_Detalhe_Item_RegrasImposto(nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::FormDestroy(QObject*) {
    if (F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo) {
        // The global is cleared after the release so that a later FormCreate builds a new window
        // instead of reusing a dead pointer.
        ui::Free(F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo);
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;
    }
    // The parent test leaves alone a window that belongs to another owner. Our own is not freed
    // here: Qt deletes it as a child, so it is enough to unbind it from DS_Adicao and forget the
    // pointer.
    if (F_NotaEntradaDetalheItemAdicao_Novo && F_NotaEntradaDetalheItemAdicao_Novo->parent() == this) {
        F_NotaEntradaDetalheItemAdicao_Novo->LigaDados(nullptr);
        F_NotaEntradaDetalheItemAdicao_Novo = nullptr;
    }
    // The rules viewer is not released here: the XML importers share it.
}

void TF_Nota_Entrada_Detalhe_Item_Novo::FormShow(QObject* Sender) {
    nota_do_item::DetalheDaNota& detalhe = *nota_do_item::Detalhe();
    db::Query& it = item();
    const QString sit = campoNota(QStringLiteral("SITUACAO")).AsString();
    const bool novoItem = it.State() == db::DataSetState::Insert;
    const int pais = paisEmpresa();

    // 1. remembered values and the freight document's rate difference
    ValorUnitarioAntigo = Numero(campo(QStringLiteral("VALOR_UNITARIO")));
    Q_FormatoICMSSTRetido->Close();
    Q_FormatoICMSSTRetido->Open();
    // Held false while the remembered tax values are reset, and set back to true once the row's
    // tax type has been loaded in step 7.
    executaVerificaSituacao = false;
    vCalculaQtdeEstoque = true;
    V_CodigoTipoTributacao = V_Diferimento = V_CodigoTipoReducao = 0;
    V_CodigoSituacaoTributaria.clear();
    V_CteDifal = VerificaDifalCte();
    // 2. without bulletin items of orders shipped loose the stock quantity is typed (step 30)
    if (detalhe.informaQtdeAuxMovEstoque() == 1) {
        // Runs the bulletin query again for this row's invoice. An empty result switches the stock
        // quantity to typing; when the detail's setting is not 1, the query is not touched and the
        // quantity stays calculated.
        db::Query& boletim = detalhe.itensPedidoBoletim();
        boletim.Close();
        boletim.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
        boletim.Open();
        if (boletim.IsEmpty()) vCalculaQtdeEstoque = false;
    }

    // 3. editing by the invoice's state
    if (!situacaoEm(sit, "CFOR")) {
        // An imported invoice has its code and value panels closed, then the unit, the box
        // quantity and the IPI value are opened again. That loop must come after
        // HabilitaControles, which would otherwise close them.
        const bool importada = Numero(campoNota(QStringLiteral("IMPORTADA"))) == 1;
        HabilitaControles(pnlCodigo, !importada);
        HabilitaControles(pnlValores, !importada);
        if (importada) {
            for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(DBEdit19),
                               static_cast<QWidget*>(DBEdit15)})
                w->setEnabled(true);
            DBEdit19->setReadOnly(false);
            DBEdit15->setReadOnly(false);
        } else {
            Panel1->setEnabled(true);
            PageControl1->setEnabled(true);
            DBLCBFormatoICMSST->setEnabled(true);
        }
    }
    // 4. country
    const bool iva = pais == 5860;
    for (auto* b : {cbIcms, cbIpi, cbPis, cbCofins, CBICMSST, cbCreditaDifal})
        b->setVisible(!iva);
    // Country 5860 swaps the Brazilian tax pages for TabIVA. Visibility is settled here so that
    // step 28 can activate a page that is showing.
    for (auto* t : {TabSheet10, TSICMSST, TabSheet12, TabSheet13, TabSheet14}) t->setTabVisible(!iva);
    TabIVA->setTabVisible(iva);
    GroupBox2->setFixedHeight(iva ? 71 : 115);
    // 5. rate of the state of origin
    if (itemEmEdicao() && campo(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")).AsString().trimmed().isEmpty() &&
        Numero(campo(QStringLiteral("ALIQUOTAESTADOORIGEM"))) > 0)
        campo(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")).setValue(campo(QStringLiteral("ALIQUOTAESTADOORIGEM")).Value());
    // 6-7. remembered values and the ICMS situation's type
    Cfop_Old = Numero(campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO")));
    // A row without a tax situation gives -1 rather than 0, which HabilitaIcmsDestacadoNfe reads
    // as no type and keeps the field closed.
    V_CodigoTipoTributacao = campo(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).IsNull()
                                 ? -1
                                 : static_cast<int>(Numero(campo(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))));
    HabilitaIcmsDestacadoNfe(V_CodigoTipoTributacao);
    executaVerificaSituacao = true;
    // 8. the category
    Q_Categoria->Close();
    // The parameter is set between Close and Open so that the query reads the category of the
    // invoice now on screen; the instance is reused, and the former rows may belong to another
    // invoice.
    Q_Categoria->ParamByName(QStringLiteral("sequencial_categoria_entrada"))
        .setValue(campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
    Q_Categoria->Open();
    // 10-11.
    codBemOld = Numero(campo(QStringLiteral("CODIGO_BEM_INICIAL")));
    plano_contas_unificado = core::VarToStr(BuscaConfiguracao(QStringLiteral("plano_contas_unificado"))).toInt();
    // 12-13. material and warehouse fields
    if (it.State() != db::DataSetState::Edit) cbTipoAplicacao->setEnabled(true);
    DBEdit1->setEnabled(true);
    if (detalhe.solicitaBoletimOcorrencia() == 0) {
        // The warehouse can be typed for a new row and is fixed for an existing one. When the
        // detail asks for an occurrence bulletin, this step leaves both controls as they were.
        HabilitaComCor(DBEdit11, novoItem);
        b_almoxarifado->setEnabled(novoItem);
    }
    // 14. categories without stock
    const bool semEstoque = detalhe.movimentaEstoque() == 0;
    for (ui::DBEdit* e : {DBEdit19, DBEdit13, DBEdit3, DBEdit12, DBEdit17}) HabilitaComCor(e, !semEstoque);
    if (semEstoque && itemEmEdicao())
        for (const char* c : {"QUANTIDADE_CAIXA", "QUANTIDADE_CONVERSAO", "QUANTIDADE_UND", "VALOR_UNITARIO_ITEM",
                              "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM"})
            campo(QLatin1String(c)).setValue(0);
    // 15. the material field
    const bool temDistribuicao = [&] {
        // These queries are reopened for the current item at each show, and the result tells
        // whether it already has distribution lines. Step 15 needs that answer before deciding on
        // the material field.
        Q_Objeto_Custo_Empenho->Close();
        Q_Objeto_Custo_Empenho->Open();
        Q_Viagem_Despesa->Close();
        Q_Viagem_Despesa->Open();
        Q_Total_Custo->Close();
        Q_Total_Custo->Open();
        return !Q_Objeto_Custo_Empenho->IsEmpty();
    }();
    if (novoItem) {
        // The material code can be typed for a new item without distribution lines; once lines
        // exist, changing it would leave them attached to another material.
        HabilitaComCor(DBEdit1, !temDistribuicao);
        b_fornecedor->setEnabled(true);
    } else {
        HabilitaComCor(DBEdit1, false);
        b_fornecedor->setEnabled(false);
    }
    // 17. first field
    FirstTabField = DBEdit1->isEnabled() ? static_cast<QWidget*>(DBEdit1)
                    : DBEdit11->isEnabled() ? static_cast<QWidget*>(DBEdit11)
                                            : static_cast<QWidget*>(DBEdit13);
    // 18.
    if (itemEmEdicao() && campo(QStringLiteral("UTILIZACAO")).AsString().isEmpty())
        campo(QStringLiteral("UTILIZACAO")).setValue(QStringLiteral("C"));
    // 19. the unit list
    DBLookupComboBox1Click(DBLookupComboBox1);
    Novo = false;
    // 20-22. lower tabs
    TabSheet2->setTabVisible(categoriaLigada("objeto_custo_item_nota_entrada") ||
                             Numero(campo(QStringLiteral("APLICACAO_DIRETA"))) == 1);
    TabSheet2Show(TabSheet2);
    // Batches need a material marked "S", an invoice that is not a transfer and a state other than
    // C, R or O. An invoice in state F still shows the page, which step 29 then locks.
    TabLoteValidade->setTabVisible(campo(QStringLiteral("UTILIZA_LOTE_VALIDADE")).AsString() == QLatin1String("S") &&
                                   Numero(campoNota(QStringLiteral("TRANSFERENCIA"))) == 0 && !situacaoEm(sit, "CRO"));
    MontaAbaLote();
    const bool caixa = categoriaLigada("utiliza_quantidade_caixa");
    LabelQuantidadeCaixa->setVisible(caixa);
    DBEdit19->setVisible(caixa);
    // 25-26. code panels, the taxes box
    PosicionaPaineisCodigo();
    // Shown when the invoice's country is 55 or the company's is 5860. For example, invoice 55
    // shows it with any company, while invoice 1 with company 55 hides it.
    GroupBox1->setVisible(!(Numero(campoNota(QStringLiteral("CODIGO_PAIS"))) != 55 && pais != 5860));
    // 27. assets
    MontaAbaPatrimonio();
    // 28. active pages
    PageControl4->setActivePage(iva ? TabIVA : TabSheet10);
    TS_Importacao->setTabVisible(categoriaLigada("importacao"));
    MontaAbaImportacao();
    // 29. closed or awaiting analysis
    const bool somenteLeitura = sit == QLatin1String("F") || sit == QLatin1String("O");
    if (somenteLeitura) {
        HabilitaControles(Panel1, false);
        HabilitaControles(PageControl1, false);
    }
    // The save button's state also matters later: B_SairClick reads it to choose between the
    // normal exit and dropping the changes.
    for (QObject* o : {static_cast<QObject*>(B_Novo), static_cast<QObject*>(B_Grava)})
        static_cast<QWidget*>(o)->setEnabled(!somenteLeitura);
    Novo1->setEnabled(!somenteLeitura);
    Grava1->setEnabled(!somenteLeitura);
    // 30. discounts, totals
    if (!novoItem) ReabreSeriePlaca();
    // Comes after the lower tabs' visibility has been settled, since the window's height is chosen
    // from it.
    AjustaForm();
    validaBaseCiap = true;
    // The item discount is open when the header's discount field is disabled or holds 0. With that
    // field enabled and 50 in it, the item fields close. The two calls below repeat the stock
    // condition so as not to reopen what step 14 closed.
    const bool descontoItem = !detalhe.campoDescontos()->isEnabled() || Numero(campoNota(QStringLiteral("DESCONTOS"))) == 0;
    HabilitaComCor(DBEdit12, descontoItem && !semEstoque);
    HabilitaComCor(DBEdit17, descontoItem && !semEstoque);
    // Both totals start equal, so the item begins with no difference between its old and new
    // value.
    old_total_item = new_total_item = novoItem ? 0 : Numero(campo(QStringLiteral("VALOR_MERCADORIA")));
    if (vCalculaQtdeEstoque) {
        // A display: neither Tab nor a click puts the focus (and the keys) there.
        DBTxtQdtEstoque->setReadOnly(true);
        DBTxtQdtEstoque->setTabStop(false);
        DBTxtQdtEstoque->setFocusPolicy(Qt::NoFocus);
        DBTxtQdtEstoque->setFontColor(ui::clNavy);
        // Undoes the fixed height of 21 that the typed case sets. The same window is shown for
        // many items, so each branch has to reverse what the other one did.
        DBTxtQdtEstoque->setMinimumHeight(0);
        DBTxtQdtEstoque->setMaximumHeight(QWIDGETSIZE_MAX);
        desenhaComoExibicao(DBTxtQdtEstoque, true);
    } else {
        // Typed: an edit of its own, the box quantity hidden and cleared.
        DBTxtQdtEstoque->setReadOnly(false);
        DBTxtQdtEstoque->setTabStop(true);
        DBTxtQdtEstoque->setFocusPolicy(Qt::StrongFocus);
        DBTxtQdtEstoque->setFontColor(ui::clWindowText);
        DBTxtQdtEstoque->setFixedHeight(21);
        desenhaComoExibicao(DBTxtQdtEstoque, false);
        LabelQuantidadeCaixa->setVisible(false);
        DBEdit19->setVisible(false);
        // The box quantity becomes null, not 0, and the row is touched only while it is being
        // edited.
        if (itemEmEdicao()) campo(QStringLiteral("QUANTIDADE_CAIXA")).Clear();
    }
    // 31. the tax fields, automatic entry taxes
    MostraImpostos();
    HabilitaDesabilitaImpostoEntradaAutomatico();
    // The base show runs last, when FirstTabField and the states of the controls are already
    // decided.
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaIcmsDestacadoNfe(int TipoTributacao) {
    // Without a list the state is empty, which situacaoEm does not match, so the tax type alone
    // decides.
    const QString sit = nota_do_item::Lista() ? campoNota(QStringLiteral("SITUACAO")).AsString() : QString();
    // Types -1 and 1 keep the field closed; 0 or 2, for example, open it unless the invoice is in
    // state C, F, O or R.
    const bool habilita = !situacaoEm(sit, "CFOR") && TipoTributacao >= 0 && TipoTributacao != 1;
    Edt_ValorIcmsDestacadoNfe->setEnabled(habilita);
    Edt_ValorIcmsDestacadoNfe->setReadOnly(!habilita);
    Edt_ValorIcmsDestacadoNfe->setColor(habilita ? ui::clWindow : ui::clBtnFace);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LiberaSomenteValidadeLote(bool Liberar) {
    // False does nothing: it does not give back the editing that an earlier call with true took
    // away.
    if (!Liberar) return;
    for (int i = 0; i < grdLoteValidade->ColumnCount(); ++i) {
        ui::GridColumn& coluna = grdLoteValidade->Columns(i);
        // Makes each column read-only except DATA_VALIDADE, whatever the case of its field name.
        coluna.setReadOnly(coluna.FieldName().compare(QLatin1String("DATA_VALIDADE"), Qt::CaseInsensitive) != 0);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PosicionaPaineisCodigo() {
    pnlNotaSaida->setVisible(nota_do_item::Detalhe() && nota_do_item::Detalhe()->apontaRetornoNotaRemessa() == 1);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaForm() {
    const bool alto = TabSheet2->TabVisible() || TabLoteValidade->TabVisible() || TabSheet1->TabVisible() ||
                      TS_Importacao->TabVisible();
    PageControl1->setVisible(alto);
    int altura = alto ? 742 : 515;
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        // On a screen too low for it (1366×768) the window keeps its bottom 30 pixels above the
        // screen's bottom, with room for a title bar and borders a window manager adds before the
        // first show; its fields scroll in what is left.
        const int moldura = frameGeometry().height() - height();
        // With 768 pixels available and no frame measured yet, the limit is 768 - 30 - 40 = 698: a
        // wanted 742 becomes 698, while 515 stays. The minimum size hint wins if it is larger.
        altura = std::max(std::min(altura, tela->availableGeometry().height() - 30 - 40 - moldura), minimumSizeHint().height());
    }
    resize(width(), altura);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        int x = std::max(0, this->x()), y = std::max(0, this->y());
        // Pulls the window back when it crosses the right edge: with right() at 1365, width 1260
        // and x at 200, the sum 1460 is too far and x becomes 105. The outer max keeps a window
        // wider than the screen at 0.
        if (x + width() > area.right()) x = std::max(0, area.right() - width());
        if (y + height() > area.bottom() - 30) y = std::max(0, area.bottom() - 30 - height());
        move(x, y);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_GravaClick(QObject* Sender) {
    if (itemEmEdicao()) {
        // Merchandise, IPI and ICMS ST make up the total, for example 100 + 10 + 5 = 115; freight
        // is not part of this sum. It is written before Valor_Unitario runs and before the base
        // class saves.
        campo(QStringLiteral("VALOR_TOTAL"))
            .setValue(Numero(campo(QStringLiteral("VALOR_MERCADORIA"))) + Numero(campo(QStringLiteral("VALOR_IPI"))) +
                      Numero(campo(QStringLiteral("VALOR_ICMS_ST"))));
        Valor_Unitario(Sender);
    }
    // An item marked with the contribution needs both tax type and service type. Returning here
    // skips the base save, but the total and unit cost computed above stay in the row being
    // edited.
    if (chkPossuiContribuicao->Checked() &&
        (Numero(campo(QStringLiteral("CODIGO_TIPO_IMPOSTO"))) == 0 || Numero(campo(QStringLiteral("CODIGO_TIPO_SERVICO"))) == 0)) {
        ui::MessageDlg(QStringLiteral("Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do item da Nota de Entrada!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_NovoClick(QObject* Sender) {
    // Novo is true just while the base class creates the row, so handlers fired by that insertion
    // can tell it from ordinary editing.
    Novo = true;
    cbGerarCIAP->setTag(0);
    TF_DetailGrid2::B_NovoClick(Sender);
    Novo = false;
    // Opens the fields again after the base call, since a previous show of an existing item closes
    // the warehouse and the material search.
    HabilitaComCor(DBEdit11, true);
    b_almoxarifado->setEnabled(true);
    campo(QStringLiteral("CODIGO_MATERIAL")).setReadOnly(false);
    b_fornecedor->setEnabled(true);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_SairClick(QObject* Sender) {
    if (B_Grava->isEnabled()) {
        TF_DetailGrid2::B_SairClick(Sender);
        return;
    }
    // With saving disabled, cached changes and an unfinished edit are both dropped before Close,
    // so that FormClose has nothing pending to ask about.
    item().CancelUpdates();
    if (itemEmEdicao()) item().Cancel();
    Close();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PageControl1Change(QObject*) {
    if (PageControl1->ActivePage() == TabSheet1) TabSheet1Enter();
    if (PageControl1->ActivePage() == TabSheet2) TabSheet2Show(TabSheet2);
    // Changing tabs on a new item saves it first and puts it back in edit, so the lower tabs work
    // on a stored row. GeraLotesItem comes after this for the same reason.
    if (item().State() == db::DataSetState::Insert) {
        Grava();
        item().Edit();
        Q_LoteValidade->setTag(1);
    }
    if (PageControl1->ActivePage() == TabLoteValidade) GeraLotesItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PageControl4Change(QObject*) {
    ui::TabSheet* aba = PageControl4->ActivePage();
    ui::DBEdit* primeiro = aba == TabSheet10   ? DBEdit20
                           : aba == TSICMSST   ? DBEditAliquotaIcmsSt
                           : aba == TabSheet12 ? DBEdit38
                           : aba == TabSheet13 ? DBEditCstPis
                           : aba == TabSheet14 ? DBEdit58
                           : aba == tbDifal    ? edtDifalBaseDestino
                                               : nullptr;
    // Pages missing from the choice above, such as TabIVA, give null and leave the focus where it
    // is.
    if (primeiro) FocaSePuder(primeiro);
    if (aba == tbPrevidencia) tbPrevidenciaShow();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::FormClose(QObject*, ui::TCloseAction& Action) {
    // The three checks run before the save question, even when the row has no changes. Setting
    // caNone keeps the window open.
    if (!validaSomaParcelaCIAPBem()) {
        Action = ui::caNone;
        return;
    }
    try {
        // An EAbort from the split cancels the close without a message here; other exceptions
        // travel on to the caller.
        DistribuiObjetoCustoBens();
    } catch (const core::EAbort&) {
        Action = ui::caNone;
        return;
    }
    if (!VerificaTotalLoteFechamento()) {
        Action = ui::caNone;
        return;
    }
    db::Query& it = item();
    // Changes may sit in the update cache or in the row still being typed, so both are tested.
    const bool pendente = it.UpdatesPending() || itemEmEdicao();
    if (pendente) {
        switch (ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation,
                               ui::mbYes | ui::mbNo | ui::mbCancel)) {
        case ui::mrYes: Grava(); break;
        case ui::mrNo:
            // Answering No does not skip the apportionment check: an existing item whose category
            // uses cost objects, or that has direct application, must pass Verifica_RateioItem or
            // the window stays open. A row being inserted is exempt.
            if (it.State() == db::DataSetState::Edit &&
                (categoriaLigada("objeto_custo_item_nota_entrada") || Numero(campo(QStringLiteral("APLICACAO_DIRETA"))) == 1) &&
                !nota_do_item::Detalhe()->Verifica_RateioItem()) {
                Action = ui::caNone;
                return;
            }
            if (it.State() == db::DataSetState::Insert) campo(QStringLiteral("CODIGO_MATERIAL")).Clear();
            Cancela();
            break;
        // Cancel, or an answer other than Yes and No, keeps the window open with the changes
        // untouched.
        default: Action = ui::caNone; return;
        }
    }
    // Reached when the checks have passed and the question, if asked, was answered Yes or No; a
    // refused close leaves the tag as it was.
    cbGerarCIAP->setTag(0);
}
