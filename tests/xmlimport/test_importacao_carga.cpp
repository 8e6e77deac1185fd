// Loading real NF-e 4.00 and CT-e 3.00 documents into the import form, headless: the header,
// the sender, the transport, the titles of the document and the referenced documents.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "xmlimport/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "tests/support/CasosParcelasFrete.h"
#include "tests/support/NotasEntrada.h"

namespace {

using namespace testing_importacao;

// One row of the form's title table reduced to three values that a test can list by hand. The
// defaulted equality compares valor as an exact double, so an expected amount must be the very
// number the form computes, with no rounding residue left over. A missing due date is carried as
// an empty text.
struct Titulo {
    QString numero, vencimento;
    double valor;
    bool operator==(const Titulo&) const = default;
};
// GoogleTest finds this function through the type's namespace and uses it when a comparison of
// titles fails. The failure then reads as number, due date and value instead of a dump of the
// object's bytes.
void PrintTo(const Titulo& t, std::ostream* os) { *os << t.numero.toStdString() << ' ' << t.vencimento.toStdString() << ' ' << t.valor; }

// Copies the rows in the table's present order, so comparing the result also checks that order. It
// moves the table's own cursor and leaves it past the last row: a caller that reads fields
// afterwards must call First or Locate, as the tests here do.
std::vector<Titulo> titulos(db::MemTable& t) {
    std::vector<Titulo> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back({t.FieldByName(QStringLiteral("NumeroDuplicata")).AsString(),
                       t.FieldByName(QStringLiteral("DataVencimento")).IsNull()
                           ? QString()
                           : t.FieldByName(QStringLiteral("DataVencimento")).AsDateTime().toDate().toString(QStringLiteral("dd/MM/yyyy")),
                       t.FieldByName(QStringLiteral("Valor")).AsFloat()});
    return out;
}

// What one document must give after loading. The two lists are compared position by position with
// the form's members in the order named beside them, so a value added here needs its counterpart
// at the same place in the matching assertion.
struct NfeReal {
    const char* arquivo;
    const char* emitente;
    QStringList cabecalho;   // ChaveAcessoNFe, NumeroNota, Serie, Especie, DataEmissao, ValorTotal, TotalProdutos
    QStringList transporte;  // PesoBruto, EspVol, PesoLiquido, PlacaTransporte, UFTransportadora
    std::vector<Titulo> titulos;
};

// Adds nothing to the fixture. The separate type gives these tests a suite name of their own in
// the runner's report and filter.
class CargaImportacao : public ImportacaoXML {};

// Runs five documents through one fixture, creating, checking and freeing a form for each.
// Suppliers stay registered from one round to the next, which is why the loop remembers the codes
// it has handed out.
TEST_F(CargaImportacao, EveryNfe400FixtureLoadsItsHeaderTransportAndTitles) {
    // The rows differ where loading could slip. Four expected keys keep the prefix NFe and the
    // fifth has none, so normalising the key would break a case. The fourth has one title of
    // 19104.00 under a total of 19606.03, so the title's value is the document's own and not the
    // header's. The fifth has no titles, and its list must come out empty.
    const NfeReal casos[] = {
        {"26180875335849000115550010000016871192213331-nfe.xml", "75335849000115",
         {"NFe26180875335849000115550010000016871192213331", "1687", "1", "55", "16/08/2018", "5780.00", "5780.00"},
         {"", "CAIXA DE PAPELÃO", "", "", "PE"},
         {{"001", "25/09/2018", 2890.00}, {"002", "04/11/2018", 2890.00}}},
        {"35180834128745000152550010000474281920007498-nfe.xml", "34128745000152",
         {"NFe35180834128745000152550010000474281920007498", "47428", "1", "55", "07/08/2018", "347.28", "294.64"},
         {"6.970", "", "6.970", "", "SP"},
         {{"47428/1", "24/08/2018", 347.28}}},  // nDup cut to the title number's 7 characters
        {"35180834128745000152550010000476861118934859-nfe.xml", "34128745000152",
         {"NFe35180834128745000152550010000476861118934859", "47686", "1", "55", "17/08/2018", "3251.92", "3115.23"},
         {"198.700", "", "198.700", "", "SP"},
         {{"001", "19/09/2018", 3251.92}}},
        {"42211275277525000178550030000276771368212013-procNFe.xml", "75277525000178",
         {"NFe42211275277525000178550030000276771368212013", "27677", "3", "55", "15/12/2021", "19606.03", "18794.12"},
         {"360.000", "VOLUME", "360.000", "", "SC"},
         {{"001", "15/12/2021", 19104.00}}},
        {"NFe35200159594315000157550010000000012062777161.xml", "59594315000157",
         {"35200159594315000157550010000000012062777161", "1", "1", "55", "01/01/2020", "14.00", "14.00"},
         {"", "", "", "", ""},
         {}},
    };
    QMap<QString, double> codigos;  // two documents come from the same supplier
    for (const NfeReal& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QString emitente = QLatin1String(c.emitente);
        if (!codigos.contains(emitente)) {
            // The right side of an assignment is evaluated first, so size() does not yet count the
            // new entry: the first supplier gets 9001 and the second 9002. The second and third
            // documents share a CNPJ and therefore both expect 9002.
            codigos[emitente] = 9001 + codigos.size();
            fornecedor(codigos[emitente], emitente, QStringLiteral("Fornecedor %1").arg(codigos[emitente]), QStringLiteral("PR"));
        }
        const double codigo = codigos[emitente];
        // The sample published without its protocol gets one: only an authorised document is read.
        auto& f = cria(envelopado("nfe400", c.arquivo), QStringLiteral("NFE"));
        // Checked before CarregaDadosNotaFiscal because binding the document already fills it. The
        // loading needs this CNPJ to find the sender when the caller gives no supplier code.
        EXPECT_EQ(f.CNPJEmitente, QLatin1String(c.emitente));
        f.CarregaDadosNotaFiscal();
        // The outer parentheses are needed: the preprocessor would otherwise take the commas
        // inside the braces for further macro arguments.
        EXPECT_EQ((QStringList{f.ChaveAcessoNFe, f.NumeroNota, f.Serie, f.Especie, f.DataEmissao, f.ValorTotal, f.TotalProdutos}),
                  c.cabecalho);
        EXPECT_EQ((QStringList{f.PesoBruto, f.EspVol, f.PesoLiquido, f.PlacaTransporte, f.UFTransportadora}), c.transporte);
        EXPECT_EQ(f.codFornec, codigo);
        EXPECT_EQ(f.IdEntidade, codigo);
        // PR is the state given to fornecedor above, not one the documents name as the sender's:
        // the first key starts with the code of Pernambuco. The value must therefore come from the
        // register.
        EXPECT_EQ(f.UF, QStringLiteral("PR"));
        EXPECT_EQ(f.UfDestinatario, QStringLiteral("SP"));
        EXPECT_EQ(f.L_Documento->Caption(), c.cabecalho[1]);
        // Shown as the screen writes amounts.
        const QMap<QString, QString> exibido{{"5780.00", "5.780,00"}, {"347.28", "347,28"}, {"3251.92", "3.251,92"},
                                             {"19606.03", "19.606,03"}, {"14.00", "14,00"}};
        // A total missing from the map gives an empty text and fails here, so a new document in
        // the table needs its formatted amount added above. The caption carries a dot for
        // thousands and a comma for decimals, as in 5.780,00, while ValorTotal keeps the
        // document's 5780.00.
        EXPECT_EQ(f.L_Valor->Caption(), exibido.value(c.cabecalho[5]));
        EXPECT_EQ(f.L_Remetente->Caption(), QStringLiteral("Fornecedor %1").arg(codigo));
        EXPECT_EQ(f.nValotTotalNF, c.cabecalho[5].toDouble());
        EXPECT_EQ(titulos(*f.RxMTitulos), c.titulos);
        EXPECT_TRUE(f.RxMemoryData->IsEmpty());  // the lines wait for the category
        EXPECT_TRUE(f.RxMemoryDocRelacionados->IsEmpty());
        EXPECT_FALSE(f.edt_DataEmi->isEnabled());
        EXPECT_EQ(f.edt_DataEmi->Text(), c.cabecalho[4]);
        EXPECT_TRUE(f.Confere);
        EXPECT_EQ(f.TipoDocumentoXML, QStringLiteral("NFe"));
        // The form goes before the next round creates another. Clearing the fixture's pointer as
        // well keeps later code that tests it from using a freed object.
        ui::Free(form);
        form = nullptr;
    }
}

TEST_F(CargaImportacao, TheLastVolumeWinsAndTheSenderIsFoundByTheCallersCode) {
    fornecedor(9001, QStringLiteral("75335849000115"), QStringLiteral("Ortopedia Recife"), QStringLiteral("PE"), 1);
    // This supplier's CNPJ differs from the document's sender, so the register can only lead to
    // 9002 through the code the caller sets. A look-up by CNPJ would find 9001 and show another
    // name.
    fornecedor(9002, QStringLiteral("00000000000000"), QStringLiteral("Outro cadastro"), QStringLiteral("PE"));
    // The document's own volume has the kind CAIXA DE PAPELÃO and no weights. With a second one
    // added, the form must show PALETE, 13.000 and 12.500: the values of the last volume replace
    // the earlier ones and are neither summed nor joined.
    const QByteArray xml = inserido(documento("nfe400", "26180875335849000115550010000016871192213331-nfe.xml"), "</vol>",
                                    "<vol><qVol>2</qVol><esp>PALETE</esp><pesoL>12.500</pesoL><pesoB>13.000</pesoB></vol>");
    auto& f = cria(xml, QStringLiteral("NFE"));
    f.codigo_fornecedor = 9002;  // the caller resolved the supplier: no look-up by CNPJ
    f.CarregaDadosNotaFiscal();
    EXPECT_EQ((QStringList{f.PesoBruto, f.EspVol, f.PesoLiquido}), (QStringList{"13.000", "PALETE", "12.500"}));
    EXPECT_EQ(f.L_Remetente->Caption(), QStringLiteral("Outro cadastro"));
    EXPECT_EQ(f.codFornec, 9002);
    // Supplier 9001 was registered with a trailing 1 and 9002 without it. The CT-e test below
    // shows that 1 is read back as 2, so the 0 here confirms that the record of 9002 was the one
    // used.
    EXPECT_EQ(f.EnquadramentoFornecedor, 0);
}

// No supplier is registered, so the look-up of the sender fails. The number being filled and the
// titles being empty afterwards fix the order of the loading: header, then sender, then titles.
TEST_F(CargaImportacao, AnUnknownSenderStopsTheLoadingAfterTheHeader) {
    auto& f = cria(documento("nfe400", "26180875335849000115550010000016871192213331-nfe.xml"), QStringLiteral("NFE"));
    try {
        f.CarregaDadosNotaFiscal();
        // Reached when nothing was thrown. Without it the test would pass silently if the loading
        // stopped refusing an unknown sender.
        ADD_FAILURE() << "loaded without an entity";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Entidade não cadastrada"));
    }
    EXPECT_EQ(f.NumeroNota, QStringLiteral("1687"));
    EXPECT_TRUE(f.RxMTitulos->IsEmpty());
}

TEST_F(CargaImportacao, Cte300WrappedInItsEnvelope) {
    fornecedor(9001, QStringLiteral("78408960000182"), QStringLiteral("Kerber e Cia"), QStringLiteral("SC"), 1);
    // A purchase invoice of the company holds the first transported NF-e.
    const QString chaveNota = QStringLiteral("41120181639791000104550010000012341000012345");
    testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = 1234, .serie = QStringLiteral("1"), .chave = chaveNota});
    QByteArray xml = cte300();
    // Two transported documents are named by their keys alone. The first key has a purchase
    // invoice stored under it and the second has none, so one row takes its data from the database
    // and the other from the key itself.
    xml = inserido(xml, "</infCarga>",
                   "<infDoc><infNFe><chave>41120181639791000104550010000012341000012345</chave></infNFe>"
                   "<infNFe><chave>41120181639791000104550020000056781000056780</chave></infNFe></infDoc>");
    // Two instalments of 1150.00 make up the 2300.00 of the service. Both carry the invoice number
    // 4 once loaded, although the document numbers them 1 and 2.
    xml = inserido(xml, "</infModal>",
                   "<cobr><fat><nFat>4</nFat><vOrig>2300.00</vOrig><vLiq>2300.00</vLiq></fat>"
                   "<dup><nDup>1</nDup><dVenc>2012-02-06</dVenc><vDup>1150.00</vDup></dup>"
                   "<dup><nDup>2</nDup><dVenc>2012-03-06</dVenc><vDup>1150.00</vDup></dup></cobr>");
    // The infCte built above is put in its envelope under the same key that the assertions expect
    // back.
    auto& f = cria(cteProc(xml, kChaveCte300), QStringLiteral("CTE"));
    EXPECT_EQ(f.CNPJEmitente, QStringLiteral("78408960000182"));
    EXPECT_EQ(f.CNPJDestinatario, QStringLiteral("81639791000104"));
    f.CarregaDadosNotaFiscal();
    EXPECT_EQ(f.TipoDocumentoXML, QStringLiteral("CTe"));
    EXPECT_EQ(f.ChaveAcessoNFe, QLatin1String(kChaveCte300));  // the Id without "CTe"
    EXPECT_EQ((QStringList{f.NumeroNota, f.Serie, f.Especie, f.DataEmissao, f.ValorTotal, f.valorServico}),
              (QStringList{"4", "1", "57", "06/01/2012", "2300.00", "2300.00"}));
    EXPECT_EQ((QStringList{f.cMunicipioOrigem, f.UFIni, f.cMunicipioDestino, f.UFFim}),
              (QStringList{"4213609", "SC", "4128203", "PR"}));
    // A CT-e loads its weights and volume as the text 0, while the plate stays empty. An NF-e
    // without these data gives empty texts instead, as the table of the first test shows.
    EXPECT_EQ((QStringList{f.PesoBruto, f.EspVol, f.PesoLiquido, f.PlacaTransporte}), (QStringList{"0", "0", "0", ""}));
    EXPECT_EQ(f.EnquadramentoFornecedor, 2);
    EXPECT_EQ(f.EnquadramentoFornecedorDescricao, QStringLiteral("Simples Nacional"));
    // The invoice, then each instalment with its own value and due date.
    EXPECT_EQ(titulos(*f.RxMTitulos), (std::vector<Titulo>{{"4", "06/01/2012", 2300.00},
                                                           {"4", "06/02/2012", 1150.00},
                                                           {"4", "06/03/2012", 1150.00}}));
    // isHidden is asked because this form was not shown. In Qt a child of a window that is not on
    // screen reports isVisible as false even if nothing hid it, whereas isHidden tells whether it
    // was hidden explicitly.
    EXPECT_FALSE(f.pTituloPagar->isHidden());
    EXPECT_FALSE(f.grpDocReferenciados->isHidden());
    EXPECT_TRUE(f.btnPreview->isHidden());

    db::MemTable& d = *f.RxMemoryDocRelacionados;
    // Asserted, not merely expected, because the reads below need both rows.
    ASSERT_EQ(d.RecordCount(), 2);
    d.First();
    EXPECT_EQ(d.FieldByName(QStringLiteral("chaveacesso")).AsString(), chaveNota);
    EXPECT_EQ(d.FieldByName(QStringLiteral("NotaEntradaNaoEncontrada")).AsInteger(), 0);
    EXPECT_EQ(d.FieldByName(QStringLiteral("Nota")).AsFloat(), 1234);
    EXPECT_EQ(d.FieldByName(QStringLiteral("sequencial_nota_enbtrada")).AsFloat(), 9100);
    d.Next();
    // Nothing is stored under the second key, so what follows is cut from its digits: after the
    // CNPJ come 55 for the model, 002 for the series and 000005678 for the number. The series
    // keeps its zeros as text, while the number is compared as 5678.
    EXPECT_EQ(d.FieldByName(QStringLiteral("NotaEntradaNaoEncontrada")).AsInteger(), 1);
    EXPECT_EQ(d.FieldByName(QStringLiteral("serie")).AsString(), QStringLiteral("002"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("Nota")).AsFloat(), 5678);
    EXPECT_EQ(d.FieldByName(QStringLiteral("Mod")).AsString(), QStringLiteral("55"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("especie")).AsString(), QStringLiteral("NFe"));
}

TEST_F(CargaImportacao, CarrierRulesMakeTheCteTitlesOnceTheFreightCategoryIsKnown) {
    fornecedor(9001, QStringLiteral("78408960000182"), QStringLiteral("Kerber e Cia"), QStringLiteral("SC"));
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, "
                       "criterio_aprovacao_parcelas) VALUES (71, 9001, 'Kerber Transportes', 'S')"));
    // The percentages add up to 100, so the instalments share out the whole freight. The last
    // number of each rule is its days to the due date.
    for (const auto& [n, p, d] : {std::tuple{1, 30, 10}, {2, 30, 20}, {3, 40, 30}})
        sql(QStringLiteral("INSERT INTO palun_ven.transp_parametros_parcelas (sequencial_transportadora, numero, percentual, "
                           "dias_vencimento) VALUES (71, :1, :2, :3)"),
            {n, p, d});
    sql(QStringLiteral("UPDATE palun.config_palun SET utiliza_fechamento_fin_frete = 1"));
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, frete) "
                       "VALUES (880, 'Fretes de compra', 1)"));
    auto& f = cria(cteProc(cte300(), kChaveCte300), QStringLiteral("CTE"));
    f.CarregaDadosNotaFiscal();
    EXPECT_TRUE(f.RxMTitulos->IsEmpty());  // no category yet, and the document has no cobr
    // The category is set directly and the generator called by hand, without the form's edit
    // field, to separate the rule from the screen. The next test goes through the typed fields.
    f.SeqCategoriaEntrada = 880;
    f.geraTitulosAutomaticos();
    // Worked from an issue date of 06/01/2012 and a freight of 2300.00: 30% is 690.00 after 10
    // days and again after 20, and 40% is 920.00 after 30 days, which falls on 05/02/2012. The
    // three add up to 2300.00.
    EXPECT_EQ(titulos(*f.RxMTitulos), (std::vector<Titulo>{{"4", "16/01/2012", 690.00},
                                                           {"4", "26/01/2012", 690.00},
                                                           {"4", "05/02/2012", 920.00}}));
    // titulos has left the cursor past the end, so the first row must be made current again.
    f.RxMTitulos->First();
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Aprovado")).AsInteger(), 1);
    // The sequence of the generated titles starts at 0, not at 1; the next test follows it through
    // the remaining rows.
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Sequencial")).AsInteger(), 0);
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("Kerber Transportes"));
    // With titles made by the carrier's rules, the button that inserts one by hand is off.
    EXPECT_FALSE(f.sbInserirTitulo->isEnabled());
}

// The same rules over the same amounts as the invoice's freight instalments, through the form:
// the entry date and the freight category typed, the titles made by the carrier's rules.
TEST_F(CargaImportacao, TheCteCarrierInstalmentsAreTheHandComputedTitlesAndNoneOf0) {
    freteCTe(880, QStringLiteral("Fretes de compra"), 1, QStringLiteral("Frete"));
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, "
                       "criterio_aprovacao_parcelas) VALUES (71, 9001, 'Kerber Transportes', 'S')"));
    sql(QStringLiteral("UPDATE palun.config_palun SET utiliza_fechamento_fin_frete = 1"));
    for (const testing_support::CasoParcelasFrete& c : testing_support::casosParcelasFrete()) {
        SCOPED_TRACE(c.nome);
        // The rules of the previous case go first. The carrier is the same in each round, so
        // leftover rows would add instalments to the next case.
        sql(QStringLiteral("DELETE FROM palun_ven.transp_parametros_parcelas"));
        for (const auto& r : c.regras)
            sql(QStringLiteral("INSERT INTO palun_ven.transp_parametros_parcelas (sequencial_transportadora, numero, percentual, "
                               "dias_vencimento) VALUES (71, :1, :2, :3)"),
                {r.numero, r.percentual, 10 * r.numero});
        QByteArray xml = cte300();
        // QByteArray::number writes a decimal point in any locale, as the XML needs. The
        // replacement matches the whole element with its 2300.00; should the sample's value
        // change, nothing would be replaced and each case would compute from the sample's amount.
        xml.replace("<vTPrest>2300.00</vTPrest>", "<vTPrest>" + QByteArray::number(c.total, 'f', 2) + "</vTPrest>");
        auto& f = cria(cteProc(xml, kChaveCte300), QStringLiteral("CTE"));
        screen::show(f);
        // Typed as the clerk does, digits alone, for 09/03/2026. Leaving the category field
        // afterwards is what makes the titles, with no direct call to the generator as in the test
        // above.
        screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
        screen::typeAndLeave(f.edt_CategoriaEntrada, QStringLiteral("880"));
        std::vector<double> valores;
        int sequencial = 0;
        for (const Titulo& t : titulos(*f.RxMTitulos)) valores.push_back(t.valor);
        // A second walk, since titulos copies no sequence. The numbers must run 0, 1, 2 in table
        // order, with no gap where a rule yields no title.
        for (f.RxMTitulos->First(); !f.RxMTitulos->Eof(); f.RxMTitulos->Next())
            EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Sequencial")).AsInteger(), sequencial++);
        EXPECT_EQ(valores, c.titulos);
        // std::exchange empties the fixture's pointer before the form is destroyed, so the pointer
        // does not refer to a dying form while its destructor runs.
        ui::Free(std::exchange(form, nullptr));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

using namespace testing_importacao;

// Registers a supplier with one advance title of 3500, of which 500 is already used, so 3000 is
// open. The document loaded by these tests totals 5780.00 in two instalments of 2890.00, and the
// expected remainders derive from those figures.
class AdiantamentosImportacao : public ImportacaoXML {
protected:
    void SetUp() override {
        ImportacaoXML::SetUp();
        fornecedor(9001, QStringLiteral("75335849000115"), QStringLiteral("Ortopedia Recife"), QStringLiteral("PE"));
        // No column list is given, so the values depend on the table's column order. The 2026 and
        // 15 come back in the tests as the order 2026/15, and the leading 1 is the id that the
        // advance title refers to.
        sql(QStringLiteral("INSERT INTO palun_fin.adiantamento_fornecedor VALUES (1, 9001, 2026, 15, 3500)"));
        adiantamento(5001, QStringLiteral("AD-1"), 3500, 1);
        // 500 of it already went into another invoice.
        sql(QStringLiteral("INSERT INTO palun_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, valor) VALUES (9999, 5001, 500)"));
    }
    // Inserts a title marked as an approved advance of supplier 9001. A null idAdiantamento makes
    // one without a purchase order behind it, as the dialog test needs for its second title.
    void adiantamento(double sequencial, const QString& numero, double valor, const QVariant& idAdiantamento) {
        sql(QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, "
                           "numero_titulo, valor, data_emissao, data_vencimento, origem, situacao_aprovacao, "
                           "id_adiantamento_fornecedor) VALUES (:1, 1, 9001, :2, :3, SYSDATE, SYSDATE + 5, 'A', 'A', :4)"),
            {sequencial, numero, valor, idAdiantamento});
    }
    // The question about advances appears while this loads, so a test must queue its answer in
    // dialogs() before calling it.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& carrega() {
        auto& f = cria(documento("nfe400", "26180875335849000115550010000016871192213331-nfe.xml"), QStringLiteral("NFE"));
        f.CarregaDadosNotaFiscal();
        return f;
    }
};

TEST_F(AdiantamentosImportacao, OneAdvanceTakenInComesOffTheInstalmentsOnce) {
    dialogs().expect(QStringLiteral("Foi localizado um título de adiantamento lançado para esse fornecedor."), ui::mrYes);
    auto& f = carrega();
    // 3500 less the 500 that invoice 9999 already took.
    EXPECT_EQ(f.Q_Titulo_Adiantamento->FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 3000);
    EXPECT_EQ(f.Q_Titulo_Adiantamento->FieldByName(QStringLiteral("OC")).AsString(), QStringLiteral("2026/15"));
    // The advance row, then what is left of the instalments in due-date order: the first is covered.
    const auto t = titulos(*f.RxMTitulos);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].numero, QStringLiteral("AD-1"));
    EXPECT_EQ(t[0].valor, 3000);
    // The 3000 of the advance covers the first instalment of 2890.00 and leaves 110.00, which
    // comes off the second: 2890.00 less 110.00 is 2780.00. Advance and remainder still add up to
    // the document's 5780.00.
    EXPECT_EQ(t[1], (Titulo{"002", "04/11/2018", 2780.00}));
    f.RxMTitulos->First();
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("AdiantamentoDescricao")).AsString(), QStringLiteral("Adiantamento"));
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Aprovado")).AsInteger(), 1);
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("SequencialTitulo")).AsFloat(), 5001);
    EXPECT_EQ(f.totalTitulosAdiantamento(), 3000);
}

TEST_F(AdiantamentosImportacao, AnAdvanceRefusedOrAlreadyUsedLeavesTheDocumentsInstalments) {
    dialogs().expect(QStringLiteral("Foi localizado um título de adiantamento"), ui::mrNo);
    auto& f = carrega();
    EXPECT_EQ(titulos(*f.RxMTitulos), (std::vector<Titulo>{{"001", "25/09/2018", 2890.00}, {"002", "04/11/2018", 2890.00}}));
    ui::Free(form);
    form = nullptr;
    // Used up by invoices: not offered.
    sql(QStringLiteral("INSERT INTO palun_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, valor) VALUES (9998, 5001, 3000)"));
    // No answer is queued this time. With 500 and 3000 used of 3500 nothing is open, so the
    // loading must not ask.
    auto& g = carrega();
    EXPECT_TRUE(g.Q_Titulo_Adiantamento->IsEmpty());
    EXPECT_EQ(g.RxMTitulos->RecordCount(), 2);
}

TEST_F(AdiantamentosImportacao, SeveralAdvancesAreChosenInTheirDialog) {
    adiantamento(5002, QStringLiteral("AD-2"), 100, QVariant());
    // The second advance is settled and the first is left unsettled on purpose, so that the dialog
    // has something to refuse when both are chosen.
    sql(QStringLiteral("UPDATE palun_fin.titulo_pagar SET data_baixa = SYSDATE WHERE sequencial_titulo_pagar = 5002"));
    dialogs().expect(QStringLiteral("Foram localizados adiantamentos lançados para esse fornecedor."), ui::mrYes);
    // This script does not run here but when carrega opens the dialog further down, so the steps
    // inside work on the form while its loading is still under way.
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3"), [&](ui::Form& tela) {
        auto& d = static_cast<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3&>(tela);
        EXPECT_EQ(d.rVALOR_TOTAL, 5780);
        EXPECT_TRUE(d.DBGrid1->Columns(3).Visible());  // AD-1 has its purchase order
        screen::snapshot(&d, QStringLiteral("importacao-xml-adiantamentos"));
        // Inside the script this name hides the function titulos. It refers to the form's own
        // table, so the counts below follow what the dialog adds.
        auto& titulos = *form->RxMTitulos;
        const int antes = titulos.RecordCount();
        dialogs().expect(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"));
        screen::click(d.btnAdicionaVencimento);
        // Both chosen: more than the document is refused; under it, the unpaid one stops the click.
        screen::settle();
        d.DBGrid1->SelectAll();
        // Just under the sum of both advances, 3000 and 100, so the check against the invoice's
        // total refuses them. The value set back to 5780 lets that check pass and brings the next
        // one, on settlement, to the front.
        d.rVALOR_TOTAL = 3050;
        dialogs().expect(QStringLiteral("a somatória dos títulos é superior ao valor total da nota!"));
        screen::click(d.btnAdicionaVencimento);
        EXPECT_EQ(titulos.RecordCount(), antes);
        d.rVALOR_TOTAL = 5780;
        screen::settle();
        d.DBGrid1->SelectAll();
        dialogs().expect(QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (AD-1)"));
        screen::click(d.btnAdicionaVencimento);
        sql(QStringLiteral("UPDATE palun_fin.titulo_pagar SET data_baixa = SYSDATE WHERE sequencial_titulo_pagar = 5001"));
        // The open query still holds the rows read before the update. Closing and opening it lets
        // the dialog see AD-1 as settled.
        form->Q_Titulo_Adiantamento->Close();
        form->Q_Titulo_Adiantamento->Open();
        screen::settle();
        d.DBGrid1->SelectAll();
        screen::click(d.btnAdicionaVencimento);
        EXPECT_TRUE(titulos.Locate(QStringLiteral("SequencialTitulo"), 5001));
        EXPECT_EQ(titulos.FieldByName(QStringLiteral("Valor")).AsFloat(), 3000);
        EXPECT_EQ(titulos.FieldByName(QStringLiteral("Adiantamento")).AsInteger(), 1);
        EXPECT_TRUE(titulos.Locate(QStringLiteral("SequencialTitulo"), 5002));
        EXPECT_EQ(titulos.RecordCount(), antes + 2);
        // Taken titles leave the list.
        EXPECT_TRUE(form->Q_Titulo_Adiantamento->IsEmpty());
        screen::click(d.B_Sair);
    });
    carrega();
    // If the dialog had not opened, none of the expectations inside the script would have been
    // evaluated. This makes that a failure.
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

using namespace testing_importacao;

class DocumentoInvalido : public ImportacaoXML {};

TEST_F(DocumentoInvalido, ATextThatIsNoDocumentOrTheOtherKindIsRefused) {
    // Built without cria so that loading the text and binding it are separate steps. The unclosed
    // text is accepted by LoadFromXML, which stands outside the try; the refusal must come from
    // ExecutaWS.
    form = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr);
    form->XMLDocument1.LoadFromXML(QByteArray("<nfeProc versao=\"4.00\"><NFe>"));
    try {
        form->ExecutaWS(QStringLiteral("NFE"));
        ADD_FAILURE() << "bound a text that is no document";
    } catch (const core::Exception& e) {
        // The column is left out of the comparison because it depends on where the parser gives
        // up.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Documento XML inválido: o arquivo não é um XML bem formado (linha 1, coluna ")))
            << e.Message().toStdString();
    }
    ui::Free(form);
    form = nullptr;
    // An NF-e bound, then loaded as a CT-e: the loading says so instead of reading the other binding.
    auto& f = cria(documento("nfe400", "26180875335849000115550010000016871192213331-nfe.xml"), QStringLiteral("NFE"));
    // The document stays bound as an NF-e; changing the kind afterwards makes the loading look for
    // a CT-e binding that was not made.
    f.nEspecie = QStringLiteral("CTE");
    try {
        f.CarregaDadosNotaFiscal();
        ADD_FAILURE() << "loaded the other kind";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O documento XML não foi carregado como CTe."));
    }
}

}  // namespace
