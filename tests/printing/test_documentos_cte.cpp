// The CT-e documents dialog as the manager shows it over key 16: the boxes its rows offer, the
// refusals before anything prints, and the freight letters and fuel report handed to the manager.
#include "frame/U_DocumentosCTe.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Connection.h"
#include "platform/ui/StdControls.h"
#include "printing/documents/U_eDocImpressaoDocumentos.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

namespace {

class DocumentosCTe : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // The demo's CT-e 9001: authorised, on a subcontracted trip with two freight letters.
        sql(QStringLiteral("UPDATE palun_ven.parametros SET id_modelo_documento_contrato = 2 WHERE codigo_empresa = 1"));
        sql(QStringLiteral("INSERT INTO palun_ven.documentos_transportadora (id_documentos_transportadora, codigo_empresa, id_entidade, id_modelo_documento) "
                           "SELECT 26001, 1, remetente_id_entidade, 3 FROM palun_fis.cte WHERE id_cte = 9001"));
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, id_cte_viagem) "
                           "VALUES (26001, 1, 26011)"));
        antes = ServicosDocumentosCTe();
        ServicosDocumentosCTe().ImprimeCartaFrete = [this](bool imprimir) { chamadas << QStringLiteral("carta %1").arg(imprimir); };
        ServicosDocumentosCTe().PreviewAbastecimentoViagem = [this](bool imprimir) { chamadas << QStringLiteral("abastecimento %1").arg(imprimir); };
        LimpaClausulaIn(16);
        InsereClausulaIn(16, 9001);
    }
    void TearDown() override {
        ServicosDocumentosCTe() = antes;
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // The dialog as the manager shows it; `passo` drives it.
    void mostra(const std::function<void(TF_eDocImpressaoDocumentos&)>& passo) {
        ASSERT_TRUE(ServicosDocumentosCTe().MostraDocumentos);
        modal().expect(QStringLiteral("F_eDocImpressaoDocumentos"), [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocImpressaoDocumentos&>(f);
            passo(d);
            screen::click(d.B_Sair);
        });
        ServicosDocumentosCTe().MostraDocumentos();
        EXPECT_TRUE(modal().allRun());
    }
    static QString caixas(TF_eDocImpressaoDocumentos& d) {
        QString s;
        for (ui::CheckBox* c : {d.chkContrato, d.chkDeclaracao, d.chkCartaFrete, d.chkAbastecimento})
            s += c->isEnabled() ? (c->Checked() ? QLatin1Char('X') : QLatin1Char('o')) : QLatin1Char('-');
        return s;
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    TServicosDocumentosCTe antes;
    QStringList chamadas;
};

// The boxes follow the rows of the selection: contract, declaration, letters, fuel (each case on the one before).
TEST_F(DocumentosCTe, CaixasPelosDocumentosDaSelecao) {
    const struct {
        const char* caso;
        const char* mudanca;
        const char* caixas;
    } casos[] = {
        {"todos", nullptr, "XXXX"},
        {"substituído: sem declaração", "INSERT INTO palun_fis.cte (id_cte, codigo_empresa, id_cte_substituido) VALUES (26901, 1, 9001)", "X-XX"},
        {"e subcontratado da própria empresa: também sem contrato nem carta",
         "UPDATE palun_ven.entidade SET cpf_cnpj = (SELECT cgc FROM palun_fis.empresa WHERE codigo_empresa = 1) WHERE id_entidade = 26011", "---X"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.mudanca) sql(QString::fromUtf8(c.mudanca));
        mostra([&](TF_eDocImpressaoDocumentos& d) { EXPECT_EQ(caixas(d), QString::fromLatin1(c.caixas)); });
    }
}

TEST_F(DocumentosCTe, CartaEAbastecimentoPeloGerenciador) {
    mostra([&](TF_eDocImpressaoDocumentos& d) {
        screen::snapshot(&d, QStringLiteral("documentos_cte"));
        d.chkContrato->setChecked(false);
        d.chkDeclaracao->setChecked(false);
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(d.B_Imprime);
    });
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("carta 1"), QStringLiteral("abastecimento 1")}));
    EXPECT_TRUE(dialogs().allAnswered());
}

// Refusals before anything prints.
TEST_F(DocumentosCTe, RecusasAntesDeImprimir) {
    const struct {
        const char* caso;
        bool autorizado;
        bool soAbastecimento;
        const char* mensagem;
    } casos[] = {
        {"nenhuma caixa", true, false, "É Necessário Informar um Tipo de Documento!"},
        {"CT-e não autorizado, só abastecimento", false, true, "O CT-e 4521 Não esta com situação Autorizada! Por favor Verifique."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = :1, numero_documento = 4521, forma_emissao = 1 WHERE id_cte = 9001"),
            {c.autorizado ? QStringLiteral("A") : QStringLiteral("D")});
        mostra([&](TF_eDocImpressaoDocumentos& d) {
            for (ui::CheckBox* b : {d.chkContrato, d.chkDeclaracao, d.chkCartaFrete, d.chkAbastecimento}) b->setChecked(false);
            if (c.soAbastecimento) d.chkAbastecimento->setChecked(true);
            dialogs().expect(QString::fromUtf8(c.mensagem));
            screen::click(d.B_Visualiza);
        });
        EXPECT_TRUE(chamadas.isEmpty());
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

}  // namespace
