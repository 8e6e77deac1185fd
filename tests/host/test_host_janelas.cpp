// The host's own windows in process: the print dialog a clerk chooses a layout and an invoice
// in, and the main window whose close ends the host while a window of the library is open.
#include "host/ComprasLibrary.h"
#include "host/HostDatabase.h"
#include "host/MainWindow.h"
#include "host/PrintDialog.h"
#include "tests/support/NotasEntrada.h"
#include "tests/support/Screen.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

TEST(PrintDialogNames, ALayoutIsNamedAsAClerkReadsIt) {
    const struct {
        const char* rotina;
        const char* nome;
    } casos[] = {
        {"ImprimeNotaEntradaDuramelContinuo", "Duramel Continuo"},
        {"ImpressaoNotaEntradaFaldemur", "Faldemur"},
        {"ImprimeNotaEntradaWendolarNovo", "Wendolar Novo"},
    };
    for (const auto& c : casos) EXPECT_EQ(host::PrintDialog::layoutName(QLatin1String(c.rotina)), QLatin1String(c.nome)) << c.rotina;
}

class HostWindows : public screen::ScreenTest {
protected:
    testing_support::TestDatabase banco{testing_support::TestDatabase::Content::SchemaOnly};
};

// The invoices are offered by number, series, party and dates, the latest entry first; the one
// chosen is the one printed.
TEST_F(HostWindows, ThePrintDialogOffersTheStoredInvoicesByNumberPartyAndDate) {
    auto c = banco.connect();
    db::execSql(*c, QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) "
                                   "VALUES (900, 'Embalagens Paulista Ltda', 'J', '11444777000161', 1)"));
    db::execSql(*c, QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, uf) "
                                   "VALUES (900, 900, 'Embalagens Paulista Ltda', '11444777000161', 'SP')"));
    testing_support::grava(*c, {.sequencial = 9001, .numero = 1324, .emissao = core::TDateTime::fromParts(2026, 3, 1),
                                .fornecedor = 900});
    testing_support::grava(*c, {.sequencial = 9002, .numero = 1325, .emissao = core::TDateTime::fromParts(2026, 3, 2),
                                .entrada = core::TDateTime::fromParts(2026, 3, 4), .fornecedor = 900});
    host::PrintDialog dialogo(*c);
    auto* layouts = dialogo.findChildren<QComboBox*>().value(0);
    auto* notas = dialogo.findChildren<QComboBox*>().value(1);
    ASSERT_TRUE(layouts && notas);
    EXPECT_EQ(layouts->itemText(0), QStringLiteral("Faldemur"));
    EXPECT_EQ(dialogo.exportName(), QStringLiteral("ex_ImpressaoNotaEntradaFaldemur"));
    ASSERT_EQ(notas->count(), 2);
    EXPECT_EQ(notas->itemText(0),
              QStringLiteral("Nº 1325 série 1 - Embalagens Paulista Ltda - emissão 02/03/2026, entrada 04/03/2026"));
    EXPECT_EQ(dialogo.invoice(), 9002);
    notas->setCurrentIndex(1);
    EXPECT_EQ(dialogo.invoice(), 9001);
    dialogo.show();
    screen::settle();
    screen::snapshot(&dialogo, QStringLiteral("host_imprimir_nota"));
}

// Closing the main window ends the event loop even while another window (a non-modal list of
// the library) is still open, so the host goes on to the library's exit.
TEST_F(HostWindows, ClosingTheMainWindowEndsTheHostWithAnotherWindowOpen) {
    host::ComprasLibrary biblioteca(testpaths::libraryPath());
    host::HostSession sessao;
    sessao.databasePath = banco.path();
    sessao.user = QStringLiteral("PALUN");
    sessao.connection = banco.connect();
    QWidget lista;  // stands for the library's list, left open
    lista.show();
    int saida = -1;
    {
        host::MainWindow janela(biblioteca, sessao, 1);
        janela.show();
        QTimer::singleShot(0, &janela, [&] { janela.close(); });
        QTimer limite;  // a host that would keep running fails instead of hanging the suite
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        limite.start(30000);
        saida = QApplication::exec();
    }
    EXPECT_EQ(saida, 0);
    EXPECT_TRUE(lista.isVisible());  // what the library's exit closes is its own
}

}  // namespace
