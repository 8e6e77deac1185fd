-- The trip-monitoring screen: the company's provider and its API rows, the loading list's
-- vehicle, driver, helpers and the providers' ids, the orders' monitored route, and the
-- providers' codes kept on vehicles and people.
ALTER TABLE palun_ven.parametros ADD id_api_carga_trafegus NUMBER(10);
ALTER TABLE palun_ven.parametros ADD id_api_carga_pathfind NUMBER(10);
ALTER TABLE palun_ven.parametros ADD id_api_ravex NUMBER(10);
ALTER TABLE palun_ven.parametros ADD id_api_apisul NUMBER(10);
ALTER TABLE palun_ven.parametros ADD codigo_pgr_padrao NUMBER(10);
ALTER TABLE palun_ven.parametros ADD id_embarcador_ravex NUMBER(10);
ALTER TABLE palun_ven.parametros ADD id_empresa_ravex NUMBER(10);

ALTER TABLE palun_ven.romaneio ADD situacao VARCHAR2(1) DEFAULT 'A';
ALTER TABLE palun_ven.romaneio ADD codigo_veiculo NUMBER(10);
ALTER TABLE palun_ven.romaneio ADD codigo_motorista NUMBER(10);
ALTER TABLE palun_ven.romaneio ADD codigo_entregador NUMBER(10);
ALTER TABLE palun_ven.romaneio ADD codigo_entregador2 NUMBER(10);
ALTER TABLE palun_ven.romaneio ADD id_viagem_trafegus NUMBER(15);
ALTER TABLE palun_ven.romaneio ADD id_integracao_apisul VARCHAR2(30);
ALTER TABLE palun_ven.romaneio ADD polyline_roteirizador CLOB;

ALTER TABLE palun_ven.pedido ADD rota_monitoramento_id NUMBER(15);
ALTER TABLE palun_ven.pedido ADD rota_monitoramento_poi VARCHAR2(100);

-- The wheel type: 00 trailer, 01 truck, 02 two-axle truck, 03 tractor, 04 cargo van, 05 car.
ALTER TABLE palun_fro.equipamento ADD tipo_rodado VARCHAR2(2);
ALTER TABLE palun_fro.equipamento ADD descricao VARCHAR2(200);
ALTER TABLE palun_fro.equipamento ADD id_integracao_trafegus NUMBER(15);

ALTER TABLE palun_rh.funcionario ADD id_motorista_trafegus NUMBER(15);
