// The carrier's notice after a loading list's notes are sent: which invoices it carries, ten to a
// message, in the carrier's own text, queued once per address of the carrier.
#include "edoc/U_eDoc.h"

#include "frame/U_Consultas.h"
#include "frame/U_FilaNotificacoes.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/ui/StdControls.h"

namespace {

// Turns the approved notes of a send into queued messages for the carriers of their loading lists.
// The note ids go into palun.clausula_in under key 15, and the main query reads them back to find
// the lists. Its rows are then consumed in groups of up to ten notes of one list, and the group's
// text is merged into the carrier's template. Each address gets one queue entry. Row order matters
// throughout, since a change of list number is what ends a group.
const QString kCRLF = QStringLiteral("\r\n");

// Marks are matched without regard to case, so "<PLACA_VEICULO>" is found too. They are applied in
// list order to a copy, and the caller's text stays unchanged.
QString substitui(QString texto, const QList<std::pair<const char*, QString>>& marcas) {
    for (const auto& [marca, valor] : marcas) texto.replace(QLatin1String(marca), valor, Qt::CaseInsensitive);
    return texto;
}

}  // namespace

void TF_eDoc::EnviarEmailTransportadora(db::DataSet& query) {
    // Ids left from an earlier run must go first, or their loading lists would be notified again.
    // The key has to agree with the c.chave = 15 in the query below.
    LimpaClausulaIn(15);
    for (query.First(); !query.Eof(); query.Next())
        if (query.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("A"))
            InsereClausulaIn(15, query.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
    if (query.IsEmpty()) return;
    query.Last();
    // Company and record key come from the last row, whatever its situation, and serve for every
    // message of this run.
    const double empresa = query.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    const QString chave = query.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString();

    Q_Transportadora.Close();
    // The ids only select the loading lists; all notes of those lists are then listed, not just
    // the ones sent. The left join keeps a note without a nota_fiscal row, with its access key and
    // weight null. Sorting by list keeps each list's rows together, which the grouping loop
    // depends on.
    consultas::Prepara(Q_Transportadora,
        {QStringLiteral("SELECT r.sequencial_romaneio, t.sequencial_transportadora, t.id_auto_texto, t.e_mail, ns.sequencial_pedido, ns.nota_saida,"),
         QStringLiteral("       ns.data_emissao, nf.chave_acesso, nf.peso_bruto, ns.valor_total, r.placa placa_veiculo, t.razao_social"),
         QStringLiteral("  FROM palun_ven.romaneio r"),
         QStringLiteral("  JOIN palun_ven.transportadora t ON t.sequencial_transportadora = r.sequencial_transportadora"),
         QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.sequencial_romaneio = r.sequencial_romaneio"),
         QStringLiteral("  LEFT JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal"),
         QStringLiteral(" WHERE COALESCE(t.enviar_email_transportadora, 0) = 1"),
         QStringLiteral("   AND r.sequencial_romaneio IN (SELECT s.sequencial_romaneio FROM palun_mat.nota_saida s"),
         QStringLiteral("                                  WHERE s.id_nota_fiscal IN (SELECT c.numero FROM palun.clausula_in c WHERE c.chave = 15))"),
         QStringLiteral(" ORDER BY r.sequencial_romaneio DESC, ns.nota_saida")});
    Q_Transportadora.Open();
    if (Q_Transportadora.IsEmpty()) return;
    exibirLog(QStringLiteral("Enviando e-mail para Transportadora ..."), ui::clBlack);

    auto texto = consultas::Nova("qryAutoTexto", {QStringLiteral("SELECT assunto, mensagem, id_processo_notificacao FROM palun.auto_texto"),
                                                 QStringLiteral(" WHERE id_auto_texto = :id_auto_texto")});
    // Starting from the company and joining the rest with left joins gives a row even when the
    // carrier has no address. The company name is then still available for the text, and a null
    // destino shows that no address exists.
    auto enderecos = consultas::Nova(
        "Q_DadosEmailTransp",
        {QStringLiteral("SELECT e.razao_social, p.email_remetente_faturamento remetente, ee.email destino"),
         QStringLiteral("  FROM palun_fis.empresa e"),
         QStringLiteral("  LEFT JOIN palun_ven.parametros p ON p.codigo_empresa = e.codigo_empresa"),
         QStringLiteral("  LEFT JOIN palun_ven.transportadora t ON t.sequencial_transportadora = :sequencial_transportadora"),
         QStringLiteral("  LEFT JOIN palun_ven.entidade_email ee ON ee.id_entidade = t.id_entidade"),
         QStringLiteral(" WHERE e.codigo_empresa = :codigo_empresa ORDER BY ee.id_entidade_email")});
    // Reads whatever row is current, so values needed after the cursor moves on, such as the list
    // number and the carrier's name, are copied to strings first.
    const auto campo = [this](const char* nome) -> db::Field& { return Q_Transportadora.FieldByName(QLatin1String(nome)); };

    while (!Q_Transportadora.Eof()) {
        const QString romaneio = campo("SEQUENCIAL_ROMANEIO").AsString();
        const QString transportadora = campo("RAZAO_SOCIAL").AsString();
        texto->Close();
        texto->ParamByName(QStringLiteral("id_auto_texto")).setValue(campo("ID_AUTO_TEXTO").Value());
        texto->Open();
        enderecos->Close();
        enderecos->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
        enderecos->ParamByName(QStringLiteral("sequencial_transportadora")).setValue(campo("SEQUENCIAL_TRANSPORTADORA").Value());
        enderecos->Open();
        const QList<std::pair<const char*, QString>> marcas = {
            {"<placa_veiculo>", campo("PLACA_VEICULO").AsString()},
            {"<sequencial_romaneio>", romaneio},
            {"<razao_social_empresa>", enderecos->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString()},
            {"<razao_social_transportadora>", transportadora}};
        const QString assunto = substitui(texto->FieldByName(QStringLiteral("ASSUNTO")).AsString(), marcas);
        const QString modelo = substitui(texto->FieldByName(QStringLiteral("MENSAGEM")).AsString(), marcas);

        // The notes of one loading list, ten at most.
        QString lista;
        int notas = 0;
        // The body runs before the test, so each pass of the outer loop consumes at least one row
        // and the outer loop is sure to end. A list of 23 notes gives messages of 10, 10 and 3
        // notes.
        do {
            lista += QStringLiteral("     Pedido: ") + campo("SEQUENCIAL_PEDIDO").AsString() + kCRLF;
            lista += QStringLiteral("     Nota: ") + campo("NOTA_SAIDA").AsString() + kCRLF;
            lista += QStringLiteral("     Data: ") +
                     (campo("DATA_EMISSAO").IsNull() ? QString() : core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo("DATA_EMISSAO").AsDateTime())) +
                     kCRLF;
            lista += QStringLiteral("     Chave de Acesso: ") + campo("CHAVE_ACESSO").AsString() + kCRLF;
            lista += QStringLiteral("     Peso Bruto: ") + campo("PESO_BRUTO").AsString() + QStringLiteral(" Kg ") + kCRLF;
            lista += QStringLiteral("     Valor Total: R$ ") + campo("VALOR_TOTAL").AsString() + kCRLF;
            lista += kCRLF;
            ++notas;
            Q_Transportadora.Next();
        } while (!Q_Transportadora.Eof() && notas < 10 && campo("SEQUENCIAL_ROMANEIO").AsString() == romaneio);
        // Added only when the next row still belongs to this list: with 20 notes the first message
        // ends with it and the second does not.
        if (notas == 10 && !Q_Transportadora.Eof() && campo("SEQUENCIAL_ROMANEIO").AsString() == romaneio) lista += QStringLiteral("CONTINUE...");
        // replace edits in place, hence the copy. The note lines go in after the other marks were
        // handled, so their content is not searched for those marks.
        const QString corpo = QString(modelo).replace(QStringLiteral("<lista_dados_notas>"), lista, Qt::CaseInsensitive);

        // This test and the next stand after the grouping loop on purpose: the cursor has already
        // left this group, so continue moves on. Placed before it, they would meet the same row
        // forever.
        if (texto->IsEmpty()) {
            exibirLog(QStringLiteral("Texto de E-mail da Transportadora (") + transportadora + QStringLiteral(") não configurado!"), ui::clBlack);
            continue;
        }
        if (enderecos->FieldByName(QStringLiteral("DESTINO")).IsNull()) {
            exibirLog(QStringLiteral("Nenhum e-mail da Transportadora (") + transportadora + QStringLiteral(") configurado!"), ui::clBlack);
            continue;
        }
        bool algum = false;
        for (enderecos->First(); !enderecos->Eof(); enderecos->Next()) {
            TNotificacaoFila n;
            n.idProcesso = texto->FieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).AsFloat();
            n.remetente = enderecos->FieldByName(QStringLiteral("REMETENTE")).AsString();
            n.destinatario = enderecos->FieldByName(QStringLiteral("DESTINO")).AsString();
            n.assunto = assunto;
            n.mensagem = corpo;
            n.tabela = QStringLiteral("PALUN_NFE.NOTA_FISCAL");
            n.chave = chave;
            n.codigoEmpresa = empresa;
            // Failures are reported here by the log line below, once per address.
            n.exibirFalhas = false;
            bool ok = false;
            try {
                ok = NotificaFila(n);
            } catch (const core::EAbort&) {
                throw;
            } catch (const std::exception&) {
                ok = false;
            }
            if (!ok) exibirLog(QStringLiteral("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário"), ui::clBlack);
            algum = algum || ok;
        }
        // One accepted address is enough for the list to be logged as sent, even if others failed.
        if (algum)
            exibirLog(QStringLiteral("E-mail do Romaneio (") + romaneio + QStringLiteral(") enviado para Transportadora (") + transportadora +
                          QStringLiteral(")."),
                      ui::clBlack);
    }
    exibirLog(QStringLiteral("Envio de email para Transportadora finalizado."), ui::clBlack);
}
