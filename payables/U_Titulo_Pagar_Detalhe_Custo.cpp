#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "frame/U_Global_Library.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;

namespace {

const QString kContaContabil = QStringLiteral(
    "SELECT /*PRG #4046*/ EM.CODIGO_EMPENHO, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
    "       (SELECT COUNT(*) FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
    "       (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(CO.CODIGO_OBJETO_CUSTO) END FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
    "         WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) CODIGO_OBJETO_CUSTO,\n"
    "       (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(O.DESCRICAO) END FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
    "         INNER JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO\n"
    "         WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) DESCRICAO,\n"
    "       CC.CODIGO_CONTA_CONTABIL, CC.CONTA\n"
    "  FROM PALUN_GER.EMPENHO EM\n"
    " INNER JOIN PALUN_FIS.CONTA_CONTABIL CC ON CC.CONTA = EM.CODIGO_EMPENHO\n"
    " WHERE EM.CODIGO_EMPENHO = :codigo_empenho\n"
    "   AND (CC.CODIGO_EMPRESA = :codigo_empresa\n"
    "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F WHERE F.CODIGO_FILIAL = :codigo_empresa))\n"
    " ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :codigo_empresa THEN 0 ELSE 1 END");

db::Query& custos() {
    if (!F_Titulo_Pagar_Detalhe) throw core::Exception(QStringLiteral("Distribuição Financeira não disponível."));
    return *F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar;
}

}  // namespace

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Custo")) {
    setCaption(QStringLiteral("Distribuição Financeira"));
    q_conta_ = std::make_unique<db::Query>(QStringLiteral("Q_ContaContabil"));
    Q_ContaContabil = q_conta_.get();
    Q_ContaContabil->setDatabaseName(QStringLiteral("Data_Base"));
    Q_ContaContabil->SQL().setText(kContaContabil);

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
    DBText11 = texto(corpo, QStringLiteral("DBText11"), QStringLiteral("VALOR_DISTRIBUIDO"));
    DBText12 = texto(corpo, QStringLiteral("DBText12"), QStringLiteral("A_DISTRIBUIR"));
    for (ui::DBText* t : {DBText11, DBText12}) {
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
    }
    DBEdit1 = edit(corpo, QStringLiteral("DBEdit1"), QStringLiteral("VALOR"));
    GroupBox1 = new ui::GroupBox(corpo, QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("Destino"));
    Label3 = new ui::Label(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Empenho"));
    DBEdit3 = edit(GroupBox1, QStringLiteral("DBEdit3"), QStringLiteral("CODIGO_EMPENHO"));
    b_empenho = new ui::SpeedButton(GroupBox1, QStringLiteral("b_empenho"), QStringLiteral("..."));
    DBTextEmpenho = texto(GroupBox1, QStringLiteral("DBTextEmpenho"), QStringLiteral("DESCRICAO_EMPENHO"));
    DBEdit2 = edit(GroupBox1, QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_OBJETO_CUSTO"));
    b_objeto = new ui::SpeedButton(GroupBox1, QStringLiteral("b_objeto"), QStringLiteral("..."));
    DBTextObjeto = texto(GroupBox1, QStringLiteral("DBTextObjeto"), QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
    L_Conta_Contabil = new ui::Label(GroupBox1, QStringLiteral("L_Conta_Contabil"));
    L_Conta_Contabil->setFontColor(ui::clNavy);
    L_Conta_Contabil->setFontStyle(ui::fsBold);
    auto* d = new QGridLayout(GroupBox1);
    d->addWidget(Label3, 0, 0);
    d->addWidget(DBEdit3, 0, 1);
    d->addWidget(b_empenho, 0, 2);
    d->addWidget(DBTextEmpenho, 0, 3);
    d->addWidget(new ui::Label(GroupBox1, {}, QStringLiteral("Objeto Custo")), 1, 0);
    d->addWidget(DBEdit2, 1, 1);
    d->addWidget(b_objeto, 1, 2);
    d->addWidget(DBTextObjeto, 1, 3);
    d->addWidget(L_Conta_Contabil, 2, 0, 1, 4);
    d->setColumnStretch(3, 1);
    DBMemo1 = new ui::DBMemo(corpo, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->setMaxLength(500);
    Panelhistorico = new ui::Panel(corpo, QStringLiteral("Panelhistorico"));
    DBEdit4 = edit(Panelhistorico, QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_HISTORICO"));
    btn_historico = new ui::SpeedButton(Panelhistorico, QStringLiteral("btn_historico"), QStringLiteral("..."));
    DBTextHistorico = texto(Panelhistorico, QStringLiteral("DBTextHistorico"), QStringLiteral("DESCRICAO_HISTORICO"));
    auto* h = new QGridLayout(Panelhistorico);
    h->addWidget(new ui::Label(Panelhistorico, {}, QStringLiteral("Histórico Contábil")), 0, 0);
    h->addWidget(DBEdit4, 0, 1);
    h->addWidget(btn_historico, 0, 2);
    h->addWidget(DBTextHistorico, 0, 3);
    h->setColumnStretch(3, 1);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("Distribuído")), 0, 0);
    g->addWidget(DBText11, 0, 1);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("A Distribuir")), 0, 2);
    g->addWidget(DBText12, 0, 3);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("Valor")), 1, 0);
    g->addWidget(DBEdit1, 1, 1);
    g->addWidget(GroupBox1, 2, 0, 1, 4);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("Observaçâo")), 3, 0);
    g->addWidget(DBMemo1, 4, 0, 1, 4);
    g->addWidget(Panelhistorico, 5, 0, 1, 4);
    Corpo->addWidget(corpo, 1);
    FirstTabField = DBEdit1;

    DBEdit3->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    const auto indisponivel = [](QObject*) {
        ui::MessageDlg(QStringLiteral("Pesquisa não disponível nesta versão do sistema."), ui::mtInformation, ui::mbOK);
    };
    for (ui::SpeedButton* b : {b_empenho, b_objeto, btn_historico}) b->OnClick = indisponivel;
    DBEdit3->setSearchButton(b_empenho);
    DBEdit2->setSearchButton(b_objeto);
    DBEdit4->setSearchButton(btn_historico);
    resize(481, 409);
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() {
    if (F_Titulo_Pagar_Detalhe_Custo == this) F_Titulo_Pagar_Detalhe_Custo = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Custo::FormShow(QObject* Sender) {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    if (F_Titulo_Pagar_Detalhe) {
        DBText11->setDataSource(F_Titulo_Pagar_Detalhe->DS_Total_Custo);
        for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBEdit1, DBEdit3, DBTextEmpenho, DBEdit2, DBTextObjeto, DBMemo1,
                                                                      DBEdit4, DBTextHistorico})
            c->setDataSource(F_Titulo_Pagar_Detalhe->DS_Custo_Titulo_Pagar);
    }
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    B_Novo->setEnabled(true);
    const db::Variant unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado"));
    plano_contas_unificado = core::VarIsNull(unificado) ? 0 : int(core::VarToFloat(unificado));
    db::Query& q = custos();
    const bool travado = q.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A");
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit3, b_empenho, DBEdit2, b_objeto}) w->setEnabled(!travado);
    Label3->setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->setVisible(plano_contas_unificado != 1);
    if (q.State() == db::DataSetState::Insert) L_Conta_Contabil->setCaption({});
    if (q.State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat());
    if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado) {
        HabilitaControles(GroupBox1, false);
        DBEdit1->setEnabled(false);
        B_Novo->setEnabled(false);
        B_Grava->setEnabled(false);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(double codigo_empenho) {
    db::Query& custo = custos();
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empenho")).setAsFloat(codigo_empenho);
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empresa"))
        .setValue(F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value() : db::Variant());
    Q_ContaContabil->Open();
    if (custo.State() != db::DataSetState::Edit && custo.State() != db::DataSetState::Insert) custo.Edit();
    const bool temConta = !Q_ContaContabil->IsEmpty();
    const double centro = temConta ? Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).AsFloat() : 0;
    const double objetos = temConta ? Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsFloat() : 0;
    if (centro == 1 && objetos == 1) {
        custo.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value());
        custo.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(Q_ContaContabil->FieldByName(QStringLiteral("DESCRICAO")).Value());
        b_objeto->setEnabled(false);
        DBEdit2->setReadOnly(true);
    } else if (centro != 0) {
        if (custo.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("A")) {
            b_objeto->setEnabled(true);
            DBEdit2->setReadOnly(false);
        }
    } else {
        custo.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
        custo.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).Clear();
        b_objeto->setEnabled(false);
        DBEdit2->setReadOnly(true);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(QObject*) {
    db::Query& q = custos();
    if (!DBEdit3->isEnabled() || DBEdit3->text().trimmed().isEmpty()) return;
    if (plano_contas_unificado == 1) verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat());
    const db::Variant descricao = BuscaCampo(QStringLiteral("PALUN_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                                             QStringLiteral("CODIGO_EMPENHO"), {}, q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    q.FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        .setAsString(core::VarIsNull(descricao) ? QString()
                                                : QStringLiteral("(") + q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsString().trimmed()
                                                      + QStringLiteral(") ") + core::VarToStr(descricao).trimmed());
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(QObject*) {
    db::Query& q = custos();
    if (!DBEdit2->isEnabled() || DBEdit2->text().trimmed().isEmpty()) return;
    if (plano_contas_unificado == 1) verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat());
    q.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))
        .setValue(BuscaCampo(QStringLiteral("PALUN_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_OBJETO_CUSTO"), {},
                             q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value()));
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit(QObject*) {
    // The history's key follows its code, or is cleared with the description.
    db::Query& q = custos();
    db::Field& codigo = q.FieldByName(QStringLiteral("CODIGO_HISTORICO"));
    const db::Variant id = codigo.IsNull() ? db::Variant()
                                           : BuscaCampo(QStringLiteral("PALUN_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                                                        QStringLiteral("CODIGO_HISTORICO"), {}, codigo.Value());
    q.FieldByName(QStringLiteral("ID_HISTORICO")).setValue(id);
    q.FieldByName(QStringLiteral("DESCRICAO_HISTORICO"))
        .setValue(core::VarIsNull(id) ? db::Variant()
                                      : BuscaCampo(QStringLiteral("PALUN_FIS.HISTORICO"), QStringLiteral("DESCRICAO"),
                                                   QStringLiteral("ID_HISTORICO"), {}, id));
}
