-- PALUN_NFE: the routines the statements call inside SQL, as the server runs them (the client's
-- C++ twins in server/packages serve the embedded engine; both answer alike). Each reads the
-- server's own functions only (search_path pg_catalog), whatever the session's path holds.

-- DESCRICAO_SITUACAO(letter): an own electronic document's situation; an unknown letter as it is.
CREATE OR REPLACE FUNCTION palun_nfe.descricao_situacao(v text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT CASE upper(c) WHEN 'D' THEN 'Em Digitação' WHEN 'P' THEN 'Processamento' WHEN 'A' THEN 'Autorizada'
                         WHEN 'G' THEN 'Denegada' WHEN 'C' THEN 'Cancelada' WHEN 'E' THEN 'Encerrada' ELSE c END
      FROM (SELECT regexp_replace(v, '^\s+|\s+$', '', 'g') AS c) x
$$;
CREATE OR REPLACE FUNCTION palun_nfe.descricao_situacao(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT palun_nfe.descricao_situacao(CAST(trim_scale(v) AS text)) $$;

-- DESCRICAO_SITUACAO(code, kind): a purchase invoice's situation ('NE' and any other kind) or an
-- electronic document's ('NF', then the own documents' letters); an unknown code as it is.
CREATE OR REPLACE FUNCTION palun_nfe.descricao_situacao(v text, tipo text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT CASE WHEN upper(regexp_replace(COALESCE(tipo, ''), '^\s+|\s+$', '', 'g')) = 'NF'
                THEN CASE upper(c) WHEN 'DI' THEN 'Em Digitação' WHEN 'AS' THEN 'Assinada' WHEN 'EN' THEN 'Enviada'
                                   WHEN 'AU' THEN 'Autorizada' WHEN 'RE' THEN 'Rejeitada' WHEN 'CA' THEN 'Cancelada'
                                   WHEN 'DE' THEN 'Denegada' WHEN 'IN' THEN 'Inutilizada'
                                   ELSE palun_nfe.descricao_situacao(c) END
                ELSE CASE upper(c) WHEN 'A' THEN 'ABERTA' WHEN 'D' THEN 'DIVERGÊNCIAS' WHEN 'V' THEN 'ADVERTÊNCIAS'
                                   WHEN 'C' THEN 'CANCELADA' WHEN 'R' THEN 'DENEGADA' WHEN 'O' THEN 'AG. ANÁLISE'
                                   WHEN 'L' THEN 'ANALISADO' WHEN 'F' THEN 'FECHADA' ELSE c END END
      FROM (SELECT regexp_replace(v, '^\s+|\s+$', '', 'g') AS c) x
$$;
CREATE OR REPLACE FUNCTION palun_nfe.descricao_situacao(v numeric, tipo text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$ SELECT palun_nfe.descricao_situacao(CAST(trim_scale(v) AS text), tipo) $$;

-- DESCRICAO_FORMA_EMISSAO(form): the emission form's text; an unknown one as its number.
CREATE OR REPLACE FUNCTION palun_nfe.descricao_forma_emissao(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT CASE c WHEN '1' THEN 'Normal' WHEN '2' THEN 'Contingência FS' WHEN '3' THEN 'Contingência SCAN'
                  WHEN '4' THEN 'Contingência DPEC' WHEN '5' THEN 'Contingência FS-DA' WHEN '6' THEN 'Contingência SVC-AN'
                  WHEN '7' THEN 'Contingência SVC-RS' WHEN '9' THEN 'Contingência off-line NFC-e' ELSE c END
      FROM (SELECT CAST(CAST(round(v) AS bigint) AS text) AS c) x
$$;

-- PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(note): the typeable line stored with the note.
CREATE OR REPLACE FUNCTION palun_nfe.pkg_nota_fiscal__linha_digitavel_nota(p_nota numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT nf.linha_digitavel FROM palun_nfe."NOTA_FISCAL" nf WHERE nf.id_nota_fiscal = p_nota LIMIT 1
$$;

-- CHAVE_ACESSO_CONTINGENCIA(note): the 36 digits of the second bar code of an NF-e printed in
-- contingency (state, form, addressee's CNPJ/CPF, total in cents, own and ST ICMS 1 with / 2
-- without, day of issue, modulo-11 digit); Null when the note or its 44-digit key is unknown.
CREATE OR REPLACE FUNCTION palun_nfe.chave_acesso_contingencia(p_nota numeric) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    r record;
    chave text;
    d text;
    soma integer := 0;
    peso integer := 2;
    resto integer;
BEGIN
    SELECT nf.chave_acesso, nf.forma_emissao, e.cpf_cnpj, COALESCE(nf.valor_total, 0) AS total,
           COALESCE(nf.valor_icms, 0) AS icms, COALESCE(nf.valor_icms_st, 0) AS st, to_char(nf.data_emissao, 'DD') AS dia
      INTO r
      FROM palun_nfe."NOTA_FISCAL" nf LEFT JOIN palun_ven."ENTIDADE" e ON e.id_entidade = nf.id_entidade_dest
     WHERE nf.id_nota_fiscal = p_nota LIMIT 1;
    IF NOT FOUND THEN RETURN NULL; END IF;
    chave := regexp_replace(COALESCE(r.chave_acesso, ''), '[^0-9]', '', 'g');
    IF length(chave) <> 44 THEN RETURN NULL; END IF;
    IF r.forma_emissao IS NULL THEN RAISE EXCEPTION ''''' não é um valor inteiro válido'; END IF;
    d := left(chave, 2)
         || lpad(right(CAST(CAST(round(r.forma_emissao) AS bigint) AS text), 1), 1, '0')
         || lpad(right(regexp_replace(COALESCE(r.cpf_cnpj, ''), '[^0-9]', '', 'g'), 14), 14, '0')
         || lpad(right(CAST(CAST(round(r.total * 100) AS bigint) AS text), 14), 14, '0')
         || CASE WHEN r.icms > 0 THEN '1' ELSE '2' END
         || CASE WHEN r.st > 0 THEN '1' ELSE '2' END
         || lpad(right(COALESCE(r.dia, ''), 2), 2, '0');
    -- Weights 2 to 9 from the right; a remainder of 0 or 1 gives 0.
    FOR i IN REVERSE length(d)..1 LOOP
        soma := soma + CASE WHEN substr(d, i, 1) ~ '[0-9]' THEN CAST(substr(d, i, 1) AS integer) ELSE -1 END * peso;
        peso := CASE WHEN peso = 9 THEN 2 ELSE peso + 1 END;
    END LOOP;
    resto := soma % 11;
    RETURN d || CAST(CASE WHEN resto <= 1 THEN 0 ELSE 11 - resto END AS text);
END
$$;
