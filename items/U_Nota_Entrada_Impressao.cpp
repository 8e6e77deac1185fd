/*
 * Completes an invoice row before it is printed, pairing each code box with a search button and a
 * description. Two of the boxes are bound to the row through the data source, while the property
 * box is a plain edit whose text is copied to and from the row by code. FormShow has to run before
 * the other handlers, because it loads the billing method they branch on. A search button stores
 * the picked code and then calls the exit handler of its box, which refreshes the description.
 * B_OKClick checks the customer, fills the remaining fields and saves the row.
 */
#include "items/U_Nota_Entrada_Impressao.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

// Points to the dialog built last: the constructor sets it and the destructor clears it, so it is
// null until a dialog exists.
TF_Nota_Entrada_Impressao* F_Nota_Entrada_Impressao = nullptr;

namespace {
// Ignores case, so "metodo_a" counts as METODO_A. An empty or unknown setting matches neither
// method and takes the branch for any other method.
bool metodo(const QString& calculo, const char* nome) { return calculo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0; }
}  // namespace

// Builds the controls, lays them out and wires the handlers. The row itself is not read here; that
// waits for FormShow, so the data source may still be without a current invoice at this point.
TF_Nota_Entrada_Impressao::TF_Nota_Entrada_Impressao(QWidget* owner, db::DataSource* nota)
    : TFilter(owner, QStringLiteral("F_Nota_Entrada_Impressao")), nota_(nota) {
    F_Nota_Entrada_Impressao = this;
    setCaption(QStringLiteral("Impressão"));
    auto* g = new QGridLayout();
    // Makes the search buttons alike. Their click handlers are attached further down, once all the
    // controls exist.
    auto lupa = [this](const QString& nome) {
        auto* b = new ui::SpeedButton(this, nome, QStringLiteral("..."));
        b->setHint(QStringLiteral("Pesquisa (F3)"));
        return b;
    };
    LabelCliente = new ui::Label(this, QStringLiteral("LabelCliente"), QStringLiteral("Cliente"));
    DBEditCliente = new ui::DBEdit(this, QStringLiteral("DBEditCliente"));
    DBEditCliente->setDataSource(nota);
    DBEditCliente->setDataField(QStringLiteral("CODIGO_CLIENTE"));
    b_Cliente = lupa(QStringLiteral("b_Cliente"));
    DBEditCliente->setSearchButton(b_Cliente);
    DBTextCliente = new ui::DBText(this, QStringLiteral("DBTextCliente"));
    DBTextCliente->setDataSource(nota);
    DBTextCliente->setDataField(QStringLiteral("RAZAO_SOCIAL_CLIENTE"));
    LabelPropriedade = new ui::Label(this, QStringLiteral("LabelPropriedade"), QStringLiteral("Propriedade"));
    // Not bound to the data source, unlike the customer and carrier boxes. Its text reaches the
    // row only through Edit_PropriedadeExit and B_OKClick.
    Edit_Propriedade = new ui::Edit(this, QStringLiteral("Edit_Propriedade"));
    b_propriedade = lupa(QStringLiteral("b_propriedade"));
    Edit_Propriedade->setSearchButton(b_propriedade);
    Lb_Propriedade = new ui::Label(this, QStringLiteral("Lb_Propriedade"), QStringLiteral("-"));
    LabelTransportadora = new ui::Label(this, QStringLiteral("LabelTransportadora"), QStringLiteral("Transportadora"));
    DBEditTransportadora = new ui::DBEdit(this, QStringLiteral("DBEditTransportadora"));
    DBEditTransportadora->setDataSource(nota);
    DBEditTransportadora->setDataField(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    b_transportadora = lupa(QStringLiteral("b_transportadora"));
    DBEditTransportadora->setSearchButton(b_transportadora);
    Lb_Transportadora = new ui::Label(this, QStringLiteral("Lb_Transportadora"));
    int linha = 0;
    // Places one grid row per entry: caption, code box, button and description in columns 0 to 3.
    // Customer lands on row 0, property on row 1 and carrier on row 2.
    for (auto [rotulo, edit, botao, descricao] :
         {std::tuple<QWidget*, QWidget*, QWidget*, QWidget*>{LabelCliente, DBEditCliente, b_Cliente, DBTextCliente},
          {LabelPropriedade, Edit_Propriedade, b_propriedade, Lb_Propriedade},
          {LabelTransportadora, DBEditTransportadora, b_transportadora, Lb_Transportadora}}) {
        g->addWidget(rotulo, linha, 0);
        g->addWidget(edit, linha, 1);
        g->addWidget(botao, linha, 2);
        g->addWidget(descricao, linha, 3);
        edit->setFixedWidth(90);
        ++linha;
    }
    // Gives the spare width to the descriptions, since the code boxes are fixed at 90.
    g->setColumnStretch(3, 1);
    Corpo->addLayout(g);
    Corpo->addStretch(1);
    b_Cliente->OnClick = [this](QObject* s) { b_ClienteClick(s); };
    DBEditCliente->OnExit = [this](QObject* s) { DBEditClienteExit(s); };
    b_propriedade->OnClick = [this](QObject* s) { b_propriedadeClick(s); };
    Edit_Propriedade->OnExit = [this](QObject* s) { Edit_PropriedadeExit(s); };
    b_transportadora->OnClick = [this](QObject* s) { b_transportadoraClick(s); };
    DBEditTransportadora->OnExit = [this](QObject* s) { DBEditTransportadoraExit(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(560, 170);
}

TF_Nota_Entrada_Impressao::~TF_Nota_Entrada_Impressao() {
    // Clears the global only if it still points here; a dialog built later has put its own address
    // there, and that one must survive this destructor.
    if (F_Nota_Entrada_Impressao == this) F_Nota_Entrada_Impressao = nullptr;
}

// Single way to the invoice row for the handlers. It throws when there is no data source or it has
// no data set, so callers can use the reference without testing it.
db::DataSet& TF_Nota_Entrada_Impressao::nota() const {
    if (!nota_ || !nota_->dataSet()) throw core::Exception(QStringLiteral("Atenção! Nenhuma nota de entrada selecionada para a impressão."));
    return *nota_->dataSet();
}

// Prepares the dialog for the current row: loads the billing method, shows the boxes it needs,
// copies the property into its box and puts the row in edit state.
void TF_Nota_Entrada_Impressao::FormShow(QObject*) {
    calculo_faturamento = core::VarToStr(BuscaConfiguracao(QStringLiteral("calculo_faturamento"))).trimmed();
    DBEditTransportadoraExit(nullptr);
    db::DataSet& n = nota();
    const QString propriedade = n.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).AsString();
    const bool a = metodo(calculo_faturamento, "METODO_A"), c = metodo(calculo_faturamento, "METODO_C");
    // METODO_A shows both property and customer, METODO_C the property alone, and any other method
    // the customer alone.
    for (QWidget* w : std::initializer_list<QWidget*>{LabelPropriedade, Edit_Propriedade, b_propriedade, Lb_Propriedade}) w->setVisible(a || c);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelCliente, DBEditCliente, b_Cliente, DBTextCliente}) w->setVisible(!c);
    if (a) {
        Edit_Propriedade->setText(propriedade);
        Lb_Propriedade->setCaption(QStringLiteral("-"));
        // Runs the exit handler by hand to fill the description. Under METODO_A that handler only
        // sets the label, whereas under METODO_C it would also write to the row.
        Edit_PropriedadeExit(nullptr);
    } else if (c) {
        Edit_Propriedade->setText(propriedade);
    } else {
        // With the box empty, B_OKClick will clear the property of the row under these methods.
        Edit_Propriedade->Clear();
    }
    // Edit is called only from Browse, so a row already being edited or inserted keeps its state
    // and its pending values. The other handlers repeat this test before they write.
    if (n.State() == db::DataSetState::Browse) n.Edit();
}

// Stores the customer picked in the search window. A null answer means nothing was picked and
// leaves the row untouched.
void TF_Nota_Entrada_Impressao::b_ClienteClick(QObject*) {
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG #1754*/ RAZAO_SOCIAL \"Razão Social\", CODIGO_CLIENTE \"Código\", CGC \"CGC\", "
                       "NOME_FANTAZIA \"Fantasia\" FROM PALUN_FIN.CLIENTE"),
        2, 1, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    db::DataSet& n = nota();
    if (n.State() == db::DataSetState::Browse) n.Edit();
    n.FieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(v);
    // Assigning the field from code does not leave the edit, so the exit handler is called here to
    // bring the customer name in line with the new code.
    DBEditClienteExit(nullptr);
}

// Copies the customer's name into the row, where DBTextCliente displays it. An empty code sets the
// name to null, so the name of an earlier customer does not stay behind.
void TF_Nota_Entrada_Impressao::DBEditClienteExit(QObject*) {
    db::DataSet& n = nota();
    if (n.State() == db::DataSetState::Browse) n.Edit();
    const db::Field& cliente = n.FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    n.FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))
        .setValue(cliente.IsNull() ? core::Variant()
                                   : BuscaCampo(QStringLiteral("PALUN_FIN.CLIENTE"), QStringLiteral("Razao_Social"),
                                                QStringLiteral("CODIGO_CLIENTE"), {}, cliente.Value()));
}

// Searches the property in the table that belongs to the billing method: PALUN_COOP under
// METODO_A, PALUN_PEC otherwise. Edit_PropriedadeExit must use the same pair of tables, or a
// picked code would get the wrong description.
void TF_Nota_Entrada_Impressao::b_propriedadeClick(QObject*) {
    core::Variant v;
    if (metodo(calculo_faturamento, "METODO_A")) {
        const db::Field& cliente = nota().FieldByName(QStringLiteral("CODIGO_CLIENTE"));
        // the customer code is a number of the row: it is written as a number, never as typed text
        const QString filtro = cliente.IsNull() ? QString()
                                                : QStringLiteral(" WHERE P.ID_ENTIDADE = (SELECT C.ID_ENTIDADE FROM PALUN_FIN.CLIENTE C "
                                                                 "WHERE C.CODIGO_CLIENTE = %1)")
                                                      .arg(qRound64(cliente.AsFloat()));
        v = F_PesquisaGlobal2->Open(QStringLiteral("SELECT /*PRG #1754*/ P.ENDERECO \"Endereço\", P.ID_PROPRIEDADE_RURAL \"Código\" "
                                                   "FROM PALUN_COOP.PROPRIEDADE_RURAL P") +
                                        filtro,
                                    2, 1, 1, pgWordSearch);
    } else {
        v = F_PesquisaGlobal2->Open(QStringLiteral("SELECT /*PRG #1754*/ DESCRICAO \"Descrição\", ID_PROPRIEDADE_RURAL \"Código\" "
                                                   "FROM PALUN_PEC.PROPRIEDADE_RURAL"),
                                    2, 1, 1, pgWordSearch);
    }
    if (core::VarIsNull(v)) return;
    Edit_Propriedade->setText(core::VarToStr(v));
    Edit_PropriedadeExit(nullptr);
}

// Refreshes the property description, with "-" for an empty box. Except under METODO_A, it also
// writes the number to the row.
void TF_Nota_Entrada_Impressao::Edit_PropriedadeExit(QObject*) {
    const QString texto = Edit_Propriedade->Text().trimmed();
    if (metodo(calculo_faturamento, "METODO_A")) {
        Lb_Propriedade->setCaption(texto.isEmpty() ? QStringLiteral("-")
                                                   : core::VarToStr(BuscaCampo(QStringLiteral("PALUN_COOP.PROPRIEDADE_RURAL"),
                                                                               QStringLiteral("ENDERECO"),
                                                                               QStringLiteral("ID_PROPRIEDADE_RURAL"), {}, texto)));
        // Under METODO_A the row is not written on exit; B_OKClick reads the box again and stores
        // the number.
        return;
    }
    Lb_Propriedade->setCaption(texto.isEmpty() ? QStringLiteral("-")
                                               : core::VarToStr(BuscaCampo(QStringLiteral("PALUN_PEC.PROPRIEDADE_RURAL"),
                                                                           QStringLiteral("DESCRICAO"),
                                                                           QStringLiteral("ID_PROPRIEDADE_RURAL"), {}, texto)));
    // An emptied box leaves the field of the row as it is here; B_OKClick is the step that clears
    // it.
    if (texto.isEmpty()) return;
    bool ok = false;
    // "12" becomes 12, while "12a" leaves ok false and raises the conversion error before the row
    // is touched.
    const double id = texto.toDouble(&ok);
    if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    db::DataSet& n = nota();
    if (n.State() == db::DataSetState::Browse) n.Edit();
    n.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(id);
}

// Same pattern as the customer search: a null answer changes nothing, otherwise the code goes to
// the row and the exit handler updates the name.
void TF_Nota_Entrada_Impressao::b_transportadoraClick(QObject*) {
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG #1754*/ RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\" "
                       "FROM PALUN_VEN.TRANSPORTADORA"),
        2, 1, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    db::DataSet& n = nota();
    if (n.State() == db::DataSetState::Browse) n.Edit();
    n.FieldByName(QStringLiteral("sequencial_transportadora")).setValue(v);
    DBEditTransportadoraExit(nullptr);
}

// Only reads the row, so FormShow can call it before the row is in edit state. The carrier's name
// goes to a plain label and is not stored, unlike the customer's name.
void TF_Nota_Entrada_Impressao::DBEditTransportadoraExit(QObject*) {
    const db::Field& t = nota().FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    Lb_Transportadora->setCaption(t.IsNull() ? QString()
                                             : core::VarToStr(BuscaCampo(QStringLiteral("PALUN_VEN.TRANSPORTADORA"),
                                                                         QStringLiteral("Razao_Social"),
                                                                         QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), {}, t.Value())));
}

// Checks, completes and saves the row, and closes with mrOk only when all of it succeeded. An
// unknown customer stops it with a message, and a property that is not a number or a failed save
// leaves by exception; the dialog result is not set in those cases.
void TF_Nota_Entrada_Impressao::B_OKClick(QObject*) {
    setActiveControl(nullptr);  // the focused edit's exit runs
    db::DataSet& n = nota();
    // METODO_C hides the customer boxes, so the user could not correct a missing customer and the
    // check is skipped.
    if (!metodo(calculo_faturamento, "METODO_C")) {
        const db::Field& cliente = n.FieldByName(QStringLiteral("codigo_cliente"));
        // Looks the code up by itself: a null answer means that no customer has it.
        if (cliente.IsNull() || core::VarIsNull(BuscaCampo(QStringLiteral("PALUN_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                                                           QStringLiteral("CODIGO_CLIENTE"), {}, cliente.Value()))) {
            ui::MessageDlg(QStringLiteral("Cliente não cadastrado !"), ui::mtError, ui::mbOK);
            return;
        }
    }
    if (n.State() == db::DataSetState::Browse) n.Edit();
    // A CGC already on the row is kept. A blank one is filled by looking up the supplier's CGC
    // among the customers, so the stored value is the one from the customer table; without a
    // supplier CGC the field becomes null.
    if (n.FieldByName(QStringLiteral("CGC_CLIENTE")).AsString().trimmed().isEmpty()) {
        const QString cgc = n.FieldByName(QStringLiteral("CGC_FORNECEDOR")).AsString();
        n.FieldByName(QStringLiteral("CGC_CLIENTE"))
            .setValue(cgc.isEmpty() ? core::Variant()
                                    : BuscaCampo(QStringLiteral("PALUN_FIN.CLIENTE"), QStringLiteral("CGC"), QStringLiteral("cgc"), {}, cgc));
    }
    const QString propriedade = Edit_Propriedade->Text().trimmed();
    // Emptied before the box is read, so that the choice of an earlier OK does not remain when the
    // box is blank or the conversion throws.
    PropriedadeEscolhida.reset();
    if (propriedade.isEmpty()) {
        n.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).Clear();
    } else {
        // Converted again here because under METODO_A the exit handler returns before checking the
        // number.
        bool ok = false;
        const double id = propriedade.toDouble(&ok);
        if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(propriedade));
        n.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(id);
        PropriedadeEscolhida = id;
    }
    // Post stores the row in the data set, ApplyUpdates sends the pending changes to the database,
    // and CommitUpdates closes the cycle once they have been accepted. The order matters.
    if (n.State() == db::DataSetState::Edit || n.State() == db::DataSetState::Insert) {
        try {
            n.Post();
            n.ApplyUpdates();
        } catch (...) {
            // Drops the pending changes so they are not sent again with a later save, then passes
            // the error on, which also skips mrOk.
            n.CancelUpdates();
            throw;
        }
        n.CommitUpdates();
    }
    setModalResult(ui::mrOk);
}

void TF_Nota_Entrada_Impressao::B_CancelaClick(QObject*) { setModalResult(ui::mrCancel); }
