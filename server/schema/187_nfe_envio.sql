-- The authorised XML of a company's own NF-e, written when the manager reports it authorised.
ALTER TABLE palun_nfe.nota_fiscal ADD arquivo_nfe CLOB;
