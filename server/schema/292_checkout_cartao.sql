-- The card-payment checkout: the order's payment link and card situation, the charging kind's
-- integration, the API's token, and the item and payment-condition columns the link reads.
ALTER TABLE palun_ven.pedido ADD id_link VARCHAR2(100);
ALTER TABLE palun_ven.pedido ADD url_link VARCHAR2(200);
ALTER TABLE palun_ven.pedido ADD order_number_link VARCHAR2(100);
-- 'P' link pending, 'A' authorised or paid, 'R' refused, 'C' cancelled, expired or voided.
ALTER TABLE palun_ven.pedido ADD cartao_situacao VARCHAR2(1);
ALTER TABLE palun_ven.pedido ADD data_alteracao DATE;
ALTER TABLE palun_ven.pedido ADD data_entrega DATE;
-- The charging kind's surcharge the pre-authorisation takes, copied when the link is made.
ALTER TABLE palun_ven.pedido ADD perc_acresc_pre_autorizado NUMBER(7,4);


-- tipo_integracao_api (1 = the card checkout) comes with the card sales.
ALTER TABLE palun_fin.especie_cobranca ADD id_integracao_api NUMBER(10);
ALTER TABLE palun_fin.especie_cobranca ADD prec_acresc_pre_autorizado NUMBER(7,4);
ALTER TABLE palun_fin.especie_cobranca ADD id_auto_texto_integracao NUMBER(10);

ALTER TABLE palun_ven.item_pedido ADD quantidade NUMBER(15,4);
ALTER TABLE palun_ven.item_pedido ADD quantidade_peso NUMBER(15,4);
ALTER TABLE palun_ven.item_pedido ADD quantidade_expedido NUMBER(15,4);
ALTER TABLE palun_ven.item_pedido ADD valor_unitario NUMBER(15,6);
-- 'L' packed loose: weighed as shipped.
ALTER TABLE palun_ven.item_pedido ADD embalagem VARCHAR2(1);
-- 'U' sold by the unit.
ALTER TABLE palun_ven.produto ADD tipo_unidade VARCHAR2(1);
ALTER TABLE palun_ven.produto ADD peso_medio_estoque NUMBER(15,4);

-- 'D' instalments by the day of issue.
ALTER TABLE palun_ven.condicao_pagamento ADD tipo_pagamento VARCHAR2(1);
ALTER TABLE palun_ven.parcela_condicao ADD emissao_inicial NUMBER(2);
ALTER TABLE palun_ven.parcela_condicao ADD emissao_final NUMBER(2);
