-- Fixed assets of invoice items (the register, its categories, brands, models and places, the
-- series and plates of each unit, the split over cost objects, the CIAP instalments), the batches
-- of an item with the batches transferred to it, and the additions of an import declaration.
CREATE SEQUENCE palun_fis.sq_bem START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_fis.bem ADD codigo_empresa NUMBER(5);
ALTER TABLE palun_fis.bem ADD sequencial_item_entrada NUMBER(10);
ALTER TABLE palun_fis.bem ADD complemento VARCHAR2(200);
ALTER TABLE palun_fis.bem ADD id_categoria NUMBER(10);
ALTER TABLE palun_fis.bem ADD id_marca_bem NUMBER(10);
ALTER TABLE palun_fis.bem ADD id_modelo_bem NUMBER(10);
ALTER TABLE palun_fis.bem ADD numero_serie VARCHAR2(60);
ALTER TABLE palun_fis.bem ADD valor_aquisicao NUMBER(20,10);
ALTER TABLE palun_fis.bem ADD valor_base_depreciacao NUMBER(15,2);
ALTER TABLE palun_fis.bem ADD vida_util NUMBER(9,4);
ALTER TABLE palun_fis.bem ADD taxa_depreciacao NUMBER(9,4);
ALTER TABLE palun_fis.bem ADD valor_depreciacao_acumulada NUMBER(15,2);
ALTER TABLE palun_fis.bem ADD codigo_objeto_custo NUMBER(10);
ALTER TABLE palun_fis.bem ADD id_local NUMBER(10);
ALTER TABLE palun_fis.bem ADD responsavel VARCHAR2(100);
ALTER TABLE palun_fis.bem ADD observacao_local VARCHAR2(200);
ALTER TABLE palun_fis.bem ADD valor_base_ciap NUMBER(15,2);
ALTER TABLE palun_fis.bem ADD credita_pis NUMBER(1);
ALTER TABLE palun_fis.bem ADD aliquota_pis NUMBER(9,4);
ALTER TABLE palun_fis.bem ADD credita_cofins NUMBER(1);
ALTER TABLE palun_fis.bem ADD aliquota_cofins NUMBER(9,4);
ALTER TABLE palun_fis.bem ADD numero_parcela_ciap NUMBER(3);
ALTER TABLE palun_fis.bem ADD valor_original_ciap NUMBER(15,2);
ALTER TABLE palun_fis.bem ADD id_agregado NUMBER(10);
ALTER TABLE palun_fis.bem ADD data_baixa DATE;
CREATE INDEX palun_fis.ix_bem_item ON palun_fis.bem (sequencial_item_entrada);
CREATE INDEX palun_fis.ix_bem_codigo ON palun_fis.bem (codigo_bem);

CREATE TABLE palun_fis.categoria (
  id_categoria         NUMBER(10)    NOT NULL,
  descricao            VARCHAR2(100) NOT NULL,
  calcular_depreciacao NUMBER(1)     DEFAULT 0,
  taxa_depreciacao     NUMBER(9,4)   DEFAULT 0,
  vida_util            NUMBER(9,4),
  CONSTRAINT pk_categoria_bem PRIMARY KEY (id_categoria)
);
CREATE TABLE palun_fis.marca_bem (
  id_marca_bem     NUMBER(10)    NOT NULL,
  codigo_marca_bem VARCHAR2(20)  NOT NULL,
  descricao        VARCHAR2(100) NOT NULL,
  CONSTRAINT pk_marca_bem PRIMARY KEY (id_marca_bem)
);
CREATE TABLE palun_fis.modelo_bem (
  id_modelo_bem     NUMBER(10)    NOT NULL,
  codigo_modelo_bem VARCHAR2(20)  NOT NULL,
  id_marca_bem      NUMBER(10)    NOT NULL,
  descricao         VARCHAR2(100) NOT NULL,
  CONSTRAINT pk_modelo_bem PRIMARY KEY (id_modelo_bem)
);
CREATE TABLE palun_fis.local (
  id_local            NUMBER(10)    NOT NULL,
  descricao           VARCHAR2(100) NOT NULL,
  codigo_objeto_custo NUMBER(10),
  CONSTRAINT pk_local_bem PRIMARY KEY (id_local)
);

CREATE SEQUENCE palun_fis.sq_localizacao_bem START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_fis.localizacao_bem ADD codigo_objeto_custo NUMBER(10);
ALTER TABLE palun_fis.localizacao_bem ADD quantidade NUMBER(15,4);

CREATE SEQUENCE palun_mat.sq_item_entrada_bem START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_mat.item_entrada_bem ADD id_bem NUMBER(10);
ALTER TABLE palun_mat.item_entrada_bem ADD numero_serie VARCHAR2(60);
ALTER TABLE palun_mat.item_entrada_bem ADD numero_placa_registro VARCHAR2(60);

-- The instalments carry four decimals, the precision their sum is checked at; the table held
-- no rows before (nothing wrote it).
DROP TABLE palun_mat.item_entrada_bem_ciap;
CREATE SEQUENCE palun_mat.sq_item_entrada_bem_ciap START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.item_entrada_bem_ciap (
  id_item_entrada_bem_ciap NUMBER(10)  NOT NULL,
  sequencial_item_entrada  NUMBER(10)  NOT NULL,
  numero_parcela           NUMBER(3),
  valor                    NUMBER(15,4),
  CONSTRAINT pk_item_entrada_bem_ciap PRIMARY KEY (id_item_entrada_bem_ciap)
);

CREATE SEQUENCE palun_mat.sq_lote_validade START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_mat.lote_validade ADD sequencial_produto NUMBER(10);
ALTER TABLE palun_mat.lote_validade ADD numero_lote_fabrica VARCHAR2(60);
ALTER TABLE palun_mat.lote_validade ADD documento VARCHAR2(60);
ALTER TABLE palun_mat.lote_validade ADD referencia VARCHAR2(60);
ALTER TABLE palun_mat.lote_validade ADD referencia2 VARCHAR2(60);
ALTER TABLE palun_mat.lote_validade ADD id_item_compra NUMBER(10);
ALTER TABLE palun_mat.lote_validade ADD id_devolucao_cliente_item NUMBER(10);
CREATE INDEX palun_mat.ix_lote_validade_item ON palun_mat.lote_validade (sequencial_item_entrada);
CREATE TABLE palun_mat.lote_validade_transferencia (
  id_lote_validade        NUMBER(10)   NOT NULL,
  sequencial_item_entrada NUMBER(10)   NOT NULL,
  quantidade              NUMBER(15,4),
  CONSTRAINT pk_lote_validade_transferencia PRIMARY KEY (id_lote_validade, sequencial_item_entrada)
);

CREATE SEQUENCE palun_mat.sq_item_entrada_adicao START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_mat.item_entrada_adicao ADD numero_adicao NUMBER(5);
ALTER TABLE palun_mat.item_entrada_adicao ADD codigo_fabricante NUMBER(10);
ALTER TABLE palun_mat.item_entrada_adicao ADD desconto NUMBER(15,2);
