/*
 * Lets the user pick trip expenses of one supplier and turn them into cost lines of the current
 * invoice item. The query holds its edits in a cache: ticks and typed values stay on the client,
 * and each post recomputes the total label. The search box rebuilds the filter around the same
 * query, whose supplier and company parameters have to be set beforehand. Saving first checks
 * every ticked row, then inserts the lines and sends the cached links through the update
 * statement, in its own transaction or the one already open. The item screen must exist by then,
 * because the invoice and material keys are read from its current row.
 */
#include "items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>

using namespace apoio_formulario;

// The constructor does not set this pointer; the destructor resets it, and only when it still
// refers to the form being destroyed.
TF_Nota_Entrada_Detalhe_Item_Despesa_Novo* F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;

namespace {

// The outer SELECT lets a search condition name the output columns, as in X.DESCRICAO_BEM, which
// the inner query's own WHERE could not do with aliases. The company is tested through the
// account, so that join is an inner one; vehicle and cost object are left joins, so expenses
// without them still appear. SELECIONADO is a constant 0 and no table column: each run of the
// query brings its rows unticked.
const QString kDespesas = QStringLiteral(
    "SELECT * FROM (\n"
    "SELECT /*PRG #1757*/ D.ID_CTE_VIAGEM, D.ID_CTE_VIAGEM_DESPESA, D.ID_OBJETO_CUSTO_ITEM_ENTRADA, D.QUANTIDADE, D.DESPESA_VALOR,\n"
    "       D.ID_BEM, B.DESCRICAO DESCRICAO_BEM, D.CODIGO_CONTA_CONTABIL, C.CONTA CONTA_CONTABIL, C.DESCRICAO DESCRICAO_CONTA,\n"
    "       D.CODIGO_OBJETO_CUSTO, O.DESCRICAO DESCRICAO_OBJ_CUSTO, 0 SELECIONADO\n"
    "  FROM PALUN_FIS.CTE_VIAGEM_DESPESA D\n"
    " INNER JOIN PALUN_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = D.CODIGO_CONTA_CONTABIL\n"
    "  LEFT JOIN PALUN_FIS.BEM B ON B.ID_BEM = D.ID_BEM\n"
    "  LEFT JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = D.CODIGO_OBJETO_CUSTO\n"
    " WHERE D.CODIGO_FORNECEDOR = :codigo_fornecedor AND C.CODIGO_EMPRESA = :codigo_empresa\n"
    "   AND D.ID_OBJETO_CUSTO_ITEM_ENTRADA IS NULL\n"
    ") X");

// Serves both as the operator box's items and as the list of operators Predicado accepts. The
// first entry is the one FormShow preselects, so reordering changes the default.
const QStringList kOperadores = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("="),
                                 QStringLiteral("<"),        QStringLiteral("<="),       QStringLiteral(">"),          QStringLiteral(">="),
                                 QStringLiteral("<>")};

}  // namespace

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(QWidget* owner)
    : TF_EntryGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Item_Despesa_Novo")) {
    setCaption(QStringLiteral("Distribuição Financiera de Despesa"));
    Q_ViagemDespesa = consultas::Nova(QStringLiteral("Q_ViagemDespesa"), kDespesas);
    // With cached updates a post changes only the local copy of the row. Ticks can therefore be
    // posted freely, and the database is touched only when btnGravarClick calls ApplyUpdates.
    Q_ViagemDespesa->setCachedUpdates(true);
    UpdateSQL1 = std::make_unique<db::UpdateSql>(QStringLiteral("UpdateSQL1"));
    // Only the link column is written back. A value typed over DESPESA_VALOR reaches the new
    // distribution line but not the expense itself, and a row that was edited but not ticked
    // merely writes its link back as it was, still null.
    UpdateSQL1->ModifySQL().setText(QStringLiteral("UPDATE palun_fis.cte_viagem_despesa d SET d.id_objeto_custo_item_entrada = "
                                                   ":ID_OBJETO_CUSTO_ITEM_ENTRADA WHERE d.id_cte_viagem_despesa = :OLD_ID_CTE_VIAGEM_DESPESA"));
    Q_ViagemDespesa->setUpdateObject(UpdateSQL1.get());
    ds_ViagemDespesa = std::make_unique<db::DataSource>(QStringLiteral("ds_ViagemDespesa"), Q_ViagemDespesa.get());
    Q_ViagemDespesa->AfterOpen = [this](db::DataSet& d) { Q_ViagemDespesaAfterOpen(d); };
    // The total follows each posted row (walking the rows while the post is under way would post again).
    Q_ViagemDespesa->AfterPost = [this](db::DataSet&) { ds_ViagemDespesaUpdateData(this); };

    btnGravar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnGravar"), QStringLiteral("&Grava"));
    btnLocalizar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnLocalizar"), QStringLiteral("&Localizar"));
    for (ui::SpeedButton* b : {btnGravar, btnLocalizar}) {
        b->setHint(QStringLiteral("Notificar Clientes"));
        ToolBar1->add(b);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print}) w->setVisible(false);

    auto* pesquisa = new ui::Panel(this, QStringLiteral("pnlPesquisa"));
    ComboCampo = new ui::ComboBox(pesquisa, QStringLiteral("ComboCampo"));
    ComboBox2 = new ui::ComboBox(pesquisa, QStringLiteral("ComboBox2"));
    ComboBox2->setItems(kOperadores);
    edPesquisa = new ui::Edit(pesquisa, QStringLiteral("edPesquisa"));
    {
        auto* l = new QHBoxLayout(pesquisa);
        l->addWidget(new ui::Label(pesquisa, {}, QStringLiteral("&Campo")));
        l->addWidget(ComboCampo);
        l->addWidget(new ui::Label(pesquisa, {}, QStringLiteral("&Operador")));
        l->addWidget(ComboBox2);
        l->addWidget(new ui::Label(pesquisa, {}, QStringLiteral("Co&nteúdo")));
        l->addWidget(edPesquisa, 1);
    }
    Corpo->addWidget(pesquisa);

    grdClientes = new ui::DBGrid(this, QStringLiteral("grdClientes"));
    grdClientes->setDataSource(ds_ViagemDespesa.get());
    const int veiculo = grdClientes->addBand(QStringLiteral("Veículo"));
    const int conta = grdClientes->addBand(QStringLiteral("Conta contábil"));
    const int objeto = grdClientes->addBand(QStringLiteral("Objeto de Custo"));
    // A band of -1 leaves the column outside the three bands.
    struct Coluna {
        const char *campo, *titulo;
        int banda;
        bool editavel;
    };
    // The order of this list is relied on by index: column 0 becomes the check box, column 8 gets
    // the sum, and FormShow preselects column 2 for the search. Inserting a column means adjusting
    // those numbers. Just the tick and the value can be edited.
    for (const Coluna& c : {Coluna{"SELECIONADO", "Selecionado", -1, true}, Coluna{"ID_CTE_VIAGEM", "Viagem", -1, false},
                            Coluna{"ID_BEM", "Cód. Veiculo", veiculo, false}, Coluna{"DESCRICAO_BEM", "Descrição Veiculo", veiculo, false},
                            Coluna{"CONTA_CONTABIL", "Conta", conta, false}, Coluna{"DESCRICAO_CONTA", "Descrição Conta", conta, false},
                            Coluna{"CODIGO_OBJETO_CUSTO", "Cód. Obj. Custo", objeto, false},
                            Coluna{"DESCRICAO_OBJ_CUSTO", "Descrição Objeto Custo", objeto, false},
                            Coluna{"DESPESA_VALOR", "Valor Despesa", -1, true}}) {
        // The titles contain accented letters and need UTF-8 decoding; the field names are plain
        // ASCII, so Latin-1 is enough for them.
        ui::GridColumn& g = grdClientes->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), 110);
        if (c.banda >= 0) g.setBand(c.banda);
        g.setReadOnly(!c.editavel);
    }
    ui::GridColumn& selecionado = grdClientes->Columns(0);
    selecionado.setKind(ui::ColumnKind::CheckBox);
    selecionado.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    // The tick is posted as soon as it is clicked, which fires AfterPost and refreshes the total
    // without the user leaving the row.
    selecionado.setImmediatePost(true);
    // This footer adds up the column whether rows are ticked or not; lblTotal is the one that
    // counts ticked rows alone.
    grdClientes->Columns(8).setSummary(ui::SummaryKind::Sum, QStringLiteral(" ,0.00;- ,0.00"));
    Corpo->addWidget(grdClientes, 1);
    Grid = grdClientes;

    auto* rodape = new ui::Panel(this, QStringLiteral("pnlRodape"));
    lblTotal = new ui::Label(rodape, QStringLiteral("lblTotal"));
    btnMarcarTodosImportar = new ui::Button(rodape, QStringLiteral("btnMarcarTodosImportar"), QStringLiteral("Todos"));
    btnMarcarTodosImportar->setHint(QStringLiteral("Selecionar Todos"));
    btnDesmarcarTodosImportar = new ui::Button(rodape, QStringLiteral("btnDesmarcarTodosImportar"), QStringLiteral("Nenhum"));
    btnDesmarcarTodosImportar->setHint(QStringLiteral("Desmarcar Todos"));
    btnInverterTodosImportar = new ui::Button(rodape, QStringLiteral("btnInverterTodosImportar"), QStringLiteral("Inverter"));
    btnInverterTodosImportar->setHint(QStringLiteral("Inverter Seleção"));
    {
        auto* l = new QHBoxLayout(rodape);
        l->addWidget(new ui::Label(rodape, {}, QStringLiteral("Total Selecionado:")));
        l->addWidget(lblTotal);
        l->addStretch(1);
        for (ui::Button* b : {btnMarcarTodosImportar, btnDesmarcarTodosImportar, btnInverterTodosImportar}) l->addWidget(b);
    }
    Corpo->addWidget(rodape);

    btnGravar->OnClick = [this](QObject* s) { btnGravarClick(s); };
    btnLocalizar->OnClick = [this](QObject* s) { btnLocalizarClick(s); };
    // Leaving the box with text in it runs the search. Leaving it blank does nothing, so going
    // back to the unfiltered list takes a click on the locate button.
    edPesquisa->OnExit = [this](QObject* s) {
        if (!edPesquisa->text().trimmed().isEmpty()) btnLocalizarClick(s);
    };
    btnMarcarTodosImportar->OnClick = [this](QObject* s) { btnMarcarTodosImportarClick(s); };
    btnDesmarcarTodosImportar->OnClick = [this](QObject* s) { btnDesmarcarTodosImportarClick(s); };
    btnInverterTodosImportar->OnClick = [this](QObject* s) { btnInverterTodosImportarClick(s); };
    resize(900, 420);
}

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo() {
    // The grid is a child widget and is deleted by the base destructor, after the data source
    // member has already gone. Detaching it here keeps it from holding a dangling pointer in
    // between.
    grdClientes->setDataSource(nullptr);
    if (F_Nota_Entrada_Detalhe_Item_Despesa_Novo == this) F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::FormCreate(QObject* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_ViagemDespesa.get();
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::FormShow(QObject* Sender) {
    // Set before the inherited FormShow runs, so that the base class finds this query already in
    // place.
    MainTable = Q_ViagemDespesa.get();
    SetMaintableFiltro(Q_ViagemDespesa.get());
    TF_EntryGrid2::FormShow(Sender);
    QStringList titulos;
    // The titles go in grid order, so an index in the box is also a column index;
    // btnLocalizarClick depends on that match.
    for (int i = 0; i < grdClientes->ColumnCount(); ++i) titulos << grdClientes->Columns(i).Caption();
    ComboCampo->setItems(titulos);
    ComboCampo->setItemIndex(2);
    ComboBox2->setItemIndex(0);
    lblTotal->setCaption(core::FormatFloat(QStringLiteral(",0000000000.00"), 0));
}

// Runs at every opening of the query and affects display alone: 12.5 is shown with two decimals
// while the field keeps its value.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Q_ViagemDespesaAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("DESPESA_VALOR")).setDisplayFormat(QStringLiteral("0.00"));
}

// Returns the part of the condition after the column, with a leading space. "Iniciado" with AB
// bound matches like 'AB%', and ">=" gives " >= :valor_pesquisa". The operator is joined into the
// SQL text only if kOperadores contains it; anything else, including an empty choice, falls back
// to the "contains" form.
QString TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Predicado(const QString& operador, const QString& valor) {
    // The value always travels as the bound parameter :valor_pesquisa; this gives the comparison.
    Q_UNUSED(valor);
    if (operador == QLatin1String("Contendo")) return QStringLiteral(" LIKE '%' || :valor_pesquisa || '%'");
    if (operador == QLatin1String("Iniciado")) return QStringLiteral(" LIKE :valor_pesquisa || '%'");
    if (operador == QLatin1String("Finalizado")) return QStringLiteral(" LIKE '%' || :valor_pesquisa");
    if (kOperadores.contains(operador)) return QStringLiteral(" ") + operador + QStringLiteral(" :valor_pesquisa");
    return QStringLiteral(" LIKE '%' || :valor_pesquisa || '%'");
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::AplicaFiltro(const QString& Condicao, const ParametrosFiltro& Valores) {
    ui::HourGlass ampulheta;
    // The supplier and company are read from the query's present parameters and added to the
    // search values, so every filter carries them along. The copy leaves the caller's list
    // untouched.
    ParametrosFiltro todos = Valores;
    for (const char* p : {"codigo_fornecedor", "codigo_empresa"})
        todos.push_back({Q_ViagemDespesa->ParamByName(QLatin1String(p)).Value(), QLatin1String(p), db::FieldType::Float});
    TF_EntryGrid2::AplicaFiltro(Condicao, todos);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnLocalizarClick(QObject*) {
    const int indice = ComboCampo->ItemIndex();
    if (indice < 0 || indice >= grdClientes->ColumnCount()) return;
    const QString campo = grdClientes->Columns(indice).FieldName();
    ui::HourGlass ampulheta;
    const QString texto = edPesquisa->text().trimmed();
    // An empty text drops the search condition and lists the expenses of the supplier and company
    // again.
    if (texto.isEmpty()) {
        AplicaFiltro({});
        return;
    }
    // A column whose field is not found is treated like a numeric one, so its search text must
    // parse as a number.
    db::Field* f = Q_ViagemDespesa->FindField(campo);
    const bool textual = f && f->DataType() == db::FieldType::String;
    // Upper case on this side matches the UPPER applied to the column below, making the search
    // ignore case.
    QString valor = texto.toUpper();
    if (!textual) {
        double numero = 0;
        // Text that is no number stops here with a message and leaves the current list as it was.
        // A valid one is rewritten in plain form, so 007 is searched as 7.
        try {
            numero = core::StrToFloat(texto);
        } catch (const core::Exception&) {
            ui::MessageDlg(QStringLiteral("Valor Inválido!"), ui::mtError, ui::mbOK);
            return;
        }
        valor = core::FloatToStr(numero);
    }
    // With a text account column, "Iniciado" and 3.1, the condition becomes
    // UPPER(X.CONTA_CONTABIL) LIKE :valor_pesquisa || '%' with 3.1 bound. The column name comes
    // from the grid's fixed definitions, while what the user typed travels only as the parameter.
    AplicaFiltro(QStringLiteral("UPPER(X.") + campo + QStringLiteral(")") + Predicado(ComboBox2->Text(), valor),
                 {{valor, QStringLiteral("valor_pesquisa"), db::FieldType::String}});
}

// The rule receives the current tick and returns the new one. Each changed row is posted, which
// recomputes the total through AfterPost; that walk returns to the same row, so the loop is not
// disturbed. The query is left on the last data row visited.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::marca(const std::function<int(int)>& novo) {
    db::Query& q = *Q_ViagemDespesa;
    for (const ui::GridRow& r : grdClientes->DisplayedRows()) {
        // Group header rows stand for no record, so there is nothing to position on.
        if (r.isGroup()) continue;
        q.GotoBookmark(r.bookmark());
        db::Field& s = q.FieldByName(QStringLiteral("SELECIONADO"));
        const int atual = static_cast<int>(Numero(s));
        const int proximo = novo(atual);
        // Rows already in the wanted state are not posted, which also spares a full recount of the
        // total for each of them.
        if (proximo == atual) continue;
        q.Edit();
        s.setAsFloat(proximo);
        q.Post();
    }
}

// Only 0 turns into 1; a row already ticked is left unposted.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnMarcarTodosImportarClick(QObject*) {
    marca([](int s) { return s == 0 ? 1 : s; });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnDesmarcarTodosImportarClick(QObject*) {
    marca([](int s) { return s == 1 ? 0 : s; });
}

// Any nonzero tick becomes 0 and 0 becomes 1, so ticks 1, 0, 1 turn into 0, 1, 0.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnInverterTodosImportarClick(QObject*) {
    marca([](int s) { return s != 0 ? 0 : 1; });
}

// Recounts from scratch instead of adding differences, so edited values and removed ticks are
// covered alike: 100 ticked, 50 unticked and 25 ticked give 125.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::ds_ViagemDespesaUpdateData(QObject*) {
    db::Query& q = *Q_ViagemDespesa;
    if (!q.Active()) return;
    double total = 0;
    // The walk moves the cursor, and this runs after each post, so the user's row is remembered
    // and restored before the controls are enabled again. Without that the grid would end up on
    // the last row.
    const db::Bookmark atual = q.GetBookmark();
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next())
        if (Numero(q.FieldByName(QStringLiteral("SELECIONADO"))) == 1) total += Numero(q.FieldByName(QStringLiteral("DESPESA_VALOR")));
    if (atual) q.GotoBookmark(atual);
    q.EnableControls();
    lblTotal->setCaption(core::FormatFloat(QStringLiteral(",00000000.00"), total));
}

// Works in two passes. The first collects the ticked rows and looks up their commitments without
// writing; the second writes. With nothing ticked no line is inserted and the form simply closes.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnGravarClick(QObject*) {
    db::Query& q = *Q_ViagemDespesa;
    // A row still being edited is posted first, so that a tick or value just entered takes part in
    // the save.
    if (q.State() == db::DataSetState::Edit) q.Post();
    db::Query& item = F_Nota_Entrada_Detalhe_Item_Novo->ItemEntrada();
    // Every ticked expense needs the commitment of its account, or its line would have none.
    struct Linha {
        // The second pass returns to its rows by bookmark, so it does not depend on where the
        // cursor was left, and it reuses the commitment already found.
        db::Bookmark marca;
        core::Variant empenho;
    };
    std::vector<Linha> linhas;
    q.DisableControls();
    try {
        for (q.First(); !q.Eof(); q.Next()) {
            if (Numero(q.FieldByName(QStringLiteral("SELECIONADO"))) != 1) continue;
            const core::Variant empenho = BuscaCampo(QStringLiteral("PALUN_GER.EMPENHO"), QStringLiteral("CODIGO_EMPENHO"),
                                                     QStringLiteral("CODIGO_CONTA_CONTABIL"), {},
                                                     q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value());
            if (core::VarIsNull(empenho)) {
                ui::MessageDlg(QStringLiteral("A despesa ") + q.FieldByName(QStringLiteral("ID_CTE_VIAGEM_DESPESA")).AsString() +
                                   QStringLiteral(" da viagem ") + q.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsString() +
                                   QStringLiteral(" tem a conta contábil ") + q.FieldByName(QStringLiteral("CONTA_CONTABIL")).AsString() +
                                   QStringLiteral(", que não possui empenho cadastrado! Nenhuma despesa foi distribuída."),
                               ui::mtWarning, ui::mbOK);
                // Abort raises an exception that shows no further message. It passes through the
                // catch below, which enables the controls again; since no transaction has begun
                // and Close is not reached, the form stays open with its ticks.
                core::Abort();
            }
            linhas.push_back({q.GetBookmark(), empenho});
        }
    } catch (...) {
        q.EnableControls();
        throw;
    }
    // The lines and the expenses' links in one transaction: all of them or none.
    db::Database& base = q.database();
    // When the caller already has a transaction open, the work joins it, and both commit and
    // rollback are left to that caller.
    const bool propria = !base.InTransaction();
    if (propria) base.StartTransaction();
    try {
        for (const Linha& l : linhas) {
            q.GotoBookmark(l.marca);
            // The key is drawn before the insert because it is needed twice: as the new line's key
            // and as the link stored in the expense.
            const double id = ProximaSequencia(QStringLiteral("palun_mat.Sq_Objeto_Custo_Item_Entrada"));
            consultas::Executa(QStringLiteral("INSERT /*PRG #1757*/ INTO PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,\n"
                                   "  CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL)\n"
                                   "VALUES (:ID, :NOTA, :MATERIAL, :ALMOXARIFADO, :OBJETO, :EMPENHO, :VALOR, :BEM, :QUANTIDADE)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("NOTA"), item.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                     {QStringLiteral("MATERIAL"), item.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()},
                     {QStringLiteral("ALMOXARIFADO"), item.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()},
                     {QStringLiteral("OBJETO"), q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value()},
                     {QStringLiteral("EMPENHO"), l.empenho},
                     {QStringLiteral("VALOR"), q.FieldByName(QStringLiteral("DESPESA_VALOR")).Value()},
                     {QStringLiteral("BEM"), q.FieldByName(QStringLiteral("ID_BEM")).Value()},
                     {QStringLiteral("QUANTIDADE"), q.FieldByName(QStringLiteral("QUANTIDADE")).Value()}});
            // This post only puts the link in the cache. UpdateSQL1 sends it at ApplyUpdates,
            // after all the lines have been inserted.
            q.Edit();
            q.FieldByName(QStringLiteral("ID_OBJETO_CUSTO_ITEM_ENTRADA")).setAsFloat(id);
            q.Post();
        }
        // The order matters: ApplyUpdates sends the links inside the transaction, and the cache is
        // cleared only after the commit. If either step fails, the pending changes are still there
        // for CancelUpdates to undo.
        q.ApplyUpdates();
        if (propria && base.InTransaction()) base.Commit();
        q.CommitUpdates();
    } catch (...) {
        // Only a transaction started here and still open is rolled back. The cached edits, ticks
        // included, are then discarded and the form closes before the exception goes on to the
        // caller.
        if (propria && base.InTransaction()) base.Rollback();
        q.EnableControls();
        q.CancelUpdates();
        Close();
        throw;
    }
    q.EnableControls();
    Close();
}
