// The road of one invoice as a clerk walks it: the host's first start on a fresh location
// builds the demo database, its main window opens, and its menus lead through the screens
// (the list, a new invoice typed with two items, its save and close, the list finding it, its
// payable title from the financial tab paid by a slip whose typed line is keyed in, the slip
// seen again from the title list, the invoice printed to the preview, the host started again;
// a supplier's NF-e imported through the list's pop-up menu). Each step checks the stored rows
// and leaves a picture in the folder PALUN_SCREENSHOTS names.
// The manager of the company's own NF-e is walked from the list against the demo's own fake
// services, started as run.sh starts them, and so are the company's own CT-e from the host's menu.
#include "edoc/U_ExportacaoProdutosExpedidos.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"
#include "edoc/U_eDocSetaChaveNFSe.h"
#include "edoc/U_eDocValidaNumeroNota.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "fakes/DemoServices.h"
#include "integrations/rest/Cielo_API_Checkout.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_Preview.h"
#include "host/ComprasLibrary.h"
#include "host/HostDatabase.h"
#include "host/MainWindow.h"
#include "host/PdvDemo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/U_Nota_Entrada_Impressao.h"
#include "payables/U_Titulo_Pagar.h"
#include "printing/documents/U_ImprimeDocumento.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/core/Settings.h"
#include "platform/report/Report.h"
#include "platform/db/DataSource.h"
#include "platform/db/ExternalDatabase.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Dados_XML_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "tests/support/office/ProgramasSubstitutos.h"
#include "tests/support/Estrada.h"
#include "tests/support/Screen.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <ctime>

#include <QScrollBar>
#include <QScrollArea>
#include <QFont>
#include <QAction>
#include <QDate>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include "TestPaths.h"

namespace {

using estrada::aba;
using estrada::digita;
using estrada::escolhe;

// A fresh user's location: data and settings folders of their own, as on a new machine.
class Estrada : public screen::ScreenTest {
protected:
    void SetUp() override {
        // The smallest screen the clerks have (1366×768), less the desktop's panel and the
        // window's title bar, with the larger font their desktops use.
        screen::useScreenSize(1366, 708);
        screen::ScreenTest::SetUp();
        QFont letra = QApplication::font();
        letra.setPointSize(10);
        QApplication::setFont(letra);
        ASSERT_TRUE(casa.isValid());
        qputenv("XDG_DATA_HOME", casa.filePath(QStringLiteral("data")).toLocal8Bit());
        core::Settings::setFileForTests(casa.filePath(QStringLiteral("config/Kalvetor/palun_compras.ini")));
        QCoreApplication::setOrganizationName(QStringLiteral("Kalvetor"));
        QCoreApplication::setApplicationName(QStringLiteral("palun-host"));
        // On PostgreSQL the demo is a database of the server, made beforehand as --create-database
        // makes it, with the installation's role password and the demo's outside services set.
        if (testing_support::onPostgres()) {
            servidor = std::make_unique<testing_support::TestDatabase>(testing_support::TestDatabase::Content::WithDemoData);
            core::Settings().setValue(QStringLiteral("Database/RolePassword"), testing_support::TestDatabase::secrets().rolePassword);
            host::setDemoServices(casa.filePath(QStringLiteral("palun-edocnfse")));
        }
    }
    void TearDown() override {
        janela.reset();
        fechaBiblioteca();
        servidor.reset();
        core::Settings::setFileForTests({});
        screen::ScreenTest::TearDown();
    }

    // The host's start: the database (created on the first), the library and its session, the main window.
    void iniciaHost(QStringList* etapas = nullptr, double empresa = 1) {
        host::HostOptions opcoes;
        opcoes.company = empresa;
        if (servidor) {
            opcoes.database = servidor->path();
            opcoes.user = QStringLiteral("COMPRAS");
            opcoes.password = testing_support::TestDatabase::password(opcoes.user);
        }
        sessao = host::openHostSession(opcoes, [&](const QString& etapa) {
            if (etapas) *etapas << etapa;
        });
        biblioteca = std::make_unique<host::ComprasLibrary>(testpaths::libraryPath());
        host::handOverSession(sessao, 1, [&] { biblioteca->DBSync(nullptr, sessao.connection.get(), nullptr); });
        // The library installs its own handler; what reaches it is the walk's failure.
        ui::Application::instance().setExceptionScope(nullptr);
        ui::Application::instance().setExceptionHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        janela = std::make_unique<host::MainWindow>(*biblioteca, sessao, 1);
        janela->show();
        screen::settle();
    }
    void fechaBiblioteca() {
        janela.reset();
        if (biblioteca) {
            biblioteca.reset();  // LibExit, then dlclose
            screen::settle();
        }
        sessao.connection.reset();
    }

    // A menu item of the main window, by its menu and its text without the accelerators.
    void menu(const QString& menuTexto, const QString& item) {
        for (QAction* m : janela->menuBar()->actions()) {
            if (m->text().remove(QLatin1Char('&')) != menuTexto || !m->menu()) continue;
            for (QAction* a : m->menu()->actions())
                if (a->text().remove(QLatin1Char('&')) == item) {
                    ASSERT_TRUE(a->isEnabled()) << item.toStdString();
                    a->trigger();
                    screen::settle();
                    return;
                }
        }
        FAIL() << "no menu item " << menuTexto.toStdString() << " → " << item.toStdString();
    }
    // A window of the library by its name, shown by the host's menu.
    template <class T>
    T* janelaAberta(const QString& nome) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == nome) return static_cast<T*>(w);
        return nullptr;
    }
    double numero(const QString& sql, const QList<db::Variant>& valores = {}) {
        return core::VarToFloat(db::selectValue(*sessao.connection, sql, valores));
    }
    // Ticks CT-e `id` alone on the manager's CT-e tab, as its check box does.
    // Ticks CT-e `id` alone as the clerk does: "Desmarcar Todos", its tick cell, the space bar.
    static void marcaSoCTe(TF_eDoc& f, int id) {
        screen::click(f.b_DesmarcarTodos);
        ui::DBGrid& g = *f.cxGridDBTCTeAvulso;
        const int caixa = g.columnByField(QStringLiteral("SEL"))->Index();
        const std::vector<ui::GridRow> linhas = g.DisplayedRows();
        bool achou = false;
        for (int i = 0; i < int(linhas.size()); ++i)
            if (linhas[size_t(i)].value(QStringLiteral("ID_CTE")).toInt() == id) {
                g.setCurrentIndex(g.model().index(i, caixa));
                achou = true;
            }
        ASSERT_TRUE(achou) << "CT-e " << id << " is not in the grid";
        ASSERT_TRUE(screen::focus(&g));
        screen::press(Qt::Key_Space);
        ASSERT_EQ(f.Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), id);
        EXPECT_EQ(f.Q_Cte.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
    }
    // Compras → "CT-e próprios": CT-e `id` ticked alone, its documents dialog run by `noDialogo`
    // and left; true when the dialog showed.
    bool documentosDoCTe(int id, const std::function<void(ui::Form&)>& noDialogo) {
        bool mostrou = false;
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
            auto& f = static_cast<TF_eDoc&>(form);
            marcaSoCTe(f, id);
            modal().expect(QStringLiteral("F_eDocImpressaoDocumentos"), [&](ui::Form& d) {
                mostrou = true;
                noDialogo(d);
                screen::click(screen::find<ui::SpeedButton>(&d, QStringLiteral("B_Sair")));
            });
            screen::click(f.btnDocumentos);
            screen::click(f.B_Sair);
        });
        menu(QStringLiteral("Compras"), QStringLiteral("CT-e próprios"));
        return mostrou;
    }
    // "Visualiza" on the documents dialog: one preview per name in `previas`, each pictured and
    // closed, then the run's closing box.
    void visualizaDocumentos(ui::Form& d, const QStringList& previas) {
        for (const QString& previa : previas)
            modal().expect(QStringLiteral("F_Preview"), [this, previa](ui::Form& p) {
                passo(&p, previa);
                p.Close();
            });
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(screen::find<ui::SpeedButton>(&d, QStringLiteral("B_Visualiza")));
    }
    void passo(QWidget* w, const QString& nome) {
        screen::settle();
        screen::snapshot(w, QStringLiteral("estrada-") + nome);
    }
    // "Inutiliza" on the manager: the voiding dialog `nome` voids the range as typed and lists it.
    // `resposta` the dialog the authority's answer gives, `linhas` the voided ranges listed after it.
    void inutiliza(QWidget* gerenciador, const QString& nome, const QString& serie, const QString& inicial, const QString& final_,
                   const QString& etapa, const QString& resposta = QStringLiteral("Inutilização de número homologado"), int linhas = 1) {
        bool mostrou = false;
        modal().expect(nome, [&](ui::Form& d) {
            mostrou = true;
            digita(screen::find<QWidget>(&d, QStringLiteral("DBEdit1")), serie);
            digita(screen::find<QWidget>(&d, QStringLiteral("DBEdit2")), inicial);
            digita(screen::find<QWidget>(&d, QStringLiteral("DBEdit3")), final_);
            digita(screen::find<QWidget>(&d, QStringLiteral("DBEdit4")), QStringLiteral("Formulários perdidos na gráfica"));
            dialogs().expect(QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"), ui::mrYes);
            dialogs().expect(resposta);
            screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Grava")));
            auto* lista = screen::find<ui::DBGrid>(&d, QStringLiteral("cxGridInutilizacao"));
            ASSERT_TRUE(lista);
            EXPECT_EQ(lista->DataSource()->dataSet()->RecordCount(), linhas);
            passo(&d, etapa);
            screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Sair")));
        });
        screen::click(screen::find<QWidget>(gerenciador, QStringLiteral("btnInutiliza")));
        EXPECT_TRUE(mostrou) << nome.toStdString();
    }
    // One item on the item screen: the material by its code, the quantity and the unit value.
    void item(TF_Nota_Entrada_Detalhe_Novo& d, const QString& material, const QString& quantidade, const QString& valor,
              const QString& foto) {
        estrada::item(modal(), d, material, quantidade, valor, errors,
                      [&](TF_Nota_Entrada_Detalhe_Item_Novo& t) { passo(&t, foto); });
    }
    // The list's pop-up menu by Shift+F10 on its grid, and its item chosen with the arrows and Enter.
    void popup(TF_Nota_Entrada_Novo& lista, const QString& item) {
        ASSERT_TRUE(screen::focus(lista.view_NotasEntrada));
        screen::press(Qt::Key_F10, Qt::ShiftModifier);
        screen::settle();
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr) << "no pop-up menu";
        auto tecla = [m](int k) {
            QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
            QCoreApplication::sendEvent(m, &e);
        };
        for (int i = 0; i < 40 && !(m->activeAction() && m->activeAction()->text() == item); ++i) tecla(Qt::Key_Down);
        ASSERT_TRUE(m->activeAction() && m->activeAction()->text() == item) << item.toStdString();
        tecla(Qt::Key_Return);
        screen::settle();
    }
    QString texto(const QString& sql, const QList<db::Variant>& valores = {}) {
        return db::selectValue(*sessao.connection, sql, valores).toString();
    }
    // Compras → "Notas de entrada", closed ones included, searched for `numero`: the list on it.
    TF_Nota_Entrada_Novo* listaNaNota(const QString& numero) {
        menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
        auto* lista = janelaAberta<TF_Nota_Entrada_Novo>(QStringLiteral("F_Nota_Entrada_Novo"));
        if (!lista) return nullptr;
        lista->CkbFechadas->setChecked(true);
        digita(lista->Word_Search, numero);
        screen::click(lista->btnLocaliza);
        return lista;
    }
    // A column of one of the demo's coupons.
    QString cupom(const char* coluna, int id) {
        return texto(QStringLiteral("SELECT %1 FROM palun_pdv.cupom WHERE id_cupom = :1").arg(QLatin1String(coluna)), {id});
    }
    // The demo's point of sale pointed at the fake services, and Compras → "Cupons PDV" opened.
    host::PdvDemo* abreCuponsPDV(int porta) {
        db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_pdv.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {porta});
        menu(QStringLiteral("Compras"), QStringLiteral("Cupons PDV"));
        auto* pdv = janelaAberta<host::PdvDemo>(QStringLiteral("PdvDemo"));
        // Centred on the screen, clear of the host's menu.
        if (pdv && pdv->screen()) {
            const QPoint centro = pdv->screen()->availableGeometry().center();
            EXPECT_LE((pdv->geometry().center() - centro).manhattanLength(), 60) << "at " << pdv->x() << "," << pdv->y();
        }
        return pdv;
    }
    // The coupon's row in the window's grid; -1 when it is not listed.
    static int linhaDoCupom(host::PdvDemo* pdv, int id) {
        for (int r = 0; r < pdv->gradeCupons->rowCount(); ++r)
            if (pdv->gradeCupons->item(r, 0)->text() == QString::number(id)) return r;
        return -1;
    }

    QTemporaryDir casa;
    std::unique_ptr<testing_support::TestDatabase> servidor;  // on PostgreSQL only
    host::HostSession sessao;
    std::unique_ptr<host::ComprasLibrary> biblioteca;
    std::unique_ptr<host::MainWindow> janela;
};

// The manager's "Cancela" from the invoice list on a demo note of the first company. No manager
// answers on the road (its fake is not part of this walk), so the guard refuses before the
// cancellation dialog and nothing changes; the demo's master database beside the file holds the
// order only it has, and the loading list's boxes wait on their order.
TEST_F(Estrada, AClerkAsksToCancelFromTheManagerAndIsRefusedWhileNoManagerAnswers) {
    // The manager's password is an installation setting, as the run script hands it over.
    core::Settings().setValue(QStringLiteral("EDoc/Senha"), QStringLiteral("senha-da-estrada"));
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.pedido@MASTER WHERE sequencial_pedido = 7003")), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.pedido WHERE sequencial_pedido = 7003")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote l JOIN palun_ven.item_pedido i "
                                    "ON i.sequencial_item_pedido = l.sequencial_item_pedido WHERE i.sequencial_pedido = 7001")),
              3);
    // The demo's manager address on a local port that nothing listens on.
    int porta = 0;
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        porta = ntohs(a.sin_port);
        ::close(s);
    }
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {porta});
    menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
    auto* lista = janelaAberta<TF_Nota_Entrada_Novo>(QStringLiteral("F_Nota_Entrada_Novo"));
    ASSERT_TRUE(lista);
    lista->CkbFechadas->setChecked(true);
    digita(lista->Word_Search, QStringLiteral("1635"));
    screen::click(lista->btnLocaliza);
    ASSERT_TRUE(lista->Q_Nota_Entrada->Active());
    ASSERT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger(), 9001);
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& gerenciador) {
        mostrou = true;
        passo(&gerenciador, QStringLiteral("10-gerenciador-sem-manager"));
        dialogs().expect(QStringLiteral("Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle."));
        screen::click(screen::find<ui::SpeedButton>(&gerenciador, QStringLiteral("btnCancela")));
        screen::click(screen::find<ui::SpeedButton>(&gerenciador, QStringLiteral("B_Sair")));
    });
    dialogs().expect(QStringLiteral("Não foi possível conectar ao Manager eDoc. Verifique se o serviço está ativo e a conexão de rede!"));
    screen::click(lista->BtneDoc);
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9001 AND situacao = 'A'")), 1);
    lista->Close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(Estrada, AClerkTypesAnInvoiceWithTwoItemsSavesItAndFindsItAgain) {
    // The first start builds the demo database and says so while it works.
    QStringList etapas;
    iniciaHost(&etapas);
    if (!servidor) {  // a server database is made beforehand
        EXPECT_FALSE(etapas.isEmpty()) << "the first start shows no progress";
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    // Beside it, the manager's NFS-e table the key dialog writes, yours only, holding the demo's refused
    // RPS, and the settings that lead there.
    const core::Settings ajustes;
    EXPECT_EQ(ajustes.value(QStringLiteral("EDoc/NFSe/BancoManager/Driver")).toString(), QStringLiteral("SQLITE"));
    const QString gerenciador = ajustes.value(QStringLiteral("EDoc/NFSe/BancoManager/Banco")).toString();
    ASSERT_TRUE(QFileInfo::exists(gerenciador)) << gerenciador.toStdString();
    EXPECT_FALSE(QFileInfo(gerenciador).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) << "readable by others";
    {
        auto c = db::openExternal(QStringLiteral("SQLITE"), gerenciador, {}, {});
        EXPECT_EQ(core::VarToStr(db::selectValue(*c, QStringLiteral("SELECT nrps || '|' || situacao FROM TspdNFSe"))),
                  QStringLiteral("311|REJEITADA"));
    }
    const double notasDemo = numero(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    EXPECT_GT(notasDemo, 0);
    passo(janela.get(), QStringLiteral("01-janela-principal"));

    // Compras → the invoice list, beside the main window.
    menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
    auto* lista = janelaAberta<TF_Nota_Entrada_Novo>(QStringLiteral("F_Nota_Entrada_Novo"));
    ASSERT_TRUE(lista) << "the menu opened no list";
    EXPECT_TRUE(janela->isVisible());
    passo(lista, QStringLiteral("02-lista"));

    // Novo: the header, then two items of packaging materials.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& f) {
        mostrou = true;
        auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f);
        estrada::cabecalho(d, QStringLiteral("8801"), hoje, QStringLiteral("45,00"));
        passo(&d, QStringLiteral("03-nova-nota"));
        item(d, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2,5"), QStringLiteral("04-item-caixas"));
        item(d, QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("05-item-filme"));
        EXPECT_EQ(d.Q_Item_Entrada->RecordCount(), 2);
        passo(&d, QStringLiteral("06-nota-com-itens"));
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible()) << errors.join(QStringLiteral(" | ")).toStdString();
    });
    screen::click(lista->B_Novo);
    ASSERT_TRUE(mostrou);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();

    // Stored: the header with its two items and their values.
    const double seq = numero(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = 8801"));
    ASSERT_GT(seq, 0) << "the invoice was not stored";
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 2);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("SELECT SUM(valor_mercadoria) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"),
                            {seq}),
                     45.0);
    EXPECT_EQ(numero(QStringLiteral("SELECT codigo_fornecedor FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 1);

    // The list finds it by its document number.
    lista->CkbFechadas->setChecked(true);
    digita(lista->Word_Search, QStringLiteral("8801"));
    screen::click(lista->btnLocaliza);
    ASSERT_TRUE(lista->Q_Nota_Entrada->Active());
    EXPECT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), seq);
    passo(lista, QStringLiteral("07-lista-encontra-a-nota"));

    // Its financial tab adds the payable title; the title is paid by a Bradesco slip of another
    // bank whose typed line the clerk keys in.
    const QString vencimento = QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    const QString linha = QStringLiteral("23793381286000765432410987000006110000000004500");
    const QString campoLivre = QStringLiteral("3381260007654321098700000");
    mostrou = false;
    bool titulo = false, modalidade = false;
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& f) {
        mostrou = true;
        auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f);
        const estrada::TituloMostrado mostrado = estrada::tituloComBoleto(
            modal(), d, vencimento, linha, QStringLiteral("45,00"), errors,
            [&](QWidget& m) { passo(&m, QStringLiteral("08-boleto-linha-digitavel")); },
            [&](QWidget& t) { passo(&t, QStringLiteral("09-titulo-da-nota")); });
        titulo = mostrado.titulo;
        modalidade = mostrado.modalidade;
        passo(&d, QStringLiteral("10-financeiro"));
        screen::click(d.B_Sair);
    });
    screen::click(lista->B_Altera);
    ASSERT_TRUE(mostrou);
    EXPECT_TRUE(titulo) << "the financial tab showed no title";
    EXPECT_TRUE(modalidade) << "the title showed no modality";
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    const double tituloSeq = numero(QStringLiteral("SELECT NVL(MAX(sequencial_titulo_pagar), 0) FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = :1"), {seq});
    ASSERT_GT(tituloSeq, 0) << "no title stored for the invoice";
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("SELECT SUM(valor) FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = :1"), {seq}), 45.0);
    EXPECT_EQ(texto(QStringLiteral("SELECT modalidade_pagamento || '|' || codigo_banco_modalidade || '|' || codigo_banco_fornecedor || '|' || "
                                   "campo_livre || '|' || fator_vencimento || '|' || valor_documento FROM palun_fin.titulo_pagar_modalidade "
                                   "WHERE sequencial_titulo_pagar = :1"),
                    {tituloSeq}),
              QStringLiteral("31|237|237|") + campoLivre + QStringLiteral("|1000|45"));

    // Compras → the payable titles: the invoice's title, its slip seen again.
    menu(QStringLiteral("Compras"), QStringLiteral("Títulos a pagar"));
    auto* titulos = janelaAberta<TF_Titulo_Pagar>(QStringLiteral("F_Titulo_Pagar"));
    ASSERT_TRUE(titulos) << "the menu opened no title list";
    passo(titulos, QStringLiteral("11-titulos"));
    ASSERT_TRUE(titulos->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), tituloSeq)) << "the list does not show the title";
    QString revisto;
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& tf) {
        auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(tf);
        aba(t.PageControl1, t.TabSheet4);
        EXPECT_EQ(t.Q_Titulo_Modalidade->RecordCount(), 1);
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& mf) {
            auto& m = static_cast<TF_Titulo_Pagar_Detalhe_Modalidade&>(mf);
            if (m.Q_Grid->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("CAMPO_LIVRE")))
                revisto = m.Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).AsString();
            passo(&m, QStringLiteral("12-boleto-revisto"));
            screen::click(m.B_Sair);
        });
        screen::click(t.SpeedButton2);
        screen::click(t.B_Sair);
    });
    screen::click(titulos->B_Altera);
    EXPECT_EQ(revisto, campoLivre);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();

    // The invoice printed from the list, to the preview.
    bool previa = false;
    const QString cliente = texto(QStringLiteral("SELECT codigo_cliente FROM palun_fin.cliente WHERE cgc = '20304050000170'"));
    const QString transportadora =
        texto(QStringLiteral("SELECT sequencial_transportadora FROM palun_ven.transportadora WHERE cgc = '48215937000100'"));
    const auto opcoes = [&] {
        modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), [&](ui::Form& f) {
            // The printed form names a customer, the supplier who also buys from the plant, and the carrier.
            auto& o = static_cast<TF_Nota_Entrada_Impressao&>(f);
            digita(o.DBEditCliente, cliente);
            digita(o.DBEditTransportadora, transportadora);
            passo(&f, QStringLiteral("13-opcoes-de-impressao"));
            screen::click(static_cast<TFilter&>(f).B_OK);
        });
    };
    // The first company issues NF-e in homologation: the list says the category prints none, and
    // that stops the print.
    opcoes();
    dialogs().expect(QStringLiteral("Não foi possível gerar o arquivo NF-e!"));
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq));
    screen::click(lista->B_Print);
    EXPECT_TRUE(dialogs().allAnswered());
    // With the category printing notes, the list prints the configured form.
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET imprime_nota = 1 "
                                                   "WHERE sequencial_categoria_entrada = 9"));
    opcoes();
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    modal().expect(QStringLiteral("F_PreviewMatricial"), [&](ui::Form& f) {
        previa = true;
        passo(&f, QStringLiteral("14-previa"));
        f.abandonModal(ui::mrCancel);
    });
    screen::click(lista->B_Print);
    EXPECT_TRUE(previa) << "no preview";
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();

    // Impressão → the document models: the demo's client list shows its value list.
    menu(QStringLiteral("Impressão"), QStringLiteral("Modelos de documento"));
    auto* modelos = janelaAberta<TF_ImprimeDocumento>(QStringLiteral("F_ImprimeDocumento"));
    ASSERT_TRUE(modelos) << "the menu opened no document-model screen";
    digita(modelos->edtDocumento, QStringLiteral("1"));
    EXPECT_EQ(modelos->lblDocumento->Caption(), QStringLiteral("Lista de clientes"));
    EXPECT_TRUE(modelos->gbParametros->findChild<QWidget*>(QStringLiteral("CLIENTES")));
    passo(modelos, QStringLiteral("08b-modelos-de-documento"));
    modelos->Close();

    // The host started again on the same location finds the invoice as it was stored.
    lista->Close();
    titulos->Close();
    screen::settle();
    fechaBiblioteca();
    QStringList segunda;
    iniciaHost(&segunda);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 2);
    menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
    lista = janelaAberta<TF_Nota_Entrada_Novo>(QStringLiteral("F_Nota_Entrada_Novo"));
    ASSERT_TRUE(lista);
    lista->CkbFechadas->setChecked(true);
    digita(lista->Word_Search, QStringLiteral("8801"));
    screen::click(lista->btnLocaliza);
    EXPECT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), seq);
    passo(lista, QStringLiteral("15-host-de-novo"));
    lista->Close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's fake services (palun-fake-services, as run.sh starts them) on a free port, with a
// password of this run handed over through the environment only.
class ServicosDemo {
public:
    // With `comBoletos` the slip service too, with a token of this run.
    // `argumentos` go to the program after the schemas' folder ("--documentos <pasta>").
    explicit ServicosDemo(bool comBoletos = false, const QStringList& argumentos = {}) {
        senha = QString::number(QRandomGenerator::global()->generate64(), 36);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PALUN_EDOC_SENHA"), senha);
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_MANAGER"), QStringLiteral("0"));
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_ATM"), QStringLiteral("0"));
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_SAT"), QStringLiteral("0"));
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_TRAFEGUS"), QStringLiteral("0"));
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_RAVEX_REST"), QStringLiteral("0"));
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_CHECKOUT"), QStringLiteral("0"));
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_PATHFIND"), QStringLiteral("0"));
        env.insert(QStringLiteral("PALUN_FAKE_PORTA_APISUL"), QStringLiteral("0"));
        if (comBoletos) {
            for (int i = 0; i < 4; ++i) tokenBoletos += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            env.insert(QStringLiteral("PALUN_PLUGBOLETO_TOKEN"), tokenBoletos);
            env.insert(QStringLiteral("PALUN_PLUGBOLETO_CNPJSH"), QStringLiteral("11222333000181"));
            env.insert(QStringLiteral("PALUN_PLUGBOLETO_CNPJCEDENTE"), QStringLiteral("44555666000181"));
            env.insert(QStringLiteral("PALUN_FAKE_PORTA_BOLETOS"), QStringLiteral("0"));
        }
        processo.setProcessEnvironment(env);
        processo.setProcessChannelMode(QProcess::SeparateChannels);
        processo.setReadChannel(QProcess::StandardError);  // where it says its address
        // The manager validates every NF-e and NFC-e against the official schemas, as the real one does.
        processo.start(testpaths::fakeServicesPath(),
                       QStringList{QStringLiteral("--esquemas"), testpaths::fixture(QStringLiteral("/schemas"))} + argumentos);
        if (!processo.waitForStarted(10000)) return;
        static const QRegularExpression endereco(QStringLiteral("Manager eDoc em http://127\\.0\\.0\\.1:(\\d+)"));
        static const QRegularExpression seguradora(QStringLiteral("averbação ATM em (http://127\\.0\\.0\\.1:\\d+)"));
        static const QRegularExpression enderecoSat(QStringLiteral("SAT em http://127\\.0\\.0\\.1:(\\d+)"));
        static const QRegularExpression servicoBoletos(QStringLiteral("serviço de boletos em (http://127\\.0\\.0\\.1:\\d+)"));
        // The manager's line, the SAT's, the insurer's (or its failure), then the slip service's when asked.
        const auto falta = [&] {
            return porta == 0 || portaSat == 0 || (atm.isEmpty() && !saida.contains(QStringLiteral("averbação ATM não iniciada"))) ||
                   (comBoletos && boletos.isEmpty() && !saida.contains(QStringLiteral("serviço de boletos não iniciado")));
        };
        while (falta() && processo.state() == QProcess::Running && processo.waitForReadyRead(10000)) {
            saida += QString::fromUtf8(processo.readAllStandardError());
            if (const auto m = endereco.match(saida); m.hasMatch()) porta = m.captured(1).toInt();
            if (const auto m = enderecoSat.match(saida); m.hasMatch()) portaSat = m.captured(1).toInt();
            if (const auto m = seguradora.match(saida); m.hasMatch()) atm = m.captured(1);
            if (const auto m = servicoBoletos.match(saida); m.hasMatch()) boletos = m.captured(1);
        }
    }
    ~ServicosDemo() {
        if (processo.state() == QProcess::NotRunning) return;
        processo.terminate();  // SIGTERM to its own pid
        if (!processo.waitForFinished(10000)) processo.kill();
    }
    // The card checkout's address, once the program has said it ("" when it did not start).
    QString checkout() {
        static const QRegularExpression linha(QStringLiteral("checkout de cartão em (http://127\\.0\\.0\\.1:\\d+)"));
        for (int i = 0; i < 20; ++i) {
            if (const auto m = linha.match(lido()); m.hasMatch()) return m.captured(1);
            if (lido().contains(QStringLiteral("checkout de cartão não iniciado")) || !processo.waitForReadyRead(500)) continue;
        }
        return {};
    }
    // The address the program says `servico` listens at ("" when it has not said it in ten seconds).
    QString endereco(const QString& servico) {
        const QRegularExpression linha(QRegularExpression::escape(servico) + QStringLiteral(" em (http://127\\.0\\.0\\.1:\\d+\\S*)"));
        for (int i = 0; i < 50; ++i) {
            if (const auto m = linha.match(lido()); m.hasMatch()) return m.captured(1);
            processo.waitForReadyRead(200);
        }
        return {};
    }
    // What the program has printed so far.
    QString lido() {
        saida += QString::fromUtf8(processo.readAllStandardError()) + QString::fromUtf8(processo.readAllStandardOutput());
        return saida;
    }
    // Company 1's manager at this port and its password in the setting, as run.sh hands them to the host.
    void entrega(db::Connection& banco) const {
        db::execSql(banco, QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {porta});
        core::Settings().setValue(QStringLiteral("EDoc/Senha"), senha);
        if (!atm.isEmpty()) core::Settings().setValue(QStringLiteral("Seguro/ATM/Endereco"), atm);
        if (!boletos.isEmpty()) {
            core::Settings s;
            s.setValue(QStringLiteral("PlugBoleto/Endereco"), boletos);
            s.setValue(QStringLiteral("PlugBoleto/EnderecoDownload"), boletos);
            s.setValue(QStringLiteral("PlugBoleto/Token"), tokenBoletos);
            s.setValue(QStringLiteral("PlugBoleto/CnpjSH"), QStringLiteral("11222333000181"));
            s.setValue(QStringLiteral("PlugBoleto/CnpjCedente"), QStringLiteral("44555666000181"));
            s.setValue(QStringLiteral("PlugBoleto/EsperaMs"), 0);
        }
    }
    QProcess processo;
    QString senha, saida, atm, boletos, tokenBoletos;
    int porta = 0, portaSat = 0;
};

// The same road typed at the keyboard: a save refused for its date keeps the stored status, the
// item screen opens on the material, takes the digits typed at once, skips the stock display and
// finds a material by part of its name; the paying bank is left by Tab, the slip's value comes
// from its typed line; the print the category refuses stops, and Cancel on the printer cancels.
TEST_F(Estrada, AClerkTypesTheRoadAtTheKeyboard) {
    iniciaHost();
    auto foco = [] { return QApplication::focusWidget(); };
    menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
    auto* lista = janelaAberta<TF_Nota_Entrada_Novo>(QStringLiteral("F_Nota_Entrada_Novo"));
    ASSERT_TRUE(lista);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& f) {
        mostrou = true;
        auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f);
        EXPECT_EQ(d.PageControl1->ActivePageIndex(), 0);
        estrada::cabecalho(d, QStringLiteral("8821"), QString(), QStringLiteral("45,00"));
        const QString situacao = d.DBTextSituacao->text();
        dialogs().expect(QStringLiteral("Data de Emissão deve ser preenchida!"));
        screen::click(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DBTextSituacao->text(), situacao) << "a refused save shows the stored status";
        errors.clear();
        digita(d.dbDataEmissao, hoje);
        for (int vez = 0; vez < 2; ++vez) {
            modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& itf) {
                auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(itf);
                EXPECT_EQ(foco(), t.DBEdit1) << "the item screen opens on the material";
                if (vez == 0) {
                    screen::type(foco(), QStringLiteral("2"));
                    screen::press(Qt::Key_Tab);
                } else {
                    // F3: the search opens clean on "Contendo", and part of a name finds the film.
                    modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& pf) {
                        auto& p = static_cast<TF_PesquisaGlobal2&>(pf);
                        EXPECT_EQ(p.ComboBox2->Text(), QStringLiteral("Contendo"));
                        EXPECT_EQ(p.Word_Search->Text(), QString());
                        screen::type(p.Word_Search, QStringLiteral("termoencol"));
                        screen::press(Qt::Key_Return);
                        EXPECT_EQ(p.Query->RecordCount(), 1);
                        passo(&pf, QStringLiteral("t1-pesquisa-material"));
                        screen::press(Qt::Key_Return);
                    });
                    screen::press(Qt::Key_F3);
                }
                EXPECT_EQ(t.DBEdit1->text(), vez == 0 ? QStringLiteral("2") : QStringLiteral("3"));
                ASSERT_TRUE(screen::focus(t.DBEdit13));
                t.DBEdit13->selectAll();
                screen::type(t.DBEdit13, vez == 0 ? QStringLiteral("10") : QStringLiteral("5"));
                screen::press(Qt::Key_Tab);
                EXPECT_EQ(foco(), t.DBLookupComboBox1) << "Tab goes on to the unit";
                screen::clickAt(t.DBTxtQdtEstoque, QPoint(4, 4));
                EXPECT_NE(foco(), t.DBTxtQdtEstoque);
                digita(t.DBEdit3, vez == 0 ? QStringLiteral("2,5") : QStringLiteral("4"));
                passo(&t, QStringLiteral("t2-item"));
                screen::click(t.B_Grava);
                EXPECT_FALSE(t.isVisible()) << errors.join(QStringLiteral(" | ")).toStdString();
            });
            screen::click(d.b_add_item);
        }
        EXPECT_EQ(d.Q_Item_Entrada->RecordCount(), 2);
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible()) << errors.join(QStringLiteral(" | ")).toStdString();
    });
    screen::click(lista->B_Novo);
    ASSERT_TRUE(mostrou);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    const double seq = numero(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = 8821"));
    ASSERT_GT(seq, 0);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("SELECT SUM(valor_mercadoria) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"),
                            {seq}),
                     45.0);

    // The title's slip: the paying bank left by Tab, the value read from the typed line.
    const QString vencimento = QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    const QString linha = QStringLiteral("23793381286000765432410987000006110000000004500");
    mostrou = false;
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& f) {
        mostrou = true;
        auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f);
        aba(d.PageControl1, d.TabSheetCusto);
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& tf) {
            auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(tf);
            digita(t.DBDateEdit3, vencimento);
            digita(t.DBDateEdit2, vencimento);
            aba(t.PageControl1, t.TabSheet4);
            modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& mf) {
                auto& m = static_cast<TF_Titulo_Pagar_Detalhe_Modalidade&>(mf);
                ASSERT_TRUE(screen::focus(m.DBEdit2));
                screen::type(m.DBEdit2, QStringLiteral("237"));
                screen::press(Qt::Key_Tab);
                EXPECT_EQ(m.DBText2->text(), QStringLiteral("Banco Bradesco S.A."));
                EXPECT_NE(foco(), m.DBEdit2);
                escolhe(m.DBCBFormaLancamentoBradesco, QStringLiteral("Pagamento de Títulos de Outros Bancos"));
                auto* banco = screen::find<QWidget>(&m, QStringLiteral("dbtCodBancoFornBradesco"));
                ASSERT_TRUE(screen::focus(banco));
                screen::type(banco, QStringLiteral("237"));
                screen::press(Qt::Key_Return);
                screen::click(m.rgTipoLayoutBradesco->Buttons(1));
                ASSERT_TRUE(screen::focus(m.edtCodBarBradesco));
                screen::type(m.edtCodBarBradesco, linha);
                screen::press(Qt::Key_Tab);
                auto* valor = qobject_cast<QLineEdit*>(screen::find<QWidget>(&m, QStringLiteral("dbeValorBradesco")));
                ASSERT_TRUE(valor);
                EXPECT_EQ(valor->text(), QStringLiteral("45,00"));
                passo(&m, QStringLiteral("t3-boleto-pelo-teclado"));
                screen::click(m.B_Grava);
                EXPECT_FALSE(m.isVisible()) << errors.join(QStringLiteral(" | ")).toStdString();
            });
            screen::click(t.SpeedButton1);
            screen::click(t.B_Grava);
            EXPECT_FALSE(t.isVisible()) << errors.join(QStringLiteral(" | ")).toStdString();
        });
        screen::click(d.b_add_vencimento);
        screen::click(d.B_Sair);
    });
    screen::click(lista->B_Altera);
    ASSERT_TRUE(mostrou);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT m.valor || '|' || m.valor_documento FROM palun_fin.titulo_pagar_modalidade m JOIN palun_fin.titulo_pagar t "
                                   "ON t.sequencial_titulo_pagar = m.sequencial_titulo_pagar WHERE t.sequencial_nota_entrada = :1"),
                    {seq}),
              QStringLiteral("45|45"));

    // The print: refused by the category, it stops; with the category printing, Cancel on the
    // printer's set-up prints nothing.
    const QString cliente = texto(QStringLiteral("SELECT codigo_cliente FROM palun_fin.cliente WHERE cgc = '20304050000170'"));
    const QString transportadora =
        texto(QStringLiteral("SELECT sequencial_transportadora FROM palun_ven.transportadora WHERE cgc = '48215937000100'"));
    const auto opcoes = [&] {
        modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), [&](ui::Form& f) {
            auto& o = static_cast<TF_Nota_Entrada_Impressao&>(f);
        digita(o.DBEditCliente, cliente);
        digita(o.DBEditTransportadora, transportadora);
            digita(static_cast<TF_Nota_Entrada_Impressao&>(f).DBEditTransportadora, transportadora);
            screen::click(static_cast<TFilter&>(f).B_OK);
        });
    };
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq));
    opcoes();
    dialogs().expect(QStringLiteral("Não foi possível gerar o arquivo NF-e!"));
    screen::click(lista->B_Print);
    EXPECT_TRUE(dialogs().allAnswered());
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET imprime_nota = 1 "
                                                   "WHERE sequencial_categoria_entrada = 9"));
    opcoes();
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true}, false);
    screen::click(lista->B_Print);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_NE(texto(QStringLiteral("SELECT NVL(uso_interno, '-') FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}),
              QStringLiteral("I"));
    lista->Close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(Estrada, AClerkSendsTheDemoNoteAndTransmitsTheEpecNoteThroughTheManager) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    auto situacao = [&](int id) {
        return core::VarToStr(db::selectValue(*sessao.connection,
                                              QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id}));
    };
    ASSERT_EQ(situacao(9002), QStringLiteral("D"));
    ASSERT_EQ(situacao(9003), QStringLiteral("P"));

    // The list finds the producer's note 1638, whose NF-e is the demo's 9002; eDoc opens the manager on it.
    auto* lista = listaNaNota(QStringLiteral("1638"));
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger(), 9002);
    bool gerenciador = false, epec = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& f) {
        gerenciador = true;
        passo(&f, QStringLiteral("10-gerenciador"));
        screen::click(screen::find<QWidget>(&f, QStringLiteral("btnEnvia")));
        auto* protocolo = screen::find<QLabel>(&f, QStringLiteral("NFe_txtPROTOCOLO"));
        ASSERT_TRUE(protocolo);
        EXPECT_TRUE(protocolo->text().startsWith(QStringLiteral("135260004519021"))) << protocolo->text().toStdString();
        passo(&f, QStringLiteral("11-nfe-autorizada"));

        // The EPEC note waiting for the authority, transmitted from its dialog.
        modal().expect(QStringLiteral("F_eDocContingenciaEPEC"), [&](ui::Form& d) {
            epec = true;
            auto* transmitir = screen::find<QWidget>(&d, QStringLiteral("B_Grava"));
            ASSERT_TRUE(transmitir);
            passo(&d, QStringLiteral("12-contingencia-epec"));
            screen::click(transmitir);
            auto* progresso = screen::find<QTextEdit>(&d, QStringLiteral("RichProgresso"));
            ASSERT_TRUE(progresso);
            EXPECT_TRUE(progresso->toPlainText().contains(QStringLiteral("NFe: 1640 : Autorizado o uso da NF-e")))
                << progresso->toPlainText().toStdString();
            passo(&d, QStringLiteral("13-epec-transmitida"));
            screen::click(screen::find<QWidget>(&d, QStringLiteral("SpeedButton2")));
        });
        screen::click(screen::find<QWidget>(&f, QStringLiteral("btnContingencia")));
        // A range of the company's NF-e numbers voided at the authority.
        inutiliza(&f, QStringLiteral("F_Inutilizacao_eDoc"), QStringLiteral("1"), QStringLiteral("1700"), QStringLiteral("1705"),
                  QStringLiteral("13b-inutilizacao-nfe"));
        screen::click(screen::find<QWidget>(&f, QStringLiteral("B_Sair")));
    });
    screen::click(lista->BtneDoc);
    EXPECT_TRUE(gerenciador);
    EXPECT_TRUE(epec);
    EXPECT_EQ(situacao(9002), QStringLiteral("A"));
    EXPECT_EQ(core::VarToStr(db::selectValue(*sessao.connection, QStringLiteral("SELECT protocolo FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9002"))),
              QStringLiteral("135260004519021"));
    EXPECT_EQ(situacao(9003), QStringLiteral("A"));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_mat.inutilizacao_nfe WHERE codigo_empresa = 1 AND numero_inicial = 1700"
                                    " AND numero_final = 1705 AND numero_protocolo IS NOT NULL")),
              1);
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    lista->Close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The own CT-e from the host's menu on the demo against the demo's fake services: the list with
// the typed and processing ones ticked, the send of the typed one, its protocol stored; the
// processing one resolved, the authorised one exported as XML and mailed, the mode switched to
// FS-DA and back.
TEST_F(Estrada, AClerkSendsTheDemoCTeFromTheHostsMenu) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    auto cte = [&](const char* coluna, int id) {
        return core::VarToStr(db::selectValue(
            *sessao.connection, QStringLiteral("SELECT %1 FROM palun_fis.cte WHERE id_cte = :1").arg(QLatin1String(coluna)), {id}));
    };
    ASSERT_EQ(cte("situacao", 9201), QStringLiteral("D"));
    ASSERT_EQ(cte("situacao", 9202), QStringLiteral("P"));
    QTemporaryDir pasta;
    auto progresso = [](TF_eDoc& f) { return f.RichProgresso->Lines().join(QLatin1Char('\n')); };
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        // The company's CT-e: the three of the manager's walk, the freight's authorised 9001 and the
        // typed 23501 of the demo loading list's trip (left unticked below, so not sent).
        QList<int> ids;
        for (f.Q_Cte.First(); !f.Q_Cte.Eof(); f.Q_Cte.Next()) ids << int(f.Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (QList<int>{9001, 9201, 9202, 9203, 23501}));
        EXPECT_FALSE(f.pnlFalhaComunicacao->isVisibleTo(&f)) << f.lblFalhaComunicacao->Caption().toStdString();
        passo(&f, QStringLiteral("14-cte-proprios"));
        // 9202 is ticked too, but only typed CT-e are sent.
        marcaSoCTe(f, 9201);
        screen::click(f.btnEnvia);
        EXPECT_TRUE(f.RichProgresso->Lines().join(QLatin1Char('\n')).contains(QStringLiteral("CTe: 101 : Resultado: 100")))
            << f.RichProgresso->Lines().join(QLatin1Char('\n')).toStdString();
        passo(&f, QStringLiteral("15-cte-autorizado"));

        // Resolve on the one still processing.
        marcaSoCTe(f, 9202);
        screen::click(f.btnResolve);
        EXPECT_EQ(cte("situacao", 9202), QStringLiteral("A")) << progresso(f).toStdString();
        passo(&f, QStringLiteral("16-cte-resolvido"));

        // The authorised 9203 exported as XML into a folder the clerk picks, then mailed.
        marcaSoCTe(f, 9203);
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), pasta.path());
        screen::click(f.btnExporta);
        EXPECT_TRUE(progresso(f).contains(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta.path())) << progresso(f).toStdString();
        dialogs().expect(QStringLiteral("Deseja reenviar o email da CTe?"), ui::mrYes);
        screen::click(f.btnReenvia);
        EXPECT_TRUE(progresso(f).contains(QStringLiteral("E-mail enviado para fiscal@bompreco-campinas.com.br! CTe: 103")))
            << progresso(f).toStdString();
        passo(&f, QStringLiteral("17-cte-exportado-e-enviado"));

        // Its cargo insurance registered with the insurer.
        marcaSoCTe(f, 9203);
        screen::click(f.btnAverbarSeguro);
        EXPECT_TRUE(progresso(f).contains(QStringLiteral("Averbação Seguro. CTe 103 Averbado com Sucesso! Protocolo Averbação: ")))
            << progresso(f).toStdString();
        passo(&f, QStringLiteral("17b-cte-averbado"));

        // The mode combo to FS-DA: its motive first, then the switch; back to normal.
        dialogs().expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
        escolhe(f.comboModo, QStringLiteral("FS-DA"));
        EXPECT_EQ(f.comboModo->Text(), QStringLiteral("Normal"));
        ASSERT_TRUE(f.gbMotivoContingencia->isVisibleTo(&f));
        escolhe(f.ComboBoxMotivoContingencia, QStringLiteral("SEFAZ fora do ar"));
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência FS-DA"));
        escolhe(f.comboModo, QStringLiteral("FS-DA"));
        EXPECT_TRUE(f.gbMotivoContingencia->isVisibleTo(&f));
        passo(&f, QStringLiteral("18-cte-fsda"));
        dialogs().expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"));
        escolhe(f.comboModo, QStringLiteral("Normal"));
        EXPECT_FALSE(f.gbMotivoContingencia->isVisibleTo(&f));
        EXPECT_TRUE(dialogs().allAnswered());
        // A range of the demo carrier's CT-e numbers: the authority voids none since layout 4.00, and says so.
        inutiliza(&f, QStringLiteral("F_Inutilizacao_CTe"), QStringLiteral("1"), QStringLiteral("150"), QStringLiteral("160"),
                  QStringLiteral("15b-inutilizacao-cte"),
                  QStringLiteral("Problemas ao inutilizar faixa de numeração!\n0|999|Rejeição: Serviço de inutilização não previsto no CT-e 4.00"), 0);
        screen::click(f.B_Sair);
    });
    menu(QStringLiteral("Compras"), QStringLiteral("CT-e próprios"));
    ASSERT_TRUE(mostrou) << "the menu opened no manager";
    EXPECT_EQ(cte("situacao", 9201), QStringLiteral("A"));
    EXPECT_FALSE(cte("numero_protocolo", 9201).isEmpty());
    EXPECT_EQ(cte("situacao", 9202), QStringLiteral("A"));
    const QString chave9203 = cte("chave_acesso", 9203);
    QFile xml(pasta.filePath(chave9203 + QStringLiteral(".xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << xml.fileName().toStdString();
    EXPECT_TRUE(xml.readAll().contains(chave9203.toLatin1()));
    // The fake's log shows the mail the manager was asked to send.
    EXPECT_TRUE(servicos.lido().contains(QStringLiteral("e-mail (cte) para fiscal@bompreco-campinas.com.br, chave ") + chave9203))
        << servicos.lido().toStdString();
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte_inutilizacao WHERE id_entidade_emit = 9101 AND numero_inicial = 150"
                                    " AND numero_final = 160")),
              0);
    EXPECT_EQ(cte("situacao", 23501), QStringLiteral("D"));
    EXPECT_EQ(core::VarToStr(db::selectValue(*sessao.connection, QStringLiteral("SELECT situacao_averbacao FROM palun_fis.cte_seguro WHERE id_cte = 9203"))),
              QStringLiteral("A"));
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The company's service invoice from the host's menu on the demo against the demo's fake services:
// the typed NFS-e 311 listed and sent in a lot, resolved by the manager to authorised, then mailed.
TEST_F(Estrada, AClerkSendsTheDemoServiceInvoiceAndMailsIt) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    auto situacao = [&] {
        return core::VarToStr(
            db::selectValue(*sessao.connection, QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 22001")));
    };
    ASSERT_EQ(situacao(), QStringLiteral("D"));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.Q_NFSe.RecordCount(), 1);
        EXPECT_FALSE(f.pnlFalhaComunicacao->isVisibleTo(&f)) << f.lblFalhaComunicacao->Caption().toStdString();
        passo(&f, QStringLiteral("16-nfse-proprias"));
        // The key dialog before the resolve: the clerk types the key the city hall shows, which goes
        // into the manager's own table.
        modal().expect(QStringLiteral("F_eDocSetaChaveNFSe"), [&](ui::Form& d) {
            auto& chave = static_cast<TF_eDocSetaChaveNFSe&>(d);
            EXPECT_EQ(chave.edNFSe->Text(), QStringLiteral("311"));
            passo(&chave, QStringLiteral("16b-nfse-chave"));
            dialogs().expect(QStringLiteral("Ok, chave aplicada!"));
            screen::typeAndLeave(chave.edChave, QStringLiteral("abcd-xyzw"));
            screen::click(chave.B_OK);
        });
        screen::click(f.btnEnvia);
        const QString log = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QStringLiteral("NFSe 311 adicionada ao lote."))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("NFS-e: 311 : "))) << log.toStdString();
        passo(&f, QStringLiteral("17-nfse-autorizada"));
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja reenviar o email da NFS-e?"), ui::mrYes);
        screen::click(f.btnReenvia);
        EXPECT_TRUE(f.RichProgresso->Lines().join(QLatin1Char('\n')).contains(QStringLiteral("! Nota: 311 ! Destinatário :")))
            << f.RichProgresso->Lines().join(QLatin1Char('\n')).toStdString();
        screen::click(f.B_Sair);
    });
    menu(QStringLiteral("Compras"), QStringLiteral("NFS-e próprias"));
    ASSERT_TRUE(mostrou) << "the menu opened no manager";
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    // The typed key stands in the manager's own table, the RPS sent again.
    auto gerenciador = db::openExternal(QStringLiteral("SQLITE"),
                                        core::Settings().value(QStringLiteral("EDoc/NFSe/BancoManager/Banco")).toString(), {}, {});
    EXPECT_TRUE(core::VarToStr(db::selectValue(*gerenciador, QStringLiteral("SELECT situacao || '|' || nprotocolo FROM TspdNFSe "
                                                                           "WHERE nrps = '311'")))
                    .startsWith(QStringLiteral("ENVIADA|ABCD-XYZW_")));
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// A loading list opened from the host's menu by its number: its authorised note cancelled for
// billing on another order, the dialog moving the note's shipped boxes to the order chosen; the
// authority's cancellation is not there yet, so the boxes go back to their order.
TEST_F(Estrada, AClerkOpensALoadingListAndMovesTheBoxesOfTheNoteToCancelToAnotherOrder) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    auto caixas = [&](int pedido) {
        return numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote l JOIN palun_ven.item_pedido i "
                                     "ON i.sequencial_item_pedido = l.sequencial_item_pedido WHERE i.sequencial_pedido = :1"),
                      {pedido});
    };
    ASSERT_EQ(caixas(7001), 3);
    ASSERT_EQ(caixas(7002), 0);

    // What the clerk types first: not a number, then a list the company does not have.
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("75O1"));
    dialogs().expect(QStringLiteral("Informe o número do romaneio, somente com dígitos."));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("7599"));
    dialogs().expect(QStringLiteral("Romaneio 7599 não encontrado nesta empresa."));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));

    bool gerenciador = false, dialogo = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        gerenciador = true;
        auto& f = static_cast<TF_eDoc&>(form);
        ASSERT_EQ(f.Q_Romaneio.RecordCount(), 1);
        EXPECT_EQ(f.Q_Romaneio.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger(), 7201);
        passo(&f, QStringLiteral("16-romaneio"));
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& janelaCancelamento) {
            dialogo = true;
            auto& d = static_cast<TF_eDocCancelamento&>(janelaCancelamento);
            screen::click(d.rdbNovoFaturamento);
            screen::typeAndLeave(d.edtPedidoDestino, QStringLiteral("7002"));
            modal().expect(QStringLiteral("F_ExportacaoProdutosExpedidos"), [&](ui::Form& t) {
                EXPECT_EQ(static_cast<TF_ExportacaoProdutosExpedidos&>(t).Q_Destino.RecordCount(), 3);
                passo(&t, QStringLiteral("17-caixas-transferidas"));
                screen::click(static_cast<TF_ExportacaoProdutosExpedidos&>(t).B_Sair);
            });
            dialogs().expect(QStringLiteral("Transferência Concluída"));
            screen::click(d.btnTranferenciaExpedicao);
            EXPECT_EQ(caixas(7001), 0);
            EXPECT_EQ(caixas(7002), 3);
            screen::type(d.MemoJustificativaCancelamento, QStringLiteral("Cliente pediu o faturamento em outro pedido"));
            passo(&d, QStringLiteral("18-cancelamento-novo-pedido"));
            screen::click(d.B_Sair);
        });
        screen::click(f.btnCancela);
        passo(&f, QStringLiteral("18b-romaneio-nota-cancelada"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral(" 7501 "));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    EXPECT_TRUE(gerenciador);
    EXPECT_TRUE(dialogo);
    // The manager cancelled the note: its boxes stay with the order that bills them again.
    EXPECT_EQ(caixas(7001), 0);
    EXPECT_EQ(caixas(7002), 3);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 7201 AND situacao = 'C'"
                                    " AND protocolo_cancelamento IS NOT NULL")),
              1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's authorised note 9001 from the invoice list's eDoc against the demo's fake services:
// its XML exported to a folder the clerk picks, mailed to the addressee, then cancelled.
TEST_F(Estrada, AClerkExportsMailsAndCancelsTheDemosAuthorisedNote) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    QTemporaryDir pasta;
    auto* lista = listaNaNota(QStringLiteral("1635"));
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger(), 9001);
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        dialogs().expect(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mrYes);
        dialogs().expectFile(QStringLiteral("Selecione a pasta"), pasta.path());
        screen::click(f.btnExporta);
        dialogs().expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), ui::mrNo);
        screen::click(f.btnReenvia);
        passo(&f, QStringLiteral("10b-nfe-exportada-e-enviada"));
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& d) {
            screen::type(static_cast<TF_eDocCancelamento&>(d).MemoJustificativaCancelamento, QStringLiteral("Nota emitida com quantidade errada"));
            passo(&d, QStringLiteral("10c-cancelamento-justificativa"));
            screen::click(static_cast<TF_eDocCancelamento&>(d).B_Sair);
        });
        screen::click(f.btnCancela);
        EXPECT_TRUE(f.gbCancelamento->isVisible());
        passo(&f, QStringLiteral("10d-nfe-cancelada"));
        screen::click(f.B_Sair);
    });
    screen::click(lista->BtneDoc);
    ASSERT_TRUE(mostrou);
    const QString chave = texto(QStringLiteral("SELECT chave_acesso FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9001"));
    QFile xml(pasta.filePath(chave + QStringLiteral(".xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << xml.fileName().toStdString();
    EXPECT_TRUE(xml.readAll().contains("<nProt>135260004518893</nProt>"));
    EXPECT_TRUE(servicos.lido().contains(QStringLiteral("e-mail (nfe) para jose.ferreira@sitioboaesperanca.com.br, chave ") + chave))
        << servicos.lido().toStdString();
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 9001 AND situacao = 'C'"
                                    " AND protocolo_cancelamento IS NOT NULL AND xml_cancelamento IS NOT NULL")),
              1);
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    lista->Close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's loading list 23001 sent from the host's menu: both notes authorised, each customer's
// shipping file queued to each of its billing addresses, and the trip tab on the list's CT-e.
TEST_F(Estrada, AClerkSendsTheDemoLoadingListAndItsCustomersFilesAreQueued) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 2);
        EXPECT_TRUE(f.TabSheetViagem->TabVisible());
        passo(&f, QStringLiteral("19-romaneio-com-viagem"));
        screen::click(f.b_SelecionarTodos);
        screen::click(f.btnEnvia);
        const QString texto = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("Envio de email com o Layout da Expedição finalizado."))) << texto.toStdString();
        passo(&f, QStringLiteral("20-romaneio-enviado"));
        aba(f.PageControl1, f.TabSheetViagem);
        EXPECT_EQ(f.lblImpressao->Caption(), QStringLiteral("DACTE"));
        EXPECT_EQ(f.Q_Viagem.FieldByName(QStringLiteral("ID_CTE")).AsInteger(), 23501);
        passo(&f, QStringLiteral("21-viagem-do-romaneio"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("23001"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal IN (23201, 23202) AND situacao = 'A'")), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(n.destinatario || ' ' || a.nome_arquivo, ', ') WITHIN GROUP (ORDER BY n.id_notificacao) "
                                   "FROM palun.notificacao n JOIN palun.notificacao_anexo a ON a.id_notificacao = n.id_notificacao "
                                   "WHERE n.id_processo_notificacao = 7")),
              QStringLiteral("notas.servico@bompreco.com.br EXPEDICAO_NF4601.csv, recebimento@bompreco.com.br EXPEDICAO_NF4601.csv, fiscal@bompreco.com.br EXPEDICAO_NF4601.csv, "
                             "compras@pantaneira.com.br EXPEDICAO_NF4602.json"));
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    // The merged documents went to the print queue as one file, through the launcher only.
    EXPECT_EQ(programs().linhas(), QStringList{QStringLiteral("lp ") + PastaTemporariaPrivada() + QStringLiteral("/Merge.pdf")});
}

// The second company's loading list 41001 sent from the host's menu: its note authorised, and
// because the company's default account remits through the slip service, the note's title
// numbered, registered at the demo's slip service, its slip stored and the batch opened.
TEST_F(Estrada, TheSecondCompanysClerkSendsALoadingListAndItsSlipIsRegistered) {
    iniciaHost(nullptr, 2);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos(true);
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    ASSERT_FALSE(servicos.boletos.isEmpty()) << servicos.lido().toStdString();
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 2"), {servicos.porta});
    QStringList abertos;
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& programa, const QStringList& argumentos) {
        abertos << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
        return true;
    });
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 1);
        screen::click(f.b_SelecionarTodos);
        screen::click(f.btnEnvia);
        const QString texto = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("foi incluído."))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(servicos.tokenBoletos));
        passo(&f, QStringLiteral("21c-romaneio-boletos-registrados"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("41001"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    gravador.reset();
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(texto(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 41201")), QStringLiteral("A"));
    EXPECT_EQ(texto(QStringLiteral("SELECT id_integracao_plugboleto || '/' || tipo_remessa FROM palun_fin.titulo_receber "
                                   "WHERE sequencial_titulo_receber = 41001")),
              QStringLiteral("PB000001/PA"));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41001")), 1);
    EXPECT_TRUE(servicos.lido().contains(QStringLiteral("boleto 4701/1 registrado (PB000001)"))) << servicos.lido().toStdString();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].contains(QStringLiteral("PlugBoleto.pdf"))) << abertos[0].toStdString();
    // The first company still makes its slips itself.
    EXPECT_EQ(texto(QStringLiteral("SELECT cc.tipo_remessa FROM palun_ven.parametros p JOIN palun_fin.conta_corrente cc "
                                   "ON cc.sequencial_conta_corrente = p.seq_conta_corrente_default WHERE p.codigo_empresa = 1")),
              QStringLiteral("SM"));
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_FALSE(servicos.lido().contains(servicos.tokenBoletos)) << "the fake printed the slip service's token";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's loading list 36001 of 23 invoices: its two typed ones sent from the host's menu; the
// carrier gets three messages at each of its addresses, each customer its text file.
TEST_F(Estrada, AClerkSendsTheCarriersLoadingListAndTheCarrierIsTold) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        ASSERT_EQ(f.Q_Romaneio.RecordCount(), 23);
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next()) {
            f.Q_Romaneio.Edit();
            f.Q_Romaneio.FieldByName(QStringLiteral("SEL")).setAsInteger(f.Q_Romaneio.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("D"));
            f.Q_Romaneio.Post();
        }
        screen::click(f.btnEnvia);
        const QString texto = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("E-mail do Romaneio (36001) enviado para Transportadora (Rodovia Sul Transportes Ltda).")))
            << texto.toStdString();
        passo(&f, QStringLiteral("21b-romaneio-transportadora"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("36001"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(destinatario, ', ') WITHIN GROUP (ORDER BY id_notificacao) FROM palun.notificacao "
                                   "WHERE id_processo_notificacao = 36001")),
              QStringLiteral("logistica@rodoviasul.com.br, fiscal@rodoviasul.com.br, logistica@rodoviasul.com.br, fiscal@rodoviasul.com.br, "
                             "logistica@rodoviasul.com.br, fiscal@rodoviasul.com.br"));
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(n.destinatario || ' ' || a.nome_arquivo, ', ') WITHIN GROUP (ORDER BY n.id_notificacao) "
                                   "FROM palun.notificacao n JOIN palun.notificacao_anexo a ON a.id_notificacao = n.id_notificacao "
                                   "WHERE n.id_processo_notificacao = 7")),
              QStringLiteral("compras@boigordo.com.br EXPEDICAO_NF4701.txt, recebimento@santaluzia.com.br EXPEDICAO_NF4702.txt"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(Estrada, TheFiscalClerkOpensTheCompanysManifestsFromTheMenu) {
    iniciaHost();
    // The walk has no fake services beside it: the manager's port answers nobody, so the tab opens
    // with the manifests and the failure panel, and no outside call is made on the demo's port.
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = 9 WHERE codigo_empresa = 1"));
    core::Settings().setValue(QStringLiteral("EDoc/Senha"), QStringLiteral("estrada"));
    bool abriu = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        abriu = true;
        auto* grade = screen::find<ui::DBGrid>(&form, QStringLiteral("cxGridDBTVMDFe"));
        ASSERT_TRUE(grade);
        EXPECT_TRUE(grade->isVisible());
        QStringList numeros;
        for (const ui::GridRow& r : grade->DisplayedRows()) numeros << r.value(QStringLiteral("NUMERO_MDFE")).toString();
        EXPECT_EQ(numeros, (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
        EXPECT_TRUE(screen::find<QWidget>(&form, QStringLiteral("pnlFalhaComunicacao"))->isVisible());
        passo(&form, QStringLiteral("10-gerenciar-mdfe"));
        screen::click(screen::find<QWidget>(&form, QStringLiteral("B_Sair")));
    });
    dialogs().expect(QStringLiteral("Não foi possível conectar ao Manager eDoc. Verifique se o serviço está ativo e a conexão de rede!"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar MDF-e"));
    EXPECT_TRUE(abriu);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 16")), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's manifest in typing sent from the host's menu against the demo's fake services: its
// whole TX2 text goes in the lot, and it ends authorised with its protocol.
TEST_F(Estrada, TheFiscalClerkSendsTheDemoManifestFromTheMenu) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    auto mdfe = [&](const char* coluna) {
        return core::VarToStr(db::selectValue(
            *sessao.connection, QStringLiteral("SELECT %1 FROM palun_fis.mdfe WHERE numero_mdfe = 103").arg(QLatin1String(coluna))));
    };
    ASSERT_EQ(mdfe("situacao_mdfe"), QStringLiteral("D"));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_FALSE(f.pnlFalhaComunicacao->isVisibleTo(&f)) << f.lblFalhaComunicacao->Caption().toStdString();
        for (f.Q_MDFe.First(); !f.Q_MDFe.Eof(); f.Q_MDFe.Next()) {
            f.Q_MDFe.Edit();
            f.Q_MDFe.FieldByName(QStringLiteral("SEL")).setAsInteger(f.Q_MDFe.FieldByName(QStringLiteral("NUMERO_MDFE")).AsInteger() == 103 ? 1 : 0);
            f.Q_MDFe.Post();
        }
        screen::click(f.btnEnvia);
        const QString log = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QStringLiteral("MDFe: 103 : Resultado: 100  Autorizado o uso do MDF-e"))) << log.toStdString();
        passo(&f, QStringLiteral("16-mdfe-autorizado"));
        screen::click(f.B_Sair);
    });
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar MDF-e"));
    ASSERT_TRUE(mostrou) << "the menu opened no manager";
    EXPECT_EQ(mdfe("situacao_mdfe"), QStringLiteral("A"));
    EXPECT_EQ(mdfe("protocolo"), QStringLiteral("935260000012420"));
    // The whole text: the loading town, the NF-e's unloading town, the driver, insurance and instalments.
    const QString tx2 = mdfe("arquivo_tx2");
    for (const char* grupo : {"incluirinfMunCarrega", "incluirinfMunDescarga", "incluirinfNFe", "incluirRodo", "incluircondutor", "incluirseg",
                              "INCLUIRNAVER", "incluirinfPag", "incluirComp", "incluirinfPrazo"})
        EXPECT_TRUE(tx2.contains(QLatin1String(grupo))) << grupo;
    EXPECT_EQ(tx2.count(QStringLiteral("incluirinfPrazo")), 2);
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// Impressão → "Gerar boletos" on the demo's invoices 4501 and 4502: each title numbered, its
// slip stored, Bradesco's near-end range warned for each of its titles, and the merged slips
// handed to the printer, each slip's e-mail queued with it.
TEST_F(Estrada, AClerkGeneratesTheDemoInvoicesSlipsFromTheMenu) {
    iniciaHost();
    QStringList impressos;
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& programa, const QStringList& argumentos) {
        if (programa == QLatin1String("lp") || programa == QLatin1String("xdg-open")) impressos << argumentos.last();
        return true;
    });
    int avisos = 0;
    for (int i = 0; i < 2; ++i)
        modal().expect(QStringLiteral("F_MensagemNossoNumero"), [&](ui::Form& f) {
            ++avisos;
            if (avisos == 1) passo(&f, QStringLiteral("15-aviso-faixa-nosso-numero"));
            f.abandonModal(ui::mrOk);
        });
    menu(QStringLiteral("Impressão"), QStringLiteral("Gerar boletos"));
    gravador.reset();
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber "
                                    "BETWEEN 9001 AND 9004")),
              4);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 9001 "
                                    "AND 9004 AND LENGTH(linha_digitavel_boleto) = 47")),
              4);
    // Each slip's e-mail queued with the slip attached (the demo's other bank-collected titles get theirs too).
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao n JOIN palun.notificacao_anexo a ON a.id_notificacao = "
                                    "n.id_notificacao WHERE n.tabela = 'PALUN_FIN.TITULO_RECEBER' AND n.enviado = 0")),
              numero(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto")));
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(impressos.first().endsWith(QStringLiteral("/Merge.pdf"))) << impressos.first().toStdString();
    const QString pasta = qEnvironmentVariable("PALUN_SCREENSHOTS");
    if (!pasta.isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), impressos.first(),
                                             QDir(pasta).filePath(QStringLiteral("estrada-15-boletos-mesclados"))});
        p.waitForFinished(60000);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// A supplier's NF-e, held by the document manager, imported through the list's pop-up menu:
// the chooser fetches it by its key, the import form takes the entry date and the category
// whose translations the demo holds, and the invoice keeps the document's items, taxes and
// instalments.
TEST_F(Estrada, AClerkImportsASuppliersNFeThroughTheListsPopUp) {
    const QString chave = QStringLiteral("35261220304050000170550010000014101410620263");
    const QString senha = QStringLiteral("demo-road");
    auto manager = fakes::demo::managerEDoc(senha);
    ASSERT_EQ(fakes::demo::documentosFornecedor(*manager, testpaths::source(QStringLiteral("/server/demo/xml"))), 1);
    manager->start();
    // The installation's password, as the demo's start hands it over.
    qputenv("PALUN_EDOC_SENHA", senha.toLatin1());
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    // The manager of the demo listens on a port of its own here.
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET xml_porta = :1, edoc_porta = :1 WHERE codigo_empresa = 1"),
                {manager->port()});

    menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
    auto* lista = janelaAberta<TF_Nota_Entrada_Novo>(QStringLiteral("F_Nota_Entrada_Novo"));
    ASSERT_TRUE(lista);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    bool escolha = false, importacao = false, detalhe = false;
    modal().expect(QStringLiteral("F_Dados_XML_Novo"), [&](ui::Form& f) {
        escolha = true;
        auto& x = static_cast<TF_Dados_XML_Novo&>(f);
        digita(x.edt_ChaveAcesso, chave);
        passo(&x, QStringLiteral("xml-01-chave"));
        modal().expect(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"), [&](ui::Form& vf) {
            importacao = true;
            auto& v = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(vf);
            digita(v.edt_Data, hoje);
            v.edt_CategoriaEntrada->setText({});
            digita(v.edt_CategoriaEntrada, QStringLiteral("3"));
            passo(&v, QStringLiteral("xml-02-importacao"));
            dialogs().expect(QStringLiteral("Documento 1410 - Dados Importados com sucesso."));
            modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& df) {
                detalhe = true;
                passo(&df, QStringLiteral("xml-03-nota-importada"));
                // Its totals as a typed invoice shows them.
                auto& nd = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(df);
                EXPECT_EQ(nd.DBEdit7->text(), QStringLiteral("3.820,00"));
                EXPECT_EQ(nd.DBEdit8->text(), QStringLiteral("0,00"));
                EXPECT_EQ(nd.DBEdit10->text(), QStringLiteral("4.011,00"));
                // The imported invoice's detail fits the small screen whole, its totals in sight.
                auto* rolagem = df.findChild<QScrollArea*>(QStringLiteral("RolagemCorpo"));
                ASSERT_TRUE(rolagem);
                EXPECT_EQ(rolagem->verticalScrollBar()->maximum(), 0) << "the imported invoice's body scrolls";
                EXPECT_LE(rolagem->widget()->minimumSizeHint().height(), rolagem->viewport()->height());
                EXPECT_TRUE(df.screen()->availableGeometry().contains(df.frameGeometry()));
                screen::click(static_cast<TF_Nota_Entrada_Detalhe_Novo&>(df).B_Sair);
            });
            screen::click(v.B_Grava);
        });
        screen::click(x.B_Importa);
        screen::click(x.B_Sair);
    });
    popup(*lista, QStringLiteral("Importação XML"));
    EXPECT_TRUE(escolha) << "the pop-up opened no chooser";
    EXPECT_TRUE(importacao) << "the chooser showed no import form";
    EXPECT_TRUE(detalhe) << "the imported invoice was not opened";
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();

    // The invoice as the document gives it: two items, their ICMS and IPI, two instalments.
    const double seq = numero(QStringLiteral("SELECT NVL(MAX(sequencial_nota_entrada), 0) FROM palun_mat.nota_entrada WHERE chave_acesso_nfe = :1"), {chave});
    ASSERT_GT(seq, 0) << "no invoice stored";
    EXPECT_EQ(texto(QStringLiteral("SELECT nota_entrada || '|' || valor_total || '|' || codigo_fornecedor FROM palun_mat.nota_entrada "
                                   "WHERE sequencial_nota_entrada = :1"),
                    {seq}),
              QStringLiteral("1410|4011|") + texto(QStringLiteral("SELECT codigo_fornecedor FROM palun_mat.fornecedor WHERE cgc = '20304050000170'")));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 2);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("SELECT SUM(valor_mercadoria) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {seq}),
                     3820.0);
    // The document's ICMS as the invoice's tax line, its IPI in the invoice's total.
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(codigo_tipo_imposto || '=' || imposto_calculado, ' ') WITHIN GROUP (ORDER BY "
                                   "codigo_tipo_imposto) FROM (SELECT codigo_tipo_imposto, SUM(imposto_calculado) imposto_calculado FROM "
                                   "palun_mat.tributacao_entrada WHERE sequencial_nota_entrada = :1 AND codigo_tipo_imposto = 1 GROUP "
                                   "BY codigo_tipo_imposto)"),
                    {seq}),
              QStringLiteral("1=687,6"));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("SELECT valor_ipi FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 191.0);
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(valor || '@' || TO_CHAR(data_vencimento, 'DD/MM/YYYY'), ' ') WITHIN GROUP (ORDER BY "
                                   "data_vencimento) FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = :1"),
                    {seq}),
              QStringLiteral("2005,5@07/01/2027 2005,5@04/02/2027"));
    passo(lista, QStringLiteral("xml-04-lista"));
    lista->Close();
    manager->stop();
    qunsetenv("PALUN_EDOC_SENHA");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// A supplier the demo does not know, as the README walks a newcomer through it: the supplier's
// real NF-e dropped, under a name of its own, into the folder the demo's manager serves while it
// runs; its emitter added to the register by scripts/fornecedor-nfe.sh; the document fetched by its
// key, its lines given the demo's material, imported into the category whose invoices print,
// closed, its instalments in the payable list; and the invoice printed from the list. The document
// is addressed to a company outside the group: the demo issues in homologation, where the import
// takes any addressee, as it does for a newcomer's own documents.
TEST_F(Estrada, ANewcomersSupplierFromItsOwnNFeToThePayableListAndThePrint) {
    const QString origem = testpaths::fixture(QStringLiteral("/nfe400/26180875335849000115550010000016871192213331-nfe.xml"));
    const QString chave = QStringLiteral("26180875335849000115550010000016871192213331");
    const QString cnpj = QStringLiteral("75335849000115");
    QDir pasta(casa.filePath(QStringLiteral("nfe-fornecedores")));
    ASSERT_TRUE(pasta.mkpath(QStringLiteral(".")));
    ServicosDemo servicos(false, {QStringLiteral("--documentos"), pasta.path()});
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << servicos.lido().toStdString();
    // Dropped while the manager runs, under another name.
    ASSERT_TRUE(QFile::copy(origem, pasta.filePath(QStringLiteral("nota do fornecedor.xml"))));

    // The tool, as the README gives it, on the demo's file (made by its first use) or on the server's database.
    QProcess ferramenta;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), casa.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PALUN_HOST"), testpaths::hostPath());
    QStringList argumentos{testpaths::source(QStringLiteral("/scripts/fornecedor-nfe.sh")), pasta.filePath(QStringLiteral("nota do fornecedor.xml"))};
    if (servidor) {
        argumentos << QStringLiteral("--database") << servidor->path() << QStringLiteral("--user") << QStringLiteral("COMPRAS");
        env.insert(QStringLiteral("PGPASSWORD"), testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
        env.insert(QStringLiteral("PALUN_DATABASE_ROLEPASSWORD"), testing_support::TestDatabase::secrets().rolePassword);
    }
    ferramenta.setProcessEnvironment(env);
    ferramenta.setProcessChannelMode(QProcess::MergedChannels);
    ferramenta.start(QStringLiteral("bash"), argumentos);
    ASSERT_TRUE(ferramenta.waitForFinished(180000));
    const QString dito = QString::fromLocal8Bit(ferramenta.readAll());
    ASSERT_EQ(ferramenta.exitCode(), 0) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("cadastrado: Teste Produtos Médicos Ltda - ME (75335849000115, PE)"))) << dito.toStdString();

    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT f.uf || '|' || e.uf || '|' || f.cgc FROM palun_mat.fornecedor f JOIN palun_ven.entidade e "
                                   "ON e.id_entidade = f.id_entidade WHERE e.cpf_cnpj = :1"),
                    {cnpj}),
              QStringLiteral("PE|PE|") + cnpj);
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET xml_porta = :1 WHERE codigo_empresa = 1"),
                {servicos.porta});

    menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
    auto* lista = janelaAberta<TF_Nota_Entrada_Novo>(QStringLiteral("F_Nota_Entrada_Novo"));
    ASSERT_TRUE(lista);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    bool importacao = false, detalhe = false;
    modal().expect(QStringLiteral("F_Dados_XML_Novo"), [&](ui::Form& f) {
        auto& x = static_cast<TF_Dados_XML_Novo&>(f);
        digita(x.edt_ChaveAcesso, chave);
        modal().expect(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"), [&](ui::Form& vf) {
            importacao = true;
            auto& v = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(vf);
            digita(v.edt_Data, hoje);
            v.edt_CategoriaEntrada->setText({});
            digita(v.edt_CategoriaEntrada, QStringLiteral("8"));
            ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
            // The supplier's products are new to the demo: each line gets the demo's box, counted in units.
            ui::DBGrid& g = *v.cxGrid1DBBandedTableView1;
            const int coluna = g.columnByField(QStringLiteral("ProdutoPara"))->Index();
            ASSERT_EQ(g.RowCount(), 3);
            for (int linha = 0; linha < 3; ++linha) {
                g.setCurrentIndex(g.model().index(linha, coluna));
                EXPECT_TRUE(g.model().setData(g.model().index(linha, coluna), QStringLiteral("2"), Qt::EditRole));
                v.RxMemoryData->Post();
            }
            passo(&v, QStringLiteral("novo-01-importacao"));
            ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
            dialogs().expect(QStringLiteral("Documento 1687 - Dados Importados com sucesso."));
            modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& df) {
                detalhe = true;
                auto& d = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(df);
                passo(&d, QStringLiteral("novo-02-nota-importada"));
                screen::click(d.B_Sair);
            });
            screen::click(v.B_Grava);
        });
        screen::click(x.B_Importa);
        screen::click(x.B_Sair);
    });
    popup(*lista, QStringLiteral("Importação XML"));
    EXPECT_TRUE(importacao) << "the chooser showed no import form";
    EXPECT_TRUE(detalhe) << "the imported invoice was not opened";
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();

    // The import closes the invoice: the list finds it among the closed ones.
    const double seq = numero(QStringLiteral("SELECT NVL(MAX(sequencial_nota_entrada), 0) FROM palun_mat.nota_entrada WHERE chave_acesso_nfe = :1"), {chave});
    ASSERT_GT(seq, 0) << "no invoice stored";
    lista->activateWindow();
    screen::settle();
    lista->CkbFechadas->setChecked(true);
    digita(lista->Word_Search, QStringLiteral("1687"));
    screen::click(lista->btnLocaliza);
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq));
    EXPECT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString(), QStringLiteral("FECHADA"));
    passo(lista, QStringLiteral("novo-03-lista-nota-fechada"));
    // Closed, with the document's three items and its two instalments as payable titles.
    EXPECT_EQ(texto(QStringLiteral("SELECT n.nota_entrada || '|' || n.valor_total || '|' || n.situacao || '|' || f.cgc FROM palun_mat.nota_entrada n "
                                   "JOIN palun_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor WHERE n.sequencial_nota_entrada = :1"),
                    {seq}),
              QStringLiteral("1687|5780|F|") + cnpj);
    // Its three lines of one material are one item, bought from another state (2101).
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) || '|' || SUM(quantidade) || '|' || SUM(valor_mercadoria) || '|' || MIN(codigo_natureza_operacao) "
                                   "|| '|' || MAX(codigo_natureza_operacao) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"),
                    {seq}),
              QStringLiteral("1|6|5780|2101|2101"));
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(valor || '@' || TO_CHAR(data_vencimento, 'DD/MM/YYYY'), ' ') WITHIN GROUP (ORDER BY "
                                   "data_vencimento) FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = :1"),
                    {seq}),
              QStringLiteral("2890@25/09/2018 2890@04/11/2018"));

    // The payable list shows them among the overdue ones (the document is of 2018).
    menu(QStringLiteral("Compras"), QStringLiteral("Títulos a pagar"));
    auto* titulos = janelaAberta<TF_Titulo_Pagar>(QStringLiteral("F_Titulo_Pagar"));
    ASSERT_TRUE(titulos) << "the menu opened no title list";
    screen::click(titulos->CB_Vencidos);
    screen::click(titulos->B_Pesquisa);
    int listados = 0;
    for (const QString& titulo : texto(QStringLiteral("SELECT LISTAGG(sequencial_titulo_pagar, ',') WITHIN GROUP (ORDER BY sequencial_titulo_pagar) "
                                                      "FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = :1"),
                                       {seq})
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (titulos->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo.toDouble())) ++listados;
    EXPECT_EQ(listados, 2) << "the list does not show the invoice's titles";
    passo(titulos, QStringLiteral("novo-04-titulos"));
    titulos->Close();

    // Printed from the list: its category prints, the form (addressed to one of the demo's customers) in the preview.
    lista->activateWindow();
    screen::settle();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq));
    bool previa = false;
    const QString cliente = texto(QStringLiteral("SELECT codigo_cliente FROM palun_fin.cliente WHERE cgc = '73456128000138'"));
    const QString transportadora =
        texto(QStringLiteral("SELECT sequencial_transportadora FROM palun_ven.transportadora WHERE cgc = '07613255000179'"));
    modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), [&](ui::Form& f) {
        auto& o = static_cast<TF_Nota_Entrada_Impressao&>(f);
        digita(o.DBEditCliente, cliente);
        digita(o.DBEditTransportadora, transportadora);
        passo(&f, QStringLiteral("novo-05-opcoes-de-impressao"));
        screen::click(static_cast<TFilter&>(f).B_OK);
    });
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    modal().expect(QStringLiteral("F_PreviewMatricial"), [&](ui::Form& f) {
        previa = true;
        passo(&f, QStringLiteral("novo-06-previa"));
        f.abandonModal(ui::mrCancel);
    });
    screen::click(lista->B_Print);
    EXPECT_TRUE(previa) << "no preview";
    lista->Close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The cashier's workstation keeps the time of São Paulo, as the shop's does: the coupon's emission,
// stamped at the send with the workstation's time and the state's offset, is then the moment the
// authority receives it.
void horaDeSaoPaulo() {
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
}

// The point of sale's coupons from the host's menu against the demo's fake services: the
// anonymous cash coupon sent in normal emission and authorised, the one registered offline resolved.
TEST_F(Estrada, TheCashierSendsADemoCouponAndResolvesTheOfflineOne) {
    horaDeSaoPaulo();
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    ASSERT_EQ(cupom("situacao", 28001), QStringLiteral("D"));
    auto* pdv = abreCuponsPDV(servicos.porta);
    ASSERT_NE(pdv, nullptr) << "the menu opened no point of sale";
    auto linha = [&](int id) { return linhaDoCupom(pdv, id); };
    ASSERT_GE(linha(28001), 0);
    pdv->gradeCupons->selectRow(linha(28001));
    passo(pdv, QStringLiteral("16-cupons-pdv"));
    screen::click(pdv->btnEnviar);
    const QString fita = pdv->mmFita->Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(fita.contains(QStringLiteral("Autorizado o uso da NFCe"))) << fita.toStdString();
    EXPECT_EQ(cupom("situacao", 28001), QStringLiteral("A"));
    EXPECT_FALSE(cupom("numero_protocolo", 28001).isEmpty());
    EXPECT_EQ(pdv->gradeCupons->item(linha(28001), 2)->text(), QStringLiteral("Autorizada"));
    passo(pdv, QStringLiteral("17-cupom-autorizado"));

    pdv->gradeCupons->selectRow(linha(28003));
    screen::click(pdv->btnResolver);
    EXPECT_EQ(cupom("situacao", 28003), QStringLiteral("A")) << pdv->mmFita->Lines().join(QLatin1Char('\n')).toStdString();
    screen::click(pdv->btnFechar);
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// After the issue, from the same window: the demo's authorised coupon 33001 printed again by the
// manager and cancelled with its justification; 33002, whose terminal closed its cash after it, is
// refused and stays authorised.
TEST_F(Estrada, TheCashierReprintsAndCancelsADemoCoupon) {
    horaDeSaoPaulo();
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    ASSERT_EQ(cupom("situacao", 33001), QStringLiteral("A"));
    auto* pdv = abreCuponsPDV(servicos.porta);
    ASSERT_NE(pdv, nullptr) << "the menu opened no point of sale";
    auto linha = [&](int id) { return linhaDoCupom(pdv, id); };
    ASSERT_GE(linha(33001), 0);
    pdv->gradeCupons->selectRow(linha(33001));
    screen::click(pdv->btnReimprimir);
    // The manager's "OK|…" said as a sentence, nothing of its raw answer.
    EXPECT_TRUE(pdv->mmFita->Lines().contains(QStringLiteral("   Reimpressão: Documento enviado para a impressora.")))
        << pdv->mmFita->Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(pdv->mmFita->Lines().join(QLatin1Char('\n')).contains(QStringLiteral("OK|")));
    passo(pdv, QStringLiteral("40b-cupom-reimpresso"));
    dialogs().expectInput(QStringLiteral("Justificativa"), QStringLiteral("Cliente desistiu da compra no caixa"));
    screen::click(pdv->btnCancelar);
    EXPECT_EQ(cupom("situacao", 33001), QStringLiteral("C")) << pdv->mmFita->Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(cupom("cancelamento_protocolo", 33001).isEmpty());
    EXPECT_EQ(cupom("cancelamento_motivo", 33001), QStringLiteral("Cliente desistiu da compra no caixa"));
    EXPECT_EQ(pdv->gradeCupons->item(linha(33001), 2)->text(), QStringLiteral("Cancelada"));
    passo(pdv, QStringLiteral("18-cupom-cancelado"));

    // Its terminal closed the cash after it: refused before the justification is asked.
    pdv->gradeCupons->selectRow(linha(33002));
    dialogs().expect(QStringLiteral("Fechamento de caixa já realizado."));
    screen::click(pdv->btnCancelar);
    EXPECT_EQ(cupom("situacao", 33002), QStringLiteral("A"));
    EXPECT_TRUE(cupom("cancelamento_motivo", 33002).isEmpty());

    // The typed sale 33004 issued as NF-e: authorised on the NF-e paths, its DANFE opened.
    QStringList abertos;
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& programa, const QStringList& argumentos) {
        abertos << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
        return true;
    });
    pdv->gradeCupons->selectRow(linha(33004));
    screen::click(pdv->btnEnviar);
    gravador.reset();
    EXPECT_EQ(cupom("situacao", 33004), QStringLiteral("A")) << pdv->mmFita->Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pdv->mmFita->Lines().join(QLatin1Char('\n')).contains(QStringLiteral("Autorizado o uso da NFe")));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.first().startsWith(QLatin1String("xdg-open ")) && abertos.first().endsWith(cupom("chave_acesso", 33004) + QStringLiteral(".pdf")))
        << abertos.first().toStdString();
    screen::click(pdv->btnFechar);
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The shop's SAT point of sale from the host's menu against the demo's fake services: the
// anonymous cash coupon 34001 sent as CF-e and authorised, then cancelled at the SAT.
TEST_F(Estrada, TheCashierSendsASatCouponAndCancelsIt) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.portaSat, 0) << "palun-fake-services started no SAT service: " << servicos.lido().toStdString();
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_pdv.parametros SET edoc_porta = :1 WHERE codigo_empresa = 1"), {servicos.porta});
    // The demo points the shop's terminal at the SAT service of scripts/run.sh; here the fakes run on free ports.
    EXPECT_EQ(texto(QStringLiteral("SELECT sat_ip || ':' || sat_porta FROM palun_pdv.pdv WHERE sequencial_pdv = 34002")),
              QStringLiteral("127.0.0.1:%1").arg(fakes::demo::kPortaSat));
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_pdv.pdv SET sat_porta = :1 WHERE sequencial_pdv = 34002"),
                {QString::number(servicos.portaSat)});
    auto cupom = [&](const char* coluna, int id) {
        return texto(QStringLiteral("SELECT %1 FROM palun_pdv.cupom WHERE id_cupom = :1").arg(QLatin1String(coluna)), {id});
    };
    ASSERT_EQ(cupom("situacao", 34001), QStringLiteral("D"));
    menu(QStringLiteral("Compras"), QStringLiteral("Cupons PDV"));
    auto* pdv = janelaAberta<host::PdvDemo>(QStringLiteral("PdvDemo"));
    ASSERT_NE(pdv, nullptr) << "the menu opened no point of sale";
    auto linha = [&](int id) {
        for (int r = 0; r < pdv->gradeCupons->rowCount(); ++r)
            if (pdv->gradeCupons->item(r, 0)->text() == QString::number(id)) return r;
        return -1;
    };
    ASSERT_GE(linha(28001), 0);
    pdv->gradeCupons->selectRow(linha(28001));
    EXPECT_FALSE(pdv->btnCancelarCFe->isEnabled());
    ASSERT_GE(linha(34001), 0);
    pdv->gradeCupons->selectRow(linha(34001));
    EXPECT_TRUE(pdv->btnCancelarCFe->isEnabled());
    screen::click(pdv->btnEnviar);
    const QString fita = pdv->mmFita->Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(fita.contains(QStringLiteral("Autorizado o uso da CFe"))) << fita.toStdString();
    EXPECT_EQ(cupom("situacao", 34001), QStringLiteral("A"));
    EXPECT_EQ(cupom("chave_acesso", 34001).size(), 44);
    EXPECT_EQ(pdv->gradeCupons->item(linha(34001), 2)->text(), QStringLiteral("Autorizada"));
    // An issued coupon cannot be sent again.
    EXPECT_FALSE(pdv->btnEnviar->isEnabled());
    passo(pdv, QStringLiteral("18-cupom-sat-autorizado"));

    pdv->gradeCupons->selectRow(linha(34001));
    dialogs().expect(QStringLiteral("Deseja cancelar o CF-e do cupom 34001?"), ui::mrYes);
    screen::click(pdv->btnCancelarCFe);
    EXPECT_EQ(cupom("situacao", 34001), QStringLiteral("C")) << pdv->mmFita->Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cupom("cancelamento_user", 34001), sessao.user);
    EXPECT_FALSE(pdv->btnEnviar->isEnabled());
    passo(pdv, QStringLiteral("19-cupom-sat-cancelado"));
    screen::click(pdv->btnFechar);
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// Impressão → the invoice layouts: the demo's stored layout is listed and its record opens with
// its name, and closing both leaves the stored layout as it was.
TEST_F(Estrada, TheClerkOpensTheDemosInvoiceLayoutFromThePrintMenu) {
    iniciaHost();
    bool lista = false, registro = false;
    modal().expect(QStringLiteral("F_LayoutNotaFiscal"), [&](ui::Form& f) {
        lista = true;
        auto* grade = screen::find<ui::DBGrid>(&f, QStringLiteral("cxGrid1"));
        ASSERT_TRUE(grade);
        QStringList nomes;
        for (const ui::GridRow& r : grade->DisplayedRows()) nomes << r.value(QStringLiteral("DESCRICAO")).toString();
        EXPECT_EQ(nomes, QStringList{QStringLiteral("NF MODELO 1")});
        passo(&f, QStringLiteral("16-layouts-de-nota"));
        screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_Altera")));
        screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_Sair")));
    });
    modal().expect(QStringLiteral("F_LayoutNotaFiscalDetalhe"), [&](ui::Form& f) {
        registro = true;
        auto* descricao = screen::find<ui::DBEdit>(&f, QStringLiteral("DBEdit1"));
        ASSERT_TRUE(descricao);
        EXPECT_EQ(descricao->text(), QStringLiteral("NF MODELO 1"));
        passo(&f, QStringLiteral("16-layout-de-nota"));
        screen::click(screen::find<ui::SpeedButton>(&f, QStringLiteral("B_Sair")));
    });
    auto gravado = [this] {
        return db::selectValue(*sessao.connection, QStringLiteral("SELECT layout FROM palun_fis.layout_nota_fiscal WHERE id_layout_nota_fiscal = 26001")).toByteArray();
    };
    const QByteArray antes = gravado();
    ASSERT_FALSE(antes.isEmpty());
    menu(QStringLiteral("Impressão"), QStringLiteral("Layouts de nota fiscal"));
    EXPECT_TRUE(lista);
    EXPECT_TRUE(registro);
    EXPECT_EQ(gravado(), antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's authorised CT-e 9001 from the manager's CT-e tab: its documents dialog offers the
// trip's freight letters, and leaving it without printing records no letter as printed and
// makes no purchase invoice of them.
TEST_F(Estrada, TheClerkOpensTheDemoCTesDocumentsAndLeavesWithoutPrinting) {
    iniciaHost();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    const QString notasDasCartas = QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE especie = 'CF'");
    const QString cartasImpressas = QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte_carta_frete_emissao");
    const double antes = numero(notasDasCartas), impressasAntes = numero(cartasImpressas);
    bool documentos = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        auto& f = static_cast<TF_eDoc&>(form);
        marcaSoCTe(f, 9001);
        EXPECT_TRUE(f.btnDocumentos->isEnabled()) << "the tick of an own CT-e leaves its buttons on";
        modal().expect(QStringLiteral("F_eDocImpressaoDocumentos"), [&](ui::Form& d) {
            documentos = true;
            auto* carta = screen::find<ui::CheckBox>(&d, QStringLiteral("chkCartaFrete"));
            ASSERT_TRUE(carta);
            EXPECT_TRUE(carta->isEnabled());
            passo(&d, QStringLiteral("17-documentos-do-cte"));
            screen::click(screen::find<ui::SpeedButton>(&d, QStringLiteral("B_Sair")));
        });
        screen::click(f.btnDocumentos);
        screen::click(f.B_Sair);
    });
    menu(QStringLiteral("Compras"), QStringLiteral("CT-e próprios"));
    EXPECT_TRUE(documentos) << "the button opened no documents dialog";
    EXPECT_EQ(numero(cartasImpressas), impressasAntes);
    EXPECT_EQ(numero(notasDasCartas), antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// Compras → "Viagens (CT-e)": the company's trips on the trip tab, their CT-e ticked as the clerk does.
TEST_F(Estrada, TheClerkOpensTheCompanysTripsFromTheMenu) {
    iniciaHost();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetViagem);
        EXPECT_FALSE(f.TabSheetCTe->TabVisible());
        QList<int> ids;
        for (f.Q_Viagem.First(); !f.Q_Viagem.Eof(); f.Q_Viagem.Next()) ids << int(f.Q_Viagem.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
        EXPECT_TRUE(ids.contains(9201) && ids.contains(23501)) << ids.size();
        EXPECT_TRUE(f.btnDocumentos->isVisibleTo(&f));
        passo(&f, QStringLiteral("22-viagens"));
        screen::click(f.B_Sair);
    });
    menu(QStringLiteral("Compras"), QStringLiteral("Viagens (CT-e)"));
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// Compras → "CT-e próprios": the authorised 9203 previewed (its DACTE downloaded from the manager,
// merged and opened) and printed on the manager's printer.
TEST_F(Estrada, AClerkPreviewsAndPrintsTheDemoCTeFromTheManager) {
    iniciaHost();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    QStringList abertos;
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& programa, const QStringList& argumentos) {
        abertos << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
        return true;
    });
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        for (f.Q_Cte.First(); !f.Q_Cte.Eof(); f.Q_Cte.Next()) {
            f.Q_Cte.Edit();
            f.Q_Cte.FieldByName(QStringLiteral("SEL")).setAsInteger(f.Q_Cte.FieldByName(QStringLiteral("ID_CTE")).AsInteger() == 9203 ? 1 : 0);
            f.Q_Cte.Post();
        }
        screen::click(f.btnPreview);
        passo(&f, QStringLiteral("22-cte-visualizado"));
        dialogs().expect(QStringLiteral("Documentos impressos na impressora padrão!"));
        screen::click(f.btnImprime);
        screen::click(f.B_Sair);
    });
    menu(QStringLiteral("Compras"), QStringLiteral("CT-e próprios"));
    gravador.reset();
    EXPECT_TRUE(mostrou);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].startsWith(QStringLiteral("xdg-open ")) && abertos[0].contains(QStringLiteral("/Dactes"))) << abertos[0].toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's refrigerated trip has three fuel orders: once its CT-e 101 is authorised, the
// documents dialog offers the trip's fuel report and its preview shows one order per block.
TEST_F(Estrada, TheClerkPreviewsTheDemoTripsFuelOrdersFromTheCTesDocuments) {
    iniciaHost();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_fis.cte SET situacao = 'A' WHERE id_cte = 9201"));
    const bool documentos = documentosDoCTe(9201, [&](ui::Form& d) {
        auto* abastecimento = screen::find<ui::CheckBox>(&d, QStringLiteral("chkAbastecimento"));
        ASSERT_TRUE(abastecimento);
        EXPECT_TRUE(abastecimento->isEnabled());
        EXPECT_TRUE(abastecimento->Checked());
        for (const char* outra : {"chkCartaFrete", "chkContrato", "chkDeclaracao"})
            if (auto* c = screen::find<ui::CheckBox>(&d, QLatin1String(outra))) c->setChecked(false);
        visualizaDocumentos(d, {QStringLiteral("22-abastecimento-da-viagem")});
    });
    EXPECT_TRUE(documentos) << "the button opened no documents dialog";
    EXPECT_TRUE(modal().allRun()) << "no preview of the fuel report";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The demo's CT-e 9001 offers all four documents; the clerk views them at once: the contract and
// the payer's declaration filled from 9001 open in the word processor, the freight letters and
// the trip's fuel order in the preview; closing the dialog makes the letters' purchase invoices.
TEST_F(Estrada, TheClerkViewsTheFourDocumentsOfTheDemoCTe) {
    iniciaHost();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    ProgramasSubstitutos programas(false, false);
    programas.escreveSoffice();
    QStringList abertos;
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place);
    gravador->registraAberturas(abertos);
    const QString notasDasCartas = QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_carta_frete IN (26011, 26012)");
    const bool documentos = documentosDoCTe(9001, [&](ui::Form& d) {
        for (const char* caixa : {"chkContrato", "chkDeclaracao", "chkCartaFrete", "chkAbastecimento"}) {
            auto* c = screen::find<ui::CheckBox>(&d, QLatin1String(caixa));
            ASSERT_TRUE(c);
            EXPECT_TRUE(c->isEnabled() && c->Checked()) << caixa;
        }
        passo(&d, QStringLiteral("17-quatro-documentos-do-cte"));
        visualizaDocumentos(d, {QStringLiteral("17-cartas-frete"), QStringLiteral("17-ordem-de-abastecimento")});
    });
    gravador.reset();
    EXPECT_TRUE(documentos) << "the button opened no documents dialog";
    EXPECT_TRUE(modal().allRun()) << "a preview of the letters or of the fuel orders is missing";
    const QStringList documentosAbertos = abertos.filter(QStringLiteral("xdg-open "));
    ASSERT_EQ(documentosAbertos.size(), 2) << abertos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(documentosAbertos[0].endsWith(QStringLiteral("/Contrato-9001.docx"))) << documentosAbertos[0].toStdString();
    EXPECT_TRUE(documentosAbertos[1].endsWith(QStringLiteral("/Declaracao-9001.odt"))) << documentosAbertos[1].toStdString();
    EXPECT_EQ(numero(notasDasCartas), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// The second company's loading list 40002, the transshipment of 40001, whose carrier uses the
// monitoring system: "Monitoramento" on the manager sends the master list's trip to the demo's
// trip service, and the master list shows it accepted with the service's protocol.
TEST_F(Estrada, TheSecondCompanysClerkSendsTheTripOfATransshipmentToTheMonitoringService) {
    qputenv("PALUN_FAKE_PORTA_RAVEX", "0");
    iniciaHost(nullptr, 2);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    qunsetenv("PALUN_FAKE_PORTA_RAVEX");
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    const QString ravex = servicos.endereco(QStringLiteral("monitoramento de viagens"));
    ASSERT_FALSE(ravex.isEmpty()) << servicos.lido().toStdString();
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 2"), {servicos.porta});
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_ven.parametros SET web_service_url = :1 WHERE codigo_empresa = 2"), {ravex});
    ASSERT_EQ(texto(QStringLiteral("SELECT NVL(status_monitoramento, 'P') FROM palun_ven.romaneio WHERE sequencial_romaneio = 40001")),
              QStringLiteral("P"));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 2);
        ASSERT_TRUE(f.btnMonitoramento->isVisible());
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"), ui::mrYes);
        screen::click(f.btnMonitoramento);
        const QString texto = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 40001"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Envio do XML Concluído!"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("57 - Viagem importada com sucesso"))) << texto.toStdString();
        // The traceability step that follows a send: the outside library is not beside the program.
        f.enviarRomaneiosSafeTrace();
        const QString depois = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(depois.contains(QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 40002"))) << depois.toStdString();
        EXPECT_TRUE(depois.contains(
            QStringLiteral("Falha no envio do XML. Erro: DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique.")))
            << depois.toStdString();
        passo(&f, QStringLiteral("22-romaneio-monitoramento"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("40002"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(texto(QStringLiteral("SELECT status_monitoramento || '/' || protocolo_envio_moni FROM palun_ven.romaneio "
                                   "WHERE sequencial_romaneio = 40001")),
              QStringLiteral("A/57"));
    // The copy kept on the list has no password; the trip carried both invoices of the transshipment.
    const QString copia = texto(QStringLiteral("SELECT xml_envio_monitoramento FROM palun_ven.romaneio WHERE sequencial_romaneio = 40001"));
    EXPECT_TRUE(copia.contains(QStringLiteral("<Login xmlns=\"\">palun-demo</Login>"))) << copia.toStdString();
    EXPECT_FALSE(copia.contains(QStringLiteral("<Senha xmlns=\"\">demo")));
    EXPECT_EQ(copia.count(QStringLiteral("<NotaFiscal>")), 2) << copia.toStdString();
    // The traceability documents were stored, the list left pending and the recipient told.
    EXPECT_EQ(texto(QStringLiteral("SELECT situacao FROM palun_ven.safetrace WHERE sequencial_romaneio = 40002")), QStringLiteral("P"));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.safetrace_pedido WHERE sequencial_pedido IN (40001, 40002)")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT destinatario FROM palun.notificacao WHERE tabela = 'PALUN_VEN.SAFETRACE'")),
              QStringLiteral("qualidade@frigovale.example"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace

namespace {

// The Dourados company's clerk sends Trafegus loading list 39500 from the host's menu: its two
// NF-e are authorised, then the trip goes to the demo's Trafegus (vehicle known, driver, helper
// and carrier registered, the trip registered and put into effect), the loading list keeps
// Trafegus's code at status 2 and every call has its log row.
TEST_F(Estrada, TheDouradosClerkSendsTheTrafegusLoadingListAndItsTripIsPutIntoEffect) {
    // The application code as the site sets it, for the host and for the fake it starts.
    qputenv("PALUN_MONITORAMENTO_APPTRAFEGUS", "139");
    struct Limpa {
        ~Limpa() { qunsetenv("PALUN_MONITORAMENTO_APPTRAFEGUS"); }
    } limpa;
    iniciaHost(nullptr, 42);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    const QString trafegus = servicos.endereco(QStringLiteral("Trafegus"));
    ASSERT_FALSE(trafegus.isEmpty()) << servicos.lido().toStdString();
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 42"), {servicos.porta});
    // The API's address at this run's fake and its credentials, as the site keeps them.
    db::execSql(*sessao.connection,
                QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1, usuario = 'frigovale-dourados', senha = :2 "
                               "WHERE id_integracao_api = 39001"),
                {trafegus, servicos.senha});
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 2);
        passo(&f, QStringLiteral("21d-romaneio-trafegus"));
        screen::click(f.b_SelecionarTodos);
        screen::click(f.btnEnvia);
        const QString texto = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        for (const char* linha : {"Veículo encontrado, iniciando atualização do veículo", "Motorista enviado com sucesso!",
                                  "Ajudante enviado com sucesso!", "Transportador enviado com sucesso!", "Viagem enviado com sucesso!",
                                  "Viagem Efetivada com sucesso!", "Envio da Integração Concluída!"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(servicos.senha));
        passo(&f, QStringLiteral("21e-romaneio-trafegus-enviado"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("39500"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal IN (42201, 42202) AND situacao = 'A'")), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT status_monitoramento || '/' || id_viagem_trafegus FROM palun_ven.romaneio WHERE sequencial_romaneio = 39500")),
              QStringLiteral("2/39801"));
    EXPECT_EQ(numero(QStringLiteral("SELECT id_motorista_trafegus FROM palun_rh.funcionario WHERE codigo_funcionario = 39601")), 39601);
    EXPECT_EQ(numero(QStringLiteral("SELECT id_integracao_trafegus FROM palun_fro.equipamento WHERE codigo_equipamento = 39501")), 39501);
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(l.identificador || ' ' || l.situacao, ', ') WITHIN GROUP (ORDER BY l.id_integracao_log) "
                                   "FROM palun_mat.integracao_log l JOIN palun_mat.integracao_recurso r "
                                   "ON r.id_integracao_recurso = l.id_integracao_recurso WHERE r.id_integracao_api = 39001")),
              QStringLiteral("BuscarVeiculo Placa: HRT4B21 CONSULTA Integração Concluida, "
                             "EnviarMotorista Romaneio: 39500 INCLUSÃO Integração Concluida, "
                             "BuscarAjudante Romaneio:39500 CONSULTA Integração Concluida, "
                             "EnviarAjudante Romaneio: 39500 INCLUSÃO Integração Concluida, "
                             "EnviarTransportador Romaneio: 39500 INCLUSÃO Integração Concluida, "
                             "InserirViagem Romaneio: 39500 INCLUSÃO Integração Concluida, "
                             "Efetivando viagem INCLUSÃO Integração Concluida"));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_mat.integracao_log WHERE json_envio LIKE '%' || :1 || '%' "
                                    "OR json_retorno LIKE '%' || :1 || '%'"),
                     {servicos.senha}),
              0);
    EXPECT_FALSE(servicos.lido().contains(servicos.senha)) << "the fake printed the password";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// Loading list 47001 bills the checkout demo's card orders. With the demo's fake services, a
// payment link is made for order 38003 (its address stored, a history row), and the manager's
// send checks both pre-authorisations at the checkout and captures 38001 in full and 38002 for
// its receivable title only.
TEST_F(Estrada, TheClerkSendsTheCardLoadingListAndTheCheckoutCapturesOneOrderInFullAndOneInPart) {
    iniciaHost();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    const QString checkout = servicos.checkout();
    ASSERT_FALSE(checkout.isEmpty()) << servicos.lido().toStdString();
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1 WHERE id_integracao_api = 38001"),
                {checkout + QStringLiteral("/")});
    {
        TCieloCheckout cielo;
        QString json;
        EXPECT_EQ(cielo.CriarLinkPagamento(QStringLiteral("38003"), json), QStringLiteral("OK")) << json.toStdString();
    }
    EXPECT_TRUE(texto(QStringLiteral("SELECT url_link FROM palun_ven.pedido WHERE sequencial_pedido = 38003")).startsWith(QStringLiteral("http")));
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38003 AND operacao = 'A'")),
              QStringLiteral("1"));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        ASSERT_EQ(f.Q_Romaneio.RecordCount(), 2);
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next()) {
            f.Q_Romaneio.Edit();
            f.Q_Romaneio.FieldByName(QStringLiteral("SEL")).setAsInteger(1);
            f.Q_Romaneio.Post();
        }
        screen::click(f.btnEnvia);
        const QString log = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 4791"))) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Integração Vendas Cartão - Transação OK")), 2) << log.toStdString();
        passo(&f, QStringLiteral("23-romaneio-cartao-capturado"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("47001"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(situacao, ',') WITHIN GROUP (ORDER BY id_nota_fiscal) FROM palun_nfe.nota_fiscal "
                                   "WHERE id_nota_fiscal IN (47201, 47202)")),
              QStringLiteral("A,A"));
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(sequencial_pedido || '=' || TO_CHAR(valor, 'FM9990D00'), ', ') WITHIN GROUP "
                                   "(ORDER BY sequencial_pedido) FROM palun_ven.historico_transacao_cartao WHERE operacao = 'V'")),
              QStringLiteral("38001=1047,90, 38002=839,00"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace

namespace {

// The Apisul company's clerk sends loading list 45001 from the host's menu: its two NF-e are
// authorised, then the SMP goes to the demo's Apisul (carrier, vehicle, driver and both delivery
// points), the loading list keeps the SMP's number/year with the success code, and the log row's
// stored request shows the token masked.
TEST_F(Estrada, TheApisulClerkSendsTheLoadingListAndItsSmpIsRegistered) {
    iniciaHost(nullptr, 45);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    // The Apisul fake's address as the program says it, for the host's setting.
    const QString apisul = servicos.endereco(QStringLiteral("Apisul"));
    ASSERT_FALSE(apisul.isEmpty()) << servicos.lido().toStdString();
    servicos.entrega(*sessao.connection);
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.parametros SET edoc_porta = :1 WHERE codigo_empresa = 45"), {servicos.porta});
    core::Settings().setValue(QStringLiteral("Apisul/Endereco"), apisul);
    ASSERT_EQ(texto(QStringLiteral("SELECT NVL(id_integracao_apisul, '-') FROM palun_ven.romaneio WHERE sequencial_romaneio = 45001")),
              QStringLiteral("-"));
    bool mostrou = false;
    QString log;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 2);
        passo(&f, QStringLiteral("21f-romaneio-apisul"));
        screen::click(f.b_SelecionarTodos);
        screen::click(f.btnEnvia);
        log = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        passo(&f, QStringLiteral("21g-romaneio-apisul-enviado"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("45001"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    ASSERT_TRUE(mostrou);
    for (const char* linha : {"NFe: 4501 : Autorizado o uso da NF-e", "NFe: 4502 : Autorizado o uso da NF-e", "Iniciando Integração",
                              "Executando Autenticação", "Enviando Romaneio:45001", "Código: 1 - SMP incluída com sucesso", "SMP Inserido",
                              "Envio da Integração Concluída!"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(linha))) << linha << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Erro: "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("450045")));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal IN (45201, 45202) AND situacao = 'A'")), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT status_monitoramento || ' ' || id_integracao_apisul FROM palun_ven.romaneio WHERE sequencial_romaneio = 45001")),
              QStringLiteral("1 1001/2026"));
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(l.identificador || ' ' || l.chave || ' ' || l.situacao, ', ') WITHIN GROUP (ORDER BY l.id_integracao_log) "
                                   "FROM palun_mat.integracao_log l JOIN palun_mat.integracao_recurso r "
                                   "ON r.id_integracao_recurso = l.id_integracao_recurso WHERE r.id_integracao_api = 45001")),
              QStringLiteral("InsereSMP INCLUSÃO 45001 Integração Concluida"));
    const QString envio = texto(QStringLiteral("SELECT l.json_envio FROM palun_mat.integracao_log l JOIN palun_mat.integracao_recurso r "
                                               "ON r.id_integracao_recurso = l.id_integracao_recurso WHERE r.id_integracao_api = 45001"));
    EXPECT_TRUE(envio.contains(QStringLiteral("***"))) << envio.toStdString();
    EXPECT_FALSE(envio.contains(QStringLiteral("450045"))) << envio.toStdString();
    EXPECT_EQ(envio.count(QStringLiteral("<SMPPontoModeloIntegracao>")), 2) << envio.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace

namespace {

// The Assis company issues no NF-e: its clerk opens loading list 63001 from the host's menu, sees
// the print panel, cancels the form-number dialog (nothing printed), prints both invoices on the
// stored layout, is refused a second print, then cancels the first whole and the second's form only.
TEST_F(Estrada, TheAssisClerkPrintsTheLoadingListOnTheStoredLayoutAndCancelsIt) {
    iniciaHost(nullptr, 63);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    QStringList impressas;
    auto dialogoAntes = DefineExecutaPrintDialog([](TPrintDialog&) { return true; });
    auto impressoraAntes = DefineImpressora([&](report::Report& r) {
        impressas << r.findPipeline(QStringLiteral("RBpp_NotaFiscal"))->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    });
    struct Restaura {
        ExecutaPrintDialogFn& d;
        ImpressoraFn& i;
        ~Restaura() {
            DefineExecutaPrintDialog(std::move(d));
            DefineImpressora(std::move(i));
        }
    } restaura{dialogoAntes, impressoraAntes};
    auto situacoes = [&] {
        return texto(QStringLiteral("SELECT LISTAGG(situacao, ',') WITHIN GROUP (ORDER BY id_nota_fiscal) FROM palun_nfe.nota_fiscal "
                                    "WHERE id_nota_fiscal IN (63101, 63102)"));
    };
    auto numeroDoFormulario = [&](bool confirma) {
        modal().expect(QStringLiteral("F_eDocValidaNumeroNota"), [confirma](ui::Form& f) {
            auto& d = static_cast<TF_eDocValidaNumeroNota&>(f);
            if (!confirma) {
                screen::click(d.SpeedButton1);
                return;
            }
            screen::type(d.Edit1, QString::number(qint64(d.v_numero_nota)));
            screen::click(d.SpeedButton2);
        });
    };
    auto marcaSo = [](TF_eDoc& f, int id) {
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next()) {
            f.Q_Romaneio.Edit();
            f.Q_Romaneio.FieldByName(QStringLiteral("SEL")).setAsInteger(f.Q_Romaneio.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger() == id ? 1 : 0);
            f.Q_Romaneio.Post();
        }
    };
    auto cancela = [&](ui::SpeedButton* botao, int esperado) {
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [esperado](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            EXPECT_EQ(d.imprime, esperado);
            d.rdbDesistenciaVenda->setChecked(true);
            d.MemoJustificativaCancelamento->setText(QStringLiteral("Formulário danificado na impressora"));
            screen::click(d.B_Sair);
        });
        screen::click(botao);
        EXPECT_TRUE(dialogs().allAnswered());
    };
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 2);
        EXPECT_TRUE(f.Pnl_Impressao->isVisible());
        EXPECT_FALSE(f.Panel1->isVisible()) << "no NF-e operations for a company without NF-e";
        passo(&f, QStringLiteral("24a-romaneio-formulario"));
        numeroDoFormulario(false);
        screen::click(f.btnImprimeNota);
        EXPECT_TRUE(impressas.isEmpty());
        EXPECT_EQ(situacoes(), QStringLiteral("D,D"));
        screen::click(f.b_SelecionarTodos);
        numeroDoFormulario(true);
        screen::click(f.btnImprimeNota);
        EXPECT_EQ(impressas, (QStringList{QStringLiteral("6301"), QStringLiteral("6302")}));
        EXPECT_EQ(situacoes(), QStringLiteral("A,A"));
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!"));
        screen::click(f.btnImprimeNota);
        EXPECT_EQ(impressas.size(), 2);
        passo(&f, QStringLiteral("24b-romaneio-formulario-impresso"));
        marcaSo(f, 63101);
        cancela(f.BtnCancelaIntegral, 0);
        EXPECT_TRUE(f.BtnCancelaFormulario->isEnabled()) << "the form's cancellation is the loading list's";
        marcaSo(f, 63102);
        cancela(f.BtnCancelaFormulario, 1);
        passo(&f, QStringLiteral("24c-romaneio-formulario-cancelado"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("63001"));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio..."));
    ASSERT_TRUE(mostrou);
    // The first cancelled; the second's form only, back in typing for a new print.
    EXPECT_EQ(situacoes(), QStringLiteral("C,D"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

// "Gerenciar romaneio com data de faturamento...": the billing date the clerk chose on the main
// screen. Yesterday's day is closed on the demo, so the send of loading list 23001 stops before any
// request; today's day is open, and the same check lets its notes through.
TEST_F(Estrada, TheBillingDateChosenOnTheMainScreenChecksTheLoadingListsNotes) {
    iniciaHost();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    ServicosDemo servicos;
    ASSERT_GT(servicos.porta, 0) << "palun-fake-services did not start: " << testpaths::fakeServicesPath().toStdString();
    servicos.entrega(*sessao.connection);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.nota_fiscal SET data_saida = TRUNC(SYSDATE) - 1 WHERE id_nota_fiscal IN (23201, 23202)"));
    bool mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.vParametroDataFaturamento, 1);
        EXPECT_EQ(f.vDataFaturamento, ontem);
        EXPECT_EQ(f.vCodigoEmpresa, 1);
        const QString antes = f.RichProgresso->Lines().join(QLatin1Char('\n'));
        dialogs().expect(QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! "));
        screen::click(f.btnEnvia);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(f.RichProgresso->Lines().join(QLatin1Char('\n')), antes) << "nothing was sent";
        passo(&f, QStringLiteral("25a-romaneio-data-fechada"));
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("23001"));
    dialogs().expectInput(QStringLiteral("Data de faturamento"), ontem);
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio com data de faturamento..."));
    ASSERT_TRUE(mostrou);
    EXPECT_EQ(texto(QStringLiteral("SELECT LISTAGG(situacao, ',') WITHIN GROUP (ORDER BY id_nota_fiscal) FROM palun_nfe.nota_fiscal "
                                   "WHERE id_nota_fiscal IN (23201, 23202)")),
              QStringLiteral("D,D"));
    // Today, open: notes leaving today pass the check.
    db::execSql(*sessao.connection, QStringLiteral("UPDATE palun_nfe.nota_fiscal SET data_saida = TRUNC(SYSDATE) WHERE id_nota_fiscal IN (23201, 23202)"));
    mostrou = false;
    modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form& form) {
        mostrou = true;
        auto& f = static_cast<TF_eDoc&>(form);
        EXPECT_EQ(f.vDataFaturamento, hoje);
        EXPECT_NO_THROW(f.verificarDataFaturamentoRomaneio());
        screen::click(f.B_Sair);
    });
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("23001"));
    dialogs().expectInput(QStringLiteral("Data de faturamento"), hoje);
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio com data de faturamento..."));
    EXPECT_TRUE(mostrou);
    // A date that is none is refused before the manager opens.
    dialogs().expectInput(QStringLiteral("Número do romaneio"), QStringLiteral("23001"));
    dialogs().expectInput(QStringLiteral("Data de faturamento"), QStringLiteral("31/02/2026"));
    dialogs().expect(QStringLiteral("Informe a data de faturamento como dd/mm/aaaa."));
    menu(QStringLiteral("Compras"), QStringLiteral("Gerenciar romaneio com data de faturamento..."));
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
