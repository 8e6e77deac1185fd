-- Ravex over REST: the ids Ravex returns for the records a billed trip refers to (customer types,
-- customers with their state and city, products, orders and their items, fleet types, vehicle
-- owners and vehicles) and for the trip itself (loading list, deliveries, invoices and items),
-- with what the registry sends and the orders' integration record.
CREATE TABLE palun_fin.tipo_cliente (
  sequencial_tipo_cliente NUMBER(10)   NOT NULL,
  descricao               VARCHAR2(60) NOT NULL,
  id_integracao_ravex     NUMBER(15),
  CONSTRAINT pk_tipo_cliente PRIMARY KEY (sequencial_tipo_cliente)
);

ALTER TABLE palun_fin.cliente ADD sequencial_tipo_cliente NUMBER(10);
ALTER TABLE palun_fin.cliente ADD e_mail VARCHAR2(100);
ALTER TABLE palun_fin.cliente ADD contato VARCHAR2(60);
ALTER TABLE palun_fin.cliente ADD id_integracao_ravex NUMBER(15);
ALTER TABLE palun_fin.cliente ADD id_uf_ravex NUMBER(15);
ALTER TABLE palun_fin.cliente ADD id_cidade_ravex NUMBER(15);

ALTER TABLE palun_fin.local_entrega ADD uf VARCHAR2(2);
ALTER TABLE palun_fin.local_entrega ADD cep VARCHAR2(10);
ALTER TABLE palun_fin.local_entrega ADD id_uf_ravex NUMBER(15);
ALTER TABLE palun_fin.local_entrega ADD id_cidade_ravex NUMBER(15);

ALTER TABLE palun_ven.produto ADD peso_bruto NUMBER(15,4);
ALTER TABLE palun_ven.produto ADD unidade_medida_indea VARCHAR2(6);
ALTER TABLE palun_ven.produto ADD preco_venda NUMBER(15,4);
ALTER TABLE palun_ven.produto ADD id_integracao_ravex NUMBER(15);

ALTER TABLE palun_ven.pedido ADD codigo_cliente_remessa NUMBER(10);
ALTER TABLE palun_ven.pedido ADD valor NUMBER(15,2);
ALTER TABLE palun_ven.pedido ADD observacao VARCHAR2(2000);
ALTER TABLE palun_ven.pedido ADD id_integracao_ravex NUMBER(15);
ALTER TABLE palun_ven.pedido ADD id_entrega_monitoramento NUMBER(15);

ALTER TABLE palun_ven.item_pedido ADD id_integracao_ravex NUMBER(15);

ALTER TABLE palun_ven.romaneio ADD id_viagem_monitoramento NUMBER(15);

ALTER TABLE palun_nfe.nota_fiscal ADD id_integracao_monitoramento NUMBER(15);
ALTER TABLE palun_nfe.item_nota ADD id_integracao_monitoramento NUMBER(15);

-- An order recorded as integrated ('E') with the outside service.
CREATE TABLE palun_ven.pedido_integracao (
  id_pedido_integracao NUMBER(10)    NOT NULL,
  sequencial_pedido    NUMBER(10)    NOT NULL,
  situacao_pedido      VARCHAR2(1),
  situacao_integracao  VARCHAR2(1),
  nome_arquivo         VARCHAR2(100),
  CONSTRAINT pk_pedido_integracao PRIMARY KEY (id_pedido_integracao)
);
CREATE SEQUENCE palun_ven.sq_pedido_integracao START WITH 1 INCREMENT BY 1;
