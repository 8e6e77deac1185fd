-- What an invoice fulfils: purchase orders with their quotation and payment terms, occurrence
-- bulletins of sales returns, cattle purchase orders and the supply orders of freight trips.

-- Purchase orders: the columns the delivery search, the item generation and the header totals read.
ALTER TABLE palun_mat.ordem_compra ADD (
  data_emissao      DATE,
  enviada           NUMBER(1) DEFAULT 0,
  aprovado          VARCHAR2(1) DEFAULT 'N',
  data_baixa        DATE,
  id_integracao     VARCHAR2(30),
  previsao_entrega  DATE,
  valor_descontos   NUMBER(15,2) DEFAULT 0,
  ipi               NUMBER(15,2) DEFAULT 0,
  valor_acrescimos  NUMBER(15,2) DEFAULT 0
);
ALTER TABLE palun_mat.item_compra ADD (
  frete            NUMBER(15,2) DEFAULT 0,
  valor_icms_st    NUMBER(15,2) DEFAULT 0,
  valor_ipi        NUMBER(15,2) DEFAULT 0,
  desconto_valor   NUMBER(15,2) DEFAULT 0,
  acrescimo_valor  NUMBER(15,2) DEFAULT 0
);
CREATE INDEX palun_mat.ix_item_compra_ordem ON palun_mat.item_compra (ano_ordem_compra, numero_ordem_compra);
CREATE INDEX palun_mat.ix_ordem_compra_entregue_nota ON palun_mat.ordem_compra_entregue (sequencial_nota_entrada);

-- The payment forms of an order: one row per instalment, days after the delivery.
CREATE TABLE palun_mat.ordem_compra_forma_pagamento (
  ano_ordem_compra    NUMBER(4)  NOT NULL,
  numero_ordem_compra NUMBER(10) NOT NULL,
  parcela             NUMBER(3)  NOT NULL,
  dias                NUMBER(5)  NOT NULL,
  CONSTRAINT pk_ordem_compra_forma_pagamento PRIMARY KEY (ano_ordem_compra, numero_ordem_compra, parcela)
);

-- The quotation of a purchase process, the suppliers quoted and the payment term each offered.
CREATE TABLE palun_mat.condicao_pagamento_compra (
  id_condicao_pagamento_compra NUMBER(10)   NOT NULL,
  descricao                    VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_condicao_pagamento_compra PRIMARY KEY (id_condicao_pagamento_compra)
);
CREATE TABLE palun_mat.cotacao_compra (
  id_cotacao_compra NUMBER(10) NOT NULL,
  ano_processo      NUMBER(4)  NOT NULL,
  numero_processo   NUMBER(10) NOT NULL,
  CONSTRAINT pk_cotacao_compra PRIMARY KEY (id_cotacao_compra)
);
CREATE TABLE palun_mat.cotacao_compra_fornecedor (
  id_cotacao_compra            NUMBER(10) NOT NULL,
  codigo_fornecedor            NUMBER(10) NOT NULL,
  id_condicao_pagamento_compra NUMBER(10),
  CONSTRAINT pk_cotacao_compra_fornecedor PRIMARY KEY (id_cotacao_compra, codigo_fornecedor)
);

-- Whether the order's discounts become the invoice's discounts.
ALTER TABLE palun_mat.parametro_materiais ADD considera_desc_oc_ne NUMBER(1) DEFAULT 0;

-- Occurrence bulletins: the company and the mark of a bulletin used by an entry invoice; the
-- collection species of the returned sales order (card payments are refunded).
ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD (
  codigo_empresa NUMBER(5),
  nota_entrada   NUMBER(1) DEFAULT 0
);
-- A client's head office, whose bulletins its branches' returns may take.
ALTER TABLE palun_fin.cliente ADD cgc_matriz VARCHAR2(14);
CREATE INDEX palun_ven.ix_boletim_ocorrencia_dev_nota ON palun_ven.boletim_ocorrencia_dev (sequencial_nota_entrada);
CREATE TABLE palun_fin.especie_cobranca (
  id_especie_cobranca NUMBER(10)   NOT NULL,
  descricao           VARCHAR2(60) NOT NULL,
  tipo                VARCHAR2(2),
  CONSTRAINT pk_especie_cobranca PRIMARY KEY (id_especie_cobranca)
);
ALTER TABLE palun_ven.pedido ADD id_especie_cobranca NUMBER(10);

-- Cattle purchase orders and their receipts.
ALTER TABLE palun_pec.ordem_compra_gado ADD (
  tipo_frete  VARCHAR2(1),
  valor_frete NUMBER(15,2)
);
ALTER TABLE palun_pec.pecuarista ADD id_pecuarista NUMBER(10);
CREATE INDEX palun_mat.ix_nota_entrada_ord_comp_gado ON palun_mat.nota_entrada_ordem_compra_gado (sequencial_nota_entrada);

-- Supply orders of freight trips, settled by the supplier's invoice.
ALTER TABLE palun_fis.cte_viagem ADD data_emissao DATE;
CREATE TABLE palun_fis.cte_viagem_abastecimento (
  id_cte_viagem_abastecimento NUMBER(10) NOT NULL,
  codigo_ordem_abastecimento  NUMBER(10) NOT NULL,
  id_cte_viagem               NUMBER(10) NOT NULL,
  codigo_fornecedor           NUMBER(10),
  data_cancelamento           DATE,
  sequencial_nota_entrada     NUMBER(10),
  CONSTRAINT pk_cte_viagem_abastecimento PRIMARY KEY (id_cte_viagem_abastecimento)
);
CREATE INDEX palun_fis.ix_cte_viagem_abast_nota ON palun_fis.cte_viagem_abastecimento (sequencial_nota_entrada);

-- The financial rule of a return is a letter ("R" refund, "C" offset), not a number.
ALTER TABLE palun_mat.nota_entrada ADD regra_financeira_dev_letra VARCHAR2(1);
ALTER TABLE palun_mat.nota_entrada DROP COLUMN regra_financeira_devolucao;
ALTER TABLE palun_mat.nota_entrada RENAME COLUMN regra_financeira_dev_letra TO regra_financeira_devolucao;
