-- What the invoice tab of a payable title reads: the cattle settlement's date and advance, and the
-- travel advances that keep an advance out of the offsets.
ALTER TABLE palun_pec.acerto ADD data DATE;
ALTER TABLE palun_pec.acerto ADD valor_adiantamento NUMBER(15,2);

CREATE TABLE palun_ven.adiantamento_viagem (
  id_adiantamento_viagem     NUMBER(10) NOT NULL,
  id_adiantamento_fornecedor NUMBER(10),
  CONSTRAINT pk_adiantamento_viagem PRIMARY KEY (id_adiantamento_viagem)
);
