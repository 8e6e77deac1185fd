// The manager's hooks on a loading list or trip: the manifests of the list, its master list or the
// trip on the MDF-e tab, the trip grid's check once per trip, live manifests of a document and the
// payment guides of a cattle purchase.
#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Connection.h"
#include "platform/ui/PageControl.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "tests/edoc/GerenciadorEDoc.h"

namespace {

// Keeps one screen that is created but not shown, so the tests call its hooks directly. The
// manifests are already in the database when the form is created, and the form is freed before the
// base fixture takes down what it set up.
class GanchosViagem : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        // Loading list 36510 whose invoices travel on master list 36511; trip 36520.
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, sequencial_romaneio_mestre) VALUES (36510, 1, 36511)"));
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (36511, 1)"));
        manifesto(36510, 3651, "sequencial_romaneio", 36510, "F");  // of the list itself: its master's are the ones
        manifesto(36511, 3652, "sequencial_romaneio", 36511, "F");
        manifesto(36512, 3653, "sequencial_romaneio", 36511, "A");  // not closed for the list
        manifesto(36513, 3654, "id_cte_viagem", 36520, "F");
        tela = ui::CreateForm<TF_eDoc>(nullptr);
    }
    void TearDown() override {
        ui::Free(tela);
        GerenciadorEDoc::TearDown();
    }
    // The column that ties the manifest to a list or a trip is pasted in with arg(), because a
    // column name cannot be a bound parameter; the values are bound. Every manifest is authorised
    // (A), so only its closing flag and its link tell the rows apart.
    void manifesto(int id, int numero, const char* coluna, int valor, const char* fechamento) {
        sql(QStringLiteral("INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, situacao_mdfe, situacao_fechamento, emitente_cnpj, %1) "
                           "VALUES (:1, 1, :2, 'A', :3, '11222333000181', :4)")
                .arg(QLatin1String(coluna)),
            {id, numero, QString::fromUtf8(fechamento), valor});
    }
    // Returns the ids in the order of the query, which the comparisons rely on. It leaves the
    // cursor at the end, so a caller that wants to read a field must call First() again.
    QList<int> listados() {
        QList<int> ids;
        for (tela->Q_MDFe.First(); !tela->Q_MDFe.Eof(); tela->Q_MDFe.Next()) ids << int(tela->Q_MDFe.FieldByName(QStringLiteral("ID_MDFE")).AsInteger());
        return ids;
    }
    TF_eDoc* tela = nullptr;
};

// List 36510 has master 36511, so only 36511's closed manifest is expected: not 36510's own, nor
// 36512, which is still open. List 36511 has no master and stands for itself. With a list and a
// trip together both sources are joined, giving 36511 and 36513.
TEST_F(GanchosViagem, TheMDFeTabShowsTheManifestsOfTheMasterListOrOfTheTrip) {
    const struct {
        int romaneio, viagem;
        QList<int> manifestos;
    } casos[] = {{36510, 0, {36511}}, {36511, 0, {36511}}, {0, 36520, {36513}}, {36510, 36520, {36511, 36513}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.romaneio) + "/" + std::to_string(c.viagem));
        // Hidden before each case, so that a visible tab afterwards can only come from this call
        // and not from the case before.
        tela->TabSheetMDFe->setTabVisible(false);
        tela->verificaMDFeViagem(c.romaneio, c.viagem);
        EXPECT_TRUE(tela->TabSheetMDFe->TabVisible());
        EXPECT_EQ(listados(), c.manifestos);
        tela->Q_MDFe.First();
        EXPECT_EQ(tela->Q_MDFe.FieldByName(QStringLiteral("SEL")).AsInteger(), 0);
    }
    // A list without manifests leaves the tab as it was.
    tela->TabSheetMDFe->setTabVisible(false);
    tela->verificaMDFeViagem(99999, 0);
    EXPECT_FALSE(tela->TabSheetMDFe->TabVisible());
}

TEST_F(GanchosViagem, ScrollingOntoTheSameTripTwiceChecksItOnce) {
    int verificacoes = 0;
    // The handler runs on each opening of the check query, so the counter gives the number of
    // checks really made.
    tela->Q_VerificaFatVia_MDFe.AfterOpen = [&](db::DataSet&) { ++verificacoes; };
    auto viagens = consultas::Nova("Q_Viagens", {QStringLiteral("SELECT 36520 id_cte_viagem FROM dual UNION ALL SELECT 36520 FROM dual "
                                                               "UNION ALL SELECT 36521 FROM dual")});
    viagens->Open();
    tela->TabSheetRomaneio->setTabVisible(true);
    // This call must not remember trip 36520 as checked. If it did, the loop below would skip both
    // rows of 36520 and count 1 instead of 2: one for 36520, none for its repetition, one for
    // 36521.
    tela->Q_ViagemAfterScroll(*viagens);
    EXPECT_EQ(verificacoes, 0) << "nothing while the loading-list tab shows";
    tela->TabSheetRomaneio->setTabVisible(false);
    for (viagens->First(); !viagens->Eof(); viagens->Next()) tela->Q_ViagemAfterScroll(*viagens);
    EXPECT_EQ(verificacoes, 2);
    EXPECT_EQ(tela->v_sequencial_viagem_selecionada, 36521);
}

// possuiMDFeAtivo takes the CT-e id first and the note id second, with 0 for the one not asked.
// Note 36530 hangs on manifest 36510 and CT-e 36540 on 36511; both manifests change situation
// together, so each case asks the same question by both ways.
TEST_F(GanchosViagem, ADocumentOnALiveManifest) {
    sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, id_nota_fiscal) VALUES (36510, 36510, 1, 36530)"));
    sql(QStringLiteral("INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, id_cte) VALUES (36511, 36511, 2, 36540)"));
    const struct {
        const char* situacao;
        bool ativo;
    } casos[] = {{"D", false}, {"C", false}, {"A", true}, {"E", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        sql(QStringLiteral("UPDATE palun_fis.mdfe SET situacao_mdfe = :1 WHERE id_mdfe IN (36510, 36511)"), {QString::fromUtf8(c.situacao)});
        EXPECT_EQ(tela->possuiMDFeAtivo(0, 36530), c.ativo);
        // The manifest is found in all four situations, D and C included. The answer therefore
        // depends on the situation of the row, not on whether a row came back.
        EXPECT_EQ(tela->Q_MDFeDocumentos.FieldByName(QStringLiteral("ID_MDFE")).AsInteger(), 36510);
        EXPECT_FALSE(tela->Q_MDFeDocumentos.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString().isEmpty());
        EXPECT_EQ(tela->possuiMDFeAtivo(36540, 0), c.ativo);
    }
    // The note's id asked as a CT-e finds nothing; a document on no manifest neither.
    EXPECT_FALSE(tela->possuiMDFeAtivo(36530, 0));
    EXPECT_FALSE(tela->possuiMDFeAtivo(0, 99999));
}

// The same guide row is asked about three times: with a null number it does not count, with GR-1
// it does, and for company 2, which has no row in the parameters, it does not count again.
TEST_F(GanchosViagem, PaymentGuidesCountOnlyWithTheirNumber) {
    sql(QStringLiteral("INSERT INTO palun_pec.parametro_ordem_compra_gado (codigo_empresa, informar_guia_recolhimento) VALUES (1, 1)"));
    sql(QStringLiteral("INSERT INTO palun_pec.ordem_compra_guia_rec_icms (id_guia, id_ordem_compra_gado) VALUES (36501, 36501)"));
    EXPECT_FALSE(tela->existeGuiaRecolhimento(36501, 1)) << "a guide row without its number";
    sql(QStringLiteral("UPDATE palun_pec.ordem_compra_guia_rec_icms SET numero_guia = 'GR-1' WHERE id_guia = 36501"));
    EXPECT_TRUE(tela->existeGuiaRecolhimento(36501, 1));
    EXPECT_FALSE(tela->existeGuiaRecolhimento(36501, 2)) << "a company that does not inform guides";
}

}  // namespace

namespace {

class MonitoramentoViagem : public GerenciadorEDoc {};

TEST_F(MonitoramentoViagem, OnlyListsWithNoPendingNoteAndNotStartedAreSent) {
    sql(QStringLiteral("UPDATE palun_ven.parametros SET utiliza_monitoramento_viagem = 1, layout_integracao = 'T' WHERE codigo_empresa = 1"));
    const struct {
        int romaneio;
        const char* situacaoNotas;
        const char* status;
    } listas[] = {{36550, "I", nullptr}, {36551, "G", nullptr}, {36552, "I", "E"}, {36553, "I", "0"}};
    // iniciarMonitoramentoViagem takes no argument; the lists reach it through the rows of key 14.
    // They are cleared first so that only the four inserted here take part.
    LimpaClausulaIn(14);
    int nota = 36550;
    for (const auto& l : listas) {
        // A null status is bound as an empty Variant and stored as NULL, which must stay distinct
        // from the text 0 of list 36553.
        sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, status_monitoramento) VALUES (:1, 1, :2)"),
            {l.romaneio, l.status ? db::Variant(QString::fromUtf8(l.status)) : db::Variant()});
        // The first note of each list is always in I, so 36551 holds one of each kind: a single
        // note in another situation is enough to keep the whole list back.
        for (const char* s : {"I", l.situacaoNotas})
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_romaneio, situacao) "
                               "VALUES (:1, 1, :1, :2, :3)"),
                {nota++, l.romaneio, QString::fromUtf8(s)});
        InsereClausulaIn(14, l.romaneio);
    }
    TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
    tela->iniciarMonitoramentoViagem();
    const QString texto = tela->RichProgresso->Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Iniciando Integração"))) << texto.toStdString();
    // 36550 and 36553 go to the monitoring form; with no current document the manager hands it
    // company 0, which has no provider, so neither trip is accepted.
    EXPECT_EQ(texto.count(QStringLiteral("Erro: ")), 2) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Envio da Integração Concluída!")));
    EXPECT_EQ(corDaLinha(*tela->RichProgresso, QStringLiteral("Erro: ")), ui::clRed);
    // No monitoring form is left behind.
    EXPECT_TRUE(tela->findChildren<TF_IntegracaoMonitoramentoViagens*>().isEmpty());
    ui::Free(tela);

    // A company without the monitoring: nothing at all.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET utiliza_monitoramento_viagem = 0 WHERE codigo_empresa = 1"));
    // A new screen starts with an empty progress text, so the check below is not disturbed by the
    // lines of the first run.
    tela = ui::CreateForm<TF_eDoc>(nullptr);
    tela->iniciarMonitoramentoViagem();
    EXPECT_TRUE(tela->RichProgresso->Lines().join(QString()).isEmpty());
    ui::Free(tela);
}

}  // namespace
