-- The billing dates a company opens and closes, which outgoing invoice used how many units of a
-- purchase item with retained ICMS-ST, and the slaughter inspection tally of the cattle batches.

-- 'P' not opened yet, 'F' closed; any other value open.
CREATE TABLE palun_fis.controle_data_faturamento (
  codigo_empresa    NUMBER(5)   NOT NULL,
  data_faturamento  DATE        NOT NULL,
  situacao          VARCHAR2(1),
  CONSTRAINT pk_controle_data_faturamento PRIMARY KEY (codigo_empresa, data_faturamento)
);

CREATE SEQUENCE palun_ven.sq_controle_icmsst_retido START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.controle_icmsst_retido (
  id_controle_icmsst_retido  NUMBER(10)    NOT NULL,
  sequencial_nota_entrada    NUMBER(10)    NOT NULL,
  codigo_material            NUMBER(10)    NOT NULL,
  sequencial_nota_saida      NUMBER(10)    NOT NULL,
  unidades_utilizadas        NUMBER(15,4)  DEFAULT 0,
  unidades_disponiveis       NUMBER(15,4),
  CONSTRAINT pk_controle_icmsst_retido PRIMARY KEY (id_controle_icmsst_retido)
);
CREATE INDEX palun_ven.ix_controle_icmsst_saida ON palun_ven.controle_icmsst_retido (sequencial_nota_saida);
CREATE INDEX palun_ven.ix_controle_icmsst_entrada ON palun_ven.controle_icmsst_retido (sequencial_nota_entrada, codigo_material);

-- The batches of a settlement, the slaughter batches by day, and the inspection tally of a
-- slaughter day with its batches ('A' open; closed once it has a closing date and another situation).
CREATE TABLE palun_pec.lote_abate (
  id_lote_abate  NUMBER(10)  NOT NULL,
  data           DATE        NOT NULL,
  CONSTRAINT pk_lote_abate PRIMARY KEY (id_lote_abate)
);
CREATE TABLE palun_pec.acerto_lote (
  id_acerto      NUMBER(10)  NOT NULL,
  id_lote_abate  NUMBER(10)  NOT NULL,
  CONSTRAINT pk_acerto_lote PRIMARY KEY (id_acerto, id_lote_abate)
);
CREATE TABLE palun_pcp.sigsif_apuracao_abate (
  id_sigsif_apuracao_abate  NUMBER(10)   NOT NULL,
  data_abate                DATE         NOT NULL,
  fechamento_data           DATE,
  situacao                  VARCHAR2(1)  DEFAULT 'A',
  CONSTRAINT pk_sigsif_apuracao_abate PRIMARY KEY (id_sigsif_apuracao_abate)
);
CREATE TABLE palun_pcp.sigsif_apuracao_abate_lote (
  id_sigsif_apuracao_abate  NUMBER(10)  NOT NULL,
  id_lote_abate             NUMBER(10)  NOT NULL,
  CONSTRAINT pk_sigsif_apuracao_abate_lote PRIMARY KEY (id_sigsif_apuracao_abate, id_lote_abate)
);
