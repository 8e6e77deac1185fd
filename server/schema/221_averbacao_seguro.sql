-- Cargo insurers and the registration (averbação) of a CT-e's insurance through their web service.
CREATE TABLE palun_fis.seguradora (
  id_seguradora        NUMBER(10)    NOT NULL,
  nome                 VARCHAR2(60)  NOT NULL,
  cnpj                 VARCHAR2(14),
  utiliza_web_service  NUMBER(1)     DEFAULT 0,
  codigo_atm           VARCHAR2(20),
  usuario_web_service  VARCHAR2(60),
  senha_web_service    VARCHAR2(60),
  CONSTRAINT pk_seguradora PRIMARY KEY (id_seguradora)
);
ALTER TABLE palun_fis.cte_seguro ADD id_seguradora NUMBER(10);
ALTER TABLE palun_fis.cte_seguro ADD responsavel_seguro NUMBER(1);
ALTER TABLE palun_fis.cte_seguro ADD situacao_averbacao VARCHAR2(1);
