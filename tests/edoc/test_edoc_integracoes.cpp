// The manager's integration steps: the credit service's package around a loading list's send and
// cancellation, the slip service's run on the list's titles, and the term of commitment.
#include "edoc/U_eDoc.h"
#include "fakes/RavexSoapPeer.h"
#include "frame/U_Global_Library.h"
#include "frame/U_ImpressaoDocumento.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/net/Json.h"
#include "platform/ui/Bars.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/edoc/PlugBoleto.h"

namespace {

// The demo's loading list 23001: invoices 23201 (Bom Preço, analysed by the credit service) and
// 23202 (Pantaneira, not), their titles 23001 and 23002 on account 1.
class HooksIntegracao : public ServicoBoletos {
protected:
    // The value 2 on the customer is what puts invoice 23201 under the credit service; 23202 keeps
    // its customer's setting and serves as the contrast.
    void SetUp() override {
        ServicoBoletos::SetUp();
        sql(QStringLiteral("UPDATE palun_fin.cliente SET forma_analise_credito = 2 WHERE razao_social = 'Supermercados Bom Preço Ltda'"));
    }
    // Opens the manager on the list, ticks every note and lets selecionarNFe take up the selection
    // before passo runs, as the integration steps work on the selected notes. Each call opens the
    // manager again, so changes made through sql belong between calls.
    void lista(const std::function<void(TF_eDoc&)>& passo) {
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            screen::click(f.b_SelecionarTodos);
            f.selecionarNFe();
            passo(f);
        });
    }
    // Registers a refusal for one note and routine, which the credit service's package then
    // answers with this message. It stays in force for the rest of the test.
    void recusa(int nota, const char* rotina, const char* mensagem) {
        sql(QStringLiteral("INSERT INTO palun_ven.supplier_pay_recusa (id_nota_fiscal, rotina, mensagem) VALUES (:1, :2, :3)"),
            {nota, QLatin1String(rotina), QString::fromUtf8(mensagem)});
    }
    // The recorded calls in the order they were made, as "ROUTINE:note" joined by commas; empty
    // when there were none.
    QString chamadas() {
        return valor(QStringLiteral("SELECT LISTAGG(rotina || ':' || id_nota_fiscal, ',') WITHIN GROUP (ORDER BY id_supplier_pay_chamada) "
                                    "FROM palun_ven.supplier_pay_chamada"));
    }
    QString situacao(int nota) {
        return valor(QStringLiteral("SELECT situacao FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {nota});
    }
};

// The refusal must hold back the whole send: the log shows the check of number 4601 and the red
// message, but no closing line, no batch reaches the fake server and the note stays in typing.
TEST_F(HooksIntegracao, ACreditRefusalBeforeTheSendStopsItAndNothingIsSent) {
    recusa(23201, "REVALIDARPREAUTORIZACAO", "Pré-autorização vencida");
    lista([&](TF_eDoc& f) {
        screen::click(f.btnEnvia);
        EXPECT_TRUE(log(f).contains(QStringLiteral("Supplier Pay - Validando Pré-Autorizações...NFE 4601")));
        EXPECT_EQ(cor(f, QStringLiteral("Pré-autorização vencida")), ui::clRed);
        EXPECT_FALSE(log(f).contains(QStringLiteral("Pré-Autorizações - Ok")));
    });
    // A refused call leaves no record: it failed with its block.
    EXPECT_EQ(chamadas(), QString());
    EXPECT_TRUE(fake.lotes().isEmpty());
    EXPECT_EQ(situacao(23201), QStringLiteral("D"));
}

TEST_F(HooksIntegracao, BillingOnlyTheAuthorisedAnalysedNotesAndARefusalPutsTheNoteInProcessing) {
    // Both notes are authorised, so the customer's credit analysis is the one thing that sets them
    // apart.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (23201, 23202)"));
    lista([&](TF_eDoc& f) {
        f.validarPreAutorizacoesSupplierPay();
        EXPECT_EQ(cor(f, QStringLiteral("Supplier Pay - Pré-Autorizações - Ok")), ui::clGreen);
        // Billing goes before the slips. Called directly here, the two steps run without the send
        // around them.
        f.enviarFaturamentoSupplierPay();
        f.solicitarBoletosSupplierPay();
        EXPECT_EQ(cor(f, QStringLiteral("Supplier Pay - Faturamento OK")), ui::clGreen);
        EXPECT_EQ(cor(f, QStringLiteral("Supplier Pay - Boletos Ok")), ui::clGreen);
    });
    // Three calls, each for 23201: the selected and authorised 23202 reached none of the routines.
    EXPECT_EQ(chamadas(), QStringLiteral("REVALIDARPREAUTORIZACAO:23201,ENVIARFATURAMENTO:23201,SOLICITARBOLETOS:23201"));

    recusa(23201, "ENVIARFATURAMENTO", "Limite de crédito excedido");
    // Registered so that a slip request would leave a trace: if the routine were called for 23201,
    // this message would appear in the log.
    recusa(23201, "SOLICITARBOLETOS", "Boletos indisponíveis");
    lista([&](TF_eDoc& f) {
        f.enviarFaturamentoSupplierPay();
        // A billing refusal is shown in red and does not raise, yet it moves the note from 'A' to
        // 'P'.
        EXPECT_EQ(cor(f, QStringLiteral("Limite de crédito excedido")), ui::clRed);
        EXPECT_EQ(situacao(23201), QStringLiteral("P"));
        // Still in processing: the slip request no longer takes it.
        f.solicitarBoletosSupplierPay();
        EXPECT_FALSE(log(f).contains(QStringLiteral("Boletos indisponíveis")));
    });
    // The refusal of one note leaves the other's status alone.
    EXPECT_EQ(situacao(23202), QStringLiteral("A"));
    // FS-DA notes in processing are billed when the customer's credit type says so.
    sql(QStringLiteral("INSERT INTO palun_fin.tipo_credito (codigo_tipo_credito, descricao, supplier_envio_nfe_fsda) VALUES (35001, 'Supplier', 1)"));
    sql(QStringLiteral("UPDATE palun_fin.cliente SET codigo_tipo_credito = 35001 WHERE razao_social = 'Supermercados Bom Preço Ltda'"));
    // The note is still 'P' from the refused billing. With emission form 5 and the customer's
    // credit type allowing it, the slip request takes it again.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = 5 WHERE id_nota_fiscal = 23201"));
    sql(QStringLiteral("DELETE FROM palun_ven.supplier_pay_chamada"));
    lista([&](TF_eDoc& f) {
        f.solicitarBoletosSupplierPay();
        // The refusal registered earlier is still there, so its message proves that the routine
        // was now called.
        EXPECT_EQ(cor(f, QStringLiteral("Boletos indisponíveis")), ui::clRed);
    });
}

// Three conditions are tried in turn: a note not analysed by the service, the first cancellation,
// and a repeat. Only the second makes a call.
TEST_F(HooksIntegracao, TheCancellationAtTheCreditServiceGoesOnceAndARefusalRaises) {
    sql(QStringLiteral("UPDATE palun_ven.pedido SET supplier_codigo_transacao = 'TX-35001' WHERE sequencial_pedido = 23001"));
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'C', data_cancelamento = SYSDATE WHERE id_nota_fiscal IN (23201, 23202)"));
    lista([&](TF_eDoc& f) {
        f.cancelarFaturamentoSupplierPay(23202);  // not analysed there
        EXPECT_EQ(chamadas(), QString());
        f.cancelarFaturamentoSupplierPay(23201);
        EXPECT_EQ(cor(f, QStringLiteral("Supplier Pay - Cancelamento Ok")), ui::clGreen);
        f.cancelarFaturamentoSupplierPay(23201);  // already cancelled there
    });
    EXPECT_EQ(chamadas(), QStringLiteral("CANCELARFATURAMENTO:23201"));
    // This date is the mark of a cancellation done at the service; it is set for 23201 once the
    // call succeeds.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = 23201 "
                                   "AND supplier_pay_data_cancelada IS NOT NULL")), 1);

    // Clears the mark, without which 23201 would be skipped as already cancelled and the refusal
    // below never reached.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET supplier_pay_data_cancelada = NULL"));
    // No routine is named here, and the refusal still applies to the cancellation.
    recusa(23201, nullptr, "Transação inexistente");
    lista([&](TF_eDoc& f) {
        // Unlike a billing refusal, this one reaches the caller as an exception carrying the
        // service's message; ADD_FAILURE is reached only if nothing was raised.
        try {
            f.cancelarFaturamentoSupplierPay(23201);
            ADD_FAILURE();
        } catch (const core::Exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Transação inexistente"))) << e.what();
        }
    });
    // The refused cancellation moves the note from 'C' to 'P' and leaves the mark empty.
    EXPECT_EQ(situacao(23201), QStringLiteral("P"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE supplier_pay_data_cancelada IS NOT NULL")), 0);
}

TEST_F(HooksIntegracao, TheListsTitlesAreNumberedRegisteredAndTheirPdfsStoredAndPrinted) {
    // The remittance type sits on the account. The run reads it through tipoRemessaConta and also
    // writes it on the registered title, as checked further down.
    sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET tipo_remessa = 'PA' WHERE sequencial_conta_corrente = 1"));
    // A lone "." counts as a title without a bank number, so the run has to make one for 23001.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET numero_titulo_banco = '.' WHERE sequencial_titulo_receber = 23001"));
    // Title 23002 has no bank: its number cannot be made, so it is not posted.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET codigo_banco = NULL WHERE sequencial_titulo_receber = 23002"));
    lista([&](TF_eDoc& f) {
        // The type comes back through the reference argument, not as a return value.
        QString tipo;
        f.tipoRemessaConta(tipo);
        EXPECT_EQ(tipo, QStringLiteral("PA"));
        f.gerarBoletosPlugBoleto();
        EXPECT_TRUE(log(f).contains(QStringLiteral("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde...")));
        // One title's failure does not end the run: 23002 gets two red lines, for the number and
        // for the skipped registration, while 23001 goes on to its green line.
        EXPECT_EQ(cor(f, QStringLiteral("Não foi possível gerar o nosso número do título 23002")), ui::clRed);
        EXPECT_EQ(cor(f, QStringLiteral("Boleto do título 23002 sem nosso número: não foi incluído.")), ui::clRed);
        // Only the start of the line is matched, as the generated number is not known beforehand;
        // it is read from the title below.
        EXPECT_EQ(cor(f, QStringLiteral("Boleto com título nosso número ")), ui::clGreen);
    });
    const QString numero = valor(QStringLiteral("SELECT numero_titulo_banco FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber = 23001"));
    EXPECT_NE(numero, QStringLiteral("."));
    EXPECT_FALSE(numero.isEmpty());
    // An ASSERT, because the body of the first request is read next.
    ASSERT_EQ(peer.registrados().size(), 1);
    const net::Json corpo = net::Json::parse(peer.requests().front().body.toStdString());
    // The number sent to the service must be the very one stored on the title, and the document
    // number is the invoice's 4601 followed by "/1".
    EXPECT_EQ(corpo[0]["TituloNossoNumero"], numero.toStdString());
    EXPECT_EQ(corpo[0]["TituloNumeroDocumento"], "4601/1");
    // The service's id for the slip and the account's remittance type, joined for a single
    // comparison.
    EXPECT_EQ(valor(QStringLiteral("SELECT id_integracao_plugboleto || '/' || tipo_remessa FROM palun_fin.titulo_receber "
                                   "WHERE sequencial_titulo_receber = 23001")),
              QStringLiteral("PB000001/PA"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 23001 AND origem = 'A'")), 1);
    // The PDF is handed to an outside program once, which the fixture records instead of running.
    ASSERT_EQ(programas.size(), 1);
    EXPECT_TRUE(programas[0].contains(QStringLiteral("KALVETORPlugBoleto.pdf")));
    // The run's working keys must be gone from the shared selection table, or their rows would
    // remain for a later selection.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave IN (9, 10, 12, 13)")), 0);
}

TEST_F(HooksIntegracao, OnTheNoteTabOnlyTheNotesOwnTitlesAreRegistered) {
    sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET tipo_remessa = 'PM' WHERE sequencial_conta_corrente = 1"));
    // Both titles already have bank numbers, so either could be registered; only the way the
    // manager was opened decides which one is.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET numero_titulo_banco = '5001' WHERE sequencial_titulo_receber = 23001"));
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET numero_titulo_banco = '5002' WHERE sequencial_titulo_receber = 23002"));
    gerencia(23202, [&](TF_eDoc& f) {
        // The active tab tells gerarBoletosPlugBoleto where to take its titles from, so the check
        // that follows means nothing on another tab.
        ASSERT_EQ(f.PageControl1->ActivePage(), f.TabSheetNFe);
        f.gerarBoletosPlugBoleto();
        EXPECT_EQ(cor(f, QStringLiteral("Boleto com título nosso número 5002 foi incluído.")), ui::clGreen);
    });
    ASSERT_EQ(peer.registrados().size(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT id_integracao_plugboleto FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber = 23002")),
              QStringLiteral("PB000001"));
    // Title 23001 is on the same list and ready to go, yet it gets no id.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE id_integracao_plugboleto IS NOT NULL")), 1);
}

TEST_F(HooksIntegracao, TripMonitoringTakesOnlyListsWithoutPendingInvoicesAndCancelsOnlyListsWithoutApprovedOnes) {
    // The peer runs inside the test with a password of its own, and the company's parameters below
    // carry the same password and the peer's address.
    fakes::RavexSoapPeer ravex{QStringLiteral("senha-ravex")};
    ravex.start();
    sql(QStringLiteral("UPDATE palun_ven.parametros SET utiliza_monitoramento_viagem = 1, layout_integracao = 'R', web_service_url = '%1', "
                       "web_service_usuario = 'palun', web_service_senha = 'senha-ravex' WHERE codigo_empresa = 1")
            .arg(ravex.url()));
    sql(QStringLiteral("UPDATE palun_ven.transportadora SET utiliza_sistema_monitoramento = 1"));
    sql(QStringLiteral("UPDATE palun_ven.romaneio SET sequencial_transportadora = (SELECT MIN(sequencial_transportadora) "
                       "FROM palun_ven.transportadora) WHERE sequencial_romaneio = 23001"));
    const QString inicio = QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 23001");
    const QString enviado = QStringLiteral("Envio do XML Concluído!");
    // One invoice at 'G' is enough to hold back the whole list, even with the other at 'F'. Once
    // both are 'F', the list goes.
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET situacao = 'G' WHERE sequencial_nota_saida = 23301"));
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET situacao = 'F' WHERE sequencial_nota_saida = 23302"));
    lista([&](TF_eDoc& f) {
        f.enviarViagensMonitoramento();
        EXPECT_FALSE(log(f).contains(inicio));
    });
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET situacao = 'F' WHERE sequencial_nota_saida = 23301"));
    lista([&](TF_eDoc& f) {
        ASSERT_TRUE(f.btnMonitoramento->isVisibleTo(&f));
        // The button asks for confirmation first; the method called directly elsewhere in this
        // test does not.
        dialogs().expect(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"), ui::mrYes);
        screen::click(f.btnMonitoramento);
        EXPECT_EQ(cor(f, inicio), ui::clBlack);
        EXPECT_EQ(cor(f, enviado), ui::clGreen);
        EXPECT_EQ(cor(f, QStringLiteral("57 - Viagem importada com sucesso")), ui::clGreen);
        // Status 'A' joined with 57, the protocol the peer answered.
        EXPECT_EQ(valor(QStringLiteral("SELECT status_monitoramento || protocolo_envio_moni FROM palun_ven.romaneio "
                                       "WHERE sequencial_romaneio = 23001")),
                  QStringLiteral("A57"));
        ASSERT_EQ(ravex.requests().size(), 1u);
        // Already sent: the list is not sent again.
        sql(QStringLiteral("UPDATE palun_ven.romaneio SET status_monitoramento = 'A', protocolo_envio_moni = '771' WHERE sequencial_romaneio = 23001"));
        // The log still holds the start line of the first send; without clearing it, the check
        // below would find that one.
        f.RichProgresso->Clear();
        f.enviarViagensMonitoramento();
        EXPECT_FALSE(log(f).contains(inicio));
    });
    const QString cancelamento = QStringLiteral("Iniciando o cancelamento da Integração da Viagem...");
    // For the cancellation it is 'I' that blocks: one such invoice keeps the list's trip from
    // being cancelled.
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET situacao = 'I' WHERE sequencial_nota_saida = 23302"));
    lista([&](TF_eDoc& f) {
        f.cancelarViagensMonitoramento();
        EXPECT_FALSE(log(f).contains(cancelamento));
    });
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET situacao = 'F' WHERE sequencial_nota_saida = 23302"));
    lista([&](TF_eDoc& f) {
        f.cancelarViagensMonitoramento();
        EXPECT_EQ(cor(f, cancelamento), ui::clBlack);
        EXPECT_EQ(cor(f, QStringLiteral("Integração Viagem Cancelada! 57 - Viagem cancelada")), ui::clGreen);
    });
    // The cancellation carried the list's protocol and moved the list to cancelled.
    ASSERT_EQ(ravex.requests().size(), 2u);
    EXPECT_TRUE(ravex.requests()[1].body.contains("<IdViagem>771</IdViagem>"));
    // Only the status changes, from 'A' to 'C'; the protocol stays on the list.
    EXPECT_EQ(valor(QStringLiteral("SELECT status_monitoramento || protocolo_envio_moni FROM palun_ven.romaneio WHERE sequencial_romaneio = 23001")),
              QStringLiteral("C771"));
}

TEST_F(HooksIntegracao, TraceabilityFailuresAreShownAndNeverStopTheCaller) {
    // The list is taken up when its customer has traceability on; the company's own setting, tried
    // second, decides whether anything is really sent.
    sql(QStringLiteral("UPDATE palun_fin.cliente SET ativo_safe_trace = 1 WHERE razao_social = 'Supermercados Bom Preço Ltda'"));
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET situacao = 'I' WHERE sequencial_nota_saida IN (23301, 23302)"));
    // The company without traceability: the send does nothing and the list is done.
    lista([&](TF_eDoc& f) {
        EXPECT_NO_THROW(f.enviarRomaneiosSafeTrace());
        EXPECT_EQ(cor(f, QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 23001")), ui::clBlack);
        // With nothing to send, the list still gets both its start line and its green closing
        // line.
        EXPECT_EQ(cor(f, QStringLiteral("Envio do XML Concluído!")), ui::clGreen);
    });
    // With it, the outside library is not beside the program: the failure is shown in red. The
    // send's second connection logs in with the shared database's parameters.
    qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
    // The send opens a second connection from these parameters, so they must point at the test's
    // own database.
    DataModule_Library->Database1.setParams({QStringLiteral("SERVER NAME=") + banco->path(), QStringLiteral("USER NAME=COMPRAS"),
                                             QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
    sql(QStringLiteral("UPDATE palun_ven.parametros SET integra_safe_trace = 1, url_safe_trace = 'https://rastreio.example/ws', "
                       "usuario_safe_trace = 'u', senha_safe_trace = 's', destinatario_safe_trace = 'q@x.com' WHERE codigo_empresa = 1"));
    sql(QStringLiteral("UPDATE palun_ven.produto SET codigo_barra = '7891234567895'"));
    lista([&](TF_eDoc& f) {
        EXPECT_NO_THROW(f.enviarRomaneiosSafeTrace());
        EXPECT_EQ(cor(f, QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 23001")), ui::clBlack);
        // The red line takes the place of the closing line, and the exception stays inside
        // enviarRomaneiosSafeTrace.
        EXPECT_EQ(cor(f, QStringLiteral("Falha no envio do XML. Erro: DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique.")),
                  ui::clRed)
            << log(f).toStdString();
        EXPECT_FALSE(log(f).contains(QStringLiteral("Envio do XML Concluído!")));
    });
    // A customer without traceability: no list at all.
    sql(QStringLiteral("UPDATE palun_fin.cliente SET ativo_safe_trace = 0"));
    lista([&](TF_eDoc& f) {
        f.enviarRomaneiosSafeTrace();
        EXPECT_FALSE(log(f).contains(QStringLiteral("Safe Trace")));
    });
}

// Takes the place of the document printing and keeps what it was asked for. Its state is static
// because imprime is a static function with no object behind it, so a test must reset vezes before
// counting.
struct DocumentoImpresso {
    static inline double id = 0;
    static inline QString romaneios;
    static inline int vezes = 0;
    static void imprime(double Id, const db::Params& p, QObject*) {
        id = Id;
        romaneios = p.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsString();
        ++vezes;
    }
};

TEST_F(HooksIntegracao, TheTermOfCommitmentPrintsTheSelectedNotesLoadingListsOnly) {
    // The earlier handler is kept and put back at the end, since the replacement holds for the
    // whole program.
    const ImprimeDocumentoFn anterior = DefineImpressaoDocumento(&DocumentoImpresso::imprime);
    DocumentoImpresso::vezes = 0;
    sql(QStringLiteral("UPDATE palun_ven.parametros SET id_documento_termo_compromisso = NULL WHERE codigo_empresa = 1"));
    lista([&](TF_eDoc& f) {
        // Closing the query makes the click open it again and so read the parameter set just
        // above.
        f.Q_ParametrosVendas.Close();
        dialogs().expect(QStringLiteral("É necessário parametrizar o documento referente ao Termo de Compromisso"));
        screen::click(f.btnTermoCompromisso);
    });
    EXPECT_EQ(DocumentoImpresso::vezes, 0);

    sql(QStringLiteral("UPDATE palun_ven.parametros SET id_documento_termo_compromisso = 35001 WHERE codigo_empresa = 1"));
    lista([&](TF_eDoc& f) {
        f.Q_ParametrosVendas.Close();
        screen::click(f.btnTermoCompromisso);
    });
    EXPECT_EQ(DocumentoImpresso::vezes, 1);
    EXPECT_EQ(DocumentoImpresso::id, 35001);
    // Both selected notes belong to list 23001, and the document receives it once rather than once
    // per note.
    EXPECT_EQ(DocumentoImpresso::romaneios, QStringLiteral("23001"));

    // Notes without a loading list behind them: nothing printed, nothing shown.
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET sequencial_romaneio = NULL WHERE sequencial_nota_saida IN (23301, 23302)"));
    sql(QStringLiteral("UPDATE palun_ven.pedido SET sequencial_romaneio = 23001 WHERE sequencial_pedido IN (23001, 23002)"));
    // The handler is called directly with a null sender, so it must not depend on the button. With
    // no dialog expected and the count still at 1, the step ends silently.
    lista([&](TF_eDoc& f) { f.btnTermoCompromissoClick(nullptr); });
    EXPECT_EQ(DocumentoImpresso::vezes, 1);
    DefineImpressaoDocumento(anterior);
}

}  // namespace
