/*
 * Runs the second-generation browse list, which owns its main query, update object and data
 * source, and keeps the filter criteria as rows of a second, cached query. Showing the form reads
 * the rights before opening the list, because the events of the main query recompute the buttons
 * from those rights and from whether there are rows. The filter dialog works on a copy of the
 * criteria, which comes back only on OK. Title clicks sort and reopen the query.
 */
#include "frame/forms/C_EntryGrid5.h"

#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_Direitos.h"
#include "frame/forms/C_MenuLista.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/C_TeclaEnter.h"
#include "frame/forms/U_Listagem5.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translator.h"

TF_EntryGrid5::TF_EntryGrid5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setPosition(ui::poScreenCenter);
    setKeyPreview(true);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    Template_Panel1 = new ui::Panel(this, QStringLiteral("Template_Panel1"));
    Template_Panel1->setBevelOuter(ui::bvNone);
    principal->addWidget(Template_Panel1);
    // The tool bar frame is built inside Template_Panel1, which fills the form.
    Corpo = MontaToolBarFrame(*this, {}, Template_Panel1);

    ToolBar1->addSeparator(QStringLiteral("Template_Separator1"));
    B_Novo = CriaBotao(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = CriaBotao(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                         QStringLiteral("Altera o registro corrente"));
    B_Exclui = CriaBotao(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                         QStringLiteral("Exclui o registro corrente"));
    ToolBar1->addSeparator(QStringLiteral("Template_Separator2"));
    B_Localiza = CriaBotao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                           QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = CriaBotao(ToolBar1, QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                                     QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal->setVisible(false);
    B_Filtro = CriaBotao(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = CriaBotao(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                        QStringLiteral("Imprime relatório de conferência"));
    ToolBar1->addSeparator(QStringLiteral("Template_Separator3"));
    B_Sair = CriaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));

    MontaMenuLista(*this);

    siLang_F_EntryGrid5 = new ui::Translator(this, QStringLiteral("siLang_F_EntryGrid5"));
    siLang_F_EntryGrid5->addString(QStringLiteral("IDS_0"),
                                   {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")});
    if (DataModule_Library) siLang_F_EntryGrid5->setLangDispatcher(DataModule_Library->siLangDispatcher_Main);

    // The query is created without SQL, so a descendant has to supply it before FormShow opens it.
    // With cached updates, a posted row waits in memory until ApplyUpdates writes it through
    // UPD_MainTable.
    UPD_MainTable = std::make_unique<db::UpdateSql>(QStringLiteral("UPD_MainTable"));
    MainTable = std::make_unique<consultas::Consulta>(QStringLiteral("MainTable"), QString());
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(UPD_MainTable.get());
    MainTable->AfterOpen = [this](db::DataSet& d) { MainTableAfterOpen(d); };
    MainTable->AfterPost = [this](db::DataSet& d) { MainTableAfterPost(d); };
    MainTable->AfterDelete = [this](db::DataSet& d) { MainTableAfterDelete(d); };
    DS_MainTable = std::make_unique<db::DataSource>(QStringLiteral("DS_MainTable"), MainTable.get());

    Upd_Criterio = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Criterio"));
    // These statements hold only an SQL comment and name no table: the criteria rows live in the
    // cache and have nowhere to be stored.
    Upd_Criterio->ModifySQL().Add(QStringLiteral("/* inserido para permitir alterar */"));
    Upd_Criterio->InsertSQL().Add(QStringLiteral("/* inserido para permitir inserir */"));
    Upd_Criterio->DeleteSQL().Add(QStringLiteral("/* inserido para permitir excluir */"));
    Q_Criterio_Filtro2 = std::make_unique<db::Query>(QStringLiteral("Q_Criterio_Filtro2"));
    Q_Criterio_Filtro2->setDatabaseName(QStringLiteral("Data_base"));
    Q_Criterio_Filtro2->setCachedUpdates(true);
    Q_Criterio_Filtro2->setUpdateObject(Upd_Criterio.get());
    // The condition 1 = 0 returns no row, so opening gives an empty table with five typed columns.
    // Their order matters, since CopiaRegistrosQuery copies by position, and the sizes must agree
    // with the fields added below: 2, 30, 15, 40 and 40.
    Q_Criterio_Filtro2->SQL().setLines({QStringLiteral("select cast(null as varchar2(2)) conector,"),
                                        QStringLiteral("       cast(null as varchar2(30)) campo,"),
                                        QStringLiteral("       cast(null as varchar2(15)) operador,"),
                                        QStringLiteral("       cast(null as varchar2(40)) valor1,"),
                                        QStringLiteral("       cast(null as varchar2(40)) valor2"),
                                        QStringLiteral("from dual"), QStringLiteral("where 1 = 0")});
    Q_Criterio_Filtro2->addField(QStringLiteral("CONECTOR"), db::FieldType::String, 2);
    Q_Criterio_Filtro2->addField(QStringLiteral("CAMPO"), db::FieldType::String, 30);
    Q_Criterio_Filtro2->addField(QStringLiteral("OPERADOR"), db::FieldType::String, 15);
    Q_Criterio_Filtro2->addField(QStringLiteral("VALOR1"), db::FieldType::String, 40);
    Q_Criterio_Filtro2->addField(QStringLiteral("VALOR2"), db::FieldType::String, 40);

    // As in the first generation, the lambdas call virtual handlers, so an override needs no new
    // assignment.
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    B_Altera->OnClick = [this](QObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](QObject* s) { B_ExcluiClick(s); };
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    B_Filtro->OnClick = [this](QObject* s) { B_FiltroClick(s); };
    B_Print->OnClick = [this](QObject* s) { B_PrintClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
}

// The data source goes before the query it watches, the queries before their update objects.
TF_EntryGrid5::~TF_EntryGrid5() {
    // The update objects are not reset here: members are destroyed after this body, so they
    // outlive the queries that point to them.
    DS_MainTable.reset();
    MainTable.reset();
    Q_Criterio_Filtro2.reset();
}

void TF_EntryGrid5::FormCreate(QObject*) { LogAuditoriaHabilitado = true; }

void TF_EntryGrid5::FormShow(QObject*) {
    NomeFormAtual = Name();
    if (!Q_Criterio_Filtro2->Active()) Q_Criterio_Filtro2->Open();
    ui::Application::instance().processMessages();
    // The rights must be stored before the query opens, because its AfterOpen already uses them to
    // set the buttons.
    const DireitosSessao d = LeDireitosSessao();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    if (!MainTable->Active()) MainTable->Open();
    // Needed when the list was already open: no AfterOpen runs then, and the rights may have
    // changed.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->setEnabled(!NO_Insert);
    // On an empty list only Novo can be enabled. With rows and NO_Delete set, Altera and Imprime
    // are enabled and Exclui is not.
    const bool temLinha = MainTable->Active() && !MainTable->IsEmpty();
    // isHidden is true for a button that was hidden on purpose, while isVisible would also be
    // false for every button before the form is on screen. A hidden button keeps its enabled
    // state, and its menu item copies that state.
    if (!B_Altera->isHidden()) B_Altera->setEnabled(temLinha);
    if (!B_Print->isHidden()) B_Print->setEnabled(temLinha);
    if (!B_Exclui->isHidden()) B_Exclui->setEnabled(temLinha && !NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

// These events can change whether the list has rows: deleting the last one, for example, turns
// Altera, Exclui and Imprime off.
void TF_EntryGrid5::MainTableAfterOpen(db::DataSet&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(db::DataSet&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(db::DataSet&) { Ativa_Desativa_Botoes(); }

// The criteria exist only in the cache, so closing the query drops them and the next show starts
// with none.
void TF_EntryGrid5::FormClose(QObject*, ui::TCloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(QObject*) { MainTable->Close(); }

void TF_EntryGrid5::FormKeyPress(QObject*, QChar& Key) {
    TrataEnter(*this, Key, {RegraEnter::Grade::ProximaColuna, RegraEnter::Memo::ProximoControle, false});
}

// Refills Destino with the rows of Origem, field by field in column order. Closing and opening
// drops what Destino held, so the copy is exact only when its own SELECT returns no rows. Origem
// is left at its end.
void CopiaRegistrosQuery(db::DataSet& Origem, db::DataSet& Destino) {
    // A row still being edited is settled before the loop moves the cursor.
    Origem.CheckBrowseMode();
    Destino.Close();
    Destino.Open();
    for (Origem.First(); !Origem.Eof(); Origem.Next()) {
        Destino.Append();
        Destino.assignValuesByPosition(Origem);
        Destino.Post();
    }
}

void TF_EntryGrid5::B_FiltroClick(QObject*) {
    if (!CriaFiltroGlobal2) throw core::Exception(QStringLiteral("O diálogo de filtro não está disponível."));
    std::unique_ptr<FiltroGlobal2Lista> dialogo = CriaFiltroGlobal2(this);
    // Clears the member pointer on every way out, an exception included. It is declared after
    // dialogo and so destroyed before it, which means F_FiltroGlobal2 never points to a deleted
    // dialog.
    struct Solta {
        FiltroGlobal2Lista*& aberto;
        ~Solta() { aberto = nullptr; }
    } solta{F_FiltroGlobal2};
    F_FiltroGlobal2 = dialogo.get();
    if (!Q_Criterio_Filtro2->Active()) Q_Criterio_Filtro2->Open();
    // The dialog opens with the criteria of the last accepted filter and edits its own copy of
    // them.
    CopiaRegistrosQuery(*Q_Criterio_Filtro2, dialogo->Q_Criterio());
    dialogo->Filtro(*MainTable);
    // Without OK the stored criteria stay as they were, so the next opening shows them again.
    if (dialogo->OK()) CopiaRegistrosQuery(dialogo->Q_Criterio(), *Q_Criterio_Filtro2);
}

// Only takes the focus off the active control; no search starts here.
void TF_EntryGrid5::B_LocalizaClick(QObject*) { setActiveControl(nullptr); }

void TF_EntryGrid5::B_PrintClick(QObject*) {
    const QString titulo = siLang_F_EntryGrid5->GetText(QStringLiteral("IDS_0")) + Caption();
    // The first grid that is set is listed, and with none set nothing happens.
    if (Grid) MostraListagem5(*Grid, titulo);
    else if (cxGridTV) MostraListagem5(TcxGridDBTableView{*cxGridTV}, titulo);
    else if (cxGridBandTV) MostraListagem5(TcxGridDBBandedTableView{*cxGridBandTV}, titulo);
}

void TF_EntryGrid5::B_AlteraClick(QObject*) {}

void TF_EntryGrid5::B_ExcluiClick(QObject*) {}

void TF_EntryGrid5::B_SairClick(QObject*) { Close(); }

void TF_EntryGrid5::CliqueTitulo(ui::GridColumn& Column) { OrdenaConsultaPorColuna(Column, true); }

void TF_EntryGrid5::CliqueTituloCxGrid(ui::DBGrid& pGrid, ui::GridColumn& Column) {
    // The last sort is kept for each grid apart, so sorting one does not affect the direction of
    // another.
    auto& ordem = ordemDaVista_[&pGrid];
    // A first click on column A finds no match and sorts ascending; a second finds A ascending and
    // turns it descending; a third goes back to ascending. A click on column B then starts
    // ascending.
    const bool ascendente = !(ordem.first == &Column && ordem.second);
    ordem = {&Column, ascendente};
    ui::HourGlass ampulheta;
    auto* Q = dynamic_cast<db::Query*>(pGrid.dataSet());
    // A grid whose dataset is not a db::Query has no SQL to change and keeps its order.
    if (!Q) return;
    TrocaOrderByPorLinha(Q->SQL(),
                         QStringLiteral("ORDER BY ") + CampoEntreAspas(Column.FieldName()) +
                             (ascendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC")),
                         true);
    // The new ORDER BY takes effect only once the query runs again.
    ReabreOrdenada(*Q);
}
