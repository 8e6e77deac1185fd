-- The note as the TX2 header and the manager's lists read it, each column named (a star would be
-- expanded once on the server and never again): a column the note gains later is added here too.
DROP VIEW palun_nfe.vw_nfe2;
CREATE VIEW palun_nfe.vw_nfe2 AS
SELECT nf.id_nota_fiscal, nf.codigo_empresa, nf.emitente, nf.situacao, nf.forma_emissao, nf.chave_acesso,
       nf.usuario_criacao, nf.data_criacao, nf.tipo_documento, nf.sequencial_nota, nf.especie, nf.serie,
       nf.numero_documento, nf.data_emissao, nf.modelo, nf.id_entidade_dest, nf.nome_dest, nf.data_saida,
       nf.valor_total, nf.protocolo, nf.data_autorizacao, nf.protocolo_cancelamento, nf.data_cancelamento,
       nf.usuario_cancelamento, nf.origem, nf.sequencial_categoria, nf.peso_bruto, nf.nome_transportadora,
       nf.observacao, nf.usuario_transmissao, nf.linha_digitavel, nf.data_saida_entrada, nf.uf, nf.natureza_operacao,
       nf.forma_pagamento, nf.finalidade_emissao, nf.tipo_dest, nf.inscricao_estadual_dest, nf.suframa_dest,
       nf.cnpj_cpf_dest, nf.logradouro_dest, nf.numero_dest, nf.bairro_dest, nf.codigo_municipio_dest,
       nf.municipio_dest, nf.uf_dest, nf.cep_dest, nf.codigo_pais_dest, nf.pais_dest, nf.telefone_dest,
       nf.sequencial_transportadora, nf.modalidade_frete, nf.placa, nf.uf_placa, nf.base_calculo_icms, nf.valor_icms,
       nf.base_calculo_icms_st, nf.valor_icms_st, nf.total_produtos, nf.valor_frete, nf.valor_desconto, nf.valor_ipi,
       nf.valor_pis, nf.valor_cofins, nf.despesas_acessorias, nf.quantidade_volumes, nf.especie_volumes, nf.marca,
       nf.peso_liquido, nf.numero_lacre, nf.informacoes_adicionais_fisco, nf.inf_complementares, nf.categoria,
       nf.danfe_impresso, nf.inscricao_subst_tributario, nf.codigo_chave, nf.data_hora_emissao,
       nf.data_hora_saida_entrada, nf.data_hora_contingencia, nf.justificativa_contingencia,
       nf.utiliza_intermediador, nf.codigo_municipio_emit, nf.complemento_emit, nf.crt_emit, nf.indicador_ie_dest,
       nf.email_dest, nf.rntc, nf.placa_reboque, nf.uf_placa_reboque, nf.valor_icms_desonerado, nf.valor_fcp,
       nf.valor_fcp_st, nf.valor_fcp_st_retido, nf.valor_fcp_uf_dest, nf.valor_icms_uf_dest, nf.valor_icms_uf_remet,
       nf.qtde_bc_mono_reten, nf.valor_icms_mono_reten, nf.qtde_bc_mono_ret, nf.valor_icms_mono_ret, nf.valor_seguro,
       nf.valor_ii, nf.valor_ipi_devolvido, nf.valor_total_tributos, nf.valor_servico_transp,
       nf.base_icms_ret_transp, nf.aliquota_icms_ret_transp, nf.valor_icms_ret_transp, nf.cfop_transp,
       nf.uf_embarque, nf.local_embarque, nf.cnpj_resp_tecnico, nf.contato_resp_tecnico, nf.email_resp_tecnico,
       nf.fone_resp_tecnico, nf.tipo_pagamento_sefaz, nf.tipo_devolucao, nf.descricao_pagamento,
       nf.id_modelo_documento_efd, nf.arquivo_tx2, nf.arquivo_nfe, nf.justificativa_cancelamento,
       nf.xml_cancelamento, nf.supplier_pay_data_cancelada, nf.id_integracao_monitoramento,
       CASE WHEN nf.situacao = 'X' THEN 0 ELSE 1 END visualizar
  FROM palun_nfe.nota_fiscal nf;
