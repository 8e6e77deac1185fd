-- Sales schema: the entities (people and companies) shared by suppliers and clients.
CREATE SEQUENCE palun_ven.seq_entidade START WITH 1 INCREMENT BY 1;

CREATE TABLE palun_ven.entidade (
  id_entidade  NUMBER(10)    NOT NULL,
  nome         VARCHAR2(100) NOT NULL,
  tipo_pessoa  VARCHAR2(1)   DEFAULT 'J' NOT NULL,
  cpf_cnpj     VARCHAR2(14),
  ativa        NUMBER(1)     DEFAULT 1 NOT NULL,
  CONSTRAINT pk_entidade PRIMARY KEY (id_entidade),
  CONSTRAINT ck_entidade_tipo_pessoa CHECK (tipo_pessoa IN ('F', 'J'))
);
CREATE INDEX palun_ven.ix_entidade_cpf_cnpj ON palun_ven.entidade (cpf_cnpj);
