-- PALUN_MAT: the functions the statements call inside SQL (invoices, items, orders, stock),
-- with the results and refusals of the embedded engine's routines of the same names. Each reads
-- the server's own functions only (search_path pg_catalog), whatever the session's path holds.

-- A value rounded as the client rounds a double: its shortest decimal, then halves away from zero.
CREATE OR REPLACE FUNCTION palun_mat.arredonda_como_cliente(p_valor double precision, p_casas integer) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog AS $$
    SELECT trim_scale(round(CAST(CAST(p_valor AS text) AS numeric), p_casas))
$$;

-- The digits of a text, in order ('' for Null).
CREATE OR REPLACE FUNCTION palun_mat.so_digitos(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT regexp_replace(COALESCE(p_texto, ''), '[^0-9]', '', 'g')
$$;

-- The last n characters of a text, zeros on the left up to n.
CREATE OR REPLACE FUNCTION palun_mat.zeros(p_texto text, p_n integer) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT lpad(right(COALESCE(p_texto, ''), p_n), p_n, '0')
$$;

-- The modulo-11 check digit of an access key: weights 2 to 9 from the right, a remainder of 0 or 1 gives 0.
CREATE OR REPLACE FUNCTION palun_mat.digito_chave(p_chave text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog AS $$
DECLARE
    v_soma integer := 0;
    v_peso integer := 2;
    v_resto integer;
BEGIN
    FOR i IN REVERSE length(p_chave)..1 LOOP
        v_soma := v_soma + CAST(substr(p_chave, i, 1) AS integer) * v_peso;
        v_peso := CASE WHEN v_peso = 9 THEN 2 ELSE v_peso + 1 END;
    END LOOP;
    v_resto := v_soma % 11;
    RETURN CASE WHEN v_resto <= 1 THEN '0' ELSE CAST(11 - v_resto AS text) END;
END $$;

-- A text trimmed of white space at both ends, as the client trims it.
CREATE OR REPLACE FUNCTION palun_mat.aparado(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT btrim(COALESCE(p_texto, ''), E' \t\n\r\f\v')
$$;

-- SITUACAO_FORNECEDOR(supplier): 'B' for a blocked supplier, else its SITUACAO; Null when unknown.
CREATE OR REPLACE FUNCTION palun_mat.situacao_fornecedor(p_fornecedor numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT CASE WHEN COALESCE(f.bloqueado, 0) = 1 THEN 'B' ELSE f.situacao END
      FROM palun_mat."FORNECEDOR" f WHERE f.codigo_fornecedor = p_fornecedor LIMIT 1
$$;

-- CUSTO_MEDIO(material, date, company): the quantity-weighted mean cost over the company's active
-- stock rows (warehouses of no company count for every company); 0 without quantity.
CREATE OR REPLACE FUNCTION palun_mat.custo_medio(p_material numeric, p_data timestamp, p_empresa numeric) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    v_custo numeric;
BEGIN
    SELECT CASE WHEN SUM(e.quantidade) > 0 THEN SUM(e.quantidade * e.custo_medio) / SUM(e.quantidade) ELSE 0 END
      INTO v_custo
      FROM palun_mat."ESTOQUE" e JOIN palun_mat."ALMOXARIFADO" a ON a.codigo_almoxarifado = e.codigo_almoxarifado
     WHERE e.codigo_material = p_material AND COALESCE(a.codigo_empresa, p_empresa) = p_empresa AND COALESCE(e.ativo, 1) = 1;
    RETURN trim_scale(COALESCE(v_custo, 0));
END $$;

-- CALCULA_VALOR_UNITARIO(invoice, material, header discount, products total): the items' value of
-- that material net of their share of the header discount, plus expenses, freight and the
-- retained ST of items without ST of their own; 0 without items.
CREATE OR REPLACE FUNCTION palun_mat.calcula_valor_unitario(p_nota numeric, p_material numeric, p_desconto numeric, p_total numeric)
RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    v_parte double precision := CASE WHEN COALESCE(p_total, 0) > 0
                                   THEN CAST(COALESCE(p_desconto, 0) AS double precision) / CAST(p_total AS double precision) ELSE 0 END;
    v_valor double precision;
BEGIN
    SELECT SUM(CAST(COALESCE(i.valor_mercadoria, 0) AS double precision)
               - CAST(COALESCE(i.valor_mercadoria, 0) AS double precision) * v_parte
               + CAST(COALESCE(i.despesas_acessorias, 0) AS double precision) + CAST(COALESCE(i.valor_frete, 0) AS double precision)
               + CASE WHEN COALESCE(i.valor_icms_st, 0) > 0 THEN 0
                      ELSE CAST(COALESCE(i.valor_icms_st_retido, 0) AS double precision) END)
      INTO v_valor
      FROM palun_mat."ITEM_ENTRADA" i
     WHERE i.sequencial_nota_entrada = p_nota AND i.codigo_material = p_material;
    RETURN CAST(CAST(COALESCE(v_valor, 0) AS text) AS numeric);
END $$;

-- How many stock units one unit holds: 1 for the material's own unit, else its conversion factor;
-- Null for no conversion or an unknown material.
CREATE OR REPLACE FUNCTION palun_mat.fator_conversao(p_material numeric, p_unidade text) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT CASE WHEN upper(m.codigo_unidade_medida) = upper(p_unidade) THEN 1
                ELSE (SELECT c.fator_conversao FROM palun_mat."CONVERSAO_UNIDADE" c
                       WHERE c.codigo_material = m.codigo_material AND upper(c.codigo_unidade_medida) = upper(p_unidade) LIMIT 1) END
      FROM palun_mat."MATERIAL" m WHERE m.codigo_material = p_material LIMIT 1
$$;

-- F_FATOR_CONVERSAO_COMPRA(material, unit): the factor; a unit without conversion is refused.
CREATE OR REPLACE FUNCTION palun_mat.f_fator_conversao_compra(p_material numeric, p_unidade varchar) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    v_fator numeric := palun_mat.fator_conversao(p_material, p_unidade);
BEGIN
    IF v_fator IS NULL THEN
        RAISE EXCEPTION 'ORA-20001: A unidade % não tem conversão cadastrada para o material %.',
            COALESCE(p_unidade, ''), COALESCE(CAST(p_material AS text), '');
    END IF;
    RETURN trim_scale(v_fator);
END $$;

-- PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(material, quantity, unit): the quantity in the
-- material's stock unit; 0 for a Null quantity or unit, an unknown material or unit.
CREATE OR REPLACE FUNCTION palun_mat.pkg_conta_corrente_estoque__quantidade_convertida(p_material numeric, p_quantidade numeric,
                                                                                      p_unidade varchar) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    v_fator numeric;
BEGIN
    IF p_quantidade IS NULL OR p_unidade IS NULL THEN
        RETURN 0;
    END IF;
    v_fator := palun_mat.fator_conversao(p_material, p_unidade);
    IF v_fator IS NULL THEN
        RETURN 0;
    END IF;
    RETURN CAST(CAST(CAST(p_quantidade AS double precision) * CAST(v_fator AS double precision) AS text) AS numeric);
END $$;

-- F_UNIDADE_COMPRA(invoice, material): the unit of an item of that material on the invoice, else
-- the material's own unit; Null for an unknown material.
CREATE OR REPLACE FUNCTION palun_mat.f_unidade_compra(p_nota numeric, p_material numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT COALESCE(
        (SELECT MIN(i.codigo_unidade_medida) FROM palun_mat."ITEM_ENTRADA" i
          WHERE i.sequencial_nota_entrada = p_nota AND i.codigo_material = p_material),
        (SELECT m.codigo_unidade_medida FROM palun_mat."MATERIAL" m WHERE m.codigo_material = p_material LIMIT 1))
$$;

-- GERAR_NUMERO_NFE(company, kind): the next number the company issues of the kind ('DS' returns,
-- 'NEP' producer NF-e, 'NE' the others), on from the highest stored or handed out. Within the
-- client's transaction (which the session marks palun.transacao_cliente) it is recorded in
-- NUMERO_NFE_GERADO, under a lock of the company and kind, so that no two saves take it; outside
-- one it is only proposed. A Null company gets 1 and records nothing.
CREATE OR REPLACE FUNCTION palun_mat.gerar_numero_nfe(p_empresa numeric, p_tipo_nota varchar) RETURNS numeric
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$
DECLARE
    v_tipo text := upper(palun_mat.aparado(p_tipo_nota));
    v_armazenada numeric;
    v_gerada numeric;
    v_numero numeric;
    v_registra boolean;
BEGIN
    IF v_tipo NOT IN ('DS', 'NEP', 'NE') THEN
        RAISE EXCEPTION 'ORA-20001: Tipo de nota inválido: %', v_tipo;
    END IF;
    IF p_empresa IS NULL THEN
        RETURN 1;
    END IF;
    -- The client's transaction: the setting its BEGIN makes for the transaction alone.
    v_registra := COALESCE(current_setting('palun.transacao_cliente', true), '') = '1';
    IF v_registra THEN
        PERFORM pg_advisory_xact_lock(hashtext('palun_mat.gerar_numero_nfe.' || v_tipo), CAST(p_empresa AS integer));
    END IF;
    SELECT MAX(n.nota_entrada) INTO v_armazenada
      FROM palun_mat."NOTA_ENTRADA" n JOIN palun_mat."CATEGORIA_NOTA_ENTRADA" c
        ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
     WHERE c.imprime_nota_devolucao = 1 AND n.codigo_empresa = p_empresa
       AND CASE v_tipo WHEN 'DS' THEN c.devolucao = 1
                     WHEN 'NEP' THEN COALESCE(c.devolucao, 0) <> 1 AND c.nfe_produtor_rural = 1
                     ELSE COALESCE(c.devolucao, 0) <> 1 AND COALESCE(c.nfe_produtor_rural, 0) <> 1 END;
    SELECT MAX(g.nota_entrada) INTO v_gerada
      FROM palun_mat."NUMERO_NFE_GERADO" g WHERE g.codigo_empresa = p_empresa AND g.tipo_nota = v_tipo;
    v_numero := GREATEST(COALESCE(v_armazenada, 0), COALESCE(v_gerada, 0)) + 1;
    IF v_registra THEN
        INSERT INTO palun_mat."NUMERO_NFE_GERADO" (codigo_empresa, tipo_nota, nota_entrada) VALUES (p_empresa, v_tipo, v_numero);
    END IF;
    RETURN trim_scale(v_numero);
END $$;

-- NATUREZA_DEVOLUCAO(invoice): the nature of operation of the invoice's first item that has one.
CREATE OR REPLACE FUNCTION palun_mat.natureza_devolucao(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT i.codigo_natureza_operacao FROM palun_mat."ITEM_ENTRADA" i
     WHERE i.sequencial_nota_entrada = p_nota AND i.codigo_natureza_operacao IS NOT NULL
     ORDER BY i.sequencial_item_entrada LIMIT 1
$$;

-- F_NATUREZA_OPERACAO(invoice): the CFOP of that nature.
CREATE OR REPLACE FUNCTION palun_mat.f_natureza_operacao(p_nota numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT MIN(o.cfop) FROM palun_mat."NATUREZA_OPERACAO" o
     WHERE o.codigo_natureza_operacao = palun_mat.natureza_devolucao(p_nota)
$$;

-- The printed invoice's sums of its items' ICMS base, ICMS and IPI, and their highest ICMS rate.
CREATE OR REPLACE FUNCTION palun_mat.f_base_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT COALESCE(SUM(i.base_calculo_icms), 0) FROM palun_mat."ITEM_ENTRADA" i WHERE i.sequencial_nota_entrada = p_nota
$$;
CREATE OR REPLACE FUNCTION palun_mat.f_valor_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT COALESCE(SUM(i.valor_icms_nfe), 0) FROM palun_mat."ITEM_ENTRADA" i WHERE i.sequencial_nota_entrada = p_nota
$$;
CREATE OR REPLACE FUNCTION palun_mat.f_valor_ipi(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT COALESCE(SUM(i.valor_ipi_nfe), 0) FROM palun_mat."ITEM_ENTRADA" i WHERE i.sequencial_nota_entrada = p_nota
$$;
CREATE OR REPLACE FUNCTION palun_mat.f_aliquota_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT trim_scale(COALESCE(MAX(i.icms), 0)) FROM palun_mat."ITEM_ENTRADA" i WHERE i.sequencial_nota_entrada = p_nota
$$;

-- F_EMPENHO_SOLICITACAO(order number, order year): the order's budget line.
CREATE OR REPLACE FUNCTION palun_mat.f_empenho_solicitacao(p_numero numeric, p_ano numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT MAX(o.codigo_empenho) FROM palun_mat."ORDEM_COMPRA" o WHERE o.numero_ordem_compra = p_numero AND o.ano_ordem_compra = p_ano
$$;

-- TIPO_ALCADA(year, number), SEQUENCIAL_ALCADA(year, number): the order's approval kind and level.
CREATE OR REPLACE FUNCTION palun_mat.tipo_alcada(p_ano numeric, p_numero numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT MAX(o.tipo_alcada) FROM palun_mat."ORDEM_COMPRA" o WHERE o.ano_ordem_compra = p_ano AND o.numero_ordem_compra = p_numero
$$;
CREATE OR REPLACE FUNCTION palun_mat.sequencial_alcada(p_ano numeric, p_numero numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT MAX(o.sequencial_alcada) FROM palun_mat."ORDEM_COMPRA" o WHERE o.ano_ordem_compra = p_ano AND o.numero_ordem_compra = p_numero
$$;

-- PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(invoice): the orders delivered on it,
-- "year/number" (else the order's key), joined by ", "; Null without orders.
CREATE OR REPLACE FUNCTION palun_mat.pkg_ordem_compra_entregue__concatena_ordem_compra(p_nota numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT NULLIF(string_agg(
               CASE WHEN COALESCE(o.ano_ordem_compra, 0) <> 0 AND COALESCE(o.numero_ordem_compra, 0) <> 0
                    THEN CAST(o.ano_ordem_compra AS text) || '/' || CAST(o.numero_ordem_compra AS text)
                    ELSE COALESCE(CAST(o.sequencial_ordem_compra AS text), '') END,
               ', ' ORDER BY o.ano_ordem_compra, o.numero_ordem_compra, o.sequencial_ordem_compra), '')
      FROM palun_mat."ORDEM_COMPRA_ENTREGUE" o WHERE o.sequencial_nota_entrada = p_nota
$$;

-- PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(number, year): the instalments' days joined by "/"
-- and " DIAS" ("30/60/90 DIAS"); Null without payment forms.
CREATE OR REPLACE FUNCTION palun_mat.pkg_ordem_compra__concatena_forma_pagamento(p_numero numeric, p_ano numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT string_agg(COALESCE(CAST(f.dias AS text), ''), '/' ORDER BY f.parcela) || ' DIAS'
      FROM palun_mat."ORDEM_COMPRA_FORMA_PAGAMENTO" f WHERE f.numero_ordem_compra = p_numero AND f.ano_ordem_compra = p_ano
$$;

-- PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(invoice): 1 for a freight category with the supplier's state
-- other than the company's; else 0.
CREATE OR REPLACE FUNCTION palun_mat.pkg_item_entrada__calcula_difal_cte(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT CASE WHEN EXISTS (
        SELECT 1 FROM palun_mat."NOTA_ENTRADA" n
          JOIN palun_mat."CATEGORIA_NOTA_ENTRADA" c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
          JOIN palun_fis."EMPRESA" e ON e.codigo_empresa = n.codigo_empresa
          JOIN palun_mat."FORNECEDOR" f ON f.codigo_fornecedor = n.codigo_fornecedor
         WHERE n.sequencial_nota_entrada = p_nota AND COALESCE(c.frete, 0) = 1 AND e.uf <> f.uf) THEN 1 ELSE 0 END
$$;

-- The DIFAL's calculation form: 'U' (also none) single base, 'D' double base; any other refused.
CREATE OR REPLACE FUNCTION palun_mat.forma_difal(p_forma varchar) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
    v_f text := upper(palun_mat.aparado(p_forma));
BEGIN
    IF v_f IN ('', 'U') THEN
        RETURN 'U';
    ELSIF v_f = 'D' THEN
        RETURN 'D';
    END IF;
    RAISE EXCEPTION 'ORA-20001: Forma de cálculo do DIFAL inválida: %', v_f;
END $$;

-- PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(form, goods, difference, origin rate, internal rate,
-- typed flag, typed base): the typed base when the flag is 1; 'U' the goods value; 'D' the goods
-- less the origin state's ICMS over (1 - internal rate / 100). Rounded to cents.
CREATE OR REPLACE FUNCTION palun_mat.pkg_item_entrada__calcula_base_dif_aliquota(p_forma varchar, p_mercadoria numeric, p_diferenca numeric,
                                                                                p_origem numeric, p_interno numeric, p_informada numeric,
                                                                                p_base numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
    v_f text := palun_mat.forma_difal(p_forma);
    v_vm double precision := COALESCE(p_mercadoria, 0);
    v_o double precision := COALESCE(p_origem, 0);
    v_i double precision := COALESCE(p_interno, 0);
BEGIN
    IF COALESCE(p_informada, 0) = 1 THEN
        RETURN palun_mat.arredonda_como_cliente(COALESCE(p_base, 0), 2);
    END IF;
    IF v_f = 'U' OR v_i >= 100 THEN
        RETURN palun_mat.arredonda_como_cliente(v_vm, 2);
    END IF;
    RETURN palun_mat.arredonda_como_cliente((v_vm - v_vm * v_o / 100) / (1 - v_i / 100), 2);
END $$;

-- PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(form, goods, base, difference, internal rate, origin
-- rate): 'U' base x difference / 100; 'D' base x internal rate / 100 less the goods' origin ICMS;
-- never below 0, rounded to cents.
CREATE OR REPLACE FUNCTION palun_mat.pkg_item_entrada__calcula_valor_dif_aliquota(p_forma varchar, p_mercadoria numeric, p_base numeric,
                                                                                 p_diferenca numeric, p_interno numeric,
                                                                                 p_origem numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
    v_f text := palun_mat.forma_difal(p_forma);
    v_vm double precision := COALESCE(p_mercadoria, 0);
    v_b double precision := COALESCE(p_base, 0);
    v_valor double precision;
BEGIN
    IF v_f = 'U' THEN
        v_valor := v_b * COALESCE(p_diferenca, 0) / 100;
    ELSE
        v_valor := v_b * COALESCE(p_interno, 0) / 100 - v_vm * COALESCE(p_origem, 0) / 100;
    END IF;
    RETURN palun_mat.arredonda_como_cliente(GREATEST(0, v_valor), 2);
END $$;

-- PKG_NOTA_ENTRADA.BUSCA_INSCRICAO(NF-e record): the state registration of the invoice's company.
CREATE OR REPLACE FUNCTION palun_mat.pkg_nota_entrada__busca_inscricao(p_nota_fiscal numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT MAX(e.inscricao_estadual) FROM palun_mat."NOTA_ENTRADA" n
      JOIN palun_fis."EMPRESA" e ON e.codigo_empresa = n.codigo_empresa WHERE n.id_nota_fiscal = p_nota_fiscal
$$;

-- PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO: what the session set with SET_NOTA_SUPRIMENTO (Null if nothing).
CREATE OR REPLACE FUNCTION palun_mat.pkg_nota_entrada__get_nota_suprimento() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT CAST(NULLIF(current_setting('palun.palun_mat__pkg_nota_entrada__nota_suprimento', true), '') AS numeric)
$$;

-- PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(invoice): 1 when it refers to other invoices, else 2
-- when an order delivered with it has a material of a group, else 0.
CREATE OR REPLACE FUNCTION palun_mat.pkg_nota_entrada__verificanotareferenciada(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT CASE
        WHEN EXISTS (SELECT 1 FROM palun_mat."NOTA_ENTRADA_DOCUMENTOS" d
                      WHERE d.sequencial_nota_entrada = p_nota AND d.nota_entrada_relacionada IS NOT NULL) THEN 1
        WHEN EXISTS (SELECT 1 FROM palun_mat."ORDEM_COMPRA_ENTREGUE" e
                       JOIN palun_mat."ITEM_COMPRA" i ON i.sequencial_ordem_compra = e.sequencial_ordem_compra
                       JOIN palun_mat."MATERIAL" m ON m.codigo_material = i.codigo_material
                      WHERE e.sequencial_nota_entrada = p_nota AND m.codigo_grupo IS NOT NULL) THEN 2
        ELSE 0 END
$$;

-- CHAVE_ACESSO_NFE(sequential, kind): the 44-digit access key of an entry note ('E', 'EG') or an
-- exit note ('S'): state, year and month of issue, issuer's CNPJ, model (55 unless the entry
-- category's), series, number, emission 1, the sequential as code (another when it is the note's
-- number or a sequence the authority refuses), check digit; Null when unknown.
CREATE OR REPLACE FUNCTION palun_mat.chave_acesso_nfe(p_sequencial numeric, p_tipo varchar) RETURNS varchar
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    v_uf text;
    v_emissao timestamp;
    v_cnpj text;
    v_modelo text;
    v_serie text;
    v_numero numeric;
    v_chave text;
    v_codigo numeric;
BEGIN
    IF upper(palun_mat.aparado(p_tipo)) = 'S' THEN
        SELECT e.uf, n.data_emissao, e.cgc, '55', n.serie, n.nota_saida INTO v_uf, v_emissao, v_cnpj, v_modelo, v_serie, v_numero
          FROM palun_mat."NOTA_SAIDA" n JOIN palun_fis."EMPRESA" e ON e.codigo_empresa = n.codigo_empresa
         WHERE n.sequencial_nota_saida = p_sequencial LIMIT 1;
    ELSE
        SELECT e.uf, n.data_emissao, e.cgc, COALESCE(m.codigo, '55'), n.serie, n.nota_entrada
          INTO v_uf, v_emissao, v_cnpj, v_modelo, v_serie, v_numero
          FROM palun_mat."NOTA_ENTRADA" n JOIN palun_fis."EMPRESA" e ON e.codigo_empresa = n.codigo_empresa
          LEFT JOIN palun_mat."CATEGORIA_NOTA_ENTRADA" c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
          LEFT JOIN palun_fis."MODELO_DOCUMENTO_EFD" m ON m.id_modelo_documento_efd = c.id_modelo_documento_efd
         WHERE n.sequencial_nota_entrada = p_sequencial LIMIT 1;
    END IF;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    IF v_numero IS NULL THEN
        RAISE EXCEPTION 'ORA-00600: '''' não é um valor numérico válido';  -- the client's refusal of a note without number
    END IF;
    v_modelo := palun_mat.so_digitos(v_modelo);
    IF length(v_modelo) <> 2 THEN
        v_modelo := '55';
    END IF;
    v_serie := palun_mat.so_digitos(v_serie);
    IF v_serie = '' THEN
        v_serie := '1';
    END IF;
    v_chave := palun_mat.zeros(COALESCE(CAST(palun.codigo_uf_ibge(v_uf) AS text), '0'), 2)
          || COALESCE(to_char(v_emissao, 'YYMM'), '9912')  -- no date: the client's day zero, 30/12/1899
          || palun_mat.zeros(palun_mat.so_digitos(v_cnpj), 14) || v_modelo || palun_mat.zeros(v_serie, 3)
          || palun_mat.zeros(CAST(round(v_numero) AS text), 9) || '1';
    v_codigo := mod(round(p_sequencial), 100000000);
    WHILE v_codigo = round(v_numero) OR palun_mat.zeros(CAST(v_codigo AS text), 8) ~ '^([0-9])\1{7}$'
          OR palun_mat.zeros(CAST(v_codigo AS text), 8) IN ('12345678', '23456789', '34567890', '45678901', '56789012',
                                                           '67890123', '78901234', '89012345', '90123456', '01234567') LOOP
        v_codigo := mod(v_codigo * 7 + 13579, 100000000);
    END LOOP;
    v_chave := v_chave || palun_mat.zeros(CAST(v_codigo AS text), 8);
    RETURN v_chave || palun_mat.digito_chave(v_chave);
END $$;

-- CONCATENA_CFOP_ENTRADA(invoice): the distinct operation names of its items, in item order, by "/".
CREATE OR REPLACE FUNCTION palun_mat.concatena_cfop_entrada(p_nota numeric) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT string_agg(x.nome, '/' ORDER BY x.primeiro)
      FROM (SELECT palun_mat.aparado(COALESCE(o.nome, o.descricao)) nome, MIN(i.sequencial_item_entrada) primeiro
              FROM palun_mat."ITEM_ENTRADA" i
              JOIN palun_mat."NATUREZA_OPERACAO" o ON o.codigo_natureza_operacao = i.codigo_natureza_operacao
             WHERE i.sequencial_nota_entrada = p_nota
             GROUP BY 1) x
     WHERE x.nome <> ''
$$;
