-- The manager's integrations: the slip service's registration of receivable titles, the credit
-- service of the customers analysed through it, the traceability of a customer's loading lists
-- and the trip monitoring of the carriers that use it.
ALTER TABLE palun_fin.titulo_receber ADD id_integracao_plugboleto VARCHAR2(60);
ALTER TABLE palun_fin.titulo_receber ADD tipo_remessa VARCHAR2(2);

-- The customer's credit analysis: 2 through the credit service; its credit type decides whether
-- notes issued in FS-DA are billed there while still in processing.
CREATE TABLE palun_fin.tipo_credito (
  codigo_tipo_credito      NUMBER(5)    NOT NULL,
  descricao                VARCHAR2(60),
  supplier_envio_nfe_fsda  NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_tipo_credito PRIMARY KEY (codigo_tipo_credito)
);
ALTER TABLE palun_fin.cliente ADD forma_analise_credito NUMBER(1);
ALTER TABLE palun_fin.cliente ADD codigo_tipo_credito NUMBER(5);
ALTER TABLE palun_fin.cliente ADD ativo_safe_trace NUMBER(1);
ALTER TABLE palun_ven.pedido ADD supplier_codigo_transacao VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD supplier_pay_data_cancelada DATE;

-- The stand-in of the credit service's package: every call it takes, and the notes it refuses
-- (for one routine, or for all when the routine is null).
CREATE SEQUENCE palun_ven.sq_supplier_pay_chamada START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_ven.supplier_pay_chamada (
  id_supplier_pay_chamada  NUMBER(10)   NOT NULL,
  rotina                   VARCHAR2(30) NOT NULL,
  id_nota_fiscal           NUMBER(10),
  data_chamada             DATE,
  CONSTRAINT pk_supplier_pay_chamada PRIMARY KEY (id_supplier_pay_chamada)
);
CREATE TABLE palun_ven.supplier_pay_recusa (
  id_nota_fiscal  NUMBER(10)    NOT NULL,
  rotina          VARCHAR2(30),
  mensagem        VARCHAR2(400) NOT NULL
);

-- Trip monitoring.
ALTER TABLE palun_ven.romaneio ADD protocolo_envio_moni VARCHAR2(60); -- also added elsewhere
ALTER TABLE palun_ven.transportadora ADD utiliza_sistema_monitoramento NUMBER(1); -- also added elsewhere
