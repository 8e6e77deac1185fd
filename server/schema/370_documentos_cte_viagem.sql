-- The trip's issuer, its vehicle in the fleet and its drivers (employees, first by order of their
-- rows); a driver's licence with its validity and PIS; a vehicle's plate city; the category that
-- marks CT-e typed by hand; the company's own carrier and whether its freight letters leave out
-- the company header.
ALTER TABLE palun_fis.cte_viagem ADD id_emitente NUMBER(10);
ALTER TABLE palun_fis.cte_viagem ADD codigo_veiculo NUMBER(10);
CREATE TABLE palun_fis.cte_viagem_motorista (
  id_cte_viagem_motorista NUMBER(10) NOT NULL,
  id_cte_viagem           NUMBER(10) NOT NULL,
  codigo_funcionario      NUMBER(10) NOT NULL,
  CONSTRAINT pk_cte_viagem_motorista PRIMARY KEY (id_cte_viagem_motorista)
);
CREATE INDEX palun_fis.ix_cte_viagem_motorista_viagem ON palun_fis.cte_viagem_motorista (id_cte_viagem);
ALTER TABLE palun_rh.funcionario ADD numero_cnh VARCHAR2(20);
ALTER TABLE palun_rh.funcionario ADD validade_cnh DATE;
ALTER TABLE palun_rh.funcionario ADD numero_pis VARCHAR2(14);
ALTER TABLE palun_fro.equipamento ADD cidade_placa VARCHAR2(60);
ALTER TABLE palun_fro.equipamento ADD uf_placa VARCHAR2(2);
ALTER TABLE palun_fis.categoria_cte ADD documento_manual NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD sequencial_transportadora NUMBER(10);
ALTER TABLE palun_ven.parametros ADD retirar_cabecalho_carta_frete NUMBER(1) DEFAULT 0;
