-- The carrier's notice of the invoices it carries: whether it gets one, and its text.
ALTER TABLE palun_ven.transportadora ADD enviar_email_transportadora NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.transportadora ADD id_auto_texto NUMBER(10);
ALTER TABLE palun_ven.transportadora ADD e_mail VARCHAR2(100);
-- The address the company's billing mails go out from.
ALTER TABLE palun_ven.parametros ADD email_remetente_faturamento VARCHAR2(100);

-- The trip monitoring's state of a loading list.
ALTER TABLE palun_ven.romaneio ADD status_monitoramento VARCHAR2(1); -- also added elsewhere

-- The trip a manifest carries.
ALTER TABLE palun_fis.mdfe ADD id_cte_viagem NUMBER(10);

-- The ICMS collection guides of a cattle purchase order.
ALTER TABLE palun_pec.ordem_compra_guia_rec_icms ADD numero_guia VARCHAR2(30);

-- The cargo insurance's registration with the insurer: its state ('P' pending, 'A' registered,
-- 'C' cancelled), the insurer's answers and who did it when.
ALTER TABLE palun_fis.cte_seguro ADD origem_averbacao VARCHAR2(1);
ALTER TABLE palun_fis.cte_seguro ADD xml_retorno_averbacao CLOB;
ALTER TABLE palun_fis.cte_seguro ADD usuario_averbacao VARCHAR2(30);
ALTER TABLE palun_fis.cte_seguro ADD data_averbacao DATE;
ALTER TABLE palun_fis.cte_seguro ADD xml_retorno_cancelamento CLOB;
ALTER TABLE palun_fis.cte_seguro ADD usuario_cancelamento VARCHAR2(30);
ALTER TABLE palun_fis.cte_seguro ADD data_cancelamento DATE;
-- An insurer may have the pending registrations of cancelled CT-e sent again within some days of issue.
ALTER TABLE palun_fis.seguradora ADD bo_enviar_averbacao_pendente NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.seguradora ADD numero_dia_envio NUMBER(5);
-- The CT-e a trip order is carried by, and the order's insurance.
ALTER TABLE palun_fis.cte_viagem_pedido ADD id_cte NUMBER(10);
CREATE SEQUENCE palun_fis.sq_cte_viagem_pedido_seguro START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.cte_viagem_pedido_seguro (
  id_cte_viagem_pedido_seguro NUMBER(10)   NOT NULL,
  id_cte_viagem_pedido        NUMBER(10)   NOT NULL,
  id_seguradora               NUMBER(10),
  numero_averbacao            VARCHAR2(40),
  CONSTRAINT pk_cte_viagem_pedido_seguro PRIMARY KEY (id_cte_viagem_pedido_seguro)
);
CREATE INDEX palun_fis.ix_cte_viagem_pedido_seguro ON palun_fis.cte_viagem_pedido_seguro (id_cte_viagem_pedido);
