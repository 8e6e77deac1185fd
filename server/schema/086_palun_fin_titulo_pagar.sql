-- Finance: the payable title with every column its screens keep, its species and the users who
-- may use each, the currency indexes with symbol, mask and rates, exchange contracts, payee bank
-- accounts, approvals, electronic-payment items and the payments of a title down to the bank branch.
CREATE SEQUENCE palun_fin.sq_titulo_pagar START WITH 1000 INCREMENT BY 1;
ALTER TABLE palun_fin.titulo_pagar ADD codigo_objeto_custo NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_empenho NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD data_vencimento_original DATE;
ALTER TABLE palun_fin.titulo_pagar ADD multa NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD mora_diaria NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD desconto NUMBER(15,2);
ALTER TABLE palun_fin.titulo_pagar ADD data_desconto DATE;
ALTER TABLE palun_fin.titulo_pagar ADD data_baixa DATE;
ALTER TABLE palun_fin.titulo_pagar ADD sequencial_especie_titulo NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD origem VARCHAR2(1);
ALTER TABLE palun_fin.titulo_pagar ADD justificativa VARCHAR2(255);
ALTER TABLE palun_fin.titulo_pagar ADD usuario_baixa VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD abatimento NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD despesas NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD codigo_indice NUMBER(5) DEFAULT 1;
ALTER TABLE palun_fin.titulo_pagar ADD numero_titulo_banco VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_tipo_baixa VARCHAR2(5);
ALTER TABLE palun_fin.titulo_pagar ADD numero_recno_dataflex NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_usuario NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_banco NUMBER(5);
ALTER TABLE palun_fin.titulo_pagar ADD desconto_diario NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD juros_multa NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD juros_mora NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD finalidade_cheque VARCHAR2(100);
ALTER TABLE palun_fin.titulo_pagar ADD observacao VARCHAR2(2000);
ALTER TABLE palun_fin.titulo_pagar ADD finalidade_titulo VARCHAR2(100);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_representante NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_cliente NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD pedido_cheque NUMBER(1);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_banco_fornecedor NUMBER(5);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_agencia_fornecedor VARCHAR2(10);
ALTER TABLE palun_fin.titulo_pagar ADD digito_agencia_fornecedor VARCHAR2(2);
ALTER TABLE palun_fin.titulo_pagar ADD conta_corrente_fornecedor VARCHAR2(20);
ALTER TABLE palun_fin.titulo_pagar ADD digito_conta_fornecedor VARCHAR2(2);
ALTER TABLE palun_fin.titulo_pagar ADD nosso_numero VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD ano_nosso_numero NUMBER(4);
ALTER TABLE palun_fin.titulo_pagar ADD status_pagfor VARCHAR2(2);
ALTER TABLE palun_fin.titulo_pagar ADD data_baixa_pagfor DATE;
ALTER TABLE palun_fin.titulo_pagar ADD carteira VARCHAR2(5);
ALTER TABLE palun_fin.titulo_pagar ADD valor_documento NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD fator_vencimento VARCHAR2(4);
ALTER TABLE palun_fin.titulo_pagar ADD modalidade_pagamento VARCHAR2(5);
ALTER TABLE palun_fin.titulo_pagar ADD campo_livre VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD finalidade_doc VARCHAR2(5);
ALTER TABLE palun_fin.titulo_pagar ADD digito_codigo_barra VARCHAR2(2);
ALTER TABLE palun_fin.titulo_pagar ADD tipo_documento VARCHAR2(10);
ALTER TABLE palun_fin.titulo_pagar ADD usuario_aprovacao_pagto VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD data_aprovacao_pagto DATE;
ALTER TABLE palun_fin.titulo_pagar ADD instrucao VARCHAR2(100);
ALTER TABLE palun_fin.titulo_pagar ADD id_contrato NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD valor_juros NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD situacao_aprovacao VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_fin.titulo_pagar ADD documento VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD usuario_criacao VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_empresa_local NUMBER(5);
ALTER TABLE palun_fin.titulo_pagar ADD tipo_conta VARCHAR2(2);
ALTER TABLE palun_fin.titulo_pagar ADD usuario_redirecionamento VARCHAR2(30);
ALTER TABLE palun_fin.titulo_pagar ADD data_integracao DATE;
ALTER TABLE palun_fin.titulo_pagar ADD data_envio DATE;
ALTER TABLE palun_fin.titulo_pagar ADD data_criacao DATE;
ALTER TABLE palun_fin.titulo_pagar ADD razao_social_favorecido VARCHAR2(100);
ALTER TABLE palun_fin.titulo_pagar ADD tipo_pessoa_favorecido VARCHAR2(1);
ALTER TABLE palun_fin.titulo_pagar ADD cnpj_cpf_favorecido VARCHAR2(14);
ALTER TABLE palun_fin.titulo_pagar ADD valor_carteira NUMBER(15,2);
ALTER TABLE palun_fin.titulo_pagar ADD excluir_fluxo_caixa NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD data_redirecionamento DATE;
ALTER TABLE palun_fin.titulo_pagar ADD taxa_boleto NUMBER(15,2);
ALTER TABLE palun_fin.titulo_pagar ADD tipo_desconto VARCHAR2(1);
ALTER TABLE palun_fin.titulo_pagar ADD data_fechamento_cambio DATE;
ALTER TABLE palun_fin.titulo_pagar ADD valor_fechamento_cambio NUMBER(15,6) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD compra_gado_aprovada NUMBER(1);
ALTER TABLE palun_fin.titulo_pagar ADD id_integracao_contabil NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD id_boletim_ocorrencia_dev NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD id_boletim_ocorrencia_gnre NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD id_cte_viagem NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD titulo_icms_frete NUMBER(1);
ALTER TABLE palun_fin.titulo_pagar ADD id_adiantamento_fornecedor NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD pagamento_antecipado_liberado NUMBER(1);
ALTER TABLE palun_fin.titulo_pagar ADD sequencial_romaneio NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD observacao_pagfor VARCHAR2(255);
ALTER TABLE palun_fin.titulo_pagar ADD id_conta_corrente_entidade NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD id_contrato_cambio NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD codigo_favorecido NUMBER(10);

-- Currency indexes: symbol, display mask and the rate of each day.
ALTER TABLE palun_fin.indice ADD cifra VARCHAR2(5);
ALTER TABLE palun_fin.indice ADD mascara VARCHAR2(30);
UPDATE palun_fin.indice SET cifra = 'R$', mascara = ',0.00' WHERE codigo_indice = 1;
UPDATE palun_fin.indice SET cifra = 'US$', mascara = ',0.00' WHERE codigo_indice = 2;
CREATE TABLE palun_fin.valor_indice (
  codigo_indice NUMBER(5)     NOT NULL,
  data          DATE          NOT NULL,
  valor         NUMBER(15,6)  NOT NULL,
  CONSTRAINT pk_valor_indice PRIMARY KEY (codigo_indice, data)
);

-- Title species and the users who may use each.
CREATE SEQUENCE palun_fin.sq_especie_titulo START WITH 100 INCREMENT BY 1;
CREATE TABLE palun_fin.especie_titulo (
  sequencial_especie_titulo NUMBER(10)   NOT NULL,
  codigo_especie            VARCHAR2(10) NOT NULL,
  descricao                 VARCHAR2(60),
  CONSTRAINT pk_especie_titulo PRIMARY KEY (sequencial_especie_titulo),
  CONSTRAINT uk_especie_titulo_codigo UNIQUE (codigo_especie)
);
CREATE TABLE palun_fin.especie_titulo_usuario (
  sequencial_especie_titulo NUMBER(10)   NOT NULL,
  usuario                   VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_especie_titulo_usuario PRIMARY KEY (sequencial_especie_titulo, usuario)
);

-- Contracts of a company, of a kind; exchange contracts of a title.
CREATE TABLE palun_fin.tipo_contrato (
  id_tipo_contrato NUMBER(10)   NOT NULL,
  descricao        VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_tipo_contrato PRIMARY KEY (id_tipo_contrato)
);
ALTER TABLE palun_fin.contrato ADD id_tipo_contrato NUMBER(10);
ALTER TABLE palun_fin.contrato ADD codigo_empresa NUMBER(5);
CREATE SEQUENCE palun_fin.sq_contrato_cambio START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.contrato_cambio (
  id_contrato_cambio       NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar  NUMBER(10),
  numero_contrato          VARCHAR2(30),
  valor_cambio             NUMBER(15,6),
  data_contrato            DATE,
  CONSTRAINT pk_contrato_cambio PRIMARY KEY (id_contrato_cambio)
);

-- Bank accounts of an entity, a payee of titles.
CREATE SEQUENCE palun_fin.sq_conta_corrente_entidade START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.conta_corrente_entidade (
  id_conta_corrente_entidade NUMBER(10)   NOT NULL,
  id_entidade                NUMBER(10),
  tipo_pessoa                VARCHAR2(1),
  cnpj_cpf                   VARCHAR2(14),
  codigo_banco               NUMBER(5),
  codigo_agencia             VARCHAR2(10),
  digito_agencia             VARCHAR2(2),
  conta_corrente             VARCHAR2(20),
  digito_conta               VARCHAR2(2),
  CONSTRAINT pk_conta_corrente_entidade PRIMARY KEY (id_conta_corrente_entidade)
);

-- The supplier's own bank data, read by the title.
ALTER TABLE palun_mat.fornecedor ADD codigo_banco NUMBER(5);
ALTER TABLE palun_mat.fornecedor ADD codigo_agencia VARCHAR2(10);
ALTER TABLE palun_mat.fornecedor ADD digito_agencia VARCHAR2(2);
ALTER TABLE palun_mat.fornecedor ADD conta_corrente VARCHAR2(20);
ALTER TABLE palun_mat.fornecedor ADD digito_conta_corrente VARCHAR2(2);

-- Visto ("V") and approval ("A") rows of a title.
CREATE SEQUENCE palun_fin.sq_titulo_pagar_aprovacao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.titulo_pagar_aprovacao (
  id_titulo_pagar_aprovacao NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar   NUMBER(10)   NOT NULL,
  tipo                      VARCHAR2(1)  NOT NULL,
  usuario                   VARCHAR2(30),
  data                      DATE,
  CONSTRAINT pk_titulo_pagar_aprovacao PRIMARY KEY (id_titulo_pagar_aprovacao)
);

-- A title sent to the bank for electronic payment; RETORNO stays empty until the bank answers.
CREATE SEQUENCE palun_fin.sq_item_pagamento_eletronico START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.item_pagamento_eletronico (
  id_item_pagamento_eletronico NUMBER(10)  NOT NULL,
  sequencial_titulo_pagar      NUMBER(10)  NOT NULL,
  retorno                      VARCHAR2(10),
  CONSTRAINT pk_item_pagamento_eletronico PRIMARY KEY (id_item_pagamento_eletronico)
);

-- Payments of a title, each through a bank movement of a current account.
CREATE SEQUENCE palun_fin.sq_movimento_bancario START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.movimento_bancario (
  sequencial_movimento      NUMBER(10)   NOT NULL,
  sequencial_conta_corrente NUMBER(10),
  codigo_especie_movimento  NUMBER(5),
  documento                 VARCHAR2(30),
  data_movimento            DATE,
  valor                     NUMBER(15,2),
  CONSTRAINT pk_movimento_bancario PRIMARY KEY (sequencial_movimento)
);
CREATE SEQUENCE palun_fin.sq_pagamento_titulo START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.pagamento_titulo (
  sequencial_pagamento    NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar NUMBER(10)   NOT NULL,
  sequencial_movimento    NUMBER(10),
  data_pagamento          DATE         NOT NULL,
  valor                   NUMBER(15,2) NOT NULL,
  juros                   NUMBER(15,2) DEFAULT 0,
  desconto                NUMBER(15,2) DEFAULT 0,
  CONSTRAINT pk_pagamento_titulo PRIMARY KEY (sequencial_pagamento)
);
CREATE INDEX palun_fin.ix_pagamento_titulo_titulo ON palun_fin.pagamento_titulo (sequencial_titulo_pagar);

-- Places of collection by company.
CREATE TABLE palun_fin.parametro_local_cobranca (
  codigo_empresa       NUMBER(5) NOT NULL,
  codigo_empresa_local NUMBER(5) NOT NULL,
  CONSTRAINT pk_parametro_local_cobranca PRIMARY KEY (codigo_empresa)
);

-- Title parameters and configuration read by the list and the detail; the currency of a company.
ALTER TABLE palun_fis.empresa ADD codigo_indice NUMBER(5) DEFAULT 1;
ALTER TABLE palun.config_palun ADD recibo_titulo_pagar NUMBER(1) DEFAULT 0;
ALTER TABLE palun.config_palun ADD utiliza_academico NUMBER(1) DEFAULT 0;
ALTER TABLE palun.config_palun ADD utiliza_replicacao_dados NUMBER(1) DEFAULT 0;
ALTER TABLE palun.config_palun ADD moeda_estrangeira1 NUMBER(5) DEFAULT 2;

CREATE INDEX palun_fin.ix_titulo_pagar_nota ON palun_fin.titulo_pagar (sequencial_nota_entrada);
CREATE INDEX palun_fin.ix_titulo_pagar_vencimento ON palun_fin.titulo_pagar (data_vencimento);

-- Occurrences of payable titles; a numeric complement of some kinds changes the title's abatement.
CREATE TABLE palun_fin.ocorrencia_pagar (
  codigo_ocorrencia  NUMBER(5)    NOT NULL,
  descricao          VARCHAR2(60),
  tipo_complemento   VARCHAR2(1),
  campo_modificacao  VARCHAR2(1),
  tipo_modificacao   VARCHAR2(1),
  atualiza_titulo    NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_ocorrencia_pagar PRIMARY KEY (codigo_ocorrencia)
);
CREATE SEQUENCE palun_fin.sq_historico_ocorrencia START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.historico_ocorrencia (
  sequencial_historico    NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar NUMBER(10)   NOT NULL,
  codigo_ocorrencia       NUMBER(5)    NOT NULL,
  complemento             VARCHAR2(100),
  data                    DATE,
  usuario                 VARCHAR2(30),
  CONSTRAINT pk_historico_ocorrencia PRIMARY KEY (sequencial_historico)
);

-- Accounting parameters by name (a number, a text).
CREATE TABLE palun_fis.parametro_contabil (
  nome    VARCHAR2(60)  NOT NULL,
  valor_n NUMBER(15,4),
  valor_s VARCHAR2(255),
  CONSTRAINT pk_parametro_contabil PRIMARY KEY (nome)
);
ALTER TABLE palun_fin.parametros ADD dias_vencimento_futuro_pagar NUMBER(5) DEFAULT 0;
