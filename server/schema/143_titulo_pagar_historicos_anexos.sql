-- Payable titles: what the title's history and related-document tabs and the receipts read:
-- kinds of settlement, the payments with their values, invoice settlements (approved and waiting
-- in the workflow), reversals and return-invoice abatements; occurrences with their kinds and
-- logistics links; cancelled PagFor sends and settlements; attachments of titles and invoices;
-- cattle settlements, conversions and titles paid with advances; the title view of the receipts.

-- Kinds of settlement: PAGAR 1 for the paying kinds, TIPO "B" bank, "C" cheque, "D" cash, others.
CREATE TABLE palun_fin.tipo_baixa (
  codigo_tipo_baixa VARCHAR2(5)  NOT NULL,
  descricao         VARCHAR2(60),
  pagar             NUMBER(1)    DEFAULT 0,
  tipo              VARCHAR2(1),
  CONSTRAINT pk_tipo_baixa PRIMARY KEY (codigo_tipo_baixa)
);

-- A payment's values and who made it; the movement's reconciliation and author.
ALTER TABLE palun_fin.pagamento_titulo ADD codigo_tipo_baixa VARCHAR2(5);
ALTER TABLE palun_fin.pagamento_titulo ADD usuario VARCHAR2(30);
ALTER TABLE palun_fin.pagamento_titulo ADD data_criacao DATE;
ALTER TABLE palun_fin.pagamento_titulo ADD valor_bruto NUMBER(15,2);
ALTER TABLE palun_fin.pagamento_titulo ADD acrescimo1 NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.pagamento_titulo ADD acrescimo2 NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.pagamento_titulo ADD desconto1 NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.pagamento_titulo ADD desconto2 NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_fin.pagamento_titulo ADD valor_cotacao NUMBER(15,6) DEFAULT 0;
ALTER TABLE palun_fin.pagamento_titulo ADD observacao VARCHAR2(255);
ALTER TABLE palun_fin.pagamento_titulo ADD codigo_indice NUMBER(5) DEFAULT 1;
ALTER TABLE palun_fin.movimento_bancario ADD situacao VARCHAR2(1);
ALTER TABLE palun_fin.movimento_bancario ADD usuario VARCHAR2(30);
ALTER TABLE palun_fin.movimento_bancario ADD data_criacao DATE;
ALTER TABLE palun_fin.movimento_bancario ADD codigo_tipo_baixa VARCHAR2(5);

-- Settlements of a title by invoice (no bank movement); those of the approval workflow.
CREATE SEQUENCE palun_fin.sq_pagamento_fatura START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.pagamento_fatura (
  id_pagamento_fatura     NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar NUMBER(10)   NOT NULL,
  data                    DATE         NOT NULL,
  codigo_tipo_baixa       VARCHAR2(5),
  usuario                 VARCHAR2(30),
  data_criacao            DATE,
  valor_bruto             NUMBER(15,2),
  acrescimo1              NUMBER(15,2) DEFAULT 0,
  acrescimo2              NUMBER(15,2) DEFAULT 0,
  desconto1               NUMBER(15,2) DEFAULT 0,
  desconto2               NUMBER(15,2) DEFAULT 0,
  valor_liquido           NUMBER(15,2),
  observacao              VARCHAR2(255),
  CONSTRAINT pk_pagamento_fatura PRIMARY KEY (id_pagamento_fatura)
);
CREATE INDEX palun_fin.ix_pagamento_fatura_titulo ON palun_fin.pagamento_fatura (sequencial_titulo_pagar);
CREATE TABLE palun_ger.pagamento_fatura_wf (
  id_pagamento_fatura_wf  NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar NUMBER(10)   NOT NULL,
  data                    DATE         NOT NULL,
  codigo_tipo_baixa       VARCHAR2(5),
  usuario                 VARCHAR2(30),
  data_criacao            DATE,
  valor_bruto             NUMBER(15,2),
  acrescimo1              NUMBER(15,2) DEFAULT 0,
  acrescimo2              NUMBER(15,2) DEFAULT 0,
  desconto1               NUMBER(15,2) DEFAULT 0,
  desconto2               NUMBER(15,2) DEFAULT 0,
  valor_liquido           NUMBER(15,2),
  observacao              VARCHAR2(255),
  situacao                VARCHAR2(1),
  CONSTRAINT pk_pagamento_fatura_wf PRIMARY KEY (id_pagamento_fatura_wf)
);

-- A reversal undoes a bank movement with a new one; its titles with the reversed values.
CREATE TABLE palun_fin.estorno_pagamento (
  id_estorno_pagamento   NUMBER(10)  NOT NULL,
  id_movimento_estornado NUMBER(10),
  id_movimento_gerado    NUMBER(10),
  data                   DATE,
  usuario                VARCHAR2(30),
  data_criacao           DATE,
  CONSTRAINT pk_estorno_pagamento PRIMARY KEY (id_estorno_pagamento)
);
CREATE TABLE palun_fin.estorno_pagamento_titulo (
  id_estorno_pagamento    NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar NUMBER(10)   NOT NULL,
  codigo_tipo_baixa       VARCHAR2(5),
  valor_bruto             NUMBER(15,2),
  acrescimo1              NUMBER(15,2) DEFAULT 0,
  acrescimo2              NUMBER(15,2) DEFAULT 0,
  desconto1               NUMBER(15,2) DEFAULT 0,
  desconto2               NUMBER(15,2) DEFAULT 0,
  valor_liquido           NUMBER(15,2),
  codigo_indice           NUMBER(5)    DEFAULT 1,
  valor_cotacao           NUMBER(15,6) DEFAULT 0
);

-- A return invoice (its outbound note) that abated an invoice settlement.
CREATE TABLE palun_mat.nota_devolucao_abatimento (
  id_pagamento_fatura NUMBER(10) NOT NULL,
  id_nota_devolucao   NUMBER(10) NOT NULL,
  CONSTRAINT pk_nota_devolucao_abatimento PRIMARY KEY (id_pagamento_fatura, id_nota_devolucao)
);

-- Occurrences of payable titles, rebuilt with the columns of the occurrence tab: a kind carries a
-- complement ("D" date, "C" text, "V" none, "N" number, others free text) and changes, with
-- ATUALIZA_TITULO 1, the title's field CAMPO_MODIFICACAO ("V" due date, "U" number, "R" bank's
-- number, "A" abatement). VALOR_ANTERIOR keeps what the occurrence replaced on the title.
DROP TABLE palun_fin.historico_ocorrencia;
DROP TABLE palun_fin.ocorrencia_pagar;
CREATE TABLE palun_fin.ocorrencia_pagar (
  id_ocorrencia_pagar NUMBER(5)    NOT NULL,
  descricao           VARCHAR2(60),
  complemento         NUMBER(1)    DEFAULT 0,
  tipo_complemento    VARCHAR2(1),
  campo_modificacao   VARCHAR2(1),
  tipo_modificacao    VARCHAR2(1),
  atualiza_titulo     NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_ocorrencia_pagar PRIMARY KEY (id_ocorrencia_pagar)
);
-- The users who may not use a kind of occurrence.
CREATE TABLE palun_fin.ocorrencia_pagar_bloqueio (
  id_ocorrencia_pagar NUMBER(5)    NOT NULL,
  usuario             VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_ocorrencia_pagar_bloqueio PRIMARY KEY (id_ocorrencia_pagar, usuario)
);
CREATE TABLE palun_fin.historico_ocorrencia (
  id_historico_ocorrencia NUMBER(10)    NOT NULL,
  id_ocorrencia_pagar     NUMBER(5)     NOT NULL,
  sequencial_titulo_pagar NUMBER(10)    NOT NULL,
  data                    DATE,
  usuario                 VARCHAR2(30),
  complemento             VARCHAR2(100),
  observacao              VARCHAR2(1024),
  data_criacao            DATE,
  sequencial_nota_entrada NUMBER(10),
  origem                  VARCHAR2(1),
  valor_anterior          VARCHAR2(100),
  CONSTRAINT pk_historico_ocorrencia PRIMARY KEY (id_historico_ocorrencia)
);
CREATE INDEX palun_fin.ix_historico_ocorrencia_titulo ON palun_fin.historico_ocorrencia (sequencial_titulo_pagar);
CREATE TABLE palun_fin.ocorrencia_logistica (
  id_ocorrencia_logistica NUMBER(10) NOT NULL,
  id_historico_ocorrencia NUMBER(10),
  CONSTRAINT pk_ocorrencia_logistica PRIMARY KEY (id_ocorrencia_logistica)
);
ALTER TABLE palun_rh.funcionario ADD permite_excluir_ocorrencia NUMBER(1) DEFAULT 0;

-- Cancelled electronic-payment sends and cancelled settlements ("P" payable) of a title.
CREATE TABLE palun_fin.pagamento_eletronico (
  sequencial_pagamento NUMBER(10)  NOT NULL,
  numero_pagamento     NUMBER(10),
  data_pagamento       DATE,
  retorno              VARCHAR2(1),
  CONSTRAINT pk_pagamento_eletronico PRIMARY KEY (sequencial_pagamento)
);
CREATE TABLE palun_fin.historico_cancelamento_pagfor (
  sequencial_pagamento       NUMBER(10)   NOT NULL,
  id_titulo_pagar_modalidade NUMBER(10)   NOT NULL,
  usuario_cancelamento       VARCHAR2(30),
  data_cancelamento          DATE,
  data_baixa                 DATE
);
CREATE TABLE palun_fin.historico_cancelamento_liquida (
  tipo         VARCHAR2(1)  NOT NULL,
  id_documento NUMBER(10)   NOT NULL,
  data_criacao DATE,
  data         DATE,
  usuario      VARCHAR2(30),
  valor        NUMBER(15,2)
);

-- The titles that pay a cattle settlement (the settlements and their invoices come with the document
-- manager's tables).
CREATE TABLE palun_pec.acerto_forma_pagamento (
  id_acerto               NUMBER(10) NOT NULL,
  sequencial_titulo_pagar NUMBER(10) NOT NULL
);

-- Conversions of titles (the items are those of PALUN_FIN.ITEM_CONVERSAO_PAGAR).
CREATE TABLE palun_fin.conversao_titulo_pagar (
  sequencial_conversao NUMBER(10) NOT NULL,
  codigo_empresa       NUMBER(5),
  data                 DATE,
  CONSTRAINT pk_conversao_titulo_pagar PRIMARY KEY (sequencial_conversao)
);
ALTER TABLE palun_fin.item_conversao_pagar ADD valor NUMBER(15,2);

-- A title paid with an advance title; the company's advance occurrence; travel advances.
CREATE TABLE palun_fin.pagamento_tit_com_adiantamento (
  sequencial_titulo_pagar        NUMBER(10)   NOT NULL,
  sequencial_titulo_adiantamento NUMBER(10)   NOT NULL,
  codigo_fornecedor              NUMBER(10),
  valor_pago                     NUMBER(15,2)
);
ALTER TABLE palun_fin.parametros ADD ocorrencia_adiantamento NUMBER(5);

-- The receipt layout, the currency switch of the history and the payee's address and phone.
ALTER TABLE palun.config_palun ADD imprime_recibo_pagar VARCHAR2(20);
ALTER TABLE palun.config_palun ADD conta_moeda_internacional NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.fornecedor ADD fone VARCHAR2(20);


-- The number of financial approval levels of a company (the approval history shows above one).
ALTER TABLE palun_fin.parametros ADD qtde_aprovacao_financeira NUMBER(2) DEFAULT 1;
