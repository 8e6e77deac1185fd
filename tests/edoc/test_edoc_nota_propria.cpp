// A purchase invoice the system stages itself (the NF-e form the list's print opens, the server's
// staging) sent from the manager's note tab and authorised, in the normal type and in FS-DA: the
// text carries the staged key, its own code and the contingency's moment.
#include "tests/edoc/GerenciadorEDoc.h"

#include "items/U_NFe.h"
#include "platform/core/Format.h"
#include "platform/ui/StdControls.h"
#include "tests/support/NotasEntrada.h"

namespace {

// Fixture for invoices that start as a purchase entry and become an NF-e row. SetUp adjusts the
// parameters, supplier and category, estagia builds the invoice and returns its id_nota_fiscal,
// and each test sends that id through gerencia. The results are then read from two sides: the
// database row through campo, and the batch the fake received through linhas.
class NotaPropria : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // Staged into the NF-e tables (no own emitter, no text file); the supplier on a registered CEP.
        sql(QStringLiteral("UPDATE palun_ven.parametros SET tipo_emissor = 3, imprime_danfe_conferencia = 0 WHERE codigo_empresa = 1"));
        sql(QStringLiteral("UPDATE palun_ven.entidade SET cep = '19570000', endereco = 'Estrada do Limoeiro', numero = '45', bairro = 'Zona Rural' "
                           "WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1)"));
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET imprime_nota = 1 WHERE sequencial_categoria_entrada = 3"));
    }
    // Invoice `numero` of supplier 1 with one supplies item, staged as the list's print stages it.
    int estagia(double sequencial, double numero) {
        testing_support::grava(banco->conn(),
                               {.sequencial = sequencial, .numero = numero, .emissao = core::Date(), .valorTotal = 100, .totalProdutos = 100,
                                .transportadora = 1, .tipoFrete = QStringLiteral("C")},
                               {testing_support::ItemEntrada{.sequencial = sequencial * 10 + 1, .material = 4, .unidade = QStringLiteral("GL")}});
        TF_NFe* f = ui::CreateForm<TF_NFe>();
        TNronf n{};
        n[0] = int(sequencial);
        f->gerarNFe(n, 1, QStringLiteral("ES"), -1, 1);
        ui::Free(f);
        // The authority receives it after its emission.
        fake.relogio(recebimento(), true);
        // Read back only after gerarNFe has run, since the link between the entry and the NF-e row
        // is what staging produces.
        return db::selectValue(banco->conn(), QStringLiteral("SELECT id_nota_fiscal FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                               {sequencial})
            .toInt();
    }
    // The column name is pasted into the SQL because a bind parameter can't stand for a column, so
    // pass only literals here. The id is bound.
    QString campo(const char* coluna, int id) {
        return core::VarToStr(db::selectValue(
            banco->conn(), QStringLiteral("SELECT %1 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1").arg(QLatin1String(coluna)), {id}));
    }
    // Returns whole lines, prefix included, in text order. Comparing with a one-element list
    // therefore checks the value and also that the line occurs exactly once. Keep the "=" in the
    // prefix, or a longer field name could match too.
    static QStringList linhas(const QString& texto, const QString& prefixo) {
        QStringList r;
        for (const QString& l : texto.split(QStringLiteral("\r\n")))
            if (l.startsWith(prefixo)) r << l;
        return r;
    }
};

TEST_F(NotaPropria, ASystemStagedPurchaseNoteIsSentAndAuthorised) {
    const int id = estagia(9160, 4160);
    ASSERT_GT(id, 0);
    const QString chave = campo("chave_acesso", id);
    // The slices below count on the 44-digit layout: 34 leading digits, the emission type at index
    // 34, the eight-digit code at 35 to 42 and the check digit at 43.
    ASSERT_EQ(chave.size(), 44);
    gerencia(id, [&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        EXPECT_EQ(cor(f, QStringLiteral("NFe: 4160 : Autorizado o uso da NF-e")), ui::clGreen);
        EXPECT_FALSE(log(f).contains(QStringLiteral("Problemas"))) << log(f).toStdString();
    });
    EXPECT_EQ(campo("situacao", id), QStringLiteral("A"));
    const auto lotes = fake.lotes();
    // Stops the test here when nothing was sent, before lotes[0] is read.
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].chaves, QStringList{chave});
    // The text's key parts are the key's own.
    const QString texto = lotes[0].texto;
    EXPECT_EQ(linhas(texto, QStringLiteral("CNF_B03=")), QStringList{QStringLiteral("CNF_B03=") + chave.mid(35, 8)});
    EXPECT_EQ(linhas(texto, QStringLiteral("CDV_B23=")), QStringList{QStringLiteral("CDV_B23=") + chave.right(1)});
    EXPECT_EQ(linhas(texto, QStringLiteral("TPEMIS_B22=")), QStringList{QStringLiteral("TPEMIS_B22=1")});
    // "DHEMI_B09=" is 10 characters long, so mid(10, 10) takes the date part of the timestamp.
    // With no such line, value(0) gives an empty string and the comparison fails without an index
    // error.
    EXPECT_EQ(linhas(texto, QStringLiteral("DHEMI_B09=")).value(0).mid(10, 10), core::FormatDateTime(QStringLiteral("yyyy-mm-dd"), core::Date()));
    EXPECT_EQ(linhas(texto, QStringLiteral("CMUNFG_B12=")).size(), 1);
    EXPECT_EQ(linhas(texto, QStringLiteral("CRT_C21=")).size(), 1);
    EXPECT_EQ(linhas(texto, QStringLiteral("INDIEDEST_E16A=")).size(), 1);
    EXPECT_TRUE(linhas(texto, QStringLiteral("DHCONT_B28=")).isEmpty());
}

TEST_F(NotaPropria, InFsdaTheStagedNoteGoesWithTheKeyOfItsTypeAndTheMomentOfTheContingency) {
    const int id = estagia(9161, 4161);
    // Taken before the send, because the same column is read again afterwards and must by then
    // hold a different key.
    const QString normal = campo("chave_acesso", id);
    gerencia(id, [&](TF_eDoc& f) {
        f.comboModo->setItemIndex(1);
        f.ComboBoxMotivoContingencia->setItemIndex(0);
        screen::click(f.btnEnvia);
    });
    const QString chave = campo("chave_acesso", id);
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("5"));
    // The check digit is left out because it is calculated over the other 43 digits and so depends
    // on the type digit. Everything else, the code included, must survive the change of type.
    EXPECT_EQ(chave.left(34) + chave.mid(35, 8), normal.left(34) + normal.mid(35, 8));
    const auto lotes = fake.lotes();
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].chaves, QStringList{chave});
    const QString texto = lotes[0].texto;
    EXPECT_EQ(linhas(texto, QStringLiteral("TPEMIS_B22=")), QStringList{QStringLiteral("TPEMIS_B22=5")});
    EXPECT_EQ(linhas(texto, QStringLiteral("DHCONT_B28=")), QStringList{QStringLiteral("DHCONT_B28=") + campo("data_hora_contingencia", id)});
    // Without this, an empty column and an empty DHCONT_B28 line would satisfy the comparison
    // above.
    EXPECT_FALSE(campo("data_hora_contingencia", id).isEmpty());
    EXPECT_EQ(linhas(texto, QStringLiteral("XJUST_B29=")).size(), 1);
}

}  // namespace
