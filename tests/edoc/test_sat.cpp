// The SAT client on the fake SAT service: the constructor's refusals in their order, the CF-e TX2
// of the demo's coupons, the consult's readings, the cancel reader, two clients side by side and
// the cookie of the settings.
#include "tests/edoc/CupomSAT.h"

#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"

#include <functional>

namespace {

// Runs f and turns its outcome into text, so that a refusal and a success can both be compared
// with a single EXPECT_EQ. A core::Exception gives its message and a normal return gives "(nenhum
// erro)". An exception of another type is not caught here and fails the test.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nenhum erro)");
}

// Starts with the settings missing and repairs one fault per step. The constructor reports the
// first fault it meets, so the message seen at each step shows which check comes next. The
// sequence of the rows is therefore the sequence of checks under test.
TEST_F(CupomSAT, TheConstructorRefusesInItsOrder) {
    sql(QStringLiteral("UPDATE palun_pdv.pdv SET sat_porta = NULL, sat_versao = NULL, sat_sign_ac = NULL WHERE sequencial_pdv = 1"));
    sql(QStringLiteral("UPDATE palun_pdv.parametros SET sat_delimitador = NULL, cnpj_software_house = NULL WHERE codigo_empresa = 1"));
    sql(QStringLiteral("DELETE FROM palun_pdv.parametro_empresa"));
    // Coupon 28002 to the client himself, whose address is empty and whose postal code is not registered.
    sql(QStringLiteral("UPDATE palun_pdv.cupom SET id_propriedade_rural = NULL WHERE id_cupom = 28002"));
    sql(QStringLiteral("UPDATE palun_pdv.cliente SET cep = '99999-999', cidade = NULL, bairro = NULL, endereco = NULL WHERE codigo_cliente = 28001"));
    // The fake service listens on a port known only at run time, so the repair that sets a usable
    // port has to be built with it.
    const QString porta = QString::number(sat.port());
    // One step: the name shown on a failure, the message expected before the repair, and the SQL
    // that removes this fault and exposes the next one.
    struct Passo {
        const char* nome;
        const char* mensagem;
        QString conserto;
    };
    // The first three rows expect the same message for three different faults. The first repair
    // replaces NULL with '80a', which is still refused. The second sets the real port but brings
    // in an address with a path, and the third leaves both usable.
    const Passo passos[] = {
        {"no port", "Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT.",
         QStringLiteral("UPDATE palun_pdv.pdv SET sat_porta = '80a' WHERE sequencial_pdv = 1")},
        {"a port that is no number", "Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT.",
         QStringLiteral("UPDATE palun_pdv.pdv SET sat_porta = '%1', sat_ip = '127.0.0.1/x?' WHERE sequencial_pdv = 1").arg(porta)},
        {"an address with a path", "Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT.",
         QStringLiteral("UPDATE palun_pdv.pdv SET sat_ip = '127.0.0.1' WHERE sequencial_pdv = 1")},
        {"no delimiter", "O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na palun_pdv.parametros campo sat_delimitador.",
         QStringLiteral("UPDATE palun_pdv.parametros SET sat_delimitador = '|' WHERE codigo_empresa = 1")},
        {"no software house", "O CNPJ da Software House não está parametrizado.",
         QStringLiteral("UPDATE palun_pdv.parametros SET cnpj_software_house = '16716114000172' WHERE codigo_empresa = 1")},
        {"no version", "A versão do SAT utilizado não está parametrizada.", QStringLiteral("UPDATE palun_pdv.pdv SET sat_versao = '0.07' WHERE sequencial_pdv = 1")},
        {"no model", "O modelo de documento utilizado para o SAT não está parametrizado.",
         QStringLiteral("INSERT INTO palun_pdv.parametro_empresa (codigo_empresa, sat_id_modelo_documento) VALUES (1, 90059)")},
        {"no signature", "A assinatura do SAT não está parametrizada.", QStringLiteral("UPDATE palun_pdv.pdv SET sat_sign_ac = 'AC' WHERE sequencial_pdv = 1")},
        {"no state", "A UF do cliente não foi informada. Por favor verifique se o CEP do cliente está cadastrado.",
         QStringLiteral("UPDATE palun_pdv.cliente SET cep = '19010-000' WHERE codigo_cliente = 28001")},
        {"no district", "O bairro do cliente não foi informado. Por favor verifique se o bairro está informado no cadastro do cliente.",
         QStringLiteral("UPDATE palun_pdv.cliente SET bairro = 'Centro' WHERE codigo_cliente = 28001")},
        {"no street", "O endereço do cliente não foi informado. Por favor verifique se o endereço está informado no cadastro do cliente.",
         QStringLiteral("UPDATE palun_pdv.cliente SET endereco = 'Rua Siqueira Campos' WHERE codigo_cliente = 28001")},
    };
    // The check must come before the repair. Each row relies on the repairs of the rows above it,
    // so a row that is moved or dropped changes what the following ones meet.
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        EXPECT_EQ(mensagemDe([] { TSAT cliente(28002, tcDBE); }), QString::fromUtf8(p.mensagem));
        sql(p.conserto);
    }
    // After the last repair the same construction goes through, which shows that no further check
    // stands behind the ones listed.
    EXPECT_EQ(mensagemDe([] { TSAT cliente(28002, tcDBE); }), QStringLiteral("(nenhum erro)"));
    // An anonymous coupon needs no address; nor does the session's database kind need the side connection.
    EXPECT_EQ(mensagemDe([] { TSAT cliente(28001, tcDBE); }), QStringLiteral("(nenhum erro)"));
    // Same coupon as the line above, with the other database kind, so the two results differ in
    // nothing but that argument.
    EXPECT_EQ(mensagemDe([] { TSAT cliente(28001, tcBDE); }), QStringLiteral("(nenhum erro)"));
    // The point of sale's own client.
    EXPECT_EQ(mensagemDe([] { TSAT cliente(1.0); }), QStringLiteral("(nenhum erro)"));
    // The double argument picks the point-of-sale constructor, although 28001 is a coupon's number
    // elsewhere in this test. The repairs above touched point of sale 1, so this number meets the
    // communication refusal.
    EXPECT_EQ(mensagemDe([] { TSAT cliente(28001.0); }), QStringLiteral("Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT."));
}

TEST_F(CupomSAT, AccentsAndOrdinalsAreReplacedByTheTwoLists) {
    // The expected text fixes exact pairs and not a general removal of accents: Ë becomes a
    // lower-case e, ü stays as it is and º becomes a full stop.
    EXPECT_EQ(TF_SAT::ReplaceCaracteres(QStringLiteral("Ação Ë ü º")), QStringLiteral("Acao e ü ."));
    EXPECT_EQ(TF_SAT::ReplaceCaracteres(QStringLiteral("ÁÇÉÍÓÚÀÈÌÒÙÂÊÎÔÛÃÕ ª & ë")), QStringLiteral("ACEIOUAEIOUAEIOUAO . & ë"));
}

// Generates three texts and compares each with its golden file. Any change to the seeded rows, to
// the updates made here or to the order of the tags shows up as a difference from those files.
TEST_F(CupomSAT, TheTX2OfACouponInHomologationAndInProduction) {
    // An item of the simple regime, a product name with an accent and an ampersand, the terminal's printer.
    sql(QStringLiteral("UPDATE palun_pdv.cupom_item SET icms_cst = '102' WHERE id_cupom = 28001 AND sequencial_ins = 2"));
    sql(QStringLiteral("UPDATE palun_pdv.produto SET descricao = 'Carvão vegetal & lenha' WHERE sequencial_produto = 28002"));
    sql(QStringLiteral("UPDATE palun_pdv.parametros SET nfce_impressora = 'Caixa 1' WHERE codigo_empresa = 1"));
    // Called before the first generation, which receives this form's Q_Parametros_NFCe_DBE. The
    // two later generations pass a null pointer there, so both ways of calling are covered.
    f->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
    TSAT cliente(28001, tcDBE);
    TNFCe cfe;
    cfe.id_NFCe = 28001;
    cliente.GerarTX2Sat(0, cfe, &f->Q_Parametros_NFCe_DBE, fita.get());
    confereGoldenTX2(cfe.NFCe, QStringLiteral("cfe_homologacao.tx2"));
    // The environment and the state registration change after the client was built. The same
    // client is then used again, and its text has to match the production golden file.
    sql(QStringLiteral("UPDATE palun_pdv.parametros SET identificacao_ambiente_nfce = 1 WHERE codigo_empresa = 1"));
    sql(QStringLiteral("UPDATE palun_pdv.empresa SET inscricao_estadual = NULL WHERE codigo_empresa = 1"));
    cliente.GerarTX2Sat(0, cfe, nullptr, fita.get());
    confereGoldenTX2(cfe.NFCe, QStringLiteral("cfe_producao.tx2"));
    // The named coupon to a rural property, with its card paid through the funds transfer.
    TSAT nomeado(28002, tcDBE);
    // The coupon's id is given twice, to the client and to cfe. As cfe is reused from the previous
    // generation, its id must be changed along with the client.
    cfe.id_NFCe = 28002;
    nomeado.GerarTX2Sat(0, cfe, nullptr, nullptr);
    confereGoldenTX2(cfe.NFCe, QStringLiteral("cfe_propriedade_rural.tx2"));
}

// One row covers the cases of the tag writer. A has a line break and outer spaces and comes out as
// a single trimmed line, the null B gives no tag, the blank C gives "C=", and D loses its accents.
// Neither fim nor the column E after it is written.
TEST_F(CupomSAT, TheTagWriterStopsAtFimAndJoinsTheLines) {
    auto q = consultas::Nova("Q_Tags", QStringLiteral("SELECT 'Linha 1' || CHR(13) || CHR(10) || '  Linha 2 ' A, NULL B, ' ' C, 'Ação' D,"
                                                     " '#FIM TAGS#' fim, 'depois' E FROM dual"));
    q->Open();
    QStringList linhas;
    TF_SAT tags;
    tags.GerarTags(linhas, *q);
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("A=Linha 1 Linha 2"), QStringLiteral("C="), QStringLiteral("D=Acao")}));
}

// Feeds the fake with one raw answer after another and checks how the consult reads it: first the
// answers that must be refused, then an issued coupon and at last a cancelled one.
TEST_F(CupomSAT, TheConsultReadsTheSatsFields) {
    // A null mensagem marks the answer with too few fields, whose expected message is put together
    // in the loop because it repeats the answer itself.
    struct Caso {
        const char* nome;
        QString resposta;
        const char* mensagem;
    };
    // The real key opens most answers, so that each of them is refused for the fault named in its
    // row and not for a wrong key.
    const QString chave = fakes::SatPeer::chave(QStringLiteral("28001"));
    const Caso casos[] = {
        {"unknown in any case", QStringLiteral("NENHUM registro foi encontrado"), "O Cupom Consultado não foi encontrado no SAT."},
        {"empty", QString(), "Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT"},
        {"another delimiter", chave + QStringLiteral(";28001;06000;EMITIDO;2024-03-05;10:30:00;123;900;50.00;ok"),
         "O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está diferente do Delimitador configurado no NeverStop, "
         "por favor verifique."},
        {"too few fields", chave + QStringLiteral("|28001|06000|EMITIDO|2024-03-05"), nullptr},
        {"a date of other digits", chave + QStringLiteral("|28001|06000|EMITIDO|05/03/24|10:30:00|123|900|50.00|ok"),
         "Data de emissão inválida no retorno do SAT: 05/03/24."},
        {"a time that does not read", chave + QStringLiteral("|28001|06000|EMITIDO|2024-03-05|25h|123|900|50.00|ok"),
         "Data de emissão inválida no retorno do SAT: 25h."},
        {"an exception", QStringLiteral("x|EspdManSATException|Falha na base"), " Falha na base"},
    };
    // A new client is built for each answer, so nothing read from the previous one can influence
    // the result.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sat.respostaConsulta(QStringLiteral("28001"), c.resposta);
        TSAT cliente(28001, tcDBE);
        const QString esperado = c.mensagem ? QString::fromUtf8(c.mensagem) : QStringLiteral("Retorno do SAT incompleto: ") + c.resposta;
        EXPECT_EQ(mensagemDe([&] { cliente.ConsultarCFeSAT(); }), esperado);
        // A refused answer must leave the coupon's status in the database as it was.
        EXPECT_EQ(situacao(28001), QStringLiteral("D"));
    }
    sat.respostaConsulta(QStringLiteral("28001"), QStringLiteral("NENHUM registro foi encontrado"));
    // The loop compares messages alone. Here the type matters too, since it lets a caller tell a
    // coupon that was not found from the other failures.
    EXPECT_THROW(TSAT(28001, tcDBE).ConsultarCFeSAT(), TRegistroNaoEncontrado);

    // Year-month-day with dashes is the coupon's authorisation date, day first.
    sat.respostaConsulta(QStringLiteral("28001"), chave + QStringLiteral("|28001|06000|EMITIDO|2024-03-05|10:30:00|123|900|50.00|Cupom emitido"));
    TSAT cliente(28001, tcDBE);
    const TRetornoManager r = cliente.ConsultarCFeSAT();
    // Status, return code and document number are checked in one string: "A", "100", a space and
    // "123". The 06000 of the answer is thus reported as 100.
    EXPECT_EQ(r.situacao + r.codigoRetorno + QLatin1Char(' ') + r.numero_documento, QStringLiteral("A100 123"));
    EXPECT_EQ(cliente.numeroCupom(), QStringLiteral("123"));
    EXPECT_EQ(cliente.descricao(), QStringLiteral("Cupom emitido"));
    // The fields 2024-03-05 and 10:30:00 must be stored as 5 March. Day and month are both below
    // 13, so swapping them would still give a valid date and would be noticed only by this
    // comparison.
    EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS') || ' ' || chave_acesso || ' ' || numero_documento"
                                   " FROM palun_pdv.cupom WHERE id_cupom = 28001")),
              QStringLiteral("05/03/2024 10:30:00 ") + chave + QStringLiteral(" 123"));
    // Cancelled there: the coupon follows, its authorisation date kept.
    sat.respostaConsulta(QStringLiteral("28001"), chave + QStringLiteral("|28001|07000|CANCELADO|2024-03-06|11:00:00|123|900|50.00|Cupom cancelado"));
    EXPECT_EQ(TSAT(28001, tcDBE).ConsultarCFeSAT().descricaoRetorno, QStringLiteral("Cancelamento Homologado pelo SAT."));
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || ' ' || TO_CHAR(data_autorizacao, 'DD/MM/YYYY') FROM palun_pdv.cupom WHERE id_cupom = 28001")),
              QStringLiteral("C 05/03/2024"));
}

TEST_F(CupomSAT, TheCancelReaderTakesTheStatusAndTheRest) {
    // The fake must know the coupon before its key can be cancelled.
    sat.registra(QStringLiteral("28001"));
    const QString chave = fakes::SatPeer::chave(QStringLiteral("28001"));
    TSAT cliente(28001, tcDBE);
    TRetornoManager r = cliente.CancelarCFESAT(chave, QStringLiteral("Cancelamento da CFe."));
    EXPECT_EQ(r.situacao, QStringLiteral("C"));
    // The text after the status keeps its leading delimiter. In the refusal further down it
    // follows the prefix and the code 07098 in the same way.
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("|Cupom cancelado com sucesso"));
    EXPECT_EQ(cliente.protocolo(), QStringLiteral("228001"));
    // The same client and key are used again, now with a refusal. The status has to come back
    // empty and not keep the "C" of the first call.
    sat.recusaCancelamento(chave);
    r = cliente.CancelarCFESAT(chave, QStringLiteral("Cancelamento da CFe."));
    EXPECT_EQ(r.situacao, QString());
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("\r Problema ao Cancelar CFe pelo SAT. \r07098: |Cupom fora do prazo de cancelamento"));
    // Only the key reaches the SAT, the whole line percent-encoded; the coupon itself is the caller's.
    EXPECT_EQ(sat.cancelamentos(), (QStringList{QStringLiteral("chavenota=") + chave, QStringLiteral("chavenota=") + chave}));
    // Still "D" after a successful cancel and a refused one: the reader reports the outcome and
    // leaves the coupon's row untouched.
    EXPECT_EQ(situacao(28001), QStringLiteral("D"));
}

TEST_F(CupomSAT, TwoClientsLiveSideBySide) {
    sat.registra(QStringLiteral("28001"));
    sat.registra(QStringLiteral("28002"));
    auto primeiro = std::make_unique<TSAT>(28001, tcDBE);
    auto segundo = std::make_unique<TSAT>(28002, tcDBE);
    // The first client is destroyed while the second is still alive. The second must then be able
    // to consult, with its query open and its own key, so neither may depend on something the
    // other frees.
    primeiro.reset();
    EXPECT_EQ(segundo->ConsultarCFeSAT().situacao, QStringLiteral("A"));
    EXPECT_TRUE(segundo->formulario().Q_PDV_CUPOM.Active());
    EXPECT_EQ(segundo->chave(), fakes::SatPeer::chave(QStringLiteral("28002")));
}

TEST_F(CupomSAT, TheCookieCarriesTheSettingsWithThePasswordMasked) {
    // The print is made for the request it sends; the checks below look at what the fake recorded
    // of it.
    TSAT(28001, tcDBE).ImprimirCFE(QStringLiteral("35261211222333000181590000000000000000280010"));
    // An assertion that stops the test, because last() must not be called on an empty list.
    ASSERT_FALSE(sat.cookies().isEmpty());
    EXPECT_EQ(sat.cookies().last(), QStringLiteral("ManagerAPIWeb=cnpj=11222333000181&grupo=loja&usuario=caixa sat&senha=***;"));
    // Goes through the headers of each recorded request, not just the cookie, so that the password
    // cannot slip out in clear under another name.
    for (const auto& r : sat.requests())
        for (const auto& [nome, valor] : r.headers) EXPECT_FALSE(QString::fromUtf8(valor).contains(QStringLiteral("s@t"))) << nome.constData();
    EXPECT_EQ(sat.impressoes().first().impressora, QStringLiteral("Bematech MP-4200"));
    // Another password is refused by the service.
    core::Settings().setValue(QStringLiteral("SAT/Senha"), QStringLiteral("outra"));
    // A new client is built after the setting has changed, so it is the changed password that the
    // service has to refuse.
    EXPECT_THROW(TSAT(28001, tcDBE).ImprimirCFE(QStringLiteral("1")), core::Exception);
}

}  // namespace
