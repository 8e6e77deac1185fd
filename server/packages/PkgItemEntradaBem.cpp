// PALUN_MAT.PKG_ITEM_ENTRADA, the fixed assets of an invoice item, and the server rule that
// registers them when an asset-controlled item is stored.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <vector>

namespace server::packages {

namespace {

bool nulo(const Variant& v) { return core::VarIsNull(v) || v.toString().trimmed().isEmpty(); }

std::vector<Variant> coluna(db::Connection& c, const QString& sql, const Variant& chave) {
    auto st = c.prepare(sql);
    st->bind(0, chave);
    st->execute();
    std::vector<Variant> v;
    while (st->fetch()) v.push_back(st->value(0));
    return v;
}

// The asset columns written from an item, in this order.
const char* const kColunasBem[] = {"descricao",         "complemento",      "id_categoria",     "id_marca_bem",
                                   "id_modelo_bem",     "valor_aquisicao",  "valor_base_depreciacao",
                                   "vida_util",         "taxa_depreciacao", "valor_depreciacao_acumulada",
                                   "codigo_objeto_custo", "id_local",       "responsavel",      "observacao_local",
                                   "valor_base_ciap",   "credita_pis",      "aliquota_pis",     "credita_cofins",
                                   "aliquota_cofins",   "id_agregado",      "numero_parcela_ciap", "valor_original_ciap"};
constexpr int kNumColunasBem = sizeof(kColunasBem) / sizeof(kColunasBem[0]);

// The series and plate rows of an item: exactly one per unit (rows added with empty series,
// surplus rows of the highest ids removed), the n-th row (by id) linked to the n-th asset of the
// item (by id), unlinked when the item has fewer assets.
void ajustaSeries(db::Connection& c, const Variant& item, int quantidade) {
    std::vector<Variant> series = coluna(
        c, QStringLiteral("SELECT id_item_entrada_bem FROM palun_mat.item_entrada_bem WHERE sequencial_item_entrada = :1 "
                          "ORDER BY id_item_entrada_bem"),
        item);
    for (int i = static_cast<int>(series.size()); i < quantidade; ++i) {
        const Variant id = db::selectValue(c, QStringLiteral("SELECT palun_mat.sq_item_entrada_bem.nextval FROM dual"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_mat.item_entrada_bem (id_item_entrada_bem, sequencial_item_entrada) "
                                      "VALUES (:1, :2)"),
                    {id, item});
        series.push_back(id);
    }
    while (static_cast<int>(series.size()) > quantidade) {
        db::execSql(c, QStringLiteral("DELETE FROM palun_mat.item_entrada_bem WHERE id_item_entrada_bem = :1"), {series.back()});
        series.pop_back();
    }
    const std::vector<Variant> bens = coluna(
        c, QStringLiteral("SELECT id_bem FROM palun_fis.bem WHERE sequencial_item_entrada = :1 ORDER BY id_bem"), item);
    for (size_t i = 0; i < series.size(); ++i)
        db::execSql(c, QStringLiteral("UPDATE palun_mat.item_entrada_bem SET id_bem = :1 WHERE id_item_entrada_bem = :2"),
                    {i < bens.size() ? bens[i] : Variant(), series[i]});
}

// Registers quantity assets of an item with consecutive codes from the initial code.
void registraBens(db::Connection& c, const Variant& item, const Variant& empresa, int quantidade, qint64 codigoInicial,
                  const QList<Variant>& valores) {
    QString colunas = QStringLiteral("id_bem, codigo_bem, codigo_empresa, sequencial_item_entrada");
    QString marcas = QStringLiteral(":1, :2, :3, :4");
    for (int i = 0; i < kNumColunasBem; ++i) {
        colunas += QStringLiteral(", ") + QLatin1String(kColunasBem[i]);
        marcas += QStringLiteral(", :%1").arg(i + 5);
    }
    const QString sql = QStringLiteral("INSERT INTO palun_fis.bem (%1) VALUES (%2)").arg(colunas, marcas);
    for (int u = 0; u < quantidade; ++u) {
        QList<Variant> linha{db::selectValue(c, QStringLiteral("SELECT palun_fis.sq_bem.nextval FROM dual")),
                             codigoInicial + u, empresa, item};
        linha += valores;
        db::execSql(c, sql, linha);
    }
}

// The item :1 when its invoice's category controls assets and it has an initial code, a unit or
// more and no asset yet.
const QString kItensSemBens = QStringLiteral(
    "palun_mat.item_entrada i, palun_mat.nota_entrada n, palun_mat.categoria_nota_entrada ct "
    "WHERE i.sequencial_item_entrada = :1 AND n.sequencial_nota_entrada = i.sequencial_nota_entrada "
    "AND ct.sequencial_categoria_entrada = n.sequencial_categoria_entrada "
    "AND NVL(ct.controle_patrimonial,0) = 1 AND SUBSTR(ct.operacao_controle_patrimonial,1,1) IN ('A','T') "
    "AND i.codigo_bem_inicial IS NOT NULL AND NVL(i.quantidade_und,0) >= 1 "
    "AND NOT EXISTS (SELECT 1 FROM palun_fis.bem b WHERE b.sequencial_item_entrada = i.sequencial_item_entrada)");

int unidades(const Variant& v) { return core::VarIsNull(v) ? 0 : static_cast<int>(v.toDouble()); }

}  // namespace

void registerPkgItemEntradaBem(Registry& r) {
    // GERA_ITEM_ENTRADA_BEM(item, quantity): the item's series and plate rows for that many units,
    // linked to its assets in id order. No commit of its own.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM"), 2,
                   [](CallContext& cc, QList<Variant>& a) { ajustaSeries(cc.connection, a[0], unidades(a[1])); });

    // EXCLUIR_BEM(item): removes the assets registered for the item; its series rows stay, unlinked.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM"), 1, [](CallContext& cc, QList<Variant>& a) {
        db::execSql(cc.connection, QStringLiteral("DELETE FROM palun_fis.bem WHERE sequencial_item_entrada = :1"), {a[0]});
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE palun_mat.item_entrada_bem SET id_bem = NULL WHERE sequencial_item_entrada = :1"), {a[0]});
    });

    // INCLUIR_BEM(invoice, quantity, item, description, complement, category, brand, model, unit value,
    // depreciation base, life, rate, accumulated depreciation, cost object, place, responsible,
    // existing asset, remarks, initial code, CIAP credit, PIS credit and rate, COFINS credit and
    // rate, aggregate, CIAP instalments, original CIAP value): registers the item's units as assets
    // with consecutive codes from the initial code, in the invoice's company, and links the series
    // rows. The existing-asset argument is not used (it concerns items that register nothing).
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM"), 27, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        const Variant empresa =
            db::selectValue(c, QStringLiteral("SELECT codigo_empresa FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                            {a[0]});
        const QList<Variant> valores{a[3],  a[4],  a[5],  a[6],  a[7],  a[8],  a[9],  a[10], a[11], a[12], a[13],
                                     a[14], a[15], a[17], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26]};
        const int quantidade = unidades(a[1]);
        registraBens(c, a[2], empresa, quantidade, static_cast<qint64>(a[18].toDouble()), valores);
        ajustaSeries(c, a[2], quantidade);
    });

    // The asset registration of an ordinary item save: after an item is stored whose invoice's
    // category controls assets with the operation "A" or "T", that has an initial asset code, a
    // stock quantity of at least one unit and asset data (a description, category, brand, model or
    // the CIAP switch) and no asset yet, its units are registered as assets with consecutive codes
    // from the initial code, with the item's data, and its series rows made and linked. Items that
    // already have assets are left to the screen's update.
    r.addAfterRowRule(QStringLiteral("PALUN_MAT.ITEM_ENTRADA"), QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"),
                      [](CallContext& cc, const Variant& item) {
                          db::Connection& c = cc.connection;
                          auto st = c.prepare(QStringLiteral(
                              "SELECT i.codigo_bem_inicial, i.quantidade_und, n.codigo_empresa, i.id_categoria_bem, i.id_marca_bem, "
                              "i.id_modelo_bem, i.gerar_ciap_bem, i.descricao_bem, i.complemento_bem, i.valor_unitario_item, "
                              "i.valor_base_depreciacao_bem, i.vida_util_bem, i.taxa_depreciacao_bem, i.valor_depreciacao_acumulada, "
                              "i.codigo_objeto_custo_bem, i.id_local_bem, i.responsavel_bem, i.observacao_local_bem, "
                              "i.valor_base_ciap_bem, i.credita_pis, i.aliquota_pis, i.credita_cofins, i.aliquota_cofins, "
                              "i.id_agregado, i.numero_parcela_ciap_bem, i.valor_original_ciap_bem "
                              "FROM ") + kItensSemBens);
                          st->bind(0, item);
                          st->execute();
                          if (!st->fetch()) return;
                          QList<Variant> v;
                          for (int i = 0; i < st->columnCount(); ++i) v << st->value(i);
                          const bool temDados = !nulo(v[7]) || !nulo(v[3]) || !nulo(v[4]) || !nulo(v[5]) ||
                                                (!core::VarIsNull(v[6]) && v[6].toDouble() == 1);
                          if (!temDados) return;
                          const int quantidade = unidades(v[1]);
                          registraBens(c, item, v[2], quantidade, static_cast<qint64>(v[0].toDouble()),
                                       QList<Variant>{v[7], v[8], v[3], v[4], v[5]} + v.mid(9));
                          ajustaSeries(c, item, quantidade);
                      },
                      QStringLiteral("SELECT i.sequencial_item_entrada FROM ") + kItensSemBens);
}

}  // namespace server::packages
