/*
 * Edits, for one invoice item and one kind of withholding, the values left unwithheld because a
 * process suspends them. The constructor builds the query, its write statements and the grid;
 * showing the form then binds item, kind and company and reads the rows. Adding a row appends it
 * and goes straight to the process search, which fills the row but leaves the value to be typed. A
 * post passes the check against the item's stored withholding first, and both posts and deletes
 * are then written to the database at once. That check relies on this, because it sums the other
 * rows from the table and not from the grid.
 */
#include "items/U_Nota_Entrada_Detalhe_Item_Processos.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Satelites.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>

#include <cmath>

using namespace apoio_formulario;

namespace {

// True while a row is pending, new or changed. The handlers test this before they post, cancel or
// start an edit.
bool emEdicao(const db::DataSet& d) {
    return d.State() == db::DataSetState::Insert || d.State() == db::DataSetState::Edit;
}

// The companies whose processes serve the invoice's company `empresa` (an SQL expression): the
// head office of a branch proper, or the company itself when it is nobody's branch.
QString empresasDosProcessos(const QString& empresa) {
    // The single arg() call replaces every %1, so `empresa` is pasted in as SQL text: the main
    // query passes a bind name and the search passes a plain number. For example, if company 12 is
    // a branch of company 1 with coligada 0 or null, the first SELECT gives 1 and the NOT EXISTS
    // drops 12, so only the processes of 1 are used. A filial row that names the company as its
    // own branch counts in neither half.
    return QStringLiteral("(SELECT f.codigo_empresa FROM palun_fis.filial f WHERE f.codigo_empresa_filial = %1 "
                          "AND NVL(f.coligada,0) = 0 AND f.codigo_empresa <> %1 "
                          "UNION SELECT e.codigo_empresa FROM palun_fis.empresa e WHERE e.codigo_empresa = %1 "
                          "AND NOT EXISTS (SELECT 1 FROM palun_fis.filial f2 WHERE f2.codigo_empresa_filial = e.codigo_empresa "
                          "AND f2.codigo_empresa <> e.codigo_empresa))")
        .arg(empresa);
}

}  // namespace

// Only prepares the form; no rows are read until FormShow. `pTipo` is kept as given, goes into
// each new row, and decides in qryItemProcessoBeforePost which withholding is the limit.
TF_Nota_Entrada_Detalhe_Item_Processos::TF_Nota_Entrada_Detalhe_Item_Processos(QWidget* AOwner, double pSequencialItemEntrada,
                                                                               const QString& pTipo, double pCodigoEmpresa)
    : TF_Single_Form5(AOwner, QStringLiteral("F_Nota_Entrada_Detalhe_Item_Processos")),
      FSequencialItemEntrada(pSequencialItemEntrada),
      FTipo(pTipo),
      FCodigoEmpresa(pCodigoEmpresa) {
    setCaption(QStringLiteral("Valores não retidos por Processos Administrativos/Judiciais"));
    setClientSize(760, 320);
    qryItemProcesso.setDatabaseName(QStringLiteral("Data_Base"));
    // The processes are those of the invoice's company (its head office's for a branch); a row
    // without a process is kept too.
    qryItemProcesso.SQL().setText(QStringLiteral(
        "SELECT /*PRG #1757*/ p.numero_processo, p.codigo_tipo_processo, tp.descricao descricao_tipo_processo, s.codigo_suspensao, "
        "s.codigo_indicativo_suspensao, i.descricao descricao_indicativo_suspensao, s.data_decisao, iep.valor, "
        "iep.id_item_entrada_processo, iep.id_reinf_processo_suspensao, iep.tipo, iep.sequencial_item_entrada "
        "FROM palun_mat.item_entrada_processo iep "
        "LEFT JOIN palun_fis.reinf_processo_suspensao s ON s.id_reinf_processo_suspensao = iep.id_reinf_processo_suspensao "
        "LEFT JOIN palun_fis.reinf_processo p ON p.id_reinf_processo = s.id_reinf_processo "
        "LEFT JOIN palun_fis.v_reinf_indicativo_suspensao i ON i.codigo = s.codigo_indicativo_suspensao "
        "LEFT JOIN palun_fis.v_reinf_tipo_processo tp ON tp.codigo = p.codigo_tipo_processo "
        "WHERE iep.sequencial_item_entrada = :sequencial_item_entrada AND iep.tipo = :tipo "
        "AND (iep.id_reinf_processo_suspensao IS NULL OR p.codigo_empresa IN ") +
        empresasDosProcessos(QStringLiteral(":codigo_empresa")) + QStringLiteral(") ORDER BY iep.id_item_entrada_processo"));
    // Only the columns of item_entrada_processo are written. The process, suspension and
    // description columns of the SELECT come from joins and serve display alone.
    updItemProcesso.InsertSQL().setText(
        QStringLiteral("insert into palun_mat.item_entrada_processo (VALOR, ID_ITEM_ENTRADA_PROCESSO, ID_REINF_PROCESSO_SUSPENSAO, TIPO, "
                       "SEQUENCIAL_ITEM_ENTRADA) values (:VALOR, :ID_ITEM_ENTRADA_PROCESSO, :ID_REINF_PROCESSO_SUSPENSAO, :TIPO, "
                       ":SEQUENCIAL_ITEM_ENTRADA)"));
    // The OLD_ parameter carries the key as it was read, so the row is found by its stored
    // identity.
    updItemProcesso.ModifySQL().setText(
        QStringLiteral("update palun_mat.item_entrada_processo set VALOR = :VALOR, ID_REINF_PROCESSO_SUSPENSAO = :ID_REINF_PROCESSO_SUSPENSAO, "
                       "TIPO = :TIPO, SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA "
                       "where ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO"));
    updItemProcesso.DeleteSQL().setText(
        QStringLiteral("delete from palun_mat.item_entrada_processo where ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO"));
    // The query joins several tables, so changes are held in the cache and written through the
    // three statements of updItemProcesso.
    qryItemProcesso.setCachedUpdates(true);
    qryItemProcesso.setUpdateObject(&updItemProcesso);
    qryItemProcesso.BeforePost = [this](db::DataSet& d) { qryItemProcessoBeforePost(d); };
    qryItemProcesso.OnNewRecord = [this](db::DataSet& d) { qryItemProcessoNewRecord(d); };
    // These two hooks send the cached change to the database right after each post or delete.
    // Without them the sum read in qryItemProcessoBeforePost would miss rows already entered on
    // this form.
    qryItemProcesso.AfterPost = [this](db::DataSet&) { GravaSateliteAgora(qryItemProcesso); };
    qryItemProcesso.AfterDelete = [this](db::DataSet&) { GravaSateliteAgora(qryItemProcesso); };

    grdProcessosItemEntrada = new ui::DBGrid(this, QStringLiteral("grdProcessosItemEntrada"));
    grdProcessosItemEntrada->setDataSource(&dsItemProcesso);
    ui::GridColumn& processo = grdProcessosItemEntrada->addColumn(QStringLiteral("numero_processo"), QStringLiteral("Processo"), 190);
    // Shown as the court numbers it: 9999999.99.9999.9.99.9999.
    processo.OnGetDisplayText = [](ui::GridColumn&, const ui::GridRow&, QString& texto) {
        // Only a text of exactly 20 characters is split; other lengths show as stored. For
        // example, 12345678920238130024 becomes 1234567.89.2023.8.13.0024. The display text alone
        // changes, not the field.
        if (texto.size() != 20) return;
        texto = QStringLiteral("%1.%2.%3.%4.%5.%6")
                    .arg(texto.mid(0, 7), texto.mid(7, 2), texto.mid(9, 4), texto.mid(13, 1), texto.mid(14, 2), texto.mid(16, 4));
    };
    // The process can't be typed, only picked through the button, so the row always gets the id of
    // an existing suspension together with its number.
    processo.setKind(ui::ColumnKind::Button);
    processo.setReadOnly(true);
    processo.OnButtonClick = [this](ui::GridColumn& c) { PesquisaProcesso(c); };
    // These columns are filled from the chosen suspension and are read-only. The titles hold
    // accented letters and are decoded as UTF-8, while the field names are plain ASCII.
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"descricao_tipo_processo", "Tipo", 100}, std::tuple{"codigo_suspensao", "Código Indicativo", 100},
          std::tuple{"descricao_indicativo_suspensao", "Indicativo de Suspensão", 200}, std::tuple{"data_decisao", "Data Decisão", 90}})
        grdProcessosItemEntrada->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), largura).setReadOnly(true);
    // The one column the user can type in. Its footer sums the rows listed in the grid.
    ui::GridColumn& valor = grdProcessosItemEntrada->addColumn(QStringLiteral("valor"), QStringLiteral("Valor Retido"), 100);
    valor.setDisplayFormat(QStringLiteral("R$ ,0.00"));
    valor.setSummary(ui::SummaryKind::Sum, QStringLiteral("R$ ,0.00"));
    Corpo->addWidget(grdProcessosItemEntrada, 1);
    auto* botoes = new QWidget(this);
    auto* l = new QHBoxLayout(botoes);
    l->setContentsMargins(4, 2, 4, 2);
    btnAdiciona = new ui::Button(botoes, QStringLiteral("btnAdiciona"), QStringLiteral("Adiciona"));
    btnExclui = new ui::Button(botoes, QStringLiteral("btnExclui"), QStringLiteral("Exclui   "));
    l->addWidget(btnAdiciona);
    l->addWidget(btnExclui);
    l->addStretch(1);
    Corpo->addWidget(botoes);
    btnAdiciona->OnClick = [this](QObject* s) { btnAdicionaClick(s); };
    btnExclui->OnClick = [this](QObject* s) { btnExcluiClick(s); };
}

// The query is closed before its parameters change and reopened after, so each showing reads the
// rows again. The company is bound once by name although the SQL text uses it several times.
void TF_Nota_Entrada_Detalhe_Item_Processos::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    qryItemProcesso.Close();
    qryItemProcesso.ParamByName(QStringLiteral("sequencial_item_entrada")).setValue(FSequencialItemEntrada);
    qryItemProcesso.ParamByName(QStringLiteral("codigo_empresa")).setValue(FCodigoEmpresa);
    qryItemProcesso.ParamByName(QStringLiteral("tipo")).setValue(FTipo);
    qryItemProcesso.Open();
}

// Fills what the grid doesn't show but the insert needs. The key is drawn here and not at save
// time because qryItemProcessoBeforePost uses it to leave this row out of the sum of the others.
void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoNewRecord(db::DataSet& d) {
    d.FieldByName(QStringLiteral("ID_ITEM_ENTRADA_PROCESSO")).setValue(ProximaSequencia(QStringLiteral("PALUN_MAT.SQ_ITEM_ENTRADA_PROCESSO")));
    d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(FSequencialItemEntrada);
    d.FieldByName(QStringLiteral("TIPO")).setValue(FTipo);
}

void TF_Nota_Entrada_Detalhe_Item_Processos::btnAdicionaClick(QObject*) {
    // A pending row must be stored before another is appended. If its check aborts, the append is
    // not reached and the user stays on the row to correct it.
    if (emEdicao(qryItemProcesso)) qryItemProcesso.Post();
    qryItemProcesso.Append();
    // Opens the search at once for the new row; leaving the search without a choice cancels that
    // row again.
    PesquisaProcesso(grdProcessosItemEntrada->Columns(0));
}

void TF_Nota_Entrada_Detalhe_Item_Processos::btnExcluiClick(QObject*) {
    // A new row may be pending while the set still counts as empty, so an empty set alone is not
    // enough to stop here.
    if (qryItemProcesso.IsEmpty() && !emEdicao(qryItemProcesso)) return;
    // A row still being inserted was never stored, so cancelling it is enough. An existing row is
    // deleted, and AfterDelete then removes it from the table.
    if (qryItemProcesso.State() == db::DataSetState::Insert)
        qryItemProcesso.Cancel();
    else
        qryItemProcesso.Delete();
    FocaSePuder(grdProcessosItemEntrada);
}

// Picks a suspension for the current row, called from the grid button and from btnAdicionaClick.
// The company is cast to an integer before it is put into the SQL, because QString::number on a
// double turns large values into exponent form: 1234567 would become 1.23457e+06. The row is
// filled but not posted here.
void TF_Nota_Entrada_Detalhe_Item_Processos::PesquisaProcesso(ui::GridColumn&) {
    // Only the suspensions of processes the invoice's company may use (its head office's for a
    // branch): another company's would be stored and summed while the grid never lists it.
    const core::Variant id = F_PesquisaGlobal5->Open(
        QStringLiteral("select /*PRG #1757*/ s.id_reinf_processo_suspensao \"ID\", p.numero_processo \"Numero Processo\", "
                       "i.descricao \"Indicativo Suspensão\", DECODE(p.codigo_tipo_processo,1,'Administrativo',2,'Judicial') "
                       "\"Tipo Processo\", p.inicio_validade \"Inicio Validade\", p.fim_validade \"Fim Validade\" "
                       "from palun_fis.reinf_processo p, palun_fis.reinf_processo_suspensao s, palun_fis.v_reinf_indicativo_suspensao i "
                       "where p.id_reinf_processo = s.id_reinf_processo and s.codigo_indicativo_suspensao = i.codigo "
                       "and p.codigo_empresa IN ") +
            empresasDosProcessos(QString::number(static_cast<qint64>(FCodigoEmpresa))),
        1, 2, 1, pgWordSearch, QString());
    // No choice was made. Cancel drops a new row altogether and returns an edited one to its
    // former values, a value just typed included.
    if (core::VarIsNull(id)) {
        if (emEdicao(qryItemProcesso)) qryItemProcesso.Cancel();
        return;
    }
    // The search returns only the id, so the other columns are read with it; the joins of the main
    // query would not show them until it is opened again.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ p.numero_processo, tp.descricao descricao_tipo_processo, s.codigo_suspensao, "
                                 "s.codigo_indicativo_suspensao, i.descricao descricao_indicativo_suspensao, s.data_decisao, "
                                 "p.codigo_tipo_processo FROM palun_fis.reinf_processo_suspensao s "
                                 "JOIN palun_fis.reinf_processo p ON p.id_reinf_processo = s.id_reinf_processo "
                                 "LEFT JOIN palun_fis.v_reinf_indicativo_suspensao i ON i.codigo = s.codigo_indicativo_suspensao "
                                 "LEFT JOIN palun_fis.v_reinf_tipo_processo tp ON tp.codigo = p.codigo_tipo_processo "
                                 "WHERE s.id_reinf_processo_suspensao = :id"),
                  {{QStringLiteral("id"), id}});
    if (q->IsEmpty()) return;
    // From the grid button the row may be merely browsed, and its fields can be set only in an
    // edit state.
    if (!emEdicao(qryItemProcesso)) qryItemProcesso.Edit();
    // This id is the only one of the fields set here that is stored. The loop below copies the
    // rest so that the grid shows the new process at once.
    qryItemProcesso.FieldByName(QStringLiteral("id_reinf_processo_suspensao")).setValue(id);
    for (const char* c : {"numero_processo", "descricao_tipo_processo", "codigo_suspensao", "codigo_indicativo_suspensao",
                          "descricao_indicativo_suspensao", "data_decisao", "codigo_tipo_processo"})
        qryItemProcesso.FieldByName(QLatin1String(c)).setValue(q->FieldByName(QLatin1String(c)).Value());
}

// Refuses a row before it reaches the cache or the table. Both refusals show their message first
// and then abort, which stops the post and leaves the row open for correction.
void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoBeforePost(db::DataSet& d) {
    const double valor = Numero(d.FieldByName(QStringLiteral("valor")));
    // A value of zero or less is refused only once a suspension is chosen; a row without one
    // passes this test.
    if (!d.FieldByName(QStringLiteral("id_reinf_processo_suspensao")).IsNull() && valor <= 0) {
        ui::MessageDlg(QStringLiteral("O valor retido não foi informado"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    // The rows are stored at once: what they leave unwithheld stays within the item's withholding
    // as stored (the principal less the subcontractors, or the additional), the other rows counted.
    const bool principal = FTipo == QLatin1String("P");
    // Reads three columns in order: the item's contribution flag, the withholding that sets the
    // limit, and the stored sum of the other rows of the same kind. The current row is left out by
    // its id, since an edited row is already in the table and its old value would be added to the
    // new one.
    auto q = consultas::Abre(
        QStringLiteral("SELECT /*PRG #1757*/ NVL(i.prev_possui_contribuicao, 0), ") +
            (principal ? QStringLiteral("NVL(i.prev_retencao_principal, 0) - NVL(i.prev_retencao_subcontratado, 0)")
                       : QStringLiteral("NVL(i.prev_retencao_adicional, 0)")) +
            QStringLiteral(", (SELECT NVL(SUM(p.valor), 0) FROM palun_mat.item_entrada_processo p WHERE p.sequencial_item_entrada = "
                           "i.sequencial_item_entrada AND p.tipo = :tipo AND p.id_item_entrada_processo <> :id) "
                           "FROM palun_mat.item_entrada i WHERE i.sequencial_item_entrada = :item"),
        {{QStringLiteral("tipo"), FTipo},
         {QStringLiteral("id"), Numero(d.FieldByName(QStringLiteral("id_item_entrada_processo")))},
         {QStringLiteral("item"), FSequencialItemEntrada}});
    // With no stored item, or a flag other than 1, there is no limit to compare with and the row
    // is accepted.
    if (q->IsEmpty() || Numero(q->Fields(0)) != 1) return;
    const double retencao = Numero(q->Fields(1)), outros = Numero(q->Fields(2));
    // Compared in whole cents, so that binary fractions can't refuse an exact match. With a
    // principal of 110.00 and 30.00 for subcontractors the limit is 80.00: if the other rows hold
    // 50.00, a value of 30.00 gives 8000 against 8000 and passes, while 30.01 gives 8001 and is
    // refused.
    if (std::llround((outros + valor) * 100) <= std::llround(retencao * 100)) return;
    ui::MessageDlg(QStringLiteral("O valor Não Retido por Processos (%1) não pode ser maior que a retenção %2 (%3): o total retido "
                                  "ficaria negativo. Por favor verifique!")
                       .arg(core::FormatFloat(QStringLiteral("#,##0.00"), outros + valor),
                            principal ? QStringLiteral("principal menos os subcontratados") : QStringLiteral("adicional"),
                            core::FormatFloat(QStringLiteral("#,##0.00"), retencao)),
                   ui::mtError, ui::mbOK);
    core::Abort();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_SairClick(QObject* Sender) {
    // A changed row is stored on leaving. If its check aborts, the base class's exit below is not
    // reached, so the form isn't left with the change lost.
    if (emEdicao(qryItemProcesso) && qryItemProcesso.Modified()) qryItemProcesso.Post();
    TF_Single_Form5::B_SairClick(Sender);
}

// Adds up the rows the query lists, which belong to one item and one kind, and gives 0 when the
// query is not open. It walks the query itself, so the current row afterwards is no longer the one
// the user was on.
double TF_Nota_Entrada_Detalhe_Item_Processos::valorTotalDosProcessos() {
    double total = 0;
    if (!qryItemProcesso.Active()) return total;
    qryItemProcesso.First();
    while (!qryItemProcesso.Eof()) {
        total += Numero(qryItemProcesso.FieldByName(QStringLiteral("valor")));
        qryItemProcesso.Next();
    }
    return total;
}
