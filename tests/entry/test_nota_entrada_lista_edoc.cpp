// The purchase list's ways into the document manager and the XML chooser.
#include "test_nota_entrada_lista_fixture.h"

#include "edoc/U_eDoc.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Dados_XML_Novo.h"

namespace testing_entry {
namespace {

// Drives the list's two exits to other screens: the document manager behind BtneDoc and the XML
// chooser behind the DadosXML1 item. Each test prepares rows by SQL, opens the list, scripts the
// dialogs and modal forms it expects, and only then clicks. The scripted callback runs while the
// modal form is up and has to click B_Sair, after which allRun confirms the form was really shown.
TEST_F(ListaNotasEntrada, TheEDocButtonOpensTheReducedManagerOfAnImportedInvoice) {
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET data_emissao = :1, data_entrada = :1 WHERE codigo_empresa = 1 AND nota_entrada = 1955"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 2))});
    abreLista();
    ASSERT_TRUE(q().Locate(QStringLiteral("NOTA_ENTRADA"), 1955));
    // The demo keeps the manager's password out of the database: the set-up says so, the screen still opens.
    dialogs().expect(QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\nAtenção! Senha não configurada!"));
    modal().expect(QStringLiteral("F_eDoc"), [](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        EXPECT_EQ(e.vIdentificador, QStringLiteral("Ex_F_Nota_Entrada_Novo"));
        EXPECT_TRUE(e.TabSheetDFe->TabVisible());
        EXPECT_FALSE(e.TabSheetNFe->TabVisible());
        EXPECT_TRUE(e.FSemControle);
        screen::click(e.B_Sair);
    });
    screen::click(lista->BtneDoc);
    EXPECT_EQ(F_eDoc, nullptr);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(q().Active());
}

// The list is read again when the manager closes, its cursor still on the invoice it was on.
TEST_F(ListaNotasEntrada, ClosingTheManagerKeepsTheListOnItsInvoice) {
    // Both invoices get the same March dates, so the list opens with exactly these two rows and
    // Last lands on row 2.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET data_emissao = :1, data_entrada = :1 WHERE codigo_empresa = 1 AND nota_entrada IN (1955, 2276)"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 2))});
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET situacao = 'A', importada = 1 WHERE codigo_empresa = 1 AND nota_entrada = 2276"));
    abreLista();
    ASSERT_EQ(q().RecordCount(), 2);
    q().Last();
    // Read before the click, so the check after the manager closes does not depend on which of the
    // two invoices sorts last.
    const qint64 nota = q().FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger();
    dialogs().expect(QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\nAtenção! Senha não configurada!"));
    modal().expect(QStringLiteral("F_eDoc"), [](ui::Form& f) { screen::click(static_cast<TF_eDoc&>(f).B_Sair); });
    screen::click(lista->BtneDoc);
    EXPECT_TRUE(modal().allRun());
    // The position and the number are both compared: a re-read that reset the cursor would give
    // row 1.
    EXPECT_EQ(q().RecNo(), 2);
    EXPECT_EQ(q().FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), nota);
}

TEST_F(ListaNotasEntrada, TheXmlImportItemOpensTheChooserForTheCompany) {
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET xml_senha = 'segredo' WHERE codigo_empresa = 1"));
    abreLista();
    // The chooser already exists once the list is open; the menu item only shows it.
    ASSERT_NE(lista->F_Dados_XML_Novo, nullptr);
    modal().expect(QStringLiteral("F_Dados_XML_Novo"), [this](ui::Form& f) {
        auto& d = static_cast<TF_Dados_XML_Novo&>(f);
        EXPECT_EQ(d.codEmpresa.toInt(), 1);
        EXPECT_EQ(d.ServerURL, QStringLiteral("http://127.0.0.1:8095"));
        screen::click(d.B_Sair);
    });
    lista->DadosXML1->Click();
    EXPECT_TRUE(modal().allRun());
}

}  // namespace
}  // namespace testing_entry
