-- What the invoice detail reads beyond the header: the approval workflow switch, the
-- document-number switch, the category's typing of related documents, the freight letter of
-- a CT-e, the reception's load list number and the bulletins linked to an invoice.
ALTER TABLE palun.config_palun ADD documento_nota_entrada NUMBER(1) DEFAULT 0;

ALTER TABLE palun_mat.categoria_nota_entrada ADD permitir_digitacao_manual NUMBER(1) DEFAULT 1;

CREATE TABLE palun_ger.grupo_workflow (
  id_grupo_workflow NUMBER(10)    NOT NULL,
  id_tabela_base    NUMBER(10)    NOT NULL,
  descricao         VARCHAR2(100),
  ativo             NUMBER(1)     DEFAULT 0,
  CONSTRAINT pk_grupo_workflow PRIMARY KEY (id_grupo_workflow)
);

ALTER TABLE palun_mat.nota_entrada ADD sequencial_carta_frete NUMBER(10);

CREATE TABLE palun_fis.cte (
  id_cte                        NUMBER(10)   NOT NULL,
  codigo_empresa                NUMBER(5)    NOT NULL,
  serie                         VARCHAR2(5),
  numero_documento              NUMBER(10),
  valor_prestacao_servico_total NUMBER(15,2),
  CONSTRAINT pk_cte PRIMARY KEY (id_cte)
);

CREATE TABLE palun_fis.cte_carta_frete (
  sequencial_carta_frete NUMBER(10)   NOT NULL,
  id_cte                 NUMBER(10)   NOT NULL,
  valor_subcontratacao   NUMBER(15,2),
  CONSTRAINT pk_cte_carta_frete PRIMARY KEY (sequencial_carta_frete),
  CONSTRAINT fk_cte_carta_frete_cte FOREIGN KEY (id_cte) REFERENCES palun_fis.cte (id_cte)
);

ALTER TABLE palun_ven.recepcao_produto ADD numero_romaneio NUMBER(10);
ALTER TABLE palun_ven.boletim_ocorrencia_dev ADD sequencial_nota_entrada NUMBER(10);

-- Documents an invoice refers to (the related-documents tab fills it).
CREATE SEQUENCE palun_mat.sq_nota_entrada_documentos START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.nota_entrada_documentos (
  id_nota_entrada_documentos NUMBER(10)   NOT NULL,
  sequencial_nota_entrada    NUMBER(10)   NOT NULL,
  nota_entrada_relacionada   NUMBER(10),
  nota_saida_relacionada     NUMBER(10),
  chave_acesso               VARCHAR2(44),
  tipo                       VARCHAR2(2),
  CONSTRAINT pk_nota_entrada_documentos PRIMARY KEY (id_nota_entrada_documentos)
);
CREATE INDEX palun_mat.ix_nota_entrada_documentos ON palun_mat.nota_entrada_documentos (sequencial_nota_entrada);
