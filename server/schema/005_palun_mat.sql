-- Materials schema: suppliers, materials, natures of operation, integration endpoints.
CREATE SEQUENCE palun_mat.seq_fornecedor START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.seq_material START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.seq_integracao_api START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.seq_integracao_recurso START WITH 1 INCREMENT BY 1;

CREATE TABLE palun_mat.fornecedor (
  codigo_fornecedor NUMBER(10)    NOT NULL,
  id_entidade       NUMBER(10)    NOT NULL,
  razao_social      VARCHAR2(100) NOT NULL,
  nome_fantasia     VARCHAR2(60),
  cgc               VARCHAR2(14),
  endereco          VARCHAR2(100),
  cidade            VARCHAR2(60),
  uf                VARCHAR2(2),
  ativo             NUMBER(1) DEFAULT 1 NOT NULL,
  CONSTRAINT pk_fornecedor PRIMARY KEY (codigo_fornecedor),
  CONSTRAINT fk_fornecedor_entidade FOREIGN KEY (id_entidade) REFERENCES palun_ven.entidade (id_entidade)
);
CREATE INDEX palun_mat.ix_fornecedor_cgc ON palun_mat.fornecedor (cgc);

CREATE TABLE palun_mat.material (
  codigo_material       NUMBER(10)    NOT NULL,
  nome                  VARCHAR2(120) NOT NULL,
  tipo_material         VARCHAR2(2),
  codigo_unidade_medida VARCHAR2(6),
  quebra_peso           NUMBER(7,4),
  ativo                 NUMBER(1) DEFAULT 1 NOT NULL,
  CONSTRAINT pk_material PRIMARY KEY (codigo_material)
);

CREATE TABLE palun_mat.natureza_operacao (
  tipo_natureza            VARCHAR2(2)   NOT NULL,
  codigo_natureza_operacao NUMBER(6)     NOT NULL,
  descricao                VARCHAR2(100) NOT NULL,
  cfop                     VARCHAR2(5),
  operacao_st_dief         VARCHAR2(10),
  operacao_st_dief_sem     VARCHAR2(10),
  CONSTRAINT pk_natureza_operacao PRIMARY KEY (tipo_natureza, codigo_natureza_operacao)
);

CREATE TABLE palun_mat.integracao_api (
  id_integracao_api NUMBER(10)    NOT NULL,
  nome              VARCHAR2(100) NOT NULL,
  url               VARCHAR2(500),
  usuario           VARCHAR2(100),
  senha             VARCHAR2(200),
  token             VARCHAR2(2000),
  CONSTRAINT pk_integracao_api PRIMARY KEY (id_integracao_api)
);

CREATE TABLE palun_mat.integracao_recurso (
  id_integracao_recurso NUMBER(10)    NOT NULL,
  id_integracao_api     NUMBER(10)    NOT NULL,
  nome_recurso          VARCHAR2(100) NOT NULL,
  caminho               VARCHAR2(500),
  metodo                VARCHAR2(10),
  CONSTRAINT pk_integracao_recurso PRIMARY KEY (id_integracao_recurso),
  CONSTRAINT fk_integracao_recurso_api FOREIGN KEY (id_integracao_api)
    REFERENCES palun_mat.integracao_api (id_integracao_api)
);
