-- A bank has at most one default bar-code type: the one the payment modality form brings when
-- the slip's supplier bank changes.
CREATE UNIQUE INDEX palun_fin.ux_tipo_codbar_padrao ON palun_fin.tipo_codbar (CASE WHEN codigo_barra_padrao = 1 THEN codigo_banco END);
