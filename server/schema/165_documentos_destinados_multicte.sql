-- The documents the fiscal authority addresses to a company as the distribution service stores
-- them (their XML, the manifest's answers), the freight feed's documents with their XML and
-- error text, the feed's parameters and the company's base path of exported XML files.

CREATE SEQUENCE palun_fis.sq_mde_consultaretorno START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_fis.mde_consultaretorno ADD id_mdeconsultaretorno NUMBER(10);
ALTER TABLE palun_fis.mde_consultaretorno ADD dhemi DATE;
ALTER TABLE palun_fis.mde_consultaretorno ADD handle NUMBER(15);
ALTER TABLE palun_fis.mde_consultaretorno ADD nsu NUMBER(15);
ALTER TABLE palun_fis.mde_consultaretorno ADD xml_download VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_fis.mde_consultaretorno ADD cienciaoperacao_confirmada VARCHAR2(1) DEFAULT 'N';
ALTER TABLE palun_fis.mde_consultaretorno ADD ignorar_importacao NUMBER(1) DEFAULT 0;
-- The document's situation is a word ("AUTORIZADA", "CANCELADA"): widened through a copy,
-- keeping what each row held.
ALTER TABLE palun_fis.mde_consultaretorno ADD situacao_nfe_anterior VARCHAR2(2);
UPDATE palun_fis.mde_consultaretorno SET situacao_nfe_anterior = situacao_nfe;
ALTER TABLE palun_fis.mde_consultaretorno DROP COLUMN situacao_nfe;
ALTER TABLE palun_fis.mde_consultaretorno ADD situacao_nfe VARCHAR2(20);
UPDATE palun_fis.mde_consultaretorno SET situacao_nfe = situacao_nfe_anterior;
ALTER TABLE palun_fis.mde_consultaretorno DROP COLUMN situacao_nfe_anterior;
CREATE INDEX palun_fis.ix_mde_consultaretorno_id ON palun_fis.mde_consultaretorno (id_mdeconsultaretorno);
CREATE INDEX palun_fis.ix_mde_consultaretorno_emp ON palun_fis.mde_consultaretorno (codigo_empresa, dhemi);

-- Every XML the distribution service received for a key (a key may come more than once).
CREATE SEQUENCE palun_fis.sq_mde_xmlnfe START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.mde_xmlnfe (
  id_mde_xmlnfe  NUMBER(10)   NOT NULL,
  chave          VARCHAR2(44) NOT NULL,
  codigo_empresa NUMBER(5),
  arquivo_xml    CLOB,
  data_download  DATE,
  CONSTRAINT pk_mde_xmlnfe PRIMARY KEY (id_mde_xmlnfe)
);
CREATE INDEX palun_fis.ix_mde_xmlnfe_chave ON palun_fis.mde_xmlnfe (chave);

ALTER TABLE palun_nfe.historico_manifesto ADD justificativa VARCHAR2(255);
ALTER TABLE palun_nfe.historico_manifesto ADD webservice_retorno VARCHAR2(512);

ALTER TABLE palun_ven.item_multicte ADD sequencial_romaneio NUMBER(10);
ALTER TABLE palun_ven.item_multicte ADD sequencial_pedido NUMBER(10);
ALTER TABLE palun_ven.item_multicte ADD integrado NUMBER(1) DEFAULT 0;
ALTER TABLE palun_ven.item_multicte ADD protocolo_integracao NUMBER(15);
ALTER TABLE palun_ven.item_multicte ADD protocolo_integracao_carga NUMBER(15);
ALTER TABLE palun_ven.item_multicte ADD token_nf VARCHAR2(100);
ALTER TABLE palun_ven.item_multicte ADD cte_serie VARCHAR2(5);
ALTER TABLE palun_ven.item_multicte ADD cte_data_emissao DATE;
ALTER TABLE palun_ven.item_multicte ADD cte_situacao VARCHAR2(1);
ALTER TABLE palun_ven.item_multicte ADD cte_xml CLOB;
ALTER TABLE palun_ven.item_multicte ADD cte_pdf BLOB;
ALTER TABLE palun_ven.item_multicte ADD cte_log_erros CLOB;
ALTER TABLE palun_ven.item_multicte ADD cte_finalizado NUMBER(1) DEFAULT 0;

-- Complementary CT-e of the same feed.
CREATE TABLE palun_ven.multicte_complementar (
  id_multicte_complementar NUMBER(10)   NOT NULL,
  integrado                NUMBER(1)    DEFAULT 0,
  protocolo_integracao     NUMBER(15),
  cte_numero               NUMBER(10),
  cte_serie                VARCHAR2(5),
  cte_chave_acesso         VARCHAR2(44),
  cte_data_emissao         DATE,
  cte_situacao             VARCHAR2(1),
  cte_xml                  CLOB,
  cte_log_erros            CLOB,
  cte_finalizado           NUMBER(1)    DEFAULT 0,
  CONSTRAINT pk_multicte_complementar PRIMARY KEY (id_multicte_complementar)
);
CREATE INDEX palun_ven.ix_multicte_compl_chave ON palun_ven.multicte_complementar (cte_chave_acesso);

ALTER TABLE palun_ven.parametros ADD multicte_categoria NUMBER(10);
ALTER TABLE palun_ven.parametros ADD multicte_comp_categoria NUMBER(10);
ALTER TABLE palun_ven.parametros ADD multicte_conta_contabil NUMBER(10);
ALTER TABLE palun_ven.parametros ADD multicte_objeto_custo NUMBER(10);

-- The fiscal books' parameters of a company: where its XML files are exported.
CREATE TABLE palun_fis.parametro_livros (
  codigo_empresa NUMBER(5)     NOT NULL,
  caminho_base   VARCHAR2(500),
  CONSTRAINT pk_parametro_livros PRIMARY KEY (codigo_empresa)
);

-- The company a branch row belongs to, for the feed's parameters of a branch's company.
ALTER TABLE palun_fis.filial ADD codigo_empresa_filial NUMBER(5);
