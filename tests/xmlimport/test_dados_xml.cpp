// The XML chooser against the fake document manager: an NF-e fetched by its key, the
// manager's not-found advice, the layout routing, a key already entered, the recipient in
// production, a CT-e found in a folder and moved afterwards; and the DANFE preview of the
// import form through the purchase list's client.
#include "tests/support/xmlimport/ImportacaoFixture.h"
#include "tests/support/Programas.h"

#include "edoc/ManagerEDoc.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Settings.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Dados_XML_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include <QDir>
#include <QTemporaryDir>

#include <optional>

namespace {

using testing_importacao::documento;
using testing_importacao::kQuinoa;

// The same constant goes into the parameters row and into the fake manager, so the login matches
// by construction. It deliberately mixes an ampersand, a blank and a semicolon, characters that
// break a request when they are not encoded.
const QString kSenha = QStringLiteral("x&ml 9;");
// Digits 7 to 20 of the key are the issuer's CNPJ, 34128745000152. SetUp registers supplier 9001
// under that CNPJ, so an import by this key can end with the supplier found.
const QString kChave = QStringLiteral("35180834128745000152550010000474281920007498");

// Fixture for the chooser: a database row that points at a local fake manager, one supplier, one
// NF-e held by the manager and one chooser form. Tests register the windows and messages they
// expect first and then drive the form, because the chooser and the import form run modally inside
// the call that opens them.
class DadosXML : public testing_importacao::ImportacaoXML {
protected:
    // The base comes first because the statements below need its database. The fake has to be
    // started before the UPDATE, which writes the port it listens on, and the form is made last,
    // when settings, parameters and supplier are in place.
    void SetUp() override {
        ImportacaoXML::SetUp();
        // Points the settings at a file in this test's own directory, so the folders the chooser
        // remembers neither reach nor come from the settings of whoever runs the tests.
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        fake.start();
        // Company 1 gets complete manager settings: host, port, password, user and group.
        // Environment 2 keeps the recipient check out of the way; the production test changes it
        // to 1, and the missing-settings test clears the group.
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET xml_host = '127.0.0.1', xml_porta = :1, xml_senha = :2, "
                           "xml_usuario = 'compras', xml_grupo = 'matriz', identificacao_ambiente_nfe = 2 WHERE codigo_empresa = 1"),
            {fake.port(), kSenha});
        fornecedor(9001, QStringLiteral("34128745000152"), QStringLiteral("Alimentos Naturais Ltda"), QStringLiteral("RJ"));
        // The braces hold what the manager answers for this key. The first part is the XML text
        // and the third the DANFE's PDF, empty here and filled in by the preview test, which
        // registers the same key again.
        fake.documento(kChave, {QString::fromUtf8(documento("nfe400", kQuinoa)), {}, {}});
        dados = ui::CreateForm<TF_Dados_XML_Novo>(nullptr);
    }
    void TearDown() override {
        // The form goes first, while the manager and the database it was working with still exist.
        // The base is torn down last for the same reason.
        ui::Free(dados);
        fake.stop();
        // The empty path ends the redirection before `dir` is destroyed with the fixture, so the
        // settings do not keep pointing into a deleted directory.
        core::Settings::setFileForTests({});
        ImportacaoXML::TearDown();
    }
    // The chooser shown for company 1; `passo` drives it, then it is closed.
    void escolhe(const std::function<void(TF_Dados_XML_Novo&)>& passo) {
        // Registered before ImportaXML because that call opens the chooser and returns when it is
        // closed. The handler runs inside it, so capturing `passo` by reference holds. It passes
        // on `dados`, which has the concrete type, instead of the plain form it receives.
        modal().expect(QStringLiteral("F_Dados_XML_Novo"), [&](ui::Form&) {
            passo(*dados);
            // A failed ASSERT inside `passo` returns from that lambda alone, so this click still
            // runs and the chooser closes instead of leaving ImportaXML waiting.
            screen::click(dados->B_Sair);
        });
        dados->ImportaXML(nullptr, 1);
    }
    // The import form that the chooser shows next: `confere` reads it, then it is left.
    void esperaImportacao(const std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)>& confere) {
        // `confere` is captured by value because the handler runs later, when the import form
        // opens, after this function has returned. The cast relies on the form name in the
        // expectation, so name and type must be changed together.
        modal().expect(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"), [confere](ui::Form& f) {
            confere(static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f));
            // Leaves with a cancel result, so these tests look at the form as it was handed over
            // and never go through its save.
            f.abandonModal(ui::mrCancel);
        });
    }
    // Leaving the field matters: its exit handler runs before the import button is pressed. Typing
    // adds to what the field already holds, so a test that imports twice with one form has to
    // clear or select the old text first.
    void importaChave(TF_Dados_XML_Novo& d, const QString& chave) {
        screen::typeAndLeave(d.edt_ChaveAcesso, chave);
        screen::click(d.B_Importa);
    }

    QTemporaryDir dir;
    // CNPJ, group, user and password must equal what the parameters row and company 1 supply,
    // otherwise the fake counts a refused login instead of answering.
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("compras"), kSenha};
    TF_Dados_XML_Novo* dados = nullptr;
};

TEST_F(DadosXML, AnNFeFetchedByItsKeyGoesToTheImportFormWithItsSupplier) {
    escolhe([&](TF_Dados_XML_Novo& d) {
        // A fresh chooser stands on NF-e, the first option. The import mode is disabled there and
        // becomes available with CT-e, as the folder test shows.
        EXPECT_EQ(d.RGPTIPO->ItemIndex(), 0);
        EXPECT_FALSE(d.RGTipoImportacao->isEnabled());
        EXPECT_EQ(d.lblComando->Caption(), QStringLiteral("Chave de Acesso"));
        screen::snapshot(&d, QStringLiteral("dados_xml_nfe"));
        screen::screenshot(&d, dir.filePath(QStringLiteral("dados_xml_nfe.png")));
        // Has to be registered before the import button is pressed, since the import form opens
        // during that click. Its checks are therefore executed inside importaChave.
        esperaImportacao([&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
            EXPECT_EQ(f.nChaveAcesso, kChave);
            EXPECT_EQ(f.nEspecie, QStringLiteral("NFE"));
            // The document carries the issuer's CNPJ and no supplier code; 9001 comes from
            // matching that CNPJ with the row inserted in SetUp.
            EXPECT_EQ(f.codigo_fornecedor, 9001);
            EXPECT_EQ(f.CodigoEmpresa, 1);
            EXPECT_EQ(f.UfEmpresa, QStringLiteral("SP"));
            EXPECT_EQ(f.CNPJEmitente, QStringLiteral("34128745000152"));
        });
        importaChave(d, kChave);
        EXPECT_EQ(d.DePara, nullptr);  // released after it was shown
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // HTTP headers and basic authentication of the company, the values in the query encoded.
    const std::vector<fakes::Request> pedidos = fake.requests();
    // One request is the whole traffic of an import by key. It is an ASSERT because the checks
    // below index the first element.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(fake.refusedLogins(), 0);
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/ManagerAPIWeb/nfe/xml"));
    // The parameters are looked for one by one, so their order in the query is free. The CNPJ is
    // the company's own, the one the fake was built with, and not the issuer's.
    for (const char* parte : {"ChaveNota=35180834128745000152550010000474281920007498", "encode=true", "grupo=matriz", "cnpj=11222333000181"})
        EXPECT_TRUE(pedidos[0].query.contains(QLatin1String(parte))) << parte;
    EXPECT_EQ(pedidos[0].header("encode"), QByteArray("true"));
    EXPECT_EQ(pedidos[0].header("Authorization"), QByteArray("Basic ***"));
}

TEST_F(DadosXML, AKeyTheManagerDoesNotHoldGivesTheAdvice) {
    escolhe([&](TF_Dados_XML_Novo& d) {
        // The advice is shown once, in the import's error box, and the import stops.
        dialogs().expect(QStringLiteral("Nota Fiscal não encontrada! \r\nPor favor, verifique estes passos:"));
        // This key differs from the registered one in its last digits alone, so the answer shows
        // that the manager is asked for the complete key.
        importaChave(d, QStringLiteral("35180834128745000152550010000474281920000000"));
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(dialogs().messages().at(0).caption, QStringLiteral("Erro ao importar XML"));
        // The expectation above holds the opening of the advice and this line its last step, which
        // together show that the text arrives whole without copying all of it here.
        EXPECT_TRUE(dialogs().messages().at(0).text.endsWith(QStringLiteral("5) Tente novamente.")));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A file cut short and a text that is no XML each say so, once, and nothing is shown or written.
TEST_F(DadosXML, ADamagedFileOrOneThatIsNoXMLSaysSoOnce) {
    // The sound document is the source of the first case, so the only thing wrong with that file
    // is its missing second half.
    const QByteArray inteiro = documento("nfe400", kQuinoa);
    // Two kinds of damage get two messages: a text that begins as XML and stops halfway, and a
    // text that never was XML, here the beginning of a PDF.
    const struct {
        const char* nome;
        QByteArray texto;
        QString mensagem;
    } casos[] = {
        {"cut short", inteiro.left(inteiro.size() / 2), QStringLiteral("O arquivo XML está danificado (incompleto ou corrompido) e não pode ser lido")},
        {"no XML", QByteArray("%PDF-1.4 DANFE 47428"), QStringLiteral("O arquivo recebido não é um XML")},
    };
    QTemporaryDir pasta;
    // The count is taken before the imports and compared after them, so the check does not depend
    // on how many invoices the test data holds.
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The case name becomes the file name with blanks turned into underscores: "cut short" is
        // written as cut_short.xml.
        const QString arquivo = pasta.filePath(QString::fromLatin1(c.nome).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".xml"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.texto);
        f.close();
        // Empties the message list for this case, because the check below counts messages and
        // would otherwise include the one from the round before.
        dialogs().clear();
        escolhe([&](TF_Dados_XML_Novo& d) {
            // Developer mode: the key field names a local file.
            screen::focus(d.edt_ChaveAcesso);
            screen::press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
            // Without developer mode the NF-e field accepts digits only, so the path would lose
            // its letters and slashes and the wrong error would be tested. The ASSERT stops this
            // step there.
            ASSERT_TRUE(d.vAtivaModoDesenvolvedor);
            dialogs().expect(c.mensagem);
            screen::typeAndLeave(d.edt_ChaveAcesso, arquivo);
            screen::click(d.B_Importa);
            EXPECT_EQ(dialogs().messages().size(), 1);
            EXPECT_EQ(d.DePara, nullptr);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The list of shown windows also holds the chooser itself, hence the filter: "V3" occurs in
    // the import form's name and not in the chooser's.
    EXPECT_TRUE(modal().shown().filter(QStringLiteral("V3")).isEmpty());
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
}

// The 20,000-item document is refused by the chooser whether the manager hands it over or a
// file holds it: one box, no form shown, nothing written.
TEST_F(DadosXML, ADocumentOverTheCapIsRefusedOnEveryRoute) {
    const QByteArray grande = testing_importacao::comItens(documento("nfe400", "26180875335849000115550010000016871192213331-nfe.xml"), 20000);
    // Guards the test's own premise. The cap is 5120 KB, 5242880 bytes; if the generated document
    // were smaller, the refusals below would prove nothing.
    ASSERT_GT(grande.size(), 5120 * 1024);
    // Ends in 9 where the key of SetUp ends in 8, so the large document is held beside the normal
    // one and does not replace it.
    const QString chaveGrande = QStringLiteral("35180834128745000152550010000474281920007499");
    fake.documento(chaveGrande, {QString::fromUtf8(grande), {}, {}});
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("grande.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(grande);
    f.close();
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    // Rounds up to whole KB, as the message does: 5242881 bytes, one over the cap, give (5242881 +
    // 1023) / 1024 = 5121 and not a puzzling "5120 KB, more than 5120".
    const QString kb = QString::number((grande.size() + 1023) / 1024);
    // The manager's round comes first and leaves its key in the field of the shared form. That is
    // why the file's round selects everything before it types the path.
    for (const bool doArquivo : {false, true}) {
        SCOPED_TRACE(doArquivo ? "file" : "manager");
        dialogs().clear();
        escolhe([&](TF_Dados_XML_Novo& d) {
            if (doArquivo) {
                // Developer mode: the key field names a local file, typed over what it held.
                screen::focus(d.edt_ChaveAcesso);
                screen::press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
                ASSERT_TRUE(d.vAtivaModoDesenvolvedor);
                screen::press(Qt::Key_A, Qt::ControlModifier);
            }
            // The two routes word the refusal differently: a file is named with its path, a
            // document from the manager has only its size. The limit quoted is the same.
            dialogs().expect(doArquivo ? QStringLiteral("O arquivo %1 tem %2 KB, mais que os 5120 KB aceitos").arg(arquivo, kb)
                                       : QStringLiteral("O documento tem %1 KB, mais que os 5120 KB aceitos").arg(kb));
            importaChave(d, doArquivo ? arquivo : chaveGrande);
            EXPECT_EQ(dialogs().messages().size(), 1);
            EXPECT_EQ(d.DePara, nullptr);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(modal().shown().filter(QStringLiteral("V3")).isEmpty());
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
}

// The manager hands over a 3.10 document whose protocol names another key and a 4.00 one whose
// protocol was received on 30 February: the chooser tells each once and shows no form.
TEST_F(DadosXML, AProtocolOfAnotherKeyOrABrokenDateIsToldOnce) {
    const QString chave310 = QStringLiteral("35150300822602000124550010009923461099234656");
    QByteArray v310 = testing_importacao::envelopado("nfe310", "35150300822602000124550010009923461099234656-nfe.xml");
    // Changes the key in the protocol's chNFe alone, its last digit from 6 to 7. The NF-e keeps
    // its own key, and that disagreement is what must be noticed.
    v310.replace("<chNFe>" + chave310.toLatin1(), "<chNFe>35150300822602000124550010009923461099234657");
    fake.documento(chave310, {QString::fromUtf8(v310), {}, {}});
    QString v400 = QString::fromUtf8(testing_importacao::envelopado("nfe400", kQuinoa));
    // The date has a correct form but names a day that does not exist, so a check of the pattern
    // alone would let it pass. The expression stops at the next tag and touches nothing but the
    // element's text.
    v400.replace(QRegularExpression(QStringLiteral("<dhRecbto>[^<]*</dhRecbto>")), QStringLiteral("<dhRecbto>2018-02-30T10:00:00-03:00</dhRecbto>"));
    // Registers kChave again, so for this test the manager answers with the broken date instead of
    // the sound document of SetUp.
    fake.documento(kChave, {v400, {}, {}});
    const struct {
        QString chave, mensagem;
    } casos[] = {
        {chave310, QStringLiteral("O protocolo do arquivo é de outra NF-e (chave 35150300822602000124550010009923461099234657), não da NF-e ") + chave310},
        {kChave, QStringLiteral("O protocolo da NF-e %1 traz a data de recebimento \"2018-02-30T10:00:00-03:00\", que não é uma data válida.").arg(kChave)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        dialogs().clear();
        escolhe([&](TF_Dados_XML_Novo& d) {
            dialogs().expect(c.mensagem);
            importaChave(d, c.chave);
            EXPECT_EQ(dialogs().messages().size(), 1);
            EXPECT_EQ(d.DePara, nullptr);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The wider filter is needed because the 3.10 document would open the V2 form and the 4.00 one
    // the V3 form; both names contain DE_PARA.
    EXPECT_TRUE(modal().shown().filter(QStringLiteral("DE_PARA")).isEmpty());
}

TEST_F(DadosXML, LayoutVersionsRouteToTheirImportForms) {
    struct Caso {
        const char* especie;
        const char* versao;
        TFormaImportacaoXML forma;
    };
    // The same version number means different forms for the two kinds: 2.00 is the oldest form for
    // an NF-e and V2 for a CT-e. An empty version is also treated differently, unsupported for an
    // NF-e but V2 for a CT-e.
    const Caso casos[] = {{"NFE", "2.00", TFormaImportacaoXML::Antiga}, {"NFE", "2.0", TFormaImportacaoXML::Antiga},
                          {"NFE", "3.10", TFormaImportacaoXML::V2},     {"NFE", "4.00", TFormaImportacaoXML::V3},
                          {"NFE", "", TFormaImportacaoXML::NaoSuportada}, {"NFE", "1.10", TFormaImportacaoXML::NaoSuportada},
                          {"CTE", "1.04", TFormaImportacaoXML::Antiga}, {"CTE", "2.00", TFormaImportacaoXML::V2},
                          {"CTE", "3.00", TFormaImportacaoXML::V3},     {"CTE", "4.00", TFormaImportacaoXML::V3},
                          {"CTE", "", TFormaImportacaoXML::V2}};
    for (const Caso& c : casos)
        EXPECT_EQ(formaImportacaoXML(QLatin1String(c.especie), QLatin1String(c.versao)), c.forma) << c.especie << ' ' << c.versao;
    // The layout is infNFe's versao, whatever else in the text names another.
    EXPECT_EQ(dados->retornaVersao({}, QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"3.10\"/></NFe>"
                                                      "<procEventoNFe versao=\"4.00\"/></nfeProc>")),
              QStringLiteral("3.10"));

    // Through the manager: an NF-e 3.10 opens the second generation's form; an unknown layout is unsupported.
    fornecedor(9301, QStringLiteral("00822602000124"), QStringLiteral("Plotag Sistemas e Suprimentos Ltda"), QStringLiteral("SP"));
    const QString chave310 = QStringLiteral("35150300822602000124550010009923461099234656");
    fake.documento(chave310, {QString::fromUtf8(documento("nfe310", "35150300822602000124550010009923461099234656-nfe.xml")), {}, {}});
    const QString chave110 = QStringLiteral("35150300822602000124550010009923461099230000");
    // A minimal document: the version stands on the envelope and there is no infNFe at all.
    // Whether it is read as 1.10 or as empty, the table above gives "unsupported" for an NF-e.
    fake.documento(chave110, {QStringLiteral("<nfeProc versao=\"1.10\"><NFe/></nfeProc>"), {}, {}});
    escolhe([&](TF_Dados_XML_Novo& d) {
        modal().expect(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V2_Novo"), [&](ui::Form& form) {
            auto& v2 = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo&>(form);
            EXPECT_EQ(v2.nChaveAcesso, chave310);
            EXPECT_EQ(v2.CodigoEmpresa, 1);
            EXPECT_EQ(v2.codigo_fornecedor, 9301);
            // The number is part of the key as well, padded to nine digits as 000992346; the form
            // shows it without the leading zeros.
            EXPECT_EQ(v2.L_Documento->Caption(), QStringLiteral("992346"));
            form.abandonModal(ui::mrCancel);
        });
        importaChave(d, chave310);
        // The older generations are held in a pointer of their own, separate from DePara, and it
        // too is empty again once the form was closed.
        EXPECT_EQ(d.DeParaAnterior, nullptr);
        dialogs().expect(QStringLiteral("Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!"));
        // Typing adds to the field's text, so without this the second key would be appended to the
        // first.
        d.edt_ChaveAcesso->Clear();
        importaChave(d, chave110);
    });
    // Told once, in its box.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The NF-e's key field takes digits only; a CT-e's takes a file name.
TEST_F(DadosXML, TheNFeKeyTakesDigitsOnlyAndTheCTeAFileName) {
    escolhe([&](TF_Dados_XML_Novo& d) {
        // Of the text typed, the hyphen, the two letters and the blank are dropped: 3518, 08 and
        // 34128745 remain and join to 35180834128745.
        screen::type(d.edt_ChaveAcesso, QStringLiteral("3518-08ab 34128745"));
        EXPECT_EQ(d.edt_ChaveAcesso->Text(), QStringLiteral("35180834128745"));
        // The field afterwards holds the path alone, so changing the kind has also emptied the
        // digits typed for the NF-e.
        screen::click(d.RGPTIPO->Buttons(1));
        screen::type(d.edt_ChaveAcesso, QStringLiteral("/tmp/cte-8820"));
        EXPECT_EQ(d.edt_ChaveAcesso->Text(), QStringLiteral("/tmp/cte-8820"));
    });
}

TEST_F(DadosXML, AKeyAlreadyEnteredIsRefusedWithItsInvoice) {
    // Gives the key to an invoice that already exists, number 1952. The refusal must name that
    // document, so the user can find it.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET chave_acesso_nfe = :1 WHERE codigo_empresa = 1 AND nota_entrada = 1952"), {kChave});
    escolhe([&](TF_Dados_XML_Novo& d) {
        dialogs().expect(QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\n\r\nDocumento: 1952"));
        importaChave(d, kChave);
        EXPECT_EQ(d.DePara, nullptr);
    });
    EXPECT_TRUE(modal().shown().filter(QStringLiteral("V3")).isEmpty());
}

TEST_F(DadosXML, InProductionTheRecipientMustBeTheCompany) {
    // Overrides the environment 2 of SetUp. The same document that imports in the first test is
    // now refused, because its recipient is not company 1 and the check counts in production.
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET identificacao_ambiente_nfe = 1 WHERE codigo_empresa = 1"));
    escolhe([&](TF_Dados_XML_Novo& d) {
        dialogs().expect(QStringLiteral("CNPJ do Destinatário da Nota não confere com a Empresa selecionada."));
        importaChave(d, kChave);
        EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral("Erro"));
    });
    EXPECT_TRUE(modal().shown().filter(QStringLiteral("V3")).isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DadosXML, MissingManagerSettingsStopTheOpening) {
    sql(QStringLiteral("UPDATE palun_nfe.parametros SET xml_grupo = NULL WHERE codigo_empresa = 1"));
    // Written out with try and catch because the text of the exception is checked as well; the
    // ADD_FAILURE line is reached when nothing was thrown.
    try {
        dados->ImportaXML(nullptr, 1);
        ADD_FAILURE() << "opened without a group";
    } catch (const core::Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Atenção! Grupo não configurado!"));
    }
    // The settings are checked before any window opens, so not even the chooser may appear in the
    // list. That is also why the test calls ImportaXML directly and not through escolhe.
    EXPECT_TRUE(modal().shown().isEmpty());
}

TEST_F(DadosXML, ACTeFoundInAFolderIsImportedAndMovedToTheBackup) {
    fornecedor(9002, QStringLiteral("78408960000182"), QStringLiteral("Kerber e Cia"), QStringLiteral("SC"));
    // The backup folder lies two levels deep and the test creates only the source folder. The file
    // can arrive there only if the code under test makes the missing directories.
    const QString origem = dir.filePath(QStringLiteral("entrada")), backup = dir.filePath(QStringLiteral("lidos/cte"));
    QDir().mkpath(origem);
    const QByteArray cte = testing_importacao::cteProc(testing_importacao::cte300(), testing_importacao::kChaveCte300);
    const QString nome = QLatin1String(testing_importacao::kChaveCte300) + QStringLiteral("-cte.xml");
    // The second file is a decoy: valid XML but no CT-e. The search has to pass over it, and the
    // move at the end must leave it where it is.
    for (const auto& [arquivo, texto] : {std::pair{nome, cte}, std::pair{QStringLiteral("outro.xml"), QByteArray("<x/>")}}) {
        QFile f(origem + QLatin1Char('/') + arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    escolhe([&](TF_Dados_XML_Novo& d) {
        screen::click(d.RGPTIPO->Buttons(1));
        EXPECT_TRUE(d.RGTipoImportacao->isEnabled());
        EXPECT_EQ(d.lblComando->Caption(), QStringLiteral("Arquivo XML"));
        EXPECT_TRUE(d.b_arquivo->isVisible());
        // The second import mode takes a folder: the field's caption changes to a path, and a
        // backup folder and a separate key field come into use.
        screen::click(d.RGTipoImportacao->Buttons(1));
        EXPECT_EQ(d.lblComando->Caption(), QStringLiteral("Caminho"));
        EXPECT_TRUE(d.edtCaminhoBackup->isVisible());
        screen::typeAndLeave(d.edt_ChaveAcesso, origem);
        screen::typeAndLeave(d.edtCaminhoBackup, backup);
        dialogs().expect(QStringLiteral("Informe uma chave válida! Por favor Verifique!"));
        // Four digits are no access key, so the import is refused with a message and the chooser
        // stays usable; the next lines clear the field and go on with the complete key.
        screen::typeAndLeave(d.edtChaveAcesso, QStringLiteral("4312"));
        screen::click(d.B_Importa);
        d.edtChaveAcesso->Clear();
        screen::typeAndLeave(d.edtChaveAcesso, QLatin1String(testing_importacao::kChaveCte300));
        screen::snapshot(&d, QStringLiteral("dados_xml_pasta"));
        screen::screenshot(&d, dir.filePath(QStringLiteral("dados_xml_pasta.png")));
        esperaImportacao([](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) { EXPECT_EQ(f.nEspecie, QStringLiteral("CTE")); });
        screen::click(d.B_Importa);
        EXPECT_EQ(d.R, nome);
        // After the invoice was written the import form moves the file.
        d.moverXML();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(origem + QLatin1Char('/') + nome));
    QFile movido(backup + QLatin1Char('/') + nome);
    ASSERT_TRUE(movido.open(QIODevice::ReadOnly));
    // Compares the bytes, which shows that the file was moved as it came and not written anew from
    // the parsed document.
    EXPECT_EQ(movido.readAll(), cte);
    EXPECT_TRUE(QFile::exists(origem + QStringLiteral("/outro.xml")));
    // The folders are remembered for the next import.
    EXPECT_EQ(TF_Dados_XML_Novo::carregarRegistro(QStringLiteral("caminho")), origem);
    EXPECT_EQ(TF_Dados_XML_Novo::carregarRegistro(QStringLiteral("caminhoBackup")), backup);
}

TEST_F(DadosXML, TheDanfePreviewDownloadsThroughTheListsClientAndOpensTheFile) {
    // Registers the key again, this time with a PDF in the third part, the one the preview
    // downloads.
    fake.documento(kChave, {QString::fromUtf8(documento("nfe400", kQuinoa)), {}, QByteArray("%PDF-1.4\n% danfe da quinoa\n%%EOF\n")});
    auto* lista = ui::CreateForm<TF_Nota_Entrada_Novo>(nullptr);
    // The import form's preview works with the purchase list's client and reaches the list through
    // this global pointer, so it has to be set before the button is pressed.
    F_Nota_Entrada_Novo = lista;
    QStringList abertos;
    // Records the program and its arguments and reports success, so no viewer starts on the
    // machine. The optional lets the test end the recording at a chosen point, before the results
    // are checked.
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& p, const QStringList& a) {
        abertos << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
        return true;
    });
    auto& f = cria(documento("nfe400", kQuinoa), QStringLiteral("NFE"));
    f.nChaveAcesso = kChave;
    screen::show(f);
    ASSERT_TRUE(f.btnPreview->isVisible());
    screen::click(f.btnPreview);
    // The second click shows that a repeated preview succeeds while the file of the first one is
    // still there.
    screen::click(f.btnPreview);
    gravador.reset();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(abertos.size(), 2);
    // The name is built from the key alone, so both previews use one path and the second download
    // replaces the first.
    const QString arquivo = edoc::GetNomeDiretorioTemp() + kChave + QStringLiteral(".pdf");
    EXPECT_EQ(abertos[0], QStringLiteral("xdg-open ") + arquivo);
    EXPECT_EQ(abertos[1], abertos[0]);  // the same file, overwritten
    QFile pdf(arquivo);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4\n% danfe da quinoa\n%%EOF\n"));
    EXPECT_EQ(fake.refusedLogins(), 0);
    ui::Free(lista);
}

TEST_F(DadosXML, ACTeFileTypedWithoutExtensionIsReadAsXml) {
    fornecedor(9002, QStringLiteral("78408960000182"), QStringLiteral("Kerber e Cia"), QStringLiteral("SC"));
    const QString arquivo = dir.filePath(QStringLiteral("frete"));
    {
        // The inner block closes the file, and so writes out its buffer, before the chooser tries
        // to read it.
        QFile f(arquivo + QStringLiteral(".xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testing_importacao::cteProc(testing_importacao::cte300(), testing_importacao::kChaveCte300));
    }
    escolhe([&](TF_Dados_XML_Novo& d) {
        screen::click(d.RGPTIPO->Buttons(1));
        dialogs().expect(QStringLiteral("Arquivo Inexistente !"));
        // Neither this name nor the name with .xml added exists, so the import ends in a message.
        // The field is then cleared for the path that does exist.
        screen::typeAndLeave(d.edt_ChaveAcesso, dir.filePath(QStringLiteral("nenhum")));
        screen::click(d.B_Importa);
        d.edt_ChaveAcesso->Clear();
        screen::typeAndLeave(d.edt_ChaveAcesso, arquivo);
        // The extension is added when the field is left, so the completed name is already visible
        // to the user before the import starts.
        EXPECT_EQ(d.edt_ChaveAcesso->Text(), arquivo + QStringLiteral(".xml"));
        esperaImportacao([](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
            EXPECT_EQ(f.nEspecie, QStringLiteral("CTE"));
            EXPECT_EQ(f.CNPJEmitente, QStringLiteral("78408960000182"));
        });
        screen::click(d.B_Importa);
        // A file import moves nothing.
        d.moverXML();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The file is still in its place although moverXML was called: only the folder mode has a
    // backup to move to.
    EXPECT_TRUE(QFile::exists(arquivo + QStringLiteral(".xml")));
}

}  // namespace
