-- PALUN_FIS: the routines the statements call inside SQL, as the server runs them (the client's
-- C++ twins in server/packages serve the embedded engine; both answer alike). Each reads the
-- server's own functions only (search_path pg_catalog), whatever the session's path holds.

-- A code as the texts look it up: trimmed, a number rounded to a whole one.
CREATE OR REPLACE FUNCTION palun_fis.codigo_texto(v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT CASE WHEN t ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$'
                THEN CAST(CAST(round(CAST(t AS numeric)) AS bigint) AS text) ELSE t END
      FROM (SELECT regexp_replace(v, '^\s+|\s+$', '', 'g') AS t) x
$$;

-- PKG_MDFE: the manifest list's texts; an unknown code comes back as it is.
CREATE OR REPLACE FUNCTION palun_fis.pkg_mdfe__descricao_situacao(v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT CASE upper(c) WHEN 'D' THEN 'Em Digitação' WHEN 'P' THEN 'Processamento' WHEN 'A' THEN 'Autorizado'
                         WHEN 'E' THEN 'Encerrado' WHEN 'C' THEN 'Cancelado' WHEN 'G' THEN 'Denegado' ELSE c END
      FROM (SELECT palun_fis.codigo_texto(v) AS c) x
$$;
CREATE OR REPLACE FUNCTION palun_fis.pkg_mdfe__descricao_situacao(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT palun_fis.pkg_mdfe__descricao_situacao(CAST(v AS text)) $$;

CREATE OR REPLACE FUNCTION palun_fis.pkg_mdfe__descricao_forma_emissao(v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT CASE c WHEN '1' THEN 'Normal' WHEN '2' THEN 'Contingência' ELSE c END
      FROM (SELECT palun_fis.codigo_texto(v) AS c) x
$$;
CREATE OR REPLACE FUNCTION palun_fis.pkg_mdfe__descricao_forma_emissao(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT palun_fis.pkg_mdfe__descricao_forma_emissao(CAST(v AS text)) $$;

CREATE OR REPLACE FUNCTION palun_fis.pkg_mdfe__descricao_tipo_emitente(v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT CASE c WHEN '1' THEN 'Prestador de Serviço de Transporte' WHEN '2' THEN 'Transportador de Carga Própria'
                  WHEN '3' THEN 'Prestador de Serviço de Transporte com CT-e Globalizado' ELSE c END
      FROM (SELECT palun_fis.codigo_texto(v) AS c) x
$$;
CREATE OR REPLACE FUNCTION palun_fis.pkg_mdfe__descricao_tipo_emitente(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT palun_fis.pkg_mdfe__descricao_tipo_emitente(CAST(v AS text)) $$;

-- PKG_MDE.FN_SITUACAO_CHAVE(company, kind, key): the authority's answer for the key as the
-- documents addressed to the company hold it.
CREATE OR REPLACE FUNCTION palun_fis.pkg_mde__fn_situacao_chave(p_empresa numeric, p_tipo text, p_chave text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    s text;
BEGIN
    SELECT upper(regexp_replace(COALESCE(m.situacao_nfe, ''), '^\s+|\s+$', '', 'g')) INTO s
      FROM palun_fis."MDE_CONSULTARETORNO" m WHERE m.chave = p_chave LIMIT 1;
    IF NOT FOUND THEN RETURN '217|NAO LOCALIZADA'; END IF;
    RETURN CASE WHEN s IN ('1', 'AUTORIZADA') THEN '100|AUTORIZADA'
                WHEN s IN ('2', 'DENEGADA') THEN '110|DENEGADA'
                WHEN s IN ('3', 'CANCELADA') THEN '101|CANCELADA'
                ELSE '999|' || s END;
END
$$;

-- PKG_CONTA_CONTABIL.POSSUI_FILHOS(account): 1 when an account names it as its parent, else 0.
CREATE OR REPLACE FUNCTION palun_fis.pkg_conta_contabil__possui_filhos(p_conta numeric) RETURNS integer
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM palun_fis."CONTA_CONTABIL" c WHERE c.conta_pai = p_conta) THEN 1 ELSE 0 END
$$;

-- PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE(relation): the receipt's payable
-- titles' numbers in number order, joined by ', '; Null when it has none.
CREATE OR REPLACE FUNCTION palun_fis.pkg_comprovante_retencao_iva__retorna_titulos_comprovante(p_relacao numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT string_agg(x.numero, ', ' ORDER BY x.numero COLLATE "C", x.seq)
      FROM (SELECT NULLIF(btrim(tp.numero_titulo), '') AS numero, tp.sequencial_titulo_pagar AS seq
              FROM palun_fis."COMPROVANTE_RETENCAO_IVA" c
              JOIN palun_fin."TITULO_PAGAR" tp ON tp.sequencial_titulo_pagar = c.sequencial_titulo_pagar
             WHERE c.id_relacionamento_retencao_iva = p_relacao) x
     WHERE x.numero IS NOT NULL
$$;

-- BASE_ICMS_SUBSTITUICAO_ENTR, VALOR_ICMS_SUBSTITUICAO_ENTR(entry note): the sums of its items'
-- ST base and ST value (0 without items).
CREATE OR REPLACE FUNCTION palun_fis.base_icms_substituicao_entr(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT COALESCE(SUM(i.base_calculo_icms_st), 0) FROM palun_mat."ITEM_ENTRADA" i WHERE i.sequencial_nota_entrada = p_nota
$$;
CREATE OR REPLACE FUNCTION palun_fis.valor_icms_substituicao_entr(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT COALESCE(SUM(i.valor_icms_st), 0) FROM palun_mat."ITEM_ENTRADA" i WHERE i.sequencial_nota_entrada = p_nota
$$;
