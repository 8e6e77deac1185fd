-- The point of sale's coupons issued as NFC-e: the terminals' manager parameters, the company
-- as the terminals know it, the coupons with their items and receipts, and the registers the
-- coupon's document reads.
CREATE TABLE palun_pdv.cidade (
  id_cidade    NUMBER(10)   NOT NULL,
  descricao    VARCHAR2(60) NOT NULL,
  uf           VARCHAR2(2)  NOT NULL,
  codigo_ibge  VARCHAR2(7),
  CONSTRAINT pk_pdv_cidade PRIMARY KEY (id_cidade)
);
CREATE TABLE palun_pdv.cep (
  cep        VARCHAR2(9)  NOT NULL,
  id_cidade  NUMBER(10)   NOT NULL,
  CONSTRAINT pk_pdv_cep PRIMARY KEY (cep)
);
CREATE TABLE palun_pdv.empresa (
  codigo_empresa      NUMBER(5)     NOT NULL,
  cgc                 VARCHAR2(20),
  razao_social        VARCHAR2(100),
  nome_fantasia       VARCHAR2(60),
  endereco            VARCHAR2(100),
  numero              VARCHAR2(10),
  bairro              VARCHAR2(60),
  cidade              VARCHAR2(60),
  uf                  VARCHAR2(2),
  cep                 VARCHAR2(9),
  fone                VARCHAR2(20),
  inscricao_estadual  VARCHAR2(20),
  regime_tributario   NUMBER(1),
  CONSTRAINT pk_pdv_empresa PRIMARY KEY (codigo_empresa)
);
CREATE TABLE palun_pdv.parametros (
  codigo_empresa               NUMBER(5)      NOT NULL,
  edoc_usuario                 VARCHAR2(60),
  edoc_host                    VARCHAR2(100),
  edoc_porta                   VARCHAR2(10),
  edoc_grupo                   VARCHAR2(60),
  edoc_senha                   VARCHAR2(60),
  edoc_serie_scan              VARCHAR2(3),
  edoc_motivos_contingencia    VARCHAR2(1000),
  edoc_delimitador             VARCHAR2(1),
  versao_xml_nfce              VARCHAR2(5),
  versao_xml                   VARCHAR2(5),
  impressoras_edoc             VARCHAR2(200),
  nfce_impressora              VARCHAR2(100),
  forma_impressao              VARCHAR2(1),
  contingencia_forma           VARCHAR2(30),
  tipo_emissao_contingencia    NUMBER(1),
  contingencia_motivo          VARCHAR2(256),
  identificacao_ambiente_nfce  NUMBER(1)      DEFAULT 2,
  cnpj_resp_tecnico            VARCHAR2(14),
  nome_resp_tecnico            VARCHAR2(60),
  email_resp_tecnico           VARCHAR2(60),
  fone_resp_tecnico            VARCHAR2(14),
  CONSTRAINT pk_pdv_parametros PRIMARY KEY (codigo_empresa)
);
CREATE TABLE palun_pdv.parametros_venda (
  codigo_empresa  NUMBER(5)  NOT NULL,
  serie_nota      VARCHAR2(3),
  serie_nfe       VARCHAR2(3),
  CONSTRAINT pk_pdv_parametros_venda PRIMARY KEY (codigo_empresa)
);
CREATE TABLE palun_pdv.modelo_documento_efd (
  id_modelo_documento  NUMBER(10)   NOT NULL,
  codigo               VARCHAR2(2)  NOT NULL,
  descricao            VARCHAR2(60),
  CONSTRAINT pk_pdv_modelo_documento_efd PRIMARY KEY (id_modelo_documento)
);
CREATE TABLE palun_pdv.natureza_operacao (
  codigo_natureza_operacao  NUMBER(5)     NOT NULL,
  descricao                 VARCHAR2(100) NOT NULL,
  CONSTRAINT pk_pdv_natureza_operacao PRIMARY KEY (codigo_natureza_operacao)
);
CREATE TABLE palun_pdv.classificacao_fiscal (
  id_classificacao_fiscal  NUMBER(10)   NOT NULL,
  codigo_ncm               VARCHAR2(12),
  codigo_cest              VARCHAR2(10),
  CONSTRAINT pk_pdv_classificacao_fiscal PRIMARY KEY (id_classificacao_fiscal)
);
CREATE TABLE palun_pdv.produto (
  sequencial_produto       NUMBER(10)    NOT NULL,
  codigo_produto           VARCHAR2(20)  NOT NULL,
  descricao                VARCHAR2(120) NOT NULL,
  codigo_unidade_medida    VARCHAR2(6),
  id_classificacao_fiscal  NUMBER(10),
  CONSTRAINT pk_pdv_produto PRIMARY KEY (sequencial_produto)
);
CREATE TABLE palun_pdv.categoria_pedido (
  sequencial_categoria_pedido  NUMBER(10)    NOT NULL,
  descricao                    VARCHAR2(60),
  utiliza_intermediador        NUMBER(1)     DEFAULT 0,
  cnpj_intermediador           VARCHAR2(14),
  identificacao_perfil         VARCHAR2(60),
  CONSTRAINT pk_pdv_categoria_pedido PRIMARY KEY (sequencial_categoria_pedido)
);
CREATE TABLE palun_pdv.entidade (
  id_entidade             NUMBER(10)   NOT NULL,
  nome                    VARCHAR2(100),
  cpf_cnpj                VARCHAR2(14),
  nao_contribuinte_icms   NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_pdv_entidade PRIMARY KEY (id_entidade)
);
CREATE TABLE palun_pdv.cliente (
  codigo_cliente      NUMBER(10)    NOT NULL,
  id_entidade         NUMBER(10),
  razao_social        VARCHAR2(100),
  endereco            VARCHAR2(100),
  numero              VARCHAR2(10),
  bairro              VARCHAR2(60),
  cidade              VARCHAR2(60),
  uf                  VARCHAR2(2),
  cep                 VARCHAR2(9),
  fone                VARCHAR2(20),
  inscricao_estadual  VARCHAR2(20),
  suframa             VARCHAR2(12),
  tipo_pessoa         VARCHAR2(1),
  CONSTRAINT pk_pdv_cliente PRIMARY KEY (codigo_cliente)
);
CREATE TABLE palun_pdv.propriedade_rural (
  id_propriedade_rural  NUMBER(10)    NOT NULL,
  descricao             VARCHAR2(100),
  cnpj_propriedade      VARCHAR2(18),
  endereco              VARCHAR2(100),
  numero                VARCHAR2(10),
  bairro                VARCHAR2(60),
  cep                   VARCHAR2(9),
  telefone              VARCHAR2(20),
  CONSTRAINT pk_pdv_propriedade_rural PRIMARY KEY (id_propriedade_rural)
);
CREATE TABLE palun_pdv.forma_pagamento (
  sequencial_forma_pagamento  NUMBER(10)    NOT NULL,
  descricao                   VARCHAR2(60)  NOT NULL,
  codigo_forma_pgto_sefaz     VARCHAR2(2)   NOT NULL,
  desc_meio_pagamento_sefaz   VARCHAR2(60),
  ativo                       NUMBER(1)     DEFAULT 1,
  CONSTRAINT pk_pdv_forma_pagamento PRIMARY KEY (sequencial_forma_pagamento)
);
CREATE TABLE palun_pdv.cartao_operadora (
  id_cartao_operadora  NUMBER(10)    NOT NULL,
  descricao            VARCHAR2(60)  NOT NULL,
  rede                 VARCHAR2(30),
  id_entidade          NUMBER(10),
  CONSTRAINT pk_pdv_cartao_operadora PRIMARY KEY (id_cartao_operadora)
);

-- The coupons; the columns a send writes live in the side file with the coupon itself.
CREATE SEQUENCE palun_pdv.sq_cupom START WITH 1 INCREMENT BY 1;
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
  CONSTRAINT pk_pdv_cupom PRIMARY KEY (id_cupom),
  CONSTRAINT ck_pdv_cupom_situacao CHECK (situacao IN ('D', 'P', 'A', 'G', 'C'))
);
CREATE INDEX palun_pdv.ix_cupom_empresa ON palun_pdv.cupom (codigo_empresa, situacao);
CREATE TABLE palun_pdv.cupom_item (
  id_cupom_item                NUMBER(12)     NOT NULL,
  id_cupom                     NUMBER(12)     NOT NULL,
  sequencial_ins               NUMBER(5)      NOT NULL,
  sequencial_produto           NUMBER(10)     NOT NULL,
  codigo_barra                 VARCHAR2(14),
  codigo_beneficio_icms        VARCHAR2(10),
  codigo_natureza_operacao     NUMBER(5)      NOT NULL,
  quantidade                   NUMBER(15,4)   NOT NULL,
  valor_unitario               NUMBER(15,4)   NOT NULL,
  valor_bruto                  NUMBER(15,2)   NOT NULL,
  valor_total                  NUMBER(15,2)   NOT NULL,
  origem                       NUMBER(1)      DEFAULT 0,
  icms_cst                     VARCHAR2(3),
  icms_modalidade              NUMBER(1),
  icms_base_calculo            NUMBER(15,2),
  icms_aliquota                NUMBER(7,2),
  icms_valor                   NUMBER(15,2),
  icms_aliquota_reducao        NUMBER(7,2),
  icms_st_base_calculo         NUMBER(15,2),
  icms_st_valor                NUMBER(15,2),
  icms_st_margem_lucro         NUMBER(7,2),
  valor_desoneracao_beneficio  NUMBER(15,2),
  ipi_cst                      VARCHAR2(2),
  ipi_base_calculo             NUMBER(15,2),
  ipi_aliquota                 NUMBER(7,2),
  ipi_valor                    NUMBER(15,2),
  pis_cst                      VARCHAR2(2),
  pis_base_calculo             NUMBER(15,2),
  pis_aliquota                 NUMBER(7,4),
  pis_valor                    NUMBER(15,2),
  cofins_cst                   VARCHAR2(2),
  cofins_base_calculo          NUMBER(15,2),
  cofins_aliquota              NUMBER(7,4),
  cofins_valor                 NUMBER(15,2),
  valor_desconto               NUMBER(15,2)   DEFAULT 0,
  valor_desconto_venda         NUMBER(15,2)   DEFAULT 0,
  valor_acrescimo              NUMBER(15,2)   DEFAULT 0,
  valor_acrescimo_venda        NUMBER(15,2)   DEFAULT 0,
  valor_aproximado_tributos    NUMBER(15,2),
  valor_total_tributos         NUMBER(15,2),
  CONSTRAINT pk_pdv_cupom_item PRIMARY KEY (id_cupom_item)
);
CREATE INDEX palun_pdv.ix_cupom_item_cupom ON palun_pdv.cupom_item (id_cupom);
CREATE TABLE palun_pdv.cupom_recebimento (
  id_cupom_recebimento        NUMBER(12)    NOT NULL,
  id_cupom                    NUMBER(12)    NOT NULL,
  sequencial_forma_pagamento  NUMBER(10)    NOT NULL,
  valor                       NUMBER(15,2)  NOT NULL,
  origem                      VARCHAR2(1),
  id_cartao_operadora         NUMBER(10),
  rede_cartao                 VARCHAR2(30),
  nome_adm_cartao             VARCHAR2(60),
  protocolo_autorizacao       VARCHAR2(20),
  recebimento_enviado         NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_pdv_cupom_recebimento PRIMARY KEY (id_cupom_recebimento)
);
CREATE INDEX palun_pdv.ix_cupom_recebimento_cupom ON palun_pdv.cupom_recebimento (id_cupom);
CREATE TABLE palun_pdv.tef_operacao (
  id_tef_operacao       NUMBER(12)   NOT NULL,
  id_cupom_recebimento  NUMBER(12)   NOT NULL,
  tef_tipo              VARCHAR2(3)  NOT NULL,
  CONSTRAINT pk_pdv_tef_operacao PRIMARY KEY (id_tef_operacao)
);

-- The lot numbers of the coupons sent as NFC-e and as NF-e.
CREATE SEQUENCE palun_pdv.sq_numero_lote_nfce START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_pdv.sq_numero_lote_nfe START WITH 1 INCREMENT BY 1;
