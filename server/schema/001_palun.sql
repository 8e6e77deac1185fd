-- Base schema: session hand-over, configuration, audit log, scratch keys, rights.
CREATE VIEW palun.dual AS SELECT dummy FROM DUAL;

CREATE TABLE palun.palun_session (
  name    VARCHAR2(100) NOT NULL,
  c_value VARCHAR2(4000),
  n_value NUMBER,
  d_value DATE
);
CREATE INDEX palun.ix_palun_session_name ON palun.palun_session (name);

-- One row, one column per setting.
CREATE TABLE palun.config_palun (
  id_config_palun                NUMBER(1)    DEFAULT 1 NOT NULL,
  ativa_log_auditoria            NUMBER(1)    DEFAULT 1,
  ativa_nota_entrada_unificada   NUMBER(1)    DEFAULT 1,
  valida_situacao_ne_fechamento  NUMBER(1)    DEFAULT 0,
  aprovacao_pagamento            NUMBER(1)    DEFAULT 0,
  versao_controle_estoque        NUMBER(2)    DEFAULT 1,
  data_sistema_custo_ne          DATE,
  insere_titulo_automatico_nf    NUMBER(1)    DEFAULT 0,
  compra_grade                   NUMBER(1)    DEFAULT 0,
  codigo_pais_empresa            NUMBER(5)    DEFAULT 1058,
  moeda_nacional                 NUMBER(5)    DEFAULT 1,
  gerar_item_entrada             NUMBER(1)    DEFAULT 0,
  plano_contas_unificado         NUMBER(1)    DEFAULT 0,
  inicio_nova_dev_financeira     DATE,
  utiliza_objeto_custo_entrada   NUMBER(1)    DEFAULT 0,
  inicio_imposto_entrada_auto    DATE,
  utiliza_fechamento_fin_frete   NUMBER(1)    DEFAULT 0,
  inicio_fechamento_comissao     DATE,
  ini_fechamento_comissao_compra DATE,
  inicio_baixa_oc_fechamento     DATE,
  calculo_faturamento            VARCHAR2(20),
  CONSTRAINT pk_config_palun PRIMARY KEY (id_config_palun),
  CONSTRAINT ck_config_palun_uma_linha CHECK (id_config_palun = 1)
);
INSERT INTO palun.config_palun (id_config_palun) VALUES (1);

CREATE TABLE palun.log_palun (
  usuario    VARCHAR2(30),
  data       DATE,
  form       VARCHAR2(100),
  action     VARCHAR2(100),
  observacao CLOB
);
CREATE INDEX palun.ix_log_palun_data ON palun.log_palun (data);

-- Scratch key list: a list of values a query joins on CHAVE.
CREATE TABLE palun.clausula_in (
  chave    NUMBER(10) NOT NULL,
  numero   NUMBER,
  data     DATE,
  caracter VARCHAR2(4000)
);
CREATE INDEX palun.ix_clausula_in_chave ON palun.clausula_in (chave);

CREATE TABLE palun.parameters (
  name VARCHAR2(100)
);

-- Rights per login: 1 denies the action on the browse lists.
CREATE TABLE palun.direito_usuario (
  usuario   VARCHAR2(30) NOT NULL,
  no_insert NUMBER(1) DEFAULT 0 NOT NULL,
  no_update NUMBER(1) DEFAULT 0 NOT NULL,
  no_delete NUMBER(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_direito_usuario PRIMARY KEY (usuario),
  CONSTRAINT ck_direito_usuario_flags CHECK (no_insert IN (0, 1) AND no_update IN (0, 1) AND no_delete IN (0, 1))
);
