// PALUN_MAT.PKG_TRIBUTACAO_ENTRADA: the automatic tax lines of a purchase invoice.
#include "server/packages/Packages.h"

#include "platform/db/Connection.h"

namespace server::packages {

namespace {

// One source of lines per tax: the item columns that give its base, rate and value, and how the
// taxation type is read. Values are summed per taxation type, CFOP and rate.
struct FonteLinha {
    int tipoImposto;
    const char* tipoTributacao;  // SQL expression over the item I
    const char* base;
    const char* aliquota;
    const char* valor;
    const char* condicao;  // which items give a line
};

const FonteLinha kFontes[] = {
    // ICMS by the item's ICMS situation: taxed lines carry the credited value, exempt (2) and
    // other (3) lines the item value with no tax.
    {1,
     "NVL((SELECT S.CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA S "
     "WHERE S.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA),3)",
     "DECODE(NVL((SELECT S.CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA S "
     "WHERE S.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA),3),1,NVL(I.BASE_CALCULO_ICMS,0),NVL(I.VALOR_TOTAL,0))",
     "NVL(I.ICMS,0)", "DECODE(NVL(I.CREDITA_ICMS,0),1,NVL(I.VALOR_ICMS_NFE,0),0)", "1 = 1"},
    // ICMS ST (type 5) where the item carries a substituted value.
    {1, "5", "NVL(I.BASE_CALCULO_ICMS_ST,0)", "NVL(I.ALIQUOTA_ICMS_ST,0)", "NVL(I.VALOR_ICMS_ST,0)",
     "NVL(I.VALOR_ICMS_ST,0) > 0"},
    // ICMS rate difference (type 4).
    {1, "4", "NVL(I.BASE_DIFERENCIAL_ALIQUOTA,0)", "NVL(I.DIFERENCIAL_ALIQUOTA,0)", "NVL(I.VALOR_DIFERENCIAL_ALIQUOTA,0)",
     "NVL(I.DIFERENCIAL_ALIQUOTA,0) > 0"},
    // IPI by the item's IPI situation.
    {2,
     "NVL((SELECT S.CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA_IPI S "
     "WHERE S.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI),3)",
     "NVL(I.BASE_CALCULO_IPI,0)", "NVL(I.IPI,0)", "DECODE(NVL(I.CREDITA_IPI,0),1,NVL(I.VALOR_IPI_NFE,0),0)",
     "I.SITUACAO_TRIBUTARIA_IPI IS NOT NULL"},
    // PIS and COFINS by the item's PIS/COFINS situation (types 1 and 3 are charged).
    {3,
     "DECODE(NVL((SELECT S.CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
     "WHERE S.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS),3),1,1,3,1,2,2,3)",
     "NVL(I.BASE_CALCULO_PIS,0)", "NVL(I.ALIQUOTA_PERCENTUAL_PIS,0)",
     "DECODE(NVL(I.CREDITA_PIS,0),1,NVL(I.VALOR_PIS_NFE,0),0)", "I.SITUACAO_TRIBUTARIA_PIS IS NOT NULL"},
    {4,
     "DECODE(NVL((SELECT S.CODIGO_TIPO_TRIBUTACAO FROM PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
     "WHERE S.CODIGO_SITUACAO_PIS_COFINS = NVL(I.SITUACAO_TRIBUTARIA_COFINS,I.SITUACAO_TRIBUTARIA_PIS)),3),1,1,3,1,2,2,3)",
     "NVL(I.BASE_CALCULO_COFINS,0)", "NVL(I.ALIQUOTA_PERCENTUAL_COFINS,0)",
     "DECODE(NVL(I.CREDITA_COFINS,0),1,NVL(I.VALOR_COFINS_NFE,0),0)",
     "NVL(I.SITUACAO_TRIBUTARIA_COFINS,I.SITUACAO_TRIBUTARIA_PIS) IS NOT NULL"},
    // ISS where the item carries a service tax.
    {11, "1", "NVL(I.BASE_CALCULO_ISS,0)", "NVL(I.ALIQUOTA_ISS,0)", "NVL(I.VALOR_ISS,0)", "NVL(I.VALOR_ISS,0) > 0"},
};

}  // namespace

void registerPkgTributacaoEntrada(Registry& r) {
    // GERA_TRIBUTACAO_ITEM(invoice): replaces the invoice's automatic lines (origin "A" or null)
    // by one line per tax, taxation type, CFOP and rate summed from its items, each origin "A"
    // with a key from SQ_TRIBUTACAO_ENTRADA, in that order. Lines typed by hand ("M") are
    // never touched. Runs on the caller's transaction: it does not commit.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM"), 1,
                   [](CallContext& cc, QList<Variant>& a) {
                       db::Connection& c = cc.connection;
                       const Variant nota = a[0];
                       db::execSql(c,
                                   QStringLiteral("DELETE FROM PALUN_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                                                  "AND NVL(ORIGEM,'A') = 'A'"),
                                   {nota});
                       struct Linha {
                           int imposto;
                           Variant tributacao, cfop, aliquota, base, valor;
                       };
                       std::vector<Linha> linhas;
                       for (const FonteLinha& f : kFontes) {
                           const QString sql =
                               QStringLiteral("SELECT T, CFOP, ALIQ, SUM(BASE), SUM(VALOR) FROM (SELECT %1 T, "
                                              "I.CODIGO_NATUREZA_OPERACAO CFOP, %3 ALIQ, %2 BASE, %4 VALOR "
                                              "FROM PALUN_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :1 AND %5) "
                                              "GROUP BY T, CFOP, ALIQ ORDER BY T, CFOP, ALIQ")
                                   .arg(QLatin1String(f.tipoTributacao), QLatin1String(f.base), QLatin1String(f.aliquota),
                                        QLatin1String(f.valor), QLatin1String(f.condicao));
                           auto st = c.prepare(sql);
                           st->bind(0, nota);
                           st->execute();
                           while (st->fetch())
                               linhas.push_back({f.tipoImposto, st->value(0), st->value(1), st->value(2), st->value(3),
                                                 st->value(4)});
                       }
                       for (const Linha& l : linhas) {
                           const Variant chave =
                               db::selectValue(c, QStringLiteral("SELECT PALUN_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL FROM DUAL"));
                           db::execSql(c,
                                       QStringLiteral("INSERT INTO PALUN_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                                                      "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
                                                      "CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, "
                                                      "REDUCAO_BASE_ICMS, IMPOSTO_CALCULADO, DIFERENCIAL_ALIQUOTA, ORIGEM, DESTACADO) "
                                                      "VALUES (:1, :2, :3, :4, :5, :6, :7, :8, 0, :9, :10, 'A', 1)"),
                                       {chave, nota, l.imposto, l.tributacao, l.cfop, l.base, l.aliquota, l.valor, l.valor,
                                        l.imposto == 1 && l.tributacao.toInt() == 4 ? l.aliquota : Variant()});
                       }
                   });
}

}  // namespace server::packages
