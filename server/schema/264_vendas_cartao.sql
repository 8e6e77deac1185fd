-- Card sales through the checkout integration: the collection kind's integration (1 = checkout)
-- and the order's card-transaction history, one row per recorded answer of the service.
ALTER TABLE palun_fin.especie_cobranca ADD tipo_integracao_api NUMBER(2) DEFAULT 0;
CREATE SEQUENCE palun_ven.sq_historico_transacao_cartao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.historico_transacao_cartao (
  id_historico_transacao_cartao NUMBER(10)    NOT NULL,
  sequencial_pedido             NUMBER(10)    NOT NULL,
  operacao                      VARCHAR2(1)   NOT NULL,
  data                          DATE,
  data_evento                   DATE,
  vigencia_autorizacao          DATE,
  valor                         NUMBER(15,2),
  status                        NUMBER(2),
  link_preautorizacao           VARCHAR2(200),
  bandeira                      VARCHAR2(30),
  codigo_autorizacao            VARCHAR2(30),
  motivo                        VARCHAR2(200),
  CONSTRAINT pk_historico_transacao_cartao PRIMARY KEY (id_historico_transacao_cartao)
);
CREATE INDEX palun_ven.ix_historico_cartao_pedido ON palun_ven.historico_transacao_cartao (sequencial_pedido, operacao);
