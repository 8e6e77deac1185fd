-- The documents an own NF-e refers to besides the entry note's: the exit note's documents, the
-- fiscal-printer receipts and the point-of-sale coupons it replaces, the exit notes an indirect
-- export's return note gives back; the container invoices whose boarding an export takes; the
-- products' registered bar codes by company and standard.

-- Electronic documents an exit note refers to, by key.
CREATE TABLE palun_mat.nota_saida_documentos (
  id_nota_saida_documentos NUMBER(10)   NOT NULL,
  sequencial_nota_saida    NUMBER(10)   NOT NULL,
  chave_acesso             VARCHAR2(44) NOT NULL,
  CONSTRAINT pk_nota_saida_documentos PRIMARY KEY (id_nota_saida_documentos)
);
CREATE INDEX palun_mat.ix_nota_saida_documentos_nota ON palun_mat.nota_saida_documentos (sequencial_nota_saida);

-- Fiscal-printer receipts a note refers to: the printer's model ('2B', '2C', '2D'), its number
-- and the receipt's operation counter.
CREATE TABLE palun_nfe.nota_fiscal_ecf (
  id_nota_fiscal_ecf NUMBER(10)  NOT NULL,
  id_nota_fiscal     NUMBER(10)  NOT NULL,
  modelo             VARCHAR2(2) NOT NULL,
  numero_ecf         NUMBER(3)   NOT NULL,
  numero_coo         NUMBER(6)   NOT NULL,
  CONSTRAINT pk_nota_fiscal_ecf PRIMARY KEY (id_nota_fiscal_ecf),
  CONSTRAINT ck_nota_fiscal_ecf_modelo CHECK (modelo IN ('2B', '2C', '2D'))
);
CREATE INDEX palun_nfe.ix_nota_fiscal_ecf_nota ON palun_nfe.nota_fiscal_ecf (id_nota_fiscal);

-- Point-of-sale coupons (NFC-e) a note refers to.
CREATE TABLE palun_nfe.nota_fiscal_cupom (
  id_nota_fiscal NUMBER(10) NOT NULL,
  id_cupom       NUMBER(12) NOT NULL,
  CONSTRAINT pk_nota_fiscal_cupom PRIMARY KEY (id_nota_fiscal, id_cupom)
);

-- The own exit notes of an indirect export that a return note gives back.
CREATE TABLE palun_nfe.nota_fiscal_dev_exp_ind (
  id_nota_fiscal        NUMBER(10) NOT NULL,
  sequencial_nota_saida NUMBER(10) NOT NULL,
  CONSTRAINT pk_nota_fiscal_dev_exp_ind PRIMARY KEY (id_nota_fiscal, sequencial_nota_saida)
);

-- Container invoices of an export and the orders they bill, with where the goods board.
CREATE TABLE palun_ven.fatura_container (
  id_fatura_container NUMBER(10)   NOT NULL,
  codigo_empresa      NUMBER(5)    NOT NULL,
  numero              VARCHAR2(20) NOT NULL,
  uf_embarque         VARCHAR2(2),
  local_embarque      VARCHAR2(60),
  CONSTRAINT pk_fatura_container PRIMARY KEY (id_fatura_container)
);
CREATE TABLE palun_ven.fatura_container_pedido (
  id_fatura_container NUMBER(10) NOT NULL,
  sequencial_pedido   NUMBER(10) NOT NULL,
  CONSTRAINT pk_fatura_container_pedido PRIMARY KEY (id_fatura_container, sequencial_pedido)
);
CREATE INDEX palun_ven.ix_fatura_container_pedido ON palun_ven.fatura_container_pedido (sequencial_pedido);

-- Where an exported note leaves the country: the boarding of the container invoice of its exit order.
DROP VIEW palun_nfe.vw_comercio_exterior2;
CREATE VIEW palun_nfe.vw_comercio_exterior2 AS
SELECT ns.id_nota_fiscal, fc.uf_embarque, fc.local_embarque, fc.id_fatura_container
  FROM palun_mat.nota_saida ns
  JOIN palun_ven.fatura_container_pedido fp ON fp.sequencial_pedido = ns.sequencial_pedido
  JOIN palun_ven.fatura_container fc ON fc.id_fatura_container = fp.id_fatura_container
 WHERE ns.id_nota_fiscal IS NOT NULL AND fc.uf_embarque IS NOT NULL;

-- A product's registered bar codes per company and standard ('13' EAN-13, '14' DUN-14).
CREATE TABLE palun_ven.produto_codigo_barras (
  sequencial_produto NUMBER(10)   NOT NULL,
  codigo_empresa     NUMBER(5)    NOT NULL,
  padrao             VARCHAR2(2)  NOT NULL,
  codigo             VARCHAR2(14) NOT NULL,
  CONSTRAINT pk_produto_codigo_barras PRIMARY KEY (sequencial_produto, codigo_empresa, padrao)
);
