/*
 * Runs a browse list over one query. Showing the form records the query's SQL as the base text,
 * reads the session's rights and opens the list. Filtering has the dialog build a new text from
 * that base and reopens the query only when needed; a title click changes the ORDER BY and reopens
 * it. A single row can also be read again through the base text. MainTableFiltro, which defaults
 * to MainTable, is the query that filters act on.
 */
#include "frame/forms/C_EntryGrid2.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_Direitos.h"
#include "frame/forms/C_MenuLista.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/C_TeclaEnter.h"
#include "frame/forms/U_Listagem.h"
#include "frame/forms/U_Listagem5.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"

// Both factories are empty until assigned. The filter code of the two list generations tests its
// own one and raises a core::Exception while it is empty.
std::function<std::unique_ptr<FiltroGlobalLista>(QObject*)> CriaFiltroGlobal;
std::function<std::unique_ptr<FiltroGlobal2Lista>(QObject*)> CriaFiltroGlobal2;

TF_EntryGrid2::TF_EntryGrid2(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setPosition(ui::poScreenCenter);
    setKeyPreview(true);
    Corpo = MontaToolBarFrame(*this);
    B_Novo = CriaBotao(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = CriaBotao(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                         QStringLiteral("Altera o registro corrente"));
    B_Exclui = CriaBotao(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                         QStringLiteral("Exclui o registro corrente"));
    ToolBar1->addSeparator(QStringLiteral("ToolButton1"));
    B_Filtro = CriaBotao(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = CriaBotao(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                        QStringLiteral("Imprime relatório de conferência"));
    B_Print->setEnabled(false);
    ToolBar1->addSeparator(QStringLiteral("ToolButton2"));
    B_Sair = CriaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));

    MontaMenuLista(*this);
    N3 = new ui::MenuItem(PopupMenu1, QStringLiteral("N3"), QStringLiteral("-"));
    Permisses1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"));

    // The lambdas call virtual methods, so an override in a descendant runs without being assigned
    // again.
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    B_Altera->OnClick = [this](QObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](QObject* s) { B_ExcluiClick(s); };
    B_Filtro->OnClick = [this](QObject* s) { B_FiltroClick(s); };
    B_Print->OnClick = [this](QObject* s) { B_PrintClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
}

void TF_EntryGrid2::FormCreate(QObject*) {
    LogAuditoriaHabilitado = true;
    FormularioCriado = true;
}

void TF_EntryGrid2::FormShow(QObject*) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    // The text held at this moment becomes the base for filtra and AtualizaValueFields, so a
    // descendant has to set its SQL before this runs.
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    NomeFormAtual = Name();
    // Pending events are handled first, so the form can paint before the calls to the server block
    // it.
    ui::Application::instance().processMessages();
    const DireitosSessao d = LeDireitosSessao();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right the button is renamed, not disabled, so the row can still be opened
    // for viewing.
    B_Altera->setCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    // The menu items copy the state of the buttons, so they come after them.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable && !MainTable->Active()) MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(QObject*) {
    if (MainTable) MainTable->Close();
    NomeFormAtual.clear();
}

void TF_EntryGrid2::FormKeyPress(QObject*, QChar& Key) {
    TrataEnter(*this, Key, {RegraEnter::Grade::ProximoControle, RegraEnter::Memo::ProximoControle, false});
}

void TF_EntryGrid2::B_AlteraClick(QObject*) {}

void TF_EntryGrid2::B_ExcluiClick(QObject*) {}

void TF_EntryGrid2::B_SairClick(QObject*) { Close(); }

void TF_EntryGrid2::B_PrintClick(QObject*) {
    const QString titulo = QStringLiteral("Listagem ") + Caption();
    // The first grid that is set wins; with none set, nothing is printed.
    if (Grid) MostraListagem(*Grid, titulo);
    else if (cxGridTV) MostraListagem5(TcxGridDBTableView{*cxGridTV}, titulo);
    else if (cxGridBandTV) MostraListagem5(TcxGridDBBandedTableView{*cxGridBandTV}, titulo);
}

// Passes on the condition kept from the last AplicaFiltro, so the dialog builds its filter with
// that restriction still known.
void TF_EntryGrid2::B_FiltroClick(QObject*) { filtra(false, ULTIMA_CONDICAO_EXTRA, {}); }

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao, const ParametrosFiltro& Valores) { filtra(true, Condicao, Valores); }

void TF_EntryGrid2::filtra(bool oculto, const QString& condicao, const ParametrosFiltro& valores) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    if (!MainTableFiltro) return;
    if (!CriaFiltroGlobal) throw core::Exception(QStringLiteral("O diálogo de filtro não está disponível."));
    const QString anterior = MainTableFiltro->SQL().Text();

    QString novo, criterio, ordem, extra;
    // The results are copied out in this block, so the dialog is destroyed before the query is
    // closed and run again.
    ParametrosFiltro parametros;
    {
        std::unique_ptr<FiltroGlobalLista> dialogo = CriaFiltroGlobal(&ui::Application::instance());
        // The dialog starts from the base text, not from the filtered one, so criteria replace the
        // earlier ones instead of piling up.
        dialogo->setSQL_MAINTABLE(SQL_INICIAL_Filtro);
        dialogo->setCriterio(ULTIMO_CRITERIO_Filtro);
        dialogo->setCONDICAO_EXTRA(condicao);
        dialogo->setOrdem(ULTIMO_ORDER_BY_Filtro);
        novo = dialogo->Filtro(*MainTableFiltro, oculto);
        parametros = dialogo->Parametros();
        criterio = dialogo->Criterio();
        ordem = dialogo->Ordem();
        extra = dialogo->CondicaoExtra();
    }
    // With no values from the caller, an unchanged text ends here and the list stays open. With
    // values it must go on: a condition using :P gives the same text for P = 1 and P = 2, yet
    // different rows.
    if (novo.compare(anterior, Qt::CaseInsensitive) == 0 && valores.empty()) return;

    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    // Only the hidden path brings a new condition; the dialog path was given the stored one.
    if (oculto) ULTIMA_CONDICAO_EXTRA = extra;
    ui::HourGlass ampulheta;
    MainTableFiltro->Close();
    MainTableFiltro->SQL().setText(novo);
    // The parameters are looked up after the new text is set, and a name the query does not have
    // is skipped. The caller's values come second, so if both lists hold P, with 1 from the dialog
    // and 2 from the caller, P ends as 2.
    for (const ParametrosFiltro* lista : std::initializer_list<const ParametrosFiltro*>{&parametros, &valores})
        for (const ParametroFiltro& p : *lista)
            if (db::Param* alvo = MainTableFiltro->Params().FindParam(p.Nome)) {
                alvo->setDataType(p.Tipo);
                alvo->setValue(p.Valor);
            }
    MainTableFiltro->Open();
}

namespace {

// The ORDER BY after the marker; a toggling sort alternates the direction.
void ordena(ui::GridColumn& Column, bool alterna) {
    ui::HourGlass ampulheta;
    db::Query* D = QueryDaColuna(Column);
    if (!D) return;
    const QString campo = CampoEntreAspas(Column.FieldName());
    // The direction is worked out from the current SQL text, so this must come before the ORDER BY
    // is replaced. Without alternation it stays empty and the server's default, ascending,
    // applies.
    const QString direcao = alterna ? DirecaoAlternada(D->SQL().Text(), campo) : QString();
    TrocaOrderByPorTexto(D->SQL(), QStringLiteral("ORDER BY ") + campo + direcao);
    ReabreOrdenada(*D);
    // Only a sort of the query that the list filters is remembered, so that the next filter starts
    // with this order; a sort in a grid over another query leaves it untouched.
    if (auto* lista = dynamic_cast<TF_EntryGrid2*>(Column.grid().window()); lista && lista->MainTableFiltro == D)
        lista->ULTIMO_ORDER_BY_Filtro = campo;
}

}  // namespace

void TF_EntryGrid2::OnCliqueTitulo(ui::GridColumn& Column) { ordena(Column, true); }

void OrdenaDataSetPorColuna(ui::GridColumn& Column) { ordena(Column, false); }

// Reading the row again must not write: applying the cache here would store every other pending
// row of the list outside any save, so the row is only refreshed in the cache.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    if (!MainTable) return;
    // Wrapping the base text lets the key condition be added without looking for a WHERE inside
    // it. Criteria added by filtra are not in this text, so a row whose new values no longer match
    // the filter is still found.
    consultas::Consulta q(QStringLiteral("Q_AtualizaValueFields"), QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"));
    q.SQL().Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    for (int i = 0; i < q.ParamCount(); ++i) {
        db::Param& p = q.Params()[i];
        if (p.Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            // The key's type and value come from the current row, so the list must stand on the
            // row to be refreshed.
            db::Field& chave = MainTable->FieldByName(pChaveUnica);
            p.setDataType(chave.DataType());
            p.setValue(chave.Value());
            continue;
        }
        const db::Param* origem = MainTable->Params().FindParam(p.Name());
        // When no name matches, the position decides. The base text comes first in q and the key
        // condition last, so the base parameters keep their places.
        if (!origem && i < MainTable->ParamCount()) origem = &MainTable->Params()[i];
        if (!origem) continue;
        p.setDataType(origem->DataType());
        p.setValue(origem->Value());
    }
    q.Open();
    // When the server returns no row, the cached one stays as it was.
    if (!q.IsEmpty()) MainTable->RefreshRecordFrom(q);
}
