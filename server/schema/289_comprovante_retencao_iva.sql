-- The VAT withholding receipts of the companies abroad: one row per withheld title, the rows of a
-- receipt sharing its relation id; the company's stamp and rate printed on them; the currency's
-- names for the amount in Spanish words.
CREATE TABLE palun_fis.parametro_retencao_iva (
  codigo_empresa       NUMBER(5)     NOT NULL,
  numero_timbrado      VARCHAR2(20),
  data_inicio_vigencia DATE,
  data_fim_vigencia    DATE,
  estabelecimento      VARCHAR2(3),
  ponto_expedicao      VARCHAR2(3),
  percentual_retencao  NUMBER(7,4),
  CONSTRAINT pk_parametro_retencao_iva PRIMARY KEY (codigo_empresa)
);
CREATE SEQUENCE palun_fis.sq_comprovante_retencao_iva START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.comprovante_retencao_iva (
  id_comprovante_retencao_iva    NUMBER(10)   NOT NULL,
  id_relacionamento_retencao_iva NUMBER(10)   NOT NULL,
  codigo_empresa                 NUMBER(5)    NOT NULL,
  codigo_fornecedor              NUMBER(10)   NOT NULL,
  sequencial_titulo_pagar        NUMBER(10),
  numero_comprovante             VARCHAR2(20),
  data_emissao                   DATE,
  codigo_indice                  NUMBER(5)    DEFAULT 1,
  valor_base                     NUMBER(15,2),
  valor_iva                      NUMBER(15,2),
  percentual_retencao            NUMBER(7,4),
  valor_retido                   NUMBER(15,2),
  CONSTRAINT pk_comprovante_retencao_iva PRIMARY KEY (id_comprovante_retencao_iva)
);
CREATE INDEX palun_fis.ix_comprovante_retencao_rel ON palun_fis.comprovante_retencao_iva (id_relacionamento_retencao_iva);
ALTER TABLE palun_fin.indice ADD moeda_singular_espanhol VARCHAR2(40);
ALTER TABLE palun_fin.indice ADD moeda_plural_espanhol VARCHAR2(40);
UPDATE palun_fin.indice SET moeda_singular_espanhol = 'REAL', moeda_plural_espanhol = 'REALES' WHERE codigo_indice = 1;
UPDATE palun_fin.indice SET moeda_singular_espanhol = 'DÓLAR AMERICANO', moeda_plural_espanhol = 'DÓLARES AMERICANOS' WHERE codigo_indice = 2;
