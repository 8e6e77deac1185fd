// The manager's hooks on a loading list or trip: the MDF-e tab when the list (or its master list)
// or the trip has manifests, whether a note or CT-e belongs to a live manifest, and the trip
// monitoring started for the lists whose notes are all billed.
#include "edoc/U_eDoc.h"

#include "edoc/U_eDoc_SQL.h"
#include "frame/U_Consultas.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

// The loading list's own manifests, or its master list's, and the trip's.
const QString kManifestosRomaneioViagem = QStringLiteral(
    "  FROM palun_fis.mdfe m"
    " WHERE m.situacao_fechamento = 'F'"
    "   AND (m.sequencial_romaneio = (SELECT COALESCE(r.sequencial_romaneio_mestre, r.sequencial_romaneio) FROM palun_ven.romaneio r"
    "                                  WHERE r.sequencial_romaneio = :sequencial_romaneio)"
    "        OR m.id_cte_viagem = :id_cte_viagem)");

}  // namespace

// Prepares the queries that find manifests and connects trip scrolling to them, so it has to run
// before the other look-ups here. A list or trip number is first tested for manifests; if there
// are some, Q_MDFe is refilled with the grid version of the same conditions and its tab appears.
// Another query tells whether a note or CT-e sits in a live manifest. Apart from that, trip
// monitoring is started for each eligible list queued in palun.clausula_in, with the outcome
// written to the log.
void TF_eDoc::criaConsultasViagem() {
    consultas::Prepara(Q_VerificaFatVia_MDFe, QStringLiteral("SELECT m.id_mdfe") + kManifestosRomaneioViagem);
    // The MDF-e grid's columns, none ticked.
    consultas::Prepara(Q_MDFeRomaneioViagem, QStringLiteral("SELECT ") + QString(edoc_sql::kColunasMDFe).replace(0, 5, QStringLiteral("0 sel")) +
                                       kManifestosRomaneioViagem + QStringLiteral(" ORDER BY m.numero_mdfe"));
    // One of the two ids is expected to be 0, which switches on the branch for the other: CT-e 0
    // with note 500 searches by note 500. Each value is bound under two names. The descending
    // order puts the manifest with the highest id first, and possuiMDFeAtivo reads just that row.
    consultas::Prepara(Q_MDFeDocumentos,
        {QStringLiteral("SELECT m.id_mdfe, m.situacao_mdfe, palun_fis.pkg_mdfe.descricao_situacao(m.situacao_mdfe) descricao_situacao"),
         QStringLiteral("  FROM palun_fis.mdfe m"),
         QStringLiteral(" WHERE m.id_mdfe IN (SELECT d.id_mdfe FROM palun_fis.mdfe_documento d"),
         QStringLiteral("                      WHERE (:ID_CTE = 0 AND d.id_nota_fiscal = :ID_NOTA_FISCAL)"),
         QStringLiteral("                         OR (:ID_NOTA_FISCAL2 = 0 AND d.id_cte = :ID_CTE2))"),
         QStringLiteral(" ORDER BY m.id_mdfe DESC")});
    Q_Viagem.AfterScroll = [this](db::DataSet& d) { Q_ViagemAfterScroll(d); };
}

// Callers pass either a list with trip 0 or a trip with list 0. The condition uses the master list
// where there is one: for list 50 under master 40 the COALESCE gives 40, so the manifests of 40
// are found. If no list has the number, the subquery is null and only the trip can match.
void TF_eDoc::verificaMDFeViagem(int sequencial_romaneio, int id_cte_viagem) {
    Q_VerificaFatVia_MDFe.Close();
    Q_VerificaFatVia_MDFe.ParamByName(QStringLiteral("sequencial_romaneio")).setAsInteger(sequencial_romaneio);
    Q_VerificaFatVia_MDFe.ParamByName(QStringLiteral("id_cte_viagem")).setAsInteger(id_cte_viagem);
    Q_VerificaFatVia_MDFe.Open();
    if (!Q_VerificaFatVia_MDFe.IsEmpty()) habilitaEdocViagem(sequencial_romaneio, id_cte_viagem);
}

void TF_eDoc::habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem) {
    Q_MDFe.Close();
    // Q_MDFe keeps this text and these parameters, so the later close and reopen in
    // ajustarAbaAtiva reads the manifests of the same list or trip.
    Q_MDFe.SQL().setText(Q_MDFeRomaneioViagem.SQL().Text());
    Q_MDFe.ParamByName(QStringLiteral("sequencial_romaneio")).setAsInteger(sequencial_romaneio);
    Q_MDFe.ParamByName(QStringLiteral("id_cte_viagem")).setAsInteger(id_cte_viagem);
    Q_MDFe.Open();
    if (!Q_MDFe.IsEmpty()) TabSheetMDFe->setTabVisible(true);
}

void TF_eDoc::Q_ViagemAfterScroll(db::DataSet& DataSet) {
    // While the loading-list tab is visible, scrolling the lists decides what Q_MDFe holds, and a
    // trip must not overwrite it.
    if (TabSheetRomaneio->TabVisible() || DataSet.IsEmpty()) return;
    const int viagem = int(DataSet.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger());
    // Rows of one trip share this number, so moving between them does not repeat the search.
    if (viagem == v_sequencial_viagem_selecionada) return;
    v_sequencial_viagem_selecionada = viagem;
    verificaMDFeViagem(0, viagem);
}

bool TF_eDoc::possuiMDFeAtivo(double id_cte, double id_nota_fiscal) {
    Q_MDFeDocumentos.Close();
    Q_MDFeDocumentos.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).setAsFloat(id_nota_fiscal);
    Q_MDFeDocumentos.ParamByName(QStringLiteral("ID_NOTA_FISCAL2")).setAsFloat(id_nota_fiscal);
    Q_MDFeDocumentos.ParamByName(QStringLiteral("ID_CTE")).setAsFloat(id_cte);
    Q_MDFeDocumentos.ParamByName(QStringLiteral("ID_CTE2")).setAsFloat(id_cte);
    Q_MDFeDocumentos.Open();
    if (Q_MDFeDocumentos.IsEmpty()) return false;
    const QString situacao = Q_MDFeDocumentos.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString();
    // Judges the newest manifest alone: D or C there means not live, whatever older ones hold. No
    // manifest at all gives false earlier.
    return situacao != QLatin1String("D") && situacao != QLatin1String("C");
}

// The lists must already be stored under key 14. A transshipment list is sent under its master's
// number, so list 50 with master 40 is sent as 40, yet the note counts are still those of list 50.
void TF_eDoc::iniciarMonitoramentoViagem() {
    auto romaneios = consultas::Nova(
        "Q_RomaneioEnvioMonitoramentoViagem",
        {QStringLiteral("SELECT p.utiliza_monitoramento_viagem,"),
         QStringLiteral("       CASE WHEN COALESCE(r.transbordo_carga, 0) = 1 AND r.sequencial_romaneio_mestre IS NOT NULL"),
         QStringLiteral("            THEN r.sequencial_romaneio_mestre ELSE r.sequencial_romaneio END sequencial_romaneio,"),
         QStringLiteral("       r.possui_romaneio_transbordo,"),
         QStringLiteral("       (SELECT COUNT(*) FROM palun_mat.nota_saida ns WHERE ns.sequencial_romaneio = r.sequencial_romaneio"),
         QStringLiteral("           AND (ns.situacao = 'G' OR ns.situacao IS NULL)) possui_nota_pendentes,"),
         QStringLiteral("       (SELECT COUNT(*) FROM palun_mat.nota_saida ns WHERE ns.sequencial_romaneio = r.sequencial_romaneio"),
         QStringLiteral("           AND ns.situacao = 'I') possui_nota_aprovadas,"),
         QStringLiteral("       COALESCE(r.status_monitoramento, 'P') status_monitoramento"),
         QStringLiteral("  FROM palun_ven.romaneio r"),
         QStringLiteral("  JOIN palun_ven.parametros p ON p.codigo_empresa = r.codigo_empresa"),
         QStringLiteral(" WHERE r.sequencial_romaneio IN (SELECT c.numero FROM palun.clausula_in c WHERE c.chave = 14)"),
         QStringLiteral("   AND p.utiliza_monitoramento_viagem = 1 AND p.layout_integracao IN ('T', 'A')"),
         QStringLiteral(" ORDER BY r.sequencial_romaneio")});
    romaneios->Open();
    if (romaneios->IsEmpty()) return;
    exibirLog(QStringLiteral("Iniciando Integração"), ui::clBlack);
    db::Query* ativa = queryAtiva();
    // Taken once from the active query and used for all lists; 0 when that query is closed or has
    // no row.
    const int empresa = ativa && ativa->Active() && !ativa->IsEmpty() ? int(ativa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger()) : 0;
    for (romaneios->First(); !romaneios->Eof(); romaneios->Next()) {
        // Read outside the try block so that the handler below can still name the list.
        const QString romaneio = romaneios->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsString();
        try {
            const QString status = romaneios->FieldByName(QStringLiteral("STATUS_MONITORAMENTO")).AsString().trimmed();
            // A list waits while any of its notes has situation G or null. Only status P or 0 is
            // sent, and a null status counts as P through the COALESCE in the query.
            if (romaneios->FieldByName(QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM")).AsInteger() != 1 ||
                romaneios->FieldByName(QStringLiteral("POSSUI_NOTA_PENDENTES")).AsInteger() > 0 ||
                (status != QLatin1String("P") && status != QLatin1String("0")))
                continue;
            exibirLog(QStringLiteral(" "), ui::clBlack);
            auto* monitoramento = ui::CreateForm<TF_IntegracaoMonitoramentoViagens>(this);
            // Frees the form however this pass ends, by exception or abort as well. Lists skipped
            // above never create one.
            const auto libera = core::onScopeExit([f = monitoramento] { ui::Free(f); });
            // Company and list number are filled in before the handlers are called, so both can
            // read them. The handlers are called directly, with no user pressing the button.
            monitoramento->vCodigoEmpresa = empresa;
            monitoramento->vSequencialRomaneio = romaneios->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat();
            monitoramento->FormShow(nullptr);
            monitoramento->btn_EnviaClick(nullptr);
            // Copied out while the form still exists; the guard frees it at the end of this pass.
            const QString retorno = monitoramento->memoRetorno->toPlainText();
            // The form's flag, not the returned text, decides between success and error; the text
            // is only logged.
            if (monitoramento->vViagemFaturada) {
                exibirLog(QStringLiteral("Envio da Integração Concluída!"), ui::clGreen);
                exibirLog(retorno, ui::clGreen);
            } else {
                exibirLog(QStringLiteral("Erro: ") + retorno, ui::clRed);
            }
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(QStringLiteral("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: ") + romaneio + QStringLiteral(". Erro: ") +
                          QString::fromUtf8(e.what()),
                      ui::clRed);
        }
    }
}
