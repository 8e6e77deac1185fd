// The lists' Filtro buttons on the real filter dialogs, as the library installs them.
#include "test_forms_bases_telas.h"

#include "frame/forms/C_EntryGrid5.h"
#include "frame/forms/U_FiltroGlobal.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "frame/forms/U_FiltroGlobalLista.h"
#include "platform/db/MemTable.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QHeaderView>

using namespace testing_forms;

namespace {

// The walk runs from First to Eof, so it leaves the query past its last row. The names come back
// in dataset order, so a comparison with a fixed list checks the sort as well as the content.
QStringList nomes(db::Query& q) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("NOME")).AsString();
    return out;
}

// In Qt, setCurrentIndex changes the selection without emitting activated, which is kept for a
// choice made by the user. The signal is therefore emitted by hand, so that handlers connected to
// it run as they would after a real pick. A text that is not in the list gives index -1.
void escolhe(ui::ComboBox* c, const QString& item) {
    c->setCurrentIndex(c->findText(item));
    emit c->activated(c->currentIndex());
}

// The names of the rows whose tipo_material is 'EM', in ascending name order. Both generations of
// the filter are checked against this same list.
const QStringList Embalagens{QStringLiteral("Caixa de papelão ondulado 60x40x20"),
                             QStringLiteral("Filme termoencolhível para vácuo 300 mm")};

TEST_F(BasesDeFormularios, TheListFilterShowsOnlyTheCriterionsRowsAndKeepsCriterionAndOrder) {
    abreLista();
    // The header signal is emitted directly, with no mouse involved. This must come before
    // B_Filtro is clicked, because the dialog is expected to open with NOME already among the
    // chosen order fields and gone from the available ones.
    emit lista->DBGrid1->horizontalHeader()->sectionClicked(1);  // sorted by name: the dialog shows it
    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form& form) {
        auto& f = dynamic_cast<TF_FiltroGlobal&>(form);
        EXPECT_EQ(f.ListFieldOrderSelect->Items(), QStringList{QStringLiteral("NOME")});
        EXPECT_FALSE(f.ListFieldOrder->Items().contains(QStringLiteral("NOME")));
        screen::type(f.MemoWhere, QStringLiteral("tipo_material = 'EM'"));
        screen::click(f.B_OK);
    });
    screen::click(lista->B_Filtro);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(nomes(*lista->Q_Material), Embalagens);
    EXPECT_EQ(lista->ULTIMO_CRITERIO_Filtro, QStringLiteral("tipo_material = 'EM'"));
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("NOME"));
    // Applying a criterion changes the statement, and the list's own parameter has to survive
    // that: pAtivo must still hold 1 afterwards.
    EXPECT_EQ(lista->Q_Material->ParamByName(QStringLiteral("pAtivo")).AsInteger(), 1);

    // The next time the dialog starts from the kept criterion; a descending sort and a
    // cleared criterion give every row back, newest name first.
    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form& form) {
        auto& f = dynamic_cast<TF_FiltroGlobal&>(form);
        EXPECT_EQ(f.MemoWhere->Text(), QStringLiteral("tipo_material = 'EM'"));
        screen::click(f.SpeedButton1);  // Limpar
        // The order list is filled directly instead of moving fields between the two lists. The
        // item holds a field and its direction in one text, separated by a blank.
        f.ListFieldOrderSelect->setItems({QStringLiteral("NOME desc")});
        screen::click(f.B_OK);
    });
    screen::click(lista->B_Filtro);
    EXPECT_EQ(lista->Q_Material->RecordCount(), 7);
    EXPECT_EQ(nomes(*lista->Q_Material).first(), QStringLiteral("Sal grosso para charque"));
    // The kept order is comma text, so an item with a blank is stored in quotes: NOME was kept
    // bare above, while NOME desc becomes "NOME desc" with the quotes included.
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME desc\""));
}

TEST_F(BasesDeFormularios, ACancelledListFilterChangesNothing) {
    abreLista();
    // The statement and the counter are read before the dialog runs, so the comparison after the
    // cancel shows that the list was neither rewritten nor counted as opened again. The typed
    // criterion must not be kept either.
    const QString antes = lista->Q_Material->SQL().Text();
    const int aberturas = lista->aberturas;
    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form& form) {
        auto& f = dynamic_cast<TF_FiltroGlobal&>(form);
        screen::type(f.MemoWhere, QStringLiteral("tipo_material = 'EM'"));
        screen::click(f.B_Cancela);
    });
    screen::click(lista->B_Filtro);
    EXPECT_EQ(lista->Q_Material->SQL().Text(), antes);
    EXPECT_EQ(lista->aberturas, aberturas);
    EXPECT_TRUE(lista->ULTIMO_CRITERIO_Filtro.isEmpty());
}

TEST_F(BasesDeFormularios, AppliesAFilterWithABoundValueInTheRealDialog) {
    abreLista();
    // The condition is handed over by a call, with its value beside it: MP for the parameter
    // pTipo, as a string. The text kept afterwards still has the placeholder :pTipo, not the
    // value.
    lista->AplicaFiltro(QStringLiteral("tipo_material = :pTipo"),
                        {{QStringLiteral("MP"), QStringLiteral("pTipo"), db::FieldType::String}});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(nomes(*lista->Q_Material),
              (QStringList{QStringLiteral("Bovino macho para abate"), QStringLiteral("Sal grosso para charque")}));
    EXPECT_EQ(lista->ULTIMA_CONDICAO_EXTRA, QStringLiteral("tipo_material = :pTipo"));
}

// A minimal list on the second-generation base. Its statement carries the WHERE and ORDER BY
// comment markers ahead of its own ORDER BY, and these are ordinary SQL comments when the text is
// run as it stands.
class TF_Materiais5 : public TF_EntryGrid5 {
public:
    TF_Materiais5() : TF_EntryGrid5(nullptr, QStringLiteral("F_Materiais5")) {
        MainTable->SQL().setText(QStringLiteral("SELECT codigo_material, nome, tipo_material FROM palun_mat.material\n"
                                                "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY codigo_material"));
        Grid = new ui::DBGrid(this, QStringLiteral("cxGrid1"));
        Grid->setDataSource(DS_MainTable.get());
        Grid->addColumn(QStringLiteral("NOME"));
        Corpo->addWidget(Grid);
    }
};

TEST_F(BasesDeFormularios, TheSecondGenerationListFilterKeepsOneCriterionRowForTheNextTime) {
    FormPtr<TF_Materiais5> l5(ui::CreateForm<TF_Materiais5>());
    screen::show(*l5);
    modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form& form) {
        auto& f = dynamic_cast<TF_FiltroGlobal2&>(form);
        // The criterion is built as a row: insert, choose the field, choose the operator, then
        // type the value. Leaving the edit after typing matters, since a data-bound edit normally
        // hands its text to the field on exit.
        screen::click(f.DBNavigator1Insert);
        escolhe(f.DBComboBox1, QStringLiteral("TIPO_MATERIAL"));
        escolhe(f.DBComboBox2, QStringLiteral("IGUAL"));
        screen::typeAndLeave(f.DBEdit1, QStringLiteral("EM"));
        screen::click(f.B_OK);
    });
    screen::click(l5->B_Filtro);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(nomes(*l5->MainTable), Embalagens);
    EXPECT_TRUE(l5->MainTable->SQL().Text().contains(QStringLiteral(":FILTRO_1")));
    // The criterion row belongs to the list, not to the dialog: one row remains here although the
    // dialog pointer is already null. That is what lets the next dialog start from it.
    EXPECT_EQ(l5->Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(l5->F_FiltroGlobal2, nullptr);

    // The kept row comes back in the dialog; a cancel leaves list and rows alone.
    const QString antes = l5->MainTable->SQL().Text();
    modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form& form) {
        auto& f = dynamic_cast<TF_FiltroGlobal2&>(form);
        EXPECT_EQ(f.Q_Criterio->RecordCount(), 1);
        EXPECT_EQ(f.Q_Criterio->FieldByName(QStringLiteral("VALOR1")).AsString(), QStringLiteral("EM"));
        screen::click(f.B_Cancela);
    });
    screen::click(l5->B_Filtro);
    EXPECT_EQ(l5->MainTable->SQL().Text(), antes);
    EXPECT_EQ(nomes(*l5->MainTable), Embalagens);
}

// A plain item stays bare, while a blank, a comma or a quote puts the item in quotes and doubles
// inner quotes, so diz "oi" becomes "diz ""oi""". Reading also accepts needless quotes, and a null
// text gives an empty list instead of one empty item.
TEST(TextoComVirgulas, RoundTrip) {
    const QStringList itens{QStringLiteral("NOME"), QStringLiteral("DATA desc"), QStringLiteral("A,B"),
                            QStringLiteral("diz \"oi\"")};
    const QString texto = TextoComVirgulas(itens);
    EXPECT_EQ(texto, QStringLiteral("NOME,\"DATA desc\",\"A,B\",\"diz \"\"oi\"\"\""));
    EXPECT_EQ(ItensDoTextoComVirgulas(texto), itens);
    EXPECT_EQ(ItensDoTextoComVirgulas(QStringLiteral("\"NOME\"")), QStringList{QStringLiteral("NOME")});
    EXPECT_TRUE(ItensDoTextoComVirgulas(QString()).isEmpty());
}

}  // namespace
