-- Tax situations (CST) of ICMS: DIFERIMENTO 1 lets the tax line take a deferral percentage.
CREATE TABLE palun_fis.situacao_tributaria (
  codigo_situacao_tributaria VARCHAR2(3)   NOT NULL,
  descricao                  VARCHAR2(200) NOT NULL,
  codigo_tipo_tributacao     NUMBER(2),
  diferimento                NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_situacao_tributaria PRIMARY KEY (codigo_situacao_tributaria),
  CONSTRAINT ck_situacao_trib_diferimento CHECK (diferimento IN (0, 1))
);
