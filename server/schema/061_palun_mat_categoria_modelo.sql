-- Entry categories of purchase invoices, the users allowed to each, fiscal document models,
-- states, transport modalities and the company parameters of the invoice entry.
CREATE SEQUENCE palun_mat.sq_categoria_nota_entrada START WITH 100 INCREMENT BY 1;

CREATE TABLE palun_fis.modelo_documento_efd (
  id_modelo_documento_efd NUMBER(10)    NOT NULL,
  codigo                  VARCHAR2(4)   NOT NULL,
  descricao               VARCHAR2(100) NOT NULL,
  eletronico              NUMBER(1)     DEFAULT 0,
  especie_padrao          VARCHAR2(10),
  serie_padrao            VARCHAR2(5),
  formato_serie           VARCHAR2(10),
  ativo                   NUMBER(1)     DEFAULT 1,
  CONSTRAINT pk_modelo_documento_efd PRIMARY KEY (id_modelo_documento_efd),
  CONSTRAINT uk_modelo_documento_efd UNIQUE (codigo)
);
INSERT INTO palun_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico, especie_padrao, serie_padrao, formato_serie)
VALUES (1, '01', 'Nota Fiscal modelo 1/1A', 0, 'NF', '1', NULL);
INSERT INTO palun_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico, especie_padrao, serie_padrao, formato_serie)
VALUES (2, '04', 'Nota Fiscal de Produtor', 0, 'NFP', '1', NULL);
INSERT INTO palun_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico, especie_padrao, serie_padrao, formato_serie)
VALUES (3, '55', 'Nota Fiscal Eletrônica', 1, 'NFE', '1', '000');
INSERT INTO palun_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico, especie_padrao, serie_padrao, formato_serie)
VALUES (4, '57', 'Conhecimento de Transporte Eletrônico', 1, 'CTE', '1', NULL);
INSERT INTO palun_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico, especie_padrao, serie_padrao, formato_serie)
VALUES (5, '06', 'Nota Fiscal/Conta de Energia Elétrica', 0, 'NFCEE', '1', NULL);
INSERT INTO palun_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico, especie_padrao, serie_padrao, formato_serie)
VALUES (6, '67', 'Conhecimento de Transporte Eletrônico para Outros Serviços', 1, 'CTEOS', '1', NULL);

CREATE TABLE palun_mat.categoria_nota_entrada (
  sequencial_categoria_entrada   NUMBER(10)    NOT NULL,
  descricao                      VARCHAR2(100) NOT NULL,
  ativa                          NUMBER(1)     DEFAULT 1,
  utiliza_permissao_usuario      NUMBER(1)     DEFAULT 0,
  id_modelo_documento_efd        NUMBER(10),
  devolucao                      NUMBER(1)     DEFAULT 0,
  imprime_nota_devolucao         NUMBER(1)     DEFAULT 0,
  nota_complemento               NUMBER(1)     DEFAULT 0,
  frete                          NUMBER(1)     DEFAULT 0,
  servicos                       NUMBER(1)     DEFAULT 0,
  estoque                        NUMBER(1)     DEFAULT 1,
  atualiza_estoque_entrada       VARCHAR2(1)   DEFAULT 'S',
  livro_fiscal                   NUMBER(1)     DEFAULT 1,
  contabilizar                   NUMBER(1)     DEFAULT 1,
  conta_debito                   NUMBER(10),
  registro_88_grf                NUMBER(1)     DEFAULT 0,
  credito_ciap                   NUMBER(1)     DEFAULT 0,
  credito_icms_ativo_permanente  NUMBER(1)     DEFAULT 0,
  obrigatorio_titulo_pagar       NUMBER(1)     DEFAULT 0,
  obrigatorio_ordem_compra       NUMBER(1)     DEFAULT 0,
  importacao                     NUMBER(1)     DEFAULT 0,
  exige_ordem_compra_animais     NUMBER(1)     DEFAULT 0,
  exige_ordem_abastecimento      NUMBER(1)     DEFAULT 0,
  exige_os_mnt_aplicacao_direta  NUMBER(1)     DEFAULT 0,
  solicita_numero_recepcao       NUMBER(1)     DEFAULT 0,
  possui_recepcao_fisica         NUMBER(1)     DEFAULT 0,
  possui_recepcao_material       NUMBER(1)     DEFAULT 0,
  solicitar_boletim_ocorrencia   NUMBER(1)     DEFAULT 0,
  valida_comissao                NUMBER(1)     DEFAULT 0,
  valida_comissao_compra         NUMBER(1)     DEFAULT 0,
  valida_fechamento_frete_compra NUMBER(1)     DEFAULT 0,
  validar_emissao_ordem_compra   NUMBER(1)     DEFAULT 0,
  efd_registroc100               NUMBER(1)     DEFAULT 1,
  objeto_custo_item_nota_entrada NUMBER(1)     DEFAULT 0,
  informar_equipamento_item      NUMBER(1)     DEFAULT 0,
  utiliza_invoice                NUMBER(1)     DEFAULT 0,
  portaria_cat108_2013           NUMBER(1)     DEFAULT 0,
  relacionar_documentos          NUMBER(1)     DEFAULT 0,
  utiliza_quantidade_caixa       NUMBER(1)     DEFAULT 0,
  incluir_esc_pis_cofins         NUMBER(1)     DEFAULT 0,
  contrato_despesa               NUMBER(1)     DEFAULT 0,
  informar_qtde_aux_mov_estoque  NUMBER(1)     DEFAULT 0,
  realizar_apontamento_ret_rem   NUMBER(1)     DEFAULT 0,
  nfe_produtor_rural             NUMBER(1)     DEFAULT 0,
  nfe_estorno                    NUMBER(1)     DEFAULT 0,
  nota_transferencia_icms        NUMBER(1)     DEFAULT 0,
  tipo_frete                     VARCHAR2(1),
  id_modalidade_transporte       NUMBER(10),
  codigo_especie_titulo          VARCHAR2(10),
  CONSTRAINT pk_categoria_nota_entrada PRIMARY KEY (sequencial_categoria_entrada)
);

CREATE TABLE palun_mat.categoria_entrada_usuario (
  sequencial_categoria_entrada NUMBER(10)   NOT NULL,
  usuario                      VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_categoria_entrada_usuario PRIMARY KEY (sequencial_categoria_entrada, usuario)
);

-- States of the federation with their fiscal-authority code (first two digits of an access key).
CREATE TABLE palun_mat.estado (
  uf                 VARCHAR2(2)  NOT NULL,
  nome               VARCHAR2(60) NOT NULL,
  codigo_orgao_sefaz NUMBER(2),
  CONSTRAINT pk_estado PRIMARY KEY (uf)
);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('SP', 'São Paulo', 35);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('MS', 'Mato Grosso do Sul', 50);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('MG', 'Minas Gerais', 31);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('PR', 'Paraná', 41);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('GO', 'Goiás', 52);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('MT', 'Mato Grosso', 51);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RS', 'Rio Grande do Sul', 43);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('SC', 'Santa Catarina', 42);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('RJ', 'Rio de Janeiro', 33);
INSERT INTO palun_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES ('EX', 'Exterior', NULL);

CREATE TABLE palun_mat.modalidade_transporte (
  id_modalidade_transporte     NUMBER(10)    NOT NULL,
  codigo_modalidade_transporte VARCHAR2(10)  NOT NULL,
  descricao_modalidade_transp  VARCHAR2(100) NOT NULL,
  utiliza_placa                NUMBER(1),
  CONSTRAINT pk_modalidade_transporte PRIMARY KEY (id_modalidade_transporte)
);
INSERT INTO palun_mat.modalidade_transporte VALUES (1, '01', 'Rodoviário', 1);
INSERT INTO palun_mat.modalidade_transporte VALUES (2, '02', 'Ferroviário', 0);
INSERT INTO palun_mat.modalidade_transporte VALUES (3, '03', 'Aéreo', 0);
INSERT INTO palun_mat.modalidade_transporte VALUES (4, '04', 'Aquaviário', 0);

CREATE TABLE palun_fis.modalidade_frete_nfe (
  codigo_modalidade_frete NUMBER(2)     NOT NULL,
  descricao               VARCHAR2(100) NOT NULL,
  CONSTRAINT pk_modalidade_frete_nfe PRIMARY KEY (codigo_modalidade_frete)
);
INSERT INTO palun_fis.modalidade_frete_nfe VALUES (0, 'Contratação do Frete por conta do Remetente (CIF)');
INSERT INTO palun_fis.modalidade_frete_nfe VALUES (1, 'Contratação do Frete por conta do Destinatário (FOB)');
INSERT INTO palun_fis.modalidade_frete_nfe VALUES (2, 'Contratação do Frete por conta de Terceiros');
INSERT INTO palun_fis.modalidade_frete_nfe VALUES (3, 'Transporte Próprio por conta do Remetente');
INSERT INTO palun_fis.modalidade_frete_nfe VALUES (4, 'Transporte Próprio por conta do Destinatário');
INSERT INTO palun_fis.modalidade_frete_nfe VALUES (9, 'Sem Ocorrência de Transporte');

CREATE TABLE palun_mat.nota_entrada_parametros (
  codigo_empresa                 NUMBER(5)    NOT NULL,
  mascara_numero_documento       VARCHAR2(30),
  permite_varias_ordens_compra   NUMBER(1)    DEFAULT 0,
  utiliza_console_divergencia    NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_nota_entrada_parametros PRIMARY KEY (codigo_empresa)
);

-- Company parameters of sales (invoicing, NF-e) and finance.
CREATE TABLE palun_ven.parametros (
  codigo_empresa                 NUMBER(5)    NOT NULL,
  fluxo_entrada                  VARCHAR2(2),
  utiliza_nfe                    NUMBER(1)    DEFAULT 0,
  identificacao_ambiente_nfe     NUMBER(1)    DEFAULT 2,
  tipo_emissor                   NUMBER(1),
  ativar_integracao_multi_cte    NUMBER(1)    DEFAULT 0,
  versao_xml_nfe                 VARCHAR2(5)  DEFAULT '4.00',
  serie_materia_prima            VARCHAR2(5),
  especie_materia_prima          VARCHAR2(10),
  controla_numeracao_nota        NUMBER(1)    DEFAULT 0,
  especie_devolucao_saida        VARCHAR2(10),
  serie_devolucao_saida          VARCHAR2(5),
  fechamento_frete_faturamento   NUMBER(1)    DEFAULT 0,
  gera_desc_tit_acordo_comercial NUMBER(1)    DEFAULT 0,
  serie_nfe_ent_produtor_rural   VARCHAR2(5),
  serie_nfe_sai_produtor_rural   VARCHAR2(5),
  especie_nfe_ent_produtor_rural VARCHAR2(10),
  especie_nfe_sai_produtor_rural VARCHAR2(10),
  limite_quebra_peso             NUMBER(7,4),
  CONSTRAINT pk_parametros_ven PRIMARY KEY (codigo_empresa)
);

CREATE TABLE palun_fin.parametros (
  codigo_empresa                 NUMBER(5)    NOT NULL,
  altera_titulo_pagar            NUMBER(1)    DEFAULT 0,
  codigo_empresa_local_tit_pagar NUMBER(5),
  utiliza_compensacao_financeira NUMBER(1)    DEFAULT 0,
  codigo_especie_titulo_padrao   VARCHAR2(10),
  CONSTRAINT pk_parametros_fin PRIMARY KEY (codigo_empresa)
);

CREATE TABLE palun_mat.parametro_materiais (
  codigo_empresa NUMBER(5) NOT NULL,
  CONSTRAINT pk_parametro_materiais PRIMARY KEY (codigo_empresa)
);
