-- What the XML import's save writes: the invoice header's columns, the supplier's product codes
-- and the category mappings it learns (with their keys), the delivered orders, cattle purchase
-- orders, producer's notes and the referenced documents of an invoice; the outgoing NF-e columns
-- the references match by key; the paid value of an invoice's due dates.

ALTER TABLE palun_mat.nota_entrada ADD base_icms NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD aliquota_icms NUMBER(9,4);
ALTER TABLE palun_mat.nota_entrada ADD valor_icms NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD isentos_icms NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD outras_icms NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD base_ipi NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD aliquota_ipi NUMBER(9,4);
ALTER TABLE palun_mat.nota_entrada ADD isentos_ipi NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD outras_ipi NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD valor_transferido NUMBER(15,2);
ALTER TABLE palun_mat.nota_entrada ADD usuario VARCHAR2(30);
ALTER TABLE palun_mat.nota_entrada ADD data_livro DATE;
ALTER TABLE palun_mat.nota_entrada ADD uf VARCHAR2(2);
ALTER TABLE palun_mat.nota_entrada ADD complemento NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.nota_entrada ADD impressao_base_icms NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.nota_entrada ADD necessita_ajuste_manual NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.nota_entrada ADD acerto_pessoa_juridica NUMBER(1) DEFAULT 0;
ALTER TABLE palun_mat.nota_entrada ADD sequencial_condicao_pagamento NUMBER(10);

-- The supplier's product code of a material, keyed for the save's update.
CREATE SEQUENCE palun_mat.sq_material_fornecedor START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_mat.material_fornecedor ADD sequencial_material_fornecedor NUMBER(10);
ALTER TABLE palun_mat.material_fornecedor ADD descricao VARCHAR2(120);
ALTER TABLE palun_mat.material_fornecedor ADD codigo_unidade_medida VARCHAR2(6);

-- Keys of the category mappings the save adds.
CREATE SEQUENCE palun_mat.sq_depara_natureza_operacao START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.sq_depara_situacao_tributaria START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.sq_depara_st_ipi START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE palun_mat.sq_depara_st_pis_cofins START WITH 1 INCREMENT BY 1;
ALTER TABLE palun_mat.depara_natureza_operacao ADD id_depara_natureza_operacao NUMBER(10);
ALTER TABLE palun_mat.depara_situacao_tributaria ADD id_depara_st NUMBER(10);
ALTER TABLE palun_mat.depara_situacao_tributaria_ipi ADD id_depara_st_ipi NUMBER(10);
ALTER TABLE palun_mat.depara_st_pis_cofins ADD id_depara_st_pis_cofins NUMBER(10);

-- The cost objects of an invoice's items name their commitment (the distribution's account).
ALTER TABLE palun_mat.objeto_custo_item_entrada ADD codigo_empenho NUMBER(10);

-- An order delivered by an invoice, by its year and number.
ALTER TABLE palun_mat.ordem_compra_entregue ADD ano_ordem_compra NUMBER(4);
ALTER TABLE palun_mat.ordem_compra_entregue ADD numero_ordem_compra NUMBER(10);

-- Cattle purchase orders of a rancher's property.
CREATE TABLE palun_pec.ordem_compra_gado (
  id_ordem_compra_gado  NUMBER(10)   NOT NULL,
  id_pecuarista         NUMBER(10),
  id_propriedade_rural  NUMBER(10),
  codigo_empresa        NUMBER(5),
  data_emissao          DATE,
  valor_total           NUMBER(15,2),
  CONSTRAINT pk_ordem_compra_gado PRIMARY KEY (id_ordem_compra_gado)
);

-- A rural producer's paper note, which a CT-e may reference.
CREATE TABLE palun_pec.nota_fiscal_produtor (
  id_nota_fiscal_produtor     NUMBER(10)   NOT NULL,
  numero_nota_fiscal_produtor NUMBER(10),
  serie                       VARCHAR2(3),
  especie                     VARCHAR2(7),
  data_emissao                DATE,
  valor_total                 NUMBER(15,2),
  chave_acesso                VARCHAR2(44),
  CONSTRAINT pk_nota_fiscal_produtor PRIMARY KEY (id_nota_fiscal_produtor)
);

-- What a referenced document gives when it is not one of the company's invoices.
ALTER TABLE palun_mat.nota_entrada_documentos ADD id_nota_fiscal_produtor NUMBER(10);
ALTER TABLE palun_mat.nota_entrada_documentos ADD modelo VARCHAR2(3);
ALTER TABLE palun_mat.nota_entrada_documentos ADD numero_documento VARCHAR2(20);
ALTER TABLE palun_mat.nota_entrada_documentos ADD serie VARCHAR2(3);
ALTER TABLE palun_mat.nota_entrada_documentos ADD data_emissao VARCHAR2(20);

-- The company's electronic invoices by direction (1 outgoing) and the invoice behind each.
ALTER TABLE palun_nfe.nota_fiscal ADD tipo_documento NUMBER(1) DEFAULT 1;
ALTER TABLE palun_nfe.nota_fiscal ADD sequencial_nota NUMBER(10);
ALTER TABLE palun_nfe.nota_fiscal ADD especie VARCHAR2(10);
ALTER TABLE palun_nfe.nota_fiscal ADD serie VARCHAR2(5);
ALTER TABLE palun_nfe.nota_fiscal ADD numero_documento NUMBER(10);
ALTER TABLE palun_nfe.nota_fiscal ADD data_emissao DATE;

-- The paid part of an invoice's due date, and the tax it pays (none for a supplier's title).
ALTER TABLE palun_mat.vencimentos_nota ADD valor_pago NUMBER(15,2) DEFAULT 0;
ALTER TABLE palun_mat.vencimentos_nota ADD sequencial_tributacao_entrada NUMBER(10);

-- A material's conversion marked as its default keeps its factor when an import learns another.
ALTER TABLE palun_mat.conversao_unidade ADD unidade_default NUMBER(1) DEFAULT 0;
