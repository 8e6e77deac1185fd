// PALUN_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA: the divergences of one purchase invoice.
//
// VALIDAR_NOTA(invoice) rewrites the invoice's rows of PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA.
// Rows already resolved (SITUACAO 'R') and rows sent to the divergence console (an item of
// PALUN_MAT.NOTA_ENTRADA_OCORR_ITEM points at them) are kept as they are; every other row is
// deleted and the checks below write what they find now, each under its TIPO_DIVERGENCIA,
// unless a kept row of that kind already stands for it:
//   'NI' (mandatory 'O'): the invoice has items and the sum of their VALOR_TOTAL differs from
//        the header's TOTAL_PRODUTOS (an invoice without items yet has nothing to compare);
//   'NO' (mandatory 'O'): the category makes a purchase order mandatory and the invoice has none;
//   'NT' (warning 'A'):   the category makes payable titles mandatory and their values do not
//        add up to the invoice's VALOR_TOTAL;
//   'RF' (warning 'A'):   a physical reception of the invoice (same number, series and supplier)
//        received one of the invoice's materials in a quantity other than the invoiced one
//        (pieces, or the weight when no pieces were counted); goods received as other
//        materials (the cuts of an invoiced carcass) are not compared here.
// VALOR_A is the invoice's figure, VALOR_B the other side's, both with two decimals. No commit.
#include "server/packages/Packages.h"

#include "platform/core/Format.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace server::packages {

namespace {

QString valor(double v) { return core::FormatFloat(QStringLiteral("#,##0.00"), v); }

bool difere(double a, double b) { return std::fabs(a - b) >= 0.005; }

struct Achado {
    const char* tipoDivergencia;
    const char* tipo;
    QString descricao;
    double a, b;
};

}  // namespace

void registerPkgNotaEntradaValidacao(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA"), 1, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        const Variant nota = a[0];
        db::execSql(c,
                    QStringLiteral("DELETE FROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :1 "
                                   "AND NVL(D.SITUACAO,'P') <> 'R' AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA_OCORR_ITEM OI "
                                   "WHERE OI.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA)"),
                    {nota});

        auto st = c.prepare(QStringLiteral(
            "SELECT N.TOTAL_PRODUTOS, N.VALOR_TOTAL, NVL(C.OBRIGATORIO_ORDEM_COMPRA,0), NVL(C.OBRIGATORIO_TITULO_PAGAR,0), "
            "N.NOTA_ENTRADA, N.SERIE, N.CODIGO_FORNECEDOR FROM PALUN_MAT.NOTA_ENTRADA N "
            "LEFT JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
            "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1"));
        st->bind(0, nota);
        st->execute();
        if (!st->fetch()) return;
        const double totalProdutos = st->value(0).toDouble(), valorTotal = st->value(1).toDouble();
        const bool exigeOrdem = st->value(2).toInt() == 1, exigeTitulos = st->value(3).toInt() == 1;
        const Variant numero = st->value(4), serie = st->value(5), fornecedor = st->value(6);
        st.reset();

        std::vector<Achado> achados;
        const int itens = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                                          {nota})
                              .toInt();
        if (itens > 0) {
            const double somaItens =
                db::selectValue(c, QStringLiteral("SELECT NVL(SUM(VALOR_TOTAL),0) FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                                {nota})
                    .toDouble();
            if (difere(somaItens, totalProdutos))
                achados.push_back({"NI", "O", QStringLiteral("Valor total dos itens diferente do valor dos produtos da nota"),
                                   totalProdutos, somaItens});
        }
        if (exigeOrdem && db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                                          {nota})
                                  .toInt() == 0)
            achados.push_back({"NO", "O", QStringLiteral("Nota sem ordem de compra, obrigatória pela categoria"), 0, 0});
        if (exigeTitulos) {
            const double titulos =
                db::selectValue(c, QStringLiteral("SELECT NVL(SUM(VALOR),0) FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                                {nota})
                    .toDouble();
            if (difere(titulos, valorTotal))
                achados.push_back({"NT", "A", QStringLiteral("Valor dos títulos a pagar diferente do valor total da nota"), valorTotal, titulos});
        }
        // Received against invoiced, per material received and invoiced.
        auto rec = c.prepare(QStringLiteral(
            "SELECT X.CODIGO_MATERIAL, SUM(X.NOTA), SUM(X.RECEBIDO) FROM ("
            " SELECT IE.CODIGO_MATERIAL, NVL(IE.QUANTIDADE,0) NOTA, 0 RECEBIDO FROM PALUN_MAT.ITEM_ENTRADA IE"
            " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :1"
            " UNION ALL"
            " SELECT P.CODIGO_MATERIAL, 0, CASE WHEN NVL(I.QUANTIDADE,0) <> 0 THEN I.QUANTIDADE ELSE NVL(I.PESO,0) END"
            " FROM PALUN_VEN.RECEPCAO_PRODUTO R, PALUN_VEN.ITEM_RECEPCAO_PRODUTO I, PALUN_VEN.PRODUTO P, PALUN_MAT.FORNECEDOR F"
            " WHERE R.NUMERO_NOTA_ENTRADA = :2 AND R.SERIE = :3 AND F.CODIGO_FORNECEDOR = :4 AND R.ID_ENTIDADE = F.ID_ENTIDADE"
            " AND I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) X"
            " GROUP BY X.CODIGO_MATERIAL HAVING SUM(X.NOTA) > 0 AND SUM(X.RECEBIDO) > 0 ORDER BY X.CODIGO_MATERIAL"));
        const bool recebida =
            db::selectValue(c,
                            QStringLiteral("SELECT COUNT(*) FROM PALUN_VEN.RECEPCAO_PRODUTO R, PALUN_MAT.FORNECEDOR F WHERE R.NUMERO_NOTA_ENTRADA = :1 "
                                           "AND R.SERIE = :2 AND F.CODIGO_FORNECEDOR = :3 AND R.ID_ENTIDADE = F.ID_ENTIDADE"),
                            {numero, serie, fornecedor})
                .toInt() > 0;
        if (recebida) {
            rec->bind(0, nota);
            rec->bind(1, numero);
            rec->bind(2, serie);
            rec->bind(3, fornecedor);
            rec->execute();
            while (rec->fetch())
                if (difere(rec->value(1).toDouble(), rec->value(2).toDouble()))
                    achados.push_back({"RF", "A",
                                       QStringLiteral("Quantidade recebida do material %1 diferente da nota").arg(rec->value(0).toString()),
                                       rec->value(1).toDouble(), rec->value(2).toDouble()});
        }
        rec.reset();

        for (const Achado& f : achados) {
            const int mantida =
                db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                                                  "AND TIPO_DIVERGENCIA = :2 AND DESCRICAO = :3"),
                                {nota, QString::fromLatin1(f.tipoDivergencia), f.descricao})
                    .toInt();
            if (mantida > 0) continue;
            const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_MAT.SQ_NOTA_ENTRADA_DIVERGENCIA.NEXTVAL FROM DUAL"));
            db::execSql(c,
                        QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, "
                                       "TIPO, SITUACAO, TIPO_DIVERGENCIA, DESCRICAO, VALOR_A, VALOR_B) VALUES (:1, :2, :3, 'P', :4, :5, :6, :7)"),
                        {id, nota, QString::fromLatin1(f.tipo), QString::fromLatin1(f.tipoDivergencia), f.descricao, valor(f.a),
                         valor(f.b)});
        }
    });
}

}  // namespace server::packages
