-- The Trafegus trip: the states an outgoing invoice leaves from and goes to, the delivery
-- place's city and the customer's city (the delivery place's postcode and the order's remittance
-- customer come with the Ravex order script).
ALTER TABLE palun_mat.nota_saida ADD uf VARCHAR2(2);
ALTER TABLE palun_mat.nota_saida ADD uf_dest VARCHAR2(2);
ALTER TABLE palun_fin.local_entrega ADD id_cidade NUMBER(10);
ALTER TABLE palun_fin.cliente ADD id_cidade NUMBER(10);
