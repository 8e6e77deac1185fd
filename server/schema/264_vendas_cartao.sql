-- Card sales through the checkout integration: the collection kind's integration (1 = checkout).
-- The order's card-transaction history is created with the NF-e's card payments.
ALTER TABLE palun_fin.especie_cobranca ADD tipo_integracao_api NUMBER(2) DEFAULT 0;
