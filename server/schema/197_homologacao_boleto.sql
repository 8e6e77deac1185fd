-- The homologation key of a slip configuration: the whole scrambled key (58 values do not fit
-- 200 characters), when, by whom and in which layout it was written; the history of its
-- refreshes; and the divergences of a check, each row keyed by the session that checked.
CREATE TABLE palun_fin.homologacao_boleto_copia (
  id_homologacao_boleto     NUMBER(10) NOT NULL,
  sequencial_conta_corrente NUMBER(10) NOT NULL,
  id_especie_cobranca       NUMBER(10) NOT NULL,
  versao_patch              VARCHAR2(30),
  homologado                NUMBER(1),
  chave_boleto              VARCHAR2(200),
  seq_conta_correspondente  NUMBER(10)
);
INSERT INTO palun_fin.homologacao_boleto_copia
  SELECT id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca, versao_patch, homologado, chave_boleto,
         seq_conta_correspondente
    FROM palun_fin.homologacao_boleto;
DROP TABLE palun_fin.homologacao_boleto;
CREATE TABLE palun_fin.homologacao_boleto (
  id_homologacao_boleto     NUMBER(10) NOT NULL,
  sequencial_conta_corrente NUMBER(10) NOT NULL,
  id_especie_cobranca       NUMBER(10) NOT NULL,
  versao_patch              VARCHAR2(30),
  homologado                NUMBER(1) DEFAULT 0,
  chave_boleto              CLOB,
  seq_conta_correspondente  NUMBER(10),
  data_chave_boleto         DATE,
  usuario_chave_boleto      VARCHAR2(30),
  versao_chave_boleto       NUMBER(5),
  CONSTRAINT pk_homologacao_boleto PRIMARY KEY (id_homologacao_boleto),
  CONSTRAINT uk_homologacao_boleto UNIQUE (sequencial_conta_corrente, id_especie_cobranca)
);
INSERT INTO palun_fin.homologacao_boleto (id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca, versao_patch,
    homologado, chave_boleto, seq_conta_correspondente)
  SELECT id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca, versao_patch, homologado, chave_boleto,
         seq_conta_correspondente
    FROM palun_fin.homologacao_boleto_copia;
DROP TABLE palun_fin.homologacao_boleto_copia;

CREATE SEQUENCE palun_fin.sq_historico_homologacao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fin.historico_homologacao (
  id_historico_homologacao  NUMBER(10) NOT NULL,
  sequencial_conta_corrente NUMBER(10),
  id_especie_cobranca       NUMBER(10),
  tipo                      VARCHAR2(1),
  sequencial_titulo_receber NUMBER(10),
  usuario                   VARCHAR2(30),
  data                      DATE,
  CONSTRAINT pk_historico_homologacao PRIMARY KEY (id_historico_homologacao)
);

CREATE TABLE palun_fin.divergencia_homologacao_boleto (
  sessao                    NUMBER(20) NOT NULL,
  sequencial_conta_corrente NUMBER(10),
  id_especie_cobranca       NUMBER(10),
  sequencial_titulo_receber NUMBER(10),
  campo_alterado            VARCHAR2(200),
  valor_antigo              VARCHAR2(4000),
  valor_novo                VARCHAR2(4000)
);
CREATE INDEX palun_fin.ix_divergencia_homologacao_sessao ON palun_fin.divergencia_homologacao_boleto (sessao);

