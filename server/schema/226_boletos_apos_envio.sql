-- What the slips made after a loading list's send read: the accounts a receivable title is
-- collected through and its Supplier Pay authorisation, and an invoice's own collection species.
ALTER TABLE palun_fin.titulo_receber ADD sequencial_conta_corrente NUMBER(10); -- also added elsewhere
ALTER TABLE palun_fin.titulo_receber ADD seq_conta_correspondente NUMBER(10); -- also added elsewhere
ALTER TABLE palun_fin.titulo_receber ADD supplier_codigo_autorizacao VARCHAR2(60); -- also added elsewhere
ALTER TABLE palun_mat.nota_saida ADD id_especie_cobranca NUMBER(10);
