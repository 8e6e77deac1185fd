-- Countries, the company's country and tax switches, the companies a session may see and the
-- configuration switches of the purchase-invoice screens.
CREATE TABLE palun_fis.pais (
  id_pais     NUMBER(5)     NOT NULL,
  codigo_pais NUMBER(5)     NOT NULL,
  nome        VARCHAR2(60)  NOT NULL,
  CONSTRAINT pk_pais PRIMARY KEY (id_pais)
);
INSERT INTO palun_fis.pais (id_pais, codigo_pais, nome) VALUES (1, 1058, 'Brasil');
INSERT INTO palun_fis.pais (id_pais, codigo_pais, nome) VALUES (2, 5860, 'Paraguai');
INSERT INTO palun_fis.pais (id_pais, codigo_pais, nome) VALUES (3, 598, 'Uruguai');

ALTER TABLE palun_fis.empresa ADD id_pais NUMBER(5) DEFAULT 1;
ALTER TABLE palun_fis.empresa ADD deduz_icms_pis NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.empresa ADD deduz_icms_cofins NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.empresa ADD deduz_fecp_base_pis NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.empresa ADD deduz_fecp_base_cofins NUMBER(1) DEFAULT 0;

-- The companies the session may see: every company (the stand-in keeps no per-user restriction).
CREATE VIEW palun.empresas_permitidas AS SELECT e.codigo_empresa FROM palun_fis.empresa e;

ALTER TABLE palun.config_palun ADD visualiza_numero_complemento NUMBER(1) DEFAULT 0;
