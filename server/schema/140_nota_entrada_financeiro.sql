-- The invoice's financial tab: the payments attributed to an invoice (advance and contract titles),
-- the receivables offset against it, the payment conditions of purchase processes and sales
-- orders, the withheld taxes that make payable titles, the commission closings an invoice takes,
-- the settlements of receivables and the account groups of materials.
ALTER TABLE palun_mat.vencimentos_nota ADD codigo_fornecedor NUMBER(10);

CREATE SEQUENCE palun_mat.sq_nota_entrada_compensacao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.nota_entrada_compensacao (
  id_nota_entrada_compensacao NUMBER(10),
  sequencial_nota_entrada     NUMBER(10) NOT NULL,
  sequencial_titulo_receber   NUMBER(10) NOT NULL,
  sequencial_titulo_pagar     NUMBER(10),
  id_transacao_liquidacao     NUMBER(10)
);
CREATE INDEX palun_mat.ix_nota_entrada_compensacao ON palun_mat.nota_entrada_compensacao (sequencial_nota_entrada);

ALTER TABLE palun_fin.titulo_receber ADD sequencial_especie_titulo NUMBER(10);
ALTER TABLE palun_fin.titulo_receber ADD codigo_empenho NUMBER(10);
ALTER TABLE palun_fin.titulo_receber ADD codigo_indice NUMBER(5) DEFAULT 1;
ALTER TABLE palun_fin.titulo_receber ADD data_emissao DATE;
ALTER TABLE palun_fin.titulo_receber ADD codigo_empresa_local NUMBER(5);
ALTER TABLE palun_fin.titulo_receber ADD mora_diaria NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.titulo_receber ADD multa NUMBER(15,2) DEFAULT 0;

-- Settlements of receivables: a transaction's write-offs and the invoices' payments.
CREATE TABLE palun_fin.transacao_titulo_receber (
  id_transacao_titulo_receber NUMBER(10) NOT NULL,
  sequencial_titulo_receber   NUMBER(10) NOT NULL,
  CONSTRAINT pk_transacao_titulo_receber PRIMARY KEY (id_transacao_titulo_receber)
);
CREATE TABLE palun_fin.transacao_receber_pagar (
  id_transacao_receber_pagar  NUMBER(10) NOT NULL,
  id_transacao_liquidacao     NUMBER(10) NOT NULL,
  id_transacao_titulo_receber NUMBER(10) NOT NULL,
  CONSTRAINT pk_transacao_receber_pagar PRIMARY KEY (id_transacao_receber_pagar)
);
CREATE TABLE palun_fin.transacao_baixas_efetuadas (
  id_transacao_baixas_efetuadas NUMBER(10) NOT NULL,
  id_transacao_receber_pagar    NUMBER(10) NOT NULL,
  id_recebimento_fatura         NUMBER(10) NOT NULL,
  CONSTRAINT pk_transacao_baixas_efetuadas PRIMARY KEY (id_transacao_baixas_efetuadas)
);
CREATE TABLE palun_fin.recebimento_fatura (
  id_recebimento_fatura     NUMBER(10)   NOT NULL,
  sequencial_titulo_receber NUMBER(10)   NOT NULL,
  valor_liquido             NUMBER(15,2) DEFAULT 0,
  CONSTRAINT pk_recebimento_fatura PRIMARY KEY (id_recebimento_fatura)
);

-- Payment conditions: purchase processes with their payment forms, sales orders with their
-- instalments.
CREATE TABLE palun_mat.forma_pagamento (
  codigo_forma_pagamento NUMBER(5)    NOT NULL,
  descricao              VARCHAR2(60),
  dias                   NUMBER(5)    DEFAULT 0,
  CONSTRAINT pk_forma_pagamento PRIMARY KEY (codigo_forma_pagamento)
);
CREATE TABLE palun_mat.pagamento_compra (
  ano_processo           NUMBER(4)  NOT NULL,
  numero_processo        NUMBER(10) NOT NULL,
  codigo_fornecedor      NUMBER(10) NOT NULL,
  codigo_forma_pagamento NUMBER(5)  NOT NULL,
  data_vencimento        DATE
);
CREATE TABLE palun_ven.condicao_pagamento (
  sequencial_condicao_pagamento NUMBER(10)   NOT NULL,
  codigo_condicao_pagamento     VARCHAR2(10),
  descricao                     VARCHAR2(60),
  CONSTRAINT pk_condicao_pagamento PRIMARY KEY (sequencial_condicao_pagamento)
);
CREATE TABLE palun_ven.parcela_condicao (
  sequencial_condicao_pagamento NUMBER(10) NOT NULL,
  numero_parcela                NUMBER(3)  NOT NULL,
  quantidade_dias               NUMBER(5)  DEFAULT 0,
  CONSTRAINT pk_parcela_condicao PRIMARY KEY (sequencial_condicao_pagamento, numero_parcela)
);
ALTER TABLE palun_ven.pedido ADD sequencial_condicao_pagamento NUMBER(10);
ALTER TABLE palun_ven.item_pedido ADD desconto_contratual NUMBER(9,4);
ALTER TABLE palun_ven.boletim_ocorrencia_dev_item ADD sequencial_item_pedido NUMBER(10);

-- Withheld taxes that make a payable title, and their title parameters per company.
ALTER TABLE palun_fis.tipo_imposto ADD gera_titulo_pagar NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.tipo_imposto ADD considera_valor_financeiro NUMBER(1) DEFAULT 0;
CREATE TABLE palun_fis.tipo_imposto_titulo (
  codigo_tipo_imposto       NUMBER(5)  NOT NULL,
  codigo_empresa            NUMBER(5)  NOT NULL,
  codigo_fornecedor         NUMBER(10),
  sequencial_especie_titulo NUMBER(10),
  dia_vencimento            NUMBER(2),
  CONSTRAINT pk_tipo_imposto_titulo PRIMARY KEY (codigo_tipo_imposto, codigo_empresa)
);

-- The supplier's address and seller as the payment protocol prints them.
ALTER TABLE palun_mat.fornecedor ADD numero VARCHAR2(10);
ALTER TABLE palun_mat.fornecedor ADD bairro VARCHAR2(60);
ALTER TABLE palun_mat.fornecedor ADD cep VARCHAR2(8);
ALTER TABLE palun_mat.fornecedor ADD nome_vendedor VARCHAR2(60);
-- The supplier's own budget line, proposed on its titles.
ALTER TABLE palun_mat.fornecedor ADD codigo_empenho NUMBER(10);

-- The title-number complement of the materials parameters.
ALTER TABLE palun_mat.parametro_materiais ADD complemento_titulo NUMBER(1) DEFAULT 0;

-- Entity kinds (3: supplier) of the business partners.
CREATE TABLE palun_ven.tipo_entidade (
  id_tipo_entidade     NUMBER(10)   NOT NULL,
  codigo_tipo_entidade NUMBER(5)    NOT NULL,
  descricao            VARCHAR2(60),
  CONSTRAINT pk_tipo_entidade PRIMARY KEY (id_tipo_entidade)
);
CREATE TABLE palun_ven.relacionamento_entidade (
  id_entidade      NUMBER(10) NOT NULL,
  id_tipo_entidade NUMBER(10) NOT NULL,
  CONSTRAINT pk_relacionamento_entidade PRIMARY KEY (id_entidade, id_tipo_entidade)
);
INSERT INTO palun_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (1, 1, 'CLIENTE');
INSERT INTO palun_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (3, 3, 'FORNECEDOR');

-- Commission closings: the agents' sales commissions and the entities' purchase commissions and
-- purchase freight.
CREATE TABLE palun_fin.representante (
  codigo_representante NUMBER(10)    NOT NULL,
  id_entidade          NUMBER(10),
  nome_fantasia        VARCHAR2(100),
  CONSTRAINT pk_representante PRIMARY KEY (codigo_representante)
);
CREATE TABLE palun_fin.conta_corrente_agente (
  id_conta_corrente_agente       NUMBER(10)   NOT NULL,
  codigo_representante           NUMBER(10)   NOT NULL,
  valor                          NUMBER(15,2),
  data_criacao                   DATE,
  id_historico_calculo_comissao  NUMBER(10),
  CONSTRAINT pk_conta_corrente_agente PRIMARY KEY (id_conta_corrente_agente)
);
CREATE TABLE palun_fin.especie_comissao (
  sequencial_especie_comissao NUMBER(10)   NOT NULL,
  descricao                   VARCHAR2(60),
  gerar_titulo                NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_especie_comissao PRIMARY KEY (sequencial_especie_comissao)
);
CREATE TABLE palun_ven.conta_corrente_entidade (
  id_conta_corrente_entidade     NUMBER(10)   NOT NULL,
  id_entidade                    NUMBER(10)   NOT NULL,
  sequencial_especie_comissao    NUMBER(10),
  tipo                           VARCHAR2(2),
  valor                          NUMBER(15,2),
  data_criacao                   DATE,
  id_historico_comissao_entidade NUMBER(10),
  origem                         VARCHAR2(1),
  sequencial_titulo_pagar        NUMBER(10),
  CONSTRAINT pk_conta_corrente_entidade_ven PRIMARY KEY (id_conta_corrente_entidade)
);
ALTER TABLE palun_ven.entidade ADD fantasia VARCHAR2(100);

-- Accounts that may be switched off; the company's own cost object; the value and currency of a
-- purchase order, for the cost a title takes from it.
ALTER TABLE palun_fis.conta_contabil ADD ativa NUMBER(1) DEFAULT 1;
ALTER TABLE palun_fis.empresa ADD codigo_objeto_custo NUMBER(10);
ALTER TABLE palun_mat.ordem_compra ADD valor_total NUMBER(15,2);
ALTER TABLE palun_mat.ordem_compra ADD codigo_indice NUMBER(5) DEFAULT 1;

-- The payable titles as the invoice reads them: the title with its currency sign and species code.
CREATE VIEW palun_fin.v_titulo_pagar AS
  SELECT t.*, i.cifra, e.codigo_especie, f.razao_social razao_social_fornecedor, em.razao_social razao_social_empresa,
         NVL(t.valor, 0) - NVL(t.abatimento, 0) + NVL(t.valor_juros, 0) valor_liquido
    FROM palun_fin.titulo_pagar t
    LEFT JOIN palun_fin.indice i ON i.codigo_indice = t.codigo_indice
    LEFT JOIN palun_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    LEFT JOIN palun_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
    LEFT JOIN palun_fis.empresa em ON em.codigo_empresa = t.codigo_empresa;
