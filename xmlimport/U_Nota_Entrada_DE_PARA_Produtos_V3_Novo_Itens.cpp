// The save's item side: the supplier's product codes, the grouping of the lines by own material,
// the unit conversions and category mappings learned, and the invoice items.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/NumEdit.h"
#include "items/ICMSItemEntrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoGravacao.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_SQL.h"

#include <map>
#include <optional>
#include <set>

using namespace sql_importacao_v3;

namespace {

using V = core::Variant;
using Parametros = std::vector<std::pair<QString, core::Variant>>;

// The sums a group of lines adds up, in the group row's field names.
const char* const kSomas[] = {"BaseCalculoIcmsST", "ValorIcmsST",   "BaseCalculoIPI",   "ValorIPI",
                              "BaseCalculoPIS",    "BaseCalculoCofins", "ValorPIS",     "ValorCofins",
                              "BaseCalculoIcms",   "ValorIcms",     "DescontoItem",     "DespesasAcessorias",
                              "ValorFrete",        "BASE_CALCULO_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO", "ValorIcmsDocumento"};

// A numeric column of the item; null when the group left it empty.
V ouNulo(const db::Field& f) { return f.IsNull() ? V() : V(f.AsFloat()); }

}  // namespace

// What the save reads for its items, once for all of them, before anything is written.
struct TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LeiturasItens {
    // What is known of one unit of one material, possibly from several table rows whose codes
    // differ only in case. An empty factor means that the rows disagree or that one of them has
    // none, so no stored value can be relied on as equal to the line's.
    struct Conversao {
        bool padrao = false;     // one of the rows is the material's default unit: its factor stays
        std::optional<double> fator;  // the factor when every row has that one
    };
    std::map<std::pair<qint64, QString>, Conversao> conversoes;  // by material and upper-cased unit
    std::set<std::pair<qint64, qint64>> estoque;            // (material, warehouse) allowed
    std::set<QString> unidades;                             // the purchase units that exist
    std::map<QString, int> ipi;                             // by padded code: its taxation type
    std::map<QString, std::pair<int, int>> icms;            // by padded code: taxation type and ST
    std::map<QString, std::pair<int, int>> pis;             // by code: taxation type and taxed at rate zero
    // The position is the only link between a key and its group row, so the group table must keep
    // its order and row count from leItens until gravaItensNota has used them.
    std::vector<double> chaves;                             // one per group row, in order
};

// First every read and every check, in the lines' order and with their messages, so that a bad
// line stops the save before anything is written; then the writes.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaItens() {
    // The list belongs to the form and gravaItensNota only appends to it, so without this a second
    // save would still carry the materials of the previous one.
    creditosAcimaDoDocumento_.clear();
    // Grouping comes first because leItens takes the items' codes, warehouses, units and number of
    // keys from the group rows.
    agrupaLinhas();
    const LeiturasItens lidos = leItens();
    gravaMateriaisFornecedor();
    // gravaMateriaisFornecedor leaves the lines sorted by material alone. This puts back the order
    // used for the grouping, so the conversion factors and mappings are handled in that same
    // order. The group table is not touched.
    RxMemoryData->SortOnFields(QStringLiteral("ProdutoPara;AgruparMaterial"));
    gravaConversoesEDePara(lidos);
    gravaItensNota(lidos);
}

// Works in three passes: gather the distinct codes of both tables, read them with list queries
// into lookup maps, then check lines and group rows against those maps. The later steps look up
// only in the returned object, so a code they need must be gathered here too.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LeiturasItens TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leItens() {
    db::MemTable& l = *RxMemoryData;
    db::MemTable& g = *RxMemoryDataAux;
    LeiturasItens r;
    // Map keys use the material as a whole number while the tables hold it as text. Text that is
    // not a number becomes 0, which then has to be found in the maps like any other material.
    const auto numero = [](const QString& t) { return qint64(t.toDouble()); };
    QList<V> materiais, unidades, codigosIpi, codigosIcms, codigosPis;
    // Keeps each value once, in the order first met, so a material that appears on ten lines takes
    // one place in the query list.
    const auto junta = [](QList<V>& lista, const V& v) {
        if (!lista.contains(v)) lista << v;
    };
    for (l.First(); !l.Eof(); l.Next()) junta(materiais, codigo(linha(QStringLiteral("ProdutoPara")).AsString()));
    for (g.First(); !g.Eof(); g.Next()) {
        // The codes are upper-cased or padded here exactly as they are for the later lookups.
        // gravaItensNota pads the IPI and ICMS codes to 3 but looks up the PIS/COFINS code as it
        // stands. Changing one side alone would make known codes look unknown, and an unknown code
        // counts as credited.
        const auto a = [&](const char* c) { return g.FieldByName(QLatin1String(c)).AsString(); };
        junta(materiais, codigo(a("ProdutoPara")));
        junta(unidades, a("UnidadeMaterial").toUpper());
        junta(codigosIpi, ZerosEsquerda(a("IpiPara"), 3));
        junta(codigosIcms, ZerosEsquerda(a("IcmsPara"), 3));
        junta(codigosPis, a("CofinsPara"));
    }
    importacao::lePorListas({
        {QStringLiteral("SELECT CODIGO_MATERIAL, UPPER(CODIGO_UNIDADE_MEDIDA), MAX(NVL(UNIDADE_DEFAULT, 0)), "
                        "MIN(FATOR_CONVERSAO), MAX(FATOR_CONVERSAO), COUNT(*) - COUNT(FATOR_CONVERSAO) "
                        "FROM PALUN_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL IN (:LISTA) "
                        "GROUP BY CODIGO_MATERIAL, UPPER(CODIGO_UNIDADE_MEDIDA)"),
         materiais, {},
         [&](db::DataSet& q) {
             // The query already groups by material and upper-cased unit, so rows stored as "cx"
             // and "CX" arrive here as one.
             LeiturasItens::Conversao& c = r.conversoes[{q.Fields(0).AsInteger(), q.Fields(1).AsString()}];
             c.padrao = q.Fields(2).AsInteger() == 1;
             // Column 5 counts the rows without a factor, which MIN and MAX would skip. Rows of 12
             // and 12 give the factor 12; rows of 12 and 10, or of 12 and an empty one, leave it
             // unset, so the line's factor will be written over all of them.
             if (!q.Fields(3).IsNull() && q.Fields(5).AsInteger() == 0 && q.Fields(3).AsFloat() == q.Fields(4).AsFloat())
                 c.fator = q.Fields(3).AsFloat();
         }},
        {QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO FROM PALUN_MAT.ESTOQUE WHERE CODIGO_MATERIAL IN (:LISTA)"), materiais, {},
         [&](db::DataSet& q) { r.estoque.insert({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()}); }},
        {QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA IN (:LISTA)"), unidades, {},
         [&](db::DataSet& q) { r.unidades.insert(q.Fields(0).AsString()); }},
        {QStringLiteral("SELECT CODIGO_SITUACAO_IPI, CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA_IPI "
                        "WHERE CODIGO_SITUACAO_IPI IN (:LISTA)"),
         codigosIpi, {}, [&](db::DataSet& q) { r.ipi.try_emplace(q.Fields(0).AsString(), int(q.Fields(1).AsInteger())); }},
        {QStringLiteral("SELECT CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA "
                        "FROM PALUN_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN (:LISTA)"),
         codigosIcms, {},
         [&](db::DataSet& q) { r.icms.try_emplace(q.Fields(0).AsString(), int(q.Fields(1).AsInteger()), int(q.Fields(2).AsInteger())); }},
        {QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO "
                        "FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS IN (:LISTA)"),
         codigosPis, {},
         [&](db::DataSet& q) { r.pis.try_emplace(q.Fields(0).AsString(), int(q.Fields(1).AsInteger()), int(q.Fields(2).AsInteger())); }},
    });

    // The conversion of each line's unit, in the lines' order.
    for (l.First(); !l.Eof(); l.Next()) {
        // A line without a unit passes, and gravaConversoesEDePara skips it on the same condition.
        // For the others this check guarantees the entry which that step fetches with at().
        const QString unidade = linha(QStringLiteral("UnidadeMedida")).AsString().toUpper();
        if (!unidade.isEmpty() && !r.conversoes.count({numero(linha(QStringLiteral("ProdutoPara")).AsString()), unidade}))
            throw core::Exception(QStringLiteral("Atenção! Para a conversão de unidade automática é necessário cadastrar o tipo de unidade ") +
                                  unidade + QStringLiteral(" ou informar manualmente um tipo de unidade já cadastrado."));
    }
    // Each item's warehouse and unit, in the items' order.
    for (g.First(); !g.Eof(); g.Next()) {
        // The pair is looked up as whole numbers, so an item with no warehouse chosen is searched
        // as warehouse 0 and refused unless the stock table has that pair.
        const double almox = g.FieldByName(QStringLiteral("CodigoAlmoxarifado")).AsFloat();
        const QString material = g.FieldByName(QStringLiteral("ProdutoPara")).AsString();
        if (!r.estoque.count({numero(material), qint64(almox)})) {
            recusaAlmoxarifado(almox, material.toDouble());
            core::Abort();
        }
        // The unit checked here is the group's UnidadeMaterial, the one stored with the item, and
        // not the UnidadeMedida whose conversion was checked above.
        if (!r.unidades.count(g.FieldByName(QStringLiteral("UnidadeMaterial")).AsString().toUpper()))
            throw core::Exception(QStringLiteral("Unidade de Medida informada não existe! Por Favor verifique!"));
    }
    // The keys are drawn after all the checks, so a refused save does not get this far. One call
    // covers every item, and the first key goes to the first group row.
    r.chaves = importacao::proximasSequencias(QStringLiteral("PALUN_MAT.SQ_ITEM_ENTRADA"), g.RecordCount());
    return r;
}

// ---- step 1: the supplier's codes ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaMateriaisFornecedor() {
    // Sorting by material alone changes the order of the form's own table, not of a copy;
    // gravaItens sorts it again before the next step.
    RxMemoryData->SortOnFields(QStringLiteral("ProdutoPara"));
    importacao::gravaMateriaisFornecedor(codFornec, *RxMemoryData);
}

// ---- step 2: one group row per own material and remittance note ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::agrupaLinhas() {
    // Walks the sorted lines once, with an outer loop that opens a group row and an inner loop
    // that consumes the lines belonging to it. Only the memory tables change, so an exception here
    // leaves the database as it was.
    db::MemTable& l = *RxMemoryData;
    db::MemTable& g = *RxMemoryDataAux;
    // Emptying the table lets the save be tried again after a refusal without doubling the items.
    g.EmptyTable();
    // A group is a run of neighbouring lines, so equal materials must stand together. The second
    // field matters as well: a line marked "S" replaces the quantity gathered so far, so its place
    // within the run decides the result.
    l.SortOnFields(QStringLiteral("ProdutoPara;AgruparMaterial"));
    // Categories flagged as a return or as a complementary note may have items with no quantity.
    // This is why gravaItensNota still has to cope with a converted quantity of zero.
    const bool conferirQuantidade = categoriaFlag("DEVOLUCAO") == 0 && categoriaFlag("NOTA_COMPLEMENTO") == 0;
    const bool cte = TipoDocumentoXML == QLatin1String("CTe");
    btnVisualizaRegrasImpostos->setVisible(vImpostoEntradaAutomatico);
    // Both helpers look the field up in the table's current row at each call, so the same f(...)
    // expression reads another line once l.Next() has run.
    const auto f = [&](const char* c) -> db::Field& { return l.FieldByName(QLatin1String(c)); };
    const auto a = [&](const char* c) -> db::Field& { return g.FieldByName(QLatin1String(c)); };
    l.First();
    while (!l.Eof()) {
        // Material and remittance are copied before the inner loop moves the cursor, since they
        // are what each following line is compared with.
        const QString material = f("ProdutoPara").AsString();
        const V remessa = f("SequencialNotaSaida").Value();
        const bool agrupaPrimeira = f("AgruparMaterial").AsString() == QLatin1String("S");
        // The quantity is tested on the line that opens the group, and a line marked "S" is
        // exempt. The test stands before Append so that no half-filled group row is left open.
        if (conferirQuantidade && f("QuantidadeConvertida").AsFloat() == 0 && !agrupaPrimeira)
            throw core::Exception(QStringLiteral("Atenção! Existem itens sem quantidade informada!\r\n"
                                                 "Para gravar o item é necessário que a quantidade esteja preenchida! Por Favor Verifique os itens!"));
        g.Append();
        // These columns describe the group by its first line. Its id_item also serves later as the
        // way back from the group row to a line, when the parameters of a CT-e are saved.
        for (const char* c : {"id_item", "ProdutoPara", "DescricaoProdutoPara", "FatorConversao", "QuantidadeCompra", "AplicacaoDireta", "QtdeCxPc"})
            a(c).setValue(f(c).Value());
        // The rule identifiers come from the first line too, and stay empty in the group when the
        // automatic taxes are off.
        if (vImpostoEntradaAutomatico)
            for (const char* c : {"id_parametro_imp_ent_ICMS", "id_parametro_imp_ent_IPI", "id_parametro_imp_ent_PISCOFINS"}) a(c).setValue(f(c).Value());
        // A change of remittance note splits the group whatever this setting is; the setting only
        // decides whether the number is kept on the row.
        if (vRealizaApontamentoRetornoNotaRemessa == 1) a("SequencialNotaSaida").setValue(remessa);
        // A CT-e keeps the rates of the group's first line. For other documents the inner loop
        // overwrites them on each line, so the last line's rates remain.
        if (cte)
            for (const char* c : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcmsST"}) a(c).setValue(f(c).Value());
        double bruto = 0, quantidade = 0, convertida = 0;
        // Each total shares its index with the field name in kSomas. A new name there is summed
        // and stored with no other change here, provided that both tables have the field.
        double somas[std::size(kSomas)] = {};
        V formato;
        while (!l.Eof() && f("ProdutoPara").AsString() == material && f("SequencialNotaSaida").Value() == remessa) {
            // The value is added for merged lines as well, although their quantity is not. A line
            // of 100.00 with quantity 10, followed by an "S" line of 50.00 with quantity 10, gives
            // 150.00 over 10, a unit price of 15.00.
            bruto += f("ProdutoValor").AsFloat();
            if (f("AgruparMaterial").AsString() == QLatin1String("S")) {
                // Plain assignment on purpose: the marked line's quantity stands for the whole
                // group so far instead of adding to it.
                quantidade = f("ProdutoQtde").AsFloat();
                convertida = f("QuantidadeConvertida").AsFloat();
                // A marked line changes the warehouse or a unit only when it has one filled in.
                // Its operation and tax situation codes are not taken, so the group keeps those of
                // its unmarked lines.
                if (f("CodigoAlmoxarifado").AsFloat() > 0) a("CodigoAlmoxarifado").setValue(f("CodigoAlmoxarifado").Value());
                for (const char* c : {"UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque"})
                    if (!f(c).AsString().isEmpty()) a(c).setValue(f(c).Value());
            } else {
                quantidade += f("ProdutoQtde").AsFloat();
                convertida += f("QuantidadeConvertida").AsFloat();
                // Unmarked lines overwrite these columns without testing for empty, so the last
                // unmarked line decides the operation, the situations, the warehouse and the
                // units.
                for (const char* c : {"CodigoAlmoxarifado", "UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque", "CfopPara",
                                      "IcmsPara", "CofinsPara", "IpiPara"})
                    a(c).setValue(f(c).Value());
            }
            if (!cte)
                for (const char* c : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcmsST"}) a(c).setValue(f(c).Value());
            for (const char* c : {"ReducaoIcms", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"}) a(c).setValue(f(c).Value());
            for (std::size_t i = 0; i < std::size(kSomas); ++i) somas[i] += f(kSomas[i]).AsFloat();
            // Read before l.Next(), because after the loop the cursor already stands on the next
            // group's first line or at the end.
            formato = f("FORMATO_ICMS_ST_RETIDO").Value();
            l.Next();
        }
        a("ProdutoValor").setAsFloat(bruto);
        for (std::size_t i = 0; i < std::size(kSomas); ++i) a(kSomas[i]).setAsFloat(somas[i]);
        a("ProdutoQtde").setAsFloat(quantidade);
        a("QuantidadeConvertida").setAsFloat(convertida);
        // The price is in the document's own unit, not the converted one. The test avoids a
        // division by zero for groups with no quantity.
        a("ProdutoUnitario").setAsFloat(quantidade > 0 ? bruto / quantidade : 0);
        // With the automatic taxes the format comes from the last line. Otherwise it depends on
        // the group's summed ST value, and the cleared field later reaches the item as null
        // through ouNulo.
        if (vImpostoEntradaAutomatico) a("FORMATO_ICMS_ST_RETIDO").setValue(formato);
        else if (a("ValorIcmsST").AsFloat() > 0) a("FORMATO_ICMS_ST_RETIDO").setAsFloat(1);
        else a("FORMATO_ICMS_ST_RETIDO").Clear();
        // Fills in a value the lines did not bring, from the summed base and the group's rate: a
        // base of 1,000.00 at 1.65 gives 16.50. A sum other than zero is left as the document has
        // it.
        if (a("ValorPIS").AsFloat() == 0 && a("AliquotaPis").AsFloat() > 0)
            a("ValorPIS").setAsFloat(a("AliquotaPis").AsFloat() * a("BaseCalculoPIS").AsFloat() / 100);
        if (a("ValorCofins").AsFloat() == 0 && a("AliquotaCofins").AsFloat() > 0)
            a("ValorCofins").setAsFloat(a("AliquotaCofins").AsFloat() * a("BaseCalculoCofins").AsFloat() / 100);
        g.Post();
        // Overwritten for each group, so after the loop it holds the warehouse of the last one.
        almoxarifadoGrupo_ = a("CodigoAlmoxarifado").AsFloat();
    }
}

// ---- step 3: conversions and the category's mappings ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaConversoesEDePara(const LeiturasItens& lidos) {
    // Only gathers the conversion updates while walking the lines, and sends them in one go at the
    // end; the mappings are handed over line by line.
    db::MemTable& l = *RxMemoryData;
    const V categoria = edt_CategoriaEntrada->Value();
    importacao::DeParaGravados gravados;
    std::map<std::pair<qint64, QString>, std::optional<double>> fatores;  // as stored, then as the save wrote them
    std::vector<Parametros> conversoes;  // written together after the last line
    for (l.First(); !l.Eof(); l.Next()) {
        const QString unidade = linha(QStringLiteral("UnidadeMedida")).AsString().toUpper();
        const V material = codigo(linha(QStringLiteral("ProdutoPara")).AsString());
        if (!unidade.isEmpty()) {
            // Built the same way as the key checked in leItens; a different form of either part
            // would make at() below throw.
            const std::pair<qint64, QString> chave{qint64(linha(QStringLiteral("ProdutoPara")).AsString().toDouble()), unidade};
            const double fator = linha(QStringLiteral("FatorConversao")).AsFloat();
            // A unit marked as the material's default keeps its factor; the factor it has already is
            // not written again.
            const auto& conversao = lidos.conversoes.at(chave);
            // try_emplace takes the stored factor only the first time a key appears; later lines
            // see the factor last queued. With 10 stored and lines of 12, 12 and 24, two updates
            // are queued, 12 and 24.
            std::optional<double>& atual = fatores.try_emplace(chave, conversao.fator).first->second;
            // An unset factor differs from any number, so rows with mixed or missing factors are
            // brought to the line's factor.
            if (!conversao.padrao && atual != fator) {
                atual = fator;
                conversoes.push_back({{QStringLiteral("FATOR"), fator}, {QStringLiteral("MATERIAL"), material}, {QStringLiteral("UNIDADE"), unidade}});
            }
        }
        // A marked line teaches no category mapping, but it comes after the conversion above, so
        // its unit factor is still learned.
        if (linha(QStringLiteral("AgruparMaterial")).AsString() == QLatin1String("S")) continue;
        importacao::gravaDePara(categoria, importacao::deParaDaLinha(*RxMemoryData), gravados);
    }
    consultas::ExecutaLinhas(QStringLiteral("UPDATE PALUN_MAT.CONVERSAO_UNIDADE SET FATOR_CONVERSAO = :FATOR WHERE CODIGO_MATERIAL = :MATERIAL "
                                            "AND UPPER(CODIGO_UNIDADE_MEDIDA) = :UNIDADE"),
                             conversoes, QStringLiteral("Q_Gravacao"));
}

// ---- step 4: the items ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaItensNota(const LeiturasItens& lidos) {
    // Takes each group row through the same path: decide the credits, settle bases and values,
    // write the settled figures back to the row, and collect the insert's parameters from it.
    db::MemTable& g = *RxMemoryDataAux;
    const bool cte = TipoDocumentoXML == QLatin1String("CTe");
    // The total arrives as text from the document; when it cannot be read as a number, the CT-e
    // bases that use it become 0.
    const double totalNota = importacao::numeroXML(ValorTotal).value_or(0);
    const auto a = [&](const char* c) -> db::Field& { return g.FieldByName(QLatin1String(c)); };
    const auto r2 = [](double v) { return core::SimpleRoundTo(v, -2); };
    importacao::ProgressoLinhas progresso(pnlGerandoNota, QStringLiteral("gravando"), g.RecordCount(), !ImportacaoAutomatica && isVisible());
    int feitos = 0;
    std::vector<Parametros> itens;  // written together after the last
    for (g.First(); !g.Eof(); g.Next()) {
        // feitos is still the zero-based position here and is raised on the next line. The row
        // order must therefore be the one in which leItens counted the keys.
        const double item = lidos.chaves[size_t(feitos)];
        progresso.passo(++feitos);
        const double almox = a("CodigoAlmoxarifado").AsFloat();
        const QString material = a("ProdutoPara").AsString();
        // The row stays open for editing because the bases and the PIS and COFINS values are
        // stored back into it below.
        g.Edit();

        // The credit of each tax by the own situation (credited when the code is not known).
        const auto ipi = lidos.ipi.find(ZerosEsquerda(a("IpiPara").AsString(), 3));
        // Type 1 is the one that gives the credit. The test for end() comes first, so an unknown
        // code never has its entry read.
        const bool creditaIpi = ipi == lidos.ipi.end() || ipi->second == 1;
        const auto icms = lidos.icms.find(ZerosEsquerda(a("IcmsPara").AsString(), 3));
        const bool creditaIcms = icms == lidos.icms.end() || icms->second.first == 1;
        // ST goes the other way from the taxes around it: an unknown code gives no ST credit.
        const bool creditaSt = icms != lidos.icms.end() && icms->second.second == 1;
        const auto pis = lidos.pis.find(a("CofinsPara").AsString());
        // One situation, taken from CofinsPara, decides both PIS and COFINS. Type 1 is not enough,
        // since a code marked as taxed at rate zero gives no credit.
        const bool creditaPis = pis == lidos.pis.end() || (pis->second.first == 1 && pis->second.second != 1);

        // Bases: a CT-e's IPI and ICMS over the invoice total; an NF-e's empty base from its values.
        const double bruto = a("ProdutoValor").AsFloat(), desconto = a("DescontoItem").AsFloat();
        // Each part is rounded to cents before adding, so the base matches the amounts as printed:
        // 1,000.00 - 50.00 + 12.50 + 30.00 gives 992.50.
        const double baseNFe = r2(bruto) - r2(desconto) + r2(a("DespesasAcessorias").AsFloat()) + r2(a("ValorFrete").AsFloat());
        // Besides returning the base, this stores the replacement in the group row when the field
        // was zero. A CT-e returns its field unchanged, even when it is zero.
        const auto base = [&](const char* campo) {
            if (cte) return a(campo).AsFloat();
            if (a(campo).AsFloat() == 0) a(campo).setAsFloat(baseNFe);
            return a(campo).AsFloat();
        };
        // Without the credit the helper is not called at all, so the row's own IPI base is left as
        // it was.
        const double baseIpi = creditaIpi ? (cte ? totalNota : base("BaseCalculoIPI")) : 0;
        const double baseIcms = cte ? totalNota : base("BaseCalculoIcms");
        const double basePis = base("BaseCalculoPIS"), baseCofins = base("BaseCalculoCofins");

        // With the automatic entry taxes the item's ICMS is reckoned here and goes into the item; the
        // document's own (the merged lines' sum) is kept beside it.
        const double icmsDocumento = a("ValorIcmsDocumento").AsFloat();
        // These start as the document's figures and stay so when the automatic taxes are off or
        // the situation gives no credit.
        double aliquotaIcms = a("AliquotaIcms").AsFloat(), valorIcms = a("ValorIcms").AsFloat(), baseIcmsItem = baseIcms;
        if (vImpostoEntradaAutomatico && creditaIcms) {
            // The reduction is passed as a local copy, so the REDUCAO_ICMS stored further down is
            // still the group's own. The two apportioned amounts are not used after the call.
            double reducao = a("ReducaoIcms").AsFloat(), descontoRateado = 0, despesasRateadas = 0;
            baseIcmsItem = 0;
            CalculaICMSItemEntrada(aliquotaIcms, reducao, baseIcmsItem, desconto, bruto - desconto, bruto, a("DespesasAcessorias").AsFloat(),
                                   a("ValorFrete").AsFloat(), a("ValorIPI").AsFloat(), 1, 0, descontoRateado, despesasRateadas, valorIcms, 1, 1,
                                   SequencialNota, item, 0, 0, 0, desconto, 3, 0);
        }

        // Compared in cents, so 18.004 against 18.00 is not listed but 18.01 is. The item is only
        // noted in the list; the save goes on with the reckoned value.
        if (creditaIcms && r2(valorIcms) > r2(icmsDocumento))
            creditosAcimaDoDocumento_ << QStringLiteral("Material %1 - %2: ICMS creditado %3, destacado no documento %4")
                                             .arg(material, a("DescricaoProdutoPara").AsString(), core::FormatFloat(QStringLiteral("#,##0.00"), r2(valorIcms)),
                                                  core::FormatFloat(QStringLiteral("#,##0.00"), r2(icmsDocumento)));
        const double aliquotaIpi = creditaIpi ? a("AliquotaIPI").AsFloat() : 0;
        double valorIpiNfe = a("ValorIPI").AsFloat();
        // With a credited rate the value is worked out again, for example 1,000.00 at 5 gives
        // 50.00; without a rate the document's value stands. VALOR_IPI and IPI below keep the
        // document's figures even when the tax is not credited.
        if (aliquotaIpi > 0) valorIpiNfe = baseIpi * aliquotaIpi / 100;
        if (!creditaIpi) valorIpiNfe = 0;
        const double aliquotaPis = creditaPis ? a("AliquotaPis").AsFloat() : 0;
        const double aliquotaCofins = creditaPis ? a("AliquotaCofins").AsFloat() : 0;
        double valorPis = 0, valorCofins = 0;
        // Without the credit both values go to the item as 0, while the group row keeps what the
        // document brought.
        if (creditaPis) {
            valorPis = aliquotaPis > 0 ? basePis * aliquotaPis / 100 : a("ValorPIS").AsFloat();
            valorCofins = aliquotaCofins > 0 ? baseCofins * aliquotaCofins / 100 : a("ValorCofins").AsFloat();
            a("ValorPIS").setAsFloat(valorPis);
            a("ValorCofins").setAsFloat(valorCofins);
        }
        g.Post();

        // This is the quantity in the stock unit. For 120.00 bought as 2 boxes of 12,
        // VALOR_UNITARIO is 120.00 / 24 = 5.00 while VALOR_UNITARIO_ITEM stays 60.00. With no
        // converted quantity both quantities are stored as 0 and the whole gross value becomes the
        // unit value.
        const double convertida = a("QuantidadeConvertida").AsFloat();
        // A zero remittance number means there is none, and is stored as null instead of 0.
        const V remessa = vRealizaApontamentoRetornoNotaRemessa == 1 && a("SequencialNotaSaida").AsFloat() != 0 ? a("SequencialNotaSaida").Value() : V();
        const int liberado = vImpostoEntradaAutomatico ? 0 : 1;
        // The rule identifiers are null unless the automatic taxes are on, so an item does not
        // point to a rule that was not applied.
        const auto regra = [&](const char* c) { return vImpostoEntradaAutomatico ? ouNulo(a(c)) : V(); };
        Parametros p = {
            {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item},
            {QStringLiteral("CODIGO_ALMOXARIFADO"), almox},
            {QStringLiteral("CODIGO_MATERIAL"), codigo(material)},
            {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), SequencialNota},
            {QStringLiteral("QUANTIDADE"), convertida > 0 ? convertida : 0.0},
            {QStringLiteral("QUANTIDADE_CONVERSAO"), convertida > 0 ? a("ProdutoQtde").AsFloat() : 0.0},
            {QStringLiteral("VALOR_UNITARIO"), convertida > 0 ? bruto / convertida : bruto},
            {QStringLiteral("VALOR_MERCADORIA"), bruto - desconto},
            {QStringLiteral("VALOR_UNITARIO_ITEM"), a("ProdutoUnitario").AsFloat()},
            {QStringLiteral("VALOR_DESCONTO_ITEM"), desconto},
            {QStringLiteral("UNIDADE_ENTRADA"), a("UnidadeEstoque").AsString()},
            {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), a("UnidadeMaterial").AsString()},
            {QStringLiteral("APLICACAO_DIRETA"), a("AplicacaoDireta").AsInteger()},
            {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), remessa},
            {QStringLiteral("QUANTIDADE_CAIXA"), a("QtdeCxPc").AsInteger()},
            {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), codigo(a("CfopPara").AsString())},
            {QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), a("IcmsPara").AsString()},
            {QStringLiteral("SITUACAO_TRIBUTARIA_IPI"), a("IpiPara").AsString()},
            {QStringLiteral("SITUACAO_TRIBUTARIA_PIS"), a("CofinsPara").AsString()},
            {QStringLiteral("VALOR_IPI"), a("ValorIPI").AsFloat()},
            {QStringLiteral("IPI"), a("AliquotaIPI").AsFloat()},
            {QStringLiteral("CREDITA_IPI"), creditaIpi ? 1 : 0},
            {QStringLiteral("ALIQUOTA_IPI_NFE"), aliquotaIpi},
            {QStringLiteral("BASE_CALCULO_IPI"), baseIpi},
            {QStringLiteral("VALOR_IPI_NFE"), valorIpiNfe},
            {QStringLiteral("ICMS"), creditaIcms ? aliquotaIcms : 0.0},
            {QStringLiteral("ALIQUOTA_ICMS_NFE"), creditaIcms ? aliquotaIcms : 0.0},
            {QStringLiteral("VALOR_ICMS_NFE"), creditaIcms ? valorIcms : 0.0},
            {QStringLiteral("VALOR_ICMS_DESTACADO_NFE"), icmsDocumento},
            {QStringLiteral("CREDITA_ICMS"), creditaIcms ? 1 : 0},
            {QStringLiteral("REDUCAO_ICMS"), a("ReducaoIcms").AsFloat()},
            {QStringLiteral("BASE_CALCULO_ICMS"), baseIcmsItem},
            {QStringLiteral("BASE_CALCULO_ICMS_ST"), a("BaseCalculoIcmsST").AsFloat()},
            {QStringLiteral("ALIQUOTA_ICMS_ST"), a("AliquotaIcmsST").AsFloat()},
            {QStringLiteral("VALOR_ICMS_ST"), a("ValorIcmsST").AsFloat()},
            {QStringLiteral("CREDITA_ICMS_ST"), creditaSt ? 1 : 0},
            {QStringLiteral("ALIQUOTA_PIS"), aliquotaPis},
            {QStringLiteral("ALIQUOTA_COFINS"), aliquotaCofins},
            {QStringLiteral("BASE_CALCULO_PIS"), basePis},
            {QStringLiteral("BASE_CALCULO_COFINS"), baseCofins},
            {QStringLiteral("VALOR_PIS_NFE"), valorPis},
            {QStringLiteral("VALOR_COFINS_NFE"), valorCofins},
            {QStringLiteral("CREDITA_PIS"), creditaPis ? 1 : 0},
            {QStringLiteral("CREDITA_COFINS"), creditaPis ? 1 : 0},
            {QStringLiteral("VALOR_FRETE"), a("ValorFrete").AsFloat()},
            {QStringLiteral("DESPESAS_ACESSORIAS"), a("DespesasAcessorias").AsFloat()},
            {QStringLiteral("FORMATO_ICMS_ST_RETIDO"), ouNulo(a("FORMATO_ICMS_ST_RETIDO"))},
            {QStringLiteral("BASE_CALCULO_ICMS_ST_RETIDO"), ouNulo(a("BASE_CALCULO_ICMS_ST_RETIDO"))},
            {QStringLiteral("ALIQUOTA_ICMS_ST_RETIDO"), ouNulo(a("ALIQUOTA_ICMS_ST_RETIDO"))},
            {QStringLiteral("ALIQUOTA_RED_ICMS_ST_RETIDO"), ouNulo(a("ALIQUOTA_RED_ICMS_ST_RETIDO"))},
            {QStringLiteral("VALOR_ICMS_ST_RETIDO"), ouNulo(a("VALOR_ICMS_ST_RETIDO"))},
            {QStringLiteral("LIBERADO"), liberado},
            {QStringLiteral("ID_PARAMETRO_IMP_ENT_ICMS"), regra("id_parametro_imp_ent_ICMS")},
            {QStringLiteral("ID_PARAMETRO_IMP_ENT_IPI"), regra("id_parametro_imp_ent_IPI")},
            {QStringLiteral("ID_PARAMETRO_IMP_ENT_PISCOFINS"), regra("id_parametro_imp_ent_PISCOFINS")},
        };
        // p is moved into the list and must not be read after this; the code below goes back to
        // the group row and the local values.
        itens.push_back(std::move(p));
        if (cte) {
            // The line of the item: its supplier's description names the parameter.
            RxMemoryData->Locate(QStringLiteral("id_item"), a("id_item").Value());
            // Rates of taxes that are not credited are passed as 0, as they are for the item.
            // Moving the line table's cursor does not disturb the loop, which walks the group
            // table.
            gravaParametrosCte({codigo(material), a("UnidadeMaterial").AsString(), a("IcmsPara").AsString(), creditaIcms ? aliquotaIcms : 0.0,
                                a("IpiPara").AsString(), aliquotaIpi, a("CofinsPara").AsString(), aliquotaPis, aliquotaCofins});
        }
    }
    // No item is inserted until every group row has been worked out, so an exception within the
    // loop leaves none of them half done. The names in p must agree with the parameters of
    // kInsereItemNota.
    consultas::ExecutaLinhas(kInsereItemNota, itens, QStringLiteral("Q_Gravacao"));
}
