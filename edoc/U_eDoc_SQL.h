/*
 * Builds the Oracle SELECT texts for fiscal documents: list and selected-row queries for invoices,
 * CT-e and MDF-e, and the queries whose column aliases become TX2 keys. The functions run nothing
 * and keep no state; they return a QString or a QStringList of lines, with named binds for the
 * caller to fill. Many filters read ids from palun.clausula_in under a numeric key, so that table
 * must hold the right ids before such a query opens. The column constants and the tx2 helpers are
 * spliced into several queries, so a change to one reaches every text that uses it.
 */
#pragma once
// The SQL of the manager screen's datasets.
#include <QStringList>

#include <initializer_list>

namespace edoc_sql {

// Columns every NF-e list shows, over palun_nfe.nota_fiscal nf joined with the view v.
inline const QString kColunasNota = QStringLiteral(
    "nf.id_nota_fiscal, nf.codigo_empresa, nf.modelo, nf.especie, nf.serie, nf.numero_documento, nf.situacao, "
    "nf.forma_emissao, nf.chave_acesso, nf.id_entidade_dest, nf.nome_dest, nf.data_emissao, nf.data_saida, nf.valor_total, "
    "nf.usuario_criacao, nf.sequencial_categoria, "
    "SUBSTR(palun_nfe.descricao_situacao(nf.situacao), 1, 100) situacao_nota, "
    "SUBSTR(palun_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) modo");

// Reads one invoice by :id_nota_fiscal in the column order of kColunasNota, followed by the
// columns that belong to this list alone. The view vw_nfe2 is joined for its visualizar flag; an
// invoice whose flag is not 1 is still returned when :codigo_pais equals the value tested in the
// last line.
inline QStringList nfe() {
    // The comma after kColunasNota is added here because the constant ends without one. The two
    // protocol columns test the protocol for null first: in Oracle a null joined with || counts as
    // an empty string, so without the CASE an unauthorised invoice would show a lone ' - ' instead
    // of staying null.
    return {
        QStringLiteral("SELECT 1 sel, ") + kColunasNota + QStringLiteral(","),
        QStringLiteral("       nf.origem, nf.sequencial_nota, nf.tipo_documento, nf.usuario_cancelamento, palun.so_numero(e.cgc) cnpj_emit,"),
        QStringLiteral("       CASE WHEN nf.tipo_documento = 1 THEN 'Saída' ELSE 'Entrada' END tipo,"),
        QStringLiteral("       CASE WHEN nf.protocolo IS NULL THEN NULL"),
        QStringLiteral("            ELSE nf.protocolo || ' - ' || TO_CHAR(nf.data_autorizacao, 'dd/mm/yyyy HH24:MI:SS') END protocolo,"),
        QStringLiteral("       CASE WHEN nf.protocolo_cancelamento IS NULL THEN NULL"),
        QStringLiteral("            ELSE nf.protocolo_cancelamento || ' - ' || TO_CHAR(nf.data_cancelamento, 'dd/mm/yyyy HH24:MI:SS') END protocolo_cancelamento,"),
        QStringLiteral("       palun_nfe.pkg_nota_fiscal.linha_digitavel_nota(nf.id_nota_fiscal) linha_digitavel"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_nfe.vw_nfe2 v ON v.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"),
        QStringLiteral(" WHERE nf.id_nota_fiscal = :id_nota_fiscal"),
        QStringLiteral("   AND (v.visualizar = 1 OR :codigo_pais = 5860)"),
    };
}

// Gives the entry notes behind an invoice the column names an invoice grid reads (sel,
// situacao_nota, modo, protocolo), with fixed text for modo and protocolo. The company filter
// reads palun.empresas_permitidas, so a note of a company outside that list returns no row even
// when its id matches.
inline QStringList notasDestinadas() {
    // The party shown is the supplier unless the supplier has no cgc and the note carries a
    // customer code. Both CASE expressions repeat the same test so that code and name come from
    // the same party. The two left joins are needed for this: an inner join on fornecedor would
    // drop the notes that came from a customer. A situation letter outside the eight listed shows
    // 'Desconhecida'.
    return {
        QStringLiteral("SELECT 1 sel, ne.sequencial_nota_entrada, ne.id_nota_fiscal, ne.codigo_empresa, ne.importada, ne.especie,"),
        QStringLiteral("       ne.nota_entrada, ne.chave_acesso_nfe, ne.data_emissao, ne.valor_total,"),
        QStringLiteral("       CASE WHEN f.cgc IS NULL AND ne.codigo_cliente IS NOT NULL THEN ne.codigo_cliente ELSE ne.codigo_fornecedor END codigo,"),
        QStringLiteral("       CASE WHEN f.cgc IS NULL AND ne.codigo_cliente IS NOT NULL THEN c.nome ELSE f.razao_social END nome,"),
        QStringLiteral("       CASE ne.situacao WHEN 'A' THEN 'Aberta' WHEN 'F' THEN 'Fechada' WHEN 'C' THEN 'Cancelada'"),
        QStringLiteral("            WHEN 'R' THEN 'Denegada' WHEN 'D' THEN 'Divergencias' WHEN 'V' THEN 'Advertencias'"),
        QStringLiteral("            WHEN 'O' THEN 'Ag. Análise' WHEN 'L' THEN 'Análisado' ELSE 'Desconhecida' END situacao_nota,"),
        QStringLiteral("       'Importação DFe' modo, '-' protocolo"),
        QStringLiteral("  FROM palun_mat.nota_entrada ne"),
        QStringLiteral("  LEFT JOIN palun_mat.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade c ON c.id_entidade = ne.codigo_cliente"),
        QStringLiteral(" WHERE ne.id_nota_fiscal = :id_nota_fiscal"),
        QStringLiteral("   AND ne.codigo_empresa IN (SELECT codigo_empresa FROM palun.empresas_permitidas)"),
    };
}

// Lists the invoices of the loading lists stored under key 14. An ordinary order is found by its
// own sequencial_romaneio, while a re-delivery order is found through a closed ('F')
// controle_reentrega row, because its delivery belongs to another list than the one on the order.
// Null reentrega counts as 0, so older orders without the flag follow the first path.
inline QStringList romaneio() {
    // Rows in situation 'P' or 'D' open with sel 1, the others with 0. The qtde_reentrega subquery
    // is not tied to the current row: it counts distinct re-delivery orders over the whole set of
    // lists, so the same total repeats on each line. Key 14 is read in three places here, and the
    // three must keep the same number or the count and the rows would describe different lists.
    return {
        QStringLiteral("SELECT CASE WHEN nf.situacao IN ('P', 'D') THEN 1 ELSE 0 END sel, ") + kColunasNota + QStringLiteral(","),
        QStringLiteral("       p.sequencial_romaneio, p.sequencial_pedido pedido, p.numero_pedido, ns.sequencial_nota_saida,"),
        QStringLiteral("       CASE WHEN p.reentrega = 1 THEN 'Sim' ELSE 'Não' END reentrega, nf.peso_bruto, nf.nome_transportadora transportadora,"),
        // the re-delivery orders of the lists shown
        QStringLiteral("       (SELECT COUNT(DISTINCT cq.sequencial_pedido) FROM palun_ven.controle_reentrega cq"),
        QStringLiteral("          JOIN palun_ven.pedido pq ON pq.sequencial_pedido = cq.sequencial_pedido AND pq.reentrega = 1"),
        QStringLiteral("         WHERE cq.situacao = 'F' AND cq.sequencial_romaneio IN (SELECT numero FROM palun.clausula_in WHERE chave = 14))"),
        QStringLiteral("       qtde_reentrega"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_nfe.vw_nfe2 v ON v.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral(" WHERE (COALESCE(p.reentrega, 0) = 0"),
        QStringLiteral("        AND p.sequencial_romaneio IN (SELECT numero FROM palun.clausula_in WHERE chave = 14))"),
        QStringLiteral("    OR (p.reentrega = 1 AND EXISTS (SELECT 1 FROM palun_ven.controle_reentrega cr"),
        QStringLiteral("                                     WHERE cr.sequencial_pedido = p.sequencial_pedido AND cr.situacao = 'F'"),
        QStringLiteral("                                       AND cr.sequencial_romaneio IN (SELECT numero FROM palun.clausula_in WHERE chave = 14)))"),
        QStringLiteral(" ORDER BY nf.numero_documento"),
    };
}

// Finds the invoices of a cattle purchase order through its settlements: order to acerto, acerto
// to acerto_nota_fiscal, and that to the invoice. An invoice linked to two settlements of the
// order would appear twice, once per link, as nothing here removes duplicates.
inline QStringList ordemCompra() {
    // No join with vw_nfe2 is made, which works because kColunasNota refers to the alias nf only.
    // The constant is followed directly by the FROM line, so here no comma is added after it.
    // Ordering by anf.tipo first keeps the invoices of one kind of link together.
    return {
        QStringLiteral("SELECT CASE WHEN nf.situacao IN ('P', 'D') THEN 1 ELSE 0 END sel, anf.tipo, ") + kColunasNota,
        QStringLiteral("  FROM palun_pec.acerto a"),
        QStringLiteral("  JOIN palun_pec.acerto_nota_fiscal anf ON anf.id_acerto = a.id_acerto"),
        QStringLiteral("  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = anf.id_nota_fiscal"),
        QStringLiteral(" WHERE a.id_ordem_compra_gado = :id_ordem_compra_gado"),
        QStringLiteral(" ORDER BY anf.tipo, nf.id_nota_fiscal"),
    };
}

// Reads one company's messaging and issuing settings as a single row. palun_nfe.parametros and the
// company are required, so a company without them gives no row at all, while the finance settings
// are left joined and fall back to 0 through COALESCE.
inline QStringList parametros() {
    // The svc column picks the contingency service by the company's state: the sixteen states
    // listed give 'SVC-AN' and the rest 'SVC-RS', so 'SP' gives SVC-AN and 'BA' gives SVC-RS. A
    // null state also falls into the ELSE. Where a setting is null the query supplies the default
    // itself, such as 50 for qtd_dias_notificacao and 2 for identificacao_ambiente_nfe, so the
    // reader of the row needs no second default for those columns.
    return {
        QStringLiteral("SELECT p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha, p.edoc_delimitador,"),
        QStringLiteral("       p.edoc_serie_scan, p.edoc_motivos_contingencia, palun.so_numero(e.cgc) cnpj, p.impressoras_edoc,"),
        QStringLiteral("       p.versao_cte_modal,"),
        QStringLiteral("       CASE WHEN e.uf IN ('AC','AL','AP','DF','ES','MG','PB','RJ','RN','RO','RR','RS','SC','SE','SP','TO')"),
        QStringLiteral("            THEN 'SVC-AN' ELSE 'SVC-RS' END svc,"),
        QStringLiteral("       COALESCE(p.qtd_dias_notificacao, 50) qtd_dias_notificacao, e.cidade,"),
        QStringLiteral("       COALESCE(fp.enviar_email_boleto, 0) enviar_email_boleto,"),
        QStringLiteral("       COALESCE(p.identificacao_ambiente_nfe, 2) identificacao_ambiente_nfe,"),
        QStringLiteral("       p.id_csrt_resp_tecnico, COALESCE(p.envia_hash_resp_tecnico, 0) envia_hash_resp_tecnico,"),
        QStringLiteral("       COALESCE(p.ativa_controle_epec, 0) ativa_controle_epec,"),
        QStringLiteral("       COALESCE(p.controle_epec_intervalo, 0) controle_epec_intervalo, p.codigo_empresa"),
        QStringLiteral("  FROM palun_nfe.parametros p"),
        QStringLiteral("  JOIN palun_fis.empresa e ON e.codigo_empresa = p.codigo_empresa"),
        QStringLiteral("  LEFT JOIN palun_fin.parametros fp ON fp.codigo_empresa = p.codigo_empresa"),
        QStringLiteral(" WHERE p.codigo_empresa = :codigo_empresa"),
    };
}

// Starts from the company and left joins the sales settings, the reverse of parametros(): a
// company that has no palun_ven.parametros row still returns its tipo_pessoa, with the other
// settings null and the monitoring switch 0.
inline QStringList parametrosVendas() {
    // The monitoring switch is reported as 1 when both the stored flag is 1 and layout_integracao
    // is 'R'. A company with the flag on and another layout, or none, gets 0, so code that reads
    // this column need not look at the layout again.
    return {
        QStringLiteral("SELECT CASE WHEN COALESCE(p.utiliza_monitoramento_viagem, 0) = 1 AND p.layout_integracao = 'R' THEN 1 ELSE 0 END"),
        QStringLiteral("         utiliza_monitoramento_viagem,"),
        QStringLiteral("       p.imprime_recibo_pgto_entrega, p.utiliza_nfe, p.integra_safe_trace, p.nao_enviar_transp_op_intermun,"),
        QStringLiteral("       p.id_documento_termo_compromisso, e.tipo_pessoa"),
        QStringLiteral("  FROM palun_fis.empresa e"),
        QStringLiteral("  LEFT JOIN palun_ven.parametros p ON p.codigo_empresa = e.codigo_empresa"),
        QStringLiteral(" WHERE e.codigo_empresa = :codigo_empresa"),
    };
}

// The loading lists of the invoices of key 1 (the master list for a transshipment one), with
// their carrier's monitoring switch, their pending ('G' or none) and approved ('I') invoices.
inline QStringList romaneioEnvioXMLMonitoramento() {
    // For a list with transbordo_carga 1 the reported number is the master's, or its own when no
    // master is stored; NVL covers that case. The two counts are taken with r.sequencial_romaneio,
    // the list's own number, also when the master's number is reported. Notes with a null situacao
    // count as pending, which needs the explicit IS NULL since a comparison with null is not true.
    // A list without a carrier keeps its row through the left join and reports the switch as 0.
    return {
        QStringLiteral("SELECT COALESCE(t.utiliza_sistema_monitoramento, 0) utiliza_sistema_monitoramento,"),
        QStringLiteral("       CASE WHEN r.transbordo_carga = 1 THEN NVL(r.sequencial_romaneio_mestre, r.sequencial_romaneio)"),
        QStringLiteral("            ELSE r.sequencial_romaneio END sequencial_romaneio, r.possui_romaneio_transbordo,"),
        QStringLiteral("       (SELECT COUNT(*) FROM palun_mat.nota_saida p WHERE p.sequencial_romaneio = r.sequencial_romaneio"),
        QStringLiteral("           AND (p.situacao = 'G' OR p.situacao IS NULL)) possui_nota_pendentes,"),
        QStringLiteral("       (SELECT COUNT(*) FROM palun_mat.nota_saida a WHERE a.sequencial_romaneio = r.sequencial_romaneio"),
        QStringLiteral("           AND a.situacao = 'I') possui_nota_aprovadas,"),
        QStringLiteral("       NVL(r.status_monitoramento, 'P') status_monitoramento, r.protocolo_envio_moni"),
        QStringLiteral("  FROM palun_ven.romaneio r"),
        QStringLiteral("  LEFT JOIN palun_ven.transportadora t ON t.sequencial_transportadora = r.sequencial_transportadora"),
        QStringLiteral(" WHERE r.sequencial_romaneio IN (SELECT ns.sequencial_romaneio FROM palun_mat.nota_saida ns"),
        QStringLiteral("                                  WHERE ns.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1))"),
        QStringLiteral(" ORDER BY r.sequencial_romaneio"),
    };
}

// The invoices of key 1 whose customers are analysed by the credit service; with
// :filtrarAutorizada 1 only those it may bill (authorised, or FS-DA as the credit type says).
inline QStringList supplierPayClientes() {
    // With :filtrarAutorizada 0 the situation is not looked at. Otherwise three cases pass:
    // authorised with an emission form other than 5, authorised with form 5 when the credit type's
    // flag is 0 or absent, and 'P' or 'A' with form 5 when the flag is 1. So form 5 in situation
    // 'P' passes with flag 1 and fails with flag 0. A null emission form is read as 1, or the <> 5
    // test would reject it.
    return {
        QStringLiteral("SELECT nf.id_nota_fiscal, nf.especie || ' ' || nf.numero_documento documento"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente"),
        QStringLiteral("  LEFT JOIN palun_fin.tipo_credito tc ON tc.codigo_tipo_credito = c.codigo_tipo_credito"),
        QStringLiteral(" WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral("   AND COALESCE(c.forma_analise_credito, 0) = 2"),
        QStringLiteral("   AND (:filtrarAutorizada = 0"),
        QStringLiteral("        OR (nf.situacao = 'A' AND COALESCE(nf.forma_emissao, 1) <> 5)"),
        QStringLiteral("        OR (nf.forma_emissao = 5 AND nf.situacao = 'A' AND COALESCE(tc.supplier_envio_nfe_fsda, 0) = 0)"),
        QStringLiteral("        OR (nf.forma_emissao = 5 AND nf.situacao IN ('P', 'A') AND COALESCE(tc.supplier_envio_nfe_fsda, 0) = 1))"),
        QStringLiteral(" ORDER BY nf.numero_documento"),
    };
}

// Answers whether a cancelled invoice still has to be reported to the credit service: a row means
// yes, an empty result means no. The four conditions together are a stored transaction code on the
// order, a cancellation date, no supplier_pay_data_cancelada yet, and a customer of analysis form
// 2.
inline QStringList supplierNotaCancelamento() {
    // The test of supplier_pay_data_cancelada for null is what stops a repeat: once that column
    // holds a date the invoice is no longer returned. The order is joined for its transaction code
    // alone, and an invoice without an exit note, an order or a customer falls out through the
    // inner joins.
    return {
        QStringLiteral("SELECT nf.id_nota_fiscal FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral("  JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente"),
        QStringLiteral(" WHERE nf.id_nota_fiscal = :id_nota_fiscal AND p.supplier_codigo_transacao IS NOT NULL"),
        QStringLiteral("   AND nf.data_cancelamento IS NOT NULL AND nf.supplier_pay_data_cancelada IS NULL"),
        QStringLiteral("   AND COALESCE(c.forma_analise_credito, 0) = 2"),
    };
}

// The slip data of the open collected titles of key 10 (CRITERIO-00) or of the invoices of key 9
// (CRITERIO-01), with the columns the slip service's title map reads.
inline QString parametrosPlugBoleto() {
    // The CRITERIO markers are SQL comments that bracket the two title filters. Left as it stands
    // the text applies both filters at once, so a caller that wants one must cut the other block,
    // and the markers must keep their exact spelling to be found. :OPCAO_VALOR 0 gives the title's
    // own value, anything else the value updated to :DATA_BASE. valor_multa is computed on the
    // title's own value: 200.00 with a fine of 2 gives 4.00. The account is the title's, else the
    // bank's collection account.
    return QStringLiteral(
        "SELECT t.* FROM (\n"
        "SELECT tr.sequencial_titulo_receber, tr.numero_titulo, tr.numero_titulo_banco, tr.data_emissao, tr.data_vencimento,\n"
        "       CASE WHEN :OPCAO_VALOR = 0 THEN tr.valor\n"
        "            ELSE palun_fin.pkg_titulo_receber.valor_atualizado(tr.sequencial_titulo_receber, :DATA_BASE) END valor,\n"
        "       tr.desconto, tr.data_desconto, tr.multa, ROUND(tr.valor * tr.multa / 100, 2) valor_multa, 0 desconto_abatimento,\n"
        "       0 dias_protesto, tr.id_especie_cobranca, tr.id_integracao_plugboleto, b.codigo_banco, b.local_pagamento,\n"
        "       ca.sequencial_conta_corrente seq_conta_corrente_default, ca.numero_conta conta_corrente_default,\n"
        "       ca.digito_conta digito_conta_corrente_default, ca.aceite_cobranca,\n"
        "       NVL(ca.tipo_impressao_plugboleto, 0) tipo_impressao_plugboleto,\n"
        "       REPLACE(REPLACE(REPLACE(c.cgc, '.', ''), '/', ''), '-', '') cnpj_cliente, c.razao_social nome_cliente,\n"
        "       NVL(c.endereco_cobranca, c.endereco) endereco, NVL(c.numero_cobranca, c.numero) endereco_numero_plugboleto,\n"
        "       NVL(c.bairro_cobranca, c.bairro) bairro, REPLACE(REPLACE(NVL(c.cep_cobranca, c.cep), '-', ''), '.', '') cep,\n"
        "       NVL(c.cidade_cobranca, c.cidade) cidade, NVL(c.uf_cobranca, c.uf) uf,\n"
        "       ns.nota_saida, ns.sequencial_nota_saida\n"
        "  FROM palun_fin.titulo_receber tr\n"
        "  JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = tr.id_especie_cobranca AND ec.tipo = 'CO'\n"
        "  JOIN palun_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente\n"
        "  LEFT JOIN palun_fin.banco b ON b.codigo_banco = tr.codigo_banco\n"
        "  LEFT JOIN palun_fin.conta_corrente ca\n"
        "    ON ca.sequencial_conta_corrente = NVL(tr.sequencial_conta_corrente, b.sequencial_conta_cobranca)\n"
        "  LEFT JOIN palun_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
        "  LEFT JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida\n"
        " WHERE tr.data_baixa IS NULL\n"
        " /*CRITERIO-00(I)*/\n"
        "   AND tr.sequencial_titulo_receber IN (SELECT numero FROM palun.clausula_in WHERE chave = 10)\n"
        " /*CRITERIO-00(F)*/\n"
        " /*CRITERIO-01(I)*/\n"
        "   AND ns.sequencial_nota_saida IN (SELECT numero FROM palun.clausula_in WHERE chave = 9)\n"
        " /*CRITERIO-01(F)*/\n"
        ") t\n");
}

// The RPS's print data of the invoice's titles (:ID_NOTA) and its fields (:ID_NOTA, :DADOS), in the
// generic or the Birigui layout.
QString dadosImpressaoNFSe();
QString tagsNFSe(bool birigui);

// The columns the NF-e and the NFS-e tabs' selected rows open with (the invoice, its state, its company).
inline QStringList colunasNotaSelecionada() {
    // The last line ends in a comma, so this is a fragment: the caller must add at least one more
    // column and then a FROM clause that defines the aliases nf and e. Appending FROM directly
    // would leave the comma before it and break the statement.
    return {
        QStringLiteral("SELECT nf.id_nota_fiscal, nf.serie, nf.especie, nf.numero_documento, nf.situacao, nf.chave_acesso,"),
        QStringLiteral("       SUBSTR(palun_nfe.descricao_situacao(nf.situacao), 1, 100) situacao_nota,"),
        QStringLiteral("       SUBSTR(palun_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) modo,"),
        QStringLiteral("       nf.id_entidade_dest, nf.nome_dest, nf.sequencial_nota, nf.tipo_documento, nf.forma_emissao,"),
        QStringLiteral("       e.razao_social nome_empresa, e.cidade || ' - ' || e.uf cidade, nf.codigo_empresa,"),
    };
}

// Completes colunasNotaSelecionada() for the invoices under key 1. The exit note, its order and
// the sales settings are left joined, so an entry invoice or one without an order still returns
// its row; an inner join on any of them would silently drop a row the user selected.
inline QStringList nfeSelecionada() {
    // The columns written as constant 0 keep their names in the result for readers that ask for
    // them, though an NF-e has no value for them here. Without an order reentrega is 'Não',
    // through the ELSE, and qtd_itens_leitor is 0, because COUNT over no rows gives 0 and not
    // null. Invoices are ordered by creation date first, not by number.
    return colunasNotaSelecionada() + QStringList{
        QStringLiteral("       palun_nfe.pkg_nota_fiscal.linha_digitavel_nota(nf.id_nota_fiscal) linha_digitavel,"),
        QStringLiteral("       NVL(pv.nfe_tarja_cancelada, 0) nfe_tarja_cancelada, NVL(pv.imprime_documento_pdf, 0) imprime_documento_pdf,"),
        QStringLiteral("       0 cte_importado_terceiro, 0 id_recepcao_produto, 0 sequencial_pedido_destino,"),
        QStringLiteral("       0 finalizada_tranferencia_pedido, 0 botao_tranferencia_pedido,"),
        QStringLiteral("       CASE WHEN p.reentrega = 1 THEN 'Sim' ELSE 'Não' END reentrega, ns.sequencial_pedido,"),
        QStringLiteral("       (SELECT COUNT(*) FROM palun_ven.item_pedido ip WHERE ip.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral("           AND ip.modo_embarque = 'L') qtd_itens_leitor"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"),
        QStringLiteral("  LEFT JOIN palun_ven.parametros pv ON pv.codigo_empresa = nf.codigo_empresa"),
        QStringLiteral("  LEFT JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  LEFT JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral(" WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral(" ORDER BY nf.data_criacao, nf.serie, nf.especie, nf.numero_documento"),
    };
}

// ---- the NF-e TX2 groups: each column alias is the TX2 key, the last column the row's key ----

namespace tx2 {
// Wraps an SQL expression in TO_CHAR with two decimals. FM drops the padding blanks, the 0 before
// the point keeps a digit for fractions (0.5 gives 0.50), and the literal point does not follow
// the session's decimal character. Oracle rounds to the mask, so 12.345 gives 12.35. Null stays
// null, and a number with more integer digits than the mask holds comes out as # signs.
inline QString d2(const QString& e) { return QStringLiteral("TO_CHAR(%1, 'FM9999999999990.00')").arg(e); }
// The same mask with three decimals, used for the weights in the NF-e header: 1250.5 gives
// 1250.500.
inline QString d3(const QString& e) { return QStringLiteral("TO_CHAR(%1, 'FM9999999999990.000')").arg(e); }
// The same mask with four decimals, used for rates, for quantities and for the single-phase tax
// totals: 18 gives 18.0000.
inline QString d4(const QString& e) { return QStringLiteral("TO_CHAR(%1, 'FM9999999999990.0000')").arg(e); }
// Ten decimals for unit prices, where rounding to two would make quantity times price drift from
// the item total. The mask has fewer integer places than the other three, so it suits prices
// rather than totals.
inline QString d10(const QString& e) { return QStringLiteral("TO_CHAR(%1, 'FM9999999990.0000000000')").arg(e); }
// The value only when the condition holds.
inline QString quando(const QString& condicao, const QString& valor) { return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condicao, valor); }
// '0' when the value is empty.
inline QString z(const QString& e) { return QStringLiteral("NVL(%1, '0')").arg(d2(e)); }
// A technical note in force on the server's date.
inline QString vigente(const char* nota, const char* versao, const QString& empresa, const QString& modelo, const QString& ambiente) {
    // The arguments are not placed in the order of the parameters: versao goes fourth in the
    // database call, after company and model. nota is put between quotes, versao is pasted bare as
    // a number, and the last three are SQL expressions or binds, not values. The five-argument
    // arg() replaces in one pass, so a percent sign inside an inserted expression is not expanded
    // again. If the function returns null the comparison is not true and a CASE built on it takes
    // its other path.
    return QStringLiteral("palun_pdv.DataVigenciaNotaTecnica('%1', %2, %3, %4, %5) <= SYSDATE")
        .arg(QLatin1String(nota), empresa, modelo, QLatin1String(versao), ambiente);
}
// The goods of an outgoing note's items exported indirectly (or in a batch) with the purchase
// invoice that brought them (`todas`: also those without one), and the condition of such an export.
inline QString exportacaoIndireta(bool todas) {
    // A FROM clause without SELECT or WHERE, starting with blanks so it can follow a column list
    // directly. It fixes the aliases i, nf, ns, p, cp, x, ne and pv, which the callers and
    // exportacaoIndiretaCondicao() rely on. With todas false the inner join on nota_entrada drops
    // goods that have no purchase invoice, as tx2RefExportacaoIndireta() needs because it refers
    // to that invoice's key; with true they stay with null purchase columns.
    return QStringLiteral(
               "  FROM palun_nfe.item_nota i"
               "  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = i.id_nota_fiscal"
               "  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"
               "  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
               "  JOIN palun_ven.categoria_pedido cp ON cp.sequencial_categoria_pedido = p.sequencial_categoria_pedido"
               "  JOIN palun_nfe.item_nota_exportacao x ON x.id_item_nota = i.id_item_nota") +
           (todas ? QStringLiteral("  LEFT JOIN") : QStringLiteral("  JOIN")) +
           QStringLiteral(" palun_mat.nota_entrada ne ON ne.sequencial_nota_entrada = x.sequencial_nota_entrada"
                          "  LEFT JOIN palun_ven.parametros pv ON pv.codigo_empresa = nf.codigo_empresa");
}
// The condition shared by the two indirect-export queries, kept apart from the joins so that each
// caller can put its own filter first. It begins with AND and therefore has to follow an existing
// WHERE condition.
inline QString exportacaoIndiretaCondicao() {
    // An export order of kind 'I' or 'L' on an outgoing note passes unless the company's layout
    // starts with 2. The company's settings are left joined in exportacaoIndireta(), so the
    // version can be null; NVL reads that as 4.00. Without it NOT LIKE would be unknown for null
    // and the goods would vanish.
    return QStringLiteral(" AND nf.tipo_documento = 1 AND cp.sub_operacao = 'EXP'"
                          "   AND cp.tipo_exportacao IN ('I', 'L') AND NVL(pv.versao_xml_nfe, '4.00') NOT LIKE '2%'");
}
// Turns pairs of alias and expression into a column list in the order given. The alias comes first
// in the pair and last in the SQL. It is not quoted, so Oracle reports the column name in upper
// case and a reader of the result has to match names without regard to case.
inline QString campos(std::initializer_list<std::pair<const char*, QString>> colunas) {
    // Commas go between the columns and not at either end, so a caller that puts more columns
    // after this text has to add its own comma, as tx2Itens() does. An empty list gives an empty
    // string.
    QStringList l;
    for (const auto& [alias, expr] : colunas) l << expr + QLatin1Char(' ') + QLatin1String(alias);
    return l.join(QStringLiteral(",\n       "));
}
}  // namespace tx2

// Parameters: ID_NOTA, EXISTECST900, EXISTECSTMONOFASICA, IMPRESSORA, NAO_ENVIA_TRANSP, AMBIENTE, HASHCSRT.
inline QString tx2Cabecalho() {
    using namespace tx2;
    // Model 55 is assumed when the invoice has none. The same expression feeds the mod_B06 key and
    // the two technical-note tests, so the model written and the model whose dates are checked
    // cannot differ.
    const QString modelo = QStringLiteral("NVL(nf.modelo, '55')");
    // Guards indIntermed_b25c: before the note is in force the key stays null. Once it is, an
    // outgoing invoice writes its intermediary flag, 0 when null, and an entry invoice writes 0.
    const QString v006 = vigente("2020.006", "1.10", QStringLiteral("nf.codigo_empresa"), modelo, QStringLiteral(":AMBIENTE"));
    // Used through hash below, so that the technical responsible's CSRT id and hash are held back
    // until this note is in force, even when the company's setting asks for them.
    const QString v005 = vigente("2020.005", "1.20", QStringLiteral("nf.codigo_empresa"), modelo, QStringLiteral(":AMBIENTE"));
    // Purposes 2 and 3 give 0 and the rest, a null purpose included, give 9. The expression is
    // used twice, as the indPres_B25b key and inside the test of indIntermed_b25c, so both see the
    // same value.
    const QString indPres = QStringLiteral("CASE WHEN nf.finalidade_emissao IN (2, 3) THEN 0 ELSE 9 END");
    // Cases in which the header's ICMS base and value are written as '0': a crt_emit of 1 with no
    // item of CST 900, or an invoice with a single-phase CST. The caller has to set both binds
    // from the items. The text has an OR outside any parentheses; it is inserted after another OR,
    // where that is harmless, but it would need parentheses next to an AND.
    const QString semIcms = QStringLiteral("(nf.crt_emit = 1 AND :EXISTECST900 = 0) OR :EXISTECSTMONOFASICA = 1");
    // Destination kind by state: 3 for 'EX', 1 for the company's own state, 2 for another state.
    // The order of the tests matters little except for null, which fails both and gives 2. The
    // expression is also compared with 2 in vFCP_W04h, where a non-contributor in another state
    // gets '0'.
    const QString idDest = QStringLiteral("CASE WHEN nf.uf_dest = 'EX' THEN 3 WHEN nf.uf_dest = e.uf THEN 1 ELSE 2 END");
    // Carrier data go out when the carrier has a tax id or is foreign. When the left join finds no
    // carrier both parts fail and the name, registration, address, city and state stay null.
    const QString temTransp = QStringLiteral("(t.cgc IS NOT NULL OR t.uf = 'EX')");
    // Decides whether the vehicle goes in the XML. With :NAO_ENVIA_TRANSP 0 or null it goes for a
    // foreign addressee or one in the company's state; with 1 it goes only inside the same
    // municipality. So from one city to another of the same state the plate is written with 0 and
    // left out with 1, and for another Brazilian state it is left out in both cases.
    const QString veiculo = QStringLiteral(
        "((NVL(:NAO_ENVIA_TRANSP, 0) = 0 AND (nf.uf_dest = 'EX' OR nf.uf_dest = e.uf))"
        " OR (NVL(:NAO_ENVIA_TRANSP, 0) = 1 AND nf.uf_dest = e.uf AND nf.codigo_municipio_dest = nf.codigo_municipio_emit))");
    // Cleans the trailer's plate: hyphens, blanks and points go and letters become capitals, so
    // 'abc-1d23' gives 'ABC1D23'. A plate made of nothing but those signs ends as null, since
    // Oracle treats an empty string as null.
    const QString reboque = QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(nf.placa_reboque, '-', ''), ' ', ''), '.', ''))");
    // The trailer is written when the vehicle is allowed and an exit note of the invoice sits in a
    // loading list. In that case a missing plate gives a blank in placa_X23 instead of null, while
    // UF_X24 also asks for a plate and stays null.
    const QString noRomaneio = QStringLiteral(
        "EXISTS (SELECT 1 FROM palun_mat.nota_saida ns WHERE ns.id_nota_fiscal = nf.id_nota_fiscal AND ns.sequencial_romaneio IS NOT NULL)");
    // Gate for the six fields of ICMS withheld on transport (service value, base, rate, tax, CFOP
    // and municipality). They go out together or not at all, so the group is not left half filled
    // when nothing was withheld.
    const QString retencao = QStringLiteral("NVL(nf.valor_icms_ret_transp, 0) <> 0");
    // Gate for the three totals shared with the addressee's state. The test looks at the addressee
    // state's ICMS, so an invoice with an FCP value there but no ICMS writes none of the three.
    // The same test, written again in indFinal_B25a, marks the addressee as final consumer.
    const QString partilha = QStringLiteral("NVL(nf.valor_icms_uf_dest, 0) > 0");
    // Needs both the company's switch and the technical note. It ends in a comparison without OR,
    // so tx2 columns may append another AND to it, as hashCSRT_ZD09 does to require a non-empty
    // :HASHCSRT.
    const QString hash = QStringLiteral("NVL(p.envia_hash_resp_tecnico, 0) = 1 AND ") + v005;
    // A plain comparison with the bind: the caller works out from the items whether a single-phase
    // CST exists and passes 1 or 0. It drives qBCMono and vICMSMono and is the second condition in
    // monoTotal.
    const QString mono = QStringLiteral(":EXISTECSTMONOFASICA = 1");
    // Builds one single-phase total. The column is written when it is above zero or when the
    // invoice has a single-phase CST, in which case a missing amount becomes zero; otherwise it is
    // null. quantidade chooses the format: monoTotal("qtde_bc_mono_reten", true) gives four
    // decimals, as quantities need, and false gives two for money. The lambda captures mono by
    // reference, so it must be used inside this function.
    auto monoTotal = [&](const char* c, bool quantidade) {
        const QString col = QStringLiteral("nf.") + QLatin1String(c);
        return QStringLiteral("CASE WHEN NVL(%1, 0) > 0 OR %2 THEN %3 END").arg(col, mono, quantidade ? d4(QStringLiteral("NVL(") + col + QStringLiteral(", 0)")) : d2(QStringLiteral("NVL(") + col + QStringLiteral(", 0)")));
    };
    // One row per invoice. The settings in palun_nfe.parametros and the company are inner joined,
    // so without them there is no header; sales settings, addressee and carrier are left joined.
    // FCP is taken out of the ICMS totals and written apart: valor_icms 200.00 with valor_fcp
    // 20.00 gives vICMS 180.00 and vFCP 20.00, and the ST total is reduced in the same way by both
    // of its FCP parts. In environment 2 the addressee's name is replaced by the fixed test text,
    // whatever the invoice holds.
    return QStringLiteral("SELECT ") +
           campos({
               {"versao_A02", QStringLiteral("pv.versao_xml_nfe")},
               {"ID_A03", QStringLiteral("'NFe' || nf.chave_acesso")},
               {"cUF_B02", QStringLiteral("nf.uf")},
               // The code the key was built with; the key's own digits 36 to 43 when the note kept none.
               {"cNF_B03", QStringLiteral("NVL(LPAD(TO_CHAR(nf.codigo_chave), 8, '0'), SUBSTR(nf.chave_acesso, 36, 8))")},
               {"natOp_B04", QStringLiteral("nf.natureza_operacao")},
               {"indPag_B05", QStringLiteral("NULL")},
               {"mod_B06", modelo},
               {"serie_B07", QStringLiteral("nf.serie")},
               {"nNF_B08", QStringLiteral("nf.numero_documento")},
               {"dEmi_B09", QStringLiteral("NULL")},
               {"dhEmi_B09", QStringLiteral("nf.data_hora_emissao")},
               {"dSaiEnt_B10", QStringLiteral("NULL")},
               {"dhSaiEnt_B10", QStringLiteral("nf.data_hora_saida_entrada")},
               {"hSaiEnt_B10a", QStringLiteral("NULL")},
               {"tpNF_B11", QStringLiteral("nf.tipo_documento")},
               {"cMunFG_B12", QStringLiteral("nf.codigo_municipio_emit")},
               {"tpImp_B21", QStringLiteral("1")},
               {"tpEmis_B22", QStringLiteral("nf.forma_emissao")},
               {"cDV_B23", QStringLiteral("SUBSTR(nf.chave_acesso, 44, 1)")},
               {"tpAmb_B24", QStringLiteral("p.identificacao_ambiente_nfe")},
               {"finNFe_B25", QStringLiteral("nf.finalidade_emissao")},
               {"indFinal_B25a", QStringLiteral("CASE WHEN NVL(c.consumidor_final, 0) = 1 OR NVL(nf.valor_icms_uf_dest, 0) > 0 "
                                                "OR nf.inscricao_estadual_dest IS NULL OR nf.indicador_ie_dest IN (9, 2) THEN 1 ELSE 0 END")},
               {"indPres_B25b", indPres},
               {"indIntermed_b25c", QStringLiteral("CASE WHEN %1 AND %2 IN (1, 2, 3, 4, 9) THEN CASE WHEN nf.tipo_documento = 1 "
                                                   "THEN NVL(nf.utiliza_intermediador, 0) ELSE 0 END END").arg(v006, indPres)},
               {"procEmi_B26", QStringLiteral("0")},
               {"verProc_B27", QStringLiteral("pv.versao_processo_emissao_nfe")},
               {"dhCont_B28", QStringLiteral("nf.data_hora_contingencia")},
               {"xJust_B29", QStringLiteral("nf.justificativa_contingencia")},
               {"CNPJ_C02", QStringLiteral("CASE WHEN e.tipo_pessoa = 'F' THEN NULL ELSE palun.so_numero(e.cgc) END")},
               {"CPF_C02a", QStringLiteral("CASE WHEN e.tipo_pessoa = 'F' THEN palun.so_numero(e.cgc) END")},
               {"xNome_C03", QStringLiteral("e.razao_social")},
               {"xFant_C04", QStringLiteral("e.nome_fantasia")},
               {"xLgr_C06", QStringLiteral("e.endereco")},
               {"nro_C07", QStringLiteral("e.numero")},
               {"xCpl_C08", QStringLiteral("nf.complemento_emit")},
               {"xBairro_C09", QStringLiteral("e.bairro")},
               {"cMun_C10", QStringLiteral("nf.codigo_municipio_emit")},
               {"xMun_C11", QStringLiteral("e.cidade")},
               {"UF_C12", QStringLiteral("e.uf")},
               {"CEP_C13", QStringLiteral("e.cep")},
               {"cPais_C14", QStringLiteral("'1058'")},
               {"xPais_C15", QStringLiteral("'BRASIL'")},
               {"fone_C16", QStringLiteral("palun.so_numero(e.telefone)")},
               {"IE_C17", QStringLiteral("palun.so_numero(e.inscricao_estadual)")},
               {"IEST_C18", QStringLiteral("nf.inscricao_subst_tributario")},
               {"CRT_C21", QStringLiteral("nf.crt_emit")},
               {"CNPJ_E02", QStringLiteral("CASE WHEN nf.cnpj_cpf_dest IS NULL OR nf.uf_dest = 'EX' THEN ' ' "
                                           "WHEN LENGTH(nf.cnpj_cpf_dest) = 14 THEN nf.cnpj_cpf_dest END")},
               {"CPF_E03", QStringLiteral("CASE WHEN NVL(nf.uf_dest, ' ') <> 'EX' AND LENGTH(nf.cnpj_cpf_dest) < 14 THEN nf.cnpj_cpf_dest END")},
               {"idEstrangeiro_E03a", QStringLiteral("CASE WHEN nf.uf_dest = 'EX' THEN nf.cnpj_cpf_dest END")},
               {"xNome_E04", QStringLiteral("CASE WHEN p.identificacao_ambiente_nfe = 2 "
                                            "THEN 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE nf.nome_dest END")},
               {"indIEDest_E16a", QStringLiteral("nf.indicador_ie_dest")},
               {"xLgr_E06", QStringLiteral("nf.logradouro_dest")},
               {"nro_E07", QStringLiteral("nf.numero_dest")},
               {"xCpl_E08", QStringLiteral("NULL")},
               {"xBairro_E09", QStringLiteral("nf.bairro_dest")},
               {"cMun_E10", QStringLiteral("nf.codigo_municipio_dest")},
               {"xMun_E11", QStringLiteral("nf.municipio_dest")},
               {"UF_E12", QStringLiteral("nf.uf_dest")},
               {"CEP_E13", QStringLiteral("nf.cep_dest")},
               {"cPais_E14", QStringLiteral("nf.codigo_pais_dest")},
               {"xPais_E15", QStringLiteral("nf.pais_dest")},
               {"fone_E16", QStringLiteral("nf.telefone_dest")},
               {"IE_E17", QStringLiteral("CASE WHEN nf.inscricao_estadual_dest IS NULL OR NVL(nf.indicador_ie_dest, 0) IN (9, 2) THEN NULL "
                                         "ELSE nf.inscricao_estadual_dest END")},
               {"ISUF_E18", QStringLiteral("CASE WHEN TRIM(nf.suframa_dest) IS NOT NULL THEN nf.suframa_dest END")},
               {"email_E19", QStringLiteral("SUBSTR(TRIM(nf.email_dest), 1, 60)")},
               {"vBC_W03", QStringLiteral("CASE WHEN nf.base_calculo_icms IS NULL OR %1 THEN '0' ELSE %2 END").arg(semIcms, d2(QStringLiteral("nf.base_calculo_icms")))},
               {"vICMS_W04", QStringLiteral("CASE WHEN nf.valor_icms IS NULL OR %1 THEN '0' ELSE %2 END").arg(semIcms, d2(QStringLiteral("nf.valor_icms - NVL(nf.valor_fcp, 0)")))},
               {"vICMSDeson_W04a", d2(QStringLiteral("NVL(nf.valor_icms_desonerado, 0)"))},
               {"vBCST_W05", z(QStringLiteral("nf.base_calculo_icms_st"))},
               {"vST_W06", z(QStringLiteral("nf.valor_icms_st - NVL(nf.valor_fcp_st, 0) - NVL(nf.valor_fcp_st_retido, 0)"))},
               {"vFCPST_W06a", d2(QStringLiteral("NVL(nf.valor_fcp_st, 0)"))},
               {"vFCPSTRet_W06b", d2(QStringLiteral("NVL(nf.valor_fcp_st_retido, 0)"))},
               {"qBCMono_W06b1", quando(mono, d2(QStringLiteral("NVL(nf.base_calculo_icms, 0)")))},
               {"vICMSMono_W06c", quando(mono, d2(QStringLiteral("NVL(nf.valor_icms, 0)")))},
               {"qBCMonoReten_W06c1", monoTotal("qtde_bc_mono_reten", true)},
               {"vICMSMonoReten_W06d", monoTotal("valor_icms_mono_reten", false)},
               {"qBCMonoRet_W06d1", monoTotal("qtde_bc_mono_ret", true)},
               {"vICMSMonoRet_W06e", monoTotal("valor_icms_mono_ret", false)},
               {"vProd_W07", z(QStringLiteral("nf.total_produtos"))},
               {"vFrete_W08", z(QStringLiteral("nf.valor_frete"))},
               {"vSeg_W09", z(QStringLiteral("nf.valor_seguro"))},
               {"vDesc_W10", z(QStringLiteral("nf.valor_desconto"))},
               {"vII_W11", z(QStringLiteral("nf.valor_ii"))},
               {"vIPI_W12", z(QStringLiteral("nf.valor_ipi"))},
               {"vIPIDevol_W12a", z(QStringLiteral("nf.valor_ipi_devolvido"))},
               {"vPIS_W13", z(QStringLiteral("nf.valor_pis"))},
               {"vCOFINS_W14", z(QStringLiteral("nf.valor_cofins"))},
               {"vOutro_W15", z(QStringLiteral("nf.despesas_acessorias"))},
               {"vNF_W16", z(QStringLiteral("nf.valor_total"))},
               {"vTotTrib_W16a", z(QStringLiteral("nf.valor_total_tributos"))},
               {"modFrete_X02", QStringLiteral("nf.modalidade_frete")},
               {"CNPJ_X04", QStringLiteral("CASE WHEN t.cgc IS NULL OR t.uf = 'EX' THEN NULL WHEN LENGTH(palun.so_numero(t.cgc)) = 14 THEN palun.so_numero(t.cgc) END")},
               {"CPF_X05", QStringLiteral("CASE WHEN t.cgc IS NULL OR t.uf = 'EX' THEN NULL WHEN LENGTH(palun.so_numero(t.cgc)) < 14 THEN palun.so_numero(t.cgc) END")},
               {"xNome_X06", QStringLiteral("CASE WHEN %1 THEN t.razao_social END").arg(temTransp)},
               {"IE_X07", QStringLiteral("CASE WHEN %1 THEN t.inscricao_estadual END").arg(temTransp)},
               {"xEnder_X08", QStringLiteral("CASE WHEN %1 THEN TRIM(t.endereco || ' ' || t.numero) END").arg(temTransp)},
               {"xMun_X09", QStringLiteral("CASE WHEN %1 THEN t.cidade END").arg(temTransp)},
               {"UF_X10", QStringLiteral("CASE WHEN %1 THEN t.uf END").arg(temTransp)},
               {"placa_X19", QStringLiteral("CASE WHEN %1 THEN nf.placa END").arg(veiculo)},
               {"UF_X20", QStringLiteral("CASE WHEN %1 THEN nf.uf_placa END").arg(veiculo)},
               {"RNTC_X21", QStringLiteral("CASE WHEN %1 THEN nf.rntc END").arg(veiculo)},
               {"placa_X23", QStringLiteral("CASE WHEN %1 AND %2 THEN NVL(%3, ' ') END").arg(veiculo, noRomaneio, reboque)},
               {"UF_X24", QStringLiteral("CASE WHEN %1 AND %2 AND %3 IS NOT NULL THEN nf.uf_placa_reboque END").arg(veiculo, noRomaneio, reboque)},
               {"qVol_X27", QStringLiteral("TO_CHAR(TRUNC(nf.quantidade_volumes))")},
               {"esp_X28", QStringLiteral("nf.especie_volumes")},
               {"marca_X29", QStringLiteral("nf.marca")},
               {"pesoL_X31", d3(QStringLiteral("nf.peso_liquido"))},
               {"pesoB_X32", d3(QStringLiteral("nf.peso_bruto"))},
               {"nLacre_X34", QStringLiteral("nf.numero_lacre")},
               {"infCpl_Z03", QStringLiteral("nf.inf_complementares")},
               {"impressora", QStringLiteral("CASE WHEN LENGTH(:IMPRESSORA) > 0 THEN :IMPRESSORA END")},
               {"idDest_B11a", idDest},
               {"vFCPUFDest_W04c", quando(partilha, d2(QStringLiteral("NVL(nf.valor_fcp_uf_dest, 0)")))},
               {"vICMSUFDest_W04e", quando(partilha, d2(QStringLiteral("NVL(nf.valor_icms_uf_dest, 0)")))},
               {"vICMSUFRemet_W04g", quando(partilha, d2(QStringLiteral("NVL(nf.valor_icms_uf_remet, 0)")))},
               {"vFCP_W04h", QStringLiteral("CASE WHEN nf.indicador_ie_dest = 9 AND %1 = 2 THEN '0' ELSE %2 END").arg(idDest, d2(QStringLiteral("NVL(nf.valor_fcp, 0)")))},
               {"vServ_X12", quando(retencao, d2(QStringLiteral("NVL(nf.valor_servico_transp, 0)")))},
               {"vBCRet_X13", quando(retencao, d2(QStringLiteral("NVL(nf.base_icms_ret_transp, 0)")))},
               {"pICMSRet_X14", quando(retencao, d2(QStringLiteral("NVL(nf.aliquota_icms_ret_transp, 0)")))},
               {"vICMSRet_X15", quando(retencao, d2(QStringLiteral("nf.valor_icms_ret_transp")))},
               {"CFOP_X16", QStringLiteral("CASE WHEN %1 THEN nf.cfop_transp END").arg(retencao)},
               {"cMunFG_X17", QStringLiteral("CASE WHEN %1 THEN nf.codigo_municipio_emit END").arg(retencao)},
               {"CNPJ_ZD02", QStringLiteral("nf.cnpj_resp_tecnico")},
               {"XCONTATO_ZD04", QStringLiteral("nf.contato_resp_tecnico")},
               {"EMAIL_ZD05", QStringLiteral("nf.email_resp_tecnico")},
               {"FONE_ZD06", QStringLiteral("nf.fone_resp_tecnico")},
               {"idCSRT_ZD08", QStringLiteral("CASE WHEN %1 THEN p.id_csrt_resp_tecnico END").arg(hash)},
               {"hashCSRT_ZD09", QStringLiteral("CASE WHEN %1 AND LENGTH(:HASHCSRT) > 0 THEN :HASHCSRT END").arg(hash)},
               {"id_nota", QStringLiteral("nf.id_nota_fiscal")},
           }) +
           QStringLiteral("\n  FROM palun_nfe.vw_nfe2 nf"
                          "\n  JOIN palun_nfe.parametros p ON p.codigo_empresa = nf.codigo_empresa"
                          "\n  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"
                          "\n  LEFT JOIN palun_ven.parametros pv ON pv.codigo_empresa = nf.codigo_empresa"
                          "\n  LEFT JOIN palun_ven.entidade c ON c.id_entidade = nf.id_entidade_dest"
                          "\n  LEFT JOIN palun_ven.transportadora t ON t.sequencial_transportadora = nf.sequencial_transportadora"
                          "\n WHERE nf.id_nota_fiscal = :ID_NOTA AND nf.visualizar = 1");
}

// The ICMS keys of an item and the layout groups that carry each (the CST's two digits, or the
// CSOSN): a key goes out only for the situations whose group has that field.
struct CampoIcms {
    // The TX2 key, used both as the column alias and as the name tx2Itens() looks the entry up by.
    // The comparison there is exact, including case, so pDif_n42 and PDIF_N16B must be written in
    // the list of keys just as they are here.
    const char* chave;
    // SQL pasted as it is into the query, so it may use what the inner query of tx2Itens() exposes
    // under the alias x. The text 'NULL' keeps a key in the result without a value.
    const char* expressao;
    // An initializer_list only points to its array. The entries of kCamposIcms are initialised in
    // place at namespace scope, so their arrays live as long as the table. A CampoIcms filled from
    // a local list and kept after the function returns would point to an array that is gone.
    std::initializer_list<const char*> grupos;
};
// The own ICMS and the FCP are split: a rate of 20 with an FCP of 2 gives pICMS 18.0000 and pFCP
// 2.0000. Group 51 with a zero base sends neither base, rate nor value, and the three deferral
// keys of 51 need a deferral percentage above zero. The FCP keys of the operation go only when
// sem_fcp is 0. Codes of two digits are CST and codes of three are CSOSN, and a key may list both
// kinds, as modBC_N13 does with 90 and 900.
inline const CampoIcms kCamposIcms[] = {
    {"modBC_N13", "x.modalidade_icms", {"00", "10", "20", "51", "70", "90", "900"}},
    {"vBC_N15", "CASE WHEN NOT (x.grupo_icms = '51' AND NVL(x.base_calculo_icms, 0) = 0) THEN TO_CHAR(NVL(x.base_calculo_icms, 0), 'FM9999999999990.00') END",
     {"00", "10", "20", "51", "70", "90", "900"}},
    {"pICMS_N16", "CASE WHEN NOT (x.grupo_icms = '51' AND NVL(x.base_calculo_icms, 0) = 0) THEN TO_CHAR(NVL(x.aliquota_icms, 0) - NVL(x.percentual_fcp, 0), 'FM9999999999990.0000') END",
     {"00", "10", "20", "51", "70", "90", "900"}},
    {"vICMS_N17", "CASE WHEN NOT (x.grupo_icms = '51' AND NVL(x.base_calculo_icms, 0) = 0) THEN TO_CHAR(NVL(x.valor_icms, 0) - NVL(x.valor_fcp, 0), 'FM9999999999990.00') END",
     {"00", "10", "20", "51", "70", "90", "900"}},
    {"vBCFCP_N17a", "CASE WHEN x.sem_fcp = 0 THEN TO_CHAR(NVL(x.base_calculo_fcp, 0), 'FM9999999999990.00') END", {"10", "20", "51", "70", "90"}},
    {"pFCP_N17b", "CASE WHEN x.sem_fcp = 0 THEN TO_CHAR(x.percentual_fcp, 'FM9999999999990.0000') END", {"00", "10", "20", "51", "70", "90"}},
    {"vFCP_N17c", "CASE WHEN x.sem_fcp = 0 THEN TO_CHAR(NVL(x.valor_fcp, 0), 'FM9999999999990.00') END", {"00", "10", "20", "51", "70", "90"}},
    {"vBCFCPST_N23a", "TO_CHAR(x.base_calculo_fcp_st, 'FM9999999999990.00')", {"10", "30", "70", "90", "201", "202", "900"}},
    {"pFCPST_N23b", "TO_CHAR(x.percentual_fcp_st, 'FM9999999999990.0000')", {"10", "30", "70", "90", "201", "202", "900"}},
    {"vFCPST_N23d", "TO_CHAR(x.valor_fcp_st, 'FM9999999999990.00')", {"10", "30", "70", "90", "201", "202", "900"}},
    {"pST_N26a", "TO_CHAR(NVL(x.aliquota_st_consumidor, 0), 'FM9999999999990.0000')", {"60", "500"}},
    {"vICMSSubstituto_N26b", "TO_CHAR(NVL(x.valor_icms_st, 0), 'FM9999999999990.00')", {"60", "500"}},
    {"vBCFCPSTRet_N27a", "TO_CHAR(NVL(x.base_calculo_fcp_st, 0), 'FM9999999999990.00')", {"60", "500"}},
    {"pFCPSTRet_N27b", "TO_CHAR(NVL(x.percentual_fcp_st, 0), 'FM9999999999990.0000')", {"60", "500"}},
    {"vFCPSTRet_N27d", "TO_CHAR(NVL(x.valor_fcp_st, 0), 'FM9999999999990.00')", {"60", "500"}},
    {"vICMSDeson_N28a", "TO_CHAR(x.valor_icms_desonerado, 'FM9999999999990.00')", {"20", "30", "40", "41", "50", "70", "90"}},
    {"qBCMono_N37a", "TO_CHAR(NVL(x.qtde_bc_mono, 0), 'FM9999999999990.0000')", {"02", "15", "53"}},
    {"adRemICMS_N38", "TO_CHAR(NVL(x.aliquota_ad_rem, 0), 'FM9999999999990.0000')", {"02", "15", "53"}},
    {"vICMSMono_N39", "TO_CHAR(NVL(x.valor_icms_mono, 0), 'FM9999999999990.00')", {"02", "15", "53"}},
    {"modBCST_N18", "x.modalidade_icms_st", {"10", "30", "70", "90", "201", "202", "900"}},
    // The staged item keeps no ST value-added margin (the ST base reduction is pRedBCST_N20).
    {"pMVAST_N19", "NULL", {"10", "30", "70", "90", "201", "202", "900"}},
    {"vBCST_N21", "TO_CHAR(NVL(x.base_calculo_st, 0), 'FM9999999999990.00')", {"10", "30", "70", "90", "201", "202", "900"}},
    {"pICMSST_N22", "TO_CHAR(NVL(x.aliquota_icms_st, 0), 'FM9999999999990.0000')", {"10", "30", "70", "90", "201", "202", "900"}},
    {"vICMSST_N23", "TO_CHAR(NVL(x.valor_icms_st, 0), 'FM9999999999990.00')", {"10", "30", "70", "90", "201", "202", "900"}},
    {"qBCMonoReten_N39a", "TO_CHAR(NVL(x.qtde_bc_mono, 0), 'FM9999999999990.0000')", {"15"}},
    {"adRemICMSReten_N40", "TO_CHAR(NVL(x.aliquota_ad_rem, 0), 'FM9999999999990.0000')", {"15"}},
    {"vICMSMonoReten_N41", "TO_CHAR(NVL(x.valor_icms_mono, 0), 'FM9999999999990.00')", {"15"}},
    {"pRedAdRem_N47", "NULL", {"15"}},
    {"motRedAdRem_N48", "NULL", {"15"}},
    {"pRedBC_N14", "TO_CHAR(x.aliquota_reducao, 'FM9999999999990.0000')", {"20", "51", "70", "90", "900"}},
    {"pRedBCST_N20", "TO_CHAR(x.aliquota_reducao_st, 'FM9999999999990.0000')", {"10", "30", "70", "90", "201", "202", "900"}},
    {"motDesICMS_N28", "x.motivo_desoneracao", {"20", "30", "40", "41", "50", "70", "90"}},
    {"VICMSOP_N16A", "CASE WHEN NVL(x.percentual_diferimento, 0) > 0 THEN TO_CHAR(NVL(x.valor_icms_operacao, 0), 'FM9999999999990.00') END", {"51"}},
    {"PDIF_N16B", "CASE WHEN NVL(x.percentual_diferimento, 0) > 0 THEN TO_CHAR(x.percentual_diferimento, 'FM9999999999990.0000') END", {"51"}},
    {"VICMSDIF_N16C", "CASE WHEN NVL(x.percentual_diferimento, 0) > 0 THEN TO_CHAR(NVL(x.valor_icms_diferido, 0), 'FM9999999999990.00') END", {"51"}},
    {"vICMSMonoOP_N41a", "TO_CHAR(NVL(x.valor_icms_operacao, 0), 'FM9999999999990.00')", {"53"}},
    {"pDif_n42", "TO_CHAR(NVL(x.percentual_diferimento, 0), 'FM9999999999990.0000')", {"53"}},
    {"vICMSMonoDif_N43", "TO_CHAR(NVL(x.valor_icms_diferido, 0), 'FM9999999999990.00')", {"53"}},
    {"vBCSTRet_N26", "TO_CHAR(NVL(x.base_calculo_st_retido, 0), 'FM9999999999990.00')", {"60", "500"}},
    {"vICMSSTRet_N27", "TO_CHAR(NVL(x.valor_icms_st_retido, 0), 'FM9999999999990.00')", {"60", "500"}},
    {"vBCSTDest_N31", "TO_CHAR(NVL(x.base_calculo_st, 0), 'FM9999999999990.00')", {"60"}},
    {"vICMSSTDest_N32", "TO_CHAR(NVL(x.valor_icms_st, 0), 'FM9999999999990.00')", {"60"}},
    {"vICMSDeson_N27a", "NULL", {}},
    {"qBCMonoRet_N43a", "TO_CHAR(NVL(x.qtde_bc_mono, 0), 'FM9999999999990.0000')", {"61"}},
    {"adRemICMSRet_N44", "TO_CHAR(NVL(x.aliquota_ad_rem, 0), 'FM9999999999990.0000')", {"61"}},
    {"vICMSMonoRet_N45", "TO_CHAR(NVL(x.valor_icms_mono, 0), 'FM9999999999990.00')", {"61"}},
    {"CSOSN_N12a", "x.grupo_icms", {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}},
    {"pCredSN_N29", "TO_CHAR(NVL(x.aliquota_credito_sn, 0), 'FM9999999999990.0000')", {"101", "201", "900"}},
    {"vCredICMSSN_N30", "TO_CHAR(NVL(x.valor_credito_sn, 0), 'FM9999999999990.00')", {"101", "201", "900"}},
};

// Turns one table entry into a column: a CASE on x.grupo_icms without ELSE, so the key is null for
// a group not listed and also when the item has no group. For qBCMono_N37a the test reads
// x.grupo_icms IN ('02', '15', '53').
inline QString campoIcms(const CampoIcms& c) {
    // An empty IN list is not valid SQL, so an entry without groups becomes a plain NULL column.
    // The key still exists in the result, which vICMSDeson_N27a depends on.
    if (c.grupos.size() == 0) return QStringLiteral("NULL ") + QLatin1String(c.chave);
    QStringList grupos;
    // The codes are compared as text and need their quotes; without them '00' would become the
    // number 0 and lose its leading zero.
    for (const char* g : c.grupos) grupos << QStringLiteral("'%1'").arg(QLatin1String(g));
    // All three places are filled by one arg() call. Chained calls would scan the inserted
    // expression again, and any %1 to %99 in it would be taken as a place to fill.
    return QStringLiteral("CASE WHEN x.grupo_icms IN (%1) THEN %2 END %3")
        .arg(grupos.join(QStringLiteral(", ")), QLatin1String(c.expressao), QLatin1String(c.chave));
}

// Parameters: ID_NOTA, EMPRESA, MODELO_DOC, AMBIENTE.
inline QString tx2Itens() {
    using namespace tx2;
    QStringList icms;
    for (const CampoIcms& c : kCamposIcms) icms << campoIcms(c);
    // Looks an ICMS key up by name in kCamposIcms and returns its finished column. It is a linear
    // search run once per key while the text is built, which costs little for a table of this
    // size.
    auto icmsDe = [&](const char* chave) {
        for (const CampoIcms& c : kCamposIcms)
            if (QLatin1String(c.chave) == QLatin1String(chave)) return campoIcms(c);
        // Reached when the key is not in the table. The empty string would then stand between two
        // commas in the column list and make the statement invalid, so a key named in the list
        // below must have its entry in kCamposIcms.
        return QString();
    };
    // The product's own barcode, held back until the technical note is in force for the company,
    // model and environment passed as binds. Both barcode keys, commercial and taxable, use this
    // expression, so they are filled or empty together.
    const QString barra = QStringLiteral("CASE WHEN %1 THEN x.codigo_barra_proprio END")
                              .arg(vigente("2020.005", "1.00", QStringLiteral(":EMPRESA"), QStringLiteral(":MODELO_DOC"), QStringLiteral(":AMBIENTE")));
    // PIS situations taxed on a base and a rate: 01, 02 and any code outside the listed ones. So
    // '49' or '99' sends base, rate and value, '04' sends just its code, and '03' goes by
    // quantity. A null code makes both tests unknown and sends nothing.
    const QString pisBase = QStringLiteral("(x.cst_pis2 IN ('01', '02') OR x.cst_pis2 NOT IN ('01', '02', '03', '04', '06', '07', '08', '09'))");
    // The same set with 03 added, because a quantity-based item still has a tax value though no
    // base. The two lists in the NOT IN parts must stay alike, or one situation would send a value
    // without the rest of its group.
    const QString pisValor = QStringLiteral("(x.cst_pis2 IN ('01', '02', '03') OR x.cst_pis2 NOT IN ('01', '02', '03', '04', '06', '07', '08', '09'))");
    // COFINS follows the PIS rule with the column name swapped. The copy is needed because
    // replace() changes the string it is called on and pisBase is const. A change to the PIS codes
    // thus applies to COFINS as well; a rule for one tax alone would need its own text.
    const QString cofBase = QString(pisBase).replace(QStringLiteral("cst_pis2"), QStringLiteral("cst_cofins2"));
    // Does the same for the value test, so that COFINS situation 03 writes its value along with
    // quantity and rate per unit.
    const QString cofValor = QString(pisValor).replace(QStringLiteral("cst_pis2"), QStringLiteral("cst_cofins2"));
    // Gate for the four import-tax fields. Base, customs expenses and IOF are written, as zero if
    // missing, when there is an import tax value; without one the group is absent.
    const QString ii = QStringLiteral("NVL(x.valor_ii, 0) <> 0");
    // Gate for the fuel fields: an item without an ANP code, or with code 0, writes none of them.
    // When it passes, the consumption state falls back to the addressee's state.
    const QString anp = QStringLiteral("NVL(x.codigo_anp, 0) <> 0");
    // Gate for the split of ICMS with the addressee's state, decided by that state's internal rate
    // and not by the value. An item with the rate and no value therefore sends zeros, which keeps
    // the group complete.
    const QString partilha = QStringLiteral("NVL(x.aliquota_interna_uf_dest, 0) > 0");
    // Items that write origin 0 whatever is stored: a stored origin of 9, or a crt_emit of 1 with
    // a three-digit code, which is a CSOSN. The OR stands without outer parentheses, fit for its
    // use alone in a WHEN but not next to an AND.
    const QString semOrigem = QStringLiteral("x.origem = 9 OR (x.crt_emit = 1 AND LENGTH(x.grupo_icms) = 3)");
    // The underscore keeps the variable apart from the function campos(), which the using
    // directive brings into scope. For an item sold by the box quantity and price change together
    // so the total holds: 240 units at 2.50 with 12 to a box give 20.0000 boxes at 30.0000000000.
    // The taxable quantity and price stay in units. tipo_devolucao 'V' writes quantity '0' in both
    // pairs. Freight, insurance, discount and other costs are left null when zero instead of being
    // written as 0.00.
    QString campos_ = campos({
        {"nItem_H02", QStringLiteral("x.n_item")},
        {"cProd_I02", QStringLiteral("NVL(x.codigo_produto, TO_CHAR(x.codigo_material))")},
        // Sold by the box: the product's DUN-14 for the company when it checks, else the EAN.
        {"cEAN_I03", QStringLiteral("CASE WHEN x.caixa = 1 THEN NVL(x.gtin_caixa, NVL(TRIM(x.ean), 'SEM GTIN'))"
                                    " ELSE NVL(TRIM(x.dun14), NVL(TRIM(x.ean), 'SEM GTIN')) END")},
        {"cBarra_I03a", barra},
        {"xProd_I04", QStringLiteral("CASE WHEN TRIM(x.codigo_item_cliente) IS NOT NULL THEN TRIM(x.codigo_item_cliente) || ' - ' END || x.descricao")},
        {"NCM_I05", QStringLiteral("x.ncm")},
        {"CEST_I05c", QStringLiteral("x.cest")},
        {"indEscala_I05d", QStringLiteral("CASE WHEN x.cest IS NOT NULL THEN 'S' END")},
        {"CNPJFab_I05e", QStringLiteral("NULL")},
        {"cBenef_I05f", QStringLiteral("x.codigo_beneficio_fiscal")},
        {"EXTIPI_I06", QStringLiteral("NULL")},
        {"CFOP_I08", QStringLiteral("x.cfop")},
        {"uCom_I09", QStringLiteral("CASE WHEN x.caixa = 1 THEN 'CX' ELSE x.unidade_medida END")},
        {"qCom_I10", QStringLiteral("CASE WHEN x.tipo_devolucao = 'V' THEN '0' WHEN x.caixa = 1 THEN %1 ELSE %2 END")
                         .arg(d4(QStringLiteral("ROUND(NVL(x.quantidade, 0) / x.unidades_caixa, 4)")), d4(QStringLiteral("NVL(x.quantidade, 0)")))},
        {"vUnCom_I10a", QStringLiteral("CASE WHEN x.caixa = 1 THEN %1 ELSE %2 END")
                            .arg(d10(QStringLiteral("ROUND(NVL(x.valor_unitario, 0) * x.unidades_caixa, 10)")), d10(QStringLiteral("NVL(x.valor_unitario, 0)")))},
        {"vProd_I11", QStringLiteral("CASE WHEN x.origem_nota = 'A' AND TO_CHAR(NVL(x.valor_desconto, 0)) > '0' THEN %1 ELSE %2 END")
                          .arg(d2(QStringLiteral("NVL(x.quantidade, 0) * NVL(x.valor_unitario, 0)")), d2(QStringLiteral("NVL(x.total_item, 0)")))},
        {"cEANTrib_I12", QStringLiteral("NVL(TRIM(x.ean), 'SEM GTIN')")},
        {"cBarraTrib_I71", barra},
        {"uTrib_I13", QStringLiteral("NVL(x.unidade_tributavel, x.unidade_medida)")},
        {"qTrib_I14", QStringLiteral("CASE WHEN x.tipo_devolucao = 'V' THEN '0' ELSE %1 END")
                          .arg(d4(QStringLiteral("NVL(NVL(x.quantidade_tributavel, x.quantidade), 0)")))},
        {"vUnTrib_I14a", d10(QStringLiteral("NVL(NVL(x.valor_unitario_tributavel, x.valor_unitario), 0)"))},
        {"vFrete_I15", quando(QStringLiteral("NVL(x.valor_frete, 0) <> 0"), d2(QStringLiteral("x.valor_frete")))},
        {"vSeg_I16", quando(QStringLiteral("NVL(x.valor_seguro, 0) <> 0"), d2(QStringLiteral("x.valor_seguro")))},
        {"vDesc_I17", quando(QStringLiteral("NVL(x.valor_desconto, 0) <> 0"), d2(QStringLiteral("x.valor_desconto")))},
        {"vOutro_I17a", quando(QStringLiteral("NVL(x.valor_outros, 0) <> 0"), d2(QStringLiteral("x.valor_outros")))},
        {"indTot_I17b", QStringLiteral("1")},
        {"pDevol_UA02", quando(QStringLiteral("NVL(x.percentual_devolucao, 0) <> 0"), d2(QStringLiteral("x.percentual_devolucao")))},
        // The returned IPI goes with the percentage, 0.00 when none: the group needs both.
        {"vIPIDevol_UA04", quando(QStringLiteral("NVL(x.valor_ipi_devolvido, 0) <> 0 OR NVL(x.percentual_devolucao, 0) <> 0"),
                                  d2(QStringLiteral("NVL(x.valor_ipi_devolvido, 0)")))},
        {"infAdProd_V01", QStringLiteral("x.informacoes_adicionais")},
        {"orig_N11", QStringLiteral("CASE WHEN %1 THEN 0 ELSE x.origem END").arg(semOrigem)},
        {"CST_N12", QStringLiteral("CASE WHEN LENGTH(x.grupo_icms) = 2 THEN x.grupo_icms END")},
    });
    // The ICMS columns as finished texts, kept apart from campos() because their conditions come
    // from the table of groups.
    QStringList resto;
    // This list, not the table, fixes which ICMS keys are selected and in what order. A key added
    // to kCamposIcms has no effect until it is named here as well.
    for (const char* k : {"modBC_N13", "vBC_N15", "pICMS_N16", "vICMS_N17", "vBCFCP_N17a", "pFCP_N17b", "vFCP_N17c", "vBCFCPST_N23a", "pFCPST_N23b",
                          "vFCPST_N23d", "pST_N26a", "vICMSSubstituto_N26b", "vBCFCPSTRet_N27a", "pFCPSTRet_N27b", "vFCPSTRet_N27d",
                          "vICMSDeson_N28a", "qBCMono_N37a", "adRemICMS_N38", "vICMSMono_N39", "modBCST_N18", "pMVAST_N19", "vBCST_N21",
                          "pICMSST_N22", "vICMSST_N23", "qBCMonoReten_N39a", "adRemICMSReten_N40", "vICMSMonoReten_N41", "pRedAdRem_N47",
                          "motRedAdRem_N48", "pRedBC_N14", "pRedBCST_N20", "motDesICMS_N28", "VICMSOP_N16A", "PDIF_N16B", "VICMSDIF_N16C",
                          "vICMSMonoOP_N41a", "pDif_n42", "vICMSMonoDif_N43", "vBCSTRet_N26", "vICMSSTRet_N27", "vBCSTDest_N31",
                          "vICMSSTDest_N32", "vICMSDeson_N27a", "qBCMonoRet_N43a", "adRemICMSRet_N44", "vICMSMonoRet_N45", "CSOSN_N12a",
                          "pCredSN_N29", "vCredICMSSN_N30"})
        resto << icmsDe(k);
    // The columns after the ICMS block. IPI amounts need tag_ipi '07'; for PIS and COFINS
    // situation 03 sends quantity and rate per unit in place of base and percentage.
    // vBCFCPUfDest_NA04 has a second condition, an FCP value above zero, so the base is not
    // written alone. nItemPed_I61 uses the customer's item number or else the line number, padded
    // to six places: 3 gives 000003. id_item_nota closes the list as the row's key and feeds the
    // queries that take :ID_ITEM.
    const QString depois = campos({
        // 999 (no other framing applies) where the item has none and its IPI group goes.
        {"cEnq_O06", QStringLiteral("NVL(LPAD(x.codigo_enquadramento_ipi, 3, '0'), CASE WHEN x.cst_ipi IS NOT NULL THEN '999' END)")},
        {"CST_O09", QStringLiteral("x.cst_ipi")},
        {"vBC_O10", quando(QStringLiteral("x.tag_ipi = '07'"), d2(QStringLiteral("NVL(x.base_calculo_ipi, 0)")))},
        {"pIPI_O13", quando(QStringLiteral("x.tag_ipi = '07'"), d4(QStringLiteral("NVL(x.aliquota_ipi, 0)")))},
        {"vIPI_O14", quando(QStringLiteral("x.tag_ipi = '07'"), d2(QStringLiteral("NVL(x.valor_ipi, 0)")))},
        {"vBC_P02", quando(ii, d2(QStringLiteral("NVL(x.base_calculo_ii, 0)")))},
        {"vDespAdu_P03", quando(ii, d2(QStringLiteral("NVL(x.despesas_aduaneiras, 0)")))},
        {"vII_P04", quando(ii, d2(QStringLiteral("x.valor_ii")))},
        {"vIOF_P05", quando(ii, d2(QStringLiteral("NVL(x.valor_iof, 0)")))},
        {"CST_Q06", QStringLiteral("x.cst_pis2")},
        {"vBC_Q07", quando(pisBase, d2(QStringLiteral("NVL(x.base_calculo_pis, 0)")))},
        {"pPis_Q08", quando(pisBase, d4(QStringLiteral("NVL(x.aliquota_pis, 0)")))},
        {"vPIS_Q09", quando(pisValor, d2(QStringLiteral("NVL(x.valor_pis, 0)")))},
        {"qBCProd_Q10", quando(QStringLiteral("x.cst_pis2 = '03'"), d4(QStringLiteral("NVL(x.quantidade, 0)")))},
        {"vAliqProd_Q11", quando(QStringLiteral("x.cst_pis2 = '03'"), d4(QStringLiteral("NVL(x.aliquota_pis, 0)")))},
        {"CST_S06", QStringLiteral("x.cst_cofins2")},
        {"vBC_S07", quando(cofBase, d2(QStringLiteral("NVL(x.base_calculo_cofins, 0)")))},
        {"pcofins_S08", quando(cofBase, d4(QStringLiteral("NVL(x.aliquota_cofins, 0)")))},
        {"vcofins_S11", quando(cofValor, d2(QStringLiteral("NVL(x.valor_cofins, 0)")))},
        {"qBCProd_S09", quando(QStringLiteral("x.cst_cofins2 = '03'"), d4(QStringLiteral("NVL(x.quantidade, 0)")))},
        {"vAliqProd_S10", quando(QStringLiteral("x.cst_cofins2 = '03'"), d4(QStringLiteral("NVL(x.aliquota_cofins, 0)")))},
        {"cProdANP_L102", QStringLiteral("NULL")},
        {"UFCons_L120", QStringLiteral("NULL")},
        {"vTotTrib_M02", d2(QStringLiteral("x.valor_total_tributos"))},
        {"UFCons_LA06", quando(anp, QStringLiteral("NVL(x.uf_consumo, x.uf_dest)"))},
        {"cProdANP_LA02", quando(anp, QStringLiteral("x.codigo_anp"))},
        {"descANP_LA03", quando(anp, QStringLiteral("x.descricao_anp"))},
        {"pBio_LA17", quando(anp, d4(QStringLiteral("x.percentual_biodiesel")))},
        {"nRECOPI_LB01", QStringLiteral("NULL")},
        {"vBCUFDest_NA03", quando(partilha, d2(QStringLiteral("NVL(x.base_calculo_uf_dest, 0)")))},
        {"vBCFCPUfDest_NA04", quando(partilha + QStringLiteral(" AND NVL(x.valor_fcp_uf_dest, 0) > 0"), d2(QStringLiteral("NVL(x.base_calculo_fcp_uf_dest, 0)")))},
        {"pFCPUFDest_NA05", quando(partilha, d4(QStringLiteral("NVL(x.percentual_fcp_uf_dest, 0)")))},
        {"pICMSUFDest_NA07", quando(partilha, d4(QStringLiteral("x.aliquota_interna_uf_dest")))},
        {"pICMSInter_NA09", quando(partilha, d2(QStringLiteral("NVL(x.aliquota_interestadual, 0)")))},
        {"pICMSInterPart_NA11", quando(partilha, d4(QStringLiteral("NVL(x.percentual_partilha, 0)")))},
        {"vFCPUFDest_NA13", quando(partilha, d2(QStringLiteral("NVL(x.valor_fcp_uf_dest, 0)")))},
        {"vICMSUFDest_NA15", quando(partilha, d2(QStringLiteral("NVL(x.valor_icms_uf_dest, 0)")))},
        {"vICMSUFRemet_NA17", quando(partilha, d2(QStringLiteral("NVL(x.valor_icms_uf_remet, 0)")))},
        {"xPED_I30", QStringLiteral("NULL")},
        {"nItemPed_I31", QStringLiteral("NULL")},
        {"xPED_I60", QStringLiteral("SUBSTR(TRIM(x.pedido_cliente), 1, 15)")},
        {"nItemPed_I61", QStringLiteral("LPAD(NVL(x.item_pedido_cliente, x.n_item), 6, '0')")},
        {"id_item_nota", QStringLiteral("x.id_item_nota")},
    });
    // The inner query x computes what the columns above test by name, since Oracle does not let a
    // select list refer to its own aliases. Lines are numbered by id_item_nota. A three-digit PIS
    // or COFINS code loses its first digit, '101' giving '01'. sem_fcp is 1 without an FCP rate or
    // for a non-contributor in another state. caixa can be 1 only when the package holds more than
    // one unit, so dividing by unidades_caixa cannot meet zero. Order item and product are left
    // joined, so an item without an order stays in the invoice.
    return QStringLiteral("SELECT ") + campos_ + QStringLiteral(",\n       ") + resto.join(QStringLiteral(",\n       ")) +
           QStringLiteral(",\n       ") + depois +
           QStringLiteral("\n  FROM (SELECT i.*, v.tag_icms, v.grupo_icms, v.crt_emit, v.uf_dest, v.id_dest, n.tipo_devolucao, n.origem origem_nota,"
                          "\n               ROW_NUMBER() OVER (ORDER BY i.id_item_nota) n_item,"
                          "\n               CASE WHEN LENGTH(i.cst_pis) = 3 THEN SUBSTR(i.cst_pis, 2, 2) ELSE i.cst_pis END cst_pis2,"
                          "\n               CASE WHEN LENGTH(i.cst_cofins) = 3 THEN SUBSTR(i.cst_cofins, 2, 2) ELSE i.cst_cofins END cst_cofins2,"
                          "\n               CASE WHEN (v.indicador_ie_dest = 9 AND v.id_dest = 2) OR NVL(i.percentual_fcp, 0) = 0 THEN 1 ELSE 0 END sem_fcp,"
                          // The installation that sells box-packed products by the box (shipped quantity counted,
                          // more than one unit a package) writes them in boxes.
                          "\n               CASE WHEN (SELECT UPPER(MIN(pa.name)) FROM palun.parameters pa) = 'HALVORIN'"
                          "\n                     AND NVL(ip.embalagem, 'C') <> 'L' AND pr.apuracao_quantidade_expedida = 1"
                          "\n                     AND pr.quantidade_embalagem > 1 THEN 1 ELSE 0 END caixa,"
                          "\n               pr.quantidade_embalagem unidades_caixa,"
                          "\n               (SELECT MIN(TRIM(g.codigo)) FROM palun_ven.produto_codigo_barras g"
                          "\n                 WHERE g.sequencial_produto = pr.sequencial_produto AND g.codigo_empresa = n.codigo_empresa"
                          "\n                   AND g.padrao = '14' AND palun.valida_gtin(g.codigo) = 1) gtin_caixa"
                          "\n          FROM palun_nfe.vw_item_nfe2 v"
                          "\n          JOIN palun_nfe.item_nota i ON i.id_item_nota = v.id_item_nota"
                          "\n          JOIN palun_nfe.nota_fiscal n ON n.id_nota_fiscal = i.id_nota_fiscal"
                          "\n          LEFT JOIN palun_ven.item_pedido ip ON ip.sequencial_item_pedido = i.sequencial_item_pedido"
                          "\n          LEFT JOIN palun_ven.produto pr ON pr.sequencial_produto = ip.sequencial_produto"
                          "\n         WHERE v.id_nota_fiscal = :ID_NOTA) x"
                          "\n ORDER BY x.n_item");
}

// Parameter ID_NOTA: the instalments of a value above zero, in due order.
inline QString tx2Fatura() {
    // The filter on vdup runs before ROW_NUMBER, so an instalment of zero takes no number: values
    // 0, 100 and 200 give 001 and 002. id_fatura_nota breaks ties between equal due dates, in the
    // numbering and in the final order alike, so numbers and rows run in step.
    return QStringLiteral(
        "SELECT LPAD(ROW_NUMBER() OVER (ORDER BY f.data_vencimento, f.id_fatura_nota), 3, '0') nDup_Y08, f.dvenc dVenc_Y09,"
        " TO_CHAR(f.vdup, 'FM9999999999990.00') vDup_Y10, f.id_nota_fiscal chave"
        " FROM palun_nfe.vw_fatura2 f WHERE f.id_nota_fiscal = :ID_NOTA AND f.vdup > 0"
        " ORDER BY f.data_vencimento, f.id_fatura_nota");
}

// Parameters ID_NOTA, HOMOLOGACAO: the invoice group over the instalments.
inline QString tx2FaturaTotal() {
    // The net value is the sum of the instalments and the original value adds the discount back:
    // two of 300.00 with a discount of 50.00 give vOrig 650.00, vDesc 50.00 and vLiq 600.00. MAX
    // around the discount is there because the column is not grouped; the rows belong to one
    // invoice, so it changes nothing. The filter on vdup matches tx2Fatura(), and an invoice
    // without instalments returns no row, hence no group.
    return QStringLiteral(
        "SELECT nf.numero_documento nFat_Y03,"
        " TO_CHAR(SUM(f.vdup) + NVL(MAX(nf.valor_desconto), 0), 'FM9999999999990.00') vOrig_Y04,"
        " TO_CHAR(NVL(MAX(nf.valor_desconto), 0), 'FM9999999999990.00') vDesc_Y05,"
        " TO_CHAR(SUM(f.vdup), 'FM9999999999990.00') vLiq_Y06, nf.id_nota_fiscal chave"
        " FROM palun_nfe.vw_fatura2 f JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = f.id_nota_fiscal"
        " WHERE f.id_nota_fiscal = :ID_NOTA AND f.vdup > 0"
        " GROUP BY nf.numero_documento, nf.id_nota_fiscal");
}

// Parameter ID_NOTA: the purchase invoices whose goods an outgoing note exports indirectly (or in a
// batch), each by its key once; none for layout 2.
inline QString tx2RefExportacaoIndireta() {
    // Passes false to exportacaoIndireta(), as goods without a purchase invoice have no key to
    // refer to. Several items can come from one purchase invoice, so the rows are grouped by its
    // key, and the lowest id in the group gives both the row's key and a stable order. Keys that
    // are not 44 characters long are left out.
    return QStringLiteral("SELECT ne.chave_acesso_nfe refNFe_BA02, MIN(x.id_item_nota_exportacao) chave") + tx2::exportacaoIndireta(false) +
           QStringLiteral(" WHERE i.id_nota_fiscal = :ID_NOTA") + tx2::exportacaoIndiretaCondicao() +
           QStringLiteral("   AND LENGTH(ne.chave_acesso_nfe) = 44 GROUP BY ne.chave_acesso_nfe ORDER BY MIN(x.id_item_nota_exportacao)");
}

// Parameter ID_NOTA: the note that an entry note returns, by key, as a paper note of model 1 or
// as a producer note of model 4.
inline QString tx2RefDevolucao() {
    // Electronic means model 55, or no model, with a key of 44 characters. For a paper model the
    // first half is false, so the whole is false even when the key is null and its length unknown.
    // That is why NOT on this condition is true for paper notes without a key.
    const QString chave = QStringLiteral("(NVL(r.modelo, '55') = '55' AND LENGTH(r.chave_acesso) = 44)");
    // The three spellings of model 1 are accepted and written as '01'. The model is tested as well
    // as the missing key, so an electronic invoice whose key is incomplete is not passed off as a
    // paper one.
    const QString papel = QStringLiteral("(NOT %1 AND r.modelo IN ('01', '1A', '1'))").arg(chave);
    // The producer's note of model 04. The two conditions exclude each other, so a row fills one
    // group of keys; a referenced note of some other model leaves the keys of all three groups
    // null.
    const QString produtor = QStringLiteral("(NOT %1 AND r.modelo = '04')").arg(chave);
    const auto q = tx2::quando;
    // Keys ending in BA04 to BA09 carry the paper note and BA11 to BA18 the producer's. The
    // producer is identified by CNPJ or CPF according to the length of the stored number, 14
    // digits being a CNPJ, and a missing state registration is written as 'ISENTO'. The join
    // starts at nota_fiscal_devolucao, so a return of several notes gives one row for each.
    return QStringLiteral("SELECT ") +
           tx2::campos({
               {"refNFe_BA02", q(chave, QStringLiteral("r.chave_acesso"))},
               {"cUF_BA04", q(papel, QStringLiteral("r.uf"))},
               {"AAMM_BA05", q(papel, QStringLiteral("TO_CHAR(r.data_emissao, 'YYMM')"))},
               {"CNPJ_BA06", q(papel, QStringLiteral("r.cnpj_cpf_dest"))},
               {"mod_BA07", q(papel, QStringLiteral("'01'"))},
               {"serie_BA08", q(papel, QStringLiteral("NVL(r.serie, '0')"))},
               {"nNF_BA09", q(papel, QStringLiteral("r.numero_documento"))},
               {"cUF_BA11", q(produtor, QStringLiteral("r.uf"))},
               {"AAMM_BA12", q(produtor, QStringLiteral("TO_CHAR(r.data_emissao, 'YYMM')"))},
               {"CNPJ_BA13", q(produtor + QStringLiteral(" AND LENGTH(r.cnpj_cpf_dest) = 14"), QStringLiteral("r.cnpj_cpf_dest"))},
               {"CPF_BA14", q(produtor + QStringLiteral(" AND LENGTH(r.cnpj_cpf_dest) < 14"), QStringLiteral("r.cnpj_cpf_dest"))},
               {"IE_BA15", q(produtor, QStringLiteral("NVL(r.inscricao_estadual_dest, 'ISENTO')"))},
               {"mod_BA16", q(produtor, QStringLiteral("'04'"))},
               {"serie_BA17", q(produtor, QStringLiteral("NVL(r.serie, '0')"))},
               {"nNF_BA18", q(produtor, QStringLiteral("r.numero_documento"))},
               {"chave", QStringLiteral("r.id_nota_fiscal")},
           }) +
           QStringLiteral("\n  FROM palun_nfe.nota_fiscal_devolucao d"
                          "\n  JOIN palun_nfe.nota_fiscal r ON r.id_nota_fiscal = d.id_nota_fiscal_referenciada"
                          "\n WHERE d.id_nota_fiscal_devolucao = :ID_NOTA"
                          "\n ORDER BY r.id_nota_fiscal");
}

// Parameter ID_NOTA: the note an entry complement note complements (same supplier, number and
// series): by its key when it has one, else as a producer note (model 04) or a paper note (model 1),
// its series "0" when it holds other characters than digits.
inline QString tx2RefComplemento() {
    // NVL makes the length of a missing key 0, so the condition is true or false and never
    // unknown. The conditions that negate it depend on this: NOT applied to an unknown result
    // would stay unknown.
    const QString chave = QStringLiteral("NVL(LENGTH(o.chave_acesso_nfe), 0) = 44");
    const QString produtor = QStringLiteral("(NOT %1 AND (m.codigo = '04' OR (m.codigo IS NULL AND o.especie = 'NFP')))").arg(chave);
    const QString papel = QStringLiteral("(NOT %1 AND NOT %2)").arg(chave, produtor);
    // A series of digits alone passes trimmed: ' 12 ' gives '12', while '1A' gives '0' because its
    // digits differ from the text. A null series also ends as '0', since comparing null with null
    // is not true.
    const QString serie = QStringLiteral("CASE WHEN palun.so_numero(o.serie) = TRIM(o.serie) THEN TRIM(o.serie) ELSE '0' END");
    // Digits of the supplier's tax id, taken once here so that the length tests which choose
    // between CNPJ and CPF look at the same text that is written.
    const QString documento = QStringLiteral("palun.so_numero(f.cgc)");
    const auto q = tx2::quando;
    // The complemented note is looked up again in nota_entrada by supplier, number, series and
    // company, as the complement stores no id of it. NVL on both series lets two missing ones
    // match. Model, supplier and entity are left joined: a gap there empties some columns but
    // keeps the reference. The row's key is the complement's own number, so several matches would
    // share it.
    return QStringLiteral("SELECT ") +
           tx2::campos({
               {"refNFe_BA02", q(chave, QStringLiteral("o.chave_acesso_nfe"))},
               {"cUF_BA04", q(papel, QStringLiteral("palun.codigo_uf_ibge(f.uf)"))},
               {"AAMM_BA05", q(papel, QStringLiteral("TO_CHAR(o.data_emissao, 'YYMM')"))},
               {"CNPJ_BA06", q(papel, documento)},
               {"mod_BA07", q(papel, QStringLiteral("'01'"))},
               {"serie_BA08", q(papel, serie)},
               {"nNF_BA09", q(papel, QStringLiteral("TO_CHAR(o.nota_entrada)"))},
               {"cUF_BA11", q(produtor, QStringLiteral("palun.codigo_uf_ibge(f.uf)"))},
               {"AAMM_BA12", q(produtor, QStringLiteral("TO_CHAR(o.data_emissao, 'YYMM')"))},
               {"CNPJ_BA13", q(produtor + QStringLiteral(" AND LENGTH(%1) = 14").arg(documento), documento)},
               {"CPF_BA14", q(produtor + QStringLiteral(" AND LENGTH(%1) < 14").arg(documento), documento)},
               {"IE_BA15", q(produtor, QStringLiteral("NVL(TRIM(ent.inscricao_estadual), 'ISENTO')"))},
               {"mod_BA16", q(produtor, QStringLiteral("'04'"))},
               {"serie_BA17", q(produtor, serie)},
               {"nNF_BA18", q(produtor, QStringLiteral("TO_CHAR(o.nota_entrada)"))},
               {"chave", QStringLiteral("ne.sequencial_nota_entrada")},
           }) +
           QStringLiteral("\n  FROM palun_mat.nota_entrada ne"
                          "\n  JOIN palun_mat.nota_entrada o ON o.codigo_fornecedor = ne.codigo_fornecedor AND o.nota_entrada = ne.nota_complemento"
                          "\n   AND NVL(o.serie, ' ') = NVL(ne.serie_complemento, ' ') AND o.codigo_empresa = ne.codigo_empresa"
                          "\n  LEFT JOIN palun_fis.modelo_documento_efd m ON m.id_modelo_documento_efd = o.id_modelo_documento_efd"
                          "\n  LEFT JOIN palun_mat.fornecedor f ON f.codigo_fornecedor = o.codigo_fornecedor"
                          "\n  LEFT JOIN palun_ven.entidade ent ON ent.id_entidade = f.id_entidade"
                          "\n WHERE ne.id_nota_fiscal = :ID_NOTA AND ne.nota_complemento IS NOT NULL");
}

// Parameter ID_NOTA: the electronic documents the entry note refers to.
inline QString tx2RefEntradaDocumentos() {
    // Documents that point to a producer note are left out, because tx2RefNotasProdutor() reads
    // those from the same table; without the test on id_nota_fiscal_produtor an electronic
    // producer note would be referred to twice.
    return QStringLiteral(
        "SELECT d.chave_acesso refNFe_BA02, d.id_nota_entrada_documentos chave"
        "  FROM palun_mat.nota_entrada ne"
        "  JOIN palun_mat.nota_entrada_documentos d ON d.sequencial_nota_entrada = ne.sequencial_nota_entrada"
        " WHERE ne.id_nota_fiscal = :ID_NOTA AND LENGTH(d.chave_acesso) = 44 AND d.id_nota_fiscal_produtor IS NULL"
        " ORDER BY d.id_nota_entrada_documentos");
}

// Parameter ID_NOTA: the producer notes the entry note refers to (model 4, or by key when electronic).
inline QString tx2RefNotasProdutor() {
    // Despite its name the condition holds when the producer note has a 44-character key, so it
    // selects the reference by key. It fills REFNFE_BA02, and the remaining note columns use the
    // opposite test in q.
    const QString papel = QStringLiteral("LENGTH(np.chave_acesso) = 44");
    // The exact opposite of papel, with NVL so that a missing key counts as length 0. With a bare
    // LENGTH the test would be unknown for a null key, and a paper note would lose all its fields.
    auto q = [](const QString& v) { return QStringLiteral("CASE WHEN NVL(LENGTH(np.chave_acesso), 0) <> 44 THEN %1 END").arg(v); };
    // One row per linked producer note: by key it fills REFNFE_BA02 alone, otherwise the BA11 to
    // BA18 fields. The inner join on nota_fiscal_produtor drops documents of the entry note that
    // are not producer notes, which tx2RefEntradaDocumentos() covers. The producer's entity is
    // left joined, so a note without one still goes out with 'ISENTO' and without tax id.
    return QStringLiteral("SELECT ") +
           tx2::campos({
               {"cUF_BA11", q(QStringLiteral("palun.codigo_uf_ibge(ent.uf)"))},
               {"AAMM_BA12", q(QStringLiteral("TO_CHAR(np.data_emissao, 'YYMM')"))},
               {"CNPJ_BA13", q(QStringLiteral("CASE WHEN LENGTH(ent.cpf_cnpj) = 14 THEN ent.cpf_cnpj END"))},
               {"CPF_BA14", q(QStringLiteral("CASE WHEN LENGTH(ent.cpf_cnpj) < 14 THEN ent.cpf_cnpj END"))},
               {"IE_BA15", q(QStringLiteral("NVL(ent.inscricao_estadual, 'ISENTO')"))},
               {"mod_BA16", q(QStringLiteral("'04'"))},
               {"serie_BA17", q(QStringLiteral("NVL(np.serie, '0')"))},
               {"nNF_BA18", q(QStringLiteral("np.numero_nota_fiscal_produtor"))},
               {"REFNFE_BA02", QStringLiteral("CASE WHEN %1 THEN np.chave_acesso END").arg(papel)},
               {"chave", QStringLiteral("d.id_nota_entrada_documentos")},
           }) +
           QStringLiteral("\n  FROM palun_mat.nota_entrada ne"
                          "\n  JOIN palun_mat.nota_entrada_documentos d ON d.sequencial_nota_entrada = ne.sequencial_nota_entrada"
                          "\n  JOIN palun_pec.nota_fiscal_produtor np ON np.id_nota_fiscal_produtor = d.id_nota_fiscal_produtor"
                          "\n  LEFT JOIN palun_ven.entidade ent ON ent.id_entidade = np.id_entidade"
                          "\n WHERE ne.id_nota_fiscal = :ID_NOTA"
                          "\n ORDER BY d.id_nota_entrada_documentos");
}

// Parameter ID_NOTA: the electronic documents the exit note refers to.
inline QString tx2RefSaidaDocumentos() {
    // The outgoing counterpart of tx2RefEntradaDocumentos(), with the same column alias so both
    // sources fill the same key. A stored key of any other length, or none, is skipped, as a
    // partial key cannot name a document.
    return QStringLiteral(
        "SELECT d.chave_acesso refNFe_BA02, d.id_nota_saida_documentos chave"
        "  FROM palun_mat.nota_saida ns"
        "  JOIN palun_mat.nota_saida_documentos d ON d.sequencial_nota_saida = ns.sequencial_nota_saida"
        " WHERE ns.id_nota_fiscal = :ID_NOTA AND LENGTH(d.chave_acesso) = 44"
        " ORDER BY d.id_nota_saida_documentos");
}

// Parameter ID_NOTA: the fiscal-printer receipts the note refers to.
inline QString tx2RefECF() {
    // The printer and receipt numbers are turned into text without a mask, so they carry no
    // leading zeros. No join is needed, since the link table holds the receipt's data itself.
    return QStringLiteral(
        "SELECT e.modelo mod_BA21, TO_CHAR(e.numero_ecf) nECF_BA22, TO_CHAR(e.numero_coo) nCOO_BA23, e.id_nota_fiscal_ecf chave"
        "  FROM palun_nfe.nota_fiscal_ecf e"
        " WHERE e.id_nota_fiscal = :ID_NOTA"
        " ORDER BY e.id_nota_fiscal_ecf");
}

// Parameter ID_NOTA: the point-of-sale coupons the note refers to, by key, while issued (authorised
// or accepted in contingency).
inline QString tx2RefCupom() {
    // The link table holds the coupon's id, and its key and situation are read from the coupon at
    // the time of the query. A coupon cancelled after it was linked thus drops out of the
    // references without any change to the link.
    return QStringLiteral(
        "SELECT c.chave_acesso refNFe_BA02, c.id_cupom chave"
        "  FROM palun_nfe.nota_fiscal_cupom r"
        "  JOIN palun_pdv.cupom c ON c.id_cupom = r.id_cupom"
        " WHERE r.id_nota_fiscal = :ID_NOTA AND c.situacao IN ('A', 'P') AND LENGTH(c.chave_acesso) = 44"
        " ORDER BY c.id_cupom");
}

// Parameter ID_NOTA: the own exit notes of an indirect export that the return note gives back, by
// the key of each one's NF-e.
inline QString tx2RefDevolucaoExportIndireta() {
    // The link names the exit note, and the key is on the invoice of that exit note, hence the two
    // joins. An exit note whose invoice has no 44-character key gives no row.
    return QStringLiteral(
        "SELECT nf.chave_acesso refNFe_BA02, ns.sequencial_nota_saida chave"
        "  FROM palun_nfe.nota_fiscal_dev_exp_ind d"
        "  JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = d.sequencial_nota_saida"
        "  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal"
        " WHERE d.id_nota_fiscal = :ID_NOTA AND LENGTH(nf.chave_acesso) = 44"
        " ORDER BY ns.sequencial_nota_saida");
}

// Parameter ID_NOTA: where an exported note leaves the country: the container invoice of its exit
// order; else, for an own export note (CFOP 7xxx, origin 'A') of purpose 2, or of purpose 1 with
// an export category, the note's own boarding columns, unless its order is in a container invoice.
inline QString tx2Exportacao() {
    // The two halves are kept from answering for the same invoice by the NOT EXISTS at the end,
    // which steps aside when the order is in a container invoice. The category is left joined
    // because purpose 2 needs none; an inner join would lose those invoices. The column names come
    // from the first SELECT of the union, so an alias changed in the second alone has no effect.
    // At least one item with a CFOP such as 7101 is required.
    return QStringLiteral(
        "SELECT NULL UFEmbarq_ZA02, NULL xLocEmbarq_ZA03, ce.uf_embarque UFSaidaPais_ZA02, ce.local_embarque xLocExporta_ZA03,"
        " ce.id_nota_fiscal id_nota FROM palun_nfe.vw_comercio_exterior2 ce WHERE ce.id_nota_fiscal = :ID_NOTA"
        " UNION ALL "
        "SELECT NULL UFEmbarq_ZA02, NULL xLocEmbarq_ZA03, nf.uf_embarque UFSaidaPais_ZA02, nf.local_embarque xLocExporta_ZA03,"
        " nf.id_nota_fiscal id_nota"
        "  FROM palun_nfe.nota_fiscal nf"
        "  LEFT JOIN palun_ven.categoria_pedido cp ON cp.sequencial_categoria_pedido = nf.categoria"
        " WHERE nf.id_nota_fiscal = :ID_NOTA AND nf.origem = 'A' AND nf.uf_embarque IS NOT NULL"
        "   AND EXISTS (SELECT 1 FROM palun_nfe.item_nota i WHERE i.id_nota_fiscal = nf.id_nota_fiscal AND TO_CHAR(i.cfop) LIKE '7%')"
        "   AND (nf.finalidade_emissao = 2 OR (nf.finalidade_emissao = 1 AND cp.sub_operacao = 'EXP'))"
        "   AND NOT EXISTS (SELECT 1 FROM palun_mat.nota_saida ns"
        "                     JOIN palun_ven.fatura_container_pedido fp ON fp.sequencial_pedido = ns.sequencial_pedido"
        "                    WHERE ns.id_nota_fiscal = nf.id_nota_fiscal)");
}

// Parameter ID_NOTA: the contributor's observation of an own exit note of a branch (origin 'F'):
// its order's note. The other observations (early slaughter, container value) have no source here.
inline QString tx2ObsCont() {
    // A row exists only when the order has text: the TRIM test removes notes of blanks, so the
    // observation group is not written empty. The label 'Filial' is fixed.
    return QStringLiteral(
        "SELECT 'Filial' xCampo_Z05, TRIM(p.obs_cont) xTexto_Z06, nf.id_nota_fiscal id_nota"
        "  FROM palun_nfe.nota_fiscal nf"
        "  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"
        "  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
        " WHERE nf.id_nota_fiscal = :ID_NOTA AND nf.tipo_documento = 1 AND nf.origem = 'F' AND TRIM(p.obs_cont) IS NOT NULL");
}

// Parameter ID_NOTA: the parties allowed to fetch the XML.
inline QString tx2AutXML() {
    // The number is reduced to digits once per use, and its length decides the column: 14 digits
    // fill the CNPJ and fewer the CPF, never both. A party without a number gives a row with both
    // columns null and its id as key.
    return QStringLiteral(
        "SELECT CASE WHEN LENGTH(palun.so_numero(e.cpf_cnpj)) = 14 THEN palun.so_numero(e.cpf_cnpj) END CNPJ_GA02,"
        " CASE WHEN LENGTH(palun.so_numero(e.cpf_cnpj)) < 14 THEN palun.so_numero(e.cpf_cnpj) END CPF_GA03, a.id_entidade chave"
        "  FROM palun_nfe.nota_fiscal_autoriza_xml a JOIN palun_ven.entidade e ON e.id_entidade = a.id_entidade"
        " WHERE a.id_nota_fiscal = :ID_NOTA ORDER BY a.id_entidade");
}

// Parameter ID_ITEM: the import declaration of the purchase-invoice item behind the note's item.
inline QString tx2DI() {
    // Intermediation type 1, or none, means the importer acts for itself, so the third party's
    // state and CNPJ are null even if an intermediary is stored; other types read them from the
    // left-joined entity. vAFRMM is tied to transport kind 1 and is then written even when zero,
    // as 0.00. Dates are formatted as year, month and day. An item without a declaration number,
    // or not linked to an entry item, returns no row.
    return QStringLiteral(
        "SELECT ie.numero_di nDI_I19, TO_CHAR(ie.data_registro_di, 'YYYY-MM-DD') dDI_I20, ie.local_desembaraco xLocDesemb_I21,"
        " ie.uf_desembaraco UFDesemb_I22,"
        " CASE WHEN NVL(ie.import_tipo_intermediador, 1) = 1 THEN NULL ELSE inter.uf END ufTerceiro_I23e,"
        " TO_CHAR(ie.data_desembaraco, 'YYYY-MM-DD') dDesemb_I23, ie.tpvia_transporte_intermediario tpViaTransp_I23a,"
        " CASE WHEN ie.tpvia_transporte_intermediario = 1 THEN TO_CHAR(NVL(ie.import_valor_adicional_renov, 0), 'FM9999999999990.00') END vAFRMM_I23b,"
        " ie.import_tipo_intermediador tpIntermedio_I23c,"
        " CASE WHEN NVL(ie.import_tipo_intermediador, 1) = 1 THEN NULL ELSE palun.so_numero(inter.cpf_cnpj) END cnpj_I23d,"
        " ie.id_entidade_exportador cExportador_I24, ie.sequencial_item_entrada chave"
        "  FROM palun_nfe.item_nota i"
        "  JOIN palun_mat.item_entrada ie ON ie.sequencial_item_entrada = i.sequencial_item_entrada"
        "  LEFT JOIN palun_ven.entidade inter ON inter.id_entidade = ie.import_id_entidade_inter"
        " WHERE i.id_item_nota = :ID_ITEM AND ie.numero_di IS NOT NULL");
}

// Parameter ID_ITEM: the additions of the item's import declaration.
inline QString tx2Adicoes() {
    // nSeqAdic runs through the whole declaration and does not restart for each addition number:
    // rows of additions 1, 1 and 2 get 1, 2 and 3. The final order repeats the window's order so
    // that the sequence climbs with the rows. A zero discount is left null, and the drawback
    // number comes from the entry item, so it repeats on the item's additions.
    return QStringLiteral(
        "SELECT a.numero_adicao nAdicao_I26, ROW_NUMBER() OVER (ORDER BY a.numero_adicao, a.id_item_entrada_adicao) nSeqAdic_I27,"
        " a.codigo_fabricante cFabricante_I28,"
        " CASE WHEN NVL(a.desconto, 0) <> 0 THEN TO_CHAR(a.desconto, 'FM9999999999990.00') END vDescDI_I29,"
        " ie.numero_acdraw nDraw_I29a, a.id_item_entrada_adicao chave"
        "  FROM palun_nfe.item_nota i"
        "  JOIN palun_mat.item_entrada ie ON ie.sequencial_item_entrada = i.sequencial_item_entrada"
        "  JOIN palun_mat.item_entrada_adicao a ON a.sequencial_item_entrada = ie.sequencial_item_entrada"
        " WHERE i.id_item_nota = :ID_ITEM"
        " ORDER BY a.numero_adicao, a.id_item_entrada_adicao");
}

// Parameters ID_NOTA, ENVIOU_B25C, CNPJ_INTERMED, VIGENTE_110, VIGENTE_120: the payment group of a note
// paid without a card.
inline QString tx2Pagamento() {
    // The stored payment code wins; the fallback is '99' for purpose 1, for entry and exit alike,
    // and '90' for the other purposes. The expression is kept in a variable because the payment
    // value is decided from its result and not from the stored column.
    const QString forma = QStringLiteral(
        "CASE WHEN nf.finalidade_emissao = 1 THEN"
        " CASE WHEN nf.tipo_documento = 0 THEN NVL(nf.tipo_pagamento_sefaz, '99') ELSE NVL(nf.tipo_pagamento_sefaz, '99') END"
        " ELSE NVL(nf.tipo_pagamento_sefaz, '90') END");
    // The value is the invoice total only for purpose 1 with a code other than '90'; in the other
    // cases '0.00' is written, so code and amount agree. TPINTEGRA is null for an entry, and '1'
    // for an exit paid by code 03 or 04 or when the intermediary indicator was sent. The
    // intermediary's CNPJ needs an exit, the indicator sent and the 1.10 rules in force, which the
    // caller passes as 0 or 1.
    return QStringLiteral("SELECT ") +
           tx2::campos({
               {"TPAG_YA02", forma},
               {"XPAG_YA02A", QStringLiteral("CASE WHEN :VIGENTE_120 = 1 THEN nf.descricao_pagamento END")},
               {"VPAG_YA03", QStringLiteral("CASE WHEN nf.finalidade_emissao = 1 AND %1 <> '90' THEN TO_CHAR(NVL(nf.valor_total, 0), 'FM9999999999990.00') "
                                            "ELSE '0.00' END").arg(forma)},
               {"TPINTEGRA_YA04a", QStringLiteral("CASE WHEN nf.tipo_documento = 0 THEN NULL WHEN nf.tipo_pagamento_sefaz IN ('03', '04') "
                                                  "OR :ENVIOU_B25C = 1 THEN '1' END")},
               {"CNPJ_YA05", QStringLiteral("CASE WHEN nf.tipo_documento = 1 AND :ENVIOU_B25C = 1 AND :VIGENTE_110 = 1 THEN :CNPJ_INTERMED END")},
               {"id_nota", QStringLiteral("nf.id_nota_fiscal")},
           }) +
           QStringLiteral("\n  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = :ID_NOTA");
}

// Card brand codes of the payment group, by the card transaction's upper-cased brand name; any
// other brand is 99. Both spellings of American Express are taken.
struct BandeiraCartao {
    // Brand name in capitals, since tx2PagamentoCartao() compares it with the trimmed, upper-cased
    // text of the transaction; a lower-case letter here would never match. It is pasted between
    // single quotes, so it must not contain one.
    const char* nome;
    // The two-character code written for the brand, kept as text so that the leading zero of '01'
    // survives.
    const char* codigo;
};
// Two names may share a code, as the two spellings under 03 do, but a name given twice would use
// its first code, because the CASE built from this table stops at the first match.
inline constexpr BandeiraCartao kBandeirasCartao[] = {
    {"VISA", "01"},        {"MASTERCARD", "02"}, {"AMEREICAN EXPRESS", "03"}, {"AMERICAN EXPRESS", "03"}, {"SOROCRED", "04"},
    {"DINERS CLUB", "05"}, {"ELO", "06"},        {"HIPERCARD", "07"},         {"AURA", "08"},             {"CABAL", "09"},
    {"ALELO", "10"},       {"BANES CARD", "11"}, {"CALCARD", "12"},           {"CREDZ", "13"},            {"DISCOVER", "14"},
    {"GOODCARD", "15"},    {"GREENCARD", "16"},  {"HIPER", "17"},             {"JCB", "18"},              {"MAIS", "19"},
    {"MAXVAN", "20"},      {"POLICARD", "21"},   {"REDECOMPRAS", "22"},       {"SODEXO", "23"},           {"VALECARD", "24"},
    {"VEROCHEQUE", "25"},  {"VR", "26"},         {"TICKET", "27"},
};

// Parameters ID_NOTA, ENVIOU_B25C, CNPJ_INTERMED, VIGENTE_110, VIGENTE_120: the payment group of a note
// whose order is charged by card ('CT'), from the order's latest authorised card transaction. The
// intermediary's own tags go in the YB group only.
inline QString tx2PagamentoCartao() {
    // Starts a CASE that compares the brand with each name in turn. The table is unrolled into the
    // SQL text, so the database needs no brand table and a new brand means one more line in
    // kBandeirasCartao.
    QString bandeira = QStringLiteral("CASE UPPER(TRIM(h.bandeira))");
    for (const BandeiraCartao& b : kBandeirasCartao)
        bandeira += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(b.nome), QLatin1String(b.codigo));
    // The ELSE also catches a null or blank brand, since null equals no WHEN value. A transaction
    // without a brand therefore goes out as 99 and not with an empty key.
    bandeira += QStringLiteral(" ELSE '99' END");
    // Without a stored code a card order is taken as '03', unlike tx2Pagamento(), where the
    // fallback is '99' or '90'. The description goes out only when the code is '99'.
    const QString forma = QStringLiteral("NVL(nf.tipo_pagamento_sefaz, '03')");
    // The subquery takes the highest transaction id among those with a non-blank authorisation
    // code, so a later refused attempt does not hide an approved one. An order with no authorised
    // transaction, or one not charged by 'CT', gives no row and thus no group. Before the 1.10
    // rules CNPJ_YA05 is the acquirer's for entries too; under them an exit takes the
    // intermediary's when the indicator was sent and the acquirer's otherwise, and an entry gets
    // null.
    return QStringLiteral("SELECT ") +
           tx2::campos({
               {"TPAG_YA02", forma},
               {"xPag_YA02a", QStringLiteral("CASE WHEN %1 = '99' AND :VIGENTE_120 = 1 THEN nf.descricao_pagamento END").arg(forma)},
               {"VPAG_YA03", tx2::d2(QStringLiteral("NVL(nf.valor_total, 0)"))},
               {"TPINTEGRA_YA04A", QStringLiteral("CASE WHEN nf.tipo_documento = 1 THEN '1' END")},
               {"CNPJ_YA05", QStringLiteral("CASE WHEN :VIGENTE_110 = 0 THEN ec.cnpj_credenciadora WHEN nf.tipo_documento = 1 THEN "
                                            "CASE WHEN :ENVIOU_B25C = 1 THEN :CNPJ_INTERMED ELSE ec.cnpj_credenciadora END END")},
               {"TBAND_YA06", bandeira},
               {"CAUT_YA07", QStringLiteral("TRIM(h.codigo_autorizacao)")},
               {"VTROCO_YA09", QStringLiteral("'0.00'")},
               {"id_historico", QStringLiteral("h.id_historico_transacao_cartao")},
           }) +
           QStringLiteral(
               "\n  FROM palun_nfe.nota_fiscal nf"
               "\n  JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"
               "\n  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
               "\n  JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = p.id_especie_cobranca"
               "\n  JOIN palun_ven.historico_transacao_cartao h ON h.sequencial_pedido = p.sequencial_pedido"
               "\n WHERE nf.id_nota_fiscal = :ID_NOTA AND ec.tipo = 'CT'"
               "\n   AND h.id_historico_transacao_cartao = (SELECT MAX(h2.id_historico_transacao_cartao)"
               "\n                                            FROM palun_ven.historico_transacao_cartao h2"
               "\n                                           WHERE h2.sequencial_pedido = p.sequencial_pedido"
               "\n                                             AND TRIM(h2.codigo_autorizacao) IS NOT NULL)"
               "\n ORDER BY ns.sequencial_nota_saida");
}

// Parameter ID_ITEM: the goods of an outgoing note's item exported indirectly (or in a batch), with
// the purchase invoice that brought them; none for layout 2.
inline QString tx2DetExportIndireta() {
    // Passes true to exportacaoIndireta(), in contrast to tx2RefExportacaoIndireta(): here the
    // export registration and quantity matter even when no purchase invoice is linked, and chNFe
    // is then null. The registration is trimmed and cut to twelve characters, and a missing
    // quantity is written as 0.0000.
    return QStringLiteral(
               "SELECT SUBSTR(TRIM(x.numero_registro_exportacao), 1, 12) nRE_I53, ne.chave_acesso_nfe chNFe_I54,"
               " TO_CHAR(NVL(x.quantidade_exportada, 0), 'FM9999999999990.0000') qExport_I55, x.id_item_nota_exportacao chave") +
           tx2::exportacaoIndireta(true) + QStringLiteral(" WHERE i.id_item_nota = :ID_ITEM") + tx2::exportacaoIndiretaCondicao() +
           QStringLiteral(" ORDER BY x.id_item_nota_exportacao");
}

// Parameter ID_ITEM: the drawback act of the order item behind the note's item.
inline QString tx2DrawBack() {
    // Goes from the invoice item to its order item. An order item without a number still returns a
    // row whose column is null, so the reader has to test the value and not merely whether a row
    // came back.
    return QStringLiteral(
        "SELECT TRIM(ip.numero_drawnback) numero_drawnback FROM palun_nfe.item_nota i"
        "  JOIN palun_ven.item_pedido ip ON ip.sequencial_item_pedido = i.sequencial_item_pedido"
        " WHERE i.id_item_nota = :ID_ITEM");
}

// Parameter ID_ITEM: the origin of the item's fuel.
inline QString tx2OrigemCombustivel() {
    // An item can have several origins, each with its share, and id_item_nota_origem_comb orders
    // them and serves as the row's key. A missing percentage is written as 0.0000.
    return QStringLiteral(
        "SELECT o.indicador_importacao indImport_LA19, o.codigo_uf_origem cUFOrig_LA20,"
        " TO_CHAR(NVL(o.percentual_origem, 0), 'FM9999999999990.0000') pOrig_LA21, o.id_item_nota_origem_comb chave"
        "  FROM palun_nfe.item_nota_origem_combustivel o"
        " WHERE o.id_item_nota = :ID_ITEM"
        " ORDER BY o.id_item_nota_origem_comb");
}

// Parameter ID_NOTA: the billing addresses of the addressee and of the note's carrier.
inline QString tx2Emails() {
    // The parte column tells the two sources apart, 'D' for the addressee and 'T' for the carrier.
    // ORDER BY uses positions because it applies to the union: addressee first, then by the
    // address's id. UNION ALL does not remove repeats, so an address stored for both parties comes
    // back twice, once under each letter.
    return QStringLiteral(
        "SELECT 'D' parte, em.email, em.id_entidade_email FROM palun_nfe.nota_fiscal nf"
        "  JOIN palun_ven.entidade_email em ON em.id_entidade = nf.id_entidade_dest AND em.tipo_mail = 'FA'"
        " WHERE nf.id_nota_fiscal = :ID_NOTA"
        " UNION ALL "
        "SELECT 'T' parte, em.email, em.id_entidade_email FROM palun_nfe.nota_fiscal nf"
        "  JOIN palun_ven.transportadora t ON t.sequencial_transportadora = nf.sequencial_transportadora"
        "  JOIN palun_ven.entidade_email em ON em.id_entidade = t.id_entidade AND em.tipo_mail = 'FA'"
        " WHERE nf.id_nota_fiscal = :ID_NOTA"
        " ORDER BY 1, 3");
}

// ---- the CT-e tabs ----

// Columns of the CT-e lists over palun_fis.cte c, its company e, its category cat and addressee d.
inline const QString kColunasCTe = QStringLiteral(
    "CASE WHEN c.situacao IN ('P', 'D') AND COALESCE(c.documento_manual, 0) = 0 THEN 1 ELSE 0 END sel, "
    "c.id_cte, c.codigo_empresa, '57' modelo, c.especie, c.serie, c.numero_documento, c.situacao, "
    "SUBSTR(palun_nfe.descricao_situacao(c.situacao), 1, 100) situacao_nota, c.forma_emissao, "
    "SUBSTR(palun_nfe.descricao_forma_emissao(c.forma_emissao), 1, 100) modo, cat.descricao categoria, "
    "c.destinatario_id_entidade, d.nome destinatario, c.data_emissao, c.valor_total_carga, "
    "COALESCE(c.valor_prestacao_servico_total, 0) valor_prestacao_servico_total, "
    "COALESCE(c.valor_prestacao_servico_total, 0) valor_prest_servico_total, c.usuario_criacao, "
    "palun.so_numero(e.cgc) cnpj, c.chave_acesso, c.id_cte_viagem, COALESCE(c.documento_manual, 0) documento_manual, "
    "COALESCE(c.fechado, 0) fechado");

// Defines the aliases c, e, cat and d that kColunasCTe needs, so the two constants belong
// together. Category and addressee are left joined and a CT-e without them keeps its row. The text
// begins with blanks and ends without one, so what follows must start with a blank.
inline const QString kFromCTe = QStringLiteral(
    "  FROM palun_fis.cte c"
    "  JOIN palun_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
    "  LEFT JOIN palun_fis.categoria_cte cat ON cat.id_categoria_cte = c.id_categoria_cte"
    "  LEFT JOIN palun_ven.entidade d ON d.id_entidade = c.destinatario_id_entidade");

// The CT-e listed under key 15.
inline QStringList cte() {
    // Shows the pattern of the CT-e lists: shared columns, shared joins, then a filter and an
    // order of its own. The ids must be in clausula_in under key 15 before the query opens; with
    // none there the list is empty.
    return {QStringLiteral("SELECT ") + kColunasCTe, kFromCTe,
            QStringLiteral(" WHERE c.id_cte IN (SELECT numero FROM palun.clausula_in WHERE chave = 15)"),
            QStringLiteral(" ORDER BY c.serie, c.numero_documento")};
}

// The CT-e of the trips listed under key 14.
inline QStringList viagem() {
    // Here key 14 holds trip ids, while romaneio() reads loading-list ids under the same number.
    // The rows under the key must therefore be replaced between the two queries, or ids of one
    // kind would be taken for the other. A CT-e without a trip does not appear.
    return {QStringLiteral("SELECT ") + kColunasCTe, kFromCTe,
            QStringLiteral(" WHERE c.id_cte_viagem IN (SELECT numero FROM palun.clausula_in WHERE chave = 14)"),
            QStringLiteral(" ORDER BY c.id_cte_viagem, c.serie, c.numero_documento")};
}

// The trip orders of the outgoing invoices of loading list :sequencial_romaneio.
inline const QString kPedidosViagemRomaneio = QStringLiteral(
    "SELECT vp.id_cte_viagem_pedido FROM palun_fis.cte_viagem_pedido vp"
    "  JOIN palun_mat.nota_saida ns ON ns.sequencial_pedido = vp.sequencial_pedido"
    "  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
    " WHERE p.sequencial_romaneio = :sequencial_romaneio");

// The CT-e of the loading list's trip orders, with the first cargo-insurance registration of the
// insurer's responsibility (4) and its situation.
inline QStringList viagemCteNfe() {
    // A CT-e can have several insurance rows, so the join takes the lowest id among those of
    // responsibility 4 and the CT-e stays on one line. With no such row both extra columns are
    // null, and DECODE also gives null for a situation other than 'A', 'P' or 'C'. The subquery
    // constant brings its own bind, :sequencial_romaneio, which has to be set although it is not
    // visible in these lines.
    return {QStringLiteral("SELECT ") + kColunasCTe + QStringLiteral(","),
            QStringLiteral("       s.numero_averbacao,"),
            QStringLiteral("       DECODE(s.situacao_averbacao, 'A', 'Aut', 'P', 'Proc', 'C', 'Canc') situacao_averbacao"),
            kFromCTe,
            QStringLiteral("  LEFT JOIN palun_fis.cte_seguro s ON s.id_cte_seguro ="),
            QStringLiteral("       (SELECT MIN(s2.id_cte_seguro) FROM palun_fis.cte_seguro s2 WHERE s2.id_cte = c.id_cte AND s2.responsavel_seguro = 4)"),
            QStringLiteral(" WHERE c.id_cte_viagem_pedido IN (") + kPedidosViagemRomaneio + QStringLiteral(")"),
            QStringLiteral(" ORDER BY c.id_cte_viagem, c.serie, c.numero_documento")};
}

// The trips of those CT-e.
inline QStringList verificaFatNFeCTe() {
    // Works on the same set of CT-e as viewed by viagemCteNfe(), through the same subquery, so the
    // trips agree with that list. DISTINCT folds the CT-e of a trip into one row, and a CT-e not
    // yet in a trip is skipped instead of giving a null.
    return {QStringLiteral("SELECT DISTINCT c.id_cte_viagem FROM palun_fis.cte c"),
            QStringLiteral(" WHERE c.id_cte_viagem IS NOT NULL AND c.id_cte_viagem_pedido IN (") + kPedidosViagemRomaneio + QStringLiteral(")"),
            QStringLiteral(" ORDER BY c.id_cte_viagem")};
}

// The NF-e of a CT-e's trip order: the order's outgoing invoice and its note.
inline QStringList buscaNotaPorCTe() {
    // A CT-e reaches its invoices through the trip order, not through its own id_nota_fiscal. An
    // order shipped with several exit notes gives a row for each, and a CT-e without a trip order
    // gives none.
    return {QStringLiteral("SELECT nf.numero_documento, nf.situacao FROM palun_fis.cte c"),
            QStringLiteral("  JOIN palun_fis.cte_viagem_pedido vp ON vp.id_cte_viagem_pedido = c.id_cte_viagem_pedido"),
            QStringLiteral("  JOIN palun_mat.nota_saida ns ON ns.sequencial_pedido = vp.sequencial_pedido"),
            QStringLiteral("  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal"),
            QStringLiteral(" WHERE c.id_cte = :id_cte ORDER BY nf.numero_documento")};
}

// The CT-e under key 1, with the five parties and the taker by role.
// The notes row of one document by the parameter its caller sets (the others left empty): its
// type and its notes column.
inline QStringList observacoes() {
    // One bind is set and the rest stay null; a comparison with null is not true, so the other
    // branches return nothing. :id_nota_fiscal serves entry and exit notes together, and the tipo
    // column says which table answered, so that an edited text can be written back to the right
    // place. The column names come from the first SELECT, so the order of the three columns must
    // be the same in all four.
    return {
        QStringLiteral("SELECT 'ne' tipo, ne.id_nota_fiscal id_documento, ne.observacoes_adicionais observacoes FROM palun_mat.nota_entrada ne"),
        QStringLiteral(" WHERE ne.id_nota_fiscal = :id_nota_fiscal"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 'ns', ns.id_nota_fiscal, ns.observacoes_corpo FROM palun_mat.nota_saida ns WHERE ns.id_nota_fiscal = :id_nota_fiscal"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 'ct', c.id_cte, c.observacoes_gerais FROM palun_fis.cte c WHERE c.id_cte = :id_cte"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 'mdf', m.id_mdfe, m.informacao_complementar FROM palun_fis.mdfe m WHERE m.id_mdfe = :id_mdfe"),
    };
}

// Reads the CT-e rows selected on the tab, whose ids are under key 1, with the names of the
// parties around them. The parties, the category and the freight letter are left joined, since a
// CT-e may lack any of them.
inline QStringList cteSelecionado() {
    // id_entidade_email resolves the taker from its role: 0 sender, 1 shipper, 2 receiver, 3
    // addressee, 4 the separate taker; with role 3 it is the addressee's id, and an unknown role
    // gives null. impressa is 1 when the last freight letter has an emission row, and 0 also when
    // there is no letter. linha_digitavel is a typed null, cast to text so that the column has a
    // length and a string type in the result.
    return {
        QStringLiteral("SELECT c.id_cte, c.serie, c.especie, c.numero_documento, c.situacao, c.chave_acesso, c.codigo_empresa,"),
        QStringLiteral("       SUBSTR(palun_nfe.descricao_situacao(c.situacao), 1, 100) situacao_nota,"),
        QStringLiteral("       SUBSTR(palun_nfe.descricao_forma_emissao(c.forma_emissao), 1, 100) modo, c.forma_emissao,"),
        QStringLiteral("       c.tomador_papel, COALESCE(c.fechado, 0) fechado, c.versao_modal,"),
        QStringLiteral("       c.remetente_id_entidade, rem.nome remetente_razao_social, c.expedidor_id_entidade, exp.nome expedidor_razao_social,"),
        QStringLiteral("       c.recebedor_id_entidade, rec.nome recebedor_razao_social, c.destinatario_id_entidade, dst.nome destinatario_razao_social,"),
        QStringLiteral("       c.tomador_id_entidade, tom.nome tomador_razao_social,"),
        QStringLiteral("       CASE c.tomador_papel WHEN 0 THEN c.remetente_id_entidade WHEN 1 THEN c.expedidor_id_entidade"),
        QStringLiteral("            WHEN 2 THEN c.recebedor_id_entidade WHEN 3 THEN c.destinatario_id_entidade"),
        QStringLiteral("            WHEN 4 THEN c.tomador_id_entidade END id_entidade_email,"),
        QStringLiteral("       e.razao_social nome_empresa, e.cidade || ' - ' || e.uf cidade, c.id_nota_fiscal,"),
        QStringLiteral("       cf.sequencial_carta_frete,"),
        QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM palun_fis.cte_carta_frete_emissao ce"),
        QStringLiteral("                          WHERE ce.sequencial_carta_frete = cf.sequencial_carta_frete) THEN 1 ELSE 0 END impressa,"),
        QStringLiteral("       COALESCE(c.documento_manual, 0) documento_manual, CAST(NULL AS VARCHAR2(60)) linha_digitavel,"),
        QStringLiteral("       COALESCE(c.cte_importado_terceiro, 0) cte_importado_terceiro,"),
        QStringLiteral("       COALESCE(cat.documento_emitido_fora_sistema, 0) documento_emitido_fora_sistema"),
        QStringLiteral("  FROM palun_fis.cte c"),
        QStringLiteral("  JOIN palun_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"),
        // One row per CT-e: of several freight letters, the last one.
        QStringLiteral("  LEFT JOIN (SELECT id_cte, MAX(sequencial_carta_frete) sequencial_carta_frete"),
        QStringLiteral("               FROM palun_fis.cte_carta_frete GROUP BY id_cte) cf ON cf.id_cte = c.id_cte"),
        QStringLiteral("  LEFT JOIN palun_fis.categoria_cte cat ON cat.id_categoria_cte = c.id_categoria_cte"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade rem ON rem.id_entidade = c.remetente_id_entidade"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade exp ON exp.id_entidade = c.expedidor_id_entidade"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade rec ON rec.id_entidade = c.recebedor_id_entidade"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade dst ON dst.id_entidade = c.destinatario_id_entidade"),
        QStringLiteral("  LEFT JOIN palun_ven.entidade tom ON tom.id_entidade = c.tomador_id_entidade"),
        QStringLiteral(" WHERE c.id_cte IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral(" ORDER BY c.serie, c.numero_documento"),
    };
}

// ---- the CT-e TX2 groups ----

// Parameters ID_CTE, HASHCSRT: the header keys; the layout (4.00, 3.00 or the oldest) by the
// CT-e's versao_modal.
inline QString tx2CabecalhoCTe() {
    // NVL(versao_modal, ' ') makes a missing version count as the oldest layout, written as 2.00;
    // that test gates the fields the newer layouts dropped. Each ICMS situation has its own keys:
    // '00', '20', '40' to '51' and '60', and '90' splits by whether the trip starts in the
    // issuer's state. With icms_simples_nacional 1 none of those is filled and indSN is 1.
    // indIEToma looks at the party in the taker's role: 9 for a non-contributor, 2 for 'ISENTO',
    // else 1. Cargo fields need CT-e type 0 or 3.
    return QStringLiteral(
        "SELECT "
        "CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN '2.00' ELSE v.versao_modal END versao_2,"
        "       'CTe' || v.chave_acesso id_3,"
        "       v.emitente_uf_codigo_ibge cUF_5,"
        "       LPAD(v.cct, 8, '0') cCT_6,"
        "       v.cfop CFOP_7,"
        "       v.cfop_descricao natOp_8,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN v.forma_pagamento END forpag_9,"
        "       v.modelo_documento_fiscal mod_10,"
        "       v.serie serie_11,"
        "       v.numero_documento nCT_12,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN v.data_emissao_formatada ELSE v.data_emissao_formatada || v.fuso_horario END dhEmi_13,"
        "       v.tipo_impressao tpImp_14,"
        "       v.forma_emissao tpEmis_15,"
        "       v.chave_acesso_dv cDV_16,"
        "       v.tipo_ambiente tpAmb_17,"
        "       v.tipo_cte tpCTE_18,"
        "       CASE WHEN v.versao_modal = '3.00' AND v.tipo_cte = 1 THEN v.chave_acesso_complemento END chCTE_1414,"
        "       v.processo_emissao_cte procEmi_19,"
        "       v.processo_emissao_cte_versao verProc_20,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN v.chave_acesso_referenciado END RefCTE_21,"
        "       v.emitente_cidade_codigo_ibge cMunEnv_672,"
        "       v.emitente_cidade xMunEnv_673,"
        "       v.emitente_uf UFEnv_674,"
        "       v.modal modal_25,"
        "       v.tipo_servico tpServ_26,"
        "       v.cidade_ini_cmun cMunIni_27,"
        "       v.cidade_ini_xmun xMunIni_28,"
        "       v.cidade_ini_uf UFini_29,"
        "       v.cidade_fim_cmun cMunFim_30,"
        "       v.cidade_fim_xmun xMunFim_31,"
        "       v.cidade_fim_uf UFFim_32,"
        "       v.retira retira_33,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN NULL ELSE CASE v.tomador_papel WHEN 0 THEN CASE WHEN v.rem_naocontribuinte_icms = 1 THEN 9 WHEN v.rem_naocontribuinte_icms = 0 THEN CASE WHEN TRIM(v.remetente_inscricao_estadual) = 'ISENTO' THEN 2 ELSE 1 END END WHEN 1 THEN CASE WHEN v.exp_naocontribuinte_icms = 1 THEN 9 WHEN v.exp_naocontribuinte_icms = 0 THEN CASE WHEN TRIM(v.expedidor_inscricao_estadual) = 'ISENTO' THEN 2 ELSE 1 END END WHEN 2 THEN CASE WHEN v.rec_naocontribuinte_icms = 1 THEN 9 WHEN v.rec_naocontribuinte_icms = 0 THEN CASE WHEN TRIM(v.recebedor_inscricao_estadual) = 'ISENTO' THEN 2 ELSE 1 END END WHEN 3 THEN CASE WHEN v.dest_naocontribuinte_icms = 1 THEN 9 WHEN v.dest_naocontribuinte_icms = 0 THEN CASE WHEN TRIM(v.destinatario_inscri_estadual) = 'ISENTO' THEN 2 ELSE 1 END END WHEN 4 THEN CASE WHEN v.tom_naocontribuinte_icms = 1 THEN 9 WHEN v.tom_naocontribuinte_icms = 0 THEN CASE WHEN TRIM(v.tomador_inscricao_estadual) = 'ISENTO' THEN 2 ELSE 1 END END END END indIEToma_1406,"
        "       CASE WHEN v.tomador_papel IN (0, 1, 2, 3) THEN v.tomador_papel END toma_36,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_papel END toma_38,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_cnpj END cnpj_39,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_cpf END cpf_40,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_inscricao_estadual END IE_41,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_razao_social END xNome_42,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_nome_fantasia END xFant_43,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_telefone END fone_44,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_logradouro END xlgr_46,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_numero END nro_47,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_complemento END xcpl_48,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_bairro END xBairro_49,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_cidade_codigo_ibge END cMun_50,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_cidade END xMun_51,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_cep END cep_52,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_uf END uf_53,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_pais_codigo_ibge END cPais_54,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_pais END xPais_55,"
        "       CASE WHEN v.tomador_papel = 4 THEN v.tomador_email END Email_601,"
        "       CASE WHEN v.contingencia_data IS NOT NULL THEN TO_CHAR(v.contingencia_data, 'YYYY-MM-DD') || 'T' || TO_CHAR(v.contingencia_data, 'HH24:MI:SS') || v.fuso_horario END dhCont_602,"
        "       v.contingencia_justificativa xJust_603,"
        "       v.observacoes_gerais xObs_87,"
        "       v.emitente_cnpj cnpj_95,"
        "       v.emitente_inscricao_estadual ie_96,"
        "       CASE WHEN NVL(v.versao_modal, ' ') <> '4.00' AND NVL(v.tipo_ambiente, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' WHEN v.tipo_ambiente = 1 THEN v.emitente_razao_social ELSE v.remetente_razao_social END xNome_97,"
        "       v.emitente_nome_fantasia xFant_98,"
        "       v.emitente_logradouro xLgr_100,"
        "       v.emitente_numero nro_101,"
        "       v.emitente_complemento xCpl_102,"
        "       v.emitente_bairro xBairro_103,"
        "       v.emitente_cidade_codigo_ibge cMun_104,"
        "       v.emitente_cidade xMun_105,"
        "       v.emitente_cep cep_106,"
        "       v.emitente_uf uf_107,"
        "       v.emitente_fone fone_110,"
        "       CASE WHEN v.versao_modal = '4.00' THEN v.regime_tributario END CRT_1573,"
        "       v.remetente_cnpj cnpj_112,"
        "       v.remetente_cpf cpf_113,"
        "       v.remetente_inscricao_estadual ie_114,"
        "       CASE WHEN NVL(v.versao_modal, ' ') <> '4.00' AND NVL(v.tipo_ambiente, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE v.remetente_razao_social END xNome_115,"
        "       v.remetente_nome_fantasia xFant_116,"
        "       v.remetente_fone fone_117,"
        "       v.remetente_logradouro xLgr_119,"
        "       v.remetente_numero nro_120,"
        "       v.remetente_complemento xCpl_121,"
        "       v.remetente_bairro xBairro_122,"
        "       v.remetente_cidade_codigo_ibge cMun_123,"
        "       v.remetente_cidade xMun_124,"
        "       v.remetente_cep cep_125,"
        "       v.remetente_uf uf_126,"
        "       v.remetente_pais_codigo_ibge cPais_127,"
        "       v.remetente_pais xPais_128,"
        "       v.remetente_email email_604,"
        "       v.expedidor_cnpj cnpj_165,"
        "       v.expedidor_cpf cpf_166,"
        "       v.expedidor_inscricao_estadual ie_167,"
        "       CASE WHEN v.expedidor_cnpj IS NULL AND v.expedidor_cpf IS NULL THEN NULL WHEN NVL(v.versao_modal, ' ') <> '4.00' AND NVL(v.tipo_ambiente, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' WHEN v.tipo_ambiente = 1 THEN v.expedidor_razao_social ELSE v.remetente_razao_social END xNome_168,"
        "       v.expedidor_fone fone_169,"
        "       v.expedidor_endereco xLgr_171,"
        "       v.expedidor_numero nro_172,"
        "       v.expedidor_complemento xCpl_173,"
        "       v.expedidor_bairro xBairro_174,"
        "       v.expedidor_cidade_codigo_ibge cMun_175,"
        "       v.expedidor_cidade xMun_176,"
        "       v.expedidor_cep CEP_177,"
        "       v.expedidor_uf UF_178,"
        "       v.expedidor_pais_codigo_ibge cpais_179,"
        "       v.expedidor_pais xPais_180,"
        "       v.recebedor_cnpj cnpj_182,"
        "       v.recebedor_cpf cpf_183,"
        "       v.recebedor_inscricao_estadual ie_184,"
        "       CASE WHEN v.recebedor_cnpj IS NULL AND v.recebedor_cpf IS NULL THEN NULL WHEN NVL(v.versao_modal, ' ') <> '4.00' AND NVL(v.tipo_ambiente, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' WHEN v.tipo_ambiente = 1 THEN v.recebedor_razao_social ELSE v.remetente_razao_social END xNome_185,"
        "       v.recebedor_fone fone_186,"
        "       v.recebedor_endereco xLgr_188,"
        "       v.recebedor_numero nro_189,"
        "       v.recebedor_complemento xCpl_190,"
        "       v.recebedor_bairro xBairro_191,"
        "       v.recebedor_cidade_codigo_ibge cMun_192,"
        "       v.recebedor_cidade xMun_193,"
        "       v.recebedor_cep CEP_194,"
        "       v.recebedor_uf UF_195,"
        "       v.recebedor_pais_codigo_ibge cpais_196,"
        "       v.recebedor_pais xPais_197,"
        "       v.destinatario_cnpj cnpj_199,"
        "       v.destinatario_cpf cpf_200,"
        "       v.destinatario_inscri_estadual ie_201,"
        "       CASE WHEN NVL(v.versao_modal, ' ') <> '4.00' AND NVL(v.tipo_ambiente, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' WHEN v.tipo_ambiente = 1 THEN v.destinatario_razao_social ELSE v.remetente_razao_social END xNome_202,"
        "       v.destinatario_fone fone_203,"
        "       v.destinatario_isuf isuf_204,"
        "       v.destinatario_logradouro xLgr_206,"
        "       v.destinatario_numero nro_207,"
        "       v.destinatario_complemento xCpl_208,"
        "       v.destinatario_bairro xBairro_209,"
        "       v.destinatario_cidade_cod_ibge cMun_210,"
        "       v.destinatario_cidade xMun_211,"
        "       v.destinatario_cep cep_212,"
        "       v.destinatario_uf uf_213,"
        "       v.destinatario_pais_codigo_ibge cPais_214,"
        "       v.destinatario_pais xPais_215,"
        "       v.destinatario_email email_608,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_cnpj END cnpj_217,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_razao_social END xNome_219,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_endereco END xLgr_220,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_numero END nro_221,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_bairro END xBairro_223,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_cidade_cod_ibge END cMun_224,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_cidade END xMun_225,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.retirada_diferente = 1 THEN v.retirada_uf END uf_226,"
        "       TO_CHAR(v.valor_prestacao_servico_total, 'FM9999999999990.00') vTPrest_228,"
        "       TO_CHAR(v.valor_prestacao_serv_receber, 'FM9999999999990.00') vRec_229,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '00' THEN v.icms_cst END cst_609,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '00' THEN TO_CHAR(v.icms_base_calculo, 'FM9999999999990.00') END vBC_610,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '00' THEN TO_CHAR(v.icms_aliquota, 'FM9999999999990.00') END pICMS_611,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '00' THEN TO_CHAR(v.icms_valor, 'FM9999999999990.00') END vICMS_612,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '20' THEN v.icms_cst END cst_613,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '20' THEN TO_CHAR(v.icms_aliquota_reducao, 'FM9999999999990.00') END pRedBC_614,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '20' THEN TO_CHAR(v.icms_base_calculo, 'FM9999999999990.00') END vBC_615,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '20' THEN TO_CHAR(v.icms_aliquota, 'FM9999999999990.00') END pICMS_616,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '20' THEN TO_CHAR(v.icms_valor, 'FM9999999999990.00') END vICMS_617,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '20' AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN TO_CHAR(v.valor_desoneracao_icms, 'FM9999999999990.00') END vICMSDeson_522,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '20' AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN v.codigo_beneficio_icms END cBenef_523,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst IN ('40', '41', '51') THEN v.icms_cst END cst_618,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst IN ('40', '41', '51', '45') AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN TO_CHAR(v.valor_desoneracao_icms, 'FM9999999999990.00') END vICMSDeson_524,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst IN ('40', '41', '51', '45') AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN v.codigo_beneficio_icms END cBenef_525,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '60' THEN v.icms_cst END cst_619,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '60' THEN TO_CHAR(v.icms_base_calculo, 'FM9999999999990.00') END vBCSTRet_620,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '60' THEN TO_CHAR(v.icms_valor, 'FM9999999999990.00') END vICMSSTRet_621,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '60' THEN TO_CHAR(v.icms_aliquota, 'FM9999999999990.00') END pICMSSTRet_622,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '60' AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN TO_CHAR(v.valor_desoneracao_icms, 'FM9999999999990.00') END vICMSDeson_526,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '60' AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN v.codigo_beneficio_icms END cBenef_527,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND v.cidade_ini_uf = v.emitente_uf THEN v.icms_cst END cst_624,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND v.cidade_ini_uf = v.emitente_uf THEN TO_CHAR(v.icms_aliquota_reducao, 'FM9999999999990.00') END pRedBC_625,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND v.cidade_ini_uf = v.emitente_uf THEN TO_CHAR(v.icms_base_calculo, 'FM9999999999990.00') END vBC_626,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND v.cidade_ini_uf = v.emitente_uf THEN TO_CHAR(v.icms_aliquota, 'FM9999999999990.00') END pICMS_627,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND v.cidade_ini_uf = v.emitente_uf THEN TO_CHAR(v.icms_valor, 'FM9999999999990.00') END vICMS_628,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND v.cidade_ini_uf = v.emitente_uf AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN TO_CHAR(v.valor_desoneracao_icms, 'FM9999999999990.00') END vICMSDeson_528,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND v.cidade_ini_uf = v.emitente_uf AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN v.codigo_beneficio_icms END cBenef_529,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND NVL(v.cidade_ini_uf, ' ') <> NVL(v.emitente_uf, ' ') THEN v.icms_cst END cst_630,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND NVL(v.cidade_ini_uf, ' ') <> NVL(v.emitente_uf, ' ') THEN TO_CHAR(v.icms_aliquota_reducao, 'FM9999999999990.00') END pRedBCOutraUF_631,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND NVL(v.cidade_ini_uf, ' ') <> NVL(v.emitente_uf, ' ') THEN TO_CHAR(v.icms_base_calculo, 'FM9999999999990.00') END vBCOutraUF_632,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND NVL(v.cidade_ini_uf, ' ') <> NVL(v.emitente_uf, ' ') THEN TO_CHAR(v.icms_aliquota, 'FM9999999999990.00') END pICMSOutraUF_633,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND NVL(v.cidade_ini_uf, ' ') <> NVL(v.emitente_uf, ' ') THEN TO_CHAR(v.icms_valor, 'FM9999999999990.00') END vICMSOutraUF_634,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND NVL(v.cidade_ini_uf, ' ') <> NVL(v.emitente_uf, ' ') AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN TO_CHAR(v.valor_desoneracao_icms, 'FM9999999999990.00') END vICMSDeson_530,"
        "       CASE WHEN NVL(v.icms_simples_nacional, 0) <> 1 AND v.icms_cst = '90' AND NVL(v.cidade_ini_uf, ' ') <> NVL(v.emitente_uf, ' ') AND NOT (NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00')) THEN v.codigo_beneficio_icms END cBenef_531,"
        "       CASE WHEN v.icms_simples_nacional = 1 THEN 1 END indSN_635,"
        "       v.observacoes_fisco infAdFisco_267,"
        "       CASE WHEN v.tipo_cte IN (0, 3) THEN TO_CHAR(v.valor_total_carga, 'FM9999999999990.00') END vCarga_671,"
        "       CASE WHEN v.tipo_cte IN (0, 3) THEN v.produto_predominante END proPred_271,"
        "       CASE WHEN v.tipo_cte IN (0, 3) THEN v.versao_modal END versaoModal_636,"
        "       CASE WHEN v.tipo_cte IN (0, 3) THEN v.numero_documento END nfat_637,"
        "       CASE WHEN v.tipo_cte IN (0, 3) THEN TO_CHAR(v.valor_prestacao_servico_total, 'FM9999999999990.00') END vOrig_638,"
        "       CAST(NULL AS VARCHAR2(20)) vDesc_639,"
        "       CASE WHEN v.tipo_cte IN (0, 3) THEN TO_CHAR(v.valor_prestacao_servico_total, 'FM9999999999990.00') END vLiq_640,"
        "       CASE WHEN v.tipo_cte = 3 THEN v.ctesub_ch_acesso_cte_original END chcte_452,"
        "       CASE WHEN v.versao_modal = '4.00' AND v.tipo_cte = 3 AND (NVL(sub.tomador_papel, 0) <> NVL(v.tomador_papel, 0) OR NVL(sub.tomador_id_entidade, 0) <> NVL(v.tomador_id_entidade, 0)) THEN 1 END indAlteraToma_1412,"
        "       CASE WHEN v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_chv_nfe_emitido_tomador = 1 THEN v.ctesub_ch_acesso_nfe END refNFe_454,"
        "       CASE WHEN NVL(v.versao_modal, ' ') <> '4.00' AND v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_chv_cte_emitido_tomador = 1 THEN v.ctesub_ch_acesso_cte END refCTe_463,"
        "       CASE WHEN v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_cnpj END cnpj_456,"
        "       CASE WHEN v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_modelo_documento END mod_457,"
        "       CASE WHEN v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_serie END serie_458,"
        "       CASE WHEN v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_numero_documento END nro_460,"
        "       CASE WHEN v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_inf_nfe_cte_tomador = 1 THEN TO_CHAR(v.ctesub_valor_documento, 'FM9999999999990.00') END valor_461,"
        "       CASE WHEN v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AND v.ctesub_inf_nfe_cte_tomador = 1 THEN TO_CHAR(v.ctesub_data_emissao, 'YYYY-MM-DD') END dEmi_462,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.tipo_cte = 3 AND v.ctesub_tomador_icms = 0 THEN v.ctesub_ch_acesso_anulacao END refCTeAnu_465,"
        "       CASE WHEN NVL(v.versao_modal, ' ') <> '4.00' AND v.tipo_cte = 2 THEN v.cteanu_ch_acesso_anulada END chCTe_509,"
        "       CASE WHEN NVL(v.versao_modal, ' ') <> '4.00' AND v.tipo_cte = 2 THEN TO_CHAR(v.cteanu_data_declara_nao_icms, 'YYYY-MM-DD') END dEmi_510,"
        "       CASE WHEN v.tipo_cte IN (0, 3) THEN v.mrodo_rntrc END rntrc_305,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.tipo_cte IN (0, 3) THEN TO_CHAR(v.mrodo_data_previsao_entrega, 'YYYY-MM-DD') END dPrev_306,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') AND v.tipo_cte IN (0, 3) THEN v.mrodo_lotacao END lota_307,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN v.registro_ciot END CIOT_1001,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN v.mrodo_motorista_nome END xNome_354,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN v.mrodo_cpf END cpf_355,"
        "       CASE WHEN NVL(v.versao_modal, ' ') NOT IN ('3.00', '4.00') THEN v.chave_acesso_complemento END chave_467,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 THEN TO_CHAR(v.difa_base_calc_uf_destino, 'FM9999999999990.00') END vBCUFFim_676,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 THEN TO_CHAR(v.difa_aliquota_uf_destino, 'FM9999999999990.00') END pICMSUFFim_677,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 THEN TO_CHAR(v.difa_aliquota_interestadual, 'FM9999999999990.00') END pICMSInter_678,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 AND NVL(v.versao_modal, ' ') <> '4.00' THEN TO_CHAR(v.difa_percentual_partilha, 'FM9999999999990.00') END pICMSInterPart_679,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 THEN TO_CHAR(v.difa_valor_icms_uf_destino, 'FM9999999999990.00') END vICMSUFFim_680,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 THEN TO_CHAR(v.difa_valor_icms_uf_inicio, 'FM9999999999990.00') END vICMSUFIni_681,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 THEN TO_CHAR(v.difa_percentual_combate_pobre, 'FM9999999999990.00') END pFCPUFFim_682,"
        "       CASE WHEN NVL(v.difa_aliquota_uf_destino, 0) > 0 THEN TO_CHAR(v.difa_valor_combate_pobreza, 'FM9999999999990.00') END vFCPUFFim_683,"
        "       p.cnpj_resp_tecnico CNPJ_471,"
        "       p.nome_resp_tecnico xContato_472,"
        "       p.email_resp_tecnico email_473,"
        "       p.fone_resp_tecnico fone_474,"
        "       CASE WHEN NVL(p.envia_hash_resp_tecnico, 0) = 1 THEN p.id_csrt_resp_tecnico END idCSRT_475,"
        "       CASE WHEN NVL(p.envia_hash_resp_tecnico, 0) = 1 THEN :HASHCSRT END hashCSRT_476,"
        "       v.id_cte id_cte"
        "  FROM palun_fis.v_cte v"
        "  JOIN palun_nfe.parametros p ON p.codigo_empresa = v.codigo_empresa"
        "  LEFT JOIN palun_fis.cte sub ON sub.id_cte = v.id_cte_substituido"
        " WHERE v.id_cte = :ID_CTE");
}

// Parameter ID_CTE: the documents carried (models 1, 4, 55); a row of model 55 leaves mod_605 null.
inline QString tx2CTeDocumentos() {
    // Any carried document that is not an electronic invoice. It is a single comparison, so
    // further conditions can be appended with AND as the pickup columns do.
    const QString nf = QStringLiteral("d.modelo_documento <> 55");
    // The separate pickup address belongs to the oldest layout alone, and only when the document
    // is marked as collected elsewhere. NVL lets a CT-e with no version pass as that layout.
    const QString ret = QStringLiteral("NVL(c.versao_modal, ' ') NOT IN ('3.00', '4.00') AND d.retirada_diferente = 1");
    using namespace tx2;
    // Each row fills one of two groups: key and PIN for model 55, or the paper note's fields for
    // models 1 and 4, whose model is padded to '01' and '04'. The WHERE leaves out CT-e of types 1
    // and 2 and services 3 and 4, so for those the query returns nothing even if documents are
    // stored.
    return QStringLiteral("SELECT ") +
           campos({{"chave_156", quando(QStringLiteral("d.modelo_documento = 55"), QStringLiteral("d.nfe_chave_acesso"))},
                   {"pin_157", quando(QStringLiteral("d.modelo_documento = 55"), QStringLiteral("d.nfe_pin"))},
                   {"mod_605", quando(nf, QStringLiteral("LPAD(d.modelo_documento, 2, '0')"))},
                   {"serie_132", quando(nf, QStringLiteral("d.serie"))},
                   {"nDoc_133", quando(nf, QStringLiteral("d.numero"))},
                   {"dEmi_134", quando(nf, QStringLiteral("TO_CHAR(d.data_emissao, 'YYYY-MM-DD')"))},
                   {"vBC_135", quando(nf, d2(QStringLiteral("d.base_calculo_icms")))},
                   {"vICMS_136", quando(nf, d2(QStringLiteral("d.valor_icms")))},
                   {"vBCST_137", quando(nf, d2(QStringLiteral("d.base_calculo_icms_st")))},
                   {"vST_138", quando(nf, d2(QStringLiteral("d.valor_icms_st")))},
                   {"vProd_139", quando(nf, d2(QStringLiteral("d.valor_produtos")))},
                   {"vNF_140", quando(nf, d2(QStringLiteral("d.valor_total")))},
                   {"nCFOP_141", quando(nf, QStringLiteral("d.codigo_natureza_operacao"))},
                   {"cnpj_145", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_cnpj"))},
                   {"xNome_147", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_razao_social"))},
                   {"xLgr_148", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_endereco"))},
                   {"nro_149", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_numero"))},
                   {"xBairro_151", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_bairro"))},
                   {"cMun_152", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_cidade_cod_ibge"))},
                   {"xMun_153", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_cidade"))},
                   {"uf_154", quando(nf + QStringLiteral(" AND ") + ret, QStringLiteral("d.retirada_uf"))},
                   {"id_cte_documento", QStringLiteral("d.id_cte_documento")}}) +
           QStringLiteral(
               "  FROM palun_fis.cte_documento d JOIN palun_fis.cte c ON c.id_cte = d.id_cte"
               " WHERE d.id_cte = :ID_CTE AND d.modelo_documento IN (1, 4, 55) AND c.tipo_cte NOT IN (1, 2) AND c.tipo_servico NOT IN (3, 4)"
               " ORDER BY d.id_cte_documento");
}

// Parameter ID_CTE: the other documents carried (models 0, 10, 99).
inline QString tx2CTeOutros() {
    // The model is padded to two digits, so 0 becomes '00', and 99 gets the description 'Outros'
    // while the others have none. The type filter differs from that of tx2CTeDocumentos(): only
    // type 1 is left out here, type 2 is not.
    return QStringLiteral(
        "SELECT LPAD(d.modelo_documento, 2, '0') tpDoc_159, CASE WHEN d.modelo_documento = 99 THEN 'Outros' END descOutros_160,"
        "       d.numero nDoc_161, TO_CHAR(d.data_emissao, 'YYYY-MM-DD') dEmi_162, TO_CHAR(d.valor_total, 'FM9999999999990.00') vDocFisc_163,"
        "       TO_CHAR(d.data_previsao_entrega, 'YYYY-MM-DD') dPrev_801, d.id_cte_documento"
        "  FROM palun_fis.cte_documento d JOIN palun_fis.cte c ON c.id_cte = d.id_cte"
        " WHERE d.id_cte = :ID_CTE AND d.modelo_documento IN (0, 10, 99) AND c.tipo_cte <> 1 AND c.tipo_servico NOT IN (3, 4)"
        " ORDER BY d.id_cte_documento");
}

// Parameter ID_CTE: the service's components.
inline QString tx2CTeComponentes() {
    // A component's name is that of the material behind its transport component, cut to fifteen
    // characters. Type 1 is left out because a complement's components come from
    // tx2CTeComplementoComponentes().
    return QStringLiteral(
        "SELECT SUBSTR(m.nome, 1, 15) xNome_231, TO_CHAR(sc.valor, 'FM9999999999990.00') vComp_232, sc.id_cte_servico_componente"
        "  FROM palun_fis.cte_servico_componente sc JOIN palun_fis.cte c ON c.id_cte = sc.id_cte"
        "  JOIN palun_fis.cte_componente_transporte ct ON ct.id_cte_componente_transporte = sc.id_cte_componente_transporte"
        "  JOIN palun_mat.material m ON m.codigo_material = ct.codigo_material"
        " WHERE sc.id_cte = :ID_CTE AND c.tipo_cte <> 1 ORDER BY sc.id_cte_servico_componente");
}

// Parameter ID_CTE: the cargo's quantities.
inline QString tx2CTeCarga() {
    // The kind of measure comes from the view when the unit is known there and from the cargo row
    // otherwise; the left join keeps a cargo whose unit the view lacks. Quantities carry four
    // decimals.
    return QStringLiteral(
        "SELECT cg.codigo_unidade_medida cUnid_274, NVL(tm.tipo_medida, cg.tipo_medida) tpMed_275,"
        "       TO_CHAR(cg.quantidade, 'FM999999999990.0000') qCarga_276, cg.id_cte_carga"
        "  FROM palun_fis.cte_carga cg JOIN palun_fis.cte c ON c.id_cte = cg.id_cte"
        "  LEFT JOIN palun_fis.v_cte_tipo_medida tm ON tm.codigo_unidade_medida = cg.codigo_unidade_medida"
        " WHERE cg.id_cte = :ID_CTE AND c.tipo_cte IN (0, 3) ORDER BY cg.id_cte_carga");
}

// Parameter ID_CTE: the insurance (oldest layout only).
inline QString tx2CTeSeguro() {
    // The endorsement number goes for type 0 alone, though type 3 sends the rest of the group. A
    // cargo value of zero or null is left null, since the comparison with 0 is not true for null
    // either. The version test keeps the whole group out of layouts 3.00 and 4.00.
    return QStringLiteral(
        "SELECT s.responsavel respSeg_299, s.nome_seguradora xSeg_300, s.numero_apolice nApol_301,"
        "       CASE WHEN c.tipo_cte = 0 THEN s.numero_averbacao END nAver_302,"
        "       CASE WHEN s.valor_carga <> 0 THEN TO_CHAR(s.valor_carga, 'FM9999999999990.00') END vCarga_675, s.id_cte_seguro"
        "  FROM palun_fis.cte_seguro s JOIN palun_fis.cte c ON c.id_cte = s.id_cte"
        " WHERE s.id_cte = :ID_CTE AND c.tipo_cte IN (0, 3) AND NVL(c.versao_modal, ' ') NOT IN ('3.00', '4.00')"
        " ORDER BY s.id_cte_seguro");
}

// Parameter ID_CTE: the previous documents' keys, the trip order's when it has any, else the CT-e's own.
inline QString tx2CTeChavesAnteriores() {
    // The NOT EXISTS repeats the join of the first half, so the CT-e's own documents are used only
    // when the trip order has none and the two lists are never mixed. The ids of the halves come
    // from different tables; ORDER BY 2 sorts by id within the half that answered.
    return QStringLiteral(
        "SELECT vd.chave_acesso, vd.id_viagem_pedido_docanterior id FROM palun_fis.cte c"
        "  JOIN palun_fis.viagem_pedido_docanterior vd ON vd.id_cte_viagem_pedido = c.id_cte_viagem_pedido"
        " WHERE c.id_cte = :ID_CTE"
        " UNION ALL "
        "SELECT cd.chave_acesso, cd.id_cte_docanterior id FROM palun_fis.cte_docanterior cd"
        " WHERE cd.id_cte = :ID_CTE AND NOT EXISTS (SELECT 1 FROM palun_fis.cte c"
        "   JOIN palun_fis.viagem_pedido_docanterior vd ON vd.id_cte_viagem_pedido = c.id_cte_viagem_pedido WHERE c.id_cte = :ID_CTE)"
        " ORDER BY 2");
}

// Parameters ID_CTE, PAPEL: the emitter of the previous documents as the party of the role.
inline QString tx2CTeEmissorAnterior() {
    // The bind :PAPEL picks the party in each of the four columns, so they describe the same one;
    // a value outside 0 to 3, null included, falls to the taker. The first column holds the CNPJ
    // or, failing that, the CPF, so its reader has to tell them apart by length.
    return QStringLiteral(
        "SELECT CASE :PAPEL WHEN 0 THEN NVL(v.remetente_cnpj, v.remetente_cpf) WHEN 1 THEN NVL(v.expedidor_cnpj, v.expedidor_cpf)"
        "         WHEN 2 THEN NVL(v.recebedor_cnpj, v.recebedor_cpf) WHEN 3 THEN NVL(v.destinatario_cnpj, v.destinatario_cpf)"
        "         ELSE NVL(v.tomador_cnpj, v.tomador_cpf) END CNPJ_284,"
        "       CASE :PAPEL WHEN 0 THEN v.remetente_inscricao_estadual WHEN 1 THEN v.expedidor_inscricao_estadual"
        "         WHEN 2 THEN v.recebedor_inscricao_estadual WHEN 3 THEN v.destinatario_inscri_estadual ELSE v.tomador_inscricao_estadual END IE_286,"
        "       CASE :PAPEL WHEN 0 THEN v.remetente_uf WHEN 1 THEN v.expedidor_uf WHEN 2 THEN v.recebedor_uf WHEN 3 THEN v.destinatario_uf"
        "         ELSE v.tomador_uf END UF_287,"
        "       CASE :PAPEL WHEN 0 THEN v.remetente_razao_social WHEN 1 THEN v.expedidor_razao_social WHEN 2 THEN v.recebedor_razao_social"
        "         WHEN 3 THEN v.destinatario_razao_social ELSE v.tomador_razao_social END xNome_288, v.id_cte"
        "  FROM palun_fis.v_cte v WHERE v.id_cte = :ID_CTE");
}

// Parameter CNPJ: the emitter of a previous document found by the CNPJ of its key.
inline QString tx2CTeEmissorPorCnpj() {
    // An aggregate without GROUP BY returns one row even when nothing matches, so an unknown
    // emitter still gives its CNPJ with the other columns null. MIN also folds several entities
    // with the same CNPJ into that row, taking each column's lowest value on its own. The id is a
    // constant 0, because there is no CT-e behind the row.
    return QStringLiteral(
        "SELECT :CNPJ CNPJ_284, MIN(NVL(e.rg_inscricao, e.inscricao_estadual)) IE_286, MIN(e.uf) UF_287, MIN(e.nome) xNome_288, 0 id_cte"
        "  FROM palun_ven.entidade e WHERE e.cpf_cnpj = :CNPJ");
}

// Parameter ID_CTE: the complemented documents, and from layout 4 on the CT-e's own complemented key.
inline QString tx2CTeComplemento() {
    // The second half starts at layout 4 because tx2CabecalhoCTe() writes the same key itself for
    // 3.00; otherwise it would go out twice. Its row carries id 0, and the CASE in the ORDER BY
    // puts it after the stored complements instead of before them. Both halves need CT-e type 1,
    // and the casts give the null columns the type and length of a key.
    return QStringLiteral(
        "SELECT chave_467, chCTE_1414, id FROM ("
        "SELECT cc.chave_acesso_complemento chave_467, CAST(NULL AS VARCHAR2(44)) chCTE_1414, cc.id_cte_complemento id"
        "  FROM palun_fis.cte_complemento cc JOIN palun_fis.cte c ON c.id_cte = cc.id_cte WHERE cc.id_cte = :ID_CTE AND c.tipo_cte = 1"
        " UNION "
        "SELECT CAST(NULL AS VARCHAR2(44)) chave_467, c.chave_acesso_complemento chCTE_1414, 0 id FROM palun_fis.cte c"
        " WHERE c.id_cte = :ID_CTE AND c.tipo_cte = 1 AND c.chave_acesso_complemento IS NOT NULL"
        "   AND SUBSTR(c.versao_modal, 1, 1) IN ('4', '5', '6', '7', '8', '9')"
        ") ORDER BY CASE WHEN id = 0 THEN 1 ELSE 0 END, id");
}

// Parameter ID_COMPLEMENTO: a complement's components.
inline QString tx2CTeComplementoComponentes() {
    // The parameter is the id column returned by tx2CTeComplemento(), so this query runs once for
    // each of its rows. The component points to the material directly, without the transport
    // component in between that tx2CTeComponentes() goes through.
    return QStringLiteral(
        "SELECT m.nome xNome_471, TO_CHAR(cc.valor, 'FM9999999999990.00') vComp_472, cc.id_cte_complemento_componente"
        "  FROM palun_fis.cte_complemento_componente cc JOIN palun_mat.material m ON m.codigo_material = cc.codigo_material"
        " WHERE cc.id_cte_complemento = :ID_COMPLEMENTO ORDER BY cc.id_cte_complemento_componente");
}

// Parameter ID_CTE: the toll vouchers (oldest layout only).
inline QString tx2CTeValePedagio() {
    // Both CNPJ are reduced to digits, as they may be stored with punctuation. The rules are those
    // of tx2CTeSeguro(): CT-e types 0 and 3, and no row for layouts 3.00 and 4.00.
    return QStringLiteral(
        "SELECT palun.so_numero(vp.cnpj_fornecedor) CNPJForn_1002, vp.numero_comprovante nCompra_1003,"
        "       palun.so_numero(vp.cnpj_pagamento) CNPJPg_1004, vp.id_cte_vale_pedagio"
        "  FROM palun_fis.cte_vale_pedagio vp JOIN palun_fis.cte c ON c.id_cte = vp.id_cte"
        " WHERE vp.id_cte = :ID_CTE AND c.tipo_cte IN (0, 3) AND NVL(c.versao_modal, ' ') NOT IN ('3.00', '4.00')"
        " ORDER BY vp.id_cte_vale_pedagio");
}

// Parameters ID_CTE, OBS: the first four vehicles, trailers first; OBS 1 gives the observation
// groups of the newer layouts, 0 the vehicle groups of the oldest (and the send checks' columns).
inline QString tx2CTeVeiculos() {
    // True when the vehicle group is wanted. With :OBS 1 these columns become null while the rows
    // stay, so one query serves both uses without a second text.
    const QString veic = QStringLiteral(":OBS = 0");
    // Owner data go out only for a third party's vehicle, property type 'T'. It extends veic, so
    // the owner's fields also vanish in the observation form. It is a chain of AND, to which the
    // CPF and CNPJ columns add the owner's person type.
    const QString terceiro = QStringLiteral(":OBS = 0 AND x.tipo_propriedade_veiculo = 'T'");
    using namespace tx2;
    // The cut to four vehicles is made inside, by id, and the reordering outside. Sorting before
    // the cut would let a later trailer push out an earlier vehicle. tp_veic is 1 for a vehicle
    // without wheel type or with '00' and 0 otherwise, and sorts descending: ids 10 with '03' and
    // 11 with '00' come out as 11, then 10. The owner's CPF is padded to eleven digits and the
    // CNPJ to fourteen, restoring zeros lost on the left.
    return QStringLiteral("SELECT ") +
           campos({{"cInt_332", quando(veic, QStringLiteral("x.codigo_equipamento"))},
                   {"renavam_333", quando(veic, QStringLiteral("LPAD(x.renavam, 9, '0')"))},
                   {"placa_334", quando(veic, QStringLiteral("x.placa_veiculo"))},
                   {"tara_335", quando(veic, QStringLiteral("x.tara"))},
                   {"capKG_336", quando(veic, QStringLiteral("TO_CHAR(NVL(x.capacidade_kg, 0))"))},
                   {"capM3_337", quando(veic, QStringLiteral("NVL(x.capacidade_m3, 0)"))},
                   {"tpProp_338", quando(veic, QStringLiteral("x.tipo_propriedade_veiculo"))},
                   {"tpVeic_339", quando(veic, QStringLiteral("x.tp_veic"))},
                   {"tpRod_340", quando(veic, QStringLiteral("x.tipo_rodado"))},
                   {"tpCar_341", quando(veic, QStringLiteral("NVL(x.tipo_carroceria, '00')"))},
                   {"uf_342", quando(veic, QStringLiteral("x.uf"))},
                   {"CPF_344", quando(terceiro + QStringLiteral(" AND x.tipo_proprietario = 'F'"),
                                      QStringLiteral("LPAD(palun.so_numero(x.proprietario_documento), 11, '0')"))},
                   {"CNPJ_345", quando(terceiro + QStringLiteral(" AND x.tipo_proprietario = 'J'"),
                                       QStringLiteral("LPAD(palun.so_numero(x.proprietario_documento), 14, '0')"))},
                   {"RNTRC_346", quando(terceiro, QStringLiteral("LPAD(x.proprietario_rntrc, 8, '0')"))},
                   {"xNome_347", quando(terceiro, QStringLiteral("x.proprietario_nome"))},
                   {"IE_348", quando(terceiro, QStringLiteral("CASE WHEN UPPER(TRIM(x.proprietario_ie)) = 'ISENTO' THEN 'ISENTO'"
                                                              " ELSE palun.so_numero(x.proprietario_ie) END"))},
                   {"UF_349", quando(terceiro, QStringLiteral("x.proprietario_uf"))},
                   {"tpProp_350", quando(terceiro, QStringLiteral("2"))},
                   {"xCampo_89", quando(QStringLiteral(":OBS = 1"), QStringLiteral("'PLACA'"))},
                   {"xTexto_90", quando(QStringLiteral(":OBS = 1"), QStringLiteral("x.placa_veiculo"))},
                   {"id_cte_veiculo", QStringLiteral("x.id_cte_veiculo")}}) +
           QStringLiteral(
               "  FROM (SELECT vc.*, CASE WHEN vc.tipo_rodado IS NULL OR vc.tipo_rodado = '00' THEN 1 ELSE 0 END tp_veic"
               "          FROM palun_fis.cte_veiculo vc JOIN palun_fis.cte c ON c.id_cte = vc.id_cte"
               "         WHERE vc.id_cte = :ID_CTE AND c.tipo_cte IN (0, 3)"
               "         ORDER BY vc.id_cte_veiculo FETCH FIRST 4 ROWS ONLY) x"
               " ORDER BY x.tp_veic DESC, x.id_cte_veiculo");
}

// Parameters ID_CTE, OBS: the drivers, as the oldest layout's group or as observations.
inline QString tx2CTeMotoristas() {
    // As with tx2CTeVeiculos(), :OBS picks which pair of columns is filled, name and CPF or label
    // and text, and the rows are the same in both. The CPF is reduced to digits and padded to
    // eleven, so one stored without its leading zeros is restored.
    return QStringLiteral(
        "SELECT CASE WHEN :OBS = 0 THEN m.nome END xNome_354, CASE WHEN :OBS = 0 THEN LPAD(palun.so_numero(m.cpf), 11, '0') END CPF_355,"
        "       CASE WHEN :OBS = 1 THEN 'MOTORISTA' END xCampo_89, CASE WHEN :OBS = 1 THEN m.nome END xTexto_90, m.id_cte_motorista"
        "  FROM palun_fis.cte_motorista m JOIN palun_fis.cte c ON c.id_cte = m.id_cte"
        " WHERE m.id_cte = :ID_CTE AND c.tipo_cte IN (0, 3) ORDER BY m.id_cte_motorista");
}

// Parameter ID_CTE: the taker's billing addresses (one row with a null address when it has none).
inline QString cteEmails() {
    // The taker is resolved by role in the join itself, with the same numbers as in
    // cteSelecionado(); an unknown role matches no entity and gives no row. The left join on the
    // addresses carries the 'FA' test in its ON part: in the WHERE it would remove the row with
    // the null address, and the taker's name with it.
    return QStringLiteral(
        "SELECT CASE c.tomador_papel WHEN 4 THEN 'Tomador' WHEN 0 THEN 'Remetente' WHEN 3 THEN 'Destinatario'"
        "         WHEN 2 THEN 'Recebedor' WHEN 1 THEN 'Expedidor' END parte, e.id_entidade, e.nome, em.email"
        "  FROM palun_fis.cte c"
        "  JOIN palun_ven.entidade e ON e.id_entidade = CASE c.tomador_papel WHEN 0 THEN c.remetente_id_entidade"
        "       WHEN 1 THEN c.expedidor_id_entidade WHEN 2 THEN c.recebedor_id_entidade WHEN 3 THEN c.destinatario_id_entidade"
        "       WHEN 4 THEN c.tomador_id_entidade END"
        "  LEFT JOIN palun_ven.entidade_email em ON em.id_entidade = e.id_entidade AND em.tipo_mail = 'FA'"
        " WHERE c.id_cte = :ID_CTE ORDER BY em.id_entidade_email");
}

// ---- the MDF-e tab ----

// The manifest's columns the tab lists, over palun_fis.mdfe m.
inline const QString kColunasMDFe = QStringLiteral(
    "1 sel, 'MDF' especie, m.id_mdfe, m.codigo_empresa, m.numero_mdfe, m.serie, m.modelo_codigo_documento, m.chave_acesso, "
    "m.situacao_mdfe, m.forma_emissao, m.tipo_emitente, m.id_entidade_emitente, m.emitente_cnpj, m.emitente_nome, m.uf_inicio, "
    "m.uf_fim, m.quantidade_cte, m.quantidade_ct, m.quantidade_nfe, m.quantidade_nf, m.total_valor_mercadoria_transp, "
    "m.total_peso_bruto, m.placa_veiculo, m.uf_veiculo, m.placa_reboque, m.sequencial_romaneio, m.data_criacao, m.usuario_criacao, "
    "m.data_cancelamento, m.protocolo_cancelamento, m.usuario_cancelamento, m.data_autorizacao, m.protocolo, m.data_transmissao, "
    "m.usuario_transmissao, m.numero_lote, m.data_encerramento, m.protocolo_encerramento, "
    "SUBSTR(palun_fis.pkg_mdfe.descricao_situacao(m.situacao_mdfe), 1, 100) descricao_situacao, "
    "SUBSTR(palun_fis.pkg_mdfe.descricao_forma_emissao(m.forma_emissao), 1, 100) modo, "
    "SUBSTR(palun_fis.pkg_mdfe.descricao_tipo_emitente(m.tipo_emitente), 1, 100) descricao_tipo_emitente, "
    "COALESCE(m.quantidade_cte, 0) + COALESCE(m.quantidade_ct, 0) + COALESCE(m.quantidade_nfe, 0) + "
    "COALESCE(m.quantidade_nf, 0) total_quantidade_doc");

// Lists the manifests under key 16, with sel 1 from kColunasMDFe so that they open ticked.
inline QStringList mdfe() {
    // A manifest appears only once it is closed, situacao_fechamento 'F'; one still being put
    // together is skipped even if its id is under the key. The column constant ends without a
    // comma, and here FROM follows it directly.
    return {
        QStringLiteral("SELECT ") + kColunasMDFe,
        QStringLiteral("  FROM palun_fis.mdfe m"),
        QStringLiteral(" WHERE m.id_mdfe IN (SELECT numero FROM palun.clausula_in WHERE chave = 16)"),
        QStringLiteral("   AND m.situacao_fechamento = 'F'"),
        QStringLiteral(" ORDER BY m.numero_mdfe"),
    };
}

// Reads the manifests ticked in the list, now under key 1, with the same columns as mdfe() and one
// more. The closing state is not tested again.
inline QStringList mdfeSelecionado() {
    // The event's date and time are built by replacing the blank between date and time with T. No
    // zone is added here, unlike in mdfeCancelamento() and mdfeEncerramento(). Without an
    // authorisation date the column is null.
    return {
        QStringLiteral("SELECT ") + kColunasMDFe + QStringLiteral(","),
        QStringLiteral("       REPLACE(TO_CHAR(m.data_autorizacao, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') data_hora_evento"),
        QStringLiteral("  FROM palun_fis.mdfe m"),
        QStringLiteral(" WHERE m.id_mdfe IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral(" ORDER BY m.numero_mdfe"),
    };
}

// The billing addresses ('FA') of the manifest's parties: the receivers of its documents and its emitter.
inline QStringList mdfeEmail() {
    // UNION merges the two sets of entities and DISTINCT the addresses, so an address shared by
    // several parties is mailed once. The emitter comes from the manifest itself, so its address
    // is found even when no document has a receiver. :id_mdfe occurs twice and takes one value.
    return {
        QStringLiteral("SELECT DISTINCT ee.email FROM palun_ven.entidade_email ee"),
        QStringLiteral(" WHERE ee.tipo_mail = 'FA'"),
        QStringLiteral("   AND ee.id_entidade IN (SELECT d.id_entidade_receptor FROM palun_fis.mdfe_documento d WHERE d.id_mdfe = :id_mdfe"),
        QStringLiteral("                          UNION SELECT m.id_entidade_emitente FROM palun_fis.mdfe m WHERE m.id_mdfe = :id_mdfe)"),
        QStringLiteral(" ORDER BY ee.email"),
    };
}

// ---- the MDF-e TX2 text: the header and its groups, each ending with its key column ----

// Parameters ID_MDFE, HASHCSRT.
inline QString mdfeTags() {
    // Header of the manifest, from the view v_mdfe. cMDF is cut from positions 36 to 43 of the
    // access key, so it cannot disagree with the key. Document counts of zero are left null. The
    // weight gets 0.0001 added before formatting: a weight of zero goes out as 0.0001 and 1500 as
    // 1500.0001; its mask has no FM, hence the TRIM. A carrier kind other than ETC, TAC or CTC
    // gives null. The classification and settings are left joined, so a gap there does not lose
    // the header.
    return QStringLiteral(
        "SELECT '3.00' versao_2,"
        "       'MDFe' || v.chave_acesso id_3,"
        "       LPAD(v.emitente_uf_codigo_ibge, 2, '0') cUF_5,"
        "       v.tipo_ambiente tpAmb_6,"
        "       v.tipo_emitente tpEmit_7,"
        "       CASE v.tipo_transportador WHEN 'ETC' THEN 1 WHEN 'TAC' THEN 2 WHEN 'CTC' THEN 3 END tpTransp_20,"
        "       LPAD(v.modelo_codigo_documento, 2, '0') mod_8,"
        "       v.serie serie_9,"
        "       v.numero_mdfe nMDF_10,"
        "       SUBSTR(v.chave_acesso, 36, 8) cMDF_11,"
        "       v.chave_acesso_digito cDV_12,"
        "       v.modalidade_transporte modal_13,"
        "       CASE WHEN v.data_emissao IS NOT NULL"
        "            THEN REPLACE(TO_CHAR(v.data_emissao, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || SESSIONTIMEZONE END dhEmi_14,"
        "       v.forma_emissao tpEmis_15,"
        "       v.processo_emissao procEmi_16,"
        "       v.processo_emissao_versao verProc_17,"
        "       v.uf_carregamento_inicial UFIni_18,"
        "       v.uf_descarregamento_final UFFim_19,"
        "       v.emitente_cnpj CNPJ_26,"
        "       v.emitente_inscricao_estadual IE_27,"
        "       v.emitente_razao_social xNome_28,"
        "       v.emitente_nome_fantasia xFant_29,"
        "       v.emitente_endereco xLgr_31,"
        "       v.emitente_endereco_numero nro_32,"
        "       v.emitente_complemento xCpl_33,"
        "       v.emitente_bairro xBairro_34,"
        "       LPAD(v.emitente_municipio_codigo, 7, '0') cMun_35,"
        "       v.emitente_municipio_nome xMun_36,"
        "       PALUN.SO_NUMERO(v.emitente_cep) CEP_37,"
        "       v.emitente_uf UF_38,"
        "       v.emitente_fone fone_39,"
        "       v.emitente_email email_40,"
        "       v.processo_emissao_versao versaoModal_42,"
        "       CASE WHEN v.total_quantidade_cte <> 0 THEN REPLACE(TO_CHAR(v.total_quantidade_cte), ',', '.') END qCTe_69,"
        "       CASE WHEN v.total_quantidade_nfe <> 0 THEN REPLACE(TO_CHAR(v.total_quantidade_nfe), ',', '.') END qNFe_71,"
        "       REPLACE(TO_CHAR(v.total_valor_mercadoria_transp, 'fm999999990.00'), ',', '.') vCarga_73,"
        "       v.total_unidade_medida_carga cUnid_74,"
        "       TRIM(REPLACE(TO_CHAR(v.total_peso_bruto_carga + 0.0001, '999999990.0000'), ',', '.')) qCarga_75,"
        "       v.informacao_fisco infAdFisco_79,"
        "       v.informacao_complementar infCpl_80,"
        "       LPAD(v.tipo_carga, 2, '0') tpCarga_200,"
        "       v.produto_predominante xProd_201,"
        "       v.cean cEAN_202,"
        "       PALUN.SO_NUMERO(c.codigo_ncm) NCM_203,"
        "       PALUN.SO_NUMERO(v.cep_inicial) CEP_204,"
        "       PALUN.SO_NUMERO(v.cep_final) CEP_207,"
        "       pnfe.cnpj_resp_tecnico CNPJ_179,"
        "       pnfe.nome_resp_tecnico XCONTATO_180,"
        "       pnfe.email_resp_tecnico EMAIL_181,"
        "       pnfe.fone_resp_tecnico FONE_182,"
        "       CASE WHEN NVL(pnfe.envia_hash_resp_tecnico, 0) = 1 THEN pnfe.id_csrt_resp_tecnico END idCSRT_183,"
        "       CASE WHEN NVL(pnfe.envia_hash_resp_tecnico, 0) = 1 THEN :HASHCSRT END hashCSRT_184,"
        "       v.id_mdfe"
        "  FROM palun_fis.v_mdfe v"
        "  LEFT JOIN palun_fis.classificacao_fiscal c ON c.id_classificacao_fiscal = v.id_classificacao_fiscal"
        "  LEFT JOIN palun_nfe.parametros pnfe ON pnfe.codigo_empresa = v.codigo_empresa"
        " WHERE v.id_mdfe = :ID_MDFE");
}

// The municipalities where the manifest was loaded, each written once. The key column is the
// manifest's id and is thus the same on every row, so it does not tell the rows apart.
inline QString mdfeTagsMunicipioCarregamento() {
    // The grouping removes a municipality entered more than once, and ordering by the lowest id
    // keeps the order of first entry, which a plain DISTINCT would not allow, as the id is not in
    // the select list. The code is padded to seven digits and the name cut to sixty characters.
    return QStringLiteral(
        "SELECT LPAD(l.municipio_codigo, 7, '0') cMunCarrega_21, SUBSTR(l.municipio_nome, 1, 60) xMunCarrega_22, l.id_mdfe"
        "  FROM palun_fis.mdfe_local_carregamento l"
        " WHERE l.id_mdfe = :ID_MDFE"
        " GROUP BY l.municipio_codigo, l.municipio_nome, l.id_mdfe"
        " ORDER BY MIN(l.id_mdfe_local_carregamento)");
}

// The states on the route, in the order of their ids. That order is the only sequence stored here,
// so rows entered out of sequence would be written out of sequence.
inline QString mdfeTagsPercurso() {
    return QStringLiteral(
        "SELECT p.uf UFPer_24, p.id_mdfe_uf_percurso FROM palun_fis.mdfe_uf_percurso p WHERE p.id_mdfe = :ID_MDFE"
        " ORDER BY p.id_mdfe_uf_percurso");
}

// The municipalities of unloading, one row each, taken from the documents. Their codes are the
// values that :CODIGO_MUNICIPIO_IBGE of mdfeTagsDocumentos() has to take, once per row.
inline QString mdfeTagsMunicipioDescarga() {
    // The test on modelo_tipo matches the kinds that mdfeTagsCTe() and mdfeTagsNFe() write.
    // Without it a municipality with documents of the other kinds alone would open a group with
    // nothing inside. MAX on the name is needed since only code and manifest are grouped, and it
    // folds two cities registered under one code.
    return QStringLiteral(
        "SELECT c.codigo_ibge cMunDescarga_46, MAX(c.descricao) xMunDescarga_47, d.id_mdfe"
        "  FROM palun_fis.mdfe_documento d JOIN palun_fin.cidade c ON c.id_cidade = d.municipio_descarregamento_id"
        " WHERE d.id_mdfe = :ID_MDFE AND d.modelo_tipo IN (1, 3)"
        " GROUP BY c.codigo_ibge, d.id_mdfe"
        " ORDER BY c.codigo_ibge");
}

// The documents of one kind (1 CT-e, 3 NF-e; 2 CT and 4 NF are not written) unloaded in :CODIGO_MUNICIPIO_IBGE.
inline QString mdfeTagsDocumentos(const char* colunas, int modelo) {
    // The arg() call belongs to the last literal alone, as a member call binds before +, so a
    // percent sign in colunas is left untouched. The caller's columns may use d, ct and nf. The
    // CT-e and the invoice are left joined because a document issued elsewhere has no row in those
    // tables. Its columns are placed first and id_mdfe_documento is appended as the key, so
    // colunas must not end with a comma.
    return QStringLiteral("SELECT ") + QLatin1String(colunas) +
           QStringLiteral(", d.id_mdfe_documento"
                          "  FROM palun_fis.mdfe_documento d"
                          "  JOIN palun_fin.cidade c ON c.id_cidade = d.municipio_descarregamento_id"
                          "  LEFT JOIN palun_fis.cte ct ON ct.id_cte = d.id_cte"
                          "  LEFT JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = d.id_nota_fiscal"
                          " WHERE d.id_mdfe = :ID_MDFE AND d.modelo_tipo = %1 AND c.codigo_ibge = :CODIGO_MUNICIPIO_IBGE"
                          " ORDER BY d.id_mdfe_documento")
               .arg(modelo);
}
// Kind 1. The key is read from the CT-e when the document is linked to one, and from the
// manifest's document row otherwise, which covers a CT-e that is not in this database.
inline QString mdfeTagsCTe() { return mdfeTagsDocumentos("NVL(ct.chave_acesso, d.chave_acesso) chCTe_49", 1); }
// Kind 3. As for the CT-e, the key of the linked invoice wins over the one typed into the document
// row.
inline QString mdfeTagsNFe() {
    // The second barcode exists only for an invoice of emission form 5; other forms, and documents
    // without a linked invoice, leave it null. Two columns are passed in one string, separated by
    // their own comma.
    return mdfeTagsDocumentos("NVL(nf.chave_acesso, d.chave_acesso) chNFe_58, "
                              "CASE WHEN nf.forma_emissao = 5 THEN palun_nfe.chave_acesso_contingencia(nf.id_nota_fiscal) END SegCodBarra_59",
                              3);
}

// The seals in the order they were entered by id; a manifest without seals returns no row.
inline QString mdfeTagsLacre() {
    return QStringLiteral("SELECT l.lacre nLacre_77, l.id_mdfe_lacre FROM palun_fis.mdfe_lacre l WHERE l.id_mdfe = :ID_MDFE ORDER BY l.id_mdfe_lacre");
}

// A vehicle's owner, written only when it is not the emitter: `v` the vehicle's columns, `p` its owner's.
inline QString mdfeProprietario(const QString& outro, const QString& p, const QString& rntrc, const QStringList& nomes) {
    // Shared opening of the CASE that holds back the owner's data. A null flag makes the
    // comparison unknown, so the columns stay null exactly as with 0.
    const QString se = QStringLiteral("CASE WHEN %1 <> 0 THEN ").arg(outro);
    // p is a prefix, not a full column: 'r.proprietario' becomes r.proprietario_tipo, _cpf_cnpj,
    // _nome, _ie and _uf, so the source must expose columns of those names. nomes needs seven
    // aliases in this order: CPF, CNPJ, RNTRC, name, state registration, state, property type.
    // With fewer the index runs past the list. Person type 'F' fills the CPF and 'J' the CNPJ. The
    // text has no comma at either end, so the caller supplies both.
    return QStringLiteral("CASE WHEN %1 <> 0 AND %2_tipo = 'F' THEN %2_cpf_cnpj END %3, ").arg(outro, p, nomes[0]) +
           QStringLiteral("CASE WHEN %1 <> 0 AND %2_tipo = 'J' THEN %2_cpf_cnpj END %3, ").arg(outro, p, nomes[1]) + se +
           QStringLiteral("LPAD(%1, 8, '0') END %2, ").arg(rntrc, nomes[2]) + se + p + QStringLiteral("_nome END ") + nomes[3] +
           QStringLiteral(", ") + se + p + QStringLiteral("_ie END ") + nomes[4] + QStringLiteral(", ") + se + p + QStringLiteral("_uf END ") +
           nomes[5] + QStringLiteral(", ") + se + QStringLiteral("'2' END ") + nomes[6];
}

// Parameters ID_MDFE, NT_2021_001.
inline QString mdfeTagsModalRodoviario() {
    // Vehicle 1 with its owner, one row per manifest. The view already exposes
    // veiculo1_proprietario_* columns, so mdfeProprietario() can take that prefix directly. The
    // combination category is stored on the toll vouchers; MAX in a subquery picks one, so that a
    // join does not multiply the row, and it is sent when :NT_2021_001 is 1. RNTRC numbers are
    // padded to eight digits.
    return QStringLiteral("SELECT LPAD(v.rntrc, 8, '0') RNTRC_rodo_2,"
                          "       v.veiculo1_codigo cInt_rodo_5, v.veiculo1_placa placa_rodo_6, v.veiculo1_tara tara_rodo_7,"
                          "       v.veiculo1_capacidadekg capKG_rodo_8, v.veiculo1_capacidadem3 capM3_rodo_9, ") +
           mdfeProprietario(QStringLiteral("v.veiculo1_outro_proprietario"), QStringLiteral("v.veiculo1_proprietario"),
                            QStringLiteral("v.veiculo1_proprietario_rntrc"),
                            {QStringLiteral("CPF_rodo_28"), QStringLiteral("CNPJ_rodo_29"), QStringLiteral("RNTRC_rodo_11"),
                             QStringLiteral("xNome_rodo_30"), QStringLiteral("IE_rodo_31"), QStringLiteral("UF_rodo_32"), QStringLiteral("tpProp_33")}) +
           QStringLiteral(", v.veiculo1_tipo_rodado tpRod_rodo_34, v.veiculo1_tipo_carroceria tpCar_rodo_35, v.veiculo1_uf UF_rodo_36,"
                          "       CASE WHEN :NT_2021_001 = 1 THEN (SELECT LPAD(MAX(vp.combinacao_veicular), 2, '0')"
                          "                                          FROM palun_fis.mdfe_vale_pedagio vp WHERE vp.id_mdfe = v.id_mdfe)"
                          "       END CATEGCOMBVEIC_RODO_213,"
                          "       v.id_mdfe"
                          "  FROM palun_fis.v_mdfe v WHERE v.id_mdfe = :ID_MDFE");
}

// The freight registration codes with the party responsible for each.
inline QString mdfeTagsCiotRodoviario() {
    // A row counts when both code and responsible CNPJ are present. mdfeTagsContratante() uses the
    // same two tests to decide that the manifest has a CIOT, so the two must change together. The
    // code is padded to twelve digits, which restores zeros lost on the left.
    return QStringLiteral(
        "SELECT LPAD(c.registro_ciot, 12, '0') CIOT_rodo_3, c.cnpj_responsavel_ciot CNPJ_rodo_161, c.id_mdfe_ciot"
        "  FROM palun_fis.mdfe_ciot c"
        " WHERE c.id_mdfe = :ID_MDFE AND c.registro_ciot IS NOT NULL AND c.cnpj_responsavel_ciot IS NOT NULL"
        " ORDER BY c.id_mdfe_ciot");
}

// One row per driver of the manifest, in id order. The CPF goes out as stored, without the padding
// that tx2CTeMotoristas() applies.
inline QString mdfeTagsCondutor() {
    // The id in the select list is both the order and the row's key, so it stays although no tag
    // is written from it.
    return QStringLiteral(
        "SELECT m.nome xNome_rodo_13, m.cpf CPF_rodo_14, m.id_mdfe_motorista FROM palun_fis.mdfe_motorista m"
        " WHERE m.id_mdfe = :ID_MDFE ORDER BY m.id_mdfe_motorista");
}

// Trailers 2, 3 and 4, in that order.
inline QString mdfeTagsReboque() {
    // Vehicle 1 is left to mdfeTagsModalRodoviario(), so positions start at 2. The inner query
    // renames the owner's entity columns to proprietario_*, which is what lets mdfeProprietario()
    // work with the prefix r.proprietario. The owner is left joined, so a trailer without one
    // stays. A position without a vehicle code is an empty slot and is skipped.
    return QStringLiteral("SELECT r.codigo cInt_rodo_16, r.placa placa_rodo_17, r.tara tara_rodo_18, r.capacidade_kg capKG_rodo_19,"
                          "       r.capacidade_m3 capM3_rodo_20, ") +
           mdfeProprietario(QStringLiteral("NVL(r.outro_proprietario, 0)"), QStringLiteral("r.proprietario"),
                            QStringLiteral("r.rntrc_proprietario"),
                            {QStringLiteral("CPF_rodo_37"), QStringLiteral("CNPJ_rodo_38"), QStringLiteral("RNTRC_rodo_22"),
                             QStringLiteral("xNome_rodo_39"), QStringLiteral("IE_rodo_40"), QStringLiteral("UF_rodo_41"), QStringLiteral("tpProp_42")}) +
           QStringLiteral(", r.tipo_carroceria tpCar_rodo_43, r.uf UF_rodo_44, r.ordem"
                          "  FROM (SELECT x.*, p.tipo_pessoa proprietario_tipo, p.cpf_cnpj proprietario_cpf_cnpj, p.nome proprietario_nome,"
                          "               p.inscricao_estadual proprietario_ie, p.uf proprietario_uf"
                          "          FROM palun_fis.mdfe_veiculo x LEFT JOIN palun_ven.entidade p ON p.id_entidade = x.id_entidade_proprietario"
                          "         WHERE x.id_mdfe = :ID_MDFE AND x.ordem BETWEEN 2 AND 4 AND x.codigo IS NOT NULL) r"
                          " ORDER BY r.ordem");
}

// Parameters ID_MDFE, NT_2021_001.
inline QString mdfeTagsValePedagio() {
    // The voucher type goes out only when :NT_2021_001 is 1; with 0 the column is null and the
    // rest of the row is unchanged. Any row here also silences mdfeTagsContratante() for the
    // manifest.
    return QStringLiteral(
        "SELECT vp.vale_pedagio_fornecedor_cnpj CNPJForn_rodo_25, vp.vale_pedagio_responsavel_cnpj CNPJPg_rodo_26,"
        "       vp.vale_pedagio_num_comprovante nCompra_rodo_27,"
        "       REPLACE(TO_CHAR(vp.valor, 'fm999999990.00'), ',', '.') vValePed_rodo_71,"
        "       CASE WHEN :NT_2021_001 = 1 THEN vp.tipo END tpValePed_rodo_212,"
        "       vp.id_mdfe_vale_pedagio"
        "  FROM palun_fis.mdfe_vale_pedagio vp WHERE vp.id_mdfe = :ID_MDFE ORDER BY vp.id_mdfe_vale_pedagio");
}

// Only for a manifest with neither a complete CIOT nor a toll voucher. Parameters ID_MDFE, NT_2022_001.
inline QString mdfeTagsContratante() {
    // The two NOT EXISTS look at the manifest and not at the contracting party, so one complete
    // CIOT or one voucher removes all its parties. An incomplete CIOT, lacking code or CNPJ, does
    // not count, just as mdfeTagsCiotRodoviario() would not write it. Contract number and global
    // value depend on :NT_2022_001; a contract value that is missing stays null and is not written
    // as zero.
    return QStringLiteral(
        "SELECT ct.cpf_contratante CPF_rodo_172, ct.cnpj_contratante CNPJ_rodo_173, ct.nome_contratante xNome_210,"
        "       ct.id_estrangeiro idEstrangeiro_211,"
        "       CASE WHEN :NT_2022_001 = 1 THEN ct.numero_contrato END NroContrato_219,"
        "       CASE WHEN :NT_2022_001 = 1 THEN REPLACE(TO_CHAR(ct.valor_global_contrato, 'FM99999999990.00'), ',', '.') END vContratoGlobal_220,"
        "       ct.id_mdfe_contratante"
        "  FROM palun_fis.mdfe_contratante ct"
        " WHERE ct.id_mdfe = :ID_MDFE"
        "   AND NOT EXISTS (SELECT 1 FROM palun_fis.mdfe_ciot c WHERE c.id_mdfe = ct.id_mdfe"
        "                      AND c.registro_ciot IS NOT NULL AND c.cnpj_responsavel_ciot IS NOT NULL)"
        "   AND NOT EXISTS (SELECT 1 FROM palun_fis.mdfe_vale_pedagio vp WHERE vp.id_mdfe = ct.id_mdfe)"
        " ORDER BY ct.id_mdfe_contratante");
}

// The insurance of the manifest, one row per policy. The key column id_mdfe_seguro is the value
// mdfeTagsAverbacao() takes as :ID_MDFE_SEGURO, so its query runs once for each row of this one.
inline QString mdfeTagsSeguro() {
    // The stored responsibility codes are mapped to the ones written: 4 becomes 1 and 5 becomes 2,
    // while other values pass unchanged, so a stored 1 also goes out as 1.
    return QStringLiteral(
        "SELECT CASE s.responsavel_seguro WHEN 4 THEN 1 WHEN 5 THEN 2 ELSE s.responsavel_seguro END respSeg_153,"
        "       s.cnpj_responsavel CNPJ_154, s.nome_seguradora xSeg_156, s.cnpj_seguradora CNPJ_157, s.numero_apolice nApol_158,"
        "       s.id_mdfe_seguro"
        "  FROM palun_fis.mdfe_seguro s WHERE s.id_mdfe = :ID_MDFE ORDER BY s.id_mdfe_seguro");
}

// The endorsements of one policy, not of the whole manifest.
inline QString mdfeTagsAverbacao() {
    // Blank numbers are dropped by the TRIM test, since Oracle turns a text of blanks into null
    // when trimmed. A policy may therefore return no row although endorsement rows exist for it.
    return QStringLiteral(
        "SELECT a.numero_averbacao nAver_159, a.id_mdfe_seguro_averbacao FROM palun_fis.mdfe_seguro_averbacao a"
        " WHERE a.id_mdfe_seguro = :ID_MDFE_SEGURO AND TRIM(a.numero_averbacao) IS NOT NULL ORDER BY a.id_mdfe_seguro_averbacao");
}

// Parameters ID_MDFE, NT_2021_001, NT_2021_002, NT_2022_001. The payer's kind: 'E' a foreign
// entity, else its person type.
inline QString mdfeTagsInfPag() {
    // A template with one place, filled twice below with different columns, so that contract value
    // and advance get the same format. It must be filled before it is inserted into the query,
    // because its %1 would otherwise be read as a place of the outer text.
    const QString valor = QStringLiteral("REPLACE(TO_CHAR(%1, 'FM99999999990.00'), ',', '.')");
    // Once :NT_2021_001 is 1 and a PIX key is stored, bank, branch and payment institution become
    // null: the row carries one way of paying. Before that the bank data go out even if a PIX key
    // exists. The advance needs :NT_2021_002 and payment type 1. The inner query turns entity type
    // 'E' into the payer's kind ahead of its person type, so a foreign payer fills idEstrangeiro
    // and neither CPF nor CNPJ. id_mdfe_pagamento_frete feeds mdfeTagsComp() and
    // mdfeTagsInfPrazo().
    return QStringLiteral(
               "SELECT e.nome xnome_185,"
               "       CASE WHEN e.tipo = 'F' THEN e.cpf_cnpj END CPF_186,"
               "       CASE WHEN e.tipo = 'J' THEN e.cpf_cnpj END CNPJ_187,"
               "       CASE WHEN e.tipo = 'E' THEN e.cpf_cnpj END idEstrangeiro_188,"
               "       %1 vContrato_189,"
               "       CASE WHEN :NT_2021_001 = 1 AND p.transporte_alto_desempenho = 1 THEN p.transporte_alto_desempenho END indAltoDesemp_214,"
               "       p.tipo_pagamento indPag_190,"
               "       CASE WHEN :NT_2021_001 = 1 THEN p.chave_pix END PIX_215,"
               "       CASE WHEN :NT_2021_001 = 1 AND p.chave_pix IS NOT NULL THEN NULL ELSE LPAD(p.codigo_banco, 3, '0') END codBanco_191,"
               "       CASE WHEN :NT_2021_001 = 1 AND p.chave_pix IS NOT NULL THEN NULL ELSE p.agencia || p.digito_agencia END codAgencia_192,"
               "       CASE WHEN :NT_2021_001 = 1 AND p.chave_pix IS NOT NULL THEN NULL ELSE p.cnpj_epef END CNPJIPEF_193,"
               "       CASE WHEN :NT_2021_002 = 1 AND p.tipo_pagamento = 1 THEN %2 END vAdiant_216,"
               "       CASE WHEN :NT_2022_001 = 1 AND p.permite_antecipar_adiantamento > 0 THEN p.permite_antecipar_adiantamento END indAntecipaAdiant_217,"
               "       CASE WHEN :NT_2022_001 = 1 THEN NVL(p.antecipacao_parcela, 0) END tpAntecip_218,"
               "       p.id_mdfe_pagamento_frete"
               "  FROM palun_fis.mdfe_pagamento_frete p"
               "  LEFT JOIN (SELECT x.id_entidade, x.nome, x.cpf_cnpj,"
               "                    CASE WHEN x.tipo_entidade = 'E' THEN 'E' ELSE x.tipo_pessoa END tipo"
               "               FROM palun_ven.entidade x) e ON e.id_entidade = p.id_responsavel_pagamento"
               " WHERE p.id_mdfe = :ID_MDFE ORDER BY p.id_mdfe_pagamento_frete")
        .arg(valor.arg(QStringLiteral("NVL(p.valor_contrato, 0)")), valor.arg(QStringLiteral("NVL(p.valor_adiantamento, 0)")));
}

// Parameters ID_MDFE, ID_MDFE_PAGAMENTO_FRETE: one payment's components.
inline QString mdfeTagsComp() {
    // Runs for each payment returned by mdfeTagsInfPag(). The payment is joined to check that it
    // belongs to the manifest; a payment id of another manifest gives no row. The component's code
    // is padded to two digits and its description cut to sixty characters.
    return QStringLiteral(
        "SELECT LPAD(t.tipo_componente, 2, '0') tpComp_194, REPLACE(TO_CHAR(c.valor_componente, 'FM99999999990.00'), ',', '.') vComp_195,"
        "       SUBSTR(t.descricao, 1, 60) xComp_196, c.id_mdfe_componentes_pag_frete"
        "  FROM palun_fis.mdfe_componentes_pag_frete c"
        "  JOIN palun_fis.mdfe_pagamento_frete p ON p.id_mdfe_pagamento_frete = c.id_mdfe_pagamento_frete"
        "  JOIN palun_fis.v_tipo_componente_frete t ON t.id_tipo_componente_frete = c.id_tipo_componente_frete"
        " WHERE p.id_mdfe = :ID_MDFE AND p.id_mdfe_pagamento_frete = :ID_MDFE_PAGAMENTO_FRETE ORDER BY c.id_mdfe_componentes_pag_frete");
}

// Parameters ID_MDFE, ID_MDFE_PAGAMENTO_FRETE: one payment's instalments.
inline QString mdfeTagsInfPrazo() {
    // Instalments exist for payment type 1 alone; for another type the query is empty even if rows
    // were left in the table. The numbering restarts at 001 with each payment, because the filter
    // is applied before ROW_NUMBER, and the final order repeats the window's so numbers follow the
    // due dates.
    return QStringLiteral(
        "SELECT LPAD(ROW_NUMBER() OVER (ORDER BY pp.data_vencimento, pp.id_mdfe_pagamento_prazo), 3, '0') nParcela_197,"
        "       TO_CHAR(pp.data_vencimento, 'YYYY-MM-DD') dVenc_198,"
        "       REPLACE(TO_CHAR(pp.valor_contrato, 'FM99999999990.00'), ',', '.') vParcela_199,"
        "       pp.id_mdfe_pagamento_prazo"
        "  FROM palun_fis.mdfe_pagamento_prazo pp"
        "  JOIN palun_fis.mdfe_pagamento_frete p ON p.id_mdfe_pagamento_frete = pp.id_mdfe_pagamento_frete"
        " WHERE p.id_mdfe = :ID_MDFE AND p.id_mdfe_pagamento_frete = :ID_MDFE_PAGAMENTO_FRETE AND p.tipo_pagamento = 1"
        " ORDER BY pp.data_vencimento, pp.id_mdfe_pagamento_prazo");
}

// The selected manifests (key 1) whose loading list has notes neither authorised, cancelled nor
// in contingency.
inline QString mdfeNotasPendentes() {
    // One row per pending invoice, so a manifest with three of them appears three times and an
    // empty result means that nothing holds the manifests back. Situation 'D' is accepted with
    // emission form 2 and listed with form 1. A manifest without a loading list cannot be joined
    // and is not reported.
    return QStringLiteral(
        "SELECT m.id_mdfe, m.numero_mdfe, f.numero_documento, f.situacao"
        "  FROM palun_fis.mdfe m"
        "  JOIN palun_mat.nota_saida n ON n.sequencial_romaneio = m.sequencial_romaneio"
        "  JOIN palun_nfe.nota_fiscal f ON f.id_nota_fiscal = n.id_nota_fiscal"
        " WHERE m.id_mdfe IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"
        "   AND f.situacao NOT IN ('A', 'T', 'C')"
        "   AND NOT (f.situacao = 'D' AND f.forma_emissao = 2)"
        " ORDER BY m.numero_mdfe, f.numero_documento");
}

// One manifest for its events (:ID_MDFE), the event's date and time at the server with its zone.
inline QString mdfeCancelamento() {
    // The situation is read together with the key, so that the caller can check it against the row
    // used for the event. The table is enough here, while mdfeEncerramento() needs the view for
    // the issuer's codes.
    return QStringLiteral(
        "SELECT m.situacao_mdfe, m.chave_acesso,"
        "       REPLACE(TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || SESSIONTIMEZONE data_hora_evento, m.id_mdfe"
        "  FROM palun_fis.mdfe m WHERE m.id_mdfe = :ID_MDFE");
}

// The data for closing a manifest: besides what a cancellation needs, the authorisation protocol
// and the issuer's state and municipality codes.
inline QString mdfeEncerramento() {
    // The closing date is the stored one when there is one and today at the server otherwise, so
    // repeating the event for a manifest with a closing date keeps that date. The event's own time
    // is the moment of the query in both cases.
    return QStringLiteral(
        "SELECT v.situacao_mdfe, v.chave_acesso,"
        "       REPLACE(TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || SESSIONTIMEZONE data_hora_evento,"
        "       v.protocolo numero_protocolo, TO_CHAR(NVL(v.data_encerramento, SYSDATE), 'YYYY-MM-DD') data_encerramento_mdfe,"
        "       v.emitente_uf_codigo_ibge, v.emitente_municipio_codigo, v.id_mdfe"
        "  FROM palun_fis.v_mdfe v WHERE v.id_mdfe = :ID_MDFE");
}

// The employee of :CODIGO as a driver: the entity, its CPF and the name.
inline QString mdfeDadosCondutor() {
    // The name comes from the employee record and the CPF from the entity linked to it. The inner
    // join means that an employee without an entity returns no row, as there would be no CPF to
    // give the driver.
    return QStringLiteral(
        "SELECT e.id_entidade, e.cpf_cnpj, f.nome FROM palun_rh.funcionario f JOIN palun_ven.entidade e ON e.id_entidade = f.id_entidade"
        " WHERE f.codigo_funcionario = :CODIGO");
}

}  // namespace edoc_sql
