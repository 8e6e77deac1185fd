-- The company's own CT-e as the manager sends them: situation, emission form, key, layout,
-- parties and taker, taxes, the texts sent and received, protocols and who did what.
ALTER TABLE palun_fis.cte ADD recebedor_id_entidade NUMBER(10);
ALTER TABLE palun_fis.cte ADD forma_emissao NUMBER(2) DEFAULT 1;
ALTER TABLE palun_fis.cte ADD chave_acesso_dv NUMBER(1);
ALTER TABLE palun_fis.cte ADD codigo_numerico NUMBER(8);
ALTER TABLE palun_fis.cte ADD tipo_cte NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte ADD tipo_servico NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte ADD versao_modal VARCHAR2(5);
ALTER TABLE palun_fis.cte ADD modal VARCHAR2(2) DEFAULT '01';
ALTER TABLE palun_fis.cte ADD cfop NUMBER(4);
ALTER TABLE palun_fis.cte ADD cfop_descricao VARCHAR2(60);
ALTER TABLE palun_fis.cte ADD tipo_impressao NUMBER(1) DEFAULT 1;
ALTER TABLE palun_fis.cte ADD tipo_ambiente NUMBER(1) DEFAULT 2;
ALTER TABLE palun_fis.cte ADD fuso_horario VARCHAR2(6) DEFAULT '-03:00';
ALTER TABLE palun_fis.cte ADD forma_pagamento NUMBER(1);
ALTER TABLE palun_fis.cte ADD tomador_papel NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte ADD cidade_ini_cmun NUMBER(7);
ALTER TABLE palun_fis.cte ADD cidade_ini_xmun VARCHAR2(60);
ALTER TABLE palun_fis.cte ADD cidade_ini_uf VARCHAR2(2);
ALTER TABLE palun_fis.cte ADD cidade_fim_cmun NUMBER(7);
ALTER TABLE palun_fis.cte ADD cidade_fim_xmun VARCHAR2(60);
ALTER TABLE palun_fis.cte ADD cidade_fim_uf VARCHAR2(2);
ALTER TABLE palun_fis.cte ADD retira NUMBER(1) DEFAULT 1;
ALTER TABLE palun_fis.cte ADD retirada_diferente NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte ADD retirada_id_entidade NUMBER(10);
ALTER TABLE palun_fis.cte ADD icms_cst VARCHAR2(2);
ALTER TABLE palun_fis.cte ADD icms_base_calculo NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD icms_aliquota NUMBER(7,2);
ALTER TABLE palun_fis.cte ADD icms_valor NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD icms_aliquota_reducao NUMBER(7,2);
ALTER TABLE palun_fis.cte ADD icms_simples_nacional NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte ADD valor_desoneracao_icms NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD codigo_beneficio_icms VARCHAR2(10);
ALTER TABLE palun_fis.cte ADD difa_base_calc_uf_destino NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD difa_aliquota_uf_destino NUMBER(7,2);
ALTER TABLE palun_fis.cte ADD difa_aliquota_interestadual NUMBER(7,2);
ALTER TABLE palun_fis.cte ADD difa_percentual_partilha NUMBER(7,2);
ALTER TABLE palun_fis.cte ADD difa_valor_icms_uf_destino NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD difa_valor_icms_uf_inicio NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD difa_percentual_combate_pobre NUMBER(7,2);
ALTER TABLE palun_fis.cte ADD difa_valor_combate_pobreza NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD valor_prestacao_serv_receber NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD valor_total_carga NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD produto_predominante VARCHAR2(60);
ALTER TABLE palun_fis.cte ADD observacoes_gerais VARCHAR2(2000);
ALTER TABLE palun_fis.cte ADD observacoes_fisco VARCHAR2(2000);
ALTER TABLE palun_fis.cte ADD contingencia_data DATE;
ALTER TABLE palun_fis.cte ADD contingencia_justificativa VARCHAR2(256);
ALTER TABLE palun_fis.cte ADD chave_acesso_complemento VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD chave_acesso_referenciado VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD id_cte_substituido NUMBER(10);
ALTER TABLE palun_fis.cte ADD ctesub_ch_acesso_cte_original VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD ctesub_tomador_icms NUMBER(1);
ALTER TABLE palun_fis.cte ADD ctesub_chv_nfe_emitido_tomador NUMBER(1);
ALTER TABLE palun_fis.cte ADD ctesub_ch_acesso_nfe VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD ctesub_chv_cte_emitido_tomador NUMBER(1);
ALTER TABLE palun_fis.cte ADD ctesub_ch_acesso_cte VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD ctesub_inf_nfe_cte_tomador NUMBER(1);
ALTER TABLE palun_fis.cte ADD ctesub_cnpj VARCHAR2(14);
ALTER TABLE palun_fis.cte ADD ctesub_modelo_documento VARCHAR2(2);
ALTER TABLE palun_fis.cte ADD ctesub_serie VARCHAR2(3);
ALTER TABLE palun_fis.cte ADD ctesub_numero_documento NUMBER(10);
ALTER TABLE palun_fis.cte ADD ctesub_valor_documento NUMBER(15,2);
ALTER TABLE palun_fis.cte ADD ctesub_data_emissao DATE;
ALTER TABLE palun_fis.cte ADD ctesub_ch_acesso_anulacao VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD cteanu_ch_acesso_anulada VARCHAR2(44);
ALTER TABLE palun_fis.cte ADD cteanu_data_declara_nao_icms DATE;
ALTER TABLE palun_fis.cte ADD mrodo_rntrc VARCHAR2(8);
ALTER TABLE palun_fis.cte ADD mrodo_data_previsao_entrega DATE;
ALTER TABLE palun_fis.cte ADD mrodo_lotacao NUMBER(1);
ALTER TABLE palun_fis.cte ADD registro_ciot VARCHAR2(12);
ALTER TABLE palun_fis.cte ADD arquivo_tx2 CLOB;
ALTER TABLE palun_fis.cte ADD arquivo_cte CLOB;
ALTER TABLE palun_fis.cte ADD xml_cancelamento CLOB;
ALTER TABLE palun_fis.cte ADD numero_protocolo VARCHAR2(20);
ALTER TABLE palun_fis.cte ADD data_autorizacao DATE;
ALTER TABLE palun_fis.cte ADD numero_protocolo_cancelamento VARCHAR2(20);
ALTER TABLE palun_fis.cte ADD data_cancelamento DATE;
ALTER TABLE palun_fis.cte ADD justificativa_cancelamento VARCHAR2(256);
ALTER TABLE palun_fis.cte ADD usuario_criacao VARCHAR2(30);
ALTER TABLE palun_fis.cte ADD usuario_transmissao VARCHAR2(30);
ALTER TABLE palun_fis.cte ADD usuario_cancelamento VARCHAR2(30);
ALTER TABLE palun_fis.cte ADD fechado NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte ADD documento_manual NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.cte ADD cte_importado_terceiro NUMBER(1);
ALTER TABLE palun_fis.cte ADD id_categoria_cte NUMBER(10);
ALTER TABLE palun_fis.cte ADD id_cte_viagem NUMBER(10);
ALTER TABLE palun_fis.cte ADD id_cte_viagem_pedido NUMBER(10);
ALTER TABLE palun_fis.cte ADD id_nota_fiscal NUMBER(10);
ALTER TABLE palun_fis.cte ADD emissor_doc_anterior_papel NUMBER(1);
-- What the server's cancellation routine last recorded ('C' cancelled, 'G' denied).
ALTER TABLE palun_fis.cte ADD cancelamento_registrado VARCHAR2(1);
ALTER TABLE palun_fis.cte ADD data_cancelamento_registrado DATE;
CREATE INDEX palun_fis.ix_cte_viagem ON palun_fis.cte (id_cte_viagem);
CREATE INDEX palun_fis.ix_cte_chave ON palun_fis.cte (chave_acesso);
CREATE SEQUENCE palun_fis.sq_cte_numero_lote START WITH 1 INCREMENT BY 1;

-- What the CT-e's parties need beyond the register: the address complement, the city's code,
-- the non-contributor flag; the company's tax regime.
ALTER TABLE palun_ven.entidade ADD complemento VARCHAR2(60);
ALTER TABLE palun_ven.entidade ADD codigo_ibge_cidade NUMBER(7);
ALTER TABLE palun_ven.entidade ADD nao_contribuinte_icms NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fis.empresa ADD codigo_ibge_cidade NUMBER(7);
ALTER TABLE palun_fis.empresa ADD complemento VARCHAR2(60);
ALTER TABLE palun_fis.empresa ADD regime_tributario NUMBER(1) DEFAULT 3;
ALTER TABLE palun_nfe.parametros ADD cnpj_resp_tecnico VARCHAR2(14);
ALTER TABLE palun_nfe.parametros ADD nome_resp_tecnico VARCHAR2(60);
ALTER TABLE palun_nfe.parametros ADD email_resp_tecnico VARCHAR2(60);
ALTER TABLE palun_nfe.parametros ADD fone_resp_tecnico VARCHAR2(14);

CREATE TABLE palun_fis.categoria_cte (
  id_categoria_cte               NUMBER(10)   NOT NULL,
  descricao                      VARCHAR2(60) NOT NULL,
  documento_emitido_fora_sistema NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_categoria_cte PRIMARY KEY (id_categoria_cte)
);

-- The documents the freight carries (models 1, 4, 55; 0, 10, 99 others).
CREATE TABLE palun_fis.cte_documento (
  id_cte_documento         NUMBER(10)   NOT NULL,
  id_cte                   NUMBER(10)   NOT NULL,
  modelo_documento         NUMBER(2)    NOT NULL,
  nfe_chave_acesso         VARCHAR2(44),
  nfe_pin                  VARCHAR2(9),
  serie                    VARCHAR2(3),
  numero                   NUMBER(10),
  data_emissao             DATE,
  base_calculo_icms        NUMBER(15,2),
  valor_icms               NUMBER(15,2),
  base_calculo_icms_st     NUMBER(15,2),
  valor_icms_st            NUMBER(15,2),
  valor_produtos           NUMBER(15,2),
  valor_total              NUMBER(15,2),
  codigo_natureza_operacao NUMBER(4),
  data_previsao_entrega    DATE,
  retirada_diferente       NUMBER(1)    DEFAULT 0,
  retirada_cnpj            VARCHAR2(14),
  retirada_razao_social    VARCHAR2(100),
  retirada_endereco        VARCHAR2(100),
  retirada_numero          VARCHAR2(10),
  retirada_bairro          VARCHAR2(60),
  retirada_cidade_cod_ibge NUMBER(7),
  retirada_cidade          VARCHAR2(60),
  retirada_uf              VARCHAR2(2),
  CONSTRAINT pk_cte_documento PRIMARY KEY (id_cte_documento)
);
CREATE INDEX palun_fis.ix_cte_documento_cte ON palun_fis.cte_documento (id_cte);

CREATE TABLE palun_fis.cte_componente_transporte (
  id_cte_componente_transporte NUMBER(10) NOT NULL,
  codigo_material              NUMBER(10) NOT NULL,
  CONSTRAINT pk_cte_componente_transporte PRIMARY KEY (id_cte_componente_transporte)
);
CREATE TABLE palun_fis.cte_servico_componente (
  id_cte_servico_componente    NUMBER(10)   NOT NULL,
  id_cte                       NUMBER(10)   NOT NULL,
  id_cte_componente_transporte NUMBER(10)   NOT NULL,
  valor                        NUMBER(15,2),
  CONSTRAINT pk_cte_servico_componente PRIMARY KEY (id_cte_servico_componente)
);
CREATE INDEX palun_fis.ix_cte_servico_componente_cte ON palun_fis.cte_servico_componente (id_cte);

CREATE TABLE palun_fis.cte_carga (
  id_cte_carga          NUMBER(10)   NOT NULL,
  id_cte                NUMBER(10)   NOT NULL,
  codigo_unidade_medida VARCHAR2(2)  NOT NULL,
  tipo_medida           VARCHAR2(20),
  quantidade            NUMBER(15,4),
  CONSTRAINT pk_cte_carga PRIMARY KEY (id_cte_carga)
);
CREATE INDEX palun_fis.ix_cte_carga_cte ON palun_fis.cte_carga (id_cte);
CREATE TABLE palun_fis.tipo_medida_cte (
  codigo_unidade_medida VARCHAR2(2)  NOT NULL,
  tipo_medida           VARCHAR2(20) NOT NULL,
  CONSTRAINT pk_tipo_medida_cte PRIMARY KEY (codigo_unidade_medida)
);
CREATE VIEW palun_fis.v_cte_tipo_medida AS
  SELECT codigo_unidade_medida, tipo_medida FROM palun_fis.tipo_medida_cte;

CREATE TABLE palun_fis.cte_seguro (
  id_cte_seguro    NUMBER(10)    NOT NULL,
  id_cte           NUMBER(10)    NOT NULL,
  responsavel      NUMBER(1),
  nome_seguradora  VARCHAR2(30),
  numero_apolice   VARCHAR2(20),
  numero_averbacao VARCHAR2(20),
  valor_carga      NUMBER(15,2),
  CONSTRAINT pk_cte_seguro PRIMARY KEY (id_cte_seguro)
);
CREATE INDEX palun_fis.ix_cte_seguro_cte ON palun_fis.cte_seguro (id_cte);

-- Previous documents of the CT-e itself, or of its trip order.
CREATE TABLE palun_fis.cte_docanterior (
  id_cte_docanterior NUMBER(10)   NOT NULL,
  id_cte             NUMBER(10)   NOT NULL,
  chave_acesso       VARCHAR2(44) NOT NULL,
  CONSTRAINT pk_cte_docanterior PRIMARY KEY (id_cte_docanterior)
);
CREATE INDEX palun_fis.ix_cte_docanterior_cte ON palun_fis.cte_docanterior (id_cte);
ALTER TABLE palun_fis.cte_viagem ADD codigo_empresa NUMBER(5);
ALTER TABLE palun_fis.cte_viagem ADD placa_veiculo VARCHAR2(8);
ALTER TABLE palun_fis.cte_viagem ADD id_entidade_motorista NUMBER(10);
CREATE TABLE palun_fis.cte_viagem_pedido (
  id_cte_viagem_pedido       NUMBER(10) NOT NULL,
  id_cte_viagem              NUMBER(10) NOT NULL,
  sequencial_pedido          NUMBER(10),
  emissor_doc_anterior_papel NUMBER(1),
  CONSTRAINT pk_cte_viagem_pedido PRIMARY KEY (id_cte_viagem_pedido)
);
CREATE TABLE palun_fis.viagem_pedido_docanterior (
  id_viagem_pedido_docanterior NUMBER(10)   NOT NULL,
  id_cte_viagem_pedido         NUMBER(10)   NOT NULL,
  chave_acesso                 VARCHAR2(44) NOT NULL,
  CONSTRAINT pk_viagem_pedido_docanterior PRIMARY KEY (id_viagem_pedido_docanterior)
);

-- A complement CT-e's complemented documents and their components.
CREATE TABLE palun_fis.cte_complemento (
  id_cte_complemento       NUMBER(10)   NOT NULL,
  id_cte                   NUMBER(10)   NOT NULL,
  chave_acesso_complemento VARCHAR2(44) NOT NULL,
  CONSTRAINT pk_cte_complemento PRIMARY KEY (id_cte_complemento)
);
CREATE INDEX palun_fis.ix_cte_complemento_cte ON palun_fis.cte_complemento (id_cte);
CREATE TABLE palun_fis.cte_complemento_componente (
  id_cte_complemento_componente NUMBER(10)   NOT NULL,
  id_cte_complemento            NUMBER(10)   NOT NULL,
  codigo_material               NUMBER(10)   NOT NULL,
  valor                         NUMBER(15,2),
  CONSTRAINT pk_cte_complemento_componente PRIMARY KEY (id_cte_complemento_componente)
);

CREATE TABLE palun_fis.cte_vale_pedagio (
  id_cte_vale_pedagio NUMBER(10)   NOT NULL,
  id_cte              NUMBER(10)   NOT NULL,
  cnpj_fornecedor     VARCHAR2(18),
  numero_comprovante  VARCHAR2(20),
  cnpj_pagamento      VARCHAR2(18),
  CONSTRAINT pk_cte_vale_pedagio PRIMARY KEY (id_cte_vale_pedagio)
);

CREATE TABLE palun_fis.cte_veiculo (
  id_cte_veiculo             NUMBER(10)   NOT NULL,
  id_cte                     NUMBER(10)   NOT NULL,
  codigo_equipamento         VARCHAR2(10),
  renavam                    VARCHAR2(11),
  placa_veiculo              VARCHAR2(8)  NOT NULL,
  tara                       NUMBER(10),
  capacidade_kg              NUMBER(10),
  capacidade_m3              NUMBER(10),
  tipo_propriedade_veiculo   VARCHAR2(1)  DEFAULT 'P',
  tipo_rodado                VARCHAR2(2),
  tipo_carroceria            VARCHAR2(2),
  uf                         VARCHAR2(2),
  tipo_proprietario          VARCHAR2(1),
  proprietario_documento     VARCHAR2(18),
  proprietario_rntrc         VARCHAR2(8),
  proprietario_nome          VARCHAR2(100),
  proprietario_ie            VARCHAR2(20),
  proprietario_uf            VARCHAR2(2),
  CONSTRAINT pk_cte_veiculo PRIMARY KEY (id_cte_veiculo)
);
CREATE INDEX palun_fis.ix_cte_veiculo_cte ON palun_fis.cte_veiculo (id_cte);

CREATE TABLE palun_fis.cte_motorista (
  id_cte_motorista NUMBER(10)    NOT NULL,
  id_cte           NUMBER(10)    NOT NULL,
  nome             VARCHAR2(60)  NOT NULL,
  cpf              VARCHAR2(14),
  CONSTRAINT pk_cte_motorista PRIMARY KEY (id_cte_motorista)
);
CREATE INDEX palun_fis.ix_cte_motorista_cte ON palun_fis.cte_motorista (id_cte);

CREATE TABLE palun_fis.cte_titulo_receber (
  id_cte            NUMBER(10) NOT NULL,
  id_titulo_receber NUMBER(10) NOT NULL,
  CONSTRAINT pk_cte_titulo_receber PRIMARY KEY (id_cte, id_titulo_receber)
);

CREATE SEQUENCE palun_fis.sq_cte_carta_frete_emissao START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.cte_carta_frete_emissao (
  id_cte_carta_frete_emissao NUMBER(10) NOT NULL,
  sequencial_carta_frete     NUMBER(10) NOT NULL,
  data_emissao               DATE,
  usuario                    VARCHAR2(30),
  CONSTRAINT pk_cte_carta_frete_emissao PRIMARY KEY (id_cte_carta_frete_emissao)
);
