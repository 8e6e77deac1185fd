// The Conversão and Títulos de Adiantamento tabs of the payable-title detail: the conversion that
// produced or consumed the title, with the title drawn navy bold in its group, and the advance
// titles that paid it.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Builds and fills two tabs of the title detail: the conversion a title took part in, with its
// origin and destination titles, and the advances used to pay it. criaConversaoAdiantamento
// creates the queries, sources and grids and must run first; abreConversaoAdiantamento then
// reloads them for each title shown and hides a tab that has nothing to show. The AfterOpen
// handlers set the number formats on each opening. The quoted column names in the SQL are also the
// field names used by the grids and texts, so both sides must change together.
QString sqlConversao(const char* lado, const char* valor, bool agrupa) {
    return QStringLiteral(
               "SELECT /*PRG #4044*/ %3 A.SEQUENCIAL_TITULO_PAGAR \"Chave\", F.RAZAO_SOCIAL \"Fornecedor\", A.DATA_EMISSAO \"Emissão\",\n"
               "       A.DATA_VENCIMENTO \"Vencimento\", %2 \"Valor\", A.CODIGO_EMPRESA_LOCAL \"Local\", A.CODIGO_EMPRESA \"Empresa\",\n"
               "       A.NUMERO_TITULO \"Número Título\", C.SEQUENCIAL_CONVERSAO \"Conversão\", C.DATA \"Data\", E.CODIGO_ESPECIE \"Esp\"\n"
               "  FROM PALUN_FIN.ITEM_CONVERSAO_PAGAR B\n"
               " INNER JOIN PALUN_FIN.CONVERSAO_TITULO_PAGAR C ON C.SEQUENCIAL_CONVERSAO = B.SEQUENCIAL_CONVERSAO\n"
               " INNER JOIN PALUN_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = B.%1 AND A.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
               " INNER JOIN PALUN_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = A.SEQUENCIAL_ESPECIE_TITULO\n"
               "  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR\n"
               " WHERE C.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO\n"
               " ORDER BY A.SEQUENCIAL_TITULO_PAGAR")
        .arg(QLatin1String(lado), QLatin1String(valor), agrupa ? QStringLiteral("DISTINCT") : QString());
}

// SUM with an empty OVER repeats the grand total on each row: payments of 100 and 50 give
// TOTAL_PAGO 150 on both. The total below the grid can therefore be read from whichever row is
// current.
const QString kAdiantamentos = QStringLiteral(
    "SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.VALOR, T.DATA_BAIXA, T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL,\n"
    "       P.VALOR_PAGO, SUM(P.VALOR_PAGO) OVER () TOTAL_PAGO\n"
    "  FROM PALUN_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
    " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
    "  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
    " ORDER BY T.SEQUENCIAL_TITULO_PAGAR");

}  // namespace

void TF_Titulo_Pagar_Detalhe::criaConversaoAdiantamento() {
    // Creates a query together with its data source, whose name swaps the first two characters for
    // DS_: Q_ConversaoOrigem gets DS_ConversaoOrigem.
    auto consulta = [this](const char* nome, const QString& sql) {
        db::Query* q = novaConsulta(QLatin1String(nome), sql);
        novaFonte(QStringLiteral("DS_") + QLatin1String(nome).mid(2), q);
        return q;
    };
    // The origin side shows B.VALOR, the amount of the conversion item, which may differ from the
    // title's own value. Without DISTINCT, each item keeps its row.
    Q_ConversaoOrigem = consulta("Q_ConversaoOrigem", sqlConversao("SEQUENCIAL_TITULO_ORIGEM", "B.VALOR", false));
    // The source just created is the last in fontes_, so it has to be fetched before the next call
    // to consulta adds another.
    db::DataSource* dsOrigem = fontes_.back().get();
    // A destination title can appear in several items: three origins turned into one title give
    // three item rows. DISTINCT with the title's own A.VALOR brings them down to one; the item's
    // value here could keep them apart.
    Q_ConversaoDestino = consulta("Q_ConversaoDestino", sqlConversao("SEQUENCIAL_TITULO_DESTINO", "A.VALOR", true));
    db::DataSource* dsDestino = fontes_.back().get();
    Q_ConversaoOrigem->AfterOpen = [this](db::DataSet& d) { Q_ConversaoOrigemAfterOpen(d); };
    Q_ConversaoDestino->AfterOpen = [this](db::DataSet& d) { Q_ConversaoDestinoAfterOpen(d); };

    auto* conversao = new QVBoxLayout(tbs_Conversao);
    auto* cabecalho = new QHBoxLayout;
    auto texto = [this](const char* nome, db::DataSource* ds, const char* campo) {
        auto* t = new ui::DBText(tbs_Conversao, QLatin1String(nome));
        t->setDataSource(ds);
        t->setDataField(QString::fromUtf8(campo));
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
        return t;
    };
    // The header reads the destination query, so its value is that of the current destination row
    // and follows the cursor when there are several.
    DBTextConversao = texto("DBTextConversao", dsDestino, "Conversão");
    DBTextDataConversao = texto("DBTextDataConversao", dsDestino, "Data");
    DBTextValorConversao = texto("DBTextValorConversao", dsDestino, "Valor");
    for (auto [rotulo, valor] : {std::pair{"Conversão", DBTextConversao}, std::pair{"Data", DBTextDataConversao},
                                 std::pair{"Valor", DBTextValorConversao}}) {
        cabecalho->addWidget(new ui::Label(tbs_Conversao, {}, QString::fromUtf8(rotulo)));
        cabecalho->addWidget(valor);
    }
    cabecalho->addStretch(1);
    conversao->addLayout(cabecalho);
    auto grade = [this, conversao](const char* nome, const char* titulo, db::DataSource* ds) {
        auto* grupo = new ui::GroupBox(tbs_Conversao, QLatin1String(nome) + QStringLiteral("_Grupo"));
        grupo->setTitle(QLatin1String(titulo));
        auto* g = new ui::DBGrid(grupo, QLatin1String(nome));
        g->setDataSource(ds);
        g->setReadOnly(true);
        for (const char* c : {"Local", "Empresa", "Chave", "Esp", "Número Título", "Emissão", "Vencimento", "Valor"})
            g->addColumn(QString::fromUtf8(c), QString::fromUtf8(c), 90);
        // The title being shown stands out in whichever group holds it.
        g->OnGetCellStyle = [this, g](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& estilo) {
            // A group row holds no title, so there is no key to compare.
            if (row.isGroup()) return;
            db::DataSet* d = g->dataSet();
            // The current row of the focused grid gets white text, for contrast with the
            // selection, and returns before the navy rule. Once the grid loses focus, the row is
            // judged like the others.
            if (g->hasFocus() && d && d->Active() && row.bookmark() == d->GetBookmark()) {
                estilo.fontColor = ui::clWhite;
                return;
            }
            // MainTable is tested first because campo reads its row; without it no title is marked
            // as the one shown.
            const bool proprio = MainTable && row.value(QStringLiteral("Chave")).toDouble() == campo("SEQUENCIAL_TITULO_PAGAR").AsFloat();
            estilo.fontColor = proprio ? ui::clNavy : ui::clBlack;
            estilo.fontStyle = proprio ? ui::TFontStyles(ui::fsBold) : ui::TFontStyles(0);
        };
        auto* l = new QVBoxLayout(grupo);
        l->addWidget(g);
        conversao->addWidget(grupo, 1);
        return g;
    };
    dbg_Origem = grade("dbg_Origem", "Origem", dsOrigem);
    dbg_Destino = grade("dbg_Destino", "Destino", dsDestino);

    Q_TitulosAdiantamento = consulta("Q_TitulosAdiantamento", kAdiantamentos);
    db::DataSource* dsAdiantamento = fontes_.back().get();
    Q_TitulosAdiantamento->AfterOpen = [this](db::DataSet& d) { Q_TitulosAdiantamentoAfterOpen(d); };
    DBGrid7 = new ui::DBGrid(tabTitulosAdiantamento, QStringLiteral("DBGrid7"));
    DBGrid7->setDataSource(dsAdiantamento);
    DBGrid7->setReadOnly(true);
    const std::pair<const char*, const char*> colunas[] = {{"SEQUENCIAL_TITULO_PAGAR", "Chave"}, {"NUMERO_TITULO", "Número Título"},
                                                           {"VALOR", "Valor Título"},          {"DATA_BAIXA", "Data Baixa"},
                                                           {"RAZAO_SOCIAL", "Fornecedor"},     {"VALOR_PAGO", "Valor Pago"}};
    for (const auto& [c, t] : colunas) DBGrid7->addColumn(QLatin1String(c), QString::fromUtf8(t), 100);
    DBTextTotalPago = new ui::DBText(tabTitulosAdiantamento, QStringLiteral("DBTextTotalPago"));
    DBTextTotalPago->setDataSource(dsAdiantamento);
    DBTextTotalPago->setDataField(QStringLiteral("TOTAL_PAGO"));
    DBTextTotalPago->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* adiantamento = new QVBoxLayout(tabTitulosAdiantamento);
    adiantamento->addWidget(DBGrid7, 1);
    auto* total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(new ui::Label(tabTitulosAdiantamento, {}, QStringLiteral("Total Pago")));
    total->addWidget(DBTextTotalPago);
    adiantamento->addLayout(total);
}

// Reloads both tabs for the title with this key. The queries are opened before the tabs are shown
// or hidden, since the advance tab depends on what its query returned.
void TF_Titulo_Pagar_Detalhe::abreConversaoAdiantamento(double chave) {
    // The title may be an origin in one conversion and a destination in another; MAX picks the
    // highest number, so with 12 and 40 the tab shows 40. With no conversion at all, MAX gives
    // null rather than no row.
    const db::Variant conversao = db::selectValue(
        MainTable->database().connection(),
        QStringLiteral("SELECT /*PRG #4044*/ MAX(SEQUENCIAL_CONVERSAO) FROM PALUN_FIN.ITEM_CONVERSAO_PAGAR\n"
                       " WHERE SEQUENCIAL_TITULO_ORIGEM = :1 OR SEQUENCIAL_TITULO_DESTINO = :1"),
        {chave});
    // The queries run even for a null conversion: an equality with null matches nothing, so both
    // grids open empty instead of keeping the previous title's rows.
    for (db::Query* q : {Q_ConversaoOrigem, Q_ConversaoDestino}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).setValue(conversao);
        q->Open();
    }
    tbs_Conversao->setTabVisible(!core::VarIsNull(conversao));
    Q_TitulosAdiantamento->Close();
    Q_TitulosAdiantamento->ParamByName(QStringLiteral("sequencial_titulo_pagar")).setAsFloat(chave);
    Q_TitulosAdiantamento->Open();
    tabTitulosAdiantamento->setTabVisible(!Q_TitulosAdiantamento->IsEmpty());
}

// The format belongs to the field, which is looked up on the opened query, hence a handler after
// the opening. 1234.5 is shown with a thousands separator and two decimals, and a negative value
// with a minus in front.
void TF_Titulo_Pagar_Detalhe::Q_ConversaoOrigemAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("Valor")).setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
}

void TF_Titulo_Pagar_Detalhe::Q_ConversaoDestinoAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("Valor")).setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
}

// TOTAL_PAGO is formatted along with the two grid values because the total text below the grid
// reads that field.
void TF_Titulo_Pagar_Detalhe::Q_TitulosAdiantamentoAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
}
