-- Server objects: the one-row table DUAL, logins and roles.
CREATE TABLE DUAL (
  DUMMY VARCHAR2(1)
);
INSERT INTO DUAL (DUMMY) VALUES ('X');

CREATE SEQUENCE sys.seq_usuario START WITH 100 INCREMENT BY 1;

-- Passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes (hexadecimal).
CREATE TABLE sys.usuarios (
  user_id         NUMBER(10)    NOT NULL,
  username        VARCHAR2(30)  NOT NULL,
  senha_salt      VARCHAR2(64)  NOT NULL,
  senha_hash      VARCHAR2(128) NOT NULL,
  senha_iteracoes NUMBER(10)    NOT NULL,
  ativo           NUMBER(1)     DEFAULT 1 NOT NULL,
  criado_em       DATE,
  CONSTRAINT pk_usuarios PRIMARY KEY (user_id),
  CONSTRAINT uk_usuarios_username UNIQUE (username)
);

CREATE TABLE sys.papeis (
  nome            VARCHAR2(30)  NOT NULL,
  senha_salt      VARCHAR2(64)  NOT NULL,
  senha_hash      VARCHAR2(128) NOT NULL,
  senha_iteracoes NUMBER(10)    NOT NULL,
  CONSTRAINT pk_papeis PRIMARY KEY (nome)
);
