-- Electronic documents of the company, the recipient's manifest history, the documents addressed
-- to the company as the fiscal authority answered, and the freight-document feed.
CREATE TABLE palun_nfe.nota_fiscal (
  id_nota_fiscal   NUMBER(10)   NOT NULL,
  codigo_empresa   NUMBER(5),
  emitente         NUMBER(1)    DEFAULT 1,
  situacao         VARCHAR2(2),
  forma_emissao    NUMBER(1)    DEFAULT 1,
  chave_acesso     VARCHAR2(44),
  usuario_criacao  VARCHAR2(30),
  data_criacao     DATE,
  CONSTRAINT pk_nota_fiscal PRIMARY KEY (id_nota_fiscal)
);

CREATE SEQUENCE palun_nfe.sq_historico_manifesto START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_nfe.historico_manifesto (
  id_historico_manifesto NUMBER(10)   NOT NULL,
  chave_acesso           VARCHAR2(44) NOT NULL,
  evento                 VARCHAR2(2),
  data_evento            DATE,
  usuario                VARCHAR2(30),
  CONSTRAINT pk_historico_manifesto PRIMARY KEY (id_historico_manifesto)
);
CREATE INDEX palun_nfe.ix_historico_manifesto_chave ON palun_nfe.historico_manifesto (chave_acesso);

CREATE TABLE palun_fis.mde_consultaretorno (
  chave                VARCHAR2(44)  NOT NULL,
  codigo_empresa       NUMBER(5),
  nnf                  NUMBER(10),
  serie                VARCHAR2(5),
  cnpj_emitente        VARCHAR2(14),
  nome_emitente        VARCHAR2(100),
  data_emissao         DATE,
  valor_total          NUMBER(15,2),
  situacao_nfe         VARCHAR2(2),
  tipo_consulta        VARCHAR2(5),
  arquivo_xml_invalido NUMBER(1)     DEFAULT 0,
  importacao_ignorada  NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_mde_consultaretorno PRIMARY KEY (chave)
);

CREATE TABLE palun_ven.item_multicte (
  id_item_multicte   NUMBER(10)   NOT NULL,
  codigo_empresa     NUMBER(5),
  cte_chave_acesso   VARCHAR2(44),
  cte_numero         NUMBER(10),
  data_emissao       DATE,
  valor              NUMBER(15,2),
  CONSTRAINT pk_item_multicte PRIMARY KEY (id_item_multicte)
);
CREATE INDEX palun_ven.ix_item_multicte_chave ON palun_ven.item_multicte (cte_chave_acesso);
