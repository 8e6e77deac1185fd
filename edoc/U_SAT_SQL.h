#pragma once
// The statements of the SAT client: the coupon with its point of sale, parameters and client,
// the point of sale alone, and the CF-e TX2 groups. The writer of each group stops at its FIM
// column; the columns after it are never written.
#include "edoc/U_eDoc_NFCe_SQL.h"

namespace edoc_sql::sat {

using nfce::f;

// Parameter ID_CUPOM.
inline QString cupom() {
    const QString propriedade = QStringLiteral("c.id_propriedade_rural IS NOT NULL");
    auto doDestino = [&](const QString& p, const QString& c) { return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(propriedade, p, c); };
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
               "  LEFT JOIN palun_pdv.cep cepc ON cepc.cep = cli.cep"
               "  LEFT JOIN palun_pdv.cidade cidc ON cidc.id_cidade = cepc.id_cidade"
               "  LEFT JOIN palun_pdv.propriedade_rural pr ON pr.id_propriedade_rural = c.id_propriedade_rural"
               "  LEFT JOIN palun_pdv.cep cepp ON cepp.cep = pr.cep"
               "  LEFT JOIN palun_pdv.cidade cidp ON cidp.id_cidade = cepp.id_cidade"
               " WHERE c.id_cupom = :ID_CUPOM")
        .arg(doDestino(QStringLiteral("TRIM(pr.endereco)"), QStringLiteral("TRIM(cli.endereco)")),
             doDestino(QStringLiteral("TRIM(pr.bairro)"), QStringLiteral("TRIM(cli.bairro)")),
             doDestino(QStringLiteral("INITCAP(cidp.descricao)"), QStringLiteral("INITCAP(NVL(cidc.descricao, cli.cidade))")),
             doDestino(QStringLiteral("cidp.uf"), QStringLiteral("cidc.uf")));
}

// Parameter SEQUENCIAL_PDV.
inline QString parametroPDV() {
    return QStringLiteral("SELECT sat_porta, sat_ip, sequencial_pdv, nfce_impressora, sat_serie, forma_impressao"
                          "  FROM palun_pdv.pdv WHERE sequencial_pdv = :SEQUENCIAL_PDV");
}

// Parameter P_ID_CUPOM.
inline QString tagsCabecalho() {
    using tx2::campos;
    const QString homologacao = QStringLiteral("pn.identificacao_ambiente_nfce = 2");
    const QString anonimo = QStringLiteral("NVL(c.cpf, ' ') = '00000000000'");
    const QString comPropriedade = QStringLiteral("c.id_propriedade_rural IS NOT NULL");
    auto destino = [&](const QString& propriedade, const QString& cliente) {
        return QStringLiteral("CASE WHEN %1 THEN NULL WHEN %2 THEN %3 ELSE %4 END").arg(anonimo, comPropriedade, propriedade, cliente);
    };
    auto fixo = [&](const char* valor, const QString& outro) { return QStringLiteral("CASE WHEN %1 THEN '%2' ELSE %3 END").arg(homologacao, QLatin1String(valor), outro); };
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
               {"CNPJ_E02", QStringLiteral("CASE WHEN pr.cnpj_propriedade IS NULL THEN"
                                           " NVL(CASE WHEN c.cpf IS NULL OR %1 OR NVL(cli.uf, ' ') = 'EX' THEN NULL WHEN LENGTH(c.cpf) = 14 THEN c.cpf END, ' ')"
                                           " WHEN c.cpf IS NOT NULL THEN palun_pdv.so_numero(pr.cnpj_propriedade) END")
                                .arg(anonimo)},
               {"CPF_E03", QStringLiteral("CASE WHEN pr.cnpj_propriedade IS NULL AND LENGTH(c.cpf) < 14 AND NOT %1 AND NVL(cli.uf, ' ') <> 'EX'"
                                          " THEN c.cpf END")
                               .arg(anonimo)},
               {"XNOME_E04", QStringLiteral("cli.razao_social")},
               {"xLgr_G02", destino(QStringLiteral("TRIM(pr.endereco)"), QStringLiteral("TRIM(cli.endereco)"))},
               {"nro_G03", destino(QStringLiteral("NVL(TRIM(pr.numero), 'S/N')"), QStringLiteral("NVL(TRIM(cli.numero), 'S/N')"))},
               {"xCpl_G04", QStringLiteral("NULL")},
               {"xBairro_G05", destino(QStringLiteral("TRIM(pr.bairro)"), QStringLiteral("TRIM(cli.bairro)"))},
               {"xMun_G06", destino(QStringLiteral("INITCAP(cidp.descricao)"), QStringLiteral("INITCAP(NVL(cidc.descricao, cli.cidade))"))},
               {"UF_G07", destino(QStringLiteral("cidp.uf"), QStringLiteral("cidc.uf"))},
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
               "  LEFT JOIN palun_pdv.cep cepc ON cepc.cep = cli.cep"
               "  LEFT JOIN palun_pdv.cidade cidc ON cidc.id_cidade = cepc.id_cidade"
               "  LEFT JOIN palun_pdv.propriedade_rural pr ON pr.id_propriedade_rural = c.id_propriedade_rural"
               "  LEFT JOIN palun_pdv.cep cepp ON cepp.cep = pr.cep"
               "  LEFT JOIN palun_pdv.cidade cidp ON cidp.id_cidade = cepp.id_cidade"
               " WHERE c.id_cupom = :P_ID_CUPOM");
}

// Parameter P_ID_CUPOM: one row per item, numbered from 1 in the order of entry.
inline QString tagsItens() {
    using tx2::campos;
    using nfce::em;
    using nfce::n0;
    auto quando = [](const QString& cond, const QString& valor) { return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(cond, valor); };
    const QString origem = em("icms_cst", "'000','010','020','030','040','041','050','051','060','070','090','100','101','102','110','120','130',"
                                          "'140','141','150','151','160','170','190','200','201','202','210','220','230','240','241','250','251',"
                                          "'260','270','290','500','900'");
    const QString cst = em("icms_cst", "'000','010','020','030','040','041','050','051','060','070','090','100','110','120','130',"
                                       "'140','141','150','151','160','170','190','200','210','220','230','240','241','250','251',"
                                       "'260','270','290'");
    const QString base = QStringLiteral("i.icms_cst IN (%1)").arg(QLatin1String(nfce::kCstComBase));
    const QString pisBase = QStringLiteral("i.pis_cst NOT IN ('03','04','06','07','08','09')");
    const QString cofinsBase = QStringLiteral("i.cofins_cst NOT IN ('03','04','06','07','08','09')");
    auto somaOuNulo = [&](const char* a, const char* b) {
        return QStringLiteral("CASE WHEN %1 = 0 AND %2 = 0 THEN NULL ELSE %3 END").arg(n0(a), n0(b), f(QStringLiteral("%1 + %2").arg(n0(a), n0(b))));
    };
    return QStringLiteral("SELECT ") +
           campos({
               {"nItem_H02", QStringLiteral("ROW_NUMBER() OVER (ORDER BY i.sequencial_ins, i.id_cupom_item)")},
               {"cProd_I02", QStringLiteral("p.codigo_produto")},
               {"cEAN_I03", QStringLiteral("NULL")},
               {"xProd_I04", QStringLiteral("p.descricao")},
               {"NCM_I05", QStringLiteral("CASE WHEN TRIM(cf.codigo_ncm) = '99' THEN cf.codigo_ncm"
                                          " ELSE LPAD(TRIM(REPLACE(cf.codigo_ncm, '.', '')), 8, '0') END")},
               {"CEST_I05C", QStringLiteral("LPAD(TRIM(REPLACE(cf.codigo_cest, '.', '')), 7, '0')")},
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
    const QString de = QStringLiteral(
        "  FROM palun_pdv.cupom_recebimento cr"
        "  JOIN palun_pdv.cupom c ON c.id_cupom = cr.id_cupom"
        "  JOIN palun_pdv.forma_pagamento fp ON fp.sequencial_forma_pagamento = cr.sequencial_forma_pagamento"
        " WHERE cr.id_cupom = :P_ID_CUPOM");
    auto ramo = [&](int n, const QString& valor, const QString& condicao) {
        return QStringLiteral("SELECT fp.codigo_forma_pgto_sefaz cMP_WA03, %1 vMP_WA04, NULL cAdmC_WA05, '#FIM TAGS#' FIM, %2 ramo,"
                              " cr.id_cupom_recebimento ordem")
                   .arg(valor)
                   .arg(n) +
               de + QStringLiteral(" AND ") + condicao;
    };
    const QString valor = f(QStringLiteral("cr.valor"));
    return QStringLiteral("SELECT cMP_WA03, vMP_WA04, cAdmC_WA05, FIM, ordem FROM (") +
           ramo(1, valor,
                QStringLiteral("cr.origem = 'T' AND fp.codigo_forma_pgto_sefaz <> '01'"
                               " AND EXISTS (SELECT 1 FROM palun_pdv.tef_operacao t WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tef_tipo = 'CRT')"
                               " AND NOT EXISTS (SELECT 1 FROM palun_pdv.tef_operacao t WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tef_tipo = 'CNC')")) +
           QStringLiteral(" UNION ALL ") +
           ramo(2, valor, QStringLiteral("NVL(cr.origem, 'M') = 'M' AND fp.codigo_forma_pgto_sefaz <> '01'")) + QStringLiteral(" UNION ALL ") +
           ramo(3, f(QStringLiteral("cr.valor + NVL(c.valor_troco, 0)")), QStringLiteral("NVL(cr.origem, 'M') = 'M' AND fp.codigo_forma_pgto_sefaz = '01'")) +
           QStringLiteral(") ORDER BY ramo, ordem");
}

// Parameter P_ID_CUPOM: the coupon's totals (not written in the TX2).
inline QString tagsSomaTotais() {
    return QStringLiteral("SELECT %1 vProd, %2 vCFe, i.id_cupom FROM palun_pdv.cupom_item i WHERE i.id_cupom = :P_ID_CUPOM GROUP BY i.id_cupom")
        .arg(f(QStringLiteral("SUM(NVL(i.valor_bruto, 0))")), f(QStringLiteral("SUM(NVL(i.valor_total, 0))")));
}

// Parameter P_ID_CUPOM: the coupon as its cancellation reads it.
inline QString cancelamento() {
    return QStringLiteral("SELECT cancelamento_data, situacao, cancelamento_motivo, numero_cupom, data_emissao, chave_acesso, id_cupom"
                          "  FROM palun_pdv.cupom WHERE id_cupom = :P_ID_CUPOM");
}

}  // namespace edoc_sql::sat
