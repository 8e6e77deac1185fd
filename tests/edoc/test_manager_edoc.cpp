// The document manager's call conventions: the address and the cookie, the reading of its
// replies (errors, name=value lines, the service status, the modes), and the client against
// the fake: time-outs, a dead manager, and the PDF download's checks.
#include "edoc/ManagerEDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tests first check pure functions on literal strings, with no server involved. The
// ClienteManagerTest fixture then gives each test a new temporary folder, settings file and
// running fake manager, and a real client talks HTTP to it. Such a test configures a client with
// the address and the four log-in values, sends requests, and judges the replies or exceptions
// together with what the fake recorded. Configuration has to precede the first request, because an
// unconfigured client throws. Settings and environment variables are shared by the whole process,
// so the fixture and the tests undo their changes; the last test checks the private folder without
// a server.
TEST(ManagerEDoc, AddressKeepsASchemeAndTheCookieEncodesEveryValue) {
    EXPECT_EQ(edoc::enderecoManager(QStringLiteral(" 10.0.0.5 "), QStringLiteral("8095")), QStringLiteral("http://10.0.0.5:8095"));
    EXPECT_EQ(edoc::enderecoManager(QStringLiteral("https://edoc.frigovale"), QStringLiteral("443")),
              QStringLiteral("https://edoc.frigovale:443"));
    // The scheme is recognised whatever its case and kept as typed, so no second prefix appears.
    // The port is appended even where it is the scheme's default, as 80 here and 443 above.
    EXPECT_EQ(edoc::enderecoManager(QStringLiteral("HTTP://edoc"), QStringLiteral("80")), QStringLiteral("HTTP://edoc:80"));
    // A password holding "&", "@", a blank and ";" cannot add a field or end the cookie.
    EXPECT_EQ(edoc::cookieManager(QStringLiteral("11222333000181"), QStringLiteral("matriz sp"), QStringLiteral("fiscal"),
                                  QStringLiteral("s&nh@ 1;")),
              QByteArray("ManagerAPIWeb=cnpj=11222333000181&grupo=matriz%20sp&usuario=fiscal&senha=s%26nh%40%201%3B;"));
}

TEST(ManagerEDoc, ErrorRepliesAndConfigurationLines) {
    // The marker counts in lower case and in the middle of the reply, not just at its start.
    EXPECT_TRUE(edoc::contemExcecao(QStringLiteral("x|espdmanexception|falhou")));
    EXPECT_FALSE(edoc::contemExcecao(QStringLiteral("x|Modo alterado")));
    // The first field is dropped, and the class and the message are joined with a blank.
    EXPECT_EQ(edoc::textoExcecao(QStringLiteral("EXCEPTION|EspdManNFeHandleNotFoundException|Nota não encontrada"), QStringLiteral("|")),
              QStringLiteral("EspdManNFeHandleNotFoundException Nota não encontrada"));
    // Splitting stops after the class: "EXCEPTION;Classe;a;b" gives "Classe" and "a;b", so a
    // message that holds the separator arrives whole.
    EXPECT_EQ(edoc::textoExcecao(QStringLiteral("EXCEPTION;Classe;a;b"), QStringLiteral(";")), QStringLiteral("Classe a;b"));
    // The sample mixes upper and mixed case names, ends its last line without a line break, and
    // puts blanks around the last value, which the reader has to trim.
    const QString config = QStringLiteral("ModoOperacao=SVCAN\r\nAMBIENTE=1\r\nNumeroAutomatico= 1 ");
    EXPECT_EQ(edoc::valorConfiguracao(config, QStringLiteral("modooperacao")), QStringLiteral("SVCAN"));
    EXPECT_EQ(edoc::valorConfiguracao(config, QStringLiteral("NumeroAutomatico")), QStringLiteral("1"));
    // A name that is not in the text yields an empty string. Null and empty QStrings compare
    // equal, so this does not tell them apart.
    EXPECT_EQ(edoc::valorConfiguracao(config, QStringLiteral("Certificado")), QString());
}

// One reply with the labels expected from it. The texts are UTF-8 bytes and have to go through
// fromUtf8 before a comparison, because several hold accents.
struct CasoStatus {
    const char* retorno;
    const char* ambiente;
    const char* modo;
    const char* scan;
    const char* sefaz;
    // Index expected for the mode: 0 for Normal, 1 for FS and FSDA, 2 for SVCAN and SVCRS, 3 for
    // EPEC, and -1 for a mode outside these, such as DPEC or an empty one.
    int indice;
};

TEST(ManagerEDoc, StatusRepliesAsTheLabelsReadThem) {
    // Fields may end in "|" or in ";" with a line break, and both forms must read alike. The
    // status code is cut from the two service labels, so "SCAN=108 Paralisado" gives "Paralisado",
    // while the environment keeps its number, as in "2 - Homologação".
    const CasoStatus casos[] = {
        {"AMBIENTE=2 - Homologação|MODOATUAL=Normal|SCAN=107 Serviço SVC em Operação|NORMAL=107 Serviço em Operação|[Estatística]|x",
         "2 - Homologação", "Normal", "Serviço SVC em Operação", "Serviço em Operação", 0},
        {"AMBIENTE=1;\r\nMODOATUAL=FS;\r\nSCAN=108 Paralisado;\r\nNORMAL=107 Em operação;\r\n[Estatística]", "1", "FS", "Paralisado",
         "Em operação", 1},
        {"AMBIENTE=1|MODOATUAL=FSDA|SCAN=107 x|NORMAL=107 y|[Estatística]", "1", "FSDA", "x", "y", 1},
        {"AMBIENTE=1|MODOATUAL=SVCAN|SCAN=107 x|NORMAL=107 y|[Estatística]", "1", "SVCAN", "x", "y", 2},
        {"AMBIENTE=1|MODOATUAL=SVCRS|SCAN=107 x|NORMAL=107 y|[Estatística]", "1", "SVCRS", "x", "y", 2},
        {"AMBIENTE=1|MODOATUAL=EPEC|SCAN=107 x|NORMAL=107 y|[Estatística]", "1", "EPEC", "x", "y", 3},
        {"AMBIENTE=1|MODOATUAL=DPEC|SCAN=107 x|NORMAL=107 y|[Estatística]", "1", "DPEC", "x", "y", -1},
        // Missing markers leave their labels empty instead of showing the rest of the reply.
        {"MODOATUAL=Normal|NORMAL=107 Em operação|[Estatística]", "", "Normal", "", "Em operação", 0},
        {"Serviço indisponível", "", "", "", "", -1},
    };
    for (const CasoStatus& c : casos) {
        SCOPED_TRACE(c.retorno);
        const edoc::StatusManager s = edoc::lerStatus(QString::fromUtf8(c.retorno));
        EXPECT_EQ(s.ambiente, QString::fromUtf8(c.ambiente));
        EXPECT_EQ(s.modo, QString::fromUtf8(c.modo));
        EXPECT_EQ(s.scan, QString::fromUtf8(c.scan));
        EXPECT_EQ(s.sefaz, QString::fromUtf8(c.sefaz));
        // The index comes from the mode just parsed, not from the expected one, so this covers the
        // two functions as they are chained.
        EXPECT_EQ(edoc::indiceModoManager(s.modo), c.indice);
    }
}

TEST(ManagerEDoc, TransmissionModesOfTheCombos) {
    struct Caso {
        int indice;
        const char* texto;
        short codigo;
        const char* descricao;
        const char* nome;
    };
    // The index alone does not decide the mode: at index 2 the text picks code 6 for "SVC-AN" or 7
    // for "SVC-RS", and "SCAN" falls back to Normal, code 1. Index 1 gives FS-DA even with
    // "(Desabilitado)" in its text, and -1 with no text gives Normal.
    const Caso nfe[] = {{0, "Normal", 1, "Normal", "Normal"}, {1, "FS-DA (Desabilitado)", 5, "FS-DA", "FSDA"},
                        {2, "SVC-AN", 6, "SVC-AN", "SVCAN"},  {2, "SVC-RS", 7, "SVC-RS", "SVCRS"},
                        {3, "EPEC", 4, "EPEC", "EPEC"},       {2, "SCAN", 1, "Normal", "Normal"},
                        {-1, "", 1, "Normal", "Normal"}};
    for (const Caso& c : nfe) {
        SCOPED_TRACE(c.texto);
        const edoc::TFormaEmissao f = edoc::formaEmissaoNFe(c.indice, QString::fromUtf8(c.texto));
        EXPECT_EQ(f.codigo, c.codigo);
        EXPECT_EQ(f.descricao, QString::fromUtf8(c.descricao));
        // The manager's name is derived from the description just returned, so "FS-DA" has to
        // become "FSDA", the spelling used in the MODOATUAL field.
        EXPECT_EQ(edoc::nomeModoManager(f.descricao), QString::fromUtf8(c.nome));
    }
    // Here the index is enough. Values outside 0 to 3, tried with -1 and 4, fall back to code 1.
    const std::pair<int, short> cte[] = {{0, 1}, {1, 5}, {2, 7}, {3, 8}, {-1, 1}, {4, 1}};
    for (const auto& [indice, codigo] : cte) EXPECT_EQ(edoc::formaEmissaoCTe(indice).codigo, codigo) << indice;
    EXPECT_EQ(edoc::formaEmissaoCTe(3).descricao, QStringLiteral("SVC-SP"));
}

// GoogleTest builds a new fixture object for each test, so neither the folder nor the fake's
// records carry over from one test to the next.
class ClienteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Redirected before a test body runs, so that a setting written by a test, such as
        // Http/HostsSemTls, lands in the temporary folder.
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        fake.start();
    }
    void TearDown() override {
        // A test may already have stopped the fake itself, as the time-out test does, so stop()
        // has to bear a second call.
        fake.stop();
        // The redirection ends while the folder still exists; dir removes it later, when the
        // fixture object is destroyed.
        core::Settings::setFileForTests({});
    }
    QTemporaryDir dir;
    // These four values are the log-in the fake accepts. The password holds "&", "@", a blank and
    // ";" on purpose, so a successful log-in also shows that the encoding survives the trip.
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                                QStringLiteral("s&nh@ 1;")};
};

TEST_F(ClienteManagerTest, BothLogInsReachTheManagerAndAWrongOneIsRefused) {
    edoc::ClienteManager cookie, basica, errada;
    cookie.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                            QStringLiteral("s&nh@ 1;"));
    basica.configurarBasica(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                            QStringLiteral("s&nh@ 1;"));
    // Just the password differs from the accepted log-in, so the refusal can be put down to it.
    errada.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                            QStringLiteral("outra"));
    // The mode is set first and looked for in both replies, which shows that each client received
    // the configuration text and not merely a success status.
    fake.modo(QStringLiteral("SVCRS"));
    EXPECT_TRUE(cookie.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?getconfig")).contains(QLatin1String("ModoOperacao=SVCRS")));
    EXPECT_TRUE(basica.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?getconfig")).contains(QLatin1String("ModoOperacao=SVCRS")));
    try {
        errada.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
        ADD_FAILURE() << "a refused log-in passed";
    } catch (const net::EHttpStatus& e) {
        EXPECT_EQ(e.code(), 401);
    }
    // Exactly one refusal means that both good log-ins passed and that the client did not retry
    // the bad one.
    EXPECT_EQ(fake.refusedLogins(), 1);
    // The log shows the cookies with the password masked, and no request header carries it.
    for (const QString& c : fake.cookies()) EXPECT_FALSE(c.contains(QLatin1String("s&nh@"))) << c.toStdString();
    // The first recorded cookie belongs to the client named cookie, which sent the first request.
    EXPECT_EQ(fake.cookies().first(), QStringLiteral("ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=***;"));
    for (const fakes::Request& r : fake.requests())
        for (const auto& h : r.headers) EXPECT_FALSE(h.second.contains("s&nh@")) << h.first.constData();
}

TEST_F(ClienteManagerTest, ADeadOrSlowManagerIsATransportError) {
    // Both limits are set before the client is built and removed right after its construction, so
    // they have to be taken in the constructor. Removing them early also keeps them away from the
    // clients of later tests.
    qputenv("PALUN_EDOC_CONNECTTIMEOUTMS", "100");
    qputenv("PALUN_EDOC_READTIMEOUTMS", "200");
    // The handler sleeps 900 ms against a read limit of 200 ms, a gap wide enough for a slow
    // machine not to blur the result.
    fake.on("GET", "/lento", [](const fakes::Request&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        return fakes::Reply::text(200, "tarde");
    });
    edoc::ClienteManager c;
    qunsetenv("PALUN_EDOC_READTIMEOUTMS");
    qunsetenv("PALUN_EDOC_CONNECTTIMEOUTMS");
    c.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                       QStringLiteral("s&nh@ 1;"));
    try {
        c.get(QStringLiteral("/lento"));
        ADD_FAILURE() << "no time-out";
    } catch (const net::EHttpConnection& e) {
        // The kind separates a manager that accepted the connection but answered late from one
        // that could not be reached.
        EXPECT_EQ(e.kind(), net::EHttpConnection::Kind::Timeout);
    }
    // With the fake stopped nothing listens on the port, so the same client now fails to connect.
    fake.stop();
    EXPECT_THROW(c.get(QStringLiteral("/ManagerAPIWeb/nfe/status")), net::EHttpConnection);
    // This client never received an address, so the call must throw.
    edoc::ClienteManager semConfiguracao;
    EXPECT_THROW(semConfiguracao.get(QStringLiteral("/ManagerAPIWeb/nfe/status")), core::Exception);
}

TEST_F(ClienteManagerTest, OnlyAPdfOfTheManagersOwnAddressIsDownloaded) {
    const QString chave = QStringLiteral("35261211222333000181550010000016351700016354");
    fake.documento(chave, {QStringLiteral("<nfeProc/>"), {}, {}});
    // The address is the manager's own and ends in .pdf, and the status is 200. The body is the
    // one reason left to refuse it.
    fake.on("GET", "/texto\\.pdf", fakes::Reply::text(200, "<html>erro</html>"));
    edoc::ClienteManager c;
    c.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                       QStringLiteral("s&nh@ 1;"));
    const QString arquivo = dir.filePath(QStringLiteral("danfe.pdf"));
    // With Url=1 the manager answers with the address of the PDF, not with the PDF, and that reply
    // goes to baixarPDF as it came.
    const QString endereco = c.get(QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=") + chave + QStringLiteral("&Url=1"));
    c.baixarPDF(endereco, arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    struct stat st {};
    // An assertion that ends the test, because st holds no file mode to compare if the call fails.
    ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the DANFE is the user's only";
    // Four reasons for refusal: an error text in place of an address, another host with the
    // manager's port and path, a scheme other than http, and a body that is not a PDF.
    for (const QString& recusado : {QStringLiteral("EXCEPTION|EspdManNFeHandleNotFoundException|x"),
                                    QStringLiteral("http://outro.host:%1/pdf/%2.pdf").arg(fake.port()).arg(chave),
                                    QStringLiteral("file:///etc/passwd"), fake.baseUrl() + QStringLiteral("/texto.pdf")}) {
        SCOPED_TRACE(recusado.toStdString());
        EXPECT_THROW(c.baixarPDF(recusado, dir.filePath(QStringLiteral("outro.pdf"))), core::Exception);
        // A refused download must leave no file behind, not even an empty or partial one. The four
        // cases share the name, so a leftover would also fail the cases after it.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("outro.pdf"))));
    }
}

// Another port of the manager's host is another service: it gets the PDF request, never the
// manager's cookie or credentials.
TEST_F(ClienteManagerTest, TheManagersCredentialsGoOnlyToItsOwnSchemeHostAndPort) {
    // A second server on the same machine, differing from the manager in its port alone. Unlike
    // the foreign host of the previous test, it is accepted as a source of PDFs.
    fakes::FakeServer outraPorta;
    // The body starts with "%PDF-", so the download passes the content check and the request can
    // be examined.
    outraPorta.on("GET", "/pdf/danfe\\.pdf", fakes::Reply{200, "%PDF-1.4\n%%EOF\n", "application/pdf", {}});
    outraPorta.start();
    const QString chave = QStringLiteral("35261211222333000181550010000016351700016354");
    fake.documento(chave, {QStringLiteral("<nfeProc/>"), {}, {}});
    edoc::ClienteManager cookie, basica;
    cookie.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                            QStringLiteral("s&nh@ 1;"));
    basica.configurarBasica(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                            QStringLiteral("s&nh@ 1;"));
    // Each client goes to the other port first and to the manager next, so the second request also
    // shows that leaving the log-in out once does not drop it for good.
    for (edoc::ClienteManager* c : {&cookie, &basica}) {
        c->baixarPDF(outraPorta.baseUrl() + QStringLiteral("/pdf/danfe.pdf"), dir.filePath(QStringLiteral("outra.pdf")));
        c->baixarPDF(fake.baseUrl() + QStringLiteral("/pdf/") + chave + QStringLiteral(".pdf"), dir.filePath(QStringLiteral("propria.pdf")));
    }
    // The count is asserted first, since the header checks below would pass without testing
    // anything on an empty list.
    const auto deFora = outraPorta.requests();
    ASSERT_EQ(deFora.size(), 2u);
    for (const fakes::Request& r : deFora) {
        EXPECT_TRUE(r.header("Cookie").isEmpty());
        EXPECT_TRUE(r.header("Authorization").isEmpty());
        EXPECT_TRUE(r.header("cnpj").isEmpty());
        EXPECT_TRUE(r.header("grupo").isEmpty());
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("outra.pdf"))));
    // Filtered by path but kept in order of arrival, so the first entry comes from the cookie
    // client and the second from the basic one, as in the loop above.
    std::vector<fakes::Request> proprios;
    for (const fakes::Request& r : fake.requests())
        if (r.path.startsWith(QLatin1String("/pdf/"))) proprios.push_back(r);
    ASSERT_EQ(proprios.size(), 2u);
    // The fake records "***" in place of the log-in, so these two lines prove that it was sent and
    // in which form, not its value.
    EXPECT_EQ(proprios[0].header("Cookie"), QByteArray("***")) << "the manager's own address still gets the log-in";
    EXPECT_EQ(proprios[1].header("Authorization"), QByteArray("Basic ***"));
}

// A reply in Latin-1, declared or not, reads right; so does UTF-8 without a declaration.
TEST_F(ClienteManagerTest, RepliesAreReadInTheirOwnCharset) {
    // A hex escape in C++ swallows every hex digit that follows it. Here each one is followed by
    // another escape or by a letter beyond f, so the literal needs no splitting; keep that in mind
    // when changing the words.
    const QByteArray latin1 = "AMBIENTE=2 - Homologa\xe7\xe3o|MODOATUAL=Normal|SCAN=107 Servi\xe7o SVC|NORMAL=107 Servi\xe7o em Opera\xe7\xe3o|"
                              "[Estat\xedstica]|Autorizadas=3";
    // The same text as above in UTF-8. The Latin-1 bytes are not valid UTF-8, since 0xE7 would
    // need a continuation byte after it, so the two can be told apart without a declaration.
    const QByteArray utf8 = QStringLiteral("AMBIENTE=2 - Homologação|MODOATUAL=Normal|SCAN=107 Serviço SVC|NORMAL=107 Serviço em Operação|"
                                           "[Estatística]|Autorizadas=3").toUtf8();
    fake.on("GET", "/status/latin1", fakes::Reply{200, latin1, "text/plain", {}});
    fake.on("GET", "/status/latin1-declarado", fakes::Reply{200, latin1, "text/plain; charset=ISO-8859-1", {}});
    fake.on("GET", "/status/utf8", fakes::Reply{200, utf8, "text/plain", {}});
    // The charset name is in quotes here, which the header's syntax allows. The Latin-1 bytes
    // serve again because these accented letters have the same codes in windows-1252.
    fake.on("GET", "/status/cp1252", fakes::Reply{200, latin1, "text/html; charset=\"windows-1252\"", {}});
    edoc::ClienteManager c;
    c.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                       QStringLiteral("s&nh@ 1;"));
    for (const char* caminho : {"/status/latin1", "/status/latin1-declarado", "/status/utf8", "/status/cp1252"}) {
        SCOPED_TRACE(caminho);
        const edoc::StatusManager s = edoc::lerStatus(c.get(QLatin1String(caminho)));
        EXPECT_EQ(s.ambiente, QStringLiteral("2 - Homologação"));
        EXPECT_EQ(s.scan, QStringLiteral("Serviço SVC"));
        EXPECT_EQ(s.sefaz, QStringLiteral("Serviço em Operação")) << "the statistics marker ends the label";
    }
}

TEST_F(ClienteManagerTest, AListPostEncodesTheWholeTextSoNoValueAddsAFieldOrALine) {
    edoc::ClienteManager c;
    c.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                       QStringLiteral("s&nh@ 1;"));
    // The third value holds a line that looks like a field of its own, and the real EmailCC
    // follows it with a null value, so a mix-up between the two would show.
    const QString resposta = c.postLista(QStringLiteral("/ManagerAPIWeb/cte/email"),
                                         {{QStringLiteral("EmailDestinatario"), QStringLiteral("a@b.com.br")},
                                          {QStringLiteral("Assunto"), QStringLiteral("Frete & cia = R$ 10")},
                                          {QStringLiteral("Texto"), QStringLiteral("linha 1\r\nlinha 2\nEmailCC=intruso@x.com")},
                                          {QStringLiteral("EmailCC"), QString()}});
    EXPECT_EQ(resposta, QStringLiteral("OK,E-mail enviado para a@b.com.br"));
    const auto emails = fake.emails();
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails[0].kind, QStringLiteral("cte"));
    // CR LF and a lone LF each turn into one blank, so "EmailCC=..." stays inside Texto. The list
    // comparison also fixes the order and the number of fields, with the null value arriving as an
    // empty one.
    const QList<QPair<QString, QString>> esperado = {{QStringLiteral("EmailDestinatario"), QStringLiteral("a@b.com.br")},
                                                     {QStringLiteral("Assunto"), QStringLiteral("Frete & cia = R$ 10")},
                                                     {QStringLiteral("Texto"), QStringLiteral("linha 1 linha 2 EmailCC=intruso@x.com")},
                                                     {QStringLiteral("EmailCC"), QString()}};
    EXPECT_EQ(emails[0].campos, esperado);
    // On the wire no byte of the text is left unencoded.
    const QByteArray corpo = fake.requests().back().body;
    // In an ordinary form body "&" and "=" stand bare between fields. Here even the "=" and the
    // line breaks of the list itself have to be encoded.
    EXPECT_FALSE(corpo.contains('&') || corpo.contains('=') || corpo.contains('\n') || corpo.contains(' ')) << corpo.constData();
}


// Every value a request carries goes as the field writer writes it, in both request forms: no
// line break, control or format character changes the request's fields or lines. The TX2
// document ("arquivo") keeps its own lines.
TEST_F(ClienteManagerTest, NoValueChangesTheFieldsOrLinesOfARequest) {
    edoc::ClienteManager c;
    c.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"),
                       QStringLiteral("s&nh@ 1;"));
    // A value as handed to the client and as the fake must read it back. The same expectation
    // holds for the ordinary form and for the list form.
    struct Caso {
        const char* nome;
        QString valor, esperado;
    };
    // A line break, a tab and U+2028 leave a blank, with CR LF counting as one, while the zero
    // width and direction characters vanish: "Jo", U+200B, "ão" gives "João". The signs "&" and
    // "=" must come through unchanged, because encoding, not removal, keeps them from splitting
    // fields.
    const Caso casos[] = {
        {"CR LF and a second field", QStringLiteral("Erro de digitação\r\nChaveNota=35261211222333000181550010000016381000016380"),
         QStringLiteral("Erro de digitação ChaveNota=35261211222333000181550010000016381000016380")},
        {"LF alone", QStringLiteral("Motorista\nNovo"), QStringLiteral("Motorista Novo")},
        {"line separator", QStringLiteral("João") + QChar(0x2028) + QStringLiteral("Silva"), QStringLiteral("João Silva")},
        {"bidirectional override", QStringLiteral("João ") + QChar(0x202E) + QStringLiteral("Silva"), QStringLiteral("João Silva")},
        {"zero width and BOM", QChar(0xFEFF) + QStringLiteral("Jo") + QChar(0x200B) + QStringLiteral("ão"), QStringLiteral("João")},
        {"a form's own signs", QStringLiteral("a&Justificativa=b=c"), QStringLiteral("a&Justificativa=b=c")},
        {"tab and bell", QStringLiteral("a\tb\a"), QStringLiteral("a b")},
    };
    const QString tx2 = QStringLiteral("Formato=tx2\r\nincluirCTe\r\nsalvarCTe");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Cleared in each round, so the records hold nothing from the previous case; back() and
        // last() below then read the newest entry.
        fake.clearRequests();
        c.post(QStringLiteral("/ManagerAPIWeb/mdfe/inccond"), {{QStringLiteral("ChaveNota"), QStringLiteral("1")}, {QStringLiteral("NomeCondutor"), k.valor}});
        const auto formulario = fake.requests().back().form;
        // The extra parentheses are needed because the macro would otherwise split its arguments
        // at the commas inside the braces.
        EXPECT_EQ(formulario, (QList<QPair<QString, QString>>{{QStringLiteral("ChaveNota"), QStringLiteral("1")}, {QStringLiteral("NomeCondutor"), k.esperado}}));
        c.postLista(QStringLiteral("/ManagerAPIWeb/cte/email"), {{QStringLiteral("EmailDestinatario"), QStringLiteral("a@b.com.br")}, {QStringLiteral("Texto"), k.valor}});
        const auto email = fake.emails().last();
        EXPECT_EQ(email.campos, (QList<QPair<QString, QString>>{{QStringLiteral("EmailDestinatario"), QStringLiteral("a@b.com.br")},
                                                               {QStringLiteral("Texto"), k.esperado}}));
        // The exception hangs on the field name "arquivo": the same post call that flattens line
        // breaks in NomeCondutor must leave both CR LF pairs here.
        c.post(QStringLiteral("/ManagerAPIWeb/nfe/envia"), {{QStringLiteral("arquivo"), tx2}});
        // value(0) returns an empty pair when the form has no fields, so a missing field fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(fake.requests().back().form.value(0).second, tx2);
    }
}

// The password rides in every request: plain http reaches only this machine, or a host the
// installation names, with a warning; any other address sends nothing.
TEST_F(ClienteManagerTest, ThePasswordGoesInClearOnlyToThisMachineOrAHostTheInstallationNames) {
    const auto configura = [](edoc::ClienteManager& c, const QString& url) {
        c.configurarCookie(url, QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), QStringLiteral("s&nh@ 1;"));
    };
    // The top-level domain .invalid is reserved and never resolves, so even a request that was let
    // through could not reach a real host.
    const QString lan = QStringLiteral("http://manager.invalid:8095");
    edoc::ClienteManager c;
    // Configuring a refused address does not throw and gives no warning; the refusal comes with
    // the request.
    configura(c, lan);
    EXPECT_TRUE(c.avisoTransporte().isEmpty());
    try {
        c.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
        ADD_FAILURE() << "a plain http host the installation did not name must be refused";
    } catch (const net::EHttpConnection& e) {
        // This handler stands before the general one because a connection error would mean that
        // the client had already tried to send. The refusal has to come earlier, as a
        // core::Exception of another type.
        ADD_FAILURE() << "the request was tried: " << e.Message().toStdString();
    } catch (const core::Exception& e) {
        // The whole message is compared because it tells the user what to do: it names the full
        // address and the setting that authorises a host.
        EXPECT_EQ(e.Message(), QStringLiteral("O endereço \"http://manager.invalid:8095/ManagerAPIWeb/nfe/status\" do Manager eDoc não usa "
                                              "https: a senha não é enviada sem criptografia. Configure o endereço com https:// ou, numa "
                                              "rede local, autorize o host na configuração Http/HostsSemTls."));
    }
    // The list form of post must be refused as well, not just get.
    EXPECT_THROW(c.postLista(QStringLiteral("/ManagerAPIWeb/nfe/envia"), QStringList{QStringLiteral("Formato=tx2")}), core::Exception);

    // Named by the installation: allowed, with the warning (the name itself never resolves).
    core::Settings().setValue(QStringLiteral("Http/HostsSemTls"), QStringLiteral("manager.invalid"));
    // The address is the same as before and just the setting has changed, so the different outcome
    // below is due to it.
    configura(c, lan);
    EXPECT_EQ(c.avisoTransporte(), QStringLiteral("Atenção: a senha do Manager eDoc trafega sem criptografia (http) até manager.invalid, "
                                                  "autorizado em Http/HostsSemTls."));
    // The exception type is the proof here: a connection error means that the request passed the
    // transport check and failed at the host name.
    EXPECT_THROW(c.get(QStringLiteral("/ManagerAPIWeb/nfe/status")), net::EHttpConnection);
    // With https there is nothing to warn about, even though this host is named in the setting.
    EXPECT_EQ(edoc::verificaTransporteManager(QStringLiteral("https://manager.invalid:8095")), QString());

    // This machine: no warning, the fake answers.
    configura(c, fake.baseUrl());
    // The setting still names manager.invalid and nothing else, so this machine is accepted over
    // http without being listed.
    EXPECT_TRUE(c.avisoTransporte().isEmpty());
    fake.modo(QStringLiteral("Normal"));
    EXPECT_NO_THROW(c.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?getconfig")));
    EXPECT_EQ(fake.requests().size(), 1u) << "only the request to this machine arrived";
}


// The folder of downloaded files, the process's own under the user's TMPDIR: a link planted in its place (to a
// folder of ours, 0700) is refused and nothing is written through it.
TEST(ManagerEDocPasta, ALinkPlantedAsThePrivateFolderIsRefused) {
    // Both folders are created before TMPDIR changes, so nossa lies outside the folder where the
    // private one is looked for.
    QTemporaryDir tmp, nossa;
    // qgetenv returns an empty array both for an unset variable and for an empty one, so the
    // restoring step at the end unsets it in either case.
    const QByteArray anterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // The name is rebuilt from the user and process numbers: user 1000 in process 4242 would give
    // "palun_compras-1000-4242".
    const QString nome = QDir(tmp.path()).filePath(QStringLiteral("palun_compras-") + QString::number(::getuid()) + QLatin1Char('-') +
                                                   QString::number(QCoreApplication::applicationPid()));
    // The target gets the owner and the mode that the real folder would have, so being a link is
    // the one thing left that can cause the refusal.
    ASSERT_TRUE(QFile::setPermissions(nossa.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::link(nossa.path(), nome));
    EXPECT_THROW(edoc::GetNomeDiretorioTemp(), core::Exception);
    // This removes the link itself and not the folder it points to. The next call finds the name
    // free and has to create the folder.
    QFile::remove(nome);
    const QString pasta = edoc::GetNomeDiretorioTemp();
    EXPECT_EQ(pasta, nome + QLatin1Char('/'));
    EXPECT_FALSE(QFileInfo(nome).isSymLink());
    struct stat st {};
    // lstat describes the entry itself where stat would follow a link, so the mode read below
    // cannot be that of a link's target.
    ASSERT_EQ(::lstat(QFile::encodeName(nome).constData(), &st), 0);
    // The mask 07777 takes in the setuid, setgid and sticky bits too, so the mode must be 0700
    // with none of them set.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    if (anterior.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", anterior);
}

}  // namespace
