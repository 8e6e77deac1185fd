-- What the header rules of the invoice detail read besides the header itself: the company's
-- energy defaults, the carrier's vehicle, the rural property's registration, the return
-- bulletins with their items and products, the outgoing invoices, the item values summed
-- into the header and the tax lines.
ALTER TABLE palun_mat.parametro_materiais ADD codigo_tipo_ligacao NUMBER(5);
ALTER TABLE palun_mat.parametro_materiais ADD codigo_grupo_tensao VARCHAR2(5);

ALTER TABLE palun_ven.transportadora ADD placa_veiculo VARCHAR2(10);
ALTER TABLE palun_ven.transportadora ADD uf_placa VARCHAR2(2);

ALTER TABLE palun_pec.propriedade_rural ADD inscricao_produtor VARCHAR2(20);
ALTER TABLE palun_pec.propriedade_rural ADD endereco VARCHAR2(100);
DROP VIEW palun_ven.v_propriedade_rural;
CREATE VIEW palun_ven.v_propriedade_rural AS
  SELECT id_propriedade_rural, id_entidade, descricao, cep, cnpj_propriedade, inscricao_estadual,
         inscricao_produtor, endereco
  FROM palun_pec.propriedade_rural WHERE ativa = 1;

CREATE TABLE palun_mat.nota_saida (
  sequencial_nota_saida NUMBER(10)  NOT NULL,
  codigo_empresa        NUMBER(5)   NOT NULL,
  nota_saida            NUMBER(10)  NOT NULL,
  especie               VARCHAR2(10),
  serie                 VARCHAR2(5),
  sequencial_pedido     NUMBER(10),
  codigo_cliente        NUMBER(10),
  data_emissao          DATE,
  CONSTRAINT pk_nota_saida PRIMARY KEY (sequencial_nota_saida)
);
CREATE INDEX palun_mat.ix_nota_saida_numero ON palun_mat.nota_saida (codigo_empresa, especie, serie);

ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD sequencial_nota_saida NUMBER(10);
ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD data DATE;
ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD opcao_devolucao VARCHAR2(1);
ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD gera_recepcao_fisica NUMBER(1) DEFAULT 0;

CREATE TABLE palun_ven.embalagem (
  id_embalagem NUMBER(10)   NOT NULL,
  descricao    VARCHAR2(60) NOT NULL,
  peso         NUMBER(15,4),
  CONSTRAINT pk_embalagem PRIMARY KEY (id_embalagem)
);
CREATE TABLE palun_ven.produto (
  sequencial_produto           NUMBER(10)    NOT NULL,
  codigo_material              NUMBER(10),
  descricao                    VARCHAR2(120) NOT NULL,
  codigo_unidade_medida        VARCHAR2(6),
  codigo_unidade_peso          VARCHAR2(6),
  apuracao_quantidade_expedida NUMBER(1)     DEFAULT 0,
  peso_liquido                 NUMBER(15,4),
  quantidade_embalagem         NUMBER(15,4),
  embalagem_individual         NUMBER(15,4),
  embalagem_coletiva           NUMBER(15,4),
  id_embalagem                 NUMBER(10),
  CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto)
);
CREATE INDEX palun_ven.ix_produto_material ON palun_ven.produto (codigo_material);
CREATE TABLE palun_ven.boletim_ocorrencia_dev_item (
  id_boletim_ocorrencia_dev NUMBER(10)   NOT NULL,
  sequencial_produto        NUMBER(10)   NOT NULL,
  codigo_unidade_medida     VARCHAR2(6),
  quantidade                NUMBER(15,4),
  peso                      NUMBER(15,4),
  valor_unitario            NUMBER(15,6)
);

ALTER TABLE palun_mat.item_entrada ADD codigo_material NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD codigo_unidade_medida VARCHAR2(6);
ALTER TABLE palun_mat.item_entrada ADD quantidade NUMBER(15,4);
ALTER TABLE palun_mat.item_entrada ADD quantidade_caixa NUMBER(15,4);
ALTER TABLE palun_mat.item_entrada ADD valor_icms_st NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_frete NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_imposto_importacao NUMBER(15,2);

CREATE TABLE palun_mat.tributacao_entrada (
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  codigo_tipo_imposto     NUMBER(5)  NOT NULL,
  codigo_tipo_tributacao  NUMBER(5),
  codigo_natureza_operacao NUMBER(10),
  base_calculo            NUMBER(15,2),
  aliquota                NUMBER(9,4),
  imposto_creditado       NUMBER(15,2),
  origem                  VARCHAR2(1)
);
CREATE INDEX palun_mat.ix_tributacao_entrada_nota ON palun_mat.tributacao_entrada (sequencial_nota_entrada);
