-- What the slips made after a loading list's send read: the accounts a receivable title is
-- collected through and its Supplier Pay authorisation, and an invoice's own collection species.
ALTER TABLE palun_mat.nota_saida ADD id_especie_cobranca NUMBER(10);
