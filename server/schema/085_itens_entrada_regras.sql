-- What the item's rules read besides the item: product compositions and the automatic cost
-- discount, the PIS/COFINS credit types and bases allowed per CFOP, the remaining properties of
-- the tax situations, purchase-order items, storage shipments, product receptions, return
-- reasons and order items; the tax-line view with the retention code of each line.
DROP VIEW palun_mat.v_tributacao_entrada;
CREATE VIEW palun_mat.v_tributacao_entrada AS
  SELECT t.sequencial_tributacao_entrada, t.sequencial_nota_entrada, t.codigo_tipo_imposto, t.codigo_tipo_tributacao,
         t.codigo_natureza_operacao, t.base_calculo, t.aliquota, t.imposto_creditado, t.reducao_base_icms,
         t.imposto_calculado, t.id_tributacao_base, t.aliquota_icms_corresp, t.diferencial_aliquota, t.observacoes,
         t.origem, t.destacado, t.id_tipo_retencao_irrf, t.liberado_imposto_creditado,
         (SELECT MAX(n.nome) FROM palun_mat.natureza_operacao n
           WHERE n.codigo_natureza_operacao = t.codigo_natureza_operacao) descricao_natureza_operacao,
         (SELECT tt.descricao FROM palun_fis.tipo_tributacao tt
           WHERE tt.codigo_tipo_tributacao = t.codigo_tipo_tributacao) tributacao,
         (SELECT r.codigo_retencao FROM palun_fis.tipo_retencao_irrf r
           WHERE r.id_tipo_retencao_irrf = t.id_tipo_retencao_irrf) codigo_retencao,
         (SELECT r.descricao FROM palun_fis.tipo_retencao_irrf r
           WHERE r.id_tipo_retencao_irrf = t.id_tipo_retencao_irrf) descricao_codigo_retencao
  FROM palun_mat.tributacao_entrada t;
-- The automatic cost discount of a company's materials.
ALTER TABLE palun_ven.produto ADD substituicao_pis_cofins NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.parametro_materiais ADD desconto_automatico_custo NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.parametro_materiais ADD percentual_desconto_custo NUMBER(9,4) DEFAULT 0;
-- PIS/COFINS credit types and bases, and the CFOPs each is allowed for.
CREATE TABLE palun_fis.tipo_credito_pis_cofins (
  codigo_credito NUMBER(5)     NOT NULL,
  descricao      VARCHAR2(200) NOT NULL,
  CONSTRAINT pk_tipo_credito_pis_cofins PRIMARY KEY (codigo_credito)
);
CREATE TABLE palun_fis.tipo_credito_cfop (
  codigo_natureza_operacao NUMBER(6) NOT NULL,
  codigo_tipo_credito      NUMBER(5) NOT NULL,
  CONSTRAINT pk_tipo_credito_cfop PRIMARY KEY (codigo_natureza_operacao, codigo_tipo_credito)
);
CREATE TABLE palun_fis.base_credito_pis_cofins (
  codigo_credito NUMBER(5)     NOT NULL,
  descricao      VARCHAR2(200) NOT NULL,
  CONSTRAINT pk_base_credito_pis_cofins PRIMARY KEY (codigo_credito)
);
CREATE TABLE palun_fis.base_credito_cfop (
  codigo_natureza_operacao NUMBER(6) NOT NULL,
  codigo_base_credito      NUMBER(5) NOT NULL,
  CONSTRAINT pk_base_credito_cfop PRIMARY KEY (codigo_natureza_operacao, codigo_base_credito)
);
ALTER TABLE palun_fis.situacao_tributaria_ipi ADD tributado_aliquota_zero NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.situacao_tributaria_pis_cofins ADD operacao VARCHAR2(1) DEFAULT 'E';
ALTER TABLE palun_fis.situacao_tributaria_pis_cofins ADD permite_pessoa_fisica NUMBER(1) DEFAULT 1;
ALTER TABLE palun_fis.situacao_tributaria ADD codigo_tipo_diferimento NUMBER(2);

-- Items of purchase orders, storage shipments and product receptions the item checks read.
CREATE TABLE palun_mat.item_compra (
  sequencial_ordem_compra NUMBER(10) NOT NULL,
  codigo_material         NUMBER(10) NOT NULL,
  aprovado                NUMBER(1)  DEFAULT 0
);
CREATE TABLE palun_ven.categoria_pedido (
  sequencial_categoria_pedido NUMBER(10) NOT NULL,
  remessa_armazenagem         NUMBER(1)  DEFAULT 0,
  CONSTRAINT pk_categoria_pedido PRIMARY KEY (sequencial_categoria_pedido)
);
ALTER TABLE palun_ven.pedido ADD sequencial_categoria_pedido NUMBER(10);
CREATE TABLE palun_ven.item_saida_produto (
  sequencial_nota_saida NUMBER(10) NOT NULL,
  sequencial_produto    NUMBER(10) NOT NULL
);
ALTER TABLE palun_mat.nota_saida ADD situacao VARCHAR2(1);
ALTER TABLE palun_mat.nota_saida ADD data_saida DATE;
CREATE TABLE palun_ven.motivo_devolucao_venda (
  id_motivo_devolucao_venda NUMBER(10)    NOT NULL,
  descricao                 VARCHAR2(100),
  quebra_peso               NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_motivo_devolucao_venda PRIMARY KEY (id_motivo_devolucao_venda)
);
ALTER TABLE palun_ven.boletim_ocorrencia_dev_item ADD id_motivo_devolucao_venda NUMBER(10);
ALTER TABLE palun_ven.item_pedido ADD modo_embarque VARCHAR2(1);

-- Brazil's country code as the invoice rules compare it.
UPDATE palun_fis.pais SET codigo_pais = 55 WHERE id_pais = 1 AND codigo_pais = 1058;
