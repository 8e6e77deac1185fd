-- The cost distribution of payable titles and of invoices: accounts and their groups, the cost
-- objects an employee may use and an account takes per company, accounting histories,
-- apportionment tables, the per-account minimum term, conversions of titles and the species and
-- employee switches the distribution reads.
CREATE SEQUENCE palun_fin.sq_custo_titulo_pagar START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.custo_titulo_pagar (
  id_custo_titulo_pagar   NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar NUMBER(10)   NOT NULL,
  codigo_objeto_custo     NUMBER(10),
  codigo_empenho          NUMBER(10)   NOT NULL,
  valor                   NUMBER(15,2) DEFAULT 0,
  origem                  VARCHAR2(1),
  observacao              VARCHAR2(500),
  id_historico            NUMBER(10),
  CONSTRAINT pk_custo_titulo_pagar PRIMARY KEY (id_custo_titulo_pagar)
);
CREATE INDEX palun_fin.ix_custo_titulo_pagar_titulo ON palun_fin.custo_titulo_pagar (sequencial_titulo_pagar);

CREATE SEQUENCE palun_mat.sq_nota_entrada_custo START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.nota_entrada_custo (
  id_nota_entrada_custo   NUMBER(10)   NOT NULL,
  sequencial_nota_entrada NUMBER(10)   NOT NULL,
  codigo_objeto_custo     NUMBER(10),
  codigo_empenho          NUMBER(10),
  codigo_conta_contabil   NUMBER(10),
  valor                   NUMBER(15,2),
  origem                  VARCHAR2(1),
  CONSTRAINT pk_nota_entrada_custo PRIMARY KEY (id_nota_entrada_custo)
);
CREATE INDEX palun_mat.ix_nota_entrada_custo_nota ON palun_mat.nota_entrada_custo (sequencial_nota_entrada);

CREATE TABLE palun_ger.grupo_empenho (
  codigo_grupo_empenho NUMBER(10)   NOT NULL,
  descricao            VARCHAR2(60),
  tipo                 VARCHAR2(1),
  CONSTRAINT pk_grupo_empenho PRIMARY KEY (codigo_grupo_empenho)
);
ALTER TABLE palun_ger.empenho ADD codigo_grupo_empenho NUMBER(10);
CREATE TABLE palun_ger.empenho_conta (
  codigo_empenho      NUMBER(10) NOT NULL,
  codigo_empresa      NUMBER(5)  NOT NULL,
  codigo_objeto_custo NUMBER(10) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_empenho_conta PRIMARY KEY (codigo_empenho, codigo_empresa, codigo_objeto_custo)
);
CREATE TABLE palun_ger.objeto_custo_funcionario (
  codigo_objeto_custo NUMBER(10) NOT NULL,
  codigo_funcionario  NUMBER(10) NOT NULL,
  CONSTRAINT pk_objeto_custo_funcionario PRIMARY KEY (codigo_objeto_custo, codigo_funcionario)
);
CREATE TABLE palun_fis.historico (
  id_historico     NUMBER(10)   NOT NULL,
  codigo_historico NUMBER(10)   NOT NULL,
  descricao        VARCHAR2(100),
  CONSTRAINT pk_historico PRIMARY KEY (id_historico)
);
CREATE TABLE palun_ger.tabela_rateio (
  id_tabela_rateio NUMBER(10)   NOT NULL,
  descricao        VARCHAR2(100),
  CONSTRAINT pk_tabela_rateio PRIMARY KEY (id_tabela_rateio)
);
CREATE TABLE palun_ger.tabela_rateio_item (
  id_tabela_rateio_item NUMBER(10)   NOT NULL,
  id_tabela_rateio      NUMBER(10)   NOT NULL,
  codigo_empenho        NUMBER(10)   NOT NULL,
  codigo_objeto_custo   NUMBER(10),
  percentual            NUMBER(9,4)  NOT NULL,
  CONSTRAINT pk_tabela_rateio_item PRIMARY KEY (id_tabela_rateio_item)
);

ALTER TABLE palun_fin.parametros ADD id_parametro NUMBER(10);
CREATE TABLE palun_fin.parametros_empenho (
  id_parametro           NUMBER(10) NOT NULL,
  codigo_empenho         NUMBER(10) NOT NULL,
  dias_minimo_vencimento NUMBER(5),
  CONSTRAINT pk_parametros_empenho PRIMARY KEY (id_parametro, codigo_empenho)
);
CREATE TABLE palun_fin.item_conversao_pagar (
  sequencial_conversao      NUMBER(10) NOT NULL,
  sequencial_titulo_origem  NUMBER(10),
  sequencial_titulo_destino NUMBER(10)
);
ALTER TABLE palun_fin.especie_titulo ADD obrigatorio_rateio_custo_pagar NUMBER(1) DEFAULT 0;
ALTER TABLE palun_rh.funcionario ADD permite_excluir_distrib_fin NUMBER(1) DEFAULT 1;
