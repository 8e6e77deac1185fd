-- The items of a purchase invoice and their entry taxes: every column the item screen and
-- the invoice detail write on an item, the tax lines with their key, the entry-tax rule tables,
-- the material's registers the item reads (units and their conversions, fiscal classification,
-- supplier codes, warehouses and stock), the tax-type registers and the tax-line view.
CREATE SEQUENCE palun_mat.sq_item_entrada START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.sq_tributacao_entrada START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.sq_objeto_custo_item_entrada START WITH 1 INCREMENT BY 1;

ALTER TABLE palun_mat.item_entrada ADD codigo_almoxarifado NUMBER(5);
ALTER TABLE palun_mat.item_entrada ADD utilizacao VARCHAR2(1);
ALTER TABLE palun_mat.item_entrada ADD icms NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD ipi NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD sequencial_material NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD quantidade_conferida NUMBER(15,4);
ALTER TABLE palun_mat.item_entrada ADD valor_unitario NUMBER(20,10);
ALTER TABLE palun_mat.item_entrada ADD percentual_desconto NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD percentual_acrescimo NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD valor_desconto NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_acrescimo NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD reducao_icms NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD credita_icms NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD credita_ipi NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD quantidade_conversao NUMBER(15,4);
ALTER TABLE palun_mat.item_entrada ADD valor_mercadoria NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_ipi NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_unitario_item NUMBER(20,10);
ALTER TABLE palun_mat.item_entrada ADD percentual_desconto_item NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD valor_desconto_item NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD quantidade_und NUMBER(15,4);
ALTER TABLE palun_mat.item_entrada ADD unidade_entrada VARCHAR2(6);
ALTER TABLE palun_mat.item_entrada ADD aplicacao_direta NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD detalhes VARCHAR2(2000);
ALTER TABLE palun_mat.item_entrada ADD codigo_situacao_tributaria VARCHAR2(3);
ALTER TABLE palun_mat.item_entrada ADD situacao_tributaria_icms VARCHAR2(3);
ALTER TABLE palun_mat.item_entrada ADD codigo_natureza_operacao NUMBER(6);
ALTER TABLE palun_mat.item_entrada ADD id_bem NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD descricao_bem VARCHAR2(200);
ALTER TABLE palun_mat.item_entrada ADD complemento_bem VARCHAR2(200);
ALTER TABLE palun_mat.item_entrada ADD id_categoria_bem NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD id_marca_bem NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD id_modelo_bem NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD numero_serie_bem VARCHAR2(60);
ALTER TABLE palun_mat.item_entrada ADD valor_base_depreciacao_bem NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD vida_util_bem NUMBER(5);
ALTER TABLE palun_mat.item_entrada ADD taxa_depreciacao_bem NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD valor_depreciacao_acumulada NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD codigo_objeto_custo_bem NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD id_local_bem NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD responsavel_bem VARCHAR2(100);
ALTER TABLE palun_mat.item_entrada ADD observacao_local_bem VARCHAR2(200);
ALTER TABLE palun_mat.item_entrada ADD codigo_bem_inicial NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD gerar_ciap_bem NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD valor_base_ciap_bem NUMBER(15,3);
ALTER TABLE palun_mat.item_entrada ADD id_agregado NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD numero_placa_registro VARCHAR2(20);
ALTER TABLE palun_mat.item_entrada ADD numero_parcela_ciap_bem NUMBER(3);
ALTER TABLE palun_mat.item_entrada ADD valor_original_ciap_bem NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD credita_pis NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD credita_cofins NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD aliquota_pis NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD aliquota_cofins NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD situacao_tributaria_ipi VARCHAR2(3);
ALTER TABLE palun_mat.item_entrada ADD base_calculo_icms_st NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD aliquota_icms_st NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD aliquota_reducao_icms_st NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD credita_icms_st NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD base_calculo_icms NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_icms_nfe NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD diferencial_aliquota NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD base_calculo_ipi NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_ipi_nfe NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD aliquota_icms_interno NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD codigo_tipo_credito NUMBER(5);
ALTER TABLE palun_mat.item_entrada ADD codigo_base_credito NUMBER(5);
ALTER TABLE palun_mat.item_entrada ADD situacao_tributaria_pis VARCHAR2(3);
ALTER TABLE palun_mat.item_entrada ADD situacao_tributaria_cofins VARCHAR2(3);
ALTER TABLE palun_mat.item_entrada ADD credito_presumido_pis_cofins NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD valor_iss NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD aliquota_iss NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD base_calculo_iss NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD aliquota_percentual_cofins NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD aliquota_percentual_pis NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD valor_pis_nfe NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_cofins_nfe NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD base_calculo_pis NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD base_calculo_cofins NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD numero_di VARCHAR2(20);
ALTER TABLE palun_mat.item_entrada ADD data_registro_di DATE;
ALTER TABLE palun_mat.item_entrada ADD tipo_di NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD id_entidade_exportador NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD numero_acdraw VARCHAR2(20);
ALTER TABLE palun_mat.item_entrada ADD local_desembaraco VARCHAR2(60);
ALTER TABLE palun_mat.item_entrada ADD uf_desembaraco VARCHAR2(2);
ALTER TABLE palun_mat.item_entrada ADD data_desembaraco DATE;
ALTER TABLE palun_mat.item_entrada ADD base_calculo_importacao NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD despesas_aduaneiras NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD iof NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD import_valor_adicional_renov NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD import_tipo_intermediador NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD import_id_entidade_inter NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD tpvia_transporte_intermediario NUMBER(2);
ALTER TABLE palun_mat.item_entrada ADD tributacao_alterada_manual NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD destaca_ipi_base_calculo_icms NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD formato_icms_st_retido VARCHAR2(2);
ALTER TABLE palun_mat.item_entrada ADD base_calculo_icms_st_retido NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD aliquota_icms_st_retido NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD aliquota_red_icms_st_retido NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD valor_icms_st_retido NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD imprime_obs_livros NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD imprime_obs_aliquota_icms NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD imprime_obs_valor_icms NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD imprime_obs_base_calculo_icms NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD imprime_obs_cst_icms_nota VARCHAR2(3);
ALTER TABLE palun_mat.item_entrada ADD imprime_obs_aliquota_reducao NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD iva_inciso VARCHAR2(10);
ALTER TABLE palun_mat.item_entrada ADD iva_caixa VARCHAR2(10);
ALTER TABLE palun_mat.item_entrada ADD credita_diferencial_aliquota NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD ncm VARCHAR2(10);
ALTER TABLE palun_mat.item_entrada ADD quantidade_auxiliar NUMBER(15,4);
ALTER TABLE palun_mat.item_entrada ADD nao_considera_desconto NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD difal_base_icms_destino NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD difal_aliquota_icms_destino NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD difal_valor_icms_destino NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD difal_aliquota_reducao_destino NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD difal_percentual_partilha NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD difal_percentual_pobreza NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD difal_valor_combate_pobreza NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD difal_valor_icms_inicio NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD difal_aliquota_interestadual NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD liberado_valor_icms_nfe NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD liberado_valor_ipi_nfe NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD liberado_valor_pis_nfe NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD liberado_valor_cofins_nfe NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD liberado_valor_iss NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD prev_possui_contribuicao NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD codigo_tipo_imposto NUMBER(5);
ALTER TABLE palun_mat.item_entrada ADD codigo_tipo_servico NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD prev_base_calculo NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD prev_aliquota NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD prev_retencao_subcontratado NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD prev_base_15_anos NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD prev_base_20_anos NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD prev_base_25_anos NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD prev_aliquota_15_anos NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD prev_aliquota_20_anos NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD prev_aliquota_25_anos NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD prev_retencao_principal NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD prev_retencao_adicional NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD libera_retencao_principal NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD libera_retencao_adicional NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD sequencial_nota_saida NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD libera_base_dif_aliquota NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD base_diferencial_aliquota NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD icms_diferido NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD forma_calculo_difal VARCHAR2(1);
ALTER TABLE palun_mat.item_entrada ADD id_parametro_imp_ent_icms NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD id_parametro_imp_ent_ipi NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD id_parametro_imp_ent_piscofins NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD aliquota_desoneracao NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD valor_desoneracao NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD libera_valor_desoneracao NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD valor_icms_destacado_nfe NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD valor_diferencial_aliquota NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD aliquota_estado_origem NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD motivo_desoneracao_icms NUMBER(2);
ALTER TABLE palun_mat.item_entrada ADD cod_ajuste_icms_desonerado VARCHAR2(10);
ALTER TABLE palun_mat.item_entrada ADD possui_resolucao_icms_sefaz NUMBER(1);
ALTER TABLE palun_mat.item_entrada ADD operacao_st_dief VARCHAR2(10);
ALTER TABLE palun_mat.item_entrada ADD aliquota_icms_nfe NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD aliquota_ipi_nfe NUMBER(9,4);
ALTER TABLE palun_mat.item_entrada ADD acrescimo_nota NUMBER(15,2);
ALTER TABLE palun_mat.item_entrada ADD id_boletim_ocorrencia_dev NUMBER(10);
ALTER TABLE palun_mat.item_entrada ADD id_item_nota NUMBER(10);
CREATE INDEX palun_mat.ix_item_entrada_material ON palun_mat.item_entrada (sequencial_nota_entrada, codigo_material);

-- Tax lines: one per tax, taxation type and CFOP; origin "A" (or null) regenerated by the
-- server from the items, "M" typed by the user. The earlier table had no key and no rows.
DROP TABLE palun_mat.tributacao_entrada;
CREATE TABLE palun_mat.tributacao_entrada (
  sequencial_tributacao_entrada NUMBER(10)    NOT NULL,
  sequencial_nota_entrada       NUMBER(10)    NOT NULL,
  codigo_tipo_imposto           NUMBER(5)     NOT NULL,
  codigo_tipo_tributacao        NUMBER(5),
  codigo_natureza_operacao      NUMBER(10),
  base_calculo                  NUMBER(15,2),
  aliquota                      NUMBER(9,4),
  imposto_creditado             NUMBER(15,2),
  reducao_base_icms             NUMBER(9,4),
  imposto_calculado             NUMBER(15,2),
  id_tributacao_base            NUMBER(10),
  aliquota_icms_corresp         NUMBER(9,4),
  diferencial_aliquota          NUMBER(9,4),
  observacoes                   VARCHAR2(500),
  origem                        VARCHAR2(1),
  destacado                     NUMBER(1)     DEFAULT 1,
  codigo_retencao               VARCHAR2(10),
  id_tipo_retencao_irrf         NUMBER(10),
  liberado_imposto_creditado    NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_tributacao_entrada PRIMARY KEY (sequencial_tributacao_entrada)
);
CREATE INDEX palun_mat.ix_tributacao_entrada_nota ON palun_mat.tributacao_entrada (sequencial_nota_entrada);

-- Natures of operation as the item and tax screens name them.
ALTER TABLE palun_mat.natureza_operacao ADD nome VARCHAR2(100);
ALTER TABLE palun_mat.natureza_operacao ADD operacao VARCHAR2(1) DEFAULT 'E';
UPDATE palun_mat.natureza_operacao SET nome = descricao WHERE nome IS NULL;
UPDATE palun_mat.natureza_operacao SET operacao = 'E' WHERE operacao IS NULL;

-- Switches of the entry category that shape the item.
ALTER TABLE palun_mat.categoria_nota_entrada ADD credita_icms NUMBER(1) DEFAULT 1;
ALTER TABLE palun_mat.categoria_nota_entrada ADD credita_ipi NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.categoria_nota_entrada ADD credita_diferencial_aliquota NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.categoria_nota_entrada ADD controle_patrimonial NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.categoria_nota_entrada ADD operacao_controle_patrimonial VARCHAR2(20);
ALTER TABLE palun_mat.categoria_nota_entrada ADD ressarcimento_st NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.categoria_nota_entrada ADD possui_regime_especial NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.categoria_nota_entrada ADD utiliza_despesa_viagem NUMBER(1) DEFAULT 0;

ALTER TABLE palun_mat.parametro_materiais ADD gerar_titulo_pagar_difal NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.titulo_pagar ADD sequencial_tributacao_entrada NUMBER(10);
ALTER TABLE palun_fin.titulo_pagar ADD valor_pago NUMBER(15,2) DEFAULT 0;

-- The material's fiscal and stock data.
CREATE TABLE palun_fis.classificacao_fiscal (
  id_classificacao_fiscal NUMBER(10)    NOT NULL,
  codigo_ncm              VARCHAR2(12)  NOT NULL,
  descricao               VARCHAR2(200),
  CONSTRAINT pk_classificacao_fiscal PRIMARY KEY (id_classificacao_fiscal)
);
ALTER TABLE palun_mat.material ADD id_classificacao_fiscal NUMBER(10);
ALTER TABLE palun_mat.material ADD codigo_almoxarifado NUMBER(5);
ALTER TABLE palun_mat.material ADD utiliza_lote_validade VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_mat.material ADD aplicacao_direta NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.material ADD destaca_ipi_base_calculo_icms NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.material ADD situacao VARCHAR2(1) DEFAULT 'D';

CREATE TABLE palun_mat.unidade_medida (
  codigo_unidade_medida VARCHAR2(6)  NOT NULL,
  descricao             VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_unidade_medida PRIMARY KEY (codigo_unidade_medida)
);
-- One purchase unit of a material and how many stock units it holds.
CREATE TABLE palun_mat.conversao_unidade (
  codigo_material       NUMBER(10)   NOT NULL,
  codigo_unidade_medida VARCHAR2(6)  NOT NULL,
  fator_conversao       NUMBER(15,6) NOT NULL,
  CONSTRAINT pk_conversao_unidade PRIMARY KEY (codigo_material, codigo_unidade_medida)
);
CREATE TABLE palun_mat.material_fornecedor (
  codigo_material            NUMBER(10)   NOT NULL,
  codigo_fornecedor          NUMBER(10)   NOT NULL,
  codigo_material_fornecedor VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_material_fornecedor PRIMARY KEY (codigo_material, codigo_fornecedor, codigo_material_fornecedor)
);
CREATE TABLE palun_mat.almoxarifado (
  codigo_almoxarifado NUMBER(5)    NOT NULL,
  nome                VARCHAR2(60) NOT NULL,
  codigo_empresa      NUMBER(5),
  ativo               NUMBER(1)    DEFAULT 1,
  CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado)
);
CREATE VIEW palun_mat.v_almoxarifado AS
  SELECT codigo_almoxarifado, nome, codigo_empresa FROM palun_mat.almoxarifado WHERE ativo = 1;
-- Stock of a material in a warehouse; ativo 0 closes the warehouse for the material.
CREATE TABLE palun_mat.estoque (
  codigo_material     NUMBER(10)    NOT NULL,
  codigo_almoxarifado NUMBER(5)     NOT NULL,
  ativo               NUMBER(1)     DEFAULT 1,
  quantidade          NUMBER(15,4)  DEFAULT 0,
  custo_medio         NUMBER(20,10) DEFAULT 0,
  CONSTRAINT pk_estoque PRIMARY KEY (codigo_material, codigo_almoxarifado)
);

-- Tax situations of IPI and PIS/COFINS, and the ICMS situation's remaining properties.
ALTER TABLE palun_fis.situacao_tributaria ADD substituicao_tributaria NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.situacao_tributaria ADD codigo_tipo_reducao NUMBER(2) DEFAULT 0;
CREATE TABLE palun_fis.situacao_tributaria_ipi (
  codigo_situacao_ipi    VARCHAR2(3)   NOT NULL,
  descricao              VARCHAR2(200) NOT NULL,
  codigo_tipo_tributacao NUMBER(2),
  operacao               VARCHAR2(1),
  CONSTRAINT pk_situacao_tributaria_ipi PRIMARY KEY (codigo_situacao_ipi)
);
CREATE TABLE palun_fis.situacao_tributaria_pis_cofins (
  codigo_situacao_pis_cofins     VARCHAR2(3)   NOT NULL,
  descricao                      VARCHAR2(200) NOT NULL,
  codigo_tipo_tributacao         NUMBER(2),
  incide_custo_medio             NUMBER(1)     DEFAULT 0,
  tributado_aliquota_zero        NUMBER(1)     DEFAULT 0,
  possui_excecao_base_pis_cofins NUMBER(1)     DEFAULT 0,
  deduz_icms_base_pis            NUMBER(1)     DEFAULT 0,
  deduz_icms_base_cofins         NUMBER(1)     DEFAULT 0,
  deduz_fecp_base_pis            NUMBER(1)     DEFAULT 0,
  deduz_fecp_base_cofins         NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_situacao_trib_pis_cofins PRIMARY KEY (codigo_situacao_pis_cofins)
);
-- Names of the taxation types of a tax line.
CREATE TABLE palun_fis.tipo_tributacao (
  codigo_tipo_tributacao NUMBER(2)    NOT NULL,
  descricao              VARCHAR2(60) NOT NULL,
  CONSTRAINT pk_tipo_tributacao PRIMARY KEY (codigo_tipo_tributacao)
);

-- Tax types and what an entry may use of them.
CREATE TABLE palun_fis.tipo_imposto (
  codigo_tipo_imposto         NUMBER(5)     NOT NULL,
  descricao                   VARCHAR2(100) NOT NULL,
  entrada                     NUMBER(1)     DEFAULT 1,
  retencao_fonte              NUMBER(1)     DEFAULT 0,
  base_calculo_cumulativa     NUMBER(1)     DEFAULT 0,
  incluir_dirf                NUMBER(1)     DEFAULT 0,
  tipo_aliquota_imp_retencao  VARCHAR2(1),
  aliquota_fixa_imp_retencao  NUMBER(9,4),
  permitir_todas_categorias   NUMBER(1),
  permitir_aliquotas_diversas NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_tipo_imposto PRIMARY KEY (codigo_tipo_imposto)
);
CREATE TABLE palun_fis.pais_tipo_imposto (
  id_pais             NUMBER(10) NOT NULL,
  codigo_tipo_imposto NUMBER(5)  NOT NULL,
  CONSTRAINT pk_pais_tipo_imposto PRIMARY KEY (id_pais, codigo_tipo_imposto)
);
CREATE TABLE palun_fis.tipo_imposto_categoria_entrada (
  sequencial_categoria_entrada NUMBER(10) NOT NULL,
  codigo_tipo_imposto          NUMBER(5)  NOT NULL,
  CONSTRAINT pk_tipo_imposto_categoria PRIMARY KEY (sequencial_categoria_entrada, codigo_tipo_imposto)
);
CREATE TABLE palun_fis.tipo_retencao_irrf (
  id_tipo_retencao_irrf NUMBER(10)    NOT NULL,
  codigo_retencao       VARCHAR2(10)  NOT NULL,
  descricao             VARCHAR2(200),
  CONSTRAINT pk_tipo_retencao_irrf PRIMARY KEY (id_tipo_retencao_irrf)
);
CREATE TABLE palun_fis.tipo_imposto_ret_permitido (
  id_tipo_retencao_irrf NUMBER(10) NOT NULL,
  codigo_tipo_imposto   NUMBER(5)  NOT NULL,
  CONSTRAINT pk_tipo_imposto_ret_permitido PRIMARY KEY (id_tipo_retencao_irrf, codigo_tipo_imposto)
);
-- Standard remarks of a tax line by CFOP, tax and taxation type (company null: every company).
CREATE TABLE palun_mat.observacao_imposto (
  sequencial_natureza_operacao NUMBER(10)    NOT NULL,
  codigo_tipo_imposto          NUMBER(5)     NOT NULL,
  codigo_tipo_tributacao       NUMBER(5)     NOT NULL,
  codigo_empresa               NUMBER(5),
  observacao                   VARCHAR2(500)
);

CREATE VIEW palun_mat.v_tributacao_entrada AS
  SELECT t.*,
         (SELECT MAX(n.nome) FROM palun_mat.natureza_operacao n
           WHERE n.codigo_natureza_operacao = t.codigo_natureza_operacao) descricao_natureza_operacao,
         (SELECT tt.descricao FROM palun_fis.tipo_tributacao tt
           WHERE tt.codigo_tipo_tributacao = t.codigo_tipo_tributacao) tributacao,
         (SELECT ti.descricao FROM palun_fis.tipo_imposto ti
           WHERE ti.codigo_tipo_imposto = t.codigo_tipo_imposto) nome_imposto
  FROM palun_mat.tributacao_entrada t;

-- Entry-tax rules (read only by this system).
CREATE TABLE palun_fis.parametro_imp_ent_icms (
  id_parametro_imp_ent_icms     NUMBER(10)   NOT NULL,
  sequencial_categoria_entrada  NUMBER(10)   NOT NULL,
  uf_origem                     VARCHAR2(2)  NOT NULL,
  uf_destino                    VARCHAR2(2)  NOT NULL,
  natureza_estabelecimento      NUMBER(2),
  enquadramento_estabelecimento NUMBER(2),
  data_inicial                  DATE,
  data_final                    DATE,
  codigo_natureza_operacao      NUMBER(6),
  codigo_situacao_tributaria    VARCHAR2(3),
  aliquota                      NUMBER(9,4),
  aliquota_reducao              NUMBER(9,4),
  perc_st_interno               NUMBER(9,4),
  perc_st_mva                   NUMBER(9,4),
  perc_st_reducao               NUMBER(9,4),
  aliquota_diferimento          NUMBER(9,4),
  usuario_criacao               VARCHAR2(30),
  data_criacao                  DATE,
  usuario_alteracao             VARCHAR2(30),
  data_alteracao                DATE,
  id_classificacao_fiscal       NUMBER(10),
  aliquota_diferencial          NUMBER(9,4),
  credita_icms                  NUMBER(1),
  credita_icms_st               NUMBER(1),
  credita_diferencial_aliquota  NUMBER(1),
  formato_icms_st_retido        VARCHAR2(2),
  aliquota_origem               NUMBER(9,4),
  aliquota_icms_interno         NUMBER(9,4),
  difal_forma_calculo           VARCHAR2(1),
  CONSTRAINT pk_parametro_imp_ent_icms PRIMARY KEY (id_parametro_imp_ent_icms)
);
CREATE INDEX palun_fis.ix_param_imp_ent_icms ON palun_fis.parametro_imp_ent_icms (sequencial_categoria_entrada, uf_origem, uf_destino);
CREATE TABLE palun_fis.parametro_imp_ent_ipi (
  id_parametro_imp_ent_ipi     NUMBER(10)   NOT NULL,
  sequencial_categoria_entrada NUMBER(10)   NOT NULL,
  id_entidade                  NUMBER(10),
  data_inicial                 DATE,
  data_final                   DATE,
  codigo_situacao_tributaria   VARCHAR2(3),
  aliquota                     NUMBER(9,4),
  usuario_criacao              VARCHAR2(30),
  data_criacao                 DATE,
  usuario_alteracao            VARCHAR2(30),
  data_alteracao               DATE,
  id_classificacao_fiscal      NUMBER(10),
  credita_ipi                  NUMBER(1),
  debita_ipi                   NUMBER(1),
  CONSTRAINT pk_parametro_imp_ent_ipi PRIMARY KEY (id_parametro_imp_ent_ipi)
);
CREATE INDEX palun_fis.ix_param_imp_ent_ipi ON palun_fis.parametro_imp_ent_ipi (sequencial_categoria_entrada, id_classificacao_fiscal);
CREATE TABLE palun_fis.parametro_imp_ent_piscofins (
  id_parametro_imp_ent_piscofins NUMBER(10)   NOT NULL,
  sequencial_categoria_entrada   NUMBER(10)   NOT NULL,
  enquadramento_estabelecimento  NUMBER(2),
  id_entidade                    NUMBER(10),
  data_inicial                   DATE,
  data_final                     DATE,
  codigo_base_credito            NUMBER(5),
  codigo_tipo_credito            NUMBER(5),
  codigo_situacao_tributaria     VARCHAR2(3),
  aliquota_pis                   NUMBER(9,4),
  aliquota_cofins                NUMBER(9,4),
  credito_presumido              NUMBER(9,4),
  usuario_criacao                VARCHAR2(30),
  data_criacao                   DATE,
  usuario_alteracao              VARCHAR2(30),
  data_alteracao                 DATE,
  id_classificacao_fiscal        NUMBER(10),
  credita_pis                    NUMBER(1),
  credita_cofins                 NUMBER(1),
  CONSTRAINT pk_parametro_imp_ent_piscofins PRIMARY KEY (id_parametro_imp_ent_piscofins)
);
CREATE INDEX palun_fis.ix_param_imp_ent_piscofins ON palun_fis.parametro_imp_ent_piscofins (sequencial_categoria_entrada, id_classificacao_fiscal);

-- What the item's save and deletion touch besides the item: its cost distribution, batches,
-- import additions, asset rows and their location, CIAP instalments and stock adjustments.
CREATE TABLE palun_mat.objeto_custo_item_entrada (
  id_objeto_custo_item_entrada NUMBER(10)   NOT NULL,
  sequencial_nota_entrada      NUMBER(10)   NOT NULL,
  codigo_material              NUMBER(10)   NOT NULL,
  codigo_almoxarifado          NUMBER(5)    NOT NULL,
  codigo_objeto_custo          NUMBER(10),
  valor                        NUMBER(15,2),
  quantidade_os_manutencao     NUMBER(15,4),
  CONSTRAINT pk_objeto_custo_item_entrada PRIMARY KEY (id_objeto_custo_item_entrada)
);
CREATE INDEX palun_mat.ix_objeto_custo_item ON palun_mat.objeto_custo_item_entrada (sequencial_nota_entrada, codigo_material, codigo_almoxarifado);
CREATE TABLE palun_mat.lote_validade (
  id_lote_validade        NUMBER(10)   NOT NULL,
  sequencial_item_entrada NUMBER(10)   NOT NULL,
  quantidade              NUMBER(15,4),
  data_validade           DATE,
  etiqueta_impressa       NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_lote_validade PRIMARY KEY (id_lote_validade)
);
CREATE TABLE palun_mat.item_entrada_adicao (
  id_item_entrada_adicao  NUMBER(10) NOT NULL,
  sequencial_item_entrada NUMBER(10) NOT NULL,
  CONSTRAINT pk_item_entrada_adicao PRIMARY KEY (id_item_entrada_adicao)
);
CREATE TABLE palun_mat.item_entrada_bem (
  id_item_entrada_bem     NUMBER(10) NOT NULL,
  sequencial_item_entrada NUMBER(10) NOT NULL,
  CONSTRAINT pk_item_entrada_bem PRIMARY KEY (id_item_entrada_bem)
);
CREATE TABLE palun_fis.localizacao_bem (
  id_localizacao_bem      NUMBER(10) NOT NULL,
  sequencial_item_entrada NUMBER(10) NOT NULL,
  CONSTRAINT pk_localizacao_bem PRIMARY KEY (id_localizacao_bem)
);
CREATE TABLE palun_mat.item_entrada_bem_ciap (
  id_item_entrada_bem_ciap NUMBER(10) NOT NULL,
  sequencial_item_entrada  NUMBER(10) NOT NULL,
  numero_parcela           NUMBER(3),
  valor                    NUMBER(15,2),
  CONSTRAINT pk_item_entrada_bem_ciap PRIMARY KEY (id_item_entrada_bem_ciap)
);
CREATE TABLE palun_fis.bem (
  id_bem     NUMBER(10)    NOT NULL,
  codigo_bem NUMBER(10)    NOT NULL,
  descricao  VARCHAR2(200),
  CONSTRAINT pk_bem PRIMARY KEY (id_bem)
);
CREATE TABLE palun_mat.conta_corrente_estoque_ajuste (
  id_ajuste               NUMBER(10) NOT NULL,
  codigo_material         NUMBER(10) NOT NULL,
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  CONSTRAINT pk_conta_corrente_estoque_aj PRIMARY KEY (id_ajuste)
);

INSERT INTO palun_fis.tipo_tributacao (codigo_tipo_tributacao, descricao) VALUES (1, 'Tributado');
INSERT INTO palun_fis.tipo_tributacao (codigo_tipo_tributacao, descricao) VALUES (2, 'Isentas');
INSERT INTO palun_fis.tipo_tributacao (codigo_tipo_tributacao, descricao) VALUES (3, 'Outras');
INSERT INTO palun_fis.tipo_tributacao (codigo_tipo_tributacao, descricao) VALUES (4, 'Diferença');
INSERT INTO palun_fis.tipo_tributacao (codigo_tipo_tributacao, descricao) VALUES (5, 'Substituição Tributária');
