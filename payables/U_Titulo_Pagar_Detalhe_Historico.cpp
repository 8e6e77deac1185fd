// The Histórico Pagamento tab of the payable-title detail: every settlement of the title (bank
// payments, invoice settlements approved or waiting in the workflow, reversed payments and their
// reversals), the amounts by currency, the printable history, the paid value without modality,
// the tab change and the PagFor, settlement-cancellation and approval histories.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "frame/forms/U_Relatorio_Default.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Relatorio.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <cstring>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// One source of the history: its marker columns, the payment row and its joins.
QString fonte(const QString& estorno, const QString& situacao, const QString& colunas, const QString& de) {
    // The four texts go in with one multi-argument arg call, which replaces the markers in a
    // single pass, so a percent sign inside the columns or the joins is not expanded again.
    // ESTORNO is inserted as a bare number and SITUACAO as a quoted string; sqlBaixa later
    // compares SITUACAO with the literal 'Aprovado', so the two spellings must stay the same.
    return QStringLiteral("SELECT %1 ESTORNO, '%2' SITUACAO,\n%3\n%4").arg(estorno, situacao, colunas, de);
}

// The columns of a movement's source (payments, reversed payments, reversals).
QString colunasMovimento(const QString& p, const QString& data, const QString& autor, const QString& obs) {
    // Here %1 is the alias of the payment row, %2 the date expression, %3 the alias that supplies
    // USUARIO and DATA_CRIACAO, and %4 the observation expression. The joins around it must define
    // AG, CO, MB, T and I, and the %1 row must expose VALOR_LIQ. The 17 columns have to match
    // colunasFatura in number, order and type, because UNION ALL pairs them by position. The NVL
    // calls keep the account texts filled when no bank movement is joined: DOCUMENTO then reads
    // "(0) 0".
    return QStringLiteral(
               "       %2 DATA, %1.CODIGO_TIPO_BAIXA, %3.USUARIO, %3.DATA_CRIACAO,\n"
               "       NVL(AG.CODIGO_BANCO, 0) CODIGO_BANCO, TO_CHAR(AG.NUMERO_AGENCIA) CODIGO_AGENCIA, NVL(CO.NUMERO_CONTA, '0') NUMERO_CONTA,\n"
               "       '(' || NVL(TO_CHAR(MB.CODIGO_ESPECIE_MOVIMENTO), '0') || ') ' || NVL(MB.DOCUMENTO, '0') DOCUMENTO,\n"
               "       NVL(%1.ACRESCIMO1, 0) + NVL(%1.ACRESCIMO2, 0) ACRESCIMOS, NVL(%1.DESCONTO1, 0) + NVL(%1.DESCONTO2, 0) DESCONTOS,\n"
               "       %1.VALOR_LIQ VALOR_LIQUIDO, NVL(%1.VALOR_BRUTO, %1.VALOR_LIQ) VALOR_BRUTO, T.DESCONTO_DIARIO,\n"
               "       CASE WHEN MB.SITUACAO = 'C' THEN '*' END CONCILIADO, I.CIFRA, NVL(%1.VALOR_COTACAO, 0) VALOR_COTACAO, %4 OBSERVACAO")
        .arg(p, data, autor, obs);
}

// This must come after a join that defines MB, and the account must be joined before its agency.
// Both are left joins, so a settlement without a bank movement or account stays in the history.
const QString kJuntaMovimento = QStringLiteral(
    "  LEFT JOIN PALUN_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN PALUN_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA\n");

// The columns of an invoice settlement (approved or in the workflow).
QString colunasFatura(const QString& f, const QString& documento) {
    // An invoice settlement has no bank movement, so bank, agency, account, reconciliation mark
    // and quote are constants that merely fill their positions in the union. The symbol is the
    // title currency's own when that currency is MOEDA_ESTRANGEIRA1; in the other cases, a null
    // currency included, it is the national symbol.
    return QStringLiteral(
               "       %1.DATA, %1.CODIGO_TIPO_BAIXA, %1.USUARIO, %1.DATA_CRIACAO, 0 CODIGO_BANCO, NULL CODIGO_AGENCIA, '0' NUMERO_CONTA,\n"
               "       %2 DOCUMENTO,\n"
               "       NVL(%1.ACRESCIMO1, 0) + NVL(%1.ACRESCIMO2, 0) ACRESCIMOS, NVL(%1.DESCONTO1, 0) + NVL(%1.DESCONTO2, 0) DESCONTOS,\n"
               "       %1.VALOR_LIQUIDO, NVL(%1.VALOR_BRUTO, %1.VALOR_LIQUIDO) VALOR_BRUTO, T.DESCONTO_DIARIO, NULL CONCILIADO,\n"
               "       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN IT.CIFRA ELSE INAC.CIFRA END CIFRA, 0 VALOR_COTACAO, %1.OBSERVACAO")
        .arg(f, documento);
}

// The %1 marker stands for the settlement's alias and occurs twice; a single arg call fills both
// places. The text ends in its WHERE clause, so a caller can append a further AND condition, as
// the pending source does.
const QString kJuntaFatura = QStringLiteral(
    " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = %1.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN PALUN_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
    "  LEFT JOIN PALUN_FIN.INDICE IT ON IT.CODIGO_INDICE = T.CODIGO_INDICE\n"
    " CROSS JOIN PALUN.CONFIG_PALUN CFG\n"
    "  LEFT JOIN PALUN_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL\n"
    " WHERE %1.SEQUENCIAL_TITULO_PAGAR = :sequencial");

// Builds the union of five sources, each through fonte, and wraps it in a select that adds the two
// title totals. The text is kept in sql_baixa and stays unmodified there;
// TotalBaixadoSemModalidade filters a copy inside Q_Baixa.
QString sqlBaixa() {
    const QString pagamentos = fonte(
        QStringLiteral("0"), QStringLiteral("Aprovado"),
        colunasMovimento(QStringLiteral("PAGAMENTO_TITULO"), QStringLiteral("PAGAMENTO_TITULO.DATA_PAGAMENTO"),
                         QStringLiteral("PAGAMENTO_TITULO"), QStringLiteral("PAGAMENTO_TITULO.OBSERVACAO")),
        QStringLiteral("  FROM (SELECT X.*, X.VALOR VALOR_LIQ FROM PALUN_FIN.PAGAMENTO_TITULO X) PAGAMENTO_TITULO\n"
                       " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR\n"
                       "  LEFT JOIN PALUN_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO\n")
            + kJuntaMovimento
            + QStringLiteral("  LEFT JOIN PALUN_FIN.INDICE I ON I.CODIGO_INDICE = PAGAMENTO_TITULO.CODIGO_INDICE\n"
                             " WHERE PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR = :sequencial /*FILTRO*/"));
    // MAX makes the subquery return exactly one row, whether the settlement has several return
    // invoices or none. With none the result is null and NVL falls back to the title's species
    // code and number.
    const QString faturas = fonte(
        QStringLiteral("0"), QStringLiteral("Aprovado"),
        colunasFatura(QStringLiteral("F"),
                      QStringLiteral("NVL((SELECT MAX('(DEV-NF: ' || S.NOTA_SAIDA || ')') FROM PALUN_MAT.NOTA_DEVOLUCAO_ABATIMENTO A\n"
                                     "             INNER JOIN PALUN_MAT.NOTA_DEVOLUCAO D ON D.ID_NOTA_DEVOLUCAO = A.ID_NOTA_DEVOLUCAO\n"
                                     "             INNER JOIN PALUN_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA\n"
                                     "             WHERE A.ID_PAGAMENTO_FATURA = F.ID_PAGAMENTO_FATURA),\n"
                                     "            '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO)")),
        QStringLiteral("  FROM PALUN_FIN.PAGAMENTO_FATURA F\n") + kJuntaFatura.arg(QStringLiteral("F")));
    // Waiting settlements are listed with the rest, but their SITUACAO keeps them out of the
    // VALOR_LIQUIDADO sum. The condition on 'P' limits the workflow table to the rows still
    // pending.
    const QString pendentes = fonte(
        QStringLiteral("0"), QStringLiteral("Aguardando Aprovação"),
        colunasFatura(QStringLiteral("W"), QStringLiteral("'(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO")),
        QStringLiteral("  FROM PALUN_GER.PAGAMENTO_FATURA_WF W\n") + kJuntaFatura.arg(QStringLiteral("W"))
            + QStringLiteral(" AND W.SITUACAO = 'P'"));
    // One reversal record yields two history rows through this lambda: the reversed payment,
    // marked 0, and the reversal, marked 1. Both take their amount from the same ET row, so they
    // cancel in the total: 100 reversed gives +100 and -100. The movimento argument names the EP
    // column that leads to the bank movement, which decides the account and document shown.
    const auto estorno = [](const char* marca, const char* movimento, const QString& data, const QString& autor, const QString& obs) {
        return fonte(QLatin1String(marca), QStringLiteral("Aprovado"), colunasMovimento(QStringLiteral("ET"), data, autor, obs),
                     QStringLiteral("  FROM PALUN_FIN.ESTORNO_PAGAMENTO EP\n"
                                    " INNER JOIN (SELECT X.*, X.VALOR_LIQUIDO VALOR_LIQ FROM PALUN_FIN.ESTORNO_PAGAMENTO_TITULO X) ET\n"
                                    "    ON ET.ID_ESTORNO_PAGAMENTO = EP.ID_ESTORNO_PAGAMENTO\n"
                                    " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = ET.SEQUENCIAL_TITULO_PAGAR\n"
                                    "  LEFT JOIN PALUN_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = EP.%1\n")
                             .arg(QLatin1String(movimento))
                         + kJuntaMovimento
                         + QStringLiteral("  LEFT JOIN PALUN_FIN.INDICE I ON I.CODIGO_INDICE = ET.CODIGO_INDICE\n"
                                          " WHERE ET.SEQUENCIAL_TITULO_PAGAR = :sequencial"));
    };
    // Date and author come from the reversed bank movement, because EP carries those of the
    // reversal itself. If the movement is not found the left join leaves both null, and the row is
    // still listed.
    const QString estornados = estorno("0", "ID_MOVIMENTO_ESTORNADO", QStringLiteral("MB.DATA_MOVIMENTO"), QStringLiteral("MB"),
                                       QStringLiteral("NULL"));
    // For the reversal, date and author come from EP, so it stands in the history on the day of
    // the reversal and not on that of the original payment.
    const QString estornos = estorno("1", "ID_MOVIMENTO_GERADO", QStringLiteral("EP.DATA"), QStringLiteral("EP"), QStringLiteral("NULL"));
    // VALOR_ABERTO and VALOR_LIQUIDADO are repeated on each row, so any current row can feed the
    // panel. For a foreign title the open value is the rounded remainder times the index value of
    // HOJE: 1000 less 400 liquidated at 5 gives 3000. VALOR_LIQUIDADO is a window sum in which
    // approved rows add, reversals subtract and pending rows count zero. With no settlement there
    // is no row at all, hence no open value either; Q_BaixaAfterOpen handles that case.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ B.*,\n"
               "       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL\n"
               "            THEN ROUND(T.VALOR - PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 2)\n"
               "                 * PALUN_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)\n"
               "            ELSE PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(:sequencial) END VALOR_ABERTO,\n"
               "       SUM(CASE WHEN B.SITUACAO = 'Aprovado' THEN CASE WHEN B.ESTORNO = 1 THEN -B.VALOR_LIQUIDO ELSE B.VALOR_LIQUIDO END\n"
               "                ELSE 0 END) OVER () VALOR_LIQUIDADO\n"
               "  FROM (\n%1\n UNION ALL\n%2\n UNION ALL\n%3\n UNION ALL\n%4\n UNION ALL\n%5\n) B\n"
               " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
               " CROSS JOIN PALUN.CONFIG_PALUN CFG\n"
               " ORDER BY B.DATA, B.DATA_CRIACAO")
        .arg(pagamentos, faturas, pendentes, estornados, estornos);
}

// Ranks the currencies other than the national one by the lowest movement number among the title's
// payments. If currency 3 has movements 10 and 50 and currency 2 has movement 40, currency 3 comes
// first and currency 2 second. A third currency is not returned, and a missing one gives null.
// Invoice settlements are not looked at here, although kResumo sums them.
const QString kConfigPalun = QStringLiteral(
    "SELECT /*PRG #4044*/ NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL,\n"
    "       (SELECT M.CODIGO_INDICE FROM (SELECT P.CODIGO_INDICE, ROW_NUMBER() OVER (ORDER BY MIN(P.SEQUENCIAL_MOVIMENTO)) N\n"
    "          FROM PALUN_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    "           AND P.CODIGO_INDICE <> (SELECT MOEDA_NACIONAL FROM PALUN.CONFIG_PALUN) GROUP BY P.CODIGO_INDICE) M\n"
    "         WHERE M.N = 1) MOEDA_INTERNACIONAL1,\n"
    "       (SELECT M.CODIGO_INDICE FROM (SELECT P.CODIGO_INDICE, ROW_NUMBER() OVER (ORDER BY MIN(P.SEQUENCIAL_MOVIMENTO)) N\n"
    "          FROM PALUN_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    "           AND P.CODIGO_INDICE <> (SELECT MOEDA_NACIONAL FROM PALUN.CONFIG_PALUN) GROUP BY P.CODIGO_INDICE) M\n"
    "         WHERE M.N = 2) MOEDA_INTERNACIONAL2\n"
    "  FROM PALUN.CONFIG_PALUN C");

// The first foreign amount has two possible origins. With CONTA_MOEDA_INTERNACIONAL null or 0 and
// a nonzero sum in MOEDA_ESTRANGEIRA1, that sum is taken; otherwise it is the sum in the currency
// bound to :moeda_internacional1. LIQUIDADO1_CONFIGURADA repeats the same condition so that
// MostraMoedasResumo can name the right currency; change both together. A null currency parameter
// matches no row and gives 0. Because of the GROUP BY, a title without payments or invoice
// settlements returns no row, not a row of zeros.
const QString kResumo = QStringLiteral(
    "SELECT /*PRG #4044*/ NVL(SUM(CASE WHEN R.INDICE = C.MOEDA_NACIONAL THEN R.VALOR END), 0) VALOR_LIQUIDADO_N,\n"
    "       CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND NVL(SUM(CASE WHEN R.INDICE = C.MOEDA_ESTRANGEIRA1 THEN R.VALOR END), 0) <> 0\n"
    "            THEN SUM(CASE WHEN R.INDICE = C.MOEDA_ESTRANGEIRA1 THEN R.VALOR END)\n"
    "            ELSE NVL(SUM(CASE WHEN R.INDICE = :moeda_internacional1 THEN R.VALOR END), 0) END VALOR_LIQUIDADO1_E,\n"
    "       NVL(SUM(CASE WHEN R.INDICE = :moeda_internacional2 THEN R.VALOR END), 0) VALOR_LIQUIDADO2_E,\n"
    "       CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND NVL(SUM(CASE WHEN R.INDICE = C.MOEDA_ESTRANGEIRA1 THEN R.VALOR END), 0) <> 0\n"
    "            THEN 1 ELSE 0 END LIQUIDADO1_CONFIGURADA\n"
    "  FROM (SELECT P.CODIGO_INDICE INDICE, P.VALOR FROM PALUN_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    "        UNION ALL\n"
    "        SELECT T.CODIGO_INDICE, F.VALOR_LIQUIDO FROM PALUN_FIN.PAGAMENTO_FATURA F\n"
    "         INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
    "         WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial) R\n"
    " CROSS JOIN PALUN.CONFIG_PALUN C\n"
    " GROUP BY C.MOEDA_NACIONAL, C.CONTA_MOEDA_INTERNACIONAL, C.MOEDA_ESTRANGEIRA1");

// The title is reached through its modality row, since the condition is on M and not on the
// cancellation history. DECODE has no default, so a RETORNO code other than the four listed shows
// as blank.
const QString kCancelamentoPagFor = QStringLiteral(
    "SELECT /*PRG #4044*/ H.SEQUENCIAL_PAGAMENTO, P.NUMERO_PAGAMENTO, P.DATA_PAGAMENTO, H.ID_TITULO_PAGAR_MODALIDADE,\n"
    "       DECODE(P.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') RETORNO,\n"
    "       H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO, M.MODALIDADE_PAGAMENTO, H.DATA_BAIXA\n"
    "  FROM PALUN_FIN.HISTORICO_CANCELAMENTO_PAGFOR H\n"
    " INNER JOIN PALUN_FIN.PAGAMENTO_ELETRONICO P ON H.SEQUENCIAL_PAGAMENTO = P.SEQUENCIAL_PAGAMENTO\n"
    " INNER JOIN PALUN_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE\n"
    " WHERE M.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
    " ORDER BY H.DATA_CANCELAMENTO DESC");

// The parameter is called sequencial_titulo here, unlike the sequencial_titulo_pagar of the
// neighbouring queries, which is why abreHistoricos binds it outside its loop.
const QString kCancelamento = QStringLiteral(
    "SELECT /*PRG #4044*/ DATA_CRIACAO, DATA, USUARIO, VALOR FROM PALUN_FIN.HISTORICO_CANCELAMENTO_LIQUIDA\n"
    " WHERE TIPO = 'P' AND ID_DOCUMENTO = :sequencial_titulo ORDER BY DATA_CRIACAO DESC");

// ORDEM puts the creation row first whatever its date, and the approvals follow by their ID and
// then by date. The DECODE default turns a null or unlisted TIPO into 'Pendente'. An existing
// title yields at least the creation row, so an empty result cannot serve to decide whether the
// tab is shown.
const QString kAprovacao = QStringLiteral(
    "SELECT /*PRG #4044*/ TIPO, TIPO_DESCRICAO, USUARIO, DATA FROM (\n"
    " SELECT 'C' TIPO, 'Criação' TIPO_DESCRICAO, T.USUARIO_CRIACAO USUARIO, T.DATA_CRIACAO DATA, 1 ORDEM, 0 ID\n"
    "   FROM PALUN_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
    " UNION ALL\n"
    " SELECT A.TIPO, DECODE(A.TIPO, 'V', 'Visto', 'A', 'Aprovação', 'R', 'Redirecionada', 'N', 'Não Aprovado', 'Pendente'),\n"
    "        A.USUARIO, A.DATA, 2, A.ID_TITULO_PAGAR_APROVACAO\n"
    "   FROM PALUN_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar)\n"
    " ORDER BY ORDEM, ID, DATA");

}  // namespace

// The vector consultas_ owns the query and callers get a plain pointer they must not delete. The
// pointer stays valid when the vector grows, because only the unique_ptr moves and not the object
// behind it.
db::Query* TF_Titulo_Pagar_Detalhe::novaConsulta(const QString& nome, const QString& sql) {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(nome, sql);
    consultas_.push_back(std::move(q));
    return consultas_.back().get();
}

// Ownership works as in novaConsulta, with fontes_ as the owner, so the returned pointer is good
// for as long as its entry stays in that vector.
db::DataSource* TF_Titulo_Pagar_Detalhe::novaFonte(const QString& nome, db::Query* consulta) {
    fontes_.push_back(std::make_unique<db::DataSource>(nome, consulta));
    return fontes_.back().get();
}

// Builds the queries, grids and panels and opens nothing; abreHistoricos does that once a title is
// known. The tab sheets and PageControl1 must already exist. It is meant to run once: a second run
// would add layouts to tabs that already have one and would chain the tab-change handler onto
// itself.
void TF_Titulo_Pagar_Detalhe::criaHistorico() {
    auto consulta = [this](const char* nome, const QString& sql) { return novaConsulta(QLatin1String(nome), sql); };
    auto fonteDados = [this](const char* nome, db::Query* q) { return novaFonte(QLatin1String(nome), q); };
    sql_baixa = sqlBaixa();
    Q_Baixa = consulta("Q_Baixa", sql_baixa);
    DS_Baixa = fonteDados("DS_Baixa", Q_Baixa);
    Q_ConfigPalun = consulta("Q_ConfigPalun", kConfigPalun);
    Q_Resumo = consulta("Q_Resumo", kResumo);
    DS_Resumo = fonteDados("DS_Resumo", Q_Resumo);
    // The handlers are attached before the first Open, so the display formats and the source of
    // "Em Aberto" are set from the first title on.
    Q_Baixa->AfterOpen = [this](db::DataSet& d) { Q_BaixaAfterOpen(d); };
    Q_Resumo->AfterOpen = [this](db::DataSet& d) { Q_ResumoAfterOpen(d); };

    DBGrid1 = new ui::DBGrid(TabSheet3, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Baixa);
    DBGrid1->setReadOnly(true);
    const std::pair<const char*, const char*> colunas[] = {
        {"CONCILIADO", "Conc."},      {"DATA", "Data"},          {"CODIGO_TIPO_BAIXA", "Tipo"}, {"CIFRA", "Moeda"},
        {"VALOR_BRUTO", "Bruto"},     {"ACRESCIMOS", "Acréscimos"}, {"DESCONTOS", "Descontos"}, {"VALOR_LIQUIDO", "Líquido"},
        {"VALOR_COTACAO", "Cotação"}, {"CODIGO_BANCO", "Banco"},  {"CODIGO_AGENCIA", "Agência"}, {"NUMERO_CONTA", "Conta"},
        {"SITUACAO", "Situação"},     {"DOCUMENTO", "Documento"}, {"OBSERVACAO", "Observações"}, {"USUARIO", "Usuário"},
        {"DATA_CRIACAO", "Data Criação"}};
    // Field names are plain ASCII and go through QLatin1String, while the titles hold accented
    // letters and must be decoded as UTF-8.
    for (const auto& [campo, titulo] : colunas) DBGrid1->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), 80);
    DBGrid1->OnGetCellStyle = [this](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& estilo) {
        if (row.isGroup()) return;
        // The current row of a focused grid is written in white, and the early return skips the
        // colour below, so a selected reversal is not red. Active is tested first, so a closed
        // query is not asked for its bookmark.
        if (DBGrid1->hasFocus() && Q_Baixa->Active() && row.bookmark() == Q_Baixa->GetBookmark()) {
            estilo.fontColor = ui::clWhite;
            return;
        }
        // Both outcomes set the colour explicitly: 1 marks a reversal, while the payment it
        // reversed carries 0 and stays black.
        estilo.fontColor = row.value(QStringLiteral("ESTORNO")).toDouble() == 1 ? ui::clRed : ui::clBlack;
    };
    auto* menu = new ui::PopupMenu(DBGrid1, QStringLiteral("PopupMenu4"));
    MenuItem6 = new ui::MenuItem(menu, QStringLiteral("MenuItem6"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    DBGrid1->setPopupMenu(menu);
    b_imprimir = new ui::SpeedButton(TabSheet3, QStringLiteral("b_imprimir"), QStringLiteral("&Imprimir"));
    b_imprimir->OnClick = [this](QObject* s) { b_imprimirClick(s); };
    // The menu item and its shortcut reach the print handler without the button, so the button's
    // enabled state is checked here; otherwise Ctrl+P would still print with the button disabled.
    MenuItem6->OnClick = [this](QObject*) {
        if (b_imprimir->isEnabled()) b_imprimirClick(b_imprimir);
    };

    Panel3 = new ui::Panel(TabSheet3, QStringLiteral("Panel3"));
    // A text given a data source shows values as soon as that source has data. One created with a
    // null source is just collected in dadosLigados_, to be bound outside this method. Each text
    // starts as a child of Panel3, and the grid layout it is later added to moves it into its own
    // panel.
    auto texto = [this](const char* nome, db::DataSource* ds, const char* campo) {
        auto* t = new ui::DBText(Panel3, QLatin1String(nome));
        t->setDataField(QLatin1String(campo));
        if (ds) t->setDataSource(ds);
        else dadosLigados_.push_back(t);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
        return t;
    };
    DBText_Original = texto("DBText_Original", nullptr, "VALOR_TITULO");
    DBText_Atualizado = texto("DBText_Atualizado", nullptr, "VALOR_ATUALIZADO");
    DBText_Liquidado_N = texto("DBText_Liquidado_N", DS_Resumo, "VALOR_LIQUIDADO_N");
    DBText_Liquidado1_E = texto("DBText_Liquidado1_E", DS_Resumo, "VALOR_LIQUIDADO1_E");
    DBText_Liquidado2_E = texto("DBText_Liquidado2_E", DS_Resumo, "VALOR_LIQUIDADO2_E");
    // This binding is a starting state: Q_BaixaAfterOpen points the text to another field and
    // source each time the history opens.
    DBText11 = texto("DBText11", DS_Baixa, "VALOR_ABERTO");
    DBText_ValorCambio = texto("DBText_ValorCambio", nullptr, "VALOR_CAMBIO");
    DBText_CotacaoHoje = texto("DBText_CotacaoHoje", nullptr, "COTACAO_HOJE");
    DBText_ValorTotal = texto("DBText_ValorTotal", nullptr, "VALOR_TOTAL");
    DBText_AtualizadoDolar = texto("DBText_AtualizadoDolar", nullptr, "VALOR_ATUALIZADO_DOLAR");
    DBText_LiquidoDolar = texto("DBText_LiquidoDolar", nullptr, "VALOR_LIQUIDO_DOLAR");
    Label_Liquidado_N = new ui::Label(Panel3, QStringLiteral("Label_Liquidado_N"), QStringLiteral("Liquidado"));
    Label_Liquidado1_E = new ui::Label(Panel3, QStringLiteral("Label_Liquidado1_E"), QStringLiteral("Liquidado"));
    Label_Liquidado2_E = new ui::Label(Panel3, QStringLiteral("Label_Liquidado2_E"), QStringLiteral("Liquidado"));
    // Returns the panel together with its grid, so the caller can place widgets without asking the
    // panel for its layout.
    auto painel = [this](const char* nome) {
        auto* p = new ui::Panel(Panel3, QLatin1String(nome));
        auto* g = new QGridLayout(p);
        g->setContentsMargins(2, 2, 2, 2);
        return std::pair{p, g};
    };
    auto cabecalho = [](ui::Panel* p, const char* nome, const QString& texto) {
        auto* l = new ui::Label(p, QLatin1String(nome), texto);
        l->setFontStyle(ui::fsBold);
        return l;
    };
    // National column: a line per amount, each on the rows the other columns share.
    auto [nacional, gNacional] = painel("pMoedaNacional");
    pMoedaNacional = nacional;
    lbMoedaNacional = cabecalho(pMoedaNacional, "lbMoedaNacional", QStringLiteral("Moeda Nacional"));
    gNacional->addWidget(lbMoedaNacional, 0, 0, 1, 2);
    // Row 0 holds the heading, so the amounts begin at 1 and end with "Em Aberto" on row 6,
    // leaving linha at 7.
    int linha = 1;
    // The grid enters through an init-capture because a structured binding cannot be captured by
    // name before C++20. The counter is captured by reference and moves on after the value is
    // placed, so label and value share a row.
    auto poe = [&, g = gNacional](QWidget* rotulo, QWidget* valor) {
        g->addWidget(rotulo, linha, 0);
        g->addWidget(valor, linha++, 1);
    };
    poe(new ui::Label(pMoedaNacional, {}, QStringLiteral("Original")), DBText_Original);
    poe(new ui::Label(pMoedaNacional, {}, QStringLiteral("Atualizado")), DBText_Atualizado);
    poe(Label_Liquidado_N, DBText_Liquidado_N);
    poe(Label_Liquidado1_E, DBText_Liquidado1_E);
    poe(Label_Liquidado2_E, DBText_Liquidado2_E);
    poe(new ui::Label(pMoedaNacional, QStringLiteral("Label42"), QStringLiteral("Em Aberto")), DBText11);
    // The empty row after the last amount takes the spare height, which keeps the amounts packed
    // at the top. The two panels that follow do the same, so their rows stay level with these.
    gNacional->setRowStretch(linha, 1);
    // The quote and the title's own currency: original, updated and liquidated.
    auto [cotacao, gCotacao] = painel("pCotacao");
    pCotacao = cotacao;
    gCotacao->addWidget(cabecalho(pCotacao, "lbCotacao", QStringLiteral("Cotação")), 0, 0);
    // The panels have separate grids and line up by row number alone: row 1 stands beside
    // "Original" and row 2 beside "Atualizado". Adding a line to the national column means
    // shifting the rows here and in the foreign panel too.
    gCotacao->addWidget(DBText_ValorCambio, 1, 0);
    gCotacao->addWidget(DBText_CotacaoHoje, 2, 0);
    gCotacao->setRowStretch(3, 1);
    auto [estrangeira, gEstrangeira] = painel("pMoedaEstrangeira");
    pMoedaEstrangeira = estrangeira;
    // The caption is provisional: MostraMoedasResumo and MostraPaineisMoeda replace it with the
    // symbol of the title's currency.
    lbMoedaEstrangeira = cabecalho(pMoedaEstrangeira, "lbMoedaEstrangeira", QStringLiteral("U$"));
    gEstrangeira->addWidget(lbMoedaEstrangeira, 0, 0);
    gEstrangeira->addWidget(DBText_ValorTotal, 1, 0);
    gEstrangeira->addWidget(DBText_AtualizadoDolar, 2, 0);
    gEstrangeira->addWidget(DBText_LiquidoDolar, 3, 0);
    gEstrangeira->setRowStretch(4, 1);
    auto [legendaPainel, gLegenda] = painel("pLegenda");
    pLegenda = legendaPainel;
    auto* legenda = new ui::Label(pLegenda, QStringLiteral("Label_Legenda"), QStringLiteral("Legenda:"));
    auto* liquidacao = new ui::Label(pLegenda, QStringLiteral("Label_Liquidacao"), QStringLiteral("Liquidação"));
    auto* estorno = new ui::Label(pLegenda, QStringLiteral("Label_Estorno"), QStringLiteral("Estorno"));
    // Must be the same red that OnGetCellStyle gives to reversal rows in DBGrid1, or the legend no
    // longer explains the grid.
    estorno->setFontColor(ui::clRed);
    gLegenda->addWidget(legenda, 0, 0);
    gLegenda->addWidget(liquidacao, 0, 1);
    gLegenda->addWidget(estorno, 1, 1);
    auto* resumo = new QGridLayout(Panel3);
    resumo->addWidget(pLegenda, 0, 0);
    resumo->addWidget(pMoedaNacional, 0, 1);
    resumo->addWidget(pCotacao, 0, 2);
    resumo->addWidget(pMoedaEstrangeira, 0, 3);
    resumo->setRowStretch(1, 1);

    auto* l = new QHBoxLayout(TabSheet3);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(b_imprimir);
    botoes->addStretch(1);
    esquerda->addLayout(botoes);
    // The grid side has the stretch factor and Panel3 has none, so extra width goes to the history
    // and the summary keeps its own size.
    l->addLayout(esquerda, 1);
    l->addWidget(Panel3);

    // The other histories: read-only lists.
    auto grade = [](ui::TabSheet* aba, const char* nome, db::DataSource* ds,
                    std::initializer_list<std::pair<const char*, const char*>> cols) {
        // Installs the layout of the tab it is given, and a widget holds one layout at a time, so
        // this serves a tab once and expects it to have no layout yet.
        auto* g = new ui::DBGrid(aba, QLatin1String(nome));
        g->setDataSource(ds);
        g->setReadOnly(true);
        for (const auto& [campo, titulo] : cols) g->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), 100);
        auto* v = new QVBoxLayout(aba);
        v->addWidget(g);
        return g;
    };
    Q_HistoricoCancelamentoPagFor = consulta("Q_HistoricoCancelamentoPagFor", kCancelamentoPagFor);
    DBGrid6 = grade(TabSheet7, "DBGrid6", fonteDados("DS_HistoricoCancelamentoPagFor", Q_HistoricoCancelamentoPagFor),
                    {{"SEQUENCIAL_PAGAMENTO", "Chave"},
                     {"NUMERO_PAGAMENTO", "Número Pagamento"},
                     {"DATA_PAGAMENTO", "Data Pagamento"},
                     {"MODALIDADE_PAGAMENTO", "Modalidade"},
                     {"RETORNO", "Retorno"},
                     {"DATA_BAIXA", "Data Baixa"},
                     {"USUARIO_CANCELAMENTO", "Usuário"},
                     {"DATA_CANCELAMENTO", "Data"}});
    const int cancelamento = DBGrid6->addBand(QStringLiteral("Cancelamento"));
    // Positions 6 and 7 are USUARIO_CANCELAMENTO and DATA_CANCELAMENTO in the zero-based list
    // above. The cell style below tests for 6 and up, so inserting a column before them means
    // changing both places.
    for (int i : {6, 7}) DBGrid6->Columns(i).setBand(cancelamento);
    DBGrid6->OnGetCellStyle = [](const ui::GridRow&, ui::GridColumn* c, ui::CellStyle& estilo) {
        // The decimal in the remark is DDFFFF in hexadecimal with blue in the highest byte,
        // whereas QColor takes red first; hence FF, FF, DD.
        if (c && c->Index() >= 6) estilo.color = QColor(0xFF, 0xFF, 0xDD);  // 14548991: light yellow
    };
    Q_HistoricoCancelamento = consulta("Q_HistoricoCancelamento", kCancelamento);
    Q_HistoricoCancelamento->AfterOpen = [this](db::DataSet& d) { Q_HistoricoCancelamentoAfterOpen(d); };
    DBGridCancelamentoBaixa = grade(tbHistoricoCancelamentoBaixa, "cxGridHistoricoCancelamento",
                                    fonteDados("DS_HistoricoCancelamento", Q_HistoricoCancelamento),
                                    {{"DATA_CRIACAO", "Cancelamento"}, {"USUARIO", "Usuário"}, {"DATA", "Baixa"}, {"VALOR", "Valor"}});
    Q_HistoricoAprovacao = consulta("Q_HistoricoAprovacao", kAprovacao);
    Q_HistoricoAprovacao->AfterOpen = [this](db::DataSet& d) { Q_TotalAfterOpen(d); };
    DBGridHistoricoAprovacao = grade(tbsHistoricoAprovacao, "cxGridHistoricoAprovacao",
                                     fonteDados("DS_HistoricoAprovacao", Q_HistoricoAprovacao),
                                     {{"TIPO_DESCRICAO", "Tipo"}, {"USUARIO", "Usuário"}, {"DATA", "Data"}});
    // The tab change runs first; what another tab hung on the change runs after it.
    auto outra = PageControl1->OnChange;
    // The earlier handler is captured by value, because assigning OnChange here overwrites the one
    // it was copied from. It may be empty and is tested before the call.
    PageControl1->OnChange = [this, outra](QObject* s) {
        PageControl1Change(s);
        if (outra) outra(s);
    };
}

// Runs after each opening of Q_Baixa, including the filtered one in TotalBaixadoSemModalidade, so
// formats and the "Em Aberto" source are renewed every time.
void TF_Titulo_Pagar_Detalhe::Q_BaixaAfterOpen(db::DataSet& d) {
    for (const char* c : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO", "VALOR_ABERTO", "VALOR_COTACAO",
                          "VALOR_LIQUIDADO"})
        if (db::Field* f = d.FindField(QLatin1String(c))) f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    // "Em Aberto": the history's open value, or the title's updated value without history.
    if (d.IsEmpty() || !MainTable) {
        // The source is detached before the field name changes, so the text is at no moment bound
        // to a data set together with a field meant for the other one. Without history the query
        // has no row to carry VALOR_ABERTO, so the value comes from the title instead; if
        // F_Titulo_Pagar is null the text stays unbound.
        DBText11->setDataSource(nullptr);
        DBText11->setDataField(QStringLiteral("VALOR_ATUALIZADO"));
        if (F_Titulo_Pagar) DBText11->setDataSource(F_Titulo_Pagar->DS_TituloPagar);
    } else {
        // Same order as in the other branch: this text may still be bound to the title from an
        // earlier one without history.
        DBText11->setDataSource(nullptr);
        DBText11->setDataField(QStringLiteral("VALOR_ABERTO"));
        DBText11->setDataSource(DS_Baixa);
    }
}

void TF_Titulo_Pagar_Detalhe::Q_ResumoAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"})
        d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00"));
    // Comes after the formats are set, so that the three amounts are shown again with them.
    mostraDeNovo({DBText_Liquidado_N, DBText_Liquidado1_E, DBText_Liquidado2_E}, DS_Resumo);
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoCancelamentoAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("##,###,##0.00"));
}

// Reopens Q_Baixa with whatever SQL it holds at the moment, so a filter put there by a caller
// survives; callers that want the full history must restore sql_baixa first. Without MainTable the
// key is null, which matches no title, and the history opens empty.
void TF_Titulo_Pagar_Detalhe::reabreBaixa() {
    const db::Variant chave = MainTable ? campo("SEQUENCIAL_TITULO_PAGAR").Value() : db::Variant();
    Q_Baixa->Close();
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).setValue(chave);
    // The date comes from the server and without its time, so the open value does not depend on
    // the workstation's clock or on the hour.
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).setAsDateTime(DataHoraServidor().datePart());
    Q_Baixa->Open();
}

// Loads all the histories of one title and then decides which tabs show. The chave argument must
// be the key of the current MainTable record, because reabreBaixa reads the key from there while
// the other queries use the argument. MainTable has to be set, as its connection serves the
// parameter lookup at the end.
void TF_Titulo_Pagar_Detalhe::abreHistoricos(double chave) {
    // Drops any filter that TotalBaixadoSemModalidade left in the query.
    Q_Baixa->SQL().setText(sql_baixa);
    reabreBaixa();
    Q_ConfigPalun->Close();
    Q_ConfigPalun->ParamByName(QStringLiteral("sequencial")).setAsFloat(chave);
    // Has to open before Q_Resumo, whose two currency parameters are read from its row. When the
    // title has no payment in a foreign currency they are passed on as null and the matching sums
    // become 0.
    Q_ConfigPalun->Open();
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("sequencial")).setAsFloat(chave);
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional1")).setValue(Q_ConfigPalun->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1")).Value());
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional2")).setValue(Q_ConfigPalun->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2")).Value());
    Q_Resumo->Open();
    // These four queries take the same key but not the same parameter name: Q_TituloPagarAnexos
    // has it in upper case. Q_HistoricoOcorrencia and Q_TituloPagarAnexos are not created in
    // criaHistorico and must exist before this runs.
    for (db::Query* q : {Q_HistoricoCancelamentoPagFor, Q_HistoricoAprovacao, Q_HistoricoOcorrencia, Q_TituloPagarAnexos}) {
        q->Close();
        q->ParamByName(q == Q_TituloPagarAnexos ? QStringLiteral("SEQUENCIAL_TITULO_PAGAR") : QStringLiteral("sequencial_titulo_pagar"))
            .setAsFloat(chave);
        q->Open();
    }
    Q_HistoricoCancelamento->Close();
    Q_HistoricoCancelamento->ParamByName(QStringLiteral("sequencial_titulo")).setAsFloat(chave);
    Q_HistoricoCancelamento->Open();
    // The two cancellation tabs depend on rows having been found, so their queries must be open
    // before the visibility is set.
    TabSheet7->setTabVisible(!Q_HistoricoCancelamentoPagFor->IsEmpty());
    tbHistoricoCancelamentoBaixa->setTabVisible(!Q_HistoricoCancelamento->IsEmpty());
    const db::Variant niveis = db::selectValue(MainTable->database().connection(),
                                               QStringLiteral("SELECT /*PRG #4044*/ qtde_aprovacao_financeira FROM palun_fin.parametros\n"
                                                              " WHERE codigo_empresa = :1"),
                                               {campo("CODIGO_EMPRESA").Value()});
    // The approval tab follows the company's parameter and not the rows, since the creation row is
    // there for any title. With qtde_aprovacao_financeira null, 0 or 1 the tab is hidden; from 2
    // on it shows.
    tbsHistoricoAprovacao->setTabVisible(!core::VarIsNull(niveis) && core::VarToFloat(niveis) > 1);
}

// Reopens Q_Baixa with the payments limited to those without a modality and sums VALOR_BRUTO with
// its sign. The filter touches the payments source alone; invoice settlements, approved or
// waiting, still add, and reversed pairs cancel. For example, payments of 150 without and 80 with
// a modality plus a reversed 50 give 150 + 50 - 50 = 150. On return the query stays open with the
// filter in it, until abreHistoricos restores the text.
double TF_Titulo_Pagar_Detalhe::TotalBaixadoSemModalidade() {
    Q_Baixa->Close();
    // Starts from the stored text because an earlier call has already replaced the marker in the
    // query, and a second replacement would find nothing.
    Q_Baixa->SQL().setText(sql_baixa);
    TrocaTextoSQL(*Q_Baixa, QStringLiteral("/*FILTRO*/"), QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null"));
    reabreBaixa();
    // Leaves before the controls are disabled, so there is nothing to restore on this path.
    if (Q_Baixa->IsEmpty()) return 0;
    double total = 0;
    // The loop moves the cursor of the data set the grid shows. Disabling the controls keeps the
    // grid from following it, and the bookmark brings the user back to the same row.
    Q_Baixa->DisableControls();
    const db::Bookmark marca = Q_Baixa->GetBookmark();
    try {
        for (Q_Baixa->First(); !Q_Baixa->Eof(); Q_Baixa->Next()) {
            const double bruto = Q_Baixa->FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat();
            total += Q_Baixa->FieldByName(QStringLiteral("ESTORNO")).AsFloat() != 0 ? -bruto : bruto;
        }
    } catch (...) {
        // A failure in the loop must undo the same two things as the normal end; otherwise the
        // grid would stay cut off from its data. The exception is then passed on unchanged.
        Q_Baixa->GotoBookmark(marca);
        Q_Baixa->EnableControls();
        throw;
    }
    Q_Baixa->GotoBookmark(marca);
    Q_Baixa->EnableControls();
    return total;
}

// Does the work each page needs at the moment it is opened: the cost for TabSheet2, the
// attachments for tabAnexos, the currency panels for TabSheet3. The call to
// desabilita_origem_avulso runs on every change, whatever the page.
void TF_Titulo_Pagar_Detalhe::PageControl1Change(QObject*) {
    if (PageControl1->ActivePage() == TabSheet2) GeraCustoTituloPagar();
    desabilita_origem_avulso();
    if (PageControl1->ActivePage() == tabAnexos) tabAnexosShow(tabAnexos);
    if (PageControl1->ActivePage() == TabSheet3) {
        MostraPaineisMoeda();
        // With nothing left open, today's quote is set to zero. FindField comes last in the test
        // because the field may be absent from the data set. Writing needs edit mode, so merely
        // opening this tab can put the title into edit.
        if (MainTable && MainTable->Active() && campo("VALOR_ABERTO").AsFloat() == 0 && MainTable->FindField(QStringLiteral("COTACAO_HOJE"))) {
            if (!emEdicao()) titulo().Edit();
            campo("COTACAO_HOJE").setAsFloat(0);
        }
    }
}

// Shows the quote and foreign panels when the title's currency differs from the national one. It
// runs at each opening of the tab and also at the end of MostraMoedasResumo.
void TF_Titulo_Pagar_Detalhe::MostraPaineisMoeda() {
    if (!MainTable || !MainTable->Active()) return;
    const db::Variant nacional = db::selectValue(titulo().database().connection(),
                                                 QStringLiteral("SELECT /*PRG #4044*/ MOEDA_NACIONAL FROM PALUN.CONFIG_PALUN"));
    const db::Variant indice = campo("CODIGO_INDICE").Value();
    // If either code is null they count as equal, so the panels are hidden rather than shown
    // without a currency.
    const bool outraMoeda = !core::VarIsNull(indice) && !core::VarIsNull(nacional) && core::VarToFloat(indice) != core::VarToFloat(nacional);
    if (outraMoeda) {
        QString cifra;
        BuscaCifraIndice(cifra, indice);
        // The suffix was stored by MostraMoedasResumo and has to be added again, because this
        // assignment replaces the whole caption and a plain tab change would lose it.
        lbMoedaEstrangeira->setCaption(cifra + sufixoMoedaEstrangeira_);
    }
    pCotacao->setVisible(outraMoeda);
    pMoedaEstrangeira->setVisible(outraMoeda);
}

// Chooses which liquidated lines appear and which currency each one names, from the configuration
// and from Q_ConfigPalun and Q_Resumo. Both queries should be open for the current title first;
// while Q_ConfigPalun is closed or empty, the title counts as having no foreign payment and the
// account as 0.
void TF_Titulo_Pagar_Detalhe::MostraMoedasResumo() {
    if (!MainTable || !MainTable->Active()) return;
    const auto cifraDe = [this](const db::Variant& indice) {
        QString cifra;
        if (!core::VarIsNull(indice)) BuscaCifraIndice(cifra, indice);
        return cifra;
    };
    const auto comCifra = [](const QString& legenda, const QString& cifra) {
        // A currency without a symbol leaves the caption as it was, so no empty brackets appear.
        // With an empty caption it yields the bare suffix, which is how the foreign heading gets
        // its addition.
        return cifra.isEmpty() ? legenda : legenda + QStringLiteral(" (") + cifra + QStringLiteral(") ");
    };
    const QString cifraNacional = cifraDe(BuscaConfiguracao(QStringLiteral("MOEDA_NACIONAL")));
    const db::Variant estrangeira1 = BuscaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"));
    const QString cifraEstrangeira1 = cifraDe(estrangeira1);
    const bool ativa = Q_ConfigPalun->Active() && !Q_ConfigPalun->IsEmpty();
    const double conta = ativa ? Q_ConfigPalun->FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL")).AsFloat() : 0;
    // The payment currencies of the title's payments, in the order of their movements; a currency
    // counts by its code, also when it has no symbol.
    const db::Variant internacional1 = ativa ? Q_ConfigPalun->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1")).Value() : db::Variant();
    const db::Variant internacional2 = ativa ? Q_ConfigPalun->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2")).Value() : db::Variant();
    const QString cifraInternacional1 = cifraDe(internacional1);
    const QString cifraInternacional2 = cifraDe(internacional2);

    lbMoedaNacional->setCaption(comCifra(QStringLiteral("Moeda Nacional"), cifraNacional));
    lbMoedaEstrangeira->setCaption(campo("CIFRA").AsString());
    // The suffix and both captions go back to their base text first: the branches below append to
    // them, and a second title would otherwise read "Liquidado" followed by two symbols.
    sufixoMoedaEstrangeira_.clear();
    Label_Liquidado1_E->setCaption(QStringLiteral("Liquidado"));
    Label_Liquidado2_E->setCaption(QStringLiteral("Liquidado"));
    bool linha1 = false, linha2 = false;
    // True when no payment is in a foreign currency. Invoice settlements are not considered, so a
    // title settled in foreign currency by invoice alone still lands here.
    const bool pagasNaNacional = core::VarIsNull(internacional1) && core::VarIsNull(internacional2);
    const bool nenhuma = core::VarIsNull(estrangeira1) && conta == 0 && pagasNaNacional;
    if (nenhuma) {
        // Neither a configured foreign currency nor a payment in one: both lines hidden.
    } else if (conta != 1 && pagasNaNacional) {
        // No payment is in a foreign currency, yet the first line is shown under the configured
        // one, because kResumo may hold a foreign sum that comes from invoice settlements.
        Label_Liquidado1_E->setCaption(comCifra(Label_Liquidado1_E->Caption(), cifraEstrangeira1));
        linha1 = true;
    } else {
        // Reached with a foreign payment, or with CONTA_MOEDA_INTERNACIONAL equal to 1. In the
        // latter case without such a payment the suffix is empty and both lines stay hidden.
        sufixoMoedaEstrangeira_ = comCifra(QString(), cifraInternacional1);
        lbMoedaEstrangeira->setCaption(lbMoedaEstrangeira->Caption() + sufixoMoedaEstrangeira_);
        // The first line names the currency it sums: the configured one when the summary took it.
        const bool configurada = Q_Resumo->Active() && !Q_Resumo->IsEmpty()
                                 && Q_Resumo->FieldByName(QStringLiteral("LIQUIDADO1_CONFIGURADA")).AsInteger() == 1;
        // Visibility depends on the currency code and not on the symbol, so a payment currency
        // that has no symbol keeps its line, with the plain caption.
        linha1 = !core::VarIsNull(internacional1);
        if (linha1) Label_Liquidado1_E->setCaption(comCifra(Label_Liquidado1_E->Caption(), configurada ? cifraEstrangeira1 : cifraInternacional1));
        linha2 = !core::VarIsNull(internacional2);
        if (linha2) Label_Liquidado2_E->setCaption(comCifra(Label_Liquidado2_E->Caption(), cifraInternacional2));
    }
    // Label and value are switched together, and b_imprimirClick later reads the label's state to
    // decide which lines the printed summary has.
    Label_Liquidado1_E->setVisible(linha1);
    DBText_Liquidado1_E->setVisible(linha1);
    Label_Liquidado2_E->setVisible(linha2);
    DBText_Liquidado2_E->setVisible(linha2);
    // Must come last: it rewrites the foreign heading using the suffix set above.
    MostraPaineisMoeda();
}

// ---- the printed history

void TF_Titulo_Pagar_Detalhe::RB_RelatorioBeforePrint(report::Report& r) {
    // The logo is loaded when printing starts rather than when the report is built, since the
    // report object is reused between prints.
    if (auto* logo = r.find<report::Image>(QStringLiteral("ppImage1"))) CarregaLogotipoEmpresa(*logo, ppImage1Tag_);
}

void TF_Titulo_Pagar_Detalhe::b_imprimirClick(QObject*) {
    using namespace titulo_pagar_relatorio;
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não há Dados para Imprimir! "), ui::mtInformation, ui::mbOK);
        // Abort must leave the handler here; what follows counts on an open history with rows.
        core::Abort();
    }
    // The layout is built at the first print and kept. Later prints skip this block, so whatever
    // depends on the current title's lines or captions has to be set after it.
    if (!rb_relatorio_) {
        rb_relatorio_ = std::make_unique<report::Report>(QStringLiteral("RB_Relatorio"));
        RB_Relatorio = rb_relatorio_.get();
        report::Report& r = *RB_Relatorio;
        r.paper.margins = {6.35, 6.35, 6.35, 6.35};
        r.addPipeline(QStringLiteral("Baixa"), *Q_Baixa);
        r.addPipeline(QStringLiteral("Resumo"), *Q_Resumo);
        if (MainTable) r.addPipeline(QStringLiteral("Titulo"), *MainTable);
        r.dataPipeline = QStringLiteral("Baixa");
        report::Band& cab = r.band(report::BandKind::PageHeader);
        cab.height = 42;
        auto& logo = cab.add<report::Image>(QStringLiteral("ppImage1"));
        logo.left = 0, logo.top = 0, logo.width = 40, logo.height = 14;
        texto(cab, QStringLiteral("ppLabelTitulo"), QStringLiteral("Histórico Pagamento"), 60, 2, 80, true, Qt::AlignHCenter).font.setPointSizeF(12);
        const std::pair<const char*, const char*> dados[] = {{"Empresa:", "RAZAO_SOCIAL_EMPRESA"},
                                                             {"N° Título:", "NUMERO_TITULO"},
                                                             {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR"},
                                                             {"Vencimento:", "DATA_VENCIMENTO"},
                                                             {"Valor:", "VALOR"}};
        // The five lines start at 14 and advance by 4.5, so the last one ends at 36.5, just above
        // the column headings placed at 37. A sixth line would need those headings moved down and
        // a taller band.
        double y = 14;
        for (const auto& [rotulo, nome] : dados) {
            texto(cab, QString(), QString::fromUtf8(rotulo), 0, y, 22, true);
            // The namespace is spelled out because inside this class a plain campo finds the
            // member function of that name, which hides the one brought in by the using directive.
            // The money format goes to VALOR alone; the other fields get an empty one.
            titulo_pagar_relatorio::campo(cab, QStringLiteral("Titulo"), QLatin1String(nome), 23, y, 120, std::strcmp(nome, "VALOR") == 0 ? kMoeda : QString());
            y += 4.5;
        }
        report::Band& det = r.band(report::BandKind::Detail);
        det.height = 4.5;
        // The widths add up to 184, and the page number in the footer ends at 197, so there is
        // little room for another column without narrowing these.
        const std::vector<Coluna> lista = {{"Conc.", "CONCILIADO", 8, false},      {"Data", "DATA", 17, false},
                                           {"Tipo", "CODIGO_TIPO_BAIXA", 8, false}, {"Moeda", "CIFRA", 10, false},
                                           {"Bruto", "VALOR_BRUTO", 16, true},      {"Acréscimos", "ACRESCIMOS", 18, true},
                                           {"Descontos", "DESCONTOS", 17, true},    {"Líquido", "VALOR_LIQUIDO", 16, true},
                                           {"Banco", "CODIGO_BANCO", 10, false},    {"Agência", "CODIGO_AGENCIA", 12, false},
                                           {"Conta", "NUMERO_CONTA", 12, false},    {"Documento", "DOCUMENTO", 24, false},
                                           {"Usuário", "USUARIO", 16, false}};
        colunas(cab, 37, det, QStringLiteral("Baixa"), lista, 0.8, kMoeda);
        report::Band& sumario = r.band(report::BandKind::Summary);
        sumario.height = 26;
        const std::tuple<const char*, const char*, const char*> totais[] = {
            {"Original", "Titulo", "VALOR"},
            {"Atualizado", "Titulo", "VALOR_LIQUIDO"},
            {"Liquidado R$", "Resumo", "VALOR_LIQUIDADO_N"},
            {"Liquidado U$", "Resumo", "VALOR_LIQUIDADO1_E"},
            {"Em Aberto", "Baixa", "VALOR_ABERTO"}};
        // The rows fall at 2, 6.5, 11, 15.5 and 20. The last three are the positions assigned
        // again further down, so a change to the start or the step must be carried over there.
        y = 2;
        for (const auto& [rotulo, pipeline, nome] : totais) {
            // Label and value are named after their field, as ppLabel_ and ppDBText_ plus the
            // field name. The lines below look them up by those names, so renaming a field here
            // breaks that search without an error.
            texto(sumario, QStringLiteral("ppLabel_") + QLatin1String(nome), QString::fromUtf8(rotulo), 120, y, 30, true);
            titulo_pagar_relatorio::campo(sumario, QLatin1String(pipeline), QLatin1String(nome), 150, y, 30, kMoeda, Qt::AlignRight).name =
                QStringLiteral("ppDBText_") + QLatin1String(nome);
            y += 4.5;
        }
        report::Band& rodape = r.band(report::BandKind::PageFooter);
        rodape.height = 6;
        texto(rodape, QString(), QStringLiteral("Emissão :"), 0, 1, 15, true);
        auto& quando = rodape.add<report::SystemVariable>(QStringLiteral("ppSystemVariable1"), report::SystemValue::PrintDateTime);
        quando.left = 16, quando.top = 1, quando.width = 40, quando.height = 4.5;
        auto& pagina = rodape.add<report::SystemVariable>(QStringLiteral("ppSystemVariable2"), report::SystemValue::PageNofN);
        pagina.left = 160, pagina.top = 1, pagina.width = 37, pagina.height = 4.5;
        pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
        r.BeforePrint = [this](report::Report& rel) { RB_RelatorioBeforePrint(rel); };
    }
    report::Report& r = *RB_Relatorio;
    // The liquidated lines the tab shows: without the foreign one "Em Aberto" moves up into its
    // place and the national label reads as the tab's; without the national one the foreign line
    // takes the national place, reading as the tab's, and "Em Aberto" the foreign one.
    const bool estrangeira = Label_Liquidado1_E->isVisibleTo(Panel3);
    // Without the foreign line the national one is printed in any case, so the summary has at
    // least one liquidated line.
    const bool nacional = !estrangeira || Label_Liquidado_N->isVisibleTo(Panel3);
    // Sets visibility and position of a label and its value together. A component that is not
    // found is skipped.
    const auto linha = [&r](const char* campo, bool visivel, double topo) {
        for (const QString& nome : {QStringLiteral("ppLabel_") + QLatin1String(campo), QStringLiteral("ppDBText_") + QLatin1String(campo)})
            if (report::Component* c = r.find(nome)) {
                c->visible = visivel;
                c->top = topo;
            }
    };
    // With both lines the tops are 11, 15.5 and 20. With the national line alone "Em Aberto" moves
    // to 15.5; with the foreign line alone that one takes 11 and "Em Aberto" 15.5. All three are
    // set on every print, because the kept report still has the positions of the previous title.
    linha("VALOR_LIQUIDADO_N", nacional, 11);
    linha("VALOR_LIQUIDADO1_E", estrangeira, nacional ? 15.5 : 11);
    linha("VALOR_ABERTO", true, nacional && estrangeira ? 20 : 15.5);
    // Each caption is assigned in both cases, so a text taken from the tab for one title does not
    // stay for the next.
    if (auto* l = r.find<report::Label>(QStringLiteral("ppLabel_VALOR_LIQUIDADO_N")))
        l->caption = estrangeira ? QStringLiteral("Liquidado R$") : Label_Liquidado_N->Caption();
    if (auto* l = r.find<report::Label>(QStringLiteral("ppLabel_VALOR_LIQUIDADO1_E")))
        l->caption = nacional ? QStringLiteral("Liquidado U$") : Label_Liquidado1_E->Caption();
    // Set on each print because the report object is kept, and a device chosen during an earlier
    // run could otherwise remain.
    r.device = report::Device::Screen;
    ExecutaPreview(r);
}
