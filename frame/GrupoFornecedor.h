#pragma once
// The supplier group of a tax number: the suppliers with that CNPJ, the suppliers sharing their
// head office (CGC_MATRIZ), the head office itself and the branches whose head office is the number.
#include <QString>

// A condition on the supplier row aliased Alias, with the tax number bound as :Parametro.
// Head offices are compared with IN, so suppliers of one CNPJ with different head offices still match.
inline QString CondicaoGrupoFornecedor(const QString& Alias, const QString& Parametro)
{
    const QString a = Alias, p = ":" + Parametro;
    return "(" + a + ".CGC = " + p + " OR " + a + ".CGC_MATRIZ = " + p + " OR " + a + ".CGC_MATRIZ IN (SELECT GF.CGC_MATRIZ FROM "
           "PALUN_MAT.FORNECEDOR GF WHERE GF.CGC = " + p + " AND GF.CGC_MATRIZ IS NOT NULL) OR " + a + ".CGC IN (SELECT "
           "GF.CGC_MATRIZ FROM PALUN_MAT.FORNECEDOR GF WHERE GF.CGC = " + p + "))";
}

// The same group as a condition on a supplier code column: Coluna IN (the group's codes).
inline QString CondicaoCodigoGrupoFornecedor(const QString& Coluna, const QString& Parametro)
{
    return Coluna + " IN (SELECT GFC.CODIGO_FORNECEDOR FROM PALUN_MAT.FORNECEDOR GFC WHERE " +
           CondicaoGrupoFornecedor("GFC", Parametro) + ")";
}
