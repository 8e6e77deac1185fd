// The history of one purchase-order item: the invoices that delivered it.
#include "entry/U_Nota_Entrada_Detalhe_OC_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "frame/U_Consultas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QVBoxLayout>

// Two halves are fed separately here: the bound texts on top read whatever data source LigaDados
// is given, while the grid below shows a query that the form holds itself and AbreNotas runs. The
// constructor connects no source to the panel, so a caller has to make both calls, and for the
// same order item, or the two halves disagree. DBText3 is a plain label outside both paths and
// gets its caption from outside.
TF_Nota_Entrada_Detalhe_OC_Novo* F_Nota_Entrada_Detalhe_OC_Novo = nullptr;

namespace {

// linha is a row of the layout, with row 0 kept for the material. coluna counts pairs of caption
// and value, not single layout columns.
struct Valor {
    const char *titulo, *campo;
    int linha, coluna;
};

// The order item's panel: values at the left and in the middle, quantities at the right.
const Valor kValores[] = {
    {"Ano / Ordem Compra", "ANO_NUMERO_ORDEM_COMPRA", 1, 0}, {"Valor Unitário", "VALOR_UNITARIO", 2, 0},
    {"Impostos", "VALOR_IMPOSTOS", 3, 0},                     {"Frete", "FRETE", 4, 0},
    {"Acréscimos", "ACRESCIMO_VALOR", 1, 1},                  {"Descontos", "DESCONTO_VALOR", 2, 1},
    {"Valor Total", "VALOR_TOTAL", 3, 1},                     {"Quantidade Comprada", "QUANTIDADE", 1, 2},
    {"Quantidade Recebida", "QUANTIDADE_RECEBIDA", 2, 2},     {"Saldo", "QUANTIDADE_SALDO", 3, 2},
};

}  // namespace

TF_Nota_Entrada_Detalhe_OC_Novo::TF_Nota_Entrada_Detalhe_OC_Novo(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_Nota_Entrada_Detalhe_OC_Novo")) {
    setCaption(QStringLiteral("Notas de Entrada vinculadas ao Item da Ordem de Compra"));
    B_Novo->hide();
    B_Grava->hide();

    pnTopo = new ui::Panel(this, QStringLiteral("pnTopo"));
    pnTopo->setBevelOuter(ui::bvNone);
    auto* lt = new QGridLayout(pnTopo);
    lt->setContentsMargins(6, 4, 6, 4);
    lt->setHorizontalSpacing(8);
    lt->setVerticalSpacing(3);
    auto titulo = [this](const char* texto) {
        auto* l = new ui::Label(pnTopo, {}, QString::fromUtf8(texto));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lt->addWidget(titulo("Material"), 0, 0);
    DBText3 = new ui::Label(pnTopo, QStringLiteral("DBText3"));
    DBText3->setFontStyle(ui::TFontStyles(ui::fsBold));
    lt->addWidget(DBText3, 0, 1, 1, 5);
    // Each pair takes two layout columns, the caption in 2 * coluna and the value right after it.
    // "Quantidade Recebida" has linha 2 and coluna 2, so its caption goes to row 2, column 4, and
    // its value to column 5.
    for (const Valor& v : kValores) {
        lt->addWidget(titulo(v.titulo), v.linha, 2 * v.coluna);
        auto* t = new ui::DBText(pnTopo, QStringLiteral("DBText_") + QLatin1String(v.campo));
        t->setDataField(QLatin1String(v.campo));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setMinimumWidth(120);
        t->setFontStyle(ui::TFontStyles(ui::fsBold));
        lt->addWidget(t, v.linha, 2 * v.coluna + 1);
        Valores.push_back(t);
    }
    // Column 6 holds no widget. It takes the spare width, so the three pairs stay together at the
    // left when the window grows.
    lt->setColumnStretch(6, 1);
    Corpo->addWidget(pnTopo);

    Q_Notas = consultas::Cria(q_notas_, QStringLiteral("Q_Notas"), ordens_compra::SQLNotasItemOrdem());
    ds_notas_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Notas"), Q_Notas);
    DS_Notas = ds_notas_.get();

    gbNotas = new ui::GroupBox(this, QStringLiteral("gbNotas"), QStringLiteral(" Notas de Entrada "));
    auto* lg = new QVBoxLayout(gbNotas);
    lg->setContentsMargins(4, 4, 4, 4);
    view_HistoricoOC = new ui::DBGrid(gbNotas, QStringLiteral("view_HistoricoOC"));
    view_HistoricoOC->setReadOnly(true);
    view_HistoricoOC->setDataSource(DS_Notas);
    // The unit price and the total show two decimals and the quantity four. The other columns pass
    // nullptr and get no format of their own.
    AdicionaColunasItemOrdem(*view_HistoricoOC,
                             {{"CODIGO_MODELO_DOCUMENTO", "Mod.", 40, nullptr}, {"ESPECIE", "Esp.", 40, nullptr},
                              {"SERIE", "Série", 40, nullptr}, {"DOCUMENTO", "Documento", 75, nullptr},
                              {"DATA_EMISSAO", "Emissão", 80, nullptr}, {"DATA_ENTRADA", "Entrada", 80, nullptr},
                              {"DESCRICAO_SITUACAO", "Situação", 95, nullptr}, {"REMETENTE", "Remetente", 70, nullptr},
                              {"RAZAO_SOCIAL", "Razão Social", 170, nullptr}, {"QUANTIDADE", "Quantidade", 85, ",0.0000"},
                              {"CODIGO_UNIDADE_MEDIDA", "Unid.", 40, nullptr}, {"VALOR_UNITARIO", "Unitário", 85, ",0.00"},
                              {"VALOR_TOTAL", "Valor Total", 95, ",0.00"}});
    // The columns must have been added before this, as they are looked up by field name. The
    // footer gets its own format, the same as the column's. The unit price has no sum, since
    // adding prices would mean nothing.
    view_HistoricoOC->columnByField(QStringLiteral("QUANTIDADE"))->setSummary(ui::SummaryKind::Sum, QStringLiteral(",0.0000"));
    view_HistoricoOC->columnByField(QStringLiteral("VALOR_TOTAL"))->setSummary(ui::SummaryKind::Sum, QStringLiteral(",0.00"));
    lg->addWidget(view_HistoricoOC, 1);
    Corpo->addWidget(gbNotas, 1);
    FirstTabField = view_HistoricoOC;
    resize(1060, 420);
}

// Members are destroyed before the base class deletes the child widgets, so the grid would outlive
// ds_notas_. Both kinds of control are therefore disconnected while their sources still exist.
TF_Nota_Entrada_Detalhe_OC_Novo::~TF_Nota_Entrada_Detalhe_OC_Novo() {
    LigaDados(nullptr);
    view_HistoricoOC->setDataSource(nullptr);
    // Destroying another instance must not clear the pointer to the one in use.
    if (F_Nota_Entrada_Detalhe_OC_Novo == this) F_Nota_Entrada_Detalhe_OC_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_OC_Novo::LigaDados(db::DataSource* fonte) {
    for (ui::DBText* t : Valores) t->setDataSource(fonte);
}

// Finds a value's control by its field name, ignoring case. A field that is not on the panel gives
// nullptr, so the caller has to test the result.
ui::DBText* TF_Nota_Entrada_Detalhe_OC_Novo::DBTextValor(const QString& Campo) const {
    for (ui::DBText* t : Valores)
        if (t->DataField().compare(Campo, Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

void TF_Nota_Entrada_Detalhe_OC_Novo::AbreNotas(const core::Variant& Ano, const core::Variant& Numero, const core::Variant& Material) {
    // The query is closed before its key changes, so that Open fetches the rows of the new order
    // item and not those of the previous one.
    Q_Notas->Close();
    Q_Notas->ParamByName(QStringLiteral("ANO_ORDEM_COMPRA")).setValue(Ano);
    Q_Notas->ParamByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).setValue(Numero);
    Q_Notas->ParamByName(QStringLiteral("CODIGO_MATERIAL")).setValue(Material);
    Q_Notas->Open();
}
