// The staging of an invoice's own NF-e for the company's emitter: the records of the NF-e tables,
// the text file and its database copy for an outside emitter, the notes left without text, the
// conference print and the offer to open the own emitter, and the list's print button that starts it.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"
#include "tests/support/Programas.h"

#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "items/U_NFe.h"
#include "items/U_NFe_Msg.h"
#include "items/U_Nota_Entrada_Impressao.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/StringGrid.h"

#include <QFile>
#include <QTemporaryDir>
#include "TestPaths.h"

#include <optional>

namespace {

using testing_detalhe::suprimento;

// Fixture for running the NF-e staging against the test database. A test chooses the emitter with
// emissor, stores an invoice with nota, runs gera, and then reads the palun_nfe tables, the
// generated file or the started programs. Dialog and modal expectations have to be registered
// before the call that opens the window.
class StagingNFe : public testing_detalhe::DetalheNotaEntrada {
protected:
    // The base SetUp goes first because the statements after it already use its database
    // connection. The values set here come back in the expectations: the CEP in the staged record,
    // the carrier data in line X03 of the text file.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        // The supplier's entity lives on a registered CEP; the carrier's registration says "ISENTO".
        sql(QStringLiteral("UPDATE palun_ven.entidade SET cep = '19570000', endereco = 'Estrada do Limoeiro', numero = '45', "
                           "bairro = 'Zona Rural', rg_inscricao = '535.123.456.117', fone = '(18) 3281-1000' "
                           "WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1)"));
        // These values exercise conversions: the plate is staged as ABC1234 without its hyphen,
        // street and number are joined as "Av. Afonso Pena 100", and the text file has a blank
        // between the carrier's name and address, where the registration "ISENTO" would stand.
        sql(QStringLiteral("UPDATE palun_ven.transportadora SET inscricao_estadual = 'ISENTO', endereco = 'Av. Afonso Pena', "
                           "numero = '100', cidade = 'Campo Grande', placa_veiculo = 'ABC-1234', uf_placa = 'MS' "
                           "WHERE sequencial_transportadora = 1"));
        // The folder is the fixture's temporary one, so the text file lands there. The IP is
        // stored with blanks around it on purpose: the address opened for the own emitter is
        // expected without them.
        sql(QStringLiteral("UPDATE palun_ven.parametros SET versao_processo_emissao_nfe = 'PALUN 1.0', formato_impressao_danfe = 1, "
                           "pasta_destino_nfe = :1, ip_nfe = ' 10.0.0.5 ', porta_nfe = '8080' WHERE codigo_empresa = 1"),
            {pasta.path()});
        // Counted before a test stages anything, so that registros() can subtract the records
        // already present.
        inicial = conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal"));
        // The callback notes a started program as one string, its name and arguments joined by
        // blanks, and answers true. Tests compare iniciados with the whole command.
        gravador.emplace([this](const QString& p, const QStringList& a) {
            iniciados << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override {
        // Released before the base is torn down, in the reverse order of SetUp; the callback holds
        // this fixture's pointer and must not outlive it.
        gravador.reset();
        DetalheNotaEntrada::TearDown();
    }
    // Values bind by position: the first of the list to :1, the second to :2.
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    db::Variant valor(const QString& s, const QList<db::Variant>& v = {}) { return db::selectValue(banco->conn(), s, v); }
    // Sets how the next gera delivers the invoice: 1 is the own web emitter, 2 the text file, 3 an
    // outside emitter reading the tables. The parameters are changed in the database, so call it
    // before gera. The tests use conferencia with type 1, where it turns on the conference print.
    void emissor(int tipo, int conferencia = 0) {
        sql(QStringLiteral("UPDATE palun_ven.parametros SET tipo_emissor = :1, imprime_danfe_conferencia = :2 WHERE codigo_empresa = 1"),
            {tipo, conferencia});
    }
    // Invoice 1234 of supplier 1 with two supplies items, carried by carrier 1.
    double nota(double sequencial = 9150) {
        // The arguments after the sequence are unit price and quantity: 50 x 2 = 100 here and 7.5
        // x 4 = 30 for the second item, which add up to the 130 given as the invoice total.
        auto i1 = suprimento(91501, 50, 2);
        i1.situacaoTributaria = QStringLiteral("000");
        i1.icms = 12, i1.baseIcms = 100, i1.valorIcms = 12;
        auto i2 = suprimento(91502, 7.5, 4);
        // The entry tables hold three-digit situations; the staged item is expected with two, so
        // 050 becomes 50 and 001 becomes 01.
        i2.situacaoIpi = QStringLiteral("050");
        i2.situacaoPis = QStringLiteral("001");
        // Freight "C" is expected in the staged record as modalidade_frete 0. The sequence that
        // comes back is the key the tests pass to gera.
        const double s = testing_support::grava(banco->conn(),
                                                {.sequencial = sequencial, .numero = 1234, .valorTotal = 130, .totalProdutos = 130,
                                                 .transportadora = 1, .tipoFrete = QStringLiteral("C")},
                                                {i1, i2});
        // The second item's NF-e taxes are written straight to its row. They agree with a base of
        // 30: 5% gives 1.50 of IPI, 1.65% gives 0.495, stored as 0.5 of PIS, and 7.6% gives 2.28
        // of COFINS.
        sql(QStringLiteral("UPDATE palun_mat.item_entrada SET valor_icms_nfe = 12, aliquota_icms_nfe = 12, base_calculo_ipi = 30, "
                           "aliquota_ipi_nfe = 5, valor_ipi_nfe = 1.5, situacao_tributaria_cofins = '001', base_calculo_pis = 30, "
                           "aliquota_percentual_pis = 1.65, valor_pis_nfe = 0.5, base_calculo_cofins = 30, "
                           "aliquota_percentual_cofins = 7.6, valor_cofins_nfe = 2.28 WHERE sequencial_item_entrada = 91502"));
        // The first item is left without an IPI situation, the case in which the text file is
        // expected to carry 52 in line O08.
        sql(QStringLiteral("UPDATE palun_mat.item_entrada SET valor_icms_nfe = 12, aliquota_icms_nfe = 12, base_calculo_icms = 100, "
                           "situacao_tributaria_ipi = NULL, situacao_tributaria_pis = '007' WHERE sequencial_item_entrada = 91501"));
        return s;
    }
    // Runs one staging on a form of its own, as type "ES". The path of the file is copied to
    // arquivo while the form still exists, because the deleter frees it on return. The list must
    // fit in TNronf.
    void gera(std::initializer_list<int> notas, int funcaoEmissor = 1) {
        std::unique_ptr<TF_NFe, void (*)(TF_NFe*)> f(ui::CreateForm<TF_NFe>(), [](TF_NFe* x) { ui::Free(x); });
        TNronf n{};
        int i = 0;
        // After the loop i is the number of invoices, which gerarNFe takes next to the array; the
        // remaining entries stay zero.
        for (int s : notas) n[size_t(i++)] = s;
        f->gerarNFe(n, i, QStringLiteral("ES"), -1, funcaoEmissor);
        arquivo = f->ArquivoGerado();
    }
    // Reads the first value of a query as an integer. It serves counts and also plain numeric
    // columns such as codigo_cliente.
    int conta(const QString& s, const QList<db::Variant>& v = {}) { return valor(s, v).toInt(); }
    // The list's print options as the clerk confirms them, for customer `cliente`.
    void opcoes(const QString& cliente) {
        // This only registers what to do when the dialog opens; the click on the print button
        // comes later. That is why cliente is captured by copy: the parameter is gone by then. An
        // expectation covers one opening, so a test calls opcoes again before another print.
        modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), [&, cliente](ui::Form& f) {
            auto& o = static_cast<TF_Nota_Entrada_Impressao&>(f);
            screen::focus(o.DBEditCliente);
            // On a second print the row already holds the customer saved by the first. Selecting
            // the text makes the typing replace it; otherwise 1 typed next to 1 would read 11.
            o.DBEditCliente->selectAll();
            screen::typeAndLeave(o.DBEditCliente, cliente);
            // The carrier is not typed here: the name comes from carrier 1, which nota stored on
            // the invoice.
            EXPECT_EQ(o.Lb_Transportadora->text(), QStringLiteral("Transportadora Pantanal Cargas Ltda"));
            screen::click(o.B_OK);
        });
    }

    QTemporaryDir pasta;
    QStringList iniciados;
    // Optional so that recording can start at the end of SetUp and be stopped by hand in TearDown,
    // rather than with the fixture's construction and destruction.
    std::optional<testing_support::ProgramasGravados> gravador;
    QString arquivo;
    int inicial = 0;  // the demo's own records
    // Counts what the test added, whatever records the database started with.
    int registros() { return conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal")) - inicial; }
};

// Follows one invoice through several stagings: the first creates the record and ties it to the
// invoice, the later ones must find that record again and decide by its state whether to rewrite
// it.
TEST_F(StagingNFe, AnOutsideEmitterOnTheTablesGetsOneRecordThatLaterRunsRebuild) {
    emissor(3);
    const double seq = nota();
    gera({int(seq)});
    // Staging writes the new record's key back to the invoice. The later checks depend on this id,
    // so the test stops here if it is missing.
    const double id = valor(QStringLiteral("SELECT id_nota_fiscal FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}).toDouble();
    ASSERT_GT(id, 0);
    // All conditions sit in one WHERE, so a single wrong column turns the count from 1 to 0. Among
    // them are the conversions of the plate to ABC1234 and of freight "C" to 0.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1 AND situacao = 'D' AND origem = 'ES' "
                                   "AND numero_documento = 1234 AND sequencial_nota = :2 AND tipo_documento = 0 AND uf = 35 "
                                   "AND cnpj_cpf_dest = '20304050000170' AND cep_dest = '19570000' AND valor_total = 130 "
                                   "AND modalidade_frete = 0 AND placa = 'ABC1234'"),
                    {id, seq}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1"), {id}), 2);
    // Picks out the second item: 4 x 7.5 = 30. NVL is needed in the unit comparison because in SQL
    // two nulls do not compare as equal, and an item without units would otherwise fail.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1 AND codigo_material = 4 "
                                   "AND cfop = 1101 AND quantidade = 4 AND valor_unitario = 7.5 AND total_item = 30 AND cst_ipi = '50' "
                                   "AND cst_pis = '01' AND valor_ipi = 1.5 AND aliquota_cofins = 7.6 "
                                   "AND NVL(unidade_tributavel, '-') = NVL(unidade_medida, '-')"),
                    {id}),
              1);
    // The run must leave no rows behind under key 2 of this list.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 2")), 0);

    // A record still typed or refused is rebuilt in place; a printed or authorised one is left alone.
    const struct {
        const char* situacao;
        int danfe;
        bool refeito;
    } casos[] = {{"D", 0, true}, {"R", 0, true}, {"D", 1, false}, {"A", 0, false}};
    // Tracks the value that the staged record should hold. The rebuilt cases take it from 130 to
    // 140 and then 150. The two untouched ones try 160 and go back to 150.
    double total = 130;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao + QString::number(c.danfe).toStdString());
        // The state is forced on the staged record before the invoice changes, so the new total
        // can reach the record only through the staging.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = :1, danfe_impresso = :2 WHERE id_nota_fiscal = :3"),
            {QLatin1String(c.situacao), c.danfe, id});
        total += 10;
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET valor_total = :1 WHERE sequencial_nota_entrada = :2"), {total, seq});
        gera({int(seq)});
        // Still one record and two items under the same id: a rebuild must neither add a second
        // record nor double the items.
        EXPECT_EQ(registros(), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1"), {id}), 2);
        const double gravado = valor(QStringLiteral("SELECT valor_total FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id}).toDouble();
        const QString situacao = valor(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id}).toString();
        if (c.refeito) {
            EXPECT_EQ(gravado, total);
            // A rebuilt record returns to "D", also when it had been refused with "R".
            EXPECT_EQ(situacao, QStringLiteral("D"));
        } else {
            EXPECT_EQ(gravado, total - 10) << "untouched";
            EXPECT_EQ(situacao, QLatin1String(c.situacao));
            total -= 10;
            // The invoice gets back the value the record kept, so that the next case starts with
            // both in agreement and adds its 10 to the right amount.
            sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET valor_total = :1 WHERE sequencial_nota_entrada = :2"), {total, seq});
        }
    }
}

TEST_F(StagingNFe, TheAccessKeyOfAnEntryNotePassesTheInvoiceCheck) {
    const double seq = nota(9151);
    const QString chave = valor(QStringLiteral("SELECT palun_mat.chave_acesso_nfe(:1, 'E') FROM dual"), {seq}).toString();
    // The checks below cut the key at fixed positions, so a wrong length ends the test here.
    ASSERT_EQ(chave.size(), 44) << chave.toStdString();
    // An empty answer means that the key passed; otherwise the function returns a text. The
    // arguments repeat state, issuer, date, model, series and number for comparison with the key.
    EXPECT_EQ(ValidaChaveAcesso(chave, 35, QStringLiteral("11222333000181"), core::TDateTime::fromParts(2026, 3, 2), 55, 1, 1234, {}),
              QString());
    // These 35 digits are state 35, year and month 2603, the 14 digits of the issuer's CNPJ, model
    // 55, series 001, number 000001234 and emission type 1.
    EXPECT_TRUE(chave.startsWith(QStringLiteral("35260311222333000181550010000012341"))) << chave.toStdString();
    // The eight digits after them hold the invoice's sequence, 9151 padded with zeros. One check
    // digit then completes the 44.
    EXPECT_EQ(chave.mid(35, 8), QStringLiteral("00009151"));
    // A changed digit is caught by the check digit.
    QString errada = chave;
    // Raises the digit by one, or takes 9 down to 8, so the result is still a digit and surely a
    // different one.
    errada[10] = errada[10] == QLatin1Char('9') ? QLatin1Char('8') : QChar(errada[10].unicode() + 1);
    EXPECT_FALSE(ValidaChaveAcesso(errada, 35, {}, {}, 55, 1, 1234, {}).isEmpty());
    // For a sequence without an invoice the database function answers null instead of raising an
    // error.
    EXPECT_TRUE(valor(QStringLiteral("SELECT palun_mat.chave_acesso_nfe(4711, 'E') FROM dual")).isNull());
}

TEST_F(StagingNFe, TheOwnEmitterOnlyListsTheRecordsItWorksOnAndIsOfferedAfterThePrint) {
    const double seq = nota(9152);
    // Conference print off: no record written, no window, the key list cleared again.
    emissor(1, 0);
    gera({int(seq)});
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 2")), 0);
    EXPECT_TRUE(iniciados.isEmpty());

    // A record the emitter made before: the conference print shows it, then the emitter is offered.
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, tipo_documento, numero_documento, "
                       "serie, nome_dest, valor_total, origem) VALUES (77, 1, 'D', 0, 1234, '1', 'Embalagens Paulista', 130, 'ES')"));
    // Ties the invoice to record 77, as the emitter would have done, since staging for this
    // emitter writes no record by itself.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 77 WHERE sequencial_nota_entrada = :1"), {seq});
    emissor(1, 1);
    QStringList paginas;
    // The handler runs inside gera, while the form is alive, so the report can be reached through
    // F_NFe. It gathers the text of the pages and then closes the preview, which lets the staging
    // go on to its question.
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
        const report::Document doc = F_NFe->Relatorio->generate();
        for (const report::Page& pg : doc.pages) paginas << pg.texts().join(QLatin1Char(' '));
        screen::snapshot(&f, QStringLiteral("nfe_conferencia"));
        f.Close();
    });
    // Answering Yes to this message is what leads to the browser command checked below.
    dialogs().expect(QStringLiteral("NF-e(s) gerada(s) com sucesso!"), ui::mrYes);
    // Taken before the run and compared after it, because the table may already hold items of
    // other records.
    const int itensAntes = conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota"));
    gera({int(seq)});
    // The text of page 0 is read next, so the test must stop if there is no page.
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Embalagens Paulista"))) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("1234"))) << paginas[0].toStdString();
    // The command is compared as a whole list: exactly one program was started, and the stored IP
    // lost its surrounding blanks.
    EXPECT_EQ(iniciados, QStringList{QStringLiteral("xdg-open http://10.0.0.5:8080/palun-nfe/")});
    // The web emitter stages no items.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota")), itensAntes);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 2")), 0);
}

// Reads a file as Latin-1, one character per byte. It is opened without text mode, so the carriage
// returns that end the lines arrive unchanged. A file that cannot be opened gives an empty string,
// which then fails the checks on how the text begins.
QString le(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll());
}

TEST_F(StagingNFe, TheTextFileEmitterGetsTheGoldenFileAndOneDatabaseCopyPerNote) {
    emissor(2);
    sql(QStringLiteral("UPDATE palun.config_palun SET recupera_ipi = 1"));
    const double seq = nota(9153);
    // The name carries the first and last invoice number, here both 1234, and a timestamp. The
    // exact match depends on the clock standing at a fixed time in the test.
    dialogs().expect(QStringLiteral("Arquivo NFe_1234-1234_COMPRAS_09032026101500.txt gerado com sucesso!\rSalvo em: ") + pasta.path());
    gera({int(seq)});
    EXPECT_EQ(arquivo, pasta.filePath(QStringLiteral("NFe_1234-1234_COMPRAS_09032026101500.txt")));
    const QString texto = le(arquivo);
    EXPECT_EQ(texto, le(testpaths::source(QStringLiteral("/tests/items/golden/nfe_entrada_suprimento.txt"))));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("NOTA FISCAL|1|\rA|4.00|NFe")));
    // Lines end in a carriage return alone; a line feed anywhere would break the format.
    EXPECT_FALSE(texto.contains(QLatin1Char('\n')));
    EXPECT_TRUE(texto.contains(QStringLiteral("\rX03|Transportadora Pantanal Cargas Ltda| |Av. Afonso Pena 100|MS|Campo Grande|\r")));
    // IPI 52 of the first item: O and O08 with the situation; 50 of the second: O07 and O10.
    EXPECT_TRUE(texto.contains(QStringLiteral("\rO| | | | |999|\rO08|52|\rQ|")));
    // Amounts are written with two decimals and a point: IPI of 1.50 in O07, then the base 30.00
    // and the rate 5.00 in O10.
    EXPECT_TRUE(texto.contains(QStringLiteral("\rO07|50|1.50|\rO10|30.00|5.00|\r")));
    const QString copia = valor(QStringLiteral("SELECT nfe FROM palun_mat.arquivo_texto_nfe_entrada WHERE sequencial_nota_entrada = :1"), {seq}).toString();
    EXPECT_TRUE(copia.startsWith(QStringLiteral("NOTA FISCAL|1|\rA|4.00|NFe"))) << copia.left(40).toStdString();
    // Compares file and database copy from their first line A onwards. The header before it has
    // been checked in both by the startsWith above.
    EXPECT_EQ(copia.mid(copia.indexOf(QStringLiteral("\rA|"))), texto.mid(texto.indexOf(QStringLiteral("\rA|"))));

    // A second run replaces the copy, and the text follows the note.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET observacoes = 'Entrega parcial' WHERE sequencial_nota_entrada = :1"), {seq});
    // A part of the message is enough for a match; the full text with file name and folder was
    // checked on the first run.
    dialogs().expect(QStringLiteral("gerado com sucesso!"));
    gera({int(seq)});
    // Counts the whole table, so a second row left by the repeated run would show.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.arquivo_texto_nfe_entrada")), 1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT nfe FROM palun_mat.arquivo_texto_nfe_entrada")).toString().contains(QStringLiteral("|Entrega parcial|")));
}

TEST_F(StagingNFe, ANoteWhoseEntityHasNoCepIsListedWithTheHint) {
    emissor(2);
    const double boa = nota(9154);
    // This invoice belongs to supplier 2, whose entity has no CEP. It is staged together with a
    // good one to show that it is set aside without stopping the other.
    const double semCep = testing_support::grava(banco->conn(), {.sequencial = 9155, .numero = 88, .fornecedor = 2}, {suprimento(91551)});
    const QString entidade = valor(QStringLiteral("SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 2")).toString();
    bool mostrou = false;
    // The good invoice still produces its file, so the success message is expected as well as the
    // window with the rejected one.
    dialogs().expect(QStringLiteral("gerado com sucesso!"));
    modal().expect(QStringLiteral("F_NFe_Msg"), [&](ui::Form& f) {
        mostrou = true;
        auto& m = static_cast<TF_NFe_Msg&>(f);
        ASSERT_EQ(m.StringGrid1->RowCount(), 1);
        // The row pads the number to nine digits and the series to three: 88 becomes 000000088.
        // The recipient is shown by entity id and name.
        EXPECT_EQ(m.StringGrid1->Rows(0), (QStringList{QStringLiteral("Nota: 000000088"), QStringLiteral("Série: 001"),
                                                      QStringLiteral("Destinatário: ") + entidade +
                                                          QStringLiteral(" - Agropecuária Santa Luzia S.A.")}));
        // The hint starts hidden. The same button opens and closes it, changing its own caption
        // and the height of the window between 233 and 370.
        EXPECT_FALSE(m.Panel_Dica->isVisible());
        screen::click(m.BitBtn_Dica);
        EXPECT_TRUE(m.Panel_Dica->isVisible());
        EXPECT_EQ(m.BitBtn_Dica->text(), QStringLiteral("Dica <<"));
        EXPECT_EQ(m.height(), 370);
        screen::snapshot(&f, QStringLiteral("nfe_mensagens"));
        screen::click(m.BitBtn_Dica);
        EXPECT_EQ(m.BitBtn_Dica->text(), QStringLiteral("Dica >>"));
        EXPECT_EQ(m.height(), 233);
        screen::click(m.BitBtn_Ok);
    });
    gera({int(boa), int(semCep)});
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(le(arquivo).startsWith(QStringLiteral("NOTA FISCAL|1|\r")));
    // One record for two invoices: the one without CEP left none. It also shows that the text-file
    // emitter writes to the NF-e tables.
    EXPECT_EQ(registros(), 1);
}

TEST_F(StagingNFe, TypesOfModulesNotInstalledAreRefusedBeforeAnythingIsWritten) {
    // Built by hand because gera fixes the type to "ES", and this test needs another type and an
    // empty list.
    std::unique_ptr<TF_NFe, void (*)(TF_NFe*)> f(ui::CreateForm<TF_NFe>(), [](TF_NFe* x) { ui::Free(x); });
    TNronf n{};
    n[0] = 1;
    try {
        f->gerarNFe(n, 1, QStringLiteral("F"), -1, 1);
        // Reached only if no exception came, so a staging that goes through counts as a failure.
        FAIL() << "staged";
    } catch (const core::Exception& e) {
        // The sales tables are there now; the staging of an outgoing invoice is still not.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("do tipo \"F\" não está disponível"))) << e.Message().toStdString();
    }
    // A count of zero is refused too, even for the type that is supported.
    EXPECT_THROW(f->gerarNFe(n, 0, QStringLiteral("ES"), -1, 1), core::Exception);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in")), 0);
}

// The list's print button, as the clerk uses it: the options, then the staging of the invoice.
TEST_F(StagingNFe, TheListsPrintButtonAsksTheOptionsAndStagesTheInvoice) {
    emissor(3);
    sql(QStringLiteral("UPDATE palun_ven.parametros SET identificacao_ambiente_nfe = 1 WHERE codigo_empresa = 1"));
    const double seq = nota(9156);
    // The list must be open and standing on the invoice before the click, since the print button
    // works on the current row.
    abreLista();
    posiciona(seq);
    // A category that does not print notes: the list says which one.
    opcoes(QStringLiteral("1"));
    // The answers are queued in the order in which the windows appear: first the options, then
    // this refusal, which names category 3 of the invoice.
    dialogs().expect(QStringLiteral("Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de Categoria de nota de "
                                    "entrada, codigo 3, deve ser marcada."));
    screen::click(lista().B_Print);
    EXPECT_EQ(registros(), 0);
    // The customer was saved when the options were confirmed, before the refusal; refusing the
    // NF-e does not undo it.
    EXPECT_EQ(conta(QStringLiteral("SELECT codigo_cliente FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 1);

    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET imprime_nota = 1 WHERE sequencial_categoria_entrada = 3"));
    opcoes(QStringLiteral("1"));
    screen::click(lista().B_Print);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    // The join goes through the key written back to the invoice, so it proves both that the record
    // exists and that it is linked.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal n JOIN palun_mat.nota_entrada e "
                                   "ON e.id_nota_fiscal = n.id_nota_fiscal WHERE e.sequencial_nota_entrada = :1 AND n.origem = 'ES'"),
                    {seq}),
              1);
}

// In homologation the list also prints the configured form, but not after it refused the NF-e:
// the refusal stops the print. A category that prints notes goes on to the printer, whose Cancel
// prints nothing and leaves the invoice unmarked; confirmed, the form reaches the preview.
TEST_F(StagingNFe, InHomologationTheRefusalStopsThePrintAndThePrintersCancelCancels) {
    emissor(3);
    sql(QStringLiteral("UPDATE palun_ven.parametros SET identificacao_ambiente_nfe = 2 WHERE codigo_empresa = 1"));
    sql(QStringLiteral("UPDATE palun.config_palun SET imprime_nota_entrada = 'ex_imprime_nota_entrada_brastuno'"));
    const double seq = nota(9157);
    abreLista();
    posiciona(seq);
    // Reads the mark that printing leaves on the invoice. NVL turns a missing one into "-", which
    // the test takes as not printed.
    auto usoInterno = [&] {
        return valor(QStringLiteral("SELECT NVL(uso_interno, '-') FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq})
            .toString();
    };
    opcoes(QStringLiteral("1"));
    dialogs().expect(QStringLiteral("Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de Categoria de nota de "
                                    "entrada, codigo 3, deve ser marcada."));
    screen::click(lista().B_Print);
    // Confirms that the expected windows really appeared; a message that was never shown would
    // otherwise pass unnoticed.
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_EQ(usoInterno(), QStringLiteral("-"));

    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET imprime_nota = 1 WHERE sequencial_categoria_entrada = 3"));
    opcoes(QStringLiteral("1"));
    // The last argument false presses Cancel in the printer dialog. The later call without it
    // confirms, and the print goes on to the preview.
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true}, false);
    screen::click(lista().B_Print);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_EQ(usoInterno(), QStringLiteral("-"));

    bool previa = false;
    opcoes(QStringLiteral("1"));
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    modal().expect(QStringLiteral("F_PreviewMatricial"), [&](ui::Form& f) {
        // Set inside the handler, so the check after the click fails if the preview never opened.
        // The preview is then left with Cancel, so that the click can return.
        previa = true;
        f.abandonModal(ui::mrCancel);
    });
    screen::click(lista().B_Print);
    EXPECT_TRUE(previa);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

}  // namespace
