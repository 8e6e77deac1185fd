-- What a supplier's NF-e that the demo has never seen needs on its way in, once its emitter is
-- registered (scripts/fornecedor-nfe.sh): every state of the federation, the import CFOP, an ICMS
-- entry rule from every state (and from abroad) into the companies' states for the purchase
-- categories, the units that mean one piece, and a purchase category whose invoices print.

-- The states the register still lacked, with their fiscal-authority codes: a supplier of any state
-- passes the save's check of its state.
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AC', 'Acre', 12);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AL', 'Alagoas', 27);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AM', 'Amazonas', 13);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('AP', 'Amapá', 16);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('BA', 'Bahia', 29);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('CE', 'Ceará', 23);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('DF', 'Distrito Federal', 53);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('ES', 'Espírito Santo', 32);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('MA', 'Maranhão', 21);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PA', 'Pará', 15);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PB', 'Paraíba', 25);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PE', 'Pernambuco', 26);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PI', 'Piauí', 22);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RN', 'Rio Grande do Norte', 24);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RO', 'Rondônia', 11);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RR', 'Roraima', 14);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('SE', 'Sergipe', 28);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('TO', 'Tocantins', 17);

-- Purchases from abroad: the import CFOP ("EI") with the credit types and bases of the purchases
-- for industrialisation.
INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, cfop, operacao)
VALUES ('EI', 3101, 'Compra para industrialização do exterior', 'Compra para industrialização do exterior', '3101', 'E');
INSERT INTO palun_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito) VALUES (3101, 0);
INSERT INTO palun_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito) VALUES (3101, 101);
INSERT INTO palun_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito) VALUES (3101, 0);
INSERT INTO palun_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito) VALUES (3101, 2);

-- One ICMS rule for each purchase category (not freight, returns or services), each state of
-- origin ("EX" abroad) and each state of the companies, where the demo has none yet: the company's
-- own state 1101 at its internal rate, another state 2101 at the interstate rate (7 % from the
-- South and Southeast but Espírito Santo into the Centre-West, North and Northeast, else 12 %), abroad
-- 3101 at the internal rate.
INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, uf_origem, uf_destino,
  codigo_natureza_operacao, codigo_situacao_tributaria, aliquota, credita_icms, usuario_criacao, data_criacao)
SELECT 750000 + c.sequencial_categoria_entrada * 1000 + o.n * 10 + d.n, c.sequencial_categoria_entrada, o.uf, d.uf,
       CASE WHEN o.uf = d.uf THEN 1101 WHEN o.uf = 'EX' THEN 3101 ELSE 2101 END, '000',
       CASE WHEN o.uf = d.uf OR o.uf = 'EX' THEN d.interna
            WHEN o.sul_sudeste = 1 AND d.sul_sudeste = 0 THEN 7 ELSE 12 END,
       1, 'PALUN', TO_DATE('02/01/2026', 'DD/MM/YYYY')
  FROM palun_mat.categoria_nota_entrada c,
       (SELECT 1 n, 'AC' uf, 0 sul_sudeste FROM dual UNION ALL SELECT 2, 'AL', 0 FROM dual UNION ALL
        SELECT 3, 'AM', 0 FROM dual UNION ALL SELECT 4, 'AP', 0 FROM dual UNION ALL SELECT 5, 'BA', 0 FROM dual UNION ALL
        SELECT 6, 'CE', 0 FROM dual UNION ALL SELECT 7, 'DF', 0 FROM dual UNION ALL SELECT 8, 'ES', 0 FROM dual UNION ALL
        SELECT 9, 'GO', 0 FROM dual UNION ALL SELECT 10, 'MA', 0 FROM dual UNION ALL SELECT 11, 'MG', 1 FROM dual UNION ALL
        SELECT 12, 'MS', 0 FROM dual UNION ALL SELECT 13, 'MT', 0 FROM dual UNION ALL SELECT 14, 'PA', 0 FROM dual UNION ALL
        SELECT 15, 'PB', 0 FROM dual UNION ALL SELECT 16, 'PE', 0 FROM dual UNION ALL SELECT 17, 'PI', 0 FROM dual UNION ALL
        SELECT 18, 'PR', 1 FROM dual UNION ALL SELECT 19, 'RJ', 1 FROM dual UNION ALL SELECT 20, 'RN', 0 FROM dual UNION ALL
        SELECT 21, 'RO', 0 FROM dual UNION ALL SELECT 22, 'RR', 0 FROM dual UNION ALL SELECT 23, 'RS', 1 FROM dual UNION ALL
        SELECT 24, 'SC', 1 FROM dual UNION ALL SELECT 25, 'SE', 0 FROM dual UNION ALL SELECT 26, 'SP', 1 FROM dual UNION ALL
        SELECT 27, 'TO', 0 FROM dual UNION ALL SELECT 28, 'EX', 0 FROM dual) o,
       (SELECT 1 n, 'SP' uf, 1 sul_sudeste, 18 interna FROM dual UNION ALL SELECT 2, 'MS', 0, 17 FROM dual) d
 WHERE c.ativa = 1 AND NVL(c.frete, 0) = 0 AND NVL(c.devolucao, 0) = 0 AND NVL(c.servicos, 0) = 0
   AND NOT EXISTS (SELECT 1 FROM palun_fis.parametro_imp_ent_icms r WHERE r.sequencial_categoria_entrada = c.sequencial_categoria_entrada
                      AND r.uf_origem = o.uf AND r.uf_destino = d.uf);

-- The units in which suppliers count pieces, each worth one of the materials counted in units;
-- boxes and packs keep the factor the import asks for.
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('UND', 'Unidade');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('UNID', 'Unidade');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('PC', 'Peça');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('PÇ', 'Peça');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('PCA', 'Peça');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('PÇA', 'Peça');
INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao)
SELECT m.codigo_material, u.codigo_unidade_medida, 1
  FROM palun_mat.material m, palun_mat.unidade_medida u
 WHERE m.codigo_unidade_medida = 'UN' AND u.codigo_unidade_medida IN ('UN', 'UND', 'UNID', 'PC', 'PÇ', 'PCA', 'PÇA')
   AND NOT EXISTS (SELECT 1 FROM palun_mat.conversao_unidade c WHERE c.codigo_material = m.codigo_material
                      AND UPPER(c.codigo_unidade_medida) = u.codigo_unidade_medida);

-- The chemical inputs' invoices print from the list.
UPDATE palun_mat.categoria_nota_entrada SET imprime_nota = 1 WHERE sequencial_categoria_entrada = 8;
