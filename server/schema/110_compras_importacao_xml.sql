-- Purchasing registers that the XML import reads and the item screens and the older imports
-- read too: the released-material and unit-conversion views, purchase orders and requests,
-- the material groups with their accounts, the category's mapping tables (DE-PARA), the CT-e
-- import parameters, the category's state exceptions for CFOP, the carrier's instalment rules,
-- the import divergences and the category switches the import reads.

-- Materials as the import lists them: only situation "D" is released.
ALTER TABLE palun_mat.material ADD codigo_produto_importacao VARCHAR2(60);
ALTER TABLE palun_mat.material ADD codigo_familia NUMBER(5);
ALTER TABLE palun_mat.material ADD codigo_grupo NUMBER(5);
CREATE VIEW palun_mat.v_material AS
  SELECT m.codigo_material, m.nome, m.codigo_unidade_medida, m.situacao, m.aplicacao_direta,
         m.codigo_almoxarifado, m.id_classificacao_fiscal, m.codigo_produto_importacao,
         m.codigo_familia, m.codigo_grupo
  FROM palun_mat.material m;
-- A purchase unit of a material under the name the import uses for it.
CREATE VIEW palun_mat.v_conversao_unidade AS
  SELECT c.codigo_material, c.codigo_unidade_medida unidade_medida_conversao, c.fator_conversao
  FROM palun_mat.conversao_unidade c;

-- Material groups and the ledger accounts their consumption may go to.
CREATE TABLE palun_mat.grupo (
  codigo_familia               NUMBER(5)     NOT NULL,
  codigo_grupo                 NUMBER(5)     NOT NULL,
  descricao                    VARCHAR2(100) NOT NULL,
  codigo_empenho               NUMBER(10),
  permite_todas_contas_consumo NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_grupo PRIMARY KEY (codigo_familia, codigo_grupo)
);
-- palun_ger.grupo_empenho and objeto_custo_funcionario come with the payable titles' cost rows.
CREATE TABLE palun_mat.grupo_objeto_empenho (
  codigo_familia NUMBER(5)  NOT NULL,
  codigo_grupo   NUMBER(5)  NOT NULL,
  codigo_empenho NUMBER(10) NOT NULL,
  CONSTRAINT pk_grupo_objeto_empenho PRIMARY KEY (codigo_familia, codigo_grupo, codigo_empenho)
);

-- Purchase orders, their items and the requests behind them.
CREATE TABLE palun_mat.ordem_compra (
  sequencial_ordem_compra NUMBER(10)   NOT NULL,
  codigo_empresa          NUMBER(5)    NOT NULL,
  ano_ordem_compra        NUMBER(4)    NOT NULL,
  numero_ordem_compra     NUMBER(10)   NOT NULL,
  numero_ordem            VARCHAR2(20),
  codigo_fornecedor       NUMBER(10),
  codigo_empenho          NUMBER(10),
  prazo_pagamento         VARCHAR2(40),
  direta                  NUMBER(1)    DEFAULT 0,
  numero_processo         NUMBER(10),
  ano_processo            NUMBER(4),
  situacao                VARCHAR2(1)  DEFAULT 'A',
  CONSTRAINT pk_ordem_compra PRIMARY KEY (sequencial_ordem_compra)
);
CREATE INDEX palun_mat.ix_ordem_compra_numero ON palun_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra);
ALTER TABLE palun_mat.item_compra ADD id_item_compra NUMBER(10);
ALTER TABLE palun_mat.item_compra ADD ano_ordem_compra NUMBER(4);
ALTER TABLE palun_mat.item_compra ADD numero_ordem_compra NUMBER(10);
ALTER TABLE palun_mat.item_compra ADD tipo_aplicacao VARCHAR2(1);
ALTER TABLE palun_mat.item_compra ADD quantidade NUMBER(15,4);
ALTER TABLE palun_mat.item_compra ADD valor_total NUMBER(15,2);
CREATE TABLE palun_mat.solicitacao_compra (
  id_solicitacao_compra NUMBER(10) NOT NULL,
  id_item_compra        NUMBER(10),
  numero_processo       NUMBER(10),
  ano_processo          NUMBER(4),
  codigo_material       NUMBER(10),
  tipo                  NUMBER(2),
  codigo_almoxarifado   NUMBER(5),
  codigo_empenho        NUMBER(10),
  codigo_objeto_custo   NUMBER(10),
  CONSTRAINT pk_solicitacao_compra PRIMARY KEY (id_solicitacao_compra)
);

-- The entry category's mapping of the supplier's codes to the company's own.
CREATE TABLE palun_mat.depara_natureza_operacao (
  sequencial_categoria_entrada   NUMBER(10) NOT NULL,
  codigo_natureza_operacao_de    VARCHAR2(6) NOT NULL,
  codigo_natureza_operacao_para  NUMBER(6)  NOT NULL,
  CONSTRAINT pk_depara_natureza_operacao PRIMARY KEY (sequencial_categoria_entrada, codigo_natureza_operacao_de)
);
CREATE TABLE palun_mat.depara_situacao_tributaria (
  sequencial_categoria_entrada NUMBER(10) NOT NULL,
  codigo_st_de                 VARCHAR2(4) NOT NULL,
  codigo_st_para               VARCHAR2(3) NOT NULL,
  CONSTRAINT pk_depara_situacao_tributaria PRIMARY KEY (sequencial_categoria_entrada, codigo_st_de)
);
CREATE TABLE palun_mat.depara_situacao_tributaria_ipi (
  sequencial_categoria_entrada NUMBER(10) NOT NULL,
  codigo_situacao_ipi_de       VARCHAR2(3) NOT NULL,
  codigo_situacao_ipi_para     VARCHAR2(3) NOT NULL,
  CONSTRAINT pk_depara_st_ipi PRIMARY KEY (sequencial_categoria_entrada, codigo_situacao_ipi_de)
);
CREATE TABLE palun_mat.depara_st_pis_cofins (
  sequencial_categoria_entrada NUMBER(10) NOT NULL,
  codigo_st_pis_cofins_de      VARCHAR2(3) NOT NULL,
  codigo_st_pis_cofins_para    VARCHAR2(3) NOT NULL,
  CONSTRAINT pk_depara_st_pis_cofins PRIMARY KEY (sequencial_categoria_entrada, codigo_st_pis_cofins_de)
);
-- Default PIS and COFINS rates of a situation, cumulative and not, and which one a company uses (1: not cumulative).
ALTER TABLE palun_fis.situacao_tributaria_pis_cofins ADD aliq_pis_nao_cumulativo NUMBER(9,4);
ALTER TABLE palun_fis.situacao_tributaria_pis_cofins ADD aliq_cofins_nao_cumulativo NUMBER(9,4);
ALTER TABLE palun_fis.situacao_tributaria_pis_cofins ADD aliq_pis_cumulativo NUMBER(9,4);
ALTER TABLE palun_fis.situacao_tributaria_pis_cofins ADD aliq_cofins_cumulativo NUMBER(9,4);
ALTER TABLE palun_fis.empresa ADD incidencia_trib_pis_cofins NUMBER(1) DEFAULT 1;

-- How a CT-e of a category and freight description is taken in (written by the import's save).
CREATE SEQUENCE palun_mat.sq_parametro_import_xml_cte START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.parametro_import_xml_cte (
  id_parametro_import_xml_cte  NUMBER(10)    NOT NULL,
  sequencial_categoria_entrada NUMBER(10)    NOT NULL,
  material_descricao_de        VARCHAR2(120) NOT NULL,
  codigo_material              NUMBER(10)    NOT NULL,
  unidade_medida               VARCHAR2(6),
  cst_icms                     VARCHAR2(3),
  aliquota_icms                NUMBER(9,4),
  cst_ipi                      VARCHAR2(3),
  aliquota_ipi                 NUMBER(9,4),
  cst_pis_cofins               VARCHAR2(3),
  aliquota_pis                 NUMBER(9,4),
  aliquota_cofins              NUMBER(9,4),
  CONSTRAINT pk_parametro_import_xml_cte PRIMARY KEY (id_parametro_import_xml_cte)
);
CREATE INDEX palun_mat.ix_parametro_import_xml_cte ON palun_mat.parametro_import_xml_cte (sequencial_categoria_entrada);

-- States where a category that allows interstate transport may take any entry CFOP.
CREATE TABLE palun_mat.categoria_excecao_uf_cfop (
  sequencial_categoria_entrada NUMBER(10) NOT NULL,
  uf                           VARCHAR2(2) NOT NULL,
  CONSTRAINT pk_categoria_excecao_uf_cfop PRIMARY KEY (sequencial_categoria_entrada, uf)
);
ALTER TABLE palun_mat.categoria_nota_entrada ADD permitir_transp_interestadual NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.categoria_nota_entrada ADD empenho_frete NUMBER(10);
ALTER TABLE palun_mat.categoria_nota_entrada ADD objeto_custo_frete NUMBER(10);
ALTER TABLE palun_mat.categoria_nota_entrada ADD obter_conta_doc_referenciado NUMBER(1) DEFAULT 0;

-- A carrier's freight instalments: percentage and days after issue; criterion "S" gives the
-- last instalment the rest.
CREATE TABLE palun_ven.transp_parametros_parcelas (
  sequencial_transportadora    NUMBER(10) NOT NULL,
  numero                       NUMBER(3)  NOT NULL,
  percentual                   NUMBER(9,4) NOT NULL,
  dias_vencimento              NUMBER(5)  DEFAULT 0,
  CONSTRAINT pk_transp_parametros_parcelas PRIMARY KEY (sequencial_transportadora, numero)
);
ALTER TABLE palun_ven.transportadora ADD criterio_aprovacao_parcelas VARCHAR2(1) DEFAULT 'T';

-- What the fiscal authority answered for an imported key, and the texts of its codes.
CREATE TABLE palun_mat.divergencias_sefaz (
  codigo_retorno_sefaz NUMBER(5)     NOT NULL,
  descricao_sefaz      VARCHAR2(500) NOT NULL,
  CONSTRAINT pk_divergencias_sefaz PRIMARY KEY (codigo_retorno_sefaz)
);
CREATE TABLE palun_mat.divergencia_xml (
  data_importacao      DATE         NOT NULL,
  usuario_importacao   VARCHAR2(30),
  chave_nfe            VARCHAR2(44) NOT NULL,
  codigo_empresa       NUMBER(5)    NOT NULL,
  codigo_retorno_sefaz NUMBER(5)
);
CREATE INDEX palun_mat.ix_divergencia_xml_empresa ON palun_mat.divergencia_xml (codigo_empresa, data_importacao);

-- The imported document's text, kept with the invoice.
ALTER TABLE palun_mat.nota_entrada ADD arquivo_xml CLOB;

-- A client that is a final consumer.
ALTER TABLE palun_fin.cliente ADD consumidor_final NUMBER(1) DEFAULT 0;
