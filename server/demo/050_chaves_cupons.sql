-- The coupons' keys carry the year and month of their emission (the authority checks the key
-- against dhEmi): the demo's coupons are issued on the day the demo is created, so their keys take
-- that month and their check digit anew: 11 less the remainder by 11 of the first 43 digits
-- weighted 2 to 9 from the right, 0 in place of 10 or 11.
UPDATE palun_pdv.cupom SET chave_acesso = SUBSTR(chave_acesso, 1, 2) || TO_CHAR(data_emissao, 'YYMM') || SUBSTR(chave_acesso, 7, 37)
WHERE LENGTH(chave_acesso) = 44 AND SUBSTR(chave_acesso, 21, 2) IN ('55', '65') AND data_emissao IS NOT NULL
  AND SUBSTR(chave_acesso, 3, 4) <> TO_CHAR(data_emissao, 'YYMM');
UPDATE palun_pdv.cupom SET chave_acesso = chave_acesso || TO_CHAR(MOD(MOD(11 - MOD(
  TO_NUMBER(SUBSTR(chave_acesso, 1, 1)) * 4 + TO_NUMBER(SUBSTR(chave_acesso, 2, 1)) * 3 +
  TO_NUMBER(SUBSTR(chave_acesso, 3, 1)) * 2 + TO_NUMBER(SUBSTR(chave_acesso, 4, 1)) * 9 +
  TO_NUMBER(SUBSTR(chave_acesso, 5, 1)) * 8 + TO_NUMBER(SUBSTR(chave_acesso, 6, 1)) * 7 +
  TO_NUMBER(SUBSTR(chave_acesso, 7, 1)) * 6 + TO_NUMBER(SUBSTR(chave_acesso, 8, 1)) * 5 +
  TO_NUMBER(SUBSTR(chave_acesso, 9, 1)) * 4 + TO_NUMBER(SUBSTR(chave_acesso, 10, 1)) * 3 +
  TO_NUMBER(SUBSTR(chave_acesso, 11, 1)) * 2 + TO_NUMBER(SUBSTR(chave_acesso, 12, 1)) * 9 +
  TO_NUMBER(SUBSTR(chave_acesso, 13, 1)) * 8 + TO_NUMBER(SUBSTR(chave_acesso, 14, 1)) * 7 +
  TO_NUMBER(SUBSTR(chave_acesso, 15, 1)) * 6 + TO_NUMBER(SUBSTR(chave_acesso, 16, 1)) * 5 +
  TO_NUMBER(SUBSTR(chave_acesso, 17, 1)) * 4 + TO_NUMBER(SUBSTR(chave_acesso, 18, 1)) * 3 +
  TO_NUMBER(SUBSTR(chave_acesso, 19, 1)) * 2 + TO_NUMBER(SUBSTR(chave_acesso, 20, 1)) * 9 +
  TO_NUMBER(SUBSTR(chave_acesso, 21, 1)) * 8 + TO_NUMBER(SUBSTR(chave_acesso, 22, 1)) * 7 +
  TO_NUMBER(SUBSTR(chave_acesso, 23, 1)) * 6 + TO_NUMBER(SUBSTR(chave_acesso, 24, 1)) * 5 +
  TO_NUMBER(SUBSTR(chave_acesso, 25, 1)) * 4 + TO_NUMBER(SUBSTR(chave_acesso, 26, 1)) * 3 +
  TO_NUMBER(SUBSTR(chave_acesso, 27, 1)) * 2 + TO_NUMBER(SUBSTR(chave_acesso, 28, 1)) * 9 +
  TO_NUMBER(SUBSTR(chave_acesso, 29, 1)) * 8 + TO_NUMBER(SUBSTR(chave_acesso, 30, 1)) * 7 +
  TO_NUMBER(SUBSTR(chave_acesso, 31, 1)) * 6 + TO_NUMBER(SUBSTR(chave_acesso, 32, 1)) * 5 +
  TO_NUMBER(SUBSTR(chave_acesso, 33, 1)) * 4 + TO_NUMBER(SUBSTR(chave_acesso, 34, 1)) * 3 +
  TO_NUMBER(SUBSTR(chave_acesso, 35, 1)) * 2 + TO_NUMBER(SUBSTR(chave_acesso, 36, 1)) * 9 +
  TO_NUMBER(SUBSTR(chave_acesso, 37, 1)) * 8 + TO_NUMBER(SUBSTR(chave_acesso, 38, 1)) * 7 +
  TO_NUMBER(SUBSTR(chave_acesso, 39, 1)) * 6 + TO_NUMBER(SUBSTR(chave_acesso, 40, 1)) * 5 +
  TO_NUMBER(SUBSTR(chave_acesso, 41, 1)) * 4 + TO_NUMBER(SUBSTR(chave_acesso, 42, 1)) * 3 +
  TO_NUMBER(SUBSTR(chave_acesso, 43, 1)) * 2, 11), 11), 10))
WHERE LENGTH(chave_acesso) = 43;
