-- The documents of a CT-e: the company's service-contract model for subcontracted trips and the
-- declaration models each payer gets.
ALTER TABLE palun_ven.parametros ADD id_modelo_documento_contrato NUMBER(10);
CREATE TABLE palun_ven.documentos_transportadora (
  id_documentos_transportadora NUMBER(10) NOT NULL,
  codigo_empresa               NUMBER(5)  NOT NULL,
  id_entidade                  NUMBER(10) NOT NULL,
  id_modelo_documento          NUMBER(10) NOT NULL,
  CONSTRAINT pk_documentos_transportadora PRIMARY KEY (id_documentos_transportadora)
);
