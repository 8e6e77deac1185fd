-- The cancellation of an own NF-e at the authority: the justification sent and the cancellation
-- event's XML the manager returns (the protocol and date columns exist already).
ALTER TABLE palun_nfe.nota_fiscal ADD justificativa_cancelamento VARCHAR2(256);
ALTER TABLE palun_nfe.nota_fiscal ADD xml_cancelamento CLOB;
-- The order of a return's occurrence-report item: an exit note of that order cannot be cancelled.
ALTER TABLE palun_ven.boletim_ocorrencia_dev_item ADD sequencial_pedido NUMBER(10);
