/*
 * Maps a note type code to the SQL that reads its notes and builds the SQL that names one
 * requested note. The lookup scans a constant table, and the naming query uses the entry it finds
 * to choose between the exit and the entry invoice tables. Of the entries, just ES carries
 * queries; the others carry a list of tables instead. The two column lists stand apart from that
 * table and are built on first use. Everything handed out by pointer or reference is static, so
 * callers neither free it nor copy it.
 */
#include "items/U_NFe_SQL.h"

namespace nfe_sql {

namespace {

// Supplies entry note: the company issues it for the supplier's entity (or the farm's). The source
// rows are the server's (the same its GERAR_NFE writes the record from).
const char* const kCabecalhoEntradaSuprimento =
    "SELECT * FROM TABLE(PALUN_NFE.PKG_NOTA_FISCAL.NOTAS_ORIGEM_NFE_ES(1)) ORDER BY TO_NUMBER(nNF)";
// Binds one note, while the header query above takes the whole list and has no parameter. It is
// therefore run once per header row, with that row's SEQUENCIAL_NOTA.
const char* const kItensEntradaSuprimento =
    "SELECT * FROM TABLE(PALUN_NFE.PKG_ITEM_NOTA.ITENS_ORIGEM_NFE_ES(:SEQUENCIAL_NOTA)) ORDER BY SEQUENCIAL_ITEM_ENTRADA";

// The other types read the sale, return, cattle and cooperative modules; their tables are listed so
// that a run can say which ones this database lacks.
const ConsultasTipo kTipos[] = {
    {QStringLiteral("F"), true, {}, {}, {},
     {QStringLiteral("PALUN_MAT.NOTA_SAIDA"), QStringLiteral("PALUN_VEN.PEDIDO"), QStringLiteral("PALUN_VEN.ROMANEIO"),
      QStringLiteral("PALUN_VEN.ITEM_SAIDA_PRODUTO")}},
    {QStringLiteral("A"), true, {}, {}, {},
     {QStringLiteral("PALUN_MAT.NOTA_SAIDA"), QStringLiteral("PALUN_MAT.ITEM_NOTA_SERVICO")}},
    {QStringLiteral("DE"), true, {}, {}, {},
     {QStringLiteral("PALUN_MAT.NOTA_SAIDA"), QStringLiteral("PALUN_MAT.NOTA_DEVOLUCAO"), QStringLiteral("PALUN_MAT.ITEM_NOTA_DEVOLUCAO"),
      QStringLiteral("PALUN_MAT.ENTRADA_NOTA_DEVOLUCAO")}},
    {QStringLiteral("DS"), false, {}, {}, {},
     {QStringLiteral("PALUN_VEN.DEVOLUCAO_CLIENTE"), QStringLiteral("PALUN_VEN.ITEM_DEVOLUCAO_CLIENTE")}},
    {QStringLiteral("FE"), false, {}, {}, {},
     {QStringLiteral("PALUN_PEC.ACERTO_FORMA_PAGAMENTO"), QStringLiteral("PALUN_PEC.ORDEM_COMPRA_GADO"),
      QStringLiteral("PALUN_PEC.PESAGEM_GADO")}},
    {QStringLiteral("ES"), false, QString::fromUtf8(kCabecalhoEntradaSuprimento), QString::fromUtf8(kItensEntradaSuprimento), {}, {}},
    {QStringLiteral("EC"), false, {}, {}, {}, {QStringLiteral("PALUN_COOP.LEITE"), QStringLiteral("PALUN_COOP.COOPERADO")}},
};

}  // namespace

// The match is exact and case-sensitive, so "es" finds nothing. A non-null result does not mean
// there are queries to run: "F" is found with cabecalho empty, so test that text too.
const ConsultasTipo* consultas(const QString& tipo) {
    for (const ConsultasTipo& c : kTipos)
        if (c.tipo == tipo) return &c;
    return nullptr;
}

// An unknown type is not refused here: it falls through to the supplier query at the end.
QString identificacao(const QString& tipo) {
    const ConsultasTipo* c = consultas(tipo);
    if (c && c->saida) {
        // Among the exit types, DE goes back to a supplier, so its party comes from FORNECEDOR; F
        // and A take it from CLIENTE.
        const bool fornecedor = tipo == QLatin1String("DE");
        // The party's key column has the same name in both tables, so %1 serves the output and
        // both sides of the join. The left join keeps the note's row when the party is missing.
        // Note 123 of series 1 comes out as 000000123 and 001.
        return QStringLiteral(
                   "SELECT /*PRG #8110*/ LPAD(N.NOTA_SAIDA, 9, '0') NOTA, LPAD(N.SERIE, 3, '0') SERIE,\n"
                   "       SUBSTR(N.%1 || ' - ' || X.RAZAO_SOCIAL, 1, 40) DESTINATARIO\n"
                   "  FROM PALUN_MAT.NOTA_SAIDA N LEFT JOIN %2 X ON X.%1 = N.%1\n"
                   " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA ORDER BY N.SERIE, N.NOTA_SAIDA")
            .arg(fornecedor ? QStringLiteral("CODIGO_FORNECEDOR") : QStringLiteral("CODIGO_CLIENTE"),
                 fornecedor ? QStringLiteral("PALUN_MAT.FORNECEDOR") : QStringLiteral("PALUN_FIN.CLIENTE"));
    }
    // DS is an entry note whose party is a customer, so it can use neither the exit table above
    // nor the supplier join below.
    if (tipo == QLatin1String("DS"))
        return QStringLiteral(
            "SELECT /*PRG #8110*/ LPAD(N.NOTA_ENTRADA, 9, '0') NOTA, LPAD(N.SERIE, 3, '0') SERIE,\n"
            "       SUBSTR(N.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL, 1, 40) DESTINATARIO\n"
            "  FROM PALUN_MAT.NOTA_ENTRADA N LEFT JOIN PALUN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
            " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA ORDER BY N.SERIE, N.NOTA_ENTRADA");
    // The name is reached in two steps, supplier and then entity. Both joins are outer, so a
    // supplier without an entity still gives a row.
    return QStringLiteral(
        "SELECT /*PRG #8110*/ LPAD(N.NOTA_ENTRADA, 9, '0') NOTA, LPAD(N.SERIE, 3, '0') SERIE,\n"
        "       SUBSTR(EN.ID_ENTIDADE || ' - ' || EN.NOME, 1, 40) DESTINATARIO\n"
        "  FROM PALUN_MAT.NOTA_ENTRADA N\n"
        "  LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN PALUN_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE\n"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA ORDER BY N.SERIE, N.NOTA_ENTRADA");
}

const QStringList& colunasCabecalho() {
    // Split once, on the first call. The pieces of the literal are joined as they stand, so the
    // single space ending a piece keeps two names apart, and a doubled space would add an empty
    // name.
    static const QStringList c = QStringLiteral(
        "ID_NOTA_FISCAL CODIGO_EMPRESA SEQUENCIAL_NOTA ID_ENTIDADE CATEGORIA ESPECIE EMITENTE versao id cUF cNF natOp indPag "
        "mod_nfe serie nNF dEmi dSaiEnt dtEmi dtSaiEnt tpNF cMunFG tpImp tpEmis cDV tpAmb finNFe procEmi verProc xNome xFant IE "
        "IEst IM CNAE CNPJ xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone TIPO_DEST xNomedest IEdest ISUF TAG_E02_03 "
        "CNPJdest xLgrdest nrodest xCpldest xBairrodest cMundest xMundest UFdest CEPdest cPaisdest xPaisdest fonedest vBC_ICMS "
        "vICMS vBCST_ICMS vST vProd vFrete vSeg vDesc vII vIPI vPIS vCOFINS vOutro vNF modFrete SEQUENCIAL_TRANSPORTADORA "
        "CPF_CNPJ_TRANS xNome_TRANS IE_TRANS xEnder_TRANS xMun_TRANS UF_TRANS placa UF_placa RNTC qVol esp marca nVol pesoL "
        "pesoB nLacre infAdFisco infCpl").split(QLatin1Char(' '));
    return c;
}

const QStringList& colunasItem() {
    // Kept apart from the header list because names such as vProd, vFrete and vDesc occur in both,
    // with a note total in one and an item value in the other.
    static const QStringList c = QStringLiteral(
        "CODIGO_MATERIAL nItem infAdProd cProd cEAN xProd NCM EX_TIPI genero CFOP uCom qCom vUnCom vProd cEANtrib uTrib qTrib "
        "vUnTrib vFrete vSeg vDesc TAG_N orig CST modBC vBC pICMS vICMS modBCST pMVast pRedBCST vBCST pICMSST vICMSST pRedBC "
        "CRIA_TAG_O clEnq CNPJProd cSelo qSelo cEnq TAG_O07_O08 CST_IPI vIPI vBCIPI pIPI TAG_Q CST_PIS vBC_PIS pPIS vPIS "
        "qBCProd vAliqProd TAG_S CST_CONFINS vBC_COFINS pCOFINS vCOFINS qBCProd_COFINS vAliqProd_COFINS").split(QLatin1Char(' '));
    return c;
}

}  // namespace nfe_sql
