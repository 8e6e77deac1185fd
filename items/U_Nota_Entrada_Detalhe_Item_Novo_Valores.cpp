// The item screen's values: line value, unit value, total, the unit cost over the invoice and
// the invoices that complement it, the header-or-item discount, the immediate save, the value
// fields' enter and exit handlers; the CFOP and the purchase quantity.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/CalculoItemEntrada.h"
#include "items/NotaDoItem.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Impostos.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/ReadScope.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <map>

using namespace apoio_formulario;

namespace {

// Columns of an invoice of a complement chain, the partner by the invoice's own category.
const char* const kColunasCadeia =
    "SELECT /*PRG #1757*/ n.sequencial_nota_entrada, n.codigo_empresa, n.nota_entrada, n.serie, n.codigo_fornecedor, "
    "n.codigo_cliente, CASE WHEN NVL(c.devolucao,0) = 0 THEN n.codigo_fornecedor ELSE n.codigo_cliente END cod_cli_for, "
    "NVL(c.devolucao,0) devolucao ";

// Reads one item row into the costing record. The screen's own item and the chain queries both
// pass through here, which works because they share column names; a column added here must be
// added to kColunasItem too, and the header amounts must be present under their _NOTA names.
calculo_item::LinhaCusto linhaCusto(db::DataSet& r) {
    auto n = [&](const char* c) { return Numero(r.FieldByName(QLatin1String(c))); };
    auto i = [&](const char* c) { return static_cast<int>(n(c)); };
    return {.valorMercadoria = n("VALOR_MERCADORIA"), .totalProdutosNota = n("TOTAL_PRODUTOS_NOTA"),
            .descontosNota = n("DESCONTOS_NOTA"), .despesasAcessoriasNota = n("DESPESAS_ACESSORIAS_NOTA"),
            .valorFrete = n("VALOR_FRETE"), .valorIpi = n("VALOR_IPI"), .ipi = n("IPI"), .icms = n("ICMS"),
            .reducaoIcms = n("REDUCAO_ICMS"), .valorPis = n("VALOR_PIS_NFE"), .valorCofins = n("VALOR_COFINS_NFE"),
            .valorIcmsSt = n("VALOR_ICMS_ST"), .valorIcmsStRetido = n("VALOR_ICMS_ST_RETIDO"),
            .valorDiferencialAliquota = n("VALOR_DIFERENCIAL_ALIQUOTA"), .creditaIpi = i("CREDITA_IPI"),
            .creditaIcms = i("CREDITA_ICMS"), .creditaPis = i("CREDITA_PIS"), .creditaCofins = i("CREDITA_COFINS"),
            .creditaIcmsSt = i("CREDITA_ICMS_ST"), .quantidadeUnd = n("QUANTIDADE_UND")};
}

// Steps of a chain read in one statement; a longer chain goes on one step at a time.
constexpr int kPassosLidos = 30;

// The walk over a complement chain in one statement: from the invoice given (step 0) along
// `juncao` (how the next invoice n joins the current ne), each step taking the lowest-numbered
// invoice of the partner, as the step-by-step queries do; `final` reads the steps.
QString cadeiaRecursiva(const char* juncao, const char* outra, const QString& final) {
    // The joins %1 and %2 state the same condition for n and for o, where o is a lower-numbered
    // rival of n. Keeping rows without an o leaves one invoice a step: of candidates 12, 15 and
    // 20, only 12 has no rival. The step limit also ends the recursion when invoices complement
    // each other in a circle.
    return QStringLiteral(
               "WITH cadeia (passo, sequencial_nota_entrada, codigo_empresa, cod_cli_for, devolucao) AS ("
               "SELECT 0, CAST(:sequencial_nota_entrada AS NUMBER), CAST(:empresa AS NUMBER), CAST(:cli_for AS NUMBER), "
               "CAST(:devolucao AS NUMBER) FROM DUAL UNION ALL "
               "SELECT k.passo + 1, n.sequencial_nota_entrada, n.codigo_empresa, "
               "CASE WHEN NVL(c.devolucao,0) = 0 THEN n.codigo_fornecedor ELSE n.codigo_cliente END, NVL(c.devolucao,0) "
               "FROM cadeia k INNER JOIN palun_mat.nota_entrada ne ON ne.sequencial_nota_entrada = k.sequencial_nota_entrada "
               "AND ne.codigo_empresa = k.codigo_empresa INNER JOIN palun_mat.nota_entrada n ON %1 "
               "LEFT JOIN palun_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada "
               "LEFT JOIN palun_mat.nota_entrada o ON %2 AND o.sequencial_nota_entrada < n.sequencial_nota_entrada "
               "AND k.cod_cli_for = CASE WHEN k.devolucao = 0 THEN o.codigo_fornecedor ELSE o.codigo_cliente END "
               "WHERE k.passo < %3 AND o.sequencial_nota_entrada IS NULL "
               "AND k.cod_cli_for = CASE WHEN k.devolucao = 0 THEN n.codigo_fornecedor ELSE n.codigo_cliente END) ")
               .arg(QLatin1String(juncao), QLatin1String(outra))
               .arg(kPassosLidos) +
           final;
}

// The recursive statements and the step-by-step ones use the same four parameter names, so any of
// them can be started from any invoice of the chain. The query must be closed by the caller before
// and opened after.
void parametrosCadeia(db::Query& q, const calculo_item::NotaCadeia& n) {
    q.ParamByName(QStringLiteral("empresa")).setValue(n.empresa);
    q.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(n.sequencial);
    q.ParamByName(QStringLiteral("devolucao")).setValue(static_cast<double>(n.devolucao));
    q.ParamByName(QStringLiteral("cli_for")).setValue(n.parceiro);
}

// Filled by position, so the order of the values has to follow the order of the members of
// NotaCadeia. The four columns carry the same names in every chain query.
calculo_item::NotaCadeia passoLido(db::DataSet& q) {
    return {Numero(q.FieldByName(QStringLiteral("sequencial_nota_entrada"))), Numero(q.FieldByName(QStringLiteral("codigo_empresa"))),
            Numero(q.FieldByName(QStringLiteral("cod_cli_for"))), static_cast<int>(Numero(q.FieldByName(QStringLiteral("devolucao"))))};
}

}  // namespace

// ---- roundings ----

double TF_Nota_Entrada_Detalhe_Item_Novo::Redonda(double VR, int casasDecimais) {
    // The server's ROUND (halves away from zero), without a statement of its own.
    return db::oracle::roundNumber(VR, std::clamp(casasDecimais, -400, 400));
}

double TF_Nota_Entrada_Detalhe_Item_Novo::RedondaValores(double Vr, int Casas) { return calculo_item::RedondaValores(Vr, Casas); }

// ---- line value, unit value, total ----

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total_Item(QObject*) {
    // Recomputes VALOR_MERCADORIA from unit value, quantity and discount. It comes before
    // Valor_Total and Valor_Unitario in the exit handlers that use it, since both read the amount
    // it stores.
    db::Field& desconto = campo(QStringLiteral("VALOR_DESCONTO_ITEM"));
    calculo_item::LinhaValor linha{.valorUnitarioItem = Numero(campo(QStringLiteral("VALOR_UNITARIO_ITEM"))),
                                   .quantidadeConversao = Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO"))),
                                   .percentualDesconto = Numero(campo(QStringLiteral("PERCENTUAL_DESCONTO_ITEM"))),
                                   .valorDesconto = std::nullopt,
                                   .valorMercadoria = Numero(campo(QStringLiteral("VALOR_MERCADORIA")))};
    // A null or blank discount stays without a value instead of becoming zero, so the calculation
    // can tell a discount that was not typed from one typed as 0.
    if (!desconto.IsNull() && !desconto.AsString().trimmed().isEmpty()) linha.valorDesconto = Numero(desconto);
    // The item screen's own rounding is handed in, so the line value rounds halves away from zero
    // as the server does.
    const auto r = calculo_item::ValorTotalItem(linha, [this](double v, int c) { return Redonda(v, c); });
    if (r.descontoMaiorQueTotal) {
        ui::MessageDlg(QStringLiteral("O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços."), ui::mtWarning,
                       ui::mbOK);
        // A discount above the line total is not cut down to fit: it is set to zero after the
        // message. DBEdit17Exit reads the field again afterwards for this reason and corrects the
        // header.
        desconto.setValue(0);
        if (isVisible()) FocaSePuder(DBEdit17);
    }
    // Written only when it differs, so merely passing through a field does not mark the row as
    // changed.
    if (r.valorMercadoria != linha.valorMercadoria) campo(QStringLiteral("VALOR_MERCADORIA")).setValue(r.valorMercadoria);
}

// The way back from a typed line value to the unit value. When the calculation yields no result,
// the unit value in the record is kept.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario_Item(QObject*) {
    calculo_item::LinhaValor linha{.valorUnitarioItem = Numero(campo(QStringLiteral("VALOR_UNITARIO_ITEM"))),
                                   .quantidadeConversao = Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO"))),
                                   .percentualDesconto = Numero(campo(QStringLiteral("PERCENTUAL_DESCONTO_ITEM"))),
                                   .valorDesconto = Numero(campo(QStringLiteral("VALOR_DESCONTO_ITEM"))),
                                   .valorMercadoria = Numero(campo(QStringLiteral("VALOR_MERCADORIA")))};
    if (const auto u = calculo_item::ValorUnitarioItem(linha)) campo(QStringLiteral("VALOR_UNITARIO_ITEM")).setValue(*u);
}

// Built from the stored line value, IPI and ICMS ST, so those must be up to date before the call.
// Freight is not part of it and reaches the item through the unit cost instead.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total(QObject*) {
    campo(QStringLiteral("VALOR_TOTAL"))
        .setValue(calculo_item::ValorTotal(Numero(campo(QStringLiteral("VALOR_MERCADORIA"))), Numero(campo(QStringLiteral("VALOR_IPI"))),
                                           Numero(campo(QStringLiteral("VALOR_ICMS_ST")))));
}

// ---- unit cost ----

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario(QObject*) {
    db::Query& it = item();
    // The result is written into the item, so there is nothing to do unless the row is open and
    // being edited. This also lets the plain exit handlers call the method without a test of their
    // own.
    if (!it.Active() || !itemEmEdicao()) return;
    static const char* const kColunasItem =
        "i.sequencial_item_entrada, i.valor_mercadoria, i.valor_frete, i.valor_ipi, i.ipi, "
        "i.icms, i.reducao_icms, i.valor_pis_nfe, i.valor_cofins_nfe, i.valor_icms_st, i.valor_icms_st_retido, "
        "i.valor_diferencial_aliquota, i.credita_ipi, i.credita_icms, i.credita_pis, i.credita_cofins, "
        "i.credita_icms_st, i.quantidade_und, n.codigo_indice, n.data_emissao, n.codigo_empresa, "
        "n.total_produtos TOTAL_PRODUTOS_NOTA, n.descontos DESCONTOS_NOTA, "
        "n.despesas_acessorias DESPESAS_ACESSORIAS_NOTA, n.frete FRETE_NOTA ";
    // The two directions of a chain: kComplementa finds the invoice that names the current one as
    // its complemented invoice, kComplementada the invoice that the current one names. Each is
    // paired below with the same condition written for the rival o.
    static const char* const kComplementa = "n.nota_complemento = ne.nota_entrada AND n.serie_complemento = ne.serie";
    static const char* const kComplementada = "n.nota_entrada = ne.nota_complemento AND n.serie = ne.serie_complemento";
    // The five queries are built together on first use and reused afterwards. Q_NF_Complementar
    // stands for the whole group in this test, so a further query for the walk belongs inside this
    // block.
    if (!Q_NF_Complementar) {
        Q_NF_Complementar = consultas::Nova(
            QStringLiteral("Q_NF_Complementar"),
            QLatin1String(kColunasCadeia) +
                QStringLiteral("FROM palun_mat.nota_entrada ne INNER JOIN palun_mat.nota_entrada n "
                               "ON n.nota_complemento = ne.nota_entrada AND n.serie_complemento = ne.serie "
                               "LEFT JOIN palun_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada "
                               "WHERE ne.sequencial_nota_entrada = :sequencial_nota_entrada AND ne.codigo_empresa = :empresa "
                               "AND :cli_for = CASE WHEN :devolucao = 0 THEN n.codigo_fornecedor ELSE n.codigo_cliente END "
                               "ORDER BY n.sequencial_nota_entrada"));
        Q_NF_Origem = consultas::Nova(
            QStringLiteral("Q_NF_Origem"),
            QLatin1String(kColunasCadeia) +
                QStringLiteral("FROM palun_mat.nota_entrada ne2 INNER JOIN palun_mat.nota_entrada n "
                               "ON n.nota_entrada = ne2.nota_complemento AND n.serie = ne2.serie_complemento "
                               "LEFT JOIN palun_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada "
                               "WHERE ne2.sequencial_nota_entrada = :sequencial_nota_entrada AND ne2.codigo_empresa = :empresa "
                               "AND :cli_for = CASE WHEN :devolucao = 0 THEN n.codigo_fornecedor ELSE n.codigo_cliente END "
                               "ORDER BY n.sequencial_nota_entrada"));
        // Serves the steps beyond the batch, one invoice at a time. It orders by item like the
        // batch query, so both take the same first item when the material appears more than once
        // on an invoice.
        Q_NF_Item = consultas::Nova(QStringLiteral("Q_NF_Item"),
                              QStringLiteral("SELECT /*PRG #1757*/ ") + QLatin1String(kColunasItem) +
                                  QStringLiteral("FROM palun_mat.item_entrada i INNER JOIN palun_mat.nota_entrada n "
                                                 "ON n.sequencial_nota_entrada = i.sequencial_nota_entrada "
                                                 "WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada AND i.codigo_material = :codigo_material "
                                                 "ORDER BY i.sequencial_item_entrada"));
        // The forward walk in one statement; the backward walk with the material's items of each step.
        Q_NF_Cadeia = consultas::Nova(QStringLiteral("Q_NF_Cadeia"),
                                cadeiaRecursiva(kComplementa, "o.nota_complemento = ne.nota_entrada AND o.serie_complemento = ne.serie",
                                                QStringLiteral("SELECT /*PRG #1757*/ passo, sequencial_nota_entrada, codigo_empresa, "
                                                               "cod_cli_for, devolucao FROM cadeia WHERE passo > 0 ORDER BY passo")));
        // The company column is taken out of the item columns because k.codigo_empresa already
        // supplies it, and two columns of one name could not be told apart by name. The outer
        // joins keep a step whose invoice lacks the material, so the walk is not cut short there.
        Q_NF_CadeiaItens = consultas::Nova(
            QStringLiteral("Q_NF_CadeiaItens"),
            cadeiaRecursiva(kComplementada, "o.nota_entrada = ne.nota_complemento AND o.serie = ne.serie_complemento",
                            QStringLiteral("SELECT /*PRG #1757*/ k.passo, k.sequencial_nota_entrada, k.codigo_empresa, k.cod_cli_for, "
                                           "k.devolucao, ") +
                                QString::fromLatin1(kColunasItem).replace(QStringLiteral("n.codigo_empresa, "), QString()) +
                                QStringLiteral("FROM cadeia k LEFT JOIN palun_mat.item_entrada i ON i.sequencial_nota_entrada = "
                                               "k.sequencial_nota_entrada AND i.codigo_material = :codigo_material "
                                               "LEFT JOIN palun_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada "
                                               "ORDER BY k.passo, i.sequencial_item_entrada")));
    }
    db::Query& cab = nota();
    calculo_item::NotaCadeia atual;
    atual.sequencial = Numero(cab.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")));
    atual.empresa = Numero(cab.FieldByName(QStringLiteral("CODIGO_EMPRESA")));
    // Kept apart because atual is only the starting point; the valuing loop needs this key to
    // recognise the invoice on the screen.
    const double s0 = atual.sequencial;
    const double material = Numero(campo(QStringLiteral("CODIGO_MATERIAL")));
    // The category's return flag is looked up only for an invoice that already has a key; with key
    // 0 it is taken as no return.
    atual.devolucao =
        s0 == 0 ? 0
                : static_cast<int>(core::VarToStr(BuscaCampo(QStringLiteral("Palun_Mat.Categoria_Nota_Entrada"), QStringLiteral("nvl(Devolucao,0)"),
                                                             QStringLiteral("Sequencial_Categoria_Entrada"), {},
                                                             cab.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()))
                                       .toDouble());
    // The partner is the client on a return and the supplier otherwise. The whole walk stays with
    // this partner rule, so an invoice of someone else with the same number and series is not
    // followed.
    atual.parceiro = Numero(cab.FieldByName(atual.devolucao != 0 ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_FORNECEDOR")));

    // One step of a walk, for a chain longer than one statement reads.
    auto seguinte = [](db::Query& q) {
        // The returned function holds the query by reference, so the query must outlive it; the
        // callers pass queries held by the form. It closes the query before setting parameters and
        // again after reading, leaving it ready for the next step.
        return [&q](const calculo_item::NotaCadeia& n) -> std::optional<calculo_item::NotaCadeia> {
            q.Close();
            parametrosCadeia(q, n);
            q.Open();
            std::optional<calculo_item::NotaCadeia> r;
            if (!q.IsEmpty()) r = passoLido(q);
            q.Close();
            return r;
        };
    };
    // The steps read at once are taken as the step-by-step walk would take them (it stops
    // before an invoice already met); past the last one read, the walk goes on by steps.
    auto percorre = [&](const calculo_item::NotaCadeia& inicio, const std::vector<calculo_item::NotaCadeia>& lidos, db::Query& passo) {
        size_t proximo = 0;
        const auto umPasso = seguinte(passo);
        return calculo_item::PercorreCadeia(inicio, [&](const calculo_item::NotaCadeia& n) -> std::optional<calculo_item::NotaCadeia> {
            // Batch results are handed out in order, whatever invoice the walk asks about, so
            // lidos must come from a query started at inicio.
            if (proximo < lidos.size()) return lidos[proximo++];
            // A batch shorter than the limit means that the chain ended within it. With 12 steps
            // read, the next request returns nothing without a query; with all 30 read, the chain
            // may go on and the step query is asked.
            if (lidos.size() < size_t(kPassosLidos)) return std::nullopt;
            return umPasso(n);
        });
    };
    // The current item's rate difference enters its valued line; it depends on no other
    // invoice of the chain, so it is computed once here.
    CalculaDifalItem();
    // Forward to the last invoice that complements this one, then back to the first, valuing
    // the item's material on each.
    std::vector<calculo_item::NotaCadeia> frente;
    {
        // Reads the complementing invoices in step order. The starting invoice is excluded by the
        // query itself, so an empty result means that nothing complements this one.
        db::Query& q = *Q_NF_Cadeia;
        q.Close();
        parametrosCadeia(q, atual);
        for (q.Open(); !q.Eof(); q.Next()) frente.push_back(passoLido(q));
        q.Close();
    }
    // The walk's list has to include its starting invoice: when nothing complements the current
    // one, that entry is the last and the list is not empty.
    const auto ultima = percorre(atual, frente, *Q_NF_Complementar).back();
    std::vector<calculo_item::NotaCadeia> tras;
    std::map<std::pair<double, double>, calculo_item::LinhaCusto> itensLidos;
    {
        db::Query& q = *Q_NF_CadeiaItens;
        q.Close();
        // The backward read starts from the last invoice found, not from the current one, so the
        // complements are valued along with the invoices they complete.
        parametrosCadeia(q, ultima);
        q.ParamByName(QStringLiteral("codigo_material")).setValue(material);
        double passo = -1;
        for (q.Open(); !q.Eof(); q.Next()) {
            const double p = Numero(q.FieldByName(QStringLiteral("passo")));
            if (p == passo) continue;  // the step's first item only
            passo = p;
            const calculo_item::NotaCadeia n = passoLido(q);
            // Step 0 is the starting invoice, which the walk already holds, so it is not added as
            // a step. Its item is still kept below, because that invoice is valued too.
            if (p > 0) tras.push_back(n);
            // A null item key comes from the outer join and means that the invoice does not carry
            // the material. Such a step stays in tras but gets no cost line.
            if (!q.FieldByName(QStringLiteral("sequencial_item_entrada")).IsNull()) itensLidos.emplace(std::pair{n.empresa, n.sequencial}, linhaCusto(q));
        }
        q.Close();
    }
    std::vector<calculo_item::LinhaCusto> linhas;
    for (const calculo_item::NotaCadeia& n : percorre(ultima, tras, *Q_NF_Origem)) {
        // The current invoice is valued from the row on the screen, so amounts typed but not yet
        // stored count. A stored copy of it in itensLidos is ignored.
        if (n.sequencial == s0) {
            // linhaCusto finds the header amounts in the item row, so they are copied there first:
            // TOTAL_PRODUTOS goes to TOTAL_PRODUTOS_NOTA, DESCONTOS to DESCONTOS_NOTA and so on,
            // while CODIGO_EMPRESA keeps its name.
            for (const char* c : {"CODIGO_EMPRESA", "TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "FRETE"}) {
                const QString destino = QLatin1String(c) == QLatin1String("CODIGO_EMPRESA") ? QString::fromLatin1(c)
                                                                                             : QLatin1String(c) + QStringLiteral("_NOTA");
                campo(destino).setValue(cab.FieldByName(QLatin1String(c)).Value());
            }
            linhas.push_back(linhaCusto(it));
        } else if (const auto lido = itensLidos.find({n.empresa, n.sequencial}); lido != itensLidos.end()) {
            linhas.push_back(lido->second);
        } else if (tras.size() >= size_t(kPassosLidos)) {
            // past the steps read at once
            Q_NF_Item->Close();
            // Reached only when the backward batch was full. With a shorter batch, an invoice
            // missing from itensLidos is known not to have the material and is passed over without
            // a query.
            Q_NF_Item->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(n.sequencial);
            Q_NF_Item->ParamByName(QStringLiteral("codigo_material")).setValue(material);
            Q_NF_Item->Open();
            if (!Q_NF_Item->IsEmpty()) linhas.push_back(linhaCusto(*Q_NF_Item));
            Q_NF_Item->Close();
        }
    }
    // The former cost is kept before the new one replaces it in the record, so both remain
    // available in the members after the call.
    Custo_medio_unit_old = Numero(campo(QStringLiteral("VALOR_UNITARIO")));
    Custo_medio_unit_new = calculo_item::CustoUnitario(linhas);
    campo(QStringLiteral("VALOR_UNITARIO")).setValue(Custo_medio_unit_new);
    // The asset's depreciation base is recomputed only from a positive cost.
    if (Custo_medio_unit_new > 0) Base_Depreciacao_Bem();
}

// ---- header or item discount ----

void TF_Nota_Entrada_Detalhe_Item_Novo::configurarCampoDesconto(double sequencial_item_entrada, double desconto_item,
                                                                const QString& gravar_valor) {
    nota_do_item::DetalheDaNota& detalhe = *nota_do_item::Detalhe();
    const core::Variant sequencialNota = detalhe.cabecalhoDaNota()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // The edited item is left out of the sum because its stored discount may be out of date; the
    // current one is added below. Key 0 marks an item not stored yet, and then no row is left out.
    auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ SUM(COALESCE(i.valor_desconto_item, 0)) S FROM PALUN_MAT.ITEM_ENTRADA i "
                                 "WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada "
                                 "and ((i.sequencial_item_entrada <> :sequencial_item_entrada) OR (:sequencial_item_entrada = 0))"),
                  {{QStringLiteral("sequencial_nota_entrada"), sequencialNota},
                   {QStringLiteral("sequencial_item_entrada"), sequencial_item_entrada}});
    const double total = (q->IsEmpty() ? 0 : Numero(q->Fields(0))) + desconto_item;
    // A discount lives either on the header or on the items. With other items at 20.00 and 30.00
    // and this one at 10.00 the total is 60.00 and the header field is closed; it opens again when
    // the total returns to zero.
    HabilitaComCor(detalhe.campoDescontos(), total == 0);
    // Without S the method just sets the state of the header field, and the header record is not
    // touched.
    if (gravar_valor == QLatin1String("S")) {
        db::Query& cabecalho = *detalhe.cabecalhoDaNota();
        if (cabecalho.State() != db::DataSetState::Edit && cabecalho.State() != db::DataSetState::Insert) cabecalho.Edit();
        cabecalho.FieldByName(QStringLiteral("DESCONTOS")).setValue(total);
    }
}

// ---- immediate save ----

void TF_Nota_Entrada_Detalhe_Item_Novo::GravaItemImediato() {
    const double base = Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")));
    const double unitario = Numero(campo(QStringLiteral("VALOR_UNITARIO_ITEM")));
    // The CIAP base has to be strictly below the unit value; equal values are refused as well. The
    // check comes before any event is detached, so aborting here leaves nothing to restore.
    if (base >= unitario) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO! O valor ICMS unitário do CIAP ") + core::FormatFloat(QStringLiteral("#,##0.00"), base) +
                           QStringLiteral(" (Aba Patrimônio) deve ser menor que o valor unitário do item ") +
                           core::FormatFloat(QStringLiteral("#,##0.00"), unitario),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
    db::Query& it = item();
    eventoBefore = std::move(it.BeforePost);
    eventoAfter = std::move(it.AfterPost);
    // Post must not run the attached events here, since the invoice's rule is called by hand
    // below. They are set to null explicitly because moving them out does not promise to leave
    // them empty.
    it.BeforePost = nullptr;
    it.AfterPost = nullptr;
    try {
        nota_do_item::Detalhe()->BeforePostItemEntrada();
        // The order matters: Post closes the edit, ApplyUpdates sends the row, and only then does
        // CommitUpdates mark it as applied. Marking it earlier would lose the pending change if
        // the sending failed.
        it.Post();
        it.ApplyUpdates();
        it.CommitUpdates();
    } catch (...) {
        // Both events return on this path too, or later posts would run without them. The row goes
        // back to editing so that the user keeps the typed values, and the error is passed on.
        it.BeforePost = std::move(eventoBefore);
        it.AfterPost = std::move(eventoAfter);
        if (it.State() != db::DataSetState::Edit && it.State() != db::DataSetState::Insert) it.Edit();
        throw;
    }
    it.BeforePost = std::move(eventoBefore);
    it.AfterPost = std::move(eventoAfter);
    // The item is reopened at once, because the screen goes on working on it after the save.
    it.Edit();
}

// ---- liberation boxes and the value flags ----

void TF_Nota_Entrada_Detalhe_Item_Novo::LiberaCaixas(std::initializer_list<ui::DBCheckBox*> Caixas) {
    for (ui::DBCheckBox* c : Caixas) {
        // Unticking a ticked box changes its state and so sets off its click handler. An already
        // unticked box would not change, so the handler is called directly and both cases end with
        // the same work done.
        if (c->Checked())
            c->setChecked(false);
        else
            chkLiberadoICMSClick(c);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LiberacaoReset(bool DesoneracaoTambem) {
    // The exemption box stays out unless asked for; of the handlers below, DBEdit3Exit is the one
    // that passes true.
    LiberaCaixas({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS, chkLiberadoPIS, chkLiberadoISS});
    if (DesoneracaoTambem) LiberaCaixas({chkLiberadaValorDesoneracao});
}

// The tax recomputation after a value field: what the item's liberation boxes leave open.
void TF_Nota_Entrada_Detalhe_Item_Novo::verificaValores(bool mudou) {
    db::Query& it = item();
    // Two kinds of flag are passed: the ICMS base and the tax values follow the boxes, while the
    // IPI, PIS/COFINS and ISS bases follow mudou. Callers reset the boxes before this when a value
    // changed, so a change reopens them. Without a change, a ticked IPI box gives valorIpi false
    // and keeps the typed IPI.
    verifica_situacao(it.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(),
                      it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString(),
                      it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), false,
                      {.base = !chkLiberadaBaseICMS->Checked(),
                       .valorImposto = !chkLiberadoICMS->Checked(),
                       .baseIpi = mudou,
                       .valorIpi = !chkLiberadoIPI->Checked(),
                       .basePisCofins = mudou,
                       .baseIss = mudou,
                       .valorPis = !chkLiberadoPIS->Checked(),
                       .valorCofins = !chkLiberadoCOFINS->Checked(),
                       .valorIss = !chkLiberadoISS->Checked()});
}

// ---- value fields ----

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit3Enter(QObject*) {
    verificaBoletimNotaEntrada();
    // Remembered on entry so that the exit handler can tell a real change from simply passing
    // through the field.
    valor_unitario_Old = Numero(campo(QStringLiteral("VALOR_UNITARIO_ITEM")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit3Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit3)) return;
    valor_unitario_new = Numero(campo(QStringLiteral("VALOR_UNITARIO_ITEM")));
    // The three steps depend on each other in this order: the line value feeds the total and the
    // unit cost. Running the cost first would value the item at the former line value.
    Valor_Total_Item(DBEdit3);
    Valor_Total(DBEdit3);
    Valor_Unitario(DBEdit3);
    const bool mudou = valor_unitario_new != valor_unitario_Old;
    // The boxes are released before verificaValores reads them, so a new unit value recomputes
    // amounts that had been fixed by hand.
    if (mudou) LiberacaoReset(true);
    verificaValores(mudou);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit12Enter(QObject*) { desconto_Old = Numero(campo(QStringLiteral("PERCENTUAL_DESCONTO_ITEM"))); }

// The percentage acts through the line value, so that is recomputed first, then the total and the
// unit cost. These run even when the percentage is unchanged; only the release of the boxes
// depends on a change.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit12Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit12)) return;
    Valor_Total_Item(DBEdit12);
    Valor_Total(DBEdit12);
    Valor_Unitario(DBEdit12);
    desconto_New = Numero(campo(QStringLiteral("PERCENTUAL_DESCONTO_ITEM")));
    const bool mudou = desconto_New != desconto_Old;
    if (mudou) LiberacaoReset();
    verificaValores(mudou);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit14Enter(QObject*) {
    verificaBoletimNotaEntrada();
    valor_total_Old = Numero(campo(QStringLiteral("VALOR_MERCADORIA")));
}

// The line value is what was typed here, so Valor_Total_Item is not called, as it would compute it
// afresh and replace it. When the invoice moves stock, the unit value is instead derived back from
// the line value.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit14Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit14)) return;
    Valor_Total(DBEdit14);
    if (nota_do_item::Detalhe()->movimentaEstoque() == 1) {
        Valor_Unitario(DBEdit14);
        Valor_Unitario_Item(DBEdit14);
    }
    valor_total_New = Numero(campo(QStringLiteral("VALOR_MERCADORIA")));
    const bool mudou = valor_total_New != valor_total_Old;
    if (mudou) LiberacaoReset();
    verificaValores(mudou);
    // Keeps the unit cost as it stands after this field. If the invoice does not move stock, the
    // cost was not recomputed here and the existing one is taken.
    ValorUnitarioAntigo = Numero(campo(QStringLiteral("VALOR_UNITARIO")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit15Enter(QObject*) { valor_ipi_Old = Numero(campo(QStringLiteral("VALOR_IPI"))); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit15Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit15)) return;
    Valor_Total(DBEdit15);
    Valor_Unitario(DBEdit15);
    valor_ipi_New = Numero(campo(QStringLiteral("VALOR_IPI")));
    const bool mudou = valor_ipi_New != valor_ipi_Old;
    // A changed IPI releases the ICMS base, ICMS and IPI boxes and leaves the PIS, COFINS and ISS
    // ones alone. The call below matches that: it names no flag for those taxes, so they keep the
    // structure's defaults.
    if (mudou) LiberaCaixas({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI});
    db::Query& it = item();
    verifica_situacao(it.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(),
                      it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString(),
                      it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), false,
                      {.base = !chkLiberadaBaseICMS->Checked(),
                       .valorImposto = !chkLiberadoICMS->Checked(),
                       .baseIpi = mudou,
                       .valorIpi = !chkLiberadoIPI->Checked()});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit17Enter(QObject*) { valorDescontoOld = Numero(campo(QStringLiteral("VALOR_DESCONTO_ITEM"))); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit17Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit17)) return;
    valorDescontoNew = Numero(campo(QStringLiteral("VALOR_DESCONTO_ITEM")));
    const bool mudou = valorDescontoNew != valorDescontoOld;
    if (mudou) {
        const double sequencial = Numero(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
        // The header receives the new sum first, and then the line value judges the discount. For
        // a discount of 150.00 on a line of 100.00, the header first includes 150.00, the item's
        // discount falls to 0 and the second call takes the amount out of the header again.
        configurarCampoDesconto(sequencial, valorDescontoNew, QStringLiteral("S"));
        Valor_Total_Item(DBEdit17);
        // A discount refused by the line value leaves none on the header either.
        const double ficou = Numero(campo(QStringLiteral("VALOR_DESCONTO_ITEM")));
        if (ficou != valorDescontoNew) configurarCampoDesconto(sequencial, ficou, QStringLiteral("S"));
        Valor_Total(DBEdit17);
        Valor_Unitario(DBEdit17);
        LiberacaoReset();
    }
    // Runs without a change too, so taxes whose boxes are not ticked are still recomputed on
    // leaving the field.
    verificaValores(mudou);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit46Enter(QObject*) { valor_frete_Old = Numero(campo(QStringLiteral("VALOR_FRETE"))); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit46Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit46)) return;
    Valor_Total(DBEdit46);
    // Freight takes effect here: it is one of the amounts read into the cost line, while the total
    // above does not include it.
    Valor_Unitario(DBEdit46);
    valor_frete_New = Numero(campo(QStringLiteral("VALOR_FRETE")));
    const bool mudou = valor_frete_New != valor_frete_Old;
    if (mudou) LiberacaoReset();
    verificaValores(mudou);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit19Enter(QObject*) { qtde_caixas_Old = Numero(campo(QStringLiteral("QUANTIDADE_CAIXA"))); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit19Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit19)) return;
    // The box count is only remembered; neither values nor taxes are recomputed from it.
    qtde_caixas_New = Numero(campo(QStringLiteral("QUANTIDADE_CAIXA")));
}

// These four fields influence the unit cost and nothing else handled here. The edit check is left
// to Valor_Unitario, which returns when the item is not being edited.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit6Exit(QObject* Sender) { Valor_Unitario(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit7Exit(QObject* Sender) { Valor_Unitario(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit8Exit(QObject* Sender) { Valor_Unitario(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit9Exit(QObject* Sender) { Valor_Unitario(Sender); }

void TF_Nota_Entrada_Detalhe_Item_Novo::cbNaoConsideraDescontoClick(QObject*) {
    // A change of the box while the screen is hidden is ignored, so it recomputes no taxes.
    if (!isVisible() || !itemEmEdicao()) return;
    LiberacaoReset();
    db::Query& it = item();
    verifica_situacao(it.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(),
                      it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString(),
                      it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), true,
                      {.base = true,
                       .valorImposto = true,
                       .baseIpi = true,
                       .valorIpi = true,
                       .basePisCofins = true,
                       .baseIss = true,
                       .valorPis = true,
                       .valorCofins = true,
                       .valorIss = true});
}

// ---- CFOP ----

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cfopClick(QObject*) {
    // Moving the focus first lets DBEdit18Enter remember the present CFOP before the search
    // replaces it, which the exit handler needs to recognise a change.
    FocaSePuder(DBEdit18);
    db::Query& cab = nota();
    QString filtro;
    // The list offers what DBEdit18Exit will accept: any entry CFOP for freight, DE when both
    // states are equal, FE when they differ and EI when the partner's state is EX. Changing one
    // side alone would offer codes that are then refused.
    if (Numero(cab.FieldByName(QStringLiteral("EH_FRETE"))) == 1)
        filtro = QStringLiteral("OPERACAO = 'E'");
    else if (cab.FieldByName(QStringLiteral("UF_EMPRESA")).AsString() == cab.FieldByName(QStringLiteral("UF_CLIENTE_FORNECEDOR")).AsString())
        filtro = QStringLiteral("TIPO_NATUREZA = 'DE' AND OPERACAO = 'E'");
    else if (cab.FieldByName(QStringLiteral("UF_CLIENTE_FORNECEDOR")).AsString() != QLatin1String("EX"))
        filtro = QStringLiteral("TIPO_NATUREZA = 'FE' AND OPERACAO = 'E'");
    else
        filtro = QStringLiteral("TIPO_NATUREZA = 'EI' AND OPERACAO = 'E'");
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG #1757*/ NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\" FROM PALUN_MAT.NATUREZA_OPERACAO "
                       "WHERE ") +
            filtro + QStringLiteral(" ORDER BY NOME"),
        2, 1, 1, pgWordSearch);
    if (core::VarIsNull(v)) return;
    campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).setValue(v);
    // A code assigned by the program goes through the same checks and credit lookups as a typed
    // one because the exit handler is called directly.
    DBEdit18Exit(b_cfop);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Enter(QObject*) { Cfop_Old = Numero(campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Exit(QObject*) {
    // The DIFAL tab follows the CFOP whatever happens below.
    const auto fim = core::onScopeExit([t = this] { t->HabilitaAbaDifal(); });
    db::Field& cfop = campo(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    CFOP_new = Numero(cfop);
    // A field holding only blanks is turned into a real null, then the exit stops without a
    // message.
    if (cfop.AsString().trimmed().isEmpty()) {
        if (!cfop.IsNull()) cfop.Clear();
        core::Abort();
    }
    // Code 5860 skips the CFOP check and the credit codes here, and the state checks further down
    // are skipped for the same number.
    if (paisEmpresa() != 5860) {
        if (!validaCFOPEntrada(CFOP_new)) {  // the check has shown its own message
            FocaSePuder(DBEdit18);
            core::Abort();
        }
        // Built on first use. The two MIN subqueries reduce several configured codes to the lowest
        // of each, so a CFOP gives at most one row, and a CFOP with neither code gives none.
        if (!Q_BaseCreditoCFOP)
            Q_BaseCreditoCFOP = consultas::Nova(
                QStringLiteral("Q_BaseCreditoCFOP"),
                QStringLiteral("SELECT /*PRG# 6775*/ x.CODIGO_BASE_CREDITO, bc.DESCRICAO DESCRICAO_BASE_CREDITO, x.CODIGO_TIPO_CREDITO, "
                               "tc.DESCRICAO DESCRICAO_TIPO_CREDITO FROM (SELECT "
                               "(SELECT MIN(b.codigo_base_credito) FROM palun_fis.base_credito_cfop b "
                               "WHERE b.codigo_natureza_operacao = n.codigo_natureza_operacao) CODIGO_BASE_CREDITO, "
                               "(SELECT MIN(t.codigo_tipo_credito) FROM palun_fis.tipo_credito_cfop t "
                               "WHERE t.codigo_natureza_operacao = n.codigo_natureza_operacao) CODIGO_TIPO_CREDITO "
                               "FROM palun_mat.natureza_operacao n WHERE n.codigo_natureza_operacao = :CODIGO_NATUREZA_OPERACAO) x "
                               "LEFT JOIN palun_fis.base_credito_pis_cofins bc ON bc.codigo_credito = x.CODIGO_BASE_CREDITO "
                               "LEFT JOIN palun_fis.tipo_credito_pis_cofins tc ON tc.codigo_credito = x.CODIGO_TIPO_CREDITO "
                               "WHERE x.CODIGO_BASE_CREDITO IS NOT NULL OR x.CODIGO_TIPO_CREDITO IS NOT NULL "
                               "ORDER BY x.CODIGO_BASE_CREDITO, x.CODIGO_TIPO_CREDITO"));
        db::Query& q = *Q_BaseCreditoCFOP;
        // Closed before use because a refusal below can leave it open from the previous call.
        q.Close();
        q.ParamByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).setValue(CFOP_new);
        q.Open();
        // Both codes are required: one alone is refused like none. The four credit fields are
        // cleared first, so the item does not keep the codes of an earlier CFOP.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("CODIGO_BASE_CREDITO")).IsNull() ||
            q.FieldByName(QStringLiteral("CODIGO_TIPO_CREDITO")).IsNull()) {
            if (!itemEmEdicao()) item().Edit();
            for (const char* c : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO", "DESCRICAO_TIPO_CREDITO"})
                campo(QLatin1String(c)).Clear();
            Recusa(QStringLiteral("É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de Operação, "
                                  "para o CFOP ") +
                   core::FloatToStr(CFOP_new) + QStringLiteral("! Por favor, verifique!"), ui::mtError, DBEdit18);
        }
        if (!itemEmEdicao()) item().Edit();
        // A different CFOP replaces both credit codes. With the same CFOP only a missing code is
        // filled in, so one chosen by hand survives another pass through the field. Code and
        // description are written together to keep them matching.
        const bool outro = Cfop_Old != CFOP_new;
        if (outro || campo(QStringLiteral("CODIGO_BASE_CREDITO")).IsNull()) {
            campo(QStringLiteral("CODIGO_BASE_CREDITO")).setValue(q.FieldByName(QStringLiteral("CODIGO_BASE_CREDITO")).Value());
            campo(QStringLiteral("DESCRICAO_BASE_CREDITO")).setValue(q.FieldByName(QStringLiteral("DESCRICAO_BASE_CREDITO")).Value());
        }
        if (outro || campo(QStringLiteral("CODIGO_TIPO_CREDITO")).IsNull()) {
            campo(QStringLiteral("CODIGO_TIPO_CREDITO")).setValue(q.FieldByName(QStringLiteral("CODIGO_TIPO_CREDITO")).Value());
            campo(QStringLiteral("DESCRICAO_TIPO_CREDITO")).setValue(q.FieldByName(QStringLiteral("DESCRICAO_TIPO_CREDITO")).Value());
        }
        q.Close();
    }
    if (!cfop.IsNull()) {
        auto n = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ TIPO_NATUREZA, NOME FROM PALUN_MAT.NATUREZA_OPERACAO "
                                     "WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO"),
                      {{QStringLiteral("CODIGO_NATUREZA_OPERACAO"), CFOP_new}});
        if (n->IsEmpty()) Recusa(QStringLiteral("CFOP inexistente !"), ui::mtError, DBEdit18);
        db::Query& cab = nota();
        // Freight invoices are exempt from the state checks, in line with the wider filter
        // b_cfopClick gives them.
        if (Numero(cab.FieldByName(QStringLiteral("EH_FRETE"))) == 0) {
            const QString tipo = n->FieldByName(QStringLiteral("TIPO_NATUREZA")).AsString();
            const QString ufEmpresa = cab.FieldByName(QStringLiteral("UF_EMPRESA")).AsString();
            const QString ufParceiro = cab.FieldByName(QStringLiteral("UF_CLIENTE_FORNECEDOR")).AsString();
            const bool semGeografia = core::VarToStr(BuscaConfiguracao(QStringLiteral("codigo_pais_empresa"))).toInt() == 5860;
            if (!semGeografia) {
                // The partner's state decides the kind of CFOP required. With PR on both sides it
                // must be DE; with PR and SP it must be FE; with EX as the partner's state it must
                // be EI. Each mismatch has its own message and returns to the field.
                if (ufEmpresa == ufParceiro && tipo != QLatin1String("DE"))
                    Recusa(QStringLiteral("Não pode utilizar este CFOP, pois não é de Dentro do Estado!"), ui::mtError, DBEdit18);
                if (ufParceiro == QLatin1String("EX") && tipo != QLatin1String("EI"))
                    Recusa(QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !"), ui::mtError, DBEdit18);
                if (ufEmpresa != ufParceiro && ufParceiro != QLatin1String("EX") && tipo != QLatin1String("FE"))
                    Recusa(QStringLiteral("Não pode utilizar este CFOP, pois não é Fora do Estado!"), ui::mtError, DBEdit18);
            }
            campo(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).setValue(n->FieldByName(QStringLiteral("NOME")).Value());
        }
    }
    // Reached only when no check refused the CFOP, so the cost is not recomputed for a rejected
    // code.
    Valor_Unitario(DBEdit18);
}

// ---- purchase quantity ----

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Enter(QObject*) {
    verificaBoletimNotaEntrada();
    // An emptied field counts as quantity zero, whatever the record still holds.
    quantidade_Old = DBEdit13->text().trimmed().isEmpty() ? 0 : Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO")));
    qtd_compra_old = quantidade_Old;
    qtd_estoque_old = Numero(campo(QStringLiteral("QUANTIDADE_UND")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit13Exit(QObject*) {
    if (!itens_impostos::editavel(DBEdit13) || !itemEmEdicao()) return;
    // The stock quantity follows the purchase quantity only when this switch is on and a material
    // is chosen; otherwise the QUANTIDADE_UND already in the record is kept.
    if (vCalculaQtdeEstoque && !campo(QStringLiteral("CODIGO_MATERIAL")).IsNull()) {
        auto q = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ palun_mat.f_fator_conversao_compra(:cod_material,:unidade) FATOR_CONVERSAO FROM Dual"),
                      {{QStringLiteral("cod_material"), static_cast<double>(static_cast<long long>(Numero(campo(QStringLiteral("CODIGO_MATERIAL")))))},
                       {QStringLiteral("unidade"), campo(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString()}});
        // The server's factor for the material and unit converts the purchase: a factor of 12 and
        // a quantity of 5 give 60 in stock. It is stored before Valor_Unitario runs, because the
        // cost line reads QUANTIDADE_UND.
        Qtde_Conv = Numero(q->FieldByName(QStringLiteral("FATOR_CONVERSAO"))) * Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO")));
        campo(QStringLiteral("QUANTIDADE_UND")).setValue(Qtde_Conv);
    }
    Valor_Total_Item(DBEdit13);
    Valor_Unitario(DBEdit13);
    Valor_Total(DBEdit13);
    qtd_estoque_new = Numero(campo(QStringLiteral("QUANTIDADE_UND")));
    qtd_compra_new = DBEdit13->text().trimmed().isEmpty() ? 0 : Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO")));
    quantidade_new = Numero(campo(QStringLiteral("QUANTIDADE_CONVERSAO")));
    // Judged on the purchase quantity, so choosing another unit with the same quantity changes the
    // stock quantity but does not release the boxes.
    const bool mudou = quantidade_Old != quantidade_new;
    if (mudou) LiberacaoReset();
    verificaValores(mudou);
    // An asset is aggregated to another only when one unit is bought under operation A.
    TabSheet7->setTabVisible(Q_Categoria->FieldByName(QStringLiteral("operacao_controle_patrimonial")).AsString().left(1) ==
                                 QLatin1String("A") &&
                             quantidade_new == 1);
    // The unit list calls this handler without passing through DBEdit13Enter. Moving the old
    // quantity forward keeps such a second call from seeing the same change again and releasing
    // the boxes twice.
    quantidade_Old = quantidade_new;
}

// ---- wiring of the value, quantity, CFOP and tax fields ----

void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventosValores() {
    using Handler = void (TF_Nota_Entrada_Detalhe_Item_Novo::*)(QObject*);
    auto entra = [this](ui::Control* c, Handler h) { c->OnEnter = [this, h](QObject* s) { (this->*h)(s); }; };
    // Leaving a field is one action: what it reads twice (category, settings, tax codes) is read once.
    auto sai = [this](ui::Control* c, Handler h) {
        c->OnExit = [this, h](QObject* s) {
            // A named local, so the shared readings last until the handler returns and also end
            // when it aborts. They must not live longer, or the next field would work with old
            // data.
            db::ReadScope leituras;
            (this->*h)(s);
        };
    };
    // The control's type is left generic because buttons and check boxes are both wired through
    // here and each has its own OnClick.
    auto clica = [this](auto* c, Handler h) { c->OnClick = [this, h](QObject* s) { (this->*h)(s); }; };
    using T = TF_Nota_Entrada_Detalhe_Item_Novo;
    // One row per control, with its entry and exit handlers. A null entry means that the control
    // remembers nothing on entry. The unit list shares DBEdit13's exit, since unit and quantity
    // together give the stock quantity.
    const struct {
        ui::Control* campo;
        Handler entrada, saida;
    } campos[] = {
        {DBEdit3, &T::DBEdit3Enter, &T::DBEdit3Exit},       {DBEdit12, &T::DBEdit12Enter, &T::DBEdit12Exit},
        {DBEdit14, &T::DBEdit14Enter, &T::DBEdit14Exit},    {DBEdit15, &T::DBEdit15Enter, &T::DBEdit15Exit},
        {DBEdit17, &T::DBEdit17Enter, &T::DBEdit17Exit},    {DBEdit46, &T::DBEdit46Enter, &T::DBEdit46Exit},
        {DBEdit19, &T::DBEdit19Enter, &T::DBEdit19Exit},    {DBEdit18, &T::DBEdit18Enter, &T::DBEdit18Exit},
        {DBEdit13, &T::DBEdit13Enter, &T::DBEdit13Exit},    {DBEdit20, &T::DBEdit20Enter, &T::DBEdit20Exit},
        {DBEdit38, &T::DBEdit38Enter, &T::DBEdit38Exit},    {DBEdit4, &T::DBEdit4Enter, &T::DBEdit4Exit},
        {DBEdit16, &T::DBEdit16Enter, &T::DBEdit16Exit},    {DBEdit43, &T::DBEdit43Enter, &T::DBEdit43Exit},
        {DBEdit44, &T::DBEdit44Enter, &T::DBEdit44Exit},    {edtIcmsDiferido, nullptr, &T::edtIcmsDiferidoExit},
        {Edt_AliquotaDesoneracao, &T::Edt_AliquotaDesoneracaoEnter, &T::Edt_AliquotaDesoneracaoExit},
        {Edt_ValorIcmsDestacadoNfe, &T::Edt_ValorIcmsDestacadoNfeEnter, &T::Edt_ValorIcmsDestacadoNfeExit},
        {Edt_AliquotaEstadoOrigem, &T::Edt_AliquotaEstadoOrigemEnter, &T::Edt_AliquotaEstadoOrigemExit},
        {DBEdit37, &T::DBEdit37Enter, &T::DBEdit37Exit},    {DBEditBASEDIFERENCIAL, nullptr, &T::DBEditBASEDIFERENCIALExit},
        {DBEdit45, nullptr, &T::DBEdit45Exit},              {DBEdit5, &T::DBEdit5Enter, &T::DBEdit5Exit},
        {DBEdit47, &T::DBEdit47Enter, &T::DBEdit47Exit},    {DBEdit58, &T::DBEdit58Enter, &T::DBEdit58Exit},
        {DBEdit59, &T::DBEdit59Enter, &T::DBEdit59Exit},    {DBEditCSTOBS, nullptr, &T::DBEditCSTOBSExit},
        {DbEdtValorSAproveitamentoICMSST, nullptr, &T::DbEdtValorSAproveitamentoICMSSTExit},
        {DbEdtValorAproveitamentoICMSST, nullptr, &T::DbEdtValorSAproveitamentoICMSSTExit},
        {DBLookupComboBox1, nullptr, &T::DBEdit13Exit},
    };
    for (const auto& c : campos) {
        // Only the entry handler may be missing; the exit one is connected without a test, so a
        // new row must supply it.
        if (c.entrada) entra(c.campo, c.entrada);
        sai(c.campo, c.saida);
    }
    DBEdit44->OnChange = [this](QObject* s) { DBEdit44Change(s); };
    // Choosing a unit reopens the list and recomputes the stock quantity at once.
    DBLookupComboBox1->OnSelect = [this](QObject* s) {
        DBLookupComboBox1Click(s);
        DBEdit13Exit(s);
    };
    DBLCBFormatoICMSST->OnSelect = [this](QObject* s) { DBLCBFormatoICMSSTCloseUp(s); };
    clica(b_cfop, &T::b_cfopClick);
    clica(b_STributaria, &T::b_STributariaClick);
    clica(SpeedButton11, &T::SpeedButton11Click);
    clica(b_cst_obsicms, &T::b_cst_obsicmsClick);
    clica(cbIcms, &T::cbIcmsClick);
    clica(cbIpi, &T::cbIpiClick);
    clica(cbPis, &T::cbPisClick);
    clica(cbCofins, &T::cbCofinsClick);
    clica(CBICMSST, &T::CBICMSSTClick);
    clica(CKLIBERABASEDIF, &T::CKLIBERABASEDIFClick);
    clica(cbNaoConsideraDesconto, &T::cbNaoConsideraDescontoClick);
    // These three boxes share one handler, which receives the clicked control as its sender.
    for (ui::DBCheckBox* c : {dbCheckImprimeObsLivros, ckbBaseICMSPauta, ckbBaseICMSSTPauta}) clica(c, &T::dbCheckImprimeObsLivrosClick);
    for (ui::DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoPIS, chkLiberadoCOFINS, chkLiberadoISS,
                              chkLiberadaValorDesoneracao})
        clica(c, &T::chkLiberadoICMSClick);
    // Only digits and backspace reach the ICMS situation.
    DBEdit20->OnKeyPress = [](QObject*, QChar& k) {
        // Replacing the key with a null character discards it before it reaches the text.
        // Backspace arrives here as a character too, so it has to be let through by name.
        if (!k.isDigit() && k != QLatin1Char('\b')) k = QChar();
    };
}
