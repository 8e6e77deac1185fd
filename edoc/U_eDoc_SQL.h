#pragma once
// The SQL of the manager screen's datasets.
#include <QStringList>

namespace edoc_sql {

// Columns every NF-e list shows, over palun_nfe.nota_fiscal nf joined with the view v.
inline const QString kColunasNota = QStringLiteral(
    "nf.id_nota_fiscal, nf.codigo_empresa, nf.modelo, nf.especie, nf.serie, nf.numero_documento, nf.situacao, "
    "nf.forma_emissao, nf.chave_acesso, nf.id_entidade_dest, nf.nome_dest, nf.data_emissao, nf.data_saida, nf.valor_total, "
    "nf.usuario_criacao, nf.sequencial_categoria, "
    "SUBSTR(palun_nfe.descricao_situacao(nf.situacao), 1, 100) situacao_nota, "
    "SUBSTR(palun_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) modo");

inline QStringList nfe() {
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

inline QStringList notasDestinadas() {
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

inline QStringList romaneio() {
    return {
        QStringLiteral("SELECT CASE WHEN nf.situacao IN ('P', 'D') THEN 1 ELSE 0 END sel, ") + kColunasNota + QStringLiteral(","),
        QStringLiteral("       p.sequencial_romaneio, p.sequencial_pedido pedido,"),
        QStringLiteral("       CASE WHEN p.reentrega = 1 THEN 'Sim' ELSE 'Não' END reentrega, nf.peso_bruto, nf.nome_transportadora transportadora"),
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

inline QStringList ordemCompra() {
    return {
        QStringLiteral("SELECT CASE WHEN nf.situacao IN ('P', 'D') THEN 1 ELSE 0 END sel, anf.tipo, ") + kColunasNota,
        QStringLiteral("  FROM palun_pec.acerto a"),
        QStringLiteral("  JOIN palun_pec.acerto_nota_fiscal anf ON anf.id_acerto = a.id_acerto"),
        QStringLiteral("  JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = anf.id_nota_fiscal"),
        QStringLiteral(" WHERE a.id_ordem_compra_gado = :id_ordem_compra_gado"),
        QStringLiteral(" ORDER BY anf.tipo, nf.id_nota_fiscal"),
    };
}

inline QStringList parametros() {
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

inline QStringList parametrosVendas() {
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

inline QStringList nfeSelecionada() {
    return {
        QStringLiteral("SELECT nf.id_nota_fiscal, nf.serie, nf.especie, nf.numero_documento, nf.situacao, nf.chave_acesso,"),
        QStringLiteral("       SUBSTR(palun_nfe.descricao_situacao(nf.situacao), 1, 100) situacao_nota,"),
        QStringLiteral("       SUBSTR(palun_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) modo,"),
        QStringLiteral("       nf.id_entidade_dest, nf.nome_dest, nf.sequencial_nota, nf.tipo_documento, nf.forma_emissao,"),
        QStringLiteral("       e.razao_social nome_empresa, e.cidade || ' - ' || e.uf cidade, nf.codigo_empresa,"),
        QStringLiteral("       palun_nfe.pkg_nota_fiscal.linha_digitavel_nota(nf.id_nota_fiscal) linha_digitavel,"),
        QStringLiteral("       0 cte_importado_terceiro, 0 id_recepcao_produto, 0 sequencial_pedido_destino,"),
        QStringLiteral("       0 finalizada_tranferencia_pedido, 0 botao_tranferencia_pedido,"),
        QStringLiteral("       CASE WHEN p.reentrega = 1 THEN 'Sim' ELSE 'Não' END reentrega, ns.sequencial_pedido"),
        QStringLiteral("  FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral("  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"),
        QStringLiteral("  LEFT JOIN palun_ven.parametros pv ON pv.codigo_empresa = nf.codigo_empresa"),
        QStringLiteral("  LEFT JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"),
        QStringLiteral("  LEFT JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"),
        QStringLiteral(" WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral(" ORDER BY nf.data_criacao, nf.serie, nf.especie, nf.numero_documento"),
    };
}

}  // namespace edoc_sql
