-- The outside REST APIs, their resources and the log of every integration call, and the
-- tables a reclassification document is read from (production orders and their lots,
-- received products and compositions, loading-list orders and lots, boning weighings).
ALTER TABLE palun_mat.integracao_api ADD validade_token DATE;
ALTER TABLE palun_mat.integracao_api ADD dominio VARCHAR2(100);

ALTER TABLE palun_mat.integracao_recurso ADD stored_procedure VARCHAR2(500);
ALTER TABLE palun_mat.integracao_recurso ADD frequencia NUMBER(10);
ALTER TABLE palun_mat.integracao_recurso ADD id_job NUMBER(10);
ALTER TABLE palun_mat.integracao_recurso ADD resolve_automatico NUMBER(1);
ALTER TABLE palun_mat.integracao_recurso ADD ponteiro_integracao VARCHAR2(20);
ALTER TABLE palun_mat.integracao_recurso ADD ultima_mensagem VARCHAR2(200);

CREATE TABLE palun_mat.integracao_log (
  id_integracao_log     NUMBER(15)    NOT NULL,
  id_integracao_recurso NUMBER(10)    NOT NULL,
  timestamp_log         VARCHAR2(20),
  identificador         VARCHAR2(100),
  chave                 VARCHAR2(100),
  situacao              VARCHAR2(100),
  json_envio            CLOB,
  json_retorno          CLOB,
  mensagem_retorno      CLOB,
  resolve_integracao    NUMBER(1)     DEFAULT 0,
  id_resolve_integracao NUMBER(15),
  CONSTRAINT pk_integracao_log PRIMARY KEY (id_integracao_log)
);
CREATE INDEX palun_mat.ix_integracao_log_pendente
  ON palun_mat.integracao_log (id_integracao_recurso, chave, resolve_integracao);
CREATE SEQUENCE palun_mat.sq_integracao_log START WITH 1 INCREMENT BY 1;

CREATE TABLE palun_fis.tipo_item_efd (
  id_tipo_item_efd NUMBER(10)   NOT NULL,
  codigo           VARCHAR2(2)  NOT NULL,
  descricao        VARCHAR2(100),
  CONSTRAINT pk_tipo_item_efd PRIMARY KEY (id_tipo_item_efd)
);
ALTER TABLE palun_mat.material ADD id_tipo_item_efd NUMBER(10);
ALTER TABLE palun_ven.produto ADD romaneio_composicao NUMBER(1) DEFAULT 0;

CREATE TABLE palun_ven.composicao (
  id_composicao            NUMBER(10)   NOT NULL,
  sequencial_produto_pai   NUMBER(10)   NOT NULL,
  sequencial_produto_filho NUMBER(10)   NOT NULL,
  quantidade               NUMBER(15,4),
  codigo_almoxarifado      NUMBER(5),
  CONSTRAINT pk_composicao PRIMARY KEY (id_composicao)
);

CREATE TABLE palun_ven.item_recepcao_produto (
  id_item_recepcao_produto NUMBER(10)   NOT NULL,
  id_recepcao_produto      NUMBER(10)   NOT NULL,
  sequencial_produto       NUMBER(10)   NOT NULL,
  quantidade               NUMBER(15,4),
  peso                     NUMBER(15,4),
  codigo_almoxarifado      NUMBER(5),
  CONSTRAINT pk_item_recepcao_produto PRIMARY KEY (id_item_recepcao_produto)
);

CREATE TABLE palun_pcp.tabela_pcp (
  id_tabela_pcp  NUMBER(10)  NOT NULL,
  codigo_empresa NUMBER(5),
  data_criacao   DATE,
  operacao       VARCHAR2(1),
  CONSTRAINT pk_tabela_pcp PRIMARY KEY (id_tabela_pcp)
);

CREATE TABLE palun_pcp.ordem_producao (
  id_ordem_producao  NUMBER(10) NOT NULL,
  id_tabela_pcp      NUMBER(10) NOT NULL,
  sequencial_produto NUMBER(10) NOT NULL,
  CONSTRAINT pk_ordem_producao PRIMARY KEY (id_ordem_producao)
);

CREATE TABLE palun_pcp.item_tabela_pcp (
  id_item_tabela_pcp NUMBER(10) NOT NULL,
  id_tabela_pcp      NUMBER(10) NOT NULL,
  sequencial_produto NUMBER(10) NOT NULL,
  CONSTRAINT pk_item_tabela_pcp PRIMARY KEY (id_item_tabela_pcp)
);

CREATE TABLE palun_pcp.lote_entrada (
  id_lote_entrada     NUMBER(10)   NOT NULL,
  id_tabela_pcp       NUMBER(10)   NOT NULL,
  sequencial_produto  NUMBER(10)   NOT NULL,
  peso                NUMBER(15,4),
  codigo_almoxarifado NUMBER(5),
  CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada)
);

CREATE TABLE palun_pec.pesagem_desossa (
  id_pesagem_desossa  NUMBER(10)   NOT NULL,
  id_ordem_producao   NUMBER(10)   NOT NULL,
  sequencial_produto  NUMBER(10)   NOT NULL,
  peso                NUMBER(15,4),
  codigo_almoxarifado NUMBER(5),
  CONSTRAINT pk_pesagem_desossa PRIMARY KEY (id_pesagem_desossa)
);

CREATE TABLE palun_mat.tipo_movimentacao (
  codigo_tipo_movimentacao NUMBER(5)    NOT NULL,
  descricao                VARCHAR2(100),
  classificacao            VARCHAR2(1),
  CONSTRAINT pk_tipo_movimentacao PRIMARY KEY (codigo_tipo_movimentacao)
);

CREATE TABLE palun_ven.conta_corrente_produto (
  sequencial_conta_corrente NUMBER(15)   NOT NULL,
  sequencial_produto        NUMBER(10)   NOT NULL,
  codigo_tipo_movimentacao  NUMBER(5),
  documento                 NUMBER(15),
  operacao                  VARCHAR2(1),
  quantidade                NUMBER(15,4),
  quantidade2               NUMBER(15,4),
  id_pesagem_desossa        NUMBER(10),
  CONSTRAINT pk_conta_corrente_produto PRIMARY KEY (sequencial_conta_corrente)
);

CREATE TABLE palun_ven.pedido (
  sequencial_pedido   NUMBER(10) NOT NULL,
  codigo_empresa      NUMBER(5),
  sequencial_romaneio NUMBER(10),
  data_emissao        DATE,
  CONSTRAINT pk_pedido PRIMARY KEY (sequencial_pedido)
);

CREATE TABLE palun_ven.item_pedido (
  sequencial_item_pedido     NUMBER(10) NOT NULL,
  sequencial_pedido          NUMBER(10) NOT NULL,
  sequencial_produto         NUMBER(10),
  seq_conta_corrente_entrada NUMBER(15),
  CONSTRAINT pk_item_pedido PRIMARY KEY (sequencial_item_pedido)
);

CREATE TABLE palun_ven.item_pedido_lote (
  id_item_pedido_lote    NUMBER(10)   NOT NULL,
  sequencial_item_pedido NUMBER(10)   NOT NULL,
  sequencial_produto     NUMBER(10)   NOT NULL,
  peso                   NUMBER(15,4),
  codigo_almoxarifado    NUMBER(5),
  CONSTRAINT pk_item_pedido_lote PRIMARY KEY (id_item_pedido_lote)
);
