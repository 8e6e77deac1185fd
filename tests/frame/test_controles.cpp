// Switching a screen between editable and locked, ordering tool-bar buttons, focusing
// a control on a hidden tab, a refusal's message and focus, the deferral field of an ICMS line.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "frame/Recusa.h"
#include "frame/U_Global_Library.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/ValueEdits.h"
#include "tests/support/Screen.h"

#include <QApplication>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// A screen with each kind of control, some inside a panel and one on the second tab.
class TelaTeste : public ui::Form {
public:
    // Builds one tree that the tests lean on in different ways: a bar of three buttons, a panel
    // with five controls, a panel with a single edit, and two tabs where Aba1 stays empty and Aba2
    // holds the memo and a button. Moving a control to another parent changes what the locking and
    // focus tests prove, not just the layout.
    TelaTeste() : ui::Form(nullptr, QStringLiteral("F_Teste")) {
        auto* l = new QVBoxLayout(this);
        Barra = new ui::ToolBar(this, QStringLiteral("Barra"));
        // Buttons go in as 0, 1, 2 with no tag set here. The ordering test starts from that
        // left-to-right order and assigns its own tags later.
        for (int i = 0; i < 3; ++i) {
            Botoes[i] = new ui::SpeedButton(Barra, QStringLiteral("B_%1").arg(i), QStringLiteral("Botão %1").arg(i));
            Barra->add(Botoes[i]);
        }
        l->addWidget(Barra);
        Painel = new ui::Panel(this, QStringLiteral("Painel"));
        auto* pl = new QVBoxLayout(Painel);
        E_Nome = new ui::Edit(Painel, QStringLiteral("E_Nome"));
        E_Data = new ui::DateEdit(Painel, QStringLiteral("E_Data"));
        E_Valor = new ui::CalcEdit(Painel, QStringLiteral("E_Valor"));
        E_Mascara = new ui::MaskEdit(Painel, QStringLiteral("E_Mascara"));
        C_Ativo = new ui::CheckBox(Painel, QStringLiteral("C_Ativo"), QStringLiteral("Ativo"));
        // The list type is spelled out because the five pointers have different types, and a bare
        // braced list would have no common type to deduce.
        for (QWidget* w : std::initializer_list<QWidget*>{E_Nome, E_Data, E_Valor, E_Mascara, C_Ativo}) pl->addWidget(w);
        l->addWidget(Painel);
        // One edit alone in its panel. HabilitaControles reaches it but HabilitaEdicao leaves it
        // editable, so a second control added here would alter the case being tested.
        Sozinho = new ui::Panel(this, QStringLiteral("Sozinho"));
        auto* sl = new QVBoxLayout(Sozinho);
        E_Sozinho = new ui::Edit(Sozinho, QStringLiteral("E_Sozinho"));
        sl->addWidget(E_Sozinho);
        l->addWidget(Sozinho);
        Paginas = new ui::PageControl(this, QStringLiteral("Paginas"));
        Aba1 = new ui::TabSheet(Paginas, QStringLiteral("Aba1"), QStringLiteral("Geral"));
        Aba2 = new ui::TabSheet(Paginas, QStringLiteral("Aba2"), QStringLiteral("Outros"));
        // Aba2 is the tab that is hidden while Aba1 is active, so M_Obs and B_Aba show whether a
        // routine reaches controls the user cannot see at the moment.
        auto* al = new QVBoxLayout(Aba2);
        M_Obs = new ui::Memo(Aba2, QStringLiteral("M_Obs"));
        B_Aba = new ui::Button(Aba2, QStringLiteral("B_Aba"), QStringLiteral("Aplica"));
        al->addWidget(M_Obs);
        al->addWidget(B_Aba);
        l->addWidget(Paginas);
    }
    ui::ToolBar* Barra;
    ui::SpeedButton* Botoes[3];
    ui::Panel *Painel, *Sozinho;
    ui::Edit *E_Nome, *E_Sozinho;
    ui::DateEdit* E_Data;
    ui::CalcEdit* E_Valor;
    ui::MaskEdit* E_Mascara;
    ui::CheckBox* C_Ativo;
    ui::PageControl* Paginas;
    ui::TabSheet *Aba1, *Aba2;
    ui::Memo* M_Obs;
    ui::Button* B_Aba;
};

// Gives each test its own freshly built and shown TelaTeste, so locks, tags, event handlers and
// the active page left by one test cannot reach the next.
class Controles : public screen::ScreenTest {
protected:
    void SetUp() override {
        // The base set-up runs first, before any window is created or shown.
        screen::ScreenTest::SetUp();
        tela = std::make_unique<TelaTeste>();
        screen::show(*tela);
    }
    // Destroyed with the fixture object, which comes after TearDown has run but before the base
    // part of the fixture goes away.
    std::unique_ptr<TelaTeste> tela;
};

TEST_F(Controles, LockingTheScreenMakesEditsReadOnlyAndDisablesTheRest) {
    // One call on the form has to reach both panels, the tool bar and the tab that is not showing;
    // the checks below pick controls from each of these places.
    HabilitaControles(tela.get(), false);
    EXPECT_TRUE(tela->E_Nome->ReadOnly());
    EXPECT_TRUE(tela->E_Nome->isEnabled());  // text edits stay enabled, only read-only
    EXPECT_TRUE(tela->E_Sozinho->ReadOnly());
    // The memo is expected to be disabled like a button, unlike the plain edits above, which only
    // become read-only. The object name is added to the failure text because the loop would
    // otherwise not tell which control failed.
    for (QWidget* w : std::initializer_list<QWidget*>{tela->E_Data, tela->E_Valor, tela->E_Mascara, tela->C_Ativo,
                                                      tela->Botoes[0], tela->B_Aba, tela->M_Obs})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    HabilitaControles(tela.get(), true);
    EXPECT_FALSE(tela->E_Nome->ReadOnly());
    // A sample is enough here: EveryKindOfControlIsLockedTheWayItsRoutineLocksIt repeats the
    // unlocking for every row of its table.
    for (QWidget* w : std::initializer_list<QWidget*>{tela->E_Data, tela->E_Valor, tela->C_Ativo, tela->B_Aba})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(Controles, EditingModeLocksFieldsGreyAndOutOfTheTabOrder) {
    // The second argument is a number here, not a bool: 0 locks and 1 opens for editing.
    HabilitaEdicao(tela.get(), 0);
    // These are held as ui::Control because read-only, tab stop and colour are asked through that
    // interface; widget() leads back to the QWidget for isEnabled(). M_Obs is included so that the
    // field lock is also proved on the hidden tab.
    for (ui::Control* c : std::initializer_list<ui::Control*>{tela->E_Nome, tela->E_Data, tela->E_Valor, tela->M_Obs}) {
        SCOPED_TRACE(c->Name().toStdString());
        EXPECT_TRUE(c->ReadOnly());
        EXPECT_FALSE(c->TabStop());
        EXPECT_EQ(c->Color(), ui::clMenu);
    }
    EXPECT_FALSE(tela->C_Ativo->isEnabled());
    EXPECT_FALSE(tela->B_Aba->isEnabled());
    EXPECT_FALSE(tela->E_Mascara->ReadOnly());  // a masked edit is not a field edit
    EXPECT_FALSE(tela->E_Sozinho->ReadOnly());  // a panel with one control counts as that control

    // Opening must undo the three marks of the lock together: read-only off, back in the tab
    // order, and the window colour instead of the menu grey. A field that got back only some of
    // them would look or behave locked.
    HabilitaEdicao(tela.get(), 1);
    for (ui::Control* c : std::initializer_list<ui::Control*>{tela->E_Nome, tela->E_Data, tela->M_Obs}) {
        SCOPED_TRACE(c->Name().toStdString());
        EXPECT_FALSE(c->ReadOnly());
        EXPECT_TRUE(c->TabStop());
        EXPECT_TRUE(c->widget()->isEnabled());
        EXPECT_EQ(c->Color(), ui::clWindow);
    }
    EXPECT_TRUE(tela->C_Ativo->isEnabled());

    // The single-field routine is given the edit directly, so the rule about a panel with one
    // control does not apply and the edit that HabilitaEdicao(0) passed over is now locked and
    // grey.
    HabilitaEdicaoCampo(tela->E_Sozinho, false);
    EXPECT_TRUE(tela->E_Sozinho->ReadOnly());
    EXPECT_EQ(tela->E_Sozinho->Color(), ui::clMenu);
}

// One control of each kind in one panel, as an invoice's panels hold them.
class TelaDeTipos : public ui::Form {
public:
    // Every control's object name is the name of its kind, since the table in the test finds
    // controls by that name. A new kind needs a line here and a row there with the same spelling.
    TelaDeTipos() : ui::Form(nullptr, QStringLiteral("F_Tipos")) {
        setCaption(QStringLiteral("Tipos de controle"));
        auto* l = new QVBoxLayout(this);
        Painel = new ui::Panel(this, QStringLiteral("Painel"));
        l->addWidget(Painel);
        auto* pl = new QVBoxLayout(Painel);
        // Only adds to the layout; the parent that makes a control findable from the form is the
        // Painel given to its constructor.
        const auto poe = [&](QWidget* w) { pl->addWidget(w); };
        poe(new ui::Edit(Painel, QStringLiteral("Edit")));
        poe(new ui::DBEdit(Painel, QStringLiteral("DBEdit")));
        poe(new ui::MaskEdit(Painel, QStringLiteral("MaskEdit"), QStringLiteral("99.999;0;_")));
        poe(new ui::DateEdit(Painel, QStringLiteral("DateEdit")));
        poe(new ui::DBDateEdit(Painel, QStringLiteral("DBDateEdit")));
        poe(new ui::CalcEdit(Painel, QStringLiteral("CalcEdit")));
        poe(new ui::CurrencyEdit(Painel, QStringLiteral("CurrencyEdit")));
        poe(new ui::Memo(Painel, QStringLiteral("Memo")));
        poe(new ui::DBMemo(Painel, QStringLiteral("DBMemo")));
        poe(new ui::ComboBox(Painel, QStringLiteral("ComboBox")));
        poe(new ui::DBComboBox(Painel, QStringLiteral("DBComboBox")));
        poe(new ui::DBLookupComboBox(Painel, QStringLiteral("DBLookupComboBox")));
        // The two radio groups are built outside poe because they need their items as well. The
        // data group must have at least two, as the test clicks Buttons(1).
        auto* rg = new ui::RadioGroup(Painel, QStringLiteral("RadioGroup"));
        rg->setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
        poe(rg);
        DadosRadio = new ui::DBRadioGroup(Painel, QStringLiteral("DBRadioGroup"));
        DadosRadio->setItems({QStringLiteral("Emitente"), QStringLiteral("Destinatário")});
        poe(DadosRadio);
        poe(new ui::CheckBox(Painel, QStringLiteral("CheckBox"), QStringLiteral("Ativo")));
        poe(new ui::DBCheckBox(Painel, QStringLiteral("DBCheckBox"), QStringLiteral("Importada")));
        poe(new ui::Button(Painel, QStringLiteral("Button"), QStringLiteral("Aplica")));
        poe(new ui::SpeedButton(Painel, QStringLiteral("SpeedButton"), QStringLiteral("...")));
        poe(new ui::DBGrid(Painel, QStringLiteral("DBGrid")));
    }
    // Searches the form's descendants by object name, then casts across from QWidget to
    // ui::Control. The result is null when no widget has that name or the one found is not a
    // ui::Control, and the test asserts against null before first using it.
    ui::Control* controle(const char* nome) const {
        return dynamic_cast<ui::Control*>(findChild<QWidget*>(QString::fromLatin1(nome)));
    }
    ui::Panel* Painel;
    ui::DBRadioGroup* DadosRadio;
};

TEST_F(Controles, EveryKindOfControlIsLockedTheWayItsRoutineLocksIt) {
    TelaDeTipos t;
    screen::show(t);
    // What each routine leaves of a control when locking: enabled, read-only, and for the
    // field routine the grey colour out of the tab order ('-': untouched).
    const struct {
        // Must equal an object name set in TelaDeTipos; it also labels the failures of its row.
        const char* controle;
        // Read as a pair. Edit is {true, true}: still enabled but read-only. Memo is {false,
        // false}: disabled, with read-only not set. ComboBox is {true, false}: the screen lock
        // leaves it as it was.
        bool telaHabilitado, telaSomenteLeitura;        // HabilitaControles(false)
        // The checks derive enabled and read-only from this letter. 'd' expects disabled and not
        // read-only; 'r' expects enabled and read-only; 'c' expects the same as 'r' plus the grey
        // colour and no tab stop; '-' expects enabled and not read-only. So DBRadioGroup with 'r'
        // stays enabled but refuses changes, while RadioGroup with 'd' is disabled.
        char edicao;                                     // HabilitaEdicao(0): 'c' field, 'd' disabled, 'r' read-only, '-'
    } casos[] = {
        {"Edit", true, true, 'c'},
        {"DBEdit", true, true, 'c'},
        {"MaskEdit", false, false, '-'},
        {"DateEdit", false, false, 'c'},
        {"DBDateEdit", false, false, 'c'},
        {"CalcEdit", false, false, 'c'},
        {"CurrencyEdit", false, false, '-'},
        {"Memo", false, false, 'c'},
        {"DBMemo", false, false, 'c'},
        {"ComboBox", true, false, '-'},
        {"DBComboBox", true, false, 'c'},
        {"DBLookupComboBox", false, false, 'c'},
        {"RadioGroup", false, false, 'd'},
        {"DBRadioGroup", false, false, 'r'},
        {"CheckBox", false, false, 'd'},
        {"DBCheckBox", false, false, 'd'},
        {"Button", false, false, 'd'},
        {"SpeedButton", false, false, 'd'},
        {"DBGrid", false, false, '-'},
    };
    HabilitaControles(&t, false);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.controle);
        ui::Control* x = t.controle(c.controle);
        // An assertion that stops the test, because the next lines dereference the pointer and a
        // misspelt row would crash instead of failing by name.
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->widget()->isEnabled(), c.telaHabilitado);
        EXPECT_EQ(x->ReadOnly(), c.telaSomenteLeitura);
    }
    // Besides testing the unlock, this resets the form for the second routine. Without it,
    // controls disabled by HabilitaControles would still be disabled when the HabilitaEdicao table
    // is checked.
    HabilitaControles(&t, true);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.controle);
        EXPECT_TRUE(t.controle(c.controle)->widget()->isEnabled());
        EXPECT_FALSE(t.controle(c.controle)->ReadOnly());
    }

    HabilitaEdicao(&t, 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.controle);
        ui::Control* x = t.controle(c.controle);
        EXPECT_EQ(x->widget()->isEnabled(), c.edicao != 'd');
        EXPECT_EQ(x->ReadOnly(), c.edicao == 'c' || c.edicao == 'r');
        // Colour and tab stop are checked for 'c' rows alone; for the other letters the table
        // makes no statement about them.
        if (c.edicao == 'c') {
            EXPECT_FALSE(x->TabStop());
            EXPECT_EQ(x->Color(), ui::clMenu);
        }
    }
    // The locked data radio group keeps its choice against a click.
    t.DadosRadio->setItemIndex(0);
    // The group is enabled in this mode, as its 'r' row says, so being read-only is what has to
    // keep the index at 0 when the second option is clicked.
    screen::click(t.DadosRadio->Buttons(1));
    EXPECT_EQ(t.DadosRadio->ItemIndex(), 0);
    screen::snapshot(&t, QStringLiteral("F_Tipos_travado"));

    // Every row must come back enabled and writable, whichever way it was locked, so the letter
    // matters now only for the colour and the tab stop.
    HabilitaEdicao(&t, 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.controle);
        ui::Control* x = t.controle(c.controle);
        EXPECT_TRUE(x->widget()->isEnabled());
        EXPECT_FALSE(x->ReadOnly());
        if (c.edicao == 'c') {
            EXPECT_TRUE(x->TabStop());
            EXPECT_EQ(x->Color(), ui::clWindow);
        }
    }
}

TEST_F(Controles, HiddenButtonsLeaveNoGapAndTagsSetTheOrder) {
    // Taken before hiding, since this is the place button 2 must move into once button 1 is gone.
    const int x1 = tela->Botoes[1]->x();
    tela->Botoes[1]->hide();
    OrdenaBotoesBarra(tela->Barra);
    screen::settle();
    EXPECT_EQ(tela->Botoes[2]->x(), x1);

    // Button 1 has to be visible again before its position can be compared with the others.
    tela->Botoes[1]->show();
    // The lowest tag goes leftmost. Tags 2, 0, 1 on buttons 0, 1, 2 must give the order 1, 2, 0 on
    // the bar, which differs from the order in which they were added.
    tela->Botoes[0]->setTag(2);
    tela->Botoes[1]->setTag(0);
    tela->Botoes[2]->setTag(1);
    OrdenaBotoesBarra(tela->Barra);
    screen::settle();
    EXPECT_LT(tela->Botoes[1]->x(), tela->Botoes[2]->x());
    EXPECT_LT(tela->Botoes[2]->x(), tela->Botoes[0]->x());
}

TEST_F(Controles, FocusingAControlOnAHiddenTabShowsTheTab) {
    // Starts on the other tab, so the memo is not visible and could not hold the focus until its
    // page is shown. FocaControle has to change the page before it sets the focus.
    tela->Paginas->setActivePage(tela->Aba1);
    FocaControle(tela->M_Obs);
    screen::settle();
    EXPECT_EQ(tela->Paginas->ActivePage(), tela->Aba2);
    EXPECT_TRUE(tela->M_Obs->hasFocus());
}

// The message (a warning, or a box with its caption, buttons and icon), then the focus where
// the rule says when that control can take it, then the silent abort; the focus stays put when
// the control cannot take it or leaving refuses.
TEST_F(Controles, ARefusalShowsItsMessageFocusesTheNamedControlAndAborts) {
    using Kind = ui::ScriptedDialogs::Kind;
    // Describes the dialog wanted, and through titulo also picks which overload of Recusa the loop
    // calls.
    struct Caixa {
        const char* titulo;  // nullptr: the warning without a caption
        // Button and icon flags combined in one number, as the message box takes them; not used
        // for the plain warning.
        int botoes;
    };
    const Caixa aviso{nullptr, 0};
    struct Caso {
        const char* nome;
        Caixa caixa;
        // A function and not a pointer, because some cases change the screen first, such as
        // disabling E_Data or installing an OnExit. It is called inside the loop, after E_Nome has
        // the focus, so the change affects that case alone.
        std::function<QWidget*()> foco;
        std::function<QWidget*()> esperado;  // where the focus ends
    };
    // Makes E_Nome refuse to be left by aborting in its OnExit, then names E_Sozinho, a control
    // that could otherwise take the focus. The expected result is that the focus stays on E_Nome.
    const auto saidaRecusada = [&] {
        tela->E_Nome->OnExit = [](QObject*) { core::Abort(); };
        return static_cast<QWidget*>(tela->E_Sozinho);
    };
    const auto nome = [&] { return static_cast<QWidget*>(tela->E_Nome); };
    const auto valor = [&] { return static_cast<QWidget*>(tela->E_Valor); };
    const auto nenhum = [] { return static_cast<QWidget*>(nullptr); };
    // The first six cases use the warning and the last four the captioned box. Both overloads must
    // treat the focus alike: no control, a control on a hidden tab or a refused exit leave it on
    // E_Nome, while an editable control receives it.
    const std::vector<Caso> casos{
        {"sem controle", aviso, nenhum, nome},
        {"editavel", aviso, valor, valor},
        {"desabilitado", aviso, [&] { tela->E_Data->setEnabled(false); return tela->E_Data; }, nome},
        {"em aba oculta", aviso, [&] { return tela->M_Obs; }, nome},
        {"a propria tela", aviso, [&] { return tela.get(); }, [&] { return static_cast<QWidget*>(tela.get()); }},
        {"saida recusada", aviso, saidaRecusada, nome},
        {"caixa de informacao sem controle", {".:: Informação ::.", ui::MB_ICONINFORMATION}, nenhum, nome},
        {"caixa de erro com OK no editavel", {"Atenção", ui::MB_ICONERROR | ui::MB_OK}, valor, valor},
        {"caixa de advertencia em aba oculta", {".:: Advertência ::.", ui::MB_ICONWARNING}, [&] { return tela->M_Obs; }, nome},
        {"caixa com saida recusada", {"Fornecedor bloqueado", ui::MB_ICONWARNING | ui::MB_OK}, saidaRecusada, nome},
    };
    const QString texto = QStringLiteral("Informe o valor!");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case starts with Aba1 showing and E_Nome focused. That makes "the focus stays put"
        // testable, and keeps M_Obs hidden for the cases that need it so.
        tela->Paginas->setActivePage(tela->Aba1);
        ASSERT_TRUE(screen::focus(tela->E_Nome));
        QWidget* foco = c.foco();
        // Messages of the previous case are dropped before the new one is announced, so the count
        // of 1 and front() below refer to this case.
        dialogs().clear();
        dialogs().expect(texto);
        if (c.caixa.titulo)
            EXPECT_THROW(Recusa(texto, QString::fromUtf8(c.caixa.titulo), c.caixa.botoes, foco), core::EAbort);
        else
            EXPECT_THROW(Recusa(texto, ui::mtWarning, foco), core::EAbort);
        // Stops the test when nothing was shown, since front() on an empty list is invalid.
        ASSERT_EQ(dialogs().messages().size(), 1);
        const ui::ScriptedDialogs::Message& m = dialogs().messages().front();
        EXPECT_EQ(m.text, texto);
        if (c.caixa.titulo) {
            EXPECT_EQ(m.kind, Kind::MessageBox);
            EXPECT_EQ(m.caption, QString::fromUtf8(c.caixa.titulo));
            // A message box reports buttons and icon in one number, so the whole flag value is
            // compared. The warning dialog below reports its type apart from its buttons.
            EXPECT_EQ(m.buttons, static_cast<unsigned>(c.caixa.botoes));
        } else {
            EXPECT_EQ(m.kind, Kind::MessageDlg);
            EXPECT_EQ(m.type, ui::mtWarning);
            EXPECT_EQ(m.buttons, static_cast<unsigned>(ui::mbOK));
        }
        screen::settle();
        // Checked after the abort has been caught, because the focus is part of what a refusal
        // leaves behind.
        EXPECT_EQ(QApplication::focusWidget(), c.esperado());
        // A refusal does not change the page to reach a control on a hidden tab, unlike
        // FocaControle.
        EXPECT_EQ(tela->Paginas->ActivePage(), tela->Aba1);
        // Undoes what foco() may have changed. If the aborting OnExit stayed, the later case that
        // expects the focus on E_Valor could not leave E_Nome.
        tela->E_Nome->OnExit = nullptr;
        tela->E_Data->setEnabled(true);
    }
}

TEST_F(Controles, DeferralFieldFollowsTheTaxSituation) {
    testing_frame::LibraryOnDatabase lib;
    // Both codes are removed before being inserted, so the flags used below are the ones given
    // here whatever rows the database started with.
    db::execSql(lib.conn(), QStringLiteral("delete from palun_fis.situacao_tributaria where codigo_situacao_tributaria in ('051', '000')"));
    db::execSql(lib.conn(), QStringLiteral("insert into palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, "
                                           "diferimento) values ('051', 'Diferimento', 1)"));
    db::execSql(lib.conn(), QStringLiteral("insert into palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, "
                                           "diferimento) values ('000', 'Tributada integralmente', 0)"));
    // One row in memory stands for the invoice line. Append opens it for input so that the field
    // can be written, and Cancel at the end drops it unposted.
    db::MemTable linha;
    linha.addField(QStringLiteral("ICMS_DIFERIDO"), db::FieldType::Float);
    linha.Open();
    linha.Append();
    db::Field& campo = linha.FieldByName(QStringLiteral("ICMS_DIFERIDO"));
    campo.setAsFloat(33.33);
    const struct {
        const char* cst;
        // With -1 the flag comes from the row of the tax situation; 1 overrides it. Code 000 shows
        // both: stored flag 0 locks the field with -1, yet passing 1 opens it.
        int diferimento;
        bool editavel;
    } casos[] = {{"051", -1, true}, {"000", -1, false}, {"999", -1, false}, {"000", 1, true}, {"", -1, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cst) + " " + std::to_string(c.diferimento));
        // Set again for each case because a locked one leaves zero behind. After 999 has cleared
        // the value, 000 with 1 must find 33.33 to prove that an open field keeps it.
        campo.setAsFloat(33.33);
        HabilitaDiferimento(QString::fromLatin1(c.cst), tela->E_Nome, &campo, c.diferimento);
        EXPECT_EQ(tela->E_Nome->isEnabled(), c.editavel);
        EXPECT_EQ(tela->E_Nome->Color(), c.editavel ? ui::clWindow : ui::clMenu);
        // Locking the deferral also clears its value, so a line whose tax situation has no
        // deferral cannot carry an old amount.
        EXPECT_EQ(campo.AsFloat(), c.editavel ? 33.33 : 0.0);
    }
    linha.Cancel();
}

}  // namespace
