/*
 * Builds the SELECT texts of the SAT client as strings, one function per statement, without
 * running anything or keeping state between calls. Two kinds come out: plain rows the client reads
 * by column name, and TX2 groups whose column aliases are the tags written to the text. In those
 * groups the order of the columns is the order of the written lines, a null takes its line out,
 * and a single blank stands for a field that is present without a value. The address pieces come
 * from endereco(), so a statement using it also needs the joins of nfce::kJuncoesEnderecos.
 */
#pragma once
// The statements of the SAT client: the coupon with its point of sale, parameters and client,
// the point of sale alone, and the CF-e TX2 groups. The writer of each group stops at its FIM
// column; the columns after it are never written.
#include "edoc/U_eDoc_NFCe_SQL.h"

namespace edoc_sql::sat {

using nfce::f;

// The recipient's address: the rural property's when the coupon has one, else the client's.
enum class Endereco { Logradouro, Numero, Bairro, Municipio, UF };
inline QString endereco(Endereco parte) {
    // The rows follow the order of the Endereco enumerators, because the enumerator's value is the
    // index: Municipio is 3 and takes the INITCAP row. A new part needs its row at the same
    // position. The first text reads the rural property and its city (pr, cidp), the second the
    // client and its city (cli, cidc).
    static const std::pair<const char*, const char*> kPartes[] = {
        {"TRIM(pr.endereco)", "TRIM(cli.endereco)"},
        {"NVL(TRIM(pr.numero), 'S/N')", "NVL(TRIM(cli.numero), 'S/N')"},
        {"TRIM(pr.bairro)", "TRIM(cli.bairro)"},
        {"INITCAP(cidp.descricao)", "INITCAP(NVL(cidc.descricao, cli.cidade))"},
        {"cidp.uf", "cidc.uf"}};
    const auto& [propriedade, cliente] = kPartes[static_cast<int>(parte)];
    // The coupon's id_propriedade_rural alone decides the side. A property whose district is empty
    // therefore gives null, and the client's district is not mixed into the property's address.
    return QStringLiteral("CASE WHEN c.id_propriedade_rural IS NOT NULL THEN %1 ELSE %2 END").arg(QLatin1String(propriedade), QLatin1String(cliente));
}

// Parameter ID_CUPOM.
inline QString cupom() {
    // The LEFT JOINs keep the coupon's row when its point of sale, parameters or client is absent;
    // those columns then come back null. informado_cliente is 0 for the CPF of eleven zeros. The
    // last arg() fills the four address parts and the join text in a single pass, so their order
    // must match %1 to %5.
    return QStringLiteral(
               "SELECT c.sequencial_pdv, c.numero_cupom, c.chave_acesso, c.situacao, c.criacao_user, c.tipo_emissao_nfce,"
               "       pdv.nfce_impressora, pdv.sat_serie, pdv.sat_porta, pdv.sat_ip, pdv.sat_versao, pdv.sat_sign_ac, pdv.forma_impressao,"
               "       pn.sat_delimitador, pn.cnpj_software_house, pe.sat_id_modelo_documento,"
               "       CASE WHEN c.cpf = '00000000000' THEN 0 ELSE 1 END informado_cliente,"
               "       %1 cli_end, %2 cli_bairro, %3 cli_muni, %4 cli_uf"
               "  FROM palun_pdv.cupom c"
               "  LEFT JOIN palun_pdv.pdv pdv ON pdv.sequencial_pdv = c.sequencial_pdv"
               "  LEFT JOIN palun_pdv.parametros pn ON pn.codigo_empresa = c.codigo_empresa"
               "  LEFT JOIN palun_pdv.parametro_empresa pe ON pe.codigo_empresa = c.codigo_empresa"
               "  LEFT JOIN palun_pdv.cliente cli ON cli.codigo_cliente = c.codigo_cliente"
               "%5"
               " WHERE c.id_cupom = :ID_CUPOM")
        .arg(endereco(Endereco::Logradouro), endereco(Endereco::Bairro), endereco(Endereco::Municipio), endereco(Endereco::UF),
             QLatin1String(nfce::kJuncoesEnderecos));
}

// Parameter SEQUENCIAL_PDV.
inline QString parametroPDV() {
    // Its columns bear the same names as in cupom(), so code reading either result can share the
    // field names. sat_delimitador is absent, since it belongs to the company's parameters and not
    // to the point of sale.
    return QStringLiteral("SELECT sat_porta, sat_ip, sequencial_pdv, nfce_impressora, sat_serie, forma_impressao"
                          "  FROM palun_pdv.pdv WHERE sequencial_pdv = :SEQUENCIAL_PDV");
}

// Parameter P_ID_CUPOM.
inline QString tagsCabecalho() {
    using tx2::campos;
    // Value 2 marks the test environment. A company without a parameters row gives null here, so
    // the CASE falls to its ELSE and the real registration numbers are used.
    const QString homologacao = QStringLiteral("pn.identificacao_ambiente_nfce = 2");
    // An anonymous coupon gets null for the address parts, so the G fields disappear together
    // instead of showing the address of a generic client.
    auto destino = [](Endereco parte) { return QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(nfce::anonimo(), endereco(parte)); };
    // The first argument is a bare value that gets its quotes here; the second is spliced in as an
    // SQL expression and must bring its own. CNPJ_B11 becomes CASE WHEN ... THEN '22222222222222'
    // ELSE pn.cnpj_software_house END.
    auto fixo = [&](const char* valor, const QString& outro) { return QStringLiteral("CASE WHEN %1 THEN '%2' ELSE %3 END").arg(homologacao, QLatin1String(valor), outro); };
    // Point of sale 7 is written as 007. The tax total takes the approximate value when it is
    // above zero, else the total of taxes: 0 and 12.30 give 12.30. ID_CUPOM stands after FIM, so
    // the program can read it without it reaching the text.
    return QStringLiteral("SELECT ") +
           campos({
               {"versaoDadosEnt_A03", QStringLiteral("TRIM(pdv.sat_versao)")},
               {"CNPJ_B11", fixo("22222222222222", QStringLiteral("pn.cnpj_software_house"))},
               {"signAC_B12", QStringLiteral("TRIM(pdv.sat_sign_ac)")},
               {"numeroCaixa_B14", QStringLiteral("LPAD(TO_CHAR(c.sequencial_pdv), 3, '0')")},
               {"CNPJ_C02", fixo("11111111111111", QStringLiteral("LPAD(palun_pdv.so_numero(e.cgc), 14, '0')"))},
               {"IE_C12", fixo("111111111111", QStringLiteral("NVL(palun_pdv.so_numero(e.inscricao_estadual), ' ')"))},
               {"IM_C13", QStringLiteral("' '")},
               {"cRegTribISSQN_C15", QStringLiteral("' '")},
               {"indRatISSQN_C16", QStringLiteral("'N'")},
               {"CNPJ_E02", nfce::cnpjDestinatario(QStringLiteral("' '"))},
               {"CPF_E03", nfce::cpfDestinatario()},
               {"XNOME_E04", QStringLiteral("cli.razao_social")},
               {"xLgr_G02", destino(Endereco::Logradouro)},
               {"nro_G03", destino(Endereco::Numero)},
               {"xCpl_G04", QStringLiteral("NULL")},
               {"xBairro_G05", destino(Endereco::Bairro)},
               {"xMun_G06", destino(Endereco::Municipio)},
               {"UF_G07", destino(Endereco::UF)},
               {"vCFeLei12741_W22", f(QStringLiteral("CASE WHEN NVL(c.valor_aproximado_tributos, 0) > 0 THEN c.valor_aproximado_tributos"
                                                     " ELSE c.valor_total_tributos END"))},
               {"FIM", QStringLiteral("'#FIM TAGS#'")},
               {"ID_CUPOM", QStringLiteral("c.id_cupom")},
           }) +
           QStringLiteral(
               "\n  FROM palun_pdv.cupom c"
               "  LEFT JOIN palun_pdv.pdv pdv ON pdv.sequencial_pdv = c.sequencial_pdv"
               "  LEFT JOIN palun_pdv.empresa e ON e.codigo_empresa = c.codigo_empresa"
               "  LEFT JOIN palun_pdv.parametros pn ON pn.codigo_empresa = c.codigo_empresa"
               "  LEFT JOIN palun_pdv.cliente cli ON cli.codigo_cliente = c.codigo_cliente"
               "%1"
               " WHERE c.id_cupom = :P_ID_CUPOM")
               .arg(QLatin1String(nfce::kJuncoesEnderecos));
}

// Parameter P_ID_CUPOM: one row per item, numbered from 1 in the order of entry.
inline QString tagsItens() {
    using tx2::campos;
    using nfce::em;
    using nfce::n0;
    // There is no ELSE, so a false or unknown condition yields null and the tag is left out. The
    // choice between alternative tax fields of an item rests on this.
    auto quando = [](const QString& cond, const QString& valor) { return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(cond, valor); };
    const QString origem = em("icms_cst", nfce::kCstOrigem);
    const QString cst = em("icms_cst", nfce::kCstTributado);
    // The ICMS rate is sent just for the CSTs in this list; for another CST the item has no
    // pICMS_N08 line.
    const QString base = QStringLiteral("i.icms_cst IN (%1)").arg(QLatin1String(nfce::kCstComBase));
    // Splits PIS into three shapes. CST 01 writes base and rate, the rate as a fraction (1.65
    // becomes 0.0165); 03 writes quantity and value per unit instead; 04, 06, 07, 08 and 09 write
    // the CST alone. COFINS below uses the same split, so change both lists together.
    const QString pisBase = QStringLiteral("i.pis_cst NOT IN ('03','04','06','07','08','09')");
    const QString cofinsBase = QStringLiteral("i.cofins_cst NOT IN ('03','04','06','07','08','09')");
    // Adds the item's own amount to its share of the sale's amount: 1.50 and 2.00 give 3.50. When
    // both are zero the result is null, so an item without discount or surcharge has no such tag.
    auto somaOuNulo = [&](const char* a, const char* b) {
        return QStringLiteral("CASE WHEN %1 = 0 AND %2 = 0 THEN NULL ELSE %3 END").arg(n0(a), n0(b), f(QStringLiteral("%1 + %2").arg(n0(a), n0(b))));
    };
    // ORDER BY 1 sorts by nItem_H02, so the rows are written in the sequence of their numbers;
    // id_cupom_item settles ties of sequencial_ins. Origin 9 is sent as 0. The LEFT JOINs keep an
    // item whose product or fiscal classification is missing, so the numbering still covers it.
    return QStringLiteral("SELECT ") +
           campos({
               {"nItem_H02", QStringLiteral("ROW_NUMBER() OVER (ORDER BY i.sequencial_ins, i.id_cupom_item)")},
               {"cProd_I02", QStringLiteral("p.codigo_produto")},
               {"cEAN_I03", QStringLiteral("NULL")},
               {"xProd_I04", QStringLiteral("p.descricao")},
               {"NCM_I05", nfce::ncm()},
               {"CEST_I05C", nfce::cest()},
               {"CFOP_I06", QStringLiteral("i.codigo_natureza_operacao")},
               {"uCom_I07", QStringLiteral("p.codigo_unidade_medida")},
               {"qCom_I08", f(QStringLiteral("i.quantidade"), 4)},
               {"vUnCom_I09", f(QStringLiteral("i.valor_unitario"))},
               {"indRegra_I11", QStringLiteral("'A'")},
               {"vDesc_I12", somaOuNulo("valor_desconto", "valor_desconto_venda")},
               {"vOutro_I13", somaOuNulo("valor_acrescimo", "valor_acrescimo_venda")},
               {"VITEM12741_M02", f(QStringLiteral("CASE WHEN NVL(i.valor_aproximado_tributos, 0) > 0 THEN i.valor_aproximado_tributos"
                                                   " ELSE i.valor_total_tributos END"))},
               {"Orig_N06", quando(origem, QStringLiteral("TO_CHAR(CASE WHEN i.origem = 9 THEN 0 ELSE i.origem END)"))},
               {"CST_N07", quando(cst, QStringLiteral("SUBSTR(i.icms_cst, 2, 2)"))},
               {"pICMS_N08", quando(base, f(QStringLiteral("i.icms_aliquota")))},
               {"CSOSN_N10", quando(em("icms_cst", "'101','102','201','202','500','900'"), QStringLiteral("SUBSTR(i.icms_cst, 2, 2)"))},
               {"CST_Q07", QStringLiteral("i.pis_cst")},
               {"vBC_Q08", quando(pisBase, f(QStringLiteral("i.pis_base_calculo")))},
               {"pPIS_Q09", quando(pisBase, f(QStringLiteral("i.pis_aliquota / 100"), 4))},
               {"qBCProd_Q11", quando(QStringLiteral("i.pis_cst = '03'"), QStringLiteral("TO_CHAR(i.quantidade)"))},
               {"vAliqProd_Q12", quando(QStringLiteral("i.pis_cst = '03'"), f(QStringLiteral("i.pis_valor")))},
               {"CST_S07", QStringLiteral("i.cofins_cst")},
               {"vBC_S08", quando(cofinsBase, f(QStringLiteral("i.cofins_base_calculo")))},
               {"pCOFINS_S09", quando(cofinsBase, f(QStringLiteral("i.cofins_aliquota / 100"), 4))},
               {"qBCProd_S11", quando(QStringLiteral("i.cofins_cst = '03'"), f(QStringLiteral("i.quantidade")))},
               {"vAliqProd_S12", quando(QStringLiteral("i.cofins_cst = '03'"), f(QStringLiteral("i.cofins_valor")))},
               {"vDeducISSQN_U02", QStringLiteral("NULL")},
               {"vAliq_U04", QStringLiteral("NULL")},
               {"cMunFG_U06", QStringLiteral("NULL")},
               {"cListServ_U07", QStringLiteral("NULL")},
               {"cServTribMun_U08", QStringLiteral("NULL")},
               {"cNatOp_U09", QStringLiteral("NULL")},
               {"indIncFisc_U10", QStringLiteral("NULL")},
               {"infAdProd_V01", QStringLiteral("NULL")},
               {"FIM", QStringLiteral("'#FIM TAGS#'")},
               {"ID_CUPOM", QStringLiteral("i.id_cupom")},
           }) +
           QStringLiteral(
               "\n  FROM palun_pdv.cupom_item i"
               "  LEFT JOIN palun_pdv.produto p ON p.sequencial_produto = i.sequencial_produto"
               "  LEFT JOIN palun_pdv.classificacao_fiscal cf ON cf.id_classificacao_fiscal = p.id_classificacao_fiscal"
               " WHERE i.id_cupom = :P_ID_CUPOM"
               " ORDER BY 1");
}

// Parameter P_ID_CUPOM: the card receipts of the funds transfer and the manual receipts other than
// cash, then the cash receipts with the change.
inline QString tagsRecebimentos() {
    // The text ends inside its WHERE clause, so that a branch can add its condition with AND. The
    // inner joins drop a receipt whose payment form does not exist.
    const QString de = QStringLiteral(
        "  FROM palun_pdv.cupom_recebimento cr"
        "  JOIN palun_pdv.cupom c ON c.id_cupom = cr.id_cupom"
        "  JOIN palun_pdv.forma_pagamento fp ON fp.sequencial_forma_pagamento = cr.sequencial_forma_pagamento"
        " WHERE cr.id_cupom = :P_ID_CUPOM");
    // The number n goes out as the column ramo and serves to sort the branches. The value
    // expression is put in before the number, so it must hold no %1 or %2 of its own. P_ID_CUPOM
    // appears once per branch under the same name.
    auto ramo = [&](int n, const QString& valor, const QString& condicao) {
        return QStringLiteral("SELECT fp.codigo_forma_pgto_sefaz cMP_WA03, %1 vMP_WA04, NULL cAdmC_WA05, '#FIM TAGS#' FIM, %2 ramo,"
                              " cr.id_cupom_recebimento ordem")
                   .arg(valor)
                   .arg(n) +
               de + QStringLiteral(" AND ") + condicao;
    };
    const QString valor = f(QStringLiteral("cr.valor"));
    // A null origin counts as manual. The test on code 01 separates cash from the other forms, so
    // a manual receipt falls into one branch and not both. Cash goes out with the change added: a
    // receipt of 40.00 with 10.00 of change is sent as 50.00. The outer SELECT leaves ramo out but
    // still sorts by it.
    return QStringLiteral("SELECT cMP_WA03, vMP_WA04, cAdmC_WA05, FIM, ordem FROM (") +
           ramo(1, valor,
                QLatin1String(nfce::kCartaoTEF) + QStringLiteral(" AND fp.codigo_forma_pgto_sefaz <> '01'")) +
           QStringLiteral(" UNION ALL ") +
           ramo(2, valor, QStringLiteral("NVL(cr.origem, 'M') = 'M' AND fp.codigo_forma_pgto_sefaz <> '01'")) + QStringLiteral(" UNION ALL ") +
           ramo(3, f(QStringLiteral("cr.valor + NVL(c.valor_troco, 0)")), QStringLiteral("NVL(cr.origem, 'M') = 'M' AND fp.codigo_forma_pgto_sefaz = '01'")) +
           QStringLiteral(") ORDER BY ramo, ordem");
}

// Parameter P_ID_CUPOM: the coupon's totals (not written in the TX2).
inline QString tagsSomaTotais() {
    // Null amounts count as zero in the sums. Because of the GROUP BY, a coupon without items
    // returns no row at all, not a row of zeros.
    return QStringLiteral("SELECT %1 vProd, %2 vCFe, i.id_cupom FROM palun_pdv.cupom_item i WHERE i.id_cupom = :P_ID_CUPOM GROUP BY i.id_cupom")
        .arg(f(QStringLiteral("SUM(NVL(i.valor_bruto, 0))")), f(QStringLiteral("SUM(NVL(i.valor_total, 0))")));
}

// Parameter P_ID_CUPOM: the coupon as its cancellation reads it.
inline QString cancelamento() {
    // The bind here is P_ID_CUPOM, while cupom() uses ID_CUPOM. There is no filter on situacao, so
    // the row comes back whatever state the coupon is in and the reader must check it.
    return QStringLiteral("SELECT cancelamento_data, situacao, cancelamento_motivo, numero_cupom, data_emissao, chave_acesso, id_cupom"
                          "  FROM palun_pdv.cupom WHERE id_cupom = :P_ID_CUPOM");
}

}  // namespace edoc_sql::sat
