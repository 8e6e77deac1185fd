-- The coupons issued as CF-e through the SAT device beside a point of sale: the terminal's SAT
-- address, series, version, signature and print form, the field delimiter of the SAT service's
-- replies, the software house's CNPJ and the document model of the company's SAT coupons.
ALTER TABLE palun_pdv.pdv ADD sat_porta VARCHAR2(10);
ALTER TABLE palun_pdv.pdv ADD sat_ip VARCHAR2(100);
ALTER TABLE palun_pdv.pdv ADD sat_serie VARCHAR2(20);
ALTER TABLE palun_pdv.pdv ADD sat_versao VARCHAR2(10);
ALTER TABLE palun_pdv.pdv ADD sat_sign_ac VARCHAR2(400);
ALTER TABLE palun_pdv.pdv ADD forma_impressao VARCHAR2(1);
ALTER TABLE palun_pdv.pdv ADD nfce_impressora VARCHAR2(100);
ALTER TABLE palun_pdv.parametros ADD sat_delimitador VARCHAR2(1);
ALTER TABLE palun_pdv.parametros ADD cnpj_software_house VARCHAR2(14);
CREATE TABLE palun_pdv.parametro_empresa (
  codigo_empresa           NUMBER(5)   NOT NULL,
  sat_id_modelo_documento  NUMBER(10),
  CONSTRAINT pk_pdv_parametro_empresa PRIMARY KEY (codigo_empresa)
);
-- The coupon's own total of the approximate taxes.
ALTER TABLE palun_pdv.cupom ADD valor_aproximado_tributos NUMBER(15,2);
ALTER TABLE palun_pdv.cupom ADD valor_total_tributos NUMBER(15,2);
