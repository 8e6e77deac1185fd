-- PALUN_VEN: what the other packages read of an entity, a product's quantity in its material's
-- stock unit and the amount the card checkout pre-authorises for an order.

-- The entity's phone as registered; Null without entity or phone.
CREATE OR REPLACE FUNCTION palun_ven.pkg_entidade__telefone_entidade(p_entidade numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT e.fone FROM palun_ven."ENTIDADE" e
     WHERE e.id_entidade = p_entidade AND pg_catalog.btrim(e.fone, E' \t\n\r\f\v') <> ''
$$;

-- The quantity of a product in its material's stock unit: as it is when the product is sold in
-- that unit; times the product's box quantity when it has one; otherwise by the material's
-- conversion factor of the product's unit (the first, should two units differ only in letter case).
-- An unknown product or unit, or a Null quantity, gives 0.
CREATE OR REPLACE FUNCTION palun_ven.pkg_conta_corrente_produto__quantidade_convertida(p_produto numeric, p_quantidade numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_quantidade IS NULL THEN 0 ELSE COALESCE(p_quantidade * (
        SELECT CASE WHEN pg_catalog.upper(p.codigo_unidade_medida) = pg_catalog.upper(m.codigo_unidade_medida) THEN 1
                    WHEN COALESCE(p.quantidade_caixa, 0) > 0 THEN p.quantidade_caixa
                    ELSE (SELECT c.fator_conversao FROM palun_mat."CONVERSAO_UNIDADE" c
                           WHERE c.codigo_material = m.codigo_material
                             AND pg_catalog.upper(c.codigo_unidade_medida) = pg_catalog.upper(p.codigo_unidade_medida)
                           LIMIT 1)
               END
          FROM palun_ven."PRODUTO" p, palun_mat."MATERIAL" m
         WHERE p.sequencial_produto = p_produto AND m.codigo_material = p.codigo_material), 0) END
$$;

-- The amount to pre-authorise: the order's value (its items' quantity x unit value, each rounded
-- to cents) x (1 + the order's surcharge / 100), rounded to cents; Null for an unknown order.
CREATE OR REPLACE FUNCTION palun_ven.pkg_pedido__busca_valor_pre_autorizacao(p_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT pg_catalog.round((SELECT COALESCE(SUM(pg_catalog.round(COALESCE(i.quantidade, 0) * COALESCE(i.valor_unitario, 0), 2)), 0)
                               FROM palun_ven."ITEM_PEDIDO" i WHERE i.sequencial_pedido = p.sequencial_pedido)
                            * (1 + COALESCE(p.perc_acresc_pre_autorizado, 0) / 100), 2)
      FROM palun_ven."PEDIDO" p WHERE p.sequencial_pedido = p_pedido
$$;
