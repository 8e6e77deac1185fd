-- The company's own NF-e of an invoice, staged for its emitter: the record's header columns, its
-- items and the notes it returns, the emitter settings of a company, the text copies for an
-- outside emitter, the conference print's views and what the entry side dialogs read.
ALTER TABLE palun_nfe.nota_fiscal ADD data_saida_entrada DATE;
ALTER TABLE palun_nfe.nota_fiscal ADD uf NUMBER(2);
ALTER TABLE palun_nfe.nota_fiscal ADD natureza_operacao VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD forma_pagamento NUMBER(1);
ALTER TABLE palun_nfe.nota_fiscal ADD finalidade_emissao NUMBER(1);
ALTER TABLE palun_nfe.nota_fiscal ADD tipo_dest VARCHAR2(1);
ALTER TABLE palun_nfe.nota_fiscal ADD inscricao_estadual_dest VARCHAR2(20);
ALTER TABLE palun_nfe.nota_fiscal ADD suframa_dest VARCHAR2(20);
ALTER TABLE palun_nfe.nota_fiscal ADD cnpj_cpf_dest VARCHAR2(14);
ALTER TABLE palun_nfe.nota_fiscal ADD logradouro_dest VARCHAR2(100);
ALTER TABLE palun_nfe.nota_fiscal ADD numero_dest VARCHAR2(10);
ALTER TABLE palun_nfe.nota_fiscal ADD bairro_dest VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD codigo_municipio_dest NUMBER(7);
ALTER TABLE palun_nfe.nota_fiscal ADD municipio_dest VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD uf_dest VARCHAR2(2);
ALTER TABLE palun_nfe.nota_fiscal ADD cep_dest VARCHAR2(8);
ALTER TABLE palun_nfe.nota_fiscal ADD codigo_pais_dest NUMBER(5);
ALTER TABLE palun_nfe.nota_fiscal ADD pais_dest VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD telefone_dest VARCHAR2(20);
ALTER TABLE palun_nfe.nota_fiscal ADD sequencial_transportadora NUMBER(10);
ALTER TABLE palun_nfe.nota_fiscal ADD modalidade_frete NUMBER(1);
ALTER TABLE palun_nfe.nota_fiscal ADD placa VARCHAR2(10);
ALTER TABLE palun_nfe.nota_fiscal ADD uf_placa VARCHAR2(2);
ALTER TABLE palun_nfe.nota_fiscal ADD base_calculo_icms NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD base_calculo_icms_st NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_icms_st NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD total_produtos NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_frete NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_desconto NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_ipi NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_pis NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD valor_cofins NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD despesas_acessorias NUMBER(15,2);
ALTER TABLE palun_nfe.nota_fiscal ADD quantidade_volumes NUMBER(15,4);
ALTER TABLE palun_nfe.nota_fiscal ADD especie_volumes VARCHAR2(30);
ALTER TABLE palun_nfe.nota_fiscal ADD marca VARCHAR2(30);
ALTER TABLE palun_nfe.nota_fiscal ADD peso_liquido NUMBER(15,3);
ALTER TABLE palun_nfe.nota_fiscal ADD numero_lacre VARCHAR2(60);
ALTER TABLE palun_nfe.nota_fiscal ADD informacoes_adicionais_fisco VARCHAR2(2000);
ALTER TABLE palun_nfe.nota_fiscal ADD inf_complementares VARCHAR2(4000);
ALTER TABLE palun_nfe.nota_fiscal ADD categoria NUMBER(10);
ALTER TABLE palun_nfe.nota_fiscal ADD danfe_impresso NUMBER(1) DEFAULT 0;
ALTER TABLE palun_nfe.nota_fiscal ADD inscricao_subst_tributario VARCHAR2(20);
CREATE SEQUENCE palun_nfe.sq_nota_fiscal START WITH 1 INCREMENT BY 1;

CREATE SEQUENCE palun_nfe.sq_item_nota START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_nfe.item_nota (
  id_item_nota            NUMBER(10)    NOT NULL,
  id_nota_fiscal          NUMBER(10)    NOT NULL,
  codigo_produto          VARCHAR2(60),
  codigo_material         NUMBER(10),
  descricao               VARCHAR2(120),
  ncm                     VARCHAR2(8),
  cfop                    NUMBER(4),
  unidade_medida          VARCHAR2(6),
  quantidade              NUMBER(15,4),
  valor_unitario          NUMBER(20,10),
  total_item              NUMBER(15,2),
  valor_frete             NUMBER(15,2),
  valor_seguro            NUMBER(15,2),
  valor_desconto          NUMBER(15,2),
  cst_icms                VARCHAR2(3),
  origem                  NUMBER(1),
  modalidade_icms         NUMBER(1),
  base_calculo_icms       NUMBER(15,2),
  aliquota_reducao        NUMBER(7,2),
  aliquota_icms           NUMBER(7,2),
  valor_icms              NUMBER(15,2),
  modalidade_icms_st      NUMBER(1),
  reducao_base_calculo_st NUMBER(7,2),
  base_calculo_st         NUMBER(15,2),
  aliquota_icms_st        NUMBER(7,2),
  valor_icms_st           NUMBER(15,2),
  aliquota_reducao_st     NUMBER(7,2),
  cst_ipi                 VARCHAR2(3),
  valor_ipi               NUMBER(15,2),
  base_calculo_ipi        NUMBER(15,2),
  aliquota_ipi            NUMBER(7,2),
  cst_pis                 VARCHAR2(3),
  base_calculo_pis        NUMBER(15,2),
  aliquota_pis            NUMBER(7,4),
  valor_pis               NUMBER(15,2),
  cst_cofins              VARCHAR2(3),
  base_calculo_cofins     NUMBER(15,2),
  aliquota_cofins         NUMBER(7,4),
  valor_cofins            NUMBER(15,2),
  informacoes_adicionais  VARCHAR2(500),
  CONSTRAINT pk_item_nota PRIMARY KEY (id_item_nota)
);
CREATE INDEX palun_nfe.ix_item_nota_nota ON palun_nfe.item_nota (id_nota_fiscal);

-- A staged note and a note it returns or complements.
CREATE TABLE palun_nfe.nota_fiscal_devolucao (
  id_nota_fiscal_devolucao    NUMBER(10) NOT NULL,
  id_nota_fiscal_referenciada NUMBER(10) NOT NULL,
  CONSTRAINT pk_nota_fiscal_devolucao PRIMARY KEY (id_nota_fiscal_devolucao, id_nota_fiscal_referenciada)
);

-- The company's NF-e emitter: 1 its own web emitter, 2 an outside emitter fed by a text file.
ALTER TABLE palun_ven.parametros ADD pasta_destino_nfe VARCHAR2(250);
ALTER TABLE palun_ven.parametros ADD ip_nfe VARCHAR2(100);
ALTER TABLE palun_ven.parametros ADD porta_nfe VARCHAR2(10);
ALTER TABLE palun_ven.parametros ADD imprime_danfe_conferencia NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD formato_impressao_danfe NUMBER(1);
ALTER TABLE palun_ven.parametros ADD versao_processo_emissao_nfe VARCHAR2(20);
ALTER TABLE palun_ven.parametros ADD exibe_valor_frete_nfe NUMBER(1) DEFAULT 1;
ALTER TABLE palun_ven.parametros ADD exibe_peso_nfe_entrada NUMBER(1) DEFAULT 1;
ALTER TABLE palun_ven.parametros ADD casa_decimal_peso_nfe NUMBER(1) DEFAULT 3;

-- Each note's text for the outside emitter, one row per note.
CREATE TABLE palun_mat.arquivo_texto_nfe (
  sequencial_nota_saida NUMBER(10)   NOT NULL,
  nfe                   CLOB,
  data_criacao          DATE,
  usuario_criacao       VARCHAR2(30),
  CONSTRAINT pk_arquivo_texto_nfe PRIMARY KEY (sequencial_nota_saida)
);
CREATE TABLE palun_mat.arquivo_texto_nfe_entrada (
  sequencial_nota_entrada NUMBER(10)   NOT NULL,
  nfe                     CLOB,
  data_criacao            DATE,
  usuario_criacao         VARCHAR2(30),
  CONSTRAINT pk_arquivo_texto_nfe_entrada PRIMARY KEY (sequencial_nota_entrada)
);

-- An entry category whose invoices the company issues as its own NF-e.
ALTER TABLE palun_mat.categoria_nota_entrada ADD imprime_nota NUMBER(1) DEFAULT 0;
-- The IPI group of the text file, and the entity's state registration.
ALTER TABLE palun.config_palun ADD recupera_ipi NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.entidade ADD inscricao_estadual VARCHAR2(20);
-- An employee may confirm a client's return on a load.
ALTER TABLE palun_rh.funcionario ADD permite_cliente_dev_romaneio NUMBER(1) DEFAULT 0;

-- Purchase orders' approval levels: the order's level and kind ('N' normal, 'E' special), and the
-- users of each level.
ALTER TABLE palun_mat.ordem_compra ADD sequencial_alcada NUMBER(10);
ALTER TABLE palun_mat.ordem_compra ADD tipo_alcada VARCHAR2(1);
CREATE TABLE palun_mat.usuario_alcada (
  sequencial_alcada NUMBER(10)   NOT NULL,
  usuario           VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_usuario_alcada PRIMARY KEY (sequencial_alcada, usuario)
);
CREATE TABLE palun_mat.usuario_alcada_especial (
  sequencial_alcada NUMBER(10)   NOT NULL,
  usuario           VARCHAR2(30) NOT NULL,
  CONSTRAINT pk_usuario_alcada_especial PRIMARY KEY (sequencial_alcada, usuario)
);

-- The conference print's items and instalments of a staged note.
CREATE VIEW palun_nfe.vw_item_nfe2 AS
SELECT i.id_item_nota, i.id_nota_fiscal, i.codigo_produto, i.descricao, i.ncm, i.cst_icms,
       i.cfop, i.unidade_medida, i.quantidade, TO_CHAR(i.valor_unitario, 'FM999999999990.0000') valor_unitario,
       i.total_item, i.base_calculo_icms, i.valor_icms, i.valor_ipi, i.aliquota_icms, i.aliquota_ipi
  FROM palun_nfe.item_nota i;
CREATE TABLE palun_nfe.fatura_nota (
  id_fatura_nota NUMBER(10)   NOT NULL,
  id_nota_fiscal NUMBER(10)   NOT NULL,
  numero_duplicata VARCHAR2(20),
  data_vencimento  DATE,
  valor            NUMBER(15,2),
  CONSTRAINT pk_fatura_nota PRIMARY KEY (id_fatura_nota)
);
CREATE VIEW palun_nfe.vw_fatura2 AS
SELECT f.id_nota_fiscal, f.numero_duplicata ndup, TO_CHAR(f.data_vencimento, 'YYYY-MM-DD') dvenc, f.valor vdup
  FROM palun_nfe.fatura_nota f;

-- The buyer who placed each purchase-order item (the receipt's executor).
ALTER TABLE palun_mat.item_compra ADD usuario VARCHAR2(30);
