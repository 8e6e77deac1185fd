-- The remaining tax tabs of a purchase-invoice item: the PIS/COFINS credit rate of a nature of
-- operation and the presumed credit of a fiscal classification, the relief adjustment codes by
-- category and the companies' ICMS benefits, and the social-security withholding of services
-- with the suspension processes registered for the EFD-REINF return.

-- PIS/COFINS: the rate of a nature of operation's tax remark and the presumed credit.
ALTER TABLE palun_mat.observacao_imposto ADD aliquota NUMBER(9,4);
ALTER TABLE palun_fis.classificacao_fiscal ADD credito_presumido_pis_cofins NUMBER(9,4);

-- Relieved ICMS: the bookkeeping adjustment code of a category by state and purpose ('ID' for
-- the relief), and the benefit codes a company holds for an ICMS situation.
CREATE TABLE palun_mat.categoria_ajustes_efd (
  sequencial_categoria_entrada NUMBER(10)   NOT NULL,
  uf                           VARCHAR2(2)  NOT NULL,
  finalidade                   VARCHAR2(2)  NOT NULL,
  codigo_ajuste                VARCHAR2(10) NOT NULL,
  id_historico_icms            NUMBER(10),
  CONSTRAINT pk_categoria_ajustes_efd PRIMARY KEY (sequencial_categoria_entrada, uf, finalidade, codigo_ajuste)
);
CREATE TABLE palun_fis.empresa_beneficio_icms (
  codigo_empresa             NUMBER(5)    NOT NULL,
  codigo_situacao_tributaria VARCHAR2(3)  NOT NULL,
  codigo_beneficio           VARCHAR2(10) NOT NULL,
  CONSTRAINT pk_empresa_beneficio_icms PRIMARY KEY (codigo_empresa, codigo_situacao_tributaria, codigo_beneficio)
);

-- Social-security withholding: which tax types are withheld and at which rates; suppliers that
-- contribute on gross revenue (CPRB).
ALTER TABLE palun_fis.tipo_imposto ADD reinf_retencao_previdenciaria NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.tipo_imposto ADD reinf_aliquota_principal NUMBER(9,4);
ALTER TABLE palun_fis.tipo_imposto ADD reinf_aliquota_cprb NUMBER(9,4);
ALTER TABLE palun_fis.tipo_imposto ADD reinf_aliquota_15_anos NUMBER(9,4);
ALTER TABLE palun_fis.tipo_imposto ADD reinf_aliquota_20_anos NUMBER(9,4);
ALTER TABLE palun_fis.tipo_imposto ADD reinf_aliquota_25_anos NUMBER(9,4);
ALTER TABLE palun_mat.fornecedor ADD previdencia_sobre_receita_bru NUMBER(1) DEFAULT 0;

-- REINF service classifications (table 06 of the return) as the item screen offers them.
CREATE TABLE palun_fis.reinf_classificacao_servico (
  codigo    NUMBER(10)    NOT NULL,
  descricao VARCHAR2(200) NOT NULL,
  CONSTRAINT pk_reinf_classificacao_servico PRIMARY KEY (codigo)
);
CREATE VIEW palun_fis.v_reinf_classificacao_servicos AS
  SELECT codigo, descricao FROM palun_fis.reinf_classificacao_servico;

-- Administrative and judicial processes of a company (its head office) and their suspensions.
CREATE TABLE palun_fis.reinf_processo (
  id_reinf_processo    NUMBER(10)   NOT NULL,
  numero_processo      VARCHAR2(21) NOT NULL,
  codigo_tipo_processo NUMBER(1)    NOT NULL,
  codigo_empresa       NUMBER(5)    NOT NULL,
  inicio_validade      DATE,
  fim_validade         DATE,
  CONSTRAINT pk_reinf_processo PRIMARY KEY (id_reinf_processo)
);
CREATE TABLE palun_fis.reinf_indicativo_suspensao (
  codigo    VARCHAR2(2)   NOT NULL,
  descricao VARCHAR2(200) NOT NULL,
  CONSTRAINT pk_reinf_indicativo_suspensao PRIMARY KEY (codigo)
);
CREATE TABLE palun_fis.reinf_processo_suspensao (
  id_reinf_processo_suspensao NUMBER(10)  NOT NULL,
  id_reinf_processo           NUMBER(10)  NOT NULL,
  codigo_suspensao            VARCHAR2(14),
  codigo_indicativo_suspensao VARCHAR2(2),
  data_decisao                DATE,
  CONSTRAINT pk_reinf_processo_suspensao PRIMARY KEY (id_reinf_processo_suspensao)
);
CREATE VIEW palun_fis.v_reinf_indicativo_suspensao AS
  SELECT codigo, descricao FROM palun_fis.reinf_indicativo_suspensao;
CREATE VIEW palun_fis.v_reinf_tipo_processo AS
  SELECT 1 codigo, 'Administrativo' descricao FROM palun.dual
  UNION ALL SELECT 2 codigo, 'Judicial' descricao FROM palun.dual;

INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('01', 'Liminar em Mandado de Segurança');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('02', 'Depósito Judicial do Montante Integral');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('03', 'Depósito Administrativo do Montante Integral');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('04', 'Antecipação de Tutela');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('05', 'Liminar em Medida Cautelar');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('08', 'Sentença em Mandado de Segurança Favorável ao Contribuinte');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('09', 'Sentença em Ação Ordinária Favorável ao Contribuinte e Confirmada pelo TRF');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('10', 'Acórdão do TRF Favorável ao Contribuinte');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('11', 'Acórdão do STJ em Recurso Especial Favorável ao Contribuinte');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('12', 'Acórdão do STF em Recurso Extraordinário Favorável ao Contribuinte');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('13', 'Sentença 1ª instância não transitada em julgado com efeito suspensivo');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('90', 'Decisão Definitiva a favor do contribuinte');
INSERT INTO palun_fis.reinf_indicativo_suspensao (codigo, descricao) VALUES ('92', 'Sem suspensão da exigibilidade');

-- The values of an item not withheld because of a process: "P" principal, "A" additional.
CREATE SEQUENCE palun_mat.sq_item_entrada_processo START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.item_entrada_processo (
  id_item_entrada_processo    NUMBER(10)   NOT NULL,
  sequencial_item_entrada     NUMBER(10)   NOT NULL,
  tipo                        VARCHAR2(1)  NOT NULL,
  id_reinf_processo_suspensao NUMBER(10),
  valor                       NUMBER(15,2),
  CONSTRAINT pk_item_entrada_processo PRIMARY KEY (id_item_entrada_processo)
);
CREATE INDEX palun_mat.ix_item_entrada_processo_item ON palun_mat.item_entrada_processo (sequencial_item_entrada, tipo);
