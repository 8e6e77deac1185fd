-- The numbers PALUN_MAT.GERAR_NUMERO_NFE hands out for the invoices a company issues itself, one
-- row per company, kind and number: the key keeps two saves from ever taking the same number.
CREATE TABLE palun_mat.numero_nfe_gerado (
  codigo_empresa NUMBER(5)   NOT NULL,
  tipo_nota      VARCHAR2(3) NOT NULL,
  nota_entrada   NUMBER(10)  NOT NULL,
  CONSTRAINT pk_numero_nfe_gerado PRIMARY KEY (codigo_empresa, tipo_nota, nota_entrada)
);
