// What every import route refuses before anything is written: a document that cannot be a valid
// one (its envelope, decimals, dates and access key), a file too large; and what none refuses:
// every real document of every layout.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "frame/Rotinas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/xml/XmlDocument.h"
#include "xmlimport/ImportacaoValidacao.h"

#include <QTemporaryDir>


namespace {

using namespace testing_importacao;

// The key with its check digit made again for the first 43 digits.
QByteArray comDigito(const QByteArray& chave43) { return chave43 + DigitoModulo11(QString::fromLatin1(chave43), 9, false).toLatin1(); }

// 44 digits: after the state 35 come year and month 1808, the issuer's 14-digit CNPJ, model 55,
// series 001 and number 000047428; the last digit, 8, is the check digit. The altered keys in the
// cases below each change one of these parts.
const QByteArray kChaveQuinoa = "35180834128745000152550010000474281920007498";

// The real document with its Id's key replaced (the protocol keeps the real one).
QByteArray comChave(const QByteArray& chave) {
    // The match needs the exact Id text. If the sample's key changed without kChaveQuinoa, replace
    // would find nothing and the key cases would get the untouched document, which is accepted.
    return documento("nfe400", kQuinoa).replace("Id=\"NFe" + kChaveQuinoa + "\"", "Id=\"NFe" + chave + "\"");
}

// The bare NFe of a processed document, as an issuer's own file would hold it.
QByteArray semProtocolo(const QByteArray& proc) {
    // The search is case-sensitive, so "<NFe" passes over the "<nfeProc" wrapper and stops at the
    // inner element.
    const qsizetype inicio = proc.indexOf("<NFe");
    // Adding 6, the length of "</NFe>", puts the end just past the closing tag, so the slice keeps
    // it and drops the protocol that follows.
    const qsizetype fim = proc.indexOf("</NFe>") + 6;
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + proc.mid(inicio, fim - inicio);
}

// The document as the issuer's test environment (tpAmb 2) writes it.
QByteArray doAmbienteDeTestes(QByteArray xml) { return xml.replace("<tpAmb>1</tpAmb>", "<tpAmb>2</tpAmb>"); }

// Adds a row counter to the import fixture, so that a test can compare the tables before and after
// its refusals.
class DocumentoRecusado : public ImportacaoXML {
protected:
    // The table name is joined into the SQL as it stands, so it has to be one of the literal names
    // the tests hold.
    int linhas(const char* tabela) { return banco->conta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)); }
};

// Each hostile variant of a real NF-e 4.00 is refused by the form's binding with one message
// naming what is wrong, and nothing is written.
TEST_F(DocumentoRecusado, EachVariantThatCannotBeValidIsRefusedWithItsMessageAndNothingWritten) {
    // The CNPJ registered here is the one inside kChaveQuinoa, so the sample's issuer is a known
    // supplier while its variants are tried.
    fornecedor(9001, QStringLiteral("34128745000152"), QStringLiteral("Alimentos Naturais Ltda"), QStringLiteral("RJ"));
    const QByteArray real = documento("nfe400", kQuinoa);
    const QString invalido = QStringLiteral("Documento inválido, nada foi importado: ");
    // Builds the message for a key whose check digit is right but whose parts disagree with the
    // document; parte names the part and holds accents, hence fromUtf8.
    const auto chave = [&](const QByteArray& k, const char* parte) {
        return invalido + QStringLiteral("a chave de acesso \"") + QString::fromLatin1(k) + QStringLiteral("\" não confere com o documento: ") +
               QString::fromUtf8(parte) + QLatin1Char('.');
    };
    struct Caso {
        const char* nome;
        QByteArray xml;
        // The whole text is compared, so a variant refused for some other reason than its own
        // fault fails the case.
        QString mensagem;
    };
    // Each variant copies the real document first, because replace edits in place. A key with
    // another part changed goes through comDigito: without a matching last digit it would be
    // refused for the check digit and the disagreement would never be reached. The wrong-digit
    // case does the opposite, keeping 43 digits and turning the final 8 into 9. The two cases with
    // tpAmb 2 expect the same messages as their production twins, so the environment does not
    // relax the key checks.
    const Caso casos[] = {
        {"NaN in an item's vProd", QByteArray(real).replace("<vProd>42.93</vProd>", "<vProd>NaN</vProd>"),
         invalido + QStringLiteral("o valor \"NaN\" de vProd do item 1 não é um número decimal válido (até 2 casas, ponto decimal).")},
        {"inf in an item's vProd", QByteArray(real).replace("<vProd>85.86</vProd>", "<vProd>inf</vProd>"),
         invalido + QStringLiteral("o valor \"inf\" de vProd do item 2 não é um número decimal válido (até 2 casas, ponto decimal).")},
        {"a negative total", QByteArray(real).replace("<vNF>347.28</vNF>", "<vNF>-347.28</vNF>"),
         invalido + QStringLiteral("o valor \"-347.28\" de vNF não é um número decimal válido (até 2 casas, ponto decimal).")},
        {"an exponent", QByteArray(real).replace("<vNF>347.28</vNF>", "<vNF>3.4728E2</vNF>"),
         invalido + QStringLiteral("o valor \"3.4728E2\" de vNF não é um número decimal válido (até 2 casas, ponto decimal).")},
        {"a decimal comma", QByteArray(real).replace("<vNF>347.28</vNF>", "<vNF>347,28</vNF>"),
         invalido + QStringLiteral("o valor \"347,28\" de vNF não é um número decimal válido (até 2 casas, ponto decimal).")},
        // 14 digits before the point: well formed, but beyond the total's column.
        {"a total of 14 integer digits", QByteArray(real).replace("<vNF>347.28</vNF>", "<vNF>12345678901234.28</vNF>"),
         invalido + QStringLiteral("o valor \"12345678901234.28\" de vNF tem mais de 13 dígitos antes do ponto decimal.")},
        {"an item's value of 14 integer digits", QByteArray(real).replace("<vProd>42.93</vProd>", "<vProd>12345678901234</vProd>"),
         invalido + QStringLiteral("o valor \"12345678901234\" de vProd do item 1 tem mais de 13 dígitos antes do ponto decimal.")},
        {"an impossible due date", QByteArray(real).replace("<dVenc>2018-08-24</dVenc>", "<dVenc>2018-02-30</dVenc>"),
         invalido + QStringLiteral("o valor \"2018-02-30\" de dVenc não é uma data válida.")},
        {"a wrong check digit", comChave(kChaveQuinoa.left(43) + "9"),
         invalido + QStringLiteral("a chave de acesso \"35180834128745000152550010000474281920007499\" é inválida (dígito verificador).")},
        {"another issuer's key, its digit right", comChave(comDigito("3518081122233300018155001000047428192000749")), chave(comDigito("3518081122233300018155001000047428192000749"), "CNPJ/CPF inválido")},
        {"another series in the key", comChave(comDigito("3518083412874500015255002000047428192000749")), chave(comDigito("3518083412874500015255002000047428192000749"), "Série inválida")},
        {"another number in the key", comChave(comDigito("3518083412874500015255001000047429192000749")), chave(comDigito("3518083412874500015255001000047429192000749"), "Número inválido")},
        {"another model in the key", comChave(comDigito("3518083412874500015265001000047428192000749")), chave(comDigito("3518083412874500015265001000047428192000749"), "Modelo inválido")},
        {"another month in the key", comChave(comDigito("3518093412874500015255001000047428192000749")), chave(comDigito("3518093412874500015255001000047428192000749"), "Mês Inválido")},
        {"a wrong check digit in a document of the test environment", doAmbienteDeTestes(comChave(kChaveQuinoa.left(43) + "9")),
         invalido + QStringLiteral("a chave de acesso \"35180834128745000152550010000474281920007499\" é inválida (dígito verificador).")},
        {"another month in the key of a document of the test environment",
         doAmbienteDeTestes(comChave(comDigito("3518093412874500015255001000047428192000749"))),
         chave(comDigito("3518093412874500015255001000047428192000749"), "Mês Inválido")},
        {"the NFe without its protocol", semProtocolo(real),
         QStringLiteral("O arquivo traz a NF-e sem o protocolo de autorização (nfeProc): importe o XML da NF-e autorizada, com o seu protocolo.")},
        {"a CT-e given as an NF-e", cteProc(cte300(), kChaveCte300),
         QStringLiteral("O arquivo não é o XML de uma NF-e autorizada (nfeProc): o documento lido é \"cteProc\".")},
        {"an element with elements where a value goes", QByteArray(real).replace("<vNF>347.28</vNF>", "<vNF><x>347.28</x></vNF>"),
         invalido + QStringLiteral("o elemento vNF deveria trazer um valor e traz outros elementos.")},
        {"a Latin-1 byte in a UTF-8 document", QByteArray(real).replace("<natOp>Venda</natOp>", "<natOp>Venda de produ\xe7\xe3o</natOp>"),
         QStringLiteral("Documento XML inválido: o texto do XML não está na codificação que declara (UTF-8, a menos que declare outra).")},
    };
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar"};
    // The counts are compared with what was there before, so rows the fixture already put in these
    // tables do no harm.
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(linhas(t));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString mensagem;
        try {
            // The refusal may come from cria itself or from the load after it; the case accepts
            // either, as long as the message is the expected one.
            auto& f = cria(c.xml, QStringLiteral("NFE"));
            f.CarregaDadosNotaFiscal();
            // ADD_FAILURE does not leave the test: mensagem stays empty, the comparison below
            // fails too, and the loop goes on to the next variant.
            ADD_FAILURE() << "bound and loaded";
        } catch (const core::Exception& e) {
            mensagem = e.Message();
        }
        // When cria throws, f is never bound, so the form is released through the fixture's own
        // pointer, if it was set. Clearing it afterwards keeps the next case from meeting a freed
        // form.
        if (form) ui::Free(form);
        form = nullptr;
        EXPECT_EQ(mensagem, c.mensagem);
        // antes is taken once for the whole loop, so a row written by one variant makes the later
        // ones fail as well; the first trace that fails is the one to look at.
        for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i];
    }
    // Unlike the counts above, this one is absolute: no row of the table may carry a stored XML,
    // including those present before the test.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE arquivo_xml IS NOT NULL")), 0);
}

// Every real document of every layout passes the checks of its form; the three samples whose
// published key disagrees with them pass once their key is made from their own fields.
TEST(DocumentoValido, EveryRealDocumentOfEveryLayoutPassesTheChecksOfItsForm) {
    for (const DocumentoReal& c : kDocumentosReais) {
        SCOPED_TRACE(c.arquivo);
        // A new document for each sample, so nothing of the one before can help the next to pass.
        xml::TXMLDocument d;
        const QByteArray xml = envelopado(c.pasta, c.arquivo);
        d.LoadFromXML(c.chaveRefeita ? comChaveDoDocumento(xml) : xml);
        try {
            // The folder decides the envelope asked for: cte200 and cte300 need the root cteProc,
            // the other folders nfeProc.
            importacao::verificaDocumento(d, QByteArray(c.pasta).startsWith("cte") ? QStringLiteral("cteProc") : QStringLiteral("nfeProc"));
        } catch (const core::Exception& e) {
            // Caught inside the loop, so one refused sample is reported under its file name and
            // the rest are still tried.
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

// The samples as published, each in the form of its layout (the oldest form too, and documents of
// the test environment), are refused for their key before anything is bound or written.
TEST_F(DocumentoRecusado, ThePublishedSamplesWhoseKeyDisagreesAreRefusedByTheFormOfTheirLayout) {
    // Ends right before the quoted key, since the rest of the sentence differs: an invalid check
    // digit in two cases, a disagreement with the document in the other.
    const QString invalido = QStringLiteral("Documento inválido, nada foi importado: a chave de acesso ");
    using enum Forma;
    // The key quoted is the one inside the document, not the one in the file name: the nfe200
    // sample shows that the two can differ. The nfe310 key has a right check digit but a wrong
    // month and year, and both are listed in a single message.
    const struct {
        const char* pasta;
        const char* arquivo;
        Forma forma;
        QString mensagem;
    } casos[] = {
        {"cte300", kCte300, Atual, invalido + QStringLiteral("\"43120178408960000182570010000000041000000047\" é inválida (dígito verificador).")},
        {"nfe310", "11101284613439000180550010000004881093997017-nfeProt.xml", V2,
         invalido + QStringLiteral("\"11101284613439000180550010000004881093997017\" não confere com o documento: Mês Inválido, Ano Inválido.")},
        {"nfe200", "43141087235172000122550010008660511960855863.xml", Antiga,
         invalido + QStringLiteral("\"43141084564563456345645610008660511960855863\" é inválida (dígito verificador).")},
    };
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar"};
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(linhas(t));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QByteArray xml = envelopado(c.pasta, c.arquivo);
        const bool cte = QByteArray(c.pasta).startsWith("cte");
        // Each sample goes twice through the same form: as published it must be refused, and with
        // its key made again it must pass. The second round shows that the key was the only
        // obstacle.
        for (const bool refeita : {false, true}) {
            const QByteArray texto = refeita ? comChaveDoDocumento(xml) : xml;
            QString mensagem;
            try {
                // Nothing but the binding is under test, so an accepted form is freed at once.
                // When criaForma throws, no form is returned and there is nothing to free here.
                ui::Free(criaForma(c.forma, texto, cte));
            } catch (const core::Exception& e) {
                mensagem = e.Message();
            }
            // An empty message stands for acceptance, so a published sample that was let through
            // fails this comparison without a separate check.
            EXPECT_EQ(mensagem, refeita ? QString() : c.mensagem) << (refeita ? "key made from the document" : "as published");
        }
    }
    // The samples that were accepted count here too: binding a document without confirming it must
    // leave the tables as they were.
    for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i];
}

// Every form reads its layout's protocol (protNFe, protCTe) and refuses one of another key, one
// that does not authorise the document and one received on a date that does not exist; nothing
// is written. The 2.00 sample's own protocol names another key.
TEST_F(DocumentoRecusado, EveryFormRefusesAProtocolOfAnotherKeyDeniedOrOfABrokenDate) {
    using enum Forma;
    // replace says nothing when the text is absent, so its presence is checked first; otherwise
    // the case would go on with an unaltered protocol.
    const auto trocado = [](QByteArray xml, const QByteArray& de, const QByteArray& para) {
        EXPECT_TRUE(xml.contains(de)) << de.toStdString();
        return xml.replace(de, para);
    };
    // Whatever receipt time the sample has is matched by [^<]*, so the case need not know it; the
    // check afterwards catches a protocol that has no such element.
    const auto recebido = [](const QByteArray& xml, const char* quando) {
        QString t = QString::fromUtf8(xml);
        t.replace(QRegularExpression(QStringLiteral("<dhRecbto>[^<]*</dhRecbto>")), QStringLiteral("<dhRecbto>%1</dhRecbto>").arg(QLatin1String(quando)));
        EXPECT_TRUE(t.contains(QLatin1String(quando))) << "no receipt time in the protocol";
        return t.toUtf8();
    };
    // Turns the authorised status 100 into 110. Comparing with the input shows that a status was
    // really replaced.
    const auto denegado = [&](const QByteArray& xml) {
        QByteArray x = QByteArray(xml).replace(QByteArray("<cStat>100</cStat>"), "<cStat>110</cStat>");
        EXPECT_NE(x, xml) << "no authorisation in the protocol";
        return x;
    };
    // The key is made again first, because as published this sample is refused for its key and the
    // protocol would not be reached. The remade key is in the protocol as well, which is why the
    // first case has to put another one there to get a mismatch.
    const QByteArray nfe200 = comChaveDoDocumento(envelopado("nfe200", "43141087235172000122550010008660511960855863.xml"));
    // The remade key is computed, not a constant of the test, so it is read back from the Id to
    // build the expected message.
    const QString chave200 = QRegularExpression(QStringLiteral("Id=\"NFe([0-9]{44})\"")).match(QString::fromUtf8(nfe200)).captured(1);
    const QByteArray nfe310 = envelopado("nfe310", "35150300822602000124550010009923461099234656-nfe.xml");
    const QByteArray chave310 = "35150300822602000124550010009923461099234656";
    // Differs from chave310 in its last digit alone, 7 for 6. Its check digit is therefore wrong,
    // yet the expected complaint is that the protocol belongs to another document.
    const QByteArray outra = "35150300822602000124550010009923461099234657";
    // The namespace is needed: the variable being declared is already in scope in its own
    // initializer and hides the function of the same name.
    const QByteArray cte300 = cteProc(testing_importacao::cte300(), kChaveCte300);
    const QByteArray cte200 = envelopado("cte200", "cte_v200.xml");
    const QString nada = QStringLiteral(" Nada foi importado.");
    const struct {
        const char* caso;
        Forma forma;
        bool cte;
        QByteArray xml;
        // Left empty where only the kind of refusal is checked and not the whole sentence.
        QString mensagem;
    } casos[] = {
        {"2.00 sample, its own protocol", Antiga, false,
         trocado(nfe200, "<chNFe>" + chave200.toLatin1(), "<chNFe>34875283475724635198273562378456192347564544"),
         QStringLiteral("O protocolo do arquivo é de outra NF-e (chave 34875283475724635198273562378456192347564544), não da NF-e %1: "
                        "o documento não tem a sua autorização.").arg(chave200) + nada},
        {"3.10 of another key", V2, false, trocado(nfe310, "<chNFe>" + chave310, "<chNFe>" + outra),
         QStringLiteral("O protocolo do arquivo é de outra NF-e (chave %1), não da NF-e %2: o documento não tem a sua autorização.")
                 .arg(QLatin1String(outra), QLatin1String(chave310)) + nada},
        {"3.10 received on 30 February", V2, false, recebido(nfe310, "2015-02-30T16:50:50-03:00"),
         QStringLiteral("O protocolo da NF-e %1 traz a data de recebimento \"2015-02-30T16:50:50-03:00\", que não é uma data válida.")
                 .arg(QLatin1String(chave310)) + nada},
        {"4.00 received on 30 February", Atual, false,
         recebido(envelopado("nfe400", kQuinoa), "2018-02-30T10:00:00-03:00"), {}},
        {"3.00 CT-e denied", Atual, true, denegado(cte300),
         QStringLiteral("A CT-e %1 não está autorizada: o protocolo traz o status 110.").arg(QLatin1String(kChaveCte300)) + nada},
        {"2.00 CT-e denied", V2, true, denegado(cte200), {}},
        {"3.00 CT-e of another key", Atual, true, trocado(cte300, QByteArray("<chCTe>") + kChaveCte300, "<chCTe>" + outra),
         QStringLiteral("O protocolo do arquivo é de outra CT-e (chave %1), não da CT-e %2: o documento não tem a sua autorização.")
                 .arg(QLatin1String(outra), QLatin1String(kChaveCte300)) + nada},
    };
    // Taken before the first form is made and compared after the last one, so a single check
    // covers the whole set of cases.
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada"};
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(linhas(t));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QString mensagem;
        try {
            ui::Free(criaForma(c.forma, c.xml, c.cte));
        } catch (const core::Exception& e) {
            mensagem = e.Message();
        }
        if (c.mensagem.isEmpty()) {
            // The part looked for follows the kind of document: the CT-e cases without a message
            // are denials, the NF-e one has a broken date. An accepted document leaves mensagem
            // empty, so it fails here too.
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.cte ? "não está autorizada" : "não é uma data válida"))) << mensagem.toStdString();
        } else {
            EXPECT_EQ(mensagem, c.mensagem);
        }
    }
    for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i];
}

// A 20,000-item document handed over in memory meets the file's cap in the form of every
// layout: refused before it is parsed, nothing written.
TEST_F(DocumentoRecusado, ADocumentOverTheCapIsRefusedInMemoryByEveryForm) {
    using enum Forma;
    const struct {
        const char* pasta;
        const char* arquivo;
        Forma forma;
    } casos[] = {
        {"nfe400", kQuinoa, Atual},
        {"nfe310", "35150300822602000124550010009923461099234656-nfe.xml", V2},
        {"nfe200", "43141087235172000122550010008660511960855863.xml", Antiga},
    };
    // The table's rows are counted before the three forms are tried and again after the last.
    const int notas = linhas("palun_mat.nota_entrada");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // The key is made again before the items are multiplied, so a disagreeing key cannot be
        // what stops the document.
        const QByteArray grande = comItens(comChaveDoDocumento(envelopado(c.pasta, c.arquivo)), 20000);
        // The cap is 5120 * 1024 = 5,242,880 bytes. A document below it would prove nothing, so
        // the test stops here if 20,000 items no longer exceed it.
        ASSERT_GT(grande.size(), 5120 * 1024);
        QString mensagem;
        try {
            ui::Free(criaForma(c.forma, grande, false));
        } catch (const core::Exception& e) {
            mensagem = e.Message();
        }
        // The size is rounded up to whole KB: 5,242,881 bytes, one over the cap, would give
        // (5242881 + 1023) / 1024 = 5121, so the message cannot claim that 5120 KB is more than
        // 5120 KB.
        EXPECT_EQ(mensagem, QStringLiteral("O documento tem %1 KB, mais que os 5120 KB aceitos para um XML de documento fiscal. "
                                           "Nada foi importado.").arg((grande.size() + 1023) / 1024));
    }
    EXPECT_EQ(linhas("palun_mat.nota_entrada"), notas);
}

// The layout is infNFe's versao: an embedded event's "4.00" does not make a 3.10 document current.
TEST(DocumentoValido, TheNFeVersionIsThatOfInfNFe) {
    QByteArray v310 = documento("nfe310", "35150300822602000124550010009923461099234656-nfe.xml");
    EXPECT_EQ(importacao::versaoNFe(v310), QStringLiteral("3.10"));
    v310.replace("</nfeProc>", "<procEventoNFe versao=\"4.00\"/></nfeProc>");
    // Proves that the event was really inserted; had replace found no closing tag, the check after
    // it would repeat the first one.
    ASSERT_TRUE(v310.contains("versao=\"4.00\""));
    EXPECT_EQ(importacao::versaoNFe(v310), QStringLiteral("3.10"));
    EXPECT_EQ(importacao::versaoNFe(documento("nfe400", kQuinoa)), QStringLiteral("4.00"));
    EXPECT_EQ(importacao::versaoNFe(documento("nfe200", "43141087235172000122550010008660511960855863.xml")), QStringLiteral("2.00"));
    // An unfinished tag gives an empty version and no exception, so a caller has to expect an
    // empty answer.
    EXPECT_EQ(importacao::versaoNFe("<nfeProc"), QString());
}

// A file over the configured size is refused before it is read; the text of a Latin-1 or UTF-16
// document is read in its own encoding.
TEST(DocumentoValido, AFileOverTheLimitIsRefusedAndTheTextKeepsItsEncoding) {
    // The folder and the file in it are removed when this goes out of scope, also when an
    // assertion ends the test early.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("grande.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray real = documento("nfe400", kQuinoa);
    f.write(real);
    // Spaces after the root element add exactly 3 KB and leave the XML well formed.
    f.write(QByteArray(3 * 1024, ' '));
    // Closed before it is read, so that the buffered bytes are on disk and the file has its full
    // size.
    f.close();
    // The variable overrides the configured limit, in KB, for the whole process.
    qputenv("PALUN_IMPORTACAOXML_TAMANHOMAXIMOKB", "20");
    try {
        importacao::leArquivoXML(arquivo);
        ADD_FAILURE() << "read a file over the limit";
    } catch (const core::Exception& e) {
        // The 23 KB is the sample plus its 3 KB of padding, so a change in the sample's size may
        // call for a new figure here.
        EXPECT_EQ(e.Message(), QStringLiteral("O arquivo %1 tem 23 KB, mais que os 20 KB aceitos para um XML de documento fiscal.").arg(arquivo));
    }
    // The new limit takes effect on the very next call, so the value cannot be read once and kept.
    qputenv("PALUN_IMPORTACAOXML_TAMANHOMAXIMOKB", "40");
    // The padding is part of the result: the content comes back untrimmed.
    EXPECT_EQ(importacao::leArquivoXML(arquivo).size(), real.size() + 3 * 1024);
    // Without this the 40 KB limit would stay in force for the tests that run later in the same
    // process.
    qunsetenv("PALUN_IMPORTACAOXML_TAMANHOMAXIMOKB");
    // With no override the limit is 5120 KB, and it is returned in bytes.
    EXPECT_EQ(importacao::tamanhoMaximoXML(), 5120 * 1024);

    // The accents matter: ç and ã take one byte each in Latin-1 and two in UTF-8, so reading with
    // the wrong encoding changes the text.
    const QString texto = QString::fromUtf8(real).replace(QStringLiteral("<natOp>Venda</natOp>"), QStringLiteral("<natOp>Venda de produção</natOp>"));
    QByteArray latin1 = texto.toLatin1();
    latin1.replace("encoding=\"utf-8\"", "encoding=\"ISO-8859-1\"");
    // The declaration now names ISO-8859-1. Encoding the result back must give the same bytes,
    // which shows that none was lost or replaced.
    EXPECT_EQ(importacao::textoXML(latin1).toLatin1(), latin1);
    // These two bytes are the byte order mark of little-endian UTF-16.
    QByteArray utf16("\xff\xfe");
    const QString t16 = QString(texto).replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"UTF-16\""));
    // size() counts 16-bit units, hence the two bytes for each; they are copied in the machine's
    // own order, which agrees with the mark on a little-endian one.
    utf16.append(reinterpret_cast<const char*>(t16.utf16()), t16.size() * 2);
    // t16 has no byte order mark, so the reader must drop it from the text it returns.
    EXPECT_EQ(importacao::textoXML(utf16), t16);
    EXPECT_EQ(importacao::textoXML(real), QString::fromUtf8(real));
}

}  // namespace
