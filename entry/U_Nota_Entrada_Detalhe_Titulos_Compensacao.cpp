/*
 * Lets the user tick open receivables of a client and turns the ticked ones into offset rows of an
 * invoice. The caller sets vSequencialNotaEntrada and the client, currency and company parameters,
 * then opens the query; BeforeOpen passes the invoice key on. Ticks live only in the query's rows,
 * where the grid and the three selection buttons change them. OK copies the ticked keys to a
 * helper table and inserts them with one statement, and InseriuCompensacao tells the caller
 * afterwards whether titles were added.
 */
#include "entry/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The constant 0 in Selecionado makes each opening start with no ticks. A null or zero :MOEDA or
// :CODIGO_EMPRESA compares the column with itself and so does not filter: MOEDA 0 accepts each
// currency, MOEDA 2 only index 2. The client has no such escape, so a null client returns no rows.
// NOT EXISTS looks at this invoice alone; an offset against another invoice does not hide a title,
// though its open value must still be above zero.
const QString kTitulosNotaEntradaDetalheTitulosCompensacao = QStringLiteral(
    "SELECT 0 Selecionado, R.* FROM ( SELECT ESPECIE_TITULO.CODIGO_ESPECIE, TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, "
    "TITULO_RECEBER.NUMERO_TITULO, TITULO_RECEBER.DATA_EMISSAO, TITULO_RECEBER.DATA_VENCIMENTO, "
    "SUBSTR( DECODE(TITULO_RECEBER.CODIGO_CLIENTE, NULL, EMPENHO.DESCRICAO, CLIENTE.RAZAO_SOCIAL) ,0,40) FAVORECIDO, "
    "PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO, "
    "TITULO_RECEBER.CODIGO_EMPRESA, TITULO_RECEBER.CODIGO_EMPRESA_LOCAL, I.CIFRA "
    "FROM PALUN_FIN.TITULO_RECEBER "
    "LEFT JOIN PALUN_GER.EMPENHO ON EMPENHO.CODIGO_EMPENHO = TITULO_RECEBER.CODIGO_EMPENHO "
    "JOIN PALUN_FIN.ESPECIE_TITULO ON ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_RECEBER.SEQUENCIAL_ESPECIE_TITULO "
    "LEFT JOIN PALUN_FIN.CLIENTE ON CLIENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE "
    "JOIN PALUN_FIN.INDICE I ON TITULO_RECEBER.CODIGO_INDICE = I.CODIGO_INDICE "
    "WHERE TITULO_RECEBER.DATA_BAIXA IS NULL AND TITULO_RECEBER.CODIGO_CLIENTE = :CODIGO_CLIENTE "
    "AND TITULO_RECEBER.CODIGO_INDICE = DECODE(NVL(:MOEDA,0),0,TITULO_RECEBER.CODIGO_INDICE,:MOEDA) "
    "AND TITULO_RECEBER.CODIGO_EMPRESA = DECODE(NVL(:CODIGO_EMPRESA,0),0,TITULO_RECEBER.CODIGO_EMPRESA,:CODIGO_EMPRESA) "
    "AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA_COMPENSACAO COMP WHERE COMP.SEQUENCIAL_TITULO_RECEBER = "
    "TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER AND COMP.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) ) R "
    "WHERE R.VALOR_ABERTO > 0 ORDER BY R.DATA_VENCIMENTO");

}  // namespace

TF_Nota_Entrada_Detalhe_Titulos_Compensacao::TF_Nota_Entrada_Detalhe_Titulos_Compensacao(QWidget* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Titulos_Compensacao")) {
    setCaption(QStringLiteral("Adicionar Títulos a Receber"));
    setClientSize(860, 380);
    // The inherited exit button serves as Cancel here; B_SairClick clears the result flag to
    // match.
    B_Sair->setCaption(QStringLiteral("&Cancela"));
    btnAdiciona = CriaBotao(ToolBar1, QStringLiteral("btnAdiciona"), QStringLiteral("&OK"), QStringLiteral("Adiciona à Compensação"));
    Q_Titulo_Compensacao = std::make_unique<consultas::Consulta>(QStringLiteral("Q_Titulo_Compensacao"), kTitulosNotaEntradaDetalheTitulosCompensacao);
    Upd_Titulo_Compensacao = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Titulo_Compensacao"));
    Q_Titulo_Compensacao->setUpdateObject(Upd_Titulo_Compensacao.get());
    // The invoice key is copied at each opening, so vSequencialNotaEntrada must be set before
    // Open. Changing it later does not alter the rows already listed.
    Q_Titulo_Compensacao->BeforeOpen = [this](db::DataSet&) {
        Q_Titulo_Compensacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(vSequencialNotaEntrada);
    };
    Q_Titulo_Compensacao->AfterOpen = [](db::DataSet& d) {
        d.FieldByName(QStringLiteral("VALOR_ABERTO")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    };
    DS_Titulo_Compensacao = std::make_unique<db::DataSource>(QStringLiteral("DS_Titulo_Compensacao"), Q_Titulo_Compensacao.get());

    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral(" Selecionar Títulos "));
    auto* linha = new QHBoxLayout(GroupBox1);
    grd_Titulo = new ui::DBGrid(GroupBox1, QStringLiteral("grd_Titulo"));
    grd_Titulo->setDataSource(DS_Titulo_Compensacao.get());
    ui::GridColumn& marca = grd_Titulo->addColumn(QStringLiteral("SELECIONADO"), {}, 24);
    marca.setKind(ui::ColumnKind::CheckBox);
    // These strings must agree with the 0 and 1 that the SELECT, MarcaTitulos and the counting
    // loops use for SELECIONADO.
    marca.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    // Asks for a tick to be posted at once rather than when the user leaves the row.
    marca.setImmediatePost(true);
    // These columns are read-only, which leaves the tick as the one thing the user can edit.
    for (const auto& [campo, titulo, largura] :
         std::initializer_list<std::tuple<const char*, const char*, int>>{{"CODIGO_EMPRESA", "Empresa", 55},
                                                                          {"CODIGO_EMPRESA_LOCAL", "Empresa Local", 55},
                                                                          {"CODIGO_ESPECIE", "Espécie", 50},
                                                                          {"SEQUENCIAL_TITULO_RECEBER", "Chave", 60},
                                                                          {"NUMERO_TITULO", "Título", 90},
                                                                          {"DATA_EMISSAO", "Emissão", 80},
                                                                          {"DATA_VENCIMENTO", "Vencimento", 80},
                                                                          {"FAVORECIDO", "Favorecido", 200},
                                                                          {"CIFRA", "Moeda", 45},
                                                                          {"VALOR_ABERTO", "Valor", 90}})
        grd_Titulo->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura).setReadOnly(true);
    grd_Titulo->columnByField(QStringLiteral("VALOR_ABERTO"))->setSummary(ui::SummaryKind::Sum, QStringLiteral(",0.00"));
    linha->addWidget(grd_Titulo, 1);
    auto* lado = new QVBoxLayout;
    b_DesmarcarTodos = new ui::SpeedButton(GroupBox1, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_MarcarTodos = new ui::SpeedButton(GroupBox1, QStringLiteral("b_MarcarTodos"), QStringLiteral("Selecionar Todos"));
    b_InverterSelecao = new ui::SpeedButton(GroupBox1, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    for (ui::SpeedButton* b : {b_DesmarcarTodos, b_MarcarTodos, b_InverterSelecao}) {
        b->setMinimumWidth(110);
        lado->addWidget(b);
    }
    // The stretch takes the spare height, keeping the three buttons together at the top.
    lado->addStretch(1);
    linha->addLayout(lado);
    Corpo->addWidget(GroupBox1, 1);

    btnAdiciona->OnClick = [this](QObject* s) { btnAdicionaClick(s); };
    b_MarcarTodos->OnClick = [this](QObject* s) { b_MarcarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
}

// The data source is a member and dies before the base class deletes the grid, so the grid lets go
// of it first.
TF_Nota_Entrada_Detalhe_Titulos_Compensacao::~TF_Nota_Entrada_Detalhe_Titulos_Compensacao() { grd_Titulo->setDataSource(nullptr); }

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::FormShow(QObject* Sender) {
    TF_Single_Form::FormShow(Sender);
    OrdenaBotoesBarra(ToolBar1);
    // Reset at each showing, so that a result left from an earlier use of the same form is not
    // taken for a new one.
    InseriuCompensacao = false;
}

// Every row the grid shows, its tick set by the rule; the current row comes back.
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::MarcaTitulos(int Valor) {
    db::Query& q = *Q_Titulo_Compensacao;
    // Without rows there is no current position to save or restore.
    if (q.IsEmpty()) return;
    const db::Bookmark atual = q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next()) {
        const int marcado = q.FieldByName(QStringLiteral("SELECIONADO")).AsInteger();
        // A negative Valor inverts, while 0 or 1 is the tick wanted on each row. Ticks 1, 0, 1
        // become 0, 1, 0 with -1; with 1, only the middle row is edited.
        const int novo = Valor < 0 ? (marcado == 1 ? 0 : 1) : Valor;
        // Rows that already have the wanted tick are skipped, which saves an Edit and Post on
        // each.
        if (marcado == novo) continue;
        q.Edit();
        q.FieldByName(QStringLiteral("SELECIONADO")).setAsInteger(novo);
        q.Post();
    }
    q.GotoBookmark(atual);
}

// Passes -1, which MarcaTitulos takes as the request to invert rather than as a tick value.
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::InverteSelecao() { MarcaTitulos(-1); }

int TF_Nota_Entrada_Detalhe_Titulos_Compensacao::QuantidadeSelecionados() {
    db::Query& q = *Q_Titulo_Compensacao;
    // A tick still being edited is posted first, so that it is counted and the move to the first
    // row starts from a settled record.
    if (q.State() == db::DataSetState::Edit) q.Post();
    int n = 0;
    // Zero stands for no position: on an empty query nothing is saved, the loop does not run and
    // the count is 0.
    const db::Bookmark atual = q.IsEmpty() ? 0 : q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("SELECIONADO")).AsString() == QLatin1String("1")) ++n;
    if (atual) q.GotoBookmark(atual);
    return n;
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_MarcarTodosClick(QObject*) { MarcaTitulos(1); }
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_DesmarcarTodosClick(QObject*) { MarcaTitulos(0); }
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_InverterSelecaoClick(QObject*) { InverteSelecao(); }

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::btnAdicionaClick(QObject*) {
    // Checked before the helper table is touched. The call also posts a pending tick, so the loop
    // below sees the same ticks that were counted.
    if (QuantidadeSelecionados() == 0) {
        ui::MessageDlg(QStringLiteral("Não há Títulos selecionados!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    db::Query& q = *Q_Titulo_Compensacao;
    // Empties list 3 first, since the INSERT takes whatever keys are in it and leftovers would
    // become offset rows too. The same 3 must appear here, in InsereClausulaIn and in the INSERT's
    // CHAVE = 3.
    LimpaClausulaIn(3);
    const db::Bookmark atual = q.GetBookmark();
    // Only keys are collected here. With 501 and 502 ticked, list 3 holds those two and the INSERT
    // below creates two rows.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("SELECIONADO")).AsString() == QLatin1String("1")) {
            InsereClausulaIn(3, q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Value());
            InseriuCompensacao = true;
        }
    q.GotoBookmark(atual);
    // A single statement adds the whole selection, reading the titles in due date order. The
    // payable title is left null in each new row.
    consultas::Consulta i(QStringLiteral(
        "insert into palun_mat.nota_entrada_compensacao (id_nota_entrada_compensacao, sequencial_nota_entrada, sequencial_titulo_receber, "
        "sequencial_titulo_pagar) SELECT NULL, :SEQUENCIAL_NOTA_ENTRADA, T.SEQUENCIAL_TITULO_RECEBER, NULL FROM PALUN_FIN.TITULO_RECEBER T "
        "WHERE EXISTS (SELECT 1 FROM PALUN.CLAUSULA_IN WHERE CHAVE = 3 and NUMERO = T.SEQUENCIAL_TITULO_RECEBER) ORDER BY T.DATA_VENCIMENTO"));
    // This is the same key the listing query excludes by, so titles added now are left out the
    // next time it opens for this invoice.
    i.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(vSequencialNotaEntrada);
    i.ExecSQL();
    // Comes last, so an insert that raises an exception leaves the dialog open with its ticks.
    Close();
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::B_SairClick(QObject* Sender) {
    // Cleared before the inherited handler runs, so a caller that looks at the flag once the form
    // has closed sees that nothing was added.
    InseriuCompensacao = false;
    TF_Single_Form::B_SairClick(Sender);
}
