// Freight letters of an authorised CT-e printed from the manager's CT-e tab: the first print
// recorded, the reprint rule by the user's right and the draft box, the texts by CIOT and carrier,
// and one purchase invoice per letter however often the letters print.
#include "GerenciadorEDoc.h"
#include "frame/U_DocumentosCTe.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

namespace {

// What one print of the letters showed.
struct Impresso {
    // Row count of the letters' pipeline, so two letters give 2 whatever the number of copies on
    // paper.
    int linhas = 0;
    bool semValor = false;
    // Text lines of ppMemo1. The tests check its first line and its last, which changes with the
    // CIOT.
    QStringList memo;
    QString titulo, saldo;
    // One number per pipeline row, in row order. It is a list, so two letters with the same number
    // stay as two entries.
    QList<qint64> numeros;
    bool tituloVisivel = true, logoVisivel = true;
    QMap<QString, QString> campos;  // the first letter's columns as text
};

// Puts two letters, 26001 and 26002, on CT-e 9201 and swaps the printer for a function that reads
// the report into an Impresso. A test calls imprime() and then compares impressos with the counts
// of emission records and purchase invoices in the database.
class CartaFrete : public GerenciadorEDoc {
protected:
    // The base set-up has to run first, because the statements below need its database and change
    // CT-e 9201, which is not inserted here.
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // The carrier that receives the letters. SituacaoDoCTeEFrotaPropria changes this CNPJ to
        // turn the same carrier into the company's own fleet.
        sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (26001, 'Transportes Serra Azul Ltda', 'J', '99888777000166')"));
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem (id_cte_viagem, descricao, subcontratacao, subcontratado_id_entidade) VALUES (26001, 'Viagem 1', 1, 26001)"));
        // The CT-e is authorised, has no CIOT of its own and hangs on the subcontracted trip.
        // Tests that need another state change this row after SetUp.
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = 'A', registro_ciot = NULL, id_cte_viagem = 26001 WHERE id_cte = 9201"));
        // Both letters belong to the same CT-e and are worth 850 each, the amount from which the
        // balances in later tests are worked out.
        for (int letra : {26001, 26002})
            sql(QStringLiteral("INSERT INTO palun_fis.cte_carta_frete (sequencial_carta_frete, id_cte, valor_subcontratacao) VALUES (:1, 9201, 850)"), {letra});
        // DefineImpressora hands back the printer that was in place, kept so that TearDown can
        // restore it. The new one captures this, so it must not stay installed after the fixture
        // is gone.
        impressoraAntes = DefineImpressora([this](report::Report& r) {
            // The report is generated before anything is read, so that the captions, visibility
            // and memo lines recorded below are those it has after generation.
            r.generate();
            Impresso i;
            db::DataSet* cartas = r.findPipeline(QStringLiteral("ppBDECartaFrete"));
            i.linhas = cartas->RecordCount();
            // This walk leaves the data set past its last row, which is why First() is called
            // again before the columns and the balance are read.
            for (cartas->First(); !cartas->Eof(); cartas->Next()) i.numeros << cartas->FieldByName(QStringLiteral("NUMERO_CARTA_FRETE")).AsInteger();
            cartas->First();
            // Names are stored in upper case, so the tests look columns up in upper case however
            // the data set spells them.
            for (int c = 0; c < cartas->FieldCount(); ++c) i.campos[cartas->Fields(c).FieldName().toUpper()] = cartas->Fields(c).AsString();
            i.saldo = cartas->FieldByName(QStringLiteral("SALDO_RECEBER")).AsString();
            i.semValor = r.find(QStringLiteral("pplblSemValor1"))->visible;
            i.memo = r.find<report::Memo>(QStringLiteral("ppMemo1"))->lines;
            i.titulo = r.find<report::Label>(QStringLiteral("pplblcontrato"))->caption;
            i.tituloVisivel = r.find(QStringLiteral("pplblcontrato"))->visible;
            i.logoVisivel = r.find(QStringLiteral("ppLogoEmpresa"))->visible;
            // One entry per report sent to the printer, not per letter: both letters arrive in a
            // single report, so a normal run adds one Impresso.
            impressos << i;
        });
    }
    void TearDown() override {
        // The earlier printer goes back before the base class tears down, which also drops the
        // lambda that points at this fixture.
        DefineImpressora(std::move(impressoraAntes));
        GerenciadorEDoc::TearDown();
    }
    // The letters of CT-e 9201 printed from its tab, then their purchase invoices, as the documents dialog does.
    // Ticks CT-e 9201 alone on the CT-e tab, as its check box does.
    static void marca9201(TF_eDoc& f) { marcaCTe(f, 9201); }
    // Runs the whole path in one session of the manager: tick, print, then purchase invoices. Each
    // call opens the manager anew, so calling it again in a test behaves like a later visit by the
    // user.
    void imprime() {
        gerenciaCTe({9201}, [&](TF_eDoc& f) {
            marca9201(f);
            // With true the letters go to the printer installed in SetUp; with false they open in
            // F_Preview, as PreviewDasCartas does.
            f.imprimeCartaFrete(true);
            // Called whether or not a letter was printed. The refused reprint relies on this:
            // nothing prints, yet the invoices are still looked at and must not grow in number.
            f.geraNotaEntradaCartaFrete();
        });
    }
    // Counts emission records of the two test letters alone, so a row written for another letter,
    // such as 99999 in RegistroQueFalhaNaoImprime, does not disturb the result.
    int registros() { return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fis.cte_carta_frete_emissao WHERE sequencial_carta_frete IN (26001, 26002)")); }
    int notasEntrada() {
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_carta_frete IN (26001, 26002)"));
    }

    QList<Impresso> impressos;
    ImpressoraFn impressoraAntes;
};

TEST_F(CartaFrete, PrimeiraImpressaoRegistraCadaCarta) {
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].linhas, 2);
    // A first print is a valid letter, so the label that marks a copy without value must be
    // hidden.
    EXPECT_FALSE(impressos[0].semValor);
    EXPECT_EQ(registros(), 2);
    EXPECT_EQ(notasEntrada(), 2);
}

// The documents button hands the ticked CT-e to the dialog under key 16; a run of the dialog that
// printed no letter still leaves one purchase invoice per letter, never a second one.
TEST_F(CartaFrete, DocumentosSemCartaNaoDuplicaNotasDeEntrada) {
    imprime();
    ASSERT_EQ(notasEntrada(), 2);
    // The services are shared beyond this test, so the whole set is copied here and put back once
    // the two rounds are over.
    const TServicosDocumentosCTe antes = ServicosDocumentosCTe();
    QList<int> naChave16;
    // Stands in for the dialog and, at the moment it would open, counts the rows for CT-e 9201
    // under key 16. The count has to be taken here, while the selection is in place.
    ServicosDocumentosCTe().MostraDocumentos = [&] {
        naChave16 << banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 16 AND numero = 9201"));
    };
    // Two separate sessions. If the first left its key behind and the second added to it, the
    // second count would be 2 instead of 1.
    for (int vez = 0; vez < 2; ++vez)
        gerenciaCTe({9201}, [&](TF_eDoc& f) {
            marca9201(f);
            screen::click(f.btnDocumentos);
        });
    ServicosDocumentosCTe() = antes;
    EXPECT_EQ(naChave16, (QList<int>{1, 1}));
    EXPECT_EQ(notasEntrada(), 2);
}

// A reprint by the user's right and the answer to the question.
TEST_F(CartaFrete, ReimpressaoPeloDireitoDoUsuario) {
    // The last three columns are expectations: reports printed, whether the no-value label shows
    // (1 or 0), and emission records added. Records are added in one case alone, the reprint
    // confirmed with the draft box off; a draft or a print without the right adds none.
    const struct {
        const char* caso;
        bool direito;
        int resposta;  // 0: no question
        bool rascunho;
        int impressoes, semValor, novosRegistros;
    } casos[] = {
        {"sem direito", false, 0, false, 1, 1, 0},
        {"sim em rascunho", true, ui::mrYes, true, 1, 1, 0},
        {"sim sem rascunho", true, ui::mrYes, false, 1, 0, 2},
        {"não", true, ui::mrNo, true, 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Rights and emission records are wiped so that no case inherits the right or the extra
        // records of the one before it.
        sql(QStringLiteral("DELETE FROM palun_fis.parametros_usuario_2via"));
        sql(QStringLiteral("DELETE FROM palun_fis.cte_carta_frete_emissao"));
        // One emission record per letter makes both count as already printed. The single bound
        // value fills both uses of :1, so the record's id equals the letter's number.
        for (int letra : {26001, 26002})
            sql(QStringLiteral("INSERT INTO palun_fis.cte_carta_frete_emissao (id_cte_carta_frete_emissao, sequencial_carta_frete, usuario) "
                               "VALUES (:1, :1, 'COMPRAS')"),
                {letra});
        // The right to reprint is the presence of the user's row in this table; without it the
        // letters print as copies without value and no question is asked.
        if (c.direito) sql(QStringLiteral("INSERT INTO palun_fis.parametros_usuario_2via (usuario) VALUES ('COMPRAS')"));
        // Both letters carry the number 1101, so the question names it twice. The last argument is
        // the state in which the draft box is left when the question is answered.
        if (c.resposta) dialogs().expectCheck(QStringLiteral("Carta Frete  Nº [1101, 1101] já impressa."), ui::TModalResult(c.resposta), c.rascunho);
        impressos.clear();
        imprime();
        EXPECT_TRUE(dialogs().allAnswered());
        ASSERT_EQ(impressos.size(), c.impressoes);
        // After a "no" the list is empty, so there is no first print to look at.
        if (c.impressoes) {
            EXPECT_EQ(impressos[0].semValor, c.semValor == 1);
        }
        // Starts from the two records inserted above: a confirmed full reprint ends at 2 + 2 = 4,
        // the other cases stay at 2.
        EXPECT_EQ(registros(), 2 + c.novosRegistros);
        EXPECT_EQ(notasEntrada(), 2);  // one per letter, on the first run already
    }
    ASSERT_FALSE(dialogs().messages().isEmpty());
    EXPECT_EQ(dialogs().messages().front().caption, QStringLiteral("Reimpressão de Carta frete"));
}

// The texts of the letters by CIOT, and the carrier that takes the header off.
TEST_F(CartaFrete, TextosPeloCiotEPelaTransportadora) {
    // The two settings act separately. The carrier's setting hides the title in both of its cases,
    // but the logo disappears just when there is no CIOT as well; with a CIOT the logo stays.
    const struct {
        const char* caso;
        const char* ciot;
        int retiraCabecalho;
        const char* ultimaLinha;
        const char* titulo;
        bool tituloVisivel, cabecalhoVisivel;
    } casos[] = {
        {"com CIOT", "123", 0, "REGISTRO NO CIOT: 123", "CONTRATO DE TRANSPORTES", true, true},
        {"sem CIOT", "", 0, "PLACA E DADOS DO MOTORISTA", "CARTA FRETE", true, true},
        {"sem CIOT, transportadora sem cabeçalho", "", 1, "PLACA E DADOS DO MOTORISTA", "CARTA FRETE", false, false},
        {"com CIOT, transportadora sem cabeçalho", "123", 1, "REGISTRO NO CIOT: 123", "CONTRATO DE TRANSPORTES", false, true},
    };
    // The CT-e's issuer is a carrier; the parameters that name it hold the setting for the letters' header.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (26002, 'Expresso Emitente Ltda', 'J', '11444777000161')"));
    // Links the new entity to a carrier row, so that the CT-e's issuer can be matched to the
    // carrier named in company 1's parameters.
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social) VALUES (26002, 26002, 'Expresso Emitente Ltda')"));
    sql(QStringLiteral("UPDATE palun_fis.cte SET emitente_id_entidade = 26002 WHERE id_cte = 9201"));
    sql(QStringLiteral("UPDATE palun_ven.parametros SET sequencial_transportadora = 26002 WHERE codigo_empresa = 1"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Without emission records each case is a first print, so no reprint question interrupts
        // it.
        sql(QStringLiteral("DELETE FROM palun_fis.cte_carta_frete_emissao"));
        // The CIOT is set on the letters, not on the CT-e, whose own registro_ciot was cleared in
        // SetUp.
        sql(QStringLiteral("UPDATE palun_fis.cte_carta_frete SET registro_ciot = :1 WHERE id_cte = 9201"), {QString::fromLatin1(c.ciot)});
        sql(QStringLiteral("UPDATE palun_ven.parametros SET retirar_cabecalho_carta_frete = :1 WHERE codigo_empresa = 1"), {c.retiraCabecalho});
        // The carrier's own row is not where the setting lives.
        sql(QStringLiteral("UPDATE palun_ven.transportadora SET retirar_cabecalho_carta_frete = :1 WHERE sequencial_transportadora = 26002"),
            {1 - c.retiraCabecalho});
        impressos.clear();
        imprime();
        ASSERT_EQ(impressos.size(), 1);
        EXPECT_EQ(impressos[0].memo.value(0), QStringLiteral("A T E N Ç Ã O"));
        // value() returns an empty string for an index out of range, so an empty memo fails the
        // comparison instead of crashing.
        EXPECT_EQ(impressos[0].memo.value(impressos[0].memo.size() - 1), QString::fromUtf8(c.ultimaLinha));
        EXPECT_EQ(impressos[0].titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(impressos[0].tituloVisivel, c.tituloVisivel);
        EXPECT_EQ(impressos[0].logoVisivel, c.cabecalhoVisivel);
    }
}

// The letter's driver is the trip's first (with the licence and PIS of the employee), its
// vehicles the CT-e's first four with make, plate city and state, then dispatcher, receiver and cargo.
TEST_F(CartaFrete, MotoristaVeiculosExpedidorRecebedorECarga) {
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, rg_inscricao, fone, cidade, uf) "
                       "VALUES (26021, 'Paulo Roberto Dias', 'F', '52998224725', '123456789', '14991234567', 'Bauru', 'SP')"));
    // A second driver with neither licence nor PIS; if the wrong driver were chosen, the expected
    // values below would not match.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (26022, 'Segundo Motorista', 'F', '11144477735')"));
    sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade, numero_cnh, validade_cnh, numero_pis) "
                       "VALUES (26021, 'Paulo Roberto Dias', 26021, '04512378901', TO_DATE('30/06/2028', 'DD/MM/YYYY'), '12045678909')"));
    sql(QStringLiteral("INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (26022, 'Segundo Motorista', 26022)"));
    // The second driver is linked first but with the higher id, 26022 against 26021. The expected
    // driver is 26021, so the trip's first means the lowest id here, not the earliest insert.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_motorista (id_cte_viagem_motorista, id_cte_viagem, codigo_funcionario) VALUES (26022, 26001, 26022)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_motorista (id_cte_viagem_motorista, id_cte_viagem, codigo_funcionario) VALUES (26021, 26001, 26021)"));
    // Vehicles already on the CT-e are removed so that the five below alone fill the numbered
    // columns.
    sql(QStringLiteral("DELETE FROM palun_fis.cte_veiculo WHERE id_cte = 9201"));
    // The make is longer than its column shows: the expected VEICULO1_MARCA is the first 30
    // characters, including the space after "Ltda".
    sql(QStringLiteral("INSERT INTO palun_fis.marca_bem (id_marca_bem, codigo_marca_bem, descricao) VALUES (26001, 'VOLVO', 'Volvo do Brasil Veículos Ltda - Caminhões')"));
    sql(QStringLiteral("INSERT INTO palun_fis.bem (id_bem, codigo_bem, id_marca_bem) VALUES (26001, 26001, 26001)"));
    // Five vehicles for four places. Just the first has an asset with a make; the others bind
    // null, so their make column falls back to the description, as in "Reboque 2".
    for (int n = 1; n <= 5; ++n) {
        // A single arg(n) replaces both %1 marks: n = 1 gives ABC1D21 and n = 4 gives ABC4D24.
        sql(QStringLiteral("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, descricao, id_bem, cidade_placa, uf_placa) "
                           "VALUES (:1, :2, :3, :4, 'Marília', 'MG')"),
            {26000 + n, QStringLiteral("ABC%1D2%1").arg(n), QStringLiteral("Reboque %1").arg(n), n == 1 ? db::Variant(26001) : db::Variant()});
        // The state here is SP while the equipment says MG. The letter is expected to show MG, so
        // the plate's state comes from the equipment.
        sql(QStringLiteral("INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, codigo_equipamento, placa_veiculo, uf) VALUES (:1, 9201, :2, :3, 'SP')"),
            {26000 + n, QString::number(26000 + n), QStringLiteral("ABC%1D2%1").arg(n)});
    }
    sql(QStringLiteral("UPDATE palun_fis.cte SET expedidor_id_entidade = 9101, recebedor_id_entidade = 9102 WHERE id_cte = 9201"));
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    const QMap<QString, QString>& c = impressos[0].campos;
    const std::pair<const char*, const char*> esperados[] = {
        {"MOTORISTA_NOME", "Paulo Roberto Dias"}, {"MOTORISTA_CPF", "529.982.247-25"}, {"MOTORISTA_RG", "123456789"},
        {"MOTORISTA_FONE", "14991234567"}, {"MOTORISTA_CIDADE", "Bauru"}, {"MOTORISTA_UF", "SP"}, {"MOTORISTA_CNH", "04512378901"},
        {"MOTORISTA_VALIDADE_CNH", "30/06/2028"}, {"MOTORISTA_PIS", "12045678909"},
        {"VEICULO1_CODIGO", "26001"}, {"VEICULO1_PLACA", "ABC1D21"}, {"VEICULO1_MARCA", "Volvo do Brasil Veículos Ltda "},
        {"VEICULO1_CIDADE", "Marília"}, {"VEICULO1_UF", "MG"}, {"VEICULO2_MARCA", "Reboque 2"}, {"VEICULO4_PLACA", "ABC4D24"},
        {"PLACA_VEICULO", "ABC1D21"},
        {"EXPEDIDOR", "Frigorífico Vale do Paranapanema Ltda - Rodovia Raposo Tavares, km 572, S/N"},
        {"RECEBEDOR", "Supermercados Bom Preço Campinas Ltda - Avenida John Boyd Dunlop, 3900"},
        {"MEDIDA_CARGA", "PESO BRUTO"},
    };
    for (const auto& [campo, valor] : esperados) EXPECT_EQ(c.value(QLatin1String(campo)), QString::fromUtf8(valor)) << campo;
    // Compared as a number, with a decimal comma turned into a point first, so the test does not
    // depend on the separator in which the field renders.
    EXPECT_EQ(c.value(QStringLiteral("QUANTIDADE_CARGA")).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 14820.5);
    EXPECT_FALSE(c.contains(QStringLiteral("VEICULO5_PLACA")));
}

// A CT-e in contingency prints before its authorisation; one in typing in normal emission is
// named and skipped; the company's own fleet never gets a letter.
TEST_F(CartaFrete, SituacaoDoCTeEFrotaPropria) {
    // Form 5 is contingency and 1 is normal emission. The first two cases differ in nothing else,
    // so the form alone decides whether a CT-e in typing prints.
    const struct {
        const char* caso;
        const char* situacao;
        int forma;
        bool frotaPropria;
        int impressoes;
    } casos[] = {
        {"contingência em digitação", "D", 5, false, 1},
        {"normal em digitação", "D", 1, false, 0},
        {"frota própria", "A", 1, true, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        sql(QStringLiteral("DELETE FROM palun_fis.cte_carta_frete_emissao"));
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = :1, forma_emissao = :2 WHERE id_cte = 9201"), {QString::fromLatin1(c.situacao), c.forma});
        // The carrier's CNPJ is written in each case, so the own-fleet value never carries over to
        // another one.
        sql(QStringLiteral("UPDATE palun_ven.entidade SET cpf_cnpj = :1 WHERE id_entidade = 26001"),
            {c.frotaPropria ? QStringLiteral("11222333000181") : QStringLiteral("99888777000166")});
        // The warning is expected for the CT-e in typing under normal emission. The own-fleet case
        // expects no message at all: its letters are simply left out.
        if (c.forma == 1 && QLatin1String(c.situacao) == QLatin1String("D"))
            dialogs().expect(QStringLiteral("O CT-e 101 Não esta com situação Autorizada! Por favor Verifique."));
        impressos.clear();
        imprime();
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(impressos.size(), c.impressoes);
        EXPECT_EQ(registros(), c.impressoes ? 2 : 0);
    }
}

// The balance reads missing deductions as 0; a series with letters keeps the digits of the number.
TEST_F(CartaFrete, SaldoENumeroDaCarta) {
    // For letter 26001 the balance is 850 - 50 - 100 = 700. The remaining deductions are left
    // unset, and if they were not read as 0 the result would be lost.
    sql(QStringLiteral("UPDATE palun_fis.cte_carta_frete SET valor_inss = 50, valor_adiantamento = 100 WHERE sequencial_carta_frete = 26001"));
    // With series A1 and CT-e number 101 the letters still number 1101: the A drops out and the
    // digits stay.
    sql(QStringLiteral("UPDATE palun_fis.cte SET serie = 'A1' WHERE id_cte = 9201"));
    imprime();
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0].saldo, QStringLiteral("700,00"));
    EXPECT_EQ(impressos[0].numeros, (QList<qint64>{1101, 1101}));
}

// The letters of one run are recorded together: a failed record keeps none and prints nothing.
TEST_F(CartaFrete, RegistroQueFalhaNaoImprime) {
    // Taking a value from the sequence tells which ids come next. If it returns 50, the two
    // letters will ask for 51 and 52; the row inserted below already holds 52, so the first record
    // goes in and the second fails on the duplicate id.
    const qint64 proxima = db::selectValue(banco->conn(), QStringLiteral("SELECT palun_fis.sq_cte_carta_frete_emissao.NEXTVAL FROM dual")).toLongLong();
    sql(QStringLiteral("INSERT INTO palun_fis.cte_carta_frete_emissao (id_cte_carta_frete_emissao, sequencial_carta_frete, usuario) VALUES (:1, 99999, 'X')"),
        {proxima + 2});
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        marca9201(f);
        // The error must reach the caller, and the print button must be usable again afterwards,
        // so that the user can retry.
        EXPECT_ANY_THROW(f.imprimeCartaFrete(true));
        EXPECT_TRUE(f.btnImprime->isEnabled());
    });
    EXPECT_TRUE(impressos.isEmpty());
    // Zero rather than one: the first letter's record, which had gone in, is undone along with the
    // second.
    EXPECT_EQ(registros(), 0);
}

// The letters shown in the preview: three copies of each on its page, the balance on each.
TEST_F(CartaFrete, PreviewDasCartas) {
    // Both letters get the same deductions, so whichever comes on the first page shows 700,00.
    sql(QStringLiteral("UPDATE palun_fis.cte_carta_frete SET valor_inss = 50, valor_adiantamento = 100 WHERE id_cte = 9201"));
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        marca9201(f);
        // The handler is registered before the call that opens the preview, because it runs while
        // imprimeCartaFrete is still waiting for the form to close.
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            const report::Document& doc = static_cast<TF_Preview&>(p).ppViewer1->document();
            ASSERT_GE(doc.pageCount(), 1);
            // Texts are taken from the first page alone, so a count of 3 means three copies of one
            // letter on that page, not three letters.
            const QStringList textos = doc.pages.at(0).texts();
            EXPECT_EQ(int(textos.count(QStringLiteral("SALDO A RECEBER"))), 3);
            EXPECT_EQ(int(textos.count(QStringLiteral("700,00"))), 3);
            screen::snapshot(&p, QStringLiteral("edoc_carta_frete"));
            p.setModalResult(ui::mrOk);
        });
        f.imprimeCartaFrete(false);
    });
    EXPECT_TRUE(modal().allRun());
    // Showing the letters in the preview records them just as printing does, so a later print
    // would count as a reprint.
    EXPECT_EQ(registros(), 2);
}

}  // namespace
