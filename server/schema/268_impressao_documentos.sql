-- Printing from the document manager: the file name the distribution service gave a received
-- document, the order categories whose invoices carry no fiscal value, the values of a freight
-- letter (its trip and subcontractor, the deductions and the advance), and the slaughter lots a
-- delivery receipt names for its lines.
ALTER TABLE palun_fis.mde_xmlnfe ADD arquivo_zip_nome VARCHAR2(200);
ALTER TABLE palun_ven.categoria_pedido ADD gera_doc_sem_validade_fiscal NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte_carta_frete ADD id_cte_viagem NUMBER(10);
ALTER TABLE palun_fis.cte_carta_frete ADD subcontratado_id_entidade NUMBER(10);
ALTER TABLE palun_fis.cte_carta_frete ADD valor_seguro NUMBER(15,2);
ALTER TABLE palun_fis.cte_carta_frete ADD valor_pedagio NUMBER(15,2);
ALTER TABLE palun_fis.cte_carta_frete ADD valor_inss NUMBER(15,2);
ALTER TABLE palun_fis.cte_carta_frete ADD valor_sest_senat NUMBER(15,2);
ALTER TABLE palun_fis.cte_carta_frete ADD valor_irrf NUMBER(15,2);
ALTER TABLE palun_fis.cte_carta_frete ADD valor_adiantamento NUMBER(15,2);
ALTER TABLE palun_fis.cte_carta_frete ADD outros_descontos NUMBER(15,2);

CREATE TABLE palun_ven.comprovante_rastreabilidade (
  id_comprovante_rastreabilidade NUMBER(10)   NOT NULL,
  id_nota_fiscal                 NUMBER(10)   NOT NULL,
  lote_abate                     VARCHAR2(30),
  especie                        VARCHAR2(60),
  sequencia                      NUMBER(6),
  data_abate                     DATE,
  quantidade                     NUMBER(15,3),
  produto                        VARCHAR2(120),
  peso                           NUMBER(15,3),
  valor_unitario                 NUMBER(15,4),
  CONSTRAINT pk_comprovante_rastreabilidade PRIMARY KEY (id_comprovante_rastreabilidade)
);
CREATE INDEX palun_ven.ix_comprovante_rastr_nota ON palun_ven.comprovante_rastreabilidade (id_nota_fiscal);
