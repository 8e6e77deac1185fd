-- Payable titles: what the title's header, its rules and its closing read besides the title:
-- places of collection by user, contract kinds and suppliers, an invoice's due dates, the default
-- species of the materials parameters, a supplier's kind of person and block, the academic
-- enrolments, the minimum payment term and the employee's right to change an approved title's
-- distribution.
ALTER TABLE palun_fin.parametro_local_cobranca ADD usuario VARCHAR2(30);
ALTER TABLE palun_fin.tipo_contrato ADD tipo VARCHAR2(2);
ALTER TABLE palun_fin.tipo_contrato ADD codigo_fornecedor_tit NUMBER(10);
ALTER TABLE palun_fin.contrato ADD codigo_fornecedor NUMBER(10);
ALTER TABLE palun_fin.contrato ADD data_contrato DATE;
ALTER TABLE palun_fin.contrato ADD data_vencimento DATE;
ALTER TABLE palun_fin.contrato ADD valor NUMBER(15,2);
ALTER TABLE palun_mat.parametro_materiais ADD sequencial_especie_default NUMBER(10);
ALTER TABLE palun_fin.parametros ADD dias_minimo_vencimento NUMBER(5);
ALTER TABLE palun_rh.funcionario ADD alterar_distribuicao NUMBER(1);
ALTER TABLE palun_mat.fornecedor ADD tipo_pessoa VARCHAR2(1) DEFAULT 'J';
ALTER TABLE palun_mat.fornecedor ADD bloqueado NUMBER(1) DEFAULT 0;

-- The due dates of an invoice, each paid by one of its titles.
CREATE TABLE palun_mat.vencimentos_nota (
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  sequencial_titulo_pagar NUMBER(10),
  data_vencimento         DATE,
  valor                   NUMBER(15,2)
);
CREATE INDEX palun_mat.ix_vencimentos_nota_titulo ON palun_mat.vencimentos_nota (sequencial_titulo_pagar);

-- Academic module: people, courses of a company, their series and the enrolments.
CREATE TABLE palun_acad.pessoa (
  id_pessoa NUMBER(10)    NOT NULL,
  nome      VARCHAR2(100) NOT NULL,
  CONSTRAINT pk_pessoa PRIMARY KEY (id_pessoa)
);
CREATE TABLE palun_acad.curso (
  id_curso       NUMBER(10)   NOT NULL,
  codigo_empresa NUMBER(5)    NOT NULL,
  descricao      VARCHAR2(60),
  CONSTRAINT pk_curso PRIMARY KEY (id_curso)
);
CREATE TABLE palun_acad.serie (
  id_serie  NUMBER(10)   NOT NULL,
  id_curso  NUMBER(10)   NOT NULL,
  descricao VARCHAR2(60),
  CONSTRAINT pk_serie PRIMARY KEY (id_serie)
);
CREATE TABLE palun_acad.matricula (
  id_matricula           NUMBER(10)  NOT NULL,
  id_serie               NUMBER(10)  NOT NULL,
  ano                    NUMBER(4),
  id_pessoa_matriculada  NUMBER(10),
  id_pessoa_contratante  NUMBER(10),
  situacao               VARCHAR2(1),
  CONSTRAINT pk_matricula PRIMARY KEY (id_matricula)
);
