-- The meat-traceability send of a loading list: the service's settings per company, the stored
-- documents and their outcome, the units with their database links, and the slaughter chain the
-- raw material of a box is traced through (the slaughter side also read through a unit's link).
ALTER TABLE palun_ven.parametros ADD url_safe_trace VARCHAR2(500);
ALTER TABLE palun_ven.parametros ADD usuario_safe_trace VARCHAR2(100);
ALTER TABLE palun_ven.parametros ADD senha_safe_trace VARCHAR2(100);
ALTER TABLE palun_ven.parametros ADD destinatario_safe_trace VARCHAR2(200);
ALTER TABLE palun_ven.parametros ADD id_auto_texto_safe_trace NUMBER(10);
CREATE SEQUENCE palun_ven.sq_safetrace START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.safetrace (
  id_safetrace        NUMBER(10)   NOT NULL,
  sequencial_romaneio NUMBER(10)   NOT NULL,
  xml_remessa         CLOB,
  data_geracao        DATE,
  usuario_geracao     VARCHAR2(30),
  situacao            VARCHAR2(1),
  enviado_manual      NUMBER(1)    DEFAULT 0,
  data_envio          DATE,
  usuario_envio       VARCHAR2(30),
  CONSTRAINT pk_safetrace PRIMARY KEY (id_safetrace),
  CONSTRAINT uk_safetrace_romaneio UNIQUE (sequencial_romaneio)
);
CREATE SEQUENCE palun_ven.sq_safetrace_pedido START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.safetrace_pedido (
  id_safetrace_pedido NUMBER(10)   NOT NULL,
  sequencial_pedido   NUMBER(10)   NOT NULL,
  xml_remessa         CLOB,
  data_geracao        DATE,
  usuario_geracao     VARCHAR2(30),
  situacao            VARCHAR2(1),
  enviado_manual      NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_safetrace_pedido PRIMARY KEY (id_safetrace_pedido),
  CONSTRAINT uk_safetrace_pedido UNIQUE (sequencial_pedido)
);
CREATE TABLE palun.unidade (
  id_unidade     NUMBER(10)   NOT NULL,
  codigo_empresa NUMBER(5)    NOT NULL,
  descricao      VARCHAR2(100),
  dblink         VARCHAR2(128),
  CONSTRAINT pk_unidade PRIMARY KEY (id_unidade)
);
CREATE TABLE palun_ven.produto_ean (
  sequencial_produto NUMBER(10)  NOT NULL,
  codigo_empresa     NUMBER(5)   NOT NULL,
  codigo             VARCHAR2(20) NOT NULL,
  padrao             VARCHAR2(2),
  CONSTRAINT pk_produto_ean PRIMARY KEY (sequencial_produto, codigo_empresa, codigo)
);
ALTER TABLE palun_ven.produto ADD codigo_barra VARCHAR2(20);
ALTER TABLE palun_pcp.lote_entrada ADD numero_caixa VARCHAR2(20);
ALTER TABLE palun_pcp.lote_entrada ADD data_abate DATE;
ALTER TABLE palun_pcp.lote_entrada ADD palete_expedicao VARCHAR2(20);
ALTER TABLE palun_pcp.lote_entrada ADD id_quarteio NUMBER(10);
ALTER TABLE palun_pcp.lote_entrada ADD id_item_recepcao_produto NUMBER(10);
ALTER TABLE palun_pcp.tabela_pcp ADD codigo_familia NUMBER(5);
CREATE TABLE palun_pcp.familia (
  codigo_familia NUMBER(5)    NOT NULL,
  descricao      VARCHAR2(100),
  CONSTRAINT pk_pcp_familia PRIMARY KEY (codigo_familia)
);
ALTER TABLE palun_pcp.ordem_producao ADD data_abate DATE;
ALTER TABLE palun_pcp.ordem_producao ADD codigo_sif NUMBER(10);
ALTER TABLE palun_ven.item_recepcao_produto ADD data_abate DATE;
ALTER TABLE palun_ven.item_recepcao_produto ADD codigo_sif NUMBER(10);
-- A carcass quarter, cut from one side of a slaughtered animal.
CREATE TABLE palun_pcp.quarteio (
  id_quarteio       NUMBER(10) NOT NULL,
  id_registro_abate NUMBER(10) NOT NULL,
  banda             NUMBER(1),
  CONSTRAINT pk_quarteio PRIMARY KEY (id_quarteio)
);
ALTER TABLE palun_pec.pesagem_desossa ADD id_lote_entrada NUMBER(10);
ALTER TABLE palun_pec.pesagem_desossa ADD data_pesagem DATE;
ALTER TABLE palun_pec.lote_abate ADD sequencial_lote NUMBER(10);
ALTER TABLE palun_pec.lote_abate ADD id_ordem_compra_gado NUMBER(10);
CREATE TABLE palun_pec.qualidade_carcaca (
  id_qualidade_carcaca NUMBER(10) NOT NULL,
  descricao            VARCHAR2(100),
  CONSTRAINT pk_qualidade_carcaca PRIMARY KEY (id_qualidade_carcaca)
);
CREATE TABLE palun_pec.registro_abate (
  id_registro_abate NUMBER(10)  NOT NULL,
  id_lote_abate     NUMBER(10)  NOT NULL,
  codigo_empresa    NUMBER(5),
  sequencial_abate  NUMBER(10),
  sexo              VARCHAR2(1),
  qtde_dentes       NUMBER(2),
  CONSTRAINT pk_registro_abate PRIMARY KEY (id_registro_abate)
);
CREATE TABLE palun_pec.carcaca_pesagem (
  id_carcaca_pesagem   NUMBER(10) NOT NULL,
  id_registro_abate    NUMBER(10) NOT NULL,
  id_qualidade_carcaca NUMBER(10),
  peso1                NUMBER(15,3),
  peso2                NUMBER(15,3),
  CONSTRAINT pk_carcaca_pesagem PRIMARY KEY (id_carcaca_pesagem)
);
CREATE TABLE palun_pec.grupo_especie (
  id_grupo_especie NUMBER(10)   NOT NULL,
  descricao        VARCHAR2(100),
  CONSTRAINT pk_grupo_especie PRIMARY KEY (id_grupo_especie)
);
ALTER TABLE palun_pec.recebimento_gado ADD numero_gta VARCHAR2(30);
ALTER TABLE palun_pec.recebimento_gado ADD id_grupo_especie NUMBER(10);
ALTER TABLE palun_pec.propriedade_rural ADD nirf VARCHAR2(20);
ALTER TABLE palun_pec.propriedade_rural ADD car VARCHAR2(60);
ALTER TABLE palun_fin.cidade ADD latitude VARCHAR2(20);
ALTER TABLE palun_fin.cidade ADD longitude VARCHAR2(20);
ALTER TABLE palun_ven.consistencia_item_recepcao ADD codigo_empresa_origem NUMBER(5);
ALTER TABLE palun_ven.consistencia_item_recepcao ADD id_lote_entrada NUMBER(10);
