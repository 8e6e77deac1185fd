// The manager's hooks on a loading list or trip: the MDF-e tab when the list (or its master list)
// or the trip has manifests, and whether a note or CT-e belongs to a live manifest.
#include "edoc/U_eDoc.h"

#include "edoc/U_eDoc_SQL.h"
#include "platform/db/Field.h"
#include "platform/ui/PageControl.h"

namespace {

// The loading list's own manifests, or its master list's, and the trip's.
const QString kManifestosRomaneioViagem = QStringLiteral(
    "  FROM palun_fis.mdfe m"
    " WHERE m.situacao_fechamento = 'F'"
    "   AND (m.sequencial_romaneio = (SELECT COALESCE(r.sequencial_romaneio_mestre, r.sequencial_romaneio) FROM palun_ven.romaneio r"
    "                                  WHERE r.sequencial_romaneio = :sequencial_romaneio)"
    "        OR m.id_cte_viagem = :id_cte_viagem)");

}  // namespace

void TF_eDoc::criaConsultasViagem() {
    Q_VerificaFatVia_MDFe.setDatabaseName(QStringLiteral("Data_Base"));
    Q_VerificaFatVia_MDFe.SQL().setText(QStringLiteral("SELECT m.id_mdfe") + kManifestosRomaneioViagem);
    // The MDF-e grid's columns, none ticked.
    Q_MDFeRomaneioViagem.setDatabaseName(QStringLiteral("Data_Base"));
    Q_MDFeRomaneioViagem.SQL().setText(QStringLiteral("SELECT ") + QString(edoc_sql::kColunasMDFe).replace(0, 5, QStringLiteral("0 sel")) +
                                       kManifestosRomaneioViagem + QStringLiteral(" ORDER BY m.numero_mdfe"));
    Q_MDFeDocumentos.setDatabaseName(QStringLiteral("Data_Base"));
    Q_MDFeDocumentos.SQL().setLines(
        {QStringLiteral("SELECT m.id_mdfe, m.situacao_mdfe, palun_fis.pkg_mdfe.descricao_situacao(m.situacao_mdfe) descricao_situacao"),
         QStringLiteral("  FROM palun_fis.mdfe m"),
         QStringLiteral(" WHERE m.id_mdfe IN (SELECT d.id_mdfe FROM palun_fis.mdfe_documento d"),
         QStringLiteral("                      WHERE (:ID_CTE = 0 AND d.id_nota_fiscal = :ID_NOTA_FISCAL)"),
         QStringLiteral("                         OR (:ID_NOTA_FISCAL2 = 0 AND d.id_cte = :ID_CTE2))"),
         QStringLiteral(" ORDER BY m.id_mdfe DESC")});
    Q_Viagem.AfterScroll = [this](db::DataSet& d) { Q_ViagemAfterScroll(d); };
}

void TF_eDoc::verificaMDFeViagem(int sequencial_romaneio, int id_cte_viagem) {
    Q_VerificaFatVia_MDFe.Close();
    Q_VerificaFatVia_MDFe.ParamByName(QStringLiteral("sequencial_romaneio")).setAsInteger(sequencial_romaneio);
    Q_VerificaFatVia_MDFe.ParamByName(QStringLiteral("id_cte_viagem")).setAsInteger(id_cte_viagem);
    Q_VerificaFatVia_MDFe.Open();
    if (!Q_VerificaFatVia_MDFe.IsEmpty()) habilitaEdocViagem(sequencial_romaneio, id_cte_viagem);
}

void TF_eDoc::habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem) {
    Q_MDFe.Close();
    Q_MDFe.SQL().setText(Q_MDFeRomaneioViagem.SQL().Text());
    Q_MDFe.ParamByName(QStringLiteral("sequencial_romaneio")).setAsInteger(sequencial_romaneio);
    Q_MDFe.ParamByName(QStringLiteral("id_cte_viagem")).setAsInteger(id_cte_viagem);
    Q_MDFe.Open();
    if (!Q_MDFe.IsEmpty()) TabSheetMDFe->setTabVisible(true);
}

void TF_eDoc::Q_ViagemAfterScroll(db::DataSet& DataSet) {
    if (TabSheetRomaneio->TabVisible() || DataSet.IsEmpty()) return;
    const int viagem = int(DataSet.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger());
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
    return situacao != QLatin1String("D") && situacao != QLatin1String("C");
}
