// The CT-e documents dialog as the manager shows it over key 16: the boxes its rows offer, the
// refusals before anything prints, the contracts and declarations filled from each CT-e in turn
// (key 17), viewed or printed, and the freight letters and fuel report handed to the manager.
#include "frame/U_DocumentosCTe.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/office/ModeloDocumento.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/StdControls.h"
#include "printing/documents/U_ImprimeDocumento.h"
#include "printing/documents/U_eDocImpressaoDocumentos.h"
#include "tests/support/office/ProgramasSubstitutos.h"
#include "tests/support/Programas.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {

// Runs the documents dialog over a demo database and compares what it opened, printed or handed on
// with the expected lists. SetUp swaps two service callbacks for recorders and puts CT-e 9001 in
// the selection of key 16, and TearDown puts the services back. A case changes rows first, then
// passes mostra a step that sets the boxes, scripts the messages and clicks view or print while
// the modal dialog is up. The callbacks write to chamadas and the desktop's opener to abertos, so
// both are read after mostra returns. The last case leaves the dialog out and works the data
// sources of the printing form directly.
class DocumentosCTe : public screen::ScreenTest {
protected:
    // The copy in antes has to be taken before the two callbacks are replaced, or TearDown would
    // put the recorders back instead of the services the host had.
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // The demo's CT-e 9001: authorised, on a subcontracted trip with two freight letters and a
        // fuel order, the company's contract model and a declaration for its payer.
        antes = ServicosDocumentosCTe();
        // The flag is written as a number, so a print is recorded as "carta 1" and a view as
        // "carta 0". The lambda holds this fixture's pointer, which is why it must not outlive the
        // case.
        ServicosDocumentosCTe().ImprimeCartaFrete = [this](bool imprimir) { chamadas << QStringLiteral("carta %1").arg(imprimir); };
        ServicosDocumentosCTe().PreviewAbastecimentoViagem = [this](bool imprimir) { chamadas << QStringLiteral("abastecimento %1").arg(imprimir); };
        // Key 16 is emptied before 9001 goes in, so the selection starts as that single CT-e;
        // segundoCTe later adds to it without clearing.
        LimpaClausulaIn(16);
        InsereClausulaIn(16, 9001);
        // The desktop's opener is recorded, never started; LibreOffice and lp are the stand-ins of each case.
        gravador.emplace();
        // The recorder writes into abertos for as long as it lives. Members are destroyed in
        // reverse order, abertos before gravador, so TearDown resets the recorder explicitly while
        // the list still exists.
        gravador->registraAberturas(abertos);
    }
    // Undoes SetUp backwards: the recorder and the callbacks that point into this fixture go
    // first, then the database, and the base class last.
    void TearDown() override {
        gravador.reset();
        ServicosDocumentosCTe() = antes;
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    // Runs on the fixture's own connection; the values fill :1, :2 and so on in order.
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // The dialog as the manager shows it; `passo` drives it.
    void mostra(const std::function<void(TF_eDocImpressaoDocumentos&)>& passo) {
        // A failed assertion here leaves mostra but not the calling test, whose later checks still
        // run.
        ASSERT_TRUE(ServicosDocumentosCTe().MostraDocumentos);
        // The step has to be registered before the dialog is shown, because MostraDocumentos
        // returns after the dialog has closed and the step runs inside that call. Capturing by
        // reference is fine for the same reason: passo is still alive then.
        modal().expect(QStringLiteral("F_eDocImpressaoDocumentos"), [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocImpressaoDocumentos&>(f);
            passo(d);
            // Leaves through the dialog's own exit button, so a step does not have to close the
            // dialog itself.
            screen::click(d.B_Sair);
        });
        ServicosDocumentosCTe().MostraDocumentos();
        // Catches the case where the dialog did not come up at all, in which the checks inside the
        // step would have been skipped silently.
        EXPECT_TRUE(modal().allRun());
    }
    // Gives one character per box in the order contract, declaration, freight letter, fuel: X is
    // enabled and checked, o enabled and unchecked, - disabled. "X-XX" therefore means that the
    // declaration alone is not offered. A disabled box shows as - whether or not it is checked.
    static QString caixas(TF_eDocImpressaoDocumentos& d) {
        QString s;
        for (ui::CheckBox* c : {d.chkContrato, d.chkDeclaracao, d.chkCartaFrete, d.chkAbastecimento})
            s += c->isEnabled() ? (c->Checked() ? QLatin1Char('X') : QLatin1Char('o')) : QLatin1Char('-');
        return s;
    }

    // A second authorised CT-e of the same subcontracted trip, number 8821.
    void segundoCTe() {
        // Date, sender and trip are copied from 9001, so both CT-e share the trip; the number 8821
        // and the value 990.00 are what tells their documents apart.
        sql(QStringLiteral("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, serie, numero_documento, valor_prestacao_servico_total, especie, data_emissao, "
                           "situacao, remetente_id_entidade, id_cte_viagem) SELECT 26902, 1, '1', 8821, 990.00, 'CTe', data_emissao, 'A', "
                           "remetente_id_entidade, id_cte_viagem FROM palun_fis.cte WHERE id_cte = 9001"));
        InsereClausulaIn(16, 26902);
    }
    // The dialog opens with the offered boxes already checked, so all four are cleared before the
    // wanted ones are set. An empty list leaves none checked.
    static void so(TF_eDocImpressaoDocumentos& d, std::initializer_list<ui::CheckBox*> marcadas) {
        for (ui::CheckBox* c : {d.chkContrato, d.chkDeclaracao, d.chkCartaFrete, d.chkAbastecimento}) c->setChecked(false);
        for (ui::CheckBox* c : marcadas) c->setChecked(true);
    }
    static QString arquivo(const char* nome) { return QDir(PastaTemporariaPrivada()).filePath(QString::fromLatin1(nome)); }
    // Both .docx and .odt are zip packages, and this returns the bytes of one part inside. A file
    // that cannot be opened gives empty bytes, so the caller's search for a text fails as an
    // ordinary check.
    static QByteArray parte(const QString& caminho, const char* nome) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return office::ModeloDocumento::abre(f.readAll()).parte(QString::fromLatin1(nome));
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    // A copy by value of the whole set of services, so replacing a callback later in a case does
    // not alter it.
    TServicosDocumentosCTe antes;
    // Calls are kept in order, so a comparison also checks that the freight letters come before
    // the fuel report.
    QStringList chamadas;
    // Optional so that recording starts in SetUp and stops in TearDown rather than with the
    // fixture's construction and destruction.
    std::optional<testing_support::ProgramasGravados> gravador;
    QStringList abertos;
};

// The boxes follow the rows of the selection: contract, declaration, letters, fuel (each case on the one before).
TEST_F(DocumentosCTe, CaixasPelosDocumentosDaSelecao) {
    // The changes add up on one database, so the order of the rows matters. The second row inserts
    // a CT-e that replaces 9001, which takes the declaration away; the third gives entity 26011
    // the company's own registration number, which also removes contract and letters. The
    // declaration is still missing there because of the second row.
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

// With contract and declaration unchecked no word processor is involved, and what remains goes
// through the two callbacks.
TEST_F(DocumentosCTe, CartaEAbastecimentoPeloGerenciador) {
    mostra([&](TF_eDocImpressaoDocumentos& d) {
        screen::snapshot(&d, QStringLiteral("documentos_cte"));
        d.chkContrato->setChecked(false);
        d.chkDeclaracao->setChecked(false);
        // The answer is queued before the click because the message box comes up while the click
        // is being handled.
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(d.B_Imprime);
    });
    // Printing passes true to both services, hence the 1. The freight letters are asked for once
    // for the run, not once per letter of the trip.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("carta 1"), QStringLiteral("abastecimento 1")}));
    EXPECT_TRUE(dialogs().allAnswered());
}

// Refusals before anything prints.
TEST_F(DocumentosCTe, RecusasAntesDeImprimir) {
    // When soAbastecimento is false no box is checked at all, which is what the first row needs.
    // The second row checks fuel alone, to show that an unauthorised CT-e stops even a run that
    // fills no model.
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
        // Both rows write the situation, so neither depends on the one before. The number is set
        // to 4521 because the refusal quotes it.
        sql(QStringLiteral("UPDATE palun_fis.cte SET situacao = :1, numero_documento = 4521, forma_emissao = 1 WHERE id_cte = 9001"),
            {c.autorizado ? QStringLiteral("A") : QStringLiteral("D")});
        mostra([&](TF_eDocImpressaoDocumentos& d) {
            for (ui::CheckBox* b : {d.chkContrato, d.chkDeclaracao, d.chkCartaFrete, d.chkAbastecimento}) b->setChecked(false);
            if (c.soAbastecimento) d.chkAbastecimento->setChecked(true);
            dialogs().expect(QString::fromUtf8(c.mensagem));
            screen::click(d.B_Visualiza);
        });
        // The boxes are refused before any service is called, so neither recorder has an entry.
        EXPECT_TRUE(chamadas.isEmpty());
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

// Each kind alone: only its document comes out, and the run ends with its box.
TEST_F(DocumentosCTe, CadaTipoSozinho) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    const struct {
        const char* caso;
        // A pointer to member lets the table name a box before any dialog exists; d.*c.caixa picks
        // that box on the dialog of the current round.
        ui::CheckBox* TF_eDocImpressaoDocumentos::*caixa;
        const char* aberto;
        const char* chamada;
    } casos[] = {
        {"contrato", &TF_eDocImpressaoDocumentos::chkContrato, "Contrato-9001.docx", nullptr},
        {"declaração", &TF_eDocImpressaoDocumentos::chkDeclaracao, "Declaracao-9001.odt", nullptr},
        {"carta frete", &TF_eDocImpressaoDocumentos::chkCartaFrete, nullptr, "carta 0"},
        {"abastecimento", &TF_eDocImpressaoDocumentos::chkAbastecimento, nullptr, "abastecimento 0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The recorders add up over the rounds, so they are emptied here to let the comparisons
        // below see one kind alone.
        abertos.clear();
        chamadas.clear();
        mostra([&](TF_eDocImpressaoDocumentos& d) {
            so(d, {d.*c.caixa});
            dialogs().expect(QStringLiteral("Processo Concluído!"));
            screen::click(d.B_Visualiza);
        });
        // In each row one of aberto and chamada is null, and a null means that the list must be
        // empty. This way a contract that also triggered a service, or a letter that also opened a
        // file, would fail.
        EXPECT_EQ(abertos, c.aberto ? QStringList{QStringLiteral("xdg-open ") + arquivo(c.aberto)} : QStringList());
        EXPECT_EQ(chamadas, c.chamada ? QStringList{QString::fromLatin1(c.chamada)} : QStringList());
    }
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A contract kept as a report template: its preview shows the CT-e of key 17 through the
// pipeline named after the model's query.
TEST_F(DocumentosCTe, ContratoEmRelatorioMostraOCTe) {
    // Builds the smallest template that proves the data link: one field on the detail band,
    // printed once for each record of the pipeline.
    report::Report r(QStringLiteral("Contrato em relatório"));
    // This name must match the nome of the query inserted below; the match is what connects the
    // template to its data.
    r.dataPipeline = QStringLiteral("ContratoCte");
    auto& numero = r.band(report::BandKind::Detail).add<report::DBText>(QStringLiteral("txtNumero"), QStringLiteral("NUMERO_DOCUMENTO"));
    numero.width = 40;
    sql(QStringLiteral("INSERT INTO palun.modelo_documento (id_modelo_documento, descricao, nome_arquivo, modelo, tipo, id_grupo_documento_pasta) "
                       "VALUES (26901, 'Contrato em relatório', 'contrato.txt', :1, 'R', 1)"),
        {r.saveToText().toUtf8()});
    // The query reads key 17, not the selection in key 16, so it sees the CT-e the run is
    // currently on.
    sql(QStringLiteral("INSERT INTO palun.modelo_documento_query (id_modelo_documento_query, id_modelo_documento, nome, comando_sql, pesquisa) "
                       "VALUES (26911, 26901, 'ContratoCte', 'SELECT NUMERO_DOCUMENTO FROM PALUN_FIS.CTE "
                       "WHERE ID_CTE IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 17)', 0)"));
    // Points the company's contract at the new model, so the contract box now leads to the report
    // instead of the demo's document.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET id_modelo_documento_contrato = 26901 WHERE codigo_empresa = 1"));
    QStringList textos;
    mostra([&](TF_eDocImpressaoDocumentos& d) {
        so(d, {d.chkContrato});
        // The preview opens while the documents dialog is still up, so its step is registered from
        // inside the outer one, ahead of the click.
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            const report::Document& doc = static_cast<TF_Preview&>(p).ppViewer1->document();
            for (const report::Page& pagina : doc.pages) textos << pagina.texts();
            p.setModalResult(ui::mrOk);
        });
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(d.B_Visualiza);
    });
    // One text is expected: 8820 is the number of CT-e 9001, and one record gives one detail band.
    EXPECT_EQ(textos, QStringList{QStringLiteral("8820")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Two CT-e selected: each contract is filled from its own CT-e (key 17 in turn), and viewing
// leaves both documents open; the declaration of 9001 comes with them.
TEST_F(DocumentosCTe, DuasCTeDoisContratosVistosEAbertos) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    segundoCTe();
    mostra([&](TF_eDocImpressaoDocumentos& d) {
        EXPECT_EQ(d.Software, QStringLiteral("OPENOFFICE"));
        so(d, {d.chkContrato, d.chkDeclaracao});
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(d.B_Visualiza);
        // Two CT-e with two documents each bring the counter to 4.
        EXPECT_EQ(d.cont, 4);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString c9001 = arquivo("Contrato-9001.docx"), c26902 = arquivo("Contrato-26902.docx");
    // The order goes by CT-e and then by kind: contract and declaration of 9001, then the same
    // pair for 26902.
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("xdg-open ") + c9001, QStringLiteral("xdg-open ") + arquivo("Declaracao-9001.odt"),
                                    QStringLiteral("xdg-open ") + c26902, QStringLiteral("xdg-open ") + arquivo("Declaracao-26902.odt")}));
    // Reads inside the files, because right file names alone would not show that each was filled
    // from its own CT-e.
    EXPECT_TRUE(parte(c9001, "word/document.xml").contains("Conhecimento de transporte nº 8820, série 1"));
    EXPECT_TRUE(parte(c26902, "word/document.xml").contains("Conhecimento de transporte nº 8821, série 1"));
    EXPECT_TRUE(parte(arquivo("Declaracao-26902.odt"), "content.xml").contains("R$ 990,00"));
    EXPECT_TRUE(chamadas.isEmpty());
}

// Printing: no print dialog, the current printer, one copy of each document.
TEST_F(DocumentosCTe, ImprimeSemDialogoNaImpressoraAtualUmaCopia) {
    ProgramasSubstitutos programas;
    programas.escreveSoffice();
    programas.escreveLp();
    // This lpstat succeeds without listing any printer.
    programas.escreve(QStringLiteral("lpstat"), "exit 0");
    bool perguntou = false;
    // The replacement notes that a print dialog was asked for and accepts it, so an unwanted
    // dialog shows up as a failed check below. The former handler is kept to be put back.
    ExecutaPrintDialogFn anterior = DefineExecutaPrintDialog([&](TPrintDialog&) { return perguntou = true; });
    mostra([&](TF_eDocImpressaoDocumentos& d) {
        so(d, {d.chkContrato, d.chkDeclaracao, d.chkCartaFrete, d.chkAbastecimento});
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(d.B_Imprime);
    });
    DefineExecutaPrintDialog(std::move(anterior));
    EXPECT_FALSE(perguntou);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(programas.leitura(QStringLiteral("lp.args")),
              ("-n\n1\n" + arquivo("Contrato-9001.pdf") + "\n\n-n\n1\n" + arquivo("Declaracao-9001.pdf") + "\n\n").toUtf8());
    EXPECT_TRUE(abertos.isEmpty()) << "printed documents are not shown";
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("carta 1"), QStringLiteral("abastecimento 1")}));
}

// Without a word processor each model row says so; the run still ends with its box.
TEST_F(DocumentosCTe, SemProgramaDeTextoCadaLinhaAvisa) {
    // With the flag set no word processor is found, which the dialog reports as "NENHUM".
    ProgramasSubstitutos semNada(true);
    mostra([&](TF_eDocImpressaoDocumentos& d) {
        EXPECT_EQ(d.Software, QStringLiteral("NENHUM"));
        so(d, {d.chkContrato, d.chkDeclaracao});
        // One message for the contract and one for the declaration; the run goes on after the
        // first.
        for (int linha = 0; linha < 2; ++linha) dialogs().expect(QStringLiteral("Não existe nenhum Software necessário para visualizar o documento!"));
        dialogs().expect(QStringLiteral("Processo Concluído!"));
        screen::click(d.B_Visualiza);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(abertos.isEmpty());
}

// A failure of the manager's print reaches the application's error handler and ends the run.
TEST_F(DocumentosCTe, FalhaDaImpressaoChegaAoTratadorDeErros) {
    // Replaces the recorder for this case; TearDown restores the whole set from antes.
    ServicosDocumentosCTe().ImprimeCartaFrete = [](bool) { throw core::Exception(QStringLiteral("Impressora da carta frete sem papel")); };
    mostra([&](TF_eDocImpressaoDocumentos& d) {
        // Fuel is checked too because it comes after the letters: its missing call shows that the
        // run stopped at the failure.
        so(d, {d.chkCartaFrete, d.chkAbastecimento});
        screen::click(d.B_Imprime);
    });
    EXPECT_TRUE(dialogs().allAnswered()) << "no \"Processo Concluído!\" after the failure";
    // An assertion rather than an expectation, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Impressora da carta frete sem papel"))) << errors[0].toStdString();
    EXPECT_TRUE(chamadas.isEmpty());
}

// The dialog's data: "RBspd_" queries with no parameters of their own; a detail takes its
// parameter from its master's current record and follows the master's scroll.
TEST_F(DocumentosCTe, DetalheSegueOMestre) {
    segundoCTe();
    // The two CT-e get different numbers of documents, one (111) against two (222 and 223), so a
    // detail left on the old master record would be noticed.
    sql(QStringLiteral("INSERT INTO palun_fis.cte_documento (id_cte_documento, id_cte, modelo_documento, numero) VALUES (26901, 9001, 1, 111)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_documento (id_cte_documento, id_cte, modelo_documento, numero) VALUES (26902, 26902, 1, 222)"));
    sql(QStringLiteral("INSERT INTO palun_fis.cte_documento (id_cte_documento, id_cte, modelo_documento, numero) VALUES (26903, 26902, 1, 223)"));
    // Ordering by ID_CTE makes 9001 the first record and 26902 the second, which the steps below
    // rely on.
    sql(QStringLiteral("INSERT INTO palun.modelo_documento_query (id_modelo_documento_query, id_modelo_documento, nome, comando_sql, id_query_master, pesquisa) "
                       "VALUES (26901, 2, 'Todas', 'SELECT ID_CTE FROM PALUN_FIS.CTE WHERE ID_CTE IN (9001, 26902) ORDER BY ID_CTE', NULL, 0)"));
    // The last but one value, 26901, names the master query, and :ID_CTE is filled from the
    // master's field of the same name.
    sql(QStringLiteral("INSERT INTO palun.modelo_documento_query (id_modelo_documento_query, id_modelo_documento, nome, comando_sql, id_query_master, pesquisa) "
                       "VALUES (26902, 2, 'DasTodas', 'SELECT NUMERO FROM PALUN_FIS.CTE_DOCUMENTO WHERE ID_CTE = :ID_CTE ORDER BY NUMERO', 26901, 0)"));
    std::unique_ptr<TF_ImprimeDocumento, screen::Liberador> motor(ui::CreateForm<TF_ImprimeDocumento>());
    // Comes before the sources are created; the checks below expect them under the "RBspd_" prefix
    // and not "RBqry_".
    motor->PreparaDocumentosCTe();
    motor->CriaFontesDados(QStringLiteral("D"), 2);
    EXPECT_FALSE(motor->temComponente(QStringLiteral("RBqry_Todas")));
    db::Query* mestre = motor->consulta(QStringLiteral("RBspd_Todas"));
    db::Query* detalhe = motor->consulta(QStringLiteral("RBspd_DasTodas"));
    ASSERT_TRUE(mestre && detalhe);
    EXPECT_TRUE(motor->temComponente(QStringLiteral("RBds_Todas")));
    // Walks the detail from its first record each time, so the answer does not depend on where an
    // earlier walk stopped.
    auto numeros = [&] {
        QStringList n;
        for (detalhe->First(); !detalhe->Eof(); detalhe->Next()) n << detalhe->FieldByName(QStringLiteral("NUMERO")).AsString();
        return n.join(QLatin1Char(','));
    };
    // The master alone is opened by hand; the detail has to follow by itself.
    mestre->Open();
    mestre->First();
    ASSERT_TRUE(detalhe->Active()) << "the master's scroll opens its detail";
    EXPECT_EQ(numeros(), QStringLiteral("111"));
    mestre->Next();
    EXPECT_EQ(numeros(), QStringLiteral("222,223"));
    // Removal takes the model's queries off the form again, so the component can no longer be
    // found by name.
    motor->RemoveFontesDados(2);
    EXPECT_FALSE(motor->temComponente(QStringLiteral("RBspd_Todas")));
}

}  // namespace
