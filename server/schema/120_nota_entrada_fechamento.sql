-- Closing and reopening a purchase invoice: the divergences the validation records, what the
-- divergence console sent and resolved, the write-off parameters and its approval workflow,
-- the return invoices and lots, the stock inventories and the tax assessments that lock a
-- reopening, the approval hierarchy of payable titles, the composed items of an invoice and
-- the document manager's settings per company.
CREATE TABLE palun_mat.nota_entrada_divergencia (
  id_nota_entrada_divergencia NUMBER(15)    NOT NULL,
  sequencial_nota_entrada     NUMBER(10)    NOT NULL,
  tipo                        VARCHAR2(1)   NOT NULL,
  situacao                    VARCHAR2(1)   DEFAULT 'P',
  tipo_divergencia            VARCHAR2(2),
  descricao                   VARCHAR2(500),
  valor_a                     VARCHAR2(100),
  valor_b                     VARCHAR2(100),
  CONSTRAINT pk_nota_entrada_divergencia PRIMARY KEY (id_nota_entrada_divergencia)
);
CREATE INDEX palun_mat.ix_nota_entrada_divergencia_nf ON palun_mat.nota_entrada_divergencia (sequencial_nota_entrada);
CREATE SEQUENCE palun_mat.sq_nota_entrada_divergencia START WITH 1 INCREMENT BY 1;

-- Divergences sent to the purchasing console and the occurrences that resolve them.
CREATE TABLE palun_mat.nota_entrada_ocorrencia (
  id_nota_entrada_ocorrencia NUMBER(10)   NOT NULL,
  sequencial_nota_entrada    NUMBER(10)   NOT NULL,
  situacao                   VARCHAR2(1)  DEFAULT 'P',
  CONSTRAINT pk_nota_entrada_ocorrencia PRIMARY KEY (id_nota_entrada_ocorrencia)
);
CREATE TABLE palun_mat.nota_entrada_ocorr_item (
  id_nota_entrada_ocorr_item  NUMBER(10)    NOT NULL,
  id_nota_entrada_ocorrencia  NUMBER(10)    NOT NULL,
  id_nota_entrada_divergencia NUMBER(15)    NOT NULL,
  situacao                    VARCHAR2(1)   DEFAULT 'P',
  CONSTRAINT pk_nota_entrada_ocorr_item PRIMARY KEY (id_nota_entrada_ocorr_item)
);

ALTER TABLE palun_mat.nota_entrada ADD situacao_anterior VARCHAR2(1);
ALTER TABLE palun_mat.nota_entrada ADD data_criacao DATE;

-- Write-off of divergences: manual (0) or by approval workflow; who may write off.
ALTER TABLE palun_mat.nota_entrada_parametros ADD forma_baixar_divergencia NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.nota_entrada_parametros ADD consulta_chave_acesso_sefaz NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.parametro_materiais ADD permite_baixar_divergencia_ne NUMBER(1) DEFAULT 0;
CREATE TABLE palun_mat.parametro_materiais_usuario_cp (
  codigo_empresa NUMBER(5)    NOT NULL,
  usuario        VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_parametro_materiais_usu_cp PRIMARY KEY (codigo_empresa, usuario)
);
CREATE TABLE palun_mat.aprovacao_divergencia_workflow (
  id_aprovacao_diverg_workflow NUMBER(10)    NOT NULL,
  sequencial_nota_entrada      NUMBER(10)    NOT NULL,
  data                         DATE,
  usuario                      VARCHAR2(30),
  situacao                     VARCHAR2(1)   DEFAULT 'P',
  justificativa                VARCHAR2(250),
  CONSTRAINT pk_aprovacao_diverg_workflow PRIMARY KEY (id_aprovacao_diverg_workflow)
);
CREATE SEQUENCE palun_mat.sq_aprovacao_diverg_workflow START WITH 1 INCREMENT BY 1;

-- Return invoices issued for an entry, and the return lots of its occurrence bulletins.
CREATE TABLE palun_mat.nota_devolucao (
  id_nota_devolucao     NUMBER(10) NOT NULL,
  sequencial_nota_saida NUMBER(10) NOT NULL,
  CONSTRAINT pk_nota_devolucao PRIMARY KEY (id_nota_devolucao)
);
CREATE TABLE palun_mat.entrada_nota_devolucao (
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  id_nota_devolucao       NUMBER(10) NOT NULL,
  CONSTRAINT pk_entrada_nota_devolucao PRIMARY KEY (sequencial_nota_entrada, id_nota_devolucao)
);
ALTER TABLE palun_mat.nota_saida ADD id_nota_fiscal NUMBER(10);
CREATE TABLE palun_ven.lote_devolucao (
  id_lote_devolucao         NUMBER(10)   NOT NULL,
  id_boletim_ocorrencia_dev NUMBER(10)   NOT NULL,
  data_fim_processo         DATE,
  usuario_fim_processo      VARCHAR2(30),
  CONSTRAINT pk_lote_devolucao PRIMARY KEY (id_lote_devolucao)
);
ALTER TABLE palun_ven.recepcao_produto ADD data_fim_processo DATE;
ALTER TABLE palun_ven.recepcao_produto ADD usuario_fim_processo VARCHAR2(30);
ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD codigo_motivo_devolucao_venda NUMBER(10);
ALTER TABLE palun_ven.motivo_devolucao_venda ADD codigo_motivo_devolucao_venda NUMBER(10);

-- Stock inventories (situation 2: finalized).
CREATE TABLE palun_pcp.parametros (
  codigo_empresa               NUMBER(5) NOT NULL,
  utiliza_data_base_inventario NUMBER(1) DEFAULT 0,
  CONSTRAINT pk_parametros_pcp PRIMARY KEY (codigo_empresa)
);
CREATE TABLE palun_pcp.inventario (
  id_inventario       NUMBER(10) NOT NULL,
  codigo_empresa      NUMBER(5),
  codigo_almoxarifado NUMBER(5),
  situacao            NUMBER(1)  DEFAULT 1,
  data_base_estoque   DATE,
  data_fim_contagem   DATE,
  CONSTRAINT pk_inventario PRIMARY KEY (id_inventario)
);
CREATE TABLE palun_pcp.inventario_produto (
  id_inventario_produto NUMBER(10) NOT NULL,
  id_inventario         NUMBER(10) NOT NULL,
  sequencial_produto    NUMBER(10) NOT NULL,
  CONSTRAINT pk_inventario_produto PRIMARY KEY (id_inventario_produto)
);

-- Tax assessments of a period; closed once DATA_FECHAMENTO is set.
CREATE TABLE palun_fis.apuracao_icms (
  id_apuracao_icms NUMBER(10) NOT NULL,
  codigo_empresa   NUMBER(5)  NOT NULL,
  data_inicial     DATE       NOT NULL,
  data_final       DATE       NOT NULL,
  data_fechamento  DATE,
  CONSTRAINT pk_apuracao_icms PRIMARY KEY (id_apuracao_icms)
);
CREATE TABLE palun_fis.apuracao_pis_cofins (
  id_apuracao_pis_cofins NUMBER(10) NOT NULL,
  codigo_empresa         NUMBER(5)  NOT NULL,
  data_inicial           DATE       NOT NULL,
  data_final             DATE       NOT NULL,
  data_fechamento        DATE,
  CONSTRAINT pk_apuracao_pis_cofins PRIMARY KEY (id_apuracao_pis_cofins)
);
-- The entry items each assessment books are the fiscal-book views palun_fis.v_nota_entrada_icms and
-- v_nota_entrada_pis_cofins (with the invoice items).

-- The approval hierarchy of the payable titles' species.
ALTER TABLE palun_fin.parametros ADD aprova_titulo_fechamento_nota NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.parametros ADD permite_aprovacao_criador NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.especie_titulo ADD necessita_aprovacao NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.especie_titulo ADD id_tipo_alcada NUMBER(10);
CREATE TABLE palun_ger.tipo_alcada (
  id_tipo_alcada NUMBER(10)   NOT NULL,
  descricao      VARCHAR2(60),
  CONSTRAINT pk_tipo_alcada PRIMARY KEY (id_tipo_alcada)
);
CREATE TABLE palun_ger.alcada (
  id_alcada      NUMBER(10) NOT NULL,
  id_tipo_alcada NUMBER(10) NOT NULL,
  CONSTRAINT pk_alcada PRIMARY KEY (id_alcada)
);
CREATE TABLE palun_ger.alcada_hierarquia (
  id_alcada_hierarquia NUMBER(10)  NOT NULL,
  id_alcada            NUMBER(10)  NOT NULL,
  codigo_funcionario   NUMBER(10)  NOT NULL,
  tipo                 VARCHAR2(1) NOT NULL,
  CONSTRAINT pk_alcada_hierarquia PRIMARY KEY (id_alcada_hierarquia)
);

-- The materials an invoice's items are broken into on entry, with their stock account
-- (palun_mat.conta_corrente_estoque).
CREATE TABLE palun_mat.item_entrada_composto (
  id_item_entrada_composto NUMBER(10)   NOT NULL,
  sequencial_nota_entrada  NUMBER(10)   NOT NULL,
  sequencial_item_entrada  NUMBER(10)   NOT NULL,
  codigo_material          NUMBER(10)   NOT NULL,
  sequencial_estoque       NUMBER(10),
  quantidade               NUMBER(15,4),
  peso                     NUMBER(15,4),
  CONSTRAINT pk_item_entrada_composto PRIMARY KEY (id_item_entrada_composto)
);

-- The document manager's settings of a company; the time zone of a state.
CREATE TABLE palun_nfe.parametros (
  codigo_empresa             NUMBER(5)     NOT NULL,
  xml_usuario                VARCHAR2(60),
  xml_host                   VARCHAR2(200),
  xml_porta                  NUMBER(5),
  xml_grupo                  VARCHAR2(60),
  xml_senha                  VARCHAR2(100),
  edoc_serie_scan            VARCHAR2(5),
  edoc_motivos_contingencia  VARCHAR2(200),
  edoc_delimitador           VARCHAR2(5),
  identificacao_ambiente_nfe NUMBER(1)     DEFAULT 2,
  CONSTRAINT pk_parametros_nfe PRIMARY KEY (codigo_empresa)
);
ALTER TABLE palun_mat.estado ADD fuso_horario VARCHAR2(10);
