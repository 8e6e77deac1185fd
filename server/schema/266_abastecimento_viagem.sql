-- The trip's fuel orders as the fuel report prints them: the order's quantity or full tank, its
-- cancelling user and the manager who signs it; the fuel a vehicle takes.
ALTER TABLE palun_fis.cte_viagem_abastecimento ADD quantidade NUMBER(15,3);
ALTER TABLE palun_fis.cte_viagem_abastecimento ADD completar_tanque NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte_viagem_abastecimento ADD usuario_cancelamento VARCHAR2(30);
ALTER TABLE palun_fis.cte_viagem_abastecimento ADD id_entidade_gerente NUMBER(10);
ALTER TABLE palun_fro.equipamento ADD codigo_material_combustivel NUMBER(10);
