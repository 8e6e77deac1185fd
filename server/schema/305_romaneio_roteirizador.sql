-- The columns a route's new loading list is inserted with that the loading list did not have yet:
-- the route's id at the route planner and its return row, the kind of transport and freight,
-- the release and print flags, the kilometres and the user who saw it.
ALTER TABLE palun_ven.romaneio ADD id_integracao_ravex VARCHAR2(60);
ALTER TABLE palun_ven.romaneio ADD id_retorno_roteirizador NUMBER(10);
ALTER TABLE palun_ven.romaneio ADD exportacao NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD tipo_transporte VARCHAR2(2);
ALTER TABLE palun_ven.romaneio ADD liberado NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD valor_frete NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD local_expedicao VARCHAR2(1);
ALTER TABLE palun_ven.romaneio ADD codigo_modalidade_frete VARCHAR2(2);
ALTER TABLE palun_ven.romaneio ADD frete VARCHAR2(1);
ALTER TABLE palun_ven.romaneio ADD data_saida DATE;
ALTER TABLE palun_ven.romaneio ADD km_final NUMBER(15,3);
ALTER TABLE palun_ven.romaneio ADD km_inicial NUMBER(15,3);
ALTER TABLE palun_ven.romaneio ADD vale NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD sobra NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD em_expedicao NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD impresso_faturamento NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD impresso_estoque NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD nao_possui_bo NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD nao_possui_cheque NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD pagar_descarga NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD pagar_entrega NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD despesa_adicional_frete NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD expedicao_palm NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.romaneio ADD usuario_visto VARCHAR2(30);
ALTER TABLE palun_ven.romaneio ADD valor_pedagio NUMBER(15,2) DEFAULT 0;
