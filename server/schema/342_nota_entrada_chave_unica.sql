-- One purchase invoice per access key and company: two workstations importing the same document
-- at once cannot both enter it. Typed invoices have no key and stay out of the index.
CREATE UNIQUE INDEX palun_mat.ux_nota_entrada_chave_empresa ON palun_mat.nota_entrada
  (CASE WHEN chave_acesso_nfe IS NOT NULL THEN codigo_empresa END, chave_acesso_nfe);
