// Stand-alone functions of the PALUN_MAT schema that the invoice items read.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <algorithm>

namespace server::packages {

void registerPalunMat(Registry& r) {
    // SITUACAO_FORNECEDOR(supplier): "B" for a blocked supplier (BLOQUEADO = 1), else its SITUACAO
    // ("A" active, "I" inactive); null for an unknown code.
    r.addFunction(QStringLiteral("PALUN_MAT.SITUACAO_FORNECEDOR"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT CASE WHEN NVL(BLOQUEADO, 0) = 1 THEN 'B' ELSE SITUACAO END "
                                              "FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :1"),
                               {a[0]});
    });

    // CUSTO_MEDIO(material, date, company): the material's average unit cost in the company: the
    // quantity-weighted mean of the stock rows' CUSTO_MEDIO over the company's active warehouses
    // (and those of no company). Only the current stock is kept, so the date is not looked at.
    // 0 when the material holds no quantity there.
    r.addFunction(QStringLiteral("PALUN_MAT.CUSTO_MEDIO"), 3, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const Variant v = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT CASE WHEN SUM(E.QUANTIDADE) > 0 THEN SUM(E.QUANTIDADE * E.CUSTO_MEDIO) / SUM(E.QUANTIDADE) "
                           "ELSE 0 END FROM PALUN_MAT.ESTOQUE E, PALUN_MAT.ALMOXARIFADO A "
                           "WHERE E.CODIGO_MATERIAL = :1 AND A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
                           "AND NVL(A.CODIGO_EMPRESA, :2) = :3 AND NVL(E.ATIVO,1) = 1"),
            {a[0], a[2], a[2]});
        return core::VarIsNull(v) ? Variant(0) : v;
    });

    // CALCULA_VALOR_UNITARIO(invoice, material, header discount, header products total): the value
    // of the invoice's items of that material net of their share of the header discount: their
    // goods value less goods value × discount / products total (no share when the total is 0),
    // plus their accessory expenses, freight and the retained ICMS ST of items without ST of their
    // own. The caller divides it by the quantity.
    r.addFunction(QStringLiteral("PALUN_MAT.CALCULA_VALOR_UNITARIO"), 4, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const double desconto = core::VarIsNull(a[2]) ? 0 : a[2].toDouble();
        const double total = core::VarIsNull(a[3]) ? 0 : a[3].toDouble();
        const Variant v = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT SUM(NVL(I.VALOR_MERCADORIA,0) - NVL(I.VALOR_MERCADORIA,0) * :1 + NVL(I.DESPESAS_ACESSORIAS,0) "
                           "+ NVL(I.VALOR_FRETE,0) + DECODE(SIGN(NVL(I.VALOR_ICMS_ST,0)),1,0,NVL(I.VALOR_ICMS_ST_RETIDO,0))) "
                           "FROM PALUN_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :2 AND I.CODIGO_MATERIAL = :3"),
            {total > 0 ? desconto / total : 0.0, a[0], a[1]});
        return core::VarIsNull(v) ? Variant(0) : v;
    });

    // F_FATOR_CONVERSAO_COMPRA(material, unit): how many stock units one purchase unit holds: 1 for
    // the material's own unit, its conversion factor for another unit. A unit the material has no
    // conversion for (or an unknown material) raises ORA-20001 naming both.
    r.addFunction(QStringLiteral("PALUN_MAT.F_FATOR_CONVERSAO_COMPRA"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const Variant v = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT CASE WHEN UPPER(M.CODIGO_UNIDADE_MEDIDA) = UPPER(:1) THEN 1 ELSE "
                           "(SELECT C.FATOR_CONVERSAO FROM PALUN_MAT.CONVERSAO_UNIDADE C WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                           "AND UPPER(C.CODIGO_UNIDADE_MEDIDA) = UPPER(:2)) END FROM PALUN_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :3"),
            {a[1], a[1], a[0]});
        if (core::VarIsNull(v))
            throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: A unidade %1 não tem conversão cadastrada para o material %2.")
                                                  .arg(core::VarToStr(a[1]), core::VarToStr(a[0])));
        return v;
    });

    // F_UNIDADE_COMPRA(invoice, material): the unit the material is bought in on the invoice: the
    // unit of an item of that material already on the invoice, else the material's own unit;
    // Null for an unknown material.
    r.addFunction(QStringLiteral("PALUN_MAT.F_UNIDADE_COMPRA"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const Variant naNota = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT MIN(CODIGO_UNIDADE_MEDIDA) FROM PALUN_MAT.ITEM_ENTRADA "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_MATERIAL = :2"),
            {a[0], a[1]});
        if (!core::VarIsNull(naNota)) return naNota;
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM PALUN_MAT.MATERIAL WHERE CODIGO_MATERIAL = :1"),
                               {a[1]});
    });

    // GERAR_NUMERO_NFE(company, kind): the next number of an invoice the company issues: "DS"
    // returns, "NEP" producer NF-e, "NE" the others; each kind counts on from the highest number
    // stored for the company or handed out before. Inside a transaction the number is recorded in
    // PALUN_MAT.NUMERO_NFE_GERADO, whose key refuses a number taken twice (ORA-00001) on an
    // engine with concurrent writers too; a save that is undone gives its number back. Outside a
    // transaction the number is only proposed and nothing is recorded: the category's exit shows
    // the number the save then takes. A company of Null gets 1 and records nothing.
    r.addFunction(QStringLiteral("PALUN_MAT.GERAR_NUMERO_NFE"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        const QString tipo = a[1].toString().trimmed().toUpper();
        QString filtro;
        if (tipo == QLatin1String("DS"))
            filtro = QStringLiteral("C.DEVOLUCAO = 1");
        else if (tipo == QLatin1String("NEP"))
            filtro = QStringLiteral("NVL(C.DEVOLUCAO,0) <> 1 AND C.NFE_PRODUTOR_RURAL = 1");
        else if (tipo == QLatin1String("NE"))
            filtro = QStringLiteral("NVL(C.DEVOLUCAO,0) <> 1 AND NVL(C.NFE_PRODUTOR_RURAL,0) <> 1");
        else
            throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: Tipo de nota inválido: %1").arg(tipo));
        if (core::VarIsNull(a[0])) return 1;
        const Variant armazenada = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT MAX(N.NOTA_ENTRADA) FROM PALUN_MAT.NOTA_ENTRADA N, PALUN_MAT.CATEGORIA_NOTA_ENTRADA C "
                           "WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                           "AND C.IMPRIME_NOTA_DEVOLUCAO = 1 AND N.CODIGO_EMPRESA = :1 AND ")
                + filtro,
            {a[0]});
        const Variant gerada = db::selectValue(
            cc.connection,
            QStringLiteral("SELECT MAX(NOTA_ENTRADA) FROM PALUN_MAT.NUMERO_NFE_GERADO WHERE CODIGO_EMPRESA = :1 AND TIPO_NOTA = :2"),
            {a[0], tipo});
        const qlonglong ultimaArmazenada = core::VarIsNull(armazenada) ? 0 : armazenada.toLongLong();
        const qlonglong numero = std::max(ultimaArmazenada, core::VarIsNull(gerada) ? 0 : gerada.toLongLong()) + 1;
        if (!cc.connection.inTransaction()) return numero;
        db::execSql(cc.connection,
                    QStringLiteral("INSERT INTO PALUN_MAT.NUMERO_NFE_GERADO (CODIGO_EMPRESA, TIPO_NOTA, NOTA_ENTRADA) VALUES (:1, :2, :3)"),
                    {a[0], tipo, numero});
        return numero;
    });

    // What a printed invoice shows of its operation and taxes, from its items: the CFOP of the
    // nature of operation of its first item (F_NATUREZA_OPERACAO), that nature's code
    // (NATUREZA_DEVOLUCAO), the sums of the items' ICMS base, ICMS and IPI and their highest
    // ICMS rate. Null for an invoice with no items (the amounts 0).
    const auto primeiraNatureza = [](CallContext& cc, const Variant& nota) {
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO FROM PALUN_MAT.ITEM_ENTRADA "
                                              "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_NATUREZA_OPERACAO IS NOT NULL "
                                              "ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                               {nota});
    };
    r.addFunction(QStringLiteral("PALUN_MAT.NATUREZA_DEVOLUCAO"), 1, [primeiraNatureza](CallContext& cc, const QList<Variant>& a) -> Variant {
        return primeiraNatureza(cc, a[0]);
    });
    r.addFunction(QStringLiteral("PALUN_MAT.F_NATUREZA_OPERACAO"), 1, [primeiraNatureza](CallContext& cc, const QList<Variant>& a) -> Variant {
        const Variant codigo = primeiraNatureza(cc, a[0]);
        if (core::VarIsNull(codigo)) return codigo;
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT MIN(CFOP) FROM PALUN_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = :1"),
                               {codigo});
    });
    for (const auto& [nome, coluna] : {std::pair{"PALUN_MAT.F_BASE_ICMS", "BASE_CALCULO_ICMS"},
                                       std::pair{"PALUN_MAT.F_VALOR_ICMS", "VALOR_ICMS_NFE"},
                                       std::pair{"PALUN_MAT.F_VALOR_IPI", "VALOR_IPI_NFE"},
                                       std::pair{"PALUN_MAT.F_ALIQUOTA_ICMS", "ICMS"}}) {
        // F_ALIQUOTA_ICMS: the highest ICMS rate of the invoice's items.
        const bool taxa = QLatin1String(coluna) == QLatin1String("ICMS");
        const QString sql = QString::fromLatin1(taxa ? "SELECT NVL(MAX(%1),0) FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"
                                                : "SELECT NVL(SUM(%1),0) FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1")
                                .arg(QLatin1String(coluna));
        r.addFunction(QLatin1String(nome), 1, [sql](CallContext& cc, const QList<Variant>& a) -> Variant {
            return db::selectValue(cc.connection, sql, {a[0]});
        });
    }

    // F_EMPENHO_SOLICITACAO(order number, order year): the budget line of the purchase order;
    // null when the order is unknown or has none.
    r.addFunction(QStringLiteral("PALUN_MAT.F_EMPENHO_SOLICITACAO"), 2, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        return db::selectValue(cc.connection,
                               QStringLiteral("SELECT MAX(CODIGO_EMPENHO) FROM PALUN_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = :1 "
                                              "AND ANO_ORDEM_COMPRA = :2"),
                               {a[0], a[1]});
    });

    // PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(invoice): the purchase orders delivered on
    // the invoice as one text, "year/number" (the order's key when it has none) joined by ", " in
    // the orders' order; null when none was delivered on it.
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      auto st = cc.connection.prepare(QStringLiteral(
                          "SELECT CASE WHEN NVL(ANO_ORDEM_COMPRA, 0) <> 0 AND NVL(NUMERO_ORDEM_COMPRA, 0) <> 0 "
                          "THEN ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA ELSE TO_CHAR(SEQUENCIAL_ORDEM_COMPRA) END "
                          "FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                          "ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIAL_ORDEM_COMPRA"));
                      st->bind(0, a[0]);
                      st->execute();
                      QStringList ordens;
                      while (st->fetch()) ordens << core::VarToStr(st->value(0));
                      if (ordens.isEmpty()) return Variant();
                      return ordens.join(QStringLiteral(", "));
                  });
}

}  // namespace server::packages
