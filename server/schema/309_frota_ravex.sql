-- The fleet as Ravex knows it: the fleet types (with their capacities) and the vehicles' owners
-- (carriers), each with its Ravex id, and the vehicle's owner, type, fleet number and tare.
CREATE TABLE palun_fro.tipo_frota (
  codigo_tipo         NUMBER(10)    NOT NULL,
  descricao           VARCHAR2(100) NOT NULL,
  capacidade_m3       NUMBER(15,3),
  capacidade_kg       NUMBER(15,3),
  id_integracao_ravex NUMBER(15),
  CONSTRAINT pk_tipo_frota PRIMARY KEY (codigo_tipo)
);
CREATE TABLE palun_fro.proprietario (
  codigo_proprietario NUMBER(10)    NOT NULL,
  descricao           VARCHAR2(100) NOT NULL,
  cnpj_cpf            VARCHAR2(14),
  id_integracao_ravex NUMBER(15),
  CONSTRAINT pk_proprietario PRIMARY KEY (codigo_proprietario)
);

ALTER TABLE palun_fro.equipamento ADD numero_patrimonio VARCHAR2(20);
ALTER TABLE palun_fro.equipamento ADD codigo_proprietario NUMBER(10);
ALTER TABLE palun_fro.equipamento ADD codigo_tipo NUMBER(10);
ALTER TABLE palun_fro.equipamento ADD tara_kg NUMBER(15,3);
ALTER TABLE palun_fro.equipamento ADD id_integracao_ravex NUMBER(15);

CREATE VIEW palun_fro.v_equipamento AS
SELECT e.codigo_equipamento, e.numero_placa, e.tipo_rodado, e.descricao, e.numero_patrimonio,
       e.codigo_proprietario, e.codigo_tipo, e.tara_kg, e.id_integracao_ravex, e.ativo_inativo
  FROM palun_fro.equipamento e;
