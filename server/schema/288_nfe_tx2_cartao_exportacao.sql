-- What the NF-e's card payments, indirect exports and fuel origin read: the order's card
-- transactions and its charge kind's acquirer, the export registrations of an item with the
-- purchase invoice that brought the goods, the order item's drawback act, and the origin of the
-- fuel an item carries.

-- One row per answer of the card service for an order.
CREATE SEQUENCE palun_ven.sq_historico_transacao_cartao START WITH 1 INCREMENT BY 1;  -- also added elsewhere
-- also added elsewhere
CREATE TABLE palun_ven.historico_transacao_cartao (
  id_historico_transacao_cartao NUMBER(10)    NOT NULL,
  sequencial_pedido             NUMBER(10)    NOT NULL,
  operacao                      VARCHAR2(1),
  data                          DATE,
  data_evento                   DATE,
  vigencia_autorizacao          DATE,
  valor                         NUMBER(15,2),
  status                        NUMBER(2),
  link_preautorizacao           VARCHAR2(200),
  bandeira                      VARCHAR2(40),
  codigo_autorizacao            VARCHAR2(40),
  motivo                        VARCHAR2(200),
  CONSTRAINT pk_historico_transacao_cartao PRIMARY KEY (id_historico_transacao_cartao)
);
CREATE INDEX palun_ven.ix_hist_transacao_cartao_ped ON palun_ven.historico_transacao_cartao (sequencial_pedido);
ALTER TABLE palun_fin.especie_cobranca ADD cnpj_credenciadora VARCHAR2(14);

-- Indirect exports: the sale's category marks them, each item lists what it exports.
ALTER TABLE palun_ven.categoria_pedido ADD sub_operacao VARCHAR2(3);
-- 'D' direct, 'I' indirect, 'L' batch.
ALTER TABLE palun_ven.categoria_pedido ADD tipo_exportacao VARCHAR2(1);
ALTER TABLE palun_ven.item_pedido ADD numero_drawnback VARCHAR2(20);
ALTER TABLE palun_nfe.item_nota ADD sequencial_item_pedido NUMBER(10);
CREATE TABLE palun_nfe.item_nota_exportacao (
  id_item_nota_exportacao    NUMBER(10)    NOT NULL,
  id_item_nota               NUMBER(10)    NOT NULL,
  numero_registro_exportacao VARCHAR2(20),
  sequencial_nota_entrada    NUMBER(10),
  quantidade_exportada       NUMBER(15,4),
  CONSTRAINT pk_item_nota_exportacao PRIMARY KEY (id_item_nota_exportacao)
);
CREATE INDEX palun_nfe.ix_item_nota_exportacao_item ON palun_nfe.item_nota_exportacao (id_item_nota);

-- Where the fuel of an item comes from: imported or national, the state and its share.
CREATE TABLE palun_nfe.item_nota_origem_combustivel (
  id_item_nota_origem_comb NUMBER(10)   NOT NULL,
  id_item_nota             NUMBER(10)   NOT NULL,
  indicador_importacao     NUMBER(1),
  codigo_uf_origem         NUMBER(2),
  percentual_origem        NUMBER(7,4),
  CONSTRAINT pk_item_nota_origem_comb PRIMARY KEY (id_item_nota_origem_comb)
);
