#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QVBoxLayout>

TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

const QString kQTotal = QStringLiteral(
    "SELECT /*PRG #4044*/ T.VALOR VALOR_ADIANTAMENTO\n"
    "  FROM PALUN_FIN.TITULO_PAGAR T\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND T.ORIGEM = 'A'");

}  // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QWidget* owner) : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe")) {
    setCaption(QStringLiteral("Título Pagar Detalhe"));
    q_total_ = std::make_unique<db::Query>(QStringLiteral("Q_Total"));
    Q_Total = q_total_.get();
    Q_Total->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Total->SQL().setText(kQTotal);
    b_parcela = CriaBotao(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"),
                          QStringLiteral("Gera as parcelas do Título"));
    b_parcela->setFontColor(ui::clNavy);
    b_parcela->setFontStyle(ui::fsBold);
    b_parcela->setMinimumWidth(120);
    criaCabecalho();
    criaDocumento();
    criaAbas();
    montaTela();
    resize(900, 600);
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() {
    if (F_Titulo_Pagar_Detalhe == this) F_Titulo_Pagar_Detalhe = nullptr;
}

void TF_Titulo_Pagar_Detalhe::criaCabecalho() {
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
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
    DBEdit18 = edit(QStringLiteral("DBEdit18"), QStringLiteral("ID_CONTRATO"));
    B_Contrato = busca(QStringLiteral("B_Contrato"));
    DBEdit18->hide();
    B_Contrato->hide();
    dbdtDocumento = edit(QStringLiteral("dbdtDocumento"), QStringLiteral("DOCUMENTO"));
    b_Matricula = busca(QStringLiteral("b_Matricula"));
    dbdtDocumento->hide();
    b_Matricula->hide();
    RG_Origem = new ui::DBRadioGroup(Panel1, QStringLiteral("RG_Origem"), QStringLiteral("Origem"));
    RG_Origem->setDataField(QStringLiteral("ORIGEM"));
    RG_Origem->setColumns(4);
    dadosLigados_.push_back(RG_Origem);
}

void TF_Titulo_Pagar_Detalhe::criaDocumento() {
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Documento"));
    auto data = [this](const QString& nome, const QString& campo) {
        auto* e = new ui::DBDateEdit(TabSheet1, nome);
        e->setDataField(campo);
        dadosLigados_.push_back(e);
        return e;
    };
    auto edit = [this](const QString& nome, const QString& campo) {
        auto* e = new ui::DBEdit(TabSheet1, nome);
        e->setDataField(campo);
        dadosLigados_.push_back(e);
        return e;
    };
    DBDateEdit1 = data(QStringLiteral("DBDateEdit1"), QStringLiteral("DATA_EMISSAO"));
    DBDateEdit2 = data(QStringLiteral("DBDateEdit2"), QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    DBDateEdit3 = data(QStringLiteral("DBDateEdit3"), QStringLiteral("DATA_VENCIMENTO"));
    DBDateEdit4 = data(QStringLiteral("DBDateEdit4"), QStringLiteral("DATA_DESCONTO"));
    DBEdit4 = edit(QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_INDICE"));
    b_indice = new ui::SpeedButton(TabSheet1, QStringLiteral("b_indice"), QStringLiteral("..."));
    DBEdit5 = edit(QStringLiteral("DBEdit5"), QStringLiteral("VALOR"));
    DBEdit6 = edit(QStringLiteral("DBEdit6"), QStringLiteral("MULTA"));
    DBEdit7 = edit(QStringLiteral("DBEdit7"), QStringLiteral("MORA_DIARIA"));
    DBEdit8 = edit(QStringLiteral("DBEdit8"), QStringLiteral("DESPESAS"));
    DBEdit9 = edit(QStringLiteral("DBEdit9"), QStringLiteral("ABATIMENTO"));
    DBEdit10 = edit(QStringLiteral("DBEdit10"), QStringLiteral("DESCONTO"));
    DBEdit11 = edit(QStringLiteral("DBEdit11"), QStringLiteral("NUMERO_TITULO_BANCO"));
    DBEdit12 = edit(QStringLiteral("DBEdit12"), QStringLiteral("CODIGO_BANCO"));
    b_banco = new ui::SpeedButton(TabSheet1, QStringLiteral("b_banco"), QStringLiteral("..."));
    DBMemo1 = new ui::DBMemo(TabSheet1, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo2 = new ui::DBMemo(TabSheet1, QStringLiteral("DBMemo2"));
    DBMemo2->setDataField(QStringLiteral("OBSERVACAO_PAGFOR"));
    dadosLigados_.push_back(DBMemo1);
    dadosLigados_.push_back(DBMemo2);

    auto* g = new QGridLayout(TabSheet1);
    const std::pair<const char*, QWidget*> linhas[] = {
        {"Emissão", DBDateEdit1}, {"Vencto Original", DBDateEdit2}, {"Vencimento", DBDateEdit3}, {"Moeda", DBEdit4},
        {"Valor", DBEdit5},       {"Multa", DBEdit6},               {"Mora Diária", DBEdit7},    {"Despesas", DBEdit8},
        {"Abatimento", DBEdit9},  {"Desconto", DBEdit10},           {"Data Desconto", DBDateEdit4},
        {"Nº Título Banco", DBEdit11}, {"Banco", DBEdit12}};
    int i = 0;
    for (const auto& [rotulo, controle] : linhas) {
        const int linha = i % 7, coluna = (i / 7) * 3;
        g->addWidget(new ui::Label(TabSheet1, {}, QString::fromUtf8(rotulo)), linha, coluna);
        g->addWidget(controle, linha, coluna + 1);
        ++i;
    }
    g->addWidget(b_indice, 3, 2);
    g->addWidget(b_banco, 5, 5);
    g->addWidget(new ui::Label(TabSheet1, {}, QStringLiteral("Observação")), 7, 0);
    g->addWidget(DBMemo1, 8, 0, 1, 3);
    g->addWidget(new ui::Label(TabSheet1, {}, QStringLiteral("Observação PagFor")), 7, 3);
    g->addWidget(DBMemo2, 8, 3, 1, 3);
}

void TF_Titulo_Pagar_Detalhe::criaAbas() {
    const std::pair<ui::TabSheet**, std::pair<const char*, const char*>> abas[] = {
        {&TabSheet2, {"TabSheet2", "Distribuição Financeira"}},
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
        auto* l = new QVBoxLayout(*aba);
        auto* b = new ui::SpeedButton(*aba, QLatin1String(nomes.first) + QStringLiteral("_Indisponivel"), legenda);
        b->OnClick = [legenda](QObject*) {
            ui::MessageDlg(QStringLiteral("%1: não disponível nesta versão do sistema.").arg(legenda), ui::mtInformation, ui::mbOK);
        };
        l->addWidget(b);
        l->addStretch(1);
    }
}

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
    g->addWidget(DBEdit18, linha, 1);
    g->addWidget(B_Contrato, linha, 2);
    g->addWidget(dbdtDocumento, linha, 3);
    g->addWidget(b_Matricula, linha, 4);
    g->addWidget(RG_Origem, 0, 4, 7, 1);
    g->setColumnStretch(3, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit20, DBEdit15, DBEdit2, DBEdit13}) w->setFixedWidth(80);
    DBEdit1->setFixedWidth(160);
    Corpo->addWidget(Panel1);
    Corpo->addWidget(PageControl1, 1);
}

void TF_Titulo_Pagar_Detalhe::LigaDados(db::DataSource* DS) {
    for (QWidget* w : dadosLigados_)
        if (auto* c = dynamic_cast<ui::DBControl*>(w)) c->setDataSource(DS);
}

void TF_Titulo_Pagar_Detalhe::FormCreate(QObject* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    nao_gravou = false;
    const db::Variant academico = BuscaConfiguracao(QStringLiteral("utiliza_academico"));
    QStringList itens = {QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"), QStringLiteral("Adiantamento"),
                         QStringLiteral("Outras Despesas"),   QStringLiteral("Previsões")};
    QStringList valores = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("P")};
    if (!core::VarIsNull(academico) && core::VarToFloat(academico) == 1) {
        itens << QStringLiteral("Acadêmico");
        valores << QStringLiteral("C");
    }
    itens << QStringLiteral("Conversão") << QStringLiteral("Folha Pagamento");
    valores << QStringLiteral("O") << QStringLiteral("L");
    RG_Origem->setItems(itens);
    RG_Origem->setValues(valores);
    // Advance titles are not created by hand.
    RG_Origem->setItemEnabled(2, false);
}

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle() {
    const bool ativa = AtivaOuDesativa;
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit13, B_Local, DBEdit4, b_indice, DBEdit6, DBEdit7, DBEdit8,
                                                      DBEdit11, DBEdit12, b_banco})
        w->setEnabled(ativa);
    RG_Origem->setReadOnly(!ativa);
    B_Novo->setVisible(ativa || B_Novo->isVisible());
    B_Novo->setEnabled(ativa);
    Novo1->setEnabled(ativa);
    if (ativa) {
        DBMemo1->setReadOnly(false);
        DBMemo2->setReadOnly(false);
        return;
    }
    // A title that may not be changed: the lock of its company decides what stays editable.
    bool permite = false;
    if (F_Titulo_Pagar) {
        db::Query* q = F_Titulo_Pagar->Q_BloqueiaAlteracaoTitulo;
        permite = q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("ALTERA_TITULO_PAGAR")).AsFloat() != 0;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit15, B_Especie, DBEdit2, b_Fornecedor, DBDateEdit2, DBDateEdit3,
                                                      DBEdit5, DBEdit10, DBDateEdit4, DBEdit1, b_Matricula})
        w->setEnabled(permite);
    DBMemo1->setReadOnly(!permite);
    DBMemo2->setReadOnly(true);
}

void TF_Titulo_Pagar_Detalhe::FormShow(QObject* Sender) {
    db::Query* q = MainTable;
    const double chave = q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat() : 0;
    Q_Total->Close();
    Q_Total->ParamByName(QStringLiteral("Chave")).setAsFloat(chave);
    Q_Total->Open();
    FirstTabField = RG_Origem->isEnabled() ? static_cast<QWidget*>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget*>(DBEdit20)
                                            : static_cast<QWidget*>(DBEdit15);
    TF_DetailGrid2::FormShow(Sender);
    const db::Variant unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado"));
    plano_contas_unificado = core::VarIsNull(unificado) ? 0 : int(core::VarToFloat(unificado));
    PageControl1->setActivePage(TabSheet1);
    const bool emEdicao = q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
    if (emEdicao && q->FieldByName(QStringLiteral("ORIGEM")).AsString().isEmpty())
        q->FieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("M"));
    gerou_parcela = 0;
    AtivaDesativaControle();
    const QString origem = q ? q->FieldByName(QStringLiteral("ORIGEM")).AsString() : QString();
    const int n = int(RG_Origem->Items().size());
    const int conversao = n - 2, folha = n - 1;
    for (int i = 0; i < n; ++i) RG_Origem->setItemEnabled(i, true);
    if (origem == QLatin1String("O")) RG_Origem->setEnabled(false);
    else {
        RG_Origem->setEnabled(true);
        RG_Origem->setItemEnabled(conversao, false);
    }
    if (emEdicao) RG_Origem->setItemEnabled(folha, false);
    RG_Origem->setItemEnabled(2, false);
    if (origem == QLatin1String("A")) {
        RG_Origem->setEnabled(false);
        DBEdit2->setEnabled(false);
        b_Fornecedor->setEnabled(false);
        b_parcela->setEnabled(false);
    }
    if (origem == QLatin1String("M")) {
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit20, b_Empresa, DBEdit2, b_Fornecedor}) w->setEnabled(false);
    }
}
