// The slip service's client: the titles' JSON through the field maps, the text helpers, the
// registration of titles, the single and batch PDFs, against the service's fake.
#include "fakes/DemoServices.h"
#include "integrations/rest/U_PlugBoleto.h"
#include "integrations/rest/UDeDadosParaJSON.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "tests/edoc/PlugBoleto.h"
#include "tests/support/Golden.h"
#include "tests/support/Screen.h"

namespace {

// One title row with some of the map's columns, of the types a selection gives.
void tituloExemplo(db::MemTable& t) {
    // Ten columns are supplied for an object of 58 members, so the golden file also covers how the
    // remaining members are written when their column is absent.
    t.addField(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), db::FieldType::Integer);
    t.addField(QStringLiteral("NOME_CLIENTE"), db::FieldType::String, 60);
    t.addField(QStringLiteral("ENDERECO"), db::FieldType::String, 60);
    t.addField(QStringLiteral("CNPJ_CLIENTE"), db::FieldType::String, 20);
    t.addField(QStringLiteral("CODIGO_BANCO"), db::FieldType::Integer);
    t.addField(QStringLiteral("DATA_VENCIMENTO"), db::FieldType::DateTime);
    t.addField(QStringLiteral("NUMERO_TITULO_BANCO"), db::FieldType::String, 20);
    t.addField(QStringLiteral("valor"), db::FieldType::Float);
    t.addField(QStringLiteral("MULTA"), db::FieldType::Float);
    t.addField(QStringLiteral("DIAS_PROTESTO"), db::FieldType::Integer);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsInteger(9001);
    // This value tests escaping and accents together: quotes and angle brackets must survive. In
    // the expected result the capital Á becomes A while the small é stays.
    t.FieldByName(QStringLiteral("NOME_CLIENTE")).setAsString(QStringLiteral("ÁGUA Pé \"Clara\" <Frios> Ltda"));
    // The backslash needs JSON's own escape, and the snowman lies outside Latin-1, so a conversion
    // through a single-byte character set would lose it.
    t.FieldByName(QStringLiteral("ENDERECO")).setAsString(QStringLiteral("Rua C:\\dados, 10 Ünico ☃"));
    t.FieldByName(QStringLiteral("CNPJ_CLIENTE")).setAsString(QStringLiteral("73456128000138"));
    t.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(237);
    t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(core::EncodeDate(2026, 12, 14));
    t.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).setAsString(QStringLiteral("9951"));
    // Expected as the text 1.234,56, with a point for thousands and a comma for decimals.
    t.FieldByName(QStringLiteral("valor")).setAsFloat(1234.56);
    t.FieldByName(QStringLiteral("MULTA")).setAsFloat(2);
    t.FieldByName(QStringLiteral("DIAS_PROTESTO")).setAsInteger(5);
    t.Post();
}

TEST(PlugBoletoMapa, ATitleRowBecomesTheServicesObjectMemberByMember) {
    db::MemTable t(QStringLiteral("T_Titulo"));
    tituloExemplo(t);
    net::Json objeto;
    DadosParaJSON(t, MapaBoletoPlugBoleto(), objeto);

    const auto arquivo =
        testing_support::golden(QStringLiteral("/tests/edoc/golden/plugboleto_titulo.json"), QByteArray::fromStdString(objeto.dump(2)) + "\n");
    // Without a golden text to compare with there is nothing more to check here, and the code
    // below would read from an empty result.
    if (!arquivo) return;
    const net::Json esperado = net::Json::parse(arquivo->toStdString());
    // Both sizes are asserted before the loop, which advances two iterators but tests only the
    // first for its end. With a shorter golden object the second would run past its last member.
    ASSERT_EQ(objeto.size(), 58u);
    ASSERT_EQ(esperado.size(), 58u);
    auto e = esperado.begin();
    for (auto o = objeto.begin(); o != objeto.end(); ++o, ++e) {
        EXPECT_EQ(o.key(), e.key());
        EXPECT_EQ(o.value(), e.value()) << o.key();
    }
    // What the member-by-member check stands for, said once.
    EXPECT_EQ(objeto["SacadoNome"], "AGUA Pé \"Clara\" <Frios> Ltda");
    EXPECT_EQ(objeto["SacadoEnderecoLogradouro"], "Rua C:\\dados, 10 Ünico ☃");
    EXPECT_EQ(objeto["TituloValor"], "1.234,56");
    EXPECT_EQ(objeto["TituloDataVencimento"], "14/12/2026");
    // The bank code and the protest days are integers in the row but strings in the object, so the
    // map writes them as text and not as numbers.
    EXPECT_EQ(objeto["CedenteContaCodigoBanco"], "237");
    EXPECT_EQ(objeto["TituloPrazoProtesto"], "5");
    // On the wire: UTF-8 as it stands, only JSON's own escapes.
    EXPECT_TRUE(net::dump(objeto).contains(R"("SacadoNome":"AGUA Pé \"Clara\" <Frios> Ltda")"));
    EXPECT_TRUE(net::dump(objeto).contains(R"("Rua C:\\dados, 10 Ünico ☃")"));
}

TEST(PlugBoletoMapa, ARowWithoutAnyOfTheColumnsStillHasEveryMember) {
    db::MemTable t(QStringLiteral("T_Vazio"));
    // The one column is not in the map, so every member has to come from the rule for an absent
    // column.
    t.addField(QStringLiteral("OUTRA"), db::FieldType::String, 5);
    t.Open();
    t.Append();
    t.Post();
    net::Json objeto;
    DadosParaJSON(t, MapaBoletoPlugBoleto(), objeto);
    ASSERT_EQ(objeto.size(), 58u);
    int vazios = 0;
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        if (it.value() == "") ++vazios;
    // The 57 empty strings and the single 0 of TituloValor make up the 58 members. The 0 is a JSON
    // number, although the same member is a formatted string when the column exists.
    EXPECT_EQ(vazios, 57);
    EXPECT_EQ(objeto["TituloValor"], 0);
    // The other maps keep their sizes and order.
    EXPECT_EQ(MapaImpressaoPlugBoleto().Count(), 1);
    EXPECT_EQ(MapaCedentePlugBoleto().Count(), 11);
    EXPECT_EQ(MapaContaPlugBoleto().Count(), 10);
    EXPECT_EQ(MapaConvenioPlugBoleto().Count(), 15);
    // The index counts from zero, so this is the tenth entry. The name is compared with the
    // capitals it has in the map, because the service sees it letter by letter.
    EXPECT_EQ(MapaConvenioPlugBoleto().Strings(9), QStringLiteral("ConvenioDensidaDeRemessa"));
}

TEST(PlugBoletoMapa, EachKindIsWrittenByItsRule) {
    db::MemTable t(QStringLiteral("T_Tipos"));
    t.addField(QStringLiteral("TEXTO"), db::FieldType::String, 10);
    t.addField(QStringLiteral("INTEIRO"), db::FieldType::Integer);
    t.addField(QStringLiteral("REAL"), db::FieldType::Float);
    t.addField(QStringLiteral("LOGICO"), db::FieldType::Boolean);
    t.addField(QStringLiteral("DATA"), db::FieldType::DateTime);
    // This column exists but never gets a value, which is a different case from AUSENTE, a name
    // the table does not have at all.
    t.addField(QStringLiteral("VAZIA"), db::FieldType::DateTime);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("12"));
    t.FieldByName(QStringLiteral("INTEIRO")).setAsInteger(7);
    t.FieldByName(QStringLiteral("REAL")).setAsFloat(2.5);
    t.FieldByName(QStringLiteral("LOGICO")).setAsBoolean(true);
    t.FieldByName(QStringLiteral("DATA")).setAsDateTime(core::EncodeDate(2026, 12, 14));
    t.Post();
    // The column's type and the requested kind decide together. The real 2.5 gives "2,5" as
    // numeric, 3 as integer and "2,50" as money, while the integer 7 stays a bare 7 as numeric. A
    // text column asked for as a number or as money yields no member, even though it holds 12. An
    // absent column gives 0, false or null by kind.
    const struct {
        const char *coluna, *membro;
        TJSONTipoCampo tipo;
        const char* json;  // "-" for no member at all
    } casos[] = {
        {"REAL", "n", tpNumeric, R"("2,5")"},        {"INTEIRO", "n", tpNumeric, "7"},     {"TEXTO", "n", tpNumeric, "-"},
        {"AUSENTE", "n", tpNumeric, "0"},            {"REAL", "i", tpInteger, "3"},        {"LOGICO", "b", tpBoolean, "true"},
        {"AUSENTE", "b", tpBoolean, "false"},        {"DATA", "d", tpDate, R"("14-12-2026")"}, {"VAZIA", "d", tpDate, "null"},
        {"DATA", "t", tpDateTime, R"("14-12-2026T00:00:00.000")"}, {"AUSENTE", "t", tpDateTime, "null"},
        {"REAL", "m", tpMoney, R"("2,50")"},         {"TEXTO", "m", tpMoney, "-"},        {"INTEIRO", "m", tpMoney, R"("7,00")"},
        {"AUSENTE", "m", tpMoney, "0"},
    };
    for (const auto& c : casos) {
        // A map with a single entry for each case keeps the cases apart, even though several of
        // them write to the same member name.
        TMapaDadosJSON mapa;
        mapa.Add(QLatin1String(c.coluna), std::make_unique<TDeDadosParaJSON>(QLatin1String(c.coluna), QLatin1String(c.membro), c.tipo));
        net::Json objeto;
        DadosParaJSON(t, mapa, objeto);
        const std::string esperado = c.json;
        // A member left out and a member set to null are different results, so the missing one is
        // tested with contains. In the other branch the text (none) makes an unexpected absence
        // show up as a plain mismatch.
        if (esperado == "-")
            EXPECT_FALSE(objeto.contains(c.membro)) << c.coluna << " " << int(c.tipo);
        else
            EXPECT_EQ(objeto.contains(c.membro) ? objeto[c.membro].dump() : std::string("(none)"), esperado) << c.coluna << " " << int(c.tipo);
    }
}

TEST(PlugBoletoTexto, TheTextHelpers) {
    const struct {
        const char *entrada, *hexa, *semAcento;
    } casos[] = {
        {"", "", ""},
        {"caf\\u00e9", "caf\xc3\xa9", "caf\\u00e9"},
        {"\\u00C1gua \\u00c1", "\xc3\x81gua \xc3\x81", "\\u00C1gua \\u00c1"},
        {"\\u263a!", ":!", "\\u263a!"},  // above 255: the low byte
        {"\\u005cu0041", "A", "\\u005cu0041"},
    };
    for (const auto& c : casos) EXPECT_EQ(TFMXUtils::ReplaceHexToString(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.hexa)) << c.entrada;
    // Four characters that are not hexadecimal raise a conversion error; the sequence is not
    // passed through as ordinary text.
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(QStringLiteral("a\\uZZ12")), core::EConvertError);
    EXPECT_EQ(TFMXUtils::HexToString(QString()), QString());
    EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("00E9")), QStringLiteral("é"));
    // The pairs 41, 42 and 43 are A, B and C, yet only the last two come out. This helper suits
    // short codes, not strings of any length.
    EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("414243")), QStringLiteral("BC"));
    // Letters lose their accents, and a character with no plain counterpart becomes a question
    // mark.
    EXPECT_EQ(TFMXUtils::RemoveAcento(QStringLiteral("Ação Única, pêssego ☃")), QStringLiteral("Acao Unica, pessego ?"));
    // The width varies: two digits for A and for é, four for the snowman. The result has no
    // separators, so it cannot be split back into characters without knowing the widths.
    EXPECT_EQ(TFMXUtils::StringToHex(QStringLiteral("Aé☃")), QStringLiteral("41E92603"));
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(QStringLiteral("\"a\",\"b\"")), QStringLiteral("a,b"));
}

TEST(PlugBoletoTexto, TheObservationGivesAtMostEightSentencesOfSeventyCharacters) {
    // A sentence counts only when it ends in a full stop, so text without one gives no line at
    // all, just as blanks do.
    EXPECT_TRUE(LinhasMensagemPlugBoleto(QStringLiteral("Sem ponto final")).isEmpty());
    EXPECT_TRUE(LinhasMensagemPlugBoleto(QStringLiteral("   ")).isEmpty());
    QString dez;
    // Ten complete sentences and an unfinished one exceed the limit of eight, so the ninth, the
    // tenth and the remainder must all be dropped. The line breaks between them must not show in
    // the results.
    for (int i = 1; i <= 10; ++i) dez += QStringLiteral("Frase número %1.\r\n").arg(i);
    const QStringList oito = LinhasMensagemPlugBoleto(dez + QStringLiteral("resto sem ponto"));
    ASSERT_EQ(oito.size(), 8);
    // The accent of número is gone, so the sentences are converted to plain letters as well as
    // split.
    EXPECT_EQ(oito.first(), QStringLiteral("Frase numero 1."));
    EXPECT_EQ(oito.last(), QStringLiteral("Frase numero 8."));
    // The first sentence has 90 characters with its stop. It is cut to 70 and the other 20 are
    // lost, not carried to a second line, so the next entry is already Depois.
    const QStringList longa = LinhasMensagemPlugBoleto(QString(89, QLatin1Char('x')) + QStringLiteral(". Depois. e o resto"));
    ASSERT_EQ(longa.size(), 2);
    EXPECT_EQ(longa[0], QString(70, QLatin1Char('x')));
    EXPECT_EQ(longa[1], QStringLiteral("Depois."));
}

// ---- against the service's fake ----

class PlugBoleto : public ServicoBoletos {
protected:
    // The base set-up comes first because the statements here need what it prepares. Account 2
    // gets the remittance type PM, which the tests later look for on the titles registered through
    // it.
    void SetUp() override {
        ServicoBoletos::SetUp();
        sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET tipo_remessa = 'PM' WHERE sequencial_conta_corrente = 2"));
        // The bank number is the title's id plus 100, so title 9001 appears as 9101 in the log
        // lines and in the posted objects.
        sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET numero_titulo_banco = TO_CHAR(sequencial_titulo_receber + 100) "
                           "WHERE sequencial_titulo_receber BETWEEN 9001 AND 9004"));
        titulos.setDatabaseName(QStringLiteral("Data_Base"));
        // The account is given as the constant 2 in a column of its own. The ordering matters to
        // the tests: an answer queued for the next registration always meets title 9001 first.
        titulos.SQL().setText(QStringLiteral(
            "SELECT tr.sequencial_titulo_receber, tr.numero_titulo_banco, 2 seq_conta_corrente_default, tr.valor, tr.numero_titulo,"
            "       c.razao_social nome_cliente, tr.id_integracao_plugboleto"
            "  FROM palun_fin.titulo_receber tr JOIN palun_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente"
            " WHERE tr.sequencial_titulo_receber BETWEEN 9001 AND 9003 ORDER BY tr.sequencial_titulo_receber"));
        observacoes.setDatabaseName(QStringLiteral("Data_Base"));
        observacoes.SQL().setText(QStringLiteral("SELECT observacao_boleto FROM palun_fin.conta_corrente WHERE sequencial_conta_corrente = 2"));
    }
    QString idDe(int titulo) {
        return valor(QStringLiteral("SELECT id_integracao_plugboleto FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber = :1"), {titulo});
    }
    // Closing and opening again makes the query read the ids as they are in the database now,
    // including those stored or cleared since the last run.
    void inclui() {
        titulos.Close();
        titulos.Open();
        IncluiBoletosPlugBoleto(titulos, observacoes, &log);
    }
    db::Query titulos{QStringLiteral("Q_Titulos")}, observacoes{QStringLiteral("Q_Obs")};
    // A widget: the application comes first, also when the case runs alone.
    const bool aplicacao = (screen::ensureApplication(), true);
    ui::RichLog log{nullptr, QStringLiteral("Log")};
};

TEST_F(PlugBoleto, RegisteredTitlesKeepTheirIdAndRemittanceAndAFailureDoesNotStopTheNext) {
    // The refusal arrives with status 200, so success must be judged by the body of the answer and
    // not by the HTTP status alone.
    peer.proximoRegistro(200, fakes::PlugBoletoPeer::falhaRegistro(QStringLiteral("CEP do sacado inválido")));
    inclui();
    EXPECT_EQ(idDe(9001), QString());
    // The fake gives its first id to the second title: the failed one used none up, and the run
    // went on after it.
    EXPECT_EQ(idDe(9002), QStringLiteral("PB000001"));
    EXPECT_EQ(idDe(9003), QStringLiteral("PB000002"));
    EXPECT_EQ(valor(QStringLiteral("SELECT tipo_remessa FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber = 9002")), QStringLiteral("PM"));
    // Only the two registered titles carry a remittance type, so the failed one was not marked as
    // sent.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE tipo_remessa IS NOT NULL")), 2);
    const QString texto = log.Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Ocorreu um erro:\"titulo\":\"CEP do sacado inválido\""))) << texto.toStdString();
    EXPECT_EQ(corDaLinha(log, QStringLiteral("Ocorreu um erro:")), ui::clRed);
    EXPECT_EQ(corDaLinha(log, QStringLiteral("Boleto com título nosso número 9102 foi incluído.")), ui::clGreen);

    // Each post is one title, with its observation's sentences and its three headers; the token masked.
    const auto pedidos = peer.requests();
    // Fatal, because the checks below read the first request. Three titles mean three posts, the
    // failed one included.
    ASSERT_EQ(pedidos.size(), 3u);
    const net::Json corpo = net::Json::parse(pedidos[0].body.toStdString());
    ASSERT_TRUE(corpo.is_array());
    ASSERT_EQ(corpo.size(), 1u);
    // The 58 members come from the map; the other two are TituloMensagem01 and 02, one for each
    // sentence of the account's observation.
    EXPECT_EQ(corpo[0].size(), 58u + 2u);
    EXPECT_EQ(corpo[0]["TituloNossoNumero"], "9101");
    // The client's code is read from the database instead of being written here, so the check does
    // not depend on the test data's numbering.
    EXPECT_EQ(corpo[0]["TituloMensagem01"], "Titulo 4501/" + valor(QStringLiteral("SELECT codigo_cliente FROM palun_fin.titulo_receber "
                                                                                  "WHERE sequencial_titulo_receber = 9001")).toStdString() + ".");
    // The mark <multa> is sent as it stands and only the accents are removed.
    EXPECT_EQ(corpo[0]["TituloMensagem02"], "Multa de <multa>% apos o vencimento.");
    EXPECT_EQ(pedidos[0].header("cnpj-sh"), kCnpjSH.toUtf8());
    EXPECT_EQ(pedidos[0].header("cnpj-cedente"), kCnpjCedente.toUtf8());
    EXPECT_EQ(pedidos[0].header("token-sh"), QByteArray("***"));
    // The recorded token is masked and cannot be compared, so the fake's count of refused requests
    // is what shows that the right one was sent.
    EXPECT_EQ(peer.recusados(), 0);
    // Neither the token nor the two registration numbers may reach the log that the user sees.
    for (const QString& segredo : {kTokenPlugBoleto, kCnpjSH, kCnpjCedente}) EXPECT_FALSE(texto.contains(segredo));
}

TEST_F(PlugBoleto, RefusalsOfTheServiceAreLoggedPerTitle) {
    // Every status has its own wording, and only the 400 also opens a dialog. The 500 is the one
    // that copies the service's answer into the line.
    const struct {
        int status;
        const char* linha;
        bool dialogo;
    } casos[] = {
        {400, "Boleto com o título nosso número 9101 não foi incluído. Verifique os campos Cedente Conta Número", true},
        {403, "Boleto com título nosso número 9101 não foi incluído. Número do Banco, Conta e/ou Dígito Verificador Inválidos.", false},
        {500, "Boleto com título nosso número 9101 não foi incluído. Erro 500: {\"_mensagem\":\"fora do ar\"}", false},
    };
    for (const auto& c : casos) {
        log.Clear();
        // Clearing the ids makes all three titles eligible again, so each status is tried on title
        // 9001 and the next one can show that the run continued.
        sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET id_integracao_plugboleto = NULL"));
        peer.proximoRegistro(c.status, R"({"_mensagem":"fora do ar"})");
        // The expected dialog has to be announced before the run that shows it. Its text begins
        // with a space, which is part of the comparison.
        if (c.dialogo) dialogs().expect(QStringLiteral(" Boleto 9101 não Gerado, Verifique os campos Cedente Conta Número"));
        inclui();
        EXPECT_EQ(idDe(9001), QString()) << c.status;
        EXPECT_FALSE(idDe(9002).isEmpty()) << c.status;
        EXPECT_EQ(corDaLinha(log, QString::fromUtf8(c.linha)), ui::clRed) << c.status;
    }
}

TEST_F(PlugBoleto, BadSettingsAndBadAnswersAreRefusedWithoutStoringAnything) {
    const struct {
        const char *chave, *valor, *mensagem;
    } casos[] = {
        {"PlugBoleto/Endereco", "", "Serviço de boletos não configurado (endereço)."},
        {"PlugBoleto/Endereco", "http://plugboleto.example.com", "Configuração do serviço de boletos inválida: PlugBoleto/Endereco"},
        {"PlugBoleto/EnderecoDownload", "ftp://127.0.0.1/x", "Configuração do serviço de boletos inválida: PlugBoleto/EnderecoDownload"},
        {"PlugBoleto/Token", "0123456789ABCDEF0123456789ABCDEF", "Configuração do serviço de boletos inválida: PlugBoleto/Token"},
        {"PlugBoleto/CnpjSH", "1122233300018", "Configuração do serviço de boletos inválida: PlugBoleto/CnpjSH"},
        {"PlugBoleto/CnpjCedente", "4455566600017x", "Configuração do serviço de boletos inválida: PlugBoleto/CnpjCedente"},
    };
    for (const auto& c : casos) {
        // All settings are made valid again before one of them is spoiled, so each message can
        // only come from the key of its own row.
        configura(peer.baseUrl());
        core::Settings().setValue(QLatin1String(c.chave), QLatin1String(c.valor));
        try {
            inclui();
            ADD_FAILURE() << c.chave;
        } catch (const core::Exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensagem));
            // The message names the setting but must not show its value. The first row's value is
            // empty, and since every string contains an empty one, the second condition leaves
            // that row out.
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QLatin1String(c.valor)) && *c.valor) << c.chave;
        }
    }
    // The settings are checked before the first request, so none of the six cases reached the
    // service.
    EXPECT_TRUE(peer.requests().empty());

    // The last row left an invalid CNPJ behind; without this the answers below would never be
    // asked for.
    configura(peer.baseUrl());
    peer.proximoRegistro(200, "<html>erro</html>");
    try {
        inclui();
        ADD_FAILURE();
    } catch (const core::Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Resposta inválida do serviço de boletos: JSON"));
    }
    // This answer is well-formed JSON, yet its content is refused, so parsing alone is not enough
    // to accept an id.
    peer.proximoRegistro(200, R"({"_dados":{"_sucesso":{"idintegracao":"X"}}})");
    EXPECT_THROW(inclui(), core::Exception);
    // No title has an id, not even those after the bad answer. An unreadable answer ends the run
    // with an exception, while a refusal with an error status only moves on to the next title.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE id_integracao_plugboleto IS NOT NULL")), 0);
}

TEST_F(PlugBoleto, TheDemosServiceServesTheHostWithTheSameSettingsAndNotWithoutThem) {
    auto demo = fakes::demo::servicoBoletos();
    ASSERT_TRUE(demo);
    demo->start();
    // The client is pointed at the demo's address; the fixture's own fake keeps running and must
    // stay without requests, as checked below.
    configura(demo->baseUrl());
    inclui();
    EXPECT_EQ(demo->registrados().size(), 3);
    EXPECT_EQ(demo->recusados(), 0);
    EXPECT_TRUE(peer.requests().empty());
    demo->stop();

    // With an empty token the function returns nothing instead of a service, so the demo can run
    // without slips when they are not configured.
    core::Settings().setValue(QStringLiteral("PlugBoleto/Token"), QString());
    EXPECT_FALSE(fakes::demo::servicoBoletos());
}

TEST_F(PlugBoleto, SinglePdfsAreStoredOnceForTheManagerAndNeverForASavedSlip) {
    inclui();
    // The situation is given in small letters here and in capitals in the batch test, so both
    // spellings have to be recognised.
    peer.situacao(QStringLiteral("PB000002"), QStringLiteral("salvo"));
    // The ids were written after the query was opened, so it is read again before the slips are
    // asked for.
    titulos.Close();
    titulos.Open();
    SolicitaImpressaoBoletoPlugBoleto(titulos, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"), QString());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 9002")), 0);
    // Fatal, because the following checks read the stored rows. The saved slip in the middle did
    // not keep title 9003 from being handled.
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber IN (9001, 9003)")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT origem FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 9001")), QStringLiteral("A"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT nome_arquivo FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 9001"))
                    .endsWith(QStringLiteral("_PB000001.pdf")));
    // The stored column must hold the PDF's own bytes, recognised by their opening mark, and not a
    // path or the service's JSON answer.
    EXPECT_TRUE(db::selectValue(banco->conn(), QStringLiteral("SELECT boleto_impresso FROM palun_fin.titulo_receber_boleto "
                                                              "WHERE sequencial_titulo_receber = 9001")).toByteArray().startsWith("%PDF-"));
    // The manager again: no second row; the receivables' screen always stores.
    SolicitaImpressaoBoletoPlugBoleto(titulos, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"), QString());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto")), 2);
    SolicitaImpressaoBoletoPlugBoleto(titulos, QStringLiteral("FINANCEIRO"), QStringLiteral("TITULOS_RECEBER"), QStringLiteral("2ª via"));
    // Origin M and the justification mark the copies made from the receivables screen; those
    // stored for the manager have origin A.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto WHERE origem = 'M' AND justificativa = '2ª via'")), 2);
    // Every print request names one slip; the saved one was never asked for.
    for (const QStringList& ids : peer.impressoes()) EXPECT_EQ(ids.size(), 1);
    // Three runs with two printable slips each make six requests. The second run stored nothing
    // but still asked for both PDFs.
    EXPECT_EQ(peer.impressoes().size(), 6);
}

TEST_F(PlugBoleto, ASlipInFailureShowsBothDialogsAndStopsTheRun) {
    inclui();
    peer.situacao(QStringLiteral("PB000001"), QStringLiteral("EMITIDO"), QStringLiteral("Carteira não cadastrada"));
    peer.impressaoFalha(true);
    // Both dialogs are announced in the order they appear: first the general warning, then the
    // reason that the service gave for this slip.
    dialogs().expect(QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."));
    dialogs().expect(QStringLiteral("Carteira não cadastrada"));
    titulos.Close();
    titulos.Open();
    // The failing slip is the first of three, and the abort leaves the other two unhandled, which
    // is why no row at all is stored.
    EXPECT_THROW(SolicitaImpressaoBoletoPlugBoleto(titulos, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"), QString()), core::EAbort);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto")), 0);
}

TEST_F(PlugBoleto, APdfThatNeverComesIsRefusedNamingItsProtocol) {
    inclui();
    peer.pdfAtrasado(1);
    titulos.Close();
    titulos.Open();
    try {
        SolicitaImpressaoBoletoPlugBoleto(titulos, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"), QString());
        ADD_FAILURE();
    } catch (const core::Exception& e) {
        // The protocol in the message lets the user ask the service about this one request later.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("PROT1"))) << e.what();
    }
    // A missing PDF must not leave an empty row behind, since the manager's run does not store a
    // slip a second time.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto")), 0);
}

TEST_F(PlugBoleto, TheBatchPdfPrintsOpensOrOnlySavesThePrintableSlips) {
    // No id at all: the query and the print request still go, with an empty list.
    SolicitaImpressaoLotePlugBoleto(titulos, QStringLiteral("Save"), QString(), &log);
    ASSERT_EQ(peer.impressoes().size(), 1);
    EXPECT_TRUE(peer.impressoes()[0].isEmpty());
    EXPECT_EQ(corDaLinha(log, QStringLiteral("Não foi possível solicitar os Boletos")), ui::clRed);
    EXPECT_TRUE(programas.isEmpty());
    const QString arquivo = PastaTemporariaPrivada() + QStringLiteral("/KALVETORPlugBoleto.pdf");
    EXPECT_TRUE(QFile::exists(arquivo));

    inclui();
    peer.situacao(QStringLiteral("PB000003"), QStringLiteral("SALVO"));
    // The log is optional: the print and open calls pass none.
    SolicitaImpressaoLotePlugBoleto(titulos, QStringLiteral("Print"), QString(), nullptr);
    ASSERT_EQ(peer.impressoes().size(), 2);
    // Index 1, because the empty request above was the first. The batch names all its slips in one
    // request, and the saved one is left out of the list.
    EXPECT_EQ(peer.impressoes()[1], (QStringList{QStringLiteral("PB000001"), QStringLiteral("PB000002")}));
    ASSERT_EQ(programas.size(), 1);
    EXPECT_TRUE(programas[0].startsWith(QStringLiteral("lp "))) << programas[0].toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file name is fixed, so this run replaced the file of the first call. Its contents name
    // exactly the two slips requested.
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4\n% boletos PB000001,PB000002\n%%EOF\n"));

    const QTemporaryDir pasta;
    // The folder is passed with its closing slash, and the file then goes there instead of to the
    // private temporary folder.
    SolicitaImpressaoLotePlugBoleto(titulos, QStringLiteral("Open"), pasta.path() + QLatin1Char('/'), nullptr);
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("KALVETORPlugBoleto.pdf"))));
    // Print and Open started one program each, and Save none.
    ASSERT_EQ(programas.size(), 2);
    EXPECT_TRUE(programas[1].startsWith(QStringLiteral("xdg-open "))) << programas[1].toStdString();
}

TEST_F(PlugBoleto, BatchRefusalsStopThePrint) {
    inclui();
    // This answer is used up by the next batch request. A refused print request is only logged, so
    // the call returns normally.
    peer.queue("POST", QStringLiteral("/api/v1/boletos/impressao/lote"), fakes::Reply::json(500, R"({"_mensagem":"indisponível"})"));
    SolicitaImpressaoLotePlugBoleto(titulos, QStringLiteral("Print"), QString(), &log);
    EXPECT_EQ(corDaLinha(log, QStringLiteral("Falha ao solicitar os Boletos ao serviço: erro 500: {\"_mensagem\":\"indisponível\"}")), ui::clRed);
    // A failed query of the slips is treated more strictly than a failed print request: it shows a
    // dialog and aborts, even though a log was given.
    peer.queue("GET", QStringLiteral("/api/v1/boletos"), fakes::Reply::json(404, R"({})"));
    dialogs().expect(QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "));
    EXPECT_THROW(SolicitaImpressaoLotePlugBoleto(titulos, QStringLiteral("Print"), QString(), &log), core::EAbort);
    // Checked after both refusals: neither may send an old or empty file to the printer.
    EXPECT_TRUE(programas.isEmpty());
}

}  // namespace
