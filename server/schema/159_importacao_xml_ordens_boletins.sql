-- What the XML import's order, occurrence-report and cattle-order panels read: the order's
-- sending and approval marks and dates, the report's company and invoice mark, the client's
-- head office, and the collection kind of a sales order (a card-paid order).

ALTER TABLE palun_mat.ordem_compra ADD enviada NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.ordem_compra ADD aprovado VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_mat.ordem_compra ADD data_emissao DATE;
ALTER TABLE palun_mat.ordem_compra ADD previsao_entrega DATE;
ALTER TABLE palun_mat.ordem_compra ADD data_baixa DATE;

ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD codigo_empresa NUMBER(5);
ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD nota_entrada NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.cliente ADD cgc_matriz VARCHAR2(14);

CREATE TABLE palun_fin.especie_cobranca (
  id_especie_cobranca NUMBER(10)   NOT NULL,
  descricao           VARCHAR2(60) NOT NULL,
  tipo                VARCHAR2(2),
  CONSTRAINT pk_especie_cobranca PRIMARY KEY (id_especie_cobranca)
);
ALTER TABLE palun_ven.pedido ADD id_especie_cobranca NUMBER(10);

-- The return's financial rule holds a letter ("R" refund, "C" credit): the number column
-- could never store it. No value was ever stored in it, so it is dropped and added again.
ALTER TABLE palun_mat.nota_entrada DROP COLUMN regra_financeira_devolucao;
ALTER TABLE palun_mat.nota_entrada ADD regra_financeira_devolucao VARCHAR2(1);
