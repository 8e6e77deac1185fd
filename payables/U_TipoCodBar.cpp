/*
 * Edits one barcode type through the data source handed in and lists its boleto field rows in a
 * read-only grid below. Changes to those rows go through F_Config_Boleto, which works on the same
 * data source as the grid; the three buttons share one handler that calls it. The query's own
 * events fill the key, type and order of a new row and reject an invalid field name. FormCreate
 * has to run before a button is used, because it creates that second form, and FormShow loads the
 * rows of the current type.
 */
#include "payables/U_TipoCodBar.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "payables/U_Banco_SQL.h"
#include "payables/U_Config_Boleto.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TF_TipoCodBar* F_TipoCodBar = nullptr;

TF_TipoCodBar::TF_TipoCodBar(QWidget* owner, db::DataSource* Tipos)
    : TF_DetailGrid2(owner, QStringLiteral("F_TipoCodBar")), tipos_(Tipos) {
    setCaption(QStringLiteral("Tipo de CodBar"));
    upd_config_ = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Config_Boleto"));
    Upd_Config_Boleto = upd_config_.get();
    Upd_Config_Boleto->InsertSQL().setText(banco_sql::ConfigBoletoInclusao);
    Upd_Config_Boleto->ModifySQL().setText(banco_sql::ConfigBoletoAlteracao);
    Upd_Config_Boleto->DeleteSQL().setText(banco_sql::ConfigBoletoExclusao);
    Q_Config_Boleto = consultas::Cria(q_config_, QStringLiteral("Q_Config_Boleto"), banco_sql::ConfigBoleto);
    // Posted rows stay in the query's cache until the updates are applied; the insert, update and
    // delete statements set above are what then writes them.
    Q_Config_Boleto->setCachedUpdates(true);
    Q_Config_Boleto->setUpdateObject(Upd_Config_Boleto);
    Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setDataType(db::FieldType::Float);
    ds_config_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Config_Boleto"), Q_Config_Boleto);
    DS_Config_Boleto = ds_config_.get();
    Q_Config_Boleto->AfterInsert = [this](db::DataSet& d) { Q_Config_BoletoAfterInsert(d); };
    Q_Config_Boleto->BeforePost = [this](db::DataSet& d) { Q_Config_BoletoBeforePost(d); };

    auto* topo = new QGridLayout;
    DBText3 = new ui::DBText(this, QStringLiteral("DBText3"));
    DBText3->setDataSource(tipos_);
    DBText3->setDataField(QStringLiteral("ID_TIPO_CODBAR"));
    DBText3->setFontStyle(ui::fsBold);
    DBText3->setFontColor(ui::clNavy);
    dbDescricaoTipo = new ui::DBEdit(this, QStringLiteral("dbDescricaoTipo"));
    dbDescricaoTipo->setDataSource(tipos_);
    dbDescricaoTipo->setDataField(QStringLiteral("DESCRICAO"));
    Chk_Padrao = new ui::DBCheckBox(this, QStringLiteral("Chk_Padrao"), QStringLiteral("Padrão"));
    Chk_Padrao->setDataSource(tipos_);
    Chk_Padrao->setDataField(QStringLiteral("CODIGO_BARRA_PADRAO"));
    Chk_Padrao->setValueChecked(QStringLiteral("1"));
    Chk_Padrao->setValueUnchecked(QStringLiteral("0"));
    topo->addWidget(new ui::Label(this, QStringLiteral("lbCodigo"), QStringLiteral("Código")), 0, 0);
    topo->addWidget(DBText3, 0, 1);
    topo->addWidget(new ui::Label(this, QStringLiteral("lbDescricao"), QStringLiteral("Descrição")), 1, 0);
    topo->addWidget(dbDescricaoTipo, 1, 1);
    topo->addWidget(Chk_Padrao, 1, 2);
    topo->setColumnStretch(1, 1);

    grdCfgBoleto = new ui::DBGrid(this, QStringLiteral("grdCfgBoleto"));
    grdCfgBoleto->setDataSource(DS_Config_Boleto);
    grdCfgBoleto->setReadOnly(true);
    // Hidden as a column because the rows are grouped by it. The reference is used again after the
    // other columns are added, so addColumn must not invalidate it.
    ui::GridColumn& tipo = grdCfgBoleto->addColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 100);
    tipo.setVisible(false);
    grdCfgBoleto->addColumn(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 50);
    grdCfgBoleto->addColumn(QStringLiteral("NOME_CAMPO"), QStringLiteral("Campo"), 190);
    grdCfgBoleto->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Campo"), 190);
    grdCfgBoleto->addColumn(QStringLiteral("POSICAO"), QStringLiteral("Posição"), 60);
    grdCfgBoleto->addColumn(QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 60);
    grdCfgBoleto->setGroupColumn(&tipo);

    auto* lado = new QVBoxLayout;
    bt_Adiciona = new ui::Button(this, QStringLiteral("bt_Adiciona"), QStringLiteral("Adiciona"));
    bt_Modifica = new ui::Button(this, QStringLiteral("bt_Modifica"), QStringLiteral("Modifica"));
    bt_Excluir = new ui::Button(this, QStringLiteral("bt_Excluir"), QStringLiteral("Exclui"));
    for (ui::Button* b : {bt_Adiciona, bt_Modifica, bt_Excluir}) {
        lado->addWidget(b);
        // The handler tells the buttons apart by Sender, and whatever is neither bt_Excluir nor
        // bt_Adiciona counts as a modification, so a further button needs its own branch there.
        b->OnClick = [this](QObject* s) { ChamaCadastroConfigBoleto(s); };
    }
    lado->addStretch(1);
    auto* meio = new QHBoxLayout;
    meio->addWidget(grdCfgBoleto, 1);
    meio->addLayout(lado);
    Corpo->addLayout(topo);
    Corpo->addLayout(meio, 1);
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    resize(760, 440);
}

TF_TipoCodBar::~TF_TipoCodBar() {
    if (F_TipoCodBar == this) F_TipoCodBar = nullptr;
}

void TF_TipoCodBar::FormCreate(QObject* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    F_TipoCodBar = this;
    // Sharing DS_Config_Boleto makes the second form edit the very row selected in the grid.
    F_Config_Boleto = ui::CreateForm<TF_Config_Boleto>(this, DS_Config_Boleto);
}

void TF_TipoCodBar::FormDestroy(QObject*) {
    // The pointer is reset after the release, so a second call finds null and does nothing.
    if (F_Config_Boleto) ui::Free(F_Config_Boleto);
    F_Config_Boleto = nullptr;
}

void TF_TipoCodBar::ExcluiRegistroConfirmado(db::Query& MTable) { excluiNoFrame(MTable); }

void TF_TipoCodBar::FormShow(QObject* Sender) {
    FirstTabField = dbDescricaoTipo;
    TF_DetailGrid2::FormShow(Sender);
    // A new parameter value takes effect only on reopening, so each showing closes the query and
    // loads the rows of the type now current in MainTable.
    Q_Config_Boleto->Close();
    Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value());
    Q_Config_Boleto->Open();
    if (!Q_Config_Boleto->IsEmpty()) grdCfgBoleto->ExpandAll();
}

// Deletion takes a short path without the save and the reload. Adding and modifying first save
// pending changes of the type, then call the second form, reload the rows and return to the row
// that was current before.
void TF_TipoCodBar::ChamaCadastroConfigBoleto(QObject* Sender) {
    auto editando = [](const db::Query& q) {
        return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
    };
    // Puts the type back into edit mode so the user can go on typing; a table already in Edit or
    // Insert, or closed, is left as it is.
    auto voltaEdicao = [this] {
        if (MainTable->State() == db::DataSetState::Browse) MainTable->Edit();
    };
    if (Sender == bt_Excluir) {
        if (Q_Config_Boleto->Active() && !Q_Config_Boleto->IsEmpty()) F_Config_Boleto->ExcluiRegistro(*Q_Config_Boleto);
        voltaEdicao();
        return;
    }
    if (editando(*MainTable)) {
        Grava();
        voltaEdicao();
    }
    // Stays null when the list is closed or empty. Modifying then skips the second form, and the
    // search after the reload is skipped too, while adding still works.
    core::Variant atual;
    if (Q_Config_Boleto->Active() && !Q_Config_Boleto->IsEmpty())
        atual = Q_Config_Boleto->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).Value();
    if (Sender == bt_Adiciona) F_Config_Boleto->NovoRegistro(*Q_Config_Boleto);
    else if (!core::VarIsNull(atual)) F_Config_Boleto->AlteraRegistro(*Q_Config_Boleto);
    // The ID is read again from MainTable after the save, not kept from FormShow. After an
    // addition the cursor goes back to the previously selected row, not to the new one: with row
    // 12 selected, adding row 15 ends on row 12.
    Q_Config_Boleto->Close();
    Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value());
    Q_Config_Boleto->Open();
    if (!Q_Config_Boleto->IsEmpty()) grdCfgBoleto->ExpandAll();
    if (!core::VarIsNull(atual)) Q_Config_Boleto->Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), atual);  // gone: first row
}

void TF_TipoCodBar::Q_Config_BoletoAfterInsert(db::DataSet& d) {
    // The key and the type's ID are set as soon as the row is inserted, so the link to the type
    // does not depend on user input.
    d.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_CONFIG_BOLETO")));
    const double tipoCodBar = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsFloat();
    d.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(tipoCodBar);
    db::Field& tipo = d.FieldByName(QStringLiteral("TIPO"));
    // Reading an empty field gives 0, and writing it back stores that 0 in place of null.
    tipo.setAsInteger(tipo.AsInteger());  // 0 while empty
    consultas::Consulta ordem(banco_sql::ProximaOrdem);
    ordem.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(tipoCodBar);
    // Asks for the next order within type 0, the value an empty TIPO has just been given.
    ordem.ParamByName(QStringLiteral("TIPO")).setAsFloat(0);
    ordem.Open();
    d.FieldByName(QStringLiteral("ORDEM")).setValue(ordem.Fields(0).Value());
}

// Runs before each post, for new and changed rows alike. A valid name returns at once; otherwise
// the abort after the message stops the post, so the row does not reach the cache.
void TF_TipoCodBar::Q_Config_BoletoBeforePost(db::DataSet& d) {
    if (CampoModalidadeValido(d.FieldByName(QStringLiteral("NOME_CAMPO")).AsString())) return;
    ui::MessageDlg(QStringLiteral("Nome de Campo Inválido!"), ui::mtError, ui::mbOK);
    core::Abort();
}
