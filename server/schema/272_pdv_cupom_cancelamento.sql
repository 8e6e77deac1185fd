-- The coupon after its issue: the cancellation's protocol, the offline-contingency flag a
-- rejection clears, the ignored mark, when the sale was made, and the situations 'B' (not
-- transmitted, annulled) and 'I'; the cash closings of the points of sale. The situation's
-- check changes, so the table is made again with its rows.
CREATE TABLE palun_pdv.cupom_copia (
  id_cupom NUMBER(12),
  codigo_empresa NUMBER(5),
  sequencial_pdv NUMBER(10),
  situacao VARCHAR2(1),
  tipo_nota VARCHAR2(4),
  numero_cupom NUMBER(9),
  numero_documento NUMBER(9),
  serie VARCHAR2(3),
  serie_nfe VARCHAR2(3),
  chave_acesso VARCHAR2(44),
  senha_chave_acesso VARCHAR2(8),
  codigo_modelo_documento VARCHAR2(2),
  id_modelo_documento NUMBER(10),
  data_emissao DATE,
  criacao_user VARCHAR2(30),
  tipo_emissao_nfce NUMBER(1),
  id_transmitido NUMBER(12),
  email VARCHAR2(100),
  cpf VARCHAR2(14),
  inscricao_estadual VARCHAR2(20),
  codigo_cliente NUMBER(10),
  id_propriedade_rural NUMBER(10),
  sequencial_categoria_pedido NUMBER(10),
  observacoes VARCHAR2(2000),
  valor_troco NUMBER(15,2),
  desc_meio_pagamento_sefaz VARCHAR2(60),
  txt2 CLOB,
  numero_protocolo VARCHAR2(20),
  data_autorizacao DATE,
  log_operacao_venda CLOB,
  log_operacao_envio VARCHAR2(4000),
  xml_sefaz CLOB,
  retorno_sefaz CLOB,
  cancelamento_data DATE,
  cancelamento_motivo VARCHAR2(256),
  cancelamento_user VARCHAR2(30),
  situacao_ws_offline VARCHAR2(1)
);
INSERT INTO palun_pdv.cupom_copia (id_cupom, codigo_empresa, sequencial_pdv, situacao, tipo_nota, numero_cupom, numero_documento, serie, serie_nfe, chave_acesso, senha_chave_acesso, codigo_modelo_documento, id_modelo_documento, data_emissao, criacao_user, tipo_emissao_nfce, id_transmitido, email, cpf, inscricao_estadual, codigo_cliente, id_propriedade_rural, sequencial_categoria_pedido, observacoes, valor_troco, desc_meio_pagamento_sefaz, txt2, numero_protocolo, data_autorizacao, log_operacao_venda, log_operacao_envio, xml_sefaz, retorno_sefaz, cancelamento_data, cancelamento_motivo, cancelamento_user, situacao_ws_offline)
  SELECT id_cupom, codigo_empresa, sequencial_pdv, situacao, tipo_nota, numero_cupom, numero_documento, serie, serie_nfe, chave_acesso, senha_chave_acesso, codigo_modelo_documento, id_modelo_documento, data_emissao, criacao_user, tipo_emissao_nfce, id_transmitido, email, cpf, inscricao_estadual, codigo_cliente, id_propriedade_rural, sequencial_categoria_pedido, observacoes, valor_troco, desc_meio_pagamento_sefaz, txt2, numero_protocolo, data_autorizacao, log_operacao_venda, log_operacao_envio, xml_sefaz, retorno_sefaz, cancelamento_data, cancelamento_motivo, cancelamento_user, situacao_ws_offline
    FROM palun_pdv.cupom;
DROP TABLE palun_pdv.cupom;
CREATE TABLE palun_pdv.cupom (
  id_cupom                     NUMBER(12)     NOT NULL,
  codigo_empresa               NUMBER(5)      NOT NULL,
  sequencial_pdv               NUMBER(10),
  situacao                     VARCHAR2(1)    DEFAULT 'D' NOT NULL,
  tipo_nota                    VARCHAR2(4)    DEFAULT 'NFCE',
  numero_cupom                 NUMBER(9),
  numero_documento             NUMBER(9),
  serie                        VARCHAR2(3),
  serie_nfe                    VARCHAR2(3),
  chave_acesso                 VARCHAR2(44),
  senha_chave_acesso           VARCHAR2(8),
  codigo_modelo_documento      VARCHAR2(2)    DEFAULT '65',
  id_modelo_documento          NUMBER(10),
  data_emissao                 DATE,
  criacao_user                 VARCHAR2(30),
  tipo_emissao_nfce            NUMBER(1)      DEFAULT 1,
  id_transmitido               NUMBER(12),
  email                        VARCHAR2(100),
  cpf                          VARCHAR2(14),
  inscricao_estadual           VARCHAR2(20),
  codigo_cliente               NUMBER(10),
  id_propriedade_rural         NUMBER(10),
  sequencial_categoria_pedido  NUMBER(10),
  observacoes                  VARCHAR2(2000),
  valor_troco                  NUMBER(15,2),
  desc_meio_pagamento_sefaz    VARCHAR2(60),
  txt2                         CLOB,
  numero_protocolo             VARCHAR2(20),
  data_autorizacao             DATE,
  log_operacao_venda           CLOB,
  log_operacao_envio           VARCHAR2(4000),
  xml_sefaz                    CLOB,
  retorno_sefaz                CLOB,
  cancelamento_data            DATE,
  cancelamento_motivo          VARCHAR2(256),
  cancelamento_user            VARCHAR2(30),
  situacao_ws_offline          VARCHAR2(1),
  cancelamento_protocolo       VARCHAR2(20),
  resolver_contingencia_offline NUMBER(1)     DEFAULT 0,
  situacao_cupom_ignorado      VARCHAR2(1),
  criacao_data                 DATE,
  CONSTRAINT pk_pdv_cupom PRIMARY KEY (id_cupom),
  CONSTRAINT ck_pdv_cupom_situacao CHECK (situacao IN ('D', 'P', 'A', 'G', 'C', 'B', 'I'))
);
CREATE INDEX palun_pdv.ix_cupom_empresa ON palun_pdv.cupom (codigo_empresa, situacao);
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, tipo_nota, numero_cupom, numero_documento, serie, serie_nfe, chave_acesso, senha_chave_acesso, codigo_modelo_documento, id_modelo_documento, data_emissao, criacao_user, tipo_emissao_nfce, id_transmitido, email, cpf, inscricao_estadual, codigo_cliente, id_propriedade_rural, sequencial_categoria_pedido, observacoes, valor_troco, desc_meio_pagamento_sefaz, txt2, numero_protocolo, data_autorizacao, log_operacao_venda, log_operacao_envio, xml_sefaz, retorno_sefaz, cancelamento_data, cancelamento_motivo, cancelamento_user, situacao_ws_offline, criacao_data)
  SELECT id_cupom, codigo_empresa, sequencial_pdv, situacao, tipo_nota, numero_cupom, numero_documento, serie, serie_nfe, chave_acesso, senha_chave_acesso, codigo_modelo_documento, id_modelo_documento, data_emissao, criacao_user, tipo_emissao_nfce, id_transmitido, email, cpf, inscricao_estadual, codigo_cliente, id_propriedade_rural, sequencial_categoria_pedido, observacoes, valor_troco, desc_meio_pagamento_sefaz, txt2, numero_protocolo, data_autorizacao, log_operacao_venda, log_operacao_envio, xml_sefaz, retorno_sefaz, cancelamento_data, cancelamento_motivo, cancelamento_user, situacao_ws_offline, data_emissao
    FROM palun_pdv.cupom_copia;
DROP TABLE palun_pdv.cupom_copia;

CREATE TABLE palun_pdv.fechamento (
  sequencial_fechamento  NUMBER(10)  NOT NULL,
  sequencial_pdv         NUMBER(10)  NOT NULL,
  data_fechamento        DATE        NOT NULL,
  usuario                VARCHAR2(30),
  CONSTRAINT pk_pdv_fechamento PRIMARY KEY (sequencial_fechamento)
);
CREATE INDEX palun_pdv.ix_fechamento_pdv ON palun_pdv.fechamento (sequencial_pdv, data_fechamento);
