-- The counterparts of an invoice: suppliers, clients, carriers, employees, producers and their
-- rural properties; cities and postcodes.
ALTER TABLE palun_ven.entidade ADD tipo_entidade VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_ven.entidade ADD id_pais NUMBER(5) DEFAULT 1;
ALTER TABLE palun_ven.entidade ADD simples_nacional NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.entidade ADD consumidor_final NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.entidade ADD codigo_entidade NUMBER(10);
CREATE VIEW palun_ven.v_entidade AS
  SELECT id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, tipo_entidade, id_pais, codigo_entidade
  FROM palun_ven.entidade WHERE ativa = 1;

ALTER TABLE palun_mat.fornecedor ADD situacao VARCHAR2(1) DEFAULT 'A';
ALTER TABLE palun_mat.fornecedor ADD cgc_matriz VARCHAR2(14);
ALTER TABLE palun_mat.fornecedor ADD forma_calculo_difal VARCHAR2(1);
ALTER TABLE palun_mat.fornecedor ADD natureza_estabelecimento NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.fornecedor ADD liminar_excluir_icms_base_pis NUMBER(1) DEFAULT 0;

CREATE SEQUENCE palun_fin.seq_cliente START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.cliente (
  codigo_cliente        NUMBER(10)    NOT NULL,
  id_entidade           NUMBER(10)    NOT NULL,
  razao_social          VARCHAR2(100) NOT NULL,
  nome_fantazia         VARCHAR2(60),
  cgc                   VARCHAR2(14),
  endereco              VARCHAR2(100),
  cidade                VARCHAR2(60),
  uf                    VARCHAR2(2),
  orgao_publico         NUMBER(1)     DEFAULT 0,
  suframa               VARCHAR2(20),
  data_validade_suframa DATE,
  CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente)
);
CREATE INDEX palun_fin.ix_cliente_cgc ON palun_fin.cliente (cgc);

CREATE SEQUENCE palun_ven.seq_transportadora START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.transportadora (
  sequencial_transportadora NUMBER(10)    NOT NULL,
  id_entidade               NUMBER(10),
  razao_social              VARCHAR2(100) NOT NULL,
  cgc                       VARCHAR2(14),
  uf                        VARCHAR2(2),
  CONSTRAINT pk_transportadora PRIMARY KEY (sequencial_transportadora)
);

ALTER TABLE palun_rh.funcionario ADD id_entidade NUMBER(10);
ALTER TABLE palun_rh.funcionario ADD visualizar_titulo_pagar NUMBER(1) DEFAULT 1;

-- Cities: id_cidade is the code, codigo the same value under its older name.
CREATE TABLE palun_fin.cidade (
  id_cidade   NUMBER(10)    NOT NULL,
  codigo      NUMBER(10)    NOT NULL,
  descricao   VARCHAR2(100) NOT NULL,
  uf          VARCHAR2(2)   NOT NULL,
  codigo_ibge NUMBER(7),
  CONSTRAINT pk_cidade PRIMARY KEY (id_cidade)
);
CREATE TABLE palun_fin.cep (
  cep           VARCHAR2(8) NOT NULL,
  codigo_cidade NUMBER(10)  NOT NULL,
  logradouro    VARCHAR2(100),
  CONSTRAINT pk_cep PRIMARY KEY (cep)
);

CREATE TABLE palun_pec.pecuarista (
  id_entidade NUMBER(10)   NOT NULL,
  possui_cnpj NUMBER(1)    DEFAULT 0,
  cpf_cnpj    VARCHAR2(14),
  cnpj        VARCHAR2(14),
  CONSTRAINT pk_pecuarista PRIMARY KEY (id_entidade)
);
CREATE SEQUENCE palun_pec.seq_propriedade_rural START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_pec.propriedade_rural (
  id_propriedade_rural NUMBER(10)    NOT NULL,
  id_entidade          NUMBER(10)    NOT NULL,
  descricao            VARCHAR2(100) NOT NULL,
  cep                  VARCHAR2(8),
  cnpj_propriedade     VARCHAR2(14),
  inscricao_estadual   VARCHAR2(20),
  ativa                NUMBER(1)     DEFAULT 1,
  CONSTRAINT pk_propriedade_rural PRIMARY KEY (id_propriedade_rural)
);
CREATE VIEW palun_ven.v_propriedade_rural AS
  SELECT id_propriedade_rural, id_entidade, descricao, cep, cnpj_propriedade, inscricao_estadual
  FROM palun_pec.propriedade_rural WHERE ativa = 1;
