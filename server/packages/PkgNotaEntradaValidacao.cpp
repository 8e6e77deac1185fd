// PALUN_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA: the divergences of one purchase invoice.
//
// VALIDAR_NOTA(invoice) rewrites the invoice's rows of PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA.
// Rows already resolved (SITUACAO 'R') and rows sent to the divergence console (an item of
// PALUN_MAT.NOTA_ENTRADA_OCORR_ITEM points at them) are kept as they are; every other row is
// deleted and the checks below write what they find now, each under its TIPO_DIVERGENCIA,
// unless a kept row of that kind already stands for it:
//   'NI' (mandatory 'O'): the invoice has items and their gross goods value (VALOR_MERCADORIA
//        plus the item's own discount VALOR_DESCONTO_ITEM; IPI, ST, freight and shares of the
//        invoice's discount and expenses are not part of it; a row without a goods value counts
//        its VALOR_TOTAL) differs from the header's
//        TOTAL_PRODUTOS; an invoice with a services total compares its items of services
//        (materials of TIPO_MATERIAL 'S') with VALOR_SERVICO and the others with TOTAL_PRODUTOS.
//        An invoice without items yet has nothing to compare;
//   'NO' (mandatory 'O'): the category makes a purchase order mandatory and the invoice has none;
//   'NT' (warning 'A'):   the category makes payable titles mandatory and their values do not
//        add up to the invoice's VALOR_TOTAL;
//   'RF' (warning 'A'):   a physical reception of the invoice (same number, series and supplier)
//        received one of the invoice's materials in a quantity other than the invoiced one
//        (pieces, or the weight when no pieces were counted); goods received as other
//        materials (the cuts of an invoiced carcass) are not compared here.
// VALOR_A is the invoice's figure, VALOR_B the other side's, both with two decimals. No commit.
//
// PALUN_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(invoice), read with TABLE(...): one row per
// material of the invoice's items comparing what the invoice says with what came in. Each
// source gives pieces (QTDE_...) and kilos (PESO_...; an item in "KG" gives its quantity as kilos
// and QUANTIDADE_UND as pieces) of goods whose material is the invoice's, or a component of it
// (PALUN_VEN.COMPOSICAO of the material's product):
//   NOTA the invoice's items; RECEPCAO the physical receptions of the invoice (its own
//   ID_RECEPCAO_PRODUTO, or the same number, series and supplier); REFATURAMENTO the items of its
//   return reports; AJUSTE_ENTRADA / AJUSTE_SAIDA its stock adjustments ("E" / "S"); SAIDA the
//   issued ("I") exit invoices of the return reports' orders; COMPLEMENTO the items of the
//   supplier's invoices that complement it; DEVOLUCAO the issued return invoices of the entry.
// DIFERENCA_x = RECEPCAO + REFATURAMENTO + AJUSTE_SAIDA - AJUSTE_ENTRADA
//               - (NOTA + COMPLEMENTO - SAIDA - DEVOLUCAO): below 0 when less came in.
// TOLERANCIA is the material's QUEBRA_PESO (percent); DIFERENCA_AJUSTE_MANUAL the kilos of
// the weight difference beyond that tolerance of the invoice's weight (0 within it), and
// COMO_RESOLVER says what to do about it.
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


const QString kFontesMaterial = QStringLiteral(
    // goods material -> the invoice's material it counts for
    "(SELECT IE.CODIGO_MATERIAL MATERIAL, IE.CODIGO_MATERIAL PAI FROM PALUN_MAT.ITEM_ENTRADA IE"
    " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :1"
    " UNION SELECT PF.CODIGO_MATERIAL, PP.CODIGO_MATERIAL FROM PALUN_VEN.COMPOSICAO C, PALUN_VEN.PRODUTO PP,"
    " PALUN_VEN.PRODUTO PF, PALUN_MAT.ITEM_ENTRADA IE WHERE PP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_PAI"
    " AND PF.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO AND PP.CODIGO_MATERIAL = IE.CODIGO_MATERIAL"
    " AND PF.CODIGO_MATERIAL <> PP.CODIGO_MATERIAL AND IE.SEQUENCIAL_NOTA_ENTRADA = :1) MP,"
    "(SELECT IE.CODIGO_MATERIAL MATERIAL, 'NOTA' K,"
    " CASE WHEN UPPER(IE.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN NVL(IE.QUANTIDADE_UND,0) ELSE NVL(IE.QUANTIDADE,0) END Q,"
    " CASE WHEN UPPER(IE.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN NVL(IE.QUANTIDADE,0) ELSE 0 END P"
    " FROM PALUN_MAT.ITEM_ENTRADA IE WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :1"
    " UNION ALL SELECT PR.CODIGO_MATERIAL, 'RECEPCAO', NVL(I.QUANTIDADE,0), NVL(I.PESO,0)"
    " FROM PALUN_MAT.NOTA_ENTRADA N JOIN PALUN_VEN.RECEPCAO_PRODUTO R"
    " ON (R.ID_RECEPCAO_PRODUTO = N.ID_RECEPCAO_PRODUTO OR (R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE"
    " AND R.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR)))"
    " JOIN PALUN_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO"
    " JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1"
    " UNION ALL SELECT PR.CODIGO_MATERIAL, 'REFATURAMENTO', NVL(BI.QUANTIDADE,0), NVL(BI.PESO,0)"
    " FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B JOIN PALUN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI"
    " ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV JOIN PALUN_VEN.PRODUTO PR"
    " ON PR.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO WHERE B.SEQUENCIAL_NOTA_ENTRADA = :1"
    " UNION ALL SELECT A.CODIGO_MATERIAL, CASE WHEN A.TIPO_AJUSTE = 'S' THEN 'AJUSTE_SAIDA' ELSE 'AJUSTE_ENTRADA' END,"
    " NVL(A.QUANTIDADE,0), NVL(A.PESO,0) FROM PALUN_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A"
    " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :1 AND A.TIPO_AJUSTE IN ('E','S')"
    " UNION ALL SELECT PR.CODIGO_MATERIAL, 'SAIDA', NVL(S.QUANTIDADE,0), NVL(S.PESO,0)"
    " FROM PALUN_VEN.BOLETIM_OCORRENCIA_DEV B JOIN PALUN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO"
    " JOIN PALUN_VEN.ITEM_SAIDA_PRODUTO S ON S.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    " JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO"
    " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :1 AND NS.SITUACAO = 'I'"
    " UNION ALL SELECT IC.CODIGO_MATERIAL, 'COMPLEMENTO',"
    " CASE WHEN UPPER(IC.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN NVL(IC.QUANTIDADE_UND,0) ELSE NVL(IC.QUANTIDADE,0) END,"
    " CASE WHEN UPPER(IC.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN NVL(IC.QUANTIDADE,0) ELSE 0 END"
    " FROM PALUN_MAT.NOTA_ENTRADA N JOIN PALUN_MAT.NOTA_ENTRADA NC ON NC.NOTA_COMPLEMENTO = N.NOTA_ENTRADA"
    " AND NC.SERIE_COMPLEMENTO = N.SERIE AND NC.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
    " AND NC.SEQUENCIAL_NOTA_ENTRADA <> N.SEQUENCIAL_NOTA_ENTRADA"
    " JOIN PALUN_MAT.ITEM_ENTRADA IC ON IC.SEQUENCIAL_NOTA_ENTRADA = NC.SEQUENCIAL_NOTA_ENTRADA"
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1"
    " UNION ALL SELECT PR.CODIGO_MATERIAL, 'DEVOLUCAO', NVL(S.QUANTIDADE,0), NVL(S.PESO,0)"
    " FROM PALUN_MAT.ENTRADA_NOTA_DEVOLUCAO E JOIN PALUN_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO"
    " JOIN PALUN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA"
    " JOIN PALUN_VEN.ITEM_SAIDA_PRODUTO S ON S.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    " JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO"
    " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :1 AND NS.SITUACAO = 'I') X"
    " WHERE X.MATERIAL = MP.MATERIAL");

const char* const kFontesNomes[] = {"NOTA", "RECEPCAO", "REFATURAMENTO", "AJUSTE_ENTRADA", "AJUSTE_SAIDA", "SAIDA", "COMPLEMENTO",
                                    "DEVOLUCAO"};

// The sums of each source (inner: over X; outer: the columns of T).
QString somas(bool inner) {
    QString s;
    for (const char* k : kFontesNomes)
        s += inner ? QStringLiteral(", NVL(SUM(CASE WHEN X.K = '%1' THEN X.Q END),0) QTDE_%1, "
                                    "NVL(SUM(CASE WHEN X.K = '%1' THEN X.P END),0) PESO_%1")
                         .arg(QLatin1String(k))
                   : QStringLiteral(", T.QTDE_%1, T.PESO_%1").arg(QLatin1String(k));
    return s;
}

QString diferenca(const char* c) {
    return QStringLiteral("(T.%1_RECEPCAO + T.%1_REFATURAMENTO + T.%1_AJUSTE_SAIDA - T.%1_AJUSTE_ENTRADA - (T.%1_NOTA + "
                          "T.%1_COMPLEMENTO - T.%1_SAIDA - T.%1_DEVOLUCAO))")
        .arg(QLatin1String(c));
}

QString divergenciaNota() {
    const QString peso = diferenca("PESO");
    const QString ajuste = QStringLiteral("GREATEST(ABS(%1) - T.PESO_NOTA * NVL(M.QUEBRA_PESO,0) / 100, 0)").arg(peso);
    return QStringLiteral(
               "SELECT T.CODIGO_MATERIAL, M.NOME DESCRICAO_MATERIAL, "
               "(SELECT MAX(IE.CODIGO_UNIDADE_MEDIDA) FROM PALUN_MAT.ITEM_ENTRADA IE WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :1 "
               "AND IE.CODIGO_MATERIAL = T.CODIGO_MATERIAL) UNIDADE_ENTRADA, NVL(M.QUEBRA_PESO,0) TOLERANCIA%6, "
               "%1 DIFERENCA_QTDE, %2 DIFERENCA_PESO, ROUND(%3, 4) DIFERENCA_AJUSTE_MANUAL, "
               "CASE WHEN %3 >= 1 THEN 'Diferença de peso acima da tolerância: ajuste o estoque da recepção ou emita a nota "
               "complementar ou de devolução da diferença.' WHEN %1 <> 0 OR %2 <> 0 THEN 'Diferença dentro da tolerância do "
               "material.' END COMO_RESOLVER "
               "FROM (SELECT MP.PAI CODIGO_MATERIAL%4 FROM %5 GROUP BY MP.PAI) T "
               "JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = T.CODIGO_MATERIAL")
        .arg(diferenca("QTDE"), peso, ajuste, somas(true), kFontesMaterial, somas(false));
}

}  // namespace

void registerPkgNotaEntradaValidacao(Registry& r) {
    r.addTableFunction(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA"), 1, divergenciaNota());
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
            "N.NOTA_ENTRADA, N.SERIE, N.CODIGO_FORNECEDOR, NVL(N.VALOR_SERVICO,0) FROM PALUN_MAT.NOTA_ENTRADA N "
            "LEFT JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
            "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1"));
        st->bind(0, nota);
        st->execute();
        if (!st->fetch()) return;
        const double totalProdutos = st->value(0).toDouble(), valorTotal = st->value(1).toDouble();
        const bool exigeOrdem = st->value(2).toInt() == 1, exigeTitulos = st->value(3).toInt() == 1;
        const Variant numero = st->value(4), serie = st->value(5), fornecedor = st->value(6);
        const double totalServicos = st->value(7).toDouble();
        st.reset();

        std::vector<Achado> achados;
        const int itens = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                                          {nota})
                              .toInt();
        if (itens > 0) {
            auto soma = c.prepare(QStringLiteral(
                "SELECT NVL(SUM(CASE WHEN X.TIPO_MATERIAL = 'S' THEN 0 ELSE X.BRUTO END),0), "
                "NVL(SUM(CASE WHEN X.TIPO_MATERIAL = 'S' THEN X.BRUTO ELSE 0 END),0) "
                "FROM (SELECT M.TIPO_MATERIAL, NVL(I.VALOR_MERCADORIA, NVL(I.VALOR_TOTAL,0)) + NVL(I.VALOR_DESCONTO_ITEM,0) BRUTO "
                "FROM PALUN_MAT.ITEM_ENTRADA I LEFT JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :1) X"));
            soma->bind(0, nota);
            soma->execute();
            soma->fetch();
            double produtos = soma->value(0).toDouble(), servicos = soma->value(1).toDouble();
            soma.reset();
            // Without a services total every item counts for the products.
            if (!difere(totalServicos, 0)) produtos += servicos;
            if (difere(produtos, totalProdutos))
                achados.push_back({"NI", "O", QStringLiteral("Valor total dos itens diferente do valor dos produtos da nota"),
                                   totalProdutos, produtos});
            else if (difere(totalServicos, 0) && difere(servicos, totalServicos))
                achados.push_back({"NI", "O", QStringLiteral("Valor total dos itens de serviço diferente do valor dos serviços da nota"),
                                   totalServicos, servicos});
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
