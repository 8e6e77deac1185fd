// The Nota Entrada tab of the payable-title detail: the purchase invoices the title pays (its own,
// those of its due-date rows and those of the cattle settlements it is a payment form of), with
// their due-date list and attachments. For an advance the tab is "Compensação" and also shows the
// titles settled with the advance and what is left of it.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The invoice columns every branch gives; %1 is VALOR_PAGO, %2 ADIANTAMENTO, %3 ORDEM_COMPRA.
QString colunasNota(const char* pago, const char* adiantamento, const char* ordem) {
    // The branches are joined by UNION, which matches columns by position, so they all take this
    // one list of eleven columns. SEQUENCIAL_NOTA_ENTRADA has no grid column, but the due-date and
    // attachment buttons read it from the current row.
    return QStringLiteral(
               "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,\n"
               "       C.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || C.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL,\n"
               "       %1 VALOR_PAGO, %2 ADIANTAMENTO, %3 ORDEM_COMPRA\n")
        .arg(QLatin1String(pago), QLatin1String(adiantamento), QLatin1String(ordem));
}

// The list of purchase orders is cut to 250 characters, and an invoice without one shows '0'
// instead of an empty cell.
const char* const kOrdemCompra =
    "NVL(SUBSTR(PALUN_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA), 1, 250), '0')";
// A left join, so an invoice without a category still appears. Its DESC_CATEGORIA is then just ' -
// ', as Oracle treats null as empty text when concatenating.
const char* const kCategoria =
    "  LEFT JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n";
// Added to the first two branches only. A title that is a payment form of a cattle settlement gets
// its invoices from the third branch alone, so the same invoice is not listed again with other
// values for paid and advance.
const char* const kSemAcerto =
    "   AND NOT EXISTS (SELECT 1 FROM PALUN_PEC.ACERTO_FORMA_PAGAMENTO F WHERE F.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)\n";

// Builds the invoice query from three branches that do not overlap: the first takes an invoice
// with no due-date rows, the second needs such a row, and kSemAcerto keeps both away from
// settlement titles. In the first, an advance of 500 shows 500 under ADIANTAMENTO while no
// due-date row names the title, and 0 once one does. The title key is the only parameter, and
// Q_NotaEntradaBeforeOpen fills it.
QString sqlNotaEntrada() {
    // Own invoice, when it has no due-date rows; the title's value is an advance not yet spread.
    const QString propria =
        colunasNota("N.VALOR_TOTAL",
                    "CASE WHEN T.ORIGEM = 'A' AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA V\n"
                    "       WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) THEN T.VALOR ELSE 0 END",
                    kOrdemCompra)
        + QStringLiteral("  FROM PALUN_FIN.TITULO_PAGAR T\n"
                         " INNER JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n")
        + QLatin1String(kCategoria)
        + QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
                         "   AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n")
        + QLatin1String(kSemAcerto);
    // The due-date rows that name the title, each with its paid value.
    const QString vencimentos =
        colunasNota("V.VALOR_PAGO",
                    "NVL((SELECT SUM(V2.VALOR_PAGO) FROM PALUN_MAT.VENCIMENTOS_NOTA V2\n"
                    "      INNER JOIN PALUN_FIN.TITULO_PAGAR T2 ON T2.SEQUENCIAL_TITULO_PAGAR = V2.SEQUENCIAL_TITULO_PAGAR\n"
                    "      WHERE V2.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND T2.ORIGEM = 'A'), 0)",
                    kOrdemCompra)
        + QStringLiteral("  FROM PALUN_MAT.VENCIMENTOS_NOTA V\n"
                         " INNER JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n")
        + QLatin1String(kCategoria) + QStringLiteral(" WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n")
        + QLatin1String(kSemAcerto);
    // Every invoice of the cattle settlements the title is a payment form of; the settlement's
    // advance once per invoice row.
    const QString acerto =
        colunasNota("N.VALOR_TOTAL", "NVL(A.VALOR_ADIANTAMENTO, 0)", "A.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(A.DATA, 'DD/MM/YYYY')")
        + QStringLiteral("  FROM PALUN_PEC.ACERTO_FORMA_PAGAMENTO F\n"
                         " INNER JOIN PALUN_PEC.ACERTO A ON A.ID_ACERTO = F.ID_ACERTO\n"
                         " INNER JOIN PALUN_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO\n"
                         " INNER JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA\n")
        + QLatin1String(kCategoria) + QStringLiteral(" WHERE F.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n");
    // The outer SELECT lets the sort apply to the joined result by column name, whichever branch a
    // row came from.
    return QStringLiteral("SELECT /*PRG #4044*/ * FROM (\n") + propria + QStringLiteral("UNION\n") + vencimentos
           + QStringLiteral("UNION\n") + acerto + QStringLiteral(") ORDER BY DATA_ENTRADA, NOTA_ENTRADA");
}

// CHAVE is the key of the advance, and each row is a title settled with it. The left joins keep a
// payment in the list, and in the sum of its grid, even when its supplier or title row is not
// found.
const QString kTipoBaixa = QStringLiteral(
    "SELECT /*PRG #4044*/ P.*, F.RAZAO_SOCIAL, T.NUMERO_TITULO, T.DATA_BAIXA\n"
    "  FROM PALUN_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
    "  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = P.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"
    " ORDER BY P.SEQUENCIAL_TITULO_PAGAR");

// The conditions every branch but the settled titles asks of the advance title T; %1 is its cost
// row condition.
QString condicoesAdiantamento(const char* custo) {
    // The related tables are tested with EXISTS instead of being joined, because an advance with
    // several cost rows would otherwise repeat each amount and inflate the sums in sqlTotal. NVL
    // lets a title with no approval status pass, since a null compared with 'R' would drop the
    // row. The argument lands right after the alias CT, so it must be empty or start with a space
    // and a join.
    return QStringLiteral(
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
               "   AND EXISTS (SELECT 1 FROM PALUN_MAT.FORNECEDOR FO WHERE FO.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR)\n"
               "   AND EXISTS (SELECT 1 FROM PALUN_FIS.EMPRESA EM WHERE EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA)\n"
               "   AND EXISTS (SELECT 1 FROM PALUN_FIN.CUSTO_TITULO_PAGAR CT%1 WHERE CT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
               "   AND NOT EXISTS (SELECT 1 FROM PALUN_VEN.ADIANTAMENTO_VIAGEM AV\n"
               "                    WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR)\n")
        .arg(QLatin1String(custo));
}

// Each branch gives one kind of offset in the same four columns, with 0 or NULL for the kind it
// does not cover, so that the outer query can simply add them up. CHAVE, the key of the advance,
// is the only parameter.
QString sqlTotal() {
    // This form asks for a cost row whose EMPENHO exists. The occurrence branch passes an empty
    // argument instead and accepts a cost row without that join.
    const QString usuais = condicoesAdiantamento(" INNER JOIN PALUN_GER.EMPENHO G ON G.CODIGO_EMPENHO = CT.CODIGO_EMPENHO");
    // Some branches depend on each other. For an advance of 1000 with 300 in due-date rows, the
    // second gives 300 and the occurrence branch the remaining 700. The single-invoice branch is
    // barred once due-date rows exist, or the invoice would count twice; it gives at most the
    // advance, so an invoice of 800 counts 800 and one of 1500 counts 1000. The last branch
    // offsets nothing: it supplies a row for an advance not yet used, without which no totals
    // would show.
    const QString parte[] = {
        QStringLiteral("SELECT /* TITULOS RESARCIDOS */ AF.VALOR VALOR_ADIANTAMENTO, 0 COMPENSADO,\n"
                       "       R.VALOR - PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER, SYSDATE) RESARCIDO,\n"
                       "       R.VALOR VALOR_DOC\n"
                       "  FROM PALUN_FIN.TITULO_PAGAR T\n"
                       " INNER JOIN PALUN_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR\n"
                       " INNER JOIN PALUN_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
                       " INNER JOIN PALUN_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n")
            + usuais,
        QStringLiteral("SELECT /* COMPENSADOS */ T.VALOR VALOR_ADIANTAMENTO, V.VALOR_PAGO COMPENSADO, 0 RESARCIDO, N.VALOR_TOTAL VALOR_DOC\n"
                       "  FROM PALUN_FIN.TITULO_PAGAR T\n"
                       " INNER JOIN PALUN_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                       " INNER JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n")
            + usuais,
        QStringLiteral("SELECT /* COMPENSADO COM OCORRENCIA */ T.VALOR VALOR_ADIANTAMENTO,\n"
                       "       T.VALOR - NVL((SELECT SUM(V.VALOR_PAGO) FROM PALUN_MAT.VENCIMENTOS_NOTA V\n"
                       "                       WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) COMPENSADO,\n"
                       "       0 RESARCIDO, T.VALOR VALOR_DOC\n"
                       "  FROM PALUN_FIN.TITULO_PAGAR T\n"
                       " INNER JOIN PALUN_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                       " INNER JOIN PALUN_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
                       "       AND PA.OCORRENCIA_ADIANTAMENTO = H.ID_OCORRENCIA_PAGAR\n")
            + condicoesAdiantamento(""),
        QStringLiteral("SELECT /* COMPENSADOS COM UMA NOTA */ T.VALOR VALOR_ADIANTAMENTO, LEAST(N.VALOR_TOTAL, T.VALOR) COMPENSADO,\n"
                       "       0 RESARCIDO, N.VALOR_TOTAL VALOR_DOC\n"
                       "  FROM PALUN_FIN.TITULO_PAGAR T\n"
                       " INNER JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n")
            + usuais
            + QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"),
        QStringLiteral("SELECT /* COMPENSADOS TIPO BAIXA */ T.VALOR VALOR_ADIANTAMENTO, P.VALOR_PAGO COMPENSADO, 0 RESARCIDO,\n"
                       "       P.VALOR_PAGO VALOR_DOC\n"
                       "  FROM PALUN_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
                       " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
                       " WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"),
        QStringLiteral("SELECT T.VALOR VALOR_ADIANTAMENTO, NULL COMPENSADO, NULL RESARCIDO, T.VALOR VALOR_DOC\n"
                       "  FROM PALUN_FIN.TITULO_PAGAR T\n")
            + usuais
            + QStringLiteral("   AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL\n"
                             "   AND NOT EXISTS (SELECT 1 FROM PALUN_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
                             "                    WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR)\n"),
    };
    // Every offset row counts, two equal ones too.
    QString partes;
    // Each part ends in a line break, so UNION ALL starts on its own line; the first part gets no
    // keyword before it.
    for (const QString& p : parte) partes += (partes.isEmpty() ? QString() : QStringLiteral("UNION ALL\n")) + p;
    // Rows with the same advance value fall into one group. An advance of 1000 with offsets of 300
    // and 200 and a refund of 100 gives T_COMPENSADO 500, T_RESARCIDO 100 and SALDO 400. NVL turns
    // the NULLs of the last branch into 0, so an unused advance keeps a SALDO of 1000.
    return QStringLiteral("SELECT /*PRG #4044*/ VALOR_ADIANTAMENTO, SUM(NVL(COMPENSADO, 0)) T_COMPENSADO, SUM(NVL(RESARCIDO, 0)) T_RESARCIDO,\n"
                          "       VALOR_ADIANTAMENTO - (SUM(NVL(COMPENSADO, 0)) + SUM(NVL(RESARCIDO, 0))) SALDO\n"
                          "  FROM (\n")
           + partes + QStringLiteral(") GROUP BY VALOR_ADIANTAMENTO");
}

}  // namespace

// Builds the queries first, then their data sources, then the controls bound to them, and expects
// TabSheet6 to exist already. No query is opened here.
void TF_Titulo_Pagar_Detalhe::criaNotaEntrada() {
    Q_NotaEntrada = novaConsulta(QStringLiteral("Q_NotaEntrada"), sqlNotaEntrada());
    DS_NotaEntrada = novaFonte(QStringLiteral("DS_NotaEntrada"), Q_NotaEntrada);
    // These handlers reach controls created further down, such as B_AnexosNotaEntrada, so the
    // query must not be opened before this method has finished.
    Q_NotaEntrada->BeforeOpen = [this](db::DataSet& d) { Q_NotaEntradaBeforeOpen(d); };
    Q_NotaEntrada->AfterOpen = [this](db::DataSet& d) { Q_NotaEntradaAfterOpen(d); };
    Q_NotaEntrada->AfterScroll = [this](db::DataSet& d) { Q_NotaEntradaAfterScroll(d); };
    // Q_TipoBaixa and Q_Total get no BeforeOpen here, unlike Q_NotaEntrada, so their CHAVE has to
    // be set before they are opened.
    Q_TipoBaixa = novaConsulta(QStringLiteral("Q_TipoBaixa"), kTipoBaixa);
    DS_TipoBaixa = novaFonte(QStringLiteral("DS_TipoBaixa"), Q_TipoBaixa);
    Q_TipoBaixa->AfterOpen = [this](db::DataSet& d) { Q_TipoBaixaAfterOpen(d); };
    Q_Total = novaConsulta(QStringLiteral("Q_Total"), sqlTotal());
    DS_Total = novaFonte(QStringLiteral("DS_Total"), Q_Total);
    Q_Total->AfterOpen = [this](db::DataSet& d) { Q_TotalAfterOpen(d); };

    const QString somaPago = QStringLiteral(",0.00;,0.00;,0.00");
    gbNotaEntrada = new ui::GroupBox(TabSheet6, QStringLiteral("gbNotaEntrada"));
    gbNotaEntrada->setTitle(QStringLiteral("Nota Entrada"));
    cxGridDBTableView2 = new ui::DBGrid(gbNotaEntrada, QStringLiteral("cxGridDBTableView2"));
    cxGridDBTableView2->setDataSource(DS_NotaEntrada);
    cxGridDBTableView2->setReadOnly(true);
    const std::pair<const char*, const char*> notas[] = {
        {"NOTA_ENTRADA", "Nota Entrada"}, {"ESPECIE", "Espécie"},         {"SERIE", "Série"},
        {"DATA_ENTRADA", "Data Entrada"}, {"DATA_EMISSAO", "Data Emissão"}, {"DESC_CATEGORIA", "Categoria"},
        {"VALOR_TOTAL", "Valor Total"},   {"VALOR_PAGO", "Valor Pago"},     {"ADIANTAMENTO", "Valor Adiantamento"},
        {"ORDEM_COMPRA", "Ordem Compra"}};
    // Field names are plain ASCII, but captions such as "Espécie" hold accents and must be read as
    // UTF-8 to show correctly.
    for (const auto& [c, t] : notas) cxGridDBTableView2->addColumn(QLatin1String(c), QString::fromUtf8(t), 90);
    cxGridDBTableView2->columnByField(QStringLiteral("VALOR_PAGO"))->setSummary(ui::SummaryKind::Sum, somaPago);
    cxGridDBTableView2->OnDblClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    auto* menu = new ui::PopupMenu(cxGridDBTableView2, QStringLiteral("PopupMenu5"));
    Vencimentos1 = new ui::MenuItem(menu, QStringLiteral("Vencimentos1"), QStringLiteral("&Vencimentos"), QKeySequence(Qt::ALT | Qt::Key_V));
    Vencimentos1->OnClick = [this](QObject* s) { Vencimentos1Click(s); };
    cxGridDBTableView2->setPopupMenu(menu);
    SpeedButton6 = new ui::SpeedButton(gbNotaEntrada, QStringLiteral("SpeedButton6"), QStringLiteral("&Vencimentos"));
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    B_AnexosNotaEntrada = new ui::SpeedButton(gbNotaEntrada, QStringLiteral("B_AnexosNotaEntrada"), QStringLiteral(" &Anexos"));
    B_AnexosNotaEntrada->OnClick = [this](QObject* s) { B_AnexosNotaEntradaClick(s); };
    // Stays disabled until Q_NotaEntradaAfterScroll finds an invoice row, because the click
    // handler reads the key of the current row.
    B_AnexosNotaEntrada->setEnabled(false);
    auto* nota = new QHBoxLayout(gbNotaEntrada);
    nota->addWidget(cxGridDBTableView2, 1);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(SpeedButton6);
    botoes->addWidget(B_AnexosNotaEntrada);
    botoes->addStretch(1);
    nota->addLayout(botoes);

    gbTipoBaixa = new ui::GroupBox(TabSheet6, QStringLiteral("gbTipoBaixa"));
    gbTipoBaixa->setTitle(QStringLiteral("Tipo Baixa"));
    cxGridDBTableView1 = new ui::DBGrid(gbTipoBaixa, QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setDataSource(DS_TipoBaixa);
    cxGridDBTableView1->setReadOnly(true);
    const std::pair<const char*, const char*> baixas[] = {{"SEQUENCIAL_TITULO_PAGAR", "Chave"}, {"NUMERO_TITULO", "Número"},
                                                          {"RAZAO_SOCIAL", "Fornecedor"},       {"DATA_BAIXA", "Data Baixa"},
                                                          {"VALOR_PAGO", "Valor Pago"}};
    // Only RAZAO_SOCIAL starts with 'R', so it alone gets the width of 260. Another field with
    // that initial would become wide as well.
    for (const auto& [c, t] : baixas) cxGridDBTableView1->addColumn(QLatin1String(c), QString::fromUtf8(t), c[0] == 'R' ? 260 : 100);
    cxGridDBTableView1->columnByField(QStringLiteral("VALOR_PAGO"))->setSummary(ui::SummaryKind::Sum, somaPago);
    cxGridDBTableView1->OnDblClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    (new QVBoxLayout(gbTipoBaixa))->addWidget(cxGridDBTableView1);

    p_Total = new ui::Panel(TabSheet6, QStringLiteral("p_Total"));
    auto* totais = new QHBoxLayout(p_Total);
    // Adds a caption and its bound text to the row of totals. The text is returned because the
    // form keeps each one, and Q_TotalAfterOpen needs them again to refresh their format.
    auto total = [this, totais](const char* nome, const char* rotulo, const char* campo) {
        auto* t = new ui::DBText(p_Total, QLatin1String(nome));
        t->setDataSource(DS_Total);
        t->setDataField(QLatin1String(campo));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
        t->setMinimumWidth(110);
        totais->addWidget(new ui::Label(p_Total, {}, QString::fromUtf8(rotulo)));
        totais->addWidget(t);
        return t;
    };
    // The last argument must be an alias from the outer SELECT of sqlTotal.
    DBTextValorTitulo = total("DBTextValorTitulo", "Valor Título", "VALOR_ADIANTAMENTO");
    DBTextCompensado = total("DBTextCompensado", "Compensado", "T_COMPENSADO");
    DBTextRessarcido = total("DBTextRessarcido", "Ressarcido", "T_RESARCIDO");
    DBTextSaldo = total("DBTextSaldo", "Saldo", "SALDO");
    totais->addStretch(1);

    auto* aba = new QVBoxLayout(TabSheet6);
    // Both groups stretch equally, but for an advance ajustaNotaEntrada fixes the height of the
    // first, which leaves the remaining space to gbTipoBaixa.
    aba->addWidget(gbNotaEntrada, 1);
    aba->addWidget(gbTipoBaixa, 1);
    aba->addWidget(p_Total);
    // Starts in the plain invoice layout; this call comes last because it touches the groups, the
    // panel and the tab created above.
    ajustaNotaEntrada(false);
}

// Switches the tab between its two layouts and can be called repeatedly in either direction.
void TF_Titulo_Pagar_Detalhe::ajustaNotaEntrada(bool adiantamento) {
    p_Total->setVisible(adiantamento);
    gbTipoBaixa->setVisible(adiantamento);
    // setFixedHeight sets both the minimum and the maximum height, so the way back has to reset
    // both; otherwise the invoice grid would stay at 132 pixels after an advance was shown.
    if (adiantamento) gbNotaEntrada->setFixedHeight(132);
    else gbNotaEntrada->setMinimumHeight(0), gbNotaEntrada->setMaximumHeight(QWIDGETSIZE_MAX);
    TabSheet6->setCaption(adiantamento ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
}

// Reads the key at each opening, so reopening the query is enough to follow another title. Without
// a MainTable the key is null, which equals nothing in SQL, and the list comes back empty.
void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaBeforeOpen(db::DataSet&) {
    Q_NotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
        .setValue(MainTable ? campo("SEQUENCIAL_TITULO_PAGAR").Value() : db::Variant());
}

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00"));
    // Called directly so that the attachments button is right after each opening, even if that
    // fires no scroll event.
    Q_NotaEntradaAfterScroll(d);
}

// Active is tested first, so a closed dataset is not asked whether it is empty; closed or empty,
// the button is disabled.
void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterScroll(db::DataSet& d) { B_AnexosNotaEntrada->setEnabled(d.Active() && !d.IsEmpty()); }

// Opens the due-date list of the current invoice. The button is not switched with the rows as the
// attachments button is, so the handler itself checks for an open, non-empty dataset and a key of
// at least 1.
void TF_Titulo_Pagar_Detalhe::SpeedButton6Click(QObject*) {
    db::DataSet* d = cxGridDBTableView2->dataSet();
    if (!d || !d->Active() || d->IsEmpty()) return;
    const double nota = d->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    if (nota < 1) return;
    F_Titulo_Pagar_Vencimentos_Notas_Entrada = ui::CreateForm<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>();
    // Owns the form from here on and frees it through ui::Free when the method ends, also when
    // ShowModal throws.
    std::unique_ptr<TF_Titulo_Pagar_Vencimentos_Notas_Entrada, void (*)(ui::Form*)> vencimentos(
        F_Titulo_Pagar_Vencimentos_Notas_Entrada, [](ui::Form* f) { ui::Free(f); });
    // The form has to know its invoice before it is shown, as ShowModal returns only once it is
    // closed.
    vencimentos->pb_Sequencial_Nota_Entrada = int(nota);
    vencimentos->ShowModal();
}

void TF_Titulo_Pagar_Detalhe::Vencimentos1Click(QObject*) {
    // The menu item and its shortcut go through the button's state, so they do nothing while the
    // button is disabled.
    if (SpeedButton6->isEnabled()) SpeedButton6Click(SpeedButton6);
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick(QObject*) {
    // This state stands in for a row check: the button is enabled only over an open, non-empty
    // Q_NotaEntrada, whose current row is read below.
    if (!B_AnexosNotaEntrada->isEnabled()) return;
    F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada = ui::CreateForm<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>();
    // Released also when its query fails.
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada, void (*)(ui::Form*)> anexos(
        F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada, [](ui::Form* f) { ui::Free(f); });
    // The query belongs to the form, so q is valid only while anexos holds it. It is closed before
    // the key changes, so that Open runs it for the chosen invoice.
    db::Query& q = *anexos->Q_NotaEntradaAnexos;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q.Open();
    // The query runs before the form is shown, so an invoice without attachments brings up just
    // the message and the form is freed unseen.
    if (!q.IsEmpty()) anexos->ShowModal();
    else ui::MessageDlg(QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."), ui::mtWarning, ui::mbOK);
}

void TF_Titulo_Pagar_Detalhe::Q_TipoBaixaAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("VALOR_PAGO")).setDisplayFormat(QStringLiteral(",0.00"));
}

// Sets the format on the fields once the query is open, then has the four texts bound again,
// because they may already show their values in the old format.
void TF_Titulo_Pagar_Detalhe::Q_TotalAfterOpen(db::DataSet&) {
    if (!Q_Total->Active()) return;
    for (const char* c : {"SALDO", "VALOR_ADIANTAMENTO", "T_RESARCIDO", "T_COMPENSADO"})
        Q_Total->FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    mostraDeNovo({DBTextValorTitulo, DBTextCompensado, DBTextRessarcido, DBTextSaldo}, DS_Total);
}

// The pointers are used without a null test, so the texts must have been created by
// criaNotaEntrada first. Each one ends up bound to fonte, whatever source it had before.
void TF_Titulo_Pagar_Detalhe::mostraDeNovo(std::initializer_list<ui::DBText*> textos, db::DataSource* fonte) {
    for (ui::DBText* t : textos) {
        t->setDataSource(nullptr);  // shown again in the new format
        t->setDataSource(fonte);
    }
}
