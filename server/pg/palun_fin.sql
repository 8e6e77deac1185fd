-- PALUN_FIN: the routines the screens call inside statements, as the client's routines answer
-- them on the embedded engine (server/packages). Values in cents, rounded half away from zero;
-- a date counts by its day.

-- The payments of a payable title; up to the day of the date when one is given.
CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__valor_liquidado(chave numeric, data timestamp, indice numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pg_catalog.round((SELECT COALESCE(pg_catalog.sum(p.valor), 0) FROM palun_fin."PAGAMENTO_TITULO" p
                              WHERE p.sequencial_titulo_pagar = chave
                                AND (data IS NULL OR pg_catalog.date_trunc('day', p.data_pagamento) <= pg_catalog.date_trunc('day', data))), 2);
END $$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__valor_pago(chave numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT palun_fin.pkg_titulo_pagar__valor_liquidado(chave, NULL, NULL)
$$;

-- 0 for a settled title, else VALOR - ABATIMENTO - what was paid up to the date; null for no title.
CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__valor_aberto(chave numeric, data timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    t record;
BEGIN
    SELECT x.data_baixa baixa, COALESCE(x.valor, 0) - COALESCE(x.abatimento, 0) - (SELECT COALESCE(pg_catalog.sum(p.valor), 0) FROM palun_fin."PAGAMENTO_TITULO" p
                WHERE p.sequencial_titulo_pagar = x.sequencial_titulo_pagar
                  AND (data IS NULL OR pg_catalog.date_trunc('day', p.data_pagamento) <= pg_catalog.date_trunc('day', data))) aberto
      INTO t FROM palun_fin."TITULO_PAGAR" x WHERE x.sequencial_titulo_pagar = chave;
    IF NOT FOUND THEN RETURN NULL; END IF;
    IF t.baixa IS NOT NULL THEN RETURN 0.00; END IF;
    RETURN pg_catalog.round(t.aberto, 2);
END $$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__valor_aberto(chave numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT palun_fin.pkg_titulo_pagar__valor_aberto(chave, NULL)
$$;

-- The open value with the charges at the date: after the due date MULTA and MORA_DIARIA a day
-- late, up to the discount date less DESCONTO; never below 0.
CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__valor_atualizado(chave numeric, data timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    t record;
    hoje timestamp := pg_catalog.date_trunc('day', COALESCE(data, TIMESTAMP '1899-12-30'));
    v numeric;
BEGIN
    SELECT x.data_baixa baixa, COALESCE(x.valor, 0) - COALESCE(x.abatimento, 0) - (SELECT COALESCE(pg_catalog.sum(p.valor), 0) FROM palun_fin."PAGAMENTO_TITULO" p
                WHERE p.sequencial_titulo_pagar = x.sequencial_titulo_pagar
                  AND (data IS NULL OR pg_catalog.date_trunc('day', p.data_pagamento) <= pg_catalog.date_trunc('day', data))) aberto,
           COALESCE(x.multa, 0) multa, COALESCE(x.mora_diaria, 0) mora, COALESCE(x.desconto, 0) desconto,
           pg_catalog.date_trunc('day', x.data_vencimento) vencimento, pg_catalog.date_trunc('day', x.data_desconto) data_desconto INTO t
      FROM palun_fin."TITULO_PAGAR" x WHERE x.sequencial_titulo_pagar = chave;
    IF NOT FOUND THEN RETURN NULL; END IF;
    IF t.baixa IS NOT NULL THEN RETURN 0.00; END IF;
    v := t.aberto;
    IF hoje > t.vencimento THEN
        v := v + t.multa + t.mora * extract(day FROM hoje OPERATOR(pg_catalog.-) t.vencimento);
    ELSIF hoje <= t.data_desconto THEN
        v := v - t.desconto;
    END IF;
    RETURN greatest(0.00, pg_catalog.round(v, 2));
END $$;

-- 1 when a release of the due date's day was recorded for the user.
CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__liberacaovencimentopagar(empresa numeric, fornecedor numeric,
    numero text, usuario text, data timestamp)
RETURNS integer LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF data IS NULL THEN RETURN 0; END IF;
    RETURN CASE WHEN EXISTS (SELECT 1 FROM palun_fin."LIBERACAO_VENCIMENTO_PAGAR"
                              WHERE codigo_empresa = empresa AND codigo_fornecedor = fornecedor
                                AND numero_titulo = numero AND usuario_liberado = usuario
                                AND pg_catalog.date_trunc('day', data_vencimento) = pg_catalog.date_trunc('day', data)) THEN 1 ELSE 0 END;
END $$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__valorcompensacaoadiantamento(chave numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pg_catalog.round(COALESCE((SELECT pg_catalog.sum(valor) FROM palun_fin."COMPENSACAO_ADIANTAMENTO"
                            WHERE sequencial_titulo_pagar = chave), 0), 2);
END $$;

-- The value of the receivable titles that refund the advance.
CREATE OR REPLACE FUNCTION palun_fin.pkg_adiantamento_fornecedor__valor_ressarcimento(adiantamento numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pg_catalog.round(COALESCE((SELECT pg_catalog.sum(t.valor) FROM palun_fin."ADIANTAMENTO_RESARCIMENTO" r
                             JOIN palun_fin."TITULO_RECEBER" t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
                            WHERE r.id_adiantamento_fornecedor = adiantamento), 0), 2);
END $$;

-- VALOR - ABATIMENTO + VALOR_JUROS of the payable title; null for no title.
CREATE OR REPLACE FUNCTION palun_fin.valor_liquido_pagar(chave numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT pg_catalog.round(COALESCE(valor, 0) - COALESCE(abatimento, 0) + COALESCE(valor_juros, 0), 2)
              FROM palun_fin."TITULO_PAGAR" WHERE sequencial_titulo_pagar = chave LIMIT 1);
END $$;

-- The corporate name of the payable title's client, else of its supplier.
CREATE OR REPLACE FUNCTION palun_fin.descricao_titulo(chave numeric)
RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT CASE WHEN t.codigo_cliente IS NOT NULL THEN c.razao_social ELSE f.razao_social END
              FROM palun_fin."TITULO_PAGAR" t
              LEFT JOIN palun_fin."CLIENTE" c ON c.codigo_cliente = t.codigo_cliente
              LEFT JOIN palun_mat."FORNECEDOR" f ON f.codigo_fornecedor = t.codigo_fornecedor
             WHERE t.sequencial_titulo_pagar = chave LIMIT 1);
END $$;

-- The receipts' texts: a column of the titles of key list 0 whose payee (client, else supplier)
-- is the payee, by key, with a payment on the date's day when a date is given.
CREATE OR REPLACE FUNCTION palun_fin.concatena_titulos_recibo(coluna text, favorecido numeric, data timestamp, separador text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT pg_catalog.string_agg(x.v, separador ORDER BY x.k)
              FROM (SELECT t.sequencial_titulo_pagar k,
                           NULLIF(pg_catalog.btrim(CASE coluna
                               WHEN 'DATA_EMISSAO' THEN pg_catalog.to_char(t.data_emissao, 'DD/MM/YYYY')
                               WHEN 'DATA_VENCIMENTO' THEN pg_catalog.to_char(t.data_vencimento, 'DD/MM/YYYY')
                               WHEN 'NUMERO_TITULO' THEN t.numero_titulo::text
                               ELSE t.observacao::text END, E' \t\n\r\f\v'), '') v
                      FROM palun_fin."TITULO_PAGAR" t
                     WHERE t.sequencial_titulo_pagar IN (SELECT c.numero FROM pg_temp."CLAUSULA_IN" c WHERE c.chave = 0)
                       AND COALESCE(t.codigo_cliente, t.codigo_fornecedor) = favorecido
                       AND (data IS NULL OR EXISTS (SELECT 1 FROM palun_fin."PAGAMENTO_TITULO" p
                                                     WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                                       AND pg_catalog.date_trunc('day', p.data_pagamento) = pg_catalog.date_trunc('day', data)))) x);
END $$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__concatena_numero_titulo(favorecido numeric, data timestamp)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT palun_fin.concatena_titulos_recibo('NUMERO_TITULO', favorecido, data, ', ')
$$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__concatena_data_emissao(favorecido numeric, data timestamp)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT palun_fin.concatena_titulos_recibo('DATA_EMISSAO', favorecido, data, ', ')
$$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__concatena_data_vencimento(favorecido numeric, data timestamp)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT palun_fin.concatena_titulos_recibo('DATA_VENCIMENTO', favorecido, data, ', ')
$$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_pagar__concatena_obs_titulo_recibo(favorecido numeric, data timestamp)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT palun_fin.concatena_titulos_recibo('OBSERVACAO', favorecido, data, ' ')
$$;

-- 0 for a receivable title settled on or before the date (any settled one without a date), else
-- VALOR - ABATIMENTO - VALOR_RECEBIDO; null for no title.
CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_receber__valor_aberto(chave numeric, data timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    t record;
BEGIN
    SELECT data_baixa baixa, COALESCE(valor, 0) - COALESCE(abatimento, 0) - COALESCE(valor_recebido, 0) aberto INTO t
      FROM palun_fin."TITULO_RECEBER" WHERE sequencial_titulo_receber = chave;
    IF NOT FOUND THEN RETURN NULL; END IF;
    IF t.baixa IS NOT NULL AND (data IS NULL OR pg_catalog.date_trunc('day', t.baixa) <= pg_catalog.date_trunc('day', data)) THEN RETURN 0.00; END IF;
    RETURN pg_catalog.round(t.aberto, 2);
END $$;

CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_receber__valor_aberto(chave numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT palun_fin.pkg_titulo_receber__valor_aberto(chave, NULL)
$$;

-- The receivable's open value at the date: after the due date plus VALOR * MULTA / 100 and
-- MORA_DIARIA a day late, up to the discount date less VALOR * DESCONTO / 100; never below 0.
CREATE OR REPLACE FUNCTION palun_fin.pkg_titulo_receber__valor_atualizado(chave numeric, data timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    t record;
    hoje timestamp := pg_catalog.date_trunc('day', COALESCE(data, TIMESTAMP '1899-12-30'));
    v numeric;
BEGIN
    SELECT data_baixa baixa, COALESCE(valor, 0) valor, COALESCE(abatimento, 0) abatimento,
           COALESCE(valor_recebido, 0) recebido, COALESCE(multa, 0) multa, COALESCE(mora_diaria, 0) mora,
           COALESCE(desconto, 0) desconto, pg_catalog.date_trunc('day', data_vencimento) vencimento,
           pg_catalog.date_trunc('day', data_desconto) data_desconto INTO t
      FROM palun_fin."TITULO_RECEBER" WHERE sequencial_titulo_receber = chave;
    IF NOT FOUND THEN RETURN NULL; END IF;
    IF t.baixa IS NOT NULL THEN RETURN 0.00; END IF;
    v := t.valor - t.abatimento - t.recebido;
    IF hoje > t.vencimento THEN
        v := v + t.valor * t.multa / 100 + t.mora * extract(day FROM hoje OPERATOR(pg_catalog.-) t.vencimento);
    ELSIF hoje <= t.data_desconto THEN
        v := v - t.valor * t.desconto / 100;
    END IF;
    RETURN greatest(0.00, pg_catalog.round(v, 2));
END $$;

-- The receivable title's place among its invoice's titles (by due date, then title), three digits
-- at least; "001" for a title of no invoice.
CREATE OR REPLACE FUNCTION palun_fin.parcela(titulo numeric)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    nota numeric;
    r record;
    n integer := 0;
BEGIN
    SELECT pg_catalog.min(sequencial_nota_saida) INTO nota FROM palun_fin."RELACIONAMENTO_TITULO_RECEBER"
     WHERE sequencial_titulo_receber = titulo;
    IF nota IS NULL THEN RETURN '001'; END IF;
    FOR r IN SELECT t.sequencial_titulo_receber k FROM palun_fin."TITULO_RECEBER" t
               JOIN palun_fin."RELACIONAMENTO_TITULO_RECEBER" x ON x.sequencial_titulo_receber = t.sequencial_titulo_receber
              WHERE x.sequencial_nota_saida = nota
              ORDER BY t.data_vencimento, t.sequencial_titulo_receber LOOP
        n := n + 1;
        EXIT WHEN r.k = titulo;
    END LOOP;
    n := greatest(n, 1);
    RETURN CASE WHEN pg_catalog.length(n::text) >= 3 THEN n::text ELSE pg_catalog.lpad(n::text, 3, '0') END;
END $$;

-- The digits of the beneficiary code zero-filled to ten places (longer ones as they are); null
-- for a code without digits.
CREATE OR REPLACE FUNCTION palun_fin.pkg_remessa__formata_codigo_cedente(banco numeric, codigo text)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN d = '' THEN NULL WHEN pg_catalog.length(d) >= 10 THEN d ELSE pg_catalog.lpad(d, 10, '0') END
      FROM (SELECT pg_catalog.regexp_replace(COALESCE(codigo, ''), '[^0-9]', '', 'g') d) x
$$;

-- 0 when the session's user is listed for the occurrence kind, else 1.
CREATE OR REPLACE FUNCTION palun_fin.pkg_ocorrencia_pagar__permissao_usuario(tipo numeric)
RETURNS integer LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN CASE WHEN EXISTS (SELECT 1 FROM palun_fin."OCORRENCIA_PAGAR_BLOQUEIO"
                              WHERE id_ocorrencia_pagar = tipo AND pg_catalog.upper(usuario) = ora_compat.ora_user())
                THEN 0 ELSE 1 END;
END $$;

-- 1 for the national currency, else the latest rate on or before the date's day; null when none.
CREATE OR REPLACE FUNCTION palun_fin.valor_indice(indice numeric, dia timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF indice IS NULL THEN RETURN NULL; END IF;
    IF (SELECT moeda_nacional FROM palun."CONFIG_PALUN" LIMIT 1) = indice THEN RETURN 1.0; END IF;
    RETURN (SELECT v.valor FROM palun_fin."VALOR_INDICE" v
             WHERE v.codigo_indice = indice AND pg_catalog.date_trunc('day', v.data) <= pg_catalog.date_trunc('day', dia)
             ORDER BY pg_catalog.date_trunc('day', v.data) DESC, v.data LIMIT 1);
END $$;

-- The ledger account the commitment posts to for the company: the commitment's own account,
-- else the account numbered as the commitment, of the company or of its head company.
CREATE OR REPLACE FUNCTION palun_fin.procura_conta_empenho(empenho numeric, empresa numeric, objeto_custo numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    conta numeric;
BEGIN
    SELECT cc.conta INTO conta FROM palun_ger."EMPENHO" e
      JOIN palun_fis."CONTA_CONTABIL" cc ON cc.codigo_conta_contabil = e.codigo_conta_contabil
     WHERE e.codigo_empenho = empenho LIMIT 1;
    IF conta IS NOT NULL THEN RETURN conta; END IF;
    RETURN (SELECT pg_catalog.min(cc.conta) FROM palun_fis."CONTA_CONTABIL" cc
             WHERE cc.conta = empenho
               AND (cc.codigo_empresa = empresa OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM palun_fis."FILIAL" f
                                                                              WHERE f.codigo_filial = empresa)));
END $$;
