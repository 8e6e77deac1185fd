-- Values of the installation that every workstation on this database shares, such as the
-- built-in part of the text scrambler's key: one row per name, written once.
CREATE TABLE palun.valor_instalacao (
  nome  VARCHAR2(30)  NOT NULL,
  valor VARCHAR2(200) NOT NULL,
  CONSTRAINT pk_valor_instalacao PRIMARY KEY (nome)
);
