-- The payment modality form: the station's bar-code reader, the social-security payment codes,
-- the supplier's current account and PIX key, the active accounts of an entity, the modality an
-- electronic-payment item pays, and each bank's payment codes, purposes and service complements.
CREATE TABLE palun_pcp.parametro_balanca (
  codigo_empresa        NUMBER(5)     NOT NULL,
  estacao               VARCHAR2(60)  NOT NULL,
  porta_leitor          VARCHAR2(60),
  bits_segundos_leitor  NUMBER(6),
  bits_dados_leitor     NUMBER(2),
  bits_parada_leitor    NUMBER(3,1),
  paridade_leitor       VARCHAR2(10),
  controle_fluxo_leitor VARCHAR2(10),
  CONSTRAINT pk_parametro_balanca PRIMARY KEY (codigo_empresa, estacao)
);

CREATE SEQUENCE palun_rh.sq_parametro_pagamento_inss START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss NUMBER(10)     NOT NULL,
  codigo                      NUMBER(6)      NOT NULL,
  descricao                   VARCHAR2(500),
  CONSTRAINT pk_parametro_pagamento_inss PRIMARY KEY (id_parametro_pagamento_inss)
);
CREATE INDEX palun_rh.ix_parametro_pagamento_inss ON palun_rh.parametro_pagamento_inss (codigo);

ALTER TABLE palun_mat.fornecedor ADD conta_corrente_fornecedor NUMBER(15);
ALTER TABLE palun_mat.fornecedor ADD tipo_chave VARCHAR2(2);
ALTER TABLE palun_mat.fornecedor ADD chave_pix VARCHAR2(77);

ALTER TABLE palun_fin.conta_corrente_entidade ADD ativa NUMBER(1) DEFAULT 1;

ALTER TABLE palun_fin.item_pagamento_eletronico ADD id_titulo_pagar_modalidade NUMBER(10);

-- A bank's payment codes (Forma de Lançamento) with their descriptions, and its lists of DOC
-- purposes, service-type complements and TED purposes.
CREATE TABLE palun_fin.descricao_modalidade_pagto (
  codigo_banco         NUMBER(5)     NOT NULL,
  modalidade_pagamento VARCHAR2(3)   NOT NULL,
  descricao_modalidade VARCHAR2(100),
  tipo                 VARCHAR2(10),
  eviar_observacao     NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_descricao_modalidade_pagto PRIMARY KEY (codigo_banco, modalidade_pagamento)
);
CREATE VIEW palun_fin.v_descricao_modalidade_pagto AS
  SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao
  FROM palun_fin.descricao_modalidade_pagto;

CREATE TABLE palun_fin.finalidade_doc_pagto (
  codigo_banco             NUMBER(5)     NOT NULL,
  finalidade_doc           VARCHAR2(5)   NOT NULL,
  descricao_finalidade_doc VARCHAR2(100),
  CONSTRAINT pk_finalidade_doc_pagto PRIMARY KEY (codigo_banco, finalidade_doc)
);
CREATE VIEW palun_fin.v_finalidade_doc_pagto AS
  SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM palun_fin.finalidade_doc_pagto;

CREATE TABLE palun_fin.comp_tipo_servico_pagto (
  codigo_banco                NUMBER(5)     NOT NULL,
  comp_tipo_servico           VARCHAR2(5)   NOT NULL,
  descricao_comp_tipo_servico VARCHAR2(100),
  CONSTRAINT pk_comp_tipo_servico_pagto PRIMARY KEY (codigo_banco, comp_tipo_servico)
);
CREATE VIEW palun_fin.v_comp_tipo_servico_pagto AS
  SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM palun_fin.comp_tipo_servico_pagto;

CREATE TABLE palun_fin.finalidade_ted_pagto (
  codigo_banco             NUMBER(5)     NOT NULL,
  finalidade_ted           VARCHAR2(5)   NOT NULL,
  descricao_finalidade_ted VARCHAR2(100),
  CONSTRAINT pk_finalidade_ted_pagto PRIMARY KEY (codigo_banco, finalidade_ted)
);
CREATE VIEW palun_fin.v_finalidade_ted_pagto AS
  SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM palun_fin.finalidade_ted_pagto;

-- The company as the payer of a slip.
ALTER TABLE palun_fis.empresa ADD tipo_pessoa VARCHAR2(1) DEFAULT 'J';
