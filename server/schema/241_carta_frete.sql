-- Freight letters: the users who may print a letter again, the carriers whose letters print
-- without the company header when there is no CIOT, the CIOT of a letter, and the trip's
-- subcontracted carrier.
CREATE TABLE palun_fis.parametros_usuario_2via (
  usuario VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_parametros_usuario_2via PRIMARY KEY (usuario)
);
ALTER TABLE palun_ven.transportadora ADD retirar_cabecalho_carta_frete NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte_carta_frete ADD registro_ciot VARCHAR2(12);
ALTER TABLE palun_fis.cte_viagem ADD subcontratacao NUMBER(1) DEFAULT 0;  -- also added elsewhere
ALTER TABLE palun_fis.cte_viagem ADD subcontratado_id_entidade NUMBER(10);
