-- Document models: a report template or a word-processor file (DOCX, ODT) with the queries that
-- feed it and the parameters those queries take; the users of a model are those of the groups
-- that own its folder.
CREATE TABLE palun.grupo_documento_pasta (
  id_grupo_documento_pasta NUMBER(10)    NOT NULL,
  id_grupo_documento       NUMBER(10)    NOT NULL,
  descricao                VARCHAR2(100),
  CONSTRAINT pk_grupo_documento_pasta PRIMARY KEY (id_grupo_documento_pasta)
);

CREATE TABLE palun.grupo_documento_usuario (
  id_grupo_documento NUMBER(10)   NOT NULL,
  usuario            VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_grupo_documento_usuario PRIMARY KEY (id_grupo_documento, usuario)
);

CREATE TABLE palun.modelo_documento (
  id_modelo_documento      NUMBER(10)    NOT NULL,
  descricao                VARCHAR2(100) NOT NULL,
  nome_arquivo             VARCHAR2(200),
  modelo                   BLOB,
  tipo                     VARCHAR2(1),
  id_grupo_documento_pasta NUMBER(10),
  CONSTRAINT pk_modelo_documento PRIMARY KEY (id_modelo_documento)
);

CREATE TABLE palun.modelo_documento_query (
  id_modelo_documento_query NUMBER(10)   NOT NULL,
  id_modelo_documento       NUMBER(10)   NOT NULL,
  nome                      VARCHAR2(30) NOT NULL,
  comando_sql               CLOB,
  id_query_master           NUMBER(10),
  pesquisa                  NUMBER(1),
  CONSTRAINT pk_modelo_documento_query PRIMARY KEY (id_modelo_documento_query)
);
CREATE INDEX palun.ix_modelo_documento_query ON palun.modelo_documento_query (id_modelo_documento);

CREATE TABLE palun.modelo_documento_parametro (
  id_modelo_documento_parametro NUMBER(10)   NOT NULL,
  id_modelo_documento           NUMBER(10)   NOT NULL,
  id_modelo_documento_query     NUMBER(10),
  nome                          VARCHAR2(30) NOT NULL,
  label                         VARCHAR2(60),
  tipo                          VARCHAR2(30),
  valor_default                 VARCHAR2(200),
  tamanho                       NUMBER(5),
  ordem                         NUMBER(5),
  pesquisa_descricao            NUMBER(1),
  parametro_interno             NUMBER(1),
  CONSTRAINT pk_modelo_documento_parametro PRIMARY KEY (id_modelo_documento_parametro)
);
CREATE INDEX palun.ix_modelo_documento_parametro ON palun.modelo_documento_parametro (id_modelo_documento);
