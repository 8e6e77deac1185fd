// What the current import form hands the invoice list and detail it was opened from once its
// invoice is committed, seen through a recording double of both: the saved invoice, the list
// reopened on it, the detail's check with the import's state set, then the detail opened on it.
#include "tests/support/xmlimport/ImportacaoFixture.h"
#include "tests/xmlimport/NotaDaImportacaoGravada.h"

#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QPointer>

namespace {

using namespace testing_importacao;

class NotaDaImportacao : public ImportacaoXML {
protected:
    void SetUp() override {
        ImportacaoXML::SetUp();
        freteCTe(881, QStringLiteral("Fretes"), 0, QStringLiteral("FRETE"));
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (9201, 1, 1)"));
    }
    // The CT-e 3.00 on screen, its entry date and category typed, then "&Importar".
    void importaCTe() {
        auto& f = cria(cteProc(cte300(), kChaveCte300), QStringLiteral("CTE"));
        f.nChaveAcesso = QLatin1String(kChaveCte300);
        screen::show(f);
        screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
        f.edt_CategoriaEntrada->setText({});
        screen::typeAndLeave(f.edt_CategoriaEntrada, QStringLiteral("881"));
        QPointer<QObject> vivo(&f);
        screen::click(f.B_Grava);
        screen::settle();
        if (!vivo) form = nullptr;
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    QString notaSalva() {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada "
                                                            "WHERE nota_entrada = '4' AND especie = 'CTe'"))
            .toString();
    }
    QString situacao(const QString& nota) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT situacao FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota)
            .toString();
    }
};

TEST_F(NotaDaImportacao, TheSavedInvoiceIsCheckedAsImportedAndOpenedInTheDetail) {
    NotaDaImportacaoGravada nota;
    dialogs().expect(QStringLiteral("Documento 4 - Dados Importados com sucesso."));
    importaCTe();
    const QString n = notaSalva();
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(nota.chamadas, (QStringList{QStringLiteral("nota importada ") + n, QStringLiteral("nota importada ") + n,
                                          QStringLiteral("cabeçalho ") + n, QStringLiteral("confere a importada"), QStringLiteral("abre ") + n}));
    EXPECT_EQ(situacao(n), QStringLiteral("F"));
    EXPECT_FALSE(vNotaImportadaXML);  // set for the check only
    EXPECT_FALSE(ImportandoXML);
    EXPECT_FALSE(ImportadoComInconsistencia);
}

// The detail's refusal is told with the invoice that stayed open; the detail opens on it anyway.
TEST_F(NotaDaImportacao, ARefusedCheckIsToldAndTheOpenInvoiceIsStillOpenedInTheDetail) {
    NotaDaImportacaoGravada nota;
    nota.recusaAoConferir = QStringLiteral("Existe o Inventário 901 finalizado com data posterior a data de Entrada da Nota.");
    dialogs().expect(QStringLiteral("Documento 4 - Importado com inconsistências!\r"));
    importaCTe();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().front().text.contains(QStringLiteral("A nota foi importada e permaneceu aberta: ") + nota.recusaAoConferir))
        << dialogs().messages().front().text.toStdString();
    const QString n = notaSalva();
    EXPECT_EQ(situacao(n), QStringLiteral("A"));
    EXPECT_EQ(nota.chamadas.mid(3), (QStringList{QStringLiteral("confere a importada"), QStringLiteral("abre ") + n}));
    EXPECT_TRUE(ImportadoComInconsistencia);
    EXPECT_FALSE(vNotaImportadaXML);
}

// Opened from no list, the import saves alone: the detail hears of the invoice and nothing opens.
TEST_F(NotaDaImportacao, WithoutAListTheInvoiceIsSavedAndNothingIsOpened) {
    NotaDaImportacaoGravada nota(false);
    dialogs().expect(QStringLiteral("Documento 4 - Dados Importados com sucesso."));
    importaCTe();
    const QString n = notaSalva();
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(nota.chamadas, QStringList{QStringLiteral("nota importada ") + n});
    EXPECT_EQ(situacao(n), QStringLiteral("A"));
}

}  // namespace
