// The conference tab's physical reception: per material of the invoice what the invoice, the
// receptions, the return reports, the stock adjustments and the related invoices bring, with the
// components received for each material on a second level; and the weight check of a return
// before it is closed.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"

#include "entry/U_Consulta_Divergencia_Detalhe_Novo.h"

#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridLevel.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>
#include <QVBoxLayout>

namespace {

using consultas::Abre;

// Goods material -> the invoice's material it counts for: the material itself, or a component of
// its product; KG 1 when the invoice's item is in kilos (only then are weights summed).
const QString kMateriaisPai = QStringLiteral(
    "(SELECT IE.CODIGO_MATERIAL MATERIAL, IE.CODIGO_MATERIAL PAI,\n"
    " MAX(CASE WHEN UPPER(IE.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN 1 ELSE 0 END) KG\n"
    " FROM PALUN_MAT.ITEM_ENTRADA IE WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota GROUP BY IE.CODIGO_MATERIAL\n"
    " UNION SELECT PF.CODIGO_MATERIAL, PP.CODIGO_MATERIAL,\n"
    " MAX(CASE WHEN UPPER(IE.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN 1 ELSE 0 END)\n"
    " FROM PALUN_VEN.COMPOSICAO C, PALUN_VEN.PRODUTO PP, PALUN_VEN.PRODUTO PF, PALUN_MAT.ITEM_ENTRADA IE\n"
    " WHERE PP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_PAI AND PF.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO\n"
    " AND PP.CODIGO_MATERIAL = IE.CODIGO_MATERIAL AND PF.CODIGO_MATERIAL <> PP.CODIGO_MATERIAL\n"
    " AND IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota GROUP BY PF.CODIGO_MATERIAL, PP.CODIGO_MATERIAL) MP");

// The goods of each source: material, source, pieces, kilos.
const QString kFontes = QStringLiteral(
    "(SELECT PR.CODIGO_MATERIAL MATERIAL, 'RECEPCAO' K, NVL(I.QUANTIDADE,0) Q, NVL(I.PESO,0) P\n"
    " FROM PALUN_MAT.NOTA_ENTRADA N JOIN PALUN_VEN.RECEPCAO_PRODUTO R\n"
    " ON (R.ID_RECEPCAO_PRODUTO = N.ID_RECEPCAO_PRODUTO OR (R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE\n"
    " AND R.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR)))\n"
    " JOIN PALUN_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO\n"
    " JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota\n"
    " UNION ALL SELECT PR.CODIGO_MATERIAL, 'REFATURAMENTO', NVL(BI.QUANTIDADE,0), NVL(BI.PESO,0)\n"
    " FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B JOIN PALUN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI\n"
    " ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
    " JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO\n"
    " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota\n"
    " UNION ALL SELECT IC.CODIGO_MATERIAL, 'COMPLEMENTO',\n"
    " CASE WHEN UPPER(IC.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN NVL(IC.QUANTIDADE_UND,0) ELSE NVL(IC.QUANTIDADE,0) END,\n"
    " CASE WHEN UPPER(IC.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN NVL(IC.QUANTIDADE,0) ELSE 0 END\n"
    " FROM PALUN_MAT.NOTA_ENTRADA N JOIN PALUN_MAT.NOTA_ENTRADA NC ON NC.NOTA_COMPLEMENTO = N.NOTA_ENTRADA\n"
    " AND NC.SERIE_COMPLEMENTO = N.SERIE AND NC.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
    " AND NC.SEQUENCIAL_NOTA_ENTRADA <> N.SEQUENCIAL_NOTA_ENTRADA\n"
    " JOIN PALUN_MAT.ITEM_ENTRADA IC ON IC.SEQUENCIAL_NOTA_ENTRADA = NC.SEQUENCIAL_NOTA_ENTRADA\n"
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota\n"
    " UNION ALL SELECT PR.CODIGO_MATERIAL, 'DEVOLUCAO', NVL(S.QUANTIDADE,0), NVL(S.PESO,0)\n"
    " FROM PALUN_MAT.ENTRADA_NOTA_DEVOLUCAO E JOIN PALUN_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO\n"
    " JOIN PALUN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA\n"
    " JOIN PALUN_VEN.ITEM_SAIDA_PRODUTO S ON S.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
    " JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO\n"
    " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND NS.SITUACAO = 'I'\n"
    " UNION ALL SELECT PR.CODIGO_MATERIAL, 'SAIDA', NVL(S.QUANTIDADE,0), NVL(S.PESO,0)\n"
    " FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B JOIN PALUN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
    " JOIN PALUN_VEN.ITEM_SAIDA_PRODUTO S ON S.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
    " JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO\n"
    " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND NS.SITUACAO = 'I'\n"
    " UNION ALL SELECT A.CODIGO_MATERIAL, CASE WHEN A.TIPO_AJUSTE = 'S' THEN 'AJUSTE_SAIDA' ELSE 'AJUSTE_ENTRADA' END,\n"
    " NVL(A.QUANTIDADE,0), NVL(A.PESO,0) FROM PALUN_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A\n"
    " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND A.TIPO_AJUSTE IN ('E','S')) X");

// In the master's band order; the invoice's own pair is 0 for a component.
const char* const kFontesDetalhe[] = {"NOTA",        "RECEPCAO",    "REFATURAMENTO", "AJUSTE_ENTRADA",
                                      "AJUSTE_SAIDA", "SAIDA", "COMPLEMENTO", "DEVOLUCAO"};

// Turns the source rows of kFontes into columns, one pair of sums per name in kFontesDetalhe. A
// name there must equal the K text of its source, or its pair stays 0. A material that counts for
// two materials of the invoice appears under both.
QString consultaDetalhe() {
    QString somas;
    // Each name replaces every %1 of the template: RECEPCAO gives QTDE_RECEPCAO and PESO_RECEPCAO.
    // Pieces are summed always, kilos only where MP.KG is 1.
    for (const char* k : kFontesDetalhe)
        somas += QStringLiteral(",\n SUM(CASE WHEN X.K = '%1' THEN X.Q ELSE 0 END) QTDE_%1,"
                                " SUM(CASE WHEN X.K = '%1' AND MP.KG = 1 THEN X.P ELSE 0 END) PESO_%1")
                     .arg(QLatin1String(k));
    // Invoice items without a material have a null PAI and are left out. M.NOME has to be in the
    // GROUP BY because PRODUTO is built from it.
    return QStringLiteral("SELECT MP.PAI CODIGO_MATERIAL_PAI, X.MATERIAL CODIGO_MATERIAL,\n"
                          " SUBSTR(X.MATERIAL || ' - ' || M.NOME, 1, 255) PRODUTO, MAX(M.CODIGO_UNIDADE_MEDIDA) UNIDADE_ENTRADA") +
           somas + QStringLiteral("\nFROM ") + kMateriaisPai + QStringLiteral(",\n") + kFontes +
           QStringLiteral(",\n PALUN_MAT.MATERIAL M\n"
                          "WHERE X.MATERIAL = MP.MATERIAL AND M.CODIGO_MATERIAL = X.MATERIAL AND MP.PAI IS NOT NULL\n"
                          "GROUP BY MP.PAI, X.MATERIAL, M.NOME\nORDER BY MP.PAI, X.MATERIAL");
}

// The master's bands, each with its pieces and kilos columns.
struct Banda {
    // Held as UTF-8 and converted with fromUtf8 when the band is created, which keeps the accents.
    const char* titulo;
    const char* sufixo;  // QTDE_x / PESO_x; none: the product band
};
// The position in this table is the band number in the grid. Bands 1 to 8 follow the order of
// kFontesDetalhe, so that the second level's columns fall under the right band; change both
// together.
const Banda kBandas[] = {{"Produto", nullptr},         {"Nota Fiscal", "NOTA"},       {"Recepção", "RECEPCAO"},
                         {"Refaturamento", "REFATURAMENTO"}, {"Ajus.Entrada(-)", "AJUSTE_ENTRADA"},
                         {"Ajus.Saída(+)", "AJUSTE_SAIDA"},  {"NF Saída", "SAIDA"},           {"NF Compl.", "COMPLEMENTO"},
                         {"NF Dev.", "DEVOLUCAO"},           {"Diferença", nullptr}};
// Positions in kBandas, to be adjusted whenever a band is added, removed or moved. The column
// setup and layoutRecepcaoFisica depend on them.
constexpr int kBandaNfSaida = 6, kBandaNfCompl = 7, kBandaNfDev = 8, kBandaDiferenca = 9;

// Picks the format from the field name. QTDE_REFATURAMENTO is tested before the general QTDE_
// prefix, which would otherwise take it; with an empty formatoRefaturamento it falls through to
// the ordinary quantity format.
void formata(db::Query& q, const QString& formatoPeso, const QString& formatoQtde, const QString& formatoRefaturamento) {
    for (int i = 0; i < q.FieldCount(); ++i) {
        db::Field& f = q.Fields(i);
        const QString nome = f.FieldName().toUpper();
        if (nome.startsWith(QLatin1String("PESO_")) || nome == QLatin1String("DIFERENCA_PESO") ||
            nome == QLatin1String("DIFERENCA_AJUSTE_MANUAL"))
            f.setDisplayFormat(formatoPeso);
        else if (nome == QLatin1String("QTDE_REFATURAMENTO") && !formatoRefaturamento.isEmpty())
            f.setDisplayFormat(formatoRefaturamento);
        else if (nome.startsWith(QLatin1String("QTDE_")) || nome == QLatin1String("DIFERENCA_QTDE"))
            f.setDisplayFormat(formatoQtde);
    }
}

}  // namespace

// Builds the queries, their data sources and the controls; abreRecepcaoFisica later sets the
// invoice and opens them. grd_Conferencia must already exist and sit in a box layout, because the
// new group is inserted next to it.
void TF_Nota_Entrada_Detalhe_Novo::criaRecepcaoFisica() {
    // The rows come from a database table function, and PPL.* passes on its columns, among them
    // the quantities, differences and COMO_RESOLVER used below. A tolerance of 2.5 is shown as
    // 2,50%.
    Q_DivergenciaRecepcaoFisica = consultas::Nova(QString(), QStringLiteral(
        "SELECT PPL.*,\n"
        "SUBSTR(PPL.CODIGO_MATERIAL || ' - ' || PPL.DESCRICAO_MATERIAL, 1, 255) PRODUTO,\n"
        "REPLACE(TO_CHAR(PPL.TOLERANCIA, 'FM9999990.00'), '.', ',') || '%' TOLERANCIA_PERCENTUAL\n"
        "FROM TABLE(PALUN_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) PPL\n"
        "ORDER BY PPL.CODIGO_MATERIAL"));
    // Set as AfterOpen so that the formats are applied again each time the query opens, when its
    // fields are there to be walked.
    Q_DivergenciaRecepcaoFisica->AfterOpen = [this](db::DataSet&) {
        db::Query& q = *Q_DivergenciaRecepcaoFisica;
        formata(q, QStringLiteral("#,###,###,##0.0000"), QStringLiteral("#,###,###,##0.00"), {});
        // Must follow formata, which has just given this field four decimal places like the other
        // weights. The outgoing invoice's weight takes three.
        if (db::Field* f = q.FindField(QStringLiteral("PESO_SAIDA"))) f->setDisplayFormat(QStringLiteral("#,###,###,##0.000"));
    };
    // The data source gets a plain pointer, so the query has to live at least as long as it does.
    DS_DivergenciaRecepcaoFisica = std::make_unique<db::DataSource>(QStringLiteral("DS_DivergenciaRecepcaoFisica"),
                                                                    Q_DivergenciaRecepcaoFisica.get());
    Q_DivergenciaRecepcaoFisicaDet = consultas::Nova(QString(), consultaDetalhe());
    Q_DivergenciaRecepcaoFisicaDet->AfterOpen = [this](db::DataSet&) {
        // The second level shows weights with three places and the pieces of REFATURAMENTO without
        // decimals, unlike the master.
        formata(*Q_DivergenciaRecepcaoFisicaDet, QStringLiteral("#,###,###,##0.000"), QStringLiteral("#,###,###,##0.00"),
                QStringLiteral("#,###,###,##0"));
    };
    DS_DivergenciaRecepcaoFisicaDet = std::make_unique<db::DataSource>(QStringLiteral("DS_DivergenciaRecepcaoFisicaDet"),
                                                                       Q_DivergenciaRecepcaoFisicaDet.get());

    // Below the divergences of the invoice.
    QWidget* coluna = grd_Conferencia->parentWidget();
    // The cast is unchecked: the parent of grd_Conferencia must keep a QBoxLayout, or the
    // insertWidget at the end would work on the wrong type.
    auto* lc = static_cast<QBoxLayout*>(coluna->layout());
    grpRecepcaoFisica = new ui::GroupBox(coluna, QStringLiteral("grpRecepcaoFisica"), QStringLiteral("Detalhes da Recepção Física"));
    auto* lr = new QVBoxLayout(grpRecepcaoFisica);
    grd_RecepcaoFisica = new ui::DBGrid(grpRecepcaoFisica, QStringLiteral("grd_RecepcaoFisica"));
    grd_RecepcaoFisica->setDataSource(DS_DivergenciaRecepcaoFisica.get());
    grd_RecepcaoFisica->setReadOnly(true);
    // Each band is added before its columns, since setBand refers to it by the loop index.
    for (int b = 0; b < int(std::size(kBandas)); ++b) {
        const Banda& banda = kBandas[b];
        grd_RecepcaoFisica->addBand(QString::fromUtf8(banda.titulo));
        // Adds the pieces and kilos columns of band b, in that order; the second level repeats the
        // same order and widths.
        auto par = [&](const QString& qtde, const QString& peso) {
            grd_RecepcaoFisica->addColumn(qtde, QStringLiteral("Pç"), 60).setBand(b);
            grd_RecepcaoFisica->addColumn(peso, QStringLiteral("Kg"), 80).setBand(b);
        };
        if (b == 0) {
            grd_RecepcaoFisica->addColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 200).setBand(b);
            grd_RecepcaoFisica->addColumn(QStringLiteral("UNIDADE_ENTRADA"), QStringLiteral("Und"), 40).setBand(b);
        } else if (b == kBandaDiferenca) {
            // The difference fields do not follow the QTDE_ and PESO_ suffix pattern, so they are
            // named in full. The tolerance shares this band until layoutRecepcaoFisica takes it
            // out.
            par(QStringLiteral("DIFERENCA_QTDE"), QStringLiteral("DIFERENCA_PESO"));
            grd_RecepcaoFisica->addColumn(QStringLiteral("TOLERANCIA_PERCENTUAL"), QStringLiteral("Tolerância"), 70).setBand(b);
        } else {
            // The suffix is never null here: only the first and last bands have none, and both
            // were handled above.
            const QString sufixo = QLatin1String(banda.sufixo);
            par(QStringLiteral("QTDE_") + sufixo, QStringLiteral("PESO_") + sufixo);
        }
    }
    // The weight difference: red and bold below zero.
    grd_RecepcaoFisica->OnGetCellStyle = [this](const ui::GridRow& r, ui::GridColumn* c, ui::CellStyle& e) {
        if (r.isGroup() || !c || c->FieldName() != QLatin1String("DIFERENCA_PESO")) return;
        // When PintaLinhaAtual returns true the row's style is already settled, and the colours
        // below must not overwrite it.
        if (PintaLinhaAtual(r, *Q_DivergenciaRecepcaoFisica, e)) return;
        // The value is cut to whole kilos before the test: -0.4 becomes 0 and stays black, -1.2
        // becomes -1 and turns red.
        const bool negativa = int(r.value(QStringLiteral("DIFERENCA_PESO")).toDouble()) < 0;
        e.fontColor = negativa ? ui::clRed : ui::clBlack;
        e.fontStyle = negativa ? ui::TFontStyles(ui::fsBold) : ui::TFontStyles(0);
    };
    ui::GridLevel& nivel = grd_RecepcaoFisica->addLevel(QStringLiteral("view_RecepcaoFisicaDet"));
    // Kept so that abreRecepcaoFisica can show or hide the level for each invoice.
    view_RecepcaoFisicaDet = &nivel;
    nivel.setDataSource(DS_DivergenciaRecepcaoFisicaDet.get());
    // Ties the master's CODIGO_MATERIAL to the detail's CODIGO_MATERIAL_PAI, the same match
    // abreRecepcaoFisica uses to find the rows to expand.
    nivel.setKeyFields(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_MATERIAL_PAI"));
    // With no header of its own, the level is read by the master's headings, so its columns must
    // keep the master's order and widths.
    nivel.setHeaderVisible(false);
    nivel.setReadOnly(true);
    // Columns as wide as the master's, under them.
    nivel.addColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 200);
    nivel.addColumn(QStringLiteral("UNIDADE_ENTRADA"), QStringLiteral("Und"), 40);
    for (const char* k : kFontesDetalhe) {
        nivel.addColumn(QStringLiteral("QTDE_") + QLatin1String(k), QStringLiteral("Pç"), 60);
        nivel.addColumn(QStringLiteral("PESO_") + QLatin1String(k), QStringLiteral("Kg"), 80);
    }
    grd_RecepcaoFisica->setMinimumHeight(150);
    lr->addWidget(grd_RecepcaoFisica, 1);
    gpResolucaoDivergencia =
        new ui::GroupBox(grpRecepcaoFisica, QStringLiteral("gpResolucaoDivergencia"), QStringLiteral(" Resolução da Divergência "));
    auto* lm = new QVBoxLayout(gpResolucaoDivergencia);
    DBMemoComoResolver = new ui::DBMemo(gpResolucaoDivergencia, QStringLiteral("DBMemoComoResolver"));
    // Shares the grid's data source, so the memo follows the material selected in the grid.
    DBMemoComoResolver->setDataSource(DS_DivergenciaRecepcaoFisica.get());
    DBMemoComoResolver->setDataField(QStringLiteral("COMO_RESOLVER"));
    DBMemoComoResolver->setReadOnly(true);
    DBMemoComoResolver->setFixedHeight(40);
    lm->addWidget(DBMemoComoResolver);
    lr->addWidget(gpResolucaoDivergencia);
    // Position 1 places the group after the first widget of the column, and the stretch of 2 gives
    // it its share of the height.
    lc->insertWidget(1, grpRecepcaoFisica, 2);
}

// Loads both levels for the current invoice. It needs the objects made by criaRecepcaoFisica and
// may be called again, since it closes both queries first.
void TF_Nota_Entrada_Detalhe_Novo::abreRecepcaoFisica() {
    // For an invoice imported from XML the number comes from SequenceNotaEntradaImportacao instead
    // of the current record's field.
    const core::Variant sequencial =
        vNotaImportadaXML ? core::Variant(SequenceNotaEntradaImportacao) : campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    db::Query& mestre = *Q_DivergenciaRecepcaoFisica;
    db::Query& detalhe = *Q_DivergenciaRecepcaoFisicaDet;
    // Both are closed before either parameter changes, so the two levels never show different
    // invoices side by side once reopened.
    mestre.Close();
    detalhe.Close();
    mestre.ParamByName(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).setValue(sequencial);
    detalhe.ParamByName(QStringLiteral("p_sequencial_nota")).setValue(sequencial);
    mestre.Open();
    detalhe.Open();
    grd_RecepcaoFisica->Refresh();
    // The second level only for an invoice with composed items.
    const bool composto = possuiItemComposto(sequencial);
    view_RecepcaoFisicaDet->setVisible(composto);
    // Without composed items the level is hidden, so there is nothing to expand and the walk is
    // skipped.
    if (!composto) return;
    // Every material with components comes expanded.
    int linha = 0;
    // linha advances together with the master's cursor and serves as the grid's row number, so the
    // grid has to list the rows in the query's order.
    for (mestre.First(); !mestre.Eof(); mestre.Next(), ++linha) {
        // A failure on one material leaves just that row collapsed; the walk goes on with the
        // next.
        try {
            if (detalhe.Locate(QStringLiteral("CODIGO_MATERIAL_PAI"), mestre.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()))
                grd_RecepcaoFisica->setRowExpanded(linha, true);
        } catch (const std::exception&) {
        }
    }
    // The walk ends past the last record. Going back to the first gives the grid and the memo a
    // current row again.
    mestre.First();
}

// Fits the master's columns to the kind of invoice. Both outcomes are set on each call, so a later
// call undoes an earlier one; it has to run again after the active tab or
// solicita_boletim_ocorrencia changes.
void TF_Nota_Entrada_Detalhe_Novo::layoutRecepcaoFisica() {
    // A return shows the outgoing invoice's band and hides the complementary and return invoices;
    // anything else does the reverse.
    const bool devolucao = solicita_boletim_ocorrencia == 1 && PageControl1->ActivePage() == TabSheetConferencia;
    for (int i = 0; i < grd_RecepcaoFisica->ColumnCount(); ++i) {
        ui::GridColumn& c = grd_RecepcaoFisica->Columns(i);
        // Found by name because its band is what changes here: once moved to -1, a test on the
        // band could no longer find it to put it back.
        if (c.FieldName() == QLatin1String("TOLERANCIA_PERCENTUAL")) {
            c.setBand(devolucao ? -1 : kBandaDiferenca);
            continue;
        }
        if (c.Band() == kBandaNfSaida) c.setVisible(devolucao);
        if (c.Band() == kBandaNfCompl || c.Band() == kBandaNfDev) c.setVisible(!devolucao);
    }
}
