-- The company's cargo manifests (MDF-e, model 58) as the manager lists, sends and prints them, the
-- documents each carries, and the point-of-sale terminals whose emission type the manager switches.

CREATE SEQUENCE palun_fis.sq_mdfe START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_fis.sq_mdfe_numero_lote START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe (
  id_mdfe                        NUMBER(10)    NOT NULL,
  codigo_empresa                 NUMBER(5)     NOT NULL,
  numero_mdfe                    NUMBER(9)     NOT NULL,
  serie                          NUMBER(3)     DEFAULT 1 NOT NULL,
  modelo_codigo_documento        VARCHAR2(2)   DEFAULT '58',
  chave_acesso                   VARCHAR2(44),
  -- 'D' typing, 'P' processing, 'A' authorised, 'E' closed, 'C' cancelled, 'G' denied.
  situacao_mdfe                  VARCHAR2(1)   DEFAULT 'D' NOT NULL,
  -- 'F' when the manifest's typing is finished and the manager may list it.
  situacao_fechamento            VARCHAR2(1),
  -- 1 normal, 2 contingency.
  forma_emissao                  NUMBER(1)     DEFAULT 1 NOT NULL,
  -- 1 carrier of its own goods, 2 transport service provider, 3 own cargo with a CT-e globalised.
  tipo_emitente                  NUMBER(1)     DEFAULT 2 NOT NULL,
  id_entidade_emitente           NUMBER(10),
  emitente_cnpj                  VARCHAR2(14),
  emitente_nome                  VARCHAR2(100),
  uf_inicio                      VARCHAR2(2),
  uf_fim                         VARCHAR2(2),
  quantidade_cte                 NUMBER(5)     DEFAULT 0,
  quantidade_ct                  NUMBER(5)     DEFAULT 0,
  quantidade_nfe                 NUMBER(5)     DEFAULT 0,
  quantidade_nf                  NUMBER(5)     DEFAULT 0,
  total_valor_mercadoria_transp  NUMBER(15,2)  DEFAULT 0,
  total_peso_bruto               NUMBER(15,4)  DEFAULT 0,
  placa_veiculo                  VARCHAR2(10),
  uf_veiculo                     VARCHAR2(2),
  placa_reboque                  VARCHAR2(10),
  sequencial_romaneio            NUMBER(10),
  informacao_complementar        VARCHAR2(4000),
  data_criacao                   DATE          DEFAULT CURRENT_TIMESTAMP,
  usuario_criacao                VARCHAR2(30),
  data_transmissao               DATE,
  usuario_transmissao            VARCHAR2(30),
  numero_lote                    NUMBER(15),
  protocolo                      VARCHAR2(20),
  data_autorizacao               DATE,
  protocolo_cancelamento         VARCHAR2(20),
  data_cancelamento              DATE,
  usuario_cancelamento           VARCHAR2(30),
  protocolo_encerramento         VARCHAR2(20),
  data_encerramento              DATE,
  contingencia_data              DATE,
  contingencia_justificativa     VARCHAR2(256),
  arquivo_tx2                    CLOB,
  xml_autorizado                 CLOB,
  CONSTRAINT pk_mdfe PRIMARY KEY (id_mdfe),
  CONSTRAINT ck_mdfe_situacao CHECK (situacao_mdfe IN ('D', 'P', 'A', 'E', 'C', 'G'))
);
CREATE INDEX palun_fis.ix_mdfe_empresa_numero ON palun_fis.mdfe (codigo_empresa, numero_mdfe);

-- The documents a manifest carries: 1 CT-e, 2 CT, 3 NF-e, 4 NF; the receiver's entity and the
-- unloading municipality of each.
CREATE SEQUENCE palun_fis.sq_mdfe_documento START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mdfe_documento (
  id_mdfe_documento      NUMBER(10)   NOT NULL,
  id_mdfe                NUMBER(10)   NOT NULL,
  modelo_tipo            NUMBER(1)    NOT NULL,
  chave_acesso           VARCHAR2(44),
  id_nota_fiscal         NUMBER(10),
  id_cte                 NUMBER(10),
  id_entidade_receptor   NUMBER(10),
  codigo_municipio_ibge  NUMBER(7),
  valor_documento        NUMBER(15,2),
  CONSTRAINT pk_mdfe_documento PRIMARY KEY (id_mdfe_documento),
  CONSTRAINT fk_mdfe_documento_mdfe FOREIGN KEY (id_mdfe) REFERENCES palun_fis.mdfe (id_mdfe),
  CONSTRAINT ck_mdfe_documento_modelo CHECK (modelo_tipo IN (1, 2, 3, 4))
);
CREATE INDEX palun_fis.ix_mdfe_documento_mdfe ON palun_fis.mdfe_documento (id_mdfe);

-- Point-of-sale terminals and the log of their emission-type changes.
CREATE TABLE palun_pdv.pdv (
  sequencial_pdv        NUMBER(10)    NOT NULL,
  codigo_empresa        NUMBER(5)     NOT NULL,
  descricao             VARCHAR2(60),
  ativo                 NUMBER(1)     DEFAULT 1 NOT NULL,
  modo_integracao       VARCHAR2(10)  DEFAULT 'ONLINE',
  tipo_emissao          VARCHAR2(10),
  contingencia_data     DATE,
  contingencia_motivo   VARCHAR2(256),
  CONSTRAINT pk_pdv PRIMARY KEY (sequencial_pdv)
);
CREATE SEQUENCE palun_pdv.sq_pdv_log_tipo_emissao_seq START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_pdv.pdv_log_tipo_emissao (
  id_pdv_log_tipo_emissao  NUMBER(10)    NOT NULL,
  sequencial_pdv           NUMBER(10)    NOT NULL,
  data                     DATE,
  motivo                   VARCHAR2(256),
  tipo_emissao             VARCHAR2(10),
  usuario                  VARCHAR2(30),
  id_usuario               NUMBER(10),
  contingencia_forma       VARCHAR2(30),
  CONSTRAINT pk_pdv_log_tipo_emissao PRIMARY KEY (id_pdv_log_tipo_emissao)
);
