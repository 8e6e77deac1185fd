-- The purchasing occurrences that resolve an invoice's divergences in the divergence console:
-- the kinds of occurrence and what each asks, and who created and approved each item.
CREATE TABLE palun_mat.ocorrencias_compras (
  id_ocorrencias_compras       NUMBER(10)    NOT NULL,
  descricao                    VARCHAR2(200) NOT NULL,
  necessita_devolucao_integral NUMBER(1)     DEFAULT 0,
  necessita_ajustes            NUMBER(1)     DEFAULT 0,
  necessita_complemento        NUMBER(1)     DEFAULT 0,
  necessita_devolucao_parcial  NUMBER(1)     DEFAULT 0,
  necessita_justificativa      NUMBER(1)     DEFAULT 0,
  necessita_aprovacao          NUMBER(1),
  aceita_entrega_parcial       NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_ocorrencias_compras PRIMARY KEY (id_ocorrencias_compras)
);
ALTER TABLE palun_mat.nota_entrada_ocorr_item ADD id_ocorrencias_compras NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_ocorr_item ADD justificativa VARCHAR2(500);
ALTER TABLE palun_mat.nota_entrada_ocorr_item ADD operacao VARCHAR2(1);
ALTER TABLE palun_mat.nota_entrada_ocorr_item ADD usuario_criacao VARCHAR2(30);
ALTER TABLE palun_mat.nota_entrada_ocorr_item ADD data_criacao DATE;
ALTER TABLE palun_mat.nota_entrada_ocorr_item ADD usuario_aprovacao VARCHAR2(30);
ALTER TABLE palun_mat.nota_entrada_ocorr_item ADD data_aprovacao DATE;
