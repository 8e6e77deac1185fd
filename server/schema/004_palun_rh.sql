-- Personnel schema: employees and their logins.
CREATE SEQUENCE palun_rh.seq_funcionario START WITH 1 INCREMENT BY 1;

CREATE TABLE palun_rh.funcionario (
  codigo_funcionario   NUMBER(10)    NOT NULL,
  nome                 VARCHAR2(100) NOT NULL,
  username             VARCHAR2(30),
  cte_permitir_faturar NUMBER(1),
  CONSTRAINT pk_funcionario PRIMARY KEY (codigo_funcionario),
  CONSTRAINT uk_funcionario_username UNIQUE (username)
);
