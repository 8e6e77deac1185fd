#include "entry/U_Nota_Entrada_Detalhe_Custo_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Apoio.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;

const QString SQLContaContabilNotaEntrada = QStringLiteral(
    "SELECT /*PRG #1754*/ CC.CONTA CODIGO_EMPENHO, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO, "
    "(SELECT COUNT(*) FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO, "
    "(SELECT CASE WHEN COUNT(*) = 1 THEN MAX(CO.CODIGO_OBJETO_CUSTO) END FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO "
    "WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) CODIGO_OBJETO_CUSTO, CC.CODIGO_CONTA_CONTABIL, CC.CONTA, "
    "(SELECT CASE WHEN COUNT(*) = 1 THEN MAX(O.DESCRICAO) END FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO "
    "JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) DESCRICAO "
    "FROM PALUN_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = :codigo_empenho AND (CC.CODIGO_EMPRESA = :codigo_empresa "
    "OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F WHERE F.CODIGO_FILIAL = :codigo_empresa)) "
    "ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :codigo_empresa THEN 0 ELSE 1 END");

namespace {

using apoio_nota_entrada::Abre;

[[noreturn]] void recusa(const QString& mensagem, ui::Control* foco, ui::TMsgDlgType tipo = ui::mtWarning) {
    ui::MessageDlg(mensagem, tipo, ui::mbOK);
    apoio_nota_entrada::FocaSePuder(foco);
    core::Abort();
}

// Accounts of the company or of its head office, of the last level.
const QString kContaDaEmpresa = QStringLiteral(
    "(CC.CODIGO_EMPRESA = :codigo_empresa OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F "
    "WHERE F.CODIGO_FILIAL = :codigo_empresa)) AND PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0");

}  // namespace

TF_Nota_Entrada_Detalhe_Custo_Novo::TF_Nota_Entrada_Detalhe_Custo_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Custo_Novo")) {
    setCaption(QStringLiteral("Detalhes Distribuição Financeira"));
    Q_ContaContabil = apoio_nota_entrada::ConsultaNomeada(QStringLiteral("Q_ContaContabil"), SQLContaContabilNotaEntrada);
    Q_ConsultaConta = apoio_nota_entrada::ConsultaNomeada(
        QStringLiteral("Q_ConsultaConta"),
        QStringLiteral(" SELECT /*PRG# 7093*/ c.conta, c.codigo_conta_contabil, c.descricao FROM palun_fis.conta_contabil c, palun_ger.empenho e "
                       "WHERE e.codigo_empenho = :codigo_empenho AND c.conta = e.codigo_empenho AND (c.codigo_empresa = :codigo_empresa "
                       "OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM palun_fis.filial f WHERE f.codigo_filial = :codigo_empresa))"));

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    auto edit = [](QWidget* pai, const QString& nome, const QString& campo) {
        auto* e = new ui::DBEdit(pai, nome);
        e->setDataField(campo);
        return e;
    };
    auto texto = [](QWidget* pai, const QString& nome, const QString& campo) {
        auto* t = new ui::DBText(pai, nome);
        t->setDataField(campo);
        return t;
    };
    Panel2 = new ui::Panel(corpo, QStringLiteral("Panel2"));
    auto* p2 = new QGridLayout(Panel2);
    DBEdit4 = edit(Panel2, QStringLiteral("DBEdit4"), QStringLiteral("VALOR"));
    DBTextDistribuido = texto(Panel2, QStringLiteral("DBTextDistribuido"), QStringLiteral("VALOR_DISTRIBUIDO"));
    DBTextADistribuir = texto(Panel2, QStringLiteral("DBTextADistribuir"), QStringLiteral("A_DISTRIBUIR"));
    for (ui::DBText* t : {DBTextDistribuido, DBTextADistribuir}) {
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
    }
    p2->addWidget(new ui::Label(Panel2, {}, QStringLiteral("Valor")), 0, 0);
    p2->addWidget(DBEdit4, 0, 1);
    p2->addWidget(new ui::Label(Panel2, {}, QStringLiteral("Distribuído R$ ")), 0, 2);
    p2->addWidget(DBTextDistribuido, 0, 3);
    p2->addWidget(new ui::Label(Panel2, {}, QStringLiteral("A Distribuir R$ ")), 0, 4);
    p2->addWidget(DBTextADistribuir, 0, 5);

    GroupBox1 = new ui::GroupBox(corpo, QStringLiteral("GroupBox1"), QStringLiteral("Destino"));
    auto* d = new QGridLayout(GroupBox1);
    Label1 = new ui::Label(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Empenho"));
    DBEdit2 = edit(GroupBox1, QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_EMPENHO"));
    b_empenho = new ui::SpeedButton(GroupBox1, QStringLiteral("b_empenho"), QStringLiteral("..."));
    DBTextEmpenho = texto(GroupBox1, QStringLiteral("DBTextEmpenho"), QStringLiteral("DESCRICAO_EMPENHO"));
    DBEdit1 = edit(GroupBox1, QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_OBJETO_CUSTO"));
    b_ObjetoCusto = new ui::SpeedButton(GroupBox1, QStringLiteral("b_ObjetoCusto"), QStringLiteral("..."));
    DBTextObjetoCusto = texto(GroupBox1, QStringLiteral("DBTextObjetoCusto"), QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
    d->addWidget(Label1, 0, 0);
    d->addWidget(DBEdit2, 0, 1);
    d->addWidget(b_empenho, 0, 2);
    d->addWidget(DBTextEmpenho, 0, 3);
    d->addWidget(new ui::Label(GroupBox1, {}, QStringLiteral("Objeto Custo")), 1, 0);
    d->addWidget(DBEdit1, 1, 1);
    d->addWidget(b_ObjetoCusto, 1, 2);
    d->addWidget(DBTextObjetoCusto, 1, 3);
    d->setColumnStretch(3, 1);

    Panel1 = new ui::Panel(corpo, QStringLiteral("Panel1"));
    auto* p1 = new QGridLayout(Panel1);
    DBEdit3 = edit(Panel1, QStringLiteral("DBEdit3"), QStringLiteral("CONTA"));
    b_ContaContabil = new ui::SpeedButton(Panel1, QStringLiteral("b_ContaContabil"), QStringLiteral("..."));
    DBTextContaContabil = texto(Panel1, QStringLiteral("DBTextContaContabil"), QStringLiteral("DESCRICAO_CONTA_CONTABIL"));
    p1->addWidget(new ui::Label(Panel1, {}, QStringLiteral("Conta Contábil")), 0, 0);
    p1->addWidget(DBEdit3, 0, 1);
    p1->addWidget(b_ContaContabil, 0, 2);
    p1->addWidget(DBTextContaContabil, 0, 3);
    p1->setColumnStretch(3, 1);

    g->addWidget(Panel2, 0, 0);
    g->addWidget(GroupBox1, 1, 0);
    g->addWidget(Panel1, 2, 0);
    g->setRowStretch(3, 1);
    Corpo->addWidget(corpo, 1);
    FirstTabField = DBEdit4;

    DBEdit2->OnEnter = [this](QObject* s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    DBEdit3->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    b_empenho->OnClick = [this](QObject* s) { b_empenhoClick(s); };
    b_ObjetoCusto->OnClick = [this](QObject* s) { b_ObjetoCustoClick(s); };
    b_ContaContabil->OnClick = [this](QObject* s) { b_ContaContabilClick(s); };
    DBEdit2->setSearchButton(b_empenho);
    DBEdit1->setSearchButton(b_ObjetoCusto);
    DBEdit3->setSearchButton(b_ContaContabil);
    resize(560, 260);
}

TF_Nota_Entrada_Detalhe_Custo_Novo::~TF_Nota_Entrada_Detalhe_Custo_Novo() {
    LigaDados(nullptr, nullptr);
    if (F_Nota_Entrada_Detalhe_Custo_Novo == this) F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::LigaDados(db::DataSource* Linhas, db::DataSource* Totais) {
    for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBEdit4, DBEdit2, DBTextEmpenho, DBEdit1, DBTextObjetoCusto, DBEdit3,
                                                                  DBTextContaContabil})
        c->setDataSource(Linhas);
    DBTextDistribuido->setDataSource(Totais);
    DBTextADistribuir->setDataSource(Totais);
}

db::Query& TF_Nota_Entrada_Detalhe_Custo_Novo::linha() const {
    if (!MainTable) throw core::Exception(QStringLiteral("Distribuição Financeira não disponível."));
    return *MainTable;
}

db::Query& TF_Nota_Entrada_Detalhe_Custo_Novo::nota() const {
    if (!F_Nota_Entrada_Detalhe_Novo || !F_Nota_Entrada_Detalhe_Novo->MainTable)
        throw core::Exception(QStringLiteral("Nenhuma nota de entrada selecionada."));
    return *F_Nota_Entrada_Detalhe_Novo->MainTable;
}

bool TF_Nota_Entrada_Detalhe_Custo_Novo::bloqueada() const {
    static const QString bloqueadas = QStringLiteral("CFR");
    const QString s = nota().FieldByName(QStringLiteral("SITUACAO")).AsString();
    return !s.isEmpty() && bloqueadas.contains(s.at(0));
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::FormShow(QObject* Sender) {
    FirstTabField = DBEdit4;
    new_conta = old_conta = linha().FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat();
    const bool fechada = nota().FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F");
    if (!bloqueada()) {
        HabilitaControles(Panel2, true);
        HabilitaControles(GroupBox1, true);
    }
    if (!vchecaFormShow) {
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        vchecaFormShow = true;
    }
    TF_DetailGrid2::FormShow(Sender);
    plano_contas_unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    if (linha().State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(linha().FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    Label1->setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    Panel1->setVisible(plano_contas_unificado != 1);
    if (fechada) {
        HabilitaControles(Panel2, false);
        HabilitaControles(GroupBox1, false);
    }
    B_Novo->setEnabled(!fechada);
    B_Grava->setEnabled(!fechada);
}

// ---- A. the account of the budget line ----

void TF_Nota_Entrada_Detalhe_Custo_Novo::verifica_conta_contabil(const core::Variant& codigo_empenho) {
    db::Query& c = *Q_ContaContabil;
    c.Close();
    c.ParamByName(QStringLiteral("codigo_empenho")).setValue(codigo_empenho);
    c.ParamByName(QStringLiteral("codigo_empresa")).setValue(nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    c.Open();
    if (bloqueada()) return;
    db::Query& l = linha();
    const bool novaConta = l.State() == db::DataSetState::Insert || (l.State() == db::DataSetState::Edit && new_conta != old_conta);
    if (novaConta) l.FieldByName(QStringLiteral("CONTA")).setValue(codigo_empenho);
    const int centro = c.IsEmpty() ? 0 : c.FieldByName(QStringLiteral("possui_centro_custo")).AsInteger();
    const int objetos = c.IsEmpty() ? 0 : c.FieldByName(QStringLiteral("possui_objeto_custo")).AsInteger();
    if (centro == 1 && objetos == 1) {
        if (novaConta) {
            l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(c.FieldByName(QStringLiteral("codigo_objeto_custo")).Value());
            l.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(c.FieldByName(QStringLiteral("descricao")).Value());
        }
        b_ObjetoCusto->setEnabled(false);
        DBEdit1->setReadOnly(true);
    } else if (centro != 0) {
        b_ObjetoCusto->setEnabled(true);
        DBEdit1->setReadOnly(false);
    } else {
        if (novaConta) {
            l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
            l.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).Clear();
        }
        b_ObjetoCusto->setEnabled(false);
        DBEdit1->setReadOnly(true);
    }
}

// ---- C. the edits ----

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Enter(QObject*) {
    old_conta = linha().FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::buscaConta() {
    db::Query& l = linha();
    db::Query& c = *Q_ConsultaConta;
    c.Close();
    c.ParamByName(QStringLiteral("codigo_empenho")).setValue(l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    c.ParamByName(QStringLiteral("codigo_empresa")).setValue(nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    c.Open();
    if (!c.IsEmpty()) {
        l.FieldByName(QStringLiteral("CONTA")).setValue(c.FieldByName(QStringLiteral("conta")).Value());
        DBEdit3Exit(DBEdit3);
    }
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit(QObject*) {
    if (!vchecaFormShow) return;
    db::Query& l = linha();
    const db::Field& empenho = l.FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    new_conta = empenho.AsFloat();
    if (empenho.IsNull() || !DBEdit1->isEnabled()) return;
    const core::Variant empresa = nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    std::unique_ptr<db::Query> q;
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil(empenho.Value());
        q = Abre(QStringLiteral("SELECT e.descricao FROM palun_ger.empenho e, palun_ger.grupo_empenho g, palun_fis.conta_contabil cc "
                                "WHERE g.codigo_grupo_empenho = e.codigo_grupo_empenho AND g.tipo IN ('D','I') AND e.ativo = 1 "
                                "AND e.tipo_empenho_financeiro = 1 AND cc.conta = e.codigo_empenho AND e.codigo_empenho = :codigo_empenho AND ") +
                     kContaDaEmpresa,
                 {{QStringLiteral("codigo_empenho"), empenho.Value()}, {QStringLiteral("codigo_empresa"), empresa}});
        if (q->IsEmpty())
            recusa(QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível "
                                  "para o módulo financeiro! Verifique o cadastro de Conta Contábil!"),
                   DBEdit2);
    } else {
        buscaConta();
        q = Abre(QStringLiteral("SELECT e.descricao FROM palun_ger.empenho e, palun_ger.grupo_empenho g WHERE g.codigo_grupo_empenho = "
                                "e.codigo_grupo_empenho AND g.tipo IN ('D','I') AND e.ativo = 1 AND e.tipo_empenho_financeiro = 1 "
                                "AND e.codigo_empenho = :codigo_empenho AND EXISTS (SELECT 1 FROM palun_ger.empenho_conta ec, "
                                "palun_ger.objeto_custo_funcionario ocf, palun_rh.funcionario f WHERE ec.codigo_empenho = e.codigo_empenho "
                                "AND ec.codigo_empresa = :codigo_empresa AND ocf.codigo_objeto_custo = ec.codigo_objeto_custo "
                                "AND f.codigo_funcionario = ocf.codigo_funcionario AND f.username = USER)"),
                 {{QStringLiteral("codigo_empenho"), empenho.Value()}, {QStringLiteral("codigo_empresa"), empresa}});
        if (q->IsEmpty())
            recusa(QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                                  "não ser um empenho financeiro! Verifique no cadastro de empenho!"),
                   DBEdit2);
    }
    l.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).setValue(q->Fields(0).Value());
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit1Exit(QObject*) {
    if (!vchecaFormShow) return;
    db::Query& l = linha();
    const db::Field& objeto = l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    if (objeto.IsNull() || !DBEdit1->isEnabled() || DBEdit1->ReadOnly()) return;
    const core::Variant empresa = nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    std::unique_ptr<db::Query> q;
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil(l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
        const bool varios = !Q_ContaContabil->IsEmpty() && Q_ContaContabil->FieldByName(QStringLiteral("possui_objeto_custo")).AsInteger() > 1;
        q = Abre(QStringLiteral("SELECT o.descricao, o.ativo FROM palun_ger.objeto_custo o, palun_ger.objeto_custo_funcionario c, "
                                "palun_rh.funcionario f WHERE o.codigo_objeto_custo = :objeto AND c.codigo_objeto_custo = o.codigo_objeto_custo "
                                "AND f.codigo_funcionario = c.codigo_funcionario AND f.username = USER AND (:varios = 0 OR EXISTS (SELECT 1 "
                                "FROM palun_fis.conta_contabil_objeto_custo x WHERE x.codigo_objeto_custo = o.codigo_objeto_custo "
                                "AND x.codigo_conta_contabil = :conta))"),
                 {{QStringLiteral("objeto"), objeto.Value()},
                  {QStringLiteral("varios"), varios ? 1 : 0},
                  {QStringLiteral("conta"), Q_ContaContabil->IsEmpty() ? core::Variant() : Q_ContaContabil->FieldByName(QStringLiteral("codigo_conta_contabil")).Value()}});
    } else {
        q = Abre(QStringLiteral("SELECT o.descricao, o.ativo FROM palun_ger.objeto_custo o, palun_ger.objeto_custo_funcionario c, "
                                "palun_rh.funcionario f, palun_ger.empenho_conta e WHERE o.codigo_objeto_custo = :objeto "
                                "AND c.codigo_objeto_custo = o.codigo_objeto_custo AND f.codigo_funcionario = c.codigo_funcionario "
                                "AND f.username = USER AND e.codigo_objeto_custo = o.codigo_objeto_custo AND e.codigo_empenho = :empenho "
                                "AND e.codigo_empresa = :empresa"),
                 {{QStringLiteral("objeto"), objeto.Value()},
                  {QStringLiteral("empenho"), l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value()},
                  {QStringLiteral("empresa"), empresa}});
    }
    if (q->IsEmpty()) recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), DBEdit1);
    if (q->Fields(1).AsInteger() == 0) recusa(QStringLiteral("Objeto de Custo não esta Ativo!!"), DBEdit1);
    l.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(q->Fields(0).Value());
    if (plano_contas_unificado != 1) buscaConta();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit3Exit(QObject*) {
    db::Query& l = linha();
    const db::Field& conta = l.FieldByName(QStringLiteral("CONTA"));
    if (conta.IsNull()) return;
    auto q = Abre(QStringLiteral("SELECT /*PRG# 7093*/ codigo_conta_contabil, descricao FROM palun_fis.conta_contabil cc WHERE cc.conta = :conta "
                                 "AND NVL(cc.ativa, 1) = 1 AND ") +
                      kContaDaEmpresa,
                  {{QStringLiteral("conta"), conta.Value()},
                   {QStringLiteral("codigo_empresa"), nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    if (q->IsEmpty()) recusa(QStringLiteral("Conta contábil não cadastrada ou inativa!"), DBEdit3);
    l.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).setValue(q->Fields(0).Value());
    l.FieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).setValue(q->Fields(1).Value());
}

// ---- the searches: the chosen value goes in and its edit's exit runs ----

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick(QObject*) {
    const core::Variant empresa = nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    const core::Variant v =
        plano_contas_unificado == 1
            ? apoio_nota_entrada::PesquisaGlobal(
                  QStringLiteral("SELECT e.descricao \"Descrição\", e.codigo_empenho \"Conta Contábil\" FROM palun_ger.empenho e, "
                                 "palun_ger.grupo_empenho g, palun_fis.conta_contabil cc WHERE g.codigo_grupo_empenho = e.codigo_grupo_empenho "
                                 "AND g.tipo IN ('D','I') AND e.ativo = 1 AND e.tipo_empenho_financeiro = 1 AND cc.conta = e.codigo_empenho AND ") +
                      kContaDaEmpresa,
                  2, true, {{QStringLiteral("codigo_empresa"), empresa}})
            : apoio_nota_entrada::PesquisaGlobal(
                  QStringLiteral("SELECT DISTINCT e.descricao \"Descrição\", e.codigo_empenho \"Código Empenho\" FROM palun_ger.empenho e, "
                                 "palun_ger.empenho_conta ec, palun_ger.objeto_custo_funcionario ocf, palun_rh.funcionario f "
                                 "WHERE ec.codigo_empenho = e.codigo_empenho AND ec.codigo_empresa = :codigo_empresa "
                                 "AND ocf.codigo_objeto_custo = ec.codigo_objeto_custo AND f.codigo_funcionario = ocf.codigo_funcionario "
                                 "AND f.username = USER"),
                  2, true, {{QStringLiteral("codigo_empresa"), empresa}});
    if (core::VarIsNull(v)) return;
    linha().FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(v);
    DBEdit2Exit(DBEdit2);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ObjetoCustoClick(QObject*) {
    const core::Variant v = apoio_nota_entrada::PesquisaGlobal(
        QStringLiteral("SELECT o.descricao \"Descrição\", o.codigo_objeto_custo \"Código\" FROM palun_ger.objeto_custo o, "
                       "palun_ger.objeto_custo_funcionario c, palun_rh.funcionario f WHERE o.ativo = 1 AND c.codigo_objeto_custo = "
                       "o.codigo_objeto_custo AND f.codigo_funcionario = c.codigo_funcionario AND f.username = USER"),
        2, true);
    if (core::VarIsNull(v)) return;
    linha().FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(v);
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ContaContabilClick(QObject*) {
    const core::Variant v = apoio_nota_entrada::PesquisaGlobal(
        QStringLiteral("SELECT cc.conta \"Conta\", cc.descricao \"Descrição\" FROM palun_fis.conta_contabil cc WHERE NVL(cc.ativa, 1) = 1 AND ") +
            kContaDaEmpresa,
        1, true, {{QStringLiteral("codigo_empresa"), nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    if (core::VarIsNull(v)) return;
    linha().FieldByName(QStringLiteral("CONTA")).setValue(v);
    DBEdit3Exit(DBEdit3);
}
