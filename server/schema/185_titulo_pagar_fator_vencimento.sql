-- The slip's due-date factor is a number on the title, as on its modality rows: moved through a
-- copy, keeping each row's factor when it is one (four digits at most).
ALTER TABLE palun_fin.titulo_pagar ADD fator_vencimento_anterior VARCHAR2(4);
UPDATE palun_fin.titulo_pagar SET fator_vencimento_anterior = TRIM(fator_vencimento);
ALTER TABLE palun_fin.titulo_pagar DROP COLUMN fator_vencimento;
ALTER TABLE palun_fin.titulo_pagar ADD fator_vencimento NUMBER(5);
UPDATE palun_fin.titulo_pagar SET fator_vencimento = CAST(fator_vencimento_anterior AS INTEGER)
 WHERE NULLIF(fator_vencimento_anterior, '') IS NOT NULL
   AND NULLIF(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
         fator_vencimento_anterior, '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', ''), '') IS NULL;
ALTER TABLE palun_fin.titulo_pagar DROP COLUMN fator_vencimento_anterior;
