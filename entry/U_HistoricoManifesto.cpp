/*
 * Shows the manifest events of one access key in a grid, with the web service's answer to the
 * selected event in a memo below. Abre puts the key in the query's parameter and opens it; grid
 * and memo share DS_Historico, so moving in the grid changes the memo. B_GravaClick runs the same
 * query again with the key it already holds.
 */
#include "entry/U_HistoricoManifesto.h"

#include "entry/U_Nota_Entrada_Novo_Documentos_SQL.h"
#include "frame/U_Consultas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QVBoxLayout>

TF_HistoricoManifesto* F_HistoricoManifesto = nullptr;

TF_HistoricoManifesto::TF_HistoricoManifesto(QWidget* owner) : TF_DetailGrid5(owner, QStringLiteral("F_HistoricoManifesto")) {
    setCaption(QStringLiteral("Histórico de Manifestação do Destinatário"));
    B_Novo->hide();
    B_Grava->setCaption(QStringLiteral("&Sincronizar"));
    B_Grava->setHint(QStringLiteral("Envia Ciencia da Operação para verificar situação da nota"));
    B_Grava->hide();

    // q_historico_ owns the query; the public Q_Historico is a plain pointer to it and must not be
    // deleted.
    Q_Historico = consultas::Cria(q_historico_, QStringLiteral("Q_Historico"), documentos_sql::Historico);
    // JUSTIFICATIVA and DESCR_EVENTO can be typed in, and cached updates hold such changes in
    // memory. No method here applies them.
    Q_Historico->setCachedUpdates(true);
    ds_historico_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Historico"), Q_Historico);
    DS_Historico = ds_historico_.get();

    grd_Historico = new ui::DBGrid(this, QStringLiteral("grd_Historico"));
    view_Historico = grd_Historico;
    grd_Historico->setDataSource(DS_Historico);
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
        bool visivel, editavel;
    };
    // The two columns without a title are hidden, but their fields stay within reach of code that
    // works on the grid.
    for (const Coluna& c : {Coluna{"ID_HISTORICO_MANIFESTO", "", 40, false, false}, Coluna{"CHAVE_ACESSO", "Chave", 300, true, false},
                            Coluna{"DESCR_EVENTO", "Evento", 170, true, true}, Coluna{"DATA_EVENTO", "Data Evento", 110, true, false},
                            Coluna{"EVENTO", "", 30, false, false}, Coluna{"USUARIO", "Usuário", 90, true, false},
                            Coluna{"JUSTIFICATIVA", "Justificativa", 220, true, true}}) {
        // Field names are plain ASCII, but titles such as "Usuário" have accents and need decoding
        // as UTF-8.
        ui::GridColumn& col = grd_Historico->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.setVisible(c.visivel);
        col.setReadOnly(!c.editavel);
        if (QLatin1String(c.campo) == QLatin1String("JUSTIFICATIVA")) col.setKind(ui::ColumnKind::Memo);
    }
    pnRetorno = new ui::Panel(this, QStringLiteral("pnRetorno"));
    pnRetorno->setCaption(QStringLiteral("   Retorno Web Service"));
    pnRetorno->setFixedHeight(22);
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DS_Historico);
    DBMemo1->setDataField(QStringLiteral("WEBSERVICE_RETORNO"));
    DBMemo1->setMaxLength(512);
    DBMemo1->setTabChangesFocus(false);
    DBMemo1->setFixedHeight(90);
    Corpo->addWidget(grd_Historico, 1);
    Corpo->addWidget(pnRetorno);
    Corpo->addWidget(DBMemo1);
    resize(860, 420);
}

TF_HistoricoManifesto::~TF_HistoricoManifesto() {
    // Memo and grid outlive this body as child widgets, whereas the data source goes with the
    // members. Both are detached first.
    DBMemo1->setDataSource(nullptr);
    grd_Historico->setDataSource(nullptr);
    // The global is cleared when it points to this form, so destroying a second instance leaves
    // the first one reachable.
    if (F_HistoricoManifesto == this) F_HistoricoManifesto = nullptr;
}

void TF_HistoricoManifesto::Abre(const QString& Chave) {
    // Closing first makes Open run the query with the new key instead of keeping the rows of the
    // previous one.
    Q_Historico->Close();
    Q_Historico->ParamByName(QStringLiteral("CHAVE")).setAsString(Chave);
    Q_Historico->Open();
}

// The same key again: events recorded since the form opened come in at the top.
void TF_HistoricoManifesto::B_GravaClick(QObject*) {
    // The key is taken from the query, not from the member, so the refresh repeats what was last
    // opened even if chave was never set.
    chave = Q_Historico->ParamByName(QStringLiteral("CHAVE")).AsString();
    Abre(chave);
}
