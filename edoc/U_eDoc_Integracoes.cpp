// The steps the send, resolve and cancel flows call for the integrations: the trip monitoring and
// traceability of the selected invoices' loading lists, the credit service's package calls, the
// slip service's registration and PDFs of the sent invoices' titles, and the term of commitment.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_SQL.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_ImpressaoDocumento.h"
#include "integrations/monitoring/U_IntegracaoMonitoramento.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "integrations/monitoring/U_IntegracaoSafeTrace.h"
#include "integrations/rest/U_PlugBoleto.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/PageControl.h"

namespace {

// Used for failures of the database package calls: the exception text is read as UTF-8 and then
// passed through MensagemErroBanco before it is shown or thrown on.
QString textoErroIntegracao(const std::exception& e) { return MensagemErroBanco(QString::fromUtf8(e.what())); }

// While the manager's window is visible the trip monitoring writes its lines into the manager's log.
const bool logMonitoramentoNoGerenciador = [] {
    // The lambda runs during static initialisation, and the bool exists only to give it a place to
    // run. The callback reads F_eDoc each time a line is logged, not when it is installed, so the
    // form need not exist yet.
    monitoramento::logGerenciador() = [](const QString& texto, const QColor& cor) {
        // With no form, or a hidden one, nothing is written and the result is false; true means
        // the line reached the manager's log.
        if (!F_eDoc || !F_eDoc->isVisible()) return false;
        F_eDoc->exibirLog(texto, cor);
        return true;
    };
    return true;
}();

}  // namespace

void TF_eDoc::enviarIntegracaoMonitoramento() { iniciarMonitoramentoViagem(); }

// Sets up the integration queries once, on first need. The methods that open them call this first,
// so the order in which the flows run does not matter. The BeforeOpen handlers installed here fill
// keys and parameters at each open, which is why callers only close and open.
void TF_eDoc::prepararConsultasIntegracoes() {
    // FSQLPlugBoleto doubles as the "already prepared" flag: it is empty until the set-up below
    // fills it.
    if (!FSQLPlugBoleto.isEmpty()) return;
    for (db::Query* q : {&Q_SupplierPayClientes, &Q_SupplierNotaCancelamento, &Q_ParametrosPlugBoleto, &Q_NotasPlugBoleto,
                         &Q_NotaSaidaPlugBoleto, &Q_Obs_Bancos, &Q_SolicitaPlugBoleto})
        q->setDatabaseName(QStringLiteral("Data_Base"));
    for (db::Query* q : {&Q_RomaneioEnvioXMLMonitoramento, &Q_RomaneioXMLSafeTrace}) q->setDatabaseName(QStringLiteral("Data_Base"));
    Q_RomaneioEnvioXMLMonitoramento.SQL().setLines(edoc_sql::romaneioEnvioXMLMonitoramento());
    // One row for each loading list, however many of the selected invoices (key 1) belong to it. A
    // null ativo_safe_trace counts as 0, so such a customer's invoices bring in no list.
    Q_RomaneioXMLSafeTrace.SQL().setLines(
        {QStringLiteral("SELECT DISTINCT ns.sequencial_romaneio FROM palun_mat.nota_saida ns"),
         QStringLiteral("  JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente"),
         QStringLiteral(" WHERE ns.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
         QStringLiteral("   AND ns.situacao = 'I' AND COALESCE(c.ativo_safe_trace, 0) = 1 AND ns.sequencial_romaneio IS NOT NULL"),
         QStringLiteral(" ORDER BY ns.sequencial_romaneio")});
    Q_SupplierPayClientes.SQL().setLines(edoc_sql::supplierPayClientes());
    Q_SupplierNotaCancelamento.SQL().setLines(edoc_sql::supplierNotaCancelamento());
    // The untouched text is kept apart because Visi switches blocks and appends to the query's own
    // SQL at every open; reabrirParametrosPlugBoleto starts again from this copy.
    FSQLPlugBoleto = edoc_sql::parametrosPlugBoleto();
    Q_ParametrosPlugBoleto.SQL().setText(FSQLPlugBoleto);
    // An invoice is found through its own list or through that list's master. With 500 in key 13,
    // an invoice of list 501 whose master is 500 also comes back.
    Q_NotasPlugBoleto.SQL().setLines(
        {QStringLiteral("SELECT ns.id_nota_fiscal, ns.sequencial_nota_saida FROM palun_mat.nota_saida ns"),
         QStringLiteral("  LEFT JOIN palun_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio"),
         QStringLiteral(" WHERE ns.sequencial_romaneio IN (SELECT numero FROM palun.clausula_in WHERE chave = 13)"),
         QStringLiteral("    OR r.sequencial_romaneio_mestre IN (SELECT numero FROM palun.clausula_in WHERE chave = 13)")});
    Q_NotaSaidaPlugBoleto.SQL().setLines(
        {QStringLiteral("SELECT rt.sequencial_titulo_receber FROM palun_mat.nota_saida ns"),
         QStringLiteral("  JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_nota_saida = ns.sequencial_nota_saida"),
         QStringLiteral(" WHERE ns.id_nota_fiscal = :ID_NOTA_FISCAL")});
    // The account's own observation wins when utiliza_observacao_boleto is 1; otherwise the bank's
    // is used. The left join keeps the bank's row even when no account matches.
    Q_Obs_Bancos.SQL().setLines(
        {QStringLiteral("SELECT CASE WHEN cc.utiliza_observacao_boleto = 1 THEN cc.observacao_boleto ELSE b.observacao_boleto END"),
         QStringLiteral("         observacao_boleto"),
         QStringLiteral("  FROM palun_fin.banco b"),
         QStringLiteral("  LEFT JOIN palun_fin.conta_corrente cc ON cc.sequencial_conta_corrente = :SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral(" WHERE b.codigo_banco = :BANCO")});
    Q_SolicitaPlugBoleto.SQL().setLines(
        {QStringLiteral("SELECT sequencial_titulo_receber, valor, id_integracao_plugboleto FROM palun_fin.titulo_receber"),
         QStringLiteral(" WHERE sequencial_titulo_receber IN (SELECT numero FROM palun.clausula_in WHERE chave = 12)"),
         QStringLiteral(" ORDER BY sequencial_titulo_receber")});

    // The slip queries feed one another, so they must open in this order: the invoice or title
    // source of the visible tab, then Q_ParametrosPlugBoleto, whose Visi reads that source, and
    // last Q_Obs_Bancos and Q_SolicitaPlugBoleto, which read the parameters' rows.
    Q_ParametrosPlugBoleto.BeforeOpen = [this](db::DataSet& d) { Visi(d); };
    Q_NotasPlugBoleto.BeforeOpen = [this](db::DataSet&) {
        // The key is emptied before the test, so with Q_Romaneio closed no list of an earlier run
        // is left to match.
        LimpaClausulaIn(13);
        if (!Q_Romaneio.Active()) return;
        for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next())
            InsereClausulaIn(13, Q_Romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat());
    };
    Q_NotaSaidaPlugBoleto.BeforeOpen = [this](db::DataSet&) {
        // Takes the row Q_NFe stands on, not the ticked invoices; with the list closed or empty it
        // binds 0.
        Q_NotaSaidaPlugBoleto.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))
            .setAsFloat(Q_NFe.Active() && !Q_NFe.IsEmpty() ? Q_NFe.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat() : 0);
    };
    Q_Obs_Bancos.BeforeOpen = [this](db::DataSet&) {
        // Bank and account come from the current title row, so a reopen follows the cursor of
        // Q_ParametrosPlugBoleto. Without a row, empty variants are bound instead of reading
        // fields that have no value.
        const bool linha = Q_ParametrosPlugBoleto.Active() && !Q_ParametrosPlugBoleto.IsEmpty();
        Q_Obs_Bancos.ParamByName(QStringLiteral("BANCO"))
            .setValue(linha ? Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("CODIGO_BANCO")).Value() : core::Variant());
        Q_Obs_Bancos.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
            .setValue(linha ? Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value() : core::Variant());
    };
    Q_SolicitaPlugBoleto.BeforeOpen = [this](db::DataSet&) {
        // Gathers the titles of every parameter row into key 12. The walk leaves
        // Q_ParametrosPlugBoleto at its end, so code that needs a row afterwards must move the
        // cursor first.
        LimpaClausulaIn(12);
        if (!Q_ParametrosPlugBoleto.Active()) return;
        for (Q_ParametrosPlugBoleto.First(); !Q_ParametrosPlugBoleto.Eof(); Q_ParametrosPlugBoleto.Next())
            InsereClausulaIn(12, Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat());
    };
}

// ---- trip monitoring and traceability ----

double TF_eDoc::empresaListaAtiva() {
    // The company of the row the active tab's list stands on; with no list, a closed one or an
    // empty one, the company given by empresaAtiva.
    db::Query* ativa = queryAtiva();
    return ativa && ativa->Active() && !ativa->IsEmpty() ? ativa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : empresaAtiva();
}

void TF_eDoc::BtnMonitoramentoClick(QObject*) {
    if (!btnMonitoramento->isEnabled()) return;
    if (ui::MessageDlg(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The ticks are turned into the selection only after the user has answered yes, and before the
    // send, which works from that selection.
    selecionarNFe();
    enviarViagensMonitoramento();
}

// One loop serves both sending and cancelling. Each eligible trip is handled alone: its failure is
// logged in red and the next one follows, while an EAbort ends the loop and goes to the caller.
void TF_eDoc::viagensMonitoramento(bool cancelar) {
    prepararConsultasIntegracoes();
    db::Query& r = Q_RomaneioEnvioXMLMonitoramento;
    r.Close();
    r.Open();
    const double empresa = empresaListaAtiva();
    for (r.First(); !r.Eof(); r.Next()) {
        // A send looks for P, a cancel for A or M. For example, status A with
        // POSSUI_NOTA_APROVADAS 1 is not cancelled, and the same trip with 0 is.
        const QString status = r.FieldByName(QStringLiteral("STATUS_MONITORAMENTO")).AsString();
        // A trip is sent once every invoice of its list is made, and cancelled while none is approved.
        const bool naVez = cancelar ? (status == QLatin1String("A") || status == QLatin1String("M")) &&
                                          r.FieldByName(QStringLiteral("POSSUI_NOTA_APROVADAS")).AsInteger() == 0
                                    : status == QLatin1String("P");
        // These two conditions hold in both directions: the trip must use the monitoring system,
        // and one pending invoice holds it back. A list in status P with POSSUI_NOTA_PENDENTES 2
        // is passed over and picked up by a later run once the count is 0.
        if (!naVez || r.FieldByName(QStringLiteral("UTILIZA_SISTEMA_MONITORAMENTO")).AsInteger() != 1 ||
            r.FieldByName(QStringLiteral("POSSUI_NOTA_PENDENTES")).AsInteger() > 0)
            continue;
        const QString lista = r.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsString();
        exibirLogMonitoramento(RichProgresso, cancelar ? QString() : QStringLiteral(" "), ui::clBlack);
        exibirLogMonitoramento(RichProgresso,
                               cancelar ? QStringLiteral("Iniciando o cancelamento da Integração da Viagem...")
                                        : QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: ") + lista,
                               ui::clBlack);
        try {
            QString envio, retorno, mensagem;
            // Starts as a failure: if the call returns without setting codigo, the test for 0 or
            // less below still reports an error.
            int codigo = -1;
            if (cancelar) {
                bool ok = false;
                // The stored protocol is text. " 123 " is trimmed and sent as 123, while an empty
                // or non-numeric one fails the conversion and goes as 0.
                const int protocolo = r.FieldByName(QStringLiteral("PROTOCOLO_ENVIO_MONI")).AsString().trimmed().toInt(&ok);
                CancelaViagemMonitoramento(ok ? protocolo : 0, lista, QString(), empresa, retorno, codigo, true, mensagem);
            } else {
                EnviaViagemMonitoramento(envio, retorno, codigo, empresa, r.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat(), true, mensagem);
            }
            if (codigo <= 0) {
                exibirLogMonitoramento(RichProgresso, QStringLiteral("Erro: ") + mensagem, ui::clRed);
            } else {
                exibirLogMonitoramento(RichProgresso,
                                       cancelar ? QStringLiteral("Integração Viagem Cancelada! ") + mensagem : QStringLiteral("Envio do XML Concluído!"),
                                       ui::clGreen);
                exibirLogMonitoramento(RichProgresso, mensagem, ui::clGreen);
            }
        } catch (const core::EAbort&) {
            // Caught ahead of the general handler so that an abort is not logged as one trip's
            // failure and followed by the next trip.
            throw;
        } catch (const std::exception& e) {
            exibirLogMonitoramento(RichProgresso,
                                   QStringLiteral("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: %1. Erro: %2").arg(lista, QString::fromUtf8(e.what())),
                                   ui::clRed);
        }
    }
}

void TF_eDoc::enviarViagensMonitoramento() { viagensMonitoramento(false); }
void TF_eDoc::cancelarViagensMonitoramento() { viagensMonitoramento(true); }
void TF_eDoc::cancelarMonitoramentoNFe() { cancelarViagensMonitoramento(); }

// Sends the traceability message once for each loading list of the selected invoices. A list
// counts as sent when EnviaRomaneioSafeTrace returns without throwing.
void TF_eDoc::enviarRomaneiosSafeTrace() {
    prepararConsultasIntegracoes();
    Q_RomaneioXMLSafeTrace.Close();
    Q_RomaneioXMLSafeTrace.Open();
    const double empresa = empresaListaAtiva();
    for (Q_RomaneioXMLSafeTrace.First(); !Q_RomaneioXMLSafeTrace.Eof(); Q_RomaneioXMLSafeTrace.Next()) {
        const QString lista = Q_RomaneioXMLSafeTrace.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsString();
        exibirLogSafeTrace(RichProgresso, QStringLiteral(" "), ui::clBlack);
        exibirLogSafeTrace(RichProgresso, QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: ") + lista, ui::clBlack);
        try {
            QString retorno;
            EnviaRomaneioSafeTrace(retorno, true, empresa, Q_RomaneioXMLSafeTrace.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat());
            exibirLogSafeTrace(RichProgresso, QStringLiteral("Envio do XML Concluído!"), ui::clGreen);
        } catch (const core::EAbort&) {
            // An abort is the one thing that does leave this loop and reach the calling flow.
            throw;
        } catch (const std::exception& e) {
            // Shown, and the next list follows: the send that called is never stopped.
            exibirLogSafeTrace(RichProgresso, QString::fromUtf8(e.what()), ui::clRed);
        }
    }
}

// ---- the credit service ----

void TF_eDoc::chamarSupplierPay(const char* rotina, double id_nota) {
    // A procedure name cannot be a bind parameter, so rotina is written into the block's text; the
    // callers here pass fixed names. The invoice id goes as a parameter. No transaction is opened
    // here, so that is left to the caller.
    consultas::Consulta bloco(QStringLiteral("Q_SupplierPay"), QStringLiteral("begin\n  palun_ven.pkg_supplier_pay.%1(:p_id_nota_fiscal);\nend;").arg(QLatin1String(rotina)));
    bloco.ParamByName(QStringLiteral("p_id_nota_fiscal")).setAsFloat(id_nota);
    bloco.ExecSQL();
}

// Shared loop of the pre-authorisation, billing and slip steps. filtrarAutorizada is passed on to
// the query that picks the invoices, rotina is the package procedure run for each, and falha
// decides what a failure means: if it returns, the next invoice follows; if it throws, the run
// ends.
void TF_eDoc::notasSupplierPay(int filtrarAutorizada, const QString& passo, const char* rotina, const QString& concluido,
                               const std::function<void(double, const QString&)>& falha) {
    prepararConsultasIntegracoes();
    db::Query& q = Q_SupplierPayClientes;
    q.Close();
    q.ParamByName(QStringLiteral("filtrarAutorizada")).setAsInteger(filtrarAutorizada);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const double id = q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        exibirLog(passo + q.FieldByName(QStringLiteral("DOCUMENTO")).AsString(), ui::clBlack);
        try {
            chamarSupplierPay(rotina, id);
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // An exception thrown by falha starts inside this handler, so the handlers beside it
            // do not catch it and it leaves the method.
            falha(id, textoErroIntegracao(e));
            continue;
        }
        // Only the pre-authorisation step, which passes 0, puts an empty line before its OK.
        if (filtrarAutorizada == 0) exibirLog(QString(), ui::clGreen);
        exibirLog(concluido, ui::clGreen);
    }
}

// Goes through the invoices until the first refusal; those after it are not validated, as the
// handler throws the message on.
void TF_eDoc::validarPreAutorizacoesSupplierPay() {
    // A refusal stops the send that called.
    notasSupplierPay(0, QStringLiteral("Supplier Pay - Validando Pré-Autorizações..."), "revalidarpreautorizacao",
                     QStringLiteral("Supplier Pay - Pré-Autorizações - Ok"), [](double, const QString& erro) { throw core::Exception(erro); });
}

// A failed invoice is passed to setarSituacaoNFeProcessamento and its error logged, and the
// remaining invoices are still billed.
void TF_eDoc::enviarFaturamentoSupplierPay() {
    notasSupplierPay(1, QStringLiteral("Supplier Pay - Enviando Faturamento ..."), "enviarfaturamento", QStringLiteral("Supplier Pay - Faturamento OK"),
                     [this](double id, const QString& erro) {
                         setarSituacaoNFeProcessamento(id);
                         exibirLog(erro, ui::clRed);
                     });
}

// A failed request is only logged: unlike a billing failure, it leaves the invoice's situation
// alone.
void TF_eDoc::solicitarBoletosSupplierPay() {
    notasSupplierPay(1, QStringLiteral("Supplier Pay - Solicitando Boletos ..."), "solicitarboletos", QStringLiteral("Supplier Pay - Boletos Ok"),
                     [this](double, const QString& erro) { exibirLog(erro, ui::clRed); });
}

// Does nothing when the query finds no row for the invoice. Otherwise a failure is thrown on after
// the rollback, so the calling flow learns that the credit service did not accept the
// cancellation.
void TF_eDoc::cancelarFaturamentoSupplierPay(double id_nota) {
    prepararConsultasIntegracoes();
    Q_SupplierNotaCancelamento.Close();
    Q_SupplierNotaCancelamento.ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id_nota);
    Q_SupplierNotaCancelamento.Open();
    if (Q_SupplierNotaCancelamento.IsEmpty()) return;
    exibirLog(QStringLiteral("Supplier Pay - Solicitando Cancelamento ..."), ui::clBlack);
    db::Database& banco = BaseDeDados();
    try {
        // A transaction already open is reused, so the Commit or Rollback below also settles
        // whatever the caller had pending in it.
        if (!banco.InTransaction()) banco.StartTransaction();
        chamarSupplierPay("cancelarfaturamento", id_nota);
        banco.Commit();
    } catch (const core::EAbort&) {
        if (banco.InTransaction()) banco.Rollback();
        throw;
    } catch (const std::exception& e) {
        if (banco.InTransaction()) banco.Rollback();
        // Comes after the rollback, which would otherwise undo a change made in the same
        // transaction.
        setarSituacaoNFeProcessamento(id_nota);
        throw core::Exception(textoErroIntegracao(e));
    }
    exibirLog(QStringLiteral("Supplier Pay - Cancelamento Ok"), ui::clGreen);
}

// ---- the slip service ----

void TF_eDoc::Visi(db::DataSet&) {
    // Runs before each open of Q_ParametrosPlugBoleto and picks its filter by the visible tab: the
    // invoices of the lists through key 9, or the titles of the current invoice through key 10. If
    // both tabs are visible, the lists win.
    if (TabSheetRomaneio->TabVisible()) {
        LimpaClausulaIn(9);
        if (Q_NotasPlugBoleto.Active())
            for (Q_NotasPlugBoleto.First(); !Q_NotasPlugBoleto.Eof(); Q_NotasPlugBoleto.Next())
                InsereClausulaIn(9, Q_NotasPlugBoleto.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat());
        // Both criteria are switched off before one is switched on, so the result does not depend
        // on which of them was active in the text.
        AtivaBlocoSQL(Q_ParametrosPlugBoleto, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
        AtivaBlocoSQL(Q_ParametrosPlugBoleto, {QStringLiteral("CRITERIO-01")}, true);
    } else if (TabSheetNFe->TabVisible()) {
        LimpaClausulaIn(10);
        if (Q_NotaSaidaPlugBoleto.Active())
            for (Q_NotaSaidaPlugBoleto.First(); !Q_NotaSaidaPlugBoleto.Eof(); Q_NotaSaidaPlugBoleto.Next())
                InsereClausulaIn(10, Q_NotaSaidaPlugBoleto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat());
        AtivaBlocoSQL(Q_ParametrosPlugBoleto, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
        AtivaBlocoSQL(Q_ParametrosPlugBoleto, {QStringLiteral("CRITERIO-00")}, true);
    }
    // Appended at every open. A plain Close and Open would therefore add a second ORDER BY;
    // reopening has to go through reabrirParametrosPlugBoleto, which restores the text first.
    Q_ParametrosPlugBoleto.SQL().setText(Q_ParametrosPlugBoleto.SQL().Text() + QStringLiteral(" ORDER BY T.NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER "));
    Q_ParametrosPlugBoleto.ParamByName(QStringLiteral("OPCAO_VALOR")).setAsInteger(0);
    Q_ParametrosPlugBoleto.ParamByName(QStringLiteral("DATA_BASE")).setAsDateTime(core::Date());
}

// Reopens only the source that Visi will read, by the same test of the tabs. It has to run before
// reabrirParametrosPlugBoleto, or the keys are filled from the rows of the previous open.
void TF_eDoc::reabrirNotasPlugBoleto() {
    prepararConsultasIntegracoes();
    if (TabSheetRomaneio->TabVisible()) {
        Q_NotasPlugBoleto.Close();
        Q_NotasPlugBoleto.Open();
    } else if (TabSheetNFe->TabVisible()) {
        Q_NotaSaidaPlugBoleto.Close();
        Q_NotaSaidaPlugBoleto.Open();
    }
}

// The text is restored between Close and Open, since opening runs Visi, which edits it again.
void TF_eDoc::reabrirParametrosPlugBoleto() {
    prepararConsultasIntegracoes();
    Q_ParametrosPlugBoleto.Close();
    Q_ParametrosPlugBoleto.SQL().setText(FSQLPlugBoleto);
    Q_ParametrosPlugBoleto.Open();
}

// The default account of the first title found decides the type for the whole run. "SM" stands in
// both when there is no title and when the account's type comes back blank.
void TF_eDoc::tipoRemessaConta(QString& Tipo) {
    reabrirNotasPlugBoleto();
    reabrirParametrosPlugBoleto();
    Tipo = Q_ParametrosPlugBoleto.IsEmpty()
               ? QString()
               : BuscaTipoRemessa(Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).AsFloat()).trimmed();
    if (Tipo.isEmpty()) Tipo = QStringLiteral("SM");
}

// Each title gets its own commit, so a failure on a later title does not take back the numbers
// already generated. An error is logged and answered with false; only an EAbort goes on to the
// caller.
bool TF_eDoc::gerarNossoNumeroTitulo(int Titulo) {
    db::Database& banco = BaseDeDados();
    try {
        if (!banco.InTransaction()) banco.StartTransaction();
        consultas::Consulta bloco(QStringLiteral("Q_GeraNossoNumero"), QStringLiteral("begin\n  palun_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber);\nend;"));
        bloco.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).setAsInteger(Titulo);
        bloco.ExecSQL();
        banco.Commit();
        return true;
    } catch (const core::EAbort&) {
        if (banco.InTransaction()) banco.Rollback();
        throw;
    } catch (const std::exception& e) {
        if (banco.InTransaction()) banco.Rollback();
        // The title is then left out of the post: a slip is never registered without its number.
        exibirLog(QStringLiteral("Não foi possível gerar o nosso número do título %1: %2").arg(Titulo).arg(textoErroIntegracao(e)), ui::clRed);
        return false;
    }
}

// Q_ParametrosPlugBoleto must still be open here: opening Q_SolicitaPlugBoleto copies its titles
// into key 12, and with it closed the key is empty and nothing is requested. The titles'
// integration ids are read from the table at this point, after the posting.
void TF_eDoc::solicitarImpressaoBoletosPlugBoleto() {
    prepararConsultasIntegracoes();
    Q_SolicitaPlugBoleto.Close();
    Q_SolicitaPlugBoleto.Open();
    if (Q_SolicitaPlugBoleto.IsEmpty()) return;
    SolicitaImpressaoBoletoPlugBoleto(Q_SolicitaPlugBoleto, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"), QString(), RichProgresso);
    SolicitaImpressaoLotePlugBoleto(Q_SolicitaPlugBoleto, QStringLiteral("Print"), QString(), nullptr);
}

void TF_eDoc::fecharConsultasPlugBoleto() {
    for (db::Query* q : {&Q_ParametrosPlugBoleto, &Q_NotasPlugBoleto, &Q_NotaSaidaPlugBoleto, &Q_Obs_Bancos, &Q_SolicitaPlugBoleto}) q->Close();
}

// The whole slip run: settings, titles of the visible tab, bank numbers for those without one,
// posting, then the request for the PDFs. Errors go to the caller; gerarBoletosPlugBoleto is the
// wrapper that logs them.
void TF_eDoc::enviarBoletosPlugBoleto() {
    // The destructor empties the keys and closes the queries on every way out, exceptions
    // included. It swallows its own errors because an exception escaping a destructor would end
    // the program.
    struct Limpa {
        TF_eDoc* f;
        ~Limpa() {
            try {
                for (int chave : {9, 10, 12, 13}) LimpaClausulaIn(chave);
                f->fecharConsultasPlugBoleto();
            } catch (...) {
            }
        }
    } limpa{this};
    // The service's settings first: nothing is numbered for a run that cannot post.
    ConfiguraCabecalhoPlugBoleto();
    reabrirNotasPlugBoleto();
    reabrirParametrosPlugBoleto();
    // A blank number and a lone "." both count as missing; "123" does not. The test reads the
    // current row, so it is valid only inside the loop.
    auto semNumero = [this] {
        const QString n = Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString().trimmed();
        return n.isEmpty() || n == QLatin1String(".");
    };
    bool gerou = false;
    for (Q_ParametrosPlugBoleto.First(); !Q_ParametrosPlugBoleto.Eof(); Q_ParametrosPlugBoleto.Next())
        if (semNumero()) {
            // A failure here was already logged by the method and does not stop the loop; the
            // other titles still get their numbers.
            gerarNossoNumeroTitulo(Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger());
            gerou = true;
        }
    // The open rows still hold the blank numbers, so the query is read again before the posting.
    // When each title already had one, the first open serves.
    if (gerou) reabrirParametrosPlugBoleto();
    exibirLog(QStringLiteral("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."), ui::clBlack);
    IncluiBoletosPlugBoleto(Q_ParametrosPlugBoleto, Q_Obs_Bancos, RichProgresso);
    solicitarImpressaoBoletosPlugBoleto();
}

// Keeps a slip failure from reaching the flow that called: the message goes to the log in red and
// control returns normally. Only an EAbort passes through.
void TF_eDoc::gerarBoletosPlugBoleto() {
    try {
        enviarBoletosPlugBoleto();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// ---- the term of commitment ----

void TF_eDoc::btnTermoCompromissoClick(QObject*) {
    // While the query stays open its row is reused, so a parameter changed in the database is seen
    // only after a new open.
    if (!Q_ParametrosVendas.Active()) {
        Q_ParametrosVendas.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaAtiva());
        Q_ParametrosVendas.Open();
    }
    // No parameter row and a row with a null document both become a null variant, so the single
    // test below covers them.
    const core::Variant documento =
        Q_ParametrosVendas.IsEmpty() ? core::Variant() : Q_ParametrosVendas.FieldByName(QStringLiteral("ID_DOCUMENTO_TERMO_COMPROMISSO")).Value();
    if (core::VarIsNull(documento)) {
        ui::MessageDlg(QStringLiteral("É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros Comerciais aba "
                                      "Faturamento. Verifique!"),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    selecionarNFe();
    // Depends on the call just above, which fills key 1 from the ticks. Invoices without a loading
    // list contribute nothing, and a list shared by several invoices appears once.
    consultas::Consulta romaneios(QStringLiteral("Q_RomaneiosTermo"), QStringList{QStringLiteral("SELECT DISTINCT sequencial_romaneio FROM palun_mat.nota_saida"),
                              QStringLiteral(" WHERE id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
                              QStringLiteral("   AND sequencial_romaneio IS NOT NULL ORDER BY sequencial_romaneio")});
    romaneios.Open();
    QStringList listas;
    for (romaneios.First(); !romaneios.Eof(); romaneios.Next()) listas << romaneios.Fields(0).AsString();
    // None of the selected invoices is in a loading list: the click ends without a document or a
    // message.
    if (listas.isEmpty()) return;
    db::Params parametros;
    // All the lists travel in one text parameter, one on each line: lists 101 and 102 give "101",
    // a line break and "102".
    parametros.CreateParam(db::FieldType::String, QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsString(listas.join(QStringLiteral("\r\n")));
    // The document form previews through its own preview button.
    ImprimeDocumentoSemTela(core::VarToFloat(documento), parametros, nullptr);
}
