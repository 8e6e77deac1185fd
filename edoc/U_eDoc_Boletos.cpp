// The bank slips of the invoices a send authorised: the remittance of the company's default
// account decides whether they are made here (the slip form's run) or by the slip service; only
// the invoices collected by slip, and only when their accounts may issue slips.
#include "edoc/U_eDoc.h"

#include "frame/U_Consultas.h"
#include "frame/U_GeracaoBoletos.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/StdControls.h"

// Gives the remittance type of the default account set in the company's parameters. The inner join
// returns no row when the company has no such account, so that case and a blank type both end in
// the fallback "SM".
void TF_eDoc::tipoRemessaContaPadrao(QString& tipo) {
    auto q = consultas::Nova("Q_TipoRemessa", {QStringLiteral("SELECT cc.tipo_remessa FROM palun_ven.parametros p"),
                                         QStringLiteral("  JOIN palun_fin.conta_corrente cc ON cc.sequencial_conta_corrente = p.seq_conta_corrente_default"),
                                         QStringLiteral(" WHERE p.codigo_empresa = :empresa")});
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(empresaAtiva());
    q->Open();
    tipo = q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
    // Callers compare the result with fixed codes, so a company without a configured type is
    // handled as "SM" and still gets its slips made here.
    if (tipo.isEmpty()) tipo = QStringLiteral("SM");
}

// Called with the selection of a send that has just ended. "SM" goes to gerarBoletosDocumentos
// with that selection, "PM" and "PA" go to gerarBoletosPlugBoleto, and another type makes no slip.
void TF_eDoc::gerarBoletosAposEnvio(db::DataSet& Selecao) {
    try {
        // Closing and reopening runs the query again, so the situations and slip lines are read as
        // they stand after the send and the cursor is back on the first row. That row's
        // LINHA_DIGITAVEL decides whether the run counts as a resend.
        Selecao.Close();
        Selecao.Open();
        QString tipo;
        tipoRemessaContaPadrao(tipo);
        if (tipo == QLatin1String("SM"))
            gerarBoletosDocumentos(Selecao, !Selecao.IsEmpty() && !Selecao.FieldByName(QStringLiteral("LINHA_DIGITAVEL")).AsString().trimmed().isEmpty());
        else if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA"))
            gerarBoletosPlugBoleto();
    } catch (const core::EAbort&) {
        // Caught ahead of the general handler, so an abort reaches the caller instead of turning
        // into a red log line.
        throw;
    } catch (const std::exception& e) {
        // The send that called is never affected.
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Works through two key lists in clausula_in: 7 holds the authorised notes of the selection and 9
// the outgoing invoices left after the card ones are dropped. boletosHomologados reads list 7
// again, so it must stay filled until that call returns.
void TF_eDoc::gerarBoletosDocumentos(db::DataSet& Selecao, bool Reenviar) {
    // Empties both lists on each way out, early returns and exceptions included. The destructor
    // swallows errors because one thrown while another exception unwinds would end the program.
    struct Limpa {
        ~Limpa() {
            try {
                LimpaClausulaIn(7);
                LimpaClausulaIn(9);
            } catch (...) {
            }
        }
    } limpa;
    try {
        // Clears what an earlier run may have left, or its notes would join this one.
        LimpaClausulaIn(7);
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
            if (Selecao.FieldByName(QStringLiteral("SITUACAO")).AsString().startsWith(QLatin1Char('A')))
                InsereClausulaIn(7, Selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
        // The outgoing invoices of those notes; a card-collected one ("CA") gets no slip.
        auto documentos = consultas::Nova(
            "Q_Documentos_Financeiros",
            {QStringLiteral("SELECT ns.codigo_empresa, ns.sequencial_romaneio, ns.sequencial_nota_saida,"),
             QStringLiteral("       CASE WHEN ec.tipo = 'CA' THEN 'S' ELSE 'N' END duplicata"),
             QStringLiteral("  FROM palun_mat.nota_saida ns"),
             QStringLiteral("  LEFT JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
             QStringLiteral("  LEFT JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = COALESCE(p.id_especie_cobranca, ns.id_especie_cobranca)"),
             QStringLiteral(" WHERE ns.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 7)"),
             QStringLiteral(" ORDER BY ns.sequencial_nota_saida DESC")});
        documentos->Open();
        LimpaClausulaIn(9);
        bool algum = false;
        double empresa = 0;
        for (documentos->First(); !documentos->Eof(); documentos->Next()) {
            empresa = documentos->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
            // DUPLICATA is "S" for species type "CA" alone. A note with no species found by the
            // left joins gets "N" and keeps its slip.
            if (documentos->FieldByName(QStringLiteral("DUPLICATA")).AsString() == QLatin1String("S")) continue;
            InsereClausulaIn(9, documentos->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat());
            algum = true;
        }
        QString tipo;
        // The type is read again here, so the rule also holds when this method is not reached
        // through gerarBoletosAposEnvio.
        tipoRemessaContaPadrao(tipo);
        if (tipo != QLatin1String("SM") || !algum) return;
        exibirLog(QString(), ui::clBlack);
        if (!boletosHomologados()) return;
        exibirLog(QStringLiteral("Iniciando geração e envio dos Boletos..."), ui::clBlack);
        TGeracaoBoletos geracao;
        geracao.Empresa = empresa;
        geracao.EnviaBoletoApenasSeNaoExistir = 1;
        geracao.Reenviar = Reenviar;
        try {
            if (GeraBoletos(geracao)) {
                exibirLog(QStringLiteral("Geração dos Boletos Concluída..."), ui::clGreen);
                // Success leaves here. A false result and a caught exception both fall through to
                // the failure line below, the exception after its own text.
                return;
            }
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
        exibirLog(QStringLiteral("Falha no Envio dos Boletos!"), ui::clRed);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Needs clausula_in key 7 filled by the caller. One group that fails the check refuses the whole
// run.
bool TF_eDoc::boletosHomologados() {
    // The titles' groups: species, the account they are collected through and the authorisation.
    auto grupos = consultas::Nova(
        "Q_BoletosHomologados",
        {QStringLiteral("SELECT t.id_especie_cobranca, COALESCE(t.seq_conta_correspondente, t.sequencial_conta_corrente) conta,"),
         QStringLiteral("       t.supplier_codigo_autorizacao autorizacao, MAX(cc.numero_conta || '-' || cc.digito_conta) numero_conta"),
         QStringLiteral("  FROM palun_fin.titulo_receber t"),
         QStringLiteral("  JOIN palun_fin.relacionamento_titulo_receber r ON r.sequencial_titulo_receber = t.sequencial_titulo_receber"),
         QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = r.sequencial_nota_saida"),
         QStringLiteral("  LEFT JOIN palun_fin.conta_corrente cc"),
         QStringLiteral("    ON cc.sequencial_conta_corrente = COALESCE(t.seq_conta_correspondente, t.sequencial_conta_corrente)"),
         QStringLiteral(" WHERE ns.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 7)"),
         QStringLiteral(" GROUP BY t.id_especie_cobranca, COALESCE(t.seq_conta_correspondente, t.sequencial_conta_corrente),"),
         QStringLiteral("          t.supplier_codigo_autorizacao")});
    grupos->Open();
    // Notes without receivable titles have nothing to collect, so no slip run is started.
    if (grupos->IsEmpty()) return false;
    for (grupos->First(); !grupos->Eof(); grupos->Next()) {
        // A group that carries a supplier authorisation skips the account check. With two groups,
        // one authorised and one not, just the second goes to BoletoHomologado.
        if (!grupos->FieldByName(QStringLiteral("AUTORIZACAO")).AsString().trimmed().isEmpty()) continue;
        if (!BoletoHomologado(grupos->FieldByName(QStringLiteral("NUMERO_CONTA")).AsString(), true,
                              grupos->FieldByName(QStringLiteral("CONTA")).AsFloat(),
                              grupos->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).AsFloat()))
            return false;
    }
    return true;
}
