-- The financial distribution of an invoice item: the line's account, asset, fuel data and service
-- orders; the accounts' groups and ledger links; the stock expense account of a material group;
-- the movement type's service-order kind; industrial maintenance and fleet service orders, fleet
-- vehicles and industrial objects; the purchase processes behind an order; CT-e trips and their
-- expenses.
ALTER TABLE palun_mat.objeto_custo_item_entrada ADD id_bem NUMBER(10);
ALTER TABLE palun_mat.objeto_custo_item_entrada ADD quantidade_combustivel NUMBER(15,4);
ALTER TABLE palun_mat.objeto_custo_item_entrada ADD km_atual NUMBER(15);
ALTER TABLE palun_mat.objeto_custo_item_entrada ADD num_os_manutencao_industrial NUMBER(10);
ALTER TABLE palun_mat.objeto_custo_item_entrada ADD num_os_frotas NUMBER(10);

ALTER TABLE palun_ger.empenho ADD codigo_conta_contabil NUMBER(10);
ALTER TABLE palun_fis.conta_contabil ADD codigo_grupo_empenho NUMBER(10);

CREATE TABLE palun_mat.grupo_conta_contabil (
  codigo_empresa         NUMBER(5)  NOT NULL,
  codigo_familia         NUMBER(5)  NOT NULL,
  codigo_grupo           NUMBER(5)  NOT NULL,
  conta_despesa_estoque  NUMBER(10),
  CONSTRAINT pk_grupo_conta_contabil PRIMARY KEY (codigo_empresa, codigo_familia, codigo_grupo)
);

ALTER TABLE palun_mat.tipo_movimentacao ADD tipo_os_aplicacao_direta VARCHAR2(1);
ALTER TABLE palun_mat.categoria_nota_entrada ADD codigo_tipo_movimentacao NUMBER(5);

CREATE TABLE palun_man.objeto_industria (
  sequencial_objeto_industria NUMBER(10)    NOT NULL,
  id_bem                      NUMBER(10),
  descricao                   VARCHAR2(100),
  CONSTRAINT pk_objeto_industria PRIMARY KEY (sequencial_objeto_industria)
);
CREATE TABLE palun_man.ordem_servico (
  sequencial_ordem_servico    NUMBER(10)    NOT NULL,
  sequencial_objeto_industria NUMBER(10),
  descricao_ordem_servico     VARCHAR2(500),
  data_abertura               DATE,
  data_encerramento           DATE,
  CONSTRAINT pk_ordem_servico_man PRIMARY KEY (sequencial_ordem_servico)
);
CREATE TABLE palun_fro.equipamento (
  codigo_equipamento NUMBER(10)   NOT NULL,
  id_bem             NUMBER(10),
  numero_placa       VARCHAR2(10),
  ativo_inativo      VARCHAR2(1)  DEFAULT 'A',
  CONSTRAINT pk_equipamento_fro PRIMARY KEY (codigo_equipamento)
);
CREATE TABLE palun_fro.ordem_servico (
  sequencial_ordem_servico NUMBER(10) NOT NULL,
  codigo_equipamento       NUMBER(10),
  data_abertura            DATE,
  data_encerramento        DATE,
  CONSTRAINT pk_ordem_servico_fro PRIMARY KEY (sequencial_ordem_servico)
);

CREATE TABLE palun_mat.processo_compra (
  ano_processo    NUMBER(4)  NOT NULL,
  numero_processo NUMBER(10) NOT NULL,
  CONSTRAINT pk_processo_compra PRIMARY KEY (ano_processo, numero_processo)
);
ALTER TABLE palun_mat.solicitacao_compra ADD sequencial_ordem_servico NUMBER(10);

CREATE TABLE palun_fis.cte_viagem (
  id_cte_viagem NUMBER(10) NOT NULL,
  descricao     VARCHAR2(100),
  CONSTRAINT pk_cte_viagem PRIMARY KEY (id_cte_viagem)
);
CREATE TABLE palun_fis.cte_viagem_despesa (
  id_cte_viagem_despesa        NUMBER(10)   NOT NULL,
  id_cte_viagem                NUMBER(10)   NOT NULL,
  codigo_fornecedor            NUMBER(10),
  codigo_conta_contabil        NUMBER(10),
  codigo_objeto_custo          NUMBER(10),
  id_bem                       NUMBER(10),
  quantidade                   NUMBER(15,4),
  despesa_valor                NUMBER(15,2),
  id_objeto_custo_item_entrada NUMBER(10),
  CONSTRAINT pk_cte_viagem_despesa PRIMARY KEY (id_cte_viagem_despesa)
);
CREATE INDEX palun_fis.ix_cte_viagem_despesa_forn ON palun_fis.cte_viagem_despesa (codigo_fornecedor);
