-- The freight apportionment, attachments and equipment history of an invoice, and the cattle
-- settlements whose titles lend their attachments to the invoices they pay.

-- The purchase invoices whose goods a freight invoice carried.
CREATE SEQUENCE palun_mat.sq_frete_nota_entrada START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.frete_nota_entrada (
  sequencial_frete_nota_entrada NUMBER(10) NOT NULL,
  sequencial_nota_frete         NUMBER(10) NOT NULL,
  sequencial_nota_entrada       NUMBER(10) NOT NULL,
  CONSTRAINT pk_frete_nota_entrada PRIMARY KEY (sequencial_frete_nota_entrada)
);
CREATE INDEX palun_mat.ix_frete_nota_entrada_frete ON palun_mat.frete_nota_entrada (sequencial_nota_frete);

-- Files attached to an invoice and to a payable title, stored with their name and description.
CREATE SEQUENCE palun_mat.sq_nota_entrada_anexos START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.nota_entrada_anexos (
  id_nota_entrada_anexos  NUMBER(10)    NOT NULL,
  sequencial_nota_entrada NUMBER(10)    NOT NULL,
  descricao               VARCHAR2(250),
  nome_arquivo            VARCHAR2(260),
  arquivo                 BLOB,
  CONSTRAINT pk_nota_entrada_anexos PRIMARY KEY (id_nota_entrada_anexos)
);
CREATE INDEX palun_mat.ix_nota_entrada_anexos_nota ON palun_mat.nota_entrada_anexos (sequencial_nota_entrada);
CREATE SEQUENCE palun_fin.sq_titulo_pagar_anexos START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.titulo_pagar_anexos (
  id_titulo_pagar_anexos  NUMBER(10)    NOT NULL,
  sequencial_titulo_pagar NUMBER(10)    NOT NULL,
  descricao               VARCHAR2(250),
  nome_arquivo            VARCHAR2(260),
  arquivo                 BLOB,
  CONSTRAINT pk_titulo_pagar_anexos PRIMARY KEY (id_titulo_pagar_anexos)
);
CREATE INDEX palun_fin.ix_titulo_pagar_anexos_titulo ON palun_fin.titulo_pagar_anexos (sequencial_titulo_pagar);

CREATE INDEX palun_pec.ix_acerto_forma_pagamento_titulo ON palun_pec.acerto_forma_pagamento (sequencial_titulo_pagar);

-- Free-text notes on the assets an invoice's cost-object lines were charged to.
CREATE SEQUENCE palun_mat.sq_historico_nota_equipamento START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.historico_nota_equipamento (
  id_historico_nota_equipamento NUMBER(10)    NOT NULL,
  id_bem                        NUMBER(10)    NOT NULL,
  sequencial_nota_entrada       NUMBER(10)    NOT NULL,
  observacoes                   VARCHAR2(512),
  CONSTRAINT pk_historico_nota_equipamento PRIMARY KEY (id_historico_nota_equipamento)
);
CREATE INDEX palun_mat.ix_historico_nota_equip_nota ON palun_mat.historico_nota_equipamento (sequencial_nota_entrada);
