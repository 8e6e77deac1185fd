// The invoice detail's creation, show, close and destruction.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Documentos_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "entry/U_Nota_Entrada_Frete_Novo.h"

#include "entry/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QSplitter>

// Builds the invoice detail, binds it to data and takes it apart again. The constructor creates
// queries and sources first, then the panels, then the rules of each tab; FormCreate adds the
// sub-dialogs and hands them sources this form owns, and FormDestroy detaches and frees them. The
// header has no query of its own: it edits the invoice list's row, which the small accessors reach
// through lista(). Since dialogs and controls hold plain pointers to the sources, they must be
// detached before the sources go.
TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo = nullptr;

namespace {
// The item screens and the payable titles find the open detail and list through these, at load.
[[maybe_unused]] const bool localizadoresDaNotaDefinidos = [] {
    // The functions read the global pointers when called, not now, so they may be registered
    // before either form exists and give null until one is assigned.
    nota_do_item::DefineLocalizadores([]() -> nota_do_item::DetalheDaNota* { return F_Nota_Entrada_Detalhe_Novo; },
                                      []() -> nota_do_item::ListaDeNotas* { return F_Nota_Entrada_Novo; });
    nota_do_titulo::DefineLocalizador([]() -> nota_do_titulo::DetalheDaNota* { return F_Nota_Entrada_Detalhe_Novo; });
    // The value itself is not needed; initialising a constant is what makes the registration run
    // at load.
    return true;
}();
}  // namespace

// vNotaImportadaXML is defined with the list (both units declare it).

TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Novo")) {
    setCaption(QStringLiteral("Detalhes Nota Entrada"));
    // Comes first because the lookups and texts below take pointers to the sources it creates.
    criaConsultas();
    montaBarra();
    montaCabecalho();
    montaAbas();
    montaAbasInferiores();
    montaRodape();

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither half can be dragged down to nothing, so header and tabs both stay reachable.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(PageControl1);
    // Index 1 is PageControl1: the tabs take the extra height when the window grows, and the
    // header panel at index 0 does not.
    Splitter1->setStretchFactor(1, 1);
    Corpo->addWidget(Splitter1, 1);
    Corpo->addWidget(pnlPageControl2);
    Corpo->addWidget(pnBottom);

    TimerSefaz = new ui::Timer(this, QStringLiteral("TimerSefaz"));
    // Starts stopped, so it cannot fire while the form is still being built.
    TimerSefaz->setEnabled(false);

    DBLookupComboBox1->setListSource(DS_UF.get());
    DBLookupComboBox1->setKeyField(QStringLiteral("UF"));
    DBLookupComboBox1->setListField(QStringLiteral("UF"));
    DBLookupComboBox2->setListSource(DS_ModalidadeFrete.get());
    DBLookupComboBox2->setKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox2->setListField(QStringLiteral("DESCRICAO"));
    cmbGrupoTensao->setListSource(DS_GrupoTensao.get());
    cmbGrupoTensao->setKeyField(QStringLiteral("CODIGO"));
    cmbGrupoTensao->setListField(QStringLiteral("DESCRICAO"));
    cmbTipoLigacao->setListSource(DS_TipoLigacao.get());
    cmbTipoLigacao->setKeyField(QStringLiteral("CODIGO"));
    cmbTipoLigacao->setListField(QStringLiteral("DESCRICAO"));
    // These texts show the freight-letter query, not the invoice row, so they are bound here apart
    // from the header controls that LigaDadosLista handles.
    for (ui::DBText* t : {DBTextChaveCte, DBTextNumeroCte, DBTextValorCte, DBTextChaveCartaFrete, DBTextCartaFrete,
                          DBTextValorCartaFrete, DBTextEmpresaCte})
        t->setDataSource(DS_CartaFrete.get());
    grd_Titulo_Pagar->setDataSource(DS_Titulo_Pagar.get());

    criaConsultasItens();
    ligaEventos();
    montaTributacao();
    ligaEventosItens();
    ligaRegrasCabecalho();
    criaFechamento();
    criaDivergencia();
    criaSefaz();
    criaConferencia();
    criaVinculos();
    criaDocumentosRelacionados();
    criaOrdens();
    criaFinanceiro();
    criaRecepcaoFisica();
    // Only a detail owned by the list is bound at once. With another owner the header stays
    // unbound until LigaDadosLista is called, and until then lista() throws unless MainTable is
    // set.
    if (auto* l = dynamic_cast<TF_Nota_Entrada_Novo*>(owner)) LigaDadosLista(l->DS_Nota_Entrada);
    // The sub-dialogs are freed through this hook; the destructor frees none of them itself.
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    // The header, tabs and totals scroll on a screen too low for them (1366×768).
    CorpoComRolagem(this, Corpo);
    resize(1180, 698);
}

// The source members are destroyed after this body but before the base class deletes the child
// widgets, so a control still bound would outlive its source. That is why header controls,
// lookups, grids and texts are all detached here.
TF_Nota_Entrada_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Novo() {
    // The controls go before the data sources they look at.
    for (QWidget* w : controlesCabecalho_)
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(nullptr);
    for (auto* lk : {DBLookupComboBox1, DBLookupComboBox2, cmbGrupoTensao, cmbTipoLigacao, dbcomboTipo}) lk->setListSource(nullptr);
    for (auto* g : findChildren<ui::DBGrid*>()) g->setDataSource(nullptr);
    // This dialog is a child of the form and Qt deletes it along with it, so the global must not
    // keep pointing there. The parent test leaves alone a dialog that belongs to another detail.
    if (F_Consulta_Divergencia_Detalhe_Novo && F_Consulta_Divergencia_Detalhe_Novo->parent() == this)
        F_Consulta_Divergencia_Detalhe_Novo = nullptr;
    for (auto* t : findChildren<ui::DBText*>()) t->setDataSource(nullptr);
}

// Gives each query its name and statement but no parameter values; those must be set before
// opening. Each source is created after its query because it takes a plain pointer to it.
void TF_Nota_Entrada_Detalhe_Novo::criaConsultas() {
    // The join needs the company in both parameter tables. Without one of them no row comes back
    // at all, and the NVL defaults ('3.10' and 0) do not help: they only replace a null column in
    // a row that exists.
    Q_Parametros = consultas::Nova(QStringLiteral("Q_Parametros"),
        QStringLiteral("SELECT p.serie_materia_prima, p.especie_materia_prima, p.controla_numeracao_nota, "
                       "p.especie_devolucao_saida, p.serie_devolucao_saida, p.fechamento_frete_faturamento, "
                       "p.gera_desc_tit_acordo_comercial, p.serie_nfe_ent_produtor_rural, p.serie_nfe_sai_produtor_rural, "
                       "p.especie_nfe_ent_produtor_rural, p.especie_nfe_sai_produtor_rural, p.LIMITE_QUEBRA_PESO, "
                       "NVL(p.versao_xml_nfe, '3.10') VERSAO_XML_NFE, "
                       "NVL(pf.UTILIZA_COMPENSACAO_FINANCEIRA,0) UTILIZA_COMPENSACAO_FINANCEIRA "
                       "FROM palun_ven.parametros p, palun_fin.parametros pf "
                       "WHERE pf.codigo_empresa = p.codigo_empresa and p.codigo_empresa = :codigo_empresa"));
    Q_UF = consultas::Nova(QStringLiteral("Q_UF"),
        QStringLiteral("SELECT * FROM( SELECT UF FROM PALUN_MAT.ESTADO UNION SELECT ''UF FROM DUAL) ORDER BY UF"));
    // SERIE_FORMATADA turns the default series into a number and writes it back in the model's own
    // format; LTRIM removes the blank TO_CHAR keeps for the sign. With a format of '000', series
    // '1' becomes ' 001' and then '001'. The series has to be numeric for this.
    Q_EspecieSerie = consultas::Nova(QStringLiteral("Q_EspecieSerie"),
        QStringLiteral("SELECT E.ESPECIE_PADRAO, E.SERIE_PADRAO, (SELECT LTRIM(TO_CHAR(TO_NUMBER(EF.SERIE_PADRAO), "
                       "EF.FORMATO_SERIE)) FROM PALUN_FIS.MODELO_DOCUMENTO_EFD EF WHERE EF.CODIGO = E.CODIGO) SERIE_FORMATADA, "
                       "E.FORMATO_SERIE FROM PALUN_FIS.MODELO_DOCUMENTO_EFD E WHERE E.CODIGO = :CODIGO"));
    Q_NumeroNFe = consultas::Nova(QStringLiteral("Q_NumeroNFe"),
        QStringLiteral("SELECT PALUN_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,:TIPO_NOTA) NUMERO_NOTA FROM DUAL"));
    // CODIGO is what the combo stores: modality 0 becomes 'C', 1 becomes 'F' and the others stay
    // as their digits, so 9 gives '9'. The filter looks at the first character of the version:
    // '3.10' gives 3, which is not above 3, and only the six listed modalities appear; '4.00'
    // gives 4 and lets all of them through. A null version also leaves just the six.
    Q_ModalidadeFrete = consultas::Nova(QStringLiteral("Q_ModalidadeFrete"),
        QStringLiteral("SELECT N.CODIGO_MODALIDADE_FRETE, SUBSTR(N.CODIGO_MODALIDADE_FRETE||' - '||N.DESCRICAO,1,120) DESCRICAO, "
                       "DECODE(N.CODIGO_MODALIDADE_FRETE,0,'C',1,'F',TO_CHAR(N.CODIGO_MODALIDADE_FRETE)) CODIGO "
                       "FROM PALUN_FIS.MODALIDADE_FRETE_NFE N WHERE (CODIGO_MODALIDADE_FRETE IN (0,1,2,3,4,9) or "
                       "TO_NUMBER((SUBSTR(:VERSAO_XML_NFE, 1,1))) > 3)"));
    // Finds a row only when the category sets a freight type or a transport mode, so an empty
    // result means it sets neither. One of the two may still be null in a row that is found.
    Q_ModalidadeTransporte = consultas::Nova(QStringLiteral("Q_ModalidadeTransporte"),
        QStringLiteral("select sequencial_categoria_entrada , tipo_frete , id_modalidade_transporte "
                       "from palun_mat.categoria_nota_entrada where ( (tipo_frete is not null) or "
                       "(id_modalidade_transporte is not null) ) and sequencial_categoria_entrada = :sequencial_categoria_entrada"));
    qryTipoLigacao = consultas::Nova(QStringLiteral("qryTipoLigacao"), QStringLiteral("SELECT T.* FROM PALUN_FIS.V_TIPO_LIGACAO T ORDER BY T.CODIGO"));
    qryGrupoTensao = consultas::Nova(QStringLiteral("qryGrupoTensao"), QStringLiteral("SELECT T.* FROM PALUN_FIS.V_GRUPO_TENSAO T ORDER BY T.CODIGO"));
    // numero_carta_frete is series and document number joined as text and then made a number: '1'
    // and '234' give 1234, while '0' and '234' give 234. It is for display; the row is found by
    // sequencial_carta_frete.
    Q_CartaFrete = consultas::Nova(QStringLiteral("Q_CartaFrete"),
        QStringLiteral("SELECT cte.id_cte chave_cte, cte.numero_documento numero_cte, cte.valor_prestacao_servico_total valor_cte, "
                       "cf.sequencial_carta_frete chave_carta_frete, (to_number(cte.serie || cte.numero_documento)) numero_carta_frete, "
                       "cf.valor_subcontratacao valor_carta_frete, cte.codigo_empresa || ' - ' || e.razao_social empresa_cte "
                       "FROM palun_fis.cte_carta_frete cf, palun_fis.cte cte, palun_fis.empresa e "
                       "WHERE cte.codigo_empresa = e.codigo_empresa AND cf.id_cte = cte.id_cte "
                       "AND cf.sequencial_carta_frete = :sequencial_carta_frete"));
    Q_VerificaNotasReferenciadas = consultas::Nova(QStringLiteral("Q_VerificaNotasReferenciadas"),
        QStringLiteral("select palun_mat.pkg_nota_entrada.verificanotareferenciada(:sequencial_nota_entrada) referenciada from dual"));
    // The answer is whether a row exists. The constant 1 comes once per matching pair of report
    // item and order item, so the number of rows has no meaning of its own.
    Q_ItemPedidoBO = consultas::Nova(QStringLiteral("Q_ItemPedidoBO"),
        QStringLiteral("SELECT /*PRG #1754*/ 1 FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B, PALUN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I, "
                       "PALUN_VEN.ITEM_PEDIDO IP WHERE I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV "
                       "AND IP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND IP.MODO_EMBARQUE = 'L' "
                       "AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    Q_Item_Entrada = consultas::Nova(QStringLiteral("Q_Item_Entrada"),
        QStringLiteral("/*PRG #1754*/ SELECT i.* FROM palun_mat.item_entrada i "
                       "WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada ORDER BY i.sequencial_item_entrada"));
    // Its statement and rules come with the financial tab (criaFinanceiro).
    Q_Titulo_Pagar = consultas::Nova(QStringLiteral("Q_Titulo_Pagar"), QString());

    DS_UF = std::make_unique<db::DataSource>(QStringLiteral("DS_UF"), Q_UF.get());
    DS_ModalidadeFrete = std::make_unique<db::DataSource>(QStringLiteral("DS_ModalidadeFrete"), Q_ModalidadeFrete.get());
    DS_TipoLigacao = std::make_unique<db::DataSource>(QStringLiteral("DS_TipoLigacao"), qryTipoLigacao.get());
    DS_GrupoTensao = std::make_unique<db::DataSource>(QStringLiteral("DS_GrupoTensao"), qryGrupoTensao.get());
    DS_CartaFrete = std::make_unique<db::DataSource>(QStringLiteral("DS_CartaFrete"), Q_CartaFrete.get());
    DS_Item_Entrada = std::make_unique<db::DataSource>(QStringLiteral("DS_Item_Entrada"), Q_Item_Entrada.get());
    DS_Titulo_Pagar = std::make_unique<db::DataSource>(QStringLiteral("DS_Titulo_Pagar"), Q_Titulo_Pagar.get());
}

// The source is remembered as well as bound, because lista() falls back to it before MainTable is
// set.
void TF_Nota_Entrada_Detalhe_Novo::LigaDadosLista(db::DataSource* fonte) {
    dsLista_ = fonte;
    for (QWidget* w : controlesCabecalho_)
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(fonte);
}

// The row being edited; before the first show, the list's current row (the list's rules ask the
// detail's answers while it posts by itself).
db::Query& TF_Nota_Entrada_Detalhe_Novo::lista() const {
    if (MainTable) return *MainTable;
    // A missing source, one with no dataset and one whose dataset is not a db::Query all end as
    // null here and reach the exception below.
    if (auto* q = dsLista_ ? dynamic_cast<db::Query*>(dsLista_->dataSet()) : nullptr) return *q;
    throw core::Exception(QStringLiteral("Nenhuma nota de entrada selecionada."));
}

// Goes through lista(), so it throws when no invoice is selected, as do the state and situation
// tests built on it.
db::Field& TF_Nota_Entrada_Detalhe_Novo::campo(const QString& nome) const { return lista().FieldByName(nome); }

// A row being inserted counts as in edition too; emInsercao tells the new row apart.
bool TF_Nota_Entrada_Detalhe_Novo::emEdicao() const {
    const auto s = lista().State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

bool TF_Nota_Entrada_Detalhe_Novo::emInsercao() const { return lista().State() == db::DataSetState::Insert; }

QString TF_Nota_Entrada_Detalhe_Novo::situacao() const { return campo(QStringLiteral("SITUACAO")).AsString(); }

// Exactly these four letters block the invoice. The comparison is case-sensitive, and a situation
// outside the list, a blank one included, counts as not blocked.
bool TF_Nota_Entrada_Detalhe_Novo::situacaoBloqueada() const {
    static const QStringList bloqueadas{QStringLiteral("F"), QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("O")};
    return bloqueadas.contains(situacao());
}

// Closes first so that the statement runs again with the parameter values now set.
void TF_Nota_Entrada_Detalhe_Novo::reabre(db::Query& q) {
    q.Close();
    q.Open();
}

// ---- life cycle ----

void TF_Nota_Entrada_Detalhe_Novo::FormCreate(QObject* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    LblResultadoSefaz->setCaption({});
    // The item screen; the sub-dialogs of the taxes, freight, orders, costs, equipment,
    // attachments and conference come with their tabs.
    F_Nota_Entrada_Detalhe_Item_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Item_Novo>(nullptr);
    // The dialog gets a plain pointer while this form keeps ownership of the source. The sources
    // passed in this method are made during construction, so it must run after the constructor.
    F_Nota_Entrada_Detalhe_Item_Novo->LigaDadosItem(DS_Item_Entrada.get());
    F_Nota_Entrada_Detalhe_Tributacao_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Tributacao_Novo>(nullptr);
    F_Nota_Entrada_Detalhe_Tributacao_Novo->LigaDados(ds_grid_tributacao.get());
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(nullptr);
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->LigaDados(DS_Outra_Tributacao.get());
    // The one dialog owned by the form itself, which is why the destructor also looks after its
    // pointer.
    F_Consulta_Divergencia_Detalhe_Novo = ui::CreateForm<TF_Consulta_Divergencia_Detalhe_Novo>(this);
    F_Nota_Entrada_Frete_Novo = ui::CreateForm<TF_Nota_Entrada_Frete_Novo>(nullptr);
    F_Nota_Entrada_Frete_Novo->LigaDados(DS_Frete_Nota.get());
    F_Nota_Entrada_Detalhe_Ordem_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Ordem_Novo>(nullptr);
    F_Nota_Entrada_Detalhe_Ordem_Novo->LigaDados(DS_Ordem_Compra_Entregue.get());
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo>(nullptr);
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo->LigaDados(DS_HistoricoEquip.get());
    // Has no source to bind, and so none to detach in FormDestroy.
    F_Nota_Entrada_Detalhe_Documentos_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Documentos_Novo>(nullptr);
    F_Nota_Entrada_Detalhe_Anexos_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Anexos_Novo>(nullptr);
    F_Nota_Entrada_Detalhe_Anexos_Novo->LigaDados(DS_NotaEntradaAnexos.get());
    // The file is written only when a row was saved; on a deletion there is nothing to store. The
    // callback keeps a pointer to this form, so the dialog must not outlive it.
    F_Nota_Entrada_Detalhe_Anexos_Novo->OnCommit = [this](bool Exclusao) {
        if (!Exclusao) gravaArquivoAnexo();
    };
    F_Nota_Entrada_Detalhe_Custo_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Custo_Novo>(nullptr);
    // Takes two sources, the cost lines being edited and the totals shown beside them; both are
    // cleared together on release.
    F_Nota_Entrada_Detalhe_Custo_Novo->LigaDados(DS_DistribuicaoCusto.get(), DS_Total_Custo.get());
    tamanho_form = 0;
    codigo_fornecedor_pesquisa_lupa = 0;
}

// Each dialog is released in the same order: copy the global, clear it, detach the data, free the
// form. With the global cleared first, code that runs during the release finds no dialog instead
// of one half destroyed. Detaching happens while the sources still exist, and the null tests make
// a second call harmless.
void TF_Nota_Entrada_Detalhe_Novo::FormDestroy(QObject*) {
    if (TF_Nota_Entrada_Detalhe_Ordem_Novo* ordem = F_Nota_Entrada_Detalhe_Ordem_Novo) {
        F_Nota_Entrada_Detalhe_Ordem_Novo = nullptr;
        ordem->LigaDados(nullptr);
        ui::Free(ordem);
    }
    if (TF_Nota_Entrada_Frete_Novo* frete = F_Nota_Entrada_Frete_Novo) {
        F_Nota_Entrada_Frete_Novo = nullptr;
        frete->LigaDados(nullptr);
        ui::Free(frete);
    }
    if (TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* historico = F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo) {
        F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = nullptr;
        historico->LigaDados(nullptr);
        ui::Free(historico);
    }
    if (TF_Nota_Entrada_Detalhe_Documentos_Novo* documentos = F_Nota_Entrada_Detalhe_Documentos_Novo) {
        F_Nota_Entrada_Detalhe_Documentos_Novo = nullptr;
        ui::Free(documentos);
    }
    if (TF_Nota_Entrada_Detalhe_Anexos_Novo* anexos = F_Nota_Entrada_Detalhe_Anexos_Novo) {
        F_Nota_Entrada_Detalhe_Anexos_Novo = nullptr;
        // Also ends the use of the OnCommit callback, which refers back to this form.
        anexos->LigaDados(nullptr);
        ui::Free(anexos);
    }
    if (TF_Nota_Entrada_Detalhe_Custo_Novo* custo = F_Nota_Entrada_Detalhe_Custo_Novo) {
        F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;
        custo->LigaDados(nullptr, nullptr);
        ui::Free(custo);
    }
    // Freed here ahead of the form that owns it. With the global now null, the destructor's test
    // skips it; that test serves when this method did not run.
    if (TF_Consulta_Divergencia_Detalhe_Novo* divergencias = F_Consulta_Divergencia_Detalhe_Novo) {
        F_Consulta_Divergencia_Detalhe_Novo = nullptr;
        ui::Free(divergencias);
    }
    if (TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo* outra = F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo) {
        F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo = nullptr;
        outra->LigaDados(nullptr);
        ui::Free(outra);
    }
    if (TF_Nota_Entrada_Detalhe_Tributacao_Novo* dialogo = F_Nota_Entrada_Detalhe_Tributacao_Novo) {
        F_Nota_Entrada_Detalhe_Tributacao_Novo = nullptr;
        dialogo->LigaDados(nullptr);
        ui::Free(dialogo);
    }
    // The item screen was created first and is released last.
    if (TF_Nota_Entrada_Detalhe_Item_Novo* tela = F_Nota_Entrada_Detalhe_Item_Novo) {
        F_Nota_Entrada_Detalhe_Item_Novo = nullptr;
        tela->LigaDadosItem(nullptr);
        ui::Free(tela);
    }
}
