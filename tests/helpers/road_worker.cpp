// One workstation walking the main road on a shared database, for the concurrency tests:
//   road_worker ADDRESS USER TAG COUNT [FIRST]   (the login's password in PALUN_WORKER_PASSWORD)
// The clerk opens the invoice list, prints "pronto" and waits for a line on stdin; then, COUNT
// (at most 10) times, types a new invoice of supplier 1 (document FIRST + 10 TAG + i, FIRST 7700
// unless given) with two items, adds its payable title paid by a Bradesco slip whose typed line
// is keyed in, and saves, which closes it: the screens' own handlers and save frame, headless. A gtest program: the exit code is 0 when
// every step went through; a failure says which step on stdout. It also writes the session's
// round trips to the server and its wait for them ("idas COUNT MS") before the walk and after
// each invoice.
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/ServerHooks.h"
#include "server/Server.h"
#include "tests/support/Estrada.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

QString gAddress, gUser;
int gTag = 0, gWalks = 1;
// Workstation t types the document numbers FIRST + 10 t + i, its i-th invoice.
int gPrimeiro = 7700;

// The clock the screen tests fix: every workstation dates its invoice alike.
core::TDateTime relogio() { return core::TDateTime::fromParts(2026, 3, 9, 10, 15, 0); }

class Estacao : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        db::setServerClock(relogio);
        conn = server::openSession(gAddress, gUser, qEnvironmentVariable("PALUN_WORKER_PASSWORD"));
        InicializaBiblioteca();
        DataModule_Library->Database1.attach(conn.get());
        db::execSql(*conn, QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"), {});
    }
    void TearDown() override {
        if (F_Nota_Entrada_Novo) {
            TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
            F_Nota_Entrada_Novo = nullptr;
            ui::Free(l);
        }
        FinalizaBiblioteca();
        conn.reset();
        db::setServerClock({});
        screen::ScreenTest::TearDown();
    }

    QString falhas() const { return errors.join(QStringLiteral(" | ")); }

    std::unique_ptr<db::Connection> conn;
};

TEST_F(Estacao, SavesInvoicesWithItemsAndTheirPaidTitlesAndClosesThem) {
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>();
    screen::show(*F_Nota_Entrada_Novo);
    ASSERT_TRUE(errors.isEmpty()) << falhas().toStdString();
    // Round trips so far (the session's start and the list), then after each invoice: "idas N MS".
    const auto idas = [this] {
        const db::RoundTrips t = conn->roundTrips();
        std::printf("idas %llu %.1f\n", static_cast<unsigned long long>(t.count), double(t.waitedNs) / 1e6);
    };
    idas();
    // Every workstation is up: the walks start together.
    std::printf("pronto\n");
    std::fflush(stdout);
    std::string linha;
    std::getline(std::cin, linha);
    for (int i = 0; i < gWalks; ++i) {
        SCOPED_TRACE(i);
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& f) {
            mostrou = true;
            auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f);
            estrada::cabecalho(d, QString::number(gPrimeiro + 10 * gTag + i), QStringLiteral("09/03/2026"),
                               QStringLiteral("45,00"));
            estrada::item(modal(), d, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2,5"), errors);
            estrada::item(modal(), d, QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("4"), errors);
            ASSERT_EQ(d.Q_Item_Entrada->RecordCount(), 2) << falhas().toStdString();
            const estrada::TituloMostrado mostrado = estrada::tituloComBoleto(
                modal(), d, QStringLiteral("08/04/2026"), QStringLiteral("23793381286000765432410987000006110000000004500"),
                QStringLiteral("45,00"), errors);
            EXPECT_TRUE(mostrado.titulo && mostrado.modalidade) << "the financial tab showed no title or no modality";
            ASSERT_TRUE(errors.isEmpty()) << falhas().toStdString();
            screen::click(d.B_Grava);
            EXPECT_FALSE(d.isVisible()) << "save: " << falhas().toStdString();
        });
        screen::click(F_Nota_Entrada_Novo->B_Novo);
        ASSERT_TRUE(mostrou) << "Novo showed no invoice";
        ASSERT_TRUE(errors.isEmpty()) << falhas().toStdString();
        ASSERT_TRUE(dialogs().allAnswered());
        idas();
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    screen::useScreenSize(1366, 768);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "uso: road_worker ENDERECO USUARIO ETIQUETA NOTAS [PRIMEIRO] (senha em PALUN_WORKER_PASSWORD)\n");
        return 2;
    }
    gAddress = QString::fromLocal8Bit(argv[1]);
    gUser = QString::fromLocal8Bit(argv[2]);
    gTag = QString::fromLocal8Bit(argv[3]).toInt();
    gWalks = QString::fromLocal8Bit(argv[4]).toInt();
    if (argc == 6) gPrimeiro = QString::fromLocal8Bit(argv[5]).toInt();
    server::install();
    return RUN_ALL_TESTS();
}
