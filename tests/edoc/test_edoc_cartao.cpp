// Card sales around the NF-e send of a loading list: the pre-authorisation of each typed
// card-sold note checked at the checkout before the send, the authorised notes' amounts captured
// after it, each note on its own, the send never stopped.
#include "GerenciadorEDoc.h"

#include "fakes/CheckoutPeer.h"
#include "fakes/DemoServices.h"
#include "frame/U_Global_Library_Servicos.h"
#include "integrations/rest/Cielo_API_Checkout.h"
#include "tests/support/TestDatabase.h"

#include <map>

namespace {

// The checkout as the test scripts it: one answer per order and call, every call recorded.
struct Roteiro {
    std::map<QString, QString> consulta, captura;  // order -> answer; missing: "OK"
    // Calls in the order made, each written as operation and order number, for example "consulta
    // 23001".
    QStringList chamadas;
    // Clients made by the factory. A run is expected to share one client among its notes, and to
    // make none when no note needs it.
    int criados = 0;
};

// Replaces the two checkout calls the manager makes with scripted answers, so no request leaves
// the test. Both go through responde, which differs between them just in the answers used and the
// word recorded.
class CheckoutRoteirizado : public TCieloCheckout {
public:
    explicit CheckoutRoteirizado(Roteiro& r) : roteiro(r) {}
    QString ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno) override {
        return responde(roteiro.consulta, QStringLiteral("consulta "), AIdPedido, AJsonRetorno);
    }
    QString CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno) override {
        return responde(roteiro.captura, QStringLiteral("captura "), AIdPedido, AJsonRetorno);
    }

private:
    // Records the call before looking up the answer, so a scripted failure is recorded too. An
    // order with no entry gets "OK"; any other text reaches the manager as the error message. The
    // JSON is an empty object in both cases.
    QString responde(const std::map<QString, QString>& respostas, const QString& operacao, const QString& pedido, QString& json) {
        roteiro.chamadas << operacao + pedido;
        json = QStringLiteral("{}");
        const auto it = respostas.find(pedido);
        return it == respostas.end() ? QStringLiteral("OK") : it->second;
    }
    // A reference to the fixture's script, so the calls can still be read after the manager has
    // let go of the client. The script must outlive it.
    Roteiro& roteiro;
};

// Prepares one order sold through the checkout and one sold by card outside it, and offers helpers
// to script the checkout, write authorisation history and open the loading list with its notes
// selected.
class VendasCartao : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // Order 23001 of the demo's loading list is sold by card through the checkout; 23002 is not.
        sql(QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, tipo_integracao_api) "
                           "VALUES (9701, 'Cartão de crédito (checkout)', 'CT', 1)"));
        // The same type, CT, as the checkout's kind of payment but with integration 0: being a
        // card sale is not enough for a note to be checked.
        sql(QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, tipo_integracao_api) "
                           "VALUES (9702, 'Cartão de crédito na maquininha', 'CT', 0)"));
        sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 9701 WHERE sequencial_pedido = 23001"));
        sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 9702 WHERE sequencial_pedido = 23002"));
    }
    void TearDown() override {
        // An empty function takes the scripted factory out. That factory captures this, so leaving
        // it in place would give later tests a dangling pointer.
        TCieloCheckout::defineFabrica({});
        GerenciadorEDoc::TearDown();
    }
    // Called by the tests that script the checkout. The log-in failure and the demo send leave it
    // out on purpose, so that the manager makes its normal client there.
    void roteiriza() {
        TCieloCheckout::defineFabrica([this]() -> std::unique_ptr<TCieloCheckout> {
            ++roteiro.criados;
            return std::make_unique<CheckoutRoteirizado>(roteiro);
        });
    }

public:
    using GerenciadorEDoc::sql;
    // A history row of order 23001: operation, date (day of March 2026), validity (day, 0: none), value and status.
    void historico(int id, const char* operacao, int dia, int vigencia, double valor, int status) {
        // Days are padded to two digits, so 5 becomes 05/03/2026. A validity of 0 is bound as null
        // rather than as a date.
        sql(QStringLiteral("INSERT INTO palun_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data, "
                           "vigencia_autorizacao, valor, status) VALUES (:1, 23001, :2, TO_DATE(:3, 'DD/MM/YYYY'), TO_DATE(:4, 'DD/MM/YYYY'), :5, :6)"),
            {id, QLatin1String(operacao), QStringLiteral("%1/03/2026").arg(dia, 2, 10, QLatin1Char('0')),
             vigencia ? db::Variant(QStringLiteral("%1/03/2026").arg(vigencia, 2, 10, QLatin1Char('0'))) : db::Variant(), valor, status});
    }

protected:
    // Reads the note's status from the database, so the checks see what was stored and not what
    // the form displays.
    QString situacao(int id) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id}).toString();
    }
    // The manager on the demo's loading list, every note ticked and listed under key 1.
    void naLista(const std::function<void(TF_eDoc&)>& passo) {
        // Ticking is not sufficient: selecionarNFe is what places the ticked notes in the list the
        // card routines work on, so it has to come before the step.
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            screen::click(f.b_SelecionarTodos);
            f.selecionarNFe();
            passo(f);
        });
    }
    Roteiro roteiro;
};

// The first line logged for note 23201, whose NF-e number is 4601 and whose order is 23001. Three
// of the tests look for it.
const QString kConsultando = QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 4601");

TEST_F(VendasCartao, ThePreAuthorisationOfEachTypedCardSoldNoteIsCheckedByValidityStatusAndAmount) {
    // The server's clock stands at 09/03/2026 10:15; note 23201 is worth 1.187,45.
    const struct {
        const char* caso;
        // Takes the fixture as VendasCartao&. A test body belongs to a class derived from it and
        // cannot reach protected members through such a reference, which is why historico and sql
        // are public.
        std::function<void(VendasCartao&)> prepara;
        // With the clock at 09/03, validity day 8 has expired and day 20 has not. Statuses 7 and 2
        // pass; 3, 6 and 9 are refused, and 9 gets the text "Chargeback". Among rows of operation
        // F the latest date decides, so a newer C row changes nothing.
        const char* linha;  // the red line; null: only the first line
    } casos[] = {
        {"no history", [](VendasCartao&) {}, "A Pré Autorização do Cartão de Crédito do Pedido 23001 expirou!"},
        {"expired", [](VendasCartao& t) { t.historico(1, "F", 5, 8, 1500, 7); },
         "A Pré Autorização do Cartão de Crédito do Pedido 23001 expirou!"},
        {"authorised for the same value", [](VendasCartao& t) { t.historico(1, "F", 5, 20, 1187.45, 7); }, nullptr},
        {"paid for more", [](VendasCartao& t) { t.historico(1, "F", 5, 20, 1500, 2); }, nullptr},
        {"denied", [](VendasCartao& t) { t.historico(1, "F", 5, 20, 1500, 3); },
         "A Pré Autorização do Cartão de Crédito do Pedido 23001 está com status (Negado)"},
        {"an unknown status", [](VendasCartao& t) { t.historico(1, "F", 5, 20, 1500, 9); },
         "A Pré Autorização do Cartão de Crédito do Pedido 23001 está com status (Chargeback)"},
        {"the newest row decides", [](VendasCartao& t) { t.historico(1, "F", 4, 20, 1500, 7), t.historico(2, "F", 6, 20, 1500, 6); },
         "A Pré Autorização do Cartão de Crédito do Pedido 23001 está com status (Não Finalizado)"},
        {"rows of other operations do not count", [](VendasCartao& t) { t.historico(1, "F", 4, 20, 1500, 7), t.historico(2, "C", 6, 20, 0, 5); },
         nullptr},
        {"the note above the authorised value",
         [](VendasCartao& t) {
             // The authorised 1.200,00 is below the note's 1.234,57, so the note is refused.
             // Together with the case of 1.187,45 against 1.187,45 this fixes the limit: equal
             // passes, greater does not.
             t.historico(1, "F", 5, 20, 1200, 7);
             t.sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET valor_total = 1234.57 WHERE id_nota_fiscal = 23201"));
         },
         "O Valor da Nota Fiscal (1.234,57) ultrapassa o valor Pré Autorizado no Cartão de Crédito (1.200,00)"},
    };
    roteiriza();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts with no history, so the row it inserts is the one that decides.
        sql(QStringLiteral("DELETE FROM palun_ven.historico_transacao_cartao"));
        // A refused case leaves the note in P and the last case changes its value, so both are put
        // back before the next step runs.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', valor_total = 1187.45 WHERE id_nota_fiscal = 23201"));
        c.prepara(*this);
        roteiro.chamadas.clear();
        naLista([&](TF_eDoc& f) {
            // Cleared so that the comparison of the whole log covers just the lines written by the
            // check.
            f.RichProgresso->Clear();
            f.verificarPreAutorizacaoCartao();
            QStringList esperado{kConsultando};
            if (c.linha) esperado << QString::fromUtf8(c.linha);
            EXPECT_EQ(f.RichProgresso->Lines(), esperado);
            if (c.linha) {
                EXPECT_EQ(cor(f, QString::fromUtf8(c.linha)), ui::clRed);
            }
        });
        // Holds in all the cases, even with no history: the checkout is asked first and the stored
        // authorisation is judged afterwards. Order 23002, sold outside the checkout, is never
        // asked about.
        EXPECT_EQ(roteiro.chamadas, QStringList{QStringLiteral("consulta 23001")}) << "the card-sold order only";
        // A refusal moves the note from typing to processing, which keeps it out of the send; an
        // accepted note stays in typing.
        EXPECT_EQ(situacao(23201), c.linha ? QStringLiteral("P") : QStringLiteral("D"));
        EXPECT_EQ(situacao(23202), QStringLiteral("D"));
    }
}

TEST_F(VendasCartao, AConsultErrorOrAnOrderThatIsNoNumberMarksTheNoteAndTheNextNoteIsStillChecked) {
    // Both orders sold through the checkout; 23001's consult fails, 23002's is fine.
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 9701"));
    // Order 23002 needs a valid authorisation of its own to pass, and historico writes for 23001
    // alone, so the row is inserted directly.
    sql(QStringLiteral("INSERT INTO palun_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data, "
                       "vigencia_autorizacao, valor, status) VALUES (5, 23002, 'F', TO_DATE('05/03/2026', 'DD/MM/YYYY'), "
                       "TO_DATE('20/03/2026', 'DD/MM/YYYY'), 652.90, 7)"));
    roteiro.consulta[QStringLiteral("23001")] = QStringLiteral("Pedido não encontrado no Checkout");
    roteiriza();
    naLista([&](TF_eDoc& f) {
        f.RichProgresso->Clear();
        f.verificarPreAutorizacaoCartao();
        // Order 23001 has no history either, yet no "expirou" line follows its error: a failed
        // consult ends the checks of that note, and the run moves on to note 4602.
        EXPECT_EQ(f.RichProgresso->Lines(), (QStringList{kConsultando, QStringLiteral("Pedido não encontrado no Checkout"),
                                                          QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 4602")}));
        EXPECT_EQ(cor(f, QStringLiteral("Pedido não encontrado no Checkout")), ui::clRed);
    });
    EXPECT_EQ(roteiro.criados, 1) << "one checkout client for the run";
    // The second call shows that the failure of the first did not stop the loop.
    EXPECT_EQ(roteiro.chamadas, (QStringList{QStringLiteral("consulta 23001"), QStringLiteral("consulta 23002")}));
    EXPECT_EQ(situacao(23201), QStringLiteral("P"));
    EXPECT_EQ(situacao(23202), QStringLiteral("D"));

    // An order number the checkout cannot take is not sent to it.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = 23201"));
    // The order number is made negative in the order and in the outgoing note alike, so the note
    // still finds its card-sold order and reaches the check of the number.
    sql(QStringLiteral("UPDATE palun_ven.pedido SET sequencial_pedido = -23001 WHERE sequencial_pedido = 23001"));
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET sequencial_pedido = -23001 WHERE sequencial_pedido = 23001"));
    // Drops the calls of the first part, so that the list checked below belongs to this run alone.
    roteiro.chamadas.clear();
    naLista([&](TF_eDoc& f) {
        f.RichProgresso->Clear();
        f.verificarPreAutorizacaoCartao();
        EXPECT_EQ(cor(f, QStringLiteral("Pedido inválido para a integração de cartão")), ui::clRed);
    });
    // The invalid order is refused before any call is made, while the other note is consulted as
    // usual.
    EXPECT_EQ(roteiro.chamadas, QStringList{QStringLiteral("consulta 23002")});
    EXPECT_EQ(situacao(23201), QStringLiteral("P"));
}

TEST_F(VendasCartao, EachAuthorisedCardSoldNoteIsCapturedAndAFailedCaptureGoesBackToProcessing) {
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 9701"));
    // Capture works on authorised notes, so both are set to A instead of the typing status used by
    // the pre-authorisation tests.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (23201, 23202)"));
    roteiro.captura[QStringLiteral("23001")] = QStringLiteral("Transação já capturada");
    roteiriza();
    naLista([&](TF_eDoc& f) {
        f.RichProgresso->Clear();
        f.capturarTransacoesCartao();
        // The failed note logs three lines: the start, the checkout's own text and the notice that
        // the capture will be tried again in Resolve. The successful one logs two. Comparing the
        // full list also fixes their order.
        EXPECT_EQ(f.RichProgresso->Lines(),
                  (QStringList{QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NFE 4601"),
                               QStringLiteral("Transação já capturada"),
                               QStringLiteral("Nota NFE 4601 em Processamento: a captura será feita novamente no Resolve."),
                               QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NFE 4602"),
                               QStringLiteral("Integração Vendas Cartão - Transação OK")}));
        EXPECT_EQ(cor(f, QStringLiteral("Transação já capturada")), ui::clRed);
        // The text given is just the end of the logged line, so cor finds a line by a part of it.
        EXPECT_EQ(cor(f, QStringLiteral("Transação OK")), ui::clGreen);
    });
    EXPECT_EQ(roteiro.criados, 1);
    EXPECT_EQ(roteiro.chamadas, (QStringList{QStringLiteral("captura 23001"), QStringLiteral("captura 23002")}));
    // The failed capture takes the note from A back to P, the status from which it can be captured
    // later; the captured note keeps A.
    EXPECT_EQ(situacao(23201), QStringLiteral("P"));
    EXPECT_EQ(situacao(23202), QStringLiteral("A"));
    // Notes in typing are none of the capture's; without card-sold notes no client is made.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal IN (23201, 23202)"));
    // The count stays at the 1 reached above although the factory is still installed, so the
    // client is made when the first card-sold note turns up and not at the start.
    naLista([&](TF_eDoc& f) { f.capturarTransacoesCartao(); });
    EXPECT_EQ(roteiro.criados, 1);
}

// The factory is not scripted here, so the send makes its normal client, whose own connection
// fails.
TEST_F(VendasCartao, WhenTheCheckoutCannotLogInTheSendOfTheLoadingListSaysSoInRedAndGoesOn) {
    naLista([&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        const QString texto = log(f);
        EXPECT_TRUE(texto.contains(kConsultando)) << texto.toStdString();
        // The manager's session was handed over with no log-in for the checkout's own connection.
        EXPECT_EQ(cor(f, QStringLiteral("Não foi possível conectar ao banco de dados.")), ui::clRed) << texto.toStdString();
        // The capture is attempted even though the earlier consult could not connect, which shows
        // that the failure did not stop the send between the two steps.
        EXPECT_TRUE(texto.contains(QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NFE 4601"))) << texto.toStdString();
    });
    // Both notes went to the manager; the card-sold one waits in processing for its capture.
    EXPECT_EQ(situacao(23202), QStringLiteral("A"));
    // The card-sold note ends in P because its capture failed as well, while the other note has no
    // capture and keeps its authorisation.
    EXPECT_EQ(situacao(23201), QStringLiteral("P"));
    // The merged documents went to the print queue as one file, through the launcher only.
    EXPECT_EQ(programs().linhas(), QStringList{QStringLiteral("lp ") + PastaTemporariaPrivada() + QStringLiteral("/Merge.pdf")});
}

// The demo's loading list 47001 bills the checkout demo's card orders; its send through the
// manager, against the demo's checkout fake, checks both pre-authorisations and then captures
// order 38001 in full and order 38002 for its receivable title only.
TEST_F(VendasCartao, TheDemoLoadingListsSendCapturesOneCardOrderInFullAndOneInPart) {
    std::unique_ptr<fakes::CheckoutPeer> cielo = fakes::demo::checkout();
    cielo->start();
    // Points the integration at the local fake, so that the run's requests end up in
    // cielo->requests(), which is read further down.
    sql(QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1 WHERE id_integracao_api = 38001"), {cielo->baseUrl() + QStringLiteral("/")});
    // The checkout logs in on its own with the session's parameters.
    qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
    // These are the log-in details missing in the previous test: database, user and password for
    // the checkout's separate connection.
    DataModule_Library->Database1.setParams({QStringLiteral("SERVER NAME=") + banco->path(), QStringLiteral("USER NAME=COMPRAS"),
                                             QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
    gerenciaRomaneio({47001}, [&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        f.selecionarNFe();
        screen::click(f.btnEnvia);
        const QString texto = log(f);
        EXPECT_TRUE(texto.contains(QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 4791"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NFE 4792"))) << texto.toStdString();
        // One line for each of the two orders; a failed capture would log its error instead and
        // lower the count.
        EXPECT_EQ(texto.count(QStringLiteral("Integração Vendas Cartão - Transação OK")), 2) << texto.toStdString();
        EXPECT_EQ(cor(f, QStringLiteral("Integração Vendas Cartão - Transação OK")), ui::clGreen);
    });
    // Both notes keep A, whereas a failed capture would have moved its note to P.
    EXPECT_EQ(situacao(47201), QStringLiteral("A"));
    EXPECT_EQ(situacao(47202), QStringLiteral("A"));
    // One capture each: the whole authorised amount has no amount; the partial one the title's.
    QStringList capturas;
    // Keeps the capture requests and leaves out the consults. The question mark is added even when
    // the query is empty, so a capture without an amount ends in a bare "?".
    for (const fakes::Request& r : cielo->requests())
        if (r.path.endsWith(QLatin1String("/capture"))) capturas << r.path + QLatin1Char('?') + r.query;
    // The amount is sent in cents: the title of 839,00 becomes 83900. Order 38001 is captured
    // whole and so names no amount.
    EXPECT_EQ(capturas, (QStringList{QStringLiteral("/orders/demo-38001/capture?"), QStringLiteral("/orders/demo-38002/capture?amount=83900")}));
    // The consults recorded the authorisations, the captures what was captured.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.historico_transacao_cartao WHERE operacao = 'F' AND status = 7 "
                                          "AND sequencial_pedido IN (38001, 38002) AND id_historico_transacao_cartao NOT IN (38001, 38002)")),
              2);
    // The captures are stored under operation V with the amount taken, here the full 1.047,90 even
    // though the request carried none.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT valor FROM palun_ven.historico_transacao_cartao WHERE operacao = 'V' "
                                                            "AND sequencial_pedido = 38001")).toDouble(),
              1047.90);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT valor FROM palun_ven.historico_transacao_cartao WHERE operacao = 'V' "
                                                            "AND sequencial_pedido = 38002")).toDouble(),
              839.00);
    // Both orders end with the same card status, so a partial capture closes the order just as a
    // full one does.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.pedido WHERE sequencial_pedido IN (38001, 38002) AND cartao_situacao = 'A'")), 2);
    cielo->stop();
}

}  // namespace
