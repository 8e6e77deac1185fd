/*
 * Puts rows for company 1 straight into the database and drives the purchase-invoice list over
 * them, so tests can compare what the screen shows with what is stored. Documents, their XML and
 * their manifest events go in by SQL. The form is then opened, and the column, tick and log
 * helpers work on its queries and controls. Those helpers dereference the open form, so one of the
 * two opening methods has to run before them, while the plain SQL lookups work without it.
 */
#pragma once
// The purchase-invoice list on the demo data with documents addressed to company 1 as the
// distribution service stores them (their XML from the shared fixtures), and the freight feed's
// documents.
#include "entry/U_Nota_Entrada_Novo.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include <memory>

namespace testing_entry {

using testing_importacao::cteProc;
using testing_importacao::documento;

// Each key below is its file name without "-nfe.xml", so the two constants of a pair have to
// change together.
inline constexpr const char* kQuinoa = "35180834128745000152550010000474281920007498-nfe.xml";
inline constexpr const char* kChaveQuinoa = "35180834128745000152550010000474281920007498";
inline constexpr const char* kNfe310 = "35150300822602000124550010009923461099234656-nfe.xml";
inline constexpr const char* kChaveNfe310 = "35150300822602000124550010009923461099234656";

// A test names the id, the key and whatever it cares about; the rest describes an authorised NFE
// of 150.00 issued today, with no XML downloaded and no acknowledgement confirmed.
struct Documento {
    int id;
    QString chave;
    QString especie = QStringLiteral("NFE");
    QString situacao = QStringLiteral("AUTORIZADA");
    QString cnpj = QStringLiteral("20304050000170");
    QString nome = QStringLiteral("Embalagens Paulista");
    db::Variant valor = 150.0;
    int diasAtras = 0;
    QString xml = QStringLiteral("N");
    QString ciencia = QStringLiteral("N");
};

class DocumentosDestinados : public testing_importacao::ImportacaoXML {
protected:
    void SetUp() override {
        ImportacaoXML::SetUp();
        // There is no WHERE: every state gets the same offset, so no result depends on which state
        // a document comes from.
        sql(QStringLiteral("UPDATE palun_mat.estado SET fuso_horario = '-03:00'"));
        sql(QStringLiteral("UPDATE palun_nfe.parametros SET xml_senha = 'segredo' WHERE codigo_empresa = 1"));
    }
    void TearDown() override {
        // The form goes before the base fixture's clean-up, while what it was opened on still
        // stands.
        lista.reset();
        ImportacaoXML::TearDown();
    }
    using Liberador = screen::Liberador;

    void abreLista() {
        lista.reset(ui::CreateForm<TF_Nota_Entrada_Novo>());
        // The global is a plain pointer to the same form; ownership stays with lista.
        F_Nota_Entrada_Novo = lista.get();
        screen::show(*lista);
    }
    // The tab "Importação XML" searched as a click on it does.
    void abreAbaXml() {
        abreLista();
        lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
        screen::settle();
    }
    void documentoDestinado(const Documento& d) {
        // The id is bound as :1 and fills four columns: the primary key, nnf, nsu and handle.
        // Issue dates count back from the server's midnight, so diasAtras = 2 means 00:00 two days
        // ago. An empty cnpj or nome is bound as a null.
        sql(QStringLiteral("INSERT INTO palun_fis.mde_consultaretorno (id_mdeconsultaretorno, chave, codigo_empresa, nnf, serie, "
                           "cnpj_emitente, nome_emitente, valor_total, situacao_nfe, tipo_consulta, dhemi, xml_download, "
                           "cienciaoperacao_confirmada, nsu, handle) VALUES (:1, :2, 1, :1, '1', :3, :4, :5, :6, :7, TRUNC(SYSDATE) - :8, :9, :10, "
                           ":1, :1)"),
            {d.id, d.chave, d.cnpj.isEmpty() ? db::Variant() : db::Variant(d.cnpj), d.nome.isEmpty() ? db::Variant() : db::Variant(d.nome),
             d.valor, d.situacao, d.especie, d.diasAtras, d.xml, d.ciencia});
    }
    void xmlGuardado(int id, const QString& chave, const QByteArray& xml) {
        sql(QStringLiteral("INSERT INTO palun_fis.mde_xmlnfe (id_mde_xmlnfe, chave, codigo_empresa, arquivo_xml) VALUES (:1, :2, 1, :3)"),
            {id, chave, QString::fromUtf8(xml)});
    }
    void evento(const QString& chave, const QString& codigo, int diasAtras = 1) {
        sql(QStringLiteral("INSERT INTO palun_nfe.historico_manifesto (id_historico_manifesto, chave_acesso, evento, data_evento, usuario, "
                           "webservice_retorno) VALUES (palun_nfe.sq_historico_manifesto.NEXTVAL, :1, :2, TRUNC(SYSDATE) - :3, 'COMPRAS', "
                           "'AUTORIZADA|135|Evento registrado')"),
            {chave, codigo, diasAtras});
    }
    QString valor(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), consulta, valores).toString();
    }
    int conta(const QString& consulta, const QList<db::Variant>& valores = {}) { return banco->conta(consulta, valores); }

    db::Query& xmlq() { return *lista->Q_ImportaXML; }
    db::Query& q() { return *lista->Q_Nota_Entrada; }
    // Values come in the dataset's own order; the cursor ends on the first record, wherever it
    // stood before.
    QStringList coluna(db::Query& q, const char* campo) {
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) r << q.FieldByName(QLatin1String(campo)).AsString();
        q.First();
        return r;
    }
    // Ticks (or unticks) the document of the key as a click on its tick does.
    void marca(const QString& chave, bool marcado = true) {
        ui::DBGrid* g = lista->grd_ImportacaoXml;
        const std::vector<ui::GridRow> linhas = g->DisplayedRows();
        for (size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i].value(QStringLiteral("CHAVE")).toString() == chave) {
                // The position among the displayed rows serves as the model's row index, so both
                // have to keep the same order.
                g->model().setData(g->model().index(int(i), g->columnByField(QStringLiteral("CHECK"))->Index()),
                                   marcado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
                return;
            }
        // A key that is not displayed fails the test but lets it run on.
        ADD_FAILURE() << "no row of " << chave.toStdString();
    }
    QStringList log() const { return lista->redtResultado->Lines(); }

    std::unique_ptr<TF_Nota_Entrada_Novo, Liberador> lista;
};

}  // namespace testing_entry
