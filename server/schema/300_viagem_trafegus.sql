-- The Trafegus trip: the states an outgoing invoice leaves from and goes to, the delivery
-- place's postcode and city, the customer's city and the order's remittance customer.
ALTER TABLE palun_mat.nota_saida ADD uf VARCHAR2(2);
ALTER TABLE palun_mat.nota_saida ADD uf_dest VARCHAR2(2);
ALTER TABLE palun_fin.local_entrega ADD cep VARCHAR2(8);
ALTER TABLE palun_fin.local_entrega ADD id_cidade NUMBER(10);
ALTER TABLE palun_fin.cliente ADD id_cidade NUMBER(10);
ALTER TABLE palun_ven.pedido ADD codigo_cliente_remessa NUMBER(10);
