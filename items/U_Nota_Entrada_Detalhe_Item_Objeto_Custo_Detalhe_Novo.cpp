/*
 * Edits one line of the cost distribution of an incoming note's item: amount, account, asset, cost
 * object, fuel and service order. The line, its item and the totals belong to
 * F_Nota_Entrada_Detalhe_Item_Novo, so the controls are built unbound and FormShow links them to
 * that window's data sources. FormShow then shapes the window by the flags of the note's category.
 * A search button writes the chosen code to the line and calls the exit handler of its edit, which
 * checks the code and fills in the description. Q_ContaContabil is shared by the account and cost
 * object handlers, which refresh it through verifica_conta_contabil before reading it.
 */
#include "items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"

#include "accounts/RegraContaContabil.h"
#include "frame/forms/ApoioFormulario.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "items/NotaDoItem.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <tuple>

using namespace apoio_formulario;

// The destructor resets this pointer when it refers to the instance being destroyed, so code that
// uses it has to test for null.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo* F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;

namespace {

// Handed to the SQL builders of regra_conta. The statements written out in this window carry the
// same tag as literal text, so a change here has to be repeated in them.
const QString kPrograma = QStringLiteral("/*PRG# 5049*/");

// Throws instead of returning null, so the helpers below can dereference at once. They resolve the
// window again on every call and keep no reference between calls.
TF_Nota_Entrada_Detalhe_Item_Novo& tela() {
    if (!F_Nota_Entrada_Detalhe_Item_Novo) throw core::Exception(QStringLiteral("Distribuição Financeira não disponível."));
    return *F_Nota_Entrada_Detalhe_Item_Novo;
}
// The current row of this dataset is the line being edited; moving its cursor changes what every
// campo call reads and writes.
db::Query& linha() { return *tela().Q_Objeto_Custo_Empenho; }
db::Field& campo(const char* nome) { return linha().FieldByName(QLatin1String(nome)); }
// Three records feed this window: campo reads the distribution line, campoItem the item it belongs
// to, and campoNota the note in the list. Some names, such as SEQUENCIAL_NOTA_ENTRADA, are read
// from both line and item, so the choice of helper matters.
db::Field& campoItem(const char* nome) { return tela().ItemEntrada().FieldByName(QLatin1String(nome)); }
db::Field& campoNota(const char* nome) { return nota_do_item::Lista()->notaDaLista().FieldByName(QLatin1String(nome)); }
// The company is that of the note, and it filters the accounts, cost objects and assets.
core::Variant empresa() { return campoNota("CODIGO_EMPRESA").Value(); }

// isVisibleTo asks about visibility relative to the window, so an edit inside a hidden group box
// fails while one in a window not yet on screen can pass. That matters because FormShow calls
// DBEdit2Exit itself.
bool podeFocar(ui::DBEdit* e) { return e->isEnabled() && e->isVisibleTo(e->window()) && e->CanFocus(); }

// Goes before the writes to the line's fields. A line in Insert state is left alone, so a new line
// stays a new line.
void emEdicao() {
    db::Query& q = linha();
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
}

// The first-generation search on a statement of this window, with the values it names.
core::Variant pesquisaLinha(const QString& sql, int resultado, regra_conta::Valores valores) {
    // The query belongs to the shared search window, so it is closed and given a new statement on
    // each use; nothing from the previous search may be relied on.
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL().setText(sql);
    // Names that the statement does not use are skipped, so a caller can pass one list of values
    // to statements that differ by regime.
    for (const auto& [nome, valor] : valores)
        if (db::Param* p = q.Params().FindParam(nome)) p->setValue(valor);
    // The position, counted from 1, of the column whose value comes back: 2 for the asset search,
    // where the code follows the description, and 1 for the order searches, where the number comes
    // first.
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = true;
    // The click handlers take a null result as nothing chosen and leave the line unchanged.
    return F_PesquisaGlobal->Open();
}

// The assets of a company's group: its own, its branches', its head company's and the head's
// other branches'.
const QString kEmpresasDoGrupo = QStringLiteral(
    "(B.CODIGO_EMPRESA = :codigo_empresa\n"
    "  OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_FILIAL FROM PALUN_FIS.FILIAL F WHERE F.CODIGO_EMPRESA = :codigo_empresa)\n"
    "  OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F WHERE F.CODIGO_FILIAL = :codigo_empresa)\n"
    "  OR B.CODIGO_EMPRESA IN (SELECT F2.CODIGO_FILIAL FROM PALUN_FIS.FILIAL F1\n"
    "                          INNER JOIN PALUN_FIS.FILIAL F2 ON F2.CODIGO_EMPRESA = F1.CODIGO_EMPRESA WHERE F1.CODIGO_FILIAL = :codigo_empresa))");

}  // namespace

// Creates the queries and controls, lays them out and wires the events. No record is read here and
// no data source is set, so the item window need not exist yet.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo")) {
    setCaption(QStringLiteral("Detalhes da Distribuição Financeira"));
    // The left join keeps the category's row when it has no movement type;
    // TIPO_OS_APLICACAO_DIRETA is then null and FormShow shows no service order box.
    Q_INFORMAR_EQUIPAMENTO = consultas::Nova(
        QStringLiteral("Q_INFORMAR_EQUIPAMENTO"),
        QStringLiteral("SELECT /*PRG# 5049*/ NVL(C.INFORMAR_EQUIPAMENTO_ITEM, 0) INFORMAR_EQUIPAMENTO, C.EXIGE_OS_MNT_APLICACAO_DIRETA,\n"
                       "       T.TIPO_OS_APLICACAO_DIRETA\n"
                       "  FROM PALUN_MAT.NOTA_ENTRADA N\n"
                       " INNER JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                       "  LEFT JOIN PALUN_MAT.TIPO_MOVIMENTACAO T ON T.CODIGO_TIPO_MOVIMENTACAO = C.CODIGO_TIPO_MOVIMENTACAO\n"
                       " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    // Gives the cost object registered for an asset, which DBEdit4Exit proposes for the line.
    Q_ObjCusto = consultas::Nova(QStringLiteral("Q_ObjCusto"),
                                 QStringLiteral("SELECT /*PRG# 5049*/ CODIGO_OBJETO_CUSTO FROM PALUN_FIS.BEM WHERE ID_BEM = :ID_BEM"));
    // Kept as a member because its row outlives the check: b_objeto_custoClick and DBEdit1Exit
    // read the account code from it afterwards.
    Q_ContaContabil = consultas::Nova(QStringLiteral("Q_ContaContabil"), regra_conta::SqlContaContabil(kPrograma));

    // Sets only the field name. The data source comes later, in ligaDados, so a control added here
    // must also join the lists there and in the destructor.
    auto edit = [](QWidget* pai, const char* nome, const char* campoDados) {
        auto* e = new ui::DBEdit(pai, QLatin1String(nome));
        e->setDataField(QLatin1String(campoDados));
        return e;
    };
    auto texto = [](QWidget* pai, const char* nome, const char* campoDados) {
        auto* t = new ui::DBText(pai, QLatin1String(nome));
        t->setDataField(QLatin1String(campoDados));
        return t;
    };
    auto botao = [](QWidget* pai, const char* nome) { return new ui::SpeedButton(pai, QLatin1String(nome), QStringLiteral("...")); };

    PNtopo = new ui::Panel(this, QStringLiteral("PNtopo"));
    DBTextDistribuido = texto(PNtopo, "DBTextDistribuido", "VALOR_DISTRIBUIDO");
    DBTextADistribuir = texto(PNtopo, "DBTextADistribuir", "A_DISTRIBUIR");
    DBTextADistribuir->setFontColor(ui::clRed);
    DBEdit3 = edit(PNtopo, "DBEdit3", "VALOR");
    {
        auto* l = new QHBoxLayout(PNtopo);
        l->addWidget(new ui::Label(PNtopo, {}, QStringLiteral("Distribuído R$ ")));
        l->addWidget(DBTextDistribuido);
        l->addWidget(new ui::Label(PNtopo, {}, QStringLiteral("A Distribuir R$ ")));
        l->addWidget(DBTextADistribuir);
        l->addSpacing(16);
        l->addWidget(new ui::Label(PNtopo, {}, QStringLiteral("Valor")));
        l->addWidget(DBEdit3);
        l->addStretch(1);
    }
    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("Destino"));
    DBEdit2 = edit(GroupBox1, "DBEdit2", "CODIGO_EMPENHO");
    b_empenho = botao(GroupBox1, "b_empenho");
    DBTextEmpenho = texto(GroupBox1, "DBTextEmpenho", "DESCRICAO_EMPENHO");
    LabelBem = new ui::Label(GroupBox1, QStringLiteral("LabelBem"), QStringLiteral("Bem"));
    DBEdit4 = edit(GroupBox1, "DBEdit4", "CODIGO_BEM");
    b_equipamento = botao(GroupBox1, "b_equipamento");
    DBTextBem = texto(GroupBox1, "DBTextBem", "DESCRICAO_BEM");
    LabelObjeto = new ui::Label(GroupBox1, QStringLiteral("LabelObjeto"), QStringLiteral("Objeto Custo"));
    DBEdit1 = edit(GroupBox1, "DBEdit1", "CODIGO_OBJETO_CUSTO");
    b_objeto_custo = botao(GroupBox1, "b_objeto_custo");
    DBTextObjeto = texto(GroupBox1, "DBTextObjeto", "DESCRICAO_OBJETO_CUSTO");
    {
        auto* g = new QGridLayout(GroupBox1);
        g->addWidget(new ui::Label(GroupBox1, {}, QStringLiteral("Conta Contábil")), 0, 0);
        g->addWidget(DBEdit2, 0, 1);
        g->addWidget(b_empenho, 0, 2);
        g->addWidget(DBTextEmpenho, 0, 3);
        g->addWidget(LabelBem, 1, 0);
        g->addWidget(DBEdit4, 1, 1);
        g->addWidget(b_equipamento, 1, 2);
        g->addWidget(DBTextBem, 1, 3);
        g->addWidget(LabelObjeto, 2, 0);
        g->addWidget(DBEdit1, 2, 1);
        g->addWidget(b_objeto_custo, 2, 2);
        g->addWidget(DBTextObjeto, 2, 3);
        g->setColumnStretch(3, 1);
    }
    gpbFrotas = new ui::GroupBox(this, QStringLiteral("gpbFrotas"));
    gpbFrotas->setTitle(QStringLiteral("Frotas"));
    edtQuantidadeComb = edit(gpbFrotas, "edtQuantidadeComb", "QUANTIDADE_COMBUSTIVEL");
    edtKMAtual = edit(gpbFrotas, "edtKMAtual", "KM_ATUAL");
    {
        auto* l = new QHBoxLayout(gpbFrotas);
        l->addWidget(new ui::Label(gpbFrotas, {}, QStringLiteral("Quantidade")));
        l->addWidget(edtQuantidadeComb);
        l->addWidget(new ui::Label(gpbFrotas, {}, QStringLiteral("KM Atual")));
        l->addWidget(edtKMAtual);
        l->addStretch(1);
    }
    grpManutencaoIndustrial = new ui::GroupBox(this, QStringLiteral("grpManutencaoIndustrial"));
    grpManutencaoIndustrial->setTitle(QStringLiteral("Manutenção Industrial"));
    DBEditQTOS = edit(grpManutencaoIndustrial, "DBEditQTOS", "QUANTIDADE_OS_MANUTENCAO");
    DBEditNROS = edit(grpManutencaoIndustrial, "DBEditNROS", "NUM_OS_MANUTENCAO_INDUSTRIAL");
    b_pesquisaOrdemServicoFrotas = botao(grpManutencaoIndustrial, "b_pesquisaOrdemServicoFrotas");
    DBTextOSIndustrial = texto(grpManutencaoIndustrial, "DBTextOSIndustrial", "DESC_ORDEM_SERVICO");
    gpOrdemServicoFrotas = new ui::GroupBox(this, QStringLiteral("gpOrdemServicoFrotas"));
    gpOrdemServicoFrotas->setTitle(QStringLiteral("Ordem de Serviço Frotas"));
    // Both order boxes edit the same quantity field and show the same DESC_ORDEM_SERVICO, but each
    // has its own order number field. FormShow shows at most one of the two.
    DBEdit5 = edit(gpOrdemServicoFrotas, "DBEdit5", "QUANTIDADE_OS_MANUTENCAO");
    DBEdit6 = edit(gpOrdemServicoFrotas, "DBEdit6", "NUM_OS_FROTAS");
    b_OrdemServicoFrotas = botao(gpOrdemServicoFrotas, "b_OrdemServicoFrotas");
    DBTextOSFrotas = texto(gpOrdemServicoFrotas, "DBTextOSFrotas", "DESC_ORDEM_SERVICO");
    // The two order boxes get an identical layout from one loop; the description takes the spare
    // width.
    for (auto [caixa, qtde, os, b, t] : {std::tuple{grpManutencaoIndustrial, DBEditQTOS, DBEditNROS, b_pesquisaOrdemServicoFrotas, DBTextOSIndustrial},
                                         std::tuple{gpOrdemServicoFrotas, DBEdit5, DBEdit6, b_OrdemServicoFrotas, DBTextOSFrotas}}) {
        auto* l = new QHBoxLayout(caixa);
        l->addWidget(new ui::Label(caixa, {}, QStringLiteral("Quantidade")));
        l->addWidget(qtde);
        l->addWidget(new ui::Label(caixa, {}, QStringLiteral("Ordem Serviço")));
        l->addWidget(os);
        l->addWidget(b);
        l->addWidget(t, 1);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{PNtopo, GroupBox1, gpbFrotas, grpManutencaoIndustrial, gpOrdemServicoFrotas})
        Corpo->addWidget(w);
    Corpo->addStretch(1);
    FirstTabField = DBEdit3;

    b_empenho->OnClick = [this](QObject* s) { b_empenhoClick(s); };
    b_objeto_custo->OnClick = [this](QObject* s) { b_objeto_custoClick(s); };
    b_equipamento->OnClick = [this](QObject* s) { b_equipamentoClick(s); };
    b_pesquisaOrdemServicoFrotas->OnClick = [this](QObject* s) { b_pesquisaOrdemServicoFrotasClick(s); };
    b_OrdemServicoFrotas->OnClick = [this](QObject* s) { b_OrdemServicoFrotasClick(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    DBEditNROS->OnExit = [this](QObject* s) { DBEditNROSExit(s); };
    DBEdit6->OnExit = [this](QObject* s) { DBEdit6Exit(s); };
    // The amount, the quantities and the KM share one handler, which only refreshes the totals and
    // does not check what was typed.
    for (ui::DBEdit* e : {DBEdit3, edtQuantidadeComb, edtKMAtual, DBEditQTOS, DBEdit5}) e->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    DBEdit2->setSearchButton(b_empenho);
    DBEdit1->setSearchButton(b_objeto_custo);
    DBEdit4->setSearchButton(b_equipamento);
    DBEditNROS->setSearchButton(b_pesquisaOrdemServicoFrotas);
    DBEdit6->setSearchButton(b_OrdemServicoFrotas);
    resize(560, 276);
}

// The data sources belong to another window, so the controls are detached before they are
// destroyed. The list has to cover every control that ligaDados binds.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo() {
    for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBTextDistribuido, DBTextADistribuir, DBEdit3, DBEdit2, DBTextEmpenho, DBEdit4,
                                                                  DBTextBem, DBEdit1, DBTextObjeto, edtQuantidadeComb, edtKMAtual, DBEditQTOS,
                                                                  DBEditNROS, DBTextOSIndustrial, DBEdit5, DBEdit6, DBTextOSFrotas})
        c->setDataSource(nullptr);
    // Destroying some other instance leaves the global pointer as it is.
    if (F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo == this) F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;
}

// Two sources are in play: the totals of the item for the two texts at the top, and the
// distribution line for everything else. It runs on every show, and tela() throws here if the item
// window is gone.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::ligaDados() {
    TF_Nota_Entrada_Detalhe_Item_Novo& t = tela();
    for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBTextDistribuido, DBTextADistribuir})
        c->setDataSource(t.DS_Total_Custo.get());
    for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBEdit3, DBEdit2, DBTextEmpenho, DBEdit4, DBTextBem, DBEdit1, DBTextObjeto,
                                                                  edtQuantidadeComb, edtKMAtual, DBEditQTOS, DBEditNROS, DBTextOSIndustrial,
                                                                  DBEdit5, DBEdit6, DBTextOSFrotas})
        c->setDataSource(t.DS_Objeto_Custo_Empenho.get());
}

// The order counts: the controls are bound first, then plano_contas_unificado is read, since the
// account and cost object handlers branch on it. Visibility and enabling are settled before the
// closing DBEdit2Exit, because podeFocar tests both. A setting that is not a number gives 0, as
// toInt does.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::FormShow(QObject* Sender) {
    ligaDados();
    TF_Nota_Entrada_Detalhe_Item_Novo& t = tela();
    db::Query& q = linha();
    // 1-2.
    plano_contas_unificado = core::VarToStr(BuscaConfiguracao(QStringLiteral("plano_contas_unificado"))).toInt();
    FirstTabField = DBEdit3;
    TF_DetailGrid2::FormShow(Sender);
    Atualiza_Valores();
    // 3-4.
    Q_INFORMAR_EQUIPAMENTO->Close();
    // The note number is taken from the line itself, so the line must be positioned, or inserted
    // with its keys filled, before the window is shown.
    Q_INFORMAR_EQUIPAMENTO->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_INFORMAR_EQUIPAMENTO->Open();
    // Without a row for the note the asset controls stay hidden, just as when the flag is not 1.
    const bool equipamento = !Q_INFORMAR_EQUIPAMENTO->IsEmpty() && Numero(Q_INFORMAR_EQUIPAMENTO->FieldByName(QStringLiteral("INFORMAR_EQUIPAMENTO"))) == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelBem, DBEdit4, b_equipamento, DBTextBem}) w->setVisible(equipamento);
    // The box has three rows with the asset and two without it.
    GroupBox1->setFixedHeight(equipamento ? 110 : 80);
    // 5.
    if (q.State() == db::DataSetState::Edit && plano_contas_unificado == 1) verifica_conta_contabil(Numero(campo("CODIGO_EMPENHO")));
    // 6.
    const bool frotas = equipamento && t.MaterialFamiliaCombustivel();
    // The fuel box needs both the asset flag and a material of the fuel family, so it never
    // appears without the asset row.
    gpbFrotas->setVisible(frotas);
    // The height grows with what is shown. With fuel and an order box it ends at 352 + 60 = 412;
    // with neither it stays at 276.
    int altura = frotas ? 352 : 276;
    // 7.
    for (QWidget* b : std::initializer_list<QWidget*>{b_empenho, b_equipamento, b_objeto_custo}) b->setEnabled(true);
    // The same window can be shown for one line after another, so this undoes the disabled state,
    // colours and bold that a trip expense line left behind.
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, edtQuantidadeComb, edtKMAtual}) {
        e->setEnabled(true);
        e->setFontColor(ui::clBlack);
        e->setFontStyle(0);
        e->setColor(ui::clWindow);
    }
    // 8-9.
    grpManutencaoIndustrial->setVisible(false);
    gpOrdemServicoFrotas->setVisible(false);
    // Only the types M and F bring up a box. With another value, or none, both stay hidden and the
    // height does not change.
    if (!Q_INFORMAR_EQUIPAMENTO->IsEmpty() && Numero(Q_INFORMAR_EQUIPAMENTO->FieldByName(QStringLiteral("EXIGE_OS_MNT_APLICACAO_DIRETA"))) == 1) {
        const QString tipo = Q_INFORMAR_EQUIPAMENTO->FieldByName(QStringLiteral("TIPO_OS_APLICACAO_DIRETA")).AsString();
        if (tipo == QLatin1String("M")) {
            grpManutencaoIndustrial->setVisible(true);
            altura += 60;
            // Only a new line gets a proposed order; one being edited keeps the order it already
            // has.
            if (q.State() == db::DataSetState::Insert) {
                db::Query& os = *t.Q_VerificaOrdemServicoIndustrial;
                os.Close();
                os.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo("SEQUENCIAL_NOTA_ENTRADA").Value());
                os.ParamByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setAsFloat(0);
                os.Open();
                if (!os.IsEmpty()) {
                    // Proposes the item's converted quantity and the first order found for the
                    // note. DBEditNROSExit then fills the description, or clears the number if
                    // that order does not exist.
                    campo("QUANTIDADE_OS_MANUTENCAO").setValue(campoItem("QUANTIDADE_CONVERSAO").Value());
                    campo("NUM_OS_MANUTENCAO_INDUSTRIAL").setValue(os.FieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).Value());
                    DBEditNROSExit(DBEditNROS);
                }
            }
        } else if (tipo == QLatin1String("F")) {
            gpOrdemServicoFrotas->setVisible(true);
            altura += 60;
        }
    }
    resize(width(), altura);
    // 10.
    Q_INFORMAR_EQUIPAMENTO->Close();
    // 11. A line made from a trip expense keeps its amount, account, asset, cost object and fuel.
    if (t.Q_Viagem_Despesa->Active() && !t.Q_Viagem_Despesa->IsEmpty()) {
        // Disabling DBEdit2 also makes the DBEdit2Exit call at the end return at once, because
        // podeFocar wants an enabled edit. The account of a trip expense line is therefore not
        // checked again on show.
        for (QWidget* b : std::initializer_list<QWidget*>{b_empenho, b_equipamento, b_objeto_custo}) b->setEnabled(false);
        for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, edtQuantidadeComb, edtKMAtual}) {
            e->setEnabled(false);
            e->setFontColor(ui::clNavy);
            e->setColor(ui::clMenu);
            if (e != edtQuantidadeComb && e != edtKMAtual) e->setFontStyle(ui::fsBold);
        }
    }
    // 12.
    DBEdit2Exit(DBEdit2);
}

// Applies the shared account rule to this line. It receives the cost object edit and its button as
// well as the line, and it may clear the line's cost object, so callers have to read that field
// after this call and not before.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::verifica_conta_contabil(double codigo_empenho) {
    regra_conta::verifica_conta_contabil(*Q_ContaContabil, linha(), codigo_empenho, empresa(), DBEdit1, b_objeto_custo, true);
}

namespace {

// The accounts of the line's regime; a lookup (by the description) or a check (by the code).
QString contasDoRegime(const TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo& j, bool pesquisa) {
    // Direct application wins over the chart setting: with APLICACAO_DIRETA at 1 and
    // plano_contas_unificado at 1 the regime is AplicacaoDireta. DBEdit2Exit picks its message in
    // the same order, so the two must change together.
    regra_conta::Filtro f;
    f.regime = Numero(campoItem("APLICACAO_DIRETA")) == 1 ? regra_conta::Regime::AplicacaoDireta
               : j.plano_contas_unificado != 0           ? regra_conta::Regime::PlanoUnificado
                                                         : regra_conta::Regime::Funcionario;
    f.busca = pesquisa ? regra_conta::Busca::Palavra : regra_conta::Busca::Codigo;
    f.referenciada = tela().Referenciada();
    // This flag and tipoGrupoDireta are on only for the lookup, so the lookup and check statements
    // differ in more than the search key.
    f.matrizNoGrupo = pesquisa;
    f.contaDoGrupo = true;
    f.tipoGrupoDireta = pesquisa;
    f.programa = kPrograma;
    return regra_conta::SqlContas(f);
}

}  // namespace

// After a choice the code is written and DBEdit2Exit is called directly, so a picked account
// passes the same check as a typed one and gets its description.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_empenhoClick(QObject*) {
    FocaSePuder(DBEdit2);
    const core::Variant v = pesquisaLinha(contasDoRegime(*this, true), 2,
                                     {{QStringLiteral("codigo_empresa"), empresa()},
                                      {QStringLiteral("codigo_material"), campoItem("CODIGO_MATERIAL").Value()},
                                      {QStringLiteral("sequencial_nota_entrada"), campoItem("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    if (core::VarIsNull(v)) return;
    emEdicao();
    campo("CODIGO_EMPENHO").setValue(v);
    DBEdit2Exit(DBEdit2);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit2Exit(QObject*) {
    // An edit that is disabled or hidden, or one left blank, is not checked, so the user can leave
    // the field empty and move on.
    if (!podeFocar(DBEdit2) || DBEdit2->text().trimmed().isEmpty()) return;
    // Refreshes the rule first, so that the cost object controls follow the new account even
    // before the code is checked.
    if (plano_contas_unificado == 1) verifica_conta_contabil(Numero(campo("CODIGO_EMPENHO")));
    auto aceita = regra_conta::Abre(contasDoRegime(*this, false),
                                    {{QStringLiteral("codigo_empenho"), campo("CODIGO_EMPENHO").Value()},
                                     {QStringLiteral("codigo_empresa"), empresa()},
                                     {QStringLiteral("codigo_material"), campoItem("CODIGO_MATERIAL").Value()},
                                     {QStringLiteral("sequencial_nota_entrada"), campoItem("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    // No row means the account does not exist or fails a condition of the regime; one query covers
    // both cases, which is why the messages list several causes.
    if (aceita->IsEmpty()) {
        const bool direta = Numero(campoItem("APLICACAO_DIRETA")) == 1;
        Recusa(direta ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no grupo famila "
                                       "deste material! Verifique o cadastro de Conta Contábil!")
               : plano_contas_unificado != 0
                   ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para "
                                    "o módulo financeiro! Verifique o cadastro de Conta Contábil!")
                   : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não "
                                    "ser um empenho financeiro! Verifique no cadastro de empenho!"),
               ui::mtWarning, DBEdit2);
    }
    // FormShow also reaches this point, so a line with an accepted account goes into Edit state
    // just by being shown.
    emEdicao();
    campo("DESCRICAO_EMPENHO")
        .setValue(BuscaCampo(QStringLiteral("PALUN_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO"), {},
                             campo("CODIGO_EMPENHO").Value()));
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_objeto_custoClick(QObject*) {
    // Must run before the statement is built: under the unified chart both PossuiObjetoCusto and
    // the account code below read the row it leaves in Q_ContaContabil.
    if (plano_contas_unificado == 1) verifica_conta_contabil(Numero(campo("CODIGO_EMPENHO")));
    FocaSePuder(DBEdit1);
    const bool unificado = plano_contas_unificado == 1;
    // PossuiObjetoCusto is evaluated only under the unified chart, so the other regimes do not
    // depend on Q_ContaContabil having been opened. Without a row there, the account code goes in
    // as null.
    const core::Variant v =
        pesquisaLinha(regra_conta::SqlObjetosCusto(unificado, unificado && regra_conta::PossuiObjetoCusto(*Q_ContaContabil) > 1,
                                              regra_conta::Busca::Palavra, kPrograma),
                 2,
                 {{QStringLiteral("codigo_empenho"), campo("CODIGO_EMPENHO").Value()},
                  {QStringLiteral("codigo_empresa"), empresa()},
                  {QStringLiteral("codigo_conta_contabil"), Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty()
                                                                 ? Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value()
                                                                 : core::Variant()}});
    if (core::VarIsNull(v)) return;
    emEdicao();
    campo("CODIGO_OBJETO_CUSTO").setValue(v);
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit1Exit(QObject*) {
    if (!podeFocar(DBEdit1) || DBEdit1->text().trimmed().isEmpty()) return;
    const bool unificado = plano_contas_unificado == 1;
    // Comes before the null test below because the rule can empty the field even though the edit
    // held text a moment ago.
    if (unificado) verifica_conta_contabil(Numero(campo("CODIGO_EMPENHO")));
    if (campo("CODIGO_OBJETO_CUSTO").IsNull()) return;  // the account takes none: the rule cleared it
    auto aceito = regra_conta::Abre(
        regra_conta::SqlObjetosCusto(unificado, unificado && regra_conta::PossuiObjetoCusto(*Q_ContaContabil) > 1, regra_conta::Busca::Codigo,
                                     kPrograma),
        {{QStringLiteral("codigo_objeto_custo"), campo("CODIGO_OBJETO_CUSTO").Value()},
         {QStringLiteral("codigo_empenho"), campo("CODIGO_EMPENHO").Value()},
         {QStringLiteral("codigo_empresa"), empresa()},
         {QStringLiteral("codigo_conta_contabil"), Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty()
                                                        ? Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value()
                                                        : core::Variant()}});
    // When the cost object edit is read-only the user cannot correct it there, so the refusal is
    // given the asset edit instead.
    if (aceito->IsEmpty())
        Recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!"), ui::mtWarning,
               DBEdit1->isReadOnly() ? DBEdit4 : DBEdit1);
    emEdicao();
    // Takes the first column of the check statement as the description, so this depends on the
    // column order that SqlObjetosCusto produces for Busca::Codigo.
    campo("DESCRICAO_OBJETO_CUSTO").setValue(aceito->Fields(0).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_equipamentoClick(QObject*) {
    FocaSePuder(DBEdit4);
    // Joins active fleet equipment with industrial objects, which have no plate. The outer SELECT
    // lets one :wordsearch condition filter both halves. The company group is not tested here but
    // in DBEdit4Exit, so an asset offered in this list can still be refused there.
    const core::Variant v = pesquisaLinha(
        QStringLiteral("SELECT * FROM (SELECT /*PRG# 5049*/ SUBSTR(B.DESCRICAO, 1, 40) \"Descrição\", B.CODIGO_BEM \"Código\", E.NUMERO_PLACA \"Placa\"\n"
                       "  FROM PALUN_FIS.BEM B INNER JOIN PALUN_FRO.EQUIPAMENTO E ON E.ID_BEM = B.ID_BEM WHERE E.ATIVO_INATIVO = 'A'\n"
                       " UNION ALL\n"
                       "SELECT SUBSTR(B.DESCRICAO, 1, 40), B.CODIGO_BEM, NULL\n"
                       "  FROM PALUN_FIS.BEM B INNER JOIN PALUN_MAN.OBJETO_INDUSTRIA O ON O.ID_BEM = B.ID_BEM) X\n"
                       " WHERE UPPER(X.\"Descrição\") LIKE UPPER(:wordsearch) ORDER BY 1"),
        2, {});
    if (core::VarIsNull(v)) return;
    emEdicao();
    campo("CODIGO_BEM").setValue(v);
    DBEdit4Exit(DBEdit4);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit4Exit(QObject*) {
    // A null code leaves the line alone, while a code of 0 goes on: it skips the asset lookup but
    // still reaches the cost object step below.
    if (!podeFocar(DBEdit4) || campo("CODIGO_BEM").IsNull()) return;
    // Stays 0 when the asset code is 0, so Q_ObjCusto is opened with ID_BEM 0 instead of keeping
    // the result of an earlier asset.
    core::Variant idBem = 0;
    if (Numero(campo("CODIGO_BEM")) != 0) {
        // Looks in the same two sources as the search, now limited to the company's group in each
        // half. The industrial half returns a fixed 'A', so only fleet equipment can fail the
        // active test below.
        auto bem = regra_conta::Abre(
            QStringLiteral("SELECT /*PRG# 5049*/ B.ID_BEM, B.DESCRICAO, E.ATIVO_INATIVO FROM PALUN_FIS.BEM B\n"
                           " INNER JOIN PALUN_FRO.EQUIPAMENTO E ON E.ID_BEM = B.ID_BEM WHERE B.CODIGO_BEM = :codigo_bem AND ") +
                kEmpresasDoGrupo +
                QStringLiteral("\nUNION ALL\nSELECT B.ID_BEM, B.DESCRICAO, 'A' FROM PALUN_FIS.BEM B\n"
                               " INNER JOIN PALUN_MAN.OBJETO_INDUSTRIA O ON O.ID_BEM = B.ID_BEM WHERE B.CODIGO_BEM = :codigo_bem AND ") +
                kEmpresasDoGrupo,
            {{QStringLiteral("codigo_bem"), campo("CODIGO_BEM").Value()}, {QStringLiteral("codigo_empresa"), empresa()}});
        // Has to come before the test of Fields(2), which reads the row found. Both that test and
        // the writes after it count on a refusal ending the handler.
        if (bem->IsEmpty()) Recusa(QStringLiteral("ATENÇÃO: O Bem não foi localizado !"), ui::mtError, DBEdit4);
        if (bem->Fields(2).AsString() != QLatin1String("A"))
            Recusa(QStringLiteral("ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"), ui::mtError, DBEdit4);
        emEdicao();
        campo("DESCRICAO_BEM").setValue(bem->Fields(1).Value());
        idBem = bem->Fields(0).Value();
    }
    Q_ObjCusto->Close();
    Q_ObjCusto->ParamByName(QStringLiteral("ID_BEM")).setValue(idBem);
    Q_ObjCusto->Open();
    // A read-only cost object is kept as it is; otherwise the asset's own one replaces whatever
    // the line had.
    if (!DBEdit1->isReadOnly()) {
        emEdicao();
        const core::Variant objeto = Q_ObjCusto->IsEmpty() ? core::Variant() : Q_ObjCusto->Fields(0).Value();
        // An asset without a cost object writes 0 and not null. DBEdit1Exit stops at a null code,
        // so the 0 lets it go on and check the value like any other code.
        campo("CODIGO_OBJETO_CUSTO").setValue(core::VarIsNull(objeto) ? core::Variant(0) : objeto);
        DBEdit1Exit(DBEdit1);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_pesquisaOrdemServicoFrotasClick(QObject*) {
    // Searches the industrial maintenance orders, in PALUN_MAN; the fleet ones belong to
    // b_OrdemServicoFrotasClick. Only orders without a closing date are listed, newest first, and
    // an order with no description shows that of its industrial object.
    const core::Variant v = pesquisaLinha(
        QStringLiteral("SELECT /*PRG# 5049*/ OS.SEQUENCIAL_ORDEM_SERVICO \"Ordem Serviço\", NVL(OS.DESCRICAO_ORDEM_SERVICO, OI.DESCRICAO) \"Descrição\",\n"
                       "       OS.DATA_ABERTURA \"Data Abertura\"\n"
                       "  FROM PALUN_MAN.ORDEM_SERVICO OS\n"
                       "  LEFT JOIN PALUN_MAN.OBJETO_INDUSTRIA OI ON OI.SEQUENCIAL_OBJETO_INDUSTRIA = OS.SEQUENCIAL_OBJETO_INDUSTRIA\n"
                       " WHERE OS.DATA_ENCERRAMENTO IS NULL AND TO_CHAR(OS.SEQUENCIAL_ORDEM_SERVICO) LIKE :wordsearch\n"
                       " ORDER BY OS.DATA_ABERTURA DESC"),
        1, {});
    // Done before the null test, so the focus returns to the number even when the search is
    // cancelled.
    FocaSePuder(DBEditNROS);
    if (core::VarIsNull(v)) return;
    emEdicao();
    campo("NUM_OS_MANUTENCAO_INDUSTRIAL").setValue(v);
    DBEditNROSExit(DBEditNROS);
}

// Unlike the other exit handlers it has no focus test, so FormShow can use it for a proposed
// order. It accepts a closed order too, since the statement looks only at the number.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEditNROSExit(QObject*) {
    db::Field& os = campo("NUM_OS_MANUTENCAO_INDUSTRIAL");
    auto achou = regra_conta::Abre(QStringLiteral("SELECT /*PRG# 5049*/ DESCRICAO_ORDEM_SERVICO FROM PALUN_MAN.ORDEM_SERVICO "
                                                  "WHERE SEQUENCIAL_ORDEM_SERVICO = :os"),
                                   {{QStringLiteral("os"), os.Value()}});
    emEdicao();
    // A null number matches no row in SQL, so an emptied field and an unknown order end the same
    // way: number and description are both cleared, without a message.
    if (achou->IsEmpty()) {
        campo("DESC_ORDEM_SERVICO").Clear();
        os.Clear();
    } else {
        campo("DESC_ORDEM_SERVICO").setValue(achou->Fields(0).Value());
    }
}

namespace {

// Shared by the search and the check, so both accept only open orders of the line's asset. It ends
// inside the WHERE clause, and each user appends its own AND condition.
const QString kOrdensFrotas = QStringLiteral(
    "SELECT /*PRG# 5049*/ OS.SEQUENCIAL_ORDEM_SERVICO \"Ordem Serviço\", OS.DATA_ABERTURA \"Data Abertura\"\n"
    "  FROM PALUN_FRO.ORDEM_SERVICO OS\n"
    " INNER JOIN PALUN_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = OS.CODIGO_EQUIPAMENTO\n"
    " INNER JOIN PALUN_FIS.BEM B ON B.ID_BEM = E.ID_BEM\n"
    " WHERE OS.DATA_ENCERRAMENTO IS NULL AND B.CODIGO_BEM = :codigo_bem");

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_OrdemServicoFrotasClick(QObject*) {
    // The orders are filtered by asset, so without one the search could find nothing.
    if (campo("CODIGO_BEM").IsNull()) Recusa(QStringLiteral("É Necessário Infromar o Bem!"), ui::mtWarning, nullptr);
    const core::Variant v =
        pesquisaLinha(kOrdensFrotas + QStringLiteral(" AND TO_CHAR(OS.SEQUENCIAL_ORDEM_SERVICO) LIKE :wordsearch ORDER BY OS.DATA_ABERTURA DESC"), 1,
                 {{QStringLiteral("codigo_bem"), campo("CODIGO_BEM").Value()}});
    FocaSePuder(DBEdit6);
    if (core::VarIsNull(v)) return;
    emEdicao();
    campo("NUM_OS_FROTAS").setValue(v);
    DBEdit6Exit(DBEdit6);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit6Exit(QObject*) {
    // Zero counts as no order, so leaving the field that way does not demand an asset.
    if (Numero(campo("NUM_OS_FROTAS")) == 0) return;
    if (campo("CODIGO_BEM").IsNull()) Recusa(QStringLiteral("É Necessário Infromar o Bem!"), ui::mtWarning, nullptr);
    auto achou = regra_conta::Abre(kOrdensFrotas + QStringLiteral(" AND OS.SEQUENCIAL_ORDEM_SERVICO = :os"),
                                   {{QStringLiteral("codigo_bem"), campo("CODIGO_BEM").Value()}, {QStringLiteral("os"), campo("NUM_OS_FROTAS").Value()}});
    emEdicao();
    if (achou->IsEmpty()) {
        // Cleared before the refusal, so the rejected number does not stay on the line after the
        // message.
        campo("NUM_OS_FROTAS").Clear();
        Recusa(QStringLiteral("ATENÇÃO! Ordem de Serviço não localizado. Por favor verifique."), ui::mtWarning, nullptr);
    }
    // The second column of kOrdensFrotas is the opening date, so for a fleet order the description
    // holds that date as text.
    campo("DESC_ORDEM_SERVICO").setAsString(achou->Fields(1).AsString());
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit3Exit(QObject*) {
    // Also runs for the quantity and KM edits, but the test is always on the amount edit.
    if (DBEdit3->CanFocus()) Atualiza_Valores();
}

// Closing and opening makes the query read the totals again. B_NovoClick decides from the same
// dataset whether there is a balance left, so it depends on this refresh as much as the two texts
// do.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Atualiza_Valores() {
    db::Query& total = *tela().Q_Total_Custo;
    total.Close();
    total.Open();
    for (ui::DBText* t : {DBTextDistribuido, DBTextADistribuir}) {  // shown again in the formats of the new open
        t->setDataSource(nullptr);
        t->setDataSource(tela().DS_Total_Custo.get());
    }
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::B_NovoClick(QObject* Sender) {
    db::Query& total = *tela().Q_Total_Custo;
    // Both conditions are needed. With 100 distributed and 0 left, a new line is refused; with 0
    // left and 0 distributed, as for an item without value, it is allowed. Totals that are closed
    // or empty do not block.
    if (total.Active() && !total.IsEmpty() && Numero(total.FieldByName(QStringLiteral("A_DISTRIBUIR"))) == 0 &&
        Numero(total.FieldByName(QStringLiteral("VALOR_DISTRIBUIDO"))) > 0)
        Recusa(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"), ui::mtWarning, nullptr);
    TF_DetailGrid2::B_NovoClick(Sender);
}

// Returns the stored distribution plus Valor; the output parameter distribuido receives what is
// still left to distribute. For example, DESCONTOS 50 on TOTAL_PRODUTOS 1000 gives p = 5. With
// VALOR_TOTAL 210 and VALOR_MERCADORIA 200 the base is 210 - 10 = 200. With 120 stored and Valor
// 30 it returns 150 and sets distribuido to 50.
double TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::CalculaTotais(double Valor, double& distribuido) {
    // Rounds to two decimals, so that small floating point remainders do not show up as a balance.
    auto r = [](double x) { return core::RoundTo(x, -2); };
    const double descontos = Numero(campoNota("DESCONTOS"));
    const double produtos = Numero(campoNota("TOTAL_PRODUTOS"));
    // The note's discount as a percentage of its products. The test on produtos prevents a
    // division by zero; without a discount p is 0 and the item's full value is the base.
    const double p = descontos > 0 && produtos != 0 ? descontos * 100 / produtos : 0;
    const double valorTotal = Numero(campoItem("VALOR_TOTAL"));
    // The percentage is taken from the merchandise value only, then subtracted from the item's
    // total.
    const double base = p <= 0 ? valorTotal : valorTotal - Numero(campoItem("VALOR_MERCADORIA")) * p / 100;
    // Sums every line of this material, warehouse and note, so a line already saved is included
    // and Valor comes on top of it. An aggregate without GROUP BY returns one row even when
    // nothing matches, and NVL turns its null into 0, so no empty test is needed.
    auto soma = regra_conta::Abre(QStringLiteral("SELECT /*PRG# 5049*/ NVL(SUM(VALOR), 0) FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA\n"
                                                 " WHERE CODIGO_MATERIAL = :m AND CODIGO_ALMOXARIFADO = :a AND SEQUENCIAL_NOTA_ENTRADA = :n"),
                                  {{QStringLiteral("m"), campo("CODIGO_MATERIAL").Value()},
                                   {QStringLiteral("a"), campo("CODIGO_ALMOXARIFADO").Value()},
                                   {QStringLiteral("n"), campo("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    const double resultado = r(r(soma->Fields(0).AsFloat()) + Valor);
    distribuido = r(base - resultado);
    return resultado;
}
