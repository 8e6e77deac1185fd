#pragma once
// The kinds of mapping an entry category keeps for the import, one row each: the line's DE and
// PARA fields with their sizes, grid band and widths, the category's table with its columns and
// sequence. Both import forms read their line fields, look-ups, grid columns and the save's
// writes from here (each form keeps its own fields' order among the line's others).
#include <QString>

#include <iterator>

namespace importacao {

struct TipoDePara {
    const char* banda;      // the grid band's caption
    const char* campoDe;    // the line's field with the document's code
    const char* campoPara;  // the line's field with the own code
    int tamanhoDe, tamanhoPara;  // the fields' sizes on the current form's line (the older forms': kTamanhoDeParaAnterior)
    int larguraDe, larguraPara;  // the grid columns' widths
    const char* tabela;
    const char* colunaDe;
    const char* colunaPara;
    const char* colunaId;
    const char* sequencia;
    // What the look-up reads beside the PARA code (the table is D), and the tables it joins for it.
    const char* outrasColunas;
    const char* juncoes;
};

enum class DePara { Cfop, Icms, Ipi, PisCofins };

inline constexpr TipoDePara kTiposDePara[] = {
    {"CFOP", "CfopDe", "CfopPara", 6, 6, 45, 50, "PALUN_MAT.DEPARA_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO_DE",
     "CODIGO_NATUREZA_OPERACAO_PARA", "ID_DEPARA_NATUREZA_OPERACAO", "PALUN_MAT.SQ_DEPARA_NATUREZA_OPERACAO", "", ""},
    {"ICMS", "IcmsDe", "IcmsPara", 4, 3, 40, 45, "PALUN_MAT.DEPARA_SITUACAO_TRIBUTARIA", "CODIGO_ST_DE", "CODIGO_ST_PARA", "ID_DEPARA_ST",
     "PALUN_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA", "", ""},
    {"IPI", "IpiDe", "IpiPara", 3, 3, 40, 45, "PALUN_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI_DE", "CODIGO_SITUACAO_IPI_PARA",
     "ID_DEPARA_ST_IPI", "PALUN_MAT.SQ_DEPARA_ST_IPI", "", ""},
    {"PIS/COFINS", "CofinsDe", "CofinsPara", 3, 3, 40, 45, "PALUN_MAT.DEPARA_ST_PIS_COFINS", "CODIGO_ST_PIS_COFINS_DE",
     "CODIGO_ST_PIS_COFINS_PARA", "ID_DEPARA_ST_PIS_COFINS", "PALUN_MAT.SQ_DEPARA_ST_PIS_COFINS",
     // the situation's default rates for the company's regime (non-cumulative unless it says 2)
     ", CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_PIS_NAO_CUMULATIVO ELSE S.ALIQ_PIS_CUMULATIVO END "
     "ALIQ_PIS_DEFAULT, CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_COFINS_NAO_CUMULATIVO ELSE "
     "S.ALIQ_COFINS_CUMULATIVO END ALIQ_COFINS_DEFAULT",
     " LEFT JOIN PALUN_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S ON S.CODIGO_SITUACAO_PIS_COFINS = D.CODIGO_ST_PIS_COFINS_PARA "
     "LEFT JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :CODIGO_EMPRESA"},
};
static_assert(std::size(kTiposDePara) == 4);
inline constexpr int kTamanhoDeParaAnterior = 20;

constexpr const TipoDePara& tipoDePara(DePara d) { return kTiposDePara[int(d)]; }

// The PARA code of a DE code in the category, with the kind's other columns (parameters named
// after the DE column and SEQUENCIAL_CATEGORIA_ENTRADA).
inline QString sqlBuscaDePara(DePara d) {
    const TipoDePara& t = tipoDePara(d);
    return QStringLiteral("SELECT D.%1%2 FROM %3 D%4 WHERE D.%5 = :%5 AND D.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA")
        .arg(QLatin1String(t.colunaPara), QLatin1String(t.outrasColunas), QLatin1String(t.tabela), QLatin1String(t.juncoes),
             QLatin1String(t.colunaDe));
}

}  // namespace importacao
