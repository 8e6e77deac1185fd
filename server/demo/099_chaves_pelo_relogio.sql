-- The own documents' keys follow the day the demo is made: each NF-e and CT-e keeps its day of
-- issue (relative to that day), its key takes that day's year and month with its check digit
-- anew, and every copy of the key follows (the manifests' and the exit notes' documents, the
-- CT-e's XML). The last of the demo's scripts, so every own document it adds is here.

-- What the demo dates today was issued the day before: at 08:00 in Brazil today is still to come
-- for most of the day's first hours (and all of them while Brazil's date is yesterday's), and the
-- authority refuses an emission after its receipt.
UPDATE palun_nfe.nota_fiscal SET data_emissao = data_emissao - 1
WHERE emitente = 1 AND chave_acesso IS NOT NULL AND data_emissao >= TRUNC(SYSDATE);
-- Their exit notes and the titles dated by them follow.
UPDATE palun_mat.nota_saida ns SET data_emissao = (SELECT nf.data_emissao FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = ns.id_nota_fiscal)
WHERE ns.data_emissao >= TRUNC(SYSDATE)
  AND EXISTS (SELECT 1 FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = ns.id_nota_fiscal AND nf.emitente = 1
                 AND nf.chave_acesso IS NOT NULL AND nf.data_emissao < ns.data_emissao);
UPDATE palun_fin.titulo_receber t SET data_emissao = data_emissao - 1
WHERE t.data_emissao >= TRUNC(SYSDATE)
  AND EXISTS (SELECT 1 FROM palun_fin.relacionamento_titulo_receber r JOIN palun_mat.nota_saida ns ON ns.sequencial_nota_saida = r.sequencial_nota_saida
               JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal
               WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber AND nf.emitente = 1 AND nf.chave_acesso IS NOT NULL
                 AND ns.data_emissao = t.data_emissao - 1);
UPDATE palun_pdv.cupom SET data_emissao = data_emissao - 1, criacao_data = criacao_data - 1,
  data_autorizacao = data_autorizacao - 1
WHERE LENGTH(chave_acesso) = 44 AND SUBSTR(chave_acesso, 21, 2) IN ('55', '65') AND data_emissao >= TRUNC(SYSDATE);
UPDATE palun_pdv.cupom SET chave_acesso = SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37) ||
  PALUN_MAT.DIGITO_CHAVE(SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37))
WHERE LENGTH(chave_acesso) = 44 AND SUBSTR(chave_acesso, 21, 2) IN ('55', '65') AND data_emissao IS NOT NULL
  AND SUBSTR(chave_acesso, 3, 4) <> TO_CHAR(data_emissao, 'YYMM');

-- Each own note issued on its own day again (and, in contingency, in contingency that morning).
UPDATE palun_nfe.nota_fiscal SET data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || SUBSTR(data_hora_emissao, 11)
WHERE emitente = 1 AND chave_acesso IS NOT NULL AND data_emissao IS NOT NULL AND LENGTH(data_hora_emissao) >= 19
  AND SUBSTR(data_hora_emissao, 1, 10) <> TO_CHAR(data_emissao, 'YYYY-MM-DD');
UPDATE palun_nfe.nota_fiscal SET data_hora_contingencia = SUBSTR(data_hora_emissao, 1, 11) || SUBSTR(data_hora_contingencia, 12)
WHERE emitente = 1 AND forma_emissao <> 1 AND LENGTH(data_hora_contingencia) >= 19 AND LENGTH(data_hora_emissao) >= 19;

-- The copies first, while they still match their note's key.
UPDATE palun_fis.mdfe_documento d SET chave_acesso = (
  SELECT SUBSTR(nf.chave_acesso, 1, 2) || TO_CHAR(nf.data_emissao, 'YYMM') || SUBSTR(nf.chave_acesso, 7, 37) ||
         PALUN_MAT.DIGITO_CHAVE(SUBSTR(nf.chave_acesso, 1, 2) || TO_CHAR(nf.data_emissao, 'YYMM') || SUBSTR(nf.chave_acesso, 7, 37))
    FROM palun_nfe.nota_fiscal nf WHERE nf.emitente = 1 AND nf.chave_acesso = d.chave_acesso AND nf.data_emissao IS NOT NULL)
WHERE EXISTS (SELECT 1 FROM palun_nfe.nota_fiscal nf WHERE nf.emitente = 1 AND nf.chave_acesso = d.chave_acesso AND nf.data_emissao IS NOT NULL);
UPDATE palun_mat.nota_saida_documentos d SET chave_acesso = (
  SELECT SUBSTR(nf.chave_acesso, 1, 2) || TO_CHAR(nf.data_emissao, 'YYMM') || SUBSTR(nf.chave_acesso, 7, 37) ||
         PALUN_MAT.DIGITO_CHAVE(SUBSTR(nf.chave_acesso, 1, 2) || TO_CHAR(nf.data_emissao, 'YYMM') || SUBSTR(nf.chave_acesso, 7, 37))
    FROM palun_nfe.nota_fiscal nf WHERE nf.emitente = 1 AND nf.chave_acesso = d.chave_acesso AND nf.data_emissao IS NOT NULL)
WHERE EXISTS (SELECT 1 FROM palun_nfe.nota_fiscal nf WHERE nf.emitente = 1 AND nf.chave_acesso = d.chave_acesso AND nf.data_emissao IS NOT NULL);
UPDATE palun_fis.cte SET arquivo_cte = REPLACE(arquivo_cte, chave_acesso,
  SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37) ||
  PALUN_MAT.DIGITO_CHAVE(SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37)))
WHERE LENGTH(chave_acesso) = 44 AND data_emissao IS NOT NULL AND arquivo_cte IS NOT NULL
  AND SUBSTR(chave_acesso, 7, 14) IN (SELECT cgc FROM palun_fis.empresa);

-- The keys themselves, and each note's code from its key.
UPDATE palun_nfe.nota_fiscal SET chave_acesso = SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37) ||
  PALUN_MAT.DIGITO_CHAVE(SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37))
WHERE emitente = 1 AND LENGTH(chave_acesso) = 44 AND data_emissao IS NOT NULL;
UPDATE palun_nfe.nota_fiscal SET codigo_chave = SUBSTR(chave_acesso, 36, 8)
WHERE emitente = 1 AND chave_acesso IS NOT NULL AND LENGTH(chave_acesso) = 44;
UPDATE palun_fis.cte SET chave_acesso = SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37) ||
  PALUN_MAT.DIGITO_CHAVE(SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37))
WHERE LENGTH(chave_acesso) = 44 AND data_emissao IS NOT NULL AND SUBSTR(chave_acesso, 7, 14) IN (SELECT cgc FROM palun_fis.empresa);
UPDATE palun_fis.cte SET chave_acesso_dv = TO_NUMBER(SUBSTR(chave_acesso, 44, 1))
WHERE LENGTH(chave_acesso) = 44 AND chave_acesso_dv IS NOT NULL;
