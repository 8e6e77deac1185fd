/*
 * Builds SQL text and runs nothing itself; run-time values such as the coupon's id and the layout
 * versions stay as named binds for the caller to fill. The small helpers return fragments tied to
 * fixed aliases (i the item, c the coupon, cli the client, pr the rural property), so a statement
 * may use one only if its FROM declares that alias. The TX2 statements pass pairs of alias and
 * expression to tx2::campos and append their own FROM. existeCST900 computes the answer that
 * tagsTotais needs as a parameter, so it comes first. The change is split by layout between
 * partePagamentos and tagsExtra.
 */
#pragma once
// The statements of the point-of-sale coupons: the coupon, the terminals' manager parameters and
// the coupon's TX2 groups. Each TX2 column alias is the key it is written under; the last column
// is the row's key and is never written. They run on the point of sale's connection, but the
// intermediary group, which reads nothing and runs on Data_Base.
#include "edoc/U_eDoc_SQL.h"

namespace edoc_sql::nfce {

// fmt(x, n) of the coupon's document.
inline QString f(const QString& e, int casas = 2) { return QStringLiteral("palun_pdv.format_valor_nfce(%1, %2)").arg(e).arg(casas); }
// Takes NULL as 0. In Oracle a number plus NULL is NULL, and SUM skips NULL rows, so one bare
// empty column in VNF_W16 would drop the whole item from the coupon's total. With valor_desconto
// NULL and valor_desconto_venda 2.00, the discount comes to 0 + 2.00 = 2.00.
inline QString n0(const char* coluna) { return QStringLiteral("NVL(i.%1, 0)").arg(QLatin1String(coluna)); }
// The list is pasted as it stands, so its codes must already carry their quotes and commas. A NULL
// column makes the IN unknown, which a CASE treats as no match.
inline QString em(const char* coluna, const char* lista) { return QStringLiteral("i.%1 IN (%2)").arg(QLatin1String(coluna), QLatin1String(lista)); }
// In force for the company, the model ('65' by default) and the environment of the parameters.
inline QString vigente(const char* versao) {
    // The fragment brings the binds :EMPRESA, :MODELO_DOC and :AMBIENTE with it. tagsCabecalho and
    // partePagamentos use it and therefore list the three among their parameters; a statement that
    // starts using it must have them bound too.
    return tx2::vigente("2020.006", versao, QStringLiteral(":EMPRESA"), QStringLiteral("NVL(:MODELO_DOC, '65')"), QStringLiteral(":AMBIENTE"));
}

// The situations that carry an ICMS base: the endings 00, 10, 20, 51, 70 and 90 under the first
// digits 0, 1 and 2, plus 900. tagsTotais sums the base and the tax over this list and tagsItens
// writes the item's base, rate and tax over the same one. Keep both on it, or the totals stop
// matching the items.
inline const char* const kCstComBase = "'000','010','020','051','070','090','100','110','120','151','170','190','200','210','220','251','270','290','900'";
// The situations an item's origin is written for, and those written as CST (the others are CSOSN).
inline const char* const kCstOrigem =
    "'000','010','020','030','040','041','050','051','060','070','090','100','101','102','110','120','130',"
    "'140','141','150','151','160','170','190','200','201','202','210','220','230','240','241','250','251',"
    "'260','270','290','500','900'";
// Holds the codes of kCstOrigem except 101, 102, 201, 202, 500 and 900, which tagsItens writes
// whole as CSOSN_N12A. From the codes here CST_N12 keeps the last two digits: 110 gives 10, while
// 102 gives no CST and a CSOSN of 102. A new code goes into kCstOrigem and into exactly one of the
// two groups, or the item gets an origin with no situation, or two situations.
inline const char* const kCstTributado =
    "'000','010','020','030','040','041','050','051','060','070','090','100','110','120','130',"
    "'140','141','150','151','160','170','190','200','210','220','230','240','241','250','251',"
    "'260','270','290'";

// The coupon carries the CPF of zeros: no recipient.
inline QString anonimo() { return QStringLiteral("NVL(c.cpf, ' ') = '00000000000'"); }
// The recipient's CNPJ: the coupon's rural property's, else a CNPJ in the CPF column; `semCnpj`
// where neither applies.
inline QString cnpjDestinatario(const QString& semCnpj = QStringLiteral("NULL")) {
    // A property's CNPJ wins, reduced to its digits, but only when the CPF column is filled.
    // Otherwise that column counts as a CNPJ when it is exactly 14 characters long, so an 11-digit
    // CPF falls to semCnpj, as do an empty column, the CPF of zeros and a client of state 'EX'.
    // The inner NVL around uf keeps a coupon with no client from comparing against NULL.
    return QStringLiteral("CASE WHEN pr.cnpj_propriedade IS NULL THEN"
                          " NVL(CASE WHEN c.cpf IS NULL OR %1 OR NVL(cli.uf, ' ') = 'EX' THEN NULL WHEN LENGTH(c.cpf) = 14 THEN c.cpf END, %2)"
                          " WHEN c.cpf IS NOT NULL THEN palun_pdv.so_numero(pr.cnpj_propriedade) END")
        .arg(anonimo(), semCnpj);
}
// The counterpart of cnpjDestinatario: a column shorter than 14 characters is a CPF, and a
// property with a CNPJ rules it out, so a coupon does not give both. A NULL cpf makes the length
// test unknown and the result NULL. NOT can stand before the anonymous test because that test
// turns NULL into a blank and is always true or false.
inline QString cpfDestinatario() {
    return QStringLiteral("CASE WHEN pr.cnpj_propriedade IS NULL AND LENGTH(c.cpf) < 14 AND NOT %1 AND NVL(cli.uf, ' ') <> 'EX'"
                          " THEN c.cpf END")
        .arg(anonimo());
}
// The client's and the rural property's postal codes and cities (after the join of cli).
inline const char* const kJuncoesEnderecos =
    "  LEFT JOIN palun_pdv.cep cepc ON cepc.cep = cli.cep"
    "  LEFT JOIN palun_pdv.cidade cidc ON cidc.id_cidade = cepc.id_cidade"
    "  LEFT JOIN palun_pdv.propriedade_rural pr ON pr.id_propriedade_rural = c.id_propriedade_rural"
    "  LEFT JOIN palun_pdv.cep cepp ON cepp.cep = pr.cep"
    "  LEFT JOIN palun_pdv.cidade cidp ON cidp.id_cidade = cepp.id_cidade";
// The product's NCM and CEST as the documents take them.
inline QString ncm() {
    // Dots go and zeros fill on the left up to 8 digits: 0101.21.00 becomes 01012100, and 1012100
    // becomes 01012100 too. The code 99 is let through unpadded, since filling it would give
    // 00000099. LPAD also cuts a longer code to its first 8 characters.
    return QStringLiteral("CASE WHEN TRIM(cf.codigo_ncm) = '99' THEN cf.codigo_ncm ELSE LPAD(TRIM(REPLACE(cf.codigo_ncm, '.', '')), 8, '0') END");
}
// Same treatment with 7 digits: 01.001.00 becomes 0100100, and a NULL code stays NULL.
inline QString cest() { return QStringLiteral("LPAD(TRIM(REPLACE(cf.codigo_cest, '.', '')), 7, '0')"); }
// A card receipt of the funds transfer that was not undone.
inline const char* const kCartaoTEF =
    "cr.origem = 'T'"
    " AND EXISTS (SELECT 1 FROM palun_pdv.tef_operacao t WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tef_tipo = 'CRT')"
    " AND NOT EXISTS (SELECT 1 FROM palun_pdv.tef_operacao t WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tef_tipo = 'CNC')";

// Parameter ID_CUPOM.
inline QString cupom() {
    // ReenviarNFCe reads SITUACAO, CHAVE_ACESSO and SITUACAO_CUPOM_IGNORADO by name, so these
    // column names are part of the contract.
    return QStringLiteral("SELECT situacao, chave_acesso, numero_cupom, criacao_user, tipo_emissao_nfce, id_transmitido, codigo_empresa,"
                          "       situacao_cupom_ignorado, id_cupom"
                          "  FROM palun_pdv.cupom WHERE id_cupom = :ID_CUPOM");
}

// Parameters EMPRESA and PDV (0: every terminal of the company).
inline QString parametros() {
    // Gives one row per terminal. The joins are inner ones, so a company without a terminal or
    // without a parametros_venda row gives no rows at all. A contingency emission type of NULL or
    // 0 becomes 9, the offline contingency of the NFC-e. The print unit asks parametroNFCe for
    // names found here, such as FORMA_IMPRESSAO and EDOC_GRUPO, so check it before renaming a
    // column. The default motive is repeated in XJUST_B29; change both together.
    return QStringLiteral(
        "SELECT p.edoc_usuario, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_senha, p.edoc_serie_scan, p.edoc_motivos_contingencia,"
        "       p.edoc_delimitador, p.versao_xml_nfce, p.versao_xml, palun_pdv.so_numero(e.cgc) cnpj, p.impressoras_edoc,"
        "       p.nfce_impressora, p.forma_impressao, ve.serie_nota, ve.serie_nfe, p.contingencia_forma,"
        "       CASE WHEN NVL(p.tipo_emissao_contingencia, 0) = 0 THEN 9 ELSE p.tipo_emissao_contingencia END tipo_emissao_contingencia,"
        "       NVL(p.contingencia_motivo, 'Contingência OFFLINE configurada automaticamente pelo sistema') contingencia_motivo,"
        "       pdv.sequencial_pdv"
        "  FROM palun_pdv.parametros p"
        "  JOIN palun_pdv.empresa e ON e.codigo_empresa = p.codigo_empresa"
        "  JOIN palun_pdv.pdv pdv ON pdv.codigo_empresa = p.codigo_empresa"
        "  JOIN palun_pdv.parametros_venda ve ON ve.codigo_empresa = p.codigo_empresa"
        " WHERE p.codigo_empresa = :EMPRESA AND (:PDV = 0 OR pdv.sequencial_pdv = :PDV)"
        " ORDER BY pdv.sequencial_pdv");
}

// Parameter P_ID_CUPOM: not null when the coupon has an item of ICMS situation 900.
inline QString existeCST900() {
    // The MAX makes this a single row in any case, with existe 1 or NULL and never 0. tagsTotais
    // compares its parameter with 0, and a NULL does not equal 0, so the NULL has to be turned
    // into 0 before it is bound there.
    return QStringLiteral("SELECT MAX(CASE WHEN icms_cst = '900' THEN 1 END) existe, MAX(id_cupom) id_cupom"
                          "  FROM palun_pdv.cupom_item WHERE id_cupom = :P_ID_CUPOM");
}

// Parameters P_ID_CUPOM, PTIPO_ENVIO, PVERSAO_XML, PVERSAO_XML_NFE, EMPRESA, MODELO_DOC, AMBIENTE.
inline QString tagsCabecalho() {
    using tx2::campos;
    // The kind of sending chooses between the coupon's two numberings: as NFCE the series and
    // number are serie and numero_cupom, as NFE they are serie_nfe and numero_documento.
    const QString nfce = QStringLiteral(":PTIPO_ENVIO = 'NFCE'");
    // The parentheses matter, because DEMI_B09 puts NOT in front of this text; without them NOT
    // would reach only the first comparison. DHEMI_B09 and DEMI_B09 use opposite conditions, so
    // just one of the two carries the issue date. The NVL keeps a NULL version from making the
    // test unknown, in which case neither would.
    const QString comHora = QStringLiteral("(:PTIPO_ENVIO = 'NFCE' OR NVL(:PVERSAO_XML_NFE, ' ') IN ('3.10', '4.00'))");
    // From here on the local text hides the function of the same name, hence the qualified call.
    // The local nfce does not get in the way: a name before :: is looked up among namespaces and
    // types, not variables.
    const QString anonimo = nfce::anonimo();
    const QString comPropriedade = QStringLiteral("c.id_propriedade_rural IS NOT NULL");
    // The coupon's own state registration comes before the client's. Oracle's TRIM turns blanks
    // into NULL, so a blank one on the coupon falls back to the client.
    const QString ie = QStringLiteral("NVL(TRIM(c.inscricao_estadual), TRIM(cli.inscricao_estadual))");
    // Missing and exempt count alike. For an NF-e of layout 3.10 or 4.00, a client registered as
    // ISENTO gives a NULL IE_E17, and INDIEDEST_E16A is '2'; a real number gives '1'. The '9' of a
    // non-contributor or of a person type E or F is tested before both.
    const QString ieVazia = QStringLiteral("(%1 IS NULL OR UPPER(%1) IN ('ISENTO', 'ISENTA'))").arg(ie);
    const QString nfe31040 = QStringLiteral("NVL(:PVERSAO_XML_NFE, ' ') IN ('3.10', '4.00')");
    // Pads the digits to 12 and drops the first, leaving 11. The ten digits 1122223333 become
    // 001122223333 and then 01122223333, while an 11-digit number comes out unchanged. A NULL
    // phone stays NULL.
    auto fone = [](const QString& e) { return QStringLiteral("SUBSTR(LPAD(palun_pdv.so_numero(%1), 12, '0'), 2, 11)").arg(e); };
    // The recipient's address: none for an anonymous coupon, the rural property's when it has one.
    auto destino = [&](const QString& propriedade, const QString& cliente) {
        // The order of the cases counts: the anonymous test comes first, so a coupon with the CPF
        // of zeros shows no address even if it has a rural property. The property is then taken as
        // a whole, so an empty field of it is not filled from the client. The four texts go in by
        // one arg call, which does not search the inserted SQL for markers.
        return QStringLiteral("CASE WHEN %1 THEN NULL WHEN %2 THEN %3 ELSE %4 END").arg(anonimo, comPropriedade, propriedade, cliente);
    };
    // The joins are outer ones, so a coupon without a client or a property still gives its row.
    // NATOP_B04 takes the operation with the greatest item total, the lowest code winning a tie:
    // 30.00 under one code and 70.00 under another give the second. CNF_B03 and CDV_B23 are cut
    // from the key, positions 36 to 43 and 44. The final arg belongs to the FROM literal alone, so
    // the percent signs of the column list are outside its reach.
    return QStringLiteral("SELECT ") +
           campos({
               {"ID_A03", QStringLiteral(":PTIPO_ENVIO || c.chave_acesso")},
               {"VERSAO_A02", QStringLiteral("CASE WHEN :PTIPO_ENVIO = 'NFE' THEN pn.versao_xml ELSE pn.versao_xml_nfce END")},
               {"CUF_B02", QStringLiteral("SUBSTR(cide.codigo_ibge, 1, 2)")},
               // The code inside the key (its digits 36 to 43), so the two never differ.
               {"CNF_B03", QStringLiteral("CASE WHEN LENGTH(c.chave_acesso) = 44 THEN SUBSTR(c.chave_acesso, 36, 8) ELSE LPAD(c.senha_chave_acesso, 8, '0') END")},
               {"NATOP_B04", QStringLiteral("(SELECT SUBSTR(n.codigo_natureza_operacao || ' ' || n.descricao, 1, 60)"
                                            " FROM palun_pdv.cupom_item ci JOIN palun_pdv.natureza_operacao n"
                                            " ON n.codigo_natureza_operacao = ci.codigo_natureza_operacao WHERE ci.id_cupom = :P_ID_CUPOM"
                                            " GROUP BY n.codigo_natureza_operacao, n.descricao"
                                            " ORDER BY SUM(ci.valor_total) DESC, n.codigo_natureza_operacao FETCH FIRST 1 ROWS ONLY)")},
               {"INDPAG_B05", QStringLiteral("CASE WHEN NVL(:PVERSAO_XML_NFE, ' ') = '3.10' THEN palun_pdv.retorna_forma_pgto_nfce(c.id_cupom) END")},
               {"MOD_B06", QStringLiteral("c.codigo_modelo_documento")},
               {"SERIE_B07", QStringLiteral("CASE WHEN %1 THEN c.serie ELSE c.serie_nfe END").arg(nfce)},
               {"NNF_B08", QStringLiteral("CASE WHEN %1 THEN c.numero_cupom ELSE c.numero_documento END").arg(nfce)},
               {"DHEMI_B09", QStringLiteral("CASE WHEN %1 THEN palun_pdv.format_date_nfce(c.data_emissao) END").arg(comHora)},
               {"DEMI_B09", QStringLiteral("CASE WHEN NOT %1 THEN TO_CHAR(c.data_emissao, 'YYYY-MM-DD') || 'T' || TO_CHAR(c.data_emissao, 'HH24:MI:SS') END")
                                .arg(comHora)},
               {"TPNF_B11", QStringLiteral("1")},
               {"IDDEST_B11A", QStringLiteral("CASE WHEN %1 THEN 1 END").arg(comHora)},
               {"CMUNFG_B12", QStringLiteral("cide.codigo_ibge")},
               {"TPIMP_B21", QStringLiteral("CASE WHEN %1 THEN 4 ELSE 1 END").arg(nfce)},
               {"TPEMIS_B22", QStringLiteral("c.tipo_emissao_nfce")},
               {"CDV_B23", QStringLiteral("SUBSTR(c.chave_acesso, 44, 1)")},
               {"TPAMB_B24", QStringLiteral("pn.identificacao_ambiente_nfce")},
               {"FINNFE_B25", QStringLiteral("'1'")},
               {"INDFINAL_B25A", QStringLiteral("CASE WHEN %1 THEN '1' END").arg(comHora)},
               {"INDPRES_B25B", QStringLiteral("CASE WHEN %1 THEN '1' END").arg(comHora)},
               {"indIntermed_b25c", QStringLiteral("CASE WHEN %1 AND %2 THEN NVL(catp.utiliza_intermediador, 0) END").arg(vigente("1.10"), comHora)},
               {"PROCEMI_B26", QStringLiteral("0")},
               {"VERPROC_B27", QStringLiteral("000")},
               // A coupon issued in contingency states when and why, as the authority requires.
               {"DHCONT_B28", QStringLiteral("CASE WHEN NVL(c.tipo_emissao_nfce, 1) <> 1 THEN palun_pdv.format_date_nfce(c.data_emissao) END")},
               {"XJUST_B29", QStringLiteral("CASE WHEN NVL(c.tipo_emissao_nfce, 1) <> 1 THEN NVL(pn.contingencia_motivo, "
                                            "'Contingência OFFLINE configurada automaticamente pelo sistema') END")},
               {"CNPJ_C02", QStringLiteral("LPAD(palun_pdv.so_numero(e.cgc), 14, '0')")},
               {"XNOME_C03", QStringLiteral("e.razao_social")},
               {"XFANT_C04", QStringLiteral("e.nome_fantasia")},
               {"XLGR_C06", QStringLiteral("TRIM(e.endereco)")},
               {"NRO_C07", QStringLiteral("NVL(TRIM(e.numero), 'SN')")},
               {"XCPL_C08", QStringLiteral("NULL")},
               {"XBAIRRO_C09", QStringLiteral("TRIM(e.bairro)")},
               {"CMUN_C10", QStringLiteral("cide.codigo_ibge")},
               {"XMUN_C11", QStringLiteral("TRIM(e.cidade)")},
               {"UF_C12", QStringLiteral("e.uf")},
               {"CEP_C13", QStringLiteral("REPLACE(e.cep, '-', '')")},
               {"CPAIS_C14", QStringLiteral("'1058'")},
               {"XPAIS_C15", QStringLiteral("'BRASIL'")},
               {"FONE_C16", fone(QStringLiteral("e.fone"))},
               {"IE_C17", QStringLiteral("palun_pdv.so_numero(e.inscricao_estadual)")},
               {"CRT_C21", QStringLiteral("e.regime_tributario")},
               {"CNPJ_E02", cnpjDestinatario()},
               {"CPF_E03", cpfDestinatario()},
               {"XNOME_E04", QStringLiteral("CASE WHEN %1 THEN NULL WHEN pn.identificacao_ambiente_nfce = 2"
                                            " THEN 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE cli.razao_social END")
                                 .arg(anonimo)},
               {"XLGR_E06", destino(QStringLiteral("TRIM(pr.endereco)"), QStringLiteral("TRIM(cli.endereco)"))},
               {"NRO_E07", destino(QStringLiteral("NVL(TRIM(pr.numero), 'S/N')"), QStringLiteral("NVL(TRIM(cli.numero), 'S/N')"))},
               {"XCPL_E08", QStringLiteral("NULL")},
               {"XBAIRRO_E09", destino(QStringLiteral("pr.bairro"), QStringLiteral("TRIM(cli.bairro)"))},
               {"CMUN_E10", destino(QStringLiteral("cidp.codigo_ibge"), QStringLiteral("cidc.codigo_ibge"))},
               {"XMUN_E11", destino(QStringLiteral("INITCAP(cidp.descricao)"), QStringLiteral("INITCAP(cli.cidade)"))},
               {"UF_E12", destino(QStringLiteral("cidp.uf"), QStringLiteral("cidc.uf"))},
               {"CEP_E13", destino(QStringLiteral("REPLACE(pr.cep, '-', '')"), QStringLiteral("REPLACE(cli.cep, '-', '')"))},
               {"CPAIS_E14", destino(QStringLiteral("'1058'"), QStringLiteral("'1058'"))},
               {"XPAIS_E15", destino(QStringLiteral("'BRASIL'"), QStringLiteral("'BRASIL'"))},
               {"FONE_E16", destino(fone(QStringLiteral("pr.telefone")), fone(QStringLiteral("cli.fone")))},
               {"IE_E17", QStringLiteral("CASE WHEN %1 THEN NULL WHEN %2 THEN CASE WHEN %3 THEN NULL ELSE palun_pdv.so_numero(%4) END"
                                         " ELSE palun_pdv.so_numero(%4) END")
                              .arg(nfce, nfe31040, ieVazia, ie)},
               // A coupon with no CNPJ or CPF of the buyer has no recipient group at all.
               {"INDIEDEST_E16A", QStringLiteral("CASE WHEN %1 THEN CASE WHEN NVL(:PVERSAO_XML, ' ') = '3.00' OR (%4) IS NULL THEN NULL ELSE '9' END"
                                                 " WHEN %2 THEN CASE WHEN cli.tipo_pessoa IN ('E', 'F') OR ent.nao_contribuinte_icms = 1 THEN '9'"
                                                 " WHEN %3 THEN '2' ELSE '1' END END")
                                      .arg(nfce, nfe31040, ieVazia, QStringLiteral("NVL(%1, %2)").arg(nfce::cnpjDestinatario(), nfce::cpfDestinatario()))},
               {"ISUF_E18", QStringLiteral("CASE WHEN TRIM(cli.suframa) IS NOT NULL AND NOT %1 THEN cli.suframa END").arg(anonimo)},
               {"INFCPL_Z03", QStringLiteral("c.observacoes")},
               // vICMSDeson and vFCP are written once, by the totals.
               {"CNPJ_ZD02", QStringLiteral("pn.cnpj_resp_tecnico")},
               {"XCONTATO_ZD04", QStringLiteral("pn.nome_resp_tecnico")},
               {"EMAIL_ZD05", QStringLiteral("pn.email_resp_tecnico")},
               {"FONE_ZD06", QStringLiteral("pn.fone_resp_tecnico")},
               {"ID_CUPOM", QStringLiteral("c.id_cupom")},
           }) +
           QStringLiteral(
               "\n  FROM palun_pdv.cupom c"
               "  LEFT JOIN palun_pdv.empresa e ON e.codigo_empresa = c.codigo_empresa"
               "  LEFT JOIN palun_pdv.parametros pn ON pn.codigo_empresa = c.codigo_empresa"
               "  LEFT JOIN palun_pdv.cep cepe ON cepe.cep = e.cep"
               "  LEFT JOIN palun_pdv.cidade cide ON cide.id_cidade = cepe.id_cidade"
               "  LEFT JOIN palun_pdv.categoria_pedido catp ON catp.sequencial_categoria_pedido = c.sequencial_categoria_pedido"
               "  LEFT JOIN palun_pdv.cliente cli ON cli.codigo_cliente = c.codigo_cliente"
               "  LEFT JOIN palun_pdv.entidade ent ON ent.id_entidade = cli.id_entidade"
               "%1"
               " WHERE c.id_cupom = :P_ID_CUPOM").arg(QLatin1String(kJuncoesEnderecos));
}

// Parameters P_ID_CUPOM, PVERSAO_XML_NFE, PEXISTECST900.
inline QString tagsTotais() {
    using tx2::campos;
    // Filters VBC_W03 and VICMS_W04 by the same situations tagsItens uses for VBC_N15 and
    // VICMS_N17, so an item without a base there adds nothing here.
    const QString base = QStringLiteral("i.icms_cst IN (%1)").arg(QLatin1String(kCstComBase));
    // Layout 3.10 gets NULL for the poverty-fund totals and other layouts a fixed zero. An unset
    // version counts as one of the others.
    const QString semFcp = QStringLiteral("CASE WHEN NVL(:PVERSAO_XML_NFE, ' ') = '3.10' THEN NULL ELSE '0.00' END");
    // One row per coupon, and none for a coupon without items. The tax regime is in the GROUP BY
    // because VBC_W03 tests it outside a sum; there, regime 1 with no item of situation 900 forces
    // the base to 0.00. VNF_W16 is worked out per item and then summed: 100.00 gross, less 5.00
    // and 2.00 of discounts, plus 1.00 of surcharge and 3.00 of IPI, gives 97.00. An expression
    // handed to f must already have its own markers filled, since f fills its two in turn.
    return QStringLiteral("SELECT ") +
           campos({
               {"VBC_W03", QStringLiteral("CASE WHEN NVL(SUM(i.icms_base_calculo), 0) = 0 OR (e.regime_tributario = 1 AND :PEXISTECST900 = 0)"
                                          " THEN '0.00' ELSE %1 END")
                               .arg(f(QStringLiteral("SUM(CASE WHEN %1 THEN NVL(i.icms_base_calculo, 0) ELSE 0 END)").arg(base)))},
               {"VICMS_W04", f(QStringLiteral("SUM(CASE WHEN %1 THEN NVL(i.icms_valor, 0) ELSE 0 END)").arg(base))},
               {"VBCST_W05", f(QStringLiteral("SUM(CASE WHEN %1 THEN NVL(i.icms_st_base_calculo, 0) ELSE 0 END)")
                                   .arg(em("icms_cst", "'010','030','070','090','110','130','170','190','201','202','210','230','270','290','900'")))},
               {"VST_W06", f(QStringLiteral("SUM(%1)").arg(n0("icms_st_valor")))},
               {"VFCPST_W06A", semFcp},
               {"VFCPSTRET_W06B", semFcp},
               {"VPROD_W07", f(QStringLiteral("SUM(%1)").arg(n0("valor_bruto")))},
               // A coupon carries no import tax: its IPI is in vIPI only.
               {"VII_W11", f(QStringLiteral("0"))},
               {"VIPI_W12", f(QStringLiteral("SUM(%1)").arg(n0("ipi_valor")))},
               {"VIPIDEVOL_W12A", QStringLiteral("CASE WHEN NVL(:PVERSAO_XML_NFE, ' ') = '3.10' THEN NULL ELSE %1 END").arg(f(QStringLiteral("0")))},
               {"VPIS_W13", f(QStringLiteral("SUM(%1)").arg(n0("pis_valor")))},
               {"VCOFINS_W14", f(QStringLiteral("SUM(%1)").arg(n0("cofins_valor")))},
               {"VOUTRO_W15", f(QStringLiteral("SUM(%1 + %2)").arg(n0("valor_acrescimo"), n0("valor_acrescimo_venda")))},
               {"VDESC_W10", QStringLiteral("NVL(%1, '0.00')").arg(f(QStringLiteral("SUM(%1 + %2)").arg(n0("valor_desconto"), n0("valor_desconto_venda"))))},
               {"VNF_W16", f(QStringLiteral("SUM(%1 - %2 - %3 + %4 + %5 + %6 + %7)")
                                 .arg(n0("valor_bruto"), n0("valor_desconto"), n0("valor_desconto_venda"), n0("icms_st_valor"), n0("valor_acrescimo"),
                                      n0("valor_acrescimo_venda"), n0("ipi_valor")))},
               {"vTotTrib_W16a", f(QStringLiteral("SUM(CASE WHEN NVL(i.valor_aproximado_tributos, 0) > 0 THEN i.valor_aproximado_tributos"
                                                  " ELSE NVL(i.valor_total_tributos, 0) END)"))},
               {"vICMSDeson_W04a", f(QStringLiteral("SUM(%1)").arg(n0("valor_desoneracao_beneficio")))},
               {"VFCP_W04H", semFcp},
               {"VFRETE_W08", QStringLiteral("'0.00'")},
               {"VSEG_W09", QStringLiteral("'0.00'")},
               {"MODFRETE_X02", QStringLiteral("9")},
               {"ID_CUPOM", QStringLiteral("i.id_cupom")},
           }) +
           QStringLiteral(
               "\n  FROM palun_pdv.cupom_item i"
               "  JOIN palun_pdv.cupom c ON c.id_cupom = i.id_cupom"
               "  LEFT JOIN palun_pdv.empresa e ON e.codigo_empresa = c.codigo_empresa"
               " WHERE i.id_cupom = :P_ID_CUPOM"
               " GROUP BY i.id_cupom, e.regime_tributario");
}

// Parameter P_ID_CUPOM: one row per item, numbered from 1 in the order of entry.
inline QString tagsItens() {
    using tx2::campos;
    // The layout is read from the company's parameters according to the coupon's type, because
    // this statement has no version among its binds. A type of NULL takes the NFC-e version, the
    // same reading as the nfce test below. An unset version makes the comparison unknown, so the
    // CASE expressions go to their ELSE as for a layout other than 3.
    const QString l3 = QStringLiteral("SUBSTR(TRIM(CASE WHEN c.tipo_nota = 'NFE' THEN pn.versao_xml ELSE pn.versao_xml_nfce END), 1, 1) = '3'");
    // For the fields that layout 3 does not get: NULL there, the given expression elsewhere.
    auto seL3 = [&](const QString& outro) { return QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(l3, outro); };
    // With no ELSE, an item outside the condition gives NULL, not zero. A condition that is
    // unknown, such as a test on a NULL situation, ends the same way.
    auto quando = [](const QString& cond, const QString& valor) { return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(cond, valor); };
    const QString origem = em("icms_cst", kCstOrigem);
    const QString cst = em("icms_cst", kCstTributado);
    const QString base = QStringLiteral("i.icms_cst IN (%1)").arg(QLatin1String(kCstComBase));
    const QString st = em("icms_cst", "'010','030','070','110','130','170','190','201','202','210','230','270','290','900'");
    // The credit fields PCREDSN_N29 and VCREDICMSSN_N30 are given for these situations, and each
    // only when its own value is not zero. Situation 900 is in kCstComBase too, so such an item
    // carries the ordinary base, rate and tax beside the credit.
    const QString sn = em("icms_cst", "'101','201','900'");
    const QString nfce = QStringLiteral("NVL(c.tipo_nota, 'NFCE') = 'NFCE'");
    // Leaves the IPI group out as a whole: an NFC-e, or an item whose IPI is NULL, zero or
    // negative, gets NULL in all five fields. They must keep testing the same condition, or part
    // of a group would be written.
    const QString semIpi = QStringLiteral("(%1 OR NVL(i.ipi_valor, 0) <= 0)").arg(nfce);
    // A tax by percentage has a base and a rate. Situation 03 is charged by quantity, so it gets
    // neither here and goes to QBCPROD_Q10 instead.
    const QString pisBase = QStringLiteral("i.pis_cst NOT IN ('03','04','06','07','08','09')");
    // Differs from pisBase by letting 03 through. An item of situation 03 with a PIS of 1.20 gives
    // NULL in VBC_Q07 and PPIS_Q08 but 1.20 in VPIS_Q09; one of situation 06 gives NULL in the
    // three.
    const QString pisValor = QStringLiteral("i.pis_cst NOT IN ('04','06','07','08','09')");
    const QString cofinsBase = QStringLiteral("i.cofins_cst NOT IN ('03','04','06','07','08','09')");
    // The same pair of rules for COFINS: 03 keeps its value in VCOFINS_S11 without a percentage
    // base. A NULL situation fails NOT IN as well and gives no value.
    const QString cofinsValor = QStringLiteral("i.cofins_cst NOT IN ('04','06','07','08','09')");
    // ORDER BY 1 sorts by position, so NITEM_H02 has to stay the first pair. The number comes from
    // sequencial_ins, with id_cupom_item settling ties, and so has no gaps: entries 3, 7 and 9
    // become items 1, 2 and 3. In environment 2, the test one, the first entry shows the fixed
    // notice in place of its description. Product and classification are outer joins, so an item
    // whose product is not found is still written.
    return QStringLiteral("SELECT ") +
           campos({
               {"NITEM_H02", QStringLiteral("ROW_NUMBER() OVER (ORDER BY i.sequencial_ins, i.id_cupom_item)")},
               {"CEAN_I03", QStringLiteral("CASE WHEN %1 THEN ' ' ELSE NVL(TRIM(i.codigo_barra), 'SEM GTIN') END").arg(l3)},
               {"CPROD_I02", QStringLiteral("p.codigo_produto")},
               {"XPROD_I04", QStringLiteral("CASE WHEN pn.identificacao_ambiente_nfce = 2 AND i.sequencial_ins ="
                                            " (SELECT MIN(x.sequencial_ins) FROM palun_pdv.cupom_item x WHERE x.id_cupom = i.id_cupom)"
                                            " THEN 'NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE p.descricao END")},
               {"NCM_I05", ncm()},
               {"CEST_I05c", cest()},
               {"indEscala_I05d", QStringLiteral("NULL")},
               {"CNPJFab_I05e", QStringLiteral("NULL")},
               {"cBenef_I05f", seL3(QStringLiteral("i.codigo_beneficio_icms"))},
               {"EXTIPI_I06", QStringLiteral("NULL")},
               {"CFOP_I08", QStringLiteral("i.codigo_natureza_operacao")},
               {"UCOM_I09", QStringLiteral("p.codigo_unidade_medida")},
               {"UTRIB_I13", QStringLiteral("p.codigo_unidade_medida")},
               {"QCOM_I10", f(QStringLiteral("i.quantidade"), 4)},
               {"QTRIB_I14", f(QStringLiteral("i.quantidade"), 4)},
               {"VUNCOM_I10A", f(QStringLiteral("i.valor_unitario"))},
               {"VUNTRIB_I14A", f(QStringLiteral("i.valor_unitario"))},
               {"VPROD_I11", f(QStringLiteral("i.valor_bruto"))},
               {"cEANTrib_I12", seL3(QStringLiteral("NVL(TRIM(i.codigo_barra), 'SEM GTIN')"))},
               {"ORIG_N11", quando(origem, QStringLiteral("CASE WHEN i.origem = 9 THEN 0 ELSE i.origem END"))},
               {"CST_N12", quando(cst, QStringLiteral("SUBSTR(i.icms_cst, 2, 2)"))},
               // The base method (0 to 3); the value of the operation when the item gives none.
               {"MODBC_N13", quando(base, QStringLiteral("CASE WHEN i.icms_modalidade IN (0, 1, 2, 3) THEN i.icms_modalidade ELSE 3 END"))},
               {"VBC_N15", quando(base, f(QStringLiteral("i.icms_base_calculo")))},
               {"PICMS_N16", quando(base, f(QStringLiteral("i.icms_aliquota")))},
               {"VICMS_N17", quando(base, f(QStringLiteral("i.icms_valor")))},
               {"vBCFCP_N17a", QStringLiteral("NULL")},
               {"pFCP_N17b", QStringLiteral("NULL")},
               {"vFCP_N17c", QStringLiteral("NULL")},
               {"vBCFCPST_N23a", QStringLiteral("NULL")},
               {"pFCPST_N23b", QStringLiteral("NULL")},
               {"vFCPST_N23d", QStringLiteral("NULL")},
               {"pST_N26a", QStringLiteral("NULL")},
               {"vICMSSubstituto_N26b", QStringLiteral("NULL")},
               {"vBCFCPSTRet_N27a", QStringLiteral("NULL")},
               {"pFCPSTRet_N27b", QStringLiteral("NULL")},
               {"vFCPSTRet_N27d", QStringLiteral("NULL")},
               {"vICMSDeson_N28a",
                seL3(quando(QStringLiteral("NVL(i.valor_desoneracao_beneficio, 0) > 0 AND ") +
                                em("icms_cst", "'020','030','040','041','050','070','090','120','130','140','141','150','170','190','220','230',"
                                               "'240','241','250','270','290'"),
                            f(QStringLiteral("i.valor_desoneracao_beneficio"))))},
               {"MOTDESICMS_N28",
                seL3(quando(QStringLiteral("(SUBSTR(i.icms_cst, 2, 2) IN ('30','40','41','51') AND SUBSTR(i.icms_cst, 1, 1) BETWEEN '0' AND '8'"
                                           " AND i.valor_desoneracao_beneficio IS NOT NULL) OR (i.codigo_beneficio_icms IS NOT NULL"
                                           " AND i.valor_desoneracao_beneficio IS NOT NULL AND i.icms_modalidade IS NOT NULL)"),
                            QStringLiteral("i.icms_modalidade")))},
               {"MODBCST_N18", quando(st, QStringLiteral("i.icms_modalidade"))},
               {"VBCST_N21", quando(st, f(QStringLiteral("i.icms_st_base_calculo")))},
               {"PICMSST_N22", quando(st, f(QStringLiteral("i.icms_aliquota")))},
               {"VICMSST_N23", quando(st, f(QStringLiteral("i.icms_st_valor")))},
               {"PMVAST_N19", quando(em("icms_cst", "'201','202'"), f(QStringLiteral("i.icms_st_margem_lucro")))},
               {"PREDBC_N14", quando(QStringLiteral("NVL(i.icms_aliquota_reducao, 0) <> 0 AND ") +
                                         em("icms_cst", "'020','051','070','090','120','151','170','190','220','251','270','290','900'"),
                                     f(QStringLiteral("i.icms_aliquota_reducao")))},
               {"CSOSN_N12A", quando(em("icms_cst", "'101','102','201','202','500','900'"), QStringLiteral("i.icms_cst"))},
               {"PCREDSN_N29", quando(sn + QStringLiteral(" AND NVL(i.icms_aliquota, 0) <> 0"), QStringLiteral("TO_CHAR(i.icms_aliquota)"))},
               {"VCREDICMSSN_N30", quando(sn + QStringLiteral(" AND NVL(i.icms_valor, 0) <> 0"), QStringLiteral("TO_CHAR(i.icms_valor)"))},
               // The IPI group only for an item with IPI: without its CST the group is incomplete.
               {"CENQ_O06", QStringLiteral("CASE WHEN %1 THEN NULL ELSE '999' END").arg(semIpi)},
               {"CST_O09", QStringLiteral("CASE WHEN %1 THEN NULL ELSE SUBSTR(i.ipi_cst, -2) END").arg(semIpi)},
               {"vBC_O10", QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(semIpi, f(QStringLiteral("i.ipi_base_calculo")))},
               {"pIPI_O13", QStringLiteral("CASE WHEN %1 THEN NULL ELSE TO_CHAR(i.ipi_aliquota) END").arg(semIpi)},
               {"vIPI_O14", QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(semIpi, f(QStringLiteral("i.ipi_valor")))},
               {"CST_Q06", QStringLiteral("i.pis_cst")},
               {"VBC_Q07", quando(pisBase, f(QStringLiteral("i.pis_base_calculo")))},
               {"PPIS_Q08", quando(pisBase, f(QStringLiteral("i.pis_aliquota")))},
               {"VPIS_Q09", quando(pisValor, f(QStringLiteral("i.pis_valor")))},
               {"QBCPROD_Q10", quando(QStringLiteral("i.pis_cst = '03'"), QStringLiteral("TO_CHAR(i.quantidade)"))},
               {"VALIQPROD_Q11", quando(QStringLiteral("i.pis_cst = '03'"), f(QStringLiteral("i.pis_valor")))},
               {"CST_S06", QStringLiteral("i.cofins_cst")},
               {"VBC_S07", quando(cofinsBase, f(QStringLiteral("i.cofins_base_calculo")))},
               {"PCOFINS_S08", quando(cofinsBase, f(QStringLiteral("i.cofins_aliquota")))},
               {"VCOFINS_S11", quando(cofinsValor, f(QStringLiteral("i.cofins_valor")))},
               {"QBCPROD_S09", quando(QStringLiteral("i.cofins_cst = '03'"), f(QStringLiteral("i.quantidade")))},
               {"VALIQPROD_S10", quando(QStringLiteral("i.cofins_cst = '03'"), f(QStringLiteral("i.cofins_valor")))},
               {"VDESC_I17", QStringLiteral("CASE WHEN %1 = 0 AND %2 = 0 THEN NULL ELSE %3 END")
                                 .arg(n0("valor_desconto"), n0("valor_desconto_venda"),
                                      f(QStringLiteral("%1 + %2").arg(n0("valor_desconto"), n0("valor_desconto_venda"))))},
               {"VOUTRO_I17A", QStringLiteral("CASE WHEN %1 = 0 AND %2 = 0 THEN NULL ELSE %3 END")
                                   .arg(n0("valor_acrescimo"), n0("valor_acrescimo_venda"),
                                        f(QStringLiteral("%1 + %2").arg(n0("valor_acrescimo"), n0("valor_acrescimo_venda"))))},
               {"INDTOT_I17B", QStringLiteral("1")},
               {"vTotTrib_M02", f(QStringLiteral("CASE WHEN NVL(i.valor_aproximado_tributos, 0) > 0 THEN i.valor_aproximado_tributos"
                                                 " ELSE i.valor_total_tributos END"))},
               {"ID_CUPOM", QStringLiteral("i.id_cupom")},
           }) +
           QStringLiteral(
               "\n  FROM palun_pdv.cupom_item i"
               "  JOIN palun_pdv.cupom c ON c.id_cupom = i.id_cupom"
               "  LEFT JOIN palun_pdv.parametros pn ON pn.codigo_empresa = c.codigo_empresa"
               "  LEFT JOIN palun_pdv.produto p ON p.sequencial_produto = i.sequencial_produto"
               "  LEFT JOIN palun_pdv.classificacao_fiscal cf ON cf.id_classificacao_fiscal = p.id_classificacao_fiscal"
               " WHERE i.id_cupom = :P_ID_CUPOM"
               " ORDER BY 1");
}

// The card brand code of the payment group: the patterns in order, the first match wins.
inline QString bandeira(const QString& nome) {
    // ALELO before ELO, which it contains.
    static const QPair<const char*, const char*> kBandeiras[] = {
        {"%VISA%", "01"},   {"%MASTERCARD%", "02"}, {"%AMERICAN%EXPRESS%", "03"}, {"%SOROCRED%", "04"}, {"%DINERS%CLUB%", "05"},
        {"%ALELO%", "10"},  {"%ELO%", "06"},        {"%HIPERCARD%", "07"},        {"%AURA%", "08"},     {"%CABAL%", "09"},
        {"%BANES CARD%", "11"}, {"%CALCARD%", "12"}, {"%CREDZ%", "13"},           {"%DISCOVER%", "14"}, {"%GOODCARD%", "15"},
        {"%GREENCARD%", "16"}, {"%HIPER%", "17"},   {"%JCB%", "18"},              {"%MAIS%", "19"},     {"%MAXVAN%", "20"},
        {"%POLICARD%", "21"}, {"%REDECOMPRAS%", "22"}, {"%SODEXO%", "23"},        {"%VALECARD%", "24"}, {"%VEROCHEQUE%", "25"},
        {"%VR%", "26"},     {"%TICKET%", "27"}};
    // nome is an SQL expression repeated in each WHEN, not a value. LIKE is case-sensitive and the
    // patterns are in capitals, so the caller passes it through UPPER. Besides the pair noted
    // above, the pattern of code 07 must stay ahead of that of code 17, whose text it contains.
    QString caso = QStringLiteral("CASE");
    for (const auto& [padrao, codigo] : kBandeiras)
        caso += QStringLiteral(" WHEN %1 LIKE '%2' THEN '%3'").arg(nome, QLatin1String(padrao), QLatin1String(codigo));
    // A NULL name matches no pattern and ends here too, as '99'.
    return caso + QStringLiteral(" ELSE '99' END");
}

// Parameters P_ID_CUPOM, PVERSAO_XML, ENVIOU_B25C ('1' or '0'), CNPJ_INTERMED, EMPRESA, MODELO_DOC, AMBIENTE:
// the card receipts of the funds transfer, then the manual receipts.
inline QString partePagamentos() {
    // True for a version such as 3.10 and false for 4.00 or none. The two layouts report the
    // change differently, and the amounts below depend on this test.
    const QString l3 = QStringLiteral("SUBSTR(NVL(:PVERSAO_XML, ' '), 1, 1) = '3'");
    const QString codigo = QStringLiteral("fp.codigo_forma_pgto_sefaz");
    // Outside layout 3 a cash receipt, code '01', is stated as the amount handed over: a receipt
    // of 47.00 with change of 3.00 gives vPag_YA03 50.00. In layout 3 it stays 47.00. The free
    // description is given only for code '99', the coupon's own text before that of the payment
    // form.
    const QString comuns =
        QStringLiteral("%1 tPag_YA02, CASE WHEN %2 AND %1 = '99' THEN NVL(c.desc_meio_pagamento_sefaz, fp.desc_meio_pagamento_sefaz) END xPag_YA02a, "
                       "CASE WHEN %3 THEN %4 ELSE %5 END vPag_YA03")
            .arg(codigo, vigente("1.20"), l3, f(QStringLiteral("cr.valor")),
                 f(QStringLiteral("CASE WHEN %1 = '01' THEN cr.valor + NVL(c.valor_troco, 0) ELSE cr.valor END").arg(codigo)));
    // Goes with the sum above: 50.00 paid and 3.00 here leave the 47.00 of the receipt, so the two
    // must change together. Other payment codes get NULL, and so does layout 3, whose change comes
    // from tagsExtra.
    const QString troco = QStringLiteral("CASE WHEN %1 THEN NULL WHEN %2 = '01' THEN %3 END vTroco_YA09")
                              .arg(l3, codigo, f(QStringLiteral("NVL(c.valor_troco, 0)")));
    // A table, its alias and an open WHERE, pasted into both lookups below. The first goes on with
    // AND, so nothing that closes the condition may be added here.
    const QString rede = QStringLiteral("palun_pdv.cartao_operadora o WHERE o.rede = cr.rede_cartao");
    // Finds the CNPJ of the card operator in three steps: the operator linked to the receipt, then
    // one of the same network whose description contains the receipt's administrator name, then
    // the one with the highest id in that network. A step that finds no operator, or an entity
    // without a number, leads to the next. The MAX keeps each lookup to one value, since a scalar
    // subquery returning several rows is an error in Oracle.
    const QString entidadeCartao = QStringLiteral(
        "NVL((SELECT en.cpf_cnpj FROM palun_pdv.entidade en WHERE en.id_entidade = cp.id_entidade),"
        " NVL((SELECT en.cpf_cnpj FROM palun_pdv.entidade en WHERE en.id_entidade = (SELECT MAX(o.id_entidade) FROM %1"
        " AND cr.rede_cartao IS NOT NULL AND cr.nome_adm_cartao IS NOT NULL AND INSTR(o.descricao, cr.nome_adm_cartao) > 0)),"
        " (SELECT en.cpf_cnpj FROM palun_pdv.cartao_operadora o2 JOIN palun_pdv.entidade en ON en.id_entidade = o2.id_entidade"
        " WHERE o2.id_cartao_operadora = (SELECT MAX(o.id_cartao_operadora) FROM %1))))")
                                       .arg(rede);
    // Shared by both branches and ending inside the WHERE, so that each can add its own AND. The
    // branches do not overlap: the first wants origin 'T' with a 'CRT' operation and no 'CNC', the
    // second origin 'M' or NULL. A transfer receipt that was undone is therefore in neither.
    const QString de = QStringLiteral(
        "  FROM palun_pdv.cupom_recebimento cr"
        "  JOIN palun_pdv.cupom c ON c.id_cupom = cr.id_cupom"
        "  JOIN palun_pdv.forma_pagamento fp ON fp.sequencial_forma_pagamento = cr.sequencial_forma_pagamento"
        "  LEFT JOIN palun_pdv.cartao_operadora cp ON cp.id_cartao_operadora = cr.id_cartao_operadora"
        " WHERE cr.id_cupom = :P_ID_CUPOM");
    // The outer SELECT names its columns to drop ramo and ordem, which exist for the sorting
    // alone; with an asterisk ordem would be last and be taken as the row's key in place of
    // ID_CUPOM. UNION ALL matches columns by position, so a column added to one branch goes at the
    // same place in the other. tpIntegra_YA04a is 1 for the transfer receipts and 2 for manual
    // ones of code 03 or 04; other manual receipts get NULL.
    return QStringLiteral("SELECT tPag_YA02, xPag_YA02a, vPag_YA03, tpIntegra_YA04a, CNPJ_YA05, tBand_YA06, cAut_YA07, vTroco_YA09, ID_CUPOM FROM (") +
           QStringLiteral("SELECT %1, 1 tpIntegra_YA04a, CASE WHEN %2 THEN CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED ELSE %3 END END CNPJ_YA05, "
                          "%4 tBand_YA06, cr.protocolo_autorizacao cAut_YA07, %5, cr.id_cupom ID_CUPOM, 1 ramo, cr.id_cupom_recebimento ordem")
               .arg(comuns, vigente("1.10"), entidadeCartao, bandeira(QStringLiteral("UPPER(NVL(cp.descricao, cr.nome_adm_cartao))")), troco) +
           de +
           QStringLiteral(" AND ") + QLatin1String(kCartaoTEF) + QStringLiteral(" UNION ALL ") +
           QStringLiteral("SELECT %1, CASE WHEN %2 IN ('03', '04') THEN 2 END tpIntegra_YA04a, "
                          "CASE WHEN %3 AND :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END CNPJ_YA05, NULL tBand_YA06, NULL cAut_YA07, %4, "
                          "cr.id_cupom ID_CUPOM, 2 ramo, cr.id_cupom_recebimento ordem")
               .arg(comuns, codigo, vigente("1.10"), troco) +
           de + QStringLiteral(" AND NVL(cr.origem, 'M') = 'M') ORDER BY ramo, ordem");
}

// Parameters ENVIOU_B25C, CNPJ_INTERMED, ID_PERFIL (on Data_Base).
inline QString parteIntermediador() {
    // Reads from dual, so there is a row even when ENVIOU_B25C is not '1', with NULL in both
    // fields. CHAVE is a constant that fills the place of the row's key, since no coupon is read
    // here.
    return QStringLiteral("SELECT CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END CNPJ_YB02,"
                          " CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END idCadIntTran_YB03, 'FIXO' CHAVE FROM dual");
}

// Parameter P_ID_CUPOM: the change of a layout 3.10 coupon.
inline QString tagsExtra() {
    // Complements vTroco_YA09, which is NULL in layout 3. id_cupom comes last because that place
    // belongs to the row's key.
    return QStringLiteral("SELECT %1 ValorTroco, c.id_cupom FROM palun_pdv.cupom c WHERE c.id_cupom = :P_ID_CUPOM").arg(f(QStringLiteral("c.valor_troco")));
}

}  // namespace edoc_sql::nfce
