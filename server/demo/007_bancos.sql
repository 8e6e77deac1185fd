-- The banks the demo companies pay through, with the slip layout of the FEBRABAN bar code and
-- typed line, financial products and statement mappings; Banco do Brasil's slips are homologated.
INSERT INTO palun_fin.banco (codigo_banco, nome, home_page, codigo_ispb, leiaute_pagfor, banco_correspondente, tipo_numeracao_boleto,
  numero_documento_boleto, ano_quantidade_casas, descricao_vencimento, numero_inicial_remessa_pagfor, quantidade_linhas, largura,
  quantidade_cheques, linha_valor, coluna_valor, linha_extenso1, coluna_extenso1, linha_extenso2, coluna_extenso2, linha_nominal,
  coluna_nominal, linha_data, coluna_data, linha_ano, coluna_ano)
VALUES (1, 'Banco do Brasil S.A.', 'www.bb.com.br', '00000000', 'CNAB 240', 0, 'B', 'T', 4, 'BOM PARA ', 1, 18, 80, 1,
  2, 60, 4, 12, 6, 2, 8, 6, 10, 40, 10, 68);
INSERT INTO palun_fin.banco (codigo_banco, nome, home_page, codigo_ispb, leiaute_pagfor, banco_correspondente, tipo_numeracao_boleto,
  numero_documento_boleto, ano_quantidade_casas, descricao_vencimento, numero_inicial_remessa_pagfor)
VALUES (33, 'Banco Santander (Brasil) S.A.', 'www.santander.com.br', '90400888', 'CNAB 240', 0, 'B', 'T', 4, 'BOM PARA ', 1);
INSERT INTO palun_fin.banco (codigo_banco, nome, home_page, codigo_ispb, leiaute_pagfor, banco_correspondente, tipo_numeracao_boleto,
  numero_documento_boleto, ano_quantidade_casas, descricao_vencimento, numero_inicial_remessa_pagfor)
VALUES (104, 'Caixa Econômica Federal', 'www.caixa.gov.br', '00360305', 'CNAB 240', 0, 'B', 'T', 4, 'BOM PARA ', 1);
INSERT INTO palun_fin.banco (codigo_banco, nome, home_page, codigo_ispb, leiaute_pagfor, banco_correspondente, tipo_numeracao_boleto,
  numero_documento_boleto, ano_quantidade_casas, descricao_vencimento, numero_inicial_remessa_pagfor, remessa_pagamento_eletronico,
  retorno_pagamento_eletronico, versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor)
VALUES (237, 'Banco Bradesco S.A.', 'www.bradesco.com.br', '60746948', 'CNAB 240', 0, 'B', 'T', 4, 'BOM PARA ', 1,
  '/financeiro/pagfor/remessa', '/financeiro/pagfor/retorno', '089', '01600');
INSERT INTO palun_fin.banco (codigo_banco, nome, home_page, codigo_ispb, leiaute_pagfor, banco_correspondente, tipo_numeracao_boleto,
  numero_documento_boleto, ano_quantidade_casas, descricao_vencimento, numero_inicial_remessa_pagfor)
VALUES (341, 'Itaú Unibanco S.A.', 'www.itau.com.br', '60701190', 'CNAB 240', 0, 'B', 'T', 4, 'BOM PARA ', 1);
INSERT INTO palun_fin.banco (codigo_banco, nome, home_page, codigo_ispb, leiaute_pagfor, banco_correspondente, tipo_numeracao_boleto,
  numero_documento_boleto, ano_quantidade_casas, descricao_vencimento, numero_inicial_remessa_pagfor)
VALUES (756, 'Banco Cooperativo Sicoob S.A.', 'www.sicoob.com.br', '02038232', 'CNAB 240', 1, 'B', 'T', 4, 'BOM PARA ', 1);

INSERT INTO palun_fin.agencia (sequencial_agencia, codigo_banco, numero_agencia, digito_agencia, nome) VALUES (1, 1, 316, '9', 'Assis Centro');
INSERT INTO palun_fin.agencia (sequencial_agencia, codigo_banco, numero_agencia, digito_agencia, nome) VALUES (2, 237, 2245, '1', 'Assis');
INSERT INTO palun_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito_conta, nome)
VALUES (1, 1, 1, '41203', '7', 'Movimento Frigorífico');
INSERT INTO palun_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito_conta, nome)
VALUES (2, 2, 1, '88120', '4', 'Pagamentos a Fornecedores');
INSERT INTO palun_fin.homologacao_boleto (id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca, versao_patch, homologado)
VALUES (90, 1, 1, '2.4', 1);

INSERT INTO palun_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
VALUES (palun_fin.sq_tipo_codbar.NEXTVAL, 237, 'Boleto de Cobrança', 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 0);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 2, 'Moeda', 'MOEDA', 4, 1, 0);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 3, 'Dígito Verificador', 'DIGITO_CODIGO_BARRA', 5, 1, 0);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 4, 'Fator de Vencimento', 'FATOR_VENCIMENTO', 6, 4, 0);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 5, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 6, 'Campo Livre', 'CAMPO_LIVRE', 20, 25, 0);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 2, 'Moeda', 'MOEDA', 4, 1, 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 3, 'Campo Livre 1', 'CAMPO_LIVRE', 5, 5, 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 4, 'Campo Livre 2', 'CAMPO_LIVRE', 11, 10, 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 5, 'Campo Livre 3', 'CAMPO_LIVRE', 22, 10, 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 6, 'Dígito Verificador', 'DIGITO_CODIGO_BARRA', 33, 1, 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 7, 'Fator de Vencimento', 'FATOR_VENCIMENTO', 34, 4, 1);
INSERT INTO palun_fin.config_boleto (codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo)
VALUES (237, palun_fin.sq_config_boleto.NEXTVAL, palun_fin.sq_tipo_codbar.CURRVAL, 8, 'Valor', 'VALOR_DOCUMENTO', 38, 10, 1);
INSERT INTO palun_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
VALUES (palun_fin.sq_tipo_codbar.NEXTVAL, 237, 'Título de Terceiro', 0);

INSERT INTO palun_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES (1, 'Conta Garantida');
INSERT INTO palun_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES (2, 'Desconto de Duplicatas');
INSERT INTO palun_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES (3, 'Cobrança Simples');
INSERT INTO palun_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES (4, 'Pagamento a Fornecedores');
INSERT INTO palun_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco)
VALUES (palun_fin.sq_banco_produto_financeiro.NEXTVAL, 3, 237);
INSERT INTO palun_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco)
VALUES (palun_fin.sq_banco_produto_financeiro.NEXTVAL, 4, 237);

INSERT INTO palun_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES (1, 'Depósito', 'C');
INSERT INTO palun_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES (2, 'Tarifa', 'D');
INSERT INTO palun_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES (3, 'Crédito de Cobrança', 'C');
INSERT INTO palun_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES (4, 'Pagamento', 'D');
INSERT INTO palun_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES (101, 'DEPÓSITO EM CONTA', 1);
INSERT INTO palun_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES (102, 'LIQUIDAÇÃO DE COBRANÇA', 3);
INSERT INTO palun_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES (201, 'TARIFA BANCÁRIA', 2);
INSERT INTO palun_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES (202, 'PAGAMENTO DE TÍTULO', 4);
INSERT INTO palun_fin.historico_conciliacao_extrato (id_histor_conciliacao_extrato, codigo_banco, historico_correspondente,
  codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato, forma_busca_hist_bancario)
VALUES (palun_fin.sq_histor_conciliacao_extrato.NEXTVAL, 237, 'DEP DINHEIRO', 101, NULL, 1, 0);
INSERT INTO palun_fin.historico_conciliacao_extrato (id_histor_conciliacao_extrato, codigo_banco, historico_correspondente,
  codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato, forma_busca_hist_bancario)
VALUES (palun_fin.sq_histor_conciliacao_extrato.NEXTVAL, 237, 'TARIFA', NULL, 201, 1, 1);
