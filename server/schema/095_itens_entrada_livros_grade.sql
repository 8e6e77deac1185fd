-- What the item query and the item screen read beyond the item itself: the fiscal-book views of
-- an item's ICMS/IPI and PIS/COFINS, the company's fuel group and family, the material's group and
-- family, the size grids of purchase-order items and of invoice items.

-- ICMS and IPI of each invoice item as the fiscal books carry them: the item's total goes to
-- "isentas" when its situation is of the exempt taxation type (2) and to "outras" when it is of
-- the type "outras" (3); any other situation puts nothing in either column.
CREATE VIEW palun_fis.v_nota_entrada_icms AS
  SELECT i.sequencial_item_entrada id_item_nota, i.sequencial_nota_entrada, n.codigo_empresa, n.data_entrada,
         CASE WHEN st.codigo_tipo_tributacao = 2 THEN NVL(i.valor_total,0) ELSE 0 END valor_icms_isentas,
         CASE WHEN st.codigo_tipo_tributacao = 3 THEN NVL(i.valor_total,0) ELSE 0 END valor_icms_outras,
         CASE WHEN sti.codigo_tipo_tributacao = 2 THEN NVL(i.valor_total,0) ELSE 0 END valor_ipi_isentas,
         CASE WHEN sti.codigo_tipo_tributacao = 3 THEN NVL(i.valor_total,0) ELSE 0 END valor_ipi_outras
    FROM palun_mat.item_entrada i
    JOIN palun_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
    LEFT JOIN palun_fis.situacao_tributaria st ON st.codigo_situacao_tributaria = i.codigo_situacao_tributaria
    LEFT JOIN palun_fis.situacao_tributaria_ipi sti ON sti.codigo_situacao_ipi = i.situacao_tributaria_ipi;

-- PIS and COFINS credits of each invoice item by market: this database keeps no split of the
-- revenue between markets, so a credited tax (CREDITA_PIS / CREDITA_COFINS = 1) is wholly of the
-- domestic market (MI) with the item's base and value, and the non-taxed (NT) and export (EX)
-- columns are 0.
CREATE VIEW palun_fis.v_nota_entrada_pis_cofins AS
  SELECT i.sequencial_item_entrada id_item_nota, i.sequencial_nota_entrada, n.codigo_empresa, n.data_entrada,
         CASE WHEN NVL(i.credita_pis,0) = 1 THEN NVL(i.valor_pis_nfe,0) ELSE 0 END valor_pis_mi,
         0 valor_pis_nt, 0 valor_pis_ex,
         CASE WHEN NVL(i.credita_cofins,0) = 1 THEN NVL(i.valor_cofins_nfe,0) ELSE 0 END valor_cofins_mi,
         0 valor_cofins_nt, 0 valor_cofins_ex,
         CASE WHEN NVL(i.credita_pis,0) = 1 THEN NVL(i.base_calculo_pis,0) ELSE 0 END base_pis_mi,
         0 base_pis_nt, 0 base_pis_ex,
         CASE WHEN NVL(i.credita_cofins,0) = 1 THEN NVL(i.base_calculo_cofins,0) ELSE 0 END base_cofins_mi,
         0 base_cofins_nt, 0 base_cofins_ex
    FROM palun_mat.item_entrada i
    JOIN palun_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada;

-- The fleet's parameters per company: the material group and family of fuels (the material's
-- group and family columns come with the XML import's script).
CREATE TABLE palun_fro.parametro_empresa (
  codigo_empresa             NUMBER(5)  NOT NULL,
  codigo_grupo_combustivel   NUMBER(10),
  codigo_familia_combustivel NUMBER(10),
  CONSTRAINT pk_parametro_empresa_fro PRIMARY KEY (codigo_empresa)
);

-- Size grids (quantities per size t1 to t10) of purchase-order items (by the order item's id, a
-- column of the XML import's script) and of invoice items.
CREATE TABLE palun_mat.item_compra_grade (
  id_item_compra_grade NUMBER(10)  NOT NULL,
  id_item_compra       NUMBER(10)  NOT NULL,
  t1 NUMBER(15,4), t2 NUMBER(15,4), t3 NUMBER(15,4), t4 NUMBER(15,4), t5 NUMBER(15,4),
  t6 NUMBER(15,4), t7 NUMBER(15,4), t8 NUMBER(15,4), t9 NUMBER(15,4), t10 NUMBER(15,4),
  destino              VARCHAR2(60),
  tipo                 VARCHAR2(1),
  CONSTRAINT pk_item_compra_grade PRIMARY KEY (id_item_compra_grade)
);
CREATE SEQUENCE palun_mat.sq_item_entrada_grade START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.item_entrada_grade (
  id_item_entrada_grade   NUMBER(10)  NOT NULL,
  sequencial_item_entrada NUMBER(10)  NOT NULL,
  t1 NUMBER(15,4), t2 NUMBER(15,4), t3 NUMBER(15,4), t4 NUMBER(15,4), t5 NUMBER(15,4),
  t6 NUMBER(15,4), t7 NUMBER(15,4), t8 NUMBER(15,4), t9 NUMBER(15,4), t10 NUMBER(15,4),
  destino                 VARCHAR2(60),
  tipo                    VARCHAR2(1),
  CONSTRAINT pk_item_entrada_grade PRIMARY KEY (id_item_entrada_grade)
);

-- The product's own code and how many units of the material one box of it holds.
ALTER TABLE palun_ven.produto ADD codigo_produto NUMBER(10);
ALTER TABLE palun_ven.produto ADD quantidade_caixa NUMBER(15,4);

-- What a purchase-order item has received so far and its price (its quantity comes with the XML
-- import's script).
ALTER TABLE palun_mat.item_compra ADD quantidade_recebida NUMBER(15,4) DEFAULT 0;
ALTER TABLE palun_mat.item_compra ADD valor_unitario NUMBER(20,10);
