// The browse lists: title-click sorts at the ORDER BY marker, the filter dialogs as the lists
// drive them, the in-cache refresh of a row, the second generation's buttons.
#include "test_forms_bases_telas.h"

#include "frame/forms/C_Consult_Form5.h"
#include "frame/forms/C_EntryGrid5.h"
#include "frame/forms/C_Filter5.h"
#include "frame/forms/C_Form.h"
#include "frame/forms/C_Form5.h"
#include "frame/forms/C_Ordenacao.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Menus.h"

#include <QHeaderView>

using namespace testing_forms;

namespace {

// Counts lines that begin with an upper-case ORDER BY in the first column. The marker line starts
// with a comment sign, so it is not counted, and neither is an indented clause.
int linhasOrderBy(const db::Query& q) {
    int n = 0;
    for (const QString& l : q.SQL().lines()) n += l.startsWith(QLatin1String("ORDER BY "));
    return n;
}

// Emits the header's signal directly, so no mouse position or column width is involved. The index
// is the header section, which the callers use like the column index: 0 is the first column added
// to the grid.
void clicaTitulo(ui::DBGrid* grade, int coluna) { emit grade->horizontalHeader()->sectionClicked(coluna); }

// Moves the query to its first row and leaves it there, so a caller that cares about the current
// row has to position it again.
QString primeiroNome(db::Query& q) {
    q.First();
    return q.FieldByName(QStringLiteral("NOME")).AsString();
}

// Each round clicks the NOME title, then reads the first name and the statement. The names show
// the direction that reached the server, while the two counts show that the text does not grow: a
// second wrap or a second ORDER BY would make one of them 2.
TEST_F(BasesDeFormularios, ThreeTitleClicksGoAscendingDescendingAscendingWithOneOrderBy) {
    abreLista();  // its SQL has no marker: the first click wraps it
    auto& q = *lista->Q_Material;
    QStringList nomes;
    for (int i = 0; i < 3; ++i) {
        clicaTitulo(lista->DBGrid1, 1);
        nomes << primeiroNome(q);
        EXPECT_EQ(linhasOrderBy(q), 1) << q.SQL().Text().toStdString();
        EXPECT_EQ(q.SQL().Text().count(QStringLiteral("SELECT * FROM (")), 1);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(nomes[0], QStringLiteral("Bovino macho para abate"));
    EXPECT_EQ(nomes[1], QStringLiteral("Sal grosso para charque"));
    // The third click starts the cycle again, so its first row has to be the one from the first
    // click.
    EXPECT_EQ(nomes[2], nomes[0]);
    EXPECT_TRUE(q.SQL().Text().startsWith(QStringLiteral("SELECT * FROM (SELECT codigo_material")));
    EXPECT_TRUE(q.SQL().lines().contains(QStringLiteral(") X")));
    // The direction stands twice in this line, as the keyword and inside the trailing comment.
    // Both are part of the expected text.
    EXPECT_EQ(q.SQL().lines().last(), QStringLiteral("ORDER BY \"NOME\" ASC /* ORDER ASC */"));
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));
    EXPECT_EQ(q.ParamByName(QStringLiteral("pAtivo")).AsInteger(), 1);  // the parameters survive
}

TEST_F(BasesDeFormularios, WithTheMarkerTheTextIsCutThereWithoutWrapping) {
    // The text already ends in a sort of its own after the marker. A single ORDER BY after the
    // click therefore means that the old line was replaced, not followed by a new one.
    abreLista(SqlMateriais + QStringLiteral("\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY codigo_material\n"));
    auto& q = *lista->Q_Material;
    clicaTitulo(lista->DBGrid1, 1);
    EXPECT_FALSE(q.SQL().Text().contains(QStringLiteral("SELECT * FROM (")));
    EXPECT_EQ(linhasOrderBy(q), 1);
    EXPECT_EQ(primeiroNome(q), QStringLiteral("Bovino macho para abate"));
    // The routine of the same unit sorts without a direction.
    OrdenaDataSetPorColuna(lista->DBGrid1->Columns(0));
    // The line has neither ASC nor the trailing comment that a title click writes, although it
    // replaces the line such a click left.
    EXPECT_EQ(q.SQL().lines().last(), QStringLiteral("ORDER BY \"CODIGO_MATERIAL\""));
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"CODIGO_MATERIAL\""));
}

// A stand-in for the first filter dialog: answers the statement it is told to and keeps what
// the list gave it in the fixture (the list frees the dialog right after use).
struct Recebido {
    // FiltroFalso writes here through a reference, so the test can still read the values once the
    // dialog object is gone.
    QString sql, condicao, criterio;
    bool oculto = false;
};

// Shows nothing: the setters record into Recebido, and Filtro hands back the statement prepared by
// the test. Whether the list reopens then depends on how it treats that answer.
class FiltroFalso : public FiltroGlobalLista {
public:
    FiltroFalso(QString resposta, ParametrosFiltro parametros, Recebido& r)
        : resposta_(std::move(resposta)), parametros_(std::move(parametros)), r_(r) {}
    void setSQL_MAINTABLE(const QString& s) override { r_.sql = s; }
    void setCONDICAO_EXTRA(const QString& c) override { r_.condicao = c; }
    void setCriterio(const QString& c) override { r_.criterio = c; }
    void setOrdem(const QString&) override {}
    // Leaves the query alone and records the flag. The tests expect false after a click on
    // B_Filtro and true when AplicaFiltro runs the filter from code.
    QString Filtro(db::Query&, bool o) override {
        r_.oculto = o;
        return resposta_;
    }
    ParametrosFiltro Parametros() const override { return parametros_; }
    // A fixed text, whatever setCriterio received, so a test can tell whether the list took the
    // criterion back from the dialog.
    QString Criterio() const override { return QStringLiteral("tipo_material = 'EM'"); }
    QString Ordem() const override { return {}; }
    // Echoes the condition the list passed in, which is how the list can get it back after the
    // run.
    QString CondicaoExtra() const override { return r_.condicao; }

private:
    QString resposta_;
    ParametrosFiltro parametros_;
    Recebido& r_;
};

// Replaces the factory of the filter dialog for the length of one test. A test fills resposta and
// parametros, triggers the filter, then reads recebido.
class FiltroDaLista : public BasesDeFormularios {
protected:
    void SetUp() override {
        BasesDeFormularios::SetUp();
        // The lambda captures the fixture, not the values, so resposta and parametros are read
        // when the list asks for a dialog. They can be set after the list is open, and changed
        // between two runs.
        CriaFiltroGlobal = [this](QObject*) { return std::make_unique<FiltroFalso>(resposta, parametros, recebido); };
    }
    void TearDown() override {
        // The factory holds a pointer to this fixture. Left in place, it would be called by a
        // later test after the fixture is gone.
        CriaFiltroGlobal = nullptr;
        BasesDeFormularios::TearDown();
    }
    QString resposta;
    ParametrosFiltro parametros;
    Recebido recebido;
};

TEST_F(FiltroDaLista, ClosedWithoutAChangeDoesNotReopen) {
    abreLista();
    const int antes = lista->aberturas;
    // The answer is the list's own statement in lower case. A comparison that minded case would
    // see a change and reopen the query.
    resposta = lista->Q_Material->SQL().Text().toLower();  // the comparison ignores case
    screen::click(lista->B_Filtro);
    EXPECT_EQ(lista->aberturas, antes);
    // FiltroFalso would report a criterion that is not empty, so an empty field means the list did
    // not take it for an unchanged statement.
    EXPECT_TRUE(lista->ULTIMO_CRITERIO_Filtro.isEmpty());
    EXPECT_FALSE(recebido.oculto);
}

TEST_F(FiltroDaLista, ANewTextReopensWithTheParametersAgain) {
    abreLista();
    // The original statement sits inside the new one, so :pAtivo is still in the text and needs a
    // value again before the query can open.
    resposta = QStringLiteral("SELECT * FROM ( ") + SqlMateriais + QStringLiteral(") X where (tipo_material = 'EM')");
    // Each entry is the value, the parameter name and the type, in that order.
    parametros = {{1, QStringLiteral("pAtivo"), db::FieldType::Integer}};
    screen::click(lista->B_Filtro);
    // The dialog starts from the initial statement, not from the current one. Otherwise each new
    // filter would wrap the one before it.
    EXPECT_EQ(recebido.sql, lista->SQL_INICIAL_Filtro);
    EXPECT_EQ(lista->Q_Material->RecordCount(), 2);
    EXPECT_EQ(lista->ULTIMO_CRITERIO_Filtro, QStringLiteral("tipo_material = 'EM'"));

    // A program's condition with a bound value: the list reopens even on the same text.
    resposta = QStringLiteral("SELECT * FROM ( ") + SqlMateriais + QStringLiteral(") X where (nome LIKE :pNome)");
    // The first pass changes the statement. In the second the text is the same and just the bound
    // value differs, so a list that compared texts alone would still show the Bovino row.
    for (const char* padrao : {"Bovino%", "Caixa%"}) {
        SCOPED_TRACE(testing::Message() << padrao);
        lista->AplicaFiltro(QStringLiteral("nome LIKE :pNome"),
                            {{QString::fromLatin1(padrao), QStringLiteral("pNome"), db::FieldType::String}});
        EXPECT_TRUE(recebido.oculto);
        EXPECT_EQ(lista->Q_Material->RecordCount(), 1);
        // Dropping the last character turns the pattern into a plain prefix: Bovino% becomes
        // Bovino.
        EXPECT_TRUE(primeiroNome(*lista->Q_Material).startsWith(QString::fromLatin1(padrao).chopped(1)));
    }
    // The condition is kept with its placeholder, not with the value that was bound last.
    EXPECT_EQ(lista->ULTIMA_CONDICAO_EXTRA, QStringLiteral("nome LIKE :pNome"));
}

// The row is read again into the cache: nothing is written, other pending rows stay pending.
TEST_F(BasesDeFormularios, AtualizaValueFieldsRereadsTheRowWithoutSavingAnything) {
    abreLista();
    auto& q = *lista->Q_Material;
    // The last row gets the pending change and the first row is the one read again, so the test
    // needs at least two materials.
    q.Last();
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Pendente"));
    // With cached updates on, Post leaves the new name in the cache and the table still has the
    // old one.
    q.Post();
    q.First();
    const QVariant codigo = q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value();
    // Changes the row on the server behind the query's back. The cache goes on showing the old
    // name until AtualizaValueFields reads it again.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.material SET nome = 'Mudado no servidor' WHERE codigo_material = :1"),
                {codigo});
    // The argument names the key column by which the row is found.
    lista->AtualizaValueFields(QStringLiteral("CODIGO_MATERIAL"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Mudado no servidor"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value(), codigo);  // still on the row
    // The values just read count as the server's own. If the row were marked as modified, a later
    // save would write it back.
    EXPECT_EQ(q.RecordUpdateStatus(), db::UpdateStatus::Unmodified);
    // This pending change is the edit on the last row, which the refresh of the first must not
    // drop or send.
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(materiais(QStringLiteral("Pendente")), 0);
    EXPECT_FALSE(base().InTransaction());
}

// The second generation: a list over one material.
class TF_Material5 : public TF_EntryGrid5 {
public:
    TF_Material5() : TF_EntryGrid5(nullptr, QStringLiteral("F_Material5")) {
        // Both markers are present, so a sort or filter has a place to cut the text. The WHERE
        // clause keeps one row, which lets a single Delete empty the list.
        MainTable->SQL().setText(QStringLiteral("SELECT codigo_material, nome FROM palun_mat.material\n/* Clausula WHERE */\n"
                                                "WHERE codigo_material = 1\n/* Clausula ORDER BY */\n"));
        UPD_MainTable->DeleteSQL().Add(QStringLiteral("DELETE FROM palun_mat.material WHERE codigo_material = :OLD_CODIGO_MATERIAL"));
        Grid = new ui::DBGrid(this, QStringLiteral("cxGrid1"));
        Grid->setDataSource(DS_MainTable.get());
        Grid->addColumn(QStringLiteral("NOME"));
        Corpo->addWidget(Grid);
    }
};

// Plays the second dialog without a window. It adds one criteria row whether or not it will report
// OK, so what the list holds afterwards shows if it copied the rows back.
class FiltroFalso2 : public FiltroGlobal2Lista {
public:
    explicit FiltroFalso2(bool ok) : ok_(ok) {
        for (const char* c : {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"})
            criterio_.addField(QString::fromLatin1(c), db::FieldType::String, 40);
    }
    db::DataSet& Q_Criterio() override { return criterio_; }
    void Filtro(db::Query&) override {
        // Counted before the new row goes in, so it is the number of rows the list loaded into the
        // dialog.
        recebidos = criterio_.RecordCount();
        criterio_.Append();
        criterio_.FieldByName(QStringLiteral("CAMPO")).setAsString(QStringLiteral("NOME"));
        criterio_.Post();
    }
    bool OK() const override { return ok_; }
    int recebidos = -1;

private:
    bool ok_;
    db::MemTable criterio_;
};

TEST_F(BasesDeFormularios, SecondGenerationListKeepsTheCriteriaOnlyOnOkAndDisablesButtonsWithoutRows) {
    FormPtr<TF_Material5> l5(ui::CreateForm<TF_Material5>());
    screen::show(*l5);
    EXPECT_TRUE(l5->B_Altera->isEnabled());
    EXPECT_TRUE(l5->Imprime1->Enabled());

    std::vector<int> recebidos;
    for (bool ok : {true, false, true}) {
        SCOPED_TRACE(testing::Message() << ok);
        // The loop variable is captured by value and the factory is set anew in each round, so
        // every dialog reports the result meant for its round.
        CriaFiltroGlobal2 = [&, ok](QObject* dono) {
            EXPECT_EQ(dono, l5.get());
            return std::unique_ptr<FiltroGlobal2Lista>(std::make_unique<FiltroFalso2>(ok));
        };
        // Fetched before the click and read after it, so the list has to refill this same object
        // and not put another in its place.
        auto* antes = l5->Q_Criterio_Filtro2.get();
        screen::click(l5->B_Filtro);
        recebidos.push_back(antes->RecordCount());
    }
    // The lambda refers to locals of this test and must not outlive them.
    CriaFiltroGlobal2 = nullptr;
    // Round one keeps the added row, giving 1. Round two adds a second row but is cancelled, so 1
    // remains. Round three starts from that one row and adds another, giving 2.
    EXPECT_EQ(recebidos, (std::vector<int>{1, 1, 2}));  // the cancelled run kept the rows as they were
    EXPECT_EQ(l5->F_FiltroGlobal2, nullptr);

    // Removes the only row. The buttons and the menu items have to follow at once, without a
    // reopen.
    l5->MainTable->Delete();
    EXPECT_FALSE(l5->B_Altera->isEnabled());
    EXPECT_FALSE(l5->B_Exclui->isEnabled());
    EXPECT_FALSE(l5->B_Print->isEnabled());
    EXPECT_FALSE(l5->Altera1->Enabled());
    EXPECT_FALSE(l5->Exclui1->Enabled());
    EXPECT_FALSE(l5->Imprime1->Enabled());
    // The deletion is still in the cache, so cancelling it leaves nothing pending when the form is
    // freed.
    l5->MainTable->CancelUpdates();
}

TEST_F(BasesDeFormularios, TheViewsTitleFollowsWhatTheViewShows) {
    FormPtr<TF_Material5> l5(ui::CreateForm<TF_Material5>());
    screen::show(*l5);
    ui::GridColumn& nome = l5->Grid->Columns(0);
    QStringList ultimas;
    for (int i = 0; i < 3; ++i) {
        // Calls the title handler directly, not through the header signal that clicaTitulo uses.
        l5->CliqueTituloCxGrid(*l5->Grid, nome);
        ultimas << l5->MainTable->SQL().lines().last();
        EXPECT_EQ(linhasOrderBy(*l5->MainTable), 1);
        EXPECT_EQ(l5->MainTable->SQL().Text().count(MarcaWhere), 1);
    }
    // The direction alternates as in the first generation, but this line carries no trailing
    // comment.
    EXPECT_EQ(ultimas, (QStringList{QStringLiteral("ORDER BY \"NOME\" ASC"), QStringLiteral("ORDER BY \"NOME\" DESC"),
                                    QStringLiteral("ORDER BY \"NOME\" ASC")}));
    EXPECT_TRUE(l5->MainTable->SQL().Text().contains(QStringLiteral("WHERE codigo_material = 1")));
}

// Enter in a memo: the first generation leaves it, the second makes a new line.
template <class Base>
class TelaComMemo : public Base {
public:
    TelaComMemo() : Base(nullptr, QStringLiteral("F_Memo")) {
        Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
        Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
        // The base is a template parameter, so its members are found through this-> only. Memo1
        // comes before Edit1, which makes Edit1 the next field for Enter.
        this->Corpo->addWidget(Memo1);
        this->Corpo->addWidget(Edit1);
    }
    ui::Memo* Memo1;
    ui::Edit* Edit1;
};

TEST_F(BasesDeFormularios, EnterInAMemoByGeneration) {
    FormPtr<TelaComMemo<TF_Single_Form>> f1(ui::CreateForm<TelaComMemo<TF_Single_Form>>());
    screen::show(*f1);
    screen::focus(f1->Memo1);
    screen::press(Qt::Key_Return);
    EXPECT_TRUE(f1->Edit1->hasFocus());
    EXPECT_EQ(f1->Memo1->Text(), QString());
    // Both forms are named F_Memo. Freeing the first leaves the checks on NomeFormAtual and the
    // focus to the second.
    f1.reset();

    FormPtr<TelaComMemo<TF_Single_Form5>> f5(ui::CreateForm<TelaComMemo<TF_Single_Form5>>());
    screen::show(*f5);
    screen::type(f5->Memo1, QStringLiteral("a"));
    screen::press(Qt::Key_Return);
    EXPECT_TRUE(f5->Memo1->hasFocus());
    EXPECT_EQ(f5->Memo1->Text(), QStringLiteral("a\n"));
    EXPECT_EQ(NomeFormAtual, QStringLiteral("F_Memo"));
    screen::press(Qt::Key_Escape);  // Sair1
    EXPECT_FALSE(f5->isVisible());
}

class TelaParametro : public TFilter5 {
public:
    explicit TelaParametro(db::DataSource* ds) : TFilter5(nullptr, QStringLiteral("F_Parametro")) {
        E_Valor = new ui::DBEdit(this, QStringLiteral("E_Valor"));
        // The editor refers to the caller's data source and does not own it, so that source has to
        // outlive the form.
        E_Valor->setDataSource(ds);
        E_Valor->setDataField(QStringLiteral("VALOR"));
        Corpo->addWidget(E_Valor);
    }
    ui::DBEdit* E_Valor;
};

TEST_F(BasesDeFormularios, Filter5WithOkWritesTheTypedValueBeforeReturning) {
    db::MemTable t;
    t.addField(QStringLiteral("VALOR"), db::FieldType::String, 20);
    t.Open();
    // The record stays in insert state and is never posted here. The test looks at the field
    // value, not at a saved row.
    t.Append();
    db::DataSource ds(QStringLiteral("DS"), &t);
    FormPtr<TelaParametro> f(ui::CreateForm<TelaParametro>(&ds));
    // Registered before ShowModal, because that call does not return until the form has been
    // closed from inside this callback.
    modal().expect(QStringLiteral("F_Parametro"), [&](ui::Form&) {
        screen::type(f->E_Valor, QStringLiteral("abc"));
        screen::click(f->SpeedButton2);
    });
    EXPECT_EQ(f->ShowModal(), ui::mrOk);
    EXPECT_EQ(t.FieldByName(QStringLiteral("VALOR")).AsString(), QStringLiteral("abc"));
    f.reset();
}

}  // namespace

namespace {

class TF_ConsultaMateriais : public TF_Consult_Form5 {
public:
    TF_ConsultaMateriais() : TF_Consult_Form5(nullptr, QStringLiteral("F_ConsultaMateriais")) {
        Q.setDatabaseName(QStringLiteral("Data_Base"));
        Q.SQL().setText(QStringLiteral("SELECT codigo_material, nome FROM palun_mat.material"));
        DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(&DS);
        DBGrid1->addColumn(QStringLiteral("NOME"));
        DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { CliqueTitulo(c); };
        Corpo->addWidget(DBGrid1);
        Q.Open();
    }
    // The grid refers to DS, a member, while child widgets are destroyed later by the base class.
    // Deleting it here takes it down before DS and Q go.
    ~TF_ConsultaMateriais() override { delete DBGrid1; }
    // Q has to be declared before DS, which takes its address on construction and is destroyed
    // first.
    db::Query Q{QStringLiteral("Q")};
    db::DataSource DS{QStringLiteral("DS"), &Q};
    ui::DBGrid* DBGrid1;
};

TEST_F(BasesDeFormularios, AQueryWithoutMarkersGainsBothOnTheFirstClick) {
    FormPtr<TF_ConsultaMateriais> c(ui::CreateForm<TF_ConsultaMateriais>());
    screen::show(*c);
    // The first click adds the two markers. The second has to find them and replace the sort line,
    // or the text would have more than the four lines expected below.
    for (int i = 0; i < 2; ++i) clicaTitulo(c->DBGrid1, 0);
    EXPECT_TRUE(errors.isEmpty());
    // The sort carries no direction, so the second click leaves the same ascending order and does
    // not reverse it.
    EXPECT_EQ(c->Q.SQL().lines(), (QStringList{QStringLiteral("SELECT codigo_material, nome FROM palun_mat.material"),
                                               MarcaWhere, MarcaOrderBy, QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(primeiroNome(c->Q), QStringLiteral("Bovino macho para abate"));
}

}  // namespace
