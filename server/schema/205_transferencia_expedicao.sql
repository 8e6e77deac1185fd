-- Shipped boxes of sales orders (one box lot per labelled box), the moves of boxes between
-- orders when an invoice is cancelled for billing on another order, and what the
-- cancellation asks of the company.
ALTER TABLE palun_ven.pedido ADD situacao VARCHAR2(1) DEFAULT 'A';
ALTER TABLE palun_ven.pedido ADD codigo_cliente NUMBER(10);

ALTER TABLE palun_ven.item_pedido ADD expedido NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.item_pedido ADD peso_expedido NUMBER(15,4);
ALTER TABLE palun_ven.item_pedido ADD quantidade_expedida NUMBER(15,4);

ALTER TABLE palun_ven.item_pedido_lote ADD id_lote NUMBER(10);
ALTER TABLE palun_ven.item_pedido_lote ADD numero_caixa NUMBER(15);
ALTER TABLE palun_ven.item_pedido_lote ADD data_producao DATE;
ALTER TABLE palun_ven.item_pedido_lote ADD quantidade NUMBER(15,4);
ALTER TABLE palun_ven.item_pedido_lote ADD data_movimentacao DATE;
ALTER TABLE palun_ven.item_pedido_lote ADD peso_embalagem NUMBER(15,4);
ALTER TABLE palun_ven.item_pedido_lote ADD distribuido NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.item_pedido_lote ADD id_lote_validade NUMBER(10);
ALTER TABLE palun_ven.item_pedido_lote ADD id_item_prateleira NUMBER(10);
ALTER TABLE palun_ven.item_pedido_lote ADD sequencial_conta_corrente NUMBER(15);
ALTER TABLE palun_ven.item_pedido_lote ADD data_devolucao DATE;
ALTER TABLE palun_ven.item_pedido_lote ADD id_item_recepcao_produto NUMBER(10);
ALTER TABLE palun_ven.item_pedido_lote ADD id_item_saida_produto NUMBER(10);
ALTER TABLE palun_ven.item_pedido_lote ADD conta_corrente_cancelada NUMBER(1);
ALTER TABLE palun_ven.item_pedido_lote ADD liberado NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.item_pedido_lote ADD usuario_criacao VARCHAR2(30);
CREATE INDEX palun_ven.ix_item_pedido_lote_item ON palun_ven.item_pedido_lote (sequencial_item_pedido);
CREATE INDEX palun_ven.ix_item_pedido_lote_caixa ON palun_ven.item_pedido_lote (numero_caixa);
CREATE INDEX palun_ven.ix_item_pedido_pedido ON palun_ven.item_pedido (sequencial_pedido);
CREATE SEQUENCE palun_ven.sq_item_pedido_lote START WITH 1 INCREMENT BY 1;

ALTER TABLE palun_ven.romaneio ADD expedido NUMBER(1) DEFAULT 0;

-- The boxes a physical reception expects back, one row per box of an order.
CREATE TABLE palun_ven.consistencia_item_recepcao (
  numero_caixa           NUMBER(15) NOT NULL,
  sequencial_pedido      NUMBER(10) NOT NULL,
  sequencial_item_pedido NUMBER(10),
  id_item_pedido_lote    NUMBER(10),
  sequencial_produto     NUMBER(10),
  peso                   NUMBER(15,4)
);
CREATE INDEX palun_ven.ix_consistencia_caixa ON palun_ven.consistencia_item_recepcao (numero_caixa, sequencial_pedido);

-- One row per box moved to another order.
CREATE TABLE palun_ven.controle_etiqueta (
  id_controle_etiqueta      NUMBER(10)   NOT NULL,
  numero_caixa              NUMBER(15)   NOT NULL,
  sequencial_pedido_origem  NUMBER(10),
  sequencial_pedido_destino NUMBER(10),
  data_transferencia        DATE,
  usuario_transferencia     VARCHAR2(30),
  CONSTRAINT pk_controle_etiqueta PRIMARY KEY (id_controle_etiqueta)
);
CREATE INDEX palun_ven.ix_controle_etiqueta_caixa ON palun_ven.controle_etiqueta (numero_caixa);
CREATE SEQUENCE palun_ven.sq_controle_etiqueta START WITH 1 INCREMENT BY 1;

-- Products sold in place of one another.
CREATE TABLE palun_ven.grupo_produto (
  id_grupo_produto    NUMBER(10) NOT NULL,
  sequencial_produto  NUMBER(10) NOT NULL,
  produto_substituido NUMBER(10),
  CONSTRAINT pk_grupo_produto PRIMARY KEY (id_grupo_produto)
);

ALTER TABLE palun_ven.categoria_pedido ADD gera_consistencia_entrada NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.material ADD composicao_virtual NUMBER(1) DEFAULT 0;

-- The inspection (SIF) number of the production lots a box came from.
ALTER TABLE palun_pcp.lote_entrada ADD codigo_sif NUMBER(10);
ALTER TABLE palun_pcp.lote_entrada ADD id_item_tabela_pcp NUMBER(10);
ALTER TABLE palun_pcp.item_tabela_pcp ADD codigo_sif NUMBER(10);

ALTER TABLE palun_ven.parametros ADD exige_recepcao_cancelamento NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD realiza_recepcao_auto NUMBER(1) DEFAULT 0;

ALTER TABLE palun_ven.recepcao_produto ADD tipo_recepcao VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_ven.recepcao_produto ADD data_encerramento DATE;
ALTER TABLE palun_ven.recepcao_produto ADD sequencial_nota_saida NUMBER(10);
