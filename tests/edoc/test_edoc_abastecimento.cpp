// The trip fuel report of the manager's CT-e tab: the orders of the CT-e's trip still to be used,
// two a sheet with a dividing line under the first, the trip through the CT-e's order link first;
// nothing for CT-e typed by hand.
#include "GerenciadorEDoc.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

// What one print of the report showed.
struct OrdensImpressas {
    int paginas = 0, linhas = 0;
    QStringList textos;
};

class Abastecimento : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // Trip 9301 of CT-e 9201: its driver, the vehicle's fuel, the station and three orders still to be used (the test's own).
        sql(QStringLiteral("DELETE FROM palun_fis.cte_viagem_abastecimento WHERE id_cte_viagem = 9301"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (9761, 'José Aparecido Motorista', 'F', '52998224725')"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (9762, 'Marcos Gerente Frota', 'F', '11144477735')"));
        sql(QStringLiteral("UPDATE palun_fis.cte_viagem SET id_entidade_motorista = 9761 WHERE id_cte_viagem = 9301"));
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida) VALUES (9761, 'Óleo diesel S10', 'CO', 'L')"));
        sql(QStringLiteral("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, codigo_material_combustivel) VALUES (9761, 'FRG4C21', 9761)"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (9763, 'Auto Posto Rodovia Ltda', 'J', '45723174000110')"));
        sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cidade, uf) "
                           "VALUES (9761, 9763, 'Auto Posto Rodovia Ltda', 'Ourinhos', 'SP')"));
        ordem(9761, 501, 9301, 150, 0);
        ordem(9762, 502, 9301, 0, 1);
        ordem(9763, 503, 9301, 80, 0);
        impressoraAntes = DefineImpressora([this](report::Report& r) {
            const report::Document d = r.generate();
            OrdensImpressas i;
            i.paginas = d.pageCount();
            for (const report::Page& p : d.pages) {
                i.linhas += static_cast<int>(p.itemsOf(QStringLiteral("ppLinhaDivisoria")).size());
                i.textos << p.texts();
            }
            impressos << i;
        });
    }
    void TearDown() override {
        DefineImpressora(std::move(impressoraAntes));
        GerenciadorEDoc::TearDown();
    }
    void ordem(int id, int codigo, int viagem, double litros, int completa) {
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, id_cte_viagem, "
                           "codigo_fornecedor, quantidade, completar_tanque, id_entidade_gerente) VALUES (:1, :2, :3, 9761, :4, :5, 9762)"),
            {id, codigo, viagem, litros, completa});
    }
    // The report of CT-e 9201 ticked alone on its tab, printed.
    void imprime() {
        gerenciaCTe({9201}, [&](TF_eDoc& f) {
            marcaCTe(f, 9201);
            f.previewAbastecimentoViagem(true);
        });
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 5")), 0);
    }
    static QString aviso() { return QStringLiteral("Não foi Encontrado Dados para a Impressão!"); }

    QList<OrdensImpressas> impressos;
    ImpressoraFn impressoraAntes;
};

TEST_F(Abastecimento, EachOrderOfTheTripWithItsStationVehicleDriverAndQuantityADividingLineUnderEveryOddOne) {
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    const OrdensImpressas& i = impressos[0];
    EXPECT_EQ(i.linhas, 2) << "under the first and the third orders";
    for (const char* esperado : {"501", "502", "503", "150 LITROS", "COMPLETAR O TANQUE", "80 LITROS", "Auto Posto Rodovia Ltda", "Ourinhos - SP",
                                 "FRG4C21", "José Aparecido Motorista", "529.982.247-25", "Óleo diesel S10", "Marcos Gerente Frota",
                                 "ORDEM DE ABASTECIMENTO"})
        EXPECT_TRUE(i.textos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << i.textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(i.textos.count(QStringLiteral("ORDEM DE ABASTECIMENTO")), 3);
    EXPECT_EQ(i.textos.count(QStringLiteral("Observação:")), 3) << "the blank for the station's notes on every order";
    EXPECT_LT(i.textos.indexOf(QStringLiteral("501")), i.textos.indexOf(QStringLiteral("503")));
}

TEST_F(Abastecimento, CancelledOrUsedOrdersAreLeftOutAndNothingLeftWarns) {
    sql(QStringLiteral("UPDATE palun_fis.cte_viagem_abastecimento SET data_cancelamento = TRUNC(SYSDATE) WHERE id_cte_viagem_abastecimento = 9761"));
    sql(QStringLiteral("UPDATE palun_fis.cte_viagem_abastecimento SET usuario_cancelamento = 'COMPRAS' WHERE id_cte_viagem_abastecimento = 9762"));
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].textos.count(QStringLiteral("ORDEM DE ABASTECIMENTO")), 1);
    EXPECT_EQ(impressos[0].linhas, 1);
    sql(QStringLiteral("UPDATE palun_fis.cte_viagem_abastecimento SET sequencial_nota_entrada = 1 WHERE id_cte_viagem_abastecimento = 9763"));
    impressos.clear();
    dialogs().expect(aviso());
    imprime();
    EXPECT_TRUE(impressos.isEmpty());
}

TEST_F(Abastecimento, ACTeTypedByHandHasNoReport) {
    for (const char* caso : {"UPDATE palun_fis.categoria_cte SET documento_emitido_fora_sistema = 1 WHERE id_categoria_cte = 1",
                             "UPDATE palun_fis.cte SET documento_manual = 1 WHERE id_cte = 9201"}) {
        SCOPED_TRACE(caso);
        sql(QStringLiteral("UPDATE palun_fis.categoria_cte SET documento_emitido_fora_sistema = 0"));
        sql(QStringLiteral("UPDATE palun_fis.cte SET documento_manual = 0 WHERE id_cte = 9201"));
        sql(QString::fromUtf8(caso));
        dialogs().expect(aviso());
        imprime();
        EXPECT_TRUE(impressos.isEmpty());
    }
}

TEST_F(Abastecimento, TheTripOfTheCTesOrderLinkComesBeforeItsOwnTrip) {
    sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem (id_cte_viagem, codigo_empresa, descricao, placa_veiculo) VALUES (9764, 1, 'Outra viagem', 'FRG4C21')"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem) VALUES (9764, 9764)"));
    ordem(9764, 504, 9764, 40, 0);
    sql(QStringLiteral("UPDATE palun_fis.cte SET id_cte_viagem_pedido = 9764 WHERE id_cte = 9201"));
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].textos.count(QStringLiteral("ORDEM DE ABASTECIMENTO")), 1);
    EXPECT_TRUE(impressos[0].textos.contains(QStringLiteral("40 LITROS")));
    EXPECT_FALSE(impressos[0].textos.contains(QStringLiteral("501")));
}

}  // namespace
