/*
 * Lists the banks in a read-only grid and hands new, changed and deleted rows to the detail form.
 * Q_Banco holds the rows with cached updates, and Upd_Banco carries the statements that write
 * them. Grid and detail work on that one query, so its insert and post handlers apply whichever of
 * them starts the change. FormCreate creates the detail and publishes the list in F_Banco;
 * FormDestroy frees the detail.
 */
#include "payables/U_Banco.h"

#include "frame/U_Consultas.h"
#include "payables/U_Banco_Detalhe.h"
#include "payables/U_Banco_SQL.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Grid.h"

TF_Banco* F_Banco = nullptr;

namespace {

// Cheque positions a new bank starts at 0; the due-date position and the printer digit stay empty.
const char* const kPosicoesZeradas[] = {
    "QUANTIDADE_LINHAS",       "LARGURA",                 "IMPRESSAO_OITAVOS",       "QUANTIDADE_CHEQUES",
    "LINHA_VALOR",             "LINHA_EXTENSO1",          "LINHA_EXTENSO2",          "LINHA_NOMINAL",
    "LINHA_DATA",              "LINHA_ANO",               "COLUNA_VALOR",            "COLUNA_EXTENSO1",
    "COLUNA_EXTENSO2",         "COLUNA_NOMINAL",          "COLUNA_DATA",             "COLUNA_ANO",
    "COLUNA_VALOR_CHEQUE2",    "COLUNA_EXTENSO1_CHEQUE2", "COLUNA_EXTENSO2_CHEQUE2", "COLUNA_NOMINAL_CHEQUE2",
    "COLUNA_DATA_CHEQUE2",     "COLUNA_ANO_CHEQUE2",      "COLUNA_VALOR_CHEQUE3",    "COLUNA_EXTENSO1_CHEQUE3",
    "COLUNA_EXTENSO2_CHEQUE3", "COLUNA_NOMINAL_CHEQUE3",  "COLUNA_DATA_CHEQUE3",     "COLUNA_ANO_CHEQUE3"};

}  // namespace

TF_Banco::TF_Banco(QWidget* owner) : TF_EntryGrid2(owner, QStringLiteral("F_Banco")) {
    setCaption(QStringLiteral("Banco"));
    Q_Banco = consultas::Cria(q_banco_, QStringLiteral("Q_Banco"), banco_sql::Banco);
    Q_Banco->setCachedUpdates(true);
    upd_banco_ = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Banco"));
    Upd_Banco = upd_banco_.get();
    Upd_Banco->InsertSQL().setText(banco_sql::BancoInclusao);
    Upd_Banco->ModifySQL().setText(banco_sql::BancoAlteracao);
    Upd_Banco->DeleteSQL().setText(banco_sql::BancoExclusao);
    Q_Banco->setUpdateObject(Upd_Banco);
    ds_banco_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Banco"), Q_Banco);
    DS_Banco = ds_banco_.get();
    Q_Banco->AfterInsert = [this](db::DataSet& d) { Q_BancoAfterInsert(d); };
    Q_Banco->BeforePost = [this](db::DataSet& d) { Q_BancoBeforePost(d); };

    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Banco);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("CODIGO_BANCO"), QStringLiteral("Código"), 60);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 320);
    DBGrid1->addColumn(QStringLiteral("HOME_PAGE"), QStringLiteral("Home Page"), 260);
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { OnCliqueTitulo(c); };
    Corpo->addWidget(DBGrid1, 1);
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Print->setEnabled(true);
    MainTable = Q_Banco;
    resize(720, 480);
}

// The global is cleared only while it still points here, so destroying one list does not drop
// another that was created later.
TF_Banco::~TF_Banco() {
    if (F_Banco == this) F_Banco = nullptr;
}

// The detail binds its fields to DS_Banco while it is being built, so it can be created only after
// this form's constructor has made the query and its data source.
void TF_Banco::FormCreate(QObject* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    F_Banco = this;
    MainTable = Q_Banco;
    F_Banco_Detalhe = ui::CreateForm<TF_Banco_Detalhe>(this);
}

// The queries are members and outlive the detail freed here, which is bound to them. The pointer
// is then cleared, so a second call frees nothing.
void TF_Banco::FormDestroy(QObject* Sender) {
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Banco_Detalhe) ui::Free(F_Banco_Detalhe);
    F_Banco_Detalhe = nullptr;
}

void TF_Banco::B_NovoClick(QObject*) { F_Banco_Detalhe->NovoRegistro(*Q_Banco); }

// The base handler runs first; the detail opens only when the list is open and has a row. A double
// click on the grid comes here too.
void TF_Banco::B_AlteraClick(QObject* Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (Q_Banco->Active() && !Q_Banco->IsEmpty()) F_Banco_Detalhe->AlteraRegistro(*Q_Banco);
}

void TF_Banco::B_ExcluiClick(QObject* Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (Q_Banco->Active() && !Q_Banco->IsEmpty()) F_Banco_Detalhe->ExcluiRegistro(*Q_Banco);
}

void TF_Banco::B_PrintClick(QObject* Sender) {
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Banco::DBGrid1DblClick(QObject* Sender) { B_AlteraClick(Sender); }

// LEIAUTE_PAGFOR must be one of the texts in the detail's layout list, which accepts no typed
// value. "BOM PARA " keeps its final space.
void TF_Banco::Q_BancoAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).setAsInteger(0);
    d.FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO")).setAsString(QStringLiteral("B"));
    d.FieldByName(QStringLiteral("NUMERO_DOCUMENTO_BOLETO")).setAsString(QStringLiteral("T"));
    for (const char* c : kPosicoesZeradas) d.FieldByName(QLatin1String(c)).setAsInteger(0);
    d.FieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS")).setAsInteger(4);
    d.FieldByName(QStringLiteral("DESCRICAO_VENCIMENTO")).setAsString(QStringLiteral("BOM PARA "));
    d.FieldByName(QStringLiteral("LEIAUTE_PAGFOR")).setAsString(QStringLiteral("CNAB 240"));
    d.FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).setAsInteger(1);
}

// Applies to changed banks as well as new ones: 0 or -3 becomes 1, while 7 stays.
void TF_Banco::Q_BancoBeforePost(db::DataSet& d) {
    db::Field& inicial = d.FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
    if (inicial.AsInteger() < 1) inicial.setAsInteger(1);  // empty counts as 0
}
