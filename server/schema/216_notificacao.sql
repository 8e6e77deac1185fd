-- Queued notifications: a row per message with its attachments, read and sent by an outside sender.
-- The text templates and the default sender belong to a notification process.
CREATE TABLE palun.processo_notificacao (
  id_processo_notificacao NUMBER(10)    NOT NULL,
  descricao               VARCHAR2(100) NOT NULL,
  remetente_default       VARCHAR2(100),
  CONSTRAINT pk_processo_notificacao PRIMARY KEY (id_processo_notificacao)
);

CREATE SEQUENCE palun.sq_auto_texto START WITH 1 INCREMENT BY 1;
CREATE TABLE palun.auto_texto (
  id_auto_texto           NUMBER(10)    NOT NULL,
  id_processo_notificacao NUMBER(10)    NOT NULL,
  assunto                 VARCHAR2(200),
  mensagem                CLOB,
  CONSTRAINT pk_auto_texto PRIMARY KEY (id_auto_texto)
);
CREATE INDEX palun.ix_auto_texto_processo ON palun.auto_texto (id_processo_notificacao);

CREATE SEQUENCE palun.sq_notificacao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun.notificacao (
  id_notificacao          NUMBER(10)    NOT NULL,
  id_processo_notificacao NUMBER(10)    NOT NULL,
  data_criacao            DATE          NOT NULL,
  usuario_criacao         VARCHAR2(30)  NOT NULL,
  tipo                    VARCHAR2(1)   NOT NULL,
  remetente               VARCHAR2(100),
  destinatario            VARCHAR2(2000),
  assunto                 VARCHAR2(200),
  mensagem                CLOB,
  enviado                 NUMBER(1)     DEFAULT 0 NOT NULL,
  tabela                  VARCHAR2(60),
  chave                   VARCHAR2(60),
  codigo_empresa          NUMBER(5),
  CONSTRAINT pk_notificacao PRIMARY KEY (id_notificacao)
);
CREATE INDEX palun.ix_notificacao_enviado ON palun.notificacao (enviado);

CREATE SEQUENCE palun.sq_notificacao_anexo START WITH 1 INCREMENT BY 1;
CREATE TABLE palun.notificacao_anexo (
  id_notificacao_anexo NUMBER(10)    NOT NULL,
  id_notificacao       NUMBER(10)    NOT NULL,
  anexo                BLOB,
  nome_arquivo         VARCHAR2(200),
  CONSTRAINT pk_notificacao_anexo PRIMARY KEY (id_notificacao_anexo)
);
CREATE INDEX palun.ix_notificacao_anexo_notif ON palun.notificacao_anexo (id_notificacao);

-- The address's use is "tipo_mail" ('FA' billing, 'FI' financial, 'CP' purchasing, 'PE' personal, ...).
ALTER TABLE palun_ven.entidade_email RENAME COLUMN tipo TO tipo_mail;
