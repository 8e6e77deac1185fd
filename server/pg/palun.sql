-- PALUN: the session's package state (the client's session settings), the user's rights, the
-- texts of the server's errors, amounts in words and the documents' punctuation.
-- Names of the server's own string functions are qualified: the sessions search orafce's
-- schema before pg_catalog.

CREATE OR REPLACE FUNCTION palun.pkg_palun__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CAST(NULLIF(current_setting('palun.palun__pkg_palun__empresa', true), '') AS numeric)
$$;

-- The session user's rights (1 denied); 0 when the user has no row.
CREATE OR REPLACE FUNCTION palun.pkg_palun__direito(p_direito text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT COALESCE(CASE p_direito WHEN 'NO_INSERT' THEN d.no_insert WHEN 'NO_UPDATE' THEN d.no_update
                                                    WHEN 'NO_DELETE' THEN d.no_delete END, 0)
                       FROM palun."DIREITO_USUARIO" d WHERE d.usuario = ora_compat.ora_user()), 0)
$$;

CREATE OR REPLACE FUNCTION palun.pkg_palun__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT palun.pkg_palun__direito('NO_INSERT') $$;

CREATE OR REPLACE FUNCTION palun.pkg_palun__get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT palun.pkg_palun__direito('NO_UPDATE') $$;

CREATE OR REPLACE FUNCTION palun.pkg_palun__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT palun.pkg_palun__direito('NO_DELETE') $$;

-- 1 while the session replicates (PKG_RPL.ENABLE_REPLICATION_MODE), 0 otherwise.
CREATE OR REPLACE FUNCTION palun.pkg_rpl__is_replication_mode() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(CAST(NULLIF(current_setting('palun.palun__pkg_rpl__replication_mode', true), '') AS numeric), 0)
$$;

-- 1 when the session may see the company, 0 otherwise.
CREATE OR REPLACE FUNCTION palun.permissao_empresa(p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM palun."EMPRESAS_PERMITIDAS" p WHERE p.codigo_empresa = p_empresa) THEN 1 ELSE 0 END
$$;

-- 1 when the trimmed code is a GTIN-8, 12, 13 or 14 whose last digit checks (weights 3 and 1 from
-- the right), else 0.
CREATE OR REPLACE FUNCTION palun.valida_gtin(p_codigo text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
             WHEN t IS NULL OR t !~ '^([0-9]{8}|[0-9]{12,14})$' THEN 0
             WHEN (10 - (SELECT pg_catalog.sum(CAST(pg_catalog.substr(t, i, 1) AS integer)
                                               * CASE WHEN (pg_catalog.length(t) - i) % 2 = 1 THEN 3 ELSE 1 END)
                           FROM pg_catalog.generate_series(1, pg_catalog.length(t) - 1) i) % 10) % 10
                  = CAST(pg_catalog.substr(t, pg_catalog.length(t), 1) AS integer) THEN 1
             ELSE 0
           END
      FROM (SELECT pg_catalog.btrim(p_codigo, E' \t\n\r\f\v') AS t) x
$$;

-- The digits of a text, in order; Null when it has none.
CREATE OR REPLACE FUNCTION palun.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT NULLIF(pg_catalog.regexp_replace(p_texto, '[^0-9]', '', 'g'), '')
$$;

-- 14 digits as 99.999.999/9999-99, 11 as 999.999.999-99; any other text trimmed.
CREATE OR REPLACE FUNCTION palun.formata_cnpj(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
             WHEN t ~ '^[0-9]{14}$' THEN pg_catalog.regexp_replace(t, '^(..)(...)(...)(....)(..)$', '\1.\2.\3/\4-\5')
             WHEN t ~ '^[0-9]{11}$' THEN pg_catalog.regexp_replace(t, '^(...)(...)(...)(..)$', '\1.\2.\3-\4')
             ELSE t
           END
      FROM (SELECT pg_catalog.btrim(p_texto, E' \t\n\r\f\v') AS t) x
$$;

-- A text of 11 digits (with any punctuation) as 999.999.999-99; any other text as it came.
CREATE OR REPLACE FUNCTION palun.formata_cpf(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
             WHEN pg_catalog.length(d) = 11 THEN pg_catalog.regexp_replace(d, '^(...)(...)(...)(..)$', '\1.\2.\3-\4')
             ELSE p_texto
           END
      FROM (SELECT pg_catalog.regexp_replace(p_texto, '[^0-9]', '', 'g') AS d) x
$$;

-- The registration trimmed, whatever the person and the state.
CREATE OR REPLACE FUNCTION palun.formata_rg_inscricao(p_inscricao text, p_pessoa text, p_uf text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT pg_catalog.btrim(p_inscricao, E' \t\n\r\f\v')
$$;

-- The state's two-digit IBGE code; Null for an unknown state.
CREATE OR REPLACE FUNCTION palun.codigo_uf_ibge(p_uf text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE pg_catalog.upper(pg_catalog.btrim(p_uf, E' \t\n\r\f\v'))
             WHEN 'RO' THEN 11 WHEN 'AC' THEN 12 WHEN 'AM' THEN 13 WHEN 'RR' THEN 14 WHEN 'PA' THEN 15
             WHEN 'AP' THEN 16 WHEN 'TO' THEN 17 WHEN 'MA' THEN 21 WHEN 'PI' THEN 22 WHEN 'CE' THEN 23
             WHEN 'RN' THEN 24 WHEN 'PB' THEN 25 WHEN 'PE' THEN 26 WHEN 'AL' THEN 27 WHEN 'SE' THEN 28
             WHEN 'BA' THEN 29 WHEN 'MG' THEN 31 WHEN 'ES' THEN 32 WHEN 'RJ' THEN 33 WHEN 'SP' THEN 35
             WHEN 'PR' THEN 41 WHEN 'SC' THEN 42 WHEN 'RS' THEN 43 WHEN 'MS' THEN 50 WHEN 'MT' THEN 51
             WHEN 'GO' THEN 52 WHEN 'DF' THEN 53
           END
$$;

-- The state registration's digits; "ISENTO" when it is blank or says so, except for a natural
-- person ('F'): Null.
CREATE OR REPLACE FUNCTION palun.completar_ie(p_ie text, p_uf text, p_pessoa text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
             WHEN d = '' OR pg_catalog.upper(t) = 'ISENTO' THEN
               CASE WHEN pg_catalog.upper(pg_catalog.btrim(COALESCE(p_pessoa, ''), E' \t\n\r\f\v')) = 'F' THEN NULL ELSE 'ISENTO' END
             ELSE d
           END
      FROM (SELECT pg_catalog.btrim(COALESCE(p_ie, ''), E' \t\n\r\f\v') AS t,
                   pg_catalog.regexp_replace(COALESCE(p_ie, ''), '[^0-9]', '', 'g') AS d) x
$$;

-- Amounts in words. 1..999 in Portuguese.
CREATE OR REPLACE FUNCTION palun.extenso_trinca(p_n integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    unidades text[] := ARRAY['', 'um', 'dois', 'três', 'quatro', 'cinco', 'seis', 'sete', 'oito', 'nove', 'dez', 'onze',
                             'doze', 'treze', 'quatorze', 'quinze', 'dezesseis', 'dezessete', 'dezoito', 'dezenove'];
    dezenas text[] := ARRAY['', '', 'vinte', 'trinta', 'quarenta', 'cinquenta', 'sessenta', 'setenta', 'oitenta', 'noventa'];
    centenas text[] := ARRAY['', 'cento', 'duzentos', 'trezentos', 'quatrocentos', 'quinhentos', 'seiscentos', 'setecentos',
                             'oitocentos', 'novecentos'];
    partes text[] := '{}';
    resto integer := p_n % 100;
BEGIN
    IF p_n = 100 THEN
        RETURN 'cem';
    END IF;
    IF p_n >= 100 THEN
        partes := partes || centenas[p_n / 100 + 1];
    END IF;
    IF resto >= 20 THEN
        partes := partes || dezenas[resto / 10 + 1];
        IF resto % 10 <> 0 THEN
            partes := partes || unidades[resto % 10 + 1];
        END IF;
    ELSIF resto > 0 THEN
        partes := partes || unidades[resto + 1];
    END IF;
    RETURN pg_catalog.array_to_string(partes, ' e ');
END
$$;

-- 1..999,999,999,999,999 in Portuguese: groups joined by ", ", the last by " e " when it is
-- below a hundred or a round hundred.
CREATE OR REPLACE FUNCTION palun.extenso_inteiro(p_n bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    valores bigint[] := ARRAY[1000000000000, 1000000000, 1000000, 1000, 1];
    um text[] := ARRAY['trilhão', 'bilhão', 'milhão', 'mil', ''];
    varios text[] := ARRAY['trilhões', 'bilhões', 'milhões', 'mil', ''];
    grupos text[] := '{}';
    ultimo integer := 0;
    g integer;
    t text;
    r text := '';
BEGIN
    FOR i IN 1 .. 5 LOOP
        g := (p_n / valores[i]) % 1000;
        CONTINUE WHEN g = 0;
        t := CASE WHEN valores[i] = 1000 AND g = 1 THEN '' ELSE palun.extenso_trinca(g) END;
        IF valores[i] > 1 THEN
            t := t || CASE WHEN t = '' THEN um[i] ELSE ' ' || CASE WHEN g = 1 THEN um[i] ELSE varios[i] END END;
        END IF;
        grupos := grupos || t;
        ultimo := g;
    END LOOP;
    FOR i IN 1 .. COALESCE(pg_catalog.array_length(grupos, 1), 0) LOOP
        IF i > 1 THEN
            r := r || CASE WHEN i = pg_catalog.array_length(grupos, 1) AND (ultimo < 100 OR ultimo % 100 = 0) THEN ' e ' ELSE ', ' END;
        END IF;
        r := r || grupos[i];
    END LOOP;
    RETURN r;
END
$$;

-- The amount of reais in words; Null for Null, empty for zero or less. The cents are rounded
-- as the client's double is.
CREATE OR REPLACE FUNCTION palun.extenso(p_valor numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    x double precision;
    total bigint;
    reais bigint;
    centavos integer;
    r text := '';
BEGIN
    IF p_valor IS NULL THEN
        RETURN NULL;
    END IF;
    IF NOT (p_valor > 0) OR p_valor >= 1e15 THEN
        RETURN '';
    END IF;
    x := CAST(p_valor AS double precision) * 100;
    total := CAST(pg_catalog.trunc(x) AS bigint);
    IF x - pg_catalog.trunc(x) >= 0.5 THEN
        total := total + 1;
    END IF;
    reais := total / 100;
    centavos := total % 100;
    IF reais > 0 THEN
        r := palun.extenso_inteiro(reais);
        IF reais >= 1000000 AND reais % 1000000 = 0 THEN
            r := r || ' de';
        END IF;
        r := r || CASE WHEN reais = 1 THEN ' real' ELSE ' reais' END;
    END IF;
    IF centavos > 0 THEN
        IF r <> '' THEN
            r := r || ' e ';
        END IF;
        r := r || palun.extenso_trinca(centavos) || CASE WHEN centavos = 1 THEN ' centavo' ELSE ' centavos' END;
    END IF;
    RETURN r;
END
$$;

-- 1..999 in Spanish; apocope: "UNO" becomes "UN" (before a noun or "MIL").
CREATE OR REPLACE FUNCTION palun.extenso_espanhol_centenas(p_n integer, p_apocope boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    unidades text[] := ARRAY['', 'UNO', 'DOS', 'TRES', 'CUATRO', 'CINCO', 'SEIS', 'SIETE', 'OCHO', 'NUEVE', 'DIEZ', 'ONCE',
                             'DOCE', 'TRECE', 'CATORCE', 'QUINCE', 'DIECISÉIS', 'DIECISIETE', 'DIECIOCHO', 'DIECINUEVE',
                             'VEINTE', 'VEINTIUNO', 'VEINTIDÓS', 'VEINTITRÉS', 'VEINTICUATRO', 'VEINTICINCO', 'VEINTISÉIS',
                             'VEINTISIETE', 'VEINTIOCHO', 'VEINTINUEVE'];
    decenas text[] := ARRAY['', '', '', 'TREINTA', 'CUARENTA', 'CINCUENTA', 'SESENTA', 'SETENTA', 'OCHENTA', 'NOVENTA'];
    centenas text[] := ARRAY['', 'CIENTO', 'DOSCIENTOS', 'TRESCIENTOS', 'CUATROCIENTOS', 'QUINIENTOS', 'SEISCIENTOS',
                             'SETECIENTOS', 'OCHOCIENTOS', 'NOVECIENTOS'];
    partes text[] := '{}';
    resto integer := p_n % 100;
    decena text := '';
BEGIN
    IF p_n = 100 THEN
        RETURN 'CIEN';
    END IF;
    IF p_n >= 100 THEN
        partes := partes || centenas[p_n / 100 + 1];
    END IF;
    IF resto >= 30 THEN
        decena := decenas[resto / 10 + 1];
        IF resto % 10 <> 0 THEN
            decena := decena || ' Y ' || unidades[resto % 10 + 1];
        END IF;
    ELSIF resto > 0 THEN
        decena := unidades[resto + 1];
    END IF;
    IF p_apocope AND resto % 10 = 1 AND resto <> 11 THEN
        IF decena LIKE '%VEINTIUNO' THEN
            decena := pg_catalog.left(decena, pg_catalog.length(decena) - 9) || 'VEINTIÚN';
        ELSIF decena LIKE '%UNO' THEN
            decena := pg_catalog.left(decena, pg_catalog.length(decena) - 1);
        END IF;
    END IF;
    IF decena <> '' THEN
        partes := partes || decena;
    END IF;
    RETURN pg_catalog.array_to_string(partes, ' ');
END
$$;

-- 0 < n < 10^15 in Spanish; apocope as above for the last group.
CREATE OR REPLACE FUNCTION palun.extenso_espanhol_inteiro(p_n bigint, p_apocope boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    millones bigint := p_n / 1000000;
    miles integer := (p_n / 1000) % 1000;
    unidades integer := p_n % 1000;
    partes text[] := '{}';
BEGIN
    IF millones > 0 THEN
        partes := partes || CASE WHEN millones = 1 THEN 'UN MILLÓN'
                                 ELSE palun.extenso_espanhol_inteiro(millones, true) || ' MILLONES' END;
    END IF;
    IF miles > 0 THEN
        partes := partes || CASE WHEN miles = 1 THEN 'MIL' ELSE palun.extenso_espanhol_centenas(miles, true) || ' MIL' END;
    END IF;
    IF unidades > 0 THEN
        partes := partes || palun.extenso_espanhol_centenas(unidades, p_apocope);
    END IF;
    RETURN pg_catalog.array_to_string(partes, ' ');
END
$$;

-- The amount in Spanish words, upper case, with the index's currency names (its description when
-- it has none) and the cents as hundredths; Null for a Null amount.
CREATE OR REPLACE FUNCTION palun.extenso_espanhol(p_valor numeric, p_indice numeric) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    singular text := '';
    plural text := '';
    total bigint;
    inteiro bigint;
    centavos integer;
    texto text;
BEGIN
    IF p_valor IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT pg_catalog.btrim(COALESCE(COALESCE(i.moeda_singular_espanhol, i.descricao), ''), E' \t\n\r\f\v'),
           pg_catalog.btrim(COALESCE(COALESCE(i.moeda_plural_espanhol, i.descricao), ''), E' \t\n\r\f\v')
      INTO singular, plural
      FROM palun_fin."INDICE" i WHERE i.codigo_indice = p_indice;
    singular := COALESCE(singular, '');
    plural := COALESCE(plural, '');
    IF NOT (p_valor >= 0) OR p_valor >= 1e15 THEN
        RETURN '';
    END IF;
    total := CAST(pg_catalog.round(p_valor, 2) * 100 AS bigint);
    inteiro := total / 100;
    centavos := total % 100;
    IF inteiro = 0 THEN
        texto := 'CERO ' || plural;
    ELSE
        texto := palun.extenso_espanhol_inteiro(inteiro, true);
        IF inteiro % 1000000 = 0 THEN
            texto := texto || ' DE';
        END IF;
        texto := texto || ' ' || CASE WHEN inteiro = 1 THEN singular ELSE plural END;
    END IF;
    IF centavos > 0 THEN
        texto := texto || ' CON ' || pg_catalog.lpad(CAST(centavos AS text), 2, '0') || '/100';
    END IF;
    RETURN pg_catalog.btrim(texto, E' \t\n\r\f\v');
END
$$;

-- PKG_ERRO: the server's error text as the screens show it; the first code past the PL/SQL
-- call-stack lines decides. The name in the detail: inside parentheses (the last part when
-- asked), else quoted, past a "...: " prefix.
CREATE OR REPLACE FUNCTION palun.pkg_erro__nome_no_detalhe(p_detalhe text, p_entre_parenteses boolean, p_so_ultima_parte boolean)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    nome text;
BEGIN
    nome := substring(p_detalhe FROM '\(([^()]+)\)');
    IF nome IS NOT NULL THEN
        nome := pg_catalog.btrim(pg_catalog.replace(nome, '"', ''), E' \t\n\r\f\v');
        IF p_so_ultima_parte THEN
            nome := substring(nome FROM '([^.]*)$');
        END IF;
    END IF;
    nome := COALESCE(nome, '');
    IF p_entre_parenteses THEN
        RETURN nome;
    END IF;
    IF nome = '' THEN
        nome := COALESCE(substring(p_detalhe FROM '"([^"]+)"'), '');
    END IF;
    IF pg_catalog.strpos(nome, ': ') > 0 THEN
        nome := pg_catalog.btrim(substring(nome FROM '.*: (.*)$'), E' \t\n\r\f\v');
    END IF;
    RETURN nome;
END
$$;

CREATE OR REPLACE FUNCTION palun.pkg_erro__com_nome(p_texto text, p_nome text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN COALESCE(p_nome, '') = '' THEN p_texto || '.' ELSE p_texto || ' (' || p_nome || ').' END
$$;

CREATE OR REPLACE FUNCTION palun.pkg_erro__mensagem_erro(p_texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    inicio integer := 1;
    achado integer;
    fim integer;
    codigo integer;
    detalhe text;
    proximo integer;
    nome text;
    m text[];
BEGIN
    IF p_texto IS NULL THEN
        RETURN NULL;
    END IF;
    LOOP
        achado := pg_catalog.regexp_instr(p_texto, 'ORA-[0-9]{5}:?\s*', inicio);
        EXIT WHEN achado = 0;
        fim := pg_catalog.regexp_instr(p_texto, 'ORA-[0-9]{5}:?\s*', inicio, 1, 1);
        inicio := fim;
        codigo := CAST(pg_catalog.substr(p_texto, achado + 4, 5) AS integer);
        CONTINUE WHEN codigo = 6512;
        detalhe := pg_catalog.substr(p_texto, fim);
        proximo := pg_catalog.regexp_instr(detalhe, '\s*ORA-[0-9]{5}');
        IF proximo > 0 THEN
            detalhe := pg_catalog.left(detalhe, proximo - 1);
        END IF;
        detalhe := pg_catalog.regexp_replace(detalhe, '^\s+|\s+$', '', 'g');

        IF codigo BETWEEN 20000 AND 20999 THEN
            RETURN CASE WHEN detalhe = '' THEN p_texto ELSE detalhe END;
        END IF;
        CASE codigo
        WHEN 1 THEN
            RETURN palun.pkg_erro__com_nome('Já existe um registro com esta identificação',
                                            palun.pkg_erro__nome_no_detalhe(detalhe, true, false));
        WHEN 1400, 1407 THEN
            nome := palun.pkg_erro__nome_no_detalhe(detalhe, true, true);
            RETURN CASE WHEN nome = '' THEN 'Um campo obrigatório não foi preenchido.'
                        ELSE 'O campo ' || nome || ' é de preenchimento obrigatório.' END;
        WHEN 2290 THEN
            RETURN palun.pkg_erro__com_nome('O valor informado não atende a uma regra de validação',
                                            palun.pkg_erro__nome_no_detalhe(detalhe, true, false));
        WHEN 2291 THEN
            -- The embedded engine cannot tell a missing parent from existing children.
            IF pg_catalog.strpos(pg_catalog.lower(detalhe), 'child record found') > 0 THEN
                RETURN 'O registro relacionado informado não está cadastrado, ou o registro tem outros '
                       'ligados a ele e não pode ser excluído.';
            END IF;
            RETURN palun.pkg_erro__com_nome('O registro relacionado informado não está cadastrado',
                                            palun.pkg_erro__nome_no_detalhe(detalhe, true, false));
        WHEN 2292 THEN
            RETURN palun.pkg_erro__com_nome('O registro não pode ser excluído porque há outros registros ligados a ele',
                                            palun.pkg_erro__nome_no_detalhe(detalhe, true, false));
        WHEN 12899 THEN
            m := pg_catalog.regexp_match(detalhe, 'column\s+(\S+)\s*\(actual:\s*([0-9]+),\s*maximum:\s*([0-9]+)\)', 'i');
            IF m IS NULL THEN
                RETURN 'O valor informado é maior que o tamanho permitido para o campo.';
            END IF;
            RETURN 'O valor informado para o campo '
                   || substring(pg_catalog.replace(m[1], '"', '') FROM '([^.]*)$')
                   || ' é maior que o permitido (informado: ' || m[2] || ', máximo: ' || m[3] || ').';
        WHEN 1438 THEN RETURN 'O valor numérico informado é maior que o permitido para o campo.';
        WHEN 1722 THEN RETURN 'Número inválido: o valor informado não é um número.';
        WHEN 1403 THEN RETURN 'Nenhum registro encontrado.';
        WHEN 1017 THEN RETURN 'Usuário ou senha inválidos.';
        WHEN 904 THEN
            RETURN palun.pkg_erro__com_nome('O banco de dados não tem um campo que esta tela usa; informe o suporte',
                                            palun.pkg_erro__nome_no_detalhe(detalhe, false, false));
        WHEN 942 THEN
            RETURN palun.pkg_erro__com_nome('O banco de dados não tem uma tabela que esta tela usa; informe o suporte',
                                            palun.pkg_erro__nome_no_detalhe(detalhe, false, false));
        WHEN 900, 907, 911, 933 THEN RETURN 'O comando enviado ao banco de dados é inválido; informe o suporte.';
        WHEN 932 THEN RETURN 'Tipos de dados incompatíveis no comando enviado ao banco de dados; informe o suporte.';
        WHEN 54 THEN RETURN 'O registro está em uso por outra estação. Tente novamente em instantes.';
        WHEN 1031 THEN RETURN 'Usuário sem permissão para esta operação no banco de dados.';
        ELSE RETURN p_texto;
        END CASE;
    END LOOP;
    RETURN p_texto;
END
$$;

CREATE OR REPLACE FUNCTION palun.pkg_erro__mensagem_pkg(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT palun.pkg_erro__mensagem_erro(p_texto)
$$;
