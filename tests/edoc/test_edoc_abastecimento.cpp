// The trip fuel report of the manager's CT-e tab: the orders of the CT-e's trip still to be used,
// two a sheet with a dividing line under the first, the trip through the CT-e's order link first,
// the trip's issuer, vehicle and first driver; nothing for CT-e of categories typed by hand.
#include "GerenciadorEDoc.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

// What one print of the report showed.
struct OrdensImpressas {
    // Dividing lines are summed over the pages, so the count is for the whole print and does not
    // depend on which sheet a line falls on.
    int paginas = 0, linhas = 0;
    // Texts of the pages joined in page order, which lets a test count a heading once per order
    // and compare positions to check the printing sequence.
    QStringList textos;
    QList<QMap<QString, QString>> linhasDados;  // the query's rows, columns as text
    // Filled in the same loop as linhasDados, so index n in both lists is the same row.
    QList<QDateTime> datas;                      // their DATA
};

// Seeds one trip with three open orders and swaps the program's printer for a handler that records
// what would be printed. A test adjusts the rows with sql(), calls imprime() and reads impressos;
// a print that never reaches the printer leaves that list as it was.
class Abastecimento : public GerenciadorEDoc {
protected:
    // The base set up has to run first: trip 9301 and CT-e 9201 are used here but not inserted
    // here, and the UPDATE of the trip below would otherwise change no row.
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // Trip 9301 of CT-e 9201: its driver, the vehicle's fuel, the station and three orders still to be used (the test's own).
        sql(QStringLiteral("DELETE FROM palun_fis.cte_viagem_abastecimento WHERE id_cte_viagem = 9301"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (9761, 'José Aparecido Motorista', 'F', '52998224725')"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (9762, 'Marcos Gerente Frota', 'F', '11144477735')"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (9765, 'Segundo Motorista', 'F', '39053344705')"));
        // The trip's drivers: the lowest row first, whatever the order of the employees.
        sql(QStringLiteral("DELETE FROM palun_fis.cte_viagem_motorista WHERE id_cte_viagem = 9301"));
        // Employee 9761 gets the lower link row and employee 9760 the higher one, which is also
        // inserted first. Choosing the driver by employee code or by insertion order would give
        // Segundo Motorista, while choosing by link row gives José.
        sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (9761, 'José Aparecido', 9761)"));
        sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (9760, 'Segundo', 9765)"));
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_motorista (id_cte_viagem_motorista, id_cte_viagem, codigo_funcionario) VALUES (9762, 9301, 9760)"));
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_motorista (id_cte_viagem_motorista, id_cte_viagem, codigo_funcionario) VALUES (9761, 9301, 9761)"));
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida) VALUES (9761, 'Óleo diesel S10', 'CO', 'L')"));
        // The trip's vehicle by its code; another equipment with the same plate is not it.
        sql(QStringLiteral("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, codigo_material_combustivel) VALUES (9761, 'FRG4C21', 9761)"));
        // This one has no fuel, so a join by plate would double the orders or lose the fuel
        // description.
        sql(QStringLiteral("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa) VALUES (9762, 'FRG4C21')"));
        // The trip's issuer, not the CT-e's.
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, inscricao_estadual, endereco, numero, bairro, "
                           "cidade, uf, fone) VALUES (9764, 'Transportes da Viagem Ltda', 'J', '45723174000110', '562112937110', 'Rua das Flores', "
                           "'12', 'Centro', 'Assis', 'SP', '1833221100')"));
        sql(QStringLiteral("UPDATE palun_fis.cte_viagem SET codigo_veiculo = 9761, id_emitente = 9764 WHERE id_cte_viagem = 9301"));
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (9763, 'Auto Posto Rodovia Ltda', 'J', '45723174000110')"));
        // The city and state sit on the supplier row alone; the station's entidade row above has
        // neither, so "Ourinhos - SP" has to be read from here.
        sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cidade, uf) "
                           "VALUES (9761, 9763, 'Auto Posto Rodovia Ltda', 'Ourinhos', 'SP')"));
        // Orders 501 and 503 have litres and print as "150 LITROS" and "80 LITROS"; 502 has zero
        // litres with the fill-up flag and prints as "COMPLETAR O TANQUE".
        ordem(9761, 501, 9301, 150, 0);
        ordem(9762, 502, 9301, 0, 1);
        ordem(9763, 503, 9301, 80, 0);
        // DefineImpressora hands back the handler it replaces, kept for TearDown. The new one
        // captures this fixture, so it must not stay installed after the test ends.
        impressoraAntes = DefineImpressora([this](report::Report& r) {
            const report::Document d = r.generate();
            OrdensImpressas i;
            i.paginas = d.pageCount();
            for (const report::Page& p : d.pages) {
                i.linhas += static_cast<int>(p.itemsOf(QStringLiteral("ppLinhaDivisoria")).size());
                i.textos << p.texts();
            }
            // The rows are read from the report's own pipeline after it was generated, so they are
            // the data behind the recorded pages; First() rewinds before the walk.
            db::DataSet* dados = r.findPipeline(QStringLiteral("ppDBAbastecimento"));
            for (dados->First(); !dados->Eof(); dados->Next()) {
                // Column names are stored in upper case, so the lookups in the tests do not depend
                // on the case the query returns.
                QMap<QString, QString> linha;
                for (int c = 0; c < dados->FieldCount(); ++c) linha[dados->Fields(c).FieldName().toUpper()] = dados->Fields(c).AsString();
                i.linhasDados << linha;
                // DATA is also kept as a date and time, because the text in the map would tie the
                // comparison to a format.
                i.datas << dados->FieldByName(QStringLiteral("DATA")).AsDateTime().toDateTime();
            }
            impressos << i;
        });
    }
    // The former printer goes back before the base tears down, so nothing can call the handler of
    // a fixture being dismantled.
    void TearDown() override {
        DefineImpressora(std::move(impressoraAntes));
        GerenciadorEDoc::TearDown();
    }
    // Adds an open order, with no cancellation and no entry note. Supplier 9761 and manager 9762
    // are fixed, so their rows must exist before the call. The row id and the printed order code
    // differ on purpose in the callers: row 9761 is order 501.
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
        // Checked after each print, including those that end in the warning: no row may stay
        // behind in clausula_in under key 5.
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 5")), 0);
    }
    // A test that awaits this warning must register it with dialogs().expect() before calling
    // imprime(), since the dialog opens during the print.
    static QString aviso() { return QStringLiteral("Não foi Encontrado Dados para a Impressão!"); }

    // One entry per print, in order; a test that prints twice has to clear it in between.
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
    // indexOf gives -1 for a missing text, which would pass this comparison if 501 were absent;
    // the loop above is what proves that both codes are there.
    EXPECT_LT(i.textos.indexOf(QStringLiteral("501")), i.textos.indexOf(QStringLiteral("503")));
}

// Every column of the report's query, against the rows seeded above.
TEST_F(Abastecimento, TheQuerysColumnsComeFromTheTripsIssuerStationVehicleAndFirstDriver) {
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    const auto& linhas = impressos[0].linhasDados;
    // An ASSERT, because rows 0 to 2 are indexed below and a shorter list would be read out of
    // bounds.
    ASSERT_EQ(linhas.size(), 3);
    // Raw columns are checked beside the ones the report composes from them: the CNPJ
    // 45723174000110 comes back in P_CNPJ_INSCRICAO_EMITENTE as 45.723.174/0001-10, joined to the
    // state registration.
    const std::pair<const char*, const char*> esperados[] = {
        {"RAZAO_SOCIAL_EMITENTE", "Transportes da Viagem Ltda"}, {"CNPJ_EMITENTE", "45723174000110"}, {"INSCRICAO_EMITENTE", "562112937110"},
        {"LOGRADOURO_EMITENTE", "Rua das Flores"}, {"NUMERO_EMITENTE", "12"}, {"BAIRRO_EMITENTE", "Centro"}, {"CIDADE_EMITENTE", "Assis"},
        {"UF_EMITENTE", "SP"}, {"FONE_EMITENTE", "1833221100"}, {"TIPO_EMITENTE", "J"},
        {"RAZAO_SOCIAL_FORNECEDOR", "Auto Posto Rodovia Ltda"}, {"CIDADE_FORNECEDOR", "Ourinhos"}, {"UF_FORNECEDOR", "SP"},
        {"CIDADE_UF_FORNECEDOR", "Ourinhos - SP"}, {"NUMERO_PLACA", "FRG4C21"}, {"DESCRICAO_COMBUSTIVEL", "Óleo diesel S10"},
        {"NOME_MOTORISTA", "José Aparecido Motorista"}, {"CPF_MOTORISTA", "529.982.247-25"}, {"CODIGO_ORDEM_ABASTECIMENTO", "501"},
        {"QUANTIDADE", "150 LITROS"}, {"NOME_GERENTE", "Marcos Gerente Frota"},
        {"P_CNPJ_INSCRICAO_EMITENTE", "CNPJ: 45.723.174/0001-10 Insc. Estadual: 562112937110"},
        {"P_ENDERECO_EMITENTE", "Rua das Flores, 12, Centro, Assis - SP."}, {"P_FONE_EMITENTE", "Fone: 1833221100"},
        {"DESC_CPF_MOTORISTA", "CPF: 529.982.247-25"}, {"DESC_NOME_MOTORISTA", "Motorista: José Aparecido Motorista"}, {"PAG_PAR_IMPAR", "1"},
    };
    // A column missing from the query yields an empty string, so it fails here under its own name
    // instead of stopping the test.
    for (const auto& [campo, valor] : esperados) EXPECT_EQ(linhas[0].value(QLatin1String(campo)), QString::fromUtf8(valor)) << campo;
    // The flag alternates 1, 0, 1 over the three orders, matching the dividing lines under the
    // first and third.
    EXPECT_EQ(linhas[1].value(QStringLiteral("PAG_PAR_IMPAR")), QStringLiteral("0"));
    EXPECT_EQ(linhas[1].value(QStringLiteral("QUANTIDADE")), QStringLiteral("COMPLETAR O TANQUE"));
    EXPECT_EQ(linhas[2].value(QStringLiteral("PAG_PAR_IMPAR")), QStringLiteral("1"));
    // The server's date and time, printed as the day.
    const QDate hoje = core::VarToDateTime(db::selectValue(banco->conn(), QStringLiteral("SELECT SYSDATE FROM dual"))).toDate();
    // value(0) gives an invalid date when no row was recorded, so the comparison fails without an
    // index error.
    EXPECT_EQ(impressos[0].datas.value(0).date(), hoje);
    EXPECT_TRUE(impressos[0].textos.contains(hoje.toString(QStringLiteral("dd/MM/yyyy")))) << impressos[0].textos.join(QLatin1Char('|')).toStdString();
}

// The two cancelled orders differ in how they are marked: 501 has just the cancellation date and
// 502 just the user, so either column alone must leave an order out. Order 503 remains until an
// entry note marks it as used.
TEST_F(Abastecimento, CancelledOrUsedOrdersAreLeftOutAndNothingLeftWarns) {
    sql(QStringLiteral("UPDATE palun_fis.cte_viagem_abastecimento SET data_cancelamento = TRUNC(SYSDATE) WHERE id_cte_viagem_abastecimento = 9761"));
    sql(QStringLiteral("UPDATE palun_fis.cte_viagem_abastecimento SET usuario_cancelamento = 'COMPRAS' WHERE id_cte_viagem_abastecimento = 9762"));
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].textos.count(QStringLiteral("ORDEM DE ABASTECIMENTO")), 1);
    // Order 503 is now first on its sheet, so it still has the dividing line under it.
    EXPECT_EQ(impressos[0].linhas, 1);
    sql(QStringLiteral("UPDATE palun_fis.cte_viagem_abastecimento SET sequencial_nota_entrada = 1 WHERE id_cte_viagem_abastecimento = 9763"));
    // Without this the first print would still be in the list and the isEmpty() check below could
    // not speak for the second.
    impressos.clear();
    dialogs().expect(aviso());
    imprime();
    EXPECT_TRUE(impressos.isEmpty());
}

// The three seeded orders are still open, so the category's flag alone accounts for the warning.
TEST_F(Abastecimento, ACTeOfACategoryTypedByHandHasNoReport) {
    sql(QStringLiteral("UPDATE palun_fis.categoria_cte SET documento_manual = 1 WHERE id_categoria_cte = 1"));
    dialogs().expect(aviso());
    imprime();
    EXPECT_TRUE(impressos.isEmpty());
}

// Both trips have open orders here: 501 to 503 on trip 9301 and 504 on trip 9764. A single heading
// with "40 LITROS" and no 501 shows that the linked trip replaces the CT-e's own and is not added
// to it.
TEST_F(Abastecimento, TheTripOfTheCTesOrderLinkComesBeforeItsOwnTrip) {
    sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem (id_cte_viagem, codigo_empresa, descricao, placa_veiculo) VALUES (9764, 1, 'Outra viagem', 'FRG4C21')"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem) VALUES (9764, 9764)"));
    ordem(9764, 504, 9764, 40, 0);
    // The CT-e's own trip is left untouched, so the result depends on which of the two the query
    // prefers.
    sql(QStringLiteral("UPDATE palun_fis.cte SET id_cte_viagem_pedido = 9764 WHERE id_cte = 9201"));
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].textos.count(QStringLiteral("ORDEM DE ABASTECIMENTO")), 1);
    EXPECT_TRUE(impressos[0].textos.contains(QStringLiteral("40 LITROS")));
    EXPECT_FALSE(impressos[0].textos.contains(QStringLiteral("501")));
}

}  // namespace
