-- PALUN_PDV: the validity dates of the technical notes, the terminals' date reading, the id of
-- their emission-type log, and the texts the coupon's NFC-e document is written with.

-- (note, company, model, version, environment): the date from which the note's rule of that
-- version is in force for the model and the environment's letter ('P', 'H', or its number: 1
-- production, 2 homologation); Null when no row says so. The dates are the authority's, the same
-- for every company.
CREATE OR REPLACE FUNCTION palun_pdv.datavigencianotatecnica(p_nota text, p_empresa numeric, p_modelo text, p_versao numeric,
                                                             p_ambiente text)
RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT MIN(v.data_vigencia)
      FROM palun_pdv."NOTA_TECNICA_VIGENCIA" v,
           (SELECT pg_catalog.upper(pg_catalog.left(pg_catalog.btrim(COALESCE(p_ambiente, ''), E' \t\n\r\f\v'), 1)) AS letra) a
     WHERE p_nota IS NOT NULL AND p_versao IS NOT NULL
       AND v.codigo = pg_catalog.btrim(p_nota, E' \t\n\r\f\v')
       AND v.modelo = COALESCE(pg_catalog.btrim(p_modelo, E' \t\n\r\f\v'), '55')
       AND v.ambiente = CASE WHEN a.letra IN ('', '1') THEN 'P' WHEN a.letra = '2' THEN 'H' ELSE a.letra END
       AND pg_catalog.abs(v.versao - p_versao) < 0.001
$$;

-- A date written day/month/year with an optional time, as the terminals' programs write it.
CREATE OR REPLACE FUNCTION palun_pdv.format_date_pdv(p_texto text) RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT CAST(CASE WHEN pg_catalog.length(t) > 10 THEN oracle.to_date(t, 'DD/MM/YYYY HH24:MI:SS')
                     ELSE oracle.to_date(t, 'DD/MM/YYYY') END AS timestamp(0))
      FROM (SELECT pg_catalog.btrim(p_texto, E' \t\n\r\f\v') AS t) x
$$;

-- The next id of the emission-type log, named bare by its callers.
CREATE OR REPLACE FUNCTION palun_pdv.sq_pdv_log_tipo_emissao() RETURNS numeric
LANGUAGE sql VOLATILE AS $$
    SELECT CAST(pg_catalog.nextval('palun_pdv."SQ_PDV_LOG_TIPO_EMISSAO_SEQ"') AS numeric)
$$;

-- (value, decimals): the value rounded half away from zero and written with that many decimals
-- (0 to 10, 2 for Null) and a point, as the NFC-e takes it; Null for Null.
CREATE OR REPLACE FUNCTION palun_pdv.format_valor_nfce(p_valor numeric, p_casas numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CAST(pg_catalog.round(p_valor, n) AS text)
      FROM (SELECT CASE WHEN p_casas IS NULL THEN 2 ELSE LEAST(GREATEST(CAST(pg_catalog.trunc(p_casas) AS integer), 0), 10) END AS n) x
$$;

-- The emission date and time as the NFC-e writes it, at Brasília's offset; Null for Null.
CREATE OR REPLACE FUNCTION palun_pdv.format_date_nfce(p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT pg_catalog.to_char(p_data, 'YYYY-MM-DD"T"HH24:MI:SS') || '-03:00'
$$;

-- The digits of a text, in order; Null when it has none.
CREATE OR REPLACE FUNCTION palun_pdv.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT palun.so_numero(p_texto) $$;

-- The payment indicator of a coupon (layout 3.10): '1' with a receipt of store credit (code 05),
-- '0' with any other receipts, '2' without receipts.
CREATE OR REPLACE FUNCTION palun_pdv.retorna_forma_pgto_nfce(p_cupom numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN COUNT(*) = 0 THEN '2'
                WHEN SUM(CASE WHEN fp.codigo_forma_pgto_sefaz = '05' THEN 1 ELSE 0 END) > 0 THEN '1'
                ELSE '0' END
      FROM palun_pdv."CUPOM_RECEBIMENTO" cr
      JOIN palun_pdv."FORMA_PAGAMENTO" fp ON fp.sequencial_forma_pagamento = cr.sequencial_forma_pagamento
     WHERE cr.id_cupom = p_cupom
$$;

-- The words of a coupon's situation letter; Null for any other letter.
CREATE OR REPLACE FUNCTION palun_pdv.descricao_situacao(p_situacao text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE pg_catalog.upper(pg_catalog.btrim(p_situacao, E' \t\n\r\f\v'))
             WHEN 'D' THEN 'Digitação' WHEN 'P' THEN 'Processamento' WHEN 'A' THEN 'Autorizada'
             WHEN 'G' THEN 'Denegada' WHEN 'C' THEN 'Cancelada' WHEN 'B' THEN 'Não Transmitida'
           END
$$;
