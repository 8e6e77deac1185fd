-- What the invoice header refers to or is checked against: cost objects, commitments, accounts,
-- currency indexes, contracts, payable titles, stamp controls, energy data, receptions,
-- return bulletins, purchase orders delivered, transfers and client returns.
CREATE TABLE palun_ger.objeto_custo (
  codigo_objeto_custo NUMBER(10)    NOT NULL,
  descricao           VARCHAR2(100) NOT NULL,
  ativo               NUMBER(1)     DEFAULT 1,
  CONSTRAINT pk_objeto_custo PRIMARY KEY (codigo_objeto_custo)
);
CREATE TABLE palun_ger.empenho (
  codigo_empenho           NUMBER(10)    NOT NULL,
  descricao                VARCHAR2(100) NOT NULL,
  ativo                    NUMBER(1)     DEFAULT 1,
  tipo_empenho_financeiro  NUMBER(1)     DEFAULT 1,
  CONSTRAINT pk_empenho PRIMARY KEY (codigo_empenho)
);
CREATE TABLE palun_fis.conta_contabil (
  codigo_conta_contabil NUMBER(10)    NOT NULL,
  codigo_empresa        NUMBER(5)     NOT NULL,
  conta                 NUMBER(10)    NOT NULL,
  descricao             VARCHAR2(100) NOT NULL,
  conta_pai             NUMBER(10),
  possui_objeto_custo   NUMBER(1)     DEFAULT 0,
  possui_centro_custo   NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_conta_contabil PRIMARY KEY (codigo_conta_contabil)
);
CREATE TABLE palun_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil NUMBER(10) NOT NULL,
  codigo_objeto_custo   NUMBER(10) NOT NULL,
  CONSTRAINT pk_conta_contabil_objeto_custo PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);

CREATE TABLE palun_fin.indice (
  codigo_indice NUMBER(5)    NOT NULL,
  descricao     VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_indice PRIMARY KEY (codigo_indice)
);
INSERT INTO palun_fin.indice (codigo_indice, descricao) VALUES (1, 'REAL');
INSERT INTO palun_fin.indice (codigo_indice, descricao) VALUES (2, 'DÓLAR');

CREATE TABLE palun_fin.contrato (
  id_contrato NUMBER(10)    NOT NULL,
  descricao   VARCHAR2(250) NOT NULL,
  CONSTRAINT pk_contrato PRIMARY KEY (id_contrato)
);
CREATE TABLE palun_fin.titulo_pagar (
  sequencial_titulo_pagar NUMBER(10)   NOT NULL,
  codigo_empresa          NUMBER(5),
  codigo_fornecedor       NUMBER(10),
  sequencial_nota_entrada NUMBER(10),
  numero_titulo           VARCHAR2(20),
  valor                   NUMBER(15,2),
  data_emissao            DATE,
  data_vencimento         DATE,
  CONSTRAINT pk_titulo_pagar PRIMARY KEY (sequencial_titulo_pagar)
);

CREATE TABLE palun_fis.controle_timbrado (
  id_controle_timbrado NUMBER(10)   NOT NULL,
  codigo_fornecedor    NUMBER(10)   NOT NULL,
  numero_timbrado      VARCHAR2(20) NOT NULL,
  data_validade        DATE,
  CONSTRAINT pk_controle_timbrado PRIMARY KEY (id_controle_timbrado)
);

CREATE TABLE palun_fis.tipo_ligacao (
  codigo    NUMBER(5)    NOT NULL,
  descricao VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_tipo_ligacao PRIMARY KEY (codigo)
);
INSERT INTO palun_fis.tipo_ligacao (codigo, descricao) VALUES (1, 'Monofásico');
INSERT INTO palun_fis.tipo_ligacao (codigo, descricao) VALUES (2, 'Bifásico');
INSERT INTO palun_fis.tipo_ligacao (codigo, descricao) VALUES (3, 'Trifásico');
CREATE VIEW palun_fis.v_tipo_ligacao AS SELECT codigo, descricao FROM palun_fis.tipo_ligacao;
CREATE TABLE palun_fis.grupo_tensao (
  codigo    VARCHAR2(5)  NOT NULL,
  descricao VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_grupo_tensao PRIMARY KEY (codigo)
);
INSERT INTO palun_fis.grupo_tensao (codigo, descricao) VALUES ('01', 'A1 - Alta Tensão (230kV ou mais)');
INSERT INTO palun_fis.grupo_tensao (codigo, descricao) VALUES ('04', 'A4 - Alta Tensão (de 2,3kV a 25kV)');
INSERT INTO palun_fis.grupo_tensao (codigo, descricao) VALUES ('08', 'B1 - Residencial');
INSERT INTO palun_fis.grupo_tensao (codigo, descricao) VALUES ('10', 'B3 - Demais Classes');
CREATE VIEW palun_fis.v_grupo_tensao AS SELECT codigo, descricao FROM palun_fis.grupo_tensao;

CREATE TABLE palun_ven.recepcao_produto (
  id_recepcao_produto NUMBER(10)  NOT NULL,
  codigo_empresa      NUMBER(5),
  id_entidade         NUMBER(10),
  numero_nota_entrada NUMBER(10),
  serie               VARCHAR2(5),
  data_recepcao       DATE,
  tipo_documento      VARCHAR2(1) DEFAULT 'N',
  CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto)
);
CREATE TABLE palun_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia_dev NUMBER(10)  NOT NULL,
  sequencial_pedido         NUMBER(10),
  codigo_cliente            NUMBER(10),
  operacao                  VARCHAR2(1),
  situacao                  VARCHAR2(1) DEFAULT 'A',
  CONSTRAINT pk_boletim_ocorrencia_dev PRIMARY KEY (id_boletim_ocorrencia_dev)
);

CREATE TABLE palun_mat.ordem_compra_entregue (
  sequencial_ordem_compra NUMBER(10) NOT NULL,
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  data_emissao            DATE,
  CONSTRAINT pk_ordem_compra_entregue PRIMARY KEY (sequencial_ordem_compra, sequencial_nota_entrada)
);
CREATE VIEW palun_mat.v_ordem_compra_entregue AS
  SELECT sequencial_ordem_compra, sequencial_nota_entrada, data_emissao FROM palun_mat.ordem_compra_entregue;

CREATE TABLE palun_mat.entrada_transferencia (
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  sequencial_nota_saida   NUMBER(10)
);
CREATE TABLE palun_ven.devolucao_cliente (
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  sequencial_nota_saida   NUMBER(10)
);

CREATE SEQUENCE palun_mat.sq_nota_entrada_ord_comp_gado START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.nota_entrada_ordem_compra_gado (
  id_nota_entrada_ord_comp_gado NUMBER(10) NOT NULL,
  sequencial_nota_entrada       NUMBER(10) NOT NULL,
  id_ordem_compra_animal        NUMBER(10) NOT NULL,
  CONSTRAINT pk_nota_entrada_ord_comp_gado PRIMARY KEY (id_nota_entrada_ord_comp_gado)
);
