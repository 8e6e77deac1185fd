// The error window: translation, the accounting-inconsistency flow and the clipboard copy.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "frame/Exports.h"
#include "frame/U_Erro.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/StringGrid.h"
#include "server/packages/Packages.h"
#include "tests/support/Screen.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>

using testing_frame::LibraryOnDatabase;

namespace {

const QString kListaInconsistencias = QStringLiteral("F_ProcessarContabilizacaoInconsistencia");

// Runs the library on a test database and replaces two server procedures with counters, so a test
// can tell whether an error was treated as an accounting failure.
class ErrorWindow : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        lib_ = std::make_unique<LibraryOnDatabase>();
        // Selects company 1 for the session, the same company insereInconsistencia writes into its
        // rows.
        db::execSql(lib_->conn(), QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:1); END;"), {1.0});
        // Counts the two accounting blocks.
        auto& r = server::Registry::instance();
        // The handlers capture this fixture and are put into a registry reached through
        // instance(), so TearDown has to register the real package again before the fixture is
        // destroyed.
        r.addProcedure(QStringLiteral("PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), 0,
                       [this](server::CallContext&, QList<db::Variant>&) {
                           // Counted before the possible throw, so a failed attempt counts as a
                           // call too.
                           ++gravou;
                           if (gravacaoFalha) throw core::EDatabaseError(6550, QStringLiteral("ORA-06550: pacote inválido"));
                       });
        r.addProcedure(QStringLiteral("PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), 0,
                       [this](server::CallContext&, QList<db::Variant>&) { ++zerou; });
    }
    void TearDown() override {
        // Puts the package's own procedures back in place of the counters, whose captured fixture
        // is about to disappear.
        server::packages::registerPkgInconsistenciaContabil(server::Registry::instance());
        lib_.reset();
        screen::ScreenTest::TearDown();
    }

    // Key, document and company are fixed; only kind and description vary, as these are what the
    // list test tells rows apart by.
    void insereInconsistencia(const QString& especie, const QString& descricao) {
        db::execSql(lib_->conn(),
                    QStringLiteral("insert into palun_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
                                   "documento, descricao_erro) values (1, sysdate, :1, :2, '4711', :3)"),
                    {QStringLiteral("NE-4711"), especie, descricao});
    }
    int inconsistencias() { return lib_->conta(QStringLiteral("select count(*) from palun_fis.inconsistencia_contabilizacao")); }

    std::unique_ptr<LibraryOnDatabase> lib_;
    int gravou = 0, zerou = 0;
    // When set, GRAVA_INCONSISTENCIA raises a database error after counting the call.
    bool gravacaoFalha = false;
};

TEST_F(ErrorWindow, ShowsTheServerTextKeepsTheRaisedOneAndCopiesBoth) {
    const QString tecnica = QStringLiteral("ORA-20001: Nota fiscal já fechada.\nReabra a nota antes de alterar.\n"
                                           "ORA-06512: at \"PALUN_MAT.PKG_NOTA_ENTRADA\", line 12");
    QString copiado;
    // The function runs while the window is open, inside Translate, and must close it, or
    // Translate would not return. The checks on the window's contents therefore stand in here, and
    // what is needed later is copied out to copiado.
    modal().expect(QStringLiteral("F_Erro"), [&](ui::Form& f) {
        auto& erro = static_cast<TF_Erro&>(f);
        // The displayed text loses the "ORA-20001: " prefix and the ORA-06512 line of the call
        // stack, but keeps the line break inside the message. The raised text stays whole in
        // sMensagemTecnica.
        EXPECT_EQ(erro.Memo1->Lines(), (QStringList{QStringLiteral("Nota fiscal já fechada."),
                                                    QStringLiteral("Reabra a nota antes de alterar.")}));
        EXPECT_EQ(erro.sMensagemTecnica, tecnica);
        erro.Copiarinformaestcnicas1->Click();
        copiado = QApplication::clipboard()->text();
        screen::snapshot(&f, QStringLiteral("F_Erro"));
        screen::click(erro.SpeedButton1);
    });
    F_Erro->Translate(nullptr, core::EDatabaseError(20001, tecnica));
    EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
    // The copy has two headed parts with a blank line between them: first the text as displayed,
    // then the text as raised, each ending in a line break.
    EXPECT_EQ(copiado, QStringLiteral("****** Mensagem Exibida ******\n"
                                      "Nota fiscal já fechada.\nReabra a nota antes de alterar.\n"
                                      "\n"
                                      "****** Mensagem Técnica ******\n") +
                           tecnica + QLatin1Char('\n'));
    // An ordinary server error must call neither of the accounting procedures.
    EXPECT_EQ(gravou + zerou, 0);
}

// The window is titled, and as tall as its message needs: a short one leaves no large empty
// area, a longer one is not cut, and the OK button stays below the text.
TEST_F(ErrorWindow, HasATitleAndTheHeightItsMessageNeeds) {
    struct Caso {
        const char* caso;
        int linhas;
    };
    // Filled by the one-line case and compared in the twelve-line case, so the short message has
    // to stay first in the list.
    int alturaCurta = 0;
    for (const Caso& c : {Caso{"one line", 1}, Caso{"twelve lines", 12}}) {
        SCOPED_TRACE(c.caso);
        QStringList linhas;
        for (int i = 1; i <= c.linhas; ++i) linhas << QStringLiteral("Linha %1 da mensagem de erro.").arg(i);
        modal().expect(QStringLiteral("F_Erro"), [&](ui::Form& f) {
            auto& erro = static_cast<TF_Erro&>(f);
            EXPECT_EQ(erro.Caption(), QStringLiteral("Erro"));
            EXPECT_FALSE(erro.windowFlags() & Qt::FramelessWindowHint);
            // The least height that shows the text uncut: line spacing times the number of lines,
            // measured in the memo's own font.
            const int texto = QFontMetrics(erro.Memo1->font()).lineSpacing() * c.linhas;
            EXPECT_GE(erro.Memo1->height(), texto);
            // Together with the next check this keeps the button below the text and inside the
            // window, even when the window has grown.
            EXPECT_GE(erro.SpeedButton1->y(), erro.Memo1->geometry().bottom());
            EXPECT_LE(erro.SpeedButton1->geometry().bottom(), erro.height());
            if (c.linhas == 1) alturaCurta = erro.height();
            else EXPECT_GT(erro.height(), alturaCurta);
            screen::snapshot(&f, QStringLiteral("F_Erro_%1_linhas").arg(c.linhas));
            screen::click(erro.SpeedButton1);
        });
        F_Erro->Translate(nullptr, core::Exception(linhas.join(QLatin1Char('\n'))));
    }
    EXPECT_LT(alturaCurta, 208);
}

TEST_F(ErrorWindow, AccountingFailureListsAndClearsTheInconsistencies) {
    // What separates the cases is CTB_ONLINE in upper case within the message. With it the error
    // is an accounting failure and the error window stays away, even when there is nothing to
    // list; in lower case it is translated like any other error.
    const struct {
        const char* caso;
        const char* mensagem;
        int linhas;               // inconsistencies the server holds
        bool listaMostrada;
        bool janelaDeErro;
    } casos[] = {
        {"behind a server code, nothing recorded", "ORA-20100: CTB_ONLINE - lançamento sem conta", 0, false, false},
        {"two inconsistencies recorded", "ORA-20100: CTB_ONLINE", 2, true, false},
        {"the word in lower case is translated", "ORA-20100: ctb_online sem conta", 2, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db::execSql(lib_->conn(), QStringLiteral("delete from palun_fis.inconsistencia_contabilizacao"));
        // The first row is CTE and the second NFE, matching the order by kind that the grid is
        // checked for. The 300 characters exceed the 250 the description column shows, so the cut
        // is tested as well.
        for (int i = 0; i < c.linhas; ++i)
            insereInconsistencia(i ? QStringLiteral("NFE") : QStringLiteral("CTE"), QString(300, QLatin1Char('x')));
        gravou = zerou = 0;
        if (c.listaMostrada)
            modal().expect(kListaInconsistencias, [&](ui::Form& f) {
                auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
                EXPECT_EQ(lista.Caption(), QStringLiteral("Inconsistências Contábeis"));
                ui::DBGrid& grade = *lista.cxGrid1;
                EXPECT_EQ(grade.RowCount(), 2);
                const auto celula = [&](int linha, int coluna) { return grade.model().index(linha, coluna).data().toString(); };
                EXPECT_EQ(celula(0, 3), QStringLiteral("CTE"));  // ordered by date, then kind
                EXPECT_EQ(celula(0, 5).size(), 250);
                EXPECT_EQ(grade.FooterText(grade.Columns(0)), QStringLiteral("Total:2"));
                for (int c = 0; c < grade.ColumnCount(); ++c)
                    EXPECT_EQ(grade.Columns(c).Caption(), (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento",
                                                                       "Descrição"}[c]));
                EXPECT_EQ(lista.B_Sair->Caption(), QStringLiteral("&Sair"));
                screen::snapshot(&f, kListaInconsistencias);
                EXPECT_EQ(lista.sEmpresaContabil, QStringLiteral("FRIGORÍFICO VALE DO PARANAPANEMA LTDA"));
                EXPECT_EQ(lista.sPeriodoContabil, QStringLiteral("09/03/2026 a 09/03/2026"));
                int impressos = 0;
                // Swaps in a print function that counts reports sent to the printer device, and
                // keeps the one it replaces. That one is put back right after the click, because
                // this lambda refers to the local counter.
                ImpressoraFn anterior = DefineImpressora([&](report::Report& r) {
                    impressos += r.device == report::Device::Printer;
                });
                screen::click(lista.B_Imprime);
                DefineImpressora(std::move(anterior));
                EXPECT_EQ(impressos, 1);
                screen::focus(lista.cxGrid1);
                grade.setSelectedIndex(0);
                // Enter must move from column 0 to column 1 and leave the list open, which
                // modalDone() confirms.
                screen::press(Qt::Key_Return);  // Enter in the grid goes to the next column
                EXPECT_EQ(grade.SelectedIndex(), 1);
                EXPECT_FALSE(lista.modalDone());
                screen::press(Qt::Key_Escape);  // the form's Sair item
            });
        // A window is announced only for the case that should open one.
        if (c.janelaDeErro) modal().expect(QStringLiteral("F_Erro"), ui::mrOk);
        F_Erro->Translate(nullptr, core::EDatabaseError(20100, QString::fromUtf8(c.mensagem)));
        EXPECT_TRUE(modal().allRun());
        // True for the first case too: the recording and clearing procedures are each called once
        // even when no inconsistency exists and no list appears.
        const bool contabil = !c.janelaDeErro;
        EXPECT_EQ(gravou, contabil ? 1 : 0);
        EXPECT_EQ(zerou, contabil ? 1 : 0);
        // The counter that replaces ZERA_INCONSISTENCIA deletes nothing itself, so the table is
        // checked separately from the number of calls. In the translated case both rows must still
        // be there.
        EXPECT_EQ(inconsistencias(), contabil ? 0 : c.linhas);
    }
    // Adds up over the whole loop: nothing for the first case, the list for the second and the
    // error window for the third.
    EXPECT_EQ(modal().shown(), (QStringList{kListaInconsistencias, QStringLiteral("F_Erro")}));
}

TEST_F(ErrorWindow, WithoutTheServerTheRaisedTextIsShown) {
    // With no session attached the text cannot be translated on the server, so the message has to
    // appear as raised, with its code.
    DataModule_Library->Database1.detach();
    modal().expect(QStringLiteral("F_Erro"), [](ui::Form& f) {
        EXPECT_EQ(static_cast<TF_Erro&>(f).Memo1->Text(), QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação"));
        f.setModalResult(ui::mrOk);
    });
    F_Erro->Translate(nullptr, core::EDatabaseError(3113, QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação")));
}

TEST_F(ErrorWindow, UnrecordedAccountingFailureIsShownAndNothingCleared) {
    // Makes the recording step fail. The clearing step must then not run, or the older row
    // inserted next would be lost without having been listed.
    gravacaoFalha = true;
    insereInconsistencia(QStringLiteral("NFE"), QStringLiteral("antiga"));
    modal().expect(QStringLiteral("F_Erro"), [](ui::Form& f) {
        // The user sees the accounting error that was raised first, not the ORA-06550 from the
        // failed recording.
        EXPECT_EQ(static_cast<TF_Erro&>(f).Memo1->Text(), QStringLiteral("ORA-20100: CTB_ONLINE"));
        f.setModalResult(ui::mrOk);
    });
    F_Erro->Translate(nullptr, core::EDatabaseError(20100, QStringLiteral("ORA-20100: CTB_ONLINE")));
    EXPECT_EQ(zerou, 0);
    EXPECT_EQ(inconsistencias(), 1);
}

TEST_F(ErrorWindow, FailureWhileListingStillClears) {
    insereInconsistencia(QStringLiteral("NFE"), QStringLiteral("sem conta"));
    // Throws from inside the open list, in the middle of the accounting flow. The error has to
    // leave Translate, yet recording and clearing must each have run once and the table must be
    // empty.
    modal().expect(kListaInconsistencias, [](ui::Form&) {
        throw core::EDatabaseError(3113, QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação"));
    });
    EXPECT_THROW(F_Erro->Translate(nullptr, core::EDatabaseError(20100, QStringLiteral("CTB_ONLINE"))), core::EDatabaseError);
    EXPECT_EQ(gravou, 1);
    EXPECT_EQ(zerou, 1);
    EXPECT_EQ(inconsistencias(), 0);
}

TEST_F(ErrorWindow, SilentAbortShowsNothing) {
    F_Erro->Translate(nullptr, core::EAbort());
    EXPECT_TRUE(modal().shown().isEmpty());
}

TEST_F(ErrorWindow, DBSyncMakesItTheHandlerOfEveryEventAndLibExitTakesItBack) {
    // Installs the library's error window as the application's exception handler, which the guard
    // below goes through.
    DBSync(nullptr, &lib_->conn(), nullptr);
    modal().expect(QStringLiteral("F_Erro"), [](ui::Form& f) {
        EXPECT_EQ(static_cast<TF_Erro&>(f).Memo1->Text(),
                  QStringLiteral("O campo RAZAO_SOCIAL é de preenchimento obrigatório."));
        f.setModalResult(ui::mrOk);
    });
    // guard() returns false because the function raised; the exception itself ends in the error
    // window, whose text names the column taken from the ORA-01400 message.
    EXPECT_FALSE(ui::Application::instance().guard([] {
        throw core::EDatabaseError(1400, QStringLiteral("ORA-01400: cannot insert NULL into (\"PALUN_FIS\".\"EMPRESA\".\"RAZAO_SOCIAL\")"));
    }));
    EXPECT_TRUE(errors.isEmpty());
    LibExit();
    // LibExit must clear the pointer as well as the handler, so that no later event is sent to a
    // window that is gone.
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_FALSE(bool(ui::Application::instance().exceptionHandler()));
}

// A window with one button that raises: a form of the library or a window of the host.
template <class Janela>
struct JanelaQueFalha {
    // The parameter type decides who owns the error: a plain QWidget plays a window of the host, a
    // ui::Form one of the library. The message is copied into the click handler because that runs
    // long after the constructor's argument is gone.
    explicit JanelaQueFalha(const QString& mensagem) {
        janela.setObjectName(QStringLiteral("Janela"));
        botao = new ui::Button(&janela, QStringLiteral("B_Falha"), QStringLiteral("Falha"));
        botao->OnClick = [mensagem](QObject*) { throw core::EDatabaseError(20001, mensagem); };
        janela.show();
        screen::settle();
    }
    // A user's click: the window comes to the front first.
    void clica() {
        // The tests have several of these windows open at once, so the one to be clicked is
        // activated and settled first.
        janela.activateWindow();
        screen::settle();
        screen::click(botao);
    }
    Janela janela;
    ui::Button* botao;
};

TEST_F(ErrorWindow, TakesTheLibrarysEventsOnlyAndNeverDropsOne) {
    DBSync(nullptr, &lib_->conn(), nullptr);
    JanelaQueFalha<QWidget> doHost(QStringLiteral("ORA-20001: Erro numa janela do programa principal"));
    JanelaQueFalha<ui::Form> daBiblioteca(QStringLiteral("ORA-20001: Primeiro erro"));
    JanelaQueFalha<ui::Form> outra(QStringLiteral("ORA-20001: Segundo erro"));

    // The host's own window: not the library's error window.
    doHost.clica();
    EXPECT_TRUE(modal().shown().isEmpty());

    // A second error while the window is open comes after the first one closes.
    QStringList vistos;
    // While the first error is showing, a click in another library window raises a second. The
    // open window must keep its own text and technical message, so the new error has to wait.
    modal().expect(QStringLiteral("F_Erro"), [&](ui::Form& f) {
        auto& erro = static_cast<TF_Erro&>(f);
        vistos << erro.Memo1->Text();
        outra.clica();
        EXPECT_EQ(erro.Memo1->Text(), vistos.last());
        EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("ORA-20001: Primeiro erro"));
        screen::click(erro.SpeedButton1);
    });
    // Announced in advance, because the second window opens before the single clica() below
    // returns.
    modal().expect(QStringLiteral("F_Erro"), [&](ui::Form& f) {
        auto& erro = static_cast<TF_Erro&>(f);
        vistos << erro.Memo1->Text();
        EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("ORA-20001: Segundo erro"));
        screen::click(erro.SpeedButton1);
    });
    daBiblioteca.clica();
    // Both texts in the order raised: the second error was neither lost nor shown over the first.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Primeiro erro"), QStringLiteral("Segundo erro")}));
    EXPECT_EQ(modal().shown(), (QStringList{QStringLiteral("F_Erro"), QStringLiteral("F_Erro")}));
    // Takes back the handler that DBSync installed; this fixture's TearDown has no LibExit call of
    // its own.
    LibExit();
}

}  // namespace
