-- Each own NF-e's code in its key: the eight digits of cNF (positions 36 to 43), which the TX2
-- text writes as cNF and the authority checks against the key.
UPDATE palun_nfe.nota_fiscal SET codigo_chave = SUBSTR(chave_acesso, 36, 8)
WHERE emitente = 1 AND chave_acesso IS NOT NULL AND LENGTH(chave_acesso) = 44;
-- The version of the emitting program every NF-e and NFC-e declares (verProc).
UPDATE palun_ven.parametros SET versao_processo_emissao_nfe = 'Palun 4.0' WHERE versao_processo_emissao_nfe IS NULL;
-- The notes' keys hold the year and month of December 2026; a note whose relative date falls in
-- another month is issued on the first day of the key's month, so that its key and dhEmi agree.
UPDATE palun_nfe.nota_fiscal
SET data_hora_emissao = '20' || SUBSTR(chave_acesso, 3, 2) || '-' || SUBSTR(chave_acesso, 5, 2) || '-01' || SUBSTR(data_hora_emissao, 11)
WHERE emitente = 1 AND chave_acesso IS NOT NULL AND LENGTH(data_hora_emissao) >= 19
  AND SUBSTR(data_hora_emissao, 3, 2) || SUBSTR(data_hora_emissao, 6, 2) <> SUBSTR(chave_acesso, 3, 4);
-- The note registered in EPEC: when and why it went into contingency (dhCont, xJust).
UPDATE palun_nfe.nota_fiscal SET data_hora_contingencia = SUBSTR(data_hora_emissao, 1, 11) || '07:45:00-03:00',
  justificativa_contingencia = 'SEFAZ fora do ar'
WHERE emitente = 1 AND forma_emissao <> 1 AND data_hora_contingencia IS NULL AND data_hora_emissao IS NOT NULL;
-- The shipping note to Campo Grande (MS) is interstate: its items take the interstate CFOP.
UPDATE palun_nfe.item_nota SET cfop = 6101 WHERE id_nota_fiscal = 23202 AND cfop = 5101;
