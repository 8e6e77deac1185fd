-- Values and taxes of an invoice item: the pauta value and the ICMS base modes of the item, the
-- DIFAL calculation form of a fiscal classification with an exception to the rules, and the
-- formats of a retained ICMS ST.
ALTER TABLE palun_mat.item_entrada ADD valor_unitario_pauta NUMBER(20,10);
ALTER TABLE palun_mat.item_entrada ADD modalidade_icms NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.item_entrada ADD modalidade_icms_st NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.classificacao_fiscal ADD forma_calculo_difal VARCHAR2(1);
ALTER TABLE palun_fis.classificacao_fiscal ADD possui_excecao_regra_difal NUMBER(1) DEFAULT 0;
-- Formats of a retained ICMS ST; 1 and 2 mean that the retained ST is typed on the item.
CREATE TABLE palun_fis.formato_icms_st_retido (
  codigo    VARCHAR2(2)  NOT NULL,
  descricao VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_formato_icms_st_retido PRIMARY KEY (codigo)
);
INSERT INTO palun_fis.formato_icms_st_retido (codigo, descricao) VALUES ('1', '1 - Retido anteriormente');
INSERT INTO palun_fis.formato_icms_st_retido (codigo, descricao) VALUES ('2', '2 - Apurado no momento da entrada');
INSERT INTO palun_fis.formato_icms_st_retido (codigo, descricao) VALUES ('3', '3 - Sem retenção informada');
CREATE VIEW palun_fis.vw_formato_icms_st_retido AS
  SELECT codigo, descricao FROM palun_fis.formato_icms_st_retido;
-- A company whose ICMS relief asks for a fiscal benefit; the company's switch that ticks the
-- item's "DIF (+)" by itself when a rate difference applies.
ALTER TABLE palun_fis.empresa ADD exige_beneficio_fiscal_icms NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.parametro_materiais ADD marcar_auto_nota_entrada_difal NUMBER(1) DEFAULT 0;
