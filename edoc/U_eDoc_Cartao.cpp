// Card sales around the NF-e send: before the send the pre-authorisation of each card-sold note
// is checked at the checkout; after it (and after a resolve) the authorised notes' amounts are
// captured. Both only report to the progress log: neither stops the send.
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library.h"
#include "integrations/rest/Cielo_API_Checkout.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Variant.h"
#include "platform/ui/Control.h"
#include "frame/U_Consultas.h"

#include <QRegularExpression>

namespace {

// The selected card-sold notes (key 1) of one situation, sold through the checkout integration.
QStringList sqlVendasCartao() {
    // The situation is a parameter, so the same text serves the check before the send and the
    // capture after it. DISTINCT removes repeated rows of the same note and order; a note linked
    // to two orders still gives one row for each order.
    return {
        QStringLiteral("SELECT DISTINCT nf.id_nota_fiscal, nf.especie || ' ' || nf.numero_documento documento, ns.sequencial_pedido,"),
        QStringLiteral("       ec.tipo_integracao_api, nf.valor_total"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral("  JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = p.id_especie_cobranca"),
        QStringLiteral(" WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral("   AND nf.situacao = :situacao"),
        QStringLiteral("   AND ec.tipo = 'CT'"),
        QStringLiteral("   AND ec.tipo_integracao_api = 1"),
        QStringLiteral(" ORDER BY nf.id_nota_fiscal"),
    };
}

QStringList sqlHistoricoTransacaoCartao() {
    // Newest first, with the id settling equal dates, so the first row is the latest event of the
    // order. A status outside 1 to 7, null included, is described as 'Chargeback'.
    return {
        QStringLiteral("SELECT h.sequencial_pedido, h.operacao, h.data, h.vigencia_autorizacao, h.valor, h.status,"),
        QStringLiteral("       CASE h.status WHEN 1 THEN 'Pendente' WHEN 2 THEN 'Pago' WHEN 3 THEN 'Negado' WHEN 4 THEN 'Expirado'"),
        QStringLiteral("                     WHEN 5 THEN 'Cancelado' WHEN 6 THEN 'Não Finalizado' WHEN 7 THEN 'Autorizado'"),
        QStringLiteral("                     ELSE 'Chargeback' END descricao_status,"),
        QStringLiteral("       h.link_preautorizacao, h.motivo, h.bandeira, h.codigo_autorizacao, h.data_evento"),
        QStringLiteral("  FROM palun_ven.historico_transacao_cartao h"),
        QStringLiteral(" WHERE h.operacao = 'F'"),
        QStringLiteral("   AND h.sequencial_pedido = :sequencial_pedido"),
        QStringLiteral(" ORDER BY h.data DESC, h.id_historico_transacao_cartao DESC"),
    };
}

// The order's number as the checkout takes it: digits only.
bool pedidoValidoCartao(const QString& pedido) {
    // Compiled once and reused. The plus sign refuses an empty number: '12345' passes, '' and
    // '12-3' do not.
    static const QRegularExpression kDigitos(QStringLiteral("^\\d+$"));
    return kDigitos.match(pedido).hasMatch();
}

}  // namespace

void TF_eDoc::abrirVendasCartao(const QString& situacao) {
    // Empty SQL marks the first use; both queries are prepared together, so the history query is
    // ready whenever the sales query is.
    if (Q_VendasCartao.SQL().Count() == 0) {
        consultas::Prepara(Q_VendasCartao, sqlVendasCartao());
        consultas::Prepara(Q_HistoricoTransacaoCartao, sqlHistoricoTransacaoCartao());
    }
    // Closed first so that reopening reads the notes now under key 1 in the requested situation.
    Q_VendasCartao.Close();
    Q_VendasCartao.ParamByName(QStringLiteral("situacao")).setAsString(situacao);
    Q_VendasCartao.Open();
}

// The loop shared by check and capture. A failure in `operacao` concerns one note only: it is
// logged, the note is set to processing and the next note follows. The operation may read the
// current row of Q_VendasCartao but must not move it.
void TF_eDoc::percorrerVendasCartao(const QString& situacao, const QString& passo, const QString& marcada,
                                     const std::function<void(TCieloCheckout&, const QString&)>& operacao) {
    abrirVendasCartao(situacao);
    // Without card sales the checkout client isn't even created.
    if (Q_VendasCartao.IsEmpty()) return;
    const std::unique_ptr<TCieloCheckout> checkout = TCieloCheckout::cria();
    for (Q_VendasCartao.First(); !Q_VendasCartao.Eof(); Q_VendasCartao.Next()) {
        // Read outside the try block because the handler below needs it.
        const double nota = Q_VendasCartao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        try {
            exibirLog(passo + Q_VendasCartao.FieldByName(QStringLiteral("DOCUMENTO")).AsString(), ui::clBlack);
            const QString pedido = Q_VendasCartao.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsString().trimmed();
            // Thrown inside the try block, so a bad order number is treated like any other failure
            // of this note.
            if (!pedidoValidoCartao(pedido)) throw core::Exception(QStringLiteral("Pedido inválido para a integração de cartão"));
            operacao(*checkout, pedido);
        } catch (const core::EAbort&) {
            // An abort ends the whole run instead of being logged as one note's failure, so this
            // handler has to stand before the general one.
            throw;
        } catch (const std::exception& e) {
            setarSituacaoNFeProcessamento(nota);
            exibirLog(MensagemErroBanco(QString::fromUtf8(e.what())), ui::clRed);
            // The check passes an empty text and gets just the error line; the capture adds that
            // it will be tried again.
            if (!marcada.isEmpty())
                exibirLog(QStringLiteral("Nota ") + Q_VendasCartao.FieldByName(QStringLiteral("DOCUMENTO")).AsString() + marcada, ui::clRed);
        }
    }
}

void TF_eDoc::verificarPreAutorizacaoCartao() {
    percorrerVendasCartao(QStringLiteral("D"), QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ..."), QString(),
                          [this](TCieloCheckout& checkout, const QString& pedido) {
        QString json;
        // An answer other than OK becomes an exception handled in percorrerVendasCartao. The JSON
        // isn't read here: the decision below rests on the newest history row, opened after this
        // call.
        const QString resultado = checkout.ConsultarPagamentoCheckoutOrderNumber(pedido, json);
        if (resultado != QLatin1String("OK")) throw core::Exception(resultado);
        Q_HistoricoTransacaoCartao.Close();
        Q_HistoricoTransacaoCartao.ParamByName(QStringLiteral("sequencial_pedido")).setAsString(pedido);
        Q_HistoricoTransacaoCartao.Open();
        Q_HistoricoTransacaoCartao.First();
        const double nota = Q_VendasCartao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        // No history, or a validity that cannot be read, counts as expired.
        const core::Variant vigencia = Q_HistoricoTransacaoCartao.IsEmpty()
                                           ? core::Variant()
                                           : Q_HistoricoTransacaoCartao.FieldByName(QStringLiteral("VIGENCIA_AUTORIZACAO")).Value();
        // Starts pessimistic: a null or unreadable validity leaves it true, and the note goes to
        // processing.
        bool expirou = true;
        if (!core::VarIsNull(vigencia)) {
            try {
                // A strict comparison, so at the exact moment of the limit the authorisation still
                // holds.
                expirou = DataHoraServidor() > core::VarToDateTime(vigencia);
            } catch (const core::EConvertError&) {
            }
        }
        const int status = Q_HistoricoTransacaoCartao.FieldByName(QStringLiteral("STATUS")).AsInteger();
        const double valorNota = Q_VendasCartao.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        const double valorAutorizado = Q_HistoricoTransacaoCartao.FieldByName(QStringLiteral("VALOR")).AsFloat();
        // The tests run from validity to status to amount, and only the first that fails is
        // logged. With no history the first one already applies, so the status and amount read
        // above don't count. Past the second test the status is 2 (paid) or 7 (authorised).
        if (expirou) {
            setarSituacaoNFeProcessamento(nota);
            exibirLog(QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido ") + pedido + QStringLiteral(" expirou!"), ui::clRed);
        } else if (status != 2 && status != 7) {
            setarSituacaoNFeProcessamento(nota);
            exibirLog(QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido ") + pedido + QStringLiteral(" está com status (") +
                          Q_HistoricoTransacaoCartao.FieldByName(QStringLiteral("DESCRICAO_STATUS")).AsString() + QLatin1Char(')'),
                      ui::clRed);
        } else if (valorNota > valorAutorizado) {
            // For example, a note of 1,250.00 against 1,200.00 authorised ends here; an equal or
            // smaller note passes without any message.
            setarSituacaoNFeProcessamento(nota);
            exibirLog(QStringLiteral("O Valor da Nota Fiscal (") + core::FormatFloat(QStringLiteral("#,##0.00"), valorNota) +
                          QStringLiteral(") ultrapassa o valor Pré Autorizado no Cartão de Crédito (") +
                          core::FormatFloat(QStringLiteral("#,##0.00"), valorAutorizado) + QLatin1Char(')'),
                      ui::clRed);
        }
    });
}

void TF_eDoc::capturarTransacoesCartao() {
    // The note goes back to processing: the next resolve captures it again.
    percorrerVendasCartao(QStringLiteral("A"), QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ..."),
                          QStringLiteral(" em Processamento: a captura será feita novamente no Resolve."), [this](TCieloCheckout& checkout, const QString& pedido) {
        QString json;
        // Only the order number is handed over. An answer other than OK is thrown, so the success
        // line below is logged just for captures the checkout accepted.
        const QString resultado = checkout.CapturarTransacao(pedido, json);
        if (resultado != QLatin1String("OK")) throw core::Exception(resultado);
        exibirLog(QStringLiteral("Integração Vendas Cartão - Transação OK"), ui::clGreen);
    });
}
