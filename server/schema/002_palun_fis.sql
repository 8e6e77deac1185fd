-- Fiscal schema: companies and branches, accounting-posting inconsistencies.
CREATE TABLE palun_fis.empresa (
  codigo_empresa      NUMBER(5)     NOT NULL,
  razao_social        VARCHAR2(100) NOT NULL,
  nome_fantasia       VARCHAR2(60),
  ramo_atividade      VARCHAR2(60),
  cgc                 VARCHAR2(14),
  inscricao_estadual  VARCHAR2(20),
  endereco            VARCHAR2(100),
  numero              VARCHAR2(10),
  bairro              VARCHAR2(60),
  cidade              VARCHAR2(60),
  uf                  VARCHAR2(2),
  cep                 VARCHAR2(8),
  telefone            VARCHAR2(20),
  email               VARCHAR2(100),
  logotipo            BLOB,
  CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa),
  CONSTRAINT uk_empresa_cgc UNIQUE (cgc)
);

CREATE TABLE palun_fis.filial (
  codigo_empresa     NUMBER(5)     NOT NULL,
  codigo_filial      NUMBER(5)     NOT NULL,
  nome               VARCHAR2(100) NOT NULL,
  cgc                VARCHAR2(14),
  inscricao_estadual VARCHAR2(20),
  cidade             VARCHAR2(60),
  uf                 VARCHAR2(2),
  CONSTRAINT pk_filial PRIMARY KEY (codigo_empresa, codigo_filial),
  CONSTRAINT fk_filial_empresa FOREIGN KEY (codigo_empresa) REFERENCES palun_fis.empresa (codigo_empresa)
);

CREATE TABLE palun_fis.inconsistencia_contabilizacao (
  codigo_empresa NUMBER(5),
  data           DATE,
  chave          VARCHAR2(100),
  especie        VARCHAR2(20),
  documento      VARCHAR2(60),
  descricao_erro CLOB
);
