/*
 * Shows and edits one payable title held in the list's query: its header, values, cost
 * distribution and history tabs. The constructor builds the controls in parts, FormCreate adds the
 * companion forms and the origin choices, and LigaDados binds the header's data controls to a data
 * source. FormShow opens the title's side queries and then settles which controls are usable, in a
 * run of steps where a later one overrides an earlier one, so their order matters. Saving goes
 * through B_GravaClick to the base class. FormClose asks about unsaved data, checks distribution
 * and due date, and leaves the query without pending edits. gerou_parcela carries the news from
 * b_parcelaClick to FormClose that the list must be reset.
 */
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <cstring>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Shared pointer to the current form. The destructor clears it only when it still points to the
// instance being destroyed.
TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

// The position of an origin among the group's items (7 or 8 of them).
int posicaoOrigem(int itens, char origem) {
    // These letters must keep the order in which FormCreate fills the group. The eight-item form
    // has the extra C before O and L, so 'O' is at position 6 there and at position 5 in the
    // seven-item form.
    const char* ordem = itens == 8 ? "MTADPCOL" : "MTADPOL";
    const char* p = std::strchr(ordem, origem);
    // A letter that is not in the list gives -1, so a caller must pass one that is there or test
    // the result before using it as an index.
    return p ? int(p - ordem) : -1;
}

}  // namespace

// The order of the parts counts: the header part creates Panel1, criaAbas creates the tab sheets
// that the later parts fill, montaTela places controls that must exist by then, and the event
// handlers are connected last.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QWidget* owner) : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe")) {
    setCaption(QStringLiteral("Título Pagar Detalhe"));
    b_parcela = CriaBotao(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"),
                          QStringLiteral("Gera as parcelas do Título"));
    b_parcela->setFontColor(ui::clNavy);
    b_parcela->setFontStyle(ui::fsBold);
    b_parcela->setMinimumWidth(120);
    criaCabecalho();
    criaDocumento();
    criaDistribuicao();
    criaAbas();
    criaHistorico();
    criaOcorrencias();
    criaAnexos();
    criaConversaoAdiantamento();
    criaNotaEntrada();
    montaTela();
    ligaCabecalho();
    ligaDocumento();
    ligaDistribuicao();
    b_parcela->OnClick = [this](QObject* s) { b_parcelaClick(s); };
    resize(980, 640);
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() {
    // Another instance may have taken the global in the meantime, so it is cleared only if it is
    // this one.
    if (F_Titulo_Pagar_Detalhe == this) F_Titulo_Pagar_Detalhe = nullptr;
    // The modality form is bound to this form's rows: it goes first.
    if (modalidade_) ui::Free(modalidade_);
    // The same pattern serves four companion forms: take the pointer, null the global, then free.
    // Code that runs during the destruction then finds null and not a form that is half gone.
    TF_Titulo_Pagar_Detalhe_Custo* custo = F_Titulo_Pagar_Detalhe_Custo;
    F_Titulo_Pagar_Detalhe_Custo = nullptr;
    if (custo) ui::Free(custo);
    TF_GerarParcelasContasPagar* parcelas = F_GerarParcelasContasPagar;
    F_GerarParcelasContasPagar = nullptr;
    if (parcelas) ui::Free(parcelas);
    TF_Titulo_Pagar_Detalhe_Ocorrencia* ocorrencia = F_Titulo_Pagar_Detalhe_Ocorrencia;
    F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
    if (ocorrencia) ui::Free(ocorrencia);
    TF_Titulo_Pagar_Detalhe_Anexos* anexos = F_Titulo_Pagar_Detalhe_Anexos;
    F_Titulo_Pagar_Detalhe_Anexos = nullptr;
    if (anexos) ui::Free(anexos);
}

void TF_Titulo_Pagar_Detalhe::criaCabecalho() {
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    // Controls made by edit and texto are also noted in dadosLigados_, the list LigaDados walks. A
    // bound control created without that entry would never receive the data source.
    auto edit = [this](const QString& nome, const QString& campo) {
        auto* e = new ui::DBEdit(Panel1, nome);
        e->setDataField(campo);
        dadosLigados_.push_back(e);
        return e;
    };
    auto texto = [this](const QString& nome, const QString& campo) {
        auto* t = new ui::DBText(Panel1, nome);
        t->setDataField(campo);
        dadosLigados_.push_back(t);
        return t;
    };
    auto busca = [this](const QString& nome) { return new ui::SpeedButton(Panel1, nome, QStringLiteral("...")); };
    DBTextChave = texto(QStringLiteral("DBTextChave"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    DBEdit20 = edit(QStringLiteral("DBEdit20"), QStringLiteral("CODIGO_EMPRESA"));
    b_Empresa = busca(QStringLiteral("b_Empresa"));
    DBTextEmpresa = texto(QStringLiteral("DBTextEmpresa"), QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
    DBEdit15 = edit(QStringLiteral("DBEdit15"), QStringLiteral("CODIGO_ESPECIE"));
    B_Especie = busca(QStringLiteral("B_Especie"));
    DBTextEspecie = texto(QStringLiteral("DBTextEspecie"), QStringLiteral("DESCRICAO_ESPECIE_TITULO"));
    DBEdit1 = edit(QStringLiteral("DBEdit1"), QStringLiteral("NUMERO_TITULO"));
    DBEdit2 = edit(QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_FORNECEDOR"));
    b_Fornecedor = busca(QStringLiteral("b_Fornecedor"));
    DBTextFornecedor = texto(QStringLiteral("DBTextFornecedor"), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"));
    DBTextCNPJ = texto(QStringLiteral("DBTextCNPJ"), QStringLiteral("CGC_FORNECEDOR"));
    DBEdit13 = edit(QStringLiteral("DBEdit13"), QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    B_Local = busca(QStringLiteral("B_Local"));
    DBTextLocal = texto(QStringLiteral("DBTextLocal"), QStringLiteral("RAZAO_SOCIAL_LOCAL"));
    Label32 = new ui::Label(Panel1, QStringLiteral("Label32"), QStringLiteral("Nota Entrada"));
    Label40 = new ui::Label(Panel1, QStringLiteral("Label40"), QStringLiteral("Contrato"));
    lblDocumento = new ui::Label(Panel1, QStringLiteral("lblDocumento"), QStringLiteral("Documento"));
    // The contract, document and entry invoice controls start hidden; which of them appear depends
    // on the title's origin.
    Label40->hide();
    lblDocumento->hide();
    Label32->hide();
    DBEdit18 = edit(QStringLiteral("DBEdit18"), QStringLiteral("ID_CONTRATO"));
    B_Contrato = busca(QStringLiteral("B_Contrato"));
    DBEdit18->hide();
    B_Contrato->hide();
    dbdtDocumento = edit(QStringLiteral("dbdtDocumento"), QStringLiteral("DOCUMENTO"));
    b_Matricula = busca(QStringLiteral("b_Matricula"));
    dbdtDocumento->hide();
    b_Matricula->hide();
    // The group is created without choices, since they depend on a configuration value that
    // FormCreate reads. It is added to dadosLigados_ by hand because it does not come from the two
    // helpers above.
    RG_Origem = new ui::DBRadioGroup(Panel1, QStringLiteral("RG_Origem"), QStringLiteral("Origem"));
    RG_Origem->setDataField(QStringLiteral("ORIGEM"));
    RG_Origem->setColumns(4);
    dadosLigados_.push_back(RG_Origem);
}

void TF_Titulo_Pagar_Detalhe::criaAbas() {
    // Each row pairs the address of the member to fill with the sheet's name and caption. The rows
    // are also the order in which the sheets are created on PageControl1, which must therefore
    // exist already.
    const std::pair<ui::TabSheet**, std::pair<const char*, const char*>> abas[] = {
        {&tbFavorecido, {"tbFavorecido", "Favorecido"}},
        {&TabSheet4, {"TabSheet4", "Modalidade Pagamento"}},
        {&TabSheet3, {"TabSheet3", "Histórico Pagamento"}},
        {&TabSheet5, {"TabSheet5", "Ocorrências"}},
        {&tabAnexos, {"tabAnexos", "Anexos"}},
        {&TabSheet6, {"TabSheet6", "Nota Entrada"}},
        {&TabSheet7, {"TabSheet7", "Histórico Cancelamento PagFor"}},
        {&tbs_Conversao, {"tbs_Conversao", "Conversão"}},
        {&tabTitulosAdiantamento, {"tabTitulosAdiantamento", "Títulos de Adiantamento"}},
        {&tbHistoricoCancelamentoBaixa, {"tbHistoricoCancelamentoBaixa", "Hist. Cancelamento Baixa"}},
        {&tbsHistoricoAprovacao, {"tbsHistoricoAprovacao", "Histórico Aprovação"}},
    };
    for (const auto& [aba, nomes] : abas) {
        const QString legenda = QString::fromUtf8(nomes.second);
        *aba = new ui::TabSheet(PageControl1, QLatin1String(nomes.first), legenda);
        // These two sheets are filled at once, by builders that take the new sheet as their
        // argument.
        if (*aba == TabSheet4 || *aba == tbFavorecido) {
            if (*aba == TabSheet4) criaModalidades(TabSheet4);
            else criaFavorecido(tbFavorecido);
            continue;
        }
        // The history and attachment tabs are built by their own parts.
        if (aba == &TabSheet3 || aba == &TabSheet5 || aba == &tabAnexos || aba == &TabSheet7 || aba == &tbHistoricoCancelamentoBaixa
            || aba == &tbsHistoricoAprovacao || aba == &tbs_Conversao || aba == &tabTitulosAdiantamento || aba == &TabSheet6)
            continue;
        auto* l = new QVBoxLayout(*aba);
        auto* b = new ui::SpeedButton(*aba, QLatin1String(nomes.first) + QStringLiteral("_Indisponivel"), legenda);
        b->OnClick = [legenda](QObject*) {
            ui::MessageDlg(QStringLiteral("%1: não disponível nesta versão do sistema.").arg(legenda), ui::mtInformation, ui::mbOK);
        };
        l->addWidget(b);
        l->addStretch(1);
    }
}

// Grid columns are label, edit, search button, description and origin group. The seven calls of
// poe fill rows 0 to 6, which is why RG_Origem spans seven rows from row 0, and the contract and
// document controls share row 7. Adding a row means changing that span too.
void TF_Titulo_Pagar_Detalhe::montaTela() {
    auto* g = new QGridLayout(Panel1);
    g->setContentsMargins(6, 4, 6, 4);
    int linha = 0;
    auto poe = [&](const char* rotulo, QWidget* edit, QWidget* botao, QWidget* descricao) {
        g->addWidget(new ui::Label(Panel1, {}, QString::fromUtf8(rotulo)), linha, 0);
        g->addWidget(edit, linha, 1);
        if (botao) g->addWidget(botao, linha, 2);
        if (descricao) g->addWidget(descricao, linha, 3);
        ++linha;
    };
    poe("Chave", DBTextChave, nullptr, nullptr);
    poe("Empresa", DBEdit20, b_Empresa, DBTextEmpresa);
    poe("Espécie", DBEdit15, B_Especie, DBTextEspecie);
    poe("Número", DBEdit1, nullptr, nullptr);
    poe("Fornecedor", DBEdit2, b_Fornecedor, DBTextFornecedor);
    poe("CNPJ", DBTextCNPJ, nullptr, nullptr);
    poe("Local", DBEdit13, B_Local, DBTextLocal);
    // Hidden widgets take no room in a Qt layout, so this row shows just the controls that fit the
    // title's origin.
    g->addWidget(Label40, linha, 0);
    g->addWidget(DBEdit18, linha, 1);
    g->addWidget(B_Contrato, linha, 2);
    auto* documento = new QHBoxLayout;
    documento->addWidget(lblDocumento);
    documento->addWidget(dbdtDocumento);
    documento->addWidget(b_Matricula);
    documento->addStretch(1);
    documento->addWidget(Label32);
    g->addLayout(documento, linha, 3);
    g->addWidget(RG_Origem, 0, 4, 7, 1);
    // The description column takes the spare width, so long company and supplier names have room
    // while the code edits keep their fixed size.
    g->setColumnStretch(3, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit20, DBEdit15, DBEdit2, DBEdit13}) w->setFixedWidth(80);
    DBEdit1->setFixedWidth(160);
    Corpo->addWidget(Panel1);
    Corpo->addWidget(PageControl1, 1);
}

// The cast passes over any entry that is not a data control, so the list can hold plain widgets
// without harm.
void TF_Titulo_Pagar_Detalhe::LigaDados(db::DataSource* DS) {
    for (QWidget* w : dadosLigados_)
        if (auto* c = dynamic_cast<ui::DBControl*>(w)) c->setDataSource(DS);
}

void TF_Titulo_Pagar_Detalhe::FormCreate(QObject* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    // Set to true in FormClose when the user declines to save.
    nao_gravou = false;
    // The companion forms are shared through globals, so each is created only when none exists
    // yet. The destructor of this form frees them.
    if (!F_Titulo_Pagar_Detalhe_Custo) F_Titulo_Pagar_Detalhe_Custo = ui::CreateForm<TF_Titulo_Pagar_Detalhe_Custo>();
    if (!F_GerarParcelasContasPagar) F_GerarParcelasContasPagar = ui::CreateForm<TF_GerarParcelasContasPagar>();
    if (!F_Titulo_Pagar_Detalhe_Ocorrencia) F_Titulo_Pagar_Detalhe_Ocorrencia = ui::CreateForm<TF_Titulo_Pagar_Detalhe_Ocorrencia>();
    if (!F_Titulo_Pagar_Detalhe_Anexos) F_Titulo_Pagar_Detalhe_Anexos = ui::CreateForm<TF_Titulo_Pagar_Detalhe_Anexos>();
    // The file's content goes with the attachment's save, once its row is written.
    F_Titulo_Pagar_Detalhe_Anexos->OnCommit = [this](bool exclusao) {
        if (!exclusao) Q_TituloPagarAnexosAfterPost(*Q_TituloPagarAnexos);
    };
    // A missing setting counts as off; the academic origin is offered only when the value is
    // exactly 1.
    const db::Variant academico = BuscaConfiguracao(QStringLiteral("utiliza_academico"));
    // Captions and stored letters are parallel lists: the item at a position writes the letter at
    // the same position to ORIGEM. A new origin has to go into both, and into the strings of
    // posicaoOrigem.
    QStringList itens = {QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"), QStringLiteral("Adiantamento"),
                         QStringLiteral("Outras Despesas"),   QStringLiteral("Previsões")};
    QStringList valores = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("P")};
    if (!core::VarIsNull(academico) && core::VarToFloat(academico) == 1) {
        itens << QStringLiteral("Acadêmico");
        valores << QStringLiteral("C");
    }
    // Payroll must stay last, because FormShow disables it as item n - 1.
    itens << QStringLiteral("Conversão") << QStringLiteral("Folha Pagamento");
    valores << QStringLiteral("O") << QStringLiteral("L");
    RG_Origem->setItems(itens);
    RG_Origem->setValues(valores);
    // Advance titles are not created by hand.
    RG_Origem->setItemEnabled(2, false);
}


// Fails with a readable message when no table is attached. Code that has to cope with a missing
// table tests MainTable itself, as emEdicao and FormShow do.
db::Query& TF_Titulo_Pagar_Detalhe::titulo() const {
    if (!MainTable) throw core::Exception(QStringLiteral("Título a pagar não disponível."));
    return *MainTable;
}

db::Field& TF_Titulo_Pagar_Detalhe::campo(const char* nome) const { return titulo().FieldByName(QLatin1String(nome)); }

// False also when there is no table, so it can be called before one is attached.
bool TF_Titulo_Pagar_Detalhe::emEdicao() const {
    return MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

// The list form holds the rule for the emission date; without that form or without a table the
// date is disabled. FormShow calls this after its other enabling steps, so the answer given here
// replaces theirs.
void TF_Titulo_Pagar_Detalhe::AjustaDataEmissao() {
    const bool habilita = F_Titulo_Pagar && MainTable && F_Titulo_Pagar->habilitarDataEmissao(*MainTable);
    DBDateEdit1->setEnabled(habilita);
    DBDateEdit1->setColor(habilita ? ui::clWindow : ui::clBtnFace);
}

namespace {

// The company edit by the replication switch.
void empresaPorReplicacao(TF_Titulo_Pagar_Detalhe& d) {
    // With data replication on, the company can be neither typed nor searched for. Both steps that
    // change the header in bulk call this again, to restore that rule.
    const bool replica = consultas::ConfiguracaoLigada("utiliza_replicacao_dados");
    d.DBEdit20->setEnabled(!replica);
    d.DBEdit20->setReadOnly(replica);
    d.b_Empresa->setEnabled(!replica);
}

void habilita(std::initializer_list<QWidget*> controles, bool sim) {
    for (QWidget* w : controles) w->setEnabled(sim);
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle() {
    // When the entry invoice form exists, the origin group's read-only state and the showing of
    // the New button are left as they are.
    const bool semNota = F_Nota_Entrada_Detalhe_Novo == nullptr;
    std::initializer_list<QWidget*> encargos = {DBEdit4, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10,
                                                DBEdit11, DBEdit14, b_indice, b_Banco, dbEdtTaxaBoleto};
    // AtivaOuDesativa true means an editable title: this branch opens everything and returns. What
    // follows is the locked case.
    if (AtivaOuDesativa) {
        empresaPorReplicacao(*this);
        habilita({DBEdit13, B_Local}, true);
        if (semNota) {
            RG_Origem->setReadOnly(false);
            B_Novo->setVisible(true);
            Novo1->setEnabled(true);
        }
        habilita({b_parcela, b_adiciona, b_modifica, b_exclui, DBEdit1, b_Matricula}, true);
        for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui1}) m->setEnabled(true);
        habilita(encargos, true);
        DBMemo1->setReadOnly(false);
        DBMemo2->setReadOnly(false);
        return;
    }
    habilita({DBEdit13, B_Local}, false);
    if (semNota) RG_Origem->setReadOnly(true);
    // Generating instalments stays available on a locked title; b_parcelaClick then skips the
    // save.
    b_parcela->setEnabled(true);
    // The distribution has a right of its own, altera_distribuicao, which FormShow reads for the
    // current user once a title is approved.
    habilita({b_adiciona, b_modifica, b_exclui}, altera_distribuicao);
    for (ui::MenuItem* m : {Novo1, Adiciona1, Modifica1, Exclui1}) m->setEnabled(false);
    B_Novo->setEnabled(false);
    habilita(encargos, false);
    // A title that may not be changed: the lock of its company decides what stays editable.
    bool permite = false;
    // Permission needs the list form, its lock query open with a row, and a nonzero
    // ALTERA_TITULO_PAGAR. If one of these is missing the title stays closed.
    if (F_Titulo_Pagar) {
        db::Query* q = F_Titulo_Pagar->Q_BloqueiaAlteracaoTitulo;
        permite = q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("ALTERA_TITULO_PAGAR")).AsFloat() != 0;
    }
    empresaPorReplicacao(*this);
    habilita({DBEdit15, B_Especie, DBEdit2, b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit7, AdrockDBCalcEdit4, DBComboBox1,
              DBDateEdit4, DBEdit1, b_Matricula},
             permite);
    // The emission date is only ever switched off here; switching it on is left to
    // AjustaDataEmissao.
    if (!permite) DBDateEdit1->setEnabled(false);
    DBComboBox1->setColor(permite ? ui::clWindow : ui::clMenu);
    DBMemo1->setReadOnly(!permite);
    DBMemo2->setReadOnly(true);
}

// Controls are set by approval, then by AtivaDesativaControle, then by origin, list state and
// invoice state. Each step assumes that the ones before it have run, so moving one changes which
// rule wins.
void TF_Titulo_Pagar_Detalhe::FormShow(QObject* Sender) {
    db::Query* q = MainTable;
    const bool temLinha = q && q->Active() && !q->IsEmpty();
    // An inserted title may sit in an otherwise empty query, so the insert state is tested as well
    // as the row. Without a title the key is 0, and the side queries are opened with that.
    const double chave = temLinha || (q && q->State() == db::DataSetState::Insert)
                             ? q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat()
                             : 0;
    const bool semNota = F_Nota_Entrada_Detalhe_Novo == nullptr;
    // The state on entry is kept, and the branches below use this copy, not the state at the
    // moment they run.
    const auto estado = q ? q->State() : db::DataSetState::Inactive;
    const bool emEdicaoAgora = estado == db::DataSetState::Edit || estado == db::DataSetState::Insert;
    Q_Total->Close();
    Q_Total->ParamByName(QStringLiteral("Chave")).setAsFloat(chave);
    Q_Total->Open();
    const QString origemLista = q ? q->FieldByName(QStringLiteral("ORIGEM")).AsString() : QString();
    ajustaNotaEntrada(origemLista == QLatin1String("A"));
    const db::Variant calculo = BuscaConfiguracao(QStringLiteral("CALCULO_FATURAMENTO"));
    const bool metodoC = core::VarToStr(calculo) == QLatin1String("METODO_C");
    Label6->setCaption(metodoC ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    // Picks the first enabled control in this order, with the species edit as the fallback. It is
    // set before the base class's FormShow runs.
    FirstTabField = RG_Origem->isEnabled() ? static_cast<QWidget*>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget*>(DBEdit20)
                                            : static_cast<QWidget*>(DBEdit15);
    TF_DetailGrid2::FormShow(Sender);
    const db::Variant unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado"));
    // A missing setting becomes 0. The value 1 shows Panel12 and names the third grid column as
    // the accounting account.
    plano_contas_unificado = core::VarIsNull(unificado) ? 0 : int(core::VarToFloat(unificado));
    PageControl1->setActivePage(TabSheet1);
    // Everything below reads the title's fields, so it needs a table.
    if (!q) return;
    // The other amounts take over the display format of VALOR, so they show the same number of
    // decimals.
    const QString formato = campo("VALOR").DisplayFormat();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO"})
        campo(c).setDisplayFormat(formato);
    {
        const db::Variant nacional = BuscaConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
        const db::Variant estrangeira = BuscaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"));
        const db::Field& indice = campo("CODIGO_INDICE");
        // The rate is shown only for an index that is filled in and is neither the national
        // currency nor the first foreign one. A currency that is not configured excludes nothing:
        // with both missing, any filled index shows the rate.
        const bool cotacao = !indice.IsNull() && (core::VarIsNull(nacional) || indice.AsFloat() != core::VarToFloat(nacional))
                             && (core::VarIsNull(estrangeira) || indice.AsFloat() != core::VarToFloat(estrangeira));
        Label45->setVisible(cotacao);
        DBText28->setVisible(cotacao);
    }
    reabreCustos();
    Q_NotaEntrada->Close();
    Q_NotaEntrada->Open();
    Q_TipoBaixa->Close();
    Q_TipoBaixa->ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
    Q_TipoBaixa->Open();
    abreHistoricos(chave);
    MostraMoedasResumo();
    abreConversaoAdiantamento(chave);
    // A title being edited without an origin gets M. The edit state is required because a field
    // can be written only then, and this comes before origem is read below so that the later steps
    // see the M.
    if (emEdicaoAgora && campo("ORIGEM").AsString().isEmpty()) campo("ORIGEM").setAsString(QStringLiteral("M"));
    const db::Variant cheque = db::selectValue(q->database().connection(),
                                               QStringLiteral("SELECT /*PRG #4044*/ pedido_cheque FROM PALUN_FIN.TITULO_PAGAR\n"
                                                              " WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo"),
                                               {chave});
    if (!core::VarIsNull(cheque) && core::VarToFloat(cheque) == 1)
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"), ui::mtInformation, ui::mbOK);

    const QString origem = campo("ORIGEM").AsString();
    // These are the three origins for which the entry invoice label and tab are shown.
    const bool origemNota = origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
    std::initializer_list<QWidget*> cabecalho = {DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice,
                                                 DBEdit7, DBEdit2, b_Fornecedor};
    // A new title opens its whole header whatever the approval setting. An existing one goes
    // through the approval rules, and with approval switched off neither branch applies.
    if (estado == db::DataSetState::Insert) {
        if (semNota) RG_Origem->setEnabled(true);
        habilita(cabecalho, true);
        habilita({DBEdit20, b_Empresa}, true);
        Label32->setVisible(origemNota);
        TabSheet6->setTabVisible(origemNota);
    } else if (consultas::ConfiguracaoLigada("APROVACAO_PAGAMENTO")) {
        const QString situacao = campo("SITUACAO_APROVACAO").AsString();
        // Both A and V count as approved; any other value, an empty one included, leaves the
        // header open.
        const bool aprovado = situacao == QLatin1String("A") || situacao == QLatin1String("V");
        if (!aprovado) {
            if (semNota) RG_Origem->setEnabled(true);
            habilita(cabecalho, true);
            habilita({AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4}, true);
            DBComboBox1->setColor(ui::clWindow);
            Label32->setVisible(origemNota);
            TabSheet6->setTabVisible(origemNota);
        } else if (origem != QLatin1String("P")) {
            habilita({DBEdit13, B_Local, DBEdit15, B_Especie, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7,
                      DBEdit2, b_Fornecedor, AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4},
                     false);
            if (semNota) RG_Origem->setEnabled(false);
            DBEdit1->setEnabled(true);
            TabSheet6->setTabVisible(true);
            DBMemo1->setReadOnly(false);
            DBMemo2->setReadOnly(false);
            DBComboBox1->setColor(ui::clMenu);
        } else {
            if (semNota) RG_Origem->setEnabled(true);
            habilita({DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7}, true);
            TabSheet6->setTabVisible(false);
        }
        // The branches above may have touched the company controls, so the replication rule is
        // applied again.
        empresaPorReplicacao(*this);
        if (aprovado) {
            // USER is the Oracle name of the session's user. If that user has no employee row,
            // altera_distribuicao keeps the value it had.
            consultas::Consulta f(QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM PALUN_RH.FUNCIONARIO\nWHERE USERNAME = USER"));
            f.Open();
            if (!f.IsEmpty()) {
                altera_distribuicao = f.Fields(0).AsFloat() != 0;
                habilita({b_adiciona, b_modifica, b_exclui}, altera_distribuicao);
            }
        }
    }
    // Starts each showing at 0; b_parcelaClick sets it to 1.
    gerou_parcela = 0;
    if (F_Nota_Entrada_Detalhe_Novo) {
        const QString flag = F_Nota_Entrada_Detalhe_Novo->flag;
        // An added title for which the invoice form supplies no due date starts with both due
        // dates empty, so the user has to enter them.
        if (flag == QLatin1String("Adiciona") && F_Nota_Entrada_Detalhe_Novo->InsereDataVencimentoTitulo.isEmpty() && emEdicaoAgora) {
            campo("DATA_VENCIMENTO_ORIGINAL").Clear();
            campo("DATA_VENCIMENTO").Clear();
        }
        if (flag == QLatin1String("Adiciona") || flag == QLatin1String("AdicionaImpostoRetido")) {
            // The exit handlers are run by hand, since the codes were not typed here and no focus
            // leaves these fields.
            DBEdit13Exit(DBEdit13);
            DBEdit20Exit(DBEdit20);
            if (DBDateEdit2->CanFocus()) FocaControle(DBDateEdit2);
        }
    }
    // Runs after the approval branches and overrides them wherever both set the same control. The
    // steps below then narrow or reopen single controls.
    AtivaDesativaControle();
    if (DBEdit4->isEnabled()) {
        // A title with payments keeps its currency.
        const bool pago = !db::selectValue(q->database().connection(),
                                           QStringLiteral("SELECT 1 FROM PALUN_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {chave})
                               .isNull();
        habilita({DBEdit4, b_indice}, !pago);
        DBEdit4->setColor(pago ? ui::clBtnFace : ui::clWindow);
    }
    // Repeated on purpose: AtivaDesativaControle has just applied the replication rule, which can
    // close the company again, and a new title needs it open.
    if (estado == db::DataSetState::Insert) {
        habilita({DBEdit20, b_Empresa}, true);
        DBEdit20->setReadOnly(false);
    }
    SugereEmpresaLocal();
    Panel12->setVisible(plano_contas_unificado == 1);
    DBGrid2->Columns(2).setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    const int n = int(RG_Origem->Items().size());
    // All origins are enabled first, which clears what an earlier title left disabled; the
    // exceptions follow.
    for (int i = 0; i < n; ++i) RG_Origem->setItemEnabled(i, true);
    // Conversion can be chosen by no other title, and a title that has it cannot leave it, because
    // then the whole group is closed.
    if (origem != QLatin1String("O")) RG_Origem->setItemEnabled(posicaoOrigem(n, 'O'), false);
    else RG_Origem->setEnabled(false);
    // The last item is payroll, in the seven-item group as well as in the eight-item one, so it
    // cannot be picked while editing.
    if (emEdicaoAgora) RG_Origem->setItemEnabled(n - 1, false);
    // A payroll title is closed in the header and on the first page, with the second memo as the
    // one field reopened.
    if (origem == QLatin1String("L")) {
        HabilitaControles(Panel1, false);
        HabilitaControles(TabSheet1, false);
        DBMemo2->setEnabled(true);
        DBMemo2->setReadOnly(false);
    }
    AtualizaFechamentoCambio();
    // The loop above enabled every item again, so the advance origin has to be closed once more.
    RG_Origem->setItemEnabled(2, false);
    if (origem == QLatin1String("A")) habilita({RG_Origem, DBEdit2, b_Fornecedor, b_parcela}, false);
    desabilita_origem_avulso();
    // Applies to an existing title opened for change from a visible list: identification, dates,
    // currency and values are closed even if a step above opened them.
    if (estado == db::DataSetState::Edit && F_Titulo_Pagar && F_Titulo_Pagar->isVisible()) {
        habilita({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBEdit2, b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit4,
                  b_indice, DBEdit7, DBEdit11, RG_Origem, AdrockDBCalcEdit4, DBDateEdit4},
                 false);
    }
    // A closed entry invoice, or a link to an entry's taxation, closes the header and all tabs and
    // then reopens the button that changes a cost line. With the invoice closed the second value
    // edit and the combo stay shut too; otherwise both memos are reopened.
    if (v_nota_entrada_fechado || !campo("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull()) {
        HabilitaControles(Panel1, false);
        HabilitaControles(PageControl1, false);
        b_modifica->setEnabled(true);
        habilita({b_adiciona, b_parcela, b_exclui}, false);
        if (v_nota_entrada_fechado) habilita({AdrockDBCalcEdit4, DBComboBox1}, false);
        else {
            DBMemo1->setEnabled(true);
            DBMemo2->setEnabled(true);
        }
    }
    habilita_origem_previsao();
    const bool contrato = origem == QLatin1String("T");
    // The condition comes down to this: the New button is visible unless the origin is a contract.
    B_Novo->setVisible(!contrato && B_Novo->isVisible() ? true : !contrato);
    if (contrato) {
        B_Novo->setEnabled(false);
        Novo1->setVisible(false);
        Novo1->setEnabled(false);
    }
    // For origin M the company and supplier are closed, and this also wins over the opening done
    // above for a new title.
    if (origem == QLatin1String("M")) habilita({DBEdit20, b_Empresa, DBEdit2, b_Fornecedor}, false);
    // The colours are taken from the final enabled state, so this has to follow every step that
    // enables or disables these edits.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit20, DBEdit15, DBEdit1, DBEdit7, DBEdit2, DBEdit4, DBDateEdit1, DBDateEdit2,
                                                      DBDateEdit3})
        if (auto* c = ui::controlOf(w)) c->setColor(w->isEnabled() ? ui::clWindow : ui::clBtnFace);
    AjustaDataEmissao();
    // Called directly, because showing the form does not by itself change the origin.
    RG_OrigemChange(RG_Origem);
}

// ---- saving and closing

void TF_Titulo_Pagar_Detalhe::Gravar(db::Query& Tabela) {
    // Post moves the typed values into the cached updates, ApplyUpdates sends them to the database
    // and CommitUpdates clears the cache. The row then goes back into edit, so the user can carry
    // on with the same title.
    try {
        if (Tabela.State() == db::DataSetState::Edit || Tabela.State() == db::DataSetState::Insert) Tabela.Post();
        Tabela.ApplyUpdates();
        Tabela.CommitUpdates();
        Tabela.Edit();
    } catch (...) {
        // After a failure the row returns to edit so that the user can correct it. An error from
        // that attempt is swallowed, because the first one is what the caller must see.
        try {
            if (Tabela.State() != db::DataSetState::Edit && Tabela.State() != db::DataSetState::Insert) Tabela.Edit();
        } catch (...) {
        }
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick(QObject* Sender) {
    // A number made only of blanks counts as empty. Abort stops the save by a silent exception
    // after the message, so the base class's save is not reached.
    if (campo("NUMERO_TITULO").AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (campo("CODIGO_ESPECIE").AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    // The title is put into edit before the base class's save runs, if it was only being viewed.
    if (!emEdicao()) titulo().Edit();
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick(QObject* Sender) {
    // The current title's costs and apportionment are dealt with before moving on. Verifica_Rateio
    // can abort, and then no new title is started.
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (!emEdicao()) titulo().Edit();
    TF_DetailGrid2::B_NovoClick(Sender);
    b_parcela->setEnabled(true);
    if (B_Novo->isEnabled() && RG_Origem->CanFocus()) FocaControle(RG_Origem);
    // The previous title may have left these controls closed, so they are opened for the new one.
    habilita({DBEdit20, b_Empresa, AdrockDBCalcEdit4, DBDateEdit4, DBMemo1, DBMemo2}, true);
    DBEdit20->setReadOnly(false);
    DBEdit20->setColor(ui::clWindow);
}

void TF_Titulo_Pagar_Detalhe::FormClose(QObject*, ui::TCloseAction& Action) {
    db::Query* q = MainTable;
    // Covers both kinds of unsaved work: changes already posted to the cache, and changes still in
    // the row's edit buffer.
    const bool pendente = [q] { return q && (q->UpdatesPending() || RegistroAlterado(q)); }();
    if (pendente && !NO_Update && q->CachedUpdates()) {
        switch (ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation, ui::mbYesNoCancel)) {
        case ui::mrYes: Grava(); break;
        // Declining discards the changes and goes on closing. Only the cancel answer keeps the
        // form open, by way of caNone.
        case ui::mrNo:
            Cancela();
            nao_gravou = true;
            break;
        default: Action = ui::caNone; return;
        }
    }
    // Distribution and due date are checked only for a title that could be edited. A locked one
    // can be closed whatever its data.
    if (AtivaOuDesativa && q) {
        // When the entry invoice form exists, the apportionment is not checked at this point.
        if (!F_Nota_Entrada_Detalhe_Novo) {
            try {
                Verifica_Rateio();
            } catch (const core::EAbort&) {
                Action = ui::caNone;  // the message has been shown; the form stays open
                return;
            }
        }
        // b_parcelaClick narrowed the list's query to a single key. The filters go back to open
        // titles of all companies, with no search text, and the search is run again, so the list
        // does not stay on that one title.
        if (gerou_parcela == 1 && F_Titulo_Pagar) {
            TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
            lista.Q_TituloPagar->Close();
            lista.Q_TituloPagar->ParamByName(QStringLiteral("CHAVE")).setAsFloat(0);
            lista.Combo_Empresa->setKeyValue(0);
            lista.CB_Abertos->setChecked(true);
            lista.CB_Liquidados->setChecked(false);
            lista.CB_Vencidos->setChecked(false);
            lista.ComboBox1->setItemIndex(0);
            lista.ComboBox1Change(lista.ComboBox1);
            lista.ComboBox2->setItemIndex(0);
            lista.Word_Search->clear();
            lista.B_PesquisaClick(lista.B_Pesquisa);
            // The search has reopened the list, so the table is read again before it is used
            // below.
            q = MainTable;
        }
        if (q->Active() && !q->IsEmpty()) {
            // TRUNC drops the time of day, so the difference is in whole days: issued on 10 March
            // and due on 25 March gives 15. The minimum comes from the parameters of the local
            // company, and no row means no minimum.
            consultas::Consulta p(QStringLiteral("select /*PRG #4044*/ dias_minimo_vencimento,\n"
                                           "       trunc(:data_vencimento) - trunc(:data_emissao) dias\n"
                                           "  from palun_fin.parametros where codigo_empresa = :empresa"));
            p.ParamByName(QStringLiteral("empresa")).setValue(campo("CODIGO_EMPRESA_LOCAL").Value());
            p.ParamByName(QStringLiteral("data_vencimento")).setValue(campo("DATA_VENCIMENTO").Value());
            p.ParamByName(QStringLiteral("data_emissao")).setValue(campo("DATA_EMISSAO").Value());
            p.Open();
            double minimo = p.IsEmpty() ? 0 : p.Fields(0).AsFloat();
            const double dias = p.IsEmpty() ? 0 : p.Fields(1).AsFloat();
            if (q->UpdatesPending() || RegistroAlterado(q)) {
                // The cost lines' commitments can carry a minimum of their own, and it replaces
                // the company's. Several lines give the smallest, so 10 and 20 give 10. The -1
                // means none was found, while a 0 does replace the company's value and so switches
                // the check off.
                const db::Variant empenho = db::selectValue(
                    q->database().connection(),
                    QStringLiteral("select /*PRG #4044*/ nvl(min(e.dias_minimo_vencimento),-1) dias_minimo_vencimento\n"
                                   "  from palun_fin.custo_titulo_pagar c, palun_fin.parametros_empenho e, palun_fin.parametros p,\n"
                                   "       palun_fin.titulo_pagar t\n"
                                   " where c.sequencial_titulo_pagar = t.sequencial_titulo_pagar\n"
                                   "   and t.sequencial_titulo_pagar = :sequencial\n"
                                   "   and p.codigo_empresa = t.codigo_empresa\n"
                                   "   and p.id_parametro = e.id_parametro\n"
                                   "   and c.codigo_empenho = e.codigo_empenho"),
                    {campo("SEQUENCIAL_TITULO_PAGAR").Value()});
                if (!core::VarIsNull(empenho) && core::VarToFloat(empenho) >= 0) minimo = core::VarToFloat(empenho);
            }
            // A term equal to the minimum is accepted: with a minimum of 30, 30 days pass and 29
            // do not.
            if (minimo > 0 && dias < minimo) {
                // A title that resulted from a conversion is exempt from the minimum term.
                const bool conversao = !db::selectValue(q->database().connection(),
                                                        QStringLiteral("SELECT /*PRG #4044*/ t.sequencial_conversao\n"
                                                                       "  FROM palun_fin.item_conversao_pagar t\n"
                                                                       " WHERE t.sequencial_titulo_destino = :sequencial_titulo_pagar"),
                                                        {campo("SEQUENCIAL_TITULO_PAGAR").Value()})
                                            .isNull();
                if (!conversao && !RegistroAlterado(q)) {
                    ui::MessageDlg(QStringLiteral("O prazo de vencimento deve ser maior que ") + core::FloatToStr(minimo)
                                       + QStringLiteral(" dias!"),
                                   ui::mtInformation, ui::mbOK);
                    PageControl1->setActivePage(TabSheet1);
                    if (DBDateEdit2->CanFocus()) FocaControle(DBDateEdit2);
                    Action = ui::caNone;
                    return;
                }
            }
        }
    }
    // The next showing starts from enabled controls.
    HabilitaControles(Panel1, true);
    HabilitaControles(TabSheet1, true);
    RG_Origem->setEnabled(true);
    // A close without saving leaves nothing pending in the list's query, asked or not.
    if (q && q->Active()) {
        // Cancel drops what is still in the edit buffer and CancelUpdates what was posted but not
        // applied. After a save through Gravar the row is back in edit, so Cancel just ends that
        // state and the stored data remains.
        if (emEdicao()) q->Cancel();
        if (q->UpdatesPending()) q->CancelUpdates();
    }
}

void TF_Titulo_Pagar_Detalhe::b_parcelaClick(QObject*) {
    // Instalments are divided from the title's value, so a title without one is sent back to that
    // field.
    if (campo("VALOR").IsNull()) {
        ui::MessageDlg(QStringLiteral("Valor deve ser digitado !"), ui::mtError, ui::mbOK);
        if (DBEdit4->CanFocus()) FocaControle(DBEdit4);
        return;
    }
    GeraCustoTituloPagar();
    // The title is saved before the instalment form opens, but only if it may be changed, has no
    // settlement date and is being edited.
    if (AtivaOuDesativa && campo("DATA_BAIXA").IsNull() && emEdicao()) Grava();
    TF_GerarParcelasContasPagar& parcelas = *F_GerarParcelasContasPagar;
    parcelas.Edit1->setText(QStringLiteral("1"));
    parcelas.Label7->setCaption(core::FormatFloat(QStringLiteral("##,###,##0.00"), campo("VALOR").AsFloat()));
    const db::Field& original = campo("DATA_VENCIMENTO_ORIGINAL");
    // An empty due date is passed on as an invalid QDate, which leaves the choice to the user.
    parcelas.cxDateEdit1->setDate(original.IsNull() ? QDate() : original.AsDateTime().toDate());
    parcelas.AdrockRadioGroup1->setItemIndex(2);
    parcelas.ShowModal();
    // If the instalment form reports a new key, the list is reopened on that title; a 0 keeps the
    // current one. The key is read before the query is closed below.
    const double chave = parcelas.v_new_sequencial != 0 ? parcelas.v_new_sequencial : campo("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    if (F_Titulo_Pagar) {
        TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
        db::Query& q = *lista.Q_TituloPagar;
        q.Close();
        // A search may have altered the statement, so the list's main one is put back when there
        // is one.
        if (!lista.GetSQLPrincipal().isEmpty()) q.SQL().setText(lista.GetSQLPrincipal());
        // With company 0 and all three status switches at S, the key alone decides which title
        // comes back, whether it is open, settled or overdue.
        q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        q.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
        q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.ParamByName(QLatin1String(p)).setAsString(QStringLiteral("S"));
        q.Open();
        // An empty result has no row to edit, so the query is then left just open.
        if (!q.IsEmpty()) q.Edit();
    }
    reabreCustos();
    PageControl1->setActivePage(TabSheet1);
    if (DBDateEdit2->CanFocus()) FocaControle(DBDateEdit2);
    // Set whether or not instalments were created, because the list's query has been narrowed to
    // one key in either case. FormClose relies on this to reset the list.
    gerou_parcela = 1;
}
