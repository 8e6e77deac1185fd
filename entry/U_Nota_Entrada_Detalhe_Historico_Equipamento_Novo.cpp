// The dialog of one equipment-history note of an invoice.
#include "entry/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>

using namespace apoio_formulario;

// The dialog edits one history row of an invoice: an asset code, the asset's description and a
// free note. A typed code and a searched one both end in DBEdit4Exit, which accepts the asset only
// if the same invoice has a cost-object row for it, then fills the row's code, id and description
// together. The invoice key comes from the invoice detail, while the row comes through the source
// handed to LigaDados. The dialog therefore works only while that detail is open and its MainTable
// is set.
TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = nullptr;

namespace {

// Read at each call, so both statements follow the invoice the detail holds at that moment.
// Neither pointer is tested here: the detail and its MainTable must exist.
core::Variant notaDoCabecalho() {
    return F_Nota_Entrada_Detalhe_Novo->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
}

}  // namespace

TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo")) {
    setCaption(QStringLiteral("Detalhes Histórico do Equipamento"));
    auto* painel = new ui::Panel(this, QStringLiteral("PanelBem"));
    painel->setBevelOuter(ui::bvNone);
    auto* l = new QHBoxLayout(painel);
    l->setContentsMargins(4, 2, 4, 2);
    auto* rotulo = new ui::Label(painel, {}, QStringLiteral("Bem"));
    rotulo->setFixedWidth(80);
    l->addWidget(rotulo);
    DBEdit4 = new ui::DBEdit(painel, QStringLiteral("DBEdit4"));
    DBEdit4->setDataField(QStringLiteral("CODIGO_BEM"));
    DBEdit4->setFixedWidth(90);
    b_equipamento = new ui::SpeedButton(painel, QStringLiteral("b_equipamento"), QStringLiteral("..."));
    b_equipamento->setHint(QStringLiteral("Pesquisa (F3)"));
    DBEdit4->setSearchButton(b_equipamento);
    DBText5 = new ui::DBText(painel, QStringLiteral("DBText5"));
    DBText5->setDataField(QStringLiteral("DESCRICAO"));
    l->addWidget(DBEdit4);
    l->addWidget(b_equipamento);
    l->addWidget(DBText5, 1);
    Corpo->addWidget(painel);
    auto* painelObs = new ui::Panel(this, QStringLiteral("PanelObservacoes"));
    painelObs->setBevelOuter(ui::bvNone);
    auto* lo = new QHBoxLayout(painelObs);
    lo->setContentsMargins(4, 2, 4, 2);
    auto* rotuloObs = new ui::Label(painelObs, {}, QStringLiteral("Observações"));
    rotuloObs->setFixedWidth(80);
    rotuloObs->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lo->addWidget(rotuloObs);
    DBMemo1 = new ui::DBMemo(painelObs, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("OBSERVACOES"));
    DBMemo1->setMaxLength(512);
    DBMemo1->setTabChangesFocus(false);  // the Tab key is typed into the note
    lo->addWidget(DBMemo1, 1);
    // The stretch factor gives spare height to the note, while the asset row above keeps its own.
    Corpo->addWidget(painelObs, 1);

    FirstTabField = DBEdit4;
    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    b_equipamento->OnClick = [this](QObject* s) { b_equipamentoClick(s); };
    resize(560, 260);
}

// Detaches the controls while they still exist. FormDestroy of the invoice detail has normally
// done so already, and repeating it with null only sets null again.
TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::~TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo() { LigaDados(nullptr); }

// A null source detaches the dialog. The list names QWidget* because the three controls are of
// different classes, and a widget with no data side is skipped.
void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::LigaDados(db::DataSource* fonte) {
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit4, DBText5, DBMemo1})
        if (auto* c = ui::dbControlOf(w)) c->setDataSource(fonte);
}

// Outside edit and insert the row is only being looked at, so leaving the field neither queries
// nor changes anything. An asset charged on several items gives several rows, of which just the
// first is read.
void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::DBEdit4Exit(QObject*) {
    if (!MainTable || (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert)) return;
    auto q = consultas::Abre(QStringLiteral("SELECT B.DESCRICAO Descricao, B.CODIGO_BEM, B.id_BEM FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, "
                                 "PALUN_FIS.BEM B WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND O.ID_BEM = B.ID_BEM "
                                 "AND B.CODIGO_BEM = :CODIGO_BEM"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), notaDoCabecalho()},
                   {QStringLiteral("CODIGO_BEM"), MainTable->FieldByName(QStringLiteral("CODIGO_BEM")).Value()}});
    if (q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Bem Inválido! Não existe lançamento para o mesmo nesta nota !"), ui::mtInformation, ui::mbOK);
        FocaSePuder(DBEdit4);
        // Has to leave the method: the lines below read the row that was just found missing.
        core::Abort();
    }
    // The three values come from one row, so id and description cannot belong to a different asset
    // than the code.
    MainTable->FieldByName(QStringLiteral("CODIGO_BEM")).setValue(q->FieldByName(QStringLiteral("CODIGO_BEM")).Value());
    MainTable->FieldByName(QStringLiteral("ID_BEM")).setValue(q->FieldByName(QStringLiteral("ID_BEM")).Value());
    MainTable->FieldByName(QStringLiteral("DESCRICAO")).setValue(q->FieldByName(QStringLiteral("DESCRICAO")).Value());
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::b_equipamentoClick(QObject*) {
    if (!b_equipamento->isEnabled()) return;
    FocaSePuder(DBEdit4);
    // Only the invoice is bound here; :wordsearch is left for the search to fill. The same join as
    // in DBEdit4Exit keeps the offered assets to those the exit check accepts.
    const core::Variant v = PesquisaGlobal(
        QStringLiteral("SELECT B.CODIGO_BEM \"Código\", B.DESCRICAO \"Descrição\", B.ID_BEM \"Código Identificador\" "
                       "FROM PALUN_FIS.BEM B, PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O WHERE O.ID_BEM = B.ID_BEM "
                       "AND O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA    AND B.DESCRICAO like :wordsearch"),
        1, true, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), notaDoCabecalho()}});
    if (core::VarIsNull(v) || !MainTable) return;
    // Comes after the null test, so a search without a choice leaves the row untouched. It must
    // come before the check below, which returns at once on a row that is not being edited.
    if (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert) MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_BEM")).setValue(v);
    // The search brings back the code alone; the check is called directly to fill id and
    // description.
    DBEdit4Exit(DBEdit4);
}
