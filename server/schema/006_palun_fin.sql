-- Finance schema: bank-slip approvals and releases of short payment terms.
CREATE SEQUENCE palun_fin.seq_homologacao_boleto START WITH 1 INCREMENT BY 1;

CREATE TABLE palun_fin.homologacao_boleto (
  id_homologacao_boleto     NUMBER(10) NOT NULL,
  sequencial_conta_corrente NUMBER(10) NOT NULL,
  id_especie_cobranca       NUMBER(10) NOT NULL,
  versao_patch              VARCHAR2(30),
  homologado                NUMBER(1) DEFAULT 0,
  chave_boleto              VARCHAR2(200),
  CONSTRAINT pk_homologacao_boleto PRIMARY KEY (id_homologacao_boleto),
  CONSTRAINT uk_homologacao_boleto UNIQUE (sequencial_conta_corrente, id_especie_cobranca)
);

CREATE TABLE palun_fin.liberacao_vencimento_pagar (
  codigo_empresa    NUMBER(5)    NOT NULL,
  codigo_fornecedor NUMBER(10)   NOT NULL,
  numero_titulo     VARCHAR2(20) NOT NULL,
  usuario_liberado  VARCHAR2(30) NOT NULL,
  data_vencimento   DATE         NOT NULL,
  data_liberacao    DATE
);
CREATE INDEX palun_fin.ix_liberacao_vencimento ON palun_fin.liberacao_vencimento_pagar
  (codigo_empresa, codigo_fornecedor, numero_titulo);
