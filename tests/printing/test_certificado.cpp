// The certificate and transit-guide dialog driven as a user does: the type, the parameters, the
// print through the routine registered under the configured name, and its messages otherwise.
#include "platform/db/Query.h"
#include "platform/dotmatrix/Preview.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/ValueEdits.h"
#include "printing/documents/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "tests/printing/NotaImpressa.h"
#include "tests/support/Screen.h"

using namespace testing_printing;

namespace {

// The key of the seeded note, not its printed number, which is 880. A second note, 7002, is added
// only by the test on several consignees.
constexpr double kNotaSaida = 7001;
// SetUp writes this one name both to the configuration table and to the routine registry, and the
// dialog can print only when the two match.
const QString kRotina = QStringLiteral("ex_impressao_certificado_sanitario_teste");

// The totals block the test routine prints.
void (TF_Rel_Nota_Avulsa_Certificado_Inspecao::*bloco)() = &TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitario;

// A client's routine: one line per product with the running totals, then the totals block.
void rotinaDeTeste(TF_Rel_Nota_Avulsa_Certificado_Inspecao*& f) {
    db::Query& q = *f->Q_Relatorio;
    f->LinIni = f->Lin = 10;
    // The starting consignee and destination are read before the loop, from the row the query
    // already stands on, because VerificaDiversos is called from the first row onwards.
    f->Consignatario_Ini = q.FieldByName(QStringLiteral("CONSIGNATARIO")).AsString();
    f->Destino_Ini = q.FieldByName(QStringLiteral("DESTINO")).AsString();
    for (q.First(); !q.Eof(); q.Next()) {
        // Called with the row still current, before q.Next() moves on.
        f->VerificaDiversos();
        f->RDprint1->Imp(f->Lin++, 5,
                         q.FieldByName(QStringLiteral("DESCRICAO")).AsString() + QStringLiteral(" ") +
                             q.FieldByName(QStringLiteral("NATUREZA_VOLUME")).AsString(),
                         0);
        // The sums build up in the form's own fields, where the totals block finds them. They are
        // not zeroed here, so the tests rely on a new form for each run. The seeded items add up
        // to 295.75 in weight and 16 in quantity.
        f->Total_Peso += q.FieldByName(QStringLiteral("PESO")).AsFloat();
        f->Total_Quantidade += q.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat();
    }
    (f->*bloco)();
}

using Liberador = screen::Liberador;

// Gives each test one issued note with three items, a registered certificate routine and the
// dialog already open on that note. A test that changes parameters or configuration afterwards
// calls abre() again, so that a new dialog is shown on the changed data.
class Certificado : public ImpressaoNota {
protected:
    // The rows, the configuration and the routine all come before abre(), since showing the dialog
    // already reads the company's parameters.
    void SetUp() override {
        ImpressaoNota::SetUp();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        sql(QStringLiteral("UPDATE PALUN_FIS.EMPRESA SET CIDADE = 'Presidente Prudente', UF = 'SP', SIF = '1234' WHERE CODIGO_EMPRESA = 1"));
        // ShowingTheDialogTakesTheCompanysParameters expects these values back in the dialog:
        // series A, degree 4 and two copies. INFORMAR_NUMERO_SIF = 1 is what makes the SIF field
        // visible.
        sql(QStringLiteral("UPDATE PALUN_VEN.PARAMETROS SET SERIE_CERTIFICADO = 'A', GRAUS_CERTIFICADO = '4', VIAS_CERTIFICADO = 2, "
                           "INFORMAR_NUMERO_SIF = 1, IMPRIME_DADOS_CERTIFICADO = 0 WHERE CODIGO_EMPRESA = 1"));
        // SITUACAO 'I' marks the note as issued. With 'A' the dialog finds no products to print.
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, "
                           "DATA_EMISSAO, SITUACAO) VALUES (:1, 1, 880, 1, TO_DATE('05/03/2026','DD/MM/YYYY'), 'I')"),
            {kNotaSaida});
        // COMESTIVEL = 1 is what the edibility check at the end of the last test depends on.
        sql(QStringLiteral("INSERT INTO PALUN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, DESCRICAO_CERTIFICADO, ESPECIE_VOLUME, COMESTIVEL) "
                           "VALUES (8801, 'Alcatra', 'CARNE BOVINA RESFRIADA - ALCATRA', 'CAIXAS', 1)"));
        // Items 1 and 2 share product 8801, so a query grouped by product returns them as one row.
        // Item 3 has no product, which covers rows without a code.
        const struct {
            int seq;
            const char* descricao;
            std::optional<int> produto;
            double quantidade, peso;
        } itens[] = {{1, "Alcatra", 8801, 10, 182.5}, {2, "Alcatra", 8801, 4, 73.25}, {3, "Sebo bovino", std::nullopt, 2, 40}};
        for (const auto& i : itens)
            sql(QStringLiteral("INSERT INTO PALUN_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
                               "SEQUENCIAL_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PESO) VALUES (:1, :2, :3, :4, 'KG', :5, :6)"),
                {i.seq, kNotaSaida, i.produto ? db::Variant(*i.produto) : db::Variant(), QString::fromLatin1(i.descricao),
                 i.quantidade, i.peso});
        // The guide name is one that no test registers, so choosing the guide fails with its
        // message unless a test configures another name.
        configura(kRotina, QStringLiteral("ex_impressao_guia_transito_nao_registrada"));
        registraRotinaCertificado(kRotina, &rotinaDeTeste);
        abre();
    }
    // The registry is not part of the form, so the routine has to be taken out by name. The form
    // is destroyed before the base fixture is taken down.
    void TearDown() override {
        removeRotinaCertificado(kRotina);
        form.reset();
        ImpressaoNota::TearDown();
    }
    // The update has no WHERE and so applies to the whole table. An empty calculo is stored as
    // null, meaning no billing method. Callers run this before abre().
    void configura(const QString& certificado, const QString& guia, const QString& calculo = {}) {
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET IMPRIME_CERTIFICADO_INSPECAO = :1, IMPRIME_GUIA_TRANSITO = :2, "
                           "CALCULO_FATURAMENTO = :3"),
            {certificado, guia, calculo.isEmpty() ? db::Variant() : db::Variant(calculo)});
    }
    // Replaces the dialog with a new one, so totals and flags of an earlier run do not carry over.
    // The new form is created before reset() destroys the old one, so both exist for a moment. The
    // note and firm fields are set before the form is shown.
    void abre() {
        form.reset(ui::CreateForm<TF_Rel_Nota_Avulsa_Certificado_Inspecao>());
        form->SequencialNotaSaida = kNotaSaida;
        form->NotaSaida = 880;
        form->EmpresaNota = 1;
        form->CidadeFirma = QStringLiteral("Presidente Prudente");
        form->NomeFirma = QStringLiteral("Frigorífico Exemplo");
        screen::show(*form);
    }
    // The user fills the seal and the transport and picks the type.
    void preenche(int tipo) {
        // The time is typed as bare digits, as a user would type it into the masked field.
        screen::typeAndLeave(form->AdrockDateTimeEdit3, QStringLiteral("0830"));
        screen::typeAndLeave(form->edNumeroLacre, QStringLiteral("L-20931"));
        screen::typeAndLeave(form->edMeioTransporte, QStringLiteral("caminhão baú"));
        screen::typeAndLeave(form->edPlaca, QStringLiteral("abc1d23"));
        // The index follows the radio buttons: 0 is the transit guide, 1 the certificate.
        screen::click(form->rgTipoDocumento->Buttons(tipo));
    }
    std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao, Liberador> form;
};

TEST_F(Certificado, ShowingTheDialogTakesTheCompanysParameters) {
    EXPECT_EQ(form->edSerie->Text(), QStringLiteral("A"));
    EXPECT_EQ(form->edGrau1->Text(), QStringLiteral("4"));
    EXPECT_EQ(form->edVias->Value(), 2);
    EXPECT_TRUE(form->EdtSif->isVisible());
    EXPECT_EQ(form->EdtSif->Text(), QStringLiteral("1234"));
    EXPECT_EQ(form->rgTipoDocumento->ItemIndex(), -1);
    screen::snapshot(form.get(), QStringLiteral("certificado-inspecao"));
    // The parameter is read when the dialog is shown, so the change needs a new dialog. The SIF
    // number must then be empty as well as hidden.
    sql(QStringLiteral("UPDATE PALUN_VEN.PARAMETROS SET INFORMAR_NUMERO_SIF = 0 WHERE CODIGO_EMPRESA = 1"));
    abre();
    EXPECT_FALSE(form->EdtSif->isVisible());
    EXPECT_FALSE(form->LblSIF->isVisible());
    EXPECT_TRUE(form->EdtSif->Text().isEmpty());
}

TEST_F(Certificado, EachWayItCannotPrintSaysWhy) {
    // In certificado, nullptr keeps the registered test routine, while an empty string means that
    // no routine is configured. The two lead to different outcomes.
    const struct {
        const char* nome;
        int tipo;  // -1: none chosen
        const char* situacao;
        const char* certificado;
        const char* mensagem;
    } casos[] = {
        {"no type chosen", -1, "I", nullptr, "Informe o tipo de Documento para imprimir!"},
        {"a note not issued", 1, "A", nullptr, "Não há produtos para imprimir!"},
        {"no certificate routine configured", 1, "I", "", "Não foi possível executar a impressão do(s) certificado(s) sanitário!"},
        {"a certificate routine nobody registered", 1, "I", "ex_impressao_certificado_sanitario_duramel",
         "Não foi possível executar a impressão do(s) certificado(s) sanitário!"},
        {"a guide routine nobody registered", 0, "I", nullptr, "Não foi possível executar a impressão da(s) guia(s) de transito!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Written for each case, so the 'A' of the second one does not leak into those after it.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_SAIDA SET SITUACAO = :1"), {QString::fromLatin1(c.situacao)});
        configura(c.certificado ? QString::fromUtf8(c.certificado) : kRotina, QStringLiteral("ex_impressao_guia_transito_nao_registrada"));
        abre();
        if (c.tipo >= 0) screen::click(form->rgTipoDocumento->Buttons(c.tipo));
        gravada().envios.clear();
        // The answer is queued before the click, because the message comes up while the click is
        // still being handled.
        dialogs().expect(QString::fromUtf8(c.mensagem));
        screen::click(form->B_Imprime);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(gravada().envios.empty());  // a job opened for a missing routine is closed empty
    }
}

TEST_F(Certificado, TheRegisteredRoutinePrintsTheProductsAndEachTotalsBlockByBillingMethodAndFirmData) {
    using F = TF_Rel_Nota_Avulsa_Certificado_Inspecao;
    // The same block appears with several settings, because its output depends on the billing
    // method and on the firm-data flag as well. Each combination has its own golden text.
    const struct {
        const char* golden;
        void (F::*bloco)();
        const char* calculo;
        int dados;  // IMPRIME_DADOS_CERTIFICADO
    } casos[] = {
        {"certificado", &F::ImprimeTotaisCertificadoSanitario, "", 0},
        {"certificado_metodo_c", &F::ImprimeTotaisCertificadoSanitario, "METODO_C", 0},
        {"certificado_dados", &F::ImprimeTotaisCertificadoSanitario, "", 1},
        {"certificado_quendaria", &F::ImprimeTotaisCertificadoSanitarioQuendaria, "", 1},
        {"guia_ximbela", &F::ImprimeTotaisGuiaTransitoXimbela, "", 0},
        {"guia_ximbela_metodo_c", &F::ImprimeTotaisGuiaTransitoXimbela, "METODO_C", 1},
        {"guia_ximbela_rubenca", &F::ImprimeTotaisGuiaTransitoXimbelaRubenca, "", 0},
        {"guia_ximbela_rubenca_metodo_c", &F::ImprimeTotaisGuiaTransitoXimbelaRubenca, "METODO_C", 0},
        {"guia_soltarema", &F::ImprimeTotaisGuiaTransitoSoltarema, "", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        // The registered routine is a plain function with a fixed signature, so the block to print
        // reaches it through this global.
        bloco = c.bloco;
        sql(QStringLiteral("UPDATE PALUN_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :1 WHERE CODIGO_EMPRESA = 1"), {c.dados});
        configura(kRotina, QString(), QString::fromLatin1(c.calculo));
        abre();
        preenche(1);
        gravada().envios.clear();
        screen::click(form->B_Imprime);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // An assertion rather than an expectation, since the next line reads the first element.
        ASSERT_EQ(gravada().envios.size(), 1u);
        const dotmatrix::Job& job = gravada().envios[0].job;
        EXPECT_EQ(job.formato.linhas, 44);  // a certificate name of no table row
        confereGolden(QString::fromLatin1(c.golden), dotmatrix::despejo(job));
        EXPECT_FALSE(form->RDprint1->OpcoesPreview.Preview);
    }
    // Puts the default block back for later tests that print through rotinaDeTeste, such as the
    // preview one.
    bloco = &F::ImprimeTotaisCertificadoSanitario;
}

// Both the consignee and the destination change from the first product to a later one.
TEST_F(Certificado, SeveralConsigneesAndDestinationsPrintDiversos) {
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, "
                       "DATA_EMISSAO, SITUACAO) VALUES (7002, 1, 881, 2, TO_DATE('05/03/2026','DD/MM/YYYY'), 'I')"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
                       "DESCRICAO, UNIDADE, QUANTIDADE, PESO) VALUES (9, 7002, 'Miudos', 'KG', 1, 5)"));
    // The products of both notes, as one print run: the first note's rows first.
    abre();
    // Widens the report's own condition to both notes by replacing its text. If that text were not
    // found, replace() would change nothing and only note 880 would be read, which the NOTAS check
    // below would show.
    form->Q_Relatorio->SQL().setText(TF_Rel_Nota_Avulsa_Certificado_Inspecao::sqlRelatorio(false).replace(
        QStringLiteral("N.SEQUENCIAL_NOTA_SAIDA = :NOTA_SAIDA"), QStringLiteral("N.SEQUENCIAL_NOTA_SAIDA IN (:NOTA_SAIDA, 7002)")));
    form->Q_Relatorio->ParamByName(QStringLiteral("NOTA_SAIDA")).setValue(kNotaSaida);
    form->Q_Relatorio->Open();
    EXPECT_EQ(form->Q_Relatorio->FieldByName(QStringLiteral("NOTAS")).AsString(), QStringLiteral("880 a 881"));
    EXPECT_EQ(form->Q_Relatorio->FieldByName(QStringLiteral("CONSIGNATARIO")).AsString(), QStringLiteral("DIVERSOS"));
    // No routine runs in this test, so the starting values that a routine takes from the first row
    // are set by hand.
    form->Consignatario_Ini = QStringLiteral("Supermercados Bom Preço Ltda");
    form->Destino_Ini = QStringLiteral("Presidente Prudente - SP");
    form->VerificaDiversos();
    EXPECT_TRUE(form->ImprimeDiversos);
    // With start and end now equal there is no difference left to detect, yet the flag must stay
    // set: a later row that matches again does not undo it.
    form->Consignatario_Ini = form->Consignatario_Fim;  // decided once per run
    form->VerificaDiversos();
    EXPECT_TRUE(form->ImprimeDiversos);
}

// Tilgar's guide reads the products with their code and the plant's inspection number.
QStringList codigosLidos;
// Prints nothing. It only collects the codes in a global, as a plain function cannot capture the
// test's variables.
void rotinaTilgar(TF_Rel_Nota_Avulsa_Certificado_Inspecao*& f) {
    for (f->Q_Relatorio->First(); !f->Q_Relatorio->Eof(); f->Q_Relatorio->Next())
        codigosLidos << f->Q_Relatorio->FieldByName(QStringLiteral("CODIGO_PRODUTO_SIF")).AsString();
}

TEST_F(Certificado, TilgarsGuideReadsTheProductsWithTheirInspectionCode) {
    const QString tilgar = QStringLiteral("ex_impressao_guia_transito_tilgar");
    registraRotinaCertificado(tilgar, &rotinaTilgar);
    configura(kRotina, tilgar);
    abre();
    codigosLidos.clear();
    preenche(0);
    screen::click(form->B_Imprime);
    // TearDown removes only kRotina, so this name has to be removed here.
    removeRotinaCertificado(tilgar);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Three items give two rows: both Alcatra items fall under product 8801, and the tallow,
    // having no product, leaves the part before the slash empty. 1234 is the company's SIF number
    // from SetUp.
    EXPECT_EQ(codigosLidos, (QStringList{QStringLiteral("8801/1234"), QStringLiteral("/1234")}));
    EXPECT_EQ(form->RDprint1->TamanhoQteLPP, dotmatrix::Seis);
    EXPECT_EQ(form->RDprint1->FonteTamanhoPadrao, dotmatrix::S20cpp);
    EXPECT_EQ(form->RDprint1->TamanhoQteLinhas, 44);
}

TEST_F(Certificado, PreviewShowsThePageOnScreen) {
    preenche(1);
    bool mostrou = false;
    // The hook stands in for the on-screen preview. It captures a local by reference, so it is
    // cleared right after the click, before that local goes out of scope.
    dotmatrix::definePreview([&](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) {
        mostrou = true;
        dotmatrix::TF_PreviewMatricial preview(origem, job);
        screen::show(preview);
        screen::snapshot(&preview, QStringLiteral("certificado-preview"));
    });
    screen::click(form->B_Visualiza);
    dotmatrix::definePreview({});
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(form->RDprint1->OpcoesPreview.Preview);
    // Previewing must not send a job to the printer.
    EXPECT_TRUE(gravada().envios.empty());
}

TEST_F(Certificado, ThePageFollowsTheRoutinesNameAndTheProductsEdibility) {
    const struct {
        const char* rotina;
        bool guia;
        int comestivel;
        int linhas, colunas;
    } casos[] = {
        {"ex_impressao_certificado_sanitario_quendaria", false, 0, 64, 160},
        {"ex_impressao_certificado_sanitario_cambrosel", false, 0, 51, 142},
        {"ex_impressao_guia_transito_soltarema", true, 0, 51, 136},
        {"ex_impressao_guia_transito_desconhecida", true, 0, 44, 136},
        {"ex_impressao_guia_transito_halvorin", true, 1, 63, 140},
        {"ex_impressao_guia_transito_halvorin", true, 0, 44, 136},
    };
    // Edibility is set by hand, so the page size depends only on the name, the guide flag and this
    // value. The Halvorin guide shows it: 63 by 140 when edible, otherwise 44 by 136, the same
    // page as an unknown guide.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.rotina) + (c.comestivel ? " edible" : ""));
        abre();
        form->layout_comestivel = c.comestivel;
        form->defineFormulario(QString::fromLatin1(c.rotina), c.guia);
        EXPECT_EQ(form->RDprint1->TamanhoQteLinhas, c.linhas);
        EXPECT_EQ(form->RDprint1->TamanhoQteColunas, c.colunas);
    }
    // The loop left layout_comestivel at 0, so the 1 comes from the note's products, where 8801 is
    // edible. RemoveChar turns the carriage return and the line feed into one space each and keeps
    // the trailing space.
    EXPECT_EQ(form->VerificaProdutoComestivelNaoComestivel(), 1);
    EXPECT_EQ(TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(QStringLiteral("a\r\nb ")), QStringLiteral("a  b "));
}

}  // namespace
