-- Finance: the banks the company pays through, their agencies and current accounts, the bar-code
-- types of each bank with their slip field layouts, the financial products, the statement
-- history mappings, and the payment modality row whose columns the layouts name.
CREATE TABLE palun_fin.banco (
  codigo_banco                  NUMBER(5)     NOT NULL,
  nome                          VARCHAR2(60),
  home_page                     VARCHAR2(100),
  quantidade_linhas             NUMBER(5),
  largura                       NUMBER(5),
  impressao_oitavos             NUMBER(5),
  linha_valor                   NUMBER(5),
  linha_extenso1                NUMBER(5),
  linha_extenso2                NUMBER(5),
  linha_nominal                 NUMBER(5),
  linha_data                    NUMBER(5),
  quantidade_cheques            NUMBER(5),
  coluna_valor                  NUMBER(5),
  coluna_extenso1               NUMBER(5),
  coluna_extenso2               NUMBER(5),
  coluna_nominal                NUMBER(5),
  coluna_data                   NUMBER(5),
  coluna_valor_cheque2          NUMBER(5),
  coluna_extenso1_cheque2       NUMBER(5),
  coluna_extenso2_cheque2       NUMBER(5),
  coluna_nominal_cheque2        NUMBER(5),
  coluna_data_cheque2           NUMBER(5),
  coluna_valor_cheque3          NUMBER(5),
  coluna_extenso1_cheque3       NUMBER(5),
  coluna_extenso2_cheque3       NUMBER(5),
  coluna_nominal_cheque3        NUMBER(5),
  coluna_data_cheque3           NUMBER(5),
  linha_ano                     NUMBER(5),
  coluna_ano                    NUMBER(5),
  coluna_ano_cheque2            NUMBER(5),
  coluna_ano_cheque3            NUMBER(5),
  coluna_vencimento             NUMBER(5),
  linha_vencimento              NUMBER(5),
  descricao_vencimento          VARCHAR2(30),
  ano_quantidade_casas          NUMBER(1),
  digito_impressora_cheque      VARCHAR2(10),
  sequencial_conta_corrente     NUMBER(10),
  taxa                          NUMBER(15,4),
  endereco                      VARCHAR2(100),
  cidade                        VARCHAR2(60),
  cep                           VARCHAR2(9),
  sequencial_conta_garantida    NUMBER(10),
  incide_fluxo                  NUMBER(1),
  sequencial_conta_cobranca     NUMBER(10),
  procedure_imprime_boleto      VARCHAR2(100),
  codigo_empresa_banco          VARCHAR2(20),
  digito_empresa_banco          VARCHAR2(2),
  pos_id_titulo_codigo_barra    NUMBER(3),
  tam_id_titulo_codigo_barra    NUMBER(3),
  observacao_boleto             VARCHAR2(400),
  banco_correspondente          NUMBER(1)     DEFAULT 0,
  remessa_pagamento_eletronico  VARCHAR2(200),
  retorno_pagamento_eletronico  VARCHAR2(200),
  numero_boleto                 NUMBER(15),
  tipo_numeracao_boleto         VARCHAR2(1),
  remessa_cobranca_eletronica   VARCHAR2(200),
  retorno_cobranca_eletronica   VARCHAR2(200),
  prefixo_remessa               VARCHAR2(20),
  extensao_remessa              VARCHAR2(5),
  prefixo_retorno               VARCHAR2(20),
  extensao_retorno              VARCHAR2(5),
  local_pagamento               VARCHAR2(200),
  numero_documento_boleto       VARCHAR2(1),
  prefixo_boleto                VARCHAR2(20),
  leiaute_pagfor                VARCHAR2(10),
  versao_leiaute_arquivo        VARCHAR2(3),
  versao_leiaute_lote           VARCHAR2(3),
  densidade_gravacao            VARCHAR2(5),
  codigo_ispb                   VARCHAR2(8),
  versao_leiaute_arquivo_pagfor VARCHAR2(3),
  densidade_gravacao_pagfor     VARCHAR2(5),
  numero_inicial_remessa_pagfor NUMBER(5),
  CONSTRAINT pk_banco PRIMARY KEY (codigo_banco)
);

CREATE TABLE palun_fin.agencia (
  sequencial_agencia NUMBER(10)   NOT NULL,
  codigo_banco       NUMBER(5)    NOT NULL,
  numero_agencia     NUMBER(10),
  digito_agencia     VARCHAR2(2),
  nome               VARCHAR2(60),
  CONSTRAINT pk_agencia PRIMARY KEY (sequencial_agencia)
);

CREATE TABLE palun_fin.conta_corrente (
  sequencial_conta_corrente NUMBER(10)   NOT NULL,
  sequencial_agencia        NUMBER(10)   NOT NULL,
  codigo_empresa            NUMBER(5),
  numero_conta              VARCHAR2(20),
  digito_conta              VARCHAR2(2),
  nome                      VARCHAR2(60),
  CONSTRAINT pk_conta_corrente PRIMARY KEY (sequencial_conta_corrente)
);

-- A homologated slip of a correspondent bank names the account it is the correspondent of.
ALTER TABLE palun_fin.homologacao_boleto ADD seq_conta_correspondente NUMBER(10);

CREATE SEQUENCE palun_fin.sq_tipo_codbar START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.tipo_codbar (
  id_tipo_codbar      NUMBER(10)   NOT NULL,
  codigo_banco        NUMBER(5)    NOT NULL,
  descricao           VARCHAR2(60),
  codigo_barra_padrao NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_tipo_codbar PRIMARY KEY (id_tipo_codbar)
);
CREATE INDEX palun_fin.ix_tipo_codbar_banco ON palun_fin.tipo_codbar (codigo_banco);

CREATE SEQUENCE palun_fin.sq_config_boleto START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.config_boleto (
  codigo_banco             NUMBER(5),
  sequencial_config_boleto NUMBER(10)   NOT NULL,
  id_tipo_codbar           NUMBER(10)   NOT NULL,
  ordem                    NUMBER(5),
  descricao                VARCHAR2(60),
  nome_campo               VARCHAR2(30),
  posicao                  NUMBER(5),
  tamanho                  NUMBER(5),
  tipo                     NUMBER(1),
  CONSTRAINT pk_config_boleto PRIMARY KEY (sequencial_config_boleto)
);
CREATE INDEX palun_fin.ix_config_boleto_tipo ON palun_fin.config_boleto (id_tipo_codbar, tipo, ordem);

CREATE VIEW palun_fin.v_config_boleto AS
  SELECT codigo_banco, sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, posicao, tamanho, tipo,
         CASE tipo WHEN 0 THEN 'Código Barra' WHEN 1 THEN 'Linha Digitável' ELSE 'Tipo ' || tipo END AS descricao_tipo
  FROM palun_fin.config_boleto;

CREATE TABLE palun_fin.produto_financeiro (
  id_produto_financeiro NUMBER(10)   NOT NULL,
  descricao             VARCHAR2(60),
  CONSTRAINT pk_produto_financeiro PRIMARY KEY (id_produto_financeiro)
);

CREATE SEQUENCE palun_fin.sq_banco_produto_financeiro START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.banco_produto_financeiro (
  id_banco_produto_financeiro NUMBER(10) NOT NULL,
  id_produto_financeiro       NUMBER(10) NOT NULL,
  codigo_banco                NUMBER(5)  NOT NULL,
  CONSTRAINT pk_banco_produto_financeiro PRIMARY KEY (id_banco_produto_financeiro),
  CONSTRAINT uk_banco_produto_financeiro UNIQUE (codigo_banco, id_produto_financeiro)
);

-- Movement species: tipo 'C' credit, 'D' debit.
CREATE TABLE palun_fin.especie_movimento (
  codigo_especie_movimento NUMBER(5)    NOT NULL,
  descricao                VARCHAR2(60),
  tipo                     VARCHAR2(1)  NOT NULL,
  CONSTRAINT pk_especie_movimento PRIMARY KEY (codigo_especie_movimento)
);

CREATE TABLE palun_fin.historico_bancario (
  codigo_historico_bancario NUMBER(5)    NOT NULL,
  descricao                 VARCHAR2(60),
  codigo_especie_movimento  NUMBER(5)    NOT NULL,
  CONSTRAINT pk_historico_bancario PRIMARY KEY (codigo_historico_bancario)
);

CREATE SEQUENCE palun_fin.sq_histor_conciliacao_extrato START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.historico_conciliacao_extrato (
  id_histor_conciliacao_extrato NUMBER(10)    NOT NULL,
  codigo_banco                  NUMBER(5)     NOT NULL,
  historico_correspondente      VARCHAR2(100) NOT NULL,
  codigo_historico_bancario     NUMBER(5),
  codigo_historico_bancario_deb NUMBER(5),
  atualiza_extrato              NUMBER(1)     DEFAULT 1,
  forma_busca_hist_bancario     NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_historico_conciliacao_extrato PRIMARY KEY (id_histor_conciliacao_extrato)
);
CREATE INDEX palun_fin.ix_hist_conc_extrato_banco ON palun_fin.historico_conciliacao_extrato (codigo_banco);

-- The payment modality of a payable title: how a part of it is paid through a bank.
CREATE SEQUENCE palun_fin.sq_titulo_pagar_modalidade START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.titulo_pagar_modalidade (
  id_titulo_pagar_modalidade    NUMBER(10)    NOT NULL,
  sequencial_titulo_pagar       NUMBER(10)    NOT NULL,
  valor                         NUMBER(15,2),
  modalidade_pagamento          VARCHAR2(3),
  descricao_modalidade          VARCHAR2(100),
  razao_social_favorecido       VARCHAR2(100),
  tipo_pessoa_favorecido        VARCHAR2(1),
  cnpj_cpf_favorecido           VARCHAR2(14),
  codigo_banco_fornecedor       NUMBER(5),
  codigo_agencia_fornecedor     NUMBER(10),
  digito_agencia_fornecedor     VARCHAR2(2),
  conta_corrente_fornecedor     NUMBER(15),
  digito_conta_fornecedor       VARCHAR2(2),
  tipo_documento                VARCHAR2(5),
  campo_livre                   VARCHAR2(60),
  finalidade_doc                VARCHAR2(5),
  tipo_conta                    VARCHAR2(5),
  instrucao                     VARCHAR2(5),
  hora_consulta_saldo           VARCHAR2(10),
  codigo_compensacao            VARCHAR2(5),
  finalidade_ted                VARCHAR2(5),
  comp_tipo_servico             VARCHAR2(5),
  indicativo_forma_pagamento    VARCHAR2(5),
  carteira                      VARCHAR2(5),
  valor_documento               NUMBER(15,2),
  fator_vencimento              NUMBER(5),
  codigo_banco                  NUMBER(5),
  digito_codigo_barra           VARCHAR2(1),
  nosso_numero                  VARCHAR2(30),
  moeda                         VARCHAR2(1),
  codigo_barra_boleto           VARCHAR2(48),
  linha_digitavel_boleto        VARCHAR2(48),
  id_tipo_codbar                NUMBER(10),
  data_vencimento_boleto        DATE,
  data_pagamento_boleto         DATE,
  codigo_rastreamento           VARCHAR2(60),
  reconhecimento_divida         VARCHAR2(1),
  codigo_motivo_alegacao        VARCHAR2(5),
  id_parametro_pagamento_inss   NUMBER(10),
  tipo_contribuinte             VARCHAR2(2),
  id_contribuinte               VARCHAR2(14),
  nome_contribuinte             VARCHAR2(100),
  codigo_receita_tributo        VARCHAR2(6),
  numero_referencia_tributo     VARCHAR2(20),
  codigo_divida_ativa           VARCHAR2(20),
  inscricao_estadual            VARCHAR2(20),
  numero_parcela_notificacao    VARCHAR2(20),
  exercicio                     VARCHAR2(6),
  valor_receita_bruta_acumulada NUMBER(15,2),
  valor_outras_entidades        NUMBER(15,2),
  valor_honorario               NUMBER(15,2),
  codigo_indice                 NUMBER(5),
  renavam                       VARCHAR2(11),
  novo_renavam                  VARCHAR2(11),
  unidade_federativa            VARCHAR2(2),
  codigo_municipio              NUMBER(7),
  placa                         VARCHAR2(10),
  pagamento_fgts                NUMBER(1),
  id_fgts                       VARCHAR2(20),
  numero_lacre_conect_social    VARCHAR2(20),
  digito_lacre_conect_social    VARCHAR2(2),
  codigo_banco_modalidade       NUMBER(5),
  codigo_empresa_local          NUMBER(5),
  codigo_filial                 VARCHAR2(10),
  razao_social_pagador          VARCHAR2(100),
  tipo_pessoa_pagador           VARCHAR2(1),
  cnpj_cpf_pagador              VARCHAR2(14),
  razao_social_sacador          VARCHAR2(100),
  tipo_pessoa_sacador           VARCHAR2(1),
  cnpj_cpf_sacador              VARCHAR2(14),
  tipo_chave                    VARCHAR2(2),
  chave_pix                     VARCHAR2(77),
  pix_qrcode                    VARCHAR2(500),
  observacao_pagfor             VARCHAR2(400),
  CONSTRAINT pk_titulo_pagar_modalidade PRIMARY KEY (id_titulo_pagar_modalidade)
);
CREATE INDEX palun_fin.ix_titulo_pagar_modalidade ON palun_fin.titulo_pagar_modalidade (sequencial_titulo_pagar);

-- The server's dictionary of columns, kept by the schema applier from the DDL it installs.
CREATE TABLE sys.colunas_tabelas (
  owner       VARCHAR2(30)  NOT NULL,
  table_name  VARCHAR2(30)  NOT NULL,
  column_name VARCHAR2(30)  NOT NULL,
  data_type   VARCHAR2(30),
  column_id   NUMBER(5)     NOT NULL,
  CONSTRAINT pk_colunas_tabelas PRIMARY KEY (owner, table_name, column_name)
);
CREATE VIEW all_tab_columns AS
  SELECT owner, table_name, column_name, data_type, column_id FROM sys.colunas_tabelas;
